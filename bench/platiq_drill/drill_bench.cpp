// The drill list of a board with 20,000 holes (goal: under 20 ms): nested
// holes are found among neighbours only, and the drilling order is a nearest
// neighbour walk.
#include "platiq/model/drill_list.h"
#include "platiq/model/view_state.h"

#include <benchmark/benchmark.h>

#include <random>

using namespace plq;

namespace {

// Holes at random on a 300 x 200 mm board in five drill sizes, some of them
// within others.
void LoadHoles(int holes)
{
    ResetState();
    G.PlatineWidth = 3000000;
    G.PlatineHeight = 2000000;
    std::mt19937 random(7);
    std::uniform_real_distribution<double> x(0, G.PlatineWidth), y(-double(G.PlatineHeight), 0);
    const double radii[] = {3000, 4000, 5000, 6500, 10000};
    for (int i = 0; i < holes; ++i) {
        const TFPoint at = MakeFPoint(x(random), y(random));
        const double r = radii[random() % 5];
        auto pad = NewObjekt();
        InitPad(*pad, at, 1, float(r + 4000), float(r), PadRound);
        G.Objekte.Add(std::move(pad));
        if (i % 10 == 0 && ++i < holes) {  // a smaller hole drilled within it
            auto inner = NewObjekt();
            InitPad(*inner, at, 1, 5000, 2000, PadRound);
            G.Objekte.Add(std::move(inner));
        }
    }
}

void BM_DrillList(benchmark::State& state)
{
    LoadHoles(int(state.range(0)));
    size_t tools = 0;
    for (auto _ : state)
        tools = BuildDrillList(true, true, false, false, 0).size();
    state.counters["tools"] = double(tools);
}
BENCHMARK(BM_DrillList)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
