#pragma once
// The snap grid behind the board's elements: lines or dots at the pitch
// `Raster`, aligned to the zero point, every n-th line or dot emphasised.
// The board view, the anti-aliased render bitmap and the macro preview all
// draw it through this one routine.
#include "platiq/model/view_state.h"

#include <QSize>

#include <cstdint>

namespace pf {
class Canvas;
}

namespace plq {

// The grid options of the main window's grid menu.
struct TGridStyle {
    bool Visible = true;   // "Raster sichtbar"
    int32_t GridMark = 4;  // every n-th line or dot emphasised; 0 none
    bool DotGrid = false;  // dots instead of lines
};

// Draws the grid anchored at `origin` (board units) into `canvas`, which
// carries the board mapping. `size` is the visible area in pixels and
// `scroll` its top-left corner in paint-box pixels. Nothing is drawn when the
// pitch would be six pixels or less.
void DrawGrid(pf::Canvas& canvas, TPoint origin, QSize size, TPoint scroll, const TGridStyle& style);

}  // namespace plq
