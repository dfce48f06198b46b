// The escape parser and the character stage, fed through the terminal.
#include "tests/vistel/fakes.h"
#include "vistel/terminal.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vistel;
using vistel_test::FakeClock;
using vistel_test::FakePort;

namespace {

// Bytes given to feed pass the escape parser, then the graphics command parser, then the character
// stage that writes the screen. The tests read the outcome from the screen, the command log and
// port.sent. term is declared after clock and port, so it is destroyed before them.
class Pipeline : public ::testing::Test {
protected:
    Pipeline() : term(port, clock)
    {
        port.clock = &clock;
        term.commandLog().visible = true;
    }
    CellScreen& s() { return term.screen(); }
    QByteArray row(int r) { return vistel_test::screenRow(s(), r); }
    QString lastLog() { return term.commandLog().lines().empty() ? QString() : term.commandLog().lines().back(); }
    // Fills every row with its number, so scrolling shows where rows went.
    void numberRows()
    {
        // The cursor is placed directly for each row, so no line feed scrolls the screen. Old text
        // is overwritten, not erased: a row holding 10 that is given 9 then reads 90. Checks made
        // after a scroll should therefore use rows whose old and new numbers have the same width.
        for (int r = 1; r <= 36; ++r) {
            s().moveCursor(1, r);
            term.feed(QByteArray::number(r));
        }
    }

