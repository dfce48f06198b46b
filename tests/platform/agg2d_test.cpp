/*
 * Draws small shapes into images and checks single pixels against values worked out by hand, then
 * draws large random sets and compares whole pictures with libagg's own pipeline. In the
 * hand-worked tests an Agg2D is attached to an image or surface, given its state (blend mode,
 * colours, line, clip box, transform) and told to draw; the state stays in force for later shapes.
 * LibaggReference draws the same shapes into a second copy of the picture, so any difference in
 * coverage, rounding or blending shows as an unequal pixel.
 */
#include "platform/agg2d.h"
#include "platform/surface.h"

#include <agg_conv_stroke.h>
#include <agg_conv_transform.h>
#include <agg_ellipse.h>
#include <agg_path_storage.h>
#include <agg_pixfmt_rgba.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_scanline_p.h>
#include <agg_scanline_u.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

using pf::Agg2D;
using pf::AggColor;
using pf::AggPath;

namespace {

// Format_RGB32 reads back with alpha 255, which is why the tests can compare pixels with qRgb()
// values directly.
QImage filled(int w, int h, QRgb c)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

// Reads the red channel alone, which is enough for black on white: the result is then 255 minus
// the coverage.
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
    // The cases reach both limits: 200 + 100 stops at 255 and 100 - 150 stops at 0. Without the
    // stop a byte would wrap, giving 44 and 206.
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
    // Alpha 128 is about half, so red gains 100 * 128 / 255 = 50 and green gains 100. Blue gains
    // nothing.
    agg.fillColor(AggColor(100, 200, 0, 128));
    agg.rectangle(0, 0, 10, 20);
    EXPECT_NEAR(qRed(img.pixel(5, 5)), 150, 1);
    EXPECT_NEAR(qGreen(img.pixel(5, 5)), 200, 1);
    EXPECT_EQ(qBlue(img.pixel(5, 5)), 100);
    agg.blendMode(Agg2D::BlendMode::Minus);
    agg.fillColor(AggColor(200, 200, 200, 255));
    // Column 10 still holds 100, since the first rectangle ended at x = 10. Half of 200 is taken
    // away there, which leaves about 0, while column 9 keeps its 150.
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
    // Coordinates name the edges between pixels: pixel 10 reaches from 10 to 11, so an edge at
    // 10.5 covers half of it. In a corner the halves multiply to a quarter, and 255 * 0.75 gives
    // 191.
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
    // The far edge lies between pixels 19 and 20, so 19 is the last column and row filled.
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
    // A line spreads half its width to each side of y. Width 3 at 10.5 covers 9 to 12, which is
    // rows 9 to 11; width 2 at 10 covers 9 to 11, rows 9 and 10. The values are picked so that no
    // row is partly covered.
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
    // No cap is set here, so this also checks that a new painter starts with round ones. The cap
    // has radius 4 and reaches x = 16: pixel 17 is full and pixel 15 untouched.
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
    // White keeps 127/255 of its green and blue under alpha 128, so they fall to 127; the second
    // layer takes them to 127 * 127 / 255 = 63. Red is 255 on both sides and does not move.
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
    // The discs reach from 7 to 23 and from 17 to 33, so pixel 20 lies in both and pixel 12 in the
    // first alone. The additive mode makes a second blend visible as 200 in place of 100.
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
    // If the windings of the two outlines were simply added, +1 and -1 would cancel where they
    // overlap and the non-zero rule would leave a hole there. Each shape has to count as filled in
    // its own right before they are united.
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
    // Angles grow from +x towards +y, and y points down. The middle of the arc is at 50 + 30 *
    // cos(45°) = 71.2 on both axes, hence pixel (71, 71); the other two pixels are its mirror
    // images, where a wrong direction would draw.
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
    // Transforms add up over calls, so the earlier translation has to be dropped first.
    agg.resetTransformations();
    // The calls take effect in the order written. The rectangle x 20..30, y -2..2 turns into x
    // -2..2, y 20..30 and then moves to x 48..52, y 70..80. With the two calls swapped it would
    // land outside the picture.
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
        // Inside the small circle the winding count is 2: even, so even-odd leaves it open, but
        // not zero, so the other rule fills it. Pixel (30, 12) is 18 from the centre, between the
        // two radii, and is filled either way.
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
    // The right and bottom limits are exclusive: pixel 19 is drawn and pixel 20 is not.
    // clearClipBox() below keeps to the same limits.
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
    // Alpha falls from 255 at the centre to 0 at distance 80. At x = 12 the line has gone about
    // 2/80 of that way and is nearly black, and x = 92 lies past the end.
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
    // Right alignment makes x = 190 the end of the text, so the ink has to lie between 190 - w and
    // 190. The loop finds the box around pixels more than half covered, which leaves out the faint
    // edges.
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
    // Taking the dirty area also empties it, so this call drops what creating the surface recorded
    // and the next one returns the ellipse alone.
    s.takeDirty();
    Agg2D agg;
    agg.attach(s);
    agg.noLine();
    agg.fillColor(AggColor(0, 0, 0));
    agg.ellipse(50, 50, 5, 5);
    const QRect d = s.takeDirty();
    // The ellipse spans 45 to 55. The recorded area must hold its inner 46..53 and may exceed the
    // shape by about two pixels, room for soft edges but not for marking the whole surface.
    EXPECT_TRUE(d.contains(QRect(46, 46, 8, 8)));
    EXPECT_TRUE(QRect(43, 43, 14, 14).contains(d));
    agg.clearAll(AggColor(1, 2, 3));
    EXPECT_EQ(s.takeDirty(), QRect(0, 0, 100, 100));
}

