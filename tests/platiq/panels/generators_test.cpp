// The geometry of the special shapes, pad patterns and arranged copies,
// checked against coordinates worked out by hand.
#include "platform/numeric.h"
#include "platiq/editor/clipboard_copy.h"
#include "platiq/model/geometry.h"
#include "platiq/model/groups.h"
#include "platiq/model/outline.h"
#include "platiq/model/project_test_support.h"
#include "platiq/model/undo.h"
#include "platiq/panels/arranged_copies.h"
#include "platiq/panels/pad_patterns.h"
#include "platiq/panels/special_shapes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

using namespace plq;
using mt::P;

namespace {

using ShapeTest = ModelTest;

// The tolerance applies to x and y separately and is in board units, 10000 to the millimetre. The
// default of half a unit absorbs float rounding, and passing 0 demands exact coordinates.
void ExpectPoint(TFPoint p, double x, double y, double tol = 0.5)
{
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
}

TEST_F(ShapeTest, HexagonAsTrackZoneAndRays)
{
    // The defaults are kept on purpose: the 12 mm are the distance from the centre to a corner, so
    // they become 120000 in the expected points, and the 0.4 mm become the track width of 4000.
    TPolygonShape s;  // 12 mm, 0.4 mm, 6 corners
    TObjektList track;
    BuildPolygon(s, 3, 4000, track);
    ASSERT_EQ(track.Count(), 1);
    const TObjekt& t = *track[0];
    EXPECT_EQ(t.Kind, KindTrack);
    EXPECT_EQ(t.Width, 4000);
    EXPECT_EQ(t.Layer, 3);
    EXPECT_EQ(t.Clearance, 4000);
    // A track has to come back to its first corner to close the outline, so six corners need seven
    // points. The zone further down closes by itself and holds just six.
    ASSERT_EQ(t.Points.size(), 7u);
    ExpectPoint(t.Points[0], 120000, 0, 0);
    // cos 60 x 120000 = 60000, sin 60 x 120000 = 103923.05 -> 103923.
    ExpectPoint(t.Points[1], 60000, 103923, 0);
    // Corner 3 sits at 3 x 60 = 180 degrees, straight across from corner 0.
    ExpectPoint(t.Points[3], -120000, 0, 0);
    EXPECT_TRUE(t.Points[6] == t.Points[0]);

    s.Filled = true;
    s.Rays = true;
    TObjektList zone;
    BuildPolygon(s, 3, 4000, zone);
    // One zone followed by one ray per corner, 1 + 6 elements.
    ASSERT_EQ(zone.Count(), 7);
    EXPECT_EQ(zone[0]->Kind, KindZone);
    EXPECT_EQ(zone[0]->Points.size(), 6u);
    // The zone occupies index 0, so ray i runs from the centre to corner i - 1.
    for (int i = 1; i <= 6; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(zone[i]->Points.size(), 2u);
        ExpectPoint(zone[i]->Points[0], 0, 0, 0);
        EXPECT_TRUE(zone[i]->Points[1] == zone[0]->Points[size_t(i - 1)]);
    }
    // An angle offset of 30 degrees: the first corner at (cos 30, sin 30) x r.
    s.AngleOffset = 30;
    EXPECT_TRUE(PolygonCorner(0, 6, 12, 30) == (TPoint{103923, 60000}));
}

TEST_F(ShapeTest, RoundSpiralIsAChainOfQuarterArcs)
{
    TSpiralShape s;  // start 2 mm, distance 2 mm, width 0.4 mm, 6 turns
    TObjektList list;
    BuildSpiral(s, 1, 4000, list);
    // Six turns of four quarter arcs each.
    ASSERT_EQ(list.Count(), 24);
    // b = (2 + 0.4) x 2500 = 6000, r = 2 x 5000 - 3000 = 7000.
    const TObjekt& first = *list[0];
    EXPECT_EQ(first.Kind, KindRing);
    ExpectPoint(first.Pos, 0, 0, 0);
    // Size1 and Size2 are the outer and inner radii of the ring, half a track width to either side
    // of r: 7000 + 2000 and 7000 - 2000.
    EXPECT_EQ(first.Size1, 9000);
    EXPECT_EQ(first.Size2, 5000);
    // For a ring, Spokes holds the start angle and Width the end angle, both in thousandths of a
    // degree. The first arc thus runs from 0 to 90 degrees.
    EXPECT_EQ(first.Spokes, 0);
    EXPECT_EQ(first.Width, 90000);
    // The second arc has r = 7000 + 6000 = 13000. Moving its centre down by 6000 puts its start at
    // -6000 + 13000 = 7000, which is where the first arc ended.
    ExpectPoint(list[1]->Pos, 0, -6000, 0);
    EXPECT_EQ(list[1]->Size1, 15000);
    EXPECT_EQ(list[1]->Spokes, 90000);
    EXPECT_EQ(list[1]->Width, 180000);
    // The fourth quarter ends at 360 degrees, which is stored as 0.
    EXPECT_EQ(list[3]->Width, 0);
    // Each arc starts where the one before ends, 6000 further out each time.
    for (int k = 1; k < list.Count(); ++k) {
        SCOPED_TRACE(k);
        const TObjekt& a = *list[k - 1];
        const TObjekt& b = *list[k];
        // The mean of the two radii is the centre line of the arc, and that is where neighbouring
        // arcs have to meet.
        const double ra = (a.Size1 + a.Size2) / 2, rb = (b.Size1 + b.Size2) / 2;
        EXPECT_EQ(rb - ra, 6000);
        EXPECT_EQ(b.Clearance, 4000);
        const double angle = a.Width / 1000.0 * M_PI / 180;
        const double bStart = b.Spokes / 1000.0 * M_PI / 180;
        // The end of arc a is compared with the start of arc b as points, not as angles, so an end
        // stored as 0 instead of 360 degrees makes no difference.
        EXPECT_NEAR(a.Pos.x + std::cos(angle) * ra, b.Pos.x + std::cos(bStart) * rb, 1e-6);
        EXPECT_NEAR(a.Pos.y + std::sin(angle) * ra, b.Pos.y + std::sin(bStart) * rb, 1e-6);
    }
}

TEST_F(ShapeTest, SquareSpiralShortensItsLastLeg)
{
    TSpiralShape s;
    s.Square = true;
    s.Turns = 1;
    TObjektList list;
    BuildSpiral(s, 1, 4000, list);
    ASSERT_EQ(list.Count(), 1);
    // L = 20000, b = 2.4 x 5000 = 12000: legs L, L + b, L + 2b and L + b.
    const std::vector<TFPoint>& p = list[0]->Points;
    // Four legs make one turn. They run left 20000, up 32000, right 44000 and down 32000. A last
    // leg that kept growing would be L + 3b = 56000 long; at L + b it stops at y = 0, level with
    // the start.
    ASSERT_EQ(p.size(), 5u);
    ExpectPoint(p[0], 0, 0, 0);
    ExpectPoint(p[1], -20000, 0, 0);
    ExpectPoint(p[2], -20000, 32000, 0);
    ExpectPoint(p[3], 24000, 32000, 0);
    ExpectPoint(p[4], 24000, 0, 0);
    EXPECT_EQ(list[0]->Width, 4000);
}

TEST_F(ShapeTest, TurnsRoundToQuarters)
{
    // The value is rounded to the nearest multiple of 0.25: 2.6 is 10.4 quarters and becomes 10,
    // 2.63 is 10.52 and becomes 11. An input of 0.1 is 0.4 quarters and goes down to 0, so the
    // result is not held at a minimum of one quarter.
    for (auto [typed, kept] : std::vector<std::pair<double, double>>{{2.6, 2.5}, {2.63, 2.75}, {1, 1}, {0.1, 0}})
        EXPECT_DOUBLE_EQ(RoundTurns(typed), kept) << typed;
}

// The labels of a frame with their centre points, and the divider count.
struct FrameParts {
    std::vector<std::pair<QString, TFPoint>> Labels;
    int Dividers = 0;
};

// Sorts the elements of a built frame by kind and track width. The outline is 4000 wide and so
// never counts as a divider. Tracks 2000 wide must have at least two points, since the first two
// are read without a check.
FrameParts Parts(const TObjektList& list)
{
    FrameParts parts;
    for (TObjekt* o : list) {
        if (o->Kind == KindText) {
            // The label's position is taken from the bounds of its drawn outline, so the tests
            // check where the text appears and not where its anchor lies.
            const TRect r = ObjektOutlineBounds(*o);
            parts.Labels.push_back({o->Text, CentreOfRect(r)});
        } else if (o->Kind == KindTrack && o->Width == 2000) {
            const TFPoint a = o->Points[0], b = o->Points[1];
            // Dividers are short: one band wide.
            if (std::abs(a.x - b.x) + std::abs(a.y - b.y) < FrameBand + 1)
                ++parts.Dividers;
        }
    }
    return parts;
}

TEST_F(ShapeTest, FrameWithLetteredColumnsAndNumberedRows)
{
    TFrameShape s;  // 90 x 50 mm, 8 columns A.., 8 rows 1.., all four bands
    TObjektList list;
    BuildFrame(s, 2, list);
    const TObjekt& outline = *list[0];
    EXPECT_EQ(outline.Width, 4000);
    EXPECT_EQ(outline.Clearance, 0);
    ASSERT_EQ(outline.Points.size(), 5u);
    // The frame hangs from the origin to the right and downwards, with y negative below it. Point
    // 2 is the corner diagonally opposite the start.
    ExpectPoint(outline.Points[2], 900000, -500000, 0);
    const FrameParts parts = Parts(list);
    // Eight cells need seven dividers between them, in each of the four bands.
    EXPECT_EQ(parts.Dividers, 4 * 7);
    ASSERT_EQ(parts.Labels.size(), 32u);
    // Top band: cells between x0 = m and x1 = w - m, pitch (900000 - 76200) / 8.
    const double pitch = (900000 - 2.0 * FrameBand) / 8;
    std::vector<std::pair<QString, TFPoint>> top;
    // The y limits pick the top band, and the x limits keep out labels lying in the side bands.
    for (const auto& l : parts.Labels)
        if (l.second.y > -FrameBand && l.second.y < 0 && l.second.x > FrameBand && l.second.x < 900000 - FrameBand)
            top.push_back(l);
    ASSERT_EQ(top.size(), 8u);
    std::sort(top.begin(), top.end(), [](const auto& a, const auto& b) { return a.second.x < b.second.x; });
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(top[size_t(i)].first, QString(QChar(u'A' + i)));
        // Centred in its cell, within a stroke width.
        EXPECT_NEAR(top[size_t(i)].second.x, FrameBand + (i + 0.5) * pitch, 1500);
    }
    // Left band: rows from the top down.
    std::vector<std::pair<QString, TFPoint>> left;
    for (const auto& l : parts.Labels)
        if (l.second.x < FrameBand)
            left.push_back(l);
    ASSERT_EQ(left.size(), 8u);
    // Since y grows upwards, descending order puts the top row first.
    std::sort(left.begin(), left.end(), [](const auto& a, const auto& b) { return a.second.y > b.second.y; });
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(left[size_t(i)].first, QString::number(i + 1));

