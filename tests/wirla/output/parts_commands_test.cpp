// The component commands on the main window: renumbering with undo, the
// parts-list window and its export file, the contact, link and child list
// windows and their clipboard texts, search with a deleted hit and an edited
// value, following links across pages, placeholders and parent links after a
// document is read back.
#include "platform/canvas.h"
#include "platform/ui/message_box.h"
#include "platform/ui/paint_box.h"
#include "tools/wirla_text_fixtures.h"
#include "wirla/app/attach_all.h"
#include "wirla/dialogs/property_dialogs.h"
#include "wirla/elements/bauteil.h"
#include "wirla/elements/numbering.h"
#include "wirla/library/symbol_drop.h"
#include "wirla/library/wert_dlg.h"
#include "wirla/output/family_lists.h"
#include "wirla/output/numbering_dlg.h"
#include "wirla/output/parts_commands.h"
#include "wirla/output/parts_list_window.h"
#include "wirla/output/search_window.h"
#include "wirla/window/form1.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QSpinBox>
#include <QRegularExpression>
#include <QAbstractButton>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextEdit>

namespace wirla {
namespace {

using fixtures::MakeResistor;
using fixtures::MakeText;

// Fixture that runs the component commands on a real main window without anybody at the screen.
// SetUp puts lambdas in the places where the commands would otherwise ask the user; a test changes
// an answer by setting pages or by replacing a hook before it runs a command.
class PartsWindowTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::unique_ptr<TForm1> form;
    TPartsCommands* cmd = nullptr;
    // The answer of the page chooser, one flag per page in page order. A test with a second page
    // sets two flags.
    std::vector<bool> pages{true};

