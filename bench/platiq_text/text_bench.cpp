// Building vector-text strokes and reading and writing text exchange files.
#include "platiq/model/text_exchange.h"
#include "platiq/model/vector_text.h"
#include "platiq/model/view_state.h"

#include <benchmark/benchmark.h>

namespace {

// A board's worth of labels and tracks in exchange records.
QByteArray GeneratedRecords(int count)
{
    QByteArray data;
    for (int i = 0; i < count; ++i) {
        // The y values wrap every 97 records while the kinds repeat every 4, so each kind lands on
        // varying heights: i = 98 gives an SMDPAD at 98000/1000.
        const QByteArray x = QByteArray::number(i * 1000), y = QByteArray::number((i % 97) * 1000);
        switch (i % 4) {
        case 0:
            data += "TRACK,LAYER=1,WIDTH=2000,P0=" + x + "/" + y + ",P1=" + x + "/0,P2=0/0,P3=5000/5000;\r\n";
            break;
        case 1:
            data += "PAD,LAYER=1,POS=" + x + "/" + y + ",FORM=2,SIZE=16000,DRILL=8000,ROTATION=4500;\r\n";
            break;
        case 2:
            data += "SMDPAD,LAYER=1,POS=" + x + "/" + y + ",SIZE_X=9000,SIZE_Y=4000;\r\n";
            break;
        default:
            data += "TEXT,LAYER=2,POS=" + x + "/" + y + ",HEIGHT=15000,ROTATION=90,TEXT=|R" +
                    QByteArray::number(i) + " 10k|;\r\n";
        }
    }
    return data;
}

void BM_BuildTextStrokes(benchmark::State& state)
{
    // The benchmarks run in one process and share the model's global state, so each one resets it
    // before its own setup.
    plq::ResetState();
    auto t = plq::NewObjekt();
    plq::InitText(*t, plq::MakeFPoint(0, 0), "Platiq 0123456789 GND +5V", 30, 20000, 1, 1, 2, true, false);
    for (auto _ : state) {
        // The same object is rebuilt on every pass, so creating it and setting its text stay
        // outside the measurement.
        plq::BuildTextStrokes(*t, true);
        benchmark::DoNotOptimize(t->Strokes.Count());
    }
}
BENCHMARK(BM_BuildTextStrokes);

void BM_ReadTextRecords(benchmark::State& state)
{
    plq::ResetState();
    const QByteArray data = GeneratedRecords(int(state.range(0)));
    for (auto _ : state) {
        // A fresh list each pass keeps records from piling up across iterations; destroying it is
        // part of the measured time.
        plq::TObjektList list;
        benchmark::DoNotOptimize(plq::ReadTextRecords(data, list));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * data.size());
}
BENCHMARK(BM_ReadTextRecords)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_WriteTextRecords(benchmark::State& state)
{
    plq::ResetState();
    plq::TObjektList list;
    // Parsed once before the clock starts, giving 2,500 records of each kind, so the loop measures
    // writing alone.
    plq::ReadTextRecords(GeneratedRecords(10000), list);
    for (auto _ : state)
        benchmark::DoNotOptimize(plq::TextRecordsData(list).size());
}
BENCHMARK(BM_WriteTextRecords)->Unit(benchmark::kMillisecond);

// One record of 100000 vertices must not take quadratic time.
void BM_ReadLongTrack(benchmark::State& state)
{
    plq::ResetState();
    QByteArray data = "TRACK,WIDTH=2000";
    // Line breaks fall inside the record, which ends only at the semicolon added after the loop:
    // TRACK,WIDTH=2000,P0=0/0, then ,P1=1/0 on the next line.
    for (int i = 0; i < 100000; ++i)
        data += ",P" + QByteArray::number(i) + "=" + QByteArray::number(i) + "/0\n";
    data += ";";
    for (auto _ : state) {
        plq::TObjektList list;
        benchmark::DoNotOptimize(plq::ReadTextRecords(data, list));
    }
}
BENCHMARK(BM_ReadLongTrack)->Unit(benchmark::kMillisecond);

}  // namespace

// Supplies a main() that creates no Qt application object, so benchmarks added here must do
// without one.
BENCHMARK_MAIN();
