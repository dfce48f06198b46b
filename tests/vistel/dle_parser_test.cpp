// Graphics commands: decoding, and their effect through the pipeline.
#include "tests/vistel/fakes.h"
#include "vistel/terminal.h"

#include <QLocale>
#include <clocale>
#include <gtest/gtest.h>

using namespace vistel;
using vistel_test::FakeClock;
using vistel_test::FakePort;

namespace {

// One row of the decoding table: the text is wrapped in DLE and CR and given to DleParser::decode,
// and the letter and numbers that come back are compared. When ok is false, letter and numbers are
// not compared.
struct DecodeCase {
    const char* text;  // between DLE and CR
    bool ok;
    char letter;
    std::vector<int32_t> numbers;
};

class DleDecode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DleDecode, Table)
{
    const DecodeCase& c = GetParam();
    DleParser::Command cmd;
    const bool ok = DleParser::decode("\x10" + QByteArray(c.text) + "\r", cmd);
    ASSERT_EQ(ok, c.ok) << c.text;
    if (!ok)
        return;
    EXPECT_EQ(cmd.letter, c.letter) << c.text;
    // ASSERT rather than EXPECT, so that a wrong count ends the test before the loop indexes cmd.p
    // by the expected size.
    ASSERT_EQ(cmd.count, int(c.numbers.size())) << c.text;
    for (size_t i = 0; i < c.numbers.size(); ++i)
        EXPECT_EQ(cmd.p[i], c.numbers[i]) << c.text << " number " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Commands, DleDecode,
    ::testing::Values(DecodeCase{"line 10,20,100,20", true, 'L', {10, 20, 100, 20}},
                      DecodeCase{"L-5 0 30 40", true, 'L', {-5, 0, 30, 40}},
                      DecodeCase{"P 3.9 -2.7", true, 'P', {3, -2}},
                      // A comma always separates: it is never a decimal mark.
                      DecodeCase{"P 3,9 -2,7", true, 'P', {3, 9}},
                      DecodeCase{"  p;1;;2  ", true, 'P', {1, 2}},
                      DecodeCase{"P +1e2 .5", true, 'P', {100, 0}},
                      DecodeCase{"m 7. -0.99", true, 'M', {7, 0}},
                      DecodeCase{"C 1 2 3 4 and more", true, 'C', {1, 2, 3, 4}},
                      DecodeCase{"scroll 0 0 99 99 0 10", true, 'S', {0, 0, 99, 99, 0, 10}},
                      DecodeCase{"Arc\t0\t0\t100\t100\t0\t90", true, 'A', {0, 0, 100, 100, 0, 90}},
                      DecodeCase{"ink 300 -4 12 3", true, 'I', {300, -4, 12, 3}},
                      DecodeCase{"drawto 2147483647 -2147483648", true, 'D', {2147483647, -2147483647 - 1}},
                      DecodeCase{"?", true, '?', {}},
                      DecodeCase{"? 1 2", true, '?', {}},
                      DecodeCase{"LINE 1 2 3", false, 0, {}},
                      DecodeCase{"BOX 1 2", false, 0, {}},
                      DecodeCase{"clear", false, 0, {}},
                      DecodeCase{"x 1 2", false, 0, {}},
                      DecodeCase{"", false, 0, {}},
                      DecodeCase{" ,; ", false, 0, {}},
                      DecodeCase{"-5 3", false, 0, {}},
                      DecodeCase{"P 1 2x", false, 0, {}},
                      DecodeCase{"P 1e10 0", false, 0, {}},
                      DecodeCase{"P nan 0", false, 0, {}},
                      DecodeCase{"P inf 0", false, 0, {}},
                      DecodeCase{"P 0x10 0", false, 0, {}},
                      DecodeCase{"P . 0", false, 0, {}},
                      DecodeCase{"P 1e 0", false, 0, {}}));

// The user's decimal mark must not change how numbers read.
TEST(DleNumbers, IgnoreTheUsersDecimalMark)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // The name is copied because a later setlocale call may overwrite the buffer that old points
    // to.
    const std::string saved = old ? old : "C";
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    DleParser::Command cmd;
    const bool ok = DleParser::decode("\x10P 3.9 -2.7\r", cmd);
    // Both locale settings are process-wide. They are put back before the first ASSERT, which
    // could return early and leave the German settings to later tests.
    std::setlocale(LC_NUMERIC, saved.c_str());
    QLocale::setDefault(previous);
    ASSERT_TRUE(ok);
    EXPECT_EQ(cmd.p[0], 3);
    EXPECT_EQ(cmd.p[1], -2);
}

class Graphics : public ::testing::Test {
protected:
    Graphics() : term(port, clock)
    {
        port.clock = &clock;
        term.commandLog().visible = true;
    }
    // The mask drops the alpha byte, so a fully transparent black pixel and an opaque black one
    // both read as 0.
    QRgb px(int x, int y) { return term.gfx().image().pixel(x, y) & 0xffffffu; }
    QByteArray row(int r) { return vistel_test::screenRow(term.screen(), r); }
    // Call this after something has been logged: back() on an empty list is undefined.
    QString lastLog() { return term.commandLog().lines().back(); }

    // Members are built in declaration order and destroyed in reverse, so clock and port exist for
    // as long as term does.
    FakeClock clock;
    FakePort port;
    Terminal term;
};

