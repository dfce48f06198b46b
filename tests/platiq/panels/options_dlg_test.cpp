// The settings dialog: its pages, hotkeys, colour schemes and the values the
// main window takes back after OK.
#include "on_dialog.h"
#include "platform/folders.h"
#include "platform/ui/message_box.h"
#include "platiq/editor/color_schemes.h"
#include "platiq/editor/editor_test_support.h"
#include "platiq/editor/form1_test_support.h"
#include "platiq/model/panel_services.h"
#include "platiq/model/platine.h"
#include "platiq/panels/dialog_wiring.h"
#include "platiq/panels/options_dlg.h"
#include "support/test_support.h"

#include <QTest>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>

using namespace plq;
using pf::ui::ScopedMsgResponder;

namespace {

// Runs the settings dialog from the main window, with the dialogs wired to its commands. A test
// opens the window with OpenWired, sends a command through Run, whose callback works the modal
// dialog and has to close it, and then looks at G, Project and the form. What the settings file
// holds is read after Close().
class OptionsTest : public FormTest {
protected:
    void TearDown() override
    {
        // The wiring is attached to the form, so it goes before the base class cleans up; left to
        // the destructor of the fixture it would last beyond that.
        wiring_.reset();
        FormTest::TearDown();
    }
    // Opens the main window in the given language and attaches the dialogs. May be called again
    // after Close() for a second run: the new wiring is made first, and the assignment then drops
    // the earlier one.
    TForm1& OpenWired(int language = 0)
    {
        TForm1& form = Open(language);
        wiring_ = AttachDialogs(form);
        // Past the start-up, which sizes the panels from the settings: a run
        // that ended before it would keep the file's sizes as read, one after
        // it the sizes the panels took.
        EXPECT_TRUE(QTest::qWaitFor([&form] { return !form.SplashTimer->isActive(); }, 5000));
        return form;
    }
    // Runs a command that opens the dialog and acts on it.
    void Run(const char* command, std::function<void(TOptionsDlg&)> act)
    {
        // The watcher must exist before the trigger, which does not return until the dialog is
        // closed; its timer fires inside the event loop of the dialog.
        OnDialog<TOptionsDlg> on(std::move(act));
        f().Action(QString::fromLatin1(command))->trigger();
        // A failure here leaves Run only, and the calling test goes on.
        ASSERT_EQ(on.seen, 1) << command;
    }
    // Reads one value through the separate program crudini, so the check does not lean on the
    // editor's own reading of the file. Trimming removes the line end that the program prints.
    QString Ini(const char* section, const char* key)
    {
        const bt_test::ProcessRun r = bt_test::runProgram("crudini", {"--get", SettingsFile(), section, key});
        return r.out.trimmed();
    }

    std::unique_ptr<TDialogWiring> wiring_;
};

QString HotkeyCell(TOptionsDlg& d, int row) { return d.LV_Hotkeys->topLevelItem(row)->text(1); }

}  // namespace

TEST_F(OptionsTest, HotkeysInUseAreRefusedAndTheRestIsTakenBack)
{
    OpenWired(0);
    Run("Grundeinstellungen1", [](TOptionsDlg& d) {
        EXPECT_EQ(HotkeyCell(d, 0), "ESC");
        EXPECT_EQ(HotkeyCell(d, 2), "L") << "German defaults";
        // The comma operator selects the row first and then yields the state of the button, which
        // depends on the selected row.
        EXPECT_FALSE((d.SelectHotkeyRow(0), d.B_Hotkey->isEnabled())) << "the standard tool keeps Escape";
        d.SelectHotkeyRow(2);
        EXPECT_TRUE(d.B_Hotkey->isEnabled());
        {
            ScopedMsgResponder boxes;
            // Z is the letter of another tool. E is not among the letters stored at the end of
            // this test and still counts as taken, so the check covers more than the tool list.
            d.Z1Click(QLatin1Char('E'));
            d.Z1Click(QLatin1Char('Z'));
            ASSERT_EQ(boxes.requests().size(), 2u);
            EXPECT_EQ(boxes.requests()[0].text, "Der Hotkey \"E\" wird bereits verwendet.");
            EXPECT_EQ(boxes.requests()[1].text, "Der Hotkey \"Z\" wird bereits verwendet.");
            EXPECT_EQ(HotkeyCell(d, 2), "L");
            d.Z1Click(QLatin1Char('L'));
            d.Z1Click(QLatin1Char('K'));
            EXPECT_EQ(boxes.requests().size(), 2u) << "its own letter and a free one are taken";
        }
        EXPECT_EQ(HotkeyCell(d, 2), "K");
        EXPECT_EQ(d.B_Hotkey->text(), "K");
        d.OKBtn->click();
    });
    // Row 0 is the standard tool with its fixed Escape and has no entry in ToolHotkeys, so row 2
    // of the list is entry 1.
    EXPECT_EQ(G.ToolHotkeys[1], 'K');
    EXPECT_EQ(G.ToolHotkeys[0], 'Z');
    Close();
    // One letter for each tool in the order of ToolHotkeys: the K just chosen stands second, after
    // the untouched Z.
    EXPECT_EQ(Ini("Optionen", "Hotkeys"), "ZKPSRQFNTCAXMVO");
}

