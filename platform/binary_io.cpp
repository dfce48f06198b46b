/*
 * Converts numbers and text between byte buffers and C++ values, lowest byte first whatever the
 * byte order of the host. Integers and the bit patterns of float and double go through the two
 * unsignedLE templates, which shift single bytes; the 80-bit format has its own pair, decodeF80
 * and encodeF80. The reading calls test the length with need before they touch data_ and move pos_
 * after that, so a failed read leaves the position at the start of the field. The writer appends
 * to data_ and has no position of its own.
 */
#include "platform/binary_io.h"

#include "platform/cp1252.h"

#include <bit>
#include <cmath>
#include <limits>

namespace pf {

namespace {
// Added to the power of two before it is stored, so 1.0 = 2^0 carries 16383 in its exponent field.
constexpr int kF80Bias = 16383;
}

// The value is mantissa * 2^(exponent - bias - 63), because the 64-bit mantissa keeps its integer
// bit at the top. For 1.0 the mantissa is 2^63 and the exponent 16383, so e is -63 and ldexp gives
// 1.
long double decodeF80(const unsigned char b[10])
{
    uint64_t mantissa = 0;
    for (int i = 7; i >= 0; --i)
        mantissa = (mantissa << 8) | b[i];
    const int signExp = b[8] | (b[9] << 8);
    const bool negative = (signExp & 0x8000) != 0;
    const int exponent = signExp & 0x7FFF;
    long double v;
    if (exponent == 0x7FFF) {
        // The integer bit is ignored; only the fraction tells infinity from NaN.
        v = (mantissa << 1) == 0 ? std::numeric_limits<long double>::infinity()
                                 : std::numeric_limits<long double>::quiet_NaN();
    } else {
        // Denormals use the exponent of the smallest normal number.
        const int e = (exponent == 0 ? 1 : exponent) - kF80Bias - 63;
        v = std::ldexp(static_cast<long double>(mantissa), e);
    }
    return negative ? -v : v;
}

// The inverse of decodeF80. For 1.0 frexp gives f = 0.5 and e = 1, so the exponent field becomes
// 16383 and f * 2^64 = 2^63 sets just the integer bit. Zero skips all branches and leaves both
// fields 0, with its sign kept.
void encodeF80(long double v, unsigned char b[10])
{
    uint64_t mantissa = 0;
    int exponent = 0;
    const bool negative = std::signbit(v);
    if (std::isnan(v)) {
        exponent = 0x7FFF;
        mantissa = 0xC000000000000000ull;
    } else if (std::isinf(v)) {
        exponent = 0x7FFF;
        mantissa = 0x8000000000000000ull;
    } else if (v != 0) {
        int e = 0;
        const long double f = std::frexp(std::fabs(v), &e);  // f in [0.5, 1)
        exponent = e - 1 + kF80Bias;
        int shift = 64;
        // The shift falls with the exponent: 0 gives 63 and -1 gives 62. This matches decodeF80,
        // which reads a zero exponent field as 1.
        if (exponent <= 0) {
            // Too small for a normal number: a denormal with fewer mantissa bits.
            shift += exponent - 1;
            exponent = 0;
        }
        // Both steps are exact for an x87 long double; elsewhere long double
        // has no more than 64 mantissa bits either.
        const long double scaled = std::ldexp(f, shift);
        // Converting a value of 2^64 or more to uint64_t is undefined in C++, so such a result is
        // capped first.
        mantissa = scaled >= 0x1p64L ? std::numeric_limits<uint64_t>::max()
                                     : static_cast<uint64_t>(scaled);
    }
    for (int i = 0; i < 8; ++i)
        b[i] = static_cast<unsigned char>(mantissa >> (8 * i));
    const int signExp = exponent | (negative ? 0x8000 : 0);
    b[8] = static_cast<unsigned char>(signExp);
    b[9] = static_cast<unsigned char>(signExp >> 8);
}

// ---------------------------------------------------------------- reader

BinaryReader::BinaryReader(QByteArrayView data, QString fileName)
    : data_(data), fileName_(std::move(fileName))
{
}

void BinaryReader::need(qint64 n) const
{
    // Tested first, as a negative n would pass the comparison below. That one compares with
    // remaining() instead of adding n to pos_, so a huge length from a damaged file cannot
    // overflow.
    if (n < 0)
        fail(QStringLiteral("negative length %1").arg(n));
    if (n > remaining())
        fail(QStringLiteral("unexpected end of data (%1 bytes needed, %2 left)").arg(n).arg(remaining()));
}

void BinaryReader::fail(const QString& what) const
{
    throw FormatError(what, pos_, fileName_);
}

void BinaryReader::seek(qint64 pos)
{
    if (pos < 0 || pos > size())
        fail(QStringLiteral("position %1 outside the data").arg(pos));
    pos_ = pos;
}

template <typename T>
T BinaryReader::unsignedLE()
{
    need(sizeof(T));
    T v = 0;
    // The cast to unsigned char stops bytes from 0x80 up from being sign-extended into the higher
    // bits. The bytes 34 12 give 0x1234.
    for (size_t i = 0; i < sizeof(T); ++i)
        v |= static_cast<T>(static_cast<unsigned char>(data_[pos_ + i])) << (8 * i);
    pos_ += sizeof(T);
    return v;
}

uint8_t BinaryReader::u8() { return unsignedLE<uint8_t>(); }
int8_t BinaryReader::i8() { return static_cast<int8_t>(unsignedLE<uint8_t>()); }
uint16_t BinaryReader::u16() { return unsignedLE<uint16_t>(); }
int16_t BinaryReader::i16() { return static_cast<int16_t>(unsignedLE<uint16_t>()); }
uint32_t BinaryReader::u32() { return unsignedLE<uint32_t>(); }
int32_t BinaryReader::i32() { return static_cast<int32_t>(unsignedLE<uint32_t>()); }
uint64_t BinaryReader::u64() { return unsignedLE<uint64_t>(); }
int64_t BinaryReader::i64() { return static_cast<int64_t>(unsignedLE<uint64_t>()); }
// The bits are taken over unchanged, so NaN patterns, infinities and negative zero need no special
// case.
float BinaryReader::f32() { return std::bit_cast<float>(unsignedLE<uint32_t>()); }
double BinaryReader::f64() { return std::bit_cast<double>(unsignedLE<uint64_t>()); }

long double BinaryReader::f80()
{
    need(10);
    const long double v = decodeF80(reinterpret_cast<const unsigned char*>(data_.data() + pos_));
    pos_ += 10;
    return v;
}

QByteArray BinaryReader::bytes(qint64 n)
{
    need(n);
    QByteArray out(data_.data() + pos_, n);
    pos_ += n;
    return out;
}

void BinaryReader::skip(qint64 n)
{
    need(n);
    pos_ += n;
}

QString BinaryReader::cp1252(qint64 n)
{
    need(n);
    const QString s = fromCp1252(data_.sliced(pos_, n));
    pos_ += n;
    return s;
}

// ---------------------------------------------------------------- writer

template <typename T>
void BinaryWriter::unsignedLE(T v)
{
    char b[sizeof(T)];
    // Shifting picks the bytes by value, so the order in the buffer does not depend on the host:
    // 0x1234 is appended as 34 12.
    for (size_t i = 0; i < sizeof(T); ++i)
        b[i] = static_cast<char>(v >> (8 * i));
    data_.append(b, sizeof(T));
}

void BinaryWriter::u8(uint8_t v) { data_.append(static_cast<char>(v)); }
void BinaryWriter::i8(int8_t v) { data_.append(static_cast<char>(v)); }
void BinaryWriter::u16(uint16_t v) { unsignedLE(v); }
void BinaryWriter::i16(int16_t v) { unsignedLE(static_cast<uint16_t>(v)); }
void BinaryWriter::u32(uint32_t v) { unsignedLE(v); }
void BinaryWriter::i32(int32_t v) { unsignedLE(static_cast<uint32_t>(v)); }
void BinaryWriter::u64(uint64_t v) { unsignedLE(v); }
void BinaryWriter::i64(int64_t v) { unsignedLE(static_cast<uint64_t>(v)); }
void BinaryWriter::f32(float v) { unsignedLE(std::bit_cast<uint32_t>(v)); }
void BinaryWriter::f64(double v) { unsignedLE(std::bit_cast<uint64_t>(v)); }

void BinaryWriter::f80(long double v)
{
    unsigned char b[10];
    encodeF80(v, b);
    data_.append(reinterpret_cast<const char*>(b), 10);
}

void BinaryWriter::bytes(QByteArrayView b) { data_.append(b); }

void BinaryWriter::zeros(qint64 n)
{
    if (n > 0)
        data_.append(n, '\0');
}

qint64 BinaryWriter::cp1252(const QString& text)
{
    const QByteArray b = toCp1252(text);
    data_.append(b);
    return b.size();
}

}  // namespace pf
