/*
 * Checks the view state kept in G and the geometry, colour and text helpers around it. Tests set
 * fields of G such as Zoom, ViewMode or Colors and then call functions that read them, so the
 * values set just before a call decide its result. Board coordinates grow upwards and screen
 * coordinates downwards, which is why the mappings flip y. Rounding to whole units takes halves to
 * the even neighbour, and several expected values depend on that.
 */
#include "platiq/model/view_state.h"

#include "model_test_support.h"
#include "platform/binary_io.h"
#include "platform/errors.h"
#include "platform/numeric.h"

#include <QLocale>

#include <cmath>
#include <numbers>

using namespace plq;
using mt::P;

namespace {
constexpr double Pi = std::numbers::pi;
}

TEST_F(ModelTest, ResetStateRestoresStartValues)
{
    // Each field set here differs from its start value, so a field that ResetState forgets is
    // noticed.
    G.Zoom = 0.5;
    G.ActiveLayer = 7;
    G.Colors[0] = 0xFFFFFF;
    G.Objekte.Add(mt::Pad(0, 0, 1, 1));
    G.SelectedOnly = 1;
    ResetState();
    EXPECT_EQ(G.Zoom, 0.001);
    EXPECT_EQ(G.ActiveLayer, 3);
    EXPECT_EQ(G.RotationAngle, 45);
    EXPECT_EQ(G.PrintFactor, 0.1);
    EXPECT_EQ(G.Raster, 12700);
    EXPECT_EQ(G.PlatineWidth, 1600000);
    EXPECT_EQ(G.PlatineHeight, 1000000);
    EXPECT_EQ(G.Nullpunkt, (TPoint{0, -1000000})) << "lower left corner of the first board";
    EXPECT_EQ(G.Objekte.Count(), 0);
    EXPECT_EQ(G.SelectedOnly, 0);
    EXPECT_EQ(G.Colors, StandardColors());
    EXPECT_EQ(G.Colors[1], 0xF96A1Eu);
    // The mark colour is derived from the background in Colors[0], so it must be computed after
    // the colours are reset.
    EXPECT_EQ(G.MarkColor, InvertColor(G.Colors[0]));
    EXPECT_EQ(G.SelectionColor, HighlightColor());
    EXPECT_EQ(G.GridHotkeys[0], 10002545);
    EXPECT_EQ(G.OptimizeTracks, 1);
    EXPECT_EQ(G.CamNullpunkt, 1);
}

