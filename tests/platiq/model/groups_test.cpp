/*
 * Exercises grouping, component numbering, component centres and pick-and-place markers against
 * the global state G. Most tests put elements into the board list G.Objekte or the macro preview
 * list G.MakroObjekte, call one function and then read the elements' fields back through the raw
 * pointers kept from adding them. Component id 0 marks an element without a component on the
 * board, but as an argument to the component queries it selects the macro preview. Where a
 * function must leave elements alone, text dumps of the list from before and after the call are
 * compared.
 */
#include "platiq/model/groups.h"

#include "model_test_support.h"
#include "objekt_dump.h"
#include "platform/errors.h"
#include "platiq/model/outline.h"

#include <cmath>
#include <functional>
#include <memory>

using namespace plq;
using mt::P;

namespace {

// The list takes ownership and the returned raw pointer stays usable until the element is deleted
// or the list cleared. Tests use it to set further fields after the element is in the list. Groups
// runs from innermost to outermost, so {12, 4} is group 12 inside group 4.
TObjekt* AddTo(TObjektList& list, std::unique_ptr<TObjekt> o, int16_t component = 0,
               std::vector<int32_t> groups = {}, bool selected = false)
{
    o->ComponentId = component;
    o->Groups = std::move(groups);
    o->Selected = selected ? 1 : 0;
    return list.Add(std::move(o));
}

TObjekt* Add(std::unique_ptr<TObjekt> o, int16_t component = 0, std::vector<int32_t> groups = {},
             bool selected = false)
{
    return AddTo(G.Objekte, std::move(o), component, std::move(groups), selected);
}

// An identifier label of a component.
std::unique_ptr<TObjekt> IdLabel(double x, double y)
{
    auto t = mt::Text(x, y, {{P(x, y), P(x + 3000, y)}});
    // Form 1 is what makes a text the identifier label; the tests hang the pick-and-place fields
    // (PlaceSet, PlaceCentre, PlaceOffset, PlaceRotation) on this element.
    t->Form = 1;
    return t;
}

// One line per element in list order, so a changed order shows up as a difference just like a
// changed field.
std::string DumpAll(const TObjektList& list)
{
    std::string s;
    for (const TObjekt* o : list)
        s += mt::DumpObjekt(*o) + "\n";
    return s;
}

}  // namespace

TEST_F(ModelTest, NextFreeIdCountsOutermostGroupsAndComponents)
{
    // The count starts from 1 even with nothing there, so the first id handed out is 2, not 1.
    EXPECT_EQ(NextFreeId(true), 2) << "an empty board";
    EXPECT_EQ(NextFreeId(false), 2);
    Add(mt::Pad(0, 0, 1000, 100), 7, {12, 4});
    Add(mt::Pad(0, 0, 1000, 100), 3, {9});
    // The highest component id is 7, which gives 8. The outermost groups are 4 and 9, which gives
    // 10; counting group 12 would give 13.
    EXPECT_EQ(NextFreeId(true), 8);
    EXPECT_EQ(NextFreeId(false), 10) << "inner group 12 does not count, only the outermost";
}

