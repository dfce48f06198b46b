// The geometry of printing a page: sheets, scales, banner tiles, fitting and
// centring, and the page-selection text.
#include "wirla/output/print_layout.h"

#include "platform/numeric.h"
#include "platform/page_metrics.h"

#include <QPagedPaintDevice>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace wirla {

namespace {

int nearest(double v) { return num::rndClamp(v); }

// Dots over dots per inch gives inches, and an inch is 254 tenths of a millimetre: 300 dots at 600
// dpi make 127. A resolution of zero counts as 1 to avoid dividing by zero.
double toTenthMm(double dots, int dpi) { return dots / std::max(1, dpi) * 254; }

}  // namespace

double TPrinterMetrics::PaperWidth() const { return toTenthMm(PaperW, DpiX); }
double TPrinterMetrics::PaperHeight() const { return toTenthMm(PaperH, DpiY); }
double TPrinterMetrics::AreaLeft() const { return toTenthMm(OffsetX, DpiX); }
double TPrinterMetrics::AreaTop() const { return toTenthMm(OffsetY, DpiY); }
double TPrinterMetrics::AreaRight() const { return toTenthMm(double(OffsetX) + PrintableW, DpiX); }
double TPrinterMetrics::AreaBottom() const { return toTenthMm(double(OffsetY) + PrintableH, DpiY); }

// Dividing a sheet's width by this ratio gives its margin: 4960 dots of paper with an offset of
// 100 give 49.6, so a sheet 496 pixels wide has a margin of 10.
double TPrinterMetrics::RatioLeft() const { return double(PaperW) / std::max(1, OffsetX); }
double TPrinterMetrics::RatioTop() const { return double(PaperH) / std::max(1, OffsetY); }

double TPrinterMetrics::RatioRight() const
{
    const int margin = PaperW - OffsetX - PrintableW;
    // The margin is what remains after offset and printable width. When nothing remains, the paper
    // size stands in, which keeps the ratio positive and the margin on a small preview sheet below
    // one pixel.
    return margin <= 0 ? double(PaperW) : double(PaperW) / margin;
}

double TPrinterMetrics::RatioBottom() const
{
    const int margin = PaperH - OffsetY - PrintableH;
    return margin <= 0 ? double(PaperH) : double(PaperH) / margin;
}

TPrinterMetrics MetricsOf(QPagedPaintDevice& device)
{
    const pf::PageMetrics d = pf::DeviceMetrics(device);
    TPrinterMetrics m;
    m.DpiX = d.LogPixelsX;
    m.DpiY = d.LogPixelsY;
    m.PaperW = d.PhysicalWidth;
    m.PaperH = d.PhysicalHeight;
    m.OffsetX = d.PhysicalOffsetX;
    m.OffsetY = d.PhysicalOffsetY;
    m.PrintableW = d.HorzRes;
    m.PrintableH = d.VertRes;
    m.Valid = m.PaperW > 0 && m.PaperH > 0 && m.PrintableW > 0 && m.PrintableH > 0;
    return m;
}

TSheetLayout LayoutSheets(const TPrinterMetrics& m, QSize panel, int columns, int rows)
{
    TSheetLayout out;
    if (!m.Valid || columns < 1 || rows < 1)
        return out;
    // Taken in inches, not dots, so that a printer with different resolutions across and down
    // keeps its true shape: 4800 dots at 600 dpi by 3300 at 300 is 8 by 11, about 0.727.
    const double aspect = (double(m.PaperW) / m.DpiX) / (double(m.PaperH) / m.DpiY);
    const int w = panel.width(), h = panel.height();
    // The height is tried first, and the width decides only if the row becomes too wide. On an 800
    // x 630 panel with that 8 by 11 paper, one sheet is 436 x 600. Two columns would need 910
    // pixels, so the width drops to 381 and the height to 524.
    int sheetH = (h - 2 * kSheetMargin - (rows - 1) * kSheetGap) / rows;
    int sheetW = nearest(sheetH * aspect);
    if (columns * sheetW + 2 * kSheetMargin + (columns - 1) * kSheetGap > w) {
        sheetW = (w - 2 * kSheetMargin - (columns - 1) * kSheetGap) / columns;
        sheetH = nearest(sheetW / aspect);
    }
    if (sheetW <= 0 || sheetH <= 0)
        return out;
    out.SheetWidth = sheetW;
    out.SheetHeight = sheetH;
    // Half of the space left over goes before the first sheet, which centres the whole block.
    const int x0 = (w - (columns * sheetW + 2 * kSheetMargin + (columns - 1) * kSheetGap)) / 2;
    const int y0 = (h - (rows * sheetH + 2 * kSheetMargin + (rows - 1) * kSheetGap)) / 2;
    const int cutLeft = nearest(sheetW / m.RatioLeft());
    const int cutRight = nearest(sheetW / m.RatioRight());
    const int cutTop = nearest(sheetH / m.RatioTop());
    const int cutBottom = nearest(sheetH / m.RatioBottom());
    // Tile (r, c) ends up at index r * columns + c.
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            TSheetTile t;
            const int left = c * sheetW + kSheetMargin + kSheetGap * c + x0;
            const int top = r * sheetH + kSheetMargin + kSheetGap * r + y0;
            t.Sheet = QRect(left, top, sheetW, sheetH);
            t.Shadow = t.Sheet.translated(4, 4);
            t.Content = QRect(left + cutLeft, top + cutTop, sheetW - cutLeft - cutRight, sheetH - cutTop - cutBottom);
            // One pixel larger on each side, so the frame surrounds the printable area without
            // covering it.
            t.Frame = t.Content.adjusted(-1, -1, 1, 1);
            out.Tiles.push_back(t);
        }
    }
    return out;
}

