// The import-gerber command of plq-harness, run as a process: a project from
// our own Gerber output, the board it makes, and what bad input gives.
#include "platiq/model/platine.h"
#include "platiq/model/project_file.h"
#include "platiq/model/view_state.h"
#include "support/test_support.h"
#include "tools/plq_fixtures.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

bt_test::ProcessRun Harness(const QStringList& args)
{
    return bt_test::runProgram(QStringLiteral(BT_BIN_DIR "/plq-harness"), args);
}

}  // namespace

TEST(GerberImportHarness, BuildsAProjectFromOurOwnFiles)
{
    QTemporaryDir dir;
    const QString project = dir.filePath("large.plq6");
    bt_test::writeAll(project, plq::WriteProjectData(*plq_fixtures::LargeProject(500)));
    const bt_test::ProcessRun exported = Harness({"gerber", project, dir.filePath("out")});
    ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    QStringList files = exported.out.split(u'\n', Qt::SkipEmptyParts);
    // Only the layer files; the masks have no slot.
    files = files.filter(QRegularExpression("(copper|silkscreen|outline)"));
    ASSERT_GE(files.size(), 2);
    const QString back = dir.filePath("back.plq6");
    const bt_test::ProcessRun imported = Harness(QStringList{"import-gerber", back} + files);
    ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();

    const plq::TLoadResult read = plq::ReadProjectFile(back);
    ASSERT_TRUE(read.Ok);
    ASSERT_EQ(read.Data->Boards.size(), 1u);
    const plq::TBoard& board = read.Data->Boards[0];
    EXPECT_EQ(board.Name, "XGerber");
    EXPECT_GT(board.Platine.ObjektList.Count(), 200);
    // Each file went to the layer its name tells.
    bool top = false, bottom = false;
    for (const plq::TObjekt* o : board.Platine.ObjektList) {
        top = top || o->Layer == 1;
        bottom = bottom || o->Layer == 3;
    }
    EXPECT_TRUE(top && bottom);
    EXPECT_EQ(board.Platine.Nullpunkt.x, 50000);
    EXPECT_EQ(board.Platine.Nullpunkt.y, 50000 - board.Platine.PlatineHeight);

    // No files at all: an empty 10 x 10 mm board.
    const QString empty = dir.filePath("empty.plq6");
    ASSERT_EQ(Harness({"import-gerber", empty}).exitCode, 0);
    const plq::TLoadResult none = plq::ReadProjectFile(empty);
    ASSERT_TRUE(none.Ok);
    EXPECT_EQ(none.Data->Boards[0].Platine.PlatineWidth, 100000);
    EXPECT_EQ(none.Data->Boards[0].Platine.PlatineHeight, 100000);
    EXPECT_EQ(none.Data->Boards[0].Platine.Nullpunkt.y, -50000);
}

TEST(GerberImportHarness, BadInputGivesAMessageAndAnExitCode)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("out.plq6");
    const bt_test::ProcessRun missing = Harness({"import-gerber", out, "K1:" + dir.filePath("missing.gbr")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains("missing.gbr")) << missing.err.toStdString();

    bt_test::writeAll(dir.filePath("bad.gbr"), "%FSLAX34Y34*%\n%MOMM*%\nDX*\n");
    const bt_test::ProcessRun bad = Harness({"import-gerber", out, "K1:" + dir.filePath("bad.gbr")});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_FALSE(bad.crashed);
    EXPECT_TRUE(bad.err.contains("bad.gbr") && bad.err.contains("line 3")) << bad.err.toStdString();
    EXPECT_FALSE(QFile::exists(out));

    EXPECT_EQ(Harness({"import-gerber"}).exitCode, 64);
    EXPECT_EQ(Harness({"import-gerber", out, "--zeros", "some", dir.filePath("bad.gbr")}).exitCode, 64);
    EXPECT_EQ(Harness({"import-gerber", out, "--digits", "24", dir.filePath("bad.gbr")}).exitCode, 64);
}
