/*
 * Measures, moves, turns, mirrors and hit-tests board elements, and builds the corner points of
 * their pads. The public functions switch on an element's Kind, and a text passes the work on to
 * its strokes, so a new kind needs a case in each switch where it should take part. Points are
 * stored in single precision with y pointing up, while the arithmetic runs in double and
 * rectangles are rounded to whole units. After NormalizeRect, Top is therefore the smaller y and
 * Bottom the greater. PadShapePoints leaves its growth in G.PadShapeExtra, which PadRect reads
 * back, so the two are linked through shared state.
 */
#include "platiq/model/geometry.h"

#include "platform/parallel.h"
#include "platform/numeric.h"
#include "platiq/model/outline.h"
#include "platiq/model/view_state.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace plq {

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double Deg = 180.0 / Pi;
constexpr int32_t FullTurn = 360000;  // ring angles in thousandths of a degree

TFPoint Moved(TFPoint p, double dx, double dy) { return MakeFPoint(p.x + dx, p.y + dy); }

void MovePoints(std::vector<TFPoint>& points, double dx, double dy)
{
    for (TFPoint& p : points)
        p = Moved(p, dx, dy);
}

// The second corner of an old TrueType text is kept in Size1/Size2.
TFPoint TrueTypeCorner(const TObjekt& o) { return {o.Size1, o.Size2}; }
void SetTrueTypeCorner(TObjekt& o, TFPoint p)
{
    o.Size1 = p.x;
    o.Size2 = p.y;
}

TFPoint CirclePoint(TFPoint centre, double radius, double angle)
{
    // Degrees run counter-clockwise from the right: 0 gives x + radius and 90 gives y + radius.
    const double a = angle / Deg;
    return MakeFPoint(centre.x + radius * std::cos(a), centre.y + radius * std::sin(a));
}

// Keeps an angle in [0, modulus) after a rotation step of either sign.
int32_t WrapAngle(int64_t v, int32_t modulus)
{
    // The remainder keeps the sign of its dividend, so -1000 with a modulus of 360000 stays -1000
    // and the second test lifts it to 359000. A value equal to the modulus becomes 0.
    if (v < 0 || v >= modulus) {
        v %= modulus;
        if (v < 0)
            v += modulus;
    }
    return static_cast<int32_t>(v);
}

// The sum is formed in double, so two large coordinates do not overflow int32 while they are being
// added.
int32_t Sum32(double a, double b) { return num::rnd(a + b); }

void Inflate(TRect& r, int32_t d)
{
    // Expects a normalised rectangle: with Left and Right swapped, a positive d would move the
    // sides towards each other. A negative d shrinks.
    r.Left = Sum32(r.Left, -double(d));
    r.Top = Sum32(r.Top, -double(d));
    r.Right = Sum32(r.Right, d);
    r.Bottom = Sum32(r.Bottom, d);
}

TRect RoundedRect(double left, double top, double right, double bottom)
{
    TRect r{num::rnd(left), num::rnd(top), num::rnd(right), num::rnd(bottom)};
    NormalizeRect(r);
    return r;
}

// Widens r to take in s (empty or not).
void Include(TRect& r, const TRect& s)
{
    r.Left = std::min(r.Left, s.Left);
    r.Top = std::min(r.Top, s.Top);
    r.Right = std::max(r.Right, s.Right);
    r.Bottom = std::max(r.Bottom, s.Bottom);
}

// Rectangle of the rounded points; zero with fewer than two points.
TRect PointBounds(const std::vector<TFPoint>& points)
{
    if (points.size() < 2)
        return {};
    const TPoint first = FPointToPoint(points.front());
    TRect r{first.x, first.y, first.x, first.y};
    for (const TFPoint& fp : points) {
        const TPoint p = FPointToPoint(fp);
        Include(r, {p.x, p.y, p.x, p.y});
    }
    return r;
}

// Grow by a rounded amount, or by 20 when that rounds to nothing.
int32_t GrowthOr20(double amount)
{
    // Just a rounded zero is replaced: 0.3 becomes 20, 1 stays 1, and a negative amount still
    // shrinks the rectangle.
    const int32_t g = num::rnd(amount);
    return g == 0 ? 20 : g;
}

