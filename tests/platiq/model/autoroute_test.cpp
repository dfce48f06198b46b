// The single-connection router on small boards: routes found and refused,
// the shape of the walk, clearance of the laid track, diagonal steps beside
// blocked cells, Escape, the routing grid and its text, taking a route back.
#include "platiq/model/autoroute.h"
#include "platiq/model/autoroute_driver.h"

#include "model_test_support.h"
#include "platiq/model/connectivity.h"
#include "platiq/model/objekt_list.h"
#include "platiq/model/outline.h"
#include "platiq/model/platine.h"
#include "platiq/model/undo.h"

#include <algorithm>
#include <random>

using namespace plq;
using mt::P;

namespace {

// The wave as first written: every pass sweeps every ring of the window.
// The router must give the same values cell for cell.
int ReferenceWave(TRouteEngine& e, TCellRect w)
{
    // Counts only the cells this call finds blocked. Cells classified in an earlier, smaller
    // window are skipped below and keep their value, so growing the window costs only its new
    // cells and the wave carries on from the distances already laid.
    int newBlocked = 0;
    for (int i = w.Left; i <= w.Right; ++i)
        for (int j = w.Top; j <= w.Bottom; ++j) {
            const TCell c{i, j};
            if (e.Value(c) != CellUnclassified)
                continue;
            const bool blocked = e.CellTouchesObstacle(c);
            e.SetValue(c, blocked ? CellBlocked : CellFree);
            newBlocked += blocked;
        }
    // Both ends are written after the sweep, which may have marked them blocked, and the target
    // goes back to free on each call so that a value in it means "reached". If both share a cell
    // the second write wins: no 0 is left to start from, nothing moves and the result is
    // WaveNothingNew.
    e.SetValue(e.RouteSource, 0);
    e.SetValue(e.RouteTarget, CellFree);
    const int sx = e.RouteSource.i, sy = e.RouteSource.j;
    // The largest distance, by column or by row, from the source to an edge of the window, so
    // rings 1 to R cover the whole window. Source (5, 5) with the window 5..9 by 5..5 gives R = 4.
    // Ring cells outside the window that are still unclassified are passed over by visit.
    const int R = std::max({std::abs(w.Left - sx), std::abs(w.Right - sx), std::abs(w.Top - sy),
                            std::abs(w.Bottom - sy)});
    // The wave stays one cell inside both the region and the stored grid, because visit reads all
    // four neighbours. The last stored column is origin + RouteGridSize - 1, hence the - 2 for the
    // last one visited.
    const int li = std::max(e.RouteRegion.Left + 1, e.RouteGridOrigin.i + 1);
    const int ri = std::min(e.RouteRegion.Right - 1, e.RouteGridOrigin.i + RouteGridSize - 2);
    const int tj = std::max(e.RouteRegion.Top + 1, e.RouteGridOrigin.j + 1);
    const int bj = std::min(e.RouteRegion.Bottom - 1, e.RouteGridOrigin.j + RouteGridSize - 2);
    bool anyMoved = false;
    // One outward pass cannot follow a path that bends back towards the source round a wall, so
    // passes repeat until one changes nothing, with 80 as the limit.
    for (int pass = 0; pass < 80; ++pass) {
        bool moved = false;
        // Gives a free cell its distance, in place, so later visits of the same pass already build
        // on it. A cell that has a value is never lowered again: the values depend on the visiting
        // order, and a faster wave has to keep that order to match.
        auto visit = [&](int i, int j) {
            if (e.Value({i, j}) != CellFree)
                return;
            int best = 32767;
            // Only the four orthogonal neighbours feed the wave. Diagonal steps come in later,
            // when the track is walked back.
            for (const TCell n : {TCell{i - 1, j}, TCell{i, j - 1}, TCell{i + 1, j}, TCell{i, j + 1}}) {
                const int v = e.Value(n);
                if (v >= 0 && v < best)
                    best = v;
            }
            if (best < 32767) {
                // best is below 32767 here, so best + 1 still fits the 16-bit cell.
                e.SetValue({i, j}, int16_t(std::min(best + 1, 32767)));
                moved = true;
            }
        };
        for (int r = 1; r <= R; ++r) {
            // The ring is walked clockwise from its upper left corner, each cell once: the top row
            // with both corners, the right column below it, the bottom row without its right
            // corner, the left column without both. For r = 1 that is 3 + 2 + 2 + 1 = 8 cells.
            const int top = sy - r, bottom = sy + r, left = sx - r, right = sx + r;
            if (top >= tj && top <= bj)
                for (int i = std::max(left, li); i <= std::min(right, ri); ++i)
                    visit(i, top);
            if (right >= li && right <= ri)
                for (int j = std::max(top + 1, tj); j <= std::min(bottom, bj); ++j)
                    visit(right, j);
            if (bottom >= tj && bottom <= bj)
                for (int i = std::min(right - 1, ri); i >= std::max(left, li); --i)
                    visit(i, bottom);
            if (left >= li && left <= ri)
                for (int j = std::min(bottom - 1, bj); j >= std::max(top + 1, tj); --j)
                    visit(left, j);
            // Checked after a whole ring, not at the moment the target gets its value. The rest of
            // that ring is therefore filled too, while rings further out stay as they are, and the
            // cell-for-cell comparison depends on both.
            if (e.Value(e.RouteTarget) != CellFree)
                return WaveReached;
        }
        anyMoved = anyMoved || moved;
        if (!moved)
            break;
    }
    // A wave that moved but met no newly blocked cell in this window also counts as nothing new.
    // WaveMoved needs both.
    return !anyMoved || newBlocked == 0 ? WaveNothingNew : WaveMoved;
}

// Gives each test a fresh project with one board and the top copper layer active, and helpers that
// place pads, link them, run the router with a recording observer and read back the track. Lengths
// are in units of 0.1 um, so 10000 is 1 mm, and y is negative down the board.
class AutorouteTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        ResetProject();
        ResetState();
        AddPlatine("R", 600000, 400000);  // 60 x 40 mm
        G.ActiveLayer = 1;
    }
    void TearDown() override
    {
        ResetProject();
        ModelTest::TearDown();
    }
    // The list owns the element; the returned pointer is for looking only and ends with the
    // element. The clearance set by the builder is overwritten with 0.4 mm, so pads and walls
    // behave alike.
    static TObjekt* Add(std::unique_ptr<TObjekt> o)
    {
        o->Clearance = 4000;
        return G.Objekte.Add(std::move(o));
    }
    // Two linked SMD pads, both selected as the hover leaves them.
    static void Connect(TObjekt* a, TObjekt* b)
    {
        // The link is entered on both sides, and both ends are selected because the router works
        // on the selected pair; without the selection it answers NoConnection.
        a->Links.push_back(b);
        b->Links.push_back(a);
        a->Selected = b->Selected = 1;
    }
    // Width and clearance are in millimetres but the pitch is in board units: 8000 is 0.8 mm, the
    // track width plus a clearance on either side (0.4 + 2 * 0.2).
    static TRouteSettings Settings(double pitch = 8000)
    {
        TRouteSettings s;
        s.WidthMM = 0.4;
        s.ClearanceMM = 0.2;
        s.Pitch = pitch;
        s.FollowGrid = false;
        return s;
    }
    struct Run {
        TRouteOutcome outcome;
        QStringList status;
        std::vector<int> progress;
    };
    static Run Route(const TRouteSettings& s, std::function<bool()> escape = {})
    {
        // The callbacks write into this local by reference, so the observer must not be used after
        // Route has returned.
        Run r{};
        TRouteObserver obs;
        obs.Status = [&](const QString& t) { r.status << t; };
        obs.Progress = [&](int p) { r.progress.push_back(p); };
        obs.EscapeDown = std::move(escape);
        r.outcome = RouteSelectedConnection(s, obs);
        return r;
    }
    // Rounds to whole units so that tests can compare corners exactly.
    static std::vector<TPoint> Points(const TObjekt& o)
    {
        std::vector<TPoint> v;
        for (TFPoint p : o.Points)
            v.push_back(FPointToPoint(p));
        return v;
    }
    // The router appends its track, so after a successful run it is the last element. The list
    // must not be empty.
    static TObjekt* Last() { return G.Objekte[G.Objekte.Count() - 1]; }
};

