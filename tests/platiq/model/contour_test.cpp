/*
 * Tests the outlines that board elements are turned into: corner positions, point counts, signed
 * areas, minimum widths, and results on empty or oversized input. Element tests build an object
 * with the mt helpers, pass it through Contours and compare the points with areas and radii worked
 * out here by SignedArea, PolygonArea and Dist. ExpectSimpleContour adds the check that no edges
 * cross. Other tests call the underlying geometry functions directly. Outlines also depend on
 * settings in the global G, so a test has to set those before it asks for the contour.
 */
#include "platiq/model/contour.h"

#include "model_test_support.h"
#include "platiq/model/view_state.h"

#include <cmath>
#include <numbers>
#include <string>

using namespace plq;
using mt::P;

namespace {

constexpr double Pi = std::numbers::pi;

// Shoelace area, positive for counter-clockwise contours.
double SignedArea(const TContourPoints& c)
{
    // Summing in double matters: tests here use coordinates up to 2000000000, whose products would
    // overflow 32-bit integers. The modulo joins the last corner to the first, and an empty
    // contour gives 0.
    double a = 0;
    for (size_t i = 0; i < c.size(); ++i) {
        const TPoint p = c[i], q = c[(i + 1) % c.size()];
        a += double(p.x) * q.y - double(q.x) * p.y;
    }
    return a / 2;
}

// One operand is widened before each subtraction, so the difference is formed in double and cannot
// overflow.
double Dist(TPoint a, TPoint b) { return std::hypot(double(a.x) - b.x, double(a.y) - b.y); }

// True only when each segment has its end points strictly on opposite sides of the other. Touching
// ends and collinear overlaps give an orientation of 0, hence a product of 0, and do not count.
// EdgeCrossing, tested below, does count touching.
bool ProperCross(TPoint a, TPoint b, TPoint c, TPoint d)
{
    auto orient = [](TPoint p, TPoint q, TPoint r) {
        const double v = (double(q.x) - p.x) * (double(r.y) - p.y) - (double(q.y) - p.y) * (double(r.x) - p.x);
        // Reduces the cross product to -1, 0 or 1, so the products of two orientations below
        // depend on the side alone and not on the size of the triangle.
        return (v > 0) - (v < 0);
    };
    const int o1 = orient(a, b, c), o2 = orient(a, b, d), o3 = orient(c, d, a), o4 = orient(c, d, b);
    return o1 * o2 < 0 && o3 * o4 < 0;
}

// A closed contour that encloses an area and whose edges do not cross.
void ExpectSimpleContour(const TContourPoints& c, const std::string& what)
{
    // A failed ASSERT leaves only this helper, and the calling test carries on. The helper must
    // return void for the macro to compile.
    ASSERT_GE(c.size(), 3u) << what;
    // The absolute value accepts both directions of travel; tests that care about direction check
    // the sign of SignedArea themselves.
    EXPECT_GT(std::abs(SignedArea(c)), 0) << what;
    const size_t n = c.size();
    // Compares each pair of edges once. Edge j starts at i + 2 because consecutive edges share a
    // corner and so cannot properly cross there.
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1)
                continue;  // neighbours through the closing edge
            EXPECT_FALSE(ProperCross(c[i], c[(i + 1) % n], c[j], c[(j + 1) % n]))
                << what << ": edges " << i << " and " << j << " cross";
        }
}

// Starts from an empty vector on every call, so the result holds this element's contours alone and
// reflects the settings in G at that moment.
std::vector<TContourPoints> Contours(const TObjekt& o)
{
    std::vector<TContourPoints> out;
    ObjektContourPoints(o, out);
    return out;
}

// Area of a regular polygon with n corners on a circle of radius r.
double PolygonArea(double r, int n) { return n / 2.0 * r * r * std::sin(2 * Pi / n); }

}  // namespace

