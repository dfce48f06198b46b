// Cells, colours, the rendered text layer and the cell font.
#include "vistel/cell_screen.h"
#include "vistel/codepage.h"
#include "vistel/pcf_font.h"
#include "platform/errors.h"

#include <QDir>
#include <QFile>
#include <cstring>
#include <set>
#include <gtest/gtest.h>

using namespace vistel;

namespace {

// Drops the alpha byte so that colours compare as 0xRRGGBB. Here x and y are pixels from 0, while
// cells are counted from 1.
QRgb px(CellScreen& s, int x, int y)
{
    return s.image().pixel(x, y) & 0xffffffu;
}

TEST(CellScreen, ColoursByDimOption)
{
    // Bright is the colour index plus 8. The rows expect option 0 to brighten the text unless dim
    // is set, option 1 to brighten it even then, and option 2 to brighten the background too,
    // except 0. Reverse swaps after the brightening: with option 2, text 1 and background 6 become
    // 9 and 14 and then change places, giving text 14 on 9.
    struct Case {
        int dimOption;
        bool dim, reverse;
        int fg, bg;
        int expectFg, expectBg;
    } cases[] = {
        {0, false, false, 7, 0, 15, 0}, {0, true, false, 7, 0, 7, 0},   {1, true, false, 2, 4, 10, 4},
        {2, false, false, 2, 4, 10, 12}, {2, false, false, 2, 0, 10, 0}, {0, false, true, 3, 1, 1, 11},
        {2, true, true, 1, 6, 14, 9},
    };
    for (const Case& c : cases) {
        CellScreen s;
        s.dimOption = c.dimOption;
        s.dimAttr = c.dim;
        s.reverseAttr = c.reverse;
        s.fgIndex = c.fg;
        s.bgIndex = c.bg;
        s.drawCell(3, 2, 'A');
        EXPECT_EQ(s.cell(3, 2).fg, c.expectFg) << c.dimOption << c.dim << c.reverse;
        EXPECT_EQ(s.cell(3, 2).bg, c.expectBg) << c.dimOption << c.dim << c.reverse;
    }
}

TEST(CellScreen, EraseUsesNormalBackgroundButTextUsesBright)
{
    CellScreen s;
    s.dimOption = 2;
    s.bgIndex = 4;
    // Both cells are erased with background 4, then the second is drawn over with a space, whose
    // background becomes 4 + 8 = 12. The first cell starts at pixel 0 and the second at pixel 8.
    s.eraseCells(1, 1, 2, 1);
    s.drawCell(2, 1, ' ');
    EXPECT_EQ(px(s, 0, 0), 0x000080u);
    EXPECT_EQ(px(s, 8, 0), 0x0000ffu);
}

TEST(CellScreen, CornersAreClampedToTheGrid)
{
    CellScreen s;
    for (int r = 1; r <= 36; ++r)
        for (int c = 1; c <= 80; ++c)
            s.drawCell(c, r, 'x');
    // The corners may come in either order and lie outside: columns 81 and 200 both become 80, and
    // rows 3 and -5 become 1 to 3. So just column 80 of the first three rows is blanked.
    s.eraseCells(81, 3, 200, -5);
    EXPECT_EQ(s.cell(80, 1).ch, ' ');
    EXPECT_EQ(s.cell(80, 3).ch, ' ');
    EXPECT_EQ(s.cell(80, 4).ch, 'x');
    EXPECT_EQ(s.cell(79, 1).ch, 'x');
    // The box is clamped to the whole grid and moves up one row, which leaves row 36 blank. Cell
    // (80, 1) now holds what was in row 2, erased above.
    EXPECT_TRUE(s.scrollCells(0, 0, 1000, 1000, 1));
    EXPECT_EQ(s.cell(80, 36).ch, ' ');
    EXPECT_EQ(s.cell(80, 1).ch, ' ') << "row 2 moved up";
    // A distance of 2 is refused.
    EXPECT_FALSE(s.scrollCells(1, 1, 80, 36, 2));
    // Unlike the corners of a box, a single cell outside the grid is ignored and not clamped, so
    // no y turns up anywhere.
    s.drawCell(81, 1, 'y');
    s.drawCell(0, 0, 'y');
    EXPECT_EQ(s.shadowText().count('y'), 0);
    s.moveCursor(0, 0);
    EXPECT_EQ(s.cursorCol, 1);
    EXPECT_EQ(s.cursorRow, 1);
    s.moveCursor(100, 50);
    EXPECT_EQ(s.cursorCol, 80);
    EXPECT_EQ(s.cursorRow, 36);
    // A negative column is not clamped to 1 as zero is; the cursor keeps column 80.
    s.moveCursor(-1, 3);
    EXPECT_EQ(s.cursorCol, 80);
}

TEST(CellScreen, ScrollRegionDownKeepsOtherRows)
{
    CellScreen s;
    // Neighbouring rows get different letters, so a letter tells which row it came from: row 5
    // holds 'A' + 5.
    for (int r = 1; r <= 36; ++r)
        s.drawCell(1, r, uint8_t('A' + r % 26));
    s.bgIndex = 2;
    // Called for its effect: it clears the marks left by the drawing above, so that the later call
    // reports the scroll alone.
    s.takeChangedRows();
    s.scrollCells(1, 5, 80, 20, -1);
    // A distance of -1 moves rows 5 to 20 down. Row 5 is blanked in the current background, row 6
    // takes the old row 5, and the old row 20 is lost.
    EXPECT_EQ(s.cell(1, 5).ch, ' ');
    EXPECT_EQ(s.cell(1, 5).bg, 2);
    EXPECT_EQ(s.cell(1, 6).ch, 'A' + 5);
    EXPECT_EQ(s.cell(1, 20).ch, 'A' + 19);
    EXPECT_EQ(s.cell(1, 21).ch, 'A' + 21);
    EXPECT_EQ(s.cell(1, 4).ch, 'A' + 4);
    // Row r is bit r - 1. Rows 5 to 20 are 16 rows, hence 16 ones shifted left by 4.
    EXPECT_EQ(s.takeChangedRows(), ((1ull << 16) - 1) << 4);
    // Only the columns of the box move.
    s.drawCell(10, 10, 'Q');
    s.drawCell(30, 10, 'R');
    // The box covers columns 5 to 20, so Q in column 10 moves from row 10 to row 9 while R in
    // column 30 stays.
    s.scrollCells(5, 8, 20, 12, 1);
    EXPECT_EQ(s.cell(10, 9).ch, 'Q');
    EXPECT_EQ(s.cell(30, 10).ch, 'R');
}

TEST(CellScreen, RendersTheRasterFontWithUnderline)
{
    CellScreen s;
    ASSERT_EQ(s.cellWidth(), 8);
    ASSERT_EQ(s.cellHeight(), 12);
    s.drawCell(1, 1, 0xDB);  // full block
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(px(s, x, y), 0xffffffu) << x << "," << y;
    s.drawCell(2, 1, 0xC4);  // horizontal line, unbroken across the cell
    int lineRow = -1;
    // The second cell spans x 8 to 15. Ink at both ends of one row lets the lines of neighbouring
    // cells join.
    for (int y = 0; y < 12; ++y)
        if (px(s, 8, y) == 0xffffffu && px(s, 15, y) == 0xffffffu)
            lineRow = y;
    EXPECT_GE(lineRow, 0);
    s.textStyle = StyleUnderline;
    s.drawCell(3, 1, ' ');
    // The third cell starts at x 16. A space has no ink of its own, so a white pixel here can only
    // be the underline, and the black one in row 0 shows that the cell was not simply filled.
    const int u = s.font().underlineRow();
    EXPECT_EQ(px(s, 16, u), 0xffffffu);
    EXPECT_EQ(px(s, 16, 0), 0u);
}

TEST(CellFont, BuiltInSizesAndManualWidth)
{
    struct Case {
        int points;
        int width, height;
    } cases[] = {{9, 8, 12}, {12, 12, 16}, {14, 10, 18}, {10, 8, 12}};
    for (const Case& c : cases) {
        // With the fourth argument true, the width of 8 at the end has no effect: 12 points still
        // gives a 12 pixel wide cell. The 10 point row expects the same cell as 9 points.
        const CellFont f = CellFont::create(CellFontSpec{QStringLiteral("Terminal"), 255, c.points, true, 8});
        EXPECT_EQ(f.width(), c.width) << c.points;
        EXPECT_EQ(f.height(), c.height) << c.points;
        EXPECT_TRUE(f.fromRasterFiles());
    }
    // A manual width of 12 centres the 8 pixel glyph: 2 pixels from the left edge.
    const CellFont wide = CellFont::create(CellFontSpec{QStringLiteral("Terminal"), 255, 9, false, 12});
    EXPECT_EQ(wide.width(), 12);
    // The mask has one byte per pixel, row after row, so the first 12 bytes are the top row: 0 and
    // 1 blank, 2 to 9 inked, 10 and 11 blank.
    const uint8_t* block = wide.mask(0xDB, false);
    EXPECT_EQ(block[1], 0);
    EXPECT_EQ(block[2], 255);
    EXPECT_EQ(block[9], 255);
    EXPECT_EQ(block[10], 0);
}

TEST(CellFont, StandsInWithoutTheRasterFiles)
{
    setRasterFontFolder(QDir::tempPath() + "/no-such-font-folder");
    const CellFont f = CellFont::create(CellFontSpec{QStringLiteral("Terminal"), 255, 9, true, 8});
    // The folder setting outlasts this test, so it is put back before the checks; later tests need
    // the raster files.
    setRasterFontFolder(QStringLiteral("/usr/share/fonts/X11/misc"));
    EXPECT_FALSE(f.fromRasterFiles());
    EXPECT_EQ(f.width(), 8);
    EXPECT_EQ(f.height(), 12);
    int inked = 0;
    // The cell has 8 x 12 = 96 pixels. This shows only that some glyph was drawn, not what shape
    // it has.
    for (int i = 0; i < 96; ++i)
        inked += f.mask('A', false)[i] > 128;
    EXPECT_GT(inked, 5);
}

TEST(CellFont, SystemFontWidestPrintable)
{
    CellFontSpec spec{QStringLiteral("DejaVu Sans"), 0, 12, false, 8};
    const int widest = CellFont::widestPrintable(spec);
    const CellFont f = CellFont::create(CellFontSpec{spec.name, 0, 12, true, 8});
    // DejaVu Sans is proportional, so the narrow i must be strictly below the widest, while W or m
    // may be the widest itself.
    EXPECT_GT(widest, f.advance('i'));
    EXPECT_GE(widest, f.advance('W'));
    EXPECT_GE(widest, f.advance('m'));
}

TEST(CodePage, BothCharacterSets)
{
    // Each row is checked in both directions. In the ANSI set 0x80 to 0x9F differ from Latin-1, as
    // with the euro sign at 0x80, but 0x81 has no character there and is expected to map to the
    // control code of the same number.
    struct Case {
        int charset;
        uint8_t byte;
        char16_t unicode;
    } cases[] = {
        {kOemCharset, 'A', u'A'},     {kOemCharset, 0x7f, 0x2302},  {kOemCharset, 0x80, 0x00C7}, {kOemCharset, 0xB0, 0x2591},
        {kOemCharset, 0xC4, 0x2500},  {kOemCharset, 0xFF, 0x00A0},  {kAnsiCharset, 0x7f, 0x007F}, {kAnsiCharset, 0x80, 0x20AC},
        {kAnsiCharset, 0x81, 0x0081}, {kAnsiCharset, 0x9F, 0x0178}, {kAnsiCharset, 0xE9, 0x00E9},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(byteToUnicode(c.byte, c.charset).unicode(), c.unicode) << c.charset << " " << int(c.byte);
        EXPECT_EQ(unicodeToByte(QChar(c.unicode), c.charset), c.byte) << c.charset << " " << int(c.byte);
    }
    // Every byte from 32 up comes back from its character in both sets.
    for (int charset : {kOemCharset, kAnsiCharset})
        for (int b = 32; b < 256; ++b)
            EXPECT_EQ(unicodeToByte(byteToUnicode(uint8_t(b), charset), charset), b) << charset << " " << b;
    // The line character is missing from the ANSI set and the euro sign from the OEM set. The
    // answer is -1 because all values from 0 to 255 can be real bytes.
    EXPECT_EQ(unicodeToByte(QChar(0x2500), kAnsiCharset), -1);
    EXPECT_EQ(unicodeToByte(QChar(0x20AC), kOemCharset), -1);
}

// At 9 points the Terminus bold file holds the regular bitmaps, and the
// terminal emboldens them itself. The five-pixel letters leave one-pixel gaps
// between their strokes, which bold must not close ("mmmm" is no row of
// blocks), yet bold must stand out.
TEST(CellFont, EmboldenedGlyphsKeepTheirGaps)
{
    const CellFont font = CellFont::create(CellFontSpec{QStringLiteral("Terminal"), 255, 9, true, 8});
    ASSERT_TRUE(font.fromRasterFiles());
    const int w = font.width(), h = font.height();
    // Glyphs that cannot grow without closing a gap stay as they are: no ink
    // (0x07 and 0x0E are missing from the font), the dark shade (every blank
    // pixel parts two), and lines and blocks whose ink reaches the right edge.
    const std::set<int> noRoom = {0x07, 0x0E, 0x20, 0xFF, 0xB2, 0xC4, 0xCD, 0xDB, 0xDC, 0xDE, 0xDF};
    for (int code = 0; code < 256; ++code) {
        const uint8_t* regular = font.mask(uint8_t(code), false);
        const uint8_t* bold = font.mask(uint8_t(code), true);
        // Columns outside the cell count as blank, so asking for x - 1 at the left edge is fine.
        // The row is not checked and must be within the cell.
        const auto ink = [&](const uint8_t* m, int x, int y) { return x >= 0 && x < w && m[y * w + x] != 0; };
        int regularInk = 0, boldInk = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                regularInk += ink(regular, x, y);
                boldInk += ink(bold, x, y);
                ASSERT_TRUE(!ink(regular, x, y) || ink(bold, x, y)) << code << " loses " << x << "," << y;
                // Strokes grow to the right only, so box lines stay on their rows and columns.
                if (ink(bold, x, y) && !ink(regular, x, y)) {
                    // The pixel to the left must be inked in the regular glyph, not just in the
                    // bold one, so a stroke grows by one pixel at most.
                    ASSERT_TRUE(ink(regular, x - 1, y)) << code << " grows at " << x << "," << y;
                }
            }
        // Each run of blanks between two strokes of a row keeps a blank.
        for (int y = 0; y < h; ++y) {
            // Blanks before the first stroke and after the last are no gaps. In ".#..#." the gap
            // is 2..3: bold may ink 2, and 3 must stay blank. A gap of one pixel must not be
            // touched at all.
            int x = 0;
            while (x < w && !ink(regular, x, y))
                ++x;
            while (x < w) {
                while (x < w && ink(regular, x, y))
                    ++x;
                const int gapStart = x;
                while (x < w && !ink(regular, x, y))
                    ++x;
                if (x == w)
                    break;
                bool open = false;
                for (int g = gapStart; g < x; ++g)
                    open |= !ink(bold, g, y);
                EXPECT_TRUE(open) << code << ": gap " << gapStart << ".." << x - 1 << " of row " << y << " closed";
            }
        }
        // Each enclosed counter (blank pixels cut off from the cell's border) keeps a blank.
        std::vector<int> region(size_t(w * h), -1);
        int regions = 0;
        for (int start = 0; start < w * h; ++start) {
            if (regular[start] || region[size_t(start)] >= 0)
                continue;
            std::vector<int> todo = {start}, members;
            // A pixel is marked when it is queued, not when it is taken, so none is queued twice.
            region[size_t(start)] = regions;
            bool enclosed = true, keepsBlank = false;
            while (!todo.empty()) {
                const int p = todo.back();
                todo.pop_back();
                const int x = p % w, y = p / w;
                // One pixel on the cell's border is enough to make the whole region open.
                enclosed &= x > 0 && y > 0 && x < w - 1 && y < h - 1;
                keepsBlank |= !bold[p];
                for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h)
                        continue;
                    const int q = ny * w + nx;
                    if (!regular[q] && region[size_t(q)] < 0) {
                        region[size_t(q)] = regions;
                        todo.push_back(q);
                    }
                }
            }
            ++regions;
            // The row check above does not cover this alone, since it looks at one row at a time
            // and says nothing of a region as a whole. Open regions are exempt here.
            EXPECT_TRUE(!enclosed || keepsBlank) << code << ": counter at " << start % w << "," << start / w << " filled";
        }
        // The list is checked both ways: a code in it must gain no ink, and every other code must
        // gain some.
        if (noRoom.count(code))
            EXPECT_EQ(boldInk, regularInk) << code;
        else
            EXPECT_GT(boldInk, regularInk) << code << " is not heavier in bold";
    }
    // A real bold face is left as it is (its pixels are compared with the
    // fixture below): at 12 points bold differs from the regular face.
    const CellFont large = CellFont::create(CellFontSpec{QStringLiteral("Terminal"), 255, 12, true, 8});
    EXPECT_NE(std::memcmp(large.mask('A', false), large.mask('A', true), size_t(large.width() * large.height())), 0);
}

