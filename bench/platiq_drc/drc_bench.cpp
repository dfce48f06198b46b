// The design-rule check of generated boards of 1,000 to 10,000 elements with
// ground planes on both copper sides, every rule on; and the same check on
// one and on four threads, to show what the cores bring. Also the boards of
// 10,000 elements the kit makes: the project `plq-harness sample OUT 10000`
// writes, and the tiles of every element kind the manufacturing benchmarks
// use, each on one thread and on all cores.
#include "../platiq_cam/large_board.h"
#include "platiq/model/drc_check.h"
#include "platiq/model/objekt.h"
#include "platiq/model/platine.h"
#include "platiq/model/view_state.h"
#include "tools/plq_fixtures.h"

#include <benchmark/benchmark.h>

#include <cmath>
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

TObjekt* AddPad(double x, double y, uint8_t layer, double outer, double drill, bool via)
{
    auto p = NewObjekt();
    InitPad(*p, At(x, y), layer, outer, drill, PadRound);
    p->Via = via;
    p->Clearance = 4000;
    return G.Objekte.Add(std::move(p));
}

// Cells of 10 elements on a 6 mm pitch, like a dense board of small parts:
// two pads joined by a track, two SMD pads with a track to a via, a
// silkscreen frame of two tracks, and one more track, which in every fifth
// cell comes too close to a pad of the next; a few elements break other rules.
void BuildBoard(int elements)
{
    ResetState();
    const int cells = elements / 10;
    const int cols = int(std::ceil(std::sqrt(double(cells) * 1.6)));
    const int rows = (cells + cols - 1) / cols;
    G.PlatineWidth = int32_t((cols * 6 + 10) * Mm);
    G.PlatineHeight = int32_t((rows * 6 + 10) * Mm);
    G.AutoMasse[0] = 1;
    G.AutoMasse[2] = 1;
    for (int k = 0; k < cells; ++k) {
        const double x = 5 + (k % cols) * 6, y = 5 + (k / cols) * 6;
        const uint8_t side = k % 2 ? 1 : 3;
        AddPad(x, y, side, 7000, 3500 - (k % 97 == 0 ? 2500 : 0), false);
        AddPad(x + 2.54, y, side, 7000, 3500, false);
        AddTrack({At(x, y), At(x + 2.54, y)}, 3000, side, 4000);
        auto smd = [&](double sx, double sy) {
            auto s = NewObjekt();
            InitSmdPad(*s, At(sx, sy), 12000, 8000, 1);
            s->Clearance = 4000;
            G.Objekte.Add(std::move(s));
        };
        smd(x, y + 2.5);
        smd(x + 2.0, y + 2.5);
        AddTrack({At(x + 2.0, y + 2.5), At(x + 3.5, y + 2.5), At(x + 3.5, y + 4)}, k % 53 == 0 ? 1500 : 2500, 1,
                 k % 71 == 0 ? 1000 : 4000);
        AddPad(x + 3.5, y + 4, 1, 5000, 2000, true);
        AddTrack({At(x - 1, y - 1), At(x + 4, y - 1)}, 1500, 2, 0);
        AddTrack({At(x - 1, y + 3.4), At(x + 4, y + 3.4)}, 1500, 2, 0);
        // Every fifth ends 0.075 mm short of the next cell's pad.
        AddTrack({At(x + 4.3, y + (k % 5 ? 1.5 : 0)), At(x + 5.1, y + (k % 5 ? 1.5 : 0))}, 2500,
                 uint8_t((k + 1) % 2 ? 1 : 3), 4000);
    }
}

// The check of the current board, again and again.
void RunLoaded(benchmark::State& state, int threads)
{
    const TRect all{0, -G.PlatineHeight, G.PlatineWidth, 0};
    size_t errors = 0;
    for (auto _ : state) {
        const TDrcResult r = RunDrc(TDrcRules{}, all, {}, threads);
        errors = r.Errors.size();
        benchmark::DoNotOptimize(errors);
    }
    state.counters["elements"] = double(G.Objekte.Count());
    state.counters["errors"] = double(errors);
}

void Run(benchmark::State& state, int threads)
{
    BuildBoard(int(state.range(0)));
    RunLoaded(state, threads);
}

void BM_DrcAllCores(benchmark::State& state) { Run(state, 0); }
void BM_DrcOneThread(benchmark::State& state) { Run(state, 1); }
void BM_DrcFourThreads(benchmark::State& state) { Run(state, 4); }

BENCHMARK(BM_DrcAllCores)->Arg(1000)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DrcOneThread)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DrcFourThreads)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Argument: threads (0: all cores).
void BM_DrcSampleProject(benchmark::State& state)
{
    ResetState();
    ResetProject();
    InstallProject(plq_fixtures::LargeProject(10000), false);
    RunLoaded(state, int(state.range(0)));
}
void BM_DrcEveryKindTiles(benchmark::State& state)
{
    LoadLargeBoard(10000);
    RunLoaded(state, int(state.range(0)));
}
BENCHMARK(BM_DrcSampleProject)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DrcEveryKindTiles)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
