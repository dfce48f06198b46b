/*
 * Checks the element model through its free functions and owning list, using real elements rather
 * than mocks. Elements come from NewObjekt or the mt helpers, are shaped by an initialiser or
 * direct field writes, and are then read back through fields, data getters or predicates. Many
 * fields change meaning with Kind, so the predicates are tried on the wrong kinds as well as the
 * right ones. The thermal test also depends on the global G, whose active layer and ground plane
 * flags must be set before each query.
 */
#include "platiq/model/objekt.h"

#include "model_test_support.h"
#include "platiq/model/objekt_list.h"

#include <type_traits>

using namespace plq;
using mt::P;

// The persisted header fields keep the widths of the file record.
static_assert(std::is_same_v<decltype(TObjekt::Kind), uint8_t>);
// Sizes are floats and can hold fractions of a unit. The bare hole cases further down rely on
// this, since they compare radii that differ only after the decimal point.
static_assert(std::is_same_v<decltype(TObjekt::Size1), float>);
static_assert(std::is_same_v<decltype(TObjekt::Width), int32_t>);
static_assert(std::is_same_v<decltype(TObjekt::ComponentId), int16_t>);
static_assert(std::is_same_v<decltype(TObjekt::ThermalMarker), uint32_t>);
static_assert(std::is_same_v<decltype(TObjekt::Reserved2), std::array<uint8_t, 3>>);
static_assert(std::is_same_v<decltype(TObjekt::Reserved3), std::array<uint8_t, 8>>);
static_assert(std::is_same_v<decltype(TObjekt::Reserved4), std::array<uint8_t, 2>>);
static_assert(std::is_same_v<decltype(TObjekt::PlaceRotation), double>);
// Elements and lists own data through unique pointers, so a copy would leave two owners. Ownership
// has to be passed on by moving.
static_assert(!std::is_copy_constructible_v<TObjekt>);
static_assert(!std::is_copy_constructible_v<TObjektList>);

TEST_F(ModelTest, NewObjektIsBlankAndDrawn)
{
    auto o = NewObjekt();
    EXPECT_EQ(o->Kind, 0);
    EXPECT_EQ(o->Drawn, 1);
    EXPECT_EQ(o->ComponentId, 0);
    EXPECT_EQ(o->MaskOnly, 0);
    EXPECT_EQ(o->PlaceSet, 0);
    EXPECT_EQ(o->PlaceRotation, 0);
    EXPECT_TRUE(o->Points.empty());
    EXPECT_TRUE(o->Groups.empty());
    EXPECT_TRUE(o->Links.empty());
    EXPECT_EQ(o->Strokes.Count(), 0);
    // A fresh element has null in these three pointers, so code that reads them must cope with
    // null before anything has filled them in.
    EXPECT_EQ(o->OutlineCache, nullptr);
    EXPECT_EQ(o->GrownOutlineCache, nullptr);
    EXPECT_EQ(o->StartPad, nullptr);
    EXPECT_TRUE(o->Package.isEmpty() && o->Comment.isEmpty());
}

