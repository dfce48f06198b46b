// Pixel probes of the graphics layer's primitives.
#include "vistel/graphics_layer.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace vistel;

namespace {

// Draws on a fresh graphics layer with one primitive at a time, then reads single pixels back
// through px() or counts a colour over the whole layer with countPixels(). A new layer is black
// with a red pen one pixel wide, which is why many tests look for kRed without calling setPen().
// The scroll tests share a fixture whose pixels encode their own position, so a moved pixel tells
// where it came from. The last test lays the layer over a text image with composeLayers().
constexpr QRgb kRed = 0xff0000u;

// The mask drops the alpha byte so that results compare equal to plain 0xRRGGBB constants. The
// position must lie inside the image, as QImage::pixel() gives no usable value outside it.
QRgb px(const GraphicsLayer& g, int x, int y)
{
    return g.image().pixel(x, y) & 0xffffffu;
}

int countPixels(const GraphicsLayer& g, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < g.height(); ++y)
        for (int x = 0; x < g.width(); ++x)
            n += px(g, x, y) == colour;
    return n;
}

TEST(GraphicsLayer, LinesLeaveOutTheirEndPixel)
{
    struct Case {
        int x1, y1, x2, y2;
        // The larger of the two distances, because a line steps once per pixel along its longer
        // axis: 0,0 to 20,5 gives 20, and 3,3 to 3,3 gives 0.
        int pixels;
    } cases[] = {
        {10, 20, 100, 20, 90}, {5, 5, 5, 0, 5}, {0, 0, 10, 10, 10}, {10, 10, 0, 0, 10},
        {3, 3, 3, 3, 0},       {0, 0, 20, 5, 20},
    };
    for (const Case& c : cases) {
        GraphicsLayer g;
        g.line(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(countPixels(g, kRed), c.pixels) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
        // A line of no length starts on its own end point, so the two checks would contradict each
        // other there.
        if (c.pixels > 0) {
            EXPECT_EQ(px(g, c.x1, c.y1), kRed);
            EXPECT_EQ(px(g, c.x2, c.y2), 0u);
        }
        // The pen position moves to the end point although that pixel is not drawn.
        EXPECT_EQ(g.penX, c.x2);
        EXPECT_EQ(g.penY, c.y2);
    }
}

TEST(GraphicsLayer, HugeLinesAreClippedCheaply)
{
    GraphicsLayer g;
    QElapsedTimer t;
    t.start();
    // The two ends are 4294967294 apart, more than a 32-bit int holds, and a walk over each pixel
    // would take far longer than the limit below.
    g.line(-2147483647, 100, 2147483647, 100);
    g.line(320, -2147483647 - 1, 320, 2147483647);
    g.line(-2147483647, -2147483647, 2147483647, 2147483647);
    EXPECT_LT(t.elapsed(), 1000);
    EXPECT_EQ(px(g, 0, 100), kRed);
    EXPECT_EQ(px(g, 639, 100), kRed);
    EXPECT_EQ(px(g, 320, 0), kRed);
    EXPECT_EQ(px(g, 320, 431), kRed);
    EXPECT_EQ(px(g, 200, 200), kRed) << "the diagonal through the origin";
}

TEST(GraphicsLayer, WidePensAndInk)
{
    GraphicsLayer g;
    // 300 is cut to 255 and -5 raised to 0, leaving pure green; the last argument is the width, 5
    // pixels.
    g.setPen(0, 300, -5, 5);
    EXPECT_EQ(g.penColour & 0xffffffu, 0x00ff00u) << "channels are clamped";
    g.line(100, 100, 200, 100);
    // A width of 5 around y = 100 covers rows 98 to 102, so both edge rows are probed and row 106
    // must stay black.
    EXPECT_EQ(px(g, 150, 98), 0x00ff00u);
    EXPECT_EQ(px(g, 150, 102), 0x00ff00u);
    EXPECT_EQ(px(g, 150, 106), 0u);
}

TEST(GraphicsLayer, ArcRunsClockwiseFromTheFirstAngle)
{
    GraphicsLayer g;
    // The box is centred on 50,50; angle 0 is the top, and angles grow clockwise.
    g.arc(0, 0, 100, 100, 0, 90);
    // The quarter from the top point to the right point.
    EXPECT_EQ(px(g, 50, 0) | px(g, 49, 0), kRed);
    // The centre falls between two pixels, so either neighbour may carry the curve. Red or black
    // ORed together is red when at least one of them is red.
    EXPECT_EQ(px(g, 99, 50) | px(g, 99, 49), kRed);
    // A quarter circle of radius 50 is about 78 long; a count above 60 rules out large gaps.
    EXPECT_EQ(countPixels(g, kRed) > 60, true);
    bool upperRight = false;
    // The 45 degree point lies near 85,15 (50 + 35.4 and 50 - 35.4); two pixels either way allow
    // for rounding.
    for (int d = -2; d <= 2; ++d)
        upperRight |= px(g, 85 + d, 15 - d) == kRed || px(g, 85, 15 + d) == kRed;
    EXPECT_TRUE(upperRight);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            if (px(g, x, y) == kRed) {
                ASSERT_GE(x, 48) << "nothing left of the centre";
                ASSERT_LE(y, 52) << "nothing below the centre";
            }

    // The other three quarters when the angles are swapped.
    GraphicsLayer h;
    // Starting at 90 and running clockwise to 0 passes the bottom and the left side, 270 degrees
    // in all.
    h.arc(0, 0, 100, 100, 90, 0);
    EXPECT_EQ(px(h, 0, 50) | px(h, 0, 49), kRed);
    EXPECT_EQ(px(h, 50, 99) | px(h, 49, 99), kRed);
    EXPECT_EQ(px(h, 85, 15), 0u);
}

TEST(GraphicsLayer, FillStopsAtThePenColour)
{
    GraphicsLayer g;
    // A closed box, then a stray pixel of another colour inside it.
    g.line(10, 10, 50, 10);
    // Each side starts on the pixel the side before left out, and the fourth ends where the first
    // began, so the outline has no hole for the fill to leak through.
    g.line(50, 10, 50, 50);
    g.line(50, 50, 10, 50);
    g.line(10, 50, 10, 10);
    g.setPen(0, 0, 255, 1);
    g.plot(30, 30);
    // The fill takes the pen colour both as its paint and as its border, so the pen must be red
    // again before the call.
    g.setPen(255, 0, 0, 1);
    g.fill(20, 20);
    EXPECT_EQ(px(g, 11, 11), kRed);
    EXPECT_EQ(px(g, 30, 30), kRed) << "other colours are filled over";
    EXPECT_EQ(px(g, 49, 49), kRed);
    EXPECT_EQ(px(g, 9, 9), 0u);
    EXPECT_EQ(px(g, 51, 30), 0u);
    // Columns and rows 10 to 50 inclusive, outline and inside together; one leaked pixel would
    // change the count.
    EXPECT_EQ(countPixels(g, kRed), 41 * 41);

    // From a pixel of the pen colour nothing happens; outside the layer neither.
    GraphicsLayer h;
    h.plot(5, 5);
    h.fill(5, 5);
    h.fill(-1, 5);
    EXPECT_EQ(countPixels(h, kRed), 1);
    // An open layer fills completely.
    h.fill(100, 100);
    EXPECT_EQ(countPixels(h, kRed), 640 * 432);
}

class ScrollBox : public ::testing::Test {
protected:
    // Each pixel of the 100 x 100 box at 0,0 gets a colour from its place.
    void SetUp() override
    {
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) {
                // The added 1 and the fixed blue of 7 keep each box pixel different from black,
                // which marks cleared pixels, and from the blue guard lines outside.
                g.setPen(x + 1, y + 1, 7, 1);
                g.plot(x, y);
            }
        g.setPen(0, 0, 255, 1);
        for (int x = 0; x < 110; ++x)
            g.plot(x, 100);  // a row just below the box
        for (int y = 0; y < 110; ++y)
            g.plot(100, y);  // a column just right of it
    }
    QRgb at(int x, int y) { return qRgb(x + 1, y + 1, 7) & 0xffffffu; }
    GraphicsLayer g;
};

