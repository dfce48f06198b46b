#include "wirla/elements/polyline.h"

#include "platform/numeric.h"
#include "wirla/elements/line_style.h"
#include "wirla/elements/svg_export.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace wirla {

// ---------------------------------------------------------------- TPointElement

void TPointElement::MoveBy(TFloatPoint d)
{
    ForEachPoint(Points, [d](TFloatPoint p) { return TFloatPoint{p.X + d.X, p.Y + d.Y}; });
}

void TPointElement::GetNodes(std::vector<TFloatPoint*>& list)
{
    for (TFloatPoint& p : Points)
        list.push_back(&p);
}

void TPointElement::ScaleAbout(TFloatPoint c, double fx, double fy)
{
    ForEachPoint(Points, [&](TFloatPoint p) { return ScalePoint(p, c, fx, fy); });
}

void TPointElement::ShearAbout(TFloatPoint c, double kx, double ky)
{
    ForEachPoint(Points, [&](TFloatPoint p) { return ShearPoint(p, c, kx, ky); });
}

void TPointElement::RotateAbout(TFloatPoint c, double radians)
{
    const double deg = radians * 180 / std::numbers::pi;
    ForEachPoint(Points, [&](TFloatPoint p) { return RotatePoint(p, c, deg); });
}

void TPointElement::MirrorH(TFloatPoint c)
{
    ForEachPoint(Points, [&](TFloatPoint p) { return MirrorPointH(p, c); });
}

void TPointElement::MirrorV(TFloatPoint c)
{
    ForEachPoint(Points, [&](TFloatPoint p) { return MirrorPointV(p, c); });
}

TFloatPoint TPointElement::GetAnchor() { return Points.empty() ? TFloatPoint{} : Points.front(); }

pf::Region TPointElement::AnchorRegion(pf::Canvas& canvas)
{
    return Points.empty() ? pf::Region() : SquareAt(canvas, Points.front(), 2);
}

TFloatRect TPointElement::PointBounds() const
{
    if (Points.empty())
        return {};
    TFloatRect r{Points[0].X, Points[0].Y, Points[0].X, Points[0].Y};
    for (TFloatPoint p : Points) {
        r.Left = std::min(r.Left, p.X);
        r.Top = std::min(r.Top, p.Y);
        r.Right = std::max(r.Right, p.X);
        r.Bottom = std::max(r.Bottom, p.Y);
    }
    return r;
}

std::vector<QPoint> TPointElement::DevicePoints(size_t count) const
{
    std::vector<QPoint> pts;
    pts.reserve(count);
    for (size_t i = 0; i < count && i < Points.size(); ++i)
        pts.push_back(WorldToDevicePoint(Points[i]));
    return pts;
}

TIntRect TPointElement::ToDevice(const pf::Canvas& canvas, const TFloatRect& bounds, int grow) const
{
    const TIntRect r = FloatRectToRect(bounds);
    const QPoint a = canvas.lpToDp(QPoint(r.Left - grow, r.Top - grow));
    const QPoint b = canvas.lpToDp(QPoint(r.Right + grow, r.Bottom + grow));
    return OrderRect({a.x(), a.y(), b.x(), b.y()});
}

namespace {
// Grows bounds by half the pen width while BoundsWithPen is set.
TFloatRect withPen(TFloatRect r, int penWidth)
{
    if (G.BoundsWithPen) {
        const float g = float(std::max(1, num::rndClamp(penWidth / 2.0)));
        r = {r.Left - g, r.Top - g, r.Right + g, r.Bottom + g};
    }
    return r;
}

void include(TFloatRect& r, TFloatPoint p)
{
    r.Left = std::min(r.Left, p.X);
    r.Top = std::min(r.Top, p.Y);
    r.Right = std::max(r.Right, p.X);
    r.Bottom = std::max(r.Bottom, p.Y);
}

// Rounding of the vertices of documents before version 60.
void roundPoints(std::vector<TFloatPoint>& pts)
{
    ForEachPoint(pts, [](TFloatPoint p) { return TFloatPoint{float(std::nearbyint(p.X)), float(std::nearbyint(p.Y))}; });
}
}  // namespace

// ---------------------------------------------------------------- segment regions

pf::Region SegmentBand(const pf::Canvas& canvas, TFloatPoint start, TFloatPoint end, int t)
{
    const QPoint s = FloatPointToPoint(start), e = FloatPointToPoint(end);
    const int sh = ((e.x() < s.x()) != (e.y() < s.y())) ? t : -t;
    const QPoint band[4] = {canvas.lpToDp(QPoint(s.x() - t, s.y() - sh)), canvas.lpToDp(QPoint(s.x() + t, s.y() + sh)),
                            canvas.lpToDp(QPoint(e.x() + t, e.y() + sh)), canvas.lpToDp(QPoint(e.x() - t, e.y() - sh))};
    pf::Region r = pf::Region::polygon(band, pf::FillMode::Alternate);
    for (QPoint c : {s, e}) {
        const QPoint a = canvas.lpToDp(QPoint(c.x() - t, c.y() - t));
        const QPoint b = canvas.lpToDp(QPoint(c.x() + t, c.y() + t));
        r = r.united(pf::Region::rect(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()),
                                      std::max(a.y(), b.y())));
    }
    return r;
}