// Fixes the convention of PointAngle: radians measured from the positive x axis towards positive
// y, within 0 up to but excluding 2 * Pi. Two equal points have no direction and give 0.
TEST_F(ModelTest, PointAngleTable)
{
    struct Case {
        TPoint p, q;
        double angle;
    };
    const Case cases[] = {
        {{0, 0}, {0, 0}, 0},
        {{0, 0}, {0, -5}, 3 * Pi / 2},
        {{0, 0}, {0, 5}, Pi / 2},
        {{0, 0}, {-3, 0}, Pi},
        {{0, 0}, {3, 0}, 0},
        {{10, 10}, {11, 11}, Pi / 4},
        {{0, 0}, {-1, 1}, 3 * Pi / 4},
        {{0, 0}, {-1, -1}, 5 * Pi / 4},
        {{0, 0}, {1, -1}, 7 * Pi / 4},
    };
    for (const Case& c : cases) {
        const double a = PointAngle(c.p, c.q);
        EXPECT_NEAR(a, c.angle, 1e-12) << c.q.x << "," << c.q.y;
        EXPECT_GE(a, 0);
        EXPECT_LT(a, 2 * Pi);
        // Cross-checks the table itself. atan2 gives -Pi / 2 for (0, -5); adding a full turn gives
        // 3 * Pi / 2, and fmod folds results that were already positive back into range.
        EXPECT_NEAR(a, std::fmod(std::atan2(double(c.q.y) - c.p.y, double(c.q.x) - c.p.x) + 2 * Pi, 2 * Pi), 1e-12);
    }
}

// The arguments after the centre are start point, direction, number of steps, diameter and end
// point. The start lies 100 units right of the centre, which matches the diameter of 200.
TEST_F(ModelTest, ArcPointsRunBothWaysAndCloseFullCircles)
{
    const TPoint c{1000, -2000};
    TContourPoints ccw;
    AddArcPoints(ccw, c, {1100, -2000}, false, 4, 200, {1000, -1900});
    ASSERT_EQ(ccw.size(), 4u) << "the start point is not appended";
    EXPECT_EQ(ccw.back(), (TPoint{1000, -1900}));
    // With four steps over 90 degrees, the second point is at 45 degrees: 100 * 0.7071 = 70.7,
    // rounded to 71 in both axes from the centre (1000, -2000).
    EXPECT_EQ(ccw[1], (TPoint{1071, -1929})) << "a quarter turn counter-clockwise";

    TContourPoints cw;
    AddArcPoints(cw, c, {1100, -2000}, true, 4, 200, {1000, -1900});
    ASSERT_EQ(cw.size(), 4u);
    // The first point is at -67.5 degrees: 100 * cos = 38.3 and 100 * sin = 92.4, so the offset
    // from the centre is (38, -92).
    EXPECT_EQ(cw[0], (TPoint{1038, -2092})) << "clockwise takes the long way, three quarters in steps of 67.5 degrees";
    EXPECT_EQ(cw.back(), (TPoint{1000, -1900}));

    // Equal start and end must mean a full turn and not an empty arc. Eight steps of 45 degrees
    // put point 1 at 90 degrees, directly above or below the centre, which shows the direction.
    for (bool clockwise : {false, true}) {
        TContourPoints full;
        AddArcPoints(full, c, {1100, -2000}, clockwise, 8, 200, {1100, -2000});
        ASSERT_EQ(full.size(), 8u);
        EXPECT_EQ(full.back(), (TPoint{1100, -2000}));
        EXPECT_EQ(full[1].y, clockwise ? -2100 : -1900) << "a full circle in the chosen direction";
        EXPECT_NEAR(std::abs(SignedArea(full)), PolygonArea(100, 8), 200);
    }
    // Zero steps append nothing at all, not even the end point.
    TContourPoints none;
    AddArcPoints(none, c, {1100, -2000}, false, 0, 200, {1000, -1900});
    EXPECT_TRUE(none.empty());
}

// The third argument of mt::Pad acts as the radius: 10000 / 2500 = 4, plus 12, gives the 16
// corners, each within one unit of that distance from the centre.
TEST_F(ModelTest, RoundPadOutlineAreaAndPointCount)
{
    auto pad = mt::Pad(50000, -30000, 10000, 3000);
    const auto cs = Contours(*pad);
    ASSERT_EQ(cs.size(), 1u);
    const TContourPoints& c = cs[0];
    ASSERT_EQ(c.size(), 16u) << "round(10000 / 2500) + 12";
    EXPECT_LE(Dist(c.back(), {40000, -30000}), 1) << "ends on shape point 0";
    ExpectSimpleContour(c, "round pad");
    const double area = SignedArea(c);
    EXPECT_GT(area, 0) << "counter-clockwise";
    // PolygonArea assumes exact corners, whereas the contour has whole-number ones. The tolerance
    // allows half a unit of shift along the radius for each of the 16 corners.
    EXPECT_NEAR(area, PolygonArea(10000, 16), 16 * 10000 * 0.5) << "up to the rounding of the corners";
    const double deficit = 1 - area / (Pi * 10000.0 * 10000.0);
    EXPECT_NEAR(deficit, 0.0255, 0.001) << "the 16-gon is about 2.6 % under the circle";
    for (const TPoint& p : c)
        EXPECT_NEAR(Dist(p, {50000, -30000}), 10000, 1);
}

