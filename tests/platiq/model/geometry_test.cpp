/*
 * Checks the geometry of board elements: moving, turning, mirroring, bounding rectangles, handle
 * hits, snapping and pad shapes. Elements come from the small mt builders, one set of each kind
 * serving the round-trip tests, which compare an untouched set with a transformed one. Many of the
 * functions read settings from the global G, such as RotationAngle, Raster, Nullpunkt and
 * SelectedOnly, so a test sets these before the call and resets them when later checks need it.
 * The y axis points up and elements turn clockwise, while ring angles, kept in thousandths of a
 * degree in Spokes and Width, count counterclockwise.
 */
#include "platiq/model/geometry.h"
#include "platiq/model/outline.h"

#include "model_test_support.h"

#include <cmath>
#include <functional>

using namespace plq;
using mt::P;

namespace {

void ExpectNear(TFPoint a, TFPoint b, double tol, const char* what = "")
{
    // The tolerance applies to each coordinate, not to the distance between the points.
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
}

// Every field a transformation may touch, compared exactly (strokes included).
void ExpectSameGeometry(const TObjekt& a, const TObjekt& b)
{
    EXPECT_EQ(a.Pos, b.Pos);
    EXPECT_EQ(a.Points, b.Points);
    EXPECT_EQ(a.Size1, b.Size1);
    EXPECT_EQ(a.Size2, b.Size2);
    EXPECT_EQ(a.Width, b.Width);
    EXPECT_EQ(a.Spokes, b.Spokes);
    EXPECT_EQ(a.Param, b.Param);
    EXPECT_EQ(a.Thermal, b.Thermal);
    EXPECT_EQ(a.AutoHatch, b.AutoHatch);
    EXPECT_EQ(a.Form, b.Form);
    // Must stop on a mismatch, because the loop below uses one count to index both lists.
    ASSERT_EQ(a.Strokes.Count(), b.Strokes.Count());
    for (int i = 0; i < a.Strokes.Count(); ++i)
        ExpectSameGeometry(*a.Strokes[i], *b.Strokes[i]);
}

// One element of every kind, with integer coordinates so that mirroring is exact.
std::vector<std::unique_ptr<TObjekt>> OneOfEach()
{
    // Each call builds independent elements, so two calls give a set to change and a set to
    // compare it with.
    std::vector<std::unique_ptr<TObjekt>> all;
    for (uint8_t shape = PadRound; shape <= PadRectY; ++shape) {
        all.push_back(mt::Pad(10000, -20000, 8000, 3000, shape));
        // A pattern with different bits in each byte, so that a lost, moved or swapped spoke bit
        // shows.
        all.back()->Spokes = 0x12345678;
    }
    all.push_back(mt::Smd(30000, -5000, 9000, 18000));
    // An SMD pad keeps just the lowest byte when mirrored, so the value stays within it.
    all.back()->Spokes = 0x0B;
    all.push_back(mt::Track({P(0, 0), P(10000, 0), P(10000, -7000)}, 2000));
    all.push_back(mt::Zone({P(-5000, 0), P(5000, 2000), P(0, -9000)}, 1000));
    // An arc from 10 to 100 degrees. The ring after it is given no angles and is a full circle.
    all.push_back(mt::Ring(4000, -4000, 10000, 8000, 10000, 100000));
    all.push_back(mt::Ring(4000, -4000, 10000, 8000));
    all.push_back(mt::Text(1000, -2000, {{P(1000, -2000), P(5000, -2000)}, {P(3000, -2000), P(3000, 2000)}}, 30));
    auto tt = NewObjekt();
    tt->Kind = KindTrueTypeText;
    tt->Pos = P(100, 200);
    // For this kind Size1 and Size2 are the coordinates of a second corner, not lengths, so they
    // move, turn and mirror along with Pos.
    tt->Size1 = 5100;
    tt->Size2 = -1800;
    all.push_back(std::move(tt));
    return all;
}

// The direction in which a pad's spoke bit k actually points on the board, in
// degrees clockwise from up.
double SpokeDirection(const TObjekt& pad, int k)
{
    // Spoke bits are fixed to the pad and turn with it, so the pad's rotation is added to the 45
    // degrees per bit.
    const double rotation = pad.Kind == KindSmdPad ? SmdRotation(pad) : PadRotation(pad);
    // fmod keeps the sign of its argument, so 720 is added to keep the result from going negative.
    // Bit 7 on a pad turned by 100 gives 315 + 100 = 415, which is 55.
    return std::fmod(k * 45 + rotation + 720, 360);
}

}  // namespace

TEST_F(ModelTest, MoveObjektByKind)
{
    auto pad = mt::Pad(100, 200, 8000, 3000, PadSquare);
    MoveObjekt(*pad, 10, -20);
    EXPECT_EQ(pad->Pos, P(110, 180));
    // Point 0 of a square pad is its upper left corner, and it moves together with Pos.
    EXPECT_EQ(pad->Points[0], P(110 - 8000, 180 + 8000));

    auto smd = mt::Smd(0, 0, 1000, 2000);
    MoveObjekt(*smd, 10, -20);
    EXPECT_EQ(smd->Pos, P(0, 0)) << "an SMD pad's corners rule, not its position";
    // The corner started at (-500, 1000), half of each side from the centre. Since Pos stays
    // behind, code that needs the centre of an SMD pad has to take it from the corners.
    EXPECT_EQ(smd->Points[0], P(-490, 980));

    auto ring = mt::Ring(5, 5, 100, 50);
    MoveObjekt(*ring, 1, 2);
    EXPECT_EQ(ring->Pos, P(6, 7));

    auto text = mt::Text(0, 0, {{P(0, 0), P(10, 0)}});
    MoveObjekt(*text, 3, 4);
    EXPECT_EQ(text->Pos, P(3, 4));
    // The strokes of a text are elements of their own and have to be moved too.
    EXPECT_EQ(text->Strokes[0]->Points[1], P(13, 4));

    auto tt = NewObjekt();
    tt->Kind = KindTrueTypeText;
    tt->Size1 = 50;
    tt->Size2 = 60;
    MoveObjekt(*tt, 1, 1);
    EXPECT_EQ(tt->Pos, P(1, 1));
    EXPECT_EQ(tt->Size1, 51);
    EXPECT_EQ(tt->Size2, 61);

    auto line = NewObjekt();
    line->Kind = KindLine;
    line->Points = {P(1, 1)};
    MoveObjekt(*line, 5, 5);
    EXPECT_EQ(line->Points[0], P(1, 1)) << "old lines do not move";
}

