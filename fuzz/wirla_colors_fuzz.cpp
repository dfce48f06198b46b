// The custom colours file: any bytes parse, and after writing sixteen colours
// into them every slot reads back as written.
#include "wirla/page/colour_store.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    const wirla::TCustomColors read = wirla::ParseCustomColors(text);
    wirla::TCustomColors colors;
    for (int i = 0; i < wirla::kCustomColorCount; ++i)
        colors[size_t(i)] = read[size_t(i)] >= 0 ? read[size_t(i)] & 0xFFFFFF : 0x010203 * i;
    const QByteArray merged = wirla::MergeCustomColors(text, colors);
    if (wirla::ParseCustomColors(merged) != colors)
        std::abort();
    // Merging again changes nothing.
    if (wirla::MergeCustomColors(merged, colors) != merged)
        std::abort();
    return 0;
}
