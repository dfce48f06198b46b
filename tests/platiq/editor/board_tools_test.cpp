// The drawing and placing tools as a state machine, without widgets: events
// in, elements and undo steps out.
#include "../model/model_test_support.h"
#include "platiq/editor/board_tools.h"
#include "platiq/editor/fadenkreuz.h"
#include "platiq/model/objekt_list.h"
#include "platiq/model/outline.h"
#include "platiq/model/platine.h"
#include "platiq/model/undo.h"

using namespace plq;
using mt::P;

namespace {

// Records what the tools ask of the window.
struct FakeHost : TToolHost {
    // Set in SetUp and not by a constructor, because the tools need a reference to the host and so
    // are built after it.
    TBoardTools* tools = nullptr;
    struct Shown {
        uint8_t Kind;
        std::vector<TFPoint> Points;
        TFPoint Pos;
        float Size1, Size2;
        uint8_t Via;
    };
    std::vector<Shown> preview;  // the last preview, moved to where it was drawn
    int previews = 0;
    bool crosshair = false;
    int standardTool = 0;
    bool clipped = false;
    // Stands in for the user: it fills in the values and returns true for OK. When it is empty,
    // RunTextDialog returns false, as for a cancelled dialog.
    std::function<bool(TTextToolValues&)> dialog;
    int dialogRequests = 0;

    // The tools pass elements at their stored position plus an offset. Each one is moved, copied
    // and moved back, so the tests can compare final coordinates while the elements stay where the
    // tools left them.
    void DrawDragPreview(const std::vector<TObjekt*>& list, bool, TFPoint offset, TFPoint, bool) override
    {
        ++previews;
        preview.clear();
        for (TObjekt* o : list) {
            MoveObjekt(*o, offset.x, offset.y);
            preview.push_back({o->Kind, o->Points, o->Pos, o->Size1, o->Size2, o->Via});
            MoveObjekt(*o, -offset.x, -offset.y);
        }
        crosshair = true;
    }
    void DrawCrosshair(TFPoint, bool) override { crosshair = true; }
    void HideCrosshair() override { crosshair = false; }
    bool CrosshairShown() const override { return crosshair; }
    void EraseOverlays() override { crosshair = false; }
    void ClipCursor(bool on) override { clipped = on; }
    // The interaction is cancelled while the old tool mode is still set, so that the tool in use
    // can finish or drop its element. Changing G.ToolMode first would end it under the wrong mode.
    void SelectStandardTool() override
    {
        ++standardTool;
        tools->CancelInteraction();
        G.ToolMode = ModeStandard;
    }
    bool RunTextDialog(TTextToolValues& v) override { return dialog && dialog(v); }
    void RequestTextDialog() override { ++dialogRequests; }
};

// Drives the tools with mouse events and checks the element list, the undo list and what the host
// recorded. The board state lives in the global G, so each test starts from a new project with
// fixed settings. 10000 units are 1 mm, and board points have x from 0 upwards and y from 0
// downwards.
class ToolsTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        ResetProject();
        NewProject();
        G.Zoom = 0.001;
        // A grid of 1 mm. Most coordinates in the tests are multiples of it, so snapping leaves
        // them alone; the others are there to show snapping or its absence.
        G.Raster = 10000;
        G.Nullpunkt = {0, 0};
        G.ActiveLayer = 1;
        G.TrackWidth = 4000;
        G.DefaultClearance = 3000;
        host.tools = &tools;
    }
    void TearDown() override
    {
        // The project is emptied before the base class tears down, so no element or undo step
        // reaches the next test through the globals.
        ResetProject();
        ModelTest::TearDown();
    }
    // Changes the tool as the window does: the running interaction ends first, under its old mode,
    // and only then does the mode change.
    void Mode(uint8_t mode)
    {
        tools.CancelInteraction();
        G.ToolMode = mode;
    }
    TToolEvent Ev(TFPoint p, TToolButton b = TToolButton::None, bool ctrl = false)
    {
        TToolEvent e;
        e.Board = p;
        e.Button = b;
        e.Mods.Ctrl = ctrl;
        // Derived from the button of this event, so a plain move counts as made with no button
        // held. A move during a pull has to set the flag itself.
        e.LeftHeld = b == TToolButton::Left;
        return e;
    }
    void Move(TFPoint p, bool ctrl = false) { tools.MouseMove(Ev(p, TToolButton::None, ctrl)); }
    // The move comes first because the preview and a following text take their place from it. Ctrl
    // is passed to that move only; the press and the release carry no modifier.
    void Click(TFPoint p, bool ctrl = false)
    {
        Move(p, ctrl);
        tools.MouseDown(Ev(p, TToolButton::Left));
        tools.MouseUp(Ev(p, TToolButton::Left));
    }
    void RightClick(TFPoint p)
    {
        Move(p);
        tools.MouseDown(Ev(p, TToolButton::Right));
    }
    // Press, one move with the left button held, release. Ctrl counts for the held move only, so a
    // size expected off the grid must come from that move and be kept at the release.
    void Pull(TFPoint from, TFPoint to, bool ctrl = false)
    {
        Move(from);
        tools.MouseDown(Ev(from, TToolButton::Left));
        TToolEvent e = Ev(to, TToolButton::None, ctrl);
        e.LeftHeld = true;
        tools.MouseMove(e);
        tools.MouseUp(Ev(to, TToolButton::Left));
    }
    size_t Undos() const { return UndoList().size(); }
    // The element list as text, to compare before and after undo and redo.
    static std::string Dump()
    {
        // Covers kind, position and nodes only. A change of width, layer or selection would not
        // show in the comparison.
        std::string s;
        for (const TObjekt* o : G.Objekte) {
            s += std::to_string(o->Kind) + ":" + std::to_string(o->Pos.x) + "," + std::to_string(o->Pos.y);
            for (const TFPoint& q : o->Points)
                s += " " + std::to_string(q.x) + "," + std::to_string(q.y);
            s += ";";
        }
        return s;
    }

    // The order of these three matters: members are built in the order of declaration, and tools
    // takes references to the host and the crosshair.
    TFadenkreuz cross;
    FakeHost host;
    TBoardTools tools{host, cross};
};