TEST_F(OptionsTest, OkOnAnUntouchedDialogChangesNothing)
{
    // This first run only lets the program write the file in its own form; the bytes of that file
    // are the reference for the second run.
    OpenWired(1);
    Close();
    const QByteArray before = bt_test::readAll(SettingsFile());
    // Two empty reads would compare equal at the end and prove nothing.
    ASSERT_FALSE(before.isEmpty());
    OpenWired(1);
    // Each OK takes all values back, whichever page the command opened. An undo depth stored as
    // shown, 51 rather than 50, would make the next dialog show 52.
    for (const char* command : {"Grundeinstellungen1", "Arbeitsverzeichnisse1", "Autospeichern1"})
        Run(command, [](TOptionsDlg& d) {
            EXPECT_EQ(d.SE_Undo->value(), 51) << "the snapshots kept: the depth of 50 + 1";
            d.OKBtn->click();
        });
    EXPECT_EQ(Project.UndoDepth, 50) << "the number shown less one is stored";
    Close();
    EXPECT_EQ(bt_test::readAll(SettingsFile()), before);
}

TEST_F(OptionsTest, ValuesLandInTheSettingsFileAndSurviveARestart)
{
    OpenWired(1);
    Run("Autospeichern1", [](TOptionsDlg& d) {
        EXPECT_EQ(d.CurrentPage(), 8);
        EXPECT_EQ(d.L_Header->text(), "AutoSave");
        // The minutes field follows the check box, so the box is ticked before the value is set.
        EXPECT_FALSE(d.SE_AutoSaveMinuten->isEnabled());
        d.CB_AutoSave->setChecked(true);
        EXPECT_TRUE(d.SE_AutoSaveMinuten->isEnabled());
        d.SE_AutoSaveMinuten->setValue(7);
        d.CB_Einheit->setCurrentIndex(1);
        d.CB_Bohrung->setCurrentIndex(2);
        d.CB_NullpunktOben->setChecked(true);
        d.SE_Undo->setValue(12);
        d.SE_CUWidth->setValue(70);
        d.SE_DeltaTemp->setValue(30);
        d.FolderEdit(FolderGerber)->setText("/Tmp/Gerber");
        d.CB_FK_TextBig->setChecked(true);
        d.RB_FK_White->setChecked(true);
        d.OKBtn->click();
    });
    EXPECT_TRUE(f().AutoSaveTimer()->isActive());
    // Seven minutes in milliseconds: 7 * 60000 = 420000, the same number that the file keeps as
    // AutoSaveTime.
    EXPECT_EQ(f().AutoSaveTimer()->interval(), 420000);
    EXPECT_EQ(G.UnitMil, 1);
    EXPECT_EQ(Project.UndoDepth, 11) << "12 snapshots kept";
    EXPECT_EQ(f().Fadenkreuz.TextBig, 1);
    // Choosing the white radio button is stored as TextBlack 0.
    EXPECT_EQ(f().Fadenkreuz.TextBlack, 0);
    Close();
    const std::pair<const char*, const char*> expected[] = {
        {"AutoSaveTime", "420000"}, {"AutoSave", "1"},     {"MIL", "1"},        {"BohrlochFarbe", "2"},
        {"NullpunktOben", "1"},     {"Undo", "11"},        {"Imax_CU", "70"},   {"Imax_DT", "30"},
        {"FK_TextBig", "1"},        {"FK_TextBlack", "0"},
    };
    for (const auto& [key, value] : expected)
        EXPECT_EQ(Ini("Optionen", key), value) << key;
    EXPECT_EQ(Ini("Ordner", "Gerber"), "/tmp/gerber") << "folders are shown and kept in lower case";

    // A fresh start has only the file to go by. The stored 11 must come back as 12 in the field,
    // and 420000 ms as 7 minutes.
    OpenWired(1);
    Run("Grundeinstellungen1", [](TOptionsDlg& d) {
        EXPECT_EQ(d.SE_AutoSaveMinuten->value(), 7);
        EXPECT_TRUE(d.CB_AutoSave->isChecked());
        EXPECT_EQ(d.SE_Undo->value(), 12);
        EXPECT_EQ(d.CB_Einheit->currentIndex(), 1);
        EXPECT_TRUE(d.RB_FK_White->isChecked());
        d.CancelBtn->click();
    });
}

