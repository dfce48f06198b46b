#include "platform/agg2d.h"
#include "platform/surface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using pf::Agg2D;
using pf::AggColor;
using pf::AggPath;

namespace {

QImage filled(int w, int h, QRgb c)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

int grey(const QImage& img, int x, int y) { return qRed(img.pixel(x, y)); }

}  // namespace

TEST(Agg2D, PlusAndMinusSaturatePerChannel)
{
    struct Case {
        Agg2D::BlendMode mode;
        QRgb base;
        AggColor color;
        QRgb expect;
    };
    const Case cases[] = {
        {Agg2D::BlendMode::Plus, qRgb(100, 200, 250), {100, 100, 100}, qRgb(200, 255, 255)},
        {Agg2D::BlendMode::Plus, qRgb(0, 0, 0), {255, 0, 30}, qRgb(255, 0, 30)},
        {Agg2D::BlendMode::Minus, qRgb(100, 200, 250), {150, 100, 50}, qRgb(0, 100, 200)},
        {Agg2D::BlendMode::Minus, qRgb(255, 255, 255), {0, 255, 255}, qRgb(255, 0, 0)},  // inverted red on white
        {Agg2D::BlendMode::Copy, qRgb(1, 2, 3), {10, 20, 30}, qRgb(10, 20, 30)},
    };
    for (const Case& c : cases) {
        QImage img = filled(20, 20, c.base);
        Agg2D agg;
        agg.attach(img);
        agg.blendMode(c.mode);
        agg.noLine();
        agg.fillColor(c.color);
        agg.rectangle(5, 5, 15, 15);
        EXPECT_EQ(img.pixel(10, 10), c.expect) << int(c.mode);
        EXPECT_EQ(img.pixel(2, 2), c.base | 0xFF000000);
        EXPECT_EQ(qAlpha(img.pixel(10, 10)), 255);
    }
}

TEST(Agg2D, PlusAndMinusWeightByAlphaAndCoverage)
{
    QImage img = filled(20, 20, qRgb(100, 100, 100));
    Agg2D agg;
    agg.attach(img);
    agg.noLine();
    agg.blendMode(Agg2D::BlendMode::Plus);
    agg.fillColor(AggColor(100, 200, 0, 128));
    agg.rectangle(0, 0, 10, 20);
    EXPECT_NEAR(qRed(img.pixel(5, 5)), 150, 1);
    EXPECT_NEAR(qGreen(img.pixel(5, 5)), 200, 1);
    EXPECT_EQ(qBlue(img.pixel(5, 5)), 100);
    agg.blendMode(Agg2D::BlendMode::Minus);
    agg.fillColor(AggColor(200, 200, 200, 255));
    agg.rectangle(10.5, 0, 20, 20);  // the column at x = 10 is half covered
    EXPECT_NEAR(qRed(img.pixel(10, 5)), 0, 1);
    EXPECT_EQ(qRed(img.pixel(15, 5)), 0);
    EXPECT_EQ(qRed(img.pixel(9, 5)), 150);
}

TEST(Agg2D, EdgeCoverageOnHalfPixels)
{
    QImage img = filled(30, 30, 0xFFFFFFFF);
    Agg2D agg;
    agg.attach(img);
    agg.noLine();
    agg.fillColor(AggColor(0, 0, 0));
    agg.rectangle(10.5, 10.5, 20.5, 20.5);
    EXPECT_EQ(grey(img, 15, 15), 0);
    EXPECT_EQ(grey(img, 9, 15), 255);
    EXPECT_EQ(grey(img, 21, 15), 255);
    EXPECT_NEAR(grey(img, 10, 15), 128, 1);  // half covered edges
    EXPECT_NEAR(grey(img, 20, 15), 128, 1);
    EXPECT_NEAR(grey(img, 15, 10), 128, 1);
    EXPECT_NEAR(grey(img, 10, 10), 191, 1);  // a quarter at the corners
    EXPECT_NEAR(grey(img, 20, 20), 191, 1);
    // Whole-pixel edges are crisp.
    img.fill(0xFFFFFFFF);
    agg.rectangle(10, 10, 20, 20);
    EXPECT_EQ(grey(img, 10, 10), 0);
    EXPECT_EQ(grey(img, 19, 19), 0);
    EXPECT_EQ(grey(img, 20, 15), 255);
    EXPECT_EQ(grey(img, 9, 15), 255);
}