// Pairs of floats have a comparison of their own, so a whole node list can be checked in one
// expectation and is printed when it differs.
std::vector<std::pair<float, float>> Nodes(const TObjekt& o)
{
    std::vector<std::pair<float, float>> v;
    for (const TFPoint& p : o.Points)
        v.emplace_back(p.x, p.y);
    return v;
}

using NodeList = std::vector<std::pair<float, float>>;

}  // namespace

TEST_F(ToolsTest, ATrackInBendMode0GetsItsCornerAndIsOneUndoStep)
{
    Mode(ModeTrack);
    const std::string before = Dump();
    Click(P(100000, -100000));
    // The first click already puts the track into the element list, where it grows with further
    // clicks.
    ASSERT_EQ(G.Objekte.Count(), 1);
    EXPECT_TRUE(tools.Drawing());
    EXPECT_EQ(G.Drawing, 1);
    EXPECT_TRUE(host.clipped);
    // The undo step exists from the first click on. Undoing it now would take away the element the
    // tool is still working on.
    EXPECT_TRUE(tools.BlocksUndo());
    // The preview shows the pending edge with its corner.
    Move(P(300000, -200000));
    ASSERT_EQ(host.preview.size(), 1u);
    EXPECT_EQ(host.preview[0].Kind, KindTrack);
    EXPECT_EQ(host.preview[0].Points.size(), 3u);
    // The edge spans 200000 across and 100000 down. It runs straight for the difference, 100000,
    // and then diagonally, which puts the corner at x = 200000 on the height of the start.
    EXPECT_EQ(host.preview[0].Points[1].x, 200000);
    EXPECT_EQ(host.preview[0].Points[1].y, -100000);
    Click(P(300000, -200000));
    Click(P(300000, -200000));  // the same point again adds nothing
    // The right click ends the track without adding its own position: the pending edge to 400000,
    // -400000 is dropped.
    RightClick(P(400000, -400000));
    ASSERT_EQ(G.Objekte.Count(), 1);
    const TObjekt& t = *G.Objekte[0];
    EXPECT_EQ(Nodes(t), (NodeList{{100000, -100000}, {200000, -100000}, {300000, -200000}}));
    EXPECT_EQ(t.Width, 4000);
    EXPECT_EQ(t.Layer, 1);
    EXPECT_EQ(t.Clearance, 3000);
    EXPECT_FALSE(tools.Drawing());
    EXPECT_EQ(G.Drawing, 0);
    EXPECT_FALSE(host.clipped);
    EXPECT_EQ(G.ToolMode, ModeTrack) << "the tool stays for the next track";
    // The clicks that added nodes made no steps of their own, so one undo removes the whole track.
    EXPECT_EQ(Undos(), 1u);
    const std::string after = Dump();
    ASSERT_TRUE(UndoStep());
    EXPECT_EQ(Dump(), before);
    ASSERT_TRUE(RedoStep());
    EXPECT_EQ(Dump(), after);
    // A right click without a track leaves the tool.
    RightClick(P(400000, -400000));
    EXPECT_EQ(host.standardTool, 1);
    EXPECT_EQ(G.ToolMode, ModeStandard);
}

