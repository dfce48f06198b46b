// TKreis: circles, ellipses, arcs and chords kept as a control polygon drawn
// as quadratic segments.
#include "wirla/elements/kreis.h"

#include "platform/numeric.h"
#include "wirla/elements/svg_export.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace wirla {

namespace {
// Describes the curve by its control points, its centre and two arc ends, and derives the rest
// from these. Recalc turns the arc ends into angles, and PointAtAngle turns angles back into
// points on the polygon. ArcPoints picks the control points between the ends, BuildOutline samples
// them into integer points, and Draw and GetRegion pass those to the canvas, while WriteSVG writes
// quadratic path commands from the same points. Code that moves the points has to call Recalc
// afterwards, because IsFull reads the stored angles while ArcPoints works from the points
// themselves.
constexpr double kPi = std::numbers::pi;

// Into [0, 2 pi); angles read from a file may be anything.
double wrap2Pi(double a)
{
    // fmod keeps the sign of its first argument: -7 gives about -0.72, which the next line lifts
    // to about 5.57.
    a = std::fmod(a, 2 * kPi);
    return a < 0 ? a + 2 * kPi : a;
}

}  // namespace

TKreis::TKreis()
{
    Kind = kKreis;
    TKreis::ApplyDefaults();
}

void TKreis::ApplyDefaults() { ApplyAreaDefaults(*this, OutlinePattern, TwoColored, SecondColor); }

void TKreis::SetRect(const TFloatRect& r)
{
    const double w = double(r.Right) - r.Left, h = double(r.Bottom) - r.Top;
    // A flat rectangle leaves the old shape untouched; going on would divide by zero in the scale
    // factors below.
    if (w == 0 || h == 0)
        return;
    // Builds a circle in the top left corner first, then stretches it about that corner. For 40 x
    // 20, t is 10 and the factors are 2 and 1, so the centre moves from Left + 10 to Left + 20.
    const double t = std::min(w, h) / 2;
    Center = {float(r.Left + t), float(r.Top + t)};
    Points.clear();
    for (int i = 0; i < 32; ++i) {
        // The angle falls while y grows downwards, so the points run counter-clockwise on the
        // screen from the rightmost one. ArcPoints relies on this order.
        const double a = 2 * kPi - i * kPi / 16;
        // The control points lie on the circle, so the drawn curve runs slightly inside it, at
        // about 0.995 of t.
        Points.push_back({float(std::cos(a) * t + Center.X), float(std::sin(a) * t + Center.Y)});
    }
    // Equal ends mean a span of zero, which stands for the full ellipse.
    ArcStart = ArcEnd = {float(Center.X + t), Center.Y};
    ScaleAbout({r.Left, r.Top}, w / (2 * t), h / (2 * t));
}

void TKreis::Recalc()
{
    StartAngle = float(DirectionAngle(Center, ArcStart));
    EndAngle = float(DirectionAngle(Center, ArcEnd));
}

// Returns the first crossing of a ray from the centre with a polygon edge, so the result lies on
// the control polygon and not on the drawn curve.
TFloatPoint TKreis::PointAtAngle(double angle) const
{
    // The crossing is computed in tenfold coordinates. The ray is 100000 long there, which reaches
    // 10000 units from the centre.
    const TFloatPoint c10{Center.X * 10, Center.Y * 10};
    // A point far out on the ray; RotatePoint turns clockwise on the screen.
    const TFloatPoint far =
        RotatePoint({float(Center.X * 10.0 + 100000), float(Center.Y * 10.0)}, c10, -angle * 180 / kPi);
    const size_t n = Points.size();
    for (size_t i = 0; i < n; ++i) {
        const TFloatPoint a{Points[i].X * 10, Points[i].Y * 10};
        // The modulo adds the closing edge from the last point back to the first.
        const TFloatPoint b{Points[(i + 1) % n].X * 10, Points[(i + 1) % n].Y * 10};
        TFloatPoint s;
        if (IntersectSegments(c10, far, a, b, s))
            return {s.X / 10, s.Y / 10};
    }
    // Reached when no edge is hit, for example with an empty polygon.
    return Center;
}

// Measures forward from start to end: 1.00 to 1.04 counts as full, while 1.04 to 1.00 wraps to
// about 6.24 and remains an arc.
bool TKreis::IsFull() const { return wrap2Pi(double(EndAngle) - StartAngle) < 0.05; }

