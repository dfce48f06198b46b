// PCF font files (plain or gzip-compressed), as the terminal's cell font reads them.
#include "platform/errors.h"
#include "vistel/pcf_font.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        vistel::parsePcf(vistel::gunzip(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), 1 << 20));
    } catch (const pf::Error&) {
    }
    return 0;
}
