#pragma once
// Work that splits into independent pieces, spread over a few threads of
// their own; the calling thread takes a share. Results must not depend on
// the number of threads: callers give each piece its own output and join the
// outputs in piece order.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace pf {

// The threads the processor offers, at most 8 (more only wait on memory).
inline int CoreThreads() { return std::clamp(int(std::thread::hardware_concurrency()), 1, 8); }

// Threads for `pieces` pieces of work when each thread should get at least
// `perThread` of them: `wanted` (0: CoreThreads()), never more than that.
inline int ThreadsFor(size_t pieces, int wanted, size_t perThread)
{
    const int most = wanted > 0 ? wanted : CoreThreads();
    return int(std::clamp<size_t>(pieces / std::max<size_t>(perThread, 1), 1, size_t(most)));
}

// fn(chunk, begin, end) for `chunks` consecutive ranges of [0, count), the
// first on this thread.
template <typename F>
void ParallelChunks(size_t count, size_t chunks, F&& fn)
{
    if (chunks == 0)
        return;
    const size_t step = (count + chunks - 1) / chunks;
    std::vector<std::thread> workers;
    for (size_t c = 1; c < chunks; ++c) {
        const size_t begin = std::min(count, c * step), end = std::min(count, begin + step);
        workers.emplace_back([&fn, c, begin, end] { fn(c, begin, end); });
    }
    fn(0, 0, std::min(count, step));
    for (std::thread& t : workers)
        t.join();
}

// body(k) for every k of [0, count) on `threads` threads, handed out `grain`
// at a time so that uneven pieces even out.
template <typename F>
void ParallelFor(size_t count, int threads, size_t grain, F&& body)
{
    if (threads <= 1 || count <= grain) {
        for (size_t k = 0; k < count; ++k)
            body(k);
        return;
    }
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (;;) {
            const size_t start = next.fetch_add(grain);
            if (start >= count)
                return;
            for (size_t k = start; k < std::min(count, start + grain); ++k)
                body(k);
        }
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t)
        pool.emplace_back(work);
    work();
    for (std::thread& t : pool)
        t.join();
}

}  // namespace pf
