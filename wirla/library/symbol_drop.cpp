// Symbols dragged from the library panel onto a page: held while the drag
// goes on, kept or taken away at its end.
#include "wirla/library/symbol_drop.h"

#include "wirla/elements/bauteil.h"
#include "wirla/library/bibo.h"
#include "wirla/page/page_tools.h"

#include <QDrag>
#include <QPixmap>

#include <algorithm>

namespace wirla {

QString SymbolMimeType() { return QStringLiteral("application/x-wirla7-symbol"); }

namespace {

// Loose elements travel as one group; the child parts of a symbol are
// components of their own and are linked to their parent.
void groupAndLink(TElementList& list, size_t first)
{
    const bool components =
        std::all_of(list.begin() + long(first), list.end(), [](const auto& e) { return e->Kind == kBauteil; });
    if (!components) {
        auto group = std::make_unique<TGruppe>();
        for (size_t i = first; i < list.size(); ++i)
            group->Children.push_back(std::move(list[i]));
        list.resize(first);
        list.push_back(std::move(group));
    }
    LinkComponents(list, first);
}

}  // namespace

bool DragSymbolOver(TEditor& page, const QByteArray& stream, TFloatPoint at, TEditor* source)
{
    if (!page.Tools().DragOver(stream, at, groupAndLink))
        return false;
    if (source)
        source->DragSourceMoved();
    return true;
}

void SetPageDragCursor(QDrag& drag)
{
    QPixmap blank(32, 32);
    blank.fill(Qt::transparent);
    drag.setDragCursor(blank, Qt::CopyAction);
}

void EndSymbolDrag(TEditor& page, bool dropped) { page.Tools().FinishDrop(dropped); }

TElement* DropSymbol(TEditor& page, const QByteArray& stream, TFloatPoint at)
{
    const size_t before = page.Elements().size();
    if (!DragSymbolOver(page, stream, at))
        return nullptr;
    EndSymbolDrag(page, true);
    return page.Elements().size() > before ? page.Elements()[before].get() : nullptr;
}

}  // namespace wirla
