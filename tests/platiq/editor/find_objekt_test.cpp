// Which element the board tools pick under the cursor.
#include "../model/model_test_support.h"
#include "platiq/editor/find_objekt.h"
#include "platiq/model/objekt_list.h"

#include <functional>
#include <map>
#include <string>

using namespace plq;
using mt::P;

namespace {

// Builds small element lists by hand and checks which element FindObjektAt returns for a point,
// and in which order FindLayerOrder puts the seven layers. Square, PadAt and TrackAt place their
// elements so that they cover the point (100000, -100000). A test enters the pointers in names,
// and Found turns the returned index into a readable word. Layer, element kind, mark and zone
// flags then decide the winner. With active layer 3 the search goes 7, 4, 2, 3, 1, 6, 5, and the
// expected winners rest on that order.
class FindTest : public ModelTest {
public:
    void SetUp() override
    {
        ModelTest::SetUp();
        // At this zoom one pixel is 1000 units, so a reach of three pixels is 3000 units.
        G.Zoom = 0.001;
        G.ActiveLayer = 3;
    }
    TObjekt* Add(std::unique_ptr<TObjekt> o) { return list.Add(std::move(o)); }
    TObjekt* Square(uint8_t layer)
    {
        return Add(mt::Zone({P(0, 0), P(200000, 0), P(200000, -200000), P(0, -200000)}, 2000, layer));
    }
    TObjekt* PadAt(uint8_t layer) { return Add(mt::Pad(100000, -100000, 10000, 4000, PadRound, layer)); }
    TObjekt* TrackAt(uint8_t layer)
    {
        TObjekt* t = Add(mt::Track({P(50000, -100000), P(150000, -100000)}, 6000, layer));
        t->Clearance = 4000;
        return t;
    }
    // The element found at the centre, as a name.
    std::string Found(TFPoint at = P(100000, -100000), bool copperOnly = false)
    {
        // The last argument false lets outlines grow by a few pixels; the exact outline is tested
        // by calling FindObjektAt directly.
        const int i = FindObjektAt(list, at, copperOnly, false);
        // at() throws for an element that was found but never entered in names, so a forgotten
        // entry fails the test.
        return i < 0 ? "none" : names.at(list[i]);
    }
    TObjektList list;
    // Keyed by address, so it is cleared together with list: a new element may get the address of
    // an old one.
    std::map<const TObjekt*, std::string> names;
};

}  // namespace

TEST_F(FindTest, LayersAreSearchedFromTheTopForTheActiveLayer)
{
    using Order = std::array<uint8_t, 7>;
    EXPECT_EQ(FindLayerOrder(1), (Order{7, 2, 4, 1, 3, 6, 5}));
    EXPECT_EQ(FindLayerOrder(2), (Order{7, 2, 4, 1, 3, 6, 5}));
    EXPECT_EQ(FindLayerOrder(5), (Order{7, 4, 2, 5, 6, 3, 1}));
    EXPECT_EQ(FindLayerOrder(6), (Order{7, 4, 2, 6, 5, 3, 1}));
    for (const int layer : {3, 4, 7})
        EXPECT_EQ(FindLayerOrder(layer), (Order{7, 4, 2, 3, 1, 6, 5})) << layer;
}

