#include "platiq/cam/gerber_file.h"

#include "platform/numeric.h"
#include "platform/save_file.h"
#include "platform/scoped_value.h"
#include "platiq/model/geometry.h"
#include "platiq/model/outline.h"
#include "platiq/model/thermal.h"
#include "platiq/model/view_state.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace plq {

namespace {

// Degrees per radian, as the pad writer has always used it.
constexpr double DegPerRad = 57.29577951308232;

void AppendInt(std::string& s, int64_t v)
{
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    s.append(buf, r.ptr);
}

// The format statement gives coordinates 3 integer and 4 decimal digits of
// millimetres: one board unit each. A coordinate with more digits would be
// read as a different position, so it is refused instead.
constexpr int64_t MaxCoordinate = 9999999;

void AppendCoord(std::string& s, int64_t v)
{
    if (v > MaxCoordinate || v < -MaxCoordinate)
        throw num::RangeError("Gerber coordinate outside the 3.4 format");
    AppendInt(s, v);
}

}  // namespace

std::string GerberMillimetres(int64_t units)
{
    // Thousandths of a millimetre are tens of units; exact in integers, so a
    // tie is a tie and goes to the even neighbour like every other rounding.
    const bool negative = units < 0;
    const uint64_t u = negative ? uint64_t(0) - uint64_t(units) : uint64_t(units);
    uint64_t q = u / 10;
    const uint64_t r = u % 10;
    if (r > 5 || (r == 5 && (q & 1)))
        ++q;
    std::string s;
    if (negative && q != 0)
        s += '-';
    AppendInt(s, int64_t(q / 1000));
    s += '.';
    const uint64_t frac = q % 1000;
    s += char('0' + frac / 100);
    s += char('0' + frac / 10 % 10);
    s += char('0' + frac % 10);
    return s;
}

// --- Primitives ---

void TGerberFile::Line(std::string_view text)
{
    body_.append(text);
    body_.append("\r\n");
}

void TGerberFile::XY(TPoint p)
{
    body_ += 'X';
    AppendCoord(body_, p.x);
    body_ += 'Y';
    AppendCoord(body_, p.y);
}

void TGerberFile::Point(int32_t x, int32_t y, std::string_view op)
{
    if (Mirror)
        x = num::rnd(double(MirrorWidth) - x);
    XY({x, y});
    body_.append(op);
    body_.append("\r\n");
}

void TGerberFile::BeginLayer(std::string_view name)
{
    // D codes start at 10; apertures already defined keep theirs.
    nextId_ = 10 + int32_t(apertures_.size());
    Line("%LPD*%");
    header_.clear();
    header_.append("%FSLAX34Y34*%\r\n%MOMM*%\r\n%LN");
    header_.append(name);
    header_.append("*%\r\nG71*\r\nG01*\r\n");
}

void TGerberFile::MoveTo(int32_t x, int32_t y) { Point(x, y, "D02*"); }
void TGerberFile::LineTo(int32_t x, int32_t y) { Point(x, y, "D01*"); }
void TGerberFile::Flash() { Line("D03*"); }
void TGerberFile::BeginRegion() { Line("G36*"); }
void TGerberFile::EndRegion() { Line("G37*"); }
void TGerberFile::ClearPolarity() { Line("%LPC*%"); }
void TGerberFile::DarkPolarity() { Line("%LPD*%"); }

void TGerberFile::BeginPunchLayer()
{
    Line("%LNAUGENFREISTANZEN*%");
    Line("%LPC*%");
}

// --- Apertures ---

const TBlende* TGerberFile::FindAperture(uint8_t shape, int32_t holeRadius, int32_t size, int32_t x,
                                         int32_t y) const
{
    const auto it = index_.find({shape, holeRadius, size, x, y});
    return it == index_.end() ? nullptr : &apertures_[it->second];
}

const TBlende& TGerberFile::FindOrCreate(uint8_t shape, int32_t holeRadius, int32_t size, int32_t x, int32_t y)
{
    if (const TBlende* a = FindAperture(shape, holeRadius, size, x, y))
        return *a;
    TBlende b;
    b.Shape = shape;
    b.Id = nextId_++;
    b.HoleRadius = holeRadius;
    b.Size = size;
    b.RectX = x;
    b.RectY = y;
    index_.emplace(std::array<int32_t, 5>{shape, holeRadius, size, x, y}, apertures_.size());
    apertures_.push_back(b);
    return apertures_.back();
}

