// Undo and redo snapshots and the deep copy of elements and lists.
#include "project_test_support.h"

#include "platiq/model/undo.h"

#include <unordered_set>

using namespace plq;
using mt::P;

namespace {

// Two linked pads, an autorouted track between them, a component label.
void FillLinkedBoard(TObjektList& list)
{
    // The order of adding matters: tests address pad, SMD pad, track and label as elements 0 to 3.
    TObjekt* a = list.Add(mt::Pad(0, 0, 5000, 2000));
    TObjekt* b = list.Add(mt::Smd(20000, 0, 4000, 4000));
    // Links, StartPad and EndPad are plain pointers into the same list, so a copy has to redirect
    // them to its own elements.
    a->Links = {b};
    b->Links = {a};
    TObjekt* t = list.Add(mt::Track({P(0, 0), P(20000, 0)}));
    t->Autorouted = 1;
    t->StartPad = a;
    t->EndPad = b;
    TObjekt* label = list.Add(mt::Text(0, 5000, {{P(0, 5000), P(1000, 6000)}}));
    label->Form = 1;
    label->Package = "DIL8";
    // Gives the tests a selection that restored and copied elements must not keep.
    a->Selected = 1;
}

// Every reference of the list points into the list itself.
void ExpectSelfContained(const TObjektList& list)
{
    // Looks up addresses without following them, so even a dangling pointer is reported instead of
    // dereferenced. A null track end passes; a null link fails.
    std::unordered_set<const TObjekt*> members(list.begin(), list.end());
    for (const TObjekt* o : list) {
        for (const TObjekt* l : o->Links)
            EXPECT_TRUE(members.count(l)) << "link out of the list";
        EXPECT_TRUE(!o->StartPad || members.count(o->StartPad)) << "start pad out of the list";
        EXPECT_TRUE(!o->EndPad || members.count(o->EndPad)) << "end pad out of the list";
    }
}

class UndoTest : public ProjectTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first, then a new project, so that the snapshot counts below
        // start from empty lists.
        ProjectTest::SetUp();
        NewProject();
    }
};

}  // namespace

TEST_F(UndoTest, DepthLimitKeepsUndoDepthPlusOneSnapshots)
{
    ASSERT_EQ(Project.UndoDepth, 50);
    for (int i = 0; i < 60; ++i) {
        G.PlatineWidth = 1000 + i;  // tells the snapshots apart
        PushUndo();
    }
    // 60 pushes against a limit of 51 drop the oldest 9, which leaves widths 1009 to 1059 with the
    // newest at the back.
    ASSERT_EQ(UndoList().size(), 51u);
    EXPECT_EQ(UndoList().front()->PlatineWidth, 1009) << "the first 9 are gone";
    EXPECT_EQ(UndoList().back()->PlatineWidth, 1059);
}

TEST_F(UndoTest, PushEmptiesTheRedoListAndMarksModified)
{
    PushUndo();
    ASSERT_TRUE(UndoStep());
    EXPECT_EQ(RedoList().size(), 1u);
    // The first push already marked the project, so the flag is cleared to show that the second
    // push sets it again.
    G.Modified = 0;
    PushUndo();
    EXPECT_TRUE(RedoList().empty());
    EXPECT_EQ(G.Modified, 1);
}

TEST_F(UndoTest, NoUndoTakesNoSnapshotAndCopiesNothing)
{
    G.NoUndo = 1;
    PushUndo();
    EXPECT_TRUE(UndoList().empty());
    TObjektList src, dst;
    src.Add(mt::Pad(0, 0, 5000, 2000));
    // The flag also turns the list copy into a no-op, so code that needs a real copy cannot use
    // this function while NoUndo is set.
    CopyObjektList(dst, src);
    EXPECT_TRUE(dst.Empty());
}

