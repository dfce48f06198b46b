#include "platiq/cam/gerber_file.h"

#include "gerber_check.h"
#include "platform/errors.h"
#include "platform/numeric.h"
#include "platiq/fixture_board.h"
#include "platiq/model/geometry.h"
#include "platiq/model/thermal.h"
#include "platiq/model/view_state.h"
#include "platiq/model/model_test_support.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace plq;
using mt::P;

namespace {

using Lines = std::vector<std::string>;

class GerberFileTest : public ModelTest {
protected:
    TGerberFile g;
};

}  // namespace

TEST_F(GerberFileTest, EmptyLayerIsAValidFile)
{
    g.BeginLayer("SILK_TOP");
    EXPECT_EQ(g.Contents(), QByteArray("%FSLAX34Y34*%\r\n%MOMM*%\r\n%LNSILK_TOP*%\r\nG71*\r\nG01*\r\n"
                                       "%LPD*%\r\nM02*\r\n"));
}

TEST_F(GerberFileTest, ApertureSizesAreMillimetresWithThreeDecimalsHalvesToEven)
{
    struct Case {
        int64_t units;
        const char* text;
    };
    const Case cases[] = {
        {0, "0.000"},      {5, "0.000"},       {15, "0.002"},       {20, "0.002"},   {25, "0.002"},
        {26, "0.003"},     {35, "0.004"},      {9995, "1.000"},     {10000, "1.000"}, {123456, "12.346"},
        {123455, "12.346"}, {123445, "12.344"}, {16000, "1.600"},    {-25, "-0.002"}, {-4, "0.000"},
        {2147483647, "214748.365"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GerberMillimetres(c.units), c.text) << c.units;
}

TEST_F(GerberFileTest, CoordinatesArePlainIntegersRoundedHalfToEven)
{
    // x, y of an element point; the y shift; and what the file says.
    struct Case {
        double x, y;
        int32_t offsetY;
        const char* line;
    };
    const Case cases[] = {
        {0, 0, 0, "X0Y0D02*"},
        {-0.4f, -0.5f, 0, "X0Y0D02*"},          // no "-0"
        {-1.5f, -2.5f, 0, "X-2Y-2D02*"},
        {2.5f, 3.5f, 0, "X2Y4D02*"},
        {123456.5f, -654321.5f, 0, "X123456Y-654322D02*"},
        {10, -1000000, 1000000, "X10Y0D02*"},
        // An element point is rounded before the shift: -0.5 -> 0, then + 999999.
        {0, -0.5f, 999999, "X0Y999999D02*"},
        {-9999999, 9999989, 0, "X-9999999Y9999989D02*"},  // the format's widest
    };
    for (const Case& c : cases) {
        TGerberFile f;
        f.OffsetY = c.offsetY;
        f.WriteRegion(*mt::Zone({P(c.x, c.y), P(c.x + 10, c.y), P(c.x, c.y + 10)}));
        EXPECT_EQ(f.BodyLines().at(1), c.line) << c.x << "," << c.y;
    }
    // One more digit would be read as another position.
    TGerberFile f;
    EXPECT_THROW(f.WriteRegion(*mt::Zone({P(0, 0), P(10000000, 0), P(0, 10)})), num::RangeError);
    EXPECT_THROW(f.WriteRegion(*mt::Zone({P(0, 0), P(10, 0), P(0, -10000000)})), num::RangeError);
}

TEST_F(GerberFileTest, PadCentresRoundTheShiftedValue)
{
    // With an odd shift the two roundings differ: 999999 + 0.5 -> 1000000,
    // where rounding 0.5 first would give 999999.
    g.OffsetY = 999999;
    auto pad = mt::Pad(2.5, 0.5, 8000, 4000);
    g.WritePad(*pad, 0);
    EXPECT_EQ(g.BodyLines().at(0), "X2Y1000000D02*");
}

TEST_F(GerberFileTest, MirroringTurnsXAroundTheMirrorWidth)
{
    g.Mirror = true;
    g.MirrorWidth = 1600000;
    g.MoveTo(100000, 5);
    g.LineTo(0, -7);
    g.LineTo(1700000, 0);
    EXPECT_EQ(g.BodyLines(), (Lines{"X1500000Y5D02*", "X1600000Y-7D01*", "X-100000Y0D01*"}));
    // The zero point as origin: mirror width 0 negates x.
    TGerberFile z;
    z.Mirror = true;
    z.MoveTo(100000, 5);
    z.MoveTo(0, 0);
    EXPECT_EQ(z.BodyLines(), (Lines{"X-100000Y5D02*", "X0Y0D02*"}));
}

TEST_F(GerberFileTest, AperturesAreSharedByEqualValuesOnlyAndSelectedEachTime)
{
    g.BeginLayer("COPPER_TOP");
    g.SetPenwidth(20);
    g.FlashPad(4000, 8000);
    g.FlashPad(3000, 8000);  // same circle, other drill: a D code of its own
    g.SetPenwidth(20);
    g.FlashRect(10000, 20000);
    g.FlashPad(4000, 8000);
    g.FlashRect(20000, 10000);
    EXPECT_EQ(g.Penwidth(), 20);
    ASSERT_EQ(g.Apertures().size(), 5u);
    EXPECT_EQ(g.FindAperture(TBlende::RoundPad, 3000, 8000, 0, 0)->Id, 12);
    EXPECT_EQ(g.FindAperture(TBlende::RoundPad, 3001, 8000, 0, 0), nullptr);
    EXPECT_EQ(g.Contents(),
              QByteArray("%FSLAX34Y34*%\r\n%MOMM*%\r\n%LNCOPPER_TOP*%\r\nG71*\r\nG01*\r\n"
                         "%ADD10C, 0.002*%\r\n"
                         "%ADD11C, 1.600*%\r\n"
                         "%ADD12C, 1.600*%\r\n"
                         "%ADD13R, 1.000X2.000*%\r\n"
                         "%ADD14R, 2.000X1.000*%\r\n"
                         "%LPD*%\r\n"
                         "G54D10*\r\nG54D11*\r\nD03*\r\nG54D12*\r\nD03*\r\nG54D10*\r\n"
                         "G54D13*\r\nD03*\r\nG54D11*\r\nD03*\r\nG54D14*\r\nD03*\r\n"
                         "M02*\r\n"));
}

TEST_F(GerberFileTest, BeginLayerSetsTheHeaderAndKeepsBodyAndApertures)
{
    g.BeginLayer("A");
    g.SetPenwidth(100);
    g.BeginLayer("B");
    g.SetPenwidth(200);  // must not take the D code of the first pen again
    EXPECT_TRUE(g.Contents().startsWith("%FSLAX34Y34*%\r\n%MOMM*%\r\n%LNB*%\r\nG71*\r\nG01*\r\n%ADD10C, 0.010*%\r\n"
                                        "%ADD11C, 0.020*%\r\n%LPD*%\r\n"));
    EXPECT_EQ(g.BodyLines(), (Lines{"%LPD*%", "G54D10*", "%LPD*%", "G54D11*"}));
}

TEST_F(GerberFileTest, PolarityRegionsAndPunchLayer)
{
    g.BeginRegion();
    g.EndRegion();
    g.ClearPolarity();
    g.DarkPolarity();
    g.Flash();
    g.BeginPunchLayer();
    EXPECT_EQ(g.BodyLines(), (Lines{"G36*", "G37*", "%LPC*%", "%LPD*%", "D03*", "%LNAUGENFREISTANZEN*%", "%LPC*%"}));
}

TEST_F(GerberFileTest, ArcRunsCounterClockwiseWithCentreOffsets)
{
    g.WriteArc({1000, 2000}, {3000, 2000}, {1000, 4000}, false);
    EXPECT_EQ(g.BodyLines(), (Lines{"G75*", "G01X3000Y2000D02*", "G03X1000Y4000I-2000J0D01*", "G01*"}));
}

TEST_F(GerberFileTest, FilledArcClosesItsRegionAndStrokesTheChord)
{
    g.WriteArc({1000, 2000}, {3000, 2000}, {1000, 4000}, true);
    EXPECT_EQ(g.BodyLines(),
              (Lines{"G75*", "G01X3000Y2000D02*", "G03X1000Y4000I-2000J0D01*", "G01*",  // the arc
                     "G36*", "G75*", "G01X3000Y2000D02*", "G03X1000Y4000I-2000J0D01*", "G01*",
                     "X3000Y2000D01*",  // back to the start: the region is closed
                     "G37*",
                     "X1000Y4000D02*", "X3000Y2000D01*"}));  // the chord, from the arc's end
}

TEST_F(GerberFileTest, FilledFullCircleNeedsNoClosingLine)
{
    g.WriteArc({0, 0}, {500, 0}, {500, 0}, true);
    EXPECT_EQ(g.BodyLines(),
              (Lines{"G75*", "G01X500Y0D02*", "G03X500Y0I-500J0D01*", "G01*", "G36*", "G75*", "G01X500Y0D02*",
                     "G03X500Y0I-500J0D01*", "G01*", "G37*", "X500Y0D02*", "X500Y0D01*"}));
}

TEST_F(GerberFileTest, MirroredArcSwapsItsEnds)
{
    g.Mirror = true;
    g.MirrorWidth = 10000;
    // Quarter arc from +x to +y around (1000, 2000); mirrored it runs from
    // the mirrored +y end (9000, 4000) to the mirrored +x end (7000, 2000).
    g.WriteArc({1000, 2000}, {3000, 2000}, {1000, 4000}, false);
    EXPECT_EQ(g.BodyLines(), (Lines{"G75*", "G01X9000Y4000D02*", "G03X7000Y2000I0J-2000D01*", "G01*"}));
}

TEST_F(GerberFileTest, PadShapes)
{
    g.OffsetY = 1000000;
    // Round: a flash of the outer radius plus the offset.
    g.WritePad(*mt::Pad(10000, -20000, 8000, 4000, PadRound), 1500);
    EXPECT_EQ(g.BodyLines(), (Lines{"X10000Y980000D02*", "G54D10*", "D03*"}));
    EXPECT_EQ(g.Apertures()[0].Size, 9500);
    EXPECT_EQ(g.Apertures()[0].HoleRadius, 4000);

    // Oblong: a stroke between the end-arc centres with a pen of the full width.
    TGerberFile o;
    o.WritePad(*mt::Pad(0, 0, 5000, 2000, PadOblongX), 250);
    EXPECT_EQ(o.BodyLines(), (Lines{"G54D10*", "X-5000Y0D02*", "X5000Y0D01*"}));
    EXPECT_EQ(o.Apertures()[0].Size, 10500);

    // Square without offset: its own corners, closed back to the first.
    TGerberFile s;
    s.WritePad(*mt::Pad(0, 0, 1000, 500, PadSquare), 0);
    EXPECT_EQ(s.BodyLines(), (Lines{"G36*", "X-1000Y1000D02*", "X1000Y1000D01*", "X1000Y-1000D01*",
                                    "X-1000Y-1000D01*", "X-1000Y1000D01*", "G37*"}));

    // Unknown shape codes write nothing.
    TGerberFile n;
    auto odd = mt::Pad(0, 0, 1000, 500, PadSquare);
    odd->Form = 0;
    n.WritePad(*odd, 0);
    odd->Form = 10;
    n.WritePad(*odd, 0);
    EXPECT_TRUE(n.BodyLines().empty());
}

TEST_F(GerberFileTest, GrownPadCornersFollowThePadsTurn)
{
    // A 2:1 rectangle turned by 30 degrees, grown by 1000: the corners are
    // those of the unturned grown rectangle turned the same way.
    auto pad = mt::Pad(50000, 50000, 4000, 1000, PadRectX);
    RotatePointList(pad->Points, pad->Pos, -30);
    g.WritePad(*pad, 1000);
    const Lines lines = g.BodyLines();
    ASSERT_EQ(lines.size(), 7u);
    const std::vector<TFPoint> unturned = {P(50000 - 9000, 55000), P(50000 + 9000, 55000), P(50000 + 9000, 45000),
                                           P(50000 - 9000, 45000)};
    for (size_t k = 0; k < 4; ++k) {
        const TPoint want = FPointToPoint(RotateFPoint(unturned[k], pad->Pos, -30));
        const std::string op = k == 0 ? "D02*" : "D01*";
        EXPECT_EQ(lines[k + 1], "X" + std::to_string(want.x) + "Y" + std::to_string(want.y) + op);
    }
    // The octagon's first edge is its second one.
    TGerberFile o;
    auto oct = mt::Pad(0, 0, 4000, 1000, PadOctagon);
    RotatePointList(oct->Points, oct->Pos, -45);
    o.WritePad(*oct, 500);
    const TPoint first = FPointToPoint(RotateFPoint(PadShapePoints(oct->Pos, 500, 4000, PadOctagon)[0], oct->Pos, -45));
    EXPECT_EQ(o.BodyLines().at(1), "X" + std::to_string(first.x) + "Y" + std::to_string(first.y) + "D02*");
    EXPECT_EQ(o.BodyLines().size(), 11u);  // G36, 8 corners, closing line, G37
}

TEST_F(GerberFileTest, SmdPadsFlashWhenStraightAndAreRegionsWhenTurned)
{
    g.OffsetY = 100;
    auto straight = mt::Smd(10000, 20000, 3000, 10000);
    g.WriteSmdPad(*straight);
    EXPECT_EQ(g.BodyLines(), (Lines{"X10000Y20100D02*", "G54D10*", "D03*"}));
    EXPECT_EQ(g.Apertures()[0].RectX, 3000);
    EXPECT_EQ(g.Apertures()[0].RectY, 10000);

    // Turned by 89.95 degrees: still a flash, with its sides exchanged.
    TGerberFile n;
    auto nearly = mt::Smd(0, 0, 3000, 10000);
    RotatePointList(nearly->Points, P(0, 0), -89.95);
    n.WriteSmdPad(*nearly);
    ASSERT_EQ(n.Apertures().size(), 1u);
    EXPECT_EQ(n.Apertures()[0].RectX, 10000);
    EXPECT_EQ(n.Apertures()[0].RectY, 3000);
    EXPECT_EQ(n.BodyLines().at(0), "X0Y0D02*");

    // 45 degrees: a four-corner region.
    TGerberFile d;
    auto diag = mt::Smd(0, 0, 3000, 10000);
    RotatePointList(diag->Points, P(0, 0), -45);
    d.WriteSmdPad(*diag);
    EXPECT_TRUE(d.Apertures().empty());
    const Lines lines = d.BodyLines();
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines.front(), "G36*");
    EXPECT_EQ(lines.back(), "G37*");
    const TPoint c0 = FPointToPoint(diag->Points[0]);
    EXPECT_EQ(lines[1], "X" + std::to_string(c0.x) + "Y" + std::to_string(c0.y) + "D02*");
    EXPECT_EQ(lines[5], "X" + std::to_string(c0.x) + "Y" + std::to_string(c0.y) + "D01*");
}