TEST(Agg2D, ColourConversionAndGradient)
{
    // A TColor keeps red in its lowest byte: 0x336699 has blue 0x33, green 0x66 and red 0x99.
    const AggColor c = AggColor::fromTColor(0x336699);
    EXPECT_EQ(c, AggColor(0x99, 0x66, 0x33, 255));
    EXPECT_EQ(c.toTColor(), 0x336699);
    // Darkening by 40 %: each channel moves 102/255 of the way to black.
    EXPECT_EQ(AggColor(200, 100, 50).gradient(AggColor(0, 0, 0), 0.4), AggColor(120, 60, 30, 255));
    EXPECT_EQ(AggColor(10, 20, 30).gradient(AggColor(250, 250, 250), 0), AggColor(10, 20, 30));
    EXPECT_EQ(AggColor(10, 20, 30).gradient(AggColor(250, 250, 250), 1), AggColor(250, 250, 250));
    // clBtnFace is a system colour index and not an RGB value, so the conversion has to look it
    // up.
    EXPECT_EQ(AggColor::fromTColor(pf::clBtnFace), AggColor(240, 240, 240));
}

TEST(Agg2D, FollowsAResizedOrCopiedSurface)
{
    pf::Surface s(QSize(50, 50), pf::clWhite);
    Agg2D agg;
    // The painter is attached once and has to find the surface's current pixels at each draw. The
    // copy below shares the buffer, so drawing must first separate the two, and resize() replaces
    // the buffer altogether; an address kept from attach() would write into the copy or into freed
    // memory.
    agg.attach(s);
    const QImage before = s.image();  // a copy shares the pixels
    agg.noLine();
    agg.fillColor(AggColor(0, 0, 0));
    agg.rectangle(10, 10, 20, 20);
    EXPECT_EQ(before.pixel(15, 15), 0xFFFFFFFFu);  // the copy is left alone
    EXPECT_EQ(s.image().pixel(15, 15), 0xFF000000u);
    s.resize(QSize(200, 120), pf::clWhite);
    // This lies outside the first 50 x 50 size, so it can appear only if the painter has taken up
    // the new size without a second attach().
    agg.rectangle(150, 100, 160, 110);
    EXPECT_EQ(agg.width(), 200);
    EXPECT_EQ(s.image().pixel(155, 105), 0xFF000000u);
}

