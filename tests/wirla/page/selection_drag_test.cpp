// The selection tool driven by plain events: resizing, shearing and rotating
// through the frame handles, moves kept on the page, node and segment drags,
// magnetic lines dragged off the page, the rubber band, right-click pop-ups,
// double clicks, hover cursors, placing pasted elements and symbols dragged
// in from the library - each change one undo step, each preview gone when
// drawn a second time.
#include "platform/canvas.h"
#include "platform/surface.h"
#include "support/test_support.h"
#include "wirla/elements/bauteil.h"
#include "wirla/elements/bezier.h"
#include "wirla/elements/gruppe.h"
#include "wirla/elements/polyline.h"
#include "wirla/elements/rechteck.h"
#include "wirla/elements/text.h"
#include "wirla/elements/text_rect.h"
#include "wirla/page/page_tools.h"

#include <gtest/gtest.h>

#include <functional>

#include <QLocale>

using namespace wirla;

namespace {

// Plays mouse gestures of the selection tool against a TEditor and checks element bounds, history
// and pixels. SetUp gives TPageTools both a canvas and the surface behind it, and the sprite tests
// read that surface. A change saves the page as PreChangeSnapshot first; finishing turns the
// snapshot into one undo step and cancelling drops it. Undo may replace the element objects, so
// tests fetch elements from the list again instead of using older references. The drag helpers
// read the current selection frame, so an element has to be selected through select() or
// ShowSelectionFrame before its handles are used.
struct DragFixture : ::testing::Test {
    void SetUp() override
    {
        ResetState();
        QLocale::setDefault(QLocale::c());
        ed.ViewSize = surface.size();
        ed.SetZoom(1);
        tools.SetCanvas(&canvas);
        tools.SetSurface(&surface);
    }
    void TearDown() override { ResetState(); }

    static TPageEvent at(TFloatPoint p, TPageButton b = TPageButton::None, bool held = false)
    {
        TPageEvent ev;
        ev.Button = b;
        ev.LeftHeld = held;
        ev.Page = p;
        return ev;
    }
    // The returned reference stays good while the list grows, since the list holds pointers and
    // not the objects. It ends when the element is removed.
    TRechteck& addRect(TFloatRect r)
    {
        auto e = std::make_unique<TRechteck>();
        e->SetRect(r);
        e->NoFill = 0;  // hit inside, not only on the outline
        TRechteck& out = *e;
        ed.Elements().push_back(std::move(e));
        return out;
    }
    TPolyline& addPolyline(std::vector<TFloatPoint> pts)
    {
        auto e = std::make_unique<TPolyline>();
        e->Points = std::move(pts);
        TPolyline& out = *e;
        ed.Elements().push_back(std::move(e));
        return out;
    }
    // Showing the frame is part of selecting here: handle() and the node tests read tools.Frame
    // and tools.Nodes, which would otherwise describe the previous selection.
    void select(TElement& e)
    {
        ed.DeselectAll();
        e.SetSelected(true);
        tools.ShowSelectionFrame();
    }
    // The page point at the centre of a frame handle.
    TFloatPoint handle(int index)
    {
        // The handle rectangles depend on the mode, since rotate handles are larger and lie
        // elsewhere, so the mode must be set before this is called.
        const QPoint c = tools.Frame.HandleRect(tools.Map(), index, tools.RotateShearMode).center();
        // Handles are placed in view pixels but events carry page positions. Taking off the scroll
        // origin and undoing the zoom converts the one into the other.
        return ed.PixelToWorld(c - ed.Origin);
    }
    // The modifiers are on every event from the press to the release. A test that needs a key
    // pressed later, such as Shift after the press, has to send its events itself.
    void drag(TFloatPoint from, TFloatPoint to, TModifiers mods = {})
    {
        TPageEvent ev = at(from, TPageButton::Left, true);
        ev.Mods = mods;
        tools.Move(at(from));
        tools.Press(ev);
        // Four equal steps; the last, with i = 4, is exactly the end point. Several moves are
        // needed so that a preview is first shown and then replaced.
        for (int i = 1; i <= 4; ++i) {
            TPageEvent m = at({from.X + (to.X - from.X) * i / 4, from.Y + (to.Y - from.Y) * i / 4}, TPageButton::None,
                              true);
            m.Mods = mods;
            tools.Move(m);
        }
        TPageEvent up = at(to, TPageButton::Left);
        up.Mods = mods;
        tools.Release(up);
    }
    void click(TFloatPoint p)
    {
        tools.Move(at(p));
        tools.Press(at(p, TPageButton::Left, true));
        tools.Release(at(p, TPageButton::Left));
    }
    void paint()
    {
        surface.fill(pf::clWhite);
        ed.Paint(canvas);
    }

    pf::Surface surface{QSize(640, 480)};
    pf::Canvas canvas{surface};
    TEditor ed;
    TPageTools tools{ed};
};

// The tolerance absorbs rounding in float coordinates; callers pass 0 where the element must not
// have been touched at all.
void expectRect(TElement& e, TFloatRect r, float tol = 0.01f)
{
    const TFloatRect b = e.GetBounds(nullptr);
    EXPECT_NEAR(b.Left, r.Left, tol);
    EXPECT_NEAR(b.Top, r.Top, tol);
    EXPECT_NEAR(b.Right, r.Right, tol);
    EXPECT_NEAR(b.Bottom, r.Bottom, tol);
}

}  // namespace

TEST_F(DragFixture, CornerHandleScalesUniformlyAboutTheOppositeCorner)
{
    TRechteck& r = addRect({100, 100, 200, 150});
    select(r);
    const TFloatPoint h = handle(2);
    // Handle 2 is the top-right corner, so the bottom-left corner (100, 150) stays fixed. The
    // sides 100 x 50 become 120 x 60, which moves the right side to 220 and the top to 90.
    drag(h, {h.X + 10, h.Y - 10});
    // sy = (50 + 10) / 50 = 1.2, and the corner takes it for sx too.
    expectRect(r, {100, 90, 220, 150});
    EXPECT_NEAR(tools.TransformFactors().X, 1.2, 1e-9);
    EXPECT_NEAR(tools.TransformFactors().Y, 1.2, 1e-9);
    EXPECT_EQ(ed.UndoStack.size(), 1u);
    EXPECT_TRUE(tools.SelectionFrameShown());
    EXPECT_EQ(r.Visible, 1);
    // While the handle is held the status shows the factors.
    tools.Press(at(handle(2), TPageButton::Left, true));
    // Ten units sideways and none up: a corner takes both factors from the height, so this drag
    // still reads 100% in each direction.
    tools.Move(at({handle(2).X + 10, handle(2).Y}, TPageButton::None, true));
    TPageTools::TStatusTexts st = tools.UpdateStatus(at({handle(2).X + 10, handle(2).Y}, TPageButton::None, true));
    EXPECT_EQ(st.DX, "100.00%");
    EXPECT_EQ(st.DY, "100.00%");
    tools.Cancel();
    EXPECT_EQ(ed.UndoStack.size(), 1u) << "the cancelled drag leaves no step";
    // One undo is enough to get the first size back, and the element is read from the list again
    // because undo may have replaced it.
    ASSERT_TRUE(ed.Undo());
    expectRect(*ed.Elements()[0], {100, 100, 200, 150});
}

