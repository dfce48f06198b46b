#pragma once
// Shapes derived from an element that the painters, the outlines and the
// manufacturing output must agree on: thermal-relief spokes, zone hatches,
// square track caps and points on a ring's circle.
#include "platiq/model/objekt.h"

#include <array>
#include <cstdint>
#include <vector>

namespace plq {

using TCorners = std::array<TFPoint, 4>;

// The spoke byte of copper layer 1, 3, 5 or 6; 0 for any other layer.
uint8_t GetThermalSpokes(const TObjekt& obj, int layer);
// Other layers are ignored.
void SetThermalSpokes(TObjekt& obj, uint8_t bits, int layer);
// Spoke k (1..8) on that layer.
bool HasThermalSpoke(const TObjekt& obj, int k, int layer);

// Spoke k of a through-hole pad turned by the pad's rotation (degrees,
// `PadRotation`), reaching 500 units (500 x `PrintFactor` while printing)
// beyond the pad grown by its clearance.
TCorners PadThermalSpokeCorners(const TObjekt& obj, int k, double rotation);
// The same for a pad whose outer radius is taken as `radius` (pads grown by
// the design-rule check).
TCorners PadThermalSpokeCornersAt(const TObjekt& obj, double radius, int k, double rotation);
// Spoke k of an SMD pad; rotation from `SmdRotation`.
TCorners SmdThermalSpokeCorners(const TObjekt& obj, int k, double rotation);
// The spoke width of a thermal relief, which the element outline keeps in
// the pad's `Width`: radius / 1.5 x `Param` % for a through-hole pad (the
// radius given, which is grown while pads are), the smaller side / 3 x
// `Param` % for an SMD pad; rounded. 0 for any other kind.
int32_t ThermalSpokeWidth(const TObjekt& obj, double padRadius);
// The same at the pad's own radius.
int32_t ThermalSpokeWidth(const TObjekt& obj);

// The spokes that are on, in spoke order.
struct TSpokeSet {
    std::array<TCorners, 8> Corners;
    size_t Count = 0;
    const TCorners* begin() const { return Corners.data(); }
    const TCorners* end() const { return Corners.data() + Count; }
    bool empty() const { return Count == 0; }
};
// A through-hole pad's spokes on `layer`, its outer radius taken as `radius`.
TSpokeSet PadThermalSpokes(const TObjekt& obj, int layer, double radius);
// An SMD pad's spokes, kept in the byte of layer 1 whatever its layer.
TSpokeSet SmdThermalSpokes(const TObjekt& obj);

// Hatch segments of a zone as point pairs (start, end); empty for other kinds
// and for a pitch below 1.
std::vector<TPoint> ZoneHatchLines(const TObjekt& obj, int32_t pitch);
// The diagonal hatch of a solder-mask-only zone, as point pairs.
std::vector<TPoint> MaskZoneHatchLines(const TObjekt& obj, int32_t pitch);

// Bit 0 of `Form` for the start, bit 1 for the end.
bool TrackEndIsFlat(const TObjekt& obj, bool atStart);
// The square cap of width w at end point p; a is the direction of the last
// segment towards p (`VectorAngle`, radians).
TCorners TrackEndCapCorners(const TObjekt& obj, TFPoint p, double w, double a);

// `Pos` + radius x (cos angle, sin angle), angle in degrees counter-clockwise.
TFPoint PointOnCircle(const TObjekt& obj, double radius, double angle);

}  // namespace plq