    void SetUp() override
    {
        // The window keeps its data below the temporary folder, so a test leaves no files in a
        // user's own one. The commands are looked up only after AttachAll; if the lookup gives
        // null, the fatal assertion keeps the test body from running.
        form = std::make_unique<TForm1>(dir.path() + "/data/", 0);
        AttachAll(*form);
        cmd = PartsCommandsOf(*form);
        ASSERT_NE(cmd, nullptr);
        // The lambda captures this, not a copy of the flags, so it answers with what pages holds
        // at the moment a command asks.
        cmd->ChoosePages = [this](const QString&, const QStringList&, int) -> std::optional<std::vector<bool>> {
            return pages;
        };
        // The tile size offered is handed back unchanged.
        cmd->ChooseOrder = [](TAutoNumberOrder, int tile) -> std::optional<std::pair<TAutoNumberOrder, int>> {
            return std::pair{TAutoNumberOrder::None, tile};
        };
        // Returning at once stands for a dialog that was opened and closed again. Tests that look
        // into a window replace this hook.
        cmd->ShowModal = [](QDialog&) {};
    }
    void TearDown() override
    {
        // The window goes before the shared state is reset, so its pages and elements are
        // destroyed while that state is still as the test left it.
        form.reset();
        ResetState();
    }
    // Indexes count from 0 while captions and identifiers count from 1: page(0) appears as "1:
    // Neues Blatt". After a move or removal the same index can mean another page.
    TEditor& page(int i) { return *form->Pages[size_t(i)]; }
    TEditor& addPage(const QString& name)
    {
        form->AddPage(name);
        return *form->Pages.back();
    }
    // Puts a component on a page and returns a reference to it. Whatever the prefix, the part is
    // built as a resistor, which is why a "U" in these tests has just the contacts A/1 and B/2.
    // The reference stays good while the list grows, because the list holds owning pointers, but
    // it ends when the element is erased or the document is loaded again.
    TBauteil& add(TEditor& ed, TFloatPoint at, const QString& prefix, int number, const QString& value,
                  bool autoNumbering = true)
    {
        auto b = MakeResistor(at, prefix, number, value);
        b->PartsListText.clear();
        b->AutoNumbering = autoNumbering;
        // Taken before the move, since b is empty afterwards.
        TBauteil& ref = *b;
        ed.Elements().push_back(std::move(b));
        // Wiring needs the element in the list already. It goes over the page's whole list, so
        // texts pushed by hand before this call are wired too.
        WireTexts(ed.Elements(), ed.Callbacks().OnTextChanged);
        return ref;
    }
    // Reads the identifiers as shown, so a page number in front is part of the result.
    QStringList ids(TEditor& ed)
    {
        QStringList out;
        for (TBauteil* b : CollectComponents(ed.Elements()))
            out << b->DesignatorLabel->DisplayText;
        return out;
    }
};

// The number 2 is fixed by hand and must not be given twice: R9 becomes R1, R2 stays, R7 becomes
// R3 and R8 becomes R4. The next page goes on with R5 instead of starting again.
TEST_F(PartsWindowTest, RenumberingSkipsHandNumbersContinuesOnTheNextPageAndUndoes)
{
    TEditor& p1 = page(0);
    add(p1, {100, 100}, "R", 9, "1k");
    add(p1, {100, 300}, "R", 2, "1k", false);
    add(p1, {100, 500}, "R", 7, "1k");
    add(p1, {100, 700}, "R", 8, "1k");
    TEditor& p2 = addPage("Zwei");
    add(p2, {100, 100}, "R", 1, "1k");
    pages = {true, true};
    // Two command names lead to the renumbering; this test runs it once under each.
    ASSERT_TRUE(form->HasCommand("TB_AutoNum"));
    form->Execute("Bauteilenumerieren1");
    EXPECT_EQ(ids(p1), (QStringList{"R1", "R2", "R3", "R4"}));
    EXPECT_EQ(ids(p2), QStringList{"R5"});
    EXPECT_TRUE(form->DocumentModified);
    // Undo belongs to a page: this call brings back the first page's numbers, and the second page
    // is not asked to undo.
    ASSERT_TRUE(p1.Undo());
    EXPECT_EQ(ids(p1), (QStringList{"R9", "R2", "R7", "R8"}));
    // With page numbers in identifiers the renumbered labels carry theirs.
    G.CompPageNumbers = 1;
    // With the first page left out there is nothing to continue from, so counting starts at 1
    // again. The page's own number 2 goes in front and gives "2R1".
    pages = {false, true};
    form->RunCommand("TB_AutoNum");
    EXPECT_EQ(ids(p2), QStringList{"2R1"});
}

TEST_F(PartsWindowTest, PartsListWindowShowsTheListAndExportsTheFile)
{
    // Added as R2, R1, C1 on purpose: the list below must come out sorted by prefix and number,
    // not in the order of the page.
    add(page(0), {100, 100}, "R", 2, "10k");
    add(page(0), {100, 300}, "R", 1, "10k");
    add(page(0), {100, 500}, "C", 1, "100n");
    // Everything happens while the window is shown: the lists it rebuilds
    // from are kept only for that time.
    bool ran = false;
    cmd->ShowModal = [&](QDialog& d) {
        // The checks sit in the hook, so a command that never opened the window would pass them
        // all unseen. The flag is tested after the command for that reason. A failing ASSERT in
        // here leaves only the lambda.
        ran = true;
        auto* shown = qobject_cast<TSListForm*>(&d);
        ASSERT_NE(shown, nullptr);
        // Groups are parted by a line holding a single blank. Those lines count too: title, blank,
        // C1, blank, R1 and R2 make the 6 of the status bar.
        EXPECT_EQ(shown->Lines(), (QStringList{"Stückliste", " ", "C1\t= 100n", " ", "R1\t= 10k", "R2\t= 10k"}));
        EXPECT_EQ(shown->StatusBar->text(), " Zeilen: 6");
        // Options rebuild the list from the lists kept while it is shown.
        shown->RB_Werte->click();
        // mid(4) skips the title, the C1 line and the two blank lines. The two resistors of equal
        // value have become one line with their count.
        EXPECT_EQ(shown->Lines().mid(4), QStringList{"R1,R2\t= 2 x 10k"});
        shown->ExportDlg->CB_Feldnamen->setChecked(true);
        shown->FillExportPreview(*shown->ExportDlg);
        EXPECT_EQ(shown->ExportDlg->StringGrid1->rowCount(), 4);
        const QString file = dir.path() + "/list.txt";
        // Takes the place of the file dialog, so Save writes to this path without asking.
        shown->ExportDlg->ChooseFile = [&] { return file; };
        ASSERT_TRUE(shown->ExportDlg->Save());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The file is opened without text mode, so the comparison sees the real line ends, CR LF
        // after the last line too. The first line is there because the field names were ticked,
        // and the grouping chosen in the list carries over: "R1,R2" with count 2.
        EXPECT_EQ(f.readAll(), QByteArray("Bezeichner;Anzahl;Wert\r\nC1;1;100n\r\nR1,R2;2;10k\r\n"));
        const QString rtf = dir.path() + "/list.rtf";
        ASSERT_TRUE(shown->SaveRtf(rtf));
        QFile r(rtf);
        ASSERT_TRUE(r.open(QIODevice::ReadOnly));
        const QByteArray bytes = r.readAll();
        EXPECT_TRUE(bytes.startsWith("{\\rtf1"));
        // In RTF the tab between identifier and value is written as \tab and the line ends with
        // \par.
        EXPECT_TRUE(bytes.contains("R1,R2\\tab = 2 x 10k\\par"));
        // Opened again, the list reads as it was saved.
        const QStringList saved = shown->Lines();
        // Emptied first, so that equal lines afterwards can only have come from the file.
        shown->RichEdit->clear();
        ASSERT_TRUE(shown->OpenRtf(rtf));
        EXPECT_EQ(shown->Lines(), saved);
        // A folder that cannot be written and a file that is no RTF say so.
        pf::ui::ScopedMsgResponder answer;
        EXPECT_FALSE(shown->SaveRtf(dir.path() + "/missing/list.rtf"));
        // The text export saved above serves as the file that is no RTF. The refused file must
        // leave the list on display untouched, and each of the two failures gives one message.
        EXPECT_FALSE(shown->OpenRtf(file));
        EXPECT_EQ(shown->Lines(), saved);
        EXPECT_EQ(answer.requests().size(), 2u);
    };
    form->Execute("Stcklisteerstellen1");
    EXPECT_TRUE(ran);
}

// The print margins are measured from the page's edge: "Links: 20 mm" puts
// the text 20 mm from the left edge, not 20 mm plus a margin of the printer's own.
TEST_F(PartsWindowTest, PartsListPrintsAtItsMargins)
{
    // The window is used without the command here: the list is handed over ready made, with the
    // indent of each line in points as its second value.
    TSListForm w(0);
    TPartsList list;
    list.Lines = {{QStringLiteral("Stückliste"), 0, true}, {QStringLiteral(" "), 0, false},
                  {QStringLiteral("R1\t= 10k"), 50, false}};
    w.ShowList(list);
    w.SE_Links->setValue(20);
    w.SE_Oben->setValue(10);
    // Two resolutions, because a layout that mixed device pixels with millimetres could fit one of
    // them by chance and miss the other.
    for (const auto mode : {QPrinter::HighResolution, QPrinter::ScreenResolution}) {
        SCOPED_TRACE(int(mode));
        const QString pdf = dir.path() + QStringLiteral("/list%1.pdf").arg(int(mode));
        {
            // The printer lives only in this block, so the PDF is complete and closed before
            // pdftotext reads it.
            QPrinter printer(mode);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            printer.setPageSize(QPageSize(QPageSize::A4));
            w.PrintTo(printer);
        }
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
        // Also fails when pdftotext is not installed or needs more than 20 seconds.
        ASSERT_TRUE(p.waitForFinished(20000));
        const QString html = QString::fromUtf8(p.readAllStandardOutput());
        auto box = [&](const QString& word) {
            // With -bbox each word comes as an element with its corners in points. The pattern
            // takes the left and top edge, skips the remaining attributes and wants the whole
            // word, so "R1" does not match "R12". The word goes into the pattern unescaped, so it
            // must not contain characters with a meaning in regular expressions.
            const QRegularExpression re(QStringLiteral("xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>") + word + u'<');
            const QRegularExpressionMatch m = re.match(html);
            EXPECT_TRUE(m.hasMatch()) << word.toStdString() << "\n" << html.toStdString();
            // A point is 1/72 inch and an inch 25.4 mm, so a left edge at 56.7 points comes out as
            // 20 mm.
            return QPointF(m.captured(1).toDouble() / 72 * 25.4, m.captured(2).toDouble() / 72 * 25.4);  // mm
        };
        const QPointF title = box(QStringLiteral("Stückliste"));
        EXPECT_NEAR(title.x(), 20, 1.5);
        EXPECT_NEAR(title.y(), 10, 2.5);  // the top of the glyph box, a little under the margin
        // The component line keeps its indent of 50 points (17.6 mm) and the
        // value its tab stop of 40 points after the indent.
        const QPointF r1 = box(QStringLiteral("R1"));
        EXPECT_NEAR(r1.x(), 20 + 50 / 72.0 * 25.4, 1.5);
        EXPECT_GT(r1.y(), title.y());
        // 50 points of indent and 40 to the tab stop make 90 points or 31.75 mm, so the sign is
        // expected at 51.75 mm from the page's edge.
        EXPECT_NEAR(box(QStringLiteral("=")).x(), 20 + 90 / 72.0 * 25.4, 1.5);
    }
}

TEST_F(PartsWindowTest, ListWindowsCopyTheirTexts)
{
    TBauteil& parent = add(page(0), {100, 100}, "U", 1, "7400");
    parent.IsParent = true;
    TBauteil& child = add(page(0), {400, 100}, "X", 1, "");
    // SetParentCommand works on the selection: it makes the selected component a child of the one
    // passed in.
    child.SetSelected(true);
    cmd->SetParentCommand(&parent);
    auto target = MakeText("Netz", {100, 900}, 40);
    target->IsLinkTarget = true;
    TEditor& p2 = addPage("Zwei");
    p2.Elements().push_back(std::move(target));
    auto link = MakeText("zum Netz", {100, 900}, 40);
    link->LinkTarget = "Netz";
    page(0).Elements().push_back(std::move(link));
    auto lost = MakeText("verloren", {100, 950}, 40);
    // No text on any page is named "Weg", so this link stays open in the list.
    lost->LinkTarget = "Weg";
    page(0).Elements().push_back(std::move(lost));

    pf::ui::ScopedMsgResponder answer;
    TGridListDlg* grid = nullptr;
    // The pointer is used after the command has returned, so these windows have to outlive their
    // ShowModal call.
    cmd->ShowModal = [&](QDialog& d) { grid = qobject_cast<TGridListDlg*>(&d); };
    pages = {true, false};
    ASSERT_TRUE(form->RunCommand("Kontaktlisteerstellen1"));
    ASSERT_NE(grid, nullptr);
    grid->CopyToClipboard();
    // Two components with two contacts each give four lines. The child appears under its parent's
    // identifier, so both halves read U1 and not X1.
    EXPECT_EQ(QApplication::clipboard()->text(),
              "1: Neues Blatt\tU1\tA\t1\r\n1: Neues Blatt\tU1\tB\t2\r\n1: Neues Blatt\tU1\tA\t1\r\n1: Neues Blatt\tU1\tB\t2\r\n");
    ASSERT_EQ(answer.requests().size(), 1u);
    EXPECT_EQ(answer.requests()[0].text, "Die Kontaktdaten wurden in die Zwischenablage kopiert");

    ASSERT_TRUE(form->RunCommand("Linklisteerstellen1"));
    grid->CopyToClipboard();
    // A link whose target is found shows the target's page and text; the open one shows question
    // marks in both columns instead of being left out.
    EXPECT_EQ(QApplication::clipboard()->text(),
              "Neues Blatt\tzum Netz\t->\tZwei\tNetz\r\nNeues Blatt\tverloren\t->\t???\t???\r\n");

    TChildlisteDlg* tree = nullptr;
    cmd->ShowModal = [&](QDialog& d) { tree = qobject_cast<TChildlisteDlg*>(&d); };
    ASSERT_TRUE(form->RunCommand("ParentChildListeerstellen1"));
    ASSERT_NE(tree, nullptr);
    tree->CopyToClipboard();
    EXPECT_EQ(QApplication::clipboard()->text(), "1: Neues Blatt\tU1\tU1 / 7400\r\n");
    // Limits the list to the page in front. That is "Zwei" from the next line on, which has no
    // child, so the rebuild leaves the tree empty.
    tree->CB_CurrentPage->setChecked(true);
    form->ShowPage(1);
    tree->OnRebuild(*tree);
    // Cleared beforehand: otherwise the text of the copy above would still be there and hide
    // whether this one wrote anything.
    QApplication::clipboard()->clear();
    tree->CopyToClipboard();  // an empty tree copies nothing
    EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());
}

