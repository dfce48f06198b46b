// Painting whole boards: layer order, ground planes, drill holes, the
// selection, handles and marks, GDI-style and anti-aliased; and the checked
// pictures of the mixed board, one crop per feature.
//
// The pictures in tests/fixtures/paint/ were looked at and probed when they
// were made. After an intended change to the painting, look at the new
// pictures in <build>/test-output/paint/ and, when they are right, copy them
// over the fixtures (or run this test with BT_UPDATE_GOLDEN=1).
#include "platiq/model/board_paint.h"

#include "platiq/model/groups.h"
#include "platiq/model/objekt_paint.h"
#include "platiq/model/platine.h"

#include "paint_test_support.h"
#include "platiq/fixture_board.h"
#include "support/test_support.h"

#include <QDir>

#include <cmath>

using namespace plq;
using mt::At;
using mt::P;

namespace {

// The shared board with every element kind, all layers shown, ground planes
// on both outer copper layers (the top one active, the bottom one showing
// through its clearances), one arc selected (handles) and one component's
// label asking for pick and place (centre mark).
void LoadPaintBoard()
{
    fixture::LoadEveryKindBoard();
    CurrentBoard()->Platine.LayerVisible = {1, 1, 1, 1, 1, 1, 1};
    G.ActiveLayer = 1;
    G.AutoMasse = {1, 0, 1, 0, 0, 0, 0};
    G.SelectionColor = HighlightColor();
    G.MarkColor = InvertColor(G.Colors[0]);
    fixture::Find(G.Objekte, "ring-partial")->Selected = 1;
    fixture::Find(G.Objekte, "text-label")->PlaceSet = 1;
}

class BoardPaintTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        ResetProject();
        BoardPaintHooks = TBoardPaintHooks();
        AddPlatine(QStringLiteral("Paint"), 100000, 100000);
        G.Colors[0] = 0;
        G.SelectionColor = HighlightColor();
        G.MarkColor = InvertColor(G.Colors[0]);
    }
    void TearDown() override
    {
        BoardPaintHooks = TBoardPaintHooks();
        ResetProject();
        G.Objekte.Clear();
        ModelTest::TearDown();
    }

    // The current board at 20 px/mm (one pixel = 500 units).
    static QImage Render(bool aa)
    {
        G.Antialias = aa;
        return RenderBoardImage(20);
    }
    // Probes take the render's zoom.
    static TColor Probe(const QImage& img, double x, double y)
    {
        pf::ScopedValue<double> zoom(G.Zoom, 0.002);
        return At(img, x, y);
    }
};

const char* Mode(bool aa) { return aa ? "anti-aliased" : "GDI"; }

TEST_F(BoardPaintTest, LayerPaintOrder)
{
    struct Case {
        uint8_t active;
        std::array<uint8_t, 7> order;
    };
    const Case cases[] = {
        {1, {5, 6, 3, 1, 4, 2, 7}}, {2, {5, 6, 3, 1, 4, 2, 7}}, {5, {1, 3, 6, 5, 2, 4, 7}},
        {6, {1, 3, 5, 6, 2, 4, 7}}, {3, {5, 6, 1, 3, 2, 4, 7}}, {4, {5, 6, 1, 3, 2, 4, 7}},
        {7, {5, 6, 1, 3, 2, 4, 7}}, {0, {5, 6, 1, 3, 2, 4, 7}},
    };
    for (const Case& c : cases) {
        G.ActiveLayer = c.active;
        EXPECT_EQ(LayerPaintOrder(), c.order) << int(c.active);
    }
}