TEST(PcfFont, ReadsAHandMadeFont)
{
    // Two glyphs of 4 x 2 pixels: A = 1111/1001, B = 0110/1111; plain and
    // gzip-compressed.
    for (const char* name : {"two_glyphs.pcf", "two_glyphs.pcf.gz"}) {
        // The same values are expected from both files, so loadPcf has to unpack the compressed
        // one itself.
        const PcfFont font = loadPcf(QStringLiteral(BT_SOURCE_DIR "/fuzz/corpus/vistel_pcf/") + name);
        EXPECT_EQ(font.fontAscent, 2) << name;
        ASSERT_TRUE(font.hasGlyph('A')) << name;
        ASSERT_TRUE(font.hasGlyph('B')) << name;
        EXPECT_FALSE(font.hasGlyph('C')) << name;
        EXPECT_EQ(font.glyphs['A'].pixels, (std::vector<uint8_t>{1, 1, 1, 1, 1, 0, 0, 1})) << name;
        EXPECT_EQ(font.glyphs['B'].pixels, (std::vector<uint8_t>{0, 1, 1, 0, 1, 1, 1, 1})) << name;
        EXPECT_EQ(font.glyphs['B'].advance, 4) << name;
    }
}

TEST(PcfFont, RejectsDamagedData)
{
    QFile f(QStringLiteral(BT_SOURCE_DIR "/fuzz/corpus/vistel_pcf/two_glyphs.pcf"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray good = f.readAll();
    // The lengths are given because some of the data contains zero bytes, at which a QByteArray
    // made from a plain literal would stop. The last input is the good file cut in half, so its
    // start is valid and only the rest is missing.
    for (const QByteArray& bad : {QByteArray("nope"), QByteArray("\1fcp\xff\xff\xff\xff", 8),
                                  QByteArray("\1fcp\1\0\0\0\4\0\0\0\0\0\0\0\x40\0\0\0\x20\0\0\0", 24),
                                  QByteArray("\x1f\x8b\x08\x00garbage", 11), good.left(good.size() / 2)})
        EXPECT_THROW(parsePcf(bad), pf::FormatError) << bad.size();
    // What once overflowed: ascent and descent near the int32 limit.
    QFile huge(QStringLiteral(BT_SOURCE_DIR "/fuzz/corpus/vistel_pcf/huge_ascent.pcf"));
    ASSERT_TRUE(huge.open(QIODevice::ReadOnly));
    EXPECT_THROW(parsePcf(huge.readAll()), pf::FormatError);
}

// The cell masks as the terminal's own PCF parser made them (see
// tests/fixtures/vistel/README.md).
TEST(CellFont, TheBuiltInFontKeepsItsPixels)
{
    QFile f(QStringLiteral(BT_SOURCE_DIR "/tests/fixtures/vistel/terminus_cells.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    // A "font" line holds points, bold, width, height and a hash over all glyphs. A "glyph" line
    // holds points, bold and a character code, and is followed by one line of # and . for each
    // pixel row.
    const QStringList lines = QString::fromLatin1(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    int compared = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringList w = lines[i].split(u' ');
        // value() gives an empty string past the end of a short line, where [] would be out of
        // range.
        const int points = w.value(1).toInt();
        const bool bold = w.value(2).toInt() != 0;
        if (points == 9 && bold)
            continue;  // emboldened by the terminal, see the README
        const CellFont font = CellFont::create(CellFontSpec{QStringLiteral("Terminal"), 255, points, true, 8});
        ASSERT_TRUE(font.fromRasterFiles());
        if (w[0] == QLatin1String("font")) {
            ASSERT_EQ(font.width(), w[3].toInt());
            ASSERT_EQ(font.height(), w[4].toInt());
            // Each mask byte is mixed in by XOR and then a multiplication, which wraps modulo
            // 2^64. The start value, the multiplier, the order of the steps and the order of the
            // codes all have to match those behind the stored hashes.
            quint64 hash = 1469598103934665603ull;
            for (int c = 0; c < 256; ++c) {
                const uint8_t* m = font.mask(uint8_t(c), bold);
                for (int k = 0; k < font.width() * font.height(); ++k) {
                    hash ^= m[k];
                    hash *= 1099511628211ull;
                }
            }
            // Leading zeros are missing from the number's text, so it is padded to the 16 digits
            // of the fixture: ab becomes 14 zeros and ab.
            EXPECT_EQ(QString::number(hash, 16).rightJustified(16, u'0'), w[5]) << lines[i].toStdString();
            ++compared;
        } else if (w[0] == QLatin1String("glyph")) {
            const uint8_t* m = font.mask(uint8_t(w[3].toInt()), bold);
            for (int y = 0; y < font.height(); ++y) {
                QString row;
                for (int x = 0; x < font.width(); ++x)
                    row += m[y * font.width() + x] ? u'#' : u'.';
                EXPECT_EQ(row, lines[i + 1 + y]) << lines[i].toStdString() << " row " << y;
            }
            // Steps over the pixel rows just compared. With a height of 12, i lands on the last of
            // them and the loop's own ++i moves to the next record.
            i += font.height();
            ++compared;
        }
    }
    // Without this count the test would pass on a fixture with no usable records. The 35 leaves
    // out the skipped bold ones at 9 points.
    EXPECT_EQ(compared, 5 * 7);
}

}  // namespace
