// The element painters, GDI-style and anti-aliased, checked by pixel probes
// at board points whose expected colour is worked out from the geometry.
#include "platiq/model/objekt_paint.h"

#include "platiq/model/contour.h"
#include "platiq/model/spoke_paint.h"
#include "platiq/model/thermal.h"

#include "paint_test_support.h"
#include "support/test_support.h"

#include <cmath>
#include <string>

using namespace plq;
using mt::At;
using mt::P;
using mt::PaintPicture;

namespace {

constexpr TColor Bg = 0x000000;

// The tests paint elements with the GDI-style painters, the anti-aliased ones or both in turn,
// then compare pixels found by board coordinates. The picture's upper left corner is board point
// (0, 0) and y goes negative downwards, so (50000, -50000) is the middle of a 200 pixel picture.
class PaintTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        G.Zoom = 0.002;  // 20 px/mm: one pixel is 500 units
        G.Colors[0] = Bg;
        G.SelectionColor = HighlightColor();
        // Derived from the background, so it has to come after Colors[0] is set.
        G.MarkColor = InvertColor(G.Colors[0]);
    }
    void TearDown() override
    {
        // A paint that is left early, by an exception say, can leave the anti-aliased frame open;
        // it has to be closed before the base class resets the state.
        if (AggLayer().AggFrameActive)
            AggEndFrame();
        ModelTest::TearDown();
    }

    static QImage Paint(bool aa, TObjekt& obj, QSize size = QSize(200, 200))
    {
        return PaintPicture(aa, size, [&](pf::Canvas& c) { PaintObjekt(obj, c); });
    }
};

const char* Mode(bool aa) { return aa ? "anti-aliased" : "GDI"; }

// White but for the anti-aliased edge of a rim.
bool Whitish(TColor c) { return (c & 0xFF) > 200 && ((c >> 8) & 0xFF) > 200 && ((c >> 16) & 0xFF) > 200; }

// --- Pads ---

TEST_F(PaintTest, PadShapesCoverTheirArea)
{
    // Probe offsets from the centre of a pad of outer radius 8000 (16 px);
    // each shape's row says which probes lie inside ('x'), at least two
    // pixels from any edge.
    const TFPoint probes[] = {P(0, 0), P(9000, 0), P(0, 9000), P(7000, 7000), P(14000, 3000), P(3000, 14000),
                              P(6000, 4000)};
    // Probe 3 at (7000, 7000) separates the corners: it is 9899 from the centre, outside the
    // circle of 8000 and past the octagon's cut corner, but inside the square. Probe 0 lies over
    // the drill of radius 3000 and still expects copper, as PaintObjekt does not open the hole
    // here. Entry 0 is a filler, since the shape codes start at 1.
    const char* inside[] = {
        nullptr,
        "x.....x",  // 1 round
        "x.....x",  // 2 octagon
        "x..x..x",  // 3 square
        "xx.xx.x",  // 4 oblong along x
        "xx.xx.x",  // 5 octagon along x
        "xx.xx.x",  // 6 rectangle along x
        "x.xx.xx",  // 7 oblong along y
        "x.xx.xx",  // 8 octagon along y
        "x.xx.xx",  // 9 rectangle along y
    };
    for (bool aa : {false, true})
        for (int shape = 1; shape <= 9; ++shape) {
            auto pad = mt::Pad(50000, -50000, 8000, 3000, uint8_t(shape), 1);
            const QImage img = Paint(aa, *pad);
            for (size_t i = 0; i < std::size(probes); ++i) {
                const TColor want = inside[shape][i] == 'x' ? G.Colors[1] : Bg;
                EXPECT_EQ(At(img, 50000 + probes[i].x, -50000 + probes[i].y), want)
                    << Mode(aa) << " shape " << shape << " probe " << i;
            }
        }
}

TEST_F(PaintTest, PadColours)
{
    struct Case {
        const char* what;
        // photo is 0 for the normal view, 1 for the photo view of a pad covered by the mask and 2
        // for one with a mask opening. The pad's SolderMask flag is derived from it and is cleared
        // only for 1.
        uint8_t layer, via, selected, photo;
        TColor want;
    };
    PhotoView.MaskColor = 0x00BE00;
    const Case cases[] = {
        {"top copper", 1, 0, 0, 0, G.Colors[1]},
        {"bottom copper", 3, 0, 0, 0, G.Colors[3]},
        {"via", 1, 1, 0, 0, G.Colors[9]},
        {"selected via", 1, 1, 1, 0, G.SelectionColor},
        {"via on silkscreen is no via", 2, 1, 0, 0, G.Colors[2]},
        {"via in the photo view", 1, 1, 0, 1, PhotoView.MaskColor},
        {"via with a mask opening in the photo view", 1, 1, 0, 2, PhotoView.FinishColor},
    };
    for (const Case& c : cases)
        for (bool aa : {false, true}) {
            if (c.photo && !aa)
                continue;  // the GDI photo view recolours the table instead
            auto pad = mt::Pad(50000, -50000, 8000, 3000, PadRound, c.layer);
            pad->Via = c.via;
            pad->Selected = c.selected;
            pad->SolderMask = c.photo != 1;
            G.RealAnsichtOn = c.photo != 0;
            const QImage img = Paint(aa, *pad);
            G.RealAnsichtOn = 0;
            // 5000 from the centre: on the ring of copper between the drill of 3000 and the edge
            // of 8000.
            EXPECT_EQ(At(img, 55000, -50000), c.want) << c.what << ", " << Mode(aa);
        }
}

