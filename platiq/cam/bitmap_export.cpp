/*
 * Paints the board at a requested pixel size, reduces it to two colours on request and saves it in
 * the format a number selects. WriteBitmapExport gets the picture from RenderBitmapExport, adds
 * the resolution and passes it to the image writer. Board width, background colour and language
 * come from the global G.
 */
#include "platiq/cam/bitmap_export.h"

#include "platform/color.h"
#include "platform/errors.h"
#include "platform/language.h"
#include "platform/numeric.h"
#include "platiq/model/board_paint.h"
#include "platiq/model/view_state.h"

#include <algorithm>

namespace plq {

// Numbers other than 1 and 2 mean BMP; BitmapExportSuffix must choose alike.
pf::ImageFileType BitmapExportType(int kind)
{
    return kind == 1 ? pf::ImageFileType::Gif : kind == 2 ? pf::ImageFileType::Jpeg : pf::ImageFileType::Bmp;
}

QString BitmapExportSuffix(int kind)
{
    return kind == 1 ? QStringLiteral("gif") : kind == 2 ? QStringLiteral("jpg") : QStringLiteral("bmp");
}

QImage RenderBitmapExport(int pixelWidth, int pixelHeight, bool colour)
{
    const QString tooBig = pf::Tr3(G.Language, "Nicht genügend Speicher für diese Bitmap.",
                                   "Not enough memory for this bitmap.", "Pas assez de mémoire pour cette image.");
    if (pixelWidth < 1 || pixelHeight < 1 || G.PlatineWidth <= 0)
        throw pf::Error(tooBig);
    // Board units are 1/10000 mm: a width of 1600000 is 160 mm, so 1600 pixels give 10 per mm.
    const double pixelsPerMm = pixelWidth / (G.PlatineWidth / 10000.0);
    QImage image = RenderBoardImage(pixelsPerMm, QSize(pixelWidth, pixelHeight));
    if (image.isNull())
        throw pf::Error(tooBig);
    if (colour)
        return image;
    QImage mono(image.size(), QImage::Format_Mono);
    if (mono.isNull())
        throw pf::Error(tooBig);
    mono.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    // The alpha byte is masked out on both sides; a pixel that differs at all from the background
    // turns black.
    const QRgb background = pf::toQRgb(pf::TColor(G.Colors[0] & 0xFFFFFF)) & 0xFFFFFF;
    for (int y = 0; y < image.height(); ++y) {
        // Relies on RenderBoardImage returning 32-bit pixels.
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            mono.setPixel(x, y, (row[x] & 0xFFFFFF) == background ? 0 : 1);
    }
    return mono;
}

void WriteBitmapExport(const QString& path, int kind, int pixelWidth, int pixelHeight, bool colour, int dpi)
{
    QImage image = RenderBitmapExport(pixelWidth, pixelHeight, colour);
    // A template reads the picture at this resolution: the board keeps its size.
    if (dpi > 0) {
        // 300 dpi become 300 / 0.0254, rounded to 11811 dots per metre.
        const int dotsPerMeter = num::rndClamp(dpi / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
    }
    pf::SaveImageFile(path, image, BitmapExportType(kind));
}

}  // namespace plq
