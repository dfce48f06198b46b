// The main window's file commands with real files in a temporary folder:
// open, append, save, save as, recent files, autosave and the close question.
#include "form1_test_support.h"
#include "platform/file_size_limit.h"
#include "platform/ui/input_guard.h"
#include "platform/ui/message_box.h"
#include "platiq/model/objekt.h"
#include "platiq/model/old_project_file.h"
#include "platiq/model/project_file.h"
#include "platiq/model/vector_text.h"
#include "support/test_support.h"
#include "tools/plq_fixtures.h"
#include "tools/plq_old_files.h"

#include "shared/scroll_box_ex.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QTabBar>
#include <QTimer>

#include <cstring>

using namespace plq;
using pf::ui::MsgButton;
using pf::ui::MsgRequest;
using pf::ui::ScopedMsgResponder;

namespace {

// Drives the main window's file commands on real files, then compares what the window and the
// globals G and Project show with what is on disk. A test queues paths in chooser.answers for the
// file dialogs, where an empty string cancels, and sets a message responder for the questions
// before it calls the click handler directly. The requests recorded by the responder and the
// chooser also prove which questions and dialogs did not come up. WriteProject makes the input
// files without going through the window's own save.
void WriteProject(const QString& path, const TProjectData& data) { bt_test::writeAll(path, WriteProjectData(data)); }

// A project of one board with `elements` elements, its title set.
std::unique_ptr<TProjectData> Small(int elements, const QString& title = "small")
{
    auto data = plq_fixtures::LargeProject(elements);
    data->Info.Title = title;
    return data;
}

// Changes the open project the way an edit would.
void AddPad(double x = 100000, double y = -100000)
{
    AddRoundPad(x, y);
    // The close question goes by this flag, so it is set here by hand along with the new pad.
    G.Modified = 1;
}

// Answers the questions in turn from a list (Ok after the list ends).
struct Answers {
    // Used up from the front, so replies stand in the order in which the questions are expected.
    std::vector<MsgButton> replies;
    // Keeps the questions in order, those answered by the Ok fallback included, so a test can
    // check the count as well as the texts.
    std::vector<MsgRequest> asked = {};
    pf::ui::MsgResponder Responder()
    {
        // The lambda holds a pointer to this Answers, which must outlive the responder. The tests
        // declare Answers first, so it is destroyed last.
        return [this](const MsgRequest& r) {
            asked.push_back(r);
            if (replies.empty())
                return pf::ui::Ok;
            const MsgButton b = replies.front();
            replies.erase(replies.begin());
            return b;
        };
    }
};

int BoardCount() { return static_cast<int>(Project.Platinen.size()); }

}  // namespace

// Adds nothing to FormTest; it gives these tests a suite name of their own.
class FileCommandTest : public FormTest {};

TEST_F(FileCommandTest, OpenShowsTheFileWithItsBoardTabs)
{
    TForm1& f = Open();
    const QString path = Path("sample.plq6");
    WriteProject(path, *plq_fixtures::SampleProject());
    chooser.answers << path;
    ScopedMsgResponder none;
    f.SB_LoadClick();

    EXPECT_TRUE(none.requests().empty());
    ASSERT_EQ(BoardCount(), 3);
    EXPECT_EQ(f.TabSet->count(), 3);
    // The sample holds three boards with index 1 stored as current. A loader that simply showed
    // the first board would leave 0 here.
    EXPECT_EQ(Project.CurrentPlatine, 1) << "the stored current board";
    EXPECT_EQ(f.TabSet->currentIndex(), 1);
    EXPECT_EQ(f.TabSet->tabText(0), TabCaption(0));
    EXPECT_EQ(Project.FileName, path);
    EXPECT_EQ(f.windowTitle(), "Platiq 6.0 - [" + path + "]");
    EXPECT_EQ(f.RecentFiles().value(0), path);
    EXPECT_EQ(f.LayoutLastDir(), QFileInfo(path).absolutePath() + "/");
    EXPECT_EQ(G.Modified, 0);
    EXPECT_EQ(G.Busy, 0);
    EXPECT_EQ(Project.Info.Title, "Testprojekt");
    ASSERT_EQ(chooser.requests.size(), 1u);
    EXPECT_TRUE(chooser.requests[0].Filter.contains("*.plq*"));

    // The next dialog starts in the folder of that file.
    chooser.answers << QString();
    // The empty answer cancels this second dialog; the request is recorded all the same, and its
    // start folder is what counts.
    f.SB_LoadClick();
    EXPECT_EQ(chooser.requests.back().Folder, QFileInfo(path).absolutePath() + "/");
}

