/*
 * Checks the elements of the current board against the design rules and returns each violation as
 * an error with a marker rectangle. RunDrc builds a Runner for one run; its checks run one after
 * the other, append to one error list and share one abort flag. Rectangles in board units (10000
 * per mm) pick the candidates, and the clearance and overlap checks then compare polygon outlines
 * in mm. Elements and the global settings in G are changed for a moment through scoped guards, so
 * parallel steps touch one element per index and errors are added serially. A key table maps the
 * rules to the settings file.
 */
#include "platiq/model/drc_check.h"

#include "platform/ini_file.h"
#include "platform/language.h"
#include "platform/numeric.h"
#include "platform/parallel.h"
#include "platform/scoped_value.h"
#include "platiq/model/connectivity.h"
#include "platiq/model/geometry.h"
#include "platiq/model/outline.h"
#include "platiq/model/view_state.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <thread>
#include <unordered_map>

namespace plq {

namespace {

// GroundPlane runs for these layers in this order, which is also the order of their errors in the
// list.
constexpr int CopperLayerList[] = {1, 3, 5, 6};
// A marker is at least this wide and high.
constexpr int32_t MinMarkerSize = 5000;
// Clearance errors whose marker centres lie this close on both axes are one.
constexpr int32_t MergeDistance = 2000;

// Millimetres to board units: 0.15 mm becomes 1500.
int32_t Units(double mm) { return num::rndClamp(mm * 10000); }

// Borders count, so rectangles that share just an edge or a corner meet.
bool Meets(const TRect& a, const TRect& b)
{
    return a.Left <= b.Right && b.Left <= a.Right && a.Top <= b.Bottom && b.Top <= a.Bottom;
}

// Gives an inverted rectangle when the two do not overlap, so the caller tests for that first.
TRect Intersection(const TRect& a, const TRect& b)
{
    return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right), std::min(a.Bottom, b.Bottom)};
}

// The edges come in as doubles and may be in either order; NormalizeRect sorts them out after
// rounding.
TRect Rounded(double l, double t, double r, double b)
{
    TRect x{num::rndClamp(l), num::rndClamp(t), num::rndClamp(r), num::rndClamp(b)};
    NormalizeRect(x);
    return x;
}

// Widens and heightens symmetrically to at least `size`.
TRect AtLeast(TRect r, int32_t size)
{
    // Measured in 64 bits, because the difference of two far apart 32-bit coordinates may not fit
    // into 32.
    const int64_t w = int64_t(r.Right) - r.Left, h = int64_t(r.Bottom) - r.Top;
    if (w < size) {
        // Half of the shortfall goes to each side, so the centre stays: a width of 3000 with a
        // size of 5000 moves both edges out by 1000.
        const int32_t d = int32_t((size - w) / 2);
        r.Left -= d;
        r.Right += d;
    }
    if (h < size) {
        const int32_t d = int32_t((size - h) / 2);
        r.Top -= d;
        r.Bottom += d;
    }
    return r;
}

// The bounding rectangle without the pour clearance (of the element and of
// each stroke of a text).
TRect ElementRect(TObjekt& o)
{
    // The guards live until the rectangle has been computed and then put the clearances back. The
    // number of strokes varies, hence the list. The element is changed meanwhile, so no two
    // threads may measure the same one.
    std::vector<std::unique_ptr<pf::ScopedValue<int32_t>>> zero;
    zero.push_back(std::make_unique<pf::ScopedValue<int32_t>>(o.Clearance, 0));
    for (TObjekt* s : o.Strokes)
        zero.push_back(std::make_unique<pf::ScopedValue<int32_t>>(s->Clearance, 0));
    return ObjektRect(o);
}

// Sets the global growth flag itself and is therefore for serial use, as in GrownFor. The parallel
// steps set G.PadGrowing once around the whole loop and grow the element directly.
pf::TPolygon32 GrownOutline(TObjekt& o, int32_t amount, bool padGrowing)
{
    const pf::ScopedValue growing(G.PadGrowing, uint8_t(padGrowing ? 1 : 0));
    const ScopedGrowth grown(o, amount);
    return ObjektOutline(o, 1);
}

// One outline for each straight piece of a track, so that a marker can follow its course instead
// of filling the bounding rectangle. Other kinds give an empty list and are marked by the
// rectangle alone.
std::vector<std::vector<TPoint>> TrackMarkerOutlines(TObjekt& o)
{
    std::vector<std::vector<TPoint>> out;
    if (o.Kind != KindTrack)
        return out;
    // Twice the margin, because the width grows on both sides of the centre line.
    const ScopedGrowth grown(o, 2 * DrcMarkerMargin);
    for (size_t k = 0; k + 1 < o.Points.size(); ++k) {
        const auto seg = SegmentOutline(o, o.Points[k], o.Points[k + 1], 0);
        out.emplace_back(seg.begin(), seg.end());
    }
    return out;
}

bool TakesPartInClearance(const TObjekt& o)
{
    if (!IsCopperLayer(o.Layer) || o.KeepOut || IsMaskOnlyZone(o))
        return false;
    // A pad whose drill is as large as its copper has no copper left to keep clear: with both
    // radii at 8000 it is skipped, with a drill of 4000 it takes part.
    return o.Kind != KindPad || num::rndClamp(o.Size2) < num::rndClamp(o.Size1);
}

// Width held against the minimum: tracks their width, rings their band,
// texts their first stroke. False when the element has none.
bool StrokeWidth(const TObjekt& o, int32_t& width)
{
    switch (o.Kind) {
    case KindTrack: width = o.Width; return true;
    case KindRing: width = num::rndClamp(double(o.Size1) - o.Size2); return true;
    case KindText:
        if (o.Strokes.Empty())
            return false;
        // The first stroke stands for the whole text; the others are not looked at.
        width = o.Strokes[0]->Width;
        return true;
    default: return false;
    }
}

// Box around crossing points, turned from mm into board units. The list must not be empty, since
// the first point starts the search for the extremes.
TRect CrossingBounds(const std::vector<TFPoint>& points)
{
    double l = points[0].x, r = l, t = points[0].y, b = t;
    for (const TFPoint& p : points) {
        l = std::min(l, double(p.x));
        r = std::max(r, double(p.x));
        t = std::min(t, double(p.y));
        b = std::max(b, double(p.y));
    }
    return Rounded(l * 10000, t * 10000, r * 10000, b * 10000);
}

