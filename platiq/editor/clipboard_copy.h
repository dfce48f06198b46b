#pragma once
// The internal clipboard's copy of the selection and the placing of its
// contents on the current board, without any window: the paste tool, the
// arranged copies and the generators share them.
#include "platiq/model/objekt.h"

namespace plq {

// The clipboard becomes deep copies of the selected elements of the current
// board, unselected, with links between them re-targeted. Copies of a
// component that is only partly selected lose their component id, and its
// labels become plain texts.
void CopySelectionToClipboard();

// Takes the undo snapshot (unless `NoUndo` is set), unselects the board and
// appends copies of the clipboard moved by `offset`, selected, with group
// and component ids that are new on the board and links among the copies.
// Returns the index of the first copy. The clipboard keeps its contents.
// Throws pf::Error when the board has no room for the clipboard's
// component ids; nothing is placed then and the snapshot is dropped.
int PlaceClipboardCopy(TFPoint offset);

}  // namespace plq
