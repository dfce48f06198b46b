/*
 * Copies elements between the board and the internal clipboard, in two steps that share one
 * pattern. Each appends fresh copies of the elements it takes and only then re-targets links,
 * because a partner may come later in the list than the element pointing to it. Copying refills
 * the clipboard from the selection; placing puts its copies behind the board's own elements.
 */
#include "platiq/editor/clipboard_copy.h"

#include "platiq/editor/group_ids.h"
#include "platiq/model/groups.h"
#include "platiq/model/geometry.h"
#include "platiq/model/undo.h"
#include "platiq/model/view_state.h"

namespace plq {

void CopySelectionToClipboard()
{
    ClearObjektList(G.ClipboardObjekte);
    for (TObjekt* o : G.Objekte) {
        o->Copied = 0;
        if (!o->Selected)
            continue;
        TObjekt* copy = G.ClipboardObjekte.Add(NewObjekt());
        CopyObjekt(*o, *copy);
        copy->Selected = 0;
    }
    RelinkPadLinks(G.Objekte, G.ClipboardObjekte, 0);
    RelinkTrackEnds(G.Objekte, G.ClipboardObjekte, 0);
    for (const int16_t id : SelectedComponentIds()) {
        if (ComponentFullySelected(id))
            continue;
        for (TObjekt* c : G.ClipboardObjekte) {
            if (c->ComponentId != id)
                continue;
            if (IsComponentIdText(*c) || IsComponentValueText(*c))
                c->Form = 0;
            c->ComponentId = 0;
        }
    }
}

int PlaceClipboardCopy(TFPoint offset)
{
    // Tells the catch block whether PushUndo added a snapshot; when it added none, dropping one
    // would lose an earlier undo step.
    const size_t snapshots = UndoList().size();
    PushUndo();
    const int32_t group = NextFreeId(false);
    int32_t component = 0;
    try {
        // Checked before anything is placed, so that a full board stays as it was.
        component = ComponentIdOffsetFor(G.ClipboardObjekte);
    } catch (...) {
        if (UndoList().size() > snapshots)
            DropLastUndo();
        throw;
    }
    for (TObjekt* o : G.Objekte)
        o->Selected = 0;
    RenumberGroups(G.ClipboardObjekte, false);
    // With 40 elements on the board and 3 in the clipboard, first is 40 and the copies take 40 to
    // 42.
    const int first = G.Objekte.Count();
    for (TObjekt* c : G.ClipboardObjekte) {
        c->Copied = 0;
        TObjekt* o = G.Objekte.Add(NewObjekt());
        CopyObjekt(*c, *o);
        MoveObjekt(*o, offset.x, offset.y);
        o->Selected = 1;
        for (int32_t& id : o->Groups)
            id += group;
        // Id 0 means no component and must stay 0; one shared offset keeps the parts of a
        // component together.
        if (o->ComponentId != 0)
            o->ComponentId = static_cast<int16_t>(o->ComponentId + component);
        InvalidateObjekt(*o);
    }
    RelinkPadLinks(G.ClipboardObjekte, G.Objekte, first);
    RelinkTrackEnds(G.ClipboardObjekte, G.Objekte, first);
    return first;
}

}  // namespace plq