TEST_F(ModelTest, RotateObjektAngles)
{
    // The step is not set here, so the results rest on a preset of 45 degrees: 350 + 45 = 395
    // wraps to 35.
    auto text = mt::Text(0, 0, {}, 350);
    RotateObjekt(*text, P(0, 0));
    EXPECT_EQ(text->Param, 35);

    auto ring = mt::Ring(0, 0, 1000, 800, 10000, 90000);
    RotateObjekt(*ring, P(0, 0));
    // Ring angles count counterclockwise, so a clockwise turn lowers them: 10000 - 45000 = -35000
    // wraps to 325000, and 90000 becomes 45000.
    EXPECT_EQ(ring->Spokes, 325000);
    EXPECT_EQ(ring->Width, 45000);

    // Rotating back by a negative step keeps the angles in range.
    G.RotationAngle = -45;
    RotateObjekt(*ring, P(0, 0));
    // 325000 + 45000 = 370000 wraps to 10000.
    EXPECT_EQ(ring->Spokes, 10000);
    EXPECT_EQ(ring->Width, 90000);
    RotateObjekt(*ring, P(0, 0));
    EXPECT_EQ(ring->Spokes, 55000);
    text->Param = 10;
    RotateObjekt(*text, P(0, 0));
    // Texts count the other way: 10 - 45 = -35 wraps to 325.
    EXPECT_EQ(text->Param, 325);

    // Old TrueType texts turn by quarter turns whatever the step.
    auto tt = NewObjekt();
    tt->Kind = KindTrueTypeText;
    tt->Pos = P(10, 0);
    tt->Size1 = 20;
    tt->Size2 = 5;
    G.RotationAngle = 30;
    // Four quarter turns, ending at 0 rather than 360 although the step is set to 30.
    const int32_t steps[] = {90, 180, 270, 0};
    for (int32_t expected : steps) {
        RotateObjekt(*tt, P(0, 0));
        EXPECT_EQ(tt->Spokes, expected);
    }
    EXPECT_EQ(tt->Pos, P(10, 0));
    RotateObjekt(*tt, P(0, 0));
    EXPECT_EQ(tt->Pos, P(0, -10)) << "clockwise";
    // The second corner turns like Pos: clockwise (x, y) goes to (y, -x), so (20, 5) becomes (5,
    // -20).
    EXPECT_EQ(tt->Size1, 5);
    EXPECT_EQ(tt->Size2, -20);
}

TEST_F(ModelTest, RotateObjektTurnsClockwiseAboutTheCentre)
{
    G.RotationAngle = 90;
    auto track = mt::Track({P(110, 100), P(100, 120)});
    RotateObjekt(*track, P(100, 100));
    // The offset (10, 0) from the centre turns to (0, -10), and (0, 20) below turns to (20, 0).
    ExpectNear(track->Points[0], P(100, 90), 1e-3);
    ExpectNear(track->Points[1], P(120, 100), 1e-3);
}

TEST_F(ModelTest, FullTurnInStepsRestoresEveryKind)
{
    for (double step : {45.0, 30.0, 90.0, -22.5}) {
        G.RotationAngle = step;
        // The steps give 8, 12, 4 and 16 turns. All are multiples of four, so TrueType texts,
        // which turn by 90 degrees each time, also come back to their place.
        const int n = static_cast<int>(std::lround(360 / std::abs(step)));
        auto before = OneOfEach();
        auto after = OneOfEach();
        for (auto& o : after)
            for (int i = 0; i < n; ++i)
                RotateObjekt(*o, P(1234, -567));
        for (size_t e = 0; e < before.size(); ++e) {
            SCOPED_TRACE(testing::Message() << "step " << step << " element " << e);
            const TObjekt& a = *before[e];
            const TObjekt& b = *after[e];
            // Each turn rounds to single precision, so points return only approximately.
            ExpectNear(a.Pos, b.Pos, 0.05);
            ASSERT_EQ(a.Points.size(), b.Points.size());
            for (size_t i = 0; i < a.Points.size(); ++i)
                ExpectNear(a.Points[i], b.Points[i], 0.05);
            // Text rotations are whole degrees: -22.5 rounds to -22 per step.
            if (step == std::round(step)) {
                // With -22.5 the 16 steps would add up to 16 x 22 = 352 degrees, not a full turn.
                EXPECT_EQ(a.Param, b.Param);
            }
            if (a.Kind == KindRing || a.Kind == KindPad) {
                // Pad spokes do not change when the pad turns. Ring angles are thousandths, so
                // even 22.5 degrees is a whole 22500 and the sum is exact.
                EXPECT_EQ(a.Spokes, b.Spokes);
            }
        }
    }
}

TEST_F(ModelTest, MirrorAngles)
{
    auto text = mt::Text(0, 0, {}, 90);
    MirrorObjektH(*text, P(0, 0));
    // Mirroring reverses the sense of rotation, so 90 becomes 360 - 90 = 270. Thermal serves a
    // text as its left-right mirror mark and AutoHatch as its upside-down mark.
    EXPECT_EQ(text->Param, 270);
    EXPECT_EQ(text->Thermal, 1);
    text->Param = 0;
    MirrorObjektV(*text, P(0, 0));
    EXPECT_EQ(text->Param, 0);
    EXPECT_EQ(text->AutoHatch, 1);

    // The first quadrant arc becomes the second one, or the fourth.
    auto ring = mt::Ring(100, 50, 1000, 800, 0, 90000);
    MirrorObjektH(*ring, P(0, 0));
    EXPECT_EQ(ring->Pos, P(-100, 50));
    // An angle a becomes 180 - a, and start and stop change places to keep the arc running
    // counterclockwise: 180 - 90 = 90 and 180 - 0 = 180.
    EXPECT_EQ(ring->Spokes, 90000);
    EXPECT_EQ(ring->Width, 180000);
    auto ring2 = mt::Ring(100, 50, 1000, 800, 0, 90000);
    MirrorObjektV(*ring2, P(0, 0));
    EXPECT_EQ(ring2->Pos, P(100, -50));
    // Here a becomes 360 - a: 360 - 90 = 270 for the start and 360 - 0 = 360 for the stop, which
    // is not wrapped to 0.
    EXPECT_EQ(ring2->Spokes, 270000);
    EXPECT_EQ(ring2->Width, 360000);

    // Only the lowest spoke byte of an SMD pad survives.
    auto smd = mt::Smd(0, 0, 1000, 1000);
    smd->Spokes = 0x7F02;
    MirrorObjektV(*smd, P(0, 0));
    // 0x02 is bit 1, pointing 45 degrees clockwise from up. Upside down that is 180 - 45 = 135
    // degrees, bit 3. The upper byte 0x7F is gone.
    EXPECT_EQ(smd->Spokes, 0x08);
}

