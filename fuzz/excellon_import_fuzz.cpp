// An Excellon file from outside is placed onto imported pads and tracks or
// refused with a format error that leaves them untouched; the detection of
// its unit and zero handling takes anything.
#include "platform/errors.h"
#include "platiq/cam/excellon_import.h"
#include "platiq/model/geometry.h"
#include "platiq/model/view_state.h"

#include <cstdint>
#include <cstdlib>

using namespace plq;

namespace {

// Pads on both outer layers and a short track, as a Gerber import leaves them.
void Board(TObjektList& list)
{
    for (uint8_t layer : {uint8_t(1), uint8_t(3)})
        for (int i = 0; i < 4; ++i) {
            auto p = NewObjekt();
            InitPad(*p, MakeFPoint(i * 25400, 0), layer, 8000, 0, PadRound);
            list.Add(std::move(p));
        }
    auto t = NewObjekt();
    InitTrack(*t, 10000, 1);
    AddObjektPoint(*t, MakeFPoint(95000, 50800));
    AddObjektPoint(*t, MakeFPoint(105000, 50800));
    list.Add(std::move(t));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList lines = CleanExcellonLines(bytes);
    TExcellonSettings s;
    s.Inch = DetectExcellonInch(lines);
    s.ZeroMode = std::max(DetectExcellonZeros(lines), 0);
    // The digit counts come from the bytes too, within what the dialog allows.
    s.IntDigits = size > 0 ? data[0] % 10 : 2;
    s.DecDigits = size > 1 ? data[1] % 10 : 4;
    s.CreateVias = size > 2 ? (data[2] & 1) != 0 : true;
    TObjektList list;
    Board(list);
    const int before = list.Count();
    try {
        ImportExcellonData(bytes, s, list, QStringLiteral("fuzz.drl"));
    } catch (const pf::FormatError&) {
        if (list.Count() != before)
            std::abort();
        return 0;
    }
    for (const TObjekt* o : list)
        ObjektRect(*o);
    ListBounds(list, false);
    return 0;
}
