/*
 * Checks object outlines, hit tests, growing and shrinking, and polygon queries against answers
 * worked out separately in the tests. Exact distance formulas judge hit tests and leave points
 * near an edge undecided, since flattened arcs cut inside the true circle; a small
 * double-precision geometry judges the polygon queries. Text dumps of an object taken before and
 * after a call show whether anything in it was left changed. The global G carries zoom, active
 * layer, ground planes, rotation angle and pad extra into the calls, so these must be set first.
 */
#include "platiq/model/outline.h"

#include "model_test_support.h"
#include "objekt_dump.h"
#include "platiq/model/contour.h"
#include "platiq/model/thermal.h"
#include "platiq/model/view_state.h"

#include <QPolygonF>

#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <stdexcept>

using namespace plq;
using mt::P;

namespace {

constexpr double Pi = std::numbers::pi;

// Gives the fixed-point position an outline should hold. There are 10000 units to the millimetre
// and 65536 fixed steps to one, so 20000 units at scale 2 become 4 * 65536.
pf::TFixedPoint Fixed(TFPoint p, double scale = 1)
{
    return {pf::UnitsToFixed(p.x, scale), pf::UnitsToFixed(p.y, scale)};
}

// The coordinates are widened before subtracting, so the difference is not rounded to single
// precision.
double Dist(TFPoint a, TFPoint b) { return std::hypot(double(a.x) - b.x, double(a.y) - b.y); }

// Projects p onto the line through a and b, then measures to the nearest point of the segment.
// Points at a constant distance form a band with round ends, the ideal shape of a track.
double SegmentDistance(TFPoint p, TFPoint a, TFPoint b)
{
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    const double l2 = dx * dx + dy * dy;
    // Coinciding ends have no direction; t = 0 then measures the distance to a instead of dividing
    // by zero.
    double t = l2 > 0 ? ((double(p.x) - a.x) * dx + (double(p.y) - a.y) * dy) / l2 : 0;
    // Beyond either end the nearest point is that end, so t must not leave 0..1.
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(double(p.x) - (a.x + t * dx), double(p.y) - (a.y + t * dy));
}

// 1 surely on the copper, 0 surely off it, -1 too close to the edge to tell
// given the flattening.
using Oracle = std::function<int(TFPoint)>;

// Both flags false means undecided. The callers' limits leave a gap between "in" and "out", and
// points in that gap are skipped.
int Classify(bool surelyIn, bool surelyOut) { return surelyIn ? 1 : surelyOut ? 0 : -1; }

// Element, exact shape test, and the area to sample.
struct Shape {
    const char* what;
    std::unique_ptr<TObjekt> obj;
    Oracle oracle;
    TRect area;
};

std::vector<Shape> ShapesWithExactTests()
{
    std::vector<Shape> shapes;
    {
        const TFPoint c = P(20000, 10000);
        // Chords of a 16-step circle come as near to the centre as 10000 * cos(11.25 degrees),
        // about 9808. With 2 units spare for rounding, distances from about 9806 to 10002 stay
        // undecided.
        const double r = 10000, inner = r * std::cos(Pi / 16);
        shapes.push_back({"round pad", mt::Pad(c.x, c.y, r, 3000), [=](TFPoint p) {
                              const double d = Dist(p, c);
                              return Classify(d < inner - 2, d > r + 2);
                          },
                          {5000, -5000, 35000, 25000}});
    }
    {
        const TFPoint a = P(0, 0), b = P(30000, 20000);
        // Four steps over a half circle are 45 degrees each, so a chord's middle lies at cos(22.5
        // degrees) of the half width: about 1848 of 2000.
        const double h = 2000, inner = h * std::cos(Pi / 8);  // caps of 4 steps
        shapes.push_back({"track", mt::Track({a, b}, 4000), [=](TFPoint p) {
                              const double d = SegmentDistance(p, a, b);
                              return Classify(d < inner - 2, d > h + 2);
                          },
                          {-5000, -5000, 35000, 25000}});
    }
    {
        auto smd = mt::Smd(10000, 5000, 8000, 3000);
        // RotateObjekt takes its angle from G, so this has to be set before the call.
        G.RotationAngle = 30;
        RotateObjekt(*smd, P(10000, 5000));
        shapes.push_back({"turned SMD pad", std::move(smd), [](TFPoint p) {
                              // Into the pad's own axes: it was turned clockwise by 30 degrees.
                              const TFPoint q = RotateFPoint(p, P(10000, 5000), 30);
                              const double lx = std::abs(q.x - 10000.0), ly = std::abs(q.y - 5000.0);
                              // Straight edges need no allowance for chords. The half sides are
                              // 4000 and 1500, and just 2 units either way are left undecided.
                              return Classify(lx < 3998 && ly < 1498, lx > 4002 || ly > 1502);
                          },
                          {3000, -2000, 17000, 12000}});
    }
    {
        const TFPoint c = P(0, 0);
        // The full circle is cut into m = 26 steps, so a chord's middle lies at cos(180 / 26
        // degrees) of its radius. The outer edge then runs between about 9927 and 10000, the
        // hole's edge between about 7942 and 8000.
        const double ro = 10000, ri = 8000, m = 2 + 24;
        shapes.push_back({"ring", mt::Ring(0, 0, 10000, 8000), [=](TFPoint p) {
                              const double d = Dist(p, c);
                              // Chords bend towards the centre on both edges. The allowance
                              // therefore shrinks the copper at the outer edge but adds copper at
                              // the hole, which is why the cosine is on the "in" limit for ro and
                              // on the "out" limit for ri.
                              return Classify(d > ri + 2 && d < ro * std::cos(Pi / m) - 2,
                                              d > ro + 2 || d < ri * std::cos(Pi / m) - 2);
                          },
                          {-12000, -12000, 12000, 12000}});
    }
    {
        const std::vector<TFPoint> v = {P(0, 0), P(40000, 0), P(40000, 30000), P(20000, 10000), P(0, 30000)};
        QPolygonF q;
        for (const TFPoint& p : v)
            q << QPointF(p.x, p.y);
        // Half the border width lies outside the polygon. At a corner the flattened cap may reach
        // just 866 of the 1000 units.
        const double h = 1000, inner = h * std::cos(Pi / 6);  // border caps of 3 steps
        shapes.push_back({"zone with a notch", mt::Zone(v, 2000), [=](TFPoint p) {
                              double d = 1e300;
                              for (size_t i = 0; i < v.size(); ++i)
                                  d = std::min(d, SegmentDistance(p, v[i], v[(i + 1) % v.size()]));
                              const bool in = q.containsPoint(QPointF(p.x, p.y), Qt::OddEvenFill);
                              // A point inside the polygon is copper however far it is from the
                              // border; the distance matters only for points outside, where about
                              // 864 to 1002 is undecided.
                              return Classify(in || d < inner - 2, !in && d > h + 2);
                          },
                          {-3000, -3000, 43000, 33000}});
    }
    return shapes;
}

// --- An independent geometry of polygons for the polygon tests ---

using MmPoint = QPointF;
using MmOutline = std::vector<MmPoint>;
using MmPolygon = std::vector<MmOutline>;

// Starts a new line for each outline before adding its points, so outlines stay separate and keep
// their order. The crossing test relies on that order.
pf::TPolygon32 ToPolygon(const MmPolygon& mm)
{
    pf::TPolygon32 p;
    for (const MmOutline& o : mm) {
        p.NewLine();
        for (const MmPoint& q : o)
            p.Add({pf::ToFixed(q.x()), pf::ToFixed(q.y())});
    }
    return p;
}

// Twice the signed area of the triangle: positive when c is left of a to b with y upwards, zero
// when the three are in line. (0,0), (4,0), (4,4) gives 16.
double Orient(MmPoint a, MmPoint b, MmPoint c)
{
    return (b.x() - a.x()) * (c.y() - a.y()) - (b.y() - a.y()) * (c.x() - a.x());
}

// Being in line is not enough, as p could lie beyond an end, so the bounding box is checked too.
// Comparing with exactly zero works because the table's coordinates make these products exact.
bool OnSegment(MmPoint a, MmPoint b, MmPoint p)
{
    return Orient(a, b, p) == 0 && std::min(a.x(), b.x()) <= p.x() && p.x() <= std::max(a.x(), b.x()) &&
           std::min(a.y(), b.y()) <= p.y() && p.y() <= std::max(a.y(), b.y());
}

// Closed segments meet, collinear overlaps included.
bool SegmentsMeet(MmPoint a, MmPoint b, MmPoint c, MmPoint d)
{
    const double o1 = Orient(a, b, c), o2 = Orient(a, b, d), o3 = Orient(c, d, a), o4 = Orient(c, d, b);
    // A proper crossing has the ends of each segment strictly on opposite sides of the other. A
    // zero means an end on the other's line and is left to the checks below.
    if (((o1 > 0 && o2 < 0) || (o1 < 0 && o2 > 0)) && ((o3 > 0 && o4 < 0) || (o3 < 0 && o4 > 0)))
        return true;
    // Covers shared corners, T-shaped contacts and overlaps in line: in all of these at least one
    // end lies on the other segment.
    return OnSegment(a, b, c) || OnSegment(a, b, d) || OnSegment(c, d, a) || OnSegment(c, d, b);
}

template <typename F>
void ForEdges(const MmOutline& o, F&& f)
{
    // The modulo adds the closing edge from the last point back to the first. The loop cannot be
    // stopped by f, so callers that search keep a flag.
    for (size_t i = 0; i < o.size(); ++i)
        f(o[i], o[(i + 1) % o.size()]);
}

bool OnBoundary(const MmOutline& o, MmPoint p)
{
    bool on = false;
    ForEdges(o, [&](MmPoint a, MmPoint b) { on = on || OnSegment(a, b, p); });
    return on;
}

bool StrictlyInside(const MmOutline& o, MmPoint p)
{
    QPolygonF q(o.begin(), o.end());
    // Border points are ruled out first, so the result does not depend on which side containsPoint
    // counts them on.
    return !OnBoundary(o, p) && q.containsPoint(p, Qt::OddEvenFill);
}

// The closed regions of two outlines share a point.
bool OutlinesMeet(const MmOutline& a, const MmOutline& b)
{
    bool meet = false;
    ForEdges(a, [&](MmPoint p, MmPoint q) { ForEdges(b, [&](MmPoint r, MmPoint s) { meet = meet || SegmentsMeet(p, q, r, s); }); });
    // If no edges meet, the outlines are apart or one lies wholly inside the other, so one vertex
    // of each decides it. Both outlines must have at least one point.
    return meet || StrictlyInside(b, a[0]) || StrictlyInside(a, b[0]);
}

bool RegionsMeet(const MmPolygon& a, const MmPolygon& b)
{
    // Each outline counts as a filled region of its own. The square at 5..5.75 therefore meets the
    // frame, although it lies within the frame's inner outline 3..7.
    for (const MmOutline& oa : a)
        for (const MmOutline& ob : b)
            if (OutlinesMeet(oa, ob))
                return true;
    return false;
}

// Every vertex of a inside some outline of b. The table has no case where
// this hinges on a vertex lying exactly on b's border.
bool VerticesInside(const MmPolygon& a, const MmPolygon& b)
{
    bool hinges = false;
    for (const MmOutline& oa : a)
        for (const MmPoint& p : oa) {
            bool in = false, border = false;
            for (const MmOutline& ob : b) {
                in = in || StrictlyInside(ob, p);
                border = border || OnBoundary(ob, p);
            }
            // A vertex clearly outside settles the answer at once, even if an earlier one was on a
            // border. For the square 4..8 against 0..4, (4, 0) sets the flag, then (8, 0) returns
            // false before the throw below is reached.
            if (!in && !border)
                return false;
            hinges = hinges || !in;
        }
    // Reached only if no vertex was outside. Throwing makes a new table entry with an ambiguous
    // answer fail loudly instead of fixing an arbitrary expectation.
    if (hinges)
        throw std::logic_error("a case that hinges on a border point");
    return true;
}

// Crossing points of the segment with the non-parallel edges of b, in edge order.
void SegmentCrossings(MmPoint p, MmPoint q, const MmPolygon& b, std::vector<MmPoint>& out)
{
    for (const MmOutline& ob : b)
        ForEdges(ob, [&](MmPoint r, MmPoint s) {
            // The cross product of the two directions; zero means parallel, which includes
            // overlaps in line, where there is no single crossing point.
            const double d = (q.x() - p.x()) * (s.y() - r.y()) - (q.y() - p.y()) * (s.x() - r.x());
            if (d == 0 || !SegmentsMeet(p, q, r, s))
                return;
            // The crossing's position along p to q, from 0 to 1. For (2,2) to (6,3) against the
            // edge (4,0) to (4,4), d = 16 and t = 8 / 16, giving (4, 2.5). A crossing at a corner
            // of b is listed once for each of the edges meeting there that is not parallel.
            const double t = ((r.x() - p.x()) * (s.y() - r.y()) - (r.y() - p.y()) * (s.x() - r.x())) / d;
            out.push_back(p + t * (q - p));
        });
}

std::vector<MmPoint> Crossings(const MmPolygon& a, const MmPolygon& b)
{
    // The order is edges of a first, then edges of b within each. The test compares by index, so
    // it expects the same order from the code under test.
    std::vector<MmPoint> out;
    for (const MmOutline& oa : a)
        ForEdges(oa, [&](MmPoint p, MmPoint q) { SegmentCrossings(p, q, b, out); });
    return out;
}

MmOutline Box(double l, double b, double r, double t) { return {{l, b}, {r, b}, {r, t}, {l, t}}; }

struct NamedPolygon {
    const char* name;
    MmPolygon mm;
};

// Coordinates are multiples of 1/8, which both doubles and fixed-point numbers with 65536 steps
// hold exactly. New entries should keep to this, or exact contacts such as shared edges and
// corners could turn out differently on the two sides.
std::vector<NamedPolygon> PolygonTable()
{
    return {
        {"square 0..4", {Box(0, 0, 4, 4)}},
        {"small square inside it", {Box(0.5, 0.5, 1.5, 1.5)}},
        {"square sharing its right edge", {Box(4, 0, 8, 4)}},
        {"square touching its corner", {Box(4, 4, 6, 6)}},
        {"far square", {Box(10, 10, 12, 12)}},
        {"triangle across it", {{{2, 2}, {6, 3}, {3, 6}}}},
        {"L shape", {{{0, 0}, {8, 0}, {8, 2}, {2, 2}, {2, 8}, {0, 8}}}},
        {"square in the L's notch", {Box(4.5, 4.5, 7, 7)}},
        {"frame of two outlines", {Box(-1, -1, 10, 10), Box(3, 3, 7, 7)}},
        {"square in the frame's hole", {Box(5, 5, 5.75, 5.75)}},
        {"thin sliver through all", {{{-2, 3.125}, {14, 3.125}, {14, 3.375}}}},
    };
}

}  // namespace

