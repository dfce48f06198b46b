#include "wirla/elements/rechteck.h"

#include "platform/canvas_geometry.h"
#include "platform/numeric.h"
#include "platform/scoped_value.h"
#include "wirla/elements/svg_export.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace wirla {

TRechteck::TRechteck()
{
    Kind = kRechteck;
    TRechteck::ApplyDefaults();
}

void TRechteck::ApplyDefaults()
{
    TElement::ApplyDefaults();
    OutlinePattern = G.FillDefaults.OutlinePattern;
    TwoColored = G.FillDefaults.TwoColored;
    SecondColor = G.FillDefaults.SecondColor;
}

void TRechteck::SetRect(const TFloatRect& r)
{
    Corners = {TFloatPoint{r.Left, r.Top}, TFloatPoint{r.Right, r.Top}, TFloatPoint{r.Right, r.Bottom},
               TFloatPoint{r.Left, r.Bottom}};
    PlaceRadiusHandle();
}

void TRechteck::PlaceRadiusHandle()
{
    const double a = DirectionAngle(Corners[3], Corners[0]);
    RadiusHandle = {float(Corners[0].X - std::cos(a) * Radius / 2), float(Corners[0].Y + std::sin(a) * Radius / 2)};
}

float TRechteck::RadiusFromHandle() const
{
    const double a = DirectionAngle(Corners[3], Corners[0]);
    const double deg = std::nearbyint(a * 180 / std::numbers::pi);
    double r;
    if ((deg >= 45 && deg <= 135) || (deg >= 225 && deg <= 315))
        r = (double(RadiusHandle.Y) - Corners[0].Y) / std::sin(a) * 2;
    else
        r = (double(Corners[0].X) - RadiusHandle.X) / std::cos(a) * 2;
    const double limit = std::min(PointDistance(Corners[0], Corners[1]), PointDistance(Corners[0], Corners[3]));
    if (!std::isfinite(r) || r < 0)
        return 0;
    return float(std::min(r, limit));
}

void TRechteck::Recalc()
{
    Radius = RadiusFromHandle();
    PlaceRadiusHandle();
}

void TRechteck::CutPoints(std::array<TFloatPoint, 4>& pin, std::array<TFloatPoint, 4>& pout) const
{
    const double h = Radius / 2.0;
    auto pull = [h](TFloatPoint corner, TFloatPoint toward) {
        const double d = PointDistance(corner, toward);
        if (d <= h)
            return toward;
        return ScalePoint(toward, corner, h / d, h / d);
    };
    for (size_t i = 0; i < 4; ++i) {
        pin[i] = pull(Corners[i], Corners[(i + 3) % 4]);
        pout[i] = pull(Corners[i], Corners[(i + 1) % 4]);
    }
}

std::vector<QPoint> TRechteck::BuildPath(bool polygonOnly, QPointF o, double fx, double fy) const
{
    auto dev = [&](TFloatPoint p) { return QPointF(num::rndClamp(p.X * fx + o.x()), num::rndClamp(p.Y * fy + o.y())); };
    auto round = [](QPointF p) { return QPoint(num::rndClamp(p.x()), num::rndClamp(p.y())); };
    std::vector<QPoint> out;
    if (Radius < 3) {
        for (TFloatPoint c : Corners)
            out.push_back(round(dev(c)));
        return out;
    }
    std::array<TFloatPoint, 4> pin, pout;
    CutPoints(pin, pout);
    if (polygonOnly) {
        for (size_t i = 0; i < 4; ++i) {
            out.push_back(round(dev(pin[i])));
            out.push_back(round(dev(pout[i])));
        }
        return out;
    }
    pf::Contour c{dev(pin[0])};
    for (size_t i = 0; i < 4; ++i) {
        if (i > 0)
            c.push_back(dev(pin[i]));
        pf::geom::appendCubic(c, dev(Corners[i]), dev(pout[i]), dev(pout[i]));
    }
    c.push_back(dev(pin[0]));
    for (QPointF p : c)
        if (out.empty() || out.back() != round(p))
            out.push_back(round(p));
    return out;
}