TEST_F(ModelTest, MirroringTwiceRestoresEveryKind)
{
    for (bool horizontal : {true, false}) {
        auto before = OneOfEach();
        auto after = OneOfEach();
        for (auto& o : after) {
            for (int i = 0; i < 2; ++i) {
                if (horizontal)
                    MirrorObjektH(*o, P(777, -333));
                else
                    MirrorObjektV(*o, P(777, -333));
            }
        }
        for (size_t e = 0; e < before.size(); ++e) {
            SCOPED_TRACE(testing::Message() << (horizontal ? "H " : "V ") << e);
            if (before[e]->Kind == KindSmdPad)
                after[e]->Spokes = before[e]->Spokes;  // only its first byte is kept, checked above
            // An exact comparison works because reflecting whole coordinates about a whole centre
            // has no rounding, and it also demands that the points return in their old order.
            ExpectSameGeometry(*before[e], *after[e]);
        }
    }
}

TEST_F(ModelTest, MirroredSpokesPointWhereTheMirrorSendsThem)
{
    // Whatever the shape does to the pad's rotation, every spoke must end up
    // pointing in the mirrored direction on the board.
    for (uint8_t shape = PadRound; shape <= PadRectY + 1; ++shape) {
        // The last value of shape is one past the pad codes and stands for an SMD pad, so both
        // kinds share the check.
        for (bool horizontal : {true, false}) {
            for (int k = 0; k < 8; ++k) {
                SCOPED_TRACE(testing::Message() << "shape " << int(shape) << (horizontal ? " H" : " V") << " spoke " << k);
                auto pad = shape <= PadRectY ? mt::Pad(500, 700, 8000, 3000, shape) : mt::Smd(500, 700, 8000, 3000);
                G.RotationAngle = 30;
                // The turn by 30 degrees takes the pad off the axes, so a mapping that ignores its
                // rotation fails.
                RotateObjekt(*pad, P(0, 0));
                pad->Spokes = 1 << k;
                // Has to be taken before mirroring, which changes both the rotation and the spoke
                // bit.
                const double before = SpokeDirection(*pad, k);
                if (horizontal)
                    MirrorObjektH(*pad, P(0, 0));
                else
                    MirrorObjektV(*pad, P(0, 0));
                int bit = 0;
                // Looks for the bit the spoke moved to and ends at 8 if it was lost, which the
                // assertion reports before the shift uses it.
                while (bit < 8 && !(pad->Spokes & (1 << bit)))
                    ++bit;
                ASSERT_LT(bit, 8);
                // Left-right sends d to 360 - d and upside down to 180 - d, written as 540 - d to
                // stay positive. A spoke at 75 goes to 285 or 105.
                const double expected = std::fmod((horizontal ? 360 - before : 540 - before), 360);
                const double after = SpokeDirection(*pad, bit);
                const double diff = std::fmod(std::abs(after - expected), 360);
                // Directions of 359.99 and 0.01 are close, so the shorter way round counts. The
                // tolerance leaves room for PadRotation rounding to 0.01.
                EXPECT_LT(std::min(diff, 360 - diff), 0.02) << before << " -> " << after;
            }
        }
    }
}

TEST_F(ModelTest, ObjektRectExamples)
{
    auto pad = mt::Pad(1000, 2000, 8000, 3000);
    pad->Clearance = 4000;
    // The radius 8000 plus the clearance 4000 gives 12000 on each side.
    EXPECT_EQ(ObjektRect(*pad), (TRect{1000 - 12000, 2000 - 12000, 1000 + 12000, 2000 + 12000}));
    // Thermal relief shown on the active layer adds room for the spokes.
    pad->Thermal = 1;
    G.ActiveLayer = 1;
    G.AutoMasse[0] = 1;
    // The spokes add 17333 - 12000 = 5333 on each side.
    EXPECT_EQ(ObjektRect(*pad), (TRect{1000 - 17333, 2000 - 17333, 1000 + 17333, 2000 + 17333}));
    // A pad growing for the design check counts its extra.
    pad->Thermal = 0;
    G.PadGrowing = 1;
    G.PadShapeExtra = 500;
    // 8000 + 4000 + 500 = 12500. The extra comes from the global, not from the pad itself.
    EXPECT_EQ(ObjektRect(*pad), (TRect{1000 - 12500, 2000 - 12500, 1000 + 12500, 2000 + 12500}));
    G.PadGrowing = 0;

    auto track = mt::Track({P(0, 0), P(1000, -500)}, 0);
    // A track of width 0 still gets 200 around its points, so its rectangle has an area.
    EXPECT_EQ(ObjektRect(*track), (TRect{-200, -700, 1200, 200}));
    track->Form = 2;  // flat end
    // A flat end reaches further out at its corners, so the margin is multiplied by 1.4: 200
    // becomes 280.
    EXPECT_EQ(ObjektRect(*track), (TRect{-280, -780, 1280, 280}));
    track->Width = 3001;
    track->Clearance = 100;
    EXPECT_EQ(ObjektRect(*track), (TRect{-2240, -2740, 3240, 2240})) << "1.4 x (1500 + 100)";

    auto square = mt::Pad(0, 0, 1000, 300, PadSquare);
    EXPECT_EQ(ObjektRect(*square), (TRect{-1020, -1020, 1020, 1020})) << "at least 20 around";
    square->Clearance = 1000;
    // Clearance counts one and a half times here: 1000 + 1.5 x 1000 = 2500.
    EXPECT_EQ(ObjektRect(*square), (TRect{-2500, -2500, 2500, 2500}));
    auto oblong = mt::Pad(0, 0, 1000, 300, PadOblongX);
    // The two points lie at -1000 and 1000 on the x axis and are widened by the radius 1000 to
    // each side.
    EXPECT_EQ(ObjektRect(*oblong), (TRect{-2000, -1000, 2000, 1000}));

    auto smd = mt::Smd(0, 0, 3000, 1000);
    smd->Clearance = 100;
    // Half the sides plus 1.5 x 100: 1500 + 150 and 500 + 150.
    EXPECT_EQ(ObjektRect(*smd), (TRect{-1650, -650, 1650, 650}));
    smd->Thermal = 1;
    EXPECT_EQ(ObjektRect(*smd), (TRect{-1983, -983, 1983, 983}));

    auto tt = NewObjekt();
    tt->Kind = KindTrueTypeText;
    tt->Pos = P(100, 50);
    tt->Size1 = -100;
    tt->Size2 = 200;
    tt->Clearance = 10;
    // The second corner (-100, 200) lies left of Pos, so the corners have to be put in order
    // before the clearance of 10 is added.
    EXPECT_EQ(ObjektRect(*tt), (TRect{-110, 40, 110, 210}));

    auto nothing = NewObjekt();
    EXPECT_EQ(ObjektRect(*nothing), (TRect{}));
    auto unknownShape = mt::Pad(5, 5, 100, 10, 12);
    EXPECT_EQ(ObjektRect(*unknownShape), (TRect{}));
}