TEST_F(PartsWindowTest, SearchFindsPartsListComponentsAndEditsValuesWithUndo)
{
    add(page(0), {100, 100}, "R", 1, "10k");
    TBauteil& hidden = add(page(0), {100, 300}, "R", 2, "10k");
    // Its identifier matches the search below just like the others, but a component kept out of
    // the parts list is no hit. That leaves R1 and R3.
    hidden.InPartsList = false;
    TEditor& p2 = addPage("Zwei");
    add(p2, {100, 100}, "R", 3, "4k7");
    form->ShowPage(0);
    ASSERT_TRUE(form->RunCommand("TB_Suche"));
    // The search window is not modal. It stays open after the command has returned, and the test
    // drives it directly.
    TF_Suchen* w = cmd->SearchWindow();
    ASSERT_TRUE(w->isVisible());
    w->E_Bez->setText("R");
    w->Search();
    ASSERT_EQ(w->Rows().size(), 2u);
    EXPECT_EQ(w->StatusBar->text(), " Gefunden: 2 Bauteile");
    EXPECT_EQ(w->Rows()[1].Page, "2: Zwei");

    // Showing the second hit goes to its page and selects it.
    w->SelectRow(1);
    w->ShowSelected();
    EXPECT_EQ(form->CurrentIndex(), 1);
    EXPECT_TRUE(p2.Elements()[0]->Selected);

    // An edited value is one undo step and marks the document.
    form->DocumentModified = false;
    const size_t steps = p2.UndoStack.size();
    w->SelectRow(1);
    w->StartValueEdit();
    w->Edit->setText("5k6");
    w->FinishValueEdit();
    auto& r3 = static_cast<TBauteil&>(*p2.Elements()[0]);
    EXPECT_EQ(r3.ValueLabel->DisplayText, "5k6");
    EXPECT_EQ(p2.UndoStack.size(), steps + 1);
    EXPECT_TRUE(form->DocumentModified);
    // Esc leaves the component as it is.
    w->StartValueEdit();
    w->Edit->setText("1M");
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent delivers the key before it returns, so the result can be checked on the next line.
    QApplication::sendEvent(w->Edit, &esc);
    EXPECT_EQ(r3.ValueLabel->DisplayText, "5k6");
    EXPECT_EQ(w->Edit->text(), "5k6");
    // Down in the last row keeps the editor there; Up moves it a row up.
    w->StartValueEdit();
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    // With two hits row 1 is the last one, so Down has nowhere to go. Up then lands on row 0,
    // where the editor takes over R1's value 10k.
    QApplication::sendEvent(w->Edit, &down);
    EXPECT_EQ(w->EditedRow, 1);
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(w->Edit, &up);
    EXPECT_EQ(w->EditedRow, 0);
    EXPECT_EQ(w->Edit->text(), "10k");
    // The editor stands on R1 now and has to be closed before that component is erased.
    w->CancelValueEdit();

    // A deleted hit says so and changes nothing.
    page(0).Elements().erase(page(0).Elements().begin());
    pf::ui::ScopedMsgResponder answer;
    w->SelectRow(0);
    w->ShowSelected();
    ASSERT_EQ(answer.requests().size(), 1u);
    EXPECT_EQ(answer.requests()[0].text, "Das Bauteil ist nicht mehr vorhanden.");
    EXPECT_EQ(form->CurrentIndex(), 1);
    w->close();
}

