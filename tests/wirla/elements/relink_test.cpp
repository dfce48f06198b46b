// Rebuilding parent/child links from ids after a read.
#include "wirla/elements/relink.h"

#include <gtest/gtest.h>

#include <memory>

using namespace wirla;

namespace {

// Tests how RelinkParents turns stored ids back into Parent pointers and Children lists, and how
// MarkParents then sets the parent flag. Family owns the components and hands out raw pointers, so
// it must outlive every list taken from it. Each test passes the whole family plus the list of
// those just loaded, then checks the links.
struct Comp {
    int32_t Id = 0;
    int32_t ParentId = 0;
    uint8_t IsParent = 0;
    Comp* Parent = nullptr;
    std::vector<Comp*> Children;
    int Invalidated = 0;

    void SetParent(Comp* p)
    {
        Parent = p;
        // Clearing the parent leaves ParentId alone, so the stored id outlives a missing link.
        if (p)
            ParentId = p->Id;
    }
    void Invalidate() { ++Invalidated; }
};

struct Family {
    // Held by pointer, so the addresses add() returned stay valid when the vector grows.
    std::vector<std::unique_ptr<Comp>> store;
    Comp* add(int32_t id, int32_t parentId, bool isParent)
    {
        store.push_back(std::make_unique<Comp>());
        Comp* c = store.back().get();
        c->Id = id;
        c->ParentId = parentId;
        c->IsParent = isParent;
        return c;
    }
    std::vector<Comp*> all() const
    {
        std::vector<Comp*> out;
        for (const auto& c : store)
            out.push_back(c.get());
        return out;
    }
};

}  // namespace

TEST(Relink, ReadDocumentLinksChildrenToParents)
{
    Family f;
    Comp* parent = f.add(100, 0, true);
    Comp* a = f.add(1, 100, false);
    Comp* b = f.add(2, 100, false);
    // No component has id 555, so this one must stay unlinked and still keep the id it was read
    // with.
    Comp* orphan = f.add(3, 555, false);
    std::vector<Comp*> loaded = f.all();
    RelinkParents<Comp>(f.all(), loaded, [] { return 7; });
    EXPECT_TRUE(loaded.empty());
    EXPECT_EQ(a->Parent, parent);
    EXPECT_EQ(b->Parent, parent);
    EXPECT_EQ(parent->Children, (std::vector<Comp*>{a, b}));
    EXPECT_EQ(orphan->Parent, nullptr);
    EXPECT_EQ(orphan->ParentId, 555);
    EXPECT_EQ(parent->Id, 100);
}

TEST(Relink, PastedCopyOfAFamilyGetsANewIdAndTheOriginalKeepsItsLinks)
{
    Family f;
    Comp* parent = f.add(100, 0, true);
    Comp* child = f.add(1, 100, false);
    std::vector<Comp*> first = f.all();
    RelinkParents<Comp>(f.all(), first, [] { return 7; });
    Comp* parentCopy = f.add(100, 0, true);
    Comp* childCopy = f.add(1, 100, false);
    std::vector<Comp*> loaded{parentCopy, childCopy};
    int32_t next = 100;  // the first fresh id clashes too
    // The generator gives 100, which the original parent still holds, then 101. The copy takes 101
    // and its child's ParentId follows.
    RelinkParents<Comp>(f.all(), loaded, [&] { return next++; });
    EXPECT_EQ(parentCopy->Id, 101);
    EXPECT_EQ(childCopy->ParentId, 101);
    EXPECT_EQ(childCopy->Parent, parentCopy);
    EXPECT_EQ(child->Parent, parent);
    EXPECT_EQ(parent->Children, std::vector<Comp*>{child});
    EXPECT_EQ(parentCopy->Children, std::vector<Comp*>{childCopy});
}

TEST(Relink, PastedChildFindsItsParentAndMarkParentsSetsTheFlag)
{
    Family f;
    Comp* parent = f.add(100, 0, false);
    Comp* child = f.add(1, 100, false);
    // Only the child counts as loaded; its parent is found among the existing components although
    // its flag is clear.
    std::vector<Comp*> loaded{child};
    RelinkParents<Comp>(f.all(), loaded, [] { return 7; });
    EXPECT_EQ(child->Parent, parent);
    EXPECT_FALSE(parent->IsParent);
    MarkParents<Comp>(f.all());
    EXPECT_TRUE(parent->IsParent);
}
