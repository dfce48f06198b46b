// Expected texts were worked out by hand from the exact decimal expansion of
// each double (Python's decimal.Decimal(x) shows it), rounding halves away
// from zero: 2.675 is 2.67499999999999982236... and gives "2.67", 0.135 is
// 0.13500000000000000888... and gives "0.14", 0.125 and 2.5 are exact ties.
#include "platform/format.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

using pf::FloatFormat;
using pf::FloatToStrF;

namespace {

// One row of arguments for FloatToStrF with its expected text. The meaning of digits depends on
// the format: decimals for Fixed and Number, the least number of exponent digits for General and
// Exponent.
struct FloatCase {
    double value;
    FloatFormat format;
    int precision;
    int digits;
    const char* expected;
};

// Runs the rows from begin up to, but not including, end. Without a locale the texts are expected
// with a point; the streamed values identify the row that failed.
void check(const FloatCase* begin, const FloatCase* end, const QLocale* locale = nullptr)
{
    for (const FloatCase* c = begin; c != end; ++c)
        EXPECT_EQ(FloatToStrF(c->value, c->format, c->precision, c->digits, locale), QString::fromUtf8(c->expected))
            << c->value << " precision " << c->precision << " digits " << c->digits;
}

}  // namespace

TEST(Format, FixedRoundsTheExactDecimalHalfAwayFromZero)
{
    // The ties tell this rounding from its neighbours: rounding half to even would turn 2.5 into 2
    // and 0.5 into 0, and rounding half upwards would turn -2.5 into -2. Leading zeros do not
    // count as significant, so 0.000123456 still has its six digits when it is rounded to eight
    // decimals.
    const FloatCase cases[] = {
        {2.54, FloatFormat::Fixed, 6, 3, "2.540"},       // a length of 25400 units in mm
        {100.0, FloatFormat::Fixed, 6, 1, "100.0"},      // the same in mil
        {0.125, FloatFormat::Fixed, 15, 2, "0.13"},      // exact tie
        {-0.125, FloatFormat::Fixed, 15, 2, "-0.13"},
        {2.5, FloatFormat::Fixed, 15, 0, "3"},
        {-2.5, FloatFormat::Fixed, 15, 0, "-3"},
        {0.5, FloatFormat::Fixed, 15, 0, "1"},
        {2.675, FloatFormat::Fixed, 15, 2, "2.67"},      // just below the tie
        {1.005, FloatFormat::Fixed, 15, 2, "1.00"},
        {0.285, FloatFormat::Fixed, 15, 2, "0.28"},
        {0.135, FloatFormat::Fixed, 15, 2, "0.14"},      // just above the tie
        {8.345, FloatFormat::Fixed, 15, 2, "8.35"},
        {9.995, FloatFormat::Fixed, 15, 2, "9.99"},      // 9.99499999...
        {9.9951, FloatFormat::Fixed, 15, 2, "10.00"},    // carry into a new digit
        {999.998, FloatFormat::Fixed, 6, 3, "999.998"},
        {1.0, FloatFormat::Fixed, 15, 5, "1.00000"},
        {12.5, FloatFormat::Fixed, 15, 3, "12.500"},
        {0.000123456, FloatFormat::Fixed, 6, 8, "0.00012346"},
        {-7.0, FloatFormat::Fixed, 15, 0, "-7"},
    };
    check(std::begin(cases), std::end(cases));
}

TEST(Format, FixedKeepsOnlyPrecisionSignificantDigits)
{
    // Precision is applied to the number as a whole, and zeros then fill up the requested
    // decimals: 1234.5 at four digits is a tie that becomes 1235, then "1235.00".
    const FloatCase cases[] = {
        {1234.5, FloatFormat::Fixed, 4, 2, "1235.00"},
        {123.456789, FloatFormat::Fixed, 4, 2, "123.50"},
        {0.123456789, FloatFormat::Fixed, 3, 6, "0.123000"},
        {2.0 / 3.0, FloatFormat::Fixed, 18, 18, "0.666666666666666630"},  // 18 digits of the exact value
    };
    check(std::begin(cases), std::end(cases));
}

