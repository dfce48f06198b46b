/*
 * Pins down the numbers behind thermal spokes, hatch lines, track end caps and points on a ring,
 * using elements built by hand whose sizes make the results easy to compute. The spoke tests turn
 * four corners into width, reach and direction through one helper, so they depend on the corner
 * order described there. Hatch results come as a flat list in which two neighbouring points form
 * one segment, so the hatch tests walk it in steps of two. Printing state and angles are passed
 * through the global G, which has to be set before the call under test.
 */
#include "platiq/model/thermal.h"

#include "platiq/model/geometry.h"

#include "model_test_support.h"

#include <QPolygonF>

#include <cmath>
#include <map>
#include <numbers>

using namespace plq;
using mt::P;

namespace {

constexpr double Deg = std::numbers::pi / 180;

// The first operand is widened to double so that the subtraction runs in double and the tight
// tolerances below hold for large coordinates.
double Dist(TFPoint a, TFPoint b) { return std::hypot(double(a.x) - b.x, double(a.y) - b.y); }
TFPoint Mid(TFPoint a, TFPoint b) { return P((double(a.x) + b.x) / 2, (double(a.y) + b.y) / 2); }

// Width, reach and direction (degrees clockwise from up) of a spoke from its
// corners: 0 and 3 at the centre, 1 and 2 at the tip.
struct Spoke {
    double width;
    double reach;
    double direction;
};

// Width is taken at the centre end only, and reach runs to the middle of the tip edge, not to a
// tip corner. Passing x before y to atan2 makes 0 point up and the angle grow clockwise; a tip
// straight to the left gives -90, which becomes 270.
Spoke Measure(const TCorners& c, TFPoint centre)
{
    const TFPoint tip = Mid(c[1], c[2]);
    double dir = std::atan2(double(tip.x) - centre.x, double(tip.y) - centre.y) / Deg;
    if (dir < 0)
        dir += 360;
    return {Dist(c[0], c[3]), Dist(tip, centre), dir};
}

}  // namespace

TEST_F(ModelTest, SpokeBytesPerCopperLayer)
{
    auto pad = mt::Pad(0, 0, 8000, 3000);
    // One byte belongs to each copper layer, lowest first: layer 1, 3, 5, then 6 in the top byte.
    pad->Spokes = 0x44332211;
    EXPECT_EQ(GetThermalSpokes(*pad, 1), 0x11);
    EXPECT_EQ(GetThermalSpokes(*pad, 3), 0x22);
    EXPECT_EQ(GetThermalSpokes(*pad, 5), 0x33);
    EXPECT_EQ(GetThermalSpokes(*pad, 6), 0x44);
    EXPECT_EQ(GetThermalSpokes(*pad, 2), 0) << "silkscreen has no spokes";
    SetThermalSpokes(*pad, 0xAB, 5);
    // Only the third byte may change. The cast makes the comparison unsigned, which matters once
    // the top byte reaches 0x80 further down.
    EXPECT_EQ(uint32_t(pad->Spokes), 0x44AB2211u);
    SetThermalSpokes(*pad, 0xFF, 7);
    SetThermalSpokes(*pad, 0xFF, 0);
    EXPECT_EQ(uint32_t(pad->Spokes), 0x44AB2211u) << "other layers change nothing";
    SetThermalSpokes(*pad, 0x80, 6);
    EXPECT_EQ(uint32_t(pad->Spokes), 0x80AB2211u);

    pad->Spokes = DefaultSpokeBits;
    // Spoke k is bit k - 1 of the layer's byte, so 0x55 (01010101) lights the odd spokes. Layer 3
    // has its own byte, and spoke numbers outside 1 to 8 count as off.
    for (int k = 1; k <= 8; ++k)
        EXPECT_EQ(HasThermalSpoke(*pad, k, 1), k % 2 == 1) << "0x55: spokes 1, 3, 5, 7";
    EXPECT_FALSE(HasThermalSpoke(*pad, 1, 3));
    EXPECT_FALSE(HasThermalSpoke(*pad, 0, 1));
    EXPECT_FALSE(HasThermalSpoke(*pad, 9, 1));
}