TEST_F(AutorouteTest, StraightCorridorLaysPadCentresAndLatticePoints)
{
    TObjekt* a = Add(mt::Smd(100000, -200000, 15000, 15000));
    TObjekt* b = Add(mt::Smd(300000, -200000, 15000, 15000));
    Connect(a, b);
    const size_t undo = UndoList().size();
    const Run r = Route(Settings());
    ASSERT_EQ(r.outcome, TRouteOutcome::Routed);
    EXPECT_EQ(r.status.front(), "Analysiere...");
    EXPECT_EQ(r.status.back(), "Erfolgreich");
    EXPECT_EQ(r.progress.back(), 100);
    ASSERT_EQ(G.Objekte.Count(), 3);
    const TObjekt& t = *Last();
    // 100000 / 8000 = 12.5 rounds to the even 12; 37.5 to 38.
    const std::vector<TPoint> expect = {{300000, -200000}, {304000, -200000}, {96000, -200000}, {100000, -200000}};
    // The points run from the target back to the source: b's centre, its lattice point 38 * 8000 =
    // 304000, then 12 * 8000 = 96000 and a's centre. Lattice points along the straight between are
    // dropped. StartPad is still a, although the list of points begins at b.
    EXPECT_EQ(Points(t), expect);
    EXPECT_EQ(t.Width, 4000);
    EXPECT_EQ(t.Layer, 1);
    EXPECT_TRUE(t.Autorouted);
    EXPECT_EQ(t.StartPad, a);
    EXPECT_EQ(t.EndPad, b);
    EXPECT_TRUE(a->Links.empty());
    EXPECT_TRUE(b->Links.empty());
    // Laying the track and removing the rubber band together make a single undo step.
    EXPECT_EQ(UndoList().size(), undo + 1);
    // One undo step brings the rubber band back and the track away.
    ASSERT_TRUE(UndoStep());
    ASSERT_EQ(G.Objekte.Count(), 2);
    EXPECT_EQ(G.Objekte[0]->Links.size(), 1u);
}

