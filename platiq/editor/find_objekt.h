#pragma once
// The element under a board point, as the board tools pick it: marked
// elements first, then layer by layer from the top-most layer for the active
// one, where pads win over tracks and zones do not stop the search.
#include "platiq/model/objekt.h"

#include <array>
#include <cstdint>

namespace plq {

// Top-most first: the layers searched for an element under the cursor.
std::array<uint8_t, 7> FindLayerOrder(int activeLayer);

// Index of the element of `list` under board point `p`, or -1. The outline is
// grown by 3 pixels unless `noGrow` is set or the zoom is 1 pixel a unit or
// more. Reads the active layer, the zoom and layer visibility.
int FindObjektAt(const TObjektList& list, TFPoint p, bool copperOnly, bool noGrow);

}  // namespace plq
