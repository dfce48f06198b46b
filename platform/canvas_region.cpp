/*
 * Keeps pixel sets as rows of half-open x spans, sorted and disjoint, and does set arithmetic on
 * them. The first row is top_, and rowStart_ holds the index of the first span of each row plus
 * one closing entry, so the spans of a row lie between two neighbouring entries. Shapes arrive by
 * scan conversion of contours, as plain rectangles, or through the builder, which sorts and merges
 * loose spans. Queries and combinations then read the rows through row(), and rely on that order
 * and on the closing entry.
 */
#include "platform/canvas_region.h"

#include "platform/canvas_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pf {

namespace {

// Coordinates stay within plus or minus 4194304, so the width of the widest span, 8388608, is far
// from overflowing an int.
constexpr int kLimit = 1 << 22;

int clampCoord(int v) { return std::clamp(v, -kLimit, kLimit); }

// Pixels whose centres lie in [a, b).
using geom::firstPixel;

// firstPixel without the library's ceil, for the inner loop of the scan
// conversion: the same value for every finite a.
inline int firstPixelFast(double a)
{
    // The bound keeps the conversion to int in range, since converting a larger double would be
    // undefined.
    a = std::clamp(a, -1e9, 1e9);
    const int t = int(a);
    // The cast cuts toward zero, so only positive fractions need the step up: 2.3 gives 2 and then
    // 3, while -2.3 gives -2, which is already the ceiling.
    return t < a ? t + 1 : t;
}

Contour toContour(std::span<const QPoint> points)
{
    return Contour(points.begin(), points.end());
}

// A contour side turned to run downwards: (x0, y0) is the upper end, y1 the lower end and dxdy the
// change of x per row. dir keeps the original direction, 1 for down and -1 for up, for the winding
// count.
struct Edge {
    double x0, y0, y1, dxdy;
    int dir;
};

}  // namespace

QRect Region::universe() { return QRect(QPoint(-kLimit, -kLimit), QPoint(kLimit - 1, kLimit - 1)); }

// ---------------------------------------------------------------- Builder

void Region::Builder::add(int y, int x0, int x1)
{
    // Empty and reversed spans are dropped here, so build() can take every span to hold at least
    // one pixel.
    if (x1 > x0)
        raw_.push_back({y, x0, x1});
}

void Region::Builder::addRect(int left, int top, int right, int bottom)
{
    for (int y = top; y < bottom; ++y)
        add(y, left, right);
}

// Orders the collected spans by row and start, then merges them in one pass. The builder is left
// empty and can be filled again.
Region Region::Builder::build()
{
    Region r;
    if (raw_.empty())
        return r;
    const auto before = [](const Raw& a, const Raw& b) { return a.y != b.y ? a.y < b.y : a.x0 < b.x0; };
    // Spans added in drawing order from top to bottom skip all sorting.
    if (!std::is_sorted(raw_.begin(), raw_.end(), before)) {
        int minY = raw_.front().y, maxY = minY;
        for (const Raw& s : raw_) {
            minY = std::min(minY, s.y);
            maxY = std::max(maxY, s.y);
        }
        const std::int64_t rows = std::int64_t(maxY) - minY + 1;
        // Buckets need an entry for every row, used or not, so they are taken only when the rows
        // are not too sparse: 10 spans may stretch over 104 rows. Beyond that a general sort is
        // used.
        if (rows <= std::int64_t(raw_.size()) * 4 + 64) {
            // Spans of lines and outlines: bucket them by row, then order the
            // few of each row. Spans with the same start merge alike in any
            // order.
            std::vector<std::int32_t> first(size_t(rows) + 1, 0);
            // Counts go one slot further on, so that the running sum turns them into start
            // positions. Rows with 2, 0 and 1 spans give 0, 2, 0, 1 and then 0, 2, 2, 3.
            for (const Raw& s : raw_)
                ++first[size_t(s.y - minY) + 1];
            for (size_t i = 1; i < first.size(); ++i)
                first[i] += first[i - 1];
            std::vector<Raw> sorted(raw_.size());
            // A second copy serves as the moving write positions, because the row bounds in first
            // are still needed for the ordering below.
            std::vector<std::int32_t> fill(first.begin(), first.end() - 1);
            for (const Raw& s : raw_)
                sorted[size_t(fill[size_t(s.y - minY)]++)] = s;
            for (size_t row = 0; row + 1 < first.size(); ++row) {
                Raw* b = sorted.data() + first[row];
                Raw* e = sorted.data() + first[row + 1];
                // Insertion sort grows with the square of the row's length, so crowded rows go to
                // the library sort.
                if (e - b > 32) {
                    std::sort(b, e, before);
                    continue;
                }
                for (Raw* i = b + 1; i < e; ++i) {
                    const Raw v = *i;
                    Raw* j = i;
                    for (; j > b && v.x0 < (j - 1)->x0; --j)
                        *j = *(j - 1);
                    *j = v;
                }
            }
            raw_.swap(sorted);
        } else {
            std::sort(raw_.begin(), raw_.end(), before);
        }
    }
    r.top_ = raw_.front().y;
    const int rows = raw_.back().y - r.top_ + 1;
    r.rowStart_.assign(size_t(rows) + 1, 0);
    r.spans_.reserve(raw_.size());
    size_t i = 0;
    for (int row = 0; row < rows; ++row) {
        r.rowStart_[size_t(row)] = std::int32_t(r.spans_.size());
        const int y = r.top_ + row;
        while (i < raw_.size() && raw_[i].y == y) {
            const Raw& s = raw_[i++];
            const size_t rowFirst = size_t(r.rowStart_[size_t(row)]);
            // The first test stops a span from joining one of the previous row. Touching spans
            // join too: [2,5) and [5,9) become [2,9). The maximum matters when the new span lies
            // inside the old one.
            if (r.spans_.size() > rowFirst && r.spans_.back().x1 >= s.x0)
                r.spans_.back().x1 = std::max(r.spans_.back().x1, s.x1);
            else
                r.spans_.push_back({s.x0, s.x1});
        }
    }
    // The closing entry gives the last row its end.
    r.rowStart_[size_t(rows)] = std::int32_t(r.spans_.size());
    raw_.clear();
    return r;
}