namespace {

// libagg's own scanline pipeline: the painter must give the coverage it
// gives, pixel for pixel, and blend as libagg's source-over pixel format
// does, or as the plus and minus blends are defined (each channel plus or
// minus the colour weighted by its alpha and the coverage, saturated; alpha
// as source-over).
class LibaggReference {
public:
    // Keeps a raw pointer to the image's pixels, so the image must outlive this object and must
    // not be resized or reassigned meanwhile.
    explicit LibaggReference(QImage& img)
        : rbuf_(img.bits(), unsigned(img.width()), unsigned(img.height()), int(img.bytesPerLine())),
          pf_(rbuf_),
          base_(pf_)
    {
        clip(0, 0, img.width(), img.height());
    }
    // Takes exclusive right and bottom limits as Agg2D does. libagg's renderer counts its last
    // pixel as inside, hence the - 1.
    void clip(int x1, int y1, int x2, int y2)
    {
        x1_ = x1, y1_ = y1, x2_ = x2, y2_ = y2;
        base_.clip_box(x1, y1, x2 - 1, y2 - 1);
    }
    void mode(Agg2D::BlendMode m) { mode_ = m; }
    // start() comes first because it empties the rasterizer and sets the clip box, which works on
    // points as they are added. It also sets the non-zero rule, so the rule wanted here is set
    // after it.
    void fill(agg::path_storage& ps, bool evenOdd, AggColor c)
    {
        start();
        ras_.filling_rule(evenOdd ? agg::fill_even_odd : agg::fill_non_zero);
        ras_.add_path(ps);
        render(c);
    }
    // A round stroke in user space, mapped by `m` as Agg2D maps it.
    void stroke(agg::path_storage& ps, double width, AggColor c, agg::trans_affine m)
    {
        start();
        agg::conv_stroke<agg::path_storage> st(ps);
        st.width(width);
        st.line_cap(agg::round_cap);
        st.line_join(agg::round_join);
        // The stroke is built before it is mapped, so its round parts need segments fine enough
        // for the final size. For a scaling of 1.7 by 1.3 the scale is sqrt((1.7² + 1.3²) / 2),
        // about 1.51.
        st.approximation_scale(m.scale());
        // Mapping the finished outline, and not the centre line, lets an uneven scaling stretch
        // the pen as well.
        agg::conv_transform<agg::conv_stroke<agg::path_storage>> tr(st, m);
        ras_.add_path(tr);
        render(c);
    }
    void stroke(agg::path_storage& ps, double width, AggColor c)
    {
        start();
        agg::conv_stroke<agg::path_storage> st(ps);
        st.width(width);
        st.line_cap(agg::round_cap);
        st.line_join(agg::round_join);
        ras_.add_path(st);
        render(c);
    }

private:
    void start()
    {
        ras_.reset();
        ras_.clip_box(x1_, y1_, x2_, y2_);
        ras_.filling_rule(agg::fill_non_zero);
    }
    // Copy goes through libagg's own renderer. Plus and minus are worked out here pixel by pixel
    // from libagg's coverage, in plain code that is easy to check.
    void render(AggColor c)
    {
        if (mode_ == Agg2D::BlendMode::Copy) {
            agg::render_scanlines_aa_solid(ras_, sl_, base_, agg::rgba8(c.r, c.g, c.b, c.a));
            return;
        }
        // False means that the shape left no cells, for example because it lies outside the clip
        // box; there are then no bounds to read below.
        if (!ras_.rewind_scanlines())
            return;
        // Gives a * b / 255 rounded to nearest, without a division. For 100 and 128: t = 12928, t
        // >> 8 = 50, and (50 + 12928) >> 8 = 50, where the exact value is 50.2.
        const auto mul = [](int a, int b) {
            const int t = a * b + 128;
            return ((t >> 8) + t) >> 8;
        };
        // The colour is weighted by alpha first and by coverage later, with a rounding at each
        // step. Folding both into one product could differ by 1, which an exact comparison would
        // report.
        const int premultiplied[3] = {mul(c.b, c.a), mul(c.g, c.a), mul(c.r, c.a)};  // bytes B, G, R
        covers_.reset(ras_.min_x(), ras_.max_x());
        while (ras_.sweep_scanline(covers_)) {
            const int y = covers_.y();
            // This test and the one on x keep the writes inside the half-open clip box, and so
            // inside the buffer as long as the box lies within the picture.
            if (y < y1_ || y >= y2_)
                continue;
            unsigned n = covers_.num_spans();
            for (auto span = covers_.begin(); n; --n, ++span) {
                for (int k = 0; k < span->len; ++k) {
                    const int x = span->x + k;
                    if (x < x1_ || x >= x2_)
                        continue;
                    const int cover = span->covers[k];
                    std::uint8_t* p = rbuf_.row_ptr(y) + x * 4;
                    for (int ch = 0; ch < 3; ++ch) {
                        const int v = mul(premultiplied[ch], cover);
                        // The sums are made in int, so they can run from -255 to 510 before they
                        // are limited and stored in a byte.
                        p[ch] = std::uint8_t(mode_ == Agg2D::BlendMode::Plus ? std::min(255, p[ch] + v)
                                                                             : std::max(0, p[ch] - v));
                    }
                    // Alpha grows as in source-over in both modes, minus included: 128 over 128
                    // gives 128 + 128 - 64 = 192.
                    const int a = mul(c.a, cover);
                    p[3] = std::uint8_t(p[3] + a - mul(a, p[3]));
                }
            }
        }
    }

