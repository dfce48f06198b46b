/*
 * Keeps each board's undo and redo history as full snapshots of its elements, origin and size, and
 * holds the element copying this rests on. PushUndo stores the present state, so it has to run
 * before the change it is to cover; UndoStep and RedoStep exchange the live state with the newest
 * snapshot of one list and put the former state on the other. Copying takes two passes: CopyObjekt
 * duplicates fields with pointers still aimed at the source elements, then Retarget aims them at
 * the copies.
 */
#include "platiq/model/undo.h"

#include "platiq/model/objekt.h"
#include "platiq/model/platine.h"
#include "platiq/model/view_state.h"

#include <unordered_map>

namespace plq {

namespace {

using TCopyMap = std::unordered_map<const TObjekt*, TObjekt*>;

// Points every reference of the copies in dst[start..] at the copy of its
// target; a target without a copy is dropped from Links and becomes nil as a
// track end. Every element is covered, not only pads and autorouted tracks,
// so that no copy keeps a pointer into its source list.
void Retarget(TObjektList& dst, int start, const TCopyMap& copies, bool links, bool trackEnds)
{
    auto copyOf = [&copies](const TObjekt* o) -> TObjekt* {
        const auto it = copies.find(o);
        return it == copies.end() ? nullptr : it->second;
    };
    for (int i = start; i < dst.Count(); ++i) {
        TObjekt* o = dst[i];
        if (links && !o->Links.empty()) {
            std::vector<TObjekt*> kept;
            kept.reserve(o->Links.size());
            for (TObjekt* l : o->Links)
                if (TObjekt* c = copyOf(l))
                    kept.push_back(c);
            o->Links = std::move(kept);
        }
        if (trackEnds) {
            if (o->StartPad)
                o->StartPad = copyOf(o->StartPad);
            if (o->EndPad)
                o->EndPad = copyOf(o->EndPad);
        }
    }
}

// Source elements marked Copied, in order, against dst[start..].
TCopyMap CopiedMap(const TObjektList& src, TObjektList& dst, int start)
{
    // Pairs by counting: if the first and third source elements are marked and start is 10, they
    // belong to dst[10] and dst[11]. The copies must stand in source order without gaps, and a
    // stale `Copied` mark would shift all later pairs.
    TCopyMap map;
    int n = 0;
    for (const TObjekt* s : src) {
        if (!s->Copied)
            continue;
        if (start + n < dst.Count())
            map.emplace(s, dst[start + n]);
        ++n;
    }
    return map;
}

TUndoList& Idle()
{
    // Stands in while no board is current; kept empty.
    static TUndoList idle;
    idle.clear();
    return idle;
}

// Copies through the Always variant so that the snapshot is filled even while `NoUndo` is set. It
// also marks every live element `Copied`, so marks meant for the relink functions must be set
// after it.
std::unique_ptr<TUndoEintrag> Snapshot()
{
    auto entry = std::make_unique<TUndoEintrag>();
    entry->NullpunktX = G.Nullpunkt.x;
    entry->NullpunktY = G.Nullpunkt.y;
    entry->PlatineWidth = G.PlatineWidth;
    entry->PlatineHeight = G.PlatineHeight;
    CopyObjektListAlways(entry->Elements, G.Objekte);
    return entry;
}

bool Restore(TUndoList& from, TUndoList& to)
{
    // Without a board both arguments are the same idle list; returning here keeps it untouched.
    if (from.empty() || !CurrentBoard())
        return false;
    // The live state must be saved before the fields below overwrite it.
    to.push_back(Snapshot());
    std::unique_ptr<TUndoEintrag> entry = std::move(from.back());
    from.pop_back();
    G.Nullpunkt = {entry->NullpunktX, entry->NullpunktY};
    G.PlatineWidth = entry->PlatineWidth;
    G.PlatineHeight = entry->PlatineHeight;
    // The snapshot is consumed: its elements, unselected copies whose links
    // point among themselves, become the board's elements.
    G.Objekte = std::move(entry->Elements);
    return true;
}

}  // namespace

TUndoList& UndoList()
{
    TBoard* board = CurrentBoard();
    return board ? board->UndoList : Idle();
}

TUndoList& RedoList()
{
    TBoard* board = CurrentBoard();
    return board ? board->RedoList : Idle();
}

void PushUndo()
{
    if (G.NoUndo || !CurrentBoard())
        return;
    TUndoList& undo = UndoList();
    // The check comes before the push: with an `UndoDepth` of 20 the list grows to 21 entries and
    // then loses its oldest for each new one. The test for empty guards the erase against a
    // negative depth.
    if (static_cast<int64_t>(undo.size()) > Project.UndoDepth && !undo.empty())
        undo.erase(undo.begin());
    undo.push_back(Snapshot());
    // The redo states followed from the state before this change and no longer fit.
    RedoList().clear();
    G.Modified = 1;
}

// Discards the newest entry without restoring it. Redo entries cleared by PushUndo do not come
// back.
void DropLastUndo()
{
    TUndoList& undo = UndoList();
    if (!undo.empty())
        undo.pop_back();
}

bool UndoStep() { return Restore(UndoList(), RedoList()); }

bool RedoStep() { return Restore(RedoList(), UndoList()); }

// Fields are copied one by one, so a new member of TObjekt is missing from undo and copies until
// it is added here. `dst` should be a fresh element, since for some kinds its `Points`, `Links` or
// placement data are left as they were.
void CopyObjekt(TObjekt& src, TObjekt& dst)
{
    dst.Kind = src.Kind;
    dst.Pos = src.Pos;
    dst.Size1 = src.Size1;
    dst.Size2 = src.Size2;
    dst.Width = src.Width;
    dst.Selected = src.Selected;
    dst.Layer = src.Layer;
    dst.Form = src.Form;
    dst.ComponentId = src.ComponentId;
    dst.Mark = src.Mark;
    dst.Spokes = src.Spokes;
    dst.Reserved1 = src.Reserved1;
    dst.Fill = src.Fill;
    dst.Clearance = src.Clearance;
    dst.Autorouted = src.Autorouted;
    dst.Thermal = src.Thermal;
    dst.AutoHatch = src.AutoHatch;
    dst.KeepOut = src.KeepOut;
    dst.Param = src.Param;
    dst.Via = src.Via;
    dst.SolderMask = src.SolderMask;
    dst.Reserved2 = src.Reserved2;
    dst.ThermalMarker = src.ThermalMarker;
    dst.Reserved3 = src.Reserved3;
    dst.MaskOnly = src.MaskOnly;
    dst.Reserved4 = src.Reserved4;

    dst.Text = src.Text;
    dst.Name = src.Name;
    switch (src.Kind) {
    case KindZone:
        // A zone copied while it is being drawn comes out finished.
        dst.Closed = 1;
        dst.Points = src.Points;
        break;
    case KindTrack:
    case KindSmdPad:
    case KindPad:
        dst.Points = src.Points;
        break;
    case KindText:
        // Strokes are elements owned by the text, so they are duplicated rather than shared.
        dst.Strokes.Clear();
        for (TObjekt* s : src.Strokes)
            CopyObjekt(*s, *dst.Strokes.Add(NewObjekt()));
        break;
    default:
        break;
    }
    if (IsComponentIdText(src)) {
        dst.PlaceOffset = src.PlaceOffset;
        dst.PlaceCentre = src.PlaceCentre;
        dst.PlaceRotation = src.PlaceRotation;
        dst.Package = src.Package;
        dst.Comment = src.Comment;
        dst.PlaceSet = src.PlaceSet;
    }
    // These pointers, like the track ends below, still refer to the source list until a Retarget
    // pass.
    if (src.Kind == KindPad || src.Kind == KindSmdPad)
        dst.Links = src.Links;
    dst.Groups = src.Groups;
    dst.StartPad = src.StartPad;
    dst.EndPad = src.EndPad;
    dst.Printing = 0;
    // CopiedMap later finds the source elements by this mark.
    src.Copied = 1;
}

// While `NoUndo` is set, `dst` keeps its old contents; it is not emptied.
void CopyObjektList(TObjektList& dst, const TObjektList& src)
{
    if (G.NoUndo)
        return;
    CopyObjektListAlways(dst, src);
}

void CopyObjektListAlways(TObjektList& dst, const TObjektList& src, bool keepSelection)
{
    if (&dst == &src)
        return;
    dst.Clear();
    TCopyMap copies;
    copies.reserve(size_t(src.Count()));
    for (TObjekt* s : src) {
        TObjekt* c = dst.Add(NewObjekt());
        CopyObjekt(*s, *c);
        if (!keepSelection) {
            c->Selected = 0;
            for (TObjekt* stroke : c->Strokes)
                stroke->Selected = 0;
        }
        copies.emplace(s, c);
    }
    // Runs after the loop because a pad may link to an element further down the list, whose copy
    // does not exist earlier.
    Retarget(dst, 0, copies, true, true);
}

// Run it once per copy: afterwards the links point at copies, which a second run would not find
// among the sources and would drop.
void RelinkPadLinks(const TObjektList& src, TObjektList& dst, int start)
{
    if (start < 0 || start >= dst.Count())
        return;
    Retarget(dst, start, CopiedMap(src, dst, start), true, false);
}

// Works like RelinkPadLinks but leaves `Links` alone. A track copied without its pad loses that
// end's pointer.
void RelinkTrackEnds(const TObjektList& src, TObjektList& dst, int start)
{
    if (start < 0 || start >= dst.Count())
        return;
    Retarget(dst, start, CopiedMap(src, dst, start), false, true);
}

}  // namespace plq
