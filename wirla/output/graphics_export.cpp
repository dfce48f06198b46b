// Graphics export of a page as bitmap, metafile or SVG, and the clipboard
// picture of the elements; no widgets.
#include "wirla/output/graphics_export.h"

#include "platform/emf_writer.h"
#include "platform/errors.h"
#include "platform/image_file.h"
#include "platform/numeric.h"
#include "platform/save_file.h"
#include "platform/scoped_value.h"
#include "wirla/elements/svg_export.h"
#include "wirla/page/editor.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace wirla {

namespace {

// Draws the elements of a page into a bitmap, a metafile or SVG text and saves the result or puts
// it on the clipboard. WriteExport measures the page, the elements and the selection, settles the
// area, and passes size and origin to the renderer for the format; CopyAsBitmap goes through the
// same bitmap renderer. Coordinates are in 0.1 mm. The bitmap and metafile renderers steer the
// elements through the global G and through replaced callbacks, both of which are put back when
// the renderer leaves.
int nearest(double v) { return num::rndClamp(v); }

// Pictures beyond this are refused before memory is taken (about 1.2 GB of
// 32-bit pixels): far above a 1200 x 1200 mm page at 300 dpi.
constexpr double kMaxPixels = 300e6;

void checkPictureSize(int w, int h)
{
    if (w <= 0 || h <= 0)
        throw pf::Error(QStringLiteral("The picture is empty (%1 x %2 pixels).").arg(w).arg(h));
    // Multiplied as double because the product of two ints can overflow: 100000 x 100000 is 1e10.
    // A picture of 20000 x 16000 has 320 million pixels and is refused.
    if (double(w) * h > kMaxPixels)
        throw pf::Error(QStringLiteral("The picture is too large (%1 x %2 pixels).").arg(w).arg(h));
}

// While an export draws, the elements' mapping callback restores the export
// mapping on the export canvas; afterwards they get the page's callbacks back.
class ExportWiring {
public:
    ExportWiring(TEditor& ed, std::function<void()> restore) : ed_(ed)
    {
        // Works on a copy of the page's callbacks and replaces only the mapping one, so the others
        // keep working during the export.
        TElementCallbacks cb = ed.Callbacks();
        cb.OnRestoreMapping = std::move(restore);
        WireElements(ed.Elements(), cb);
    }
    // Being a destructor, this also runs when drawing throws, so the elements do not keep a
    // callback to a canvas that is gone.
    ~ExportWiring() { WireElements(ed_.Elements(), ed_.Callbacks()); }
    ExportWiring(const ExportWiring&) = delete;
    ExportWiring& operator=(const ExportWiring&) = delete;

private:
    TEditor& ed_;
};

// The rectangle is ordered first, since the minimum and maximum below rely on Left <= Right and
// Top <= Bottom. The first one is taken as it is; starting from a zero rectangle would pull the
// origin into the result.
void unite(std::optional<TFloatRect>& acc, const TFloatRect& b)
{
    const TFloatRect r = OrderFloatRect(b);
    if (!acc) {
        acc = r;
        return;
    }
    acc->Left = std::min(acc->Left, r.Left);
    acc->Top = std::min(acc->Top, r.Top);
    acc->Right = std::max(acc->Right, r.Right);
    acc->Bottom = std::max(acc->Bottom, r.Bottom);
}

}  // namespace

// Only the last extension counts, in upper or lower case: "plan.v2.JPEG" gives Jpg. A missing or
// unknown extension gives nullopt.
std::optional<TExportFormat> ExportFormatOf(const QString& fileName)
{
    const QString ext = QFileInfo(fileName).suffix().toLower();
    if (ext == QLatin1String("bmp"))
        return TExportFormat::Bmp;
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg"))
        return TExportFormat::Jpg;
    if (ext == QLatin1String("gif"))
        return TExportFormat::Gif;
    if (ext == QLatin1String("emf"))
        return TExportFormat::Emf;
    if (ext == QLatin1String("svg"))
        return TExportFormat::Svg;
    return std::nullopt;
}

// Returns nullopt when there is nothing to measure, which callers must tell apart from a rectangle
// at the origin.
std::optional<TFloatRect> ElementBounds(TEditor& ed, bool selectedOnly)
{
    // Applies to both ways of measuring below; the former setting returns at the end of the
    // function.
    pf::ScopedValue withoutPen(G.BoundsWithPen, uint8_t(0));
    if (!selectedOnly) {
        TFloatRect r;
        return ed.GetElementsBounds(r) ? std::optional<TFloatRect>(OrderFloatRect(r)) : std::nullopt;
    }
    std::optional<TFloatRect> acc;
    for (const auto& e : ed.Elements())
        if (e->Selected)
            unite(acc, e->GetBounds(nullptr));
    return acc;
}

