// The element-dialog registry: each dialog unit's factory by kind.
#include "wirla/page/element_dialogs.h"

namespace wirla {

std::map<TDialogKind, TElementDialogFactory>& ElementDialogs()
{
    static std::map<TDialogKind, TElementDialogFactory> factories;
    return factories;
}

std::unique_ptr<TElementDialog> MakeElementDialog(TDialogKind kind, TEditor& page)
{
    auto& f = ElementDialogs();
    auto it = f.find(kind);
    if (it == f.end() || !it->second)
        return nullptr;
    return it->second(page);
}

}  // namespace wirla
