// Zoom, scroll, the zoom history, the board thumbnail and the zero point of
// the main window's board view.
#include "form1_test_support.h"
#include "platform/numeric.h"
#include "platiq/editor/board_view.h"
#include "platiq/model/objekt.h"
#include "platiq/model/undo.h"
#include "shared/scroll_box_ex.h"

#include <QAction>
#include <QCursor>
#include <QMouseEvent>
#include <QTest>

using namespace plq;

namespace {

// Drives the main window's board view through its own calls, commands and synthetic mouse events,
// then compares zoom, scroll position, zoom history, zero point and painted pixels with values
// worked out in the test. Zoom is in pixels per board unit, so 0.01 makes a pixel 100 units wide.
// The fixture opens a fresh window at a fixed size, and the tests read the result from that window
// and from the shared state G. Expected zooms repeat the view's rounding to five decimals, because
// they are compared as exact doubles.
TObjekt* AddPadAt(double x, double y, bool selected = false)
{
    TObjekt* pad = AddRoundPad(x, y);
    pad->Selected = selected ? 1 : 0;
    return pad;
}

int Rnd(double v) { return num::rnd(v); }

}  // namespace

class ViewTest : public FormTest {
protected:
    // The order matters: the base set-up redirects the data folder, the settings file is then
    // written into it, and the window has to be built after that to start without the macro panel.
    void SetUp() override
    {
        FormTest::SetUp();
        StartWithoutMacroPanel();
        Open(0, QSize(1000, 700));
    }
    QSize Client() const { return {form_->ScrollBoxEx1->ClientWidth(), form_->ScrollBoxEx1->ClientHeight()}; }
    // The view centre in view coordinates (x, -y in board units).
    QPoint Centre() const
    {
        // Half the client area is added in pixels before dividing by the zoom. With a scroll of
        // 7500, a client width of 1000 and zoom 0.01 this gives 8000 / 0.01 = 800000. A pixel is 1
        // / G.Zoom units, so the tolerance of 2 / G.Zoom used below means two pixels.
        const QPoint s = form_->ScrollPosition();
        return {Rnd((s.x() + Client().width() / 2) / G.Zoom), Rnd((s.y() + Client().height() / 2) / G.Zoom)};
    }
    // Sends one event straight to a thumbnail shape, with `at` in the shape's own pixels. Delivery
    // is synchronous, so the caller can check the effect on the next line.
    void Shape(TShape* shape, QEvent::Type type, Qt::MouseButton button, QPoint at)
    {
        // On a release the button no longer counts as held; on a press or a move it does.
        QMouseEvent e(type, QPointF(at), shape->mapToGlobal(QPointF(at)), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button), Qt::NoModifier);
        QApplication::sendEvent(shape, &e);
    }
};

TEST_F(ViewTest, ZoomIsRoundedToFiveDecimalsAndClamped)
{
    // Both limits and the rounding are covered: 2.5 is cut to 2.0, 0.00005 is raised to 0.0001,
    // and 0.0012345678 loses all but five decimals.
    const std::pair<double, double> cases[] = {
        {2.5, 2.0}, {0.00005, 0.0001}, {0.0012345678, 0.00123}, {0.01, 0.01}, {2.0, 2.0}, {0.0001, 0.0001}};
    for (const auto& [asked, got] : cases) {
        f().SetZoom(-1, -1, asked);
        EXPECT_DOUBLE_EQ(G.Zoom, got) << asked;
        // The extra pixel is added before rounding: a board 1600000 units wide at zoom 0.0001
        // gives 160 + 1 = 161 pixels.
        EXPECT_EQ(f().ScrollBoxEx1->Range(),
                  QSize(Rnd(G.PlatineWidth * G.Zoom + 1), Rnd(G.PlatineHeight * G.Zoom + 1)))
            << "the view is the board at this zoom";
    }
    const double before = G.Zoom;
    // Comparisons with NaN are false, so limits alone need not stop it; the zoom has to stay as it
    // was.
    f().SetZoom(-1, -1, std::nan(""));
    EXPECT_EQ(G.Zoom, before);
}

