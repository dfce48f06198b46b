#include "platiq/model/spoke_paint.h"

#include "platform/numeric.h"
#include "platiq/model/agg_layer.h"
#include "platiq/model/geometry.h"
#include "platiq/model/thermal.h"
#include "platiq/model/view_state.h"

#include <QPoint>

#include <array>

namespace plq {

namespace {

TColor SpokeColour(const TObjekt& obj)
{
    TColor c = LayerPaintColour();
    if (obj.Printing)
        c = G.PrintColor;
    if (G.PrintOneColor)
        c = 0xFFFFFF;
    if (G.RenderingConnectivity)
        c = 0xFFFFFF;
    return c;
}

void PaintSpoke(pf::Canvas& canvas, const TCorners& c, TColor colour)
{
    if (G.Antialias) {
        pf::AggPath path;
        for (size_t i = 0; i < c.size(); ++i) {
            const TFPoint s = AggScreen(c[i]);
            if (i == 0)
                path.moveTo(s.x, s.y);
            else
                path.lineTo(s.x, s.y);
        }
        path.close();
        AggFillPath(path, colour);
        return;
    }
    std::array<QPoint, 4> pts;
    for (size_t i = 0; i < c.size(); ++i)
        pts[i] = QPoint(num::rndClamp(c[i].x), num::rndClamp(c[i].y));
    canvas.polygon(pts);
}

// Pen clear and brush solid in the spoke colour for the spokes; the pen and
// brush the caller had come back afterwards.
template <class Corners>
void PaintSpokes(pf::Canvas& canvas, uint8_t bits, TColor colour, Corners corners)
{
    if (!bits)
        return;
    const pf::Pen pen = canvas.pen();
    const pf::Brush brush = canvas.brush();
    canvas.pen().style = pf::PenStyle::Clear;
    canvas.brush().style = pf::BrushStyle::Solid;
    canvas.brush().color = pf::TColor(colour);
    for (int k = 1; k <= 8; ++k)
        if (bits & (1 << (k - 1)))
            PaintSpoke(canvas, corners(k), colour);
    canvas.setPen(pen);
    canvas.setBrush(brush);
}

}  // namespace

void PaintPadThermals(TObjekt& obj, pf::Canvas& canvas, int layer)
{
    if (!obj.Drawn || !obj.Thermal)
        return;
    const double rotation = PadRotation(obj);
    PaintSpokes(canvas, GetThermalSpokes(obj, layer), SpokeColour(obj),
                [&](int k) { return PadThermalSpokeCorners(obj, k, rotation); });
}

void PaintSmdThermals(TObjekt& obj, pf::Canvas& canvas)
{
    if (!obj.Drawn || !obj.Thermal)
        return;
    const double rotation = SmdRotation(obj);
    const TColor colour = G.Antialias ? LayerPaintColour() : SpokeColour(obj);
    PaintSpokes(canvas, GetThermalSpokes(obj, 1), colour,
                [&](int k) { return SmdThermalSpokeCorners(obj, k, rotation); });
}

}  // namespace plq
