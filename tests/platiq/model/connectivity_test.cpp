// The connectivity search: copper overlaps on shared layers, vias, ground
// planes with clearances, thermal spokes and keep-out cuts, rubber bands in
// the test tool, barriers, the visiting order, the one-bit layer picture and
// its flood fill, and a net far deeper than any call stack.
#include "platiq/model/connectivity.h"

#include "platiq/model/objekt_list.h"
#include "platiq/model/objekt_paint.h"
#include "platiq/model/outline.h"
#include "platiq/model/thermal.h"

#include "../fixture_board.h"
#include "model_test_support.h"

#include <QDir>
#include <QElapsedTimer>

#include <algorithm>
#include <array>
#include <cstdio>
#include <deque>
#include <random>
#include <string>
#include <vector>

using namespace plq;
using mt::P;

namespace {

// 100 x 100 mm: a layer picture of 5000 x 5000 pixels, 200 units each.
constexpr int32_t Side = 1000000;

class ConnectTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        G.PlatineWidth = Side;
        G.PlatineHeight = Side;
    }
    void TearDown() override
    {
        SetRepaintArea(nullptr);
        ModelTest::TearDown();
    }

    static TObjekt* Add(std::unique_ptr<TObjekt> o, const char* name, int32_t clearance = 4000)
    {
        o->Name = QString::fromLatin1(name);
        o->Clearance = clearance;
        return G.Objekte.Add(std::move(o));
    }
    static int Index(const char* name) { return G.Objekte.IndexOf(fixture::Find(G.Objekte, name)); }

    // The names of the selected elements in list order, space-separated.
    static std::string Net()
    {
        std::string out;
        for (TObjekt* o : G.Objekte)
            if (o->Selected)
                out += (out.empty() ? "" : " ") + o->Name.toStdString();
        return out;
    }
    // A fresh net from the named element, with only `marked` selected
    // beforehand.
    static std::string NetOf(const char* name, TObjekt* marked = nullptr)
    {
        for (TObjekt* o : G.Objekte)
            o->Selected = o == marked;
        FindConnected(Index(name));
        return Net();
    }

    // Round through-hole pad of 0.8 mm radius.
    static TObjekt* AddPad(const char* name, double x, double y, bool thermal, uint8_t layer = 1)
    {
        TObjekt* p = Add(mt::Pad(x, y, 8000, 3000, PadRound, layer), name);
        p->Thermal = thermal;
        return p;
    }
    // The spokes of a pad whose per-layer bytes are not set apart.
    static void SetThermalSpokesAll(TObjekt& pad, uint8_t bits) { SetThermalSpokes(pad, bits, 1); }
    static TObjekt* AddVia(const char* name, double x, double y)
    {
        TObjekt* v = Add(mt::Pad(x, y, 8000, 3000, PadRound, 1), name);
        v->Via = 1;
        return v;
    }
    // Axis-parallel rectangle as a solid zone.
    static TObjekt* AddRectZone(const char* name, double x0, double y0, double x1, double y1, uint8_t layer = 1)
    {
        return Add(mt::Zone({P(x0, y0), P(x1, y0), P(x1, y1), P(x0, y1)}, 0, layer), name);
    }
};

// --- Copper on shared layers ---

TEST_F(ConnectTest, CrossingTracksJoinOnOneLayerAndThroughVias)
{
    const struct {
        uint8_t layerA, layerB;
        bool via, innerLayers;
        const char* net;
    } cases[] = {
        {1, 1, false, false, "a b"},
        {1, 3, false, false, "a"},
        {1, 3, true, false, "a b via"},
        {3, 3, true, false, "a b via"},
        {5, 6, true, true, "a b via"},
        {5, 6, true, false, "a"},  // without inner layers the via does not reach them
        {1, 2, true, false, "a via"},  // silkscreen never conducts
    };
    for (const auto& c : cases) {
        ResetState();
        SetUp();
        G.InnerLayers = c.innerLayers;
        Add(mt::Track({P(100000, -500000), P(300000, -500000)}, 2000, c.layerA), "a");
        Add(mt::Track({P(200000, -400000), P(200000, -600000)}, 2000, c.layerB), "b");
        if (c.via)
            AddVia("via", 200000, -500000);
        EXPECT_EQ(NetOf("a"), c.net) << int(c.layerA) << "/" << int(c.layerB) << " via " << c.via;
    }
}

