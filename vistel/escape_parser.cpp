/*
 * Recognises escape sequences in the received bytes and applies them to the terminal's screen,
 * scroll region, mouse settings and replies. feed gathers bytes in buf_ from ESC on; a "[" as
 * second byte leads to controlSequence once a final byte arrives, while a different second byte
 * goes straight to twoByte. Both return whether the sequence was accepted, and feed then calls
 * pass or fail, which log it and reset the buffer. fail also appends the collected bytes to the
 * output. Params reads the numbers in place, without copying them.
 */
#include "vistel/escape_parser.h"

#include "vistel/terminal.h"

#include <algorithm>
#include <cstring>

namespace vistel {

namespace {

bool isDigit(uint8_t c)
{
    return c >= '0' && c <= '9';
}

// Decimal number of a whole text of digits; false for anything else or a
// value beyond 32 bits. An empty text is 0.
bool parseNumber(const uint8_t* s, int n, int64_t& value)
{
    value = 0;
    for (int i = 0; i < n; ++i) {
        if (!isDigit(s[i]))
            return false;
        value = value * 10 + (s[i] - '0');
        // Checked after each digit, so value stays far below the 64-bit limit however many digits
        // follow.
        if (value > INT32_MAX)
            return false;
    }
    return true;
}

struct Params {
    const uint8_t* text;
    int size;

    bool single(int64_t& v) const { return parseNumber(text, size, v); }

