#include "platform/polygon32.h"

#include <algorithm>

namespace pf {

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

TFixedRect TPolygon32::BoundsFixed() const
{
    TFixedRect r;
    bool first = true;
    for (const Outline& o : outlines_)
        for (const TFixedPoint& p : o) {
            if (first) {
                r = {p.X, p.Y, p.X, p.Y};
                first = false;
                continue;
            }
            r.Left = std::min(r.Left, p.X);
            r.Top = std::min(r.Top, p.Y);
            r.Right = std::max(r.Right, p.X);
            r.Bottom = std::max(r.Bottom, p.Y);
        }
    return r;
}

}  // namespace pf
