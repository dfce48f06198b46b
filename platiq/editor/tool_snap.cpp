/*
 * Moves cursor points and drag offsets onto grid points, pad centres, nodes, ring centres, arc
 * ends and 45-degree directions. SnapPoint and SnapMovedOffset chain the steps: a magnetic search,
 * then the grid, then the same search from the grid point. The search walks the element list and
 * keeps the nearest hit in a Catch, within a radius that CaptureRadius fits to the zoom. Zoom,
 * grid step and board size are read from the shared G and left unchanged.
 */
#include "platiq/editor/tool_snap.h"

#include "platform/numeric.h"
#include "platiq/model/geometry.h"
#include "platiq/model/objekt_list.h"
#include "platiq/model/view_state.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace plq {

namespace {

constexpr double Pi = std::numbers::pi;
// Within this distance of a 45-degree ray or corner a dragged node snaps.
constexpr double NodeSnapReach = 8000;

int32_t Nint(double v) { return num::rndClamp(v); }

// The best candidate so far of a magnetic snap.
struct Catch {
    int64_t Best = 99999999;
    TFPoint Point;
    bool Found = false;

    void Offer(TFPoint p, TFPoint q, int32_t radius)
    {
        // Most candidates are far off on both axes; spare them the root.
        const double reach = std::min<double>(radius, Best);
        // Distances are rounded before they are compared, so one unit of slack keeps this quick
        // test from refusing a point that the exact test would take.
        if (std::abs(double(q.x) - p.x) > reach + 1 || std::abs(double(q.y) - p.y) > reach + 1)
            return;
        const int64_t d = num::rnd64(FPointDistance(p, q));
        if (d < radius && d < Best) {
            Best = d;
            Point = q;
            Found = true;
        }
    }
};

// Deviation of the direction from a to b from the nearest multiple of 45
// degrees, in radians.
double RayDeviation(TFPoint a, TFPoint b)
{
    // The result lies within 22.5 degrees either way: 50 degrees gives +5 and 40 gives -5, in
    // radians.
    const double angle = VectorAngle(a, b);
    return angle - num::rndf(angle / (Pi / 4)) * (Pi / 4);
}

}  // namespace

int32_t CaptureRadius(const TObjekt& obj)
{
    int32_t r = 5000;
    switch (obj.Kind) {
    case KindPad:
        r = Nint(obj.Size1);
        break;
    case KindTrack:
    case KindZone:
        r = Nint(obj.Width / 2.0);
        break;
    case KindRing:
        r = Nint((double(obj.Size1) - obj.Size2) / 2);
        break;
    case KindSmdPad:
        r = std::min(Nint(obj.Size1 / 2.0), Nint(obj.Size2 / 2.0));
        break;
    default:
        break;
    }
    // At zoom 0.01 a pad with Size1 10000 would reach 100 pixels and is cut to 5000 units; one
    // with Size1 300 reaches 3 pixels and is raised to 800.
    if (G.Zoom > 0) {
        if (r * G.Zoom > 50)
            r = Nint(50 / G.Zoom);
        else if (r * G.Zoom < 8)
            r = Nint(8 / G.Zoom);
    }
    return r;
}

bool MagneticSnap(TFPoint& p, bool excludeMarked, const TObjektList& list, const TSnapContext& ctx)
{
    if (!G.MagneticSnapOn || (ctx.Mods.Ctrl && ctx.Mods.Shift))
        return false;
    Catch c;
    // A hit on the drag origin ends the search, so it wins even over a nearer pad.
    if (ctx.SelectionDrag && G.Zoom > 0)
        c.Offer(p, ctx.DragOrigin, Nint(10 / G.Zoom));
    if (!c.Found) {
        // One pass: pads catch first, nodes only when no pad is in reach.
        // Visibility is asked only of elements that offer a point in reach.
        Catch nodes;
        // Each element fills its own Catch first, so a hidden one can be dropped without having
        // displaced the best visible hit.
        const auto merge = [&](Catch& into, const Catch& from, const TObjekt& o) {
            if (from.Found && from.Best < into.Best && ObjektVisible(o))
                into = from;
        };
        for (const TObjekt* o : list) {
            const uint8_t kind = o->Kind;
            if (excludeMarked && o->Selected)
                continue;
            Catch mine;
            if (kind == KindPad || kind == KindSmdPad) {
                TFPoint centre;
                if (ObjektCentre(*o, centre))
                    mine.Offer(p, centre, CaptureRadius(*o));
                merge(c, mine, *o);
            } else if (c.Found) {
                continue;
            } else if (kind == KindRing) {
                const int32_t r = CaptureRadius(*o);
                mine.Offer(p, o->Pos, r);
                if (o->Spokes != o->Width) {
                    mine.Offer(p, RingPointAt(*o, o->Spokes / 1000.0), r);
                    mine.Offer(p, RingPointAt(*o, o->Width / 1000.0), r);
                }
                merge(nodes, mine, *o);
            } else if (kind == KindTrack || kind == KindZone) {
                const int32_t r = CaptureRadius(*o);
                for (const TFPoint& q : o->Points)
                    mine.Offer(p, q, r);
                merge(nodes, mine, *o);
            }
        }
        if (!c.Found)
            c = nodes;
    }
    if (c.Found)
        p = c.Point;
    return c.Found;
}