TEST_F(OptionsTest, UserSchemesAreEditedPreviewedSavedAndRestoredOnCancel)
{
    OpenWired(0);
    // The colours before the dialog opens, for the comparison after Cancel.
    const TColorTable active = G.Colors;
    Run("Grundeinstellungen1", [&](TOptionsDlg& d) {
        d.GoToPage(1);
        EXPECT_FALSE(d.ColorPanels[0]->isEnabled()) << "the standard scheme cannot be edited";
        d.CB_FarbenChange(2);
        EXPECT_TRUE(d.ColorPanels[0]->isEnabled());
        // Takes the place of the colour chooser, which would wait for a user; returning true
        // stands for a colour being chosen.
        d.ChooseColor = [](QColor& c) {
            c = QColor(0x12, 0x34, 0x56);
            return true;
        };
        d.PickColor(0);
        // Red 0x12 goes to the low byte and blue 0x56 to the high one, which gives 0x563412.
        EXPECT_EQ(G.Colors[0], 0x563412u) << "previewed live";
        EXPECT_TRUE(d.ColorsModified);
        // Answers Yes to the question that leaving an edited scheme raises, and so has scheme 2
        // written to its file.
        ScopedMsgResponder yes(pf::ui::Yes);
        d.CB_FarbenChange(1);
        ASSERT_EQ(yes.requests().size(), 1u);
        EXPECT_EQ(yes.requests()[0].text, "Sie haben das Farbschema verändert.\nSollen die Änderungen gespeichert werden?");
        d.CancelBtn->click();
    });
    const QByteArray file = bt_test::readAll(UserColorFileName(pf::withTrailingSlash(G.SettingsDir), 2));
    ASSERT_EQ(file.size(), 48);
    // The length is given because the fourth byte is zero, and a constructor without it would stop
    // there. Cancel takes back the preview but not the file, which was written before.
    EXPECT_EQ(QByteArray(file.constData(), 4), QByteArray("\x12\x34\x56\x00", 4)) << "$00BBGGRR, little-endian";
    EXPECT_EQ(G.Colors, active) << "Cancel puts the colours of the opening back";
}

TEST_F(OptionsTest, PagesFollowTheirSwitches)
{
    OpenWired(2);
    Run("Arbeitsverzeichnisse1", [](TOptionsDlg& d) {
        EXPECT_EQ(d.CurrentPage(), 2);
        // With one folder for everything only the layout folder can be edited; without it the
        // others open up again.
        d.CB_EqualDir->setChecked(true);
        EXPECT_TRUE(d.FolderEdit(FolderLayout)->isEnabled());
        EXPECT_FALSE(d.FolderEdit(FolderGerber)->isEnabled());
        d.CB_EqualDir->setChecked(false);
        EXPECT_TRUE(d.FolderEdit(FolderPLT)->isEnabled());
        d.ChooseFolder = [](const QString& caption, const QString&, const QString&) {
            EXPECT_TRUE(caption.startsWith("Sélectionnez s´il vous plait un répertoire par défaut pour "));
            return QStringLiteral("/srv/plt");
        };
        // Index 5 is the PLT folder: the path from the chooser must land in that field.
        d.ChooseWorkingFolder(5);
        EXPECT_EQ(d.FolderEdit(FolderPLT)->text(), "/srv/plt");
        d.GoToPage(7);
        d.CB_FK_Koordinaten->setChecked(false);
        EXPECT_FALSE(d.CB_FK_TextBig->isEnabled());
        // Asks whether the preview itself or a parent below the dialog is hidden, whatever the
        // state of the dialog's own window.
        EXPECT_FALSE(d.FK_Preview->isVisibleTo(&d));
        d.CB_FK_Koordinaten->setChecked(true);
        EXPECT_TRUE(d.RB_FK_Black->isEnabled());
        EXPECT_TRUE(d.FK_Preview->isVisibleTo(&d));
        d.GoToPage(3);
        d.ResetMakroDir();
        EXPECT_TRUE(d.MakroDir().endsWith("Platiq60/Makros"));
        d.CancelBtn->click();
    });
    // The properties panel reaches the current page.
    OnDialog<TOptionsDlg> on([](TOptionsDlg& d) {
        EXPECT_EQ(d.CurrentPage(), 5);
        d.CancelBtn->click();
    });
    // No menu command is involved here, so the watcher is set up by hand instead of through Run;
    // the argument is the page the dialog opens on.
    GetPanelServices().OpenOptions(5);
    EXPECT_EQ(on.seen, 1);
}

TEST_F(OptionsTest, EveryPageInGermanAndEnglish)
{
    for (int language : {0, 1}) {
        OpenWired(language);
        Run("Grundeinstellungen1", [language](TOptionsDlg& d) {
            for (int page = 0; page < TOptionsDlg::PageCount; ++page) {
                d.GoToPage(page);
                // Lets pending layout and paint events run before the page is grabbed.
                QApplication::processEvents();
                EXPECT_TRUE(d.grab().save(ShotPath(QStringLiteral("platiq_options_%1_page%2.png")
                                                       .arg(language == 0 ? "de" : "en")
                                                       .arg(page))));
            }
            // The search goes through all levels, so one pass covers the pages not on show, and
            // also the line edits inside spin boxes, which need a name of their own.
            for (QWidget* w : d.findChildren<QWidget*>()) {
                const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                                     qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QComboBox*>(w);
                if (control) {
                    EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();
                }
            }
            d.CancelBtn->click();
        });
        // The language is given when the window opens, so each round needs a new window.
        Close();
    }
}
