/*
 * Encodes a picture as PNG in three stages: a pass over the pixels that tries to build a palette,
 * compression of bands of rows on several threads, and assembly of the chunks on the calling
 * thread. The choice between palette and RGB settles the row size the bands work with. Each band
 * is deflated by itself; the results are joined in row order, with one checksum combined from
 * theirs. If a band fails, the result is an empty array.
 */
#include "platform/png_writer.h"

#include <QImage>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <thread>
#include <unordered_map>
#include <vector>

namespace pf {

namespace {

void PutU32(QByteArray& out, uint32_t v)
{
    const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    out.append(b, 4);
}

void Chunk(QByteArray& out, const char type[4], const QByteArray& data)
{
    PutU32(out, uint32_t(data.size()));
    // The CRC covers the type and the data but not the length, so the start is marked after the
    // length is written.
    const qsizetype at = out.size();
    out.append(type, 4);
    out.append(data);
    const auto* bytes = reinterpret_cast<const Bytef*>(out.constData() + at);
    PutU32(out, uint32_t(crc32(0, bytes, uInt(out.size() - at))));
}

// The palette of a picture of at most 256 colours, each pixel's index in
// `indices`; false when there are more colours.
bool IndexColours(const QImage& image, std::vector<QRgb>& palette, std::vector<uint8_t>& indices)
{
    const int w = image.width(), h = image.height();
    indices.resize(size_t(w) * size_t(h));
    std::unordered_map<QRgb, uint8_t> index;
    QRgb last = 0;
    uint8_t lastIndex = 0;
    bool haveLast = false;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        uint8_t* out = indices.data() + size_t(y) * size_t(w);
        for (int x = 0; x < w; ++x) {
            // Without the alpha bits, pixels that differ only in alpha share one entry.
            const QRgb c = row[x] & 0xFFFFFF;
            if (!haveLast || c != last) {
                const auto it = index.find(c);
                if (it != index.end()) {
                    lastIndex = it->second;
                } else {
                    // 256 entries use up the indices 0 to 255 of a byte; the 257th colour ends the
                    // attempt, with both outputs left partly filled.
                    if (palette.size() == 256)
                        return false;
                    lastIndex = uint8_t(palette.size());
                    index.emplace(c, lastIndex);
                    palette.push_back(c);
                }
                last = c;
                haveLast = true;
            }
            out[x] = lastIndex;
        }
    }
    return true;
}

// One worker's share: the row range goes in, and the deflated bytes, the checksum and the length
// of the raw bytes come out. Ok stays false if zlib cannot be set up.
struct Band {
    int FirstRow = 0;
    int Rows = 0;
    QByteArray Deflated;
    uLong Adler = 1;
    uLong Length = 0;
    bool Ok = false;
};

// Filters and deflates one band of rows as a raw deflate stream: the last
// band ends the stream, the others end byte-aligned with a sync flush, so
// that the bands joined are one stream.
void CompressBand(Band& band, bool last, int rowBytes, bool paletted, const QImage& image,
                  const std::vector<uint8_t>& indices)
{
    // Each PNG row starts with a byte naming its filter.
    const size_t rawRow = size_t(rowBytes) + 1;
    std::vector<uint8_t> raw(rawRow * size_t(band.Rows));
    for (int r = 0; r < band.Rows; ++r) {
        const int y = band.FirstRow + r;
        uint8_t* out = raw.data() + rawRow * size_t(r);
        out[0] = 0;
        if (paletted) {
            std::memcpy(out + 1, indices.data() + size_t(y) * size_t(rowBytes), size_t(rowBytes));
        } else {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            uint8_t* p = out + 1;
            for (int x = 0; x < rowBytes / 3; ++x) {
                const QRgb c = row[x];
                *p++ = uint8_t(qRed(c));
                *p++ = uint8_t(qGreen(c));
                *p++ = uint8_t(qBlue(c));
            }
            // Filter "sub": runs of one colour become runs of zeros, which the
            // fastest level finds; indices of a palette stay unfiltered.
            out[0] = 1;
            // From right to left, so that out[i - 3] still holds the unfiltered byte. Reds of 10,
            // 10, 12 become 10, 0, 2; the first pixel has no left neighbour and stays as it is.
            for (int i = rowBytes; i > 3; --i)
                out[i] = uint8_t(out[i] - out[i - 3]);
        }
    }
    band.Adler = adler32(1, raw.data(), uInt(raw.size()));
    band.Length = uLong(raw.size());

    z_stream z{};
    // The fastest level: on board pictures it takes a quarter of the default
    // level's time for a file about 40 % larger.
    if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return;
    // The bound is meant for a stream finished in one call; the extra bytes leave room for the
    // empty block that a sync flush adds.
    band.Deflated.resize(qsizetype(deflateBound(&z, uLong(raw.size())) + 16));
    z.next_in = raw.data();
    z.avail_in = uInt(raw.size());
    z.next_out = reinterpret_cast<Bytef*>(band.Deflated.data());
    z.avail_out = uInt(band.Deflated.size());
    const int result = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
    // Finishing must reach the end of the stream; a flush must have taken all the input.
    band.Ok = last ? result == Z_STREAM_END : result == Z_OK && z.avail_in == 0;
    band.Deflated.resize(qsizetype(z.total_out));
    deflateEnd(&z);
}

}  // namespace