TEST_F(PartsWindowTest, LinksJumpAcrossPagesAndMissingTargetsSaySo)
{
    auto source = MakeText("zum Netz", {100, 100}, 40);
    source->LinkTarget = "Netz";
    // Ownership goes to the page with the push, so a plain pointer is kept for the checks. It is
    // valid as long as the element stays on its page.
    TText* src = source.get();
    page(0).Elements().push_back(std::move(source));
    TEditor& p2 = addPage("Zwei");
    auto target = MakeText("Netz", {2000, 1500}, 40);
    target->IsLinkTarget = true;
    TText* tgt = target.get();
    p2.Elements().push_back(std::move(target));
    form->ShowPage(0);
    // The command follows the link of the selected text on the page in front. The target is found
    // by its text: the link says "Netz" and the marker reads "Netz".
    src->SetSelected(true);
    ASSERT_TRUE(form->RunCommand("LinkFolgen1"));
    EXPECT_EQ(form->CurrentIndex(), 1);
    EXPECT_TRUE(tgt->Selected);
    EXPECT_FALSE(src->Selected);

    // Back from the target marker to the text that links here.
    G.LinkText = tgt;
    G.LinkKind = 1;
    p2.OnLinkClick(&p2);
    EXPECT_EQ(form->CurrentIndex(), 0);
    EXPECT_TRUE(src->Selected);
    G.LinkText = src;
    p2.OnLinkHover(&p2);

    pf::ui::ScopedMsgResponder answer;
    src->LinkTarget = "Fehlt";
    src->SetSelected(true);
    form->RunCommand("LinkFolgen1");
    ASSERT_EQ(answer.requests().size(), 1u);
    EXPECT_EQ(answer.requests()[0].text, "Link nicht gefunden: Fehlt");
    G.LinkText = tgt;
    G.LinkKind = 1;
    // Renamed to something no link refers to, so the way back finds no source.
    tgt->Text = "Niemand";
    page(1).OnLinkClick(&page(1));
    ASSERT_EQ(answer.requests().size(), 2u);
    // The trailing blanks belong to the message and are compared with the rest.
    EXPECT_EQ(answer.requests()[1].text, "Nicht verlinkt    ");
    // The text is owned by its page, so the shared state must not keep the pointer beyond the
    // window's life.
    G.LinkText = nullptr;
}

