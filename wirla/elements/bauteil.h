#pragma once
// TBauteil: a component placed from the symbol library: a body (a group of
// drawing elements and contacts), the identifier and value labels, and what
// the parts list and the automatic numbering need. Components of a multi-
// part device are linked: a parent lists its children, each child points to
// its parent; links rest on random ids stored in the document.
#include "wirla/elements/gruppe.h"
#include "wirla/elements/text.h"

namespace wirla {

class TBauteil : public TElement {
public:
    TBauteil();
    ~TBauteil() override;

    int32_t Number = 0;
    TBauteil* Parent = nullptr;
    std::unique_ptr<TGruppe> Body;
    std::unique_ptr<TText> DesignatorLabel;
    std::unique_ptr<TText> ValueLabel;
    bool AutoNumbering = false;
    bool AskOnDrop = false;
    bool ShowValue = true;
    bool ShowDesignator = true;
    QString LibraryCaption;
    TFloatPoint OriginOffset;
    int32_t SymbolGrid = 10;
    QString DesignatorPrefix;
    bool InPartsList = true;
    bool SelectedInLibrary = false;
    QString PartsListText;
    bool IsParent = false;
    std::vector<TBauteil*> Children;
    int32_t Id = 0;
    int32_t ParentId = 0;
    bool Highlighted = false;

    void NewId();
    void SetNumber(int32_t n);
    void SetParent(TBauteil* p);
    bool FamilyHighlighted() const;
    bool ContainsComponent() const;
    static int ChildIndexOf(const TBauteil& parent, const TText* t);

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
    bool SnapPoint(TFloatPoint& p) override;
    void GetConnectionPoints(std::vector<TFloatPoint*>& list) override;
    void WriteSVG(TSVG& svg) override;

private:
    // Applies one transform to body, labels and the reference point.
    void Transform(const std::function<void(TElement&)>& op, const std::function<TFloatPoint(TFloatPoint)>& point);
    void DrawFamilyTint(pf::Canvas& canvas);
    std::vector<TText*> ShownLabels() const;
};

}  // namespace wirla
