// TRechteck: rectangles with optionally rounded corners, kept as four free
// corners.
#include "wirla/elements/rechteck.h"

#include "platform/canvas_geometry.h"
#include "platform/numeric.h"
#include "wirla/elements/svg_export.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace wirla {

// Keeps a rectangle as four corner points plus a handle whose distance from corner 0 encodes the
// rounding, and builds from them the outline for drawing, hit testing and SVG. Transforms move the
// corners and the handle but leave Radius alone; Draw and Recalc derive it from the handle again,
// while GetRegion and WriteSVG take the stored value. The screen outline and the SVG path get
// their corner cuts from CutPoints.
TRechteck::TRechteck()
{
    Kind = kRechteck;
    TRechteck::ApplyDefaults();
}

void TRechteck::ApplyDefaults() { ApplyAreaDefaults(*this, OutlinePattern, TwoColored, SecondColor); }

void TRechteck::SetRect(const TFloatRect& r)
{
    Corners = {TFloatPoint{r.Left, r.Top}, TFloatPoint{r.Right, r.Top}, TFloatPoint{r.Right, r.Bottom},
               TFloatPoint{r.Left, r.Bottom}};
    PlaceRadiusHandle();
}

// The handle sits Radius / 2 from corner 0, the same distance at which CutPoints cuts the corner,
// on the edge between corners 3 and 0. A Radius of 40 puts it 20 units away.
void TRechteck::PlaceRadiusHandle()
{
    const double a = DirectionAngle(Corners[3], Corners[0]);
    RadiusHandle = {float(Corners[0].X - std::cos(a) * Radius / 2), float(Corners[0].Y + std::sin(a) * Radius / 2)};
}

// The inverse of PlaceRadiusHandle: solves one coordinate of the handle's offset from corner 0 for
// Radius, so a handle dragged sideways off the edge still gives a usable value.
float TRechteck::RadiusFromHandle() const
{
    const double a = DirectionAngle(Corners[3], Corners[0]);
    const double deg = std::nearbyint(a * 180 / std::numbers::pi);
    double r;
    // Takes the coordinate whose sine or cosine is about 0.7 or more, which keeps the divisor away
    // from zero. At 90 degrees Y is divided by 1, where the cosine in the other branch would be
    // almost 0.
    if ((deg >= 45 && deg <= 135) || (deg >= 225 && deg <= 315))
        r = (double(RadiusHandle.Y) - Corners[0].Y) / std::sin(a) * 2;
    else
        r = (double(Corners[0].X) - RadiusHandle.X) / std::cos(a) * 2;
    // The shorter edge at corner 0 is the upper limit, so that the cuts from both ends of an edge
    // meet at its middle at the latest. Edges of 100 and 60 allow a Radius of 60, which is a cut
    // of 30 at each end.
    const double limit = std::min(PointDistance(Corners[0], Corners[1]), PointDistance(Corners[0], Corners[3]));
    if (!std::isfinite(r) || r < 0)
        return 0;
    return float(std::min(r, limit));
}

// After the handle was moved, takes over its radius and puts it back on the edge at the limited
// distance.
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
        // A cut as long as the edge or longer ends at the neighbouring corner. This also catches
        // an edge of length zero before the division below.
        if (d <= h)
            return toward;
        // Scales the neighbour towards the corner: with an edge of 100 and a Radius of 40 the
        // factor is 0.2, giving a point 20 units from the corner.
        return ScalePoint(toward, corner, h / d, h / d);
    };
    for (size_t i = 0; i < 4; ++i) {
        pin[i] = pull(Corners[i], Corners[(i + 3) % 4]);
        pout[i] = pull(Corners[i], Corners[(i + 1) % 4]);
    }
}

