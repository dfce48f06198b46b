// Printing and export judged by independent tools: pdfinfo for the printed
// pages, identify, djpeg and giftext for the bitmaps, emf2svg-conv for the
// metafile, xmllint and rsvg-convert for the SVG (whose raster is compared
// with our own bitmap export). wirla-harness runs as a process, as others
// use it.
#include "support/test_support.h"
#include "tools/wirla_fixtures.h"
#include "tools/wirla_text_fixtures.h"
#include "wirla/elements/document.h"
#include "wirla/elements/polyline.h"
#include "wirla/elements/rechteck.h"
#include "wirla/output/graphics_export.h"
#include "wirla/output/wirla_print.h"
#include "wirla/page/editor.h"

#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace wirla;

namespace {

bt_test::ProcessRun Harness(const QStringList& args)
{
    return bt_test::runProgram(QStringLiteral(BT_BIN_DIR "/wirla-harness"), args);
}

void addDrawing(TPage& page)
{
    auto r = std::make_unique<TRechteck>();
    r->SetRect({300, 300, 1500, 1000});
    r->NoFill = 0;
    r->Style.FillColor = 0x40C0FF;
    r->Style.PenWidth = 8;
    r->Recalc();
    page.Elements.push_back(std::move(r));
    auto p = std::make_unique<TPolyline>();
    p->Points = {{200, 1800}, {2600, 1800}, {2600, 400}};
    p->Style.PenWidth = 30;
    p->Style.PenColor = pf::clBlue;
    page.Elements.push_back(std::move(p));
}

// Pages 1 and 3 portrait A4, page 2 landscape A4, each with a drawing.
QByteArray threePages()
{
    TDocument doc;
    for (int i = 0; i < 3; ++i) {
        auto p = std::make_unique<TPage>();
        p->PageName = QStringLiteral("Blatt %1").arg(i + 1);
        p->Portrait = i != 1;
        p->PageWidth = p->Portrait ? 210 : 297;
        p->PageHeight = p->Portrait ? 297 : 210;
        addDrawing(*p);
        doc.Pages.push_back(std::move(p));
    }
    return WriteDocument(doc, TContainerKind::Document);
}

// "Page    2 size: 841.89 x 595.276 pts (A4)" for each page of the PDF.
QStringList pdfPageSizes(const QString& pdf)
{
    const bt_test::ProcessRun r = bt_test::runProgram("pdfinfo", {"-f", "1", "-l", "100", pdf});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    QStringList out;
    static const QRegularExpression re(QStringLiteral("Page +\\d+ size: +([0-9.]+) x ([0-9.]+) pts"));
    for (auto it = re.globalMatch(r.out); it.hasNext();) {
        const auto m = it.next();
        out << (m.captured(1).toDouble() < m.captured(2).toDouble() ? "P" : "L");
        // A4 in points, 297 x 210 mm.
        const double a = std::max(m.captured(1).toDouble(), m.captured(2).toDouble());
        const double b = std::min(m.captured(1).toDouble(), m.captured(2).toDouble());
        EXPECT_NEAR(a * 25.4 / 72, 297, 0.1);
        EXPECT_NEAR(b * 25.4 / 72, 210, 0.1);
    }
    return out;
}

}  // namespace

