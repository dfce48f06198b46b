/*
 * Drawing calls are run against small in-memory images and the resulting pixels are checked
 * against exact sets, formulas or a Region built from the same shape. A typical test fills a
 * QImage, wraps it in a Canvas, changes pen, brush, mapping or clip, draws, and then reads the
 * image itself or asks the canvas for a pixel. The canvas paints straight into the image it was
 * given, so both views must agree. Pen, brush, position, mapping and clip stay set from one call
 * to the next, so the order of statements within a test matters. The last tests leave plain images
 * behind and look at a Surface's changed rectangle and at a PDF writer.
 */
#include "platform/canvas.h"
#include "platform/surface.h"

#include "support/test_support.h"

#include <QPdfWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <set>

using namespace pf;

namespace {

// White is the default because the tests that count black pixels need a background which
// blackPixels does not pick up.
QImage blank(int w, int h, TColor c = clWhite)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(toQRgb(c));
    return img;
}

// The mask drops the alpha byte: an opaque black pixel reads as 0xFF000000 and would not compare
// equal to 0 without it.
bool isBlack(const QImage& img, int x, int y) { return (img.pixel(x, y) & 0xFFFFFF) == 0; }

// The pixels that differ from `background`.
Region inkRegion(const QImage& img, QRgb background)
{
    // Pixels go in as runs of one, from x up to but not including x + 1, in rising x within rising
    // y. ClipRegionsLimitEveryOperation compares the result with a region made from shapes, so
    // equality must not depend on how the runs were added.
    Region::Builder b;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) != (background & 0xFFFFFF))
                b.add(y, x, x + 1);
    return b.build();
}

// Returns coordinates as (x, y) in a set, so an expected list can be written in any order. Pure
// black alone counts; a pixel in a nearly black shade would be missed.
std::set<std::pair<int, int>> blackPixels(const QImage& img)
{
    std::set<std::pair<int, int>> s;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (isBlack(img, x, y))
                s.insert({x, y});
    return s;
}

// A busy picture so that raster operations meet every kind of pixel.
QImage noise(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    // The fixed start value makes the picture the same on every run, so a failing pixel can be
    // reproduced. Two calls of different size begin with the same sequence of colours, laid out in
    // rows of different length.
    std::uint32_t v = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Unsigned arithmetic wraps modulo 2^32, which the generator relies on; a signed type
            // would overflow.
            v = v * 1103515245u + 12345u;
            // The shift throws away the low eight bits, which repeat after short periods in this
            // kind of generator, and leaves 24 bits for the colour. The alpha byte is set to
            // opaque.
            img.setPixel(x, y, 0xFF000000 | (v >> 8));
        }
    return img;
}

// Starts at the top and steps 144 degrees at a time, which joins every second corner of a pentagon
// and makes the edges cross. star(30, 30, 25) gives (30, 5), (45, 50), (6, 22), (54, 22), (15,
// 50). The edges go round the middle twice, so the two fill modes disagree there.
std::vector<QPoint> star(int cx, int cy, int r)
{
    std::vector<QPoint> pts;
    for (int i = 0; i < 5; ++i) {
        const double a = -std::numbers::pi / 2 + i * 4 * std::numbers::pi / 5;
        pts.emplace_back(cx + int(std::lround(r * std::cos(a))), cy + int(std::lround(r * std::sin(a))));
    }
    return pts;
}

}  // namespace

// ---------------------------------------------------------------- lines

TEST(Canvas, LineToLeavesOutTheEndPixel)
{
    struct Case {
        QPoint a, b;
        std::set<std::pair<int, int>> pixels;
    };
    // In the sloped cases an exact half rounds up. From (2, 1) to (4, 9) x grows by a quarter per
    // row: 2.25 at y 2 stays at 2, while 2.5 at y 3 becomes 3. The shallow case does the same with
    // x and y exchanged.
    const Case cases[] = {
        {{2, 5}, {6, 5}, {{2, 5}, {3, 5}, {4, 5}, {5, 5}}},                  // horizontal
        {{6, 5}, {2, 5}, {{6, 5}, {5, 5}, {4, 5}, {3, 5}}},                  // backwards
        {{3, 1}, {3, 4}, {{3, 1}, {3, 2}, {3, 3}}},                          // vertical
        {{1, 1}, {5, 5}, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}},                  // diagonal
        {{5, 1}, {1, 5}, {{5, 1}, {4, 2}, {3, 3}, {2, 4}}},                  // anti-diagonal
        {{2, 1}, {4, 9}, {{2, 1}, {2, 2}, {3, 3}, {3, 4}, {3, 5}, {3, 6}, {4, 7}, {4, 8}}},  // steep
        {{1, 2}, {9, 4}, {{1, 2}, {2, 2}, {3, 3}, {4, 3}, {5, 3}, {6, 3}, {7, 4}, {8, 4}}},  // shallow
        {{4, 4}, {4, 4}, {}},                                                // nothing for no length
        {{4, 4}, {5, 4}, {{4, 4}}},                                          // one pixel
    };
    for (const Case& c : cases) {
        QImage img = blank(12, 12);
        Canvas cv(img);
        // Width 0 gives the thinnest line, one pixel wide, so the expected sets can name single
        // pixels.
        cv.pen().width = 0;
        cv.moveTo(c.a.x(), c.a.y());
        cv.lineTo(c.b.x(), c.b.y());
        EXPECT_EQ(blackPixels(img), c.pixels) << c.a.x() << "," << c.a.y() << " -> " << c.b.x() << "," << c.b.y();
        // The position moves to the end point although that pixel was not painted. A following
        // lineTo starts there and paints it, which is how joined lines cover a corner exactly
        // once.
        EXPECT_EQ(cv.penPos(), c.b);
    }
}

TEST(Canvas, PolylineHitsEveryVertexOnceAndLeavesOutTheLast)
{
    QImage img = blank(12, 12);
    Canvas cv(img);
    // XOR makes double painting visible: a vertex hit by both of its segments would turn black and
    // then white again, and so be missing from the result.
    cv.pen().mode = PenMode::Xor;
    cv.pen().color = clWhite;  // XOR with white turns white pixels black
    const std::vector<QPoint> pts{{1, 1}, {6, 1}, {6, 6}, {1, 6}};
    cv.polyline(pts);
    // Six pixels along the top, five down the right side and four back along the bottom make 15.
    // The corners (6, 1) and (6, 6) are counted with the segment that reaches them first, and the
    // final point (1, 6) is absent.
    std::set<std::pair<int, int>> want;
    for (int x = 1; x <= 6; ++x)
        want.insert({x, 1});
    for (int y = 2; y <= 6; ++y)
        want.insert({6, y});
    for (int x = 2; x <= 5; ++x)
        want.insert({x, 6});
    EXPECT_EQ(blackPixels(img), want);
}