TEST_F(ModelTest, TrackOutlineAgainstItsBufferedLength)
{
    // A bent track: each segment is a stroke of its own with round ends.
    auto track = mt::Track({P(0, 0), P(30000, 0), P(30000, 40000)}, 6000);
    const auto cs = Contours(*track);
    ASSERT_EQ(cs.size(), 2u);
    // Integer division: 2 + 3 = 5 steps, so each cap has six points and each segment outline
    // twelve. The width 6000 gives the radius 3000 used below.
    const int n = 6000 / 3000 + 3;  // steps of one end cap
    const double r = 3000;
    // Each cap spans 180 degrees in n steps, that is n triangles of area r * r * sin(Pi / n) / 2.
    // Both caps together give 2n of them.
    const double caps = n * r * r * std::sin(Pi / n);  // two half n-gons
    for (size_t i = 0; i < cs.size(); ++i) {
        ExpectSimpleContour(cs[i], "segment " + std::to_string(i));
        EXPECT_EQ(cs[i].size(), size_t(2 * (n + 1)));
        const double length = i == 0 ? 30000 : 40000;
        const double area = SignedArea(cs[i]);
        EXPECT_GT(area, 0);
        EXPECT_NEAR(area, length * 2 * r + caps, 4 * r) << "flattened caps, rounded corners";
        // Against the exact buffer of the segment: the caps lose what their
        // five-point half circles cut off.
        const double buffered = length * 2 * r + Pi * r * r;
        EXPECT_LT(area, buffered);
        // The exact caps hold about 28.27 million square units and the flattened ones about 26.45
        // million. The allowed gap is that difference plus the rounding margin from above.
        EXPECT_NEAR(area, buffered, Pi * r * r - caps + 4 * r);
    }
}

TEST_F(ModelTest, MinimumWidthOfTracksZonesAndRingsButNotTextStrokes)
{
    // The half width of a stroke is the distance of its first point from its end B.
    auto halfWidth = [](const TContourPoints& c, TPoint b) { return Dist(c[0], b); };
    auto thin = mt::Track({P(0, 0), P(10000, 0)}, 50);
    auto cs = Contours(*thin);
    ASSERT_EQ(cs.size(), 1u);
    EXPECT_NEAR(halfWidth(cs[0], {10000, 0}), 50, 0.5) << "a track of width 50 is outlined 100 wide";
    ExpectSimpleContour(cs[0], "thin track");

    // The width of 20 is raised to 100, hence a half width of 50. A zone is closed implicitly, so
    // three corners give three strokes.
    auto zone = mt::Zone({P(0, 0), P(10000, 0), P(10000, 10000)}, 20);
    cs = Contours(*zone);
    ASSERT_EQ(cs.size(), 3u) << "two edges and the closing one";
    EXPECT_NEAR(halfWidth(cs[0], {10000, 0}), 50, 0.5);

    auto text = mt::Text(0, 0, {{P(0, 0), P(5000, 0)}});
    text->Strokes[0]->Width = 50;
    cs = Contours(*text);
    ASSERT_EQ(cs.size(), 1u);
    EXPECT_NEAR(halfWidth(cs[0], {5000, 0}), 25, 0.5) << "a text stroke of width 50 stays 50";

    // The band is only 50 units wide, so its inner radius moves from 4950 to 4900 to reach 100.
    // The outer radius stays put.
    auto ring = mt::Ring(0, 0, 5000, 4950);
    cs = Contours(*ring);
    ASSERT_EQ(cs.size(), 3u);
    // The band: outer circle, then the inner one, which is widened to 4900.
    const int m = 1 + 24;  // round(5000 / 5000) + 24 steps for a full turn
    // Both circles repeat their starting point, giving m + 1 = 26 points each and 52 in all.
    // Indices 0 to m belong to the outer circle, the rest to the inner.
    ASSERT_EQ(cs[0].size(), size_t(2 * (m + 1)));
    for (size_t i = 0; i <= size_t(m); ++i)
        EXPECT_NEAR(Dist(cs[0][i], {0, 0}), 5000, 1);
    for (size_t i = size_t(m) + 1; i < cs[0].size(); ++i)
        EXPECT_NEAR(Dist(cs[0][i], {0, 0}), 4900, 1);
    // The inner circle runs against the outer one, so the shoelace sum subtracts its area and
    // leaves that of the band.
    EXPECT_NEAR(SignedArea(cs[0]), PolygonArea(5000, m) - PolygonArea(4900, m), 2 * m * 5000 * 0.5);
}

