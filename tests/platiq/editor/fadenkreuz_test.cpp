/*
 * Draws the crosshair over a small board picture and checks the pixels, the place of its text box
 * and the rows in it. Draw works as a switch: it paints the cross and saves what it needs to
 * restore the view, and a second call takes the cross away again. A test therefore hides the
 * cross, or calls Restart, before it takes another picture. Zoom, antialiasing, tool mode,
 * language and unit are read from the global G, so they are set before the call they are meant
 * for.
 */
#include "platiq/editor/fadenkreuz.h"

#include "editor_test_support.h"
#include "platiq/editor/agg_frame.h"
#include "platiq/model/agg_layer.h"
#include "platform/surface.h"

#include <QDir>
#include <QLabel>
#include <QWidget>

#include <cmath>
#include <numbers>

using namespace plq;

namespace {

// View and paint box share this size; the edge cases of the text box are worked out from it.
constexpr int W = 400;
constexpr int H = 300;

// Board point of a view pixel at zoom 0.001 (one pixel per 0.1 mm).
TFPoint At(double px, double py) { return MakeFPoint(px * 1000, -py * 1000); }

// Fixture with a board view and a crosshair. View pixels count downwards and board y upwards, so
// At() negates y: pixel (200, 150) is board point (200000, -150000).
class FadenkreuzTest : public EditorTest {
protected:
    void SetUp() override
    {
        // The base class resets G, so it has to run before the settings below. The view comes last
        // because Board() reads G.Colors[0].
        EditorTest::SetUp();
        G.Zoom = 0.001;
        G.Antialias = 1;
        paintBox_.resize(W, H);
        G.BoardPaintBox = &paintBox_;
        view = Board();
    }
    void TearDown() override
    {
        // The snapshot lives outside the fixture; unless it is freed, the next test would start
        // with this test's picture.
        FreeViewSnapshot();
        EditorTest::TearDown();
    }

    // A board picture: background with a few tracks and a grid of dots.
    pf::Surface Board() const
    {
        pf::Surface s(QSize(W, H), static_cast<pf::TColor>(G.Colors[0]));
        for (int y = 0; y < H; y += 10)
            for (int x = 0; x < W; x += 10)
                s.image().setPixel(x, y, qRgb(70, 70, 70));
        for (int y = 40; y < 44; ++y)
            for (int x = 30; x < 370; ++x)
                s.image().setPixel(x, y, qRgb(30, 106, 249));
        // Taking the dirty area leaves a new view clean, so a later isDirty() reports only what
        // the crosshair painted.
        s.takeDirty();
        return s;
    }

    // A fresh crosshair and view for a second picture.
    void Restart()
    {
        // The old snapshot must go with the old view, or hiding the cross would put back the wrong
        // picture. The fixture's fk keeps its own state, so it should be hidden by then or
        // replaced by a new one.
        FreeViewSnapshot();
        view = Board();
    }

    // The alpha byte is cut off so that pixels compare with plain 0xRRGGBB values.
    QRgb Pixel(int x, int y) const { return view.image().pixel(x, y) & 0xFFFFFF; }

    pf::Surface view;
    TFadenkreuz fk;

private:
    QWidget paintBox_;
};


}  // namespace

TEST_F(FadenkreuzTest, StartValues)
{
    EXPECT_FALSE(fk.Shown);
    EXPECT_EQ(fk.Mode, TFadenkreuz::ModeNormal);
    EXPECT_TRUE(fk.TextBox);
    EXPECT_FALSE(fk.Diagonal);
    EXPECT_FALSE(fk.TextBig);
    EXPECT_TRUE(fk.Transparent);
    EXPECT_TRUE(fk.TextBlack);
}

