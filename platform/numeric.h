#pragma once
// Number conversions every module relies on for coordinates, pixels and file
// values. Rounding is half to even and must not be replaced by std::round or
// qRound, which round halves away from zero.
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

namespace num {

// Thrown when a floating value does not fit the integer it must become.
class RangeError : public std::range_error {
public:
    using std::range_error::range_error;
};

// Round half to even (the default IEEE rounding mode).
inline double rndf(double v) { return std::nearbyint(v); }

// Cut toward zero.
inline double truncf(double v) { return std::trunc(v); }

namespace detail {
// Out of line, so that the checks below inline into painting loops.
[[noreturn, gnu::noinline, gnu::cold]] inline void outOfRange(const char* what)
{
    throw RangeError(std::string(what) + ": value out of range");
}

template <typename I>
inline I checked(double v, const char* what)
{
    // The exclusive upper bound avoids the rounding of max() + 1 to a double.
    constexpr double lo = static_cast<double>(std::numeric_limits<I>::min());
    constexpr double hi = static_cast<double>(std::numeric_limits<I>::max()) + 1.0;
    if (!(v >= lo && v < hi)) [[unlikely]]
        outOfRange(what);
    return static_cast<I>(v);
}
}  // namespace detail

// Round half to even into int32; throws RangeError on overflow or NaN.
inline int32_t rnd(double v) { return detail::checked<int32_t>(std::nearbyint(v), "rnd"); }
inline int64_t rnd64(double v) { return detail::checked<int64_t>(std::nearbyint(v), "rnd64"); }

// Truncate toward zero into int32; throws RangeError on overflow or NaN.
inline int32_t Trunc(double v) { return detail::checked<int32_t>(std::trunc(v), "Trunc"); }
inline int64_t Trunc64(double v) { return detail::checked<int64_t>(std::trunc(v), "Trunc64"); }

// Round, clamping to the int32 range instead of throwing (pixel positions far
// outside a surface only need to stay outside it).
inline int32_t rndClamp(double v)
{
    if (std::isnan(v))
        return 0;
    const double r = std::nearbyint(v);
    if (r <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (r >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(r);
}

// Integer division and remainder truncating toward zero; the remainder takes
// the sign of the dividend. Division by zero throws instead of trapping.
inline int64_t div(int64_t a, int64_t b)
{
    if (b == 0)
        throw std::domain_error("division by zero");
    return a / b;
}
inline int64_t mod(int64_t a, int64_t b)
{
    if (b == 0)
        throw std::domain_error("division by zero");
    return a % b;
}

}  // namespace num