TEST_F(ConnectTest, TracksThatOnlyComeCloseStayApart)
{
    // 2000 wide, centre lines 2100 apart: 100 units of gap.
    Add(mt::Track({P(100000, -500000), P(300000, -500000)}), "a");
    Add(mt::Track({P(100000, -502100), P(300000, -502100)}), "b");
    Add(mt::Track({P(300000, -500000), P(300000, -400000)}), "c");
    EXPECT_EQ(NetOf("a"), "a c");
    EXPECT_EQ(NetOf("b"), "b");
}

TEST_F(ConnectTest, KeepOutMaskOnlyBareHoleAndHiddenLabelNeverConduct)
{
    // Two tracks that each touch every one of these, but not each other.
    Add(mt::Track({P(100000, -500000), P(300000, -500000)}), "a");
    Add(mt::Track({P(100000, -540000), P(300000, -540000)}), "b");
    AddRectZone("keep-out", 120000, -495000, 140000, -545000)->KeepOut = 1;
    AddRectZone("mask-only", 160000, -495000, 180000, -545000)->MaskOnly = 1;
    Add(mt::Pad(200000, -520000, 25000, 25000), "bare-hole");
    TObjekt* label = Add(mt::Text(240000, -495000, {{P(240000, -495000), P(240000, -545000)}}, 0, 1), "label");
    label->Form = 2;  // a component's value label
    label->ComponentId = 1;
    label->Fill = 0;  // hidden
    EXPECT_EQ(NetOf("a"), "a");
    // The same label shown is copper like any text.
    label->Fill = 1;
    EXPECT_EQ(NetOf("a"), "a b label");
}

TEST_F(ConnectTest, ThermalSpokesAreCopperForOverlapsOnTheirLayer)
{
    // A track that reaches a spoke of the pad but not the pad itself: spoke 1
    // reaches 12500 above the centre, the pad's copper only 8000.
    G.AutoMasse[0] = 1;
    TObjekt* pad = AddPad("pad", 500000, -500000, true);
    Add(mt::Track({P(400000, -489000), P(600000, -489000)}, 2000), "track");
    EXPECT_EQ(NetOf("track"), "pad track");
    // Without thermal relief there is no spoke to meet.
    pad->Thermal = 0;
    pad->OutlineCache.reset();
    EXPECT_EQ(NetOf("track"), "track");
}

// --- Ground planes ---

TEST_F(ConnectTest, GroundPlaneJoinsPadsWithThermalReliefOnly)
{
    const struct {
        bool planeOn, thermalA, thermalB;
        uint8_t spokesB;  // the layer-1 spoke byte of pad b
        int32_t trackClearance;
        const char* net;
    } cases[] = {
        {true, true, true, 0x55, 4000, "a b"},
        {true, false, true, 0x55, 4000, "a"},  // a's clearance keeps it off the plane
        {true, true, false, 0x55, 4000, "a"},
        {true, true, true, 0x00, 4000, "a"},   // relief without spokes joins nothing
        {true, true, true, 0x01, 4000, "a b"}, // one spoke is enough
        {true, true, true, 0x55, 0, "a b t"},  // a track without clearance lies in the plane
        {false, true, true, 0x55, 0, "a"},
    };
    for (const auto& c : cases) {
        ResetState();
        SetUp();
        G.AutoMasse[0] = c.planeOn;
        AddPad("a", 200000, -500000, c.thermalA);
        TObjekt* b = AddPad("b", 600000, -500000, c.thermalB);
        SetThermalSpokesAll(*b, c.spokesB);
        Add(mt::Track({P(300000, -300000), P(500000, -300000)}), "t", c.trackClearance);
        EXPECT_EQ(NetOf("a"), c.net) << "plane " << c.planeOn << " thermal " << c.thermalA << c.thermalB << " spokes "
                                     << int(c.spokesB) << " clearance " << c.trackClearance;
    }
}

