// The marks drawn over a page and taken away again: handles, rubber band,
// moving lines, origin marker, crosshair and snap markers.
#include "wirla/page/overlays.h"

#include "platform/numeric.h"
#include "wirla/page/snapping.h"

#include <algorithm>
#include <cmath>

namespace wirla {

namespace {

// Device pixels with the page's own mapping out of the way; the caller
// restores its mapping.
void textMode(pf::Canvas& canvas)
{
    // Device positions from TDeviceMap already contain Origin, so both origins are zeroed here;
    // otherwise the page's offset would be added a second time.
    canvas.setMapMode(pf::MapMode::Text);
    canvas.setWindowOrg(0, 0);
    canvas.setViewportOrg(0, 0);
}

// Width 0 keeps the line at one pixel whatever the zoom. The mode decides whether a mark can be
// taken back: Copy overwrites the surface, while NotXor restores it when the same shape is drawn
// again.
pf::Pen onePixel(TColor color, pf::PenStyle style = pf::PenStyle::Solid, pf::PenMode mode = pf::PenMode::Copy)
{
    pf::Pen pen;
    pen.width = 0;
    pen.color = color;
    pen.style = style;
    pen.mode = mode;
    return pen;
}

// With a clear brush, rectangles and ellipses leave their inside alone, so a NotXor mark touches
// just its outline.
void clearBrush(pf::Canvas& canvas)
{
    canvas.brush().style = pf::BrushStyle::Clear;
}

// The Draw functions end here so that a NotXor or dotted pen does not leak into whatever is
// painted next. The brush colour is not reset and keeps its last value.
void resetPenBrush(pf::Canvas& canvas)
{
    canvas.setPen(onePixel(pf::clBlack));
    canvas.brush().style = pf::BrushStyle::Solid;
}

}  // namespace

// Scales first, then shifts: at zoom 0.2 with Origin (10, 10), the point (100, 50) lands on pixel
// (30, 20).
QPoint TDeviceMap::ToDevice(TFloatPoint p) const
{
    return {ClampCoord(p.X * Zoom + Origin.x()), ClampCoord(p.Y * Zoom + Origin.y())};
}

// Keeps the fraction, so node handles can add their radius before rounding once.
QPointF TDeviceMap::ToDeviceF(TFloatPoint p) const
{
    return {p.X * Zoom + Origin.x(), p.Y * Zoom + Origin.y()};
}

// ---- selection frame

QRect TSelectionFrame::HandleRect(const TDeviceMap& m, int index, bool rotateMode) const
{
    // The frame is laid around the bounds including the pen, so handles stay clear of thick
    // outlines. HandlePoint and Centre use the geometric bounds instead.
    const QPoint tl = m.ToDevice({BoundsWithPen.Left, BoundsWithPen.Top});
    const QPoint br = m.ToDevice({BoundsWithPen.Right, BoundsWithPen.Bottom});
    const int L = tl.x(), T = tl.y(), R = br.x(), B = br.y();
    const int cx = L + (R - L) / 2, cy = T + (B - T) / 2;
    // A QRect built from two points includes both corners, so one is taken off the right and
    // bottom: with L = 100, r(L - 12, ..., L - 4, ...) covers the eight columns 88 to 95.
    auto r = [](int l, int t, int rr, int b) { return QRect(QPoint(l, t), QPoint(rr - 1, b - 1)); };
    // Resize handles are 8 pixel squares standing 4 pixels off the frame. Index 7 falls under
    // default, as does an index outside 0 to 7.
    if (!rotateMode) {
        switch (index) {
        case 0: return r(L - 12, T - 12, L - 4, T - 4);
        case 1: return r(cx - 4, T - 12, cx + 4, T - 4);
        case 2: return r(R + 4, T - 12, R + 12, T - 4);
        case 3: return r(R + 4, cy - 4, R + 12, cy + 4);
        case 4: return r(R + 4, B + 4, R + 12, B + 12);
        case 5: return r(cx - 4, B + 4, cx + 4, B + 12);
        case 6: return r(L - 12, B + 4, L - 4, B + 12);
        default: return r(L - 12, cy - 4, L - 4, cy + 4);
        }
    }
    // Rotate handles are 16 pixels wide. Those at the corners reach 2 pixels into the frame, those
    // at the middle of a side stand 6 pixels off it.
    switch (index) {
    case 0: return r(L - 14, T - 14, L + 2, T + 2);
    case 1: return r(cx - 8, T - 22, cx + 8, T - 6);
    case 2: return r(R - 2, T - 14, R + 14, T + 2);
    case 3: return r(R + 6, cy - 8, R + 22, cy + 8);
    case 4: return r(R - 2, B - 2, R + 14, B + 14);
    case 5: return r(cx - 8, B + 6, cx + 8, B + 22);
    case 6: return r(L - 14, B - 2, L + 2, B + 14);
    default: return r(L - 22, cy - 8, L - 6, cy + 8);
    }
}

// Searches against the order of drawing, so where handles overlap the one drawn last wins.
// rotateMode must be the one used for drawing, because size and place differ; -1 means no handle
// was hit.
int TSelectionFrame::HandleAt(const TDeviceMap& m, QPoint p, bool rotateMode) const
{
    for (int i = 7; i >= 0; --i)
        if (HandleRect(m, i, rotateMode).contains(p))
            return i;
    return -1;
}

// Adding 4 modulo 8 goes half way round the frame: for handle 2, top right, (2 + 4) % 8 = 6 gives
// the bottom left corner.
TFloatPoint TSelectionFrame::HandlePoint(int index) const
{
    const float cx = (Bounds.Left + Bounds.Right) / 2, cy = (Bounds.Top + Bounds.Bottom) / 2;
    switch ((index + 4) % 8) {
    case 0: return {Bounds.Left, Bounds.Top};
    case 1: return {cx, Bounds.Top};
    case 2: return {Bounds.Right, Bounds.Top};
    case 3: return {Bounds.Right, cy};
    case 4: return {Bounds.Right, Bounds.Bottom};
    case 5: return {cx, Bounds.Bottom};
    case 6: return {Bounds.Left, Bounds.Bottom};
    default: return {Bounds.Left, cy};
    }
}

TFloatPoint TSelectionFrame::Centre() const
{
    return {(Bounds.Left + Bounds.Right) / 2, (Bounds.Top + Bounds.Bottom) / 2};
}

void TSelectionFrame::Draw(pf::Canvas& canvas, const TDeviceMap& m, bool rotateMode) const
{
    textMode(canvas);
    for (int i = 0; i < 8; ++i) {
        const QRect r = HandleRect(m, i, rotateMode);
        if (rotateMode) {
            // QRect's right and bottom are the last pixels inside, while the canvas calls take the
            // first one outside, hence the + 1.
            canvas.invertRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
            continue;
        }
        canvas.setPen(onePixel(pf::clWhite));
        canvas.brush().style = pf::BrushStyle::Solid;
        canvas.brush().color = pf::clBlack;
        canvas.rectangle(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
    }
    resetPenBrush(canvas);
}

// With nothing selected the result is 0 and both rectangles keep their former values, so the count
// has to be checked before they are used.
int TSelectionFrame::Update(const TElementList& list)
{
    int n = 0;
    for (const auto& e : list) {
        if (!e->Selected)
            continue;
        const TFloatRect b = e->GetBounds(nullptr);
        TFloatRect bp;
        {
            // Whether GetBounds counts the pen is steered by a global flag. It is raised for this
            // one measurement and put back, so other users of GetBounds see their own setting.
            const uint8_t old = G.BoundsWithPen;
            G.BoundsWithPen = 1;
            bp = e->GetBounds(nullptr);
            G.BoundsWithPen = old;
        }
        // The first selected element replaces the old rectangles; uniting with them would keep the
        // frame stretched over the previous selection.
        if (n++ == 0) {
            Bounds = b;
            BoundsWithPen = bp;
            continue;
        }
        Bounds = {std::min(Bounds.Left, b.Left), std::min(Bounds.Top, b.Top), std::max(Bounds.Right, b.Right),
                  std::max(Bounds.Bottom, b.Bottom)};
        BoundsWithPen = {std::min(BoundsWithPen.Left, bp.Left), std::min(BoundsWithPen.Top, bp.Top),
                         std::max(BoundsWithPen.Right, bp.Right), std::max(BoundsWithPen.Bottom, bp.Bottom)};
    }
    return n;
}

// ---- node handles

bool TNodeHandles::HasInsertHandles() const
{
    // False without an Element, which lets Count read Element->Kind after this test.
    return Element && (Element->Kind == kPolyline || Element->Kind == kPolygon);
}

// Four nodes give 7 handles on a polyline, with 3 segments, and 8 on a polygon, whose closing
// segment counts too. No nodes must return early, as 2 * n - 1 would be -1.
int TNodeHandles::Count() const
{
    const int n = int(Nodes.size());
    if (!HasInsertHandles() || n == 0)
        return n;
    return Element->Kind == kPolygon ? 2 * n : 2 * n - 1;
}

QRect TNodeHandles::HandleRect(const TDeviceMap& m, int index) const
{
    const int n = int(Nodes.size());
    if (index < n) {
        const QPointF c = m.ToDeviceF(*Nodes[size_t(index)]);
        // The square is 2 * h pixels wide: with x = 50 and h = 4 it covers 46 to 53. The hot
        // node's square grows, and so does its area for hit tests.
        const int h = index == HotIndex ? HotHalfSize : HalfSize;
        const int x = num::rndClamp(c.x()), y = num::rndClamp(c.y());
        return QRect(QPoint(x - h, y - h), QPoint(x + h - 1, y + h - 1));
    }
    // For a polygon of 4 nodes, index 7 gives k = 4, and 4 % 4 leads back to node 0. The index
    // must be below Count(), since nodes and Element are used unchecked.
    const int k = index - n + 1;  // segment from node k-1 to node k (k == n: closing)
    const TFloatPoint a = *Nodes[size_t(k - 1)];
    const TFloatPoint b = *Nodes[size_t(k % n)];
    const QPointF c = m.ToDeviceF(MidPoint(a, b));
    // The radius is half the pen width in pixels, held between 3 and 8: a pen of 40 at zoom 0.2
    // gives 4. Doubling for the hot handle comes after the limit, so it can reach 16.
    double r = std::clamp(Element->Style.PenWidth * m.Zoom / 2, 3.0, 8.0);
    if (index == HotIndex)
        r *= 2;
    return QRect(QPoint(num::rndClamp(c.x() - r), num::rndClamp(c.y() - r)),
                 QPoint(num::rndClamp(c.x() + r + 1) - 1, num::rndClamp(c.y() + r + 1) - 1));
}

// Nodes are tested before insert handles because they are drawn over them. The result uses the
// numbering of HandleRect and HotIndex.
int TNodeHandles::HandleAt(const TDeviceMap& m, QPoint p) const
{
    const int n = int(Nodes.size());
    for (int i = n - 1; i >= 0; --i)
        if (HandleRect(m, i).contains(p))
            return i;
    if (HasInsertHandles())
        for (int i = n; i < Count(); ++i)
            if (HandleRect(m, i).contains(p))
                return i;
    return -1;
}

void TNodeHandles::Draw(pf::Canvas& canvas, const TDeviceMap& m) const
{
    textMode(canvas);
    const int n = int(Nodes.size());
    canvas.brush().style = pf::BrushStyle::Solid;
    // Insert handles go first so that nodes lie on top. Without them Count() equals n and the loop
    // does nothing.
    for (int i = n; i < Count(); ++i) {
        const QRect r = HandleRect(m, i);
        canvas.setPen(onePixel(pf::clWhite));
        canvas.brush().color = pf::clBlue;
        canvas.ellipse(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
    }
    for (int i = 0; i < n; ++i) {
        const QRect r = HandleRect(m, i);
        canvas.setPen(onePixel(pf::clBlack));
        // The white square inset by 2 pixels leaves a black outline with a one pixel red ring
        // inside it.
        if (i == HotIndex) {
            canvas.brush().color = pf::clRed;
            canvas.rectangle(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
            canvas.setPen(onePixel(pf::clWhite));
            canvas.brush().color = pf::clWhite;
            canvas.rectangle(r.left() + 2, r.top() + 2, r.right() - 1, r.bottom() - 1);
            continue;
        }
        canvas.brush().color = pf::clWhite;
        canvas.rectangle(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
    }
    resetPenBrush(canvas);
}

// ---- rubber band, lines, markers

void TRubberBand::Draw(pf::Canvas& canvas, const TDeviceMap& m) const
{
    textMode(canvas);
    // A band pulled up or to the left has its corners swapped; they are ordered before use. Rect
    // and EllipseMode must stay unchanged until the second draw has removed the band.
    const TFloatRect r = OrderFloatRect(Rect);
    const QPoint a = m.ToDevice(RoundPoint({r.Left, r.Top}));
    const QPoint b = m.ToDevice(RoundPoint({r.Right, r.Bottom}));
    canvas.setPen(onePixel(pf::clNavy, pf::PenStyle::Dot, pf::PenMode::NotXor));
    clearBrush(canvas);
    canvas.rectangle(a.x(), a.y(), b.x(), b.y());
    if (EllipseMode)
        canvas.ellipse(a.x(), a.y(), b.x(), b.y());
    resetPenBrush(canvas);
}

void DrawMovingLine(pf::Canvas& canvas, const TDeviceMap& m, bool vertical, float position, bool marked)
{
    textMode(canvas);
    const TColor color = marked ? G.SelectionColor : pf::clBlue;
    canvas.setPen(onePixel(color, pf::PenStyle::Dash, pf::PenMode::NotXor));
    canvas.brush().style = pf::BrushStyle::Solid;
    canvas.brush().color = pf::clWhite;
    // The line spans the clip box, so removing it completely takes the same clip, position and
    // marked value as drawing it.
    const QRect clip = canvas.clipBox();
    // The position serves as both coordinates, and just the one across the line is read
    // afterwards.
    const QPoint d = m.ToDevice(RoundPoint({position, position}));
    if (vertical) {
        canvas.moveTo(d.x(), clip.top());
        canvas.lineTo(d.x(), clip.bottom() + 1);
    } else {
        canvas.moveTo(clip.left(), d.y());
        canvas.lineTo(clip.right() + 1, d.y());
    }
    resetPenBrush(canvas);
}

// Both corners are included, giving 2 * Radius + 1 pixels, 11 for a radius of 5, the same extent
// as the disc. It follows Position, so HitTest ignores a marker on the move.
QRect TOriginMarker::DeviceRect(const TDeviceMap& m) const
{
    const QPoint c = m.ToDevice(Position);
    return QRect(QPoint(c.x() - Radius, c.y() - Radius), QPoint(c.x() + Radius, c.y() + Radius));
}

namespace {
void originDisc(pf::Canvas& canvas, const TDeviceMap& m, TFloatPoint p, int radius, pf::PenMode mode)
{
    textMode(canvas);
    const QPoint c = m.ToDevice(p);
    canvas.setPen(onePixel(pf::clBlack, pf::PenStyle::Solid, mode));
    canvas.brush().style = pf::BrushStyle::Solid;
    canvas.brush().color = pf::clRed;
    canvas.ellipse(c.x() - radius, c.y() - radius, c.x() + radius + 1, c.y() + radius + 1);
    resetPenBrush(canvas);
}
}  // namespace

void TOriginMarker::Draw(pf::Canvas& canvas, const TDeviceMap& m) const
{
    originDisc(canvas, m, Position, Radius, pf::PenMode::Copy);
}

// Must be called again before MovingPosition changes, or the old disc stays behind.
void TOriginMarker::DrawMoving(pf::Canvas& canvas, const TDeviceMap& m) const
{
    originDisc(canvas, m, MovingPosition, Radius, pf::PenMode::NotXor);
}

void TCrosshair::Draw(pf::Canvas& canvas, const TDeviceMap& m) const
{
    textMode(canvas);
    canvas.setPen(onePixel(pf::clBlue, pf::PenStyle::Solid, pf::PenMode::NotXor));
    clearBrush(canvas);
    const QRect clip = canvas.clipBox();
    const QPoint c = m.ToDevice(Position);
    // Both lines pass through the pixel at c, and NotXor twice restores it, so the crossing itself
    // shows the page.
    canvas.moveTo(clip.left(), c.y());
    canvas.lineTo(clip.right() + 1, c.y());
    canvas.moveTo(c.x(), clip.top());
    canvas.lineTo(c.x(), clip.bottom() + 1);
    // The square covers 11 pixels, c - 5 to c + 5. Snapped and Position must not change between
    // drawing and removing.
    if (Snapped) {
        canvas.setPen(onePixel(pf::clRed, pf::PenStyle::Solid, pf::PenMode::NotXor));
        canvas.rectangle(c.x() - 5, c.y() - 5, c.x() + 6, c.y() + 6);
    }
    resetPenBrush(canvas);
}

void TConnectionMarkers::Draw(pf::Canvas& canvas, const TDeviceMap& m, bool shown) const
{
    textMode(canvas);
    canvas.setPen(onePixel(pf::clRed, pf::PenStyle::Solid, pf::PenMode::NotXor));
    clearBrush(canvas);
    for (const TFloatPoint& p : shown ? Shown : Pending) {
        // Half the side is about 5 pixels expressed in world units, but at least 3 units: zoom 0.2
        // gives 25 units, zoom 2.5 gives floor(2) and is raised to 3.
        const double units = std::max(3.0, std::floor(5 / m.Zoom));
        const QPoint a = m.ToDevice({float(num::rndf(p.X) - units), float(num::rndf(p.Y) - units)});
        const QPoint b = m.ToDevice({float(num::rndf(p.X) + units), float(num::rndf(p.Y) + units)});
        canvas.rectangle(a.x(), a.y(), b.x() + 1, b.y() + 1);
    }
    resetPenBrush(canvas);
}

// Near duplicates are refused because two NotXor squares on the same spot would cancel each other
// and leave no marker.
void TConnectionMarkers::AddPoint(std::vector<TFloatPoint>& list, TFloatPoint p)
{
    for (const TFloatPoint& q : list)
        if (AlmostSamePoint(p, q))
            return;
    list.push_back(p);
}

}  // namespace wirla
