#pragma once
// TGruppe: elements that behave as one (every operation goes to the
// children). Its children are read and written through the element stream
// (element_stream.h), which defines its two stream members.
#include "wirla/elements/element.h"

namespace wirla {

class TGruppe : public TElement {
public:
    TGruppe();

    TElementList Children;

    bool HitTest(pf::Canvas& canvas, int x, int y) override;
    pf::Region GetRegion(pf::Canvas& canvas, bool wide) override;
    void Draw(pf::Canvas& canvas) override;
    void MoveBy(TFloatPoint delta) override;
    TFloatRect GetBounds(pf::Canvas* canvas) override;
    TIntRect DeviceRect(pf::Canvas& canvas) override;
    void GetNodes(std::vector<TFloatPoint*>&) override {}
    void ScaleAbout(TFloatPoint centre, double fx, double fy) override;
    void ShearAbout(TFloatPoint centre, double kx, double ky) override;
    void RotateAbout(TFloatPoint centre, double radians) override;
    void MirrorH(TFloatPoint centre) override;
    void MirrorV(TFloatPoint centre) override;
    void SaveToStream(pf::BinaryWriter& w) override;
    void LoadFromStream(pf::BinaryReader& r) override;
    void SetSelected(bool value) override;
    TFloatPoint GetAnchor() override;
    void SetFormSheet(bool value) override;
    void SetColor(TColor color) override;
    void ApplyDefaults() override {}
    bool SnapPoint(TFloatPoint& p) override;
    void GetConnectionPoints(std::vector<TFloatPoint*>& list) override;
    void WriteSVG(TSVG& svg) override;

    // The first element under the device point, searching nested groups
    // depth-first; never a group itself.
    TElement* ElementAt(pf::Canvas& canvas, int x, int y);
};

// Every contact of a list, descending into groups but not into components.
std::vector<TElement*> CollectKontakte(const TElementList& list);

}  // namespace wirla
