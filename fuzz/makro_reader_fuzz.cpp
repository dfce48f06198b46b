// The macro reader must refuse damaged bytes with a format error and nothing
// worse, whatever version the header names; what it accepts writes back and
// reads again to the same bytes, and its old texts convert and measure
// without throwing anything but a format error on writing.
#include "platform/errors.h"
#include "platiq/model/geometry.h"
#include "platiq/model/makro_file.h"
#include "platiq/model/objekt_outline.h"
#include "platiq/model/vector_text.h"

#include <cstdint>
#include <cstdlib>

using namespace plq;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    std::unique_ptr<TMakro> makro;
    try {
        makro = ParseMakro(bytes, QStringLiteral("fuzz.qmx"));
    } catch (const pf::FormatError&) {
        return 0;
    }
    const QByteArray first = WriteMakroImage(makro->Objekte, makro->Text1, makro->Text2, false);
    const auto again = ParseMakro(first);
    if (WriteMakroImage(again->Objekte, again->Text1, again->Text2, false) != first)
        std::abort();

    ResetState();
    TTextProps dialog;
    ConvertTrueTypeTexts(makro->Objekte, dialog, 96);
    for (TObjekt* o : makro->Objekte) {
        ObjektRect(*o);
        ObjektOutlineBounds(*o);
    }
    ListBounds(makro->Objekte);
    GripPoint(makro->Objekte);
    try {
        ParseMakro(WriteMakroImage(makro->Objekte, {}, {}, false));
    } catch (const pf::FormatError&) {
        // A converted text may reach beyond what a file can hold.
    }
    ResetState();
    return 0;
}