TEST_F(ViewTest, SetZoomCentresThePointOrKeepsTheCentre)
{
    f().SetZoom(800000, 500000, 0.01);
    const QPoint s = f().ScrollPosition();
    // Half the view is turned into whole board units before it is subtracted. For a client width
    // of 1000 that is 500 / 0.01 = 50000, so the scroll position is 0.01 * 750000 = 7500.
    EXPECT_EQ(s.x(), Rnd(0.01 * (800000 - Rnd((Client().width() / 2) / 0.01))));
    EXPECT_EQ(s.y(), Rnd(0.01 * (500000 - Rnd((Client().height() / 2) / 0.01))));
    EXPECT_EQ(G.BoardScrollPos.x, s.x());
    EXPECT_EQ(G.BoardScrollPos.y, s.y());
    const QPoint centre = Centre();
    // The point -1, -1 asks for the present centre to be kept. The tolerance of 100 units is two
    // pixels at the new zoom.
    f().SetZoom(-1, -1, 0.02);
    EXPECT_NEAR(Centre().x(), centre.x(), 100);
    EXPECT_NEAR(Centre().y(), centre.y(), 100);
}

TEST_F(ViewTest, ZoomToBoardFitsTheWholeBoard)
{
    f().ZoomToBoard();
    // The smaller ratio wins so that both sides fit. The 10 pixels held back also absorb the
    // rounding: half of 0.00001 over 1600000 units is 8 pixels, and the range adds one more.
    const double expected = std::min(double(f().ScrollBoxEx1->width() - 10) / 1600000,
                                     double(f().ScrollBoxEx1->height() - 10) / 1000000);
    EXPECT_DOUBLE_EQ(G.Zoom, num::rndf(expected * 100000) / 100000);
    EXPECT_LE(f().ScrollBoxEx1->Range().width(), f().ScrollBoxEx1->width());
    EXPECT_EQ(f().ScrollPosition(), QPoint(0, 0));
}

TEST_F(ViewTest, ZoomToSelectionAndToAllElements)
{
    // The two unmarked pads lie far outside the marked ones, so zooming to the selection and
    // zooming to all elements must give different results.
    AddPadAt(100000, -100000);
    AddPadAt(1500000, -900000);
    TObjekt* a = AddPadAt(700000, -400000, true);
    TObjekt* b = AddPadAt(800000, -450000, true);
    Q_UNUSED(a);
    Q_UNUSED(b);
    f().UpdateCommandStates();
    EXPECT_TRUE(f().Action("ZoomMarkierung1")->isEnabled());

    const TRect sel = SelectionBounds();
    const TRect all = AllObjektsBounds();
    f().ZoomaufMarkierung1Click();
    // The selection fills 80 percent of the view.
    const int64_t e = int64_t(sel.Right - sel.Left) * 100 / 80;
    // Whole-number division drops the remainder, and the exact comparison below depends on doing
    // the same here. A height of 50000 would become 62500, of which the selection is 80 percent.
    const int64_t fh = int64_t(sel.Bottom - sel.Top) * 100 / 80;
    const double w = f().ScrollBoxEx1->width() - 20;
    const double h = f().ScrollBoxEx1->height() - 20;
    const double z = h / fh > w / e ? w / e : h / fh;
    EXPECT_DOUBLE_EQ(G.Zoom, num::rndf(z * 100000) / 100000);
    // The marked pads' centre is (700000 + 800000) / 2 = 750000 across and 425000 down; view
    // coordinates count y downwards, hence the positive value.
    EXPECT_NEAR(Centre().x(), 750000, 2 / G.Zoom);
    EXPECT_NEAR(Centre().y(), 425000, 2 / G.Zoom);

    f().ZoomalleObjekte1Click();
    // Here the client size counts, not the outer size as for the selection, and there is no 80
    // percent factor, only the 20 pixels held back.
    const double za = std::min((Client().width() - 20) / double(all.Right - all.Left),
                               (Client().height() - 20) / double(all.Bottom - all.Top));
    EXPECT_DOUBLE_EQ(G.Zoom, num::rndf(za * 100000) / 100000);
    EXPECT_NEAR(Centre().x(), 800000, 2 / G.Zoom);

    // Too small to zoom to: nothing changes.
    for (TObjekt* o : G.Objekte)
        o->Selected = 0;
    const double before = G.Zoom;
    f().ZoomToSelection(80);
    EXPECT_EQ(G.Zoom, before);
}

