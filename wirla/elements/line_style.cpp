// Dash patterns, two-colour strokes and line-end shapes on screen, in hit
// regions and in SVG.
#include "wirla/elements/line_style.h"

#include "platform/numeric.h"
#include "wirla/elements/svg_export.h"

#include <cmath>

namespace wirla {

// Scales dash patterns to the pen width and builds line-end shapes for both screen and SVG.
// LineEndShape computes the geometry from the line's direction, pen width and size, and
// DrawLineEnd and WriteLineEndSVG turn it into canvas calls or SVG elements. FillDashPattern
// writes to the shared G.DashArray, so DashLengths has to copy the lengths before the next fill.
// LineEndOutline computes its rectangle separately, so changed proportions in LineEndShape have to
// be carried over there.
int FillDashPattern(int pattern, int w, bool scale)
{
    // Width 0 would turn all lengths into zero.
    if (w == 0)
        w = 1;
    static const std::vector<int> table[7] = {
        {}, {2, 4}, {8, 5}, {2, 4, 8, 4}, {2, 4, 2, 4, 8, 4}, {0, 2}, {0, 4},
    };
    // A pattern outside 0 to 6 uses the empty entry and so counts as solid.
    const std::vector<int>& f = (pattern >= 0 && pattern <= 6) ? table[pattern] : table[0];
    for (size_t i = 0; i < f.size(); ++i) {
        // Lengths are multiples of the pen width: pattern 2 with width 3 gives 24 and 15 before
        // any scaling.
        const int v = num::rndClamp(double(f[i]) * w);
        G.DashArray[i] = scale ? ScaleWidth(v) : v;
    }
    return int(f.size());
}

// The count has to be the one FillDashPattern returned; entries beyond it are left from earlier
// fills.
std::vector<int> DashLengths(int count) { return std::vector<int>(G.DashArray.begin(), G.DashArray.begin() + count); }

TLineEndShape LineEndShape(int style, int penWidth, TFloatPoint neighbour, TFloatPoint endPoint, int size)
{
    const double a = DirectionAngle(neighbour, endPoint);
    // (dx, dy) points outwards along the line, with the sine negated because y grows downwards;
    // (nx, ny) is perpendicular to it.
    const double dx = std::cos(a), dy = -std::sin(a);
    const double nx = std::sin(a), ny = std::cos(a);
    // Half the width of most shapes. Pen width 4 gives 10, or 5 for size 0 and 20 for size 2.
    double q = 2.0 * penWidth + 2;
    if (size == 0)
        q /= 2;
    else if (size == 2)
        q *= 2;
    auto pt = [](double x, double y) { return TFloatPoint{float(x), float(y)}; };
    const double ex = endPoint.X, ey = endPoint.Y;
    const double fx = ex + dx, fy = ey + dy;  // one unit beyond the end
    // The arrow's base lies 3.4 q behind the tip and reaches 0.9 q to each side: 34 long and 18
    // wide for q = 10.
    const double bx = ex - 3.4 * q * dx, by = ey - 3.4 * q * dy;
    TLineEndShape s;
    switch (style) {
    case 1:
    case 2:
    case 3:
        s.kind = style == 3 ? TLineEndShape::Stroke : TLineEndShape::Polygon;
        s.whiteFill = style == 1;
        s.points = {pt(bx + 0.9 * q * nx, by + 0.9 * q * ny), endPoint, pt(bx - 0.9 * q * nx, by - 0.9 * q * ny)};
        break;
    case 4:
    case 5:
        s.kind = TLineEndShape::Circle;
        s.whiteFill = style == 4;
        // The centre is set back by the radius, so the circle's far edge lies one unit beyond the
        // line's end.
        s.points = {pt(fx - q * dx, fy - q * dy)};
        s.radius = q;
        break;
    case 6:
    case 7: {
        s.kind = TLineEndShape::Polygon;
        s.whiteFill = style == 6;
        const double mx = fx - q * dx, my = fy - q * dy;
        s.points = {pt(fx - 2 * q * dx, fy - 2 * q * dy), pt(mx + q * nx, my + q * ny), pt(fx, fy),
                    pt(mx - q * nx, my - q * ny)};
        break;
    }
    case 8:
    case 9: {
        s.kind = TLineEndShape::Polygon;
        s.whiteFill = style == 8;
        const double kx = fx - 2 * q * dx, ky = fy - 2 * q * dy;
        s.points = {pt(kx + q * nx, ky + q * ny), pt(kx - q * nx, ky - q * ny), pt(fx - q * nx, fy - q * ny),
                    pt(fx + q * nx, fy + q * ny)};
        break;
    }
    case 10:
        s.kind = TLineEndShape::Stroke;
        s.points = {pt(fx + q * nx, fy + q * ny), pt(fx - q * nx, fy - q * ny)};
        break;
    // Other styles keep the kind None, on which both callers return without output.
    default: break;
    }
    return s;
}

void DrawLineEnd(pf::Canvas& canvas, int style, int penWidth, TFloatPoint neighbour, TFloatPoint endPoint, int size)
{
    const TLineEndShape s = LineEndShape(style, penWidth, neighbour, endPoint, size);
    if (s.kind == TLineEndShape::None)
        return;
    // A reference to the canvas's own pen: its colour is kept, while the other settings changed
    // here stay in force afterwards.
    pf::Pen& pen = canvas.pen();
    pen.style = pf::PenStyle::Solid;
    pen.width = ScaleWidth(penWidth);
    pen.cap = pf::PenCap::Round;
    pen.join = pf::PenJoin::Round;
    // Without this, the end of a dashed line would have a dashed outline.
    pen.dashes.clear();
    canvas.brush().style = pf::BrushStyle::Solid;
    canvas.brush().color = s.whiteFill ? pf::clWhite : pen.color;
    std::vector<QPoint> pts;
    for (TFloatPoint p : s.points)
        pts.push_back(WorldToDevicePoint(p));
    switch (s.kind) {
    case TLineEndShape::Polygon: canvas.polygon(pts); break;
    case TLineEndShape::Stroke: canvas.polyline(pts); break;
    case TLineEndShape::Circle: {
        // The mean of both zoom factors keeps the shape round: radius 10 at zooms 2 and 4 becomes
        // 30.
        const int r = ClampCoord(s.radius * (G.ZoomX + G.ZoomY) / 2);
        const QPoint c = pts[0];
        canvas.ellipse(c.x() - r, c.y() - r, c.x() + r, c.y() + r);
        break;
    }
    default: break;
    }
}

std::array<TFloatPoint, 4> LineEndOutline(TFloatPoint neighbour, TFloatPoint endPoint, int style, int size,
                                          int penWidth)
{
    const double a = DirectionAngle(neighbour, endPoint);
    const double dx = std::cos(a), dy = -std::sin(a);
    const double nx = std::sin(a), ny = std::cos(a);
    const double c = (style >= 1 && style <= 3) ? 3.4 : 2;
    double e = 2.0 * penWidth + 2;
    if (size == 0)
        e /= 2;
    // Half the rectangle's width, including half the pen. Pen width 4 gives 12, or 7 for size 0
    // and 22 for size 2.
    double u = penWidth / 2.0 + e;
    if (size == 2)
        u += e;
    // The front edge lies half a pen width and one unit beyond the end; the back edge is c * u
    // behind it.
    const double gx = endPoint.X + (penWidth / 2.0 + 1) * dx, gy = endPoint.Y + (penWidth / 2.0 + 1) * dy;
    const double kx = gx - c * u * dx, ky = gy - c * u * dy;
    auto pt = [](double x, double y) { return TFloatPoint{float(x), float(y)}; };
    return {pt(kx + u * nx, ky + u * ny), pt(kx - u * nx, ky - u * ny), pt(gx - u * nx, gy - u * ny),
            pt(gx + u * nx, gy + u * ny)};
}

void WriteLineEndSVG(TSVG& svg, int style, int penWidth, int size, TFloatPoint neighbour, TFloatPoint endPoint,
                     TColor color)
{
    const TLineEndShape s = LineEndShape(style, penWidth, neighbour, endPoint, size);
    if (s.kind == TLineEndShape::None)
        return;
    svg.Divisor = 100;
    // The buffer belongs to the writer and may still hold points of an earlier figure.
    svg.PointBuffer.clear();
    for (TFloatPoint p : s.points)
        svg.PointBuffer.push_back(SvgPoint(p.X, p.Y, 100));
    const int n = int(svg.PointBuffer.size());
    switch (s.kind) {
    case TLineEndShape::Polygon:
        svg.Polygon(n, penWidth, 0, color, s.whiteFill ? pf::clWhite : color, true, true);
        break;
    case TLineEndShape::Stroke: svg.Polyline(n, penWidth, 0, color); break;
    case TLineEndShape::Circle:
        svg.Circle(svg.PointBuffer[0], SvgValue(s.radius, 100), penWidth, 0, color,
                   s.whiteFill ? pf::clWhite : color, true, true);
        break;
    default: break;
    }
    svg.Divisor = 1;
}

}  // namespace wirla
