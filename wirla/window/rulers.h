#pragma once
// The rulers beside the page view and the numbers of the status bar: tick
// steps, tick positions and labels, the grid and zoom label texts and the
// wheel zoom steps, as pure functions of the page's view state, and the
// painting of a ruler into its own pixels.
#include "wirla/elements/document.h"

#include <QSize>
#include <QString>

#include <vector>

namespace pf {
class Canvas;
}

namespace wirla {

// Tick step q in drawing units, tick distance f in pixels and the fine
// division g (10 when enlarged drawings count in tenths, else 1).
struct TRulerScale {
    int Step = 1;
    int TickPixels = 0;
    int Fine = 1;
};
// `zoom` pixels per 0.1 mm, `scale` the drawing scale 1:scale.
TRulerScale RulerScale(double zoom, double scale);

// Where one ruler stands: the page's view state along its axis.
struct TRulerView {
    double Zoom = 1;
    double Scale = 1;
    double Origin = 0;  // the page's zero point along the axis, 0.1 mm
    int Scroll = 0;     // scroll position of the view along the axis, pixels
    int Length = 0;     // ruler length in pixels
};

struct TRulerTick {
    int Pos = 0;       // pixel along the ruler
    int Value = 0;     // in units of 1/Fine
    bool Long = false;  // lengthened and labelled
    QString Label;     // long ticks only, cut to 10 characters
};

// The ticks from the first visible one up to the ruler's end, in order.
std::vector<TRulerTick> RulerTicks(const TRulerView& view);

// Paints a ruler of `size` pixels: background, edge lines, ticks, labels
// (left out where they would start at or before the ruler's start or reach
// into the unit) and the unit at the far end. Without a page (`hasPage` false) only the background.
void PaintRuler(pf::Canvas& canvas, QSize size, bool horizontal, const TRulerView& view, const QString& unitName,
                bool white, bool hasPage);
// The ruler corner: background and edge lines.
void PaintRulerCorner(pf::Canvas& canvas, QSize size, bool white);

// Decimals of the grid label: 0 for whole numbers, 1 for tenths, else 2.
int GridDecimals(double x);
// The grid step (0.1 mm) at the drawing scale in the page's unit: "2.5 mm".
QString GridStepText(int32_t step, double scale, const QString& unitName);
// The grid status label in the program language.
QString GridLabel(int32_t step, double scale, const QString& unitName, int language);
// The zoom status label: the zoom in the user's percent-like factor.
QString ZoomLabel(double zoom);
// The page zoom a wheel step leads to (up: in); the limits hold.
float WheelZoom(float zoom, bool up);
// The zero point of an origin-corner menu item (1 top left, 2 bottom left,
// 3 top right, 4 bottom right), 0.1 mm.
TFloatPoint OriginCorner(int tag, const TPage& page);

}  // namespace wirla