TEST_F(DragFixture, SideHandleKeepsFiveUnits)
{
    TRechteck& r = addRect({100, 100, 130, 150});
    select(r);
    // Handle 7 is the middle of the left side. Pulled 40 right it would pass the right side, only
    // 30 away; the width stops at 5 units, so the left side ends at 130 - 5 = 125.
    const TFloatPoint h = handle(7);
    drag(h, {h.X + 40, h.Y});
    expectRect(r, {125, 100, 130, 150});
    ASSERT_TRUE(ed.Undo());
    expectRect(*ed.Elements()[0], {100, 100, 130, 150});
}

TEST_F(DragFixture, TransformFactorTable)
{
    addRect({0, 0, 100, 50}).SetSelected(true);
    // handle() is called in the loop before ShowSelectionFrame, so the frame has to know the
    // selection's bounds already on the first pass.
    tools.Frame.Update(ed.Elements());
    struct Case {
        int handle;
        bool rotateMode;
        TFloatPoint d;
        double x, y;
    } cases[] = {
        {2, false, {10, -10}, 1.2, 1.2},     // corner: sx := sy
        {1, false, {30, -25}, 1, 1.5},       // top middle keeps sx
        {3, false, {-200, 7}, 0.05, 1},      // right middle: at least 5 units
        {4, false, {0, -100}, 0.1, 0.1},     // bottom-right: 5 of 50 units high
        {1, true, {10, 0}, -0.2, 0},         // shear: kx = -dx / H
        {5, true, {10, 0}, 0.2, 0},          // kx = dx / H
        {3, true, {0, 20}, 0, 0.2},          // ky = dy / W
        {7, true, {0, 20}, 0, -0.2},         // ky = -dy / W
    };
    // The selection is 100 wide and 50 high. Examples: 60 / 50 = 1.2 for the corner, 75 / 50 = 1.5
    // for the top, 5 / 100 = 0.05 at the smallest width, 10 / 50 = 0.2 for a shear. Opposite sides
    // shear with opposite signs.
    for (const Case& c : cases) {
        tools.RotateShearMode = c.rotateMode;
        TPageEvent ev = at(handle(c.handle), TPageButton::Left, true);
        tools.ShowSelectionFrame();
        tools.Press(ev);
        ASSERT_EQ(tools.HandleDragIndex(), c.handle);
        // The factors are computed from the held handle and the given offset, without any move
        // event, so the table tests the arithmetic apart from snapping.
        const TPageTools::TFactors f = tools.ComputeTransformFactors(c.d);
        EXPECT_NEAR(f.X, c.x, 1e-9) << c.handle << " " << c.rotateMode;
        EXPECT_NEAR(f.Y, c.y, 1e-9) << c.handle << " " << c.rotateMode;
        // Ends the press, so the next case starts without a held handle and no history is left.
        tools.Cancel();
    }
    EXPECT_TRUE(ed.UndoStack.empty()) << "a cancelled press leaves no step";
}

TEST_F(DragFixture, RotateHandlePressAndReleaseChangesNothing)
{
    TRechteck& r = addRect({100, 100, 200, 150});
    select(r);
    // A click on the selection switches to the rotate/shear handles.
    click({150, 125});
    // The first click had nothing to select, since the rectangle was selected already; that is
    // what makes it a change of mode and not a selection.
    EXPECT_TRUE(tools.RotateShearMode);
    EXPECT_TRUE(ed.UndoStack.empty());
    const TFloatPoint h = handle(0);
    tools.Press(at(h, TPageButton::Left, true));
    tools.Release(at(h, TPageButton::Left));
    // Tolerance 0: a press without a move must not even rewrite the points with a rotation by 0.
    expectRect(r, {100, 100, 200, 150}, 0);
    EXPECT_TRUE(ed.UndoStack.empty());

    // A real turn: a quarter, in 45-degree steps.
    G.RotateAngleSnap = 450;
    // The frame is shown again before its handle is read, and RotateAngleSnap is in tenths of a
    // degree like AngleSnap.
    tools.ShowSelectionFrame();
    const TFloatPoint start = handle(2);  // up and right of the centre
    tools.Press(at(start, TPageButton::Left, true));
    // A small first move starts the turn, so that the larger one below has to replace a preview
    // already on the screen.
    tools.Move(at({start.X + 5, start.Y}, TPageButton::None, true));
    // A quarter turn clockwise on screen (y grows downwards).
    const TFloatPoint end{150 - (start.Y - 125), 125 + (start.X - 150)};
    tools.Move(at(end, TPageButton::None, true));
    EXPECT_TRUE(tools.TransformPreviewShown());
    G.Language = 1;
    const TPageTools::TStatusTexts st = tools.UpdateStatus(at(end, TPageButton::None, true));
    EXPECT_EQ(st.DX, "Rotate:");
    EXPECT_EQ(st.DY, "90.00°");
    // The centre is 12.5 grid steps down and the half goes to the even step, 12. Relative to (150,
    // 120) the rectangle spans -50 to 50 and -20 to 30; a quarter turn makes that -30 to 20 and
    // -50 to 50, hence 120 to 170 and 70 to 170.
    tools.Release(at(end, TPageButton::Left));
    // About the frame's centre on the grid: (150, 125) snaps to (150, 120).
    expectRect(r, {120, 70, 170, 170}, 0.01f);
    EXPECT_EQ(ed.UndoStack.size(), 1u);
}

TEST_F(DragFixture, MovesStayOnThePageAndAreOneStepEach)
{
    TRechteck& r = addRect({100, 100, 200, 150});
    select(r);
    drag({150, 125}, {200, 145});
    expectRect(r, {150, 120, 250, 170});
    EXPECT_EQ(ed.UndoStack.size(), 1u);
    EXPECT_FALSE(tools.MovePreviewShown());
    // The target lies far outside, but the offset is limited so that the frame stops at the page
    // corner with its size unchanged.
    drag({200, 145}, {-500, -500});
    expectRect(r, {0, 0, 100, 50});
    // The page is 2970 x 2100 units, so a 100 x 50 element can go no further than (2870, 2050).
    drag({50, 25}, {5000, 5000});
    expectRect(r, {2870, 2050, 2970, 2100});
    EXPECT_EQ(ed.UndoStack.size(), 3u);
    ASSERT_TRUE(ed.Undo());
    ASSERT_TRUE(ed.Undo());
    // The three undos pass through the three moves one by one, which proves that no move was
    // merged with another or split in two.
    ASSERT_TRUE(ed.Undo());
    expectRect(*ed.Elements()[0], {100, 100, 200, 150});

    // A press and release without a move leaves the page and the history.
    select(*ed.Elements()[0]);
    ed.UndoStack.clear();
    // A click on a selected element may switch the handles, but it must not count as a move by
    // zero, which would fill the history with empty steps.
    click({150, 125});
    expectRect(*ed.Elements()[0], {100, 100, 200, 150});
    EXPECT_TRUE(ed.UndoStack.empty());
}

