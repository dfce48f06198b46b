#pragma once
// The edit commands on whole elements of the current board that need no
// window: deleting the selection with the label rules, deleting what lies
// outside the board, and the name the context menu offers. Undo steps are
// taken through the callback given, before anything changes.
#include "platiq/model/objekt.h"

#include <QString>

#include <functional>

namespace plq {

// Deletes the selected elements of the current board. Component identifier
// and value texts never go on their own: they go with the last body element
// of their component. One undo step (`saveUndo`) before the first change,
// none when nothing goes. Links to deleted pads are removed from their
// partners. Returns the number of deleted elements.
int DeleteSelection(const std::function<void()>& saveUndo);

// Whether some element, taken with its group and component companions,
// lies entirely outside the board rectangle; with `del` every such unit
// is deleted (the caller takes the undo step first). Returns whether such
// a unit was found (without `del`) or deleted (with it).
bool DeleteOutsideBoard(bool del);

// Marks everything connected through copper to the element under board
// point `p` (keep-out areas, bare holes, mask-only zones and elements off
// the copper layers start nothing); without `keep` the marking is replaced.
// Returns the number of marked elements.
int SelectConnectedAt(TFPoint p, bool keep);

// The name the context menu offers: that of the element under the pointer
// (-1 for none), else that of the first selected element that has one.
QString ContextName(int popupElement);
// The caption of the context menu item that selects by that name.
QString SelectNameCaption(const QString& name, int language);

}  // namespace plq
