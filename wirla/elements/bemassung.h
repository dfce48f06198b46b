#pragma once
// TBemassung: a dimension (linear, radius, diameter or angle) with its
// extension lines, dimension line, filled arrows and value text. Everything
// but the defining points is laid out again before each draw, hit test and
// bounds query, so that moving one point re-flows lines, arrows and texts.
//
// TDimensionText carries the value and tolerance texts: their record is the
// text element's, and they are drawn as plain rotated canvas text. It stands
// in until the outline text element takes its place.
#include "wirla/elements/element.h"

#include <QSizeF>
#include <QString>

#include "wirla/elements/record_strings.h"

#include <array>

namespace wirla {

class TDimensionText : public TMappedElement {
public:
    TDimensionText();

    // 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left in reading direction.
    std::array<TFloatPoint, 4> Corners{};
    QString Text;
    QString DisplayText;
    QString FontName = QStringLiteral("Arial");
    uint8_t FontStyle = 0;  // 1 bold, 2 italic, 4 underline, 8 strike-out
    TColor FontColor = pf::clBlack;
    int32_t FontHeight = 32;  // 0.1 mm
    int32_t Alignment = 0;
    uint8_t IsLinkTarget = 0;
    QString LinkTarget;
    QString ExternalLink;

    void SetText(const QString& s);
    // Width and height in 0.1 mm at the font height (at least 1 each).
    QSizeF MeasureText() const;
    // The unrotated box of the measured size with its top-left corner at p.
    void SetBox(TFloatPoint p, double w, double h);

    void MapPoints(const TPointMap& f) override;
    pf::Region GetRegion(pf::Canvas& canvas, bool wide) override;
    void Draw(pf::Canvas& canvas) override;
    TFloatRect GetBounds(pf::Canvas* canvas) override;
    TIntRect DeviceRect(pf::Canvas& canvas) override;
    void GetNodes(std::vector<TFloatPoint*>&) override {}
    pf::Region AnchorRegion(pf::Canvas& canvas) override;
    void SaveToStream(pf::BinaryWriter& w) override;
    void LoadFromStream(pf::BinaryReader& r) override;
    TFloatPoint GetAnchor() override { return Corners[0]; }
    void ApplyDefaults() override {}
    void WriteSVG(TSVG& svg) override;
};

enum TDimKind : uint8_t { kDimLinear = 0, kDimRadius = 1, kDimDiameter = 2, kDimAngle = 3 };

class TBemassung : public TElement {
public:
    TBemassung();

    double Offset = 0;  // 0.1 mm, signed
    // Derived by Layout.
    TFloatPoint ArrowTip1, ArrowTip2, ExtEnd1, ExtEnd2, LineStart, LineEnd;
    double UpperWidth = 0, UpperHeight = 0, LowerWidth = 0, LowerHeight = 0;
    double ValueWidth = 0, ValueHeight = 0;
    double ToleranceWidth = 0;
    bool ArrowsOutside = false;
    bool TextOutside = false;

    TFloatPoint P1, P2, Vertex, HandlePoint;
    TDimensionText ValueText, UpperTolerance, LowerTolerance;
    uint8_t DimKind = kDimLinear;
    TDimensionStyle DimStyle;
    uint8_t Diameter = 0;
    uint8_t AutoValue = 1;
    QString Prefix, ManualValue, Suffix;
    QString MeasuredValue;

    // The value shown without prefix and suffix; also kept in MeasuredValue.
    QString ValueString();
    // Prefix, value, suffix (and the diameter sign) into the value text.
    void UpdateValueText();
    void Layout();
    // Places the value and the tolerance texts along the dimension line.
    void PlaceTexts();
    // Moves the leg end of P2 (which 0 or 2) or else P1 so that both legs
    // are equally long; only when both are longer than 1 mm.
    void MatchLegLength(int which);
    // The angle between the legs in degrees, 0 .. 360.
    double Angle() const;
    // The arrow heads as drawn: three points each.
    std::vector<std::array<TFloatPoint, 3>> ArrowHeads() const;

    bool HitTest(pf::Canvas& canvas, int x, int y) override;
    pf::Region GetRegion(pf::Canvas& canvas, bool wide) override;
    void Draw(pf::Canvas& canvas) override;
    void MoveBy(TFloatPoint delta) override;
    TFloatRect GetBounds(pf::Canvas* canvas) override;
    TIntRect DeviceRect(pf::Canvas& canvas) override;
    void GetNodes(std::vector<TFloatPoint*>& list) override;
    void ScaleAbout(TFloatPoint centre, double fx, double fy) override;
    void ShearAbout(TFloatPoint centre, double kx, double ky) override;
    void RotateAbout(TFloatPoint centre, double radians) override;
    void MirrorH(TFloatPoint centre) override;
    void MirrorV(TFloatPoint centre) override;
    pf::Region AnchorRegion(pf::Canvas& canvas) override;
    void SaveToStream(pf::BinaryWriter& w) override;
    void LoadFromStream(pf::BinaryReader& r) override;
    void SetSelected(bool value) override;
    TFloatPoint GetAnchor() override { return P1; }
    void ApplyDefaults() override {}
    void WriteSVG(TSVG& svg) override;

private:
    void mapPoints(const std::function<TFloatPoint(TFloatPoint)>& f);
    void separatePoints();
    void mirror(const std::function<TFloatPoint(TFloatPoint)>& f);
    void recomputeOffset();
};

}  // namespace wirla
