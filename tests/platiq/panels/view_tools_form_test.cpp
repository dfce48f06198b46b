// The zoom, measure, test, connection, autoroute and solder-mask tools driven
// through the board view with mouse events, as a person would, with the
// autorouter attached as the program attaches it.
#include "platform/numeric.h"
#include "platiq/editor/board_view.h"
#include "platiq/editor/editor_test_support.h"
#include "platiq/editor/fadenkreuz.h"
#include "platiq/editor/form1_test_support.h"
#include "platiq/editor/form1_tools.h"
#include "platiq/editor/view_tools.h"
#include "platiq/model/connectivity.h"
#include "platiq/model/objekt_list.h"
#include "platiq/model/outline.h"
#include "platiq/model/undo.h"
#include "platiq/model/view_state.h"
#include "platiq/panels/autorouter_dlg.h"
#include "platiq/panels/autorouter_wiring.h"

#include <QAction>
#include <QMouseEvent>
#include <QProgressBar>

using namespace plq;

namespace {

// Every test drives an opened board in millimetres, while the helpers convert to pixels or to
// board units of 10000 a millimetre. Objects live in the global G.Objekte, so their index there is
// the order in which a test adds them.
class ViewToolsFormTest : public FormTest {
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        Open(1, QSize(1100, 800));
        wiring_ = AttachAutoRouter(f());
        // 10 pixels a millimetre.
        f().SetZoom(-1, -1, 0.001);
        // With the scroll offset at zero and the zoom fixed, ViewPixelAt gives the same pixel for
        // a position in each test: 10000 units times 0.001 make 10 pixels a millimetre.
        f().SetScrollPosition(QPoint(0, 0));
        f().SetActiveLayer(1);
        f().UpdateBoardView();
    }
    void TearDown() override
    {
        // The wiring is attached to the form, so it goes first, while the form still exists.
        wiring_.reset();
        FormTest::TearDown();
    }
    // A drag passes its button in held, because a Qt move event names no button of its own and
    // only carries the state of those held down.
    void Move(double x, double y, Qt::MouseButtons held = Qt::NoButton)
    {
        SendViewMouse(f(), QEvent::MouseMove, Qt::NoButton, ViewPixelAt(x, y), held);
    }
    void Press(double x, double y, Qt::MouseButton b = Qt::LeftButton)
    {
        SendViewMouse(f(), QEvent::MouseButtonPress, b, ViewPixelAt(x, y), b);
    }
    void Release(double x, double y, Qt::MouseButton b = Qt::LeftButton)
    {
        // Qt leaves the released button out of the state after a release, hence NoButton here,
        // whereas a press names its button in both places.
        SendViewMouse(f(), QEvent::MouseButtonRelease, b, ViewPixelAt(x, y), Qt::NoButton);
    }
    void Click(double x, double y, Qt::MouseButton b = Qt::LeftButton)
    {
        // The move comes first so that hovering tools know what lies under the pointer before the
        // press arrives.
        Move(x, y);
        Press(x, y, b);
        Release(x, y, b);
    }
    void Tool(const char* name) { f().Action(name)->trigger(); }
    // Positions are in millimetres, the pad's size and clearance in board units: 15000 is 1.5 mm
    // and 4000 is 0.4 mm. The list takes ownership, so the returned pointer is only for looking at
    // the object.
    static TObjekt* Smd(double xMm, double yMm, uint8_t layer = 1)
    {
        auto o = NewObjekt();
        InitSmdPad(*o, MakeFPoint(xMm * 10000, yMm * 10000), 15000, 15000, layer);
        o->Clearance = 4000;
        return G.Objekte.Add(std::move(o));
    }
    // The ends are in millimetres but the width is in board units, so 6000 means 0.6 mm.
    static TObjekt* Track(double x1, double y1, double x2, double y2, int32_t width)
    {
        auto o = NewObjekt();
        InitTrack(*o, width, 1);
        o->Points = {MakeFPoint(x1 * 10000, y1 * 10000), MakeFPoint(x2 * 10000, y2 * 10000)};
        return G.Objekte.Add(std::move(o));
    }
    // This looks in one direction only; a test that needs the connection to be mutual asks twice
    // with the arguments swapped.
    static bool Linked(const TObjekt* a, const TObjekt* b)
    {
        return std::find(a->Links.begin(), a->Links.end(), b) != a->Links.end();
    }

