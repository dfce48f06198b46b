// The zoom, measure, test, connection, autoroute and solder-mask tools fed
// plain events, with a host that records what they ask of the window.
#include "platiq/editor/view_tools.h"

#include "platiq/model/objekt_list.h"
#include "platiq/model/view_state.h"

#include <gtest/gtest.h>

#include <vector>

using namespace plq;

namespace {

// Counts or stores the tools' requests and carries none of them out, so a test sees what was asked
// for, not its effect. Two answers flow back into the tools: found, which a test sets before it
// sends a move, and the fixed 800 x 600 client size that a zoom frame is fitted to.
struct RecordingHost : TViewToolHost {
    int undo = 0, standard = 0, erase = 0, route = 0, resolve = 0, blink = 0, pushZoom = 0, states = 0;
    int frames = 0, lines = 0, clip = 0, start = 0, stop = 0;
    int cursor = -1;
    int found = -1;  // what FindObjektAt answers
    bool lastCopperOnly = false;
    std::vector<TPoint> connectedAt;
    bool testActiveDuringSearch = false;
    struct Zoom {
        int32_t x, y;
        double zoom;
    };
    std::vector<Zoom> zooms;
    TFPoint measuredFrom;

    void SaveUndoStep() override { ++undo; }
    void SelectStandardTool() override { ++standard; }
    void EraseOverlays() override { ++erase; }
    void UpdateCommandStates() override { ++states; }
    int FindObjektAt(TPoint, bool copperOnly) override
    {
        lastCopperOnly = copperOnly;
        return found;
    }
    void SelectConnectedAt(TPoint p, bool) override
    {
        connectedAt.push_back(p);
        // Sampled during the call, because the flag is back to 0 by the time MouseDown returns.
        testActiveDuringSearch = G.TestToolActive;
    }
    void RestartBlink() override { ++blink; }
    void SetCursor(int kind) override { cursor = kind; }
    QSize ClientSize() const override { return {800, 600}; }
    void PushZoom() override { ++pushZoom; }
    void SetZoom(int32_t x, int32_t y, double z) override { zooms.push_back({x, y, z}); }
    // Drawing and erasing are the same call, so an even count means that no frame is left on the
    // screen. ToggleConnectLine works the same way.
    void ToggleFrame(TFPoint, TFPoint) override { ++frames; }
    void ToggleConnectLine(TFPoint, TFPoint) override { ++lines; }
    void StartMeasuring(TFPoint s) override
    {
        ++start;
        measuredFrom = s;
    }
    void StopMeasuring() override { ++stop; }
    // A balance rather than a count: 1 while the cursor is confined, 0 once each confinement has
    // been released.
    void ClipCursor(bool on) override { clip += on ? 1 : -1; }
    void RouteSelectedConnection() override { ++route; }
    void ResolveAutoroute() override { ++resolve; }
};

class ViewToolsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // G is shared by the whole test program, so it is reset before and after each test.
        ResetState();
        G.Zoom = 0.001;  // 1 pixel = 0.1 mm
        G.PlatineWidth = 1000000;
        G.PlatineHeight = 500000;
    }
    void TearDown() override { ResetState(); }

    static TViewEvent At(double x, double y, TViewButton b = TViewButton::None)
    {
        TViewEvent e;
        e.Button = b;
        e.Board = MakeFPoint(x, y);
        // Board y is negative downwards and pixel y positive, hence the sign change: (100000,
        // -100000) becomes pixel (100, 100) at zoom 0.001.
        e.Pixel = {int32_t(x * G.Zoom), int32_t(-y * G.Zoom)};
        return e;
    }
    static TObjekt* Pad(double x, double y, uint8_t layer = 1)
    {
        auto o = NewObjekt();
        InitSmdPad(*o, MakeFPoint(x, y), 10000, 10000, layer);
        // The list takes ownership; the returned pointer is for looking at the pad while the list
        // still holds it.
        return G.Objekte.Add(std::move(o));
    }
    static bool Linked(const TObjekt* a, const TObjekt* b)
    {
        // A connection is stored at both ends, so a link found on one pad alone does not count.
        return std::find(a->Links.begin(), a->Links.end(), b) != a->Links.end() &&
               std::find(b->Links.begin(), b->Links.end(), a) != b->Links.end();
    }

    RecordingHost host;
    // Declared after host, since it is built from a reference to it: members are constructed in
    // this order and destroyed in reverse.
    TViewTools tools{host};
};

