#pragma once
// The two rulers along the top and left edges of the board view, in mm or
// mil, aligned to the zero point and scrolling with the view.
#include <QSize>
#include <QString>

#include <vector>

namespace pf {
class Canvas;
}

namespace plq {

// Major step in ruler units (micrometres, or tenths of a mil) for `d`
// pixels per 1000 ruler units.
int RulerMajorStep(int d);
// The step between candidate ticks for a major step.
int RulerMinorStep(int major);

struct TRulerTick {
    int Pos = 0;     // pixel along the ruler
    int Length = 0;  // pixels; 0: no tick
    bool Major = false;
    QString Label;   // major ticks only
};

// Where the ruler stands relative to the view.
struct TRulerPlace {
    bool Horizontal = true;
    int Length = 0;  // pixels along the ruler
    // Ruler pixel of the view's first visible pixel in this direction.
    int ViewOffset = 0;
    // View pixel (after scrolling) of the zero point in this direction.
    int ZeroPixel = 0;
};

// The ticks of a ruler for the view state (G.Zoom, G.UnitMil), in order.
std::vector<TRulerTick> RulerTicks(const TRulerPlace& place);

// Paints a ruler into a canvas of the ruler's size (device pixels).
void PaintHorizontalRuler(pf::Canvas& canvas, QSize size, const TRulerPlace& place);
void PaintVerticalRuler(pf::Canvas& canvas, QSize size, const TRulerPlace& place);

}  // namespace plq