void TRechteck::Draw(pf::Canvas& canvas)
{
    if (!Visible)
        return;
    DeviceMapping(canvas);
    TFloatPoint x;
    if (canvas.rop2() == pf::PenMode::NotXor && IntersectSegments(Corners[0], Corners[2], Corners[1], Corners[3], x)) {
        const QPoint c = WorldToDevicePoint(x);
        const int a = std::max(3, num::rndClamp(G.ZoomX * 4));
        pf::Pen cross;
        cross.width = 0;
        cross.mode = canvas.rop2();
        canvas.setPen(cross);
        canvas.moveTo(c.x(), c.y() - a);
        canvas.lineTo(c.x(), c.y() + a + 1);
        canvas.moveTo(c.x() + a, c.y());
        canvas.lineTo(c.x() - a - 1, c.y());
    }
    Radius = RadiusFromHandle();
    PreparePenBrush(canvas, true);
    const std::vector<QPoint> pts = BuildPath(false, QPointF(G.ScreenOrigin), G.ZoomX, G.ZoomY);
    const bool sharp = Radius < 3;
    DrawAreaPath(canvas, *this, TwoColored, SecondColor, OutlinePattern, Radius > 3, [&](bool close) {
        if (sharp) {
            canvas.polygon(pts);
        } else {
            canvas.polyline(pts);
            if (close)
                canvas.closeFigure();
        }
    });
    RestoreMapping();
}

pf::Region TRechteck::GetRegion(pf::Canvas& canvas, bool wide)
{
    pf::Region r = AnchorRegion(canvas);
    const std::vector<QPoint> pts = BuildPath(false, QPointF(0, 0), 1, 1);
    {
        pf::ScopedRestore<pf::Pen> pen(canvas.pen());
        const pf::FillMode fill = canvas.polyFillMode();
        canvas.pen().style = pf::PenStyle::Solid;
        canvas.pen().width = Style.PenWidth + 2 * HitTolerance(canvas, wide);
        canvas.beginPath();
        if (Radius < 3 || !NoFill)
            canvas.polygon(pts);
        else
            canvas.polyline(pts);
        canvas.endPath();
        canvas.widenPath();
        canvas.setPolyFillMode(pf::FillMode::Winding);
        r = r.united(canvas.pathToRegion());
        canvas.setPolyFillMode(fill);
    }
    if (!NoFill) {
        std::vector<QPoint> oct = BuildPath(true, QPointF(0, 0), 1, 1);
        for (QPoint& p : oct)
            p = canvas.lpToDp(p);
        r = r.united(pf::Region::polygon(oct, canvas.polyFillMode()));
        if (Radius >= 3) {
            canvas.beginPath();
            canvas.polygon(pts);
            canvas.endPath();
            r = r.united(canvas.pathToRegion());
        }
    }
    ApplyPenBrush(canvas);
    return r;
}

template <typename F>
void TRechteck::transformAll(F f)
{
    for (TFloatPoint& c : Corners)
        c = f(c);
    RadiusHandle = f(RadiusHandle);
}

void TRechteck::MoveBy(TFloatPoint d)
{
    transformAll([d](TFloatPoint p) { return TFloatPoint{p.X + d.X, p.Y + d.Y}; });
}

void TRechteck::ScaleAbout(TFloatPoint c, double fx, double fy)
{
    transformAll([&](TFloatPoint p) { return ScalePoint(p, c, fx, fy); });
}

void TRechteck::ShearAbout(TFloatPoint c, double kx, double ky)
{
    transformAll([&](TFloatPoint p) { return ShearPoint(p, c, kx, ky); });
}

void TRechteck::RotateAbout(TFloatPoint c, double radians)
{
    const double deg = radians * 180 / std::numbers::pi;
    transformAll([&](TFloatPoint p) { return RotatePoint(p, c, deg); });
}

void TRechteck::MirrorH(TFloatPoint c)
{
    transformAll([&](TFloatPoint p) { return MirrorPointH(p, c); });
}

void TRechteck::MirrorV(TFloatPoint c)
{
    transformAll([&](TFloatPoint p) { return MirrorPointV(p, c); });
}

TFloatRect TRechteck::GetBounds(pf::Canvas* /*canvas*/)
{
    TFloatRect r{Corners[0].X, Corners[0].Y, Corners[0].X, Corners[0].Y};
    for (TFloatPoint p : Corners) {
        r.Left = std::min(r.Left, p.X);
        r.Top = std::min(r.Top, p.Y);
        r.Right = std::max(r.Right, p.X);
        r.Bottom = std::max(r.Bottom, p.Y);
    }
    if (G.BoundsWithPen) {
        const float g = float(std::max(1, num::rndClamp(Style.PenWidth / 2.0)));
        r = {r.Left - g, r.Top - g, r.Right + g, r.Bottom + g};
    }
    return r;
}

