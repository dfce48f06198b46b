/*
 * Turns board elements into closed polygons of integer points that outline their copper, one
 * polygon or several overlapping ones per element. ObjektContourPoints picks a routine by the
 * element's kind. Pads and rings build their shapes directly, while strokes go through
 * SegmentContour, whose round caps come from AddArcPoints and PointAngle. ObjektContours rewrites
 * the polygons as nodes, and ContourObjects does so for a whole list. Pad outlines also depend on
 * the view state in G, so the same element can give a different outline once those settings
 * change. EdgeCrossing stands apart and finds where two polygon edges meet.
 */
#include "platiq/model/contour.h"

#include "platform/numeric.h"
#include "platiq/model/view_state.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace plq {

namespace {

constexpr double Pi = std::numbers::pi;
// Widened strokes, zone borders and rings are at least this wide.
constexpr int32_t MinWidth = 100;
// No real element needs more; a damaged radius must not exhaust memory.
constexpr int32_t MaxArcSteps = 100000;

// Rounding of every computed coordinate. Far-out values of damaged elements
// are clamped instead of thrown, so that a query on them cannot fail.
int32_t R(double v) { return num::rndClamp(v); }

TPoint Pt(double x, double y) { return {R(x), R(y)}; }

TPoint Rounded(TFPoint p) { return Pt(p.x, p.y); }

TPoint Offset(TPoint p, double dx, double dy) { return Pt(double(p.x) + dx, double(p.y) + dy); }

void AddSegment(std::vector<TContourPoints>& out, TPoint a, TPoint b, int32_t width, bool flatAtB, bool flatAtA)
{
    out.push_back(SegmentContour(a, b, width, flatAtB, flatAtA));
}

// Works from the corner or axis points already held in Points; with too few of them the pad adds
// no polygon.
void PadContours(const TObjekt& o, std::vector<TContourPoints>& out)
{
    const std::vector<TFPoint>& pts = o.Points;
    switch (o.Form) {
    case PadRound: {
        if (pts.size() < 2)
            return;
        TContourPoints c;
        const TPoint start = Rounded(pts[0]);
        // Passing the same point as start and end asks for a full turn. The distance between the
        // two stored points is the diameter, and Size1 only sets the smoothness: 25000 gives 10 +
        // 12 = 22 points.
        AddArcPoints(c, Rounded(o.Pos), start, false, R(o.Size1 / 2500.0) + 12, R(FPointDistance(pts[0], pts[1])),
                     start);
        out.push_back(std::move(c));
        return;
    }
    case PadOblongX:
    case PadOblongY: {
        if (pts.size() < 2)
            return;
        const double extra = G.TestToolActive ? 0 : 2.0 * G.PadShapeExtra;
        // The distance between the two points serves as both axis length and stroke width, so
        // without the extra the oblong is twice as long as it is wide, its round caps included.
        const int32_t w = R(double(R(FPointDistance(pts[0], pts[1]))) + extra);
        AddSegment(out, Rounded(pts[0]), Rounded(pts[1]), w, false, false);
        return;
    }
    case PadOctagon:
    case PadSquare:
    case PadOctagonX:
    case PadRectX:
    case PadOctagonY:
    case PadRectY: {
        TContourPoints c;
        if (G.ChamferCorners && (o.Form == PadSquare || o.Form == PadRectX)) {
            ChamferedCorners(o, c);
        } else if (pts.size() >= 3) {
            for (const TFPoint& p : pts)
                c.push_back(Rounded(p));
        }
        // ChamferedCorners adds nothing when the pad has fewer than four points, and an empty
        // polygon must not reach the output.
        if (!c.empty())
            out.push_back(std::move(c));
        return;
    }
    default:
        return;
    }
}

void SmdContours(const TObjekt& o, std::vector<TContourPoints>& out)
{
    if (o.Points.size() < 4)
        return;
    TContourPoints c;
    if (G.ChamferCorners) {
        ChamferedCorners(o, c);
    } else {
        for (size_t i = 0; i < 4; ++i)
            c.push_back(Rounded(o.Points[i]));
    }
    out.push_back(std::move(c));
}

// Outlines only the border, one stroke per edge plus a closing stroke from the last point to the
// first; the interior gets no polygon.
void ZoneContours(const TObjekt& o, std::vector<TContourPoints>& out)
{
    if (o.Points.empty())
        return;
    const int32_t w = std::max(o.Width, MinWidth);
    const size_t before = out.size();
    for (size_t i = 0; i + 1 < o.Points.size(); ++i) {
        const TPoint a = Rounded(o.Points[i]), b = Rounded(o.Points[i + 1]);
        if (!(a == b))
            AddSegment(out, a, b, w, false, false);
    }
    const TPoint first = Rounded(o.Points.front()), last = Rounded(o.Points.back());
    if (!(last == first))
        AddSegment(out, last, first, w, false, false);
    // When all points round to the same place no stroke was added, so a stub one unit long stands
    // in. A lone point at (500, 500) with width 40 becomes a stroke to (501, 501), 100 wide.
    if (out.size() == before)
        AddSegment(out, first, Offset(first, 1, 1), w, false, false);
}

void TrackContours(const TObjekt& o, std::vector<TContourPoints>& out)
{
    if (o.Points.empty())
        return;
    const int32_t w = std::max(o.Width, MinWidth);
    const size_t n = o.Points.size();
    const size_t before = out.size();
    for (size_t i = 0; i + 1 < n; ++i) {
        const TPoint a = Rounded(o.Points[i]), b = Rounded(o.Points[i + 1]);
        if (a == b)
            continue;
        // Bit 0 of Form squares off the start of the track and bit 1 its end; inner joints stay
        // round so that neighbouring strokes overlap without a notch. With Form 3 and three
        // points, the first stroke is flat at its start and the second at its end.
        const bool flatStart = i == 0 && (o.Form & 1);
        const bool flatEnd = i + 1 == n - 1 && (o.Form & 2);
        AddSegment(out, a, b, w, flatEnd, flatStart);
    }
    if (out.size() == before) {
        const TPoint first = Rounded(o.Points.front());
        AddSegment(out, first, Offset(first, 100, 100), w, false, false);
    }
}

// The strokes are elements of their own, and their width is taken as it is, without the minimum. A
// stroke of zero length is kept and comes out as a round dot.
void TextContours(const TObjekt& o, std::vector<TContourPoints>& out)
{
    for (const TObjekt* s : o.Strokes)
        for (size_t i = 0; i + 1 < s->Points.size(); ++i)
            AddSegment(out, Rounded(s->Points[i]), Rounded(s->Points[i + 1]), s->Width, false, false);
}

// For a ring, Size1 and Size2 are the outer and inner radius, while Spokes and Width hold the
// start and end angle in thousandths of a degree.
void RingContours(const TObjekt& o, std::vector<TContourPoints>& out)
{
    const double ro = o.Size1;
    double ri = o.Size2;
    if (ro - ri < MinWidth)
        ri = ro - MinWidth;
    // A negative inner radius would turn the inner arc inside out; at zero the
    // ring is simply a disc.
    ri = std::max(ri, 0.0);
    const double aS = o.Spokes / 1000.0 / 180.0 * Pi;
    const double aE = o.Width / 1000.0 / 180.0 * Pi;
    // The span runs from start to end by increasing angle. A start of 270000 and an end of 90000
    // give -180, hence 180 degrees; equal angles mean the whole circle.
    double span = o.Width / 1000.0 - o.Spokes / 1000.0;
    if (span == 0)
        span = 360;
    else if (span < 0)
        span += 360;
    const double cx = o.Pos.x, cy = o.Pos.y;
    auto P = [&](double r, double a) { return Pt(cx + std::cos(a) * r, cy + std::sin(a) * r); };
    const double rm = ri + (ro - ri) / 2;
    const double h = (ro - ri) / 2;
    const TPoint c = Rounded(o.Pos);

    // A filled ring is the area between the outer arc and its chord, plus a round-capped stroke as
    // wide as the band that joins the two ends.
    if (o.Fill) {
        TContourPoints disc{P(ro, aS)};
        AddArcPoints(disc, c, P(ro, aS), false, R(ro / 1000) + 3, R(2 * ro), P(ro, aE));
        out.push_back(std::move(disc));
        AddSegment(out, P(rm, aE), P(rm, aS), R(2 * h), false, false);
        return;
    }
    const int32_t m = R(ro / 5000) + 24;
    // The step count for a full circle is scaled to the span: an outer radius of 60000 gives 36,
    // so a quarter ring gets 9. It must not drop to 0, since AddArcPoints would then add nothing.
    const int32_t n = std::max(R(m * span / 360), 1);
    TContourPoints band{P(ro, aS)};
    AddArcPoints(band, c, P(ro, aS), false, n, R(2 * ro), P(ro, aE));
    band.push_back(P(ri, aE));
    // The inner arc runs back clockwise so that the band is one closed loop: out along the outer
    // radius, across at the end angle, and back along the inner one.
    AddArcPoints(band, c, P(ri, aE), true, n, R(2 * ri), P(ri, aS));
    out.push_back(std::move(band));
    const int32_t v = R(h / 1000) + 8;
    // Each end of the band gets a full circle as wide as the band, centred on its middle radius,
    // which rounds the end off.
    for (double a : {aE, aS}) {
        TContourPoints cap;
        AddArcPoints(cap, P(rm, a), P(ro, a), false, v, R(2 * h), P(ro, a));
        out.push_back(std::move(cap));
    }
}

}  // namespace

