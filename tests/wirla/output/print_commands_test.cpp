// The print preview, the export and clipboard dialogs and the main window's
// print, export and clipboard commands as the menus run them (by name).
#include "platform/ui/message_box.h"
#include "support/test_support.h"
#include "wirla/elements/polyline.h"
#include "wirla/elements/rechteck.h"
#include "wirla/output/export_dlg.h"
#include "wirla/output/page_setup_dlg.h"
#include "wirla/output/print_export_commands.h"
#include "wirla/output/print_preview.h"
#include "wirla/window/form1.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QMouseEvent>
#include "platform/ui/paint_box.h"
#include <QLabel>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace wirla;

namespace {

// Coordinates are in 0.1 mm, so the rectangle measures 120 x 70 mm. x0 moves the rectangle alone;
// the polyline stays where it is. The rectangle goes in first, and the clipboard test relies on
// that when it selects Elements()[0]. WireElements runs last, when both elements are in the list.
void addDrawing(TEditor& ed, float x0 = 300)
{
    auto r = std::make_unique<TRechteck>();
    r->SetRect({x0, 300, x0 + 1200, 1000});
    r->NoFill = 0;
    r->Style.FillColor = 0x40C0FF;
    r->Style.PenWidth = 8;
    r->Recalc();
    ed.Elements().push_back(std::move(r));
    auto p = std::make_unique<TPolyline>();
    p->Points = {{200, 1800}, {2600, 1800}, {2600, 400}};
    p->Style.PenWidth = 30;
    p->Style.PenColor = pf::clBlue;
    ed.Elements().push_back(std::move(p));
    WireElements(ed.Elements(), ed.Callbacks());
}

// Takes the number from pdfinfo's "Pages:" line. When there is no such line, as for a file that
// was not written, the result is -1, which no expected page count can equal.
int pdfPages(const QString& pdf)
{
    const bt_test::ProcessRun r = bt_test::runProgram("pdfinfo", {pdf});
    const QRegularExpressionMatch m = QRegularExpression("Pages: +(\\d+)").match(r.out);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

}  // namespace

TEST(PrintPreview, ThreeByTwoBannerOnThePanel)
{
    QTemporaryDir dir;
    // An unset variable counts as empty, so the folder is removed at the end unless
    // WIRLA_KEEP_EXPORTS has a value.
    dir.setAutoRemove(qEnvironmentVariableIsEmpty("WIRLA_KEEP_EXPORTS"));
    TEditor page;
    addDrawing(page);
    // These settings are stored in the editor before SetPages, because the checks below expect the
    // preview's controls to start with them.
    page.PrintPortrait = 1;
    page.BannerPagesX = 3;
    page.BannerPagesY = 2;
    page.BannerOverlap = 10;
    page.PrintPercent = 300;
    TDruckVorschau preview(0);
    // An empty list keeps the printers installed on the test machine out of the result; the window
    // title checked below is then "PDF".
    preview.PrinterNames = [] { return QStringList(); };
    preview.resize(1100, 720);
    preview.SetPages({&page}, {"Blatt 1 "}, 0);
    preview.show();
    // Delivers the pending show and resize events, so that the layout read next belongs to the
    // window's real size.
    QApplication::processEvents();
    // 3 x 2 sheets. This has to be an ASSERT, since the tiles are indexed up to 4 below and a
    // shorter list would be read past its end.
    ASSERT_EQ(preview.Layout().Tiles.size(), 6u);
    EXPECT_TRUE(preview.RB_Hoch->isChecked());
    EXPECT_EQ(preview.SE_PageX->value(), 3);
    EXPECT_EQ(preview.TB_Prozent->value(), 300);
    EXPECT_EQ(preview.windowTitle(), "PDF");
    // One page: only the current page can be printed.
    EXPECT_FALSE(preview.GroupBox3->isEnabled());
    EXPECT_TRUE(preview.RB_Aktuell->isChecked());

    const QImage image = preview.PreviewImage();
    const TSheetLayout& l = preview.Layout();
    // Sheets side by side, portrait, each with its shadow; the second
    // column's content starts where the first one's printable width less
    // the 10 mm overlap ends.
    EXPECT_LT(l.SheetWidth, l.SheetHeight);
    // Tiles are stored row by row: with three columns, tile 1 is to the right of tile 0, tile 3 is
    // below it, and tile 4 is the middle of the lower row.
    EXPECT_EQ(l.Tiles[1].Sheet.left() - l.Tiles[0].Sheet.left(), l.SheetWidth + kSheetGap);
    EXPECT_EQ(l.Tiles[3].Sheet.top() - l.Tiles[0].Sheet.top(), l.SheetHeight + kSheetGap);
    const QRect s = l.Tiles[4].Sheet;
    // QRect::right() is the last column inside the sheet, so + 2 is the second pixel outside it.
    // Halfway down the edge, the sample keeps away from the shadow's ends.
    EXPECT_EQ(image.pixel(s.right() + 2, s.center().y()), qRgb(0, 0, 0));  // shadow
    EXPECT_EQ(image.pixel(s.left() + 1, s.top() + 1), qRgb(255, 255, 255));
    // The frame is red and dotted around the printable area.
    const QRect f = l.Tiles[0].Frame;
    // Counts the red pixels along the top edge. A solid line would give exactly f.width() and a
    // missing one 0, so a count between a third of the width and the full width means dots.
    int red = 0;
    for (int x = f.left(); x <= f.right(); ++x)
        red += image.pixel(x, f.top()) == qRgb(255, 0, 0);
    EXPECT_GT(red, f.width() / 3);
    EXPECT_LT(red, f.width());
    // At 300 % the rectangle's fill (BGR 40C0FF) covers most of the first sheet.
    int filled = 0;
    // Every fourth pixel in both directions is read, one in sixteen, so 100 hits stand for about
    // 1600 filled pixels. The colour number holds blue in its high byte, hence the reversed order
    // in qRgb.
    const QRect c = l.Tiles[0].Content;
    for (int y = c.top(); y <= c.bottom(); y += 4)
        for (int x = c.left(); x <= c.right(); x += 4)
            filled += image.pixel(x, y) == qRgb(0xFF, 0xC0, 0x40);
    EXPECT_GT(filled, 100);
    // The picture of the whole window, to look at.
    ASSERT_TRUE(preview.grab().save(dir.filePath("preview_3x2.png")));
    ASSERT_TRUE(image.save(dir.filePath("preview_sheets.png")));
}

TEST(PrintPreview, FitCentreDragAndPerPageSettings)
{
    TEditor a, b;
    addDrawing(a);
    addDrawing(b, 500);
    TDruckVorschau preview(1);
    preview.PrinterNames = [] { return QStringList(); };
    preview.resize(900, 600);
    preview.SetPages({&a, &b}, {"one", "two"}, 1);
    preview.show();
    QApplication::processEvents();
    // The caption was given as "two"; the tab shows it with a space added.
    EXPECT_EQ(preview.Tabs->tabText(1), "two ");
    EXPECT_TRUE(preview.GroupBox3->isEnabled());
    ASSERT_TRUE(preview.Metrics().Valid);

    // Fit on page 2: the drawing fills the printable area with 2 % to spare.
    preview.RB_1zu1->setChecked(true);
    // 1:1 is checked first so that the next check means something: the fit itself has to switch
    // the scale to free.
    preview.B_AnpassenClick();
    EXPECT_TRUE(preview.RB_Frei->isChecked());
    // The expected value comes from FitPercent itself. This therefore checks that the click
    // reaches both the slider and the spin box, not the arithmetic of the fit.
    const std::optional<int> fit = FitPercent(preview.Metrics(), preview.CurrentSettings(), preview.Bounds());
    ASSERT_TRUE(fit);
    EXPECT_EQ(preview.TB_Prozent->value(), *fit);
    EXPECT_EQ(preview.SE_Prozent->value(), *fit);
    const TPrintSettings fitted = preview.CurrentSettings();
    // Dragging moves the drawing with the pointer: 20 pixels right shift it left.
    const QPoint start = preview.Layout().Tiles[0].Content.center();
    // The drag is sent straight to the paint box as press, move and release, in the order Qt would
    // deliver them. The press comes first because it gives the point from which the move is
    // measured.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(start), preview.P_Seite->mapToGlobal(QPointF(start)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(preview.P_Seite, &press);
    const QPoint to = start + QPoint(20, 0);
    // In a move event no button has changed, so button() is NoButton, while buttons() still
    // reports the left one as held. The release below has it the other way round.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), preview.P_Seite->mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(preview.P_Seite, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(to), preview.P_Seite->mapToGlobal(QPointF(to)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(preview.P_Seite, &release);
    // The scale is in pixels per drawing unit, so dividing by it turns the 20 pixels into a shift:
    // at 0.25 pixels per unit they would be 80 units. The shift gets smaller when the drawing
    // moves right.
    const TScale scale = PreviewScale(preview.Metrics(), preview.Layout().SheetWidth, preview.Layout().SheetHeight,
                                      true, *fit);
    EXPECT_NEAR(preview.CurrentSettings().ShiftX, fitted.ShiftX - 20 / scale.X, 1e-6);

    // Page 1 keeps its own settings; page 2's come back.
    preview.SE_PageX->setValue(2);
    // Changing the tab stores the controls in the page being left and then loads those of the page
    // being entered. That is why b has the new values here while the controls show 1 and 100,
    // which a has had from the start.
    preview.Tabs->setCurrentIndex(0);
    EXPECT_EQ(b.PrintPercent, *fit);
    EXPECT_EQ(b.BannerPagesX, 2);
    EXPECT_EQ(preview.SE_PageX->value(), 1);
    EXPECT_EQ(preview.TB_Prozent->value(), 100);
    preview.Tabs->setCurrentIndex(1);
    EXPECT_EQ(preview.TB_Prozent->value(), *fit);
    EXPECT_EQ(preview.SE_PageX->value(), 2);
    // "Apply" gives every page the scale and position, not the banner.
    preview.B_AllPagesClick();
    EXPECT_EQ(a.PrintPercent, *fit);
    EXPECT_EQ(a.BannerPagesX, 1);
    // Centring puts the drawing in the middle of the paper.
    preview.B_ZentrierenClick();
    // Asked after the click, with settings that already hold the new shift: centring a centred
    // drawing again must give the same place.
    const TShift c = CentreShift(preview.Metrics(), preview.CurrentSettings(), preview.Bounds(), false);
    EXPECT_DOUBLE_EQ(preview.CurrentSettings().ShiftX, c.X);
}

TEST(PrintPreview, PrintsTheChosenPagesToPdf)
{
    QTemporaryDir dir;
    TEditor a, b, c;
    for (TEditor* e : {&a, &b, &c})
        addDrawing(*e);
    b.Page().Portrait = 1;  // one sheet follows the page's orientation
    TDruckVorschau preview(2);
    preview.PrinterNames = [] { return QStringList(); };
    QString pdf = dir.filePath("all.pdf");
    // Stands in for the file dialog. pdf is captured by reference, so each later assignment to it
    // decides the answer for the next print, and an empty string means cancel. The suggested name
    // is the document's, without its folder and with the extension exchanged.
    preview.ChoosePdfFile = [&pdf](const QString& suggested) {
        EXPECT_EQ(suggested, "plan.pdf");
        return pdf;
    };
    preview.DocumentFileName = "/x/plan.wry7";
    preview.SetPages({&a, &b, &c}, {"1", "2", "3"}, 0);
    preview.RB_All->setChecked(true);
    ASSERT_TRUE(preview.B_PrintClick());
    EXPECT_EQ(pdfPages(pdf), 3);
    // -f and -l limit pdfinfo to page 2. A4 portrait is 210 / 25.4 * 72 = 595.28 by 841.89 points;
    // the pattern takes 841 or 842, so rounding does not matter.
    const bt_test::ProcessRun info = bt_test::runProgram("pdfinfo", {"-f", "2", "-l", "2", pdf});
    EXPECT_TRUE(info.out.contains(QRegularExpression("size: +595[.0-9]* x 84[12][.0-9]* pts"))) << info.out.toStdString();

    // "Auswahl" with the page-selection dialog.
    preview.RB_Auswahl->setChecked(true);
    EXPECT_TRUE(preview.E_Auswahl->isEnabled());
    preview.E_Auswahl->setText("1, 3");
    // The text "1, 3" arrives as one flag per page. The flags handed back, pages 2 and 3, are
    // written into the field as "2,3", without a space.
    preview.ChoosePages = [](const QStringList& captions, std::vector<bool>& selected) {
        EXPECT_EQ(captions, QStringList({"1", "2", "3"}));
        EXPECT_EQ(selected, std::vector<bool>({true, false, true}));
        selected = {false, true, true};
        return true;
    };
    preview.B_AuswahlClick();
    EXPECT_EQ(preview.E_Auswahl->text(), "2,3");
    pdf = dir.filePath("some.pdf");
    ASSERT_TRUE(preview.B_PrintClick());
    EXPECT_EQ(pdfPages(pdf), 2);
    // A selection of no page prints nothing and says so.
    preview.E_Auswahl->setText("9");
    // Created just before the refused print, so its count starts at zero. "9" is a well-formed
    // number, but the document has three pages.
    pf::ui::ScopedMsgResponder box;
    EXPECT_FALSE(preview.B_PrintClick());
    EXPECT_EQ(box.requests().size(), 1u);
    // Cancelling the file prints nothing.
    preview.RB_Aktuell->setChecked(true);
    // The current page is a valid choice, so the false result can come from the empty file name
    // alone.
    pdf.clear();
    EXPECT_FALSE(preview.B_PrintClick());
}

TEST(ExportDialog, EnablingAndSizes)
{
    TExportDlg dlg(0);
    // The rectangles are in 0.1 mm: 2970 is shown as 297.0 mm. They are plain fields that trigger
    // nothing when set, hence the call of UpdateSizes; the later changes go through SetFormat, the
    // radio button and the slider, which refresh the sizes themselves.
    dlg.PageRect = {0, 0, 2970, 2100};
    dlg.ElementBounds = {100, 100, 1100, 600};
    dlg.SelectionBounds = {0, 0, 100, 100};
    dlg.SetFormat(TExportFormat::Bmp);
    dlg.UpdateSizes();
    EXPECT_EQ(dlg.L_Original->text(), "297.0 mm x 210.0 mm");
    EXPECT_EQ(dlg.L_dpi->text(), "150 dpi");
    // 297 / 25.4 * 150 = 1753.9 and 210 / 25.4 * 150 = 1240.2, each rounded to the nearest pixel.
    EXPECT_EQ(dlg.L_Pixel->text(), "1754 x 1240");
    EXPECT_TRUE(dlg.GB_Farbe->isEnabled());
    EXPECT_FALSE(dlg.BlackWhite());  // the start on GIF chose colour
    dlg.RB_SW->setChecked(true);
    EXPECT_TRUE(dlg.BlackWhite());
    // GIF and JPEG are always in colour.
    dlg.SetFormat(TExportFormat::Gif);
    EXPECT_FALSE(dlg.GB_Farbe->isEnabled());
    EXPECT_TRUE(dlg.RB_Farbe->isChecked());
    EXPECT_FALSE(dlg.BlackWhite());
    // EMF and SVG: no resolution, the size in 0.1 mm.
    dlg.SetFormat(TExportFormat::Svg);
    EXPECT_FALSE(dlg.TrackBar->isEnabled());
    // isHidden() and not isVisible(): the dialog has not been shown yet, so isVisible() would be
    // false for every control in it.
    EXPECT_TRUE(dlg.L_dpi->isHidden());
    EXPECT_EQ(dlg.OutputWidth, 2970);
    dlg.SetFormat(TExportFormat::Jpg);
    dlg.RB_Elemente->setChecked(true);
    dlg.TrackBar->setValue(300);
    // The elements' area is 80 units larger than their bounds each way: 1000 + 80 is 108.0 mm and
    // 500 + 80 is 58.0 mm. At 300 dpi that gives 1275.6 and 685.04, so 1276 x 685 pixels.
    EXPECT_EQ(dlg.L_Original->text(), "108.0 mm x 58.0 mm");
    EXPECT_EQ(dlg.L_Pixel->text(), "1276 x 685");
    EXPECT_EQ(dlg.Area(), TExportArea::Elements);

    // The dialogs as a person sees them (WIRLA_KEEP_EXPORTS=1 keeps the pictures).
    QTemporaryDir dir;
    dir.setAutoRemove(qEnvironmentVariableIsEmpty("WIRLA_KEEP_EXPORTS"));
    for (int language : {0, 1, 2}) {
        TExportDlg e(language);
        e.PageRect = {0, 0, 2970, 2100};
        e.SetFormat(TExportFormat::Bmp);
        e.show();
        TClipboardDlg c(language, false);
        c.show();
        QApplication::processEvents();
        EXPECT_TRUE(e.grab().save(dir.filePath(QStringLiteral("export_%1.png").arg(language))));
        EXPECT_TRUE(c.grab().save(dir.filePath(QStringLiteral("clipboard_%1.png").arg(language))));
    }
}

TEST(PrintExportCommands, ExportAndClipboardByName)
{
    QTemporaryDir dir;
    const QString data = dir.path() + "/data/";
    // Lives through the whole test. The count of 1 after the failed export thus also shows that
    // the successful one before it put up no message.
    pf::ui::ScopedMsgResponder box;
    TForm1 form(data, 1);
    TPrintExportCommands* commands = AttachPrintAndExport(form);
    for (const char* name : {"Drucken1", "BitmapExport1", "Zwischenablage1", "Blattspeichernunter1", "Blattladen1",
                             "Hintergrundspeichern1", "Hintergrundladen1", "Formblattentfernen1", "Explorer1"})
        EXPECT_TRUE(form.HasCommand(name)) << name;
    // The tool button and the form-sheet switch: the window runs them as its own or by alias.
    EXPECT_EQ(form.HandlerOf("TB_Print"), "Drucken1");
    EXPECT_TRUE(form.IsOwnCommand("Hintergrundbearbeiten"));
    addDrawing(*form.CurrentPage);
    form.CurrentFileName = dir.filePath("plan.wry7");

    // Export: the dialog answered with BMP at 150 dpi, the whole page.
    bool changed = false;
    // Hooked up after addDrawing, so that the flag can be set by the export alone.
    form.CurrentPage->OnChange = [&changed](TEditor*) { changed = true; };
    // Replaces the dialog's event loop: the command hands over its prepared dialog, the lambda
    // sets the controls and returns the result. The cast to a reference throws if a different
    // dialog comes.
    commands->RunModal = [](QDialog& d) {
        auto& dlg = dynamic_cast<TExportDlg&>(d);
        EXPECT_FALSE(dlg.RB_Markierung->isEnabled());  // nothing selected
        dlg.SetFormat(TExportFormat::Bmp);
        dlg.TrackBar->setValue(150);
        return int(QDialog::Accepted);
    };
    // Captured by reference like pdf above: it is set before each run, and left empty it stands
    // for a cancelled dialog.
    QString chosen;
    commands->ChooseExportFile = [&](const QString& folder, const QString& name, const QString& filter,
                                     const QString& suffix) {
        EXPECT_EQ(name, "plan");
        EXPECT_EQ(suffix, "BMP");
        EXPECT_TRUE(filter.startsWith("Bitmaps"));
        Q_UNUSED(folder);
        return chosen;
    };
    chosen = dir.filePath("out/plan.bmp");
    // The folder has to be there beforehand; the run into "missing" below shows that an export
    // into a folder that does not exist fails.
    QDir().mkpath(dir.filePath("out"));
    ASSERT_TRUE(form.RunCommand("BitmapExport1"));
    // A file that is missing or unreadable loads as a null image of size 0 x 0, so the size also
    // proves that the bitmap was written.
    EXPECT_EQ(QImage(chosen).size(), QSize(1754, 1240));
    EXPECT_EQ(form.Settings.ExportFolder, dir.filePath("out") + "/");
    EXPECT_TRUE(changed);
    // A file that cannot be written is reported.
    chosen = dir.filePath("missing/plan.bmp");
    form.RunCommand("BitmapExport1");
    ASSERT_EQ(box.requests().size(), 1u);
    EXPECT_EQ(box.requests()[0].caption, "Wirla");
    // Cancel writes nothing.
    chosen.clear();
    form.RunCommand("BitmapExport1");
    EXPECT_EQ(box.requests().size(), 1u);

    // Clipboard: nothing selected offers only "All".
    commands->RunModal = [](QDialog& d) {
        auto& dlg = dynamic_cast<TClipboardDlg&>(d);
        EXPECT_FALSE(dlg.RB_Markierung->isEnabled());
        EXPECT_TRUE(dlg.RB_Alles->isChecked());
        EXPECT_EQ(dlg.Dpi(), 300);
        return int(QDialog::Accepted);
    };
    ASSERT_TRUE(form.RunCommand("Zwischenablage1"));
    const std::optional<TFloatRect> all = ElementBounds(*form.CurrentPage, false);
    ASSERT_TRUE(all);
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), CopyAsBitmapSize(*all, 300));
    // With a selection it is offered and chosen: the rectangle, 120 x 70 mm plus 8 mm.
    form.CurrentPage->Elements()[0]->SetSelected(true);
    // The selected rectangle changes the dialog's starting choice from "All" to the selection. 150
    // dpi is picked in place of the 300 it starts with, so the size below depends on both
    // controls.
    commands->RunModal = [](QDialog& d) {
        auto& dlg = dynamic_cast<TClipboardDlg&>(d);
        EXPECT_TRUE(dlg.RB_Markierung->isChecked());
        dlg.RB_150->setChecked(true);
        return int(QDialog::Accepted);
    };
    ASSERT_TRUE(form.RunCommand("Zwischenablage1"));
    // nearest(1280 / 254 * 150) = 756, nearest(150 * 780 / 254) = 461.
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(756, 461));
}

