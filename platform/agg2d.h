#pragma once
// The anti-aliased painter: libagg rendering straight into the memory of a
// 32-bit image (a Surface's pixels, bytes B G R A), with the blend modes the
// board view needs:
//  - Copy: ordinary source-over alpha blending (opaque colours replace);
//  - Plus: the colour, weighted by alpha and coverage, is added per channel
//    with saturation at 255 (libagg's plus compositing operator, done in
//    integers);
//  - Minus: likewise subtracted with saturation at 0.
//
// Coordinates are floats in pixels, y downwards, pixel (x, y) covering
// [x, x+1) x [y, y+1); angles in radians from +x towards +y, so positive
// angles turn clockwise on the screen. Drawing goes through the current
// transformation; line widths are in the same (untransformed) units.
//
// Two ways to draw:
//  - the state-based calls (fill and line colour, line width, shapes and a
//    path), as the program's anti-aliased painters use them;
//  - path objects filled or stroked at once, or collected (fillPath/
//    strokePath with `collect`) and rendered together by renderCollected,
//    so that overlapping parts of one shape blend only once.
// Text uses the outlines of the system's font engine (through Qt), rendered
// by libagg like every other shape, so blend modes and transforms apply.
//
// Threads: an Agg2D belongs to one thread. Several instances may draw into
// one image at once when they are attached to its raw memory with clip boxes
// that do not overlap (bands of the view, each walking all elements in the
// same order); text and Surface change records are for the owning thread.
#include "platform/color.h"

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QString>

#include <cstdint>
#include <memory>
#include <span>

namespace pf {

class Surface;

struct AggColor {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;

    constexpr AggColor() = default;
    constexpr AggColor(int red, int green, int blue, int alpha = 255)
        : r(std::uint8_t(red)), g(std::uint8_t(green)), b(std::uint8_t(blue)), a(std::uint8_t(alpha))
    {
    }
    // TColor 0x00BBGGRR: r = low byte, g = middle byte, b = high byte.
    static AggColor fromTColor(TColor c, int alpha = 255);
    // libagg's 8-bit colour gradient: the way from this colour to `to` by the
    // fraction k (0..1), all four channels.
    AggColor gradient(const AggColor& to, double k) const;
    TColor toTColor() const { return rgbColor(r, g, b); }
    bool operator==(const AggColor&) const = default;
};

// A vertex source: the path objects painters build and hand to Agg2D.
class AggPath {
public:
    AggPath();
    ~AggPath();
    AggPath(const AggPath&);
    AggPath& operator=(const AggPath&);
    AggPath(AggPath&&) noexcept;
    AggPath& operator=(AggPath&&) noexcept;

    void clear();
    bool isEmpty() const;
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    // Elliptic arc around (cx, cy) from `start` over `sweep` (radians,
    // positive = clockwise on the screen); joined to the current figure by a
    // line when one is open, else it starts a new figure.
    void arc(double cx, double cy, double rx, double ry, double start, double sweep);
    // A whole ellipse as a closed figure (automatic number of steps).
    void ellipse(double cx, double cy, double rx, double ry);
    void quadTo(double cx, double cy, double x, double y);
    void cubicTo(double c1x, double c1y, double c2x, double c2y, double x, double y);
    void close();

    struct Impl;
    Impl& impl() { return *d_; }
    const Impl& impl() const { return *d_; }

private:
    std::unique_ptr<Impl> d_;
};

class Agg2D {
public:
    enum class BlendMode { Copy, Plus, Minus };
    enum class LineCap { Butt, Square, Round };
    enum class LineJoin { Miter, Round, Bevel };
    enum class DrawPathFlag { FillOnly, StrokeOnly, FillAndStroke, FillWithLineColor };
    enum class TextAlignH { Left, Right, Center };
    enum class TextAlignV { Top, Bottom, Center, Baseline };

    Agg2D();
    ~Agg2D();
    // Whether opaque blends may use the CPU's wide registers where it has
    // them (the bytes are the same either way; tests compare both paths).
    // Returns the previous setting.
    static bool UseWideBlend(bool on);
    Agg2D(const Agg2D&) = delete;
    Agg2D& operator=(const Agg2D&) = delete;