TEST_F(PaintTest, BareHolePaintsNoCopperButCutsItsClearance)
{
    for (bool aa : {false, true}) {
        // A drill as large as the pad makes a bare hole. The cleared disc has a radius of 3000 +
        // 4000 = 7000, so the probe at 5000 shows the background and the one at 10000 the plane.
        auto hole = mt::Pad(50000, -50000, 3000, 3000, PadRound, 1);
        hole->Clearance = 4000;
        ASSERT_TRUE(IsBareHole(*hole));
        EXPECT_EQ(At(Paint(aa, *hole), 50000, -50000), Bg) << Mode(aa);

        // On a ground plane the clearance (drill + clearance) shows the background.
        G.LayerPaintColor = 0x336699;
        // The ground plane is filled in first. In anti-aliased mode the AGG layer has a bitmap of
        // its own, which gets the same fill, or the cut could not be told from an empty picture.
        const QImage cut = PaintPicture(aa, QSize(200, 200), [&](pf::Canvas& c) {
            c.brush().color = pf::TColor(0x336699);
            c.fillRect(0, 0, 200000, -200000);
            if (aa)
                AggLayer().AggBitmap.fill(pf::toQRgb(0x336699));
            PaintObjektClearance(*hole, c);
        });
        EXPECT_EQ(At(cut, 50000, -50000), Bg) << Mode(aa);
        EXPECT_EQ(At(cut, 55000, -50000), Bg) << Mode(aa);
        EXPECT_EQ(At(cut, 60000, -50000), 0x336699u) << Mode(aa);
    }
}

TEST_F(PaintTest, ShapeCodeZeroPaintsNothing)
{
    for (bool aa : {false, true}) {
        auto pad = mt::Pad(50000, -50000, 8000, 3000, PadRound, 1);
        pad->Form = 0;
        EXPECT_EQ(At(Paint(aa, *pad), 50000, -50000), Bg) << Mode(aa);
    }
}

TEST_F(PaintTest, PadClearanceGrowsTheShape)
{
    struct Case {
        uint8_t shape;
        // Along this axis the pad reaches 8000 from the centre; an elongated pad goes further
        // along the other, so both probes are taken here.
        bool alongX;  // the narrow axis
    };
    for (bool aa : {false, true})
        for (const Case c : {Case{PadRound, true}, Case{PadSquare, false}, Case{PadOblongX, false},
                             Case{PadOctagonY, true}, Case{PadRectX, false}}) {
            auto pad = mt::Pad(50000, -50000, 8000, 3000, c.shape, 1);
            pad->Clearance = 4000;
            // PaintPadClearance paints in the colour of the caller's pen, whereas
            // PaintObjektClearance picks the colour by itself. An unusual pen colour makes the
            // clearance easy to recognise.
            const QImage img = PaintPicture(aa, QSize(200, 200), [&](pf::Canvas& cv) {
                cv.pen().color = pf::TColor(0x123456);
                PaintPadClearance(*pad, cv);
            });
            // 8000 + 4000 along the narrow axis: inside at 11000, outside at 13000.
            const auto at = [&](double d) {
                return c.alongX ? At(img, 50000 + d, -50000) : At(img, 50000, -50000 + d);
            };
            EXPECT_EQ(at(11000), 0x123456u) << Mode(aa) << " shape " << int(c.shape);
            EXPECT_EQ(at(13000), Bg) << Mode(aa) << " shape " << int(c.shape);
        }
}

// The grown corners of a clearance go through the program-wide pad extra,
// which the outlines of oblong pads read: a paint must not leave it behind.
TEST_F(PaintTest, PadClearancePaintLeavesOtherOutlinesAlone)
{
    // The oblong pad is not painted. Its outline is computed before and after the square pad's
    // clearance is painted, and a leftover extra would change the second result.
    auto oblong = mt::Pad(20000, -20000, 5000, 2000, PadOblongX, 1);
    G.PadShapeExtra = 0;
    std::vector<TContourPoints> before;
    ObjektContourPoints(*oblong, before);
    for (bool aa : {false, true}) {
        auto square = mt::Pad(50000, -50000, 8000, 3000, PadSquare, 1);
        square->Clearance = 4000;
        PaintPicture(aa, QSize(200, 200), [&](pf::Canvas& cv) { PaintObjektClearance(*square, cv); });
        EXPECT_EQ(G.PadShapeExtra, 0) << Mode(aa);
        std::vector<TContourPoints> after;
        ObjektContourPoints(*oblong, after);
        EXPECT_EQ(after, before) << Mode(aa);
    }
}

// --- SMD pads ---

TEST_F(PaintTest, SmdPadAndItsGrownRectangles)
{
    for (bool aa : {false, true}) {
        // Half sides are 10000 and 5000. With the clearance they become 12000 and 7000, so (11000,
        // 6000) is covered and 13000 is not.
        auto smd = mt::Smd(50000, -50000, 20000, 10000, 1);
        smd->Clearance = 2000;
        QImage img = Paint(aa, *smd);
        EXPECT_EQ(At(img, 50000 + 9000, -50000 + 4000), G.Colors[1]) << Mode(aa);
        EXPECT_EQ(At(img, 50000 + 11000, -50000), Bg) << Mode(aa);
        // Clearance: sides + 2 x 2000.
        img = PaintPicture(aa, QSize(200, 200), [&](pf::Canvas& c) {
            c.pen().color = pf::TColor(0x123456);
            PaintSmdClearance(*smd, c);
        });
        EXPECT_EQ(At(img, 50000 + 11000, -50000 + 6000), 0x123456u) << Mode(aa);
        EXPECT_EQ(At(img, 50000 + 13000, -50000), Bg) << Mode(aa);
        // Printed masks: sides + 2 x the SMD mask offset, never below 0.
        G.PrintPainting = 1;
        // The printed mask grows the half sides to 13000 and 8000. An offset of -20000 would give
        // a side of 20000 - 40000, below zero, and nothing may be painted then.
        G.MaskOffsetSMD = 3000;
        img = Paint(aa, *smd);
        EXPECT_EQ(At(img, 50000 + 12000, -50000 + 7000), G.Colors[1]) << Mode(aa);
        G.MaskOffsetSMD = -20000;
        img = Paint(aa, *smd);
        EXPECT_EQ(At(img, 50000, -50000), Bg) << Mode(aa) << ": shrunk to nothing";
        // Switched off inside the loop, or the second mode would start with the plain pad painted
        // as a mask.
        G.PrintPainting = 0;
    }
}

// --- Rings ---