// Candidates by area: every rectangle is entered in the cells it covers.
class RectGrid {
public:
    void Build(const std::vector<TRect>& rects, const std::vector<int>& ids)
    {
        // Just the address is kept: the caller's rectangles must outlive the grid and stay
        // unchanged while it is queried. With no ids the cells stay empty and Query finds nothing.
        rects_ = &rects;
        if (ids.empty())
            return;
        TRect all = rects[size_t(ids[0])];
        double area = 0;
        for (int id : ids) {
            const TRect& r = rects[size_t(id)];
            all = {std::min(all.Left, r.Left), std::min(all.Top, r.Top), std::max(all.Right, r.Right),
                   std::max(all.Bottom, r.Bottom)};
            // Summed in double, as the area of even one large rectangle can exceed 32 bits.
            area += (double(r.Right) - r.Left) * (double(r.Bottom) - r.Top);
        }
        origin_ = {all.Left, all.Top};
        // About one average element per cell, but never more than about
        // 256 x 256 cells.
        const double span = std::max(double(all.Right) - all.Left, double(all.Bottom) - all.Top);
        // Example: 100 elements averaging 10000 x 10000 units over a span of 1000000 give
        // max(1000, 10000, 3906), so cells of 10000 and 101 columns. The lower limit of 1000 also
        // keeps the divisor in Cell above zero when all rectangles are points.
        cell_ = std::max({1000.0, std::sqrt(area / double(ids.size())), span / 256});
        cols_ = Cell(all.Right, origin_.x) + 1;
        rows_ = Cell(all.Bottom, origin_.y) + 1;
        cells_.assign(size_t(cols_) * size_t(rows_), {});
        for (int id : ids) {
            const TRect& r = rects[size_t(id)];
            for (int y = Cell(r.Top, origin_.y); y <= Cell(r.Bottom, origin_.y); ++y)
                for (int x = Cell(r.Left, origin_.x); x <= Cell(r.Right, origin_.x); ++x)
                    cells_[size_t(y) * size_t(cols_) + size_t(x)].push_back(id);
        }
        // Indexed by element id, not by position in `ids`, hence the size of the whole rectangle
        // list.
        stamp_.assign(rects.size(), 0);
    }

    // The ids whose rectangles meet `r`, ascending.
    std::vector<int> Query(const TRect& r)
    {
        std::vector<int> out;
        if (cells_.empty())
            return out;
        // A new number for each query makes all older stamps stale without clearing them; the
        // first query uses 1, which differs from the initial 0. Since the stamps are shared,
        // queries must not run side by side.
        ++round_;
        const int x0 = std::max(0, Cell(r.Left, origin_.x)), x1 = std::min(cols_ - 1, Cell(r.Right, origin_.x));
        const int y0 = std::max(0, Cell(r.Top, origin_.y)), y1 = std::min(rows_ - 1, Cell(r.Bottom, origin_.y));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                for (int id : cells_[size_t(y) * size_t(cols_) + size_t(x)]) {
                    // A rectangle is entered in every cell it covers, so one query may come across
                    // it several times; the stamp lets it through once.
                    if (stamp_[size_t(id)] == round_)
                        continue;
                    stamp_[size_t(id)] = round_;
                    // Sharing a cell does not mean touching, so the rectangles themselves decide.
                    if (Meets((*rects_)[size_t(id)], r))
                        out.push_back(id);
                }
        // Cells are visited by position, which would make the order depend on the layout; the
        // checks rely on list order for their errors.
        std::sort(out.begin(), out.end());
        return out;
    }

private:
    int Cell(int32_t v, int32_t origin) const
    {
        // Clamping before the conversion keeps the value within the range of int. Anything at
        // least one cell left of or above the origin gives -1, which leaves Query's range empty.
        // With cells of 1000 and origin 0, -3000 gives -1, while -500 is cut to 0 and merely adds
        // candidates.
        return int(std::clamp((double(v) - origin) / cell_, -1.0, 1e6));
    }

    const std::vector<TRect>* rects_ = nullptr;
    TPoint origin_;
    double cell_ = 1;
    int cols_ = 0;
    int rows_ = 0;
    std::vector<std::vector<int>> cells_;
    std::vector<uint32_t> stamp_;
    uint32_t round_ = 0;
};

// Marker centres already reported, found by cell.
class CentreSet {
public:
    bool NearOne(TPoint p) const
    {
        // Cells are as wide as the merge distance, so a centre within reach lies in the same cell
        // or in one of its eight neighbours.
        const int64_t cx = Cell(p.x), cy = Cell(p.y);
        for (int64_t y = cy - 1; y <= cy + 1; ++y)
            for (int64_t x = cx - 1; x <= cx + 1; ++x) {
                const auto it = cells_.find(Key(x, y));
                if (it == cells_.end())
                    continue;
                for (const TPoint& q : it->second)
                    if (std::llabs(int64_t(q.x) - p.x) <= MergeDistance && std::llabs(int64_t(q.y) - p.y) <= MergeDistance)
                        return true;
            }
        return false;
    }
    void Add(TPoint p) { cells_[Key(Cell(p.x), Cell(p.y))].push_back(p); }

private:
    // Rounds towards minus infinity: -1 becomes (-1 - 1999) / 2000 = -1. Plain truncation would
    // put it into cell 0 together with 1999, making that cell twice as wide. The 64-bit step keeps
    // the subtraction from overflowing near the lowest coordinate.
    static int64_t Cell(int32_t v) { return num::div(v >= 0 ? v : int64_t(v) - (MergeDistance - 1), MergeDistance); }
    // x fills the upper half and y the lower. The cast to 32 bits stops the sign bits of a
    // negative y from spilling into x.
    static uint64_t Key(int64_t x, int64_t y) { return (uint64_t(x) << 32) ^ uint64_t(uint32_t(y)); }
    std::unordered_map<uint64_t, std::vector<TPoint>> cells_;
};

// Calls body(0) to body(count - 1), possibly at the same time and in no fixed order, so a body may
// write to nothing but the slot and the element of its own index. Settings the bodies need have to
// be set before the call.
template <typename F>
void ParallelFor(int count, int threads, F&& body)
{
    // A thread pays only for a few hundred polygon tests: starting it, and
    // waiting for it on a busy machine, costs more than fewer tests take.
    const TThreadGeometry geometry;
    // One thread is asked for per 256 items, within the given limit: 600 items on eight threads
    // ask for two.
    pf::ParallelFor(size_t(std::max(count, 0)), std::min(threads, count / 256), 16, [&body, &geometry](size_t k) {
        const TThreadGeometry::Applied same(geometry);
        body(int(k));
    });
}

// State of a single run. It keeps references to the rules and the step callback, so both must
// outlive it, and works directly on the element list in G.
class Runner {
public:
    Runner(const TDrcRules& rules, const TRect& checkRect, const TDrcStep& step, int threads)
        : rules_(rules), list_(G.Objekte), check_(checkRect), step_(step), threads_(threads)
    {
        NormalizeRect(check_);
        // The same area in mm, for the tests against outlines, which are in mm too.
        checkMM_ = NormalizeFloatRect({float(check_.Left / 10000.0), float(check_.Top / 10000.0),
                                       float(check_.Right / 10000.0), float(check_.Bottom / 10000.0)});
        if (threads_ <= 0)
            threads_ = pf::CoreThreads();
    }