TEST_F(ToolsTest, ACancelPaintsHiddenElementsAgain)
{
    // What a drag or a following preview hid from painting comes back.
    TObjekt* pad = G.Objekte.Add(mt::Pad(100000, -100000, 8000, 4000));
    // Both values are set by hand to the state an interrupted drag leaves, without running one.
    pad->Drawn = 0;
    G.Drawing = 1;
    tools.CancelInteraction();
    EXPECT_EQ(pad->Drawn, 1);
    EXPECT_EQ(G.Drawing, 0);
}

TEST_F(ToolsTest, BendMode4AddsOnlyTheClickedNode)
{
    Mode(ModeTrack);
    // The same two clicks as in bend mode 0, where they would give three nodes.
    tools.BendMode = 4;
    Click(P(100000, -100000));
    Click(P(300000, -200000));
    RightClick(P(300000, -200000));
    ASSERT_EQ(G.Objekte.Count(), 1);
    EXPECT_EQ(Nodes(*G.Objekte[0]), (NodeList{{100000, -100000}, {300000, -200000}}));
}

TEST_F(ToolsTest, AnAbortedTrackLeavesNoElementAndNoUndoStep)
{
    Mode(ModeTrack);
    Click(P(100000, -100000));
    // The step is written at the first click, before it is known whether a track comes of it.
    // Dropping the track therefore has to remove this step as well, or an undo would do nothing
    // visible.
    EXPECT_EQ(Undos(), 1u);
    RightClick(P(200000, -100000));
    EXPECT_EQ(G.Objekte.Count(), 0);
    EXPECT_EQ(Undos(), 0u);
    // A tool change while drawing finishes the track, or drops a short one.
    Click(P(100000, -100000));
    tools.CancelInteraction();
    EXPECT_EQ(G.Objekte.Count(), 0);
    EXPECT_EQ(Undos(), 0u);
    Click(P(100000, -100000));
    Click(P(200000, -100000));
    // Two nodes are enough for a track, so the cancel keeps it together with its undo step. With
    // one node, as above, both go.
    tools.CancelInteraction();
    ASSERT_EQ(G.Objekte.Count(), 1);
    EXPECT_EQ(G.Objekte[0]->Points.size(), 2u);
    EXPECT_EQ(Undos(), 1u);
    EXPECT_FALSE(tools.BlocksUndo());
}

