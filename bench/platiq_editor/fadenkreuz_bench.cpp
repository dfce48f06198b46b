// The crosshair is redrawn on every mouse move: the old one is removed by
// putting the view snapshot back, the new one drawn over it. On a full-HD
// view this must stay well below a frame (16 ms) so that the cursor never
// lags.
#include "platiq/editor/fadenkreuz.h"
#include "platiq/model/view_state.h"
#include "platform/surface.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

void MoveCrosshair(benchmark::State& state, bool antialias, bool measuring)
{
    plq::ResetState();
    plq::G.Zoom = 0.001;
    plq::G.Antialias = antialias;
    pf::Surface view(QSize(kWidth, kHeight), 0);
    plq::SnapshotBoardView(view.image());
    plq::TFadenkreuz fk;
    fk.Diagonal = 1;
    if (measuring) {
        fk.Mode = plq::TFadenkreuz::ModeMeasure;
        fk.Measuring = 1;
        fk.StartPoint = plq::MakeFPoint(300000, -300000);
    }
    int i = 0;
    for (auto _ : state) {
        const double x = 100 + (i * 37) % (kWidth - 200);
        const double y = 100 + (i * 23) % (kHeight - 200);
        fk.MoveTo(view, plq::MakeFPoint(x * 1000, -y * 1000));
        ++i;
    }
    fk.Hide(view);
    plq::FreeViewSnapshot();
}

void BM_CrosshairAntialiased(benchmark::State& s) { MoveCrosshair(s, true, false); }
void BM_CrosshairMeasuring(benchmark::State& s) { MoveCrosshair(s, true, true); }
void BM_CrosshairPlain(benchmark::State& s) { MoveCrosshair(s, false, false); }

BENCHMARK(BM_CrosshairAntialiased)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrosshairMeasuring)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrosshairPlain)->Unit(benchmark::kMillisecond);

}  // namespace