    // The order of the calls is the order of the errors in the result. Each check returns at once
    // when its rule is off or the run was stopped, so a stopped run still delivers what was found
    // until then. The error list is moved out, hence one call per Runner.
    TDrcResult Run()
    {
        DrillSpacing();
        DrillSizes();
        TrackWidths();
        SilkWidths();
        CopperClearance();
        SilkOnPads();
        HolesOnSmd();
        SolderMask();
        return {std::move(errors_), aborted_};
    }

private:
    // The step of the common loop: false once Escape stopped the run.
    bool Tick(int index)
    {
        if (aborted_)
            return false;
        // An empty callback means a run without progress that cannot be stopped. The index starts
        // again with each check. Once set, the abort flag stays set.
        if (step_ && !step_(index, list_.Count()))
            aborted_ = true;
        return !aborted_;
    }

    void Add(TDrcText text, uint8_t kind, int32_t layer, const TRect& marker,
             std::vector<std::vector<TPoint>> outlines = {})
    {
        TDrcError e;
        e.Marker = marker;
        e.Outlines = std::move(outlines);
        e.Kind = kind;
        e.Layer = layer;
        e.Text = text;
        errors_.push_back(std::move(e));
    }

    // For checks that test the finished marker, margin included, rather than the element against
    // the area.
    void AddInArea(TDrcText text, uint8_t kind, int32_t layer, const TRect& marker)
    {
        if (Meets(marker, check_))
            Add(text, kind, layer, marker);
    }

    bool InArea(TObjekt& o) { return Meets(ElementRect(o), check_); }

    static bool DrilledCopperPad(const TObjekt& o)
    {
        return o.Kind == KindPad && IsCopperLayer(o.Layer) && num::rndClamp(o.Size2) > 0;
    }

    void DrillSpacing()
    {
        if (aborted_ || !rules_.DrillSpacing)
            return;
        const int32_t spacing = Units(rules_.DrillSpacingMM);
        // Pads sorted by x: only those within reach along x are compared.
        std::vector<int> pads;
        // The sizes of a pad are radii: DrillSizes doubles them to get diameters.
        double maxRadius = 0;
        for (int i = 0; i < list_.Count(); ++i)
            if (DrilledCopperPad(*list_[i])) {
                pads.push_back(i);
                maxRadius = std::max(maxRadius, double(list_[i]->Size2));
            }
        std::vector<int> byX = pads;
        std::sort(byX.begin(), byX.end(), [&](int a, int b) { return list_[a]->Pos.x < list_[b]->Pos.x; });
        // No pair closer than the spacing can lie further apart than this on either axis. With a
        // spacing of 5000 and a largest drill radius of 6000 it is 17002; the last 2 units absorb
        // the rounding of distance and gap.
        const double reach = std::max(0, spacing) + 2 * maxRadius + 2;
        // The last element has no later partner, so the loop ends before it; on an empty list it
        // does not run.
        for (int i = 0; i + 1 < list_.Count(); ++i) {
            if (!Tick(i))
                return;
            TObjekt& p = *list_[i];
            if (!DrilledCopperPad(p) || !InArea(p))
                continue;
            // First pad in x order that can be within reach; the scan then runs right until the
            // reach is exceeded.
            auto lo = std::lower_bound(byX.begin(), byX.end(), p.Pos.x - reach,
                                       [&](int k, double x) { return list_[k]->Pos.x < x; });
            std::vector<int> near;
            // Accepting later elements alone makes each pair come up once and keeps a pad from
            // meeting itself.
            for (auto it = lo; it != byX.end() && list_[*it]->Pos.x <= p.Pos.x + reach; ++it)
                if (*it > i && std::fabs(double(list_[*it]->Pos.y) - p.Pos.y) <= reach)
                    near.push_back(*it);
            // Back from x order to list order, so that the errors do not depend on where the pads
            // lie.
            std::sort(near.begin(), near.end());
            for (int j : near) {
                const TObjekt& s = *list_[j];
                const double dist = num::rndClamp(FPointDistance(p.Pos, s.Pos));
                // Distance from hole edge to hole edge. Centres 15000 apart with radii 4000 and
                // 6000 leave 5000, which satisfies a rule of 5000; at 14999 the pair is reported.
                // Overlapping holes give a negative gap.
                const int32_t gap = num::rndClamp(dist - p.Size2 - s.Size2);
                if (gap >= spacing)
                    continue;
                const TRect a = Rounded(p.Pos.x - p.Size2, p.Pos.y - p.Size2, p.Pos.x + p.Size2, p.Pos.y + p.Size2);
                const TRect b = Rounded(s.Pos.x - s.Size2, s.Pos.y - s.Size2, s.Pos.x + s.Size2, s.Pos.y + s.Size2);
                AddInArea(TDrcText::DrillsTooClose, 1, p.Layer, DrcMarkerRect(UnionRect(a, b)));
            }
        }
    }

    void DrillSizes()
    {
        if (aborted_ || !(rules_.DrillMin || rules_.DrillMax || rules_.RingMin))
            return;
        const int32_t dMin = Units(rules_.DrillMinMM), dMax = Units(rules_.DrillMaxMM), ringMin = Units(rules_.RingMinMM);
        for (int i = 0; i < list_.Count(); ++i) {
            if (!Tick(i))
                return;
            TObjekt& p = *list_[i];
            if (p.Kind != KindPad || !IsCopperLayer(p.Layer))
                continue;
            // Diameter of the drill, as the limits are diameters. Pads without a drill drop out
            // here.
            const int32_t d = num::rndClamp(double(p.Size2) * 2);
            if (d <= 0 || !InArea(p))
                continue;
            const TRect hole = Rounded(p.Pos.x - p.Size2, p.Pos.y - p.Size2, p.Pos.x + p.Size2, p.Pos.y + p.Size2);
            // The limits themselves are allowed: a drill exactly at the minimum or maximum gives
            // no error.
            if (rules_.DrillMin && d < dMin)
                AddInArea(TDrcText::DrillTooSmall, 2, p.Layer, DrcMarkerRect(hole));
            if (rules_.DrillMax && d > dMax)
                AddInArea(TDrcText::DrillTooBig, 3, p.Layer, DrcMarkerRect(hole));
            if (rules_.RingMin) {
                // Copper left between hole and pad edge. Radii of 5000 and 4000 give (10000 -
                // 8000) / 2 = 1000, too thin for a rule of 2000. Zero or less means that there is
                // no ring to measure, so it is no error here.
                const int32_t ring = num::rndClamp((double(p.Size1) * 2 - d) / 2);
                if (ring > 0 && ring < ringMin) {
                    const TRect pad =
                        Rounded(p.Pos.x - p.Size1, p.Pos.y - p.Size1, p.Pos.x + p.Size1, p.Pos.y + p.Size1);
                    AddInArea(TDrcText::RingTooThin, 5, p.Layer, DrcMarkerRect(pad));
                }
            }
        }
    }