TEST_F(ModelTest, FullRingIsBandAndTwoCapsAtAngleZero)
{
    auto ring = mt::Ring(100000, -50000, 20000, 16000);
    const auto cs = Contours(*ring);
    ASSERT_EQ(cs.size(), 3u);
    // 20000 / 5000 = 4 plus the fixed 24 gives 28 steps. Point m is therefore the repeated start
    // of the outer circle and m + 1 the first of the inner.
    const int m = 4 + 24;
    EXPECT_EQ(cs[0].front(), (TPoint{120000, -50000}));
    EXPECT_EQ(cs[0][size_t(m)], (TPoint{120000, -50000})) << "the outer circle closes on its start";
    EXPECT_EQ(cs[0][size_t(m) + 1], (TPoint{116000, -50000}));
    EXPECT_EQ(cs[0].back(), (TPoint{116000, -50000}));
    EXPECT_NEAR(SignedArea(cs[0]), PolygonArea(20000, m) - PolygonArea(16000, m), 2 * m * 20000 * 0.5);
    // A cap is a full circle across the band: radius (20000 - 16000) / 2 = 2000, centred on the
    // middle radius 18000, which lands at x = 118000.
    const int v = 2 + 8;  // round(2000 / 1000) + 8
    for (size_t k = 1; k <= 2; ++k) {
        ASSERT_EQ(cs[k].size(), size_t(v));
        ExpectSimpleContour(cs[k], "cap");
        for (const TPoint& p : cs[k])
            EXPECT_NEAR(Dist(p, {118000, -50000}), 2000, 1) << "both caps sit at angle 0";
    }
}

TEST_F(ModelTest, ArcAndFilledSectorContours)
{
    // A quarter arc from 0 to 90 degrees.
    auto arc = mt::Ring(0, 0, 10000, 8000, 0, 90000);
    auto cs = Contours(*arc);
    ASSERT_EQ(cs.size(), 3u);
    // 26 * 90 / 360 is 6.5, and rounding halves to even gives 6 where rounding up would give 7.
    // The count below would then be 16 instead of 14.
    const int n = 6;  // round((round(10000 / 5000) + 24) x 90 / 360) = round(6.5), half to even
    ASSERT_EQ(cs[0].size(), size_t(2 * (n + 1)));
    EXPECT_EQ(cs[0].front(), (TPoint{10000, 0}));
    EXPECT_EQ(cs[0][size_t(n)], (TPoint{0, 10000}));
    EXPECT_EQ(cs[0][size_t(n) + 1], (TPoint{0, 8000}));
    EXPECT_EQ(cs[0].back(), (TPoint{8000, 0}));
    ExpectSimpleContour(cs[0], "quarter arc band");
    const double sector = Pi / 4 * (10000.0 * 10000 - 8000.0 * 8000);
    // The flattened arcs lose a little: with steps of 15 degrees, sin(15°) over the angle in
    // radians is about 0.989, inside the 2 % allowed.
    EXPECT_NEAR(SignedArea(cs[0]) / sector, 1, 0.02);
    for (const TPoint& p : cs[1])
        EXPECT_NEAR(Dist(p, {0, 9000}), 1000, 1) << "the cap at the stop angle comes first";
    for (const TPoint& p : cs[2])
        EXPECT_NEAR(Dist(p, {9000, 0}), 1000, 1);

    // Filling replaces the band and its two caps with the area between arc and chord, plus one
    // stroke along the chord. The centre is not a corner, so the area is a circular segment, not a
    // sector.
    arc->Fill = 1;
    cs = Contours(*arc);
    ASSERT_EQ(cs.size(), 2u);
    ASSERT_EQ(cs[0].size(), size_t(1 + 10 + 3)) << "start point and round(10000 / 1000) + 3 arc points";
    EXPECT_EQ(cs[0].back(), (TPoint{0, 10000}));
    const double segment = 10000.0 * 10000 * (Pi / 2 - 1) / 2;  // the arc closed by its chord
    EXPECT_NEAR(SignedArea(cs[0]) / segment, 1, 0.05);
    EXPECT_EQ(cs[1].size(), size_t(2 * (0 + 3 + 1))) << "the chord stroke of the band, 2000 wide";
}

