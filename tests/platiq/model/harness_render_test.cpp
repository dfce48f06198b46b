// The render command of plq-harness: a project's board painted to a PNG as
// the board view shows it.
#include "paint_test_support.h"
#include "platform/file_size_limit.h"
#include "platform/scoped_value.h"
#include "platiq/fixture_board.h"
#include "project_test_support.h"
#include "support/test_support.h"

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

using namespace plq;

namespace {

// BT_BIN_DIR has to be a string literal, because the compiler joins it to the program name inside
// QStringLiteral.
bt_test::ProcessRun RunPlqHarness(const QStringList& args)
{
    return bt_test::runProgram(QStringLiteral(BT_BIN_DIR "/plq-harness"), args);
}

// GoogleTest builds a new fixture for each test, so each gets its own empty folder, removed with
// the fixture.
class HarnessRenderTest : public ProjectTest {
protected:
    QTemporaryDir dir;
    QString Path(const QString& name) const { return dir.filePath(name); }

    // The shared board with its bottom ground plane, saved as a project.
    QString SaveEveryKind()
    {
        // The board is loaded before the settings in G are changed and saved. It stays loaded in
        // this process afterwards: one test paints it for comparison, another adds a board to it.
        fixture::LoadEveryKindBoard();
        G.ActiveLayer = 3;
        // The third entry stands for layer 3, whose ground plane colour the first test looks for
        // at (30, 2) mm.
        G.AutoMasse = {0, 0, 1, 0, 0, 0, 0};
        const QString path = Path("every.plq6");
        // EXPECT, since ASSERT would need a function returning void.
        EXPECT_TRUE(SaveProject(path).Ok);
        return path;
    }
};

TEST_F(HarnessRenderTest, PaintsTheBoardAsTheViewShowsIt)
{
    const QString project = SaveEveryKind();
    const bt_test::ProcessRun r = RunPlqHarness({"render", project, Path("board.png"), "--ppmm", "10"});
    ASSERT_FALSE(r.crashed);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QImage png(Path("board.png"));
    // The board is 60 x 40 mm, so 10 pixels per mm give 600 x 400.
    ASSERT_EQ(png.size(), QSize(600, 400));

    // The same picture painted here, every layer shown.
    CurrentBoard()->Platine.LayerVisible = {1, 1, 1, 1, 1, 1, 1};
    // These globals belong to the test process; the harness has its own. They must be set before
    // RenderBoardImage paints the picture to compare with.
    G.Antialias = 1;
    G.MarkColor = InvertColor(G.Colors[0]);
    G.SelectionColor = HighlightColor();
    EXPECT_EQ(bt_test::differingPixels(png, RenderBoardImage(10), 1), 0);

    // At 10 pixels per mm and 10000 units per mm, one unit is 0.001 pixels. The point (4.6, 4) mm
    // becomes (46000, -40000) units, pixel (46, 40); y is negated because board coordinates run
    // negative downwards.
    pf::ScopedValue<double> zoom(G.Zoom, 0.001);
    const auto at = [&](double xMm, double yMm) { return mt::At(png, xMm * 10000, -yMm * 10000); };
    EXPECT_EQ(at(4.6, 4), StandardColors()[1]) << "round pad on the top copper";
    EXPECT_EQ(at(30, 2), AggLayerColor(3)) << "the bottom ground plane";
    EXPECT_EQ(at(22.4, 9.5), StandardColors()[5]) << "inner layers are shown too";
}

TEST_F(HarnessRenderTest, BoardAndResolution)
{
    SaveEveryKind();
    // A second board of 20 x 10 mm.
    AddPlatine(QStringLiteral("Small"), 200000, 100000);
    // The first board must be the current one when the project is saved, as the last run names no
    // board and expects its size.
    SwitchPlatine(0);
    ASSERT_TRUE(SaveProject(Path("two.plq6")).Ok);
    bt_test::ProcessRun r = RunPlqHarness({"render", Path("two.plq6"), Path("small.png"), "--board", "1", "--ppmm", "4"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Boards count from 0, so 1 is the added one: 20 x 10 mm at 4 pixels per mm.
    EXPECT_EQ(QImage(Path("small.png")).size(), QSize(80, 40));
    // Default: the current board at 10 px/mm.
    r = RunPlqHarness({"render", Path("two.plq6"), Path("current.png")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(QImage(Path("current.png")).size(), QSize(600, 400));
}

TEST_F(HarnessRenderTest, RefusesWhatItCannotDo)
{
    const QString project = SaveEveryKind();
    bt_test::writeAll(Path("foreign.plq6"), "not a project at all");
    struct Case {
        const char* what;
        QStringList args;
        int exitCode;
    };
    // Exit code 1 stands for input that cannot be loaded or painted, 2 for a picture that cannot
    // be written, 64 for a wrong command line. At 100000 pixels per mm the picture would be
    // 6000000 x 4000000 pixels. The text "nan" is one that floating-point parsers commonly accept,
    // so it needs a case beside the negative number.
    const Case cases[] = {
        {"damaged file", {"render", Path("foreign.plq6"), Path("x.png")}, 1},
        {"missing file", {"render", Path("none.plq6"), Path("x.png")}, 1},
        {"no such board", {"render", project, Path("x.png"), "--board", "3"}, 1},
        {"picture too large", {"render", project, Path("x.png"), "--ppmm", "100000"}, 1},
        {"unwritable output", {"render", project, Path("no/such/folder/x.png")}, 2},
        {"negative resolution", {"render", project, Path("x.png"), "--ppmm", "-2"}, 64},
        {"resolution not a number", {"render", project, Path("x.png"), "--ppmm", "nan"}, 64},
        {"unknown option", {"render", project, Path("x.png"), "--zoom", "2"}, 64},
        {"option without value", {"render", project, Path("x.png"), "--board"}, 64},
    };
    for (const Case& c : cases) {
        const bt_test::ProcessRun r = RunPlqHarness(c.args);
        EXPECT_FALSE(r.crashed) << c.what;
        EXPECT_EQ(r.exitCode, c.exitCode) << c.what << ": " << r.err.toStdString();
        EXPECT_FALSE(r.err.isEmpty()) << c.what;
    }
    // One check after the loop is enough, as the cases share this output name, except the one
    // whose folder is missing.
    EXPECT_FALSE(QFile::exists(Path("x.png")));
}

TEST_F(HarnessRenderTest, ShortWriteLeavesTheEarlierPicture)
{
    const QString project = SaveEveryKind();
    const QString whole = Path("whole.png");
    ASSERT_EQ(RunPlqHarness({"render", project, whole}).exitCode, 0);
    const qint64 size = QFileInfo(whole).size();
    // Half of the size must stay well above zero, so that the capped run fails partway through the
    // picture and not at its first byte.
    ASSERT_GT(size, 1000);
    const QString png = Path("board.png");
    bt_test::writeAll(png, "earlier picture");
    // Declared outside the block so that the checks below run after the limit has gone out of
    // scope.
    bt_test::ProcessRun r;
    {
        // The harness inherits the cap: about half of its picture fits, the
        // way a disk fills up in the middle of a file.
        bt_test::FileSizeLimit limit(rlim_t(size / 2));
        r = RunPlqHarness({"render", project, png});
    }
    // Writing past a file size limit raises SIGXFSZ, which ends a process by default. The harness
    // has to survive that and report the failed write, whose system text is "File too large".
    EXPECT_FALSE(r.crashed);
    EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("board.png could not be written: File too large")) << r.err.toStdString();
    EXPECT_EQ(bt_test::readAll(png), QByteArray("earlier picture"));
}

}  // namespace