TEST_F(ToolsTest, AZoneClosedOnItsStartStoresTheStartOnce)
{
    Mode(ModeZone);
    Click(P(100000, -100000));
    Click(P(300000, -100000));
    Click(P(300000, -300000));
    // A click on the start ends the zone without a right click. Closed stands for the last edge,
    // so the start must not be stored a second time.
    Click(P(100000, -100000));
    ASSERT_EQ(G.Objekte.Count(), 1);
    const TObjekt& z = *G.Objekte[0];
    EXPECT_EQ(z.Kind, KindZone);
    EXPECT_EQ(z.Closed, 1);
    EXPECT_EQ(Nodes(z), (NodeList{{100000, -100000}, {300000, -100000}, {300000, -300000}}));
    EXPECT_FALSE(tools.Drawing());
    EXPECT_EQ(Undos(), 1u);
    // A zone of two nodes is removed with its undo step.
    Click(P(500000, -100000));
    Click(P(600000, -100000));
    // A zone needs three nodes. The right click's position does not count as the third, so this
    // one is dropped and the counts stay those of the first zone.
    RightClick(P(600000, -300000));
    EXPECT_EQ(G.Objekte.Count(), 1);
    EXPECT_EQ(Undos(), 1u);
    // Ended by a right click.
    Click(P(500000, -100000));
    Click(P(600000, -100000));
    Click(P(600000, -200000));
    RightClick(P(700000, -300000));
    ASSERT_EQ(G.Objekte.Count(), 2);
    EXPECT_EQ(G.Objekte[1]->Points.size(), 3u);
    EXPECT_EQ(G.Objekte[1]->Closed, 1);
}

TEST_F(ToolsTest, KeepOutZonesOnSilkScreenLandOnCopper)
{
    // Layer 4 is a silk screen. A keep-out area belongs on copper, so the zone is stored on layer
    // 3; the rectangles below do the same from layer 2 to 1.
    G.ActiveLayer = 4;
    tools.Values.KeepOutPolygon = true;
    Mode(ModeZone);
    Click(P(100000, -100000));
    Click(P(300000, -100000));
    Click(P(300000, -300000));
    RightClick(P(300000, -300000));
    ASSERT_EQ(G.Objekte.Count(), 1);
    EXPECT_EQ(G.Objekte[0]->KeepOut, 1);
    EXPECT_EQ(G.Objekte[0]->Layer, 3);
}

TEST_F(ToolsTest, RectanglesBecomeClosedTracksOrZones)
{
    struct Case {
        bool asZone, keepOutRect;
        uint8_t layer;
        uint8_t kind;
        // A track has to return to its start to look closed, which takes five nodes. A zone has
        // its last edge implied and needs four.
        size_t nodes;
        uint8_t keepOut;
        uint8_t expectedLayer;
    };
    const Case cases[] = {
        {false, false, 1, KindTrack, 5, 0, 1},
        {true, false, 1, KindZone, 4, 0, 1},
        {false, true, 2, KindZone, 4, 1, 1},  // keep-out rectangle: a zone, on copper
        {true, true, 4, KindZone, 4, 1, 3},
    };
    for (const Case& c : cases) {
        // Only the elements are cleared between the cases. The undo steps pile up, so the check
        // after the loop compares with a count taken there.
        G.Objekte.Clear();
        G.ActiveLayer = c.layer;
        tools.Values.RectangleAsZone = c.asZone;
        tools.Values.KeepOutRect = c.keepOutRect;
        // Set again for each case, which also ends anything the case before might have left
        // running.
        Mode(ModeRectangle);
        Pull(P(100000, -100000), P(300000, -200000));
        ASSERT_EQ(G.Objekte.Count(), 1) << c.asZone << c.keepOutRect;
        const TObjekt& r = *G.Objekte[0];
        EXPECT_EQ(r.Kind, c.kind);
        EXPECT_EQ(r.Points.size(), c.nodes);
        // Node 1 has the x of the end and the y of the start, node 3 the reverse. This fixes the
        // direction in which the corners are stored.
        EXPECT_EQ(r.Points[1].x, 300000);
        EXPECT_EQ(r.Points[1].y, -100000);
        EXPECT_EQ(r.Points[3].x, 100000);
        EXPECT_EQ(r.Points[3].y, -200000);
        EXPECT_EQ(r.KeepOut, c.keepOut);
        EXPECT_EQ(r.Layer, c.expectedLayer);
        EXPECT_FALSE(tools.Drawing());
    }
    // 0.1 mm or less: nothing.
    G.Objekte.Clear();
    const size_t undos = Undos();
    // 600 across and 800 down make a diagonal of exactly 1000 units, the limit itself. Ctrl keeps
    // the end off the grid, which would otherwise pull it back onto the start and test an empty
    // pull instead.
    Pull(P(100000, -100000), P(100600, -100800), true);
    EXPECT_EQ(G.Objekte.Count(), 0);
    EXPECT_EQ(Undos(), undos);
}

