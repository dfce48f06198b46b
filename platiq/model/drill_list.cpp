#include "platiq/model/drill_list.h"

#include "platform/numeric.h"
#include "platiq/model/geometry.h"
#include "platiq/model/view_state.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace plq {

namespace {

// Holes whose drilled area differs by less than this are drilled once.
constexpr double NestedHoleSlack = 500;

int32_t DrillStep(int32_t rounding)
{
    switch (rounding) {
    case 1:
        return 1000;
    case 2:
        return 2000;
    default:
        return 1;
    }
}

TRect HoleRect(const TObjekt& pad)
{
    const double r = pad.Size2;
    TRect rect{num::rnd(pad.Pos.x - r), num::rnd(pad.Pos.y - r), num::rnd(pad.Pos.x + r), num::rnd(pad.Pos.y + r)};
    NormalizeRect(rect);
    return rect;
}

// Whether hole a's circle lies within hole b's circle.
bool HoleInside(const TObjekt& a, const TObjekt& b)
{
    return FPointDistance(a.Pos, b.Pos) + a.Size2 <= b.Size2;
}

// A uniform grid of cells over a set of boxes or points: only what shares a
// cell can overlap or be near, so each hole meets its neighbours only.
class CellGrid {
public:
    // Cells of about `cell` units over [minX, maxX] x [minY, maxY].
    CellGrid(int64_t minX, int64_t minY, int64_t maxX, int64_t maxY, int64_t cell)
        : minX_(minX), minY_(minY), cell_(std::max<int64_t>(cell, 1))
    {
        columns_ = int(std::min<int64_t>((maxX - minX) / cell_ + 1, MaxSide));
        rows_ = int(std::min<int64_t>((maxY - minY) / cell_ + 1, MaxSide));
    }

    int Columns() const { return columns_; }
    int Rows() const { return rows_; }
    double CellSize() const { return double(cell_); }
    int Column(double x) const { return Clamp((x - double(minX_)) / double(cell_), columns_); }
    int Row(double y) const { return Clamp((y - double(minY_)) / double(cell_), rows_); }
    int Index(int column, int row) const { return row * columns_ + column; }

    // Fills the cells from (column range, row range) per item, in two passes.
    template <class Span>
    void Build(size_t items, Span span)
    {
        start_.assign(size_t(columns_) * size_t(rows_) + 1, 0);
        for (size_t i = 0; i < items; ++i)
            ForCells(span(i), [this](int c) { ++start_[size_t(c) + 1]; });
        for (size_t c = 1; c < start_.size(); ++c)
            start_[c] += start_[c - 1];
        live_.assign(start_.begin(), start_.end() - 1);
        items_.resize(start_.back());
        for (size_t i = 0; i < items; ++i)
            ForCells(span(i), [this, i](int c) { items_[size_t(live_[size_t(c)]++)] = int32_t(i); });
    }

    // The items of a cell still present.
    const int32_t* Begin(int c) const { return items_.data() + start_[size_t(c)]; }
    const int32_t* End(int c) const { return items_.data() + live_[size_t(c)]; }

    // Takes an item out of its one cell.
    void Remove(int c, int32_t item)
    {
        int32_t* first = items_.data() + start_[size_t(c)];
        int32_t* last = items_.data() + live_[size_t(c)];
        int32_t* at = std::find(first, last, item);
        if (at != last) {
            *at = last[-1];
            --live_[size_t(c)];
        }
    }

    struct Span {
        int c0, r0, c1, r1;
    };

    template <class F>
    void ForCells(const Span& s, F f) const
    {
        for (int r = s.r0; r <= s.r1; ++r)
            for (int c = s.c0; c <= s.c1; ++c)
                f(Index(c, r));
    }

private:
    static constexpr int64_t MaxSide = 2048;
    static int Clamp(double v, int n) { return v < 0 ? 0 : v >= n ? n - 1 : int(v); }

