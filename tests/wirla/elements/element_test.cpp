// The element base: defaults, colours, the base record, transforms of the
// point kinds and groups, snapping and anchors.
#include "tools/wirla_fixtures.h"
#include "wirla/elements/bezier.h"
#include "wirla/elements/element_stream.h"
#include "wirla/elements/gruppe.h"
#include "wirla/elements/kreis.h"
#include "wirla/elements/polyline.h"
#include "wirla/elements/rechteck.h"
#include "wirla/elements/svg_export.h"

#include <gtest/gtest.h>

#include <numbers>

using namespace wirla;

namespace {

class ElementTest : public ::testing::Test {
protected:
    // The tests change the defaults and snapping switches in G. TearDown also runs after a failed
    // ASSERT, so the changes do not reach the next test.
    void TearDown() override { ResetState(); }
};

TEST_F(ElementTest, NewElementsCarryTheBaseDefaultsBeforeTheirKindApplies)
{
    for (int code : {0, 6}) {  // kinds that take no defaults of their own
        const auto e = NewElement(uint8_t(code));
        ASSERT_TRUE(e);
        EXPECT_EQ(e->Style.PenWidth, 2);
        EXPECT_EQ(e->Style.PenColor, pf::clBlack);
        EXPECT_EQ(e->Style.FillColor, pf::clWhite);
        EXPECT_EQ(e->NoFill, 1);
        EXPECT_EQ(e->NoOutline, 0);
        EXPECT_EQ(e->Visible, 1);
        EXPECT_EQ(e->Selected, 0);
        EXPECT_EQ(e->Locked, 0);
        EXPECT_EQ(e->FormSheet, 0);
    }
    // The dot's constructor overrides the base values: it is a filled black shape without outline,
    // where the base has an outline and no fill.
    const TLPunkt dot;
    EXPECT_EQ(dot.Style.FillColor, pf::clBlack);
    EXPECT_EQ(dot.NoOutline, 1);
    EXPECT_EQ(dot.NoFill, 0);
}

TEST_F(ElementTest, FactoryIgnoresTheTopBitAndKnowsNoKind13)
{
    // Without the top bit 0x84 is 4, the polyline. 0xFF becomes 127, which no kind uses, so a null
    // pointer comes back and callers have to check for it.
    EXPECT_EQ(NewElement(0x84)->Kind, kPolyline);
    EXPECT_EQ(NewElement(12)->Kind, kBezier);
    EXPECT_EQ(NewElement(13), nullptr);
    EXPECT_EQ(NewElement(15), nullptr);
    EXPECT_EQ(NewElement(0xFF), nullptr);
}

TEST_F(ElementTest, KindsTakeTheirDefaults)
{
    // A constructor reads these defaults when the element is made, so they must be set before p
    // and k are declared.
    G.LineDefaults.PenWidth = 5;
    G.LineDefaults.Color = pf::clBlue;
    G.LineDefaults.TwoColored = 1;
    G.LineDefaults.EndStyle = 2;
    G.FillDefaults.NoFill = 0;
    G.FillDefaults.FillColor = pf::clYellow;
    G.FillDefaults.OutlinePattern = 3;
    const TPolyline p;
    EXPECT_EQ(p.Style.PenWidth, 5);
    EXPECT_EQ(p.Style.PenColor, pf::clBlue);
    EXPECT_EQ(p.TwoColored, 1);
    EXPECT_EQ(p.EndStyle, 2);
    EXPECT_EQ(p.NoFill, 1);  // line kinds keep the constructor's fill fields
    const TKreis k;
    EXPECT_EQ(k.NoFill, 0);
    EXPECT_EQ(k.Style.FillColor, pf::clYellow);
    EXPECT_EQ(k.OutlinePattern, 3);
}

// White is kept field by field: the white pen stays while the black fill of the same polygon turns
// red.
TEST_F(ElementTest, SetColorKeepsWhite)
{
    TPolygon p;
    p.Style.PenColor = pf::clWhite;
    p.Style.FillColor = pf::clBlack;
    p.SetColor(pf::clRed);
    EXPECT_EQ(p.Style.PenColor, pf::clWhite);
    EXPECT_EQ(p.Style.FillColor, pf::clRed);
}

TEST_F(ElementTest, BaseRecordLayoutAndNegativeColours)
{
    TPolyline p;
    p.Style.PenWidth = 7;
    p.Style.PenColor = 0x123456;
    p.Style.LinePattern = 3;
    p.Style.FillColor = 0x654321;
    p.Style.FillStyle = 4;
    p.NoOutline = 1;
    p.NoFill = 0;
    p.FormSheet = 1;
    pf::BinaryWriter w;
    p.WriteBase(w);
    // Numbers are little-endian, so pen colour 0x123456 appears as 56 34 12 00. It starts at byte
    // 6, behind two flag bytes and the four-byte width.
    const QByteArray expected = QByteArray::fromHex("0100" "07000000" "56341200" "03" "000000" "21436500" "04" "000000" "01");
    EXPECT_EQ(w.data(), expected);

    QByteArray bad = expected;
    // This makes the stored pen colour -1, which must be read as 0. The flag in the last byte
    // still arrives, so reading goes on normally after the bad colour.
    bad.replace(6, 4, QByteArray::fromHex("ffffffff"));
    pf::BinaryReader r(bad);
    TPolyline q;
    q.ReadBase(r);
    EXPECT_EQ(q.Style.PenColor, 0);
    EXPECT_EQ(q.FormSheet, 1);
}

TEST_F(ElementTest, GroupTransformsReachNestedChildren)
{
    auto inner = std::make_unique<TGruppe>();
    auto line = std::make_unique<TPolyline>();
    line->Points = {{10, 10}, {20, 10}};
    // The raw pointers are taken before ownership moves into the groups. Moving a unique_ptr
    // leaves the element at its address, so l and d remain usable while outer lives.
    TPolyline* l = line.get();
    inner->Children.push_back(std::move(line));
    auto dot = std::make_unique<TLPunkt>();
    dot->Center = {30, 40};
    TLPunkt* d = dot.get();
    TGruppe outer;
    outer.Children.push_back(std::move(inner));
    outer.Children.push_back(std::move(dot));

    outer.MoveBy({5, -5});
    EXPECT_EQ(l->Points[0], (TFloatPoint{15, 5}));
    EXPECT_EQ(d->Center, (TFloatPoint{35, 35}));
    // Mirroring at x = 0 changes the sign of x alone: the moved line end (25, 5) becomes (-25, 5).
    outer.MirrorH({0, 0});
    EXPECT_EQ(l->Points[1], (TFloatPoint{-25, 5}));
    EXPECT_EQ(d->Center, (TFloatPoint{-35, 35}));
    // Scaling moves a dot but keeps its radius.
    outer.ScaleAbout({0, 0}, 2, 2);
    EXPECT_EQ(d->Center, (TFloatPoint{-70, 70}));
    EXPECT_EQ(d->Radius, 6);
    outer.SetSelected(true);
    EXPECT_EQ(l->Selected, 1);
    const TFloatRect b = outer.GetBounds(nullptr);
    // The dot at (-70, 70) with radius 6 sets the left edge -76 and the lower edge 76. The line
    // end at (-30, 10) sets the right and upper edges.
    EXPECT_EQ(b, (TFloatRect{-76, 10, -30, 76}));
}

TEST_F(ElementTest, GroupAnchorPrefersTopmostAmongTheLeftmost)
{
    TGruppe g;
    // An empty group has no child to ask and answers with the origin.
    EXPECT_EQ(g.GetAnchor(), (TFloatPoint{0, 0}));
    auto add = [&](TFloatPoint p) {
        auto d = std::make_unique<TLPunkt>();
        d->Center = p;
        g.Children.push_back(std::move(d));
    };
    // The result depends on the order of the children: one replaces the current anchor when it
    // lies neither further right nor lower. That is why (40, 30) does not win over (50, 20)
    // although it is the leftmost.
    add({50, 50});
    add({60, 10});  // further right: ignored
    add({50, 20});  // same x, higher: taken
    add({40, 30});  // left but lower: ignored
    EXPECT_EQ(g.GetAnchor(), (TFloatPoint{50, 20}));
}

TEST_F(ElementTest, SnappingOfLinesEllipsesAndDots)
{
    TPolyline p;
    p.Points = {{0, 0}, {100, 0}, {200, 0}};
    TFloatPoint q{103, 4};
    EXPECT_TRUE(p.SnapPoint(q));
    EXPECT_EQ(q, (TFloatPoint{100, 0}));
    G.SnapEndsOnly = 1;
    // SnapPoint overwrites its argument on a hit, so the test point is set again before the next
    // call. With ends only, the vertex at x = 100 no longer attracts it, but the end at 200 does.
    q = {103, 4};
    EXPECT_FALSE(p.SnapPoint(q));
    q = {198, 2};
    EXPECT_TRUE(p.SnapPoint(q));
    G.SnapEndsOnly = 0;

    TBezier b;
    b.Points = {{0, 0}, {50, 50}, {100, 50}, {150, 0}};
    // The point lies less than 3 units from a control point, so distance is not what makes this
    // call fail.
    q = {52, 48};
    EXPECT_FALSE(b.SnapPoint(q));  // inner control points never snap
    q = {148, 3};
    EXPECT_TRUE(b.SnapPoint(q));
    EXPECT_EQ(q, (TFloatPoint{150, 0}));

    TPolygon poly;
    poly.Points = {{0, 0}, {100, 0}, {0, 100}};
    // Polygons do not snap even this close to a vertex.
    q = {1, 1};
    EXPECT_FALSE(poly.SnapPoint(q));
}

TEST_F(ElementTest, EllipseFromARectangle)
{
    TKreis k;
    k.SetRect({0, 0, 100, 50});
    ASSERT_EQ(k.Points.size(), 32u);
    EXPECT_NEAR(k.Center.X, 50, 1e-4);
    EXPECT_NEAR(k.Center.Y, 25, 1e-4);
    EXPECT_NEAR(k.ArcStart.X, 100, 1e-4);
    EXPECT_NEAR(k.ArcStart.Y, 25, 1e-4);
    // Equal end points stand for a closed ellipse, not for an arc of length zero.
    EXPECT_EQ(k.ArcStart, k.ArcEnd);
    EXPECT_TRUE(k.IsFull());
    for (TFloatPoint p : k.Points) {
        const double ex = (p.X - 50) / 50, ey = (p.Y - 25) / 25;
        EXPECT_NEAR(ex * ex + ey * ey, 1, 1e-4);
    }
    // Counter-clockwise on the screen: the second point lies above the first.
    EXPECT_LT(k.Points[1].Y, k.Points[0].Y);
    k.SetRect({0, 0, 0, 10});  // no width: nothing changes
    EXPECT_NEAR(k.Center.X, 50, 1e-4);
}

TEST_F(ElementTest, FullOrArcByTheAngularSpan)
{
    TKreis k;
    k.SetRect({0, 0, 100, 100});
    k.StartAngle = 1.0f;
    k.EndAngle = 1.04f;
    // A span of 0.04 still counts as closed and 0.06 as an arc, so the limit lies between these
    // two.
    EXPECT_TRUE(k.IsFull());
    k.EndAngle = 1.06f;
    EXPECT_FALSE(k.IsFull());
}

TEST_F(ElementTest, PointAtAngleAndAnchorOfACircle)
{
    TKreis k;
    k.SetRect({0, 0, 100, 100});
    const TFloatPoint top = k.PointAtAngle(std::numbers::pi / 2);
    EXPECT_NEAR(top.X, 50, 0.2);
    EXPECT_NEAR(top.Y, 0.2, 0.3);  // on the control polygon, a hair inside the circle
    // The anchor is the upper left corner of the box round the circle, not a point on the curve.
    const TFloatPoint a = k.GetAnchor();
    EXPECT_NEAR(a.X, 0.2, 0.3);
    EXPECT_NEAR(a.Y, 0.2, 0.3);
}

TEST_F(ElementTest, MirroredArcCoversTheMirroredCurve)
{
    TKreis k;
    k.SetRect({0, 0, 100, 100});
    k.ArcStart = k.PointAtAngle(0);  // right
    k.ArcEnd = k.PointAtAngle(std::numbers::pi / 2);  // top
    // The angles are derived from the two arc points, so Recalc has to run after the points are
    // set and before the arc is mirrored.
    k.Recalc();
    // Mirroring sends the right point to the left and leaves the top in place. Start and end must
    // change places as well, or the arc, drawn counter-clockwise, would run the long way through
    // the other three quarters.
    k.MirrorH({50, 50});
    // Now from the top to the left, still counter-clockwise.
    EXPECT_NEAR(k.StartAngle, std::numbers::pi / 2, 0.02);
    EXPECT_NEAR(k.EndAngle, std::numbers::pi, 0.02);
    for (TFloatPoint p : k.ArcPoints()) {
        EXPECT_LE(p.X, 50.5f);
        EXPECT_LE(p.Y, 50.5f);
    }
}

TEST_F(ElementTest, RoundedRectangleRadiusHandle)
{
    TRechteck r;
    r.SetRect({0, 0, 100, 60});
    r.RadiusHandle = {0, 20};
    r.Recalc();
    // Radius is twice the handle's distance from corner 0: 20 down the edge gives 40. Past the
    // limit Recalc also moves the handle back, to 30 for the radius 60, and a handle above the
    // corner gives radius 0.
    EXPECT_FLOAT_EQ(r.Radius, 40);
    // Dragged beyond the far corner: limited to the shorter edge at corner 0.
    r.RadiusHandle = {0, 500};
    r.Recalc();
    EXPECT_FLOAT_EQ(r.Radius, 60);
    EXPECT_NEAR(r.RadiusHandle.X, 0, 1e-4);
    EXPECT_FLOAT_EQ(r.RadiusHandle.Y, 30);
    r.RadiusHandle = {0, -10};
    r.Recalc();
    EXPECT_FLOAT_EQ(r.Radius, 0);
}

TEST_F(ElementTest, RoundedRectangleCutPoints)
{
    TRechteck r;
    r.SetRect({0, 0, 100, 60});
    // Radius is set directly, without Recalc, which would derive it from the handle again. The cut
    // points lie half of it from the corner, so 4 gives an offset of 2.
    r.Radius = 4;
    std::array<TFloatPoint, 4> pin, pout;
    r.CutPoints(pin, pout);
    EXPECT_EQ(pin[0], (TFloatPoint{0, 2}));   // from corner 3, 0.2 mm along the edge
    EXPECT_EQ(pout[0], (TFloatPoint{2, 0}));  // towards corner 1
    EXPECT_EQ(pin[2], (TFloatPoint{100, 58}));
}

TEST_F(ElementTest, BezierUsesFourPlusThreeKPoints)
{
    TBezier b;
    const struct {
        size_t n, used;
    } cases[] = {{0, 0}, {3, 0}, {4, 4}, {6, 4}, {7, 7}, {9, 7}, {10, 10}};
    for (const auto& c : cases) {
        b.Points.assign(c.n, TFloatPoint{});
        EXPECT_EQ(b.UsedCount(), c.used) << c.n;
    }
}

TEST_F(ElementTest, EmptyAndOnePointLineKindsAreSafe)
{
    // Line kinds the editor never keeps: no first or second vertex to ask for.
    QImage image(100, 100, QImage::Format_RGB32);
    pf::Canvas canvas(image);
    std::vector<std::unique_ptr<TPointElement>> kinds;
    for (size_t n : {0u, 1u}) {
        for (int code : {4, 5, 12}) {
            auto e = NewElement(uint8_t(code));
            auto* p = static_cast<TPointElement*>(e.release());
            p->Points.assign(n, TFloatPoint{10, 10});
            // Code 5 is left out because it is not a line element: static_cast does not check the
            // type, and writing through it would be undefined behaviour.
            if (code != 5) {
                static_cast<TLineElement*>(p)->StartStyle = 2;
                static_cast<TLineElement*>(p)->EndStyle = 5;
            }
            // The released pointer gets its owner again here.
            kinds.emplace_back(p);
        }
    }
    TSVG svg(100, 100, QStringLiteral("t"));
    for (const auto& e : kinds) {
        e->Draw(canvas);
        (void)e->GetRegion(canvas, true);
        (void)e->AnchorRegion(canvas);
        (void)e->GetAnchor();
        (void)e->GetBounds(&canvas);
        (void)e->DeviceRect(canvas);
        (void)e->SegmentAt(canvas, QPoint(10, 10));
        TFloatPoint q{10, 10};
        (void)e->SnapPoint(q);
        std::vector<TFloatPoint*> pts;
        e->GetConnectionPoints(pts);
        e->WriteSVG(svg);
    }
    // No result is compared. The test passes when these calls return for zero points and for one
    // point.
    SUCCEED();
}

}  // namespace
