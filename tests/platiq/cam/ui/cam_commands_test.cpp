// The Gerber export dialog, the drill-data options and the drill list, run
// from the main window's commands.
#include "platiq/cam/ui/cam_commands.h"

#include "platform/ini_file.h"
#include "platform/ui/message_box.h"
#include "platiq/cam/ui/gerb_dlg.h"
#include "platiq/cam/ui/loch_dlg.h"
#include "platiq/editor/form1_test_support.h"
#include "platiq/editor/plq_spin_edit.h"
#include "platiq/editor/settings_file.h"
#include "support/test_support.h"

#include <QAction>
#include <QClipboard>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace plq;

namespace {

// Works the commands as a user does, by triggering the main window's actions and operating the
// dialogs they open. Attach opens the window, connects the commands and gives them a file chooser
// with prepared answers; it comes first, as Run needs the object it returns. Run replaces the
// modal loop by a callback that sees the open dialog and returns its result. The Gerber and drill
// dialogs belong to the commands object and live on between runs, so later runs find earlier
// choices. Results are read from the written files, the dialogs' texts and the settings.
class CamCommandsTest : public FormTest {
protected:
    // Language 0 gives German texts and 1 English ones; tests that compare English texts pass 1.
    TCamCommands& Attach(int language = 0)
    {
        Open(language);
        TCamCommands* c = AttachCamCommands(f());
        c->Chooser = &chooser;
        return *c;
    }
    // Runs a command; `inside` sees its dialog while it is open.
    void Run(TCamCommands& c, const char* command, const std::function<int(QDialog&)>& inside)
    {
        // `inside` is held by reference, so the callback is good only during this Run; the next
        // Run sets a new one before it triggers its command.
        c.RunModal = [&inside](QDialog& d) {
            // Shown and given its events without a modal loop, so that isVisible() and the
            // screenshots work inside the callback.
            d.show();
            QApplication::processEvents();
            const int result = inside(d);
            d.hide();
            // Takes the place of the result of exec(): Accepted lets the command go on, Rejected
            // ends it.
            return result;
        };
        f().Action(command)->trigger();
    }
    // Nine pads: eight in a row at 10 to 45 mm in steps of 5 mm, and one on the other copper side.
    // Two layers can therefore be exported, and the drill tests count nine holes.
    void AddBoardContent()
    {
        for (int i = 0; i < 8; ++i)
            AddRoundPad(100000 + i * 50000, -200000, 1);
        AddRoundPad(100000, -300000, 3);
    }
};

}  // namespace

