#pragma once
// The anti-aliased drawing layer of the board editor: the render bitmap the
// size of the visible target, the frame in which painters draw into it with
// the shared Agg2D engine, and the colour rules of the layer. Painters open a
// frame, draw, copy AggBitmap to their target and close the frame; code that
// may run inside a painter's frame (the crosshair) checks AggFrameActive and
// draws into the open frame instead of opening its own.
#include "platiq/model/view_state.h"
#include "platform/agg2d.h"

#include <QImage>
#include <QSize>

namespace plq {

extern QImage AggBitmap;       // 32 bits a pixel; AGG row y is bitmap row y
extern bool AggFrameActive;
extern bool AggInvertColors;   // colours are inverted before drawing
extern QSize AggExportSize;    // the export bitmap's size (view mode 2)

// The shared engine: G.Agg, created on first use when the main window has
// not set one.
pf::Agg2D& AggEngine();

// The size AggBeginFrame gives AggBitmap.
QSize AggFrameSize();
// Sizes AggBitmap for the view mode (0: the visible part of the board view,
// 1: the macro preview, 2: the export bitmap, 3: the dialog preview), fills
// it with the background colour and attaches the engine to it.
void AggBeginFrame();
void AggEndFrame();

// A colour for drawing, with the layer's rules: translucent while a drag
// preview is painted, inverted while AggInvertColors is set.
pf::AggColor AggColor(TColor c, int alpha);
// The same colour without the rules.
pf::AggColor AggRgba(TColor c, int alpha);
// `c` blended towards black by the fraction k.
TColor AggDarken(TColor c, double k);

}  // namespace plq