    std::unique_ptr<TAutoRouterWiring> wiring_;
};

TEST_F(ViewToolsFormTest, AutorouteClickLaysOneTrackThatKeepsItsClearance)
{
    TObjekt* a = Smd(20, -30);
    TObjekt* b = Smd(80, -30);
    // The wall stands at x = 50 across the straight line between the pads, from y = -15 to y =
    // -60, so the route has to go round one of its ends.
    TObjekt* wall = Track(50, -15, 50, -60, 6000);
    a->Links = {b};
    b->Links = {a};
    f().RepaintBoard();
    Tool("SB_AutoRoute");
    ASSERT_EQ(G.ToolMode, ModeAutoRoute);
    EXPECT_TRUE(wiring_->ToolOptionsHost()->isVisible());
    const size_t undo = UndoList().size();
    // The pointer is 0.1 mm off the connection line, one pixel at this zoom, and still catches it.
    Move(35, -30.1);
    EXPECT_EQ(f().ViewTools().AutorouteHover(), 1);
    EXPECT_TRUE(a->Selected && b->Selected);
    Click(35, -30.1);
    EXPECT_EQ(wiring_->Panel().Progress1->format(), " Successful");
    ASSERT_EQ(G.Objekte.Count(), 4);
    // Three objects were there before, so the new track is the fourth, at index 3.
    TObjekt* track = G.Objekte[3];
    EXPECT_TRUE(track->Autorouted);
    EXPECT_FALSE(Linked(a, b));
    EXPECT_EQ(UndoList().size(), undo + 1);
    // The new track joins both pads ...
    for (TObjekt* o : G.Objekte)
        o->Selected = 0;
    // FindConnected answers through the Selected flags. Hovering had already set them on both
    // pads, so without clearing them first the check on b would prove nothing.
    FindConnected(G.Objekte.IndexOf(a));
    EXPECT_TRUE(b->Selected);
    EXPECT_FALSE(wall->Selected);
    for (TObjekt* o : G.Objekte)
        o->Selected = 0;
    // ... and keeps 0.2 mm from the wall's copper.
    {
        ScopedObjektShape keep(*track);
        // Taking the track as 0.4 mm wide, 1990 units more on each side make 7980, or 0.199 mm of
        // clearance tested. That stays just under the required 0.2 mm, so an outline that only
        // touches does not count as overlap.
        track->Width = 4000 + 2 * 1990;
        EXPECT_FALSE(PolygonsOverlap(ObjektOutline(*track, 1), ObjektOutline(*wall, 1)));
    }
    f().UpdateBoardView();
    EXPECT_TRUE(f().PaintBox1->pixels().image().save(ShotPath("autoroute_tool.png")));
    // One undo step takes it back.
    f().TB_UndoClick();
    ASSERT_EQ(G.Objekte.Count(), 3);
    // The pads are fetched again by index, so the check does not rely on undo keeping the same
    // objects behind a and b.
    EXPECT_TRUE(Linked(G.Objekte[0], G.Objekte[1]));
}

TEST_F(ViewToolsFormTest, AutorouteClickOnARoutedTrackResolvesIt)
{
    TObjekt* a = Smd(20, -30);
    TObjekt* b = Smd(80, -30);
    a->Links = {b};
    b->Links = {a};
    Tool("SB_AutoRoute");
    Click(50, -30.1);
    ASSERT_EQ(G.Objekte.Count(), 3);
    // The straight track lies where the rubber band was.
    Move(50, -30);
    // The hover value tells the two targets apart: 1 over an unrouted connection, 2 over a routed
    // track, which the next click takes away again.
    EXPECT_EQ(f().ViewTools().AutorouteHover(), 2);
    Click(50, -30);
    EXPECT_EQ(wiring_->Panel().Progress1->format(), " Autoroute resolved");
    EXPECT_EQ(G.Objekte.Count(), 2);
    EXPECT_TRUE(Linked(a, b));
    // A right click away from any object leaves the tool, and the tool's options disappear with
    // it.
    Click(50, -70, Qt::RightButton);
    EXPECT_EQ(G.ToolMode, ModeStandard);
    EXPECT_FALSE(wiring_->ToolOptionsHost()->isVisible());
}