TFloatRect PageRect(const TEditor& ed)
{
    // The page size is kept in mm: a width of 297 becomes 2970.
    return {0, 0, float(ed.Page().PageWidth * 10.0), float(ed.Page().PageHeight * 10.0)};
}

TExportSizes ExportSizes(const TFloatRect& page, const TFloatRect& elements, const TFloatRect& selection,
                         TExportArea area, TExportFormat format, int dpi, const QLocale& locale)
{
    TExportSizes s;
    switch (area) {
    case TExportArea::Page:
        s.WidthMm = page.Right / 10.0;
        s.HeightMm = page.Bottom / 10.0;
        break;
    case TExportArea::Elements:
        // The 8 mm are a margin of 4 mm on each side, and ExportOrigin must shift by the same
        // margin. Elements from 200 to 1200 give 1000 / 10 + 8 = 108 mm.
        s.WidthMm = (double(elements.Right) - elements.Left) / 10 + 8;
        s.HeightMm = (double(elements.Bottom) - elements.Top) / 10 + 8;
        break;
    case TExportArea::Selection:
        s.WidthMm = (double(selection.Right) - selection.Left) / 10 + 8;
        s.HeightMm = (double(selection.Bottom) - selection.Top) / 10 + 8;
        break;
    }
    s.Original = locale.toString(s.WidthMm, 'f', 1) + QStringLiteral(" mm x ") + locale.toString(s.HeightMm, 'f', 1) +
                 QStringLiteral(" mm");
    s.Dpi = QString::number(dpi) + QStringLiteral(" dpi");
    // Vector formats count in 0.1 mm and ignore the resolution: 108 mm becomes 1080. As a bitmap
    // at 300 dpi it becomes 300 * 108 / 25.4, about 1276 pixels.
    if (format == TExportFormat::Svg || format == TExportFormat::Emf) {
        s.OutputWidth = nearest(s.WidthMm * 10);
        s.OutputHeight = nearest(s.HeightMm * 10);
    } else {
        s.OutputWidth = nearest(dpi * s.WidthMm / 25.4);
        s.OutputHeight = nearest(dpi * s.HeightMm / 25.4);
    }
    s.Pixel = QString::number(s.OutputWidth) + QStringLiteral(" x ") + QString::number(s.OutputHeight);
    return s;
}

TFloatPoint ExportOrigin(TExportArea area, const TFloatRect& bounds)
{
    if (area == TExportArea::Page)
        return {0, 0};
    // 40 units are the 4 mm margin at the left and top: bounds starting at 200 give an origin of
    // 160.
    return {float(double(bounds.Left) - 40), float(double(bounds.Top) - 40)};
}

QImage RenderToBitmap(TEditor& ed, TFloatPoint origin, int width, int height, bool selectedOnly, bool blackWhite,
                      int dpi)
{
    // Has to come before the image is created, so that an oversized picture takes no memory.
    checkPictureSize(width, height);
    QImage image(width, height, blackWhite ? QImage::Format_Mono : QImage::Format_RGB32);
    if (image.isNull())
        throw pf::Error(QStringLiteral("Not enough memory for a picture of %1 x %2 pixels.").arg(width).arg(height));
    if (blackWhite) {
        // Index 0 is black and 1 is white, so filling with 1 gives a white background.
        image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
        image.fill(1);
    } else {
        image.fill(Qt::white);
    }
    // Image files hold the resolution per metre: 300 dpi is 300 / 0.0254, about 11811. The lower
    // limit of 1 keeps the value above zero.
    const double dpm = std::max(1, dpi) / 0.0254;
    image.setDotsPerMeterX(nearest(dpm));
    image.setDotsPerMeterY(nearest(dpm));

    // Pixels for 1000 units, that is 100 mm: 300 dpi gives 1181, a zoom of 1.181 pixels per unit.
    // The zoom is taken from the rounded value so that G.ZoomX and G.ZoomY agree exactly with the
    // canvas mapping.
    const int v = nearest(std::max(1, dpi) * 100 / 25.4);
    const double zoom = v / 1000.0;
    // The origin goes to the top-left corner through the mapping.
    const QPoint shift(-nearest(origin.X * zoom), -nearest(origin.Y * zoom));
    pf::Canvas canvas(image);
    // Sets the canvas and G.ScreenOrigin together. Elements call it through their callback, and
    // the loop calls it after each one, so a mapping changed by one element does not reach the
    // next.
    auto setMapping = [&] {
        canvas.setMapMode(pf::MapMode::Isotropic);
        canvas.setWindowExt(1000, 1000);
        canvas.setViewportExt(v, v);
        canvas.setWindowOrg(0, 0);
        canvas.setViewportOrg(shift.x(), shift.y());
        G.ScreenOrigin = shift;
    };
    pf::ScopedValue exportMode(G.ExportMode, uint8_t(1));
    pf::ScopedValue exportDpi(G.ExportDpi, int32_t(dpi));
    pf::ScopedValue zx(G.ZoomX, zoom), zy(G.ZoomY, zoom);
    // setMapping overwrites G.ScreenOrigin, so the old value must be saved before its first call.
    pf::ScopedRestore screenOrigin(G.ScreenOrigin);
    ExportWiring wiring(ed, setMapping);
    setMapping();
    for (const auto& e : ed.Elements()) {
        if (selectedOnly && !e->Selected)
            continue;
        // An element is drawn as unselected, then gets its selection back.
        const bool selected = e->Selected;
        if (selected)
            e->SetSelected(false);
        e->Draw(canvas);
        if (selected)
            e->SetSelected(true);
        setMapping();
    }
    return image;
}