// A ring keeps its outer radius in Size1, its inner radius in Size2, and its start and stop angles
// in Spokes and Width, in thousandths of a degree.
TRect RingRect(const TObjekt& o)
{
    const double x = o.Pos.x, y = o.Pos.y, R = o.Size1;
    // Until the NormalizeRect below, Top holds the greater y and Bottom the smaller one, as seen
    // on the board. The arc cases rely on this, so normalising must come after them.
    TRect r{num::rnd(x - R), num::rnd(y + R), num::rnd(x + R), num::rnd(y - R)};
    // Equal start and stop angles mean a closed ring, which needs the whole square of the circle.
    if (o.Spokes != o.Width) {
        // An arc: each side of the circle's square that the arc does not reach
        // shrinks to its end points, widened by the ring width.
        const double start = o.Spokes / 1000.0;
        const TFPoint p1 = CirclePoint(o.Pos, R, start);
        const TFPoint p2 = CirclePoint(o.Pos, R, o.Width / 1000.0);
        const double w = num::rnd(double(o.Size1) - o.Size2);
        // The arc runs counter-clockwise from start to stop and may pass through 0: from 350 to 10
        // the difference is -340, which becomes a span of 20.
        double span = (double(o.Width) - o.Spokes) / 1000.0;
        if (span < 0)
            span += 360;
        // How far the arc must run from its start to reach a side of the circle. Starting at 350,
        // the top at 90 is 100 degrees away and the right side at 360 is 10 away.
        auto sweepTo = [start](double edge) {
            const double s = edge - start;
            return s < 0 ? s + 360 : s;
        };
        // For the arc from 350 to 10, the span of 20 falls short of the 100 to the top, so Top
        // shrinks to the higher end point plus w. It does pass the 10 to the right side, so Right
        // stays at x + R.
        if (span < sweepTo(90))
            r.Top = num::rnd(std::max(p1.y, p2.y) + w);
        if (span < sweepTo(180))
            r.Left = num::rnd(std::min(p1.x, p2.x) - w);
        if (span < sweepTo(270))
            r.Bottom = num::rnd(std::min(p1.y, p2.y) - w);
        if (span < sweepTo(360))
            r.Right = num::rnd(std::max(p1.x, p2.x) + w);
    }
    NormalizeRect(r);
    Inflate(r, o.Clearance);
    // A small square about the centre is taken in as well, since the rectangle of a short arc may
    // lie well away from it. An inner radius of 1000 gives 200 units each way.
    const double q = o.Size2 / 5.0;
    return UnionRect(r, RoundedRect(x - q, y - q, x + q, y + q));
}

TRect PadRect(const TObjekt& o)
{
    const double R = o.Size1;
    TRect r;
    switch (o.Form) {
    case PadRound: {
        // A round pad is measured from Pos and Size1 rather than from its Points, so the growth
        // left by PadShapePoints has to be added here while pads are growing.
        const double d = double(o.Clearance) + (G.PadGrowing ? G.PadShapeExtra : 0);
        r = RoundedRect(o.Pos.x - R - d, o.Pos.y + R + d, o.Pos.x + R + d, o.Pos.y - R - d);
        break;
    }
    case PadOblongX:
    case PadOblongY:
        // The points of an oblong are the centres of its end arcs, so the arc radius is added to
        // the growth: Size1 5000 and Clearance 1000 give 6500.
        r = PointBounds(o.Points);
        Inflate(r, GrowthOr20(1.5 * o.Clearance + R));
        break;
    case PadOctagon:
    case PadSquare:
    case PadOctagonX:
    case PadRectX:
    case PadOctagonY:
    case PadRectY:
        // These points are the corners themselves, so the clearance alone is added.
        r = PointBounds(o.Points);
        Inflate(r, GrowthOr20(1.5 * o.Clearance));
        break;
    default:
        return {};
    }
    if (ThermalOnActiveLayer(o))
        Inflate(r, num::rnd(R / 1.5));
    return r;
}

TRect TrackRect(const TObjekt& o)
{
    // Integer division: a width of 0 or 1 gives a half of 0, and the track is then measured as if
    // 400 wide.
    int32_t half = o.Width / 2;
    if (half == 0)
        half = 200;
    // Width 2000 and Clearance 500 give f = 1500: the rectangle grows by 1500 with round ends and
    // by 2100 with flat ones. Zones never take the larger growth, whatever their Form holds.
    const double f = double(half) + o.Clearance;
    const bool flatEnd = o.Kind == KindTrack && (o.Form & 3) != 0;
    TRect r = PointBounds(o.Points);
    // A square end reaches out diagonally.
    Inflate(r, num::rnd(flatEnd ? 1.4 * f : f));
    return r;
}

