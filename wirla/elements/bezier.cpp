// TBezier: chains of cubic Bezier segments with the polyline's line-end
// options; TLPunkt: the junction dot.
#include "wirla/elements/bezier.h"

#include "platform/numeric.h"
#include "wirla/elements/line_style.h"
#include "wirla/elements/svg_export.h"

#include <algorithm>

namespace wirla {

// ---------------------------------------------------------------- TBezier

TBezier::TBezier()
{
    Kind = kBezier;
    TBezier::ApplyDefaults();
}

// Gives the largest count of the form 3k + 4 that fits, since a chain needs one start point and
// three more per segment. Nine points give (9 - 4) / 3 * 3 + 4 = 7, so two segments are drawn and
// two points are left over. The test for n < 4 also keeps the unsigned subtraction from wrapping.
size_t TBezier::UsedCount() const
{
    const size_t n = Points.size();
    return n < 4 ? 0 : (n - 4) / 3 * 3 + 4;
}

void TBezier::Draw(pf::Canvas& canvas)
{
    if (!Visible)
        return;
    // Drawn before DeviceMapping because these points are still in page coordinates.
    // PreparePenBrush must follow, as the grey pen would otherwise stay in use for the curve.
    if (Selected || canvas.rop2() == pf::PenMode::NotXor) {
        // The control polygon, in the page's own mapping.
        pf::Pen grey;
        grey.color = pf::clGray;
        grey.width = 0;
        grey.style = pf::PenStyle::Dot;
        grey.mode = canvas.rop2();
        canvas.setPen(grey);
        std::vector<QPoint> ctl;
        for (TFloatPoint p : Points)
            ctl.push_back(FloatPointToPoint(p));
        canvas.polyline(ctl);
    }
    PreparePenBrush(canvas, false);
    const TColor penColor = canvas.pen().color;
    DeviceMapping(canvas);
    const std::vector<QPoint> pts = DevicePoints(UsedCount());
    if (!pts.empty())
        StrokeLine(canvas, penColor, [&] { canvas.polyBezier(pts); });
    const size_t n = Points.size();
    // A cubic leaves its end point in the direction of the neighbouring control point, so
    // Points[1] and Points[n - 2] set the directions of the line ends.
    if (n >= 2)
        DrawLineEnds(canvas, penColor, Points[1], Points[0], Points[n - 2], Points[n - 1]);
    RestoreMapping();
}

// Unites three areas: the anchors, the widened curve and, if a line end is set, the shapes that
// DrawLineEnds records into a path.
pf::Region TBezier::GetRegion(pf::Canvas& canvas, bool wide)
{
    pf::Region r = AnchorRegion(canvas);
    DeviceMapping(canvas);
    const std::vector<QPoint> pts = DevicePoints(UsedCount());
    // A widened path spreads half its width to each side, hence the doubled tolerance: tolerance 3
    // and pen 4 give width 10, which is 5 on either side of the curve.
    if (!pts.empty())
        r = r.united(WidenedPathRegion(canvas, AddClamped(2 * HitTolerance(canvas, wide), ScaleWidth(Style.PenWidth)),
                                       [&] { canvas.polyBezier(pts); }));
    const size_t n = Points.size();
    if (n >= 2 && (StartStyle != 0 || EndStyle != 0)) {
        const pf::Pen pen = canvas.pen();
        canvas.beginPath();
        DrawLineEnds(canvas, pen.color, Points[1], Points[0], Points[n - 2], Points[n - 1]);
        canvas.endPath();
        r = r.united(canvas.pathToRegion());
        canvas.setPen(pen);
    }
    RestoreMapping();
    ApplyPenBrush(canvas);
    return r;
}

TFloatRect TBezier::GetBounds(pf::Canvas* canvas)
{
    if (canvas && !G.LibraryPreview) {
        const QRect b = GetRegion(*canvas, false).boundingRect();
        if (!b.isEmpty()) {
            const QPoint a = canvas->dpToLp(b.topLeft());
            // QRect::right() is left + width - 1, so the 1 restores the outer edge: left 10 and
            // width 5 give 14, then 15.
            const QPoint c = canvas->dpToLp(QPoint(b.right() + 1, b.bottom() + 1));
            return OrderFloatRect({float(a.x()), float(a.y()), float(c.x()), float(c.y())});
        }
    }
    // Serves calls without a canvas, library previews and empty regions. The box of the control
    // points encloses the curve, though often not tightly.
    return PointsBounds(Points);
}

TIntRect TBezier::DeviceRect(pf::Canvas& canvas)
{
    TFloatRect b = PointsBounds(Points);
    const float h = Style.PenWidth / 2.0f;
    b = {b.Left - h, b.Top - h, b.Right + h, b.Bottom + h};
    return BoundsToDevice(canvas, b, AddClamped(HitTolerance(canvas, true), Style.PenWidth));
}

bool TBezier::SnapPoint(TFloatPoint& p)
{
    if (Points.empty())
        return false;
    // The start point is tried first and wins when both ends are near; p stays unchanged if
    // neither is.
    for (TFloatPoint q : {Points.front(), Points.back()})
        if (SnapNear(p, q)) {
            p = q;
            return true;
        }
    return false;
}

void TBezier::GetConnectionPoints(std::vector<TFloatPoint*>& list)
{
    if (Points.empty())
        return;
    // These pointers lead into Points itself, so they become invalid once the vector reallocates.
    // A single point is listed once.
    list.push_back(&Points.front());
    if (Points.size() > 1)
        list.push_back(&Points.back());
}

void TBezier::SaveToStream(pf::BinaryWriter& w)
{
    WriteBase(w);
    WritePoints(w, Points);
    WriteLineTail(w);
}

void TBezier::LoadFromStream(pf::BinaryReader& r)
{
    ReadBase(r);
    ReadPoints(r, Points);
    // The order and widths are the record format: colour (4 bytes), three single bytes, size (4
    // bytes).
    SecondColor = r.i32();
    TwoColored = r.u8();
    StartStyle = r.u8();
    EndStyle = r.u8();
    EndSize = r.i32();
}

void TBezier::WriteSVG(TSVG& svg)
{
    svg.Divisor = 1;
    auto pt = [](TFloatPoint p) { return SvgPoint(p.X, p.Y, 1); };
    auto path = [&](TColor color, int pattern) {
        svg.BeginPath(Style.PenWidth, pattern, color, 0, false, true);
        if (!Points.empty())
            svg.MoveTo(pt(Points[0]));
        // Seven points give i = 1 and 4, thus two segments; an incomplete last segment is skipped,
        // as in UsedCount.
        for (size_t i = 1; i + 2 < Points.size(); i += 3)
            svg.CubicTo(pt(Points[i]), pt(Points[i + 1]), pt(Points[i + 2]));
        svg.EndPath();
    };
    // Written first so that the patterned path lies on top and the second colour shows through its
    // gaps.
    if (TwoColored && !NoOutline && Style.LinePattern != 0)
        path(SecondColor, 0);
    path(Style.PenColor, Style.LinePattern);
    LineEndsToSVG(svg);
}

// ---------------------------------------------------------------- TLPunkt

TLPunkt::TLPunkt()
{
    Kind = kLPunkt;
    Style.PenWidth = 2;
    Style.PenColor = pf::clBlack;
    Style.FillColor = pf::clBlack;
    Style.FillStyle = 0;
    NoOutline = 1;
    NoFill = 0;
}

void TLPunkt::Draw(pf::Canvas& canvas)
{
    if (!Visible)
        return;
    ApplyPenBrush(canvas);
    // Must come after ApplyPenBrush, which would otherwise replace the selection colour.
    if (Selected) {
        canvas.brush().color = G.SelectionColor;
        canvas.pen().color = G.SelectionColor;
    }
    DeviceMapping(canvas);
    canvas.pen().width = ScaleWidth(Style.PenWidth);
    const TFloatPoint c = WorldToDevice(Center);
    const int r = ScaleWidth(Radius);
    // The added 1 makes the box 2r + 1 wide: centre 10 and radius 3 give 7 to 14.
    canvas.ellipse(ClampCoord(c.X - r), ClampCoord(c.Y - r), ClampCoord(c.X + r) + 1, ClampCoord(c.Y + r) + 1);
    if (canvas.pen().style != pf::PenStyle::Clear)
        canvas.pen().style = pf::PenStyle::Solid;
    RestoreMapping();
}

pf::Region TLPunkt::GetRegion(pf::Canvas& canvas, bool wide)
{
    const TIntRect d =
        BoundsToDevice(canvas, GetBounds(&canvas), AddClamped(HitTolerance(canvas, wide), num::rndClamp(Style.PenWidth / 2.0)));
    return pf::Region::ellipse(d.Left, d.Top, d.Right, d.Bottom);
}

// The pen width is not included; GetRegion and DeviceRect add it to their margins.
TFloatRect TLPunkt::GetBounds(pf::Canvas* /*canvas*/)
{
    return {Center.X - Radius, Center.Y - Radius, Center.X + Radius, Center.Y + Radius};
}

TIntRect TLPunkt::DeviceRect(pf::Canvas& canvas)
{
    return BoundsToDevice(canvas, GetBounds(&canvas), AddClamped(HitTolerance(canvas, true), Style.PenWidth));
}

// Only the centre is mapped, so a scaling moves the dot without changing Radius.
void TLPunkt::MapPoints(const TPointMap& f) { Center = f(Center); }

bool TLPunkt::SnapPoint(TFloatPoint& p)
{
    if (!SnapNear(p, Center))
        return false;
    p = Center;
    return true;
}

void TLPunkt::SaveToStream(pf::BinaryWriter& w)
{
    WriteBase(w);
    WritePoint(w, Center);
}

void TLPunkt::LoadFromStream(pf::BinaryReader& r)
{
    ReadBase(r);
    Center = ReadPoint(r);
}

void TLPunkt::WriteSVG(TSVG& svg)
{
    svg.Divisor = 1;
    svg.Circle(SvgPoint(Center.X, Center.Y, 1), Radius, Style.PenWidth, 0, Style.PenColor, Style.FillColor, !NoFill,
               !NoOutline);
}

}  // namespace wirla