TEST(Format, FixedOfZeroAndTinyValues)
{
    // The sign follows the rounded result, not the input: -0.001 rounds to zero and loses it,
    // while -0.006 rounds to -0.01 and keeps it. 5e-324 is the smallest positive double, whose
    // first non-zero digit lies far beyond the 18 decimals asked for.
    const FloatCase cases[] = {
        {0.0, FloatFormat::Fixed, 15, 2, "0.00"},
        {-0.0, FloatFormat::Fixed, 15, 2, "0.00"},
        {-0.001, FloatFormat::Fixed, 15, 2, "0.00"},  // no "-0.00"
        {0.004, FloatFormat::Fixed, 15, 2, "0.00"},
        {0.006, FloatFormat::Fixed, 15, 2, "0.01"},
        {-0.006, FloatFormat::Fixed, 15, 2, "-0.01"},
        {0.0004, FloatFormat::Fixed, 15, 2, "0.00"},
        {0.0, FloatFormat::Fixed, 15, 0, "0"},
        {5e-324, FloatFormat::Fixed, 15, 18, "0.000000000000000000"},
    };
    check(std::begin(cases), std::end(cases));
}

TEST(Format, FixedFallsBackToScientificForLargeValues)
{
    // The choice is made after rounding to precision: 999999.6 at six digits becomes 1000000,
    // whose seven digits no longer fit, while 999999.0 stays at six. In the scientific form the
    // requested decimals no longer apply and trailing zeros go, so 1e20 gives "1E20" and not
    // "1.00E20".
    const FloatCase cases[] = {
        {1e20, FloatFormat::Fixed, 15, 2, "1E20"},
        {1234567.0, FloatFormat::Fixed, 6, 2, "1.23457E6"},
        {999999.6, FloatFormat::Fixed, 6, 3, "1E6"},            // rounding adds the seventh digit
        {-123456789012345680.0, FloatFormat::Fixed, 15, 2, "-1.23456789012346E17"},
        {999999.0, FloatFormat::Fixed, 6, 1, "999999.0"},       // six digits still fit
    };
    check(std::begin(cases), std::end(cases));
}

TEST(Format, GeneralIsTheShortestForm)
{
    struct Case { double value; const char* expected; };
    // Fifteen significant digits hide the binary error: 0.1 + 0.2 is slightly above 0.3 but prints
    // as "0.3". The rows also pin both switches to the exponent form: 999999999999999 is plain and
    // 1e15 is not, 0.0001 is plain and 0.00001 is not.
    const Case cases[] = {
        {0.0, "0"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3.0, "0.333333333333333"},
        {2.0 / 3.0, "0.666666666666667"},
        {-1.5, "-1.5"},
        {25.0, "25"},
        {100.0, "100"},
        {999999999999999.0, "999999999999999"},
        {1e15, "1E15"},
        {123456789012345680.0, "1.23456789012346E17"},
        {0.0001, "0.0001"},
        {0.00001, "1E-5"},
        {1.5e-7, "1.5E-7"},
        {-2.5e-300, "-2.5E-300"},
        {std::numeric_limits<double>::quiet_NaN(), "NAN"},
        {std::numeric_limits<double>::infinity(), "INF"},
        {-std::numeric_limits<double>::infinity(), "-INF"},
    };
    // The comparison is between texts, so the NaN row works although NaN is not equal to itself.
    for (const Case& c : cases)
        EXPECT_EQ(pf::FloatToStr(c.value), QString::fromLatin1(c.expected)) << c.value;
}

TEST(Format, GeneralExponentAndNumberWithPrecision)
{
    // General drops trailing zeros and the plus of the exponent, while Exponent keeps both: 1234.5
    // is "1.23E3" in the one and "1.235E+03" in the other. Number rounds before it groups, so
    // -999.5 becomes -1000 and gains a separator.
    const FloatCase cases[] = {
        {3.128, FloatFormat::General, 3, 0, "3.13"},          // a track current in A
        {12.3456789, FloatFormat::General, 8, 0, "12.345679"},
        {1234.5, FloatFormat::General, 3, 0, "1.23E3"},
        {0.00001, FloatFormat::General, 15, 2, "1E-05"},
        {1234.5, FloatFormat::Exponent, 4, 2, "1.235E+03"},
        {-0.00012, FloatFormat::Exponent, 3, 0, "-1.20E-4"},
        {0.0, FloatFormat::Exponent, 3, 2, "0.00E+00"},
        {1234567.891, FloatFormat::Number, 15, 2, "1,234,567.89"},
        {-999.5, FloatFormat::Number, 15, 0, "-1,000"},
    };
    check(std::begin(cases), std::end(cases));
}

