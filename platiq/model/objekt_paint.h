#pragma once
// The element painters: one family for every target (board view, macro and
// dialog previews, drag previews, printing, the connectivity bitmaps). Each
// paints one element on a canvas whose mapping the caller has set so that
// one logical unit is one board unit, y upwards. With `Antialias` on, the
// same shapes go in view pixels through the anti-aliased layer instead, and
// the canvas only carries the pen and brush colours.
//
// Colours come from the program-wide painting state; flags such as
// `PreviewPainting`, `PrintPainting` or `RenderingConnectivity` are set by
// the caller around a call (see ScopedPaintFlag).
#include "platform/canvas.h"
#include "platform/scoped_value.h"
#include "platiq/model/objekt.h"
#include "platiq/model/view_state.h"

namespace plq {

// What the photo view shows, kept current by the photo-view panel.
struct TPhotoView {
    TColor BoardColor = 0x167516;   // base material
    TColor MaskColor = 0x00BE00;    // copper under the solder mask
    TColor DarkColor = 0x191919;    // layers of the far side
    TColor FinishColor = 0x14AADC;  // mask openings (gold)
    TColor SilkColor = 0xE6E6E6;
    uint8_t TopViewed = 1;  // the top side is viewed (else the bottom, mirrored)
    uint8_t XRay = 1;       // the far side shows through
    uint8_t WithSilk = 1;   // the viewed side's silkscreen is shown
};
extern TPhotoView PhotoView;

// A painter flag of the program-wide state set for a scope and restored on
// every way out.
using ScopedPaintFlag = pf::ScopedValue<uint8_t>;

// --- Entry points (all but PaintObjektInColour skip elements not `Drawn`) ---

void PaintObjekt(TObjekt& obj, pf::Canvas& canvas);
// In the colour the canvas pen already has (previews).
void PaintObjektInPenColour(TObjekt& obj, pf::Canvas& canvas);
// The area cut out of an automatic ground plane.
void PaintObjektClearance(TObjekt& obj, pf::Canvas& canvas);
// The clearance of the element grown by 5000 units, in the ground plane's colour.
void PaintObjektClearanceWide(TObjekt& obj, pf::Canvas& canvas);
// The shape in one colour, as printing wants it.
void PaintObjektInColour(TObjekt& obj, pf::Canvas& canvas, TColor colour);

// --- Colours ---

TColor ObjektColour(const TObjekt& obj);
// Pen and brush in the element's colour (and the transparent raster operation).
void SetObjektPen(const TObjekt& obj, pf::Canvas& canvas);

// --- Painters by kind (the colour is the canvas pen's) ---

void PaintPad(TObjekt& obj, pf::Canvas& canvas, bool useViaColour);
void PaintPadClearance(TObjekt& obj, pf::Canvas& canvas);
void PaintPadShape(TObjekt& obj, pf::Canvas& canvas, TColor colour, TColor holeColour, int32_t extra,
                   bool clearanceMode);
void PaintSmdPad(TObjekt& obj, pf::Canvas& canvas);
void PaintSmdClearance(TObjekt& obj, pf::Canvas& canvas);
void PaintRing(TObjekt& obj, pf::Canvas& canvas);
void PaintRingClearance(TObjekt& obj, pf::Canvas& canvas);
void PaintRingShape(TObjekt& obj, pf::Canvas& canvas, TColor colour, bool marker, int32_t extra);
void PaintZone(TObjekt& obj, pf::Canvas& canvas);
void PaintZoneClearance(TObjekt& obj, pf::Canvas& canvas);
void PaintZoneShape(TObjekt& obj, pf::Canvas& canvas, TColor colour, bool clearanceMode, int32_t extra);
void PaintTrack(TObjekt& obj, pf::Canvas& canvas);
void PaintTrackClearance(TObjekt& obj, pf::Canvas& canvas);
void PaintTrackShape(TObjekt& obj, pf::Canvas& canvas, TColor colour, bool autorouteMarker, int32_t extra);
void PaintVectorText(TObjekt& obj, pf::Canvas& canvas);
void PaintVectorTextClearance(TObjekt& obj, pf::Canvas& canvas);
void PaintTrueTypeText(TObjekt& obj, pf::Canvas& canvas);
void PaintTrueTypeTextClearance(TObjekt& obj, pf::Canvas& canvas);

// Gives a vector text's strokes the text's keep-out and selection flags, as
// painting it would (the strokes' clearance stays stored); afterwards painting
// changes nothing in the text, so that bands of one picture can be painted
// at the same time.
void SyncTextStrokes(TObjekt& text);

// --- Editing aids ---

// The vertex and segment-midpoint handles of a track or zone, the end
// handles of an arc.
void PaintObjektHandles(const TObjekt& obj, pf::Canvas& canvas);
// While vertex `NodeIndex` of a track or zone is dragged (anti-aliased only):
// lines along its segments, green where a segment runs at a multiple of 45
// degrees, red otherwise.
void PaintNodeAngleGuides(const TObjekt& obj);

}  // namespace plq