TEST_F(ConnectTest, PadWhoseOnlySpokeEndsInAKeepOutIsCutOff)
{
    G.AutoMasse[0] = 1;
    AddPad("a", 200000, -500000, true);
    TObjekt* b = AddPad("b", 600000, -500000, true);
    SetThermalSpokesAll(*b, 0x01);  // up only: it ends 12500 above the centre
    TObjekt* keepOut = AddRectZone("keep-out", 585000, -495000, 615000, -470000);
    keepOut->KeepOut = 1;
    EXPECT_EQ(NetOf("a"), "a");
    SetThermalSpokesAll(*b, 0x11);  // and down, into the open plane
    EXPECT_EQ(NetOf("a"), "a b");
}

TEST_F(ConnectTest, KeepOutZoneCutsThePlane)
{
    G.AutoMasse[0] = 1;
    AddPad("a", 200000, -500000, true);
    AddPad("b", 600000, -500000, true);
    EXPECT_EQ(NetOf("a"), "a b");
    TObjekt* strip = AddRectZone("strip", 390000, 10000, 410000, -1010000);
    strip->KeepOut = 1;
    EXPECT_EQ(NetOf("a"), "a");

    // Selected or not, a keep-out cuts the same: a pre-selected one stays a
    // barrier and keeps its mark.
    EXPECT_EQ(NetOf("a", strip), "a strip");

    // A track without clearance across the strip is copper: it joins the halves.
    Add(mt::Track({P(300000, -300000), P(500000, -300000)}), "bridge", 0);
    EXPECT_EQ(NetOf("a"), "a b bridge");
}

TEST_F(ConnectTest, SelectedKeepOutTrackStillCutsThePlane)
{
    G.AutoMasse[0] = 1;
    AddPad("a", 200000, -500000, true);
    AddPad("b", 600000, -500000, true);
    TObjekt* cut = Add(mt::Track({P(400000, 10000), P(400000, -1010000)}, 20000), "cut");
    cut->KeepOut = 1;
    EXPECT_EQ(NetOf("a"), "a");
    EXPECT_EQ(NetOf("a", cut), "a cut");
}

TEST_F(ConnectTest, HiddenLabelIsNotEnteredThroughThePlane)
{
    G.AutoMasse[0] = 1;
    Add(mt::Track({P(200000, -300000), P(300000, -300000)}), "t", 0);
    TObjekt* label = Add(mt::Text(600000, -600000, {{P(600000, -600000), P(650000, -600000)}}, 0, 1), "label", 0);
    label->Form = 1;
    label->ComponentId = 1;
    label->Fill = 0;
    EXPECT_EQ(NetOf("t"), "t");
    label->Fill = 1;
    EXPECT_EQ(NetOf("t"), "t label");
}

TEST_F(ConnectTest, ViaWithReliefJoinsPlanesOfBothSides)
{
    // A via with thermal relief in the bottom plane and a track on the top.
    G.AutoMasse[2] = 1;
    TObjekt* via = AddVia("via", 500000, -500000);
    via->Thermal = 1;
    AddPad("bottom", 200000, -200000, true, 3);
    Add(mt::Track({P(500000, -500000), P(700000, -500000)}, 2000, 1), "top");
    EXPECT_EQ(NetOf("top"), "via bottom top");
    // The via's outline depends on the layer it is tested on: not kept.
    EXPECT_EQ(via->OutlineCache, nullptr);
    EXPECT_NE(fixture::Find(G.Objekte, "top")->OutlineCache, nullptr) << "other outlines stay cached";
}

TEST_F(ConnectTest, BareHoleClearanceCutsThePlaneWhateverTheBackground)
{
    // A bare hole whose clearance closes a gap between two keep-out strips.
    for (TColor background : {TColor(0x000000), TColor(0xFFFFFF)}) {
        ResetState();
        SetUp();
        G.Colors[0] = background;
        G.AutoMasse[0] = 1;
        AddPad("a", 200000, -500000, true);
        AddPad("b", 600000, -500000, true);
        AddRectZone("upper", 398000, 10000, 402000, -497000)->KeepOut = 1;
        AddRectZone("lower", 398000, -503000, 402000, -1010000)->KeepOut = 1;
        Add(mt::Pad(400000, -500000, 4000, 4000), "hole");
        EXPECT_EQ(NetOf("a"), "a") << "background " << std::hex << background;
    }
}

// --- Rubber bands, barriers, the design-rule mode ---