TEST_F(CamCommandsTest, GerberDialogWritesTheTickedFilesAndListsThem)
{
    TCamCommands& c = Attach(1);
    AddBoardContent();
    // The project's base name becomes the prefix of the file names, checked below as "board".
    Project.FileName = Path("board.plq6");
    const QString out = Path("gerber");
    ASSERT_TRUE(QDir().mkpath(out));
    pf::ui::ScopedMsgResponder messages(pf::ui::Ok);
    Run(c, "GerberFormat1", [&](QDialog& d) {
        auto& g = static_cast<TGerberDlg&>(d);
        EXPECT_EQ(g.windowTitle(), "Gerber Export");
        EXPECT_TRUE(g.LayerBoxes[0]->isEnabled());
        EXPECT_TRUE(g.LayerBoxes[1]->isEnabled());
        EXPECT_FALSE(g.LayerBoxes[2]->isEnabled()) << "nothing on the top silkscreen";
        EXPECT_EQ(g.Memo1->toPlainText(), "Created files:");
        EXPECT_EQ(g.E_Prefix->text(), "board");
        EXPECT_FALSE(g.OKBtn->isEnabled());
        // The boxes depend on each other: a ticked layer enables the first drill option, and
        // ticking that one enables the second.
        EXPECT_FALSE(g.CB_BohrungenFreistanzen->isEnabled());
        g.LayerBoxes[0]->setChecked(true);
        g.LayerBoxes[1]->setChecked(true);
        EXPECT_TRUE(g.OKBtn->isEnabled());
        EXPECT_TRUE(g.CB_BohrungenFreistanzen->isEnabled());
        EXPECT_FALSE(g.CB_BohrungenKoernen->isEnabled());
        g.CB_BohrungenFreistanzen->setChecked(true);
        EXPECT_TRUE(g.CB_BohrungenKoernen->isEnabled());
        // Only ticked layers show the edit with their file name.
        EXPECT_TRUE(g.FileEdits[0]->isVisible());
        EXPECT_FALSE(g.FileEdits[3]->isVisible());
        EXPECT_EQ(g.FileEdits[0]->text(), "board_copper_top.gbr");

        // A folder that is not there: a message and nothing else.
        g.L_Dir->setText(Path("missing"));
        g.OKBtn->click();
        EXPECT_EQ(messages.requests().size(), 1u);
        // EXPECT does not stop the test and ASSERT cannot be used in a callback that returns int,
        // so the test for an empty list protects the access to the first request.
        EXPECT_TRUE(!messages.requests().empty() && messages.requests()[0].text.startsWith("The directory: \""));
        EXPECT_EQ(g.Memo1->toPlainText(), "Created files:");

        g.L_Dir->setText(out);
        g.OKBtn->click();
        Shot(g, "gerber_dialog_en.png");
        // The OK click has already written the files while the dialog stayed open, so leaving with
        // Rejected takes nothing back.
        return int(QDialog::Rejected);
    });
    QStringList memo = c.GerberDlg->Memo1->toPlainText().split('\n');
    // Heading, empty line, one line that is not compared, rule, two files and the count make
    // seven; the indexes below rely on it.
    ASSERT_EQ(memo.size(), 7) << memo.join('|').toStdString();
    EXPECT_EQ(memo[0], "Created files:");
    EXPECT_EQ(memo[1], "");
    EXPECT_EQ(memo[3], QString(48, '-'));
    EXPECT_EQ(memo[4], "-> " + out + "/board_copper_top.gbr");
    EXPECT_EQ(memo[5], "-> " + out + "/board_copper_bottom.gbr");
    EXPECT_EQ(memo[6], "2 files created.");
    EXPECT_EQ(f().Settings().LastDirs[FolderLayout], out) << "the folder is remembered";

    // Again: the files exist; cancelling the first overwrite counts only the other.
    int asked = 0;
    pf::ui::ScopedMsgResponder answers([&asked](const pf::ui::MsgRequest& r) {
        EXPECT_TRUE(r.text.startsWith("The file \""));
        // The first question, for the top copper file, gets Cancel and the second gets Ok, so only
        // the bottom file is written and counted.
        return asked++ == 0 ? pf::ui::Cancel : pf::ui::Ok;
    });
    Run(c, "GerberFormat1", [&](QDialog& d) {
        auto& g = static_cast<TGerberDlg&>(d);
        EXPECT_TRUE(g.LayerBoxes[0]->isChecked()) << "the choices persist";
        g.OKBtn->click();
        return int(QDialog::Rejected);
    });
    memo = c.GerberDlg->Memo1->toPlainText().split('\n');
    EXPECT_EQ(memo.last(), "1 files created.");
    EXPECT_EQ(memo[memo.size() - 2], "-> " + out + "/board_copper_bottom.gbr");

    // A name changed in its edit is the name written.
    Run(c, "GerberFormat1", [&](QDialog& d) {
        auto& g = static_cast<TGerberDlg&>(d);
        // With the second layer off, only the renamed top file is left to write.
        g.LayerBoxes[1]->setChecked(false);
        g.FileEdits[0]->setText("top.gtl");
        g.OKBtn->click();
        return int(QDialog::Rejected);
    });
    EXPECT_TRUE(QFile::exists(out + "/top.gtl"));
}

TEST_F(CamCommandsTest, SuffixDialogEditsAndResetsTheNames)
{
    TCamCommands& c = Attach();
    AddBoardContent();
    TGerberDateinamenDlg& names = *c.GerberDlg->DateinamenDlg;
    names.Edits[0]->setText("_top.gtl");
    // OK stores the suffix in the settings at once, without the window being closed.
    names.B_OKClick();
    EXPECT_EQ(f().SettingsIni().ReadString("Gerber", "K1", ""), "_top.gtl");
    c.GerberDlg->E_Prefix->setText("x");
    c.GerberDlg->RefreshNames();
    // The name is prefix plus suffix: "x" and "_top.gtl".
    EXPECT_EQ(c.GerberDlg->FileEdits[0]->text(), "x_top.gtl");
    names.Edits[1]->setText("_discarded");
    names.B_CancelClick();
    // Cancel brings back the stored suffix, here still the default because only the first one was
    // changed.
    EXPECT_EQ(names.Edits[1]->text(), "_copper_bottom.gbr");
    {
        // The inner scope ends this responder before the one that says Ok takes over.
        pf::ui::ScopedMsgResponder no(pf::ui::Cancel);
        names.B_DefaultClick();
        EXPECT_EQ(names.Edits[0]->text(), "_top.gtl");
    }
    pf::ui::ScopedMsgResponder yes(pf::ui::Ok);
    names.B_DefaultClick();
    ASSERT_EQ(yes.requests().size(), 1u);
    EXPECT_EQ(yes.requests()[0].text, "Alle Dateinamen auf Standardvorgaben zurücksetzen ?");
    EXPECT_EQ(names.Edits[0]->text(), "_copper_top.gbr");
    names.show();
    QApplication::processEvents();
    Shot(names, "gerber_suffix_dialog.png");
}