TEST_F(ModelTest, SingleVertexTracksAndZonesGetTinyStrokes)
{
    auto track = mt::Track({P(1000, 2000)}, 2000);
    auto cs = Contours(*track);
    ASSERT_EQ(cs.size(), 1u);
    // A lone vertex gets a second end offset diagonally by 100 units, so that the stroke has a
    // direction. For zones, below, the offset is only 1 unit.
    EXPECT_EQ(cs[0], SegmentContour({1000, 2000}, {1100, 2100}, 2000, false, false));
    // 1000.2 and 2000.3 round to 1000 and 2000, so this track must be treated exactly like the one
    // with a single vertex.
    auto same = mt::Track({P(1000, 2000), P(1000.2, 2000.3)}, 2000);
    EXPECT_EQ(Contours(*same), cs) << "vertices equal once rounded make no segment";

    auto zone = mt::Zone({P(1000, 2000)}, 3000);
    cs = Contours(*zone);
    ASSERT_EQ(cs.size(), 1u);
    EXPECT_EQ(cs[0], SegmentContour({1000, 2000}, {1001, 2001}, 3000, false, false));
    EXPECT_TRUE(Contours(*mt::Track({}, 2000)).empty());
    EXPECT_TRUE(Contours(*mt::Zone({}, 2000)).empty());
}

TEST_F(ModelTest, FlatTrackEndsOnlyAtTheTrackEnds)
{
    // Form 3 asks for flat ends. The joint at (20000, 0) must stay round on both segments, or the
    // corner would have a notch or a spur.
    auto track = mt::Track({P(0, 0), P(20000, 0), P(20000, 20000)}, 4000);
    track->Form = 3;
    const auto cs = Contours(*track);
    ASSERT_EQ(cs.size(), 2u);
    // 4000 / 3000 is 1 in integers, so n is 4. The round end has five points and the flat end two,
    // seven per segment, with the B end listed first.
    const int n = 4000 / 3000 + 3;
    // First segment: round at the joint (B end), flat at the track's start.
    ASSERT_EQ(cs[0].size(), size_t(n + 1 + 2));
    EXPECT_EQ(cs[0][size_t(n) + 1], (TPoint{-2000, 2000}));
    EXPECT_EQ(cs[0][size_t(n) + 2], (TPoint{-2000, -2000})) << "the square start reaches half the width back";
    // Second segment: flat at the track's end, round at the joint.
    ASSERT_EQ(cs[1].size(), size_t(2 + n + 1));
    EXPECT_EQ(cs[1][0], (TPoint{22000, 22000}));
    EXPECT_EQ(cs[1][1], (TPoint{18000, 22000}));
    for (const auto& c : cs) {
        ExpectSimpleContour(c, "flat-ended segment");
        EXPECT_GT(SignedArea(c), 0);
    }
    // The flat cap squares off exactly the half disc a round cap would add.
    const double rectangle = 20000.0 * 4000;
    const double roundCap = n * 2000.0 * 2000 * std::sin(Pi / n) / 2;
    // The sum is the 20000 long body, the 2000 deep square end and one flattened half circle: 80
    // million + 8 million + about 5.66 million.
    EXPECT_NEAR(SignedArea(cs[0]), rectangle + 2000.0 * 4000 + roundCap, 4 * 2000);
}

