/*
 * Fills the thermal spokes worked out by the geometry functions as four-cornered shapes. Both
 * entry points skip an element that is not drawn or has no thermal relief, pick one colour for the
 * whole set and pass it to a shared painter. Depending on the view state, each spoke goes to the
 * antialiasing layer or straight to the canvas.
 */
#include "platiq/model/spoke_paint.h"

#include "platform/numeric.h"
#include "platiq/model/agg_layer.h"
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
    // This and the next override follow the print colour, so white wins over both it and the layer
    // colour.
    if (G.PrintOneColor)
        c = 0xFFFFFF;
    if (G.RenderingConnectivity)
        c = 0xFFFFFF;
    return c;
}

void PaintSpoke(pf::Canvas& canvas, const TCorners& c, TColor colour)
{
    if (G.Antialias) {
        AggFillPath(AggBoardPath(c, true), colour);
        return;
    }
    std::array<QPoint, 4> pts;
    for (size_t i = 0; i < c.size(); ++i)
        pts[i] = QPoint(num::rndClamp(c[i].x), num::rndClamp(c[i].y));
    canvas.polygon(pts);
}

// Pen clear and brush solid in the spoke colour for the spokes; the pen and
// brush the caller had come back afterwards.
void PaintSpokes(pf::Canvas& canvas, const TSpokeSet& spokes, TColor colour)
{
    if (spokes.empty())
        return;
    const pf::Pen pen = canvas.pen();
    const pf::Brush brush = canvas.brush();
    canvas.pen().style = pf::PenStyle::Clear;
    canvas.brush().style = pf::BrushStyle::Solid;
    canvas.brush().color = pf::TColor(colour);
    for (const TCorners& c : spokes)
        PaintSpoke(canvas, c, colour);
    canvas.setPen(pen);
    canvas.setBrush(brush);
}

}  // namespace

void PaintPadThermals(TObjekt& obj, pf::Canvas& canvas, int layer)
{
    if (!obj.Drawn || !obj.Thermal)
        return;
    PaintSpokes(canvas, PadThermalSpokes(obj, layer, obj.Size1), SpokeColour(obj));
}

void PaintSmdThermals(TObjekt& obj, pf::Canvas& canvas)
{
    if (!obj.Drawn || !obj.Thermal)
        return;
    // With antialiasing the layer colour is used directly, so neither the print colour nor the
    // white overrides apply here.
    PaintSpokes(canvas, SmdThermalSpokes(obj), G.Antialias ? LayerPaintColour() : SpokeColour(obj));
}

}  // namespace plq