    // Negative counts run from the other side.
    s.Columns = -8;
    s.RowBands = TFrameBands::None;
    // With the row bands off and just one column band left, the list holds eight labels and seven
    // dividers, so the labels can be compared without picking out a band first.
    s.ColumnBands = TFrameBands::First;
    TObjektList reversed;
    BuildFrame(s, 2, reversed);
    FrameParts r = Parts(reversed);
    ASSERT_EQ(r.Labels.size(), 8u);
    std::sort(r.Labels.begin(), r.Labels.end(), [](const auto& a, const auto& b) { return a.second.x < b.second.x; });
    // The count keeps its size of eight and only the lettering is reversed: the leftmost column
    // gets the eighth letter.
    EXPECT_EQ(r.Labels.front().first, QStringLiteral("H"));
    EXPECT_EQ(r.Labels.back().first, QStringLiteral("A"));
    EXPECT_EQ(r.Dividers, 7);
}

TEST_F(ShapeTest, LettersStartAgainAfterZ)
{
    TFrameShape s;
    s.Columns = 30;
    s.ColumnBands = TFrameBands::First;
    s.RowBands = TFrameBands::None;
    // The frame is widened along with the column count, which gives a pitch of (3000000 - 76200) /
    // 30 = 97460, close to that of the eight columns in the default frame.
    s.WidthMm = 300;
    TObjektList list;
    BuildFrame(s, 2, list);
    // With x as the first member of the pair, the plain sort below orders the labels from left to
    // right.
    std::vector<std::pair<float, QString>> labels;
    for (TObjekt* o : list)
        if (o->Kind == KindText)
            labels.push_back({CentreOfRect(ObjektOutlineBounds(*o)).x, o->Text});
    ASSERT_EQ(labels.size(), 30u);
    std::sort(labels.begin(), labels.end());
    // Index 25 is the 26th column. The alphabet then starts over with a single letter, so index
    // 29, the 30th column, gets letter 30 - 26 = 4.
    EXPECT_EQ(labels[25].second, QStringLiteral("Z"));
    EXPECT_EQ(labels[26].second, QStringLiteral("A"));
    EXPECT_EQ(labels[29].second, QStringLiteral("D"));
    // FrameLabel counts from 1, and its second argument chooses numbers, which do not start over.
    EXPECT_EQ(FrameLabel(26, false), QStringLiteral("Z"));
    EXPECT_EQ(FrameLabel(27, false), QStringLiteral("A"));
    EXPECT_EQ(FrameLabel(27, true), QStringLiteral("27"));
}

