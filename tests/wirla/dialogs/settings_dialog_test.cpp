// The settings dialog and its transfer: the ten pages in three languages
// (pictures in <build>/test-output/), help topics, what OK takes back and
// Cancel leaves alone, the library page, the text constants and the user
// variables (also from the text dialog's way in).
#include "platform/read_file.h"
#include "platform/ui/message_box.h"
#include "wirla/app/attach_all.h"
#include "wirla/dialogs/settings_transfer.h"
#include "wirla/elements/bemassung.h"
#include "wirla/elements/gruppe.h"
#include "wirla/elements/text.h"
#include "wirla/library/library_panel.h"
#include "wirla/page/element_dialogs.h"
#include "wirla/window/form1.h"

#include <QTest>

#include "support/test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace wirla;
using pf::ui::MsgButton;

namespace {

// The macro and the literal join at compile time. mkpath creates missing parents and also succeeds
// when the folder already exists, so repeated calls are fine.
QString outputDir()
{
    const QString dir = QStringLiteral(BT_BIN_DIR "/../test-output");
    QDir().mkpath(dir);
    return dir;
}

// Each test runs the real transfer code without a modal loop: make() replaces ExecDialog with a
// call to answer, which works the controls and returns the dialog's result code. GoogleTest builds
// a new fixture object per test, so every test starts with its own temporary folder and no
// settings file left by another one.
class SettingsDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp skips the test body, so no form is built on a folder that could
        // not be created.
        ASSERT_TRUE(dir.isValid());
        // The trailing slash is needed: tests get their file names by plain concatenation, such as
        // data + "USERTEXT.DAT".
        data = dir.filePath(QStringLiteral("data/"));
    }
    void TearDown() override
    {
        // The default locale belongs to the whole process and the scale test sets it to German.
        // Without this reset, later tests in the same run would see a decimal comma.
        QLocale::setDefault(QLocale::c());
        ResetState();
    }

    // The language number is the first index of the header table below: 0 German, 1 English, 2
    // French. The caller owns the form, which must not outlive the fixture because the hook set
    // here captures this.
    std::unique_ptr<TForm1> make(int language = 1)
    {
        auto f = std::make_unique<TForm1>(data, language);
        TSettingsTransfer& t = SettingsTransfer(*f);
        // The hook looks at answer when the dialog is run, not when the form is made, so a test
        // can assign a new answer between two openings. With no answer set, the dialog counts as
        // cancelled.
        t.ExecDialog = [this](TOptionsDlg& d) { return answer ? answer(d) : int(QDialog::Rejected); };
        return f;
    }

    QTemporaryDir dir;
    QString data;
    // Plays the user while the dialog is "shown".
    std::function<int(TOptionsDlg&)> answer;
};

// item() is null for a cell that was never filled, so a new item is created then and the table
// takes ownership of it. Both branches raise the table's change signals, which lets checks made on
// typing run as they would for a user.
void typeCell(QTableWidget* grid, int row, int column, const QString& text)
{
    if (QTableWidgetItem* item = grid->item(row, column))
        item->setText(text);
    else
        grid->setItem(row, column, new QTableWidgetItem(text));
}

// sendEvent delivers synchronously and straight to the widget, so neither focus nor an active
// window is needed. It does not take ownership, which is why the event can live on the stack.
void pressF1(QWidget* w)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

}  // namespace