// A positive angle turns clockwise as seen with y up, which is why ring angles go down by it. The
// Param of a text counts the other way and goes up.
void RotateBy(TObjekt& o, TFPoint c, double a)
{
    switch (o.Kind) {
    case KindPad:
        o.Pos = RotateFPoint(o.Pos, c, -a);
        RotatePointList(o.Points, c, -a);
        break;
    case KindTrueTypeText: {
        // Such texts only know quarter turns.
        auto quarter = [c](TFPoint p) { return MakeFPoint(c.x + (double(p.y) - c.y), c.y - (double(p.x) - c.x)); };
        // The angle passed in is ignored: each call makes one clockwise quarter turn, sending a
        // point to the right of the centre to below it.
        o.Pos = quarter(o.Pos);
        SetTrueTypeCorner(o, quarter(TrueTypeCorner(o)));
        o.Spokes = o.Spokes >= 270 ? 0 : o.Spokes + 90;
        break;
    }
    case KindRing: {
        o.Pos = RotateFPoint(o.Pos, c, -a);
        // Rounded once and used for both ends, so the span of an arc is unchanged and a closed
        // ring, with equal ends, stays closed.
        const int32_t step = num::rnd(a * 1000);
        o.Spokes = WrapAngle(int64_t(o.Spokes) - step, FullTurn);
        o.Width = WrapAngle(int64_t(o.Width) - step, FullTurn);
        break;
    }
    case KindText:
        o.Param = WrapAngle(int64_t(o.Param) + num::rnd(a), 360);
        o.Pos = RotateFPoint(o.Pos, c, -a);
        // The strokes hold their own coordinates, so they turn about the same centre as the text
        // and not about its Pos.
        for (TObjekt* s : o.Strokes)
            RotateBy(*s, c, a);
        break;
    case KindZone:
    case KindTrack:
    case KindSmdPad:
        RotatePointList(o.Points, c, -a);
        break;
    default:
        break;
    }
}

// Mirrors about the line through c across `axis` (x for the vertical line,
// y for the horizontal one).
void Mirror(TObjekt& o, TFPoint c, bool aboutVerticalLine)
{
    // The member pointer picks the coordinate to flip, so one body serves both directions. With
    // the line at 5, a coordinate of 3 goes to 2 * 5 - 3 = 7.
    float TFPoint::*axis = aboutVerticalLine ? &TFPoint::x : &TFPoint::y;
    const double m = c.*axis;
    auto flip = [&](TFPoint p) {
        p.*axis = static_cast<float>(2 * m - p.*axis);
        return p;
    };
    auto flipAll = [&](std::vector<TFPoint>& points) {
        for (TFPoint& p : points)
            p = flip(p);
    };
    switch (o.Kind) {
    case KindPad: {
        o.Pos = flip(o.Pos);
        flipAll(o.Points);
        // The swapped shape points turn the pad by 180 degrees, except for the
        // vertical oblong; the spoke bits make up for it.
        uint8_t (*mirrorBits)(uint8_t) = o.Form == PadOblongY ? MirrorSpokeBitsV : MirrorSpokeBitsH;
        // Spokes packs four bytes of spoke bits, each mirrored on its own and put back in its
        // place. The shifts work on an unsigned value so that a set top bit is not dragged down.
        uint32_t spokes = static_cast<uint32_t>(o.Spokes), out = 0;
        for (int b = 0; b < 4; ++b)
            out |= uint32_t(mirrorBits(static_cast<uint8_t>(spokes >> (8 * b)))) << (8 * b);
        o.Spokes = static_cast<int32_t>(out);
        break;
    }
    case KindTrueTypeText: {
        TFPoint a = o.Pos, b = TrueTypeCorner(o);
        // Swapping first keeps the two corners in their order. With x values 10 and 30 and the
        // line at 50, the swapped 30 and 10 flip to 70 and 90, so Pos still has the smaller x.
        std::swap(a.*axis, b.*axis);
        o.Pos = flip(a);
        SetTrueTypeCorner(o, flip(b));
        break;
    }
    case KindZone:
    case KindTrack:
        flipAll(o.Points);
        break;
    case KindRing: {
        o.Pos.*axis = static_cast<float>(o.Pos.*axis + num::rnd(2 * (m - o.Pos.*axis)));
        // About a vertical line an angle v becomes 180 - v, about a horizontal one 360 - v. A
        // negative result gets a full turn added: 270 gives -90, then 270.
        const int32_t base = aboutVerticalLine ? 180000 : FullTurn;
        auto reflect = [base](int32_t v) {
            int32_t r = base - v;
            return r < 0 ? r + FullTurn : r;
        };
        // Mirroring reverses the sense of the arc, so the old stop becomes the new start. About a
        // vertical line the arc 0 to 90 becomes 90 to 180, where keeping the order would give the
        // rest of the circle.
        const int32_t start = reflect(o.Spokes);
        o.Spokes = reflect(o.Width);
        o.Width = start;
        break;
    }
    case KindText: {
        // In a text these two fields serve as mirror flags, one for each direction. Each call
        // toggles its flag, so mirroring twice about the same line clears it again.
        uint8_t& flag = aboutVerticalLine ? o.Thermal : o.AutoHatch;
        flag = flag ? 0 : 1;
        o.Pos = flip(o.Pos);
        for (TObjekt* s : o.Strokes)
            Mirror(*s, c, aboutVerticalLine);
        // 30 becomes 330. Zero is left alone because 360 would lie outside the range that rotation
        // keeps Param in.
        if (o.Param != 0)
            o.Param = 360 - o.Param;
        break;
    }
    case KindSmdPad:
        flipAll(o.Points);
        // Just the low byte carries spoke bits here, unlike the four of a drilled pad, and the
        // upper bytes come out as zero.
        o.Spokes = MirrorSpokeBitsH(static_cast<uint8_t>(o.Spokes & 0xFF));
        break;
    default:
        break;
    }
}

