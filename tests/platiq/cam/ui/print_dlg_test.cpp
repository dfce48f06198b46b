// The print dialog on a 100 x 80 mm board, printing to A4 PDF pages
// without margins: layer choice, colours, scaling, dragging, centring,
// the clipboard bitmap and the preview with its rulers.
#include "platiq/cam/ui/print_dlg.h"

#include "platform/ini_file.h"
#include "platform/ui/message_box.h"
#include "platform/ui/paint_box.h"
#include "platiq/cam/print_painter.h"
#include "platiq/editor/editor_test_support.h"
#include "platiq/model/model_test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QClipboard>
#include <QLabel>
#include <QMouseEvent>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace plq;
using mt::P;

namespace {

// Takes mm measured right and down from the board's corner. Board units are 10000 to the mm with y
// pointing up, so Mm(20, 10) is (200000, -100000).
TFPoint Mm(double x, double y) { return MakeFPoint(x * 10000, -y * 10000); }

// Each test gets a fresh dialog on a small board whose places are known in mm, opens it with Open
// and then reads its options or the pixels of its preview. The dialog only points to the settings
// and the print copy, which both belong to the fixture and have to outlive it.
class PrintDlgTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        dlg = std::make_unique<TPrint_Dlg>(&ini);
        dlg->UsePdfPrinter();
        dlg->Printer().setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        // Whatever small dialog a click may open returns at once as cancelled instead of waiting
        // for a user.
        dlg->RunModal = [](QDialog&) { return int(QDialog::Rejected); };
        // Layers K1, B1, K2 and U; nothing on B2.
        board.Add(mt::Pad(100000, -100000, 20000, 8000));
        // The last argument is the layer: 2 is B1, 3 is K2 and 7 is U. The check boxes count from
        // 0, so layer 7 is LayerBoxes[6] and the empty B2 is LayerBoxes[3].
        board.Add(mt::Track({Mm(20, 10), Mm(60, 10)}, 30000, 2));
        board.Add(mt::Track({Mm(20, 30), Mm(60, 30)}, 30000, 3));
        board.Add(mt::Track({Mm(0, 0), Mm(100, 0), Mm(100, 80), Mm(0, 80), Mm(0, 0)}, 0, 7));
        MakePrintCopy(copy, board);
    }
    void TearDown() override
    {
        // The dialog goes first, while the list it points to and what the base fixture set up are
        // still there. Left to the destructors, `copy` would be gone before it.
        dlg.reset();
        EditorTest::TearDown();
    }

    // `info` is more than the text of the info line: opening with another one counts as another
    // board. The options must be set before show, and the fixed window size and time keep the
    // pictures the same from run to run.
    void Open(const QString& info = "board.plq6 [A]")
    {
        dlg->PrintList = &copy;
        dlg->Options.BoardWidth = 100000;
        dlg->Options.BoardHeight = 80000;
        dlg->Options.InfoText = info;
        dlg->Options.InfoTime = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));
        dlg->resize(1000, 760);
        dlg->show();
        QApplication::processEvents();
    }
    void Close()
    {
        // Goes through reject, as the user's closing does, because the settings are written on
        // closing.
        dlg->reject();
        QApplication::processEvents();
    }
    // The preview pixel at a point of the printed board in mm (1:1).
    QRgb PreviewAt(double xmm, double ymm)
    {
        // The board starts 0.1 mm inside the printable area (origin -100 and 100 in print units),
        // hence the 0.1 on both axes. It holds only for the default origin and 1:1; after scaling
        // or dragging the pixel must be worked out separately. The mask drops the alpha byte.
        const QImage& image = dlg->PreviewImage();
        const double ppmm = image.width() / dlg->PrintableWidth;
        const double x = (xmm + 0.1) * ppmm, y = (ymm + 0.1) * ppmm;
        return image.pixel(int(x), int(y)) & 0xFFFFFF;
    }
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
    {
        // Qt reports a move with no causing button; the buttons held are passed separately. For a
        // release they no longer include the left one.
        QMouseEvent e(type, QPointF(at), dlg->PaintBox1->mapToGlobal(QPointF(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(dlg->PaintBox1, &e);
    }

    // Declared before the dialog and so destroyed after it, since the dialog holds a pointer to
    // it.
    pf::IniFile ini;
    std::unique_ptr<TPrint_Dlg> dlg;
    TObjektList board;
    TObjektList copy;
};

}  // namespace

TEST_F(PrintDlgTest, PreviewShowsTheSheetToScaleWithRulers)
{
    Open();
    const QRect sheet = dlg->SH_Blatt->geometry();
    EXPECT_NEAR(double(sheet.width()) / sheet.height(), 210.0 / 297, 0.01);
    // The rulers take what their numbers need beyond 15 and 16 pixels from the sheet's room.
    const QRect hr = dlg->PB_HRuler->geometry(), vr = dlg->PB_VRuler->geometry();
    // 40 pixels of the preview's height stay free around the sheet. A ruler higher than 15 pixels,
    // as a larger font needs, takes the excess from the sheet.
    EXPECT_NEAR(sheet.height(), dlg->P_Preview->height() - 40 - (hr.height() - 15), 1);
    EXPECT_EQ(dlg->SH_Shadow->geometry(), QRect(sheet.topLeft() + QPoint(4, 4), sheet.size() - QSize(1, 1)));
    EXPECT_EQ(hr, QRect(sheet.x(), sheet.y() - hr.height(), sheet.width(), hr.height()));
    EXPECT_GE(hr.height(), 15);
    EXPECT_EQ(vr, QRect(sheet.x() - vr.width(), sheet.y(), vr.width(), sheet.height()));
    EXPECT_GE(vr.width(), 16);
    // No margins: the printable area is the whole sheet (to whole mm).
    EXPECT_NEAR(dlg->PaintBox1->width(), sheet.width(), 1);
    EXPECT_NEAR(dlg->PrintableWidth, 210, 0.1);
    EXPECT_NEAR(dlg->PaperHeight, 297, 0.1);

    const QImage& preview = dlg->PreviewImage();
    const int w = preview.width(), h = preview.height();
    int red = 0;
    // Six rows of the right edge are looked at: a dotted line gives some red pixels but not six.
    for (int y = h / 2 + 5; y < h / 2 + 11; ++y)
        red += (preview.pixel(w - 1, y) & 0xFFFFFF) == 0xFF0000u;
    EXPECT_TRUE(red > 0 && red < 6) << "the dotted frame of the printable area: " << red;
    EXPECT_EQ(preview.pixel(w / 4, h / 2 + 3) & 0xFFFFFF, 0xC0C0C0u) << "the help grid";
    // The pad's centre is at 10, 10 mm, where the hole shows the paper; 1.5 mm beside it is
    // copper.
    EXPECT_EQ(PreviewAt(11.5, 10), 0x000000u) << "the pad on K1";
    EXPECT_EQ(PreviewAt(10, 10), 0xFFFFFFu) << "its hole";
    EXPECT_EQ(PreviewAt(40, 10), 0xFF0000u) << "the track on B1";
    EXPECT_EQ(PreviewAt(40, 20), 0xFFFFFFu);
    // The info line at the bottom of the page.
    int ink = 0;
    // Anything neither white nor the grid's grey counts as ink. The outermost pixels are left out
    // so that the frame is not taken for text.
    for (int x = 2; x < w / 2; ++x)
        for (int y = h - 12; y < h - 2; ++y)
            ink += (preview.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF && (preview.pixel(x, y) & 0xFFFFFF) != 0xC0C0C0;
    EXPECT_GT(ink, 5);

    // Rulers: a long tick with its number every 50 mm, short ones between.
    dlg->PB_HRuler->flush();
    // The flush brings the ruler's picture up to date before its pixels are read. Row 5 is reached
    // by the long tick at 50 mm only, whereas the short one at 60 mm shows in row 13 but not in
    // row 5.
    const QImage& ruler = dlg->PB_HRuler->pixels().image();
    const double s = ruler.width() / dlg->PaperWidth;
    EXPECT_EQ(ruler.pixel(int(std::nearbyint(50 * s)), 5) & 0xFFFFFF, 0u);
    EXPECT_EQ(ruler.pixel(int(std::nearbyint(60 * s)), 13) & 0xFFFFFF, 0u);
    EXPECT_NE(ruler.pixel(int(std::nearbyint(60 * s)), 5) & 0xFFFFFF, 0u);
    Shot(*dlg, "print_preview.png");

    // Landscape turns the sheet.
    dlg->RB_Querformat->click();
    // The new layout has to be worked off before the sheet's size is read.
    QApplication::processEvents();
    EXPECT_GT(dlg->SH_Blatt->width(), dlg->SH_Blatt->height());
    EXPECT_EQ(dlg->Printer().pageLayout().orientation(), QPageLayout::Landscape);
    Shot(*dlg, "print_preview_landscape.png");
}

TEST_F(PrintDlgTest, LayerBoxesFollowTheBoardAndAreResetForAnotherOne)
{
    Open();
    // B2 has nothing on it, so its box is disabled and unticked and its colour panel hidden.
    QCheckBox* b2 = dlg->LayerBoxes[3];
    EXPECT_FALSE(b2->isEnabled());
    EXPECT_FALSE(b2->isChecked());
    EXPECT_FALSE(dlg->ColorPanels[3]->isVisible());
    EXPECT_FALSE(dlg->LayerBoxes[4]->isEnabled()) << "inner layers only when the board has them";
    EXPECT_TRUE(dlg->LayerBoxes[0]->isEnabled());
    EXPECT_TRUE(dlg->CB_BP->isEnabled()) << "a drilled pad";
    EXPECT_FALSE(dlg->CB_LS2->isEnabled()) << "no mask opening on K2";

    // The user's choice stays for the same board ...
    dlg->LayerBoxes[0]->click();
    EXPECT_EQ(PreviewAt(11.5, 10), 0xFFFFFFu) << "K1 unticked";
    Close();
    Open();
    EXPECT_FALSE(dlg->LayerBoxes[0]->isChecked());
    Close();
    // ... and another board ticks every layer it has again.
    Open("board.plq6 [B]");
    // Only the info text differs from the last opening, and that is enough to drop the user's
    // choice. B2 stays unticked because the board still has nothing there.
    EXPECT_TRUE(dlg->LayerBoxes[0]->isChecked());
    EXPECT_TRUE(dlg->LayerBoxes[2]->isChecked());
    EXPECT_FALSE(dlg->LayerBoxes[3]->isChecked());
}

TEST_F(PrintDlgTest, BlackAndWhiteShowsBlackPanelsThatCannotBeChanged)
{
    int asked = 0;
    // Stands in for the colour dialog and counts how often it is asked for; returning true accepts
    // the colour.
    dlg->ChooseColor = [&asked](TColor& c) {
        ++asked;
        c = 0x00FF00;
        return true;
    };
    Open();
    dlg->CB_SW->click();
    for (TColorPanel* p : dlg->ColorPanels)
        EXPECT_EQ(p->Color(), 0u);
    EXPECT_EQ(PreviewAt(40, 10), 0u) << "B1 black";
    QTest::mouseClick(dlg->ColorPanels[1], Qt::LeftButton);
    EXPECT_EQ(asked, 0);
    dlg->CB_SW->click();
    // Black was only shown, not stored, so the panel has its own colour back. A TColor keeps red
    // in the lowest byte: 255 here is the red that the preview's pixels give as 0xFF0000. Green
    // reads the same both ways.
    EXPECT_EQ(dlg->ColorPanels[1]->Color(), 255u);
    QTest::mouseClick(dlg->ColorPanels[1], Qt::RightButton);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(dlg->Options.PrintColors[1], 0x00FF00u);
    EXPECT_EQ(PreviewAt(40, 10), 0x00FF00u);
    // The colours are kept in the settings when the dialog closes.
    Close();
    // The default 0 differs from the chosen green, so a key that was not written would fail here.
    EXPECT_EQ(ini.ReadInteger("Drucken", "B1", 0), 0x00FF00);
    EXPECT_TRUE(ini.ReadBool("Drucken", "Infozeile", false));
}

TEST_F(PrintDlgTest, FreeScalingDividesAndKeepsTheCorner)
{
    Open();
    EXPECT_FALSE(dlg->S_Wert->isEnabled());
    dlg->S_Frei->click();
    EXPECT_TRUE(dlg->S_Wert->isEnabled());
    EXPECT_DOUBLE_EQ(dlg->Options.ScaleDivisor, 1);
    // At 50% the divisor is 2. The origin is kept in units before the division, so it doubles from
    // -100 to -200; divided by 2 that is still 0.1 mm on paper, and the corner stays put.
    dlg->S_Wert->setValue(10);
    EXPECT_EQ(dlg->L_Scale->text(), "50%");
    EXPECT_DOUBLE_EQ(dlg->Options.ScaleDivisor, 2);
    EXPECT_EQ(dlg->Options.OriginX, -200);
    EXPECT_EQ(dlg->Options.OriginY, 200);
    EXPECT_FALSE(dlg->CurrentOptions().OneToOne);
    // Half size: the track on B1 ends at 30 mm instead of 60.
    const QImage& preview = dlg->PreviewImage();
    const double ppmm = preview.width() / dlg->PrintableWidth;
    // The track from 20 to 60 mm at height 10 now runs from 10 to 30 mm at height 5, plus the 0.1
    // mm corner. So 25 mm hits it and 35 mm is past its end.
    EXPECT_EQ(preview.pixel(int(25 * ppmm), int(5.1 * ppmm)) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(preview.pixel(int(35 * ppmm), int(5.1 * ppmm)) & 0xFFFFFF, 0xFFFFFFu);
    // Back to 1:1: the divisor goes, the origin stays.
    dlg->S_1zu1->click();
    EXPECT_DOUBLE_EQ(dlg->Options.ScaleDivisor, 1);
    EXPECT_EQ(dlg->Options.OriginX, -200);
    EXPECT_FALSE(dlg->S_Wert->isEnabled());
}

TEST_F(PrintDlgTest, DraggingMovesTheBoardOnTheSheet)
{
    Open();
    // Print units for each preview pixel: the width in mm times 1000, spread over the width of the
    // paint box.
    const double perPixel = dlg->PrintableWidth * 1000 / dlg->PaintBox1->width();
    Mouse(QEvent::MouseButtonPress, QPoint(100, 100), Qt::LeftButton);
    EXPECT_EQ(dlg->PaintBox1->cursor().shape(), Qt::CrossCursor);
    Mouse(QEvent::MouseMove, QPoint(110, 120), Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, QPoint(110, 120), Qt::NoButton);
    EXPECT_EQ(dlg->PaintBox1->cursor().shape(), Qt::SizeAllCursor);
    // The origin is the place on the board that lies at the sheet's corner, so pulling the board
    // right makes X smaller. Y points up, so pulling it down makes Y larger.
    EXPECT_NEAR(dlg->Options.OriginX, -100 - 10 * perPixel, 1);
    EXPECT_NEAR(dlg->Options.OriginY, 100 + 20 * perPixel, 1);
    // Without the button held the board stays where it is; the rulers mark
    // the pointer, and leaving the preview takes the marks away.
    dlg->PB_HRuler->repaintNow();
    // A deep copy, because the ruler draws its mark into the same picture that is compared below.
    const QImage plain = dlg->PB_HRuler->pixels().image().copy();
    Mouse(QEvent::MouseMove, QPoint(150, 150), Qt::NoButton);
    EXPECT_NEAR(dlg->Options.OriginX, -100 - 10 * perPixel, 1);
    const QImage& marked = dlg->PB_HRuler->pixels().image();
    // The ruler begins at the sheet's edge and the paint box at the printable area's, so the
    // pointer's position is shifted by the distance between them.
    const int x = 150 + dlg->PaintBox1->x() - dlg->SH_Blatt->x();
    EXPECT_NE(marked.pixel(x, 7), plain.pixel(x, 7));
    // Three pixels on nothing has changed: the mark is a narrow line, not a repainted ruler.
    EXPECT_EQ(marked.pixel(x + 3, 7), plain.pixel(x + 3, 7));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(dlg->PaintBox1, &leave);
    EXPECT_EQ(dlg->PB_HRuler->pixels().image(), plain);
}

TEST_F(PrintDlgTest, CentringTakesTheBoardWithFrameElseTheContent)
{
    Open();
    const TPrintableArea a = dlg->PrintableArea();
    // Half the printable area in print units: mm times 1000, divided by 2. At 210 mm this is
    // 105000, which puts OriginX for the 100 mm board at 50000 - 105000 = -55000.
    const int32_t pw = int32_t(std::nearbyint(a.Width * 500)), ph = int32_t(std::nearbyint(a.Height * 500));
    dlg->Rahmen->click();
    dlg->B_Zentrieren->click();
    EXPECT_EQ(dlg->Options.OriginX, 50000 - pw);
    EXPECT_EQ(dlg->Options.OriginY, ph - 40000);
    // Without frame only the content of the ticked layers counts: with U
    // unticked the board outline does not.
    dlg->Rahmen->click();
    dlg->LayerBoxes[6]->click();
    dlg->B_Zentrieren->click();
    // The first three entries are the pad and the two tracks; the outline on U is the fourth and
    // is left out, as its layer is unticked.
    TRect r;
    for (int i = 0; i < 3; ++i)
        r = UnionRect(r, ObjektRect(*copy[i]));
    // Written as half the width plus the left edge so that the integer division rounds exactly as
    // in the dialog; the comparison has no tolerance.
    EXPECT_EQ(dlg->Options.OriginX, (r.Right - r.Left) / 2 + r.Left - pw);
    EXPECT_EQ(dlg->Options.OriginY, ph - (r.Bottom - r.Top) / 2 + r.Bottom);
}

TEST_F(PrintDlgTest, ClipboardGetsThreeHundredDpiBitmap)
{
    Open();
    pf::ui::ScopedMsgResponder messages;
    dlg->B_Clipboard->click();
    const QImage image = QApplication::clipboard()->image();
    // The bitmap covers the board, not the sheet: 100 mm / 25.4 * 300 is 1181.1 and 80 mm gives
    // 944.9, each rounded to whole pixels.
    EXPECT_EQ(image.size(), QSize(1181, 945));
    ASSERT_EQ(messages.requests().size(), 1u);
    EXPECT_EQ(messages.requests()[0].text, "Die Bitmap der Druckvorschau wurde in die Zwischenablage kopiert.");
}

TEST_F(PrintDlgTest, PrintAndHelpGoToTheOwner)
{
    int printed = 0, topic = 0;
    dlg->OnPrint = [&] {
        ++printed;
        // Checked inside the callback: the options must already hold the ticked frame when the
        // owner is called, as it prints from them.
        EXPECT_TRUE(dlg->Options.Frame) << "the options are current";
    };
    dlg->OnHelpRequest = [&](int t) { topic = t; };
    Open();
    dlg->Rahmen->click();
    dlg->B_Print->click();
    dlg->SB_Help->click();
    EXPECT_EQ(printed, 1);
    EXPECT_EQ(topic, 40);
}

TEST_F(PrintDlgTest, CaptionsInEnglishAndFrench)
{
    G.Language = 1;
    // A dialog can be built without settings. Each one is made after its language is set, since
    // the captions are read before any show.
    TPrint_Dlg en(nullptr);
    EXPECT_EQ(en.LayerBoxes[0]->text(), "C1");
    EXPECT_EQ(en.LayerBoxes[6]->text(), "O");
    // Qt shows a doubled ampersand as one character; a single one, as in the next caption, marks
    // the shortcut letter.
    EXPECT_EQ(en.CB_SW->text(), "Black && White");
    EXPECT_EQ(en.KorrekturBtn->text(), "&Calibrate...");
    EXPECT_EQ(en.ColorPanels[0]->accessibleName(), "C1");
    G.Language = 2;
    TPrint_Dlg fr(nullptr);
    EXPECT_EQ(fr.GB_Layer->title(), "Couches");
    EXPECT_EQ(fr.CB_Negativ->text(), "Inversion");
    EXPECT_EQ(fr.B_Print->text(), "&Imprimer");
    G.Language = 0;
    TPrint_Dlg de(nullptr);
    EXPECT_EQ(de.CancelBtn->text(), "&Schließen");
    EXPECT_EQ(de.CB_UntenSpiegeln->text(), "Seite 2 Spiegeln");
}

TEST_F(PrintDlgTest, TwoSideArrangementsOfferMirroringSideTwo)
{
    Open();
    EXPECT_FALSE(dlg->CB_UntenSpiegeln->isVisible());
    dlg->SB_Nebeneinander->click();
    EXPECT_TRUE(dlg->CB_UntenSpiegeln->isVisible());
    EXPECT_EQ(dlg->CurrentOptions().Arrangement, TSideArrangement::SideBySide);
    // Side 2 (K2) lies 10 mm right of side 1.
    EXPECT_EQ(PreviewAt(110 + 40, 30), 0x000000u);
    // Side 2 begins at 110 mm, the board's 100 mm plus the gap, so the K2 track that lies at 40 mm
    // on the board appears at 150 mm and leaves this place white.
    EXPECT_EQ(PreviewAt(40, 30), 0xFFFFFFu) << "K2 is not on side 1";
    Shot(*dlg, "print_preview_sides.png");
    // Back to a single side, where mirroring side two has no meaning and its box is hidden again.
    dlg->SB_Einzeln_2->click();
    EXPECT_FALSE(dlg->CB_UntenSpiegeln->isVisible());
}