void TGerberFile::SelectAperture(const TBlende& aperture)
{
    body_.append("G54D");
    AppendInt(body_, aperture.Id);
    body_.append("*\r\n");
}

void TGerberFile::SetPenwidth(int32_t d)
{
    SelectAperture(FindOrCreate(TBlende::RoundPen, 0, d, 0, 0));
    penwidth_ = d;
}

void TGerberFile::FlashPad(int32_t holeRadius, int32_t outerRadius)
{
    SelectAperture(FindOrCreate(TBlende::RoundPad, holeRadius, outerRadius, 0, 0));
    Flash();
}

void TGerberFile::FlashRect(int32_t sizeX, int32_t sizeY)
{
    SelectAperture(FindOrCreate(TBlende::Rectangle, 0, 0, sizeX, sizeY));
    Flash();
}

// --- Arcs ---

void TGerberFile::WriteArc(TPoint centre, TPoint start, TPoint end, bool filled)
{
    if (Mirror) {
        // Mirrored, the arc would run clockwise: swapping its ends keeps it
        // counter-clockwise over the same points.
        auto mx = [this](TPoint p) { return TPoint{num::rnd(double(MirrorWidth) - p.x), p.y}; };
        centre = mx(centre);
        const TPoint s = mx(end);
        end = mx(start);
        start = s;
    }
    const int64_t i = int64_t(centre.x) - start.x;
    const int64_t j = int64_t(centre.y) - start.y;
    auto arc = [&]() {
        Line("G75*");
        body_.append("G01");
        XY(start);
        body_.append("D02*\r\n");
        body_.append("G03");
        XY(end);
        body_ += 'I';
        AppendCoord(body_, i);
        body_ += 'J';
        AppendCoord(body_, j);
        body_.append("D01*\r\n");
        Line("G01*");
    };
    arc();
    if (!filled)
        return;
    Line("G36*");
    arc();
    // The area is bounded by the arc and its chord; a region must end where
    // it started.
    if (!(start == end)) {
        XY(start);
        body_.append("D01*\r\n");
    }
    Line("G37*");
    // The chord itself, stroked with the ring's pen like the arc.
    XY(end);
    body_.append("D02*\r\n");
    XY(start);
    body_.append("D01*\r\n");
}

// --- Element pieces ---

int32_t TGerberFile::ElementY(double y) const { return num::rnd(num::rnd(y) + double(OffsetY)); }

TPoint TGerberFile::ElementPoint(TFPoint p) const { return {num::rnd(p.x), ElementY(p.y)}; }

TPoint TGerberFile::CentrePoint(TFPoint p) const { return {num::rnd(p.x), num::rnd(double(OffsetY) + p.y)}; }

void TGerberFile::Polygon(const TFPoint* points, size_t n, bool closed)
{
    // Fewer than three corners enclose nothing.
    if (n < 3)
        return;
    BeginRegion();
    const TPoint first = ElementPoint(points[0]);
    MoveTo(first.x, first.y);
    TPoint last = first;
    for (size_t k = 1; k < n; ++k) {
        last = ElementPoint(points[k]);
        LineTo(last.x, last.y);
    }
    if (!closed || !(last == first))
        LineTo(first.x, first.y);
    EndRegion();
}

void TGerberFile::Polyline(std::span<const TFPoint> points)
{
    for (size_t k = 0; k < points.size(); ++k) {
        const TPoint p = ElementPoint(points[k]);
        if (k == 0)
            MoveTo(p.x, p.y);
        else
            LineTo(p.x, p.y);
    }
}