TEST_F(ConnectTest, RubberBandsCountOnlyInTheTestToolWithTheSetting)
{
    const struct {
        bool testTool, ratsNest;
        const char* net;
    } cases[] = {{true, true, "a b c"}, {true, false, "a"}, {false, true, "a"}, {false, false, "a"}};
    for (const auto& c : cases) {
        ResetState();
        SetUp();
        TObjekt* a = AddPad("a", 100000, -100000, false);
        TObjekt* b = Add(mt::Smd(300000, -100000, 10000, 10000), "b");
        TObjekt* cc = AddPad("c", 500000, -100000, false);
        a->Links = {b};
        b->Links = {a, cc};
        cc->Links = {b};
        G.TestToolActive = c.testTool;
        G.TestRatsNest = c.ratsNest;
        EXPECT_EQ(NetOf("a"), c.net) << "test tool " << c.testTool << " setting " << c.ratsNest;
    }
}

TEST_F(ConnectTest, PreSelectedElementIsABarrier)
{
    Add(mt::Track({P(100000, -500000), P(200000, -500000)}), "t1");
    Add(mt::Track({P(200000, -500000), P(300000, -500000)}), "t2");
    Add(mt::Track({P(300000, -500000), P(400000, -500000)}), "t3");
    EXPECT_EQ(NetOf("t1", fixture::Find(G.Objekte, "t2")), "t1 t2");

    // A rubber band does not lead through a marked pad either.
    TObjekt* a = AddPad("a", 100000, -100000, false);
    TObjekt* b = AddPad("b", 300000, -100000, false);
    TObjekt* c = AddPad("c", 500000, -100000, false);
    a->Links = {b};
    b->Links = {a, c};
    G.TestToolActive = 1;
    G.TestRatsNest = 1;
    EXPECT_EQ(NetOf("a", b), "a b");
}

TEST_F(ConnectTest, DesignRuleModeSkipsElementsWithANetList)
{
    Add(mt::Track({P(100000, -500000), P(200000, -500000)}), "t1");
    TObjekt* t2 = Add(mt::Track({P(200000, -500000), P(300000, -500000)}), "t2");
    Add(mt::Track({P(300000, -500000), P(400000, -500000)}), "t3");
    t2->Connected = {t2};
    EXPECT_EQ(NetOf("t1"), "t1 t2 t3");
    G.DrcConnectivity = 1;
    EXPECT_EQ(NetOf("t1"), "t1");
}

TEST_F(ConnectTest, VisitsInTheOrderOfADepthFirstRecursion)
{
    // a links to d (followed first, before a is even repainted), overlaps b
    // and c; b overlaps e. A recursion repaints d a b e c.
    TObjekt* a = AddPad("a", 200000, -500000, false);
    Add(mt::Track({P(200000, -495000), P(200000, -300000)}), "b");
    Add(mt::Track({P(205000, -500000), P(400000, -500000)}), "c");
    TObjekt* d = AddPad("d", 800000, -800000, false);
    Add(mt::Track({P(150000, -300000), P(250000, -300000)}), "e");
    a->Links = {d};
    G.TestToolActive = 1;
    G.TestRatsNest = 1;
    std::string order;
    SetRepaintArea([&](TViewArea, const QRect& r) {
        for (TObjekt* o : G.Objekte)
            if (ObjektDeviceRect(*o) == r)
                order += o->Name.toStdString();
    });
    FindConnected(Index("a"));
    EXPECT_EQ(order, "dabec");

    // The autorouter's searches repaint nothing.
    order.clear();
    G.ToolMode = 11;
    EXPECT_EQ(NetOf("a"), "a b c d e");
    EXPECT_EQ(order, "");
}

// The search as a plain recursion over the list, straight from the rules,
// with the same overlap and plane tests: what the work list, the rectangle
// grid and the skipping of marked plane candidates must reproduce.
class ReferenceSearch {
public:
    std::vector<QRect> repaints;

