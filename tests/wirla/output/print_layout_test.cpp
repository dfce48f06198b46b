// The geometry of printing: sheets on the preview panel, scales, banner tile
// offsets, fit, centring and the page-selection text. The printer of these
// tables prints at 254 dpi, one dot per 0.1 mm, on A4 portrait with 5 mm
// margins, so that every value can be checked by hand.
#include "wirla/output/print_layout.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

#include <gtest/gtest.h>

using namespace wirla;

namespace {

TPrinterMetrics a4Portrait()
{
    TPrinterMetrics m;
    m.DpiX = m.DpiY = 254;
    m.PaperW = 2100;
    m.PaperH = 2970;
    m.OffsetX = m.OffsetY = 50;
    m.PrintableW = 2000;
    m.PrintableH = 2870;
    m.Valid = true;
    return m;
}

}  // namespace

TEST(PrintLayout, MetricsInTenthMillimetres)
{
    const TPrinterMetrics m = a4Portrait();
    EXPECT_DOUBLE_EQ(m.PaperWidth(), 2100);
    EXPECT_DOUBLE_EQ(m.PaperHeight(), 2970);
    EXPECT_DOUBLE_EQ(m.AreaLeft(), 50);
    EXPECT_DOUBLE_EQ(m.AreaRight(), 2050);
    EXPECT_DOUBLE_EQ(m.AreaBottom(), 2920);
    EXPECT_DOUBLE_EQ(m.RatioLeft(), 42);
    EXPECT_DOUBLE_EQ(m.RatioBottom(), 2970.0 / 50);
    // A printer that prints to the very edge: the zero offset counts as one
    // dot, the zero margin gives the paper size in dots.
    TPrinterMetrics edge = m;
    edge.OffsetX = 0;
    edge.PrintableW = 2100;
    EXPECT_DOUBLE_EQ(edge.RatioLeft(), 2100);
    EXPECT_DOUBLE_EQ(edge.RatioRight(), 2100);
}

TEST(PrintLayout, MetricsOfAPdfWriterInLandscape)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(600);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(5, 5, 5, 5),
                                     QPageLayout::Millimeter));
    const TPrinterMetrics m = MetricsOf(writer);
    ASSERT_TRUE(m.Valid);
    EXPECT_EQ(m.DpiX, 600);
    // Qt keeps A4 in whole points (842 x 595).
    EXPECT_NEAR(m.PaperWidth(), 2970, 2);
    EXPECT_NEAR(m.PaperHeight(), 2100, 2);
    EXPECT_NEAR(m.AreaLeft(), 50, 1);
    EXPECT_NEAR(m.AreaRight(), 2920, 1);
}

TEST(PrintLayout, SheetGridOfThreeByTwo)
{
    // aspect 2100 / 2970; height (600 - 30 - 8) div 2 = 281, width nearest(198.7) = 199;
    // the block is 643 wide, so x0 = (800 - 643) div 2 = 78 and y0 = 0.
    const TSheetLayout l = LayoutSheets(a4Portrait(), QSize(800, 600), 3, 2);
    ASSERT_EQ(l.Tiles.size(), 6u);
    EXPECT_EQ(l.SheetWidth, 199);
    EXPECT_EQ(l.SheetHeight, 281);
    struct Row {
        int index, left, top;
    };
    for (const Row& r : {Row{0, 93, 15}, Row{1, 300, 15}, Row{2, 507, 15}, Row{3, 93, 304}, Row{5, 507, 304}}) {
        SCOPED_TRACE(r.index);
        EXPECT_EQ(l.Tiles[size_t(r.index)].Sheet, QRect(r.left, r.top, 199, 281));
        EXPECT_EQ(l.Tiles[size_t(r.index)].Shadow, QRect(r.left + 4, r.top + 4, 199, 281));
    }
    // Margins of 50 of 2100 (2970) dots: nearest(199 / 42) = 5 and nearest(281 / 59.4) = 5 pixels.
    EXPECT_EQ(l.Tiles[0].Content, QRect(98, 20, 189, 271));
    EXPECT_EQ(l.Tiles[0].Frame, QRect(97, 19, 191, 273));
}

TEST(PrintLayout, SheetsNarrowedWhenTheWidthLimits)
{
    // Six columns on one row: the height would allow 403-pixel sheets, the
    // width only (800 - 30 - 40) div 6 = 121; height nearest(121 / aspect) = 171.
    const TSheetLayout l = LayoutSheets(a4Portrait(), QSize(800, 600), 6, 1);
    ASSERT_EQ(l.Tiles.size(), 6u);
    EXPECT_EQ(l.SheetWidth, 121);
    EXPECT_EQ(l.SheetHeight, 171);
    EXPECT_EQ(l.Tiles[0].Sheet.topLeft(), QPoint(17, 214));  // x0 = (800 - 796) div 2, y0 = (600 - 201) div 2
    // Nothing without metrics or room.
    EXPECT_TRUE(LayoutSheets(TPrinterMetrics{}, QSize(800, 600), 1, 1).Tiles.empty());
    EXPECT_TRUE(LayoutSheets(a4Portrait(), QSize(20, 20), 1, 1).Tiles.empty());
}

