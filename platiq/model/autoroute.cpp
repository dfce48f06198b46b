/*
 * Finds a path for one track on a lattice of 16-bit cells and adds it to the board's element list.
 * BuildRouteObstacles turns the elements into outlines and ResetGrid forgets the old cells.
 * ExpandRouteWave then classifies a window of cells and spreads step counts from the source, and
 * may be called again with another window because the cells keep their values. Once it reports the
 * target reached, TraceRoute walks the falling counts back and keeps only the corners. Cell and
 * track tests share a bucket index over the obstacles, which is built on first use and must be
 * dropped whenever the obstacles change.
 */
#include "platiq/model/autoroute.h"

#include "platform/numeric.h"
#include "platiq/model/connectivity.h"
#include "platiq/model/geometry.h"
#include "platiq/model/objekt_list.h"
#include "platiq/model/view_state.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace plq {

namespace {

// Direction k runs clockwise on the screen from 0, straight up (rows grow downwards), so the odd
// ones are the diagonals. RouteStep and DirectionsNear both depend on this order.
constexpr int StepDi[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr int StepDj[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
// Counts the first pass over the rings, so at most 79 passes over the leftover cells follow it.
constexpr int MaxPasses = 80;
constexpr int MaxLoops = 10;

const TCell NoCell{-1, -1};

// A negative column or row alone makes a cell invalid, not only the pair NoCell.
bool ValidCell(TCell c) { return c.i >= 0 && c.j >= 0; }

// Halves go to the even neighbour in the default rounding mode, so 2.5 gives 2 and 3.5 gives 4.
double Rnd(double v) { return std::nearbyint(v); }

// Rectangles that merely touch count as overlapping. Both must have Left <= Right and Top <=
// Bottom.
bool Overlaps(const TFloatRect& a, const TFloatRect& b)
{
    return a.Left <= b.Right && b.Left <= a.Right && a.Top <= b.Bottom && b.Top <= a.Bottom;
}

TFloatRect FixedRectToMm(const pf::TFixedRect& b)
{
    return {FixedToFloat(b.Left), FixedToFloat(b.Top), FixedToFloat(b.Right), FixedToFloat(b.Bottom)};
}

TRect FixedRectToUnits(const pf::TFixedRect& b)
{
    return {pf::FixedToUnits(b.Left), pf::FixedToUnits(b.Top), pf::FixedToUnits(b.Right), pf::FixedToUnits(b.Bottom)};
}

bool Conducts(const TObjekt& o)
{
    return IsCopperLayer(o.Layer) && !o.KeepOut && !IsBareHole(o) && !IsMaskOnlyZone(o);
}

// What the connectivity search starts from for a pad: the pad itself when it
// carries copper, else the topmost copper element at its centre.
int NetSeed(const TObjekt& pad)
{
    const int own = G.Objekte.IndexOf(&pad);
    if (own >= 0 && Conducts(pad))
        return own;
    TFPoint c;
    if (!ObjektCentre(pad, c))
        return -1;
    const TPoint p = FPointToPoint(c);
    for (int k = G.Objekte.Count() - 1; k >= 0; --k) {
        TObjekt& o = *G.Objekte[k];
        if (Conducts(o) && HitTestObjekt(o, p, false))
            return k;
    }
    return -1;
}

// The outline a route must keep clear of; a round pad counts as its octagon.
pf::TPolygon32 ObstacleOutline(TObjekt& o)
{
    if (o.Kind == KindPad && o.Form == PadRound) {
        ScopedObjektShape keep(o);
        RebuildPadShape(o, PadOctagon, 0);
        // The outline is computed before `keep` is destroyed, so it is taken while the pad has its
        // octagon shape.
        return ObjektOutline(o, 1);
    }
    return ObjektOutline(o, 1);
}

}  // namespace

// Obstacle rectangles sorted into square buckets, so that a cell's test sees
// only the obstacles near it.
struct TRouteEngine::ObstacleIndex {
    // Bucket (a, b) owns items[start[c]] up to but not including items[start[c + 1]], with c = b *
    // nx + a. An obstacle is listed in every bucket its rectangle meets, so `stamp` holds the
    // number of the last query that saw it.
    float x0 = 0, y0 = 0, side = 1;
    int nx = 0, ny = 0;
    std::vector<int> start;  // nx * ny + 1 offsets into items
    std::vector<int> items;
    std::vector<uint32_t> stamp;
    uint32_t query = 0;

    void Build(const std::vector<TFloatRect>& rects)
    {
        const size_t n = rects.size();
        stamp.assign(n, 0);
        query = 0;
        // With nx at 0, Any returns before it reaches Col and Row, whose clamp would get an upper
        // limit below its lower one.
        if (n == 0) {
            nx = ny = 0;
            start.assign(1, 0);
            items.clear();
            return;
        }
        TFloatRect all = rects[0];
        for (const TFloatRect& r : rects) {
            all.Left = std::min(all.Left, r.Left);
            all.Top = std::min(all.Top, r.Top);
            all.Right = std::max(all.Right, r.Right);
            all.Bottom = std::max(all.Bottom, r.Bottom);
        }
        // The floor keeps the area, and so the bucket side, above zero when all obstacles lie on
        // one line or point.
        const double w = std::max(1e-3, double(all.Right - all.Left));
        const double h = std::max(1e-3, double(all.Bottom - all.Top));
        // About four obstacles a bucket, at most 1024 buckets each way.
        double s = std::sqrt(w * h * 4.0 / double(n));
        // For 100 obstacles over 50 x 50 mm, s is sqrt(2500 * 4 / 100) = 10 mm, which gives 6 x 6
        // buckets; the extra one takes an edge lying exactly at 50.
        s = std::max({s, w / 1024.0, h / 1024.0, 1e-3});
        x0 = all.Left;
        y0 = all.Top;
        side = float(s);
        nx = std::max(1, int(std::ceil(w / s)) + 1);
        ny = std::max(1, int(std::ceil(h / s)) + 1);
        start.assign(size_t(nx) * size_t(ny) + 1, 0);
        auto span = [&](const TFloatRect& r, int& a0, int& a1, int& b0, int& b1) {
            a0 = Col(r.Left), a1 = Col(r.Right), b0 = Row(r.Top), b1 = Row(r.Bottom);
        };
        // First of two runs: it counts the entries of each bucket one slot late, so that the
        // running sum below turns counts into start offsets. Counts 2, 0, 3 are stored as 0, 2, 0,
        // 3 and become 0, 2, 2, 5.
        for (const TFloatRect& r : rects) {
            int a0, a1, b0, b1;
            span(r, a0, a1, b0, b1);
            for (int b = b0; b <= b1; ++b)
                for (int a = a0; a <= a1; ++a)
                    ++start[size_t(b) * size_t(nx) + size_t(a) + 1];
        }
        for (size_t k = 1; k < start.size(); ++k)
            start[k] += start[k - 1];
        items.assign(size_t(start.back()), 0);
        // A moving copy of the offsets: each entry goes to its bucket's next slot while `start`
        // itself stays intact for the queries.
        std::vector<int> fill(start.begin(), start.end() - 1);
        for (size_t k = 0; k < n; ++k) {
            int a0, a1, b0, b1;
            span(rects[k], a0, a1, b0, b1);
            for (int b = b0; b <= b1; ++b)
                for (int a = a0; a <= a1; ++a)
                    items[size_t(fill[size_t(b) * size_t(nx) + size_t(a)]++)] = int(k);
        }
    }
    // Positions outside the covered area fall into the border buckets. A query can therefore be
    // handed obstacles far from it, and the callback has to do the exact test.
    int Col(float x) const { return std::clamp(int(std::floor((x - x0) / side)), 0, nx - 1); }
    int Row(float y) const { return std::clamp(int(std::floor((y - y0) / side)), 0, ny - 1); }

    // Calls f(k) once for every obstacle whose bucket meets r, until f
    // returns true; returns whether it did.
    template <typename F>
    bool Any(const TFloatRect& r, F&& f)
    {
        if (nx == 0)
            return false;
        // A new query number makes all stamps stale without clearing them; only when the counter
        // wraps to 0 must they be wiped, or old stamps could match again. The number is shared
        // state, so the callback must not start another query on the same index.
        if (++query == 0) {
            std::fill(stamp.begin(), stamp.end(), 0);
            query = 1;
        }
        const int a0 = Col(r.Left), a1 = Col(r.Right), b0 = Row(r.Top), b1 = Row(r.Bottom);
        for (int b = b0; b <= b1; ++b)
            for (int a = a0; a <= a1; ++a) {
                const size_t cell = size_t(b) * size_t(nx) + size_t(a);
                for (int p = start[cell]; p < start[cell + 1]; ++p) {
                    const int k = items[size_t(p)];
                    if (stamp[size_t(k)] == query)
                        continue;
                    stamp[size_t(k)] = query;
                    if (f(k))
                        return true;
                }
            }
        return false;
    }
};

TRouteEngine::TRouteEngine() : grid_(new int16_t[size_t(RouteGridSize) * RouteGridSize])
{
    // The array comes uninitialised from new, and a stray value of 0 or more would read as a step
    // count.
    std::fill_n(grid_.get(), size_t(RouteGridSize) * RouteGridSize, int16_t(CellUnclassified));
}

// Defined here because deleting `index_` needs the complete ObstacleIndex, which the header only
// declares.
TRouteEngine::~TRouteEngine() = default;

TRouteEngine& RouteEngine()
{
    static TRouteEngine engine;
    return engine;
}

bool DirectionsNear(int a, int b)
{
    // A negative direction means none yet and is near nothing, not even itself.
    if (a < 0 || b < 0)
        return false;
    // The circle closes between 7 and 0: their difference of 7 counts as near, while 1 and 7
    // differ by 6 and do not.
    const int d = std::abs(a - b) % 8;
    return d <= 1 || d == 7;
}

// --- Lattice ---

bool TRouteEngine::InGrid(TCell c) const
{
    // Computed in 64 bits so that a cell far from the origin cannot overflow the difference and
    // appear to be inside.
    const int64_t di = int64_t(c.i) - RouteGridOrigin.i, dj = int64_t(c.j) - RouteGridOrigin.j;
    return di >= 0 && dj >= 0 && di < RouteGridSize && dj < RouteGridSize;
}

// The lattice is stored column after column: with the origin at (0, 0), cell (2, 5) is at 2 * 801
// + 5 = 1607. The cell must have passed InGrid.
size_t TRouteEngine::Index(TCell c) const
{
    return size_t(c.i - RouteGridOrigin.i) * RouteGridSize + size_t(c.j - RouteGridOrigin.j);
}

// A cell off the lattice reads as unclassified, which is negative and so is never taken for a step
// count.
int16_t TRouteEngine::Value(TCell c) const { return InGrid(c) ? grid_[Index(c)] : int16_t(CellUnclassified); }

void TRouteEngine::SetValue(TCell c, int16_t v)
{
    if (InGrid(c))
        grid_[Index(c)] = v;
}

bool TRouteEngine::StrictlyInRegion(TCell c) const
{
    return c.i > RouteRegion.Left && c.i < RouteRegion.Right && c.j > RouteRegion.Top && c.j < RouteRegion.Bottom;
}

void TRouteEngine::ResetGrid()
{
    std::fill_n(grid_.get(), size_t(RouteGridSize) * RouteGridSize, int16_t(CellUnclassified));
    // The index goes too, so the next cell or track test builds it from the current obstacle list.
    index_.reset();
}

// Rows grow downwards but board y grows upwards, hence the minus. With a pitch of 5000 and no
// offset, cell (3, 2) lies at (15000, -10000).
TPoint TRouteEngine::LatticePoint(TCell c) const
{
    return {num::rndClamp(c.i * RoutePitch) + RouteGridOffset.x, -num::rndClamp(c.j * RoutePitch) + RouteGridOffset.y};
}

// Reverses LatticePoint by rounding to the nearest cell: with a pitch of 5000 and no offset,
// (16000, -9000) gives 3.2 and -1.8, so cell (3, 2).
TCell TRouteEngine::CellOf(TFPoint p) const
{
    return {num::rndClamp((double(p.x) - RouteGridOffset.x) / RoutePitch),
            -num::rndClamp((double(p.y) - RouteGridOffset.y) / RoutePitch)};
}

void TRouteEngine::BuildObstacleIndex() const
{
    index_ = std::make_unique<ObstacleIndex>();
    index_->Build(RouteObstacleRects);
}

bool TRouteEngine::CellTouchesObstacle(TCell c) const
{
    if (!index_)
        BuildObstacleIndex();
    const double half = Rnd(RoutePitch / 2);
    // Widens the pitch square to width plus twice the clearance. With pitch 5000, width 3000 and
    // clearance 2000, half is 2500 and grow 1000, so the square reaches 3500 to each side and
    // measures 7000. A pitch above that sum makes grow negative and shrinks the square.
    const double grow = Rnd((2.0 * RouteClearance + RouteWidth - RoutePitch) / 2);
    const double x0 = Rnd(c.i * RoutePitch) - half + RouteGridOffset.x - grow;
    const double x1 = Rnd((c.i + 1.0) * RoutePitch) - half + RouteGridOffset.x + grow;
    // Rows count downwards: the square's y runs the other way on the board.
    const double y0 = Rnd(c.j * RoutePitch) - half - RouteGridOffset.y - grow;
    const double y1 = Rnd((c.j + 1.0) * RoutePitch) - half - RouteGridOffset.y + grow;
    // Division by 10000 turns board units into the mm of the obstacle rectangles. Negating y swaps
    // top and bottom, and Overlaps needs them in order again.
    const TFloatRect square = NormalizeFloatRect(
        {float(x0 / 10000), float(-y0 / 10000), float(x1 / 10000), float(-y1 / 10000)});
    // Three tests of rising cost: the bucket, the rectangle, then the real outline.
    return index_->Any(square, [&](int k) {
        return Overlaps(RouteObstacleRects[size_t(k)], square) &&
               RectTouchesPolygon(square, RouteObstacles[size_t(k)]);
    });
}

// --- Obstacles ---

TRect TRouteEngine::BuildRouteObstacles(TObjekt& source, TObjekt& target)
{
    TRect region = UnionRect(ObjektOutlineBounds(source), ObjektOutlineBounds(target));
    for (TObjekt* o : G.Objekte) {
        o->Mark = 0;
    }
    // The pads' own nets on the routing layer may be touched.
    for (TObjekt* pad : {&source, &target}) {
        // The search result is read back from the selection, so it is cleared before each pad,
        // while Mark gathers the nets of both.
        for (TObjekt* o : G.Objekte)
            o->Selected = 0;
        const int seed = NetSeed(*pad);
        if (seed >= 0)
            FindConnected(seed);
        // Only elements on the active layer are marked. A drilled pad elsewhere thus stays an
        // obstacle below even when it belongs to one of the two nets.
        for (TObjekt* o : G.Objekte)
            if (o->Selected && ObjektOnLayer(*o, G.ActiveLayer))
                o->Mark = 1;
    }
    RouteObstacles.clear();
    RouteObstacleRects.clear();
    // The bounds are taken before the polygon is moved away. Both lists grow together because one
    // index k serves them both.
    auto add = [&](pf::TPolygon32&& poly) {
        RouteObstacleRects.push_back(FixedRectToMm(poly.BoundsFixed()));
        RouteObstacles.push_back(std::move(poly));
    };
    for (TObjekt* o : G.Objekte) {
        if (ObjektOnLayer(*o, G.ActiveLayer) && !o->KeepOut && !o->Mark) {
            pf::TPolygon32 poly = ObstacleOutline(*o);
            if (poly.Points().empty() || poly.Points()[0].size() < 2)
                continue;
            // Bare holes, and the drill squares added below, are obstacles but do not enlarge the
            // returned area.
            if (!IsBareHole(*o))
                region = UnionRect(region, FixedRectToUnits(poly.BoundsFixed()));
            add(std::move(poly));
        } else if (o->Kind == KindPad && IsCopperLayer(o->Layer) && o != &source && o != &target &&
                   (IsBareHole(*o) || !o->Mark) && o->Size2 > 0) {
            // The drill goes through every layer.
            const double x = o->Pos.x, y = o->Pos.y, r = o->Size2;
            // The drill becomes a square with Size2 as half its side: a pad at (10000, 20000) with
            // Size2 4000 blocks x from 6000 to 14000 and y from 16000 to 24000.
            pf::TPolygon32 square;
            for (const auto& [px, py] : {std::pair{x - r, y + r}, {x + r, y + r}, {x + r, y - r}, {x - r, y - r}})
                square.Add({pf::UnitsToFixed(px, 1), pf::UnitsToFixed(py, 1)});
            add(std::move(square));
        }
    }
    for (TObjekt* o : G.Objekte) {
        o->Selected = 0;
        o->Mark = 0;
    }
    // Only the index is dropped here; cells already classified keep their values until ResetGrid.
    index_.reset();
    return region;
}

// --- Wave ---

int16_t TRouteEngine::WaveValue(TCell c) const
{
    int best = -1;
    for (const TCell n : {TCell{c.i - 1, c.j}, TCell{c.i, c.j - 1}, TCell{c.i + 1, c.j}, TCell{c.i, c.j + 1}}) {
        const int v = Value(n);
        if (v >= 0 && (best < 0 || v < best))
            best = v;
    }
    return best < 0 ? int16_t(-1) : int16_t(std::min(best + 1, 32767));
}

// Classifies new cells, runs one pass over square rings around the source, then repeats over the
// cells still free until the target has a count, a pass changes nothing or the passes run out.
int TRouteEngine::ExpandRouteWave(TCellRect w)
{
    int newBlocked = 0;
    // The window's part on the lattice, walked column by column.
    const int64_t gi0 = RouteGridOrigin.i, gj0 = RouteGridOrigin.j;
    const int64_t i0 = std::max<int64_t>(w.Left, gi0), i1 = std::min<int64_t>(w.Right, gi0 + RouteGridSize - 1);
    const int64_t j0 = std::max<int64_t>(w.Top, gj0), j1 = std::min<int64_t>(w.Bottom, gj0 + RouteGridSize - 1);
    for (int64_t i = i0; i <= i1; ++i) {
        int16_t* const column = grid_.get() + (i - gi0) * RouteGridSize;
        for (int64_t j = j0; j <= j1; ++j) {
            int16_t& cell = column[j - gj0];
            // Cells known from an earlier window keep their state and count, so a larger window
            // costs tests only for its new part.
            if (cell != CellUnclassified)
                continue;
            if (EscapeDown && EscapeDown()) {
                G.RouteEscaped = 1;
                return WaveEscaped;
            }
            const bool blocked = CellTouchesObstacle({int(i), int(j)});
            cell = blocked ? CellBlocked : CellFree;
            newBlocked += blocked;
        }
    }
    // Both ends are forced open, since the test square at a pad may meet a neighbouring obstacle.
    // The target must start as free because any other value is taken below as reached.
    SetValue(RouteSource, 0);
    SetValue(RouteTarget, CellFree);

    const int sx = RouteSource.i, sy = RouteSource.j;
    // The farthest window side sets the last ring: from source (10, 10), a window of columns 5 to
    // 30 and rows 8 to 12 needs 20 rings.
    const int R = std::max({std::abs(w.Left - sx), std::abs(w.Right - sx), std::abs(w.Top - sy),
                            std::abs(w.Bottom - sy)});
    // The ring is clipped to the region's inside (and to the lattice, whose
    // inner cells all have four neighbours in it); the order within each
    // side stays as the wave needs it, since later cells see earlier values.
    const int li = std::max(RouteRegion.Left + 1, RouteGridOrigin.i + 1);
    // With the origin at 0 the columns run from 0 to 800, so 799 is the last one that `visit` can
    // read both sides of without a bounds check.
    const int ri = std::min(RouteRegion.Right - 1, RouteGridOrigin.i + RouteGridSize - 2);
    const int tj = std::max(RouteRegion.Top + 1, RouteGridOrigin.j + 1);
    const int bj = std::min(RouteRegion.Bottom - 1, RouteGridOrigin.j + RouteGridSize - 2);
    int16_t* const g = grid_.get();
    const int oi = RouteGridOrigin.i, oj = RouteGridOrigin.j;
    constexpr ptrdiff_t Col = RouteGridSize;  // one column further
    bool anyMoved = false;
    bool moved = false;
    // One cell; the lattice is column-major, so a row step is 1.
    auto visit = [&](ptrdiff_t k) {
        // Blocked and counted cells are left alone. A count is final even if a shorter way turns
        // up later, so it may exceed the true distance, but the neighbour it came from is one
        // lower, which the walk back relies on.
        if (g[k] != CellFree)
            return;
        int best = 32767;
        for (const ptrdiff_t n : {k - Col, k - 1, k + Col, k + 1}) {
            const int v = g[n];
            if (v >= 0 && v < best)
                best = v;
        }
        // The cell stays free if no neighbour has a count, or if the smallest is already at the
        // top of the 16-bit range.
        if (best < 32767) {
            g[k] = int16_t(std::min(best + 1, 32767));
            moved = true;
        }
    };
    auto at = [&](int i, int j) { return ptrdiff_t(i - oi) * Col + (j - oj); };
    // A cell that has a value or is blocked never changes again, so a pass
    // after the first visits only the cells still free, in the same order;
    // ringEnd_[r] ends ring r's share of them.
    pending_.clear();
    ringEnd_.assign(size_t(R) + 1, 0);
    auto first = [&](ptrdiff_t k) {
        visit(k);
        if (g[k] == CellFree)
            pending_.push_back(k);
    };
    // Each ring runs along the top row to the right, down the right side, back along the bottom
    // and up the left, taking every corner once: ring 1 has 3 + 2 + 2 + 1 = 8 cells. On a fresh
    // lattice its top left corner comes before both neighbours have counts, so it waits for the
    // next pass and gets 2.
    for (int r = 1; r <= R; ++r) {
        if (EscapeDown && EscapeDown()) {
            G.RouteEscaped = 1;
            return WaveEscaped;
        }
        const int top = sy - r, bottom = sy + r, left = sx - r, right = sx + r;
        if (top >= tj && top <= bj)
            for (int i = std::max(left, li); i <= std::min(right, ri); ++i)
                first(at(i, top));
        if (right >= li && right <= ri)
            for (int j = std::max(top + 1, tj); j <= std::min(bottom, bj); ++j)
                first(at(right, j));
        if (bottom >= tj && bottom <= bj)
            for (int i = std::min(right - 1, ri); i >= std::max(left, li); --i)
                first(at(i, bottom));
        if (left >= li && left <= ri)
            for (int j = std::min(bottom - 1, bj); j >= std::max(top + 1, tj); --j)
                first(at(left, j));
        ringEnd_[size_t(r)] = pending_.size();
        if (Value(RouteTarget) != CellFree)
            return WaveReached;
    }
    // Saved before the passes reset `moved`. If the first pass changed nothing, no further pass
    // runs, so this covers the whole call.
    anyMoved = moved;
    for (int pass = 1; moved && pass < MaxPasses; ++pass) {
        moved = false;
        size_t read = 0, write = 0;
        for (int r = 1; r <= R; ++r) {
            if (EscapeDown && EscapeDown()) {
                G.RouteEscaped = 1;
                return WaveEscaped;
            }
            // The list is compacted in place. `write` never overtakes `read`, and the ring's old
            // end is copied before it is overwritten: if rings ending at 3 and 5 keep 1 and 2
            // cells, the new ends are 1 and 3.
            for (const size_t end = ringEnd_[size_t(r)]; read < end; ++read) {
                const ptrdiff_t k = pending_[read];
                visit(k);
                if (g[k] == CellFree)
                    pending_[write++] = k;
            }
            ringEnd_[size_t(r)] = write;
            if (Value(RouteTarget) != CellFree)
                return WaveReached;
        }
        pending_.resize(write);
    }
    // WaveMoved needs both a new count and a newly blocked cell in this call; otherwise the result
    // is WaveNothingNew.
    return !anyMoved || newBlocked == 0 ? WaveNothingNew : WaveMoved;
}

// --- Walk ---

bool TRouteEngine::RouteTrackFits(TCell a, TCell b) const
{
    if (a == b)
        return true;
    auto track = NewObjekt();
    // The trial track carries the clearance in its own width, so a plain overlap test with the
    // bare obstacles is enough. It never enters the element list.
    InitTrack(*track, 2 * RouteClearance + RouteWidth, G.ActiveLayer);
    track->Points = {MakeFPoint(a.i * RoutePitch + RouteGridOffset.x, -a.j * RoutePitch + RouteGridOffset.y),
                     MakeFPoint(b.i * RoutePitch + RouteGridOffset.x, -b.j * RoutePitch + RouteGridOffset.y)};
    const pf::TPolygon32 outline = ObjektOutline(*track, 1);
    if (!index_)
        BuildObstacleIndex();
    const TFloatRect box = FixedRectToMm(outline.BoundsFixed());
    return !index_->Any(box, [&](int k) {
        return Overlaps(RouteObstacleRects[size_t(k)], box) && PolygonsOverlap(outline, RouteObstacles[size_t(k)]);
    });
}

TCell TRouteEngine::RouteStep(TCell c, int k) const
{
    const TCell n{c.i + StepDi[k], c.j + StepDj[k]};
    // A diagonal passes between two cells: from (5, 5) to (6, 4) these are (6, 5) and (5, 4). Only
    // when one is blocked is the costly track test needed. The value of the cell stepped to is
    // left for the caller to check.
    if (k % 2 == 1) {
        const TCell f1{c.i + StepDi[k], c.j}, f2{c.i, c.j + StepDj[k]};
        if ((Value(f1) == CellBlocked || Value(f2) == CellBlocked) && !RouteTrackFits(c, n))
            return NoCell;
    }
    return n;
}

TCell TRouteEngine::NextTraceCell(TCell c, int& direction) const
{
    // Kept apart because `consider` overwrites `direction`, while nearness must be judged against
    // the way the walk came.
    const int given = direction;
    TCell candidate = NoCell;
    int best = 99999;
    // Going straight on is the first candidate and is replaced only by a strictly lower count, so
    // ties keep the track straight. Near directions come before the rest for the same reason: with
    // 7 ahead, a 7 to the side loses but a 6 wins.
    if (given >= 0) {
        const TCell n = RouteStep(c, given);
        if (ValidCell(n) && Value(n) >= 0) {
            candidate = n;
            best = Value(n);
        }
    }
    auto consider = [&](int k) {
        const TCell n = RouteStep(c, k);
        if (ValidCell(n) && Value(n) >= 0 && Value(n) < best) {
            candidate = n;
            best = Value(n);
            direction = k;
        }
    };
    for (int k = 0; k < 8; ++k)
        if (DirectionsNear(k, given))
            consider(k);
    for (int k = 0; k < 8; ++k)
        if (!DirectionsNear(k, given))
            consider(k);
    return candidate;
}

bool TRouteEngine::TraceRoute(TPoint sourcePoint, TPoint targetPoint)
{
    TObjekt* track = StartNewTrack(G.Objekte);
    track->Width = RouteWidth;
    std::vector<TFPoint>& pts = track->Points;
    // A pad centre off the lattice gets its own point first, so the track starts exactly there.
    // Points run from target to source.
    if (!(targetPoint == LatticePoint(RouteTarget)))
        AddObjektPoint(*track, PointToFPoint(targetPoint));
    // A count of 0 means both pads share one cell, and there is nothing to walk.
    if (Value(RouteTarget) != 0) {
        TCell current = RouteTarget;
        int direction = -2, previous = -2, loops = 0;
        // Every cell of the lattice once in each direction is more than any
        // walk can need; beyond that the walk is going round in circles.
        int64_t steps = int64_t(RouteGridSize) * RouteGridSize * 8;
        for (;;) {
            if (--steps < 0)
                return false;
            // The next step is chosen before the current point is laid, because only a change of
            // direction shows that the current cell is a corner.
            const TCell next = NextTraceCell(current, direction);
            if (!ValidCell(next))
                return false;
            const TPoint p = LatticePoint(current);
            bool cut = false;
            // Coming back to an earlier point means the walk made a loop, which is cut out: with
            // A, B, C, D laid and B met again, B to D go and B is laid anew. The last point is not
            // compared, and the eleventh cut gives up.
            for (size_t k = 0; k + 1 < pts.size(); ++k)
                if (FPointToPoint(pts[k]) == p) {
                    if (++loops > MaxLoops)
                        return false;
                    pts.erase(pts.begin() + std::ptrdiff_t(k), pts.end());
                    cut = true;
                    break;
                }
            const bool atSource = Value(current) == 0;
            if (direction != previous || cut) {
                AddObjektPoint(*track, PointToFPoint(p));
                // Reaching the source without a turn still needs its lattice point if the pad
                // centre lies elsewhere; otherwise the last leg would slant from the previous
                // corner.
                previous = direction;
            } else if (atSource && !(p == sourcePoint)) {
                AddObjektPoint(*track, PointToFPoint(p));
            }
            if (atSource)
                break;
            current = next;
        }
    }
    // Ends the track exactly on the pad centre without laying the same point twice.
    if (pts.empty() || !(FPointToPoint(pts.back()) == sourcePoint))
        AddObjektPoint(*track, PointToFPoint(sourcePoint));
    return true;
}

}  // namespace plq
