#pragma once
// Polygons of one or more outlines in 16.16 fixed-point coordinates, the form
// in which element outlines are kept and compared.
#include <cstdint>
#include <vector>

namespace pf {

// A 16.16 fixed-point point: value = raw / 65536.
struct TFixedPoint {
    int32_t X = 0;
    int32_t Y = 0;
};

inline bool operator==(const TFixedPoint& a, const TFixedPoint& b) { return a.X == b.X && a.Y == b.Y; }

struct TFixedRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
};

inline bool operator==(const TFixedRect& a, const TFixedRect& b)
{
    return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}

constexpr double FixedOne = 65536.0;

// Nearest fixed-point value (halves to even); values beyond the range are
// clamped, so a far-out coordinate stays far out instead of wrapping.
int32_t ToFixed(double v);
inline double FromFixed(int32_t f) { return f / FixedOne; }

// Board units (0.1 um) to fixed-point millimetres times `scale`:
// round(scale * (units / 10000) * 65536). Scale 1 gives plain millimetres.
int32_t UnitsToFixed(double units, double scale);
// The reverse at scale 1, rounded to whole units.
int32_t FixedToUnits(int32_t f);

enum class TPolyFillMode {
    // Inside when inside at least one outline, each outline tested by itself
    // with the even-odd rule.
    AlternatePerOutline,
    // Inside when the winding numbers of all outlines add up to non-zero.
    NonZero,
};

class TPolygon32 {
public:
    using Outline = std::vector<TFixedPoint>;

    // Appends a point to the current (last) outline, starting one if needed.
    void Add(TFixedPoint p);
    // Starts a new outline; an empty current outline is reused.
    void NewLine();
    void Clear();

    bool Empty() const;
    const std::vector<Outline>& Points() const { return outlines_; }

    // Smallest and largest coordinates over all points; all zero when the
    // polygon holds no point.
    TFixedRect BoundsFixed() const;
    static TFixedRect OutlineBounds(const Outline& outline);

    // Points exactly on an edge may count either way.
    bool PtInPolygon(TFixedPoint p, TPolyFillMode mode = TPolyFillMode::AlternatePerOutline) const;

private:
    std::vector<Outline> outlines_;
};

// Even-odd test against one closed outline (the last point joins the first).
bool PtInOutline(const TPolygon32::Outline& outline, TFixedPoint p);

}  // namespace pf
