// The cores of the properties panel, the component list, the component-data
// export and the component dialog.
#include "component_test_support.h"
#include "platiq/fixture_board.h"
#include "platiq/editor/editor_test_support.h"
#include "platiq/model/groups.h"
#include "platiq/model/thermal.h"
#include "platiq/model/undo.h"
#include "platiq/panels/bez_wert_core.h"
#include "platiq/panels/bt_export_core.h"
#include "platiq/panels/bt_list_core.h"
#include "platiq/panels/eigenschaften_core.h"
#include "platform/errors.h"
#include "platform/ini_file.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <functional>
#include <set>

using namespace plq;

namespace {

using PanelCoreTest = EditorTest;

// Builds a round pad that the caller still has to add to a list. Both sizes are radii in board
// units of 10000 per millimetre: an outer value of 8000 is a pad 1.6 mm across.
std::unique_ptr<TObjekt> MakePad(double x, double y, double outer, double drill, uint8_t layer = 1)
{
    auto o = NewObjekt();
    InitPad(*o, MakeFPoint(x, y), layer, outer, drill, PadRound);
    o->Clearance = 4000;
    return o;
}

std::vector<TObjekt*> Selected(const TObjektList& list, uint8_t kind)
{
    // The pointers are borrowed from the list and keep its order. They are valid only while the
    // list holds those elements, so a selection has to be collected again after a board is
    // reloaded.
    std::vector<TObjekt*> out;
    for (TObjekt* o : list)
        if (o->Selected && o->Kind == kind)
            out.push_back(o);
    return out;
}

void SelectAllOf(TObjektList& list, uint8_t kind)
{
    // Adds to the selection without clearing it first, so elements already selected stay selected.
    for (TObjekt* o : list)
        if (o->Kind == kind)
            o->Selected = 1;
}

}  // namespace

// --- Selection summary ---

TEST_F(PanelCoreTest, SummaryCountsKindsInOrderAndLeavesHiddenLabelsOut)
{
    TObjektList& list = G.Objekte;
    ct::AddPart(list, {.Id = 1, .Name = "R1", .Value = "10k"});
    ct::AddPart(list, {.Id = 2, .Name = "R2", .Value = "1k", .X = 200000});
    list.Add(MakePad(0, 100000, 8000, 4000));
    // Everything is selected, labels included: two components give four SMD pads and four texts,
    // and the loose pad makes one more kind. Hiding one value label below brings the texts down to
    // three.
    for (TObjekt* o : list)
        o->Selected = 1;
    // A hidden value label is selected with its component but not listed.
    for (TObjekt* o : list)
        if (IsComponentValueText(*o) && o->Text == "1k")
            o->Fill = 0;
    std::vector<int> kinds;
    const TKindLists lists = BuildKindLists(list);
    // The middle argument picks the language of the captions, 0 German, 1 English, 2 French. A
    // count of one takes the singular name. The optional third argument receives the kind behind
    // each line, so that a picked line can be led back to its kind.
    EXPECT_EQ(KindSummary(lists, 0, &kinds), (QStringList{"1; Lötauge", "4; SMD-Pads", "3; Texte"}));
    EXPECT_EQ(kinds, (std::vector<int>{KiPad, KiSmd, KiText}));
    EXPECT_EQ(KindSummary(lists, 1), (QStringList{"1; Pad", "4; SMD-Pads", "3; Texts"}));
    EXPECT_EQ(KindSummary(lists, 2), (QStringList{"1; Pastille", "4; Pastilles CMS", "3; Textes"}));
    EXPECT_EQ(PageOfKind(KiSmd), PageSmd);
    EXPECT_TRUE(KindSummary(BuildKindLists(TObjektList()), 0).isEmpty());
}

// --- Track current ---

TEST_F(PanelCoreTest, TrackCurrentEstimate)
{
    // A track 10000 units (1 mm) wide in 35 µm copper with 20 degrees of heating: 3.675 x
    // sqrt(0.035 x 1.035 x 20) is about 3.128, which is shown as 3.13 A.
    const double i = TrackCurrent(10000, 35, 20);
    EXPECT_NEAR(i, 0.7 * 5.25 * std::sqrt(0.035 * 1 * 1.035 * 20), 1e-12);
    EXPECT_EQ(FormatCurrent(i), "3.13 A");
    EXPECT_EQ(ImaxCaption(35, 20), QString::fromUtf8(" * (35µ / 20°)"));
    EXPECT_EQ(TrackCurrent(0, 35, 20), 0);
}

// --- Pads ---

TEST_F(PanelCoreTest, PadPageMixedDrillIsKeptPerPad)
{
    TObjektList& list = G.Objekte;
    TObjekt* a = list.Add(MakePad(0, 0, 8000, 4000));
    TObjekt* b = list.Add(MakePad(50000, 0, 8000, 3000));
    a->Selected = b->Selected = 1;
    // A page field holds a value only where all chosen pads agree. Both are 1.6 mm wide, so the
    // outer size is filled, while the drills of 4000 and 3000 leave that field empty. The position
    // is given for a single pad only.
    TPadPage v = FillPadPage({a, b});
    ASSERT_TRUE(v.OuterMm);
    EXPECT_DOUBLE_EQ(*v.OuterMm, 1.6);
    EXPECT_FALSE(v.DrillMm);
    EXPECT_FALSE(v.Single);
    EXPECT_FALSE(v.X);
    v.OuterMm = 2.0;
    // Fields without a value are skipped on the way back. Without that, the empty drill field
    // would force one drill on both pads, and the empty position would move them onto each other.
    ApplyPadPage({a, b}, v);
    EXPECT_EQ(a->Size1, 10000);
    EXPECT_EQ(b->Size1, 10000);
    EXPECT_EQ(a->Size2, 4000);
    EXPECT_EQ(b->Size2, 3000);
    EXPECT_EQ(a->Pos.x, 0);
    EXPECT_EQ(b->Pos.x, 50000);
}

TEST_F(PanelCoreTest, PadDrillLargerThanOuterRaisesOuter)
{
    TObjekt* a = G.Objekte.Add(MakePad(0, 0, 8000, 4000));
    TPadPage v = FillPadPage({a});
    // A drill of 2.0 mm is a radius of 10000, more than the outer radius of 8000. Applying raises
    // the outer size to match and writes it back into the page, so the panel shows 2.0 mm as well.
    v.DrillMm = 2.0;
    ApplyPadPage({a}, v);
    EXPECT_EQ(a->Size2, 10000);
    EXPECT_EQ(a->Size1, 10000);
    EXPECT_DOUBLE_EQ(*v.OuterMm, 2.0);
}