TEST_F(ViewToolsTest, ZoomClickSmallFrameAndFrame)
{
    // A frame of 8 pixels or less either way counts as a click: 1.4 times
    // about the release point.
    tools.MouseDown(3, At(200000, -100000, TViewButton::Left));
    // 8000 units across are 8 pixels, against 50 pixels down: one narrow side is enough to make it
    // a click.
    tools.MouseMove(3, At(208000, -150000));
    tools.MouseUp(3, At(208000, -150000, TViewButton::Left));
    ASSERT_EQ(host.zooms.size(), 1u);
    EXPECT_EQ(host.zooms[0].x, 208000);
    // SetZoom takes y as positive downwards, so the board's -150000 arrives as 150000.
    EXPECT_EQ(host.zooms[0].y, 150000);
    EXPECT_DOUBLE_EQ(host.zooms[0].zoom, 0.0014);
    EXPECT_EQ(host.frames, 2);  // drawn, then erased
    EXPECT_FALSE(tools.Drawing());

    // A real frame: the view fits it.
    tools.MouseDown(3, At(100000, -100000, TViewButton::Left));
    tools.MouseMove(3, At(300000, -200000));
    tools.MouseUp(3, At(300000, -200000, TViewButton::Left));
    ASSERT_EQ(host.zooms.size(), 2u);
    // 800 / 200000 = 0.004 and 600 / 100000 = 0.006; the smaller one wins, so that the whole frame
    // fits. The centre is the middle of the two corners, (200000, 150000).
    EXPECT_DOUBLE_EQ(host.zooms[1].zoom, std::min(800 / 200000.0, 600 / 100000.0));
    EXPECT_EQ(host.zooms[1].x, 200000);
    EXPECT_EQ(host.zooms[1].y, 150000);

    // Pulled from outside the board: clamped to its edges.
    tools.MouseDown(3, At(-50000, 20000, TViewButton::Left));
    EXPECT_FLOAT_EQ(tools.StartPoint.x, 0);
    EXPECT_FLOAT_EQ(tools.StartPoint.y, 0);
    tools.MouseMove(3, At(2000000, -900000));
    EXPECT_FLOAT_EQ(tools.CurrentPoint.x, 1000000);
    EXPECT_FLOAT_EQ(tools.CurrentPoint.y, -500000);
    tools.MouseUp(3, At(2000000, -900000, TViewButton::Left));
    // The middle of the clamped frame, which now spans the whole board, and not of the points the
    // mouse reached.
    EXPECT_EQ(host.zooms[2].x, 500000);
    EXPECT_EQ(host.zooms[2].y, 250000);

    // Right: out by 1.4 about the view centre.
    tools.MouseDown(3, At(0, 0, TViewButton::Right));
    // An x of -1 takes the place of a position, so the click at (0, 0) does not become the centre.
    EXPECT_EQ(host.zooms[3].x, -1);
    EXPECT_DOUBLE_EQ(host.zooms[3].zoom, 0.001 / 1.4);
    // One for each of the three frames and one for the right click.
    EXPECT_EQ(host.pushZoom, 4);
    EXPECT_EQ(host.standard, 0);  // zoom stays the tool
}

TEST_F(ViewToolsTest, ConnectionToolTogglesOneUndoStepEach)
{
    TObjekt* a = Pad(100000, -100000);
    TObjekt* b = Pad(300000, -100000);
    auto hover = [&](TObjekt* pad) {
        // Has to be set before the move, because the tool learns from the host which pad lies
        // under the mouse.
        host.found = pad ? G.Objekte.IndexOf(pad) : -1;
        tools.MouseMove(9, At(pad ? pad->Pos.x : 200000, pad ? pad->Pos.y : -300000));
    };
    // Sent at (0, 0), away from both pads: the pad comes from the hover and from found, not from
    // the click's own position.
    auto click = [&] { tools.MouseDown(9, At(0, 0, TViewButton::Left)); };

    // A then A again: nothing.
    hover(a);
    EXPECT_TRUE(host.lastCopperOnly);
    EXPECT_TRUE(a->Selected);
    click();
    EXPECT_EQ(tools.ConnectStart(), a);
    hover(a);
    // The second click on A leaves it pending. If it dropped A, the click on B below would merely
    // start a new connection and the two would not be linked.
    click();
    EXPECT_EQ(host.undo, 0);
    EXPECT_TRUE(a->Links.empty());

    // Then B: connected, one undo step.
    hover(b);
    EXPECT_GT(host.lines, 0);
    click();
    EXPECT_TRUE(Linked(a, b));
    EXPECT_EQ(host.undo, 1);
    EXPECT_EQ(tools.ConnectStart(), nullptr);

    // A then B once more: the connection goes.
    hover(a);
    click();
    hover(b);
    click();
    EXPECT_TRUE(a->Links.empty());
    EXPECT_TRUE(b->Links.empty());
    EXPECT_EQ(host.undo, 2);
}

