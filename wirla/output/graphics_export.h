#pragma once
// Graphics export of a page: the whole page, all elements or the selected
// ones as a bitmap (BMP in colour or black and white, JPEG, GIF), an
// enhanced metafile or an SVG document, and a colour bitmap of the elements
// for the clipboard. Headless: the dialog and the command live in
// export_dlg.h; the harness and the tests call these directly.
//
// The elements draw themselves as on the page, through a mapping shifted by
// the export origin; they are never moved, so an export cannot disturb their
// coordinates.
#include "wirla/elements/geometry.h"

#include <QByteArray>
#include <QImage>
#include <QLocale>
#include <QString>

#include <optional>

namespace wirla {

class TEditor;

enum class TExportFormat { Gif, Jpg, Bmp, Emf, Svg };
enum class TExportArea { Page, Elements, Selection };

// The format of a file name's extension (case-insensitive); none for others.
std::optional<TExportFormat> ExportFormatOf(const QString& fileName);

// Union of the elements' geometric bounds (selected ones only when asked);
// none without such elements.
std::optional<TFloatRect> ElementBounds(TEditor& ed, bool selectedOnly);
// 0, 0 to the page size (0.1 mm).
TFloatRect PageRect(const TEditor& ed);

struct TExportSizes {
    double WidthMm = 0;
    double HeightMm = 0;
    // Pixels for bitmaps, 0.1 mm for EMF and SVG.
    int OutputWidth = 0;
    int OutputHeight = 0;
    QString Original;  // "297.0 mm x 210.0 mm"
    QString Dpi;       // "150 dpi"
    QString Pixel;     // "1754 x 1240"
};

// The chosen area's size (elements and selections with 4 mm on each side)
// and the output size at `dpi`.
TExportSizes ExportSizes(const TFloatRect& page, const TFloatRect& elements, const TFloatRect& selection,
                         TExportArea area, TExportFormat format, int dpi, const QLocale& locale = QLocale());

// The drawing point that becomes the output's top-left corner.
TFloatPoint ExportOrigin(TExportArea area, const TFloatRect& bounds);

// The elements (selected ones only when asked, drawn unselected) on a white
// bitmap of width x height pixels at `dpi`, `origin` at its top-left corner:
// 32-bit colour or one bit per pixel.
QImage RenderToBitmap(TEditor& ed, TFloatPoint origin, int width, int height, bool selectedOnly, bool blackWhite,
                      int dpi);

// The elements as an enhanced metafile: its frame is the elements' bounds
// (no margin, whatever area was chosen), ten times the drawing's size, the
// way the metafile has always been written. Texts are plain outlines.
QByteArray RenderToMetafile(TEditor& ed, bool selectedOnly);

// The elements as SVG, the page unit 0.1 mm, `origin` at the top-left.
QByteArray ExportSvg(TEditor& ed, const QString& title, TFloatPoint origin, bool selectedOnly, int width, int height);

// The clipboard picture: the elements (or the selection) with 4 mm around
// them at `dpi`; null when there is nothing to copy.
QImage CopyAsBitmapImage(TEditor& ed, int dpi, bool selectedOnly);
// Its size in pixels for elements spanning `bounds`.
QSize CopyAsBitmapSize(const TFloatRect& bounds, int dpi);
// Puts that picture on the system clipboard; false when there was nothing
// to copy. Throws pf::Error when the picture cannot be made.
bool CopyAsBitmap(TEditor& ed, int dpi, bool selectedOnly);

struct TExportRequest {
    TExportFormat Format = TExportFormat::Gif;
    TExportArea Area = TExportArea::Page;
    int Dpi = 150;
    bool BlackWhite = false;  // BMP only: GIF and JPEG are always in colour
};

// Writes the export file through a temporary file. Throws pf::Error with a
// message for the user.
void WriteExport(TEditor& ed, const QString& fileName, const TExportRequest& request);

}  // namespace wirla