TScale PreviewScale(const TPrinterMetrics& m, int sheetWidth, int sheetHeight, bool freeScale, int percent)
{
    TScale s;
    if (m.PaperWidth() <= 0 || m.PaperHeight() <= 0)
        return s;
    // Sheet pixels over paper size: 420 pixels for 2100 units give 0.2, and a free scale of 50 %
    // makes that 0.1.
    s.X = sheetWidth / m.PaperWidth();
    s.Y = sheetHeight / m.PaperHeight();
    if (freeScale) {
        s.X *= percent / 100.0;
        s.Y *= percent / 100.0;
    }
    return s;
}

TScale PrintScale(const TPrinterMetrics& m, bool freeScale, int percent)
{
    // Independent of the paper size: 254 dpi gives exactly one dot per 0.1 mm.
    TScale s{m.DpiX / 25.4 / 10, m.DpiY / 25.4 / 10};
    if (freeScale) {
        s.X *= percent / 100.0;
        s.Y *= percent / 100.0;
    }
    return s;
}

QPoint TileOffset(const TPrinterMetrics& m, const TPrintSettings& s, TScale scale, int column, int row)
{
    const double p = std::max(1, s.EffectivePercent());
    const double overlap = s.OverlapMm * 10.0;
    // The scale must already contain the same percentage. Multiplying by 100 / p takes it out of
    // the strip step, which is a fixed length on paper; the shift is a drawing coordinate and
    // keeps the full scale. At 254 dpi and 50 %, a 1900 wide area with 100 overlap steps 1800 dots
    // per column, and a shift of 200 adds 100.
    const double x = (m.AreaRight() - m.AreaLeft() - overlap) * column * scale.X * 100 / p + scale.X * s.ShiftX;
    const double y = (m.AreaBottom() - m.AreaTop() - overlap) * row * scale.Y * 100 / p + scale.Y * s.ShiftY;
    return {nearest(x), nearest(y)};
}

std::optional<int> FitPercent(const TPrinterMetrics& m, const TPrintSettings& s, const TDrawingBounds& b)
{
    const double w = b.Right - b.Left, h = b.Bottom - b.Top;
    if (!(w > 0 && h > 0))
        return std::nullopt;
    const double overlap = s.OverlapMm * 10.0;
    const double pw = toTenthMm(m.PrintableW, m.DpiX), ph = toTenthMm(m.PrintableH, m.DpiY);
    // Each sheet after the first loses one overlap: two sheets of 1900 with 100 overlap cover
    // 3700. For a drawing 1850 wide that is a factor of 2, hence 196 %.
    const double fx = (pw * s.Columns - overlap * (s.Columns - 1)) / w;
    const double fy = (ph * s.Rows - overlap * (s.Rows - 1)) / h;
    const double v = std::min(fx, fy) * 98;
    // The cap keeps the value of a tiny drawing within int range before rounding. The lower limit
    // wins over fitting: a drawing that would need 5 % still gets 10.
    return std::clamp(nearest(std::min(v, 1e6)), 10, 400);
}

TShift CentreShift(const TPrinterMetrics& m, const TPrintSettings& s, const TDrawingBounds& b, bool fitMode)
{
    const double f = std::max(1, s.EffectivePercent()) / 100.0;
    const double overlap = s.OverlapMm * 10.0;
    auto axis = [&](double lo, double hi, int count, double areaLo, double areaHi, double paper) {
        const double content = overlap * (count - 1) + std::abs(hi - lo) * f;
        const double w = std::abs(areaHi - areaLo);
        const double ml = areaLo;
        const double mr = std::abs(paper - areaHi);
        // Half the unused printable width, divided by f to get drawing units, is subtracted from
        // the drawing's start. A drawing from 0 to 1000 on one 1900 wide strip at 100 % gives
        // -450, so it starts 450 inside the strip.
        if (fitMode)
            return lo - (count * w - content) / 2 / f;
        // Centres on the paper, then allows for the strip starting at the left margin. With
        // margins of 50 and 150 around a 1900 strip, the same drawing gives -500, which is 550
        // from the paper's edge on both sides.
        return lo + (ml - (count * w + ml + mr - content) / 2) / f;
    };
    return {axis(b.Left, b.Right, s.Columns, m.AreaLeft(), m.AreaRight(), m.PaperWidth()),
            axis(b.Top, b.Bottom, s.Rows, m.AreaTop(), m.AreaBottom(), m.PaperHeight())};
}

// Whole items are compared as text, so "12" does not select page 1 or 2, and a range such as "1-3"
// selects nothing. Empty text matches no page.
bool PageSelected(const QString& text, int page)
{
    // As the list is matched by its items, blanks around a number do not
    // hide it: "1, 3" names pages 1 and 3.
    const QString number = QString::number(page);
    const QStringList items = text.split(u',');
    return std::any_of(items.begin(), items.end(), [&](const QString& item) { return item.trimmed() == number; });
}

std::vector<int> SelectedPages(const QString& text, int pageCount)
{
    std::vector<int> out;
    // Walking the page numbers instead of the text yields them ascending, once each and within the
    // document: "3,1,1,9" with three pages gives 1 and 3.
    for (int i = 1; i <= pageCount; ++i)
        if (PageSelected(text, i))
            out.push_back(i);
    return out;
}

// Keeps the given order and any duplicates; no pages give an empty text.
QString PageSelectionText(const std::vector<int>& pages)
{
    QStringList parts;
    for (int p : pages)
        parts << QString::number(p);
    return parts.join(u',');
}

}  // namespace wirla
