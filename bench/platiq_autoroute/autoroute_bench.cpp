// One connection routed from the left edge to the right edge of a 300 x 200 mm
// board with 1,000 to 10,000 obstacles (small SMD pads and short tracks on
// the routing layer, with room between them), at a 0.4 mm lattice, the
// finest that covers the board's width: obstacle build, classification, wave
// and trace-back, as one click of the autoroute tool does them.
#include "platiq/model/autoroute_driver.h"
#include "platiq/model/objekt.h"
#include "platiq/model/objekt_list.h"
#include "platiq/model/view_state.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

using namespace plq;

namespace {

constexpr double Mm = 10000;

TFPoint At(double xMm, double yMm) { return MakeFPoint(xMm * Mm, -yMm * Mm); }

TObjekt* source = nullptr;
TObjekt* target = nullptr;

void BuildBoard(int obstacles, bool wall)
{
    ResetState();
    G.PlatineWidth = int32_t(300 * Mm);
    G.PlatineHeight = int32_t(200 * Mm);
    G.ActiveLayer = 1;
    auto smd = [](double x, double y, int32_t sx, int32_t sy) {
        auto s = NewObjekt();
        InitSmdPad(*s, At(x, y), sx, sy, 1);
        s->Clearance = 4000;
        return G.Objekte.Add(std::move(s));
    };
    source = smd(4, 100, 15000, 15000);
    target = smd(296, 100, 15000, 15000);
    // A wall across the middle with a gap at the top edge makes the search
    // window grow to nearly the whole board.
    if (wall) {
        auto t = NewObjekt();
        InitTrack(*t, 8000, 1);
        t->Points = {At(150, 12), At(150, 199)};
        G.Objekte.Add(std::move(t));
    }
    // Obstacles on a jittered grid over the board between the pads.
    const double area = 280.0 * 190.0;
    const double step = std::sqrt(area / obstacles);
    const int cols = int(280.0 / step), rows = (obstacles + cols - 1) / cols;
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> jitter(-0.2, 0.2);
    int made = 0;
    for (int r = 0; r < rows && made < obstacles; ++r)
        for (int c = 0; c < cols && made < obstacles; ++c, ++made) {
            const double x = 10 + (c + 0.5) * step + jitter(rng) * step;
            const double y = 5 + (r + 0.5) * (190.0 / rows) + jitter(rng) * step;
            if (made % 3 == 2) {
                auto t = NewObjekt();
                InitTrack(*t, 2500, 1);
                t->Points = {At(x, y), At(x + step * 0.3, y)};
                t->Clearance = 4000;
                G.Objekte.Add(std::move(t));
            } else {
                smd(x, y, int32_t(step * 0.25 * Mm), int32_t(step * 0.2 * Mm));
            }
        }
}

void Route(benchmark::State& state, bool wall)
{
    BuildBoard(int(state.range(0)), wall);
    TRouteSettings s;
    s.WidthMM = 0.2;
    s.ClearanceMM = 0.1;
    s.Pitch = RouteGridFor(s.WidthMM, s.ClearanceMM, false, 0);  // 4000 units
    s.FollowGrid = false;
    int routed = 0;
    size_t points = 0;
    for (auto _ : state) {
        state.PauseTiming();
        source->Links = {target};
        target->Links = {source};
        source->Selected = target->Selected = 1;
        state.ResumeTiming();
        const TRouteOutcome o = RouteSelectedConnection(s, {});
        state.PauseTiming();
        if (o == TRouteOutcome::Routed) {
            ++routed;
            points = G.Objekte[G.Objekte.Count() - 1]->Points.size();
            G.Objekte.Delete(G.Objekte.Count() - 1);
        }
        state.ResumeTiming();
    }
    state.counters["obstacles"] = double(G.Objekte.Count() - 2 - wall);
    state.counters["routed"] = double(routed) / double(state.iterations());
    state.counters["points"] = double(points);
}

void BM_RouteAcrossBoard(benchmark::State& state) { Route(state, false); }
void BM_RouteAroundWall(benchmark::State& state) { Route(state, true); }

BENCHMARK(BM_RouteAcrossBoard)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RouteAroundWall)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
