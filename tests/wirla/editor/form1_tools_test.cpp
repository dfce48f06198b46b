// The page view's mouse and keys reach the shown page's tools: run
// offscreen and once more on an X server.
#include "platform/ui/paint_box.h"
#include "wirla/editor/form1.h"
#include "wirla/elements/polyline.h"
#include "wirla/elements/rechteck.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTemporaryDir>

using namespace wirla;

namespace {

// Builds a fresh form on a temporary data folder for each test and plays the user by sending Qt
// mouse and key events straight to its PaintBox1. Tests give positions in page units, px() turns
// them into widget pixels, and the outcome is read from ed or from the pixels of the view.
// Painting can be pending after an event, so the tests call flush() before they read pixels. A
// picture kept for comparison is copied before repaintNow() draws the view afresh.
class Form1Tools : public ::testing::Test {
protected:
    // ResetState() comes first so that the form is built on clean shared state whatever ran
    // before. CurrentPage is read only once the form is shown and its pending events have run; the
    // tests use that page through ed.
    void SetUp() override
    {
        ResetState();
        form = std::make_unique<TForm1>(dir.filePath(QStringLiteral("data/")), 1);
        form->resize(900, 700);
        form->show();
        QApplication::processEvents();
        ed = form->CurrentPage;
        // The start-up picture holds painting back for a moment; the tests go on at once.
        ed->PaintLocked = 0;
        // At zoom 1 a page unit is one widget pixel, so (150, 130) lies 150 right of and 130 below
        // Origin, and pixel checks can use the drawing coordinates directly.
        ed->SetZoom(1);
        form->RefreshPage();
        form->PaintBox1->flush();
    }
    void TearDown() override
    {
        // The form is destroyed before the shared state is reset, so its destructor still finds
        // the state it worked with. ed must not be used from here on.
        form.reset();
        ResetState();
    }

    // Widget pixels of a page point (0.1 mm).
    QPointF px(float x, float y) const { return QPointF(ed->Origin.x() + x * ed->Zoom(), ed->Origin.y() + y * ed->Zoom()); }
    // b is the button that changed and held the buttons down after the event: a press has b in
    // both, a release has it only in b, and a move passes NoButton for b. sendEvent() delivers at
    // once, so the tool has handled the event when this returns.
    void mouse(QEvent::Type type, float x, float y, Qt::MouseButton b, Qt::MouseButtons held)
    {
        const QPointF p = px(x, y);
        QMouseEvent ev(type, p, form->PaintBox1->mapToGlobal(p), b, held, Qt::NoModifier);
        QApplication::sendEvent(form->PaintBox1, &ev);
    }
    // The pointer is moved to the spot with no button held before the press, as it would be with a
    // real mouse.
    void click(float x, float y, Qt::MouseButton b = Qt::LeftButton)
    {
        mouse(QEvent::MouseMove, x, y, Qt::NoButton, Qt::NoButton);
        mouse(QEvent::MouseButtonPress, x, y, b, b);
        mouse(QEvent::MouseButtonRelease, x, y, b, Qt::NoButton);
    }
    // A rectangle drawn with the rectangle tool.
    void drawRect(float x0, float y0, float x1, float y1)
    {
        // The rectangle tool stays active afterwards, so callers pick their next tool themselves.
        form->PageInput->SetTool(ToolRect);
        mouse(QEvent::MouseButtonPress, x0, y0, Qt::LeftButton, Qt::LeftButton);
        mouse(QEvent::MouseMove, x1, y1, Qt::NoButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, x1, y1, Qt::LeftButton, Qt::NoButton);
    }
    // Sent directly to the paint box, so the keys arrive whichever widget has the keyboard focus.
    void key(QEvent::Type type, int k)
    {
        QKeyEvent ev(type, k, Qt::NoModifier);
        QApplication::sendEvent(form->PaintBox1, &ev);
    }

    // Declared before form and so destroyed after it: the folder outlives the form that was given
    // a path inside it.
    QTemporaryDir dir;
    std::unique_ptr<TForm1> form;
    // Borrowed from form and not deleted here.
    TEditor* ed = nullptr;
};

}  // namespace