TEST_F(AutorouteTest, PadCentreOnItsLatticePointIsListedOnce)
{
    // 96000 / 8000 = 12 and 304000 / 8000 = 38 exactly, so each centre coincides with its lattice
    // point and would otherwise appear twice.
    TObjekt* a = Add(mt::Smd(96000, -200000, 15000, 15000));
    TObjekt* b = Add(mt::Smd(304000, -200000, 15000, 15000));
    Connect(a, b);
    ASSERT_EQ(Route(Settings()).outcome, TRouteOutcome::Routed);
    const std::vector<TPoint> expect = {{304000, -200000}, {96000, -200000}};
    EXPECT_EQ(Points(*Last()), expect);
}

TEST_F(AutorouteTest, SourceAndTargetInOneCellLayNoTrack)
{
    // Cells 97000 / 8000 = 12.1 and 99000 / 8000 = 12.4: both 12.
    TObjekt* a = Add(mt::Smd(97000, -200000, 1000, 1000));
    TObjekt* b = Add(mt::Smd(99000, -200000, 1000, 1000));
    Connect(a, b);
    const size_t undo = UndoList().size();
    const Run r = Route(Settings());
    EXPECT_EQ(r.outcome, TRouteOutcome::NotFound);
    EXPECT_EQ(r.status.back(), "Kein Weg gefunden");
    EXPECT_EQ(G.Objekte.Count(), 2);
    EXPECT_EQ(a->Links.size(), 1u);
    EXPECT_EQ(UndoList().size(), undo);
    // Every window gives "nothing new": the wave never leaves the source.
    TRouteEngine& e = RouteEngine();
    // Row 25 is 200000 / 8000, as rows count downwards while y falls. The engine is now driven
    // directly, first with the single cell as window and then with five more cells on each side.
    e.RouteSource = e.RouteTarget = {12, 25};
    e.RouteRegion = {0, 0, 60, 60};
    e.RouteGridOrigin = {0, 0};
    e.ResetGrid();
    EXPECT_EQ(e.ExpandRouteWave({12, 25, 12, 25}), WaveNothingNew);
    EXPECT_EQ(e.ExpandRouteWave({7, 20, 17, 30}), WaveNothingNew);
}

