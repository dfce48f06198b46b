#pragma once
// The 80 x 36 text screen: cells with their character and colours, the
// attributes and cursor that the escape sequences change, and a pixel image
// rendered from the cells. Drawing only stores a cell; the pixels of changed
// rows are rendered when the image is asked for, so that a flood of text costs
// no more than the frames actually shown.
#include "vistel/cell_font.h"

#include <QImage>
#include <QRgb>
#include <array>
#include <cstdint>

namespace vistel {

enum TextStyleBits : uint8_t {
    StyleBold = 1,
    StyleUnderline = 2,
};

struct Cell {
    uint8_t ch = ' ';
    uint8_t fg = 15;  // palette index 0..15 of the text
    uint8_t bg = 0;   // palette index 0..15 of the background
    uint8_t style = 0;
    bool operator==(const Cell&) const = default;
};

class CellScreen {
public:
    static constexpr int Cols = 80;
    static constexpr int Rows = 36;
    static const QRgb Palette[16];

    explicit CellScreen(const CellFont& font = CellFont::create(CellFontSpec{}));

    // Attributes.
    int fgIndex = 7;
    int bgIndex = 0;
    int defaultFg = 7;
    int defaultBg = 0;
    uint8_t textStyle = 0;
    bool dimAttr = false;
    bool reverseAttr = false;
    int dimOption = 0;  // 0 enabled, 1 bright #1, 2 bright #2

    // Cursor; column 81 means a wrap is pending.
    int cursorCol = 1;
    int cursorRow = 1;
    bool cursorMoved = false;

    int scrollTop = 1;
    int scrollBottom = Rows;

    void drawCell(int col, int row, uint8_t ch)
    {
        if (col < 1 || col > Cols || row < 1 || row > Rows)
            return;  // outside the grid nothing is visible or stored
        Cell c;
        c.ch = ch;
        currentColours(c.fg, c.bg);
        c.style = textStyle & (StyleBold | StyleUnderline);
        Cell& dst = rowCells(row)[col - 1];
        if (dst == c)
            return;
        dst = c;
        const uint64_t bit = 1ull << (row - 1);
        changed_ |= bit;
        stale_ |= bit;
    }
    // Corners in any order; clamped to the grid.
    void eraseCells(int x1, int y1, int x2, int y2);
    // Direction +1 scrolls up, -1 down; returns false (and changes nothing)
    // for any other direction. Corners in any order; clamped to the grid.
    bool scrollCells(int x1, int y1, int x2, int y2, int direction);
    // -1 leaves a coordinate; others are clamped to the grid.
    void moveCursor(int col, int row);
    // Erases the whole grid in the current background.
    void clearText() { eraseCells(1, 1, Cols, Rows); }
    // Plain text in the default colours (what "ESC [ 0 m" and the reset do).
    void resetAttributes()
    {
        dimAttr = false;
        reverseAttr = false;
        textStyle = 0;
        fgIndex = defaultFg;
        bgIndex = defaultBg;
    }

    // Text colour and background (palette indexes) that drawCell uses now.
    void currentColours(uint8_t& fg, uint8_t& bg) const
    {
        int fgOffset = 8;
        int bgOffset = 0;
        if (dimOption == 0)
            fgOffset = dimAttr ? 0 : 8;
        else if (dimOption == 2)
            bgOffset = bgIndex != 0 ? 8 : 0;
        fg = uint8_t((fgOffset + fgIndex) & 15);
        bg = uint8_t((bgOffset + bgIndex) & 15);
        if (reverseAttr) {
            const uint8_t t = fg;
            fg = bg;
            bg = t;
        }
    }

    const Cell& cell(int col, int row) const { return rowCells(row)[col - 1]; }
    // The character of each cell, row by row (80 x 36 bytes).
    QByteArray shadowText() const;

    // Bit r-1 set for each row r changed since the last takeChangedRows().
    uint64_t changedRows() const { return changed_; }
    uint64_t takeChangedRows()
    {
        const uint64_t c = changed_;
        changed_ = 0;
        return c;
    }

    // Font and geometry. Changing the font resizes the image, erases the
    // whole screen and sends the cursor home.
    const CellFont& font() const { return font_; }
    void setFont(const CellFont& font);
    int cellWidth() const { return font_.width(); }
    int cellHeight() const { return font_.height(); }
    int pixelWidth() const { return Cols * cellWidth(); }
    int pixelHeight() const { return Rows * cellHeight(); }

    // The text layer's pixels, with every changed row rendered.
    const QImage& image();

private:
    void markRows(int first, int last)
    {
        const uint64_t bits = ((last - first + 1) >= 64 ? ~0ull : ((1ull << (last - first + 1)) - 1)) << (first - 1);
        changed_ |= bits;
        stale_ |= bits;
    }
    // Erasing paints the plain background colour: no brightness, no reverse.
    Cell blankCell() const { return Cell{' ', 0, uint8_t(bgIndex & 7), 0}; }
    void renderRow(int row);
    // Rows are stored through an index, so that scrolling whole rows only
    // turns the index.
    Cell* rowCells(int row) { return cells_.data() + rowIndex_[size_t(row - 1)] * Cols; }
    const Cell* rowCells(int row) const { return cells_.data() + rowIndex_[size_t(row - 1)] * Cols; }

    CellFont font_;
    std::array<Cell, size_t(Cols * Rows)> cells_{};
    std::array<int, Rows> rowIndex_{};
    uint64_t changed_ = 0;
    uint64_t stale_ = 0;
    QImage image_;
};

}  // namespace vistel
