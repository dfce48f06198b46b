#pragma once
// The geometry of the special shapes: a regular polygon (outline track or
// filled zone, optionally with rays), a round spiral of quarter arcs, a
// square spiral as one track, and a drawing frame with lettered or numbered
// reference bands. Coordinates are board units relative to the shape's
// origin, which follows the cursor when the shape is placed.
#include "platiq/model/objekt.h"

#include <cstdint>

namespace plq {

struct TPolygonShape {
    double RadiusMm = 12.0;
    double WidthMm = 0.4;
    int Corners = 6;
    double AngleOffset = 0;  // degrees
    bool Rays = false;
    bool Filled = false;
};

struct TSpiralShape {
    double StartRadiusMm = 2.0;
    double DistanceMm = 2.0;
    double WidthMm = 0.4;
    double Turns = 6.0;
    bool Square = false;
};

// Which bands of a frame carry the references: none, the first side (top
// or left), the second (bottom or right), or both.
enum class TFrameBands { None = 0, First = 1, Second = 2, Both = 3 };

struct TFrameShape {
    int Columns = 8;  // negative: counted from the right
    bool ColumnNumbers = false;
    TFrameBands ColumnBands = TFrameBands::Both;
    int Rows = 8;  // negative: counted from the bottom
    bool RowNumbers = true;
    TFrameBands RowBands = TFrameBands::Both;
    double WidthMm = 90.0;
    double HeightMm = 50.0;
};

// The width of a frame's reference band (3.81 mm).
constexpr int32_t FrameBand = 38100;

// Corner i of a polygon of n corners.
TPoint PolygonCorner(int i, int n, double radiusMm, double angleOffset);
// The elements go to `layer` with `clearance`.
void BuildPolygon(const TPolygonShape& s, uint8_t layer, int32_t clearance, TObjektList& out);
void BuildSpiral(const TSpiralShape& s, uint8_t layer, int32_t clearance, TObjektList& out);
// Frame elements keep the clearance 0 of a new element.
void BuildFrame(const TFrameShape& s, uint8_t layer, TObjektList& out);
// The reference text of band cell `number` (1-based): a number, or a letter
// A..Z that starts again after Z.
QString FrameLabel(int number, bool numbers);
// Turns as the turns box keeps them: to the nearest quarter.
double RoundTurns(double turns);

}  // namespace plq