TEST_F(ViewToolsFormTest, ConnectionToolTogglesAToB)
{
    TObjekt* a = Smd(20, -30);
    TObjekt* b = Smd(60, -30);
    Tool("SB_Connect");
    const size_t undo = UndoList().size();
    Click(20, -30);
    Click(20, -30);  // A again: nothing
    EXPECT_TRUE(a->Links.empty());
    Move(40, -40);
    Click(60, -30);
    EXPECT_TRUE(Linked(a, b) && Linked(b, a));
    // The link is entered at both pads, yet the pair of clicks makes a single undo step; removing
    // it makes another.
    EXPECT_EQ(UndoList().size(), undo + 1);
    Click(20, -30);
    Move(40, -40);
    Click(60, -30);
    EXPECT_TRUE(a->Links.empty() && b->Links.empty());
    EXPECT_EQ(UndoList().size(), undo + 2);
}

TEST_F(ViewToolsFormTest, TestToolMarksTheWholeNet)
{
    TObjekt* a = Smd(20, -30);
    TObjekt* b = Smd(60, -30);
    TObjekt* t = Track(20, -30, 60, -30, 4000);
    // This pad lies 40 mm beyond the end of the track, so it belongs to no part of the net.
    TObjekt* c = Smd(100, -30);
    Tool("SB_Test");
    Click(20, -30);
    EXPECT_TRUE(a->Selected && b->Selected && t->Selected);
    EXPECT_FALSE(c->Selected);
    EXPECT_EQ(G.TestToolActive, 0);
    // The blinking runs in this tool.
    G.BlinkTest = 1;
    const uint8_t phase = f().BlinkPhase;
    // The timer's handler is called directly, so the phase changes without waiting. The marking of
    // the net must survive it.
    f().BlinkTimerTimer();
    EXPECT_NE(f().BlinkPhase, phase);
    EXPECT_TRUE(a->Selected && b->Selected && t->Selected);
}

TEST_F(ViewToolsFormTest, ZoomFrameOfEightPixelsOrLessZoomsAtTheRelease)
{
    Tool("SB_Zoom");
    Move(30, -30);
    Press(30, -30);
    // Half a millimetre is 5 pixels each way, below the limit of 8, so the drag counts as a click
    // and the zoom grows from 0.001 by a factor of 1.4.
    Move(30.5, -30.5, Qt::LeftButton);
    Release(30.5, -30.5);
    EXPECT_NEAR(G.Zoom, 0.0014, 1e-9);
}

TEST_F(ViewToolsFormTest, MeasuringShowsAndStoresNothing)
{
    Smd(20, -30);
    Tool("SB_Messen");
    const size_t undo = UndoList().size();
    Move(10, -10);
    Press(10, -10);
    EXPECT_EQ(f().Fadenkreuz.Measuring, 1);
    EXPECT_EQ(f().Fadenkreuz.Mode, TFadenkreuz::ModeMeasure);
    Move(40, -50, Qt::LeftButton);
    EXPECT_TRUE(f().PaintBox1->pixels().image().save(ShotPath("measure_tool.png")));
    Release(40, -50);
    EXPECT_EQ(f().Fadenkreuz.Measuring, 0);
    EXPECT_EQ(G.Objekte.Count(), 1);
    EXPECT_EQ(UndoList().size(), undo);
}

TEST_F(ViewToolsFormTest, SolderMaskToolTogglesAPadOnTheBottom)
{
    // The pad is on layer 3 while layer 1 is active, so the tool has to reach it regardless of the
    // active layer.
    TObjekt* bottom = Smd(40, -40, 3);
    const uint8_t before = bottom->SolderMask;
    Tool("SB_Loetstopp");
    EXPECT_EQ(G.MaskMode, 1);
    const size_t undo = UndoList().size();
    Click(40, -40);
    EXPECT_NE(bottom->SolderMask, before);
    EXPECT_EQ(UndoList().size(), undo + 1);
}

}  // namespace