bool SnapPoint(TFPoint& p, const TObjektList& list, const TSnapContext& ctx)
{
    const bool caught = MagneticSnap(p, false, list, ctx);
    if (caught || ctx.Mods.Ctrl)
        return caught;
    // From the grid point the second search can reach a pad that was too far from the cursor. A
    // move to the grid alone still returns false.
    p = SnapToGrid(p);
    return MagneticSnap(p, false, list, ctx);
}

bool SnapDragOffset(TFPoint& d, TFPoint origin, bool magnetic, const TObjektList& list, const TSnapContext& ctx)
{
    if (magnetic || ctx.Mods.Ctrl || !(G.Raster > 0))
        return magnetic;
    // The offset is rounded, not the position, so an element off the grid stays off it by the same
    // amount. With a step of 1000, 1400 becomes 1000.
    d.x = static_cast<float>(num::rndf(d.x / G.Raster) * G.Raster);
    d.y = static_cast<float>(num::rndf(d.y / G.Raster) * G.Raster);
    TFPoint at = MakeFPoint(double(origin.x) + d.x, double(origin.y) + d.y);
    // Marked elements are left out because they are being moved and would catch their own points.
    if (!MagneticSnap(at, true, list, ctx))
        return false;
    d = MakeFPoint(double(at.x) - origin.x, double(at.y) - origin.y);
    return true;
}

TFPoint ClampToBoard(TFPoint offset, const TRect& placed, bool ctrl)
{
    // The board runs from 0 to PlatineWidth in x and from -PlatineHeight to 0 in y. With Left at
    // 200, an offset of -500 would end at -300 and becomes -200.
    double x = offset.x;
    double y = offset.y;
    bool movedX = false;
    bool movedY = false;
    // Both checks of each axis apply: a group wider (or taller) than the
    // board ends at the right (lower) edge.
    if (placed.Left + x < 0) {
        x = -double(placed.Left);
        movedX = true;
    }
    if (placed.Right + x > G.PlatineWidth) {
        x = double(G.PlatineWidth) - placed.Right;
        movedX = true;
    }
    if (placed.Bottom + y > 0) {
        y = -double(placed.Bottom);
        movedY = true;
    }
    if (placed.Top + y < -double(G.PlatineHeight)) {
        y = -double(G.PlatineHeight) - placed.Top;
        movedY = true;
    }
    TFPoint out = MakeFPoint(x, y);
    if (!ctrl && (movedX || movedY)) {
        const TFPoint grid = SnapToGrid(out);
        if (movedX)
            out.x = grid.x;
        if (movedY)
            out.y = grid.y;
    }
    return out;
}

std::optional<TFPoint> BendCorner(TFPoint s, TFPoint e, int bendMode)
{
    const double dx = double(e.x) - s.x;
    const double dy = double(e.y) - s.y;
    // m is the extent of the diagonal part on each axis. From (0, 0) to (100, 30) it is 30: mode 0
    // bends at (70, 0), straight first, and mode 1 at (30, 30), diagonal first.
    const double m = std::min(std::abs(dx), std::abs(dy));
    const double sx = dx < 0 ? -1 : 1;
    const double sy = dy < 0 ? -1 : 1;
    TFPoint c;
    switch (bendMode) {
    case 0:
        c = MakeFPoint(e.x - sx * m, e.y - sy * m);
        break;
    case 1:
        c = MakeFPoint(s.x + sx * m, s.y + sy * m);
        break;
    case 2:
        c = TFPoint{s.x, e.y};
        break;
    case 3:
        c = TFPoint{e.x, s.y};
        break;
    default:
        return std::nullopt;
    }
    // In modes 0 and 1 an edge that is already straight or diagonal puts the corner on an end,
    // which would add an empty segment.
    if (c == s || c == e)
        return std::nullopt;
    return c;
}