TEST(Agg2D, LineWidthAndCaps)
{
    struct Case {
        double width;
        double y;
        int firstRow, lastRow;
    };
    const Case cases[] = {{3, 10.5, 9, 11}, {2, 10, 9, 10}, {6, 20, 17, 22}};
    for (const Case& c : cases) {
        QImage img = filled(60, 40, 0xFFFFFFFF);
        Agg2D agg;
        agg.attach(img);
        agg.lineColor(AggColor(0, 0, 0));
        agg.lineWidth(c.width);
        agg.lineCap(Agg2D::LineCap::Butt);
        agg.line(5, c.y, 50, c.y);
        for (int y = 0; y < 40; ++y) {
            const bool in = y >= c.firstRow && y <= c.lastRow;
            EXPECT_EQ(grey(img, 20, y), in ? 0 : 255) << c.width << " row " << y;
        }
        EXPECT_EQ(grey(img, 4, int(c.y)), 255);   // butt ends stop at the end points
        EXPECT_EQ(grey(img, 50, int(c.y)), 255);
    }
    // Round caps reach half the width beyond the end.
    QImage img = filled(60, 40, 0xFFFFFFFF);
    Agg2D agg;
    agg.attach(img);
    agg.lineColor(AggColor(0, 0, 0));
    agg.lineWidth(8);
    agg.line(20, 20.5, 40, 20.5);
    EXPECT_EQ(grey(img, 17, 20), 0);
    EXPECT_EQ(grey(img, 15, 20), 255);
    EXPECT_GT(grey(img, 16, 16), 128);  // not a square corner
}

TEST(Agg2D, TranslucentFillBlendsOverTheImage)
{
    QImage img = filled(20, 20, 0xFFFFFFFF);
    Agg2D agg;
    agg.attach(img);
    agg.noLine();
    agg.fillColor(AggColor(255, 0, 0, 128));
    agg.ellipse(10, 10, 8, 8);
    const QRgb p = img.pixel(10, 10);
    EXPECT_EQ(qRed(p), 255);
    EXPECT_NEAR(qGreen(p), 127, 1);
    EXPECT_NEAR(qBlue(p), 127, 1);
    EXPECT_EQ(qAlpha(p), 255);
    // A second layer blends again.
    agg.ellipse(10, 10, 8, 8);
    EXPECT_NEAR(qGreen(img.pixel(10, 10)), 63, 1);
}

TEST(Agg2D, CollectedShapesBlendOnce)
{
    QImage img = filled(40, 20, 0xFF000000);
    Agg2D agg;
    agg.attach(img);
    agg.blendMode(Agg2D::BlendMode::Plus);
    AggPath a, b;
    a.ellipse(15, 10, 8, 8);
    b.ellipse(25, 10, 8, 8);
    agg.collectFill(a);
    agg.collectFill(b);
    EXPECT_TRUE(agg.hasCollected());
    EXPECT_EQ(img.pixel(20, 10), 0xFF000000u);  // nothing drawn yet
    agg.renderCollected(AggColor(100, 0, 0));
    EXPECT_FALSE(agg.hasCollected());
    EXPECT_EQ(qRed(img.pixel(20, 10)), 100);  // the overlap is not added twice
    EXPECT_EQ(qRed(img.pixel(12, 10)), 100);
    // Drawn one by one the overlap adds up.
    img.fill(0xFF000000);
    agg.fillPath(a, AggColor(100, 0, 0));
    agg.fillPath(b, AggColor(100, 0, 0));
    EXPECT_EQ(qRed(img.pixel(20, 10)), 200);
    // A stroke and a cap polygon of opposite orientation still unite.
    img.fill(0xFF000000);
    AggPath stroke, cap;
    stroke.moveTo(5, 10);
    stroke.lineTo(30, 10);
    cap.moveTo(30, 6);
    cap.lineTo(30, 14);
    cap.lineTo(34, 14);
    cap.lineTo(34, 6);
    cap.close();
    agg.collectStroke(stroke, 8);
    agg.collectFill(cap);
    agg.renderCollected(AggColor(100, 0, 0));
    EXPECT_EQ(qRed(img.pixel(31, 10)), 100);
    EXPECT_EQ(qRed(img.pixel(33, 7)), 100);
}