// Square of half size h around v, with the right and upper edges open.
bool InHandle(TFPoint v, double h, TPoint p)
{
    return num::rnd(v.x - h) <= p.x && p.x < num::rnd(v.x + h) && num::rnd(v.y - h) <= p.y &&
           p.y < num::rnd(v.y + h);
}

// Handles are at least three pixels.
double HandleHalfSize(double h, double zoom) { return h * zoom < 3 ? num::rnd(3 / zoom) : h; }

TFPoint Midpoint(TFPoint a, TFPoint b) { return MakeFPoint((double(a.x) + b.x) / 2, (double(a.y) + b.y) / 2); }

// Smallest angular distance of two directions in degrees.
double AngleDistance(double a, double b)
{
    // Measures the short way round, so 350 and 10 are 20 apart and not 340. Both directions must
    // lie within one turn of each other.
    const double d = std::abs(a - b);
    return std::min(d, 360 - d);
}

}  // namespace

// Each move rounds to single precision, so moving by an offset and then by its negative need not
// restore the exact position. Save the shape where that matters.
void MoveObjekt(TObjekt& o, double dx, double dy)
{
    switch (o.Kind) {
    case KindPad:
        o.Pos = Moved(o.Pos, dx, dy);
        MovePoints(o.Points, dx, dy);
        break;
    case KindTrueTypeText:
        o.Pos = Moved(o.Pos, dx, dy);
        SetTrueTypeCorner(o, Moved(TrueTypeCorner(o), dx, dy));
        break;
    case KindZone:
    case KindTrack:
    case KindSmdPad:
        // An SMD pad's corners rule; its Pos is only where it was created.
        MovePoints(o.Points, dx, dy);
        break;
    case KindRing:
        o.Pos = Moved(o.Pos, dx, dy);
        break;
    case KindText:
        o.Pos = Moved(o.Pos, dx, dy);
        for (TObjekt* s : o.Strokes)
            MoveObjekt(*s, dx, dy);
        break;
    default:
        break;
    }
}

// The angle is read from G.RotationAngle at the time of the call. Passing the same centre for
// several elements turns them as one group.
void RotateObjekt(TObjekt& obj, TFPoint centre) { RotateBy(obj, centre, G.RotationAngle); }

// H changes the x coordinates, mirroring about the vertical line through the centre. V below
// changes the y coordinates.
void MirrorObjektH(TObjekt& obj, TFPoint centre) { Mirror(obj, centre, true); }

void MirrorObjektV(TObjekt& obj, TFPoint centre) { Mirror(obj, centre, false); }

// The result is normalised and includes clearance and thermal growth. A kind without a case gives
// the zero rectangle.
TRect ObjektRect(const TObjekt& o)
{
    TRect r;
    switch (o.Kind) {
    case KindRing:
        r = RingRect(o);
        break;
    case KindPad:
        r = PadRect(o);
        break;
    case KindTrueTypeText: {
        const TFPoint b = TrueTypeCorner(o);
        r = RoundedRect(o.Pos.x, o.Pos.y, b.x, b.y);
        Inflate(r, o.Clearance);
        break;
    }
    case KindSmdPad:
        r = PointBounds(o.Points);
        Inflate(r, GrowthOr20(1.5 * o.Clearance));
        if (ThermalOnActiveLayer(o))
            Inflate(r, num::rnd(std::min(o.Size1, o.Size2) / 3.0));
        break;
    case KindZone:
    case KindTrack:
        r = TrackRect(o);
        break;
    case KindText:
        // Its own clearance does not count.
        for (int i = 0; i < o.Strokes.Count(); ++i) {
            // The first stroke sets the rectangle, because including it in the zero rectangle
            // would stretch the result to the board's origin. A text without strokes keeps the
            // zero rectangle.
            if (i == 0)
                r = ObjektRect(*o.Strokes[0]);
            else
                Include(r, ObjektRect(*o.Strokes[i]));
        }
        break;
    default:
        break;
    }
    NormalizeRect(r);
    return r;
}