int32_t ArcAngleAt(const TObjekt& ring, TFPoint p, bool ctrl)
{
    // Counter-clockwise from +x, as the ring's own angles run.
    double a = std::atan2(double(p.y) - ring.Pos.y, double(p.x) - ring.Pos.x) * 180 / Pi;
    if (a < 0)
        a += 360;
    int32_t r = ctrl ? Nint(a * 1000) : Nint(a / 15) * 15000;
    // Rounding can reach a full turn: 355 degrees gives 24 steps of 15, which is 360000 and
    // becomes 0.
    if (r >= 360000)
        r -= 360000;
    return r;
}

bool NodeAngleSnap(TFPoint& p, const TObjekt& obj, int index, bool rayToo)
{
    const int n = static_cast<int>(obj.Points.size());
    if (index < 0 || index >= n || (obj.Kind != KindTrack && obj.Kind != KindZone))
        return false;
    const bool wraps = obj.Kind == KindZone;
    std::optional<TFPoint> prev;
    std::optional<TFPoint> next;
    if (index > 0)
        prev = obj.Points[size_t(index - 1)];
    else if (wraps && n > 1)
        prev = obj.Points[size_t(n - 1)];
    if (index < n - 1)
        next = obj.Points[size_t(index + 1)];
    else if (wraps && n > 1)
        next = obj.Points[0];
    if (!prev && !next)
        return false;
    TFPoint r;
    std::optional<TFPoint> o;
    if (prev && next) {
        // r becomes the neighbour whose direction is closer to a multiple of 45 degrees, the
        // previous one on a tie.
        const bool prevNearer = std::abs(RayDeviation(p, *prev)) <= std::abs(RayDeviation(p, *next));
        r = prevNearer ? *prev : *next;
        o = prevNearer ? *next : *prev;
    } else {
        r = prev ? *prev : *next;
    }
    bool snapped = false;
    if (rayToo) {
        // Length times the sine of the deviation is the distance from p to the ray. At 100000
        // units from r, 4 degrees off is about 6976 and snaps; 5 degrees is about 8716 and does
        // not.
        const double f = RayDeviation(p, r);
        if (std::abs(FPointDistance(p, r) * std::sin(f)) < NodeSnapReach) {
            p = RotateFPoint(p, r, f * 180 / Pi);
            snapped = true;
        }
    }
    if (o) {
        const double rx = r.x, ry = r.y, ox = o->x, oy = o->y;
        const double dx = ox - rx, dy = oy - ry;
        // The first two corners are right angles; the other four join an edge parallel to an axis
        // with one at 45 degrees.
        std::array<TFPoint, 6> candidates;
        candidates[0] = MakeFPoint(rx, oy);
        candidates[1] = MakeFPoint(ox, ry);
        if (std::abs(dy) >= std::abs(dx)) {
            candidates[2] = MakeFPoint(rx, oy - dx);
            candidates[3] = MakeFPoint(ox, ry + dx);
            candidates[4] = MakeFPoint(rx, oy + dx);
            candidates[5] = MakeFPoint(ox, ry - dx);
        } else {
            candidates[2] = MakeFPoint(rx - dy, oy);
            candidates[3] = MakeFPoint(ox + dy, ry);
            candidates[4] = MakeFPoint(rx + dy, oy);
            candidates[5] = MakeFPoint(ox - dy, ry);
        }
        const TPoint at = FPointToPoint(p);
        // The test uses p as the ray step left it, and a corner replaces that result. The first
        // candidate in reach wins, not the nearest.
        for (const TFPoint& c : candidates) {
            const TPoint q = FPointToPoint(c);
            if (std::abs(double(q.x) - at.x) < NodeSnapReach && std::abs(double(q.y) - at.y) < NodeSnapReach) {
                p = c;
                snapped = true;
                break;
            }
        }
    }
    return snapped;
}

bool SnapMovedOffset(TFPoint& d, TFPoint origin, const TObjektList& list, const TSnapContext& ctx)
{
    TFPoint at = MakeFPoint(double(origin.x) + d.x, double(origin.y) + d.y);
    // A hit from the unrounded offset is kept exactly; rounding it to grid steps would pull it off
    // the target.
    if (MagneticSnap(at, true, list, ctx)) {
        d = MakeFPoint(double(at.x) - origin.x, double(at.y) - origin.y);
        return true;
    }
    return SnapDragOffset(d, origin, false, list, ctx);
}

}  // namespace plq
