/*
 * Checks that TPolygon32 gathers points into separate outlines, adds no second empty outline when
 * NewLine is repeated, and spans its bounds over all outlines.
 */
#include "platform/polygon32.h"

#include <gtest/gtest.h>

using pf::TFixedPoint;
using pf::TPolygon32;

TEST(Polygon32, CollectsOutlinesAndBounds)
{
    TPolygon32 poly;
    EXPECT_TRUE(poly.Empty());
    EXPECT_EQ(poly.BoundsFixed().Right, 0);
    poly.NewLine();  // an empty outline is reused, not stacked
    poly.Add({65536, -65536});
    poly.Add({3 * 65536, 65536});
    poly.NewLine();
    poly.NewLine();
    poly.Add({-2 * 65536, 0});
    ASSERT_EQ(poly.Points().size(), 2u);
    EXPECT_EQ(poly.Points()[0].size(), 2u);
    EXPECT_EQ(poly.Points()[1].size(), 1u);
    EXPECT_FALSE(poly.Empty());
    // Left comes from the second outline, the other three edges from the first.
    const pf::TFixedRect b = poly.BoundsFixed();
    EXPECT_EQ(b.Left, -2 * 65536);
    EXPECT_EQ(b.Top, -65536);
    EXPECT_EQ(b.Right, 3 * 65536);
    EXPECT_EQ(b.Bottom, 65536);
    poly.Clear();
    EXPECT_TRUE(poly.Points().empty());
}