TEST(Canvas, TerminalStyleLineStopsBeforeItsEnd)
{
    QImage img = blank(120, 40, clBlack);
    Canvas cv(img);
    cv.pen().color = clRed;
    cv.moveTo(10, 20);
    cv.lineTo(100, 20);
    EXPECT_EQ(cv.pixel(10, 20), clRed);
    EXPECT_EQ(cv.pixel(99, 20), clRed);
    EXPECT_EQ(cv.pixel(100, 20), clBlack);
    EXPECT_EQ(cv.pixel(9, 20), clBlack);
}

TEST(Canvas, PolygonWithPenCoversOnePixelMoreThanWithout)
{
    // The corner coordinates are the same for both images. The outline runs through column and row
    // 6 and gives 5 x 5 pixels, while the bare fill leaves its right and bottom edges out and
    // gives 4 x 4.
    const std::vector<QPoint> square{{2, 2}, {6, 2}, {6, 6}, {2, 6}};
    QImage withPen = blank(10, 10), noPen = blank(10, 10);
    {
        Canvas cv(withPen);
        cv.brush().color = clBlack;
        cv.polygon(square);
    }
    {
        Canvas cv(noPen);
        cv.brush().color = clBlack;
        cv.pen().style = PenStyle::Clear;
        cv.polygon(square);
    }
    EXPECT_EQ(blackPixels(withPen).size(), 25u);  // 2..6
    EXPECT_EQ(blackPixels(noPen).size(), 16u);    // 2..5
    EXPECT_TRUE(isBlack(noPen, 2, 2));
    EXPECT_FALSE(isBlack(noPen, 6, 6));
    // Rectangle takes an exclusive right and bottom edge for its outline.
    QImage rect = blank(10, 10);
    // The pen is left at its default here, so the 16 pixels include the outline: it lies on
    // columns and rows 2 to 5, unlike the polygon's, which reached 6.
    Canvas cv(rect);
    cv.brush().color = clBlack;
    cv.rectangle(2, 2, 6, 6);
    EXPECT_EQ(blackPixels(rect).size(), 16u);
    EXPECT_FALSE(isBlack(rect, 6, 2));
}

TEST(Canvas, EvenOddAndWindingFillOfASelfOverlappingStar)
{
    const auto pts = star(30, 30, 25);
    QImage alt = blank(60, 60), wind = blank(60, 60);
    for (QImage* img : {&alt, &wind}) {
        Canvas cv(*img);
        cv.pen().style = PenStyle::Clear;
        cv.brush().color = clBlack;
        // The mode has to be set before polygon is called. At the middle the winding count is 2:
        // even, so Alternate leaves it open, but not zero, so Winding fills it.
        cv.setPolyFillMode(img == &alt ? FillMode::Alternate : FillMode::Winding);
        cv.polygon(pts);
    }
    EXPECT_FALSE(isBlack(alt, 30, 31));  // the pentagon in the middle is a hole
    EXPECT_TRUE(isBlack(wind, 30, 31));
    EXPECT_TRUE(isBlack(alt, 30, 10));   // a tip is filled in both
    EXPECT_TRUE(isBlack(wind, 30, 10));
    // Outside the middle both agree.
    int differ = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            differ += isBlack(alt, x, y) != isBlack(wind, x, y);
    EXPECT_GT(differ, 100);
    // Winding minus Alternate is the set of pixels enclosed an even, non-zero number of times. Its
    // size has to equal the count taken from the images, which ties Region::polygon to the painted
    // fill.
    const Region inner = Region::polygon(pts, FillMode::Winding).subtracted(Region::polygon(pts, FillMode::Alternate));
    EXPECT_EQ(differ, inner.pixelCount());
}

TEST(Canvas, WideGeometricPenCaps)
{
    struct Case {
        PenCap cap;
        bool beyondStart, corner, startPixel;
    };
    // Pen 9 px wide from (20, 20) to (40, 20): the stroke runs through pixel
    // centres, so a round or square cap reaches 4.5 px beyond them.
    const Case cases[] = {
        {PenCap::Round, true, false, true},
        {PenCap::Square, true, true, true},
        {PenCap::Flat, false, false, true},
    };
    for (const Case& c : cases) {
        QImage img = blank(60, 40);
        Canvas cv(img);
        cv.pen().width = 9;
        cv.pen().cap = c.cap;
        cv.moveTo(20, 20);
        cv.lineTo(40, 20);
        // The stroke starts at x 20 and a cap adds 4.5, reaching 15.5: column 16 is covered and
        // column 15 is not. A flat cap adds nothing, so column 16 stays white.
        EXPECT_EQ(isBlack(img, 16, 20), c.beyondStart) << int(c.cap);
        EXPECT_FALSE(isBlack(img, 15, 20)) << int(c.cap);
        // This corner is 4 pixels left of and 4 above the start, about 5.7 away. That is beyond
        // the radius of 4.5 for a round cap, but inside the square one.
        EXPECT_EQ(isBlack(img, 16, 16), c.corner) << int(c.cap);
        EXPECT_EQ(isBlack(img, 21, 20), c.startPixel) << int(c.cap);
        EXPECT_EQ(isBlack(img, 44, 20), c.beyondStart) << int(c.cap);  // wide lines keep their end
        // Across the stroke the same sum applies: 20 - 4.5 and 20 + 4.5 enclose rows 16 to 24,
        // nine in all.
        EXPECT_TRUE(isBlack(img, 30, 16));
        EXPECT_TRUE(isBlack(img, 30, 24));
        EXPECT_FALSE(isBlack(img, 30, 25));
        EXPECT_FALSE(isBlack(img, 30, 15));
    }
}

