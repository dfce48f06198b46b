#pragma once
// Keeping group and component ids small: after loading, importing or placing
// elements the ids of a list are compacted to 1, 2, 3, ... in their order.
#include <cstdint>

namespace plq {

class TObjektList;

// The smallest group id >= `from` that any element of the list uses (at any
// nesting level), or -1.
int32_t NextUsedGroupId(int32_t from, const TObjektList& list);
// Every occurrence of `oldId` in the elements' group lists becomes `newId`.
void ReplaceGroupId(int32_t oldId, int32_t newId, TObjektList& list);
// Compacts the group ids of the list keeping their order; the component ids
// too when `always` is set or they have grown beyond 100000.
void RenumberGroups(TObjektList& list, bool always);

}  // namespace plq
