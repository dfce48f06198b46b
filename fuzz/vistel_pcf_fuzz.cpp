// PCF font files (plain or gzip-compressed), as the terminal's cell font reads
// them through FreeType.
#include "platform/errors.h"
#include "vistel/pcf_font.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        vistel::parsePcf(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    } catch (const pf::Error&) {
    }
    return 0;
}
