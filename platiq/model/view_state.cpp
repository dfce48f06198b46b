/*
 * Holds the editor's single global state and the small helpers around it: view mapping, point
 * geometry, spoke bits, colours and text. Board units reach the screen by two routes.
 * SetBoardViewMapping describes the view and CanvasMapping turns that into a canvas mapping with
 * integer results, while the WorldToScreen functions compute unrounded pixels directly from the
 * zoom and a scroll offset. Both flip y, which grows upwards on the board and downwards on the
 * screen; only the mapping can also mirror the board. The view and colour helpers read G on each
 * call, so a changed setting counts from the next call.
 */
#include "platiq/model/view_state.h"

#include "platform/binary_io.h"
#include "platform/canvas_mapping.h"
#include "platform/format.h"
#include "platform/numeric.h"

#include <QImage>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace plq {

TPlqState G;
thread_local int32_t TPlqState::PadShapeExtra = 0;

TColorTable StandardColors()
{
    return {0x000000, 0xF96A1E, 0x0000FF, 0x00BA00, 0x04D7E1, 0x147CC2,
            0x62B6EE, 0xFFFFFF, 0xD7D7D7, 0xFDE351, 0x464646, 0xAAAAAA};
}

void ResetState()
{
    // Pointers in the state become null without their targets being deleted, so widgets have to be
    // set again afterwards. The static PadShapeExtra is not part of the assignment, and the next
    // line resets it for the calling thread only.
    G = TPlqState();
    TPlqState::PadShapeExtra = 0;
}

// --- Mapping ---

namespace {

// Window extent against which the zoom is expressed: at zoom 0.001, 100000 board units span a
// viewport of 100 pixels.
constexpr int32_t MappingUnits = 100000;

TPoint ViewOffset()
{
    // Modes other than 0, 1 and 3 draw from the origin, without an offset.
    switch (G.ViewMode) {
    case 0:
        return G.BoardScrollPos;
    case 1:
    case 3:
        return G.ViewOrigin;
    default:
        return {};
    }
}

}  // namespace

TViewMapping SetBoardViewMapping()
{
    TViewMapping m;
    m.Mode = MappingMode::Isotropic;
    if (G.RealAnsichtOn && G.RealAnsichtUnten && !G.Antialias) {
        // The bottom side seen from below: x mirrored about the board's centre line.
        m.WindowExt = {-MappingUnits, -MappingUnits};
        // With width 1600000, zoom 0.001 and no scrolling, x = 1600000 lands on pixel 0 and x = 0
        // on pixel 1600.
        m.WindowOrg = {G.PlatineWidth, 0};
    } else {
        m.WindowExt = {MappingUnits, -MappingUnits};
        m.WindowOrg = {0, 0};
    }
    const int32_t ext = num::rnd(MappingUnits * G.Zoom);
    m.ViewportExt = {ext, ext};
    m.ViewportOrg = {-G.BoardScrollPos.x, -G.BoardScrollPos.y};
    return m;
}

pf::Mapping CanvasMapping(const TViewMapping& m)
{
    pf::Mapping canvas;
    switch (m.Mode) {
    case MappingMode::Text:
        canvas.setMode(pf::MapMode::Text);
        break;
    case MappingMode::Isotropic:
        canvas.setMode(pf::MapMode::Isotropic);
        break;
    case MappingMode::Anisotropic:
        canvas.setMode(pf::MapMode::Anisotropic);
        break;
    }
    // Mode first, then window extent before viewport extent: the order GDI requires for isotropic
    // mapping.
    canvas.setWindowExt(m.WindowExt.x, m.WindowExt.y);
    canvas.setViewportExt(m.ViewportExt.x, m.ViewportExt.y);
    canvas.setWindowOrg(m.WindowOrg.x, m.WindowOrg.y);
    canvas.setViewportOrg(m.ViewportOrg.x, m.ViewportOrg.y);
    return canvas;
}

TPoint LogicalToDevice(const TViewMapping& m, TPoint p)
{
    const QPoint d = CanvasMapping(m).toDevice(QPoint(p.x, p.y));
    return {d.x(), d.y()};
}

QRect DeviceArea(const TViewMapping& m, const TRect& r, int margin)
{
    const TPoint a = LogicalToDevice(m, {r.Left, r.Top});
    const TPoint b = LogicalToDevice(m, {r.Right, r.Bottom});
    // The y flip, and x when mirrored, swaps the corners, hence min and max. A QRect built from
    // two points includes both: 10 to 20 is 11 pixels wide, 15 with a margin of 2.
    QRect area(QPoint(std::min(a.x, b.x), std::min(a.y, b.y)), QPoint(std::max(a.x, b.x), std::max(a.y, b.y)));
    return area.adjusted(-margin, -margin, margin, margin);
}

namespace {
// The one snapshot; G.ViewSnapshot points at it while it exists.
QImage& SnapshotStore()
{
    static QImage image;
    return image;
}
}  // namespace