// Returns the index of a vertex, or 10000 plus the index of a segment for its midpoint. For a ring
// 0 is the start of the arc and 1 the stop, and -1 means no handle was hit.
int HitObjektHandle(const TObjekt& o, TPoint p, double zoom)
{
    if (o.Kind == KindTrack || o.Kind == KindZone) {
        // A width of 2100 gives a half size of 1000, which at a zoom of 0.001 is one pixel, so it
        // is raised to 3000.
        const double h = HandleHalfSize(o.Width / 2.1, zoom);
        const int n = static_cast<int>(o.Points.size());
        int hit = -1;
        // The loop runs on after a hit, so where handles overlap the later vertex wins. Vertices
        // are tried before midpoints and take precedence over them.
        for (int i = 0; i < n; ++i)
            if (InHandle(o.Points[size_t(i)], h, p))
                hit = i;
        if (hit >= 0)
            return hit;
        // A track's last point does not connect back to its first.
        const int segments = o.Kind == KindZone ? n : n - 1;
        for (int i = 0; i < segments; ++i)
            if (InHandle(SegmentMidpoint(o, i), h, p))
                hit = 10000 + i;
        return hit;
    }
    if (o.Kind == KindRing) {
        const double h = HandleHalfSize(num::rnd((double(o.Size1) - o.Size2) / 2), zoom);
        // The stop is tested first and so wins where both handles coincide, as on a closed ring.
        if (InHandle(RingPointAt(o, o.Width / 1000.0), h, p))
            return 1;
        if (InHandle(RingPointAt(o, o.Spokes / 1000.0), h, p))
            return 0;
    }
    return -1;
}

// On false, `out` keeps what the caller put there; NearestSnapPoint relies on this for its
// fallback.
bool ObjektCentre(const TObjekt& o, TFPoint& out)
{
    switch (o.Kind) {
    case KindPad:
    case KindRing:
        out = o.Pos;
        return true;
    case KindZone:
    case KindText: {
        // Zones and texts carry no thermal spokes: their outline leaves them
        // as they are.
        out = CentreOfRect(ObjektOutlineBounds(const_cast<TObjekt&>(o)));
        return true;
    }
    case KindSmdPad:
        if (o.Points.size() < 3)
            return false;
        // Corners 0 and 2 lie diagonally opposite, so their midpoint is the centre at any
        // rotation.
        out = Midpoint(o.Points[0], o.Points[2]);
        return true;
    default:
        return false;
    }
}

bool ObjektSeedPoint(const TObjekt& o, TPoint& out)
{
    switch (o.Kind) {
    case KindPad:
    case KindTrueTypeText:
        out = FPointToPoint(o.Pos);
        return true;
    case KindTrack:
    case KindZone:
        if (o.Points.empty())
            return false;
        out = FPointToPoint(o.Points[0]);
        return true;
    case KindRing:
        // The centre of a ring lies in its opening, so the point is taken midway between the two
        // radii at the start of the arc.
        out = FPointToPoint(RingPointAt(o, o.Spokes / 1000.0));
        return true;
    case KindText:
        if (o.Strokes.Empty() || o.Strokes[0]->Points.empty())
            return false;
        out = FPointToPoint(o.Strokes[0]->Points[0]);
        return true;
    case KindSmdPad: {
        TFPoint c;
        if (!ObjektCentre(o, c))
            return false;
        out = FPointToPoint(c);
        return true;
    }
    default:
        return false;
    }
}

TFPoint NearestSnapPoint(const TObjekt& o, TFPoint p)
{
    // Stands for "no snap point". The board lies at x >= 0 and y <= 0, so this cannot be mistaken
    // for a place on it.
    const TFPoint none{-1, -1};
    // Nearest of the vertices; an earlier one wins a tie.
    auto nearest = [p](const TFPoint*& best, double& bestDist, const std::vector<TFPoint>& points) {
        for (const TFPoint& v : points) {
            const double d = FPointDistance(v, p);
            if (!best || d < bestDist) {
                best = &v;
                bestDist = d;
            }
        }
    };
    switch (o.Kind) {
    case KindPad:
    case KindSmdPad: {
        TFPoint c = none;
        ObjektCentre(o, c);
        return c;
    }
    case KindTrack:
    case KindZone: {
        const TFPoint* best = nullptr;
        double d = 0;
        nearest(best, d, o.Points);
        return best ? *best : none;
    }
    case KindText: {
        const TFPoint* best = nullptr;
        double d = 0;
        for (const TObjekt* s : o.Strokes)
            nearest(best, d, s->Points);
        return best ? *best : none;
    }
    case KindRing: {
        // The centre, unless the cursor is near one end of the arc.
        const double start = o.Spokes / 1000.0;
        const double stop = o.Width / 1000.0;
        // Equal angles count as a full 360 here, hence the test for zero as well as for negative
        // values.
        double span = stop - start;
        if (span <= 0)
            span += 360;
        // An end attracts the cursor within a sixth of the span: 15 degrees for an arc from 0 to
        // 90, 60 for a closed ring. When both ends are equally near, the start is used.
        const double limit = span / 6;
        const int t = CircleAngleOfPoint(o, p);
        const double ds = AngleDistance(t, start);
        const double de = AngleDistance(t, stop);
        TFPoint r = o.Pos;
        if (ds < limit)
            r = RingPointAt(o, start);
        if (de < limit && de < ds)
            r = RingPointAt(o, stop);
        return r;
    }
    default:
        return none;
    }
}

