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
// The same for the elements from index `first` on, just added to the list
// (dropped or pasted), one after the other: each takes the next number
// above those of the elements before it.
void AssignNextNumbers(TElementList& list, size_t first);

// ---- renumbering

// The next number to try for one prefix during a run; a run keeps one list
// for all its pages, so numbering continues from page to page.
struct TAutoNumRecord {
    QString Prefix;
    int32_t Number = 1;
};
using TAutoNumRecords = std::vector<TAutoNumRecord>;

// Geometric order of a page: none (the whole page is one tile), column by
// column (top to bottom inside a column) or row by row (left to right).
enum class TAutoNumberOrder : uint8_t { None = 0, Columns = 1, Rows = 2 };

struct TNumberingPage {
    int32_t Width = 297;  // mm
    int32_t Height = 210;  // mm
    TAutoNumberOrder Order = TAutoNumberOrder::None;
    int32_t Tile = 100;  // 0.1 mm
};

// Renumbers the automatically numbered components of one page (nested ones
// included) tile by tile. Each prefix starts where `records` left it (1 for a
// new prefix); a number that a hand-numbered component of the page already
// shows as its whole identifier is skipped. Components whose centre lies in
// no tile keep their numbers. `progress` hears the percentage after each tile.
void NumberPage(TElementList& list, const TNumberingPage& page, TAutoNumRecords& records,
                const std::function<void(int percent)>& progress = {});

}  // namespace wirla
