// Dash patterns, line-end geometry and the hit tolerance.
#include "wirla/elements/element.h"
#include "wirla/elements/line_style.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace wirla;

namespace {

TEST(DashPattern, Table)
{
    const struct {
        int pattern, w;
        std::vector<int> lengths;
    } cases[] = {
        {0, 2, {}},
        {7, 2, {}},
        {1, 0, {2, 4}},  // width 0 counts as 1
        {1, 3, {6, 12}},
        {2, 2, {16, 10}},
        {3, 1, {2, 4, 8, 4}},
        {4, 2, {4, 8, 4, 8, 16, 8}},
        {5, 5, {0, 10}},
        {6, 5, {0, 20}},
    };
    for (const auto& c : cases) {
        const int n = FillDashPattern(c.pattern, c.w, false);
        EXPECT_EQ(DashLengths(n), c.lengths) << c.pattern << "/" << c.w;
    }
    G.ZoomX = G.ZoomY = 2;
    EXPECT_EQ(DashLengths(FillDashPattern(1, 3, true)), (std::vector<int>{12, 24}));
    ResetState();
}

TEST(LineEnds, FilledArrowOfAStandardPolyline)
{
    // Pen width 2, size 1: q = 6; the base lies 3.4 q = 20.4 behind the end
    // and is 2 * 0.9 q = 10.8 wide.
    const TLineEndShape s = LineEndShape(2, 2, {0, 0}, {100, 0}, 1);
    ASSERT_EQ(s.kind, TLineEndShape::Polygon);
    EXPECT_FALSE(s.whiteFill);
    ASSERT_EQ(s.points.size(), 3u);
    EXPECT_NEAR(s.points[0].X, 100 - 20.4, 1e-4);
    EXPECT_NEAR(s.points[0].Y, 5.4, 1e-4);
    EXPECT_EQ(s.points[1], (TFloatPoint{100, 0}));
    EXPECT_NEAR(s.points[2].X, 100 - 20.4, 1e-4);
    EXPECT_NEAR(s.points[2].Y, -5.4, 1e-4);
}

TEST(LineEnds, PointsOfEveryStyle)
{
    // An end pointing right at (100, 0), pen width 2, size 1: q = 6, F = (101, 0).
    struct Case {
        int style;
        TLineEndShape::Kind kind;
        bool white;
        std::vector<TFloatPoint> points;
    };
    const Case cases[] = {
        {1, TLineEndShape::Polygon, true, {{79.6f, 5.4f}, {100, 0}, {79.6f, -5.4f}}},
        {3, TLineEndShape::Stroke, false, {{79.6f, 5.4f}, {100, 0}, {79.6f, -5.4f}}},
        {4, TLineEndShape::Circle, true, {{95, 0}}},
        {5, TLineEndShape::Circle, false, {{95, 0}}},
        {6, TLineEndShape::Polygon, true, {{89, 0}, {95, 6}, {101, 0}, {95, -6}}},
        {9, TLineEndShape::Polygon, false, {{89, 6}, {89, -6}, {101, -6}, {101, 6}}},
        {10, TLineEndShape::Stroke, false, {{101, 6}, {101, -6}}},
        {0, TLineEndShape::None, false, {}},
        {11, TLineEndShape::None, false, {}},
    };
    for (const Case& c : cases) {
        const TLineEndShape s = LineEndShape(c.style, 2, {0, 0}, {100, 0}, 1);
        EXPECT_EQ(s.kind, c.kind) << c.style;
        EXPECT_EQ(s.whiteFill, c.white) << c.style;
        ASSERT_EQ(s.points.size(), c.points.size()) << c.style;
        for (size_t i = 0; i < s.points.size(); ++i) {
            EXPECT_NEAR(s.points[i].X, c.points[i].X, 1e-4) << c.style << " #" << i;
            EXPECT_NEAR(s.points[i].Y, c.points[i].Y, 1e-4) << c.style << " #" << i;
        }
        if (c.kind == TLineEndShape::Circle) {
            EXPECT_DOUBLE_EQ(s.radius, 6);
        }
    }
}

TEST(LineEnds, SizeScalesTheShape)
{
    // Size 0 halves q, size 2 doubles it; a downward end turns the shape.
    EXPECT_DOUBLE_EQ(LineEndShape(4, 2, {0, 0}, {100, 0}, 0).radius, 3);
    EXPECT_DOUBLE_EQ(LineEndShape(4, 2, {0, 0}, {100, 0}, 2).radius, 12);
    const TLineEndShape down = LineEndShape(10, 2, {0, 0}, {0, 100}, 1);
    EXPECT_NEAR(down.points[0].X, -6, 1e-4);
    EXPECT_NEAR(down.points[0].Y, 101, 1e-4);
}

TEST(LineEnds, OutlineRectangle)
{
    // Pen width 2, arrow style, size 1: e = 6, u = 7, G = end + 2 d, K = G - 3.4 u d.
    const auto o = LineEndOutline({0, 0}, {100, 0}, 2, 1, 2);
    EXPECT_NEAR(o[0].X, 102 - 23.8, 1e-4);
    EXPECT_NEAR(o[0].Y, 7, 1e-4);
    EXPECT_NEAR(o[1].Y, -7, 1e-4);
    EXPECT_NEAR(o[2].X, 102, 1e-4);
    EXPECT_NEAR(o[2].Y, -7, 1e-4);
    EXPECT_NEAR(o[3].Y, 7, 1e-4);
    // Size 2 adds e once more to u (pen-width terms stay); size 0 halves e.
    EXPECT_NEAR(LineEndOutline({0, 0}, {100, 0}, 5, 2, 2)[0].Y, 13, 1e-4);
    EXPECT_NEAR(LineEndOutline({0, 0}, {100, 0}, 5, 0, 2)[0].Y, 4, 1e-4);
}

TEST(HitTolerance, OneToOneAndZoomedMappings)
{
    QImage image(50, 50, QImage::Format_RGB32);
    pf::Canvas canvas(image);
    EXPECT_EQ(TElement::HitTolerance(canvas, false), 3);
    EXPECT_EQ(TElement::HitTolerance(canvas, true), 21);
    // A page mapping of 10 logical units a pixel: two pixels are 20 units.
    canvas.setMapMode(pf::MapMode::Isotropic);
    canvas.setWindowExt(10, 10);
    canvas.setViewportExt(1, 1);
    EXPECT_EQ(TElement::HitTolerance(canvas, false), 21);
    EXPECT_EQ(TElement::HitTolerance(canvas, true), 39);
}

}  // namespace
