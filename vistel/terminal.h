#pragma once
// The terminal without its window: receive ring, escape parser, graphics
// command parser, character stage, cell screen, graphics layer, text
// logging, paste and the command log, driven by the window's timers.
#include "vistel/cell_screen.h"
#include "vistel/command_log.h"
#include "vistel/dle_parser.h"
#include "vistel/escape_parser.h"
#include "vistel/graphics_layer.h"
#include "vistel/paste.h"
#include "vistel/port.h"
#include "vistel/rx_ring.h"
#include "vistel/text_log.h"

#include <functional>

namespace vistel {

class Terminal {
public:
    Terminal(Port& port, const TickClock& clock, const CellFont& font = CellFont::create(CellFontSpec{}));
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    Port& port() { return port_; }
    const TickClock& clock() const { return clock_; }
    CellScreen& screen() { return screen_; }
    GraphicsLayer& gfx() { return gfx_; }
    RxRing& ring() { return ring_; }
    CommandLog& commandLog() { return log_; }
    TextLog& textLog() { return textLog_; }
    Paste& paste() { return paste_; }
    const EscapeParser& escapeParser() const { return esc_; }
    const DleParser& dleParser() const { return dle_; }

    // Mouse reporting, switched by the device.
    bool mouseReport = false;
    int mouseEncoding = 0;  // 0 X10, 1 SGR, 2 URXVT
    int mouseCol = -1;
    int mouseRow = -1;

    uint8_t lastChar = 0;  // last byte that reached the character stage
    uint8_t lastKey = 0;   // last character typed

    // Sounds the bell (the window beeps).
    std::function<void()> onBell;

    // Reads the port into the ring while online and bytes come; a full ring
    // drops the newest bytes.
    void readPort();
    // Passes bytes from the ring through the parsers for at most `budgetMs`;
    // returns how many were taken.
    int drain(int budgetMs = 30);
    // Runs bytes through the parsers directly (offline echo, tests).
    void feed(const QByteArray& bytes);
    void feedByte(uint8_t ch)
    {
        // Printable bytes outside any sequence or command go straight to the screen.
        if (ch >= 32 && !esc_.active() && !dle_.active() && !dle_.swallowLf())
            putPrintable(ch);
        else
            feedSlow(ch);
    }

    // The character stage.
    void putChar(uint8_t ch);

    // The reset command: logging, ring, paste, attributes, pen, region,
    // mouse modes, both layers and the cursor. Sequences in progress and the
    // saved cursor stay.
    void reset();
    // Back to the state of a new terminal with the same font and port: also
    // forgets sequences in progress, the saved cursor, the log and the mouse
    // position (for reusing one terminal, as the fuzz target does).
    void restart();
    // Replaces the cell font: both layers take the new size, the text is
    // erased, the graphics cleared (its visibility stays), the cursor goes home.
    void setFont(const CellFont& font);

    // Used by the parsers.
    void reply(const QByteArray& bytes) { port_.writePort(bytes); }
    void commandDone() { heavy_ = true; }
    void scrollRegion(int direction) { screen_.scrollCells(1, screen_.scrollTop, CellScreen::Cols, screen_.scrollBottom, direction); }

private:
    void feedSlow(uint8_t ch);
    void putPrintable(uint8_t ch)
    {
        lastChar = ch;
        CellScreen& s = screen_;
        if (s.cursorCol > CellScreen::Cols) {
            s.cursorCol = 1;
            lineFeed();
        }
        s.drawCell(s.cursorCol, s.cursorRow, ch);
        ++s.cursorCol;
        s.cursorMoved = true;
        textLog_.put(ch);
    }
    void dleStage(uint8_t ch);
    void charStage(uint8_t ch)
    {
        if (ch == 5)
            port_.writePort(QByteArray(1, char(6)));  // ENQ is answered by ACK
        else
            putChar(ch);
    }
    void lineFeed();

    Port& port_;
    const TickClock& clock_;
    CellScreen screen_;
    GraphicsLayer gfx_;
    RxRing ring_;
    EscapeParser esc_;
    DleParser dle_;
    CommandLog log_;
    TextLog textLog_;
    Paste paste_;
    bool heavy_ = false;
};

}  // namespace vistel