// ---------------------------------------------------------------- shapes

Region Region::rect(int left, int top, int right, int bottom)
{
    left = clampCoord(left);
    right = clampCoord(right);
    top = clampCoord(top);
    bottom = clampCoord(bottom);
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    Region r;
    // Also catches rectangles that lay wholly beyond the limits and were clamped flat.
    if (left == right || top == bottom)
        return r;
    r.top_ = top;
    const int rows = bottom - top;
    r.rowStart_.resize(size_t(rows) + 1);
    // With exactly one span a row, the start entry of row i is simply i, and the closing entry
    // equals the number of rows.
    r.spans_.assign(size_t(rows), Span{left, right});
    for (int i = 0; i <= rows; ++i)
        r.rowStart_[size_t(i)] = i;
    return r;
}

Region Region::polygon(std::span<const QPoint> points, FillMode mode)
{
    return fromContours({toContour(points)}, mode, universe());
}

Region Region::polyPolygon(const std::vector<std::vector<QPoint>>& polygons, FillMode mode)
{
    std::vector<Contour> cs;
    cs.reserve(polygons.size());
    for (const auto& poly : polygons)
        cs.push_back(toContour(poly));
    return fromContours(cs, mode, universe());
}

// A rounded rectangle whose corner ellipse is as large as the box, so no straight side is left.
// The sizes are subtracted as doubles to avoid int overflow.
Region Region::ellipse(int left, int top, int right, int bottom)
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    // The box's pixels left..right-1 reach from left - 0.5 to right - 0.5.
    return geom::roundRectRegion(left - 0.5, top - 0.5, right - 0.5, bottom - 0.5, double(right) - left,
                                 double(bottom) - top, universe());
}

Region Region::roundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight)
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    // Pixel centres lie on whole coordinates, so the edges move by half a pixel: a box from 0 to 4
    // becomes -0.5 to 3.5 and holds the centres 0 to 3. Negative corner sizes count as positive.
    return geom::roundRectRegion(left - 0.5, top - 0.5, right - 0.5, bottom - 0.5, std::abs(cornerWidth),
                                 std::abs(cornerHeight), universe());
}

