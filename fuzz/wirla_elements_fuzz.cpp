// The element stream reader must refuse damaged bytes with a format error
// and nothing worse, for every document version it reads (the first byte
// picks one); what it accepts writes back and reads again to the same
// bytes, and can be measured, drawn and written as SVG.
#include "fuzz/fuzz_app.h"
#include "platform/errors.h"
#include "platform/scoped_value.h"
#include "wirla/elements/element_stream.h"
#include "wirla/elements/svg_export.h"

#include <QImage>

#include <cstdint>
#include <cstdlib>

using namespace wirla;

using fuzz::ensureApp;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    ensureApp();
    static const int kVersions[] = {70, 63, 62, 60, 55, 50, 40};
    const int version = kVersions[data[0] % 7];
    const QByteArrayView bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    TElementList list;
    try {
        pf::ScopedValue v(G.FileVersion, version);
        pf::BinaryReader r(bytes, QStringLiteral("fuzz.wry"));
        ReadElements(r, list, {});
    } catch (const pf::FormatError&) {
        return 0;
    }
    pf::BinaryWriter first;
    WriteElements(first, list);
    TElementList again;
    pf::BinaryReader r(first.data());
    ReadElements(r, again, {});
    pf::BinaryWriter second;
    WriteElements(second, again);
    if (second.data() != first.data() || !r.atEnd())
        std::abort();

    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::white);
    pf::Canvas canvas(image);
    TSVG svg(100, 100, QStringLiteral("fuzz"));
    for (const auto& e : again) {
        (void)e->GetBounds(nullptr);
        (void)e->GetAnchor();
        e->Draw(canvas);
        e->WriteSVG(svg);
    }
    (void)svg.ToUtf8();
    return 0;
}