TIntRect TRechteck::DeviceRect(pf::Canvas& canvas)
{
    const TIntRect b = FloatRectToRect(GetBounds(&canvas));
    const int g = HitTolerance(canvas, true) + Style.PenWidth;
    const QPoint a = canvas.lpToDp(QPoint(b.Left - g, b.Top - g));
    const QPoint c = canvas.lpToDp(QPoint(b.Right + g, b.Bottom + g));
    return OrderRect({a.x(), a.y(), c.x(), c.y()});
}

void TRechteck::GetNodes(std::vector<TFloatPoint*>& list)
{
    PlaceRadiusHandle();
    list.push_back(&RadiusHandle);
}

pf::Region TRechteck::AnchorRegion(pf::Canvas& canvas) { return SquareAt(canvas, Corners[0], 2); }

void TRechteck::SaveToStream(pf::BinaryWriter& w)
{
    WriteBase(w);
    for (TFloatPoint c : Corners)
        WritePoint(w, c);
    WritePoint(w, RadiusHandle);
    w.u8(TwoColored);
    w.i32(SecondColor);
    w.i32(OutlinePattern);
}

void TRechteck::LoadFromStream(pf::BinaryReader& r)
{
    ReadBase(r);
    if (G.FileVersion >= 60) {
        for (TFloatPoint& c : Corners)
            c = ReadPoint(r);
        RadiusHandle = ReadPoint(r);
        Radius = RadiusFromHandle();
    } else {
        TFloatRect b;
        b.Left = r.f32();
        b.Top = r.f32();
        b.Right = r.f32();
        b.Bottom = r.f32();
        b = OrderFloatRect(b);
        b = {float(std::nearbyint(b.Left)), float(std::nearbyint(b.Top)), float(std::nearbyint(b.Right)),
             float(std::nearbyint(b.Bottom))};
        SetRect(b);
        Radius = r.f32();
        PlaceRadiusHandle();
    }
    if (G.FileVersion >= 70) {
        TwoColored = r.u8();
        SecondColor = r.i32();
        OutlinePattern = r.i32();
    } else {
        TwoColored = 0;
        SecondColor = pf::clRed;
        OutlinePattern = 0;
    }
}

void TRechteck::WriteSVG(TSVG& svg)
{
    svg.Divisor = 1;
    // The underlay carries the fill (see the ellipse).
    const bool underlay = TwoColored && !NoOutline && OutlinePattern > 0;
    auto pt = [](TFloatPoint p) { return SvgPoint(p.X, p.Y, 1); };
    std::array<TFloatPoint, 4> pin, pout;
    CutPoints(pin, pout);
    auto path = [&](bool second) {
        const QString extra =
            Radius >= 3 ? QString() : QStringLiteral("style=\"stroke-linecap:square; stroke-linejoin:miter\"");
        if (second)
            svg.BeginPath(Style.PenWidth, 0, SecondColor, Style.FillColor, !NoFill, true, extra);
        else
            svg.BeginPath(Style.PenWidth, OutlinePattern, Style.PenColor, Style.FillColor, !NoFill && !underlay,
                          !NoOutline, extra);
        if (Radius >= 3) {
            for (size_t i = 0; i < 4; ++i) {
                if (i == 0) {
                    svg.MoveTo(pt(pin[0]));
                } else {
                    svg.PointBuffer = {pt(pin[i])};
                    svg.LineTo(1);
                }
                svg.CubicTo(pt(Corners[i]), pt(pout[i]), pt(pout[i]));
                svg.PointBuffer = {pt(pin[(i + 1) % 4])};
                svg.LineTo(1);
            }
            svg.ClosePath();
        } else {
            svg.MoveTo(pt(Corners[0]));
            svg.PointBuffer = {pt(Corners[1]), pt(Corners[2]), pt(Corners[3]), pt(Corners[0])};
            svg.LineTo(4);
        }
        svg.EndPath();
    };
    if (underlay)
        path(true);
    path(false);
}

}  // namespace wirla