TEST_F(ModelTest, PadShapesAndCutCorners)
{
    auto square = mt::Pad(0, 0, 5000, 1000, PadSquare);
    EXPECT_EQ(Contours(*square)[0].size(), 4u);
    EXPECT_NEAR(std::abs(SignedArea(Contours(*square)[0])), 10000.0 * 10000, 1);
    auto rectY = mt::Pad(0, 0, 5000, 1000, PadRectY);
    auto octagon = mt::Pad(0, 0, 5000, 1000, PadOctagon);
    EXPECT_EQ(Contours(*octagon)[0].size(), 8u);
    auto smd = mt::Smd(0, 0, 6000, 4000);

    // Corner cutting is a global switch read when the contour is made, so the same pad objects
    // give different outlines from here on.
    G.ChamferCorners = 1;
    G.ChamferLength = 1000;
    const auto cut = Contours(*square);
    ASSERT_EQ(cut.size(), 1u);
    ASSERT_EQ(cut[0].size(), 8u);
    EXPECT_EQ(cut[0][0], (TPoint{-4000, 5000}));
    EXPECT_EQ(cut[0][1], (TPoint{4000, 5000}));
    EXPECT_EQ(cut[0][2], (TPoint{5000, 4000}));
    ExpectSimpleContour(cut[0], "chamfered square");
    // Each cut removes a right triangle with legs of 1000, 500000 square units, so four corners
    // cost 2 million.
    EXPECT_NEAR(std::abs(SignedArea(cut[0])), 10000.0 * 10000 - 4 * 1000.0 * 1000 / 2, 1);
    EXPECT_EQ(Contours(*rectY)[0].size(), 4u) << "shape 9 keeps its corners";
    EXPECT_EQ(Contours(*octagon)[0].size(), 8u);
    const auto smdCut = Contours(*smd);
    ASSERT_EQ(smdCut[0].size(), 8u);
    EXPECT_NEAR(std::abs(SignedArea(smdCut[0])), 6000.0 * 4000 - 2 * 1000.0 * 1000, 1);
    G.ChamferCorners = 0;
    EXPECT_EQ(Contours(*smd)[0].size(), 4u);

    // Shape 0 yields no contour, and neither does an SMD pad with fewer than its four corner
    // points. Callers must therefore not assume that element 0 exists.
    auto noShape = mt::Pad(0, 0, 5000, 1000, 0);
    EXPECT_TRUE(Contours(*noShape).empty());
    auto smdWithoutCorners = mt::Smd(0, 0, 6000, 4000);
    smdWithoutCorners->Points.resize(3);
    EXPECT_TRUE(Contours(*smdWithoutCorners).empty());
}

TEST_F(ModelTest, OblongPadWidthFollowsTheShapeExtra)
{
    auto pad = mt::Pad(0, 0, 4000, 1000, PadOblongX);
    // Builds the contour anew on each call so that changes to G take effect. The first point lies
    // at the pad's right end, half a width away from (4000, 0).
    auto width = [&] {
        const auto cs = Contours(*pad);
        return Dist(cs.at(0)[0], {4000, 0}) * 2;
    };
    EXPECT_NEAR(width(), 8000, 1);
    G.PadShapeExtra = 500;
    // The extra of 500 is added on each side, so the full width grows by 1000.
    EXPECT_NEAR(width(), 9000, 1);
    G.TestToolActive = 1;
    EXPECT_NEAR(width(), 8000, 1) << "the test tool leaves the extra out";
}