// The same label is switched through its states: Fill 0 hides it with Form 2 but not with Form 0.
// Outline, hit test and bounds have to agree on it.
TEST_F(ModelTest, HiddenLabelsHaveNoOutline)
{
    auto label = mt::Text(0, 0, {{P(0, 0), P(10000, 0)}});
    label->Form = 2;  // value label
    label->Fill = 1;
    EXPECT_FALSE(ObjektOutline(*label, 1).Empty());
    EXPECT_TRUE(HitTestObjekt(*label, {5000, 0}, false));
    label->Fill = 0;
    EXPECT_TRUE(ObjektOutline(*label, 1).Empty());
    EXPECT_FALSE(HitTestObjekt(*label, {5000, 0}, false)) << "a hidden label can never be hit";
    // An empty outline has no extremes, so the expected bounds are the default rectangle.
    EXPECT_EQ(ObjektOutlineBounds(*label), TRect{});
    label->Form = 0;
    EXPECT_FALSE(ObjektOutline(*label, 1).Empty()) << "a plain text with Fill 0 is still drawn";
}

TEST_F(ModelTest, ZoneOutlineIsItsPolygonThenItsBorder)
{
    auto zone = mt::Zone({P(0, 0), P(20000, 0), P(20000, -10000)}, 1000);
    const pf::TPolygon32 poly = ObjektOutline(*zone, 2);
    // An assertion rather than an expectation, because the indexing below would run past the end
    // if outlines were missing.
    ASSERT_EQ(poly.Points().size(), 4u) << "polygon and three border strokes";
    const auto& first = poly.Points()[0];
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[1], (pf::TFixedPoint{4 * 65536, 0})) << "2 mm per millimetre at scale 2";
    EXPECT_EQ(first[2], (pf::TFixedPoint{4 * 65536, -2 * 65536}));
    std::vector<TContourPoints> contours;
    ObjektContourPoints(*zone, contours);
    // Outline 0 is the polygon itself, so contour i is found at i + 1. The contour points are
    // whole units and need the same scale 2 as the outline.
    for (size_t i = 0; i < contours.size(); ++i) {
        ASSERT_EQ(poly.Points()[i + 1].size(), contours[i].size());
        for (size_t k = 0; k < contours[i].size(); ++k)
            EXPECT_EQ(poly.Points()[i + 1][k], Fixed(PointToFPoint(contours[i][k]), 2));
    }
    zone->MaskOnly = 1;
    EXPECT_EQ(ObjektOutline(*zone, 1).Points().size(), 1u) << "a mask-only zone has no copper border";
}

