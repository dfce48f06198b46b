#pragma once
// TElement: the base of every drawing element of a schematic page. The page
// editor keeps its elements in drawing order and talks to them only through
// the virtual operations below; each kind overrides what it needs.
//
// Elements draw in device pixels: a kind switches the canvas to the text
// mapping mode, converts its points with WorldToDevice and calls
// OnRestoreMapping afterwards so that the page gets its own mapping back.
// Hit regions are built in the canvas's current (page) mapping.
#include "platform/binary_io.h"
#include "platform/canvas.h"
#include "wirla/elements/geometry.h"
#include "wirla/elements/state.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace wirla {

class TSVG;
class TElement;

struct TElementStyle {
    int32_t PenWidth = 2;  // 0.1 mm
    TColor PenColor = pf::clBlack;
    uint8_t LinePattern = 0;
    TColor FillColor = pf::clWhite;
    uint8_t FillStyle = 0;  // 0 solid, 1 clear, 2..7 hatches
};

enum TElementKind : uint8_t {
    kLinie = 0,
    kKreis = 1,
    kRechteck = 2,
    kText = 3,
    kPolyline = 4,
    kPolygon = 5,
    kGruppe = 6,
    kBauteil = 7,
    kLPunkt = 8,
    kPixelBitmap = 9,
    kTextRect = 10,
    kKontakt = 11,
    kBezier = 12,
    kBemassung = 14,
};

using TElementList = std::vector<std::unique_ptr<TElement>>;

class TElement {
public:
    TElement();
    virtual ~TElement() = default;
    TElement(const TElement&) = delete;
    TElement& operator=(const TElement&) = delete;

    // ---- fields
    std::function<void(TElement*)> OnTextChanged;
    std::function<double()> OnGetScale;
    std::function<void()> OnRestoreMapping;
    uint8_t NoOutline = 0;
    uint8_t NoFill = 1;
    TElementStyle Style;
    uint8_t Visible = 1;
    uint8_t Kind = 0;
    uint8_t Locked = 0;
    uint8_t Mark = 0;
    uint8_t Selected = 0;
    uint8_t FormSheet = 0;
    // The padding bytes of the base record as read, so that a record written
    // back is byte-identical.
    std::array<uint8_t, 3> Padding1{};
    std::array<uint8_t, 3> Padding2{};

    // ---- virtual operations
    virtual bool HitTest(pf::Canvas& canvas, int x, int y);
    virtual pf::Region GetRegion(pf::Canvas& canvas, bool wide) = 0;
    virtual void Draw(pf::Canvas& canvas) = 0;
    virtual void MoveBy(TFloatPoint delta) = 0;
    // Canvas may be null; only the Bezier curve uses it.
    virtual TFloatRect GetBounds(pf::Canvas* canvas) = 0;
    virtual TIntRect DeviceRect(pf::Canvas& canvas) = 0;
    virtual void GetNodes(std::vector<TFloatPoint*>& list) = 0;
    virtual void ScaleAbout(TFloatPoint centre, double fx, double fy) = 0;
    virtual void ShearAbout(TFloatPoint centre, double kx, double ky) = 0;
    virtual void RotateAbout(TFloatPoint centre, double radians) = 0;
    virtual void MirrorH(TFloatPoint centre) = 0;
    virtual void MirrorV(TFloatPoint centre) = 0;
    virtual void Recalc() {}
    // The 4 x 4 pixel square at the element's first point; kinds without a
    // first point (group, component, junction dot, bitmap) give an empty region.
    virtual pf::Region AnchorRegion(pf::Canvas& canvas);
    virtual void SaveToStream(pf::BinaryWriter& w) = 0;
    virtual void LoadFromStream(pf::BinaryReader& r) = 0;
    virtual void SetSelected(bool value) { Selected = value; }
    virtual TFloatPoint GetAnchor() = 0;
    virtual void SetFormSheet(bool value) { FormSheet = value; }
    virtual void SetColor(TColor color);
    virtual void ApplyDefaults();
    virtual bool SnapPoint(TFloatPoint& /*p*/) { return false; }
    virtual void GetConnectionPoints(std::vector<TFloatPoint*>& /*list*/) {}
    virtual int SegmentAt(pf::Canvas& /*canvas*/, QPoint /*p*/) { return -1; }
    virtual void WriteSVG(TSVG& /*svg*/) {}
    // Polylines and polygons only: the region of one segment.
    virtual pf::Region SegmentRegion(pf::Canvas& /*canvas*/, bool /*wide*/, int /*index*/) { return {}; }

