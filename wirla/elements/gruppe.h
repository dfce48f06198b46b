#pragma once
// TGruppe: elements that behave as one (every operation goes to the
// children); the element factory; and the element stream that pages,
// documents, undo snapshots, the clipboard and library drags share.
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

// A new element of kind (code and $7F) with all defaults; nullptr for a code
// that names no kind.
std::unique_ptr<TElement> NewElement(uint8_t code);

// Every contact of a list, descending into groups but not into components.
std::vector<TElement*> CollectKontakte(const TElementList& list);

// The callbacks a reader hands to every element it creates.
struct TElementCallbacks {
    std::function<void()> OnRestoreMapping;
    std::function<void(TElement*)> OnTextChanged;
    std::function<double()> OnGetScale;

    // Gives one element (not its members) these callbacks.
    void Wire(TElement& e) const
    {
        e.OnRestoreMapping = OnRestoreMapping;
        e.OnTextChanged = OnTextChanged;
        e.OnGetScale = OnGetScale;
    }
};

// An element stream: the count - 1 as int32, then per element its kind byte
// and its record. Reading appends to `list`; an unknown kind, a short record
// or a bad count throws pf::FormatError naming the file and offset. Old
// straight lines become polylines; ellipses, polylines, polygons and Bezier
// curves without points are dropped. `afterChild` runs after each element
// has been read (groups pass the form-sheet flag on with it).
void ReadElements(pf::BinaryReader& r, TElementList& list, const TElementCallbacks& callbacks,
                  const std::function<void(TElement&)>& afterChild = {});
void WriteElements(pf::BinaryWriter& w, const TElementList& list);

}  // namespace wirla