TEST_F(ViewToolsTest, ClickingAConnectionLineCutsIt)
{
    TObjekt* a = Pad(100000, -100000);
    TObjekt* b = Pad(300000, -100000);
    // Linked by hand at both ends, without an undo step, so the single step counted below belongs
    // to the cut.
    a->Links = {b};
    b->Links = {a};
    host.found = -1;
    tools.MouseMove(9, At(200000, -101000));  // 1 pixel off the line
    EXPECT_TRUE(tools.ConnectLineHover());
    EXPECT_EQ(host.cursor, CursorCut);
    EXPECT_TRUE(a->Selected && b->Selected);
    tools.MouseDown(9, At(200000, -101000, TViewButton::Left));
    EXPECT_TRUE(a->Links.empty());
    EXPECT_EQ(host.undo, 1);
    // 200 pixels away from where the line was: the hover, the cut cursor and the highlight on both
    // pads have to go together.
    tools.MouseMove(9, At(200000, -300000));
    EXPECT_FALSE(tools.ConnectLineHover());
    EXPECT_EQ(host.cursor, CursorConnect);
    EXPECT_FALSE(a->Selected || b->Selected);
}

TEST_F(ViewToolsTest, RightClickDropsAPendingPadThenLeaves)
{
    TObjekt* a = Pad(100000, -100000);
    host.found = G.Objekte.IndexOf(a);
    tools.MouseMove(9, At(100000, -100000));
    tools.MouseDown(9, At(100000, -100000, TViewButton::Left));
    host.found = -1;
    tools.MouseMove(9, At(150000, -150000));  // the rubber line follows
    // Taken with one line on the screen. Exactly one more toggle erases it; a second would draw it
    // again.
    const int lines = host.lines;
    tools.MouseDown(9, At(150000, -150000, TViewButton::Right));
    EXPECT_EQ(tools.ConnectStart(), nullptr);
    EXPECT_EQ(host.lines, lines + 1);  // erased
    EXPECT_EQ(host.standard, 0);
    // With no pad pending, the same button now leaves the tool.
    tools.MouseDown(9, At(150000, -150000, TViewButton::Right));
    EXPECT_EQ(host.standard, 1);
}

TEST_F(ViewToolsTest, TestToolMarksTheNetAndRestartsTheBlinking)
{
    tools.MouseDown(8, At(100000, -100000, TViewButton::Left));
    ASSERT_EQ(host.connectedAt.size(), 1u);
    EXPECT_EQ(host.connectedAt[0], (TPoint{100, 100}));
    // The flag must be set while the host searches and cleared again afterwards, which the next
    // check covers.
    EXPECT_TRUE(host.testActiveDuringSearch);
    EXPECT_EQ(G.TestToolActive, 0);
    EXPECT_EQ(host.blink, 1);
    tools.MouseDown(8, At(0, 0, TViewButton::Right));
    EXPECT_EQ(host.standard, 1);
}

TEST_F(ViewToolsTest, AutorouteClickRoutesOrResolves)
{
    TObjekt* a = Pad(100000, -100000);
    TObjekt* b = Pad(100000, -300000);
    a->Links = {b};
    b->Links = {a};
    auto track = NewObjekt();
    InitTrack(*track, 4000, 1);
    track->Points = {MakeFPoint(500000, -100000), MakeFPoint(500000, -300000)};
    track->Autorouted = 1;
    TObjekt* t = G.Objekte.Add(std::move(track));

    // A vertical rubber band: within c pixels of its x over its length.
    host.found = -1;
    // 3000 units beside the band are 3 pixels, and y = -200000 is halfway between the pads.
    tools.MouseMove(11, At(103000, -200000));
    // 1 means a connection, which a click routes; 2 an autorouted track, which a click resolves; 0
    // neither.
    EXPECT_EQ(tools.AutorouteHover(), 1);
    EXPECT_TRUE(tools.ConnectLineHover());
    tools.MouseDown(11, At(103000, -200000, TViewButton::Left));
    EXPECT_EQ(host.route, 1);

    // Over the autorouted track: it is highlighted, the pads are not.
    host.found = G.Objekte.IndexOf(t);
    tools.MouseMove(11, At(500000, -200000));
    EXPECT_EQ(tools.AutorouteHover(), 2);
    EXPECT_TRUE(t->Selected);
    EXPECT_FALSE(a->Selected || b->Selected);
    tools.MouseDown(11, At(500000, -200000, TViewButton::Left));
    EXPECT_EQ(host.resolve, 1);

    // Over nothing: nothing highlighted, a click does nothing.
    host.found = -1;
    tools.MouseMove(11, At(800000, -400000));
    EXPECT_EQ(tools.AutorouteHover(), 0);
    EXPECT_FALSE(t->Selected);
    tools.MouseDown(11, At(800000, -400000, TViewButton::Left));
    // Still one route and one resolve from the clicks above.
    EXPECT_EQ(host.route + host.resolve, 2);
    tools.MouseDown(11, At(0, 0, TViewButton::Right));
    EXPECT_EQ(host.standard, 1);
}

