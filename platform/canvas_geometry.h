#pragma once
// Flattening of the curved figures the canvas and its regions draw. All in
// device pixels, y downwards; angles in radians, measured from +x towards +y
// (clockwise on the screen).
#include "platform/canvas_region.h"

#include <QPointF>

#include <algorithm>
#include <cmath>

namespace pf::geom {

// Integer points name pixel centres: the first pixel at or after a, clamped
// so that far-away outlines cannot overflow an int.
inline int firstPixel(double a) { return int(std::clamp(std::ceil(a), -1e9, 1e9)); }

// The part [t0, t1] of the segment (x1, y1)..(x2, y2) that lies inside the
// rectangle (Liang-Barsky); false when the segment misses it.
bool clipSegment(double x1, double y1, double x2, double y2, double left, double top, double right, double bottom,
                 double& t0, double& t1);

// Number of segments that keep a circle of radius r within 1/8 pixel.
int segmentsFor(double radius, double sweep);

// Closed polygon of an axis-parallel ellipse (the first point is not repeated).
Contour ellipse(double cx, double cy, double rx, double ry);

// Points of an elliptic arc from parameter angle `start` over `sweep`
// (negative = counter-clockwise on the screen), both end points included.
void appendArc(Contour& out, double cx, double cy, double rx, double ry, double start, double sweep);

// Parameter angle of the point where the ray from the centre through `p`
// meets the ellipse (GDI's radial points).
double radialAngle(double cx, double cy, double rx, double ry, QPointF p);

// Cubic Bezier from the last point of `out` to p3 (p0 is out.back()).
void appendCubic(Contour& out, QPointF p1, QPointF p2, QPointF p3);

// Closed outline of a rectangle with elliptic corners of the given full
// width and height (clamped to the box).
Contour roundRect(double left, double top, double right, double bottom, double cornerW, double cornerH);

// Filled ellipse: the pixels whose centres lie inside (analytic, no
// flattening), left and top edges included.
Region ellipseRegion(double cx, double cy, double rx, double ry, const QRect& limit);
// Filled rectangle with elliptic corners, by the same rule.
Region roundRectRegion(double left, double top, double right, double bottom, double cornerW, double cornerH,
                       const QRect& limit);

}  // namespace pf::geom