TEST_F(PanelCoreTest, PadSpokesFollowTheRotationBothWays)
{
    // Spokes are stored as eight bits in the pad's own frame, while the buttons show them as they
    // lie on the board. A bit stands for 45 degrees, so a pad turned by 90 degrees shifts the mask
    // by two places.
    TObjekt* a = G.Objekte.Add(MakePad(0, 0, 8000, 4000));
    a->Form = PadSquare;
    RebuildPadShape(*a, PadSquare, 0);
    // Turned by 90 degrees as the rotate command turns pads.
    RotatePointList(a->Points, a->Pos, -90);
    ASSERT_NEAR(PadRotation(*a), 90, 0.01);
    a->Thermal = 1;
    for (int layer : {1, 3, 5, 6})
        SetThermalSpokes(*a, 0x01, layer);
    TPadPage v = FillPadPage({a});
    ASSERT_TRUE(v.ThermalPanel);
    EXPECT_EQ(v.SpokeButtons, 0x04) << "spoke 1 of a pad turned by 90 degrees lights button 3";
    // Toggling button 5 stores spoke 3 in the pad's own frame.
    v.SpokeButtons ^= 0x10;
    // The buttons now read 0x14, bits 2 and 4. Turned back by two places they are stored as bits 0
    // and 2, which is 0x05, and filling the page again has to give 0x14.
    ApplyPadPage({a}, v);
    for (int layer : {1, 3, 5, 6})
        EXPECT_EQ(GetThermalSpokes(*a, layer), 0x05) << layer;
    EXPECT_EQ(FillPadPage({a}).SpokeButtons, 0x14);
}

TEST_F(PanelCoreTest, ViaWithSpokesPerLayerEditsTheActiveLayerOnly)
{
    TObjekt* a = G.Objekte.Add(MakePad(0, 0, 8000, 4000));
    a->Via = 1;
    a->Thermal = 1;
    // On a via, Fill marks that each copper layer has spokes of its own. The page then reads and
    // writes the spokes of the active layer, so the active layer has to be set before the page is
    // filled.
    a->Fill = 1;
    G.ActiveLayer = 3;
    SetThermalSpokes(*a, 0x11, 1);
    SetThermalSpokes(*a, 0x22, 3);
    TPadPage v = FillPadPage({a});
    EXPECT_TRUE(v.RadiosVisible);
    EXPECT_TRUE(v.Individual);
    EXPECT_TRUE(v.FrameShown);
    EXPECT_FALSE(v.ButtonsEnabled) << "layer 3 has no ground plane";
    EXPECT_EQ(v.SpokeButtons, 0x22);
    v.SpokeButtons = 0x0F;
    // The buttons being disabled concerns the controls only: a mask set in the page is still
    // stored on layer 3. Layer 1 keeps 0x11 because the page is in individual mode.
    ApplyPadPage({a}, v);
    EXPECT_EQ(GetThermalSpokes(*a, 3), 0x0F);
    EXPECT_EQ(GetThermalSpokes(*a, 1), 0x11);
    // All layers equal copies the spokes to every copper layer.
    v.Individual = false;
    ApplyPadPage({a}, v);
    for (int layer : {1, 3, 5, 6})
        EXPECT_EQ(GetThermalSpokes(*a, layer), 0x0F) << layer;
    EXPECT_EQ(a->Fill, 0);
}

TEST_F(PanelCoreTest, AChangedSpokePercentageIsKeptAsTheSpokeWidth)
{
    // The pad's Width holds the spoke width the file keeps; a percentage
    // changed in the panel must not leave it stale.
    TObjekt* a = G.Objekte.Add(MakePad(0, 0, 9000, 4000));
    // The thermal part of the page is available only when the flag is set, so it must be set
    // before filling.
    a->Thermal = 1;
    TPadPage v = FillPadPage({a});
    ASSERT_TRUE(v.ThermalPanel);
    v.SpokePercent = 150;
    ApplyPadPage({a}, v);
    EXPECT_EQ(a->Param, 150);
    // Size1 is a radius, so 9000 / 1.5 is a third of the full diameter of 18000, that is 6000; 150
    // % of it gives 9000.
    EXPECT_EQ(a->Width, 9000);  // 9000 / 1.5 x 150 %

    auto o = NewObjekt();
    InitSmdPad(*o, MakeFPoint(30000, 0), 12000, 6000, 1);
    TObjekt* s = G.Objekte.Add(std::move(o));
    s->Thermal = 1;
    TSmdPage w = FillSmdPage({s});
    ASSERT_TRUE(w.ThermalPanel);
    w.SpokePercent = 50;
    ApplySmdPage({s}, w);
    // SMD sides are full lengths, which is why the divisor is 3 here and not 1.5 as for the round
    // pad.
    EXPECT_EQ(s->Width, 1000);  // 6000 / 3 x 50 %
}

TEST_F(PanelCoreTest, ThermalFlagRaisesSmallClearanceAndIsOffOffCopper)
{
    // One pad lies on copper layer 1, the other on layer 2, which is not copper. The boxes are
    // enabled as soon as one chosen pad is on copper, yet applying them must leave the other pad
    // alone.
    TObjekt* a = G.Objekte.Add(MakePad(0, 0, 8000, 4000));
    TObjekt* b = G.Objekte.Add(MakePad(20000, 0, 8000, 4000, 2));
    a->Clearance = 500;
    TPadPage v = FillPadPage({a, b});
    EXPECT_TRUE(v.CopperBoxesEnabled);
    v.Thermal = true;
    v.Via = true;
    ApplyPadPage({a, b}, v);
    EXPECT_EQ(a->Thermal, 1);
    // Setting the thermal flag lifts a clearance below 1000 units to that minimum of 0.1 mm. Here
    // 500 becomes 1000.
    EXPECT_EQ(a->Clearance, 1000);
    EXPECT_EQ(b->Thermal, 0);
    EXPECT_EQ(b->Via, 0);
    EXPECT_FALSE(FillPadPage({b}).CopperBoxesEnabled);
}

TEST_F(PanelCoreTest, SmdResizeWithEmptySideKeepsIt)
{
    auto o = NewObjekt();
    InitSmdPad(*o, MakeFPoint(10000, 20000), 15000, 20000, 1);
    TObjekt* s = G.Objekte.Add(std::move(o));
    G.Nullpunkt = {0, 0};
    TSmdPage v = FillSmdPage({s});
    EXPECT_DOUBLE_EQ(*v.SideX, 1.5);
    EXPECT_DOUBLE_EQ(*v.SideY, 2.0);
    EXPECT_DOUBLE_EQ(*v.X, 1.0);
    // The three fields cover the three ways a field can behave: X side and position get new
    // values, the Y side is emptied and must keep its 2.0 mm.
    v.SideX = 3.0;
    v.SideY.reset();
    v.X = 2.0;
    ApplySmdPage({s}, v);
    // Points 0 to 1 run along the X side and points 1 to 2 along the Y side. Measuring distances
    // and the centre checks the rebuilt outline itself, not just the numbers stored beside it.
    EXPECT_NEAR(FPointDistance(s->Points[0], s->Points[1]), 30000, 0.5);
    EXPECT_NEAR(FPointDistance(s->Points[1], s->Points[2]), 20000, 0.5);
    TFPoint c;
    ObjektCentre(*s, c);
    EXPECT_NEAR(c.x, 20000, 0.5);
    EXPECT_NEAR(c.y, 20000, 0.5);
}