    // ---- target. The image must be 32 bits a pixel (RGB32 or ARGB32);
    // other formats throw std::invalid_argument. The QImage object must
    // outlive the attachment; when it is resized, replaced or shared by a
    // copy, drawing follows its new pixels (with the clip box reset and
    // collected shapes dropped). Attaching resets the clip box to the whole
    // image. Raw memory must stay valid while attached.
    void attach(QImage& image);
    void attach(Surface& surface);  // also records what it changes
    void attach(std::uint8_t* bits, int width, int height, int stride);
    void detach();
    bool attached() const;
    int width() const;
    int height() const;

    // ---- general state
    void clipBox(double x1, double y1, double x2, double y2);
    QRect clipBox() const;
    void clearAll(AggColor c);
    void clearClipBox(AggColor c);
    void blendMode(BlendMode m);
    BlendMode blendMode() const;

    void fillColor(AggColor c);
    void lineColor(AggColor c);
    AggColor fillColor() const;
    AggColor lineColor() const;
    void noFill();
    void noLine();
    void fillLinearGradient(double x1, double y1, double x2, double y2, AggColor c1, AggColor c2);
    void lineLinearGradient(double x1, double y1, double x2, double y2, AggColor c1, AggColor c2);
    void fillRadialGradient(double x, double y, double r, AggColor c1, AggColor c2);
    void lineRadialGradient(double x, double y, double r, AggColor c1, AggColor c2);
    void lineWidth(double w);
    double lineWidth() const;
    void lineCap(LineCap c);
    void lineJoin(LineJoin j);
    void fillEvenOdd(bool evenOdd);
    bool fillEvenOdd() const;

    // ---- transformation (applied to shapes, paths, gradients and text)
    void resetTransformations();
    void translate(double dx, double dy);
    void scale(double sx, double sy);
    void rotate(double angle);
    void affine(double sx, double shy, double shx, double sy, double tx, double ty);
    QPointF worldToScreen(QPointF p) const;

    // ---- shapes (filled with the fill colour, outlined with the line colour)
    void line(double x1, double y1, double x2, double y2);
    void triangle(double x1, double y1, double x2, double y2, double x3, double y3);
    void rectangle(double x1, double y1, double x2, double y2);
    void roundedRect(double x1, double y1, double x2, double y2, double r);
    void ellipse(double cx, double cy, double rx, double ry);
    void arc(double cx, double cy, double rx, double ry, double start, double sweep);  // outline only
    void polygon(std::span<const QPointF> points);
    void polyline(std::span<const QPointF> points);  // outline only

    // ---- the current path
    void resetPath();
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void arcTo(double rx, double ry, double angle, bool largeArc, bool sweep, double x, double y);  // SVG arc
    void quadricCurveTo(double xc, double yc, double x, double y);
    void cubicCurveTo(double x1, double y1, double x2, double y2, double x, double y);
    void addEllipse(double cx, double cy, double rx, double ry);
    void closePolygon();
    void drawPath(DrawPathFlag flag = DrawPathFlag::FillAndStroke);

    // ---- path objects
    void fillPath(const AggPath& path, AggColor c, bool evenOdd = true);
    void strokePath(const AggPath& path, AggColor c, double width, LineCap cap = LineCap::Round,
                    LineJoin join = LineJoin::Round);
    // Collecting: the shapes are united (each pixel takes the largest
    // coverage) and drawn by one renderCollected in one colour.
    void collectFill(const AggPath& path, bool evenOdd = true);
    void collectStroke(const AggPath& path, double width, LineCap cap = LineCap::Round,
                       LineJoin join = LineJoin::Round);
    void renderCollected(AggColor c);
    void discardCollected();
    bool hasCollected() const;

    // ---- text (fill colour; height in pixels is the em size)
    void font(const QString& family, double height, bool bold = false, bool italic = false);
    double fontHeight() const;
    void textAlignment(TextAlignH h, TextAlignV v);
    double textWidth(const QString& text) const;
    void text(double x, double y, const QString& text);

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace pf
