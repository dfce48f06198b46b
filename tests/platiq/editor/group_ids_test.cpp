/*
 * Checks how group ids are looked up, closed up and replaced across a small list of pads built in
 * place. The steps share that list and build on each other: the ids 3, 7 and 12 first become 1, 2
 * and 3, and the later replacement addresses the new 3, not the old one.
 */
#include "editor_test_support.h"
#include "platiq/editor/group_ids.h"
#include "platiq/model/objekt.h"

using namespace plq;

namespace {

TObjekt* Add(TObjektList& list, std::vector<int32_t> groups, int16_t component = 0)
{
    TObjekt* o = list.Add(NewObjekt());
    o->Kind = KindPad;
    o->Layer = 1;
    o->Groups = std::move(groups);
    o->ComponentId = component;
    return o;
}

}  // namespace

TEST_F(EditorTest, RenumberGroupsKeepsTheOrderOfTheIds)
{
    TObjektList list;
    TObjekt* a = Add(list, {7}, 9);
    TObjekt* b = Add(list, {3, 12}, 4);
    TObjekt* c = Add(list, {12});
    TObjekt* loose = Add(list, {});
    EXPECT_EQ(NextUsedGroupId(1, list), 3);
    EXPECT_EQ(NextUsedGroupId(4, list), 7);
    // -1 means no id is left from the start value upwards; 12 is the highest here.
    EXPECT_EQ(NextUsedGroupId(13, list), -1);

    RenumberGroups(list, false);
    EXPECT_EQ(a->Groups, (std::vector<int32_t>{2}));
    EXPECT_EQ(b->Groups, (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(c->Groups, (std::vector<int32_t>{3}));
    EXPECT_TRUE(loose->Groups.empty());
    EXPECT_EQ(a->ComponentId, 9) << "components stay unless asked";

    // Component ids close up in the same way, 4 to 1 and 9 to 2, while 0 stays 0.
    RenumberGroups(list, true);
    EXPECT_EQ(a->ComponentId, 2);
    EXPECT_EQ(b->ComponentId, 1);
    EXPECT_EQ(loose->ComponentId, 0);

    ReplaceGroupId(3, 8, list);
    EXPECT_EQ(b->Groups, (std::vector<int32_t>{1, 8}));
    EXPECT_EQ(c->Groups, (std::vector<int32_t>{8}));
}