TEST_F(FadenkreuzTest, DrawingTwiceLeavesTheViewAsItWas)
{
    // Both ways of drawing have to restore the view, so the test runs once with antialiasing and
    // once without.
    for (const bool antialias : {true, false}) {
        G.Antialias = antialias;
        Restart();
        const QImage before = view.image().copy();
        fk.Draw(view, At(200, 150));
        EXPECT_TRUE(fk.Shown);
        EXPECT_NE(view.image(), before);
        // The sampled points lie on the lines but far from the cursor and the box, and a
        // coordinate of 5 keeps them off the grid of dots.
        EXPECT_EQ(Pixel(5, 150), 0xFFFFFFu) << "the horizontal line, white on the black board";
        EXPECT_EQ(Pixel(200, 5), 0xFFFFFFu);
        fk.Draw(view, At(200, 150));
        EXPECT_FALSE(fk.Shown);
        EXPECT_EQ(view.image(), before) << "antialias " << antialias;
    }
}

TEST_F(FadenkreuzTest, MoveToDrawsOnlyAtTheNewPlace)
{
    fk.Draw(view, At(100, 100));
    fk.MoveTo(view, At(250, 180));
    const QImage moved = view.image().copy();
    // The picture was copied before this. The comparison needs a crosshair that was never anywhere
    // else, so that remains of the cross at (100, 100) would show as a difference.
    fk.Hide(view);

    Restart();
    TFadenkreuz fresh;
    fresh.Draw(view, At(250, 180));
    EXPECT_EQ(moved, view.image());
    EXPECT_EQ(fk.LastPoint, At(250, 180));
}

TEST_F(FadenkreuzTest, TextBoxFlipsNearTheRightAndBottomEdges)
{
    struct Case {
        const char* where;
        int x, y;
        bool left, above;
    };
    // The box normally starts 20 px right of and below the cursor. At y = 290 a box 30 px high
    // would reach from 310 to 340 in a view of 300, so it moves up to 290 - 30 - 20 = 240. The two
    // directions flip independently.
    const Case cases[] = {
        {"middle", 200, 150, false, false},
        {"right edge", 380, 150, true, false},
        {"bottom edge", 200, 290, false, true},
        {"bottom right corner", 390, 295, true, true},
        {"top left corner", 0, 0, false, false},
    };
    for (const Case& c : cases) {
        Restart();
        fk.Draw(view, At(c.x, c.y));
        const int h = fk.BoxHeight();
        EXPECT_EQ(fk.BoxLeft, c.left ? c.x - fk.BoxTextWidth - 20 : c.x + 20) << c.where;
        EXPECT_EQ(fk.BoxTop, c.above ? c.y - h - 20 : c.y + 20) << c.where;
        fk.Hide(view);
    }
    // The width depends on the font and gets only a lower bound, while the height is exact: two
    // rows of 12 px plus 6.
    EXPECT_GT(fk.BoxTextWidth, 60);
    EXPECT_EQ(fk.LineHeight, 12);
    EXPECT_EQ(fk.BoxHeight(), 2 * 12 + 6);
}

TEST_F(FadenkreuzTest, TrackDrawnTowardsTheUpperLeftKeepsTheBoxOffIt)
{
    G.ToolMode = 1;
    G.Drawing = 1;
    fk.Measuring = 1;
    // The track runs from the lower right up to the cursor, just where the box would normally be,
    // so the box goes to the left although there is room on the right.
    fk.StartPoint = At(250, 200);
    fk.Draw(view, At(200, 150));
    EXPECT_EQ(fk.BoxLeft, 200 - fk.BoxTextWidth - 20);
    EXPECT_EQ(fk.BoxTop, 170);
    // Measuring adds three rows to the two of the position, and 10 px more spacing than the plain
    // box has.
    EXPECT_EQ(fk.BoxHeight(), 5 * 12 + 16);
    fk.Hide(view);

    // Towards the lower left, or without a track being drawn: to the right.
    fk.Draw(view, At(200, 250));
    EXPECT_EQ(fk.BoxLeft, 220);
    fk.Hide(view);
    G.Drawing = 0;
    fk.Draw(view, At(200, 150));
    EXPECT_EQ(fk.BoxLeft, 220);
    fk.Hide(view);

    // Too close to the left edge for the flip: back to the right.
    G.Drawing = 1;
    // Left of x = 30 the box would start at 30 - 20 minus its width, which is negative for a width
    // over 10, so the flip is given up and the box starts at 30 + 20 = 50.
    fk.StartPoint = At(100, 200);
    fk.Draw(view, At(30, 150));
    EXPECT_EQ(fk.BoxLeft, 50);
}