    void Mark(int index)
    {
        TObjekt& e = *G.Objekte[index];
        e.Selected = 1;
        if (G.TestToolActive && G.TestRatsNest && (e.Kind == KindPad || e.Kind == KindSmdPad))
            for (TObjekt* l : e.Links)
                if (!l->Selected) {
                    l->Selected = 1;
                    Mark(G.Objekte.IndexOf(l));
                }
        repaints.push_back(ObjektDeviceRect(e));
        const auto never = [](const TObjekt& o) {
            return o.KeepOut || IsMaskOnlyZone(o) || IsBareHole(o) || IsHiddenComponentText(o);
        };
        for (int q = 0; q < G.Objekte.Count(); ++q) {
            TObjekt& other = *G.Objekte[q];
            if (other.Selected || !ShareCopperLayer(other, e) || never(other))
                continue;
            for (int layer : {1, 3, 5, 6})
                if (ObjektOnLayer(e, layer) && ObjektOnLayer(other, layer) && OutlinesOverlapOnLayer(e, other, layer)) {
                    Mark(q);
                    break;
                }
        }
        const bool thermalPad = (e.Kind == KindPad || e.Kind == KindSmdPad) && e.Thermal;
        if ((e.Clearance != 0 && !thermalPad) || never(e))
            return;
        for (int layer : {1, 3, 5, 6}) {
            if (!ObjektOnLayer(e, layer) || !G.AutoMasse[size_t(layer - 1)])
                continue;
            for (int q = 0; q < G.Objekte.Count(); ++q) {
                TObjekt& p = *G.Objekte[q];
                const bool pThermal = (p.Kind == KindPad || p.Kind == KindSmdPad) && p.Thermal;
                if (p.Selected || never(p) || !ObjektOnLayer(p, layer) || (p.Clearance != 0 && !pThermal))
                    continue;
                auto& bm = bitmaps_[size_t(layer - 1)];
                if (!bm)
                    bm = RenderLayerBitmap(layer);
                if (GroundPlaneConnects(*bm, e, p))
                    Mark(q);
            }
        }
    }

private:
    std::array<std::unique_ptr<TLayerBitmap>, 7> bitmaps_;
};

TEST_F(ConnectTest, SameNetsInTheSameOrderAsAPlainRecursion)
{
    size_t largest = 0;
    for (unsigned seed = 1; seed <= 6; ++seed) {
        ResetState();
        SetUp();
        std::mt19937 rng(seed);
        const auto uni = [&](int lo, int hi) { return lo + int(rng() % unsigned(hi - lo + 1)); };
        G.AutoMasse[0] = seed % 2;
        G.AutoMasse[2] = seed % 3 == 0;
        G.InnerLayers = 1;
        G.TestToolActive = 1;
        G.TestRatsNest = seed % 2 == 0;
        const uint8_t layers[] = {1, 3, 5, 6, 2};
        std::vector<TObjekt*> pads;
        for (int i = 0; i < 160; ++i) {
            const double x = uni(20, 450) * 1000.0, y = -uni(20, 450) * 1000.0;
            const uint8_t layer = layers[uni(0, 4)];
            TObjekt* o = nullptr;
            switch (uni(0, 5)) {
            case 0:
            case 1:
            case 2:
                o = Add(mt::Track({P(x, y), P(x + uni(-150, 150) * 1000.0, y + uni(-150, 150) * 1000.0)},
                                  uni(1, 8) * 1000, layer),
                        "t");
                break;
            case 3:
                o = Add(mt::Pad(x, y, 8000, 3000, uint8_t(uni(1, 9)), layer), "p");
                o->Via = uni(0, 3) == 0;
                o->Thermal = uni(0, 1);
                pads.push_back(o);
                break;
            case 4:
                o = Add(mt::Smd(x, y, 15000, 8000, layer), "s");
                o->Thermal = uni(0, 1);
                pads.push_back(o);
                break;
            default:
                o = AddRectZone("z", x, y, x + uni(5, 60) * 1000.0, y - uni(5, 60) * 1000.0, layer);
                o->KeepOut = uni(0, 3) == 0;
                break;
            }
            o->Clearance = uni(0, 2) == 0 ? 0 : 4000;
            o->Selected = uni(0, 19) == 0;  // a few barriers
        }
        for (int i = 0; i < 20; ++i) {
            TObjekt* a = pads[size_t(uni(0, int(pads.size()) - 1))];
            TObjekt* b = pads[size_t(uni(0, int(pads.size()) - 1))];
            a->Links.push_back(b);
            b->Links.push_back(a);
        }
        std::vector<uint8_t> before;
        for (TObjekt* o : G.Objekte)
            before.push_back(o->Selected);

        for (int start = 0; start < G.Objekte.Count(); start += 17) {
            if (before[size_t(start)])
                continue;
            for (int i = 0; i < G.Objekte.Count(); ++i)
                G.Objekte[i]->Selected = before[size_t(i)];
            std::vector<QRect> got;
            SetRepaintArea([&](TViewArea, const QRect& r) { got.push_back(r); });
            FindConnected(start);
            SetRepaintArea(nullptr);
            const std::string net = Net();

            for (int i = 0; i < G.Objekte.Count(); ++i)
                G.Objekte[i]->Selected = before[size_t(i)];
            ReferenceSearch reference;
            reference.Mark(start);
            EXPECT_EQ(net, Net()) << "seed " << seed << " start " << start;
            EXPECT_EQ(got, reference.repaints) << "seed " << seed << " start " << start;
            largest = std::max(largest, got.size());
        }
    }
    EXPECT_GT(largest, 20u) << "some nets reach far";
}

