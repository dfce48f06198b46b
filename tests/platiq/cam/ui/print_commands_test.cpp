// The main window's print command with the print dialog: what it hands
// over, printing without a printer (to PDF), the calibration question and
// the print origin of a newly read project.
#include "platiq/cam/ui/print_commands.h"

#include "platform/ini_file.h"
#include "platform/ui/message_box.h"
#include "platiq/cam/ui/kor_dlg.h"
#include "platiq/cam/ui/print_dlg.h"
#include "platiq/editor/form1_test_support.h"
#include "support/test_support.h"

#include <QAction>
#include <QTabBar>
#include <QFile>
#include <QPrinter>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace plq;

namespace {

// The tests drive the real print action of the window, but each way out to the user is replaced:
// the printer list, the file chooser, the modal run of the dialog and the message boxes. Tests
// that print call Attach first and then Print, once for each opening of the dialog.
class PrintCommandsTest : public FormTest {
protected:
    // The window has to be open before AttachPrintCommands, which takes it as its argument. The
    // empty printer list is what sends each print to a PDF, whatever printers the machine has.
    TPrintCommands& Attach()
    {
        Open();
        TPrintCommands* c = AttachPrintCommands(f());
        c->PrinterNames = [] { return QStringList(); };
        c->Chooser = &chooser;
        c->Print_Dlg->Printer().setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        return *c;
    }
    // Runs the print command; `inside` sees the dialog while it is open.
    void Print(TPrintCommands& c, const std::function<void(TPrint_Dlg&)>& inside)
    {
        // The dialog never enters a modal loop: `inside` runs in its place and its clicks do the
        // work, so the result is simply Rejected. The lambda holds `inside` by reference, which is
        // valid only during this call, so every run goes through Print.
        c.Print_Dlg->RunModal = [&inside](QDialog& d) {
            inside(static_cast<TPrint_Dlg&>(d));
            return int(QDialog::Rejected);
        };
        f().Action("Drucken1")->trigger();
    }
};

}  // namespace

TEST_F(PrintCommandsTest, WithoutPrinterTheCommandSaysSoAndPrintsToPdf)
{
    TPrintCommands& c = Attach();
    EXPECT_TRUE(f().Action("Drucken1")->isEnabled());
    EXPECT_TRUE(f().Action("TB_Print")->isEnabled());
    EXPECT_TRUE(f().Action("Druckereinrichten1")->isEnabled());
    // Board units are 10000 to the mm, so this pad sits 10 mm right and 10 mm down. Print units
    // are 1000 to the mm, hence 100000 becomes 10000 in the copy.
    AddRoundPad(100000, -100000);
    const int elements = G.Objekte.Count();
    pf::ui::ScopedMsgResponder messages;
    chooser.answers << Path("print.pdf");
    // Without this flag the test would pass if the dialog never opened, because the checks inside
    // the lambda would not run.
    bool opened = false;
    Print(c, [&](TPrint_Dlg& d) {
        opened = true;
        EXPECT_EQ(d.windowTitle(), "PDF");
        // A failing ASSERT leaves only the lambda, not the test; it keeps the next lines from
        // using a null list.
        ASSERT_NE(d.PrintList, nullptr);
        EXPECT_EQ(d.PrintList->Count(), elements);
        EXPECT_FLOAT_EQ((*d.PrintList)[0]->Pos.x, 10000) << "the copy is in print units";
        EXPECT_EQ(d.Options.BoardWidth, G.PlatineWidth / 10);
        EXPECT_EQ(d.Options.InfoText, " [" + f().TabSet->tabText(0).trimmed() + "]");
        d.show();
        QApplication::processEvents();
        Shot(d, "print_dialog_from_window.png");
        d.B_Print->click();
        d.hide();
    });
    EXPECT_TRUE(opened);
    ASSERT_GE(messages.requests().size(), 1u);
    EXPECT_TRUE(messages.requests()[0].text.startsWith("Es ist kein Drucker eingerichtet."));
    ASSERT_EQ(chooser.requests.size(), 1u);
    EXPECT_EQ(chooser.requests[0].FileName, "Platiq.pdf");
    // Needs the pdfinfo program on the test machine. It shows that the file is a readable PDF and
    // carries the title.
    const bt_test::ProcessRun info = bt_test::runProgram("pdfinfo", {Path("print.pdf")});
    EXPECT_EQ(info.exitCode, 0);
    EXPECT_TRUE(info.out.contains("Title:           Platiq")) << info.out.toStdString();
    EXPECT_EQ(c.Print_Dlg->PrintList, nullptr) << "the copy is gone with the dialog";
    EXPECT_FLOAT_EQ(G.Objekte[0]->Pos.x, 100000) << "the board is untouched";
}

