#pragma once
// TRechteck: a rectangle whose corners may be rounded, kept as four free
// corners so that it survives rotation and shearing.
#include "wirla/elements/element.h"

#include <array>

namespace wirla {

class TRechteck : public TMappedElement {
public:
    TRechteck();

    // 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left when created.
    std::array<TFloatPoint, 4> Corners{};
    TFloatPoint RadiusHandle;
    float Radius = 0;  // each corner is cut at Radius / 2; below 3 corners are sharp
    uint8_t TwoColored = 0;
    TColor SecondColor = pf::clRed;
    int32_t OutlinePattern = 0;

    void SetRect(const TFloatRect& r);
    void PlaceRadiusHandle();
    float RadiusFromHandle() const;
    // The cut-in points of every corner (towards the previous and the next).
    void CutPoints(std::array<TFloatPoint, 4>& pin, std::array<TFloatPoint, 4>& pout) const;
    // The outline in device pixels (x * fx + ox): the octagon, or the closed
    // curve of lines and corner Beziers (flattened) when `polygonOnly` is clear.
    std::vector<QPoint> BuildPath(bool polygonOnly, QPointF origin, double fx, double fy) const;

    // The four corners and the radius handle (no Recalc; mirroring keeps
    // the corner order).
    void MapPoints(const TPointMap& f) override;
    pf::Region GetRegion(pf::Canvas& canvas, bool wide) override;
    void Draw(pf::Canvas& canvas) override;
    TFloatRect GetBounds(pf::Canvas* canvas) override;
    TIntRect DeviceRect(pf::Canvas& canvas) override;
    void GetNodes(std::vector<TFloatPoint*>& list) override;
    void Recalc() override;
    pf::Region AnchorRegion(pf::Canvas& canvas) override;
    void SaveToStream(pf::BinaryWriter& w) override;
    void LoadFromStream(pf::BinaryReader& r) override;
    TFloatPoint GetAnchor() override { return Corners[0]; }
    void ApplyDefaults() override;
    void WriteSVG(TSVG& svg) override;
};

}  // namespace wirla