TEST_F(AutorouteTest, RouteGoesRoundAWallAndKeepsItsClearance)
{
    // Language 1 gives English status texts; the other tests expect the German ones.
    G.Language = 1;
    TObjekt* a = Add(mt::Smd(100000, -200000, 15000, 15000));
    TObjekt* b = Add(mt::Smd(400000, -200000, 15000, 15000));
    Connect(a, b);
    // A wall across the straight path with room above it, a foreign pad
    // and a track of another layer (not in the way).
    Add(mt::Track({P(250000, -100000), P(250000, -330000)}, 6000, 1));
    Add(mt::Smd(180000, -160000, 20000, 20000));
    Add(mt::Track({P(100000, -250000), P(400000, -250000)}, 6000, 3));
    const Run r = Route(Settings());
    ASSERT_EQ(r.outcome, TRouteOutcome::Routed);
    EXPECT_EQ(r.status.back(), "Successful");
    TObjekt* track = Last();
    ASSERT_GE(track->Points.size(), 4u);
    // The track joins both pads in one net.
    for (TObjekt* o : G.Objekte)
        o->Selected = 0;
    // Connect left both pads selected, so the flags had to be cleared first; otherwise b would
    // pass the check below without being connected at all.
    FindConnected(G.Objekte.IndexOf(a));
    EXPECT_TRUE(b->Selected);
    EXPECT_TRUE(track->Selected);
    for (TObjekt* o : G.Objekte)
        o->Selected = 0;
    // Copper of the track at least 0.2 mm (less a rounding margin) from
    // every other element of its layer.
    pf::TPolygon32 grown;
    {
        ScopedObjektShape keep(*track);
        // Widening by 1990 on each side turns the clearance check into a plain overlap test: the
        // grown outline may touch nothing, which proves a gap of 1990 of the required 2000 units.
        track->Width = 4000 + 2 * 1990;
        grown = ObjektOutline(*track, 1);
    }
    for (TObjekt* o : G.Objekte) {
        // The two pads are left out because the track has to touch them, and other layers because
        // their copper is not in its way.
        if (o == track || o == a || o == b || o->Layer != 1)
            continue;
        EXPECT_FALSE(PolygonsOverlap(grown, ObjektOutline(*o, 1))) << o->Kind;
    }
    // It goes over the wall's top end, not through it.
    bool above = false;
    // y grows upwards, so a point above the wall's end has y > -100000. That way round is the
    // shorter one: 100000 up from the pads against 130000 down.
    for (TFPoint p : track->Points)
        above = above || p.y > -100000;
    EXPECT_TRUE(above);
}

TEST_F(AutorouteTest, ClosedWallGivesNotFoundAndLeavesTheBoard)
{
    TObjekt* a = Add(mt::Smd(100000, -200000, 15000, 15000));
    TObjekt* b = Add(mt::Smd(300000, -200000, 15000, 15000));
    Connect(a, b);
    // A closed ring of track round the target.
    Add(mt::Track({P(250000, -150000), P(350000, -150000), P(350000, -250000), P(250000, -250000),
                   P(250000, -150000)},
                  4000, 1));
    // Count, undo list and link are all compared, since a failed search must leave no half-made
    // change behind.
    const int before = G.Objekte.Count();
    const size_t undo = UndoList().size();
    EXPECT_EQ(Route(Settings()).outcome, TRouteOutcome::NotFound);
    EXPECT_EQ(G.Objekte.Count(), before);
    EXPECT_EQ(UndoList().size(), undo);
    EXPECT_EQ(a->Links.size(), 1u);
}