TEST_F(ModelTest, FPointToPointRoundsHalvesToEven)
{
    struct Case { float in; int32_t out; };
    const Case cases[] = {{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {-2.5f, -2}, {-0.5f, 0}, {-1.5f, -2}, {0.49f, 0}, {7.51f, 8}};
    for (const Case& c : cases) {
        EXPECT_EQ(FPointToPoint(P(c.in, 0)).x, c.out) << c.in;
        EXPECT_EQ(FPointToPoint(P(0, c.in)).y, c.out) << c.in;
    }
    EXPECT_EQ(PointToFPoint({3, -4}), P(3, -4));
    // 3e9 is above the int32 limit of 2147483647; the conversion throws instead of wrapping.
    EXPECT_THROW(FPointToPoint(P(3e9, 0)), num::RangeError);
}

TEST_F(ModelTest, BoardViewMapping)
{
    TViewMapping m = SetBoardViewMapping();
    EXPECT_EQ(m.Mode, MappingMode::Isotropic);
    // The negative y extent turns the upward board axis into the downward screen axis.
    EXPECT_EQ(m.WindowExt, (TPoint{100000, -100000}));
    EXPECT_EQ(m.WindowOrg, (TPoint{0, 0}));
    EXPECT_EQ(m.ViewportExt, (TPoint{100, 100})) << "100 pixels for 100000 units at zoom 0.001";

    G.Zoom = 0.0123456;
    G.BoardScrollPos = {40, 70};
    m = SetBoardViewMapping();
    // 100000 x 0.0123456 = 1234.56, rounded to 1235 whole pixels.
    EXPECT_EQ(m.ViewportExt, (TPoint{1235, 1235}));
    EXPECT_EQ(m.ViewportOrg, (TPoint{-40, -70}));

    // Photo view of the bottom side mirrors the board in x ...
    G.RealAnsichtOn = 1;
    G.RealAnsichtUnten = 1;
    m = SetBoardViewMapping();
    // With a negative x extent and the origin at the board's width, the right edge maps to 0 and x
    // = 0 to the far side.
    EXPECT_EQ(m.WindowExt, (TPoint{-100000, -100000}));
    EXPECT_EQ(m.WindowOrg, (TPoint{G.PlatineWidth, 0}));
    // ... unless the anti-aliased layer does it itself.
    G.Antialias = 1;
    m = SetBoardViewMapping();
    EXPECT_EQ(m.WindowExt, (TPoint{100000, -100000}));
    EXPECT_EQ(m.WindowOrg, (TPoint{0, 0}));
}

TEST_F(ModelTest, MappingAgreesWithWorldToScreen)
{
    // What a canvas does with the mapping: device = (v - org) * vpExt / winExt + vpOrg.
    G.Zoom = 0.004;
    G.BoardScrollPos = {123, 456};
    const TViewMapping m = SetBoardViewMapping();
    for (const TFPoint p : {P(0, 0), P(250000, -125000), P(1600000, -1000000), P(-5000, 3000)}) {
        // For (250000, -125000) this gives 250000 x 400 / 100000 - 123 = 877, and 500 - 456 = 44
        // in y.
        const double dx = (p.x - m.WindowOrg.x) * double(m.ViewportExt.x) / m.WindowExt.x + m.ViewportOrg.x;
        const double dy = (p.y - m.WindowOrg.y) * double(m.ViewportExt.y) / m.WindowExt.y + m.ViewportOrg.y;
        const TFPoint s = WorldToScreen(p);
        EXPECT_NEAR(s.x, dx, 1e-3);
        EXPECT_NEAR(s.y, dy, 1e-3);
    }
    // The mirrored mapping puts the board's right edge where its left edge was.
    G.RealAnsichtOn = G.RealAnsichtUnten = 1;
    const TViewMapping mm = SetBoardViewMapping();
    // The viewport origin is left out, so the edge is measured before scrolling.
    const double right = (G.PlatineWidth - mm.WindowOrg.x) * double(mm.ViewportExt.x) / mm.WindowExt.x;
    EXPECT_EQ(right, 0);
}

TEST_F(ModelTest, WorldToScreenOffsetsByViewMode)
{
    G.Zoom = 0.01;
    G.BoardScrollPos = {100, 200};
    G.ViewOrigin = {-7, 9};
    const TFPoint corner = P(0, -G.PlatineHeight);

    // Mode 2 applies no offset, mode 0 subtracts the scroll position, and modes 1 and 3 subtract
    // ViewOrigin. With the origin (-7, 9), the point (200, 300) becomes (207, 291).
    G.ViewMode = 2;
    EXPECT_EQ(WorldToScreen(corner), P(0, G.PlatineHeight * G.Zoom));
    G.ViewMode = 0;
    EXPECT_EQ(WorldToScreen(P(20000, -30000)), P(200 - 100, 300 - 200));
    for (uint8_t mode : {uint8_t(1), uint8_t(3)}) {
        G.ViewMode = mode;
        EXPECT_EQ(WorldToScreen(P(20000, -30000)), P(200 + 7, 300 - 9));
        EXPECT_EQ(WorldToScreenX(20000), 207);
        EXPECT_EQ(WorldToScreenY(-30000), 291);
    }
    // Back to the mode without offset, so the result is the plain division by the zoom: 200 / 0.01
    // = 20000, with y negated.
    G.ViewMode = 2;
    EXPECT_EQ(ScreenToWorld({200, 300}), P(20000, -30000));
}

TEST_F(ModelTest, RotateFPointTurnsCounterClockwise)
{
    const TFPoint c = P(100, 100);
    struct Case { double angle; TFPoint out; };
    // Angles are in degrees, and positive ones turn counter-clockwise with y up: the point 10 to
    // the right of the centre goes to 10 above it.
    const Case cases[] = {{90, P(100, 110)}, {180, P(90, 100)}, {-90, P(100, 90)}, {360, P(110, 100)}};
    for (const Case& k : cases) {
        const TFPoint r = RotateFPoint(P(110, 100), c, k.angle);
        EXPECT_NEAR(r.x, k.out.x, 1e-4) << k.angle;
        EXPECT_NEAR(r.y, k.out.y, 1e-4) << k.angle;
    }
    // RotatePointList changes the list in place; (100, 120) lies 20 above the centre and ends 20
    // to its left.
    std::vector<TFPoint> list = {P(110, 100), P(100, 120)};
    RotatePointList(list, c, 90);
    EXPECT_NEAR(list[1].x, 80, 1e-4);
    EXPECT_NEAR(list[1].y, 100, 1e-4);
}

TEST_F(ModelTest, VectorAngleMeasuresClockwiseFromPlusX)
{
    struct Case { TFPoint to; double angle; };
    // The result is in radians within 0 up to but not including 2 Pi. Two equal points give 0, and
    // a direction just above +x gives almost a full turn rather than a small negative angle.
    const Case cases[] = {
        {P(10, 0), 0},
        {P(0, -10), Pi / 2},
        {P(-10, 0), Pi},
        {P(0, 10), 3 * Pi / 2},
        {P(10, -10), Pi / 4},
        {P(-10, -10), 3 * Pi / 4},
        {P(-10, 10), 5 * Pi / 4},
        {P(10, 10), 7 * Pi / 4},
        {P(0, 0), 0},
        {P(10, 1e-3f), 2 * Pi - 1e-4},
    };
    for (const Case& c : cases) {
        const double a = VectorAngle(P(0, 0), c.to);
        EXPECT_NEAR(a, c.angle, 1e-6) << c.to.x << "," << c.to.y;
        EXPECT_GE(a, 0);
        EXPECT_LT(a, 2 * Pi);
    }
    // Axis directions are exact, not merely close.
    EXPECT_EQ(VectorAngle(P(5, 5), P(5, -5)), Pi / 2);
    EXPECT_EQ(VectorAngle(P(5, 5), P(-5, 5)), Pi);
    EXPECT_EQ(VectorAngle(P(5, 5), P(5, 50)), 3 * Pi / 2);
}

TEST_F(ModelTest, PointHelpers)
{
    EXPECT_EQ(InterpolateFPoint(P(0, 10), P(20, 30), 0.5, 0.5), P(10, 20));
    // The first factor belongs to y and the second to x: with 0 and 1, y stays at 10 while x
    // reaches 20.
    EXPECT_EQ(InterpolateFPoint(P(0, 10), P(20, 30), 0, 1), P(20, 10));
    EXPECT_EQ(FPointDistance(P(1, 1), P(4, 5)), 5);
    EXPECT_TRUE(SamePoint({3, 4}, {3, 4}));
    EXPECT_FALSE(SamePoint({3, 4}, {4, 3}));
    // The limit applies to each axis by itself and is included: (5, -5) is 7.07 away but still
    // near.
    EXPECT_TRUE(PointsNear({0, 0}, {5, -5}, 5));
    EXPECT_FALSE(PointsNear({0, 0}, {6, 0}, 5));
    EXPECT_TRUE(SameRoundedFPoint(P(0.5, 2.5), P(-0.4, 1.6)));  // (0, 2) both
    EXPECT_FALSE(SameRoundedFPoint(P(1.5, 0), P(1.4, 0)));
    EXPECT_TRUE(FPointsNear(P(10.4, 0), P(12.5, 0), 2));  // 10 and 12
    // Points are rounded before comparing: 12.6 becomes 13, which is 3 away from 10.
    EXPECT_FALSE(FPointsNear(P(10.4, 0), P(12.6, 0), 2));
    // Each coordinate is rounded and then moved by half a pixel: 3.5 goes to 4 and then to 4.5,
    // while 2.5 goes to 2 and back to 2.5.
    EXPECT_EQ(PixelCentre(P(2.5, 3.5)), P(2.5, 4.5));
    EXPECT_EQ(PixelCentre(P(-0.5, 7.2)), P(0.5, 7.5));
}

TEST_F(ModelTest, SegmentIntersection)
{
    TFPoint x{-1, -1};
    EXPECT_TRUE(SegmentIntersection(P(0, 0), P(10, 10), P(0, 10), P(10, 0), x));
    EXPECT_EQ(x, P(5, 5));
    EXPECT_TRUE(SegmentIntersection(P(0, 0), P(10, 0), P(10, -5), P(10, 5), x)) << "touching an end counts";
    EXPECT_EQ(x, P(10, 0));
    // A marker value: the three failing calls below must leave the output point untouched.
    x = P(-1, -1);
    EXPECT_FALSE(SegmentIntersection(P(0, 0), P(10, 0), P(0, 1), P(10, 1), x)) << "parallel";
    EXPECT_FALSE(SegmentIntersection(P(0, 0), P(10, 0), P(0, 0), P(20, 0), x)) << "collinear";
    EXPECT_FALSE(SegmentIntersection(P(0, 0), P(10, 0), P(11, -5), P(11, 5), x)) << "beyond the end";
    EXPECT_EQ(x, P(-1, -1));
}

TEST_F(ModelTest, RotatedRectCornersFollowTheFirstEdge)
{
    // An axis-parallel rectangle gives the corners in the usual order.
    const std::vector<TFPoint> axis = {P(-10, 5), P(10, 5), P(10, -5), P(-10, -5)};
    // Only the centre and the direction come from the given 20 x 10 rectangle; the size is the new
    // 40 x 2, hence corners at 20 and 1 from the centre.
    const auto a = RotatedRectCorners(axis, 40, 2);
    const std::array<TFPoint, 4> expected = {P(-20, 1), P(20, 1), P(20, -1), P(-20, -1)};
    EXPECT_EQ(a, expected);

    // Turned by 30 degrees counter-clockwise about (100, 50).
    std::vector<TFPoint> turned = {P(90, 55), P(110, 55), P(110, 45), P(90, 45)};
    RotatePointList(turned, P(100, 50), 30);
    const auto t = RotatedRectCorners(turned, 40, 2);
    for (size_t i = 0; i < 4; ++i) {
        // The expected corners are the axis-parallel ones moved to the centre (100, 50) and turned
        // by the same 30 degrees.
        const TFPoint e = RotateFPoint(P(100 + expected[i].x, 50 + expected[i].y), P(100, 50), 30);
        EXPECT_NEAR(t[i].x, e.x, 1e-3) << i;
        EXPECT_NEAR(t[i].y, e.y, 1e-3) << i;
    }
}

TEST_F(ModelTest, SpokeBits)
{
    // One bit stands for 45 degrees, and the top bit wraps round to bit 0.
    EXPECT_EQ(RotateSpokeBits(0x55), 0xAA);
    EXPECT_EQ(RotateSpokeBits(0x80), 0x01);
    EXPECT_EQ(MirrorSpokeBitsH(0x55), 0x55);
    // Spoke 2 (bit 1) at 45 degrees.
    EXPECT_EQ(MirrorSpokeBitsH(0x02), 0x08);
    EXPECT_EQ(MirrorSpokeBitsV(0x02), 0x80);
    EXPECT_EQ(MirrorSpokeBitsH(0x44), 0x44) << "bits 2 and 6 stay";
    EXPECT_EQ(MirrorSpokeBitsV(0x11), 0x11) << "bits 0 and 4 stay";
    // All 256 patterns are tried: mirroring twice and eight rotation steps must both give back the
    // start value.
    for (int b = 0; b < 256; ++b) {
        const uint8_t v = static_cast<uint8_t>(b);
        EXPECT_EQ(MirrorSpokeBitsH(MirrorSpokeBitsH(v)), v);
        EXPECT_EQ(MirrorSpokeBitsV(MirrorSpokeBitsV(v)), v);
        uint8_t r = v;
        for (int i = 0; i < 4; ++i)
            r = RotateSpokeBits(r);
        // Both mirrors together are a half turn.
        EXPECT_EQ(MirrorSpokeBitsH(MirrorSpokeBitsV(v)), r);
        for (int i = 0; i < 4; ++i)
            r = RotateSpokeBits(r);
        EXPECT_EQ(r, v);
    }
}

TEST_F(ModelTest, Colours)
{
    for (int layer = 1; layer <= 7; ++layer) {
        EXPECT_EQ(LayerColor(layer), G.Colors[size_t(layer)]);
        EXPECT_EQ(LayerColorOf(layer), G.Colors[size_t(layer)]);
    }
    for (int other : {0, 8, -1, 255})
        EXPECT_EQ(LayerColor(other), 0xFFFFFFu) << other;
    // The top byte is cleared, not inverted, so the result stays a plain three-byte colour.
    EXPECT_EQ(InvertColor(0x12345678), 0x00CBA987u);
    EXPECT_EQ(InvertColor(0x000000), 0xFFFFFFu);

    // The background counts as dark while the sum of its three channels is at most 382; the two
    // colours here lie on either side of that limit.
    G.Colors[0] = 0x7F7F80;  // 128 + 127 + 127 = 382
    EXPECT_TRUE(IsDarkBackground());
    EXPECT_EQ(HighlightColor(), 0xFFAAFFu);
    G.Colors[0] = 0x7F8080;  // 383
    EXPECT_FALSE(IsDarkBackground());
    EXPECT_EQ(HighlightColor(), 0xFF00FFu);
}

TEST_F(ModelTest, FormatLength)
{
    // The first argument is the number of decimals, and -1 picks the unit's usual one: three for
    // mm, one for mil. 25400 units are 2.54 mm or 100 mil.
    EXPECT_EQ(FormatLength(-1, 25400), "2.540 mm");
    EXPECT_EQ(FormatLength(1, 25400), "2.5 mm");
    EXPECT_EQ(FormatLength(0, -123456), "-12 mm");
    G.UnitMil = 1;
    EXPECT_EQ(FormatLength(-1, 25400), "100.0 mil");
    EXPECT_EQ(FormatLength(3, 254), "1.000 mil");

    // Shown to the user: the locale's decimal separator.
    struct LocaleGuard {
        ~LocaleGuard() { QLocale::setDefault(QLocale::c()); }
    } guard;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    G.UnitMil = 0;
    EXPECT_EQ(FormatLength(-1, 25400), "2,540 mm");
}

TEST_F(ModelTest, ReadStreamString)
{
    // Each string is a four-byte length followed by that many single-byte characters. The last
    // length, 99, has no data behind it.
    pf::BinaryWriter w;
    w.i32(0);
    w.i32(-5);
    w.i32(3);
    w.bytes("Gr\xfc");
    w.i32(99);
    const QByteArray data = w.data();
    pf::BinaryReader r(data);
    EXPECT_TRUE(ReadStreamString(r).isEmpty());
    EXPECT_EQ(r.pos(), 4) << "a zero length consumes exactly four bytes";
    EXPECT_TRUE(ReadStreamString(r).isEmpty());
    // A negative length reads as empty as well and takes just its four bytes, so the next string
    // is still found.
    EXPECT_EQ(r.pos(), 8);
    EXPECT_EQ(ReadStreamString(r), QString::fromUtf8("Grü"));
    EXPECT_THROW(ReadStreamString(r), pf::FormatError) << "length beyond the data";
}