TEST_F(ModelTest, OutlineBoundsOfShapes)
{
    EXPECT_EQ(ObjektOutlineBounds(*mt::Pad(0, 0, 10000, 3000)), (TRect{-10000, -10000, 10000, 10000}));
    // This shape is twice as long in x as in y: with radius 5000 it reaches 10000 either side of
    // the centre at 5000, hence -5000 and 15000.
    EXPECT_EQ(ObjektOutlineBounds(*mt::Pad(5000, 0, 5000, 3000, PadRectX)), (TRect{-5000, -5000, 15000, 5000}));
    EXPECT_EQ(ObjektOutlineBounds(*mt::Smd(0, 0, 6000, 4000)), (TRect{-3000, -2000, 3000, 2000}));
    // Caps of three steps reach cos 30 degrees of the half width beyond the ends.
    EXPECT_EQ(ObjektOutlineBounds(*mt::Track({P(0, 0), P(10000, 0)}, 2000)), (TRect{-866, -1000, 10866, 1000}));
    // 26 steps around the ring meet the x axis but not the y axis: 10000 sin(6 x 360 / 26).
    EXPECT_EQ(ObjektOutlineBounds(*mt::Ring(0, 0, 10000, 8000)), (TRect{-10000, -9927, 10000, 9927}));
    EXPECT_EQ(ObjektOutlineBounds(*mt::Pad(0, 0, 5000, 1000, 0)), TRect{}) << "nothing to outline";
}

