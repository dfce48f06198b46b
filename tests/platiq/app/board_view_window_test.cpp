// The board view of the assembled window: the pointer held in the view while
// an element is drawn, the cursors and controls of the tool modes, the zero
// point set from the pop-up, the ruler markers, and double clicks that open
// their dialog.
#include "assembled_support.h"

#include "../panels/component_test_support.h"
#include "../panels/on_dialog.h"
#include "platiq/editor/board_cursors.h"
#include "platiq/editor/board_tools.h"
#include "platiq/editor/form1_select.h"
#include "platiq/editor/my_spin_edit.h"
#include "platiq/editor/txt_dlg.h"
#include "platiq/model/panel_services.h"
#include "platiq/panels/bez_wert_dlg.h"
#include "platiq/panels/bt_list.h"
#include "shared/scroll_box_ex.h"
#include "platform/ui/pointer_hold.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCursor>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

using namespace plq;

namespace {

QImage CursorPicture(const QCursor& c) { return c.pixmap().toImage(); }

}  // namespace

class BoardViewWindow : public AssembledTest {
protected:
    QWidget* View() { return f().PaintBox1; }
    // The real pointer, in view pixels (the offscreen platform keeps one).
    QPoint Pointer() { return View()->mapFromGlobal(QCursor::pos()); }
    void PutPointer(QPoint viewPos) { QCursor::setPos(View()->mapToGlobal(viewPos)); }
    void Leave()
    {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(View(), &leave);
    }
    void Click(QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        PutPointer(at);
        SendViewMouse(f(), QEvent::MouseButtonPress, button, at, button);
        SendViewMouse(f(), QEvent::MouseButtonRelease, button, at, Qt::NoButton);
    }
    bool InView(QPoint p) { return View()->rect().contains(p); }
};