TEST_F(FileCommandTest, AFileThatCannotBeOpenedCostsNothing)
{
    TForm1& f = Open();
    const QString current = Path("current.plq6");
    WriteProject(current, *Small(3, "current"));
    ASSERT_TRUE(f.OpenProjectFile(current, false));
    // The unsaved pad makes four elements out of three and sets Modified, so a failed open that
    // touched the project would show in the count or the flag.
    AddPad();
    ASSERT_EQ(G.Objekte.Count(), 4);

    QByteArray damaged = WriteProjectData(*Small(5));
    damaged.chop(damaged.size() / 2);
    // Four bytes are enough for this case: the first becomes 0x0B, which is 11, the version named
    // in the expected message. The version is thus reported without a complete file behind it.
    QByteArray newer = damaged.left(4);
    newer[0] = 0x0B;
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* says;
    };
    // The expected texts tell three kinds of failure apart: unreadable content, a version that is
    // too new, and a file that is not a project. An empty file belongs to the last kind.
    const Case cases[] = {
        {"damaged.plq6", damaged, "kann nicht geladen werden"},
        {"newer.plq6", newer, "(Version 11) erstellt."},
        {"foreign.plq6", QByteArray("MZ\x90\x00 not a project", 18), "ist keine Platiq Datei."},
        {"empty.plq6", QByteArray(), "ist keine Platiq Datei."},
    };
    for (const Case& c : cases) {
        const QString path = Path(c.name);
        bt_test::writeAll(path, c.bytes);
        // Yes would save the changed project if the close question came up. A single request shows
        // that the new file is checked before the open project is put at risk.
        ScopedMsgResponder answers(pf::ui::Yes);
        EXPECT_FALSE(f.OpenProjectFile(path, false)) << c.name;
        ASSERT_EQ(answers.requests().size(), 1u) << c.name << ": only the error, no close question";
        EXPECT_EQ(answers.requests()[0].caption, "Öffnen");
        EXPECT_TRUE(answers.requests()[0].text.contains(c.says)) << answers.requests()[0].text.toStdString();
        EXPECT_EQ(Project.FileName, current) << c.name;
        EXPECT_EQ(G.Modified, 1) << c.name;
        EXPECT_EQ(G.Objekte.Count(), 4) << c.name;
        EXPECT_EQ(Project.Info.Title, "current");
        EXPECT_EQ(f.windowTitle(), "Platiq 6.0 - [" + current + "]");
        EXPECT_EQ(f.RecentFiles().value(0), current);
    }

    // A chosen file that has gone.
    chooser.answers << Path("gone.plq6");
    // A fresh responder, so the count below covers this one click and none of the messages from
    // the loop.
    ScopedMsgResponder answers;
    f.SB_LoadClick();
    ASSERT_EQ(answers.requests().size(), 1u);
    EXPECT_EQ(answers.requests()[0].text, "Datei nicht gefunden");
    EXPECT_EQ(answers.requests()[0].caption, "Öffnen");
}

TEST_F(FileCommandTest, OpeningAsksToSaveTheChangedProjectFirst)
{
    TForm1& f = Open(1);
    const QString a = Path("a.plq6");
    const QString b = Path("b.plq6");
    WriteProject(a, *Small(2, "a"));
    WriteProject(b, *Small(7, "b"));
    ASSERT_TRUE(f.OpenProjectFile(a, false));
    AddPad();

    {
        ScopedMsgResponder cancel(pf::ui::Cancel);
        // Cancel has to stop the opening as a whole: the call returns false, and file name and
        // elements (2 read and 1 added) stay as they were.
        EXPECT_FALSE(f.OpenProjectFile(b, false));
        ASSERT_EQ(cancel.requests().size(), 1u);
        EXPECT_EQ(cancel.requests()[0].text, "Save changes?");
        EXPECT_EQ(cancel.requests()[0].caption, "Platiq");
        EXPECT_EQ(cancel.requests()[0].buttons, unsigned(pf::ui::Yes | pf::ui::No | pf::ui::Cancel));
        EXPECT_EQ(Project.FileName, a);
        EXPECT_EQ(G.Objekte.Count(), 3);
    }
    {
        // Yes saves a first, then b comes.
        ScopedMsgResponder yes(pf::ui::Yes);
        // The project already has a file name, so Yes can save without a dialog and no chooser
        // answer is queued.
        EXPECT_TRUE(f.OpenProjectFile(b, false));
        EXPECT_EQ(Project.FileName, b);
        EXPECT_EQ(G.Objekte.Count(), 7);
        EXPECT_EQ(G.Modified, 0);
    }
    // a was written with the change.
    auto reread = ReadProjectFile(a);
    ASSERT_TRUE(reread.Ok);
    EXPECT_EQ(reread.Data->Boards[0].Platine.ObjektList.Count(), 3);
}