TEST_F(AutorouteTest, DiagonalBesideABlockedCellOnlyWhereTheTrackFits)
{
    TRouteEngine& e = RouteEngine();
    e.RoutePitch = 10000;
    e.RouteWidth = 4000;
    e.RouteClearance = 2000;
    e.RouteGridOffset = {0, 0};
    e.RouteGridOrigin = {0, 0};
    e.RouteRegion = {0, 0, 20, 20};
    // From (5, 5) up and right to (6, 4), past the blocked cell (6, 5),
    // whose lattice point (60000, -50000) lies 7071 units from the step's
    // line; the 8000-wide test track reaches 4000 of them, so a square
    // obstacle of half side h there leaves room while 7071 - h * sqrt(2) > 4000.
    struct Case {
        // With h = 2000 there remain 7071 - 2828 = 4243, more than 4000, and the step is allowed;
        // with h = 2300 there remain 7071 - 3253 = 3818 and it is refused. The test track is 8000
        // wide because it carries the clearance on both sides: 4000 + 2 * 2000.
        double half;
        bool allowed;
    } cases[] = {{1500, true}, {2000, true}, {2300, false}, {3000, false}};
    for (const Case& c : cases) {
        e.RouteObstacles.clear();
        e.RouteObstacleRects.clear();
        pf::TPolygon32 sq;
        for (auto [x, y] : {std::pair{-1, 1}, {1, 1}, {1, -1}, {-1, -1}})
            sq.Add({pf::UnitsToFixed(60000 + x * c.half, 1), pf::UnitsToFixed(-50000 + y * c.half, 1)});
        // Bounds and polygons are parallel lists: entry k of one belongs to entry k of the other,
        // so both are cleared and filled together.
        e.RouteObstacleRects.push_back(FloatBounds(sq));
        e.RouteObstacles.push_back(sq);
        e.ResetGrid();
        // No wave runs in this test, so the blocked cell is entered by hand, after the grid has
        // been reset.
        e.SetValue({6, 5}, CellBlocked);
        // Directions count clockwise from up: 0 is up, 1 up and right, 3 down and right.
        const TCell n = e.RouteStep({5, 5}, 1);
        EXPECT_EQ(n == (TCell{6, 4}), c.allowed) << c.half;
        // An orthogonal step is never refused, nor a diagonal in open ground.
        EXPECT_EQ(e.RouteStep({5, 5}, 0), (TCell{5, 4}));
        EXPECT_EQ(e.RouteStep({10, 10}, 3), (TCell{11, 11}));
    }
}

TEST_F(AutorouteTest, WalkPrefersStraightThenNearDirections)
{
    TRouteEngine& e = RouteEngine();
    e.RoutePitch = 10000;
    // The engine is shared between tests, so obstacles of an earlier one have to go before the
    // walk is tried in open ground.
    e.RouteObstacles.clear();
    e.RouteObstacleRects.clear();
    e.RouteGridOrigin = {0, 0};
    e.RouteRegion = {0, 0, 20, 20};
    e.ResetGrid();
    // Around (5, 5): equal values straight on and to the left; straight wins.
    e.SetValue({5, 4}, 3);
    e.SetValue({4, 5}, 3);
    // The direction is passed in and out: the call reads the way the walk came and stores the way
    // it goes on, here from 0 to 1 once the diagonal wins.
    int d = 0;
    EXPECT_EQ(e.NextTraceCell({5, 5}, d), (TCell{5, 4}));
    EXPECT_EQ(d, 0);
    // A smaller value among the near directions wins over straight on.
    e.SetValue({6, 4}, 2);
    EXPECT_EQ(e.NextTraceCell({5, 5}, d), (TCell{6, 4}));
    EXPECT_EQ(d, 1);
    // Without a direction every neighbour counts, the first smallest in
    // clockwise order from up.
    int none = -2;
    // Now (6, 4) and (4, 5) both hold 2. Clockwise from up, (6, 4) is direction 1 and (4, 5)
    // direction 6, so the first one is taken.
    e.SetValue({4, 5}, 2);
    EXPECT_EQ(e.NextTraceCell({5, 5}, none), (TCell{6, 4}));
    // The eight directions wrap round, which makes 7 and 0 neighbours. Two steps apart is no
    // longer near, and -2, meaning no direction, is near nothing, not even itself.
    EXPECT_TRUE(DirectionsNear(0, 7));
    EXPECT_TRUE(DirectionsNear(7, 6));
    EXPECT_FALSE(DirectionsNear(0, 2));
    EXPECT_FALSE(DirectionsNear(-2, -2));
}

TEST_F(AutorouteTest, EscapeStopsTheWaveWithoutATrack)
{
    TObjekt* a = Add(mt::Smd(100000, -200000, 15000, 15000));
    TObjekt* b = Add(mt::Smd(300000, -200000, 15000, 15000));
    Connect(a, b);
    // Cleared first, so that the 1 below can only come from this run. The outcome itself is a
    // plain NotFound; this flag alone tells an Escape from a closed board.
    G.RouteEscaped = 0;
    const Run r = Route(Settings(), [] { return true; });
    EXPECT_EQ(r.outcome, TRouteOutcome::NotFound);
    EXPECT_EQ(G.RouteEscaped, 1);
    EXPECT_EQ(G.Objekte.Count(), 2);

    TRouteEngine& e = RouteEngine();
    e.RouteSource = {5, 5};
    e.RouteTarget = {9, 5};
    e.RouteRegion = {0, 0, 20, 20};
    e.RouteGridOrigin = {0, 0};
    e.ResetGrid();
    G.RouteEscaped = 0;
    int polls = 0;
    // The first three polls say no and the fourth says yes, so the wave is stopped after it has
    // begun and must report WaveEscaped, not WaveReached.
    e.EscapeDown = [&] { return ++polls > 3; };
    EXPECT_EQ(e.ExpandRouteWave({5, 5, 9, 5}), WaveEscaped);
    EXPECT_EQ(G.RouteEscaped, 1);
    // The callback refers to the local polls, while the engine lives on after this test.
    e.EscapeDown = nullptr;
}