TEST_F(ModelTest, ObjektRectOfRingsAndArcs)
{
    auto ring = mt::Ring(0, 0, 10000, 8000);
    ring->Clearance = 500;
    EXPECT_EQ(ObjektRect(*ring), (TRect{-10500, -10500, 10500, 10500}));

    // First quadrant arc: the upper edge stays at the circle, the others shrink
    // to the end points widened by the ring width.
    auto arc = mt::Ring(0, 0, 10000, 8000, 0, 90000);
    // Bottom is the larger y and therefore the upper edge. The right edge is 10000 + 2000, and
    // left and lower edges are 0 - 2000.
    EXPECT_EQ(ObjektRect(*arc), (TRect{-2000, -2000, 12000, 10000}));

    // A small arc far from the centre still includes the square around the centre.
    auto thin = mt::Ring(0, 0, 10000, 5000, 30000, 60000);
    const TRect r = ObjektRect(*thin);
    EXPECT_LE(r.Left, -1000);
    EXPECT_LE(r.Top, -1000);
    // The end at 30 degrees has x = 10000 x cos 30 = 8660, plus the ring width 5000. The 1 taken
    // off allows for rounding.
    EXPECT_GE(r.Right, 8660 + 5000 - 1);
    EXPECT_GE(r.Bottom, 8660 + 5000 - 1);
}

TEST_F(ModelTest, ObjektRectOfTextIsTheUnionOfItsStrokes)
{
    auto text = mt::Text(0, 0, {{P(0, 0), P(1000, 0)}, {P(500, 2000), P(500, 3000)}});
    text->Clearance = 99999;  // not counted
    // Each stroke reaches 750 beyond its points: the first spans -750 to 1750 in x, the second
    // ends at 3000 + 750 in y.
    EXPECT_EQ(ObjektRect(*text), (TRect{-750, -750, 1750, 3750}));
    auto empty = mt::Text(0, 0, {});
    EXPECT_EQ(ObjektRect(*empty), (TRect{}));
}

TEST_F(ModelTest, ObjektRectContainsTheElement)
{
    for (double angle : {0.0, 17.0, 45.0, 123.0}) {
        G.RotationAngle = angle;
        auto all = OneOfEach();
        for (auto& o : all) {
            RotateObjekt(*o, P(0, 0));
            const TRect r = ObjektRect(*o);
            SCOPED_TRACE(testing::Message() << "kind " << int(o->Kind) << " form " << int(o->Form) << " angle " << angle);
            EXPECT_LE(r.Left, r.Right);
            EXPECT_LE(r.Top, r.Bottom);
            // Held in a std::function so that it can call itself for the strokes of a text, whose
            // own Points do not contain them.
            std::function<void(const TObjekt&)> check = [&](const TObjekt& e) {
                for (const TFPoint& p : e.Points) {
                    EXPECT_LE(r.Left, p.x);
                    EXPECT_GE(r.Right, p.x);
                    EXPECT_LE(r.Top, p.y);
                    EXPECT_GE(r.Bottom, p.y);
                }
                for (const TObjekt* s : e.Strokes)
                    check(*s);
            };
            check(*o);
            // Ring extents are rounded to whole units.
            if (o->Kind == KindRing && o->Spokes == o->Width) {
                EXPECT_LE(r.Left, o->Pos.x - o->Size1 + 0.5);
                EXPECT_GE(r.Bottom, o->Pos.y + o->Size1 - 0.5);
            }
            if (o->Kind == KindRing) {
                // Both arc ends lie inside.
                for (int32_t a : {o->Spokes, o->Width}) {
                    const TFPoint e = RingPointAt(*o, a / 1000.0);
                    EXPECT_LE(r.Left, e.x);
                    EXPECT_GE(r.Right, e.x);
                    EXPECT_LE(r.Top, e.y);
                    EXPECT_GE(r.Bottom, e.y);
                }
            }
        }
    }
}