TEST_F(FadenkreuzTest, MeasureArcAndAngle)
{
    constexpr double Pi = std::numbers::pi;
    struct Case {
        double n;
        double start, sweep, shown;
    };
    // The angle grows clockwise on the screen, and the arc spans the gap to a horizontal, so no
    // more than 90 degrees are shown. For 2π/3, or 120 degrees, it runs from there to 180 and
    // shows 60; for 7π/6, or 210, it starts at 180 and shows 30.
    const Case cases[] = {
        {0, 0, 0, 0},
        {Pi / 6, 0, Pi / 6, 30},                  // down-right on the screen
        {Pi / 2, 0, Pi / 2, 90},
        {2 * Pi / 3, 2 * Pi / 3, Pi / 3, 60},     // down-left
        {7 * Pi / 6, Pi, Pi / 6, 30},             // up-left
        {3 * Pi / 2, 3 * Pi / 2, Pi / 2, 90},
        {11 * Pi / 6, 11 * Pi / 6, Pi / 6, 30},   // up-right
    };
    for (const Case& c : cases) {
        const TFadenkreuz::TMeasureArc a = TFadenkreuz::MeasureArc(c.n);
        EXPECT_NEAR(a.Start, c.start, 1e-12) << c.n;
        EXPECT_NEAR(a.Sweep, c.sweep, 1e-12) << c.n;
        EXPECT_NEAR(a.ShownDegrees, c.shown, 1e-9) << c.n;
    }

    // A line pointing up-left at 30 degrees shows 30 degrees.
    fk.Mode = TFadenkreuz::ModeMeasure;
    fk.Measuring = 1;
    fk.StartPoint = MakeFPoint(0, 0);
    const double a = 30 * Pi / 180;
    const TFPoint p = MakeFPoint(-100000 * std::cos(a), 100000 * std::sin(a));
    std::vector<TFadenkreuz::TBoxRow> rows = fk.BoxRows(p);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[5].Label, "Winkel:");
    EXPECT_EQ(rows[5].Value, "30°");
    EXPECT_EQ(rows[4].Label, "Dist:");
    EXPECT_EQ(rows[4].Value, "10.000 mm");
    // The rows are built anew from G at each call, so a change of language or unit shows without
    // another Draw. 10 mm are 393.7 mil.
    G.Language = 2;
    EXPECT_EQ(fk.BoxRows(p)[5].Label, "Angle:");
    G.UnitMil = 1;
    EXPECT_EQ(fk.BoxRows(p)[4].Value, "393.7 mil");
}

TEST_F(FadenkreuzTest, BoxRows)
{
    // Positions are shown relative to this zero point: x is 35400 - 10000 = 25400 units or 2.540
    // mm, y is -960000 + 1000000 = 40000 units or 4.000 mm.
    G.Nullpunkt = {10000, -1000000};
    TFPoint p = MakeFPoint(35400, -960000);
    std::vector<TFadenkreuz::TBoxRow> rows = fk.BoxRows(p);
    ASSERT_EQ(rows.size(), 2u) << "not measuring: the position only";
    EXPECT_EQ(rows[0].Value, "2.540 mm");
    EXPECT_EQ(rows[1].Value, "4.000 mm");

    fk.Measuring = 1;
    // The arc values take the place of dX, dY and the distance, so the number of rows stays at
    // five.
    fk.ArcValues = 1;
    fk.ArcStart = 45;
    fk.ArcStop = 292.5;
    fk.ArcDiameter = 32000;
    rows = fk.BoxRows(p);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[2].Label + rows[2].Value, "Start:45.00°");
    EXPECT_EQ(rows[3].Label + rows[3].Value, "Stop:292.50°");
    EXPECT_EQ(rows[4].Label + rows[4].Value, "DM:3.200 mm");
    EXPECT_EQ(rows[2].Kind, TFadenkreuz::RowRelative);
    EXPECT_EQ(rows[4].Kind, TFadenkreuz::RowDistance);

    fk.ArcValues = 0;
    // The start point equals the zero point, so dX and dY must repeat the two position values.
    fk.StartPoint = MakeFPoint(10000, -1000000);
    rows = fk.BoxRows(p);
    ASSERT_EQ(rows.size(), 5u) << "drawing, not measuring: no angle row";
    EXPECT_EQ(rows[2].Label + rows[2].Value, "dX:2.540 mm");
    EXPECT_EQ(rows[3].Label + rows[3].Value, "dY:4.000 mm");
}

