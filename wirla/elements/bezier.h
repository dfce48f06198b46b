#pragma once
// TBezier: a line kind drawn as a chain of cubic Bezier segments (control
// points 0, 3, 6, ... lie on the curve), with the polyline's two-colour and
// line-end options. TLPunkt: the junction dot of connected wires.
#include "wirla/elements/polyline.h"

namespace wirla {

class TBezier : public TLineElement {
public:
    TBezier();

    // The control points the segments use: 4 + 3k of them, none below 4.
    size_t UsedCount() const;

    pf::Region GetRegion(pf::Canvas& canvas, bool wide) override;
    void Draw(pf::Canvas& canvas) override;
    TFloatRect GetBounds(pf::Canvas* canvas) override;
    TIntRect DeviceRect(pf::Canvas& canvas) override;
    bool SnapPoint(TFloatPoint& p) override;
    void GetConnectionPoints(std::vector<TFloatPoint*>& list) override;
    void SaveToStream(pf::BinaryWriter& w) override;
    void LoadFromStream(pf::BinaryReader& r) override;
    void WriteSVG(TSVG& svg) override;
};

class TLPunkt : public TMappedElement {
public:
    TLPunkt();

    int32_t Radius = 6;  // 0.1 mm; never stored
    TFloatPoint Center;

    // Transforms move only the centre: the radius never changes.
    void MapPoints(const TPointMap& f) override;
    pf::Region GetRegion(pf::Canvas& canvas, bool wide) override;
    void Draw(pf::Canvas& canvas) override;
    TFloatRect GetBounds(pf::Canvas* canvas) override;
    TIntRect DeviceRect(pf::Canvas& canvas) override;
    void GetNodes(std::vector<TFloatPoint*>&) override {}
    void SaveToStream(pf::BinaryWriter& w) override;
    void LoadFromStream(pf::BinaryReader& r) override;
    TFloatPoint GetAnchor() override { return Center; }
    void ApplyDefaults() override {}
    bool SnapPoint(TFloatPoint& p) override;
    void GetConnectionPoints(std::vector<TFloatPoint*>& list) override { list.push_back(&Center); }
    void WriteSVG(TSVG& svg) override;
};

}  // namespace wirla
