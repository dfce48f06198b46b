#pragma once
// The number queries of automatic component numbering, over a page's
// element list: the page editor gives an inserted (dropped, pasted or
// re-prefixed) component the next free number of its prefix.
#include "wirla/elements/element.h"

#include <QString>

namespace wirla {

class TBauteil;

// Every component the list holds, also those inside groups and component
// bodies, in element-list order (a component before those in its body).
std::vector<TBauteil*> CollectComponents(const TElementList& list);

struct TIdentifier {
    QString Prefix;
    int32_t Number = 0;
    bool operator==(const TIdentifier&) const = default;
};

// With automatic numbering: (identifier prefix, number). Otherwise the
// trailing decimal digits of the identifier text are the number (0 when
// there are none, or when they exceed 32 bits: then they stay in the
// prefix) and the rest is the prefix.
TIdentifier SplitIdentifier(const TBauteil& component);
TIdentifier SplitIdentifierText(const QString& identifier);

// The highest number any component of the list uses for the prefix (0 when
// none does): counted over every component, nested ones included, so that
// a new number never repeats one inside a group or a body.
int32_t MaxComponentNumber(const TElementList& list, const QString& prefix);

// Gives an automatically numbered component the next free number of its
// prefix on the page.
void AssignNextNumber(const TElementList& list, TBauteil& component);

}  // namespace wirla
