/*
 * Paints elements that follow the cursor by moving them for real, drawing them over a copy of the
 * view snapshot, then moving them back. The same shift goes to the points in G.RubberBandPoints,
 * while the tracks in G.FollowedTracks are only painted. Anti-aliased drawing runs inside one
 * frame on the view's pixels, and plain drawing uses inverting pens straight on the view. Either
 * way the crosshair comes last, so that it lies over the elements.
 */
#include "platiq/editor/drag_preview.h"

#include "platform/canvas.h"
#include "platform/surface.h"
#include "platiq/editor/agg_frame.h"
#include "platiq/editor/fadenkreuz.h"
#include "platiq/model/agg_layer.h"
#include "platiq/model/board_paint.h"
#include "platiq/model/geometry.h"
#include "platiq/model/objekt_paint.h"
#include "platiq/model/view_state.h"

#include <QPainter>

#include <algorithm>

namespace plq {

namespace {

// Source mode replaces the target's pixels, alpha included, so nothing of the previous preview
// shines through.
void CopyPicture(QImage& target, const QImage& picture)
{
    QPainter p(&target);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, picture);
}

// Moves the elements and the rubber-band points the preview carries along.
void Shift(const std::vector<TObjekt*>& list, double dx, double dy)
{
    for (TObjekt* o : list)
        MoveObjekt(*o, dx, dy);
    for (TFPoint* p : G.RubberBandPoints) {
        p->x = static_cast<float>(p->x + dx);
        p->y = static_cast<float>(p->y + dy);
    }
}

// With the plane on for layer 3 alone and layer 1 active, this is true only if AllGroundPlanes is
// set. AutoMasseDunkel overrules both.
bool GroundPlaneShown()
{
    if (G.AutoMasseDunkel)
        return false;
    bool any = false;
    for (const int layer : {1, 3, 5, 6})
        any = any || AutoMasseOn(layer);
    return any && (G.AllGroundPlanes || AutoMasseOn(G.ActiveLayer));
}

bool HasHandles(const TObjekt& o) { return o.Kind == KindTrack || o.Kind == KindZone || o.Kind == KindRing; }

void PaintAntialiased(const std::vector<TObjekt*>& list)
{
    pf::Canvas canvas(AggLayer().AggBitmap);
    ApplyBoardViewMapping(canvas);
    // The clearances of all elements are painted before the first element, so none of them covers
    // an element. They need the Normal blender, and Copy is set again before the elements follow.
    if (GroundPlaneShown()) {
        AggSelectBlender(TAggBlender::Normal);
        for (TObjekt* o : G.FollowedTracks)
            PaintObjektClearance(*o, canvas);
        for (TObjekt* o : list)
            PaintObjektClearance(*o, canvas);
        AggSelectBlender(TAggBlender::Copy);
    }
    for (TObjekt* o : G.FollowedTracks)
        PaintObjekt(*o, canvas);
    for (TObjekt* o : list)
        PaintObjekt(*o, canvas);
    {
        // Drill holes show as solid dark discs over the translucent pads.
        ScopedPaintFlag plain(G.PreviewPainting, 0);
        const TColor hole = IsDarkBackground() ? 0x1E1E1E : 0x3C3C3C;
        pf::Agg2D& agg = AggLayer().Painter;
        for (TObjekt* o : list) {
            if (o->Kind != KindPad || IsBareHole(*o))
                continue;
            // The disc stays at least one pixel inside Size1: at zoom 10, Size1 1.0 and Size2 0.95
            // give min(9.5, 9) = 9. Tiny pads end at zero or below and get no disc.
            const double r = std::min(o->Size2 * G.Zoom, o->Size1 * G.Zoom - 1);
            if (r <= 0)
                continue;
            const TFPoint c = AggScreen(o->Pos);
            agg.noLine();
            agg.fillColor(AggRgba(hole, 255));
            agg.ellipse(c.x, c.y, r, r);
        }
    }
    if (list.size() == 1 && HasHandles(*list.front())) {
        PaintObjektHandles(*list.front(), canvas);
        if (G.NodeDrag && list.front()->Kind != KindRing)
            PaintNodeAngleGuides(*list.front());
    }
}

void PaintPlain(pf::Surface& view, const std::vector<TObjekt*>& list)
{
    if (G.ViewSnapshot)
        CopyPicture(view.image(), *G.ViewSnapshot);
    view.markAllDirty();
    pf::Canvas canvas(view.image());
    ApplyBoardViewMapping(canvas);
    pf::Pen pen;
    pen.color = static_cast<pf::TColor>(G.MarkColor & 0xFFFFFF);
    pen.width = 0;
    // Xor over black and NotXor over white both yield the pen's own colour, so the mode follows
    // the background.
    pen.mode = IsDarkBackground() ? pf::PenMode::Xor : pf::PenMode::NotXor;
    canvas.setPen(pen);
    for (TObjekt* o : list)
        PaintObjektInPenColour(*o, canvas);
    for (TObjekt* o : G.FollowedTracks)
        PaintObjektInPenColour(*o, canvas);
    canvas.setRop2(pf::PenMode::Copy);
}

}  // namespace

void PaintDragPreview(pf::Surface& view, const std::vector<TObjekt*>& list, bool dragging, TFPoint offset,
                      TFadenkreuz& crosshair, TFPoint cross, bool snapped)
{
    if (!G.ViewSnapshot) {
        crosshair.Shown = 0;
        SnapshotBoardView(view.image());
    }
    // A previous call with `dragging` left these at 0, so they are switched on again for the
    // preview.
    for (TObjekt* o : list)
        o->Drawn = 1;
    Shift(list, offset.x, offset.y);
    {
        ScopedPaintFlag preview(G.PreviewPainting, 1);
        if (G.Antialias) {
            // The frame draws straight into the view's pixels, over the
            // snapshot put back first.
            if (G.ViewSnapshot)
                CopyPicture(view.image(), *G.ViewSnapshot);
            {
                AggBeginFrameOn(view.image(), true);
                // Ends the frame on every way out of this block, and before the view is marked
                // dirty below.
                struct EndFrame {
                    ~EndFrame() { AggEndFrame(); }
                } end;
                PaintAntialiased(list);
                G.PreviewPainting = 0;
                // Into the same frame, over the elements.
                crosshair.Shown = 0;
                crosshair.Highlight = snapped ? 1 : 0;
                crosshair.MoveTo(view, cross);
            }
            // Only now: the frame had borrowed the view's pixels, so a change
            // recorded before would have gone to the wrong picture.
            view.markAllDirty();
        } else {
            PaintPlain(view, list);
            G.PreviewPainting = 0;
            // The snapshot copy has already wiped the old crosshair. With Shown still set, MoveTo
            // would put the snapshot back and erase the elements just painted.
            crosshair.Shown = 0;
            crosshair.Highlight = snapped ? 1 : 0;
            crosshair.MoveTo(view, cross);
        }
    }
    // Undoes the first Shift, so the list and G.RubberBandPoints must not change between the two
    // calls.
    Shift(list, -double(offset.x), -double(offset.y));
    if (dragging)
        for (TObjekt* o : list)
            o->Drawn = 0;
}

}  // namespace plq
