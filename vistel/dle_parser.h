#pragma once
// The graphics command parser: second stage of the receive pipeline. A
// command is DLE, a word and numbers, ended by CR; everything else is passed
// on to the character stage (a rejected command is passed on whole).
#include "vistel/escape_parser.h"

#include <QByteArray>
#include <cstdint>

namespace vistel {

class DleParser {
public:
    static constexpr int MaxLength = 250;

    struct Command {
        char letter = 0;
        int count = 0;
        int32_t p[6] = {};
    };
    // Decodes a complete command (DLE .. CR); false when it is rejected.
    // Numbers are always read with "." as the decimal mark.
    static bool decode(const QByteArray& command, Command& out);

    explicit DleParser(Terminal& term) : term_(term) {}
    bool active() const { return inDle_; }
    bool swallowLf() const { return swallowLf_; }
    int length() const { return len_; }
    void feed(uint8_t ch, ByteRun& out);

private:
    void execute(const Command& c);
    void pass();
    void fail(ByteRun& out);

    Terminal& term_;
    bool inDle_ = false;
    bool swallowLf_ = false;
    uint8_t buf_[256] = {};
    int len_ = 0;
};

}  // namespace vistel