TEST_F(FileCommandTest, ReopeningTheFileThatWasJustSavedShowsTheSavedState)
{
    TForm1& f = Open();
    const QString a = Path("a.plq6");
    WriteProject(a, *Small(2));
    ASSERT_TRUE(f.OpenProjectFile(a, false));
    AddPad();
    ScopedMsgResponder yes(pf::ui::Yes);
    // The file is checked before the question is asked, as the damaged files above show. A copy
    // kept from that first read would hold 2 elements, while the file holds 3 once Yes has saved
    // it.
    ASSERT_TRUE(f.OpenProjectFile(a, false));
    EXPECT_EQ(G.Objekte.Count(), 3) << "read again after the question wrote it";
    EXPECT_EQ(G.Modified, 0);
}

TEST_F(FileCommandTest, TheCloseQuestion)
{
    TForm1& f = Open();
    {
        // One empty board closes without a question, modified or not.
        G.Modified = 1;
        ScopedMsgResponder none;
        EXPECT_TRUE(f.CloseProject());
        EXPECT_TRUE(none.requests().empty());
        EXPECT_EQ(BoardCount(), 0);
    }
    // Closing left no board at all, so a new project is needed before a pad can be added.
    f.SB_NeuClick();
    ASSERT_EQ(BoardCount(), 1);
    AddPad();
    {
        ScopedMsgResponder cancel(pf::ui::Cancel);
        EXPECT_FALSE(f.CloseProject());
        EXPECT_EQ(BoardCount(), 1);
        EXPECT_EQ(G.Objekte.Count(), 1);
    }
    {
        // Yes on a project never saved: the save dialog, cancelled.
        ScopedMsgResponder yes(pf::ui::Yes);
        // The cancelled save dialog counts as a cancelled close. Going on at this point would
        // throw away the pad the user had just asked to save.
        chooser.answers << QString();
        EXPECT_FALSE(f.CloseProject());
        EXPECT_EQ(chooser.requests.size(), 1u);
        EXPECT_EQ(chooser.requests[0].DefaultSuffix, "plq6");
        EXPECT_EQ(G.Objekte.Count(), 1);
    }
    {
        // Yes, saved under a name: closed.
        ScopedMsgResponder yes(pf::ui::Yes);
        // With a name given the save succeeds, and that lets the close go through and return true.
        chooser.answers << Path("closed.plq6");
        EXPECT_TRUE(f.CloseProject());
        EXPECT_TRUE(QFile::exists(Path("closed.plq6")));
        EXPECT_EQ(BoardCount(), 0);
    }
    f.SB_NeuClick();
    AddPad();
    // Set so that the check after closing can tell a cleared title from one that was empty all
    // along.
    Project.Info.Title = "gone";
    {
        // No closes without saving: no path is queued for a dialog, and the project with its title
        // is dropped.
        ScopedMsgResponder no(pf::ui::No);
        EXPECT_TRUE(f.CloseProject());
        EXPECT_EQ(BoardCount(), 0);
        EXPECT_TRUE(Project.Info.Title.isEmpty());
    }
}

TEST_F(FileCommandTest, NewStartsAnUnnamedProjectWithTheDefaultBoard)
{
    TForm1& f = Open();
    const QString a = Path("a.plq6");
    // The sample brings three boards, a title and a file name, so anything left over from the old
    // project would be visible after the new one starts.
    WriteProject(a, *plq_fixtures::SampleProject());
    ASSERT_TRUE(f.OpenProjectFile(a, false));
    ScopedMsgResponder none;
    f.SB_NeuClick();
    ASSERT_EQ(BoardCount(), 1);
    EXPECT_EQ(BoardName(0), "Platine 1");
    // With 10000 units to a millimetre the default board measures 160 x 100 mm.
    EXPECT_EQ(G.PlatineWidth, 1600000);
    EXPECT_EQ(G.PlatineHeight, 1000000);
    EXPECT_TRUE(Project.FileName.isEmpty());
    EXPECT_EQ(f.windowTitle(), "Platiq 6.0");
    EXPECT_EQ(G.Modified, 0);
    EXPECT_EQ(f.TabSet->count(), 1);
}

