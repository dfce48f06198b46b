// The board picture of plq-harness render: the generated 10,000-element board
// (300 x 200 mm) at 10 px/mm, 3000 x 2000 pixels, anti-aliased, every layer
// shown. Goal for paint and encoding together: under 0.3 of what a
// comparable tool takes (0.75 s), i.e. 225 ms. The same encoder serves the
// bitmap export of the board.
#include "platform/png_writer.h"
#include "platiq/model/board_paint.h"
#include "platiq/model/objekt_paint.h"
#include "platiq/model/project_file.h"
#include "platiq/model/view_state.h"
#include "tools/plq_fixtures.h"

#include <QBuffer>
#include <QImage>
#include <benchmark/benchmark.h>

using namespace plq;

namespace {

void LoadBoard()
{
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;
    InstallProject(plq_fixtures::LargeProject(10000), false);
    G.Colors = StandardColors();
    G.SelectionColor = HighlightColor();
    G.MarkColor = InvertColor(G.Colors[0]);
    G.Antialias = 1;
    CurrentBoard()->Platine.LayerVisible = {1, 1, 1, 1, 1, 1, 1};
}

const QImage& Picture()
{
    static const QImage picture = [] {
        LoadBoard();
        return RenderBoardImage(10);
    }();
    return picture;
}

void BM_RenderBoard(benchmark::State& state)
{
    LoadBoard();
    for (auto _ : state)
        benchmark::DoNotOptimize(RenderBoardImage(10));
}
BENCHMARK(BM_RenderBoard)->Unit(benchmark::kMillisecond)->UseRealTime();

// Qt's writers: PNG as the harness used it; BMP and JPEG, the other formats
// of the board's bitmap export, for comparison until the export has
// encoders of its own.
void EncodeQt(benchmark::State& state, const char* format)
{
    const QImage& picture = Picture();
    qsizetype size = 0;
    for (auto _ : state) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, format);
        size = bytes.size();
    }
    state.counters["bytes"] = double(size);
}

void BM_EncodePngQt(benchmark::State& state) { EncodeQt(state, "PNG"); }
BENCHMARK(BM_EncodePngQt)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EncodePng(benchmark::State& state)
{
    const QImage& picture = Picture();
    qsizetype size = 0;
    for (auto _ : state)
        size = pf::EncodePng(picture, {int(state.range(0))}).size();
    state.counters["bytes"] = double(size);
}
BENCHMARK(BM_EncodePng)->Arg(1)->Arg(4)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EncodeBmpQt(benchmark::State& state) { EncodeQt(state, "BMP"); }
BENCHMARK(BM_EncodeBmpQt)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EncodeJpegQt(benchmark::State& state) { EncodeQt(state, "JPEG"); }
BENCHMARK(BM_EncodeJpegQt)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