// Builds a form per language, walks through all pages while the dialog is shown, and saves a
// picture of each. The captions are compared afterwards through Dialog(), which still gives access
// to the dialog once it has been closed.
TEST_F(SettingsDialog, TenPagesInThreeLanguages)
{
    // Indexed by language, then page, in the order SelectPage counts. The caption table further
    // down is the other way round: control first, then language.
    const char* const header[3][10] = {
        {"Grundeinstellungen", "Arbeitsverzeichnisse", "Bibliotheken", "Schriftarten", "Textkonstanten",
         "Anwender-Variablen", "Raster", "Bemaßung", "Maßstab", "Autospeichern"},
        {"General settings", "Working-Directories", "Libraries", "Font presets", "Text constants", "User variables",
         "Grid", "Dimensions", "Scale", "Autosave"},
        {"Paramètres généraux", "Répertoires de travail", "Librairies", "Présélection Fonte", "Constantes Texte",
         "Variables utilisateur", "Grille", "Dimensions", "Echelle", "Sauvegarde auto"},
    };
    // One telling control caption per page and language.
    const char* const caption[3][3] = {
        {"Blätter mit Seitennummer", "Pages with page numbers", "Pages avec numéros de page"},
        {"Defaulwerte setzen", "Set to default", "Paramètres par défaut"},
        {"Zuletzt benutzte Schriftarten merken", "Remember last used fonts", "Rappeler dernières fontes utilsées"},
    };
    for (int language = 0; language < 3; ++language) {
        auto f = make(language);
        // Two entries in each list make the grids' expected row count of 2 differ from the single
        // row that an empty grid keeps.
        f->TextConstants.Texts = {QStringLiteral("Geprüft"), QStringLiteral("Entwurf")};
        f->UserVars.SetList({QStringLiteral("Projekt|Wirla"), QStringLiteral("Kunde|Kelmora")});
        answer = [&](TOptionsDlg& d) {
            // ExecDialog is replaced, so nothing else shows the dialog; the answer has to show and
            // hide it itself.
            d.show();
            for (int page = 0; page < TOptionsDlg::PageCount; ++page) {
                d.SelectPage(page);
                // Lets pending layout and paint events run before the page is grabbed.
                QApplication::processEvents();
                EXPECT_EQ(d.Panel1->text(), QString::fromUtf8(header[language][page]));
                EXPECT_EQ(d.CurrentPageIndex(), page);
                // Language and page are both in the name, giving 30 separate pictures; a later run
                // overwrites them.
                const QString file =
                    outputDir() + QStringLiteral("/wirla_settings_%1_%2.png").arg(language).arg(page);
                EXPECT_TRUE(d.grab().save(file)) << file.toStdString();
            }
            d.hide();
            return int(QDialog::Rejected);
        };
        SettingsTransfer(*f).ShowOptionsDialog(0);
        TOptionsDlg& d = SettingsTransfer(*f).Dialog();
        EXPECT_EQ(d.CB_Blatt_Seitennummer->text(), QString::fromUtf8(caption[0][language]));
        EXPECT_EQ(d.B_BemDefault->text(), QString::fromUtf8(caption[1][language]));
        EXPECT_EQ(d.RB_FontMerken->text(), QString::fromUtf8(caption[2][language]));
        EXPECT_EQ(d.SG_UserVar->horizontalHeaderItem(0)->text(), language == 2 ? "Nom" : "Name");
        EXPECT_EQ(d.SG_UserVar->rowCount(), 2);
        EXPECT_EQ(d.SG_Texte->rowCount(), 2);
        EXPECT_GE(d.width(), 565);
        EXPECT_GE(d.height(), 296);
    }
}

// F1 goes to the dialog itself, not to a control, so the topic has to come from the page shown.
// The pages are visited out of order, and the list of topics must follow that same order: page 6
// gives 1500, page 2 gives 6900.
TEST_F(SettingsDialog, HelpFollowsThePageShown)
{
    auto f = make(1);
    TSettingsTransfer& t = SettingsTransfer(*f);
    std::vector<int> topics;
    t.OnHelpTopic = [&](int topic) { topics.push_back(topic); };
    TOptionsDlg& d = t.Dialog();
    d.show();
    for (int page : {6, 2, 0, 9}) {
        d.SelectPage(page);
        pressF1(&d);
    }
    EXPECT_EQ(topics, (std::vector<int>{1500, 6900, 7670, 6200}));
    d.hide();

    // Without a hook of the main window the help page is opened by number;
    // it is not installed in the build tree.
    t.OnHelpTopic = nullptr;
    // Has to exist before RequestHelp, since it collects the message that would otherwise be put
    // to the user.
    pf::ui::ScopedMsgResponder msgs;
    d.SelectPage(6);
    d.RequestHelp();
    // Fatal on purpose: the next line indexes the first request and must not run on an empty list.
    ASSERT_EQ(msgs.requests().size(), 1u);
    EXPECT_EQ(msgs.requests()[0].text, "The help is not installed.");
}

