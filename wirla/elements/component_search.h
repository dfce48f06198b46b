#pragma once
// Finding components by parts of their identifier and value. A hit keeps a
// reference to its component and page that is checked before every use:
// the component may be deleted while the hit is listed.
#include "wirla/elements/element.h"

#include <QString>

#include <vector>

namespace wirla {

class TBauteil;

struct TSearchPage {
    QString Caption;  // the trimmed tab caption
    const void* Key = nullptr;  // what identifies the page (its editor)
    TElementList* Elements = nullptr;
};

struct TFoundRow {
    QString Identifier;
    QString Value;
    QString Page;
    TBauteil* Component = nullptr;
    int32_t ComponentId = 0;
    const void* PageKey = nullptr;
};

// The parts-list components of the pages whose shown identifier holds
// `identifier` and whose shown value holds `value` (empty: any; case
// counts), sorted in natural order by identifier, then value, then page.
std::vector<TFoundRow> SearchComponents(const std::vector<TSearchPage>& pages, const QString& identifier,
                                        const QString& value);

// The hit's component when its page and it are still there, else null.
TBauteil* ResolveFoundRow(const std::vector<TSearchPage>& pages, const TFoundRow& row, const TSearchPage** page = nullptr);

}  // namespace wirla