TEST_F(ToolsTest, PadsAreViasOnCopperWhenTheViaItemIsTicked)
{
    tools.Values.PadOuter = 2.0;
    tools.Values.PadDrill = 1.0;
    tools.Values.ViaItem = true;
    Mode(ModePad);
    // Only a move, so the preview is checked before any pad exists.
    Move(P(100000, -100000));
    ASSERT_EQ(host.preview.size(), 1u);
    EXPECT_EQ(host.preview[0].Via, 1) << "the preview shows the via";
    EXPECT_EQ(host.preview[0].Pos.x, 100000);
    Click(P(100000, -100000));
    G.ActiveLayer = 2;
    Click(P(200000, -100000));
    ASSERT_EQ(G.Objekte.Count(), 2);
    EXPECT_EQ(G.Objekte[0]->Via, 1);
    // Round pads are entered as diameters in mm but stored as radii: 2.0 mm becomes 10000 and the
    // 1.0 mm drill 5000.
    EXPECT_EQ(G.Objekte[0]->Size1, 10000);
    EXPECT_EQ(G.Objekte[0]->Size2, 5000);
    EXPECT_EQ(G.Objekte[0]->Clearance, 3000);
    EXPECT_EQ(G.Objekte[1]->Via, 0) << "silk screen: a plain pad";
    EXPECT_EQ(G.Objekte[1]->Layer, 2);
    EXPECT_EQ(cross.Measuring, 1);
    EXPECT_EQ(cross.StartPoint.x, 200000) << "distances from the last pad";
    EXPECT_EQ(Undos(), 2u);
    // SMD pads.
    G.ActiveLayer = 3;
    tools.Values.SmdX = 1.25;
    tools.Values.SmdY = 0.6;
    Mode(ModeSmdPad);
    Click(P(300000, -100000));
    ASSERT_EQ(G.Objekte.Count(), 3);
    EXPECT_EQ(G.Objekte[2]->Kind, KindSmdPad);
    // Unlike round pads, SMD pads keep their full side lengths: 1.25 mm is stored as 12500.
    EXPECT_EQ(G.Objekte[2]->Size1, 12500);
    EXPECT_EQ(G.Objekte[2]->Size2, 6000);
    EXPECT_EQ(G.Objekte[2]->Layer, 3);
}

TEST_F(ToolsTest, RingsTakeTheLargerAxisDistanceAsTheirRadius)
{
    Mode(ModeRing);
    // The pull goes 30000 across and 10000 down, so the radius is 30000. Half the track width of
    // 4000 is added outside and taken off inside, giving 32000 and 28000.
    Pull(P(500000, -500000), P(530000, -510000));
    ASSERT_EQ(G.Objekte.Count(), 1);
    const TObjekt& r = *G.Objekte[0];
    EXPECT_EQ(r.Kind, KindRing);
    EXPECT_EQ(r.Pos.x, 500000);
    EXPECT_EQ(r.Size1, 32000);
    EXPECT_EQ(r.Size2, 28000);
    EXPECT_EQ(r.Size1 - (r.Size1 - r.Size2) / 2, 30000) << "3 mm on the centre line";
    EXPECT_EQ(cross.ArcValues, 0);
    // The radius goes to the grid unless Ctrl is held.
    Pull(P(500000, -500000), P(511700, -500000));
    EXPECT_EQ(G.Objekte[1]->Size1, 12000);
    Pull(P(500000, -500000), P(511700, -500000), true);
    EXPECT_EQ(G.Objekte[2]->Size1, 13700);
    // A pad near the end of the pull does not catch the radius.
    G.Objekte.Add(mt::Pad(523000, -500000, 10000, 4000));
    // 19000 goes to the grid radius 20000, so the outer one is 22000. Caught by the pad's centre
    // at 23000, it would be 25000.
    Pull(P(500000, -500000), P(519000, -500000));
    EXPECT_EQ(G.Objekte[4]->Size1, 22000) << "the grid radius, not the pad's centre";
    // The higher index goes first, because deleting the pad at 3 would move the ring from 4 to 3.
    G.Objekte.Delete(4);
    G.Objekte.Delete(3);
    // Too small: nothing.
    Pull(P(500000, -500000), P(500400, -500000), true);
    EXPECT_EQ(G.Objekte.Count(), 3);
    // Narrower than its width: a disc, never a negative inner radius.
    G.TrackWidth = 30000;
    // Radius 10000 and half width 15000: the outer radius is 25000, and the inner one would be
    // -5000, so it is held at 0.
    Pull(P(800000, -500000), P(810000, -500000));
    ASSERT_EQ(G.Objekte.Count(), 4);
    EXPECT_EQ(G.Objekte[3]->Size1, 25000);
    EXPECT_EQ(G.Objekte[3]->Size2, 0);
}

