// A page of 10,000 mixed elements in a 1280 x 900 view at zoom 1: a pointer
// move while a polyline is drawn (crosshair, connection snap over every
// element, angle and grid snap, the NOT-XOR preview erased and redrawn), and
// the undo snapshot of that page. Aims: under 4 ms a move, under 10 ms a
// snapshot.
#include "tools/wirla_fixtures.h"
#include "wirla/editor/page_tools.h"

#include <QImage>

#include <benchmark/benchmark.h>

using namespace wirla;

namespace {

std::unique_ptr<TEditor> BigPage()
{
    auto page = std::make_unique<TPage>();
    page->Elements = fixtures::MixedPage(10000, 2970, 2100, 7);
    auto ed = std::make_unique<TEditor>(std::move(page));
    ed->ViewSize = QSize(1280, 900);
    ed->SetZoom(1);
    return ed;
}

TPageEvent MoveTo(float x, float y)
{
    TPageEvent ev;
    ev.Page = {x, y};
    return ev;
}

void BM_PolylineMove(benchmark::State& state)
{
    auto ed = BigPage();
    QImage img(1280, 900, QImage::Format_RGB32);
    img.fill(Qt::white);
    pf::Canvas canvas(img);
    ed->Paint(canvas);
    TPageTools tools(*ed);
    tools.SetCanvas(&canvas);
    tools.SetTool(ToolPolyline);
    TPageEvent press = MoveTo(300, 300);
    press.Button = TPageButton::Left;
    press.LeftHeld = true;
    tools.Move(press);
    tools.Press(press);
    int i = 0;
    for (auto _ : state) {
        const float t = float(i++ % 400);
        tools.Move(MoveTo(400 + t * 1.7f, 350 + t * 0.9f));
    }
    tools.Cancel();
}
BENCHMARK(BM_PolylineMove)->Unit(benchmark::kMillisecond);

void BM_UndoSnapshot(benchmark::State& state)
{
    auto ed = BigPage();
    for (auto _ : state) {
        ed->PushUndo();
        state.PauseTiming();
        ed->UndoStack.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UndoSnapshot)->Unit(benchmark::kMillisecond);

void BM_Undo(benchmark::State& state)
{
    auto ed = BigPage();
    for (auto _ : state) {
        state.PauseTiming();
        ed->PushUndo();
        state.ResumeTiming();
        ed->Undo();
    }
}
BENCHMARK(BM_Undo)->Unit(benchmark::kMillisecond);

}  // namespace
