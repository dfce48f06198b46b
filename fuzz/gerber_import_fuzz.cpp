// A Gerber file from outside is read into elements or refused with a format
// error; whatever it says, the reader neither crashes nor runs away, and
// what it makes can be joined, fitted and measured.
#include "platform/errors.h"
#include "platiq/cam/gerber_import.h"
#include "platiq/cam/gerber_import_flow.h"
#include "platiq/model/geometry.h"
#include "platiq/model/panel_services.h"
#include "platiq/model/view_state.h"

#include <cstdint>
#include <cstdlib>

using namespace plq;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    TObjektList list;
    try {
        ImportGerberData(bytes, 1, list, QStringLiteral("fuzz.gbr"));
    } catch (const pf::FormatError&) {
        if (!list.Empty())
            std::abort();  // a refused file adds nothing
        return 0;
    }
    for (const TObjekt* o : list) {
        ObjektRect(*o);
        if (o->Kind == KindRing && o->Size2 < 0)
            std::abort();
    }
    TProgressWindow quiet;
    JoinImportedTracks(list, quiet);
    FitImportedBoard(list);
    ListBounds(list, false);
    ResetState();
    return 0;
}