using PadPatternTest = ModelTest;

// Returns by value what ObjektCentre writes to its output argument, so that the centre can be used
// directly inside an expectation.
TFPoint Centre(const TObjekt& o)
{
    TFPoint c;
    ObjektCentre(o, c);
    return c;
}

TEST_F(PadPatternTest, SipAndDipRows)
{
    TPadPatternParams p;
    TObjektList sip;
    BuildPadPattern(p, 1, sip);
    ASSERT_EQ(sip.Count(), 8);
    // A single row takes its count from the first number alone; the second has no effect.
    EXPECT_EQ(PatternPadCount(TPadPattern::Sip, 8, 8), 8);
    for (int a = 0; a < 8; ++a) {
        ExpectPoint(Centre(*sip[a]), a * 25400.0, 0, 0.01);
        EXPECT_EQ(sip[a]->Kind, KindPad);
        EXPECT_EQ(sip[a]->Form, PadRound);
        EXPECT_EQ(sip[a]->Clearance, 4000);
    }
    // Outer diameter 1.6 mm and drill 0.8 mm are radii 8000 and 4000.
    EXPECT_EQ(GetPadData(*sip[0]).OuterRadius, 8000);
    EXPECT_EQ(GetPadData(*sip[0]).DrillRadius, 4000);

    p.Pattern = TPadPattern::Dip;
    // H is the number of pads per row, so two rows of four again give eight. Y is the distance
    // between the rows, 7.62 mm or 76200.
    p.H = 4;
    p.Y = 7.62;
    TObjektList dip;
    BuildPadPattern(p, 1, dip);
    ASSERT_EQ(dip.Count(), 8);
    EXPECT_EQ(PatternPadCount(TPadPattern::Dip, 4, 8), 8);
    // The pads are listed in pairs across the two rows and not row by row: indices 0 and 1 share x
    // = 0, 2 and 3 share x = 25400.
    const double expected[][2] = {{0, 0}, {0, 76200}, {25400, 0}, {25400, 76200}, {50800, 0}};
    for (int i = 0; i < 5; ++i)
        ExpectPoint(Centre(*dip[i]), expected[i][0], expected[i][1], 0.01);
}

