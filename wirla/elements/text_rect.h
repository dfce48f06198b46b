#pragma once
// TTextRect: a four-corner frame holding several lines of text, each an
// ordinary TText laid out inside it (so lines render, hit-test, export and
// expand placeholders as free texts do). Lines are not wrapped.
#include "wirla/elements/text.h"

#include <QStringList>

namespace wirla {

class TTextRect : public TElement {
public:
    TTextRect();

    std::array<TFloatPoint, 4> Corners{};
    std::vector<std::unique_ptr<TText>> LineTexts;
    QStringList Lines;
    pf::Font Font;  // height = line height in 0.1 mm
    uint8_t Alignment = 0;  // 0 left, 1 right, 2 centre

    void SetRect(const TFloatRect& r);
    void BuildLines();
    void LayoutLines();
    bool HasPlaceholders() const;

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
    pf::Region AnchorRegion(pf::Canvas& canvas) override;
    void SaveToStream(pf::BinaryWriter& w) override;
    void LoadFromStream(pf::BinaryReader& r) override;
    TFloatPoint GetAnchor() override { return Corners[0]; }
    void SetColor(TColor color) override;
    void WriteSVG(TSVG& svg) override;

private:
    void MapCorners(const std::function<TFloatPoint(TFloatPoint)>& f);
    bool HasTextLines() const;
};

// TKontakt: a text with a contact name; components use contacts as their
// connection labels. While the symbol editor shows contact names, the name
// stands in the text's place and the real text waits in SavedText.
class TKontakt : public TText {
public:
    TKontakt();

    bool Framed = false;  // not stored
    QString ContactName;
    QString SavedText;

    void Draw(pf::Canvas& canvas) override;
    void SaveToStream(pf::BinaryWriter& w) override;
    void LoadFromStream(pf::BinaryReader& r) override;
};

}  // namespace wirla