// A unit is an outermost group, else a component, else a single loose element. Grouping needs at
// least two selected units; with fewer, no element may change. In the first case {5} and {2, 5}
// share outermost group 5 and so are one unit.
TEST_F(ModelTest, GroupingASingleUnitChangesNothing)
{
    struct Case {
        const char* what;
        std::function<void()> build;
        bool grouped;
    };
    const Case cases[] = {
        {"one existing group",
         [] {
             Add(mt::Pad(0, 0, 1000, 100), 0, {5}, true);
             Add(mt::Track({P(0, 0), P(1, 1)}), 0, {2, 5}, true);
         },
         false},
        {"one component without groups",
         [] {
             Add(mt::Pad(0, 0, 1000, 100), 3, {}, true);
             Add(mt::Pad(0, 0, 1000, 100), 3, {}, true);
         },
         false},
        {"one loose element", [] { Add(mt::Pad(0, 0, 1000, 100), 0, {}, true); }, false},
        {"nothing selected", [] { Add(mt::Pad(0, 0, 1000, 100), 0, {}, false); }, false},
        {"a group and a loose element",
         [] {
             Add(mt::Pad(0, 0, 1000, 100), 0, {5}, true);
             Add(mt::Pad(0, 0, 1000, 100), 0, {}, true);
         },
         true},
        {"two groups",
         [] {
             Add(mt::Pad(0, 0, 1000, 100), 0, {5}, true);
             Add(mt::Pad(0, 0, 1000, 100), 0, {6}, true);
         },
         true},
        {"two components",
         [] {
             Add(mt::Pad(0, 0, 1000, 100), 3, {}, true);
             Add(mt::Pad(0, 0, 1000, 100), 4, {}, true);
         },
         true},
        {"a group and a component",
         [] {
             Add(mt::Pad(0, 0, 1000, 100), 3, {8}, true);
             Add(mt::Pad(0, 0, 1000, 100), 4, {}, true);
         },
         true},
    };
    for (const Case& c : cases) {
        G.Objekte.Clear();
        c.build();
        // Its group 40 is the highest on the board, so the new group must be 41. This shows that
        // unselected elements count when the id is chosen, although they do not join the group.
        Add(mt::Pad(0, 0, 1000, 100), 0, {40}, false);  // an unselected bystander
        const std::string before = DumpAll(G.Objekte);
        GroupSelection();
        if (!c.grouped) {
            EXPECT_EQ(DumpAll(G.Objekte), before) << c.what;
            continue;
        }
        for (const TObjekt* o : G.Objekte) {
            if (!o->Selected) {
                EXPECT_EQ(o->Groups, std::vector<int32_t>{40}) << c.what;
                continue;
            }
            ASSERT_FALSE(o->Groups.empty()) << c.what;
            // The new id is appended at the back, so the groups an element already had stay nested
            // inside it.
            EXPECT_EQ(o->Groups.back(), 41) << c.what << ": the new outermost group";
        }
    }
}

TEST_F(ModelTest, UngroupTakesOffTheOutermostGroupOfTheSelection)
{
    TObjekt* a = Add(mt::Pad(0, 0, 1000, 100), 0, {3, 7}, true);
    // Shares outermost group 7 with the first element but is not selected, so it keeps that group:
    // ungrouping goes by selection, not by group membership.
    TObjekt* b = Add(mt::Pad(0, 0, 1000, 100), 0, {7}, false);
    TObjekt* c = Add(mt::Pad(0, 0, 1000, 100), 0, {}, true);
    UngroupSelection();
    EXPECT_EQ(a->Groups, std::vector<int32_t>{3});
    EXPECT_EQ(b->Groups, std::vector<int32_t>{7});
    EXPECT_TRUE(c->Groups.empty());
}

TEST_F(ModelTest, MakeComponentGivesTheNextIdAfterClearing)
{
    TObjekt* a = Add(mt::Pad(0, 0, 1000, 100), 4, {2}, true);
    TObjekt* b = Add(mt::Pad(0, 0, 1000, 100), 4, {2, 6}, true);
    TObjekt* c = Add(mt::Pad(0, 0, 1000, 100), 2, {6}, false);
    // The selection loses its component ids and groups before the next id is looked up. That order
    // matters: looking up first would find 4 and give 5.
    MakeComponentFromSelection();
    EXPECT_EQ(a->ComponentId, 3) << "4 was the highest; after clearing it 2 is, so 3";
    EXPECT_EQ(b->ComponentId, 3);
    EXPECT_TRUE(a->Groups.empty());
    EXPECT_TRUE(b->Groups.empty());
    EXPECT_EQ(c->ComponentId, 2);
    EXPECT_EQ(c->Groups, std::vector<int32_t>{6});
    // With the bystander's id gone, clearing the selection leaves no component on the board, so
    // numbering falls back to the first id, 2.
    c->ComponentId = 0;
    MakeComponentFromSelection();
    EXPECT_EQ(a->ComponentId, 2) << "the same elements may get their old id again";
}

