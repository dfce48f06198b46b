#pragma once
// Painting a whole board: the fixed order of the passes (ground planes,
// layers in paint order, vias, mask-only zones, the selection, drill holes,
// handles, marks), with plain GDI calls or through the anti-aliased layer.
// The board view, the macro and dialog previews, the bitmap export and the
// test harness all paint through here, so that they cannot drift apart.
//
// The caller sets the program-wide view state first (zoom, scroll position,
// view mode, colours, active layer, ground planes) and gives a canvas on the
// target with the board mapping applied (ApplyBoardViewMapping).
#include "platform/canvas.h"
#include "platiq/model/objekt.h"
#include "platiq/model/view_state.h"

#include <QImage>
#include <QSize>

#include <array>
#include <cstdint>
#include <functional>

namespace plq {

// What the main window adds to a board paint; each may be left empty.
struct TBoardPaintHooks {
    // Grid, template bitmap and milling paths, drawn on a canvas with the
    // board mapping. (The window draws the DRC markers over the view itself.)
    std::function<void(pf::Canvas&)> DrawGrid;
    std::function<void(pf::Canvas&)> PaintTemplate;
    std::function<void(pf::Canvas&)> DrawMillingPaths;
};
extern TBoardPaintHooks BoardPaintHooks;

// Threads that paint an anti-aliased picture together, each a band of rows
// (0: as many as the processor has, at most 8). The picture is the same but
// for edges that cross a band boundary, whose coverage may round one step
// differently (so that now and then a clearance's edge pixel becomes the
// background colour, through which an earlier ground plane shows). The hooks
// are then called from all the threads at once, each with its own canvas
// clipped to its band.
extern int BoardPaintThreads;

// Applies SetBoardViewMapping to a canvas.
void ApplyBoardViewMapping(pf::Canvas& canvas);

// Bottom first, top last.
std::array<uint8_t, 7> LayerPaintOrder();
// The automatic ground plane of the layer is on.
uint8_t AutoMasseOn(int layer);

// The board view's picture: `viewSize` is the visible area in pixels (the
// anti-aliased frame); the canvas is on the view's pixels. When `target` is
// the image under the canvas and of that size, the anti-aliased picture is
// drawn straight into it.
void PaintBoard(pf::Canvas& canvas, QSize viewSize, QImage* target = nullptr);
// The elements of a list in layer order; with anti-aliasing the picture is
// rendered in a frame of `viewSize` and copied to the canvas at (0, 0) (or
// drawn into `target`, as above).
void PaintObjekte(pf::Canvas& canvas, TObjektList& list, QSize viewSize, QImage* target = nullptr);

void PaintBoardBackground(pf::Canvas& canvas, bool boardView);
void PaintGroundPlane(pf::Canvas& canvas, TObjektList& list);
void PaintPhotoView(pf::Canvas& canvas, TObjektList& list);
void DrawRatsNest(pf::Canvas& canvas, const TObjektList& list);
void DrawCentreMark(pf::Canvas& canvas, TFPoint p);
// Mirrors an element for the bottom photo view; twice restores it.
void MirrorForPhotoView(TObjekt& obj);

// The current board (`Objekte`) as the board view shows it with the view
// state as it is, at `pixelsPerMm`, the whole board in one picture; a valid
// `size` fixes the picture's size (an export that promised it). A null image
// when there is not memory enough.
QImage RenderBoardImage(double pixelsPerMm, QSize size = QSize());

}  // namespace plq