// The initialisers work on reused elements as well as new ones, so each must clear what an earlier
// use left behind. Clearance is the exception: 777 has to survive, which means a caller reusing an
// element must set it explicitly.
TEST_F(ModelTest, InitialisersResetCommonFields)
{
    // Each initialiser starts from an element that had been used before.
    auto dirty = [] {
        auto o = NewObjekt();
        o->Selected = 1;
        o->Autorouted = 1;
        o->KeepOut = 1;
        o->Printing = 1;
        o->Text = "old";
        o->Name = "old";
        o->Groups = {4, 5};
        o->Clearance = 777;
        return o;
    };
    std::vector<std::unique_ptr<TObjekt>> all;
    all.push_back(dirty());
    InitTrack(*all.back(), 8000, 3);
    all.push_back(dirty());
    InitZone(*all.back(), 3000, 1);
    all.push_back(dirty());
    InitPad(*all.back(), P(10, 20), 1, 9000, 3000, PadSquare);
    all.push_back(dirty());
    InitSmdPad(*all.back(), P(10, 20), 9000, 18000, 1);
    all.push_back(dirty());
    InitRing(*all.back(), P(10, 20), 10000, 8000, 7);
    all.push_back(dirty());
    InitText(*all.back(), P(10, 20), "Hi", 90, 20000, 1, 2, 2, true, false);
    // The same expectations hold for all six kinds, and the trace adds the Kind to a failure
    // message so the initialiser at fault can be found.
    for (const auto& o : all) {
        SCOPED_TRACE(o->Kind);
        EXPECT_EQ(o->Selected, 0);
        EXPECT_EQ(o->Autorouted, 0);
        EXPECT_EQ(o->KeepOut, 0);
        EXPECT_EQ(o->Printing, 0);
        EXPECT_TRUE(o->Name.isEmpty());
        EXPECT_TRUE(o->Groups.empty());
        EXPECT_EQ(o->Clearance, 777) << "the creating command sets the clearance";
    }
    // Index 5 is the text and index 0 the track, following the order of the pushes above. Text is
    // replaced by the initialiser that takes a string and cleared by the one that does not, so
    // "old" survives in neither.
    EXPECT_TRUE(all[5]->Text == "Hi");
    EXPECT_TRUE(all[0]->Text.isEmpty());
}

// Shared fields carry different values depending on the kind. Param, for example, receives 3000
// from InitZone but 90 from InitText, so it must not be interpreted without looking at Kind first.
TEST_F(ModelTest, InitialisersSetTheirKindsFields)
{
    auto t = NewObjekt();
    InitTrack(*t, 8000, 3);
    EXPECT_EQ(t->Kind, KindTrack);
    EXPECT_EQ(t->Width, 8000);
    EXPECT_EQ(t->Layer, 3);
    EXPECT_EQ(t->Form, 0);
    EXPECT_EQ(t->SolderMask, 0);

    auto z = NewObjekt();
    InitZone(*z, 3000, 1);
    EXPECT_EQ(z->Kind, KindZone);
    EXPECT_EQ(z->Closed, 1);
    EXPECT_EQ(z->Thermal, 0);
    EXPECT_EQ(z->AutoHatch, 1);
    EXPECT_EQ(z->Param, 3000);

    auto r = NewObjekt();
    InitRing(*r, P(5, 6), 10000, 8000, 7);
    EXPECT_EQ(r->Kind, KindRing);
    EXPECT_EQ(r->Size1, 10000);
    EXPECT_EQ(r->Size2, 8000);
    EXPECT_EQ(r->Spokes, 0);
    EXPECT_EQ(r->Width, 0);
    EXPECT_EQ(r->Fill, 0);
    // The position passed to InitRing does not become an entry in Points, so code that walks
    // Points finds nothing for a new ring.
    EXPECT_TRUE(r->Points.empty());

    auto x = NewObjekt();
    InitText(*x, P(5, 6), "Hi", 90, 20000, 1, 2, 2, true, false);
    EXPECT_EQ(x->Kind, KindText);
    EXPECT_EQ(x->Param, 90);
    EXPECT_EQ(x->Size1, 20000);
    EXPECT_EQ(x->Size2, 1);
    EXPECT_EQ(x->Width, 2);
    EXPECT_EQ(x->Thermal, 1);
    EXPECT_EQ(x->AutoHatch, 0);
    EXPECT_EQ(x->Fill, 1);
    // InitText stores the string but builds no strokes. Until they are added, the element counts
    // as an empty vector text.
    EXPECT_EQ(x->Strokes.Count(), 0);
}

