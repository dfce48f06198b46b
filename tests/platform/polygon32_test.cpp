/*
 * Checks a polygon of several outlines in 16.16 fixed point: how outlines are collected, their
 * bounds, the conversions to and from board units, and the point test under two fill rules. A
 * hand-made table fixes the point test on shapes where the rules or the outlines interact. Random
 * polygons then go through the same test and through Qt, which serves as the reference. Points
 * lying exactly on an edge are left out of that comparison, since either answer is acceptable
 * there.
 */
#include "platform/polygon32.h"

#include <QPainterPath>
#include <QPolygonF>

#include <gtest/gtest.h>

#include <limits>
#include <random>

using pf::TFixedPoint;
using pf::TPolyFillMode;
using pf::TPolygon32;

namespace {

// 1.0 in 16.16 fixed point, which is one millimetre here.
constexpr int32_t One = 65536;

TPolygon32 Poly(std::initializer_list<std::initializer_list<TFixedPoint>> outlines)
{
    TPolygon32 p;
    for (const auto& o : outlines) {
        // Needed before each outline, or the points of all of them would join into one. Before the
        // first it adds nothing extra, as an empty outline is reused.
        p.NewLine();
        for (const TFixedPoint& q : o)
            p.Add(q);
    }
    return p;
}

TFixedPoint Mm(double x, double y) { return {pf::ToFixed(x), pf::ToFixed(y)}; }

QPolygonF ToQt(const TPolygon32::Outline& o)
{
    QPolygonF q;
    // The raw fixed-point integers are passed on unscaled. A double holds each int32_t exactly, so
    // Qt sees the very same corners.
    for (const TFixedPoint& p : o)
        q << QPointF(p.X, p.Y);
    return q;
}

// Whether p lies on one of the outline's edges (closing edge included), where
// the two tests may legitimately disagree.
bool OnBoundary(const TPolygon32::Outline& o, TFixedPoint p)
{
    for (size_t i = 0; i < o.size(); ++i) {
        // The modulo joins the last point to the first: with 4 points, edge 3 runs from point 3 to
        // point 0. An empty outline does not enter the loop, so there is no division by zero.
        const TFixedPoint a = o[i], b = o[(i + 1) % o.size()];
        // Differences of two int32_t values need up to 33 bits with the sign, so they are taken in
        // 64 bits, and their products can pass 64 bits, hence __int128. A rounded result could
        // miss an exact zero.
        const __int128 cross = static_cast<__int128>(int64_t(b.X) - a.X) * (int64_t(p.Y) - a.Y) -
                               static_cast<__int128>(int64_t(p.X) - a.X) * (int64_t(b.Y) - a.Y);
        // A zero cross product only says that p is on the infinite line through a and b; the box
        // around the two ends limits it to the edge itself.
        if (cross == 0 && std::min(a.X, b.X) <= p.X && p.X <= std::max(a.X, b.X) && std::min(a.Y, b.Y) <= p.Y &&
            p.Y <= std::max(a.Y, b.Y))
            return true;
    }
    return false;
}

}  // namespace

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
    // The bounds span both outlines: the left edge comes from the lone point of the second, the
    // other three from the first.
    const pf::TFixedRect b = poly.BoundsFixed();
    EXPECT_EQ(b.Left, -2 * 65536);
    EXPECT_EQ(b.Top, -65536);
    EXPECT_EQ(b.Right, 3 * 65536);
    EXPECT_EQ(b.Bottom, 65536);
    poly.Clear();
    EXPECT_TRUE(poly.Points().empty());
}

TEST(Polygon32, BoundsIgnoreEmptyOutlinesAndFindNegativeExtremes)
{
    TPolygon32 poly;
    // Points may be added without calling NewLine first. All coordinates are negative, so a search
    // for the maximum that started at zero would wrongly give 0 for the right and bottom.
    poly.Add({-5 * One, -7 * One});
    poly.Add({-9 * One, -3 * One});
    poly.NewLine();  // a trailing empty outline
    const pf::TFixedRect b = poly.BoundsFixed();
    EXPECT_EQ(b, (pf::TFixedRect{-9 * One, -7 * One, -5 * One, -3 * One})) << "no zero from an empty outline";
}

