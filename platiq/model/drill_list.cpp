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

// Drops holes drilled within other holes. Nesting is judged by the circles:
// a small hole near the corner of a large hole's square is still a hole of
// its own.
void DropNestedHoles(std::vector<TObjekt*>& holes)
{
    std::vector<TRect> rects;
    rects.reserve(holes.size());
    for (const TObjekt* h : holes)
        rects.push_back(HoleRect(*h));
    std::vector<char> dropped(holes.size(), 0);
    for (size_t i = 0; i < holes.size(); ++i) {
        for (size_t j = i + 1; j < holes.size() && !dropped[i]; ++j) {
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
    for (size_t i = 0; i < holes.size(); ++i)
        if (!dropped[i])
            holes[k++] = holes[i];
    holes.resize(k);
}

// Nearest-neighbour order from the board's lower left corner.
void OrderForDrilling(std::vector<TObjekt*>& pads)
{
    TFPoint current = MakeFPoint(0, -double(G.PlatineHeight));
    for (size_t k = 0; k < pads.size(); ++k) {
        size_t best = k;
        double bestDist = std::numeric_limits<double>::infinity();
        for (size_t m = k; m < pads.size(); ++m) {
            const double d = FPointDistance(pads[m]->Pos, current);
            if (d < bestDist) {
                bestDist = d;
                best = m;
            }
        }
        std::swap(pads[k], pads[best]);
        current = pads[k]->Pos;
    }
}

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
        OrderForDrilling(t.Pads);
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
