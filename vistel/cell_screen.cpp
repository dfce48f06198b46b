/*
 * Stores the character grid and turns it into pixels only on demand. Erasing, scrolling and font
 * changes edit cells and mark the touched rows in two bit masks: image() renders and clears the
 * stale rows, while the changed rows wait for their own reader, so neither consumer disturbs the
 * other. Cells are reached through the row index, which lets a full-width scroll reorder rows
 * without copying them.
 */
#include "vistel/cell_screen.h"

#include <algorithm>
#include <cstring>

namespace vistel {

// Bits 0, 1 and 2 of an index stand for red, green and blue, and adding 8 selects the bright half:
// 1 is dark red, 9 full red.
const QRgb CellScreen::Palette[16] = {
    qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
    qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
    qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
    qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
};

namespace {

// Orders the corners and clamps them to the grid (a pending wrap's column 81
// included).
void clampToGrid(int& x1, int& y1, int& x2, int& y2)
{
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    // Clamping after ordering keeps at least one cell: columns 90 to 100 become 80 to 80, so a
    // rectangle beyond the edge still affects the edge column.
    x1 = std::clamp(x1, 1, CellScreen::Cols);
    x2 = std::clamp(x2, 1, CellScreen::Cols);
    y1 = std::clamp(y1, 1, CellScreen::Rows);
    y2 = std::clamp(y2, 1, CellScreen::Rows);
}

}  // namespace

CellScreen::CellScreen(const CellFont& font) : font_(font)
{
    // Must precede setFont(), whose erase already goes through the index; with all entries zero,
    // every row would share the same cells.
    for (int r = 0; r < Rows; ++r)
        rowIndex_[size_t(r)] = r;
    setFont(font);
}

void CellScreen::setFont(const CellFont& font)
{
    // Assigned first because the image size below is computed from font_.
    font_ = font;
    // Every row is rendered into the new image before it is shown: erasing
    // the whole grid marks them all.
    image_ = QImage(pixelWidth(), pixelHeight(), QImage::Format_RGB32);
    clearText();
    moveCursor(1, 1);
}

void CellScreen::eraseCells(int x1, int y1, int x2, int y2)
{
    clampToGrid(x1, y1, x2, y2);
    const Cell blank = blankCell();
    for (int r = y1; r <= y2; ++r)
        std::fill_n(rowCells(r) + (x1 - 1), x2 - x1 + 1, blank);
    markRows(y1, y2);
}

bool CellScreen::scrollCells(int x1, int y1, int x2, int y2, int direction)
{
    if (direction != 1 && direction != -1)
        return false;
    clampToGrid(x1, y1, x2, y2);
    const int n = x2 - x1 + 1;
    auto rowAt = [&](int r) { return rowCells(r) + (x1 - 1); };
    if (n == Cols) {
        // Scrolling rows 1 to 3 up turns index entries 0, 1, 2 into 1, 2, 0. Row 3 then holds the
        // old top row's cells, which the fill below blanks.
        auto first = rowIndex_.begin() + (y1 - 1), last = rowIndex_.begin() + y2;
        if (direction == 1)
            std::rotate(first, first + 1, last);
        else
            std::rotate(first, last - 1, last);
    } else if (direction == 1) {
        // Top to bottom, so each row is read before it is overwritten; scrolling down needs the
        // reverse order.
        for (int r = y1; r < y2; ++r)
            std::memmove(rowAt(r), rowAt(r + 1), size_t(n) * sizeof(Cell));
    } else {
        for (int r = y2; r > y1; --r)
            std::memmove(rowAt(r), rowAt(r - 1), size_t(n) * sizeof(Cell));
    }
    std::fill_n(rowAt(direction == 1 ? y2 : y1), n, blankCell());
    markRows(y1, y2);
    return true;
}

void CellScreen::moveCursor(int col, int row)
{
    // The clamp stops at column 80, so a pending wrap survives only when col is -1.
    if (col != -1)
        cursorCol = std::clamp(col, 1, Cols);
    if (row != -1)
        cursorRow = std::clamp(row, 1, Rows);
    cursorMoved = true;
}

QByteArray CellScreen::shadowText() const
{
    QByteArray text(Cols * Rows, ' ');
    for (int r = 1; r <= Rows; ++r)
        for (int c = 1; c <= Cols; ++c)
            text[(r - 1) * Cols + c - 1] = char(cell(c, r).ch);
    return text;
}

const QImage& CellScreen::image()
{
    for (int r = 1; r <= Rows; ++r)
        if (stale_ & (1ull << (r - 1)))
            renderRow(r);
    stale_ = 0;
    return image_;
}

void CellScreen::renderRow(int row)
{
    const int w = cellWidth(), h = cellHeight();
    const int underline = font_.underlineRow();
    const bool binary = font_.fromRasterFiles();
    const int stride = int(image_.bytesPerLine() / 4);
    // scanLine() detaches a shared image, so a copy kept by a caller retains its old pixels.
    QRgb* top = reinterpret_cast<QRgb*>(image_.scanLine((row - 1) * h));
    for (int col = 1; col <= Cols; ++col) {
        const Cell& c = cell(col, row);
        const QRgb fg = Palette[c.fg & 15], bg = Palette[c.bg & 15];
        const uint8_t* mask = font_.mask(c.ch, c.style & StyleBold);
        QRgb* px = top + (col - 1) * w;
        for (int y = 0; y < h; ++y, px += stride, mask += w) {
            if (y == underline && (c.style & StyleUnderline)) {
                std::fill_n(px, w, fg);
                continue;
            }
            // Raster masks hold only 0 or 255, for which the blend below would give the same
            // colours; this just skips the arithmetic.
            if (binary) {
                for (int x = 0; x < w; ++x)
                    px[x] = mask[x] ? fg : bg;
                continue;
            }
            for (int x = 0; x < w; ++x) {
                // Coverage weights the two colours: 192 over 0 at coverage 128 gives 192 * 128 /
                // 255 = 96.
                const int a = mask[x];
                px[x] = qRgb((qRed(fg) * a + qRed(bg) * (255 - a)) / 255, (qGreen(fg) * a + qGreen(bg) * (255 - a)) / 255,
                             (qBlue(fg) * a + qBlue(bg) * (255 - a)) / 255);
            }
        }
    }
}

}  // namespace vistel
