// The anti-aliased drawing layer: frames, blenders, colour rules and the
// small shapes (handles, discs, via crosses), checked by pixel probes.
#include "platiq/model/agg_layer.h"

#include "model_test_support.h"

#include <QColor>

#include <cmath>
#include <numbers>

using namespace plq;

namespace {

QRgb rgb(int r, int g, int b) { return qRgb(r, g, b) & 0xFFFFFF; }

class AggLayerTest : public ModelTest {
protected:
    void TearDown() override
    {
        if (AggLayer().AggFrameActive)
            AggEndFrame();
        ModelTest::TearDown();
    }

    static QRgb px(int x, int y) { return AggLayer().AggBitmap.pixel(x, y) & 0xFFFFFF; }
    static int red(int x, int y) { return qRed(px(x, y)); }
    static int green(int x, int y) { return qGreen(px(x, y)); }
    static int blue(int x, int y) { return qBlue(px(x, y)); }

    // Sum of a channel over the bitmap, in full pixels (255 = one pixel).
    static double ink(int channel)
    {
        const QImage& bm = AggLayer().AggBitmap;
        double sum = 0;
        for (int y = 0; y < bm.height(); ++y)
            for (int x = 0; x < bm.width(); ++x) {
                const QRgb c = bm.pixel(x, y);
                sum += channel == 0 ? qRed(c) : channel == 1 ? qGreen(c) : qBlue(c);
            }
        return sum / 255.0;
    }

