// wirla-harness on documents, run as a process as others use it.
#include "support/harness_writes.h"
#include "support/test_support.h"
#include "tools/wirla_fixtures.h"
#include "wirla/elements/document.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace wirla;

namespace {

// Runs the built wirla-harness as a separate process and judges it from outside, by its exit code,
// its output text and the files it leaves. Inputs are either stored fixtures or a three-page
// document built in memory by showcaseDocument and saved to a temporary folder before the program
// starts. Results are then compared byte for byte, fed back into the harness, or handed to
// external tools, which must be installed for the tests to pass. A start or exit failure is
// asserted first where later checks depend on the output.
bt_test::ProcessRun Harness(const QStringList& args)
{
    return bt_test::runProgram(QStringLiteral(BT_BIN_DIR "/wirla-harness"), args);
}

QString fixture(const char* name) { return QStringLiteral(BT_FIXTURES "/wirla/") + QLatin1String(name); }

// The showcase on page 2 of 3, page 2 current.
QByteArray showcaseDocument()
{
    TDocument doc;
    // The index counts from zero, so 1 is the second page; the dump and the --page option count
    // from one.
    doc.CurrentPage = 1;
    for (int i = 0; i < 3; ++i) {
        auto p = std::make_unique<TPage>();
        p->PageName = QStringLiteral("Seite %1").arg(i + 1);
        // Only the middle page gets elements and a size of its own, so output made from another
        // page would differ.
        if (i == 1) {
            p->Elements = fixtures::Showcase();
            p->PageWidth = 140;
            p->PageHeight = 100;
        }
        // The document takes ownership, and p is empty afterwards, so the page has to be filled in
        // before this.
        doc.Pages.push_back(std::move(p));
    }
    return WriteDocument(doc, TContainerKind::Document);
}

}  // namespace

