/*
 * Checks regions as sets of whole pixels: how shapes become pixels, how two regions combine, and
 * how they move or convert to a QRegion and back. Shapes leave out their right and bottom edges,
 * so neighbours that share an edge do not overlap. Regions built in different ways compare equal
 * when they cover the same pixels, and many of the tests rest on that.
 */
#include "platform/canvas_region.h"

#include <gtest/gtest.h>

using pf::CombineMode;
using pf::FillMode;
using pf::Region;

TEST(CanvasRegion, RectangleLeavesOutItsRightAndBottomEdges)
{
    const Region r = Region::rect(0, 0, 4, 4);
    EXPECT_TRUE(r.contains(0, 0));
    EXPECT_TRUE(r.contains(3, 3));
    EXPECT_FALSE(r.contains(4, 3));
    EXPECT_FALSE(r.contains(3, 4));
    EXPECT_FALSE(r.contains(-1, 0));
    EXPECT_EQ(r.pixelCount(), 16);
    EXPECT_EQ(r.boundingRect(), QRect(0, 0, 4, 4));
    EXPECT_EQ(Region::rect(4, 4, 0, 0), r);  // corners in any order
    // Equal x values leave no column between the edges, so the height of 6 does not matter.
    EXPECT_TRUE(Region::rect(3, 3, 3, 9).isEmpty());
}

TEST(CanvasRegion, PolygonHitTests)
{
    // A triangle with a vertical right edge at x = 10 and a bottom edge at
    // y = 10: points on those edges are outside, on the left/top inside.
    const std::vector<QPoint> tri{{0, 10}, {10, 0}, {10, 10}};
    const Region r = Region::polygon(tri, FillMode::Alternate);
    struct Case {
        QPoint p;
        bool in;
    };
    // The sloping edge is the line x + y = 10. (5, 5) lies on it and counts as inside, while (4,
    // 5) sums to 9 and is outside.
    const Case cases[] = {
        {{9, 9}, true}, {{5, 5}, true}, {{10, 5}, false}, {{5, 10}, false}, {{2, 2}, false},
        {{-1, 9}, false}, {{4, 5}, false}, {{9, 0}, false},
        {{4, 6}, true}, {{9, 1}, true},  // centres on the sloping left edge are inside
    };
    for (const Case& c : cases)
        EXPECT_EQ(r.contains(c.p), c.in) << c.p.x() << "," << c.p.y();
    // The same square as polygon and as rectangle.
    const std::vector<QPoint> sq{{2, 3}, {8, 3}, {8, 7}, {2, 7}};
    EXPECT_EQ(Region::polygon(sq, FillMode::Winding), Region::rect(2, 3, 8, 7));
}

TEST(CanvasRegion, CombineModes)
{
    const Region a = Region::rect(0, 0, 10, 10);
    const Region b = Region::rect(5, 5, 15, 15);
    // Each square has 100 pixels and they share 5 x 5 = 25: 200 - 25 = 175 for Or, 100 - 25 = 75
    // for Diff, 200 - 50 = 150 for Xor.
    EXPECT_EQ(Region::combine(a, b, CombineMode::Or).pixelCount(), 175);
    EXPECT_EQ(Region::combine(a, b, CombineMode::And), Region::rect(5, 5, 10, 10));
    EXPECT_EQ(Region::combine(a, b, CombineMode::Diff).pixelCount(), 75);
    EXPECT_EQ(Region::combine(a, b, CombineMode::Xor).pixelCount(), 150);
    // Copy takes the first region and ignores the second.
    EXPECT_EQ(Region::combine(a, b, CombineMode::Copy), a);
    EXPECT_TRUE(a.subtracted(a).isEmpty());
    EXPECT_TRUE(a.intersects(b));
    EXPECT_FALSE(a.intersects(Region::rect(10, 0, 20, 10)));  // touching edges do not overlap
    EXPECT_TRUE(a.intersects(QRect(9, 9, 1, 1)));
    // Adjacent rectangles merge into one span a row.
    const Region u = a.united(Region::rect(10, 0, 20, 10));
    EXPECT_EQ(u, Region::rect(0, 0, 20, 10));
    EXPECT_EQ(u.row(3).size(), 1u);
}

TEST(CanvasRegion, EllipseAndRoundedRectangle)
{
    const Region e = Region::ellipse(0, 0, 20, 10);
    EXPECT_EQ(e.boundingRect(), QRect(0, 0, 20, 10));
    EXPECT_TRUE(e.contains(10, 5));
    EXPECT_FALSE(e.contains(0, 0));
    EXPECT_FALSE(e.contains(19, 9));
    // Symmetric about both centre lines.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(e.contains(x, y), e.contains(19 - x, 9 - y)) << x << "," << y;
    // The last two numbers are the full width and height of the corner ellipse, so the curve
    // reaches 4 pixels in: (0, 0) is cut off, (2, 2) is kept.
    const Region rr = Region::roundRect(0, 0, 20, 20, 8, 8);
    EXPECT_FALSE(rr.contains(0, 0));
    EXPECT_TRUE(rr.contains(0, 10));
    EXPECT_TRUE(rr.contains(10, 0));
    EXPECT_TRUE(rr.contains(2, 2));
    EXPECT_EQ(Region::roundRect(0, 0, 20, 20, 0, 0), Region::rect(0, 0, 20, 20));
}

TEST(CanvasRegion, TranslateAndQRegionRoundTrip)
{
    const std::vector<QPoint> pts{{0, 0}, {30, 5}, {12, 25}};
    const Region r = Region::polygon(pts, FillMode::Alternate);
    const Region moved = r.translated(100, -50);
    EXPECT_EQ(moved.pixelCount(), r.pixelCount());
    // This is the pixel (10, 10) of the unmoved triangle.
    EXPECT_TRUE(moved.contains(110, -40));
    EXPECT_EQ(Region::fromQRegion(r.toQRegion()), r);
    EXPECT_EQ(r.toQRegion().boundingRect(), r.boundingRect());
}

TEST(CanvasRegion, FarAwayCoordinatesStayBounded)
{
    const Region r = Region::rect(-2000000000, 0, 2000000000, 2);
    // The edges are 4000000000 apart, more than an int can hold; the region keeps 2^23 = 8388608
    // columns.
    EXPECT_EQ(r.boundingRect().width(), 1 << 23);
    const std::vector<QPoint> huge{{0, 0}, {2000000000, 1}, {0, 2}};
    const Region p = Region::polygon(huge, FillMode::Alternate);
    EXPECT_LE(p.boundingRect().right(), 1 << 22);
}
