#pragma once
// Dash patterns, two-colour strokes and the ten line-end shapes of polylines
// and Bezier curves, on screen, in hit regions and in SVG.
#include "platform/canvas.h"
#include "wirla/elements/geometry.h"
#include "wirla/elements/state.h"

#include <array>
#include <vector>

namespace wirla {

class TSVG;

// Fills G.DashArray with the dash and gap lengths of pattern 1..6 for a pen
// of width w (0.1 mm; 0 counts as 1), in device pixels when `scale` is set;
// returns how many lengths it wrote (0 for a solid line).
int FillDashPattern(int pattern, int w, bool scale);
// The lengths FillDashPattern wrote.
std::vector<int> DashLengths(int count);

// Draws a line end on a canvas in the text mapping mode (or into its open
// path): the brush becomes solid, white or the pen colour by style.
void DrawLineEnd(pf::Canvas& canvas, int style, int penWidth, TFloatPoint neighbour, TFloatPoint endPoint, int size);

// The rectangle around a line end that hit regions and bounds use (0.1 mm).
std::array<TFloatPoint, 4> LineEndOutline(TFloatPoint neighbour, TFloatPoint endPoint, int style, int size,
                                          int penWidth);

void WriteLineEndSVG(TSVG& svg, int style, int penWidth, int size, TFloatPoint neighbour, TFloatPoint endPoint,
                     TColor color);

// The points of a line end in 0.1 mm (before conversion): a polygon, a
// stroke or a circle (centre and radius).
struct TLineEndShape {
    enum Kind { None, Polygon, Stroke, Circle } kind = None;
    bool whiteFill = false;
    std::vector<TFloatPoint> points;  // polygon, stroke; circle: the centre
    double radius = 0;
};
TLineEndShape LineEndShape(int style, int penWidth, TFloatPoint neighbour, TFloatPoint endPoint, int size);

}  // namespace wirla
