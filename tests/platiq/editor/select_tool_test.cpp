// The standard tool as a state machine without widgets: selecting, dragging
// with rubber-band following, the zero point and node editing.
#include "../model/model_test_support.h"
#include "platiq/editor/fadenkreuz.h"
#include "platiq/editor/node_edit.h"
#include "platiq/editor/rubber_band.h"
#include "platiq/editor/select_tool.h"
#include "platiq/model/objekt_list.h"
#include "platiq/model/platine.h"
#include "platiq/model/undo.h"

using namespace plq;
using mt::P;

namespace {

// Stands in for the drawing side of the tool. It draws nothing and only keeps what the tool asked
// for, so the tests can run without a window.
struct Host : TToolHost {
    bool crosshair = false;
    int previews = 0;
    void DrawDragPreview(const std::vector<TObjekt*>&, bool, TFPoint, TFPoint, bool) override
    {
        // A preview counts as showing the crosshair too, so CrosshairShown is true after it until
        // something hides or erases it.
        ++previews;
        crosshair = true;
    }
    void DrawCrosshair(TFPoint, bool) override { crosshair = true; }
    void HideCrosshair() override { crosshair = false; }
    bool CrosshairShown() const override { return crosshair; }
    void EraseOverlays() override { crosshair = false; }
    // Whether each view update left out the component centre marks.
    std::vector<uint8_t> centreMarksLeftOut;
    // The flag is copied at the moment of the call, because the tool clears it again afterwards
    // and a later look would find only 0.
    void UpdateView() override { centreMarksLeftOut.push_back(G.SuppressCentreMarks); }
};

// Records the menus and edits the tool asks for. The start values mean "not called": -2 for the
// context menu lies outside the list indexes, so an opened menu can be told from none.
struct SelHost : TSelectHost {
    int frames = 0;
    int contextMenu = -2;
    TObjekt* nodeMenu = nullptr;
    int node = -1;
    TObjekt* edited = nullptr;
    bool nearZero = false;
    // The answer ignores the position: a test that sets nearZero makes every press count as one on
    // the zero point.
    bool NearZeroPoint(TFPoint) const override { return nearZero; }
    // Counts calls, not frames. Erasing goes through the same call as drawing, so one frame that
    // is drawn and removed counts twice.
    void DrawSelectionRect(TFPoint, TFPoint) override { ++frames; }
    void ShowContextMenu(int i) override { contextMenu = i; }
    void ShowNodeMenu(TObjekt& o, int k) override
    {
        nodeMenu = &o;
        node = k;
    }
    void EditElement(TObjekt& o) override { edited = &o; }
};

class SelectTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        // The project and the settings in G are global, so each test empties them before and
        // after. Without this, elements and undo steps would leak into the next test.
        ResetProject();
        NewProject();
        // 10000 board units are 1 mm, so 1000 units are one pixel and the grid set below is 1 mm
        // or 10 pixels. The pixel distances in the tests follow from this.
        G.Zoom = 0.001;  // 10 px a mm
        G.Raster = 10000;
        G.Nullpunkt = {0, 0};
        G.PlatineWidth = 1000000;
        G.PlatineHeight = 1000000;
        G.ActiveLayer = 1;
        // Off, so that short pad drags are not pulled back to where they started. The test for
        // that turns it on itself.
        G.MagneticSnapOn = 0;
    }
    void TearDown() override
    {
        ResetProject();
        ModelTest::TearDown();
    }
    static TToolEvent Ev(TFPoint p, TToolButton b = TToolButton::None, TToolModifiers m = {})
    {
        TToolEvent e;
        e.Board = p;
        e.Button = b;
        e.Mods = m;
        // The left button counts as held in every event, also in moves without a button of their
        // own. That is what makes a MouseMove after a press a drag.
        e.LeftHeld = true;
        return e;
    }
    void Drag(TFPoint from, TFPoint to, TToolModifiers m = {})
    {
        tool.MouseDown(Ev(from, TToolButton::Left, m));
        // There is a move at half way before the one to the end, so each drag has two moves.
        // Counts of drawing calls depend on that.
        tool.MouseMove(Ev(MakeFPoint((from.x + to.x) / 2.0, (from.y + to.y) / 2.0), TToolButton::None, m));
        tool.MouseMove(Ev(to, TToolButton::None, m));
        tool.MouseUp(Ev(to, TToolButton::Left, m));
    }
    // The list takes ownership; the returned pointer is good only until the element is removed or
    // the list is cleared.
    TObjekt* Add(std::unique_ptr<TObjekt> o) { return G.Objekte.Add(std::move(o)); }

    // The order matters: members are built from top to bottom, and the tool is given the three
    // objects above it.
    TFadenkreuz cross;
    Host host;
    SelHost sel;
    TSelectTool tool{host, sel, cross};
};

}  // namespace