TEST_F(ToolsTest, ARingPreviewShowsTheDiameterOnTheCentreLine)
{
    Mode(ModeRing);
    Move(P(500000, -500000));
    // Pressed without a release, so that the state during the pull can be checked.
    tools.MouseDown(Ev(P(500000, -500000), TToolButton::Left));
    EXPECT_EQ(cross.ArcValues, 1);
    TToolEvent e = Ev(P(530000, -510000));
    e.LeftHeld = true;
    tools.MouseMove(e);
    ASSERT_EQ(host.preview.size(), 1u);
    EXPECT_EQ(host.preview[0].Pos.x, 500000) << "drawn around the centre";
    EXPECT_EQ(host.preview[0].Size1, 32000);
    // Twice the radius of 30000 on the centre line, not twice the outer radius, which would be
    // 64000.
    EXPECT_DOUBLE_EQ(cross.ArcDiameter, 60000);
    // A cancelled track with enough nodes is kept, but a ring is made only at the release, so here
    // there is nothing to keep.
    tools.CancelInteraction();
    EXPECT_EQ(G.Objekte.Count(), 0) << "a cancelled pull makes nothing";
    EXPECT_EQ(cross.ArcValues, 0);
}

TEST_F(ToolsTest, NumberedTextsFollowTheCursorOneAfterTheOther)
{
    host.dialog = [](TTextToolValues& v) {
        v.Props.Text = "R";
        v.Props.Height = 2.0;
        v.AppendNumber = true;
        v.Start = 5;
        return true;
    };
    Mode(ModeText);
    // An accepted dialog creates the first text, R5, at once. It is already in the element list
    // while it follows the cursor, which is why undo is blocked before any click.
    ASSERT_TRUE(tools.RunTextDialog());
    EXPECT_TRUE(tools.BlocksUndo());
    const TFPoint at[] = {P(200000, -200000), P(300000, -200000), P(400000, -200000)};
    for (const TFPoint& p : at)
        Click(p);
    Move(P(500000, -200000));
    // Three placed texts, R5 to R7, and R8 waiting for its click. Code that counts elements during
    // this tool sees the waiting one too.
    ASSERT_EQ(G.Objekte.Count(), 4);
    EXPECT_EQ(G.Objekte[3]->Text, "R8");
    EXPECT_EQ(G.Objekte[3]->Drawn, 0) << "the next one follows the cursor";
    // The right click removes the waiting text and leaves the tool; the placed ones stay.
    tools.MouseDown(Ev(P(500000, -200000), TToolButton::Right));
    EXPECT_EQ(host.standardTool, 1);
    ASSERT_EQ(G.Objekte.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        const TObjekt& t = *G.Objekte[i];
        EXPECT_EQ(t.Text, QString("R%1").arg(5 + i));
        EXPECT_EQ(t.Drawn, 1);
        EXPECT_EQ(t.Pos.x, at[i].x);
        EXPECT_EQ(t.Pos.y, at[i].y);
        EXPECT_FALSE(t.Strokes.Empty());
    }
    EXPECT_EQ(Undos(), 3u) << "one step a text";
    ASSERT_TRUE(UndoStep());
    // The step of R8 went with it, so the newest step left is that of R7 and its undo leaves two
    // texts.
    EXPECT_EQ(G.Objekte.Count(), 2);
}