TEST(Canvas, PenWidthScalesWithTheMapping)
{
    QImage img = blank(40, 40);
    Canvas cv(img);
    cv.setMapMode(MapMode::Isotropic);
    // The negative y extent turns the y axis upwards. The pen width is mapped with the same scale
    // as the coordinates, so 5000 units become 5 pixels.
    cv.setWindowExt(100000, -100000);
    cv.setViewportExt(100, 100);  // 1000 units a pixel
    // Logical y 0 now lies on device row 20, so the stroke covers rows 18 to 22.
    cv.setViewportOrg(0, 20);
    cv.pen().width = 5000;  // 5 pixels
    cv.moveTo(5000, 0);
    cv.lineTo(30000, 0);
    EXPECT_TRUE(isBlack(img, 15, 18));
    EXPECT_TRUE(isBlack(img, 15, 22));
    EXPECT_FALSE(isBlack(img, 15, 23));
    EXPECT_FALSE(isBlack(img, 15, 17));
    // A thin width maps to one pixel.
    QImage thin = blank(40, 40);
    Canvas tc(thin);
    tc.setMapMode(MapMode::Isotropic);
    tc.setWindowExt(100000, -100000);
    tc.setViewportExt(100, 100);
    // 400 units are 0.4 of a pixel. The line must not vanish or thin out: it is drawn one pixel
    // wide and, from device x 0 to 10 without its end, covers 10 pixels.
    tc.pen().width = 400;
    tc.moveTo(0, -5000);
    tc.lineTo(10000, -5000);
    EXPECT_EQ(blackPixels(thin).size(), 10u);
}

// ---------------------------------------------------------------- raster operations

namespace {
// Draws a mix of lines, filled figures, hatches, dots and wide strokes that cross each other in
// one pen mode. Two calls with the same mode must touch exactly the same pixels the same number of
// times.
void drawOverlay(Canvas& cv, PenMode mode)
{
    // The canvas still carries the state left by an earlier call, which ends with a hatched brush.
    // Without this reset the second drawing would use other settings at its start and could not
    // cancel the first.
    cv.pen() = Pen{};
    cv.brush() = Brush{};
    cv.pen().mode = mode;
    cv.pen().color = clAqua;
    cv.brush().color = rgbColor(200, 30, 90);
    cv.moveTo(3, 3);
    cv.lineTo(70, 50);
    cv.lineTo(5, 60);
    cv.polygon(star(40, 35, 28));
    cv.ellipse(10, 10, 50, 40);
    // From here the outlines are drawn without a fill, and the gaps of the dotted pen below stay
    // unpainted.
    cv.brush().style = BrushStyle::Clear;
    cv.rectangle(2, 2, 78, 68);
    cv.pen().style = PenStyle::Dot;
    cv.polyline(std::vector<QPoint>{{0, 67}, {79, 0}, {79, 67}});
    cv.pen().style = PenStyle::Solid;
    cv.pen().width = 7;
    cv.moveTo(10, 60);
    cv.lineTo(60, 10);
    cv.arc(20, 20, 60, 60, 60, 40, 20, 40);
    cv.brush().style = BrushStyle::BDiagonal;
    cv.pen().width = 1;
    cv.chord(0, 0, 40, 30, 40, 15, 0, 15);
}
}  // namespace

TEST(Canvas, XorAndNotXorOverlaysVanishWhenDrawnTwice)
{
    // These three modes undo themselves: d ^ p ^ p is d, applying ~(d ^ p) twice gives d, and ~~d
    // is d. This holds for any pixel value, however often the figures overlap, as long as both
    // passes are identical.
    for (PenMode mode : {PenMode::Xor, PenMode::NotXor, PenMode::Not}) {
        const QImage original = noise(80, 70);
        QImage img = original;
        Canvas cv(img);
        drawOverlay(cv, mode);
        // Proves that the first pass did paint something; otherwise a canvas that draws nothing
        // would pass the comparison below.
        EXPECT_GT(bt_test::differingPixels(img, original, 0), 1000) << int(mode);
        drawOverlay(cv, mode);
        EXPECT_EQ(bt_test::differingPixels(img, original, 0), 0) << int(mode);
    }
}

TEST(Canvas, RasterOperationsCombinePerChannel)
{
    struct Case {
        PenMode mode;
        TColor expect;
    };
    const TColor pen = rgbColor(0xF0, 0x0F, 0x55);
    const TColor dst = rgbColor(0xCC, 0x33, 0xFF);
    // The values follow channel by channel. For red, pen 0xF0 and target 0xCC give 0x3C by XOR,
    // 0xC3 by its complement, 0xFC by OR and 0xC0 by AND. Not inverts the target to 0x33, and
    // NotCopy inverts the pen to 0x0F.
    const Case cases[] = {
        {PenMode::Copy, pen},
        {PenMode::Xor, rgbColor(0x3C, 0x3C, 0xAA)},
        {PenMode::NotXor, rgbColor(0xC3, 0xC3, 0x55)},
        {PenMode::Merge, rgbColor(0xFC, 0x3F, 0xFF)},
        {PenMode::Mask, rgbColor(0xC0, 0x03, 0x55)},
        {PenMode::Not, rgbColor(0x33, 0xCC, 0x00)},
        {PenMode::NotCopy, rgbColor(0x0F, 0xF0, 0xAA)},
        {PenMode::Black, clBlack},
        {PenMode::White, clWhite},
        {PenMode::Nop, dst},
    };
    for (const Case& c : cases) {
        QImage img = blank(10, 10, dst);
        Canvas cv(img);
        cv.pen().color = pen;
        cv.pen().mode = c.mode;
        cv.moveTo(2, 2);
        cv.lineTo(8, 2);
        EXPECT_EQ(cv.pixel(4, 2), c.expect) << int(c.mode);
        EXPECT_EQ(cv.pixel(4, 3), dst);
        // The operation must leave alpha out. Applied to the whole word, Xor of two opaque pixels
        // or Not of one would clear the top byte and make the pixel transparent.
        EXPECT_EQ(qAlpha(img.pixel(4, 2)), 255);
    }
}

