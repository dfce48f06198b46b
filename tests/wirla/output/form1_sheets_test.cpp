// Single pages and form sheets saved and loaded by the main window's
// commands (run by name, as the menus run them), the autosave timer, and
// the question before changes are discarded.
#include "platform/ui/message_box.h"
#include "support/test_support.h"
#include "wirla/elements/polyline.h"
#include "wirla/output/print_export_commands.h"
#include "wirla/window/form1.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace wirla;
using pf::ui::MsgButton;

namespace {

class SheetsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        form = std::make_unique<TForm1>(dir.path() + "/data/", 0);
        AttachPrintAndExport(*form);
        form->ChooseSheetFile = [this](const QString&, const QString& filter, const QString& suffix, bool save) {
            lastFilter = filter;
            lastSuffix = suffix;
            lastSave = save;
            return fileName;
        };
        form->ChooseInsertIndex = [this](int, int) -> std::optional<int> { return insertAt; };
    }

    static void addLine(TEditor& ed, float y, bool formSheet = false)
    {
        auto p = std::make_unique<TPolyline>();
        p->Points = {{100, y}, {1500, y}};
        p->FormSheet = formSheet;
        ed.Elements().push_back(std::move(p));
        WireElements(ed.Elements(), ed.Callbacks());
    }

    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }

    QTemporaryDir dir;
    std::unique_ptr<TForm1> form;
    QString fileName, lastFilter, lastSuffix;
    bool lastSave = false;
    std::optional<int> insertAt = 0;
};

