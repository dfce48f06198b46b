#pragma once
// Parent/child links of components. Only ids travel in files, undo steps
// and the clipboard; after every read the links are rebuilt from them. A
// parent read next to an existing component of the same id (a copy pasted
// into its own document) gets a new id, and the children read with it
// follow, so the original family keeps its links.
//
// C is the component type, with the members Id, ParentId (<= 0: none),
// IsParent, Parent (pointer, not stored), Children (pointers, not stored),
// SetParent(C*) (sets Parent and, for a parent, copies its id into
// ParentId) and Invalidate().
#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace wirla {

template <typename C>
C* FindComponentById(const std::vector<C*>& list, int32_t id, const C* except)
{
    for (C* c : list)
        if (c != except && c->Id == id)
            return c;
    return nullptr;
}

// `all`: every component of the document (or of the library page); `loaded`:
// the components the last read produced, emptied here. `newId` gives a fresh
// random id.
template <typename C>
void RelinkParents(const std::vector<C*>& all, std::vector<C*>& loaded, const std::function<int32_t()>& newId)
{
    auto inUse = [&](int32_t id) { return std::any_of(all.begin(), all.end(), [id](C* c) { return c->Id == id; }); };
    for (C* p : loaded) {
        if (!p->IsParent || !FindComponentById(all, p->Id, p))
            continue;
        const int32_t old = p->Id;
        int32_t id = newId();
        while (inUse(id))
            id = newId();
        p->Id = id;
        for (C* c : loaded)
            if (c->ParentId == old)
                c->ParentId = id;
    }
    auto addChild = [](C* parent, C* child) {
        if (std::find(parent->Children.begin(), parent->Children.end(), child) == parent->Children.end())
            parent->Children.push_back(child);
    };
    for (C* p : loaded) {
        if (p->ParentId > 0) {
            C* parent = FindComponentById(all, p->ParentId, p);
            const int32_t keep = p->ParentId;
            p->SetParent(parent);
            // A child whose parent is not in the document keeps the id, so
            // that pasting the parent back links it again.
            p->ParentId = keep;
            if (parent)
                addChild(parent, p);
        }
        if (p->IsParent) {
            for (C* c : all) {
                if (c == p || c->ParentId != p->Id)
                    continue;
                c->Invalidate();
                addChild(p, c);
                c->SetParent(p);
                c->Invalidate();
            }
        }
    }
    loaded.clear();
}

// Every component that is another's parent link gets the parent flag.
template <typename C>
void MarkParents(const std::vector<C*>& all)
{
    for (C* c : all)
        if (c->Parent)
            c->Parent->IsParent = 1;
}

}  // namespace wirla
