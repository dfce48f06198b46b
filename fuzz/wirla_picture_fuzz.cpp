// A picture inserted into a page may come from anyone: a BMP or JPEG file
// (the first byte picks the extension) loads or leaves the element as it
// was, and what loads is placed, drawn and written to the element stream,
// which reads back to the same bytes.
#include "fuzz/fuzz_app.h"
#include "platform/binary_io.h"
#include "wirla/elements/pixel_bitmap.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cmath>
#include <cstdint>
#include <cstdlib>

using namespace wirla;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    fuzz::ensureApp();
    static QTemporaryDir dir;
    const QString path = dir.path() + (data[0] % 2 ? QStringLiteral("/p.BMP") : QStringLiteral("/p.jpg"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        f.write(reinterpret_cast<const char*>(data + 1), qint64(size - 1));
    }
    TPixelBitmap bitmap;
    const auto before = bitmap.Corners;
    QString error;
    if (!bitmap.LoadFromFile(path, {100, 200}, &error)) {
        if (error.isEmpty() || bitmap.Corners != before || !bitmap.Picture.isNull())
            std::abort();
        return 0;
    }
    for (const TFloatPoint c : bitmap.Corners)
        if (!std::isfinite(c.X) || !std::isfinite(c.Y))
            std::abort();
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::white);
    pf::Canvas canvas(image);
    bitmap.Draw(canvas);
    pf::BinaryWriter first;
    bitmap.SaveToStream(first);
    TPixelBitmap again;
    pf::BinaryReader r(first.data());
    again.LoadFromStream(r);
    pf::BinaryWriter second;
    again.SaveToStream(second);
    if (second.data() != first.data() || !r.atEnd())
        std::abort();
    return 0;
}