TEST_F(BoardPaintTest, TheActiveCopperSideIsOnTopAndSilkscreenAboveAllCopper)
{
    // Three overlapping squares: top copper, bottom copper, top silkscreen.
    const auto square = [](double x, uint8_t layer) {
        return mt::Zone({P(x, -20000), P(x + 40000, -20000), P(x + 40000, -60000), P(x, -60000)}, 0, layer);
    };
    G.Objekte.Add(square(10000, 2));  // silkscreen first in the list
    G.Objekte.Add(square(20000, 1));
    G.Objekte.Add(square(30000, 3));
    for (bool aa : {false, true}) {
        G.ActiveLayer = 3;
        QImage img = Render(aa);
        EXPECT_EQ(Probe(img, 45000, -40000), G.Colors[2]) << Mode(aa) << ": silkscreen above copper";
        EXPECT_EQ(Probe(img, 55000, -40000), G.Colors[3]) << Mode(aa) << ": active bottom copper on top";
        G.ActiveLayer = 1;
        img = Render(aa);
        EXPECT_EQ(Probe(img, 55000, -40000), G.Colors[1]) << Mode(aa) << ": active top copper on top";
        EXPECT_EQ(Probe(img, 65000, -40000), G.Colors[3]) << Mode(aa);
        // A selected element comes above everything.
        G.Objekte[2]->Selected = 1;
        img = Render(aa);
        EXPECT_EQ(Probe(img, 45000, -40000), G.SelectionColor) << Mode(aa);
        G.Objekte[2]->Selected = 0;
        // A hidden layer is left out.
        CurrentBoard()->Platine.LayerVisible[1] = 0;
        img = Render(aa);
        EXPECT_EQ(Probe(img, 45000, -40000), G.Colors[1]) << Mode(aa);
        EXPECT_EQ(Probe(img, 15000, -40000), G.Colors[0]) << Mode(aa);
        CurrentBoard()->Platine.LayerVisible[1] = 1;
    }
}

TEST_F(BoardPaintTest, MaskToolPaintsOpeningsLast)
{
    G.Objekte.Add(mt::Pad(40000, -40000, 8000, 3000, PadSquare, 1));  // has a mask opening
    G.Objekte.Add(mt::Zone({P(20000, -20000), P(60000, -20000), P(60000, -60000), P(20000, -60000)}, 0, 2));
    G.MaskMode = 1;
    for (bool aa : {false, true}) {
        const QImage img = Render(aa);
        EXPECT_EQ(Probe(img, 45000, -40000), G.Colors[7]) << Mode(aa) << ": the opening above the silkscreen";
        EXPECT_EQ(Probe(img, 55000, -40000), G.Colors[2]) << Mode(aa);
    }
}

TEST_F(BoardPaintTest, DrillHoles)
{
    G.Objekte.Add(mt::Pad(30000, -50000, 8000, 4000, PadRound, 1));
    G.Objekte.Add(mt::Pad(70000, -50000, 6000, 6000, PadRound, 1));  // bare hole
    struct Case {
        int32_t setting;
        TColor hole;
    };
    for (bool aa : {false, true})
        for (const Case c : {Case{0, 0x000000}, Case{1, 0xFFFFFF}, Case{2, 0x000000}}) {
            G.DrillHoleColor = c.setting;
            G.Colors[0] = c.setting == 2 ? 0x202020 : 0;
            G.MarkColor = InvertColor(G.Colors[0]);
            const QImage img = Render(aa);
            EXPECT_EQ(Probe(img, 30000 + 1000, -50000), c.hole) << Mode(aa) << " setting " << c.setting;
            EXPECT_EQ(Probe(img, 30000 + 6000, -50000), G.Colors[1]) << Mode(aa) << ": the copper ring";
            // A bare hole: an X in its layer colour across the drill circle.
            const double m = 6000 / 1.6 - 2000;
            EXPECT_EQ(Probe(img, 70000 - m / 2, -50000 + m / 2), G.Colors[1]) << Mode(aa);
        }
}

TEST_F(BoardPaintTest, DrillHoleLeavesOnePixelOfCopperAtAnyZoom)
{
    // Drill 7900 of 8000: at 20 px/mm the ring is a fifth of a pixel.
    G.Objekte.Add(mt::Pad(50000, -50000, 8000, 7900, PadRound, 1));
    const QImage img = Render(true);
    // The hole disc ends one pixel inside the pad's edge.
    const int cx = 100, cy = 100;
    EXPECT_EQ(TColor(pf::fromQRgb(img.pixel(cx, cy))), 0u);
    int copper = 0;
    for (int x = cx; x < cx + 20; ++x)
        copper += qBlue(img.pixel(x, cy)) > 0;
    EXPECT_GE(copper, 1);
}