TEST_F(FadenkreuzTest, WithoutAntialiasingNoBoxButDottedDiagonals)
{
    G.Antialias = 0;
    // Diagonal is off, yet plain drawing shows the dotted diagonals.
    fk.Diagonal = 0;
    fk.Draw(view, At(200, 150));
    int onDiagonal = 0;
    // Starts 5 px from the centre to keep clear of the crossing. Of the 95 samples a solid line
    // would hit 95 and a missing one none; the limits 30 and 80 exclude both without fixing the
    // dot pattern.
    for (int d = 5; d < 100; ++d)
        onDiagonal += Pixel(200 + d, 150 + d) == G.MarkColor;
    EXPECT_GT(onDiagonal, 30) << "dotted";
    EXPECT_LT(onDiagonal, 80) << "dotted";
    // With a box, this point would be inside it, since the box would start at (220, 170). It is
    // also a point of the diagonal, so it has to fall into a gap between the dots.
    EXPECT_EQ(Pixel(235, 185), Board().image().pixel(235, 185) & 0xFFFFFF) << "no box, nothing beside the lines";
    fk.Hide(view);

    // In the measure mode no diagonals.
    fk.Mode = TFadenkreuz::ModeMeasure;
    fk.StartPoint = At(100, 100);
    fk.Draw(view, At(200, 150));
    onDiagonal = 0;
    for (int d = 5; d < 100; ++d)
        onDiagonal += Pixel(200 + d, 150 + d) == G.MarkColor;
    EXPECT_EQ(onDiagonal, 0);
    // Halfway between the start point (100, 100) and the cursor (200, 150).
    EXPECT_EQ(Pixel(150, 125), G.MarkColor) << "the solid line from the start point";
}

TEST_F(FadenkreuzTest, HighlightRedrawsOnlyOnAChange)
{
    fk.Draw(view, At(200, 150));
    // Clears what Draw itself marked, so that isDirty() below answers for SetHighlight alone.
    view.takeDirty();
    fk.SetHighlight(view, false);
    EXPECT_FALSE(view.isDirty()) << "the same value: nothing drawn";
    fk.SetHighlight(view, true);
    EXPECT_TRUE(view.isDirty());
    EXPECT_TRUE(fk.Shown);
    // The highlight lies one pixel beside the white lines and does not replace them: row 150 stays
    // white and row 151 turns red.
    EXPECT_EQ(Pixel(100, 151), 0xFF0000u) << "red beside the horizontal line";
    EXPECT_EQ(Pixel(200, 120), 0xFFFFFFu);
    EXPECT_EQ(Pixel(201, 100), 0xFF0000u);
    EXPECT_NE(Pixel(190, 151), 0xFF0000u) << "20 px short of the cursor";

    fk.Hide(view);
    fk.SetHighlight(view, false);
    EXPECT_FALSE(fk.Shown) << "a hidden crosshair only changes the flag";
    EXPECT_FALSE(fk.Highlight);
}