TEST_F(ModelTest, ComponentMembersLabelsAndSelection)
{
    TObjekt* pad = Add(mt::Pad(0, 0, 1000, 100), 5, {}, true);
    TObjekt* other = Add(mt::Pad(0, 0, 1000, 100), 6, {}, true);
    TObjekt* label = Add(IdLabel(0, 0), 5);
    TObjekt* label2 = Add(IdLabel(0, 0), 5);
    Add(mt::Pad(0, 0, 1000, 100), 6, {}, true);
    Add(mt::Pad(0, 0, 1000, 100), 0, {}, true);
    // Set on the first label alone, and the answer for component 5 is taken from there. Component
    // 6 has no identifier label and therefore reports 0.
    label->PlaceSet = 1;
    label2->Form = 2;  // a hidden value label is a member all the same
    label2->Fill = 0;
    EXPECT_EQ(ComponentMembers(5), (std::vector<TObjekt*>{pad, label, label2}));
    EXPECT_EQ(FindComponentIdText(5), label) << "the first label";
    EXPECT_EQ(FindComponentIdText(6), nullptr);
    EXPECT_EQ(ComponentUsesPickPlace(5), 1);
    EXPECT_EQ(ComponentUsesPickPlace(6), 0);
    // Component 6 has two selected members but is listed once, and the selected loose element adds
    // no id 0.
    EXPECT_EQ(SelectedComponentIds(), (std::vector<int16_t>{5, 6}));
    // The pad of component 5 is selected but its two labels are not, and labels count as members
    // here.
    EXPECT_FALSE(ComponentFullySelected(5));
    EXPECT_TRUE(ComponentFullySelected(6));
    EXPECT_TRUE(ComponentFullySelected(99)) << "no members";
    EXPECT_TRUE(SelectionHasWholeComponent());
    // Now components 5 and 6 are both selected in part. The loose element is still selected, but
    // it does not count as a whole component.
    other->Selected = 0;
    EXPECT_FALSE(SelectionHasWholeComponent());

    // Id 0 asks the macro preview, whose last identifier label counts.
    G.MakroObjekte.Add(IdLabel(0, 0))->PlaceSet = 0;
    EXPECT_EQ(ComponentUsesPickPlace(0), 0);
    G.MakroObjekte.Add(IdLabel(0, 0))->PlaceSet = 1;
    EXPECT_EQ(ComponentUsesPickPlace(0), 1);
}

