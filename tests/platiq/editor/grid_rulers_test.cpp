// The grid behind the board and the two rulers.
#include "editor_test_support.h"
#include "platform/canvas.h"
#include "platiq/editor/grid_paint.h"
#include "platiq/editor/rulers.h"
#include "platiq/model/board_paint.h"
#include "platiq/model/view_state.h"

#include <QImage>

using namespace plq;

namespace {

class GridTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        G.Raster = 12700;
        G.Nullpunkt = {0, 0};
        G.BoardScrollPos = {0, 0};
        image = QImage(200, 120, QImage::Format_RGB32);
    }

    // Draws the grid at `pixels` pixels per grid step over a black view.
    void Draw(double pixels, const TGridStyle& style)
    {
        G.Zoom = pixels / G.Raster;
        image.fill(Qt::black);
        pf::Canvas canvas(image);
        ApplyBoardViewMapping(canvas);
        DrawGrid(canvas, G.Nullpunkt, image.size(), G.BoardScrollPos, style);
    }

    int Count(QRgb c) const { return CountPixels(image, c); }
    // Width of the line crossing row 5 at about `x`.
    int LineWidthAt(int x) const
    {
        int w = 0;
        for (int dx = -3; dx <= 3; ++dx)
            w += (image.pixel(x + dx, 5) & 0xFFFFFF) == 0x464646;
        return w;
    }

    QImage image;
    const QRgb lineColour = 0x464646;
    const QRgb dotColour = 0xAAAAAA;
};

}  // namespace

TEST_F(GridTest, NothingAtSixPixelsOrLessOrWhenHidden)
{
    Draw(6, {});
    EXPECT_EQ(Count(lineColour), 0) << "six pixels apart is too dense";
    Draw(7, {});
    EXPECT_GT(Count(lineColour), 0);
    Draw(20, TGridStyle{false, 4, false});
    EXPECT_EQ(Count(lineColour), 0);
    Draw(6, TGridStyle{true, 4, true});
    EXPECT_EQ(Count(dotColour), 0);
}

TEST_F(GridTest, EveryNthLineCountedFromTheZeroPointIsWider)
{
    Draw(10, TGridStyle{true, 0, false});
    for (int x : {10, 40, 50, 80})
        EXPECT_EQ(LineWidthAt(x), 1) << "no marking: every line one pixel, x " << x;

    Draw(10, TGridStyle{true, 4, false});
    EXPECT_EQ(LineWidthAt(40), 2);
    EXPECT_EQ(LineWidthAt(80), 2);
    EXPECT_EQ(LineWidthAt(50), 1);

    // Zero point three steps to the right: the marked lines move with it.
    G.Nullpunkt = {3 * 12700, 0};
    Draw(10, TGridStyle{true, 4, false});
    EXPECT_EQ(LineWidthAt(30), 2);
    EXPECT_EQ(LineWidthAt(70), 2);
    EXPECT_EQ(LineWidthAt(40), 1);
}

TEST_F(GridTest, DotGridPutsPixelsAndCrossesOnMarkedPoints)
{
    Draw(10, TGridStyle{true, 0, true});
    EXPECT_EQ(Count(lineColour), 0);
    // One pixel per grid point in the view (columns 0..19, rows 0..11).
    EXPECT_EQ(Count(dotColour), 20 * 12);
    EXPECT_EQ(image.pixel(30, 20) & 0xFFFFFF, dotColour);
    EXPECT_EQ(image.pixel(31, 20) & 0xFFFFFF, 0u);

    Draw(10, TGridStyle{true, 4, true});
    // A cross of five pixels each way at the marked point (40, 40).
    for (int d = -2; d <= 2; ++d) {
        EXPECT_EQ(image.pixel(40 + d, 40) & 0xFFFFFF, dotColour) << d;
        EXPECT_EQ(image.pixel(40, 40 + d) & 0xFFFFFF, dotColour) << d;
    }
    EXPECT_EQ(image.pixel(43, 40) & 0xFFFFFF, 0u);
    EXPECT_EQ(image.pixel(31, 30) & 0xFFFFFF, 0u) << "plain points stay single pixels";
}

