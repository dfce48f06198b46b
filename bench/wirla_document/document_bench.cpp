// A document of 20 A4 pages with 2,500 mixed elements each (50,000 in all):
// open (read the file, build every page aside) and save (write the container,
// commit it through a temporary file). The aim is under 100 ms each.
#include "platform/read_file.h"
#include "platform/save_file.h"
#include "tools/wirla_fixtures.h"
#include "platform/surface.h"
#include "wirla/page/editor.h"
#include "wirla/elements/document.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace wirla;

namespace {

const TDocument& Document()
{
    static const TDocument doc = [] {
        TDocument d;
        d.UserVariables = {{"Projekt", "Netzteil"}};
        d.CurrentPage = 3;
        for (int i = 0; i < 20; ++i) {
            auto p = std::make_unique<TPage>();
            p->PageName = QStringLiteral("Blatt %1").arg(i + 1);
            p->Elements = fixtures::MixedPage(2500, 2970, 2100, unsigned(i + 1));
            d.Pages.push_back(std::move(p));
        }
        return d;
    }();
    return doc;
}

QString FileName()
{
    static QTemporaryDir dir;
    return dir.filePath(QStringLiteral("bench.wry7"));
}

void BM_SaveDocument(benchmark::State& state)
{
    const TDocument& doc = Document();
    const QString file = FileName();
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray data = WriteDocument(doc, TContainerKind::Document);
        pf::saveFileAtomically(file, data);
        bytes = data.size();
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_SaveDocument)->Unit(benchmark::kMillisecond);

void BM_OpenDocument(benchmark::State& state)
{
    const QString file = FileName();
    pf::saveFileAtomically(file, WriteDocument(Document(), TContainerKind::Document));
    size_t elements = 0;
    for (auto _ : state) {
        QByteArray data;
        QString error;
        if (!pf::readWholeFile(file, data, error))
            state.SkipWithError("cannot read the file");
        TReadOptions o;
        o.FileName = file;
        const TReadResult res = ReadDocument(data, o);
        elements = 0;
        for (const auto& p : res.Document.Pages)
            elements += p->Elements.size();
    }
    state.counters["elements"] = double(elements);
}
BENCHMARK(BM_OpenDocument)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// A repaint of the page view at full-HD size with the densest dot grid that
// is drawn (one point every 8 pixels) and the page's 2,500 elements.
void BM_PaintPageWithDotGrid(benchmark::State& state)
{
    auto page = std::make_unique<TPage>();
    page->Elements = fixtures::MixedPage(2500, 2970, 2100, 5);
    page->GridStep = 10;
    TEditor editor(std::move(page));
    editor.SetZoom(0.8f);
    pf::Surface surface(QSize(1920, 1080));
    editor.ViewSize = surface.size();
    G.GridContrast = 2;
    G.DotGrid = uint8_t(state.range(0));
    for (auto _ : state) {
        pf::Canvas canvas(surface);
        editor.Paint(canvas);
        benchmark::DoNotOptimize(surface.image().constBits());
    }
}
BENCHMARK(BM_PaintPageWithDotGrid)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
