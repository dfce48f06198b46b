#pragma once
// Painting on a small picture with the board mapping, GDI-style or through
// the anti-aliased layer, and probing its pixels at board points.
#include "platform/canvas.h"
#include "platiq/model/agg_layer.h"
#include "platiq/model/board_paint.h"
#include "platiq/model/view_state.h"

#include "model_test_support.h"

#include <QImage>

#include <cmath>
#include <functional>

namespace mt {

// `paint` draws on a canvas with the board mapping (view mode 0, no scroll);
// the picture it made comes back. With `aa` the painters go through the
// anti-aliased layer, whose frame starts in the background colour.
inline QImage PaintPicture(bool aa, QSize size, const std::function<void(pf::Canvas&)>& paint)
{
    plq::G.Antialias = aa;
    if (aa) {
        plq::AggBeginFrame(size);
        pf::Canvas canvas(plq::AggLayer().AggBitmap);
        plq::ApplyBoardViewMapping(canvas);
        paint(canvas);
        QImage out = plq::AggLayer().AggBitmap.copy();
        plq::AggEndFrame();
        return out;
    }
    QImage image(size, QImage::Format_RGB32);
    image.fill(pf::toQRgb(pf::TColor(plq::G.Colors[0])));
    pf::Canvas canvas(image);
    plq::ApplyBoardViewMapping(canvas);
    paint(canvas);
    return image;
}

// The pixel under a board point, as 0x00BBGGRR.
inline plq::TColor At(const QImage& image, double x, double y)
{
    const plq::TFPoint s = plq::WorldToScreen(plq::MakeFPoint(x, y));
    const int px = int(std::floor(s.x)), py = int(std::floor(s.y));
    if (!image.rect().contains(px, py))
        return 0xFFFFFFFFu;
    return plq::TColor(pf::fromQRgb(image.pixel(px, py)));
}

}  // namespace mt
