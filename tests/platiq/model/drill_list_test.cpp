/*
 * Checks how the holes of a board become a drill list, and how the board is shifted to its output
 * origin and back. The tests put pads into the global board G, from which BuildDrillList picks the
 * drilled ones, groups them into tools by rounded diameter and sorts each tool's pads by nearest
 * neighbour from the lower left corner. The shift tests compare coordinates before, during and
 * after a shift. The last test runs DropNestedHoles and then OrderForDrilling on random holes and
 * compares both with plain pairwise versions kept here.
 */
#include "platiq/model/drill_list.h"

#include "model_test_support.h"

#include "platform/numeric.h"
#include "platiq/model/view_state.h"

#include <limits>
#include <random>
#include <stdexcept>

using namespace plq;
using mt::P;

namespace {

// A drilled pad on the current board.
TObjekt* AddHole(double x, double y, double drillRadius, uint8_t layer = 1, bool via = false)
{
    // The list takes over the pad, so the returned pointer is valid only until G.Objekte.Clear().
    // Tools are listed by diameter, twice the radius given here: 4000 ends up in tool 8000.
    TObjekt* o = G.Objekte.Add(mt::Pad(x, y, drillRadius + 4000, drillRadius, PadRound, layer));
    o->Via = via ? 1 : 0;
    return o;
}

std::vector<TObjekt*> AllPads(const TDrillList& list)
{
    // Joins the tools in list order, so comparing the result with a vector checks the order of
    // tools and pads as well as the selection.
    std::vector<TObjekt*> all;
    for (const TDrillTool& t : list)
        all.insert(all.end(), t.Pads.begin(), t.Pads.end());
    return all;
}

std::vector<int32_t> Diameters(const TDrillList& list)
{
    std::vector<int32_t> d;
    for (const TDrillTool& t : list)
        d.push_back(t.Diameter);
    return d;
}

}  // namespace

TEST_F(ModelTest, DrillListGroupsByRoundedDiameterAscending)
{
    // One millimetre is 10000 units, so this radius of 4000 is a 0.8 mm hole.
    AddHole(0, 0, 4000);
    AddHole(50000, 0, 3950);  // 0.79 mm
    AddHole(100000, 0, 4050);  // 0.81 mm
    AddHole(150000, 0, 6000);
    AddHole(200000, 0, 2500);
    // The last argument picks the rounding step: 0 is one unit, 1 is 0.1 mm (1000 units) and 2 is
    // 0.2 mm (2000 units). With one unit no two of these diameters merge.
    EXPECT_EQ(Diameters(BuildDrillList(true, true, false, false, 0)), (std::vector<int32_t>{5000, 7900, 8000, 8100, 12000}));
    // With 0.2 mm steps 0.79 and 0.81 mm join the 0.8 mm tool; 0.5 mm is 2.5
    // steps, which rounds to the even 2.
    const TDrillList coarse = BuildDrillList(true, true, false, false, 2);
    // 7900 / 2000 = 3.95 and 8100 / 2000 = 4.05 both round to 4 steps, which is 8000; 12000 is
    // exactly 6 steps.
    EXPECT_EQ(Diameters(coarse), (std::vector<int32_t>{4000, 8000, 12000}));
    EXPECT_EQ(coarse[1].Pads.size(), 3u);
    // 0.5 mm at 0.1 mm steps stays 5000.
    EXPECT_EQ(Diameters(BuildDrillList(true, true, false, false, 1)), (std::vector<int32_t>{5000, 8000, 12000}));
}