TEST_F(ModelTest, ComponentCentreFromTheChosenLayers)
{
    EXPECT_EQ(ComponentCentre(3), P(0, 0)) << "no component";
    Add(mt::Pad(0, 0, 1000, 100), 3);
    Add(mt::Pad(20000, 0, 1000, 100), 3);
    EXPECT_EQ(ComponentCentre(3), P(0, 0)) << "no identifier label: (0, 0)";
    Add(mt::Track({P(-50000, 40000), P(-40000, 40000)}, 1000, 2), 3);  // silkscreen
    TObjekt* label = Add(IdLabel(90000, 90000), 3);
    label->PlaceOffset = P(500, 300);
    label->PlaceSet = 1;
    // An arbitrary value that is neither 0 nor 1, so the check below proves that ComponentCentre
    // writes the field. It receives the label's PlaceSet as a side effect of the call.
    G.CentreUsesPickPlace = 7;
    // The pads span x from -1000 to 21000, centre 10000, and lie on y 0. The offset (500, 300) is
    // added in x and subtracted in y, giving (10500, -300).
    EXPECT_EQ(ComponentCentre(3), P(10500, -300)) << "copper only, shifted by the offset (y downwards)";
    EXPECT_EQ(G.CentreUsesPickPlace, 1);
    label->PlaceCentre = 1;
    label->PlaceSet = 0;
    // The offset applies even though PlaceSet is now 0; that flag only changes what is reported in
    // CentreUsesPickPlace.
    EXPECT_EQ(ComponentCentre(3), P(-45000 + 500, 40000 - 300)) << "silkscreen only; the label itself never counts";
    EXPECT_EQ(G.CentreUsesPickPlace, 0);
    label->PlaceCentre = 2;
    // The track's round end reaches 500 x cos 30 beyond its end point.
    EXPECT_EQ(ComponentCentre(3), P(-14716.5 + 500, 19750 - 300)) << "both: x from -50433, y from -1000 to 40500";
    // Taking the track off layer 2 leaves the chosen layer set empty, which triggers the fallback
    // to all members.
    for (TObjekt* o : G.Objekte)
        if (o->Kind == KindTrack)
            o->Layer = 7;
    label->PlaceCentre = 1;
    const TFPoint all = ComponentCentre(3);
    // Nothing on the silkscreen any more: every member counts, the label too.
    const TRect b = ObjektOutlineBounds(*label);
    // The label starts at x 90000, beyond the pads' right edge at 21000, so its right bound ends
    // the span; the track's round end still begins it.
    EXPECT_FLOAT_EQ(all.x, float((-50433.0 + b.Right) / 2 + 500));
}

// The centre must be measured along the component's own axes. At 30 degrees an upright box around
// the turned pads would have its x centre near 10075 before the move, while the true centre turns
// to 13000 x cos 30, about 11258. The unequal pads make this difference visible.
TEST_F(ModelTest, ComponentCentreOfATurnedComponent)
{
    G.ActiveLayer = 1;
    G.AutoMasse[0] = 1;
    // A square pad and a small round pad; in the component's own axes their
    // bounds run from -5000 to 31000 and -5000 to 5000, centre (13000, 0).
    for (double rotation : {30.0, 135.0, -30.0, 90.0}) {
        G.Objekte.Clear();
        TObjekt* square = Add(mt::Pad(0, 0, 5000, 1000, PadSquare), 1);
        TObjekt* small = Add(mt::Pad(30000, 0, 1000, 100), 1);
        square->Thermal = small->Thermal = 1;  // spokes must not count
        square->Clearance = small->Clearance = 4000;
        TObjekt* label = Add(IdLabel(0, 0), 1);
        label->PlaceRotation = rotation;
        // RotateObjekt takes its angle from this global, so it has to be set before the loop. It
        // is then changed to 45, so that a ComponentCentre that left its own angle behind would be
        // noticed.
        G.RotationAngle = rotation;  // turned clockwise like the rotate command turns
        for (TObjekt* o : G.Objekte) {
            RotateObjekt(*o, P(0, 0));
            MoveObjekt(*o, 50000, 20000);
        }
        G.RotationAngle = 45;
        const std::string before = DumpAll(G.Objekte);
        const TFPoint c = ComponentCentre(1);
        // The negative angle matches the clockwise turn made by RotateObjekt. The members were
        // turned about the origin first and moved afterwards, so the shift is added after the
        // rotation.
        const TFPoint expected = RotateFPoint(P(13000, 0), P(0, 0), -rotation);
        EXPECT_NEAR(c.x, expected.x + 50000, 2) << rotation;
        EXPECT_NEAR(c.y, expected.y + 20000, 2) << rotation;
        // Whatever ComponentCentre does to measure the turned members, it must not leave rounding
        // traces in their coordinates, and the two globals checked next must have their old values
        // as well.
        EXPECT_EQ(DumpAll(G.Objekte), before) << "the members are exactly as before";
        EXPECT_EQ(G.RotationAngle, 45);
        EXPECT_EQ(G.NoThermalOutline, 0);
    }
}

