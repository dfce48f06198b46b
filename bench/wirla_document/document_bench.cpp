// A document of 20 A4 pages with 2,500 mixed elements each (50,000 in all):
// open (read the file, build every page aside) and save (write the container,
// commit it through a temporary file). The aim is under 100 ms each.
#include "platform/read_file.h"
#include "platform/save_file.h"
#include "tools/wirla_fixtures.h"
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
