#include "platform/polygon32.h"

#include "platform/numeric.h"

#include <algorithm>

namespace pf {

int32_t ToFixed(double v) { return num::rndClamp(v * FixedOne); }

int32_t UnitsToFixed(double units, double scale) { return num::rndClamp(scale * (units / 10000.0) * FixedOne); }

int32_t FixedToUnits(int32_t f) { return num::rndClamp(f / FixedOne * 10000.0); }

void TPolygon32::Add(TFixedPoint p)
{
    if (outlines_.empty())
        outlines_.emplace_back();
    outlines_.back().push_back(p);
}

void TPolygon32::NewLine()
{
    if (outlines_.empty() || !outlines_.back().empty())
        outlines_.emplace_back();
}

void TPolygon32::Clear() { outlines_.clear(); }

bool TPolygon32::Empty() const
{
    return std::all_of(outlines_.begin(), outlines_.end(), [](const Outline& o) { return o.empty(); });
}

namespace {

// Grows `r` to hold `p`; the first point of all sets it.
void extend(TFixedRect& r, bool& first, TFixedPoint p)
{
    if (first) {
        r = {p.X, p.Y, p.X, p.Y};
        first = false;
        return;
    }
    r.Left = std::min(r.Left, p.X);
    r.Top = std::min(r.Top, p.Y);
    r.Right = std::max(r.Right, p.X);
    r.Bottom = std::max(r.Bottom, p.Y);
}

}  // namespace

TFixedRect TPolygon32::OutlineBounds(const Outline& outline)
{
    TFixedRect r;
    bool first = true;
    for (const TFixedPoint& p : outline)
        extend(r, first, p);
    return r;
}

TFixedRect TPolygon32::BoundsFixed() const
{
    TFixedRect r;
    bool first = true;
    for (const Outline& o : outlines_)
        for (const TFixedPoint& p : o)
            extend(r, first, p);
    return r;
}

namespace {

// The signed crossing of the ray from p towards +x with the edge a->b: +1 for
// an upward edge, -1 for a downward one, 0 when the ray misses it. An edge
// owns its lower end but not its upper one, so a ray through a vertex counts
// once. Products are exact in 128 bits.
int RayCrossing(TFixedPoint a, TFixedPoint b, TFixedPoint p)
{
    const bool aAbove = a.Y > p.Y;
    const bool bAbove = b.Y > p.Y;
    if (aAbove == bAbove)
        return 0;
    // Side of p relative to the edge: positive when p is left of a->b.
    const __int128 cross = static_cast<__int128>(int64_t(b.X) - a.X) * (int64_t(p.Y) - a.Y) -
                           static_cast<__int128>(int64_t(p.X) - a.X) * (int64_t(b.Y) - a.Y);
    // The ray reaches the edge when p lies on the edge's west side: the left
    // of an upward edge, the right of a downward one.
    if (bAbove)
        return cross > 0 ? 1 : 0;
    return cross < 0 ? -1 : 0;
}

}  // namespace

bool PtInOutline(const TPolygon32::Outline& outline, TFixedPoint p)
{
    const size_t n = outline.size();
    if (n < 3)
        return false;
    bool inside = false;
    for (size_t i = 0, j = n - 1; i < n; j = i++)
        if (RayCrossing(outline[j], outline[i], p) != 0)
            inside = !inside;
    return inside;
}

bool TPolygon32::PtInPolygon(TFixedPoint p, TPolyFillMode mode) const
{
    if (mode == TPolyFillMode::AlternatePerOutline)
        return std::any_of(outlines_.begin(), outlines_.end(), [p](const Outline& o) { return PtInOutline(o, p); });
    int winding = 0;
    for (const Outline& o : outlines_) {
        const size_t n = o.size();
        if (n < 3)
            continue;
        for (size_t i = 0, j = n - 1; i < n; j = i++)
            winding += RayCrossing(o[j], o[i], p);
    }
    return winding != 0;
}

}  // namespace pf