TEST_F(FileCommandTest, SaveAsNamesTheProjectAndSaveWritesThere)
{
    TForm1& f = Open();
    AddPad();
    const QString path = Path("first.plq6");
    chooser.answers << path;
    ScopedMsgResponder none;
    f.SB_SaveClick();  // never saved: asks for a name
    EXPECT_TRUE(none.requests().empty());
    EXPECT_EQ(Project.FileName, path);
    EXPECT_EQ(G.Modified, 0);
    EXPECT_EQ(f.windowTitle(), "Platiq 6.0 - [" + path + "]");
    EXPECT_EQ(f.RecentFiles().value(0), path);
    auto read = ReadProjectFile(path);
    // Asserted before Data is used, since the board list below can only be looked at after a
    // successful read.
    ASSERT_TRUE(read.Ok);
    EXPECT_EQ(read.Data->Boards[0].Platine.ObjektList.Count(), 1);

    AddPad(200000, -200000);
    f.SB_SaveClick();
    EXPECT_EQ(chooser.requests.size(), 1u) << "a named project saves without a dialog";
    // The file now holds both pads, so the second save replaced the content under the same name.
    EXPECT_EQ(ReadProjectFile(path).Data->Boards[0].Platine.ObjektList.Count(), 2);

    // Save as proposes the current name and starts in its folder.
    chooser.answers << Path("second.plq6");
    f.Speichernals1Click();
    ASSERT_EQ(chooser.requests.size(), 2u);
    EXPECT_EQ(chooser.requests[1].FileName, "first.plq6");
    EXPECT_EQ(chooser.requests[1].Folder, QFileInfo(path).absolutePath() + "/");
    EXPECT_EQ(Project.FileName, Path("second.plq6"));
    // The new name goes to the front and the former one moves back a place. Only the first two
    // entries are compared.
    EXPECT_EQ(f.RecentFiles().mid(0, 2), QStringList({Path("second.plq6"), path}));

    // Cancelling save as changes nothing.
    AddPad(300000, -300000);
    chooser.answers << QString();
    f.Speichernals1Click();
    EXPECT_EQ(Project.FileName, Path("second.plq6"));
    // The third pad is still unsaved, so a cancelled dialog must not clear the flag.
    EXPECT_EQ(G.Modified, 1);
}

TEST_F(FileCommandTest, AnOldExtensionIsReplacedAndTheOldFileGoesOnlyAfterTheNewOneIsWritten)
{
    TForm1& f = Open();
    const QString old = Path("board.pcb");
    const QString renamed = Path("board.plq6");
    struct Case {
        MsgButton keep;
        bool oldStays;
    };
    // Both answers lead to a saved .plq6 file; they differ only in whether the .pcb file is still
    // there afterwards.
    for (const Case c : {Case{pf::ui::Yes, true}, Case{pf::ui::No, false}}) {
        // Removed so that the second round does not meet the file written by the first. It would
        // bring up an overwrite question and make two questions where one is expected.
        QFile::remove(renamed);
        bt_test::writeAll(old, "the old file");
        // The name is set directly, which gives the project an old extension without having to
        // open a file of the old format.
        Project.FileName = old;
        AddPad();
        Answers answers{{c.keep}};
        ScopedMsgResponder responder(answers.Responder());
        f.SB_SaveClick();
        ASSERT_EQ(answers.asked.size(), 1u);
        EXPECT_EQ(answers.asked[0].text,
                  "Die Datei wird mit der neuen Dateiendung \".plq6\" gespeichert.\r\rMöchten Sie die alte "
                  "Originaldatei beibehalten?");
        EXPECT_EQ(answers.asked[0].buttons, unsigned(pf::ui::Yes | pf::ui::No));
        EXPECT_TRUE(ReadProjectFile(renamed).Ok);
        EXPECT_EQ(QFile::exists(old), c.oldStays);
        EXPECT_EQ(Project.FileName, renamed);
        EXPECT_EQ(f.RecentFiles().value(0), renamed) << f.RecentFiles().join(",").toStdString();
        EXPECT_EQ(G.Modified, 0);
    }

    // An upper-case extension is the current one.
    const QString upper = Path("BOARD2.PLQ6");
    Project.FileName = upper;
    ScopedMsgResponder none;
    f.SB_SaveClick();
    EXPECT_TRUE(none.requests().empty());
    EXPECT_TRUE(ReadProjectFile(upper).Ok);
}

TEST_F(FileCommandTest, AnExistingFileUnderTheNewNameIsNotOverwrittenUnasked)
{
    TForm1& f = Open();
    const QString old = Path("board.pcb");
    const QString renamed = Path("board.plq6");
    bt_test::writeAll(old, "the old file");
    bt_test::writeAll(renamed, "somebody else's project");
    Project.FileName = old;
    AddPad();
    {
        // The first No lets the old file go, the second refuses to overwrite. With the first
        // answer alone the old file could be deleted, so this pair shows that deletion waits for a
        // successful save.
        Answers answers{{pf::ui::No, pf::ui::No}};
        ScopedMsgResponder responder(answers.Responder());
        f.SB_SaveClick();
        ASSERT_EQ(answers.asked.size(), 2u);
        EXPECT_TRUE(answers.asked[1].text.contains("existiert bereits")) << answers.asked[1].text.toStdString();
        // No is the default, so pressing Enter without reading does not destroy the other file.
        EXPECT_EQ(answers.asked[1].defaultButton, pf::ui::No);
        EXPECT_EQ(bt_test::readAll(renamed), "somebody else's project");
        EXPECT_EQ(bt_test::readAll(old), "the old file") << "the old file stays when nothing was saved";
        EXPECT_EQ(Project.FileName, old);
        EXPECT_EQ(G.Modified, 1);
    }
    {
        // The same question pair again with the overwrite allowed: now the save goes through, the
        // old file is removed and the project takes the new name.
        Answers answers{{pf::ui::No, pf::ui::Yes}};
        ScopedMsgResponder responder(answers.Responder());
        f.SB_SaveClick();
        EXPECT_TRUE(ReadProjectFile(renamed).Ok);
        EXPECT_FALSE(QFile::exists(old));
        EXPECT_EQ(Project.FileName, renamed);
    }
}