    // ---- non-virtual helpers
    // The canvas pen and brush from the style (width in 0.1 mm, unscaled).
    void ApplyPenBrush(pf::Canvas& canvas) const;
    // While printing, the hatch of fill styles 2..7 (none otherwise).
    std::optional<pf::Brush> HatchBrush() const;
    // Two device pixels in logical units, plus 1 (plus 18 when wide).
    static int HitTolerance(const pf::Canvas& canvas, bool wide);
    // Asks the shown page's window to repaint the element.
    void Invalidate();
    void WriteBase(pf::BinaryWriter& w) const;
    void ReadBase(pf::BinaryReader& r);

protected:
    // Pen and brush of drawing steps 2 and 4: selection colours, and the thin
    // outline an area element without outline shows while it is drawn.
    void PreparePenBrush(pf::Canvas& canvas, bool areaKind) const;
    void RestoreMapping()
    {
        if (OnRestoreMapping)
            OnRestoreMapping();
    }
    // Text mapping mode with both origins at 0: one logical unit per pixel.
    static void DeviceMapping(pf::Canvas& canvas);
    pf::Region SquareAt(const pf::Canvas& canvas, TFloatPoint p, int half) const;
};

// Kinds whose every transform maps each of their points the same way: the six
// transforms are written once, over MapPoints.
class TMappedElement : public TElement {
public:
    using TPointMap = std::function<TFloatPoint(TFloatPoint)>;
    // Applies f to every point of the element (and recomputes what follows
    // from the points, where the kind keeps such values).
    virtual void MapPoints(const TPointMap& f) = 0;

    void MoveBy(TFloatPoint delta) override;
    void ScaleAbout(TFloatPoint centre, double fx, double fy) override;
    void ShearAbout(TFloatPoint centre, double kx, double ky) override;
    void RotateAbout(TFloatPoint centre, double radians) override;
    void MirrorH(TFloatPoint centre) override;
    void MirrorV(TFloatPoint centre) override;
};

// a + b, kept within +-2^29 so that pen widths read from a file cannot
// overflow the sums they enter.
int AddClamped(int64_t a, int64_t b);

// The area kinds' defaults: the base ones from FillDefaults, then their
// outline pattern and two-colour settings.
void ApplyAreaDefaults(TElement& e, int32_t& outlinePattern, uint8_t& twoColored, TColor& secondColor);
// Bounds grown by half the pen width (at least 1) while BoundsWithPen is set.
TFloatRect GrowWithPen(TFloatRect r, int penWidth);
// Bounds (0.1 mm), rounded and grown by `grow` logical units, in device pixels.
TIntRect BoundsToDevice(const pf::Canvas& canvas, const TFloatRect& bounds, int grow);
TFloatRect PointsBounds(const std::vector<TFloatPoint>& points);

// A GDI geometric pen: solid brush of `color`, `deviceWidth` pixels wide,
// dashed after `pattern` (1..6) in units of `patternUnit`; round caps and
// joins, or square caps and miter joins.
pf::Pen CreateLinePen(TColor color, int deviceWidth, int patternUnit, int pattern, bool scaleDashes, bool round);

// Draws the path `build` makes as an area element does: the second-colour
// underlay of a dashed two-colour outline, then the outline with its pattern
// and the fill. `build` receives whether to close its figure.
void DrawAreaPath(pf::Canvas& canvas, const TElement& e, uint8_t twoColored, TColor secondColor,
                  int32_t outlinePattern, bool round, const std::function<void(bool closeFigure)>& build);

// Adds the outline points to the canvas's open path: a closed polygon, or a
// polyline closed only when `close` is set.
void AddOutlineFigure(pf::Canvas& canvas, const std::vector<QPoint>& points, bool polygon, bool close);
// The region of the path `build` makes, widened by a pen `width` logical
// units wide (round caps and joins); the canvas pen and fill mode are kept.
pf::Region WidenedPathRegion(pf::Canvas& canvas, int width, const std::function<void()>& build);

// The two-colour outline fields that close the area kinds' records from
// version 70 on (before: not two-coloured, red, solid).
void ReadAreaTail(pf::BinaryReader& r, uint8_t& twoColored, TColor& secondColor, int32_t& outlinePattern);
void WriteAreaTail(pf::BinaryWriter& w, uint8_t twoColored, TColor secondColor, int32_t outlinePattern);

// Applies `f` to every point of a list.
template <typename F>
void ForEachPoint(std::vector<TFloatPoint>& points, F f)
{
    for (TFloatPoint& p : points)
        p = f(p);
}

// Reads a count stored as "count - 1" (-1 or any other negative value: none)
// and checks it against the bytes left, `itemSize` bytes an item.
qint64 ReadCount(pf::BinaryReader& r, qint64 itemSize);

void ReadPoints(pf::BinaryReader& r, std::vector<TFloatPoint>& points);
void WritePoints(pf::BinaryWriter& w, const std::vector<TFloatPoint>& points);
TFloatPoint ReadPoint(pf::BinaryReader& r);
// Left, top, right, bottom as Singles, each rounded to whole units (the
// rectangles of the oldest records).
TFloatRect ReadRoundedRect(pf::BinaryReader& r);
void WritePoint(pf::BinaryWriter& w, TFloatPoint p);

}  // namespace wirla