    void TrackWidths()
    {
        if (aborted_ || !rules_.TrackMin)
            return;
        const int32_t minimum = Units(rules_.TrackMinMM);
        for (int i = 0; i < list_.Count(); ++i) {
            if (!Tick(i))
                return;
            TObjekt& o = *list_[i];
            // Filled rings are left out here, whereas SilkWidths measures rings whether filled or
            // not.
            const bool kind = o.Kind == KindTrack || (o.Kind == KindRing && !o.Fill) || o.Kind == KindText;
            int32_t width = 0;
            if (!kind || !IsCopperLayer(o.Layer) || o.KeepOut || IsHiddenComponentText(o) || !StrokeWidth(o, width) ||
                width >= minimum)
                continue;
            const TRect r = ElementRect(o);
            // The rectangle of a diagonal track can meet the area while the track itself runs past
            // it, so the outline decides. The cheap test comes first to save building outlines.
            if (!Meets(r, check_) || !RectTouchesPolygon(checkMM_, ObjektOutline(o, 1)))
                continue;
            Add(TDrcText::TrackTooThin, 4, o.Layer, DrcMarkerRect(r), TrackMarkerOutlines(o));
        }
    }

    void SilkWidths()
    {
        if (aborted_ || !rules_.SilkMin)
            return;
        const int32_t minimum = Units(rules_.SilkMinMM);
        for (int i = 0; i < list_.Count(); ++i) {
            if (!Tick(i))
                return;
            TObjekt& o = *list_[i];
            const bool kind = o.Kind == KindTrack || o.Kind == KindRing || o.Kind == KindText;
            int32_t width = 0;
            if (!kind || (o.Layer != 2 && o.Layer != 4) || IsHiddenComponentText(o) || !StrokeWidth(o, width) ||
                width >= minimum)
                continue;
            const TRect r = ElementRect(o);
            // Unlike for copper tracks, the bounding rectangle is enough here; no outline is
            // built.
            if (Meets(r, check_))
                Add(TDrcText::SilkTooThin, 10, o.Layer, DrcMarkerRect(r), TrackMarkerOutlines(o));
        }
    }

    // --- Copper clearance ---

    struct Pair {
        int i = 0;
        int j = 0;
        int layer = 0;
        // The polygons belong to the grown outlines held by the Runner, so a pair must not be used
        // after those are cleared.
        const pf::TPolygon32* a = nullptr;
        const pf::TPolygon32* b = nullptr;
        // First says whether the boxes of the outlines meet, later whether the outlines cross;
        // `bounds` is filled in the second case only.
        bool hit = false;
        TRect bounds;
    };

    struct Outline {
        std::unique_ptr<pf::TPolygon32> poly;
        // In mm, like the polygon; kept beside it so that pairs can be ruled out without walking
        // the points.
        TFloatRect bounds;
    };

    // The nets of the elements, found with one connectivity search: an
    // element already selected belongs to a net found before, so the
    // selection only grows as the search requires.
    class Nets {
    public:
        explicit Nets(const TObjektList& list) : net_(static_cast<size_t>(list.Count()), -1)
        {
            // The search holds the address of this object's own log, so a Nets object has to stay
            // where it was built.
            search_.LogEntered(&entered_);
        }
        int Of(int index)
        {
            if (net_[size_t(index)] < 0) {
                entered_.clear();
                // Enters the whole net of the element, which may cost a search over many elements;
                // later questions about any of them are answered from the table. The search works
                // with the Selected marks, which must be clear when the first net is looked for.
                search_.MarkConnected(index);
                const int id = next_++;
                for (int k : entered_)
                    net_[size_t(k)] = id;
                // Makes sure that the element itself has an id, even if the log does not list it.
                net_[size_t(index)] = id;
            }
            return net_[size_t(index)];
        }
        // -1 while the element's net is not known (it is then not in any
        // net found so far).
        int Known(int index) const { return net_[size_t(index)]; }

    private:
        std::vector<int> net_;
        std::vector<int> entered_;
        int next_ = 0;
        TConnectivitySearch search_;
    };

    // Builds a grown outline on first use and keeps it. A via has one slot per layer; any other
    // element has a single slot. The amount is not part of the slot, so all calls between two
    // clearings must pass the same one. The reference stays valid because the slot lists are not
    // resized during the check.
    const Outline& GrownFor(int index, int layer, int32_t amount)
    {
        TObjekt& o = *list_[index];
        Outline& slot = IsViaPad(o) ? viaGrown_[size_t(index)][size_t(layer - 1)] : grown_[size_t(index)];
        if (!slot.poly) {
            // The active layer must be set while the outline is built, as the shape of a via can
            // depend on it.
            const pf::ScopedValue active(G.ActiveLayer, uint8_t(layer));
            slot.poly = std::make_unique<pf::TPolygon32>(GrownOutline(o, amount, true));
            slot.bounds = FloatBounds(*slot.poly);
        }
        return slot;
    }

