// The glyph-outline font layer: faces found through fontconfig, metrics on
// a 100-unit cell, and outlines of lines and quadratic splines.
#include "platform/font_engine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(FontEngine, FindsTheMetricCompatibleFaceAndCachesIt)
{
    pf::FontFace* sans = pf::FontFace::find(QStringLiteral("Liberation Sans"), false, false);
    ASSERT_TRUE(sans);
    EXPECT_EQ(sans->familyName(), QStringLiteral("Liberation Sans"));
    EXPECT_TRUE(sans->hasFamilyName(QStringLiteral("liberation sans")));
    EXPECT_EQ(pf::FontFace::find(QStringLiteral("LIBERATION SANS"), false, false), sans);
    EXPECT_NE(pf::FontFace::find(QStringLiteral("Liberation Sans"), true, false), sans);
    // Windows ascent 1854 and descent 434 of 2048 units: a 100-unit cell.
    EXPECT_EQ(sans->metrics().height, 100);
    EXPECT_EQ(sans->metrics().descent, 19);
    EXPECT_EQ(sans->metrics().ascent, 81);
    // A family the system lacks gives a substitute under another name.
    pf::FontFace* other = pf::FontFace::find(QStringLiteral("No Such Family 7"), false, false);
    ASSERT_TRUE(other);
    EXPECT_FALSE(other->hasFamilyName(QStringLiteral("No Such Family 7")));
}

// A document may name thousands of fonts nobody has: each costs a cache
// entry, not a face of its own.
TEST(FontEngine, NamesOfOneSubstituteShareItsFace)
{
    pf::FontFace* first = pf::FontFace::find(QStringLiteral("No Such Family A1"), false, false);
    ASSERT_TRUE(first);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(pf::FontFace::find(QStringLiteral("Unknown %1").arg(i), false, false), first) << i;
    EXPECT_EQ(pf::FontFace::find(first->familyName(), false, false), first);
}

TEST(FontEngine, GlyphsHaveWidthsAndClosedOutlines)
{
    pf::FontFace* sans = pf::FontFace::find(QStringLiteral("Liberation Sans"), false, false);
    ASSERT_TRUE(sans);
    const double cell = 1854 + 434;
    const pf::Glyph& t = sans->glyph(U'T');
    EXPECT_NEAR(t.advance, 1251 / cell * 100, 1e-9);
    EXPECT_EQ(t.a + t.b + t.c, int(std::nearbyint(t.advance)));
    ASSERT_EQ(t.contours.size(), 1u);  // T is one outline of lines
    for (const auto& s : t.contours[0].segments)
        EXPECT_FALSE(s.quadratic);
    // O: two contours of quadratic splines, ending where they start.
    const pf::Glyph& o = sans->glyph(U'O');
    ASSERT_EQ(o.contours.size(), 2u);
    bool curved = false;
    for (const auto& c : o.contours) {
        for (const auto& s : c.segments)
            curved |= s.quadratic;
        EXPECT_NEAR(c.segments.back().end.x(), c.start.x(), 1e-9);
        EXPECT_NEAR(c.segments.back().end.y(), c.start.y(), 1e-9);
    }
    EXPECT_TRUE(curved);
    // A descender reaches below the base line (y grows upwards).
    double lowest = 0;
    for (const auto& c : sans->glyph(U'g').contours)
        for (const auto& s : c.segments)
            lowest = std::min(lowest, s.end.y());
    EXPECT_LT(lowest, -10);
    // A blank has an advance and no outline.
    const pf::Glyph& space = sans->glyph(U' ');
    EXPECT_TRUE(space.contours.empty());
    EXPECT_GT(space.b, 0);
    // The same glyph comes back from the cache.
    EXPECT_EQ(&sans->glyph(U'T'), &t);
    // A character the face lacks gives its default glyph, never a failure.
    (void)sans->glyph(U'\U0001F600');
}

}  // namespace

#include "platform/glyph_mask.h"

namespace {

TEST(GlyphMask, CoversTheGlyphAndBlendsOnlyInsideTheClip)
{
    pf::FontFace* sans = pf::FontFace::find(QStringLiteral("Liberation Sans"), false, false);
    ASSERT_TRUE(sans);
    // 0.4 pixels a glyph unit: an I of 40 pixels cell, y flipped.
    const pf::GlyphMask& m = pf::CachedGlyphMask(*sans, U'I', 0.4, -0.4, 0, 0);
    ASSERT_GT(m.width, 0);
    EXPECT_EQ(&pf::CachedGlyphMask(*sans, U'I', 0.4, -0.4, 0, 0), &m);
    EXPECT_NE(&pf::CachedGlyphMask(*sans, U'I', 0.4, -0.4, 2, 0), &m);
    // The I's stem stands on the base line and rises about 24.6 pixels (cap
    // height 1409 of 2288 units of a 40-pixel cell).
    EXPECT_GE(m.offset.y(), -26);
    EXPECT_LE(m.offset.y(), -24);
    EXPECT_GE(m.offset.y() + m.height, 0);
    EXPECT_LE(m.offset.y() + m.height, 1);
    EXPECT_TRUE(pf::CachedGlyphMask(*sans, U' ', 0.4, -0.4, 0, 0).coverage.empty());

    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QPoint origin(10, 35);
    pf::BlendGlyphMask(pf::TargetOf(image, QRect(0, 0, 40, 20)), m, origin, pf::rgbColor(0, 0, 255));
    const int stemX = origin.x() + m.offset.x() + m.width / 2;
    EXPECT_EQ(image.pixel(stemX, 15), qRgb(0, 0, 255));  // full coverage is the colour itself
    EXPECT_EQ(image.pixel(stemX, 25), qRgb(255, 255, 255));  // outside the clip
    EXPECT_EQ(image.pixel(2, 15), qRgb(255, 255, 255));
    // Another format is no target.
    QImage grey(10, 10, QImage::Format_Grayscale8);
    EXPECT_EQ(pf::TargetOf(grey, grey.rect()).bits, nullptr);
}

}  // namespace