    FakeClock clock;
    FakePort port;
    Terminal term;
};

// One cursor test: setup brings the terminal to a starting state, input is the sequence under
// test, and col and row are the expected 1-based position. Column 81 means that column 80 has been
// written and a wrap is pending.
struct CursorCase {
    const char* setup;  // bytes fed first
    const char* input;
    int col;
    int row;
};

// Pipeline is already a gtest Test, so the parameter comes from WithParamInterface; TestWithParam
// would bring in a second Test base.
class CursorMoves : public Pipeline, public ::testing::WithParamInterface<CursorCase> {};

TEST_P(CursorMoves, EndWhereExpected)
{
    term.feed(GetParam().setup);
    term.feed(GetParam().input);
    EXPECT_EQ(s().cursorCol, GetParam().col) << GetParam().input;
    EXPECT_EQ(s().cursorRow, GetParam().row) << GetParam().input;
}

// A missing or zero parameter counts as 1, and positions are clamped to 80 columns by 36 rows. The
// move by 99999999999 is rejected and its 13 characters from [ to C are printed as text, which
// takes the cursor from column 10 to 23. Literals such as "\x1b" "D" are split because D, E, 7 and
// 8 are hex digits and would otherwise become part of the \x escape.
INSTANTIATE_TEST_SUITE_P(
    Table, CursorMoves,
    ::testing::Values(CursorCase{"", "\x1b[5;10H", 10, 5}, CursorCase{"", "\x1b[;7H", 7, 1},
                      CursorCase{"\x1b[5;20r\x1b[9;9H", "\x1b[H", 1, 1}, CursorCase{"", "\x1b[12f", 1, 12},
                      CursorCase{"", "\x1b[0;0H", 1, 1}, CursorCase{"", "\x1b[99;200H", 80, 36},
                      CursorCase{"\x1b[10;10H", "\x1b[3A", 10, 7}, CursorCase{"\x1b[10;10H", "\x1b[A", 10, 9},
                      CursorCase{"\x1b[10;10H", "\x1b[0B", 10, 11}, CursorCase{"\x1b[10;10H", "\x1b[5C", 15, 10},
                      CursorCase{"\x1b[10;10H", "\x1b[99D", 1, 10}, CursorCase{"\x1b[10;10H", "\x1b[99999999999C", 23, 10},
                      // Up and down stop at the region's edges only from inside it.
                      CursorCase{"\x1b[5;20r\x1b[8;1H", "\x1b[9A", 1, 5}, CursorCase{"\x1b[5;20r\x1b[3;1H", "\x1b[9A", 1, 1},
                      CursorCase{"\x1b[5;20r\x1b[18;1H", "\x1b[9B", 1, 20}, CursorCase{"\x1b[5;20r\x1b[30;1H", "\x1b[9B", 1, 36},
                      CursorCase{"\x1b[5;20r\x1b[20;4H", "\x1b" "D", 4, 20}, CursorCase{"\x1b[5;20r\x1b[10;4H", "\x1b" "E", 1, 11},
                      CursorCase{"\x1b[5;20r\x1b[5;4H", "\x1bM", 4, 5}, CursorCase{"\x1b[5;10H\x1b" "7\x1b[H", "\x1b" "8", 10, 5},
                      CursorCase{"\x1b[5;10H", "\x1b" "8", 10, 5},
                      // Character stage.
                      CursorCase{"", "\t", 9, 1}, CursorCase{"\x1b[1;80H", "\t", 81, 1}, CursorCase{"\x1b[1;80H", "A", 81, 1},
                      CursorCase{"\x1b[1;80HA", "\r\n", 1, 2}, CursorCase{"\x1b[1;80HA", "B", 2, 2},
                      CursorCase{"\x1b[1;80HA", "\b", 80, 1}, CursorCase{"", "\b", 1, 1},
                      CursorCase{"\x1b[1;80HA", "\x1b[6n", 81, 1}, CursorCase{"\x1b[30;5H\x1b[5;20r\x1b[30;5H", "\n", 5, 31},
                      CursorCase{"\x1b[5;20r\x1b[36;5H", "\n", 5, 36}, CursorCase{"", "\x0b\x0c\x01", 1, 1}));

TEST_F(Pipeline, RejectedSequencesAreShownAsText)
{
    struct Case {
        const char* input;
        const char* shown;
        const char* logged;
    } cases[] = {
        {"\x1b[1;2J", "[1;2J", "FAIL: <ESC>[1;2J"}, {"\x1b[?25h", "[?25h", "FAIL: <ESC>[?25h"},
        {"\x1b[5r", "[5r", "FAIL: <ESC>[5r"},       {"\x1bx", "x", "FAIL: <ESC>x"},
        {"\x1b[3J", "[3J", "FAIL: <ESC>[3J"},       {"\x1b[5;2;1H", "[5;2;1H", "FAIL: <ESC>[5;2;1H"},
        {"\x1b[?5H", "[?5H", "FAIL: <ESC>[?5H"},    {"\x1b[1;2r\x1b[7n", "[7n", "FAIL: <ESC>[7n"},
    };
    for (const Case& c : cases) {
        // reset empties the screen and homes the cursor; without it, a short text such as [5r
        // would be followed by what remains of the longer one before it.
        term.reset();
        term.feed(c.input);
        EXPECT_EQ(row(1), QByteArray(c.shown)) << c.input;
        // endsWith skips the running number at the front of the log line.
        EXPECT_TRUE(lastLog().endsWith(QString::fromLatin1(c.logged))) << lastLog().toStdString();
        EXPECT_FALSE(term.escapeParser().active());
    }
}

TEST_F(Pipeline, AcceptedSequencesAreLoggedAndStampTheTime)
{
    // The fake clock is moved by hand, so the stamp can be compared exactly. The log number goes
    // up for rejected sequences as well, while lastCmdTime changes with accepted ones.
    clock.t = 5000;
    term.feed("\x1b[2J");
    EXPECT_EQ(lastLog(), QStringLiteral("000001  PASS: <ESC>[2J"));
    EXPECT_EQ(port.lastCmdTime, 5000u);
    clock.t = 6000;
    term.feed("\x1b[5r");
    EXPECT_EQ(lastLog(), QStringLiteral("000002  FAIL: <ESC>[5r"));
    EXPECT_EQ(port.lastCmdTime, 5000u) << "a rejected sequence leaves the time";
    term.feed("\x1b" "8");
    EXPECT_EQ(lastLog(), QStringLiteral("000003  PASS: <ESC>8"));
}

TEST_F(Pipeline, OverlongSequenceFails)
{
    // No final letter is sent, so the sequence fails by length alone. The text shown is [ and 251
    // digits, 252 characters, which makes three full rows of 80 and 12 on the fourth.
    QByteArray seq = "\x1b[" + QByteArray(251, '1');
    term.feed(seq);
    EXPECT_FALSE(term.escapeParser().active());
    EXPECT_TRUE(lastLog().contains(QStringLiteral("FAIL: <ESC>[111")));
    // 249 parameter bytes fill the 250 allowed; the rest shows as text.
    EXPECT_EQ(row(1).left(4), QByteArray("[111"));
    EXPECT_EQ(row(1).size(), 80);
    EXPECT_EQ(row(4).size(), 12) << "252 printable bytes over four rows";
}

TEST_F(Pipeline, EscInsideASequenceIsAnOrdinaryByte)
{
    // The second ESC does not start a new sequence: it is collected as a byte that makes the first
    // one fail. The failed bytes are shown as [1, the ESC draws nothing, and [2J follows as plain
    // text instead of erasing. The log shows the ESC as the symbol U+241B.
    term.feed("\x1b[1\x1b[2J");
    EXPECT_TRUE(lastLog().endsWith(QStringLiteral("FAIL: <ESC>[1\u241b")));
    EXPECT_EQ(row(1), QByteArray("[1[2J"));
}

// Parameters are applied from left to right, starting from foreground 7 and background 0. In
// 38;5;1 the 38 and the 5 have no effect and the 1 sets bold, so it is not read as an extended
// colour. An empty parameter counts as 0 and resets, which is why ;31 leaves just the red
// foreground. Dim and reverse are flags of their own, outside textStyle.
TEST_F(Pipeline, GraphicRenditions)
{
    struct Case {
        const char* input;
        int fg, bg;
        uint8_t style;
        bool dim, reverse;
    } cases[] = {
        {"\x1b[38;5;1m", 7, 0, StyleBold, false, false},
        {"\x1b[0;1;31m", 1, 0, StyleBold, false, false},
        {"\x1b[1;4;2;7;33;44m", 3, 4, StyleBold | StyleUnderline, true, true},
        {"\x1b[1;4;2;7;33;44m\x1b[m", 7, 0, 0, false, false},
        {"\x1b[35;42m\x1b[39;49m", 7, 0, 0, false, false},
        {"\x1b[;31m", 1, 0, 0, false, false},
        {"\x1b[90;100;5m", 7, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        term.reset();
        term.feed(c.input);
        EXPECT_EQ(s().fgIndex, c.fg) << c.input;
        EXPECT_EQ(s().bgIndex, c.bg) << c.input;
        EXPECT_EQ(s().textStyle, c.style) << c.input;
        EXPECT_EQ(s().dimAttr, c.dim) << c.input;
        EXPECT_EQ(s().reverseAttr, c.reverse) << c.input;
    }
    term.reset();
    term.feed("\x1b[1;?m");
    EXPECT_EQ(row(1), QByteArray("[1;?m"));
}

TEST_F(Pipeline, CursorReportAndEnquiry)
{
    // The report gives the row first and then the column, in the same order as the positioning
    // sequence.
    term.feed("\x1b[3;12H\x1b[6n");
    EXPECT_EQ(port.sent, QByteArray("\x1b[3;12R"));
    port.sent.clear();
    term.feed("\x05");
    EXPECT_EQ(port.sent, QByteArray("\x06"));
    EXPECT_EQ(row(3), QByteArray());
    EXPECT_EQ(s().cursorCol, 12) << "ENQ draws nothing";
    // Replies due while the port is not online are not sent.
    port.sent.clear();
    port.state = Checking;
    term.feed("\x1b[6n\x05");
    EXPECT_TRUE(port.sent.isEmpty());
}

TEST_F(Pipeline, Erasing)
{
    // Fills the grid without scrolling: 80 characters leave a wrap pending, and moveCursor cancels
    // it before the next row is written. The cursor ends on column 10 of row 5, the point from
    // which the cases below erase.
    auto fill = [&] {
        term.reset();
        for (int r = 1; r <= 36; ++r) {
            s().moveCursor(1, r);
            term.feed(QByteArray(80, 'x'));
        }
        s().moveCursor(10, 5);
    };
    const QByteArray full(80, 'x');
    struct Case {
        const char* input;
        int row;
        QByteArray text;
    } cases[] = {
        {"\x1b[K", 5, QByteArray(9, 'x')},  {"\x1b[0K", 4, full}, {"\x1b[1K", 5, QByteArray(10, ' ') + QByteArray(70, 'x')},
        {"\x1b[2K", 5, ""},                 {"\x1b[J", 6, ""},     {"\x1b[J", 5, QByteArray(9, 'x')},
        {"\x1b[1J", 4, ""},                 {"\x1b[2J", 36, ""},   {"\x1b[1J", 6, full},
    };
    // Both directions include the cursor's own cell: from column 10, erasing to the end leaves 9
    // characters, and erasing from the start blanks 10 and leaves 70. Rows are compared without
    // trailing blanks, so an erased row reads as empty. The cursor must not move.
    for (const Case& c : cases) {
        fill();
        term.feed(c.input);
        EXPECT_EQ(row(c.row), c.text) << c.input << " row " << c.row;
        EXPECT_EQ(s().cursorCol, 10);
        EXPECT_EQ(s().cursorRow, 5);
    }
    // With a wrap pending the cursor stands on column 80: erasing stays in the grid.
    fill();
    // The A leaves the cursor at 81, but erasing acts on column 80, so 79 characters remain.
    // Erasing from the start then covers columns 1 to 80 and empties the row.
    term.feed("\x1b[5;80HA\x1b[K");
    EXPECT_EQ(row(5), QByteArray(79, 'x'));
    term.feed("\x1b[1K");
    EXPECT_EQ(row(5), QByteArray());
}

TEST_F(Pipeline, ErasingUsesThePlainBackground)
{
    term.feed("\x1b[44m\x1b[2J");
    EXPECT_EQ(s().cell(1, 1).bg, 4);
    // Erasing did not move the cursor, so the A lands in cell (1, 1). Reverse swaps the colours
    // and brightens the old foreground: 7 + 8 = 15 becomes the background, and 4 the foreground.
    term.feed("\x1b[7mA");
    EXPECT_EQ(s().cell(1, 1).bg, 15) << "reverse: bright foreground as background";
    EXPECT_EQ(s().cell(1, 1).fg, 4);
}

TEST_F(Pipeline, ScrollingByLineFeedAndIndex)
{
    numberRows();
    term.feed("\x1b[36;1H\n");
    EXPECT_EQ(row(1), QByteArray("2"));
    EXPECT_EQ(row(35), QByteArray("36"));
    EXPECT_EQ(row(36), QByteArray());

    numberRows();
    // Reading the changed rows also clears them, so the check below sees just what the next feed
    // touched.
    s().takeChangedRows();
    term.feed("\x1b[5;20r\x1b[20;1H\n");
    EXPECT_EQ(row(4), QByteArray("4"));
    EXPECT_EQ(row(5), QByteArray("6"));
    EXPECT_EQ(row(19), QByteArray("20"));
    EXPECT_EQ(row(20), QByteArray());
    EXPECT_EQ(row(21), QByteArray("21"));
    // Bit r - 1 stands for row r. The region has 16 rows, so 16 set bits are shifted by 4 to cover
    // bits 4 to 19.
    EXPECT_EQ(s().takeChangedRows(), ((1ull << 16) - 1) << 4) << "rows 5..20 changed";

    numberRows();
    // Reverse index on the region's top row scrolls the region down: a blank row enters at row 5,
    // the old row 20 is lost, and row 21 outside the region stays.
    term.feed("\x1b[5;20r\x1b[5;1H\x1bM");
    EXPECT_EQ(row(5), QByteArray());
    EXPECT_EQ(row(6), QByteArray("5"));
    EXPECT_EQ(row(20), QByteArray("19"));
    EXPECT_EQ(row(21), QByteArray("21"));

    numberRows();
    // A region whose top lies below its bottom does not take effect, and 0;99 is clamped to 1 and
    // 36. Both leave the whole screen as the region.
    term.feed("\x1b[r\x1b[10;5r");
    EXPECT_EQ(s().scrollTop, 1);
    EXPECT_EQ(s().scrollBottom, 36);
    term.feed("\x1b[0;99r");
    EXPECT_EQ(s().scrollTop, 1);
    EXPECT_EQ(s().scrollBottom, 36);
    term.feed("\x1b[3;4r\x1b[r");
    EXPECT_EQ(s().scrollBottom, 36);
}

TEST_F(Pipeline, TabWritesBlanksInTheCurrentAttributes)
{
    // A tab writes cells instead of just moving the cursor: from column 1 it colours columns 1 to
    // 8 and stops on column 9, which stays untouched.
    term.feed("\x1b[41m\t");
    for (int c = 1; c <= 8; ++c)
        EXPECT_EQ(s().cell(c, 1).bg, 1) << c;
    EXPECT_EQ(s().cell(9, 1).bg, 0);
    term.feed("\x1b[1;80H\t");
    EXPECT_EQ(s().cursorCol, 81);
    term.feed("\t");
    EXPECT_EQ(s().cursorRow, 2) << "a pending wrap wraps first";
    EXPECT_EQ(s().cursorCol, 9);
}

TEST_F(Pipeline, SaveAndRestoreCursorWithAttributes)
{
    // ESC 7 stores the attributes along with the position. They are reset and the cursor is sent
    // home before ESC 8, so the values checked below can come only from the saved state.
    term.feed("\x1b[4;6H\x1b[1;32;45m\x1b" "7\x1b[0m\x1b[H\x1b" "8");
    EXPECT_EQ(s().cursorRow, 4);
    EXPECT_EQ(s().cursorCol, 6);
    EXPECT_EQ(s().fgIndex, 2);
    EXPECT_EQ(s().bgIndex, 5);
    EXPECT_EQ(s().textStyle, StyleBold);
    term.feed("\x1b[H\x1b" "8");
    EXPECT_EQ(s().cursorRow, 1) << "the saved position is forgotten after one restore";
}

// Reporting and encoding are separate settings: ?9 switches reporting, while ?1006 and ?1015
// choose encodings 1 and 2. Choosing an encoding does not turn reporting on, and switching ?1006
// off returns to encoding 0 even though ?1015 was chosen last.
TEST_F(Pipeline, MouseModes)
{
    term.feed("\x1b[?1006h");
    EXPECT_FALSE(term.mouseReport);
    EXPECT_EQ(term.mouseEncoding, 1);
    term.feed("\x1b[?9h\x1b[?1015h");
    EXPECT_TRUE(term.mouseReport);
    EXPECT_EQ(term.mouseEncoding, 2);
    term.feed("\x1b[?1006l");
    EXPECT_EQ(term.mouseEncoding, 0);
    term.feed("\x1b[?9l");
    EXPECT_FALSE(term.mouseReport);
}

TEST_F(Pipeline, ResetKeepsSequencesInProgressAndTheSavedCursor)
{
    term.feed("\x1b[7;7H\x1b" "7\x1b[1;31m\x1b[?9h\x1b[3;9r\x10LINE 0 0");
    term.reset();
    EXPECT_EQ(s().fgIndex, 7);
    EXPECT_EQ(s().textStyle, 0);
    EXPECT_EQ(s().scrollBottom, 36);
    EXPECT_FALSE(term.mouseReport);
    EXPECT_TRUE(term.dleParser().active());
    term.feed(" 20 0\r");
    EXPECT_TRUE(lastLog().endsWith(QStringLiteral("PASS: <DLE>LINE 0 0 20 0")));
    term.feed("\x1b" "8");
    EXPECT_EQ(s().cursorRow, 7);
}

TEST_F(Pipeline, OfflineTextAndLogFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("log.txt");
    ASSERT_TRUE(term.textLog().start(path));
    // The first CR ends the P command and the LF behind it is swallowed, so neither reaches the
    // log and d follows c directly. The later CR and LF are ordinary text and are kept.
    term.feed("ab\x07\x1b[2Jc\x10P 1 1\r\nd\t\b\r\n\x01\xe9");
    term.textLog().stop();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // What reached the character stage, without BEL, other controls or the commands.
    EXPECT_EQ(f.readAll(), QByteArray("abcd\t\b\r\n\xe9"));
}

TEST_F(Pipeline, RingDropsTheNewestBytesWhenFull)
{
    RxRing& ring = term.ring();
    const QByteArray block(40000, 'x');
    EXPECT_EQ(ring.push(block.constData(), int(block.size())), 40000);
    // push returns how many bytes it stored. The ring holds 65535, so after 40000 there is room
    // for 25535 and the rest of the second block is dropped.
    EXPECT_EQ(ring.push(block.constData(), int(block.size())), 25535);
    EXPECT_TRUE(ring.full());
    EXPECT_EQ(ring.used(), 65535);
    // drain returns the number of bytes it took out; its argument of 1000 does not cap that count
    // here.
    EXPECT_EQ(term.drain(1000), 65535);
    EXPECT_TRUE(ring.empty());
    // Around the wrap of the indexes.
    ring.push("abc", 3);
    EXPECT_EQ(ring.used(), 3);
    ring.clear();
    EXPECT_TRUE(ring.empty());
    // Nothing, or a negative size, stores nothing (found by fuzzing: a null
    // source reached memcpy).
    EXPECT_EQ(ring.push(nullptr, 0), 0);
    EXPECT_EQ(ring.push("abc", -5), 0);
    EXPECT_TRUE(ring.empty());
}

TEST_F(Pipeline, ReadingStopsWhenNotOnline)
{
    port.incoming = {"ab", "cd"};
    term.readPort();
    EXPECT_EQ(term.ring().used(), 4);
    port.incoming = {"ef"};
    // Going offline stops readPort from adding to the ring, but the four bytes already there are
    // kept, and drain still processes them.
    port.state = Checking;
    term.readPort();
    EXPECT_EQ(term.ring().used(), 4);
    term.drain();
    EXPECT_EQ(row(1), QByteArray("abcd"));
}

}  // namespace

// Unlike reset, restart also drops a half-received command, the saved cursor and the log lines. If
// the unfinished P 1 survived, the parser would take the following A and B as part of it. With no
// saved cursor, ESC 8 leaves the position alone and C lands right after AB.
TEST_F(Pipeline, RestartForgetsEverythingInProgress)
{
    term.commandLog().visible = true;
    term.feed("\x1b[10;10H\x1b" "7\x1b[5;20r\x1b[31mX\x10P 1");
    ASSERT_TRUE(term.dleParser().active());
    term.restart();
    term.commandLog().visible = true;
    EXPECT_FALSE(term.escapeParser().active());
    EXPECT_FALSE(term.dleParser().active());
    EXPECT_TRUE(term.commandLog().lines().empty());
    EXPECT_EQ(term.escapeParser().saved().col, -1) << "no saved cursor";
    // The next bytes are read as by a new terminal.
    term.feed("AB\x1b" "8C");
    EXPECT_EQ(row(1), QByteArray("ABC"));
    EXPECT_EQ(term.screen().scrollTop, 1);
    EXPECT_EQ(term.screen().scrollBottom, 36);
}