TEST_F(PadPatternTest, QuadOfSmdPadsTurnsTheSideColumns)
{
    TPadPatternParams p;
    p.Pattern = TPadPattern::Quad;
    p.Smd = true;
    // The defaults depend on the pattern, so it has to be set before this call, and the call has
    // to come before the build.
    ApplyPatternDefaults(p);
    TObjektList list;
    BuildPadPattern(p, 1, list);
    // Indices 0 to 15 are the two rows, bottom and top in turn, and 16 to 31 the two columns, left
    // and right in turn. The last pad of a side lies at 38100 + 7 x 25400 = 215900.
    ASSERT_EQ(list.Count(), 32);
    EXPECT_EQ(PatternPadCount(TPadPattern::Quad, 8, 8), 32);
    // Bottom row y = 0 from x = 38100 to 215900, top row y = 254000.
    ExpectPoint(Centre(*list[0]), 38100, 0);
    ExpectPoint(Centre(*list[1]), 38100, 254000);
    ExpectPoint(Centre(*list[14]), 215900, 0);
    ExpectPoint(Centre(*list[15]), 215900, 254000);
    // Left column x = 0 and right column x = 254000, from y = 38100 up.
    ExpectPoint(Centre(*list[16]), 0, 38100);
    ExpectPoint(Centre(*list[17]), 254000, 38100);
    ExpectPoint(Centre(*list[31]), 254000, 215900);
    // An 0.8 x 1.6 mm pad: upright in the rows, lying in the columns.
    const TRect row = ListBounds(std::vector<TObjekt*>{list[0]});
    const TRect column = ListBounds(std::vector<TObjekt*>{list[16]});
    EXPECT_NEAR(row.Right - row.Left, 8000, 2);
    EXPECT_NEAR(row.Bottom - row.Top, 16000, 2);
    EXPECT_NEAR(column.Right - column.Left, 16000, 2);
    EXPECT_NEAR(column.Bottom - column.Top, 8000, 2);
}

