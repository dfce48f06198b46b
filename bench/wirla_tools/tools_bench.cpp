// A page of 10,000 mixed elements in a 1280 x 900 view at zoom 1: a pointer
// move while a polyline is drawn (crosshair, connection snap over every
// element, angle and grid snap, the NOT-XOR preview erased and redrawn), a
// move of a dragged selection of 1,000 elements, and the undo snapshot of
// that page. Aims: under 4 ms a move, under 8 ms a drag move, under 10 ms a
// snapshot.
#include "tools/wirla_fixtures.h"
#include "wirla/elements/rechteck.h"
#include "wirla/page/page_tools.h"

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

// The page painted on a view's picture, with its controller drawing there.
struct PaintedPage {
    explicit PaintedPage(TEditor& ed) : tools(ed)
    {
        img.fill(Qt::white);
        ed.Paint(canvas);
        tools.SetCanvas(&canvas);
    }
    // A left press at (x, y) after the pointer came there.
    void Press(float x, float y)
    {
        TPageEvent press = MoveTo(x, y);
        tools.Move(press);
        press.Button = TPageButton::Left;
        press.LeftHeld = true;
        tools.Press(press);
    }
    QImage img{1280, 900, QImage::Format_RGB32};
    pf::Canvas canvas{img};
    TPageTools tools;
};

void BM_PolylineMove(benchmark::State& state)
{
    auto ed = BigPage();
    PaintedPage view(*ed);
    TPageTools& tools = view.tools;
    tools.SetTool(ToolPolyline);
    view.Press(300, 300);
    int i = 0;
    for (auto _ : state) {
        const float t = float(i++ % 400);
        tools.Move(MoveTo(400 + t * 1.7f, 350 + t * 0.9f));
    }
    tools.Cancel();
}
BENCHMARK(BM_PolylineMove)->Unit(benchmark::kMillisecond);

// 1,000 elements of one part of the page selected and dragged: each move
// snaps the offset (grid, magnetic lines, connections near the moved
// connection points), erases the NOT-XOR preview of the selection and draws
// it again. Aim: under 8 ms a move.
void BM_SelectionDragMove(benchmark::State& state)
{
    G.ConnectionSnapOn = uint8_t(state.range(0));
    auto ed = BigPage();
    int selected = 0;
    for (const auto& e : ed->Elements()) {
        const TFloatRect b = e->GetBounds(nullptr);
        if (selected < 1000 && b.Right < 1500 && b.Bottom < 1000 && b.Left > 100 && b.Top > 100) {
            e->SetSelected(true);
            ++selected;
        }
    }
    auto grip = std::make_unique<TRechteck>();
    grip->SetRect({600, 400, 700, 500});
    grip->NoFill = 0;
    grip->SetSelected(true);
    ed->Elements().push_back(std::move(grip));
    state.counters["selected"] = selected + 1;
    PaintedPage view(*ed);
    TPageTools& tools = view.tools;
    tools.ShowSelectionFrame();
    view.Press(650, 450);
    int i = 0;
    for (auto _ : state) {
        const float t = float(i++ % 200);
        TPageEvent ev = MoveTo(650 + t * 2.3f, 450 + t * 1.1f);
        ev.LeftHeld = true;
        tools.Move(ev);
    }
    tools.Cancel();
    G.ConnectionSnapOn = 1;
}
BENCHMARK(BM_SelectionDragMove)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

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