TEST(Canvas, XorFigureTogglesEachPixelOnce)
{
    // Pen and brush of one figure never both touch a pixel, so a white XOR
    // figure on black comes out solid white.
    QImage img = blank(20, 20, clBlack);
    Canvas cv(img);
    cv.pen().mode = PenMode::Xor;
    cv.pen().color = clWhite;
    cv.brush().color = clWhite;
    cv.rectangle(2, 2, 12, 12);
    // A pen 3 wide straddles the ellipse's edge, so its inner part lies over the area the brush
    // would fill. For one toggle per pixel the two areas must be kept apart.
    cv.pen().width = 3;
    cv.ellipse(4, 4, 18, 18);
    int white = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            white += (img.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
    EXPECT_TRUE((img.pixel(3, 3) & 0xFFFFFF) == 0xFFFFFF);   // rectangle only
    EXPECT_TRUE((img.pixel(11, 11) & 0xFFFFFF) == 0);        // in both: toggled twice
    // The pixel is about 6.4 from the ellipse's middle at (10.5, 10.5), with a radius of 6.5: it
    // is within reach of both fill and stroke. Painted by both, it would have returned to black.
    EXPECT_TRUE((img.pixel(15, 15) & 0xFFFFFF) == 0xFFFFFF); // ellipse only
    EXPECT_GT(white, 100);
}

// ---------------------------------------------------------------- brushes

TEST(Canvas, HatchBrushPitchAndOrigin)
{
    struct Case {
        BrushStyle style;
        QPoint origin;
        std::function<bool(int, int)> set;
    };
    // The patterns repeat every 8 pixels and move with the brush origin: with origin x 3 the first
    // row is set at x 2, 10, 18. The added 8 or 64 keeps the left side of % from going negative,
    // since in C++ -3 % 8 is -3, not 5. For x - y the smallest value is -23, hence the larger
    // number.
    const Case cases[] = {
        {BrushStyle::BDiagonal, {0, 0}, [](int x, int y) { return (x + y) % 8 == 7; }},
        {BrushStyle::BDiagonal, {3, 0}, [](int x, int y) { return (x - 3 + y + 8) % 8 == 7; }},
        {BrushStyle::FDiagonal, {0, 0}, [](int x, int y) { return (x - y + 64) % 8 == 0; }},
        {BrushStyle::Horizontal, {0, 2}, [](int, int y) { return (y - 2 + 8) % 8 == 6; }},
        {BrushStyle::Vertical, {1, 0}, [](int x, int) { return (x - 1 + 8) % 8 == 4; }},
        {BrushStyle::Cross, {0, 0}, [](int x, int y) { return x % 8 == 4 || y % 8 == 6; }},
    };
    for (const Case& c : cases) {
        QImage img = blank(32, 24, clSilver);
        Canvas cv(img);
        cv.brush().style = c.style;
        cv.brush().color = clBlack;
        cv.setBrushOrg(c.origin.x(), c.origin.y());
        cv.fillRect(0, 0, 32, 24);
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 32; ++x) {
                const TColor want = c.set(x, y) ? clBlack : clSilver;  // gaps stay transparent
                // ASSERT ends the test at the first wrong pixel, where EXPECT could report all 768
                // of them.
                ASSERT_EQ(cv.pixel(x, y), want) << int(c.style) << " at " << x << "," << y;
            }
    }
}

TEST(Canvas, StyledOnePixelPens)
{
    QImage img = blank(40, 4, clSilver);
    Canvas cv(img);
    // With a clear brush the gaps of a styled pen show the silver background.
    cv.brush().style = BrushStyle::Clear;
    cv.pen().style = PenStyle::Dot;
    cv.moveTo(0, 1);
    cv.lineTo(40, 1);
    // Three pixels on, three off, counted from the start of the line: x 0 to 2 are black, 3 to 5
    // silver, 6 to 8 black again.
    for (int x = 0; x < 40; ++x)
        EXPECT_EQ(cv.pixel(x, 1), (x / 3) % 2 == 0 ? clBlack : clSilver) << x;
    // With a solid brush the gaps take the brush colour.
    cv.brush().style = BrushStyle::Solid;
    cv.brush().color = clWhite;
    cv.pen().style = PenStyle::Dash;
    cv.moveTo(0, 2);
    cv.lineTo(40, 2);
    // A dash is 18 pixels followed by a gap of 6, so x 18 to 23 are white and the next dash begins
    // at 24.
    for (int x = 0; x < 40; ++x)
        EXPECT_EQ(cv.pixel(x, 2), (x % 24) < 18 ? clBlack : clWhite) << x;
}

// ---------------------------------------------------------------- clipping and regions

TEST(Canvas, ClipRegionsLimitEveryOperation)
{
    QImage img = blank(40, 40);
    Canvas cv(img);
    // Two separate pieces, one of them curved, so the clip cannot be handled as a single
    // rectangle. The right and bottom edges are exclusive: the square covers 5 to 14, and the
    // whole clip reaches 35, which gives the clip box its size of 31.
    const Region clip = Region::rect(5, 5, 15, 15).united(Region::ellipse(20, 20, 36, 36));
    cv.selectClipRegion(clip);
    cv.brush().color = clBlack;
    cv.fillRect(0, 0, 40, 40);
    EXPECT_EQ(inkRegion(img, 0xFFFFFFFF), clip);
    EXPECT_EQ(cv.clipBox(), QRect(5, 5, 31, 31));

    // Wipes the pixels behind the canvas; the clip selected above stays in force.
    img.fill(0xFFFFFFFF);
    // Narrows the current clip and does not replace it. On row 7 the square's columns 5 to 14 are
    // cut to 5 to 9.
    cv.intersectClipRect(0, 0, 10, 40);
    cv.moveTo(0, 7);
    cv.lineTo(40, 7);
    EXPECT_EQ(blackPixels(img).size(), 5u);  // x 5..9
    // An empty optional removes the clip, so the exclusion below starts from the whole image and
    // leaves columns 20 to 39. The five pixels from the line before are still there and are added
    // to the count.
    cv.selectClipRegion(std::nullopt);
    cv.excludeClipRect(0, 0, 20, 40);
    cv.moveTo(0, 8);
    cv.lineTo(40, 8);
    EXPECT_EQ(blackPixels(img).size(), 5u + 20u);
    // Clip box in logical units of a flipped mapping.
    cv.setMapMode(MapMode::Anisotropic);
    cv.setWindowExt(10, -10);
    cv.setViewportExt(1, 1);
    // One pixel is 10 units and y is flipped: device columns 20 to 40 become 200 to 400, and rows
    // 0 to 40 become 0 to -400. The box is returned with a positive height, so its top is -400.
    EXPECT_EQ(cv.clipBox(), QRect(200, -400, 200, 400));
}

