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

struct TFixedRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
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

private:
    std::vector<Outline> outlines_;
};

}  // namespace pf
