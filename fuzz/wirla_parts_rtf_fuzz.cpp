// The parts-list window opens RTF files of any origin: the reader must refuse
// what it cannot read with a format error and nothing worse, and what it
// reads must write back and read again to the same lines.
#include "platform/errors.h"
#include "wirla/elements/parts_list.h"

#include <cstdint>
#include <cstdlib>

using namespace wirla;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    TPartsList list;
    try {
        list = ReadPartsListRtf(bytes, QStringLiteral("fuzz.rtf"));
    } catch (const pf::FormatError&) {
        return 0;
    }
    for (const TPartsListLine& l : list.Lines)
        if (l.Text.contains(u'\r') || l.Text.contains(u'\n'))
            std::abort();
    // Control characters other than TAB do not survive a round trip by
    // design (the writer drops them); compare what the writer keeps.
    const TPartsList again = ReadPartsListRtf(PartsListRtf(list));
    const TPartsList third = ReadPartsListRtf(PartsListRtf(again));
    if (third.Texts() != again.Texts())
        std::abort();
    return 0;
}
