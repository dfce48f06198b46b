/*
 * Turns the fields of one element into the corner points and line segments to be drawn for it.
 * Thermal spokes are flags in `Spokes`, one byte per copper layer and one bit per spoke; for each
 * set bit the reach and turn follow from the pad's shape and clearance, and an upright rectangle
 * is then rotated into place. Zone hatches cut the polygon with a grid of lines, sort the
 * crossings along each line and join them in pairs. The element is changed by SetThermalSpokes
 * alone, and the one global read is the print factor.
 */
#include "platiq/model/thermal.h"

#include "platform/numeric.h"
#include "platiq/model/contour.h"
#include "platiq/model/geometry.h"
#include "platiq/model/project_file.h"
#include "platiq/model/view_state.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace plq {

namespace {

constexpr double Deg = std::numbers::pi / 180.0;
// How far a spoke reaches beyond the clearance.
constexpr double SpokeOvershoot = 500;

// Position of a copper layer's byte within `Spokes`, counted from the lowest; -1 tells the callers
// that the layer has no spokes.
int SpokeByte(int layer)
{
    switch (layer) {
    case 1:
        return 0;
    case 3:
        return 1;
    case 5:
        return 2;
    case 6:
        return 3;
    default:
        return -1;
    }
}

double SpokeReach(const TObjekt& obj, double m)
{
    return m + (obj.Printing ? SpokeOvershoot * G.PrintFactor : SpokeOvershoot);
}

// Correction that aims diagonal spoke k at the corner of a box with half
// extents (bx, by) instead of at 45 degrees; u is that corner's angle above
// the x axis in degrees.
double DiagonalCorrection(int k, double u) { return (k == 2 || k == 6) ? 45 - u : u - 45; }

// A spoke of width w and reach t pointing up from `centre`, turned clockwise
// by (k - 1) x 45 + rotation + o degrees.
TCorners SpokeCorners(TFPoint centre, double w, double t, int k, double rotation, double o)
{
    const double x = centre.x, y = centre.y;
    TCorners c = {MakeFPoint(x - w / 2, y), MakeFPoint(x - w / 2, y + t), MakeFPoint(x + w / 2, y + t),
                  MakeFPoint(x + w / 2, y)};
    // With half extents 2000 x 1000 the corner angle u is 26.57 degrees. For k = 2 the correction
    // o is 18.43, so the spoke turns 45 + 18.43 = 63.43 degrees clockwise from up, which is 26.57
    // above the x axis.
    const double turn = -((k - 1) * 45 + rotation) - o;
    for (TFPoint& p : c)
        p = RotateFPoint(p, centre, turn);
    return c;
}

// Integer vertices of a zone, each coordinate that lies exactly on a hatch
// line moved off it by 2 units.
std::vector<TPoint> HatchVertices(const TObjekt& obj, int32_t pitch, bool moveY)
{
    // With a pitch of 1000, 3000 becomes 3002 while 3001 stays. A grid line through a vertex could
    // meet both adjoining edges there, and the extra crossing would shift the even-odd pairing in
    // AddPairs.
    auto off = [pitch](int32_t v) {
        return int64_t(num::rnd(double(v) / pitch)) * pitch == v ? num::rndClamp(double(v) + 2) : v;
    };
    std::vector<TPoint> v;
    v.reserve(obj.Points.size());
    for (const TFPoint& f : obj.Points) {
        const TPoint p{num::rndClamp(f.x), num::rndClamp(f.y)};
        v.push_back({off(p.x), moveY ? off(p.y) : p.y});
    }
    return v;
}

// Cuts the line a-b with each polygon edge, the closing edge from last to first vertex included.
// The points come in edge order, not along the line, so callers must sort them before pairing.
std::vector<TPoint> Crossings(const std::vector<TPoint>& poly, TPoint a, TPoint b, bool dropRepeats)
{
    std::vector<TPoint> found;
    const size_t n = poly.size();
    for (size_t i = 0; i < n; ++i) {
        TPoint x;
        if (!EdgeCrossing(a, b, poly[i], poly[(i + 1) % n], x))
            continue;
        if (dropRepeats && std::find(found.begin(), found.end(), x) != found.end())
            continue;
        found.push_back(x);
    }
    return found;
}

// Appends the crossings in pairs: inside runs from an even to the next odd
// one. Segments of no length are dropped on request.
void AddPairs(std::vector<TPoint>& lines, const std::vector<TPoint>& sorted, bool dropEmpty)
{
    // A last crossing without a partner adds nothing, so `lines` keeps an even number of points.
    for (size_t i = 0; i + 1 < sorted.size(); i += 2) {
        if (dropEmpty && sorted[i] == sorted[i + 1])
            continue;
        lines.push_back(sorted[i]);
        lines.push_back(sorted[i + 1]);
    }
}

// First multiple of the pitch at or around v, as the hatch grid starts.
int64_t GridStart(int32_t v, int32_t pitch) { return int64_t(num::rnd(double(v) / pitch)) * pitch; }

}  // namespace