TEST_F(UndoTest, UndoAndRedoRestoreElementsZeroPointAndSizeWithLiveLinks)
{
    FillLinkedBoard(G.Objekte);
    G.Nullpunkt = {10, 20};
    PushUndo();
    // The change: a new zero point and size, the track deleted.
    G.Nullpunkt = {30, 40};
    G.PlatineWidth = 777;
    // Element 2 is the track; its removal leaves both pads and the label, hence the count of 3
    // after redo.
    G.Objekte.Delete(2);

    // Undo first moves the present state to the redo list, so both the live board and that
    // snapshot need links within their own elements.
    ASSERT_TRUE(UndoStep());
    EXPECT_EQ(G.Nullpunkt, (TPoint{10, 20}));
    EXPECT_EQ(G.PlatineWidth, 1600000);
    ASSERT_EQ(G.Objekte.Count(), 4);
    for (const TObjekt* o : G.Objekte)
        EXPECT_EQ(o->Selected, 0) << "undo results are never selected";
    EXPECT_EQ(G.Objekte[0]->Links, (std::vector<TObjekt*>{G.Objekte[1]}));
    EXPECT_EQ(G.Objekte[2]->StartPad, G.Objekte[0]);
    EXPECT_EQ(G.Objekte[2]->EndPad, G.Objekte[1]);
    ExpectSelfContained(G.Objekte);
    ASSERT_EQ(RedoList().size(), 1u);
    ExpectSelfContained(RedoList().back()->Elements);

    ASSERT_TRUE(RedoStep());
    EXPECT_EQ(G.Nullpunkt, (TPoint{30, 40}));
    EXPECT_EQ(G.PlatineWidth, 777);
    ASSERT_EQ(G.Objekte.Count(), 3);
    EXPECT_EQ(G.Objekte[0]->Links, (std::vector<TObjekt*>{G.Objekte[1]}));
    ExpectSelfContained(G.Objekte);
    // Redo works the other way round and puts the state it replaces back on the undo list.
    ASSERT_EQ(UndoList().size(), 1u);
    ExpectSelfContained(UndoList().back()->Elements);

    // Freeing snapshots never touches the live elements (the sanitizer would tell).
    PushUndo();
    // If a snapshot shared elements with the board, clearing it here would leave the links read
    // next dangling.
    UndoList().clear();
    EXPECT_EQ(G.Objekte[0]->Links.size(), 1u);
    // With nothing to redo, the step reports false.
    EXPECT_FALSE(RedoStep());
}

TEST_F(UndoTest, DropLastUndoFreesTheNewestOnly)
{
    G.PlatineWidth = 1;
    PushUndo();
    G.PlatineWidth = 2;
    PushUndo();
    DropLastUndo();
    ASSERT_EQ(UndoList().size(), 1u);
    EXPECT_EQ(UndoList().back()->PlatineWidth, 1);
    DropLastUndo();
    // The list is already empty by now; one more call must do nothing.
    DropLastUndo();
    EXPECT_TRUE(UndoList().empty());
}

TEST_F(UndoTest, EachBoardKeepsItsOwnUndoLists)
{
    PushUndo();
    AddPlatine("Zwei", 1000000, 1000000);
    // Adding a board also makes it the current one, and UndoList() refers to the current board.
    EXPECT_TRUE(UndoList().empty());
    PushUndo();
    PushUndo();
    SwitchPlatine(0);
    EXPECT_EQ(UndoList().size(), 1u);
    SwitchPlatine(1);
    EXPECT_EQ(UndoList().size(), 2u);
}

TEST_F(UndoTest, CopyObjektCopiesWhatTheKindOwns)
{
    TObjektList list;
    FillLinkedBoard(list);
    TObjekt* zone = list.Add(mt::Zone({P(0, 0), P(10, 0), P(10, 10)}));
    zone->Closed = 0;  // still being drawn
    zone->Groups = {3, 4};
    zone->Reserved3[5] = 42;
    zone->Printing = 1;
    TObjekt* value = list.Add(mt::Text(0, 0, {{P(0, 0), P(1, 1)}}));
    value->Form = 2;
    value->Package = "not copied";

    for (TObjekt* src : list) {
        auto copy = NewObjekt();
        CopyObjekt(*src, *copy);
        // Copying marks the source as well, which is why it cannot be const. The relinking after a
        // partial copy starts with these marks cleared.
        EXPECT_EQ(src->Copied, 1);
        EXPECT_EQ(copy->Printing, 0);
        EXPECT_EQ(copy->Points, src->Points);
        EXPECT_EQ(copy->Groups, src->Groups);
        EXPECT_EQ(copy->Reserved3, src->Reserved3);
        EXPECT_EQ(copy->Strokes.Count(), src->Strokes.Count());
        for (int i = 0; i < copy->Strokes.Count(); ++i) {
            // The strokes must be separate objects with equal points, so that source and copy can
            // be freed independently.
            EXPECT_NE(copy->Strokes[i], src->Strokes[i]);
            EXPECT_EQ(copy->Strokes[i]->Points, src->Strokes[i]->Points);
        }
    }
    auto zoneCopy = NewObjekt();
    CopyObjekt(*zone, *zoneCopy);
    EXPECT_EQ(zoneCopy->Closed, 1) << "a zone copied while it is drawn comes out closed";
    auto idCopy = NewObjekt();
    CopyObjekt(*list[3], *idCopy);
    EXPECT_EQ(idCopy->Package, "DIL8") << "an identifier label carries the component block";
    auto valueCopy = NewObjekt();
    CopyObjekt(*value, *valueCopy);
    EXPECT_EQ(valueCopy->Package, "") << "a value label does not";
}

