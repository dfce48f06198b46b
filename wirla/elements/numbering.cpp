#include "wirla/elements/numbering.h"

#include "wirla/elements/bauteil.h"

#include <limits>

namespace wirla {

namespace {
void collect(const TElementList& list, std::vector<TBauteil*>& out)
{
    for (const auto& e : list) {
        if (e->Kind == kBauteil) {
            auto& b = static_cast<TBauteil&>(*e);
            out.push_back(&b);
            collect(b.Body->Children, out);
        } else if (e->Kind == kGruppe) {
            collect(static_cast<const TGruppe&>(*e).Children, out);
        }
    }
}
}  // namespace

std::vector<TBauteil*> CollectComponents(const TElementList& list)
{
    std::vector<TBauteil*> out;
    collect(list, out);
    return out;
}

TIdentifier SplitIdentifierText(const QString& identifier)
{
    qsizetype i = identifier.size();
    while (i > 0 && identifier[i - 1] >= u'0' && identifier[i - 1] <= u'9')
        --i;
    if (i == identifier.size())
        return {identifier, 0};
    bool ok = false;
    const qlonglong n = identifier.mid(i).toLongLong(&ok);
    if (!ok || n > std::numeric_limits<int32_t>::max())
        return {identifier, 0};
    return {identifier.left(i), int32_t(n)};
}

TIdentifier SplitIdentifier(const TBauteil& component)
{
    if (component.AutoNumbering)
        return {component.DesignatorPrefix, component.Number};
    return SplitIdentifierText(component.DesignatorLabel->Text);
}

int32_t MaxComponentNumber(const TElementList& list, const QString& prefix)
{
    int32_t best = 0;
    for (const TBauteil* b : CollectComponents(list)) {
        const TIdentifier id = SplitIdentifier(*b);
        if (id.Prefix == prefix && id.Number > best)
            best = id.Number;
    }
    return best;
}

void AssignNextNumber(const TElementList& list, TBauteil& component)
{
    if (!component.AutoNumbering)
        return;
    const int32_t max = MaxComponentNumber(list, component.DesignatorPrefix);
    component.SetNumber(max < std::numeric_limits<int32_t>::max() ? max + 1 : max);
}

}  // namespace wirla
