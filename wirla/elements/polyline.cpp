// Elements built on a list of points: polylines, polygons and the straight
// line of old documents.
#include "wirla/elements/polyline.h"

#include "platform/numeric.h"
#include "wirla/elements/line_style.h"
#include "wirla/elements/svg_export.h"

#include <algorithm>
#include <cmath>

namespace wirla {

// ---------------------------------------------------------------- TPointElement

void TPointElement::MapPoints(const TPointMap& f) { ForEachPoint(Points, f); }

// The pointers lead into the Points vector itself: writing through them moves the vertices, and
// adding or removing points can leave them dangling.
void TPointElement::GetNodes(std::vector<TFloatPoint*>& list)
{
    for (TFloatPoint& p : Points)
        list.push_back(&p);
}

TFloatPoint TPointElement::GetAnchor() { return Points.empty() ? TFloatPoint{} : Points.front(); }

// Both GetRegion methods start from this square around the first vertex and join their segments to
// it.
pf::Region TPointElement::AnchorRegion(pf::Canvas& canvas)
{
    return Points.empty() ? pf::Region() : SquareAt(canvas, Points.front(), 2);
}

// A count above the number of points is cut down to it, so the result can be shorter than asked.
std::vector<QPoint> TPointElement::DevicePoints(size_t count) const
{
    std::vector<QPoint> pts;
    pts.reserve(count);
    for (size_t i = 0; i < count && i < Points.size(); ++i)
        pts.push_back(WorldToDevicePoint(Points[i]));
    return pts;
}

// Segment i joins point i to point i + 1. An index out of range gives an empty region.
pf::Region TPointElement::SegmentRegionOf(pf::Canvas& canvas, bool wide, int index) const
{
    if (index < 0 || size_t(index) >= Points.size())
        return {};
    // The last point wraps round to the first: with 4 points, index 3 joins point 3 to point 0.
    // That is the closing edge of a polygon; TPolyline's own loops stop one index earlier.
    const size_t next = size_t(index) + 1 < Points.size() ? size_t(index) + 1 : 0;
    // Only half the pen width is added, because the stroke spreads evenly to both sides of the
    // segment: a pen of 6 adds 3 to the tolerance.
    const int t = AddClamped(HitTolerance(canvas, wide), num::rndClamp(Style.PenWidth / 2.0));
    return SegmentBand(canvas, Points[size_t(index)], Points[next], t);
}

// With fewer than three points there is no choice between segments, so the answer is -1 even for a
// hit. Near a shared vertex two bands can hold p, and the lower index wins.
int TPointElement::SegmentAtOf(pf::Canvas& canvas, QPoint p, int segments) const
{
    if (Points.size() < 3)
        return -1;
    for (int i = 0; i < segments; ++i)
        if (SegmentRegionOf(canvas, false, i).contains(p))
            return i;
    return -1;
}

namespace {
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
    // In the default rounding mode halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes
    // 4.
    ForEachPoint(pts, [](TFloatPoint p) { return TFloatPoint{float(std::nearbyint(p.X)), float(std::nearbyint(p.Y))}; });
}
}  // namespace

// ---------------------------------------------------------------- segment regions

pf::Region SegmentBand(const pf::Canvas& canvas, TFloatPoint start, TFloatPoint end, int t)
{
    const QPoint s = FloatPointToPoint(start), e = FloatPointToPoint(end);
    // The sign makes the corner offsets cross the line instead of running along it. From (0,0) to
    // (10,10) with t = 2, sh is -2 and the band is (-2,2), (2,-2), (12,8), (8,12). With sh = 2 all
    // four corners would lie on the line and the band would have no area.
    const int sh = ((e.x() < s.x()) != (e.y() < s.y())) ? t : -t;
    const QPoint band[4] = {canvas.lpToDp(QPoint(s.x() - t, s.y() - sh)), canvas.lpToDp(QPoint(s.x() + t, s.y() + sh)),
                            canvas.lpToDp(QPoint(e.x() + t, e.y() + sh)), canvas.lpToDp(QPoint(e.x() - t, e.y() - sh))};
    pf::Region r = pf::Region::polygon(band, pf::FillMode::Alternate);
    // The squares round off the band at both ends. When start and end coincide the band has no
    // area, and the squares alone keep the spot hittable.
    for (QPoint c : {s, e}) {
        const QPoint a = canvas.lpToDp(QPoint(c.x() - t, c.y() - t));
        const QPoint b = canvas.lpToDp(QPoint(c.x() + t, c.y() + t));
        // The corners are sorted again because a mapping that flips an axis swaps their order.
        r = r.united(pf::Region::rect(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()),
                                      std::max(a.y(), b.y())));
    }
    return r;
}

