// All Gerber outputs of a board of 10,000 elements: the export should stay
// well below a third of a second.
#include "large_board.h"
#include "platiq/cam/gerber_export.h"
#include "platiq/fixture_board.h"
#include "platiq/model/geometry.h"
#include "platiq/model/view_state.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace plq;

namespace {

// The board and the job are set up once before the loop, so the timing covers ExportGerber alone;
// each pass repeats the same job in the same temporary folder, which is removed when the function
// returns.
void BM_AllGerberOutputs(benchmark::State& state)
{
    LoadLargeBoard(int(state.range(0)));
    QTemporaryDir dir;
    TGerberJob job;
    job.Folder = dir.path();
    job.Prefix = "large";
    job.Options.Outputs = AvailableGerberOutputs();
    job.Options.PunchHoles = true;
    int files = 0;
    for (auto _ : state)
        files = ExportGerber(job);
    // Holds the result of the last pass, since every pass overwrites it.
    state.counters["files"] = files;
    state.counters["elements"] = G.Objekte.Count();
}
BENCHMARK(BM_AllGerberOutputs)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Lives until main returns, so it spans all benchmark runs.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
