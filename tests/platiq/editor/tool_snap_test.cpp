// Snapping of cursor points, drag offsets and dragged nodes, the board clamp
// and the bend corners of track edges.
#include "../model/model_test_support.h"
#include "platiq/editor/tool_snap.h"
#include "platiq/model/objekt_list.h"

#include <optional>

using namespace plq;
using mt::P;

namespace {

class SnapTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        G.Zoom = 0.001;  // 10000 units = 10 pixels
        G.Raster = 10000;
        G.Nullpunkt = {0, 0};
        G.ActiveLayer = 1;
    }
    TObjekt* Add(std::unique_ptr<TObjekt> o) { return list.Add(std::move(o)); }
    TObjektList list;
    TSnapContext ctx;
};

}  // namespace

TEST_F(SnapTest, BendCornersAndTheCasesWithoutOne)
{
    struct Case {
        int mode;
        TFPoint s, e;
        std::optional<TFPoint> corner;
    };
    const Case cases[] = {
        {0, P(0, 0), P(30, 10), P(20, 0)},     // straight, then 45 degrees into E
        {0, P(0, 0), P(-30, -10), P(-20, 0)},  // the same mirrored
        {0, P(0, 0), P(10, 30), P(0, 20)},
        {1, P(0, 0), P(30, 10), P(10, 10)},    // 45 degrees out of S, then straight
        {1, P(0, 0), P(-10, 30), P(-10, 10)},
        {2, P(0, 0), P(30, 10), P(0, 10)},     // vertical first
        {3, P(0, 0), P(30, 10), P(30, 0)},     // horizontal first
        {4, P(0, 0), P(30, 10), std::nullopt},  // one straight segment
        {0, P(0, 0), P(30, 0), std::nullopt},   // horizontal: the corner would be an end
        {0, P(0, 0), P(0, 30), std::nullopt},   // vertical
        {0, P(0, 0), P(20, 20), std::nullopt},  // diagonal
        {1, P(0, 0), P(20, -20), std::nullopt},
        {1, P(0, 0), P(30, 0), std::nullopt},
        {2, P(0, 0), P(0, 30), std::nullopt},
        {3, P(0, 0), P(30, 0), std::nullopt},
        {0, P(5, 5), P(5, 5), std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<TFPoint> got = BendCorner(c.s, c.e, c.mode);
        ASSERT_EQ(got.has_value(), c.corner.has_value()) << "mode " << c.mode << " to " << c.e.x << "," << c.e.y;
        if (got) {
            EXPECT_EQ(got->x, c.corner->x) << "mode " << c.mode;
            EXPECT_EQ(got->y, c.corner->y) << "mode " << c.mode;
        }
    }
}

TEST_F(SnapTest, CaptureRadiusFollowsTheElementAndStaysBetween8And50Pixels)
{
    struct Case {
        std::unique_ptr<TObjekt> obj;
        double zoom;
        int32_t radius;
    };
    std::vector<Case> cases;
    cases.push_back({mt::Pad(0, 0, 10000, 4000), 0.001, 10000});   // 1 mm radius = 10 px
    cases.push_back({mt::Pad(0, 0, 1000, 400), 0.001, 8000});      // tiny: 8 px
    cases.push_back({mt::Pad(0, 0, 100000, 4000), 0.001, 50000});  // huge: 50 px
    cases.push_back({mt::Pad(0, 0, 100000, 4000), 0.0001, 100000});
    cases.push_back({mt::Smd(0, 0, 30000, 20000), 0.001, 10000});  // the smaller half side
    cases.push_back({mt::Track({P(0, 0), P(1, 1)}, 24000), 0.001, 12000});
    cases.push_back({mt::Ring(0, 0, 30000, 10000), 0.001, 10000});
    auto text = NewObjekt();
    text->Kind = KindText;
    cases.push_back({std::move(text), 0.0005, 16000});  // 5000 would be 2.5 px
    for (Case& c : cases) {
        G.Zoom = c.zoom;
        EXPECT_EQ(CaptureRadius(*c.obj), c.radius) << int(c.obj->Kind) << " at " << c.zoom;
    }
}

TEST_F(SnapTest, PadsCatchBeforeNodesAndModifiersSwitchSnapsOff)
{
    Add(mt::Track({P(100000, -100000), P(200000, -100000)}, 4000));
    Add(mt::Pad(106000, -100000, 10000, 4000));
    // The node is nearer, the pad still wins.
    TFPoint p = P(101000, -100000);
    EXPECT_TRUE(MagneticSnap(p, false, list, ctx));
    EXPECT_EQ(p.x, 106000);
    // Out of every pad's reach a node catches.
    p = P(196000, -100000);
    EXPECT_TRUE(MagneticSnap(p, false, list, ctx));
    EXPECT_EQ(p.x, 200000);
    // Ctrl and Shift: neither snap.
    ctx.Mods.Ctrl = ctx.Mods.Shift = true;
    p = P(101000, -100000);
    EXPECT_FALSE(MagneticSnap(p, false, list, ctx));
    EXPECT_EQ(p.x, 101000);
    EXPECT_FALSE(SnapPoint(p, list, ctx));
    EXPECT_EQ(p.x, 101000) << "no grid either";
    // Ctrl alone: no grid, but the pad catches.
    ctx.Mods.Shift = false;
    p = P(104500, -101500);
    EXPECT_TRUE(SnapPoint(p, list, ctx));
    EXPECT_EQ(p.x, 106000);
    p = P(150300, -130300);
    EXPECT_FALSE(SnapPoint(p, list, ctx));
    EXPECT_EQ(p.x, 150300) << "Ctrl keeps the point off the grid";
    // The switch in the status bar.
    ctx.Mods.Ctrl = false;
    G.MagneticSnapOn = 0;
    p = P(104500, -101500);
    EXPECT_FALSE(SnapPoint(p, list, ctx));
    EXPECT_EQ(p.x, 100000) << "grid only";
}

TEST_F(SnapTest, AGridPointWithinAPadIsPulledOntoItsCentre)
{
    Add(mt::Pad(108000, -100000, 10000, 4000));
    // The cursor is out of the pad's reach, its grid point (100000, -100000)
    // is not.
    TFPoint p = P(96000, -104000);
    EXPECT_FALSE(MagneticSnap(p, false, list, ctx));
    p = P(96000, -104000);
    EXPECT_TRUE(SnapPoint(p, list, ctx));
    EXPECT_EQ(p.x, 108000);
    EXPECT_EQ(p.y, -100000);
}

TEST_F(SnapTest, MarkedElementsAndHiddenOnesOfferNothingWhenExcluded)
{
    TObjekt* pad = Add(mt::Pad(100000, -100000, 10000, 4000));
    pad->Selected = 1;
    TFPoint p = P(103000, -100000);
    EXPECT_FALSE(MagneticSnap(p, true, list, ctx));
    EXPECT_TRUE(MagneticSnap(p, false, list, ctx));
    pad->Selected = 0;
    pad->Layer = 5;  // an inner layer, hidden
    p = P(103000, -100000);
    EXPECT_FALSE(MagneticSnap(p, false, list, ctx));
}

TEST_F(SnapTest, ARingOffersItsCentreAndTheEndsOfAnArc)
{
    TObjekt* ring = Add(mt::Ring(100000, -100000, 22000, 18000));
    TFPoint p = P(104000, -100000);
    EXPECT_TRUE(MagneticSnap(p, false, list, ctx));
    EXPECT_EQ(p.x, 100000);
    p = P(119000, -103000);
    EXPECT_FALSE(MagneticSnap(p, false, list, ctx)) << "a full ring has no ends";
    ring->Spokes = 0;
    ring->Width = 90000;
    p = P(119000, -103000);
    EXPECT_TRUE(MagneticSnap(p, false, list, ctx));
    EXPECT_NEAR(p.x, 120000, 1);
    EXPECT_NEAR(p.y, -100000, 1);
}

TEST_F(SnapTest, ADragDroppedNearItsStartSnapsBackAndOffsetsGoInGridSteps)
{
    ctx.SelectionDrag = true;
    ctx.DragOrigin = P(123456, -234567);
    // Dropped 8 px from where it started.
    TFPoint at = P(130456, -230567);
    ASSERT_TRUE(MagneticSnap(at, true, list, ctx));
    EXPECT_EQ(at.x, ctx.DragOrigin.x);
    EXPECT_EQ(at.y, ctx.DragOrigin.y);
    ctx.SelectionDrag = false;
    TFPoint d = P(26000, -14000);
    EXPECT_FALSE(SnapDragOffset(d, ctx.DragOrigin, false, list, ctx));
    EXPECT_EQ(d.x, 30000);
    EXPECT_EQ(d.y, -10000);
    d = P(26000, -14000);
    ctx.Mods.Ctrl = true;
    SnapDragOffset(d, ctx.DragOrigin, false, list, ctx);
    EXPECT_EQ(d.x, 26000) << "Ctrl: free offsets";
}

TEST_F(SnapTest, ClampKeepsPlacedBoundsOnTheBoard)
{
    G.PlatineWidth = 1000000;
    G.PlatineHeight = 500000;
    G.Raster = 12700;
    const TRect placed{100000, -300000, 200000, -200000};
    // Off the left edge: stops at x = 0, or the grid x nearest to it.
    TFPoint o = ClampToBoard(P(-150000, 0), placed, true);
    EXPECT_EQ(o.x, -100000);
    EXPECT_EQ(o.y, 0);
    o = ClampToBoard(P(-150000, 0), placed, false);
    EXPECT_EQ(o.x, -101600) << "the grid coordinate nearest to -100000";
    EXPECT_EQ(o.y, 0) << "an unclamped coordinate stays as it is";
    o = ClampToBoard(P(900000, 250000), placed, true);
    EXPECT_EQ(o.x, 800000);
    EXPECT_EQ(o.y, 200000);
    o = ClampToBoard(P(0, -400000), placed, true);
    EXPECT_EQ(o.y, -200000);
    o = ClampToBoard(P(5, -5), placed, false);
    EXPECT_EQ(o.x, 5);
    EXPECT_EQ(o.y, -5);

    // A group wider and taller than the board, pushed off its left and top
    // edges: the second check of each axis applies too, so the group ends
    // at the right and the lower edge.
    const TRect wide{0, -700000, 1200000, 0};
    o = ClampToBoard(P(-50000, 30000), wide, true);
    EXPECT_EQ(o.x, -200000) << "right edge on the board's right edge";
    EXPECT_EQ(o.y, 200000) << "lower edge on the board's lower edge";
}

TEST_F(SnapTest, ArcAnglesGoIn15DegreeStepsOrFreeWithCtrl)
{
    auto ring = mt::Ring(0, 0, 20000, 10000);
    struct Case {
        TFPoint p;
        bool ctrl;
        int32_t angle;
    };
    const Case cases[] = {
        {P(10000, 0), false, 0},           {P(0, 10000), false, 90000},
        {P(-10000, 0), false, 180000},     {P(0, -10000), false, 270000},
        {P(10000, 2000), false, 15000},    // 11.3 degrees
        {P(10000, -1000), false, 0},       // 354.3 degrees: 360 becomes 0
        {P(10000, 2000), true, 11310},     // thousandths of a degree
        {P(10000, -1), true, 359994},      // 359.9943 degrees
        {P(10000000, -1), true, 0},        // 359.99999: 360000 becomes 0
        {P(-10000, -10000), true, 225000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ArcAngleAt(*ring, c.p, c.ctrl), c.angle) << c.p.x << "," << c.p.y << " ctrl " << c.ctrl;
}

TEST_F(SnapTest, DraggedNodesSnapToRaysAndCorners)
{
    // A track P0 - P1 - P2, node 1 dragged.
    auto track = mt::Track({P(0, 0), P(50000, 5000), P(100000, 0)});
    // Two neighbours, the next one exactly diagonal from the cursor: it is
    // the reference, and the first candidate within reach is its own x with
    // the other's y.
    TFPoint p = P(96000, -4000);
    EXPECT_TRUE(NodeAngleSnap(p, *track, 1, false));
    EXPECT_EQ(p.x, 100000);
    EXPECT_EQ(p.y, 0);
    // One segment axis-parallel, the other at 45 degrees.
    auto diag = mt::Track({P(0, 0), P(0, 0), P(100000, 20000)});
    p = P(81000, 3000);
    EXPECT_TRUE(NodeAngleSnap(p, *diag, 1, false));
    EXPECT_EQ(p.x, 80000) << "horizontal from (0,0), then 45 degrees into (100000, 20000)";
    EXPECT_EQ(p.y, 0);
    // Steep neighbours: diagonal out of the reference, then vertical.
    auto steep = mt::Track({P(0, 0), P(0, 0), P(20000, 100000)});
    p = P(21000, 21000);
    EXPECT_TRUE(NodeAngleSnap(p, *steep, 1, false));
    EXPECT_EQ(p.x, 20000);
    EXPECT_EQ(p.y, 20000);
    // One neighbour and the ray: within 0.8 mm of the 45-degree ray through it.
    auto end = mt::Track({P(0, 0), P(50000, 53000)});
    p = P(50000, 53000);
    EXPECT_TRUE(NodeAngleSnap(p, *end, 1, true));
    EXPECT_NEAR(std::abs(p.x), std::abs(p.y), 2) << "on the diagonal through (0, 0)";
    EXPECT_NEAR(std::hypot(p.x, p.y), std::hypot(50000, 53000), 2) << "turned, not moved along";
    p = P(50000, 65000);
    EXPECT_FALSE(NodeAngleSnap(p, *end, 1, true)) << "too far from every ray";
    // A segment midpoint and an element without neighbours never snap.
    p = P(1, 1);
    EXPECT_FALSE(NodeAngleSnap(p, *track, 10001, true));
    auto single = mt::Track({P(0, 0)});
    EXPECT_FALSE(NodeAngleSnap(p, *single, 0, true));
}

TEST_F(SnapTest, ZoneNodesHaveWrappingNeighbours)
{
    auto zone = NewObjekt();
    InitZone(*zone, 2000, 1);
    for (const TFPoint& q : {P(0, 0), P(100000, 0), P(100000, 100000), P(3000, 96000)})
        AddObjektPoint(*zone, q);
    // Node 3: neighbours node 2 and node 0 (wrapped); the axis corner is (0, 100000).
    TFPoint p = P(3000, 96000);
    EXPECT_TRUE(NodeAngleSnap(p, *zone, 3, false));
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 100000);
}
