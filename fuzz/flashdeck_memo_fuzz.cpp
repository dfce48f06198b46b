// What the programmer tool writes, through the output view's terminal, cut
// into pieces at the points the first input bytes choose (a UTF-8 character
// or a control sequence may be split across two reads).
#include "flashdeck/memo_terminal.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const size_t piece = 1 + data[0] % 16;
    flashdeck::MemoTerminal memo;
    for (size_t at = 1; at < size; at += piece) {
        const size_t n = std::min(piece, size - at);
        memo.feed(QByteArrayView(reinterpret_cast<const char*>(data + at), qsizetype(n)));
        const int changed = memo.takeFirstChangedLine();
        if (changed < 0 || changed > memo.lineCount())
            std::abort();
    }
    if (memo.text().count(u'\n') != memo.lineCount() - 1)
        std::abort();
    memo.clear();
    if (memo.lineCount() != 1 || !memo.text().isEmpty())
        std::abort();
    return 0;
}