TEST_F(DragFixture, ShiftKeepsTheMoveOnOneAxis)
{
    G.GridSnapOn = 0;
    TRechteck& r = addRect({100, 100, 200, 150});
    select(r);
    // Shift at the press would toggle the selection: it is held from the first move on.
    tools.Move(at({150, 125}));
    tools.Press(at({150, 125}, TPageButton::Left, true));
    for (TFloatPoint p : {TFloatPoint{160, 127}, TFloatPoint{190, 135}}) {
        TPageEvent m = at(p, TPageButton::None, true);
        m.Mods.Shift = true;
        tools.Move(m);
    }
    tools.Release(at({190, 135}, TPageButton::Left));
    // The last move is 40 across and 10 down. The longer direction wins, so the rectangle goes 40
    // to the right and its top stays at 100.
    expectRect(r, {140, 100, 240, 150});
}

TEST_F(DragFixture, ConnectedPolylineFollowsAndGoesWhenItCollapses)
{
    TPolyline& wire = addPolyline({{100, 100}, {200, 100}});
    auto dot = std::make_unique<TLPunkt>();
    dot->Center = {200, 100};
    TLPunkt& d = *dot;
    ed.Elements().push_back(std::move(dot));
    select(d);
    drag({200, 100}, {200, 150});
    EXPECT_EQ(d.Center, (TFloatPoint{200, 150}));
    // The wire was not selected. Its end shares a point with the moved dot, and that alone makes
    // it follow, within the same undo step.
    ASSERT_EQ(wire.Points.size(), 2u);
    EXPECT_EQ(wire.Points[1], (TFloatPoint{200, 150})) << "the wire's end follows the dot";
    EXPECT_EQ(ed.UndoStack.size(), 1u);

    // Dragged onto the wire's other end, the wire has one point left and goes.
    select(d);
    // The wire's end arrives on its own start, (100, 100), so its two points are one and the
    // element is removed. The reference wire must not be used from here on.
    drag({200, 150}, {100, 100});
    ASSERT_EQ(ed.Elements().size(), 1u);
    EXPECT_EQ(ed.Elements()[0]->Kind, kLPunkt);
    // The move and the removal of the wire are taken back together.
    ASSERT_TRUE(ed.Undo());
    EXPECT_EQ(ed.Elements().size(), 2u);
}

TEST_F(DragFixture, NodeAndInsertHandleDrags)
{
    TPolyline& p = addPolyline({{100, 100}, {200, 100}});
    select(p);
    // Handles 0 and 1 are the nodes, handle 2 is the insert handle in the middle of the one
    // segment.
    ASSERT_EQ(tools.Nodes.Count(), 3);
    // The end node, 30 down.
    drag({200, 100}, {200, 130});
    ASSERT_EQ(p.Points.size(), 2u);
    EXPECT_EQ(p.Points[1], (TFloatPoint{200, 130}));
    // The frame has to return after a node drag, since the bounds have changed and the handles
    // must match the new shape.
    EXPECT_TRUE(tools.SelectionFrameShown());
    // The insert handle in the middle of the segment makes a new vertex.
    tools.ShowSelectionFrame();
    const QPoint mid = tools.Nodes.HandleRect(tools.Map(), 2).center();
    // The handle's centre is read from the frame data and not computed from the points, so the
    // press is sure to fall on the insert handle.
    const TFloatPoint m = ed.PixelToWorld(mid - ed.Origin);
    drag(m, {m.X, m.Y - 40});
    ASSERT_EQ(p.Points.size(), 3u);
    // The new vertex (150, 115) lands on the grid at 120 first, then moves
    // by whole steps: 4.5 steps round to 4.
    EXPECT_EQ(p.Points[1], (TFloatPoint{150, 80}));
    // Inserting the vertex and moving it count as one step, so the undo below removes the vertex
    // altogether and does not leave it at its first place.
    EXPECT_EQ(ed.UndoStack.size(), 2u);
    ASSERT_TRUE(ed.Undo());
    EXPECT_EQ(static_cast<TPolyline&>(*ed.Elements()[0]).Points.size(), 2u);
}

TEST_F(DragFixture, SegmentDragWithAlt)
{
    TPolyline& p = addPolyline({{100, 100}, {200, 100}, {200, 200}});
    select(p);
    TModifiers alt;
    alt.Alt = true;
    // The press is on the first segment but away from its nodes and from the insert handle at
    // (150, 100). With Alt both ends of that segment move 20 up together.
    drag({130, 100}, {130, 80}, alt);
    ASSERT_EQ(p.Points.size(), 3u);
    EXPECT_EQ(p.Points[0], (TFloatPoint{100, 80}));
    EXPECT_EQ(p.Points[1], (TFloatPoint{200, 80}));
    // The far end of the next segment stays; that segment is stretched from 100 to 120 units and
    // the line remains connected.
    EXPECT_EQ(p.Points[2], (TFloatPoint{200, 200}));
    EXPECT_EQ(ed.UndoStack.size(), 1u);
}

TEST_F(DragFixture, MagneticLineDraggedOffThePageIsDeleted)
{
    tools.AddVerticalLine();
    ASSERT_EQ(ed.Page().Lines.Vertical.size(), 1u);
    // Adding the line made a step of its own. Clearing it lets the count below cover the two drags
    // alone.
    ed.UndoStack.clear();
    const float x = ed.Page().Lines.Vertical[0];
    drag({x, 200}, {x + 30, 200});
    EXPECT_EQ(ed.Page().Lines.Vertical[0], x + 30);
    // A position left of the page, below 0, means removal. It is an ordinary step, so undo brings
    // the line back where the first drag had left it.
    drag({x + 30, 200}, {-40, 200});
    EXPECT_TRUE(ed.Page().Lines.Vertical.empty());
    EXPECT_EQ(ed.UndoStack.size(), 2u);
    ASSERT_TRUE(ed.Undo());
    ASSERT_EQ(ed.Page().Lines.Vertical.size(), 1u);
    EXPECT_EQ(ed.Page().Lines.Vertical[0], x + 30);
}