// ---------------------------------------------------------------- TLineElement

void TLineElement::ApplyDefaults()
{
    const TLineDefaults& d = G.LineDefaults;
    Style.PenWidth = d.PenWidth;
    Style.PenColor = d.Color;
    Style.LinePattern = d.Pattern;
    TwoColored = d.TwoColored;
    SecondColor = d.SecondColor;
    StartStyle = d.StartStyle;
    EndStyle = d.EndStyle;
    EndSize = d.EndSize;
}

void TLineElement::StrokeLine(pf::Canvas& canvas, TColor penColor, const std::function<void()>& build)
{
    const pf::PenMode mode = canvas.rop2();
    const int w = ScaleWidth(Style.PenWidth);
    if (TwoColored && Style.LinePattern != 0 && !NoOutline) {
        pf::Pen pen = CreateLinePen(SecondColor, w, Style.PenWidth, 0, true, true);
        pen.mode = mode;
        canvas.setPen(pen);
        canvas.beginPath();
        build();
        canvas.endPath();
        canvas.strokePath();
    }
    if (!NoOutline) {
        pf::Pen pen = CreateLinePen(penColor, w, Style.PenWidth, Style.LinePattern, true, true);
        pen.mode = mode;
        canvas.setPen(pen);
        canvas.beginPath();
        build();
        canvas.endPath();
        canvas.strokePath();
    }
    canvas.pen().style = pf::PenStyle::Solid;
    canvas.pen().dashes.clear();
    canvas.pen().color = penColor;
}

void TLineElement::DrawLineEnds(pf::Canvas& canvas, TColor penColor, TFloatPoint s1, TFloatPoint s0, TFloatPoint e1,
                                TFloatPoint e0)
{
    canvas.pen().color = penColor;
    if (StartStyle != 0)
        DrawLineEnd(canvas, StartStyle, Style.PenWidth, s1, s0, EndSize);
    if (EndStyle != 0)
        DrawLineEnd(canvas, EndStyle, Style.PenWidth, e1, e0, EndSize);
}

std::vector<std::array<TFloatPoint, 4>> TLineElement::LineEndOutlines() const
{
    std::vector<std::array<TFloatPoint, 4>> out;
    const size_t n = Points.size();
    if (n < 2)
        return out;
    if (StartStyle != 0)
        out.push_back(LineEndOutline(Points[1], Points[0], StartStyle, EndSize, Style.PenWidth));
    if (EndStyle != 0)
        out.push_back(LineEndOutline(Points[n - 2], Points[n - 1], EndStyle, EndSize, Style.PenWidth));
    return out;
}

void TLineElement::LineEndsToSVG(TSVG& svg) const
{
    const size_t n = Points.size();
    if (n < 2)
        return;
    if (StartStyle != 0)
        WriteLineEndSVG(svg, StartStyle, Style.PenWidth, EndSize, Points[1], Points[0], Style.PenColor);
    if (EndStyle != 0)
        WriteLineEndSVG(svg, EndStyle, Style.PenWidth, EndSize, Points[n - 2], Points[n - 1], Style.PenColor);
}

void TLineElement::WriteLineTail(pf::BinaryWriter& w) const
{
    w.i32(SecondColor);
    w.u8(TwoColored);
    w.u8(StartStyle);
    w.u8(EndStyle);
    w.i32(EndSize);
}

// ---------------------------------------------------------------- TPolyline

TPolyline::TPolyline()
{
    Kind = kPolyline;
    TPolyline::ApplyDefaults();
}

void TPolyline::Draw(pf::Canvas& canvas)
{
    if (!Visible)
        return;
    if (Style.LinePattern > 6)
        Style.LinePattern = 0;
    PreparePenBrush(canvas, false);
    const TColor penColor = canvas.pen().color;
    DeviceMapping(canvas);
    const std::vector<QPoint> pts = DevicePoints(Points.size());
    if (pts.size() >= 2) {
        // A solid line drawn in copy mode gets one more stroke back to the
        // second-last vertex, so that its last pixel shows.
        const bool lastPixel = canvas.rop2() == pf::PenMode::Copy && Style.LinePattern == 0;
        StrokeLine(canvas, penColor, [&] {
            canvas.moveTo(pts[0].x(), pts[0].y());
            for (size_t i = 1; i < pts.size(); ++i)
                canvas.lineTo(pts[i].x(), pts[i].y());
            if (lastPixel)
                canvas.lineTo(pts[pts.size() - 2].x(), pts[pts.size() - 2].y());
        });
        const size_t n = Points.size();
        DrawLineEnds(canvas, penColor, Points[1], Points[0], Points[n - 2], Points[n - 1]);
    }
    RestoreMapping();
}