// Scan conversion with a list of active edges: for each row it finds where the edges cross the
// line of pixel centres, sorts the crossings and fills between them by the fill mode.
Region Region::fromContours(const std::vector<Contour>& contours, FillMode mode, const QRect& limit)
{
    std::vector<Edge> edges;
    {
        size_t n = 0;
        for (const Contour& c : contours)
            n += c.size();
        edges.reserve(n);
    }
    double minY = std::numeric_limits<double>::max();
    double maxY = std::numeric_limits<double>::lowest();
    for (const Contour& c : contours) {
        const size_t n = c.size();
        // Fewer than three points enclose no area.
        if (n < 3)
            continue;
        for (size_t i = 0; i < n; ++i) {
            QPointF a = c[i];
            QPointF b = c[(i + 1) % n];
            // One infinite or NaN coordinate gives an empty region for the whole call, not just
            // for its contour.
            if (!std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(b.x()) || !std::isfinite(b.y()))
                return Region();
            // A horizontal side has no single crossing with a row, and its slope would divide by
            // zero.
            if (a.y() == b.y())
                continue;
            int dir = 1;
            if (a.y() > b.y()) {
                std::swap(a, b);
                dir = -1;
            }
            edges.push_back({a.x(), a.y(), b.y(), (b.x() - a.x()) / (b.y() - a.y()), dir});
            minY = std::min(minY, a.y());
            maxY = std::max(maxY, b.y());
        }
    }
    if (edges.empty() || limit.isEmpty())
        return Region();
    // Rows y in [minY, maxY).
    const double lo = std::max(minY, double(limit.top()));
    // QRect's bottom is inclusive, hence the added row. Cutting to the limit while still in
    // doubles keeps the later conversion to int in range.
    const double hi = std::min(maxY, double(limit.bottom()) + 1.0);
    if (!(lo < hi))
        return Region();
    const int yFirst = std::max(firstPixel(lo), limit.top());
    const int yEnd = std::min(firstPixel(hi), limit.bottom() + 1);
    const int clipL = limit.left();
    const int clipR = limit.right() + 1;

    // Ordered by upper end, the edges can join the active list through one index that only moves
    // forward.
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
    // These point into edges, which must not grow or be reordered from here on.
    std::vector<const Edge*> active;
    struct Cross {
        double x;
        int dir;
    };
    std::vector<Cross> xs;
    // Rows come out in order and their spans from left to right, so the
    // region is written directly: no builder, no sorting of spans.
    Region out;
    int lastRow = 0;  // rows up to lastRow have their start entry
    // Needs rising y, and spans from left to right within a row. A span that meets no pixel centre
    // vanishes: 2.2 to 2.9 rounds to 3 and 3.
    auto addSpan = [&](int y, double a, double b) {
        const int x0 = std::max(clipL, firstPixelFast(a));
        const int x1 = std::min(clipR, firstPixelFast(b));
        if (x1 <= x0)
            return;
        // The region begins at the first row that has pixels, so no empty rows stand above it.
        if (out.rowStart_.empty()) {
            out.top_ = y;
            out.rowStart_.reserve(size_t(yEnd - y) + 1);
            out.spans_.reserve(size_t(yEnd - y));
            out.rowStart_.push_back(0);
            lastRow = y;
        }
        // Skipped rows get the current span count as their start, which makes them empty. After
        // row 5, a span in row 8 adds the entries for 6, 7 and 8.
        for (; lastRow < y; ++lastRow)
            out.rowStart_.push_back(std::int32_t(out.spans_.size()));
        if (out.spans_.size() > size_t(out.rowStart_.back()) && out.spans_.back().x1 >= x0)
            out.spans_.back().x1 = std::max(out.spans_.back().x1, x1);
        else
            out.spans_.push_back({x0, x1});
    };
    size_t next = 0;
    for (int y = yFirst; y < yEnd; ++y) {
        const double yc = y;
        // An edge covers its upper end but not its lower one. A corner exactly on a row, between
        // two sides running the same way, is therefore counted once and not twice.
        while (next < edges.size() && edges[next].y0 <= yc)
            active.push_back(&edges[next++]);
        // Edges that end at or above this row leave; the others cross it.
        xs.clear();
        size_t kept = 0;
        for (const Edge* e : active) {
            if (e->y1 > yc) {
                active[kept++] = e;
                // Worked out afresh from the upper end for each row, so rounding errors do not add
                // up along a long edge.
                xs.push_back({e->x0 + (yc - e->y0) * e->dxdy, e->dir});
            }
        }
        active.resize(kept);
        // A row without edges may be a gap between two contours, so the scan stops only when no
        // edges are waiting.
        if (active.empty()) {
            if (next == edges.size())
                break;
            continue;
        }
        // Few crossings a row: insertion sort. Crossings at the same x may
        // come in any order; the pixels do not depend on it.
        if (xs.size() <= 24) {
            for (size_t i = 1; i < xs.size(); ++i) {
                const Cross c = xs[i];
                size_t j = i;
                for (; j > 0 && c.x < xs[j - 1].x; --j)
                    xs[j] = xs[j - 1];
                xs[j] = c;
            }
        } else {
            std::sort(xs.begin(), xs.end(), [](const Cross& a, const Cross& b) { return a.x < b.x; });
        }
        // Crossings pair off: 1, 4, 6 and 9 fill [1,4) and [6,9).
        if (mode == FillMode::Alternate) {
            for (size_t i = 0; i + 1 < xs.size(); i += 2)
                addSpan(y, xs[i].x, xs[i + 1].x);
        } else {
            // A span runs from where the count leaves zero to where it returns. Two nested
            // outlines of the same direction count 1, 2, 1, 0 and give one span, with no hole.
            int wind = 0;
            double start = 0;
            for (const Cross& c : xs) {
                const int before = wind;
                wind += c.dir;
                if (before == 0 && wind != 0)
                    start = c.x;
                else if (before != 0 && wind == 0)
                    addSpan(y, start, c.x);
            }
        }
    }
    // A region that got no span has no rows at all, and so no closing entry either.
    if (!out.rowStart_.empty())
        out.rowStart_.push_back(std::int32_t(out.spans_.size()));
    return out;
}