TEST_F(ModelTest, ThermalSpokesJoinTheOutlineOnTheActiveGroundPlane)
{
    auto pad = mt::Pad(0, 0, 6000, 2000, PadSquare);
    pad->Clearance = 3000;
    pad->Thermal = 1;
    // Thermal alone adds no spokes. The active layer must also have its ground plane switched on,
    // which happens next.
    EXPECT_EQ(ObjektOutline(*pad, 1).Points().size(), 1u) << "no ground plane, no spokes";
    EXPECT_EQ(pad->Width, 0) << "no spoke width computed";
    // Layers count from 1 but AutoMasse from 0, so entry 0 belongs to layer 1, as entry 2 does to
    // layer 3 further down.
    G.ActiveLayer = 1;
    G.AutoMasse[0] = 1;
    const pf::TPolygon32 poly = ObjektOutline(*pad, 1);
    ASSERT_EQ(poly.Points().size(), 5u) << "spokes 1, 3, 5, 7 and the pad";
    // Spokes come before the pad in the order 1, 3, 5, 7, so spoke 3 is the outline at index 1.
    const TCorners right = PadThermalSpokeCorners(*pad, 3, 0);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(poly.Points()[1][i], Fixed(right[i]));
    // The bounds take in the spokes, which pass the pad's radius and clearance by 500 units: 9500
    // in all.
    EXPECT_EQ(ObjektOutlineBounds(*pad).Right, 6000 + 3000 + 500);
    // The spoke width computed stays in the pad, where the file keeps it:
    // radius / 1.5 at 100 %.
    EXPECT_EQ(pad->Width, 4000);
    // Param is the percentage: 6000 / 1.5 * 150 % gives 6000.
    pad->Param = 150;
    ObjektOutline(*pad, 1);
    EXPECT_EQ(pad->Width, 6000);
    // Back to 100 %, and the outline is built once more so that Width is 4000 again before the
    // dump is taken for the later comparison.
    pad->Param = 100;
    ObjektOutline(*pad, 1);
    const std::string before = mt::DumpObjekt(*pad);

    {
        // Ends with the block, so the checks after it see spokes again.
        pf::ScopedValue<uint8_t> noSpokes(G.NoThermalOutline, 1);
        EXPECT_EQ(ObjektOutline(*pad, 1).Points().size(), 1u);
    }
    // While pads are grown by the design-rule check, spokes follow the grown size.
    G.PadGrowing = 1;
    G.PadShapeExtra = 1000;
    // The grown radius 6000 + 1000 is passed in directly, giving the corners that the outline
    // should find through G. The width follows as 7000 / 1.5, rounded to 4667.
    const TCorners grown = PadThermalSpokeCornersAt(*pad, 7000, 1, 0);
    EXPECT_EQ(ObjektOutline(*pad, 1).Points()[0][1], Fixed(grown[1]));
    EXPECT_EQ(grown[1].y, 7000 + 3000 + 500);
    EXPECT_EQ(pad->Width, 4667) << "computed at the grown size";
    G.PadGrowing = 0;
    // Width still holds the grown value, so the outline is rebuilt with PadGrowing off before
    // comparing with the earlier dump.
    ObjektOutline(*pad, 1);
    EXPECT_EQ(mt::DumpObjekt(*pad), before) << "nothing else is written";

    // A via takes the spokes of the active layer's byte.
    G.ActiveLayer = 3;
    G.AutoMasse[2] = 1;
    EXPECT_EQ(ObjektOutline(*pad, 1).Points().size(), 1u) << "not a via, not on the active layer";
    pad->Via = 1;
    // One bit set gives one spoke, so the via has two outlines: that spoke and the pad.
    SetThermalSpokes(*pad, 0x01, 3);
    EXPECT_EQ(ObjektOutline(*pad, 1).Points().size(), 2u);

    auto smd = mt::Smd(0, 0, 6000, 4000, 3);
    smd->Thermal = 1;
    // Bit n - 1 stands for spoke n: 0x0B is binary 1011. Three spokes and the pad make four
    // outlines.
    smd->Spokes = 0x0B;  // spokes 1, 2 and 4
    EXPECT_EQ(ObjektOutline(*smd, 1).Points().size(), 4u);
    EXPECT_EQ(smd->Width, 1333) << "the smaller side / 3";
}

TEST_F(ModelTest, HitTestsAgreeWithTheExactShapes)
{
    // A fixed seed repeats the same points from run to run, so a failure can be reproduced.
    std::mt19937 rng(7);
    for (Shape& s : ShapesWithExactTests()) {
        const std::string before = mt::DumpObjekt(*s.obj);
        // The distribution needs its lower limit first, so each shape's area must have Left <=
        // Right and Top <= Bottom.
        std::uniform_int_distribution<int32_t> x(s.area.Left, s.area.Right), y(s.area.Top, s.area.Bottom);
        int decided = 0;
        for (int i = 0; i < 3000; ++i) {
            // Braces evaluate from left to right, so x is drawn before y and the sequence of
            // points is well defined.
            const TPoint p{x(rng), y(rng)};
            const int expected = s.oracle(PointToFPoint(p));
            if (expected < 0)
                continue;
            ++decided;
            ASSERT_EQ(HitTestObjekt(*s.obj, p, false), expected == 1) << s.what << " at " << p.x << ", " << p.y;
        }
        // Keeps an oracle that mostly answers "undecided" from passing without testing much: at
        // most 499 of the 3000 points may be skipped.
        EXPECT_GT(decided, 2500) << s.what;
        EXPECT_EQ(mt::DumpObjekt(*s.obj), before) << s.what;
    }
}