TEST_F(PadPatternTest, CirclesRunCounterClockwiseFromTheXAxis)
{
    TPadPatternParams p;
    p.Pattern = TPadPattern::Circle;
    p.Smd = true;
    ApplyPatternDefaults(p);
    TObjektList list;
    BuildPadPattern(p, 1, list);
    ASSERT_EQ(list.Count(), 16);
    // Sixteen pads are 22.5 degrees apart, so index 4 lies at 90 degrees and index 8 at 180.
    ExpectPoint(Centre(*list[0]), 127000, 0);
    ExpectPoint(Centre(*list[4]), 0, 127000);
    ExpectPoint(Centre(*list[8]), -127000, 0);
    // Each pad turned by 180 degrees less its angle on the circle: pad 1
    // by 180, pad 5 by 90.
    EXPECT_NEAR(SmdRotation(*list[0]), 180, 0.01);
    EXPECT_NEAR(SmdRotation(*list[4]), 90, 0.01);

    p.Pattern = TPadPattern::TwoCircles;
    // The defaults are applied again because the second circle needs a ring distance Y, which this
    // pattern sets to 2.54 mm.
    ApplyPatternDefaults(p);
    TObjektList two;
    BuildPadPattern(p, 1, two);
    ASSERT_EQ(two.Count(), 32);
    EXPECT_EQ(PatternPadCount(TPadPattern::TwoCircles, 16, 1), 32);
    // The second circle 2.54 mm further out: R2 = 25400 + 127000.
    ExpectPoint(Centre(*two[1]), 152400, 0);
    ExpectPoint(Centre(*two[9]), 0, 152400);
}

