#pragma once
// TKreis: circles, ellipses, elliptic arcs and chords. The curve is kept as
// a control polygon (normally 32 points, counter-clockwise on the screen)
// drawn as quadratic segments between the midpoints of its edges, so that it
// stays editable after rotation, shearing and mirroring.
#include "wirla/elements/element.h"

namespace wirla {

class TKreis : public TMappedElement {
public:
    TKreis();

    std::vector<TFloatPoint> Points;
    TFloatPoint Center;
    TFloatPoint ArcStart;
    TFloatPoint ArcEnd;
    float StartAngle = 0;  // radians, counter-clockwise on the screen, 0 to the right
    float EndAngle = 2.0f;
    uint8_t TwoColored = 0;
    TColor SecondColor = pf::clRed;
    int32_t OutlinePattern = 0;

    // The ellipse inscribed in r (nothing for a zero width or height).
    void SetRect(const TFloatRect& r);
    TFloatPoint PointAtAngle(double angle) const;
    // The arc's points: every control point of a full ellipse, else the
    // control points inside the arc between its two end points.
    std::vector<TFloatPoint> ArcPoints() const;
    // The arc list sampled as quadratic segments, each sample rounded
    // (x * fx + ox, y * fy + oy).
    std::vector<QPoint> BuildOutline(const std::vector<TFloatPoint>& arc, QPointF origin, double fx, double fy) const;
    // The angular span is too small for an arc.
    bool IsFull() const;
    // Full, with bounds as wide as high.
    bool IsCircle();

    // Every control point, the centre and both arc ends; then Recalc.
    void MapPoints(const TPointMap& f) override;
    pf::Region GetRegion(pf::Canvas& canvas, bool wide) override;
    void Draw(pf::Canvas& canvas) override;
    TFloatRect GetBounds(pf::Canvas* canvas) override;
    TIntRect DeviceRect(pf::Canvas& canvas) override;
    void GetNodes(std::vector<TFloatPoint*>& list) override;
    // Mirroring also reverses the control list and swaps the arc ends.
    void MirrorH(TFloatPoint centre) override;
    void MirrorV(TFloatPoint centre) override;
    void Recalc() override;
    pf::Region AnchorRegion(pf::Canvas& canvas) override;
    void SaveToStream(pf::BinaryWriter& w) override;
    void LoadFromStream(pf::BinaryReader& r) override;
    TFloatPoint GetAnchor() override;
    void ApplyDefaults() override;
    bool SnapPoint(TFloatPoint& p) override;
    void GetConnectionPoints(std::vector<TFloatPoint*>& list) override;
    void WriteSVG(TSVG& svg) override;

private:
    void mirror(TFloatPoint (*m)(TFloatPoint, TFloatPoint), TFloatPoint c);
};

}  // namespace wirla
