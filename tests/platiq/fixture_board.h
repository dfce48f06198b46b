#pragma once
// A small board with every element kind the editor knows: the nine pad
// shapes, a via and a bare hole, SMD pads (one turned), tracks with round and
// square ends and a dot, solid, hatched, keep-out and mask-only zones, rings,
// an arc and a filled arc, vector texts (one a component's identifier label
// with pick-and-place data), the board outline, thermal spokes on a ground
// plane, a rubber-band link and one selected element. Tests of painting and
// of the manufacturing output build their boards from it.
#include "platiq/model/objekt.h"

#include <cstdint>

namespace fixture {

constexpr int32_t MixedBoardWidth = 600000;   // 60 mm
constexpr int32_t MixedBoardHeight = 400000;  // 40 mm

// Appends the elements to `list` (in drawing order).
void BuildMixedBoard(plq::TObjektList& list);

// Makes the mixed board the current board of the program-wide state:
// `Objekte`, the board size, the active layer 3 with its ground plane on.
void LoadMixedBoard();

}  // namespace fixture
