#include "wirla/library/symbol_edit.h"

#include "wirla/editor/element_dialogs.h"
#include "wirla/elements/bauteil.h"
#include "wirla/elements/numbering.h"
#include "wirla/library/bibo.h"

#include <algorithm>

namespace wirla {

bool EditLibrarySymbol(TBibo& library, TElement* symbol)
{
    if (!symbol || symbol->Kind != kBauteil)
        return false;
    auto& c = static_cast<TBauteil&>(*symbol);
    std::unique_ptr<TElementDialog> dlg = MakeElementDialog(TDialogKind::Component, library);
    if (!dlg)
        return false;
    dlg->Fill(c, false);
    // A symbol with children stays a parent; a child never becomes one.
    dlg->SetAcceptChildrenEnabled(!c.Parent && c.Children.empty());
    if (!dlg->Execute())
        return false;
    dlg->Apply(c);
    // Library symbols carry no number of their own: the highest of the
    // prefix in the library, without adding one.
    if (c.AutoNumbering) {
        if (dlg->IdentifierChanged())
            c.Number = 0;
        if (c.Number == 0)
            c.SetNumber(MaxComponentNumber(library.Elements(), c.DesignatorPrefix));
    } else {
        c.Number = 0;
    }
    for (TBauteil* child : c.Children) {
        child->DesignatorLabel->Refit();
        child->ValueLabel->Refit();
    }
    if (c.Body->Children.empty()) {
        if (library.OnBeforeRemove) {
            library.DeselectAll();
            c.SetSelected(true);
            library.OnBeforeRemove(&library);
        }
        for (TBauteil* child : std::vector<TBauteil*>(c.Children))
            child->SetParent(nullptr);
        std::erase_if(library.Elements(), [&c](const std::unique_ptr<TElement>& e) { return e.get() == &c; });
    }
    return true;
}

}  // namespace wirla
