// The design-rule check on small boards built for each rule: what is
// reported, what is not, and that the board is as before afterwards.
#include "platiq/model/drc_check.h"

#include "model_test_support.h"
#include "platiq/model/outline.h"
#include "tests/platiq/fixture_board.h"

#include <random>

using namespace plq;
using mt::P;

namespace {

using Kinds = std::vector<uint8_t>;

// Shared helpers for tests that fill the global board G, run the check and look at the errors.
// Coordinates are in units of 1/10000 mm, so a rule of 0.5 mm is 5000 units.
class DrcTest : public ModelTest {
protected:
    // Only the rules a test names are on.
    static TDrcRules None()
    {
        // Only the switches are cleared. The limits keep the defaults of TDrcRules, and the
        // numbers in the tests below depend on those defaults.
        TDrcRules r;
        r.Copper = r.DrillSpacing = r.DrillMin = r.DrillMax = r.TrackMin = r.RingMin = r.SilkMin = false;
        r.SilkOnPad = r.HoleOnSmd = r.PadWithoutMask = r.MaskOutsidePads = false;
        return r;
    }
    // Board coordinates run from 0 down to negative y, so Top is the smaller value. The area is
    // 160 x 100 mm.
    static TRect Board() { return {0, -1000000, 1600000, 0}; }
    // The list takes ownership; the returned pointer lets a test adjust fields of the element
    // after adding it.
    TObjekt* Add(std::unique_ptr<TObjekt> o) { return G.Objekte.Add(std::move(o)); }
    // Keeps the order in which errors were reported, so comparing with an expected list checks the
    // order as well as the kinds.
    static std::vector<uint8_t> KindsOf(const TDrcResult& r)
    {
        std::vector<uint8_t> k;
        for (const TDrcError& e : r.Errors)
            k.push_back(e.Kind);
        return k;
    }
};



TEST_F(DrcTest, EmptyBoardHasNoErrors)
{
    const TDrcResult r = RunDrc(TDrcRules{}, Board());
    EXPECT_TRUE(r.Errors.empty());
    EXPECT_FALSE(r.Aborted);
}

TEST_F(DrcTest, DrillSpacingReportsOnlyGapsBelowTheRule)
{
    TDrcRules rules = None();
    rules.DrillSpacing = true;  // 0.5 mm
    // Drill radius 4000 each: centre distance 13000 leaves exactly 5000.
    struct Case {
        double distance;
        size_t errors;
    } cases[] = {{13000, 0}, {12999, 1}, {20000, 0}};
    for (const Case& c : cases) {
        // The board is global and would otherwise still hold the pads of the previous case.
        ResetState();
        Add(mt::Pad(100000, -100000, 8000, 4000));
        Add(mt::Pad(100000 + c.distance, -100000, 8000, 4000));
        const TDrcResult r = RunDrc(rules, Board());
        ASSERT_EQ(r.Errors.size(), c.errors) << c.distance;
        if (c.errors) {
            EXPECT_EQ(r.Errors[0].Kind, 1);
            EXPECT_EQ(r.Errors[0].Text, TDrcText::DrillsTooClose);
            // Union of both holes' squares, grown by the marker margin.
            EXPECT_EQ(r.Errors[0].Marker, (TRect{94000, -106000, 118999, -94000}));
        }
    }
}

TEST_F(DrcTest, DrillSizesAndRings)
{
    // The drill argument is a radius. 1500 is a hole of 0.3 mm and 40000 one of 8 mm, both of
    // which still pass. The ring is outer minus drill: 2500 - 1500 = 1000 units, or 0.1 mm.
    struct Case {
        double outer, drill;
        bool min, max, ring;
        Kinds kinds;
    } cases[] = {
        {4000, 1500, true, true, true, {}},         // drill exactly at the minimum
        {4000, 1499.5f, true, true, true, {2}},     // 0.2999 mm
        {50000, 40000, true, true, true, {}},       // exactly at the maximum
        {50000, 40001, true, true, true, {3}},      // above it
        {2500, 1500, true, true, true, {5}},        // ring 0.1 mm
        {1500, 1500, true, true, true, {}},         // bare hole: no ring check
        {2500, 40001, false, true, false, {3}},     // only the maximum ticked
        {1000, 1000, true, false, false, {2}},      // 0.2 mm drill of a bare hole
    };
    for (const Case& c : cases) {
        ResetState();
        Add(mt::Pad(100000, -100000, c.outer, c.drill));
        // Rebuilt for each case, so a switch set by one row cannot leak into the next.
        TDrcRules rules = None();
        rules.DrillMin = c.min;
        rules.DrillMax = c.max;
        rules.RingMin = c.ring;
        EXPECT_EQ(KindsOf(RunDrc(rules, Board())), c.kinds) << c.outer << " " << c.drill;
    }
}

TEST_F(DrcTest, TrackClearanceThresholdIsTheRuleMinusTenUnits)
{
    TDrcRules rules = None();
    rules.Copper = true;  // 0.15 mm = 1500 units
    // Copper edges of two 2000-wide parallel tracks `gap` units apart.
    struct Case {
        int32_t gap;
        // The effective limit is 1500 - 10 = 1490 units. Gaps of 1489 and 1491 sit on either side
        // of it, so the test does not depend on what happens at the limit itself.
        size_t errors;
    } cases[] = {{1500 - 11, 1}, {1500 - 9, 0}, {1500, 0}, {200, 1}};
    for (const Case& c : cases) {
        ResetState();
        Add(mt::Track({P(100000, -100000), P(200000, -100000)}));
        // Each track reaches 1000 units from its centre line, so the centre lines are 2000 plus
        // the gap apart.
        const double y = -100000 - 2000 - c.gap;
        Add(mt::Track({P(100000, y), P(200000, y)}));
        const TDrcResult r = RunDrc(rules, Board());
        ASSERT_EQ(r.Errors.size(), c.errors) << c.gap;
        if (c.errors) {
            EXPECT_EQ(r.Errors[0].Kind, 0);
            EXPECT_EQ(r.Errors[0].Layer, 1);
            EXPECT_EQ(r.Errors[0].Text, TDrcText::Distance);
            // At least twice the clearance high.
            EXPECT_GE(r.Errors[0].Marker.Bottom - r.Errors[0].Marker.Top, 2999);
        }
    }
}

TEST_F(DrcTest, ConnectedAndNestedElementsAreSilent)
{
    TDrcRules rules = None();
    rules.Copper = true;
    // A pad on a track: one net.
    Add(mt::Track({P(100000, -100000), P(200000, -100000)}));
    // The pad overlaps the track, so the two count as connected and the distance rule does not
    // apply between them.
    Add(mt::Pad(150000, -100000, 5000, 1000));
    // A small pad well inside the hole of a big ring of its own net, held by
    // nothing else: no edge of one comes near the other.
    Add(mt::Ring(400000, -400000, 60000, 50000));
    Add(mt::Smd(400000, -400000, 2000, 2000));
    EXPECT_TRUE(RunDrc(rules, Board()).Errors.empty());
}

TEST_F(DrcTest, CollisionsWithNearbyCentresAreMerged)
{
    TDrcRules rules = None();
    rules.Copper = true;
    struct Case {
        double secondX;
        size_t errors;
    } cases[] = {{101500, 1}, {130000, 2}};
    for (const Case& c : cases) {
        ResetState();
        // The track's edge is 1000 above its centre line and each pad's lower edge 1500 above it.
        // That leaves a gap of 500, well under the rule.
        Add(mt::Track({P(50000, -100000), P(200000, -100000)}));
        // Two small pads 0.05 mm above the track's edge.
        Add(mt::Smd(100000, -100000 + 1000 + 500 + 500, 1000, 1000));
        Add(mt::Smd(c.secondX, -100000 + 1000 + 500 + 500, 1000, 1000));
        EXPECT_EQ(RunDrc(rules, Board()).Errors.size(), c.errors) << c.secondX;
    }
}

TEST_F(DrcTest, GroundPlaneClearances)
{
    TDrcRules rules = None();
    rules.Copper = true;
    struct Case {
        const char* what;
        bool plane;
        int32_t trackClearance;
        Kinds kinds;
    } cases[] = {
        {"pour clearance below the rule", true, 1000, {4}},
        {"pour clearance above the rule", true, 4000, {}},
        {"no ground plane", false, 1000, {}},
    };
    for (const Case& c : cases) {
        ResetState();
        // Index 0 is the plane of layer 1, where the track lies. Without a plane the element's own
        // clearance has nothing to be measured against.
        G.AutoMasse[0] = c.plane;
        TObjekt* t = Add(mt::Track({P(100000, -100000), P(200000, -100000)}));
        t->Clearance = c.trackClearance;
        const TDrcResult r = RunDrc(rules, Board());
        EXPECT_EQ(KindsOf(r), c.kinds) << c.what;
        if (!r.Errors.empty()) {
            // Kind 4 is also what tracks below the minimum width report, so the text is needed to
            // tell the two apart.
            EXPECT_EQ(r.Errors[0].Text, TDrcText::DistanceToGround);
            EXPECT_FALSE(r.Errors[0].Outlines.empty());
        }
    }
}

TEST_F(DrcTest, ElementWithoutClearanceNearTheEdgeOfACutOut)
{
    TDrcRules rules = None();
    rules.Copper = true;
    // A pad with 4000 clearance cuts a disc of radius 5000 + 4000 from the
    // plane; a track without clearance lies inside the disc.
    struct Case {
        double trackY;
        // At 8000 from the pad's centre the track ends some 730 units short of the cut-out's edge
        // at 9000, under the 1500 rule. At 2000 it lies on the pad itself, far from that edge.
        size_t errors;
    } cases[] = {{-100000 + 8000, 1}, {-100000 + 2000, 0}};
    for (const Case& c : cases) {
        ResetState();
        G.AutoMasse[0] = 1;
        TObjekt* pad = Add(mt::Pad(100000, -100000, 5000, 1000));
        pad->Clearance = 4000;
        TObjekt* t = Add(mt::Track({P(100000 - 500, c.trackY), P(100000 + 500, c.trackY)}, 500));
        // Zero clearance means the track cuts no gap of its own, so its distance to the plane
        // depends on the pad's cut-out alone.
        t->Clearance = 0;
        const TDrcResult r = RunDrc(rules, Board());
        // Counts only errors against the plane; other copper errors would blur what the case is
        // about.
        size_t ground = 0;
        for (const TDrcError& e : r.Errors)
            ground += e.Text == TDrcText::DistanceToGround;
        EXPECT_EQ(ground, c.errors) << c.trackY;
    }
}

TEST_F(DrcTest, SilkscreenHolesAndMask)
{
    // Each row builds its own board and turns on its own rules. In these rows layer 1 is top
    // copper, 2 top silkscreen and 4 bottom silkscreen.
    struct Case {
        const char* what;
        std::function<void()> build;
        std::function<void(TDrcRules&)> rule;
        Kinds kinds;
    } cases[] = {
        {"silkscreen over a top pad",
         [this] {
             Add(mt::Smd(100000, -100000, 20000, 20000, 1));
             Add(mt::Track({P(90000, -100000), P(110000, -100000)}, 1500, 2));
         },
         [](TDrcRules& r) { r.SilkOnPad = true; }, {6}},
        {"bottom silkscreen does not matter for a top pad",
         [this] {
             Add(mt::Smd(100000, -100000, 20000, 20000, 1));
             Add(mt::Track({P(90000, -100000), P(110000, -100000)}, 1500, 4));
         },
         [](TDrcRules& r) { r.SilkOnPad = true; }, {}},
        {"drill on an SMD pad",
         [this] {
             Add(mt::Smd(100000, -100000, 30000, 30000, 1));
             Add(mt::Pad(100000, -100000, 8000, 4000, PadRound, 1));
         },
         [](TDrcRules& r) { r.HoleOnSmd = true; }, {7}},
        {"drill beside an SMD pad, its ring overlapping",
         [this] {
             Add(mt::Smd(100000, -100000, 30000, 30000, 1));
             // The hole's nearest edge is at 19500 - 4000 = 15500 from the SMD centre, 500 clear
             // of the pad's edge at 15000. The copper ring starts at 11500 and overlaps, which
             // this rule must ignore.
             Add(mt::Pad(100000 + 15000 + 4500, -100000, 8000, 4000, PadRound, 1));
         },
         [](TDrcRules& r) { r.HoleOnSmd = true; }, {}},
        {"pad without mask opening",
         [this] {
             TObjekt* p = Add(mt::Pad(100000, -100000, 8000, 4000));
             p->SolderMask = 0;
             // A pad that keeps its default mask opening must add nothing, so exactly one error of
             // kind 8 is expected.
             Add(mt::Pad(200000, -100000, 8000, 4000));
         },
         [](TDrcRules& r) { r.PadWithoutMask = true; }, {8}},
        {"track with mask opening",
         [this] {
             TObjekt* t = Add(mt::Track({P(90000, -100000), P(110000, -100000)}));
             // Kind 8 covers both mask rules: a pad without an opening and, here, an opening on
             // something that is not a pad.
             t->SolderMask = 1;
         },
         [](TDrcRules& r) { r.MaskOutsidePads = true; }, {8}},
        {"thin copper track and text, thin silkscreen",
         [this] {
             Add(mt::Track({P(90000, -100000), P(110000, -100000)}, 1999));
             // The track of 1999 is too thin and this one, exactly at 2000, must pass. That leaves
             // one error each for the thin track, the text and the silkscreen line.
             Add(mt::Track({P(90000, -200000), P(110000, -200000)}, 2000));
             Add(mt::Text(100000, -300000, {{P(100000, -300000), P(110000, -300000)}}, 0, 1));
             Add(mt::Track({P(90000, -400000), P(110000, -400000)}, 1000, 2));
         },
         [](TDrcRules& r) { r.TrackMin = r.SilkMin = true; }, {4, 4, 10}},
    };
    for (const Case& c : cases) {
        ResetState();
        c.build();
        TDrcRules rules = None();
        c.rule(rules);
        const TDrcResult r = RunDrc(rules, Board());
        EXPECT_EQ(KindsOf(r), c.kinds) << c.what;
    }
}

TEST_F(DrcTest, ThinTrackMarkerFollowsEverySegment)
{
    TDrcRules rules = None();
    rules.TrackMin = true;
    Add(mt::Track({P(90000, -100000), P(110000, -100000), P(110000, -120000)}, 1000));
    const TDrcResult r = RunDrc(rules, Board());
    // One error for the whole track, not one for each segment, but with an outline for each of its
    // two segments.
    ASSERT_EQ(r.Errors.size(), 1u);
    ASSERT_EQ(r.Errors[0].Outlines.size(), 2u);
    EXPECT_EQ(r.Errors[0].Outlines[0].size(), 18u);
}

TEST_F(DrcTest, WindowChecksOnlyTheVisibleArea)
{
    TDrcRules rules = None();
    rules.DrillMin = true;
    Add(mt::Pad(100000, -100000, 4000, 1000));  // left
    Add(mt::Pad(900000, -100000, 4000, 1000));  // right
    // 0.01 px per unit: 400 x 300 pixels show 40000 x 30000 units.
    const TRect window = DrcWindowRect(8800, 9000, 400, 300, 0.01);
    EXPECT_EQ(window, (TRect{880000, -930000, 920000, -900000}));
    EXPECT_EQ(DrcWholeViewRect(400, 300, 0.01), (TRect{0, -30000, 40000, 0}));
    // Both pads have a hole of 0.2 mm and break the rule, but only the right one lies inside this
    // rectangle.
    const TDrcResult r = RunDrc(rules, TRect{800000, -200000, 1000000, 0});
    ASSERT_EQ(r.Errors.size(), 1u);
    EXPECT_GT(r.Errors[0].Marker.Left, 800000);
}

// A board with some of everything close together, for the checks below.
void BuildBusyBoard(int count, uint32_t seed, double sizeMM = 30)
{
    // A fixed seed repeats the same board within one build. The standard does not fix the output
    // of the distribution, so positions can differ between libraries; tests should compare runs
    // with each other, not with stored coordinates.
    std::mt19937 rnd(seed);
    std::uniform_real_distribution<double> x(10000, sizeMM * 10000), y(-sizeMM * 10000, -10000);
    for (int k = 0; k < count; ++k) {
        const double px = x(rnd), py = y(rnd);
        switch (k % 5) {
        case 0: G.Objekte.Add(mt::Pad(px, py, 6000, 2000 + (k % 3) * 1000)); break;
        case 1: G.Objekte.Add(mt::Track({P(px, py), P(px + 8000, py + 3000)}, 1500 + (k % 4) * 300, k % 2 ? 1 : 3)); break;
        case 2: G.Objekte.Add(mt::Smd(px, py, 3000, 5000, k % 2 ? 1 : 3)); break;
        case 3: G.Objekte.Add(mt::Track({P(px, py), P(px + 5000, py)}, 1200, 2)); break;
        default: {
            auto p = mt::Pad(px, py, 5000, 1500);
            p->Via = 1;
            G.Objekte.Add(std::move(p));
        }
        }
        // Index k is the element just added only if the list was empty at the start, so call this
        // on a cleared board. Every seventh element gets no clearance.
        G.Objekte[k]->Clearance = k % 7 == 0 ? 0 : 4000;
    }
}

TEST_F(DrcTest, TheBoardAndTheProgramStateAreAsBeforeOnEveryWayOut)
{
    BuildBusyBoard(300, 7);
    G.AutoMasse[0] = G.AutoMasse[2] = 1;
    // Set on purpose, so that a check that switches layers and forgets to switch back is noticed
    // at the end.
    G.ActiveLayer = 2;
    // The same board serves all the runs below, so anything one run left behind would also show up
    // in the comparisons after it.
    const QString before = fixture::DumpElements(G.Objekte);
    // Stopped after every few steps of every check, and a full run.
    for (int stopAt : {5, 350, 700, 1300, 1550, 1700, 1900, 2200, -1}) {
        int calls = 0;
        // The callback returns false on call number stopAt, which requests the stop; -1 never
        // does. A full run must make at least 2200 calls, or the largest value would finish
        // normally and fail the next line.
        const TDrcResult r = RunDrc(TDrcRules{}, Board(), [&](int, int) { return stopAt < 0 || ++calls < stopAt; });
        EXPECT_EQ(r.Aborted, stopAt >= 0) << stopAt;
        EXPECT_EQ(fixture::DumpElements(G.Objekte), before) << stopAt;
        // Selection, cached outlines and connections are working data the check may keep on the
        // elements. None of it may survive, not even after a stop.
        for (const TObjekt* o : G.Objekte) {
            EXPECT_FALSE(o->Selected);
            EXPECT_FALSE(o->OutlineCache);
            EXPECT_FALSE(o->GrownOutlineCache);
            EXPECT_TRUE(o->Connected.empty());
        }
        // These globals alter how outlines are built and which layer is active. One left set would
        // change later drawing or exports without any visible cause.
        EXPECT_EQ(G.ActiveLayer, 2);
        EXPECT_EQ(G.ChamferCorners, 0);
        EXPECT_EQ(G.PadGrowing, 0);
        EXPECT_EQ(G.NoThermalOutline, 0);
        EXPECT_EQ(G.PadShapeExtra, 0);
    }
}

TEST_F(DrcTest, EscapeInTheCopperCheckSkipsTheRest)
{
    BuildBusyBoard(200, 3);
    TDrcRules rules = None();
    rules.Copper = rules.PadWithoutMask = true;
    int calls = 0;
    int lastMaximum = 0;
    const TDrcResult r = RunDrc(rules, Board(), [&](int, int maximum) {
        lastMaximum = maximum;
        return ++calls < 50;
    });
    EXPECT_TRUE(r.Aborted);
    // Exactly 50 means the callback is not asked again once it has returned false.
    EXPECT_EQ(calls, 50);
    // The maximum equals the 200 elements added, which places the stop in a pass that counts
    // elements.
    EXPECT_EQ(lastMaximum, 200);
    // Kind 8 would come from the mask rule, which is switched on but must not run after the stop.
    for (const TDrcError& e : r.Errors)
        EXPECT_NE(e.Kind, 8);
}

TEST_F(DrcTest, ThreadsDoNotChangeTheResult)
{
    // Crowded, so that the clearance check has hundreds of close pairs to
    // hand to the threads.
    BuildBusyBoard(1200, 11, 25);
    G.AutoMasse[0] = 1;
    const TDrcResult one = RunDrc(TDrcRules{}, Board(), {}, 1);
    const TDrcResult four = RunDrc(TDrcRules{}, Board(), {}, 4);
    // Sizes must match before the loop indexes both lists. Comparing by position also demands that
    // the order of errors does not depend on the threads.
    ASSERT_EQ(one.Errors.size(), four.Errors.size());
    // Two empty results would agree and prove nothing.
    ASSERT_FALSE(one.Errors.empty());
    for (size_t k = 0; k < one.Errors.size(); ++k) {
        EXPECT_EQ(one.Errors[k].Marker, four.Errors[k].Marker);
        EXPECT_EQ(one.Errors[k].Kind, four.Errors[k].Kind);
    }

    // Copies of the board with every element kind (oblong and thermal pads,
    // vias, texts, zones) and two ground planes: each element is grown and
    // outlined on whichever thread takes it.
    ResetState();
    // The board is enlarged to four times each side to make room for the 4 x 4 copies added below.
    G.PlatineWidth = 4 * fixture::BoardWidth;
    G.PlatineHeight = 4 * fixture::BoardHeight;
    G.InnerLayers = 1;
    G.AutoMasse[0] = G.AutoMasse[2] = 1;
    fixture::AddEveryKindCopies(G.Objekte, 4, 4);
    const TRect board{0, -G.PlatineHeight, G.PlatineWidth, 0};
    const TDrcResult single = RunDrc(TDrcRules{}, board, {}, 1);
    // These two lower bounds keep the comparison meaningful should the fixture board ever shrink.
    ASSERT_GT(G.Objekte.Count(), 768);
    ASSERT_GT(single.Errors.size(), 10u);
    for (int threads : {3, 8}) {
        const TDrcResult many = RunDrc(TDrcRules{}, board, {}, threads);
        ASSERT_EQ(many.Errors.size(), single.Errors.size()) << threads;
        for (size_t k = 0; k < single.Errors.size(); ++k) {
            EXPECT_EQ(many.Errors[k].Marker, single.Errors[k].Marker) << k;
            EXPECT_EQ(many.Errors[k].Text, single.Errors[k].Text) << k;
            EXPECT_EQ(many.Errors[k].Layer, single.Errors[k].Layer) << k;
            EXPECT_EQ(many.Errors[k].Outlines, single.Errors[k].Outlines) << k;
        }
    }
}

TEST_F(DrcTest, ErrorTextsInThreeLanguages)
{
    // The second argument selects the language: 0 is German, 1 English and 2 French.
    EXPECT_EQ(DrcErrorText(TDrcText::DistanceToGround, 0), QStringLiteral("Abstand zur AutoMasse"));
    EXPECT_EQ(DrcErrorText(TDrcText::HoleOnSmd, 1), QStringLiteral("Drilling on SMD pad"));
    EXPECT_EQ(DrcErrorText(TDrcText::PadWithoutMask, 2), QStringLiteral("Recouverte de vernis épargne"));
}

TEST_F(DrcTest, MarkerRectIsAtLeastHalfAMillimetre)
{
    // The margin of 2000 makes this 4100 wide, still under the minimum of 5000, so it becomes 2500
    // on each side of the centre at 50: -2450 to 2550.
    EXPECT_EQ(DrcMarkerRect({0, 0, 100, 100}), (TRect{-2450, -2450, 2550, 2550}));
    // Width and height are treated separately: 10000 plus the margins is already wide enough,
    // while the height is raised to 5000.
    EXPECT_EQ(DrcMarkerRect({0, 0, 10000, 100}), (TRect{-2000, -2450, 12000, 2550}));
}

}  // namespace

