#pragma once
// Little-endian binary reading and writing, field by field. The reader checks
// every read against the bytes left and throws pf::FormatError (naming the
// file and the byte offset) instead of reading past the end.
#include "platform/errors.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>

namespace pf {

// The 10-byte x87 extended format, converted arithmetically so that it works
// whatever long double is on the host.
long double decodeF80(const unsigned char bytes[10]);
void encodeF80(long double value, unsigned char bytes[10]);

class BinaryReader {
public:
    // The reader does not copy `data`: the buffer must outlive it.
    explicit BinaryReader(QByteArrayView data, QString fileName = {});

    uint8_t u8();
    int8_t i8();
    uint16_t u16();
    int16_t i16();
    uint32_t u32();
    int32_t i32();
    uint64_t u64();
    int64_t i64();
    float f32();
    double f64();
    long double f80();

    QByteArray bytes(qint64 n);
    void skip(qint64 n);
    // n bytes of Windows-1252 text.
    QString cp1252(qint64 n);

    // Throws FormatError when n is negative or fewer than n bytes are left.
    void need(qint64 n) const;
    [[noreturn]] void fail(const QString& what) const;

    qint64 pos() const { return pos_; }
    qint64 size() const { return data_.size(); }
    qint64 remaining() const { return data_.size() - pos_; }
    bool atEnd() const { return pos_ >= data_.size(); }
    // Throws FormatError for a position outside 0..size().
    void seek(qint64 pos);
    const QString& fileName() const { return fileName_; }

private:
    template <typename T>
    T unsignedLE();

    QByteArrayView data_;
    QString fileName_;
    qint64 pos_ = 0;
};

class BinaryWriter {
public:
    void u8(uint8_t v);
    void i8(int8_t v);
    void u16(uint16_t v);
    void i16(int16_t v);
    void u32(uint32_t v);
    void i32(int32_t v);
    void u64(uint64_t v);
    void i64(int64_t v);
    void f32(float v);
    void f64(double v);
    void f80(long double v);

    void bytes(QByteArrayView b);
    void zeros(qint64 n);
    // Writes the text in Windows-1252 (no length, no terminator); returns the byte count.
    qint64 cp1252(const QString& text);

    const QByteArray& data() const { return data_; }
    qint64 size() const { return data_.size(); }

private:
    template <typename T>
    void unsignedLE(T v);

    QByteArray data_;
};

}  // namespace pf
