#pragma once
// The exact copper shape of an element as a fixed-point polygon, the growing
// and shrinking of elements, hit tests against the shape, and the polygon
// tests that connectivity, the design-rule check, rubber-band following and
// the autorouter are built on.
//
// Outline polygons are in millimetres times a scale: a board value v becomes
// round(scale x v / 10000 x 65536). The polygon tests work in float
// millimetres of the same scale (fixed-point value x 2^-16).
#include "platform/polygon32.h"
#include "platform/scoped_value.h"
#include "platiq/model/objekt.h"

#include <array>
#include <cstdint>
#include <vector>

namespace plq {

struct TFloatRect {
    float Left = 0;
    float Top = 0;
    float Right = 0;
    float Bottom = 0;
};

// A new polygon; empty for hidden component labels. A thermal pad keeps the
// spoke width computed for it in its `Width`; nothing else is changed.
pf::TPolygon32 ObjektOutline(TObjekt& obj, double scale);
// Tight bounds of the outline in board units; (0,0,0,0) for an empty outline.
TRect ObjektOutlineBounds(TObjekt& obj);

// The outline at scale 1, built on first use and kept in `OutlineCache` for
// operations that compare the same element many times.
const pf::TPolygon32& CachedObjektOutline(TObjekt& obj);
// Drops both kept outlines of every element of the list (after changes, or
// when an operation that kept them ends).
void FreeOutlineCaches(const TObjektList& list);

// Whether the board point lies on the element. On screen (with the board
// view's canvas) the test runs at the view's scale with a margin of 3 pixels.
// The element is grown for the test and is exactly as before afterwards.
bool HitTestObjekt(TObjekt& obj, TPoint p, bool onScreen);
// Only mask-only zones are hit, and only on a 4000-unit band along their border.
bool HitTestMaskOnlyZone(TObjekt& obj, TPoint p, bool onScreen);

// Growing by `amount` across the whole width: pads get larger shapes, tracks,
// zone borders and text strokes wider, rings wider on both sides (the inner
// radius stops at 0, making a disc), SMD pads longer sides. Nothing happens
// for 0. Shrinking undoes a growth, except that a ring's inner radius clamped
// at 0 does not come back and a pad's points are rebuilt; use ScopedGrowth
// where the element must be exactly as before.
void GrowObjekt(TObjekt& obj, int32_t amount);
void ShrinkObjekt(TObjekt& obj, int32_t amount);

// Every field that growing, rotating or mirroring changes, strokes included.
struct TObjektShape {
    TFPoint Pos;
    float Size1 = 0;
    float Size2 = 0;
    int32_t Width = 0;
    uint8_t Form = 0;
    int32_t Spokes = 0;
    int32_t Param = 0;
    uint8_t Thermal = 0;
    uint8_t AutoHatch = 0;
    std::vector<TFPoint> Points;
    std::vector<TObjektShape> Strokes;
};

TObjektShape SaveObjektShape(const TObjekt& obj);
void RestoreObjektShape(TObjekt& obj, const TObjektShape& shape);

// Restores the element's shape when the scope ends, however it ends.
class ScopedObjektShape {
public:
    explicit ScopedObjektShape(TObjekt& obj) : obj_(obj), saved_(SaveObjektShape(obj)) {}
    ~ScopedObjektShape() { RestoreObjektShape(obj_, saved_); }
    ScopedObjektShape(const ScopedObjektShape&) = delete;
    ScopedObjektShape& operator=(const ScopedObjektShape&) = delete;

private:
    TObjekt& obj_;
    TObjektShape saved_;
};

// Grows the element for the scope; afterwards the element and the program-wide
// `PadShapeExtra` are exactly as before.
class ScopedGrowth {
public:
    ScopedGrowth(TObjekt& obj, int32_t amount);

private:
    pf::ScopedRestore<int32_t> extra_;
    ScopedObjektShape shape_;
};

// The 18-point outline of one track segment from p1 to p2 with round ends,
// at least one pixel wide at `zoom`.
std::array<TPoint, 18> SegmentOutline(const TObjekt& obj, TFPoint p1, TFPoint p2, double zoom);

void SwapSingles(float& a, float& b);
TFloatRect NormalizeFloatRect(TFloatRect r);

// Float millimetres of a fixed-point value.
inline float FixedToFloat(int32_t f) { return static_cast<float>(f * (1.0 / 65536.0)); }
inline TFPoint FixedToFPoint(pf::TFixedPoint p) { return {FixedToFloat(p.X), FixedToFloat(p.Y)}; }
TFloatRect FloatBounds(const pf::TPolygon32& poly);

// An edge of the rectangle crosses an outline, or an outline lies within the
// rectangle. A rectangle inside an outline without touching its edges does not
// count; an empty polygon touches nothing.
bool RectTouchesPolygon(TFloatRect r, const pf::TPolygon32& poly);
// Every point of a lies inside b; true for an empty a.
bool PolygonInsidePolygon(const pf::TPolygon32& a, const pf::TPolygon32& b);
bool SegmentCrossesPolygon(TFPoint p1, TFPoint p2, const pf::TPolygon32& poly);
// One lies inside the other or an edge of a crosses b. An empty polygon
// overlaps nothing.
bool PolygonsOverlap(const pf::TPolygon32& a, const pf::TPolygon32& b);
void AddSegmentPolygonCrossings(TFPoint p1, TFPoint p2, const pf::TPolygon32& poly, std::vector<TFPoint>& list);
// Empty when one polygon lies inside the other.
std::vector<TFPoint> PolygonCrossingPoints(const pf::TPolygon32& a, const pf::TPolygon32& b);

}  // namespace plq