    // The order of these three matters: members are built in the order declared, and each of the
    // next two refers to the one before it.
    agg::rendering_buffer rbuf_;
    agg::pixfmt_bgra32 pf_;
    agg::renderer_base<agg::pixfmt_bgra32> base_;
    agg::rasterizer_scanline_aa<> ras_;
    agg::scanline_p8 sl_;
    // This scanline type keeps a cover value for each pixel. The packed type above marks a solid
    // run with a negative length and a single cover, which the loop over `covers` in render()
    // could not read.
    agg::scanline_u8 covers_;
    Agg2D::BlendMode mode_ = Agg2D::BlendMode::Copy;
    int x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
};

// Random colours and alpha, so that every channel's blend shows.
QImage noise(int w, int h, unsigned seed)
{
    // A fixed seed gives the same picture on each run. The raw 32 bits include alpha, so the
    // background is translucent in varying degrees too.
    std::mt19937 rng(seed);
    QImage img(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, rng());
    return img;
}

}  // namespace

// Random strokes, discs and polygons, tiny to larger than the picture,
// partly outside it or its clip box, opaque and translucent, over noise, in
// each blend mode.
TEST(Agg2D, CoverageIsLibaggsPixelForPixel)
{
    constexpr int W = 700, H = 560;
    const Agg2D::BlendMode modes[] = {Agg2D::BlendMode::Copy, Agg2D::BlendMode::Plus, Agg2D::BlendMode::Minus};
    // The wide-register blend where the CPU has it, and the plain one.
    for (const bool wide : {true, false})
    for (const Agg2D::BlendMode mode : modes) {
        // The switch is shared by all painters and returns its former value, which is put back at
        // the end of the loop body so that later tests are not affected.
        const bool before = Agg2D::UseWideBlend(wide);
        for (const QRect clipBox : {QRect(0, 0, W, H), QRect(37, 20, 500, 401)}) {
            QImage mine = noise(W, H, 5);
            // copy() makes a deep copy: both pictures start equal but own their pixels, as the
            // reference writes through a raw pointer.
            QImage theirs = mine.copy();
            Agg2D agg;
            agg.attach(mine);
            agg.blendMode(mode);
            // QRect::right() is the last column inside, so the + 1 turns it into the exclusive
            // limit: 37 + 500 - 1 + 1 = 537 for the second box.
            agg.clipBox(clipBox.left(), clipBox.top(), clipBox.right() + 1, clipBox.bottom() + 1);
            LibaggReference ref(theirs);
            ref.mode(mode);
            ref.clip(clipBox.left(), clipBox.top(), clipBox.right() + 1, clipBox.bottom() + 1);
            // The seed is set anew for each combination, so all of them draw the same 600 shapes
            // and a failure can be tied to the mode, clip box or blend.
            std::mt19937 rng(11);
            const auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
            for (int i = 0; i < 600; ++i) {
                const int alphas[] = {255, 255, 255, 230, 170, 128};
                const AggColor c(int(rng() & 255), int(rng() & 255), int(rng() & 255), alphas[rng() % 6]);
                const double cx = uniform(-60, W + 60), cy = uniform(-60, H + 60);
                // Mostly a few pixels across, now and then larger than the picture.
                const double size = rng() % 20 == 0 ? uniform(200, 900) : uniform(0.2, 40);
                AggPath path;
                agg::path_storage ps;
                // Feeds one point to both paths. The random coordinates are drawn once, in the
                // call, so the two cannot drift apart.
                const auto add = [&](bool first, double x, double y) {
                    if (first) {
                        path.moveTo(x, y);
                        ps.move_to(x, y);
                    } else {
                        path.lineTo(x, y);
                        ps.line_to(x, y);
                    }
                };
                switch (rng() % 4) {
                case 0: {  // a track: open polyline, round ends
                    const int n = 2 + int(rng() % 4);
                    for (int k = 0; k < n; ++k)
                        add(k == 0, cx + uniform(-size, size), cy + uniform(-size, size));
                    const double width = uniform(0.3, 12);
                    agg.strokePath(path, c, width);
                    ref.stroke(ps, width, c);
                    break;
                }
                case 1: {  // a pad: disc
                    const double r = size / 2;
                    path.ellipse(cx, cy, r, r);
                    // With no step count given, libagg picks the number of segments from the
                    // radius. AggPath::ellipse() has to arrive at the same number, or the edges
                    // would differ slightly.
                    agg::ellipse e(cx, cy, r, r);
                    ps.concat_path(e);
                    agg.fillPath(path, c, true);
                    ref.fill(ps, true, c);
                    break;
                }
                default: {  // a polygon, perhaps crossing itself, either fill rule, or its outline
                    const int n = 3 + int(rng() % 6);
                    for (int k = 0; k < n; ++k)
                        add(k == 0, cx + uniform(-size, size), cy + uniform(-size, size));
                    path.close();
                    ps.close_polygon();
                    if (rng() % 3 == 0) {
                        const double width = uniform(0.5, 6);
                        agg.strokePath(path, c, width);
                        ref.stroke(ps, width, c);
                    } else {
                        const bool evenOdd = rng() % 2;
                        agg.fillPath(path, c, evenOdd);
                        ref.fill(ps, evenOdd, c);
                    }
                    break;
                }
                }
            }
            // One comparison after all shapes is enough, because a wrong pixel normally stays
            // visible or spreads through later blends. The format has alpha, so that is compared
            // too.
            EXPECT_EQ(mine, theirs) << "mode " << int(mode) << ", clip box at " << clipBox.x() << ", wide " << wide;
        }
        Agg2D::UseWideBlend(before);
    }
}