TEST_F(ViewTest, ZoomHistoryGoesBackInReverseOrder)
{
    EXPECT_FALSE(f().Action("Zoomvorher1")->isEnabled());
    f().Zoomvorher2Click();  // empty: nothing
    AddPadAt(300000, -300000, true);
    AddPadAt(500000, -500000, true);

    // A step back has to restore zoom and scroll position together, so both are recorded.
    struct State {
        double zoom;
        QPoint scroll;
    };
    std::vector<State> states;
    f().SetZoom(400000, 300000, 0.003);
    states.push_back({G.Zoom, f().ScrollPosition()});
    f().Zoomalles1Click();
    states.push_back({G.Zoom, f().ScrollPosition()});
    f().ZoomaufMarkierung1Click();
    states.push_back({G.Zoom, f().ScrollPosition()});
    f().ZoomalleObjekte1Click();
    // Four zoom changes leave three entries: the commands save the view they leave, while the
    // direct SetZoom call saves nothing.
    EXPECT_EQ(CurrentBoard()->ZoomHistory.size(), 3u);
    EXPECT_TRUE(f().Action("Zoomvorher1")->isEnabled());
    EXPECT_TRUE(f().Action("Zoomvorher2")->isEnabled());

    // Going back adds no entry of its own, otherwise the history would not be empty after these
    // three steps.
    for (int i = 2; i >= 0; --i) {
        f().Zoomvorher2Click();
        EXPECT_DOUBLE_EQ(G.Zoom, states[size_t(i)].zoom) << i;
        EXPECT_EQ(f().ScrollPosition(), states[size_t(i)].scroll) << i;
    }
    EXPECT_TRUE(CurrentBoard()->ZoomHistory.empty());
    EXPECT_FALSE(f().Action("Zoomvorher1")->isEnabled());
    EXPECT_EQ(G.Busy, 0);
}

TEST_F(ViewTest, ZoomAtThePointer)
{
    f().ZoomToBoard();
    const double fit = G.Zoom;
    const QSize box = f().ScrollBoxEx1->Range();
    // The last column of the view's board is beyond the right edge: the
    // view goes as far right as it can.
    f().ZoomInAtCursor(1.3, QPoint(box.width() - 1, box.height() / 2));
    EXPECT_DOUBLE_EQ(G.Zoom, num::rndf(fit * 1.3 * 100000) / 100000);
    EXPECT_EQ(f().ScrollPosition().x(), f().ScrollBoxEx1->HorzMaximum());

    // Outside the board's part of the view nothing happens.
    f().ZoomToBoard();
    // After ZoomToBoard the board starts at pixel 0, so 20 pixels past its width is beside it.
    f().ZoomInAtCursor(1.3, QPoint(box.width() + 20, 10));
    EXPECT_DOUBLE_EQ(G.Zoom, fit);

    // Zooming out keeps the centre.
    f().SetZoom(800000, 500000, 0.01);
    const QPoint centre = Centre();
    f().ZoomOutAtCursor(1.3, QPoint(10, 10));
    EXPECT_DOUBLE_EQ(G.Zoom, num::rndf(0.01 / 1.3 * 100000) / 100000);
    EXPECT_NEAR(Centre().x(), centre.x(), 2 / G.Zoom);

    // Limits.
    f().SetZoom(-1, -1, 2.0);
    // 2.0 * 1.3 would be 2.6 and 0.0001 / 1.3 about 0.00008; both are held at the limit.
    f().ZoomInAtCursor(1.3, QPoint(10, 10));
    EXPECT_EQ(G.Zoom, 2.0);
    f().SetZoom(-1, -1, 0.0001);
    f().ZoomOutAtCursor(1.3, QPoint(10, 10));
    EXPECT_EQ(G.Zoom, 0.0001);
}

