/*
 * Checks the print settings without drawing: how they travel through an ini file, how scaling,
 * dragging and centring move the page origin, which layers a board offers for printing, and how
 * its titles are built. Two scales meet here: board elements count 10000 units a millimetre, the
 * options and the origin 1000. The tests change the fixture's options, board and global flags step
 * by step, so later expectations build on earlier calls.
 */
#include "platiq/cam/print_options.h"

#include "platform/ini_file.h"
#include "platiq/model/geometry.h"
#include "print_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace plq;
using namespace pt;

TEST_F(PrintTest, SettingsDefaultAndTravelInBoardUnits)
{
    pf::IniFile ini;
    TPrintOptions o;
    // Grid starts out false so that the later check proves the read from an empty ini file
    // overwrites it with the default.
    o.Grid = false;
    ReadPrintSettings(ini, o);
    EXPECT_EQ(o.PrintColors, DefaultPrintColors());
    EXPECT_EQ(o.PrintColors[4], 0x808000u);
    EXPECT_EQ(o.MaskOffsetPads, 300);
    EXPECT_EQ(o.MaskOffsetSMD, 100);
    EXPECT_EQ(o.MaskOffsetOther, 10);
    EXPECT_EQ(o.DrillTextHeight, 1000);
    EXPECT_TRUE(o.Grid);
    EXPECT_TRUE(o.InfoLine);

    o.PrintColors[9] = 0x123456;
    o.MaskOffsetSMD = -55;  // SMD openings may be smaller than the pad
    o.DrillTextHeight = 2500;
    o.InfoLine = false;
    WritePrintSettings(ini, o);
    EXPECT_EQ(ini.ReadString("Drucken", "BP", ""), QString::number(0x123456));
    // Lengths are stored in board units, ten to a print unit: -55 becomes -550, and the 2500 of
    // the text height 25000.
    EXPECT_EQ(ini.ReadInteger("Drucken", "LS_SMD", 0), -550);
    EXPECT_EQ(ini.ReadInteger("Drucken", "BP_Height", 0), 25000);
    TPrintOptions back;
    ReadPrintSettings(ini, back);
    EXPECT_EQ(back.PrintColors, o.PrintColors);
    EXPECT_EQ(back.MaskOffsetSMD, -55);
    EXPECT_EQ(back.DrillTextHeight, 2500);
    EXPECT_FALSE(back.InfoLine);
}

TEST_F(PrintTest, CalibrationIsStoredInMillionthsAndChecked)
{
    pf::IniFile ini;
    EXPECT_DOUBLE_EQ(ReadPrintCalibration(ini).FactorX, 1);
    ini.WriteString("PRINT_CORRECTION", "Stray", "1");
    WritePrintCalibration(ini, {1.01, 0.9999995});
    EXPECT_EQ(ini.ReadInteger("PRINT_CORRECTION", "X", 0), 1010000);
    EXPECT_EQ(ini.ReadInteger("PRINT_CORRECTION", "Y", 0), 1000000) << "999999.5 to even";
    EXPECT_FALSE(ini.ValueExists("PRINT_CORRECTION", "Stray")) << "the section is rewritten";
    EXPECT_DOUBLE_EQ(ReadPrintCalibration(ini).FactorX, 1.01);
    // Factors the dialog refuses print uncorrected, each on its own.
    ini.WriteInteger("PRINT_CORRECTION", "X", 0);
    ini.WriteInteger("PRINT_CORRECTION", "Y", 1100000);
    EXPECT_DOUBLE_EQ(ReadPrintCalibration(ini).FactorX, 1);
    EXPECT_DOUBLE_EQ(ReadPrintCalibration(ini).FactorY, 1.1);
    ini.WriteInteger("PRINT_CORRECTION", "Y", -1000000);
    EXPECT_DOUBLE_EQ(ReadPrintCalibration(ini).FactorY, 1);

    // 1.0000004 would be stored as 1000000, the same as no correction; 1.000001 is one whole
    // millionth away and counts.
    EXPECT_FALSE(CalibrationDiffers({1.0000004, 1}));
    EXPECT_TRUE(CalibrationDiffers({1, 1.000001}));

    struct Case {
        double x, y;
        bool ok;
    };
    // Comparisons with NaN are false, so a check that only looks for values below 0.8 or above 1.2
    // would let it through.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const Case& k : {Case{0.8, 1.2, true}, Case{1.2, 0.8, true}, Case{0.79, 1, false}, Case{1, 1.21, false},
                          Case{1.21, 1, false}, Case{1, 0.79, false}, Case{nan, 1, false}})
        EXPECT_EQ(CalibrationInRange(k.x, k.y), k.ok) << k.x << " " << k.y;
}

