// The receive ring driven by the input as a program of pushes and pops,
// checked against a plain queue that holds at most 65535 bytes.
#include "vistel/rx_ring.h"

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto ring = std::make_unique<vistel::RxRing>();
    std::deque<uint8_t> model;
    std::vector<char> chunk;
    uint8_t next = 0;
    for (size_t i = 0; i + 1 < size; i += 2) {
        // The two bytes are a 15-bit count times four, with the top bit left over to pick push or
        // pop: 0x81 0x02 is a push of (256 + 2) * 4 = 1032 bytes. The largest step, 131068 bytes,
        // is about twice what the ring holds, so overflow is reached in a single push.
        const int amount = (data[i + 1] | (data[i] & 0x7F) << 8) * 4;
        if (data[i] & 0x80) {
            chunk.resize(size_t(amount));
            for (char& c : chunk)
                c = char(next++);
            const int stored = ring->push(chunk.data(), amount);
            if (stored != std::min<int>(amount, 65535 - int(model.size())))
                std::abort();
            // Only the stored head of the chunk enters the model, although `next` has run on over
            // the rejected tail.
            model.insert(model.end(), chunk.begin(), chunk.begin() + stored);
        } else {
            for (int k = 0; k < amount && !ring->empty(); ++k) {
                if (model.empty() || ring->pop() != model.front())
                    std::abort();
                model.pop_front();
            }
        }
        if (ring->used() != int(model.size()) || ring->empty() != model.empty() || ring->full() != (model.size() == 65535))
            std::abort();
    }
    return 0;
}
