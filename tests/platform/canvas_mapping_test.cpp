/*
 * Checks how a Mapping turns logical points into device points and back. The window origin is
 * subtracted, the rest is scaled by viewport extent over window extent, and the viewport origin is
 * added; toLogical runs the same steps backwards. Results are rounded to the nearest integer, with
 * halves going up. The mode has to be chosen before the extents, since text mode refuses them and
 * isotropic mode adjusts the viewport extent it is given.
 */
#include "platform/canvas_mapping.h"

#include <gtest/gtest.h>
#include <limits>

using pf::MapMode;
using pf::Mapping;

namespace {

// One coordinate before and after the mapping; the tests feed it to x and y in turn.
struct Case {
    int in;
    int out;
};

}  // namespace

TEST(CanvasMapping, TextModeIsIdentityWithMovableOrigins)
{
    Mapping m;
    EXPECT_EQ(m.toDevice(QPoint(7, -3)), QPoint(7, -3));
    m.setWindowOrg(5, 5);
    m.setViewportOrg(10, 20);
    // 0 - 5 + 10 = 5 and 0 - 5 + 20 = 15.
    EXPECT_EQ(m.toDevice(QPoint(0, 0)), QPoint(5, 15));
    EXPECT_EQ(m.toLogical(QPoint(5, 15)), QPoint(0, 0));
    // Extents cannot be set in text mode.
    EXPECT_FALSE(m.setWindowExt(10, 10));
    EXPECT_FALSE(m.setViewportExt(3, 3));
    EXPECT_EQ(m.toDevice(QPoint(1, 1)), QPoint(6, 16));
}

// Scale 1/2: every odd logical value lands on a half pixel, which rounds up
// (toward +infinity) on both sides of zero.
TEST(CanvasMapping, AnisotropicRoundsHalvesUp)
{
    Mapping m;
    m.setMode(MapMode::Anisotropic);
    ASSERT_TRUE(m.setWindowExt(4, 4));
    ASSERT_TRUE(m.setViewportExt(2, 2));
    // 1 gives 0.5 and must become 1, which rules out truncation; -3 gives -1.5 and must become -1,
    // which rules out rounding away from zero.
    const Case cases[] = {{0, 0}, {1, 1}, {-1, 0}, {2, 1}, {3, 2}, {-3, -1}, {-4, -2}, {5, 3}, {-5, -2}};
    for (const Case& c : cases) {
        EXPECT_EQ(m.toDevice(QPoint(c.in, 0)).x(), c.out) << c.in;
        EXPECT_EQ(m.toDevice(QPoint(0, c.in)).y(), c.out) << c.in;
    }
}

TEST(CanvasMapping, AnisotropicThirdsRoundToNearest)
{
    Mapping m;
    m.setMode(MapMode::Anisotropic);
    m.setWindowExt(3, -3);
    m.setViewportExt(2, 2);
    // x: 2/3 per unit; y flipped.
    const Case xs[] = {{1, 1}, {-1, -1}, {2, 1}, {-2, -1}, {4, 3}, {-4, -3}};
    for (const Case& c : xs)
        EXPECT_EQ(m.toDevice(QPoint(c.in, 0)).x(), c.out) << c.in;
    // The negative window extent turns the sign: 4 * 2 / -3 = -2.67, which rounds to -3. Thirds
    // never fall on a half, so the tie rule plays no part here.
    const Case ys[] = {{1, -1}, {-1, 1}, {2, -1}, {-2, 1}, {4, -3}, {-4, 3}};
    for (const Case& c : ys)
        EXPECT_EQ(m.toDevice(QPoint(0, c.in)).y(), c.out) << c.in;
}