TEST_F(PartsWindowTest, ExternalLinksAskFirstAndNeverStartPrograms)
{
    QStringList opened;
    // Records the link instead of opening it, and returning true reports success to the caller.
    cmd->OpenExternal = [&](const QString& link) {
        opened << link;
        return true;
    };
    const QString script = dir.path() + "/run.sh";
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n");
    f.close();
    // The owner's execute permission is what makes this file a program and not just a document.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    {
        // Answers No only inside this block; it is gone before the one that answers Yes is set up.
        pf::ui::ScopedMsgResponder no(pf::ui::No);
        cmd->FollowLink("www.example.org", true, false);
        EXPECT_TRUE(opened.isEmpty());
        EXPECT_EQ(no.requests()[0].caption, "Externen Link ausführen");
    }
    pf::ui::ScopedMsgResponder yes(pf::ui::Yes);
    cmd->FollowLink("www.example.org", true, false);
    EXPECT_EQ(opened, QStringList{"www.example.org"});
    // Agreeing to the question does not help here: the program never reaches OpenExternal, the
    // count stays at 1 and an error message names the file.
    cmd->FollowLink(script, true, false);
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(yes.requests().back().text, "Fehler beim Ausführen des externen Links:\r\r\"" + script + "\"");
}

TEST_F(PartsWindowTest, PlaceholdersAndParentLinksSurviveSavingAndReading)
{
    addPage("Zwei");
    addPage("Drei");
    auto text = MakeText("Seite <PAGENO> von <PAGECOUNT>", {100, 100}, 40);
    TText& t = *text;
    page(1).Elements().push_back(std::move(text));
    WireTexts(page(1).Elements(), page(1).Callbacks().OnTextChanged);
    // Refit works out DisplayText from the raw text. The text is on the second of three pages,
    // hence "2 von 3".
    t.Refit();
    EXPECT_EQ(t.DisplayText, "Seite 2 von 3");
    TBauteil& parent = add(page(0), {100, 100}, "U", 1, "7400");
    parent.IsParent = true;
    TBauteil& child = add(page(2), {100, 100}, "X", 1, "");
    form->ShowPage(2);
    child.SetSelected(true);
    cmd->SetParentCommand(&parent);
    // The child shows its parent's value and, as the first child, the letter a.
    child.ValueLabel->SetTextAndFont("<PARENT_VALUE>-<CHILDCHAR>", child.ValueLabel->Font, 0, 24);
    EXPECT_EQ(child.ValueLabel->DisplayText, "7400-a");
    G.CompPageNumbers = 1;
    cmd->RefreshPlaceholderTexts(true);
    EXPECT_EQ(parent.DesignatorLabel->DisplayText, "1U1");
    // The child sits on the third page, yet shows the 1 of its parent's page, because its
    // identifier is the parent's. A part of its own would carry a 3.
    EXPECT_EQ(child.DesignatorLabel->DisplayText, "1U1");
    G.CompPageNumbers = 0;
    cmd->RefreshPlaceholderTexts(true);

    const QString file = dir.path() + "/doc.wry7";
    ASSERT_TRUE(form->SaveDocument(file, false, false, false));
    ASSERT_TRUE(form->LoadDocument(file, false, false, false));
    ASSERT_EQ(form->Pages.size(), 3u);
    // Loading has replaced all pages and elements, so the references taken above are dead and the
    // components are collected afresh.
    auto comps = CollectComponents(page(2).Elements());
    ASSERT_EQ(comps.size(), 1u);
    // A pointer cannot be stored in a file; after reading it has to be found again through the
    // saved id, here across two pages.
    ASSERT_NE(comps[0]->Parent, nullptr);
    EXPECT_EQ(comps[0]->ValueLabel->DisplayText, "7400-a");
    auto texts = CollectTexts(page(1).Elements());
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->DisplayText, "Seite 2 von 3");
    // Deleting the parent's page leaves the child with its id, unlinked.
    const int32_t id = comps[0]->ParentId;
    // The pages behind move up, so the child's page is now page(1). The pointers in comps still
    // hold, since its components stay where they are.
    form->RemovePageAt(0);
    EXPECT_EQ(comps[0]->Parent, nullptr);
    EXPECT_EQ(comps[0]->ParentId, id);
}

}  // namespace
}  // namespace wirla