std::unique_ptr<TContourNode> NewContourNode(TPoint p)
{
    auto node = std::make_unique<TContourNode>();
    node->X = p.x;
    node->Y = p.y;
    return node;
}

TContour ToContour(const TContourPoints& points)
{
    TContour contour;
    contour.reserve(points.size());
    for (const TPoint& p : points)
        contour.push_back(NewContourNode(p));
    return contour;
}

// Direction from p to q in radians, from 0 up to but not including 2 Pi, growing from the positive
// x axis towards positive y. Coinciding points give 0. From (0, 0) to (-10, 10), t is Pi / 4 and
// the result 3 Pi / 4.
double PointAngle(TPoint p, TPoint q)
{
    const double dx = double(q.x) - p.x;
    const double dy = double(q.y) - p.y;
    double a;
    if (dx == 0) {
        a = dy < 0 ? 3 * Pi / 2 : Pi / 2;
        if (dy == 0)
            a = 0;
    } else if (dy == 0) {
        a = dx < 0 ? Pi : 0;
    } else {
        const double t = std::abs(std::atan(dy / dx));
        if (dx < 0 && dy > 0)
            a = Pi - t;
        else if (dx < 0 && dy < 0)
            a = Pi + t;
        else if (dx > 0 && dy < 0)
            a = 2 * Pi - t;
        else
            a = t;
    }
    if (a < 0)
        a += 2 * Pi;
    if (a >= 2 * Pi)
        a -= 2 * Pi;
    return a;
}

