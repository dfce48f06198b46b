// The template pictures: any bytes as a JPEG and as a BMP, and the two
// resolution readers, without a crash or a read past the end.
#include "platiq/panels/template_picture.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QImage jpeg = plq::DecodeJpeg(bytes);
    QImage bmp;
    bmp.loadFromData(bytes, "BMP");
    const int32_t a = plq::BmpResolution(bytes);
    const int32_t b = plq::JpegResolution(bytes);
    if (a < 0 || a > 6000 || b < 0 || b > 6000)
        std::abort();
    if (!jpeg.isNull() && (jpeg.width() <= 0 || jpeg.height() <= 0))
        std::abort();
    plq::IsMonochrome(bmp);
    return 0;
}