    int64_t minX_, minY_, cell_;
    int columns_ = 1, rows_ = 1;
    std::vector<int32_t> start_;
    std::vector<int32_t> live_;
    std::vector<int32_t> items_;
};

// A cell edge that holds about `perCell` of `count` items spread over the box.
int64_t CellFor(int64_t width, int64_t height, size_t count, double perCell)
{
    const double area = std::max(1.0, double(width) * double(height));
    return int64_t(std::ceil(std::sqrt(area * perCell / double(std::max<size_t>(count, 1)))));
}

}  // namespace

// Each hole is compared with the later ones in list order, and a dropped hole
// takes part in no further comparison; only pairs whose squares overlap can
// nest, and the grid hands over exactly those (in list order), so the outcome
// is that of comparing every pair.
void DropNestedHoles(std::vector<TObjekt*>& holes)
{
    const size_t n = holes.size();
    if (n < 2)
        return;
    std::vector<TRect> rects;
    rects.reserve(n);
    int64_t minX = INT32_MAX, minY = INT32_MAX, maxX = INT32_MIN, maxY = INT32_MIN;
    std::vector<int64_t> widths;
    widths.reserve(n);
    for (const TObjekt* h : holes) {
        const TRect r = HoleRect(*h);
        rects.push_back(r);
        minX = std::min<int64_t>(minX, r.Left);
        minY = std::min<int64_t>(minY, r.Top);
        maxX = std::max<int64_t>(maxX, r.Right);
        maxY = std::max<int64_t>(maxY, r.Bottom);
        widths.push_back(int64_t(r.Right) - r.Left);
    }
    // Cells no smaller than a typical hole, so that most holes sit in a few.
    std::nth_element(widths.begin(), widths.begin() + ptrdiff_t(n / 2), widths.end());
    const int64_t cell = std::max(widths[n / 2] + 1, CellFor(maxX - minX, maxY - minY, n, 2.0));
    CellGrid grid(minX, minY, maxX, maxY, cell);
    constexpr int MaxCellsOfOne = 64;
    std::vector<char> large(n, 0);
    std::vector<int32_t> largeOnes;
    auto span = [&](size_t i) {
        const TRect& r = rects[i];
        CellGrid::Span s{grid.Column(r.Left), grid.Row(r.Top), grid.Column(r.Right), grid.Row(r.Bottom)};
        if (int64_t(s.c1 - s.c0 + 1) * (s.r1 - s.r0 + 1) > MaxCellsOfOne)
            s = {0, 0, -1, -1};  // a hole over many cells is met by every hole instead
        return s;
    };
    for (size_t i = 0; i < n; ++i) {
        const CellGrid::Span s = span(i);
        if (s.c1 < s.c0) {
            large[i] = 1;
            largeOnes.push_back(int32_t(i));
        }
    }
    grid.Build(n, span);

    std::vector<char> dropped(n, 0);
    std::vector<int32_t> candidates;
    for (size_t i = 0; i < n; ++i) {
        candidates.clear();
        if (large[i]) {
            for (size_t j = i + 1; j < n; ++j)
                candidates.push_back(int32_t(j));
        } else {
            grid.ForCells(span(i), [&](int c) {
                for (const int32_t* j = grid.Begin(c); j != grid.End(c); ++j)
                    if (size_t(*j) > i)
                        candidates.push_back(*j);
            });
            for (const int32_t j : largeOnes)
                if (size_t(j) > i)
                    candidates.push_back(j);
            std::sort(candidates.begin(), candidates.end());
            candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
        }
        for (size_t k = 0; k < candidates.size() && !dropped[i]; ++k) {
            const size_t j = size_t(candidates[k]);
            if (dropped[j] || !RectsOverlap(rects[i], rects[j]))
                continue;
            const TObjekt& a = *holes[i];
            const TObjekt& b = *holes[j];
            if (HoleInside(a, b)) {
                dropped[i] = 1;
                continue;
            }
            if (HoleInside(b, a)) {
                dropped[j] = 1;
                continue;
            }
            const bool aBigger = a.Size2 > b.Size2;
            const TObjekt& big = aBigger ? a : b;
            const TObjekt& small = aBigger ? b : a;
            if (FPointDistance(a.Pos, b.Pos) + small.Size2 - big.Size2 < NestedHoleSlack)
                dropped[aBigger ? j : i] = 1;
        }
    }
    size_t k = 0;
    for (size_t i = 0; i < n; ++i)
        if (!dropped[i])
            holes[k++] = holes[i];
    holes.resize(k);
}