TEST_F(ViewToolsTest, SolderMaskToolTogglesCopperOnTheOuterSides)
{
    TObjekt* top = Pad(100000, -100000, 1);
    TObjekt* bottom = Pad(200000, -100000, 3);
    TObjekt* silk = Pad(300000, -100000, 2);
    auto zone = NewObjekt();
    InitZone(*zone, 2000, 1);
    zone->Points = {MakeFPoint(0, 0), MakeFPoint(10000, 0), MakeFPoint(10000, -10000)};
    zone->MaskOnly = 1;
    TObjekt* maskZone = G.Objekte.Add(std::move(zone));

    // Layers 1 and 3 toggle and layer 2 does not. The zone lies on layer 1 too, but MaskOnly rules
    // it out.
    struct Case {
        TObjekt* obj;
        bool toggles;
    } cases[] = {{top, true}, {bottom, true}, {silk, false}, {maskZone, false}};
    int undo = 0;
    for (const Case& c : cases) {
        // Compared with the earlier value, so the test does not depend on what a new element
        // starts with.
        const uint8_t before = c.obj->SolderMask;
        host.found = G.Objekte.IndexOf(c.obj);
        tools.MouseMove(15, At(0, 0));
        EXPECT_EQ(tools.MaskHover() == c.obj, c.toggles);
        tools.MouseDown(15, At(0, 0, TViewButton::Left));
        EXPECT_EQ(c.obj->SolderMask != before, c.toggles);
        // This tool reports its target through MaskHover and leaves Selected alone, unlike the
        // connection tool.
        EXPECT_FALSE(c.obj->Selected);
        // Adds 1 or 0, so the expected count runs 1, 2, 2, 2 over the four cases.
        undo += c.toggles;
        EXPECT_EQ(host.undo, undo);
    }
}

TEST_F(ViewToolsTest, MeasuringLeavesNoElementAndNoUndoStep)
{
    // Gives the count at the end something to compare with: it has to stay at this one pad.
    Pad(100000, -100000);
    tools.MouseMove(13, At(120000, -80000));
    tools.MouseDown(13, At(120000, -80000, TViewButton::Left));
    EXPECT_EQ(host.start, 1);
    EXPECT_FLOAT_EQ(host.measuredFrom.x, 120000);
    EXPECT_EQ(host.clip, 1);
    tools.MouseMove(13, At(150000, -80000));
    tools.MouseUp(13, At(150000, -80000, TViewButton::Left));
    EXPECT_EQ(host.stop, 1);
    // Confined on press and released on mouse up; a missing release would leave the cursor caught.
    EXPECT_EQ(host.clip, 0);
    EXPECT_EQ(G.Objekte.Count(), 1);
    EXPECT_EQ(host.undo, 0);
    EXPECT_FALSE(tools.Drawing());
}

TEST_F(ViewToolsTest, CancelAndAReplacedListLeaveNothingBehind)
{
    TObjekt* a = Pad(100000, -100000);
    host.found = 0;
    tools.MouseMove(9, At(100000, -100000));
    tools.MouseDown(9, At(100000, -100000, TViewButton::Left));
    tools.MouseMove(9, At(120000, -100000));
    // Sent with a pad pending and its rubber line following the mouse, so the start, the hover and
    // the highlight all have something to clear.
    tools.Cancel();
    EXPECT_EQ(tools.ConnectStart(), nullptr);
    EXPECT_EQ(tools.HoverPad(), nullptr);
    EXPECT_FALSE(a->Selected);
    // Undo replaced the list: the held pointers are dropped unread.
    tools.MouseMove(15, At(100000, -100000));
    G.Objekte.Clear();
    // Has to come before the next event: the hover may still point at an element that the list no
    // longer holds, and a click would act on it.
    tools.ClearHoverState();
    // found is an index, and 0 no longer names an element in the emptied list.
    host.found = -1;
    tools.MouseDown(15, At(0, 0, TViewButton::Left));
    EXPECT_EQ(host.undo, 0);
}

}  // namespace
