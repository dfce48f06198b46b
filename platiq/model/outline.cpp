/*
 * Turns a board element into a fixed-point polygon of its copper and answers geometric questions
 * about such polygons. ObjektOutline gathers zone corners, thermal spokes and contour points
 * through OutlineBuilder, which scales them. The hit tests build a polygon the same way, first
 * enlarging the element itself, with scope objects putting the saved shape back. The overlap and
 * crossing tests take finished polygons of one common scale, rule out outlines by their float
 * bounding boxes, then intersect the remaining edges. Zoom, active layer and pad growth are read
 * from the shared state G, so outlines depend on it.
 */
#include "platiq/model/outline.h"

#include "platform/numeric.h"
#include "platiq/model/contour.h"
#include "platiq/model/geometry.h"
#include "platiq/model/thermal.h"
#include "platiq/model/view_state.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <optional>

namespace plq {

namespace {

constexpr double Deg = std::numbers::pi / 180.0;
// Hit tests on screen allow this many pixels around the copper.
constexpr double HitMarginPixels = 3;
// Width of the band along a mask-only zone's border that can be hit.
constexpr int32_t MaskZoneHitWidth = 4000;

// The sum is formed in 64 bits and then limited, so a huge growth saturates instead of
// overflowing: 2147483000 + 1000 gives 2147483647.
int32_t AddClamped(int32_t a, int64_t b)
{
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t(a) + b, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// Collects board coordinates into one polygon at a fixed scale. At scale 1 a board value of 10000
// becomes 65536, which is 1 mm. Take moves the polygon out, so it comes last.
class OutlineBuilder {
public:
    explicit OutlineBuilder(double scale) : scale_(scale) {}

    void Add(double x, double y) { poly_.Add({pf::UnitsToFixed(x, scale_), pf::UnitsToFixed(y, scale_)}); }
    void AddOutline(const TCorners& c)
    {
        for (const TFPoint& p : c)
            Add(p.x, p.y);
        poly_.NewLine();
    }
    // NewLine comes before each contour, which separates the first one from zone corners that
    // ObjektOutline added without ending their outline.
    void AddContours(const TObjekt& obj)
    {
        std::vector<TContourPoints> contours;
        ObjektContourPoints(obj, contours);
        for (const TContourPoints& c : contours) {
            poly_.NewLine();
            for (const TPoint& p : c)
                Add(p.x, p.y);
        }
    }
    pf::TPolygon32 Take() { return std::move(poly_); }

private:
    double scale_;
    pf::TPolygon32 poly_;
};

// Adds one outline per spoke, for round and SMD pads only. The early return leaves Width untouched
// when spokes are switched off, the pad is not thermal or its thermal is not on the active layer.
void AddThermalSpokes(TObjekt& obj, OutlineBuilder& out)
{
    if (G.NoThermalOutline || !obj.Thermal || !ThermalOnActiveLayer(obj))
        return;
    // The spoke width stays in the element, where the project file keeps it.
    if (obj.Kind == KindPad) {
        // Size1 is a radius here. The program-wide extra counts only while PadGrowing is set, so
        // the spokes are measured against the enlarged pad.
        const double radius = double(obj.Size1) + (G.PadGrowing ? G.PadShapeExtra : 0);
        obj.Width = ThermalSpokeWidth(obj, radius);
        for (const TCorners& c : PadThermalSpokes(obj, G.ActiveLayer, radius))
            out.AddOutline(c);
    } else if (obj.Kind == KindSmdPad) {
        obj.Width = ThermalSpokeWidth(obj);
        for (const TCorners& c : SmdThermalSpokes(obj))
            out.AddOutline(c);
    }
}

pf::TFixedPoint FixedPoint(TPoint p, double scale)
{
    return {pf::UnitsToFixed(p.x, scale), pf::UnitsToFixed(p.y, scale)};
}

// Off screen, or with no usable zoom, the test runs at scale 1; the same condition in HitMargin
// then gives a margin of 0 and avoids dividing by zero.
double HitScale(bool onScreen) { return onScreen && G.Zoom > 0 ? G.Zoom : 1; }

// Converts the pixel margin to board units: at a zoom of 0.01 it is 300 units. At zooms above 6 it
// rounds to 0 and HitTestObjekt skips the growth.
int32_t HitMargin(bool onScreen)
{
    return onScreen && G.Zoom > 0 ? num::rndClamp(HitMarginPixels / G.Zoom) : 0;
}

TFloatRect FixedToFloatRect(const pf::TFixedRect& b)
{
    return {FixedToFloat(b.Left), FixedToFloat(b.Top), FixedToFloat(b.Right), FixedToFloat(b.Bottom)};
}

// Float bounds of every outline of a polygon, computed once per test.
struct OutlineBoxes {
    explicit OutlineBoxes(const pf::TPolygon32& poly)
    {
        boxes.reserve(poly.Points().size());
        for (const pf::TPolygon32::Outline& o : poly.Points())
            boxes.push_back(FixedToFloatRect(pf::TPolygon32::OutlineBounds(o)));
    }
    std::vector<TFloatRect> boxes;
};

// Touching counts as intersecting. That matters for horizontal and vertical segments, whose boxes
// have no height or width. Both rectangles must be normalized.
bool Intersects(const TFloatRect& a, const TFloatRect& b)
{
    return a.Left <= b.Right && b.Left <= a.Right && a.Top <= b.Bottom && b.Top <= a.Bottom;
}

bool Within(const TFloatRect& inner, const TFloatRect& outer)
{
    return inner.Left >= outer.Left && inner.Right <= outer.Right && inner.Top >= outer.Top &&
           inner.Bottom <= outer.Bottom;
}

TFloatRect SegmentBox(TFPoint p1, TFPoint p2) { return NormalizeFloatRect({p1.x, p1.y, p2.x, p2.y}); }

// Calls f(p, q) for every edge of the outline, the closing edge included;
// stops and returns true as soon as f does.
template <typename F>
bool AnyEdge(const pf::TPolygon32::Outline& o, F&& f)
{
    const size_t n = o.size();
    for (size_t i = 0; i < n; ++i)
        if (f(FixedToFPoint(o[i]), FixedToFPoint(o[(i + 1) % n])))
            return true;
    return false;
}

bool SegmentCrosses(TFPoint p1, TFPoint p2, const pf::TPolygon32& poly, const OutlineBoxes& boxes)
{
    const TFloatRect sb = SegmentBox(p1, p2);
    const auto& outlines = poly.Points();
    for (size_t i = 0; i < outlines.size(); ++i) {
        if (!Intersects(boxes.boxes[i], sb))
            continue;
        TFPoint x;
        if (AnyEdge(outlines[i], [&](TFPoint a, TFPoint b) { return SegmentIntersection(p1, p2, a, b, x); }))
            return true;
    }
    return false;
}

// The callback returns false even after a hit, so AnyEdge visits every edge. A crossing reported
// by two neighbouring edges is appended twice; duplicates are not removed.
void AddCrossings(TFPoint p1, TFPoint p2, const pf::TPolygon32& poly, const OutlineBoxes& boxes,
                  std::vector<TFPoint>& list)
{
    const TFloatRect sb = SegmentBox(p1, p2);
    const auto& outlines = poly.Points();
    for (size_t i = 0; i < outlines.size(); ++i) {
        if (!Intersects(boxes.boxes[i], sb))
            continue;
        AnyEdge(outlines[i], [&](TFPoint a, TFPoint b) {
            TFPoint x;
            if (SegmentIntersection(p1, p2, a, b, x))
                list.push_back(x);
            return false;
        });
    }
}

}  // namespace

pf::TPolygon32 ObjektOutline(TObjekt& obj, double scale)
{
    OutlineBuilder out(scale);
    if (IsHiddenComponentText(obj))
        return out.Take();
    // The corners form the filled area of the zone, while the contours added below come from
    // AddContours. A mask-only zone gets no contours and keeps just this area.
    if (obj.Kind == KindZone && !obj.Points.empty()) {
        for (const TFPoint& p : obj.Points)
            out.Add(p.x, p.y);
    }
    AddThermalSpokes(obj, out);
    if (!IsMaskOnlyZone(obj))
        out.AddContours(obj);
    return out.Take();
}

TRect ObjektOutlineBounds(TObjekt& obj)
{
    const pf::TPolygon32 poly = ObjektOutline(obj, 1);
    if (poly.Empty())
        return {};
    const pf::TFixedRect b = poly.BoundsFixed();
    return {pf::FixedToUnits(b.Left), pf::FixedToUnits(b.Top), pf::FixedToUnits(b.Right), pf::FixedToUnits(b.Bottom)};
}

// An existing cache is returned without checking whether the element has changed since, so it has
// to be dropped after a change. The reference is valid only until the cache is reset, for example
// by FreeOutlineCaches.
const pf::TPolygon32& CachedObjektOutline(TObjekt& obj)
{
    if (!obj.OutlineCache)
        obj.OutlineCache = std::make_unique<pf::TPolygon32>(ObjektOutline(obj, 1));
    return *obj.OutlineCache;
}

void FreeOutlineCaches(const TObjektList& list)
{
    for (TObjekt* o : list) {
        o->OutlineCache.reset();
        o->GrownOutlineCache.reset();
    }
}

bool HitTestObjekt(TObjekt& obj, TPoint p, bool onScreen)
{
    const double scale = HitScale(onScreen);
    const int32_t margin = HitMargin(onScreen);
    // Declared outside the if so that the growth lasts until the outline has been built and
    // tested. With no margin the shape is neither copied nor rebuilt.
    std::optional<ScopedGrowth> grown;
    if (margin != 0)
        grown.emplace(obj, margin);
    return ObjektOutline(obj, scale).PtInPolygon(FixedPoint(p, scale));
}

bool HitTestMaskOnlyZone(TObjekt& obj, TPoint p, bool onScreen)
{
    if (!IsMaskOnlyZone(obj))
        return false;
    const double scale = HitScale(onScreen);
    // The shape is saved before Width is overwritten. Scope objects end in reverse order: the
    // growth goes back to the 4000-unit band first, then this one restores the zone's own width.
    ScopedObjektShape keep(obj);
    obj.Width = MaskZoneHitWidth;
    ScopedGrowth grown(obj, HitMargin(onScreen));
    OutlineBuilder out(scale);
    out.AddContours(obj);
    return out.Take().PtInPolygon(FixedPoint(p, scale));
}

// The amount covers both sides together, so radii change by half of it while widths and side
// lengths take it whole. A ring with radii 5000 and 300 grown by 1000 becomes 5500 and 0;
// shrinking it by 1000 then gives 5000 and 500.
void GrowObjekt(TObjekt& obj, int32_t a)
{
    if (a == 0)
        return;
    switch (obj.Kind) {
    case KindPad:
        RebuildPadShape(obj, -1, num::rndClamp(a / 2.0));
        break;
    case KindZone:
    case KindTrack:
        obj.Width = AddClamped(obj.Width, a);
        break;
    case KindRing:
        obj.Size1 = static_cast<float>(obj.Size1 + a / 2.0);
        // A negative inner radius has no meaning; at 0 the ring is a disc.
        obj.Size2 = static_cast<float>(std::max(0.0, obj.Size2 - a / 2.0));
        break;
    case KindText:
        for (TObjekt* s : obj.Strokes)
            s->Width = AddClamped(s->Width, a);
        break;
    case KindSmdPad:
        ResizeSmdPad(obj, double(obj.Size1) + a, double(obj.Size2) + a);
        break;
    default:
        break;
    }
}

void ShrinkObjekt(TObjekt& obj, int32_t a)
{
    if (a == 0)
        return;
    switch (obj.Kind) {
    case KindPad:
        // A pad goes back to a shape with no extra, whatever the amount was; only an amount of 0
        // leaves it alone.
        RebuildPadShape(obj, -1, 0);
        break;
    case KindZone:
    case KindTrack:
        // Widening before the negation keeps the smallest int32_t value from overflowing.
        obj.Width = AddClamped(obj.Width, -int64_t(a));
        break;
    case KindRing:
        obj.Size1 = static_cast<float>(obj.Size1 - a / 2.0);
        obj.Size2 = static_cast<float>(obj.Size2 + a / 2.0);
        break;
    case KindText:
        for (TObjekt* s : obj.Strokes)
            s->Width = AddClamped(s->Width, -int64_t(a));
        break;
    case KindSmdPad:
        ResizeSmdPad(obj, double(obj.Size1) - a, double(obj.Size2) - a);
        break;
    default:
        break;
    }
}

// Copies the values and recurses into the strokes, so text keeps the shape of each stroke. The
// outline caches are not part of the copy.
TObjektShape SaveObjektShape(const TObjekt& obj)
{
    TObjektShape s;
    s.Pos = obj.Pos;
    s.Size1 = obj.Size1;
    s.Size2 = obj.Size2;
    s.Width = obj.Width;
    s.Form = obj.Form;
    s.Spokes = obj.Spokes;
    s.Param = obj.Param;
    s.Thermal = obj.Thermal;
    s.AutoHatch = obj.AutoHatch;
    s.Points = obj.Points;
    s.Strokes.reserve(size_t(obj.Strokes.Count()));
    for (const TObjekt* stroke : obj.Strokes)
        s.Strokes.push_back(SaveObjektShape(*stroke));
    return s;
}

void RestoreObjektShape(TObjekt& obj, const TObjektShape& s)
{
    obj.Pos = s.Pos;
    obj.Size1 = s.Size1;
    obj.Size2 = s.Size2;
    obj.Width = s.Width;
    obj.Form = s.Form;
    obj.Spokes = s.Spokes;
    obj.Param = s.Param;
    obj.Thermal = s.Thermal;
    obj.AutoHatch = s.AutoHatch;
    obj.Points = s.Points;
    // The strokes themselves are never added or removed while a shape is saved.
    const size_t n = std::min(s.Strokes.size(), size_t(obj.Strokes.Count()));
    for (size_t i = 0; i < n; ++i)
        RestoreObjektShape(*obj.Strokes[int(i)], s.Strokes[i]);
}

// The members save the extra and the shape before the body runs, so the saved state is the ungrown
// one. If growing throws, the finished members are still destroyed and restore both.
ScopedGrowth::ScopedGrowth(TObjekt& obj, int32_t amount) : extra_(G.PadShapeExtra), shape_(obj)
{
    GrowObjekt(obj, amount);
}

std::array<TPoint, 18> SegmentOutline(const TObjekt& obj, TFPoint p1, TFPoint p2, double zoom)
{
    // Integer division: a width of 5 gives 2, and a width of 1 gives 0, which is raised to 1. The
    // zoom step then lifts the half width to one pixel, so at a zoom of 0.01 it is at least 100
    // units.
    double h = obj.Width / 2;
    if (h == 0)
        h = 1;
    if (zoom > 0 && h * zoom < 1)
        h = 1 / zoom;
    double dx = double(p2.x) - p1.x, dy = double(p2.y) - p1.y;
    // A segment of zero length gets an arbitrary direction, which keeps len above zero and makes
    // the outline a disc around the point.
    if (dx == 0 && dy == 0)
        dy = 1;
    const double len = std::hypot(dx, dy);
    const double nx = h * dy / len, ny = h * dx / len;
    double o;
    // Finds the angle at which the cap around p1 starts. atan covers only half a turn, so dx > 0
    // adds 180, and a vertical segment is handled apart to avoid dividing by zero. For a segment
    // running to +x the angle is 180.
    if (dx != 0) {
        o = std::atan(dy / dx) / Deg;
        if (dx > 0)
            o += 180;
        if (o < 0)
            o += 360;
    } else {
        o = dy >= 0 ? 270 : 90;
    }
    std::array<double, 8> cx{}, cy{};
    // Seven inner points, 22.5 degrees apart, split the half circle into eight steps. With a start
    // of 180 the fourth lies at 270, giving the offset (-h, 0), straight behind p1.
    for (int i = 1; i <= 7; ++i) {
        const double a = (o + 22.5 * i) * Deg;
        cx[size_t(i)] = num::rndClamp(h * std::sin(a));
        cy[size_t(i)] = num::rndClamp(h * std::cos(a));
    }
    auto at = [](TFPoint p, double x, double y) { return TPoint{num::rndClamp(p.x + x), num::rndClamp(p.y + y)}; };
    std::array<TPoint, 18> r;
    // The points run around the cap at p1, then around p2 with the offsets negated. For (0,0) to
    // (1000,0) and width 200: r[0] is (0,100), r[4] (-100,0), r[8] (0,-100), r[9] (1000,-100),
    // r[13] (1100,0) and r[17] (1000,100).
    r[0] = at(p1, -nx, ny);
    for (size_t i = 1; i <= 7; ++i)
        r[i] = at(p1, cx[i], -cy[i]);
    r[8] = at(p1, nx, -ny);
    r[9] = at(p2, nx, -ny);
    for (size_t i = 1; i <= 7; ++i)
        r[9 + i] = at(p2, -cx[i], cy[i]);
    r[17] = at(p2, -nx, ny);
    return r;
}

void SwapSingles(float& a, float& b) { std::swap(a, b); }

TFloatRect NormalizeFloatRect(TFloatRect r)
{
    if (r.Right < r.Left)
        SwapSingles(r.Left, r.Right);
    if (r.Bottom < r.Top)
        SwapSingles(r.Top, r.Bottom);
    return r;
}

TFloatRect FloatBounds(const pf::TPolygon32& poly) { return FixedToFloatRect(poly.BoundsFixed()); }

bool RectTouchesPolygon(TFloatRect r, const pf::TPolygon32& poly)
{
    // The box comparisons below need ordered sides, so a rectangle given from right to left is
    // turned round first.
    r = NormalizeFloatRect(r);
    if (poly.Empty())
        return false;
    const TFloatRect pb = FloatBounds(poly);
    if (!Intersects(pb, r))
        return false;
    if (Within(pb, r))
        return true;
    const TFPoint corners[4] = {{r.Left, r.Top}, {r.Right, r.Top}, {r.Right, r.Bottom}, {r.Left, r.Bottom}};
    const OutlineBoxes boxes(poly);
    const auto& outlines = poly.Points();
    for (size_t i = 0; i < outlines.size(); ++i) {
        const TFloatRect& ob = boxes.boxes[i];
        // Empty outlines are skipped before the Within test, so the bounds of an outline without
        // points cannot count as a hit.
        if (outlines[i].empty() || !Intersects(ob, r))
            continue;
        if (Within(ob, r))
            return true;
        const bool crosses = AnyEdge(outlines[i], [&](TFPoint a, TFPoint b) {
            for (int s = 0; s < 4; ++s) {
                TFPoint x;
                if (SegmentIntersection(a, b, corners[s], corners[(s + 1) % 4], x))
                    return true;
            }
            return false;
        });
        if (crosses)
            return true;
    }
    return false;
}

// Only the corner points of a are tested, not its edges, and the first one outside b ends the
// search.
bool PolygonInsidePolygon(const pf::TPolygon32& a, const pf::TPolygon32& b)
{
    for (const pf::TPolygon32::Outline& o : a.Points())
        for (const pf::TFixedPoint& p : o)
            if (!b.PtInPolygon(p))
                return false;
    return true;
}

bool SegmentCrossesPolygon(TFPoint p1, TFPoint p2, const pf::TPolygon32& poly)
{
    return SegmentCrosses(p1, p2, poly, OutlineBoxes(poly));
}

bool PolygonsOverlap(const pf::TPolygon32& a, const pf::TPolygon32& b)
{
    // An empty outline (a hidden label, a shape without points) would
    // otherwise count as lying inside everything.
    if (a.Empty() || b.Empty())
        return false;
    // Disjoint bounds can neither nest nor cross.
    if (!Intersects(FloatBounds(a), FloatBounds(b)))
        return false;
    // Nesting has to be tested separately, because a polygon wholly inside another crosses none of
    // its edges.
    if (PolygonInsidePolygon(a, b) || PolygonInsidePolygon(b, a))
        return true;
    // The boxes of b are built once and shared by all edges of a; calling SegmentCrossesPolygon
    // per edge would rebuild them each time.
    const OutlineBoxes boxes(b);
    for (const pf::TPolygon32::Outline& o : a.Points())
        if (AnyEdge(o, [&](TFPoint p, TFPoint q) { return SegmentCrosses(p, q, b, boxes); }))
            return true;
    return false;
}

void AddSegmentPolygonCrossings(TFPoint p1, TFPoint p2, const pf::TPolygon32& poly, std::vector<TFPoint>& list)
{
    AddCrossings(p1, p2, poly, OutlineBoxes(poly), list);
}

// Crossings are listed in the order of a's edges, and one edge can contribute several.
std::vector<TFPoint> PolygonCrossingPoints(const pf::TPolygon32& a, const pf::TPolygon32& b)
{
    std::vector<TFPoint> list;
    if (PolygonInsidePolygon(a, b) || PolygonInsidePolygon(b, a))
        return list;
    const OutlineBoxes boxes(b);
    for (const pf::TPolygon32::Outline& o : a.Points())
        AnyEdge(o, [&](TFPoint p, TFPoint q) {
            AddCrossings(p, q, b, boxes, list);
            return false;
        });
    return list;
}

}  // namespace plq