TEST_F(ModelTest, ComponentCentreOfTheMacroPreview)
{
    G.MakroObjekte.Add(mt::Pad(0, 0, 1000, 100));
    G.MakroObjekte.Add(mt::Pad(10000, 4000, 1000, 100));
    EXPECT_EQ(ComponentCentre(0), P(5000, 2000)) << "no label: all elements";
    EXPECT_EQ(G.CentreUsesPickPlace, 0);
    TObjekt* label = G.MakroObjekte.Add(IdLabel(50000, 50000));
    label->PlaceSet = 1;
    label->PlaceOffset = P(100, 100);
    // Once there is a label, the label itself is left out: at (50000, 50000) it would pull the
    // centre far away. The pads give (5000, 2000), then the offset applies with y subtracted.
    EXPECT_EQ(ComponentCentre(0), P(5100, 1900));
    EXPECT_EQ(G.CentreUsesPickPlace, 1);
}

// Silkscreen on just one side decides the side: layer 2 is top, layer 4 bottom. Otherwise copper
// decides, and through-hole parts sit opposite their pads, so pads on layer 3 mean top while SMD
// pads there mean bottom. A component is SMD when its SMD pads are at least as many as its
// through-hole pads, which also holds for none of either.
TEST_F(ModelTest, ComponentSideAndSmd)
{
    // Any kind other than the two pad kinds becomes a track on the given layer.
    auto members = [](std::vector<std::pair<uint8_t, uint8_t>> kindLayer) {
        auto list = std::make_shared<TObjektList>();
        for (auto [kind, layer] : kindLayer) {
            auto o = kind == KindSmdPad ? mt::Smd(0, 0, 1000, 1000, layer)
                     : kind == KindPad  ? mt::Pad(0, 0, 1000, 100, PadRound, layer)
                                        : mt::Track({P(0, 0), P(1, 1)}, 100, layer);
            list->Add(std::move(o));
        }
        return list;
    };
    struct Case {
        const char* what;
        std::vector<std::pair<uint8_t, uint8_t>> members;
        bool top;
        bool smd;
    };
    const Case cases[] = {
        {"through-hole pads on layer 3, no silkscreen", {{KindPad, 3}, {KindPad, 3}}, true, false},
        {"SMD pads on layer 1", {{KindSmdPad, 1}, {KindSmdPad, 1}}, true, true},
        {"SMD pads on layer 3", {{KindSmdPad, 3}}, false, true},
        {"through-hole pads on layer 1", {{KindPad, 1}}, false, false},
        {"silkscreen top decides", {{KindSmdPad, 3}, {KindTrack, 2}}, true, true},
        {"silkscreen bottom decides", {{KindPad, 3}, {KindTrack, 4}}, false, false},
        {"silkscreen on both sides falls back to copper", {{KindSmdPad, 1}, {KindTrack, 2}, {KindTrack, 4}}, true, true},
        {"copper on both sides and no silkscreen", {{KindSmdPad, 1}, {KindSmdPad, 3}}, false, true},
        {"more through-hole than SMD pads; any SMD pad makes layer 1 the top",
         {{KindSmdPad, 1}, {KindPad, 1}, {KindPad, 1}},
         true,
         false},
        {"as many SMD as through-hole pads", {{KindSmdPad, 1}, {KindPad, 1}}, true, true},
        {"no pads at all", {{KindTrack, 5}}, false, true},
        {"inner-layer pads do not count", {{KindPad, 5}, {KindSmdPad, 1}}, true, true},
    };
    for (const Case& c : cases) {
        auto list = members(c.members);
        EXPECT_EQ(ComponentOnTopSide(*list), c.top) << c.what;
        EXPECT_EQ(ComponentIsSMD(*list), c.smd) << c.what;
        // The vector borrows the elements from the list, which must outlive it. Both overloads
        // have to give the same answers.
        const std::vector<TObjekt*> v(list->begin(), list->end());
        EXPECT_EQ(ComponentOnTopSide(v), c.top) << c.what;
        EXPECT_EQ(ComponentIsSMD(v), c.smd) << c.what;
    }
}