namespace wirla {
namespace {

// The windows as a person sees them, written to test-output for a look.
TEST_F(PartsWindowTest, WindowsRenderWithTheirControlsNamed)
{
    const QString out = QStringLiteral(BT_BIN_DIR "/../test-output/");
    QDir().mkpath(out);
    add(page(0), {100, 100}, "R", 2, "10k");
    add(page(0), {100, 300}, "R", 1, "10k");
    add(page(0), {100, 500}, "C", 1, "100n");
    std::vector<QWidget*> windows;
    // Shows each window just long enough to take its picture and names the file after the window's
    // object name.
    cmd->ShowModal = [&](QDialog& d) {
        d.show();
        // Layout and painting wait in the event queue; without this the picture could be taken
        // before they are done.
        QApplication::processEvents();
        d.grab().save(out + d.objectName() + ".png");
        if (auto* list = qobject_cast<TSListForm*>(&d)) {
            list->ExportDlg->OnRefresh = [list](TSListExportDlg& e) { list->FillExportPreview(e); };
            list->ExportDlg->show();
            QApplication::processEvents();
            list->ExportDlg->grab().save(out + "SListExportDlg.png");
            list->ExportDlg->hide();
        }
        d.hide();
    };
    // The page itself: a parent with a child showing its data, a page text.
    TBauteil& u = add(page(0), {600, 100}, "U", 1, "7400");
    u.IsParent = true;
    TBauteil& gate = add(page(0), {600, 400}, "X", 1, "");
    gate.SetSelected(true);
    cmd->SetParentCommand(&u);
    gate.ValueLabel->SetTextAndFont("<PARENT_VALUE> (<CHILDCHAR>)", gate.ValueLabel->Font, 0, 24);
    // Selected only for the parent command; the page is to be drawn without a selection.
    gate.SetSelected(false);
    auto footer = MakeText("Blatt <PAGENO> von <PAGECOUNT>", {100, 900}, 40);
    page(0).Elements().push_back(std::move(footer));
    WireTexts(page(0).Elements(), page(0).Callbacks().OnTextChanged);
    {
        // As printing draws it, at 1 pixel per 0.1 mm, the top-left of the page.
        QImage image(1000, 1000, QImage::Format_RGB32);
        image.fill(Qt::white);
        pf::Canvas canvas(image);
        page(0).Render(canvas, QPoint(0, 0), 1.0, 1.0, QPoint(0, 0), false, false);
        image.save(out + "wirla_components.png");
    }
    form->RunCommand("TB_SList");
    form->RunCommand("Kontaktlisteerstellen1");
    form->RunCommand("ParentChildListeerstellen1");
    // This window does not go through ShowModal, so the hook takes no picture of it and that is
    // done by hand below.
    form->RunCommand("TB_Suche");
    TF_Suchen* s = cmd->SearchWindow();
    s->Search();
    QApplication::processEvents();
    s->grab().save(out + "F_Suchen.png");
    s->close();
    TAutoNumDlg choose(0, {"1: Neues Blatt ", "2: Zwei "}, 0);
    choose.show();
    choose.grab().save(out + "AutoNumDlg.png");
    TAutoNum2Dlg order(0, TAutoNumberOrder::Columns, 10);
    order.show();
    order.grab().save(out + "AutoNum2Dlg.png");
    for (QWidget* w : std::initializer_list<QWidget*>{&choose, &order, s, cmd->PartsListWindow()})
        for (QWidget* c : w->findChildren<QWidget*>()) {
            // Some of these windows are hidden again by now, so isVisibleTo asks whether the
            // control would show if its window did. findChildren goes through all levels, which
            // brings in the line edit inside a spin box as well.
            if (c->isVisibleTo(w) && (qobject_cast<QAbstractButton*>(c) || qobject_cast<QLineEdit*>(c))) {
                EXPECT_FALSE(c->accessibleName().isEmpty()) << c->objectName().toStdString();
            }
        }
}

}  // namespace
}  // namespace wirla