TEST_F(ViewTest, WheelAndScrollBarGesturesZoom)
{
    f().SetZoom(800000, 500000, 0.01);
    // A negative turn zooms out by 1.3: 0.01 / 1.3 = 0.00769 after rounding.
    EXPECT_TRUE(f().HandleWheel(QPoint(100, 100), -120));
    EXPECT_DOUBLE_EQ(G.Zoom, 0.00769);
    // Steps of a touchpad add up to one step.
    EXPECT_TRUE(f().HandleWheel(QPoint(100, 100), 60));
    EXPECT_DOUBLE_EQ(G.Zoom, 0.00769);
    QTest::qWait(1);
    EXPECT_TRUE(f().HandleWheel(QPoint(100, 100), 60));
    EXPECT_DOUBLE_EQ(G.Zoom, num::rndf(0.00769 * 1.3 * 100000) / 100000);
    EXPECT_FALSE(f().HandleWheel(QPoint(-5, 100), -120)) << "outside the view the wheel is not taken";

    // The arrows of the vertical bar, pressed by a touchpad, zoom at the pointer.
    QCursor::setPos(f().PaintBox1->mapToGlobal(QPoint(200, 200)));
    const double before = G.Zoom;
    f().ScrollBoxEx1->ScrollMessage(false, shared::SB_LINEDOWN, false);
    EXPECT_LT(G.Zoom, before);
    f().ScrollBoxEx1->ScrollMessage(false, shared::SB_LINEUP, false);
    // The way back is exact because of the rounding: 0.01 goes to 0.00769, and 0.00769 * 1.3 =
    // 0.009997 rounds to 0.01 again.
    EXPECT_DOUBLE_EQ(G.Zoom, before);
}

TEST_F(ViewTest, ThumbnailClicksZoomAndDragsScroll)
{
    f().ShowBoardThumbnail(true);
    f().SetZoom(800000, 500000, 0.005);
    f().UpdateBoardThumbnail();
    EXPECT_EQ(f().SH_Platine->width(), 80) << "the longer side is 80 pixels";
    EXPECT_EQ(f().SH_Platine->height(), 50);
    const double z = G.Zoom;

    // A press and release without a move between them count as a click, which zooms in by 1.4 and
    // saves the view it leaves.
    Shape(f().SH_Zoom, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(2, 2));
    Shape(f().SH_Zoom, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(2, 2));
    EXPECT_DOUBLE_EQ(G.Zoom, num::rndf(z * 1.4 * 100000) / 100000);
    EXPECT_EQ(CurrentBoard()->ZoomHistory.size(), 1u);

    Shape(f().SH_Zoom, QEvent::MouseButtonPress, Qt::RightButton, QPoint(2, 2));
    Shape(f().SH_Zoom, QEvent::MouseButtonRelease, Qt::RightButton, QPoint(2, 2));
    EXPECT_EQ(CurrentBoard()->ZoomHistory.size(), 2u);

    // Dragging scrolls and nothing else.
    f().SetZoom(400000, 250000, 0.005);
    const double dragZoom = G.Zoom;
    const QPoint start = f().ScrollPosition();
    const QPoint shapeAt = f().SH_Zoom->pos();
    Shape(f().SH_Zoom, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(3, 3));
    Shape(f().SH_Zoom, QEvent::MouseMove, Qt::LeftButton, QPoint(13, 8));
    Shape(f().SH_Zoom, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(13, 8));
    EXPECT_EQ(f().SH_Zoom->pos(), shapeAt + QPoint(10, 5));
    // One thumbnail pixel stands for 20000 board units. The scroll position follows from where the
    // shape now lies, so 10 pixels to the right add 200000 units, or 1000 view pixels at zoom
    // 0.005.
    const double s = 1600000 / 80.0;
    EXPECT_EQ(f().ScrollPosition(), QPoint(Rnd(G.Zoom * (shapeAt.x() + 10) * s), Rnd(G.Zoom * (shapeAt.y() + 5) * s)));
    EXPECT_NE(f().ScrollPosition(), start);
    EXPECT_EQ(G.Zoom, dragZoom);
    // Still two entries: a drag must not be taken for a click when the button is released.
    EXPECT_EQ(CurrentBoard()->ZoomHistory.size(), 2u);
}