TEST_F(AutorouteTest, PadsTooFarApartForTheLatticeAreGridTooFine)
{
    TObjekt* a = Add(mt::Smd(50000, -200000, 15000, 15000));
    TObjekt* b = Add(mt::Smd(550000, -200000, 15000, 15000));
    Connect(a, b);
    // 0.05 mm: the pads lie 1000 cells apart.
    const Run r = Route(Settings(500));
    EXPECT_EQ(r.outcome, TRouteOutcome::GridTooFine);
    EXPECT_EQ(r.status.back(), "Raster zu fein");
    EXPECT_EQ(G.Objekte.Count(), 2);
    EXPECT_EQ(a->Links.size(), 1u);
    // Nothing selected as a pair: nothing happens.
    a->Selected = b->Selected = 0;
    EXPECT_EQ(Route(Settings()).outcome, TRouteOutcome::NoConnection);
}

TEST_F(AutorouteTest, ObstaclesLeaveOutThePadsNetsAndTakeForeignDrills)
{
    TObjekt* a = Add(mt::Pad(100000, -200000, 8000, 4000));
    TObjekt* b = Add(mt::Pad(300000, -200000, 8000, 4000));
    Add(mt::Track({P(100000, -200000), P(150000, -150000)}, 3000, 1));  // a's net
    Add(mt::Pad(200000, -100000, 8000, 4000, PadRound, 3));             // other layer: its drill
    TObjekt* keepOut = Add(mt::Zone({P(0, 0), P(10000, 0), P(10000, -10000)}, 2000, 1));
    keepOut->KeepOut = 1;
    Add(mt::Track({P(200000, -300000), P(500000, -300000)}, 3000, 1));  // foreign copper
    a->Selected = 1;
    TRouteEngine& e = RouteEngine();
    // Of the elements added, only two become obstacles, in list order: the drill on the other
    // layer and the foreign track. The pads, the track on a's net and the keep-out area are left
    // out.
    const TRect region = e.BuildRouteObstacles(*a, *b);
    ASSERT_EQ(e.RouteObstacles.size(), 2u);
    ASSERT_EQ(e.RouteObstacleRects.size(), 2u);
    // The drill square of the pad on the other side: 4000 round its centre.
    const TFloatRect drill = e.RouteObstacleRects[0];
    // The bounds are in millimetres: x = 200000 is 20.0 and 4000 units are 0.4, giving 19.6 to
    // 20.4. Top is the smaller y, so it holds -10.4.
    EXPECT_NEAR(drill.Left, 19.6, 1e-4);
    EXPECT_NEAR(drill.Right, 20.4, 1e-4);
    EXPECT_NEAR(drill.Top, -10.4, 1e-4);
    EXPECT_NEAR(drill.Bottom, -9.6, 1e-4);
    // The foreign track widens the area; the drill does not.
    EXPECT_EQ(region.Right, 501500);
    EXPECT_EQ(region.Top, -301500);
    // a was selected beforehand on purpose: both flags must be clear on every element afterwards.
    for (TObjekt* o : G.Objekte) {
        EXPECT_FALSE(o->Selected);
        EXPECT_FALSE(o->Mark);
    }
}