uint8_t GetThermalSpokes(const TObjekt& obj, int layer)
{
    const int b = SpokeByte(layer);
    if (b < 0)
        return 0;
    return static_cast<uint8_t>(static_cast<uint32_t>(obj.Spokes) >> (8 * b));
}

// Replaces the layer's byte and leaves the other three as they are. The shifts are done unsigned
// because the byte of layer 6 reaches into the sign bit.
void SetThermalSpokes(TObjekt& obj, uint8_t bits, int layer)
{
    const int b = SpokeByte(layer);
    if (b < 0)
        return;
    uint32_t v = static_cast<uint32_t>(obj.Spokes);
    v = (v & ~(0xFFu << (8 * b))) | (uint32_t(bits) << (8 * b));
    obj.Spokes = static_cast<int32_t>(v);
}

bool HasThermalSpoke(const TObjekt& obj, int k, int layer)
{
    if (k < 1 || k > 8)
        return false;
    // Spoke k sits in bit k - 1: a byte of 5 (binary 101) means spokes 1 and 3.
    return (GetThermalSpokes(obj, layer) >> (k - 1)) & 1;
}

TCorners PadThermalSpokeCorners(const TObjekt& obj, int k, double rotation)
{
    return PadThermalSpokeCornersAt(obj, obj.Size1, k, rotation);
}

TCorners PadThermalSpokeCornersAt(const TObjekt& obj, double r, int k, double rotation)
{
    const double c = obj.Clearance;
    // A radius of 3000 with `Param` 50 gives a width of 3000 / 1.5 x 0.5 = 1000.
    const double w = r / 1.5 * obj.Param / 100;
    const int shape = obj.Form;
    // Half extents of the pad: the stretched forms are twice as long along their axis. The range
    // tests depend on the order of the form constants, so a form inserted between them would be
    // stretched too.
    const double ex = (shape >= PadOblongX && shape <= PadRectX) ? 2 * r : r;
    const double ey = (shape >= PadOblongY && shape <= PadRectY) ? 2 * r : r;
    double m, o = 0;
    if (k == 1 || k == 5) {
        m = c + ey;
    } else if (k == 3 || k == 7) {
        m = c + ex;
    } else {
        // For forms with equal half extents u is 45 and the correction is 0, so the spoke stays on
        // the true diagonal.
        const double u = std::atan((c + ey) / (c + ex)) / Deg;
        o = DiagonalCorrection(k, u);
        switch (shape) {
        case PadRound:
        case PadOctagon:
            m = c + ex;
            break;
        case PadSquare:
        case PadRectX:
        case PadRectY:
            m = std::hypot(c + ex, c + ey);
            break;
        // The last term equals w / 2 x tan |o| and grows as the spoke leans away from 45 degrees:
        // a width of 1000 with a correction of 18.43 degrees adds about 167.
        default:
            // Oblong and stretched octagon: to the cut or rounded corner.
            m = (c + ex) / std::cos(u * Deg) -
                (c + std::min(ex, ey)) * 0.585 / std::sin((135 - u) * Deg) * 0.707 +
                (w / 2) / std::tan((90 - std::abs(o)) * Deg);
            break;
        }
    }
    return SpokeCorners(obj.Pos, w, SpokeReach(obj, m), k, rotation, o);
}

int32_t ThermalSpokeWidth(const TObjekt& obj, double padRadius)
{
    double w = 0;
    if (obj.Kind == KindPad)
        w = padRadius / 1.5 / 100 * obj.Param;
    else if (obj.Kind == KindSmdPad)
        w = std::min(double(obj.Size1), double(obj.Size2)) / 3 / 100 * obj.Param;
    // An absurd pad of a damaged file must not make its project unwritable.
    return num::rndClamp(std::clamp(w, -CoordinateLimit, CoordinateLimit));
}

int32_t ThermalSpokeWidth(const TObjekt& obj) { return ThermalSpokeWidth(obj, obj.Size1); }

TCorners SmdThermalSpokeCorners(const TObjekt& obj, int k, double rotation)
{
    // The SMD sizes are full side lengths, not radii, hence the halving below. A 4000 x 2000 pad
    // without clearance has its diagonal spokes reach 2236 before the overshoot is added.
    const double sx = obj.Size1, sy = obj.Size2, c = obj.Clearance;
    const double w = num::rndClamp(std::min(sx, sy) / 3 / 100 * obj.Param);
    double m, o = 0;
    if (k == 1 || k == 5) {
        m = sy / 2 + c;
    } else if (k == 3 || k == 7) {
        m = sx / 2 + c;
    } else {
        const double a = sy / 2 + c, b = sx / 2 + c;
        m = std::hypot(a, b);
        o = DiagonalCorrection(k, std::atan(a / b) / Deg);
    }
    TFPoint centre = obj.Pos;
    ObjektCentre(obj, centre);
    return SpokeCorners(centre, w, SpokeReach(obj, m), k, rotation, o);
}

