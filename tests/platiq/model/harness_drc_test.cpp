// The drc command of plq-harness, run as a process: a board with known
// violations lists them, a clean one none, the settings file's rules hold,
// and bad input gives a message and an exit code.
#include "project_test_support.h"
#include "support/test_support.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

bt_test::ProcessRun Harness(const QStringList& args)
{
    return bt_test::runProgram(QStringLiteral(BT_BIN_DIR "/plq-harness"), args);
}

class HarnessDrcTest : public ProjectTest {
protected:
    QTemporaryDir dir;
    QString Path(const QString& name) const { return dir.filePath(name); }
    // The settings file the program reads, in the folder the tests use.
    static QString SettingsFile()
    {
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Platiq60/PLATIQ60.INI";
    }
    void TearDown() override
    {
        QFile::remove(SettingsFile());
        ProjectTest::TearDown();
    }

    // A board whose zero point is its lower left corner, with a pad drilled
    // too small at (10, 10) mm, a thin track around (35, 10) mm and two tracks
    // too close to each other around (20, 50) mm; `clean` leaves out all three.
    QString WriteBoard(const QString& name, bool clean)
    {
        plq::TObjektList list;
        if (!clean) {
            auto pad = mt::Pad(100000, -900000, 8000, 1000);
            pad->SolderMask = 1;
            list.Add(std::move(pad));
            list.Add(mt::Track({mt::P(300000, -900000), mt::P(400000, -900000)}, 1000));
            list.Add(mt::Track({mt::P(100000, -500000), mt::P(300000, -500000)}, 3000));
            list.Add(mt::Track({mt::P(100000, -496000), mt::P(300000, -496000)}, 3000));
        }
        auto fine = mt::Pad(800000, -800000, 8000, 4000);
        fine->SolderMask = 1;
        list.Add(std::move(fine));
        list.Add(mt::Track({mt::P(800000, -200000), mt::P(1000000, -200000)}, 3000));
        auto data = mt::OneBoard(std::move(list));
        data->Boards[0].Platine.Nullpunkt = {0, -1000000};
        const QString path = Path(name);
        bt_test::writeAll(path, plq::WriteProjectData(*data));
        return path;
    }
};

}  // namespace

TEST_F(HarnessDrcTest, ListsTheKnownViolationsAndTheirCount)
{
    const QString board = WriteBoard("faulty.plq6", false);
    for (const char* threads : {"1", "0", "4"}) {
        SCOPED_TRACE(threads);
        const bt_test::ProcessRun r = Harness({"drc", board, "--threads", threads});
        ASSERT_FALSE(r.crashed);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 4) << r.out.toStdString();
        EXPECT_EQ(lines[0], "Drilling too small: 10.000, 10.000 mm, layer 1");
        EXPECT_EQ(lines[1], "Track too thin: 35.000, 10.000 mm, layer 1");
        EXPECT_TRUE(lines[2].startsWith("Distance: ") && lines[2].endsWith(" mm, layer 1")) << lines[2].toStdString();
        // The collision lies between the two tracks, somewhere along them.
        const QStringList at = lines[2].mid(10).chopped(12).split(", ");
        ASSERT_EQ(at.size(), 2);
        EXPECT_GE(at[0].toDouble(), 10);
        EXPECT_LE(at[0].toDouble(), 30);
        EXPECT_NEAR(at[1].toDouble(), 50.2, 0.1);
        EXPECT_EQ(lines[3], "3 errors: Distance 1, Drilling too small 1, Track too thin 1");
    }
}

TEST_F(HarnessDrcTest, ACleanBoardHasNone)
{
    const bt_test::ProcessRun r = Harness({"drc", WriteBoard("clean.plq6", true)});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "0 errors\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(HarnessDrcTest, TheRulesOfTheSettingsFileHold)
{
    const QString board = WriteBoard("faulty.plq6", false);
    QDir().mkpath(QFileInfo(SettingsFile()).path());
    // Drill minimum off, tracks down to 0.05 mm allowed, copper clearance 0.05 mm.
    bt_test::writeAll(SettingsFile(), "[DRC]\r\nBohrMin=0\r\nWTrackMin=500\r\nWKupfer=500\r\n");
    const bt_test::ProcessRun r = Harness({"drc", board});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "0 errors\n");
    bt_test::writeAll(SettingsFile(), "[DRC]\r\nKupfer=0\r\nTrackMin=0\r\n");
    EXPECT_EQ(Harness({"drc", board}).out, "Drilling too small: 10.000, 10.000 mm, layer 1\n1 error: Drilling too small 1\n");
}

TEST_F(HarnessDrcTest, BadInputGivesAMessageAndAnExitCode)
{
    const QString board = WriteBoard("faulty.plq6", false);
    const bt_test::ProcessRun missing = Harness({"drc", Path("missing.plq6")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_FALSE(missing.err.isEmpty());
    bt_test::writeAll(Path("junk.plq6"), "no project at all");
    const bt_test::ProcessRun junk = Harness({"drc", Path("junk.plq6")});
    EXPECT_EQ(junk.exitCode, 1);
    EXPECT_FALSE(junk.crashed);
    EXPECT_FALSE(junk.err.isEmpty());
    EXPECT_EQ(junk.out, "");
    EXPECT_EQ(Harness({"drc", board, "--board", "1"}).exitCode, 1);
    EXPECT_EQ(Harness({"drc", board, "--board", "0"}).exitCode, 0);
    EXPECT_EQ(Harness({"drc"}).exitCode, 64);
    EXPECT_EQ(Harness({"drc", board, "--threads"}).exitCode, 64);
    EXPECT_EQ(Harness({"drc", board, "--threads", "-1"}).exitCode, 64);
    EXPECT_EQ(Harness({"drc", board, "--boards", "0"}).exitCode, 64);
}