TEST_F(AutorouteTest, ResolveTurnsTheTrackBackIntoARubberBand)
{
    TObjekt* a = Add(mt::Smd(100000, -200000, 15000, 15000));
    TObjekt* b = Add(mt::Smd(300000, -200000, 15000, 15000));
    Connect(a, b);
    ASSERT_EQ(Route(Settings()).outcome, TRouteOutcome::Routed);
    QString status;
    TRouteObserver obs;
    obs.Status = [&](const QString& t) { status = t; };
    EXPECT_FALSE(ResolveAutoroute(obs));  // nothing selected
    Last()->Selected = 1;
    // Counted after routing, so the check below sees only the step that resolving adds.
    const size_t undo = UndoList().size();
    ASSERT_TRUE(ResolveAutoroute(obs));
    EXPECT_EQ(status, "Autoroute aufgelöst");
    EXPECT_EQ(G.Objekte.Count(), 2);
    ASSERT_EQ(a->Links.size(), 1u);
    EXPECT_EQ(a->Links[0], b);
    EXPECT_EQ(b->Links[0], a);
    EXPECT_EQ(UndoList().size(), undo + 1);

    // With the end pad gone the track stays, as an ordinary track.
    a->Selected = b->Selected = 1;
    ASSERT_EQ(Route(Settings()).outcome, TRouteOutcome::Routed);
    TObjekt* track = Last();
    // The list was a, b, track, so the track moves up to index 1. b must not be used from here on.
    G.Objekte.Delete(G.Objekte.IndexOf(b));
    track->Selected = 1;
    ASSERT_TRUE(ResolveAutoroute(obs));
    EXPECT_EQ(G.Objekte.IndexOf(track), 1);
    EXPECT_FALSE(track->Autorouted);
}

TEST_F(AutorouteTest, RouteGridAndItsText)
{
    // The numbers follow one pattern: without the raster the grid is width + 2 * clearance; with
    // it, the raster is halved or doubled to the largest value not above that. 12700 becomes 6350
    // below 8000; 2540 becomes 5080, as 10160 would be too much; 100000 is halved five times to
    // 3125, as 6250 is above 6000.
    struct Case {
        double width, clearance;
        bool follow;
        double raster, grid;
        const char* mm;
        const char* mil;
    } cases[] = {
        {0.4, 0.2, true, 12700, 6350, "0.635 mm", "25 mil"},
        {0.4, 0.2, true, 2540, 5080, "0.508 mm", "20 mil"},
        {0.4, 0.2, false, 12700, 8000, "0.8 mm", "31.5 mil"},
        {0.4, 0.2, true, 8000, 8000, "0.8 mm", "31.5 mil"},
        {0.2, 0.2, true, 100000, 3125, "0.3125 mm", "12.3 mil"},
    };
    for (const Case& c : cases) {
        const double g = RouteGridFor(c.width, c.clearance, c.follow, c.raster);
        EXPECT_DOUBLE_EQ(g, c.grid) << c.raster;
        EXPECT_EQ(RouteGridText(g, false), c.mm);
        EXPECT_EQ(RouteGridText(g, true), c.mil);
    }
    // The language is a parameter here, independent of the one set in G.
    EXPECT_EQ(RouteText(TRouteText::GridTooFine, 1), "Grid too fine");
    EXPECT_EQ(RouteText(TRouteText::NotFound, 2), "Non trouvé");
}

TEST_F(AutorouteTest, PointingAtARubberBand)
{
    // The tolerance is held between 3 and 10, whatever the zoom.
    EXPECT_EQ(HoverTolerance(0.001), 3);
    EXPECT_EQ(HoverTolerance(1.0), 10);
    EXPECT_EQ(HoverTolerance(0.1), 6);
    // All cases use a tolerance of 3. On the diagonal, (50, 53) lies about 2.1 from the line
    // measured square to it, and (50, 60) about 7.1.
    struct Case {
        TPoint a, b, p;
        bool hit;
    } cases[] = {
        {{10, 10}, {10, 200}, {13, 100}, true},   // vertical: within c of its x
        {{10, 10}, {10, 200}, {14, 100}, false},
        {{10, 10}, {10, 200}, {10, 203}, true},   // c beyond its end
        {{10, 10}, {10, 200}, {10, 204}, false},
        {{0, 0}, {100, 100}, {50, 53}, true},     // diagonal
        {{0, 0}, {100, 100}, {50, 60}, false},    // inside the box but off the line
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConnectionLineHit(c.a, c.b, c.p, 3), c.hit) << c.p.x << "," << c.p.y;
}