    // Two elements of different nets are too close when their outlines, both grown by the
    // clearance, cross. The steps are: growing rectangles for the grid, finding pairs, building
    // outlines, computing crossings, then reporting. The ground planes follow under the same
    // corner settings.
    void CopperClearance()
    {
        if (aborted_ || !rules_.Copper)
            return;
        const int n = list_.Count();
        const double mm = rules_.CopperMM;
        const int32_t c = Units(mm);
        // Ten units less than the clearance, so that elements exactly at the permitted distance do
        // not count as touching: 0.15 mm gives 1490 instead of 1500. Both elements of a pair grow
        // by this amount; GroundPlane grows just one and uses twice the distance.
        const int32_t grow = num::rndClamp(mm * 10000 - 10);
        // Grown rectangles get 45-degree cuts at their corners, so that they
        // follow the circular clearance contour closely.
        const double a = mm * 5000;
        // On the diagonal a square corner reaches sqrt(2) * a, a circle of radius a only a; a1 is
        // the excess. The cut that touches the circle removes sqrt(2) * a1 from each edge. For
        // 0.15 mm: a = 750, a1 = about 311, length about 439.
        const double a1 = std::sqrt(2 * a * a) - a;
        const pf::ScopedValue chamfer(G.ChamferCorners, 1);
        const pf::ScopedValue chamferLength(G.ChamferLength, std::sqrt(2 * a1 * a1));
        const pf::ScopedRestore<uint8_t> activeLayer(G.ActiveLayer);
        // The selection serves the net search; the outlines the search keeps
        // are built under the flags above: both go on every way out.
        struct Cleanup {
            const TObjektList& list;
            ~Cleanup()
            {
                // This runs before the corner settings above are restored, as locals are destroyed
                // in reverse order.
                for (TObjekt* o : list)
                    o->Selected = 0;
                FreeOutlineCaches(list);
            }
        } cleanup{list_};
        for (TObjekt* o : list_)
            o->Selected = 0;
        // Outlines kept from before were built without the corner cuts and must not be mixed with
        // the new ones.
        FreeOutlineCaches(list_);

        // Indexed like the element list; entries of elements that take no part stay unset and are
        // not entered in the grid.
        std::vector<TRect> rects(static_cast<size_t>(n));
        std::vector<char> part(static_cast<size_t>(n), 0);
        std::vector<int> ids;
        for (int k = 0; k < n; ++k) {
            if (!TakesPartInClearance(*list_[k]))
                continue;
            part[size_t(k)] = 1;
            ids.push_back(k);
        }
        // Each element is grown and measured on its own: side by side.
        {
            // Set once for the whole loop, because the flag is global and guards inside the bodies
            // would overwrite each other's value.
            const pf::ScopedValue padGrowing(G.PadGrowing, 1);
            ParallelFor(int(ids.size()), threads_, [&](int k) {
                TObjekt& o = *list_[ids[size_t(k)]];
                // Grown by the full clearance, 10 units more than the outlines later, so the
                // rectangles do not drop a pair that the outlines would report.
                const ScopedGrowth grown(o, c);
                rects[size_t(ids[size_t(k)])] = ObjektRect(o);
            });
        }
        RectGrid grid;
        grid.Build(rects, ids);
        grown_ = std::vector<Outline>(static_cast<size_t>(n));
        queued_.assign(static_cast<size_t>(n), 0);
        // Slot layer - 1 holds the outline for that layer, so layers 1 to 7 fit.
        viaGrown_ = std::vector<std::array<Outline, 7>>(static_cast<size_t>(n));
        Nets nets(list_);
        CentreSet centres;

        // Elements in blocks: the pairs of a block are found in list order,
        // their outline crossings computed side by side, and the results
        // taken back in list order, so the list is the same for any number
        // of threads.
        constexpr int Block = 512;
        for (int start = 0; start < n && !aborted_; start += Block) {
            std::vector<Pair> pairs;
            const int end = std::min(n, start + Block);
            for (int i = start; i < end; ++i) {
                // A stop ends the search for pairs, but those already found in this block are
                // still tested and reported; after that the outer loop ends as well.
                if (!Tick(i))
                    break;
                TObjekt& p = *list_[i];
                if (!part[size_t(i)] || !RectsOverlap(rects[size_t(i)], check_))
                    continue;
                for (int j : grid.Query(rects[size_t(i)])) {
                    // The query also returns the element itself and earlier ones; skipping them
                    // leaves each pair once, with the lower index first.
                    if (j <= i)
                        continue;
                    TObjekt& s = *list_[j];
                    if (!ShareCopperLayer(p, s) || !RectsOverlap(rects[size_t(i)], rects[size_t(j)]))
                        continue;
                    if (nets.Of(i) == nets.Known(j))
                        continue;
                    const bool pv = IsViaPad(p), sv = IsViaPad(s);
                    // A via reaches several layers, so the other element decides: a via and a
                    // track on layer 5 are compared on layer 5. Two vias, or two elements that are
                    // not vias, take the layer of the first.
                    const int layer = pv != sv ? (pv ? s.Layer : p.Layer) : p.Layer;
                    Pair pr;
                    pr.i = i;
                    pr.j = j;
                    pr.layer = layer;
                    pairs.push_back(pr);
                }
            }
            // The grown outlines that do not depend on the layer (neither
            // vias nor pads with thermal relief) side by side, each element
            // grown on its own; the others one at a time.
            {
                std::vector<int> wanted;
                for (const Pair& pr : pairs)
                    for (int e : {pr.i, pr.j}) {
                        const TObjekt& o = *list_[e];
                        // `queued_` keeps an element that occurs in several pairs of the block
                        // from being listed twice, which would let two threads grow the same
                        // element. Outlines from earlier blocks are reused.
                        if (!IsViaPad(o) && !o.Thermal && !grown_[size_t(e)].poly && !queued_[size_t(e)]) {
                            queued_[size_t(e)] = 1;
                            wanted.push_back(e);
                        }
                    }
                const pf::ScopedValue padGrowing(G.PadGrowing, 1);
                ParallelFor(int(wanted.size()), threads_, [&](int k) {
                    TObjekt& o = *list_[wanted[size_t(k)]];
                    Outline& slot = grown_[size_t(wanted[size_t(k)])];
                    // Must be the same amount as in the calls of GrownFor below, which find these
                    // slots filled and do not build them again.
                    const ScopedGrowth grownShape(o, grow);
                    slot.poly = std::make_unique<pf::TPolygon32>(ObjektOutline(o, 1));
                    slot.bounds = FloatBounds(*slot.poly);
                });
            }
            // Outlines are built one at a time: growing changes the elements.
            for (Pair& pr : pairs) {
                const Outline& oa = GrownFor(pr.i, pr.layer, grow);
                const Outline& ob = GrownFor(pr.j, pr.layer, grow);
                pr.a = oa.poly.get();
                pr.b = ob.poly.get();
                const TFloatRect x = oa.bounds, y = ob.bounds;
                // Most of the cost lies in the crossing test, so pairs whose boxes are apart are
                // dropped here.
                pr.hit = x.Left <= y.Right && y.Left <= x.Right && x.Top <= y.Bottom && y.Top <= x.Bottom;
            }
            ParallelFor(int(pairs.size()), threads_, [&](int k) {
                Pair& pr = pairs[size_t(k)];
                if (!pr.hit)
                    return;
                const std::vector<TFPoint> points = PolygonCrossingPoints(*pr.a, *pr.b);
                // CrossingBounds reads the first point, hence the test for an empty list before
                // it.
                pr.hit = !points.empty();
                if (pr.hit)
                    pr.bounds = CrossingBounds(points);
            });
            for (const Pair& pr : pairs) {
                if (!pr.hit)
                    continue;
                // At least twice the clearance on each side, 3000 units for 0.15 mm, so that a
                // tiny crossing is still visible.
                const TRect marker = AtLeast(pr.bounds, 2 * c);
                if (!RectsOverlap(marker, check_))
                    continue;
                // Half the width is added to the left edge, because the sum of two large
                // coordinates could overflow.
                const TPoint centre{marker.Left + (marker.Right - marker.Left) / 2,
                                    marker.Top + (marker.Bottom - marker.Top) / 2};
                // The layer plays no part: of several errors at one place the first in list order
                // stays, even if the others are on different layers.
                if (centres.NearOne(centre))
                    continue;
                centres.Add(centre);
                Add(TDrcText::Distance, 0, pr.layer, marker);
            }
        }
        grown_.clear();
        viaGrown_.clear();
        for (TObjekt* o : list_)
            o->Selected = 0;
        // Done here as well as in the guard, because GroundPlane comes next and must start without
        // the outlines of the net search.
        FreeOutlineCaches(list_);
        for (int layer : CopperLayerList)
            GroundPlane(layer, c, mm);
    }