// Checks the ways in from the main window: a command name, a click on a label and the library
// panel's hook. Each must end in the same dialog, on its own page.
TEST_F(SettingsDialog, CommandsOpenTheirPage)
{
    auto f = make(1);
    AttachAll(*f);
    // Set again after AttachAll, so the test's function is in place whatever hooks that call
    // installs. This one calls answer without checking it, and an empty std::function throws, so
    // answer has to be assigned before the first command.
    SettingsTransfer(*f).ExecDialog = [this](TOptionsDlg& d) { return answer(d); };
    // No page has the number -1, so a dialog that never ran cannot pass for one that opened.
    int shown = -1;
    answer = [&](TOptionsDlg& d) {
        shown = d.CurrentPageIndex();
        return int(QDialog::Rejected);
    };
    f->Execute(QStringLiteral("TB_Raster"));
    EXPECT_EQ(shown, 6);
    // The scale label's click.
    QTest::mouseClick(f->L_Massstab, Qt::LeftButton);
    EXPECT_EQ(shown, 8);
    // Moves the kept dialog to a page that no earlier step opened, so a result of 3 can come only
    // from remembering the page.
    SettingsTransfer(*f).Dialog().SelectPage(3);
    ASSERT_TRUE(f->RunCommand(QStringLiteral("Grundeinstellungen1")));
    EXPECT_EQ(shown, 3);  // the page shown last
    // "Libraries..." of the library column opens the library page.
    auto* panel = f->findChild<TLibraryPanel*>();
    ASSERT_TRUE(panel && panel->OnManageLibraries);
    panel->OnManageLibraries();
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(MakeElementDialog(TDialogKind::Dimension, *f->CurrentPage) != nullptr);
}

// Changes controls from several pages in one go, accepts, and checks where each value lands: the
// globals in G, the current page, the timer or the form's settings. The second opening edits again
// and cancels, and the values from the first must survive.
TEST_F(SettingsDialog, OkTakesValuesBackAndCancelLeavesThem)
{
    auto f = make(1);
    // The timer counts milliseconds and the dialog minutes: 300000 / 60000 = 5. A stopped timer
    // keeps its interval, so the field still shows 5 while being disabled.
    f->AutoSaveTimer->setInterval(300000);
    f->AutoSaveTimer->stop();
    answer = [&](TOptionsDlg& d) {
        EXPECT_EQ(d.SE_Zyklus->value(), 5);
        EXPECT_FALSE(d.SE_Zyklus->isEnabled());
        EXPECT_EQ(d.E_Massstab->text(), "1");
        d.CB_Blatt_Seitennummer->setChecked(false);
        d.CB_Rasterfang->setChecked(false);
        d.CB_BMPZLib->setChecked(false);
        // Turning autosave on enables the cycle field at once, not just after OK.
        d.RB_AutoSave->setChecked(true);
        EXPECT_TRUE(d.SE_Zyklus->isEnabled());
        d.SE_Zyklus->setValue(7);
        d.SE_Raster->setValue(25);
        d.CB_Kontrast->setCurrentIndex(3);
        d.RB_LinienRaster->setChecked(true);
        // The index is the number of decimal places, but the style stores a power of ten: index 2
        // becomes 100.
        d.CB_Nachkomma->setCurrentIndex(2);
        d.SE_Pfeillaenge->setValue(40);
        d.E_Massstab->setText(QStringLiteral("2,5"));
        d.CB_MassstabEinheit->setCurrentIndex(2);
        // Uses a folder that really exists, because the current drawings folder is expected to
        // follow the default one in that case.
        d.E_VerzWRY->setText(dir.path());
        return int(QDialog::Accepted);
    };
    TSettingsTransfer& t = SettingsTransfer(*f);
    // The return value tells OK from Cancel: true here, false for the rejected run below.
    ASSERT_TRUE(t.ShowOptionsDialog(-1));
    EXPECT_EQ(G.TabPageNumbers, 0);
    EXPECT_EQ(G.GridSnapOn, 0);
    EXPECT_EQ(G.CompressPictures, 0);
    EXPECT_TRUE(f->AutoSaveTimer->isActive());
    // 7 minutes times 60000 milliseconds.
    EXPECT_EQ(f->AutoSaveTimer->interval(), 420000);
    EXPECT_EQ(f->CurrentPage->GridStep(), 25);
    EXPECT_EQ(G.GridContrast, 3);
    EXPECT_EQ(G.DotGrid, 0);
    EXPECT_EQ(G.DimensionStyle.Decimals, 100);
    EXPECT_EQ(G.DimensionStyle.ArrowLength, 40);
    EXPECT_DOUBLE_EQ(f->CurrentPage->Page().Scale, 2.5);
    EXPECT_EQ(f->CurrentPage->Page().UnitDivisor, 1000);
    EXPECT_EQ(f->Settings.DefaultDrawingsFolder, dir.path());
    EXPECT_EQ(f->Settings.DrawingsFolder, dir.path());  // it exists: it is the current one too

    // Cancel takes nothing back.
    answer = [&](TOptionsDlg& d) {
        EXPECT_EQ(d.CB_Nachkomma->currentIndex(), 2);  // filled from the style: log10 of 100
        // Both values differ from the stored ones (25 and off), so anything taken back on Cancel
        // would show in the checks below.
        d.SE_Raster->setValue(99);
        d.CB_Rasterfang->setChecked(true);
        return int(QDialog::Rejected);
    };
    EXPECT_FALSE(t.ShowOptionsDialog(-1));
    EXPECT_EQ(f->CurrentPage->GridStep(), 25);
    EXPECT_EQ(G.GridSnapOn, 0);
}

