// Moving the pointer while a track is drawn on the 10,000-element board at
// full HD: snapping against every element, the track preview over the view
// snapshot, the crosshair with its measuring box and the status read-out,
// all that one mouse-move event costs.
#include "bench/platiq_editor/large_board_window.h"
#include "platiq/editor/board_tools.h"
#include "platiq/editor/board_view.h"
#include "platiq/editor/form1.h"
#include "platiq/model/project_file.h"
#include "tools/plq_fixtures.h"

#include <QApplication>
#include <QMouseEvent>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

using bench_editor::kHeight;
using bench_editor::kWidth;

void Send(plq::TForm1& form, QEvent::Type type, Qt::MouseButton button, QPoint at, Qt::MouseButtons held)
{
    QMouseEvent e(type, QPointF(at), form.PaintBox1->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(form.PaintBox1, &e);
}

void MoveWhileDrawing(benchmark::State& state, bool antialias)
{
    auto form = bench_editor::LargeBoardWindow();
    plq::G.Antialias = antialias;
    form->RepaintBoard();
    form->SetToolMode(plq::ModeTrack);
    const QPoint start(300, 300);
    Send(*form, QEvent::MouseMove, Qt::NoButton, start, Qt::NoButton);
    Send(*form, QEvent::MouseButtonPress, Qt::LeftButton, start, Qt::LeftButton);
    Send(*form, QEvent::MouseButtonRelease, Qt::LeftButton, start, Qt::NoButton);
    int i = 0;
    for (auto _ : state) {
        // Every event lands on another pixel, so every one redraws.
        const QPoint at(400 + (i * 37) % (kWidth - 800), 200 + (i * 23) % (kHeight - 400));
        Send(*form, QEvent::MouseMove, Qt::NoButton, at, Qt::NoButton);
        ++i;
    }
    state.counters["elements"] = plq::G.Objekte.Count();
    form->SetToolMode(plq::ModeStandard);
}

void BM_TrackDrawingMove(benchmark::State& s) { MoveWhileDrawing(s, true); }
void BM_TrackDrawingMovePlain(benchmark::State& s) { MoveWhileDrawing(s, false); }

BENCHMARK(BM_TrackDrawingMove)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrackDrawingMovePlain)->Unit(benchmark::kMillisecond);

}  // namespace