TEST_F(Form1Tools, RectangleAndPolylineWithTheMouse)
{
    form->PageInput->SetTool(ToolRect);
    mouse(QEvent::MouseButtonPress, 100, 100, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, 150, 130, Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, 150, 130, Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(ed->Elements().size(), 1u);
    EXPECT_EQ(ed->Elements()[0]->Kind, kRechteck);

    form->PageInput->SetTool(ToolPolyline);
    click(100, 200);
    click(200, 200);
    // The right click ends the polyline without adding its own position, so two points are
    // expected below, not three.
    click(250, 250, Qt::RightButton);
    ASSERT_EQ(ed->Elements().size(), 2u);
    EXPECT_EQ(static_cast<TPolyline&>(*ed->Elements()[1]).Points.size(), 2u);
    // The view shows the page without any overlay left behind once repainted.
    form->PaintBox1->flush();
    // A deep copy, so that the repaint cannot change the picture it is compared with.
    const QImage shown = form->PaintBox1->pixels().image().copy();
    form->PaintBox1->repaintNow();
    EXPECT_EQ(form->PaintBox1->pixels().image(), shown);
}

TEST_F(Form1Tools, SpaceZoomsAndComesBack)
{
    form->PageInput->SetTool(ToolRect);
    EXPECT_EQ(form->PaintBox1->cursor().shape(), Qt::BlankCursor) << "the crosshair marks the point";
    // With nothing being drawn, Space lends the zoom tool while it is held, and its release brings
    // back the rectangle tool.
    key(QEvent::KeyPress, Qt::Key_Space);
    EXPECT_EQ(ed->Tool, ToolZoom);
    EXPECT_EQ(form->PaintBox1->cursor().shape(), Qt::CrossCursor);
    key(QEvent::KeyRelease, Qt::Key_Space);
    EXPECT_EQ(ed->Tool, ToolRect);
    form->PageInput->SetTool(ToolPolygon);
    // One corner is now placed, so a drawing is in progress: Space must leave the polygon tool
    // alone, and Escape drops the unfinished polygon without adding an element.
    click(100, 100);
    key(QEvent::KeyPress, Qt::Key_Space);
    EXPECT_EQ(ed->Tool, ToolPolygon);
    key(QEvent::KeyPress, Qt::Key_Escape);
    EXPECT_FALSE(ed->DrawingInProgress);
    EXPECT_TRUE(ed->Elements().empty());
}

TEST_F(Form1Tools, DrawingPictureForALook)
{
    // The left edge runs along x = 100 from y = 100 to 180, so the pixel read at (100, 140)
    // further down falls on the pen.
    drawRect(100, 100, 250, 180);
    form->PageInput->SetTool(ToolPolyline);
    click(100, 300);
    click(300, 300);
    mouse(QEvent::MouseMove, 380, 220, Qt::NoButton, Qt::NoButton);
    form->PaintBox1->flush();
    // Without a drawing in progress there would be no preview, and the picture comparison would
    // prove nothing.
    ASSERT_TRUE(ed->DrawingInProgress);
    // The preview and crosshair survive a full repaint of the view.
    const QImage before = form->PaintBox1->pixels().image().copy();
    form->PaintBox1->repaintNow();
    EXPECT_EQ(form->PaintBox1->pixels().image(), before);
    // The rectangle's pen is on screen.
    EXPECT_EQ(form->PaintBox1->pixels().image().pixel(px(100, 140).toPoint()) & 0xFFFFFF, 0u) << "deselected once the next tool starts";
    // The picture is for looking at only: it is written when the variable names a folder, and the
    // test does not depend on it.
    if (qEnvironmentVariableIsSet("BT_SCREENSHOTS"))
        form->grab().save(qEnvironmentVariable("BT_SCREENSHOTS") + QStringLiteral("/wirla_drawing.png"));
}

TEST_F(Form1Tools, SelectionDraggedWithTheMouse)
{
    drawRect(100, 100, 200, 150);
    ASSERT_EQ(ed->Elements().size(), 1u);
    form->PageInput->SetTool(ToolSelect);
    form->PaintBox1->flush();
    // Reads the view as last painted, so flush() has to come before each group of checks.
    auto shownAt = [&](float x, float y) {
        const QPointF p = px(x, y);
        return QColor(form->PaintBox1->pixels().image().pixel(p.toPoint()));
    };
    // The page below the rectangle, with the grid line its edges lie on.
    auto page = [&](float x) { return shownAt(x, 175); };
    // Shows that the edge can be told from the page before the drag; otherwise the later check
    // that it has vanished would pass for nothing.
    EXPECT_NE(shownAt(100, 125), page(100)) << "the left edge";

    // Mid-drag the page shows the rectangle at the pointer only.
    mouse(QEvent::MouseMove, 150, 100, Qt::NoButton, Qt::NoButton);
    // (150, 100) is the middle of the top edge. Moving the pointer on to x = 200 shifts the
    // rectangle by 50, from 100..200 to 150..250.
    mouse(QEvent::MouseButtonPress, 150, 100, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, 170, 100, Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, 200, 100, Qt::NoButton, Qt::LeftButton);
    form->PaintBox1->flush();
    EXPECT_EQ(shownAt(100, 125), page(100)) << "hidden at its old place";
    EXPECT_NE(shownAt(150, 125), page(150)) << "the preview";
    // Keys wait while the button is held; the release puts it down, one step.
    const size_t steps = ed->UndoStack.size();
    key(QEvent::KeyPress, Qt::Key_Escape);
    mouse(QEvent::MouseButtonRelease, 200, 100, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(ed->Elements()[0]->GetBounds(nullptr).Left, 150);
    // The count was taken in mid-drag, so the undo step already existed then; neither Escape nor
    // the release adds another.
    EXPECT_EQ(ed->UndoStack.size(), steps);

    // A double click is no press of its own: the next drag moves the rectangle.
    mouse(QEvent::MouseButtonPress, 200, 100, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, 200, 100, Qt::LeftButton, Qt::NoButton);
    // Qt reports the second press of a double click as MouseButtonDblClick, followed by an
    // ordinary release. (200, 100) is again the middle of the top edge, now running from 150 to
    // 250.
    mouse(QEvent::MouseButtonDblClick, 200, 100, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, 200, 100, Qt::LeftButton, Qt::NoButton);
    QApplication::processEvents();
    mouse(QEvent::MouseButtonPress, 200, 100, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, 220, 100, Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, 250, 100, Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, 250, 100, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(ed->Elements()[0]->GetBounds(nullptr).Left, 200);
    // One more step for the second drag alone: the click and the double click before it add none.
    EXPECT_EQ(ed->UndoStack.size(), steps + 1);
    form->PaintBox1->flush();
    const QImage shown = form->PaintBox1->pixels().image().copy();
    form->PaintBox1->repaintNow();
    EXPECT_EQ(form->PaintBox1->pixels().image(), shown) << "no preview left behind";

    // A right click shows the page's pop-up; on a vertex of the selected
    // polyline the node pop-up.
    click(250, 125, Qt::RightButton);
    EXPECT_TRUE(form->Plan_Popup->isVisible());
    // Closed by hand, as the click returns with the pop-up still open.
    form->Plan_Popup->hide();
    form->PageInput->SetTool(ToolPolyline);
    click(100, 300);
    click(200, 300);
    click(200, 300);
    click(300, 350, Qt::RightButton);
    form->PageInput->SetTool(ToolSelect);
    click(150, 300);  // the polyline alone, with its nodes
    click(200, 300, Qt::RightButton);
    EXPECT_TRUE(form->Knoten_Popup->isVisible());
    // Counted from zero: (100, 300) is vertex 0 and (200, 300) vertex 1. The repeated click on the
    // same spot while drawing does not change which index is reported.
    EXPECT_EQ(ed->NodePopupIndex, 1);
    form->Knoten_Popup->hide();
}

TEST_F(Form1Tools, DragPicturesForALook)
{
    drawRect(100, 100, 250, 180);
    form->PageInput->SetTool(ToolSelect);
    // A click on the selection shows the rotate handles; a corner handle turns it.
    click(175, 100);
    ASSERT_TRUE(ed->Tools().RotateShearMode);
    form->PaintBox1->flush();
    const QImage handles = form->PaintBox1->pixels().image().copy();
    // The handle's place is asked from the frame, not written down here. It comes in widget
    // pixels, so Origin is taken off before the change to page units; px() adds it again when the
    // events are sent.
    const QPoint corner = ed->Tools().Frame.HandleRect(ed->Tools().Map(), 2, true).center();
    const TFloatPoint c = ed->PixelToWorld(corner - ed->Origin);
    mouse(QEvent::MouseMove, c.X, c.Y, Qt::NoButton, Qt::NoButton);
    mouse(QEvent::MouseButtonPress, c.X, c.Y, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, c.X + 10, c.Y + 20, Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, c.X + 20, c.Y + 60, Qt::NoButton, Qt::LeftButton);
    form->PaintBox1->flush();
    EXPECT_TRUE(ed->Tools().TransformPreviewShown());
    // The preview survives a full repaint of the view.
    const QImage turning = form->PaintBox1->pixels().image().copy();
    form->PaintBox1->repaintNow();
    EXPECT_EQ(form->PaintBox1->pixels().image(), turning);
    const QString shots = qEnvironmentVariable("BT_SCREENSHOTS");
    if (!shots.isEmpty()) {
        handles.save(shots + QStringLiteral("/wirla_rotate_handles.png"));
        turning.save(shots + QStringLiteral("/wirla_rotating.png"));
    }
    mouse(QEvent::MouseButtonRelease, c.X + 20, c.Y + 60, Qt::LeftButton, Qt::NoButton);
    // However many moves the turn took, it counts as one step beside the drawing of the rectangle.
    EXPECT_EQ(ed->UndoStack.size(), 2u) << "the rectangle and the turn";

    form->PageInput->SetTool(ToolMeasure);
    mouse(QEvent::MouseMove, 300, 250, Qt::NoButton, Qt::NoButton);
    mouse(QEvent::MouseButtonPress, 300, 250, Qt::LeftButton, Qt::LeftButton);
    // The button stays down until the end of the test, because the overlay and its read-out are
    // checked while the measuring is still going on.
    mouse(QEvent::MouseMove, 420, 330, Qt::NoButton, Qt::LeftButton);
    form->PaintBox1->flush();
    EXPECT_TRUE(ed->Tools().MeasureSprite.Shown);
    const QImage measuring = form->PaintBox1->pixels().image().copy();
    form->PaintBox1->repaintNow();
    EXPECT_EQ(form->PaintBox1->pixels().image(), measuring) << "overlay and read-out come back";
    if (!shots.isEmpty())
        measuring.save(shots + QStringLiteral("/wirla_measuring.png"));
    mouse(QEvent::MouseButtonRelease, 420, 330, Qt::LeftButton, Qt::NoButton);
}