bool TKreis::IsCircle()
{
    // A quarter arc of a circle also has square bounds, so the span has to be tested first.
    if (!IsFull())
        return false;
    const TFloatRect b = GetBounds(nullptr);
    return std::fabs((double(b.Right) - b.Left) - (double(b.Bottom) - b.Top)) <= 0.01;
}

std::vector<TFloatPoint> TKreis::ArcPoints() const
{
    const double a1 = DirectionAngle(Center, ArcStart);
    const double a2 = DirectionAngle(Center, ArcEnd);
    double span = a2 - a1;
    // An arc may pass angle zero: from 5 to 1 the difference is -4 and the span about 2.28.
    if (span < 0)
        span += 2 * kPi;
    // Uses the same limit as IsFull, since BuildOutline chooses between closed and open by IsFull
    // and expects a matching list.
    if (span < 0.05 || Points.empty())
        return Points;
    const size_t n = Points.size();
    size_t k = 0;
    for (size_t i = 0; i < n; ++i) {
        double ai = DirectionAngle(Center, Points[i]);
        const double an = DirectionAngle(Center, Points[(i + 1) % n]);
        double s = a1;
        // This edge crosses angle zero, so its start and, if needed, the arc's start move down a
        // full turn. For an edge from 6.2 to 0.1 and a start of 6.25, the test becomes -0.03
        // between -0.08 and 0.1.
        if (ai > an) {
            ai -= 2 * kPi;
            if (s > kPi)
                s -= 2 * kPi;
        }
        if (s > ai && s <= an) {
            k = i;
            break;
        }
    }
    std::vector<TFloatPoint> out{PointAtAngle(a1)};
    // Goes round once from the edge holding the start, so that the points come out in arc order.
    // On a 32-point circle a start of 0.1 and a span of 1.5 keep the eight points from 0.196 to
    // 1.571, ten with both ends.
    for (size_t j = 0; j < n; ++j) {
        const TFloatPoint p = Points[(k + j) % n];
        double d = DirectionAngle(Center, p) - a1;
        if (d < 0)
            d += 2 * kPi;
        if (d <= span)
            out.push_back(p);
    }
    out.push_back(PointAtAngle(a2));
    return out;
}

std::vector<QPoint> TKreis::BuildOutline(const std::vector<TFloatPoint>& arc, QPointF o, double fx, double fy) const
{
    std::vector<QPointF> p;
    p.reserve(arc.size());
    for (TFloatPoint q : arc)
        p.emplace_back(q.X * fx + o.x(), q.Y * fy + o.y());
    std::vector<QPoint> out;
    const size_t n = p.size();
    if (n == 0)
        return out;
    // Each segment adds six samples and a repeat of the last one; an open arc adds its two end
    // points.
    out.reserve(n * 7 + 2);
    auto mid = [](QPointF a, QPointF b) { return (a + b) / 2; };
    auto segment = [&](QPointF a, QPointF b, QPointF c) {
        const QPointF s = mid(a, b), e = mid(b, c);
        for (int i = 0; i <= 5; ++i) {
            const double t = i * 0.2;
            // A quadratic Bezier from edge midpoint to edge midpoint with b as control point.
            // Neighbouring segments share a midpoint and the direction there, so they join
            // smoothly.
            const QPointF q = (1 - t) * (1 - t) * s + 2 * t * (1 - t) * b + t * t * e;
            out.emplace_back(ClampCoord(q.x()), ClampCoord(q.y()));
        }
        out.push_back(out.back());
    };
    if (IsFull()) {
        for (size_t i = 0; i < n; ++i)
            segment(p[(i + n - 1) % n], p[i], p[(i + 1) % n]);
    } else {
        // An open arc begins and ends exactly at its end points, with straight pieces to the
        // nearest edge midpoints.
        out.emplace_back(ClampCoord(p[0].x()), ClampCoord(p[0].y()));
        for (size_t i = 1; i + 1 < n; ++i)
            segment(p[i - 1], p[i], p[i + 1]);
        out.emplace_back(ClampCoord(p[n - 1].x()), ClampCoord(p[n - 1].y()));
    }
    return out;
}