TEST_F(ConnectTest, ProgramStateIsRestoredOnEveryPath)
{
    G.AutoMasse[0] = 1;
    G.ActiveLayer = 3;
    G.Antialias = 1;
    AddPad("a", 200000, -500000, true);
    AddPad("b", 600000, -500000, true);
    AddPad("c", 600000, -800000, true);
    TObjekt* strip = AddRectZone("strip", 390000, -700000, 410000, -1010000);
    strip->KeepOut = 1;
    EXPECT_EQ(NetOf("a", strip), "a b c strip");
    EXPECT_EQ(G.ActiveLayer, 3);
    EXPECT_EQ(G.Antialias, 1);
    EXPECT_EQ(G.RenderingConnectivity, 0);
    EXPECT_EQ(strip->Selected, 1) << "unmarked only while the layer was painted";

    // A failure half-way (here from the repaint request of the second pad)
    // leaves the state as it was; the search keeps its picture until it ends.
    for (TObjekt* o : G.Objekte)
        o->Selected = o == strip;
    int calls = 0;
    SetRepaintArea([&](TViewArea, const QRect&) {
        if (++calls == 2)
            throw std::runtime_error("repaint failed");
    });
    {
        TConnectivitySearch search;
        EXPECT_THROW(search.MarkConnected(Index("a")), std::runtime_error);
        EXPECT_TRUE(search.LayerBitmapValid(1));
        EXPECT_FALSE(search.LayerBitmapValid(3));
    }
    EXPECT_EQ(G.ActiveLayer, 3);
    EXPECT_EQ(G.Antialias, 1);
    EXPECT_EQ(G.RenderingConnectivity, 0);
    EXPECT_EQ(strip->Selected, 1);
    SetRepaintArea(nullptr);
    EXPECT_EQ(NetOf("a"), "a b c");
}

TEST_F(ConnectTest, LayersAreRenderedOnlyWhenThePlaneIsAsked)
{
    G.AutoMasse[0] = 1;
    G.AutoMasse[2] = 1;
    AddPad("a", 200000, -500000, true);
    AddPad("b", 600000, -500000, true);
    Add(mt::Track({P(100000, -100000), P(200000, -100000)}, 2000, 3), "bottom");
    TConnectivitySearch search;
    search.MarkConnected(Index("a"));
    EXPECT_EQ(Net(), "a b");
    EXPECT_TRUE(search.LayerBitmapValid(1));
    EXPECT_FALSE(search.LayerBitmapValid(3)) << "nothing of the bottom side was reached";
    ASSERT_NE(search.LayerBitmap(1), nullptr);
    EXPECT_EQ(search.LayerBitmap(1)->Width(), 5000);
    EXPECT_EQ(search.LayerBitmap(1)->Height(), 5000);
    // A second start in the same search reuses the picture.
    const TLayerBitmap* first = search.LayerBitmap(1);
    search.MarkConnected(Index("bottom"));
    EXPECT_EQ(search.LayerBitmap(1), first);
    EXPECT_EQ(Net(), "a b bottom");
}

TEST_F(ConnectTest, OutOfRangeStartChangesNothing)
{
    Add(mt::Track({P(100000, -500000), P(200000, -500000)}), "t");
    FindConnected(-1);
    FindConnected(1);
    EXPECT_EQ(Net(), "");
}

