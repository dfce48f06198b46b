// The gerber command of plq-harness, run as a process like anyone checking
// our output from outside would.
#include "gerber_check.h"
#include "platiq/fixture_board.h"
#include "platiq/model/platine.h"
#include "platiq/model/project_file.h"
#include "platiq/model/view_state.h"
#include "support/test_support.h"
#include "tools/plq_fixtures.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using HarnessRun = bt_test::ProcessRun;

// Runs the built plq-harness as a child process. It shares no globals with the test, so whatever
// it is to work on must first be on disk.
HarnessRun Harness(const QStringList& args) { return bt_test::runProgram(QStringLiteral(BT_BIN_DIR "/plq-harness"), args); }

}  // namespace

TEST(GerberHarness, WritesEveryOutputOfTheBoard)
{
    QTemporaryDir dir;
    const QString project = dir.filePath("every.plq6");
    fixture::LoadEveryKindBoard();
    // Saved from the globals the fixture loader filled, so this has to come before the two resets.
    // After them the file alone carries the board.
    bt_test::writeAll(project, plq::WriteCurrentProject());
    plq::ResetProject();
    plq::ResetState();

    const HarnessRun r = Harness({"gerber", project, dir.filePath("out")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The command prints one path per line. Skipping empty parts drops the piece after the last
    // newline, which would otherwise count as a twelfth file.
    const QStringList files = r.out.split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(files.size(), 11);
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        // The prefix is the project's base name: every.plq6 gives every_.
        EXPECT_TRUE(file.startsWith(dir.filePath("out/every_")));
        EXPECT_EQ(gc::CheckGerber(bt_test::readAll(file)), QStringList());
        // An 80 x 60 mm window from -10, -10 at a coarse 100 dpi: only gerbv's messages are looked
        // at, not the picture.
        const gc::Rendering g = gc::RenderWithGerbv(file, 100, -10, -10, 80, 60);
        ASSERT_TRUE(g.ran);
        EXPECT_EQ(g.messages, "");
    }

    // A project of several boards: the current one by default, or the one named.
    const QString sample = dir.filePath("sample.plq6");
    bt_test::writeAll(sample, plq::WriteProjectData(*plq_fixtures::SampleProject()));
    // The empty list leaves the choice of board to the command. Boards are counted from 0.
    for (const QStringList& extra : {QStringList{}, QStringList{"--board", "0"}, QStringList{"--board", "2"}}) {
        const HarnessRun s = Harness(QStringList{"gerber", sample, dir.filePath("sample")} + extra);
        EXPECT_EQ(s.exitCode, 0) << s.err.toStdString();
        for (const QString& file : s.out.split(u'\n', Qt::SkipEmptyParts))
            EXPECT_EQ(gc::CheckGerber(bt_test::readAll(file)), QStringList()) << file.toStdString();
    }
}

// Exit code 1 stands for input that can't be used, 64 for a wrong command line.
TEST(GerberHarness, BadInputGivesAMessageAndAnExitCode)
{
    QTemporaryDir dir;
    bt_test::writeAll(dir.filePath("junk.plq6"), "not a project");
    const HarnessRun junk = Harness({"gerber", dir.filePath("junk.plq6"), dir.filePath("out")});
    EXPECT_EQ(junk.exitCode, 1);
    EXPECT_FALSE(junk.err.isEmpty());

    const QString project = dir.filePath("sample.plq6");
    bt_test::writeAll(project, plq::WriteProjectData(*plq_fixtures::SampleProject()));
    const HarnessRun board = Harness({"gerber", project, dir.filePath("out"), "--board", "7"});
    EXPECT_EQ(board.exitCode, 1);
    EXPECT_TRUE(board.err.contains("no board 7")) << board.err.toStdString();

    // First the output folder is left out, then an unknown option is given that differs from
    // --board by one letter.
    EXPECT_EQ(Harness({"gerber", project}).exitCode, 64);
    EXPECT_EQ(Harness({"gerber", project, dir.filePath("out"), "--boards", "1"}).exitCode, 64);
}
