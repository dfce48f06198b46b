// The page view's mouse and keys reach the shown page's tools: run
// offscreen and once more on an X server.
#include "platform/ui/paint_box.h"
#include "wirla/elements/polyline.h"
#include "wirla/elements/rechteck.h"
#include "wirla/window/form1.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTemporaryDir>

using namespace wirla;

namespace {

class Form1Tools : public ::testing::Test {
protected:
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
        ed->SetZoom(1);
        form->RefreshPage();
        form->PaintBox1->flush();
    }
    void TearDown() override
    {
        form.reset();
        ResetState();
    }

    // Widget pixels of a page point (0.1 mm).
    QPointF px(float x, float y) const { return QPointF(ed->Origin.x() + x * ed->Zoom(), ed->Origin.y() + y * ed->Zoom()); }
    void mouse(QEvent::Type type, float x, float y, Qt::MouseButton b, Qt::MouseButtons held)
    {
        const QPointF p = px(x, y);
        QMouseEvent ev(type, p, form->PaintBox1->mapToGlobal(p), b, held, Qt::NoModifier);
        QApplication::sendEvent(form->PaintBox1, &ev);
    }
    void click(float x, float y, Qt::MouseButton b = Qt::LeftButton)
    {
        mouse(QEvent::MouseMove, x, y, Qt::NoButton, Qt::NoButton);
        mouse(QEvent::MouseButtonPress, x, y, b, b);
        mouse(QEvent::MouseButtonRelease, x, y, b, Qt::NoButton);
    }
    // A rectangle drawn with the rectangle tool.
    void drawRect(float x0, float y0, float x1, float y1)
    {
        form->PageInput->SetTool(ToolRect);
        mouse(QEvent::MouseButtonPress, x0, y0, Qt::LeftButton, Qt::LeftButton);
        mouse(QEvent::MouseMove, x1, y1, Qt::NoButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, x1, y1, Qt::LeftButton, Qt::NoButton);
    }
    void key(QEvent::Type type, int k)
    {
        QKeyEvent ev(type, k, Qt::NoModifier);
        QApplication::sendEvent(form->PaintBox1, &ev);
    }

    QTemporaryDir dir;
    std::unique_ptr<TForm1> form;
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
    click(250, 250, Qt::RightButton);
    ASSERT_EQ(ed->Elements().size(), 2u);
    EXPECT_EQ(static_cast<TPolyline&>(*ed->Elements()[1]).Points.size(), 2u);
    // The view shows the page without any overlay left behind once repainted.
    form->PaintBox1->flush();
    const QImage shown = form->PaintBox1->pixels().image().copy();
    form->PaintBox1->repaintNow();
    EXPECT_EQ(form->PaintBox1->pixels().image(), shown);
}

TEST_F(Form1Tools, SpaceZoomsAndComesBack)
{
    form->PageInput->SetTool(ToolRect);
    EXPECT_EQ(form->PaintBox1->cursor().shape(), Qt::BlankCursor) << "the crosshair marks the point";
    key(QEvent::KeyPress, Qt::Key_Space);
    EXPECT_EQ(ed->Tool, ToolZoom);
    EXPECT_EQ(form->PaintBox1->cursor().shape(), Qt::CrossCursor);
    key(QEvent::KeyRelease, Qt::Key_Space);
    EXPECT_EQ(ed->Tool, ToolRect);
    form->PageInput->SetTool(ToolPolygon);
    click(100, 100);
    key(QEvent::KeyPress, Qt::Key_Space);
    EXPECT_EQ(ed->Tool, ToolPolygon);
    key(QEvent::KeyPress, Qt::Key_Escape);
    EXPECT_FALSE(ed->DrawingInProgress);
    EXPECT_TRUE(ed->Elements().empty());
}

TEST_F(Form1Tools, DrawingPictureForALook)
{
    drawRect(100, 100, 250, 180);
    form->PageInput->SetTool(ToolPolyline);
    click(100, 300);
    click(300, 300);
    mouse(QEvent::MouseMove, 380, 220, Qt::NoButton, Qt::NoButton);
    form->PaintBox1->flush();
    ASSERT_TRUE(ed->DrawingInProgress);
    // The preview and crosshair survive a full repaint of the view.
    const QImage before = form->PaintBox1->pixels().image().copy();
    form->PaintBox1->repaintNow();
    EXPECT_EQ(form->PaintBox1->pixels().image(), before);
    // The rectangle's pen is on screen.
    EXPECT_EQ(form->PaintBox1->pixels().image().pixel(px(100, 140).toPoint()) & 0xFFFFFF, 0u) << "deselected once the next tool starts";
    if (qEnvironmentVariableIsSet("BT_SCREENSHOTS"))
        form->grab().save(qEnvironmentVariable("BT_SCREENSHOTS") + QStringLiteral("/wirla_drawing.png"));
}