TEST_F(ModelTest, NewPadsCarryDefaultThermalSettings)
{
    auto pad = mt::Pad(100, 200, 9000, 3000, PadOctagon);
    EXPECT_EQ(pad->Kind, KindPad);
    // The cast makes the comparison unsigned, so the whole 32-bit pattern is checked without a
    // signedness mismatch.
    EXPECT_EQ(static_cast<uint32_t>(pad->Spokes), 0x55555555u);
    EXPECT_EQ(pad->Param, 100);
    EXPECT_EQ(pad->ThermalMarker, 123456789u);
    EXPECT_EQ(pad->Thermal, 0);
    EXPECT_EQ(pad->Fill, 0);
    EXPECT_EQ(pad->SolderMask, 1);
    EXPECT_EQ(pad->Via, 0);
    EXPECT_EQ(pad->Size1, 9000);
    EXPECT_EQ(pad->Size2, 3000);
    EXPECT_EQ(pad->Points.size(), 8u);

    auto smd = mt::Smd(100, 200, 9000, 18000);
    EXPECT_EQ(smd->Kind, KindSmdPad);
    // 85 is 0x55, a single byte of the pattern that a drilled pad repeats four times, so the two
    // pad kinds start with different Spokes values.
    EXPECT_EQ(smd->Spokes, 85);
    EXPECT_EQ(smd->Param, 100);
    EXPECT_EQ(smd->ThermalMarker, 123456789u);
    EXPECT_EQ(smd->SolderMask, 1);
    // Upper left, upper right, lower right, lower left (y up).
    const std::vector<TFPoint> corners = {P(-4400, 9200), P(4600, 9200), P(4600, -8800), P(-4400, -8800)};
    EXPECT_EQ(smd->Points, corners);
}

TEST_F(ModelTest, FreeObjektDataReleasesEverythingOwned)
{
    auto text = mt::Text(0, 0, {{P(0, 0), P(100, 0)}, {P(5, 5)}});
    text->Strokes[0]->Groups = {1, 2};
    text->Groups = {7};
    text->OutlineCache = std::make_unique<pf::TPolygon32>();
    // The element lists itself here, so a release that deleted the entries of Connected would
    // destroy the element while it is still in use. The pointers may only be dropped.
    text->Connected.push_back(text.get());
    FreeObjektData(*text);
    EXPECT_EQ(text->Strokes.Count(), 0);
    EXPECT_TRUE(text->Groups.empty());
    EXPECT_TRUE(text->Connected.empty());
    EXPECT_EQ(text->OutlineCache, nullptr);
    EXPECT_TRUE(text->Text == "AB") << "strings go with the element itself";

    // Links are not owned: freeing a pad leaves the linked pad alone.
    TObjektList list;
    TObjekt* a = list.Add(mt::Pad(0, 0, 9000, 3000));
    TObjekt* b = list.Add(mt::Pad(1, 0, 9000, 3000));
    a->Links.push_back(b);
    FreeObjektData(*a);
    EXPECT_TRUE(a->Links.empty());
    // The linked pad still has the two points of a round pad, which shows that its contents were
    // not released along with the link.
    EXPECT_EQ(b->Points.size(), 2u);
}

TEST_F(ModelTest, ObjektListOwnsAndHandsOverElements)
{
    TObjektList list;
    TObjekt* a = list.Add(mt::Pad(0, 0, 9000, 3000));
    TObjekt* c = list.Add(mt::Pad(2, 0, 9000, 3000));
    auto bOwned = mt::Pad(1, 0, 9000, 3000);
    // The raw pointer is taken before the move, because bOwned is null afterwards and the order
    // check needs the address.
    TObjekt* b = bOwned.get();
    list.Insert(1, std::move(bOwned));
    ASSERT_EQ(list.Count(), 3);
    std::vector<TObjekt*> seen(list.begin(), list.end());
    EXPECT_EQ(seen, (std::vector<TObjekt*>{a, b, c}));
    EXPECT_EQ(list.IndexOf(c), 2);
    EXPECT_EQ(list.IndexOf(nullptr), -1);

    // Extract gives ownership to the caller, so a stays alive in taken. Delete destroys the
    // element instead, which leaves b dangling; only c may be used from then on.
    std::unique_ptr<TObjekt> taken = list.Extract(0);
    EXPECT_EQ(taken.get(), a);
    EXPECT_EQ(list[0], b);
    list.Delete(0);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list[0], c);

    // The list holds one element at this point, so 5, 3 and -1 are all out of range. The count of
    // 1 after the move below also shows that none of the rejected calls changed the list.
    EXPECT_THROW(list[5], std::out_of_range);
    EXPECT_THROW(list.Insert(3, mt::Pad(0, 0, 1, 1)), std::out_of_range);
    EXPECT_THROW(list.Extract(-1), std::out_of_range);
    EXPECT_THROW(list.Add(nullptr), std::invalid_argument);

    TObjektList moved = std::move(list);
    EXPECT_EQ(moved.Count(), 1);
    moved.Clear();
    EXPECT_TRUE(moved.Empty());
}