// ---------------------------------------------------------------- TLineElement

void TLineElement::ApplyDefaults()
{
    // The values are copied, so a later change of the defaults leaves existing lines as they are.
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

// For a two-coloured patterned line a solid stroke in SecondColor goes down first and the pattern
// on top, so the second colour shows in the gaps. `build` can run twice and must issue the same
// path each time.
void TLineElement::StrokeLine(pf::Canvas& canvas, TColor penColor, const std::function<void()>& build)
{
    // Read before setPen replaces the pen, then handed to each new pen so that the caller's
    // drawing mode holds for both strokes.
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
    // DrawLineEnds draws with this pen next; without the reset the line ends would inherit the
    // dashes of the line.
    canvas.pen().style = pf::PenStyle::Solid;
    canvas.pen().dashes.clear();
    canvas.pen().color = penColor;
}

// Each pair gives the neighbouring vertex first and the end vertex second, which sets the
// direction of the end.
void TLineElement::DrawLineEnds(pf::Canvas& canvas, TColor penColor, TFloatPoint s1, TFloatPoint s0, TFloatPoint e1,
                                TFloatPoint e0)
{
    canvas.pen().color = penColor;
    if (StartStyle != 0)
        DrawLineEnd(canvas, StartStyle, Style.PenWidth, s1, s0, EndSize);
    if (EndStyle != 0)
        DrawLineEnd(canvas, EndStyle, Style.PenWidth, e1, e0, EndSize);
}

// The outlines are in world coordinates: GetBounds takes them as they are, GetRegion converts them
// to device points. With two points the start end runs from point 1 to point 0 and the other from
// 0 to 1.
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
    // Besides having no direction, a shorter list would make the unsigned n - 2 below wrap round.
    if (n < 2)
        return;
    if (StartStyle != 0)
        WriteLineEndSVG(svg, StartStyle, Style.PenWidth, EndSize, Points[1], Points[0], Style.PenColor);
    if (EndStyle != 0)
        WriteLineEndSVG(svg, EndStyle, Style.PenWidth, EndSize, Points[n - 2], Points[n - 1], Style.PenColor);
}

// TPolyline::LoadFromStream reads these fields back in the same order and widths, so a change here
// needs the same change there, with a version test.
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
    // Named with its class because a virtual call inside a constructor does not reach the override
    // of a derived class.
    TPolyline::ApplyDefaults();
}

void TPolyline::Draw(pf::Canvas& canvas)
{
    if (!Visible)
        return;
    // This changes the element itself, not just the drawing: a pattern above 6 stays 0 afterwards.
    // It must come before the pens are made and before lastPixel is worked out.
    if (Style.LinePattern > 6)
        Style.LinePattern = 0;
    PreparePenBrush(canvas, false);
    // Taken after PreparePenBrush has set up the pen, and kept because StrokeLine replaces that
    // pen.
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
    // Runs for lines with fewer than two points as well, since DeviceMapping was already called.
    RestoreMapping();
}

pf::Region TPolyline::SegmentRegion(pf::Canvas& canvas, bool wide, int index)
{
    return SegmentRegionOf(canvas, wide, index);
}

pf::Region TPolyline::GetRegion(pf::Canvas& canvas, bool wide)
{
    pf::Region r = AnchorRegion(canvas);
    // The size is cast to int before the comparison, so an empty list gives no round. The
    // wrap-around segment is left out because the line is open.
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
    return SegmentAtOf(canvas, p, int(Points.size()) - 1);
}

// The canvas is not used. The line ends are included one by one because they can reach beyond the
// vertices and the pen width.
TFloatRect TPolyline::GetBounds(pf::Canvas* /*canvas*/)
{
    TFloatRect r = GrowWithPen(PointsBounds(Points), Style.PenWidth);
    for (const auto& o : LineEndOutlines())
        for (TFloatPoint p : o)
            include(r, p);
    return r;
}

TIntRect TPolyline::DeviceRect(pf::Canvas& canvas)
{
    // The margin adds the full pen width to the wide tolerance, more than the half width
    // SegmentRegionOf uses.
    return BoundsToDevice(canvas, GetBounds(&canvas), AddClamped(HitTolerance(canvas, true), Style.PenWidth));
}

// p is changed only on success. The first point near enough in list order wins, even if a later
// one is nearer.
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