TEST_F(PaintTest, ArcsRunCounterClockwiseOnTheBoard)
{
    // An arc from 0 to 90 degrees lies in the upper right quarter.
    for (bool aa : {false, true}) {
        auto arc = mt::Ring(50000, -50000, 30000, 20000, 0, 90000, 1);
        const QImage img = Paint(aa, *arc);
        // Middle of the band, at radius 25000: each coordinate is about 17678 from the centre.
        // Board y points up, so adding m goes up.
        const double m = 25000 / std::sqrt(2.0);
        EXPECT_EQ(At(img, 50000 + m, -50000 + m), G.Colors[1]) << Mode(aa);
        EXPECT_EQ(At(img, 50000 - m, -50000 - m), Bg) << Mode(aa);
        EXPECT_EQ(At(img, 50000 - m, -50000 + m), Bg) << Mode(aa);
        EXPECT_EQ(At(img, 50000, -50000), Bg) << Mode(aa) << ": open arc, no fill";
    }
}

// At radius 25000 a sweep of 0.05 degrees is about 22 units long, far less than a pixel of 500. It
// must neither vanish nor turn into a full ring, which the probe on the opposite side checks. The
// round ends have a radius of 5000, half the band: 3500 is inside and 7000 outside.
TEST_F(PaintTest, ArcOfATinySweepIsADot)
{
    // 90 to 90.05 degrees: as wide as the ring, round at both ends.
    auto arc = mt::Ring(50000, -50000, 30000, 20000, 90000, 90050, 1);
    const QImage img = Paint(true, *arc);
    EXPECT_EQ(At(img, 50000, -50000 + 25000), G.Colors[1]);
    EXPECT_EQ(At(img, 50000 - 3500, -50000 + 25000), G.Colors[1]);
    EXPECT_EQ(At(img, 50000 + 7000, -50000 + 25000), Bg);
    EXPECT_EQ(At(img, 50000, -50000 - 25000), Bg);
}

TEST_F(PaintTest, FilledArcIsAChordNotAPie)
{
    for (bool aa : {false, true}) {
        auto arc = mt::Ring(50000, -50000, 30000, 28000, 0, 90000, 1);
        // The chord joins the points at 0 and 90 degrees, so along it the offsets x + y from the
        // centre add up to about 30000. The probe at (4000, 4000) makes 8000 and lies on the
        // centre's side, where a pie would be filled.
        arc->Fill = 1;
        const QImage img = Paint(aa, *arc);
        // Between the arc and the straight line from start to stop: filled.
        EXPECT_EQ(At(img, 50000 + 20000, -50000 + 20000), G.Colors[1]) << Mode(aa);
        // The centre lies on the pie's side of the chord: not filled.
        EXPECT_EQ(At(img, 50000 + 4000, -50000 + 4000), Bg) << Mode(aa);
    }
}

TEST_F(PaintTest, FullRingAndItsClearance)
{
    for (bool aa : {false, true}) {
        // Equal start and stop angles mean the full circle, not an empty arc. The clearance widens
        // the band on both sides, from 20000..30000 to 16000..34000.
        auto ring = mt::Ring(50000, -50000, 30000, 20000, 0, 0, 1);
        ring->Clearance = 4000;
        QImage img = Paint(aa, *ring);
        for (double a : {0.0, 90.0, 180.0, 270.0, 45.0}) {
            const double r = a * std::numbers::pi / 180;
            EXPECT_EQ(At(img, 50000 + 25000 * std::cos(r), -50000 + 25000 * std::sin(r)), G.Colors[1])
                << Mode(aa) << " at " << a;
        }
        EXPECT_EQ(At(img, 50000, -50000), Bg);
        img = PaintPicture(aa, QSize(200, 200), [&](pf::Canvas& c) {
            c.pen().color = pf::TColor(0x123456);
            PaintRingClearance(*ring, c);
        });
        EXPECT_EQ(At(img, 50000 + 33000, -50000), 0x123456u) << Mode(aa);
        EXPECT_EQ(At(img, 50000 + 17000, -50000), 0x123456u) << Mode(aa);
        EXPECT_EQ(At(img, 50000 + 15000, -50000), Bg) << Mode(aa);
    }
}

// --- Tracks ---

TEST_F(PaintTest, TrackOfCoincidentVerticesIsARoundDot)
{
    for (bool aa : {false, true}) {
        // Both vertices coincide, so there is no direction to stroke along; a disc of radius 5000
        // must remain. The probe 4000 right of and 4000 below the centre is 5657 away, outside the
        // disc but inside a square of the same width.
        auto dot = mt::Track({P(50000, -50000), P(50000, -50000)}, 10000, 1);
        const QImage img = Paint(aa, *dot);
        EXPECT_EQ(At(img, 50000, -50000), G.Colors[1]) << Mode(aa);
        EXPECT_EQ(At(img, 53500, -50000), G.Colors[1]) << Mode(aa);
        EXPECT_EQ(At(img, 50000, -53500), G.Colors[1]) << Mode(aa);
        EXPECT_EQ(At(img, 54000, -54000), Bg) << Mode(aa) << ": round, not square";
        EXPECT_EQ(At(img, 57000, -50000), Bg) << Mode(aa);
    }
}

TEST_F(PaintTest, FarOffVerticesDoNotWrapAround)
{
    // At one pixel per unit, points as far out as a project file allows lie
    // beyond the rasterizer's range.
    G.Zoom = 1;
    // The track starts in the picture and ends far to the right of it, so its visible part must
    // still be painted. The pad lies wholly outside and would show up only if its coordinates
    // wrapped round.
    auto track = mt::Track({P(40, -50), P(2.6e8, -50)}, 8, 1);
    auto pad = mt::Pad(-2e8, 2e8, 1e8, 1e7, PadRound, 3);
    for (bool aa : {false, true}) {
        const QImage img = PaintPicture(aa, QSize(200, 200), [&](pf::Canvas& c) {
            PaintObjekt(*track, c);
            PaintObjekt(*pad, c);
        });
        EXPECT_EQ(At(img, 150, -50), G.Colors[1]) << Mode(aa);
        EXPECT_EQ(At(img, 150, -60), Bg) << Mode(aa);
        EXPECT_EQ(At(img, 150, -150), Bg) << Mode(aa);
    }
}