TEST_F(PadPatternTest, DefaultsByPattern)
{
    TPadPatternParams p;
    // These starting values differ from the defaults expected below, so a field that was
    // overwritten can be told from one that was left alone.
    p.H = 3;
    p.V = 5;
    p.Y = 9;
    p.X = 7;
    p.Pattern = TPadPattern::Sip;
    ApplyPatternDefaults(p);
    EXPECT_EQ(p.H, 8);
    EXPECT_EQ(p.V, 5) << "SIP leaves V alone";
    EXPECT_EQ(p.Y, 9);
    p.Pattern = TPadPattern::TwoCircles;
    ApplyPatternDefaults(p);
    EXPECT_EQ(p.H, 16);
    EXPECT_DOUBLE_EQ(p.D, 25.4);
    EXPECT_DOUBLE_EQ(p.Y, 2.54);
    // X has come through both calls unchanged, as neither pattern sets it.
    EXPECT_EQ(p.X, 7);
}

// --- Arranged copies on a board ---

class ArrangeTest : public ProjectTest {
protected:
    void SetUp() override
    {
        // The base fixture has to be set up before a project is created. The tests below rely on
        // an empty board, because they address elements by fixed index.
        ProjectTest::SetUp();
        NewProject();
    }

    // A pad at (100000, -100000) linked to a track leaving it, both selected,
    // and an unselected pad elsewhere.
    void AddSelection()
    {
        // The order of adding matters: the tests expect the selected pad at index 0, its track at
        // 1 and the unselected pad at 2.
        TObjekt* pad = G.Objekte.Add(mt::Pad(100000, -100000, 8000, 4000));
        TObjekt* track = G.Objekte.Add(mt::Track({P(100000, -100000), P(120000, -100000)}));
        // This is a plain pointer to another element on the board. A copy of the track must be
        // pointed at the copy of the pad, which several tests check.
        track->StartPad = pad;
        G.Objekte.Add(mt::Pad(500000, -500000, 8000, 4000));
        pad->Selected = 1;
        track->Selected = 1;
    }
};

TEST_F(ArrangeTest, TileLimits)
{
    // The limit falls as the selection grows: 3000 elements shared out over the size of the
    // selection. For 2000 elements the quotient is 1.5 and the result is 2.
    EXPECT_EQ(MaxTilesFor(1000), 3);
    EXPECT_EQ(MaxTilesFor(2000), 2);
    EXPECT_EQ(MaxTilesFor(1), 3000);
    // The first count is cut back until its product with the second fits the limit: 30 / 5 = 6. It
    // never falls below 1, even where 99 alone already exceeds a limit of 2.
    EXPECT_EQ(ClampTileCount(10, 5, 30), 6);
    EXPECT_EQ(ClampTileCount(6, 5, 30), 6);
    EXPECT_EQ(ClampTileCount(7, 5, 30), 6);
    EXPECT_EQ(ClampTileCount(3, 99, 2), 1);
    // The range covers the steps between the copies, one fewer than the copies: 4 x 15 = 60. It is
    // rounded to two decimals, 2 x 0.333 = 0.666 giving 0.67, and a single copy spans 0.
    EXPECT_EQ(AngleRangeText(5, 15), QStringLiteral("60"));
    EXPECT_EQ(AngleRangeText(3, 0.333), QStringLiteral("0.67"));
    EXPECT_EQ(AngleRangeText(1, 15), QStringLiteral("0"));
}