// Scales outside 0.1 to 999 are clamped silently: "0,05" becomes 0.1 and "1500" becomes 999. Text
// that is no number, the empty text included, gives one message and leaves the old scale of 3,
// even though the dialog was accepted.
TEST_F(SettingsDialog, ScaleTextsAreReadWithEitherSeparatorAndKeptInRange)
{
    struct Case {
        const char* text;
        double scale;
        size_t messages;
    };
    const Case cases[] = {
        {"0,05", 0.1, 0}, {"1500", 999, 0}, {"2.5", 2.5, 0}, {"2,5", 2.5, 0}, {"x1", 3, 1}, {"", 3, 1},
    };
    auto f = make(0);
    // Makes the comma the system's decimal separator, so "2.5" tests the foreign separator and
    // "2,5" the native one.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    for (const Case& c : cases) {
        // Set anew for each case; otherwise a refused text would be compared with the scale left
        // by the case before.
        f->CurrentPage->Page().Scale = 3;
        answer = [&](TOptionsDlg& d) {
            EXPECT_EQ(d.E_Massstab->text(), "3");
            d.E_Massstab->setText(QString::fromLatin1(c.text));
            return int(QDialog::Accepted);
        };
        // Created inside the loop so that the message count starts at zero for every case.
        pf::ui::ScopedMsgResponder msgs;
        SettingsTransfer(*f).ShowOptionsDialog(8);
        EXPECT_DOUBLE_EQ(f->CurrentPage->Page().Scale, c.scale) << c.text;
        EXPECT_EQ(msgs.requests().size(), c.messages) << c.text;
    }
    // A fraction is shown with the system's separator.
    f->CurrentPage->Page().Scale = 0.5;
    answer = [&](TOptionsDlg& d) {
        EXPECT_EQ(d.E_Massstab->text(), "0,5");
        return int(QDialog::Rejected);
    };
    SettingsTransfer(*f).ShowOptionsDialog(8);
}

// The tabs share one set of font controls. Switching tabs loads that tab's record, and an edit
// must go into the record of the current tab alone.
TEST_F(SettingsDialog, FontsGoToTheDefaultsAndToTheFileWhenSetAsDefaults)
{
    auto f = make(1);
    f->Settings.RememberFonts = true;
    answer = [&](TOptionsDlg& d) {
        // Remembering the last fonts: they cannot be edited here.
        EXPECT_FALSE(d.CB_Font->isEnabled());
        // Choosing fixed defaults unlocks the font controls immediately, which the edits below
        // rely on.
        d.RB_FontSetzen->setChecked(true);
        EXPECT_TRUE(d.CB_Font->isEnabled());
        d.TC_Font->setCurrentIndex(3);  // identifier labels
        EXPECT_EQ(d.SE_Hoehe->value(), 24);
        // Changes height and bold while the label tab is current. Going back to tab 0 must show 40
        // and not bold, so loading a record does not write the controls' old contents into it.
        d.SE_Hoehe->setValue(31);
        d.CB_Bold->setChecked(true);
        d.TC_Font->setCurrentIndex(0);
        EXPECT_EQ(d.SE_Hoehe->value(), 40);  // the tab's own record, nothing stored while loading
        EXPECT_FALSE(d.CB_Bold->isChecked());
        return int(QDialog::Accepted);
    };
    SettingsTransfer(*f).ShowOptionsDialog(3);
    EXPECT_EQ(G.IdentDefaultFont.Height, 31);
    EXPECT_EQ(G.IdentDefaultFont.Bold, 1);
    // The value font was not touched and must keep its 24, which shows the edit stayed in one
    // record.
    EXPECT_EQ(G.ValueDefaultFont.Height, 24);
    EXPECT_FALSE(f->Settings.RememberFonts);
    // Written at once, not only at close.
    pf::IniFile written(data + QStringLiteral("WIRLA70.INI"));
    EXPECT_EQ(written.ReadInteger(QStringLiteral("TextBez-Default"), QStringLiteral("Height"), 0), 31);
    EXPECT_EQ(written.ReadInteger(QStringLiteral("TextWert-Default"), QStringLiteral("Height"), 0), 24);
}