TEST_F(FindTest, WhatIsFoundUnderTheCursor)
{
    // Each case builds the elements in list order and names the winner.
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::function<TObjekt*(FindTest&)>>> build;
        std::string expected;
    };
    auto pad = [](uint8_t l) { return [l](FindTest& t) { return t.PadAt(l); }; };
    auto track = [](uint8_t l) { return [l](FindTest& t) { return t.TrackAt(l); }; };
    auto zone = [](uint8_t l) { return [l](FindTest& t) { return t.Square(l); }; };
    auto via = [](uint8_t l) {
        return [l](FindTest& t) {
            TObjekt* v = t.PadAt(l);
            v->Via = 1;
            return v;
        };
    };
    auto keepOut = [](uint8_t l) {
        return [l](FindTest& t) {
            TObjekt* z = t.Square(l);
            z->KeepOut = 1;
            return z;
        };
    };
    // Layer 4 is searched before 3, and 3 before 1. In the second case the track on 3 therefore
    // ends the search, although the pad on 1 stands first in the list.
    const Case cases[] = {
        {"a pad wins over a track of its layer", {{"pad", pad(3)}, {"track", track(3)}}, "pad"},
        {"a track on K2 stops the search before K1", {{"padK1", pad(1)}, {"track", track(3)}}, "track"},
        {"zones do not stop the search", {{"padK1", pad(1)}, {"zoneK2", zone(3)}, {"zoneB2", zone(4)}}, "padK1"},
        {"a zone on B2 leaves the pad on K2 below", {{"padK2", pad(3)}, {"zoneB2", zone(4)}}, "padK2"},
        {"a zone alone", {{"zoneK1", zone(1)}}, "zoneK1"},
        {"the first zone found stays", {{"zoneK1", zone(1)}, {"zoneB2", zone(4)}}, "zoneB2"},
        {"a via from the K2 pass wins over a track", {{"via", via(1)}, {"track", track(3)}}, "via"},
        {"silk screen first", {{"trackK2", track(3)}, {"trackB2", track(4)}}, "trackB2"},
        {"a keep-out area gives way", {{"track", track(3)}, {"keepout", keepOut(3)}}, "track"},
        {"hidden layers are not searched", {{"padI1", pad(5)}}, "none"},
    };
    for (const Case& c : cases) {
        list.Clear();
        names.clear();
        for (const auto& [name, make] : c.build)
            names[make(*this)] = name;
        EXPECT_EQ(Found(), c.expected) << c.what;
    }
}

TEST_F(FindTest, MaskOnlyZonesEndTheirLayerButPadsStillWin)
{
    TObjekt* mask = Square(3);
    mask->MaskOnly = 1;
    names[mask] = "mask";
    // The zone's left border runs along x = 0 with a width of 2000, so the point at x = 1000 lies
    // on the border band and on this track's centre line.
    TObjekt* track = Add(mt::Track({P(1000, -90000), P(1000, -110000)}, 6000, 3));
    track->Clearance = 4000;
    names[track] = "track";
    // On the zone's border band the mask-only zone is the result at once,
    // although the track lies later in the list on the same layer.
    EXPECT_EQ(Found(P(1000, -100000)), "mask");
    // Inside, away from the band, the track displaces the zone.
    list[1]->Points = {P(100000, -90000), P(100000, -110000)};
    EXPECT_EQ(Found(), "track");
    // A pad on a later layer still replaces the mask-only zone.
    names[Add(mt::Pad(1000, -100000, 10000, 4000, PadRound, 1))] = "padK1";
    EXPECT_EQ(Found(P(1000, -100000)), "padK1");
}

TEST_F(FindTest, MarkedElementsComeFirstAndCopperOnlyLeavesTheRestOut)
{
    names[PadAt(3)] = "pad";
    TObjekt* zone = Square(1);
    names[zone] = "zone";
    EXPECT_EQ(Found(), "pad");
    // Layer 1 comes after layer 3 in the search, so it is the mark that brings the zone in front
    // of the pad.
    zone->Selected = 1;
    EXPECT_EQ(Found(), "zone") << "the marked element is found first";
    zone->Selected = 0;
    list.Clear();
    names.clear();
    names[TrackAt(4)] = "silk";
    EXPECT_EQ(Found(), "silk");
    EXPECT_EQ(Found(P(100000, -100000), true), "none");
    EXPECT_EQ(Found(P(100000, -180000)), "none") << "nothing there";
}

TEST_F(FindTest, TheOutlineGrowsByThreePixelsBelowOnePixelAUnit)
{
    names[TrackAt(3)] = "track";  // 6000 wide: 3000 each side
    // The track's edge is at y = -103000 and this point 1000 units past it: one pixel, within the
    // growth of three.
    const TFPoint beside = P(100000, -104000);
    EXPECT_EQ(Found(beside), "track") << "1 px beside the edge";
    EXPECT_EQ(FindObjektAt(list, beside, false, true), -1) << "without growing";
}