TEST_F(FileCommandTest, AFailedWriteIsReportedAndKeepsTheProjectUnsaved)
{
    TForm1& f = Open();
    // The folder does not exist, so the write cannot even begin.
    const QString path = Path("missing-folder/x.plq6");
    Project.FileName = path;
    AddPad();
    // Cleared first, so that the check below notices a failed save that marks itself as
    // successful.
    Project.SaveSucceeded = 0;
    ScopedMsgResponder answers;
    f.SB_SaveClick();
    ASSERT_EQ(answers.requests().size(), 1u);
    EXPECT_EQ(answers.requests()[0].icon, pf::ui::MsgIcon::Error);
    EXPECT_TRUE(answers.requests()[0].text.contains("kann nicht gespeichert werden"));
    // The project has to stay marked as changed, or it could be closed without a question and the
    // work lost.
    EXPECT_EQ(G.Modified, 1);
    EXPECT_EQ(Project.SaveSucceeded, 0);
    EXPECT_EQ(Project.FileName, path);

    // The old file of an old extension stays too.
    const QString old = Path("missing-folder.pcb");
    bt_test::writeAll(old, "old");
    const QString blocked = Path("missing-folder.plq6");
    // A folder of that name makes the write fail even though its parent folder exists. The old
    // file has already been given up by the first answer, No, and still must survive.
    QDir().mkpath(blocked);  // a folder where the file should go
    Project.FileName = old;
    // The second answer agrees to overwriting, so that a question about the existing name would
    // not be what stops the save.
    Answers replies{{pf::ui::No, pf::ui::Yes}};
    ScopedMsgResponder responder(replies.Responder());
    f.SB_SaveClick();
    EXPECT_EQ(bt_test::readAll(old), "old");
    EXPECT_EQ(Project.FileName, old);
    EXPECT_EQ(G.Modified, 1);
}

TEST_F(FileCommandTest, AWriteCutShortByAFullDiskSaysWhyOnce)
{
    // The size cap fails the write part way as a full disk does, with the
    // system's reason (EFBIG in place of ENOSPC); the message says so once.
    TForm1& f = Open();
    const QString path = Path("full.plq6");
    // Known content, so the last checks can show that a write broken off half way leaves the
    // previous file intact.
    bt_test::writeAll(path, "old");
    Project.FileName = path;
    // Enough elements to take the file past the cap of 1000 bytes, so the write fails after it has
    // started.
    for (int i = 0; i < 400; ++i)
        AddPad();
    ScopedMsgResponder answers;
    {
        // The cap is confined to this block, so it covers the save and nothing that follows.
        bt_test::FileSizeLimit limit(1000);
        f.SB_SaveClick();
    }
    ASSERT_EQ(answers.requests().size(), 1u);
    const QString text = answers.requests()[0].text;
    const QString reason = QString::fromLocal8Bit(std::strerror(EFBIG));
    // Counted rather than searched for, because a reason added both by the writer and by the
    // window would appear twice in the message.
    EXPECT_EQ(text.count(reason), 1) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("kann nicht gespeichert werden")), 1) << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1String("Unknown error"))) << text.toStdString();
    EXPECT_EQ(bt_test::readAll(path), "old");
    EXPECT_EQ(G.Modified, 1);
}

TEST_F(FileCommandTest, LongPathsAreKeptWhole)
{
    TForm1& f = Open();
    QString folder = Path("");
    // Each folder name has 25 characters, well within what file systems allow for one name. It is
    // the path as a whole that passes 300, beyond the classic Windows limit of 260.
    while (folder.size() < 300)
        folder += QStringLiteral("a-rather-long-folder-name/");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + "project.plq6";
    chooser.answers << path;
    AddPad();
    f.SB_SaveClick();
    EXPECT_EQ(Project.FileName, path);
    EXPECT_TRUE(ReadProjectFile(path).Ok);
    // Opening is tested as well, since a path could survive the save and still be cut when it is
    // read back or entered in the recent files.
    ASSERT_TRUE(f.OpenProjectFile(path, false));
    EXPECT_EQ(Project.FileName, path);
    EXPECT_EQ(f.RecentFiles().value(0), path);
}

