// The document reader must refuse foreign, newer and damaged files without
// anything worse, for every kind of container (the first byte picks one);
// what it accepts writes back and reads again to the same bytes, and the
// version of the element records is back at the current one afterwards.
#include "fuzz/fuzz_app.h"
#include "platform/errors.h"
#include "wirla/elements/document.h"

#include <cstdint>
#include <cstdlib>

using namespace wirla;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // Dimensions in a page measure their texts.
    fuzz::ensureApp();
    static const TContainerKind kKinds[] = {TContainerKind::Document, TContainerKind::SinglePage,
                                            TContainerKind::Library, TContainerKind::FormSheet};
    const TContainerKind kind = kKinds[data[0] % 4];
    const QByteArrayView bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    TReadOptions o;
    o.Kind = kind;
    o.FileName = QStringLiteral("fuzz.wry7");
    TReadResult res;
    try {
        res = ReadDocument(bytes, o);
    } catch (const pf::FormatError&) {
        if (G.FileVersion != kCurrentVersion || G.CompPageNumbers != 0)
            std::abort();
        return 0;
    }
    if (G.FileVersion != kCurrentVersion || G.CompPageNumbers != 0)
        std::abort();
    if (res.Status != TReadStatus::Ok)
        return 0;
    TDocument& doc = res.Document;
    if (doc.Pages.empty() || doc.CurrentPage < 0 || doc.CurrentPage >= int32_t(doc.Pages.size()))
        std::abort();
    for (const auto& p : doc.Pages) {
        if (!(p->Zoom > 0) || !(p->Scale >= 0.1 && p->Scale <= 999))
            std::abort();
        // Pages that are shown, printed and exported have a size a sheet can have.
        if (kind != TContainerKind::Library && kind != TContainerKind::FormSheet &&
            (p->PageWidth < kMinPageMm || p->PageWidth > kMaxPageMm || p->PageHeight < kMinPageMm ||
             p->PageHeight > kMaxPageMm))
            std::abort();
    }
    // What was read is written as the current version; that reads back to
    // the same bytes.
    const QByteArray first = WriteDocument(doc, kind);
    o.CompPageNumbers = doc.CompPageNumbers;
    const TReadResult again = ReadDocument(first, o);
    if (again.Status != TReadStatus::Ok || WriteDocument(again.Document, kind) != first)
        std::abort();
    return 0;
}