// --- "Only the touched fields change", one table per page ---

// Names the first element that differs.
void ExpectSameElements(const TObjektList& actual, const TObjektList& expected)
{
    // Comparing the text dumps line by line shows differences in fields that no single expectation
    // names, so a page that changes something extra is caught too.
    const QStringList a = fixture::DumpElements(actual).split(u'\n');
    const QStringList e = fixture::DumpElements(expected).split(u'\n');
    // The loop below indexes both lists with the same counter, so unequal lengths have to end the
    // comparison here.
    ASSERT_EQ(a.size(), e.size());
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i] == e[i])
            continue;
        // k becomes the length of the common start. The message then shows up to 60 characters
        // before the first difference and 120 in all, since a dump line can be too long to read
        // whole. If the difference is at position 20, the excerpt starts at 0.
        qsizetype k = 0;
        while (k < a[i].size() && k < e[i].size() && a[i][k] == e[i][k])
            ++k;
        const qsizetype from = std::max<qsizetype>(0, k - 60);
        // Leaves the helper at once, so a single case reports its first difference and not
        // everything that follows from it.
        FAIL() << "element line " << i << ": ..." << a[i].mid(from, 120).toStdString() << "\n   expected ..."
               << e[i].mid(from, 120).toStdString();
    }
}

// Applies the page with one value changed to the selection of the fixture
// board, and the same change by hand to a copy: both must be equal, field by
// field, strokes included.
template <class Page>
struct TouchCase {
    const char* what;
    // Plays the user: it changes one control of the page after filling, before it is applied.
    std::function<void(Page&)> touch;
    // States the wanted result on one element of the copy, written with plain field assignments
    // and the shape builders so that it does not lean on the page code under test.
    std::function<void(TObjekt&)> expect;
};

template <class Page>
void RunTouchCases(uint8_t kind, const std::vector<TouchCase<Page>>& cases,
                   const std::function<Page(const std::vector<TObjekt*>&)>& fill,
                   const std::function<void(const std::vector<TObjekt*>&, Page&)>& apply)
{
    // Each case reloads the board. Otherwise a change made by one case would still be there in the
    // next, and the two lists would no longer start out equal.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fixture::LoadEveryKindBoard();
        TObjektList& list = G.Objekte;
        SelectAllOf(list, kind);
        TObjektList expected;
        // The copy is taken after selecting, because the expected side later finds its elements by
        // the same Selected flag.
        CopyObjektListAlways(expected, list, true);
        // A named std::function is needed because the lambda calls itself: strokes are elements
        // too and carry their own Copied mark. It is run on the board only after copying, so that
        // marks left there by the copy do not show up as differences.
        std::function<void(const TObjektList&)> clearCopied = [&](const TObjektList& l) {
            for (TObjekt* o : l) {
                o->Copied = 0;
                clearCopied(o->Strokes);
            }
        };
        clearCopied(list);
        const std::vector<TObjekt*> chosen = Selected(list, kind);
        // With fewer than two elements the merging of differing values into empty fields would go
        // untested, and a fixture that lost a kind would pass unnoticed.
        ASSERT_GE(chosen.size(), 2u);
        Page v = fill(chosen);
        c.touch(v);
        apply(chosen, v);
        // The change is made on the elements of this kind alone. Those of other kinds stay as
        // copied, so the final comparison also proves that applying a page leaves them untouched.
        for (TObjekt* o : Selected(expected, kind))
            c.expect(*o);
        ExpectSameElements(list, expected);
    }
}

TEST_F(PanelCoreTest, PadPageOnlyTouchedFieldsChange)
{
    // Applying the pad page rebuilds the outline even if nothing was changed, so the expected side
    // has to rebuild it in the untouched case as well.
    RunTouchCases<TPadPage>(
        KindPad,
        {
            {"nothing", [](TPadPage&) {}, [](TObjekt& o) { RebuildPadShape(o, -1, 0); }},
            {"outer", [](TPadPage& v) { v.OuterMm = 3.0; },
             [](TObjekt& o) {
                 // 3.0 mm across is a radius of 15000.
                 o.Size1 = 15000;
                 RebuildPadShape(o, -1, 0);
             }},
            {"via", [](TPadPage& v) { v.Via = true; },
             [](TObjekt& o) {
                 // A pad off copper does not become a via, so the expected flag depends on the
                 // layer of each pad.
                 o.Via = IsCopperLayer(o.Layer);
                 if (o.Thermal && o.Clearance < 1000)
                     o.Clearance = 1000;
                 RebuildPadShape(o, -1, 0);
             }},
        },
        FillPadPage, ApplyPadPage);
}

TEST_F(PanelCoreTest, TrackPageOnlyTouchedFieldsChange)
{
    // Form holds the track ends as bits: bit 0 a flat start, bit 1 a flat end. Making the end
    // round therefore clears bit 1 and must keep bit 0. Keep-out is accepted on copper layers
    // only.
    RunTouchCases<TTrackPage>(
        KindTrack,
        {
            {"nothing", [](TTrackPage&) {}, [](TObjekt&) {}},
            {"width", [](TTrackPage& v) { v.WidthMm = 0.5; }, [](TObjekt& o) { o.Width = 5000; }},
            {"flat start", [](TTrackPage& v) { v.FlatStart = true; }, [](TObjekt& o) { o.Form |= 1; }},
            {"round end", [](TTrackPage& v) { v.FlatEnd = false; }, [](TObjekt& o) { o.Form &= 1; }},
            {"keep-out", [](TTrackPage& v) { v.KeepOut = true; },
             [](TObjekt& o) { o.KeepOut = IsCopperLayer(o.Layer); }},
        },
        [](const std::vector<TObjekt*>& t) { return FillTrackPage(t, 35, 20); },
        [](const std::vector<TObjekt*>& t, TTrackPage& v) { ApplyTrackPage(t, v); });
}

TEST_F(PanelCoreTest, ZonePageOnlyTouchedFieldsChange)
{
    // Zones reuse fields: Thermal is the hatched state here. Mask-only is set just on layers 1 and
    // 3, and is cleared on zones elsewhere.
    RunTouchCases<TZonePage>(
        KindZone,
        {
            {"nothing", [](TZonePage&) {}, [](TObjekt&) {}},
            {"width", [](TZonePage& v) { v.WidthMm = 0.3; }, [](TObjekt& o) { o.Width = 3000; }},
            {"hatched", [](TZonePage& v) { v.Hatched = true; }, [](TObjekt& o) { o.Thermal = 1; }},
            {"mask only", [](TZonePage& v) { v.MaskOnly = true; },
             [](TObjekt& o) { o.MaskOnly = o.Layer == 1 || o.Layer == 3; }},
        },
        FillZonePage, ApplyZonePage);
}

