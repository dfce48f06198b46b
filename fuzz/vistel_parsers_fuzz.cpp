// Received bytes through the terminal's escape parser, graphics command
// parser, character stage, screen and graphics layer.
#include "fuzz/fuzz_app.h"
#include "tests/vistel/fakes.h"
#include "vistel/terminal.h"

#include <cstdint>
#include <cstdlib>

using fuzz::ensureApp;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ensureApp();
    // One terminal for the whole run, restarted for each input: building one
    // (its pictures and font) costs far more than most inputs.
    static vistel_test::NullPort port;
    static vistel_test::FakeClock clock;
    static vistel::Terminal term(port, clock);
    term.restart();
    term.commandLog().visible = true;
    term.feed(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const vistel::CellScreen& s = term.screen();
    if (s.cursorCol < 1 || s.cursorCol > 81 || s.cursorRow < 1 || s.cursorRow > 36 || s.scrollTop < 1
        || s.scrollBottom > 36 || s.scrollTop >= s.scrollBottom)
        std::abort();
    term.screen().image();
    return 0;
}