TEST_F(DragFixture, RubberBandSelectsTouchedOrWhollyInsideWithCtrl)
{
    TRechteck& a = addRect({100, 100, 150, 150});
    TRechteck& b = addRect({200, 100, 300, 150});
    // The drag starts on empty page, which opens a band. It spans x from 90 to 250: the first
    // rectangle lies wholly inside, the second, from 200 to 300, is only touched.
    drag({90, 90}, {250, 160});
    EXPECT_TRUE(a.Selected);
    EXPECT_TRUE(b.Selected);
    ed.DeselectAll();
    TModifiers ctrl;
    ctrl.Ctrl = true;
    drag({90, 90}, {250, 160}, ctrl);
    EXPECT_TRUE(a.Selected);
    EXPECT_FALSE(b.Selected);
    // Selecting is no change of the page and must not appear in the history.
    EXPECT_TRUE(ed.UndoStack.empty());
}

TEST_F(DragFixture, PreviewsDrawnTwiceLeaveThePicture)
{
    TRechteck& r = addRect({100, 100, 200, 150});
    TPolyline& p = addPolyline({{300, 100}, {400, 150}});
    r.SetSelected(true);
    paint();
    // The copy is taken after paint() and before the first press. No repaint follows until the
    // node part, so each cancelled drag has to restore the pixels by itself.
    const QImage before = surface.image().copy();
    auto press = [&](TFloatPoint from) {
        tools.Move(at(from));
        tools.Press(at(from, TPageButton::Left, true));
    };
    // Move, then cancelled: the preview and the grid alignment go.
    press({150, 125});
    tools.Move(at({170, 135}, TPageButton::None, true));
    // The second move must erase the preview of the first one; a preview drawn once could not show
    // such a leftover.
    tools.Move(at({190, 155}, TPageButton::None, true));
    EXPECT_TRUE(tools.MovePreviewShown());
    EXPECT_NE(surface.image(), before);
    tools.Cancel();
    EXPECT_EQ(surface.image(), before);
    // The element itself is compared with tolerance 0, because a drag works on a preview and
    // Cancel must not leave even a grid correction in the page.
    expectRect(r, {100, 100, 200, 150}, 0);
    EXPECT_TRUE(ed.UndoStack.empty());

    // Resize preview.
    tools.ShowSelectionFrame();
    press(handle(4));
    tools.Move(at({230, 170}, TPageButton::None, true));
    EXPECT_TRUE(tools.TransformPreviewShown());
    tools.Cancel();
    EXPECT_EQ(surface.image(), before);

    // Rotation preview with its centre marker.
    tools.RotateShearMode = true;
    tools.ShowSelectionFrame();
    press(handle(2));
    tools.Move(at({260, 40}, TPageButton::None, true));
    tools.Move(at({270, 180}, TPageButton::None, true));
    tools.Cancel();
    EXPECT_EQ(surface.image(), before);
    tools.RotateShearMode = false;

    // Node preview.
    select(p);
    paint();
    // Another element is now selected and the page was painted again, so the earlier picture is no
    // longer valid for comparison.
    const QImage withP = surface.image().copy();
    press({400, 150});
    tools.Move(at({420, 170}, TPageButton::None, true));
    tools.Move(at({440, 190}, TPageButton::None, true));
    EXPECT_TRUE(tools.NodePreviewShown());
    tools.Cancel();
    EXPECT_EQ(surface.image(), withP);
    // The node keeps its place during the drag; the new position would be written only on release.
    EXPECT_EQ(p.Points[1], (TFloatPoint{400, 150}));
    EXPECT_TRUE(ed.UndoStack.empty());
}

TEST_F(DragFixture, MeasureOverlayAndReadoutLeaveThePicture)
{
    tools.SetTool(ToolMeasure);
    paint();
    tools.Move(at({100, 100}));
    // The move has shown the crosshair, which would otherwise be part of the reference picture.
    // The same call comes before the final comparison for the same reason.
    tools.EraseOverlays();
    const QImage before = surface.image().copy();
    tools.Press(at({100, 100}, TPageButton::Left, true));
    tools.Move(at({180, 160}, TPageButton::None, true));
    EXPECT_TRUE(tools.MeasureShown());
    ASSERT_TRUE(tools.MeasureSprite.Shown);
    // 20 pixels down and right of the cursor, away from the start point.
    EXPECT_EQ(tools.MeasureQuadrant, 2);
    // 180 + 20 across and 160 + 20 down: the sprite is placed by its top-left corner.
    EXPECT_EQ(tools.MeasureSprite.Position, QPoint(200, 180));
    EXPECT_EQ(tools.MeasureSprite.Sprite.size(), QSize(100, 62));
    // Near the right edge the sprite turns to the other side.
    tools.Move(at({600, 160}, TPageButton::None, true));
    EXPECT_EQ(tools.MeasureQuadrant, 3);
    // On the right the sprite would reach 600 + 20 + 100 = 720, beyond the view width of 640. It
    // goes to the left of the pointer instead, at 480, and keeps its height of 180.
    EXPECT_EQ(tools.MeasureSprite.Position, QPoint(600 - 20 - 100, 180));
    const TMeasureTexts t = tools.MeasureTexts();
    // 600 - 100 = 500 units across and 160 - 100 = 60 down.
    EXPECT_EQ(t.DX, "50.0 mm");
    EXPECT_EQ(t.DY, "6.0 mm");
    tools.Release(at({600, 160}, TPageButton::Left));
    EXPECT_FALSE(tools.MeasureSprite.Shown);
    tools.EraseOverlays();
    EXPECT_EQ(surface.image(), before);
}

TEST_F(DragFixture, RightClickAsksForThePopupOfWhatIsUnderIt)
{
    TRechteck& r = addRect({100, 100, 200, 150});
    addRect({300, 100, 400, 150}).SetSelected(true);
    ed.Elements()[1]->SetSelected(true);
    std::vector<std::tuple<TPopupKind, QPoint, bool>> asked;
    // Records each request with its kind, its place and whether the element dialog may be offered.
    tools.OnPopup = [&](TPopupKind k, QPoint p, bool enabled) { asked.emplace_back(k, p, enabled); };
    tools.Press(at({150, 125}, TPageButton::Right));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(std::get<0>(asked[0]), TPopupKind::Page);
    EXPECT_EQ(std::get<1>(asked[0]), QPoint(150, 125));
    EXPECT_TRUE(std::get<2>(asked[0]));
    // The point is kept in the editor too, so that a command chosen later from the menu knows
    // where it was opened.
    EXPECT_EQ(ed.PopupPoint, QPoint(150, 125));
    EXPECT_TRUE(r.Selected) << "the element under the click becomes the selection";
    EXPECT_FALSE(ed.Elements()[1]->Selected);

    // Nothing under it with two selected: the element dialog item is off.
    ed.Elements()[1]->SetSelected(true);
    // An empty place leaves the selection as it is. Two elements stay selected, and a dialog can
    // describe just one, hence false.
    tools.Press(at({500, 300}, TPageButton::Right));
    EXPECT_FALSE(std::get<2>(asked.back()));

    // A vertex of the selected polyline: the node pop-up.
    TPolyline& p = addPolyline({{100, 300}, {200, 300}, {200, 400}});
    select(p);
    // The vertex in the middle is index 1. The editor keeps the element and the index for the menu
    // command, so both must belong to the element that is selected now.
    tools.Press(at({200, 300}, TPageButton::Right));
    EXPECT_EQ(std::get<0>(asked.back()), TPopupKind::Node);
    EXPECT_EQ(ed.NodePopupElement, &p);
    EXPECT_EQ(ed.NodePopupIndex, 1);
}

