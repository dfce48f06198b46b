// The import-gerber command of plq-harness, run as a process: a project from
// our own Gerber output, the board it makes, and what bad input gives.
#include "platiq/model/platine.h"
#include "platiq/model/project_file.h"
#include "platiq/model/view_state.h"
#include "support/test_support.h"
#include "tools/plq_fixtures.h"

#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Arguments go over as a list, without a shell, so paths need no quoting. The result keeps a crash
// apart from an ordinary exit code.
bt_test::ProcessRun Harness(const QStringList& args)
{
    return bt_test::runProgram(QStringLiteral(BT_BIN_DIR "/plq-harness"), args);
}

}  // namespace

// The project goes out through the gerber command and comes back through import-gerber, so the two
// commands meet only in the files and their names.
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
    // At least two files are needed, or the check for both copper sides below could not hold.
    ASSERT_GE(files.size(), 2);
    const QString back = dir.filePath("back.plq6");
    // The files are passed without a slot prefix such as K1:, which leaves the layer to be worked
    // out from each file name.
    const bt_test::ProcessRun imported = Harness(QStringList{"import-gerber", back} + files);
    ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();

    const plq::TLoadResult read = plq::ReadProjectFile(back);
    ASSERT_TRUE(read.Ok);
    ASSERT_EQ(read.Data->Boards.size(), 1u);
    const plq::TBoard& board = read.Data->Boards[0];
    EXPECT_EQ(board.Name, "XGerber");
    // A loose lower bound: the import need not give back the 500 elements one for one.
    EXPECT_GT(board.Platine.ObjektList.Count(), 200);
    // Each file went to the layer its name tells.
    bool top = false, bottom = false;
    // One element on each side is enough. Layer 1 is the top copper and layer 3 the bottom.
    for (const plq::TObjekt* o : board.Platine.ObjektList) {
        top = top || o->Layer == 1;
        bottom = bottom || o->Layer == 3;
    }
    EXPECT_TRUE(top && bottom);
    // The zero point lies 5 mm in from the left and 5 mm above the lower edge. Units are 1/10000
    // mm and y is negative below the upper edge, hence 50000 minus the height.
    EXPECT_EQ(board.Platine.Nullpunkt.x, 50000);
    EXPECT_EQ(board.Platine.Nullpunkt.y, 50000 - board.Platine.PlatineHeight);

    // No files at all: an empty 10 x 10 mm board.
    const QString empty = dir.filePath("empty.plq6");
    ASSERT_EQ(Harness({"import-gerber", empty}).exitCode, 0);
    const plq::TLoadResult none = plq::ReadProjectFile(empty);
    ASSERT_TRUE(none.Ok);
    EXPECT_EQ(none.Data->Boards[0].Platine.PlatineWidth, 100000);
    EXPECT_EQ(none.Data->Boards[0].Platine.PlatineHeight, 100000);
    // The same rule for the zero point: 50000 - 100000 = -50000.
    EXPECT_EQ(none.Data->Boards[0].Platine.Nullpunkt.y, -50000);
}

TEST(GerberImportHarness, BadInputGivesAMessageAndAnExitCode)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("out.plq6");
    // The part before the colon names the slot, the rest is the path. The message has to name the
    // file that could not be read.
    const bt_test::ProcessRun missing = Harness({"import-gerber", out, "K1:" + dir.filePath("missing.gbr")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains("missing.gbr")) << missing.err.toStdString();

    bt_test::writeAll(dir.filePath("bad.gbr"), "%FSLAX34Y34*%\n%MOMM*%\nDX*\n");
    const bt_test::ProcessRun bad = Harness({"import-gerber", out, "K1:" + dir.filePath("bad.gbr")});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_FALSE(bad.crashed);
    EXPECT_TRUE(bad.err.contains("bad.gbr") && bad.err.contains("line 3")) << bad.err.toStdString();
    // Both failed runs were given this path, so neither may have left a project behind.
    EXPECT_FALSE(QFile::exists(out));

    // No output path, an unknown word for --zeros and a digit count out of range. Since bad.gbr
    // alone gives 1, the 64 shows that options are judged before the file is read.
    EXPECT_EQ(Harness({"import-gerber"}).exitCode, 64);
    EXPECT_EQ(Harness({"import-gerber", out, "--zeros", "some", dir.filePath("bad.gbr")}).exitCode, 64);
    EXPECT_EQ(Harness({"import-gerber", out, "--digits", "24", dir.filePath("bad.gbr")}).exitCode, 64);
}