QByteArray EncodePng(const QImage& source, const PngOptions& options)
{
    if (source.isNull())
        return {};
    const QImage image = source.format() == QImage::Format_RGB32 || source.format() == QImage::Format_ARGB32
                             ? source
                             : source.convertToFormat(QImage::Format_RGB32);
    const int w = image.width(), h = image.height();

    std::vector<QRgb> palette;
    std::vector<uint8_t> indices;
    const bool paletted = IndexColours(image, palette, indices);
    if (!paletted)
        indices.clear();
    const int rowBytes = paletted ? w : w * 3;

    int threads = options.Threads > 0 ? options.Threads : int(std::thread::hardware_concurrency());
    threads = std::clamp(threads, 1, 8);
    // Bands of at least 64 rows: each costs a few bytes and a fresh dictionary.
    const int bandCount = std::max(1, std::min(threads, h / 64));
    // With 8 threads, 200 rows give 200 / 64 = 3 bands; fewer than 64 rows still give one.
    std::vector<Band> bands(static_cast<size_t>(bandCount));
    for (int b = 0; b < bandCount; ++b) {
        // Both ends come from the same formula, so the bands meet without gap or overlap: 200 rows
        // in 3 bands start at 0, 66 and 133 and hold 66, 67 and 67.
        bands[size_t(b)].FirstRow = int(int64_t(h) * b / bandCount);
        bands[size_t(b)].Rows = int(int64_t(h) * (b + 1) / bandCount) - bands[size_t(b)].FirstRow;
    }
    {
        // Each worker writes only its own Band and just reads the shared image and indices, so no
        // lock is needed; all must be joined before the results are read.
        std::vector<std::thread> workers;
        for (int b = 1; b < bandCount; ++b)
            workers.emplace_back(CompressBand, std::ref(bands[size_t(b)]), b == bandCount - 1, rowBytes, paletted,
                                 std::cref(image), std::cref(indices));
        CompressBand(bands[0], bandCount == 1, rowBytes, paletted, image, indices);
        for (std::thread& t : workers)
            t.join();
    }
    QByteArray idat;
    idat.append(char(0x78)).append(char(0x01));  // zlib header: deflate, 32 KB window, fastest
    uLong adler = bands[0].Adler;
    for (size_t b = 0; b < bands.size(); ++b) {
        if (!bands[b].Ok)
            return {};
        idat.append(bands[b].Deflated);
        // Combining needs the length of the raw bytes, filter bytes included, not the deflated
        // size.
        if (b > 0)
            adler = adler32_combine(adler, bands[b].Adler, z_off_t(bands[b].Length));
    }
    PutU32(idat, uint32_t(adler));

    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    PutU32(header, uint32_t(w));
    PutU32(header, uint32_t(h));
    header.append(char(8)).append(char(paletted ? 3 : 2)).append(char(0)).append(char(0)).append(char(0));
    Chunk(png, "IHDR", header);
    if (paletted) {
        QByteArray plte;
        for (const QRgb c : palette)
            plte.append(char(qRed(c))).append(char(qGreen(c))).append(char(qBlue(c)));
        Chunk(png, "PLTE", plte);
    }
    Chunk(png, "IDAT", idat);
    Chunk(png, "IEND", {});
    return png;
}

}  // namespace pf