TEST_F(ModelTest, HitObjektHandleOnTracksAndZones)
{
    // Width 2000 at zoom 0.001 would give 952 units, below 3 pixels: 3000.
    auto track = mt::Track({P(0, 0), P(100000, 0), P(100000, 100000)}, 2000);
    // Zoom is pixels per unit, so three pixels are 3 / 0.001 = 3000 units, half the side of a
    // handle's square.
    const double z = 0.001;
    EXPECT_EQ(HitObjektHandle(*track, {2999, 0}, z), 0);
    EXPECT_EQ(HitObjektHandle(*track, {-3000, -3000}, z), 0) << "left and lower edges belong to the square";
    EXPECT_EQ(HitObjektHandle(*track, {3000, 0}, z), -1) << "right edge does not";
    EXPECT_EQ(HitObjektHandle(*track, {0, 3000}, z), -1) << "upper edge does not";
    EXPECT_EQ(HitObjektHandle(*track, {100000, 100001}, z), 2);
    // Values from 10000 up mean the midpoint of a segment: 10000 plus the index of its first
    // point. Plain values are vertices.
    EXPECT_EQ(HitObjektHandle(*track, {50000, 0}, z), 10000);
    EXPECT_EQ(HitObjektHandle(*track, {100000, 50000}, z), 10001);
    // This is the midpoint between the last and the first vertex, where a closed shape would have
    // one more segment.
    EXPECT_EQ(HitObjektHandle(*track, {50000, 50000}, z), -1) << "a track does not close";

    auto zone = mt::Zone({P(0, 0), P(100000, 0), P(100000, 100000)}, 2000);
    EXPECT_EQ(HitObjektHandle(*zone, {50000, 50000}, z), 10002) << "the closing edge of a zone";

    // A wide track at high zoom uses its own half width; overlapping vertices
    // report the last one.
    auto wide = mt::Track({P(0, 0), P(1000, 0), P(0, 0)}, 21000);
    // 21000 / 2.1 = 10000, well above three pixels at this zoom. All three vertices contain the
    // position, and the highest index is returned.
    EXPECT_EQ(HitObjektHandle(*wide, {9999, 0}, 1.0), 2);
    EXPECT_EQ(HitObjektHandle(*wide, {-9999, 0}, 1.0), 2);
    EXPECT_EQ(HitObjektHandle(*wide, {-10001, 0}, 1.0), -1);
}

TEST_F(ModelTest, HitObjektHandleOnRings)
{
    auto arc = mt::Ring(0, 0, 10000, 8000, 0, 90000);
    const double z = 1.0;  // handle half size (10000 - 8000) / 2
    // The handles sit on the centre line, at radius (10000 + 8000) / 2 = 9000. Index 0 is the
    // start of the arc and 1 the stop.
    EXPECT_EQ(HitObjektHandle(*arc, {9000, 0}, z), 0);
    EXPECT_EQ(HitObjektHandle(*arc, {0, 9000}, z), 1);
    EXPECT_EQ(HitObjektHandle(*arc, {-9000, 0}, z), -1);
    auto full = mt::Ring(0, 0, 10000, 8000);
    // On a full circle both handles lie on the same spot.
    EXPECT_EQ(HitObjektHandle(*full, {9000, 0}, z), 1) << "the stop handle wins";
    EXPECT_EQ(HitObjektHandle(*arc, {9000, 2999}, 0.001), 0) << "at least 3 pixels";
    EXPECT_EQ(HitObjektHandle(*mt::Pad(0, 0, 100, 10), {0, 0}, z), -1);
}

TEST_F(ModelTest, CentreAndSeedPoints)
{
    // An unlikely value, so that a function that returns true without writing a result is noticed.
    TFPoint c{-7, -7};
    auto smd = mt::Smd(100, 100, 1000, 2000);
    MoveObjekt(*smd, 50, 0);
    ASSERT_TRUE(ObjektCentre(*smd, c));
    EXPECT_EQ(c, P(150, 100)) << "the corners, not the creation position";
    ASSERT_TRUE(ObjektCentre(*mt::Ring(3, 4, 10, 5), c));
    EXPECT_EQ(c, P(3, 4));
    auto zone = mt::Zone({P(0, 0), P(10000, 0), P(10000, 4000)}, 1000);
    ASSERT_TRUE(ObjektCentre(*zone, c));
    const TRect b = ObjektOutlineBounds(*zone);
    EXPECT_EQ(c, P(b.Left + (b.Right - b.Left) / 2.0, b.Bottom - (b.Bottom - b.Top) / 2.0));
    // The border's round corners are flattened to a few points, so the outline
    // reaches a little less than half the border width beyond the vertices.
    EXPECT_NEAR(c.x, 5000, 25);
    EXPECT_NEAR(c.y, 2000, 25);
    c = P(-7, -7);
    EXPECT_FALSE(ObjektCentre(*mt::Track({P(1, 1)}), c));
    EXPECT_EQ(c, P(-7, -7)) << "left alone for other kinds";

    TPoint s{-7, -7};
    ASSERT_TRUE(ObjektSeedPoint(*mt::Pad(10.5, 11.5, 100, 10), s));
    // Halves round to the even number: 10.5 to 10 and 11.5 to 12.
    EXPECT_EQ(s, (TPoint{10, 12}));
    ASSERT_TRUE(ObjektSeedPoint(*mt::Track({P(5, 6), P(7, 8)}), s));
    EXPECT_EQ(s, (TPoint{5, 6}));
    ASSERT_TRUE(ObjektSeedPoint(*mt::Ring(0, 0, 10000, 8000, 90000, 180000), s));
    EXPECT_EQ(s, (TPoint{0, 9000})) << "on the centre line at the start angle";
    ASSERT_TRUE(ObjektSeedPoint(*mt::Text(0, 0, {{P(40, 50), P(60, 50)}}), s));
    // The first point of the first stroke, not the position of the text.
    EXPECT_EQ(s, (TPoint{40, 50}));
    ASSERT_TRUE(ObjektSeedPoint(*smd, s));
    EXPECT_EQ(s, (TPoint{150, 100}));
    s = {-7, -7};
    EXPECT_FALSE(ObjektSeedPoint(*mt::Text(0, 0, {}), s));
    EXPECT_FALSE(ObjektSeedPoint(*mt::Track({}), s));
    // Two failed calls must leave the output as it was, so a caller has to look at the return
    // value.
    EXPECT_EQ(s, (TPoint{-7, -7}));
}