TEST_F(PanelCoreTest, TextPageOnlyTouchedFieldsChange)
{
    // Text strokes are built again on every apply, so even the untouched case rebuilds them before
    // comparing. Text height is a full length, unlike pad radii: 3.0 mm is 30000. Mirroring is
    // held in Thermal.
    RunTouchCases<TTextPage>(
        KindText,
        {
            {"nothing", [](TTextPage&) {}, [](TObjekt& o) { BuildTextStrokes(o, true); }},
            {"height", [](TTextPage& v) { v.HeightMm = 3.0; },
             [](TObjekt& o) {
                 o.Size1 = 30000;
                 BuildTextStrokes(o, true);
             }},
            {"mirror", [](TTextPage& v) { v.MirrorH = true; },
             [](TObjekt& o) {
                 o.Thermal = 1;
                 BuildTextStrokes(o, true);
             }},
            {"text", [](TTextPage& v) { v.Text = QStringLiteral("NEU"); },
             [](TObjekt& o) {
                 // Has to be worked out before the text is overwritten. A text that already reads
                 // the same is rebuilt with the flag the other cases use, a changed one with the
                 // opposite.
                 const bool changed = o.Text != "NEU";
                 o.Text = QStringLiteral("NEU");
                 BuildTextStrokes(o, !changed);
             }},
        },
        FillTextPage, [](const std::vector<TObjekt*>& t, TTextPage& v) { ApplyTextPage(t, v, false); });
}

TEST_F(PanelCoreTest, RingPageOnlyTouchedFieldsChange)
{
    // A ring keeps its start angle in Spokes, in thousandths of a degree: 45.5 becomes 45500.
    RunTouchCases<TRingPage>(
        KindRing,
        {
            {"nothing", [](TRingPage&) {}, [](TObjekt&) {}},
            {"start angle", [](TRingPage& v) { v.StartDeg = 45.5; }, [](TObjekt& o) { o.Spokes = 45500; }},
            {"filled", [](TRingPage& v) { v.Filled = true; }, [](TObjekt& o) { o.Fill = 1; }},
        },
        FillRingPage, [](const std::vector<TObjekt*>& r, TRingPage& v) { ApplyRingPage(r, v); });
}

TEST_F(PanelCoreTest, MixedTrackEndsStayPerTrack)
{
    auto t1 = NewObjekt();
    InitTrack(*t1, 2000, 1);
    t1->Points = {MakeFPoint(0, 0), MakeFPoint(10000, 0)};
    t1->Form = 1;
    auto t2 = NewObjekt();
    InitTrack(*t2, 2000, 1);
    t2->Points = {MakeFPoint(0, 0), MakeFPoint(0, 10000), MakeFPoint(10000, 10000)};
    TObjekt* a = G.Objekte.Add(std::move(t1));
    TObjekt* b = G.Objekte.Add(std::move(t2));
    // The first track starts flat and the second round, so the start field is empty, whereas both
    // ends are round and give a definite false. Length is left blank for more than one track.
    TTrackPage v = FillTrackPage({a, b}, 35, 20);
    EXPECT_FALSE(v.FlatStart);
    EXPECT_EQ(v.FlatEnd, false);
    EXPECT_TRUE(v.LengthText.isEmpty());
    v.WidthMm = 1.0;
    ApplyTrackPage({a, b}, v);
    EXPECT_EQ(a->Form, 1);
    EXPECT_EQ(b->Form, 0);
    // Two legs of 10000 each make 2.000 mm. The current matches a width of 1 mm because the width
    // was applied to both tracks just before.
    const TTrackPage single = FillTrackPage({b}, 35, 20);
    EXPECT_EQ(single.LengthText, "2.000 mm");
    EXPECT_EQ(single.NodesText, "3");
    EXPECT_EQ(single.CurrentText, "3.13 A");
    // A node being dragged counts where it is dragged to.
    EXPECT_EQ(FillTrackPage({b}, 35, 20, 2, MakeFPoint(0, 20000)).LengthText, "2.000 mm");
    // Nodes count from 0. With node 1 dragged onto node 0 the first leg vanishes and the second
    // becomes the diagonal of a 1 mm square, 1.414 mm. The points of the track itself are not
    // needed to change for this.
    EXPECT_EQ(FillTrackPage({b}, 35, 20, 1, MakeFPoint(0, 0)).LengthText, "1.414 mm");
}

TEST_F(PanelCoreTest, RingWidthAndDiameter)
{
    auto r = NewObjekt();
    InitRing(*r, MakeFPoint(0, 0), 6000, 4000, 1);
    TObjekt* ring = G.Objekte.Add(std::move(r));
    TRingPage v = FillRingPage({ring});
    // The diameter is measured along the middle of the ring: radii 6000 and 4000 give a width of
    // 2000 and a middle radius of 5000, so 1.0 mm.
    EXPECT_DOUBLE_EQ(*v.WidthMm, 0.2);
    EXPECT_DOUBLE_EQ(*v.DiameterMm, 1.0);
    v.WidthMm = 0.4;
    ApplyRingPage({ring}, v);
    // A new width is spread evenly about the middle radius, which stays: 5000 plus and minus 2000
    // gives 7000 and 3000.
    EXPECT_EQ(ring->Size1, 7000);
    EXPECT_EQ(ring->Size2, 3000);
}

TEST_F(PanelCoreTest, HatchPitchAtMostTwiceTheOutlineWidth)
{
    auto z = NewObjekt();
    InitZone(*z, 2000, 1);
    z->Points = {MakeFPoint(0, 0), MakeFPoint(50000, 0), MakeFPoint(50000, 50000)};
    z->Thermal = 1;
    z->AutoHatch = 0;
    TObjekt* zone = G.Objekte.Add(std::move(z));
    TZonePage v = FillZonePage({zone});
    // 1.0 mm asks for a pitch of 10000, but an outline 2000 wide allows 4000 at most. The limited
    // value goes back into the page as 0.4 mm, so the panel does not keep showing a number that
    // was refused.
    v.PitchMm = 1.0;
    ApplyZonePage({zone}, v);
    EXPECT_EQ(zone->Param, 4000);
    EXPECT_DOUBLE_EQ(*v.PitchMm, 0.4);
    // Keep-out and mask-only switch the hatch controls off.
    v.KeepOut = true;
    EXPECT_FALSE(ZoneControls(v).HatchEnabled);
    EXPECT_FALSE(ZoneControls(v).PitchEnabled);
    v.KeepOut = false;
    // An empty automatic-pitch field, as a mixed selection gives, counts as not ticked and leaves
    // the pitch control usable.
    v.AutoPitch.reset();
    EXPECT_TRUE(ZoneControls(v).PitchEnabled);
}