TEST(WirlaHarnessDocuments, RoundTripDumpRenderAndSvg)
{
    QTemporaryDir dir;
    const QString in = dir.filePath("show.wry7"), out = dir.filePath("out.wry7"), png = dir.filePath("p.png"),
                  svg = dir.filePath("p.svg");
    bt_test::writeAll(in, showcaseDocument());
    const bt_test::ProcessRun rt = Harness({"roundtrip", in, out});
    ASSERT_EQ(rt.exitCode, 0) << rt.err.toStdString();
    // Reading and writing again must lose nothing: the input came from WriteDocument in this
    // process, the output from the harness.
    EXPECT_EQ(bt_test::readAll(out), bt_test::readAll(in));

    const bt_test::ProcessRun d = Harness({"dump", in});
    ASSERT_EQ(d.exitCode, 0) << d.err.toStdString();
    EXPECT_TRUE(d.out.contains("pages 3, current 2")) << d.out.toStdString();
    EXPECT_TRUE(d.out.contains("page 2 \"Seite 2\" 140 x 100 mm")) << d.out.toStdString();
    EXPECT_TRUE(d.out.contains("    group ")) << d.out.toStdString();

    // The current page at 254 dpi: one pixel per 0.1 mm.
    const bt_test::ProcessRun r = Harness({"render", in, png, "--dpi", "254"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QImage image(png);
    // 254 dpi is 10 pixels per mm, so the 140 x 100 mm page becomes 1400 x 1000 pixels.
    EXPECT_EQ(image.size(), QSize(1400, 1000));
    // Half a millimetre from the corner there is only paper, which must be painted white.
    EXPECT_EQ(image.pixel(5, 5), qRgb(255, 255, 255));
    EXPECT_EQ(bt_test::runProgram("identify", {png}).exitCode, 0);

    ASSERT_EQ(Harness({"svg", in, svg, "--page", "2"}).exitCode, 0);
    // xmllint only proves that the XML is well formed; rsvg-convert then proves that the drawing
    // can be rendered.
    EXPECT_EQ(bt_test::runProgram("xmllint", {"--noout", svg}).exitCode, 0);
    EXPECT_EQ(bt_test::runProgram("rsvg-convert", {"-o", dir.filePath("svg.png"), svg}).exitCode, 0);
}

TEST(WirlaHarnessDocuments, OlderVersionsAreWrittenAsTheCurrentOne)
{
    QTemporaryDir dir;
    for (const char* name : {"v40.wry", "v55.wry", "v60.wry", "v70_scale.wry7", "v70.sbk", "headerless.sbk"}) {
        // The output keeps the extension of its fixture, as the check of the leading bytes below
        // depends on it.
        const QString out = dir.filePath(QStringLiteral("out_") + QLatin1String(name));
        const bt_test::ProcessRun rt = Harness({"roundtrip", fixture(name), out});
        ASSERT_EQ(rt.exitCode, 0) << name << rt.err.toStdString();
        const QByteArray data = bt_test::readAll(out);
        // The two kinds of file carry the version differently. An .sbk file starts with it negated
        // as a little-endian 32-bit number: ba ff ff ff is -70. The others have the text WIRLA70
        // after one leading byte.
        if (QLatin1String(name).endsWith(QLatin1String(".sbk")))
            EXPECT_EQ(data.left(4), QByteArray::fromHex("baffffff")) << name;
        else
            EXPECT_EQ(data.mid(1, 7), "WIRLA70") << name;
        // Dumping the new file proves that it can be read back, not just that its first bytes are
        // right.
        const bt_test::ProcessRun d = Harness({"dump", out});
        EXPECT_EQ(d.exitCode, 0) << name;
        EXPECT_TRUE(d.out.contains("version 70")) << name;
    }
}

TEST(WirlaHarnessDocuments, BadInputIsAMessageAndNonZeroExit)
{
    QTemporaryDir dir;
    // Each row pairs a command line with words its error text must contain. The rows cover
    // unreadable or missing files, a page that does not exist, a resolution of zero and an option
    // without its value.
    const struct {
        QStringList args;
        const char* words;
    } cases[] = {
        {{"dump", fixture("foreign.wry7")}, "not a Wirla file"},
        {{"dump", fixture("v80.wry7")}, "newer version of Wirla (version 80)"},
        {{"roundtrip", fixture("negative_pages.wry7"), dir.filePath("o")}, "page count"},
        {{"render", fixture("v55.wry"), dir.filePath("o.png"), "--page", "3"}, "no page 3"},
        {{"render", fixture("v55.wry"), dir.filePath("o.png"), "--dpi", "0"}, "usage"},
        {{"svg", fixture("v55.wry"), dir.filePath("o.svg"), "--page"}, "usage"},
        {{"dump", dir.filePath("missing.wry7")}, "missing.wry7"},
    };
    for (const auto& c : cases) {
        const bt_test::ProcessRun r = Harness(c.args);
        // Checked apart from the exit code, since a crash could also count as non-zero.
        EXPECT_FALSE(r.crashed) << c.words;
        EXPECT_NE(r.exitCode, 0) << c.words;
        EXPECT_TRUE(r.err.contains(QLatin1String(c.words))) << c.words << ": " << r.err.toStdString();
    }
}

// Every output goes through the programs' checked, atomic save: onto a pipe
// the command ends with the reason, onto a full disk it fails and the
// earlier file stays.
TEST(WirlaHarnessDocuments, EveryOutputIsWrittenWholeOrNotAtAll)
{
    QTemporaryDir dir;
    // The document commands read the first file, the elements- commands the second, which is a
    // bare element stream.
    const QString doc = dir.filePath("show.wry7"), stream = dir.filePath("show.wel");
    bt_test::writeAll(doc, showcaseDocument());
    bt_test::writeAll(stream, fixtures::WriteStream(fixtures::Showcase()));
    const auto out = [&](const char* name) { return dir.filePath(QStringLiteral("out/") + QLatin1String(name)); };
    // The folder must exist before the harness writes there; it also keeps outputs apart from the
    // two inputs.
    ASSERT_TRUE(QDir().mkpath(dir.filePath("out")));
    // The second member must name the same file as the output argument of its command, as it tells
    // the check where to look.
    std::vector<bt_test::HarnessWrite> writes = {
        {{"roundtrip", doc, out("a.wry7")}, out("a.wry7")},
        {{"render", doc, out("a.png")}, out("a.png")},
        {{"svg", doc, out("a.svg")}, out("a.svg")},
        {{"print", doc, out("a.pdf")}, out("a.pdf")},
        {{"elements-roundtrip", stream, out("b.wel")}, out("b.wel")},
        {{"elements-svg", stream, out("b.svg")}, out("b.svg")},
        {{"elements-render", stream, out("b.png")}, out("b.png")},
        {{"elements-sample", out("c.wel")}, out("c.wel")},
        {{"texts-sample", out("d.wel")}, out("d.wel")},
        {{"component-sample", out("e.wel")}, out("e.wel")},
    };
    // The export command line differs only in the file name, so the extension alone selects the
    // format.
    for (const char* ext : {"bmp", "jpg", "gif", "emf", "svg"}) {
        const QString file = out("x.") + QLatin1String(ext);
        writes.push_back({{"export", doc, file}, file});
    }
    bt_test::ExpectCheckedWrites(QStringLiteral(BT_BIN_DIR "/wirla-harness"), writes);
    // The dump goes to standard output rather than to a named file, so it needs its own check.
    bt_test::ExpectCheckedStandardOutput(QStringLiteral(BT_BIN_DIR "/wirla-harness"), {"dump", doc});
}