TEST_F(ModelTest, DrillListLeavesOutWhatIsNotDrilled)
{
    // These four are drilled, on layers 1, 3, 7 and 6. The same kind of pad on layers 2 and 4 is
    // left out.
    TObjekt* pad = AddHole(0, 0, 3000);
    TObjekt* via = AddHole(20000, 0, 2000, 3, true);
    TObjekt* outline = AddHole(40000, 0, 5000, 7);
    AddHole(60000, 0, 3000, 2);  // silkscreen
    AddHole(80000, 0, 3000, 4);
    TObjekt* inner = AddHole(100000, 0, 3000, 6);
    AddHole(120000, 0, 250);  // 0.05 mm: 0.5 steps at 0.1 mm round to 0
    AddHole(140000, 0, 0.2f);  // rounds to nothing even at one unit
    G.Objekte.Add(mt::Smd(160000, 0, 1000, 1000));
    G.Objekte.Add(mt::Track({P(0, 0), P(1, 1)}));

    // Compares addresses: the drill list points at the board's own elements, so changing a pad
    // through it changes the board.
    auto contains = [](const TDrillList& l, const TObjekt* o) {
        const auto all = AllPads(l);
        return std::find(all.begin(), all.end(), o) != all.end();
    };
    const TDrillList everything = BuildDrillList(true, true, false, false, 1);
    // The count comes first, since the loop below would not notice an extra pad.
    EXPECT_EQ(AllPads(everything).size(), 4u);
    for (const TObjekt* o : {pad, via, outline, inner})
        EXPECT_TRUE(contains(everything, o));
    // The fifth hole is the one of radius 250: its diameter of 500 survives one-unit rounding,
    // while 0.4 still rounds to 0 and stays out.
    EXPECT_EQ(AllPads(BuildDrillList(true, true, false, false, 0)).size(), 5u) << "0.05 mm at one-unit steps";

    const TDrillList padsOnly = BuildDrillList(true, false, false, false, 1);
    EXPECT_FALSE(contains(padsOnly, via));
    EXPECT_TRUE(contains(padsOnly, pad));
    const TDrillList viasOnly = BuildDrillList(false, true, false, false, 1);
    EXPECT_EQ(AllPads(viasOnly), (std::vector<TObjekt*>{via}));
    EXPECT_TRUE(BuildDrillList(false, false, false, false, 1).empty());

    // Selection alone must not filter. The list is built once without and once with the fourth
    // argument, which turns the filter on.
    inner->Selected = 1;
    via->Selected = 1;
    const TDrillList selected = BuildDrillList(true, true, false, false, 1);
    EXPECT_EQ(AllPads(selected).size(), 4u) << "only when asked";
    const TDrillList onlySelected = BuildDrillList(true, true, false, true, 1);
    EXPECT_EQ(AllPads(onlySelected).size(), 2u);
    EXPECT_TRUE(contains(onlySelected, inner) && contains(onlySelected, via));
}

TEST_F(ModelTest, DrillListSingleTool)
{
    AddHole(0, 0, 4000);
    AddHole(50000, 0, 2000);
    const TDrillList one = BuildDrillList(true, true, true, false, 1);
    ASSERT_EQ(one.size(), 1u);
    // A single tool mixes diameters, here 8000 and 4000, so it carries 0 instead of a size.
    EXPECT_EQ(one[0].Diameter, 0);
    EXPECT_EQ(one[0].Pads.size(), 2u);

    // The single tool exists even without holes, so counting it is safe.
    G.Objekte.Clear();
    const TDrillList none = BuildDrillList(true, true, true, false, 1);
    ASSERT_EQ(none.size(), 1u);
    EXPECT_TRUE(none[0].Pads.empty());
    // Without the single tool, a tool exists only because a hole needs it, so an empty board gives
    // an empty list.
    EXPECT_TRUE(BuildDrillList(true, true, false, false, 1).empty());
}

