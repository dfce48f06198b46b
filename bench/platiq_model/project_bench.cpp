// Load and save of a 10,000-element project: opening and saving must feel
// instant, and the autosave runs while the user works (goal: each well under
// 50 ms on one core). The undo snapshot of such a board is taken before
// every edit. Opening a version-3 project of 10,000 elements, with its via
// pairs, links, old lines and rebuilt pad outlines: goal under 30 ms.
#include "platiq/model/project_file.h"
#include "platiq/model/undo.h"
#include "tools/plq_fixtures.h"
#include "tools/plq_old_files.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace plq;

namespace {

constexpr int Elements = 10000;

const QByteArray& Image()
{
    static const QByteArray image = WriteProjectData(*plq_fixtures::LargeProject(Elements));
    return image;
}

const QByteArray& OldImage()
{
    static const QByteArray image = plq_old::LargeOldProject(Elements);
    return image;
}

void Parse(benchmark::State& state, const QByteArray& image)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseProject(image));
    state.SetBytesProcessed(state.iterations() * image.size());
}

void BM_ParseProject(benchmark::State& state) { Parse(state, Image()); }
BENCHMARK(BM_ParseProject)->Unit(benchmark::kMillisecond);

void BM_ParseOldProjectV3(benchmark::State& state) { Parse(state, OldImage()); }
BENCHMARK(BM_ParseOldProjectV3)->Unit(benchmark::kMillisecond);

void BM_WriteProject(benchmark::State& state)
{
    const auto project = ParseProject(Image());
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteProjectData(*project));
    state.SetBytesProcessed(state.iterations() * Image().size());
}
BENCHMARK(BM_WriteProject)->Unit(benchmark::kMillisecond);

// The commands: file read, parse and hand-over; store, write and atomic save.
void Load(benchmark::State& state, const QByteArray& image)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("large.plq");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(image);
    f.close();
    for (auto _ : state)
        if (!LoadProject(path).Ok)
            state.SkipWithError("load failed");
    ResetProject();
}

void BM_LoadProjectFile(benchmark::State& state) { Load(state, Image()); }
BENCHMARK(BM_LoadProjectFile)->Unit(benchmark::kMillisecond);

void BM_LoadOldProjectFileV3(benchmark::State& state) { Load(state, OldImage()); }
BENCHMARK(BM_LoadOldProjectFileV3)->Unit(benchmark::kMillisecond);

void BM_SaveProjectFile(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("large.plq6");
    InstallProject(ParseProject(Image()), false);
    for (auto _ : state)
        if (!SaveProject(path).Ok)
            state.SkipWithError("save failed");
    ResetProject();
}
BENCHMARK(BM_SaveProjectFile)->Unit(benchmark::kMillisecond);

void BM_PushUndo(benchmark::State& state)
{
    InstallProject(ParseProject(Image()), false);
    for (auto _ : state) {
        PushUndo();
        DropLastUndo();
    }
    ResetProject();
}
BENCHMARK(BM_PushUndo)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