void SnapshotBoardView(const QImage& viewPixels)
{
    SnapshotStore() = viewPixels.convertToFormat(QImage::Format_RGB32);
    G.ViewSnapshot = &SnapshotStore();
}

void FreeViewSnapshot()
{
    G.ViewSnapshot = nullptr;
    SnapshotStore() = QImage();
}

TFPoint ScreenToWorld(TPoint pixel)
{
    // The pixel is relative to the paint box, which itself moves with scrolling, so no view offset
    // is added. This inverts WorldToScreen only where that offset is zero. Zoom must not be 0.
    return MakeFPoint(pixel.x / G.Zoom, -pixel.y / G.Zoom);
}

double WorldToScreenX(double x) { return x * G.Zoom - ViewOffset().x; }
double WorldToScreenY(double y) { return -y * G.Zoom - ViewOffset().y; }

TFPoint WorldToScreen(TFPoint p) { return MakeFPoint(WorldToScreenX(p.x), WorldToScreenY(p.y)); }

// --- Points ---

TFPoint MakeFPoint(double x, double y) { return {static_cast<float>(x), static_cast<float>(y)}; }

TPoint FPointToPoint(TFPoint p) { return {num::rnd(p.x), num::rnd(p.y)}; }

TFPoint PointToFPoint(TPoint p) { return MakeFPoint(p.x, p.y); }

TFPoint RotateFPoint(TFPoint p, TFPoint centre, double angle)
{
    const double a = angle * std::numbers::pi / 180.0;
    const double c = std::cos(a);
    const double s = std::sin(a);
    const double dx = double(p.x) - centre.x;
    const double dy = double(p.y) - centre.y;
    return MakeFPoint(centre.x + c * dx - s * dy, centre.y + s * dx + c * dy);
}

void RotatePointList(std::vector<TFPoint>& points, TFPoint centre, double angle)
{
    for (TFPoint& p : points)
        p = RotateFPoint(p, centre, angle);
}

double VectorAngle(TFPoint p1, TFPoint p2)
{
    constexpr double pi = std::numbers::pi;
    const double dx = double(p2.x) - p1.x;
    const double dy = double(p2.y) - p1.y;
    double a = 0;
    // Each quadrant uses a ratio that is positive there, so atan stays between 0 and pi/2 and the
    // quadrant's start is added. From (0,0) to (-1,1) gives pi/4 + pi. Coincident points give 0.
    if (dx > 0 && dy < 0)
        a = std::atan(-dy / dx);
    else if (dx < 0 && dy < 0)
        a = std::atan(dx / dy) + pi / 2;
    else if (dx < 0 && dy > 0)
        a = std::atan(dy / -dx) + pi;
    else if (dx > 0 && dy > 0)
        a = std::atan(dx / dy) + 3 * pi / 2;
    else if (dx == 0 && dy < 0)
        a = pi / 2;
    else if (dx < 0 && dy == 0)
        a = pi;
    else if (dx == 0 && dy > 0)
        a = 3 * pi / 2;
    // Just above the +x axis the sum can round up to a full turn, which must wrap to 0.
    if (a >= 2 * pi)
        a -= 2 * pi;
    return a;
}

TFPoint InterpolateFPoint(TFPoint a, TFPoint b, double fx, double fy)
{
    // The fractions run from b back to a: 0 gives b, 1 gives a. With a.x = 0, b.x = 10 and fx =
    // 0.25, x is 7.5.
    return MakeFPoint(b.x - (double(b.x) - a.x) * fx, b.y - (double(b.y) - a.y) * fy);
}

double FPointDistance(TFPoint p1, TFPoint p2)
{
    return std::hypot(double(p2.x) - p1.x, double(p2.y) - p1.y);
}

std::array<TFPoint, 4> RotatedRectCorners(const std::vector<TFPoint>& corners, double w, double h)
{
    std::array<TFPoint, 4> r{};
    // Too few corners give four points at (0,0).
    if (corners.size() < 3)
        return r;
    const double cx = (double(corners[0].x) + corners[2].x) / 2;
    const double cy = (double(corners[0].y) + corners[2].y) / 2;
    const TFPoint centre = MakeFPoint(cx, cy);
    const double angle = VectorAngle(corners[0], corners[1]) * 180.0 / std::numbers::pi;
    r = {MakeFPoint(cx - w / 2, cy + h / 2), MakeFPoint(cx + w / 2, cy + h / 2),
         MakeFPoint(cx + w / 2, cy - h / 2), MakeFPoint(cx - w / 2, cy - h / 2)};
    // VectorAngle measures clockwise but RotateFPoint turns counter-clockwise, hence the minus
    // sign.
    for (TFPoint& p : r)
        p = RotateFPoint(p, centre, -angle);
    return r;
}

bool SamePoint(TPoint p1, TPoint p2) { return p1 == p2; }

