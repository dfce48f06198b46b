// plq-harness as others use it: the built executable, run as a process.
#include "project_test_support.h"
#include "support/test_support.h"
#include "tools/plq_fixtures.h"
#include "tools/plq_old_files.h"

#include <QProcess>
#include <QTemporaryDir>

namespace {

using HarnessRun = bt_test::ProcessRun;

// The result carries the exit code, both output streams and whether the process crashed, so tests
// can tell a refusal from a crash.
HarnessRun Harness(const QStringList& args) { return bt_test::runProgram(QStringLiteral(BT_BIN_DIR "/plq-harness"), args); }

// Input and output files live in a folder of the single test, so a check that a file does not
// exist cannot be upset by another test.
class HarnessTest : public ProjectTest {
protected:
    QTemporaryDir dir;
    QString Path(const QString& name) const { return dir.filePath(name); }
};

}  // namespace

TEST_F(HarnessTest, RoundtripReproducesVersion6FilesByteForByte)
{
    // The expected bytes come from the writer called in this process. The sample must also pass
    // the harness's post-load steps unchanged, unlike the handmade file in the next test.
    const QByteArray sample = plq::WriteProjectData(*plq_fixtures::SampleProject());
    bt_test::writeAll(Path("sample.plq6"), sample);
    const HarnessRun r = Harness({"roundtrip", Path("sample.plq6"), Path("sample2.plq6")});
    ASSERT_FALSE(r.crashed);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(bt_test::readAll(Path("sample2.plq6")), sample);
}