TEST(WirlaPrint, HarnessPrintsEachPageInItsOrientationAndTheChosenPages)
{
    QTemporaryDir dir;
    const QString in = dir.filePath("drei.wry7");
    bt_test::writeAll(in, threePages());
    const QString all = dir.filePath("all.pdf"), some = dir.filePath("some.pdf");
    bt_test::ProcessRun r = Harness({"print", in, all});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(pdfPageSizes(all), QStringList({"P", "L", "P"}));
    // "1, 3": only pages 1 and 3.
    r = Harness({"print", in, some, "--pages", "1, 3"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(pdfPageSizes(some), QStringList({"P", "P"}));
    const bt_test::ProcessRun info = bt_test::runProgram("pdfinfo", {some});
    EXPECT_TRUE(info.out.contains(QRegularExpression("Title: +drei.wry7"))) << info.out.toStdString();

    // Bad input: a message and a non-zero exit, no file.
    r = Harness({"print", in, dir.filePath("none.pdf"), "--pages", "7"});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_FALSE(r.crashed);
    EXPECT_TRUE(r.err.contains("names none")) << r.err.toStdString();
    bt_test::writeAll(dir.filePath("bad.wry7"), "WIRLA70 nonsense");
    r = Harness({"print", dir.filePath("bad.wry7"), dir.filePath("bad.pdf")});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_FALSE(r.crashed);
    EXPECT_FALSE(QFile::exists(dir.filePath("bad.pdf")));
    EXPECT_EQ(Harness({"print", in}).exitCode, 2);
}

TEST(WirlaPrint, BannersGiveOneSheetPerTileInThePagesOrientation)
{
    QTemporaryDir dir;
    std::vector<std::unique_ptr<TEditor>> pages;
    std::vector<TPrintJobPage> jobs;
    for (int i = 0; i < 3; ++i) {
        auto ed = std::make_unique<TEditor>();
        addDrawing(ed->Page());
        ed->PrintPortrait = i != 1;
        ed->BannerPagesX = 2;
        ed->BannerPagesY = 1;
        ed->BannerOverlap = 10;
        jobs.push_back({ed.get(), PrintSettingsOf(*ed)});
        pages.push_back(std::move(ed));
    }
    const QString pdf = dir.filePath("banner.pdf");
    PrintPagesToPdf(pdf, jobs, "banner");
    EXPECT_EQ(pdfPageSizes(pdf), QStringList({"P", "P", "L", "L", "P", "P"}));

    // Page 2 in landscape: the first sheet prints drawing x 0..287 mm (the
    // printable width), the second starts 10 mm earlier, at 277 mm. The
    // horizontal line (20..260 mm at y 180 mm) lies on the first sheet only.
    const bt_test::ProcessRun png =
        bt_test::runProgram("pdftoppm", {"-r", "50", "-png", "-f", "3", "-l", "4", pdf, dir.filePath("s")});
    ASSERT_EQ(png.exitCode, 0) << png.err.toStdString();
    const QImage first(dir.filePath("s-3.png")), second(dir.filePath("s-4.png"));
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(second.isNull());
    EXPECT_GT(first.width(), first.height());
    auto darkInRow = [](const QImage& img, int y) {
        int n = 0;
        for (int x = 0; x < img.width(); ++x)
            n += qGray(img.pixel(x, y)) < 128;
        return n;
    };
    const int y = int((5 + 180) / 25.4 * 50);
    EXPECT_GT(darkInRow(first, y), first.width() / 2);
    EXPECT_EQ(darkInRow(second, y), 0);  // the drawing ends before the second strip
}

// An old document's page size field may hold anything; a page no sheet can
// have is refused on reading, naming its size, and nothing is written.
TEST(WirlaExport, APageNoSheetCanHaveIsRefusedWithItsSize)
{
    QTemporaryDir dir;
    TDocument doc;
    auto p = std::make_unique<TPage>();
    p->PageWidth = 536871209;
    addDrawing(*p);
    doc.Pages.push_back(std::move(p));
    const QString in = dir.filePath("wide.wry7");
    bt_test::writeAll(in, WriteDocument(doc, TContainerKind::Document));
    const QStringList runs[] = {
        {"export", in, dir.filePath("out.svg")}, {"export", in, dir.filePath("out.bmp")},
        {"render", in, dir.filePath("out.png")}, {"svg", in, dir.filePath("out.svg")},
        {"print", in, dir.filePath("out.pdf")},
    };
    for (const QStringList& args : runs) {
        const bt_test::ProcessRun r = Harness(args);
        EXPECT_FALSE(r.crashed) << args.join(' ').toStdString();
        EXPECT_EQ(r.exitCode, 1) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains("a page of 536871209 x 210 mm")) << r.err.toStdString();
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"wide.wry7"});
}