// Appends the points after the start, up to and including the one at the end angle; a caller that
// needs the start itself adds it first. Only the directions of start and end count, as the radius
// comes from the diameter.
void AddArcPoints(TContourPoints& contour, TPoint centre, TPoint start, bool clockwise, int32_t steps,
                  int32_t diameter, TPoint end)
{
    if (steps <= 0)
        return;
    steps = std::min(steps, MaxArcSteps);
    const double aS = PointAngle(centre, start);
    double aE = PointAngle(centre, end);
    if (aE == aS)
        aE += 2 * Pi;
    double sweep = std::abs(aS - aE);
    // A sweep within 0.02 of a full turn is kept as it is; otherwise a clockwise full circle,
    // whose end angle was just raised by 2 Pi, would shrink to nothing. Other sweeps are turned to
    // the wanted direction: counterclockwise from 350 to 10 degrees, the difference of 340 becomes
    // 20.
    if (!(std::abs(sweep - 2 * Pi) <= 0.02)) {
        if ((clockwise && aE > aS) || (!clockwise && aS > aE))
            sweep = 2 * Pi - sweep;
    }
    const double radius = diameter / 2.0;
    contour.reserve(contour.size() + size_t(steps));
    for (int32_t i = 1; i <= steps; ++i) {
        // Each angle is computed from the start rather than from the previous one, so rounding
        // does not build up and the last point falls on the end angle.
        const double a = clockwise ? aS - sweep / steps * i : aS + sweep / steps * i;
        contour.push_back(Offset(centre, R(std::cos(a) * radius), R(std::sin(a) * radius)));
    }
}

