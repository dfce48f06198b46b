// The element list and the editing core: references on delete, selection
// with companions, repaint requests, visibility, bounds, grid snap, new
// tracks and vertex tidying.
#include "project_test_support.h"

#include "platiq/model/objekt_list.h"
#include "platiq/model/undo.h"

using namespace plq;
using mt::P;

namespace {

class ObjektListTest : public ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        // An empty project, so that element indices start at 0 and there is a current board.
        NewProject();
    }
};

// A component of a pad, an SMD pad and its two labels (the value label hidden).
void AddComponent(int16_t id)
{
    TObjektList& l = G.Objekte;
    l.Add(mt::Pad(0, 0, 5000, 2000));
    l.Add(mt::Smd(10000, 0, 3000, 3000));
    l.Add(mt::Text(0, 5000, {{P(0, 0), P(1, 1)}}));
    l.Add(mt::Text(0, 9000, {{P(0, 0), P(1, 1)}}));
    // Counts back from the end, so the component can be added behind other elements. Form 1 and 2
    // mark the two labels, and Fill 0 hides the second.
    for (int i = l.Count() - 4; i < l.Count(); ++i)
        l[i]->ComponentId = id;
    l[l.Count() - 2]->Form = 1;
    l[l.Count() - 1]->Form = 2;
    l[l.Count() - 1]->Fill = 0;
}

std::vector<int> SelectedIndices()
{
    std::vector<int> out;
    for (int i = 0; i < G.Objekte.Count(); ++i)
        if (G.Objekte[i]->Selected)
            out.push_back(i);
    return out;
}

}  // namespace

// The list must clear every reference by which its elements know the deleted one: links,
// connections and both track ends. Element b stands twice in a's links, so removing just the first
// match would leave a dangling pointer.
TEST_F(ObjektListTest, DeletingAnElementClearsEveryReferenceToIt)
{
    TObjektList list;
    TObjekt* a = list.Add(mt::Pad(0, 0, 5000, 2000));
    TObjekt* b = list.Add(mt::Pad(10000, 0, 5000, 2000));
    TObjekt* c = list.Add(mt::Smd(20000, 0, 3000, 3000));
    TObjekt* t = list.Add(mt::Track({P(0, 0), P(20000, 0)}));
    a->Links = {b, c, b};
    c->Links = {b, a};
    t->StartPad = b;
    t->EndPad = b;
    a->Connected = {b};
    list.Delete(1);
    EXPECT_EQ(a->Links, (std::vector<TObjekt*>{c}));
    EXPECT_EQ(c->Links, (std::vector<TObjekt*>{a}));
    EXPECT_EQ(t->StartPad, nullptr);
    EXPECT_EQ(t->EndPad, nullptr);
    EXPECT_TRUE(a->Connected.empty());

    t->StartPad = a;
    // The result is the number of elements removed. With a and c deleted the track remains, and
    // its start pad must be cleared here just as with Delete.
    EXPECT_EQ(list.DeleteIf([](const TObjekt& o) { return o.Kind == KindPad || o.Kind == KindSmdPad; }), 2);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(t->StartPad, nullptr);
}

// Ownership moves but the elements stay where they are, so pointers taken from b before the call
// still hold in a.
TEST_F(ObjektListTest, AppendAllMovesEveryElementInOrder)
{
    TObjektList a, b;
    a.Add(mt::Pad(0, 0, 1, 1));
    TObjekt* second = b.Add(mt::Pad(1, 0, 1, 1));
    TObjekt* third = b.Add(mt::Pad(2, 0, 1, 1));
    a.AppendAll(std::move(b));
    ASSERT_EQ(a.Count(), 3);
    EXPECT_EQ(a[1], second);
    EXPECT_EQ(a[2], third);
    EXPECT_TRUE(b.Empty());
}