TEST_F(PrintCommandsTest, CalibrationIsAskedForUnlessItIsOne)
{
    TPrintCommands& c = Attach();
    // Only X is moved away from 1; one such factor is enough to bring up the question.
    c.Print_Dlg->KorrekturDlg->FactorX = 1.01;
    pf::ui::MsgButton reply = pf::ui::Cancel;
    std::vector<pf::ui::MsgRequest> questions;
    // Only boxes that offer Yes are recorded, so the notice about the missing printer does not
    // disturb the count. `reply` is captured by reference and can change between clicks.
    pf::ui::ScopedMsgResponder messages([&](const pf::ui::MsgRequest& r) {
        if (r.buttons & pf::ui::Yes) {
            questions.push_back(r);
            return reply;
        }
        return pf::ui::Ok;
    });
    // The answers are used up in order. Cancel takes none, so No writes no.pdf, Yes writes one.pdf
    // and the second run gets cal.pdf.
    chooser.answers << Path("no.pdf") << Path("one.pdf") << Path("cal.pdf");
    Print(c, [&](TPrint_Dlg& d) {
        d.B_Print->click();  // Cancel: nothing printed
        reply = pf::ui::No;
        d.B_Print->click();
        reply = pf::ui::Yes;
        d.B_Print->click();
    });
    ASSERT_EQ(questions.size(), 3u);
    EXPECT_EQ(questions[0].caption, "Platiq");
    EXPECT_TRUE(questions[0].text.startsWith("Möchten Sie die gespeicherten Korrekturfaktoren"));
    EXPECT_TRUE(questions[0].text.endsWith("\rX: 1.01\rY: 1")) << questions[0].text.toStdString();
    EXPECT_EQ(chooser.requests.size(), 2u) << "Cancel asks for no file";
    EXPECT_TRUE(QFile::exists(Path("no.pdf")));
    EXPECT_TRUE(QFile::exists(Path("one.pdf")));

    // Exactly 1 prints without a question.
    c.Print_Dlg->KorrekturDlg->FactorX = 1.0000004;
    // 1.0000004 is off by less than half a millionth, the step in which the settings keep the
    // factors, so it counts as 1 and the number of questions stays at 3.
    Print(c, [&](TPrint_Dlg& d) { d.B_Print->click(); });
    EXPECT_EQ(questions.size(), 3u);
    EXPECT_TRUE(QFile::exists(Path("cal.pdf")));
}

TEST_F(PrintCommandsTest, CalibrationComesFromTheSettingsFile)
{
    {
        // Attach is not used here because it opens and attaches in one go, and the values must be
        // in the settings before the commands are attached. They are stored in millionths: 990000
        // is 0.99.
        Open();
        f().SettingsIni().WriteInteger("PRINT_CORRECTION", "X", 990000);
        f().SettingsIni().WriteInteger("PRINT_CORRECTION", "Y", 1020000);
        TPrintCommands* c = AttachPrintCommands(f());
        EXPECT_DOUBLE_EQ(c->Print_Dlg->KorrekturDlg->FactorX, 0.99);
        EXPECT_DOUBLE_EQ(c->Print_Dlg->KorrekturDlg->FactorY, 1.02);
    }
}

TEST_F(PrintCommandsTest, ReadingAProjectPutsTheBoardBackInTheCorner)
{
    TPrintCommands& c = Attach();
    ASSERT_TRUE(f().SaveProject(Path("p.plq6")));
    c.Print_Dlg->Options.OriginX = 12345;
    c.Print_Dlg->Options.OriginY = -5;
    ASSERT_TRUE(f().OpenProjectFile(Path("p.plq6"), false));
    // The corner position is not 0 but 100 print units, 0.1 mm, in from both edges of the sheet.
    EXPECT_EQ(c.Print_Dlg->Options.OriginX, -100);
    EXPECT_EQ(c.Print_Dlg->Options.OriginY, 100);
}