pf::Region TPolyline::SegmentRegion(pf::Canvas& canvas, bool wide, int index)
{
    if (index < 0 || size_t(index) >= Points.size())
        return {};
    const size_t next = size_t(index) + 1 < Points.size() ? size_t(index) + 1 : 0;
    const int t = HitTolerance(canvas, wide) + num::rndClamp(Style.PenWidth / 2.0);
    return SegmentBand(canvas, Points[size_t(index)], Points[next], t);
}

pf::Region TPolyline::GetRegion(pf::Canvas& canvas, bool wide)
{
    pf::Region r = AnchorRegion(canvas);
    for (int i = 0; i + 1 < int(Points.size()); ++i)
        r = r.united(SegmentRegion(canvas, wide, i));
    for (const auto& o : LineEndOutlines()) {
        QPoint q[4];
        for (int i = 0; i < 4; ++i)
            q[i] = WorldToDevicePoint(o[size_t(i)]);
        r = r.united(pf::Region::polygon(q, pf::FillMode::Alternate));
    }
    return r;
}

int TPolyline::SegmentAt(pf::Canvas& canvas, QPoint p)
{
    if (Points.size() < 3)
        return -1;
    for (int i = 0; i + 1 < int(Points.size()); ++i)
        if (SegmentRegion(canvas, false, i).contains(p))
            return i;
    return -1;
}

TFloatRect TPolyline::GetBounds(pf::Canvas* /*canvas*/)
{
    TFloatRect r = withPen(PointBounds(), Style.PenWidth);
    for (const auto& o : LineEndOutlines())
        for (TFloatPoint p : o)
            include(r, p);
    return r;
}

TIntRect TPolyline::DeviceRect(pf::Canvas& canvas)
{
    return ToDevice(canvas, GetBounds(&canvas), HitTolerance(canvas, true) + Style.PenWidth);
}

bool TPolyline::SnapPoint(TFloatPoint& p)
{
    if (Points.empty())
        return false;
    if (G.SnapEndsOnly) {
        for (TFloatPoint q : {Points.front(), Points.back()})
            if (SnapNear(p, q)) {
                p = q;
                return true;
            }
        return false;
    }
    for (TFloatPoint q : Points)
        if (SnapNear(p, q)) {
            p = q;
            return true;
        }
    return false;
}

void TPolyline::GetConnectionPoints(std::vector<TFloatPoint*>& list) { GetNodes(list); }

void TPolyline::SaveToStream(pf::BinaryWriter& w)
{
    WriteBase(w);
    WritePoints(w, Points);
    WriteLineTail(w);
}

void TPolyline::LoadFromStream(pf::BinaryReader& r)
{
    ReadBase(r);
    ReadPoints(r, Points);
    if (G.FileVersion >= 50) {
        SecondColor = r.i32();
        TwoColored = r.u8();
    } else {
        SecondColor = pf::clRed;
        TwoColored = 0;
    }
    if (G.FileVersion >= 60) {
        StartStyle = r.u8();
        EndStyle = r.u8();
        EndSize = r.i32();
    } else {
        roundPoints(Points);
        StartStyle = EndStyle = 0;
        EndSize = 1;
    }
}

void TPolyline::WriteSVG(TSVG& svg)
{
    svg.Divisor = 100;
    svg.PointBuffer.clear();
    for (TFloatPoint p : Points)
        svg.PointBuffer.push_back(SvgPoint(p.X, p.Y, 100));
    const int n = int(svg.PointBuffer.size());
    if (TwoColored && !NoOutline && Style.LinePattern != 0)
        svg.Polyline(n, Style.PenWidth, 0, SecondColor);
    svg.Polyline(n, Style.PenWidth, Style.LinePattern, Style.PenColor);
    svg.Divisor = 1;
    LineEndsToSVG(svg);
}

// ---------------------------------------------------------------- TPolygon

TPolygon::TPolygon()
{
    Kind = kPolygon;
    TPolygon::ApplyDefaults();
}

void TPolygon::ApplyDefaults()
{
    TElement::ApplyDefaults();
    OutlinePattern = G.FillDefaults.OutlinePattern;
    TwoColored = G.FillDefaults.TwoColored;
    SecondColor = G.FillDefaults.SecondColor;
}