TEST_F(BoardPaintTest, GroundPlanesWithClearancesAndSpokes)
{
    G.ActiveLayer = 3;
    G.AutoMasse[2] = 1;
    auto pad = mt::Pad(50000, -50000, 8000, 3000, PadRound, 3);
    pad->Clearance = 6000;
    pad->Thermal = 1;
    G.Objekte.Add(std::move(pad));
    auto keepOut = mt::Zone({P(5000, -5000), P(30000, -5000), P(30000, -30000), P(5000, -30000)}, 0, 3);
    keepOut->KeepOut = 1;
    G.Objekte.Add(std::move(keepOut));
    for (bool aa : {false, true}) {
        const QImage img = Render(aa);
        const TColor plane = AggLayerColor(3);
        EXPECT_EQ(Probe(img, 90000, -90000), plane) << Mode(aa);
        EXPECT_EQ(Probe(img, 50000 + 11000, -50000 + 11000 * 0.0), plane) << Mode(aa) << ": a spoke";
        EXPECT_EQ(Probe(img, 50000 + 9000, -50000 + 9000), G.Colors[0]) << Mode(aa) << ": the clearance";
        EXPECT_EQ(Probe(img, 50000 + 5000, -50000), G.Colors[3]) << Mode(aa) << ": the pad";
        EXPECT_EQ(Probe(img, 17000, -17000), G.Colors[0]) << Mode(aa) << ": the keep-out area";
    }
}

TEST_F(BoardPaintTest, GroundPlanesOfEarlierLayersShowThroughLaterClearances)
{
    G.ActiveLayer = 3;
    G.AutoMasse[0] = 1;
    G.AutoMasse[2] = 1;
    auto top = mt::Pad(30000, -50000, 6000, 3000, PadRound, 1);
    top->Clearance = 6000;
    G.Objekte.Add(std::move(top));
    auto bottom = mt::Pad(70000, -50000, 6000, 3000, PadRound, 3);
    bottom->Clearance = 6000;
    G.Objekte.Add(std::move(bottom));
    const QImage img = Render(true);
    // Order 5 6 1 3: the bottom plane lies over the top one. It has a hole
    // only around the bottom pad, where the top plane shows through; around
    // the top pad the bottom plane covers the top plane's hole.
    EXPECT_EQ(Probe(img, 70000 + 9000, -50000), AggLayerColor(1));
    EXPECT_EQ(Probe(img, 30000 + 9000, -50000), AggLayerColor(3));
    EXPECT_EQ(Probe(img, 50000, -90000), AggLayerColor(3));
    // With only the active layer's plane, its hole shows the background.
    G.AllGroundPlanes = 0;
    const QImage single = Render(true);
    EXPECT_EQ(Probe(single, 70000 + 9000, -50000), G.Colors[0]);
}

// The colour table as the photo-view panel sets it for the top side.
void PhotoColours()
{
    G.RealAnsichtOn = 1;
    PhotoView = TPhotoView();
    G.Colors[0] = PhotoView.BoardColor;
    G.Colors[1] = PhotoView.MaskColor;
    G.Colors[2] = PhotoView.SilkColor;
    for (int l : {3, 4, 5, 6})
        G.Colors[size_t(l)] = PhotoView.DarkColor;
    G.Colors[7] = 0;
}

TEST_F(BoardPaintTest, PhotoViewOfTheTopSide)
{
    PhotoColours();
    auto track = mt::Track({P(10000, -20000), P(90000, -20000)}, 6000, 1);
    track->SolderMask = 0;
    G.Objekte.Add(std::move(track));
    G.Objekte.Add(mt::Pad(20000, -50000, 8000, 3000, PadSquare, 1));  // with a mask opening
    G.Objekte.Add(mt::Track({P(10000, -80000), P(90000, -80000)}, 6000, 3));
    const QImage img = Render(true);
    EXPECT_EQ(Probe(img, 50000, -20000), PhotoView.MaskColor) << "copper under the mask";
    EXPECT_EQ(Probe(img, 25000, -50000), PhotoView.FinishColor) << "a pad in a mask opening";
    EXPECT_EQ(Probe(img, 20000, -50000), 0u) << "its drill hole, black";
    // The far side shows through: the board colour less the dark colour.
    const TColor b = PhotoView.BoardColor, d = PhotoView.DarkColor;
    TColor through = 0;
    for (int shift : {0, 8, 16})
        through |= TColor(std::max(0, int((b >> shift) & 0xFF) - int((d >> shift) & 0xFF))) << shift;
    EXPECT_EQ(Probe(img, 50000, -80000), through);
    PhotoView.XRay = 0;
    EXPECT_EQ(Probe(Render(true), 50000, -80000), b) << "without x-ray the far side is hidden";
    PhotoView = TPhotoView();
}