TEST_F(PanelCoreTest, TextHeightLimitAndLabelRenameReported)
{
    TObjektList& list = G.Objekte;
    ct::AddPart(list, {.Id = 1, .Name = "R1", .Value = "10k"});
    auto t = NewObjekt();
    InitText(*t, MakeFPoint(0, 0), QStringLiteral("A"), 0, 20000, 0, 1, 2, false, false);
    BuildTextStrokes(*t, false);
    TObjekt* thin = list.Add(std::move(t));
    TTextPage v = FillTextPage({thin});
    v.HeightMm = 1.0;
    // The result tells whether a component label was changed, so that the caller knows the
    // component list is out of date. A free text gives false even though its height changed.
    EXPECT_FALSE(ApplyTextPage({thin}, v, true));
    EXPECT_EQ(thin->Size1, 25000) << "a thin text is at least 2.5 mm high";
    int32_t width = 0;
    EXPECT_TRUE(TextStrokeWidth({thin}, width));
    TObjekt* label = LabelOfCell(list, 1, ColName);
    TTextPage l = FillTextPage({label});
    // Renaming through the text page changes the very label the list reads, so rebuilding the
    // entries shows R7 without any further step.
    l.Text = QStringLiteral("R7");
    EXPECT_TRUE(ApplyTextPage({label}, l, false));
    EXPECT_EQ(RebuildEntries(list).front().Name, "R7");
}

TEST_F(PanelCoreTest, BoardArea)
{
    // Sides are given in millimetres: 160 x 100 is 160 cm². In inches, 100 cm² / 6.4516 gives
    // 15.5.
    EXPECT_EQ(BoardAreaText(160, 100, false), QString::fromUtf8("160 cm²"));
    EXPECT_EQ(BoardAreaText(100, 100, true), QString::fromUtf8("15.5 in²"));
}

// --- Component list ---

TEST_F(PanelCoreTest, NaturalOrder)
{
    // Letters compare without case and digit runs by value, so R2 comes before R10. A missing
    // number counts as 0 and leading zeros are ignored. The long numbers lie beyond 64 bits: 2^64
    // + 1 and 2^64 must still differ, which a value capped at the largest 64-bit number would not
    // show.
    struct Case {
        const char* a;
        const char* b;
        int order;
    } cases[] = {
        {"R2", "r3", -1},   {"r3", "R10", -1}, {"R2", "R10", -1}, {"IC1", "ic2", -1},
        {"ic2", "IC10", -1}, {"X", "X0", 0},    {"", "A1", -1},   {"C10", "D1", -1},
        {"R007", "R7", 0},  {"U99999999999999999999", "U100000000000000000000", -1},
        {"U18446744073709551617", "U18446744073709551616", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " " + c.b);
        EXPECT_EQ(CompareNames(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.order);
        // Swapping the names must turn the sign around. Sorting relies on this; an order that
        // contradicts itself would break it.
        EXPECT_EQ(CompareNames(QString::fromLatin1(c.b), QString::fromLatin1(c.a)), -c.order);
    }
    TListEintrag a{.Id = 5, .Name = "C1"}, b{.Id = 2, .Name = "c1"};
    EXPECT_GT(CompareEntries(a, b), 0) << "equal names sort by id";
}

TEST_F(PanelCoreTest, EntriesOfABoard)
{
    TObjektList& list = G.Objekte;
    // 89.96 is chosen to round up: the list shows one decimal at most, and a rounded 90.0 appears
    // as a plain 90°.
    ct::AddPart(list, {.Id = 1, .Name = "R10", .Value = "1k", .Rotation = 89.96});
    ct::AddPart(list, {.Id = 2, .Name = "r3", .Value = "2k", .X = 200000, .Bottom = true, .PickPlace = false});
    ct::AddPart(list, {.Id = 3, .Name = "R2", .Value = nullptr, .X = 400000, .Smd = false});
    ct::AddPart(list, {.Id = 4, .Name = nullptr, .Value = "x", .X = 600000});
    // The entries come back sorted by name, not in board order, and a component without a name
    // label sorts first with an empty name. The row passed to CellText is zero-based, so row 3
    // shows number 4.
    const std::vector<TListEintrag> e = RebuildEntries(list);
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[0].Name, "");
    EXPECT_EQ(e[1].Name, "R2");
    EXPECT_EQ(e[2].Name, "r3");
    EXPECT_EQ(e[3].Name, "R10");
    EXPECT_EQ(CellText(e[3], 3, ColRotation), QString::fromUtf8("90°"));
    EXPECT_EQ(CellText(e[3], 3, ColNumber), "4");
    EXPECT_EQ(CellText(e[2], 2, ColRotation), "---");
    EXPECT_EQ(CellText(e[2], 2, ColPackage), "---");
    EXPECT_EQ(CellText(e[2], 2, ColLayer), "BOT");
    EXPECT_EQ(CellText(e[1], 1, ColLayer), "TOP");
    EXPECT_TRUE(e[3].Smd);
    EXPECT_FALSE(e[1].Smd);
    // The value cell of a component without value label is not editable.
    EXPECT_EQ(LabelOfCell(list, 3, ColValue), nullptr);
    EXPECT_FALSE(RenameComponentLabel(list, 3, ColValue, "47k"));
    // Cleared first, so that the 1 checked below can only come from the successful rename.
    G.Modified = 0;
    EXPECT_TRUE(RenameComponentLabel(list, 3, ColName, "R99"));
    EXPECT_EQ(G.Modified, 1);
    EXPECT_EQ(RebuildEntries(list).back().Name, "R99");
}

TEST_F(PanelCoreTest, OptimalWidthCountsVisibleColumns)
{
    TColWidths w = DefaultColWidths();
    // The sum of the default column widths plus one pixel for each of the seven visible columns.
    EXPECT_EQ(OptimalWidth(w), 24 + 46 + 46 + 34 + 40 + 62 + 70 + 7);
    // A hidden column is stored as a negative width, which keeps its size for when it is shown
    // again. Two columns stay visible, so only their widths and two pixels count.
    for (int c : {ColNumber, ColLayer, ColRotation, ColPackage, ColComment})
        w[size_t(c)] = -w[size_t(c)];
    EXPECT_EQ(OptimalWidth(w), 46 + 46 + 2);
}

// --- Component-data export ---

