// The Gerber and Excellon import of the 10,000-element benchmark board: all
// layer files and the drill file read onto one list, tracks and arcs joined,
// the board fitted. Goal: under half a second.
#include "platiq/cam/gerber_export.h"
#include "platiq/cam/gerber_import_flow.h"
#include "platiq/model/drill_list.h"
#include "platiq/model/panel_services.h"
#include "platiq/model/platine.h"
#include "platiq/model/project_file.h"
#include "platiq/model/view_state.h"
#include "platform/save_file.h"
#include "tools/plq_fixtures.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace plq;

namespace {

// The board's files as our export writes them, and its holes as a metric
// drill file with decimal points.
TImportFiles WriteBoardFiles(const QString& folder, int elements)
{
    ResetState();
    ResetProject();
    InstallProject(plq_fixtures::LargeProject(elements), false);
    G.CamNullpunkt = 0;
    TGerberJob job;
    job.Folder = folder + "/";
    job.Prefix = "large";
    const auto available = AvailableGerberOutputs();
    TImportFiles files;
    // Output i is exported only when it is available and its Kind is at most 7. Its path is stored
    // at Layer - 1 because layers count from 1 while the array starts at 0.
    for (int i = 0; i < GerberOutputCount; ++i) {
        const TGerberOutput& o = GerberOutputs[size_t(i)];
        job.Options.Outputs[size_t(i)] = available[size_t(i)] && o.Kind <= 7;
        if (job.Options.Outputs[size_t(i)])
            files[size_t(o.Layer - 1)] = GerberFilePath(job, i);
    }
    ExportGerber(job);
    const TPoint origin = CamOrigin();
    QByteArray drill = "M48\nMETRIC\n";
    const TDrillList tools = BuildDrillList(true, true, false, false, 0);
    // 10000 units make one millimetre, so a first tool of 8000 units becomes "T1C0.8000".
    for (size_t t = 0; t < tools.size(); ++t)
        drill += "T" + QByteArray::number(qulonglong(t + 1)) + "C" + QByteArray::number(tools[t].Diameter / 10000.0, 'f', 4) + "\n";
    drill += "%\n";
    // The second walk over the tools repeats the numbers t + 1 of the header, so each group of
    // holes refers to the diameter defined there. Positions are relative to the origin: a pad
    // 25000 units right of it and 10000 above gives "X2.5000Y1.0000".
    for (size_t t = 0; t < tools.size(); ++t) {
        drill += "T" + QByteArray::number(qulonglong(t + 1)) + "\n";
        for (const TObjekt* p : tools[t].Pads)
            drill += "X" + QByteArray::number((p->Pos.x - origin.x) / 10000.0, 'f', 4) + "Y" +
                     QByteArray::number((p->Pos.y - origin.y) / 10000.0, 'f', 4) + "\n";
    }
    files[DrillSlot - 1] = folder + "/large.drl";
    pf::saveFileAtomically(files[DrillSlot - 1], drill + "M30\n");
    // Cleared only now, because the export and the drill text both read the loaded board; the
    // import then has just the files to work from.
    ResetProject();
    ResetState();
    return files;
}

void BM_GerberImport(benchmark::State& state)
{
    QTemporaryDir dir;
    const TImportFiles files = WriteBoardFiles(dir.path(), int(state.range(0)));
    TExcellonSettings drill;
    // These two settings must match the drill text written above, which is metric with decimal
    // points.
    drill.Inch = false;
    drill.ZeroMode = ZerosDecimal;
    TProgressWindow quiet;
    int elements = 0, joined = 0;
    for (auto _ : state) {
        // A new list per pass keeps elements from piling up across iterations.
        TObjektList list;
        ImportAllSlots(files, drill, list);
        joined = JoinImportedTracks(list, quiet);
        FitImportedBoard(list);
        // Counted after joining and fitting, so it is the size of the finished board.
        elements = list.Count();
        // Freeing the elements is kept out of the measurement; the list is already empty when it
        // goes out of scope with the timer running again.
        state.PauseTiming();
        list.Clear();
        state.ResumeTiming();
    }
    state.counters["elements"] = elements;
    state.counters["joined"] = joined;
}
BENCHMARK(BM_GerberImport)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