TEST_F(FileCommandTest, AppendingAddsTheBoardsBehindAndMarksTheProjectChanged)
{
    TForm1& f = Open();
    const QString a = Path("a.plq6");
    const QString sample = Path("sample.plq6");
    WriteProject(a, *Small(2, "a"));
    WriteProject(sample, *plq_fixtures::SampleProject());
    ASSERT_TRUE(f.OpenProjectFile(a, false));
    chooser.answers << sample;
    ScopedMsgResponder none;
    f.Platinennachladen1Click();
    EXPECT_TRUE(none.requests().empty()) << "no close question";
    // One board of a and three of the sample make four, and the current index 3 is the last of
    // them.
    EXPECT_EQ(BoardCount(), 4);
    EXPECT_EQ(f.TabSet->count(), 4);
    EXPECT_EQ(Project.CurrentPlatine, 3) << "the last appended board";
    // Name and title stay those of a. Taking over the sample's name would make the next save
    // overwrite the file that was only appended.
    EXPECT_EQ(Project.FileName, a);
    EXPECT_EQ(Project.Info.Title, "a");
    EXPECT_EQ(G.Modified, 1);
    // The append mode must not outlast the command, or the next ordinary open could add boards
    // where it should replace them.
    EXPECT_EQ(Project.AppendPlatinen, 0);
    EXPECT_EQ(f.RecentFiles().value(0), a);
}

TEST_F(FileCommandTest, RecentFiles)
{
    TForm1& f = Open();
    QStringList paths;
    for (int i = 0; i < 5; ++i) {
        paths << Path(QStringLiteral("p%1.plq6").arg(i));
        // File i holds i + 1 elements, so the element count later tells which file is open.
        WriteProject(paths.back(), *Small(i + 1));
        ASSERT_TRUE(f.OpenProjectFile(paths.back(), false));
    }
    // The newest comes first and the list holds four entries, so the fifth file pushes out p0.
    EXPECT_EQ(f.RecentFiles(), QStringList({paths[4], paths[3], paths[2], paths[1]}));
    ASSERT_NE(f.Action("MRU0"), nullptr);
    EXPECT_TRUE(f.Action("MRU0")->text().startsWith("&1 "));

    // Choosing an entry opens it where it stands in the list.
    f.MRUListClick(2);
    EXPECT_EQ(Project.FileName, paths[2]);
    EXPECT_EQ(G.Objekte.Count(), 3);
    EXPECT_EQ(f.RecentFiles().value(0), paths[4]);

    QFile::remove(paths[3]);
    {
        ScopedMsgResponder answers;
        // Index 1 is p3, deleted just above. The message appears and p2 stays open.
        f.MRUListClick(1);
        ASSERT_EQ(answers.requests().size(), 1u);
        EXPECT_EQ(answers.requests()[0].text, "Datei nicht gefunden");
        EXPECT_EQ(answers.requests()[0].icon, pf::ui::MsgIcon::Warning);
        EXPECT_EQ(Project.FileName, paths[2]);
    }
    // The failed click leaves the entry in the list; it is Datei1Click that drops files which no
    // longer exist.
    EXPECT_EQ(f.RecentFiles().size(), 4);
    f.Datei1Click();
    EXPECT_EQ(f.RecentFiles(), QStringList({paths[4], paths[2], paths[1]}));
    // With three entries left the action for the fourth has to be gone too, as its index would
    // point past the end of the list.
    EXPECT_EQ(f.Action("MRU3"), nullptr);

    // The list comes back on the next start.
    f.close();
    // The first window is closed and then destroyed before the second is opened, so the list can
    // only come from what was stored.
    form_.reset();
    TForm1& again = Open();
    EXPECT_EQ(again.RecentFiles(), QStringList({paths[4], paths[2], paths[1]}));
}

