// Received bytes through the terminal's escape parser, graphics command
// parser, character stage, screen and graphics layer.
#include "tests/vistel/fakes.h"
#include "vistel/terminal.h"

#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>

namespace {

void ensureApp()
{
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz";
        static char* argv[] = {name, nullptr};
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
}

}  // namespace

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
