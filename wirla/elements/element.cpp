// TElement: what every drawing element shares (colour, pen and brush,
// mapping, hit regions, its record's base) and the helpers the kinds use.
#include "wirla/elements/element.h"

#include "platform/numeric.h"
#include "wirla/elements/line_style.h"

#include <algorithm>
#include <numbers>

namespace wirla {

// Constructing an element also touches shared state: both flags live in the global G, so each new
// element, including one made while a stream is read, sets them back to 0.
TElement::TElement()
{
    G.SnapEndsOnly = 0;
    G.DimensionPreview = 0;
}

bool TElement::HitTest(pf::Canvas& canvas, int x, int y) { return GetRegion(canvas, false).contains(x, y); }

pf::Region TElement::AnchorRegion(pf::Canvas& /*canvas*/) { return {}; }

// The centre goes through the canvas mapping first, so half counts device pixels and the square
// keeps its size at any zoom: half = 2 spans 4 pixels each way.
pf::Region TElement::SquareAt(const pf::Canvas& canvas, TFloatPoint p, int half) const
{
    const QPoint d = canvas.lpToDp(FloatPointToPoint(p));
    return pf::Region::rect(d.x() - half, d.y() - half, d.x() + half, d.y() + half);
}

// White is sticky, and pen and fill are tested separately: with a black pen and a white fill, red
// changes the pen and leaves the fill white. Once a colour has been set to white, this method no
// longer changes it.
void TElement::SetColor(TColor color)
{
    if (Style.PenColor != pf::clWhite)
        Style.PenColor = color;
    if (Style.FillColor != pf::clWhite)
        Style.FillColor = color;
}

void TElement::ApplyDefaults()
{
    const TFillDefaults& d = G.FillDefaults;
    Style.PenColor = d.OutlineColor;
    Style.FillColor = d.FillColor;
    Style.PenWidth = d.PenWidth;
    Style.FillStyle = d.FillStyle;
    NoOutline = d.NoOutline;
    NoFill = d.NoFill;
}

namespace {
pf::BrushStyle brushStyleOf(uint8_t fillStyle)
{
    switch (fillStyle) {
    case 0: return pf::BrushStyle::Solid;
    case 2: return pf::BrushStyle::Horizontal;
    case 3: return pf::BrushStyle::Vertical;
    case 4: return pf::BrushStyle::FDiagonal;
    case 5: return pf::BrushStyle::BDiagonal;
    case 6: return pf::BrushStyle::Cross;
    case 7: return pf::BrushStyle::DiagCross;
    // Style 1 and any value outside the table end here, so an unexpected byte from a file gives no
    // fill instead of an error.
    default: return pf::BrushStyle::Clear;
    }
}
}  // namespace

void TElement::ApplyPenBrush(pf::Canvas& canvas) const
{
    pf::Pen& pen = canvas.pen();
    pen.width = Style.PenWidth;
    pen.color = Style.PenColor;
    pen.style = NoOutline ? pf::PenStyle::Clear : pf::PenStyle::Solid;
    // The canvas keeps its pen between elements; dashes left by an earlier one would otherwise
    // carry over.
    pen.dashes.clear();
    pf::Brush& brush = canvas.brush();
    brush.color = Style.FillColor;
    brush.style = NoFill ? pf::BrushStyle::Clear : brushStyleOf(Style.FillStyle);
}

std::optional<pf::Brush> TElement::HatchBrush() const
{
    if (!G.PrintMode || NoFill || Style.FillStyle < 2 || Style.FillStyle > 7)
        return std::nullopt;
    pf::Brush b;
    b.color = Style.FillColor;
    b.style = brushStyleOf(Style.FillStyle);
    return b;
}

void TElement::PreparePenBrush(pf::Canvas& canvas, bool areaKind) const
{
    // The order matters: the plain style comes first, and the selection colours, the rubber-band
    // outline and the print hatch then each override parts of it.
    ApplyPenBrush(canvas);
    if (Selected) {
        canvas.pen().color = G.SelectionColor;
        if (areaKind && !NoFill) {
            TColor& f = canvas.brush().color;
            if (f == pf::clBlack)
                f = G.SelectionColor;
            else if (f != pf::clWhite)
                f = G.SelectionFillColor;
        }
    }
    // In NotXor mode a clear pen would leave an unfilled area invisible while it is dragged. The
    // solid pen set here is also what makes DrawAreaPath take its stroking branch for an element
    // with NoOutline.
    if (areaKind && NoOutline && canvas.rop2() == pf::PenMode::NotXor) {
        canvas.pen().style = pf::PenStyle::Solid;
        canvas.pen().width = 0;
        canvas.pen().color = G.SelectionColor;
    }
    // This replaces the whole brush, so a hatched element prints in its own fill colour even when
    // it is selected.
    if (auto h = HatchBrush())
        canvas.setBrush(*h);
}

int TElement::HitTolerance(const pf::Canvas& canvas, bool wide)
{
    // Subtracting the converted origin cancels the mapping's offset and leaves the scale alone. If
    // one pixel is 3 logical units, d is 6 and the result is 7, or 25 when wide.
    const int d = canvas.dpToLp(QPoint(2, 2)).x() - canvas.dpToLp(QPoint(0, 0)).x();
    return d + 1 + (wide ? 18 : 0);
}

void TElement::Invalidate()
{
    // DeviceRect may convert through the canvas mapping, so the page's mapping has to be back
    // before it is called; drawing leaves the text mapping behind.
    RestoreMapping();
    if (G.ElementCanvas && G.InvalidateEditor && !G.NoInvalidate) {
        const TIntRect r = DeviceRect(*G.ElementCanvas);
        // A QRect built from two points includes both corners, so the repainted area also covers
        // the pixel column at Right and the row at Bottom.
        G.InvalidateEditor(QRect(QPoint(r.Left, r.Top), QPoint(r.Right, r.Bottom)));
    }
}

void TElement::DeviceMapping(pf::Canvas& canvas)
{
    canvas.setMapMode(pf::MapMode::Text);
    canvas.setWindowOrg(0, 0);
    canvas.setViewportOrg(0, 0);
}

void TElement::WriteBase(pf::BinaryWriter& w) const
{
    w.u8(NoOutline);
    w.u8(NoFill);
    w.i32(Style.PenWidth);
    w.i32(Style.PenColor);
    w.u8(Style.LinePattern);
    for (uint8_t b : Padding1)
        w.u8(b);
    w.i32(Style.FillColor);
    w.u8(Style.FillStyle);
    for (uint8_t b : Padding2)
        w.u8(b);
    w.u8(FormSheet);
}

void TElement::ReadBase(pf::BinaryReader& r)
{
    // The fixed size of the base record: 1+1+4+4+1+3 bytes up to the first padding, then 4+1+3+1.
    // The reads below must keep the order of WriteBase, and a changed field means changing this
    // number too.
    r.need(23);
    NoOutline = r.u8();
    NoFill = r.u8();
    Style.PenWidth = r.i32();
    // A negative colour is read as 0, here and for the fill, so it is also written back as 0.
    Style.PenColor = std::max(r.i32(), 0);
    Style.LinePattern = r.u8();
    for (uint8_t& b : Padding1)
        b = r.u8();
    Style.FillColor = std::max(r.i32(), 0);
    Style.FillStyle = r.u8();
    for (uint8_t& b : Padding2)
        b = r.u8();
    // Goes through the virtual setter rather than the field, so a kind that overrides it sees the
    // loaded value; any nonzero byte becomes 1.
    SetFormSheet(r.u8() != 0);
}

void TMappedElement::MoveBy(TFloatPoint d)
{
    MapPoints([d](TFloatPoint p) { return TFloatPoint{p.X + d.X, p.Y + d.Y}; });
}

void TMappedElement::ScaleAbout(TFloatPoint c, double fx, double fy)
{
    // The lambda refers to this call's own arguments, so MapPoints must finish with it before
    // returning and must not store it. The same holds for the transforms below.
    MapPoints([&](TFloatPoint p) { return ScalePoint(p, c, fx, fy); });
}

void TMappedElement::ShearAbout(TFloatPoint c, double kx, double ky)
{
    MapPoints([&](TFloatPoint p) { return ShearPoint(p, c, kx, ky); });
}

void TMappedElement::RotateAbout(TFloatPoint c, double radians)
{
    // RotatePoint is given degrees while callers pass radians: pi / 2 becomes 90.
    const double deg = radians * 180 / std::numbers::pi;
    MapPoints([&](TFloatPoint p) { return RotatePoint(p, c, deg); });
}

void TMappedElement::MirrorH(TFloatPoint c)
{
    MapPoints([&](TFloatPoint p) { return MirrorPointH(p, c); });
}

void TMappedElement::MirrorV(TFloatPoint c)
{
    MapPoints([&](TFloatPoint p) { return MirrorPointV(p, c); });
}

void ApplyAreaDefaults(TElement& e, int32_t& outlinePattern, uint8_t& twoColored, TColor& secondColor)
{
    // The qualified name bypasses virtual dispatch. An override of ApplyDefaults that calls this
    // helper would otherwise be entered again without end.
    e.TElement::ApplyDefaults();
    outlinePattern = G.FillDefaults.OutlinePattern;
    twoColored = G.FillDefaults.TwoColored;
    secondColor = G.FillDefaults.SecondColor;
}

void AddOutlineFigure(pf::Canvas& canvas, const std::vector<QPoint>& points, bool polygon, bool close)
{
    if (polygon) {
        canvas.polygon(points);
    } else {
        canvas.polyline(points);
        if (close)
            canvas.closeFigure();
    }
}

pf::Region WidenedPathRegion(pf::Canvas& canvas, int width, const std::function<void()>& build)
{
    const pf::Pen pen = canvas.pen();
    const pf::FillMode fill = canvas.polyFillMode();
    // Solid is forced so that an element whose outline is switched off still yields a region
    // around its path.
    canvas.pen().style = pf::PenStyle::Solid;
    canvas.pen().width = width;
    canvas.pen().cap = pf::PenCap::Round;
    canvas.pen().join = pf::PenJoin::Round;
    canvas.beginPath();
    build();
    canvas.endPath();
    // Widening uses the pen selected at this moment, so the pen has to be set up before it, and
    // the path must be closed by endPath first.
    canvas.widenPath();
    // The widened outlines overlap; they are one area.
    canvas.setPolyFillMode(pf::FillMode::Winding);
    pf::Region r = canvas.pathToRegion();
    canvas.setPolyFillMode(fill);
    canvas.setPen(pen);
    return r;
}

void ReadAreaTail(pf::BinaryReader& r, uint8_t& twoColored, TColor& secondColor, int32_t& outlinePattern)
{
    if (G.FileVersion >= 70) {
        twoColored = r.u8();
        secondColor = r.i32();
        outlinePattern = r.i32();
    } else {
        twoColored = 0;
        secondColor = pf::clRed;
        outlinePattern = 0;
    }
}

// Writes nine bytes without testing the version, so ReadAreaTail finds them only when
// G.FileVersion is 70 or more at reading time.
void WriteAreaTail(pf::BinaryWriter& w, uint8_t twoColored, TColor secondColor, int32_t outlinePattern)
{
    w.u8(twoColored);
    w.i32(secondColor);
    w.i32(outlinePattern);
}

// The sum is formed in 64 bits before it is clamped: two addends of 2147483647 give 4294967294,
// which does not fit an int, and come out as kFarCoord.
int AddClamped(int64_t a, int64_t b) { return int(std::clamp<int64_t>(a + b, -kFarCoord, kFarCoord)); }

TFloatRect GrowWithPen(TFloatRect r, int penWidth)
{
    if (G.BoundsWithPen) {
        // A pen width of 10 grows each side by 5; a width of 0 still grows it by 1.
        const float g = float(std::max(1, num::rndClamp(penWidth / 2.0)));
        r = {r.Left - g, r.Top - g, r.Right + g, r.Bottom + g};
    }
    return r;
}

TIntRect BoundsToDevice(const pf::Canvas& canvas, const TFloatRect& bounds, int grow)
{
    const TIntRect r = FloatRectToRect(bounds);
    const QPoint a = canvas.lpToDp(QPoint(r.Left - grow, r.Top - grow));
    const QPoint b = canvas.lpToDp(QPoint(r.Right + grow, r.Bottom + grow));
    // A mapping may flip an axis, which swaps the converted corners; ordering them keeps Left <=
    // Right and Top <= Bottom.
    return OrderRect({a.x(), a.y(), b.x(), b.y()});
}

TFloatRect PointsBounds(const std::vector<TFloatPoint>& points)
{
    if (points.empty())
        return {};
    // Starting from the first point rather than from zero keeps the origin out of the bounds when
    // no point lies there.
    TFloatRect r{points[0].X, points[0].Y, points[0].X, points[0].Y};
    for (TFloatPoint p : points) {
        r.Left = std::min(r.Left, p.X);
        r.Top = std::min(r.Top, p.Y);
        r.Right = std::max(r.Right, p.X);
        r.Bottom = std::max(r.Bottom, p.Y);
    }
    return r;
}

pf::Pen CreateLinePen(TColor color, int deviceWidth, int patternUnit, int pattern, bool scaleDashes, bool round)
{
    pf::Pen p;
    p.color = color;
    p.width = deviceWidth;
    const int n = pattern == 0 ? 0 : FillDashPattern(pattern, patternUnit, scaleDashes);
    if (n > 0) {
        p.style = pf::PenStyle::UserStyle;
        p.dashes = DashLengths(n);
    }
    p.cap = round ? pf::PenCap::Round : pf::PenCap::Square;
    p.join = round ? pf::PenJoin::Round : pf::PenJoin::Miter;
    return p;
}

qint64 ReadCount(pf::BinaryReader& r, qint64 itemSize)
{
    const qint64 at = r.pos();
    const int32_t n = r.i32();
    // Any value below zero means no items: the readers loop from 0 to n.
    const qint64 count = n < 0 ? 0 : qint64(n) + 1;
    if (count * itemSize > r.remaining())
        throw pf::FormatError(
            QStringLiteral("count %1 exceeds the data (%2 bytes left)").arg(count).arg(r.remaining()), at,
            r.fileName());
    return count;
}

TFloatPoint ReadPoint(pf::BinaryReader& r)
{
    TFloatPoint p;
    p.X = r.f32();
    p.Y = r.f32();
    return p;
}

void WritePoint(pf::BinaryWriter& w, TFloatPoint p)
{
    w.f32(p.X);
    w.f32(p.Y);
}

void ReadPoints(pf::BinaryReader& r, std::vector<TFloatPoint>& points)
{
    // A point takes 8 bytes, two 4-byte floats. A bad count throws before the list is cleared, and
    // the check bounds the memory reserved below.
    const qint64 n = ReadCount(r, 8);
    points.clear();
    points.reserve(size_t(n));
    for (qint64 i = 0; i < n; ++i)
        points.push_back(ReadPoint(r));
}

void WritePoints(pf::BinaryWriter& w, const std::vector<TFloatPoint>& points)
{
    // The size becomes signed before the subtraction, so an empty list is stored as -1.
    w.i32(int32_t(points.size()) - 1);
    for (TFloatPoint p : points)
        WritePoint(w, p);
}

}  // namespace wirla

