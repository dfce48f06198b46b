// Throughput of the terminal's receive pipeline: ring buffer, escape parser,
// graphics command parser, character stage and cell screen, with the text
// layer rendered after every drained ring (as the window would between ticks).
#include "vistel/terminal.h"

#include <benchmark/benchmark.h>
#include <random>

namespace {

class NullPort : public vistel::Port {
public:
    int connState() const override { return vistel::Online; }
    bool writePort(const QByteArray&) override { return true; }
    bool readPort(QByteArray&) override { return false; }
};

class FixedClock : public vistel::TickClock {
public:
    uint32_t now() const override { return 0; }
};

// About `size` bytes of what a device typically sends: lines of text with
// colour changes, cursor moves, line erasing, status queries and now and then
// a graphics command.
QByteArray mixedStream(qsizetype size)
{
    std::mt19937 rng(42);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    QByteArray s;
    s.reserve(size + 256);
    while (s.size() < size) {
        const int kind = pick(100);
        if (kind < 60) {
            const int n = 20 + pick(60);
            for (int i = 0; i < n; ++i)
                s.append(char(32 + pick(95)));
            s.append("\r\n");
        } else if (kind < 80) {
            s.append("\x1b[" + QByteArray::number(pick(2)) + ';' + QByteArray::number(30 + pick(8)) + 'm');
        } else if (kind < 90) {
            s.append("\x1b[" + QByteArray::number(1 + pick(36)) + ';' + QByteArray::number(1 + pick(80)) + 'H');
        } else if (kind < 95) {
            s.append("\x1b[K");
        } else if (kind < 97) {
            s.append("\x1b[0m\t\x1b[6n");
        } else {
            s.append("\x10LINE " + QByteArray::number(pick(640)) + ' ' + QByteArray::number(pick(432)) + ' '
                     + QByteArray::number(pick(640)) + ' ' + QByteArray::number(pick(432)) + "\r\n");
        }
    }
    return s;
}

void BM_ReceivePipeline(benchmark::State& state)
{
    const QByteArray stream = mixedStream(10 * 1000 * 1000);
    NullPort port;
    FixedClock clock;
    vistel::Terminal term(port, clock);
    for (auto _ : state) {
        qsizetype pos = 0;
        while (pos < stream.size()) {
            // The driver hands over at most 255 bytes a read.
            while (pos < stream.size() && !term.ring().full()) {
                const int n = int(std::min<qsizetype>(255, stream.size() - pos));
                pos += term.ring().push(stream.constData() + pos, n);
            }
            term.drain(1000000);
            benchmark::DoNotOptimize(term.screen().image().constBits());
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * stream.size());
}
BENCHMARK(BM_ReceivePipeline)->Unit(benchmark::kMillisecond);

void BM_PlainText(benchmark::State& state)
{
    QByteArray stream;
    while (stream.size() < 10 * 1000 * 1000)
        stream.append("The quick brown fox jumps over the lazy dog 0123456789 abcdefghijklmnopqrstu\r\n");
    NullPort port;
    FixedClock clock;
    vistel::Terminal term(port, clock);
    for (auto _ : state) {
        for (qsizetype pos = 0; pos < stream.size(); pos += 65535) {
            const int n = int(std::min<qsizetype>(65535, stream.size() - pos));
            term.ring().push(stream.constData() + pos, n);
            term.drain(1000000);
            benchmark::DoNotOptimize(term.screen().image().constBits());
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * stream.size());
}
BENCHMARK(BM_PlainText)->Unit(benchmark::kMillisecond);

}  // namespace