TEST_F(ToolsTest, ATextStopsAtTheBoardEdge)
{
    host.dialog = [](TTextToolValues& v) {
        v.Props.Text = "EDGE";
        return true;
    };
    Mode(ModeText);
    ASSERT_TRUE(tools.RunTextDialog());
    // The point lies outside the board on two sides, left of x = 0 and above y = 0, so both limits
    // are tested at once.
    Click(P(-300000, 200000), true);
    ASSERT_EQ(G.Objekte.Count(), 1);
    // The bounds of the drawn outline are measured and not Pos, because it is the outline that has
    // to stay on the board.
    const TRect r = ObjektOutlineBounds(*G.Objekte[0]);
    EXPECT_EQ(r.Left, 0);
    EXPECT_EQ(r.Bottom, 0);
}

TEST_F(ToolsTest, ATextFollowingTheCursorGoesWithAToolChange)
{
    host.dialog = [](TTextToolValues& v) {
        v.Props.Text = "X";
        return true;
    };
    Mode(ModeText);
    ASSERT_TRUE(tools.RunTextDialog());
    // The text is in the list but hidden, and no click has fixed it yet.
    Move(P(200000, -200000));
    ASSERT_EQ(G.Objekte.Count(), 1);
    Mode(ModeTrack);  // another tool button, a tool key or a paste
    EXPECT_EQ(G.Objekte.Count(), 0) << "no invisible text at the origin";
    EXPECT_EQ(Undos(), 0u);
    EXPECT_EQ(tools.FollowingText(), nullptr);
    // Without numbering a click asks for the next dialog (run after the click).
    Mode(ModeText);
    ASSERT_TRUE(tools.RunTextDialog());
    Click(P(200000, -200000));
    // The request is only counted here and no dialog runs, so the element count below shows the
    // placed text alone.
    EXPECT_EQ(host.dialogRequests, 1);
    EXPECT_EQ(G.Objekte.Count(), 1);
    // A cancelled dialog ends the tool.
    host.dialog = nullptr;
    // Without a dialog function the host answers false. The tool then goes back to the standard
    // one, and the text placed before must stay.
    EXPECT_FALSE(tools.RunTextDialog());
    EXPECT_EQ(G.ToolMode, ModeStandard);
    EXPECT_EQ(G.Objekte.Count(), 1);
    // An empty text leaves nothing behind.
    host.dialog = [](TTextToolValues& v) {
        v.Props.Text = "";
        return true;
    };
    Mode(ModeText);
    // The dialog was accepted, yet the result is false because no text came of it. The element
    // count and the undo count must be as before the call.
    EXPECT_FALSE(tools.RunTextDialog());
    EXPECT_EQ(G.Objekte.Count(), 1);
    EXPECT_EQ(Undos(), 1u);
}

TEST_F(ToolsTest, AGroupFromTheClipboardFollowsItsGripPoint)
{
    G.ClipboardObjekte.Add(mt::Pad(100000, -100000, 8000, 4000));
    G.ClipboardObjekte.Add(mt::Track({P(100000, -100000), P(200000, -100000)}));
    Mode(ModePlaceGroup);
    // The first move after choosing the tool only fixes the grip point; the shift of the group is
    // measured from there.
    Move(P(100000, -100000));
    EXPECT_TRUE(tools.GroupStarted());
    EXPECT_EQ(tools.DragOrigin.x, 100000);
    Move(P(403000, -298000));
    ASSERT_EQ(host.preview.size(), 2u);
    // The cursor has moved by 303000 and -198000. The shift goes to the grid as 300000 and
    // -200000, so the pad moves from 100000, -100000 to 400000, -300000.
    EXPECT_EQ(host.preview[0].Pos.x, 400000) << "grip point on the grid step";
    EXPECT_EQ(host.preview[0].Pos.y, -300000);
    tools.MouseDown(Ev(P(403000, -298000), TToolButton::Left));
    ASSERT_EQ(G.Objekte.Count(), 2);
    EXPECT_EQ(G.Objekte[0]->Pos.x, 400000);
    // The track's second node gets the same shift, 200000 + 300000, so the group keeps its shape.
    EXPECT_EQ(G.Objekte[1]->Points[1].x, 500000);
    EXPECT_EQ(G.Objekte[0]->Selected, 1);
    EXPECT_EQ(G.Objekte[1]->Selected, 1);
    EXPECT_EQ(G.ClipboardObjekte.Count(), 2) << "the clipboard keeps its contents";
    EXPECT_EQ(G.ToolMode, ModeStandard);
    EXPECT_EQ(Undos(), 1u);
    // Kept on the board.
    Mode(ModePlaceGroup);
    Move(P(100000, -100000));
    Move(P(-500000, -100000));
    // The pad's left edge (92000) would stop at 0; the grid puts it at -2000.
    EXPECT_EQ(host.preview[0].Pos.x, 10000);
}

