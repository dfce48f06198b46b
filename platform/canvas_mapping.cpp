/*
 * Converts points between logical and device coordinates from stored origins and extents. Both
 * directions share convert, with the roles of the two sides swapped, and so share its integer
 * rounding. setMode and the extent setters keep the extents nonzero, which convert relies on when
 * it divides, and in isotropic mode they refit the viewport through fixIsotropic after each
 * accepted change.
 */
#include "platform/canvas_mapping.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace pf {

namespace {

using i128 = __int128;

// floor(num / den + 1/2) for any signs, exact.
std::int64_t roundHalfUp(i128 num, i128 den)
{
    if (den < 0) {
        num = -num;
        den = -den;
    }
    // This is floor(x + 1/2) over the common denominator 2 * den; the division truncates, hence
    // the step down for negative remainders. For -7/3, n = -11 and d = 6 give -1, corrected to -2.
    const i128 n = 2 * num + den;
    const i128 d = 2 * den;
    i128 q = n / d;
    if ((n % d != 0) && (n < 0))
        --q;
    return static_cast<std::int64_t>(q);
}

int clampInt(std::int64_t v)
{
    if (v > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

int convert(int v, int fromOrg, int fromExt, int toExt, int toOrg)
{
    // Equal extents (always so in text mode) need no division.
    if (fromExt == toExt)
        return clampInt(std::int64_t(v) - fromOrg + toOrg);
    // The offset can need 33 bits and the extent 32, so the product and its doubling in
    // roundHalfUp are taken in 128 bits.
    const i128 num = i128(std::int64_t(v) - fromOrg) * toExt;
    return clampInt(roundHalfUp(num, fromExt) + toOrg);
}

}  // namespace

void Mapping::setMode(MapMode mode)
{
    if (mode == MapMode::Text) {
        windowExt_ = QPoint(1, 1);
        viewportExt_ = QPoint(1, 1);
    }
    mode_ = mode;
    if (mode_ == MapMode::Isotropic)
        fixIsotropic();
}

bool Mapping::setExt(QPoint& ext, int cx, int cy)
{
    if (mode_ == MapMode::Text || cx == 0 || cy == 0)
        return false;
    ext = QPoint(cx, cy);
    // Only the viewport is cut, and it is not restored later, so the order of the setters matters.
    // At square resolution, window (2, 1) then viewport (200, 100) keeps (200, 100); the reverse
    // order, starting from window (1, 1), ends at (100, 50).
    if (mode_ == MapMode::Isotropic)
        fixIsotropic();
    return true;
}

bool Mapping::setWindowExt(int cx, int cy) { return setExt(windowExt_, cx, cy); }

bool Mapping::setViewportExt(int cx, int cy) { return setExt(viewportExt_, cx, cy); }

void Mapping::setDeviceResolution(int dpiX, int dpiY)
{
    if (dpiX > 0 && dpiY > 0) {
        dpiX_ = dpiX;
        dpiY_ = dpiY;
    }
}

void Mapping::fixIsotropic()
{
    // Scales in physical length per logical unit; the larger one is cut down
    // to the smaller, keeping the sign.
    const double xdim = std::fabs(double(viewportExt_.x()) / (double(dpiX_) * windowExt_.x()));
    const double ydim = std::fabs(double(viewportExt_.y()) / (double(dpiY_) * windowExt_.y()));
    if (xdim == ydim)
        return;
    // A shrunk extent never reaches zero.
    const auto shrink = [](int ext, double to, double from) {
        // Viewport (200, 100) over window (1, 1) at equal resolutions gives x = floor(200 * 0.5 +
        // 0.5) = 100.
        const int v = clampInt(std::int64_t(std::floor(ext * to / from + 0.5)));
        return v != 0 ? v : ext >= 0 ? 1 : -1;
    };
    if (xdim > ydim)
        viewportExt_.setX(shrink(viewportExt_.x(), ydim, xdim));
    else
        viewportExt_.setY(shrink(viewportExt_.y(), xdim, ydim));
}

QPoint Mapping::toDevice(QPoint p) const
{
    return QPoint(convert(p.x(), windowOrg_.x(), windowExt_.x(), viewportExt_.x(), viewportOrg_.x()),
                  convert(p.y(), windowOrg_.y(), windowExt_.y(), viewportExt_.y(), viewportOrg_.y()));
}

QPoint Mapping::toLogical(QPoint p) const
{
    return QPoint(convert(p.x(), viewportOrg_.x(), viewportExt_.x(), windowExt_.x(), windowOrg_.x()),
                  convert(p.y(), viewportOrg_.y(), viewportExt_.y(), windowExt_.y(), windowOrg_.y()));
}

}  // namespace pf