// Two holes whose squares overlap are nested when distance + smaller radius - larger radius is
// below 500. The smaller one goes; with equal radii the one listed earlier goes.
TEST_F(ModelTest, DrillListDropsNestedHoles)
{
    // The first hole sits at (0, 0) in each case, so the second one's position is also the offset
    // between them.
    struct Case {
        const char* what;
        TFPoint second;
        double firstRadius, secondRadius;
        bool keepFirst, keepSecond;
        // Swaps the order in the list but not the roles: the expectations still refer to the hole
        // at (0, 0) and to the one at second.
        bool secondListedFirst = false;
    };
    // The limit is strict: 2400 + 3000 - 4800 = 600 and 500 + 3000 - 3000 = 500 keep both holes,
    // while 400 drops one. In the corner case the distance is about 5657, and 5657 + 500 - 5000 =
    // 1157 keeps both.
    const Case cases[] = {
        {"same centre and drill: the first is dropped", P(0, 0), 3000, 3000, false, true},
        {"small hole 2000 from a large one: 2000 + 3000 - 4800 < 500", P(2000, 0), 3000, 4800, false, true},
        {"small hole 2400 from a large one stays", P(2400, 0), 3000, 4800, true, true},
        {"the larger one listed first", P(2000, 0), 4800, 3000, true, false},
        {"small hole well inside", P(1000, 1000), 5000, 500, true, false},
        {"equal radii barely apart: the first is dropped", P(400, 0), 3000, 3000, false, true},
        {"equal radii 500 apart both stay", P(500, 0), 3000, 3000, true, true},
        // A hole inside the corner of a large hole's square lies outside its
        // circle: it is a real hole and must be drilled.
        {"small hole in the corner of a large square", P(4000, 4000), 5000, 500, true, true},
        {"the same, listed first", P(4000, 4000), 5000, 500, true, true, true},
        {"small hole well inside, listed first", P(1000, 1000), 5000, 500, true, false, true},
        // Within 500 units but with rectangles that do not meet: no nesting test.
        {"tiny holes side by side", P(0, 210), 100, 100, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Deletes the pads of the previous case, which is why a and b are set anew in each round.
        G.Objekte.Clear();
        TObjekt* a = nullptr;
        TObjekt* b = nullptr;
        if (c.secondListedFirst) {
            b = AddHole(c.second.x, c.second.y, c.secondRadius);
            a = AddHole(0, 0, c.firstRadius);
        } else {
            a = AddHole(0, 0, c.firstRadius);
            b = AddHole(c.second.x, c.second.y, c.secondRadius);
        }
        // The single tool puts holes of different size into one group, so that they can meet in
        // the nesting test.
        const auto all = AllPads(BuildDrillList(true, true, true, false, 0));
        auto has = [&](const TObjekt* o) { return std::find(all.begin(), all.end(), o) != all.end(); };
        EXPECT_EQ(has(a), c.keepFirst);
        EXPECT_EQ(has(b), c.keepSecond);
    }
}

TEST_F(ModelTest, DrillListDropsEachNestedHoleOnce)
{
    // Three holes on one spot: only the last survives, and a hole dropped
    // earlier no longer removes others.
    AddHole(0, 0, 3000);
    AddHole(0, 0, 3000);
    TObjekt* last = AddHole(0, 0, 3000);
    // The first hole falls to the second and the second to the third, which has no later partner.
    EXPECT_EQ(AllPads(BuildDrillList(true, true, true, false, 0)), (std::vector<TObjekt*>{last}));
}

TEST_F(ModelTest, DrillOrderFollowsNearestNeighbours)
{
    G.PlatineHeight = 1000000;
    // Start at the lower left corner (0, -1000000) for every tool.
    TObjekt* far = AddHole(900000, 0, 3000);
    TObjekt* first = AddHole(10000, -990000, 3000);
    TObjekt* second = AddHole(10000, -900000, 3000);
    TObjekt* third = AddHole(200000, -900000, 3000);
    TObjekt* other = AddHole(900000, -100000, 1000);
    TObjekt* otherFirst = AddHole(0, -500000, 1000);
    const TDrillList list = BuildDrillList(true, true, false, false, 0);
    ASSERT_EQ(list.size(), 2u);
    // The smaller tool comes first. From the corner, otherFirst is 500000 away and other about
    // 1272792.
    EXPECT_EQ(list[0].Pads, (std::vector<TObjekt*>{otherFirst, other}));
    // This tool starts at the corner again, not where the previous one ended. The legs are about
    // 14142, 90000, 190000 and 1140175.
    EXPECT_EQ(list[1].Pads, (std::vector<TObjekt*>{first, second, third, far}));

    // Equal distances keep list order.
    G.Objekte.Clear();
    TObjekt* left = AddHole(-1000, -1000000, 3000);
    TObjekt* right = AddHole(1000, -1000000, 3000);
    // Both holes are 1000 from the start, so the one added first is taken first.
    EXPECT_EQ(BuildDrillList(true, true, true, false, 0)[0].Pads, (std::vector<TObjekt*>{left, right}));
}

TEST_F(ModelTest, DrillOrderCoversHolesFarAway)
{
    // More than 1 m away from the start and from each other, a hole is still
    // taken in nearest order.
    G.PlatineHeight = 0;
    // 30000000 units are 3 m and 15000000 are 1.5 m. The farther hole is added first so that plain
    // list order would fail.
    TObjekt* farther = AddHole(30000000, 0, 3000);
    TObjekt* nearer = AddHole(15000000, 0, 3000);
    EXPECT_EQ(BuildDrillList(true, true, true, false, 0)[0].Pads, (std::vector<TObjekt*>{nearer, farther}));
}

TEST_F(ModelTest, CamOrigin)
{
    // The board extends downwards from y = 0, so its lower left corner is (0, -PlatineHeight).
    G.PlatineHeight = 800000;
    G.Nullpunkt = {12345, -6789};
    G.CamNullpunkt = 0;
    EXPECT_EQ(CamOrigin(), (TPoint{0, -800000}));
    G.CamNullpunkt = 1;
    EXPECT_EQ(CamOrigin(), (TPoint{12345, -6789}));
}

TEST_F(ModelTest, CamShiftsMoveTheZeroPointToTheOriginCorner)
{
    G.PlatineHeight = 800000;
    G.Nullpunkt = {12345, -6789};
    TObjekt* pad = AddHole(12345, -6789, 3000);
    TObjekt* track = G.Objekte.Add(mt::Track({P(0, 0), P(20000, -800000)}));

    G.CamNullpunkt = 0;
    ShiftToCamOrigin();
    EXPECT_EQ(pad->Pos, P(12345, -6789)) << "output not relative to the zero point";
    // With CamNullpunkt 0 both shifts must do nothing; a leftover move would show in the exact
    // positions checked below.
    ShiftFromCamOrigin();

    G.CamNullpunkt = 1;
    ShiftToCamOrigin();
    // The shift is -12345 in x and -800000 + 6789 = -793211 in y, which carries the zero point
    // onto the lower left corner.
    EXPECT_EQ(pad->Pos, P(0, -800000));
    // Vertices move by the same amount: (20000, -800000) becomes (7655, -1593211).
    EXPECT_EQ(track->Points[1], P(20000 - 12345, -800000 - (800000 - 6789)));
    ShiftFromCamOrigin();
    EXPECT_EQ(pad->Pos, P(12345, -6789));
    EXPECT_EQ(track->Points[1], P(20000, -800000));
}

TEST_F(ModelTest, CamOriginShiftRestoresTheBoardOnEveryWayOut)
{
    G.PlatineHeight = 800000;
    G.Nullpunkt = {12345, -6789};
    TObjekt* pad = AddHole(5000, -7000, 3000);
    try {
        // The destructor runs while the exception unwinds, before the handler is entered, so the
        // board is back in place after the catch.
        CamOriginShift shift;
        EXPECT_EQ(pad->Pos, P(5000 - 12345, -7000 - (800000 - 6789)));
        throw std::runtime_error("export failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(pad->Pos, P(5000, -7000));

    // Changing the settings inside the scope cannot strand the board.
    {
        // The way back has to rest on what was kept at construction, because all three settings
        // that define the shift change before the scope ends.
        CamOriginShift shift;
        G.CamNullpunkt = 0;
        G.Nullpunkt = {0, 0};
        G.PlatineHeight = 5;
    }
    EXPECT_EQ(pad->Pos, P(5000, -7000));

    G.CamNullpunkt = 0;
    {
        // Nothing moved on entry, so switching CamNullpunkt on inside the scope must not cause a
        // move on the way out.
        CamOriginShift shift;
        EXPECT_EQ(pad->Pos, P(5000, -7000));
        G.CamNullpunkt = 1;
    }
    EXPECT_EQ(pad->Pos, P(5000, -7000));
}

TEST_F(ModelTest, CamOriginShiftPutsBackCoordinatesThatFloatMovesWouldBlur)
{
    G.PlatineHeight = 800000;
    G.Nullpunkt = {12345, -6789};
    G.CamNullpunkt = 1;
    // A turned pad far from the origin: its corner coordinates are not whole
    // numbers, and shifting there and back in single precision changes them.
    TObjekt* pad = AddHole(1234567.3, -765432.7, 3000);
    RebuildPadShape(*pad, PadSquare, 0);
    // Turns only the corners and leaves Pos alone, which gives fractional coordinates in single
    // precision.
    RotatePointList(pad->Points, pad->Pos, 33.3);
    const std::vector<TFPoint> before = pad->Points;
    const TFPoint pos = pad->Pos;
    {
        CamOriginShift shift;
        // Proves that the board did move; without it the exact comparisons below would also pass
        // for a shift that does nothing.
        EXPECT_NE(pad->Pos, pos);
    }
    EXPECT_EQ(pad->Pos, pos);
    ASSERT_EQ(pad->Points.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(pad->Points[i], before[i]) << i;
}

namespace {

// The plain forms: every pair compared, every remaining hole measured.
void PairwiseDropNestedHoles(std::vector<TObjekt*>& holes)
{
    // The square around the drill circle in whole units. It only decides whether a pair is tested
    // at all.
    auto rect = [](const TObjekt& p) {
        const double r = p.Size2;
        TRect t{num::rnd(p.Pos.x - r), num::rnd(p.Pos.y - r), num::rnd(p.Pos.x + r), num::rnd(p.Pos.y + r)};
        NormalizeRect(t);
        return t;
    };
    // Circle a lies within b when the distance plus a's radius does not exceed b's radius. Two
    // equal holes on one centre lie within each other, so the order of the two calls below decides
    // which goes.
    auto inside = [](const TObjekt& a, const TObjekt& b) { return FPointDistance(a.Pos, b.Pos) + a.Size2 <= b.Size2; };
    // Marks holes instead of erasing them, so that indices and the order of the survivors stay as
    // they were.
    std::vector<char> dropped(holes.size(), 0);
    for (size_t i = 0; i < holes.size(); ++i) {
        // Once hole i is dropped it is compared no further and cannot remove a later one.
        for (size_t j = i + 1; j < holes.size() && !dropped[i]; ++j) {
            const TObjekt& a = *holes[i];
            const TObjekt& b = *holes[j];
            if (dropped[j] || !RectsOverlap(rect(a), rect(b)))
                continue;
            if (inside(a, b)) {
                dropped[i] = 1;
                continue;
            }
            if (inside(b, a)) {
                dropped[j] = 1;
                continue;
            }
            // Strictly greater, so with equal radii b counts as the big one and the earlier hole i
            // is dropped.
            const bool aBigger = a.Size2 > b.Size2;
            const TObjekt& big = aBigger ? a : b;
            const TObjekt& small = aBigger ? b : a;
            if (FPointDistance(a.Pos, b.Pos) + small.Size2 - big.Size2 < 500)
                dropped[aBigger ? j : i] = 1;
        }
    }
    std::vector<TObjekt*> kept;
    for (size_t i = 0; i < holes.size(); ++i)
        if (!dropped[i])
            kept.push_back(holes[i]);
    holes = kept;
}

void PairwiseOrderForDrilling(std::vector<TObjekt*>& pads, TFPoint current)
{
    for (size_t k = 0; k < pads.size(); ++k) {
        size_t best = k;
        double bestDist = std::numeric_limits<double>::infinity();
        for (size_t m = k; m < pads.size(); ++m) {
            const double d = FPointDistance(pads[m]->Pos, current);
            // Strictly less, so among equally distant holes the first in the current order wins.
            if (d < bestDist) {
                bestDist = d;
                best = m;
            }
        }
        // Swapping also moves the hole at k. From A, B, C with C nearest comes C, B, A, and a
        // later tie between A and B goes to B. OrderForDrilling must give the same result.
        std::swap(pads[k], pads[best]);
        current = pads[k]->Pos;
    }
}

}  // namespace

TEST_F(ModelTest, NestedHolesAndDrillingOrderAsComparingEveryPairGives)
{
    // Random boards: holes clustered and nested, on a coarse raster so that
    // equal distances occur, one hole larger than a quarter of the board, and
    // the start far outside the holes.
    for (unsigned seed = 1; seed <= 12; ++seed) {
        std::mt19937 random(seed);
        const int count = 200 + int(random() % 1000);
        // Seeds 3, 6, 9 and 12 use the raster, and 4, 8 and 12 the small board. In seed 12 both
        // meet: coordinates of 0 to 40000 round to 0 or 50000, so the holes pile up on four spots.
        const bool raster = seed % 3 == 0;
        const double width = seed % 4 == 0 ? 40000 : 2000000;
        std::uniform_real_distribution<double> coordinate(0, width);
        TObjektList list;
        for (int i = 0; i < count; ++i) {
            double x = coordinate(random), y = -coordinate(random);
            if (raster) {
                x = std::round(x / 50000) * 50000;
                y = std::round(y / 50000) * 50000;
            }
            // Radii run from 2000 to 13000 in steps of 1000, except for the one huge hole in seed
            // 5.
            const double r = seed == 5 && i == 7 ? 600000.0 : 2000.0 + double(random() % 12) * 1000;
            list.Add(mt::Pad(x, y, r + 4000, r, PadRound, 1));
            if (random() % 4 == 0)  // a hole within or nearly on top of it
                list.Add(mt::Pad(x + double(random() % 3000), y, r + 2000, r - double(random() % 3000), PadRound, 1));
        }
        // These are plain pointers into list, which owns the pads and has to outlive both vectors.
        std::vector<TObjekt*> holes(list.begin(), list.end());
        std::vector<TObjekt*> expected = holes;
        PairwiseDropNestedHoles(expected);
        DropNestedHoles(holes);
        ASSERT_EQ(holes, expected) << "seed " << seed;
        // Requires at least one dropped hole, or the comparison above would prove nothing about
        // nesting.
        ASSERT_LT(holes.size(), size_t(list.Count())) << "seed " << seed << " had nested holes";

        const TFPoint start = seed % 2 ? P(0, -4000000) : P(width / 2, -width / 2);
        // Both versions start from the same sequence, as the assertion above has established, so a
        // difference below comes from the ordering alone.
        PairwiseOrderForDrilling(expected, start);
        OrderForDrilling(holes, start);
        ASSERT_EQ(holes, expected) << "seed " << seed;
    }
}