TEST(Canvas, RegionsMatchWhatIsPainted)
{
    const auto pts = star(25, 25, 20);
    for (FillMode mode : {FillMode::Alternate, FillMode::Winding}) {
        QImage img = blank(50, 50);
        Canvas cv(img);
        cv.setPolyFillMode(mode);
        // An outline would add pixels along the edges that the region does not contain.
        cv.pen().style = PenStyle::Clear;
        cv.brush().color = clBlack;
        cv.polygon(pts);
        const Region r = Region::polygon(pts, mode);
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 50; ++x)
                ASSERT_EQ(r.contains(x, y), isBlack(img, x, y)) << x << "," << y;
    }
}

// ---------------------------------------------------------------- figures

TEST(Canvas, ArcsRunCounterClockwiseOnTheDevice)
{
    // The terminal's ARC 0 0 100 100 0 90: from the radial point of 90
    // degrees (right) counter-clockwise to that of 0 (top).
    QImage img = blank(101, 101);
    Canvas cv(img);
    // The last two points give directions from the centre (50, 50) and need not lie on the
    // ellipse: (1050, 50) points right and (50, -950) points up.
    cv.arc(0, 0, 100, 100, 1050, 50, 50, -950);
    int upperRight = 0, elsewhere = 0;
    // A quarter of a one-pixel circle with a radius near 50 has about 70 pixels, which the bound
    // of 60 below leaves room for. The limits 49 and 51 allow a pixel of rounding at the ends.
    for (const auto& [x, y] : blackPixels(img))
        (x >= 49 && y <= 51 ? upperRight : elsewhere)++;
    EXPECT_GT(upperRight, 60);
    EXPECT_EQ(elsewhere, 0);
    // Clockwise the other three quarters.
    img.fill(0xFFFFFFFF);
    // With the same two points the arc now goes the long way round, through the bottom. It
    // therefore leaves out the upper right quarter, where (85, 15) lies.
    cv.setArcDirection(ArcDirection::Clockwise);
    cv.arc(0, 0, 100, 100, 1050, 50, 50, -950);
    EXPECT_TRUE(isBlack(img, 50, 99) || isBlack(img, 49, 99));
    EXPECT_FALSE(isBlack(img, 85, 15));
    // Under a mapping with y upwards the same call still turns
    // counter-clockwise on the screen.
    QImage flipped = blank(101, 101);
    Canvas fc(flipped);
    fc.setMapMode(MapMode::Anisotropic);
    fc.setWindowExt(1, -1);
    fc.setViewportExt(1, 1);
    // Device y is now 100 - y. The end point (50, 1050) lands on -950, the same place as in the
    // unflipped call.
    fc.setViewportOrg(0, 100);
    fc.arc(0, 0, 100, 100, 1050, 50, 50, 1050);  // the same device points in y-up units
    int ur = 0;
    for (const auto& [x, y] : blackPixels(flipped))
        ur += (x >= 49 && y <= 51);
    EXPECT_EQ(size_t(ur), blackPixels(flipped).size());
}

TEST(Canvas, ChordIsNotAPie)
{
    QImage chord = blank(41, 41), pie = blank(41, 41);
    for (QImage* img : {&chord, &pie}) {
        Canvas cv(*img);
        cv.brush().color = clBlack;
        // The straight edge from (40, 20) to (20, 0) is the line x - y = 20. At (22, 18) the
        // difference is 4, on the centre's side, so just the pie covers it; at (33, 7) it is 26,
        // in the part both figures share.
        if (img == &chord)
            cv.chord(0, 0, 40, 40, 40, 20, 20, 0);
        else
            cv.pie(0, 0, 40, 40, 40, 20, 20, 0);
    }
    EXPECT_TRUE(isBlack(pie, 22, 18));   // near the centre: only the pie
    EXPECT_FALSE(isBlack(chord, 22, 18));
    EXPECT_TRUE(isBlack(chord, 33, 7));  // near the arc: both
    EXPECT_TRUE(isBlack(pie, 33, 7));
}

TEST(Canvas, InsideFramePenStaysInTheBox)
{
    for (PenStyle style : {PenStyle::Solid, PenStyle::InsideFrame}) {
        QImage img = blank(40, 40);
        Canvas cv(img);
        cv.pen().width = 7;
        cv.pen().style = style;
        cv.brush().style = BrushStyle::Clear;
        cv.ellipse(10, 10, 30, 30);
        // The box covers pixels 10 to 29. A centred pen 7 wide reaches 3 pixels further on each
        // side, 7 to 32, which is 26; InsideFrame moves the stroke inwards and keeps the 20.
        const QRect box = inkRegion(img, 0xFFFFFFFF).boundingRect();
        if (style == PenStyle::InsideFrame)
            EXPECT_EQ(box, QRect(10, 10, 20, 20));
        else
            EXPECT_EQ(box, QRect(7, 7, 26, 26));
    }
}

TEST(Canvas, SmallestEllipsesStillShow)
{
    QImage img = blank(10, 10);
    Canvas cv(img);
    // The right and bottom edges are exclusive, so the outline has no extent at all here and must
    // still leave a mark.
    cv.ellipse(4, 4, 5, 5);  // a one-pixel box
    EXPECT_EQ(blackPixels(img), (std::set<std::pair<int, int>>{{4, 4}}));
    cv.ellipse(1, 1, 4, 4);
    EXPECT_TRUE(isBlack(img, 1, 2));
    EXPECT_TRUE(isBlack(img, 2, 1));
}

TEST(Canvas, BezierPassesThroughItsEnds)
{
    QImage img = blank(60, 60);
    Canvas cv(img);
    // The two middle points are controls that the curve does not touch. Halfway along, x is (5 +
    // 15 + 165 + 55) / 8 = 30 and y is (50 + 15 + 15 + 50) / 8 = 16.25, the spot checked last. The
    // curve arrives vertically, so the pixel before the end is (55, 49).
    const std::vector<QPoint> pts{{5, 50}, {5, 5}, {55, 5}, {55, 50}};
    cv.polyBezier(pts);
    EXPECT_TRUE(isBlack(img, 5, 50));
    EXPECT_FALSE(isBlack(img, 55, 50));  // the last pixel is left out like any line
    EXPECT_TRUE(isBlack(img, 55, 49));
    EXPECT_TRUE(isBlack(img, 30, 16) || isBlack(img, 30, 17) || isBlack(img, 30, 15));
}

// ---------------------------------------------------------------- paths

