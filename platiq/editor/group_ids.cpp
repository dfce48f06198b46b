/*
 * Searches, replaces and compacts the group ids held in the elements of a list, changing the
 * elements in place. RenumberGroups works in two passes: it collects the ids in sorted maps,
 * numbers them from 1, then writes the new ids back. Groups 3, 7 and 9 become 1, 2 and 3.
 */
#include "platiq/editor/group_ids.h"

#include "platiq/model/objekt.h"

#include <map>

namespace plq {

int32_t NextUsedGroupId(int32_t from, const TObjektList& list)
{
    int32_t best = -1;
    for (const TObjekt* o : list)
        for (const int32_t id : o->Groups)
            if (id >= from && (best < 0 || id < best))
                best = id;
    return best;
}

// If newId is already in use, the two groups become one and can no longer be told apart.
void ReplaceGroupId(int32_t oldId, int32_t newId, TObjektList& list)
{
    for (TObjekt* o : list)
        for (int32_t& id : o->Groups)
            if (id == oldId)
                id = newId;
}

void RenumberGroups(TObjektList& list, bool always)
{
    // One pass collects the ids in order; renaming them in ascending order
    // never merges two groups, as every new id is below its old one.
    std::map<int32_t, int32_t> groups;
    std::map<int32_t, int32_t> components;
    int32_t largestComponent = 0;
    for (const TObjekt* o : list) {
        for (const int32_t id : o->Groups)
            if (id >= 1)
                groups.emplace(id, 0);
        // Component ids of 0 or less are not collected and keep their value.
        if (o->ComponentId > 0) {
            components.emplace(o->ComponentId, 0);
            largestComponent = std::max<int32_t>(largestComponent, o->ComponentId);
        }
    }
    int32_t next = 1;
    for (auto& [id, renamed] : groups)
        renamed = next++;
    const bool renumberComponents = always || largestComponent + 1 > 100000;
    next = 1;
    for (auto& [id, renamed] : components)
        renamed = next++;
    for (TObjekt* o : list) {
        for (int32_t& id : o->Groups)
            if (id >= 1)
                id = groups[id];
        if (renumberComponents && o->ComponentId > 0)
            o->ComponentId = static_cast<int16_t>(components[o->ComponentId]);
    }
}

}  // namespace plq