TEST_F(ModelTest, NearestSnapPoint)
{
    EXPECT_EQ(NearestSnapPoint(*mt::Pad(5, 6, 100, 10), P(1000, 1000)), P(5, 6));
    auto track = mt::Track({P(0, 0), P(100, 0), P(100, 0), P(200, 0)});
    // Vertex 200 is 40 away in x, the vertices at 100 are 60 away.
    EXPECT_EQ(NearestSnapPoint(*track, P(160, 5)), P(200, 0));
    EXPECT_EQ(NearestSnapPoint(*track, P(50, 5)), P(0, 0)) << "the first of equally near vertices";
    auto text = mt::Text(0, 0, {{P(0, 0), P(10, 0)}, {P(50, 50), P(60, 60)}});
    EXPECT_EQ(NearestSnapPoint(*text, P(58, 58)), P(60, 60));
    // (-1, -1) is the answer for an element without a snap point. It is an ordinary coordinate, so
    // callers have to test for it.
    EXPECT_EQ(NearestSnapPoint(*mt::Track({}), P(1, 1)), P(-1, -1));
    auto tt = NewObjekt();
    tt->Kind = KindTrueTypeText;
    EXPECT_EQ(NearestSnapPoint(*tt, P(1, 1)), P(-1, -1));

    // Quarter arc 0..90: a point halfway along gives the centre, points near
    // the ends give the ends of the centre line.
    auto arc = mt::Ring(1000, 1000, 10000, 8000, 0, 90000);
    // 6364 is 9000 x cos 45, so the position lies on the centre line in the middle of the arc, as
    // far from both ends as it can be while on the arc.
    EXPECT_EQ(NearestSnapPoint(*arc, P(1000 + 6364, 1000 + 6364)), P(1000, 1000));
    ExpectNear(NearestSnapPoint(*arc, P(1000 + 9000, 1000 + 500)), P(10000, 1000), 1e-3);
    ExpectNear(NearestSnapPoint(*arc, P(1000 + 500, 1000 + 9000)), P(1000, 10000), 1e-3);
}

TEST_F(ModelTest, CircleAngleOfPoint)
{
    auto ring = mt::Ring(100, 100, 1000, 800);
    struct Case { TFPoint p; int angle; };
    // Angles are whole degrees counterclockwise from the right. One unit below the axis is -0.57
    // degrees, giving 359, while 0.01 below rounds to 360 and is reported as 0. The centre itself,
    // which has no direction, gives 90.
    const Case cases[] = {
        {P(200, 100), 0},    {P(200, 99.99f), 0},  {P(200, 99), 359}, {P(200, 101), 1},
        {P(100, 200), 90},   {P(0, 100), 180},     {P(100, 0), 270},  {P(100, 100), 90},
        {P(200, 200), 45},   {P(0, 200), 135},     {P(0, 0), 225},    {P(200, 0), 315},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CircleAngleOfPoint(*ring, c.p), c.angle) << c.p.x << "," << c.p.y;
    EXPECT_EQ(CircleAngleOfPoint(*mt::Pad(0, 0, 1, 1), P(0, 10)), 0);
}

TEST_F(ModelTest, PadShapePoints)
{
    const TFPoint c = P(10000, -10000);
    // Octagon of radius 1000: corner cut round(0.585 x 1000) = 585.
    auto oct = PadShapePoints(c, 0, 1000, PadOctagon);
    ASSERT_EQ(oct.size(), 8u);
    // The points start on the left side just below the upper corner cut: 1000 - 585 = 415 above
    // the centre.
    EXPECT_EQ(oct[0], P(9000, -10000 + 1000 - 585));
    EXPECT_EQ(oct[1], P(9000 + 585, -9000));
    EXPECT_EQ(oct[7], P(9000, -11000 + 585));

    G.PadShapeExtra = 0;
    auto round = PadShapePoints(c, 200, 1000, PadRound);
    // A round pad has just the two ends of its horizontal diameter, at 1000 + 200 from the centre.
    EXPECT_EQ(round, (std::vector<TFPoint>{P(8800, -10000), P(11200, -10000)}));
    EXPECT_EQ(G.PadShapeExtra, 200) << "the extra is remembered";

    // The points of an oblong ignore the extra of 200: they are the centres of its round ends, a
    // radius apart from the middle.
    EXPECT_EQ(PadShapePoints(c, 200, 1000, PadOblongX), (std::vector<TFPoint>{P(9000, -10000), P(11000, -10000)}));
    EXPECT_EQ(PadShapePoints(c, 200, 1000, PadOblongY), (std::vector<TFPoint>{P(10000, -9000), P(10000, -11000)}));
    EXPECT_EQ(PadShapePoints(c, 0, 1000, PadRectX),
              (std::vector<TFPoint>{P(8000, -9000), P(12000, -9000), P(12000, -11000), P(8000, -11000)}));
    EXPECT_EQ(PadShapePoints(c, 0, 1000, PadRectY),
              (std::vector<TFPoint>{P(9000, -8000), P(11000, -8000), P(11000, -12000), P(9000, -12000)}));
    // Stretched octagons keep the corner cut of the short side: round(0.585 x 1100) = 644.
    auto octX = PadShapePoints(c, 100, 1000, PadOctagonX);
    // The long half side is 2 x 1000 + 100 = 2100 and the short one 1000 + 100 = 1100, so the
    // extra is added once to each and not doubled.
    EXPECT_EQ(octX[0], P(10000 - 2100, -10000 + 1100 - 644));
    EXPECT_EQ(octX[2], P(10000 + 2100 - 644, -10000 + 1100));
    auto octY = PadShapePoints(c, 100, 1000, PadOctagonY);
    EXPECT_EQ(octY[0], P(10000 - 1100, -10000 + 2100 - 644));
    // Codes outside 1 to 9 give no points, which callers have to expect.
    EXPECT_TRUE(PadShapePoints(c, 0, 1000, 0).empty());
    EXPECT_TRUE(PadShapePoints(c, 0, 1000, 10).empty());

    const auto smd = SmdCorners(P(0, 0), 3, 5);
    EXPECT_EQ(smd[0], P(-1.5, 2.5));
    EXPECT_EQ(smd[2], P(1.5, -2.5));
}