// Bit 0 of Form makes the start of a track square, bit 1 its end. A cap probe sits 4000 beyond the
// end and 4000 to the side, 5657 from the vertex: past a round cap of radius 5000 but within a
// square one.
TEST_F(PaintTest, FlatTrackEndsAreSquare)
{
    for (bool aa : {false, true})
        for (uint8_t form : {0, 1, 2, 3}) {
            auto track = mt::Track({P(40000, -50000), P(80000, -50000)}, 10000, 1);
            track->Form = form;
            const QImage img = Paint(aa, *track);
            // Just beyond an end, off the centre line: only a square cap reaches there.
            const TColor start = At(img, 40000 - 4000, -50000 + 4000);
            const TColor end = At(img, 80000 + 4000, -50000 - 4000);
            EXPECT_EQ(start, (form & 1) ? G.Colors[1] : Bg) << Mode(aa) << " form " << int(form);
            EXPECT_EQ(end, (form & 2) ? G.Colors[1] : Bg) << Mode(aa) << " form " << int(form);
            EXPECT_EQ(At(img, 60000, -50000 + 4000), G.Colors[1]);
            EXPECT_EQ(At(img, 60000, -50000 + 6000), Bg);
        }
}

// With transparent layers a painted area blends with what is below it. The flat caps of Form 3
// overlap the stroke, so blending the two one after the other would apply the colour twice near
// the end.
TEST_F(PaintTest, FlatCapAndStrokeBlendAsOneArea)
{
    G.TransparentLayers = 1;
    auto track = mt::Track({P(40000, -50000), P(80000, -50000)}, 10000, 1);
    track->Form = 3;
    const QImage img = PaintPicture(true, QSize(200, 200), [&](pf::Canvas& c) {
        AggSelectBlender(TAggBlender::Normal);
        PaintObjekt(*track, c);
    });
    // Inside the round end the cap and the stroke overlap: added once.
    EXPECT_EQ(At(img, 80000 + 1000, -50000), G.Colors[1]);
    EXPECT_EQ(At(img, 80000 + 4000, -50000 - 4000), G.Colors[1]);
}

TEST_F(PaintTest, TrackClearanceAndKeepOutTracks)
{
    for (bool aa : {false, true}) {
        auto track = mt::Track({P(40000, -50000), P(80000, -50000)}, 4000, 1);
        track->Clearance = 3000;
        QImage img = PaintPicture(aa, QSize(200, 200), [&](pf::Canvas& c) {
            c.pen().color = pf::TColor(0x123456);
            PaintTrackClearance(*track, c);
        });
        EXPECT_EQ(At(img, 60000, -50000 + 4500), 0x123456u) << Mode(aa);  // 2000 + 3000 half width
        EXPECT_EQ(At(img, 60000, -50000 + 6000), Bg) << Mode(aa);

        track->KeepOut = 1;
        img = Paint(aa, *track);
        EXPECT_EQ(At(img, 60000, -50000), Bg) << Mode(aa) << ": an unselected keep-out is not painted";
        track->Selected = 1;
        img = Paint(aa, *track);
        EXPECT_EQ(At(img, 60000, -50000), G.SelectionColor) << Mode(aa);
        img = PaintPicture(aa, QSize(200, 200), [&](pf::Canvas& c) { PaintObjektClearance(*track, c); });
        EXPECT_EQ(At(img, 60000, -50000), Bg) << Mode(aa) << ": nor cut out while selected";
    }
}

// The marker needs both the Autorouted flag and tool mode 11. It is a narrow line along the centre
// of the track, so 3500 off the centre, within the half width of 4000, the copper colour stays in
// both tool modes.
TEST_F(PaintTest, AutorouterMarkerOnlyInTheAutorouteTool)
{
    for (bool aa : {false, true})
        for (uint8_t mode : {0, 11}) {
            auto track = mt::Track({P(40000, -50000), P(80000, -50000)}, 8000, 1);
            track->Autorouted = 1;
            G.ToolMode = mode;
            const QImage img = Paint(aa, *track);
            EXPECT_EQ(At(img, 60000, -50000), mode == 11 ? G.Colors[8] : G.Colors[1]) << Mode(aa);
            EXPECT_EQ(At(img, 60000, -50000 + 3500), G.Colors[1]) << Mode(aa);
        }
}

// --- Zones ---

// Centres of the runs of `colour` along a row of the picture.
std::vector<double> RunCentres(const QImage& img, int row, TColor colour)
{
    std::vector<double> centres;
    int start = -1;
    // Goes one column past the picture, where the width test fails before a pixel is read, so a
    // run that touches the right edge is closed too.
    for (int x = 0; x <= img.width(); ++x) {
        const bool on = x < img.width() && TColor(pf::fromQRgb(img.pixel(x, row))) == colour;
        if (on && start < 0)
            start = x;
        if (!on && start >= 0) {
            // x is the first column after the run, so the last one in it is x - 1: columns 20 to
            // 23 give 21.5.
            centres.push_back((start + x - 1) / 2.0);
            start = -1;
        }
    }
    return centres;
}

TEST_F(PaintTest, HatchedZoneHatchPitch)
{
    struct Case {
        uint8_t autoHatch;
        int32_t param, width;
        double pitchPx;
    };
    const Case cases[] = {
        {0, 10000, 1000, 20},  // 1 mm given: 20 px
        {0, 1000, 1000, 10},   // too fine: raised to 5000 units
        {1, 0, 0, 10},         // automatic with width 0: 5000 units
        {1, 0, 6000, 24},      // automatic: twice the outline width
    };
    for (bool aa : {false, true})
        for (const Case& c : cases) {
            auto zone = mt::Zone({P(2000, -2000), P(182000, -2000), P(182000, -182000), P(2000, -182000)}, c.width, 1);
            // For a zone the Thermal flag means a hatched fill instead of a solid one.
            zone->Thermal = 1;
            zone->AutoHatch = c.autoHatch;
            zone->Param = c.param;
            const QImage img = Paint(aa, *zone, QSize(400, 400));
            // A row between horizontal hatch lines: y half a pitch off a line.
            const int row = int(std::lround(c.pitchPx * 4.5));
            // Four and a half pitches down, the row crosses vertical hatch lines only, for example
            // row 90 at a pitch of 20; on a horizontal line the whole row would be one run.
            std::vector<double> runs = RunCentres(img, row, G.Colors[1]);
            // Drop the zone's outline at both ends.
            ASSERT_GE(runs.size(), 4u) << Mode(aa);
            runs.erase(runs.begin());
            runs.pop_back();
            for (size_t i = 1; i < runs.size(); ++i)
                EXPECT_NEAR(runs[i] - runs[i - 1], c.pitchPx, 1.01) << Mode(aa) << " param " << c.param;
            // Hatch lines lie on multiples of the pitch; halfway between them the zone is open.
            const double pitch = c.pitchPx * 500;
            // For a pitch of 10000 units, 92000 / 10000 is 9.2, so mid is 9.5 x 10000 = 95000 and
            // the line probed next to it lies at 90000.
            const double mid = (std::floor(92000 / pitch) + 0.5) * pitch;
            EXPECT_EQ(At(img, mid, -mid), Bg) << Mode(aa) << ": between the lines the zone is open";
            EXPECT_EQ(At(img, mid - pitch / 2, -mid), G.Colors[1]) << Mode(aa) << ": on a line";
        }
}