TEST_F(FileCommandTest, AutosaveWritesOnlyTheBackup)
{
    TForm1& f = Open();
    struct Case {
        const char* file;
        const char* backup;
    };
    // The old extension is replaced before .bak is added, so y.pcb gives y.plq6.bak. A name
    // without an extension gets both parts.
    for (const Case c : {Case{"x.plq6", "x.plq6.bak"}, Case{"y.pcb", "y.plq6.bak"}, Case{"noext", "noext.plq6.bak"}}) {
        Project.FileName = Path(c.file);
        // The file name was set directly, so the caption is brought up to date first; otherwise
        // the comparison below would start from a stale one.
        f.UpdateCaption();
        const QString caption = f.windowTitle();
        const QStringList recent = f.RecentFiles();
        AddPad();
        ScopedMsgResponder none;
        f.AutoSaveTimerTimer();
        EXPECT_TRUE(none.requests().empty());
        EXPECT_TRUE(ReadProjectFile(Path(c.backup)).Ok) << c.backup;
        EXPECT_FALSE(QFile::exists(Path(c.file))) << "the project file itself is not written";
        EXPECT_EQ(G.Modified, 1) << "a backup leaves the project unsaved";
        EXPECT_EQ(Project.FileName, Path(c.file));
        EXPECT_EQ(f.windowTitle(), caption);
        EXPECT_EQ(f.RecentFiles(), recent);
        EXPECT_EQ(Project.AutoSaving, 0);
        EXPECT_TRUE(f.L_Hilfetext->text().isEmpty()) << "the help line gets its text back";
    }

    // Never for an unnamed project, a backup opened itself, or while busy.
    for (const QString& name : {QString(), Path("z.plq6.BAK")}) {
        Project.FileName = name;
        f.AutoSaveTimerTimer();
        EXPECT_FALSE(QFile::exists(Path("z.plq6.BAK.bak")));
        EXPECT_FALSE(QFile::exists(Path("z.plq6.plq6.bak")));
    }
    Project.FileName = Path("busy.plq6");
    // Set back straight after the call, so that the next block tests the input guard alone.
    G.Busy = 1;
    f.AutoSaveTimerTimer();
    G.Busy = 0;
    EXPECT_FALSE(QFile::exists(Path("busy.plq6.bak")));
    {
        // A long run (milling paths, autoroute) may have the board shifted.
        pf::ui::TInputGuard running;
        f.AutoSaveTimerTimer();
    }
    EXPECT_FALSE(QFile::exists(Path("busy.plq6.bak")));

    // A backup that cannot be written is reported once until one succeeds.
    Project.FileName = Path("no-such-folder/w.plq6");
    {
        ScopedMsgResponder answers;
        // The second call fails just like the first but stays silent; otherwise the user would get
        // the same message at every tick of the timer.
        f.AutoSaveTimerTimer();
        f.AutoSaveTimerTimer();
        EXPECT_EQ(answers.requests().size(), 1u);
        EXPECT_EQ(G.Modified, 1);
    }
}

TEST_F(FileCommandTest, TheAutosaveTimerFollowsTheSettings)
{
    TForm1& f = Open();
    EXPECT_FALSE(f.AutoSaveTimer()->isActive()) << "off by default";
    // Intervals are in milliseconds: 300000 is five minutes, even while the timer is off.
    EXPECT_EQ(f.AutoSaveTimer()->interval(), 300000);
    f.SetAutoSave(true, 120000);
    EXPECT_TRUE(f.AutoSaveTimer()->isActive());
    EXPECT_EQ(f.AutoSaveTimer()->interval(), 120000);
    // A QTimer with interval 0 fires whenever the event loop has nothing else to do, so 0 is
    // raised to one minute.
    f.SetAutoSave(true, 0);
    EXPECT_EQ(f.AutoSaveTimer()->interval(), 60000) << "a broken interval does not write without pause";
}

TEST_F(FileCommandTest, OldProjectsAreConvertedWithANoticeUpToVersion3)
{
    TForm1& f = Open(1);
    // An old board of 300 x 200 mm with a TrueType text.
    plq_old::OldBoard board;
    // Old lengths are a hundredth of the present ones: 30000 becomes 3000000, which is 300 mm.
    board.Width = 30000;
    board.Height = 20000;
    plq_old::OldElement text;
    text.Kind = KindTrueTypeText;
    text.Layer = 2;
    text.X = 1000;
    text.Y = 1000;
    text.Width = -20;
    text.Text = "ALT";
    board.Elements = {text};
    // Versions 0 to 3 bring the notice, 4 and 5 open silently. The converted content is the same
    // for all six.
    for (int version = 0; version <= 5; ++version) {
        SCOPED_TRACE(version);
        plq_old::OldProject project;
        project.Version = version;
        project.Boards = {board};
        const QString path = Path(QStringLiteral("alt%1.plq").arg(version));
        bt_test::writeAll(path, plq_old::OldProjectFile(project));
        // Reset in each round, so that the fitted zoom checked below cannot be left over from the
        // file before.
        G.Zoom = 1;
        ScopedMsgResponder answers;
        ASSERT_TRUE(f.OpenProjectFile(path, false));
        if (version <= 3) {
            ASSERT_EQ(answers.requests().size(), 1u);
            const MsgRequest& r = answers.requests()[0];
            EXPECT_EQ(r.caption, "Platiq");
            EXPECT_EQ(r.icon, pf::ui::MsgIcon::Warning);
            EXPECT_EQ(r.text, OldVersionNotice());
            EXPECT_TRUE(r.text.startsWith("This layout was create with an older version.\r\r"));
        } else {
            EXPECT_TRUE(answers.requests().empty());
        }
        ASSERT_EQ(G.Objekte.Count(), 1);
        EXPECT_EQ(G.Objekte[0]->Kind, KindText) << "the TrueType text became a vector text";
        EXPECT_EQ(G.Objekte[0]->Text, "ALT");
        EXPECT_EQ(G.Objekte[0]->Layer, 2);
        EXPECT_EQ(G.PlatineWidth, 3000000);
        // Conversion does not count as an edit, so closing right away asks nothing.
        EXPECT_EQ(G.Modified, 0);
        if (version <= 2) {
            // No view was stored: the whole board is shown (the zoom that
            // fits it, kept to five decimals).
            const double fits = std::min(double(f.ScrollBoxEx1->width() - 10) / G.PlatineWidth,
                                         double(f.ScrollBoxEx1->height() - 10) / G.PlatineHeight);
            EXPECT_DOUBLE_EQ(G.Zoom, num::rndf(fits * 100000) / 100000);
            // The old height of 20000 becomes 2000000. It appears with a minus sign because y is
            // negative across the board.
            EXPECT_EQ(G.Nullpunkt, (TPoint{0, -2000000}));
        }
    }
}

