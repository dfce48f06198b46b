#pragma once
// The VT escape parser: first stage of the receive pipeline. It collects
// ESC sequences, acts on the ones it knows and passes every other byte on
// (a rejected sequence is passed on whole, so its text shows on the screen).
#include <cstdint>
#include <cstring>

namespace vistel {

class Terminal;

// The bytes a stage passes on for one input byte (at most a whole sequence).
struct ByteRun {
    uint8_t data[256];
    int size = 0;
    void push(uint8_t b) { data[size++] = b; }
    void append(const uint8_t* bytes, int n)
    {
        std::memcpy(data + size, bytes, size_t(n));
        size += n;
    }
};

class EscapeParser {
public:
    static constexpr int MaxLength = 250;

    explicit EscapeParser(Terminal& term) : term_(term) {}
    bool active() const { return inEsc_; }
    int length() const { return len_; }
    void feed(uint8_t ch, ByteRun& out);

    // Saved cursor of ESC 7 (column and row -1 when nothing is saved).
    struct Saved {
        int col = -1, row = -1, fg = 0, bg = 0;
        uint8_t style = 0;
        bool dim = false, reverse = false;
    };
    const Saved& saved() const { return saved_; }

private:
    bool controlSequence(uint8_t final);
    bool twoByte(uint8_t second);
    void pass();
    void fail(ByteRun& out);

    Terminal& term_;
    bool inEsc_ = false;
    uint8_t buf_[256] = {};
    int len_ = 0;
    Saved saved_;
};

}  // namespace vistel