// The picture is cut to the bounds of the elements themselves, without the 4 mm margin of the
// bitmaps.
QByteArray RenderToMetafile(TEditor& ed, bool selectedOnly)
{
    const std::optional<TFloatRect> bounds = ElementBounds(ed, selectedOnly);
    // Without elements a rectangle of one unit stands in, so the device still has a valid size.
    const TFloatRect b = bounds.value_or(TFloatRect{0, 0, 1, 1});
    const int dpi = 96;  // the screen as reference device
    // Device pixels per unit: a width of 1000 units becomes 1000 * 96 / 25.4, about 3780 pixels.
    const double zoom = dpi / 25.4;
    const int w = std::max(1, nearest((double(b.Right) - b.Left) * zoom));
    const int h = std::max(1, nearest((double(b.Bottom) - b.Top) * zoom));
    checkPictureSize(w, h);
    pf::EmfDevice device(QSize(w, h), dpi,
                         QSize(std::max(1, nearest((double(b.Right) - b.Left) * 100)),
                               std::max(1, nearest((double(b.Bottom) - b.Top) * 100))));
    {
        pf::Canvas canvas(&device);
        const QPoint shift(-nearest(b.Left * zoom), -nearest(b.Top * zoom));
        auto setMapping = [&] {
            // Text mode maps one unit to one pixel, so the scaling here comes from G.ZoomX and
            // G.ZoomY and the shift from G.ScreenOrigin, not from the canvas.
            canvas.setMapMode(pf::MapMode::Text);
            canvas.setWindowOrg(0, 0);
            canvas.setViewportOrg(0, 0);
            G.ScreenOrigin = shift;
        };
        pf::ScopedValue zx(G.ZoomX, zoom), zy(G.ZoomY, zoom);
        pf::ScopedRestore screenOrigin(G.ScreenOrigin);
        pf::ScopedValue smooth(G.SmoothText, uint8_t(0));
        pf::ScopedValue exportDpi(G.ExportDpi, int32_t(dpi));
        ExportWiring wiring(ed, setMapping);
        setMapping();
        for (const auto& e : ed.Elements()) {
            if (selectedOnly && !e->Selected)
                continue;
            e->SetSelected(false);
            {
                pf::ScopedValue exportMode(G.ExportMode, uint8_t(1));
                e->Draw(canvas);
            }
            G.PrintMode = 0;
            if (selectedOnly)
                e->SetSelected(true);
            setMapping();
        }
        // Painting has to be finished before the device is asked for its data below.
        canvas.end();
    }
    return device.Data();
}

QByteArray ExportSvg(TEditor& ed, const QString& title, TFloatPoint origin, bool selectedOnly, int width, int height)
{
    TSVG svg(std::max(1, width), std::max(1, height), title);
    // The origin shifts the drawing through a group, so that the elements'
    // own coordinates are written untouched.
    const bool shifted = origin.X != 0 || origin.Y != 0;
    // An origin of (160, 160) gives translate(-160,-160); the whole page starts at zero and needs
    // no group. Nine significant digits are enough to write a float without loss.
    if (shifted)
        svg.Lines << QStringLiteral("<g transform=\"translate(%1,%2)\">")
                         .arg(-double(origin.X), 0, 'g', 9)
                         .arg(-double(origin.Y), 0, 'g', 9);
    for (const auto& e : ed.Elements())
        if (!selectedOnly || e->Selected)
            e->WriteSVG(svg);
    // Must depend on the same condition as the opening tag, or the SVG is not well formed.
    if (shifted)
        svg.Lines << QStringLiteral("</g>");
    return svg.ToUtf8();
}