TEST_F(ModelTest, PadShapeForAngle)
{
    auto pad = mt::Pad(0, 0, 1000, 300, PadOblongX);
    struct Case { double angle; uint8_t shape; };
    // The angle is rounded to whole degrees first, halves to even: 44.5 counts as 44 and stays
    // horizontal, 135.5 counts as 136. From 45 to 135 and from 225 to 315 the pad lies on its side
    // and the code changes.
    const Case cases[] = {{0, 4}, {44, 4}, {44.5, 4}, {45, 7}, {45.5, 7}, {90, 7}, {135, 7}, {135.5, 4},
                          {136, 4}, {180, 4}, {224.5, 4}, {225, 7}, {315, 7}, {316, 4}};
    for (const Case& c : cases)
        EXPECT_EQ(PadShapeForAngle(*pad, c.angle), c.shape) << c.angle;
    for (uint8_t from : {uint8_t(5), uint8_t(6), uint8_t(8), uint8_t(9), uint8_t(1), uint8_t(2), uint8_t(3)}) {
        pad->Form = from;
        // Codes 4 to 6 are the horizontal shapes and 7 to 9 their vertical partners, so a quarter
        // turn adds or subtracts 3. Codes 1 to 3 have no partner.
        const uint8_t expected = from >= 4 && from <= 6 ? from + 3 : from >= 7 ? from - 3 : from;
        EXPECT_EQ(PadShapeForAngle(*pad, 90), expected) << int(from);
    }
}

TEST_F(ModelTest, PadRotationAndRebuild)
{
    auto pad = mt::Pad(0, 0, 1000, 300, PadOblongX);
    EXPECT_EQ(PadRotation(*pad), 0);
    G.RotationAngle = 90;
    RotateObjekt(*pad, P(0, 0));
    EXPECT_EQ(PadRotation(*pad), 90);
    // Rebuilt with its own code it becomes the vertical oblong that looks like
    // the code the user picked.
    RebuildPadShape(*pad, PadOblongX, 0);
    EXPECT_EQ(pad->Form, PadOblongY);
    // The vertical oblong's upper point (0, 1000), turned by the kept 90 degrees, ends at (1000,
    // 0): the pad lies flat again.
    ExpectNear(pad->Points[0], P(1000, 0), 1e-3);
    ExpectNear(pad->Points[1], P(-1000, 0), 1e-3);

    // Keeping the code keeps the shape as it lies and grows it by the extra.
    auto sq = mt::Pad(0, 0, 1000, 300, PadSquare);
    G.RotationAngle = 30;
    RotateObjekt(*sq, P(0, 0));
    EXPECT_EQ(PadRotation(*sq), 30);
    // -1 stands for the present code. The side becomes 2 x (1000 + 500) = 3000.
    RebuildPadShape(*sq, -1, 500);
    EXPECT_EQ(sq->Form, PadSquare);
    EXPECT_EQ(PadRotation(*sq), 30);
    EXPECT_NEAR(FPointDistance(sq->Points[0], sq->Points[1]), 3000, 1e-2);
    EXPECT_EQ(G.PadShapeExtra, 500);

    // Octagons measure from point 1 to point 2; the vertical oblong is
    // measured less 90 degrees; rotations are rounded to 0.01.
    auto oct = mt::Pad(0, 0, 1000, 300, PadOctagonY);
    G.RotationAngle = 12.3456;
    RotateObjekt(*oct, P(5, 5));
    EXPECT_DOUBLE_EQ(PadRotation(*oct), 12.35);
    auto vert = mt::Pad(0, 0, 1000, 300, PadOblongY);
    // Its points run from top to bottom, so without the correction an unturned pad would report
    // 90.
    EXPECT_EQ(PadRotation(*vert), 0);
    G.RotationAngle = 100;
    RotateObjekt(*vert, P(0, 0));
    EXPECT_EQ(PadRotation(*vert), 100);
    EXPECT_EQ(PadRotation(*mt::Smd(0, 0, 10, 10)), 0) << "pads only";
    EXPECT_EQ(PadRotation(*mt::Pad(0, 0, 1000, 300, 0)), 0) << "no shape points";
}

TEST_F(ModelTest, SmdRotationAndResize)
{
    auto smd = mt::Smd(1000, 2000, 3000, 1000);
    EXPECT_EQ(SmdRotation(*smd), 0);
    G.RotationAngle = 30;
    RotateObjekt(*smd, P(0, 0));
    EXPECT_NEAR(SmdRotation(*smd), 30, 1e-4);
    TFPoint centre;
    ObjektCentre(*smd, centre);

    // -1 keeps a side. The kept side is measured from the turned corners and so is only nearly
    // 1000, while the given one is stored exactly.
    ResizeSmdPad(*smd, 5000, -1);
    EXPECT_EQ(smd->Size1, 5000);
    EXPECT_NEAR(smd->Size2, 1000, 1e-2);
    EXPECT_NEAR(FPointDistance(smd->Points[0], smd->Points[1]), 5000, 1e-2);
    EXPECT_NEAR(FPointDistance(smd->Points[1], smd->Points[2]), 1000, 1e-2);
    EXPECT_NEAR(SmdRotation(*smd), 30, 1e-3);
    TFPoint after;
    ObjektCentre(*smd, after);
    // The pad grows about its centre, and its rotation has to survive as well.
    ExpectNear(after, centre, 1e-2);

    ResizeSmdPad(*smd, -1, 4000);
    EXPECT_NEAR(smd->Size1, 5000, 1e-2);
    EXPECT_EQ(smd->Size2, 4000);
    EXPECT_EQ(SmdRotation(*mt::Pad(0, 0, 10, 1)), 0);
}

TEST_F(ModelTest, SegmentMidpointAndRingPoint)
{
    auto zone = mt::Zone({P(0, 0), P(100, 0), P(100, 50)});
    EXPECT_EQ(SegmentMidpoint(*zone, 0), P(50, 0));
    EXPECT_EQ(SegmentMidpoint(*zone, 2), P(50, 25)) << "the last segment closes to point 0";
    // An index past the last segment gives (0, 0) instead of reading beyond the points.
    EXPECT_EQ(SegmentMidpoint(*zone, 3), P(0, 0));
    auto ring = mt::Ring(10, 20, 10000, 6000);
    // The centre line has radius (10000 + 6000) / 2 = 8000, so 90 degrees is straight up at 20 +
    // 8000.
    ExpectNear(RingPointAt(*ring, 90), P(10, 8020), 1e-3);
    ExpectNear(RingPointAt(*ring, 180), P(-7990, 20), 1e-3);
}

