/*
 * Fits an element list into a small box by computing one scale for both axes, then expresses that
 * scale twice: as the canvas mapping and as the shared view state in G, which is replaced only
 * while PaintObjekte runs.
 */
#include "platiq/panels/preview_paint.h"

#include "platform/canvas.h"
#include "platform/numeric.h"
#include "platform/scoped_value.h"
#include "platform/surface.h"
#include "platiq/model/board_paint.h"
#include "platiq/model/geometry.h"
#include "platiq/model/view_state.h"

#include <cmath>

namespace plq {

void PaintPreview(QWidget* box, pf::Surface& pixels, TObjektList& list)
{
    const int w = pixels.width(), h = pixels.size().height();
    pf::Canvas canvas(pixels);
    if (!G.Antialias || list.Empty()) {
        pf::Brush background;
        background.color = static_cast<pf::TColor>(G.Colors[0]);
        canvas.setBrush(background);
        canvas.fillRect(0, 0, w, h);
    }
    const TRect b = ListBounds(list, false);
    const double bw = double(b.Left) - b.Right, bh = double(b.Top) - b.Bottom;
    // Nothing to fit: a scale from a zero extent would divide by zero.
    if (list.Empty() || (bw == 0 && bh == 0))
        return;
    // Starts at the maximum so that a list without width takes its scale from the height alone.
    double s = std::numeric_limits<double>::max();
    if (bw != 0)
        s = std::abs((w - 10) / bw);
    if (bh != 0)
        s = std::min(s, std::abs((h - 10) / bh));
    s = std::max(s, 0.0001);
    const int32_t ext = num::rndClamp(s * 100000);
    // Half of what the drawing leaves free. A box 210 wide and a list 100000 wide give s = 200 /
    // 100000 = 0.002, 200 pixels drawn and cx = 5.
    const int cx = num::Trunc((w - std::abs(num::rndClamp(bw * s))) / 2.0);
    const int cy = num::Trunc((h - std::abs(num::rndClamp(bh * s))) / 2.0);
    canvas.setMapMode(pf::MapMode::Isotropic);
    canvas.setWindowExt(100000, -100000);
    canvas.setViewportExt(ext, ext);
    canvas.setWindowOrg(b.Left - 10, b.Bottom + 10);
    canvas.setViewportOrg(cx, cy);
    // Must match the canvas mapping above: a scaled point minus this origin gives the same pixel,
    // apart from the ten-unit shift.
    pf::ScopedValue origin(G.ViewOrigin, TPoint{num::rndClamp(b.Left * s) - cx, -num::rndClamp(s * b.Bottom) - cy});
    pf::ScopedValue zoom(G.Zoom, s);
    pf::ScopedValue mode(G.ViewMode, 3);
    pf::ScopedValue target(G.PreviewPaintBox, box);
    PaintObjekte(canvas, list, pixels.size(), &pixels.image());
}

}  // namespace plq