// --- Rubber band ---

TEST_F(SelectTest, RubberBandLevelsDecideWhichTrackEndsFollow)
{
    // A pad of 1 mm outer radius at the origin; track ends at growing
    // distances from its centre.
    struct Case {
        double endX;
        int level;
        bool follows;
    };
    const Case cases[] = {
        {0, 0, false},     {0, 1, true},       {0, 2, true},
        {5000, 1, false},  {5000, 2, true},    // on the copper, far from the centre
        {14000, 2, false},                     // beyond the copper and the track's round end
        {500, 1, true},                        // within a tenth of the pad's radius
    };
    for (const Case& c : cases) {
        // Each case starts with an empty list, so a track of the case before cannot be followed as
        // well.
        G.Objekte.Clear();
        TObjekt* pad = Add(mt::Pad(0, 0, 10000, 4000));
        TObjekt* track = Add(mt::Track({P(c.endX, 0), P(50000, 0)}, 2000));
        pad->Selected = 1;
        G.RubberBandLevel = c.level;
        CollectRubberBand();
        // At most one point is expected: the far end at 50000 is never on the pad and has to stay
        // where it is.
        ASSERT_EQ(G.RubberBandPoints.size(), c.follows ? 1u : 0u) << c.endX << " level " << c.level;
        if (c.follows) {
            // The band holds addresses of the track's own nodes, not copies. They are valid only
            // while those nodes stay where they are in memory. FollowedTracks names the owner at
            // the same index.
            EXPECT_EQ(G.RubberBandPoints[0], &track->Points[0]);
            EXPECT_EQ(G.FollowedTracks[0], track);
        }
        // Has to come before the next Clear of the list, or the band would keep pointers to
        // deleted nodes.
        ClearRubberBand();
    }
}

TEST_F(SelectTest, MarkedTracksAndOtherLayersDoNotFollow)
{
    TObjekt* pad = Add(mt::Smd(0, 0, 20000, 10000, 1));
    TObjekt* marked = Add(mt::Track({P(0, 0), P(50000, 0)}));
    TObjekt* bottom = Add(mt::Track({P(0, 0), P(0, 50000)}, 2000, 3));
    TObjekt* loose = Add(mt::Track({P(0, 0), P(-50000, 0)}));
    // A marked track is moved whole along with the pad. If its end followed as well, that end
    // would be moved twice.
    pad->Selected = marked->Selected = 1;
    G.RubberBandLevel = 2;
    CollectRubberBand();
    ASSERT_EQ(G.FollowedTracks.size(), 1u);
    EXPECT_EQ(G.FollowedTracks[0], loose);
    (void)bottom;
}

// --- Selecting ---

TEST_F(SelectTest, ClicksMarkShiftTogglesAndAStillClickChangesNothing)
{
    TObjekt* a = Add(mt::Pad(100000, -100000, 10000, 4000));
    TObjekt* b = Add(mt::Pad(200000, -100000, 10000, 4000));
    tool.MouseDown(Ev(a->Pos, TToolButton::Left));
    tool.MouseUp(Ev(a->Pos, TToolButton::Left));
    EXPECT_TRUE(a->Selected && !b->Selected);
    // Shift is given at the press only, and the release comes without it: the marking is decided
    // when the button goes down.
    tool.MouseDown(Ev(b->Pos, TToolButton::Left, {.Shift = true}));
    tool.MouseUp(Ev(b->Pos, TToolButton::Left));
    EXPECT_TRUE(a->Selected && b->Selected);
    tool.MouseDown(Ev(a->Pos, TToolButton::Left, {.Shift = true}));
    tool.MouseUp(Ev(a->Pos, TToolButton::Left));
    EXPECT_TRUE(!a->Selected && b->Selected);
    // Press and release at the same place must not count as a move, so there is nothing to undo.
    EXPECT_TRUE(UndoList().empty());
    EXPECT_EQ(a->Pos.x, 100000);
}