// Random boards of rectangles and long walls, windows growing as the driver
// grows them: result and every cell's value as the reference wave gives them.
TEST_F(AutorouteTest, WaveMatchesTheReferenceOnRandomBoards)
{
    // The fixed seed repeats the same boards on each run. Another standard library may draw
    // different ones, as the distribution's method is not laid down by the standard.
    std::mt19937 rng(4711);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    int laterWindows = 0;
    for (int board = 0; board < 60; ++board) {
        SCOPED_TRACE(board);
        // Two separate engines, since both waves write their grid and each has to continue from
        // its own values. The braces below evaluate left to right, which keeps the order of the
        // random draws fixed.
        TRouteEngine mine, ref;
        const TCellRect region{0, 0, pick(20, 70), pick(20, 70)};
        std::vector<pf::TPolygon32> obstacles;
        const int count = pick(0, 40);
        for (int k = 0; k < count; ++k) {
            // Half walls (long and thin), half small blocks; units of 0.1 um.
            const bool wall = k % 2 == 0;
            const double x = pick(0, region.Right * 10000), y = -pick(0, region.Bottom * 10000);
            // At a pitch of 10000 the walls are 10 to 40 cells long and 0.3 thick, lying for k % 4
            // == 0 and standing for k % 4 == 2. Odd k gives blocks of 0.2 to 3 cells. They may
            // overlap and reach beyond the region.
            const double w = wall ? (k % 4 == 0 ? pick(100000, 400000) : 3000) : pick(2000, 30000);
            const double h = wall ? (k % 4 == 0 ? 3000 : pick(100000, 400000)) : pick(2000, 30000);
            pf::TPolygon32 p;
            for (auto [dx, dy] : {std::pair{0.0, 0.0}, {w, 0.0}, {w, -h}, {0.0, -h}})
                p.Add({pf::UnitsToFixed(x + dx, 1), pf::UnitsToFixed(y + dy, 1)});
            obstacles.push_back(p);
        }
        // Both ends keep one cell away from the region's border, which the wave does not fill.
        // They may fall on an obstacle or on each other; the two waves must agree there as well.
        const TCell source{pick(region.Left + 1, region.Right - 1), pick(region.Top + 1, region.Bottom - 1)};
        const TCell target{pick(region.Left + 1, region.Right - 1), pick(region.Top + 1, region.Bottom - 1)};
        for (TRouteEngine* e : {&mine, &ref}) {
            e->RoutePitch = 10000;
            e->RouteWidth = 4000;
            e->RouteClearance = 2000;
            e->RouteGridOffset = {0, 0};
            e->RouteGridOrigin = {0, 0};
            e->RouteRegion = region;
            e->RouteSource = source;
            e->RouteTarget = target;
            e->RouteObstacles = obstacles;
            e->RouteObstacleRects.clear();
            for (const pf::TPolygon32& p : obstacles)
                e->RouteObstacleRects.push_back(FloatBounds(p));
            e->ResetGrid();
        }
        TCellRect w{std::min(source.i, target.i), std::min(source.j, target.j), std::max(source.i, target.i),
                    std::max(source.j, target.j)};
        for (int step = 0; step < 40; ++step) {
            const int got = mine.ExpandRouteWave(w);
            // ReferenceWave changes ref, so it has to run exactly once for each window, as the
            // macro evaluates its arguments once.
            ASSERT_EQ(got, ReferenceWave(ref, w)) << "step " << step;
            // The whole region is compared, not just the window, so a value written outside the
            // window is noticed too.
            for (int i = region.Left; i <= region.Right; ++i)
                for (int j = region.Top; j <= region.Bottom; ++j)
                    ASSERT_EQ(mine.Value({i, j}), ref.Value({i, j})) << i << "," << j << " step " << step;
            // After a hit the grid is final, and once the window fills the region it cannot grow
            // any more.
            if (got == WaveReached || w == region)
                break;
            const int grow = pick(1, 8);
            w = {std::max(region.Left, w.Left - grow), std::max(region.Top, w.Top - grow),
                 std::min(region.Right, w.Right + grow), std::min(region.Bottom, w.Bottom + grow)};
            ++laterWindows;
        }
    }
    // Guards against a test that passes without testing much: if most boards ended in their first
    // window, continuing a wave from earlier values would hardly be tried. More than 60 means over
    // one further window per board on average.
    EXPECT_GT(laterWindows, 60) << "the boards should need windows beyond the first";
}

}  // namespace