void TGerberFile::WritePad(const TObjekt& pad, int32_t offset)
{
    switch (pad.Form) {
    case PadRound: {
        const TPoint c = CentrePoint(pad.Pos);
        MoveTo(c.x, c.y);
        FlashPad(num::rnd(pad.Size2), num::rnd(double(offset) + pad.Size1));
        break;
    }
    case PadOblongX:
    case PadOblongY:
        // Points hold the centres of the two end arcs.
        if (pad.Points.size() < 2)
            return;
        SetPenwidth(num::rnd(2.0 * num::rnd(double(offset) + pad.Size1)));
        Polyline(std::span(pad.Points).first(2));
        break;
    case PadOctagon:
    case PadSquare:
    case PadOctagonX:
    case PadRectX:
    case PadOctagonY:
    case PadRectY: {
        const size_t n = pad.Points.size();
        if (offset <= 0) {
            Polygon(pad.Points.data(), n, false);
            break;
        }
        // The grown corners at the pad's own turn, taken from its first edge.
        const bool octagon = IsOctagonShape(pad.Form);
        const size_t e = octagon ? 1 : 0;
        if (n < e + 2)
            return;
        const double alpha = VectorAngle(pad.Points[e], pad.Points[e + 1]) * DegPerRad;
        // Computing shape points records their extra program-wide.
        const pf::ScopedRestore<int32_t> extra(G.PadShapeExtra);
        std::vector<TFPoint> grown = PadShapePoints(pad.Pos, offset, pad.Size1, pad.Form);
        for (TFPoint& p : grown)
            p = RotateFPoint(p, pad.Pos, -alpha);
        Polygon(grown.data(), std::min(n, grown.size()), false);
        break;
    }
    default:
        break;
    }
}

void TGerberFile::WriteSmdPad(const TObjekt& pad)
{
    if (pad.Points.size() < 4)
        return;
    const double d01 = FPointDistance(pad.Points[0], pad.Points[1]);
    const double d12 = FPointDistance(pad.Points[1], pad.Points[2]);
    double rho = SmdRotation(pad);
    if (rho >= 360)
        rho -= 360;
    auto near = [rho](double a) { return std::abs(rho - a) <= 0.1; };
    const bool straight = near(0) || near(180);
    const bool across = near(90) || near(270);
    if (straight || across) {
        TFPoint centre;
        ObjektCentre(pad, centre);
        const TPoint c = ElementPoint(centre);
        MoveTo(c.x, c.y);
        if (straight)
            FlashRect(num::rnd(d01), num::rnd(d12));
        else
            FlashRect(num::rnd(d12), num::rnd(d01));
        return;
    }
    const std::array<TFPoint, 4> corners = RotatedRectCorners(pad.Points, d01, d12);
    Polygon(corners.data(), corners.size(), false);
}

void TGerberFile::WriteObjekt(TObjekt& obj, int32_t offset, bool clearancePass)
{
    switch (obj.Kind) {
    case KindPad:
        // A hole without copper only makes a gap in a ground plane.
        if (clearancePass || !IsBareHole(obj))
            WritePad(obj, offset);
        break;
    case KindText:
        if (IsHiddenComponentText(obj))
            break;
        for (TObjekt* stroke : obj.Strokes)
            WriteObjekt(*stroke, offset, clearancePass);
        break;
    case KindZone:
    case KindRing:
    case KindTrack:
    case KindSmdPad: {
        // Grown in place for the moment and restored exactly, however this ends.
        std::optional<ScopedGrowth> grown;
        if (offset != 0)
            grown.emplace(obj, num::rnd(2.0 * offset));
        switch (obj.Kind) {
        case KindZone:
            WriteZone(obj, clearancePass);
            break;
        case KindRing:
            WriteRing(obj);
            break;
        case KindTrack:
            WriteTrack(obj);
            break;
        default:
            WriteSmdPad(obj);
            break;
        }
        break;
    }
    default:
        // Old lines and TrueType texts are converted on loading.
        break;
    }
}

void TGerberFile::WriteZone(const TObjekt& zone, bool clearancePass)
{
    const std::vector<TFPoint>& pts = zone.Points;
    if (!zone.Thermal || zone.KeepOut || clearancePass) {
        Polygon(pts.data(), pts.size(), true);
    } else {
        int32_t pitch = zone.AutoHatch ? num::rnd(2.0 * zone.Width) : zone.Param;
        // Finer hatching would only fill the zone with a mess of thin lines.
        if (pitch < 5000)
            pitch = 5000;
        SetPenwidth(pitch / 2);
        const std::vector<TPoint> hatch = ZoneHatchLines(zone, pitch);
        for (size_t k = 0; k + 1 < hatch.size(); k += 2) {
            MoveTo(hatch[k].x, ElementY(hatch[k].y));
            LineTo(hatch[k + 1].x, ElementY(hatch[k + 1].y));
        }
    }
    if (zone.Width > 0 && !pts.empty()) {
        SetPenwidth(zone.Width);
        Polyline(pts);
        const TPoint first = ElementPoint(pts.front());
        if (!(ElementPoint(pts.back()) == first))
            LineTo(first.x, first.y);
    }
}