TEST_F(BoardPaintTest, PhotoViewOfTheBottomSideIsMirrored)
{
    PhotoColours();
    G.RealAnsichtUnten = 1;
    PhotoView.TopViewed = 0;
    G.Colors[1] = PhotoView.DarkColor;
    G.Colors[3] = PhotoView.MaskColor;
    auto arc = mt::Ring(20000, -50000, 10000, 8000, 0, 90000, 3);  // upper right quarter
    G.Objekte.Add(std::move(arc));
    const QImage img = Render(true);
    // Seen from below the arc sits at x = 80000 and opens to the upper left.
    const double m = 9000 / std::sqrt(2.0);
    EXPECT_EQ(Probe(img, 80000 - m, -50000 + m), PhotoView.MaskColor);
    EXPECT_EQ(Probe(img, 80000 + m, -50000 + m), PhotoView.BoardColor);
    const TObjekt& after = *G.Objekte[0];
    EXPECT_EQ(after.Pos.x, 20000) << "the element is as before";
    EXPECT_EQ(after.Spokes, 0);
    EXPECT_EQ(after.Width, 90000);
    PhotoView = TPhotoView();
}

TEST_F(BoardPaintTest, PhotoViewWithoutAntiAliasing)
{
    G.RealAnsichtOn = 1;
    PhotoView = TPhotoView();
    auto track = mt::Track({P(10000, -20000), P(90000, -20000)}, 6000, 1);
    G.Objekte.Add(std::move(track));
    G.Objekte.Add(mt::Pad(20000, -50000, 8000, 3000, PadSquare, 1));
    const QImage img = Render(false);
    EXPECT_EQ(Probe(img, 50000, -20000), PhotoView.MaskColor);
    EXPECT_EQ(Probe(img, 25000, -50000), PhotoView.FinishColor);
    EXPECT_EQ(Probe(img, 20000, -50000), 0xFFFFFFu) << "drill holes are white here";
    EXPECT_EQ(Probe(img, 50000, -80000), PhotoView.BoardColor);
    EXPECT_EQ(G.Colors, StandardColors()) << "the colour table comes back";
}

TEST_F(BoardPaintTest, HandlesOnlyForASingleSelectedElement)
{
    G.Objekte.Add(mt::Track({P(20000, -50000), P(80000, -50000)}, 2000, 1));
    G.Objekte.Add(mt::Track({P(20000, -80000), P(80000, -80000)}, 2000, 1));
    G.Objekte[0]->Selected = 1;
    for (bool aa : {false, true}) {
        QImage img = Render(aa);
        EXPECT_EQ(Probe(img, 20000, -50000), 0xFF0000u) << Mode(aa) << ": a vertex handle";
        G.Objekte[1]->Selected = 1;
        img = Render(aa);
        EXPECT_EQ(Probe(img, 20000, -50000), G.SelectionColor) << Mode(aa) << ": two selected, no handles";
        G.Objekte[1]->Selected = 0;
        G.ToolMode = 11;
        img = Render(aa);
        EXPECT_EQ(Probe(img, 20000, -50000), G.SelectionColor) << Mode(aa) << ": none in the autorouter";
        G.ToolMode = 0;
    }
}

TEST_F(BoardPaintTest, RatsNestAndCentreMarks)
{
    auto a = mt::Pad(20000, -30000, 4000, 2000, PadRound, 1);
    auto b = mt::Pad(80000, -30000, 4000, 2000, PadRound, 1);
    a->Links.push_back(b.get());
    TObjekt* pb = b.get();
    G.Objekte.Add(std::move(a));
    G.Objekte.Add(std::move(b));
    (void)pb;
    auto label = mt::Text(40000, -70000, {{P(40000, -70000), P(60000, -70000)}}, 0, 2);
    label->Form = 1;
    label->ComponentId = 1;
    label->PlaceSet = 1;
    G.Objekte[0]->ComponentId = 1;
    G.Objekte.Add(std::move(label));
    for (bool aa : {false, true}) {
        const QImage img = Render(aa);
        // The rubber band runs along a pixel edge: anti-aliased, both rows are grey.
        const TColor band = Probe(img, 50000, -30000);
        if (aa) {
            EXPECT_TRUE((band & 0xFF) > 0x90 && (band & 0xFF) == ((band >> 16) & 0xFF)) << std::hex << band;
        } else {
            EXPECT_EQ(band, G.Colors[8]);
        }
        const TFPoint centre = ComponentCentre(1);
        ASSERT_TRUE(G.CentreUsesPickPlace);
        // The mark's arm, off the component's own copper.
        EXPECT_EQ(Probe(img, centre.x, centre.y + 4500), G.MarkColor) << Mode(aa);
    }
}