TEST(Canvas, WidenedPathGivesAHitRegion)
{
    QImage img = blank(60, 60);
    Canvas cv(img);
    cv.pen().width = 9;
    // Between beginPath and endPath the drawing calls are collected and not painted. The order is
    // fixed: the path is closed, then widened with the current pen, then turned into a region.
    cv.beginPath();
    cv.moveTo(10, 30);
    cv.lineTo(50, 30);
    cv.endPath();
    cv.widenPath();
    const Region r = cv.pathToRegion();
    // The stroke of 9 around row 30 ends at 34.5, so row 34 is inside and 35 is not. The cap
    // reaches 10 - 4.5 = 5.5, which makes column 6 the first one inside.
    EXPECT_TRUE(r.contains(30, 34));
    EXPECT_FALSE(r.contains(30, 35));
    EXPECT_TRUE(r.contains(6, 30));
    EXPECT_FALSE(r.contains(5, 30));
    EXPECT_TRUE(blackPixels(img).empty());  // nothing was painted
    // The same stroke painted covers exactly the region.
    cv.moveTo(10, 30);
    cv.lineTo(50, 30);
    EXPECT_EQ(int(blackPixels(img).size()), r.pixelCount());
}

TEST(Canvas, StrokeAndFillPathClosesFigures)
{
    QImage img = blank(30, 30);
    Canvas cv(img);
    cv.brush().color = clRed;
    // Just two sides of the triangle are drawn. The third, from (25, 25) back to (5, 5), has to
    // come from strokeAndFillPath, which also fills the area above that diagonal.
    cv.beginPath();
    cv.moveTo(5, 5);
    cv.lineTo(25, 5);
    cv.lineTo(25, 25);
    cv.endPath();
    cv.strokeAndFillPath();
    EXPECT_EQ(cv.pixel(20, 10), clRed);
    EXPECT_EQ(cv.pixel(15, 15), clBlack);  // the closing diagonal
    EXPECT_EQ(cv.pixel(10, 20), clWhite);
}

// ---------------------------------------------------------------- pixels, fills, blits

TEST(Canvas, FloodFillStopsAtTheBorderColour)
{
    QImage img = blank(40, 40);
    Canvas cv(img);
    cv.pen().color = clRed;
    // The ellipse is drawn hollow, so that the blue found inside it later can come from the flood
    // fill alone.
    cv.brush().style = BrushStyle::Clear;
    cv.ellipse(5, 5, 35, 35);
    cv.brush().style = BrushStyle::Solid;
    cv.brush().color = clBlue;
    // Border mode spreads over any colour until it meets red. The outline has to be closed, or the
    // fill would leak to the corners tested below.
    cv.floodFill(20, 20, clRed, FloodFillType::Border);
    EXPECT_EQ(cv.pixel(20, 20), clBlue);
    EXPECT_EQ(cv.pixel(7, 20), clBlue);
    EXPECT_EQ(cv.pixel(5, 20), clRed);
    EXPECT_EQ(cv.pixel(2, 2), clWhite);
    EXPECT_EQ(cv.pixel(37, 37), clWhite);
    // Surface fill: over pixels of one colour only.
    cv.brush().color = clLime;
    // Surface mode works the other way round and spreads while the colour is white. From the
    // corner it flows round the whole ellipse to (38, 1), and the red ring keeps it from the blue
    // inside.
    cv.floodFill(1, 1, clWhite, FloodFillType::Surface);
    EXPECT_EQ(cv.pixel(38, 1), clLime);
    EXPECT_EQ(cv.pixel(20, 20), clBlue);
}

TEST(Canvas, PixelsUseLogicalCoordinates)
{
    QImage img = blank(20, 20);
    Canvas cv(img);
    cv.setMapMode(MapMode::Anisotropic);
    cv.setWindowExt(10, -10);
    cv.setViewportExt(1, 1);
    cv.setViewportOrg(0, 19);
    // Ten units make a pixel and y points up from row 19: x is 30 / 10 = 3 and y is 19 - 40 / 10 =
    // 15.
    cv.setPixel(30, 40, clRed);  // device (3, 15)
    EXPECT_EQ(fromQRgb(img.pixel(3, 15)), clRed);
    EXPECT_EQ(cv.pixel(30, 40), clRed);
    // Logical x -100 is device column -10, outside the image; the read reports that with a special
    // value.
    EXPECT_EQ(cv.pixel(-100, 0), kInvalidColor);
}

TEST(Canvas, BlitsWithRasterOperations)
{
    const QImage src = noise(16, 16);
    QImage dst = noise(32, 32);
    const QImage before = dst;
    Canvas cv(dst);
    // SrcInvert XORs source into target, so the second identical blit restores the picture. The
    // checks after it can therefore still compare with the untouched copy.
    cv.bitBlt(4, 4, 16, 16, src, 0, 0, rop3::SrcInvert);
    EXPECT_GT(bt_test::differingPixels(dst, before, 0), 200);
    cv.bitBlt(4, 4, 16, 16, src, 0, 0, rop3::SrcInvert);
    EXPECT_EQ(bt_test::differingPixels(dst, before, 0), 0);
    cv.bitBlt(10, 12, 8, 8, src, 2, 3);
    EXPECT_EQ(dst.pixel(10, 12), src.pixel(2, 3));
    EXPECT_EQ(dst.pixel(17, 19), src.pixel(9, 10));
    EXPECT_EQ(dst.pixel(18, 19), before.pixel(18, 19));
    // Stretch by three and mirror.
    cv.stretchBlt(6, 0, -6, 3, src, 0, 0, 2, 1);
    EXPECT_EQ(dst.pixel(5, 0), src.pixel(0, 0));  // the rightmost column shows the left source pixel
    EXPECT_EQ(dst.pixel(3, 1), src.pixel(0, 0));
    EXPECT_EQ(dst.pixel(0, 2), src.pixel(1, 0));
}

TEST(Canvas, TwoColourBitmapsStretchInTextAndBackgroundColours)
{
    QImage mono(2, 2, QImage::Format_Mono);
    // Dark and light come from the colour table, not from the index. The next test uses the
    // opposite table order, so treating index 1 as one fixed colour would fail in one of the two.
    mono.setColorTable({0xFFFFFFFF, 0xFF000000});  // index 0 light, 1 dark
    mono.setPixel(0, 0, 1);
    mono.setPixel(1, 0, 0);
    mono.setPixel(0, 1, 0);
    mono.setPixel(1, 1, 1);
    QImage dst = blank(8, 8);
    Canvas cv(dst);
    // Each source pixel becomes a 4 x 4 block, so (3, 3) still belongs to source (0, 0) and (4, 0)
    // is the first of source (1, 0).
    cv.stretchBlt(0, 0, 8, 8, mono, 0, 0, 2, 2, rop3::SrcCopy, MonoColors{clRed, clNavy});
    EXPECT_EQ(cv.pixel(0, 0), clRed);   // dark pixels take the text colour
    EXPECT_EQ(cv.pixel(3, 3), clRed);
    EXPECT_EQ(cv.pixel(4, 0), clNavy);  // light ones the background colour
    EXPECT_EQ(cv.pixel(7, 7), clRed);
    EXPECT_EQ(cv.pixel(0, 7), clNavy);
}

