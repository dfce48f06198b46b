/*
 * Turns ellipses, arcs, Bezier curves and rounded rectangles into polygons, and rounded rectangles
 * and ellipses also into pixel spans, row by row. segmentsFor decides how finely a circular curve
 * is cut and feeds ellipse and appendArc; roundRect chains four arcs into one outline. The region
 * functions do not use those polygons: they solve the corner equation for each row, an ellipse
 * being a rounded rectangle that is all corner. No state is kept between calls.
 */
#include "platform/canvas_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pf::geom {

bool clipSegment(double x1, double y1, double x2, double y2, double left, double top, double right, double bottom,
                 double& t0, double& t1)
{
    t0 = 0;
    t1 = 1;
    const double dx = x2 - x1, dy = y2 - y1;
    // A point at parameter t is inside an edge when t * p <= q, so a negative p raises t0 and a
    // positive one lowers t1. For x from -10 to 10 against 0..5, the left edge gives 10/20 = 0.5
    // and the right edge 15/20 = 0.75.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - left, right - x1, y1 - top, bottom - y1};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    return true;
}

namespace {

constexpr double kTolerance = 0.125;  // pixels a flattened curve may stray
constexpr double kTwoPi = 2 * std::numbers::pi;


}  // namespace

int segmentsFor(double radius, double sweep)
{
    sweep = std::fabs(sweep);
    const int minimum = sweep >= kTwoPi - 1e-9 ? 8 : 1;
    // The negated test also catches NaN, which would otherwise reach acos.
    if (!(radius > kTolerance))
        return std::max(minimum, 4);
    // A chord over angle s strays radius * (1 - cos(s / 2)) from the arc; solving that for the
    // tolerance gives the step. Radius 10 gives about 0.317, so a full circle takes 20 segments.
    const double step = 2 * std::acos(1 - kTolerance / radius);
    const double n = std::ceil(sweep / step);
    return int(std::clamp(n, double(minimum), 20000.0));
}

Contour ellipse(double cx, double cy, double rx, double ry)
{
    const int n = segmentsFor(std::max(rx, ry), kTwoPi);
    Contour c;
    c.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        const double a = kTwoPi * i / n;
        c.emplace_back(cx + rx * std::cos(a), cy + ry * std::sin(a));
    }
    return c;
}

void appendArc(Contour& out, double cx, double cy, double rx, double ry, double start, double sweep)
{
    const int n = segmentsFor(std::max(rx, ry), sweep);
    for (int i = 0; i <= n; ++i) {
        const double a = start + sweep * i / n;
        const QPointF p(cx + rx * std::cos(a), cy + ry * std::sin(a));
        if (out.empty() || out.back() != p)
            out.push_back(p);
    }
}

double radialAngle(double cx, double cy, double rx, double ry, QPointF p)
{
    const double dx = p.x() - cx;
    const double dy = p.y() - cy;
    if (dx == 0 && dy == 0)
        return 0;
    // Scaling by the opposite radius undoes the stretch of the ellipse without dividing. With
    // radii 20 and 10, the offset (20, 10) gives atan2(200, 200), 45 degrees, not the 26.6 of the
    // plain ray.
    return std::atan2(dy * rx, dx * ry);
}

void appendCubic(Contour& out, QPointF p1, QPointF p2, QPointF p3)
{
    // Copied, since push_back below can move the storage; out must not be empty.
    const QPointF p0 = out.back();
    const QPointF d1 = p0 - 2 * p1 + p2;
    const QPointF d2 = p1 - 2 * p2 + p3;
    const double m = 6 * std::max(std::hypot(d1.x(), d1.y()), std::hypot(d2.x(), d2.y()));
    // The flattening error is at most m / (8 n^2), m bounding the second derivative; a second
    // difference of 15 pixels makes m 90 and n 10.
    const int n = int(std::clamp(std::ceil(std::sqrt(m / (8 * kTolerance))), 1.0, 1000.0));
    for (int i = 1; i <= n; ++i) {
        const double t = double(i) / n;
        const double u = 1 - t;
        const QPointF p = u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
        if (out.back() != p)
            out.push_back(p);
    }
}

Contour roundRect(double left, double top, double right, double bottom, double cornerW, double cornerH)
{
    const double a = std::min(std::fabs(cornerW), right - left) / 2;
    const double b = std::min(std::fabs(cornerH), bottom - top) / 2;
    const double h = std::numbers::pi / 2;
    Contour c;
    c.emplace_back(left + a, top);
    appendArc(c, right - a, top + b, a, b, -h, h);
    appendArc(c, right - a, bottom - b, a, b, 0, h);
    appendArc(c, left + a, bottom - b, a, b, h, h);
    appendArc(c, left + a, top + b, a, b, 2 * h, h);
    // The last arc ends where the outline began.
    if (c.size() > 1 && c.back() == c.front())
        c.pop_back();
    return c;
}

Region roundRectRegion(double left, double top, double right, double bottom, double cornerW, double cornerH,
                       const QRect& limit)
{
    Region::Builder out;
    if (!(right > left) || !(bottom > top) || limit.isEmpty() || !std::isfinite(right - left) ||
        !std::isfinite(bottom - top))
        return Region();
    const double a = std::min(std::fabs(cornerW), right - left) / 2;
    const double b = std::min(std::fabs(cornerH), bottom - top) / 2;
    const int yFirst = std::max(firstPixel(top), limit.top());
    const int yEnd = std::min(firstPixel(bottom), limit.bottom() + 1);
    for (int y = yFirst; y < yEnd; ++y) {
        const double yc = y;
        double dy = 0;
        if (yc < top + b)
            dy = top + b - yc;
        else if (yc > bottom - b)
            dy = yc - (bottom - b);
        double inset = 0;
        if (b > 0 && dy > 0) {
            const double q = dy / b;
            // With a = b = 10 and dy = 6, q is 0.6 and the row is inset by 10 - 8 = 2 pixels.
            inset = a - a * std::sqrt(std::max(0.0, 1 - q * q));
        }
        const int x0 = std::max(firstPixel(left + inset), limit.left());
        const int x1 = std::min(firstPixel(right - inset), limit.right() + 1);
        out.add(y, x0, x1);
    }
    return out.build();
}

Region ellipseRegion(double cx, double cy, double rx, double ry, const QRect& limit)
{
    return roundRectRegion(cx - rx, cy - ry, cx + rx, cy + ry, 2 * rx, 2 * ry, limit);
}

}  // namespace pf::geom