TEST(PrintExportCommands, PrintOpensThePreviewWithEveryPage)
{
    QTemporaryDir dir;
    const QString data = dir.path() + "/data/";
    TForm1 form(data, 0);
    TPrintExportCommands* commands = AttachPrintAndExport(form);
    addDrawing(*form.CurrentPage);
    // The new page becomes the current one, so the 50 % below belongs to page 2 and the preview
    // must open on tab 1.
    form.AddPage("Zwei");
    form.CurrentPage->PrintPercent = 50;
    form.CurrentPage->Elements();
    commands->Preview().PrinterNames = [] { return QStringList(); };
    // The checks inside the lambda count for nothing if it is never called; this flag proves that
    // it was.
    bool shown = false;
    commands->RunModal = [&](QDialog& d) {
        auto& p = dynamic_cast<TDruckVorschau&>(d);
        shown = true;
        EXPECT_EQ(p.Tabs->count(), 2);
        EXPECT_EQ(p.Tabs->currentIndex(), 1);
        EXPECT_EQ(p.TB_Prozent->value(), 50);
        // The page must be locked against painting while the preview is open, and released again
        // once the command has returned.
        EXPECT_TRUE(form.CurrentPage->PaintLocked);
        p.TB_Prozent->setValue(70);
        return int(QDialog::Accepted);
    };
    ASSERT_TRUE(form.RunCommand("Drucken1"));
    EXPECT_TRUE(shown);
    // The settings chosen for page 2 are found again next time.
    EXPECT_EQ(form.CurrentPage->PrintPercent, 70);
    EXPECT_FALSE(form.CurrentPage->PaintLocked);
}