    // Checks one layer that has a ground plane. An element's own clearance cuts a hole into the
    // plane. Two things can go wrong: an element without clearance sits in another's cut-out too
    // close to its edge, or an element's own cut-out is narrower than the rule.
    void GroundPlane(int layer, int32_t c, double mm)
    {
        if (aborted_ || !G.AutoMasse[size_t(layer - 1)])
            return;
        const pf::ScopedValue active(G.ActiveLayer, uint8_t(layer));
        // Twice the distance, since just the element grows and the cut-out edge stays: 0.15 mm
        // gives 2990.
        const int32_t grow = num::rndClamp(mm * 20000 - 10);
        const int n = list_.Count();
        // Every element is grown and outlined on its own below, side by
        // side; the layer and the growth flag stay as set for each step.
        auto grownOutline = [this](int k, int32_t amount) {
            TObjekt& o = *list_[k];
            const ScopedGrowth grown(o, amount);
            return ObjektOutline(o, 1);
        };
        std::vector<int> cutters;
        // Indexed like the element list, but filled for the cutters alone; it may be read only
        // through an index from `cutters`.
        std::vector<Outline> cutOut(static_cast<size_t>(n));
        for (int k = 0; k < n; ++k) {
            const TObjekt& o = *list_[k];
            if (ObjektOnLayer(o, layer) && (o.Clearance > 0 || o.KeepOut))
                cutters.push_back(k);
        }
        {
            const pf::ScopedValue padGrowing(G.PadGrowing, 1);
            ParallelFor(int(cutters.size()), threads_, [&](int m) {
                const int k = cutters[size_t(m)];
                const TObjekt& o = *list_[k];
                Outline& out = cutOut[size_t(k)];
                // A keep-out cuts exactly its own shape; other elements cut theirs widened by
                // their clearance on both sides.
                out.poly = std::make_unique<pf::TPolygon32>(grownOutline(k, o.KeepOut ? 0 : 2 * o.Clearance));
                out.bounds = FloatBounds(*out.poly);
            });
        }
        auto within = [](const TFloatRect& in, const TFloatRect& out) {
            return in.Left >= out.Left && in.Right <= out.Right && in.Top >= out.Top && in.Bottom <= out.Bottom;
        };
        // The cut-outs were built with the flag on; the element outlines compared with them are
        // built with it off.
        const pf::ScopedValue padGrowing(G.PadGrowing, 0);
        // Elements without a clearance of their own that sit in another
        // element's cut-out must keep the clearance from its edge.
        std::vector<int> plain;
        for (int k = 0; k < n; ++k) {
            const TObjekt& o = *list_[k];
            if (ObjektOnLayer(o, layer) && o.Clearance <= 0 && !o.KeepOut)
                plain.push_back(k);
        }
        std::vector<std::vector<TRect>> plainErrors(plain.size());
        ParallelFor(int(plain.size()), threads_, [&](int m) {
            const int k = plain[size_t(m)];
            const pf::TPolygon32 outline = ObjektOutline(*list_[k], 1);
            const TFloatRect pb = FloatBounds(outline);
            // Built at most once per element, and only if the element really lies inside some
            // cut-out.
            std::optional<pf::TPolygon32> zone;
            for (int g : cutters) {
                const Outline& cut = cutOut[size_t(g)];
                // The box test is cheap and necessary for containment, so it spares most of the
                // polygon tests.
                if (!within(pb, cut.bounds) || !PolygonInsidePolygon(outline, *cut.poly))
                    continue;
                if (!zone)
                    zone = grownOutline(k, grow);
                // The grown element still fits into the cut-out, so the plane is far enough away
                // on all sides.
                if (PolygonInsidePolygon(*zone, *cut.poly))
                    continue;
                const std::vector<TFPoint> points = PolygonCrossingPoints(*zone, *cut.poly);
                if (!points.empty())
                    plainErrors[size_t(m)].push_back(AtLeast(CrossingBounds(points), 2 * c));
            }
        });
        // Added after the parallel step in the order of the elements, so the result does not
        // depend on which thread finished first.
        for (const std::vector<TRect>& markers : plainErrors)
            for (const TRect& marker : markers)
                AddInArea(TDrcText::DistanceToGround, 0, layer, marker);
        // Elements whose own clearance from the plane is smaller than the
        // rule, unless another cut-out already keeps the plane away.
        std::vector<char> reported(cutters.size(), 0);
        ParallelFor(int(cutters.size()), threads_, [&](int m) {
            const int e = cutters[size_t(m)];
            const TObjekt& o = *list_[e];
            // An own clearance equal to the rule is enough. Keep-outs carry no clearance rule of
            // their own.
            if (o.Clearance >= c || o.KeepOut)
                return;
            const pf::TPolygon32 zone = grownOutline(e, grow);
            const TFloatRect zb = FloatBounds(zone);
            for (int g : cutters) {
                if (g == e)
                    continue;
                const Outline& cut = cutOut[size_t(g)];
                // The element with its full required distance lies inside another cut-out, so the
                // plane cannot come too close.
                if (within(zb, cut.bounds) && PolygonInsidePolygon(zone, *cut.poly))
                    return;
            }
            reported[size_t(m)] = RectTouchesPolygon(checkMM_, *cutOut[size_t(e)].poly);
        });
        for (size_t m = 0; m < cutters.size(); ++m) {
            if (!reported[m])
                continue;
            TObjekt& o = *list_[cutters[m]];
            const TRect marker = AtLeast(ObjektRect(o), 2 * c);
            if (!Meets(marker, check_))
                continue;
            // Tracks get another error kind and their own layer, so that the marker can follow
            // their outline; other elements get the rectangle on the plane's layer.
            if (o.Kind == KindTrack)
                Add(TDrcText::DistanceToGround, 4, o.Layer, marker, TrackMarkerOutlines(o));
            else
                Add(TDrcText::DistanceToGround, 0, layer, marker);
        }
        // The outlines kept now belong to this layer and these flags; the next layer must not find
        // them.
        FreeOutlineCaches(list_);
    }

    // --- Silkscreen, holes, mask ---