TEST_F(ModelTest, RoundPadSpokeReachesBeyondTheClearance)
{
    auto pad = mt::Pad(10000, -20000, 8000, 3000);
    pad->Clearance = 4000;
    // The pad size acts as a radius here. Spoke 1 points towards growing y, and its width is size
    // / 1.5, so corners 0 and 2 lie 2666.67 to either side of the centre.
    const TCorners c = PadThermalSpokeCorners(*pad, 1, 0);
    EXPECT_NEAR(c[0].x, 10000 - 8000 / 1.5 / 2, 0.01);
    EXPECT_NEAR(c[0].y, -20000, 0.01);
    EXPECT_NEAR(c[1].y, -20000 + 12500, 0.01) << "8000 + 4000 + 500";
    EXPECT_NEAR(c[2].x, 10000 + 8000 / 1.5 / 2, 0.01);
    EXPECT_NEAR(Measure(c, pad->Pos).width, 5333.33, 0.01);

    pad->Printing = 1;
    G.PrintFactor = 0.1;
    // While printing, the extra 500 is scaled by the print factor: 8000 + 4000 + 500 * 0.1 =
    // 12050.
    EXPECT_NEAR(Measure(PadThermalSpokeCorners(*pad, 1, 0), pad->Pos).reach, 12050, 0.01);
    // Has to be reset, or the loop below would measure 12050 instead of 12500.
    pad->Printing = 0;

    // Param is a percentage of the normal width, so 200 doubles it.
    pad->Param = 200;
    EXPECT_NEAR(Measure(PadThermalSpokeCorners(*pad, 3, 0), pad->Pos).width, 2 * 5333.33, 0.02);
    // Each spoke turns by 45 degrees and by the pad's own rotation, clockwise.
    for (int k = 1; k <= 8; ++k) {
        const Spoke s = Measure(PadThermalSpokeCorners(*pad, k, 30), pad->Pos);
        // The turn of 30 gives directions from 30 to 345, which stay clear of the jump between 360
        // and 0 that a plain tolerance cannot bridge.
        EXPECT_NEAR(s.direction, std::fmod((k - 1) * 45 + 30, 360.0), 1e-3) << k;
        EXPECT_NEAR(s.reach, 12500, 0.01) << "a round pad is equally far everywhere";
    }
}

TEST_F(ModelTest, DiagonalSpokesAimAtTheGrownCorners)
{
    struct Case {
        uint8_t shape;
        double ex, ey;  // half extents of the pad
    };
    const double r = 5000, c = 2000;
    const Case cases[] = {{PadSquare, r, r}, {PadRectX, 2 * r, r}, {PadRectY, r, 2 * r}};
    for (const Case& cs : cases) {
        auto pad = mt::Pad(0, 0, r, 1000, cs.shape);
        pad->Clearance = int32_t(c);
        // The aim is the corner after growing both half extents by the clearance, so it is not 45
        // degrees for a rectangle. PadRectX gives atan2(12000, 7000), about 59.74 degrees, and a
        // corner distance of about 13892.
        const double cornerDir = std::atan2(c + cs.ex, c + cs.ey) / Deg;  // clockwise from up
        const double cornerDist = std::hypot(c + cs.ex, c + cs.ey);
        // Spokes 2, 4, 6 and 8 in turn: upper right, lower right, lower left, upper left. The
        // other three are mirror images of the first direction; for PadRectX they are about
        // 120.26, 239.74 and 300.26.
        const double expected[] = {cornerDir, 180 - cornerDir, 180 + cornerDir, 360 - cornerDir};
        for (int i = 0; i < 4; ++i) {
            const int k = 2 + 2 * i;
            const Spoke s = Measure(PadThermalSpokeCorners(*pad, k, 0), pad->Pos);
            EXPECT_NEAR(s.direction, expected[i], 1e-3) << "shape " << int(cs.shape) << " spoke " << k;
            EXPECT_NEAR(s.reach, cornerDist + 500, 0.05) << "shape " << int(cs.shape) << " spoke " << k;
        }
        // Straight spokes use just the half extent along their own axis: for PadRectX 7500 upwards
        // and 12500 to the right.
        const Spoke up = Measure(PadThermalSpokeCorners(*pad, 1, 0), pad->Pos);
        EXPECT_NEAR(up.reach, c + cs.ey + 500, 0.01);
        const Spoke right = Measure(PadThermalSpokeCorners(*pad, 3, 0), pad->Pos);
        EXPECT_NEAR(right.reach, c + cs.ex + 500, 0.01);
    }
    // A square pad's diagonal spoke reaches sqrt(2) x (r + c) + 500.
    auto square = mt::Pad(0, 0, r, 1000, PadSquare);
    square->Clearance = int32_t(c);
    EXPECT_NEAR(Measure(PadThermalSpokeCorners(*square, 2, 0), square->Pos).reach, std::sqrt(2.0) * 7000 + 500, 0.05);
    // A round or octagonal pad keeps its diagonals at 45 degrees and c + r long.
    auto octagon = mt::Pad(0, 0, r, 1000, PadOctagon);
    octagon->Clearance = int32_t(c);
    const Spoke d = Measure(PadThermalSpokeCorners(*octagon, 4, 0), octagon->Pos);
    EXPECT_NEAR(d.direction, 135, 1e-3);
    EXPECT_NEAR(d.reach, 7500, 0.05);
    // An oblong pad's diagonals aim at its stretched corners too, and reach
    // past the rounded corner.
    auto oblong = mt::Pad(0, 0, r, 1000, PadOblongX);
    oblong->Clearance = int32_t(c);
    const Spoke o = Measure(PadThermalSpokeCorners(*oblong, 2, 0), oblong->Pos);
    EXPECT_NEAR(o.direction, std::atan2(c + 2 * r, c + r) / Deg, 1e-3);
    // Where that direction leaves the grown pad: the end circle of radius r + c
    // around (r, 0).
    const double ux = std::sin(o.direction * Deg);
    // Solves |t * u - (r, 0)| = r + c for the distance t along the spoke direction u. The plus
    // sign picks the exit point, because the centre lies inside that circle. Here b is about 4319
    // and edge about 10850.
    const double b = r * ux, edge = b + std::sqrt(b * b - r * r + (r + c) * (r + c));
    // The bounds leave the exact length open: the spoke must pass the rounded edge by at least
    // 450, yet stay shorter than the spoke of a rectangle of the same extents, about 14392.
    EXPECT_GT(o.reach, edge + 500 * 0.9);
    EXPECT_LT(o.reach, std::hypot(c + 2 * r, c + r) + 500);
}