bool PointsNear(TPoint p1, TPoint p2, int32_t tol)
{
    // Widened to 64 bits so that distant coordinates cannot overflow. The tolerance is a square:
    // an offset of (3,4) passes with tol 4.
    return std::abs(int64_t(p1.x) - p2.x) <= tol && std::abs(int64_t(p1.y) - p2.y) <= tol;
}

bool SameRoundedFPoint(TFPoint p1, TFPoint p2) { return FPointToPoint(p1) == FPointToPoint(p2); }

bool FPointsNear(TFPoint p1, TFPoint p2, double tol)
{
    // Rounding comes first, so 2.4 and 2.6 become 2 and 3 and fail a tolerance of 0.5.
    const TPoint a = FPointToPoint(p1);
    const TPoint b = FPointToPoint(p2);
    return std::abs(double(a.x) - b.x) <= tol && std::abs(double(a.y) - b.y) <= tol;
}

bool SegmentIntersection(TFPoint p1, TFPoint p2, TFPoint p3, TFPoint p4, TFPoint& crossing)
{
    const double d1x = double(p2.x) - p1.x, d1y = double(p2.y) - p1.y;
    const double d2x = double(p4.x) - p3.x, d2y = double(p4.y) - p3.y;
    const double det = d1x * d2y - d1y * d2x;
    // Parallel segments, even overlapping ones, and segments of zero length report no crossing and
    // leave `crossing` untouched.
    if (det == 0)
        return false;
    const double ex = double(p3.x) - p1.x, ey = double(p3.y) - p1.y;
    // t and u are the positions along the first and second segment. (0,0)-(10,0) against
    // (4,-5)-(4,5) has det 100, t 0.4 and u 0.5, so they cross at (4,0). Touching end points
    // count.
    const double t = (ex * d2y - ey * d2x) / det;
    const double u = (ex * d1y - ey * d1x) / det;
    if (t < 0 || t > 1 || u < 0 || u > 1)
        return false;
    crossing = MakeFPoint(p1.x + t * d1x, p1.y + t * d1y);
    return true;
}

TFPoint PixelCentre(TFPoint p) { return MakeFPoint(num::rnd(p.x) + 0.5, num::rnd(p.y) + 0.5); }

// --- Spoke bits ---

namespace {

uint8_t SwapBits(uint8_t v, int a, int b)
{
    const int ba = (v >> a) & 1;
    const int bb = (v >> b) & 1;
    // Flipping both bits when they differ exchanges them.
    if (ba != bb)
        v ^= static_cast<uint8_t>((1 << a) | (1 << b));
    return v;
}

}  // namespace

// Moves each spoke on by 45 degrees, the last wrapping to the first: 0x81 becomes 0x03.
uint8_t RotateSpokeBits(uint8_t bits) { return static_cast<uint8_t>((bits << 1) | (bits >> 7)); }

uint8_t MirrorSpokeBitsH(uint8_t bits)
{
    // Maps angle a to 180 - a, so the spokes at 90 and 270 degrees (bits 2 and 6) stay.
    return SwapBits(SwapBits(SwapBits(bits, 0, 4), 1, 3), 5, 7);
}

uint8_t MirrorSpokeBitsV(uint8_t bits)
{
    // Maps angle a to 360 - a, so bits 0 and 4 stay.
    return SwapBits(SwapBits(SwapBits(bits, 1, 7), 2, 6), 3, 5);
}

// --- Colours ---

TColor LayerColor(int layer)
{
    if (layer >= 1 && layer <= 7)
        return G.Colors[static_cast<size_t>(layer)];
    return 0xFFFFFF;
}

TColor InvertColor(TColor c) { return (~c) & 0x00FFFFFF; }

bool IsDarkBackground()
{
    const TColor c = G.Colors[0];
    // The channel sum reaches at most 765, so the limit is about half: 0x7F7F7F (381) is dark,
    // 0x808080 (384) is not.
    return (c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF) < 383;
}

TColor HighlightColor() { return IsDarkBackground() ? 0xFFAAFF : 0xFF00FF; }

// --- Text and streams ---

QString FormatLength(int decimals, double value)
{
    const bool mil = G.UnitMil != 0;
    if (decimals < 0)
        decimals = mil ? 1 : 3;
    const QLocale locale;
    // A mil is 254 board units and a millimetre 10000, so 25400 shows as 100.0 mil or 2.540 mm.
    const QString number = pf::FloatToStrF(mil ? value / 254 : value / 10000, pf::FloatFormat::Fixed, 6,
                                           decimals, &locale);
    return number + (mil ? QStringLiteral(" mil") : QStringLiteral(" mm"));
}

QString ReadStreamString(pf::BinaryReader& reader)
{
    const int32_t length = reader.i32();
    if (length <= 0)
        return {};
    return reader.cp1252(length);
}

}  // namespace plq