TEST_F(ScrollBox, DownByTen)
{
    // The corners are inclusive. Row 0 lands on row 10 and row 89 on row 99; the old rows 90 to 99
    // are lost and rows 0 to 9 become black.
    g.scroll(0, 0, 99, 99, 0, 10);
    for (int x : {0, 50, 99}) {
        EXPECT_EQ(px(g, x, 0), 0u);
        EXPECT_EQ(px(g, x, 9), 0u);
        EXPECT_EQ(px(g, x, 10), at(x, 0));
        EXPECT_EQ(px(g, x, 99), at(x, 89));
    }
    EXPECT_EQ(px(g, 50, 100), 0x0000ffu) << "nothing leaves the box";
}

TEST_F(ScrollBox, LeftAndUp)
{
    // The pixel from 3,4 arrives at 0,0, and columns 97 to 99 and rows 96 to 99 are vacated.
    g.scroll(0, 0, 99, 99, -3, -4);
    EXPECT_EQ(px(g, 0, 0), at(3, 4));
    EXPECT_EQ(px(g, 96, 95), at(99, 99));
    EXPECT_EQ(px(g, 97, 50), 0u);
    EXPECT_EQ(px(g, 50, 96), 0u);
    EXPECT_EQ(px(g, 100, 50), 0x0000ffu);
}