TEST_F(ModelTest, SmdSpokesFromTheCentreOfTheCorners)
{
    auto smd = mt::Smd(0, 0, 6000, 4000);
    MoveObjekt(*smd, 1000, -2000);  // the corners rule, not the creation centre
    smd->Clearance = 4000;
    const TFPoint centre = P(1000, -2000);
    const Spoke up = Measure(SmdThermalSpokeCorners(*smd, 1, 0), centre);
    // The exact comparison works because the width is rounded to a whole number, unlike that of a
    // round pad.
    EXPECT_EQ(up.width, 1333) << "round(4000 / 3), a whole number";
    EXPECT_NEAR(up.reach, 2000 + 4000 + 500, 0.01);
    EXPECT_NEAR(up.direction, 0, 1e-3);
    EXPECT_NEAR(Measure(SmdThermalSpokeCorners(*smd, 7, 0), centre).reach, 3000 + 4000 + 500, 0.01);
    const Spoke diag = Measure(SmdThermalSpokeCorners(*smd, 4, 0), centre);
    // Half extents plus clearance are 7000 and 6000, so spoke 4 points to about 130.6 degrees,
    // measured clockwise from up.
    EXPECT_NEAR(diag.direction, 180 - std::atan2(7000.0, 6000.0) / Deg, 1e-3);
    EXPECT_NEAR(diag.reach, std::hypot(7000.0, 6000.0) + 500, 0.05);
    smd->Param = 50;
    EXPECT_EQ(Measure(SmdThermalSpokeCorners(*smd, 1, 0), centre).width, 667) << "round(666.67)";
    smd->Printing = 1;
    G.PrintFactor = 0.1;
    EXPECT_NEAR(Measure(SmdThermalSpokeCorners(*smd, 1, 0), centre).reach, 6050, 0.01);
}