TEST_F(BoardPaintTest, PaintTagsAreFreshAfterEveryPaint)
{
    LoadPaintBoard();
    G.Antialias = 1;
    G.Zoom = 0.001;
    G.BoardScrollPos = {200, 100};
    QImage view(200, 150, QImage::Format_RGB32);
    pf::Canvas cv(view);
    PaintBoard(cv, view.size());
    for (const TObjekt* o : G.Objekte)
        EXPECT_EQ(o->PaintTag, -1);
}

TEST_F(BoardPaintTest, ScrolledViewShowsTheSameBoard)
{
    // The view's visible part, scrolled, equals that part of the whole picture.
    LoadPaintBoard();
    G.Antialias = 1;
    const QImage whole = RenderBoardImage(10);
    G.Zoom = 0.001;
    G.BoardScrollPos = {230, 140};
    QImage view(200, 150, QImage::Format_RGB32);
    pf::Canvas cv(view);
    PaintBoard(cv, view.size());
    EXPECT_EQ(bt_test::differingPixels(view, whole.copy(230, 140, 200, 150), 1), 0);
}

TEST_F(BoardPaintTest, BandsOnSeveralThreadsPaintTheSamePicture)
{
    LoadPaintBoard();
    G.Antialias = 1;
    G.AutoMasse = {1, 0, 1, 0, 0, 0, 0};  // two planes, merged
    pf::ScopedValue<int> threads(BoardPaintThreads, 1);
    const QImage single = RenderBoardImage(10);
    for (int n : {2, 3, 5}) {
        BoardPaintThreads = n;
        const QImage banded = RenderBoardImage(10);
        // Edges that cross a band's boundary are clipped there, which may
        // round their coverage one step differently.
        // A clearance edge pixel one step from the background colour may
        // become exactly the background, through which an earlier ground
        // plane then shows.
        EXPECT_LE(bt_test::differingPixels(banded, single, 1), 4) << n << " threads";
    }
    G.TransparentLayers = 1;
    BoardPaintThreads = 1;
    const QImage blended = RenderBoardImage(10);
    BoardPaintThreads = 4;
    EXPECT_LE(bt_test::differingPixels(RenderBoardImage(10), blended, 1), 4) << "transparent layers";
    EXPECT_EQ(G.LayerPaintColor, AggLayerColor(1)) << "the last plane in paint order, as one pass leaves it";
}

TEST_F(BoardPaintTest, XorOverlayOfEveryKindDrawnTwiceLeavesThePictureAsItWas)
{
    LoadPaintBoard();
    G.Antialias = 0;
    const QImage board = RenderBoardImage(10);
    QImage img = board.copy();
    pf::Canvas cv(img);
    G.Zoom = 0.001;
    ApplyBoardViewMapping(cv);
    ScopedPaintFlag preview(G.PreviewPainting, 1);
    for (int pass = 0; pass < 2; ++pass) {
        for (TObjekt* o : G.Objekte) {
            cv.pen().mode = pf::PenMode::Xor;
            cv.pen().color = pf::TColor(G.MarkColor);
            PaintObjektInPenColour(*o, cv);
        }
        if (pass == 0) {
            EXPECT_GT(bt_test::differingPixels(img, board, 0), 1000);
        }
    }
    EXPECT_EQ(bt_test::differingPixels(img, board, 0), 0);
}

// --- The checked pictures ---

struct Crop {
    const char* name;
    QRect mm;  // x, y (downwards), width, height in millimetres
};

// One picture per feature of the shared board at 10 px/mm.
const Crop crops[] = {
    {"pads", QRect(0, 1, 58, 11)},  {"smd", QRect(32, 7, 24, 8)},     {"rings", QRect(1, 13, 42, 6)},
    {"zones", QRect(1, 19, 49, 7)}, {"tracks", QRect(1, 26, 58, 10)}, {"texts", QRect(1, 35, 44, 5)},
};

