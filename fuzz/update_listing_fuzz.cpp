// The update server's folder listing: any bytes either give the update's
// date and size or a readable error, never a crash.
#include "platform/errors.h"
#include "shared/update_listing.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QStringList lines = shared::SplitListing(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    for (const char* name : {"Platiq60(Update).exe", "Wirla70(Update).exe", "e"}) {
        try {
            shared::TUpdateEntry entry;
            if (shared::FindUpdateInListing(lines, QString::fromLatin1(name), entry)) {
                if (!entry.Date.isValid() || entry.Size < 0)
                    std::abort();
                shared::UpdateSizeText(entry.Size);
                shared::IsUpdateNewer(entry.Date, QDateTime::currentDateTime());
            }
        } catch (const pf::Error& e) {
            if (e.message().isEmpty())
                std::abort();
        }
    }
    return 0;
}
