// The connectivity search on generated boards: the one-bit picture of a
// layer, a net through two ground planes, a net of plain copper, the flood
// fill of a whole layer, and chains of tracks as long as 100,000 elements.
#include "platiq/model/connectivity.h"
#include "platiq/model/objekt.h"
#include "platiq/model/view_state.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace plq;

namespace {

constexpr double Mm = 10000;

TFPoint At(double xMm, double yMm) { return MakeFPoint(xMm * Mm, -yMm * Mm); }

TObjekt* AddTrack(std::vector<TFPoint> points, int32_t width, uint8_t layer, int32_t clearance)
{
    auto o = NewObjekt();
    InitTrack(*o, width, layer);
    o->Points = std::move(points);
    o->Clearance = clearance;
    return G.Objekte.Add(std::move(o));
}

// A 160 x 100 mm board with ground planes on both sides: 50 x 30 pads on a
// 3 mm pitch, every fourth with thermal relief; each row of pads joined in
// pairs by tracks on alternating sides, a via beside every tenth pad.
void BuildPlaneBoard()
{
    ResetState();
    G.PlatineWidth = 1600000;
    G.PlatineHeight = 1000000;
    G.AutoMasse[0] = 1;
    G.AutoMasse[2] = 1;
    for (int row = 0; row < 30; ++row)
        for (int col = 0; col < 50; ++col) {
            const double x = 5 + col * 3, y = 5 + row * 3;
            auto p = NewObjekt();
            InitPad(*p, At(x, y), col % 2 ? 1 : 3, 7000, 3500, PadRound);
            p->Clearance = 3000;
            p->Thermal = (row * 50 + col) % 4 == 0;
            G.Objekte.Add(std::move(p));
            if (col % 2 == 0)
                AddTrack({At(x, y), At(x + 3, y)}, 2500, uint8_t(row % 2 ? 1 : 3), 3000);
            if ((row * 50 + col) % 10 == 5) {
                auto v = NewObjekt();
                InitPad(*v, At(x + 1.5, y + 1.5), 1, 4000, 2000, PadRound);
                v->Via = 1;
                v->Clearance = 3000;
                G.Objekte.Add(std::move(v));
            }
        }
}

void ClearSelection()
{
    for (TObjekt* o : G.Objekte)
        o->Selected = 0;
}

// A fresh net from element `start`; its size.
int SearchFrom(int start)
{
    ClearSelection();
    FindConnected(start);
    int selected = 0;
    for (TObjekt* o : G.Objekte)
        selected += o->Selected;
    return selected;
}

void BM_RenderLayerBitmap(benchmark::State& state)
{
    BuildPlaneBoard();
    for (auto _ : state) {
        auto bitmap = RenderLayerBitmap(1);
        benchmark::DoNotOptimize(bitmap.get());
    }
    state.counters["elements"] = G.Objekte.Count();
}
BENCHMARK(BM_RenderLayerBitmap)->Unit(benchmark::kMillisecond);

// From a pad with relief: both planes are rendered and flooded.
void BM_NetThroughPlanes(benchmark::State& state)
{
    BuildPlaneBoard();
    int selected = 0;
    for (auto _ : state)
        selected = SearchFrom(0);
    state.counters["net"] = selected;
}
BENCHMARK(BM_NetThroughPlanes)->Unit(benchmark::kMillisecond);

// From a pad without relief: two pads and their track, no picture.
void BM_NetOfPlainCopper(benchmark::State& state)
{
    BuildPlaneBoard();
    const int start = 2;  // the second pad of the first row
    for (auto _ : state)
        benchmark::DoNotOptimize(SearchFrom(start));
}
BENCHMARK(BM_NetOfPlainCopper)->Unit(benchmark::kMicrosecond);

// What the design-rule check does: one fresh search per net, here 100.
void BM_HundredSearches(benchmark::State& state)
{
    BuildPlaneBoard();
    for (auto _ : state)
        for (int i = 0; i < 100; ++i)
            benchmark::DoNotOptimize(SearchFrom((i * 37) % G.Objekte.Count()));
}
BENCHMARK(BM_HundredSearches)->Unit(benchmark::kMillisecond);

void BM_FloodFillWholeLayer(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        TLayerBitmap bitmap(5000, 5000);
        bitmap.Image().fill(1);
        state.ResumeTiming();
        benchmark::DoNotOptimize(bitmap.FloodFill(2500, 2500));
    }
}
BENCHMARK(BM_FloodFillWholeLayer)->Unit(benchmark::kMillisecond);

// A chain of tracks in rows of 100, each touching the next; with the
// second argument the tracks have no clearance and lie in a ground plane,
// so that every one of them is also tried through the plane.
void BuildChain(int count, bool inPlane)
{
    ResetState();
    G.PlatineWidth = 1100000;
    G.PlatineHeight = 1100000;
    G.AutoMasse[0] = inPlane;
    const int perRow = 100;
    const double pitch = 1000000.0 / perRow;
    const double rowStep = std::max(1500.0, 1000000.0 / (count / (perRow + 1) + 1));
    double x = 10000, y = -10000, dir = 1;
    for (int i = 0; i < count; ++i) {
        const TFPoint a = MakeFPoint(x, y);
        if (i % (perRow + 1) == perRow) {
            y -= rowStep;
            dir = -dir;
        } else {
            x += dir * pitch;
        }
        AddTrack({a, MakeFPoint(x, y)}, 500, 1, inPlane ? 0 : 4000);
    }
}

void BM_Chain(benchmark::State& state)
{
    BuildChain(int(state.range(0)), state.range(1) != 0);
    int selected = 0;
    for (auto _ : state)
        selected = SearchFrom(0);
    state.counters["net"] = selected;
}
BENCHMARK(BM_Chain)->Args({20000, 0})->Args({100000, 0})->Args({20000, 1})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