// Stretched by three, mirrored, hanging over the left edge (columns -2 to 6)
// and clipped:
// every pixel shows the source pixel it falls in, for a two-colour source
// (in the text and background colours) and a colour one.
TEST(Canvas, ClippedMirroredStretchBlitsHitTheirSourcePixels)
{
    QImage mono(3, 2, QImage::Format_Mono);
    mono.setColorTable({0xFF000000, 0xFFFFFFFF});
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            mono.setPixel(x, y, uint((x + y) % 2));
    const QImage colour = noise(3, 2);
    // The cast gives both pointers the same type; a braced list in a range-for cannot deduce its
    // element type from a mix of const and non-const.
    for (const QImage* src : {static_cast<const QImage*>(&mono), &colour}) {
        QImage dst = blank(8, 8, clGreen);
        Canvas cv(dst);
        // Takes column 4 out of the middle of the target, so a row is painted in two pieces. The
        // second piece must go on with the right source pixel and not start again.
        cv.excludeClipRect(4, 0, 5, 8);
        cv.stretchBlt(7, 1, -9, 6, *src, 0, 0, 3, 2, rop3::SrcCopy, MonoColors{clRed, clNavy});
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                QRgb expected = toQRgb(clGreen);
                if (y >= 1 && y < 7 && x < 7 && x != 4) {
                    // Columns are counted from -2 and mirrored: x 0 gives 2 - 2 / 3 = 2, x 1 gives
                    // 1 and x 6 gives 0. Rows 1 to 3 show source row 0, and rows 4 to 6 show row
                    // 1.
                    const int sx = 2 - (x + 2) / 3, sy = (y - 1) / 3;
                    expected = src == &mono ? toQRgb(mono.pixelIndex(sx, sy) ? clNavy : clRed)
                                            : colour.pixel(sx, sy) | 0xFF000000;
                }
                EXPECT_EQ(dst.pixel(x, y), expected) << x << "," << y << (src == &mono ? " mono" : " colour");
            }
    }
}

TEST(Canvas, OverlappingBlitWithinOneImage)
{
    QImage img = noise(20, 20);
    const QImage before = img;
    Canvas cv(img);
    // Source and target overlap in rows 5 to 14. Copied plainly from the top, row 5 would be
    // overwritten before it is read for row 10, and row 19 would end up showing old row 4, not row
    // 14.
    cv.bitBlt(0, 5, 20, 15, img, 0, 0);  // scroll down by 5
    EXPECT_EQ(img.pixel(3, 5), before.pixel(3, 0));
    EXPECT_EQ(img.pixel(17, 19), before.pixel(17, 14));
}

TEST(Canvas, MonochromeImagesTakePensAndBrushes)
{
    QImage mono(32, 32, QImage::Format_Mono);
    mono.fill(0);
    // The fill above stored index 0 everywhere, and this table makes that black, so the picture
    // starts dark.
    mono.setColorTable({0xFF000000, 0xFFFFFFFF});
    Canvas cv(mono);
    cv.brush().color = clWhite;
    cv.pen().color = clWhite;
    cv.ellipse(4, 4, 28, 28);
    cv.pen().color = clBlack;
    cv.pen().width = 3;
    cv.moveTo(0, 16);
    cv.lineTo(32, 16);
    EXPECT_EQ(cv.pixel(16, 8), clWhite);
    EXPECT_EQ(cv.pixel(16, 16), clBlack);
    EXPECT_EQ(cv.pixel(1, 1), clBlack);
    EXPECT_EQ(cv.deviceCaps(DeviceCap::BitsPixel), 1);
}

TEST(Canvas, MonochromeFillsCombineLikeColourOnes)
{
    // The same black-and-white pattern on a 32-bit and on one-bit images,
    // a brush figure in every pen mode over it: the one-bit result is the
    // 32-bit one taken light or dark, whatever the bit order and table order.
    const TColor colours[] = {clBlack, clWhite, TColor(0x808080), TColor(0x7F7F7F), TColor(0x0000FF)};
    for (QImage::Format format : {QImage::Format_Mono, QImage::Format_MonoLSB})
        for (bool whiteFirst : {false, true})
            for (int m = 1; m <= 16; ++m)
                for (TColor colour : colours) {
                    QImage rgb(75, 6, QImage::Format_RGB32);
                    QImage mono(75, 6, format);
                    mono.setColorTable(whiteFirst ? QList<QRgb>{0xFFFFFFFF, 0xFF000000}
                                                  : QList<QRgb>{0xFF000000, 0xFFFFFFFF});
                    for (int y = 0; y < 6; ++y)
                        for (int x = 0; x < 75; ++x) {
                            // The pattern repeats every five pixels, which does not line up with
                            // the eight pixels of a byte, so neighbouring bytes differ.
                            const bool light = ((x * 7 + y * 13) % 5) < 2;
                            rgb.setPixel(x, y, light ? 0xFFFFFFFF : 0xFF000000);
                            // The index depends on the table order: when white comes first, a
                            // light pixel is index 0, otherwise index 1. Both images then show the
                            // same picture.
                            mono.setPixel(x, y, (light != whiteFirst) ? 1u : 0u);
                        }
                    for (QImage* img : {&rgb, &mono}) {
                        Canvas cv(*img);
                        cv.pen().style = PenStyle::Clear;
                        cv.brush().color = colour;
                        // The loop number is used directly as the pen mode, which covers the
                        // values 1 to 16 without naming them.
                        cv.setRop2(PenMode(m));
                        cv.rectangle(3, 1, 70, 5);   // spans with partial bytes at both ends
                        cv.rectangle(16, 5, 41, 7);  // whole bytes only
                    }
                    for (int y = 0; y < 6; ++y)
                        for (int x = 0; x < 75; ++x)
                            ASSERT_EQ(QColor(mono.pixel(x, y)).lightness() >= 128, qGray(rgb.pixel(x, y)) >= 128)
                                << "format " << int(format) << " white first " << whiteFirst << " mode " << m
                                << " colour " << std::hex << colour << " at " << std::dec << x << "," << y;
                }
}