TEST_F(PaintTest, SolidZoneAndItsClearance)
{
    for (bool aa : {false, true}) {
        // The outline is 2000 wide and half of it lies outside the vertices, so the copper ends at
        // 81000 and the clearance at 85000.
        auto zone = mt::Zone({P(20000, -20000), P(80000, -20000), P(80000, -80000), P(20000, -80000)}, 2000, 3);
        zone->Clearance = 4000;
        QImage img = Paint(aa, *zone);
        EXPECT_EQ(At(img, 50000, -50000), G.Colors[3]) << Mode(aa);
        EXPECT_EQ(At(img, 80500, -50000), G.Colors[3]) << Mode(aa) << ": outline width";
        EXPECT_EQ(At(img, 82000, -50000), Bg) << Mode(aa);
        img = PaintPicture(aa, QSize(200, 200), [&](pf::Canvas& c) {
            c.pen().color = pf::TColor(0x123456);
            PaintZoneClearance(*zone, c);
        });
        EXPECT_EQ(At(img, 84500, -50000), 0x123456u) << Mode(aa) << ": 1000 + 4000 beyond the edge";
        EXPECT_EQ(At(img, 50000, -50000), 0x123456u) << Mode(aa);
        EXPECT_EQ(At(img, 86000, -50000), Bg) << Mode(aa);
    }
}

// The clearance of a hatched zone is cut as if the zone were solid, or islands of the ground plane
// would remain between the hatch lines. KeepOut is read back at the end because painting the cut
// must not leave that flag changed.
TEST_F(PaintTest, HatchedZoneCutsOutItsWholeArea)
{
    for (bool aa : {false, true}) {
        auto zone = mt::Zone({P(20000, -20000), P(80000, -20000), P(80000, -80000), P(20000, -80000)}, 2000, 1);
        zone->Thermal = 1;
        zone->Clearance = 4000;
        const QImage img = PaintPicture(aa, QSize(200, 200), [&](pf::Canvas& c) {
            c.brush().color = pf::TColor(0x336699);
            c.fillRect(0, 0, 200000, -200000);
            if (aa)
                AggLayer().AggBitmap.fill(pf::toQRgb(0x336699));
            PaintObjektClearance(*zone, c);
        });
        EXPECT_EQ(At(img, 50000, -50000), Bg) << Mode(aa) << ": inside, between the hatch lines";
        EXPECT_EQ(At(img, 84500, -50000), Bg) << Mode(aa) << ": the clearance around it";
        EXPECT_EQ(At(img, 86000, -50000), 0x336699u) << Mode(aa);
        EXPECT_EQ(zone->KeepOut, 0) << "the zone is as before";
    }
}

TEST_F(PaintTest, KeepOutZonePaintedOnlyWhenSelectedOrPreviewed)
{
    for (bool aa : {false, true}) {
        auto zone = mt::Zone({P(20000, -20000), P(80000, -20000), P(80000, -80000), P(20000, -80000)}, 2000, 1);
        zone->KeepOut = 1;
        QImage img = Paint(aa, *zone);
        EXPECT_EQ(At(img, 20000, -50000), Bg) << Mode(aa);
        zone->Selected = 1;
        img = Paint(aa, *zone);
        EXPECT_EQ(At(img, 20000, -50000), G.SelectionColor) << Mode(aa) << ": the outline";
        EXPECT_EQ(At(img, 50000, -50000), Bg) << Mode(aa) << ": only the outline";
    }
}

TEST_F(PaintTest, ZonesOfAnySizePaintCompletely)
{
    // 7000 vertices: the bottom edge in tiny steps, then the two top corners.
    // A zone cut off after 5001 vertices would lose its top and paint nothing.
    std::vector<TFPoint> pts;
    // Steps of about 8.6 units, a small fraction of a pixel. The last one, i = 6997, lands on x =
    // 80000, so the side up to the top corner is vertical.
    for (int i = 0; i < 6998; ++i)
        pts.push_back(P(20000 + i * 60000.0 / 6997, -80000));
    pts.push_back(P(80000, -20000));
    pts.push_back(P(20000, -20000));
    ASSERT_EQ(pts.size(), 7000u);
    for (bool aa : {false, true}) {
        auto zone = mt::Zone(pts, 1000, 1);
        const QImage img = Paint(aa, *zone);
        EXPECT_EQ(At(img, 50000, -30000), G.Colors[1]) << Mode(aa);
        EXPECT_EQ(At(img, 50000, -50000), G.Colors[1]) << Mode(aa);
    }
}

TEST_F(PaintTest, MaskOnlyZoneIsAnOutlineWithADiagonalHatch)
{
    for (bool aa : {false, true}) {
        auto zone = mt::Zone({P(20000, -20000), P(80000, -20000), P(80000, -80000), P(20000, -80000)}, 2000, 1);
        zone->MaskOnly = 1;
        const QImage img = Paint(aa, *zone);
        int grey = 0, copper = 0;
        // Pixels 45 to 154 stay inside the outline, which runs along pixels 40 and 160 and is 4
        // pixels wide.
        for (int y = 45; y < 155; ++y)
            for (int x = 45; x < 155; ++x) {
                const TColor c = TColor(pf::fromQRgb(img.pixel(x, y)));
                const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
                grey += r > 0 && r == g && g == b && r <= 0x7F;
                copper += c == G.Colors[1];
            }
        EXPECT_GT(grey, 100) << Mode(aa) << ": the grey hatch";
        EXPECT_EQ(copper, 0) << Mode(aa) << ": no copper inside";
    }
}