// G.FileVersion must already be that of the document being read, as it decides which fields are
// present. Version 55, for example, has the second colour but no line ends, and its points get
// rounded.
void TPolyline::LoadFromStream(pf::BinaryReader& r)
{
    ReadBase(r);
    ReadPoints(r, Points);
    if (G.FileVersion >= 50) {
        SecondColor = r.i32();
        TwoColored = r.u8();
    } else {
        // Fields the record lacks are set explicitly; otherwise the constructor's values from
        // G.LineDefaults would remain and an old line would change its look.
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
    // The divisor has to match the factor 100 given to SvgPoint below. It goes back to 1 before
    // the line ends are written.
    svg.Divisor = 100;
    svg.PointBuffer.clear();
    for (TFloatPoint p : Points)
        svg.PointBuffer.push_back(SvgPoint(p.X, p.Y, 100));
    const int n = int(svg.PointBuffer.size());
    // Same order as in StrokeLine: the solid second colour first, the pattern over it.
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

void TPolygon::ApplyDefaults() { ApplyAreaDefaults(*this, OutlinePattern, TwoColored, SecondColor); }

void TPolygon::Draw(pf::Canvas& canvas)
{
    if (!Visible)
        return;
    PreparePenBrush(canvas, true);
    DeviceMapping(canvas);
    const std::vector<QPoint> pts = DevicePoints(Points.size());
    // The points are already in device coordinates, so this must stay between DeviceMapping and
    // RestoreMapping.
    DrawAreaPath(canvas, *this, TwoColored, SecondColor, OutlinePattern, true, [&](bool) { canvas.polygon(pts); });
    RestoreMapping();
}

pf::Region TPolygon::SegmentRegion(pf::Canvas& canvas, bool wide, int index)
{
    return SegmentRegionOf(canvas, wide, index);
}

pf::Region TPolygon::GetRegion(pf::Canvas& canvas, bool wide)
{
    pf::Region r = AnchorRegion(canvas);
    // Runs over every index, so the edge from the last point back to the first counts too.
    for (int i = 0; i < int(Points.size()); ++i)
        r = r.united(SegmentRegion(canvas, wide, i));
    // Without a fill only the outline and the anchor square can be hit, and a click inside passes
    // through. Fewer than three points enclose nothing.
    if (!NoFill && Points.size() >= 3) {
        std::vector<QPoint> q;
        q.reserve(Points.size());
        for (TFloatPoint p : Points)
            q.push_back(canvas.lpToDp(FloatPointToPoint(p)));
        // Winding keeps the inside of a self-crossing outline whole: the centre of a five-pointed
        // star counts as hit, where Alternate would leave a hole.
        r = r.united(pf::Region::polygon(q, pf::FillMode::Winding));
    }
    return r;
}

int TPolygon::SegmentAt(pf::Canvas& canvas, QPoint p)
{
    // As many segments as points, since the closing edge is one of them.
    return SegmentAtOf(canvas, p, int(Points.size()));
}

TFloatRect TPolygon::GetBounds(pf::Canvas* /*canvas*/) { return GrowWithPen(PointsBounds(Points), Style.PenWidth); }

TIntRect TPolygon::DeviceRect(pf::Canvas& canvas)
{
    return BoundsToDevice(canvas, GetBounds(&canvas), AddClamped(HitTolerance(canvas, true), Style.PenWidth));
}

void TPolygon::SaveToStream(pf::BinaryWriter& w)
{
    WriteBase(w);
    WritePoints(w, Points);
    WriteAreaTail(w, TwoColored, SecondColor, OutlinePattern);
}

void TPolygon::LoadFromStream(pf::BinaryReader& r)
{
    ReadBase(r);
    ReadPoints(r, Points);
    // The tail is read for every version; only the rounding of the vertices depends on the
    // version.
    ReadAreaTail(r, TwoColored, SecondColor, OutlinePattern);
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
    // With an underlay the fill is left out here, because filling again would cover the inner half
    // of the second-colour stroke. Without one, this single polygon carries both fill and outline.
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
    // Rounded without a version test, unlike the points of TPolyline and TPolygon: (1.5, 2.5)
    // becomes (2, 2).
    P1 = rounded(P1);
    P2 = rounded(P2);
}

// Builds a separate polyline that the caller owns; the line itself is not changed.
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
    // The constructor has taken the line ends from G.LineDefaults, so without these three lines a
    // converted line could gain ends it never had.
    p->StartStyle = 0;
    p->EndStyle = 0;
    p->EndSize = 1;
    // The callbacks are passed on so that the polyline reports to the same handlers as the line it
    // stands in for.
    p->OnRestoreMapping = line.OnRestoreMapping;
    p->OnTextChanged = line.OnTextChanged;
    p->OnGetScale = line.OnGetScale;
    return p;
}

}  // namespace wirla