// Goes around b first, then around a, by increasing angle. For a = (0, 0), b = (1000, 0) and width
// 200, the offsets are dx = 0 and dy = 100: the cap at b runs from (1000, -100) to (1000, 100),
// the one at a from (0, 100) to (0, -100).
TContourPoints SegmentContour(TPoint a, TPoint b, int32_t width, bool flatAtB, bool flatAtA)
{
    const double w = width;
    const double c = PointAngle(a, b);
    const int32_t dx = R(std::cos(Pi / 2 - c) * w / 2);
    const int32_t dy = R(std::sin(Pi / 2 - c) * w / 2);
    const int32_t n = width / 3000 + 3;
    // The cap factor is 1.414, not the exact square root of two.
    const double k = w / 2 * 1.414;
    const int32_t s1 = R(std::sin(c + Pi / 4) * k), c1 = R(std::cos(c + Pi / 4) * k);
    const int32_t s2 = R(std::sin(c - Pi / 4) * k), c2 = R(std::cos(c - Pi / 4) * k);

    TContourPoints contour;
    if (flatAtB) {
        // A flat end still reaches half the width past the end point. With c = 0 and width 200 the
        // two corners lie at (100, -100) and (100, 100) from b.
        contour.push_back(Offset(b, s1, -c1));
        contour.push_back(Offset(b, -s2, c2));
    } else {
        const TPoint from = Offset(b, dx, -dy);
        contour.push_back(from);
        AddArcPoints(contour, b, from, false, n, width, Offset(b, -dx, dy));
    }
    if (flatAtA) {
        contour.push_back(Offset(a, -s1, c1));
        contour.push_back(Offset(a, s2, -c2));
    } else {
        const TPoint from = Offset(a, -dx, dy);
        contour.push_back(from);
        AddArcPoints(contour, a, from, false, n, width, Offset(a, dx, -dy));
    }
    return contour;
}

// Replaces each of the first four corners by a straight cut, giving eight points. With a
// ChamferLength of 100, the edge from (0, 0) to (1000, 0) contributes (100, 0) and (900, 0).
void ChamferedCorners(const TObjekt& obj, TContourPoints& contour)
{
    if (obj.Points.size() < 4)
        return;
    const double k = G.ChamferLength;
    for (size_t i = 0; i < 4; ++i) {
        const TFPoint p = obj.Points[i], q = obj.Points[(i + 1) % 4];
        const double len = FPointDistance(p, q);
        // An edge of zero length has no direction; the zero avoids a division by zero and leaves
        // the corner where it is, entered twice.
        const double ux = len > 0 ? (double(q.x) - p.x) / len : 0;
        const double uy = len > 0 ? (double(q.y) - p.y) / len : 0;
        contour.push_back(Pt(p.x + k * ux, p.y + k * uy));
        contour.push_back(Pt(q.x - k * ux, q.y - k * uy));
    }
}

