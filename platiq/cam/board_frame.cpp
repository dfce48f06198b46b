/*
 * Collects the elements that count for milling or drilling and returns the normalized bounds of
 * their outlines, with the selection filter switched off while they are measured.
 */
#include "platiq/cam/board_frame.h"

#include "platform/scoped_value.h"
#include "platiq/model/geometry.h"
#include "platiq/model/objekt_list.h"
#include "platiq/model/view_state.h"

#include <vector>

namespace plq {

TRect MillingBoardFrame()
{
    std::vector<TObjekt*> members;
    for (TObjekt* o : G.Objekte) {
        if (o->KeepOut || IsBareHole(*o) || IsMaskOnlyZone(*o))
            continue;
        const bool outer = ObjektOnLayer(*o, 1) || ObjektOnLayer(*o, 3) || ObjektOnLayer(*o, 7);
        // Layers 5 and 6 count through vias alone: a track there does not widen the frame.
        const bool innerVia = o->Kind == KindPad && o->Via && (ObjektOnLayer(*o, 5) || ObjektOnLayer(*o, 6));
        if (outer || innerVia)
            members.push_back(o);
    }
    // The frame is the whole board whatever the selection filter says.
    const pf::ScopedValue<uint8_t> all(G.SelectedOnly, uint8_t(0));
    TRect r = ListBounds(members);
    NormalizeRect(r);
    return r;
}

}  // namespace plq