TEST_F(ArrangeTest, ThreeByTwoTilesAreOneGroupAndOneUndoStep)
{
    AddSelection();
    const size_t undoBefore = UndoList().size();
    TArrangement a;
    a.Columns = 3;
    a.Rows = 2;
    // The result counts new elements, not tiles. The selection itself fills one of the six places,
    // leaving 5 x 2 = 10.
    EXPECT_EQ(PlaceArrangedCopies(a), 10);
    ASSERT_EQ(G.Objekte.Count(), 13);
    EXPECT_EQ(UndoList().size(), undoBefore + 1);
    // Five copies of the pad, right and below the selection; with the
    // selection all in one group.
    std::set<std::pair<int, int>> pads;
    const int32_t group = OutermostGroup(*G.Objekte[0]);
    EXPECT_GT(group, 0);
    for (int i = 0; i < G.Objekte.Count(); ++i) {
        TObjekt* o = G.Objekte[i];
        if (i == 2) {
            EXPECT_EQ(OutermostGroup(*o), 0) << "the unselected pad stays out";
            EXPECT_FALSE(o->Selected);
            continue;
        }
        EXPECT_TRUE(o->Selected) << i;
        EXPECT_EQ(OutermostGroup(*o), group) << i;
        if (o->Kind == KindPad)
            pads.insert({num::rnd(o->Pos.x), num::rnd(o->Pos.y)});
        // Indices above 2 are the copies. If a copied track still pointed at the original pad,
        // that pad's position would not match the track's shifted first point.
        if (o->Kind == KindTrack && i > 2) {
            ASSERT_NE(o->StartPad, nullptr) << "each copied track keeps its pad";
            EXPECT_TRUE(o->StartPad->Pos == o->Points[0]);
        }
    }
    const std::set<std::pair<int, int>> expected = {{100000, -100000}, {125400, -100000}, {150800, -100000},
                                                    {100000, -125400}, {125400, -125400}, {150800, -125400}};
    EXPECT_EQ(pads, expected);
    // The clipboard keeps the five copies.
    EXPECT_EQ(G.ClipboardObjekte.Count(), 10);
    ASSERT_TRUE(UndoStep());
    EXPECT_EQ(G.Objekte.Count(), 3);
}

TEST_F(ArrangeTest, PreviewLeavesTheBoardAsItWas)
{
    AddSelection();
    const size_t undoBefore = UndoList().size();
    TArrangement a;
    a.Columns = 2;
    a.Rows = 2;
    TObjektList preview = BuildArrangedCopies(a, true);
    // Unlike placing, the preview also contains the selection's own place, so it holds 4 x 2
    // elements. Those of the first place come first and alone are marked as selected.
    EXPECT_EQ(preview.Count(), 8);
    EXPECT_TRUE(preview[0]->Selected && preview[1]->Selected);
    for (int i = 2; i < 8; ++i)
        EXPECT_FALSE(preview[i]->Selected) << i;
    EXPECT_EQ(G.Objekte.Count(), 3);
    EXPECT_TRUE(G.Objekte[0]->Selected && G.Objekte[1]->Selected);
    EXPECT_FALSE(G.Objekte[2]->Selected);
    EXPECT_EQ(UndoList().size(), undoBefore);
    EXPECT_EQ(G.NoUndo, 0);
    // Track ends point within the preview, never into the clipboard.
    for (const TObjekt* o : preview) {
        if (o->Kind == KindTrack) {
            // IndexOf gives a negative result for a pointer that is not in the list, so this shows
            // that the start pad belongs to the preview itself.
            EXPECT_GE(preview.IndexOf(o->StartPad), 0);
        }
    }
}

TEST_F(ArrangeTest, CircleOfFourTurnsEachCopyFurther)
{
    // An SMD pad 1 x 2 mm, whose orientation shows the turning.
    TObjekt* pad = G.Objekte.Add(mt::Smd(100000, -100000, 10000, 20000));
    pad->Selected = 1;
    // Read before placing, as the reference against which the turn of each copy is measured.
    const double startRotation = SmdRotation(*pad);
    TArrangement a;
    a.Circular = true;
    a.Count = 4;
    a.AngleDeg = 90;
    a.RadiusMm = 10;
    EXPECT_EQ(PlaceArrangedCopies(a), 3);
    ASSERT_EQ(G.Objekte.Count(), 4);
    const double r = 100000;
    // The circle's centre lies one radius below the pad, so the pad is at the top and the copies
    // go round clockwise: right, bottom, left.
    const double offsets[][2] = {{r, -r}, {0, -2 * r}, {-r, -r}};
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        ExpectPoint(Centre(*G.Objekte[i]), 100000 + offsets[i - 1][0], -100000 + offsets[i - 1][1], 1);
        // Adding 720 keeps the dividend positive, since fmod takes the sign of its dividend. The
        // comparison is then made modulo 180, because a rectangular pad looks the same after half
        // a turn; the third copy's 270 degrees count as 90.
        double turned = std::fmod(startRotation - SmdRotation(*G.Objekte[i]) + 720, 360);
        EXPECT_NEAR(std::fmod(turned, 180), std::fmod(90.0 * i, 180), 0.01);
    }
    EXPECT_DOUBLE_EQ(G.RotationAngle, 45) << "the rotation step is restored";
}