TEST(WirlaExport, HarnessWritesEveryFormatAtTheRightSize)
{
    QTemporaryDir dir;
    // WIRLA_KEEP_EXPORTS=1 keeps the files for a look.
    dir.setAutoRemove(qEnvironmentVariableIsEmpty("WIRLA_KEEP_EXPORTS"));
    TDocument doc;
    auto p = std::make_unique<TPage>();  // 297 x 210 mm
    addDrawing(*p);
    // The element showcase at the top right and the texts at the bottom right.
    for (int part = 0; part < 2; ++part) {
        TElementList list = part == 0 ? fixtures::Showcase() : fixtures::TextShowcase();
        for (auto& e : list) {
            e->MoveBy({1550, part == 0 ? 50.0f : 1080.0f});
            p->Elements.push_back(std::move(e));
        }
    }
    doc.Pages.push_back(std::move(p));
    const QString in = dir.filePath("plan.wry7");
    bt_test::writeAll(in, WriteDocument(doc, TContainerKind::Document));

    for (const char* ext : {"bmp", "jpg", "gif", "emf", "svg"}) {
        const bt_test::ProcessRun r = Harness({"export", in, dir.filePath(QStringLiteral("plan.") + ext), "--dpi", "150"});
        ASSERT_EQ(r.exitCode, 0) << ext << ": " << r.err.toStdString();
    }
    // 297 x 210 mm at 150 dpi.
    const bt_test::ProcessRun bmp = bt_test::runProgram("identify", {"-format", "%m %w %h", dir.filePath("plan.bmp")});
    EXPECT_TRUE(bmp.out.trimmed().startsWith("BMP")) << bmp.out.toStdString();
    EXPECT_TRUE(bmp.out.trimmed().endsWith(" 1754 1240")) << bmp.out.toStdString();
    const bt_test::ProcessRun jpg = bt_test::runProgram("djpeg", {"-pnm", "-outfile", dir.filePath("plan.ppm"), dir.filePath("plan.jpg")});
    ASSERT_EQ(jpg.exitCode, 0) << jpg.err.toStdString();
    EXPECT_TRUE(bt_test::readAll(dir.filePath("plan.ppm")).startsWith("P6\n1754 1240\n255\n"));
    const bt_test::ProcessRun gif = bt_test::runProgram("giftext", {dir.filePath("plan.gif")});
    ASSERT_EQ(gif.exitCode, 0) << gif.err.toStdString();
    EXPECT_TRUE(gif.out.contains("Screen Size - Width = 1754, Height = 1240")) << gif.out.toStdString();
    const bt_test::ProcessRun jpgId = bt_test::runProgram("identify", {"-format", "%m %w %h %[colorspace]", dir.filePath("plan.jpg")});
    EXPECT_EQ(jpgId.out.trimmed(), "JPEG 1754 1240 sRGB");

    // The metafile converts, and the result is XML.
    const bt_test::ProcessRun emf =
        bt_test::runProgram("emf2svg-conv", {"-i", dir.filePath("plan.emf"), "-o", dir.filePath("emf.svg")});
    ASSERT_EQ(emf.exitCode, 0) << emf.err.toStdString() << emf.out.toStdString();
    const bt_test::ProcessRun emfXml = bt_test::runProgram("xmllint", {"--noout", dir.filePath("emf.svg")});
    EXPECT_EQ(emfXml.exitCode, 0) << emfXml.err.toStdString();
    const QByteArray emfSvg = bt_test::readAll(dir.filePath("emf.svg"));
    EXPECT_TRUE(emfSvg.contains("<path") || emfSvg.contains("<polygon")) << emfSvg.left(2000).toStdString();

    // The SVG is well formed, renders, and looks like our own bitmap.
    const bt_test::ProcessRun xml = bt_test::runProgram("xmllint", {"--noout", dir.filePath("plan.svg")});
    EXPECT_EQ(xml.exitCode, 0) << xml.err.toStdString();
    const bt_test::ProcessRun rsvg = bt_test::runProgram(
        "rsvg-convert", {"-w", "1754", "-h", "1240", "-b", "white", "-o", dir.filePath("svg.png"), dir.filePath("plan.svg")});
    ASSERT_EQ(rsvg.exitCode, 0) << rsvg.err.toStdString();
    const QImage theirs = QImage(dir.filePath("svg.png")).convertToFormat(QImage::Format_RGB32);
    const QImage ours = QImage(dir.filePath("plan.bmp")).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(theirs.size(), ours.size());
    // Compared in blocks of 8 x 8 pixels, so that anti-aliased edges and a
    // pixel of drift do not count; a block differs when its mean grey is
    // more than 40 levels apart.
    int blocks = 0, differing = 0, inked = 0;
    for (int by = 0; by + 8 <= ours.height(); by += 8) {
        for (int bx = 0; bx + 8 <= ours.width(); bx += 8) {
            double a = 0, b = 0;
            for (int y = by; y < by + 8; ++y)
                for (int x = bx; x < bx + 8; ++x) {
                    a += qGray(ours.pixel(x, y));
                    b += qGray(theirs.pixel(x, y));
                }
            ++blocks;
            inked += a / 64 < 250;
            differing += std::abs(a - b) / 64 > 40;
        }
    }
    EXPECT_GT(inked, blocks / 10);  // the drawing is there
    EXPECT_LT(differing, blocks / 100) << differing << " of " << blocks;

    // An unknown extension and a missing page are refused.
    EXPECT_NE(Harness({"export", in, dir.filePath("plan.png")}).exitCode, 0);
    EXPECT_NE(Harness({"export", in, dir.filePath("x.bmp"), "--page", "2"}).exitCode, 0);
    EXPECT_EQ(Harness({"export", in, dir.filePath("x.bmp"), "--dpi"}).exitCode, 2);
}