TEST_F(ScrollBox, AShiftAsLargeAsTheBoxClearsIt)
{
    // The cases are a shift of exactly the box size, one far beyond it, and the smallest int,
    // whose negation does not fit in an int.
    for (auto [dx, dy] : {std::pair{100, 0}, std::pair{0, -100}, std::pair{5000, 5000}, std::pair{-2147483647 - 1, 0}}) {
        // The layer is shared by all rounds and the previous scroll emptied the box, so the
        // picture is drawn anew.
        SetUp();
        g.scroll(0, 0, 99, 99, dx, dy);
        int left = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                left += px(g, x, y) != 0u;
        EXPECT_EQ(left, 0) << dx << "," << dy;
        EXPECT_EQ(px(g, 100, 0), 0x0000ffu);
        EXPECT_EQ(px(g, 0, 100), 0x0000ffu);
        EXPECT_EQ(px(g, 105, 100), 0x0000ffu);
    }
}

TEST_F(ScrollBox, NoShiftChangesNothing)
{
    // QImage copies share their data until one is written to, so this keeps the picture from
    // before the scroll.
    const QImage before = g.image();
    g.scroll(0, 0, 99, 99, 0, 0);
    EXPECT_EQ(g.image(), before);
}

TEST(GraphicsLayer, ClearIncludesBothCornersAnyOrder)
{
    GraphicsLayer g;
    // On an empty layer the fill paints everything red, which makes the cleared pixels stand out.
    g.fill(0, 0);
    g.clear(20, 20, 10, 10);
    EXPECT_EQ(px(g, 10, 10), 0u);
    EXPECT_EQ(px(g, 20, 20), 0u);
    EXPECT_EQ(px(g, 21, 20), kRed);
    EXPECT_EQ(px(g, 9, 10), kRed);
    // The rectangle is cut to the layer: rows 0 to 5 are cleared over the full width and row 6
    // stays.
    g.clear(-100, -100, 100000, 5);
    EXPECT_EQ(px(g, 639, 5), 0u);
    EXPECT_EQ(px(g, 639, 6), kRed);
}

TEST(GraphicsLayer, BlackIsTransparentOverTheText)
{
    QImage text(640, 432, QImage::Format_RGB32);
    text.fill(qRgb(0, 0, 128));
    GraphicsLayer g;
    g.plot(5, 5);
    g.setPen(1, 1, 1, 1);
    g.plot(6, 5);
    QImage out(640, 432, QImage::Format_RGB32);
    composeLayers(text, g, out, out.rect());
    EXPECT_EQ(out.pixel(5, 5) & 0xffffffu, 0x000080u) << "a hidden layer shows nothing";
    g.visible = true;
    composeLayers(text, g, out, out.rect());
    EXPECT_EQ(out.pixel(5, 5) & 0xffffffu, kRed);
    EXPECT_EQ(out.pixel(6, 5) & 0xffffffu, 0x010101u) << "only pure black is transparent";
    EXPECT_EQ(out.pixel(7, 5) & 0xffffffu, 0x000080u);
}

}  // namespace