TEST(Agg2D, PathsArcsAndTransforms)
{
    QImage img = filled(100, 100, 0xFFFFFFFF);
    Agg2D agg;
    agg.attach(img);
    // A quarter arc clockwise on the screen from +x to +y (lower right).
    AggPath arc;
    arc.arc(50, 50, 30, 30, 0, std::numbers::pi / 2);
    agg.strokePath(arc, AggColor(0, 0, 0), 2);
    EXPECT_LT(grey(img, 71, 71), 128);
    EXPECT_EQ(grey(img, 71, 29), 255);
    EXPECT_EQ(grey(img, 29, 71), 255);
    // Translate and rotate: a square drawn at the origin lands at (70, 20).
    img.fill(0xFFFFFFFF);
    agg.noLine();
    agg.fillColor(AggColor(0, 0, 0));
    agg.translate(70, 20);
    agg.rectangle(-5, -5, 5, 5);
    EXPECT_EQ(grey(img, 70, 20), 0);
    EXPECT_EQ(grey(img, 60, 20), 255);
    agg.resetTransformations();
    agg.rotate(std::numbers::pi / 2);  // (x, y) -> (-y, x)
    agg.translate(50, 50);
    agg.rectangle(20, -2, 30, 2);  // lands around (50, 75)
    EXPECT_EQ(grey(img, 50, 75), 0);
    EXPECT_EQ(grey(img, 75, 50), 255);
    EXPECT_EQ(agg.worldToScreen(QPointF(25, 0)), QPointF(50, 75));
}

TEST(Agg2D, EvenOddAndNonZeroFill)
{
    for (bool evenOdd : {true, false}) {
        QImage img = filled(60, 60, 0xFFFFFFFF);
        Agg2D agg;
        agg.attach(img);
        AggPath p;
        p.ellipse(30, 30, 25, 25);
        p.ellipse(30, 30, 10, 10);  // same direction: a hole only with even-odd
        agg.fillPath(p, AggColor(0, 0, 0), evenOdd);
        EXPECT_EQ(grey(img, 30, 30), evenOdd ? 255 : 0);
        EXPECT_EQ(grey(img, 30, 12), 0);
    }
}

TEST(Agg2D, ClipBoxLimitsDrawing)
{
    QImage img = filled(40, 40, 0xFFFFFFFF);
    Agg2D agg;
    agg.attach(img);
    agg.clipBox(10, 10, 20, 20);
    agg.noLine();
    agg.fillColor(AggColor(0, 0, 0));
    agg.rectangle(0, 0, 40, 40);
    EXPECT_EQ(grey(img, 15, 15), 0);
    EXPECT_EQ(grey(img, 9, 15), 255);
    EXPECT_EQ(grey(img, 20, 15), 255);
    agg.clearClipBox(AggColor(255, 0, 0));
    EXPECT_EQ(img.pixel(19, 19), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(20, 19), 0xFFFFFFFFu);
}

TEST(Agg2D, RadialGradientLine)
{
    QImage img = filled(100, 20, 0xFFFFFFFF);
    Agg2D agg;
    agg.attach(img);
    agg.lineRadialGradient(10, 10, 80, AggColor(0, 0, 0, 255), AggColor(0, 0, 0, 0));
    agg.lineWidth(3);
    agg.line(10, 10.5, 95, 10.5);
    EXPECT_LT(grey(img, 12, 10), 20);
    EXPECT_GT(grey(img, 50, 10), grey(img, 20, 10));
    EXPECT_EQ(grey(img, 92, 10), 255);  // beyond the radius: transparent
}

