/*
 * Encodes pictures as BMP, GIF, JPEG or PNG bytes, saves them, and decodes JPEG. Saving picks the
 * encoder by type and hands over the bytes only once the encoder has returned, so an encoding
 * error leaves the disk untouched. Encoders report failure by throwing, while the JPEG decoder
 * answers with a null image. Both JPEG functions set a jump target before creating their libjpeg
 * object, and the error callback returns there so that the object can be destroyed.
 */
#include "platform/image_file.h"

#include "platform/errors.h"
#include "platform/png_writer.h"
#include "platform/save_file.h"

#include <QBuffer>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <gif_lib.h>
#include <jpeglib.h>

namespace pf {

namespace {

// UserData is the QByteArray given to EGifOpen, which must stay alive until the file is closed.
// giflib takes a count below length as a write error.
int WriteGifBytes(GifFileType* gif, const GifByteType* data, int length)
{
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
    return length;
}

[[noreturn]] void Fail(const char* what)
{
    throw Error(QStringLiteral("The picture cannot be encoded (%1).").arg(QString::fromLatin1(what)));
}

// libjpeg reports errors through a callback that must not return; it jumps
// back to the encoder instead of unwinding through C frames.
struct JpegErrorExit {
    // Must stay the first member: libjpeg only knows a pointer to it, and JpegError casts that
    // pointer back to the whole struct.
    jpeg_error_mgr base{};
    std::jmp_buf back{};
    char message[JMSG_LENGTH_MAX] = {};
};

void JpegError(j_common_ptr info)
{
    auto* e = reinterpret_cast<JpegErrorExit*>(info->err);
    (*info->err->format_message)(info, e->message);
    // The message is formatted before the jump because the landing code destroys the libjpeg
    // object.
    std::longjmp(e->back, 1);
}

// Warnings of a damaged but readable file are not shown to anyone.
void JpegSilent(j_common_ptr, int) {}
// Replaces libjpeg's default, which prints to stderr.
void JpegNoOutput(j_common_ptr) {}

}  // namespace

QImage DecodeJpeg(const QByteArray& data)
{
    if (data.isEmpty())
        return {};
    // Zeroed so that the destroy call finds nothing to free if creation itself fails.
    jpeg_decompress_struct info{};
    JpegErrorExit error;
    info.err = jpeg_std_error(&error.base);
    error.base.error_exit = JpegError;
    error.base.emit_message = JpegSilent;
    error.base.output_message = JpegNoOutput;
    // Everything the jump may skip lives outside this scope's automatic
    // variables that change after setjmp.
    QImage* volatile result = nullptr;
    // Zero on the first pass; an error in any later libjpeg call comes back here with 1. result is
    // then null or a partly filled picture, and deleting null does nothing.
    if (setjmp(error.back)) {
        delete result;
        jpeg_destroy_decompress(&info);
        return {};
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(data.constData()), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    // Must be set between reading the header and starting. It yields one or three bytes a pixel,
    // to match the two QImage formats below.
    info.out_color_space = info.num_components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // Pictures far larger than any page or board are refused before memory is taken.
    if (info.image_width > 30000 || info.image_height > 30000 ||
        uint64_t(info.image_width) * info.image_height > 400'000'000ull) {
        jpeg_destroy_decompress(&info);
        return {};
    }
    jpeg_start_decompress(&info);
    const bool grey = info.output_components == 1;
    result = new QImage(int(info.output_width), int(info.output_height),
                        grey ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    // QImage turns null when its memory cannot be had.
    if (result->isNull()) {
        delete result;
        jpeg_destroy_decompress(&info);
        return {};
    }
    // jpeg_read_scanlines advances output_scanline. Rows are addressed through scanLine because
    // QImage pads them to four bytes: 5 RGB pixels take 15 bytes of a 16-byte row.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = result->scanLine(int(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    QImage out = std::move(*result);
    delete result;
    return out;
}

namespace {

// Writes byte by byte, so neither the machine's byte order nor the odd header offsets matter: 54
// becomes 36 00 00 00 in hex.
void putLE(char* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = char((v >> (8 * i)) & 0xFF);
}

// The 24-bit file Qt's writer makes of a 32-bit picture, byte for byte,
// written row by row without its per-pixel stream calls: a page at 300 dpi
// is 26 MB.
QByteArray EncodeBmp24(const QImage& image)
{
    const int w = image.width(), h = image.height();
    // Rows are padded to four bytes. With w = 5, (120 + 31) / 32 = 4 words, so 16 bytes hold 15 of
    // pixels.
    const qsizetype stride = ((qsizetype(w) * 24 + 31) / 32) * 4;
    const qsizetype bits = stride * h;
    // Zero filling also supplies the row padding and the header fields not set below, among them
    // compression, where 0 means none.
    QByteArray bytes(14 + 40 + bits, '\0');
    char* d = bytes.data();
    d[0] = 'B';
    d[1] = 'M';
    putLE(d + 2, std::uint32_t(bytes.size()));
    // The pixels start after the two headers, 14 + 40 bytes.
    putLE(d + 10, 54);
    putLE(d + 14, 40);
    putLE(d + 18, std::uint32_t(w));
    putLE(d + 22, std::uint32_t(h));
    d[26] = 1;   // planes
    d[28] = 24;  // bits per pixel
    putLE(d + 34, std::uint32_t(bits));
    // Each direction falls back to 2834 by itself when the picture states no resolution.
    putLE(d + 38, std::uint32_t(image.dotsPerMeterX() ? image.dotsPerMeterX() : 2834));
    putLE(d + 42, std::uint32_t(image.dotsPerMeterY() ? image.dotsPerMeterY() : 2834));
    for (int y = 0; y < h; ++y) {
        const QRgb* src = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        // A positive height in the header means bottom row first: with h = 3, picture row 0 goes
        // to file row 2.
        auto* out = reinterpret_cast<unsigned char*>(d + 54 + stride * (h - 1 - y));
        for (int x = 0; x < w; ++x) {
            const QRgb c = src[x];
            out[3 * x] = uchar(qBlue(c));
            out[3 * x + 1] = uchar(qGreen(c));
            out[3 * x + 2] = uchar(qRed(c));
        }
    }
    return bytes;
}

}  // namespace

QByteArray EncodeBmp(const QImage& image)
{
    // EncodeBmp24 reads its rows as QRgb, so only a 32-bit format may go there; the others are
    // left to Qt's writer.
    if (image.format() == QImage::Format_RGB32 && !image.isNull())
        return EncodeBmp24(image);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "BMP"))
        Fail("BMP");
    return bytes;
}

QByteArray EncodeGif(const QImage& image)
{
    if (image.isNull())
        Fail("GIF");
    // The format stores each side in 16 bits: a larger one would be cut.
    if (image.width() > 65535 || image.height() > 65535)
        throw Error(QStringLiteral("The picture is too large for a GIF file (%1 x %2 pixels, at most 65535 a side).")
                        .arg(image.width())
                        .arg(image.height()));
    // Pictures that already have a palette keep their colours; the others are mapped without
    // error-diffusion dithering.
    QImage indexed = image.format() == QImage::Format_Indexed8 || image.format() == QImage::Format_Mono
                         ? image.convertToFormat(QImage::Format_Indexed8)
                         : image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
    QVector<QRgb> table = indexed.colorTable();
    if (table.isEmpty() || table.size() > 256)
        Fail("GIF colours");
    // giflib wants a power of two entries.
    int entries = 2;
    // 5 colours need 8 entries and a single colour needs 2; 256 stays as it is.
    while (entries < table.size())
        entries *= 2;
    table.resize(entries);
    std::vector<GifColorType> colours(size_t(entries), GifColorType{0, 0, 0});
    for (int i = 0; i < entries; ++i)
        colours[size_t(i)] = GifColorType{GifByteType(qRed(table[i])), GifByteType(qGreen(table[i])),
                                          GifByteType(qBlue(table[i]))};

    QByteArray bytes;
    int error = 0;
    GifFileType* gif = EGifOpen(&bytes, WriteGifBytes, &error);
    if (!gif)
        Fail("GIF");
    ColorMapObject* map = GifMakeMapObject(entries, colours.data());
    // From here a failure clears ok and skips the remaining writes instead of throwing, so that
    // the map and the giflib handle are still released below.
    bool ok = map != nullptr;
    EGifSetGifVersion(gif, true);
    ok = ok && EGifPutScreenDesc(gif, indexed.width(), indexed.height(), 8, 0, map) == GIF_OK;
    // No interlacing and no local colour map: the image uses the map of the screen descriptor.
    ok = ok && EGifPutImageDesc(gif, 0, 0, indexed.width(), indexed.height(), false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < indexed.height(); ++y)
        ok = EGifPutLine(gif, const_cast<GifPixelType*>(indexed.constScanLine(y)), indexed.width()) == GIF_OK;
    // giflib made its own copy for the screen descriptor.
    if (map)
        GifFreeMapObject(map);
    // Closing writes the trailer and frees the handle, so it is needed after a failed write too,
    // and its own failure counts.
    if (EGifCloseFile(gif, &error) != GIF_OK)
        ok = false;
    if (!ok)
        Fail("GIF");
    return bytes;
}

QByteArray EncodeJpeg(const QImage& image, int quality)
{
    if (image.isNull())
        Fail("JPEG");
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct info{};
    JpegErrorExit errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = JpegError;
    unsigned char* out = nullptr;
    unsigned long size = 0;
    QByteArray bytes;
    // Reached a second time through JpegError, which has filled in the message by then.
    if (setjmp(errors.back) != 0) {
        jpeg_destroy_compress(&info);
        std::free(out);
        throw Error(QStringLiteral("The picture cannot be encoded (%1).").arg(QString::fromLatin1(errors.message)));
    }
    {
        jpeg_create_compress(&info);
        jpeg_mem_dest(&info, &out, &size);
        info.image_width = JDIMENSION(rgb.width());
        info.image_height = JDIMENSION(rgb.height());
        info.input_components = 3;
        info.in_color_space = JCS_RGB;
        // The defaults depend on in_color_space, so that comes first, and the call would overwrite
        // quality and density set earlier.
        jpeg_set_defaults(&info);
        jpeg_set_quality(&info, quality, TRUE);
        // The picture's resolution in the JFIF header, in dots per inch.
        const double dpiX = rgb.dotsPerMeterX() * 0.0254, dpiY = rgb.dotsPerMeterY() * 0.0254;
        // A resolution below 1 dpi in either direction leaves libjpeg's default density. 11811
        // dots per metre give 299.9994, rounded to 300; the cap keeps larger values within the
        // 16-bit field.
        if (dpiX >= 1 && dpiY >= 1) {
            info.write_JFIF_header = TRUE;
            info.density_unit = 1;
            info.X_density = UINT16(std::min(std::lround(dpiX), 65535L));
            info.Y_density = UINT16(std::min(std::lround(dpiY), 65535L));
        }
        jpeg_start_compress(&info, TRUE);
        while (info.next_scanline < info.image_height) {
            JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(int(info.next_scanline)));
            jpeg_write_scanlines(&info, &row, 1);
        }
        // Flushes the last data and settles out and size, so the bytes are copied only afterwards.
        jpeg_finish_compress(&info);
        bytes = QByteArray(reinterpret_cast<const char*>(out), qsizetype(size));
    }
    jpeg_destroy_compress(&info);
    // jpeg_mem_dest allocates with malloc and leaves the buffer to the caller; destroying the
    // compressor does not free it.
    std::free(out);
    return bytes;
}

void SaveImageFile(const QString& path, const QImage& image, ImageFileType type)
{
    QByteArray bytes;
    switch (type) {
    case ImageFileType::Bmp: bytes = EncodeBmp(image); break;
    case ImageFileType::Gif: bytes = EncodeGif(image); break;
    case ImageFileType::Jpeg: bytes = EncodeJpeg(image); break;
    case ImageFileType::Png:
        bytes = EncodePng(image);
        // EncodePng reports failure by empty bytes, turned here into the same error the other
        // types throw.
        if (bytes.isEmpty())
            Fail("PNG");
        break;
    }
    saveFileAtomically(path, bytes);
}

}  // namespace pf