TEST_F(SelectTest, FrameSelectionWithAndWithoutShift)
{
    TObjekt* a = Add(mt::Pad(100000, -100000, 10000, 4000));
    TObjekt* b = Add(mt::Pad(300000, -100000, 10000, 4000));
    TObjekt* c = Add(mt::Track({P(500000, -50000), P(500000, -150000)}));
    // The press lands on an empty place, and that is what starts a frame instead of a drag.
    Drag(P(50000, -50000), P(150000, -150000));
    EXPECT_TRUE(a->Selected && !b->Selected && !c->Selected);
    EXPECT_EQ(sel.frames, 4) << "drawn, erased and drawn again, erased";
    // Without Shift a new frame replaces the marking; the track is caught
    // by crossing it.
    Drag(P(450000, -90000), P(550000, -110000));
    // Both ends of the track are outside this frame, at y -50000 and -150000, while the frame
    // reaches from -90000 to -110000.
    EXPECT_TRUE(!a->Selected && !b->Selected && c->Selected);
    Drag(P(250000, -50000), P(350000, -150000), {.Shift = true});
    EXPECT_TRUE(b->Selected && c->Selected && !a->Selected);
}

// --- Dragging ---

TEST_F(SelectTest, DraggingAPadTakesTheTrackEndAlongInOneUndoStep)
{
    G.RubberBandLevel = 2;
    TObjekt* pad = Add(mt::Pad(100000, -100000, 10000, 4000));
    TObjekt* track = Add(mt::Track({P(100000, -100000), P(200000, -100000)}));
    // The pad is not marked beforehand: pressing on it marks it and starts the drag in one go.
    Drag(pad->Pos, P(130000, -120000));
    EXPECT_EQ(pad->Pos.x, 130000);
    EXPECT_EQ(pad->Pos.y, -120000);
    EXPECT_EQ(track->Points[0].x, 130000);
    EXPECT_EQ(track->Points[0].y, -120000);
    EXPECT_EQ(track->Points[1].x, 200000);
    // Pad and track end have to share one step; with two, a single undo would tear them apart.
    EXPECT_EQ(UndoList().size(), 1u);
    EXPECT_TRUE(G.RubberBandPoints.empty());
    // The element is hidden while it is dragged and has to be drawn again after the drop.
    EXPECT_EQ(pad->Drawn, 1);
    ASSERT_TRUE(UndoStep());
    // Read through the list and not through the old pointer, so the check does not rely on the
    // element having outlived the undo.
    EXPECT_EQ(G.Objekte[1]->Points[0].x, 100000);
}

TEST_F(SelectTest, HidingADraggedComponentLeavesOutTheCentreMarksOnlyForThatRepaint)
{
    for (const int32_t component : {0, 3}) {
        SCOPED_TRACE(component);
        G.Objekte.Clear();
        // The host lives through both rounds, so its record has to be emptied for the count to
        // belong to this round alone.
        host.centreMarksLeftOut.clear();
        TObjekt* pad = Add(mt::Pad(100000, -100000, 10000, 4000));
        pad->ComponentId = component;
        Drag(pad->Pos, P(130000, -120000));
        // One update hides the element and at least one more shows it again. With fewer, the count
        // below would prove little.
        ASSERT_GE(host.centreMarksLeftOut.size(), 2u);
        // Only the update that hides the dragged elements leaves them out.
        EXPECT_EQ(std::count(host.centreMarksLeftOut.begin(), host.centreMarksLeftOut.end(), 1), component ? 1 : 0);
        // If the flag stayed set, later repaints would lose the centre marks too.
        EXPECT_EQ(G.SuppressCentreMarks, 0);
    }
}