TEST_F(PrintTest, FreeScalingKeepsTheCornerPoint)
{
    // The argument is a position in steps of 5%: the divisor is 20 / position, so 10 gives 2 and
    // prints at 50%.
    EXPECT_DOUBLE_EQ(ScaleDivisorAt(20), 1);
    EXPECT_DOUBLE_EQ(ScaleDivisorAt(10), 2);
    EXPECT_EQ(ScaleCaption(10), "50%");
    EXPECT_EQ(ScaleCaption(100), "500%");
    opt.OriginX = -1234;
    opt.OriginY = 5001;
    // The origin is multiplied by new divisor / old divisor. Going from 1 to 2 doubles it; going
    // on to 0.5 takes a quarter, -2468 / 4 = -617.
    ChangeScaleDivisor(opt, ScaleDivisorAt(10));
    EXPECT_EQ(opt.OriginX, -2468);
    EXPECT_EQ(opt.OriginY, 10002);
    ChangeScaleDivisor(opt, ScaleDivisorAt(40));
    EXPECT_EQ(opt.OriginX, -617);
    EXPECT_EQ(opt.OriginY, 2500) << "2500.5 to even";
}

TEST_F(PrintTest, DraggingMovesTheOriginByPixelsOfThePage)
{
    // 200 mm printable across 400 pixels: 500 print units a pixel.
    DragOrigin(opt, 10, -4, {200, 280}, 400);
    // Ten pixels right add 10 * 500 to X. Y counts upwards while pixels count downwards, so four
    // pixels up add 2000.
    EXPECT_EQ(opt.OriginX, -100 + 5000);
    EXPECT_EQ(opt.OriginY, 100 + 2000);
    opt.ScaleDivisor = 2;
    DragOrigin(opt, -1, 0, {200, 280}, 400);
    // At divisor 2 a pixel covers twice the length, 1000 units, so one pixel left takes 4900 to
    // 3900.
    EXPECT_EQ(opt.OriginX, 4900 - 1000);
}

TEST_F(PrintTest, CentringTakesTheBoardOrTheDrawnContent)
{
    const TPrintableArea a4{200, 287};
    // With the frame the whole 100 x 80 mm board is centred.
    opt.Frame = true;
    CentreOrigin(opt, board, a4);
    EXPECT_EQ(opt.OriginX, 50000 - 100000);
    EXPECT_EQ(opt.OriginY, 143500 - 40000);
    // Side by side, the pair is centred.
    opt.Arrangement = TSideArrangement::SideBySide;
    CentreOrigin(opt, board, a4);
    // The second side starts 100 + 10 mm further right, which moves the middle of the pair by half
    // of that, 55 mm.
    EXPECT_EQ(opt.OriginX, 50000 - 100000 + 55000);

    // Without frame and marks only the content of the ticked layers counts.
    opt.Frame = false;
    opt.Arrangement = TSideArrangement::Top;
    Add(mt::Track({Mm(20, 30), Mm(40, 30)}, 0, 1));
    Add(mt::Track({Mm(0, 0), Mm(100, 80)}, 0, 2));
    // Layer n is ticked at index n - 1. This unticks the track on layer 2, which spans the whole
    // board and would otherwise set the extent.
    opt.Layers[1] = false;
    TObjektList copy;
    MakePrintCopy(copy, board);
    const TRect r = ObjektRect(*copy[0]);
    CentreOrigin(opt, copy, a4);
    EXPECT_EQ(opt.OriginX, (r.Right - r.Left) / 2 + r.Left - 100000);
    EXPECT_EQ(opt.OriginY, 143500 - (r.Bottom - r.Top) / 2 + r.Bottom);
    opt.Mirror = true;
    CentreOrigin(opt, copy, a4);
    // Mirroring turns x into 100000 - x, so the track's middle goes from 30 mm to 70 mm and the
    // origin from -70000 to -30000.
    EXPECT_EQ(opt.OriginX, (r.Right - r.Left) / 2 + 100000 - r.Right - 100000);
}

TEST_F(PrintTest, PossibleLayersComeFromTheElements)
{
    TObjekt* pad = Add(mt::Pad(100000, -100000, 10000, 4000));
    pad->SolderMask = 1;
    Add(mt::Track({Mm(1, 1), Mm(2, 2)}, 1000, 2));
    Add(mt::Track({Mm(1, 1), Mm(2, 2)}, 1000, 5));
    TPrintablePossible p = PossiblePrintLayers(board);
    EXPECT_EQ(p.Layers, (std::array<bool, 7>{true, true, false, false, false, false, false}))
        << "no B2, and I1 only with inner layers on";
    EXPECT_TRUE(p.Mask1);
    EXPECT_FALSE(p.Mask2);
    EXPECT_TRUE(p.DrillPlan);
    // Both conditions change before the second query: the inner layers bring in I1, the via brings
    // in K2 and the second mask.
    G.InnerLayers = 1;
    pad->Via = 1;
    p = PossiblePrintLayers(board);
    EXPECT_TRUE(p.Layers[2]) << "a via is on both sides";
    EXPECT_TRUE(p.Layers[4]);
    EXPECT_TRUE(p.Mask2);
}

TEST_F(PrintTest, InfoTextAndJobTitleNameTheProjectFile)
{
    EXPECT_EQ(PrintInfoText("/home/u/boards/amp.plq6", " Top board "), "amp.plq6 [Top board]");
    // An empty project name still leaves the blank before the bracket, whereas the blanks around
    // the board's title are trimmed.
    EXPECT_EQ(PrintInfoText("", "A"), " [A]");
    EXPECT_EQ(PrintJobTitle("/home/u/boards/amp.plq6"), "amp.plq6");
    EXPECT_EQ(PrintJobTitle(""), "Platiq");
}
