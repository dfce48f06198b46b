#pragma once
// Pixel regions in device coordinates: clip regions, hit-test regions and the
// pixel sets the canvas paints. A region is a set of pixels stored row by
// row as sorted, disjoint half-open intervals [x0, x1).
//
// Shapes follow GDI's region rules. Integer coordinates name pixel centres;
// a pixel belongs to a shape when its centre lies inside the outline, centres
// on a left or top edge included, on a right or bottom edge left out. So a
// rectangle region (l, t, r, b) holds the pixels l..r-1 and t..b-1, and an
// elliptic one the ellipse inscribed in those pixels.
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRegion>

#include <cstdint>
#include <span>
#include <vector>

namespace pf {

enum class FillMode { Alternate = 1, Winding = 2 };
enum class CombineMode { And = 1, Or = 2, Xor = 3, Diff = 4, Copy = 5 };

using Contour = std::vector<QPointF>;

class Region {
public:
    struct Span {
        int x0;
        int x1;  // exclusive
        bool operator==(const Span&) const = default;
    };

    Region() = default;

    // Coordinates are clamped to +-2^22 so that a region cannot grow beyond
    // what fits in memory; everything the programs test lies well inside.
    static Region rect(int left, int top, int right, int bottom);
    static Region rect(const QRect& r) { return rect(r.left(), r.top(), r.right() + 1, r.bottom() + 1); }
    static Region polygon(std::span<const QPoint> points, FillMode mode);
    static Region polyPolygon(const std::vector<std::vector<QPoint>>& polygons, FillMode mode);
    static Region ellipse(int left, int top, int right, int bottom);
    static Region roundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight);
    // Scan conversion of outlines (pixel-centre coordinates), limited to
    // `limit` (pixels outside it are dropped).
    static Region fromContours(const std::vector<Contour>& contours, FillMode mode, const QRect& limit);
    static Region fromQRegion(const QRegion& r);
    // Everything a region may hold (the clamp of rect()): where hit-test
    // regions lie, beyond any device.
    static QRect universe();

    bool isEmpty() const { return spans_.empty(); }
    // Smallest rectangle holding every pixel (empty QRect for an empty region).
    QRect boundingRect() const;
    bool contains(int x, int y) const;
    bool contains(QPoint p) const { return contains(p.x(), p.y()); }
    std::int64_t pixelCount() const;

    void translate(int dx, int dy);
    Region translated(int dx, int dy) const;

    Region united(const Region& o) const { return combine(*this, o, CombineMode::Or); }
    Region intersected(const Region& o) const { return combine(*this, o, CombineMode::And); }
    Region subtracted(const Region& o) const { return combine(*this, o, CombineMode::Diff); }
    Region xored(const Region& o) const { return combine(*this, o, CombineMode::Xor); }
    Region intersected(const QRect& r) const;
    static Region combine(const Region& a, const Region& b, CombineMode mode);
    bool intersects(const Region& o) const;
    bool intersects(const QRect& r) const;

    QRegion toQRegion() const;

    bool operator==(const Region& o) const;

    // Rows top() .. bottom()-1 may hold spans.
    int top() const { return top_; }
    int bottom() const { return top_ + rowCount(); }
    std::span<const Span> row(int y) const;

    // Builds a region from spans given in any order; overlapping spans merge.
    class Builder {
    public:
        void add(int y, int x0, int x1);
        void addRect(int left, int top, int right, int bottom);
        bool empty() const { return raw_.empty(); }
        Region build();

    private:
        struct Raw {
            int y, x0, x1;
        };
        std::vector<Raw> raw_;
    };

private:
    int rowCount() const { return rowStart_.empty() ? 0 : int(rowStart_.size()) - 1; }

    int top_ = 0;
    std::vector<std::int32_t> rowStart_;  // rows + 1 entries into spans_
    std::vector<Span> spans_;
};

}  // namespace pf
