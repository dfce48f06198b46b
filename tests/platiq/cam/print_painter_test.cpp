/*
 * Draws small boards into images and probes single pixels to check what the print painter puts on
 * paper. Bitmap() shows the board alone at 300 dpi and is read with At; Page lays the board out
 * through DrawPages at 10 pixels a millimetre and is read with PageAt, whose positions include the
 * 2 mm page margin. Option colours carry red in the low byte, masked pixels in the high one, so a
 * print colour of 0x0000FF is read back as Red. The remaining tests check text, scaling and layer
 * order without an image of the board.
 */
#include "platiq/cam/print_painter.h"

#include "print_test_support.h"

#include <gtest/gtest.h>

using namespace plq;
using namespace pt;
using mt::P;

namespace {

// A page of 10 px per mm, the pages drawn with the board's top-left corner
// 2 mm in from the page's.
QImage Page(TPrintOptions& o, TObjektList& boardList, QSize mm)
{
    QImage image(mm * 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    TObjektList copy;
    // The painter works on a copy in print units, 1000 a millimetre, and the caller's board keeps
    // its own units.
    MakePrintCopy(copy, boardList);
    pf::Canvas canvas(image);
    canvas.setMapMode(pf::MapMode::Anisotropic);
    // 1000 print units map to 10 pixels. The negative height turns the y axis round, because board
    // coordinates run to negative y going down while pixel rows count upwards.
    canvas.setViewportExt(10, -10);
    canvas.setWindowExt(1000, 1000);
    TPrintPainter painter(o);
    // The origin is the print coordinate at the page's corner: board point 0,0 lands 2000 units
    // right and 2000 down, at pixel 20,20.
    painter.DrawOriginX = -2000;
    painter.DrawOriginY = 2000;
    painter.DrawPages(canvas, copy);
    return image;
}

QRgb PageAt(const QImage& image, double xmm, double ymm)
{
    // The mask drops the alpha byte, which is 0xFF in an RGB32 image, so the result compares
    // directly with plain colour values.
    return image.pixel(int(std::nearbyint(xmm * 10)), int(std::nearbyint(ymm * 10))) & 0xFFFFFF;
}

}  // namespace

TEST_F(PrintTest, ClipboardBitmapIsThreeHundredDpiOfTheBoard)
{
    // 100 mm / 25.4 * 300 = 1181.1 and 80 mm gives 944.9, both rounded to the nearest pixel. The
    // resolution is 300 / 0.0254 = 11811 dots a metre.
    EXPECT_EQ(ClipboardBitmapSize(opt), QSize(1181, 945));
    const QImage image = Bitmap();
    EXPECT_EQ(image.size(), QSize(1181, 945));
    EXPECT_EQ(image.dotsPerMeterX(), 11811);
    // The second side lies a gap of 10 mm beyond the first.
    opt.Arrangement = TSideArrangement::SideBySide;
    // The added part is the gap plus the board: 110 mm give 1299 pixels across and, when stacked,
    // 90 mm give 1063 down.
    EXPECT_EQ(ClipboardBitmapSize(opt), QSize(1181 + 1299, 945));
    opt.Arrangement = TSideArrangement::Stacked;
    EXPECT_EQ(ClipboardBitmapSize(opt), QSize(1181, 945 + 1063));
}

TEST_F(PrintTest, PadsPrintWithWhiteHolesAndBareHolesWithAnX)
{
    Add(mt::Pad(300000, -300000, 10000, 4000));  // 2 mm pad, 0.8 mm hole
    // The two sizes are radii. Equal ones leave no copper around the hole, which is what makes it
    // bare.
    Add(mt::Pad(600000, -300000, 5000, 5000));   // a bare 1 mm hole
    const QImage image = Bitmap();
    EXPECT_EQ(At(image, 30, 30), White);
    // 0.7 mm from the centre lies between the hole's radius of 0.4 mm and the pad's of 1 mm.
    EXPECT_EQ(At(image, 30.7, 30), Black);
    EXPECT_EQ(At(image, 30, 31.3), White);
    // The bare hole: its outline and the X in the layer colour, white between.
    EXPECT_EQ(At(image, 60, 30), Black);
    EXPECT_EQ(At(image, 60.2, 30.2), Black);
    // 0.35 mm straight to the right is inside the 0.5 mm outline but off both diagonals, so it
    // misses the X.
    EXPECT_EQ(At(image, 60.35, 30), White);
    EXPECT_EQ(At(image, 59.5, 30), Black);
}

TEST_F(PrintTest, GroundPlaneFillsTheBoardWithWhiteClearanceGaps)
{
    G.AutoMasse[0] = 1;
    TObjekt* track = Add(mt::Track({Mm(50, 40), Mm(80, 40)}, 10000, 1));
    // The track reaches 0.5 mm from its middle line and the gap another 1 mm, so 1.1 mm to either
    // side falls in the gap.
    track->Clearance = 10000;
    const QImage positive = Bitmap();
    EXPECT_EQ(At(positive, 10, 70), Black) << "the plane";
    EXPECT_EQ(At(positive, 65, 41.1), White) << "the gap";
    EXPECT_EQ(At(positive, 65, 38.9), White);
    EXPECT_EQ(At(positive, 65, 40), Black) << "the track";

    // Negative: only the gaps are printed; copper and plane stay white.
    opt.Negative = true;
    const QImage negative = Bitmap();
    EXPECT_EQ(At(negative, 10, 70), White);
    EXPECT_EQ(At(negative, 65, 41.1), Black);
    EXPECT_EQ(At(negative, 65, 40), White);
    // Drawing the negative uses global painter flags; one left set would colour whatever is drawn
    // next.
    EXPECT_EQ(G.PrintOneColor, 0) << "the painter flags come back";
}

TEST_F(PrintTest, NegativeWithoutPlaneFillsInTheLastCopperLayersColour)
{
    opt.PrintColors[0] = 0x0000FF;  // K1 red, K2 stays black
    Add(mt::Track({Mm(50, 40), Mm(80, 40)}, 10000, 1));
    Add(mt::Pad(300000, -300000, 10000, 4000));
    opt.Negative = true;
    const QImage image = Bitmap();
    // Seen from the top, K2 is drawn before K1, so K1 is the last copper layer and its red fills
    // the background rather than K2's black.
    EXPECT_EQ(At(image, 10, 70), Red);
    EXPECT_EQ(At(image, 65, 40), White);
    EXPECT_EQ(At(image, 30.7, 30), White) << "the pad's copper";
    EXPECT_EQ(At(image, 30, 30), Red) << "its hole in the layer colour";
    // Black and white overrides every colour.
    opt.BlackWhite = true;
    EXPECT_EQ(At(Bitmap(), 10, 70), Black);
}

TEST_F(PrintTest, LayersPrintInTheirColoursAndUntickedLayersNot)
{
    Add(mt::Track({Mm(10, 10), Mm(40, 10)}, 10000, 1));
    Add(mt::Track({Mm(10, 20), Mm(40, 20)}, 10000, 2));
    // The tracks lie 10 mm apart, so none covers another and a sample shows the colour of one
    // layer alone.
    Add(mt::Track({Mm(10, 30), Mm(40, 30)}, 10000, 7));
    const QImage image = Bitmap();
    EXPECT_EQ(At(image, 25, 10), Black);
    EXPECT_EQ(At(image, 25, 20), Red);
    EXPECT_EQ(At(image, 25, 30), 0x00FF00u);
    opt.Layers[1] = false;
    EXPECT_EQ(At(Bitmap(), 25, 20), White);
}

TEST_F(PrintTest, SolderMaskGrowsPadsByTheOffsetOfTheirKind)
{
    TObjekt* pad = Add(mt::Pad(300000, -300000, 10000, 4000));
    pad->SolderMask = 1;
    TObjekt* smd = Add(mt::Smd(600000, -300000, 20000, 20000));
    smd->SolderMask = 1;
    // With the copper layers off, ink at the samples can only come from the mask openings.
    opt.Layers.fill(false);
    opt.Mask1 = true;
    opt.MaskOffsetPads = 500;  // 0.5 mm
    opt.MaskOffsetSMD = 0;
    const QImage image = Bitmap();
    EXPECT_EQ(At(image, 31.3, 30), Black) << "pad radius 1 mm + 0.5 mm";
    EXPECT_EQ(At(image, 31.7, 30), White);
    // The SMD pad is 2 mm wide, so with offset 0 its opening ends 1 mm from the centre, between
    // 60.8 and 61.3.
    EXPECT_EQ(At(image, 60.8, 30), Black);
    EXPECT_EQ(At(image, 61.3, 30), White);
    opt.MaskSMD = 0;
    EXPECT_EQ(At(Bitmap(), 60, 30), White) << "SMD pads left out of the mask";
}

TEST_F(PrintTest, MirroredPrintsAreMirroredAboutTheBoardsMiddle)
{
    Add(mt::Pad(100000, -300000, 10000, 4000));
    opt.Mirror = true;
    const QImage image = Bitmap();
    // The pad at 10 mm moves to 100 - 10 = 90 mm. The samples sit 0.7 mm off its centre to hit
    // copper instead of the white hole.
    EXPECT_EQ(At(image, 10.7, 30), White);
    EXPECT_EQ(At(image, 90.7, 30), Black);
    EXPECT_EQ(board[0]->Pos.x, 100000) << "the board itself is untouched";
}

TEST_F(PrintTest, TilesRepeatTheBoardWithTheirSpacing)
{
    opt.BoardWidth = 10000;  // 10 x 10 mm
    opt.BoardHeight = 10000;
    opt.Frame = true;
    opt.TilesX = 2;
    opt.TilesY = 2;
    opt.TileSpacing = 5000;
    Add(mt::Pad(50000, -50000, 10000, 4000));
    // The copies repeat every 10 + 5 mm. Their frames span 2 to 12 mm and 17 to 27 mm, and a third
    // would begin at 32.
    const QImage image = Page(opt, board, QSize(40, 40));
    // Copies at 2, 17 mm; pads in their middles, frames at their edges.
    for (double x : {7.0, 22.0})
        for (double y : {7.0, 22.0}) {
            EXPECT_EQ(PageAt(image, x + 0.7, y), Black) << x << "," << y;
            EXPECT_EQ(PageAt(image, x, y), White) << x << "," << y;
        }
    EXPECT_EQ(PageAt(image, 12, 5), Black) << "right edge of the first frame";
    EXPECT_EQ(PageAt(image, 14.5, 5), White) << "between the copies";
    EXPECT_EQ(PageAt(image, 17, 5), Black) << "left edge of the second";
    EXPECT_EQ(PageAt(image, 32, 22), White) << "no third copy";
}

TEST_F(PrintTest, SideBySideDrawsTheSecondSideTenMillimetresRight)
{
    opt.BoardWidth = 10000;
    opt.BoardHeight = 10000;
    opt.Arrangement = TSideArrangement::SideBySide;
    Add(mt::Track({Mm(2, 5), Mm(4, 5)}, 10000, 1));  // side 1 (K1)
    Add(mt::Track({Mm(6, 5), Mm(8, 5)}, 10000, 3));  // side 2 (K2)
    opt.PrintColors[2] = 0x0000FF;
    const QImage image = Page(opt, board, QSize(40, 20));
    // Side 1 starts at 2 mm, so the K1 track spans 4 to 6 mm on the page and y = 5 becomes 7.
    EXPECT_EQ(PageAt(image, 5, 7), Black) << "K1 on side 1";
    EXPECT_EQ(PageAt(image, 9, 7), White) << "K2 not on side 1";
    EXPECT_EQ(PageAt(image, 29, 7), Red) << "K2 on side 2, 10 + 10 mm on";
    // 25 mm is where side 2 would show the K1 track if it drew that layer too.
    EXPECT_EQ(PageAt(image, 25, 7), White);
    // Mirrored, side 2 shows the track at the other end.
    opt.MirrorSide2 = true;
    const QImage mirrored = Page(opt, board, QSize(40, 20));
    // Mirrored within its 10 mm, the track at 6 to 8 goes to 2 to 4, which is 24 to 26 on the
    // page.
    EXPECT_EQ(PageAt(mirrored, 25, 7), Red);
    EXPECT_EQ(PageAt(mirrored, 29, 7), White);
    EXPECT_EQ(PageAt(mirrored, 5, 7), Black) << "side 1 stays as it is";
}

TEST_F(PrintTest, TargetsAndFrameMarkTheBoardCorners)
{
    opt.BoardWidth = 30000;
    opt.BoardHeight = 30000;
    opt.Targets = true;
    const QImage targets = Page(opt, board, QSize(45, 45));
    // The board covers 2 to 32 mm, with the crosses centred on its corners. Their arms reach at
    // least 5 mm along the edges.
    EXPECT_EQ(PageAt(targets, 2, 7), Black) << "arm of the top-left cross";
    EXPECT_EQ(PageAt(targets, 27, 32), Black) << "arm of the bottom-right cross";
    EXPECT_EQ(PageAt(targets, 17, 2), White) << "no frame between the arms";
    opt.Targets = false;
    opt.Frame = true;
    const QImage frame = Page(opt, board, QSize(45, 45));
    EXPECT_EQ(PageAt(frame, 17, 2), Black);
    EXPECT_EQ(PageAt(frame, 32, 17), Black);
    // This point is black with crosses as well as with a frame. What tells the two apart is the
    // middle of an edge and a point just outside the board.
    EXPECT_EQ(PageAt(frame, 2, 7), Black);
    EXPECT_EQ(PageAt(frame, 1, 2), White) << "no cross";
}

TEST_F(PrintTest, DrillPlanLabelsInTheDisplayUnit)
{
    const QLocale c = QLocale::c();
    const QLocale german(QLocale::German);
    struct Case {
        // The radius goes in and the diameter comes out: 400 is 0.4 mm, printed as 0.80 mm or 0.8
        // / 0.0254 = 31.5 mil.
        double r;  // print units
        bool mil;
        const QLocale* locale;
        const char* text;
    };
    const Case cases[] = {
        {400, false, &c, "0.80"}, {400, true, &c, "31.5"}, {400, false, &german, "0,80"}, {5000, false, &c, "10.00"},
    };
    for (const Case& k : cases) {
        G.UnitMil = k.mil;
        // The locale is passed in, so the decimal comma does not depend on the machine's settings.
        // The last case leaves G.UnitMil false again.
        EXPECT_EQ(DrillPlanText(k.r, *k.locale), QString::fromLatin1(k.text)) << k.r;
    }
}

TEST_F(PrintTest, DrillPlanMarksEveryDrilledPad)
{
    Add(mt::Pad(300000, -300000, 10000, 4000));
    // Without the copper layers, neither the pad nor its hole adds ink that could pass for the
    // mark or the label.
    opt.Layers.fill(false);
    opt.DrillPlan = true;
    opt.DrillTextHeight = 2000;
    const QImage image = Bitmap();
    EXPECT_EQ(At(image, 30, 30), Black) << "the X";
    EXPECT_EQ(At(image, 30.2, 30.2), Black);
    // Some ink of the label above the mark.
    int ink = 0;
    // Bitmaps have about 11.8 pixels a millimetre. The window spans 4 mm to either side of the pad
    // and stops 0.4 mm above its centre.
    for (int x = int(26 * 11.8); x < int(34 * 11.8); ++x)
        for (int y = int(27 * 11.8); y < int(29.6 * 11.8); ++y)
            ink += (image.pixel(x, y) & 0xFFFFFF) != White;
    // Only the amount of ink is checked, so the test does not hang on the exact shape of the
    // glyphs.
    EXPECT_GT(ink, 20);
}

TEST_F(PrintTest, ScaleObjektTakesEveryLengthToPrintUnits)
{
    TObjekt* pad = Add(mt::Pad(100000, -200000, 10000, 4000, PadRectX));
    pad->Clearance = 4005;
    TObjekt* track = Add(mt::Track({P(1000, 2000), P(3000, 4000)}, 2500, 1));
    track->Param = 30000;
    track->Clearance = 15;
    TObjekt* ring = Add(mt::Ring(50000, 60000, 20000, 10000, 1000, 2000));
    TObjekt* smd = Add(mt::Smd(80000, -80000, 20000, 10000));
    TObjekt* text = Add(mt::Text(0, 0, {{P(10000, 0), P(20000, 5000)}}));
    text->Clearance = 4000;
    for (TObjekt* o : board)
        ScaleObjekt(*o);
    EXPECT_EQ(pad->Pos, P(10000, -20000));
    EXPECT_FLOAT_EQ(pad->Size1, 1000);
    EXPECT_FLOAT_EQ(pad->Size2, 400);
    EXPECT_EQ(pad->Clearance, 400) << "400.5 rounds to even";
    TObjekt reference;
    // A pad built directly from the scaled sizes serves as the reference, which shows that the
    // outline points were scaled along with the position and radii.
    InitPad(reference, P(10000, -20000), 1, 1000, 400, PadRectX);
    ASSERT_EQ(pad->Points.size(), reference.Points.size());
    for (size_t i = 0; i < pad->Points.size(); ++i) {
        EXPECT_NEAR(pad->Points[i].x, reference.Points[i].x, 0.5) << "the outline follows";
        EXPECT_NEAR(pad->Points[i].y, reference.Points[i].y, 0.5);
    }
    EXPECT_EQ(track->Points[1], P(300, 400));
    EXPECT_EQ(track->Width, 250);
    EXPECT_EQ(track->Param, 3000);
    // 15 / 10 = 1.5 rounds to the even 2, while 400.5 above went down to 400; the two cases
    // together pin down the rounding rule.
    EXPECT_EQ(track->Clearance, 2);
    EXPECT_EQ(ring->Pos, P(5000, 6000));
    EXPECT_FLOAT_EQ(ring->Size1, 2000);
    EXPECT_EQ(ring->Spokes, 1000) << "angles stay";
    // Unlike a track's width, a ring's Width keeps its value when scaled, as its Spokes do.
    EXPECT_EQ(ring->Width, 2000);
    EXPECT_EQ(smd->Pos, P(8000, -8000));
    // The corner lies half of the 2000 unit width from the centre; fabs leaves open on which side
    // the first point falls.
    EXPECT_NEAR(std::fabs(smd->Points[0].x - 8000), 1000, 0.01);
    EXPECT_EQ(text->Strokes[0]->Points[1], P(2000, 500));
    EXPECT_EQ(text->Strokes[0]->Width, 150);
    EXPECT_EQ(text->Clearance, 400);
}

TEST_F(PrintTest, SideLayersFollowTheArrangement)
{
    // The vectors are compared in order, so the cases fix the sequence as well as the choice of
    // layers. A single view leaves side 2 empty; with two sides, layer 7 appears on both.
    struct Case {
        TSideArrangement a;
        std::vector<int> side1, side2;
    };
    const Case cases[] = {
        {TSideArrangement::Top, {3, 6, 5, 1, 4, 2, 7}, {}},
        {TSideArrangement::Bottom, {1, 5, 6, 3, 2, 4, 7}, {}},
        {TSideArrangement::Stacked, {5, 1, 2, 7}, {6, 3, 4, 7}},
        {TSideArrangement::SideBySide, {5, 1, 2, 7}, {6, 3, 4, 7}},
    };
    for (const Case& k : cases) {
        opt.Arrangement = k.a;
        EXPECT_EQ(SideLayers(opt, 1), k.side1);
        EXPECT_EQ(SideLayers(opt, 2), k.side2);
    }
    opt.Layers[4] = opt.Layers[6] = false;  // I1 and U unticked
    // The arrangement is still SideBySide from the last case, so {5, 1, 2, 7} loses 5 and 7.
    EXPECT_EQ(SideLayers(opt, 1), (std::vector<int>{1, 2}));
}

TEST_F(PrintTest, TemplatesTakeTheLayerColourAndTheirOffset)
{
    // 100 x 100 dots at 254 dpi: 10 x 10 mm; black left half, white right.
    QImage scan(100, 100, QImage::Format_Mono);
    scan.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    scan.fill(0);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 50; ++x)
            scan.setPixel(x, y, 1);
    // The scan then covers 10 to 20 mm across and 5 to 15 mm down, with its black half ending at
    // 15 mm.
    opt.TemplateTop = {scan, 254, 100, 50};  // 10 mm right, 5 mm down
    opt.PrintColors[0] = 0x0000FF;
    opt.Template = true;
    // This track lies well clear of the sampled points, so red at 12,10 can only come from the
    // scan.
    Add(mt::Track({Mm(1, 1), Mm(2, 1)}, 1000, 1));
    QImage image = Bitmap();
    EXPECT_EQ(At(image, 12, 10), Red);
    EXPECT_EQ(At(image, 18, 10), White);
    EXPECT_EQ(At(image, 8, 10), White) << "moved by the offset";
    // Without the option, or with K1 unticked, there is no template.
    opt.Template = false;
    EXPECT_EQ(At(Bitmap(), 12, 10), White);
    opt.Template = true;
    // The option is back on, so what removes the template here is the unticked K1.
    opt.Layers[0] = false;
    EXPECT_EQ(At(Bitmap(), 12, 10), White);
}

