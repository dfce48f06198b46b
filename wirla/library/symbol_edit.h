#pragma once
// Editing and making library symbols through the page's component commands
// on the library panel: the component dialog for the marked symbol alone (its
// "Editor..." button opens the symbol editor on it), and a new symbol made
// from a square. The panel writes the library file afterwards, after an edit
// only when it changed something.
namespace wirla {

class TBibo;
class TElement;

// False when nothing changed (no component, no dialog, Cancel, OK without a
// change). A symbol whose body the symbol editor left empty is removed from
// the library.
bool EditLibrarySymbol(TBibo& library, TElement* symbol);

// A new symbol: a 20 mm square from (20 mm, 20 mm) made into a component,
// with the component dialog opened on it. Clears every mark and selection
// first; returns the new symbol, null when none stayed.
TElement* NewLibrarySymbol(TBibo& library);

}  // namespace wirla