// The board view: isotropic, window extent (100000, -100000), viewport
// extent round(100000 x zoom), viewport origin at the paint box's position.
TEST(CanvasMapping, BoardViewMappingAtZoomOneThousandth)
{
    Mapping m;
    m.setMode(MapMode::Isotropic);
    m.setWindowExt(100000, -100000);
    m.setViewportExt(100, 100);
    m.setViewportOrg(7, 9);
    EXPECT_EQ(m.viewportExt(), QPoint(100, 100));
    struct P {
        QPoint in, out;
    };
    const P cases[] = {
        {{0, 0}, {7, 9}},
        {{12345, -67890}, {19, 77}},   // 12.345 -> 12, 67.89 -> 68
        {{500, -500}, {8, 10}},        // halves round up: 0.5 -> 1
        {{-500, 500}, {7, 9}},         // -0.5 -> 0
        {{-1500, 1500}, {6, 8}},       // -1.5 -> -1
        {{1499, -1501}, {8, 11}},      // 1.499 -> 1, 1.501 -> 2
        {{1600000, -1000000}, {1607, 1009}},
    };
    for (const P& c : cases)
        EXPECT_EQ(m.toDevice(c.in), c.out) << c.in.x() << "," << c.in.y();
    // Device to logical: one pixel is 1000 units; the inverse is exact here.
    EXPECT_EQ(m.toLogical(QPoint(19, 77)), QPoint(12000, -68000));
    EXPECT_EQ(m.toLogical(QPoint(7, 9)), QPoint(0, 0));
}

TEST(CanvasMapping, DeviceToLogicalRoundsHalvesUp)
{
    Mapping m;
    m.setMode(MapMode::Anisotropic);
    m.setWindowExt(1, 1);
    m.setViewportExt(2, -2);
    const Case cases[] = {{1, 1}, {-1, 0}, {3, 2}, {-3, -1}, {4, 2}};
    for (const Case& c : cases) {
        EXPECT_EQ(m.toLogical(QPoint(c.in, 0)).x(), c.out) << c.in;
        // The y scale is negative, so the input is negated to reach the same quotient: for 3, -3 /
        // -2 = 1.5, which becomes 2.
        EXPECT_EQ(m.toLogical(QPoint(0, -c.in)).y(), c.out) << c.in;
    }
}

TEST(CanvasMapping, IsotropicShrinksTheLargerScale)
{
    Mapping m;
    m.setMode(MapMode::Isotropic);
    m.setWindowExt(100, -100);
    m.setViewportExt(300, 100);
    // The scales would be 3 in x and 1 in y; the smaller one wins, so the width shrinks from 300
    // to 100.
    EXPECT_EQ(m.viewportExt(), QPoint(100, 100));
    EXPECT_EQ(m.toDevice(QPoint(10, 10)), QPoint(10, -10));
    m.setViewportExt(-50, 400);
    // Sizes are compared without their signs, 0.5 against 4, and the sign of x survives the
    // adjustment.
    EXPECT_EQ(m.viewportExt(), QPoint(-50, 50));
    // Anisotropic keeps both.
    m.setMode(MapMode::Anisotropic);
    m.setViewportExt(300, 100);
    EXPECT_EQ(m.viewportExt(), QPoint(300, 100));
    // Switching to text mode resets the extents.
    m.setMode(MapMode::Text);
    EXPECT_EQ(m.toDevice(QPoint(10, 10)), QPoint(10, 10));
}

TEST(CanvasMapping, ZeroExtentsAreRefused)
{
    Mapping m;
    m.setMode(MapMode::Anisotropic);
    m.setWindowExt(10, 10);
    m.setViewportExt(20, 20);
    // One zero refuses the whole pair, and the earlier extents stay in force: 1 * 20 / 10 = 2
    // below.
    EXPECT_FALSE(m.setWindowExt(0, 5));
    EXPECT_FALSE(m.setViewportExt(5, 0));
    EXPECT_EQ(m.toDevice(QPoint(1, 1)), QPoint(2, 2));
}

TEST(CanvasMapping, HugeValuesClampInsteadOfOverflowing)
{
    Mapping m;
    m.setMode(MapMode::Anisotropic);
    m.setWindowExt(1, 1);
    m.setViewportExt(1 << 30, 1 << 30);
    // The product is 2^60, far outside an int, so each axis stops at the limit on its own side.
    EXPECT_EQ(m.toDevice(QPoint(1 << 30, -(1 << 30))),
              QPoint(std::numeric_limits<int>::max(), std::numeric_limits<int>::min()));
}
