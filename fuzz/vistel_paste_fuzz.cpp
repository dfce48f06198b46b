// Pasted text and text files as the terminal prepares them for sending: only
// printable bytes and CR come out, no line ends in blanks.
#include "vistel/paste.h"

#include <cstdint>
#include <cstdlib>

namespace {

void check(const QByteArray& out, bool crLf)
{
    for (qsizetype i = 0; i < out.size(); ++i) {
        const uint8_t c = uint8_t(out[i]);
        if (c < 32 && c != '\r' && !(crLf && c == '\n'))
            std::abort();
        if (c == '\r' && i > 0 && out[i - 1] == ' ' && !crLf)
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    const QByteArray prepared = vistel::Paste::prepare(text);
    check(prepared, false);
    if (prepared.endsWith(' ') || vistel::Paste::prepare(prepared) != prepared)
        std::abort();
    const QByteArray lines = vistel::Paste::fileLines(text);
    check(vistel::Paste::prepare(lines), false);
    vistel::Paste paste;
    paste.start(text);
    if (paste.size() != prepared.size())
        std::abort();
    return 0;
}