// The library page works directly on the main window's list, so edits count even when the dialog
// is rejected. The steps depend on each other: the row numbers expected later follow from the
// entries added and deleted before.
TEST_F(SettingsDialog, LibraryEntriesAreEditedInPlace)
{
    auto f = make(1);
    // The first path lacks its closing slash on purpose; filling the dialog has to add it.
    f->Settings.LibraryFolders = {{"A", "/a"}, {"B", "/b/"}, {"C", "/c/"}};
    f->Settings.ActiveLibraryFolder = 1;
    TSettingsTransfer& t = SettingsTransfer(*f);
    std::vector<int> chosen;
    // Records each index the dialog makes current, so the test can tell adding an entry from
    // activating it.
    t.OnSelectLibraryFolder = [&](int i) { chosen.push_back(i); };
    QString browsed;
    answer = [&](TOptionsDlg& d) {
        // Stands in for the folder browser. It returns browsed by way of the captured reference,
        // so changing that variable changes the next choice; an empty string means cancelled.
        d.ChooseFolder = [&](const QString& instruction, const QString&) {
            EXPECT_EQ(instruction, "Select a directory with library files (*.lib):");
            return browsed;
        };
        EXPECT_EQ(d.LB1->currentRow(), 1);
        EXPECT_EQ((*d.LibraryEntries)[0].Path, "/a/");  // every path ends in a delimiter
        // setText would raise textChanged but not textEdited, so the signal is emitted by hand.
        // The field's own limit is raised to keep it out of the way: 40 characters go in and the
        // entry keeps 30.
        d.E_Name->setMaxLength(100);
        Q_EMIT d.E_Name->textEdited(QString(40, u'n'));
        EXPECT_EQ(d.LB1->item(1)->text(), QString(30, u'n'));

        // "New" with a cancelled browse: an entry without a path, not made current.
        browsed.clear();
        d.B_NeuClick();
        EXPECT_EQ(d.LB1->count(), 4);
        EXPECT_EQ(d.LB1->currentItem()->text(), "New");
        EXPECT_TRUE(chosen.empty());

        // Browsing to a folder makes the entry current at once.
        browsed = QStringLiteral("/libs/new");
        d.B_BrowseClick();
        EXPECT_EQ(d.E_Verzeichnis->text(), "/libs/new/");
        // The new entry is the fourth, so its index is 3. It is reported once, for the browse and
        // not for the earlier cancelled one.
        EXPECT_EQ(chosen, std::vector<int>{3});

        // Answers Yes to each delete question and lives until the answer returns, covering all
        // four deletions.
        pf::ui::ScopedMsgResponder yes(MsgButton::Yes);
        d.B_DeleteClick();  // the last of four: the new last one is selected
        EXPECT_EQ(yes.requests().back().text, "Delete entry \"New\" ?");
        EXPECT_EQ(d.LB1->currentRow(), 2);
        d.LB1->setCurrentRow(0);
        // A row stays selected after each deletion, so three clicks in a row remove the remaining
        // three entries without selecting again.
        d.B_DeleteClick();
        d.B_DeleteClick();
        d.B_DeleteClick();
        EXPECT_EQ(d.LB1->count(), 0);
        // Qt reports -1 when there is no current row. With no entry left to write to, the fields
        // must be locked.
        EXPECT_EQ(d.LB1->currentRow(), -1);
        EXPECT_FALSE(d.E_Name->isEnabled());
        EXPECT_FALSE(d.E_Verzeichnis->isEnabled());
        EXPECT_FALSE(d.B_Browse->isEnabled());
        return int(QDialog::Rejected);
    };
    t.ShowOptionsDialog(2);
    // The main window's own list, whichever button closed the dialog.
    EXPECT_TRUE(f->Settings.LibraryFolders.empty());
}

