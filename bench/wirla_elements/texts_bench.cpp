// 5,000 texts of 20 characters on a full-HD view, anti-aliased: a repaint
// of a page full of labels. The outlines are built once (the first paint);
// every paint after that only maps and fills them. The aim is 40 ms on one
// core. The plain (non-smoothed) fill and the first paint with the outline
// build are measured beside it.
#include "platform/canvas.h"
#include "platform/scoped_value.h"
#include "tools/wirla_text_fixtures.h"

#include <benchmark/benchmark.h>

using namespace wirla;

namespace {

constexpr int kWidth = 1920, kHeight = 1080;

void paint(const TElementList& list, QImage& image)
{
    image.fill(Qt::white);
    pf::Canvas canvas(image);
    for (const auto& e : list)
        e->Draw(canvas);
    benchmark::DoNotOptimize(image.constBits());
}

void BM_DrawTexts(benchmark::State& state)
{
    // One page unit a pixel: texts 2 mm high, 20 pixels on the screen.
    const TElementList list = fixtures::TextPage(5000, 20, kWidth, kHeight);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    const pf::ScopedValue smooth(G.SmoothText, uint8_t(state.range(0)));
    paint(list, image);  // builds the outlines
    for (auto _ : state)
        paint(list, image);
    state.SetItemsProcessed(state.iterations() * int64_t(list.size()));
}
BENCHMARK(BM_DrawTexts)->Arg(1)->Arg(0)->ArgName("smooth")->Unit(benchmark::kMillisecond);

void BM_FirstPaintWithOutlines(benchmark::State& state)
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        state.PauseTiming();
        TElementList list = fixtures::TextPage(5000, 20, kWidth, kHeight);
        state.ResumeTiming();
        paint(list, image);
        state.PauseTiming();
        list.clear();  // while the clock stands
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstPaintWithOutlines)->Unit(benchmark::kMillisecond);

}  // namespace