TFPoint SegmentMidpoint(const TObjekt& o, int i)
{
    const int n = static_cast<int>(o.Points.size());
    // The last point pairs with the first, which closes a zone. Callers working on a track must
    // stop one segment earlier, as HitObjektHandle does. An index out of range gives the zero
    // point.
    if (i < 0 || i >= n)
        return {};
    return Midpoint(o.Points[size_t(i)], o.Points[size_t(i + 1 < n ? i + 1 : 0)]);
}

TFPoint RingPointAt(const TObjekt& o, double angle)
{
    // The middle of the ring's band: radii 1000 and 600 give 800. The angle is in degrees, so
    // callers divide the stored thousandths by 1000.
    const double m = o.Size1 - (double(o.Size1) - o.Size2) / 2;
    return CirclePoint(o.Pos, m, angle);
}

int CircleAngleOfPoint(const TObjekt& o, TFPoint p)
{
    if (o.Kind != KindRing)
        return 0;
    // The differences run from the point to the centre, so dy > 0 means that the point lies below
    // the centre and dx > 0 that it lies to the left.
    const double dx = double(o.Pos.x) - p.x;
    const double dy = double(o.Pos.y) - p.y;
    if (dx == 0)
        return dy > 0 ? 270 : 90;
    // The arctangent cannot tell opposite directions apart. Adding 180 to a negative result gives
    // the angle in the upper half, and a point below the centre gets another 180: up and to the
    // left gives -45, then 135.
    int a = num::rnd(std::atan(dy / dx) * Deg);
    if (a < 0)
        a += 180;
    if (dy > 0)
        a += 180;
    // Near the horizontal the rounded angle loses its sign, so dx decides the side. A point to the
    // right and 0.3 degrees below rounds to 0, gets 180 from the step above, and is set back to 0.
    if (a == 0 && dx > 0)
        a = 180;
    else if (a == 180 && dx < 0)
        a = 0;
    return a;
}

std::vector<TFPoint> PadShapePoints(TFPoint centre, int32_t extra, double radius, int shape)
{
    // A lasting side effect: PadRect adds this value to round pads while G.PadGrowing is set, so
    // it reflects the latest call for whichever pad that was.
    G.PadShapeExtra = extra;
    const double cx = centre.x, cy = centre.y;
    const double R = radius;
    const double r1 = R + extra;
    // Half the long side. The extra is added once, as in r1, so the pad grows equally each way: R
    // = 1000 with 200 extra gives 1200 by 2200.
    const double r2 = 2 * R + extra;
    // The corner cut makes the eight sides nearly equal: with r1 = 1000 it is 585, leaving
    // straight sides of 830 and slanted ones of about 827.
    const double c = num::rnd(0.585 * r1);
    // Keep the order of the points. PadRotation reads the angle from the top edge, which runs from
    // point 1 to point 2 here and from point 0 to point 1 in the rectangle.
    auto octagon = [&](double rx, double ry) {
        return std::vector<TFPoint>{
            MakeFPoint(cx - rx, cy + ry - c), MakeFPoint(cx - rx + c, cy + ry), MakeFPoint(cx + rx - c, cy + ry),
            MakeFPoint(cx + rx, cy + ry - c), MakeFPoint(cx + rx, cy - ry + c), MakeFPoint(cx + rx - c, cy - ry),
            MakeFPoint(cx - rx + c, cy - ry), MakeFPoint(cx - rx, cy - ry + c)};
    };
    auto rectangle = [&](double rx, double ry) {
        return std::vector<TFPoint>{MakeFPoint(cx - rx, cy + ry), MakeFPoint(cx + rx, cy + ry),
                                    MakeFPoint(cx + rx, cy - ry), MakeFPoint(cx - rx, cy - ry)};
    };
    switch (shape) {
    case PadRound:
        // Two ends of a diameter are enough, since the size comes from Size1. They give
        // PadRotation a direction to read.
        return {MakeFPoint(cx - r1, cy), MakeFPoint(cx + r1, cy)};
    case PadOctagon:
        return octagon(r1, r1);
    case PadSquare:
        return rectangle(r1, r1);
    case PadOblongX:
        // The centres of the end arcs; the extra widens the arcs, not their distance.
        return {MakeFPoint(cx - R, cy), MakeFPoint(cx + R, cy)};
    case PadOctagonX:
        return octagon(r2, r1);
    case PadRectX:
        return rectangle(r2, r1);
    case PadOblongY:
        return {MakeFPoint(cx, cy + R), MakeFPoint(cx, cy - R)};
    case PadOctagonY:
        return octagon(r1, r2);
    case PadRectY:
        return rectangle(r1, r2);
    default:
        return {};
    }
}