// OK drops blank rows, sorts the rest and writes the file; Cancel must leave both the list in
// memory and the file as they were.
TEST_F(SettingsDialog, TextConstantsAreStoredOnOkAndKeptOnCancel)
{
    auto f = make(1);
    const QString file = data + QStringLiteral("USERTEXT.DAT");
    answer = [&](TOptionsDlg& d) {
        // An empty list still shows one row, so the first Add makes row 1 available and the second
        // one row 2.
        d.B_AddClick();
        typeCell(d.SG_Texte, 0, 0, QStringLiteral("zebra"));
        // Spaces alone count as blank: three rows are typed and two constants are stored.
        typeCell(d.SG_Texte, 1, 0, QStringLiteral("  "));
        d.B_AddClick();
        typeCell(d.SG_Texte, 2, 0, QStringLiteral("Apfel"));
        return int(QDialog::Accepted);
    };
    SettingsTransfer(*f).ShowOptionsDialog(4);
    EXPECT_EQ(f->TextConstants.Texts, (QStringList{"Apfel", "zebra"}));
    // Every line ends in CR LF, the last one too.
    EXPECT_EQ(bt_test::readAll(file), QByteArray("Apfel\r\nzebra\r\n"));

    answer = [&](TOptionsDlg& d) {
        d.SG_Texte->setCurrentCell(0, 0);
        // Two rows and two deletions: the second one meets the last row, which stays.
        d.Button1Click();
        d.Button1Click();
        EXPECT_EQ(d.SG_Texte->rowCount(), 1);  // one row always remains
        return int(QDialog::Rejected);
    };
    SettingsTransfer(*f).ShowOptionsDialog(4);
    EXPECT_EQ(f->TextConstants.Texts, (QStringList{"Apfel", "zebra"}));
    EXPECT_EQ(bt_test::readAll(file), QByteArray("Apfel\r\nzebra\r\n"));
}

// Runs the same edit through the settings dialog and through the text dialog's entry point. Both
// have to store the list, mark the document as changed and expand placeholders again in existing
// texts.
TEST_F(SettingsDialog, UserVariablesMarkTheDocumentAndRefreshPlaceholdersOnBothWaysIn)
{
    for (const bool fromTextDialog : {false, true}) {
        SCOPED_TRACE(fromTextDialog ? "text dialog" : "settings");
        auto f = make(1);
        f->UserVars.SetList({QStringLiteral("Projekt|alt")});
        TEditor& ed = *f->CurrentPage;
        // Has to be set before the text is filled in, because SetText is what first expands the
        // placeholder. The static_cast holds since the text added below is the element under test.
        ed.OnExpandText = [&](TElement* e, int) {
            auto* t = static_cast<TText*>(e);
            t->DisplayText = f->UserVars.Replace(t->Text);
        };
        auto text = std::make_unique<TText>();
        // Moving the unique_ptr into the list hands over ownership but does not move the object,
        // so this pointer stays valid.
        TText* placeholder = text.get();
        ed.Elements().push_back(std::move(text));
        // Connects the element to the editor's callbacks; without this, SetText could not reach
        // OnExpandText. The lookup ignores case: "<projekt>" finds "Projekt".
        WireElements(ed.Elements(), ed.Callbacks());
        placeholder->SetText(QStringLiteral("Projekt: <projekt>"));
        ASSERT_EQ(placeholder->DisplayText, "Projekt: alt");
        // Cleared after the setup so that a true value later can come only from the dialog.
        f->DocumentModified = false;

        answer = [&](TOptionsDlg& d) {
            EXPECT_EQ(d.CurrentPageIndex(), 5);
            typeCell(d.SG_UserVar, 0, 1, QStringLiteral("neu"));
            d.Button5Click();
            typeCell(d.SG_UserVar, 1, 0, QStringLiteral("Kunde"));
            typeCell(d.SG_UserVar, 1, 1, QStringLiteral("Kelmora"));
            d.Button5Click();  // an empty row at the end goes away
            return int(QDialog::Accepted);
        };
        if (fromTextDialog)
            SettingsTransfer(*f).EditTextLists(5);
        else
            SettingsTransfer(*f).ShowOptionsDialog(5);
        EXPECT_TRUE(f->DocumentModified);
        // Nobody calls SetText again, so the new value must come from a refresh started by the
        // transfer.
        EXPECT_EQ(placeholder->DisplayText, "Projekt: neu");
        // Stored as name, bar, value and sorted by name: "Kunde" comes first although it was typed
        // second.
        EXPECT_EQ(f->UserVars.GetList(), (QStringList{"Kunde|Kelmora", "Projekt|neu"}));
    }
}