// A chain far deeper than a recursion could go, each track touching the
// next, laid out in rows; the list runs backwards along it.
TEST_F(ConnectTest, LongChainNeedsNoDeepStack)
{
    constexpr int Count = 20000;
    constexpr int PerRow = 100;
    G.PlatineWidth = 1100000;
    G.PlatineHeight = 1100000;
    std::vector<TFPoint> path{P(10000, -10000)};
    double x = 10000, y = -10000, dir = 1;
    for (int i = 0; i < Count; ++i) {
        if (i % (PerRow + 1) == PerRow) {
            y -= 5000;
            dir = -dir;
        } else {
            x += dir * 10000;
        }
        path.push_back(P(x, y));
    }
    for (int i = Count - 1; i >= 0; --i)
        G.Objekte.Add(mt::Track({path[size_t(i)], path[size_t(i) + 1]}, 1000))->Clearance = 4000;
    QElapsedTimer timer;
    timer.start();
    FindConnected(0);
    const qint64 ms = timer.elapsed();
    int selected = 0;
    for (TObjekt* o : G.Objekte)
        selected += o->Selected;
    EXPECT_EQ(selected, Count);
    RecordProperty("milliseconds", int(ms));
    std::printf("chain of %d tracks: %lld ms\n", Count, static_cast<long long>(ms));
}

TEST_F(ConnectTest, NetsOfTheSharedBoard)
{
    fixture::LoadEveryKindBoard();
    G.AutoMasse[0] = 1;
    // Every pad with relief on the top, the via with relief and the pad
    // without clearance meet in the top plane; the octagon pad without
    // relief, the bottom track and the solid zone (with clearance) do not.
    EXPECT_EQ(NetOf("pad-round"), "pad-round pad-square pad-rect-x pad-oblong-y via pad-no-clearance smd-0 smd-45");
    EXPECT_EQ(NetOf("pad-octagon"), "pad-octagon");
    EXPECT_EQ(NetOf("track-bottom"), "track-bottom");
    EXPECT_EQ(NetOf("zone-solid"), "zone-solid");
    // With the bottom plane on as well, the via carries the net to the
    // bottom pads with relief.
    G.AutoMasse[2] = 1;
    EXPECT_EQ(NetOf("pad-round"),
              "pad-round pad-square pad-rect-x pad-oblong-y pad-bottom via pad-no-clearance smd-0 smd-45 smd-bottom");
}

// --- The layer picture ---

TEST_F(ConnectTest, LayerPictureOfTheSharedBoard)
{
    fixture::LoadEveryKindBoard();
    G.AutoMasse[0] = 1;
    const auto bitmap = RenderLayerBitmap(1);
    const QString dir = QStringLiteral(BT_BIN_DIR "/../test-output/connectivity");
    QDir().mkpath(dir);
    bitmap->Image().save(dir + "/every_kind_layer1.png");
    // 60 x 40 mm at 5000 pixels wide: 120 units a pixel.
    ASSERT_EQ(bitmap->Width(), 5000);
    ASSERT_EQ(bitmap->Height(), 3333);
    const auto white = [&](double xMm, double yMm) {
        QPoint px;
        auto probe = mt::Pad(xMm * 10000, -yMm * 10000, 1, 0);
        EXPECT_TRUE(LayerBitmapAnchor(*bitmap, *probe, px));
        return bitmap->White(px.x(), px.y());
    };
    EXPECT_TRUE(white(30, 1.5)) << "the plane";
    EXPECT_TRUE(white(4, 4)) << "round pad (drill included)";
    EXPECT_FALSE(white(4 + 0.7, 4 + 0.7)) << "its clearance between two spokes";
    EXPECT_TRUE(white(4, 4 - 1.1)) << "its upward spoke, inside the clearance";
    EXPECT_FALSE(white(10 - 1.1, 4)) << "octagon pad without relief: clearance all round";
    EXPECT_TRUE(white(28, 9.5)) << "the pad without clearance";
    EXPECT_FALSE(white(16, 9.5)) << "the bare hole's clearance";
    EXPECT_TRUE(white(3, 21)) << "solid zone";
    EXPECT_FALSE(white(24, 21)) << "keep-out zone";
    EXPECT_TRUE(white(31, 21)) << "mask-only zone: no copper, no cut";
    EXPECT_TRUE(white(8, 33)) << "the bottom track is not on this layer: plane";
}