namespace wirla {
namespace {

TEST_F(PartsWindowTest, ValueDialogAndUndoKeepFamiliesWhole)
{
    TBauteil& parent = add(page(0), {100, 100}, "U", 1, "7400");
    parent.IsParent = true;
    TEditor& p2 = addPage("Zwei");
    TBauteil& child = add(p2, {100, 100}, "X", 1, "");
    child.SetSelected(true);
    cmd->SetParentCommand(&parent);
    form->ShowPage(0);

    // The value dialog: OK takes the text, Cancel keeps the old one.
    EXPECT_TRUE(AskComponentValue(parent, 0, form.get(), [](TWertDlg& d) {
        EXPECT_EQ(d.Wert->text(), "7400");
        d.Wert->setText("74HC00");
        return int(QDialog::Accepted);
    }));
    EXPECT_FALSE(AskComponentValue(parent, 0, form.get(), [](TWertDlg& d) {
        d.Wert->setText("4011");
        return int(QDialog::Rejected);
    }));
    EXPECT_EQ(child.ValueLabel->DisplayText, "7400");  // shown again at the next refit
    child.ValueLabel->Refit();
    EXPECT_EQ(child.ValueLabel->DisplayText, "74HC00");

    // The parent removed from its page: the child lets go but keeps the id;
    // undo brings the parent back and the child finds it.
    TEditor& p1 = page(0);
    p1.PushUndo();
    parent.SetSelected(true);
    // Must run while the parent still exists, since its children have to drop their pointers to it
    // before the next line destroys it.
    p1.OnBeforeRemove(&p1);
    // From here on the reference parent is dead. Undo creates a new object, which is why the child
    // is compared with restored[0].
    p1.Elements().clear();
    EXPECT_EQ(child.Parent, nullptr);
    ASSERT_TRUE(p1.Undo());
    auto restored = CollectComponents(p1.Elements());
    ASSERT_EQ(restored.size(), 1u);
    EXPECT_EQ(child.Parent, restored[0]);
    EXPECT_EQ(restored[0]->Children, std::vector<TBauteil*>{&child});
    // Undo must leave no components behind in this shared list.
    EXPECT_TRUE(G.LoadedComponents.empty());
}

}  // namespace
}  // namespace wirla

namespace wirla {
namespace {

// Flattens a menu for comparison: separators become "-" and the entries of a submenu follow their
// title, indented by two blanks. It goes one level deep.
QStringList captions(QMenu& menu)
{
    QStringList out;
    for (QAction* a : menu.actions()) {
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
        if (a->menu())
            for (QAction* s : a->menu()->actions())
                out << QStringLiteral("  ") + s->text();
    }
    return out;
}

TEST_F(PartsWindowTest, ParentChildAndLinkTargetMenus)
{
    QMenu parents, children, targets;
    cmd->FillParentMenu(&parents);
    EXPECT_EQ(captions(parents), QStringList{"Keine Parent-Bauteile definiert"});
    EXPECT_FALSE(parents.actions()[0]->isEnabled());

    TBauteil& u2 = add(page(0), {100, 100}, "U", 2, "7400");
    u2.IsParent = true;
    TBauteil& u1 = add(page(0), {100, 400}, "U", 1, "");
    u1.IsParent = true;
    TEditor& p2 = addPage("Zwei");
    TBauteil& child = add(p2, {100, 100}, "X", 1, "");
    // The same menu is filled again and shows no trace of the old entry, so filling starts by
    // emptying it. U1 comes first although it was added later, and its empty value leaves out the
    // " = ".
    cmd->FillParentMenu(&parents);
    EXPECT_EQ(captions(parents), (QStringList{"1: Neues Blatt", "  U1", "  U2 = 7400"}));
    // The item makes the selection a child of that parent.
    child.SetSelected(true);
    parents.actions()[0]->menu()->actions()[1]->trigger();
    EXPECT_EQ(child.Parent, &u2);
    cmd->FillParentMenu(&parents);
    EXPECT_EQ(captions(parents).mid(0, 2), (QStringList{"Enferne Parent", "-"}));

    form->ShowPage(0);
    u2.SetSelected(true);
    cmd->FillChildMenu(&children);
    EXPECT_EQ(children.title(), "1 Child");
    // The entry shows the child as it reads on its page, with the parent's identifier and value,
    // and adds the page it is on.
    EXPECT_EQ(captions(children), QStringList{"U2 = 7400  -> [2: Zwei]"});
    children.actions()[0]->trigger();
    EXPECT_EQ(form->CurrentIndex(), 1);
    EXPECT_TRUE(child.Selected);

    // The text dialog's menu of link targets names the target text itself.
    auto a = MakeText("Bus", {0, 0}, 40);
    a->IsLinkTarget = true;
    // Passed to the menu as the text being edited, which must not be offered as its own target. It
    // is the only target on the first page, so that page is missing from the menu altogether.
    TText* edited = a.get();
    page(0).Elements().push_back(std::move(a));
    auto b = MakeText("Ausgang <PAGENO>", {0, 100}, 40);
    b->IsLinkTarget = true;
    p2.Elements().push_back(std::move(b));
    WireTexts(p2.Elements(), p2.Callbacks().OnTextChanged);
    static_cast<TText&>(*p2.Elements().back()).Refit();
    QString chosen;
    FillLinkTargetMenu(*form, &targets, edited, [&](const QString& t) { chosen = t; });
    EXPECT_EQ(captions(targets), (QStringList{"2: Zwei", "  Ausgang <PAGENO> | Ausgang 2"}));
    targets.actions()[0]->menu()->actions()[0]->trigger();
    // The menu shows both forms, but the choice hands on the raw text with its placeholder and not
    // "Ausgang 2".
    EXPECT_EQ(chosen, "Ausgang <PAGENO>");
}

}  // namespace
}  // namespace wirla