// The sets hold the spokes that are on, in order, turned as the pad is; an
// SMD pad reads layer 1's byte on any layer.
TEST_F(ModelTest, SpokeSetsHoldTheSpokesThatAreOn)
{
    // Compares without tolerance: a set must hold the very corners that the single-spoke functions
    // return for the same arguments.
    const auto same = [](const TCorners& a, const TCorners& b) {
        for (size_t i = 0; i < a.size(); ++i)
            if (!(a[i] == b[i]))
                return false;
        return true;
    };
    auto pad = mt::Pad(10000, -20000, 8000, 3000, PadSquare, 3);
    pad->Clearance = 4000;
    G.RotationAngle = 30;
    // Turning about its own position leaves the pad where it is and changes only its rotation,
    // which is read back below instead of assuming 30.
    RotateObjekt(*pad, pad->Pos);
    // 0x82 is 10000010, so bits 1 and 7 are set; the byte of layer 1 is 0, which is why the set
    // for that layer is empty.
    pad->Spokes = 0x8200;  // layer 3: spokes 2 and 8
    const double rotation = PadRotation(*pad);
    EXPECT_TRUE(PadThermalSpokes(*pad, 1, pad->Size1).empty());
    // A size other than Size1 shows that the corners follow the size passed in and not the pad's
    // own.
    const TSpokeSet set = PadThermalSpokes(*pad, 3, 9000);
    ASSERT_EQ(set.Count, 2u);
    EXPECT_TRUE(same(set.Corners[0], PadThermalSpokeCornersAt(*pad, 9000, 2, rotation)));
    EXPECT_TRUE(same(set.Corners[1], PadThermalSpokeCornersAt(*pad, 9000, 8, rotation)));

    auto smd = mt::Smd(0, 0, 6000, 4000, 3);
    // Layer 1's byte 0x05 gives two spokes. The layer-3 byte 0x01 would give just one, so the
    // count tells which byte was read.
    smd->Spokes = 0x0105;  // spokes 1 and 3; the layer-3 byte is not read
    const TSpokeSet s = SmdThermalSpokes(*smd);
    ASSERT_EQ(s.Count, 2u);
    EXPECT_TRUE(same(s.Corners[0], SmdThermalSpokeCorners(*smd, 1, SmdRotation(*smd))));
    EXPECT_TRUE(same(s.Corners[1], SmdThermalSpokeCorners(*smd, 3, SmdRotation(*smd))));
}

TEST_F(ModelTest, ZoneHatchCoversExactlyTheInsideOfAnLShape)
{
    // No vertex lies on a hatch line, so the hatch must follow the shape exactly.
    const double o = 1234;
    auto zone = mt::Zone({P(o, o), P(o + 60000, o), P(o + 60000, o + 30000), P(o + 30000, o + 30000),
                          P(o + 30000, o + 60000), P(o, o + 60000)},
                         1000);
    const int32_t pitch = 7000;
    const std::vector<TPoint> lines = ZoneHatchLines(*zone, pitch);
    ASSERT_EQ(lines.size() % 2, 0u);
    // Inside length of a vertical line x, from the shape, and likewise horizontally.
    auto insideAt = [o](double v) {
        if (v <= o || v >= o + 60000)
            return 0.0;
        return v < o + 30000 ? 60000.0 : 30000.0;
    };
    // Lengths are summed per line, so a line may be split into several segments without failing.
    std::map<int32_t, double> vertical, horizontal;
    for (size_t i = 0; i < lines.size(); i += 2) {
        const TPoint a = lines[i], b = lines[i + 1];
        ASSERT_TRUE(a.x == b.x || a.y == b.y) << "hatch lines are vertical or horizontal";
        if (a.x == b.x) {
            EXPECT_EQ(a.x % pitch, 0);
            EXPECT_LT(a.y, b.y) << "sorted upwards";
            vertical[a.x] += b.y - a.y;
        } else {
            EXPECT_EQ(a.y % pitch, 0);
            EXPECT_LT(a.x, b.x) << "sorted to the right";
            horizontal[a.y] += b.x - a.x;
        }
    }
    for (int32_t v = 0; v <= 70000; v += pitch) {
        // Indexing the map yields 0 for a line without segments, so missing lines and lines
        // outside the shape are checked too. The tolerance of 2 allows for rounding at both ends.
        EXPECT_NEAR(vertical[v], insideAt(v), 2) << "x = " << v;
        EXPECT_NEAR(horizontal[v], insideAt(v), 2) << "y = " << v;
    }
    // An element that is not a zone, or a pitch of 0, gives no lines.
    EXPECT_TRUE(ZoneHatchLines(*mt::Track({P(0, 0), P(100000, 100000)}), pitch).empty());
    EXPECT_TRUE(ZoneHatchLines(*zone, 0).empty());
}

TEST_F(ModelTest, ZoneVertexOnAHatchLineMovesOffIt)
{
    auto zone = mt::Zone({P(0, 1000), P(70000, 1000), P(70000, 20500), P(0, 20500)}, 0);
    // The corners at x = 0 and x = 70000 both lie on the grid and are shifted by 2, which shows in
    // the ends of the horizontal lines.
    const std::vector<TPoint> lines = ZoneHatchLines(*zone, 7000);
    int horizontal = 0;
    for (size_t i = 0; i < lines.size(); i += 2) {
        // Skips the vertical lines; their ends lie at different heights.
        if (lines[i].y != lines[i + 1].y)
            continue;
        ++horizontal;
        EXPECT_EQ(lines[i].x, 2);
        EXPECT_EQ(lines[i + 1].x, 70002) << "x = 70000 is a multiple of the pitch";
    }
    EXPECT_EQ(horizontal, 2) << "y = 7000 and 14000";
}