TEST_F(DragFixture, DoubleClickOpensTheDialogOrFollowsTheLink)
{
    addRect({100, 100, 200, 150});
    std::vector<QPoint> edits;
    int links = 0;
    // Each request for the dialog is stored with its point, so both the number of calls and the
    // place can be checked.
    tools.OnEditElement = [&](QPoint p) { edits.push_back(p); };
    ed.OnLinkClick = [&](TEditor*) { ++links; };
    click({150, 125});
    tools.DoubleClick(at({150, 125}));
    // The press that comes with the double click does nothing.
    tools.Press(at({150, 125}, TPageButton::Left, true));
    // MouseBusy stays false, which means that no drag was begun; otherwise the dialog just opened
    // would leave a gesture hanging behind it.
    EXPECT_FALSE(ed.MouseBusy);
    tools.Release(at({150, 125}, TPageButton::Left));
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_EQ(edits[0], QPoint(150, 125));
    tools.DoubleClick(at({500, 400}));
    EXPECT_EQ(edits.size(), 1u) << "no element, no dialog";
    // Set directly here, where a hover over a linked text would normally set it. With a link
    // present the double click follows it and the dialog is not asked for.
    tools.LinkKind = 2;
    tools.DoubleClick(at({150, 125}));
    EXPECT_EQ(links, 1);
    EXPECT_EQ(edits.size(), 1u);
}

TEST_F(DragFixture, HoverCursorsOverHandlesAndLines)
{
    TRechteck& r = addRect({100, 100, 200, 150});
    select(r);
    // Indexed by handle number, clockwise from the top left. Opposite handles are four apart and
    // share a cursor, since they resize along the same direction.
    const TPageCursor resize[8] = {TPageCursor::SizeNWSE, TPageCursor::SizeNS, TPageCursor::SizeNESW,
                                   TPageCursor::SizeWE,   TPageCursor::SizeNWSE, TPageCursor::SizeNS,
                                   TPageCursor::SizeNESW, TPageCursor::SizeWE};
    // Corners turn, sides shear: 1 and 5, at the top and bottom, shear horizontally, and 3 and 7,
    // at the right and left, vertically.
    const TPageCursor rotate[8] = {TPageCursor::Rotate, TPageCursor::ShearH, TPageCursor::Rotate, TPageCursor::ShearV,
                                   TPageCursor::Rotate, TPageCursor::ShearH, TPageCursor::Rotate, TPageCursor::ShearV};
    for (int mode = 0; mode < 2; ++mode) {
        tools.RotateShearMode = mode == 1;
        for (int i = 0; i < 8; ++i) {
            // handle() follows RotateShearMode, so the pointer goes to the place where the handles
            // of the mode under test are.
            tools.Move(at(handle(i)));
            EXPECT_EQ(tools.Cursor(), mode ? rotate[i] : resize[i]) << mode << " " << i;
        }
    }
    tools.Move(at({400, 300}));
    EXPECT_EQ(tools.Cursor(), TPageCursor::Default);
    ed.Page().Lines.Vertical.push_back(400);
    // Three pixels beside the line still counts as on it.
    tools.Move(at({403, 300}));
    EXPECT_EQ(tools.Cursor(), TPageCursor::SplitH);
    // Fixed lines cannot be grabbed, so the cursor must not suggest it.
    tools.MagneticLinesFixed = true;
    tools.Move(at({403, 300}));
    EXPECT_EQ(tools.Cursor(), TPageCursor::Default);
}

TEST_F(DragFixture, PlacingPastedElementsAndCancellingIt)
{
    addRect({10, 10, 20, 20});
    int done = 0;
    ed.OnToolDone = [&](TEditor*) { ++done; };
    // What a paste leaves: the page before it as snapshot, the new elements selected.
    ed.TakeSnapshot();
    // Added after the snapshot, so the saved page does not contain it. That is what lets a single
    // undo take the paste back, and the move with it.
    TRechteck& pasted = addRect({100, 100, 200, 150});
    pasted.SetSelected(true);
    tools.StartPlacing({150, 125});
    EXPECT_EQ(ed.Tool, ToolPlacing);
    tools.Move(at({170, 125}));
    tools.Move(at({250, 225}));
    EXPECT_TRUE(tools.MovePreviewShown());
    tools.Press(at({250, 225}, TPageButton::Left, true));
    tools.Release(at({250, 225}, TPageButton::Left));
    // The offset is measured from the centre passed to StartPlacing: (250, 225) - (150, 125) =
    // (100, 100).
    expectRect(pasted, {200, 200, 300, 250});
    EXPECT_EQ(done, 1);
    // The window returns to the selection tool: the placed elements stay.
    tools.SetTool(ToolSelect);
    // Changing the tool after the elements were placed must not be taken for giving up.
    EXPECT_EQ(ed.Elements().size(), 2u);
    ASSERT_EQ(ed.UndoStack.size(), 1u);
    ASSERT_TRUE(ed.Undo());
    EXPECT_EQ(ed.Elements().size(), 1u) << "one step takes the paste back";

    // A right click while placing removes what was pasted.
    ed.TakeSnapshot();
    addRect({100, 100, 200, 150}).SetSelected(true);
    tools.StartPlacing({150, 125});
    tools.Move(at({170, 125}));
    tools.Press(at({170, 125}, TPageButton::Right));
    EXPECT_EQ(ed.Elements().size(), 1u);
    EXPECT_EQ(done, 2);
    // The snapshot goes with the removed elements, and no step is written, since the page is as it
    // was before the paste.
    EXPECT_TRUE(ed.PreChangeSnapshot.isEmpty());
    EXPECT_EQ(ed.UndoStack.size(), 0u);
}