void TPolygon::Draw(pf::Canvas& canvas)
{
    if (!Visible)
        return;
    PreparePenBrush(canvas, true);
    DeviceMapping(canvas);
    const std::vector<QPoint> pts = DevicePoints(Points.size());
    DrawAreaPath(canvas, *this, TwoColored, SecondColor, OutlinePattern, true, [&](bool) { canvas.polygon(pts); });
    RestoreMapping();
}

pf::Region TPolygon::SegmentRegion(pf::Canvas& canvas, bool wide, int index)
{
    if (index < 0 || size_t(index) >= Points.size())
        return {};
    const size_t next = size_t(index) + 1 < Points.size() ? size_t(index) + 1 : 0;
    const int t = HitTolerance(canvas, wide) + num::rndClamp(Style.PenWidth / 2.0);
    return SegmentBand(canvas, Points[size_t(index)], Points[next], t);
}

pf::Region TPolygon::GetRegion(pf::Canvas& canvas, bool wide)
{
    pf::Region r = AnchorRegion(canvas);
    for (int i = 0; i < int(Points.size()); ++i)
        r = r.united(SegmentRegion(canvas, wide, i));
    if (!NoFill && Points.size() >= 3) {
        std::vector<QPoint> q;
        q.reserve(Points.size());
        for (TFloatPoint p : Points)
            q.push_back(canvas.lpToDp(FloatPointToPoint(p)));
        r = r.united(pf::Region::polygon(q, pf::FillMode::Winding));
    }
    return r;
}

int TPolygon::SegmentAt(pf::Canvas& canvas, QPoint p)
{
    if (Points.size() < 3)
        return -1;
    for (int i = 0; i < int(Points.size()); ++i)
        if (SegmentRegion(canvas, false, i).contains(p))
            return i;
    return -1;
}

TFloatRect TPolygon::GetBounds(pf::Canvas* /*canvas*/) { return withPen(PointBounds(), Style.PenWidth); }

TIntRect TPolygon::DeviceRect(pf::Canvas& canvas)
{
    return ToDevice(canvas, GetBounds(&canvas), HitTolerance(canvas, true) + Style.PenWidth);
}

void TPolygon::SaveToStream(pf::BinaryWriter& w)
{
    WriteBase(w);
    WritePoints(w, Points);
    w.u8(TwoColored);
    w.i32(SecondColor);
    w.i32(OutlinePattern);
}

void TPolygon::LoadFromStream(pf::BinaryReader& r)
{
    ReadBase(r);
    ReadPoints(r, Points);
    if (G.FileVersion >= 70) {
        TwoColored = r.u8();
        SecondColor = r.i32();
        OutlinePattern = r.i32();
    } else {
        TwoColored = 0;
        SecondColor = pf::clRed;
        OutlinePattern = 0;
    }
    if (G.FileVersion < 60)
        roundPoints(Points);
}

void TPolygon::WriteSVG(TSVG& svg)
{
    svg.Divisor = 1;
    svg.PointBuffer.clear();
    for (TFloatPoint p : Points)
        svg.PointBuffer.push_back(SvgPoint(p.X, p.Y, 1));
    const int n = int(svg.PointBuffer.size());
    // The underlay carries the fill, so that the dashes lie on the whole
    // second-colour stroke, as on the screen.
    const bool underlay = TwoColored && !NoOutline && OutlinePattern > 0;
    if (underlay)
        svg.Polygon(n, Style.PenWidth, 0, SecondColor, Style.FillColor, !NoFill, true);
    svg.Polygon(n, Style.PenWidth, OutlinePattern, Style.PenColor, Style.FillColor, !NoFill && !underlay, !NoOutline);
}

// ---------------------------------------------------------------- TLinie

TLinie::TLinie() { Kind = kLinie; }

void TLinie::LoadFromStream(pf::BinaryReader& r)
{
    ReadBase(r);
    P1 = ReadPoint(r);
    P2 = ReadPoint(r);
    auto rounded = [](TFloatPoint p) { return TFloatPoint{float(std::nearbyint(p.X)), float(std::nearbyint(p.Y))}; };
    P1 = rounded(P1);
    P2 = rounded(P2);
}

std::unique_ptr<TPolyline> LineToPolyline(const TLinie& line)
{
    auto p = std::make_unique<TPolyline>();
    p->Points = {line.P1, line.P2};
    p->NoOutline = line.NoOutline;
    p->NoFill = line.NoFill;
    p->Style = line.Style;
    p->Padding1 = line.Padding1;
    p->Padding2 = line.Padding2;
    p->SetFormSheet(line.FormSheet);
    p->StartStyle = 0;
    p->EndStyle = 0;
    p->EndSize = 1;
    p->OnRestoreMapping = line.OnRestoreMapping;
    p->OnTextChanged = line.OnTextChanged;
    p->OnGetScale = line.OnGetScale;
    return p;
}

}  // namespace wirla