TEST(PageSetup, FormatsOrientationAndTheCommand)
{
    struct Row {
        int index;
        bool portrait;
        QSize size;
    };
    // Sizes are width x height in mm, and landscape exchanges the two. Index 0, the free format,
    // and index 12 have no size of their own and must give a default QSize, which is invalid (-1 x
    // -1).
    for (const Row& r : {Row{5, true, {210, 297}}, Row{5, false, {297, 210}}, Row{4, false, {420, 297}},
                         Row{1, true, {841, 1189}}, Row{11, true, {162, 229}}, Row{0, true, {}}, Row{12, true, {}}})
        EXPECT_EQ(FormatSize(r.index, r.portrait), r.size) << r.index;

    TBlattEinrichten_Dlg dlg(0);
    dlg.Fill(5, 210, 297, true, "Netzteil", "");
    // A4 portrait to landscape exchanges the sizes; A3 in landscape is 420 x 297.
    dlg.RB_Quer->click();
    EXPECT_EQ(dlg.SE_Breite->value(), 297);
    EXPECT_EQ(dlg.SE_Hoehe->value(), 210);
    dlg.CB_Format->setCurrentIndex(4);
    EXPECT_EQ(dlg.SE_Breite->value(), 420);
    EXPECT_EQ(dlg.SE_Hoehe->value(), 297);
    // Typing a size makes the format free; "Frei" keeps the sizes.
    dlg.SE_Breite->setValue(500);
    EXPECT_EQ(dlg.CB_Format->currentIndex(), 0);
    EXPECT_EQ(dlg.SE_Hoehe->value(), 297);

    QTemporaryDir dir;
    TForm1 form(dir.path() + "/data/", 1);
    form.CurrentPage->Page().PageName = "Alt";
    // The command takes the function that runs the dialog as an argument. A new form's page is
    // landscape, so choosing A3 here gives 420 x 297.
    ASSERT_TRUE(PagePropertiesCommand(form, [](QDialog& d) {
        auto& p = dynamic_cast<TBlattEinrichten_Dlg&>(d);
        EXPECT_EQ(p.E_Name->text(), "Alt");
        EXPECT_TRUE(p.RB_Quer->isChecked());
        p.CB_Format->setCurrentIndex(4);  // A3
        p.E_Name->setText("Neu");
        return int(QDialog::Accepted);
    }));
    EXPECT_EQ(form.CurrentPage->Page().PageWidth, 420);
    EXPECT_EQ(form.CurrentPage->Page().PageHeight, 297);
    // Choosing A3 also changes the two size boxes. That must not count as typing a size, or the
    // format would have gone back to 0 as in the dialog above.
    EXPECT_EQ(form.CurrentPage->Page().PaperFormat, 4);
    EXPECT_EQ(form.CurrentPage->Page().PageName, "Neu");
    EXPECT_TRUE(form.Blatt_Tabs->tabText(0).contains("Neu"));
    EXPECT_TRUE(form.DocumentModified);
}

// Every caption of the preview's controls shows in full, in each language.
TEST(PrintPreview, CaptionsAreNotCutInAnyLanguage)
{
    for (int lang = 0; lang < 3; ++lang) {
        TDruckVorschau preview(lang);
        preview.resize(1200, 800);
        preview.show();
        QApplication::processEvents();
        for (QAbstractButton* b : preview.findChildren<QAbstractButton*>()) {
            // Hidden controls need not have been laid out, so their width says nothing; without
            // text there is no caption to cut.
            if (!b->isVisible() || b->text().isEmpty())
                continue;
            // sizeHint() is the width the button needs for its text in the current font and style,
            // so a narrower button would cut the caption.
            EXPECT_GE(b->width(), b->sizeHint().width()) << lang << " " << b->text().toStdString();
        }
        for (QLabel* l : preview.findChildren<QLabel*>())
            if (l->isVisible() && !l->text().isEmpty())
                EXPECT_GE(l->width(), l->sizeHint().width()) << lang << " " << l->text().toStdString();
        preview.hide();
    }
}