TEST_F(FileCommandTest, OpeningAndSavingAtOnceWritesTheFileBackUnchanged)
{
    // The harness's generated board: texts with strokes of clearance 0,
    // components, groups, tracks and zones on several boards.
    TForm1& f = Open();
    const QString in = Path("in.plq6");
    const QString out = Path("out.plq6");
    auto data = plq_fixtures::LargeProject(3000);
    auto sample = plq_fixtures::SampleProject();
    // The boards are moved, not copied, so sample is not used again after this loop.
    for (auto& extra : sample->Boards)
        data->Boards.push_back(std::move(extra));
    WriteProject(in, *data);
    ScopedMsgResponder none;
    ASSERT_TRUE(f.OpenProjectFile(in, false));
    chooser.answers << out;
    f.Speichernals1Click();
    ASSERT_TRUE(none.requests().empty());
    const QByteArray before = bt_test::readAll(in);
    const QByteArray after = bt_test::readAll(out);
    // Equal sizes are required before the loop, which uses one index for both arrays.
    ASSERT_EQ(before.size(), after.size());
    qsizetype differing = 0;
    // Counting gives a short failure message, where comparing the arrays directly could print both
    // files.
    for (qsizetype i = 0; i < before.size(); ++i)
        differing += before[i] != after[i];
    EXPECT_EQ(differing, 0);
}

TEST_F(FileCommandTest, TheHarnessRoundtripWritesWhatOpeningAndSavingInTheProgramWrites)
{
    // Everything the post-load steps change: sparse group and component ids,
    // an old TrueType text, component labels whose component is gone.
    auto data = Small(40);
    TObjektList& list = data->Boards[0].Platine.ObjektList;
    // The first three elements share group 50 and component 300, the next three group 70 and
    // component 900. The gaps between these numbers give the renumbering something to close.
    for (int i = 0; i < 6; ++i) {
        list[i]->Groups = {i < 3 ? 50 : 70};
        list[i]->ComponentId = static_cast<int16_t>(i < 3 ? 300 : 900);
    }
    auto trueType = NewObjekt();
    trueType->Kind = KindTrueTypeText;
    trueType->Pos = MakeFPoint(200000, -200000);
    trueType->Text = "OLD";
    trueType->Width = -29630;
    trueType->Layer = 4;
    list.Add(std::move(trueType));
    // One label with Fill 0 and one with Fill 1, so both settings go through the clean-up. They
    // lie 20000 units apart, at y = -100000 and -120000.
    for (uint8_t visible : {0, 1}) {
        auto label = NewObjekt();
        InitText(*label, MakeFPoint(300000, -100000 - 20000 * visible), "R9", 0, 20000, 1, 1, 4, false, false);
        BuildTextStrokes(*label, false);
        label->Form = 2;
        label->Fill = visible;
        // None of the ids given out above is 77, so these labels refer to a component that is not
        // among them.
        label->ComponentId = 77;
        list.Add(std::move(label));
    }
    const QString in = Path("in.plq6");
    WriteProject(in, *data);

    // The harness runs as a separate process on the same input file. The program's window is
    // opened only afterwards and writes its own result.
    const bt_test::ProcessRun run =
        bt_test::runProgram(QStringLiteral(BT_BIN_DIR "/plq-harness"), {"roundtrip", in, Path("harness.plq6")});
    // Without this check a harness that failed would only show up later, as a difference between
    // files.
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

    TForm1& f = Open();
    ScopedMsgResponder none;
    ASSERT_TRUE(f.OpenProjectFile(in, false));
    chooser.answers << Path("program.plq6");
    f.Speichernals1Click();
    ASSERT_TRUE(none.requests().empty());

    const QByteArray program = bt_test::readAll(Path("program.plq6"));
    // Guards the comparison that follows: if nothing had changed on loading, two programs that
    // both skipped these steps would agree as well.
    EXPECT_NE(program, bt_test::readAll(in)) << "the post-load steps had work to do";
    // Compared inside EXPECT_TRUE so that a failure prints the short message and not the bytes of
    // two files.
    EXPECT_TRUE(bt_test::readAll(Path("harness.plq6")) == program) << "the harness wrote another file";
}
