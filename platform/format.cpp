#include "platform/format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace pf {

namespace {

// A decimal value 0.d1d2d3... x 10^exp; `digits` has no trailing zeros and
// is empty for zero.
struct Decimal {
    bool negative = false;
    std::string digits;
    int exp = 0;
};

// Significant digits and decimal exponent of |v| (v finite, non-zero),
// `count` digits correctly rounded (to_chars is exact at any precision).
void scientificDigits(double v, int count, std::string& digits, int& exp10)
{
    char buf[800];
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, count - 1);
    const char* e = std::find(buf, r.ptr, 'e');
    digits.clear();
    for (const char* p = buf; p < e; ++p)
        if (*p != '.')
            digits += *p;
    exp10 = std::atoi(e + 1);
}

// |v| rounded to at most `precision` significant digits and at most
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
    std::string all;
    int e10 = 0;
    scientificDigits(v, kFirstTry, all, e10);
    const int pointPos = e10 + 1;
    const int keep = std::min(precision, pointPos + decimals);
    if (keep < 0)
        return d;
    auto roundsUp = [&](const std::string& s) { return s[keep] >= '5'; };
    bool up = roundsUp(all);
    if (all[keep] == '5' && all.find_first_not_of('0', keep + 1) == std::string::npos) {
        std::string exact;
        int e = 0;
        scientificDigits(v, 768, exact, e);
        up = roundsUp(exact);
    }
    d.digits = all.substr(0, keep);
    d.exp = pointPos;
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[i] == '9')
            d.digits[i--] = '0';
        if (i >= 0) {
            ++d.digits[i];
        } else {
            d.digits.insert(d.digits.begin(), '1');
            ++d.exp;
        }
    }
    const auto last = d.digits.find_last_not_of('0');
    d.digits.resize(last == std::string::npos ? 0 : last + 1);
    if (d.digits.empty())
        d.exp = 0;
    return d;
}

struct Symbols {
    QString point = QStringLiteral(".");
    QString group = QStringLiteral(",");
};

Symbols symbolsOf(const QLocale* locale)
{
    Symbols s;
    if (locale) {
        s.point = locale->decimalPoint();
        s.group = locale->groupSeparator();
    }
    return s;
}

QString exponentText(int e, int minDigits, bool plusSign)
{
    QString s = e < 0 ? QStringLiteral("-") : (plusSign ? QStringLiteral("+") : QString());
    return QStringLiteral("E") + s + QString::number(std::abs(e)).rightJustified(minDigits, u'0');
}

QString digitsAt(const std::string& digits, int from, int to)
{
    QString s;
    for (int i = from; i < to; ++i)
        s += (i >= 0 && i < int(digits.size())) ? QChar(digits[i]) : QChar(u'0');
    return s;
}

QString generalText(const Decimal& d, int precision, int expDigits, const Symbols& sym)
{
    if (d.digits.empty())
        return QStringLiteral("0");
    QString s = d.negative ? QStringLiteral("-") : QString();
    const int n = int(d.digits.size());
    if (d.exp > precision || d.exp < -3) {
        s += QChar(d.digits[0]);
        if (n > 1)
            s += sym.point + digitsAt(d.digits, 1, n);
        return s + exponentText(d.exp - 1, expDigits, false);
    }
    if (d.exp <= 0)
        return s + QStringLiteral("0") + sym.point + digitsAt(d.digits, d.exp, n);
    s += digitsAt(d.digits, 0, d.exp);
    if (n > d.exp)
        s += sym.point + digitsAt(d.digits, d.exp, n);
    return s;
}

QString exponentFormText(const Decimal& d, int precision, int expDigits, const Symbols& sym)
{
    QString s = d.negative && !d.digits.empty() ? QStringLiteral("-") : QString();
    s += d.digits.empty() ? QStringLiteral("0") : QString(QChar(d.digits[0]));
    if (precision > 1)
        s += sym.point + digitsAt(d.digits, 1, precision);
    return s + exponentText(d.digits.empty() ? 0 : d.exp - 1, expDigits, true);
}