TEST_F(ToolsTest, ConnectionTargetsAreMarkedWhileHoveringInTheTrackTool)
{
    TObjekt* a = G.Objekte.Add(mt::Pad(100000, -100000, 8000, 4000));
    TObjekt* b = G.Objekte.Add(mt::Pad(400000, -100000, 8000, 4000));
    TObjekt* c = G.Objekte.Add(mt::Pad(700000, -100000, 8000, 4000));
    // Links are plain pointers and are entered on both sides, so either pad leads to the other.
    a->Links = {b};
    b->Links = {a};
    Mode(ModeTrack);
    Move(P(100000, -100000));
    // The mark uses the Selected flag, on the pad under the cursor and on the one it links to. It
    // has to be taken back when the cursor leaves, or the pads would stay selected.
    EXPECT_EQ(a->Selected, 1);
    EXPECT_EQ(b->Selected, 1);
    EXPECT_EQ(c->Selected, 0);
    Move(P(250000, -300000));
    EXPECT_EQ(a->Selected, 0);
    EXPECT_EQ(b->Selected, 0);
}

TEST_F(ToolsTest, PlacedCopiesGetFreshGroupsAndComponentsAndKeepTheirLinks)
{
    TObjekt* old = G.Objekte.Add(mt::Pad(50000, -50000, 8000, 4000));
    // The pad on the board gets the same group and component number as the clipboard elements
    // below, so a copy that kept its numbers would join it.
    AddObjektGroup(*old, 1);
    old->ComponentId = 1;
    TObjekt* a = G.ClipboardObjekte.Add(mt::Pad(100000, -100000, 8000, 4000));
    TObjekt* b = G.ClipboardObjekte.Add(mt::Pad(200000, -100000, 8000, 4000));
    for (TObjekt* o : {a, b}) {
        AddObjektGroup(*o, 1);
        o->ComponentId = 1;
    }
    a->Links = {b};
    b->Links = {a};
    // The point is a shift, not a target: the copy of the pad at 100000 lands at 110000.
    PlaceClipboardCopy(P(10000, 0), false);
    ASSERT_EQ(G.Objekte.Count(), 3);
    TObjekt* ca = G.Objekte[1];
    TObjekt* cb = G.Objekte[2];
    EXPECT_EQ(ca->Pos.x, 110000);
    EXPECT_NE(OutermostGroup(*ca), OutermostGroup(*old)) << "a group of their own";
    // New numbers are given out per placed set and not per element, so what belonged together
    // still does; the same holds for the component below.
    EXPECT_EQ(OutermostGroup(*ca), OutermostGroup(*cb));
    EXPECT_NE(ca->ComponentId, old->ComponentId);
    EXPECT_EQ(ca->ComponentId, cb->ComponentId);
    ASSERT_EQ(ca->Links.size(), 1u);
    // A pointer taken over unchanged would lead from the board into the clipboard list, so each
    // link is turned to the copy of its target.
    EXPECT_EQ(ca->Links[0], cb) << "links point at the copies";
    EXPECT_EQ(a->Links[0], b) << "the clipboard is as it was";
    EXPECT_EQ(old->Selected, 0);
    EXPECT_EQ(ca->Selected, 1);
    // The pad added directly to the list made no step, so this one step is that of the whole
    // placed set.
    EXPECT_EQ(Undos(), 1u);
}
