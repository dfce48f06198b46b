// Printing pages on a printer or into a PDF file, each page at its own scale,
// position, orientation and banner.
#include "wirla/output/wirla_print.h"

#include "platform/canvas.h"
#include "platform/errors.h"
#include "platform/save_file.h"
#include "wirla/page/editor.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

namespace wirla {

// A page's stored settings are read within fixed limits, turned into sheets by PrintPages, and
// written back by StorePrintSettings. PrintPages serves any paged device; PrintPagesToPdf gives it
// a PDF writer over a memory buffer and saves the bytes only after success. Layout and scale are
// worked out anew for each sheet, because orientation can differ from page to page.
TPrintSettings PrintSettingsOf(const TEditor& ed)
{
    TPrintSettings s;
    s.ShiftX = ed.PrintOffsetX;
    s.ShiftY = ed.PrintOffsetY;
    // Out-of-range values are pulled to the nearest limit: 5 becomes 10 and 900 becomes 400.
    s.Percent = std::clamp(ed.PrintPercent, 10, 400);
    s.FreeScale = ed.PrintFreeScale != 0;
    s.Portrait = ed.PrintPortrait != 0;
    // At least one column and one row, so a page read this way yields between 1 and 36 sheets.
    s.Columns = std::clamp(ed.BannerPagesX, 1, 6);
    s.Rows = std::clamp(ed.BannerPagesY, 1, 6);
    s.OverlapMm = std::clamp(ed.BannerOverlap, 0, 20);
    return s;
}

void StorePrintSettings(TEditor& ed, const TPrintSettings& s)
{
    ed.PrintOffsetX = s.ShiftX;
    ed.PrintOffsetY = s.ShiftY;
    ed.PrintPercent = s.Percent;
    ed.PrintFreeScale = s.FreeScale;
    ed.PrintPortrait = s.Portrait;
    ed.BannerPagesX = s.Columns;
    ed.BannerPagesY = s.Rows;
    ed.BannerOverlap = s.OverlapMm;
}

bool PrintPages(QPagedPaintDevice& device, const std::vector<TPrintJobPage>& pages)
{
    // Stays true until a sheet has begun. Painting opens the first sheet by itself, so newPage is
    // called only from the second one on; otherwise a blank sheet would lead.
    bool first = true;
    pf::Canvas canvas(&device);
    for (const TPrintJobPage& job : pages) {
        if (!job.Page)
            continue;
        const TPrintSettings& s = job.Settings;
        const QPageLayout::Orientation orientation = s.Portrait ? QPageLayout::Portrait : QPageLayout::Landscape;
        // Two columns and two rows print as top left, top right, bottom left, bottom right.
        for (int r = 0; r < s.Rows; ++r) {
            for (int c = 0; c < s.Columns; ++c) {
                // A new sheet takes the page's orientation before it starts.
                device.setPageOrientation(orientation);
                if (first) {
                    if (!canvas.painter() || !canvas.painter()->isActive())
                        return false;
                } else if (!device.newPage()) {
                    canvas.end();
                    return false;
                }
                first = false;
                // Measured after the sheet has begun, since the orientation set above changes the
                // printable area.
                const TPrinterMetrics m = MetricsOf(device);
                const TScale scale = PrintScale(m, s.FreeScale, s.Percent);
                const QPoint offset = TileOffset(m, s, scale, c, r);
                job.Page->Render(canvas, QPoint(0, 0), scale.X, scale.Y, offset, false, false);
            }
        }
    }
    // An empty list, or one with only null pages, counts as failure.
    if (first)
        return false;
    canvas.end();
    return true;
}

QPageLayout DefaultPdfLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(5, 5, 5, 5),
                       QPageLayout::Millimeter);
}

void PrintPagesToPdf(const QString& fileName, const std::vector<TPrintJobPage>& pages, const QString& title,
                     const QPageLayout& layout, int dpi)
{
    // The inner block destroys the writer and then the buffer before the bytes are saved.
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(dpi);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Wirla"));
        writer.setPageLayout(layout);
        // Thrown before the save, so an existing file of that name stays as it was.
        if (!PrintPages(writer, pages))
            throw pf::IoError(QStringLiteral("%1: nothing was printed").arg(fileName));
    }
    pf::saveFileAtomically(fileName, pdf);
}

QString PrintJobTitle(const QString& documentFileName)
{
    // For example, "plans/amp.dat" gives "amp.dat".
    return documentFileName.isEmpty() ? QStringLiteral("Wirla") : QFileInfo(documentFileName).fileName();
}

}  // namespace wirla