TEST_F(ModelTest, HitTestOnScreenAllowsThreePixelsAndRestoresEverything)
{
    // 3 pixels are 3000 units. On screen the outline's fixed-point grid is tied
    // to the pixels: one step is 10000 / 65536 pixels, here about 153 units.
    G.Zoom = 0.001;
    auto track = mt::Track({P(0, 0), P(100000, 0)}, 2000);
    const std::string before = mt::DumpObjekt(*track);
    EXPECT_FALSE(HitTestObjekt(*track, {50000, 2300}, false));
    // Widening by 3000 moves each edge out by 1500, so the half width goes from 1000 to 2500. The
    // point at 2300 is then inside and the one at 2600 is not.
    EXPECT_TRUE(HitTestObjekt(*track, {50000, 2300}, true)) << "the track is 3000 wider for the test";
    EXPECT_FALSE(HitTestObjekt(*track, {50000, 2600}, true));
    EXPECT_EQ(mt::DumpObjekt(*track), before);

    auto pad = mt::Pad(0, 0, 5000, 1000, PadOctagonX);
    pad->Thermal = 1;
    G.ActiveLayer = 1;
    G.AutoMasse[0] = 1;
    G.RotationAngle = 17;
    RotateObjekt(*pad, P(0, 0));  // single-precision points that a rebuild would not reproduce
    const std::string padBefore = mt::DumpObjekt(*pad);
    // An arbitrary value other than zero, so that resetting the extra to 0 instead of restoring it
    // would be noticed.
    G.PadShapeExtra = 77;
    for (int x = -20000; x <= 20000; x += 2500)
        HitTestObjekt(*pad, {x, x / 3}, true);
    EXPECT_EQ(mt::DumpObjekt(*pad), padBefore);
    EXPECT_EQ(G.PadShapeExtra, 77) << "the pad's rebuild for the test does not leak";

    auto round = mt::Pad(0, 0, 5000, 1000);
    EXPECT_FALSE(HitTestObjekt(*round, {5500, 0}, false));
    // 3000 units of growth add 1500 to the radius. 6100 is also below the chords of a 16-step
    // circle of radius 6500, about 6375, so flattening does not affect the result.
    EXPECT_TRUE(HitTestObjekt(*round, {0, 6100}, true)) << "grown to 6500";
    EXPECT_FALSE(HitTestObjekt(*round, {0, 6700}, true));
}

TEST_F(ModelTest, MaskOnlyZoneIsHitOnlyAlongItsBorder)
{
    auto zone = mt::Zone({P(0, 0), P(100000, 0), P(100000, 100000), P(0, 100000)}, 500);
    EXPECT_FALSE(HitTestMaskOnlyZone(*zone, {0, 50000}, false)) << "not a mask-only zone";
    zone->MaskOnly = 1;
    const std::string before = mt::DumpObjekt(*zone);
    EXPECT_FALSE(HitTestMaskOnlyZone(*zone, {50000, 50000}, false)) << "the inside shows the board through";
    EXPECT_TRUE(HitTestMaskOnlyZone(*zone, {0, 50000}, false));
    // The band reaches 2000 to either side of the edge, so 1800 hits and 2500 misses; the zone's
    // own width of 500 would reach just 250.
    EXPECT_TRUE(HitTestMaskOnlyZone(*zone, {1800, 50000}, false)) << "a 4000-unit band, whatever the width";
    EXPECT_FALSE(HitTestMaskOnlyZone(*zone, {2500, 50000}, false));
    G.Zoom = 0.001;
    // The extra 3000 units widen the band to 7000, or 3500 to each side, which now includes 2500.
    EXPECT_TRUE(HitTestMaskOnlyZone(*zone, {2500, 50000}, true)) << "and 3 pixels more on screen";
    EXPECT_EQ(mt::DumpObjekt(*zone), before);
    zone->Layer = 5;
    EXPECT_FALSE(HitTestMaskOnlyZone(*zone, {0, 50000}, false)) << "mask-only exists on the outer layers only";
}