namespace wirla {
namespace {

TEST_F(PartsWindowTest, DroppedSymbolsTakeTheNextNumberAndAskForTheirValue)
{
    add(page(0), {100, 100}, "R", 4, "1k");
    TElementList symbol;
    // Number 0 and value "?" are only what the library symbol carries. With R4 on the page the
    // drop must turn them into R5 and the value typed in.
    auto r = MakeResistor({0, 0}, "R", 0, "?");
    r->AskOnDrop = true;
    symbol.push_back(std::move(r));
    pf::BinaryWriter w;
    WriteElements(w, symbol);
    QMimeData mime;
    // A drag carries the symbol as a written element list, the same bytes WriteElements produces.
    mime.setData(SymbolMimeType(), w.data());
    form->resize(900, 600);
    form->show();
    QApplication::processEvents();
    // The question comes after the drop: answer it like a user.
    QTimer answerer;
    answerer.setInterval(10);
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        // The timer keeps firing every 10 ms, also inside the dialog's own event loop, and does
        // nothing until the dialog is the active modal window. Stopping it doubles as the sign
        // that the question was answered.
        if (auto* d = qobject_cast<TWertDlg*>(QApplication::activeModalWidget())) {
            d->Wert->setText("22k");
            d->accept();
            answerer.stop();
        }
    });
    answerer.start();
    pf::ui::ScopedMsgResponder answer;
    QDragEnterEvent enter(QPoint(300, 200), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form->PaintBox1, &enter);
    QDropEvent drop(QPointF(300, 200), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form->PaintBox1, &drop);
    // A drop that works shows no message, so each one caught is reported with its text.
    for (const auto& m : answer.requests())
        ADD_FAILURE() << m.text.toStdString();
    // At most 50 rounds of up to 10 ms, so a question that never comes ends in a failed check and
    // not in a test that hangs.
    for (int i = 0; i < 50 && answerer.isActive(); ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_FALSE(answerer.isActive());
    ASSERT_EQ(page(0).Elements().size(), 2u);
    auto& dropped = static_cast<TBauteil&>(*page(0).Elements()[1]);
    EXPECT_EQ(dropped.DesignatorLabel->DisplayText, "R5");
    EXPECT_EQ(dropped.ValueLabel->DisplayText, "22k");
}

}  // namespace
}  // namespace wirla

namespace wirla {
namespace {

TEST_F(PartsWindowTest, PageNumbersFollowMovedPages)
{
    addPage("Zwei");
    G.CompPageNumbers = 1;
    TBauteil& r = add(page(1), {100, 100}, "R", 1, "1k");
    auto text = MakeText("<PAGENO>/<PAGECOUNT>", {100, 400}, 40);
    TText& t = *text;
    page(1).Elements().push_back(std::move(text));
    WireTexts(page(1).Elements(), page(1).Callbacks().OnTextChanged);
    cmd->RefreshPlaceholderTexts(true);
    EXPECT_EQ(r.DesignatorLabel->DisplayText, "2R1");
    EXPECT_EQ(t.DisplayText, "2/2");
    // The second page moves to the front with its elements, so r and t stay valid and only their
    // page number changes from 2 to 1.
    form->MovePage(1, 0);
    // The texts are brought up to date through the event loop, so it has to run before they are
    // checked.
    QApplication::processEvents();
    EXPECT_EQ(r.DesignatorLabel->DisplayText, "1R1");
    EXPECT_EQ(t.DisplayText, "1/2");
    form->AddPage("Drei");
    QApplication::processEvents();
    // A page added at the end leaves the page number alone and changes just the count.
    EXPECT_EQ(t.DisplayText, "1/3");
}

}  // namespace
}  // namespace wirla