// Nearest-neighbour order from `start`: each next hole is the nearest one
// left, the first in the list as it stands when two are equally near. The
// grid is searched ring by ring around the current hole until no unsearched
// cell can hold anything nearer.
void OrderForDrilling(std::vector<TObjekt*>& pads, TFPoint start)
{
    const size_t n = pads.size();
    if (n < 2)
        return;
    double minX = pads[0]->Pos.x, maxX = minX, minY = pads[0]->Pos.y, maxY = minY;
    for (const TObjekt* p : pads) {
        minX = std::min<double>(minX, p->Pos.x);
        maxX = std::max<double>(maxX, p->Pos.x);
        minY = std::min<double>(minY, p->Pos.y);
        maxY = std::max<double>(maxY, p->Pos.y);
    }
    const int64_t x0 = int64_t(std::floor(minX)), y0 = int64_t(std::floor(minY));
    const int64_t x1 = int64_t(std::ceil(maxX)), y1 = int64_t(std::ceil(maxY));
    CellGrid grid(x0, y0, x1, y1, CellFor(x1 - x0, y1 - y0, n, 2.0));
    std::vector<int> cellOf(n);
    for (size_t i = 0; i < n; ++i)
        cellOf[i] = grid.Index(grid.Column(pads[i]->Pos.x), grid.Row(pads[i]->Pos.y));
    grid.Build(n, [&](size_t i) {
        const int c = cellOf[i] % grid.Columns(), r = cellOf[i] / grid.Columns();
        return CellGrid::Span{c, r, c, r};
    });

    // The list is permuted as the walk goes: where each item stands now.
    std::vector<TObjekt*> order = pads;
    std::vector<size_t> at(n);
    std::vector<size_t> item(n);
    for (size_t i = 0; i < n; ++i)
        at[i] = item[i] = i;
    // Rounding of the squared distances and of the cell bound, in units.
    constexpr double Margin = 1.0;
    TFPoint current = start;
    const int maxRing = std::max(grid.Columns(), grid.Rows());
    for (size_t k = 0; k < n; ++k) {
        const int cc = grid.Column(current.x), cr = grid.Row(current.y);
        int32_t best = -1;
        double bestDist = std::numeric_limits<double>::infinity();
        double bestSquare = std::numeric_limits<double>::infinity();
        auto consider = [&](int c) {
            for (const int32_t* p = grid.Begin(c); p != grid.End(c); ++p) {
                const TFPoint q = pads[size_t(*p)]->Pos;
                const double dx = double(q.x) - current.x, dy = double(q.y) - current.y;
                const double square = dx * dx + dy * dy;
                if (square > bestSquare * (1 + 1e-9) + Margin)
                    continue;
                const double d = FPointDistance(q, current);
                if (d < bestDist || (d == bestDist && at[size_t(*p)] < at[size_t(best)])) {
                    best = *p;
                    bestDist = d;
                    bestSquare = square;
                }
            }
        };
        for (int ring = 0; ring <= maxRing; ++ring) {
            if (best >= 0 && double(ring - 1) * grid.CellSize() > bestDist + Margin)
                break;
            const int c0 = cc - ring, c1 = cc + ring, r0 = cr - ring, r1 = cr + ring;
            const int cLow = std::max(c0, 0), cHigh = std::min(c1, grid.Columns() - 1);
            for (int r = std::max(r0, 0); r <= std::min(r1, grid.Rows() - 1); ++r) {
                if (r == r0 || r == r1) {
                    for (int c = cLow; c <= cHigh; ++c)
                        consider(grid.Index(c, r));
                } else {
                    if (c0 >= 0)
                        consider(grid.Index(c0, r));
                    if (c1 < grid.Columns())
                        consider(grid.Index(c1, r));
                }
            }
        }
        grid.Remove(cellOf[size_t(best)], best);
        // The same swap as a walk over the list would make.
        const size_t from = at[size_t(best)];
        const size_t displaced = item[k];
        std::swap(order[k], order[from]);
        item[from] = displaced;
        at[displaced] = from;
        item[k] = size_t(best);
        at[size_t(best)] = k;
        current = pads[size_t(best)]->Pos;
    }
    pads = std::move(order);
}