// 80 units are the margin on both sides and 254 units make an inch. A width of 1000 at 300 dpi
// gives 1080 / 254 * 300, about 1276 pixels, as ExportSizes does for the same bounds.
QSize CopyAsBitmapSize(const TFloatRect& b, int dpi)
{
    return {nearest((double(b.Right) - b.Left + 80) / 254 * dpi), nearest(dpi * (double(b.Bottom) - b.Top + 80) / 254)};
}

QImage CopyAsBitmapImage(TEditor& ed, int dpi, bool selectedOnly)
{
    const std::optional<TFloatRect> bounds = ElementBounds(ed, selectedOnly);
    if (!bounds)
        return {};
    const QSize size = CopyAsBitmapSize(*bounds, dpi);
    // The Elements area also serves a selection, because ExportOrigin only sets the page apart;
    // the bounds already belong to the right elements.
    return RenderToBitmap(ed, ExportOrigin(TExportArea::Elements, *bounds), size.width(), size.height(), selectedOnly,
                          false, dpi);
}

bool CopyAsBitmap(TEditor& ed, int dpi, bool selectedOnly)
{
    const QImage image = CopyAsBitmapImage(ed, dpi, selectedOnly);
    // With nothing to copy the clipboard keeps its content.
    if (image.isNull())
        return false;
    QGuiApplication::clipboard()->setImage(image);
    return true;
}

void WriteExport(TEditor& ed, const QString& fileName, const TExportRequest& rq)
{
    const TFloatRect page = PageRect(ed);
    const std::optional<TFloatRect> all = ElementBounds(ed, false);
    const std::optional<TFloatRect> selection = ElementBounds(ed, true);
    TExportArea area = rq.Area;
    // Without a selection the selected-elements choice falls back to the page.
    if (area == TExportArea::Selection && !selection)
        area = TExportArea::Page;
    // After this and the fallback above, the bounds of the chosen area exist, so the selection can
    // be dereferenced below.
    if (area == TExportArea::Elements && !all)
        area = TExportArea::Page;
    const TFloatRect bounds = area == TExportArea::Selection ? *selection : all.value_or(page);
    const TExportSizes sizes = ExportSizes(page, all.value_or(page), selection.value_or(page), area, rq.Format, rq.Dpi);
    const TFloatPoint origin = ExportOrigin(area, bounds);
    // Taken from the settled area and not from the request, so a fallback to the page draws all
    // elements.
    const bool selectedOnly = area == TExportArea::Selection;
    switch (rq.Format) {
    case TExportFormat::Bmp:
        // The picture is complete before the save function is called, so a refused size throws
        // before the file is touched. Only this format passes on the black and white choice.
        pf::SaveImageFile(fileName,
                          RenderToBitmap(ed, origin, sizes.OutputWidth, sizes.OutputHeight, selectedOnly, rq.BlackWhite,
                                         rq.Dpi),
                          pf::ImageFileType::Bmp);
        break;
    case TExportFormat::Jpg:
        pf::SaveImageFile(fileName,
                          RenderToBitmap(ed, origin, sizes.OutputWidth, sizes.OutputHeight, selectedOnly, false, rq.Dpi),
                          pf::ImageFileType::Jpeg);
        break;
    case TExportFormat::Gif:
        pf::SaveImageFile(fileName,
                          RenderToBitmap(ed, origin, sizes.OutputWidth, sizes.OutputHeight, selectedOnly, false, rq.Dpi),
                          pf::ImageFileType::Gif);
        break;
    case TExportFormat::Emf: pf::saveFileAtomically(fileName, RenderToMetafile(ed, selectedOnly)); break;
    case TExportFormat::Svg:
        // The title in the SVG is the file name without its last extension: "plan.v2.svg" gives
        // "plan.v2".
        pf::saveFileAtomically(fileName, ExportSvg(ed, QFileInfo(fileName).completeBaseName(), origin, selectedOnly,
                                                   sizes.OutputWidth, sizes.OutputHeight));
        break;
    }
}

}  // namespace wirla
