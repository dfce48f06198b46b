#pragma once
// Undo and redo work on whole-board snapshots: before a change the current
// board's element list is deep-copied together with its zero point and size.
// The deep copy of elements and lists lives here too; the clipboard, board
// copies and previews share it.
#include "platiq/model/objekt_list.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace plq {

struct TObjekt;

struct TUndoEintrag {
    TObjektList Elements;  // owned deep copy, never selected
    int32_t NullpunktX = 0;
    int32_t NullpunktY = 0;
    int32_t PlatineWidth = 0;
    int32_t PlatineHeight = 0;
};

// Newest last.
using TUndoList = std::vector<std::unique_ptr<TUndoEintrag>>;

// The current board's lists; empty stand-ins while no board is current.
TUndoList& UndoList();
TUndoList& RedoList();

// Snapshot of the current board on its undo list; drops the oldest snapshot
// when the list holds more than `UndoDepth`, empties the redo list and marks
// the project modified. Nothing while `NoUndo` is set or no board is current.
void PushUndo();
// Frees the newest snapshot without restoring it (an abandoned operation).
void DropLastUndo();

// Undo and redo: the current state goes onto the opposite list, the newest
// snapshot of the consumed list becomes the current state. False when there
// is nothing to restore.
bool UndoStep();
bool RedoStep();

// Deep copy of one element into a fresh element from NewObjekt. Links,
// StartPad and EndPad still point where the source's do: relink them.
// Marks the source `Copied`.
void CopyObjekt(TObjekt& src, TObjekt& dst);

// Dst becomes deep copies of all of Src, in order, unselected, with every
// reference re-targeted to the copies. Nothing while `NoUndo` is set.
void CopyObjektList(TObjektList& dst, const TObjektList& src);
// The same, whatever `NoUndo` says; with keepSelection the copies keep their
// selection (board duplication).
void CopyObjektListAlways(TObjektList& dst, const TObjektList& src, bool keepSelection = false);

// After the elements of Src marked `Copied` were copied, in Src order, to
// Dst[start..]: points every link and track end of those copies at the copy
// of its target. A link to an element that was not copied is removed, a track
// end becomes nil.
void RelinkPadLinks(const TObjektList& src, TObjektList& dst, int start);
void RelinkTrackEnds(const TObjektList& src, TObjektList& dst, int start);

}  // namespace plq