TEST_F(BoardViewWindow, WhileATrackIsDrawnThePointerStaysInTheView)
{
    TForm1& w = Start();
    w.SetZoom(-1, -1, 0.002);
    w.SetScrollPosition(QPoint(300, 200));
    w.Action("SB_Line")->trigger();
    const QPoint first(300, 250);
    Click(first);
    ASSERT_TRUE(w.Tools().Drawing());
    EXPECT_TRUE(w.CursorClipped());

    // A quick pull towards the tool panel: the pointer leaves the view at
    // once and is brought back to its left edge.
    const QPoint toolPanel = View()->mapFrom(&w, w.ToolPanel->geometry().center());
    ASSERT_FALSE(InView(toolPanel));
    PutPointer(toolPanel);
    Leave();
    ASSERT_TRUE(InView(Pointer())) << Pointer().x() << "," << Pointer().y();
    EXPECT_EQ(Pointer().x(), 0);
    EXPECT_EQ(Pointer().y(), toolPanel.y());

    // A click there reaches the board, not a tool button: the track gets a
    // node and goes on.
    const size_t nodes = w.Tools().Element()->Points.size();
    const QPoint at = w.mapFromGlobal(QCursor::pos());
    QTest::mouseClick(w.windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(G.ToolMode, ModeTrack);
    EXPECT_TRUE(w.Action("SB_Line")->isChecked());
    ASSERT_TRUE(w.Tools().Element());
    EXPECT_GT(w.Tools().Element()->Points.size(), nodes);

    // Pushing against the right edge with the button held: the pointer stays
    // at the edge and the view scrolls on.
    const int scrolled = w.ScrollPosition().x();
    const QPoint beyond(View()->width() + 50, 250);
    SendViewMouse(w, QEvent::MouseMove, Qt::NoButton, beyond, Qt::NoButton);
    EXPECT_EQ(Pointer().x(), View()->width() - 1);
    EXPECT_GT(w.ScrollPosition().x(), scrolled);

    // The right button ends the track: the pointer is free again.
    Click(QPoint(200, 200), Qt::RightButton);
    EXPECT_FALSE(w.Tools().Drawing());
    EXPECT_FALSE(w.CursorClipped());
    PutPointer(toolPanel);
    Leave();
    EXPECT_EQ(Pointer(), toolPanel);
    ASSERT_EQ(G.Objekte.Count(), 1);
    EXPECT_GE(G.Objekte[0]->Points.size(), 3u) << "the track survived the pull";
}

TEST_F(BoardViewWindow, EveryEndAndCancelLetsThePointerGo)
{
    TForm1& w = Start();
    w.SetZoom(-1, -1, 0.002);
    const QPoint outside = View()->mapFrom(&w, w.ToolPanel->geometry().center());
    const auto free = [&](const char* what) {
        EXPECT_FALSE(w.CursorClipped()) << what;
        PutPointer(outside);
        Leave();
        EXPECT_EQ(Pointer(), outside) << what;
    };

    w.Action("SB_Polygon")->trigger();
    Click(QPoint(100, 100));
    EXPECT_TRUE(w.CursorClipped()) << "a zone being drawn";
    QTest::keyClick(w.Panel4, Qt::Key_Escape);
    free("Escape");

    w.Action("SB_Line")->trigger();
    Click(QPoint(100, 100));
    EXPECT_TRUE(w.CursorClipped());
    w.Action("SB_Circle")->trigger();
    free("another tool");

    w.Action("SB_Rechteck")->trigger();
    PutPointer(QPoint(100, 100));
    SendViewMouse(w, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(100, 100), Qt::LeftButton);
    EXPECT_TRUE(w.CursorClipped()) << "a rectangle being pulled";
    SendViewMouse(w, QEvent::MouseMove, Qt::NoButton, QPoint(-40, 170), Qt::LeftButton);
    EXPECT_EQ(Pointer(), QPoint(0, 170)) << "held at the edge while pulled";
    SendViewMouse(w, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(0, 170), Qt::NoButton);
    free("released");

    // A pasted group follows the pointer into the view and holds it there
    // until it is placed.
    w.Action("SB_Standard")->trigger();
    w.SelectAll();
    ASSERT_GT(G.Objekte.Count(), 0);
    w.Action("TB_Copy")->trigger();
    PutPointer(outside);
    w.Action("TB_Paste")->trigger();
    EXPECT_EQ(G.ToolMode, ModePlaceGroup);
    EXPECT_TRUE(w.CursorClipped());
    EXPECT_TRUE(InView(Pointer())) << "brought into the view";
    Click(QPoint(200, 150), Qt::RightButton);
    free("paste dropped");
}

TEST_F(BoardViewWindow, ThePhotoViewTakesTheLayerAndGroundPlaneControlsAway)
{
    TForm1& w = Start();
    EXPECT_TRUE(w.GP_Layer->isEnabled());
    EXPECT_TRUE(w.P_AutoMasse->isEnabled());
    w.Action("SB_RealAnsicht")->trigger();
    EXPECT_EQ(G.ToolMode, ModeZoom) << "the photo view goes on as the zoom tool";
    EXPECT_FALSE(w.GP_Layer->isEnabled());
    EXPECT_FALSE(w.P_AutoMasse->isEnabled());
    EXPECT_EQ(CursorPicture(View()->cursor()), CursorPicture(BoardCursor(CursorLupe)));
    w.Action("SB_Standard")->trigger();
    EXPECT_TRUE(w.GP_Layer->isEnabled());
    EXPECT_TRUE(w.P_AutoMasse->isEnabled());
    w.Action("SB_Zoom")->trigger();
    EXPECT_TRUE(w.GP_Layer->isEnabled()) << "only the photo view takes them";
}

TEST_F(BoardViewWindow, EachToolShowsItsCursorFromTheMomentItIsChosen)
{
    TForm1& w = Start();
    const std::pair<const char*, int> tools[] = {
        {"SB_Zoom", CursorLupe},        {"SB_Ring", CursorRing},         {"SB_Test", CursorTest},
        {"SB_Connect", CursorConnectPads}, {"SB_AutoRoute", CursorAutoRoute}, {"SB_Loetstopp", CursorConnectPads},
        {"SB_Line", CursorArrow},       {"SB_Standard", CursorArrow},
    };
    std::vector<QImage> pictures;
    for (const auto& [button, cursor] : tools) {
        w.Action(QString::fromLatin1(button))->trigger();
        const QCursor shown = View()->cursor();
        if (cursor == CursorArrow) {
            EXPECT_EQ(shown.shape(), Qt::ArrowCursor) << button;
            continue;
        }
        EXPECT_EQ(shown.shape(), Qt::BitmapCursor) << button;
        EXPECT_EQ(CursorPicture(shown), CursorPicture(BoardCursor(cursor))) << button;
    }
    // Seven pictures of our own, each different.
    for (int a = 1; a <= 7; ++a)
        for (int b = a + 1; b <= 7; ++b)
            EXPECT_NE(CursorPicture(BoardCursor(a)), CursorPicture(BoardCursor(b))) << a << " " << b;
    QImage sheet(7 * 40, 40, QImage::Format_ARGB32);
    sheet.fill(QColor(0x30, 0x30, 0x30));
    {
        QPainter p(&sheet);
        for (int n = 1; n <= 7; ++n)
            p.drawPixmap((n - 1) * 40 + 4, 4, BoardCursor(n).pixmap());
    }
    EXPECT_TRUE(sheet.save(ShotPath("platiq_board_cursors.png")));
}

TEST_F(BoardViewWindow, ThePopupsZeroPointLiesUnderTheClickWithTheViewScrolled)
{
    TForm1& w = Start();
    w.SetZoom(-1, -1, 0.01);
    w.SetScrollPosition(QPoint(2300, 1100));
    ASSERT_EQ(w.ScrollPosition(), QPoint(2300, 1100));
    const QPoint click(250, 180);
    PutPointer(QPoint(10, 10));  // the pointer has moved on by the time the item is chosen
    QContextMenuEvent menu(QContextMenuEvent::Mouse, click, View()->mapToGlobal(click));
    QApplication::sendEvent(View(), &menu);
    ASSERT_TRUE(w.PopupMenu->isVisible());
    w.Action("SetzeaufKlickposition1")->trigger();
    w.PopupMenu->close();

    // The read-out at the clicked pixel is within half a grid step of 0 (the
    // zero point snaps to the grid); the ruler counts from the same point.
    SendViewMouse(w, QEvent::MouseMove, Qt::NoButton, click, Qt::NoButton);
    const double grid = G.Raster / 10000.0;
    const double x = w.L_XPos->text().toDouble(), y = w.L_YPos->text().toDouble();
    EXPECT_LE(std::abs(x), grid / 2) << w.L_XPos->text().toStdString();
    EXPECT_LE(std::abs(y), grid / 2) << w.L_YPos->text().toStdString();
    const TFPoint under = w.DeviceToBoard(click + w.ScrollPosition(), true);
    EXPECT_EQ(G.Nullpunkt, (TPoint{num::rnd(under.x), num::rnd(under.y)}));
}

TEST_F(BoardViewWindow, TheRulerMarkersGoWhenThePointerLeavesTheBoard)
{
    TForm1& w = Start();
    PutPointer(QPoint(200, 150));
    SendViewMouse(w, QEvent::MouseMove, Qt::NoButton, QPoint(200, 150), Qt::NoButton);
    EXPECT_TRUE(w.HMarker->isVisible());
    EXPECT_TRUE(w.VMarker->isVisible());
    PutPointer(QPoint(-30, 150));
    Leave();
    EXPECT_FALSE(w.HMarker->isVisible());
    EXPECT_FALSE(w.VMarker->isVisible());
}

TEST_F(BoardViewWindow, ADoubleClickInTheComponentListOpensOnlyTheComponentDialog)
{
    TForm1& w = Start();
    ct::AddPart(G.Objekte, ct::TPart{});
    w.Action("Bauteile1")->trigger();
    auto* grid = w.findChild<QTableWidget*>("SG1");
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(grid->isVisible());
    ASSERT_EQ(grid->item(0, 1)->text(), "R1");
    const QRect cell = grid->visualItemRect(grid->item(0, 1));
    int dialogs = 0;
    OnDialog<TBezWertDlg> close([&](TBezWertDlg& d) {
        ++dialogs;
        static_cast<QDialog&>(d).reject();
    });
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QApplication::processEvents();
    EXPECT_EQ(dialogs, 1);
    const auto editors = [grid] {
        int n = 0;
        for (const QLineEdit* e : grid->viewport()->findChildren<QLineEdit*>())
            n += e->isVisible();
        return n;
    };
    EXPECT_EQ(editors(), 0) << "no in-place editor after the dialog";
    // F2 still edits the name in place.
    ASSERT_TRUE(ShowActive(w));
    grid->setFocus();
    grid->setCurrentCell(0, 1);
    QTest::keyClick(grid, Qt::Key_F2);
    EXPECT_EQ(editors(), 1);
}

TEST_F(BoardViewWindow, AnOldTrueTypeTextIsEditedInTheTextEntryDialog)
{
    TForm1& w = Start(1);
    auto old = NewObjekt();
    old->Kind = KindTrueTypeText;
    old->Layer = 2;
    old->Pos = MakeFPoint(100000, -100000);
    old->Text = QStringLiteral("OLD");
    const double ppi = w.TXT_Dlg->logicalDpiY();
    old->Width = -num::rnd(ppi * 20000 / 72);  // 2 mm
    old->Spokes = 90;
    TObjekt* text = G.Objekte.Add(std::move(old));
    bool seen = false;
    OnDialog<TTXT_Dlg> edit([&](TTXT_Dlg& d) {
        seen = true;
        EXPECT_EQ(d.windowTitle(), "Text");
        EXPECT_EQ(d.Edit1->text(), "OLD");
        EXPECT_NEAR(d.SE_Hoehe->Value(), 2.0, 0.05);
        EXPECT_TRUE(d.RB_90->isChecked());
        d.Edit1->setText("NEW");
        d.SE_Hoehe->SetValue(3.0);
        d.RB_180->setChecked(true);
        d.Button1->click();
    });
    // The select tool's double click on it (an old text has no outline, so
    // the tool gets it from its own search in the program).
    w.SelectHost().EditElement(*text);
    QTest::qWaitFor([&] { return seen; }, 3000);
    QApplication::processEvents();
    ASSERT_TRUE(seen);
    EXPECT_EQ(text->Text, "NEW");
    EXPECT_EQ(text->Width, -num::rnd(ppi * 30000 / 72));
    EXPECT_EQ(text->Spokes, 180);
    EXPECT_LT(text->Size1, text->Pos.x) << "turned by 180 degrees, the text runs to the left";
    EXPECT_GT(text->Size2, text->Pos.y);
    EXPECT_EQ(G.Modified, 1);
}