TEST(PrintLayout, Scales)
{
    const TPrinterMetrics m = a4Portrait();
    EXPECT_DOUBLE_EQ(PrintScale(m, false, 50).X, 1.0);  // "1:1" ignores the percentage
    EXPECT_DOUBLE_EQ(PrintScale(m, true, 50).Y, 0.5);
    EXPECT_DOUBLE_EQ(PreviewScale(m, 210, 297, false, 200).X, 0.1);
    EXPECT_DOUBLE_EQ(PreviewScale(m, 210, 297, true, 200).Y, 0.2);
}

TEST(PrintLayout, TileOffsets)
{
    const TPrinterMetrics m = a4Portrait();
    struct Row {
        int percent;
        int overlapMm;
        double shiftX, shiftY;
        int column, row;
        QPoint offset;
    };
    // Each column moves on by one printable width less the overlap, in
    // printer dots whatever the scale; the shift is scaled.
    const Row rows[] = {
        {100, 0, 0, 0, 0, 0, {0, 0}},
        {100, 0, 0, 0, 1, 0, {2000, 0}},
        {100, 10, 0, 0, 1, 0, {1900, 0}},  // the second column starts 10 mm before the first one's edge
        {100, 10, 0, 0, 2, 1, {3800, 2770}},
        {50, 10, 0, 0, 1, 1, {1900, 2770}},
        {50, 0, 100, -200, 0, 0, {50, -100}},
        {200, 0, 100, 30, 1, 0, {2200, 60}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.percent * 100 + r.column * 10 + r.row);
        TPrintSettings s;
        s.Percent = r.percent;
        s.OverlapMm = r.overlapMm;
        s.ShiftX = r.shiftX;
        s.ShiftY = r.shiftY;
        s.Columns = 3;
        s.Rows = 2;
        EXPECT_EQ(TileOffset(m, s, PrintScale(m, true, r.percent), r.column, r.row), r.offset);
    }
}

TEST(PrintLayout, Fit)
{
    const TPrinterMetrics m = a4Portrait();
    struct Row {
        int columns, rows, overlapMm;
        TDrawingBounds bounds;
        std::optional<int> percent;
    };
    const Row rows[] = {
        {1, 1, 0, {0, 0, 2000, 2870}, 98},       // exactly one printable area
        {1, 1, 0, {100, 100, 1100, 1535}, 196},  // half of it
        {2, 1, 10, {0, 0, 3900, 2870}, 98},      // two sheets sharing 10 mm
        {1, 1, 0, {0, 0, 100, 100}, 400},        // the controls' maximum
        {1, 1, 0, {0, 0, 200000, 10}, 10},       // and minimum
        {1, 1, 0, {0, 0, 0, 100}, std::nullopt}, // no extent: nothing happens
        {1, 1, 0, {0, 0, 100, -5}, std::nullopt},
    };
    for (const Row& r : rows) {
        TPrintSettings s;
        s.Columns = r.columns;
        s.Rows = r.rows;
        s.OverlapMm = r.overlapMm;
        EXPECT_EQ(FitPercent(m, s, r.bounds), r.percent) << r.bounds.Right;
    }
}

TEST(PrintLayout, Centre)
{
    TPrinterMetrics m = a4Portrait();
    TPrintSettings s;
    const TDrawingBounds b{0, 0, 1000, 500};
    // Symmetric margins: both modes agree; the drawing's 1000 lie in the
    // middle of the 2000 printable.
    TShift fit = CentreShift(m, s, b, true), centre = CentreShift(m, s, b, false);
    EXPECT_DOUBLE_EQ(fit.X, -500);
    EXPECT_DOUBLE_EQ(centre.X, -500);
    EXPECT_DOUBLE_EQ(fit.Y, -(2870 - 500) / 2.0);
    // A wider left margin: fit centres on the printable area, centre on the paper.
    m.OffsetX = 100;
    m.PrintableW = 1950;
    fit = CentreShift(m, s, b, true);
    centre = CentreShift(m, s, b, false);
    EXPECT_DOUBLE_EQ(fit.X, -475);
    EXPECT_DOUBLE_EQ(centre.X, -450);  // 550 on both sides of the paper
    // At 50 % the shift is in drawing units: twice as far.
    s.Percent = 50;
    EXPECT_DOUBLE_EQ(CentreShift(m, s, b, true).X, -(1950 - 500) / 2.0 / 0.5);
    // A page without elements still centres with width 0.
    EXPECT_DOUBLE_EQ(CentreShift(a4Portrait(), TPrintSettings{}, TDrawingBounds{}, true).X, -1000);
}

TEST(PrintLayout, PageSelectionText)
{
    struct Row {
        const char* text;
        std::vector<int> pages;
    };
    const Row rows[] = {
        {"1,3", {1, 3}},
        {"1, 3", {1, 3}},
        {" 2 ,3 ", {2, 3}},
        {"13", {}},
        {"3,1,3", {1, 3}},
        {"", {}},
        {"x,2", {2}},
        {"0,4,-1", {}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(SelectedPages(QString::fromUtf8(r.text), 3), r.pages) << r.text;
    EXPECT_EQ(PageSelectionText({1, 3}), "1,3");
    EXPECT_EQ(PageSelectionText({}), "");
}