TEST_F(ModelTest, PointAndGroupHelpersAppend)
{
    auto t = mt::Track({});
    // AppendObjektPoint returns the index of the new point, while AddObjektPoint returns a
    // reference to it. The second call fills index 1, so the third reports 2. The reference is
    // read before the next append because growth of the vector can invalidate it.
    EXPECT_EQ(AppendObjektPoint(*t, P(1, 2)), 0);
    TFPoint& stored = AddObjektPoint(*t, P(3, 4));
    EXPECT_EQ(stored, P(3, 4));
    EXPECT_EQ(AppendObjektPoint(*t, P(5, 6)), 2);
    AddObjektGroup(*t, 10);
    AddObjektGroup(*t, 20);
    EXPECT_EQ(t->Groups.back(), 20) << "the newest id is the outermost group";
}

TEST_F(ModelTest, PadAndTrackDataCopyTheirFields)
{
    auto pad = mt::Pad(100, 200, 9000, 3000, PadRectX, 3);
    pad->Clearance = 4000;
    pad->Via = 1;
    const TPadData d = GetPadData(*pad);
    EXPECT_EQ(d.X, 100);
    EXPECT_EQ(d.Y, 200);
    EXPECT_EQ(d.DrillRadius, 3000);
    EXPECT_EQ(d.OuterRadius, 9000);
    EXPECT_EQ(d.Form, PadRectX);
    EXPECT_EQ(d.Layer, 3);
    EXPECT_EQ(d.Clearance, 4000);
    EXPECT_EQ(d.Via, 1);

    auto track = mt::Track({P(0, 0), P(10, 0)}, 2500, 5);
    track->Clearance = 300;
    const TTrackData t = GetTrackData(*track);
    EXPECT_EQ(t.Width, 2500);
    EXPECT_EQ(t.Layer, 5);
    // Points is the address of the track's own vector, not a copy, so the track must outlive the
    // data taken from it.
    EXPECT_EQ(t.Points, &track->Points);
    EXPECT_EQ(t.Clearance, 300);
}

