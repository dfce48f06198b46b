// Copy and paste of 10,000 selected mixed elements: the copy writes the
// element stream onto the clipboard, the paste reads it back into a page
// (checked reader, wiring, numbering, selection, picture cache). Aim: under
// 100 ms for both together.
#include "tools/wirla_fixtures.h"
#include "wirla/page/editor.h"

#include <benchmark/benchmark.h>

using namespace wirla;

namespace {

std::unique_ptr<TEditor> BigPage()
{
    auto page = std::make_unique<TPage>();
    page->Elements = fixtures::MixedPage(10000, 2970, 2100, 7);
    auto ed = std::make_unique<TEditor>(std::move(page));
    for (const auto& e : ed->Elements())
        e->SetSelected(true);
    return ed;
}

void BM_Copy(benchmark::State& state)
{
    auto ed = BigPage();
    for (auto _ : state)
        ed->CopySelection();
}
BENCHMARK(BM_Copy)->Unit(benchmark::kMillisecond);

void BM_Paste(benchmark::State& state)
{
    auto ed = BigPage();
    ed->CopySelection();
    for (auto _ : state) {
        state.PauseTiming();
        auto target = std::make_unique<TEditor>();
        target->OnStartPlacing = [](TEditor&, TFloatPoint) {};
        state.ResumeTiming();
        target->Paste();
        benchmark::DoNotOptimize(target->Elements().size());
        state.PauseTiming();
        target.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Paste)->Unit(benchmark::kMillisecond);

void BM_CopyAndPaste(benchmark::State& state)
{
    auto ed = BigPage();
    for (auto _ : state) {
        state.PauseTiming();
        auto target = std::make_unique<TEditor>();
        target->OnStartPlacing = [](TEditor&, TFloatPoint) {};
        state.ResumeTiming();
        ed->CopySelection();
        target->Paste();
        state.PauseTiming();
        target.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CopyAndPaste)->Unit(benchmark::kMillisecond);

}  // namespace