// --- Texts ---

TEST_F(PaintTest, VectorTextStrokesAndHiddenLabels)
{
    for (bool aa : {false, true}) {
        // The stroke is 1500 wide, so with the clearance it reaches 750 + 2000 = 2750 from its
        // centre line and covers the probe at 2500.
        auto text = mt::Text(20000, -50000, {{P(20000, -50000), P(80000, -50000)}}, 0, 2);
        text->Clearance = 2000;
        QImage img = Paint(aa, *text);
        EXPECT_EQ(At(img, 50000, -50000), G.Colors[2]) << Mode(aa);
        img = PaintPicture(aa, QSize(200, 200), [&](pf::Canvas& c) {
            c.pen().color = pf::TColor(0x123456);
            PaintVectorTextClearance(*text, c);
        });
        EXPECT_EQ(At(img, 50000, -50000 + 2500), 0x123456u) << Mode(aa) << ": stroke 1500 wide + 2000";

        // A hidden component label is neither painted nor cut out.
        text->Form = 1;
        // Form 1 makes the text a component label and Fill 0 hides it. Both the copper and the
        // clearance painter have to heed that, or the ground plane would have a gap for an
        // invisible text.
        text->Fill = 0;
        img = Paint(aa, *text);
        EXPECT_EQ(At(img, 50000, -50000), Bg) << Mode(aa);
        img = PaintPicture(aa, QSize(200, 200), [&](pf::Canvas& c) {
            c.pen().color = pf::TColor(0x123456);
            PaintObjektClearance(*text, c);
        });
        EXPECT_EQ(At(img, 50000, -50000), Bg) << Mode(aa);
    }
}

// --- Entry points and colours ---

TEST_F(PaintTest, ClearanceColourFollowsThePaintingFlags)
{
    struct Case {
        const char* what;
        uint8_t preview, connectivity, printOne, printing;
        TColor want;
    };
    const TColor printColour = 0x00AA00;
    const Case cases[] = {
        {"plain: background", 0, 0, 0, 0, 0x101010},
        {"preview: dark grey", 1, 0, 0, 0, 0x464646},
        {"connectivity: black", 0, 1, 0, 0, 0x000000},
        {"printing: white", 0, 0, 0, 1, 0xFFFFFF},
        {"one colour printing", 0, 0, 1, 1, printColour},
        {"preview wins over connectivity", 1, 1, 0, 0, 0x464646},
    };
    // Not black, so that the plain background and the black of the connectivity picture give
    // different results.
    G.Colors[0] = 0x101010;
    for (const Case& c : cases) {
        auto pad = mt::Pad(50000, -50000, 8000, 3000, PadSquare, 1);
        pad->Clearance = 4000;
        // Printing is a flag of the element, while the other three belong to the global state;
        // those are set for one pass of the loop and restored at its end.
        pad->Printing = c.printing;
        ScopedPaintFlag preview(G.PreviewPainting, c.preview);
        ScopedPaintFlag connectivity(G.RenderingConnectivity, c.connectivity);
        ScopedPaintFlag printOne(G.PrintOneColor, c.printOne);
        pf::ScopedValue<TColor> colour(G.PrintColor, printColour);
        const QImage img = PaintPicture(false, QSize(200, 200), [&](pf::Canvas& cv) {
            cv.brush().color = pf::TColor(0x336699);
            cv.fillRect(0, 0, 200000, -200000);
            PaintObjektClearance(*pad, cv);
        });
        EXPECT_EQ(At(img, 50000 + 10000, -50000), c.want) << c.what;
    }
    EXPECT_EQ(G.PreviewPainting, 0) << "flags restored";
}

TEST_F(PaintTest, TransparentLayersUseMergeOrMaskAndPaintObjektRestoresThePenMode)
{
    G.TransparentLayers = 1;
    auto pad = mt::Pad(50000, -50000, 8000, 3000, PadRound, 1);
    // Merging suits a black background and masking a white one: OR with 0 and AND with 0xFFFFFF
    // both leave the element's own colour on empty ground.
    for (TColor bg : {TColor(0), TColor(0xFFFFFF)}) {
        G.Colors[0] = bg;
        QImage image(200, 200, QImage::Format_RGB32);
        pf::Canvas cv(image);
        SetObjektPen(*pad, cv);
        EXPECT_EQ(cv.pen().mode, bg ? pf::PenMode::Mask : pf::PenMode::Merge);
        // SetObjektPen leaves its mode in the pen. It is put back to Copy here, so the check after
        // PaintObjekt shows that the latter restores the caller's mode.
        cv.pen().mode = pf::PenMode::Copy;
        PaintObjekt(*pad, cv);
        EXPECT_EQ(cv.pen().mode, pf::PenMode::Copy);
    }
    // Previews and the photo view keep the caller's mode.
    ScopedPaintFlag preview(G.PreviewPainting, 1);
    QImage image(10, 10, QImage::Format_RGB32);
    pf::Canvas cv(image);
    SetObjektPen(*pad, cv);
    EXPECT_EQ(cv.pen().mode, pf::PenMode::Copy);
}

