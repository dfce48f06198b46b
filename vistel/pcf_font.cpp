#include "vistel/pcf_font.h"

#include "platform/errors.h"
#include "platform/read_file.h"

#include <algorithm>
#include <zlib.h>

namespace vistel {

namespace {

constexpr uint32_t kMetrics = 1u << 2;
constexpr uint32_t kBitmaps = 1u << 3;
constexpr uint32_t kEncodings = 1u << 5;
constexpr uint32_t kAccelerators = 1u << 1;
constexpr uint32_t kBdfAccelerators = 1u << 8;

constexpr uint32_t kCompressedMetrics = 0x100;
constexpr uint32_t kByteMsb = 1u << 2;
constexpr uint32_t kBitMsb = 1u << 3;

// Bounded reader over one table; every read is checked against the table end.
class Reader {
public:
    Reader(const QByteArray& d, qint64 begin, qint64 end) : d_(d), pos_(begin), end_(end) {}
    void setMsb(bool msb) { msb_ = msb; }
    qint64 pos() const { return pos_; }
    void need(qint64 n) const
    {
        if (n < 0 || pos_ + n > end_)
            throw pf::FormatError(QStringLiteral("PCF table ends early"), pos_);
    }
    // The table directory and each table's format word are always little-endian.
    uint32_t u32le() { return read32(false); }
    uint32_t u32() { return read32(msb_); }
    int32_t i32() { return int32_t(u32()); }
    int16_t i16()
    {
        need(2);
        const uint8_t a = uint8_t(d_[pos_]), b = uint8_t(d_[pos_ + 1]);
        pos_ += 2;
        return int16_t(msb_ ? (a << 8) | b : (b << 8) | a);
    }
    uint8_t u8()
    {
        need(1);
        return uint8_t(d_[pos_++]);
    }
    void skip(qint64 n)
    {
        need(n);
        pos_ += n;
    }

private:
    uint32_t read32(bool msb)
    {
        need(4);
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v = (v << 8) | uint8_t(d_[pos_ + (msb ? i : 3 - i)]);
        pos_ += 4;
        return v;
    }

    const QByteArray& d_;
    qint64 pos_;
    qint64 end_;
    bool msb_ = false;
};

struct Table {
    uint32_t type = 0;
    uint32_t format = 0;
    qint64 offset = 0;
    qint64 size = 0;
};

struct Metric {
    int left = 0, right = 0, width = 0, ascent = 0, descent = 0;
};

Reader openTable(const QByteArray& data, const Table& t, uint32_t& format)
{
    Reader r(data, t.offset, t.offset + t.size);
    format = r.u32le();
    r.setMsb(format & kByteMsb);
    return r;
}

Metric readMetric(Reader& r, bool compressed)
{
    Metric m;
    if (compressed) {
        m.left = int(r.u8()) - 0x80;
        m.right = int(r.u8()) - 0x80;
        m.width = int(r.u8()) - 0x80;
        m.ascent = int(r.u8()) - 0x80;
        m.descent = int(r.u8()) - 0x80;
    } else {
        m.left = r.i16();
        m.right = r.i16();
        m.width = r.i16();
        m.ascent = r.i16();
        m.descent = r.i16();
        r.i16();  // attributes
    }
    return m;
}

}  // namespace

QByteArray gunzip(const QByteArray& data, qsizetype limit)
{
    if (data.size() < 2 || uint8_t(data[0]) != 0x1f || uint8_t(data[1]) != 0x8b)
        return data;
    z_stream zs{};
    if (inflateInit2(&zs, 16 + MAX_WBITS) != Z_OK)
        throw pf::FormatError(QStringLiteral("cannot start decompression"), 0);
    QByteArray out;
    char chunk[16384];
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    zs.avail_in = uInt(data.size());
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        zs.next_out = reinterpret_cast<Bytef*>(chunk);
        zs.avail_out = sizeof chunk;
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) {
            const qint64 at = qint64(zs.total_in);
            inflateEnd(&zs);
            throw pf::FormatError(QStringLiteral("damaged compressed data"), at);
        }
        out.append(chunk, qsizetype(sizeof chunk - zs.avail_out));
        if (out.size() > limit) {
            inflateEnd(&zs);
            throw pf::FormatError(QStringLiteral("decompressed data too large"), qint64(zs.total_in));
        }
        if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) {
            inflateEnd(&zs);
            throw pf::FormatError(QStringLiteral("compressed data ends early"), qint64(zs.total_in));
        }
    }
    inflateEnd(&zs);
    return out;
}