    // 0 for an empty text, -1 when anything but digits and ";" occurs.
    int count() const
    {
        if (size == 0)
            return 0;
        // Counts separators plus one, so empty places count too: "5;" has two parameters.
        int n = 1;
        for (int i = 0; i < size; ++i) {
            if (text[i] == ';')
                ++n;
            else if (!isDigit(text[i]))
                return -1;
        }
        return n;
    }
    // Parameter i (1-based); empty, missing or invalid ones are 0.
    int64_t at(int index) const
    {
        int start = 0;
        // Each round steps over one ";". In "5;12", at(2) reads 12, while at(3) finds no second
        // ";" and gives 0.
        for (int k = 1; k < index; ++k) {
            while (start < size && text[start] != ';')
                ++start;
            if (start >= size)
                return 0;
            ++start;
        }
        int end = start;
        while (end < size && text[end] != ';')
            ++end;
        int64_t v = 0;
        return parseNumber(text + start, end - start, v) ? v : 0;
    }
    bool is(const char* s) const { return int(std::strlen(s)) == size && std::memcmp(s, text, size_t(size)) == 0; }
};

}  // namespace

void EscapeParser::feed(uint8_t ch, ByteRun& out)
{
    // An ESC inside a sequence does not restart it: it is stored like other bytes and, as no case
    // accepts it, the sequence is rejected.
    if (ch == 27)
        inEsc_ = true;
    if (!inEsc_) {
        out.push(ch);
        return;
    }
    buf_[len_++] = ch;
    if (len_ == 1)
        return;
    // At most 251 bytes are collected, which fits both the 256-byte buf_ and a ByteRun.
    if (len_ > MaxLength) {
        fail(out);
        return;
    }
    if (buf_[1] == '[') {
        if (len_ == 2 || isDigit(ch) || ch == ';' || ch == '?')
            return;
        if (controlSequence(ch))
            pass();
        else
            fail(out);
        return;
    }
    if (twoByte(ch))
        pass();
    else
        fail(out);
}

bool EscapeParser::controlSequence(uint8_t final)
{
    CellScreen& s = term_.screen();
    // Three bytes are not parameters: ESC, "[" and the final byte. For ESC [ 1 2 A, len_ is 5 and
    // the text is "12".
    const Params p{buf_ + 2, len_ - 3};
    int64_t n = 0;
    switch (final) {
    case 'A':
    case 'B':
    case 'C':
    case 'D': {
        if (!p.single(n))
            return false;
        if (n == 0)
            n = 1;
        const int64_t row = s.cursorRow, col = s.cursorCol;
        // A cursor inside or below the region stops at its top row; one already above it can go up
        // to row 1. With scrollTop 5, moving up 9 from row 8 gives 5, and from row 3 gives 1.
        if (final == 'A')
            s.moveCursor(-1, int(row < s.scrollTop ? std::max<int64_t>(row - n, 1) : std::max<int64_t>(row - n, s.scrollTop)));
        else if (final == 'B')
            s.moveCursor(-1, int(row > s.scrollBottom ? std::min<int64_t>(row + n, CellScreen::Rows)
                                                      : std::min<int64_t>(row + n, s.scrollBottom)));
        else if (final == 'C')
            s.moveCursor(int(std::min<int64_t>(col + n, CellScreen::Cols)), -1);
        else
            s.moveCursor(int(std::max<int64_t>(col - n, 1)), -1);
        return true;
    }
    case 'H':
    case 'f': {
        const int count = p.count();
        if (count < 0 || count > 2)
            return false;
        // Missing and zero values mean 1, so ESC [ H goes to row 1, column 1 and ESC [ 7 H to row
        // 7, column 1. The upper limits are applied in 64 bits, before narrowing to int.
        const int64_t row = count >= 1 ? std::max<int64_t>(p.at(1), 1) : 1;
        const int64_t col = count == 2 ? std::max<int64_t>(p.at(2), 1) : 1;
        s.moveCursor(int(std::min<int64_t>(col, CellScreen::Cols)), int(std::min<int64_t>(row, CellScreen::Rows)));
        return true;
    }
    case 'J':
    case 'K': {
        if (!p.single(n) || n > 2)
            return false;
        const int row = s.cursorRow, col = s.cursorCol;
        if (n == 0) {
            s.eraseCells(col, row, CellScreen::Cols, row);
            // J adds the rows below the cursor; in the last row there are none, and the range
            // would be reversed.
            if (final == 'J' && row < CellScreen::Rows)
                s.eraseCells(1, row + 1, CellScreen::Cols, CellScreen::Rows);
        } else if (n == 1) {
            if (final == 'J' && row > 1)
                s.eraseCells(1, 1, CellScreen::Cols, row - 1);
            s.eraseCells(1, row, col, row);
        } else if (final == 'J') {
            s.eraseCells(1, 1, CellScreen::Cols, CellScreen::Rows);
        } else {
            s.eraseCells(1, row, CellScreen::Cols, row);
        }
        return true;
    }
    case 'h':
    case 'l':
        if (p.is("?9"))
            term_.mouseReport = final == 'h';
        else if (p.is("?1006"))
            term_.mouseEncoding = final == 'h' ? 1 : 0;
        else if (p.is("?1015"))
            term_.mouseEncoding = final == 'h' ? 2 : 0;
        else
            return false;
        return true;
    case 'm': {
        // A bare ESC [ m counts as one parameter, which at(1) reads as 0 and so resets the
        // attributes. Values apply from left to right, and unknown ones are skipped without
        // rejecting the sequence: "0;1;31" resets, sets bold and picks colour index 1.
        const int count = p.size == 0 ? 1 : p.count();
        if (count < 0)
            return false;
        for (int i = 1; i <= count; ++i) {
            const int64_t v = p.at(i);
            if (v == 0) {
                s.resetAttributes();
            } else if (v == 1) {
                s.textStyle |= StyleBold;
            } else if (v == 2) {
                s.dimAttr = true;
            } else if (v == 4) {
                s.textStyle |= StyleUnderline;
            } else if (v == 7) {
                s.reverseAttr = true;
            } else if (v >= 30 && v <= 37) {
                s.fgIndex = int(v - 30);
            } else if (v == 39) {
                s.fgIndex = s.defaultFg;
            } else if (v >= 40 && v <= 47) {
                s.bgIndex = int(v - 40);
            } else if (v == 49) {
                s.bgIndex = s.defaultBg;
            }
        }
        return true;
    }
    case 'n': {
        if (!p.single(n) || n != 6)
            return false;
        // A pending wrap is reported as the last column, where the cursor shows.
        const QByteArray reply = "\x1b[" + QByteArray::number(s.cursorRow) + ';'
                                 + QByteArray::number(std::min(s.cursorCol, int(CellScreen::Cols))) + 'R';
        term_.reply(reply);
        return true;
    }
    case 'r': {
        const int count = p.count();
        if (count != 0 && count != 2)
            return false;
        if (count == 0) {
            s.scrollTop = 1;
            s.scrollBottom = CellScreen::Rows;
        } else {
            const int64_t t = std::max<int64_t>(p.at(1), 1);
            const int64_t b = std::min<int64_t>(p.at(2), CellScreen::Rows);
            // An unusable range such as 10;5 keeps the old region, yet the cursor still goes to
            // row 1, column 1 and the sequence is accepted.
            if (b > t) {
                s.scrollTop = int(t);
                s.scrollBottom = int(b);
            }
        }
        s.moveCursor(1, 1);
        return true;
    }
    default:
        return false;
    }
}

bool EscapeParser::twoByte(uint8_t second)
{
    CellScreen& s = term_.screen();
    switch (second) {
    case '7':
        saved_ = Saved{s.cursorCol, s.cursorRow, s.fgIndex, s.bgIndex, s.textStyle, s.dimAttr, s.reverseAttr};
        return true;
    case '8':
        // A saved state is used once: restoring sets it back to -1, so a second ESC 8 changes
        // nothing but is still accepted.
        if (saved_.col > 0 && saved_.row > 0) {
            // One column past the last is allowed, so that a pending wrap survives saving and
            // restoring.
            s.cursorCol = std::min(saved_.col, int(CellScreen::Cols) + 1);
            s.cursorRow = std::min(saved_.row, int(CellScreen::Rows));
            s.cursorMoved = true;
            s.fgIndex = saved_.fg;
            s.bgIndex = saved_.bg;
            s.textStyle = saved_.style;
            s.dimAttr = saved_.dim;
            s.reverseAttr = saved_.reverse;
            saved_.col = -1;
            saved_.row = -1;
        }
        return true;
    case 'D':
        // In the region's bottom row the cursor keeps its row and the content scrolls by one; ESC
        // M does the same in the top row with -1.
        if (s.cursorRow < s.scrollBottom)
            s.moveCursor(-1, s.cursorRow + 1);
        else
            term_.scrollRegion(1);
        return true;
    case 'E':
        if (s.cursorRow < s.scrollBottom) {
            s.moveCursor(1, s.cursorRow + 1);
        } else {
            term_.scrollRegion(1);
            s.moveCursor(1, -1);
        }
        return true;
    case 'M':
        if (s.cursorRow > s.scrollTop)
            s.moveCursor(-1, s.cursorRow - 1);
        else
            term_.scrollRegion(-1);
        return true;
    default:
        return false;
    }
}

void EscapeParser::pass()
{
    term_.commandLog().add(CommandLog::Tag::EscPass, reinterpret_cast<const char*>(buf_ + 1), len_ - 1);
    len_ = 0;
    inEsc_ = false;
    term_.port().lastCmdTime = term_.clock().now();
}

void EscapeParser::fail(ByteRun& out)
{
    term_.commandLog().add(CommandLog::Tag::EscFail, reinterpret_cast<const char*>(buf_ + 1), len_ - 1);
    out.append(buf_, len_);
    len_ = 0;
    inEsc_ = false;
}

}  // namespace vistel