TEST_F(Form1Tools, SelectionDraggedWithTheMouse)
{
    drawRect(100, 100, 200, 150);
    ASSERT_EQ(ed->Elements().size(), 1u);
    form->PageInput->SetTool(ToolSelect);
    form->PaintBox1->flush();
    auto shownAt = [&](float x, float y) {
        const QPointF p = px(x, y);
        return QColor(form->PaintBox1->pixels().image().pixel(p.toPoint()));
    };
    // The page below the rectangle, with the grid line its edges lie on.
    auto page = [&](float x) { return shownAt(x, 175); };
    EXPECT_NE(shownAt(100, 125), page(100)) << "the left edge";

    // Mid-drag the page shows the rectangle at the pointer only.
    mouse(QEvent::MouseMove, 150, 100, Qt::NoButton, Qt::NoButton);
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
    EXPECT_EQ(ed->UndoStack.size(), steps);

    // A double click is no press of its own: the next drag moves the rectangle.
    mouse(QEvent::MouseButtonPress, 200, 100, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, 200, 100, Qt::LeftButton, Qt::NoButton);
    mouse(QEvent::MouseButtonDblClick, 200, 100, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, 200, 100, Qt::LeftButton, Qt::NoButton);
    QApplication::processEvents();
    mouse(QEvent::MouseButtonPress, 200, 100, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, 220, 100, Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, 250, 100, Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, 250, 100, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(ed->Elements()[0]->GetBounds(nullptr).Left, 200);
    EXPECT_EQ(ed->UndoStack.size(), steps + 1);
    form->PaintBox1->flush();
    const QImage shown = form->PaintBox1->pixels().image().copy();
    form->PaintBox1->repaintNow();
    EXPECT_EQ(form->PaintBox1->pixels().image(), shown) << "no preview left behind";

    // A right click shows the page's pop-up; on a vertex of the selected
    // polyline the node pop-up.
    click(250, 125, Qt::RightButton);
    EXPECT_TRUE(form->Plan_Popup->isVisible());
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
    EXPECT_EQ(ed->UndoStack.size(), 2u) << "the rectangle and the turn";

    form->PageInput->SetTool(ToolMeasure);
    mouse(QEvent::MouseMove, 300, 250, Qt::NoButton, Qt::NoButton);
    mouse(QEvent::MouseButtonPress, 300, 250, Qt::LeftButton, Qt::LeftButton);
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

// Placing pasted elements holds the pointer over the view: moved in when it
// starts, pulled back at each move, let go when placing ends. The pointer is
// the test's own. The window is the active one: the pointer is never held
// for a window in the background.
TEST_F(Form1Tools, PlacingHoldsThePointerInsideTheView)
{
    form->activateWindow();
    QElapsedTimer wait;
    wait.start();
    while (!form->isActiveWindow() && wait.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(form->isActiveWindow());
    QPoint pointer(2, 3);
    std::vector<QPoint> moved;
    form->PageInput->Hold.CursorPos = [&] { return pointer; };
    form->PageInput->Hold.SetCursorPos = [&](QPoint p) {
        moved.push_back(p);
        pointer = p;
    };
    const QSize view = form->PaintBox1->size();
    auto move = [&](QPoint p) {
        QMouseEvent ev(QEvent::MouseMove, QPointF(p), form->PaintBox1->mapToGlobal(QPointF(p)), Qt::NoButton,
                       Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(form->PaintBox1, &ev);
    };

    ed->TakeSnapshot();
    auto r = std::make_unique<TRechteck>();
    r->SetRect({100, 100, 200, 150});
    r->SetSelected(true);
    ed->Elements().push_back(std::move(r));
    ASSERT_TRUE(ed->OnStartPlacing);
    ed->Tool = ToolPlacing;
    ed->OnStartPlacing(*ed, {150, 125});
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved.back(), QPoint(20, 20));
    move({view.width() + 40, 60});
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_EQ(moved.back(), QPoint(view.width() - 5, 60));
    move({300, 200});
    EXPECT_EQ(moved.size(), 2u) << "inside: left alone";
    // Leaving the view (a fast pointer) brings it back too.
    pointer = {-30, 100};
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(form->PaintBox1, &leave);
    ASSERT_EQ(moved.size(), 3u);
    EXPECT_EQ(moved.back(), QPoint(4, 100));

    // A right click removes the pasted elements: the pointer is free again.
    QMouseEvent right(QEvent::MouseButtonPress, QPointF(300, 200), form->PaintBox1->mapToGlobal(QPointF(300, 200)),
                      Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(form->PaintBox1, &right);
    EXPECT_NE(ed->Tool, ToolPlacing);
    move({view.width() + 40, 60});
    EXPECT_EQ(moved.size(), 3u);
}

// A pointer resting at the edge while a rectangle is drawn keeps the view
// scrolling: each scroll brings another move 5 ms later, until the release.
TEST_F(Form1Tools, AutoscrollGoesOnWhileThePointerRestsAtTheEdge)
{
    ASSERT_GT(ed->ControlSize().width(), form->PaintBox1->width() + 200);
    form->PageInput->SetTool(ToolRect);
    const QPoint edge(form->PaintBox1->width() - 3, 200);
    auto send = [&](QEvent::Type type, QPoint p, Qt::MouseButton b, Qt::MouseButtons held) {
        QMouseEvent ev(type, QPointF(p), form->PaintBox1->mapToGlobal(QPointF(p)), b, held, Qt::NoModifier);
        QApplication::sendEvent(form->PaintBox1, &ev);
    };
    send(QEvent::MouseButtonPress, {300, 200}, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, edge, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(ed->Tools().ScrollPosition().x(), 8);
    QElapsedTimer clock;
    clock.start();
    while (ed->Tools().ScrollPosition().x() < 40 && clock.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_GE(ed->Tools().ScrollPosition().x(), 40) << "no move from the pointer itself";
    send(QEvent::MouseButtonRelease, edge, Qt::LeftButton, Qt::NoButton);
    const int stopped = ed->Tools().ScrollPosition().x();
    clock.restart();
    while (clock.elapsed() < 60)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(ed->Tools().ScrollPosition().x(), stopped) << "the release ends it";
}