// Placing holds the pointer inside the view less 4 pixels, first moved at
// least 20 pixels in from the left and top edges; every way out of placing
// (place, remove, tool change, cancel) lets it go again.
TEST_F(DragFixture, PlacingConfinesThePointerUntilItEnds)
{
    const QSize view = ed.ViewSize;
    // For the 640 x 480 view this is 4 to 635 and 4 to 475. The last pixel is 639, four less is
    // 635, and QRect counts both corners as inside.
    const QRect inside(QPoint(4, 4), QPoint(view.width() - 5, view.height() - 5));
    EXPECT_TRUE(tools.CursorConfinement().isEmpty());
    EXPECT_EQ(tools.ConfineCursor({-50, 3000}), QPoint(-50, 3000)) << "free while nothing is placed";

    // Each pass needs its own snapshot and its own selected element, because the ways out differ
    // in whether they keep the element.
    auto startPlacing = [&] {
        ed.TakeSnapshot();
        addRect({100, 100, 200, 150}).SetSelected(true);
        tools.StartPlacing({150, 125});
        EXPECT_EQ(tools.CursorConfinement(), inside);
    };
    using TWayOut = std::function<void()>;
    const std::pair<const char*, TWayOut> waysOut[] = {
        {"place", [&] { tools.Press(at({150, 125}, TPageButton::Left, true)); }},
        {"remove", [&] { tools.Press(at({150, 125}, TPageButton::Right)); }},
        {"tool change", [&] { tools.SetTool(ToolRect); }},
        {"cancel", [&] { tools.Cancel(); }},
    };
    for (const auto& [name, wayOut] : waysOut) {
        // Names the way out in a failure message, as the same checks run for each of them.
        SCOPED_TRACE(name);
        startPlacing();
        // Entering: at least 20 pixels in from the left and top edges.
        EXPECT_EQ(tools.ConfineCursor({2, 7}), QPoint(20, 20));
        // Then only the 4 pixel margin holds, on every side.
        EXPECT_EQ(tools.ConfineCursor({2, 7}), QPoint(4, 7));
        // The two axes are limited separately: 670 comes back to 635 and -9 goes up to 4.
        EXPECT_EQ(tools.ConfineCursor({view.width() + 30, -9}), QPoint(view.width() - 5, 4));
        EXPECT_EQ(tools.ConfineCursor({60, view.height()}), QPoint(60, view.height() - 5));
        EXPECT_EQ(tools.ConfineCursor({60, 70}), QPoint(60, 70));
        wayOut();
        EXPECT_NE(ed.Tool, ToolPlacing);
        EXPECT_TRUE(tools.CursorConfinement().isEmpty());
        EXPECT_EQ(tools.ConfineCursor({-1, -1}), QPoint(-1, -1));
        // The ways out end in different tools, so the selection tool is set before the next pass.
        tools.SetTool(ToolSelect);
    }
    // A pointer already well inside is not moved at the start.
    startPlacing();
    // This is the first call after a new start, where the 20 pixel rule applies; it only raises
    // coordinates that are too small.
    EXPECT_EQ(tools.ConfineCursor({300, 200}), QPoint(300, 200));
    tools.Cancel();
}

TEST_F(DragFixture, LibraryDropFollowsThePointerAndIsRefusedWhileDrawing)
{
    TElementList symbol;
    auto body = std::make_unique<TRechteck>();
    body->SetRect({0, 0, 100, 60});
    symbol.push_back(std::move(body));
    pf::BinaryWriter w;
    // The symbol travels as a byte stream of elements, the form in which DragOver takes it.
    WriteElements(w, symbol);
    const QByteArray stream = w.data();

    // While a polyline is drawn the page takes nothing.
    tools.SetTool(ToolPolyline);
    click({100, 100});
    click({200, 100});
    ASSERT_TRUE(ed.DrawingInProgress);
    EXPECT_FALSE(tools.DragOver(stream, {500, 500}));
    // The one element is the unfinished polyline. Refusing must happen before the stream is
    // inserted, or the drop would disturb the drawing.
    EXPECT_EQ(ed.Elements().size(), 1u);
    tools.Press(at({200, 100}, TPageButton::Right));
    tools.SetTool(ToolSelect);
    ed.UndoStack.clear();

    ASSERT_TRUE(tools.DragOver(stream, {500, 500}));
    EXPECT_TRUE(tools.DropInProgress());
    ASSERT_EQ(ed.Elements().size(), 2u);
    TElement& placed = *ed.Elements()[1];
    EXPECT_TRUE(placed.Selected);
    // The symbol is 100 x 60 and is centred on the pointer, so it reaches 50 to each side and 30
    // up and down.
    expectRect(placed, {450, 470, 550, 530});
    // A further call moves the element that is already there and does not insert another, which is
    // why the reference placed remains usable.
    ASSERT_TRUE(tools.DragOver(stream, {800, 600}));
    expectRect(placed, {750, 570, 850, 630});
    // Kept half its size and a grid step off the page edge.
    ASSERT_TRUE(tools.DragOver(stream, {0, 0}));
    // Half the size plus one grid step puts the centre no nearer than (60, 40), so the top-left
    // corner stops at (10, 10).
    expectRect(placed, {10, 10, 110, 70});
    tools.FinishDrop(true);
    EXPECT_FALSE(tools.DropInProgress());
    EXPECT_TRUE(tools.SelectionFrameShown());
    // Inserting and following the pointer through three positions together make one step, written
    // when the drop is finished.
    EXPECT_EQ(ed.UndoStack.size(), 1u);
    ASSERT_TRUE(ed.Undo());
    EXPECT_EQ(ed.Elements().size(), 1u);

    // Dragged on elsewhere: the symbol and its step go again, and the drop
    // just undone can still be redone.
    ASSERT_EQ(ed.RedoStack.size(), 1u);
    ASSERT_TRUE(tools.DragOver(stream, {500, 500}));
    tools.FinishDrop(false);
    // Giving up takes back the symbol. The redo stack must survive as well, so a new step may not
    // clear it before the drop is certain.
    EXPECT_EQ(ed.Elements().size(), 1u);
    EXPECT_TRUE(ed.UndoStack.empty());
    EXPECT_EQ(ed.RedoStack.size(), 1u);
    // So can it after a move that was given up.
    TElement& wire = *ed.Elements()[0];
    select(wire);
    tools.Move(at({150, 100}));
    tools.Press(at({150, 100}, TPageButton::Left, true));
    tools.Move(at({170, 130}, TPageButton::None, true));
    tools.Move(at({190, 160}, TPageButton::None, true));
    tools.Cancel();
    EXPECT_TRUE(ed.UndoStack.empty());
    EXPECT_EQ(ed.RedoStack.size(), 1u);
    ASSERT_TRUE(ed.Redo());
    EXPECT_EQ(ed.Elements().size(), 2u);
}

namespace {

// Builds a component with a filled rectangle as its body and two labels 20 units to the right of
// it. The labels lie clear of the body, so a press can hit either one alone.
std::unique_ptr<TBauteil> component(TFloatRect body, const QString& designator)
{
    auto r = std::make_unique<TRechteck>();
    r->SetRect(body);
    r->NoFill = 0;
    auto c = std::make_unique<TBauteil>();
    c->Body->Children.push_back(std::move(r));
    c->DesignatorLabel->SetText(designator);
    c->DesignatorLabel->SetPosition({body.Right + 20, body.Top});
    c->ValueLabel->SetText(QStringLiteral("10k"));
    c->ValueLabel->SetPosition({body.Right + 20, body.Bottom});
    return c;
}

}  // namespace