// The set is packed: with spokes 1 and 5 on they sit at index 0 and 1, so an index does not tell
// the spoke number.
TSpokeSet PadThermalSpokes(const TObjekt& obj, int layer, double radius)
{
    TSpokeSet set;
    const double rotation = PadRotation(obj);
    for (int k = 1; k <= 8; ++k)
        if (HasThermalSpoke(obj, k, layer))
            set.Corners[set.Count++] = PadThermalSpokeCornersAt(obj, radius, k, rotation);
    return set;
}

TSpokeSet SmdThermalSpokes(const TObjekt& obj)
{
    TSpokeSet set;
    const double rotation = SmdRotation(obj);
    for (int k = 1; k <= 8; ++k)
        if (HasThermalSpoke(obj, k, 1))
            set.Corners[set.Count++] = SmdThermalSpokeCorners(obj, k, rotation);
    return set;
}

std::vector<TPoint> ZoneHatchLines(const TObjekt& obj, int32_t pitch)
{
    std::vector<TPoint> lines;
    // A pitch below 1 would divide by zero in GridStart or keep the loops from advancing.
    if (obj.Kind != KindZone || pitch < 1 || obj.Points.size() < 2)
        return lines;
    const TRect r = ObjektRect(obj);
    const std::vector<TPoint> poly = HatchVertices(obj, pitch, true);
    auto byY = [](const TPoint& a, const TPoint& b) { return a.y < b.y; };
    auto byX = [](const TPoint& a, const TPoint& b) { return a.x < b.x; };
    // The counter is 64 bits wide so that adding the pitch near the end of the 32-bit range cannot
    // overflow. The start is the multiple nearest to the left edge, on either side of it: 1400
    // starts at 1000 and 1600 at 2000 for a pitch of 1000.
    for (int64_t x = GridStart(r.Left, pitch); x < r.Right; x += pitch) {
        std::vector<TPoint> c = Crossings(poly, {int32_t(x), r.Top}, {int32_t(x), r.Bottom}, false);
        std::stable_sort(c.begin(), c.end(), byY);
        AddPairs(lines, c, true);
    }
    for (int64_t y = GridStart(r.Top, pitch); y < r.Bottom; y += pitch) {
        std::vector<TPoint> c = Crossings(poly, {r.Left, int32_t(y)}, {r.Right, int32_t(y)}, false);
        std::stable_sort(c.begin(), c.end(), byX);
        AddPairs(lines, c, true);
    }
    return lines;
}

std::vector<TPoint> MaskZoneHatchLines(const TObjekt& obj, int32_t pitch)
{
    std::vector<TPoint> lines;
    if (obj.Kind != KindZone || pitch < 1 || obj.Points.size() < 2)
        return lines;
    const TRect r = ObjektRect(obj);
    // Moving x does not keep vertices off the diagonals, which depend on x + y. Crossings
    // therefore drops repeated points here, and AddPairs has no empty segments left to remove.
    const std::vector<TPoint> poly = HatchVertices(obj, pitch, false);
    // Along one diagonal x + y is constant at c + Top. The far corner (Right, Bottom) is reached
    // at c = Right + Bottom - Top, so the loop has to run past the right edge by the height.
    const int64_t end = int64_t(r.Right) + std::abs(int64_t(r.Bottom) - r.Top);
    for (int64_t c = GridStart(r.Left, pitch); c < end; c += pitch) {
        // Up and to the left at 45 degrees from the lower edge.
        const int64_t y2 = c + r.Top - r.Left;
        const TPoint a{num::rndClamp(double(c)), r.Top};
        const TPoint b{r.Left, num::rndClamp(double(y2))};
        std::vector<TPoint> x = Crossings(poly, a, b, true);
        std::stable_sort(x.begin(), x.end(), [](const TPoint& p, const TPoint& q) { return p.y < q.y; });
        AddPairs(lines, x, false);
    }
    return lines;
}

bool TrackEndIsFlat(const TObjekt& obj, bool atStart) { return (obj.Form & (atStart ? 1 : 2)) != 0; }

// The cap starts at p and extends half the width beyond it. For p = (0, 0), w = 2000 and a = 0 the
// corners are (0, -1000), (0, 1000), (1000, 1000) and (1000, -1000). The sine is negated along the
// track, so a positive angle points towards smaller y.
TCorners TrackEndCapCorners(const TObjekt&, TFPoint p, double w, double a)
{
    const double g = w / 2;
    const double sx = g * std::sin(a), sy = g * std::cos(a);  // across the track
    const double fx = g * std::cos(a), fy = -g * std::sin(a);  // along it, beyond p
    return {MakeFPoint(p.x - sx, p.y - sy), MakeFPoint(p.x + sx, p.y + sy), MakeFPoint(p.x + sx + fx, p.y + sy + fy),
            MakeFPoint(p.x - sx + fx, p.y - sy + fy)};
}

// The angle is in degrees and y grows with its sine, unlike in TrackEndCapCorners: 90 gives the
// point at `Pos.y` + radius.
TFPoint PointOnCircle(const TObjekt& obj, double radius, double angle)
{
    return MakeFPoint(obj.Pos.x + radius * std::cos(angle * Deg), obj.Pos.y + radius * std::sin(angle * Deg));
}

}  // namespace plq