void CompareWithGolden(const QImage& picture, const QString& name)
{
    const QString dir = QStringLiteral(BT_BIN_DIR "/../test-output/paint");
    QDir().mkpath(dir);
    picture.save(dir + "/" + name + ".png");
    const QString golden = bt_test::fixture("paint/" + name + ".png");
    if (qEnvironmentVariableIsSet("BT_UPDATE_GOLDEN")) {
        ASSERT_TRUE(picture.save(golden));
    }
    const QImage expected(golden);
    ASSERT_FALSE(expected.isNull()) << "missing " << golden.toStdString();
    // Anti-aliased edges may differ in the last bits between processors.
    EXPECT_LE(bt_test::differingPixels(picture, expected, 8), picture.width() * picture.height() / 500)
        << name.toStdString();
}

TEST_F(BoardPaintTest, EveryKindMatchesTheCheckedPictures)
{
    LoadPaintBoard();
    G.Antialias = 1;
    const QImage board = RenderBoardImage(10);
    ASSERT_EQ(board.size(), QSize(600, 400));
    // The whole board, for a person to look at.
    board.save(QStringLiteral(BT_BIN_DIR "/../test-output/paint/every_kind.png"));
    for (const Crop& c : crops)
        CompareWithGolden(board.copy(c.mm.x() * 10, c.mm.y() * 10, c.mm.width() * 10, c.mm.height() * 10),
                          c.name);

    // Probes worked out from the board's geometry (millimetres, y downwards).
    pf::ScopedValue<double> zoom(G.Zoom, 0.001);
    const auto at = [&](double xMm, double yMm) { return At(board, xMm * 10000, -yMm * 10000); };
    EXPECT_EQ(at(4.6, 4), G.Colors[1]) << "round pad's copper ring";
    EXPECT_EQ(at(4, 4), G.Colors[0]) << "its drill hole";
    EXPECT_EQ(at(10.35, 9.5), G.Colors[9]) << "the via";
    EXPECT_EQ(at(3, 21), G.Colors[1]) << "solid zone";
    EXPECT_EQ(at(30, 2), AggLayerColor(1)) << "the top ground plane, over the bottom one";
    EXPECT_EQ(at(17.0, 4), AggLayerColor(1)) << "a thermal spoke of the square pad";
    EXPECT_EQ(at(17.0, 3.0), AggLayerColor(3)) << "its clearance shows the bottom plane";
    EXPECT_EQ(at(24, 21), AggLayerColor(3)) << "so does the top keep-out area";
    EXPECT_EQ(at(18.0, 21.0), G.Colors[3]) << "hatch line at 18 mm of the 1.2 mm pitch";
    EXPECT_EQ(at(18.6, 21.0), AggLayerColor(1)) << "between its lines the top plane";
    EXPECT_EQ(at(30, 33), G.Colors[3]) << "bottom track";
    const double d = 1.75 / std::sqrt(2.0);
    EXPECT_EQ(at(40 - d, 16 - d), G.Colors[2]) << "silkscreen arc at 135 degrees";
    EXPECT_EQ(at(10, 16 - 1.75), G.SelectionColor) << "the selected arc";
}

TEST_F(BoardPaintTest, EveryKindGdiMatchesItsCheckedPicture)
{
    LoadPaintBoard();
    G.Antialias = 0;
    const QImage board = RenderBoardImage(8);
    ASSERT_EQ(board.size(), QSize(480, 320));
    CompareWithGolden(board, "every_kind_gdi");
    pf::ScopedValue<double> zoom(G.Zoom, 0.0008);
    const auto at = [&](double xMm, double yMm) { return At(board, xMm * 10000, -yMm * 10000); };
    EXPECT_EQ(at(4.6, 4), G.Colors[1]);
    EXPECT_EQ(at(3, 21), G.Colors[1]);
    EXPECT_EQ(at(30, 2), AggLayerColor(1)) << "the active layer's plane";
    EXPECT_EQ(at(24, 21), G.Colors[0]) << "the top keep-out area";
    EXPECT_EQ(at(30, 33), G.Colors[3]);
}

TEST_F(BoardPaintTest, TransparentLayersOnALightBackground)
{
    LoadPaintBoard();
    G.Antialias = 1;
    G.TransparentLayers = 1;
    G.Colors[0] = 0xFFFFFF;
    G.MarkColor = InvertColor(G.Colors[0]);
    G.SelectionColor = HighlightColor();
    G.AutoMasse = {};
    const QImage board = RenderBoardImage(5);
    CompareWithGolden(board, "transparent_light");
    pf::ScopedValue<double> zoom(G.Zoom, 0.0005);
    EXPECT_EQ(At(board, 50000, -270000), G.Colors[1]) << "a layer colour over white shows as itself";
}

}  // namespace
