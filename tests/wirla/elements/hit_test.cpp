// Hit tests at one page unit a pixel: segments, line ends, arcs, chords,
// rounded rectangles, Bezier curves and dots.
#include "wirla/elements/bezier.h"
#include "wirla/elements/gruppe.h"
#include "wirla/elements/kreis.h"
#include "wirla/elements/polyline.h"
#include "wirla/elements/rechteck.h"

#include <QImage>

#include <gtest/gtest.h>

#include <numbers>

using namespace wirla;

namespace {

class HitTest : public ::testing::Test {
protected:
    QImage image{10, 10, QImage::Format_RGB32};
    pf::Canvas canvas{image};
    void TearDown() override { ResetState(); }
};

struct Probe {
    QPoint p;
    bool hit;
};

void expectHits(TElement& e, pf::Canvas& canvas, std::initializer_list<Probe> probes, const char* what)
{
    for (const Probe& pr : probes)
        EXPECT_EQ(e.HitTest(canvas, pr.p.x(), pr.p.y()), pr.hit) << what << " at " << pr.p.x() << "," << pr.p.y();
}

TEST_F(HitTest, ArcAndChord)
{
    TKreis arc;
    arc.SetRect({0, 0, 200, 200});
    arc.ArcStart = arc.PointAtAngle(0);
    arc.ArcEnd = arc.PointAtAngle(std::numbers::pi / 2);
    arc.Recalc();
    arc.NoFill = 1;
    // Pen 2: the widened outline reaches 1 + 3 units either side of the curve.
    expectHits(arc, canvas,
               {{{171, 29}, true},    // on the arc at 45 degrees
                {{173, 27}, true},    // three units outside
                {{176, 24}, false},   // seven units outside
                {{29, 171}, false},   // where the full circle would be
                {{150, 50}, false},   // middle of the chord
                {{100, 100}, false}},
               "arc");
    EXPECT_TRUE(arc.GetRegion(canvas, true).contains(176, 24));  // the wide tolerance reaches it
    arc.NoFill = 0;
    expectHits(arc, canvas,
               {{{150, 50}, true},    // the chord's area
                {{160, 40}, true},
                {{120, 80}, false},   // inside the quarter, but behind the chord line
                {{100, 100}, false}},
               "chord");
}

TEST_F(HitTest, FullEllipseFilledOrNot)
{
    TKreis k;
    k.SetRect({0, 0, 200, 100});
    expectHits(k, canvas, {{{100, 50}, false}, {{100, 1}, true}, {{199, 50}, true}, {{100, 108}, false}}, "open");
    k.NoFill = 0;
    expectHits(k, canvas, {{{100, 50}, true}, {{30, 20}, true}, {{2, 2}, false}}, "filled");
}

TEST_F(HitTest, PolylineSegmentsAndLineEnds)
{
    TPolyline two;
    two.Points = {{0, 0}, {100, 0}};
    EXPECT_EQ(two.SegmentAt(canvas, QPoint(50, 0)), -1);  // two vertices: no segment to split
    expectHits(two, canvas, {{{50, 0}, true}, {{50, 3}, true}, {{50, 6}, false}, {{90, 6}, false}}, "plain");
    two.EndStyle = 2;
    expectHits(two, canvas, {{{90, 6}, true}, {{50, 6}, false}}, "with an arrow");

    TPolyline three;
    three.Points = {{0, 0}, {100, 0}, {100, 100}};
    EXPECT_EQ(three.SegmentAt(canvas, QPoint(50, 0)), 0);
    EXPECT_EQ(three.SegmentAt(canvas, QPoint(100, 50)), 1);
    EXPECT_EQ(three.SegmentAt(canvas, QPoint(50, 50)), -1);
}

TEST_F(HitTest, PolygonClosingSegmentAndInterior)
{
    TPolygon p;
    p.Points = {{0, 0}, {100, 0}, {100, 100}};
    EXPECT_EQ(p.SegmentAt(canvas, QPoint(50, 50)), 2);
    expectHits(p, canvas, {{{80, 20}, false}, {{50, 50}, true}}, "open polygon");
    p.NoFill = 0;
    expectHits(p, canvas, {{{80, 20}, true}, {{20, 80}, false}}, "filled polygon");
}

TEST_F(HitTest, RoundedAndSharpRectangles)
{
    TRechteck r;
    r.SetRect({0, 0, 100, 60});
    // (5, -3) lies 3 units above the top edge, but well away from a rounded corner.
    expectHits(r, canvas, {{{50, 1}, true}, {{50, 30}, false}, {{5, -3}, true}, {{-2, -2}, true}}, "sharp");
    r.Radius = 40;
    r.PlaceRadiusHandle();
    expectHits(r, canvas, {{{50, 1}, true}, {{5, -3}, false}, {{1, 30}, true}, {{-2, -2}, true}}, "rounded");
    r.NoFill = 0;
    expectHits(r, canvas, {{{50, 30}, true}, {{5, -3}, false}}, "rounded, filled");
}

TEST_F(HitTest, BezierCurveNotItsControlPoints)
{
    TBezier b;
    b.Points = {{0, 0}, {0, -100}, {100, -100}, {100, 0}};
    expectHits(b, canvas, {{{50, -75}, true}, {{50, -100}, false}, {{50, -50}, false}, {{0, 0}, true}}, "bezier");
    const TFloatRect bounds = b.GetBounds(&canvas);
    EXPECT_LE(bounds.Top, -75);
    EXPECT_GT(bounds.Top, -90);  // the drawn curve, not the control polygon
    G.LibraryPreview = 1;
    EXPECT_EQ(b.GetBounds(&canvas).Top, -100);
}

TEST_F(HitTest, JunctionDotIsAnEllipticRegion)
{
    TLPunkt d;
    d.Center = {50, 50};
    expectHits(d, canvas, {{{50, 41}, true}, {{50, 38}, false}, {{42, 42}, false}, {{50, 50}, true}}, "dot");
}

TEST_F(HitTest, GroupFindsTheInnermostElement)
{
    auto inner = std::make_unique<TGruppe>();
    auto dot = std::make_unique<TLPunkt>();
    dot->Center = {50, 50};
    TElement* target = dot.get();
    inner->Children.push_back(std::move(dot));
    TGruppe g;
    g.Children.push_back(std::move(inner));
    EXPECT_TRUE(g.HitTest(canvas, 50, 50));
    EXPECT_EQ(g.ElementAt(canvas, 50, 50), target);
    EXPECT_EQ(g.ElementAt(canvas, 0, 0), nullptr);
}

}  // namespace
