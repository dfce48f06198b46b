/*
 * Moves received bytes from the port to the screen in two separate steps: readPort fills the ring,
 * and drain empties it for a limited time. A byte passes the escape parser, then the graphics
 * command parser, then the character stage; the first two may hold it back or release several at
 * once. Plain printable bytes skip this path through the shortcut in feedByte.
 */
#include "vistel/terminal.h"

#include <QElapsedTimer>

#include <memory>

namespace vistel {

// The graphics layer takes its size from screen_, so screen_ must stay declared before gfx_ in the
// class.
Terminal::Terminal(Port& port, const TickClock& clock, const CellFont& font)
    : port_(port), clock_(clock), screen_(font), gfx_(screen_.pixelWidth(), screen_.pixelHeight()), esc_(*this), dle_(*this)
{
}

void Terminal::readPort()
{
    QByteArray chunk;
    while (port_.connState() == Online && port_.readPort(chunk))
        ring_.push(chunk.constData(), int(chunk.size()));
}

int Terminal::drain(int budgetMs)
{
    QElapsedTimer budget;
    budget.start();
    int taken = 0;
    // The clock is read before a byte whenever the previous byte finished a
    // graphics command (which may draw a lot) and every 64 other bytes, which
    // cost next to nothing.
    while (!ring_.empty()) {
        // The test also holds at taken == 0, so a budget of 0 takes nothing.
        if ((heavy_ || (taken & 63) == 0) && budget.elapsed() >= budgetMs)
            break;
        // Cleared before the byte is fed, so that commandDone, called while it is parsed, marks
        // the next round.
        heavy_ = false;
        feedByte(ring_.pop());
        ++taken;
    }
    textLog_.flush();
    return taken;
}

void Terminal::feed(const QByteArray& bytes)
{
    for (char c : bytes)
        feedByte(uint8_t(c));
    textLog_.flush();
}

void Terminal::feedSlow(uint8_t ch)
{
    // 27 is ESC, the byte that has to reach the parser even when no sequence is running.
    if (!esc_.active() && ch != 27) {
        dleStage(ch);
        return;
    }
    ByteRun out;
    esc_.feed(ch, out);
    for (int i = 0; i < out.size; ++i)
        dleStage(out.data[i]);
}

void Terminal::dleStage(uint8_t ch)
{
    // 16 is DLE. While swallowLf() holds, bytes must go through the parser although no command is
    // active.
    if (!dle_.active() && ch != 16 && !dle_.swallowLf()) {
        charStage(ch);
        return;
    }
    ByteRun out;
    dle_.feed(ch, out);
    for (int i = 0; i < out.size; ++i)
        charStage(out.data[i]);
}

void Terminal::lineFeed()
{
    CellScreen& s = screen_;
    ++s.cursorRow;
    // Scrolling happens just when the cursor steps off the region's last row. With scrollBottom
    // 20, row 20 scrolls and stays at 20, while row 25 moves to 26 without scrolling.
    if (s.cursorRow == s.scrollBottom + 1) {
        scrollRegion(1);
        s.cursorRow = s.scrollBottom;
    }
    if (s.cursorRow > CellScreen::Rows)
        s.cursorRow = CellScreen::Rows;
}

void Terminal::putChar(uint8_t ch)
{
    lastChar = ch;
    CellScreen& s = screen_;
    switch (ch) {
    case 7:
        if (onBell)
            onBell();
        // The bell leaves the cursor alone and is not logged, so it skips the common end below.
        return;
    case 8:
        if (s.cursorCol != 1)
            --s.cursorCol;
        break;
    case 9:
        // After the last column is filled the cursor waits one past it; the wrap is done by the
        // next character that needs a cell.
        if (s.cursorCol > CellScreen::Cols) {
            s.cursorCol = 1;
            lineFeed();
        }
        // A tab overwrites cells with blanks and takes at least one: from column 3 it blanks 3 to
        // 8 and stops at 9, from column 9 it goes on to 17.
        do {
            s.drawCell(s.cursorCol, s.cursorRow, ' ');
            ++s.cursorCol;
        } while ((s.cursorCol - 1) % 8 != 0);
        break;
    case 10:
        lineFeed();
        break;
    case 13:
        s.cursorCol = 1;
        break;
    default:
        if (ch >= 32)
            putPrintable(ch);
        return;
    }
    s.cursorMoved = true;
    textLog_.put(ch);
}

void Terminal::reset()
{
    textLog_.stop();
    ring_.clear();
    paste_.cancel();
    CellScreen& s = screen_;
    s.resetAttributes();
    gfx_.resetPen();
    s.scrollTop = 1;
    s.scrollBottom = CellScreen::Rows;
    mouseReport = false;
    mouseEncoding = 0;
    s.clearText();
    gfx_.clearAll();
    s.moveCursor(1, 1);
}

void Terminal::restart()
{
    // Both parsers are rebuilt in place because reset() leaves their progress alone.
    std::destroy_at(&esc_);
    std::construct_at(&esc_, *this);
    std::destroy_at(&dle_);
    std::construct_at(&dle_, *this);
    log_ = CommandLog();
    mouseCol = mouseRow = -1;
    lastChar = lastKey = 0;
    heavy_ = false;
    reset();
}

void Terminal::setFont(const CellFont& font)
{
    // The screen goes first, since the graphics layer is resized to the screen's new pixel size.
    screen_.setFont(font);
    gfx_.resize(screen_.pixelWidth(), screen_.pixelHeight());
}

}  // namespace vistel