TEST(Rulers, StepsFollowThePixelsPerMillimetre)
{
    const std::pair<int, int> major[] = {{60000, 1}, {50000, 1}, {49999, 5},  {20000, 5},  {19999, 10},
                                         {5000, 10}, {4999, 50}, {2000, 50},  {1999, 100}, {500, 100},
                                         {499, 500}, {200, 500}, {199, 1000}, {50, 1000},  {49, 5000},
                                         {20, 5000}, {19, 10000}, {5, 10000}, {4, 50000},  {1, 50000}};
    for (const auto& [d, e] : major)
        EXPECT_EQ(RulerMajorStep(d), e) << "d " << d;
    const std::pair<int, int> minor[] = {{1, 1},      {5, 1},      {10, 1},     {50, 10},    {100, 10},
                                         {500, 100},  {1000, 100}, {5000, 1000}, {10000, 1000}, {50000, 10000}};
    for (const auto& [e, r] : minor)
        EXPECT_EQ(RulerMinorStep(e), r) << "e " << e;
}

TEST_F(EditorTest, RulerTicksAtFiftyPixelsPerMillimetre)
{
    G.Zoom = 0.005;
    G.UnitMil = 0;
    TRulerPlace place;
    place.Length = 200;
    place.ZeroPixel = 100;
    const auto ticks = RulerTicks(place);
    auto at = [&](int pos) -> const TRulerTick* {
        for (const TRulerTick& t : ticks)
            if (t.Pos == pos)
                return &t;
        return nullptr;
    };
    ASSERT_NE(at(100), nullptr);
    EXPECT_TRUE(at(100)->Major);
    EXPECT_EQ(at(100)->Label, "0");
    EXPECT_EQ(at(100)->Length, 13);
    EXPECT_EQ(at(150)->Label, "1");
    EXPECT_EQ(at(50)->Label, "-1") << "left of the zero point with its sign";
    EXPECT_EQ(at(125)->Length, 7) << "half millimetre";
    EXPECT_EQ(at(105)->Length, 3) << "tenth of a millimetre";
    EXPECT_EQ(at(103), nullptr);
    for (int pos = 0; pos <= 200; pos += 5)
        EXPECT_NE(at(pos), nullptr) << pos;

    place.Horizontal = false;
    const auto vertical = RulerTicks(place);
    for (const TRulerTick& t : vertical) {
        if (t.Pos == 50) {
            EXPECT_EQ(t.Label, "1") << "the vertical ruler shows distances without sign";
            EXPECT_EQ(t.Length, 15);
        }
    }
}

TEST_F(EditorTest, RulerTicksInMil)
{
    G.Zoom = 0.01;  // 254 pixels per 100 mil
    G.UnitMil = 1;
    TRulerPlace place;
    place.Length = 300;
    const auto ticks = RulerTicks(place);
    // Major every 50 mil (127 px), a short tick every 10 mil.
    int majors = 0;
    for (const TRulerTick& t : ticks) {
        if (t.Major) {
            ++majors;
            EXPECT_TRUE(t.Label == "0" || t.Label == "50" || t.Label == "100") << t.Label.toStdString();
        } else {
            EXPECT_EQ(t.Length, 3);
        }
    }
    EXPECT_EQ(majors, 3);
}

TEST_F(EditorTest, TheVerticalRulerEndsWithTheViewAndKeepsItsLastLabelInside)
{
    // A ruler 24 x 140 pixels beside a view that ends at 100: the zero point
    // on the view's last row, as "Zoom board" leaves it.
    G.Zoom = 0.002;  // 20 px per mm
    G.UnitMil = 0;
    QImage image(24, 140, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QSize view(24, 100);
    TRulerPlace place;
    place.Horizontal = false;
    place.Length = view.height();
    place.ZeroPixel = 99;
    {
        pf::Canvas canvas(image);
        PaintVerticalRuler(canvas, view, place);
    }
    auto inkIn = [&](int x0, int x1, int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += (image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
        return n;
    };
    EXPECT_EQ(inkIn(0, 24, 100, 140), 0) << "nothing beside the scroll bar below the view";
    EXPECT_GT(inkIn(9, 24, 99, 100), 0) << "the tick of the zero point";
    // Its "0" reads upwards above the tick, whole, where a label below it
    // would have been cut at the view's end.
    EXPECT_GT(inkIn(0, 12, 80, 96), 4);
}
