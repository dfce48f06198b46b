#pragma once
// Placing a symbol dragged from the library panel onto a page.
#include "wirla/editor/editor.h"

#include <QByteArray>

namespace wirla {

// The MIME type of a symbol travelling from the library panel (an element
// stream of the symbol and its children).
QString SymbolMimeType();

// Reads the stream onto the page: a symbol (component or group) comes as it
// is, loose elements come as one group. Centred on `at` (0.1 mm), kept inside
// the page and on its grid, selected alone. Returns the placed element, or
// nullptr for an empty stream; a damaged stream throws pf::FormatError and
// leaves the page unchanged.
TElement* DropSymbol(TEditor& page, const QByteArray& stream, TFloatPoint at);

}  // namespace wirla