// A bar is refused as soon as it is typed, since it separates name and value in the stored list.
// Duplicates are checked on leaving the page, so a clash may exist for a while during editing.
TEST_F(SettingsDialog, UserVariableNamesRefuseTheBarAndDuplicatesKeepThePage)
{
    auto f = make(1);
    f->UserVars.SetList({QStringLiteral("a|1"), QStringLiteral("b|2")});
    answer = [&](TOptionsDlg& d) {
        {
            pf::ui::ScopedMsgResponder msgs;
            typeCell(d.SG_UserVar, 0, 0, QStringLiteral("x|y"));
            EXPECT_EQ(msgs.requests().size(), 1u);
            EXPECT_EQ(msgs.requests().back().text, "The name of a user variable must not contain \"|\".");
            // The refused name is replaced by the previous one.
            EXPECT_EQ(d.SG_UserVar->item(0, 0)->text(), "a");
        }
        {
            // Leaving the page with "B" and "b" is refused: one message, page 5 stays.
            pf::ui::ScopedMsgResponder msgs;
            // Typed with spaces around it: names are trimmed and compared without regard to case,
            // so " B " clashes with the "b" in the second row.
            typeCell(d.SG_UserVar, 0, 0, QStringLiteral(" B "));
            d.SelectPage(6);
            EXPECT_EQ(d.CurrentPageIndex(), 5);
            EXPECT_EQ(d.Panel1->text(), "User variables");
            EXPECT_EQ(d.SG_UserVar->item(0, 0)->text(), "B");  // trimmed
            EXPECT_EQ(msgs.requests().size(), 1u);
            EXPECT_EQ(msgs.requests().back().text, "The variable \"B\" is defined twice.\nMultiple definitions are not "
                                               "allowed.\nPlease delete or rename the variable.");
        }
        // Renaming removes the clash, and the same page change now goes through.
        typeCell(d.SG_UserVar, 0, 0, QStringLiteral("c"));
        d.SelectPage(6);
        EXPECT_EQ(d.CurrentPageIndex(), 6);
        // Deleting the only row empties it and keeps it.
        d.SG_UserVar->setRowCount(1);
        d.Button4Click();
        EXPECT_EQ(d.SG_UserVar->rowCount(), 1);
        EXPECT_EQ(d.SG_UserVar->item(0, 0)->text(), "");
        return int(QDialog::Accepted);
    };
    SettingsTransfer(*f).ShowOptionsDialog(5);
    // The row kept on the page has no name, so OK stores nothing for it.
    EXPECT_TRUE(f->UserVars.GetList().isEmpty());
}

// The button applies the dialog's dimension style to the whole page at once, including dimensions
// nested in a group, as a single undo step. That happens on the click, so rejecting the dialog
// afterwards does not take it back.
TEST_F(SettingsDialog, AssignToAllDimensionsReachesIntoGroupsAndCanBeUndone)
{
    auto f = make(1);
    TEditor& ed = *f->CurrentPage;
    auto loose = std::make_unique<TBemassung>();
    loose->P2 = {200, 0};
    // Plain pointers are kept because ownership goes to the page and the group; the objects
    // themselves stay where they are.
    TBemassung* first = loose.get();
    auto group = std::make_unique<TGruppe>();
    auto inner = std::make_unique<TBemassung>();
    inner->P2 = {0, 200};
    TBemassung* second = inner.get();
    group->Children.push_back(std::move(inner));
    ed.Elements().push_back(std::move(loose));
    ed.Elements().push_back(std::move(group));
    const size_t undoBefore = ed.UndoStack.size();
    answer = [&](TOptionsDlg& d) {
        // The dialog is never shown in this test, so isVisible() would be false for any control;
        // isHidden() does not depend on the parent being shown.
        EXPECT_FALSE(d.B_ChangeBemassungen->isHidden());
        d.SE_BemHoehe->setValue(50);
        d.CB_BemBold->setChecked(true);
        d.Col_Text->SetColor(pf::clRed);
        d.SE_Pfeilwinkel->setValue(30);
        d.B_ChangeBemassungen->click();
        return int(QDialog::Rejected);
    };
    SettingsTransfer(*f).ShowOptionsDialog(7);
    for (TBemassung* dim : {first, second}) {
        EXPECT_EQ(dim->DimStyle.ArrowAngle, 30);
        EXPECT_EQ(dim->ValueText.FontHeight, 50);
        // Bit 0 of the style is bold; masking it leaves the other style bits out of the check.
        EXPECT_EQ(dim->ValueText.FontStyle & 1, 1);
        EXPECT_EQ(dim->ValueText.FontColor, pf::clRed);
        // Tolerances get half the height of the value text: 50 / 2 = 25.
        EXPECT_EQ(dim->UpperTolerance.FontHeight, 25);
    }
    // The click also sets the style for new dimensions, despite the rejected dialog.
    EXPECT_EQ(G.DimensionStyle.ArrowAngle, 30);
    // Two dimensions changed, but undo grows by one entry.
    EXPECT_EQ(ed.UndoStack.size(), undoBefore + 1);
    EXPECT_TRUE(f->DocumentModified);
}