TEST(Format, UsesTheLocaleSeparatorOnlyWhenAsked)
{
    // The locale is named outright so that the result does not depend on the machine running the
    // test.
    const QLocale german(QLocale::German, QLocale::Germany);
    const FloatCase cases[] = {
        {2.54, FloatFormat::Fixed, 6, 3, "2,540"},
        {1234567.891, FloatFormat::Number, 15, 2, "1.234.567,89"},
        {1.5e-7, FloatFormat::General, 15, 0, "1,5E-7"},
    };
    check(std::begin(cases), std::end(cases), &german);
    EXPECT_EQ(FloatToStrF(2.54, FloatFormat::Fixed, 6, 3), QStringLiteral("2.540"));
    EXPECT_EQ(pf::FloatToStr(12.3, &german), QStringLiteral("12,3"));
}

TEST(Format, IntegersAndPadding)
{
    EXPECT_EQ(pf::IntToStr(-42), QStringLiteral("-42"));
    EXPECT_EQ(pf::IntToHex(255, 4), QStringLiteral("00FF"));
    EXPECT_EQ(pf::IntToHex(0xABCDEFu, 6), QStringLiteral("ABCDEF"));
    // The width is a minimum: longer values are not cut.
    EXPECT_EQ(pf::IntToHex(0x1234567, 2), QStringLiteral("1234567"));
    // Negative values show their two's complement pattern at the width of the argument's type, so
    // an int gives eight digits here and the int16_t below gives four.
    EXPECT_EQ(pf::IntToHex(-1, 2), QStringLiteral("FFFFFFFF"));
    EXPECT_EQ(pf::IntToHex(int16_t(-2), 1), QStringLiteral("FFFE"));
    EXPECT_EQ(pf::padLeft(QStringLiteral("12"), 4), QStringLiteral("  12"));
    EXPECT_EQ(pf::padRight(QStringLiteral("12"), 4), QStringLiteral("12  "));
    EXPECT_EQ(pf::padLeft(QStringLiteral("123456"), 4), QStringLiteral("123456"));
}