// Files that hold no Gerber or drill data at all are refused: the program
// would ask whether to go on, and without anyone to ask the answer is no.
TEST(GerberImportHarness, FilesWithoutGerberDataAreRefused)
{
    QTemporaryDir dir;
    // A real PNG, so the import meets binary data and not just text under a picture's name.
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(dir.filePath("board.png")));
    bt_test::writeAll(dir.filePath("placement.csv"), "Designator,Mid X,Mid Y,Rotation\nR1,10.0mm,20.0mm,90\n");
    bt_test::writeAll(dir.filePath("note.txt"), "Please route the board with 0.3 mm tracks.\n");
    // A PDF starts with a percent sign, as extended Gerber commands do, so the first character
    // alone can't decide.
    bt_test::writeAll(dir.filePath("doc.pdf"), "%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\n%%EOF\n");
    bt_test::writeAll(dir.filePath("empty.gbr"), "");
    const QString out = dir.filePath("out.plq6");
    // The argument is a file name with an optional slot before it, the message a part of what must
    // be printed. DRILL: leads to the Excellon reader and so to the other wording.
    struct Case {
        const char* argument;
        const char* message;
    } cases[] = {
        {"board.png", "valid XGerber-file"},         {"placement.csv", "valid XGerber-file"},
        {"note.txt", "valid XGerber-file"},          {"doc.pdf", "valid XGerber-file"},
        {"K2:empty.gbr", "valid XGerber-file"},      {"DRILL:note.txt", "valid Excellon-file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        QString argument = QString::fromLatin1(c.argument);
        // The folder has to go between slot and name. For "K2:empty.gbr" the colon is at 2, so
        // left(3) keeps "K2:" and mid(3) the name. Without a colon the index is -1, so left(0) is
        // empty and mid(0) is the whole name.
        const qsizetype colon = argument.indexOf(u':');
        argument = argument.left(colon + 1) + dir.filePath(argument.mid(colon + 1));
        const bt_test::ProcessRun run = Harness({"import-gerber", out, argument});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_FALSE(run.crashed);
        EXPECT_TRUE(run.err.contains(QLatin1String(c.message))) << run.err.toStdString();
        EXPECT_FALSE(QFile::exists(out));
    }
    // A Gerber file beside one that is none: nothing is written either.
    bt_test::writeAll(dir.filePath("top.gbr"), "%FSLAX34Y34*%\n%MOMM*%\n%ADD10C,1*%\nD10*\nX0Y0D03*\nM02*\n");
    // The good file comes first, so it has a chance to be read before the bad one stops the run.
    const bt_test::ProcessRun mixed = Harness({"import-gerber", out, "K1:" + dir.filePath("top.gbr"), "K2:" + dir.filePath("note.txt")});
    EXPECT_EQ(mixed.exitCode, 1);
    EXPECT_TRUE(mixed.err.contains("note.txt")) << mixed.err.toStdString();
    EXPECT_FALSE(QFile::exists(out));
    // The same good file on its own succeeds, which shows that note.txt caused the refusal above.
    ASSERT_EQ(Harness({"import-gerber", out, "K1:" + dir.filePath("top.gbr")}).exitCode, 0);
}

// Every Gerber and Excellon example file the gerbv package ships, and the
// other files beside them (pictures, PDF and PostScript prints, placement
// lists, notes): each is imported or refused with a message, never a crash.
TEST(GerberImportHarness, ExampleFilesOfTheViewerImportOrAreRefused)
{
    const QDir examples(QStringLiteral("/usr/share/doc/gerbv/examples"));
    if (!examples.exists())
        GTEST_SKIP() << "gerbv's examples are not installed";
    QStringList files;
    // Only files exactly one folder below the examples are collected.
    for (const QString& sub : examples.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        for (const QFileInfo& f : QDir(examples.filePath(sub)).entryInfoList(QDir::Files))
            files << f.absoluteFilePath();
    ASSERT_GT(files.size(), 50);
    QTemporaryDir dir;
    int imported = 0, refused = 0, elements = 0;
    // The match is case-sensitive, which is why DRL is listed beside drl.
    const QRegularExpression drill(QStringLiteral("\\.(drl|exc|cnc|ncd|tap|DRL|drd)$"));
    // The endings are tied to the end of the path, but README and mail match anywhere in it.
    const QRegularExpression other(QStringLiteral("\\.(png|jpg|pdf|ps|txt|TXT|csv|xy|pcb|REP|RUL|LDP|DRR|apr|gap|apt)$|README|mail"));
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        const QString out = dir.filePath("out.plq6");
        // All runs share one output path. A project left from the previous import would make a
        // refused file look as if it had written something.
        QFile::remove(out);
        const bool isDrill = drill.match(file).hasMatch();
        const bt_test::ProcessRun run = Harness({"import-gerber", out, (isDrill ? "DRILL:" : "K1:") + file});
        EXPECT_FALSE(run.crashed);
        // Any other code, such as 64, ends the test, since the counts below know only imported and
        // refused.
        ASSERT_TRUE(run.exitCode == 0 || run.exitCode == 1) << run.exitCode << " " << run.err.toStdString();
        if (run.exitCode == 0) {
            ++imported;
            const plq::TLoadResult read = plq::ReadProjectFile(out);
            ASSERT_TRUE(read.Ok);
            elements += read.Data->Boards[0].Platine.ObjektList.Count();
            // This holds one way only: a file that does not match may still be refused.
            EXPECT_FALSE(other.match(file).hasMatch()) << "imported what holds no Gerber data";
        } else {
            ++refused;
            EXPECT_FALSE(run.err.trimmed().isEmpty());
            EXPECT_FALSE(QFile::exists(out));
        }
    }
    std::printf("%d imported (%d elements), %d refused\n", imported, elements, refused);
    // Without these lower bounds an import that refused everything would pass.
    EXPECT_GT(imported, 40);
    EXPECT_GT(elements, 10000);
}
