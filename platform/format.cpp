/*
 * Converts numbers to text and back, and fills printf-like patterns. For output, toDecimal rounds
 * a double once into a Decimal, one of three layout functions writes that as ASCII, and toQString
 * puts in the locale's separators; no later step rounds again. Input is checked against a strict
 * grammar, and the caller's variable is written only on success. FormatList walks its pattern and
 * arguments side by side, passes floating-point values to FloatToStrF and throws on a mismatch.
 * The functions share no state.
 */
#include "platform/format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

namespace pf {

namespace {

// A decimal value 0.d1d2d3... x 10^exp with at most 18 digits, no trailing
// zeros; no digits for zero.
struct Decimal {
    // 123.45 is held as digits "12345" with exp 3, and 0.00123 as "123" with exp -2.
    bool negative = false;
    char digits[20] = {};
    int count = 0;
    int exp = 0;
    // Answers '0' on both sides of the stored digits. The layout functions count on this for the
    // zeros after the point in 0.00123 as well as for those that fill up 1200 or 1.50.
    char at(int i) const { return i >= 0 && i < count ? digits[i] : '0'; }
};

// The significant digits of |v| (finite, non-zero) correctly rounded to
// `count` digits (to_chars is exact at any precision) into `out`, which must
// hold count + 8 characters; returns the decimal exponent of the first digit.
int scientificDigits(double v, int count, char* out, int outSize)
{
    // Writes the form d.ddde+XX, with count - 1 digits after the point.
    const auto r = std::to_chars(out, out + outSize, std::fabs(v), std::chars_format::scientific, count - 1);
    const char* e = std::find(out, r.ptr, 'e');
    int exp10 = 0;
    // from_chars does not accept a plus sign, so that is stepped over; a minus is left for it to
    // read.
    std::from_chars(e + (e[1] == '+' ? 2 : 1), r.ptr, exp10);
    // Closes the gap over the point so the digits are contiguous. What follows the first `count`
    // characters is leftover text and must not be read. A single digit comes without a point.
    if (count > 1)
        std::memmove(out + 1, out + 2, count - 1);  // drop the point
    return exp10;
}

// |v| rounded to at most `precision` (<= 18) significant digits and at most
// `decimals` digits after the point, halves away from zero on the exact value.
Decimal toDecimal(double v, int precision, int decimals)
{
    Decimal d;
    d.negative = std::signbit(v);
    if (v == 0)
        return d;
    // 41 digits decide every case but one: a tail reading "5000..." may be a
    // rounded "4999...", so only then the exact expansion (at most 767
    // significant digits for a double) is needed.
    constexpr int kFirstTry = 41;
    char all[kFirstTry + 16];
    // One more than the scientific exponent, because Decimal puts the point before the first
    // digit: 12.5 is 1.25e1, so pointPos is 2.
    const int pointPos = scientificDigits(v, kFirstTry, all, sizeof all) + 1;
    // The number of digits that survive, whichever limit bites first. 12.345 with 18 digits and 2
    // decimals has pointPos 2 and keeps 4.
    const int keep = std::min(precision, pointPos + decimals);
    // The first digit lies beyond the place that decides the rounding, so the result is zero:
    // 0.001 with one decimal gives -1. With exactly 0 nothing is kept, but the first digit still
    // decides: 0.06 with one decimal rounds up to 0.1.
    if (keep < 0)
        return d;
    bool up = all[keep] >= '5';
    // Only the digit at `keep` has to be looked up again. If the tail was really 4999..., the
    // digits before it are the same in both expansions.
    if (all[keep] == '5' && std::all_of(all + keep + 1, all + kFirstTry, [](char c) { return c == '0'; })) {
        char exact[800];
        scientificDigits(v, 768, exact, sizeof exact);
        up = exact[keep] >= '5';
    }
    std::copy(all, all + keep, d.digits);
    d.count = keep;
    d.exp = pointPos;
    if (up) {
        // Carries through trailing nines. 9.996 with two decimals keeps "999" and rounds up past
        // the first digit, giving digit "1" with the exponent raised from 1 to 2, which is 10.
        int i = keep - 1;
        while (i >= 0 && d.digits[i] == '9')
            d.digits[i--] = '0';
        if (i >= 0) {
            ++d.digits[i];
        } else {
            // All nines (or nothing kept): the value becomes 10^exp.
            d.digits[0] = '1';
            d.count = 1;
            ++d.exp;
        }
    }
    // Restores the rule that no trailing zeros are stored; generalText depends on it for its
    // shortest form.
    while (d.count > 0 && d.digits[d.count - 1] == '0')
        --d.count;
    if (d.count == 0)
        d.exp = 0;
    return d;
}

// Texts are built in ASCII with '.' and ',' standing for the decimal and
// group separators, which become the locale's on conversion.
using Ascii = std::string;

// `from` and `to` may lie outside the stored digits; Decimal::at supplies zeros there.
void appendDigits(Ascii& s, const Decimal& d, int from, int to)
{
    for (int i = from; i < to; ++i)
        s += d.at(i);
}

// Pads the exponent with zeros after its sign: 5 with three digits and a plus sign gives "E+005".
void appendExponent(Ascii& s, int e, int minDigits, bool plusSign)
{
    s += 'E';
    if (e < 0)
        s += '-';
    else if (plusSign)
        s += '+';
    char buf[8];
    const auto r = std::to_chars(buf, buf + sizeof buf, std::abs(e));
    for (int n = int(r.ptr - buf); n < minDigits; ++n)
        s += '0';
    s.append(buf, r.ptr);
}

Ascii generalText(const Decimal& d, int precision, int expDigits)
{
    if (d.count == 0)
        return "0";
    Ascii s = d.negative ? "-" : "";
    // Scientific form is used when the integer part needs more digits than `precision`, or when
    // more than three zeros would follow the point. 0.0001 has exp -3 and stays as it is; 0.00001
    // has exp -4 and becomes "1E-5".
    if (d.exp > precision || d.exp < -3) {
        s += d.digits[0];
        if (d.count > 1) {
            s += '.';
            appendDigits(s, d, 1, d.count);
        }
        appendExponent(s, d.exp - 1, expDigits, false);
    } else if (d.exp <= 0) {
        s += "0.";
        // Starts at a negative index for small values: with exp -2, two zeros come before the
        // digits "123", giving "0.00123".
        appendDigits(s, d, d.exp, d.count);
    } else {
        appendDigits(s, d, 0, d.exp);
        if (d.count > d.exp) {
            s += '.';
            appendDigits(s, d, d.exp, d.count);
        }
    }
    return s;
}

Ascii exponentFormText(const Decimal& d, int precision, int expDigits)
{
    Ascii s = d.negative && d.count > 0 ? "-" : "";
    s += d.at(0);
    if (precision > 1) {
        s += '.';
        // `precision` counts the digit before the point too, and missing digits become zeros: 1.5
        // at precision 3 starts "1.50".
        appendDigits(s, d, 1, precision);
    }
    appendExponent(s, d.count == 0 ? 0 : d.exp - 1, expDigits, true);
    return s;
}

Ascii fixedText(const Decimal& d, int decimals, bool grouped)
{
    Ascii s = d.negative && d.count > 0 ? "-" : "";
    if (d.exp <= 0) {
        s += '0';
    } else {
        for (int i = 0; i < d.exp; ++i) {
            // A separator goes where a multiple of three integer digits remains. For 1234567 that
            // is before index 1 (six left) and index 4 (three left): "1,234,567".
            if (grouped && i > 0 && (d.exp - i) % 3 == 0)
                s += ',';
            s += d.at(i);
        }
    }
    if (decimals > 0) {
        s += '.';
        // The decimals begin at index exp even when it is negative: 0.05 has exp -1, so two
        // decimals read a zero and then the 5.
        appendDigits(s, d, d.exp, d.exp + decimals);
    }
    return s;
}

// Without a locale the text keeps '.' and ','. A locale's separator is a string and may be longer
// than one character, so it is appended rather than replaced in place.
QString toQString(const Ascii& s, const QLocale* locale)
{
    if (!locale)
        return QString::fromLatin1(s.data(), qsizetype(s.size()));
    const QString point = locale->decimalPoint();
    const QString group = locale->groupSeparator();
    QString out;
    out.reserve(qsizetype(s.size()) + 4);
    for (char c : s) {
        if (c == '.')
            out += point;
        else if (c == ',')
            out += group;
        else
            out += QLatin1Char(c);
    }
    return out;
}

}  // namespace

QString FloatToStrF(double value, FloatFormat format, int precision, int digits, const QLocale* locale)
{
    // NaN and infinities must leave here, since toDecimal expects finite values.
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    // The upper bound keeps the digits within Decimal's array and well inside the 41 digits
    // toDecimal tries first.
    precision = std::clamp(precision, 1, 18);
    Ascii s;
    switch (format) {
    case FloatFormat::General:
        // 9999 decimals is no limit in practice: even the smallest double starts some 324 places
        // after the point, so `precision` alone decides.
        s = generalText(toDecimal(value, precision, 9999), precision, std::clamp(digits, 0, 4));
        break;
    case FloatFormat::Exponent:
        s = exponentFormText(toDecimal(value, precision, 9999), precision, std::clamp(digits, 0, 4));
        break;
    case FloatFormat::Fixed:
    case FloatFormat::Number: {
        digits = std::clamp(digits, 0, 18);
        const Decimal d = toDecimal(value, precision, digits);
        // Tested after rounding, when a carry may have added an integer digit. generalText then
        // takes its scientific branch, because its first condition is the same one: 1E18 at
        // precision 18 has exp 19.
        s = d.exp > precision ? generalText(d, precision, 0) : fixedText(d, digits, format == FloatFormat::Number);
        break;
    }
    }
    return toQString(s, locale);
}

QString FloatToStr(double value, const QLocale* locale)
{
    return FloatToStrF(value, FloatFormat::General, 15, 0, locale);
}

QString IntToStr(qint64 value)
{
    return QString::number(value);
}

QString padLeft(const QString& text, int width, QChar fill)
{
    return text.rightJustified(width, fill);
}

QString padRight(const QString& text, int width, QChar fill)
{
    return text.leftJustified(width, fill);
}

// ---------------------------------------------------------------- parsing

namespace {

// Only space and tab count; a line break or a no-break space makes a number malformed.
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

QStringView trimmedBlanks(QStringView s)
{
    while (!s.isEmpty() && isBlank(s.front()))
        s = s.sliced(1);
    while (!s.isEmpty() && isBlank(s.back()))
        s.chop(1);
    return s;
}

// Magnitude and sign of an integer text; false when malformed or above `limit`.
bool parseInteger(const QString& text, bool& negative, bool& hex, uint64_t& magnitude, uint64_t limit)
{
    QStringView s = trimmedBlanks(text);
    negative = false;
    hex = false;
    // The sign comes before the prefix, so "-$10" reads as -16.
    if (!s.isEmpty() && (s.front() == u'-' || s.front() == u'+')) {
        negative = s.front() == u'-';
        s = s.sliced(1);
    }
    if (s.startsWith(u'$')) {
        hex = true;
        s = s.sliced(1);
    } else if (s.size() > 2 && s[0] == u'0' && (s[1] == u'x' || s[1] == u'X')) {
        hex = true;
        s = s.sliced(2);
    }
    // Catches an empty text, a lone sign and a lone "$". A bare "0x" is too short for the prefix
    // test above and fails later at the "x".
    if (s.isEmpty())
        return false;
    const unsigned base = hex ? 16 : 10;
    magnitude = 0;
    for (QChar c : s) {
        unsigned digit;
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9')
            digit = u - u'0';
        else if (hex && u >= u'a' && u <= u'f')
            digit = u - u'a' + 10;
        else if (hex && u >= u'A' && u <= u'F')
            digit = u - u'A' + 10;
        else
            return false;
        // Checked before multiplying, so the arithmetic cannot overflow. With the limit 4294967295
        // and 429496729 read so far, a digit 5 gives (limit - 5) / 10 = 429496729 and passes,
        // while a 6 gives 429496728 and fails.
        if (magnitude > (limit - digit) / base)
            return false;
        magnitude = magnitude * base + digit;
    }
    return true;
}

// `U` must be the unsigned type as wide as `I`: it sets the range for hexadecimal and carries the
// negation.
template <typename I, typename U>
bool tryStrToIntegral(const QString& text, I& value)
{
    bool negative = false;
    bool hex = false;
    uint64_t m = 0;
    // Hexadecimal may use the whole unsigned range and wraps.
    if (!parseInteger(text, negative, hex, m, std::numeric_limits<U>::max()))
        return false;
    // "$FFFFFFFF" read as 32 bits gives -1. A minus sign negates modulo the width, so "-$1" gives
    // -1 as well.
    if (hex) {
        const U u = static_cast<U>(m);
        value = static_cast<I>(negative ? U(0) - u : u);
        return true;
    }
    // Decimal input has so far been held to the unsigned range and is narrowed here. A negative
    // number may be one larger, which admits -2147483648; negating in `U` avoids the signed
    // overflow this value would cause.
    const uint64_t maxPos = static_cast<uint64_t>(std::numeric_limits<I>::max());
    if (m > maxPos + (negative ? 1 : 0))
        return false;
    value = negative ? static_cast<I>(U(0) - static_cast<U>(m)) : static_cast<I>(m);
    return true;
}

}  // namespace

bool TryStrToInt(const QString& text, int32_t& value)
{
    return tryStrToIntegral<int32_t, uint32_t>(text, value);
}

int32_t StrToIntDef(const QString& text, int32_t def)
{
    int32_t v;
    // `v` has no value unless the parse succeeded, so it is read only in that case.
    return TryStrToInt(text, v) ? v : def;
}

bool TryStrToInt64(const QString& text, int64_t& value)
{
    return tryStrToIntegral<int64_t, uint64_t>(text, value);
}

int64_t StrToInt64Def(const QString& text, int64_t def)
{
    int64_t v;
    return TryStrToInt64(text, v) ? v : def;
}

bool TryStrToFloat(const QString& text, double& value, const QLocale* locale)
{
    const QStringView s = trimmedBlanks(text);
    const QString point = locale ? locale->decimalPoint() : QStringLiteral(".");
    // Build a plain ASCII number for from_chars, checking the grammar on the way.
    std::string ascii;
    ascii.reserve(s.size());
    qsizetype i = 0;
    // Copies a run of ASCII digits and returns its length, so callers can tell an empty run from a
    // zero.
    auto digitsRun = [&]() {
        const qsizetype start = i;
        while (i < s.size() && s[i] >= u'0' && s[i] <= u'9')
            ascii += char(s[i++].unicode());
        return i - start;
    };
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) {
        if (s[i] == u'-')
            ascii += '-';
        // A plus is skipped without being copied, because from_chars refuses one at the start. In
        // the exponent it is accepted, and there it is copied.
        ++i;
    }
    qsizetype mantissaDigits = digitsRun();
    if (s.sliced(i).startsWith(point)) {
        i += point.size();
        ascii += '.';
        mantissaDigits += digitsRun();
    }
    // Counts the digits on both sides of the separator: ".5" and "5." pass, a lone "." does not.
    if (mantissaDigits == 0)
        return false;
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
        ascii += 'e';
        ++i;
        if (i < s.size() && (s[i] == u'-' || s[i] == u'+'))
            ascii += char(s[i++].unicode());
        if (digitsRun() == 0)
            return false;
    }
    // Whatever is left over makes the text malformed, group separators included.
    if (i != s.size())
        return false;
    double v = 0;
    const auto r = std::from_chars(ascii.data(), ascii.data() + ascii.size(), v);
    // Values beyond the double range (either way) are refused rather than guessed.
    if (r.ec != std::errc() || r.ptr != ascii.data() + ascii.size() || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

double StrToFloatDef(const QString& text, double def, const QLocale* locale)
{
    double v;
    return TryStrToFloat(text, v, locale) ? v : def;
}

// ---------------------------------------------------------------- Format

QString FormatList(const QString& pattern, std::initializer_list<FormatArg> args, const QLocale* locale)
{
    QString out;
    // Advances by one for each conversion; "%%" takes no argument. The check after the loop
    // reports arguments that were not used.
    const FormatArg* next = args.begin();
    const qsizetype n = pattern.size();
    auto bad = [&](const char* why) -> std::invalid_argument {
        return std::invalid_argument(std::string("Format(\"") + pattern.toStdString() + "\"): " + why);
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = pattern[i];
        if (c != u'%') {
            out += c;
            continue;
        }
        if (++i >= n)
            throw bad("pattern ends after %");
        if (pattern[i] == u'%') {
            out += u'%';
            continue;
        }
        bool left = false;
        if (pattern[i] == u'-') {
            left = true;
            ++i;
        }
        // Returns -1 when there are no digits, so that a missing width or precision differs from
        // 0. The limit is tested at each digit, long before `v` could overflow. A leading zero is
        // just part of the number: "%08d" pads with blanks.
        auto number = [&]() {
            int v = -1;
            while (i < n && pattern[i].isDigit()) {
                v = (v < 0 ? 0 : v) * 10 + pattern[i].digitValue();
                if (v > 1000)
                    throw bad("width or precision too large");
                ++i;
            }
            return v;
        };
        const int width = number();
        int precision = -1;
        if (i < n && pattern[i] == u'.') {
            ++i;
            // A point without digits means precision 0, whereas no point leaves -1, which selects
            // the defaults below.
            precision = std::max(number(), 0);
        }
        if (i >= n)
            throw bad("missing conversion type");
        // Lower-cased first, so "%D" and "%d" are the same.
        const char16_t type = pattern[i].toLower().unicode();
        if (next == args.end())
            throw bad("too few arguments");
        const FormatArg& a = *next++;
        QString text;
        switch (type) {
        case u'd':
        case u'u':
        case u'x': {
            if (a.kind() != FormatArg::Kind::Int)
                throw bad("integer conversion of a non-integer");
            int64_t v = a.toInt();
            bool negative = false;
            quint64 magnitude;
            if (type == u'x' || type == u'u') {
                // Two's complement at the argument's width.
                magnitude = static_cast<quint64>(v);
                // An 8-bit -1 is stored widened to 64 bits; the mask cuts it back to 255, or "FF".
                // A 64-bit argument skips this, since shifting by 64 is undefined.
                if (a.bits() < 64)
                    magnitude &= (quint64(1) << a.bits()) - 1;
            } else if (a.isUnsigned()) {
                magnitude = static_cast<quint64>(v);
            } else {
                negative = v < 0;
                // Negated as unsigned, because the smallest int64_t has no positive counterpart.
                magnitude = negative ? quint64(0) - static_cast<quint64>(v) : static_cast<quint64>(v);
            }
            text = QString::number(magnitude, type == u'x' ? 16 : 10).toUpper();
            if (precision > 0)
                text = text.rightJustified(precision, u'0');
            // The sign is added after the zeros, so it does not count towards the precision: -5
            // with "%.3d" gives "-005".
            if (negative)
                text.prepend(u'-');
            break;
        }
        case u's':
            if (a.kind() != FormatArg::Kind::String)
                throw bad("string conversion of a non-string");
            text = precision >= 0 ? a.toString().left(precision) : a.toString();
            break;
        case u'f':
        case u'n':
        case u'e':
        case u'g': {
            if (a.kind() != FormatArg::Kind::Float)
                throw bad("float conversion of a non-float");
            const double v = a.toFloat();
            // With 18 significant digits the number of decimals normally decides the rounding;
            // values with more integer digits come out in scientific form.
            if (type == u'f')
                text = FloatToStrF(v, FloatFormat::Fixed, 18, precision < 0 ? 2 : precision, locale);
            else if (type == u'n')
                text = FloatToStrF(v, FloatFormat::Number, 18, precision < 0 ? 2 : precision, locale);
            else if (type == u'e')
                text = FloatToStrF(v, FloatFormat::Exponent, precision < 0 ? 15 : precision, 3, locale);
            else
                text = FloatToStrF(v, FloatFormat::General, precision < 0 ? 15 : precision, 0, locale);
            break;
        }
        default:
            throw bad("unknown conversion type");
        }
        // Applied last, to the finished text: 2.25 with "%5.1f" becomes "2.3" and then gets two
        // blanks in front. A longer text is not cut.
        if (width > 0)
            text = left ? text.leftJustified(width) : text.rightJustified(width);
        out += text;
    }
    if (next != args.end())
        throw bad("too many arguments");
    return out;
}

}  // namespace pf