// The steps build on each other: flags and layer set earlier stay in force until they are changed,
// so a new rule has to be put where its preconditions hold.
TEST_F(PaintTest, ObjektColourRules)
{
    auto pad = mt::Pad(0, 0, 8000, 3000, PadRound, 3);
    EXPECT_EQ(ObjektColour(*pad), G.Colors[3]);
    pad->Layer = 0;
    EXPECT_EQ(ObjektColour(*pad), G.Colors[0]);
    pad->Layer = 1;
    G.MaskMode = 1;
    EXPECT_EQ(ObjektColour(*pad), G.Colors[7]) << "a pad with a mask opening in the mask tool";
    pad->SolderMask = 0;
    EXPECT_EQ(ObjektColour(*pad), G.Colors[1]);
    G.MaskMode = 0;
    // Photo view with anti-aliasing: openings of the viewed side are finished.
    G.RealAnsichtOn = 1;
    G.Antialias = 1;
    pad->SolderMask = 1;
    // The pad is on layer 1, the top, so its opening has the finish colour while the top is viewed
    // and the dark colour from the other side.
    PhotoView.TopViewed = 1;
    EXPECT_EQ(ObjektColour(*pad), PhotoView.FinishColor);
    PhotoView.TopViewed = 0;
    EXPECT_EQ(ObjektColour(*pad), PhotoView.DarkColor);
    pad->Via = 1;
    EXPECT_EQ(ObjektColour(*pad), PhotoView.FinishColor) << "a via is on both sides";
    PhotoView = TPhotoView();
    // Black bitmap export.
    G.RealAnsichtOn = 0;
    G.ViewMode = 2;
    G.BlackBitmapExport = 1;
    QImage image(10, 10, QImage::Format_RGB32);
    pf::Canvas cv(image);
    SetObjektPen(*pad, cv);
    EXPECT_EQ(cv.pen().color, pf::clBlack);
    G.RenderingConnectivity = 1;
    G.ViewMode = 0;
    SetObjektPen(*pad, cv);
    EXPECT_EQ(cv.pen().color, pf::clWhite) << "copper is white in connectivity bitmaps";
}

TEST_F(PaintTest, PaintInColourIgnoresSelectionAndViaColourAndRestoresTheElement)
{
    auto pad = mt::Pad(50000, -50000, 8000, 3000, PadRound, 1);
    pad->Via = 1;
    pad->Selected = 1;
    const QImage img = PaintPicture(false, QSize(200, 200),
                                    [&](pf::Canvas& c) { PaintObjektInColour(*pad, c, 0x00AA00); });
    EXPECT_EQ(At(img, 55000, -50000), 0x00AA00u);
    EXPECT_EQ(pad->Selected, 1);
    EXPECT_EQ(pad->Printing, 0);
}

TEST_F(PaintTest, ElementsNotDrawnAreSkipped)
{
    auto pad = mt::Pad(50000, -50000, 8000, 3000, PadRound, 1);
    pad->Drawn = 0;
    for (bool aa : {false, true})
        EXPECT_EQ(At(Paint(aa, *pad), 50000, -50000), Bg) << Mode(aa);
    const QImage img = PaintPicture(false, QSize(200, 200),
                                    [&](pf::Canvas& c) { PaintObjektInColour(*pad, c, 0x00AA00); });
    EXPECT_EQ(At(img, 50000, -50000), 0x00AA00u) << "printing paints it all the same";
}

TEST_F(PaintTest, XorPreviewDrawnTwiceLeavesThePictureAsItWas)
{
    // A mix of element kinds, with several pad shapes and a bare hole, so a painter that touches
    // some pixel differently from one pass to the next is caught.
    std::vector<std::unique_ptr<TObjekt>> all;
    all.push_back(mt::Pad(30000, -30000, 8000, 3000, PadRound, 1));
    all.push_back(mt::Pad(60000, -30000, 8000, 3000, PadOctagonX, 1));
    all.push_back(mt::Pad(90000, -30000, 8000, 3000, PadOblongY, 3));
    all.push_back(mt::Pad(120000, -30000, 3000, 3000, PadRound, 1));  // bare hole
    all.push_back(mt::Smd(150000, -30000, 20000, 10000, 1));
    all.push_back(mt::Track({P(20000, -70000), P(80000, -90000), P(120000, -70000)}, 6000, 1));
    all.push_back(mt::Zone({P(20000, -120000), P(80000, -120000), P(50000, -180000)}, 2000, 1));
    all.back()->Thermal = 1;
    all.push_back(mt::Ring(140000, -140000, 30000, 20000, 10000, 200000, 1));
    all.push_back(mt::Text(100000, -180000, {{P(100000, -180000), P(180000, -190000)}}, 0, 2));
    for (pf::PenMode mode : {pf::PenMode::Xor, pf::PenMode::NotXor}) {
        QImage image(200, 200, QImage::Format_RGB32);
        // The background varies from pixel to pixel, so the inversion is tried on many different
        // colours and not on one flat tone.
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x)
                image.setPixel(x, y, qRgb(x, y, (x * y) & 0xFF));
        const QImage before = image.copy();
        pf::Canvas cv(image);
        ApplyBoardViewMapping(cv);
        ScopedPaintFlag preview(G.PreviewPainting, 1);
        // Two full passes over the list, not each element twice in a row: the order must not
        // matter where elements overlap, and a pixel inverted an even number of times with the
        // same colour is back at its first value.
        for (int pass = 0; pass < 2; ++pass)
            for (auto& obj : all) {
                cv.pen().mode = mode;
                cv.pen().color = pf::TColor(G.MarkColor);
                PaintObjektInPenColour(*obj, cv);
            }
        EXPECT_EQ(bt_test::differingPixels(image, before, 0), 0);
        EXPECT_NE(image.pixel(60, 60), 0u);
    }
}

// --- Thermal spokes ---

TEST_F(PaintTest, ThermalSpokesReachBeyondTheClearance)
{
    G.LayerPaintColor = 0x0000C0;
    for (bool aa : {false, true}) {
        auto pad = mt::Pad(50000, -50000, 8000, 3000, PadRound, 1);
        pad->Clearance = 4000;
        pad->Thermal = 1;
        SetThermalSpokes(*pad, 0x01, 1);  // spoke 1 only: up
        // The spoke ends 2667 to either side of its centre line: 2000 is on it and 3500 is not.
        // Its tip at 12500 lies between the probes at 12000 and 13500.
        const QImage img = PaintPicture(aa, QSize(200, 200), [&](pf::Canvas& c) { PaintPadThermals(*pad, c, 1); });
        // 5333 wide, reaching 8000 + 4000 + 500 above the centre.
        EXPECT_EQ(At(img, 50000, -50000 + 12000), 0x0000C0u) << Mode(aa);
        EXPECT_EQ(At(img, 50000 + 2000, -50000 + 10000), 0x0000C0u) << Mode(aa);
        EXPECT_EQ(At(img, 50000 + 3500, -50000 + 10000), Bg) << Mode(aa);
        EXPECT_EQ(At(img, 50000, -50000 + 13500), Bg) << Mode(aa);
        EXPECT_EQ(At(img, 50000, -50000 - 10000), Bg) << Mode(aa) << ": spoke 5 is off";
        // Not on layer 2, and nothing without the thermal flag.
        EXPECT_EQ(At(PaintPicture(aa, QSize(200, 200), [&](pf::Canvas& c) { PaintPadThermals(*pad, c, 2); }), 50000,
                     -50000 + 12000),
                  Bg);
        pad->Thermal = 0;
        EXPECT_EQ(At(PaintPicture(aa, QSize(200, 200), [&](pf::Canvas& c) { PaintPadThermals(*pad, c, 1); }), 50000,
                     -50000 + 12000),
                  Bg);
    }
}

