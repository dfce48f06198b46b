/*
 * Fits a list into a preview surface by measuring its bounds, choosing one scale for both
 * directions and centring the result. The canvas mapping and the view state in G are both set from
 * that scale before PaintObjekte runs. The changes to G are scoped, so they last only until the
 * function returns.
 */
#include "platiq/editor/preview_paint.h"

#include "platform/canvas.h"
#include "platform/numeric.h"
#include "platform/scoped_value.h"
#include "platform/surface.h"
#include "platiq/model/board_paint.h"
#include "platiq/model/geometry.h"
#include "platiq/model/view_state.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace plq {

bool PaintPreview(pf::Surface& box, TObjektList& list, QWidget* widget)
{
    const TRect b = ListBounds(list, false);
    const double w = double(b.Right) - b.Left;
    const double h = double(b.Bottom) - b.Top;
    // Nothing to fit: a scale from a zero extent would divide by zero.
    const bool nothing = list.Empty() || (w == 0 && h == 0);
    if (!G.Antialias || nothing)
        box.fill(static_cast<pf::TColor>(G.Colors[0] & 0xFFFFFF));
    if (nothing) {
        box.markAllDirty();
        return false;
    }
    const int bw = box.width();
    const int bh = box.height();
    // Infinity lets a list with no width take its scale from the height alone. The 10 pixels leave
    // a margin of 5 per side: a 210 by 110 box and a 1000 by 1000 list give min(0.2, 0.1) = 0.1.
    double s = std::numeric_limits<double>::infinity();
    if (w != 0)
        s = std::abs((bw - 10) / w);
    if (h != 0)
        s = std::min(s, std::abs((bh - 10) / h));
    // This floor keeps the viewport extent below at 10 or more, never 0.
    s = std::max(s, 0.0001);

    pf::Canvas canvas(box);
    canvas.setMapMode(pf::MapMode::Isotropic);
    canvas.setWindowExt(100000, -100000);
    canvas.setWindowOrg(b.Left - 10, b.Bottom + 10);
    const int ext = num::rndClamp(s * 100000);
    canvas.setViewportExt(ext, ext);
    const int cx = (bw - std::abs(num::rndClamp(w * s))) / 2;
    const int cy = (bh - std::abs(num::rndClamp(h * s))) / 2;
    canvas.setViewportOrg(cx, cy);
    const TPoint origin{num::rndClamp(b.Left * s) - cx, -num::rndClamp(s * b.Bottom) - cy};

    pf::ScopedValue<double> zoom(G.Zoom, s);
    pf::ScopedValue<uint8_t> mode(G.ViewMode, 3);
    pf::ScopedValue<TPoint> viewOrigin(G.ViewOrigin, origin);
    // Without a widget the current preview target stays in place.
    pf::ScopedValue<QWidget*> target(G.PreviewPaintBox, widget ? widget : G.PreviewPaintBox);
    PaintObjekte(canvas, list, box.size(), &box.image());
    box.markAllDirty();
    return true;
}

}  // namespace plq