    void SilkOnPads()
    {
        if (aborted_ || !rules_.SilkOnPad)
            return;
        const pf::ScopedValue noSpokes(G.NoThermalOutline, 1);
        const int n = list_.Count();
        std::vector<TRect> rects(static_cast<size_t>(n));
        ParallelFor(n, threads_, [&](int k) { rects[size_t(k)] = ElementRect(*list_[k]); });
        std::vector<int> silk;
        for (int k = 0; k < n; ++k) {
            const TObjekt& o = *list_[k];
            if ((o.Layer == 2 || o.Layer == 4) && !IsHiddenComponentText(o))
                silk.push_back(k);
        }
        RectGrid grid;
        // Silkscreen elements alone are entered; the pads ask the grid.
        grid.Build(rects, silk);
        // The pairs whose rectangles meet, in list order; then their
        // outlines and overlap tests side by side; the errors in order.
        std::vector<std::pair<int, int>> pairs;
        // A stop ends the collecting; pairs found so far are still tested and reported.
        for (int i = 0; i < n && Tick(i); ++i) {
            const TObjekt& p = *list_[i];
            const bool pad = (p.Kind == KindPad && !IsBareHole(p)) || p.Kind == KindSmdPad;
            const bool top = ObjektOnLayer(p, 1), bottom = ObjektOnLayer(p, 3);
            if (!pad || !(top || bottom) || !Meets(rects[size_t(i)], check_))
                continue;
            for (int j : grid.Query(rects[size_t(i)])) {
                const TObjekt& s = *list_[j];
                // Layer 2 is held against pads on layer 1 and layer 4 against pads on layer 3.
                if (((s.Layer == 2 && top) || (s.Layer == 4 && bottom)) && RectsOverlap(rects[size_t(i)], rects[size_t(j)]))
                    pairs.emplace_back(i, j);
            }
        }
        std::vector<std::unique_ptr<pf::TPolygon32>> outlines(static_cast<size_t>(n));
        std::vector<int> needed;
        for (const auto& [i, j] : pairs)
            for (int k : {i, j})
                if (!outlines[size_t(k)]) {
                    // The empty polygon marks the slot as taken, so an element in several pairs is
                    // listed once and is filled by one thread.
                    outlines[size_t(k)] = std::make_unique<pf::TPolygon32>();
                    needed.push_back(k);
                }
        ParallelFor(int(needed.size()), threads_, [&](int k) {
            *outlines[size_t(needed[size_t(k)])] = ObjektOutline(*list_[needed[size_t(k)]], 1);
        });
        // Bytes for the same reason as in GroundPlane: threads write neighbouring entries.
        std::vector<char> overlap(pairs.size(), 0);
        ParallelFor(int(pairs.size()), threads_, [&](int k) {
            overlap[size_t(k)] = PolygonsOverlap(*outlines[size_t(pairs[size_t(k)].first)], *outlines[size_t(pairs[size_t(k)].second)]);
        });
        for (size_t k = 0; k < pairs.size(); ++k) {
            if (!overlap[k])
                continue;
            const auto [i, j] = pairs[k];
            // Marks where the two bounding rectangles overlap, which can be larger than the true
            // overlap of the outlines.
            AddInArea(TDrcText::SilkOnPad, 6, list_[j]->Layer, DrcMarkerRect(Intersection(rects[size_t(i)], rects[size_t(j)])));
        }
    }

    void HolesOnSmd()
    {
        if (aborted_ || !rules_.HoleOnSmd)
            return;
        const pf::ScopedValue noSpokes(G.NoThermalOutline, 1);
        const int n = list_.Count();
        std::vector<TRect> rects(static_cast<size_t>(n));
        std::vector<int> drilled;
        for (int k = 0; k < n; ++k) {
            TObjekt& o = *list_[k];
            if ((o.Kind == KindPad && IsCopperLayer(o.Layer) && o.Size2 > 0) || o.Kind == KindSmdPad) {
                // Needed for both kinds: SMD pads ask the grid, drilled pads are entered in it.
                rects[size_t(k)] = ElementRect(o);
                if (o.Kind == KindPad)
                    drilled.push_back(k);
            }
        }
        RectGrid grid;
        grid.Build(rects, drilled);
        struct Hole {
            std::unique_ptr<pf::TPolygon32> outline;
            TRect rect;
        };
        std::vector<Hole> holes(static_cast<size_t>(n));
        // Builds the outline of a hole on first use. It changes the pad and a global setting
        // meanwhile, so it belongs in a serial loop.
        auto hole = [&](int k) -> const Hole& {
            Hole& h = holes[size_t(k)];
            if (!h.outline) {
                // The pad shrunk to its drill: the hole itself.
                TObjekt& o = *list_[k];
                const pf::ScopedRestore<int32_t> extra(G.PadShapeExtra);
                const ScopedObjektShape keep(o);
                // With the outer size set to the drill, the rebuilt shape is the hole. The guards
                // above put the shape and G.PadShapeExtra back, and the rectangle is taken while
                // the pad is still shrunk.
                o.Size1 = o.Size2;
                RebuildPadShape(o, -1, 0);
                h.outline = std::make_unique<pf::TPolygon32>(ObjektOutline(o, 1));
                h.rect = ElementRect(o);
            }
            return h;
        };
        for (int i = 0; i < n; ++i) {
            if (!Tick(i))
                return;
            TObjekt& s = *list_[i];
            if (s.Kind != KindSmdPad || !IsCopperLayer(s.Layer) || !Meets(rects[size_t(i)], check_))
                continue;
            std::optional<pf::TPolygon32> smd;
            for (int j : grid.Query(rects[size_t(i)])) {
                // The rectangles are those of the whole pads, so this just narrows the choice; the
                // hole's own outline decides below.
                if (!RectsOverlap(rects[size_t(i)], rects[size_t(j)]))
                    continue;
                // Built for the first candidate and reused for the others; most SMD pads have no
                // hole nearby and need none.
                if (!smd)
                    smd = ObjektOutline(s, 1);
                const Hole& h = hole(j);
                if (PolygonsOverlap(*smd, *h.outline))
                    AddInArea(TDrcText::HoleOnSmd, 7, s.Layer, DrcMarkerRect(h.rect));
            }
        }
    }

    void SolderMask()
    {
        if (aborted_ || !(rules_.PadWithoutMask || rules_.MaskOutsidePads))
            return;
        for (int i = 0; i < list_.Count(); ++i) {
            if (!Tick(i))
                return;
            TObjekt& o = *list_[i];
            if (!IsCopperLayer(o.Layer))
                continue;
            const TRect r = ElementRect(o);
            if (!Meets(r, check_))
                continue;
            // The kind of element picks the rule: a pad should have an opening in the mask,
            // anything else on copper should not. Bare holes are exempt from the first.
            if (o.Kind == KindPad || o.Kind == KindSmdPad) {
                if (rules_.PadWithoutMask && !IsBareHole(o) && !o.SolderMask)
                    Add(TDrcText::PadWithoutMask, 8, o.Layer, DrcMarkerRect(r));
            } else if (rules_.MaskOutsidePads && HasMaskOpening(o)) {
                Add(TDrcText::ElementWithMask, 8, o.Layer, DrcMarkerRect(r), TrackMarkerOutlines(o));
            }
        }
    }

    const TDrcRules& rules_;
    TObjektList& list_;
    TRect check_;
    TFloatRect checkMM_;
    const TDrcStep& step_;
    int threads_;
    bool aborted_ = false;
    std::vector<TDrcError> errors_;
    // Indexed by list position, for elements that are not vias; vias use `viaGrown_`. Both are
    // filled during CopperClearance and emptied before the ground planes.
    std::vector<Outline> grown_;
    std::vector<char> queued_;
    std::vector<std::array<Outline, 7>> viaGrown_;
};

}  // namespace