namespace {

TEST_F(DrcTest, EveryKindOfElementAndDegenerateOnesAreCheckedSafely)
{
    fixture::LoadEveryKindBoard();
    // One entry for each of the seven layers, with planes on layers 1, 3, 5 and 6, so the ground
    // checks meet the odd elements too.
    G.AutoMasse = {1, 0, 1, 0, 1, 1, 0};
    // Elements no command makes, but a damaged file may hold.
    G.Objekte.Add(mt::Track({}, 0));
    G.Objekte.Add(mt::Zone({P(1000, -1000)}, 0));
    G.Objekte.Add(mt::Pad(5000, -5000, 0, 0));
    auto text = NewObjekt();
    InitText(*text, P(9000, -9000), "X", 0, 10000, 1, 1, 1, false, false);
    G.Objekte.Add(std::move(text));
    // Close to the 32-bit limit of 2147483647, so sums and differences with this position need a
    // wider type.
    G.Objekte.Add(mt::Smd(2e9, -2e9, 1000, 1000));
    // Taken after the odd elements are added, so that they too are compared with their state after
    // the check.
    const QString before = fixture::DumpElements(G.Objekte);
    const TDrcResult r = RunDrc(TDrcRules{}, {0, -fixture::BoardHeight, fixture::BoardWidth, 0});
    EXPECT_FALSE(r.Aborted);
    EXPECT_FALSE(r.Errors.empty());
    EXPECT_EQ(fixture::DumpElements(G.Objekte), before);
    for (const TDrcError& e : r.Errors) {
        // An overflow while growing a marker could swap its edges; ordered edges and layers from 1
        // to 7 are what anything using the errors relies on.
        EXPECT_LE(e.Marker.Left, e.Marker.Right);
        EXPECT_LE(e.Marker.Top, e.Marker.Bottom);
        EXPECT_GE(e.Layer, 1);
        EXPECT_LE(e.Layer, 7);
    }
}

}  // namespace
