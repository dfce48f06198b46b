#pragma once
// TText: one line of text drawn as filled glyph outlines inside a four-
// corner box that moves, scales, rotates, shears and mirrors like any other
// element. The outlines are built once per change in glyph units (the font
// at cell height 100) and cached; a draw only maps them to device pixels.
// The same object is the free text of a page, the labels of a component,
// one line of a text frame and the base of the contact.
#include "wirla/elements/record_strings.h"
#include "wirla/elements/element.h"

#include <array>

namespace pf {
class FontFace;
struct GlyphMask;
}

namespace wirla {

class TBauteil;

// Style bits of the stored font: 1 bold, 2 italic, 4 underline, 8 strike-out.
uint8_t FontStyleBits(const pf::Font& f);
void SetFontStyleBits(pf::Font& f, uint8_t bits);
// The outline face of a font (its Windows name mapped to the free stand-in).
pf::FontFace* FaceOf(const pf::Font& f);

class TText : public TElement {
public:
    TText();

    QString Text;
    // Contours in glyph units (font at height 100, y up, origin at the start
    // of the base line), already through the glyph matrix.
    std::vector<std::vector<TFloatPoint>> Outlines;
    double XScale = 1.0;
    int32_t FirstCharA = 0;
    int32_t FirstCharC = 0;
    MAT2 GlyphMatrix{};
    // Written by the SVG output.
    float SvgScaleX = 0, SvgScaleY = 0, SvgZero = 0, SvgSkew = 0;
    double SvgRotation = 0;
    // 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left in reading
    // direction; the base line runs from corner 3 towards corner 2.
    std::array<TFloatPoint, 4> Corners{};
    QString DisplayText;
    // Font.height is the text height in 0.1 mm.
    pf::Font Font;
    int32_t Alignment = 0;  // 0 left, 1 centre, 2 right
    bool IsDesignatorLabel = false;
    bool IsValueLabel = false;
    bool IsFrameLine = false;
    bool OutlineDirty = true;
    bool IsLinkTarget = false;
    QString LinkTarget;
    QString ExternalLink;
    TBauteil* ParentComponent = nullptr;
    double Descent = 0;
    // Where each character's outline starts (glyph units), from the last
    // outline build, with the face it came from: upright texts blend cached
    // glyph masks at these places.
    struct TGlyphPlace {
        char32_t Char;
        double R, S;
    };
    std::vector<TGlyphPlace> GlyphPlaces;
    pf::FontFace* OutlineFace = nullptr;
    // The masks of the last upright paint and where they went, kept while
    // the text, the mask cache and the device mapping stay the same.
    struct TMaskPlacement {
        uint64_t Generation = 0;
        double OX = 0, OY = 0, SX = 0, SY = 0;
        std::vector<std::pair<const pf::GlyphMask*, QPoint>> Glyphs;
    } MaskPlacement;

    // ---- own operations
    void SetText(const QString& s);
    void SetPosition(TFloatPoint p);
    void SetTextAndFont(const QString& s, const pf::Font& f, int32_t alignment, int height);
    // Width and height in 0.1 mm of DisplayText at Font.height.
    void MeasureText(double& w, double& h);
    double BoxHeight() const;
    bool IsMirrored() const;
    void ScaleToHeight(double h);
    // How near to height h the box's corners can hold it.
    double HeightTolerance(double h) const;
    // The corners are finite and the box is at height h as near as they can
    // hold it, rounding to the same whole height.
    bool HoldsHeight(double h) const;
    bool HasPlaceholders() const;
    bool IsWebAddress() const;
    // 0 none, 1 left target triangle, 2 right link triangle, 3 lower fifth
    // (external link); `p` in device pixels of the canvas.
    int LinkPartAt(pf::Canvas& canvas, QPoint p);
    void DrawLinkMarker(pf::Canvas& canvas, int part);
    void BuildGlyphMatrix(double w, double h);
    void BuildOutlines(const QString& s, double step = 0.2);
    // The glyph point in page units.
    TFloatPoint GlyphToWorld(TFloatPoint g) const;
    int DescentOffset() const;
    // Old records: the box from the top-left anchor and quarter turns.
    void SetBoxFromLegacy(TFloatPoint p, int q);
    void FixLegacyWidth();
    double LegacyTextWidth();
    // Rounded BoxHeight, the height SetTextAndFont keeps.
    int RoundedHeight() const;
    // SetTextAndFont with the text's own values: refreshes placeholders.
    void Refit();

    // ---- virtual operations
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
    TFloatPoint GetAnchor() override;
    void SetColor(TColor color) override;
    void WriteSVG(TSVG& svg) override;

protected:
    // Rebuilds the outlines and the descent when they are out of date.
    void EnsureOutlines();
    // Fills the outlines in the canvas font colour (device mapping).
    void RenderOutlines(pf::Canvas& canvas);
    // Blends cached glyph masks when the text stands upright and unsheared
    // on the device; false when it does not.
    bool BlendGlyphMasks(QImage& image, const QRect& clip, TColor color, TFloatPoint origin, double ax, double ay,
                         double bx, double by);
    void DrawDottedBox(pf::Canvas& canvas);
    // Link triangle points: the right tip, the left upper and lower points.
    void LinkPoints(TFloatPoint& tip, TFloatPoint& upperLeft, TFloatPoint& lowerLeft) const;
    void ReadTextRecord(pf::BinaryReader& r);
    void WriteTextRecord(pf::BinaryWriter& w);
    void MapCorners(const std::function<TFloatPoint(TFloatPoint)>& f);
};

}  // namespace wirla