TEST_F(GerberFileTest, ClosedRegionIsNotClosedTwice)
{
    g.WriteRegion(*mt::Zone({P(0, 0), P(100, 0), P(100, 100), P(0.4f, -0.4f)}));
    EXPECT_EQ(g.BodyLines(), (Lines{"G36*", "X0Y0D02*", "X100Y0D01*", "X100Y100D01*", "X0Y0D01*", "G37*"}));
    TGerberFile open;
    open.WriteRegion(*mt::Zone({P(0, 0), P(100, 0), P(100, 100)}));
    EXPECT_EQ(open.BodyLines(), (Lines{"G36*", "X0Y0D02*", "X100Y0D01*", "X100Y100D01*", "X0Y0D01*", "G37*"}));
    // Fewer than three corners enclose nothing.
    TGerberFile thin;
    thin.WriteRegion(*mt::Zone({P(0, 0), P(100, 0)}));
    thin.WriteRegion(*mt::Zone({}));
    EXPECT_TRUE(thin.BodyLines().empty());
}

TEST_F(GerberFileTest, SaveFileWritesCrLfLinesAndReplacesAnOldFile)
{
    QTemporaryDir dir;
    g.OutputPath = dir.filePath("out.gbr");
    bt_test::writeAll(g.OutputPath, "old and longer than the new file........................................");
    g.BeginLayer("OUTLINE");
    g.SaveFile();
    EXPECT_EQ(bt_test::readAll(g.OutputPath), g.Contents());
}

