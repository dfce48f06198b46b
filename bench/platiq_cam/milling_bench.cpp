// Isolation milling of a board of 10,000 elements in three passes (goal:
// under 2 s), and its drill file (goal: under 0.1 s).
#include "large_board.h"
#include "platiq/cam/excellon.h"
#include "platiq/cam/hpgl_program.h"
#include "platiq/cam/milling_paths.h"
#include "platiq/model/drill_list.h"
#include "platiq/model/platine.h"
#include "platiq/model/view_state.h"
#include "tools/plq_fixtures.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace plq;

namespace {

std::vector<TObjekt*> TopCopper()
{
    std::vector<TObjekt*> elements;
    G.AutoMasse.fill(0);
    for (TObjekt* e : G.Objekte)
        if (IsMillable(*e, 1, false))
            elements.push_back(e);
    return elements;
}

void BM_IsolationMilling(benchmark::State& state)
{
    LoadLargeBoard(int(state.range(0)));
    const std::vector<TObjekt*> elements = TopCopper();
    MillingThreads = int(state.range(1));
    size_t paths = 0;
    for (auto _ : state)
        paths = MillIsolationPaths(elements, 2000, 25, 3)->Paths.size();
    state.counters["paths"] = double(paths);
    state.counters["elements"] = double(elements.size());
}
// Second argument: threads (0: as many as the processor has).
BENCHMARK(BM_IsolationMilling)->Args({10000, 1})->Args({10000, 0})->Unit(benchmark::kMillisecond)->UseRealTime();

void RunMillingProgram(benchmark::State& state, const TMillingOptions& o)
{
    const QStringList jobs = BuildJobList(o, MillingAvailability(o), 1);
    qsizetype lines = 0;
    for (auto _ : state)
        lines = BuildMillingProgram(o, jobs, nullptr).size();
    state.counters["lines"] = double(lines);
    FreeMillingPaths();
}

// The whole program of the top side: paths, sorting and thinning, HPGL lines.
void BM_MillingProgram(benchmark::State& state)
{
    LoadLargeBoard(int(state.range(0)));
    G.AutoMasse.fill(0);
    TMillingOptions o;
    o.ToolWidth = 2000;
    o.Passes = 3;
    o.MillBottom = false;
    RunMillingProgram(state, o);
}
BENCHMARK(BM_MillingProgram)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// What `plq-harness milling` makes of the project `plq-harness sample OUT
// 10000` writes: both sides with a 0.2 mm tool, the holes and the outline.
void BM_MillingSampleProject(benchmark::State& state)
{
    ResetState();
    ResetProject();
    InstallProject(plq_fixtures::LargeProject(int(state.range(0))), false);
    RunMillingProgram(state, CommandLineMillingOptions());
}
BENCHMARK(BM_MillingSampleProject)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExcellonExport(benchmark::State& state)
{
    LoadLargeBoard(int(state.range(0)));
    QTemporaryDir dir;
    int holes = 0;
    for (auto _ : state)
        holes = WriteExcellonFile(dir.filePath("large.drl"), TExcellonOptions());
    state.counters["holes"] = holes;
}
BENCHMARK(BM_ExcellonExport)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