Region Region::fromQRegion(const QRegion& q)
{
    Builder b;
    // QRect's right and bottom are inclusive, the builder's are exclusive.
    for (const QRect& r : q)
        b.addRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
    return b.build();
}

// ---------------------------------------------------------------- queries

std::span<const Region::Span> Region::row(int y) const
{
    // Rows outside the region read as empty, so callers can ask for any row without checking
    // first.
    const int i = y - top_;
    if (i < 0 || i >= rowCount())
        return {};
    return std::span<const Span>(spans_.data() + rowStart_[size_t(i)],
                                 size_t(rowStart_[size_t(i) + 1] - rowStart_[size_t(i)]));
}

QRect Region::boundingRect() const
{
    // Without this test an empty region would return the extreme start values below as a
    // rectangle.
    if (spans_.empty())
        return QRect();
    int l = std::numeric_limits<int>::max();
    int r = std::numeric_limits<int>::min();
    int t = std::numeric_limits<int>::max();
    int b = std::numeric_limits<int>::min();
    for (int i = 0; i < rowCount(); ++i) {
        const auto s = row(top_ + i);
        if (s.empty())
            continue;
        t = std::min(t, top_ + i);
        b = std::max(b, top_ + i);
        // Spans are in order, so the first and the last give the extent of the row.
        l = std::min(l, s.front().x0);
        r = std::max(r, s.back().x1);
    }
    return QRect(QPoint(l, t), QPoint(r - 1, b));
}

bool Region::contains(int x, int y) const
{
    const auto s = row(y);
    // Finds the first span that ends beyond x; only that one can hold it. With [2,5) and [8,10), x
    // = 5 finds the second span, and its start of 8 rules it out.
    auto it = std::upper_bound(s.begin(), s.end(), x, [](int v, const Span& sp) { return v < sp.x1; });
    return it != s.end() && it->x0 <= x;
}

std::int64_t Region::pixelCount() const
{
    // The sum is 64-bit because a large region can hold more pixels than an int can count.
    std::int64_t n = 0;
    for (const Span& s : spans_)
        n += s.x1 - s.x0;
    return n;
}

// The entries in rowStart_ are indexes, not coordinates, so they stay valid after the move.
void Region::translate(int dx, int dy)
{
    top_ += dy;
    for (Span& s : spans_) {
        s.x0 += dx;
        s.x1 += dx;
    }
}

Region Region::translated(int dx, int dy) const
{
    Region r = *this;
    r.translate(dx, dy);
    return r;
}

