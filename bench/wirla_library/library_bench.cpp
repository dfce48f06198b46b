// The library column's work when a folder is chosen: list a folder of 200
// library files (each read for its name), then load one of 500 symbols,
// lay them out in two columns and paint the visible part of the panel
// (190 x 600 pixels). The aim is under 100 ms for both together.
#include "tools/wirla_fixtures.h"
#include "wirla/elements/bauteil.h"
#include "wirla/library/bibo.h"
#include "wirla/library/library_files.h"

#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace wirla;

namespace {

std::unique_ptr<TPage> Library(const QString& name, int symbols, unsigned seed)
{
    auto page = std::make_unique<TPage>();
    page->PageName = name;
    for (int i = 0; i < symbols; ++i) {
        auto c = std::make_unique<TBauteil>();
        c->Body->Children = fixtures::MixedPage(6, 200, 150, seed * 1000 + unsigned(i));
        c->LibraryCaption = QStringLiteral("IC%1").arg(i + 1);
        page->Elements.push_back(std::move(c));
    }
    return page;
}

const QString& Folder()
{
    static QTemporaryDir dir;
    static const QString folder = [] {
        const QString f = dir.path() + QStringLiteral("/");
        for (int i = 0; i < 200; ++i)
            SaveLibraryFile(f + QStringLiteral("LIB%1.LIB").arg(i + 1),
                            *Library(QStringLiteral("Bibliothek %1").arg(i + 1), i == 0 ? 500 : 20, unsigned(i + 1)));
        return f;
    }();
    return folder;
}

void ShowLibrary(const QString& file, benchmark::State& state)
{
    TBibo bibo;
    bibo.Columns = 2;
    bibo.NamesAsHints = false;
    bibo.PanelWidth = 190;
    bibo.ScrollClientHeight = 600;
    std::unique_ptr<TPage> page = LoadLibraryFile(file);
    for (auto& e : page->Elements)
        bibo.Elements().push_back(std::move(e));
    bibo.RebuildSymbolList();
    QImage image(190, 600, QImage::Format_RGB32);
    pf::Canvas canvas(image);
    bibo.AdjustHeight(canvas);
    bibo.PanelHeight = 600;
    bibo.Paint(canvas);
    state.counters["symbols"] = double(bibo.Symbols.size());
}

void BM_ListFolderAndShowLibrary(benchmark::State& state)
{
    const QString folder = Folder();
    for (auto _ : state) {
        const TLibraryListing l = ListLibraryFolder(folder);
        if (l.Entries.size() != 200)
            state.SkipWithError("not 200 libraries");
        ShowLibrary(folder + QStringLiteral("LIB1.LIB"), state);
    }
}
BENCHMARK(BM_ListFolderAndShowLibrary)->Unit(benchmark::kMillisecond);

void BM_ListFolder(benchmark::State& state)
{
    const QString folder = Folder();
    for (auto _ : state)
        benchmark::DoNotOptimize(ListLibraryFolder(folder));
}
BENCHMARK(BM_ListFolder)->Unit(benchmark::kMillisecond);

void BM_ShowLibrary500(benchmark::State& state)
{
    const QString folder = Folder();
    for (auto _ : state)
        ShowLibrary(folder + QStringLiteral("LIB1.LIB"), state);
}
BENCHMARK(BM_ShowLibrary500)->Unit(benchmark::kMillisecond);

// The panel as the scroll box holds it: every cell painted, not only the
// visible ones (what a full repaint of the column costs).
void BM_PaintWholePanel500(benchmark::State& state)
{
    TBibo bibo;
    bibo.Columns = 2;
    bibo.PanelWidth = 190;
    std::unique_ptr<TPage> page = LoadLibraryFile(Folder() + QStringLiteral("LIB1.LIB"));
    for (auto& e : page->Elements)
        bibo.Elements().push_back(std::move(e));
    bibo.RebuildSymbolList();
    QImage scratch(1, 1, QImage::Format_RGB32);
    pf::Canvas measure(scratch);
    const int h = bibo.AdjustHeight(measure);
    QImage image(190, h, QImage::Format_RGB32);
    for (auto _ : state) {
        pf::Canvas canvas(image);
        bibo.Paint(canvas);
    }
    state.counters["height"] = h;
}
BENCHMARK(BM_PaintWholePanel500)->Unit(benchmark::kMillisecond);

}  // namespace
