// All Gerber outputs of a board of 10,000 elements: the export should stay
// well below a third of a second.
#include "platiq/cam/gerber_export.h"
#include "platiq/fixture_board.h"
#include "platiq/model/geometry.h"
#include "platiq/model/view_state.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace plq;

namespace {

// Copies of the board with every element kind side by side, ground planes on
// both copper sides.
void LoadLargeBoard(int elements)
{
    ResetState();
    TObjektList tile;
    fixture::AddEveryKind(tile);
    const int perTile = tile.Count();
    const int tiles = (elements + perTile - 1) / perTile;
    const int columns = 12;
    const int rows = (tiles + columns - 1) / columns;
    G.PlatineWidth = columns * fixture::BoardWidth;
    G.PlatineHeight = rows * fixture::BoardHeight;
    G.Nullpunkt = {0, -G.PlatineHeight};
    G.InnerLayers = 1;
    G.AutoMasse[0] = G.AutoMasse[2] = 1;
    for (int t = 0; t < tiles && G.Objekte.Count() < elements; ++t) {
        TObjektList copy;
        fixture::AddEveryKind(copy);
        while (!copy.Empty() && G.Objekte.Count() < elements) {
            std::unique_ptr<TObjekt> o = copy.Extract(0);
            MoveObjekt(*o, double(t % columns) * fixture::BoardWidth, -double(t / columns) * fixture::BoardHeight);
            G.Objekte.Add(std::move(o));
        }
    }
}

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
    state.counters["files"] = files;
    state.counters["elements"] = G.Objekte.Count();
}
BENCHMARK(BM_AllGerberOutputs)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
