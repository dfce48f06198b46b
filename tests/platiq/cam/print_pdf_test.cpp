// Prints to PDF measured from outside: the files are rasterised with
// pdftoppm (poppler) and the board's frame is measured on the pixels.
#include "platform/errors.h"
#include "platiq/cam/print_painter.h"
#include "platiq/model/platine.h"
#include "platiq/model/project_file.h"
#include "platiq/model/project_test_support.h"
#include "print_test_support.h"
#include "support/test_support.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace plq;
using namespace pt;

namespace {

// Puts boards on paper in two ways, through PrintToPdf in this process and through the plq-harness
// program, and lets poppler's tools report what came out. Sizes go from FrameSize through
// Rasterise to Span, which turns pixels back into millimetres; text and page facts are searched
// for in the output of pdfinfo and pdftotext. The board and the options come from PrintTest, and
// every file lands in the fixture's temporary folder.
constexpr int Dpi = 508;  // 20 pixels per mm
// 508 / 25.4 = 20, so a pixel is 0.05 mm and the 0.2 mm tolerance of the tests is four pixels.
constexpr double PxPerMm = Dpi / 25.4;

// The top-left part of the first page, `mm` large, in grey.
QImage Rasterise(const QString& pdf, QSizeF mm)
{
    // pdftoppm adds the extension itself and -singlefile leaves out the page number, so the
    // picture of frame.pdf is frame.pdf.raster.pgm.
    const QString prefix = pdf + ".raster";
    const bt_test::ProcessRun r = bt_test::runProgram(
        "pdftoppm", {"-r", QString::number(Dpi), "-gray", "-singlefile", "-x", "0", "-y", "0", "-W",
                     QString::number(int(mm.width() * PxPerMm)), "-H", QString::number(int(mm.height() * PxPerMm)),
                     pdf, prefix});
    // EXPECT and not ASSERT, because ASSERT needs a function that returns void. After a failure
    // the picture cannot be loaded and callers get a null image.
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return QImage(prefix + ".pgm");
}

// Paper is 255. The limit just below it also counts the grey pixels that antialiasing leaves along
// the edges of a line.
bool Dark(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 250; }

// The distance in mm between the first and the last dark pixel along row
// `y` (horizontal) or column `x` (vertical).
double Span(const QImage& image, bool horizontal, int at)
{
    const int n = horizontal ? image.width() : image.height();
    // -1 means that no dark pixel has been seen yet.
    int first = -1, last = -1;
    for (int i = 0; i < n; ++i) {
        if (horizontal ? Dark(image, i, at) : Dark(image, at, i)) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    // Gaps between the two ends do not matter, so the frame's opposite sides give its size: dark
    // pixels at 100 and 2100 are 2000 / 20 = 100 mm. A blank row gives 0.
    return first < 0 ? 0 : (last - first) / PxPerMm;
}

const QPageLayout A4(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());

class PrintPdfTest : public PrintTest {
protected:
    // The frame's width and height in mm after printing with `calibration`.
    QSizeF FrameSize(TPrintCalibration calibration = {})
    {
        // The tests leave the board empty and SetUp turns the info line off, so the frame is the
        // only thing to measure.
        opt.Frame = true;
        TObjektList copy;
        MakePrintCopy(copy, board);
        const QString pdf = dir.filePath("frame.pdf");
        PrintToPdf(pdf, opt, copy, calibration, A4, "frame");
        // The cut-out has to hold the whole frame including its offset on the page; 130 x 110 mm
        // is 2600 x 2200 pixels.
        const QImage image = Rasterise(pdf, QSizeF(130, 110));
        // The default QSizeF is -1 x -1, which fails the size checks of the tests.
        if (image.isNull())
            return {};
        // Through the middle of the frame, away from its corners.
        return QSizeF(Span(image, true, int(10 * PxPerMm)), Span(image, false, int(10 * PxPerMm)));
    }
    QTemporaryDir dir;
};

}  // namespace

TEST_F(PrintPdfTest, OneToOnePrintsTrueToSize)
{
    const QSizeF s = FrameSize();
    EXPECT_NEAR(s.width(), 100, 0.2);
    EXPECT_NEAR(s.height(), 80, 0.2);
}

TEST_F(PrintPdfTest, FreeScaleOfFiftyPercentHalvesThePrint)
{
    opt.OneToOne = false;
    // Step 10 has to stand for 50 %, which makes 50 x 40 mm out of 100 x 80 mm.
    opt.ScaleDivisor = ScaleDivisorAt(10);
    const QSizeF s = FrameSize();
    EXPECT_NEAR(s.width(), 50, 0.2);
    EXPECT_NEAR(s.height(), 40, 0.2);
    // The divisor of free scaling does not act while 1:1 is chosen.
    opt.OneToOne = true;
    EXPECT_NEAR(FrameSize().width(), 100, 0.2);
}

TEST_F(PrintPdfTest, CalibrationStretchesEachAxisByItsFactor)
{
    // 100 * 1.01 = 101 mm, five times the tolerance away from an uncalibrated print, while the
    // height must stay as it is.
    const QSizeF s = FrameSize({1.01, 1});
    EXPECT_NEAR(s.width(), 101, 0.2);
    EXPECT_NEAR(s.height(), 80, 0.2);
    EXPECT_NEAR(FrameSize({1, 0.95}).height(), 76, 0.2);
}

TEST_F(PrintPdfTest, PageHoldsTheInfoLineAtTheBottom)
{
    opt.InfoLine = true;
    opt.InfoText = "x.plq6 [A]";
    TObjektList copy;
    const QString pdf = dir.filePath("info.pdf");
    PrintToPdf(pdf, opt, copy, {}, A4, "info");
    const bt_test::ProcessRun info = bt_test::runProgram("pdfinfo", {pdf});
    // The blanks belong to the column layout of pdfinfo and must match it exactly.
    EXPECT_TRUE(info.out.contains("Pages:           1")) << info.out.toStdString();
    EXPECT_TRUE(info.out.contains("A4")) << info.out.toStdString();
    EXPECT_TRUE(info.out.contains("Title:           info")) << info.out.toStdString();
    // "-" sends the text to standard output instead of a file.
    const bt_test::ProcessRun text = bt_test::runProgram("pdftotext", {pdf, "-"});
    // The scale is added by the print; InfoText holds only the part before it.
    EXPECT_TRUE(text.out.contains("x.plq6 [A] - 100 %")) << text.out.toStdString();
}

TEST_F(PrintPdfTest, UnwritableFileIsAnErrorAndLeavesNothing)
{
    TObjektList copy;
    // The folder "missing" is never created, so the file cannot be opened for writing.
    EXPECT_THROW(PrintToPdf(dir.filePath("missing/out.pdf"), opt, copy, {}, A4, "x"), pf::IoError);
    EXPECT_FALSE(QFile::exists(dir.filePath("missing/out.pdf")));
}

namespace {

bt_test::ProcessRun Harness(const QStringList& args)
{
    return bt_test::runProgram(QStringLiteral(BT_BIN_DIR "/plq-harness"), args);
}

}  // namespace

TEST_F(PrintPdfTest, HarnessPrintsTheBoardWithTheDefaultOptions)
{
    // A 100 x 80 mm board whose outline on layer U is a closed track.
    TObjektList elements;
    // Five points for four sides: the repeated first point closes the outline.
    elements.Add(mt::Track({Mm(0, 0), Mm(100, 0), Mm(100, 80), Mm(0, 80), Mm(0, 0)}, 0, 7));
    auto data = mt::OneBoard(std::move(elements));
    data->Boards[0].Platine.PlatineWidth = BoardW;
    data->Boards[0].Platine.PlatineHeight = BoardH;
    const QString project = dir.filePath("outline.plq6");
    // The harness is a process of its own and sees nothing of `opt` or `board`, so everything it
    // needs has to be in the project file.
    bt_test::writeAll(project, WriteProjectData(*data));

    const QString pdf = dir.filePath("outline.pdf");
    const bt_test::ProcessRun r = Harness({"print", project, pdf});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QImage image = Rasterise(pdf, QSizeF(130, 110));
    ASSERT_FALSE(image.isNull());
    EXPECT_NEAR(Span(image, true, int(10 * PxPerMm)), 100, 0.2);
    EXPECT_NEAR(Span(image, false, int(10 * PxPerMm)), 80, 0.2);
    const bt_test::ProcessRun text = bt_test::runProgram("pdftotext", {pdf, "-"});
    EXPECT_TRUE(text.out.contains("outline.plq6 [B] - 100 %")) << text.out.toStdString();

    // Boards count from 0, so in a project with one board 1 is the first number that does not
    // exist.
    EXPECT_EQ(Harness({"print", project, pdf, "--board", "0"}).exitCode, 0);
    const bt_test::ProcessRun board = Harness({"print", project, pdf, "--board", "1"});
    EXPECT_EQ(board.exitCode, 1);
    EXPECT_TRUE(board.err.contains("no board 1")) << board.err.toStdString();
    bt_test::writeAll(dir.filePath("junk.plq6"), "junk");
    const bt_test::ProcessRun junk = Harness({"print", dir.filePath("junk.plq6"), pdf});
    EXPECT_EQ(junk.exitCode, 1);
    EXPECT_FALSE(junk.err.isEmpty());
    // The exit codes are told apart: 1 for a project or board that cannot be used, 2 for a PDF
    // that cannot be written, 64 for wrong arguments.
    EXPECT_EQ(Harness({"print", project, dir.filePath("no/such/folder.pdf")}).exitCode, 2);
    EXPECT_EQ(Harness({"print", project}).exitCode, 64);
    EXPECT_EQ(Harness({"print", project, pdf, "--board", "x"}).exitCode, 64);
}