TEST_F(ModelTest, PickPlaceMarkerOnTheScreen)
{
    Add(mt::Pad(10000, -20000, 1000, 100), 2);
    TObjekt* label = Add(IdLabel(0, 0), 2);
    label->PlaceCentre = 0;
    // The marker reaches 10000 units to each side of the centre (10000, -20000).
    EXPECT_EQ(PickPlaceMarkerRect(2), (TRect{0, -30000, 20000, -10000}));
    QRect area;
    EXPECT_FALSE(PickPlaceMarkerArea(2, area)) << "no pick-and-place, no marker";
    label->PlaceSet = 1;
    G.Zoom = 0.001;
    G.BoardScrollPos = {3, 4};
    ASSERT_TRUE(PickPlaceMarkerArea(2, area));
    // Board (0, -10000) is pixel (0 - 3, 10 - 4); (20000, -30000) is (20 - 3, 30 - 4); 2 pixels around.
    EXPECT_EQ(area, QRect(QPoint(-5, 4), QPoint(19, 28)));
}

TEST_F(ModelTest, MacroPreviewFitsItsVisibleElements)
{
    // The pad spans 20000 units each way. The two labels added next lie far outside, one with Fill
    // 0 and one with Drawn 0; counting either would shrink the scale considerably.
    G.MakroObjekte.Add(mt::Pad(0, 0, 10000, 100));
    auto hidden = IdLabel(500000, 500000);
    hidden->Fill = 0;
    G.MakroObjekte.Add(std::move(hidden));
    auto undrawn = IdLabel(-500000, 500000);
    undrawn->Drawn = 0;
    G.MakroObjekte.Add(std::move(undrawn));
    const QRect box(5, 7, 220, 120);
    const std::string before = DumpAll(G.MakroObjekte);
    const TMakroPreviewFit fit = ZoomMakroPreview(box);
    // A margin of 10 pixels on each side leaves 200 x 100 pixels. Width would allow 200 / 20000 =
    // 0.01, height 100 / 20000 = 0.005, and the smaller one wins.
    EXPECT_DOUBLE_EQ(fit.Scale, 0.005) << "the height limits: 100 pixels for 20000 units";
    // The pad's left edge is at -50 pixels from its centre, 60 pixels centre it in the width of
    // 220, and 5 is the box's left edge. Vertically it is again 50 pixels, then the box top 7 and
    // the margin 10.
    EXPECT_EQ(G.ViewOrigin, (TPoint{-50 - 60 - 5, -50 - 7 - 10}));
    // The negative y extent turns the axis over, since board y grows upwards and pixels grow
    // downwards. 500 pixels per 100000 units is the scale 0.005.
    EXPECT_EQ(fit.Mapping.WindowExt, (TPoint{100000, -100000}));
    EXPECT_EQ(fit.Mapping.ViewportExt, (TPoint{500, 500}));
    EXPECT_EQ(fit.Mapping.WindowOrg, (TPoint{-10000, 10000}));
    EXPECT_EQ(fit.Mapping.ViewportOrg, (TPoint{65, 17}));
    EXPECT_EQ(MakroPreviewMapping().ViewportOrg, (TPoint{65, 17}));
    EXPECT_EQ(DumpAll(G.MakroObjekte), before) << "no marks are left behind";
    // Centred: the pad's box is 100 x 100 pixels in the middle of the box.
    EXPECT_EQ(LogicalToDevice(fit.Mapping, {-10000, 10000}), (TPoint{65, 17}));
    EXPECT_EQ(LogicalToDevice(fit.Mapping, {10000, -10000}), (TPoint{165, 117}));

    G.MakroObjekte.Clear();
    G.MakroObjekte.Add(IdLabel(0, 0))->Fill = 0;
    const TMakroPreviewFit none = ZoomMakroPreview(box);
    EXPECT_TRUE(std::isfinite(none.Scale));
    EXPECT_EQ(none.Scale, 0.0001) << "nothing visible: the smallest scale";
    G.MakroObjekte.Clear();
    // A vertical track of width 0 has no horizontal extent to divide by. The height must still
    // yield a scale, instead of the result dropping to the smallest one.
    G.MakroObjekte.Add(mt::Track({P(0, 0), P(0, 10000)}, 0));
    EXPECT_GT(ZoomMakroPreview(QRect(0, 0, 100, 1020)).Scale, 0.0001);
}