TEST_F(ModelTest, GrowAndShrinkEveryKind)
{
    auto ring = mt::Ring(0, 0, 10000, 6000);
    // The amount is a full width, so each edge moves by half of it: the outer radius gains 1000
    // and the inner one loses 1000.
    GrowObjekt(*ring, 2000);
    EXPECT_EQ(ring->Size1, 11000);
    EXPECT_EQ(ring->Size2, 5000);
    EXPECT_EQ(ObjektOutlineBounds(*ring).Left, -11000);
    EXPECT_EQ(ObjektOutlineBounds(*ring).Right, 11000);
    ShrinkObjekt(*ring, 2000);
    EXPECT_EQ(ring->Size1, 10000);
    EXPECT_EQ(ring->Size2, 6000);

    auto track = mt::Track({P(0, 0), P(10000, 0)}, 2000);
    GrowObjekt(*track, 500);
    // A track's Width takes the whole amount, and its edges move by half: 2500 / 2 = 1250 from the
    // centre line.
    EXPECT_EQ(track->Width, 2500);
    EXPECT_EQ(ObjektOutlineBounds(*track).Top, -1250);
    EXPECT_EQ(ObjektOutlineBounds(*track).Bottom, 1250);
    ShrinkObjekt(*track, 500);
    EXPECT_EQ(track->Width, 2000);

    auto zone = mt::Zone({P(0, 0), P(10000, 0), P(10000, 10000)}, 1000);
    GrowObjekt(*zone, 3000);
    EXPECT_EQ(zone->Width, 4000);
    // The polygon's points do not move. Its edge at y = 0 carries a border 4000 wide, half of
    // which lies outside.
    EXPECT_EQ(ObjektOutlineBounds(*zone).Top, -2000);

    auto text = mt::Text(0, 0, {{P(0, 0), P(1000, 0)}, {P(0, 0), P(0, 1000)}});
    GrowObjekt(*text, 500);
    // All strokes of a text grow, here from 1500 to 2000, not just the first.
    EXPECT_EQ(text->Strokes[0]->Width, 2000);
    EXPECT_EQ(text->Strokes[1]->Width, 2000);
    ShrinkObjekt(*text, 500);
    EXPECT_EQ(text->Strokes[1]->Width, 1500);

    auto square = mt::Pad(0, 0, 5000, 1000, PadSquare);
    GrowObjekt(*square, 2000);
    EXPECT_EQ(square->Points[0], P(-6000, 6000)) << "rebuilt with an extra of 1000";
    EXPECT_EQ(square->Size1, 5000) << "the radius itself stays";
    EXPECT_EQ(ObjektOutlineBounds(*square), (TRect{-6000, -6000, 6000, 6000}));
    ShrinkObjekt(*square, 2000);
    EXPECT_EQ(square->Points[0], P(-5000, 5000));

    // An oblong pad's arc centres stay; its width follows the recorded extra.
    auto oblong = mt::Pad(0, 0, 5000, 1000, PadOblongX);
    GrowObjekt(*oblong, 3000);
    // Growth of an oblong pad shows in G rather than in its points, so the outline has to be taken
    // while the extra is still set.
    EXPECT_EQ(G.PadShapeExtra, 1500);
    EXPECT_EQ(ObjektOutlineBounds(*oblong).Top, -6500) << "5000 + 1500";
    EXPECT_EQ(ObjektOutlineBounds(*oblong).Bottom, 6500);

    auto smd = mt::Smd(0, 0, 6000, 4000);
    G.RotationAngle = 30;
    RotateObjekt(*smd, P(0, 0));
    GrowObjekt(*smd, 1000);
    // Points 0 to 1 is the long side and 1 to 2 the short one; both take the whole amount.
    // Tolerances are needed because the turned corners are single-precision.
    EXPECT_NEAR(FPointDistance(smd->Points[0], smd->Points[1]), 7000, 0.01);
    EXPECT_NEAR(FPointDistance(smd->Points[1], smd->Points[2]), 5000, 0.01);
    EXPECT_NEAR(SmdRotation(*smd), 30, 1e-3) << "same direction";
    // Points 0 and 2 are opposite corners, so their sum is twice the centre, which is at the
    // origin.
    EXPECT_NEAR(smd->Points[0].x + smd->Points[2].x, 0, 0.01) << "same centre";
    ShrinkObjekt(*smd, 1000);
    EXPECT_NEAR(FPointDistance(smd->Points[0], smd->Points[1]), 6000, 0.01);

    auto same = mt::Pad(0, 0, 5000, 1000, PadOctagon);
    const std::string before = mt::DumpObjekt(*same);
    GrowObjekt(*same, 0);
    ShrinkObjekt(*same, 0);
    EXPECT_EQ(mt::DumpObjekt(*same), before) << "an amount of 0 changes nothing";
}

TEST_F(ModelTest, GrownRingStopsAtADisc)
{
    auto ring = mt::Ring(0, 0, 10000, 1000);
    // This point is about 361 from the centre, well within the hole of radius 1000, so a later hit
    // can only come from the hole closing.
    EXPECT_FALSE(HitTestObjekt(*ring, {300, 200}, false));
    GrowObjekt(*ring, 4000);
    EXPECT_EQ(ring->Size1, 12000);
    // Half of 4000 is more than the inner radius of 1000, which therefore stops at 0.
    EXPECT_EQ(ring->Size2, 0) << "not -1000";
    EXPECT_TRUE(HitTestObjekt(*ring, {300, 200}, false)) << "the ring has become a filled disc";
    EXPECT_TRUE(HitTestObjekt(*ring, {3000, 2000}, false));
    EXPECT_TRUE(HitTestObjekt(*ring, {-7000, -7000}, false));
    EXPECT_FALSE(HitTestObjekt(*ring, {9000, 9000}, false));
    {
        ScopedGrowth more(*ring, 6000);
        EXPECT_EQ(ring->Size2, 0);
    }
    // Undoing the growth by arithmetic would not do: the inner radius stops at 0, and adding the
    // 3000 back would leave 3000. The scope has to keep the old values.
    EXPECT_EQ(ring->Size1, 12000) << "the scope puts back exactly what it found";
    EXPECT_EQ(ring->Size2, 0);
}