TEST_F(ObjektListTest, SelectingAComponentMemberSelectsItAllWithItsHiddenLabel)
{
    AddComponent(4);
    G.Objekte.Add(mt::Pad(50000, 0, 5000, 2000));
    SetObjektSelected(0, 1, false);
    EXPECT_EQ(SelectedIndices(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(G.Objekte[2]->Strokes[0]->Selected, 1) << "a text carries its strokes";
    SetObjektSelected(1, 0, false);
    EXPECT_TRUE(SelectedIndices().empty());
}

TEST_F(ObjektListTest, LabelsAndAltSelectAlone)
{
    AddComponent(4);
    SetObjektSelected(3, 1, false);
    EXPECT_TRUE(SelectedIndices().empty()) << "a hidden label is never selected on its own";
    SetObjektSelected(2, 1, false);
    EXPECT_EQ(SelectedIndices(), (std::vector<int>{2})) << "a label does not pull its component in";
    // Clears the label first, so the next result shows what the Alt selection alone adds.
    SetObjektSelected(2, 0, false);
    SetObjektSelected(0, 1, true);
    EXPECT_EQ(SelectedIndices(), (std::vector<int>{0})) << "with Alt the element goes alone";
}

// The last entry of Groups is the outermost group. Elements a {1, 7} and b {7} share 7 and belong
// together, while c {7, 2} ends in 2 and stays apart although it contains 7. The element asked for
// comes first in the result, then its companions.
TEST_F(ObjektListTest, GroupCompanionsFollowTheOutermostGroup)
{
    TObjektList& l = G.Objekte;
    TObjekt* a = l.Add(mt::Pad(0, 0, 1, 1));
    TObjekt* b = l.Add(mt::Pad(0, 0, 1, 1));
    TObjekt* c = l.Add(mt::Pad(0, 0, 1, 1));
    TObjekt* d = l.Add(mt::Pad(0, 0, 1, 1));
    TObjekt* lone = l.Add(mt::Pad(0, 0, 1, 1));
    a->Groups = {1, 7};
    b->Groups = {7};
    c->Groups = {7, 2};  // inner group 7 of another outer group
    d->Groups = {0};
    lone->Groups = {0};
    EXPECT_EQ(GroupCompanions(b), (std::vector<TObjekt*>{b, a}));
    EXPECT_EQ(GroupCompanions(c), (std::vector<TObjekt*>{c}));
    EXPECT_EQ(GroupCompanions(d), (std::vector<TObjekt*>{d})) << "group 0 is no group";
}

TEST_F(ObjektListTest, InvalidationGoesThroughTheHook)
{
    TObjekt* pad = G.Objekte.Add(mt::Pad(10000, -20000, 5000, 2000));
    pad->Clearance = 0;
    // A repaint request must be harmless while no hook is set; nor may it turn up later, as the
    // single rectangle below shows.
    SetObjektSelected(0, 1, false);  // no hook: nothing happens
    std::vector<QRect> rects;
    SetRepaintArea([&](TViewArea v, const QRect& r) {
        EXPECT_EQ(v, TViewArea::Board);
        rects.push_back(r);
    });
    // Board y runs upwards and pixel y downwards, so the pad's upper edge at -15000 becomes pixel
    // 150. Less the scroll position and widened by 5, the area runs from (15, 105) to (125, 215).
    G.Zoom = 0.01;
    G.BoardScrollPos = {30, 40};
    InvalidateObjekt(*pad);
    ASSERT_EQ(rects.size(), 1u);
    // ObjektRect (5000..15000, -25000..-15000) at 0.01 px/unit, scrolled, grown by 5.
    EXPECT_EQ(rects[0], QRect(QPoint(50 - 30 - 5, 150 - 40 - 5), QPoint(150 - 30 + 5, 250 - 40 + 5)));
}

TEST_F(ObjektListTest, LayerVisibilityFollowsTheCurrentBoard)
{
    TPlatine& board = CurrentBoard()->Platine;
    // Entry 0 is layer 1, so layers 1, 4 and 7 are on. Layer 0 counts as visible all the same, and
    // layer 8 lies outside the table.
    board.LayerVisible = {1, 0, 0, 1, 0, 0, 1};
    EXPECT_TRUE(LayerVisible(0));
    EXPECT_TRUE(LayerVisible(1));
    EXPECT_FALSE(LayerVisible(3));
    EXPECT_FALSE(LayerVisible(8));
    G.RealAnsichtOn = 1;
    EXPECT_TRUE(LayerVisible(3)) << "the photo view shows every layer";
    G.RealAnsichtOn = 0;

    auto via = mt::Pad(0, 0, 5000, 2000, PadRound, 3);
    via->Via = 1;
    EXPECT_TRUE(ObjektOnVisibleLayer(*via)) << "a via shows while any copper layer does";
    // Layers 4 and 7 are still on, but they are not copper and do not keep the via visible.
    board.LayerVisible[0] = 0;
    EXPECT_FALSE(ObjektOnVisibleLayer(*via));
    board.LayerVisible[0] = 1;
    EXPECT_FALSE(ObjektShownOnLayer(*via, 3));
    EXPECT_TRUE(ObjektShownOnLayer(*via, 1));

    auto keepOut = mt::Zone({P(0, 0), P(1, 0), P(1, 1)}, 1000, 1);
    keepOut->KeepOut = 1;
    G.ActiveLayer = 1;
    EXPECT_FALSE(ObjektVisible(*keepOut)) << "without a ground plane";
    G.AutoMasse[0] = 1;
    EXPECT_TRUE(ObjektVisible(*keepOut));
    G.ActiveLayer = 3;
    EXPECT_FALSE(ObjektVisible(*keepOut)) << "only on the active layer";
}

// A via on a copper layer reaches the other outer copper layer too, and inner layer 5 only once
// inner layers are switched on. On layer 2 the flag does not extend the pad to copper, yet two
// flagged pads pass as sharing copper whatever their layers.
TEST_F(ObjektListTest, LayerMembershipAndSharedCopper)
{
    auto via = mt::Pad(0, 0, 5000, 2000, PadRound, 1);
    via->Via = 1;
    auto silkVia = mt::Pad(0, 0, 5000, 2000, PadRound, 2);
    silkVia->Via = 1;
    EXPECT_TRUE(ObjektOnLayer(*via, 3));
    EXPECT_FALSE(ObjektOnLayer(*via, 5));
    G.InnerLayers = 1;
    EXPECT_TRUE(ObjektOnLayer(*via, 5));
    EXPECT_FALSE(ObjektOnLayer(*silkVia, 1)) << "not a via on a silkscreen layer";

    auto k1 = mt::Track({P(0, 0), P(1, 1)}, 100, 1);
    auto k2 = mt::Track({P(0, 0), P(1, 1)}, 100, 3);
    auto b1 = mt::Track({P(0, 0), P(1, 1)}, 100, 2);
    EXPECT_FALSE(ShareCopperLayer(*k1, *k2));
    EXPECT_TRUE(ShareCopperLayer(*k1, *k1));
    EXPECT_TRUE(ShareCopperLayer(*via, *k2));
    EXPECT_FALSE(ShareCopperLayer(*b1, *via));
    EXPECT_TRUE(ShareCopperLayer(*silkVia, *via)) << "two via-flagged pads always may";
}

TEST_F(ObjektListTest, BoundsOfSelectionAndBoard)
{
    EXPECT_EQ(SelectionBounds(), (TRect{}));
    EXPECT_EQ(AllObjektsBounds(), (TRect{}));
    TObjekt* a = G.Objekte.Add(mt::Pad(0, 0, 1000, 500));
    TObjekt* b = G.Objekte.Add(mt::Pad(10000, 5000, 1000, 500));
    // Without clearance the bounds are the centre plus and minus the outer radius: b spans 9000 to
    // 11000 by 4000 to 6000.
    a->Clearance = b->Clearance = 0;
    EXPECT_EQ(SelectionBounds(), (TRect{}));
    EXPECT_EQ(AllObjektsBounds(), (TRect{-1000, -1000, 11000, 6000}));
    b->Selected = 1;
    EXPECT_EQ(SelectionBounds(), (TRect{9000, 4000, 11000, 6000}));
    EXPECT_EQ(SelectionCentre(), P(10000, 5000));
}

TEST_F(ObjektListTest, GridSnapSurvivesAFineGridFarFromTheZeroPoint)
{
    // The point lies 1.68e8 units from the zero point on either axis, which makes 1.68e14 grid
    // steps of 1e-6, far more than a 32-bit integer holds.
    G.Raster = 1e-6;
    G.Nullpunkt = {268000000, -268000000};
    EXPECT_NO_THROW(SnapToGrid(P(1e8, -1e8)));
    G.Raster = 12700;
    G.Nullpunkt = {12345, -6789};
    const TFPoint q = SnapToGrid(P(100000, 55555));
    // std::remainder measures to the nearest multiple, so a point slightly below a grid line gives
    // almost 0 and not almost 12700. The tolerance covers the rounding of float coordinates.
    EXPECT_NEAR(std::remainder(q.x - 12345.0, 12700.0), 0, 0.01);
    EXPECT_NEAR(std::remainder(q.y + 6789.0, 12700.0), 0, 0.01);
}

TEST_F(ObjektListTest, StartNewTrackIsOneUndoStep)
{
    G.TrackWidth = 3000;
    G.ActiveLayer = 1;
    TObjekt* t = StartNewTrack(G.Objekte);
    EXPECT_EQ(UndoList().size(), 1u);
    EXPECT_TRUE(UndoList().back()->Elements.Empty());
    EXPECT_EQ(t->Kind, KindTrack);
    EXPECT_EQ(t->Width, 3000);
    EXPECT_EQ(t->Layer, 1);
    EXPECT_EQ(t->Clearance, 4000);
    EXPECT_EQ(G.Objekte.Count(), 1);
}

TEST_F(ObjektListTest, OptimizeNodesTidiesTracksAndZones)
{
    struct Case {
        const char* what;
        uint8_t kind;
        std::vector<TFPoint> in;
        std::vector<TFPoint> out;
        uint8_t optimize = 1;
    };
    // Results are compared vertex by vertex. In the last case the outline closes from (0, 0)
    // through (10000, 0) to (20000, 0), so vertex 0 is the straight-through one and the result
    // starts at the former vertex 1.
    const std::vector<Case> cases = {
        {"near duplicates go, the later one stays", KindTrack, {P(0, 0), P(2, 1), P(10000, 0)}, {P(2, 1), P(10000, 0)}},
        {"a track keeps two vertices", KindTrack, {P(0, 0), P(1, 1)}, {P(0, 0), P(1, 1)}},
        {"a zone keeps three", KindZone, {P(0, 0), P(1, 0), P(2, 0)}, {P(0, 0), P(1, 0), P(2, 0)}},
        {"straight-through vertex", KindTrack, {P(0, 0), P(5000, 0), P(20000, 0), P(20000, 9000)},
         {P(0, 0), P(20000, 0), P(20000, 9000)}},
        {"kept while the setting is off", KindTrack, {P(0, 0), P(5000, 0), P(20000, 0)},
         {P(0, 0), P(5000, 0), P(20000, 0)}, 0},
        {"a turn back is no straight line", KindTrack, {P(0, 0), P(20000, 0), P(10000, 0)},
         {P(0, 0), P(20000, 0), P(10000, 0)}},
        {"zone: vertex 0 between the last and vertex 1", KindZone,
         {P(10000, 0), P(20000, 0), P(20000, 20000), P(0, 20000), P(0, 0)},
         {P(20000, 0), P(20000, 20000), P(0, 20000), P(0, 0)}},
    };
    for (const Case& c : cases) {
        G.OptimizeTracks = c.optimize;
        auto o = c.kind == KindTrack ? mt::Track(c.in, 1000) : mt::Zone(c.in, 1000);
        OptimizeNodes(*o);
        EXPECT_EQ(o->Points, c.out) << c.what;
    }
    G.OptimizeTracks = 1;
    // A pad on the track's layer pins the vertex.
    G.Objekte.Add(mt::Pad(5000, 4000, 3000, 1000, PadRound, 1));
    // The pad's centre is 4000 from the vertex at (5000, 0) and its radius is 3000, so the vertex
    // is kept even though the pad does not cover its position.
    auto t = mt::Track({P(0, 0), P(5000, 0), P(20000, 0)}, 1000, 1);
    OptimizeNodes(*t);
    EXPECT_EQ(t->Points.size(), 3u);
    auto other = mt::Track({P(0, 0), P(5000, 0), P(20000, 0)}, 1000, 3);
    OptimizeNodes(*other);
    EXPECT_EQ(other->Points.size(), 2u) << "a pad on another layer does not";
}
