#pragma once
// The board's holes sorted into drill tools, and the origin of manufacturing
// output.
#include "platiq/model/objekt.h"
#include "platiq/model/outline.h"

#include <cstdint>
#include <vector>

namespace plq {

struct TDrillTool {
    int32_t Diameter = 0;          // rounded, in units; 0 for the single tool
    std::vector<TObjekt*> Pads;    // in drilling order; the board owns them
};

// Tools in ascending diameter.
using TDrillList = std::vector<TDrillTool>;

// Drilled through-hole pads of the current board. `rounding` 1 rounds the
// diameters to 0.1 mm, 2 to 0.2 mm, anything else to one unit.
TDrillList BuildDrillList(bool pads, bool vias, bool singleTool, bool onlySelected, int32_t rounding);

// Drops holes drilled within other holes. Nesting is judged by the circles:
// a small hole near the corner of a large hole's square is still a hole of
// its own; holes whose drilled areas differ by less than 0.05 mm are drilled
// once. Which of two holes stays follows the list order.
void DropNestedHoles(std::vector<TObjekt*>& holes);
// Nearest-neighbour walk from `start`; of two equally near holes the one
// first in the list as the walk has rearranged it comes first.
void OrderForDrilling(std::vector<TObjekt*>& pads, TFPoint start);

// The zero point when output is relative to it, else the lower left corner.
TPoint CamOrigin();

// Move the board so that the zero point lies where output expects the origin,
// and back. Prefer CamOriginShift, which cannot leave the board shifted.
void ShiftToCamOrigin();
void ShiftFromCamOrigin();

// Keeps the board shifted to the output origin for its lifetime and puts
// every element back exactly as it was on every way out, exceptions included,
// even if the zero point or its settings change meanwhile. (Moving by a float
// offset and back is not exact in single precision, so the shapes are saved
// rather than moved back.)
class CamOriginShift {
public:
    CamOriginShift();
    ~CamOriginShift();
    CamOriginShift(const CamOriginShift&) = delete;
    CamOriginShift& operator=(const CamOriginShift&) = delete;

private:
    std::vector<std::pair<TObjekt*, TObjektShape>> saved_;
};

}  // namespace plq
