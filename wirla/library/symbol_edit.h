#pragma once
// Editing a library symbol: the component dialog for the marked symbol
// alone (its "Editor..." button opens the symbol editor on it). The panel
// writes the library file afterwards, as after every change of its symbols.
namespace wirla {

class TBibo;
class TElement;

// False when nothing was edited (no component, no dialog, Cancel). A symbol
// whose body the symbol editor left empty is removed from the library.
bool EditLibrarySymbol(TBibo& library, TElement* symbol);

}  // namespace wirla