TEST_F(ModelTest, ComponentIdsAreCompactedBeforeTheyWouldWrap)
{
    // Components 32000 and 32766 on the board; a clipboard with components 1
    // and 2 would get 32768 and 32769.
    Add(mt::Pad(0, 0, 1000, 100), 32766);
    Add(mt::Pad(0, 0, 1000, 100), 32000);
    Add(mt::Pad(0, 0, 1000, 100), 32766);
    Add(mt::Pad(0, 0, 1000, 100), 0);
    TObjektList clip;
    AddTo(clip, mt::Pad(0, 0, 1000, 100), 1);
    AddTo(clip, mt::Pad(0, 0, 1000, 100), 2);
    // Returns what a paste has to add to each clipboard id; the clipboard itself is not shifted.
    // Equal ids stay equal when the board is renumbered, and 0 stays 0.
    const int32_t offset = ComponentIdOffsetFor(clip);
    std::vector<int16_t> board;
    for (const TObjekt* o : G.Objekte)
        board.push_back(o->ComponentId);
    EXPECT_EQ(board, (std::vector<int16_t>{1, 2, 1, 0})) << "renumbered 1 to n in list order";
    EXPECT_EQ(offset, 3);
    for (const TObjekt* o : clip)
        EXPECT_LE(o->ComponentId + offset, MaxComponentId);

    // Far-numbered clipboard components are compacted as well.
    TObjektList far;
    AddTo(far, mt::Pad(0, 0, 1000, 100), 32766);
    AddTo(far, mt::Pad(0, 0, 1000, 100), 0);
    AddTo(far, mt::Pad(0, 0, 1000, 100), 32765);
    // Adds components 3 to 7 to the compacted board, so the next free id is 8. Since 8 + 32766
    // exceeds the limit, the far clipboard is renumbered to 1 and 2.
    for (int i = 0; i < 5; ++i)
        Add(mt::Pad(0, 0, 1000, 100), int16_t(i + 3));
    const int32_t o2 = ComponentIdOffsetFor(far);
    EXPECT_EQ(o2, 8);
    EXPECT_EQ(far[0]->ComponentId, 1);
    EXPECT_EQ(far[1]->ComponentId, 0);
    EXPECT_EQ(far[2]->ComponentId, 2);

    // No compaction while the ids fit.
    const std::string before = DumpAll(G.Objekte);
    EXPECT_EQ(ComponentIdOffsetFor(clip), 8);
    EXPECT_EQ(DumpAll(G.Objekte), before);
}

TEST_F(ModelTest, MakeComponentNeverWrapsTheId)
{
    Add(mt::Pad(0, 0, 1000, 100), MaxComponentId);
    Add(mt::Pad(0, 0, 1000, 100), 100);
    TObjekt* loose = Add(mt::Pad(0, 0, 1000, 100), 0, {}, true);
    // The next id after the highest would be one past the int16_t range, so the others are
    // renumbered to 1 and 2 first and the new component gets 3.
    MakeComponentFromSelection();
    EXPECT_EQ(G.Objekte[0]->ComponentId, 1);
    EXPECT_EQ(G.Objekte[1]->ComponentId, 2);
    EXPECT_EQ(loose->ComponentId, 3) << "not -32768";
}

