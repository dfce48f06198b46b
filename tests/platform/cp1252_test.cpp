/*
 * Checks conversion between Windows-1252 bytes and QString in both directions, along with the
 * per-character test for encodability. A table of expected code units drives the 0x80 to 0x9F
 * range, a string of all 256 byte values covers the round trip, and a case list covers characters
 * that have no byte.
 */
#include "platform/cp1252.h"

#include <gtest/gtest.h>

namespace {

// 0x80..0x9F as Windows maps them; the five undefined bytes keep their C1 control.
const char16_t kExpected[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

TEST(Cp1252, MapsTheWindowsRangeBothWays)
{
    for (int b = 0x80; b <= 0x9F; ++b) {
        const char byte = static_cast<char>(b);
        const QString s = pf::fromCp1252(QByteArrayView(&byte, 1));
        ASSERT_EQ(s.size(), 1);
        // Byte 0x80 is index 0 of the table and must give 0x20AC; byte 0x9F is index 31 and must
        // give 0x0178.
        EXPECT_EQ(s[0].unicode(), kExpected[b - 0x80]) << std::hex << b;
        EXPECT_EQ(pf::toCp1252(s), QByteArray(1, byte)) << std::hex << b;
        EXPECT_TRUE(pf::isCp1252Encodable(s[0]));
    }
}

TEST(Cp1252, EveryByteRoundTrips)
{
    QByteArray all;
    // The counter is an int because an 8-bit char cannot hold 256, so the loop would not end.
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    const QString s = pf::fromCp1252(all);
    ASSERT_EQ(s.size(), 256);
    EXPECT_EQ(s[0xE4], QChar(u'ä'));
    EXPECT_EQ(s[0xB5], QChar(u'µ'));
    EXPECT_EQ(pf::toCp1252(s), all);
}

TEST(Cp1252, UnmappableCharactersBecomeQuestionMarks)
{
    struct Case { QString in; QByteArray out; };
    // Some literals are split because a hex escape swallows the hex digits after it: "\xDFe" would
    // be one escape, not a byte and an "e".
    const Case cases[] = {
        {QStringLiteral("Größe €5"), QByteArray("Gr\xF6\xDF" "e \x80" "5")},
        {QStringLiteral("Ω ≤ 3"), QByteArray("? ? 3")},             // Greek, maths
        {QString::fromUtf8("a\xF0\x9F\x98\x80" "b"), QByteArray("a?b")},  // one surrogate pair, one "?"
        {QString(QChar(0xD800)) + u'x', QByteArray("?x")},           // lone high surrogate
        {QString(QChar(0xDC00)), QByteArray("?")},                   // lone low surrogate
        {QString(QChar(0x0085)), QByteArray("?")},                   // C1 control Windows does not keep
        {QString(QChar(0x008D)), QByteArray("\x8D")},                // one it does
        {QString(QChar(u'\0')) + u'A', QByteArray("\0A", 2)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pf::toCp1252(c.in), c.out) << c.in.toStdString();
    EXPECT_FALSE(pf::isCp1252Encodable(QChar(0x0085)));
    EXPECT_FALSE(pf::isCp1252Encodable(QChar(0x20AD)));
}
