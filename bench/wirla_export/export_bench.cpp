// The graphics export of a page of 10,000 mixed elements (A4 landscape):
// the whole page at 300 dpi (3508 x 2480 pixels) rendered and encoded as
// BMP and as JPEG, and the page written as SVG. The aims are under 0.3 s
// for each bitmap and under 50 ms for the SVG. The files are built in
// memory, as the export builds them before it saves them.
#include "platform/image_file.h"
#include "tools/wirla_fixtures.h"
#include "wirla/output/graphics_export.h"
#include "wirla/page/editor.h"

#include <benchmark/benchmark.h>

using namespace wirla;

namespace {

TEditor& Page()
{
    static TEditor* ed = [] {
        auto* e = new TEditor();
        e->Elements() = fixtures::MixedPage(10000, 2970, 2100);
        WireElements(e->Elements(), e->Callbacks());
        return e;
    }();
    return *ed;
}

QImage Render300()
{
    // 297 x 210 mm at 300 dpi.
    return RenderToBitmap(Page(), {0, 0}, 3508, 2480, false, false, 300);
}

void BM_ExportBmp300(benchmark::State& state)
{
    for (auto _ : state) {
        const QByteArray file = pf::EncodeBmp(Render300());
        benchmark::DoNotOptimize(file.size());
    }
}
BENCHMARK(BM_ExportBmp300)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ExportJpeg300(benchmark::State& state)
{
    for (auto _ : state) {
        const QByteArray file = pf::EncodeJpeg(Render300(), 90);
        benchmark::DoNotOptimize(file.size());
    }
}
BENCHMARK(BM_ExportJpeg300)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_RenderOnly300(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Render300().width());
}
BENCHMARK(BM_RenderOnly300)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ExportSvg(benchmark::State& state)
{
    for (auto _ : state) {
        const QByteArray file = ExportSvg(Page(), QStringLiteral("bench"), {0, 0}, false, 2970, 2100);
        benchmark::DoNotOptimize(file.size());
    }
}
BENCHMARK(BM_ExportSvg)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