void waitMs(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace

TEST_F(SheetsTest, PageSavedAndLoadedBeforeTheFirst)
{
    form->CurrentPage->Page().PageName = "Netzteil";
    addLine(*form->CurrentPage, 200);
    addLine(*form->CurrentPage, 400);
    fileName = path("netzteil.blt");
    ASSERT_TRUE(form->RunCommand("Blattspeichernunter1"));
    EXPECT_TRUE(lastSave);
    EXPECT_EQ(lastSuffix, "blt");
    EXPECT_EQ(lastFilter, "Blätter (*.blt)");
    ASSERT_TRUE(QFile::exists(fileName));

    form->AddPage("Zwei");
    form->DocumentModified = false;
    insertAt = 0;  // "First page"
    ASSERT_TRUE(form->LoadPageCommand());
    ASSERT_EQ(form->Pages.size(), 3u);
    EXPECT_EQ(form->Pages[0]->Page().PageName, "Netzteil");
    EXPECT_EQ(form->Pages[0]->Elements().size(), 2u);
    EXPECT_EQ(form->CurrentPage, form->Pages[0].get());
    EXPECT_EQ(form->Blatt_Tabs->currentIndex(), 0);
    EXPECT_TRUE(form->DocumentModified);

    // A damaged page changes no page; the reader says why.
    bt_test::writeAll(path("bad.blt"), "WIRLA70\x01\x02");
    fileName = path("bad.blt");
    pf::ui::ScopedMsgResponder box;
    EXPECT_FALSE(form->LoadPageCommand());
    EXPECT_EQ(form->Pages.size(), 3u);
    EXPECT_EQ(box.requests().size(), 1u);
    // Cancel in the insert dialog or the file dialog does nothing.
    insertAt.reset();
    EXPECT_FALSE(form->LoadPageCommand());
    insertAt = 0;
    fileName.clear();
    EXPECT_FALSE(form->LoadPageCommand());
    EXPECT_EQ(form->Pages.size(), 3u);
}

TEST_F(SheetsTest, FormSheetSavedReplacedAndRemoved)
{
    TEditor& page = *form->CurrentPage;
    addLine(page, 100, true);
    addLine(page, 200);
    addLine(page, 300, true);
    fileName = path("rahmen.sbk");
    ASSERT_TRUE(form->RunCommand("Hintergrundspeichern1"));
    EXPECT_EQ(lastSuffix, "sbk");
    ASSERT_TRUE(QFile::exists(fileName));

    // Loading replaces the page's form sheet and puts it at the bottom of
    // the drawing order; one undo step brings the old one back.
    // The page now holds a plain line and two form-sheet lines of its own.
    page.Elements().erase(page.Elements().begin());
    addLine(page, 900, true);
    ASSERT_TRUE(form->LoadFormSheetCommand());
    TElementList& list = form->CurrentPage->Elements();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_TRUE(list[0]->FormSheet);
    EXPECT_TRUE(list[1]->FormSheet);
    EXPECT_FALSE(list[2]->FormSheet);
    EXPECT_EQ(list[0]->GetBounds(nullptr).Top, 100);
    EXPECT_EQ(list[1]->GetBounds(nullptr).Top, 300);
    EXPECT_EQ(form->CurrentPage->UndoStack.size(), 1u);

    // Remove: No keeps it, Yes removes it.
    {
        pf::ui::ScopedMsgResponder no(MsgButton::No);
        form->RunCommand("Formblattentfernen1");
        ASSERT_EQ(no.requests().size(), 1u);
        EXPECT_EQ(no.requests()[0].text, "Soll das Formblatt wirklich vom Schaltplan entfernt werden?");
        EXPECT_EQ(list.size(), 3u);
    }
    pf::ui::ScopedMsgResponder yes(MsgButton::Yes);
    form->RunCommand("Formblattentfernen1");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_FALSE(list[0]->FormSheet);
    EXPECT_TRUE(form->DocumentModified);
}

TEST_F(SheetsTest, AutosaveTimerWritesTheBackupAndTheDocumentStaysModified)
{
    form->CurrentFileName = path("plan.wry7");
    addLine(*form->CurrentPage, 500);
    form->CurrentPage->PushUndo();
    form->DocumentModified = true;
    form->AutoSaveTimer->setInterval(50);
    form->AutoSaveTimer->start();
    for (int i = 0; i < 40 && !QFile::exists(path("plan.bak")); ++i)
        waitMs(25);
    form->AutoSaveTimer->stop();
    ASSERT_TRUE(QFile::exists(path("plan.bak")));
    EXPECT_FALSE(QFile::exists(path("plan.wry7")));
    EXPECT_TRUE(form->DocumentModified);
    EXPECT_EQ(form->CurrentPage->UndoStack.size(), 1u);
    EXPECT_TRUE(form->IsChanged());
    // Closing still asks; Cancel keeps the window.
    pf::ui::ScopedMsgResponder cancel(MsgButton::Cancel);
    EXPECT_FALSE(form->close());
    ASSERT_EQ(cancel.requests().size(), 1u);
    EXPECT_EQ(cancel.requests()[0].text, "Änderungen in \"plan.wry7\" speichern?");

    // A document opened from its backup is not autosaved over itself.
    form->CurrentFileName = path("plan.bak");
    EXPECT_FALSE(form->AutoSave());
    form->CurrentFileName.clear();
    EXPECT_FALSE(form->AutoSave());
}

TEST_F(SheetsTest, SaveQuestionKeepsTheDocumentUnlessTheFileWasWritten)
{
    addLine(*form->CurrentPage, 500);
    form->DocumentModified = true;
    // Yes with Save As cancelled: the document stays.
    form->ChooseSaveFile = [](const QString&, const QString&) { return QString(); };
    {
        pf::ui::ScopedMsgResponder yes(MsgButton::Yes);
        EXPECT_FALSE(form->WillsteNeu());
        EXPECT_TRUE(form->DocumentModified);
    }
    // Yes with a written file: may be discarded.
    const QString name = path("neu.wry7");
    form->ChooseSaveFile = [name](const QString&, const QString&) { return name; };
    {
        pf::ui::ScopedMsgResponder yes(MsgButton::Yes);
        EXPECT_TRUE(form->WillsteNeu());
        EXPECT_TRUE(QFile::exists(name));
        EXPECT_FALSE(form->DocumentModified);
    }
    // No discards and clears the flag.
    form->DocumentModified = true;
    pf::ui::ScopedMsgResponder no(MsgButton::No);
    EXPECT_TRUE(form->WillsteNeu());
    EXPECT_FALSE(form->DocumentModified);
}