// Tracks whose point lists libagg cleans up (repeated and nearly repeated
// points, a lone dot, sharp reversals), plain and under transforms: the
// round outline goes its own way into the rasterizer and must come out as
// libagg's stroke generator makes it.
TEST(Agg2D, RoundTracksAreLibaggsStrokes)
{
    constexpr int W = 320, H = 240;
    const std::vector<std::vector<std::pair<double, double>>> tracks = {
        {{20, 20}, {20, 20}},
        {{40, 30}, {40.000001, 30}, {90, 30}},
        {{30, 60}, {80, 60}, {80, 60}, {80, 110}},
        {{100, 40}, {160, 45}, {100, 50}},  // a reversal
        {{120, 120}, {170, 140}, {130, 160}, {180, 200}, {181, 200.2}},
        {{200, 30}, {260, 30}, {260, 90}, {200, 90}, {200, 30}},  // back to its start, still open
        {{10.3, 200.7}, {70.9, 180.2}},
    };
    const std::vector<agg::trans_affine> maps = {
        agg::trans_affine(),
        agg::trans_affine_scaling(1.7, 1.3),
        agg::trans_affine_rotation(0.5) * agg::trans_affine_translation(60, -20),
        agg::trans_affine_scaling(0.4),
    };
    for (size_t m = 0; m < maps.size(); ++m) {
        QImage mine = noise(W, H, 9);
        QImage theirs = mine.copy();
        Agg2D agg;
        agg.attach(mine);
        const agg::trans_affine& t = maps[m];
        // The shears go in as shy, then shx, the order in which libagg stores its matrix; swapped,
        // the rotation would turn the other way.
        agg.affine(t.sx, t.shy, t.shx, t.sy, t.tx, t.ty);
        LibaggReference ref(theirs);
        for (size_t k = 0; k < tracks.size(); ++k) {
            for (const double width : {0.6, 3.0, 9.5}) {
                AggPath path;
                agg::path_storage ps;
                for (size_t i = 0; i < tracks[k].size(); ++i) {
                    const auto [x, y] = tracks[k][i];
                    if (i == 0) {
                        path.moveTo(x, y);
                        ps.move_to(x, y);
                    } else {
                        path.lineTo(x, y);
                        ps.line_to(x, y);
                    }
                }
                // With seven tracks k ends at 6, so red reaches 240 and green falls to 75, both
                // within a byte. The widest strokes are translucent, which would reveal an area
                // blended twice.
                const AggColor c(int(40 * k), int(255 - 30 * k), 90, width > 5 ? 170 : 255);
                agg.strokePath(path, c, width);
                ref.stroke(ps, width, c, t);
            }
        }
        EXPECT_EQ(mine, theirs) << "map " << m;
    }
}

TEST(Agg2D, RefusesOtherImageFormats)
{
    // This format has three bytes a pixel where the painter's other pictures have four. attach()
    // must refuse it before it keeps any of it, so that the painter still counts as unattached.
    QImage img(10, 10, QImage::Format_RGB888);
    Agg2D agg;
    EXPECT_THROW(agg.attach(img), std::invalid_argument);
    EXPECT_FALSE(agg.attached());
    agg.rectangle(0, 0, 5, 5);  // nothing attached: nothing happens
}
