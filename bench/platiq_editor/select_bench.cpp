// Dragging a 1,000-element selection on the 10,000-element board with the
// rubber band at its large capture area: what one mouse-move event costs
// once the drag is set up (snap, clamp, preview over the view snapshot with
// the following tracks). And the internal clipboard: copying and placing
// all 10,000 elements, undo snapshot included.
#include "bench/platiq_editor/large_board_window.h"
#include "platiq/editor/clipboard_copy.h"
#include "platiq/editor/form1.h"
#include "platiq/editor/rubber_band.h"
#include "platiq/editor/select_tool.h"
#include "platiq/model/objekt_list.h"
#include "platiq/model/project_file.h"
#include "platiq/model/undo.h"
#include "tools/plq_fixtures.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

using bench_editor::LargeBoardWindow;

plq::TToolEvent At(plq::TFPoint p, plq::TToolButton b = plq::TToolButton::None)
{
    plq::TToolEvent e;
    e.Board = p;
    e.Button = b;
    e.LeftHeld = true;
    return e;
}

// Marks the first 1,000 elements and gives every pad among them a track
// ending on it, which follows the drag; returns the first such pad.
plq::TObjekt* SelectFirstThousand()
{
    plq::TObjekt* grip = nullptr;
    std::vector<plq::TFPoint> pads;
    for (int i = 0; i < 1000; ++i) {
        plq::TObjekt* o = plq::G.Objekte[i];
        o->Selected = 1;
        if (o->Kind == plq::KindPad) {
            grip = grip ? grip : o;
            pads.push_back(o->Pos);
        }
    }
    for (const plq::TFPoint p : pads) {
        auto t = plq::NewObjekt();
        plq::InitTrack(*t, 2000, 1);
        t->Points = {p, plq::MakeFPoint(p.x, p.y - 6000)};
        plq::G.Objekte.Add(std::move(t));
    }
    return grip;
}

void DragMove(benchmark::State& state, bool antialias)
{
    auto form = LargeBoardWindow();
    plq::G.Antialias = antialias;
    plq::G.RubberBandLevel = 2;
    form->RepaintBoard();
    plq::TObjekt* grip = SelectFirstThousand();
    if (!grip) {
        state.SkipWithError("no pad among the first 1,000 elements");
        return;
    }
    plq::TSelectTool& tool = form->Select();
    const plq::TFPoint start = grip->Pos;
    tool.MouseDown(At(start, plq::TToolButton::Left));
    tool.MouseMove(At(plq::MakeFPoint(start.x + 50000, start.y)));  // sets the drag up
    state.counters["followers"] = double(plq::G.RubberBandPoints.size());
    int i = 0;
    for (auto _ : state) {
        const double dx = 10000.0 * (1 + i % 40);
        const double dy = -10000.0 * (1 + (i / 40) % 20);
        tool.MouseMove(At(plq::MakeFPoint(start.x + dx, start.y + dy)));
        ++i;
    }
    tool.Cancel();
    state.counters["selected"] = 1000;
}

void BM_SelectionDragMove(benchmark::State& s) { DragMove(s, true); }
void BM_SelectionDragMovePlain(benchmark::State& s) { DragMove(s, false); }

// What the first move of a drag adds: finding the following track ends.
void BM_RubberBandCollect(benchmark::State& state)
{
    plq::ResetState();
    plq::InstallProject(plq_fixtures::LargeProject(10000), false);
    SelectFirstThousand();
    plq::G.RubberBandLevel = 2;
    for (auto _ : state)
        plq::CollectRubberBand();
    state.counters["followers"] = double(plq::G.RubberBandPoints.size());
    plq::ClearRubberBand();
}

void BM_CopyAndPlace10000(benchmark::State& state)
{
    plq::ResetState();
    plq::InstallProject(plq_fixtures::LargeProject(10000), false);
    const int count = plq::G.Objekte.Count();
    for (auto _ : state) {
        state.PauseTiming();
        for (plq::TObjekt* o : plq::G.Objekte)
            o->Selected = 1;
        state.ResumeTiming();
        plq::CopySelectionToClipboard();
        plq::PlaceClipboardCopy(plq::MakeFPoint(10000, 0));
        state.PauseTiming();
        // The placed copies are the selected ones.
        plq::G.Objekte.DeleteIf([](const plq::TObjekt& o) { return o.Selected != 0; });
        plq::UndoList().clear();
        state.ResumeTiming();
    }
    state.counters["elements"] = count;
}

BENCHMARK(BM_SelectionDragMove)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectionDragMovePlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RubberBandCollect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyAndPlace10000)->Unit(benchmark::kMillisecond);

}  // namespace