// ---------------------------------------------------------------- text

TEST(Canvas, TextAlignmentAndRotation)
{
    QImage img = blank(200, 200);
    Canvas cv(img);
    // With a clear brush the text has no background box, so the ink found below belongs to the
    // glyphs.
    cv.brush().style = BrushStyle::Clear;
    cv.font().name = "DejaVu Sans";
    // A negative height asks for the size of the characters, not of the whole line, so the
    // measured line is at least 20 high.
    cv.font().height = -20;
    const QSize ext = cv.textExtent("Mg");
    EXPECT_GT(ext.width(), 20);
    EXPECT_GE(ext.height(), 20);
    const TextMetrics tm = cv.textMetrics();
    EXPECT_EQ(tm.height, tm.ascent + tm.descent);
    EXPECT_EQ(tm.height, ext.height());

    cv.setTextAlign(TextAlign::Left | TextAlign::Top);
    cv.textOut(20, 20, "Mg");
    QRect ink = inkRegion(img, 0xFFFFFFFF).boundingRect();
    EXPECT_GE(ink.left(), 20);
    EXPECT_GE(ink.top(), 20);
    EXPECT_LE(ink.bottom(), 20 + ext.height());
    EXPECT_LE(ink.right(), 20 + ext.width() + 1);

    // Right and bottom alignment put the text above and left of the point.
    img.fill(0xFFFFFFFF);
    cv.setTextAlign(TextAlign::Right | TextAlign::Bottom);
    cv.textOut(100, 100, "Mg");
    ink = inkRegion(img, 0xFFFFFFFF).boundingRect();
    EXPECT_LE(ink.right(), 101);
    EXPECT_LE(ink.bottom(), 100);
    EXPECT_GT(ink.left(), 100 - ext.width() - 2);

    // Escapement 900: the text runs upwards from the point.
    img.fill(0xFFFFFFFF);
    cv.setTextAlign(TextAlign::Left | TextAlign::Baseline);
    // Escapement counts tenths of a degree counter-clockwise, so 900 is a quarter turn. The tops
    // of the letters then point left, which keeps the ink left of x 100 apart from a pixel of
    // tolerance.
    cv.font().escapement = 900;
    cv.textOut(100, 150, "MMMM");
    ink = inkRegion(img, 0xFFFFFFFF).boundingRect();
    EXPECT_GT(ink.height(), 2 * ink.width());
    EXPECT_LE(ink.bottom(), 151);
    EXPECT_LE(ink.right(), 101);
}

TEST(Canvas, OpaqueTextBackgroundFollowsTheBrush)
{
    QImage img = blank(100, 40, clSilver);
    Canvas cv(img);
    cv.brush().color = clYellow;
    cv.font().height = -16;
    cv.textOut(5, 5, "ii");
    // A point near the top left corner of the text box, used to look at the background and not at
    // a letter.
    EXPECT_EQ(cv.pixel(6, 6), clYellow);
    cv.brush().style = BrushStyle::Clear;
    cv.textOut(50, 5, "ii");
    EXPECT_EQ(cv.pixel(51, 6), clSilver);
}

// ---------------------------------------------------------------- surfaces and devices

TEST(Canvas, SurfaceRecordsTheChangedRectangle)
{
    Surface s(QSize(100, 80));
    // A new surface counts as changed all over. takeDirty returns that area and clears it, so the
    // drawing below starts from nothing.
    EXPECT_EQ(s.takeDirty(), QRect(0, 0, 100, 80));
    EXPECT_FALSE(s.isDirty());
    Canvas cv(s);
    cv.moveTo(10, 10);
    cv.lineTo(20, 10);
    // dirtyRect looks without clearing. The line's ten pixels stay recorded and are joined with
    // the rectangle in the next takeDirty.
    EXPECT_EQ(s.dirtyRect(), QRect(10, 10, 10, 1));
    cv.brush().color = clRed;
    cv.pen().style = PenStyle::Clear;
    cv.rectangle(50, 60, 200, 200);  // clipped to the surface
    EXPECT_EQ(s.takeDirty(), QRect(QPoint(10, 10), QPoint(99, 79)));
    cv.setPixel(3, 4, clBlue);
    EXPECT_EQ(s.takeDirty(), QRect(3, 4, 1, 1));
    // Nop leaves every pixel as it was, so nothing may be recorded. The pen is made solid again
    // below; with the clear style from before, the line would record nothing whatever its mode.
    cv.pen().mode = PenMode::Nop;
    cv.pen().style = PenStyle::Solid;
    cv.moveTo(0, 0);
    cv.lineTo(50, 50);
    EXPECT_FALSE(s.isDirty());
}

TEST(Canvas, VectorDevicesDrawTheSameFigures)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("out.pdf");
    {
        QPdfWriter pdf(file);
        pdf.setResolution(300);
        Canvas cv(&pdf);
        EXPECT_EQ(cv.deviceCaps(DeviceCap::LogPixelsX), 300);
        EXPECT_GT(cv.deviceCaps(DeviceCap::PhysicalWidth), cv.deviceCaps(DeviceCap::HorzRes) - 1);
        cv.setMapMode(MapMode::Anisotropic);
        cv.setWindowExt(100, 100);
        // At 300 dots per inch a tenth of a millimetre is 300 / 254, about 1.18 dots, which is the
        // ratio 118 to 100.
        cv.setViewportExt(118, 118);  // 0.1 mm units
        cv.brush().color = clRed;
        cv.pen().width = 5;
        cv.ellipse(100, 100, 600, 600);
        cv.pen().mode = PenMode::Xor;  // drawn as copy on paper
        cv.brush().style = BrushStyle::BDiagonal;
        cv.rectangle(700, 100, 1200, 600);
        cv.textOut(100, 700, "Platiq");
        // A vector device has no pixels to read back, so the call reports the same value as a read
        // outside an image.
        EXPECT_EQ(cv.pixel(0, 0), kInvalidColor);
    }
    const QByteArray data = bt_test::readAll(file);
    EXPECT_TRUE(data.startsWith("%PDF"));
    EXPECT_GT(data.size(), 1000);
}
