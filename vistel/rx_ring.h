#pragma once
// The 64 KiB receive ring between the serial driver and the parsers. It
// holds at most 65535 bytes; a full ring drops the newest bytes.
#include <algorithm>
#include <array>
#include <cstring>
#include <cstdint>

namespace vistel {

class RxRing {
public:
    static constexpr int Size = 65536;

    uint16_t head() const { return head_; }
    uint16_t tail() const { return tail_; }
    bool empty() const { return head_ == tail_; }
    bool full() const { return uint16_t(head_ + 1) == tail_; }
    int used() const { return uint16_t(head_ - tail_); }
    void clear() { head_ = tail_; }

    // Stores as many bytes as fit; returns how many were stored.
    int push(const char* data, int size)
    {
        const int n = std::min(size, Size - 1 - used());
        // Nothing to store (an empty or negative size, or no room): memcpy
        // must not see a null source or a wrapped length.
        if (n <= 0)
            return 0;
        const int first = std::min(n, Size - head_);
        std::memcpy(buf_.data() + head_, data, size_t(first));
        std::memcpy(buf_.data(), data + first, size_t(n - first));
        head_ = uint16_t(head_ + n);
        return n;
    }
    uint8_t pop() { return buf_[tail_++]; }

private:
    std::array<uint8_t, Size> buf_{};
    uint16_t head_ = 0;
    uint16_t tail_ = 0;
};

}  // namespace vistel