bool Region::operator==(const Region& o) const
{
    // Rows without spans at either end do not count.
    const QRect a = boundingRect();
    if (a != o.boundingRect())
        return false;
    // The rectangles are equal, so here both regions are empty.
    if (a.isEmpty())
        return true;
    for (int y = a.top(); y <= a.bottom(); ++y) {
        const auto s = row(y);
        const auto t = o.row(y);
        // Comparing spans decides the matter only because touching spans are joined when rows are
        // built; [2,5) with [5,9) would otherwise differ from [2,9).
        if (!std::equal(s.begin(), s.end(), t.begin(), t.end()))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------- set operations

namespace {

// Decides whether a stretch of a row belongs to the result, given whether it lies in a and in b.
bool keep(CombineMode mode, bool a, bool b)
{
    switch (mode) {
    case CombineMode::And: return a && b;
    case CombineMode::Or: return a || b;
    case CombineMode::Xor: return a != b;
    case CombineMode::Diff: return a && !b;
    case CombineMode::Copy: return a;
    }
    return false;
}

}  // namespace

Region Region::combine(const Region& a, const Region& b, CombineMode mode)
{
    if (mode == CombineMode::Copy)
        return a;
    if (a.isEmpty() && b.isEmpty())
        return Region();
    // The top_ of an empty region says nothing, so the row range then comes from the other operand
    // alone.
    const int top = a.isEmpty() ? b.top_ : b.isEmpty() ? a.top_ : std::min(a.top_, b.top_);
    const int bottom = a.isEmpty() ? b.bottom() : b.isEmpty() ? a.bottom() : std::max(a.bottom(), b.bottom());
    Region r;
    r.top_ = top;
    r.rowStart_.reserve(size_t(bottom - top) + 1);
    for (int y = top; y < bottom; ++y) {
        // Stored before the skip below, so that rows without spans keep their entry too.
        r.rowStart_.push_back(std::int32_t(r.spans_.size()));
        const auto sa = a.row(y);
        const auto sb = b.row(y);
        if (sa.empty() && sb.empty())
            continue;
        // Sweep over the interval boundaries of both rows.
        size_t i = 0, j = 0;
        bool inA = false, inB = false, inR = false;
        int start = 0;
        // i and j count boundaries, two to a span: even ones are starts, odd ones ends. For [2,6)
        // and [4,9) the stops are 2, 4, 6 and 9; And keeps [4,6), Xor keeps [2,4) and [6,9).
        while (i < sa.size() * 2 || j < sb.size() * 2) {
            // A row that is used up reports the largest int, so the other row supplies the next
            // stop.
            const int xa = i < sa.size() * 2 ? (i % 2 ? sa[i / 2].x1 : sa[i / 2].x0) : std::numeric_limits<int>::max();
            const int xb = j < sb.size() * 2 ? (j % 2 ? sb[j / 2].x1 : sb[j / 2].x0) : std::numeric_limits<int>::max();
            const int x = std::min(xa, xb);
            // Both tests run at each stop, so a boundary shared by the two rows changes both
            // states before the result is judged.
            if (xa == x) {
                inA = !(i % 2);
                ++i;
            }
            if (xb == x) {
                inB = !(j % 2);
                ++j;
            }
            const bool now = keep(mode, inA, inB);
            if (now && !inR)
                start = x;
            else if (!now && inR && x > start) {
                // Joins the pieces when an operand itself holds touching spans, which close and
                // reopen at the same x.
                if (!r.spans_.empty() && size_t(r.rowStart_.back()) < r.spans_.size() && r.spans_.back().x1 == start)
                    r.spans_.back().x1 = x;
                else
                    r.spans_.push_back({start, x});
            }
            inR = now;
        }
    }
    r.rowStart_.push_back(std::int32_t(r.spans_.size()));
    // A result without pixels drops its empty rows and becomes a plain empty region.
    if (r.spans_.empty())
        return Region();
    return r;
}

Region Region::intersected(const QRect& rc) const
{
    if (rc.isEmpty())
        return Region();
    return intersected(Region::rect(rc));
}

// Walks only the rows shared with the rectangle and stops at the first hit. Its right edge is
// inclusive while a span's end is exclusive, hence the different comparisons.
bool Region::intersects(const QRect& rc) const
{
    for (int y = std::max(rc.top(), top_); y <= rc.bottom() && y < bottom(); ++y)
        for (const Span& s : row(y))
            if (s.x0 <= rc.right() && s.x1 > rc.left())
                return true;
    return false;
}

// Forms the whole common region first, so it costs more than the rectangle test, which can stop
// early.
bool Region::intersects(const Region& o) const { return !intersected(o).isEmpty(); }

QRegion Region::toQRegion() const
{
    // Rows with equal spans form one band, so the rectangles come out y-x
    // banded as QRegion::setRects expects.
    std::vector<QRect> rects;
    int y = top_;
    while (y < bottom()) {
        const auto s = row(y);
        int y2 = y + 1;
        // The band grows while the next row has the same spans: five rows of [2,6) give one
        // rectangle 4 wide and 5 high. Empty rows form bands too, but add no rectangles.
        while (y2 < bottom()) {
            const auto t = row(y2);
            if (!std::equal(s.begin(), s.end(), t.begin(), t.end()))
                break;
            ++y2;
        }
        for (const Span& sp : s)
            rects.emplace_back(sp.x0, y, sp.x1 - sp.x0, y2 - y);
        y = y2;
    }
    QRegion q;
    if (!rects.empty())
        q.setRects(rects.data(), int(rects.size()));
    return q;
}

}  // namespace pf