TEST_F(SelectTest, ADropWithinTenPixelsSnapsBackWithoutAnUndoStep)
{
    G.MagneticSnapOn = 1;
    TObjekt* pad = Add(mt::Pad(100000, -100000, 10000, 4000));
    pad->Selected = 1;
    Drag(pad->Pos, P(105000, -104000));  // 5 and 4 pixels away
    EXPECT_EQ(pad->Pos.x, 100000);
    EXPECT_EQ(pad->Pos.y, -100000);
    EXPECT_TRUE(UndoList().empty());
}

TEST_F(SelectTest, ACancelledDragPutsEverythingBack)
{
    G.RubberBandLevel = 2;
    TObjekt* pad = Add(mt::Pad(100000, -100000, 10000, 4000));
    TObjekt* track = Add(mt::Track({P(100000, -100000), P(200000, -100000)}));
    tool.MouseDown(Ev(pad->Pos, TToolButton::Left));
    tool.MouseMove(Ev(P(150000, -150000)));
    // The move has hidden the pad, and the preview stands in for it. Cancel therefore has to
    // restore the drawing flag as well as the position, or the pad would stay invisible.
    EXPECT_EQ(pad->Drawn, 0);
    tool.Cancel();
    EXPECT_FALSE(tool.Drawing());
    EXPECT_EQ(pad->Drawn, 1);
    EXPECT_EQ(pad->Pos.x, 100000);
    EXPECT_EQ(track->Points[0].x, 100000);
    // A cancelled drag leaves no step behind, otherwise the next undo would appear to do nothing.
    EXPECT_TRUE(UndoList().empty());
    EXPECT_EQ(G.Dragging, 0);
}

TEST_F(SelectTest, APressAfterALostReleaseGivesTheOpenDragUp)
{
    TObjekt* pad = Add(mt::Pad(100000, -100000, 10000, 4000));
    tool.MouseDown(Ev(pad->Pos, TToolButton::Left));
    tool.MouseMove(Ev(P(150000, -150000)));
    // No release; the next press starts afresh on an empty place.
    tool.MouseDown(Ev(P(500000, -500000), TToolButton::Left));
    // The new press first cancels the open drag, which puts the pad back, and is then handled like
    // any other press. Nothing lies at this place, so it opens a frame.
    EXPECT_TRUE(tool.FrameActive());
    EXPECT_EQ(pad->Pos.x, 100000);
    EXPECT_EQ(pad->Drawn, 1);
    EXPECT_TRUE(UndoList().empty());
    tool.MouseUp(Ev(P(500000, -500000), TToolButton::Left));
    EXPECT_FALSE(tool.Drawing());
}

TEST_F(SelectTest, TheZeroPointMovesToTheGridAndADropInPlaceTakesNoStep)
{
    sel.nearZero = true;
    // (1000, -2000) rounds to the grid point (0, 0), where the zero point already is, so nothing
    // is recorded.
    Drag(P(0, 0), P(1000, -2000));
    EXPECT_TRUE(UndoList().empty());
    EXPECT_EQ(G.Nullpunkt.x, 0);
    // Each axis rounds to the nearest grid line: 3.1 steps become 3 and -1.9 become -2.
    Drag(P(0, 0), P(31000, -19000));
    EXPECT_EQ(UndoList().size(), 1u);
    EXPECT_EQ(G.Nullpunkt.x, 30000);
    EXPECT_EQ(G.Nullpunkt.y, -20000);
    EXPECT_EQ(G.ZeroPointMoving, 0);
    ASSERT_TRUE(UndoStep());
    EXPECT_EQ(G.Nullpunkt.x, 0);
    EXPECT_EQ(G.Nullpunkt.y, 0);
}

TEST_F(SelectTest, HoverLabelFlipsNearTheEdges)
{
    const QRect visible(0, 0, 400, 300);
    // The label sits 16 px right of and below the pointer. At x 380 it would end at 446, past 400,
    // so it goes to the left: 380 - 16 - 50 = 314. At y 290 it would end at 320, past 300, so it
    // goes above: 290 - 16 - 14 = 260.
    EXPECT_EQ(HoverLabelPos({100, 100}, {50, 14}, visible), QPoint(116, 116));
    EXPECT_EQ(HoverLabelPos({380, 100}, {50, 14}, visible), QPoint(314, 116));
    EXPECT_EQ(HoverLabelPos({100, 290}, {50, 14}, visible), QPoint(116, 260));
}