PcfFont parsePcf(const QByteArray& data)
{
    if (data.size() < 8 || data.left(4) != QByteArray("\1fcp", 4))
        throw pf::FormatError(QStringLiteral("not a PCF font"), 0);
    Reader head(data, 4, data.size());
    const uint32_t count = head.u32le();
    if (count > 64)
        throw pf::FormatError(QStringLiteral("too many PCF tables"), 4);
    Table metrics, bitmaps, encodings, accel;
    bool haveMetrics = false, haveBitmaps = false, haveEncodings = false, haveAccel = false;
    for (uint32_t i = 0; i < count; ++i) {
        Table t;
        t.type = head.u32le();
        t.format = head.u32le();
        t.size = head.u32le();
        t.offset = head.u32le();
        // Writers round the last table's size up past the end of the file.
        if (t.offset + 4 > data.size())
            throw pf::FormatError(QStringLiteral("PCF table outside the file"), head.pos() - 16);
        t.size = std::min<qint64>(t.size, data.size() - t.offset);
        if (t.type == kMetrics) {
            metrics = t;
            haveMetrics = true;
        } else if (t.type == kBitmaps) {
            bitmaps = t;
            haveBitmaps = true;
        } else if (t.type == kEncodings) {
            encodings = t;
            haveEncodings = true;
        } else if (t.type == kBdfAccelerators || (t.type == kAccelerators && !haveAccel)) {
            accel = t;
            haveAccel = true;
        }
    }
    if (!haveMetrics || !haveBitmaps || !haveEncodings || !haveAccel)
        throw pf::FormatError(QStringLiteral("PCF font lacks a required table"), 0);

    PcfFont font;
    uint32_t format = 0;
    {
        Reader r = openTable(data, accel, format);
        r.skip(8);
        font.fontAscent = r.i32();
        font.fontDescent = r.i32();
        if (font.fontAscent < 0 || font.fontDescent < 0 || font.fontAscent + font.fontDescent > 256)
            throw pf::FormatError(QStringLiteral("implausible PCF font height"), r.pos());
    }

    std::vector<Metric> metricList;
    {
        Reader r = openTable(data, metrics, format);
        const bool compressed = format & kCompressedMetrics;
        const int n = compressed ? int(uint16_t(r.i16())) : r.i32();
        if (n < 0 || n > 65536)
            throw pf::FormatError(QStringLiteral("implausible PCF glyph count"), r.pos());
        metricList.reserve(size_t(n));
        for (int i = 0; i < n; ++i)
            metricList.push_back(readMetric(r, compressed));
    }

    // Glyph index of codes 0..255 (single-byte encodings only).
    std::vector<int> indexOf(256, -1);
    {
        Reader r = openTable(data, encodings, format);
        const int min2 = r.i16(), max2 = r.i16(), min1 = r.i16(), max1 = r.i16();
        r.i16();  // default char
        if (min2 < 0 || max2 < min2 || max2 > 255 || min1 < 0 || max1 < min1 || max1 > 255)
            throw pf::FormatError(QStringLiteral("bad PCF encoding range"), r.pos());
        for (int b1 = min1; b1 <= max1; ++b1)
            for (int b2 = min2; b2 <= max2; ++b2) {
                const int idx = uint16_t(r.i16());
                if (b1 == 0 && idx != 0xffff && idx < int(metricList.size()))
                    indexOf[size_t(b2)] = idx;
            }
    }

    font.glyphs.resize(256);
    {
        Reader r = openTable(data, bitmaps, format);
        const int n = r.i32();
        if (n != int(metricList.size()))
            throw pf::FormatError(QStringLiteral("PCF bitmap count differs from metrics"), r.pos());
        std::vector<uint32_t> offsets(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            offsets[size_t(i)] = r.u32();
        uint32_t sizes[4];
        for (uint32_t& s : sizes)
            s = r.u32();
        const int padIndex = int(format & 3);
        const int pad = 1 << padIndex;
        const int unit = 1 << ((format >> 4) & 3);
        const qint64 base = r.pos();
        const qint64 total = sizes[padIndex];
        r.need(total);
        const bool bitMsb = format & kBitMsb;
        const bool swap = bool(format & kByteMsb) != bitMsb && unit > 1;
        for (int code = 0; code < 256; ++code) {
            const int idx = indexOf[size_t(code)];
            if (idx < 0)
                continue;
            const Metric& m = metricList[size_t(idx)];
            PcfGlyph& g = font.glyphs[size_t(code)];
            g.leftBearing = m.left;
            g.rightBearing = m.right;
            g.advance = m.width;
            g.ascent = m.ascent;
            g.descent = m.descent;
            const int w = g.width(), h = g.height();
            if (w < 0 || h < 0 || w > 256 || h > 256)
                throw pf::FormatError(QStringLiteral("implausible PCF glyph size"), base);
            const int stride = ((w + 7) / 8 + pad - 1) / pad * pad;
            const qint64 start = offsets[size_t(idx)];
            if (start + qint64(stride) * h > total)
                throw pf::FormatError(QStringLiteral("PCF glyph outside its bitmap table"), base);
            g.pixels.assign(size_t(w * h), 0);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    qint64 byteIndex = start + qint64(y) * stride + x / 8;
                    if (swap) {
                        const qint64 inUnit = byteIndex % unit;
                        byteIndex = byteIndex - inUnit + (unit - 1 - inUnit);
                        if (byteIndex >= total)
                            throw pf::FormatError(QStringLiteral("PCF glyph outside its bitmap table"), base);
                    }
                    const uint8_t byte = uint8_t(data[base + byteIndex]);
                    const int bit = bitMsb ? 7 - x % 8 : x % 8;
                    g.pixels[size_t(y * w + x)] = (byte >> bit) & 1;
                }
        }
    }
    return font;
}

PcfFont loadPcf(const QString& path)
{
    QByteArray data;
    QString why;
    if (!pf::readWholeFile(path, data, why))
        throw pf::IoError(QStringLiteral("cannot open %1").arg(path));
    return parsePcf(gunzip(data));
}

}  // namespace vistel
