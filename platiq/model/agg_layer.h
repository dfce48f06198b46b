#pragma once
// The anti-aliased drawing layer of the board editor: every anti-aliased
// picture (board view, previews, bitmap export, crosshair) is drawn through
// these routines into one 32-bit render bitmap, with the program's colour
// rules on top of the plain painter:
//  - translucent colours while a drag preview is painted,
//  - inverted colours while the subtractive transparent mode is selected
//    (so that a red element over white still shows red),
//  - darker layer colours for automatic ground planes.
//
// A painter's frame: AggBeginFrame, optionally copy a picture into
// AggBitmap, AggSelectBlender and drawing calls, copy AggBitmap to the
// target, AggEndFrame. Shapes that must blend as one area (a track and its
// square caps) are collected with AggRenderEnabled cleared and rendered by
// one AggRenderFill.
//
// Coordinates are view pixels as floats, y downwards, unless a routine takes
// a board point.
#include "platform/agg2d.h"
#include "platiq/model/view_state.h"

#include <QImage>
#include <QSize>

#include <cstdint>
#include <span>

namespace plq {

// The four pixel formats of the layer.
enum class TAggBlender : uint8_t {
    Copy,    // plain drawing (source over)
    Normal,  // plus on a dark background, minus otherwise; chosen at frame begin
    Minus,
    Plus,
};

struct TAggLayer {
    QImage AggBitmap;  // RGB32: AGG row y is bitmap row y
    pf::Agg2D Painter;
    TAggBlender Blender = TAggBlender::Copy;
    bool NormalIsPlus = true;
    uint8_t AggRenderEnabled = 1;  // while off, shapes are only collected
    uint8_t AggInvertColors = 0;
    uint8_t AggFrameActive = 0;
    QImage* Borrowed = nullptr;  // the target whose pixels the frame draws into
    // A band painter of a picture painted on several threads keeps its own
    // ground-plane colour, since the bands reach the planes at different times.
    bool OwnGroundColour = false;
    TColor GroundColour = 0;
};

// The layer the calls below draw on: the program's own, or the one a thread
// has made current for itself (banded painting).
TAggLayer& AggLayer();
// Makes `layer` current for the calling thread (nullptr: the program's own).
void SetThreadAggLayer(TAggLayer* layer);
// The colour of the ground plane being painted (`LayerPaintColor`, or the
// calling band painter's own).
TColor& LayerPaintColour();

// Sizes the render bitmap (the caller picks the size the view mode asks
// for: the visible part of the board view, a preview box, the export
// bitmap), fills it with the background colour, chooses the normal blend
// and opens the frame with the copy blender selected.
void AggBeginFrame(QSize size);
// The same with `target`'s own pixels as the render bitmap for the frame
// (AggEndFrame hands them back, drawn), which spares copying the picture.
// With `keepPixels` the picture is drawn over rather than cleared first.
void AggBeginFrameOn(QImage& target, bool keepPixels = false);
void AggEndFrame();

void AggSelectBlender(TAggBlender blender);

// Colour rules: translucent while a preview is painted, inverted while the
// subtractive transparent mode is on.
pf::AggColor AggColor(TColor colour, int alpha);
pf::AggColor AggRgba(TColor colour, int alpha);
// The colour (after AggColor's rules) blended towards black by k (0..1).
TColor AggDarken(TColor colour, double k);
// The layer's colour for its automatic ground plane.
TColor AggLayerColor(int layer);

// View pixels of a board point, and of a board length, kept within the range
// the rasterizer's fixed-point coordinates hold (far-off points of a damaged
// file must not wrap around into the view).
TFPoint AggScreen(TFPoint p);
double AggLength(double units);
// The polyline through board points, in view pixels; closed on request.
pf::AggPath AggBoardPath(std::span<const TFPoint> points, bool closed);

// Round caps and joins; width in pixels.
void AggStrokePath(const pf::AggPath& path, TColor colour, double width);
// Even-odd filled.
void AggFillPath(const pf::AggPath& path, TColor colour);
// Renders what has been collected, then forgets it.
void AggRenderFill(TColor colour);

// Collects the shapes painted in the scope into one area and renders it in
// `colour` at the end; inside an outer collection the shapes stay collected
// for the outer one.
class AggArea {
public:
    explicit AggArea(TColor colour);
    ~AggArea();
    AggArea(const AggArea&) = delete;
    AggArea& operator=(const AggArea&) = delete;

private:
    TColor colour_;
    bool outer_;
};

// An edit handle at a view point: a blue outline circle (midpoint handle), a
// white outline circle (highlighted), or a white-rimmed blue disc.
void AggDrawHandle(double x, double y, bool midpoint, bool highlight, double r);
// A disc at a board point, with a rim in the ring colour.
void AggDrawDisc(TFPoint p, bool ring, TColor ringColour, TColor fillColour, double r);
// A drill hole without copper: a rimmed disc (a selection-coloured circle in
// previews) with an X through it.
void AggDrawViaHole(TFPoint p, TColor ringColour, TColor fillColour, TColor crossColour, double r);
// A stroke between two points, board points when `board` is set.
void AggDrawLine(TFPoint p1, TFPoint p2, TColor colour, bool board, double width);

}  // namespace plq
