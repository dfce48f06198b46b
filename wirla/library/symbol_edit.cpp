// Editing a library symbol through the component dialog, and a new symbol
// made from a square.
#include "wirla/library/symbol_edit.h"

#include "platform/binary_io.h"
#include "wirla/elements/bauteil.h"
#include "wirla/elements/rechteck.h"
#include "wirla/library/bibo.h"

#include <algorithm>

namespace wirla {

namespace {

// The library's elements as its file holds them.
QByteArray libraryStream(TBibo& library)
{
    pf::BinaryWriter w;
    library.WriteElements(w, false);
    return w.data();
}

bool holds(TBibo& library, const TElement* e)
{
    const auto& list = library.Elements();
    return std::any_of(list.begin(), list.end(), [e](const auto& p) { return p.get() == e; });
}

}  // namespace

bool EditLibrarySymbol(TBibo& library, TElement* symbol)
{
    if (!symbol || symbol->Kind != kBauteil || !holds(library, symbol))
        return false;
    auto& c = static_cast<TBauteil&>(*symbol);
    // The command edits the symbol chosen in the panel alone.
    const bool wasMarked = c.SelectedInLibrary;
    c.SelectedInLibrary = true;
    // The panel keeps no history: the command's step tells only whether the
    // dialog was confirmed.
    library.ClearUndo();
    const QByteArray before = libraryStream(library);
    library.EditComponent(c);
    const bool confirmed = !library.UndoStack.empty();
    library.ClearUndo();
    if (!holds(library, symbol)) {
        // Its body was emptied: the symbol's cell and mark go with it.
        std::erase(library.Marked, symbol);
        library.RebuildSymbolList();
        return true;
    }
    c.SelectedInLibrary = wasMarked;
    // Cancel leaves the file alone even when laying out the panel meanwhile
    // moved the symbols to their cells again.
    return confirmed && libraryStream(library) != before;
}

TElement* NewLibrarySymbol(TBibo& library)
{
    library.Marked.clear();
    library.MarkedIndex = -1;
    for (const auto& e : library.Elements()) {
        e->SetSelected(false);
        if (e->Kind == kBauteil)
            static_cast<TBauteil&>(*e).SelectedInLibrary = false;
    }
    auto square = std::make_unique<TRechteck>();
    square->SetRect({200, 200, 400, 400});
    library.Callbacks().Wire(*square);
    square->SetSelected(true);
    library.Elements().push_back(std::move(square));
    library.MakeComponent();
    library.ClearUndo();
    TElement* made = nullptr;
    for (const auto& e : library.Elements()) {
        if (e->Selected && e->Kind == kBauteil)
            made = e.get();
        e->SetSelected(false);
    }
    // A square that did not become a component goes again.
    library.RebuildSymbolList();
    return made;
}

}  // namespace wirla
