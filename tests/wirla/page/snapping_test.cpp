// Snapping rules, zoom steps and length texts.
#include "wirla/page/snapping.h"

#include <gtest/gtest.h>

#include <QLocale>

using namespace wirla;

namespace {

// Expectations depend on the global G, so state is reset both before and after each test; a flag
// changed in one test can't leak into the next.
struct SnapFixture : ::testing::Test {
    void SetUp() override
    {
        ResetState();
        QLocale::setDefault(QLocale::c());
        page.GridStep = 10;
        // With a step of 10 this puts the grid lines at -7, 3, 13 and 23, so a result measured
        // from 0 instead of the zero point would fail.
        page.ZeroPointX = 3;
    }
    void TearDown() override { ResetState(); }
    TPage page;
};

}  // namespace

TEST_F(SnapFixture, GridAlignsToTheZeroPoint)
{
    // Without Ctrl, 17 gives (17 - 3) / 10 = 1.4, rounded to 1, hence 3 + 10 = 13. With Ctrl, or
    // with the grid off, the step shrinks to one unit.
    struct Case {
        float x;
        bool ctrl;
        bool gridOn;
        float want;
    } cases[] = {
        {17, false, true, 13}, {19, false, true, 23}, {3, false, true, 3},  {-8, false, true, -7},
        {17.4f, true, true, 17}, {17.6f, true, true, 18}, {17.4f, false, false, 17},
        // Halves go to the even neighbour: (8 - 3) / 10 = 0.5 -> 0.
        {8, false, true, 3},
    };
    for (const Case& c : cases) {
        G.GridSnapOn = c.gridOn;
        EXPECT_FLOAT_EQ(SnapToGrid({c.x, 0}, page, c.ctrl).X, c.want) << c.x << " ctrl " << c.ctrl;
    }
    // A fractional zero point shows that the one-unit raster is also counted from it: 17.4 - 3.5 =
    // 13.9, rounded to 14, plus 3.5 is 17.5.
    page.ZeroPointX = 3.5f;
    G.GridSnapOn = 1;
    EXPECT_FLOAT_EQ(SnapToGrid({17.4f, 0}, page, true).X, 17.5f);
}

TEST_F(SnapFixture, DeltaInWholeStepsUnlessCtrl)
{
    // A delta is a distance, so the zero point of 3 must not enter: 17 becomes two steps and -26
    // becomes minus three.
    EXPECT_EQ(SnapDelta({17, -26}, page, false), (TFloatPoint{20, -30}));
    EXPECT_EQ(SnapDelta({17.4f, -26}, page, true), (TFloatPoint{17.4f, -26}));
    G.GridSnapOn = 0;
    EXPECT_EQ(SnapDelta({17, 4}, page, false), (TFloatPoint{17, 4}));
}

TEST_F(SnapFixture, MagneticCaptureDependsOnZoomAndGrid)
{
    TMagneticLines lines;
    lines.Vertical = {200};
    const TFloatRect bounds{100, 0, 195, 50};  // right edge at 205 after a move by 10
    struct Case {
        double zoom;
        bool grid;
        float wantDx;
    } cases[] = {
        {2, false, 5},   // 5 units * 2 = 10 px, below 20: captured
        {5, false, 10},  // 25 px: not captured
        {5, true, 5},    // grid 10 * 5 = 50 px capture
    };
    for (const Case& c : cases) {
        G.GridSnapOn = c.grid;
        const TFloatPoint d = SnapToMagneticLines({10, 0}, lines, bounds, nullptr, c.zoom, 10, false);
        EXPECT_FLOAT_EQ(d.X, c.wantDx) << "zoom " << c.zoom << " grid " << c.grid;
    }
    // Zoom 2 would capture and give 5, as in the first case, so an unchanged 10 proves that the
    // magnet was skipped.
    EXPECT_FLOAT_EQ(SnapToMagneticLines({10, 0}, lines, bounds, nullptr, 2, 10, true).X, 10) << "Ctrl";
    G.MagneticLinesHidden = 1;
    EXPECT_FLOAT_EQ(SnapToMagneticLines({10, 0}, lines, bounds, nullptr, 2, 10, false).X, 10) << "hidden";
    G.MagneticLinesHidden = 0;
    // A dragged node is tested on its own.
    const TFloatPoint node{196, 40};
    // The node moves to 198, 2 units short of the line, so dx grows to 4. Testing the bounds
    // instead would move their right edge from 195 to 200 and give 5.
    EXPECT_FLOAT_EQ(SnapToMagneticLines({2, 0}, lines, bounds, &node, 2, 10, false).X, 4);
}

TEST_F(SnapFixture, AngleRaster)
{
    // The angle step is in tenths of a degree, so 450 means 45 degrees.
    G.AngleSnap = 450;
    const TFloatPoint prev{0, 0};
    // 30 degrees above the horizontal goes to the 45-degree ray at the cursor's x.
    const TFloatPoint p{100, float(-100 * std::tan(30 * M_PI / 180))};
    const TFloatPoint s = SnapAngle(p, prev, false);
    EXPECT_FLOAT_EQ(s.X, 100);
    EXPECT_NEAR(s.Y, -100, 1e-3);
    // Steep directions keep the cursor's y.
    const TFloatPoint steep = SnapAngle({20, -100}, prev, false);
    // The direction is about 79 degrees, nearest to the 90-degree ray, so x falls back to that of
    // prev.
    EXPECT_FLOAT_EQ(steep.X, 0);
    EXPECT_FLOAT_EQ(steep.Y, -100);
    EXPECT_EQ(SnapAngle(p, prev, true), p) << "Shift";
    G.AngleSnap = 0;
    EXPECT_EQ(SnapAngle(p, prev, false), p);
}

TEST_F(SnapFixture, ZoomSteps)
{
    EXPECT_FLOAT_EQ(ZoomInStep(25), 30);
    // 30 and 0.05 are the ends of the zoom range; stepping beyond either returns the same value.
    EXPECT_FLOAT_EQ(ZoomInStep(30), 30);
    EXPECT_FLOAT_EQ(ZoomOutStep(0.06f), 0.05f);
    EXPECT_FLOAT_EQ(ZoomOutStep(0.05f), 0.05f);
    EXPECT_FLOAT_EQ(ZoomInStep(1), 1.4f);
}

TEST_F(SnapFixture, FormatLengthDecimalsFollowTheScale)
{
    struct Case {
        double scale;
        double value;
        const char* want;
    } cases[] = {
        {1, 12.3, "12.3"}, {10, 123.4, "123"}, {0.5, 6.15, "6.15"}, {1, 0, "0.0"}, {1000, 5, "5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatLength(c.value, c.scale), QLatin1String(c.want)) << c.scale;
    EXPECT_EQ(LengthDecimals(1), 1);
    EXPECT_EQ(LengthDecimals(10), 0);
    EXPECT_EQ(LengthDecimals(0.5), 2);
    page.Scale = 1;
    // Ten page units make one length unit at scale 1, so 123 reads as 12.3.
    EXPECT_EQ(PageLength(page, 123), QLatin1String("12.3"));
    EXPECT_EQ(UnitName(1000), QLatin1String("m"));
}