TEST_F(SelectTest, RightClickOpensTheNodeMenuOnANodeElseTheContextMenu)
{
    TObjekt* t = Add(mt::Track({P(100000, -100000), P(200000, -100000), P(300000, -100000)}));
    TObjekt* pad = Add(mt::Pad(100000, -300000, 10000, 4000));
    // This point lies on the track between its first two nodes.
    tool.MouseDown(Ev(P(150000, -100000), TToolButton::Right));
    EXPECT_TRUE(t->Selected);
    EXPECT_EQ(sel.contextMenu, 0) << "first the element is marked and the context menu opens";
    // The nodes react now because the click before has marked the track.
    tool.MouseDown(Ev(P(200000, -100000), TToolButton::Right));
    EXPECT_EQ(sel.nodeMenu, t);
    EXPECT_EQ(sel.node, 1);
    // Away from the nodes of the marked track the click falls back to marking what is under it.
    // The context menu gets the index in the list, 1 for the pad.
    tool.MouseDown(Ev(pad->Pos, TToolButton::Right));
    EXPECT_TRUE(pad->Selected && !t->Selected);
    EXPECT_EQ(sel.contextMenu, 1);
}

TEST_F(SelectTest, DoubleClickEditsComponentsAndTextsOnly)
{
    TObjekt* pad = Add(mt::Pad(100000, -100000, 10000, 4000));
    tool.DoubleClick(Ev(pad->Pos));
    // A bare pad has nothing to edit. The same pad opens as soon as it has a component id.
    EXPECT_EQ(sel.edited, nullptr);
    pad->ComponentId = 3;
    tool.DoubleClick(Ev(pad->Pos));
    EXPECT_EQ(sel.edited, pad);
}

// --- Node editing ---

TEST_F(SelectTest, AMidpointDragInsertsOneNodeAndDroppingItBackRemovesIt)
{
    TObjekt* t = Add(mt::Track({P(100000, -100000), P(300000, -100000)}));
    // The handles belong to marked elements; without this, the press would not grab the midpoint.
    t->Selected = 1;
    // A grab without moving changes nothing.
    tool.MouseDown(Ev(P(200000, -100000), TToolButton::Left));
    EXPECT_TRUE(tool.NodeDragging());
    tool.MouseUp(Ev(P(200000, -100000), TToolButton::Left));
    EXPECT_EQ(t->Points.size(), 2u);
    EXPECT_TRUE(UndoList().empty());

    Drag(P(200000, -100000), P(200000, -150000));
    // The new node goes between the two old ones and takes the place of the drop, so the track now
    // bends at index 1.
    ASSERT_EQ(t->Points.size(), 3u);
    EXPECT_EQ(t->Points[1].x, 200000);
    EXPECT_EQ(t->Points[1].y, -150000);
    EXPECT_EQ(UndoList().size(), 1u);

    // Out and back within 10 pixels of the grab: the node goes again.
    tool.MouseDown(Ev(P(250000, -125000), TToolButton::Left));  // midpoint of segment 1
    tool.MouseMove(Ev(P(250000, -170000)));
    // The node is inserted during the move already, not at the release, so taking it back has to
    // remove it again.
    EXPECT_EQ(t->Points.size(), 4u);
    // 3 and 2 pixels from the grab at (250000, -125000), well within the 10.
    tool.MouseMove(Ev(P(253000, -127000)));
    tool.MouseUp(Ev(P(253000, -127000), TToolButton::Left));
    EXPECT_EQ(t->Points.size(), 3u);
    EXPECT_EQ(UndoList().size(), 1u) << "nothing changed, no step";
}

TEST_F(SelectTest, AltDragOfAMidpointMovesTheSegment)
{
    TObjekt* z = Add(mt::Zone({P(100000, -100000), P(300000, -100000), P(300000, -300000), P(100000, -300000)}));
    z->Selected = 1;
    // The closing segment 3 -> 0, dragged left by 20000.
    Drag(P(100000, -200000), P(80000, -200000), {.Alt = true});
    // Still four corners: with Alt no node is inserted. The segment runs from the last corner to
    // the first, so both ends of the list have to move, while corner 1 stays.
    ASSERT_EQ(z->Points.size(), 4u);
    EXPECT_EQ(z->Points[3].x, 80000);
    EXPECT_EQ(z->Points[0].x, 80000);
    EXPECT_EQ(z->Points[1].x, 300000);
}