TEST_F(ViewTest, AutoScrollNearTheEdges)
{
    f().SetZoom(800000, 500000, 0.01);
    const QPoint s = f().ScrollPosition();
    const int ih = f().ScrollBoxEx1->HorzIncrement();
    // AutoScroll takes positions that include the scroll offset. This one is 3 pixels inside the
    // right edge, so the view moves one increment right, and PanStart moves by the same amount.
    f().AutoScroll(s.x() + Client().width() - 3, s.y() + 100);
    EXPECT_EQ(f().ScrollPosition(), s + QPoint(ih, 0));
    EXPECT_EQ(f().PanStart, QPoint(ih, 0));
    // The view now starts at s.x() + ih, so this point is 2 pixels from the left edge and the
    // scroll is taken back.
    f().AutoScroll(s.x() + ih + 2, s.y() + 100);
    EXPECT_EQ(f().ScrollPosition(), s);
    f().AutoScroll(s.x() + 300, s.y() + 300);
    EXPECT_EQ(f().ScrollPosition(), s) << "away from the edges nothing scrolls";
}

TEST_F(ViewTest, ZeroPointCommands)
{
    // Board y runs negative downwards: -1000000 is the bottom edge and 0 the top.
    ASSERT_EQ(G.Nullpunkt, (TPoint{0, -1000000}));
    f().SetzenachUntenLinks1Click();
    EXPECT_TRUE(UndoList().empty()) << "already there: no undo step";

    f().RcksetzenObenLinks1Click();
    EXPECT_EQ(G.Nullpunkt, (TPoint{0, 0}));
    EXPECT_EQ(UndoList().size(), 1u);
    f().RcksetzenObenLinks1Click();
    EXPECT_EQ(UndoList().size(), 1u);

    // The clicked position, snapped to the grid unless Ctrl is held.
    f().SetZoom(0, 0, 0.01);
    f().SetScrollPosition(QPoint(0, 0));
    f().NewZeroPoint = f().PaintBox1->mapToGlobal(QPoint(133, 71));  // a screen position
    f().Nullpunktsetzen1Click(true);
    // At zoom 0.01 with no scroll a pixel is 100 units, so pixel (133, 71) is (13300, -7100),
    // taken unsnapped.
    EXPECT_EQ(G.Nullpunkt, (TPoint{13300, -7100}));
    f().Nullpunktsetzen1Click(false);
    // The same pixel snaps to multiples of 12700 counted from the top left corner, not from the
    // zero point just set. 7100 is past the half step of 6350, so it goes up to 12700.
    EXPECT_EQ(G.Nullpunkt, (TPoint{12700, -12700}));

    f().TB_UndoClick();
    EXPECT_EQ(G.Nullpunkt, (TPoint{13300, -7100}));
    f().TB_RedoClick();
    EXPECT_EQ(G.Nullpunkt, (TPoint{12700, -12700}));
}

TEST_F(ViewTest, TheViewShowsTheBoardAndMarksTheRest)
{
    // Grid marks could fall on the pixels sampled below.
    f().SetGridVisible(false);
    f().SetZoom(-1, -1, 0.0004);
    f().RepaintBoard();
    // This refers to the view's live image, so the reads after later repaints see the new pixels
    // without fetching it again.
    const QImage& view = f().PaintBox1->pixels().image();
    const QSize board = f().BoardViewSize();
    // The sample beside the board needs free space to its right, so the test stops here if there
    // is none.
    ASSERT_LT(board.width(), view.width());
    EXPECT_EQ(view.pixel(2, 2) & 0xFFFFFF, 0u) << "the board's background";
    EXPECT_EQ(view.pixel(board.width() + 3, 5) & 0xFFFFFF, 0xFFFFFFu) << "beside the board: the inverted background";
    EXPECT_EQ(view.pixel(5, view.height() - 1) & 0xFFFFFF, 0xFFFFFFu) << "below the board";

    // Nothing paints while the program is busy; the paint comes afterwards.
    G.Busy = 1;
    // Green reads the same in RGB and BGR order, so the check does not depend on how the colour is
    // stored.
    G.Colors[0] = 0x00FF00;
    f().RepaintBoard();
    EXPECT_EQ(view.pixel(2, 2) & 0xFFFFFF, 0u);
    G.Busy = 0;
    // Busy has to be cleared first; this call then makes up for the paint that was held back.
    f().UpdateBoardView();
    EXPECT_EQ(view.pixel(2, 2) & 0xFFFFFF, 0x00FF00u);
}