// --- Flood fill ---

// Reference: a plain breadth-first fill over four neighbours.
std::vector<uint8_t> ReferenceFill(const std::vector<uint8_t>& white, int w, int h, int x, int y)
{
    std::vector<uint8_t> filled(white.size(), 0);
    if (!white[size_t(y * w + x)])
        return filled;
    std::deque<std::pair<int, int>> q{{x, y}};
    filled[size_t(y * w + x)] = 1;
    while (!q.empty()) {
        const auto [cx, cy] = q.front();
        q.pop_front();
        const int nb[4][2] = {{cx - 1, cy}, {cx + 1, cy}, {cx, cy - 1}, {cx, cy + 1}};
        for (const auto& n : nb) {
            if (n[0] < 0 || n[1] < 0 || n[0] >= w || n[1] >= h)
                continue;
            const size_t k = size_t(n[1] * w + n[0]);
            if (white[k] && !filled[k]) {
                filled[k] = 1;
                q.emplace_back(n[0], n[1]);
            }
        }
    }
    return filled;
}

TEST(LayerBitmapTest, FloodFillMatchesAPlainFourWayFill)
{
    std::mt19937 rng(12345);
    // Widths around the 64-pixel words of a row.
    for (int w : {1, 2, 63, 64, 65, 127, 128, 129, 200}) {
        const int h = 37;
        for (int density : {35, 55, 70}) {
            TLayerBitmap bm(w, h);
            std::vector<uint8_t> white(size_t(w * h));
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const bool on = int(rng() % 100) < density;
                    white[size_t(y * w + x)] = on;
                    bm.Image().setPixel(x, y, on ? 1u : 0u);
                }
            const int sx = int(rng() % unsigned(w)), sy = int(rng() % unsigned(h));
            const auto expected = ReferenceFill(white, w, h, sx, sy);
            const int64_t count = bm.FloodFill(sx, sy);
            int64_t want = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const size_t k = size_t(y * w + x);
                    want += expected[k];
                    ASSERT_EQ(bm.Filled(x, y), bool(expected[k])) << w << " " << density << " at " << x << "," << y;
                    ASSERT_EQ(bm.White(x, y), white[k] && !expected[k]);
                    ASSERT_EQ(bm.Image().pixelIndex(x, y), bm.White(x, y) ? 1 : 0) << "the picture shows the fill";
                }
            EXPECT_EQ(count, want);
            EXPECT_EQ(bm.FloodFill(sx, sy), 0) << "a second fill from a filled pixel changes nothing";
        }
    }
}

TEST(LayerBitmapTest, DiagonalNeighboursAreNotJoined)
{
    TLayerBitmap bm(4, 4);
    bm.Image().setPixel(1, 1, 1);
    bm.Image().setPixel(2, 2, 1);
    EXPECT_EQ(bm.FloodFill(1, 1), 1);
    EXPECT_FALSE(bm.Filled(2, 2));
    EXPECT_TRUE(bm.White(2, 2));
    EXPECT_EQ(bm.FloodFill(-1, 0), 0);
    EXPECT_EQ(bm.FloodFill(4, 0), 0);
    EXPECT_FALSE(bm.White(9, 9));
}

TEST(LayerBitmapTest, LargestPicturesFillWithoutDeepStack)
{
    // A whole 5000 x 5000 layer, then a serpentine one pixel wide: the worst
    // shapes for a fill that recurses per pixel or per span.
    TLayerBitmap open(5000, 5000);
    open.Image().fill(1);
    EXPECT_EQ(open.FloodFill(2500, 2500), int64_t(5000) * 5000);

    TLayerBitmap maze(5000, 5000);
    int64_t path = 0;
    for (int y = 0; y < 5000; y += 2) {
        for (int x = 0; x < 5000; ++x)
            maze.Image().setPixel(x, y, 1);
        path += 5000;
        if (y + 1 < 5000) {
            maze.Image().setPixel((y / 2) % 2 == 0 ? 4999 : 0, y + 1, 1);
            ++path;
        }
    }
    EXPECT_EQ(maze.FloodFill(0, 0), path);
}

}  // namespace