std::array<TFPoint, 4> SmdCorners(TFPoint centre, int32_t sizeX, int32_t sizeY)
{
    const double hx = sizeX / 2.0, hy = sizeY / 2.0;
    const double cx = centre.x, cy = centre.y;
    // The order matters: SmdRotation and ResizeSmdPad take points 0 to 1 as the first side, and
    // ObjektCentre takes 0 and 2 as a diagonal.
    return {MakeFPoint(cx - hx, cy + hy), MakeFPoint(cx + hx, cy + hy), MakeFPoint(cx + hx, cy - hy),
            MakeFPoint(cx - hx, cy - hy)};
}

uint8_t PadShapeForAngle(const TObjekt& pad, double angle)
{
    const int32_t a = num::rnd(angle);
    // Crosswise means within 45 degrees of upright, limits included: 45 and 135 count, 44 and 136
    // do not.
    const bool crosswise = (a >= 45 && a <= 135) || (a >= 225 && a <= 315);
    if (crosswise) {
        // The shifts by 3 depend on the shape codes: each lengthwise form must sit exactly three
        // below its upright partner. Shapes equally long both ways are left as they are.
        if (pad.Form >= PadOblongX && pad.Form <= PadRectX)
            return static_cast<uint8_t>(pad.Form + 3);
        if (pad.Form >= PadOblongY && pad.Form <= PadRectY)
            return static_cast<uint8_t>(pad.Form - 3);
    }
    return pad.Form;
}

void RebuildPadShape(TObjekt& pad, int code, int32_t extra)
{
    // The angle is not stored but read from the points, so it must be taken before the form and
    // the points are replaced.
    const double r = PadRotation(pad);
    if (code >= 0) {
        pad.Form = static_cast<uint8_t>(code);
        pad.Form = PadShapeForAngle(pad, r);
    }
    pad.Points = PadShapePoints(pad.Pos, extra, pad.Size1, pad.Form);
    RotatePointList(pad.Points, pad.Pos, -r);
}

double PadRotation(const TObjekt& o)
{
    if (o.Kind != KindPad)
        return 0;
    // An octagon's first edge is a cut corner, so its direction is read from the second edge.
    const size_t from = IsOctagonShape(o.Form) ? 1 : 0;
    if (o.Points.size() < from + 2)
        return 0;
    double a = VectorAngle(o.Points[from], o.Points[from + 1]) * Deg;
    // An upright oblong's points run from top to bottom, a quarter turn away from the
    // left-to-right edge of the other shapes. Without this an unrotated one would not read as 0.
    if (o.Form == PadOblongY)
        a -= 90;
    // Rounding to hundredths removes the noise of single precision: 89.9998 reads as 90. It must
    // come before the range tests, since 359.999 rounds up to 360 and then has to become 0.
    a = num::rnd(a * 100) / 100.0;
    if (a < 0)
        a += 360;
    if (a >= 360)
        a -= 360;
    return a;
}

double SmdRotation(const TObjekt& o)
{
    if (o.Kind != KindSmdPad || o.Points.size() < 2)
        return 0;
    // The raw angle, without the rounding and wrapping that PadRotation applies.
    return VectorAngle(o.Points[0], o.Points[1]) * Deg;
}

void ResizeSmdPad(TObjekt& pad, double side1, double side2)
{
    if (pad.Points.size() < 3)
        return;
    // A negative length means "keep this side", and the present length is then measured from the
    // corners.
    if (side1 < 0)
        side1 = FPointDistance(pad.Points[0], pad.Points[1]);
    if (side2 < 0)
        side2 = FPointDistance(pad.Points[1], pad.Points[2]);
    const std::array<TFPoint, 4> c = RotatedRectCorners(pad.Points, side1, side2);
    pad.Points.assign(c.begin(), c.end());
    // The stored sizes must follow the corners, because ObjektRect takes its thermal growth from
    // them.
    pad.Size1 = static_cast<float>(side1);
    pad.Size2 = static_cast<float>(side2);
}

// --- Lists and grid ---

void NormalizeRect(TRect& r)
{
    if (r.Right < r.Left)
        std::swap(r.Left, r.Right);
    if (r.Bottom < r.Top)
        std::swap(r.Top, r.Bottom);
}

// A rectangle without width or height counts as empty, and so does one that is not normalised.
bool IsEmptyRect(const TRect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; }

bool RectsOverlap(const TRect& a, const TRect& b)
{
    // Sharing just an edge is no overlap, and an empty rectangle overlaps nothing.
    return std::max(a.Left, b.Left) < std::min(a.Right, b.Right) && std::max(a.Top, b.Top) < std::min(a.Bottom, b.Bottom);
}

