// A document of 20 A4 pages with 250 components each (5,000 in all), every
// text wired to the placeholder expansion as on a page of the editor:
// renumbering every page (whole page and column order) and building the
// parts list (per component and per value) with its delimited export. The
// aim is under 50 ms each.
#include "tools/wirla_text_fixtures.h"
#include "wirla/elements/numbering.h"
#include "wirla/elements/parts_list.h"
#include "wirla/elements/placeholders.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace wirla;

namespace {

struct Doc {
    std::vector<std::unique_ptr<TElementList>> Pages;
    TPlaceholderData Data;
    std::vector<TBauteil*> All;

    Doc()
    {
        const char* prefixes[] = {"R", "R", "R", "C", "C", "U", "D", "L"};
        const char* values[] = {"10k", "4k7", "100n", "1k", "BC547", "22p", "LM358", "1N4148"};
        for (int p = 0; p < 20; ++p) {
            auto list = std::make_unique<TElementList>();
            for (int i = 0; i < 250; ++i) {
                // 25 columns of 10 rows over the page.
                const TFloatPoint at{float(60 + (i % 25) * 110), float(60 + (i / 25) * 200)};
                auto b = fixtures::MakeResistor(at, QString::fromLatin1(prefixes[(i * 7 + p) % 8]), i + 1,
                                                QString::fromLatin1(values[(i * 3 + p) % 8]));
                b->PartsListText.clear();
                if (i % 50 == 0) {
                    // A few hand-numbered ones for numbering to step over.
                    b->AutoNumbering = false;
                }
                list->push_back(std::move(b));
            }
            Data.Pages.push_back(list.get());
            Data.PageNames.push_back(QStringLiteral("Blatt %1").arg(p + 1));
            Pages.push_back(std::move(list));
        }
        Data.Time = PlaceholderTime();
        Data.Date = PlaceholderDate();
        for (auto& p : Pages) {
            WireTexts(*p, [this](TElement* e) { ExpandText(static_cast<TText&>(*e), Data); });
            for (TBauteil* b : CollectComponents(*p))
                All.push_back(b);
        }
    }
};

Doc& TheDoc()
{
    static Doc doc;
    return doc;
}

void BM_NumberDocument(benchmark::State& state)
{
    Doc& doc = TheDoc();
    const auto order = TAutoNumberOrder(state.range(0));
    for (auto _ : state) {
        TAutoNumRecords records;
        for (auto& p : doc.Pages)
            NumberPage(*p, {297, 210, order, 100}, records);
        benchmark::DoNotOptimize(records.data());
    }
    state.counters["components"] = double(doc.All.size());
}
BENCHMARK(BM_NumberDocument)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PartsList(benchmark::State& state)
{
    Doc& doc = TheDoc();
    TPartsListOptions o;
    o.ByValue = state.range(0) != 0;
    o.FileData = true;
    TExportOptions e;
    e.ByValue = o.ByValue;
    e.FileData = true;
    qint64 bytes = 0;
    for (auto _ : state) {
        const TPartsList list = BuildPartsList(doc.All, o);
        const QByteArray out = ExportDelimited(ExportRows(list.Texts(), e), u';');
        bytes = out.size();
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_PartsList)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
