// The showcase drawing painted by the elements, and the same elements as
// SVG judged by xmllint and rasterised by rsvg-convert: the two pictures
// must agree. Both pictures land in <build>/test-output/ for a look.
#include "tools/wirla_fixtures.h"
#include "wirla/elements/bezier.h"
#include "wirla/elements/polyline.h"
#include "wirla/elements/rechteck.h"

#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace wirla;
using namespace wirla::fixtures;

namespace {

QString outputDir()
{
    const QString dir = QStringLiteral(BT_BIN_DIR "/../test-output");
    QDir().mkpath(dir);
    return dir;
}

// Pixels that differ after both pictures are smoothed to a quarter of their
// size, so that anti-aliased and aliased edges compare equal.
int smoothedDifference(const QImage& a, const QImage& b)
{
    const QSize s = a.size() / 4;
    const QImage sa = a.convertToFormat(QImage::Format_RGB32).scaled(s, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage sb = b.convertToFormat(QImage::Format_RGB32).scaled(s, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return bt_test::differingPixels(sa, sb, 96);
}

// Smoothed pixels that may differ: the dash phases of curved outlines and a
// few edge pixels (about 30 in the showcase); one missing thin curve already
// makes about 230.
constexpr int kTolerated = 100;

// One pixel per page unit (0.1 mm), as our rendering at zoom 1.
QImage rasterise(const QString& svgFile, const QString& pngFile)
{
    const bt_test::ProcessRun r = bt_test::runProgram(
        QStringLiteral("rsvg-convert"),
        {QStringLiteral("-b"), QStringLiteral("white"), QStringLiteral("-w"), QString::number(kShowcaseWidth),
         QStringLiteral("-h"), QString::number(kShowcaseHeight), QStringLiteral("-o"), pngFile, svgFile});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return QImage(pngFile);
}

TEST(Drawing, ShowcaseAgreesWithItsSvg)
{
    const TElementList list = Showcase();
    const QSize size(kShowcaseWidth, kShowcaseHeight);
    const QImage ours = Render(list, size, 1.0);
    ASSERT_TRUE(ours.save(outputDir() + QStringLiteral("/wirla_showcase.png")));

    const QString svgFile = outputDir() + QStringLiteral("/wirla_showcase.svg");
    bt_test::writeAll(svgFile, Svg(list, kShowcaseWidth, kShowcaseHeight, QStringLiteral("Showcase <1>")));
    const bt_test::ProcessRun lint = bt_test::runProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), svgFile});
    EXPECT_EQ(lint.exitCode, 0) << lint.err.toStdString();
    EXPECT_TRUE(lint.err.isEmpty()) << lint.err.toStdString();

    const QImage theirs = rasterise(svgFile, outputDir() + QStringLiteral("/wirla_showcase_rsvg.png"));
    ASSERT_EQ(theirs.size(), size);
    const int pixels = (size.width() / 4) * (size.height() / 4);
    ASSERT_GT(pixels, 0);
    const int diff = smoothedDifference(ours, theirs);
    EXPECT_LT(diff, kTolerated) << diff << " of " << pixels;

    // The comparison notices a missing element: without the Bezier curve
    // the pictures must differ well beyond the tolerance.
    TElementList fewer = Showcase();
    fewer.erase(std::find_if(fewer.begin(), fewer.end(), [](const auto& e) { return e->Kind == kBezier; }));
    QTemporaryDir dir;
    bt_test::writeAll(dir.path() + QStringLiteral("/f.svg"), Svg(fewer, kShowcaseWidth, kShowcaseHeight, QString()));
    const QImage missing = rasterise(dir.path() + QStringLiteral("/f.svg"), dir.path() + QStringLiteral("/f.png"));
    EXPECT_GT(smoothedDifference(ours, missing), 2 * kTolerated);
}

class Pixels : public ::testing::Test {
protected:
    QImage image{200, 200, QImage::Format_RGB32};
    void SetUp() override { image.fill(Qt::white); }
    void TearDown() override { ResetState(); }
    pf::TColor at(int x, int y) const { return pf::fromQRgb(image.pixel(x, y)); }
};

TEST_F(Pixels, SelectedDotAndAreasTakeTheSelectionColours)
{
    G.ZoomX = G.ZoomY = 10;
    pf::Canvas canvas(image);
    TLPunkt dot;
    dot.Center = {10, 10};
    dot.SetSelected(true);
    dot.Draw(canvas);
    EXPECT_EQ(at(100, 100), G.SelectionColor);

    const struct {
        pf::TColor fill, shown;
    } cases[] = {{pf::clBlack, G.SelectionColor}, {pf::clWhite, pf::clWhite}, {pf::clYellow, G.SelectionFillColor}};
    for (const auto& c : cases) {
        image.fill(Qt::gray);
        TPolygon p;
        p.Points = {{2, 2}, {18, 2}, {18, 18}, {2, 18}};
        p.NoFill = 0;
        p.Style.FillColor = c.fill;
        p.SetSelected(true);
        p.Draw(canvas);
        EXPECT_EQ(at(100, 100), c.shown) << c.fill;
        EXPECT_EQ(at(20, 100), G.SelectionColor) << c.fill;  // the outline
    }
}

TEST_F(Pixels, LastPixelInCopyModeOnly)
{
    pf::Canvas canvas(image);
    TPolyline p;
    p.Points = {{10, 5}, {50, 5}};
    p.Style.PenWidth = 1;
    p.Draw(canvas);
    EXPECT_EQ(at(50, 5), pf::clBlack);
    image.fill(Qt::white);
    canvas.setRop2(pf::PenMode::NotXor);
    p.Draw(canvas);
    EXPECT_EQ(at(49, 5), pf::clBlack);
    EXPECT_EQ(at(50, 5), pf::clWhite);
}

TEST_F(Pixels, TwoColouredLinesShowTheSecondColourOnlyInGaps)
{
    G.ZoomX = G.ZoomY = 4;
    pf::Canvas canvas(image);
    TPolyline p;
    p.Points = {{5, 20}, {45, 20}};
    p.TwoColored = 1;
    p.SecondColor = pf::clRed;
    p.Draw(canvas);  // pattern 0: no second colour anywhere
    EXPECT_EQ(image.pixel(100, 80), qRgb(0, 0, 0));
    int red = 0;
    for (int x = 0; x < 200; ++x)
        red += at(x, 80) == pf::clRed;
    EXPECT_EQ(red, 0);
    p.Style.LinePattern = 2;
    p.Draw(canvas);
    for (int x = 0; x < 200; ++x)
        red += at(x, 80) == pf::clRed;
    EXPECT_GT(red, 10);
}

TEST_F(Pixels, SharpCornersUpToRadius3RoundBeyond)
{
    G.ZoomX = G.ZoomY = 10;
    pf::Canvas canvas(image);
    const struct {
        float radius;
        bool cornerPixel;
    } cases[] = {{2, true}, {4, false}};
    for (const auto& c : cases) {
        image.fill(Qt::white);
        TRechteck r;
        r.SetRect({5, 5, 15, 15});
        r.Style.PenWidth = 2;  // 20 pixels
        r.Radius = c.radius;
        r.PlaceRadiusHandle();
        r.Draw(canvas);
        EXPECT_EQ(at(41, 41) == pf::clBlack, c.cornerPixel) << c.radius;
        EXPECT_EQ(at(100, 45), pf::clBlack) << c.radius;
    }
}

}  // namespace