namespace {

void ShiftBy(TObjektList& list, double dx, double dy)
{
    for (TObjekt* o : list)
        MoveObjekt(*o, dx, dy);
}

// The move that brings the zero point to the origin corner; none when output
// is not relative to the zero point.
bool CamShift(double& dx, double& dy)
{
    if (!G.CamNullpunkt)
        return false;
    dx = -double(G.Nullpunkt.x);
    dy = -(double(G.Nullpunkt.y) + G.PlatineHeight);
    return true;
}

}  // namespace

TDrillList BuildDrillList(bool pads, bool vias, bool singleTool, bool onlySelected, int32_t rounding)
{
    const int32_t step = DrillStep(rounding);
    auto diameter = [step](const TObjekt& p) { return num::rnd(num::rnd(2.0 * p.Size2 / step) * double(step)); };

    std::vector<TObjekt*> holes;
    for (TObjekt* o : G.Objekte) {
        if (o->Kind != KindPad || !(IsCopperLayer(o->Layer) || o->Layer == 7))
            continue;
        if (diameter(*o) <= 0 || (onlySelected && !o->Selected))
            continue;
        if (o->Via ? vias : pads)
            holes.push_back(o);
    }
    DropNestedHoles(holes);

    TDrillList tools;
    if (singleTool) {
        tools.push_back({0, holes});
    } else {
        for (TObjekt* h : holes) {
            const int32_t d = diameter(*h);
            auto it = std::lower_bound(tools.begin(), tools.end(), d,
                                       [](const TDrillTool& t, int32_t v) { return t.Diameter < v; });
            if (it == tools.end() || it->Diameter != d)
                it = tools.insert(it, {d, {}});
            it->Pads.push_back(h);
        }
    }
    for (TDrillTool& t : tools)
        OrderForDrilling(t.Pads, MakeFPoint(0, -double(G.PlatineHeight)));
    return tools;
}

TPoint CamOrigin()
{
    if (G.CamNullpunkt)
        return G.Nullpunkt;
    return {0, -G.PlatineHeight};
}

void ShiftToCamOrigin()
{
    double dx, dy;
    if (CamShift(dx, dy))
        ShiftBy(G.Objekte, dx, dy);
}

void ShiftFromCamOrigin()
{
    double dx, dy;
    if (CamShift(dx, dy))
        ShiftBy(G.Objekte, -dx, -dy);
}

CamOriginShift::CamOriginShift()
{
    double dx, dy;
    if (!CamShift(dx, dy))
        return;
    saved_.reserve(size_t(G.Objekte.Count()));
    for (TObjekt* o : G.Objekte)
        saved_.emplace_back(o, SaveObjektShape(*o));
    ShiftBy(G.Objekte, dx, dy);
}

CamOriginShift::~CamOriginShift()
{
    for (const auto& [obj, shape] : saved_)
        RestoreObjektShape(*obj, shape);
}

}  // namespace plq
