/*
 * Feeds raw output bytes to MemoTerminal and checks the text, the column and the first changed
 * line. The table runs each input whole and then byte by byte, so a split UTF-8 sequence must give
 * the same text. The other tests depend on state kept between calls: taking the changed line
 * resets it, and clear drops a half-read character.
 */
#include "flashdeck/memo_terminal.h"

#include <gtest/gtest.h>

using flashdeck::MemoTerminal;

namespace {

struct FeedCase {
    const char* name;
    QByteArray bytes;
    QString text;
    // Counted in characters, not UTF-16 units: the character beyond the BMP followed by Y is three
    // units long but ends at column 2.
    int column;
};

class MemoTerminalFeed : public ::testing::TestWithParam<FeedCase> {};

TEST_P(MemoTerminalFeed, ShowsWhatATerminalShows)
{
    const FeedCase& c = GetParam();
    MemoTerminal t;
    t.feed(c.bytes);
    EXPECT_EQ(t.text(), c.text);
    EXPECT_EQ(t.column(), c.column);

    // Byte by byte gives the same, whatever the read blocks were.
    MemoTerminal u;
    for (char b : c.bytes)
        u.feed(QByteArrayView(&b, 1));
    EXPECT_EQ(u.text(), c.text);
}

// Backspace moves without erasing: after "Verify: 10%" three of them lead back to column 8, and
// "100%" then ends at 12.
INSTANTIATE_TEST_SUITE_P(
    Cases, MemoTerminalFeed,
    ::testing::Values(
        FeedCase{"Empty", "", "", 0},
        FeedCase{"CarriageReturnOverwrites", "abc\rXY\n", "XYc\n", 0},
        FeedCase{"BackspaceAtLineStartIgnored", "\b\bab\bX", "aX", 2},
        FeedCase{"BackspaceAfterCarriageReturnIgnored", "abc\r\bZ", "Zbc", 1},
        FeedCase{"BackspacesThenLongerText", "Verify: 10%\b\b\b50%\b\b\b100%", "Verify: 100%", 12},
        FeedCase{"ProgressBarStaysOneLine", "\r[#  ]\r[## ]\r[###]\ndone", "[###]\ndone", 4},
        FeedCase{"ShorterRedrawLeavesTail", "abcdef\rXY", "XYcdef", 2},
        FeedCase{"CrLfEndsLine", "one\r\ntwo\r\n", "one\ntwo\n", 0},
        FeedCase{"LeadingLineFeeds", "\n\nx", "\n\nx", 1},
        FeedCase{"BackspaceDoesNotCrossLines", "ab\n\bc", "ab\nc", 1},
        FeedCase{"OtherControlBytesAreCharacters", "a\tb\x1b", "a\tb\x1b", 4},
        FeedCase{"Utf8IsOneColumnPerCharacter", "gr\xc3\xbc\xc3\x9f\b\be", QString::fromUtf8("gre\xc3\x9f"), 3},
        FeedCase{"CharacterBeyondBmpIsOneColumn", "\xf0\x9f\x94\xa5x\bY", QString::fromUtf8("\xf0\x9f\x94\xa5Y"), 2},
        FeedCase{"InvalidBytesShowReplacement", "a\xff" "b", QString::fromUtf8("a\xef\xbf\xbd" "b"), 3}),
    [](const ::testing::TestParamInfo<FeedCase>& info) { return std::string(info.param.name); });

TEST(MemoTerminal, ChangedLinesAreReportedOnce)
{
    MemoTerminal t;
    t.feed("first\nsecond\nthi");
    EXPECT_EQ(t.takeFirstChangedLine(), 0);
    EXPECT_EQ(t.takeFirstChangedLine(), t.lineCount());  // nothing new

    t.feed("\r\b");  // moves only
    // Three lines exist, so 3 equals lineCount() and means no change.
    EXPECT_EQ(t.takeFirstChangedLine(), 3);
    t.feed("T");
    EXPECT_EQ(t.takeFirstChangedLine(), 2);
    t.feed("\n");
    EXPECT_EQ(t.takeFirstChangedLine(), 3);
    EXPECT_EQ(t.line(2), "Thi");
    EXPECT_EQ(t.line(3), "");
    EXPECT_EQ(t.lineCount(), 4);
}

TEST(MemoTerminal, ClearStartsOverAndForgetsHalfACharacter)
{
    MemoTerminal t;
    // Had clear kept this lead byte, the next one would complete a valid character instead of
    // showing the replacement.
    t.feed("abc\xc3");
    t.clear();
    t.feed("\xbcx");
    EXPECT_EQ(t.text(), QString::fromUtf8("\xef\xbf\xbdx"));
    EXPECT_EQ(t.lineCount(), 1);
}

}  // namespace