void TGerberFile::WriteRing(const TObjekt& ring)
{
    const int32_t w = num::rnd(double(ring.Size1) - ring.Size2);
    const int32_t half = num::rnd(w / 2.0);
    const double r = double(ring.Size1) - half;
    const int64_t span = std::abs(int64_t(ring.Spokes) - ring.Width);
    const bool full = span < 100 || span > 359900;
    const TPoint start = ElementPoint(PointOnCircle(ring, r, full ? 0.0 : ring.Spokes / 1000.0));
    const TPoint end = full ? start : ElementPoint(PointOnCircle(ring, r, ring.Width / 1000.0));
    SetPenwidth(w);
    if (!full && start == end) {
        // An arc too short to have two distinct ends: as an arc it would be
        // read as a full circle.
        MoveTo(start.x, start.y);
        LineTo(end.x, end.y);
        return;
    }
    WriteArc(CentrePoint(ring.Pos), start, end, ring.Fill != 0);
}

void TGerberFile::WriteTrack(const TObjekt& track)
{
    const std::vector<TFPoint>& pts = track.Points;
    if (pts.empty())
        return;
    SetPenwidth(track.Width);
    Polyline(pts);
    if (pts.size() < 2)
        return;
    // The round pen gives round ends; a flat end is squared off by a cap
    // reaching half the width beyond the end point.
    if (TrackEndIsFlat(track, true)) {
        const auto cap = TrackEndCapCorners(track, pts[0], penwidth_, VectorAngle(pts[1], pts[0]));
        Polygon(cap.data(), cap.size(), false);
    }
    if (TrackEndIsFlat(track, false)) {
        const size_t n = pts.size();
        const auto cap = TrackEndCapCorners(track, pts[n - 1], penwidth_, VectorAngle(pts[n - 2], pts[n - 1]));
        Polygon(cap.data(), cap.size(), false);
    }
}

void TGerberFile::WritePadThermals(const TObjekt& pad, int layer)
{
    // The pen is not used by the spokes, but its aperture is defined all the same.
    SetPenwidth(num::rnd(pad.Size1 / 1.5 / 100 * pad.Param));
    for (const TCorners& c : PadThermalSpokes(pad, layer, pad.Size1))
        Polygon(c.data(), c.size(), false);
}

void TGerberFile::WriteSmdThermals(const TObjekt& pad)
{
    SetPenwidth(num::rnd(std::min(pad.Size1, pad.Size2) / 3.0 / 100 * pad.Param));
    for (const TCorners& c : SmdThermalSpokes(pad))
        Polygon(c.data(), c.size(), false);
}

void TGerberFile::WriteRegion(const TObjekt& zone) { Polygon(zone.Points.data(), zone.Points.size(), true); }

// --- The file ---

QByteArray TGerberFile::Contents() const
{
    std::string apertures;
    for (const TBlende& a : apertures_) {
        apertures.append("%ADD");
        AppendInt(apertures, a.Id);
        switch (a.Shape) {
        case TBlende::RoundPen:
            apertures.append("C, ");
            apertures.append(GerberMillimetres(a.Size));
            break;
        case TBlende::RoundPad:
            // A plain circle of the outer diameter.
            apertures.append("C, ");
            apertures.append(GerberMillimetres(2 * int64_t(a.Size)));
            break;
        default:
            apertures.append("R, ");
            apertures.append(GerberMillimetres(a.RectX));
            apertures += 'X';
            apertures.append(GerberMillimetres(a.RectY));
            break;
        }
        apertures.append("*%\r\n");
    }
    QByteArray out;
    out.reserve(qsizetype(header_.size() + apertures.size() + body_.size() + 6));
    out.append(header_.data(), qsizetype(header_.size()));
    out.append(apertures.data(), qsizetype(apertures.size()));
    out.append(body_.data(), qsizetype(body_.size()));
    out.append("M02*\r\n");
    return out;
}

void TGerberFile::SaveFile() const { pf::saveFileAtomically(OutputPath, Contents()); }

std::vector<std::string> TGerberFile::BodyLines() const
{
    std::vector<std::string> lines;
    size_t from = 0;
    while (from < body_.size()) {
        const size_t end = body_.find("\r\n", from);
        lines.push_back(body_.substr(from, end - from));
        from = end + 2;
    }
    return lines;
}

}  // namespace plq