TEST_F(CamCommandsTest, DrillDataIsWrittenWhereTheUserSays)
{
    TCamCommands& c = Attach();
    AddBoardContent();
    Project.FileName = Path("board.plq6");
    // The answer has to be queued before the command runs, as the chooser is asked right after the
    // dialog closes.
    chooser.answers << Path("board.drl");
    Run(c, "BohrDatenExcellon1", [&](QDialog& d) {
        auto& l = static_cast<TLochDlg&>(d);
        EXPECT_TRUE(l.RB_Zoll->isChecked());
        l.RB_MM33->setChecked(true);
        Shot(l, "drill_data_dialog.png");
        // Accepted makes the command go on and ask for the file.
        return int(QDialog::Accepted);
    });
    ASSERT_EQ(chooser.requests.size(), 1u);
    // The proposed name is the project's name with the extension changed to .drl.
    EXPECT_EQ(chooser.requests[0].FileName, "board.drl");
    const QString file = QString::fromLatin1(bt_test::readAll(Path("board.drl")));
    EXPECT_TRUE(file.contains("METRIC,LZ")) << file.toStdString();
    // Each hole is a line that begins with X, and there is one for each of the nine pads.
    EXPECT_EQ(file.count("\r\nX"), 9);

    // Cancelled: nothing asked, nothing written.
    Run(c, "BohrDatenExcellon1", [](QDialog&) { return int(QDialog::Rejected); });
    EXPECT_EQ(chooser.requests.size(), 1u);
}

TEST_F(CamCommandsTest, DrillListShowsCountsAndFollowsItsBoxes)
{
    TCamCommands& c = Attach(1);
    // Fixes the decimal point in "0.80", whatever the machine's locale is.
    QLocale::setDefault(QLocale::c());
    AddBoardContent();
    // A tenth pad marked as a via, so that the two boxes can be told apart: 10 holes in all, 9
    // without vias.
    AddRoundPad(200000, -300000, 3)->Via = 1;
    Run(c, "BohrungenAuflisten1", [&](QDialog& d) {
        auto& b = static_cast<TBohrInfoDlg&>(d);
        EXPECT_EQ(b.Memo1->toPlainText(), "  10 x  0.80 mm\n----------------\n  10 drilings");
        b.CB_Vias->setChecked(false);
        EXPECT_EQ(b.Memo1->toPlainText(), "   9 x  0.80 mm\n----------------\n   9 drilings");
        b.CB_Bohrungen->setChecked(false);
        // With both boxes off the size line disappears, but the rule and the total remain.
        EXPECT_EQ(b.Memo1->toPlainText(), "----------------\n   0 drilings");
        b.CB_Bohrungen->setChecked(true);
        Shot(b, "drill_list_dialog.png");
        pf::ui::ScopedMsgResponder messages;
        b.Button1->click();
        EXPECT_EQ(QApplication::clipboard()->text(), b.Memo1->toPlainText());
        // at() throws if no message came, where [] would read past the end.
        EXPECT_EQ(messages.requests().at(0).text, "The text is now in the clipboard");
        return int(QDialog::Accepted);
    });
}

TEST_F(CamCommandsTest, SettingsSurviveARestart)
{
    {
        // `c` is good only inside this block, as Close() ends the window it belongs to.
        TCamCommands& c = Attach();
        c.GerberDlg->SE_LS_LA->SetValue(0.25f);
        c.GerberDlg->SE_SMD->SetValue(-0.05f);
        c.LochDlg->RB_MM32->setChecked(true);
        c.LochDlg->CB_M71->setChecked(true);
        // Switched off here so that finding it on after the restart shows that it starts from its
        // default.
        c.LochDlg->CB_Sortieren->setChecked(false);
        Close();
    }
    const pf::IniFile ini(SettingsFile());
    // Lengths are stored as whole hundredths of a millimetre with their sign: 0.25 becomes 25 and
    // -0.05 becomes -5.
    EXPECT_EQ(ini.ReadInteger("Gerber", "LS_Offset_LA", 0), 25);
    EXPECT_EQ(ini.ReadInteger("Gerber", "SMD_Maske_Offset", 0), -5);
    // Each read passes the opposite of the expected value as its default, so a missing key fails
    // the test.
    EXPECT_TRUE(ini.ReadBool("Excellon", "MM32", false));
    EXPECT_FALSE(ini.ReadBool("Excellon", "Zoll", true));
    TCamCommands& c = Attach();
    EXPECT_FLOAT_EQ(c.GerberDlg->SE_LS_LA->GetValue(), 0.25f);
    EXPECT_FLOAT_EQ(c.GerberDlg->SE_SMD->GetValue(), -0.05f);
    EXPECT_TRUE(c.LochDlg->RB_MM32->isChecked());
    EXPECT_TRUE(c.LochDlg->CB_M71->isChecked());
    EXPECT_TRUE(c.LochDlg->CB_Sortieren->isChecked()) << "sorting is not stored";
}