TEST(Polygon32, ScalingBetweenBoardUnitsAndFixedPoint)
{
    // Board units are 0.1 um: 10000 units are one millimetre.
    EXPECT_EQ(pf::UnitsToFixed(10000, 1), One);
    EXPECT_EQ(pf::UnitsToFixed(-25000, 1), -5 * One / 2);
    // 10000 units times 0.001 are 10 units or 0.001 mm, and 0.001 * 65536 = 65.536. The factor is
    // applied before rounding, which happens once.
    EXPECT_EQ(pf::UnitsToFixed(10000, 0.001), 66) << "65.536 rounded";
    EXPECT_EQ(pf::UnitsToFixed(1000000, 0.25), 25 * One);
    EXPECT_EQ(pf::FixedToUnits(One), 10000);
    EXPECT_EQ(pf::FixedToUnits(-3 * One / 4), -7500);
    // Halves go to the even neighbour, as everywhere in the program.
    EXPECT_EQ(pf::ToFixed(0.5 / One), 0);
    EXPECT_EQ(pf::ToFixed(1.5 / One), 2);
    EXPECT_EQ(pf::ToFixed(-2.5 / One), -2);
    // Far-out values stay far out instead of wrapping to the other side.
    EXPECT_EQ(pf::ToFixed(1e12), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(pf::UnitsToFixed(-1e15, 1), std::numeric_limits<int32_t>::min());
    // NaN has no side to saturate to and becomes 0.
    EXPECT_EQ(pf::ToFixed(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(Polygon32, PointTestTableOfShapes)
{
    const TPolygon32 square = Poly({{Mm(0, 0), Mm(10, 0), Mm(10, 10), Mm(0, 10)}});
    // A frame drawn as two outlines: each is tested by itself, so the hole of
    // the outer square is still inside the outer one.
    const TPolygon32 nested = Poly({{Mm(0, 0), Mm(10, 0), Mm(10, 10), Mm(0, 10)}, {Mm(3, 3), Mm(7, 3), Mm(7, 7), Mm(3, 7)}});
    // A bow tie: even-odd and non-zero agree on it; a doubly wound square does not.
    const TPolygon32 bowTie = Poly({{Mm(0, 0), Mm(10, 10), Mm(10, 0), Mm(0, 10)}});
    // Every inner point is circled twice. Two is even, so the even-odd rule calls it outside,
    // while a winding of 2 is not zero and counts as inside.
    const TPolygon32 twice = Poly({{Mm(0, 0), Mm(10, 0), Mm(10, 10), Mm(0, 10), Mm(0, 0), Mm(10, 0), Mm(10, 10),
                                    Mm(0, 10)}});
    const TPolygon32 twoSquares = Poly({{Mm(0, 0), Mm(4, 0), Mm(4, 4), Mm(0, 4)}, {Mm(2, 2), Mm(6, 2), Mm(6, 6), Mm(2, 6)}});
    struct Case {
        const char* what;
        const TPolygon32* poly;
        TFixedPoint p;
        bool alternate;
        bool nonZero;
    };
    // The overlap and frame cases would fail under even-odd if the crossings of all outlines were
    // added up: Mm(3, 3) is inside both squares, which makes an even count. The points level with
    // a vertex or an edge catch a test that counts a shared corner wrongly.
    const Case cases[] = {
        {"centre of square", &square, Mm(5, 5), true, true},
        {"outside right", &square, Mm(10.5, 5), false, false},
        {"left of it, level with a vertex", &square, Mm(-1, 10), false, false},
        {"level with the lower edge", &square, Mm(-1, 0), false, false},
        {"just inside a corner", &square, {1, 1}, true, true},
        {"hole of a frame, per outline", &nested, Mm(5, 5), true, true},
        {"ring of a frame", &nested, Mm(1, 5), true, true},
        {"bow tie lobe", &bowTie, Mm(2, 5), true, true},
        {"bow tie waist above", &bowTie, Mm(5, 8), false, false},
        {"doubly wound square", &twice, Mm(5, 5), false, true},
        {"overlap of two squares", &twoSquares, Mm(3, 3), true, true},
        {"second square only", &twoSquares, Mm(5, 5), true, true},
        {"outside both", &twoSquares, Mm(5, 1), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.poly->PtInPolygon(c.p), c.alternate) << c.what;
        EXPECT_EQ(c.poly->PtInPolygon(c.p, TPolyFillMode::NonZero), c.nonZero) << c.what;
    }
    EXPECT_FALSE(TPolygon32().PtInPolygon(Mm(0, 0)));
    EXPECT_FALSE(Poly({{Mm(0, 0), Mm(10, 0)}}).PtInPolygon(Mm(5, 0))) << "two points enclose nothing";
}

// The point test against Qt's own polygon fill rules on random polygons,
// self-crossing ones included, with coordinates across the whole range.
TEST(Polygon32, PointTestAgreesWithQtOnRandomPolygons)
{
    std::mt19937 rng(20240611);
    // The small range crowds the points together and makes near misses and shared rows likely; the
    // largest one strains the width of the arithmetic.
    for (int32_t range : {1000, 20 * One, std::numeric_limits<int32_t>::max() / 2}) {
        std::uniform_int_distribution<int32_t> coord(-range, range);
        for (int round = 0; round < 60; ++round) {
            TPolygon32 poly;
            // Rounds cycle through one, two and three outlines, each with 3 to 9 points.
            const int outlines = 1 + round % 3;
            QPainterPath path;
            path.setFillRule(Qt::WindingFill);
            for (int o = 0; o < outlines; ++o) {
                poly.NewLine();
                const int n = 3 + int(rng() % 7);
                for (int i = 0; i < n; ++i)
                    poly.Add({coord(rng), coord(rng)});
                path.addPolygon(ToQt(poly.Points().back()));
                path.closeSubpath();
            }
            for (int k = 0; k < 200; ++k) {
                const TFixedPoint p{coord(rng), coord(rng)};
                bool boundary = false;
                bool anyOutline = false;
                for (const TPolygon32::Outline& o : poly.Points()) {
                    boundary = boundary || OnBoundary(o, p);
                    // Even-odd is asked of each outline alone and the answers are joined by OR, as
                    // overlapping outlines must not cancel out.
                    anyOutline = anyOutline || ToQt(o).containsPoint(QPointF(p.X, p.Y), Qt::OddEvenFill);
                }
                if (boundary)
                    continue;
                ASSERT_EQ(poly.PtInPolygon(p), anyOutline) << "range " << range << " round " << round;
                // Qt's path test works in doubles, which are exact only below 2^26.
                if (range <= 20 * One) {
                    // Non-zero is compared with the whole path instead, where Qt adds up the
                    // windings of all outlines; two that run in opposite directions can cancel.
                    ASSERT_EQ(poly.PtInPolygon(p, TPolyFillMode::NonZero), path.contains(QPointF(p.X, p.Y)))
                        << "range " << range << " round " << round;
                }
            }
        }
    }
}