TEST_F(PanelCoreTest, CoordinateFormat)
{
    // Unit 0 is millimetres, unit 1 mil, reckoned at 39.37 mil per millimetre: 254000 is 25.4 mm
    // and gives 999.998. Dropping zeros affects only those after the decimal point, and the point
    // too if nothing is left, so 20.00 becomes 20 while 100 stays 100.
    struct Case {
        double v;
        int unit, decimals;
        bool zeroDel;
        const char* text;
    } cases[] = {
        {125000, 0, 3, false, "12.500"}, {125000, 0, 3, true, "12.5"}, {200000, 0, 2, true, "20"},
        {0, 0, 2, true, "0"},            {1000000, 0, 0, true, "100"}, {254000, 1, 3, false, "999.998"},
        {-5000, 0, 1, false, "-0.5"},    {12345, 0, 4, false, "1.2345"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatCoordinate(c.v, c.unit, c.decimals, c.zeroDel), c.text) << c.text;
}

TEST_F(PanelCoreTest, ExportLinesFiltersAndOrder)
{
    // J1 is a through-hole part without pick-and-place data. It is listed only when Th is on, and
    // its position and rotation then read as dashes.
    std::vector<TListEintrag> e = {
        {.Id = 1, .Name = "C1", .Value = "100n", .Rotation = "90", .Package = "0603", .Smd = true, .UsePickPlace = true},
        {.Id = 2, .Name = "J1", .Value = "HDR", .Rotation = "---", .Package = "---", .Smd = false},
        {.Id = 3, .Name = "U1", .Value = "MCU", .Rotation = "12.5", .Package = "QFN", .Top = false, .Smd = true,
         .UsePickPlace = true},
    };
    TExportPlacement place;
    // The placement is passed in as a function, so this test needs no board: component 3 sits at
    // 300000, which prints as 30.00.
    place.Centre = [](int16_t id) { return MakeFPoint(id * 100000.0, 50000); };
    place.Nullpunkt = {0, 0};
    TExportOptions o;
    o.Delimiter = u';';
    o.Th = true;
    o.RPrefix = true;
    EXPECT_EQ(ExportLines(e, o, place),
              (QStringList{"1;C1;100n;Top;10.00;5.00;R90", "2;J1;HDR;Top;---;---;R---", "3;U1;MCU;Bottom;30.00;5.00;R12.5"}));
    EXPECT_EQ(ExportHeaderLine(o), "* No;Name;Value;Layer;Pos-X;Pos-Y;Rot");
    // Running numbers count the listed lines only.
    o.OnlyPickPlace = true;
    EXPECT_EQ(ExportLines(e, o, place)[1], "2;U1;MCU;Bottom;30.00;5.00;R12.5");
    o.Top = false;
    o.Bottom = false;
    EXPECT_TRUE(ExportLines(e, o, place).isEmpty());
    // No column: empty lines and a bare header.
    TExportOptions none;
    none.Order.clear();
    // Two lines and not three, because through-hole parts are left out by default.
    EXPECT_EQ(ExportLines(e, none, place), (QStringList{"", ""}));
    EXPECT_EQ(ExportHeaderLine(none), "* ");
    // Unticking and ticking again moves a column to the end.
    TExportOptions moved;
    SetExportColumn(moved, ExName, false);
    SetExportColumn(moved, ExName, true);
    EXPECT_EQ(moved.Order.back(), ExName);
    // Without the manufacturing origin the board height is added.
    place.CamNullpunkt = false;
    place.BoardHeight = 1000000;
    TExportOptions pos;
    // One position column writes two fields, X and Y, joined by the delimiter, here the default
    // tab. Y is 50000 plus the board height of 1000000, hence 105.00.
    pos.Order = {ExPosition};
    EXPECT_EQ(ExportLines(e, pos, place).front(), "10.00\t105.00");
}

TEST_F(PanelCoreTest, ExportSettingsRoundTrip)
{
    pf::IniFile ini;
    TExportOptions o;
    // An empty INI leaves the defaults: six columns in their normal order and a tab as delimiter.
    LoadExportSettings(ini, o);
    EXPECT_EQ(o.Order, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(o.Delimiter, u'\t');
    // The columns are saved under numbered keys from R0 on, so the second entry here is R1, the
    // one overwritten with an unknown code further down.
    o.Order = {8, 2, 5};
    o.Delimiter = u',';
    o.LayerTop = "Oben";
    o.Unit = 1;
    o.Decimals = 3;
    o.ZeroDel = true;
    SaveExportSettings(ini, o);
    TExportOptions back;
    LoadExportSettings(ini, back);
    EXPECT_EQ(back.Order, o.Order);
    EXPECT_EQ(back.Delimiter, u',');
    EXPECT_EQ(back.LayerTop, "Oben");
    EXPECT_EQ(back.LayerBottom, "Bottom");
    EXPECT_EQ(back.Unit, 1);
    EXPECT_EQ(back.Decimals, 3);
    EXPECT_TRUE(back.ZeroDel);
    EXPECT_FALSE(back.RPrefix);
    // Unknown codes are skipped, the list ends at the first missing key.
    ini.WriteInteger("BT_Export", "R1", 42);
    LoadExportSettings(ini, back);
    EXPECT_EQ(back.Order, (std::vector<int>{8, 5}));
}

namespace {

// Three components; R1 and C1 on top with pick-and-place data, U1 on the
// bottom (through-hole), D1 without data.
void BuildExportBoard()
{
    TObjektList& list = G.Objekte;
    G.Nullpunkt = {0, 0};
    // With the manufacturing origin on, the board height is not added to Y, so the positions below
    // can be read directly as distances from the zero point.
    G.CamNullpunkt = 1;
    ct::AddPart(list, {.Id = 1, .Name = "R1", .Value = "10k", .X = 100000, .Y = 200000, .Package = "0805"});
    ct::AddPart(list, {.Id = 2, .Name = "C1", .Value = "100n", .X = 254000, .Y = 127000, .Rotation = 90,
                       .Package = "0603", .Comment = "X7R"});
    ct::AddPart(list, {.Id = 3, .Name = "U1", .Value = "NE555", .X = 300000, .Y = 50000, .Bottom = true,
                       .Smd = false, .Rotation = 180, .Package = "DIP8"});
    ct::AddPart(list, {.Id = 4, .Name = "D1", .Value = "LED", .X = 400000, .Y = 100000, .PickPlace = false});
}

}  // namespace

// The golden file was checked by hand: R1 sits at (10, 20) mm, C1 at
// (25.4, 12.7) mm = (999.998, 499.999) mil, U1 at (30, 5) mm. To update it
// after an intended change, write the text of this test to the file and check
// the positions again.
TEST_F(PanelCoreTest, ExportFileEqualsGoldenFileAndParsesAsCsv)
{
    BuildExportBoard();
    TExportOptions o;
    o.Delimiter = u',';
    o.Unit = 1;
    o.Decimals = 3;
    o.ZeroDel = true;
    o.Th = true;
    o.Order = {ExNumber, ExName, ExValue, ExLayer, ExPosition, ExRotation, ExPackage, ExComment};
    const std::vector<TListEintrag> entries = RebuildEntries(G.Objekte);
    const QStringList lines = ExportLines(entries, o, CurrentBoardPlacement());
    // Path, time and locale are fixed values. Taken from the running system they would make the
    // text differ from the golden file from one run or machine to the next.
    const QString text = ExportFileText(lines, o, "/home/user/boards/timer.plq6",
                                        QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53)), QLocale::c(), 1);
    QFile golden(QStringLiteral(BT_FIXTURES "/component_export/timer_mil.txt"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    const QByteArray want = golden.readAll();
    EXPECT_EQ(text.toUtf8(), want);
    // On a mismatch the produced text is saved beside the test pictures, ready to be compared with
    // the golden file.
    if (text.toUtf8() != want) {
        QFile actual(ShotPath("timer_mil.txt"));
        if (actual.open(QIODevice::WriteOnly))
            actual.write(text.toUtf8());
    }

    QTemporaryDir dir;
    const QString path = dir.path() + "/out.txt";
    WriteExportFile(path, text);
    // Only the parsing check depends on Python. The golden comparison has already run at this
    // point, so skipping does not lose it.
    if (QStandardPaths::findExecutable("python3").isEmpty())
        GTEST_SKIP() << "python3 not installed";
    QProcess py;
    // An independent CSV reader checks that the fields split as meant. Header lines begin with a
    // star and are passed over; fields 1, 4 and 5 are name, X and Y. Rows come in name order, and
    // D1 prints dashes because it has no pick-and-place data.
    py.start("python3", {"-c",
                         "import csv,sys\n"
                         "rows=[r for r in csv.reader(open(sys.argv[1],newline='')) if r and not r[0].startswith('*')]\n"
                         "for r in rows: print(r[1], r[4], r[5])\n",
                         path});
    ASSERT_TRUE(py.waitForFinished(30000));
    EXPECT_EQ(QString::fromUtf8(py.readAllStandardOutput()),
              "C1 999.998 499.999\nD1 --- ---\nR1 393.7 787.4\nU1 1181.1 196.85\n");
}

TEST_F(PanelCoreTest, ExportToAnUnwritablePlaceFailsAndLeavesNothing)
{
    QTemporaryDir dir;
    // The folder in between does not exist, so the file cannot be opened for writing whatever
    // rights the user has.
    const QString path = dir.path() + "/missing/out.txt";
    EXPECT_THROW(WriteExportFile(path, "x"), pf::IoError);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(ProposedExportName("/a/b/board.plq6"), "board.txt");
    EXPECT_EQ(ProposedExportName(""), "");
}

// --- Component dialog ---

namespace {

// Finds the first label of a component by its Form bit: 1 for the name, 2 for the value. It gives
// null if the component has no such label, and the tests below use the result directly, so they
// may only ask for labels that exist.
TObjekt* Label(TObjektList& list, int16_t id, uint8_t flag)
{
    for (TObjekt* o : list)
        if (o->ComponentId == id && o->Kind == KindText && (o->Form & flag))
            return o;
    return nullptr;
}

void SelectComponent(TObjektList& list, int16_t id)
{
    // Earlier selections stay, so calling this for several ids builds a selection of several
    // components.
    for (TObjekt* o : list)
        if (o->ComponentId == id)
            o->Selected = 1;
}

}  // namespace

TEST_F(PanelCoreTest, AlignTextsPlacesLabelsAboveAWideBody)
{
    TObjektList& list = G.Objekte;
    ct::AddPart(list, {.Id = 1, .Name = "R1", .Value = "10k", .X = 100000, .Y = 100000});
    SelectComponent(list, 1);
    TBezWertCore core;
    // An id of 0 stands for the selected component; any other id loads that component whether
    // selected or not.
    core.LoadComponent(list, 0);
    EXPECT_EQ(core.ComponentId, 1);
    EXPECT_EQ(core.BodyRect.Left, 50000);
    EXPECT_EQ(core.BodyRect.Right, 150000);
    EXPECT_EQ(core.BodyRect.Top, 80000);
    EXPECT_EQ(core.BodyRect.Bottom, 120000);
    // The result tells whether the labels were in place before the call. With false it only looks;
    // with true it also moves them. That is why the second call still returns false and the check
    // after the move returns true.
    EXPECT_FALSE(core.AlignTexts(false));
    EXPECT_FALSE(core.AlignTexts(true));
    // d = (13000 + 13000) div 4 = 6500.
    EXPECT_EQ(core.ValueText->Pos.x, 50000);
    EXPECT_EQ(core.ValueText->Pos.y, 120000 + 6500);
    // Above the value label's base line at 6500 come its height of 13000 and another gap of 6500,
    // so the name sits 26000 beyond the body edge.
    EXPECT_EQ(core.IdText->Pos.y, 120000 + 13000 + 13000);
    EXPECT_TRUE(core.AlignTexts(false));
    // Within 0.1 mm they still count as placed; further away they do not.
    core.IdText->Pos.x += 1000;
    EXPECT_TRUE(core.AlignTexts(false));
    // Brings the offset to 1001 units, one past the tolerance of 1000.
    core.IdText->Pos.x += 1;
    EXPECT_FALSE(core.AlignTexts(false));
}

TEST_F(PanelCoreTest, AlignTextsOnTheBottomAndBesideATallBody)
{
    TObjektList& list = G.Objekte;
    ct::AddPart(list, {.Id = 1, .Name = "R1", .Value = "10k", .X = 100000, .Y = 100000, .Bottom = true});
    ct::AddPart(list, {.Id = 2, .Name = "R2", .Value = "1k", .X = 300000, .Y = 100000, .Tall = true});
    ct::AddPart(list, {.Id = 3, .Name = "R3", .Value = "2k", .X = 500000, .Y = 100000, .Bottom = true, .Tall = true});
    TBezWertCore core;
    // The same core is loaded again for each component, so body, side and label pointers have to
    // be replaced completely by each load.
    core.LoadComponent(list, 1);
    EXPECT_FALSE(core.TopSide);
    core.AlignTexts(true);
    EXPECT_EQ(core.IdText->Pos.x, 150000) << "bottom labels start at the right edge";
    EXPECT_EQ(core.ValueText->Pos.x, 150000);
    EXPECT_EQ(core.IdText->Thermal, 1) << "and are mirrored";
    core.LoadComponent(list, 2);
    core.AlignTexts(true);
    // Body 4 x 10 mm: x 280000..320000, y 50000..150000.
    EXPECT_EQ(core.IdText->Pos.x, 320000 + 6500);
    // Beside a tall body the labels are stacked from the far edge inwards: the name one text
    // height in, then a gap of 6500 and the height of the value, which puts it at 150000 - 32500 =
    // 117500.
    EXPECT_EQ(core.IdText->Pos.y, 150000 - 13000);
    EXPECT_EQ(core.ValueText->Pos.y, 150000 - 6500 - 26000);
    core.LoadComponent(list, 3);
    core.AlignTexts(true);
    // Seen from the bottom the side is reversed: the labels go left of the body, whose left edge
    // is at 500000 - 20000 = 480000.
    EXPECT_EQ(core.IdText->Pos.x, 480000 - 6500);
}

TEST_F(PanelCoreTest, CancelRestoresTheListAndRemovesCreatedLabels)
{
    fixture::LoadEveryKindBoard();
    TObjektList& list = G.Objekte;
    ct::AddPart(list, {.Id = 9, .Name = nullptr, .Value = nullptr, .X = 100000, .Y = 100000});
    SelectComponent(list, 9);
    const QString before = fixture::DumpElements(list);
    const int count = list.Count();
    TBezWertCore core;
    core.LoadComponent(list, 0);
    EXPECT_EQ(core.IdText, nullptr);
    // A component without labels still gives usable settings, with a default height of 1.3 mm for
    // labels created later.
    TComponentSettings s = core.Loaded();
    EXPECT_EQ(*s.HeightMm, 1.3);
    s.Name = "Q1";
    s.Value = "BC547";
    s.IdVisible = s.ValueVisible = true;
    // Creates the missing labels, gives them the id of the component and adds them to the list.
    // Cancel has to take out these two as well as restore what was there before.
    core.StoreTexts(s);
    ASSERT_NE(core.IdText, nullptr);
    EXPECT_EQ(list.Count(), count + 2);
    EXPECT_TRUE(core.AlignTexts(false)) << "new labels are placed automatically";
    EXPECT_EQ(core.IdText->ComponentId, 9);
    core.Cancel();
    EXPECT_EQ(list.Count(), count);
    EXPECT_EQ(fixture::DumpElements(list), before);
}

TEST_F(PanelCoreTest, MixedLabelHeightsShowNothingAndStayPerLabel)
{
    TObjektList& list = G.Objekte;
    ct::AddPart(list, {.Id = 1});
    // The value label is made different from the name label in height and stroke style, so neither
    // field has one common value to show.
    Label(list, 1, 2)->Size1 = 20000;
    Label(list, 1, 2)->Width = 2;
    TBezWertCore core;
    core.LoadComponent(list, 1);
    TComponentSettings s = core.Loaded();
    EXPECT_FALSE(s.HeightMm);
    EXPECT_FALSE(s.Style);
    EXPECT_EQ(s.Thickness, 1);
    s.Name = "R5";
    // The new name is stored, while the empty height and style fields leave both labels at their
    // own values.
    core.StoreTexts(s);
    EXPECT_EQ(core.IdText->Size1, 13000);
    EXPECT_EQ(core.ValueText->Size1, 20000);
    EXPECT_EQ(core.ValueText->Width, 2);
    EXPECT_EQ(core.IdText->Text, "R5");
}

TEST_F(PanelCoreTest, ApplyToSelectedCopiesOnlyTouchedControls)
{
    TObjektList& list = G.Objekte;
    ct::AddPart(list, {.Id = 1, .Name = "R1", .Value = "10k", .Package = "0805"});
    ct::AddPart(list, {.Id = 2, .Name = "R2", .Value = "22k", .X = 200000, .Package = "1206"});
    ct::AddPart(list, {.Id = 3, .Name = "R3", .Value = "47k", .X = 400000, .Package = "0402"});
    ct::AddPart(list, {.Id = 4, .Name = "R4", .Value = "1M", .X = 600000});
    for (int16_t id : {1, 2, 3})
        SelectComponent(list, id);
    TBezWertCore core;
    core.LoadComponent(list, 0);
    EXPECT_TRUE(core.MultiComponent);
    EXPECT_EQ(core.ComponentId, 1);
    TComponentSettings s = core.Loaded();
    s.HeightMm = 2.0;
    s.Package = "SMD";
    s.Value = "changed";  // not marked: stays on the others
    // The two store calls write the settings to the loaded component itself. Copying to the rest
    // of the selection is a separate step guided by the marks.
    core.StoreTexts(s);
    core.StorePickPlace(s);
    // The result counts the other components that were changed, so three selected components give
    // 2.
    EXPECT_EQ(core.ApplyToSelected(s, MarkHeight | MarkPackage, false), 2);
    for (int16_t id : {2, 3}) {
        EXPECT_EQ(Label(list, id, 1)->Size1, 20000) << id;
        EXPECT_EQ(Label(list, id, 2)->Size1, 20000) << id;
        EXPECT_EQ(Label(list, id, 1)->Package, "SMD") << id;
    }
    EXPECT_EQ(Label(list, 2, 2)->Text, "22k");
    EXPECT_EQ(Label(list, 3, 1)->Text, "R3");
    EXPECT_EQ(Label(list, 4, 1)->Size1, 13000) << "not selected";
    EXPECT_EQ(Label(list, 4, 1)->Package, "0805");
    EXPECT_EQ(Label(list, 1, 2)->Text, "changed");
}

TEST_F(PanelCoreTest, BreakUpOfThreeSelectedComponents)
{
    TObjektList& list = G.Objekte;
    for (int16_t id : {1, 2, 3, 4})
        ct::AddPart(list, {.Id = id, .Name = "R", .Value = "1k", .X = id * 200000.0});
    for (int16_t id : {1, 2, 3})
        SelectComponent(list, id);
    const size_t undo = UndoList().size();
    TBezWertCore core;
    core.LoadComponent(list, 0);
    core.BreakUpComponent();
    // No marks are set, so no settings are copied; the last argument makes the remaining selected
    // components break up like the loaded one did.
    core.ApplyToSelected(core.Loaded(), 0, true);
    // Each former component keeps its two pads, grouped, without labels.
    int pads = 0, labels = 0;
    std::set<int32_t> groups;
    for (const TObjekt* o : list) {
        if (o->Kind == KindSmdPad && o->ComponentId == 0) {
            ++pads;
            // Checked before back() is called, which must not be used on an empty list.
            ASSERT_EQ(o->Groups.size(), 1u);
            groups.insert(o->Groups.back());
        }
        if (IsComponentLabelText(*o))
            ++labels;
    }
    EXPECT_EQ(pads, 6);
    // Three different groups show that the parts of each former component stay together and are
    // not merged into one large group.
    EXPECT_EQ(groups.size(), 3u);
    EXPECT_EQ(labels, 2) << "only the unselected component keeps its labels";
    EXPECT_EQ(RebuildEntries(list).size(), 1u);
    EXPECT_GE(UndoList().size(), undo);
}

TEST_F(PanelCoreTest, MacroModeTakesAllElementsAndNoId)
{
    TObjektList macro;
    ct::AddPart(macro, {.Id = 5});
    TBezWertCore core;
    // The third argument turns on macro mode. The list is taken as a single component regardless
    // of selection, and the id stays 0 although its elements carry 5.
    core.LoadComponent(macro, 0, true);
    EXPECT_EQ(core.ComponentId, 0);
    ASSERT_NE(core.IdText, nullptr);
    EXPECT_EQ(core.Loaded().Name, "R1");
    // Even with every mark set nothing is copied, since a macro has no other components.
    EXPECT_EQ(core.ApplyToSelected(core.Loaded(), ~0u, false), 0);
    core.BreakUpComponent();
    EXPECT_EQ(macro.Count(), 4) << "no break-up in macro mode";
    // Positions in the layer box and layer numbers follow different orders, so they must be
    // converted both ways. A layer that the box does not offer, such as 5, gives -1.
    EXPECT_EQ(LayerOfCombo(4), 7);
    EXPECT_EQ(LayerOfCombo(9), 2);
    EXPECT_EQ(ComboOfLayer(3), 2);
    EXPECT_EQ(ComboOfLayer(5), -1);
}