TEST_F(DragFixture, ComponentLabelIsDraggedOnItsOwn)
{
    ed.Elements().push_back(component({100, 100, 200, 150}, QStringLiteral("R1")));
    auto& c = static_cast<TBauteil&>(*ed.Elements()[0]);
    // Taken by value before the drag, so it still holds the old bounds when the label has moved.
    const TFloatRect label = c.DesignatorLabel->GetBounds(nullptr);
    const TFloatPoint at{(label.Left + label.Right) / 2, (label.Top + label.Bottom) / 2};
    drag(at, {at.X + 40, at.Y + 20});
    const TFloatRect moved = c.DesignatorLabel->GetBounds(nullptr);
    // The label keeps its position relative to the grid and moves by the pointer's whole grid
    // steps, 4 across and 2 down.
    EXPECT_NEAR(moved.Left - label.Left, 40, 0.01);
    EXPECT_NEAR(moved.Top - label.Top, 20, 0.01);
    // The component's body must not be touched at all, hence tolerance 0.
    expectRect(*c.Body->Children[0], {100, 100, 200, 150}, 0);
    EXPECT_EQ(c.DesignatorLabel->Visible, 1);
    ASSERT_EQ(ed.UndoStack.size(), 1u);
    ASSERT_TRUE(ed.Undo());
    // The component is fetched again after the undo, and the contact below is added to this new
    // object and not to the old one.
    auto& undone = static_cast<TBauteil&>(*ed.Elements()[0]);
    const TFloatRect back = undone.DesignatorLabel->GetBounds(nullptr);
    EXPECT_NEAR(back.Left, label.Left, 0.01);

    // A contact of the body goes alone too.
    auto contact = std::make_unique<TKontakt>();
    contact->SetText(QStringLiteral("A"));
    contact->SetPosition({120, 200});
    TKontakt& k = *contact;
    undone.Body->Children.push_back(std::move(contact));
    const TFloatRect kb = k.GetBounds(nullptr);
    const TFloatPoint kAt{(kb.Left + kb.Right) / 2, (kb.Top + kb.Bottom) / 2};
    drag(kAt, {kAt.X + 30, kAt.Y});
    // The pointer moved only sideways by 30, and the bounds of the contact are compared with those
    // saved before the drag.
    EXPECT_NEAR(k.GetBounds(nullptr).Left - kb.Left, 30, 0.01);
    expectRect(*undone.Body->Children[0], {100, 100, 200, 150}, 0);
}

TEST_F(DragFixture, DroppedComponentTakesTheNextNumberAndMayAskItsValue)
{
    auto placed = component({100, 100, 200, 150}, {});
    placed->DesignatorPrefix = QStringLiteral("R");
    placed->AutoNumbering = true;
    // This component already holds number 3 under the prefix R, which is what the dropped one has
    // to count on from.
    placed->SetNumber(3);
    ed.Elements().push_back(std::move(placed));
    TElementList symbol;
    auto dropped = component({0, 0, 100, 50}, {});
    dropped->DesignatorPrefix = QStringLiteral("R");
    dropped->AutoNumbering = true;
    dropped->AskOnDrop = true;
    // The number stored in the symbol does not matter: 1 would be free, yet the dropped component
    // gets one more than the highest in use, 3 + 1 = 4.
    dropped->SetNumber(1);
    symbol.push_back(std::move(dropped));
    pf::BinaryWriter w;
    WriteElements(w, symbol);
    QString asked;
    // The value is passed in both directions: the hook gets the present text, 10k, and writes the
    // new one. Returning true accepts it.
    tools.AskValue = [&](TBauteil&, QString& value) {
        asked = value;
        value = QStringLiteral("4k7");
        return true;
    };
    ASSERT_TRUE(tools.DragOver(w.data(), {1000, 1000}));
    // Number and value are settled when the drop is finished, so a symbol dragged across the page
    // and away again does not open the question.
    tools.FinishDrop(true);
    ASSERT_EQ(ed.Elements().size(), 2u);
    auto& c = static_cast<TBauteil&>(*ed.Elements()[1]);
    EXPECT_EQ(c.Number, 4);
    EXPECT_EQ(c.DesignatorLabel->Text, "R4");
    EXPECT_EQ(asked, "10k");
    EXPECT_EQ(c.ValueLabel->Text, "4k7");
}

TEST_F(DragFixture, LinkUnderTheCursorShowsItsTipAndIsFollowed)
{
    auto t = std::make_unique<TText>();
    t->SetText(QStringLiteral("Datasheet"));
    t->SetPosition({100, 200});
    t->ExternalLink = QStringLiteral("https://example.org/ds.pdf");
    TText& text = *t;
    ed.Elements().push_back(std::move(t));
    paint();
    const QImage before = surface.image().copy();
    // The sum below starts at the middle of the edge between corners 2 and 3 and goes a tenth of
    // the way towards corner 0. Working from the corners keeps the point inside the text whatever
    // font is used.
    const auto& c = text.Corners;
    // In the lower fifth of the text box: the external link part.
    const TFloatPoint p{(c[2].X + c[3].X) / 2 + (c[0].X - c[3].X) * 0.1f,
                         (c[2].Y + c[3].Y) / 2 + (c[0].Y - c[3].Y) * 0.1f};
    tools.Move(at(p));
    EXPECT_EQ(tools.LinkText, &text);
    EXPECT_EQ(tools.LinkKind, 3);
    EXPECT_EQ(tools.Cursor(), TPageCursor::Link);
    ASSERT_TRUE(tools.LinkTooltipSprite.Shown);
    // The tip is placed relative to the pointer, 30 pixels right and 3 up, so it does not cover
    // the link.
    EXPECT_EQ(tools.LinkTooltipSprite.Position, tools.Map().ToDevice(p) + QPoint(30, -3));
    EXPECT_GT(tools.LinkTooltipSprite.Sprite.width(), 60);
    int links = 0;
    ed.OnLinkClick = [&](TEditor*) { ++links; };
    tools.DoubleClick(at(p));
    EXPECT_EQ(links, 1);
    // Away from it, the tip goes and the text is repainted without its marker.
    tools.TakeRepaintRequest();
    tools.Move(at({500, 400}));
    EXPECT_EQ(tools.LinkText, nullptr);
    EXPECT_FALSE(tools.LinkTooltipSprite.Shown);
    EXPECT_TRUE(tools.TakeRepaintRequest());
    paint();
    // Compared after a repaint, because the marker is painted with the text itself and is not
    // removed by a second draw.
    EXPECT_EQ(surface.image(), before);
}

