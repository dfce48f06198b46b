// The snapping rules of placed and dragged points, the zoom steps and the
// length texts of the status line.
#include "wirla/page/snapping.h"

#include "platform/format.h"
#include "platform/numeric.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace wirla {

namespace {

// Moves raw points and drag offsets onto the grid, magnetic lines or an angle raster, and works
// out zoom steps and length texts. The functions keep no state: they read the global settings in G
// and the page passed in, and return a new value. Both axes of a grid snap go through one helper,
// which shifts the raster by the zero point's remainder: zero 23 and step 10 leave 3, so 47
// becomes 43.
double snapAxis(double v, double zero, double step)
{
    const double o = zero - std::trunc(zero / step) * step;
    return num::rndf((v - o) / step) * step + o;
}

}  // namespace

TFloatPoint RoundPoint(TFloatPoint p) { return {float(num::rndf(p.X)), float(num::rndf(p.Y))}; }

TFloatPoint SnapToGrid(TFloatPoint p, const TPage& page, bool ctrl)
{
    const double step = !ctrl && G.GridSnapOn && page.GridStep > 0 ? page.GridStep : 1.0;
    return {float(snapAxis(p.X, page.ZeroPointX, step)), float(snapAxis(p.Y, page.ZeroPointY, step))};
}

TFloatPoint SnapDelta(TFloatPoint d, const TPage& page, bool ctrl)
{
    // A step of 0 would divide by zero below. The zero point plays no part in an offset, so a
    // point off the grid keeps its distance from it.
    if (ctrl || !G.GridSnapOn || page.GridStep <= 0)
        return d;
    const double step = page.GridStep;
    return {float(num::rndf(d.X / step) * step), float(num::rndf(d.Y / step) * step)};
}

double MagneticCapture(double zoom, int32_t gridStep)
{
    // In pixels: step 50 captures within 50 at zoom 1, but at zoom 0.2 the 10 pixels give way to
    // the minimum of 20.
    const double grid = num::rndf(gridStep * zoom);
    return G.GridSnapOn && grid > 20 ? grid : 20;
}

TFloatPoint SnapToMagneticLines(TFloatPoint d, const TMagneticLines& lines, const TFloatRect& bounds,
                                const TFloatPoint* node, double zoom, int32_t gridStep, bool ctrl)
{
    if (G.MagneticLinesHidden || ctrl)
        return d;
    const double capture = MagneticCapture(zoom, gridStep);
    double dx = d.X, dy = d.Y;
    auto test = [&](const std::vector<float>& list, double edge, double& delta) {
        // Each line is measured from the position as corrected so far: edge 100 with offset 7 and
        // a line at 110 gives offset 10, and the next line is compared with 110.
        for (float line : list)
            if (std::abs(line - (edge + delta)) * zoom < capture)
                delta = line - edge;
    };
    if (node) {
        test(lines.Vertical, node->X, dx);
        test(lines.Horizontal, node->Y, dy);
    } else {
        test(lines.Vertical, bounds.Left, dx);
        // Runs on the dx the left edge may have changed, so a capture here replaces that one.
        test(lines.Vertical, bounds.Right, dx);
        test(lines.Horizontal, bounds.Top, dy);
        test(lines.Horizontal, bounds.Bottom, dy);
    }
    return {float(dx), float(dy)};
}

TFloatPoint SnapAngle(TFloatPoint p, TFloatPoint prev, bool shift)
{
    if (shift || G.AngleSnap == 0)
        return p;
    // AngleSnap counts tenths of a degree; the zero test above keeps this divisor usable.
    const double raster = G.AngleSnap / 10.0;
    double a = num::rndf(DirectionAngle(prev, p) * 180 / M_PI / raster) * raster;
    a = std::fmod(a, 360.0);
    if (a < 0)
        a += 360;
    // The tangent has no usable value here, so the vertical ray is set directly.
    if (a == 90 || a == 270)
        return {prev.X, p.Y};
    const double t = std::tan(a * M_PI / 180);
    // Steep rays keep Y and derive X, flat ones keep X, so the tangent is never near zero as a
    // divisor. With a raster of 15, a direction of 50 becomes 45 and takes the flat branch.
    if ((a > 45 && a < 135) || (a > 225 && a < 315))
        return {float(prev.X - (double(p.Y) - prev.Y) / t), p.Y};
    return {p.X, float(prev.Y - t * (double(p.X) - prev.X))};
}

float ZoomInStep(float zoom) { return zoom < kMaxZoom ? std::min(float(zoom * 1.4), kMaxZoom) : zoom; }

float ZoomOutStep(float zoom) { return zoom > 0.051f ? std::max(float(zoom / 1.4), kMinZoom) : zoom; }

int LengthDecimals(double scale)
{
    const double v = std::abs(num::rndf(scale * 1000));
    // Counts the digits of scale * 1000, with scale 0 kept away from the logarithm. Scale 1 has 4
    // digits and gives 1 decimal; scale 0.01 has 2 and gives 3.
    const int n = v < 1 ? 1 : int(std::floor(std::log10(v))) + 1;
    return n < 6 ? std::max(0, 5 - n) : 0;
}

QString FormatLength(double value, double scale, bool fixed)
{
    const QLocale locale;
    const int dec = LengthDecimals(scale);
    if (fixed)
        return pf::FloatToStrF(value, pf::FloatFormat::Fixed, 15, dec, &locale);
    const double f = std::pow(10.0, dec);
    return pf::FloatToStr(num::rndf(value * f) / f, &locale);
}

QString UnitName(int32_t unitDivisor)
{
    switch (unitDivisor) {
    case 10: return QStringLiteral("cm");
    case 1000: return QStringLiteral("m");
    case 1000000: return QStringLiteral("km");
    default: return QStringLiteral("mm");
    }
}

// Dividing by 10 turns 0.1 mm into millimetres: 250 units at scale 1 are 25 mm.
QString PageLength(const TPage& page, double units) { return FormatLength(units * page.Scale / 10, page.Scale); }

}  // namespace wirla