TFPoint CentreOfRect(const TRect& r)
{
    // Works in double, so the difference of far-apart sides cannot overflow and half units
    // survive: 10 and 15 give 12.5.
    return MakeFPoint(r.Left + (double(r.Right) - r.Left) / 2, r.Bottom - (double(r.Bottom) - r.Top) / 2);
}

TRect UnionRect(const TRect& a, const TRect& b)
{
    // Empty rectangles are skipped, so a zero rectangle can start a running union without pulling
    // in the board's origin, as Include would.
    if (IsEmptyRect(a))
        return IsEmptyRect(b) ? TRect{} : b;
    if (IsEmptyRect(b))
        return a;
    TRect r = a;
    Include(r, b);
    return r;
}

namespace {

template <typename List>
TRect BoundsOf(const List& list, bool selectedOnly)
{
    // Outlines of large lists are built side by side: each touches its own
    // element only, and the union does not depend on the order.
    const std::vector<TObjekt*> items(list.begin(), list.end());
    // Each chunk writes its own entry, so no lock is needed. The list must not hold an element
    // twice, or two threads could work on the same outline.
    std::vector<TRect> part(size_t(pf::ThreadsFor(items.size(), 0, 512)));
    const TThreadGeometry geometry;
    pf::ParallelChunks(items.size(), part.size(), [&](size_t chunk, size_t begin, size_t end) {
        const TThreadGeometry::Applied same(geometry);
        for (size_t k = begin; k < end; ++k)
            if (!selectedOnly || items[k]->Selected)
                part[chunk] = UnionRect(part[chunk], ObjektOutlineBounds(*items[k]));
    });
    TRect r;
    for (const TRect& p : part)
        r = UnionRect(r, p);
    return r;
}

}  // namespace

TRect ListBounds(const TObjektList& list) { return BoundsOf(list, G.SelectedOnly); }

TRect ListBounds(const std::vector<TObjekt*>& list) { return BoundsOf(list, G.SelectedOnly); }

TRect ListBounds(const TObjektList& list, bool selectedOnly) { return BoundsOf(list, selectedOnly); }

TFPoint SnapToGrid(TFPoint p)
{
    const double g = G.Raster;
    // Written as a negated test so that a grid that is not a number is refused too; the point then
    // comes back unchanged.
    if (!(g > 0) || !std::isfinite(g))
        return p;
    auto snap = [g](double v, double zero) {
        // Stored as a single on purpose: the grid offset is what the user sees.
        // Whole numbers in double: a fine grid far from the zero point has
        // more steps than an int32 holds.
        const float offset = static_cast<float>(zero - g * num::truncf(zero / g));
        // With the zero point at 2500 and a grid of 1000 the offset is 500, so 3300 gives 2.8
        // steps, rounded to 3, and snaps to 3500.
        return offset + g * num::rndf((v - offset) / g);
    };
    return MakeFPoint(snap(p.x, G.Nullpunkt.x), snap(p.y, G.Nullpunkt.y));
}

// Each group is looked at only if the earlier ones gave nothing: pad centres, then track and zone
// vertices, then ring centres, then the corner of the bounds.
TFPoint GripPoint(const TObjektList& list)
{
    auto counted = [](const TObjekt* o) { return !G.SelectedOnly || o->Selected; };
    std::vector<TFPoint> candidates;
    for (const TObjekt* o : list) {
        TFPoint c;
        if (counted(o) && (o->Kind == KindPad || o->Kind == KindSmdPad) && ObjektCentre(*o, c))
            candidates.push_back(c);
    }
    if (candidates.empty())
        for (const TObjekt* o : list)
            if (counted(o) && (o->Kind == KindTrack || o->Kind == KindZone))
                candidates.insert(candidates.end(), o->Points.begin(), o->Points.end());
    if (candidates.empty())
        for (const TObjekt* o : list)
            if (counted(o) && o->Kind == KindRing)
                candidates.push_back(o->Pos);
    if (candidates.empty()) {
        const TRect b = ListBounds(list);
        // Bottom is the greater y, so this is the upper left corner, brought onto the grid because
        // no element offers a point of its own.
        return SnapToGrid(MakeFPoint(b.Left, b.Bottom));
    }
    // The top-left-most candidate; a later one wins a tie.
    TFPoint grip = candidates.front();
    for (const TFPoint& c : candidates) {
        const TPoint rc = FPointToPoint(c), rg = FPointToPoint(grip);
        // Both conditions must hold, so the order of the list matters: from (0, 0), a candidate at
        // (-5, 0) takes over, but one at (-5, -1) does not.
        if (rc.x <= rg.x && rc.y >= rg.y)
            grip = c;
    }
    return grip;
}

}  // namespace plq