TEST_F(ArrangeTest, CircleKeepsComponentRotationsWithinAFullTurn)
{
    TObjekt* pad = G.Objekte.Add(mt::Smd(100000, -100000, 10000, 20000));
    TObjekt* label = G.Objekte.Add(NewObjekt());
    InitText(*label, P(100000, -80000), QStringLiteral("R1"), 0, 10000, 1, 1, 2, false, false);
    label->Form = 1;
    label->PlaceRotation = 300;
    pad->Selected = label->Selected = 1;
    MakeComponentFromSelection();
    TArrangement a;
    a.Circular = true;
    a.Count = 3;
    a.AngleDeg = -45;
    // Two new places with a pad and a label each.
    EXPECT_EQ(PlaceArrangedCopies(a), 4);
    std::vector<double> rotations;
    std::set<int> components;
    for (const TObjekt* o : G.Objekte) {
        if (IsComponentIdText(*o))
            rotations.push_back(o->PlaceRotation);
        // Elements outside a component have the id 0, so a copy that had lost its component would
        // add a further value to the set.
        components.insert(o->ComponentId);
    }
    // On the top side the rotation decreases by the (negative) step.
    EXPECT_EQ(rotations, (std::vector<double>{300, 345, 30}));
    EXPECT_EQ(components.size(), 3u) << "each copy is a component of its own";
}

TEST_F(ArrangeTest, CirclePreviewShowsItsConstruction)
{
    AddSelection();
    const TFPoint c = SelectionCentre();
    TArrangement a;
    a.Circular = true;
    a.Count = 3;
    a.AngleDeg = 30;
    TObjektList preview = BuildArrangedCopies(a, true);
    // Three placements of two elements, then an arc and 2 + 3 lines.
    ASSERT_EQ(preview.Count(), 6 + 1 + 5);
    const TObjekt& arc = *preview[6];
    EXPECT_EQ(arc.Kind, KindRing);
    EXPECT_EQ(arc.Layer, 7);
    // The arc covers just the range of the copies. The selection is at 90 degrees, and two steps
    // of 30 clockwise end at 30.
    EXPECT_EQ(arc.Spokes, 30000);
    EXPECT_EQ(arc.Width, 90000);
    // The circle's centre lies the radius below the selection's centre.
    ExpectPoint(arc.Pos, c.x, c.y - 100000);
    EXPECT_EQ(arc.Size1, 100000);
    for (int i = 7; i < preview.Count(); ++i)
        EXPECT_EQ(preview[i]->Width, 1);
}

TEST_F(ArrangeTest, PartOfAComponentIsCopiedAsPlainElements)
{
    TObjekt* a = G.Objekte.Add(mt::Pad(0, 0, 8000, 4000));
    TObjekt* b = G.Objekte.Add(mt::Pad(50000, 0, 8000, 4000));
    TObjekt* label = G.Objekte.Add(NewObjekt());
    InitText(*label, P(0, 20000), QStringLiteral("IC1"), 0, 10000, 1, 1, 2, false, false);
    label->Form = 1;
    a->Selected = b->Selected = label->Selected = 1;
    MakeComponentFromSelection();
    // Deselecting one pad after the component is made leaves only part of it selected, which is
    // the case under test.
    b->Selected = 0;
    CopySelectionToClipboard();
    ASSERT_EQ(G.ClipboardObjekte.Count(), 2);
    for (const TObjekt* o : G.ClipboardObjekte) {
        EXPECT_EQ(o->ComponentId, 0);
        // Once the link to the component is gone, the label is ordinary text and no longer names a
        // component.
        EXPECT_FALSE(IsComponentIdText(*o));
        EXPECT_FALSE(o->Selected);
    }
}

}  // namespace