// PaintSmdThermals takes no layer, unlike PaintPadThermals: an SMD pad has its spokes in one byte
// whatever its layer, and bit 2 there is spoke 3. The colour is that of the ground plane, not the
// one of the pad's layer 3.
TEST_F(PaintTest, SmdSpokesUseTheTopByteAndTheGroundPlaneColour)
{
    G.LayerPaintColor = 0x0000C0;
    for (bool aa : {false, true}) {
        auto smd = mt::Smd(50000, -50000, 20000, 10000, 3);
        smd->Clearance = 4000;
        smd->Thermal = 1;
        smd->Spokes = 0x04;  // spoke 3: right, in the layer-1 byte although the pad is on layer 3
        const QImage img = PaintPicture(aa, QSize(200, 200), [&](pf::Canvas& c) { PaintSmdThermals(*smd, c); });
        EXPECT_EQ(At(img, 50000 + 14000, -50000), 0x0000C0u) << Mode(aa);  // 10000 + 4000 + 500
        EXPECT_EQ(At(img, 50000 + 15500, -50000), Bg) << Mode(aa);
        EXPECT_EQ(At(img, 50000 - 14000, -50000), Bg) << Mode(aa);
    }
}

// --- Handles and guides ---

TEST_F(PaintTest, HandlesOfASelectedTrack)
{
    for (bool aa : {false, true}) {
        auto track = mt::Track({P(40000, -50000), P(120000, -50000)}, 21000, 1);
        const QImage img = PaintPicture(aa, QSize(300, 200), [&](pf::Canvas& c) { PaintObjektHandles(*track, c); });
        // Vertex handle: radius 10000 (20 px), blue with a white rim.
        EXPECT_EQ(At(img, 40000, -50000), 0xFF0000u) << Mode(aa);
        EXPECT_EQ(At(img, 120000, -50000), 0xFF0000u) << Mode(aa);
        EXPECT_TRUE(Whitish(At(img, 120000 + 9500, -50000))) << Mode(aa);
        // Midpoint handle: a blue circle of radius 7000 (14 px) around an open middle.
        EXPECT_EQ(At(img, 80000, -50000), Bg) << Mode(aa);
        int blue = 0;
        // The midpoint at x = 80000 is pixel 160, so the circle's right side is expected near
        // pixel 174. A small range is searched because the two modes need not put the line on the
        // same pixel.
        for (int x = 170; x <= 176; ++x) {
            const QRgb c = img.pixel(x, 100);
            blue += qBlue(c) > 100 && qRed(c) == 0;
        }
        EXPECT_GT(blue, 0) << Mode(aa);
    }
    // Not in the mask tool, nor the test tool.
    auto track = mt::Track({P(40000, -50000), P(120000, -50000)}, 21000, 1);
    // The flags are switched on one at a time, so each must hide the handles by itself.
    for (auto* flag : {&G.MaskMode, &G.RenderingConnectivity}) {
        ScopedPaintFlag on(*flag, 1);
        const QImage img = PaintPicture(true, QSize(200, 200), [&](pf::Canvas& c) { PaintObjektHandles(*track, c); });
        EXPECT_EQ(At(img, 40000, -50000), Bg);
    }
}

TEST_F(PaintTest, SmallHandlesAreThreePixels)
{
    // A track 100 wide is thinner than a pixel, but its handle keeps a radius of 3 pixels, 1500
    // units. The rim probe at 1000 is 2 pixels out and the empty one at 2000 is 4.
    auto track = mt::Track({P(40000, -50000), P(120000, -50000)}, 100, 1);
    const QImage img = PaintPicture(true, QSize(200, 200), [&](pf::Canvas& c) { PaintObjektHandles(*track, c); });
    EXPECT_EQ(At(img, 40000, -50000), 0xFF0000u);
    EXPECT_TRUE(Whitish(At(img, 40000 + 1000, -50000))) << "rim between 1.5 and 3 px";
    EXPECT_EQ(At(img, 40000 + 2000, -50000), Bg);
}

TEST_F(PaintTest, AngleGuidesGreenAtMultiplesOf45Degrees)
{
    G.Antialias = 1;
    auto track = mt::Track({P(20000, -20000), P(100000, -100000), P(180000, -90000)}, 10000, 1);
    G.NodeIndex = 1;
    // PaintNodeAngleGuides is given no canvas, so the test uses the anti-aliased mode alone and
    // the lambda leaves its argument unused.
    const QImage img = PaintPicture(true, QSize(400, 250), [&](pf::Canvas&) { PaintNodeAngleGuides(*track); });
    // The first segment runs at 45 degrees: its guides are green; the second is not.
    const double q = 6000 / std::sqrt(2.0);
    EXPECT_EQ(At(img, 60000 + q, -60000 + q), 0x00FF00u);
    // The second segment climbs 10000 over 80000, about 7.1 degrees, so its guides are red,
    // 0x0000FF. The probe stands 6000 off its midpoint (140000, -95000) at a right angle, as the
    // green one did at (60000, -60000).
    const double a = std::atan2(10000.0, 80000.0);
    EXPECT_EQ(At(img, 140000 - 6000 * std::sin(a), -95000 + 6000 * std::cos(a)), 0x0000FFu);
    // A midpoint handle has no guides.
    G.NodeIndex = 10001;
    const QImage none = PaintPicture(true, QSize(400, 250), [&](pf::Canvas&) { PaintNodeAngleGuides(*track); });
    EXPECT_EQ(At(none, 60000 + q, -60000 + q), Bg);
}

}  // namespace