TEST_F(ModelTest, TooManyComponentsIsAnError)
{
    // Uses every id from 1 to 32766, so renumbering cannot gain any room.
    for (int id = 1; id < MaxComponentId; ++id)
        Add(mt::Track({}, 100), int16_t(id));
    TObjektList clip;
    AddTo(clip, mt::Pad(0, 0, 1000, 100), 1);
    AddTo(clip, mt::Pad(0, 0, 1000, 100), 2);
    // The message text depends on the language, and the comparison below expects the English one.
    G.Language = 1;
    try {
        ComponentIdOffsetFor(clip);
        FAIL() << "32766 + 2 components cannot all keep ids of their own";
    } catch (const pf::Error& e) {
        EXPECT_EQ(e.message(), "Too many components: a board holds at most 32767 components.");
    }
    // With one id free at the top a single component still fits: new ids are
    // old id + offset, and the offset is the next free id.
    G.Objekte.Delete(G.Objekte.Count() - 1);
    clip.Delete(1);
    // Ids 1 to 32765 remain in use, so the offset is 32766 and the clipboard's id 1 lands exactly
    // on 32767.
    EXPECT_EQ(ComponentIdOffsetFor(clip), MaxComponentId - 1);
}

TEST_F(ModelTest, RepaintsOfUngroupingAndMarkers)
{
    std::vector<std::pair<TViewArea, QRect>> repaints;
    SetRepaintArea([&](TViewArea v, const QRect& r) { repaints.emplace_back(v, r); });
    // The callback refers to the local vector, so it has to be removed before that vector dies.
    // Being declared later, this object is destroyed first, also when a failed ASSERT leaves the
    // test early.
    struct Unset {
        ~Unset() { SetRepaintArea(nullptr); }
    } unset;
    G.Zoom = 0.001;

    TObjekt* grouped = Add(mt::Pad(10000, -20000, 1000, 100), 0, {4}, true);
    Add(mt::Pad(0, 0, 1000, 100), 0, {}, true);
    Add(mt::Pad(0, 0, 1000, 100), 0, {4}, false);
    // Clearance widens the repainted area: the pad's 1000 plus 4000 reaches 5000 units from its
    // centre.
    grouped->Clearance = 4000;
    UngroupSelection();
    ASSERT_EQ(repaints.size(), 1u) << "only the element that changed";
    // (5000, -25000)..(15000, -15000) is pixels (5, 15)..(15, 25), 5 more around.
    EXPECT_EQ(repaints[0], std::make_pair(TViewArea::Board, QRect(QPoint(0, 10), QPoint(20, 30))));

    repaints.clear();
    MakeComponentFromSelection();
    EXPECT_TRUE(repaints.empty()) << "a new component has no pick-and-place marker yet";
    // The two selected elements became component 2 just before, so this label joins them and gives
    // that component a marker.
    TObjekt* label = Add(IdLabel(0, 0), 2, {}, true);
    label->PlaceSet = 1;
    MakeComponentFromSelection();
    ASSERT_EQ(repaints.size(), 1u);
    EXPECT_EQ(repaints[0].first, TViewArea::Board);
    QRect area;
    // The area is asked for with the label's id after the call, because making the component
    // renumbers its members.
    ASSERT_TRUE(PickPlaceMarkerArea(label->ComponentId, area));
    EXPECT_EQ(repaints[0].second, area);

    repaints.clear();
    Add(mt::Pad(0, 0, 1000, 100), 9, {}, true);  // a component without marker
    InvalidateSelectedComponentMarkers();
    EXPECT_EQ(repaints.size(), 1u);

    repaints.clear();
    G.MakroObjekte.Add(mt::Pad(0, 0, 1000, 100));
    G.MakroObjekte.Add(IdLabel(0, 0))->PlaceSet = 1;
    // Fitting comes first because it sets the preview's scale and origin, by which a preview
    // marker is placed.
    ZoomMakroPreview(QRect(0, 0, 200, 200));
    InvalidatePickPlaceMarker(0);
    ASSERT_EQ(repaints.size(), 1u);
    EXPECT_EQ(repaints[0].first, TViewArea::MakroPreview);
}
