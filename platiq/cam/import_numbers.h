#pragma once
// Number reading shared by the Gerber and Excellon imports.
#include <QStringView>

#include <cmath>

namespace plq::import {

// Coordinates beyond 100 m are no board's; refusing them keeps every later
// integer conversion in range.
constexpr double MaxBoardCoordinate = 1e9;

inline bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Malformed decimals read as 0, so that a bad size spoils one value only.
inline double ToDecimal(QStringView text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

}  // namespace plq::import