TEST_F(PrintTest, InfoLineShowsTextScaleAndDate)
{
    opt.InfoLine = true;
    opt.InfoText = "board.plq6 [Main]";
    // A fixed time keeps the printed line the same whenever the test runs.
    opt.InfoTime = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));
    QImage image(600, 600, QImage::Format_RGB32);
    image.fill(Qt::white);
    pf::Canvas canvas(image);
    TPrintPainter(opt).DrawInfoLine(canvas, QRect(0, 0, 600, 600));
    // a = 10 px high, frame from y 590 to 600 - 0.
    EXPECT_EQ(image.pixel(300, 590) & 0xFFFFFF, Black);
    EXPECT_EQ(image.pixel(300, 580) & 0xFFFFFF, White);
    // Ink is counted separately for the two halves of the line. The ranges start below the frame's
    // row at 590 and skip the outermost pixels, so the frame is not taken for text.
    int left = 0, right = 0;
    for (int y = 591; y < 599; ++y)
        for (int x = 2; x < 598; ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != White)
                ++(x < 300 ? left : right);
    EXPECT_GT(left, 20);
    EXPECT_GT(right, 20);
    opt.InfoLine = false;
    image.fill(Qt::white);
    TPrintPainter(opt).DrawInfoLine(canvas, QRect(0, 0, 600, 600));
    // The same pixel was black with the line switched on; the image was cleared in between, so
    // earlier ink cannot affect the result.
    EXPECT_EQ(image.pixel(300, 590) & 0xFFFFFF, White);
}
