// Outlines of a board-sized mix of elements: what connectivity, the design-rule
// check and milling pay before they compare any two elements.
#include "platiq/model/contour.h"
#include "platiq/model/geometry.h"
#include "platiq/model/outline.h"
#include "platiq/model/view_state.h"

#include <benchmark/benchmark.h>

#include <random>

using namespace plq;

namespace {

constexpr int ElementCount = 10000;

std::unique_ptr<TObjekt> Track(std::vector<TFPoint> points, int32_t width, uint8_t layer)
{
    auto o = NewObjekt();
    InitTrack(*o, width, layer);
    o->Points = std::move(points);
    return o;
}

// Pads of every shape, SMD pads, tracks, zones, rings, arcs and texts, spread
// over a 160 x 100 mm board, with thermal spokes on the active ground plane.
const TObjektList& Board()
{
    static TObjektList list = [] {
        TObjektList l;
        std::mt19937 rng(1);
        std::uniform_real_distribution<double> x(0, 1600000), y(-1000000, 0), turn(0, 360);
        G.ActiveLayer = 1;
        G.AutoMasse[0] = 1;
        for (int i = 0; i < ElementCount; ++i) {
            const TFPoint p = MakeFPoint(x(rng), y(rng));
            std::unique_ptr<TObjekt> o = NewObjekt();
            switch (i % 8) {
            case 0:
            case 1:
                InitPad(*o, p, 1, 6000 + i % 7 * 1000, 3000, uint8_t(1 + i % 9));
                o->Thermal = i % 3 == 0;
                break;
            case 2:
                InitSmdPad(*o, p, 8000, 14000, 1);
                o->Thermal = i % 3 == 0;
                break;
            case 3:
            case 4:
                o = Track({p, MakeFPoint(p.x + 20000, p.y), MakeFPoint(p.x + 20000, p.y + 35000),
                           MakeFPoint(p.x + 60000, p.y + 40000)},
                          2500, 1);
                break;
            case 5:
                InitZone(*o, 1000, 3);
                o->Points = {p, MakeFPoint(p.x + 50000, p.y), MakeFPoint(p.x + 50000, p.y + 30000),
                             MakeFPoint(p.x + 25000, p.y + 10000), MakeFPoint(p.x, p.y + 30000)};
                break;
            case 6:
                InitRing(*o, p, 20000, 16000, 1);
                if (i % 16 == 6) {
                    o->Spokes = 30000;
                    o->Width = 250000;
                }
                break;
            default:
                InitText(*o, p, "R12", 0, 20000, 1, 1, 2, false, false);
                for (int s = 0; s < 6; ++s)
                    o->Strokes.Add(Track({MakeFPoint(p.x + s * 5000, p.y), MakeFPoint(p.x + s * 5000 + 3000, p.y + 15000),
                                          MakeFPoint(p.x + s * 5000 + 4000, p.y + 20000)},
                                         1500, 2));
                break;
            }
            o->Clearance = 4000;
            G.RotationAngle = turn(rng);
            RotateObjekt(*o, p);
            l.Add(std::move(o));
        }
        return l;
    }();
    return list;
}

void BM_ObjektOutline(benchmark::State& state)
{
    const TObjektList& board = Board();
    for (auto _ : state)
        for (const TObjekt* o : board)
            benchmark::DoNotOptimize(ObjektOutline(*o, 1));
    state.SetItemsProcessed(state.iterations() * board.Count());
}
BENCHMARK(BM_ObjektOutline)->Unit(benchmark::kMillisecond);

// As for milling with a 0.2 mm tool: each element grown by 1990 units, outlined,
// and put back exactly.
void BM_GrownOutline(benchmark::State& state)
{
    const TObjektList& board = Board();
    for (auto _ : state)
        for (TObjekt* o : board) {
            ScopedGrowth grown(*o, 1990);
            benchmark::DoNotOptimize(ObjektOutline(*o, 1));
        }
    state.SetItemsProcessed(state.iterations() * board.Count());
}
BENCHMARK(BM_GrownOutline)->Unit(benchmark::kMillisecond);

// The contour set the milling graph starts from: one node per vertex.
void BM_ContourObjects(benchmark::State& state)
{
    const TObjektList& board = Board();
    for (auto _ : state)
        benchmark::DoNotOptimize(ContourObjects(board));
    state.SetItemsProcessed(state.iterations() * board.Count());
}
BENCHMARK(BM_ContourObjects)->Unit(benchmark::kMillisecond);

// A click on the board view tests the elements under the cursor one by one.
void BM_HitTestOnScreen(benchmark::State& state)
{
    const TObjektList& board = Board();
    G.Zoom = 0.001;
    for (auto _ : state)
        for (TObjekt* o : board) {
            TPoint p;
            ObjektSeedPoint(*o, p);
            benchmark::DoNotOptimize(HitTestObjekt(*o, p, true));
        }
    state.SetItemsProcessed(state.iterations() * board.Count());
}
BENCHMARK(BM_HitTestOnScreen)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
