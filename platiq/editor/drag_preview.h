#pragma once
// The preview of elements that follow the cursor: drawn over the view
// snapshot at an offset, never by repainting the board, so that moving the
// cursor stays cheap on large boards.
#include "platiq/model/objekt.h"

#include <vector>

namespace pf {
class Surface;
}

namespace plq {

class TFadenkreuz;

// Draws `list` (stored relative to the origin) moved by `offset` over the
// view snapshot (taken now when there is none) and the crosshair at `cross`,
// highlighted when `snapped`. The elements are back where they were
// afterwards; with `dragging` they are left out of normal painting.
void PaintDragPreview(pf::Surface& view, const std::vector<TObjekt*>& list, bool dragging, TFPoint offset,
                      TFadenkreuz& crosshair, TFPoint cross, bool snapped);

}  // namespace plq
