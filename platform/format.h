#pragma once
// Number formatting and parsing with the semantics of the Delphi runtime that
// our file formats and texts were defined with. Decimal rounding works on the
// exact decimal expansion of the double and rounds halves away from zero, so
// 0.125 with two decimals gives "0.13" while 2.675 (really 2.67499999...)
// gives "2.67". The decimal separator is "." unless a locale is passed.
#include <QLocale>
#include <QString>
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <type_traits>

namespace pf {

enum class FloatFormat { General, Exponent, Fixed, Number };

// precision: significant digits (1..18). digits: decimals for Fixed and
// Number (0..18), the minimum number of exponent digits for General and
// Exponent (0..4). Fixed and Number fall back to the general scientific form
// when the value has more integer digits than `precision`. A value that
// rounds to zero is written without a minus sign. NaN and infinities give
// "NAN", "INF" and "-INF".
QString FloatToStrF(double value, FloatFormat format, int precision, int digits,
                    const QLocale* locale = nullptr);

// The shortest general form with 15 significant digits ("0.1", "1E20", "1E-5").
QString FloatToStr(double value, const QLocale* locale = nullptr);

QString IntToStr(qint64 value);

// Upper-case hexadecimal with at least `digits` digits; a negative value shows
// its two's complement at the width of its type, so IntToHex(-1, 2) with an
// int gives "FFFFFFFF".
template <std::integral T>
QString IntToHex(T value, int digits)
{
    using U = std::make_unsigned_t<T>;
    return QString::number(static_cast<quint64>(static_cast<U>(value)), 16)
        .toUpper()
        .rightJustified(digits, u'0');
}

// `text` right-aligned (padLeft) or left-aligned (padRight) in `width`
// characters; a longer text stays whole.
QString padLeft(const QString& text, int width, QChar fill = u' ');
QString padRight(const QString& text, int width, QChar fill = u' ');

// Integer reads: blanks around the number are allowed, then an optional sign
// and decimal digits or "$"/"0x" and hexadecimal digits. Hexadecimal values up
// to FFFFFFFF wrap into the negative range, as Delphi reads colours; anything
// else out of range or malformed fails.
bool TryStrToInt(const QString& text, int32_t& value);
int32_t StrToIntDef(const QString& text, int32_t def);
bool TryStrToInt64(const QString& text, int64_t& value);
int64_t StrToInt64Def(const QString& text, int64_t def);

// Float reads: blanks around the number, optional sign, digits with an
// optional decimal separator ("." or the locale's), optional exponent.
// Non-finite results and anything else fail.
bool TryStrToFloat(const QString& text, double& value, const QLocale* locale = nullptr);
double StrToFloatDef(const QString& text, double def, const QLocale* locale = nullptr);

// One argument of Format.
class FormatArg {
public:
    enum class Kind { Int, Float, String };

    template <std::integral T>
    FormatArg(T v)  // NOLINT(google-explicit-constructor)
        : kind_(Kind::Int), int_(static_cast<int64_t>(v)), bits_(sizeof(T) * 8),
          unsigned_(std::is_unsigned_v<T>)
    {
    }
    FormatArg(double v) : kind_(Kind::Float), float_(v) {}  // NOLINT
    FormatArg(float v) : kind_(Kind::Float), float_(v) {}   // NOLINT
    FormatArg(const QString& s) : kind_(Kind::String), string_(s) {}  // NOLINT
    FormatArg(const char* s) : kind_(Kind::String), string_(QString::fromUtf8(s)) {}  // NOLINT

    Kind kind() const { return kind_; }
    int64_t toInt() const { return int_; }
    int bits() const { return bits_; }
    bool isUnsigned() const { return unsigned_; }
    double toFloat() const { return float_; }
    const QString& toString() const { return string_; }

private:
    Kind kind_;
    int64_t int_ = 0;
    int bits_ = 64;
    bool unsigned_ = false;
    double float_ = 0;
    QString string_;
};

// Delphi's Format: "%" ["-"] [width] ["." precision] type, with the types
// d u x (integers; precision = minimum digits, x upper case), s (precision =
// maximum characters), f n (precision = decimals, default 2), e g (precision =
// significant digits, default 15), and "%%". A pattern that does not match its
// arguments throws std::invalid_argument.
QString FormatList(const QString& pattern, std::initializer_list<FormatArg> args,
                   const QLocale* locale = nullptr);

template <typename... A>
QString Format(const QString& pattern, const A&... args)
{
    return FormatList(pattern, {FormatArg(args)...});
}

}  // namespace pf