TEST_F(DragFixture, OriginMarkerOfTheSymbolEditor)
{
    TOriginMarker marker;
    // Two positions are kept: Position is the settled one, MovingPosition follows the pointer and
    // becomes the settled one on release.
    marker.Position = marker.MovingPosition = {100, 100};
    tools.OriginMarker = &marker;
    addRect({90, 90, 110, 110});
    paint();
    const QImage before = surface.image().copy();
    // Outside the symbol editor the press takes the rectangle under it.
    drag({100, 100}, {100, 100});
    EXPECT_EQ(marker.Position, (TFloatPoint{100, 100}));
    ed.SymbolEditorMode = 1;
    // The drag above has selected the rectangle. Selection and frame are cleared so that the
    // picture can match the one taken before.
    ed.DeselectAll();
    tools.HideSelectionFrame();
    tools.Move(at({100, 100}));
    tools.Press(at({100, 100}, TPageButton::Left, true));
    // The rectangle lies under the same point, but in this mode the marker is asked first.
    EXPECT_EQ(tools.Drag(), TDragKind::OriginMarker);
    tools.Move(at({123, 138}, TPageButton::None, true));
    // 123 snaps to 120 and 138 to 140, while Position still holds the old place, which Cancel
    // relies on.
    EXPECT_EQ(marker.MovingPosition, (TFloatPoint{120, 140}));
    EXPECT_EQ(marker.Position, (TFloatPoint{100, 100}));
    tools.Cancel();
    EXPECT_EQ(surface.image(), before);
    drag({100, 100}, {123, 138});
    EXPECT_EQ(marker.Position, (TFloatPoint{120, 140}));
    EXPECT_FALSE(ed.Elements()[0]->Selected);
}

TEST_F(DragFixture, PastedElementsArePlacedWithThePointer)
{
    TRechteck& r = addRect({100, 100, 200, 150});
    select(r);
    // Joins the two halves: Paste inserts the copy and reports its centre, and the hook hands that
    // centre to StartPlacing.
    ed.OnStartPlacing = [this](TEditor&, TFloatPoint centre) { tools.StartPlacing(centre); };
    ed.CopySelection();
    ed.Paste();
    ASSERT_EQ(ed.Tool, ToolPlacing);
    ASSERT_EQ(ed.Elements().size(), 2u);
    // The copy follows the pointer from its centre in whole grid steps:
    // (250, 175) becomes (250, 180).
    tools.Move(at({380, 280}));
    tools.Move(at({400, 300}));
    tools.Press(at({400, 300}, TPageButton::Left, true));
    tools.Release(at({400, 300}, TPageButton::Left));
    // Placing goes back to the selection tool by itself here; the test makes no SetTool call.
    EXPECT_EQ(ed.Tool, ToolSelect);
    expectRect(*ed.Elements()[1], {350, 280, 450, 330});
    expectRect(*ed.Elements()[0], {100, 100, 200, 150});
    EXPECT_EQ(ed.UndoStack.size(), 1u);
    ASSERT_TRUE(ed.Undo());
    EXPECT_EQ(ed.Elements().size(), 1u);
}

TEST_F(DragFixture, CommandsWhilePlacingLeaveNothingDangling)
{
    addRect({10, 10, 20, 20});
    ed.TakeSnapshot();
    TRechteck& pasted = addRect({100, 100, 200, 150});
    pasted.SetSelected(true);
    ed.PushUndo();  // an older step, which undo must not restore mid-placing
    // The snapshot is taken again because PushUndo has put a step on the stack. Placing starts
    // with both a pending snapshot and an older step below it.
    ed.TakeSnapshot();
    tools.StartPlacing({150, 125});
    tools.Move(at({170, 125}));
    tools.Move(at({250, 225}));
    // An undo now would replace the elements while the tool is still moving some of them, so it is
    // refused and the stack is left alone.
    EXPECT_FALSE(ed.Undo()) << "not while elements are being placed";
    EXPECT_EQ(pasted.Visible, 1) << "placed elements are left out by the page, not hidden";
    // The selection removed meanwhile (a command of the window): placing
    // goes on with nothing.
    std::erase_if(ed.Elements(), [](const auto& e) { return e->Selected; });
    // The element behind the reference pasted has been destroyed, so the reference is not used
    // below, and the tool must not rely on a pointer to it either.
    ASSERT_EQ(ed.Elements().size(), 1u);
    tools.Move(at({300, 300}));
    tools.Press(at({300, 300}, TPageButton::Left, true));
    tools.Release(at({300, 300}, TPageButton::Left));
    EXPECT_EQ(ed.Tool, ToolSelect);
    EXPECT_EQ(ed.Elements().size(), 1u);
}

TEST_F(DragFixture, NodesOfARemovedElementAreForgotten)
{
    TPolyline& p = addPolyline({{100, 100}, {200, 100}});
    select(p);
    ASSERT_EQ(tools.Nodes.Element, &p);
    // The element is destroyed here while tools.Nodes still points to it. The next event has to
    // notice this by looking at the page list before it reads through the pointer.
    ed.Elements().clear();  // a command of the window took it away
    tools.Move(at({200, 100}));
    EXPECT_EQ(tools.Nodes.Element, nullptr);
    EXPECT_FALSE(tools.SelectionFrameShown());
    // The place of the former node is now empty page, so no node may be offered to the menu.
    tools.Press(at({200, 100}, TPageButton::Right));
    EXPECT_EQ(ed.NodePopupElement, nullptr);
}

TEST_F(DragFixture, PlacingGivenUpLeavesThePasteAsOneStep)
{
    addRect({10, 10, 20, 20});
    ed.TakeSnapshot();
    TRechteck& pasted = addRect({100, 100, 200, 150});
    pasted.SetSelected(true);
    tools.StartPlacing({150, 125});
    tools.Move(at({170, 125}));
    tools.Move(at({250, 225}));
    paint();
    // A change of tool differs from the right click: it gives up the movement but keeps the pasted
    // elements, at the place where the paste had put them.
    tools.SetTool(ToolRect);
    EXPECT_EQ(ed.Tool, ToolRect);
    ASSERT_EQ(ed.Elements().size(), 2u);
    expectRect(pasted, {100, 100, 200, 150});
    EXPECT_EQ(pasted.Visible, 1);
    EXPECT_FALSE(tools.MovePreviewShown());
    // The snapshot taken before the paste has become the one undo step. Had it stayed pending, the
    // paste could not be undone and the next change would begin with an old snapshot.
    ASSERT_EQ(ed.UndoStack.size(), 1u);
    EXPECT_TRUE(ed.PreChangeSnapshot.isEmpty());
    ASSERT_TRUE(ed.Undo());
    EXPECT_EQ(ed.Elements().size(), 1u);
}