TEST_F(FadenkreuzTest, DrawsIntoAnOpenFrameInsteadOfTheView)
{
    // The order matters: the snapshot supplies the board picture, and the frame must be open
    // before Draw, which then paints into the frame's bitmap.
    SnapshotBoardView(view.image());
    AggBeginFrame(AggFrameSize());
    // A deep copy, because the frame's bitmap is painted in place.
    const QImage frameBefore = AggLayer().AggBitmap.copy();
    fk.Draw(view, At(200, 150));
    EXPECT_FALSE(view.isDirty()) << "the painter copies the frame itself";
    EXPECT_NE(AggLayer().AggBitmap, frameBefore);
    // The frame belongs to whoever opened it, so Draw must leave it open for the painting that
    // follows.
    EXPECT_TRUE(AggLayer().AggFrameActive);
    AggEndFrame();
}

TEST_F(FadenkreuzTest, RelativeValuesGoToThePanelWhenTheBoxIsOff)
{
    QWidget panel;
    QLabel dx, dy, dist, udx, udy, udist;
    fk.Extra = {&panel, &dx, &dy, &dist, &udx, &udy, &udist};
    // Hidden beforehand, so that only Draw can have made the panel visible.
    panel.hide();
    fk.TextBox = 0;
    fk.Measuring = 1;
    fk.StartPoint = At(100, 100);
    // 30 px right and 40 px down are 3 mm and -4 mm, as board y points up; the distance is 5 mm.
    fk.Draw(view, At(130, 140));
    EXPECT_FALSE(panel.isHidden());
    EXPECT_EQ(udx.text() + dx.text(), "dX:3.000 mm");
    EXPECT_EQ(udy.text() + dy.text(), "dY:-4.000 mm");
    EXPECT_EQ(udist.text() + dist.text(), "Dist:5.000 mm");
}

TEST_F(FadenkreuzTest, Screenshots)
{
    struct Shot {
        const char* name;
        int x, y;
        int mode;
        bool measuring, black, antialias, light;
    };
    const Shot shots[] = {
        {"crosshair_middle", 150, 120, 0, false, true, true, false},
        {"crosshair_right_edge", 385, 120, 0, true, true, true, false},
        {"crosshair_bottom_edge", 150, 285, 0, true, true, true, false},
        {"crosshair_measure", 120, 80, 1, true, true, true, false},
        {"crosshair_light", 385, 285, 0, true, false, true, true},
        {"crosshair_plain", 200, 150, 0, false, true, false, false},
    };
    for (const Shot& s : shots) {
        G.Colors[0] = s.light ? 0xFFFFFF : 0x000000;
        // Entry 0 is written directly and not through SetActiveColors, so the mark colour has to
        // be derived by hand. Restart follows because the board is filled with entry 0.
        G.MarkColor = InvertColor(G.Colors[0]);
        G.Antialias = s.antialias;
        Restart();
        TFadenkreuz k;
        k.Diagonal = 1;
        k.TextBlack = s.black;
        k.Mode = uint8_t(s.mode);
        k.Measuring = s.measuring;
        k.ShowTick = s.measuring && s.mode == 0;
        k.StartPoint = At(250, 190);
        k.Draw(view, At(s.x, s.y));
        EXPECT_TRUE(view.image().save(ShotPath(QString(s.name) + ".png")));
        // Plain drawing has no text box, so there is nothing to sample in that picture.
        if (s.antialias) {
            // The box is where the placement said, filled dark or light.
            const QRgb inside = view.image().pixel(k.BoxLeft + 2, k.BoxTop + 1) & 0xFFFFFF;
            // The box starts out transparent and lets the board show through, so the channel sum
            // is compared with a limit and not with pure black or white: an average below 80 is
            // dark, one above 200 is light.
            if (s.black)
                EXPECT_LT(qRed(inside) + qGreen(inside) + qBlue(inside), 3 * 80) << s.name;
            else
                EXPECT_GT(qRed(inside) + qGreen(inside) + qBlue(inside), 3 * 200) << s.name;
        }
    }
}
