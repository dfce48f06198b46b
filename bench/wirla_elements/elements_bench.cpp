// A landscape A4 page (297 x 210 mm) of 10,000 mixed elements (polylines
// with line ends and dash patterns, polygons, ellipses and arcs, rounded
// rectangles, Bezier curves, junction dots), fitted into a 1920 x 1080 view:
// what a repaint of a busy page costs, and what its SVG export costs. The
// aims are 40 ms for the picture and 50 ms for the SVG, on one core.
#include "platform/canvas.h"
#include "platform/scoped_value.h"
#include "tools/wirla_fixtures.h"
#include "wirla/elements/svg_export.h"

#include <benchmark/benchmark.h>

using namespace wirla;

namespace {

constexpr int PageWidth = 2970;
constexpr int PageHeight = 2100;

const TElementList& Page()
{
    static const TElementList list = fixtures::MixedPage(10000, PageWidth, PageHeight, 3);
    return list;
}

void BM_DrawPage(benchmark::State& state)
{
    const TElementList& list = Page();
    QImage image(1920, 1080, QImage::Format_RGB32);
    const double zoom = std::min(1920.0 / PageWidth, 1080.0 / PageHeight);
    pf::ScopedValue zx(G.ZoomX, zoom), zy(G.ZoomY, zoom);
    for (auto _ : state) {
        image.fill(Qt::white);
        pf::Canvas canvas(image);
        for (const auto& e : list)
            e->Draw(canvas);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(list.size()));
}
BENCHMARK(BM_DrawPage)->Unit(benchmark::kMillisecond);

void BM_SvgPage(benchmark::State& state)
{
    const TElementList& list = Page();
    for (auto _ : state) {
        TSVG svg(PageWidth, PageHeight, QStringLiteral("Page 1"));
        for (const auto& e : list)
            e->WriteSVG(svg);
        const QByteArray bytes = svg.ToUtf8();
        benchmark::DoNotOptimize(bytes.constData());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(list.size()));
}
BENCHMARK(BM_SvgPage)->Unit(benchmark::kMillisecond);

}  // namespace
