// Dashes of lines that reach far beyond the view: only the visible part is
// split into dashes, and it keeps the phase of the whole line.
#include "platform/canvas.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using pf::raster::StrokePath;

// The x intervals of horizontal dashes, cut to [lo, hi].
std::vector<std::pair<double, double>> spans(const std::vector<StrokePath>& dashes, double lo, double hi)
{
    std::vector<std::pair<double, double>> out;
    for (const StrokePath& d : dashes) {
        const double a = std::max(d.points.front().x(), lo), b = std::min(d.points.back().x(), hi);
        if (a <= b)
            out.emplace_back(a, b);
    }
    return out;
}

TEST(CanvasDash, ClippedDashesKeepThePhaseOfTheWholeLine)
{
    const std::vector<StrokePath> line{{{QPointF(-1000.5, 5), QPointF(-400, 5), QPointF(150, 5)}, false}};
    for (const std::vector<double>& pattern : {std::vector<double>{7, 5}, {0, 4}, {2, 4, 8, 4}}) {
        const auto whole = spans(pf::raster::dashPaths(line, pattern), 10, 90);
        const auto clipped = spans(pf::raster::dashPaths(line, pattern, QRectF(0, 0, 100, 20)), 10, 90);
        ASSERT_EQ(clipped.size(), whole.size());
        ASSERT_FALSE(whole.empty());
        for (size_t i = 0; i < whole.size(); ++i) {
            EXPECT_NEAR(clipped[i].first, whole[i].first, 1e-6);
            EXPECT_NEAR(clipped[i].second, whole[i].second, 1e-6);
        }
    }
}

TEST(CanvasDash, AFarReachingDashedLineCostsOnlyItsVisiblePart)
{
    const std::vector<StrokePath> line{{{QPointF(-1e9, 5), QPointF(100, 5), QPointF(1e12, 5)}, false}};
    const auto dashes = pf::raster::dashPaths(line, {3, 2}, QRectF(0, 0, 100, 20));
    EXPECT_LT(dashes.size(), 30u);
    EXPECT_GT(dashes.size(), 15u);

    QImage image(100, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    pf::Canvas canvas(image);
    canvas.pen().width = 3;
    canvas.pen().style = pf::PenStyle::UserStyle;
    canvas.pen().dashes = {6, 4};
    const auto start = std::chrono::steady_clock::now();
    canvas.moveTo(-2000000000, 10);
    canvas.lineTo(2000000000, 10);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(image.pixel(50, 10) == qRgb(0, 0, 0) || image.pixel(55, 10) == qRgb(0, 0, 0), true);
}

}  // namespace

namespace {

// Solid one-pixel lines go straight into the image when no clip region
// applies; with a clip region covering everything they go through regions.
// Both must give the same pixels.
TEST(CanvasThinLines, DirectAndRegionPathsAgree)
{
    auto draw = [](bool clipped) {
        QImage image(120, 90, QImage::Format_RGB32);
        image.fill(Qt::white);
        pf::Canvas canvas(image);
        if (clipped)
            canvas.selectClipRegion(pf::Region::rect(-10, -10, 500, 500));
        canvas.pen().color = pf::clRed;
        canvas.pen().width = 0;
        const std::vector<QPoint> star = {{10, 10}, {110, 80}, {60, -20}, {5, 85}, {200, 40}, {10, 10}};
        canvas.polyline(star);
        canvas.moveTo(-50, 45);
        canvas.lineTo(70, 45);
        canvas.brush().style = pf::BrushStyle::Clear;
        canvas.ellipse(20, 20, 100, 70);
        canvas.beginPath();
        canvas.moveTo(30, 30);
        canvas.lineTo(31, 30);
        canvas.lineTo(30, 30);
        canvas.closeFigure();
        canvas.endPath();
        canvas.strokePath();
        return image;
    };
    const QImage direct = draw(false), regions = draw(true);
    EXPECT_EQ(direct, regions);
    EXPECT_EQ(direct.pixel(40, 45), qRgb(255, 0, 0));
}

}  // namespace