TEST(Agg2D, TextUsesFontOutlines)
{
    QImage img = filled(200, 60, 0xFFFFFFFF);
    Agg2D agg;
    agg.attach(img);
    agg.font("DejaVu Sans", 20);
    const double w = agg.textWidth("Dist: 999,999 mm");
    EXPECT_GT(w, 100);
    agg.fillColor(AggColor(0, 0, 0));
    agg.textAlignment(Agg2D::TextAlignH::Right, Agg2D::TextAlignV::Top);
    agg.text(190, 10, "Dist: 999,999 mm");
    int left = 200, right = -1, top = 60, bottom = -1;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x)
            if (grey(img, x, y) < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    EXPECT_LE(right, 190);
    EXPECT_GE(left, int(190 - w) - 1);
    EXPECT_GE(top, 10);
    EXPECT_LT(bottom, 40);
}

TEST(Agg2D, SurfaceRecordsWhatChanged)
{
    pf::Surface s(QSize(100, 100));
    s.takeDirty();
    Agg2D agg;
    agg.attach(s);
    agg.noLine();
    agg.fillColor(AggColor(0, 0, 0));
    agg.ellipse(50, 50, 5, 5);
    const QRect d = s.takeDirty();
    EXPECT_TRUE(d.contains(QRect(46, 46, 8, 8)));
    EXPECT_TRUE(QRect(43, 43, 14, 14).contains(d));
    agg.clearAll(AggColor(1, 2, 3));
    EXPECT_EQ(s.takeDirty(), QRect(0, 0, 100, 100));
}

TEST(Agg2D, ColourConversionAndGradient)
{
    const AggColor c = AggColor::fromTColor(0x336699);
    EXPECT_EQ(c, AggColor(0x99, 0x66, 0x33, 255));
    EXPECT_EQ(c.toTColor(), 0x336699);
    // Darkening by 40 %: each channel moves 102/255 of the way to black.
    EXPECT_EQ(AggColor(200, 100, 50).gradient(AggColor(0, 0, 0), 0.4), AggColor(120, 60, 30, 255));
    EXPECT_EQ(AggColor(10, 20, 30).gradient(AggColor(250, 250, 250), 0), AggColor(10, 20, 30));
    EXPECT_EQ(AggColor(10, 20, 30).gradient(AggColor(250, 250, 250), 1), AggColor(250, 250, 250));
    EXPECT_EQ(AggColor::fromTColor(pf::clBtnFace), AggColor(240, 240, 240));
}

TEST(Agg2D, FollowsAResizedOrCopiedSurface)
{
    pf::Surface s(QSize(50, 50), pf::clWhite);
    Agg2D agg;
    agg.attach(s);
    const QImage before = s.image();  // a copy shares the pixels
    agg.noLine();
    agg.fillColor(AggColor(0, 0, 0));
    agg.rectangle(10, 10, 20, 20);
    EXPECT_EQ(before.pixel(15, 15), 0xFFFFFFFFu);  // the copy is left alone
    EXPECT_EQ(s.image().pixel(15, 15), 0xFF000000u);
    s.resize(QSize(200, 120), pf::clWhite);
    agg.rectangle(150, 100, 160, 110);
    EXPECT_EQ(agg.width(), 200);
    EXPECT_EQ(s.image().pixel(155, 105), 0xFF000000u);
}

TEST(Agg2D, RefusesOtherImageFormats)
{
    QImage img(10, 10, QImage::Format_RGB888);
    Agg2D agg;
    EXPECT_THROW(agg.attach(img), std::invalid_argument);
    EXPECT_FALSE(agg.attached());
    agg.rectangle(0, 0, 5, 5);  // nothing attached: nothing happens
}