std::vector<QPoint> TRechteck::BuildPath(bool polygonOnly, QPointF o, double fx, double fy) const
{
    auto dev = [&](TFloatPoint p) { return QPointF(ClampCoord(p.X * fx + o.x()), ClampCoord(p.Y * fy + o.y())); };
    auto round = [](QPointF p) { return QPoint(ClampCoord(p.x()), ClampCoord(p.y())); };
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
        // The first control point is the corner itself and the second coincides with the end
        // point, as in WriteSVG, so screen and export show the same curve.
        pf::geom::appendCubic(c, dev(Corners[i]), dev(pout[i]), dev(pout[i]));
    }
    c.push_back(dev(pin[0]));
    // Neighbouring points of the flattened curve that round to the same pixel are merged.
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
    // While drawing in NotXor mode, a small cross marks the point where the diagonals meet; it is
    // left out when they do not intersect.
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
    // The handle may have been moved without a Recalc, so the radius is read again before the
    // outline is built.
    Radius = RadiusFromHandle();
    PreparePenBrush(canvas, true);
    const std::vector<QPoint> pts = BuildPath(false, QPointF(G.ScreenOrigin), G.ZoomX, G.ZoomY);
    const bool sharp = Radius < 3;
    DrawAreaPath(canvas, *this, TwoColored, SecondColor, OutlinePattern, Radius > 3,
                 [&](bool close) { AddOutlineFigure(canvas, pts, sharp, close); });
    RestoreMapping();
}

pf::Region TRechteck::GetRegion(pf::Canvas& canvas, bool wide)
{
    // Origin 0 and factor 1 keep the outline in logical units; the canvas does the mapping here,
    // unlike in Draw, where the zoom is applied by BuildPath.
    const std::vector<QPoint> pts = BuildPath(false, QPointF(0, 0), 1, 1);
    pf::Region r = AnchorRegion(canvas).united(
        WidenedPathRegion(canvas, AddClamped(Style.PenWidth, 2 * HitTolerance(canvas, wide)),
                          [&] { AddOutlineFigure(canvas, pts, Radius < 3 || !NoFill, false); }));
    if (!NoFill) {
        std::vector<QPoint> oct = BuildPath(true, QPointF(0, 0), 1, 1);
        // The polygon region is built from device points, so the octagon is converted first.
        for (QPoint& p : oct)
            p = canvas.lpToDp(p);
        r = r.united(pf::Region::polygon(oct, canvas.polyFillMode()));
        // The octagon runs straight across each corner; the region of the curved outline adds the
        // slivers between that chord and the curve.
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

void TRechteck::MapPoints(const TPointMap& f)
{
    for (TFloatPoint& c : Corners)
        c = f(c);
    RadiusHandle = f(RadiusHandle);
}

TFloatRect TRechteck::GetBounds(pf::Canvas* /*canvas*/)
{
    return GrowWithPen(PointsBounds(std::vector<TFloatPoint>(Corners.begin(), Corners.end())), Style.PenWidth);
}

TIntRect TRechteck::DeviceRect(pf::Canvas& canvas)
{
    return BoundsToDevice(canvas, GetBounds(&canvas), AddClamped(HitTolerance(canvas, true), Style.PenWidth));
}

// Only the radius handle is offered as a node, not the corners. Callers get a pointer to the
// member itself, so it is first placed to match Radius.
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
    // Radius itself is not written; the handle carries it, and loading derives it again.
    WritePoint(w, RadiusHandle);
    WriteAreaTail(w, TwoColored, SecondColor, OutlinePattern);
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
        // Records before version 60 hold an upright box and a radius. The sides are put in order
        // and rounded to whole units before they become corners.
        b = OrderFloatRect(b);
        b = {float(std::nearbyint(b.Left)), float(std::nearbyint(b.Top)), float(std::nearbyint(b.Right)),
             float(std::nearbyint(b.Bottom))};
        SetRect(b);
        Radius = r.f32();
        // SetRect placed the handle with the previous Radius, so it is placed again now that the
        // stored one is known.
        PlaceRadiusHandle();
    }
    ReadAreaTail(r, TwoColored, SecondColor, OutlinePattern);
}

void TRechteck::WriteSVG(TSVG& svg)
{
    // CubicTo writes its numbers undivided, so the whole path has to use Divisor 1.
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
                    // From the second corner on, this repeats the point where the last pass ended
                    // and adds no length.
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
            // The outline returns to corner 0 without a close command; the square caps chosen
            // above fill that joint.
            svg.PointBuffer = {pt(Corners[1]), pt(Corners[2]), pt(Corners[3]), pt(Corners[0])};
            svg.LineTo(4);
        }
        svg.EndPath();
    };
    // SVG paints in document order, so the solid second colour goes first and shows through the
    // gaps of the pattern.
    if (underlay)
        path(true);
    path(false);
}

}  // namespace wirla