TEST_F(SelectTest, ArcHandlesChangeAngleInStepsAndRadiusInGridSteps)
{
    // The last two numbers are the start and the sweep in thousandths of a degree, so this is a
    // quarter ring. The centre line lies at (52000 + 48000) / 2 = 50000.
    TObjekt* r = Add(mt::Ring(200000, -200000, 52000, 48000, 0, 90000));
    r->Selected = 1;
    const TFPoint stop = RingPointAt(*r, 90);
    // Dragged to about 130 degrees: 135 in 15-degree steps.
    Drag(stop, P(200000 - 35000, -200000 + 40000));
    // The pointer is at about 131 degrees, nearer to 135 than to 120. Width holds the sweep of the
    // arc.
    EXPECT_EQ(r->Width, 135000);
    EXPECT_EQ(UndoList().size(), 1u);
    // With Alt the radius moves in whole grid steps from where it was.
    const TFPoint h = RingPointAt(*r, 135);
    Drag(h, MakeFPoint(200000 - 0.7071 * 72000, -200000 + 0.7071 * 72000), {.Alt = true});
    // The pointer is 72000 from the centre, 22000 further out than the centre line. That makes two
    // whole grid steps: 50000 + 20000.
    EXPECT_NEAR(ArcCentreRadius(*r), 70000, 1);
    EXPECT_NEAR(r->Size1 - r->Size2, 4000, 1) << "the width stays";
}

TEST_F(SelectTest, AnArcRadiusNeverGoesBelowHalfItsWidth)
{
    G.Raster = 12700;
    auto r = mt::Ring(0, 0, 12000, 8000);  // centre line 10000, width 4000
    // The pointer is on the centre itself, and one grid step inwards would give 10000 - 12700,
    // below zero. The result stops at half the width, 2000, where the inner size is just 0;
    // anything smaller would make it negative.
    const double l = ArcDragRadius(*r, P(0, 0), 10000, G.Raster, false);
    EXPECT_EQ(l, 2000);
    SetArcRadius(*r, l);
    EXPECT_EQ(r->Size1, 4000);
    EXPECT_EQ(r->Size2, 0);
}

TEST_F(SelectTest, NodeMenuEnabling)
{
    auto two = mt::Track({P(0, 0), P(1, 0)});
    auto five = mt::Track({P(0, 0), P(1, 0), P(2, 0), P(3, 0), P(4, 0)});
    auto zone3 = mt::Zone({P(0, 0), P(1, 0), P(1, 1)});
    auto zone4 = mt::Zone({P(0, 0), P(1, 0), P(1, 1), P(0, 1)});
    // A track keeps at least two nodes and a zone at least three, so removing needs one more than
    // that.
    EXPECT_FALSE(CanRemoveNode(*two));
    EXPECT_TRUE(CanRemoveNode(*five));
    EXPECT_FALSE(CanRemoveNode(*zone3));
    EXPECT_TRUE(CanRemoveNode(*zone4));
    // Splitting and joining exclude each other: only inner nodes can be split, only the two ends
    // can be joined. A zone has no ends, and it cannot be split either.
    EXPECT_FALSE(CanSplitTrack(*five, 0));
    EXPECT_TRUE(CanSplitTrack(*five, 2));
    EXPECT_FALSE(CanSplitTrack(*five, 4));
    EXPECT_TRUE(CanJoinTrack(*five, 0));
    EXPECT_TRUE(CanJoinTrack(*five, 4));
    EXPECT_FALSE(CanJoinTrack(*five, 2));
    EXPECT_FALSE(CanSplitTrack(*zone4, 1));
}

