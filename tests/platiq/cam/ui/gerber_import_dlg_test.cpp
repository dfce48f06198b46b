// The Gerber import dialog and the main window's import command: the drill
// options, the preview, choosing files, checking them on OK and what the
// board looks like afterwards.
#include "platiq/cam/ui/gerber_import_commands.h"
#include "platiq/cam/ui/gerber_import_dlg.h"

#include "platform/color.h"
#include "platform/ui/message_box.h"
#include "platiq/editor/form1_test_support.h"
#include "platiq/model/panel_services.h"
#include "platiq/panels/fortschritt_dlg.h"
#include "platiq/model/geometry.h"
#include "platiq/model/undo.h"
#include "platiq/model/view_state.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QKeyEvent>
#include <QProgressBar>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace plq;

namespace {

// A 50 x 30 mm board outline with pads at two corners, and a track.
const QByteArray TopCopper = "%FSLAX34Y34*%\n%MOMM*%\n%ADD10C,1.6*%\n%ADD11C,0.25*%\nD10*\nX0Y0D03*\nX500000Y300000D03*\n"
                             "D11*\nX0Y100000D02*\nX250000Y100000D01*\nX500000Y100000D01*\nM02*\n";
// Coordinates have four decimals, so X500000 is 50 mm. The pads lie exactly where the top copper
// has its own, which is what lets the import make vias of them.
const QByteArray BottomCopper = "%FSLAX34Y34*%\n%MOMM*%\n%ADD10C,1.6*%\nD10*\nX0Y0D03*\nX500000Y300000D03*\nM02*\n";
// One move and four drawn sides give four elements. The 0.3 mm pen reaches only 0.15 mm outwards,
// less than the 0.8 mm of the pads.
const QByteArray Outline = "%FSLAX34Y34*%\n%MOMM*%\n%ADD10C,0.3*%\nD10*\nX0Y0D02*\nX500000Y0D01*\nX500000Y300000D01*\n"
                           "X0Y300000D01*\nX0Y0D01*\nM02*\n";
// Two 0.8 mm holes at the places of the pads. The coordinates are written with a decimal point, so
// they can be read without counting digits.
const QByteArray MetricDrill = "M48\nMETRIC,TZ\nT1C0.8\n%\nT1\nX0.0Y0.0\nX50.0Y30.0\nM30\n";

// Plays the user in the file dialog: highlights the files of `Highlight` one after the other, then
// returns `Answer`. An empty answer is a cancelled dialog.
class TFakeChooser : public TImportFileChooser {
public:
    QString Choose(QWidget*, const QString&, const QString& start, const QString&,
                   const std::function<void(const QString&)>& selectionChanged) override
    {
        // Kept so that a test can check where the dialog would have opened.
        Starts << start;
        for (const QString& p : Highlight) {
            selectionChanged(p);
            // Runs after each highlighted file, when the import dialog has already reacted but the
            // choice is not yet final.
            if (WhileOpen)
                WhileOpen();
        }
        return Answer;
    }
    QStringList Highlight;
    QString Answer;
    QStringList Starts;
    std::function<void()> WhileOpen;
};

// Opens the main window with the import command attached and the fake chooser in place of the file
// dialog. Test files are written to the test's own folder.
class GerberImportTest : public FormTest {
protected:
    // English unless told otherwise, since most texts are compared in English.
    TGerberImportCommands& Attach(int language = 1)
    {
        Open(language);
        commands_ = AttachGerberImport(f());
        commands_->GerberImport_Dlg->Chooser = &fake;
        return *commands_;
    }
    // Returns the full path, ready for an edit of the dialog. The file is closed when `file` goes
    // out of scope, so it is complete when the caller gets the path.
    QString Write(const QString& name, const QByteArray& content)
    {
        QFile file(Path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return file.fileName();
    }
    // Usable only after Attach, which sets commands_.
    TGerberImport_Dlg& Dlg() { return *commands_->GerberImport_Dlg; }

    TFakeChooser fake;
    TGerberImportCommands* commands_ = nullptr;
};

}  // namespace

TEST_F(GerberImportTest, TextsInTheThreeLanguages)
{
    struct Case {
        int language;
        const char* caption;
        const char* slot1;
        const char* slot5;
        const char* ok;
        const char* cancel;
        const char* newBoard;
    } cases[] = {
        {0, "Gerber-Import", "K1 - Kupfer oben", "I1 - Kupfer innen 1 (Multilayer)", "Importieren", "Schließen",
         "Neue Platine (Tab) anlegen"},
        {1, "Gerber-Import", "C1 - Copper Top", "I1 - Copper - Inner layer 1 (multiayer)", "Import...", "Close",
         "Create new board (new Tab)"},
        {2, "Importer Gerber", "C1 - Cuivre dessus", "I1 - Cuivre interne 1 (multi-couches)", "Importer...", "Fermer",
         "Créer nouvel carte (nouvel oglet)"},
    };
    for (const Case& c : cases) {
        // Set before the dialog is built, because the constructor takes its texts from the current
        // language; hence a new dialog for each case.
        G.Language = uint8_t(c.language);
        TGerberImport_Dlg dlg;
        EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(dlg.SlotLabels[0]->text(), QString::fromUtf8(c.slot1));
        EXPECT_EQ(dlg.SlotLabels[4]->text(), QString::fromUtf8(c.slot5));
        EXPECT_EQ(dlg.OKBtn->text(), QString::fromUtf8(c.ok));
        EXPECT_EQ(dlg.CancelBtn->text(), QString::fromUtf8(c.cancel));
        EXPECT_EQ(dlg.RB_NeuePlatine->text(), QString::fromUtf8(c.newBoard));
        // The edit shows no name of its own, so a screen reader gets the text of the label beside
        // it.
        EXPECT_EQ(dlg.E_K1->accessibleName(), QString::fromUtf8(c.slot1));
        EXPECT_FALSE(dlg.BrowseButtons[7]->accessibleName().isEmpty());
        EXPECT_TRUE(dlg.RB_Inch->isChecked());
        EXPECT_TRUE(dlg.CB_CreateVias->isChecked());
        EXPECT_TRUE(dlg.CB_OptimizeTracks->isChecked());
        if (c.language == 0) {
            dlg.show();
            QApplication::processEvents();
            Shot(dlg, "gerber_import_dlg_de.png");
            dlg.hide();
        }
    }
    // G is global and outlives the test, so the language goes back to the first one.
    G.Language = 0;
}

TEST_F(GerberImportTest, DrillFormatLabelFollowsTheZeroMode)
{
    TGerberImport_Dlg dlg;
    struct Case {
        int mode;
        int whole;
        int decimals;
        const char* label;
        // Whether the spin edits for whole digits (vk) and decimals (nk) can be used. Modes 0 and
        // 2 need only the whole digits, mode 1 only the decimals and mode 3 neither.
        bool vk;
        bool nk;
    } cases[] = {
        {0, 2, 4, "12,...", true, false},     {1, 2, 4, "...,1234", false, true}, {2, 3, 4, "123,...", true, false},
        {3, 2, 4, "...,...", false, false},   {1, 2, 9, "...,123456789", false, true},
    };
    for (const Case& c : cases) {
        dlg.CB_Suppression->setCurrentIndex(c.mode);
        dlg.SE_VK->setValue(c.whole);
        dlg.SE_NK->setValue(c.decimals);
        dlg.UpdateDrillFormat();
        // The label counts up to the number of digits and leaves the other side open: two whole
        // digits give "12,...", nine decimals give "...,123456789".
        EXPECT_EQ(dlg.L_ZFormat->text(), c.label);
        EXPECT_EQ(dlg.SE_VK->isEnabled(), c.vk);
        EXPECT_EQ(dlg.SE_NK->isEnabled(), c.nk);
        // All three values reach the drill options, even those whose spin edit is disabled, such
        // as 2 and 4 in mode 3.
        EXPECT_EQ(dlg.Drill.ZeroMode, c.mode);
        EXPECT_EQ(dlg.Drill.IntDigits, c.whole);
        EXPECT_EQ(dlg.Drill.DecDigits, c.decimals);
    }
}

TEST_F(GerberImportTest, PreviewShowsTheLayersWithTheSize)
{
    Attach();
    TGerberImport_Dlg& d = Dlg();
    // The dialog does not draw by itself; the preview comes from this function.
    d.OnPreview = PreviewGerberImport;
    d.resize(900, 620);
    d.show();
    QApplication::processEvents();
    // Nothing chosen: a cross and no size.
    d.RebuildImportPreview();
    EXPECT_TRUE(d.L_Size->text().isEmpty());

    // The chooser's answer has to be set before each click. The number passed to Button1Click is
    // the slot: 1 and 3 are the two copper sides, 7 is the outline.
    fake.Answer = Write("top.gbr", TopCopper);
    d.Button1Click(1);
    fake.Answer = Write("bottom.gbr", BottomCopper);
    d.Button1Click(3);
    fake.Answer = Write("outline.gbr", Outline);
    d.Button1Click(7);
    EXPECT_EQ(d.E_K1->text(), Path("top.gbr"));
    // Two pads and two track pieces on top, two pads at the bottom and four sides of the outline:
    // 10. The preview counts the pieces as they are, before anything is joined.
    EXPECT_EQ(d.ElementCount(), 2 + 2 + 2 + 4);
    // The pads decide the size: 50 + 2 * 0.8 = 51.6 mm and 30 + 2 * 0.8 = 31.6 mm. The numbers are
    // formatted by the default locale, so the expected text is built the same way.
    EXPECT_EQ(d.L_Size->text(), QStringLiteral("Size: %1 x %2 mm").arg(QLocale().toString(51.6), QLocale().toString(31.6)));
    const QImage shot = Shot(d, "gerber_import_preview.png");
    // The three layers are in the picture, in their colours or (tracks
    // beneath the active layer) lightened halfway to white.
    const QImage preview = d.PreviewImage();
    // Counts the pixels that match the colour or its lightened form, with less than 12 difference
    // in each channel.
    auto shown = [&preview](QRgb c) {
        // Halfway to white is the mean with 255: a channel of 0 becomes 127, one of 255 stays.
        const QRgb light = qRgb((qRed(c) + 255) / 2, (qGreen(c) + 255) / 2, (qBlue(c) + 255) / 2);
        auto close = [](QRgb a, QRgb b) {
            return std::abs(qRed(a) - qRed(b)) < 12 && std::abs(qGreen(a) - qGreen(b)) < 12 &&
                   std::abs(qBlue(a) - qBlue(b)) < 12;
        };
        int n = 0;
        for (int y = 0; y < preview.height(); ++y)
            for (int x = 0; x < preview.width(); ++x)
                n += close(preview.pixel(x, y), c) || close(preview.pixel(x, y), light);
        return n;
    };
    for (int layer : {1, 3, 7})
        EXPECT_GT(shown(pf::toQRgb(pf::TColor(G.Colors[size_t(layer)] & 0xFFFFFF))), 20) << layer;

    // Clearing a slot empties its list and greys nothing else.
    d.Button9Click(3);
    EXPECT_TRUE(d.SlotList(3).Empty());
    EXPECT_TRUE(d.E_K2->text().isEmpty());
    // The two bottom pads are gone: 10 - 2 = 8.
    EXPECT_EQ(d.ElementCount(), 2 + 2 + 4);

    // A click into the preview fills the dialog with it; closing returns it.
    d.ToggleImportPreviewSize();
    EXPECT_TRUE(d.PreviewMaximised());
    EXPECT_FALSE(d.GroupBox1->isVisible());
    // The first close only leaves the enlarged preview; the dialog itself has to stay open.
    d.close();
    EXPECT_FALSE(d.PreviewMaximised());
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(d.GroupBox1->isVisible());
    d.hide();
}

TEST_F(GerberImportTest, BrowsingAMetricDrillFileSwitchesTheUnitUntilCancelled)
{
    Attach();
    TGerberImport_Dlg& d = Dlg();
    const QString drill = Write("board.drl", MetricDrill);
    fake.Highlight = {drill};
    bool seenMetric = false;
    // Looks at the dialog while the chooser is still open. The result is kept in a flag, as the
    // final state no longer shows that the unit had changed.
    fake.WhileOpen = [&] {
        // Highlighting the file alone must already switch the unit in both the radio button and
        // the drill options, and load its two holes.
        seenMetric = d.RB_MM->isChecked() && !d.Drill.Inch && d.SlotList(DrillSlot).Count() == 2;
        EXPECT_EQ(d.ChoosingSlot, DrillSlot);
    };
    // An empty answer cancels. The unit, the slot and ChoosingSlot must then be as they were
    // before the click.
    fake.Answer.clear();
    d.Button1Click(DrillSlot);
    EXPECT_TRUE(seenMetric);
    EXPECT_TRUE(d.RB_Inch->isChecked());
    EXPECT_TRUE(d.Drill.Inch);
    EXPECT_EQ(d.ChoosingSlot, -1);
    EXPECT_TRUE(d.SlotList(DrillSlot).Empty());

    // The same file again, this time chosen, so the metric unit and the holes stay.
    fake.Answer = drill;
    d.Button1Click(DrillSlot);
    EXPECT_TRUE(d.RB_MM->isChecked());
    EXPECT_EQ(d.E_Drill->text(), drill);
    EXPECT_EQ(d.SlotList(DrillSlot).Count(), 2);
    // The cancelled choice left no path behind, so the second dialog starts from an empty one as
    // well.
    EXPECT_EQ(fake.Starts.last(), "");

    // "Auto..." of the zero handling says when the file does not tell.
    const QString odd = Write("odd.drl", "T1C0.8\nT1\nX010Y020\nX1000Y2000\n");
    // Otherwise the metric file would be highlighted once more before the odd one is returned.
    fake.Highlight.clear();
    fake.Answer = odd;
    d.Button1Click(DrillSlot);
    pf::ui::ScopedMsgResponder messages;
    // Starts from another entry, so that the fall back to entry 0 can be seen. In the file X010
    // keeps its leading zero and X1000 its trailing ones, so neither kind was left out.
    d.CB_Suppression->setCurrentIndex(2);
    d.B_AutoSuppressionClick();
    ASSERT_EQ(messages.requests().size(), 1u);
    // This text is expected in German although the window runs in English.
    EXPECT_EQ(messages.requests()[0].text, "Kann Suppression nicht erkennen");
    EXPECT_EQ(d.CB_Suppression->currentIndex(), 0);
}

TEST_F(GerberImportTest, OkChecksTheFilesInOrder)
{
    Attach();
    TGerberImport_Dlg& d = Dlg();
    // The blanks around the path check that OK trims it; the trimmed path is then expected in the
    // edit.
    d.E_B1->setText("  " + Path("missing.gbr") + " ");
    d.E_U->setText(Write("notgerber.gbr", "hello\n"));
    d.E_Drill->setText(Write("notdrill.drl", "hello\n"));
    {
        pf::ui::ScopedMsgResponder messages(pf::ui::No);
        d.OKBtnClick();
        // Three files are wrong, but the first one ends the check, so there is a single message.
        ASSERT_EQ(messages.requests().size(), 1u);
        EXPECT_EQ(messages.requests()[0].caption, "Gerber-Import");
        EXPECT_EQ(messages.requests()[0].text, Path("missing.gbr") + "\r\rThis file does not exist.");
        EXPECT_EQ(messages.requests()[0].icon, pf::ui::MsgIcon::Warning);
        EXPECT_EQ(d.E_B1->text(), Path("missing.gbr"));
    }
    // Out of the way, so that the check gets as far as the outline file.
    d.E_B1->clear();
    {
        pf::ui::ScopedMsgResponder messages(pf::ui::No);
        d.OKBtnClick();
        ASSERT_EQ(messages.requests().size(), 1u);
        EXPECT_TRUE(messages.requests()[0].text.endsWith("This file seems not to be a valid XGerber-file.\rDo you "
                                                        "want to continue anyway?"));
        // 0 is the result of a dialog that has not been closed by OK: No keeps it open.
        EXPECT_EQ(d.result(), 0);
    }
    {
        pf::ui::ScopedMsgResponder messages(pf::ui::Yes);
        d.OKBtnClick();
        // Yes goes on to the next file, so the outline and then the drill file each ask once, the
        // latter under its own caption, and the dialog is accepted.
        ASSERT_EQ(messages.requests().size(), 2u);
        EXPECT_EQ(messages.requests()[1].caption, "Excellon-Import");
        EXPECT_EQ(d.result(), int(QDialog::Accepted));
    }
}

TEST_F(GerberImportTest, NewBoardFitsAroundTheResult)
{
    TGerberImportCommands& c = Attach();
    const int boardsBefore = f().TabSet->count();
    const QString top = Write("top.gbr", TopCopper), bottom = Write("bottom.gbr", BottomCopper);
    const QString outline = Write("outline.gbr", Outline), drill = Write("board.drl", MetricDrill);
    // Fills in the dialog and accepts it without showing it.
    c.RunModal = [&](TGerberImport_Dlg& d) {
        d.E_K1->setText(top);
        d.E_K2->setText(bottom);
        d.E_U->setText(outline);
        d.E_Drill->setText(drill);
        d.RB_MM->setChecked(true);
        // The drill file has decimal points, so no zeros need to be filled in.
        d.CB_Suppression->setCurrentIndex(ZerosDecimal);
        return int(QDialog::Accepted);
    };
    f().Action("GerberImportieren1")->trigger();
    EXPECT_EQ(f().TabSet->count(), boardsBefore + 1);
    EXPECT_EQ(f().TabSet->tabText(f().TabSet->currentIndex()).trimmed(), "XGerber");
    // The 50 x 30 mm board (with the pads standing out 0.8 mm) plus 5 mm on
    // every side.
    const TRect r = ListBounds(G.Objekte, false);
    // 5 mm on both sides are 10 mm, or 100000 board units.
    EXPECT_EQ(G.PlatineWidth, r.Right - r.Left + 100000);
    EXPECT_EQ(G.PlatineHeight, r.Bottom - r.Top + 100000);
    // 50 mm plus 1.6 mm of pads plus 10 mm of margin are 61.6 mm, or 616000 units; the height is
    // 30 + 1.6 + 10 = 41.6 mm. The tolerance of 300 units is 0.03 mm.
    EXPECT_NEAR(G.PlatineWidth, 616000, 300);
    EXPECT_NEAR(G.PlatineHeight, 416000, 300);
    // The zero point moves to the top-left corner of the imported elements, 5 mm inside the board.
    EXPECT_EQ(G.Nullpunkt, (TPoint{r.Left, r.Top}));
    EXPECT_EQ(r.Left, 50000);
    EXPECT_TRUE(G.Modified);
    // Pads on both sides under a hole became vias; the track joined into one.
    int vias = 0, tracks = 0;
    for (const TObjekt* o : G.Objekte) {
        // Both conditions are added up as 0 or 1.
        vias += IsViaPad(*o);
        tracks += o->Kind == KindTrack && o->Layer == 1;
    }
    EXPECT_EQ(vias, 2);
    EXPECT_EQ(tracks, 1);
    // The joining can be undone, as a delete can.
    // Before the joining: two vias, the top track's two pieces, the outline's four.
    ASSERT_EQ(UndoList().size(), 1u);
    EXPECT_EQ(UndoList().back()->Elements.Count(), 2 + 2 + 4);
    // After joining, the two vias, one top track and one closed outline are left: 4 elements
    // instead of 8.
    EXPECT_EQ(G.Objekte.Count(), 2 + 1 + 1);
    Shot(f(), "gerber_import_board.png");
}

TEST_F(GerberImportTest, CurrentBoardIsEmptiedOnlyAfterTheQuestion)
{
    TGerberImportCommands& c = Attach();
    // One element on the board is what makes the question necessary, and its survival shows that
    // Cancel changed nothing.
    AddRoundPad(100000, -100000);
    const QString top = Write("top.gbr", TopCopper);
    // The header is in order but the D has no number after it, so the error comes up only while
    // the file is being read.
    const QString bad = Write("bad.gbr", "%FSLAX34Y34*%\n%MOMM*%\nDX*\n");
    // Used by both runs below, which differ only in the answer to the question.
    c.RunModal = [&](TGerberImport_Dlg& d) {
        d.E_K1->setText(top);
        d.E_B1->setText(bad);
        d.RB_AktuellePlatine->setChecked(true);
        return int(QDialog::Accepted);
    };
    const int boards = f().TabSet->count();
    {
        pf::ui::ScopedMsgResponder messages(pf::ui::Cancel);
        f().Action("GerberImportieren1")->trigger();
        ASSERT_EQ(messages.requests().size(), 1u);
        EXPECT_EQ(messages.requests()[0].text, "All elements on the current board will be deleted.\r\rDo you want to continue?");
        EXPECT_EQ(G.Objekte.Count(), 1);
    }
    {
        pf::ui::ScopedMsgResponder messages(pf::ui::Ok);
        f().Action("GerberImportieren1")->trigger();
        ASSERT_EQ(messages.requests().size(), 2u);
        // The good file is there, the bad one is named.
        EXPECT_EQ(G.Objekte.Count(), 2 + 1);
        EXPECT_TRUE(messages.requests()[1].text.contains(bad));
        EXPECT_EQ(messages.requests()[1].icon, pf::ui::MsgIcon::Warning);
    }
    // Importing into the current board must not open another tab, with either answer.
    EXPECT_EQ(f().TabSet->count(), boards);
}

TEST_F(GerberImportTest, EscapeInTheProgressWindowKeepsTheJoinsMade)
{
    Open(1);
    // The progress window of the program; Escape arrives while it is shown.
    TFortschrittDlg window(&f());
    // Passes everything on to the real progress window and adds the key press, so the test covers
    // the window's own handling of Escape.
    class TPressEscape : public TProgressWindow {
    public:
        explicit TPressEscape(TFortschrittDlg& w, QWidget* target) : w_(w), target_(target) {}
        void ShowProgress(const QString& top, const QString& bottom, int maximum, int position) override
        {
            // Posted, not sent: the key waits in the queue and is delivered only when events are
            // next processed, after the window has been shown below.
            if (!w_.isVisible())
                QCoreApplication::postEvent(target_, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
            w_.ShowProgress(top, bottom, maximum, position);
            // Remembers that the window was visible at some time, since it is hidden again when
            // the join ends.
            Shown = Shown || w_.isVisible();
            Texts = w_.Label1->text() + "|" + w_.Label2->text();
        }
        void HideProgress() override { w_.HideProgress(); }
        bool EscapePressed() override
        {
            // Waits a little longer than the window's update interval. qWait runs the event loop
            // meanwhile, which delivers the posted key before the window is asked.
            QTest::qWait(TFortschrittDlg::UpdateIntervalMs + 5);
            return w_.EscapePressed();
        }
        bool Shown = false;
        QString Texts;

    private:
        TFortschrittDlg& w_;
        QWidget* target_;
    } progress(window, &f());

    TObjektList list;
    auto track = [&list](double x0, double x1) {
        auto t = NewObjekt();
        InitTrack(*t, 2000, 1);
        AddObjektPoint(*t, MakeFPoint(x0, 0));
        AddObjektPoint(*t, MakeFPoint(x1, 0));
        list.Add(std::move(t));
    };
    // Five pieces end to end, from 0 to 10000 up to 40000 to 50000. Each touches the next, so
    // there is something to join if Escape has no effect.
    for (int i = 0; i < 5; ++i)
        track(i * 10000, (i + 1) * 10000);
    JoinImportedTracks(list, progress);
    EXPECT_TRUE(progress.Shown);
    EXPECT_EQ(progress.Texts, "Optimize connected tracks...|Cancel with <ESC>");
    // The window must also be closed when the work was cancelled.
    EXPECT_FALSE(window.isVisible());
    // Stopped before the first comparison: every track is still there.
    EXPECT_EQ(list.Count(), 5);
}