// Touching counts as crossing here: the T and the end-on-end case must report their common point.
// Parallel edges report none.
TEST_F(ModelTest, EdgeCrossingTable)
{
    struct Case {
        const char* what;
        TPoint p1, p2, p3, p4;
        bool crosses;
        TPoint x;
    };
    const Case cases[] = {
        {"an X", {0, 0}, {100, 100}, {0, 100}, {100, 0}, true, {50, 50}},
        {"a T", {0, 0}, {100, 0}, {50, -50}, {50, 0}, true, {50, 0}},
        {"end on end", {0, 0}, {100, 0}, {100, 0}, {100, 80}, true, {100, 0}},
        {"parallel", {0, 0}, {100, 0}, {0, 10}, {100, 10}, false, {}},
        {"apart", {0, 0}, {100, 0}, {200, -50}, {200, 50}, false, {}},
        {"lines would meet beyond the ends", {0, 0}, {100, 100}, {300, 0}, {150, 150}, false, {}},
        {"vertical through horizontal", {30, -1000}, {30, 1000}, {0, 7}, {100, 7}, true, {30, 7}},
        {"crossing at (1.5, 0.5), halves to even", {0, 0}, {3, 1}, {0, 1}, {3, 0}, true, {2, 0}},
    };
    for (const Case& c : cases) {
        // The preset value shows whether a call that finds no crossing wrote to its output all the
        // same.
        TPoint x{-1, -1};
        EXPECT_EQ(EdgeCrossing(c.p1, c.p2, c.p3, c.p4, x), c.crosses) << c.what;
        if (c.crosses)
            EXPECT_EQ(x, c.x) << c.what;
        else
            EXPECT_EQ(x, (TPoint{-1, -1})) << c.what << ": left alone";
    }
    TPoint x;
    // The x difference is 4000000000, beyond a 32-bit integer. The first edge ends at (2000000000,
    // 1), which lies on the vertical second edge, so that end is the expected crossing.
    ASSERT_TRUE(EdgeCrossing({-2000000000, 0}, {2000000000, 1}, {2000000000, -5}, {2000000000, 5}, x))
        << "differences beyond 32 bits";
    EXPECT_EQ(x, (TPoint{2000000000, 1}));
}

TEST_F(ModelTest, ContourObjectsMakesNodesAndReportsProgress)
{
    // Records the calls as text, so one comparison covers their values and their order.
    struct Recorder : IStepProgress {
        std::vector<std::string> calls;
        void SetStep(int s) override { calls.push_back("step " + std::to_string(s)); }
        void SetBar(int m, int p) override { calls.push_back("bar " + std::to_string(m) + " " + std::to_string(p)); }
        void SetProgress(int p) override { calls.push_back("at " + std::to_string(p)); }
        void Update() override { calls.push_back("update"); }
    } progress;
    // The board gets three elements and the list two. The bar's maximum of 3 thus comes from the
    // board, while the positions 0 and 1 come from the list.
    G.Objekte.Add(mt::Pad(0, 0, 1000, 100));
    G.Objekte.Add(mt::Pad(0, 0, 1000, 100));
    G.Objekte.Add(mt::Pad(0, 0, 1000, 100));
    TObjektList list;
    list.Add(mt::Pad(0, 0, 10000, 100));
    list.Add(mt::Track({P(0, 0), P(1000, 0), P(1000, 1000)}, 2000));
    const TContourSet set = ContourObjects(list, &progress);
    EXPECT_EQ(progress.calls, (std::vector<std::string>{"step 1", "bar 3 0", "update", "at 0", "at 1"}))
        << "the bar runs over the current board";
    // One contour for the pad and one for each of the two track segments.
    ASSERT_EQ(set.size(), 3u);
    const auto expected = Contours(*list[0]);
    ASSERT_EQ(set[0].size(), expected[0].size());
    for (size_t i = 0; i < set[0].size(); ++i) {
        EXPECT_EQ(set[0][i]->X, expected[0][i].x);
        EXPECT_EQ(set[0][i]->Y, expected[0][i].y);
        // Nodes come out unlinked and unmarked; only their coordinates are filled in.
        EXPECT_EQ(set[0][i]->Used, 0);
        EXPECT_TRUE(set[0][i]->Next.empty());
        EXPECT_EQ(set[0][i]->Prev, nullptr);
    }
    EXPECT_EQ(ContourObjects(list).size(), 3u) << "without a progress window";
}

TEST_F(ModelTest, DamagedSizesStayBounded)
{
    // A radius from a damaged file must not make millions of points.
    auto ring = mt::Ring(0, 0, 0, 0);
    // Unbounded, 1e12 / 5000 would ask for about 200 million steps per circle. The limit must
    // apply before points are made, not afterwards.
    ring->Size1 = 1e12f;
    const auto cs = Contours(*ring);
    for (const auto& c : cs)
        EXPECT_LE(c.size(), 300000u);
    auto pad = mt::Pad(0, 0, 1000, 0);
    pad->Size1 = 1e12f;
    // The two shape points are moved out to match the enormous radius, so both inputs of the
    // outline are far outside the 32-bit range.
    pad->Points = {P(-1e12, 0), P(1e12, 0)};
    EXPECT_LE(Contours(*pad).at(0).size(), 100000u);
}