TEST_F(Graphics, LineWithoutItsEndPixelShowsTheLayer)
{
    EXPECT_FALSE(term.gfx().visible);
    term.feed("\x10line 10,20,100,20\r");
    EXPECT_TRUE(term.gfx().visible);
    EXPECT_EQ(px(9, 20), 0u);
    EXPECT_EQ(px(10, 20), 0xff0000u);
    EXPECT_EQ(px(99, 20), 0xff0000u);
    EXPECT_EQ(px(100, 20), 0u) << "the end pixel is not drawn";
    EXPECT_EQ(px(50, 19), 0u);
    EXPECT_EQ(px(50, 21), 0u);
    EXPECT_EQ(lastLog(), QStringLiteral("000001  PASS: <DLE>line 10,20,100,20"));
    // The pen moves to the given end point, x = 100, although the last pixel drawn is x = 99.
    EXPECT_EQ(term.gfx().penX, 100);
    EXPECT_EQ(row(1), QByteArray()) << "nothing reaches the text screen";
}

TEST_F(Graphics, FailedCommandIsPrintedAndReturnsTheCursor)
{
    // LINE needs four numbers, so the command fails at its CR. The collected text is printed after
    // ab without the DLE, and the CR then acts as a carriage return, putting the cursor in column
    // 1.
    term.feed("ab\x10LINE 1 2 3\r");
    EXPECT_EQ(row(1), QByteArray("abLINE 1 2 3"));
    EXPECT_EQ(term.screen().cursorCol, 1);
    EXPECT_EQ(lastLog(), QStringLiteral("000001  FAIL: <DLE>LINE 1 2 3"));
    EXPECT_FALSE(term.gfx().visible);
    term.feed("\n");
    EXPECT_EQ(term.screen().cursorRow, 2) << "the LF after a failed command is kept";
}

TEST_F(Graphics, OnlyTheLineFeedRightAfterACommandIsDropped)
{
    // The LF behind the command's CR is swallowed, so A lands on row 1. In the next feed X uses up
    // that state and the LF moves to row 2, where the last two commands leave the cursor.
    term.feed("\x10P 1 1\r\nA");
    EXPECT_EQ(term.screen().cursorRow, 1);
    term.feed("\x10P 1 1\rX\n");
    EXPECT_EQ(term.screen().cursorRow, 2) << "a byte in between clears the swallow";
    term.feed("\x10P 1 1\r\x10P 2 2\r\n");
    EXPECT_EQ(term.screen().cursorRow, 2) << "back-to-back commands: the last one's LF goes";
    EXPECT_EQ(row(1), QByteArray("AX"));
    EXPECT_EQ(row(2), QByteArray());
}

TEST_F(Graphics, PlotOutsideTheLayerSucceeds)
{
    // The numbers are cut to x = 3, y = -2, which is above the layer. The empty pixel at (3, 0)
    // shows that y is not clamped to the edge.
    term.feed("\x10P 3.9 -2.7\r");
    EXPECT_TRUE(lastLog().contains(QStringLiteral("PASS: <DLE>P 3.9 -2.7")));
    EXPECT_EQ(px(3, 0), 0u);
}

TEST_F(Graphics, SizeReplyIsTheLayersSize)
{
    // The reply follows the cell size. On a grid of 80 columns by 36 rows, 640 by 432 means cells
    // of 8 by 12 pixels, and 800 by 648 after the font change means 10 by 18.
    term.feed("\x10?\r");
    EXPECT_EQ(port.sent, QByteArray("640, 432\r"));
    port.sent.clear();
    term.setFont(CellFont::create(CellFontSpec{QStringLiteral("Terminal"), 255, 14, true, 8}));
    term.feed("\x10?\r");
    EXPECT_EQ(port.sent, QByteArray("800, 648\r"));
}

TEST_F(Graphics, OverlongCommandFails)
{
    // No CR is sent, so length alone ends the command. Its text then goes to the screen and fills
    // row 1.
    term.feed("\x10" + QByteArray(260, 'A'));
    EXPECT_FALSE(term.dleParser().active());
    EXPECT_TRUE(lastLog().contains(QStringLiteral("FAIL: <DLE>AAA")));
    EXPECT_EQ(row(1).size(), 80);
}

TEST_F(Graphics, EnquiryInsideARejectedCommandIsAnswered)
{
    // The bytes of the rejected command go on to the character stage, where Q is drawn and ENQ
    // (0x05) is answered with ACK (0x06).
    term.feed("\x10Q\x05\r");
    EXPECT_EQ(port.sent, QByteArray("\x06"));
    EXPECT_EQ(row(1), QByteArray("Q"));
}

TEST_F(Graphics, EscapeSequencesAreSeenBeforeGraphicsCommands)
{
    // With ESC [2J taken out, the command parser receives P 5 5 5. P uses the first two numbers
    // and ignores the third.
    term.feed("\x10P 5 5\x1b[2J 5\r");
    // The escape sequence inside the command is taken out first.
    EXPECT_TRUE(lastLog().contains(QStringLiteral("PASS: <DLE>P 5 5 5")));
    EXPECT_EQ(px(5, 5), 0xff0000u);
}

TEST_F(Graphics, ClearingTheLayerHidesIt)
{
    term.feed("\x10P 1 1\r");
    // clearAll wipes the pixels and hides the layer together. The next drawing command shows it
    // again without a separate call.
    term.gfx().clearAll();
    EXPECT_FALSE(term.gfx().visible);
    EXPECT_EQ(px(1, 1), 0u);
    term.feed("\x10P 2 2\r");
    EXPECT_TRUE(term.gfx().visible);
}

}  // namespace
