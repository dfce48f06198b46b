#pragma once
// The snapping rules every placed or dragged point of a page passes through
// (grid aligned to the page's zero point, magnetic lines, angle raster), the
// zoom steps and the length texts of the status line. Pure functions of the
// page and the modifiers of the event, so that they are tested without a
// window; "Ctrl held" always comes with the event.
#include "wirla/elements/document.h"

#include <QString>

namespace wirla {

struct TModifiers {
    bool Shift = false;
    bool Ctrl = false;
    bool Alt = false;
};

constexpr float kMaxZoom = 30.0f;
constexpr float kMinZoom = 0.05f;

// Both coordinates rounded to whole units.
TFloatPoint RoundPoint(TFloatPoint p);

// Each coordinate on the grid of the page (zero point aligned); with Ctrl or
// grid snap off on whole units aligned to the zero point's fraction.
TFloatPoint SnapToGrid(TFloatPoint p, const TPage& page, bool ctrl);
// An offset in whole grid steps; unchanged with Ctrl or grid snap off.
TFloatPoint SnapDelta(TFloatPoint d, const TPage& page, bool ctrl);

// Capture distance of the magnetic lines in pixels.
double MagneticCapture(double zoom, int32_t gridStep);
// Corrects the offset d so that the moved node (when given) or else the
// moved edges of `bounds` meet a magnetic line within the capture distance;
// the last line that captures wins.
TFloatPoint SnapToMagneticLines(TFloatPoint d, const TMagneticLines& lines, const TFloatRect& bounds,
                                const TFloatPoint* node, double zoom, int32_t gridStep, bool ctrl);

// A new polyline or polygon vertex on the nearest ray of the angle raster
// from prev; unchanged with Shift held or the raster off.
TFloatPoint SnapAngle(TFloatPoint p, TFloatPoint prev, bool shift);

// Zoom steps of the zoom commands and the zoom-box tool.
float ZoomInStep(float zoom);
float ZoomOutStep(float zoom);

// Decimals of the shown lengths at a drawing scale.
int LengthDecimals(double scale);
// A length (already in scaled millimetres) as the status line shows it, with
// the system's decimal separator; fixed = false rounds to the same decimals
// and writes the general form.
QString FormatLength(double value, double scale, bool fixed = true);
// "mm", "cm", "m", "km" for the unit divisors 1, 10, 1000, 1000000.
QString UnitName(int32_t unitDivisor);
// The length of `units` (0.1 mm) on the page as a status text, without unit.
QString PageLength(const TPage& page, double units);

}  // namespace wirla
