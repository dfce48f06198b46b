// Finding components by parts of their identifier and value, and checking a
// hit before it is used.
#include "wirla/elements/component_search.h"

#include "wirla/elements/bauteil.h"
#include "wirla/elements/geometry.h"
#include "wirla/elements/numbering.h"

#include <algorithm>

namespace wirla {

std::vector<TFoundRow> SearchComponents(const std::vector<TSearchPage>& pages, const QString& identifier,
                                        const QString& value)
{
    std::vector<TFoundRow> rows;
    for (const TSearchPage& p : pages) {
        if (!p.Elements)
            continue;
        for (TBauteil* b : CollectComponents(*p.Elements)) {
            b->DesignatorLabel->Refit();
            if (!b->InPartsList)
                continue;
            const QString& id = b->DesignatorLabel->DisplayText;
            const QString& v = b->ValueLabel->DisplayText;
            if (!identifier.isEmpty() && !id.contains(identifier, Qt::CaseSensitive))
                continue;
            if (!value.isEmpty() && !v.contains(value, Qt::CaseSensitive))
                continue;
            rows.push_back({id, v, p.Caption, b, b->Id, p.Key});
        }
    }
    // Field by field: the joined row would compare as one name, R10 before R2.
    std::stable_sort(rows.begin(), rows.end(), [](const TFoundRow& a, const TFoundRow& b) {
        if (const int c = NaturalCompare(a.Identifier, b.Identifier))
            return c < 0;
        if (const int c = NaturalCompare(a.Value, b.Value))
            return c < 0;
        return NaturalCompare(a.Page, b.Page) < 0;
    });
    return rows;
}

TBauteil* ResolveFoundRow(const std::vector<TSearchPage>& pages, const TFoundRow& row, const TSearchPage** page)
{
    for (const TSearchPage& p : pages) {
        if (p.Key != row.PageKey || !p.Elements)
            continue;
        for (TBauteil* b : CollectComponents(*p.Elements)) {
            // The id guards against a new component made where a deleted one was.
            if (b == row.Component && b->Id == row.ComponentId) {
                if (page)
                    *page = &p;
                return b;
            }
        }
        return nullptr;
    }
    return nullptr;
}

}  // namespace wirla