    static pf::AggPath square(double x, double y, double s)
    {
        pf::AggPath p;
        p.moveTo(x, y);
        p.lineTo(x + s, y);
        p.lineTo(x + s, y + s);
        p.lineTo(x, y + s);
        p.close();
        return p;
    }
};

TEST_F(AggLayerTest, FrameSizesAndClearsTheBitmapInTheBackgroundColour)
{
    G.Colors[0] = 0x203040;
    AggBeginFrame(QSize(40, 30));
    EXPECT_TRUE(AggLayer().AggFrameActive);
    EXPECT_EQ(AggLayer().AggBitmap.size(), QSize(40, 30));
    EXPECT_EQ(px(0, 0), rgb(0x40, 0x30, 0x20));
    EXPECT_EQ(px(39, 29), rgb(0x40, 0x30, 0x20));
    EXPECT_EQ(G.Agg, &AggLayer().Painter);
    AggEndFrame();
    EXPECT_FALSE(AggLayer().AggFrameActive);
    // A later frame of another size starts clean again.
    AggBeginFrame(QSize(10, 12));
    EXPECT_EQ(AggLayer().AggBitmap.size(), QSize(10, 12));
}

TEST_F(AggLayerTest, ColourRules)
{
    // Plain: r is the low byte.
    EXPECT_EQ(AggColor(0x332211, 200), pf::AggColor(0x11, 0x22, 0x33, 200));
    EXPECT_EQ(AggRgba(0x332211, 200), pf::AggColor(0x11, 0x22, 0x33, 200));
    // Previews are translucent: more so on a light background.
    G.PreviewPainting = 1;
    G.Colors[0] = 0;
    EXPECT_EQ(AggColor(0x332211, 255).a, 230);
    G.Colors[0] = 0xFFFFFF;
    EXPECT_EQ(AggColor(0x332211, 255).a, 170);
    EXPECT_EQ(AggRgba(0x332211, 255).a, 255);
    G.PreviewPainting = 0;

    // Inversion only for the normal blender, transparent layers, light background.
    G.Colors[0] = 0xFFFFFF;
    AggBeginFrame(QSize(4, 4));
    struct Case {
        TAggBlender blender;
        uint8_t transparent;
        TColor background;
        bool inverted;
    };
    const Case cases[] = {
        {TAggBlender::Normal, 1, 0xFFFFFF, true},  {TAggBlender::Normal, 0, 0xFFFFFF, false},
        {TAggBlender::Normal, 1, 0x000000, false}, {TAggBlender::Minus, 1, 0xFFFFFF, false},
        {TAggBlender::Copy, 1, 0xFFFFFF, false},   {TAggBlender::Plus, 1, 0xFFFFFF, false},
    };
    for (const Case& c : cases) {
        G.TransparentLayers = c.transparent;
        G.Colors[0] = c.background;
        AggSelectBlender(c.blender);
        EXPECT_EQ(bool(AggLayer().AggInvertColors), c.inverted) << int(c.blender);
        EXPECT_EQ(AggColor(0x0000FF, 255), c.inverted ? pf::AggColor(0, 255, 255) : pf::AggColor(255, 0, 0));
    }
}

TEST_F(AggLayerTest, DarkenedGroundPlaneColours)
{
    EXPECT_EQ(AggDarken(0xFFFFFF, 0.4), 0x999999u);  // 255 x 0.6
    EXPECT_EQ(AggDarken(0x000000, 0.4), 0u);
    G.AutoMasseDunkel = 1;
    EXPECT_EQ(AggLayerColor(3), AggDarken(G.Colors[3], 0.4));
    G.AutoMasseDunkel = 0;
    EXPECT_EQ(AggLayerColor(3), G.Colors[3]);
    EXPECT_EQ(AggLayerColor(9), 0xFFFFFFu);
}

TEST_F(AggLayerTest, PlusAndMinusSaturatePerChannel)
{
    // Black background: the normal blender adds.
    G.Colors[0] = 0x000000;
    AggBeginFrame(QSize(20, 20));
    AggSelectBlender(TAggBlender::Normal);
    AggFillPath(square(2, 2, 10), 0x0000C0);  // red 192
    AggFillPath(square(6, 6, 10), 0x0040C0);  // red 192, green 64
    EXPECT_EQ(px(4, 4), rgb(192, 0, 0));
    EXPECT_EQ(px(8, 8), rgb(255, 64, 0)) << "red saturates, green adds alone";
    EXPECT_EQ(px(14, 14), rgb(192, 64, 0));

    // Minus takes away with a floor at 0, each channel alone.
    G.Colors[0] = 0x808080;
    AggBeginFrame(QSize(20, 20));
    AggSelectBlender(TAggBlender::Minus);
    AggFillPath(square(2, 2, 10), 0x0000A0);
    EXPECT_EQ(px(4, 4), rgb(0, 128, 128));
    AggSelectBlender(TAggBlender::Plus);
    AggFillPath(square(2, 2, 10), 0x0000A0);
    EXPECT_EQ(px(4, 4), rgb(160, 128, 128));
}

TEST_F(AggLayerTest, SubtractiveTransparencyOnWhiteShowsTheTrueColours)
{
    G.Colors[0] = 0xFFFFFF;
    G.TransparentLayers = 1;
    AggBeginFrame(QSize(20, 20));
    AggSelectBlender(TAggBlender::Normal);
    AggFillPath(square(2, 2, 10), 0x0000FF);  // red element
    AggFillPath(square(8, 8, 10), 0x00FF00);  // green element
    EXPECT_EQ(px(4, 4), rgb(255, 0, 0));
    EXPECT_EQ(px(16, 16), rgb(0, 255, 0));
    EXPECT_EQ(px(10, 10), rgb(0, 0, 0)) << "overlapping elements darken each other";
}

TEST_F(AggLayerTest, CollectedShapesBlendOnce)
{
    G.Colors[0] = 0;
    AggBeginFrame(QSize(20, 20));
    AggSelectBlender(TAggBlender::Plus);
    AggLayer().AggRenderEnabled = 0;
    AggFillPath(square(2, 2, 10), 0x000080);
    AggFillPath(square(6, 6, 10), 0x000080);
    EXPECT_EQ(px(8, 8), 0u) << "nothing shows while collecting";
    AggLayer().AggRenderEnabled = 1;
    AggRenderFill(0x000080);
    EXPECT_EQ(px(4, 4), rgb(128, 0, 0));
    EXPECT_EQ(px(8, 8), rgb(128, 0, 0)) << "the overlap is one area";
}

TEST_F(AggLayerTest, StrokesAreAtLeastOnePixelWide)
{
    G.Colors[0] = 0;
    AggBeginFrame(QSize(40, 10));
    AggDrawLine(MakeFPoint(5, 5), MakeFPoint(35, 5), 0xFFFFFF, false, 0.1);
    // A 1 px stroke along y = 5 covers half of rows 4 and 5 each: 30 px long.
    EXPECT_NEAR(ink(0), 31, 1.5);
}

TEST_F(AggLayerTest, Handles)
{
    G.Colors[0] = 0;
    AggBeginFrame(QSize(40, 40));
    AggDrawHandle(10.5, 10.5, false, false, 5);
    EXPECT_EQ(px(10, 10), rgb(0, 0, 255)) << "blue disc";
    EXPECT_EQ(px(14, 10), rgb(255, 255, 255)) << "white rim";
    EXPECT_EQ(px(17, 10), 0u);

    AggDrawHandle(30.5, 10.5, true, false, 5);
    EXPECT_EQ(px(30, 10), 0u) << "a midpoint handle is an outline";
    EXPECT_GT(blue(35, 10), 100);
    EXPECT_EQ(red(35, 10), 0);

    AggDrawHandle(10.5, 30.5, false, true, 5);
    EXPECT_EQ(px(10, 30), 0u) << "a highlighted handle is an outline";
    EXPECT_GT(red(15, 30), 100);
    EXPECT_GT(green(15, 30), 100);
}

TEST_F(AggLayerTest, DiscsWithAndWithoutRim)
{
    G.Colors[0] = 0;
    G.Zoom = 1;  // board units are pixels; y flips
    AggBeginFrame(QSize(60, 20));
    AggDrawDisc(MakeFPoint(10.5, -10.5), true, 0x0000FF, 0x00FF00, 6);
    EXPECT_EQ(px(10, 10), rgb(0, 255, 0)) << "fill";
    EXPECT_EQ(px(15, 10), rgb(255, 0, 0)) << "rim between 4.5 and 6";
    // r = 1 with the ring flag: only the fill disc of radius 1.
    AggDrawDisc(MakeFPoint(30.5, -10.5), true, 0x0000FF, 0x00FF00, 1);
    EXPECT_EQ(red(30, 10), 0);
    EXPECT_GT(green(30, 10), 0);
    // r = 0.3: nothing.
    const double before = ink(1);
    AggDrawDisc(MakeFPoint(50.5, -10.5), true, 0x0000FF, 0x00FF00, 0.3);
    EXPECT_EQ(px(50, 10), 0u);
    EXPECT_DOUBLE_EQ(ink(1), before);
}

TEST_F(AggLayerTest, ViaCrossWidthFollowsTheRadius)
{
    struct Case {
        double r;
        double h;
        double width;
    };
    // h = r / 1.6 - 2; the cross is 2 px wide only when h > 3.
    for (const Case c : {Case{8, 3, 1}, Case{9, 3.625, 2}}) {
        G.Colors[0] = 0;
        G.Zoom = 1;
        AggBeginFrame(QSize(40, 40));
        // Rim and fill in the background colour: only the cross shows.
        AggDrawViaHole(MakeFPoint(20, -20), 0, 0, 0xFFFFFF, c.r);
        // Two diagonal arms of length 2h x sqrt 2; the ink per unit of arm
        // length is the stroke width (round caps add a little, the crossing
        // takes a little away).
        const double arms = 2 * 2 * c.h * std::sqrt(2.0);
        const double capArea = 2 * std::numbers::pi * c.width * c.width / 4;
        const double crossing = c.width * c.width;
        EXPECT_NEAR(ink(0), arms * c.width + capArea - crossing, 0.6) << "r = " << c.r;
        // The arms end at h (plus the cap) from the centre.
        const int reach = int(std::ceil(c.h + c.width / 2));
        EXPECT_EQ(px(20 + reach + 1, 20 - reach - 1), 0u);
        EXPECT_GT(red(20 + int(c.h) - 1, 20 - int(c.h)), 0);
        AggEndFrame();
    }
}

TEST_F(AggLayerTest, ViaHoleInPreviewIsASelectionCircle)
{
    G.Colors[0] = 0;
    G.Zoom = 1;
    G.PreviewPainting = 1;
    G.SelectionColor = 0xFF00FF;
    AggBeginFrame(QSize(40, 40));
    AggDrawViaHole(MakeFPoint(20, -20), 0x0000FF, 0x00FF00, 0xFFFFFF, 12);
    EXPECT_EQ(green(20 + 12, 20), 0) << "no fill disc";
    EXPECT_GT(red(20 + 12, 20), 100);
    EXPECT_GT(blue(20 + 12, 20), 100);
}

}  // namespace
