#pragma once
// The pad patterns of the footprint wizard: one row (SIP), two rows (DIP),
// four sides (QUAD), one circle and two concentric circles, of round
// through-hole pads or SMD pads. Coordinates are board units relative to
// the pattern's origin; lengths in the parameters are mm.
#include "platiq/model/objekt.h"

#include <cstdint>

namespace plq {

enum class TPadPattern { Sip = 0, Dip = 1, Quad = 2, Circle = 3, TwoCircles = 4 };

struct TPadPatternParams {
    TPadPattern Pattern = TPadPattern::Sip;
    bool Smd = false;
    double XPad = 1.6;  // round pads: outer diameter
    double YPad = 0.8;  // round pads: drill diameter
    double SmdX = 0.8;
    double SmdY = 1.6;
    int H = 8;  // pads per row or circle
    int V = 8;  // pads per side column (QUAD)
    double D = 2.54;  // pitch, or the circle's diameter
    double Y = 2.54;  // row distance, or the second circle's distance
    double X = 25.4;  // column distance (QUAD)
};

// The clearance every generated pad gets (0.4 mm).
constexpr int32_t PatternPadClearance = 4000;

int PatternPadCount(TPadPattern pattern, int h, int v);
// The wizard's default values of a pattern, applied to `p`.
void ApplyPatternDefaults(TPadPatternParams& p);
// Appends the pads in the pattern's order, on `layer`.
void BuildPadPattern(const TPadPatternParams& p, uint8_t layer, TObjektList& out);

}  // namespace plq
