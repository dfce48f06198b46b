// The main window's board view on the 10,000-element board at full HD: a
// whole repaint (what every zoom, scroll and edit costs), and a zoom step at
// the pointer (repaint, rulers and thumbnail together).
#include "bench/platiq_editor/large_board_window.h"
#include "platiq/editor/form1.h"
#include "platiq/model/project_file.h"
#include "shared/scroll_box_ex.h"
#include "tools/plq_fixtures.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

using bench_editor::kHeight;
using bench_editor::kWidth;
using bench_editor::LargeBoardWindow;

void Repaint(benchmark::State& state, bool antialias, double zoom)
{
    auto form = LargeBoardWindow();
    plq::G.Antialias = antialias;
    if (zoom > 0)
        form->SetZoom(800000, 500000, zoom);
    for (auto _ : state)
        form->RepaintBoard();
    state.counters["view_w"] = form->ScrollBoxEx1->ClientWidth();
    state.counters["view_h"] = form->ScrollBoxEx1->ClientHeight();
    state.counters["elements"] = plq::G.Objekte.Count();
}

void BM_ViewRepaintWholeBoard(benchmark::State& s) { Repaint(s, true, 0); }
void BM_ViewRepaintCloseUp(benchmark::State& s) { Repaint(s, true, 0.01); }
void BM_ViewRepaintWholeBoardPlain(benchmark::State& s) { Repaint(s, false, 0); }

void BM_ZoomAtCursor(benchmark::State& state)
{
    auto form = LargeBoardWindow();
    const QPoint pointer(kWidth / 3, kHeight / 2);
    bool in = true;
    for (auto _ : state) {
        if (in)
            form->ZoomInAtCursor(1.3, pointer);
        else
            form->ZoomOutAtCursor(1.3, pointer);
        in = !in;
    }
}

BENCHMARK(BM_ViewRepaintWholeBoard)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewRepaintCloseUp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewRepaintWholeBoardPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZoomAtCursor)->Unit(benchmark::kMillisecond);

}  // namespace