TEST_F(HarnessTest, RoundtripRunsThePostLoadStepsOfTheProgram)
{
    // The handmade label "R1" has no component left and its group id is 7:
    // the program releases the label and compacts the ids when it opens the
    // file, and so does the harness.
    const HarnessRun r = Harness({"roundtrip", bt_test::fixture("platiq/handmade.plq6"), Path("out.plq6")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The saved file is read back through dump, which lists elements as stored. Dumping the
    // handmade file directly still shows its package "0805", as the next test expects, so its
    // absence here is the work of roundtrip.
    const HarnessRun dump = Harness({"dump", Path("out.plq6")});
    ASSERT_EQ(dump.exitCode, 0);
    EXPECT_TRUE(dump.out.contains("  #4 TEXT layer 2 form 0 ")) << dump.out.toStdString();
    EXPECT_TRUE(dump.out.contains(" component 1 autorouted")) << dump.out.toStdString();
    EXPECT_TRUE(dump.out.contains("groups [1]"));
    EXPECT_FALSE(dump.out.contains("groups [7]"));
    EXPECT_FALSE(dump.out.contains("package \"0805\""));
}

TEST_F(HarnessTest, DumpListsBoardsAndElements)
{
    const HarnessRun r = Harness({"dump", bt_test::fixture("platiq/handmade.plq6")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Splitting into lines makes contains() below compare whole lines, indentation included, so a
    // changed or additional value at the end of a line fails too. The comment's line break is
    // expected as the visible characters \r\n, which keeps it on one line of the dump.
    const QStringList lines = r.out.split(u'\n');
    for (const char* expected : {
             "project version 6",
             "boards 1 current 0",
             "title \"Handmade\"",
             "comment \"A\\r\\nB\"",
             "board 0 \"Test\"",
             "  size 1000000 800000 grid 12700 zoom 0.001 scroll 0 0 active 3 inner 0 zero 0 -800000",
             "  elements 6",
             "    links [#1]",
             "    ends #0 #1",
             "    points [0,0 50000,0 50000,-50000]",
             "    component offset 0.5,-1.5 centre 0 rotation 180 package \"0805\" comment \"\" set 0",
         })
        EXPECT_TRUE(lines.contains(QString::fromUtf8(expected))) << expected << "\n" << r.out.toStdString();
    // Only the beginnings of these longer lines are checked, so they are searched for in the whole
    // output.
    EXPECT_TRUE(r.out.contains("  #0 PAD layer 1 form 1 pos 100000,-100000 size 8000 4000 width 0 clearance 4000"));
    EXPECT_TRUE(r.out.contains("  #5 CIRCLE layer 1"));
}

TEST_F(HarnessTest, BadInputGivesAMessageAndAFailureExit)
{
    QByteArray cut = bt_test::readAll(bt_test::fixture("platiq/handmade.plq6"));
    // Losing the last 5 bytes leaves a valid start, so the file is recognised but found
    // incomplete; "hello" is not recognised at all.
    cut.chop(5);
    bt_test::writeAll(Path("cut.plq6"), cut);
    bt_test::writeAll(Path("text.plq6"), "hello");
    // The message is only a part of what is expected on the error stream.
    struct Case {
        QStringList args;
        const char* message;
    };
    // The same cut file is used for dump and roundtrip to check two parts of the message: the file
    // name and the reason. The empty argument list stands for a call without a command.
    const std::vector<Case> cases = {
        {{"dump", Path("cut.plq6")}, "\"cut.plq6\" can not be loaded."},
        {{"roundtrip", Path("cut.plq6"), Path("o.plq6")}, "The file is damaged or incomplete."},
        {{"dump", Path("text.plq6")}, "\"text.plq6\" is not a Platiq file."},
        {{"dump", Path("missing.plq6")}, "The file can not be read."},
        {{"roundtrip", bt_test::fixture("platiq/handmade.plq6"), Path("no/folder/o.plq6")}, "can not be saved."},
        {{"render", "a", "b"}, "\"a\" can not be loaded."},
        {{}, "usage:"},
        {{"dump"}, "usage:"},
    };
    for (const Case& c : cases) {
        const HarnessRun r = Harness(c.args);
        EXPECT_FALSE(r.crashed) << c.args.join(' ').toStdString();
        EXPECT_NE(r.exitCode, 0) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
    }
    // This is the target of the roundtrip from the cut file; the failing save further up uses
    // another path.
    EXPECT_FALSE(QFile::exists(Path("o.plq6"))) << "nothing is written from damaged input";

    // A failed save gives its reason once.
    const HarnessRun save = Harness({"roundtrip", bt_test::fixture("platiq/handmade.plq6"), Path("no/folder/o.plq6")});
    EXPECT_EQ(save.err.count(QLatin1String("could not be written")), 1) << save.err.toStdString();
}

TEST_F(HarnessTest, OldVersionsAreDumpedAndWrittenBackAsVersion6)
{
    // A version-3 board: an old line, a TrueType text and a via pair.
    plq_old::OldBoard board;
    plq_old::OldElement line;
    line.Kind = plq::KindLine;
    line.X = 1;
    line.Y = 2;
    // For an old line, Size1 and Size2 are the end point. Old units are a hundredth of the new
    // ones, so (1, 2) to (3, 4) is dumped as 100,200 300,400.
    line.Size1 = 3;
    line.Size2 = 4;
    line.Width = 5;
    plq_old::OldElement text;
    text.Kind = plq::KindTrueTypeText;
    text.Layer = 2;
    text.X = 1000;
    text.Y = 1000;
    text.Width = -20;
    text.Text = "OLD";
    plq_old::OldElement pad;
    pad.Kind = plq::KindPad;
    pad.Size1 = 50;
    pad.Size2 = 20;
    pad.Form = plq::PadRound;
    pad.Partner = 3;
    board.Elements = {line, text, pad, pad};
    // The list holds two copies of the pad, at indexes 2 and 3. The first already names 3 as its
    // partner; the second has to name 2 and sit on another layer to complete the pair.
    board.Elements[3].Partner = 2;
    board.Elements[3].Layer = 3;
    plq_old::OldProject project;
    project.Version = 3;
    project.Boards = {board};
    bt_test::writeAll(Path("alt.plq"), plq_old::OldProjectFile(project));

    const HarnessRun dump = Harness({"dump", Path("alt.plq")});
    ASSERT_EQ(dump.exitCode, 0) << dump.err.toStdString();
    EXPECT_TRUE(dump.out.startsWith("project version 3\n")) << dump.out.toStdString();
    // Four elements went in, but the two pads are read as one pad with its via mark set, so three
    // remain.
    EXPECT_TRUE(dump.out.contains("  elements 3\n"));
    EXPECT_TRUE(dump.out.contains("  #0 TRACK layer 3 ")) << "the old line, on the exchanged copper layer";
    EXPECT_TRUE(dump.out.contains("    points [100,200 300,400]"));
    // The dump still shows the TrueType text; it is converted only by the roundtrip below.
    EXPECT_TRUE(dump.out.contains("  #1 TTTEXT layer 2 "));
    EXPECT_TRUE(dump.out.contains("  #2 PAD layer 3 ")) << dump.out.toStdString();
    EXPECT_TRUE(dump.out.contains(" via 1 "));

    const HarnessRun round = Harness({"roundtrip", Path("alt.plq"), Path("neu.plq6")});
    ASSERT_EQ(round.exitCode, 0) << round.err.toStdString();
    // The start of the file is compared as raw bytes, independently of how the harness reads its
    // own output.
    EXPECT_EQ(bt_test::readAll(Path("neu.plq6")).left(4), QByteArray::fromHex("0633aaff"));
    const HarnessRun again = Harness({"dump", Path("neu.plq6")});
    ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_TRUE(again.out.startsWith("project version 6\n"));
    EXPECT_FALSE(again.out.contains("TTTEXT")) << "the old text became a vector text";
    // The space before TEXT matters: without it the search would also match inside TTTEXT.
    EXPECT_TRUE(again.out.contains(" TEXT layer 2 ")) << again.out.toStdString();
    EXPECT_TRUE(again.out.contains("    text \"OLD\""));

    // An old file without its last 3 bytes must be refused like a damaged version 6 file, leaving
    // no output behind.
    QByteArray cut = plq_old::OldProjectFile(project);
    cut.chop(3);
    bt_test::writeAll(Path("cut.plq"), cut);
    const HarnessRun damaged = Harness({"roundtrip", Path("cut.plq"), Path("o.plq6")});
    EXPECT_EQ(damaged.exitCode, 1);
    EXPECT_TRUE(damaged.err.contains("The file is damaged or incomplete.")) << damaged.err.toStdString();
    EXPECT_FALSE(QFile::exists(Path("o.plq6")));
}