TEST(Format, PrintfLikePatterns)
{
    struct Case { QString got; const char* expected; };
    // The number after the point depends on the conversion: least digits for integers, most
    // characters for strings, decimals for %f. A sign is not counted, so -5 with %.3d is "-005".
    // Plain %f gives two decimals, not the six of C's printf. 1.0005 is stored just below the tie
    // and so gives "1.000".
    const Case cases[] = {
        {pf::Format("%.2x  row=%.2d  col=%.2d  key=%.2x", 0x1B, 3, 12, 255), "1B  row=03  col=12  key=FF"},
        {pf::Format("%.10d", 45), "0000000045"},
        {pf::Format("%.2d%%", 7), "07%"},
        {pf::Format("[%.6d]", 123), "[000123]"},
        {pf::Format("%.1d", 0), "0"},
        {pf::Format("%4d x %8s", 12, "0.80 mm"), "  12 x  0.80 mm"},
        {pf::Format("%-8s|%3s|", QStringLiteral("ab"), "abcd"), "ab      |abcd|"},
        {pf::Format("%.3s", "abcdef"), "abc"},
        {pf::Format("%.3f|%f|%.0f", 1.0005, 0.125, 2.5), "1.000|0.13|3"},
        {pf::Format("%8.3f", -2.5), "  -2.500"},
        {pf::Format("%x|%X|%u", -1, 255u, -1), "FFFFFFFF|FF|4294967295"},
        {pf::Format("%d|%.3d|%d", -5, -5, int64_t(-9000000000)), "-5|-005|-9000000000"},
        {pf::Format("%e|%g|%.3g", 1234.5, 0.1, 3.128), "1.23450000000000E+003|0.1|3.13"},
        {pf::Format("100%% done"), "100% done"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, QString::fromLatin1(c.expected));
    // A pattern that does not fit its arguments throws instead of printing something odd: a wrong
    // type either way, too few or too many arguments, an unknown conversion, and a percent sign
    // with nothing after it.
    EXPECT_THROW(pf::Format("%d", "x"), std::invalid_argument);
    EXPECT_THROW(pf::Format("%s", 1), std::invalid_argument);
    EXPECT_THROW(pf::Format("%d"), std::invalid_argument);
    EXPECT_THROW(pf::Format("%d", 1, 2), std::invalid_argument);
    EXPECT_THROW(pf::Format("%q", 1), std::invalid_argument);
    EXPECT_THROW(pf::Format("50%"), std::invalid_argument);
}

TEST(Format, LenientIntegerReads)
{
    struct Case { const char* text; int32_t expected; };
    // No row has this as a genuine result, so a refused text cannot be mistaken for a number that
    // was read.
    const int32_t def = -777;
    // Hexadecimal may use all 32 bits, so $FFFFFFFF is -1, whereas decimal must fit the signed
    // range. A minus goes before the dollar: "-$10" is -16, but "$-1" is refused. Blanks are
    // accepted around the number and not inside it.
    const Case cases[] = {
        {"12", 12}, {" 12 ", 12}, {"\t3", 3}, {"+7", 7}, {"-0", 0},
        {"$FF", 255}, {"$ff", 255}, {"0x1A", 26}, {"-$10", -16},
        {"$FFFFFFFF", -1}, {"$80000000", INT32_MIN},            // colours and flags wrap
        {"2147483647", INT32_MAX}, {"-2147483648", INT32_MIN},
        {"2147483648", def}, {"-2147483649", def}, {"$100000000", def},
        {"", def}, {"  ", def}, {"1.5", def}, {"12a", def}, {"$", def}, {"-", def},
        {"1 2", def}, {"0x", def}, {"$-1", def}, {"١٢", def},  // Arabic-Indic digits are not ours
        {"99999999999999999999999", def},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pf::StrToIntDef(QString::fromUtf8(c.text), def), c.expected) << c.text;
    EXPECT_EQ(pf::StrToInt64Def(QStringLiteral("-9000000000"), 0), -9000000000LL);
    EXPECT_EQ(pf::StrToInt64Def(QStringLiteral("$FFFFFFFFFFFFFFFF"), 0), -1);
    // This is 2^63, one more than the largest int64_t, so the default comes back.
    EXPECT_EQ(pf::StrToInt64Def(QStringLiteral("9223372036854775808"), 5), 5);
}

TEST(Format, FloatReads)
{
    struct Case { const char* text; double expected; };
    const double def = -1.25;
    // A point needs a digit on at least one side, so ".5" and "5." are read but "." is not. 1e400
    // is too large for a double and gives the default, not infinity. "nan", "inf" and "0x10" are
    // refused too, although C's strtod takes them.
    const Case cases[] = {
        {"1.5", 1.5}, {" -2.5e3 ", -2500}, {".5", 0.5}, {"5.", 5}, {"+3E-2", 0.03}, {"7", 7},
        {"1,5", def}, {"abc", def}, {"", def}, {"e5", def}, {"1e", def}, {".", def}, {"1.2.3", def},
        {"1e400", def}, {"nan", def}, {"inf", def}, {"0x10", def}, {"1 5", def},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pf::StrToFloatDef(QString::fromLatin1(c.text), def), c.expected) << c.text;
    const QLocale german(QLocale::German, QLocale::Germany);
    EXPECT_EQ(pf::StrToFloatDef(QStringLiteral("1,5"), def, &german), 1.5);
    // The point is refused here and not skipped as a thousands separator, which would have turned
    // "1.5" into 15.
    EXPECT_EQ(pf::StrToFloatDef(QStringLiteral("1.5"), def, &german), def);
}

TEST(Format, WrittenFloatsReadBackExactly)
{
    // Seventeen significant digits identify every double; settings rely on
    // fifteen, so only values that fit fifteen must survive FloatToStr.
    const double values[] = {0.1, 2.54, -1234.5678, 1e-7, 6.02214076e23, 0.3175};
    // The default 0 is not among the values, so a refused text fails as well. 6.02214076e23 and
    // 1e-7 are written with an exponent, which ties the writer's notation to what the reader
    // accepts.
    for (double v : values)
        EXPECT_EQ(pf::StrToFloatDef(pf::FloatToStr(v), 0), v) << v;
}
