// How long the output pane takes per read block of the tool's output: the
// window stays responsive only while this is far below the 100 ms poll.
#include "flashdeck/memo_terminal.h"
#include "flashdeck/memo_view.h"
#include "flashdeck/tool_runner.h"

#include <QPlainTextEdit>
#include <benchmark/benchmark.h>
#include <algorithm>

using namespace flashdeck;

namespace {

// A progress bar redrawn in place, then a line of text, over and over.
QByteArray progressOutput(int bytes)
{
    QByteArray out;
    int step = 0;
    while (out.size() < bytes) {
        out += "\rProgram flash: [" + QByteArray(step % 40, '#') + QByteArray(40 - step % 40, ' ') + "] "
               + QByteArray::number(step % 100) + "%\b\b\b   ";
        if (++step % 40 == 0)
            out += "\nVerify block " + QByteArray::number(step) + " ok\n";
    }
    out.resize(bytes);
    return out;
}

// Plain lines, as from a verbose tool.
QByteArray lineOutput(int bytes)
{
    QByteArray out;
    for (int i = 0; out.size() < bytes; ++i)
        out += "write 0x1d00" + QByteArray::number(i * 256, 16).rightJustified(4, '0') + ": 256 bytes ok\n";
    out.resize(bytes);
    return out;
}

void feedTerminal(benchmark::State& state, const QByteArray& data)
{
    for (auto _ : state) {
        MemoTerminal t;
        for (qsizetype at = 0; at < data.size(); at += ToolRunner::kReadSize)
            t.feed(QByteArrayView(data).sliced(at, std::min<qsizetype>(ToolRunner::kReadSize, data.size() - at)));
        benchmark::DoNotOptimize(t.lineCount());
    }
    state.SetBytesProcessed(state.iterations() * data.size());
}

void BM_TerminalProgress(benchmark::State& state)
{
    feedTerminal(state, progressOutput(1 << 20));
}
BENCHMARK(BM_TerminalProgress)->Unit(benchmark::kMillisecond);

void BM_TerminalLines(benchmark::State& state)
{
    feedTerminal(state, lineOutput(1 << 20));
}
BENCHMARK(BM_TerminalLines)->Unit(benchmark::kMillisecond);

// One full read block into a pane that already holds state.range(0) lines.
void BM_PaneBlock(benchmark::State& state, QByteArray (*make)(int))
{
    const int existingLines = int(state.range(0));
    MemoTerminal t;
    QPlainTextEdit memo;
    QByteArray history;
    for (int i = 0; i < existingLines; ++i)
        history += "earlier output line " + QByteArray::number(i) + "\n";
    t.feed(history);
    syncMemo(t, &memo);
    const QByteArray block = make(ToolRunner::kReadSize);
    for (auto _ : state) {
        t.feed(block);
        syncMemo(t, &memo);
    }
    state.SetBytesProcessed(state.iterations() * block.size());
}
BENCHMARK_CAPTURE(BM_PaneBlock, progress, &progressOutput)->Arg(0)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PaneBlock, lines, &lineOutput)->Arg(0)->Arg(20000)->Unit(benchmark::kMicrosecond);

}  // namespace