// Counts which repaint hooks fire after OK. A hook that is not called leaves no entry, so
// comparing whole maps also proves that the others stayed quiet.
TEST_F(SettingsDialog, OnlyWhatChangedIsRedrawn)
{
    auto f = make(1);
    TSettingsTransfer& t = SettingsTransfer(*f);
    std::map<std::string, int> calls;
    t.OnShowRulers = [&] { ++calls["rulers shown"]; };
    t.OnRepaintRulers = [&] { ++calls["rulers repainted"]; };
    t.OnStatusGlyphs = [&] { ++calls["glyphs"]; };
    t.OnRepaintLibrary = [&] { ++calls["library"]; };
    answer = [&](TOptionsDlg& d) {
        EXPECT_TRUE(d.TV_Tabs->isEnabled());
        d.CB_LinealeWeiss->setChecked(true);
        return int(QDialog::Accepted);
    };
    t.ShowOptionsDialog(0);
    EXPECT_TRUE(f->Settings.WhiteRulers);
    EXPECT_EQ(calls, (std::map<std::string, int>{{"rulers repainted", 1}}));

    // Emptied so the second run is counted alone. White rulers are already on by now, so no ruler
    // hook may fire again.
    calls.clear();
    f->CurrentPage->SymbolEditorMode = 1;
    answer = [&](TOptionsDlg& d) {
        // The symbol editor keeps the dialog on the page it opens at.
        EXPECT_FALSE(d.TV_Tabs->isEnabled());
        d.CB_Gummiband->setChecked(false);
        d.CB_TextGlaetten->setChecked(false);
        return int(QDialog::Accepted);
    };
    t.ShowOptionsDialog(0);
    EXPECT_EQ(calls, (std::map<std::string, int>{{"glyphs", 1}, {"library", 1}}));
}

// The current folder is stored as an index, so deleting an entry before it has to shift it: "C"
// moves from 2 to 1 when "A" goes.
TEST_F(SettingsDialog, RemovingAnotherEntryKeepsTheCurrentFolder)
{
    auto f = make(1);
    f->Settings.LibraryFolders = {{"A", "/a/"}, {"B", "/b/"}, {"C", "/c/"}};
    f->Settings.ActiveLibraryFolder = 2;
    answer = [&](TOptionsDlg& d) {
        pf::ui::ScopedMsgResponder yes(MsgButton::Yes);
        d.LB1->setCurrentRow(0);
        d.B_DeleteClick();
        return int(QDialog::Rejected);
    };
    SettingsTransfer(*f).ShowOptionsDialog(2);
    ASSERT_EQ(f->Settings.LibraryFolders.size(), 2u);
    EXPECT_EQ(f->Settings.ActiveLibraryFolder, 1);  // still "C"

    // The current entry itself removed: the index stays within the list.
    answer = [&](TOptionsDlg& d) {
        pf::ui::ScopedMsgResponder yes(MsgButton::Yes);
        // The list is now "B", "C", so row 1 is the current entry. After its deletion one entry is
        // left and 0 is the only valid index.
        d.LB1->setCurrentRow(1);
        d.B_DeleteClick();
        return int(QDialog::Rejected);
    };
    SettingsTransfer(*f).ShowOptionsDialog(2);
    EXPECT_EQ(f->Settings.ActiveLibraryFolder, 0);
}