namespace {

const QString DrcSection = QStringLiteral("DRC");

// One rule's switch and, for the measured ones, its value.
struct TRuleKey {
    bool TDrcRules::* on;
    const char* key;
    // Null for rules that are only switched on or off; then `valueKey` is null too and must not be
    // read.
    double TDrcRules::* mm;
    const char* valueKey;
    // In board units, as stored in the file: 1500 is 0.15 mm.
    int32_t defaultUnits;
};

// The keys are the names in the settings file; renaming one makes values stored under the old name
// unreadable. Reading and writing both go through this table, so a new rule needs just one row
// here.
const TRuleKey RuleKeys[] = {
    {&TDrcRules::Copper, "Kupfer", &TDrcRules::CopperMM, "WKupfer", 1500},
    {&TDrcRules::DrillSpacing, "Bohrungen", &TDrcRules::DrillSpacingMM, "WBohrungen", 5000},
    {&TDrcRules::DrillMin, "BohrMin", &TDrcRules::DrillMinMM, "WBohrMin", 3000},
    {&TDrcRules::DrillMax, "BohrMax", &TDrcRules::DrillMaxMM, "WBohrMax", 80000},
    {&TDrcRules::TrackMin, "TrackMin", &TDrcRules::TrackMinMM, "WTrackMin", 2000},
    {&TDrcRules::RingMin, "RingMin", &TDrcRules::RingMinMM, "WRingMin", 2000},
    {&TDrcRules::SilkMin, "BestMin", &TDrcRules::SilkMinMM, "WBestMin", 1500},
    {&TDrcRules::SilkOnPad, "SilkOnPad", nullptr, nullptr, 0},
    {&TDrcRules::HoleOnSmd, "HoleOnSMD", nullptr, nullptr, 0},
    {&TDrcRules::PadWithoutMask, "PadOhneLS", nullptr, nullptr, 0},
    {&TDrcRules::MaskOutsidePads, "LSFremd", nullptr, nullptr, 0},
};

}  // namespace

// Without a settings file, or where a key is missing, the rule is on and has its default value.
TDrcRules ReadDrcRules(const pf::IniFile* ini)
{
    TDrcRules r;
    for (const TRuleKey& k : RuleKeys) {
        r.*k.on = ini ? ini->ReadBool(DrcSection, QString::fromLatin1(k.key), true) : true;
        if (k.mm) {
            const int32_t units =
                ini ? ini->ReadInteger(DrcSection, QString::fromLatin1(k.valueKey), k.defaultUnits) : k.defaultUnits;
            // 80000 units become 8.0 mm; the division is in floating point, so fractions of a mm
            // survive.
            r.*k.mm = units / 10000.0;
        }
    }
    return r;
}

// Values are written even for rules that are switched off, so they are still there when the rule
// is switched on again.
void WriteDrcRules(pf::IniFile& ini, const TDrcRules& rules)
{
    for (const TRuleKey& k : RuleKeys) {
        ini.WriteBool(DrcSection, QString::fromLatin1(k.key), rules.*k.on);
        if (k.mm)
            ini.WriteInteger(DrcSection, QString::fromLatin1(k.valueKey), Units(rules.*k.mm));
    }
}

// The texts are given in the order German, English, French.
QString DrcErrorText(TDrcText text, int language)
{
    switch (text) {
    case TDrcText::Distance: return pf::Tr3(language, "Abstand", "Distance", "Distance");
    case TDrcText::DistanceToGround:
        return pf::Tr3(language, "Abstand zur AutoMasse", "Distance to ground plane", "Distance depuis plan de masse");
    case TDrcText::DrillsTooClose:
        return pf::Tr3(language, "Bohrungen zu nah", "Drillings too close", "Perçages trop près");
    case TDrcText::DrillTooSmall:
        return pf::Tr3(language, "Bohrung zu klein", "Drilling too small", "Perçages trop petits");
    case TDrcText::DrillTooBig: return pf::Tr3(language, "Bohrung zu gross", "Drilling too big", "Perçages trop gros");
    case TDrcText::TrackTooThin: return pf::Tr3(language, "Leiterbahn zu dünn", "Track too thin", "Piste trop fine");
    case TDrcText::RingTooThin:
        return pf::Tr3(language, "Ring zu dünn", "Annular ring too thin", "Anneaux trop petits");
    case TDrcText::SilkOnPad:
        return pf::Tr3(language, "Bestückung auf Pad", "Silkscreen on pad", "Sérigraphie sur pastille");
    case TDrcText::HoleOnSmd:
        return pf::Tr3(language, "Bohrung auf SMD-Pad", "Drilling on SMD pad", "Perçage sur pastille-CMS");
    case TDrcText::PadWithoutMask:
        return pf::Tr3(language, "Pad ohne Lötstopp", "Pad without soldermask", "Recouverte de vernis épargne");
    case TDrcText::ElementWithMask:
        return pf::Tr3(language, "Element mit Lötstopp", "Non-pad with soldermask", "Absence de vernis épargne");
    case TDrcText::SilkTooThin:
        return pf::Tr3(language, "Bestückungsdruck zu dünn", "Silkscreen too thin", "Sérigraphie trop fine");
    }
    return {};
}

// Runs on the element list in G and changes elements for short moments, so nothing else may read
// or edit the board meanwhile. A thread count of zero or less takes the number from
// pf::CoreThreads.
TDrcResult RunDrc(const TDrcRules& rules, const TRect& checkRect, const TDrcStep& step, int threads)
{
    return Runner(rules, checkRect, step, threads).Run();
}

// Screen y runs down while board y runs up, hence the minus sign. A window of 800 x 600 at zoom
// 0.01 gives x from 0 to 80000 and y from -60000 to 0. The zoom must not be zero.
TRect DrcWholeViewRect(int clientWidth, int clientHeight, double zoom)
{
    TRect r{0, -num::rndClamp(clientHeight / zoom), num::rndClamp(clientWidth / zoom), 0};
    NormalizeRect(r);
    return r;
}

// The same conversion with the scroll offset added before dividing. Scrolled by 100 and 50, a
// window of 800 x 600 at zoom 0.01 covers x from 10000 to 90000 and y from -65000 to -5000.
TRect DrcWindowRect(int scrollX, int scrollY, int clientRight, int clientBottom, double zoom)
{
    TRect r{num::rndClamp(scrollX / zoom), -num::rndClamp((clientBottom + scrollY) / zoom),
            num::rndClamp((clientRight + scrollX) / zoom), -num::rndClamp(scrollY / zoom)};
    NormalizeRect(r);
    return r;
}

TRect DrcMarkerRect(const TRect& r)
{
    TRect m{r.Left - DrcMarkerMargin, r.Top - DrcMarkerMargin, r.Right + DrcMarkerMargin, r.Bottom + DrcMarkerMargin};
    // The margin is added first and counts towards the minimum size, so only small elements are
    // widened further.
    return AtLeast(m, MinMarkerSize);
}

}  // namespace plq
