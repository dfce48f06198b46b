// The text exchange reader must take any bytes; what it writes from the
// elements it read must read back without complaint and give as many elements,
// as long as their texts survive the 8-bit encoding (a character the file
// cannot hold becomes "?", which may draw wider and no longer fit).
#include "platform/cp1252.h"
#include "platform/errors.h"
#include "platiq/model/text_exchange.h"
#include "platiq/model/view_state.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    plq::ResetState();
    plq::TObjektList list;
    try {
        plq::ReadTextRecords(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)), list);
    } catch (const pf::FormatError&) {
        return 0;
    }
    for (const plq::TObjekt* o : list)
        if (pf::fromCp1252(pf::toCp1252(o->Text)) != o->Text)
            return 0;
    const QByteArray written = plq::TextRecordsData(list);
    plq::TObjektList again;
    try {
        if (plq::ReadTextRecords(written, again) != list.Count())
            std::abort();
    } catch (const pf::FormatError&) {
        std::abort();
    }
    return 0;
}