TEST_F(ModelTest, ScopedGrowthRestoresWhenAnExceptionPasses)
{
    auto text = mt::Text(0, 0, {{P(0, 0), P(1000, 0)}});
    // Uneven coordinates and a turn give corner points that a plain rebuild might not match to the
    // last bit, so the dump shows whether the points themselves were put back.
    auto pad = mt::Pad(3.3, 4.4, 5000, 1000, PadOctagonY);
    G.RotationAngle = 33;
    RotateObjekt(*pad, P(1, 2));
    G.PadShapeExtra = 5;
    const std::string textBefore = mt::DumpObjekt(*text), padBefore = mt::DumpObjekt(*pad);
    try {
        // Unwinding destroys b and then a before the handler runs, so everything must be restored
        // by the time of the checks after it.
        ScopedGrowth a(*text, 700);
        ScopedGrowth b(*pad, 900);
        EXPECT_EQ(text->Strokes[0]->Width, 2200);
        // Half of 900; the earlier value 5 is replaced, not added to.
        EXPECT_EQ(G.PadShapeExtra, 450);
        throw std::runtime_error("interrupted");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(mt::DumpObjekt(*text), textBefore);
    EXPECT_EQ(mt::DumpObjekt(*pad), padBefore);
    EXPECT_EQ(G.PadShapeExtra, 5);
}

TEST_F(ModelTest, SegmentOutlineAroundOneTrackSegment)
{
    auto track = mt::Track({P(0, 0), P(10000, 0)}, 4000);
    // Points 0 to 8 go round p1 and 9 to 17 round p2, nine for each half circle of eight steps.
    // Indices 4 and 13 are the middles of the caps, the farthest points along the track.
    const std::array<TPoint, 18> s = SegmentOutline(*track, P(0, 0), P(10000, 0), 1);
    EXPECT_EQ(s[0], (TPoint{0, 2000}));
    EXPECT_EQ(s[4], (TPoint{-2000, 0})) << "the cap at p1 lies behind p1";
    EXPECT_EQ(s[8], (TPoint{0, -2000}));
    EXPECT_EQ(s[9], (TPoint{10000, -2000}));
    EXPECT_EQ(s[13], (TPoint{12000, 0}));
    EXPECT_EQ(s[17], (TPoint{10000, 2000}));
    QPolygonF q;
    for (const TPoint& p : s)
        q << QPointF(p.x, p.y);
    double area = 0;
    // Shoelace sum over the closed outline. Its sign depends on the direction of travel, so the
    // absolute value is taken.
    for (int i = 0; i < 18; ++i)
        area += q[i].x() * q[(i + 1) % 18].y() - q[(i + 1) % 18].x() * q[i].y();
    area = std::abs(area / 2);
    // Sixteen triangles of r * r * sin(22.5 degrees) / 2 each, about 12.2 million square units
    // added to the 40 million of the straight part. The tolerance below leaves room for corners
    // rounded to whole units.
    const double caps = 8 * 2000.0 * 2000 * std::sin(Pi / 8);  // two half 16-gons
    EXPECT_NEAR(area, 10000.0 * 4000 + caps, 4 * 2000);

    // A zero-width track at zoom 0.001 is still a pixel wide: half width 1000.
    auto thin = mt::Track({P(0, 0), P(0, 5000)}, 0);
    const std::array<TPoint, 18> t = SegmentOutline(*thin, P(0, 0), P(0, 5000), 0.001);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(Dist(PointToFPoint(t[size_t(i)]), P(0, 0)), 1000, 1) << i;
    for (int i = 9; i < 18; ++i)
        EXPECT_NEAR(Dist(PointToFPoint(t[size_t(i)]), P(0, 5000)), 1000, 1) << i;
    // This segment runs towards positive y, so behind its first point is negative y.
    EXPECT_EQ(t[4], (TPoint{0, -1000}));
    // Coinciding points give a small disc, not a division by zero.
    const std::array<TPoint, 18> d = SegmentOutline(*track, P(500, 500), P(500, 500), 1);
    for (const TPoint& p : d)
        EXPECT_NEAR(Dist(PointToFPoint(p), P(500, 500)), 2000, 1);
}

TEST_F(ModelTest, PolygonTestsAgreeWithIndependentGeometry)
{
    const std::vector<NamedPolygon> table = PolygonTable();
    // Both orders of a pair are run, because "inside" is not symmetric and the order of crossings
    // follows the first polygon.
    for (const NamedPolygon& a : table)
        for (const NamedPolygon& b : table) {
            // A polygon compared with itself has its vertices on its own border, which would make
            // VerticesInside throw.
            if (&a == &b)
                continue;
            const pf::TPolygon32 pa = ToPolygon(a.mm), pb = ToPolygon(b.mm);
            const std::string what = std::string(a.name) + " / " + b.name;
            SCOPED_TRACE(what);
            EXPECT_EQ(PolygonsOverlap(pa, pb), RegionsMeet(a.mm, b.mm)) << what;
            EXPECT_EQ(PolygonInsidePolygon(pa, pb), VerticesInside(a.mm, b.mm)) << what;
            // Nested pairs are expected to report no crossings even where edges do cross. The
            // square 0..4 has its corners inside the frame's outer outline, yet its right edge
            // crosses the inner one at (4, 3).
            const bool nested = VerticesInside(a.mm, b.mm) || VerticesInside(b.mm, a.mm);
            const std::vector<MmPoint> expected = nested ? std::vector<MmPoint>{} : Crossings(a.mm, b.mm);
            const std::vector<TFPoint> got = PolygonCrossingPoints(pa, pb);
            ASSERT_EQ(got.size(), expected.size()) << what;
            for (size_t i = 0; i < got.size(); ++i) {
                EXPECT_NEAR(got[i].x, expected[i].x(), 1e-4) << what << " crossing " << i;
                EXPECT_NEAR(got[i].y, expected[i].y(), 1e-4) << what << " crossing " << i;
            }
            // Each edge of a against b.
            for (const MmOutline& o : a.mm)
                ForEdges(o, [&](MmPoint p, MmPoint q) {
                    // Single edges have no nesting rule, so here a crossing counts even when the
                    // polygons as a whole are nested.
                    std::vector<MmPoint> crossings;
                    SegmentCrossings(p, q, b.mm, crossings);
                    EXPECT_EQ(SegmentCrossesPolygon(P(p.x(), p.y()), P(q.x(), q.y()), pb), !crossings.empty()) << what;
                    // The point already in the list shows that crossings are appended: a function
                    // that cleared the list first would give a size one too small.
                    std::vector<TFPoint> list{P(-1, -1)};
                    AddSegmentPolygonCrossings(P(p.x(), p.y()), P(q.x(), q.y()), pb, list);
                    EXPECT_EQ(list.size(), 1 + crossings.size()) << what << ": appended";
                });
        }
    // A few of the cases spelt out.
    const pf::TPolygon32 big = ToPolygon({Box(0, 0, 4, 4)}), small = ToPolygon({Box(1, 1, 2, 2)});
    EXPECT_TRUE(PolygonsOverlap(small, big));
    EXPECT_TRUE(PolygonCrossingPoints(small, big).empty()) << "nested polygons do not cross";
    EXPECT_FALSE(PolygonsOverlap(ToPolygon({Box(0, 0, 1, 1)}), ToPolygon({Box(2, 2, 3, 3)})));
    EXPECT_TRUE(PolygonsOverlap(ToPolygon({Box(0, 0, 1, 1)}), ToPolygon({Box(1, 1, 3, 3)}))) << "touching corners";
    // With no vertices, none can be outside, so the condition holds without being tested.
    EXPECT_TRUE(PolygonInsidePolygon(pf::TPolygon32(), big)) << "nothing lies inside anything";
    EXPECT_FALSE(PolygonsOverlap(pf::TPolygon32(), big)) << "but overlaps nothing";
    EXPECT_FALSE(PolygonsOverlap(big, pf::TPolygon32()));
}

TEST_F(ModelTest, RectTouchesPolygonTable)
{
    const pf::TPolygon32 zone = ToPolygon({Box(0, 0, 10, 10)});
    const pf::TPolygon32 frame = ToPolygon({Box(0, 0, 10, 10), Box(20, 0, 21, 1)});
    // Touching means reaching an outline's line or enclosing it. A rectangle wholly within an
    // outline and clear of its border does not count, as the first case shows.
    struct Case {
        const char* what;
        const pf::TPolygon32* poly;
        TFloatRect r;
        bool touches;
    };
    const Case cases[] = {
        {"inside the zone", &zone, {2, 2, 8, 8}, false},
        {"around the zone", &zone, {-1, -1, 11, 11}, true},
        {"around it, given upside down", &zone, {11, 11, -1, -1}, true},
        {"across its edge", &zone, {5, 5, 15, 6}, true},
        {"on its corner", &zone, {10, 10, 12, 12}, true},
        {"beside it", &zone, {10.5, 0, 12, 10}, false},
        {"far away", &zone, {20, 20, 30, 30}, false},
        {"around the second outline only", &frame, {19, -1, 22, 2}, true},
        {"inside the first outline only", &frame, {1, 1, 2, 2}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RectTouchesPolygon(c.r, *c.poly), c.touches) << c.what;
    EXPECT_FALSE(RectTouchesPolygon({-100, -100, 100, 100}, pf::TPolygon32())) << "an empty outline is nowhere";

    // The members are Left, Top, Right, Bottom, so both axes are the wrong way round here and each
    // has to be swapped.
    TFloatRect r{5, 6, 1, 2};
    r = NormalizeFloatRect(r);
    EXPECT_EQ(r.Left, 1);
    EXPECT_EQ(r.Top, 2);
    EXPECT_EQ(r.Right, 5);
    EXPECT_EQ(r.Bottom, 6);
    float a = 1, b = 2;
    SwapSingles(a, b);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
}

TEST_F(ModelTest, QueriesLeaveEveryKindAsItWas)
{
    G.ActiveLayer = 1;
    G.AutoMasse[0] = 1;
    G.Zoom = 0.002;
    G.RotationAngle = 13;
    std::vector<std::unique_ptr<TObjekt>> all;
    // Relies on the pad shapes having consecutive values from PadRound to PadRectY, so that the
    // loop reaches those in between.
    for (uint8_t shape = PadRound; shape <= PadRectY; ++shape) {
        all.push_back(mt::Pad(1000.3, -2000.7, 5000, 1000, shape));
        all.back()->Thermal = 1;
    }
    all.push_back(mt::Smd(300.1, 400.2, 6000, 2000));
    all.back()->Thermal = 1;
    all.push_back(mt::Track({P(0.1, 0.2), P(5000.3, 100.4), P(5000.5, 7000.6)}, 1500));
    all.back()->Form = 3;
    all.push_back(mt::Zone({P(0, 0), P(9000.1, 0), P(4000.2, 8000.3)}, 700));
    all.push_back(mt::Ring(100.5, 200.5, 9000, 8950, 45000, 300000));
    all.push_back(mt::Ring(100.5, 200.5, 9000, 3000));
    all.back()->Fill = 1;
    all.push_back(mt::Text(0, 0, {{P(0, 0), P(1000.5, 0)}, {P(1000.5, 0), P(1000.5, 3000.25)}}));
    for (auto& o : all) {
        RotateObjekt(*o, P(123.4, 567.8));
        o->Clearance = 2500;
        // The spoke width of a thermal pad is what its outline writes.
        if (o->Thermal)
            o->Width = ThermalSpokeWidth(*o);
    }
    // Read after the objects are built and turned, so that only changes made by the queries count.
    const int32_t extra = G.PadShapeExtra;
    const double angle = G.RotationAngle;
    const uint8_t noSpokes = G.NoThermalOutline;
    for (auto& o : all) {
        const std::string before = mt::DumpObjekt(*o);
        ObjektOutline(*o, 1);
        ObjektOutlineBounds(*o);
        for (int x = -10000; x <= 10000; x += 1000) {
            HitTestObjekt(*o, {x, -x / 2}, false);
            HitTestObjekt(*o, {x, x / 2}, true);
            // Called for all the kinds, not just zones, so it must also leave objects it does not
            // apply to unchanged.
            HitTestMaskOnlyZone(*o, {x, x}, true);
        }
        EXPECT_EQ(mt::DumpObjekt(*o), before) << "kind " << int(o->Kind) << " form " << int(o->Form);
    }
    EXPECT_EQ(G.PadShapeExtra, extra);
    EXPECT_EQ(G.RotationAngle, angle);
    EXPECT_EQ(G.NoThermalOutline, noSpokes);
}

TEST_F(ModelTest, OutlineCacheIsBuiltOnceAndFreed)
{
    TObjektList list;
    // The list takes ownership; the plain pointer stays usable as long as the list keeps the
    // object.
    TObjekt* pad = list.Add(mt::Pad(0, 0, 5000, 1000));
    TObjekt* track = list.Add(mt::Track({P(0, 0), P(1000, 0)}, 500));
    // The reference points into the pad's cache, so it must not be used after the caches are freed
    // below.
    const pf::TPolygon32& first = CachedObjektOutline(*pad);
    EXPECT_EQ(&CachedObjektOutline(*pad), &first) << "kept, not rebuilt";
    EXPECT_EQ(first.Points(), ObjektOutline(*pad, 1).Points());
    // Filled by hand so that there is something to free; otherwise the last check could pass on a
    // cache that was empty from the start.
    track->GrownOutlineCache = std::make_unique<pf::TPolygon32>();
    FreeOutlineCaches(list);
    EXPECT_EQ(pad->OutlineCache, nullptr);
    EXPECT_EQ(track->GrownOutlineCache, nullptr);
}
