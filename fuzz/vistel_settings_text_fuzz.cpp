// The terminal's stored texts: the cell font ("FontInfo") and the last
// connection ("<port>:<baud>", "baud=N parity=n data=8 stop=1"). What the
// font text gives is written back as the same font.
#include "vistel/serial_connection.h"
#include "vistel/settings.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    vistel::CellFontSpec font;
    if (vistel::parseFontInfo(text, font)) {
        vistel::CellFontSpec again;
        if (!font.autoSize && (!vistel::parseFontInfo(vistel::fontInfoText(font), again) || !(again == font)))
            std::abort();
    }
    QString port, baud;
    vistel::splitConnectText(text, port, baud);
    bool number = false;
    baud.toInt(&number);
    if (!number)
        std::abort();
    vistel::CommSettings comm;
    vistel::buildCommSettings(text, comm);
    return 0;
}