TEST_F(GerberFileTest, SaveFileFailureNamesTheFileAndLeavesNoFile)
{
    QTemporaryDir dir;
    g.OutputPath = dir.filePath("missing/out.gbr");
    g.BeginLayer("OUTLINE");
    try {
        g.SaveFile();
        FAIL() << "no error";
    } catch (const pf::IoError& e) {
        EXPECT_TRUE(e.message().contains("out.gbr")) << e.message().toStdString();
    }
    EXPECT_FALSE(QFile::exists(g.OutputPath));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

// Everything the writer can produce by itself, read back by gerbv and by our
// own reader: no warnings, every region closed.
TEST_F(GerberFileTest, WriterOutputReadsCleanlyInGerbv)
{
    QTemporaryDir dir;
    g.OutputPath = dir.filePath("all.gbr");
    g.OffsetY = 200000;
    g.BeginLayer("COPPER_TOP");
    g.SetPenwidth(20);
    g.MoveTo(0, 0);
    g.LineTo(300000, 0);
    for (uint8_t shape = PadRound; shape <= PadRectY; ++shape) {
        auto pad = mt::Pad(20000 + shape * 30000, -30000, 8000, 4000, shape);
        RotatePointList(pad->Points, pad->Pos, -20);
        g.WritePad(*pad, shape % 2 ? 0 : 2000);
    }
    for (const double turn : {0.0, 45.0, 89.95, 90.0, 180.0, 30.0}) {
        auto smd = mt::Smd(20000 + turn * 1500, -80000, 15000, 8000);
        RotatePointList(smd->Points, P(20000 + turn * 1500, -80000), -turn);
        g.WriteSmdPad(*smd);
    }
    g.SetPenwidth(3000);
    g.WriteArc({50000, 70000}, {60000, 70000}, {60000, 70000}, false);
    g.WriteArc({100000, 70000}, {110000, 70000}, {90000, 70000}, true);
    g.WriteArc({150000, 70000}, {140000, 70000}, {160000, 70000}, true);
    g.WriteArc({200000, 70000}, {210000, 70000}, {210000, 70000}, true);
    g.ClearPolarity();
    g.WriteRegion(*mt::Zone({P(230000, -130000), P(280000, -130000), P(280000, -170000), P(230000, -130000)}));
    g.DarkPolarity();
    g.BeginPunchLayer();
    g.MoveTo(30000, 170000);
    g.SetPenwidth(8000);
    g.Flash();
    g.SaveFile();
    const QByteArray content = bt_test::readAll(g.OutputPath);
    EXPECT_EQ(gc::CheckGerber(content), QStringList());
    const gc::Rendering r = gc::RenderWithGerbv(g.OutputPath, 300, 0, 0, 30, 20);
    ASSERT_TRUE(r.ran) << r.messages.toStdString();
    EXPECT_EQ(r.messages, "");
    EXPECT_GT(gc::CountLit(r.image), 1000);
}

TEST_F(GerberFileTest, OurReaderFindsOpenRegionsAndUndefinedApertures)
{
    const QByteArray header = "%FSLAX34Y34*%\r\n%MOMM*%\r\n%LNX*%\r\nG71*\r\nG01*\r\n";
    EXPECT_EQ(gc::CheckGerber(header + "%ADD10C, 0.100*%\r\n%LPD*%\r\nG54D10*\r\nM02*\r\n"), QStringList());
    EXPECT_EQ(gc::CheckGerber(header + "G54D11*\r\nM02*\r\n").size(), 1);
    EXPECT_EQ(gc::CheckGerber(header + "G36*\r\nX0Y0D02*\r\nX5Y0D01*\r\nX5Y5D01*\r\nG37*\r\nM02*\r\n").size(), 1);
    EXPECT_EQ(gc::CheckGerber(header + "G36*\r\nG75*\r\nG01X5Y0D02*\r\nG03X-5Y0I-5J0D01*\r\nG01*\r\nG37*\r\nM02*\r\n")
                  .size(),
              1);
    EXPECT_EQ(gc::CheckGerber(header + "X0Y0D02*\nM02*\r\n").size(), 1);
    EXPECT_EQ(gc::CheckGerber(header + "G36*\r\nX0Y0D03*\r\nG37*\r\nM02*").size(), 3);  // flash in a region, no CR LF, no end
}

// --- Whole elements ---

TEST_F(GerberFileTest, ZonesSolidHatchedAndKeepOut)
{
    // Solid, first point repeated at the end: neither the region nor the
    // outline is closed a second time.
    auto solid = mt::Zone({P(0, 0), P(10000, 0), P(10000, 10000), P(0, 0)}, 500);
    g.WriteObjekt(*solid, 0, false);
    EXPECT_EQ(g.BodyLines(), (Lines{"G36*", "X0Y0D02*", "X10000Y0D01*", "X10000Y10000D01*", "X0Y0D01*", "G37*",
                                    "G54D10*", "X0Y0D02*", "X10000Y0D01*", "X10000Y10000D01*", "X0Y0D01*"}));

    // No outline stroke for width 0.
    TGerberFile bare;
    auto thin = mt::Zone({P(0, 0), P(10000, 0), P(10000, 10000)}, 0);
    bare.WriteObjekt(*thin, 0, false);
    EXPECT_EQ(bare.BodyLines().back(), "G37*");
    EXPECT_TRUE(bare.Apertures().empty());

    // Hatched with the automatic pitch of twice a 1000 outline: raised to
    // 5000, pen 2500; then the outline with its own pen.
    TGerberFile hatched;
    auto h = mt::Zone({P(0, 0), P(20000, 0), P(20000, 20000), P(0, 20000)}, 1000);
    h->Thermal = 1;
    hatched.WriteObjekt(*h, 0, false);
    ASSERT_EQ(hatched.Apertures().size(), 2u);
    EXPECT_EQ(hatched.Apertures()[0].Size, 2500);
    EXPECT_EQ(hatched.Apertures()[1].Size, 1000);
    const Lines hl = hatched.BodyLines();
    EXPECT_EQ(std::count(hl.begin(), hl.end(), "G36*"), 0);
    EXPECT_EQ(hl.size(), 1 + ZoneHatchLines(*h, 5000).size() + 1 + 5);

    // A hatched keep-out area and any zone in the clearance pass are solid.
    for (const bool keepOut : {true, false}) {
        TGerberFile k;
        h->KeepOut = keepOut;
        k.WriteObjekt(*h, 0, !keepOut);
        EXPECT_EQ(k.BodyLines().front(), "G36*");
        EXPECT_EQ(k.Apertures().size(), 1u) << "only the outline pen";
    }
}

TEST_F(GerberFileTest, RingsFullPartialAndAlmostFull)
{
    // 0.05 degrees apart, or 359.95: a full circle from angle 0.
    for (const auto& [start, stop] : {std::pair{10000, 10050}, std::pair{0, 359950}, std::pair{0, 0}}) {
        TGerberFile f;
        f.OffsetY = 1000;
        f.WriteObjekt(*mt::Ring(5000, -1000, 2000, 1000, start, stop), 0, false);
        EXPECT_EQ(f.BodyLines(), (Lines{"G54D10*", "G75*", "G01X6500Y0D02*", "G03X6500Y0I-1500J0D01*", "G01*"}))
            << start << " " << stop;
        EXPECT_EQ(f.Apertures()[0].Size, 1000);
    }
    // A quarter arc from 0 to 90 degrees on the mid radius, grown by 500 on
    // each side: pen 2000, radius still 1500.
    TGerberFile q;
    auto ring = mt::Ring(0, 0, 2000, 1000, 0, 90000);
    q.WriteObjekt(*ring, 500, true);
    EXPECT_EQ(q.BodyLines(), (Lines{"G54D10*", "G75*", "G01X1500Y0D02*", "G03X0Y1500I-1500J0D01*", "G01*"}));
    EXPECT_EQ(q.Apertures()[0].Size, 2000);
    EXPECT_EQ(ring->Size1, 2000);
    EXPECT_EQ(ring->Size2, 1000);
}

TEST_F(GerberFileTest, TracksWithRoundAndFlatEnds)
{
    auto round = mt::Track({P(0, 0), P(10000, 0), P(10000, 5000)}, 2000);
    g.WriteObjekt(*round, 0, false);
    EXPECT_EQ(g.BodyLines(), (Lines{"G54D10*", "X0Y0D02*", "X10000Y0D01*", "X10000Y5000D01*"}));

    // Flat start and end: square caps reaching half the width beyond each end
    // (corner 0 lies to the right of the direction towards the end).
    TGerberFile f;
    round->Form = 3;
    f.WriteObjekt(*round, 0, false);
    EXPECT_EQ(f.BodyLines(),
              (Lines{"G54D10*", "X0Y0D02*", "X10000Y0D01*", "X10000Y5000D01*",
                     "G36*", "X0Y1000D02*", "X0Y-1000D01*", "X-1000Y-1000D01*", "X-1000Y1000D01*", "X0Y1000D01*", "G37*",
                     "G36*", "X11000Y5000D02*", "X9000Y5000D01*", "X9000Y6000D01*", "X11000Y6000D01*",
                     "X11000Y5000D01*", "G37*"}));
    // Grown for a clearance, the caps grow with the pen.
    TGerberFile c;
    c.WriteObjekt(*round, 1000, true);
    EXPECT_EQ(c.Apertures()[0].Size, 4000);
    EXPECT_EQ(c.BodyLines().at(5), "X0Y2000D02*");
    EXPECT_EQ(round->Width, 2000);
}

TEST_F(GerberFileTest, BareHolesAndHiddenLabels)
{
    auto hole = mt::Pad(0, 0, 3000, 3000);
    ASSERT_TRUE(IsBareHole(*hole));
    g.WriteObjekt(*hole, 0, false);
    EXPECT_TRUE(g.BodyLines().empty());
    g.WriteObjekt(*hole, 2000, true);
    EXPECT_EQ(g.BodyLines(), (Lines{"X0Y0D02*", "G54D10*", "D03*"}));
    EXPECT_EQ(g.Apertures()[0].Size, 5000);

    TGerberFile t;
    auto label = mt::Text(0, 0, {{P(0, 0), P(1000, 0)}}, 0, 1);
    label->Form = 2;  // value label
    label->Fill = 0;
    t.WriteObjekt(*label, 0, false);
    EXPECT_TRUE(t.BodyLines().empty());
    label->Fill = 1;
    t.WriteObjekt(*label, 0, false);
    EXPECT_EQ(t.BodyLines(), (Lines{"G54D10*", "X0Y0D02*", "X1000Y0D01*"}));
}

TEST_F(GerberFileTest, ThermalSpokesAsRegions)
{
    auto pad = mt::Pad(0, 0, 8000, 4000);
    pad->Clearance = 4000;
    SetThermalSpokes(*pad, 0x01, 1);  // one spoke, upwards
    SetThermalSpokes(*pad, 0x03, 3);
    g.WritePadThermals(*pad, 1);
    // Spoke width 8000 / 1.5; 8000 + 4000 + 500 long.
    EXPECT_EQ(g.BodyLines(), (Lines{"G54D10*", "G36*", "X-2667Y0D02*", "X-2667Y12500D01*", "X2667Y12500D01*",
                                    "X2667Y0D01*", "X-2667Y0D01*", "G37*"}));
    EXPECT_EQ(g.Apertures()[0].Size, 5333);
    TGerberFile b;
    b.WritePadThermals(*pad, 3);
    const Lines bl = b.BodyLines();
    EXPECT_EQ(std::count(bl.begin(), bl.end(), "G36*"), 2);

    // SMD pads use the bits of layer 1 wherever they are.
    TGerberFile s;
    auto smd = mt::Smd(0, 0, 3000, 6000, 3);
    smd->Clearance = 1000;
    smd->Spokes = 0x0101;
    s.WriteSmdThermals(*smd);
    EXPECT_EQ(s.Apertures()[0].Size, 1000);
    EXPECT_EQ(s.BodyLines(), (Lines{"G54D10*", "G36*", "X-500Y0D02*", "X-500Y4500D01*", "X500Y4500D01*",
                                    "X500Y0D01*", "X-500Y0D01*", "G37*"}));
}

// Growing for output changes elements only while they are written, and not
// by a single bit afterwards, also when writing fails halfway.
TEST_F(GerberFileTest, WrittenElementsAreExactlyAsBefore)
{
    TObjektList list;
    fixture::AddEveryKind(list);
    const QString before = fixture::DumpElements(list);
    G.PadShapeExtra = 33;
    for (TObjekt* o : list)
        for (const int32_t offset : {0, 1234, 3001, -700})
            for (const bool clearance : {false, true})
                g.WriteObjekt(*o, offset, clearance);
    EXPECT_EQ(fixture::DumpElements(list), before);
    EXPECT_EQ(G.PadShapeExtra, 33);

    auto far = mt::Track({P(0, 0), P(2.5e9f, 0)}, 1000);
    EXPECT_THROW(g.WriteObjekt(*far, 500, true), num::RangeError);
    EXPECT_EQ(far->Width, 1000);
}
