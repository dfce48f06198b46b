// The tool panel's values of a marking, applying them, and the favourites.
#include "../model/model_test_support.h"
#include "platform/ini_file.h"
#include "platiq/editor/tool_panel.h"
#include "platiq/model/objekt_list.h"
#include "platiq/model/platine.h"
#include "platiq/model/undo.h"

#include <QTemporaryDir>

using namespace plq;
using mt::P;

namespace {

class ToolPanelTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        NewProject();
    }
    // The list takes over ownership, and the returned pointer is for looking at the object
    // afterwards. Selected is set first because o is empty once it has been moved.
    TObjekt* add(std::unique_ptr<TObjekt> o, bool marked = true)
    {
        o->Selected = marked;
        return G.Objekte.Add(std::move(o));
    }
};

TEST_F(ToolPanelTest, TwoTrackWidthsAreMixedAndOneWidthAppliesToTheMarkedTracksInOneUndoStep)
{
    TObjekt* a = add(mt::Track({P(0, 0), P(10000, 0)}, 2000));
    TObjekt* b = add(mt::Track({P(0, 5000), P(10000, 5000)}, 4000));
    TObjekt* unmarked = add(mt::Track({P(0, 9000), P(10000, 9000)}, 3000), false);
    // The marked widths 2000 and 4000 disagree, which gives the mixed state. Outer is none, not
    // mixed, because no marked object has such a value.
    TSelectionValues v = CollectSelectionValues(G.Objekte);
    EXPECT_TRUE(v.Width.IsMixed());
    EXPECT_TRUE(v.Outer.IsNone());

    const size_t undoBefore = UndoList().size();
    // The backup is the caller's job: the count below grows by exactly one, so ApplyToolPanel adds
    // no undo step of its own.
    PushUndo();  // the spin edit's backup before the change
    TPanelValues p;
    p.TrackWidth = 6000;
    // The result lists the objects that really changed. The unmarked track is left out, and
    // repeating the same width returns an empty list.
    EXPECT_EQ(ApplyToolPanel(PanelWidth, p, G.Objekte).size(), 2u);
    EXPECT_EQ(UndoList().size(), undoBefore + 1);
    EXPECT_EQ(a->Width, 6000);
    EXPECT_EQ(b->Width, 6000);
    EXPECT_EQ(unmarked->Width, 3000);
    v = CollectSelectionValues(G.Objekte);
    ASSERT_TRUE(v.Width.IsValue());
    EXPECT_EQ(v.Width.Value, 6000);
    // Nothing changes a second time.
    EXPECT_TRUE(ApplyToolPanel(PanelWidth, p, G.Objekte).empty());
}

TEST_F(ToolPanelTest, RingWidthKeepsTheCentreLineAndNeverGivesANegativeHole)
{
    // Outer radius 10000 and inner radius 8000 put the centre line at 9000. A width of 4000
    // reaches 2000 to either side, giving 11000 and 7000.
    TObjekt* ring = add(mt::Ring(0, 0, 10000, 8000));
    TPanelValues p;
    p.TrackWidth = 4000;
    ApplyToolPanel(PanelWidth, p, G.Objekte);
    EXPECT_FLOAT_EQ(ring->Size1, 11000);
    EXPECT_FLOAT_EQ(ring->Size2, 7000);
    // Wider than the ring's diameter: the hole closes at 0.
    p.TrackWidth = 30000;
    // The centre line is still 9000 after the first change. Half of 30000 is 15000, so the inner
    // radius would be -6000 and is held at 0.
    ApplyToolPanel(PanelWidth, p, G.Objekte);
    EXPECT_FLOAT_EQ(ring->Size1, 9000 + 15000);
    EXPECT_FLOAT_EQ(ring->Size2, 0);
}

TEST_F(ToolPanelTest, DrillAndOuterDiameterKeepThePadWhole)
{
    TObjekt* pad = add(mt::Pad(0, 0, 8000, 4000));
    TPanelValues p;
    // The panel takes diameters in millimetres and the pad stores radii in units of 1/10000 mm:
    // 2.0 mm is 20000 units across, radius 10000. The value just entered wins, so here the outer
    // radius grows to fit the drill, and further down the drill shrinks to fit the outer radius.
    p.PadDrill = 2.0;  // mm: radius 10000 > outer 8000
    ApplyToolPanel(PanelDrill, p, G.Objekte);
    EXPECT_FLOAT_EQ(pad->Size2, 10000);
    EXPECT_FLOAT_EQ(pad->Size1, 10000);
    p.PadOuter = 1.0;  // radius 5000 < drill
    ApplyToolPanel(PanelOuter, p, G.Objekte);
    EXPECT_FLOAT_EQ(pad->Size1, 5000);
    EXPECT_FLOAT_EQ(pad->Size2, 5000);

    p.ViaItem = true;
    ApplyToolPanel(PanelVia, p, G.Objekte);
    EXPECT_EQ(pad->Via, 1);
    pad->Layer = 2;
    p.ViaItem = false;
    ApplyToolPanel(PanelVia, p, G.Objekte);
    EXPECT_EQ(pad->Via, 0);
}