namespace wirla {

void DrawAreaPath(pf::Canvas& canvas, const TElement& e, uint8_t twoColored, TColor secondColor,
                  int32_t outlinePattern, bool round, const std::function<void(bool closeFigure)>& build)
{
    // The caller sets pen and brush beforehand: this pen supplies the outline's colour and mode,
    // its style decides whether to stroke, and it is put back at the end.
    const pf::Pen basePen = canvas.pen();
    const int w = ScaleWidth(e.Style.PenWidth);
    // The second colour shows through the gaps of the dashes, so a solid outline (pattern 0) needs
    // no underlay.
    const bool underlay = twoColored && !e.NoOutline && outlinePattern > 0;
    // Stroking or filling uses up the canvas path, so it is built anew for each pass; build may
    // therefore run twice and must give the same figure.
    auto path = [&](bool close) {
        canvas.beginPath();
        build(close);
        canvas.endPath();
    };
    if (underlay) {
        pf::Pen pen = CreateLinePen(secondColor, w, e.Style.PenWidth, 0, true, round);
        pen.mode = basePen.mode;
        canvas.setPen(pen);
        path(!e.NoFill);
        if (e.NoFill)
            canvas.strokePath();
        else
            canvas.strokeAndFillPath();
    }
    path(twoColored && !e.NoFill);
    if (basePen.style != pf::PenStyle::Clear) {
        // An area without outline shows its thin rubber-band outline here.
        pf::Pen pen = e.NoOutline ? basePen
                                  : CreateLinePen(basePen.color, w, e.Style.PenWidth, outlinePattern, true, round);
        pen.mode = basePen.mode;
        canvas.setPen(pen);
        // Stroking and filling closes the figure: a filled arc shows its chord
        // line, as its SVG does.
        if (e.NoFill || underlay)
            canvas.strokePath();
        else
            canvas.strokeAndFillPath();
    } else if (!e.NoFill) {
        canvas.fillPath();
    } else {
        canvas.abortPath();
    }
    canvas.setPen(basePen);
}

TFloatRect ReadRoundedRect(pf::BinaryReader& r)
{
    TFloatRect b;
    // One statement per value fixes the reading order. In the default rounding mode halves go to
    // the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
    b.Left = float(std::nearbyint(r.f32()));
    b.Top = float(std::nearbyint(r.f32()));
    b.Right = float(std::nearbyint(r.f32()));
    b.Bottom = float(std::nearbyint(r.f32()));
    return b;
}

}  // namespace wirla