TEST_F(SelectTest, SplitKeepsEveryPropertyButThePoints)
{
    TObjekt* t = Add(mt::Track({P(0, 0), P(10000, 0), P(20000, 0), P(30000, 0), P(40000, 0)}, 3000, 3));
    t->Clearance = 7777;
    t->Groups = {4, 9};
    t->ComponentId = 5;
    t->Form = 3;  // flat ends
    t->KeepOut = 1;
    TObjekt* n = SplitTrack(G.Objekte, *t, 2);
    ASSERT_NE(n, nullptr);
    // The node at the split belongs to both tracks, so 20000 appears twice. The new track runs
    // backwards, from the old far end to the split.
    const std::vector<float> oldX = {0, 10000, 20000}, newX = {40000, 30000, 20000};
    ASSERT_EQ(t->Points.size(), 3u);
    ASSERT_EQ(n->Points.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(t->Points[i].x, oldX[i]);
        EXPECT_EQ(n->Points[i].x, newX[i]);
    }
    EXPECT_EQ(n->Width, 3000);
    EXPECT_EQ(n->Layer, 3);
    EXPECT_EQ(n->Clearance, 7777);
    EXPECT_EQ(n->Groups, t->Groups);
    EXPECT_EQ(n->ComponentId, 5);
    EXPECT_EQ(n->Form, 3);
    EXPECT_EQ(n->KeepOut, 1);
    // Node 0 is an end with nothing before it, so there is no second track and the result is null.
    EXPECT_EQ(SplitTrack(G.Objekte, *t, 0), nullptr);
}

TEST_F(SelectTest, JoinWithinPointTwoMillimetresOnTheSameLayer)
{
    // 0.2 mm are 2000 units. Of the three candidates near the right end the first is 2500 away,
    // the second is near enough but on layer 3, and the third is 1500 away and fits.
    TObjekt* t = Add(mt::Track({P(0, 0), P(10000, 0)}));
    Add(mt::Track({P(10000 + 2500, 0), P(20000, 0)}));           // too far
    Add(mt::Track({P(10000 + 1000, 0), P(30000, 0)}, 2000, 3));  // other layer
    TObjekt* partner = Add(mt::Track({P(40000, 30000), P(10000 + 1500, 0)}));
    // Starts as true, so finding it false later shows that the search has set it. It tells whether
    // the partner meets the track with its first node or its last.
    bool first = true;
    EXPECT_EQ(FindJoinPartner(G.Objekte, *t, 0, first), nullptr);
    ASSERT_EQ(FindJoinPartner(G.Objekte, *t, 1, first), partner);
    EXPECT_FALSE(first);
    JoinTracks(G.Objekte, *t, 1, partner, first);
    EXPECT_EQ(G.Objekte.Count(), 3);
    // Two and two nodes give three, since the nodes that meet become one. The partner leaves the
    // list, so its pointer must not be followed after this.
    ASSERT_EQ(t->Points.size(), 3u);
    EXPECT_EQ(t->Points.back().y, 30000) << "the joined track ends at the partner's far end";

    // Joined at the front, the partner's nodes come first, from its far end.
    TObjekt* front = Add(mt::Track({P(-1000, 0), P(-20000, -20000), P(-30000, 0)}));
    ASSERT_EQ(FindJoinPartner(G.Objekte, *t, 0, first), front);
    EXPECT_TRUE(first);
    JoinTracks(G.Objekte, *t, 0, front, first);
    // Three and three nodes less the shared one. The partner met the track with its first node, so
    // its nodes are put in front in reverse order.
    ASSERT_EQ(t->Points.size(), 5u);
    EXPECT_EQ(t->Points[0].x, -30000);
    EXPECT_EQ(t->Points[1].x, -20000);
    EXPECT_EQ(G.Objekte.IndexOf(front), -1);
}

TEST_F(SelectTest, JoinMessagesInEveryLanguage)
{
    // Language 0 is German, 1 English and 2 French. The failure message has no French text and
    // comes in English there, while the success message has all three.
    EXPECT_EQ(JoinFailedMessage(0), QStringLiteral("Keine Leiterbahn zum Verbinden gefunden."));
    EXPECT_EQ(JoinFailedMessage(1), QStringLiteral("No track found to join."));
    EXPECT_EQ(JoinFailedMessage(2), QStringLiteral("No track found to join."));
    EXPECT_EQ(JoinedMessage(0), QStringLiteral("Leiterbahnen verbunden."));
    EXPECT_EQ(JoinedMessage(1), QStringLiteral("Tracks are joined."));
    EXPECT_EQ(JoinedMessage(2), QString::fromUtf8("Les pistes ont été fusionnées."));
}
