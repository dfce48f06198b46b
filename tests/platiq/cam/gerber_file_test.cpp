#include "platiq/cam/gerber_file.h"

#include "gerber_check.h"
#include "platform/errors.h"
#include "platiq/model/geometry.h"
#include "platiq/model/view_state.h"
#include "platiq/model/model_test_support.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
        {-9999999, 9999999, 0, "X-9999999Y9999999D02*"},
    };
    for (const Case& c : cases) {
        TGerberFile f;
        f.OffsetY = c.offsetY;
        f.WriteRegion(*mt::Zone({P(c.x, c.y), P(c.x + 10, c.y), P(c.x, c.y + 10)}));
        EXPECT_EQ(f.BodyLines().at(1), c.line) << c.x << "," << c.y;
    }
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