void TKreis::Draw(pf::Canvas& canvas)
{
    if (!Visible)
        return;
    DeviceMapping(canvas);
    // The centre cross appears only in this mode, where drawing the same strokes twice restores
    // the pixels.
    if (canvas.rop2() == pf::PenMode::NotXor) {
        const QPoint c = WorldToDevicePoint(Center);
        const int a = std::max(3, num::rndClamp(G.ZoomX * 4));
        pf::Pen cross;
        cross.width = 0;
        cross.color = pf::clBlack;
        cross.mode = canvas.rop2();
        canvas.setPen(cross);
        canvas.moveTo(c.x(), c.y() - a);
        canvas.lineTo(c.x(), c.y() + a + 1);
        canvas.moveTo(c.x() + a, c.y());
        canvas.lineTo(c.x() - a - 1, c.y());
    }
    // Has to follow the cross, which puts its own pen on the canvas.
    PreparePenBrush(canvas, true);
    const std::vector<QPoint> pts = BuildOutline(ArcPoints(), QPointF(G.ScreenOrigin), G.ZoomX, G.ZoomY);
    const bool full = IsFull();
    DrawAreaPath(canvas, *this, TwoColored, SecondColor, OutlinePattern, true,
                 [&](bool close) { AddOutlineFigure(canvas, pts, full, close); });
    RestoreMapping();
}

pf::Region TKreis::GetRegion(pf::Canvas& canvas, bool wide)
{
    // Zero origin and factor 1 keep the outline in the element's own units, unlike in Draw.
    const std::vector<QPoint> pts = BuildOutline(ArcPoints(), QPointF(0, 0), 1, 1);
    // A filled arc is closed by its chord, so the chord can be hit like the rest of the outline.
    const bool closed = IsFull() || !NoFill;
    auto path = [&] { AddOutlineFigure(canvas, pts, closed, false); };
    pf::Region r = AnchorRegion(canvas).united(
        WidenedPathRegion(canvas, AddClamped(Style.PenWidth, 2 * HitTolerance(canvas, wide)), path));
    if (!NoFill) {
        canvas.beginPath();
        path();
        canvas.endPath();
        r = r.united(canvas.pathToRegion());
    }
    ApplyPenBrush(canvas);
    return r;
}

void TKreis::MapPoints(const TPointMap& f)
{
    ForEachPoint(Points, f);
    Center = f(Center);
    ArcStart = f(ArcStart);
    ArcEnd = f(ArcEnd);
    Recalc();
}

void TKreis::mirror(TFloatPoint (*m)(TFloatPoint, TFloatPoint), TFloatPoint c)
{
    Center = m(Center, c);
    ForEachPoint(Points, [&](TFloatPoint p) { return m(p, c); });
    // Mirroring turns the order clockwise; reversed it is counter-clockwise again.
    std::reverse(Points.begin(), Points.end());
    // Mirroring reverses the sense of rotation, so the ends change places. An arc from 0 to pi/2
    // mirrored left to right runs from pi/2 to pi; unswapped it would become the remaining three
    // quarters.
    const TFloatPoint s = m(ArcEnd, c), e = m(ArcStart, c);
    ArcStart = s;
    ArcEnd = e;
    Recalc();
}

void TKreis::MirrorH(TFloatPoint c) { mirror(MirrorPointH, c); }
void TKreis::MirrorV(TFloatPoint c) { mirror(MirrorPointV, c); }

// Measures the control points, not the sampled curve, and needs no canvas, so IsCircle and
// WriteSVG can pass null.
TFloatRect TKreis::GetBounds(pf::Canvas* /*canvas*/) { return GrowWithPen(PointsBounds(ArcPoints()), Style.PenWidth); }

TIntRect TKreis::DeviceRect(pf::Canvas& canvas)
{
    return BoundsToDevice(canvas, GetBounds(&canvas), AddClamped(HitTolerance(canvas, true), Style.PenWidth));
}

void TKreis::GetNodes(std::vector<TFloatPoint*>& list)
{
    // Puts the ends back on the polygon from the stored angles before handing out pointers to
    // them, so Recalc has to have run since the ends last moved.
    ArcStart = PointAtAngle(StartAngle);
    ArcEnd = PointAtAngle(EndAngle);
    list.push_back(&ArcStart);
    list.push_back(&ArcEnd);
}

pf::Region TKreis::AnchorRegion(pf::Canvas& canvas) { return SquareAt(canvas, ArcStart, 1); }

// The x of the leftmost and the y of the topmost point, which is the upper left corner for an
// upright ellipse.
TFloatPoint TKreis::GetAnchor() { return {PointAtAngle(kPi).X, PointAtAngle(kPi / 2).Y}; }

