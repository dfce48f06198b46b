#pragma once
// Editing a library symbol: the page's component command on the library
// panel for the marked symbol alone (its "Editor..." button opens the symbol
// editor on it). The panel writes the library file afterwards, only when the
// edit changed something.
namespace wirla {

class TBibo;
class TElement;

// False when nothing changed (no component, no dialog, Cancel, OK without a
// change). A symbol whose body the symbol editor left empty is removed from
// the library.
bool EditLibrarySymbol(TBibo& library, TElement* symbol);

}  // namespace wirla