// Appends to out without clearing it; kinds not listed here add nothing.
void ObjektContourPoints(const TObjekt& obj, std::vector<TContourPoints>& out)
{
    switch (obj.Kind) {
    case KindPad:
        PadContours(obj, out);
        break;
    case KindSmdPad:
        SmdContours(obj, out);
        break;
    case KindZone:
        ZoneContours(obj, out);
        break;
    case KindRing:
        RingContours(obj, out);
        break;
    case KindTrack:
        TrackContours(obj, out);
        break;
    case KindText:
        TextContours(obj, out);
        break;
    default:
        break;
    }
}

void ObjektContours(const TObjekt& obj, TContourSet& set)
{
    std::vector<TContourPoints> polylines;
    ObjektContourPoints(obj, polylines);
    for (const TContourPoints& p : polylines)
        set.push_back(ToContour(p));
}

TContourSet ContourObjects(const TObjektList& list, IStepProgress* progress)
{
    if (progress) {
        progress->SetStep(1);
        progress->SetBar(G.Objekte.Count(), 0);
        progress->Update();
    }
    TContourSet set;
    for (int i = 0; i < list.Count(); ++i) {
        if (progress)
            progress->SetProgress(i);
        ObjektContours(*list[i], set);
    }
    return set;
}

// Writes crossing only when it returns true. Parallel edges, collinear overlapping ones included,
// and edges of zero length report no crossing.
bool EdgeCrossing(TPoint p1, TPoint p2, TPoint p3, TPoint p4, TPoint& crossing)
{
    struct Box {
        int64_t l, t, r, b;
    };
    auto box = [](TPoint a, TPoint b) {
        Box x{std::min<int64_t>(a.x, b.x), std::min<int64_t>(a.y, b.y), std::max<int64_t>(a.x, b.x),
              std::max<int64_t>(a.y, b.y)};
        // A vertical or horizontal edge has a box without extent, so it is widened by one unit on
        // both sides to tolerate rounding.
        if (x.l == x.r) {
            --x.l;
            ++x.r;
        }
        if (x.t == x.b) {
            --x.t;
            ++x.b;
        }
        return x;
    };
    const Box e1 = box(p1, p2), e2 = box(p3, p4);
    const Box in{std::max(e1.l, e2.l), std::max(e1.t, e2.t), std::min(e1.r, e2.r), std::min(e1.b, e2.b)};
    if (in.r < in.l || in.b < in.t)
        return false;
    using LD = long double;
    // The differences can take 33 bits each, so their products could overflow int64_t; hence the
    // long double arithmetic.
    const LD d = LD(int64_t(p2.x) - p1.x) * LD(int64_t(p4.y) - p3.y) - LD(int64_t(p2.y) - p1.y) * LD(int64_t(p4.x) - p3.x);
    if (d == 0)
        return false;
    // t is the position of the crossing along p1 to p2. For (0, 0)-(10, 10) and (0, 10)-(10, 0), d
    // is -200 and t is -100 / -200 = 0.5, which gives (5, 5).
    const LD t = (LD(int64_t(p4.y) - p3.y) * LD(int64_t(p3.x) - p1.x) +
                  LD(int64_t(p4.x) - p3.x) * LD(int64_t(p1.y) - p3.y)) / d;
    const LD x = p1.x + std::nearbyint(LD(int64_t(p2.x) - p1.x) * t);
    const LD y = p1.y + std::nearbyint(LD(int64_t(p2.y) - p1.y) * t);
    constexpr LD lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
    // The lines may meet far outside the coordinate range, so this test has to come before the
    // conversion to integers.
    if (!(x >= lo && x <= hi && y >= lo && y <= hi))
        return false;
    const int64_t xi = int64_t(x), yi = int64_t(y);
    // t itself is not checked against 0 and 1. Instead the rounded point must lie in the common
    // part of both boxes, with one unit of slack at the lower bounds.
    if (!(in.l - 1 <= xi && xi < in.r + 1 && in.t - 1 <= yi && yi < in.b + 1))
        return false;
    crossing = {int32_t(xi), int32_t(yi)};
    return true;
}

}  // namespace plq