bool TKreis::SnapPoint(TFloatPoint& p)
{
    for (TFloatPoint q : {ArcStart, ArcEnd, Center})
        if (SnapNear(p, q)) {
            p = q;
            return true;
        }
    return false;
}

void TKreis::GetConnectionPoints(std::vector<TFloatPoint*>& list)
{
    list.push_back(&ArcStart);
    list.push_back(&ArcEnd);
    list.push_back(&Center);
}

void TKreis::SaveToStream(pf::BinaryWriter& w)
{
    WriteBase(w);
    WritePoints(w, Points);
    WritePoint(w, Center);
    // The arc ends are not written; LoadFromStream finds them again from the angles.
    w.f32(StartAngle);
    w.f32(EndAngle);
    WriteAreaTail(w, TwoColored, SecondColor, OutlinePattern);
}

void TKreis::LoadFromStream(pf::BinaryReader& r)
{
    ReadBase(r);
    if (G.FileVersion >= 60) {
        ReadPoints(r, Points);
        Center = ReadPoint(r);
    } else {
        // Older files hold only a rectangle, from which the polygon is rebuilt.
        SetRect(ReadRoundedRect(r));
    }
    StartAngle = r.f32();
    EndAngle = r.f32();
    ReadAreaTail(r, TwoColored, SecondColor, OutlinePattern);
    // Needs Points, Center and the angles, so it comes last; it also replaces the ends SetRect may
    // have set.
    ArcStart = PointAtAngle(StartAngle);
    ArcEnd = PointAtAngle(EndAngle);
}

void TKreis::WriteSVG(TSVG& svg)
{
    // The underlay carries the fill, so that the dashes lie on the whole
    // second-colour stroke, as on the screen.
    const bool underlay = TwoColored && !NoOutline && OutlinePattern > 0;
    if (IsCircle()) {
        const TFloatRect b = GetBounds(nullptr);
        // Has to match the factor 100 given to SvgPoint and SvgValue. Both ways out set it back to
        // 1.
        svg.Divisor = 100;
        const QPoint c = SvgPoint((double(b.Left) + b.Right) / 2, (double(b.Top) + b.Bottom) / 2, 100);
        const int rad = SvgValue((double(b.Right) - b.Left) / 2, 100);
        if (underlay)
            svg.Circle(c, rad, Style.PenWidth, 0, SecondColor, Style.FillColor, !NoFill, true);
        svg.Circle(c, rad, Style.PenWidth, OutlinePattern, Style.PenColor, Style.FillColor, !NoFill && !underlay,
                   !NoOutline);
        svg.Divisor = 1;
        return;
    }
    const bool full = IsFull();
    const std::vector<TFloatPoint> arc = full ? Points : ArcPoints();
    const size_t n = arc.size();
    auto pt = [](TFloatPoint p) { return SvgPoint(p.X, p.Y, 100); };
    auto mid = [&](TFloatPoint a, TFloatPoint b) { return pt(MidPoint(a, b)); };
    auto path = [&](bool second) {
        if (second)
            svg.BeginPath(Style.PenWidth, 0, SecondColor, Style.FillColor, !NoFill, true);
        else
            svg.BeginPath(Style.PenWidth, OutlinePattern, Style.PenColor, Style.FillColor, !NoFill && !underlay,
                          !NoOutline);
        if (n > 0) {
            if (full) {
                // Starts at the midpoint where the last curve of the loop ends, so the figure
                // closes without a gap.
                svg.MoveTo(mid(arc[n - 1], arc[0]));
                for (size_t i = 0; i < n; ++i)
                    svg.QuadTo(pt(arc[i]), mid(arc[i], arc[(i + 1) % n]));
                svg.ClosePath();
            } else {
                svg.MoveTo(pt(arc[0]));
                // The first curve leaves from the start point itself, and a straight piece after
                // the loop reaches the end point.
                for (size_t i = 1; i + 1 < n; ++i)
                    svg.QuadTo(pt(arc[i]), mid(arc[i], arc[i + 1]));
                svg.PointBuffer = {pt(arc[n - 1])};
                svg.LineTo(1);
                if (!NoFill)
                    svg.ClosePath();
            }
        }
        svg.EndPath();
    };
    svg.Divisor = 100;
    if (underlay)
        path(true);
    path(false);
    svg.Divisor = 1;
}

}  // namespace wirla