TEST_F(ModelTest, ViaAndMaskPredicates)
{
    struct Case {
        const char* what;
        uint8_t layer;
        uint8_t via;
        float outer, drill;
        uint8_t mask;
        bool isVia, bare, opening;
    };
    // Radii are rounded before they are compared. 3000.4 and 2999.6 both become 3000, leaving no
    // copper ring, whereas 3000.6 becomes 3001 against 3000 and keeps one. In the tie case 2.5
    // rounds to 2 and equals the drill; rounding halves up would give 3 and a different answer.
    const Case cases[] = {
        {"pad on top copper", 1, 0, 9000, 3000, 1, false, false, true},
        {"via on inner layer", 5, 1, 9000, 3000, 1, true, false, true},
        {"pad on inner layer", 5, 0, 9000, 3000, 1, false, false, false},
        {"via flag on silkscreen", 2, 1, 9000, 3000, 1, false, false, false},
        {"mask switched off", 3, 0, 9000, 3000, 0, false, false, false},
        {"drill rounds to the outer radius", 1, 0, 3000.4f, 2999.6f, 1, false, true, false},
        {"drill just below", 1, 0, 3000.6f, 3000.4f, 1, false, false, true},
        {"ties round to even", 1, 0, 2.5f, 2.0f, 1, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto pad = mt::Pad(0, 0, c.outer, c.drill, PadRound, c.layer);
        pad->Via = c.via;
        pad->SolderMask = c.mask;
        EXPECT_EQ(IsViaPad(*pad), c.isVia);
        EXPECT_EQ(IsBareHole(*pad), c.bare);
        EXPECT_EQ(HasMaskOpening(*pad), c.opening);
    }
    // SMD pads take their opening from the layer alone.
    auto smd = mt::Smd(0, 0, 1000, 1000, 3);
    EXPECT_TRUE(HasMaskOpening(*smd));
    EXPECT_FALSE(IsBareHole(*smd));
}

TEST_F(ModelTest, ZoneAndTextPredicates)
{
    auto zone = mt::Zone({P(0, 0), P(10, 0), P(10, 10)}, 2000, 1);
    zone->MaskOnly = 1;
    EXPECT_TRUE(IsMaskOnlyZone(*zone));
    zone->Layer = 5;
    EXPECT_FALSE(IsMaskOnlyZone(*zone)) << "inner layers have no solder mask";
    zone->KeepOut = 1;
    EXPECT_TRUE(IsCopperKeepOut(*zone));
    zone->Layer = 2;
    EXPECT_FALSE(IsCopperKeepOut(*zone));

    auto text = mt::Text(0, 0, {});
    // A text counts as empty both with no strokes at all and with a first stroke that has no
    // points, so the predicate must check the count before looking at the first stroke.
    EXPECT_TRUE(IsEmptyVectorText(*text));
    text->Strokes.Add(mt::Track({}));
    EXPECT_TRUE(IsEmptyVectorText(*text)) << "first stroke without points";
    text->Strokes[0]->Points.push_back(P(1, 1));
    EXPECT_FALSE(IsEmptyVectorText(*text));

    EXPECT_FALSE(IsComponentIdText(*text) || IsComponentValueText(*text) || IsHiddenComponentText(*text));
    text->Form = 1;
    EXPECT_TRUE(IsComponentIdText(*text));
    EXPECT_FALSE(IsHiddenComponentText(*text));
    text->Fill = 0;
    EXPECT_TRUE(IsHiddenComponentText(*text));
    text->Form = 2;
    EXPECT_TRUE(IsComponentValueText(*text));
    EXPECT_TRUE(IsHiddenComponentText(*text));
    // Form 1 marks a component id only on a text. The zone has the same value and must still be
    // refused because of its kind.
    zone->Form = 1;
    EXPECT_FALSE(IsComponentIdText(*zone));
}

TEST_F(ModelTest, ThermalOnActiveLayerNeedsGroundPlaneOfActiveLayer)
{
    auto pad = mt::Pad(0, 0, 9000, 3000, PadRound, 1);
    pad->Thermal = 1;
    G.ActiveLayer = 1;
    EXPECT_FALSE(ThermalOnActiveLayer(*pad)) << "no ground plane";
    // The flags are indexed from zero while layers count from one, so layer 1 uses entry 0 and
    // layer 3 uses entry 2.
    G.AutoMasse[0] = 1;
    EXPECT_TRUE(ThermalOnActiveLayer(*pad));
    pad->Thermal = 0;
    EXPECT_FALSE(ThermalOnActiveLayer(*pad));
    pad->Thermal = 1;

    // A via reaches every copper layer; a plain pad only its own.
    G.ActiveLayer = 3;
    G.AutoMasse[2] = 1;
    // The ground plane of layer 3 is already on, so the refusal comes from the pad lying on layer
    // 1. Setting Via is the only change needed to turn the answer around.
    EXPECT_FALSE(ThermalOnActiveLayer(*pad));
    pad->Via = 1;
    EXPECT_TRUE(ThermalOnActiveLayer(*pad));

    auto smd = mt::Smd(0, 0, 1000, 1000, 3);
    smd->Thermal = 1;
    smd->Via = 1;  // meaningless on an SMD pad
    EXPECT_TRUE(ThermalOnActiveLayer(*smd));
    G.ActiveLayer = 1;
    // Layer 1 still has its ground plane from earlier, so only the SMD pad's own layer 3 can cause
    // the refusal. Via does not extend its reach.
    EXPECT_FALSE(ThermalOnActiveLayer(*smd));

    auto track = mt::Track({P(0, 0), P(1, 0)}, 100, 1);
    track->Thermal = 1;
    // Layer, ground plane and Thermal flag all match here, which leaves the kind as the reason: a
    // track has no thermal connection.
    EXPECT_FALSE(ThermalOnActiveLayer(*track));
}