TEST_F(ModelTest, SnapToGridPassesThroughTheZeroPoint)
{
    G.Nullpunkt = {12345, -6789};
    G.Raster = 12700;
    for (const TFPoint p : {P(0, 0), P(100000, -50000), P(-33333, 77777), P(12345, -6789), P(1500000, -999999)}) {
        const TFPoint q = SnapToGrid(p);
        // Whole steps are counted from the zero point, not from (0, 0); with this offset a grid
        // through the origin would fail.
        for (double d : {double(q.x) - G.Nullpunkt.x, double(q.y) - G.Nullpunkt.y}) {
            const double steps = d / G.Raster;
            EXPECT_NEAR(steps, std::round(steps), 1e-4) << p.x << "," << p.y;
        }
        // A point moves by at most half a grid step, 12700 / 2 = 6350, plus a little for rounding.
        EXPECT_LE(std::abs(q.x - p.x), 6350.01);
        EXPECT_LE(std::abs(q.y - p.y), 6350.01);
    }
    // Halfway between two grid lines goes to the even multiple.
    G.Nullpunkt = {0, 0};
    G.Raster = 1000;
    EXPECT_EQ(SnapToGrid(P(500, 1500)), P(0, 2000));
    // -2.5 steps round to the even -2.
    EXPECT_EQ(SnapToGrid(P(-2500, 0)), P(-2000, 0));
    G.Raster = 0;
    EXPECT_EQ(SnapToGrid(P(123, 456)), P(123, 456)) << "no grid, no snap";
}

TEST_F(ModelTest, ListBounds)
{
    TObjektList list;
    EXPECT_EQ(ListBounds(list), (TRect{}));
    list.Add(mt::Pad(0, 0, 1000, 300));
    list.Add(mt::Pad(0, 0, 1000, 300, 0));  // no shape: an empty rectangle counts for nothing
    list.Add(mt::Pad(10000, 5000, 1000, 300));
    EXPECT_EQ(ListBounds(list), (TRect{-1000, -1000, 11000, 6000}));
    G.SelectedOnly = 1;
    // With the flag set and nothing selected no element counts, which gives the empty rectangle.
    EXPECT_EQ(ListBounds(list), (TRect{}));
    list[2]->Selected = 1;
    EXPECT_EQ(ListBounds(list), (TRect{9000, 4000, 11000, 6000}));
    EXPECT_EQ(ListBounds(list, false), (TRect{-1000, -1000, 11000, 6000})) << "the given filter, not the flag";
    G.SelectedOnly = 0;
    EXPECT_EQ(ListBounds(list, true), (TRect{9000, 4000, 11000, 6000}));

    // A rectangle without width is ignored although its lower edge at 9 would extend the result.
    EXPECT_EQ(UnionRect(TRect{0, 0, 5, 5}, TRect{3, 3, 3, 9}), (TRect{0, 0, 5, 5}));
    EXPECT_EQ(UnionRect(TRect{1, 1, 1, 1}, TRect{}), (TRect{}));
    TRect r{5, 9, 1, 2};
    NormalizeRect(r);
    EXPECT_EQ(r, (TRect{1, 2, 5, 9}));
}

TEST_F(ModelTest, RectsOverlapAndCentre)
{
    const TRect a{0, 0, 10, 10};
    const struct {
        TRect b;
        bool overlap;
    } cases[] = {
        {{5, 5, 15, 15}, true},   {{2, 2, 3, 3}, true},      {{10, 0, 20, 10}, false},
        {{0, 10, 10, 20}, false}, {{-5, -5, 0, 0}, false},   {{11, 11, 12, 12}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RectsOverlap(a, c.b), c.overlap) << c.b.Left << "," << c.b.Top << " touching edges do not count";
        // Swapping the arguments must not change the answer.
        EXPECT_EQ(RectsOverlap(c.b, a), c.overlap);
    }
    EXPECT_EQ(CentreOfRect(TRect{-1000, -3000, 2001, 5000}), P(500.5, 1000));
    EXPECT_EQ(CentreOfRect(TRect{}), P(0, 0));
}

TEST_F(ModelTest, GripPoint)
{
    TObjektList list;
    list.Add(mt::Track({P(-50000, 50000), P(0, 0)}));
    list.Add(mt::Pad(1000, 2000, 1000, 300));
    // The track has a vertex further up and to the left, but vertices are looked at only when
    // there is no pad.
    EXPECT_EQ(GripPoint(list), P(1000, 2000)) << "pads come first";

    // The top-left-most pad; on equal rounded coordinates the later one.
    list.Add(mt::Smd(-3000, 9000, 100, 100));
    list.Add(mt::Pad(-2000, 9000, 100, 10));
    list.Add(mt::Pad(-3000.4, 9000.2, 100, 10));
    // Smallest x first, then largest y. The SMD pad at (-3000, 9000) rounds to the same
    // coordinates, and the later pad is returned with its unrounded position.
    EXPECT_EQ(GripPoint(list), P(-3000.4, 9000.2));

    // Selected elements only.
    G.SelectedOnly = 1;
    list[1]->Selected = 1;
    list[3]->Selected = 1;
    // The pads further left are not selected, so the choice is between x = 1000 and x = -2000.
    EXPECT_EQ(GripPoint(list), P(-2000, 9000));

    // Without pads: track and zone vertices, then ring centres.
    TObjektList tracks;
    tracks.Add(mt::Track({P(0, 0), P(-100, 100), P(-100, 50)}));
    tracks.Add(mt::Zone({P(-100, 100), P(500, 500), P(-100, 99)}));
    tracks.Add(mt::Ring(-9999, 9999, 10, 5));
    G.SelectedOnly = 0;
    // Among the vertices with x = -100 the highest has y = 100. The ring centre lies further left
    // but is not considered while there are vertices.
    EXPECT_EQ(GripPoint(tracks), P(-100, 100));
    TObjektList rings;
    rings.Add(mt::Ring(10, 10, 10, 5));
    rings.Add(mt::Ring(5, 20, 10, 5));
    EXPECT_EQ(GripPoint(rings), P(5, 20));

    // Nothing to grip: the upper left corner of the bounds, on the grid.
    TObjektList texts;
    texts.Add(mt::Text(0, 0, {{P(10000, 20000), P(30000, 20000)}}));
    G.Raster = 12700;
    G.Nullpunkt = {0, 0};
    // 9250 / 12700 = 0.73 rounds to 1 step and 20750 / 12700 = 1.63 to 2 steps, giving 12700 and
    // 25400.
    EXPECT_EQ(GripPoint(texts), P(12700, 25400));  // bounds from (9250, 20750)
}
