#pragma once
// Symbols dragged from the library panel onto a page: the page holds them
// while the drag goes on (moved under the pointer, snapped to connections),
// and the end of the drag keeps them or takes them away again.
#include "wirla/page/editor.h"

#include <QByteArray>

class QDrag;

namespace wirla {

// The MIME type of a symbol travelling from the library panel (an element
// stream of the symbol and its children).
QString SymbolMimeType();

// The drag is over the page at `at` (0.1 mm). The first call reads the
// stream onto the page (one undo step): a symbol (component or group) comes
// as it is, loose elements come as one group; automatically numbered
// components take the page's next number. Each call moves the symbol under
// the pointer, kept inside the page and on its grid. False when the page
// refuses it (a drawing is in progress) or the stream is empty; a damaged
// stream throws pf::FormatError and leaves page and history unchanged.
// While the page holds the symbol, the drag's `source` (the library panel's
// page, when known) hears of it through DragSourceMoved.
bool DragSymbolOver(TEditor& page, const QByteArray& stream, TFloatPoint at, TEditor* source = nullptr);
// The page draws the dragged symbol itself: over a page (a copy) the drag
// shows a blank cursor.
void SetPageDragCursor(QDrag& drag);
// The drag ended: dropped on the page, the component may ask for its value
// (the page tools' AskValue) and keeps its place; dragged on elsewhere, the
// symbol and its undo step go again.
void EndSymbolDrag(TEditor& page, bool dropped);

// A whole drop at once: returns the placed element (selected), or nullptr
// for an empty stream or a page that refuses it.
TElement* DropSymbol(TEditor& page, const QByteArray& stream, TFloatPoint at);

}  // namespace wirla