TEST_F(ToolPanelTest, SmdSizesAndViaToggleQueries)
{
    TObjekt* smd = add(mt::Smd(0, 0, 10000, 20000));
    // Same X size as the first, other Y size, so one field shows a value and the other is mixed.
    add(mt::Smd(50000, 0, 10000, 30000));
    TSelectionValues v = CollectSelectionValues(G.Objekte);
    EXPECT_EQ(v.SmdX.Value, 10000);
    EXPECT_TRUE(v.SmdY.IsMixed());
    EXPECT_FALSE(CanToggleVia(G.Objekte));  // marked, but no through-hole pad

    TPanelValues p;
    p.SmdX = 2.5;
    ApplyToolPanel(PanelSmdX, p, G.Objekte);
    // The side from point 0 to 1 is the X size and the side from 1 to 2 the Y size. Changing X to
    // 2.5 mm must leave Y at 20000.
    EXPECT_NEAR(FPointDistance(smd->Points[0], smd->Points[1]), 25000, 1);
    EXPECT_NEAR(FPointDistance(smd->Points[1], smd->Points[2]), 20000, 1);
    for (TObjekt* o : G.Objekte)
        o->Selected = 0;
    // With nothing marked the toggle is available again; it was refused above because the marking
    // held no pad with a hole.
    EXPECT_TRUE(CanToggleVia(G.Objekte));
}

TEST(ToolPanelCaptions, WidthAndSizePairCaptions)
{
    // One millimetre is 10000 units and one mil 254: 1500 / 254 = 5.906 shows as 5.9, and 14000 /
    // 254 = 55.118 as 55.1. The blanks are part of the caption and are compared too.
    const struct {
        int32_t width;
        bool mil;
        const char* text;
    } widths[] = {
        {1500, true, "      5.9   mil"},
        {14000, true, "    55.1   mil"},
        {1500, false, "  0.15   mm"},
        {14000, false, "  1.40   mm"},
        {254000, false, "25.40   mm"},
    };
    for (const auto& c : widths)
        EXPECT_EQ(WidthCaption(c.width, c.mil), QString::fromLatin1(c.text)) << c.width << " " << c.mil;

    EXPECT_EQ(SizeHint(16000, 8000), "%%%16000x8000");
    EXPECT_EQ(ParseSizeHint("%%%16000x8000"), std::make_pair(16000, 8000));
    // Without the leading %%% or without the second number the whole hint is rejected as a pair of
    // zeros, not read in part.
    EXPECT_EQ(ParseSizeHint("16000x8000"), std::make_pair(0, 0));
    EXPECT_EQ(ParseSizeHint("%%%16000"), std::make_pair(0, 0));
    EXPECT_EQ(SizePairCaption("%%%16000x8000", false), "  1.60  x  0.80   mm");
    EXPECT_EQ(SizePairCaption("%%%16000x8000", true), "    63.0  x  31.5     mil");
}

TEST(ToolPanelFavourites, SavedAsTheSettingsSectionsInAscendingOrder)
{
    pf::IniFile ini;
    TTrackFavourites tracks;
    tracks.Load(ini);
    ASSERT_EQ(tracks.Widths.size(), 9u);
    EXPECT_EQ(tracks.Widths.front(), 1500);
    EXPECT_EQ(tracks.Ticked(4000, false), 3);
    EXPECT_FALSE(tracks.CanAdd(4000, false));
    // The return value is the index of the new entry: 5000 lands right behind 4000, which is at 3.
    // Removing the first width then moves it to 3, so it is saved as T3. Nine widths plus one
    // minus one fill T0 to T8, hence no T9.
    EXPECT_EQ(tracks.Add(5000), 4);
    tracks.Remove(0);
    tracks.Save(ini);
    EXPECT_EQ(ini.ReadString("L_POPUP", "T0", ""), "2000");
    EXPECT_EQ(ini.ReadString("L_POPUP", "T3", ""), "5000");
    EXPECT_FALSE(ini.ValueExists("L_POPUP", "T9"));
    TTrackFavourites again;
    again.Load(ini);
    EXPECT_EQ(again.Widths, tracks.Widths);

    TSizeFavourites pads(false);
    // The same ini object now holds the track section, but pads live in LA_POPUP, so the ten
    // built-in sizes are loaded.
    pads.Load(ini);
    ASSERT_EQ(pads.Hints.size(), 10u);
    EXPECT_EQ(pads.Add({14000, 9000}), 3);  // after 14000 x 8000, before 14000 x 10000
    pads.Remove(0);
    pads.Save(ini);
    EXPECT_EQ(ini.ReadString("LA_POPUP", "S0", ""), "%%%10000x5000");
    EXPECT_EQ(ini.ReadString("LA_POPUP", "S2", ""), "%%%14000x9000");
    TSizeFavourites smd(true);
    smd.Load(ini);
    EXPECT_EQ(smd.Section(), "SMD_POPUP");
    EXPECT_EQ(smd.Hints.front(), "%%%3000x3000");
    EXPECT_EQ(smd.Ticked({5000, 6000}, false), 1);
    // Sizes 20 and 10 units off still match entry 1 when the flag is true. The next check is 300
    // units off with the flag false and gives -1, no entry.
    EXPECT_EQ(smd.Ticked({5020, 6010}, true), 1);
    EXPECT_EQ(smd.Ticked({5300, 6000}, false), -1);
}

}  // namespace