TEST_F(UndoTest, CopyingASubsetDropsLinksToElementsLeftBehind)
{
    TObjektList src;
    FillLinkedBoard(src);
    TObjekt* lonely = src.Add(mt::Pad(50000, 0, 5000, 2000));
    // A one-way link to an element that is copied in neither round below, so it must vanish from
    // both copies.
    src[0]->Links.push_back(lonely);
    // Copy the first pad and the track only, behind an element already there.
    TObjektList dst;
    dst.Add(mt::Pad(0, 0, 1000, 500));
    for (TObjekt* o : src)
        o->Copied = 0;
    for (int i : {0, 2})
        CopyObjekt(*src[i], *dst.Add(NewObjekt()));
    // The last argument is the index of the first copy in dst. Element 0 was there before, so the
    // pad became 1 and the track 2.
    RelinkPadLinks(src, dst, 1);
    RelinkTrackEnds(src, dst, 1);
    EXPECT_TRUE(dst[1]->Links.empty()) << "neither the SMD pad nor the lonely pad was copied";
    EXPECT_EQ(dst[2]->StartPad, dst[1]);
    EXPECT_EQ(dst[2]->EndPad, nullptr);
    // The pads and the track, in Src order, behind those.
    for (TObjekt* o : src)
        o->Copied = 0;
    for (int i : {0, 1, 2})
        CopyObjekt(*src[i], *dst.Add(NewObjekt()));
    // Elements 3 to 5 are the second round of copies; links must lead to these and not to the
    // earlier copy of the same pad at index 1.
    RelinkPadLinks(src, dst, 3);
    RelinkTrackEnds(src, dst, 3);
    EXPECT_EQ(dst[3]->Links, (std::vector<TObjekt*>{dst[4]}));
    EXPECT_EQ(dst[4]->Links, (std::vector<TObjekt*>{dst[3]}));
    EXPECT_EQ(dst[5]->StartPad, dst[3]);
    EXPECT_EQ(dst[5]->EndPad, dst[4]);
    RelinkPadLinks(src, dst, 99);  // beyond the end: nothing
}

TEST_F(UndoTest, CopyObjektListIgnoresLeftoverCopiedMarks)
{
    TObjektList src;
    FillLinkedBoard(src);
    src[1]->Copied = 0;
    src[0]->Copied = 1;
    src[3]->Copied = 1;  // stale marks of an earlier copy
    TObjektList dst;
    dst.Add(mt::Pad(0, 0, 1, 1));
    CopyObjektList(dst, src);
    // The element already in dst is gone: the list copy replaces the contents, whereas CopyObjekt
    // with Add appends.
    ASSERT_EQ(dst.Count(), 4);
    EXPECT_EQ(dst[0]->Links, (std::vector<TObjekt*>{dst[1]}));
    EXPECT_EQ(dst[2]->StartPad, dst[0]);
    EXPECT_EQ(dst[2]->EndPad, dst[1]);
    EXPECT_EQ(dst[0]->Selected, 0);
    ExpectSelfContained(dst);
    // Emptying the target first would destroy the source here, so this case needs its own exit.
    CopyObjektList(dst, dst);  // onto itself: nothing happens
    EXPECT_EQ(dst.Count(), 4);
}

TEST_F(UndoTest, NonAutoroutedTrackEndsNeverPointIntoTheSource)
{
    TObjektList src;
    FillLinkedBoard(src);
    src[2]->Autorouted = 0;  // an edit cleared the flag, the pointers stayed
    TObjektList dst;
    CopyObjektList(dst, src);
    // Accepts ends that are null or redirected. Pointers taken over unchanged would refer to pads
    // of src and dangle once that list is freed.
    ExpectSelfContained(dst);
}