QString groupThousands(const QString& intPart, const QString& sep)
{
    QString out;
    const int n = int(intPart.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += sep;
        out += intPart[i];
    }
    return out;
}

QString fixedText(const Decimal& d, int decimals, bool grouped, const Symbols& sym)
{
    QString intPart = d.exp > 0 ? digitsAt(d.digits, 0, d.exp) : QStringLiteral("0");
    if (grouped)
        intPart = groupThousands(intPart, sym.group);
    QString s = (d.negative && !d.digits.empty() ? QStringLiteral("-") : QString()) + intPart;
    if (decimals > 0)
        s += sym.point + digitsAt(d.digits, d.exp, d.exp + decimals);
    return s;
}

}  // namespace

QString FloatToStrF(double value, FloatFormat format, int precision, int digits, const QLocale* locale)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    precision = std::clamp(precision, 1, 18);
    const Symbols sym = symbolsOf(locale);
    switch (format) {
    case FloatFormat::General:
        return generalText(toDecimal(value, precision, 9999), precision, std::clamp(digits, 0, 4), sym);
    case FloatFormat::Exponent:
        return exponentFormText(toDecimal(value, precision, 9999), precision, std::clamp(digits, 0, 4), sym);
    case FloatFormat::Fixed:
    case FloatFormat::Number: {
        digits = std::clamp(digits, 0, 18);
        const Decimal d = toDecimal(value, precision, digits);
        if (d.exp > precision)
            return generalText(d, precision, 0, sym);
        return fixedText(d, digits, format == FloatFormat::Number, sym);
    }
    }
    return {};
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
        if (magnitude > (limit - digit) / base)
            return false;
        magnitude = magnitude * base + digit;
    }
    return true;
}

template <typename I, typename U>
bool tryStrToIntegral(const QString& text, I& value)
{
    bool negative = false;
    bool hex = false;
    uint64_t m = 0;
    // Hexadecimal may use the whole unsigned range and wraps.
    if (!parseInteger(text, negative, hex, m, std::numeric_limits<U>::max()))
        return false;
    if (hex) {
        const U u = static_cast<U>(m);
        value = static_cast<I>(negative ? U(0) - u : u);
        return true;
    }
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
    auto digitsRun = [&]() {
        const qsizetype start = i;
        while (i < s.size() && s[i] >= u'0' && s[i] <= u'9')
            ascii += char(s[i++].unicode());
        return i - start;
    };
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) {
        if (s[i] == u'-')
            ascii += '-';
        ++i;
    }
    qsizetype mantissaDigits = digitsRun();
    if (s.sliced(i).startsWith(point)) {
        i += point.size();
        ascii += '.';
        mantissaDigits += digitsRun();
    }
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
            precision = std::max(number(), 0);
        }
        if (i >= n)
            throw bad("missing conversion type");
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
            if (type == u'x' || (type == u'u')) {
                // Two's complement at the argument's width.
                magnitude = static_cast<quint64>(v);
                if (a.bits() < 64)
                    magnitude &= (quint64(1) << a.bits()) - 1;
            } else if (a.isUnsigned()) {
                magnitude = static_cast<quint64>(v);
            } else {
                negative = v < 0;
                magnitude = negative ? quint64(0) - static_cast<quint64>(v) : static_cast<quint64>(v);
            }
            text = QString::number(magnitude, type == u'x' ? 16 : 10).toUpper();
            if (precision > 0)
                text = text.rightJustified(precision, u'0');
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
            double v;
            if (a.kind() == FormatArg::Kind::Float)
                v = a.toFloat();
            else
                throw bad("float conversion of a non-float");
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
        if (width > 0)
            text = left ? text.leftJustified(width) : text.rightJustified(width);
        out += text;
    }
    if (next != args.end())
        throw bad("too many arguments");
    return out;
}

}  // namespace pf
