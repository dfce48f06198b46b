#pragma once
// The geometry of printing a schematic page: the printer's page as metrics,
// the preview's sheets on its panel, the scales, the offset of each banner
// tile, fitting and centring the drawing, and the page-selection text. Pure
// functions, so that the preview, the printer and the tests agree.
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>
#include <vector>

class QPagedPaintDevice;

namespace wirla {

// The printer's page in dots, as the device reports it.
struct TPrinterMetrics {
    int DpiX = 600;
    int DpiY = 600;
    int PrintableW = 0;  // dots
    int PrintableH = 0;
    int PaperW = 0;
    int PaperH = 0;
    int OffsetX = 0;  // printable area's top-left corner on the paper
    int OffsetY = 0;
    bool Valid = false;

    // In 0.1 mm.
    double PaperWidth() const;
    double PaperHeight() const;
    double AreaLeft() const;
    double AreaTop() const;
    double AreaRight() const;
    double AreaBottom() const;
    // Paper size over each margin, to place the printable area on a sheet
    // of any size; a zero offset counts as one dot, a zero right or bottom
    // margin makes the ratio the paper size in dots.
    double RatioLeft() const;
    double RatioRight() const;
    double RatioTop() const;
    double RatioBottom() const;
};

// The page of a printer or PDF writer as it is set up now.
TPrinterMetrics MetricsOf(QPagedPaintDevice& device);

// One printer sheet of the preview: the white sheet, its shadow, the dotted
// frame and the printable area the page is drawn into (panel pixels).
struct TSheetTile {
    QRect Sheet;
    QRect Shadow;
    QRect Frame;
    QRect Content;
};

struct TSheetLayout {
    int SheetWidth = 0;
    int SheetHeight = 0;
    // Row by row, within a row column by column.
    std::vector<TSheetTile> Tiles;
};

constexpr int kSheetMargin = 15;
constexpr int kSheetGap = 8;

// The columns x rows sheets on a panel of `panel` pixels, as large as fits,
// centred. Empty without valid metrics or on a panel too small for them.
TSheetLayout LayoutSheets(const TPrinterMetrics& m, QSize panel, int columns, int rows);

// Device pixels per 0.1 mm of the drawing. `percent` applies only with a free scale.
struct TScale {
    double X = 0;
    double Y = 0;
};
TScale PreviewScale(const TPrinterMetrics& m, int sheetWidth, int sheetHeight, bool freeScale, int percent);
TScale PrintScale(const TPrinterMetrics& m, bool freeScale, int percent);

// The per-page print settings the preview edits and the page keeps.
struct TPrintSettings {
    double ShiftX = 0;  // drawing coordinate at the printable area's left edge (0.1 mm)
    double ShiftY = 0;
    int Percent = 100;
    bool FreeScale = true;
    bool Portrait = false;
    int Columns = 1;  // banner sheets across, 1..6
    int Rows = 1;
    int OverlapMm = 0;  // 0..20

    // "1:1" prints at 100 %.
    int EffectivePercent() const { return FreeScale ? Percent : 100; }
};

// The offset (device pixels) that the tile in column c, row r subtracts
// from the drawing so that the sheets cut it into consecutive strips.
QPoint TileOffset(const TPrinterMetrics& m, const TPrintSettings& s, TScale scale, int column, int row);

// The drawing's bounds (0.1 mm).
struct TDrawingBounds {
    double Left = 0;
    double Top = 0;
    double Right = 0;
    double Bottom = 0;
};

// The percentage that fills the banner with the drawing, leaving 2 % spare,
// within 10..400; none for a drawing without extent.
std::optional<int> FitPercent(const TPrinterMetrics& m, const TPrintSettings& s, const TDrawingBounds& b);

// The shift that centres the drawing: on the printable strips (fit mode) or
// on the paper with its margins.
struct TShift {
    double X = 0;
    double Y = 0;
};
TShift CentreShift(const TPrinterMetrics& m, const TPrintSettings& s, const TDrawingBounds& b, bool fitMode);

// Page numbers (1-based) separated by ","; blanks around a number are allowed.
bool PageSelected(const QString& text, int page);
std::vector<int> SelectedPages(const QString& text, int pageCount);
QString PageSelectionText(const std::vector<int>& pages);

}  // namespace wirla