TEST_F(ModelTest, MaskHatchIsDiagonalAndInside)
{
    auto zone = mt::Zone({P(1500, 1200), P(5500, 1200), P(5500, 1500), P(1500, 1500)}, 0);
    const std::vector<TPoint> lines = MaskZoneHatchLines(*zone, 1000);
    ASSERT_FALSE(lines.empty());
    ASSERT_EQ(lines.size() % 2, 0u);
    QPolygonF shape;
    for (const TFPoint& p : zone->Points)
        shape << QPointF(p.x, p.y);
    for (size_t i = 0; i < lines.size(); i += 2) {
        const TPoint a = lines[i], b = lines[i + 1];
        EXPECT_FALSE(a == b) << "a line that only touches a corner gives no segment";
        EXPECT_LT(a.y, b.y);
        // Along such a line x + y stays constant. For 3000 it runs from (1800, 1200) to (1500,
        // 1500), which is itself a corner where two edges meet.
        EXPECT_EQ(b.x - a.x, -(b.y - a.y)) << "up and to the left at 45 degrees";
        EXPECT_EQ((a.x + a.y) % 1000, 0) << "on the diagonal grid";
        // The midpoint is tested because the ends lie on the outline, where an inside test is
        // ambiguous.
        EXPECT_TRUE(shape.containsPoint(QPointF((a.x + b.x) / 2.0, (a.y + b.y) / 2.0), Qt::OddEvenFill));
    }
    // The lines x + y = 1000 n meet the strip from 3000 to 7000; 7000 only
    // touches its corner (5500, 1500), found on two edges but counted once.
    EXPECT_EQ(lines.size(), size_t(2 * 4));
}

TEST_F(ModelTest, TrackCapsAndFlatEnds)
{
    auto track = mt::Track({P(0, 0), P(1000, 0)}, 2000);
    EXPECT_FALSE(TrackEndIsFlat(*track, true));
    // Form 2 flattens the end but not the start; form 1 flattens the start.
    track->Form = 2;
    EXPECT_FALSE(TrackEndIsFlat(*track, true));
    EXPECT_TRUE(TrackEndIsFlat(*track, false));
    track->Form = 1;
    EXPECT_TRUE(TrackEndIsFlat(*track, true));

    // Corners 0 and 1 lie across the track's end, 2 and 3 half the width further out.
    TCorners c = TrackEndCapCorners(*track, P(1000, 0), 2000, VectorAngle(P(0, 0), P(1000, 0)));
    EXPECT_EQ(c[0], P(1000, -1000));
    EXPECT_EQ(c[1], P(1000, 1000));
    EXPECT_EQ(c[2], P(2000, 1000));
    EXPECT_EQ(c[3], P(2000, -1000));
    // Upwards: the cap reaches half the width beyond the end, across the full width.
    c = TrackEndCapCorners(*track, P(0, 500), 400, VectorAngle(P(0, 0), P(0, 500)));
    for (const TFPoint& p : c)
        EXPECT_NEAR(std::abs(p.x), 200, 1e-3);
    // Minimum and maximum check the extent from 500 to 700 without fixing the corner order.
    EXPECT_NEAR(std::max({c[0].y, c[1].y, c[2].y, c[3].y}), 700, 1e-3);
    EXPECT_NEAR(std::min({c[0].y, c[1].y, c[2].y, c[3].y}), 500, 1e-3);
}

TEST_F(ModelTest, PointOnCircleCountsCounterClockwise)
{
    auto ring = mt::Ring(100, 200, 1000, 800);
    // Unlike the spokes, angles here start at +x and grow counter-clockwise: 90 lies straight
    // above the centre, at 200 + 900.
    const TFPoint q = PointOnCircle(*ring, 900, 90);
    EXPECT_NEAR(q.x, 100, 1e-3);
    EXPECT_NEAR(q.y, 1100, 1e-3);
    const TFPoint r = PointOnCircle(*ring, 900, 180);
    EXPECT_NEAR(r.x, -800, 1e-3);
    EXPECT_NEAR(r.y, 200, 1e-3);
    // The true angle is about -0.006 degrees; wrapped to 359.994 and then rounded it would become
    // 360.
    EXPECT_EQ(CircleAngleOfPoint(*ring, P(1100, 199.9)), 0) << "slightly below +x is 0, not 360";
}
