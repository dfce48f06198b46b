// The selection tool of the page editor: what a press picks (node, frame
// handle, magnetic line, segment, label, the selection, a rubber band), the
// drags with their NOT-XOR previews over a page repainted without the
// dragged elements, the transforms applied at the release (one undo step
// each), right-click pop-ups, double clicks, hover cursors and link tips,
// placing pasted elements and symbols dragged in from the library.
#include "wirla/page/page_tools.h"

#include "platform/numeric.h"
#include "platform/scoped_value.h"
#include "wirla/elements/bauteil.h"
#include "wirla/elements/bemassung.h"
#include "wirla/elements/bezier.h"
#include "wirla/elements/numbering.h"
#include "wirla/elements/polyline.h"
#include "wirla/elements/text.h"

#include <QByteArrayView>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace wirla {

namespace {

TFloatPoint add(TFloatPoint a, TFloatPoint b) { return {a.X + b.X, a.Y + b.Y}; }
TFloatPoint sub(TFloatPoint a, TFloatPoint b) { return {a.X - b.X, a.Y - b.Y}; }

bool isPolyKind(const TElement& e) { return e.Kind == kPolyline || e.Kind == kPolygon; }

// Angles are kept in radians; handleMove divides by this to round in degrees and multiplies by it
// again. 90 * kDeg is M_PI / 2.
constexpr double kDeg = M_PI / 180;

// Draws an element in NOT-XOR, also while it is hidden for its drag.
void drawXor(pf::Canvas& c, TElement& e)
{
    // NOT-XOR is its own inverse: drawing the same geometry a second time takes the picture off
    // again, and the preview toggles below rely on that. Visible is raised only for this call, so
    // an element hidden for its drag stays left out of page repaints.
    pf::ScopedValue visible(e.Visible, uint8_t(1));
    c.setRop2(pf::PenMode::NotXor);
    e.Draw(c);
    c.setRop2(pf::PenMode::Copy);
}

// One unit becomes one pixel with both origins at zero, for marks whose size is given in pixels.
// Points must have gone through Map().ToDevice before they are drawn this way; onCanvas puts the
// page mapping back afterwards.
void deviceMapping(pf::Canvas& c)
{
    c.setMapMode(pf::MapMode::Text);
    c.setWindowOrg(0, 0);
    c.setViewportOrg(0, 0);
}

// The pen itself carries the NOT-XOR mode, so marks drawn with it are erased by drawing them again
// unchanged.
pf::Pen thinPen(TColor color, pf::PenStyle style = pf::PenStyle::Solid)
{
    pf::Pen pen;
    pen.width = 0;
    pen.color = color;
    pen.style = style;
    pen.mode = pf::PenMode::NotXor;
    return pen;
}

QString lengthLabel()
{
    return G.Language == 0   ? QStringLiteral("Länge:")
           : G.Language == 2 ? QStringLiteral("Longueur:")
                             : QStringLiteral("Length:");
}

// Adds up the segments between neighbouring points. The points (0,0), (3,0), (3,4) give 3 + 4 = 7.
// A closing edge from the last point to the first is not counted, and fewer than two points give
// 0.
double polylineLength(const TPointElement& e)
{
    double len = 0;
    for (size_t i = 1; i < e.Points.size(); ++i)
        len += PointDistance(e.Points[i - 1], e.Points[i]);
    return len;
}

// Connection points bucketed by whole units, so that finding the points of
// other elements that meet one of them does not compare every pair.
class TPointIndex {
public:
    // Stores copies of the points, so the index describes where they were when it was built and
    // does not follow later moves.
    explicit TPointIndex(const std::vector<TFloatPoint*>& points)
    {
        for (TFloatPoint* p : points)
            cells_[key(int(std::floor(p->X)), int(std::floor(p->Y)))].push_back(*p);
    }
    // Two nearly equal points can lie on both sides of a whole unit, such as 9.99 in cell 9 and
    // 10.01 in cell 10, so the eight neighbouring cells are searched as well. This holds as long
    // as the tolerance of AlmostSamePoint does not exceed one unit.
    bool Contains(TFloatPoint p) const
    {
        const int x = int(std::floor(p.X)), y = int(std::floor(p.Y));
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                const auto it = cells_.find(key(x + dx, y + dy));
                if (it == cells_.end())
                    continue;
                for (const TFloatPoint& q : it->second)
                    if (AlmostSamePoint(p, q))
                        return true;
            }
        return false;
    }

private:
    // x goes into the upper 32 bits and y into the lower ones. The cast to unsigned stops a
    // negative y from spreading its sign into the half of x: (1, -1) becomes 0x1FFFFFFFF.
    static int64_t key(int x, int y) { return (int64_t(x) << 32) ^ uint32_t(y); }
    std::unordered_map<int64_t, std::vector<TFloatPoint>> cells_;
};

// The points of an unselected element that follow a moved selection.
void followingPoints(TElement& e, std::vector<TFloatPoint*>& out)
{
    // Hands out pointers into the element's own storage, so they hold only until its point vector
    // changes size or the element is deleted. Kinds without a case contribute nothing and stay
    // where they are.
    switch (e.Kind) {
    case kPolyline:
        for (TFloatPoint& p : static_cast<TPointElement&>(e).Points)
            out.push_back(&p);
        break;
    case kLinie:
        out.push_back(&static_cast<TLinie&>(e).P1);
        out.push_back(&static_cast<TLinie&>(e).P2);
        break;
    // Just the two ends of a curve follow; the points between them stay put. A curve with a single
    // point enters it once, since a point listed twice would be shifted twice.
    case kBezier: {
        auto& pts = static_cast<TPointElement&>(e).Points;
        if (!pts.empty()) {
            out.push_back(&pts.front());
            if (pts.size() > 1)
                out.push_back(&pts.back());
        }
        break;
    }
    case kLPunkt:
        out.push_back(&static_cast<TLPunkt&>(e).Center);
        break;
    default:
        break;
    }
}

}  // namespace

// ---------------------------------------------------------------- helpers

void TPageTools::onCanvas(const std::function<void(pf::Canvas&)>& f)
{
    // Without a canvas the callback does not run at all, so state that must change in any case,
    // such as the Shown flags of the toggles, is changed outside it.
    if (!canvas_)
        return;
    // The zoom globals are set for the duration of the callback. The callback may leave another
    // mapping or pen mode behind, because both are reset after it.
    pf::ScopedValue zx(G.ZoomX, double(ed_.Zoom())), zy(G.ZoomY, double(ed_.Zoom()));
    ed_.SetMapping(*canvas_);
    f(*canvas_);
    canvas_->setRop2(pf::PenMode::Copy);
    ed_.SetMapping(*canvas_);
}

std::vector<TElement*> TPageTools::movingElements()
{
    // A dragged label or body contact replaces the selection here: selectPress grabs it without
    // selecting its component, so the loop below would not find it. The pointers returned do not
    // own the elements.
    if (label_)
        return {label_};
    std::vector<TElement*> out;
    for (const auto& e : ed_.Elements())
        if (e->Selected)
            out.push_back(e.get());
    return out;
}

TFloatRect TPageTools::movingBounds()
{
    if (label_)
        return label_->GetBounds(nullptr);
    Frame.Update(ed_.Elements());
    return Frame.Bounds;
}

// Needs rubberBandElements_ to be filled already, so moveSelection calls PrepareRubberBand first.
void TPageTools::hideSelectedElements()
{
    // The page is repainted without them; their previews stand in for them
    // until the release.
    for (TElement* e : movingElements())
        if (e->Visible) {
            e->Visible = 0;
            // Records just the elements switched off here. One that was invisible before the drag
            // is not entered and therefore stays invisible after showHiddenElements.
            hidden_.push_back(e);
        }
    for (TElement* e : rubberBandElements_)
        if (e->Visible) {
            e->Visible = 0;
            hidden_.push_back(e);
        }
    requestRepaint();
}

void TPageTools::showHiddenElements()
{
    // hidden_ holds plain pointers, so this has to run before an element in it can be deleted.
    // finishMove therefore calls it ahead of finishFollowers, which may remove polylines.
    for (TElement* e : hidden_)
        e->Visible = 1;
    if (!hidden_.empty())
        requestRepaint();
    hidden_.clear();
}

TFloatPoint* TPageTools::draggedNode()
{
    // The pointer is fetched anew at each use instead of being kept, because inserting a vertex
    // can relocate the points. An index outside the node list gives null, which callers have to
    // test.
    if (!nodeElement_ || nodeIndex_ < 0)
        return nullptr;
    std::vector<TFloatPoint*> nodes;
    nodeElement_->GetNodes(nodes);
    return nodeIndex_ < int(nodes.size()) ? nodes[size_t(nodeIndex_)] : nullptr;
}

// ---------------------------------------------------------------- previews

void TPageTools::buildMoveKey()
{
    // Renders the moving elements once into a bitmap, so that a step of the drag costs a pixel XOR
    // instead of a full redraw. The built flag is set before the early returns: when no key can be
    // made, moveKey_ stays null, drawMovePreview draws the elements themselves, and the attempt is
    // not repeated at each step.
    moveKeyBuilt_ = true;
    moveKeyZoom_ = ed_.Zoom();
    moveKey_ = QImage();
    if (!canvas_ || !canvas_->rasterImage())
        return;
    const std::vector<TElement*> moving = movingElements();
    QRect box;
    onCanvas([&](pf::Canvas& c) {
        for (TElement* e : moving) {
            ed_.SetMapping(c);
            const TIntRect r = e->DeviceRect(c);
            box |= QRect(QPoint(r.Left, r.Top), QPoint(r.Right, r.Bottom));
        }
    });
    // The size is multiplied in 64 bits so that a huge box at high zoom cannot overflow. The limit
    // is 2^23 pixels: 4096 by 2048 is exactly that and still gets a key.
    box.adjust(-3, -3, 3, 3);
    // Beyond a few million pixels the elements are drawn one by one instead.
    if (box.isEmpty() || int64_t(box.width()) * box.height() > (int64_t(1) << 23))
        return;
    QImage img(box.size(), QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        // This scope ends the canvas and puts ed_.Origin back before the picture is inverted and
        // stored.
        pf::Canvas kc(img);
        pf::ScopedValue zx(G.ZoomX, double(ed_.Zoom())), zy(G.ZoomY, double(ed_.Zoom()));
        // Shifts the origin so that the corner of the box lands on pixel (0,0). With an origin of
        // x = 20 and a box starting at x = 120, the temporary origin is -100, and what was drawn
        // at 120 now falls on 0.
        pf::ScopedValue origin(ed_.Origin, ed_.Origin - box.topLeft());
        for (TElement* e : moving) {
            ed_.SetMapping(kc);
            drawXor(kc, *e);
        }
        ed_.SetMapping(kc);
    }
    if (canvas_)
        ed_.SetMapping(*canvas_);
    // NOT-XOR on white leaves ~key: the key is the inverted picture.
    img.invertPixels();
    moveKey_ = std::move(img);
    // Kept relative to the page origin, so a changed ed_.Origin needs no new key. A different zoom
    // does, which drawMovePreview checks through moveKeyZoom_.
    moveKeyOrigin_ = box.topLeft() - ed_.Origin;
}

void TPageTools::xorMoveKey(QPoint offset)
{
    // Gives the same pixels as drawing in NOT-XOR. Where a black pen drew, the key byte is FF, so
    // a page byte F0 becomes 0F, just as ~(F0 ^ 00) would. Where nothing was drawn the key is 0
    // and the page is unchanged. A second call with the same offset restores the page.
    QImage* dst = canvas_ ? canvas_->rasterImage() : nullptr;
    if (!dst)
        return;
    const QRect target = QRect(moveKeyOrigin_ + ed_.Origin + offset, moveKey_.size()) & dst->rect();
    if (target.isEmpty())
        return;
    // When the key sticks out of the image, copying starts inside it. A key placed at x = -30 is
    // clipped to 0, so its columns are read from 30 on.
    const QPoint from = target.topLeft() - (moveKeyOrigin_ + ed_.Origin + offset);
    for (int y = 0; y < target.height(); ++y) {
        auto* d = reinterpret_cast<uint32_t*>(dst->scanLine(target.top() + y)) + target.left();
        const auto* k = reinterpret_cast<const uint32_t*>(moveKey_.constScanLine(from.y() + y)) + from.x();
        // The mask limits the XOR to the three colour bytes and leaves the top byte of the
        // destination as it was.
        for (int x = 0; x < target.width(); ++x)
            d[x] ^= k[x] & 0x00FFFFFFu;
    }
    // The pixels were written straight into the image and not through drawing calls, so the
    // changed area is reported by hand.
    canvas_->markChanged(target);
}

// Works as a toggle: one call draws, the next erases. The erasing call must find the same
// dragDelta_ as the drawing one, so callers erase first, then change the delta, then draw again.
void TPageTools::drawMovePreview()
{
    moveShown_ = !moveShown_;
    const TFloatPoint d = dragDelta_;
    const TFloatPoint back{-d.X, -d.Y};
    // The key is renewed only when the preview is about to be drawn. Renewing it for an erasing
    // call could XOR a different picture and leave remains on the page.
    if (moveShown_ && (!moveKeyBuilt_ || moveKeyZoom_ != ed_.Zoom()))
        buildMoveKey();
    onCanvas([&](pf::Canvas& c) {
        const std::vector<TElement*> moving = movingElements();
        const bool any = !moving.empty();
        if (!moveKey_.isNull()) {
            const double z = ed_.Zoom();
            // The offset is rounded to whole pixels: a delta of 25 units at zoom 0.5 is 12.5
            // pixels before rounding. The erasing call rounds the same values and so hits the same
            // pixels.
            xorMoveKey(QPoint(int(num::rnd(d.X * z)), int(num::rnd(d.Y * z))));
        } else {
            // Draw works from the element's own coordinates, so each element is moved, drawn and
            // moved back. Its real position does not change until the release.
            for (TElement* e : moving) {
                e->MoveBy(d);
                ed_.SetMapping(c);
                drawXor(c, *e);
                e->MoveBy(back);
            }
        }
        if (any && hasGrip_) {
            const QPoint g = Map().ToDevice(add(gripPoint_, d));
            // The arms of the grip cross stand for 10 units but stay between 3 and 40 pixels: zoom
            // 1 gives 10, zoom 0.1 gives 3 and zoom 8 gives 40.
            const int a = std::clamp(int(num::rnd(ed_.Zoom() * 10.0)), 3, 40);
            deviceMapping(c);
            c.setPen(thinPen(pf::clBlue));
            c.moveTo(g.x() - a, g.y() - a);
            c.lineTo(g.x() + a + 1, g.y() + a + 1);
            c.moveTo(g.x() - a, g.y() + a);
            c.lineTo(g.x() + a + 1, g.y() - a - 1);
        }
        if (rubberBandElements_.empty())
            return;
        // The followers' points are shifted before any of these elements is drawn, since one
        // element may own several of them and has to appear with its final shape. The points go
        // back afterwards.
        for (TFloatPoint* p : connectedPoints_)
            *p = add(*p, d);
        for (TElement* e : rubberBandElements_) {
            ed_.SetMapping(c);
            drawXor(c, *e);
        }
        for (TFloatPoint* p : connectedPoints_)
            *p = add(*p, back);
    });
}

void TPageTools::drawNodePreview()
{
    nodeShown_ = !nodeShown_;
    TFloatPoint* node = draggedNode();
    if (!node)
        return;
    // The node is changed in place for the drawing and then restored exactly from this copy, so no
    // rounding error builds up over many steps.
    const TFloatPoint keep = *node;
    *node = add(keep, dragDelta_);
    onCanvas([&](pf::Canvas& c) {
        TElement& e = *nodeElement_;
        const bool dimPreview = e.Kind == kBemassung && static_cast<TBemassung&>(e).DimKind == 0 && nodeIndex_ == 2;
        pf::ScopedValue dim(G.DimensionPreview, uint8_t(dimPreview ? 1 : 0));
        drawXor(c, e);
    });
    *node = keep;
    // The length is measured with the node at its dragged place. This runs on erasing calls too,
    // but a step ends with the drawing call, so the length for the new delta is the last one
    // reported.
    if (nodeElement_->Kind == kPolyline && ed_.OnHoverComponent) {
        *node = add(keep, dragDelta_);
        const double len = polylineLength(static_cast<TPointElement&>(*nodeElement_));
        *node = keep;
        ed_.OnHoverComponent(&ed_, lengthLabel(), pf::clNavy,
                             PageLength(ed_.Page(), len) + QLatin1Char(' ') + UnitName(ed_.Page().UnitDivisor));
    }
}

void TPageTools::drawSegmentPreview()
{
    segmentShown_ = !segmentShown_;
    if (!segmentElement_)
        return;
    auto& pts = static_cast<TPointElement&>(*segmentElement_).Points;
    // The modulo serves the closing edge of a polygon: with four points, segment 3 runs from point
    // 3 back to point 0.
    const size_t i = size_t(segmentIndex_), j = (i + 1) % pts.size();
    const TFloatPoint a = pts[i], b = pts[j];
    pts[i] = add(a, dragDelta_);
    pts[j] = add(b, dragDelta_);
    onCanvas([&](pf::Canvas& c) { drawXor(c, *segmentElement_); });
    pts[i] = a;
    pts[j] = b;
}

void TPageTools::drawTransformPreview()
{
    // Angle, factors and transformShift_ must be unchanged between the drawing and the erasing
    // call, or the second picture does not cancel the first.
    transformShown_ = !transformShown_;
    const pf::ScopedValue shift(G.ShiftHeld, uint8_t(transformShift_ ? 1 : 0));
    const bool rotate = RotateShearMode && !sideHandle_;
    const bool shear = RotateShearMode && sideHandle_;
    const TFactors f = transformFactors_;
    onCanvas([&](pf::Canvas& c) {
        for (TElement* e : movingElements()) {
            if (rotate)
                e->RotateAbout(transformCentre_, rotationAngle_);
            else if (shear)
                e->ShearAbout(transformAnchor_, f.X, f.Y);
            else
                e->ScaleAbout(transformAnchor_, f.X, f.Y);
            ed_.SetMapping(c);
            drawXor(c, *e);
            // The transform is taken back by its inverse: the negative angle, the negative shear
            // or the reciprocal factor. The reciprocal needs factors other than 0, which the
            // minimum frame size in ComputeTransformFactors provides.
            if (rotate)
                e->RotateAbout(transformCentre_, -rotationAngle_);
            else if (shear)
                e->ShearAbout(transformAnchor_, -f.X, -f.Y);
            else
                e->ScaleAbout(transformAnchor_, 1 / f.X, 1 / f.Y);
        }
    });
}

// Marks the centre with a circle of fixed pixel size and joins it to the pointer by a dotted line.
// rotationPoint_ may change only while the mark is off the canvas, since erasing draws the same
// line again.
void TPageTools::drawRotationCentre()
{
    centreShown_ = !centreShown_;
    onCanvas([&](pf::Canvas& c) {
        const TDeviceMap m = Map();
        const QPoint p = m.ToDevice(transformCentre_), r = m.ToDevice(rotationPoint_);
        deviceMapping(c);
        c.setPen(thinPen(pf::clBlue));
        c.brush().style = pf::BrushStyle::Clear;
        c.ellipse(p.x() - 8, p.y() - 8, p.x() + 9, p.y() + 9);
        pf::Pen none = thinPen(pf::clBlue, pf::PenStyle::Clear);
        c.setPen(none);
        c.brush().style = pf::BrushStyle::Solid;
        c.brush().color = pf::clBlue;
        c.rectangle(p.x() - 1, p.y() - 1, p.x() + 3, p.y() + 3);
        c.brush().style = pf::BrushStyle::Clear;
        c.setPen(thinPen(pf::clGray, pf::PenStyle::Dot));
        c.moveTo(p.x(), p.y());
        c.lineTo(r.x(), r.y());
        c.setPen(thinPen(pf::clBlack));
        c.brush().style = pf::BrushStyle::Solid;
    });
}

void TPageTools::drawMovingLine()
{
    lineShown_ = !lineShown_;
    onCanvas([&](pf::Canvas& c) { DrawMovingLine(c, Map(), lineVertical_, movingLine_, true); });
}

void TPageTools::drawMovingOrigin()
{
    originShown_ = !originShown_;
    if (OriginMarker)
        onCanvas([&](pf::Canvas& c) { OriginMarker->DrawMoving(c, Map()); });
}

void TPageTools::drawRubberBand()
{
    if (canvas_)
        RubberBand.Draw(*canvas_, Map());
    // The flag flips even without a canvas, so that drawing and erasing calls stay paired.
    RubberBand.Drawn = !RubberBand.Drawn;
}

void TPageTools::eraseShownMarkers()
{
    if (canvas_ && !Markers.Shown.empty())
        onCanvas([&](pf::Canvas& c) { Markers.Draw(c, Map(), true); });
    Markers.Shown.clear();
}

// Pending holds the markers collected by the snap of the current step, Shown those now on the
// canvas. The old ones are erased before the new ones are drawn, as a marker present in both would
// otherwise be wiped out.
void TPageTools::drawPendingMarkers()
{
    eraseShownMarkers();
    if (canvas_ && !Markers.Pending.empty())
        onCanvas([&](pf::Canvas& c) { Markers.Draw(c, Map(), false); });
    Markers.Shown = std::move(Markers.Pending);
    // A moved-from container has no guaranteed content, so it is emptied explicitly before the
    // next step adds to it.
    Markers.Pending.clear();
}

// Each toggle is guarded by its flag, because calling it while its preview is off would draw one.
// Delta, angle and factors are left alone, so the next move can draw the preview again.
void TPageTools::eraseDragPreviews()
{
    if (moveShown_)
        drawMovePreview();
    if (nodeShown_)
        drawNodePreview();
    if (transformShown_)
        drawTransformPreview();
    if (centreShown_)
        drawRotationCentre();
    if (segmentShown_)
        drawSegmentPreview();
    if (lineShown_)
        drawMovingLine();
    if (originShown_)
        drawMovingOrigin();
}

// ---------------------------------------------------------------- snapping of moves

void TPageTools::PrepareRubberBand(bool placing)
{
    // Starts from nothing: the cells, the key and the point lists belong to one drag, and the
    // lists point into elements that may have changed since the last one.
    candidatesBuilt_ = false;
    moveKeyBuilt_ = false;
    moveKey_ = QImage();
    connectedPoints_.clear();
    connectionPoints_.clear();
    rubberBandElements_.clear();
    if (!G.RubberBandMode && !G.ConnectionSnapOn)
        return;
    for (TElement* e : movingElements())
        e->GetConnectionPoints(connectionPoints_);
    // While placing or dropping, the new elements have no existing connections to stretch, so just
    // their own points are collected for snapping.
    if (!G.RubberBandMode || placing || dropInProgress_ || connectionPoints_.empty())
        return;
    const TPointIndex index(connectionPoints_);
    std::vector<TFloatPoint*> own;
    for (const auto& e : ed_.Elements()) {
        // Elements of the form sheet and of the normal page do not pull on each other; only the
        // layer being edited takes part.
        if (e->Selected || bool(e->FormSheet) != bool(ed_.EditingFormSheet))
            continue;
        own.clear();
        followingPoints(*e, own);
        // An element with both ends connected has to be listed once only. Entered twice, its
        // NOT-XOR preview would be drawn and erased again in the same pass.
        bool contributed = false;
        for (TFloatPoint* p : own)
            if (index.Contains(*p)) {
                connectedPoints_.push_back(p);
                contributed = true;
            }
        if (contributed && e->Kind != kBauteil)
            rubberBandElements_.push_back(e.get());
    }
}

// Picks the point that is brought onto the grid for the whole selection. If components are
// selected, only they count; otherwise groups are passed over. The search stops at the first point
// already on the grid, so with grid 10 and anchors at 13 and 20 on both axes it takes 20 and
// nothing needs correcting. Failing that, the last candidate remains in p. With no candidate, p is
// left unset and the result is false.
bool TPageTools::FindGripPoint(TFloatPoint& p)
{
    auto& list = ed_.Elements();
    const bool components =
        std::any_of(list.begin(), list.end(), [](const auto& e) { return e->Selected && e->Kind == kBauteil; });
    bool found = false;
    for (const auto& e : list) {
        if (!e->Selected || (components ? e->Kind != kBauteil : e->Kind == kGruppe))
            continue;
        TFloatPoint a = e->GetAnchor();
        if (e->Kind == kBauteil)
            a = add(a, static_cast<TBauteil&>(*e).OriginOffset);
        p = a;
        found = true;
        if (AlmostSamePoint(a, SnapToGrid(a, ed_.Page(), ctrl_)))
            break;
    }
    return found;
}

// Moves the selection in place, before any preview, so that its grip point lies on the grid. A
// grip at (13, 27) with grid 10 goes to (10, 30), a correction of (-3, 3). The caller must keep
// the returned value: moveSelection adds it to the press point and cancelDrag takes it back.
TFloatPoint TPageTools::AlignToGrid()
{
    TFloatPoint p;
    hasGrip_ = FindGripPoint(p);
    if (!hasGrip_) {
        gripPoint_ = {0, 0};
        return {0, 0};
    }
    gripPoint_ = SnapToGrid(p, ed_.Page(), ctrl_);
    const TFloatPoint c = sub(gripPoint_, p);
    if (c.X != 0 || c.Y != 0) {
        for (const auto& e : ed_.Elements())
            if (e->Selected)
                e->MoveBy(c);
        // The connected ends of the followers make the same small step, or the connections would
        // open before the drag has begun.
        for (TFloatPoint* q : connectedPoints_)
            *q = add(*q, c);
    }
    Frame.Update(ed_.Elements());
    return c;
}

TFloatPoint TPageTools::SnapElementToGrid(TElement& e)
{
    TFloatPoint a = e.GetAnchor();
    if (e.Kind == kBauteil)
        a = sub(a, static_cast<TBauteil&>(e).OriginOffset);
    const TFloatPoint s = SnapToGrid(a, ed_.Page(), false);
    const float step = float(std::max(1, ed_.Page().GridStep));
    TFloatPoint c = sub(s, a);
    // Only the part below one grid step is applied: with a step of 10, a correction of -12 becomes
    // -2. The sign is kept.
    c.X = std::fmod(c.X, step);
    c.Y = std::fmod(c.Y, step);
    e.MoveBy(c);
    return c;
}

void TPageTools::ArrangeChildren(TBauteil& component)
{
    if (component.Children.empty())
        return;
    pf::ScopedValue withPen(G.BoundsWithPen, uint8_t(1));
    const TFloatRect b = component.GetBounds(nullptr);
    const int step = std::max(1, ed_.Page().GridStep);
    // The integer division makes the gap a multiple of the grid step that is always larger than
    // 20: step 5 gives 25, step 8 gives 24 and step 25 gives 25.
    const float gap = float(step * (20 / step) + step);
    float x = b.Right + gap;
    for (TBauteil* child : component.Children) {
        if (!child->Selected)
            continue;
        const TFloatRect cb = child->GetBounds(nullptr);
        child->MoveBy({x - cb.Left, b.Top - cb.Top});
        // The bounds are read again after the move, so each selected child starts one gap to the
        // right of the previous one, with their tops in line with the component's.
        x = child->GetBounds(nullptr).Right + gap;
    }
}

namespace {
constexpr float kCell = 32;
constexpr float kReach = 50;  // 5 mm around a connection point
// floor rather than a plain cast: a cast would put -1 and +1 both into cell 0, while floor puts -1
// into cell -1 and keeps all cells equally wide.
int cellOf(float v) { return int(std::floor(v / kCell)); }
int64_t cellKey(int x, int y) { return (int64_t(x) << 32) ^ uint32_t(y); }
}  // namespace

// Corrects d so that one connection point of the moving elements meets a target, and returns
// whether that happened. The points are tried at their place plus d without moving anything. On
// false d is unchanged. Points that meet a target are added to Markers.Pending for
// drawPendingMarkers.
bool TPageTools::snapMoveToConnections(TFloatPoint& d)
{
    if (connectionPoints_.empty())
        return false;
    auto& list = ed_.Elements();
    pf::ScopedValue zx(G.ZoomX, double(ed_.Zoom())), zy(G.ZoomY, double(ed_.Zoom()));
    // Only an element within the snap distance of a point can catch it (its
    // connection points lie in its bounds); the first in list order wins.
    const float reach = std::min(kReach, float(SnapTolerance()) + 1);
    // The other elements stand still during a drag, so their cells are reused from step to step.
    // They are rebuilt when a drag clears the flag, when the reach differs or when the number of
    // elements has changed, because the cells hold indices into the list.
    if (!candidatesBuilt_ || reach != candidateReach_ || candidateBounds_.size() != list.size()) {
        candidateReach_ = reach;
        // Every element that does not move with the pointer, entered in the
        // cells its bounds (grown by the reach) cover, in list order.
        candidateCells_.clear();
        candidateBounds_.assign(list.size(), TFloatRect{});
        const size_t count = ed_.DrawingInProgress && !list.empty() ? list.size() - 1 : list.size();
        for (size_t i = 0; i < count; ++i) {
            TElement& e = *list[i];
            // Selected elements move along themselves, and a polyline whose segment is dragged
            // must not be caught by its own points.
            if (e.Selected || &e == segmentElement_ || bool(e.FormSheet) != bool(ed_.EditingFormSheet))
                continue;
            const TFloatRect b = e.GetBounds(nullptr);
            candidateBounds_[i] = b;
            // Because the bounds are grown by the reach here, a lookup needs just the one cell
            // that holds the point. Bounds from 40 to 70 with a reach of 10 span 30 to 80 and fill
            // cells 0 to 2.
            const int x0 = cellOf(b.Left - reach), x1 = cellOf(b.Right + reach);
            const int y0 = cellOf(b.Top - reach), y1 = cellOf(b.Bottom + reach);
            if (int64_t(x1 - x0 + 1) * (y1 - y0 + 1) > 1 << 16)
                continue;  // beyond any page
            for (int x = x0; x <= x1; ++x)
                for (int y = y0; y <= y1; ++y)
                    candidateCells_[cellKey(x, y)].push_back(uint32_t(i));
        }
        candidatesBuilt_ = true;
    }
    if (candidateCells_.empty())
        return false;
    std::vector<TFloatPoint> points;
    points.reserve(connectionPoints_.size());
    for (TFloatPoint* p : connectionPoints_)
        points.push_back(*p);
    const TFloatPoint d0 = d;
    bool snapped = false;
    for (const TFloatPoint& p : points) {
        const TFloatPoint moved = add(p, snapped ? d : d0);
        const auto it = candidateCells_.find(cellKey(cellOf(moved.X), cellOf(moved.Y)));
        if (it == candidateCells_.end())
            continue;
        for (uint32_t i : it->second) {
            TElement& e = *list[i];
            if (e.Selected)
                continue;
            const TFloatRect& b = candidateBounds_[i];
            // A cell is 32 units wide and says only roughly what is near, so the exact bounds are
            // compared before SnapPoint is asked.
            if (b.Right < moved.X - reach || b.Left > moved.X + reach || b.Bottom < moved.Y - reach ||
                b.Top > moved.Y + reach)
                continue;
            TFloatPoint q = moved;
            if (!e.SnapPoint(q))
                continue;
            // The first point that finds a target decides the correction. If it would land at
            // (102, 50) and the target is (100, 50), d changes by (-2, 0). The remaining points
            // are then tested with the corrected d and can add markers but no longer change it.
            if (!snapped) {
                d = add(d, sub(q, moved));
                TConnectionMarkers::AddPoint(Markers.Pending, q);
                snapped = true;
                break;
            }
            // Later points that meet a target after the correction are marked too.
            if (AlmostSamePoint(q, moved)) {
                TConnectionMarkers::AddPoint(Markers.Pending, q);
                break;
            }
        }
    }
    return snapped;
}

// ---------------------------------------------------------------- press

void TPageTools::selectPress(const TPageEvent& ev)
{
    // Must come first: the tests below use Nodes.Element, which may have been removed since the
    // last event. They run in order of precedence, and the first hit decides the kind of drag:
    // origin marker, node, frame handle, magnetic line, element, rubber band.
    forgetRemovedNodes();
    const TDeviceMap m = Map();
    const QPoint dev = m.ToDevice(ev.Page);
    pressPage_ = ev.Page;
    moveStart_ = ev.Page;
    ctrl_ = ev.Mods.Ctrl;
    // For most drags the press itself changes no element. The first move event does the
    // preparation and records the undo step, so this flag has to be set before selectMove runs.
    firstMovePending_ = true;
    dragStarted_ = false;
    drag_ = TDragKind::None;
    dragDelta_ = {0, 0};
    alignCorrection_ = {0, 0};
    rotationAngle_ = 0;
    transformFactors_ = {};
    insertedNode_ = -1;
    hasGrip_ = false;
    auto& list = ed_.Elements();

    if (ed_.SymbolEditorMode && OriginMarker && OriginMarker->HitTest(m, dev)) {
        drag_ = TDragKind::OriginMarker;
        // Starting from the present position means that a release without a move finds both values
        // equal and reports no change.
        OriginMarker->MovingPosition = OriginMarker->Position;
        HideSelectionFrame();
        requestRepaint();
        return;
    }
    // A node wins over a frame handle.
    int node = -1, handle = -1;
    if (frameShown_ && Frame.Update(list) > 0) {
        fillNodes();
        if (Nodes.Element)
            node = Nodes.HandleAt(m, dev);
        if (node < 0)
            handle = Frame.HandleAt(m, dev, RotateShearMode);
    }
    if (node >= 0) {
        drag_ = TDragKind::Node;
        nodeIndex_ = node;
        nodeElement_ = Nodes.Element;
        HideSelectionFrame();
        requestRepaint();
        return;
    }
    if (handle >= 0) {
        drag_ = TDragKind::Handle;
        handleIndex_ = handle;
        transformAnchor_ = Frame.HandlePoint(handle);
        // Handles are numbered around the frame: even ones are corners, odd ones the middles of
        // the sides. In RotateShearMode corners rotate and sides shear.
        sideHandle_ = handle % 2 == 1;
        transformCentre_ = SnapToGrid(Frame.Centre(), ed_.Page(), ev.Mods.Ctrl);
        ed_.TransformCentre = transformCentre_;
        rotationPoint_ = transformCentre_;
        HideSelectionFrame();
        requestRepaint();
        return;
    }

    GrabMagneticLine(dev);
    if (grabbedVertical_ >= 0 || grabbedHorizontal_ >= 0) {
        EraseOverlays();
        HideSelectionFrame();
        clearLinkHighlight();
        deselectAll();
        drag_ = TDragKind::MagneticLine;
        lineVertical_ = grabbedVertical_ >= 0;
        // Starts at the line's own position, so finishLineDrag sees no difference and records no
        // step if the line was only clicked.
        movingLine_ = lineVertical_ ? ed_.Page().Lines.Vertical[size_t(grabbedVertical_)]
                                    : ed_.Page().Lines.Horizontal[size_t(grabbedHorizontal_)];
        requestRepaint();
        return;
    }

    TElement* e = ElementAt(ev.Page);
    if (e && e->Selected) {
        if (ev.Mods.Shift) {
            ed_.SetElementSelected(*e, false);
            ShowSelectionFrame();
            requestRepaint();
            return;
        }
        if (ev.Mods.Alt && isPolyKind(*e) && canvas_) {
            int seg = -1;
            onCanvas([&](pf::Canvas& c) { seg = e->SegmentAt(c, dev); });
            const int n = int(static_cast<TPointElement&>(*e).Points.size());
            // With n points, segment n - 1 is the closing edge and exists for polygons only. With
            // four points a polyline offers segments 0 to 2 and a polygon 0 to 3.
            if (seg >= 0 && seg < n && (seg + 1 < n || e->Kind == kPolygon)) {
                drag_ = TDragKind::Segment;
                segmentElement_ = e;
                segmentIndex_ = seg;
                return;
            }
        }
        // A click on the selection switches between resize and rotate/shear handles.
        RotateShearMode = !RotateShearMode;
        ed_.MovingSelection = 1;
        drag_ = TDragKind::Move;
        requestRepaint();
        return;
    }
    // With Shift the existing selection is kept and the element under the pointer is added to it.
    if (!ev.Mods.Shift) {
        clearLinkHighlight();
        deselectAll();
        RotateShearMode = false;
    }
    if (e && e->Kind == kBauteil && !ev.Mods.Shift) {
        // A shown label or a body contact of a component is dragged on its own.
        auto& b = static_cast<TBauteil&>(*e);
        TElement* hit = nullptr;
        // A label that is not shown is entered as null and passed over by the test below. The
        // order decides when parts overlap: designator, then value, then contacts.
        std::vector<TElement*> parts{b.ShowDesignator ? b.DesignatorLabel.get() : nullptr,
                                     b.ShowValue ? b.ValueLabel.get() : nullptr};
        // Then the contacts of its body.
        for (const auto& child : b.Body->Children)
            if (child->Kind == kKontakt)
                parts.push_back(child.get());
        onCanvas([&](pf::Canvas& c) {
            for (TElement* t : parts) {
                if (!t || hit)
                    continue;
                ed_.SetMapping(c);
                if (t->HitTest(c, dev.x(), dev.y()))
                    hit = t;
            }
        });
        if (hit) {
            // A label drag records its step here at the press, and moveSelection leaves out
            // PushUndo for it, so there is one step in total. With dragStarted_ set, cancelDrag
            // knows that it has to retract it.
            ed_.PushUndo();
            dragStarted_ = true;
            label_ = hit;
            labelOwner_ = &b;
            ed_.DraggingLabel = 1;
            ed_.MovingSelection = 1;
            drag_ = TDragKind::Label;
            HideSelectionFrame();
            requestRepaint();
            return;
        }
    }
    if (e) {
        // Through the page: a component marks its parent/child family.
        ed_.SetElementSelected(*e, true);
        Frame.Update(list);
        ed_.MovingSelection = 1;
        drag_ = TDragKind::Move;
        requestRepaint();
        return;
    }
    HideSelectionFrame();
    RubberBand.Rect = {ev.Page.X, ev.Page.Y, ev.Page.X, ev.Page.Y};
    RubberBand.Active = 1;
    drag_ = TDragKind::RubberBand;
    requestRepaint();
}

// ---------------------------------------------------------------- moves

void TPageTools::selectMove(const TPageEvent& ev)
{
    // FindGripPoint and AlignToGrid get no event and read the Ctrl state from here, so it is
    // stored before the drag is handled.
    ctrl_ = ev.Mods.Ctrl;
    switch (drag_) {
    case TDragKind::Move:
    case TDragKind::Label:
        moveSelection(ev);
        break;
    case TDragKind::Node:
        nodeMove(ev);
        break;
    case TDragKind::Segment:
        segmentMove(ev);
        break;
    case TDragKind::Handle:
        handleMove(ev);
        break;
    case TDragKind::MagneticLine:
        lineMove(ev);
        break;
    case TDragKind::OriginMarker: {
        const TFloatPoint moving = SnapToGrid(add(OriginMarker->Position, sub(ev.Page, pressPage_)), ed_.Page(), ev.Mods.Ctrl);
        // An unchanged position is skipped only while the preview is visible; once erased, it has
        // to be drawn again even at the same place.
        if (moving == OriginMarker->MovingPosition && originShown_)
            break;
        if (originShown_)
            drawMovingOrigin();
        OriginMarker->MovingPosition = moving;
        drawMovingOrigin();
        break;
    }
    case TDragKind::RubberBand:
        if (RubberBand.Drawn)
            drawRubberBand();
        // The corners stay as dragged, from the press to the pointer, so left may exceed right.
        // selectRelease puts them in order.
        RubberBand.Rect = {pressPage_.X, pressPage_.Y, ev.Page.X, ev.Page.Y};
        drawRubberBand();
        break;
    default:
        break;
    }
}

void TPageTools::moveSelection(const TPageEvent& ev)
{
    const bool placing = ed_.Tool == ToolPlacing;
    const bool first = firstMovePending_;
    if (first) {
        // The order of this block matters: the followers must be known before hideSelectedElements
        // hides them, and the undo step must be taken before AlignToGrid changes coordinates.
        PrepareRubberBand(placing);
        if (drag_ != TDragKind::Label && !placing && !dragStarted_) {
            ed_.PushUndo();
            dragStarted_ = true;
        }
        HideSelectionFrame();
        // Placed elements stay visible: the page leaves selected ones out
        // while placing, and commands may still change the selection.
        if (placing)
            requestRepaint();
        else
            hideSelectedElements();
        moveStart_ = pressPage_;
        alignCorrection_ = drag_ == TDragKind::Label ? TFloatPoint{0, 0} : AlignToGrid();
        // The press point makes the same step as the selection, so the elements end up under the
        // pointer. With a press at 100 and a correction of -3 it becomes 97; a pointer at 105
        // gives a delta of 8, and -3 + 8 is the 5 the pointer has moved.
        pressPage_ = add(pressPage_, alignCorrection_);
        dragDelta_ = {0, 0};
        // The selection stays where it is until the release.
        moveBounds_ = movingBounds();
    }
    TFloatPoint cursor = ev.Page;
    if (ev.Mods.Shift && !first) {
        // Along the axis it has moved more only.
        if (std::abs(cursor.X - moveStart_.X) < std::abs(cursor.Y - moveStart_.Y))
            cursor.X = moveStart_.X;
        else
            cursor.Y = moveStart_.Y;
    }
    const TFloatRect b = moveBounds_;
    const TPage& page = ed_.Page();
    auto clampToPage = [&](TFloatPoint d) {
        // Page sizes are multiplied by 10 to get page units. On a width of 210 the limit is 2100,
        // so a selection ending at 2050 can go 50 further, even if the pointer asks for 80. For a
        // selection larger than the page the later tests win, and its right and bottom edges meet
        // the page edges.
        const float w = float(page.PageWidth * 10), h = float(page.PageHeight * 10);
        if (b.Left + d.X < 0)
            d.X = -b.Left;
        if (b.Right + d.X > w)
            d.X = w - b.Right;
        if (b.Top + d.Y < 0)
            d.Y = -b.Top;
        if (b.Bottom + d.Y > h)
            d.Y = h - b.Bottom;
        return d;
    };
    TFloatPoint d = clampToPage(RoundPoint(sub(cursor, pressPage_)));
    auto gridAndLines = [&] {
        d = SnapDelta(d, page, ev.Mods.Ctrl);
        d = SnapToMagneticLines(d, page.Lines, b, nullptr, ed_.Zoom(), page.GridStep, ev.Mods.Ctrl);
    };
    // Connections take precedence over the grid. They are tried first at the free pointer
    // position; if none is near, the delta is put on grid and magnetic lines and the connections
    // are tried once more from there.
    if (!G.ConnectionSnapOn || connectionPoints_.empty()) {
        gridAndLines();
    } else if (!snapMoveToConnections(d)) {
        gridAndLines();
        snapMoveToConnections(d);
    }
    // A snap must not take the selection off the page either.
    d = clampToPage(d);
    // A scroll erased the preview: it is drawn again even at the same offset.
    if (d != dragDelta_ || first || !moveShown_) {
        // The press on a selected element switched the handle mode. Once it turns out to be a move
        // and not a click, the mode goes back to resizing.
        if (!first)
            RotateShearMode = false;
        if (moveShown_)
            drawMovePreview();
        if (!scrolled_) {
            dragDelta_ = d;
            drawMovePreview();
        }
    }
    firstMovePending_ = false;
    drawPendingMarkers();
}

void TPageTools::finishMove()
{
    ed_.MovingSelection = 0;
    eraseShownMarkers();
    // Neither a preview nor a scroll means that the mouse did not move: the click leaves the
    // elements in place and just the drag's lists are cleared.
    if (!moveShown_ && !scrolled_) {
        showHiddenElements();
        connectedPoints_.clear();
        connectionPoints_.clear();
        rubberBandElements_.clear();
        return;
    }
    // The preview is erased while the elements are still at their old place. After MoveBy the same
    // call would draw them shifted twice and erase nothing.
    if (moveShown_)
        drawMovePreview();
    moveKeyBuilt_ = false;
    moveKey_ = QImage();
    const TFloatPoint d = dragDelta_;
    for (TElement* e : movingElements())
        e->MoveBy(d);
    // Must stay ahead of finishFollowers, which may delete elements that hidden_ still points to.
    showHiddenElements();
    finishFollowers(d);
    requestRepaint();
}

void TPageTools::finishFollowers(TFloatPoint d)
{
    // These pointers lead into the point vectors that are shortened below, so the points are
    // shifted first and the pointers are not used again.
    for (TFloatPoint* p : connectedPoints_)
        *p = add(*p, d);
    // Rubber-band polylines lose the points the move made coincide, and go
    // when fewer than two remain.
    auto& list = ed_.Elements();
    for (TElement* e : rubberBandElements_) {
        if (e->Kind != kPolyline)
            continue;
        auto& pts = static_cast<TPointElement&>(*e).Points;
        // The index stays put after an erase, so a run of equal points collapses completely:
        // (0,0), (0,0), (0,0), (5,0) becomes (0,0), (5,0).
        for (size_t i = 0; i + 1 < pts.size();) {
            if (AlmostSamePoint(pts[i], pts[i + 1]))
                pts.erase(pts.begin() + long(i));
            else
                ++i;
        }
        // Erasing from the list destroys the element, so e must not be used after this.
        if (pts.size() < 2)
            std::erase_if(list, [e](const auto& x) { return x.get() == e; });
    }
    connectedPoints_.clear();
    connectionPoints_.clear();
    rubberBandElements_.clear();
}

void TPageTools::nodeMove(const TPageEvent& ev)
{
    TElement* e = nodeElement_;
    if (!e)
        return;
    const TPage& page = ed_.Page();
    if (firstMovePending_) {
        firstMovePending_ = false;
        ed_.PushUndo();
        dragStarted_ = true;
        hideSelectedElements();
        std::vector<TFloatPoint*> nodes;
        e->GetNodes(nodes);
        const int n = int(nodes.size());
        if (nodeIndex_ >= n && isPolyKind(*e)) {
            // An insert handle: a new vertex in the middle of its segment.
            auto& pts = static_cast<TPointElement&>(*e).Points;
            // Handles numbered n and above stand for the middles of the segments. With four
            // points, handle 5 gives k = 2, a vertex between points 1 and 2. Handle 7 gives k = 4,
            // the middle of the closing edge, which is appended at the end.
            const int k = nodeIndex_ - n + 1;
            const TFloatPoint mid = k < n ? MidPoint(pts[size_t(k - 1)], pts[size_t(k)]) : MidPoint(pts.back(), pts.front());
            pts.insert(pts.begin() + k, mid);
            nodeIndex_ = k;
            insertedNode_ = k;
        }
        TFloatPoint* node = draggedNode();
        if (!node)
            return;
        // The node itself goes onto the grid at once, not just its preview. The correction is
        // remembered because cancelDrag has to subtract it again.
        const TFloatPoint snapped = SnapToGrid(*node, page, ev.Mods.Ctrl);
        alignCorrection_ = sub(snapped, *node);
        *node = snapped;
        pressPage_ = add(pressPage_, alignCorrection_);
        // Later deltas are measured from the node's grid position and not from the press, so the
        // node goes to the pointer. From (10, 20) a pointer at (47, 31) gives (37, 11) before
        // snapping.
        dragReference_ = snapped;
        dragDelta_ = {0, 0};
        drawNodePreview();
        return;
    }
    TFloatPoint p = ev.Page;
    bool connected = false;
    // The pointer position is tried for a connection first, then the grid point next to it. A
    // catch is used as it is, without grid or magnetic lines, which could pull the node off its
    // target.
    if (G.ConnectionSnapOn) {
        connected = snapToConnection(p);
        if (!connected) {
            p = SnapToGrid(p, page, ev.Mods.Ctrl);
            connected = snapToConnection(p);
        }
    }
    TFloatPoint d = sub(p, dragReference_);
    if (!connected) {
        d = SnapDelta(d, page, ev.Mods.Ctrl);
        d = SnapToMagneticLines(d, page.Lines, Frame.Bounds, &dragReference_, ed_.Zoom(), page.GridStep, ev.Mods.Ctrl);
    }
    if (d != dragDelta_ || !nodeShown_) {
        if (nodeShown_)
            drawNodePreview();
        dragDelta_ = d;
        if (!scrolled_)
            drawNodePreview();
    }
    if (connected)
        TConnectionMarkers::AddPoint(Markers.Pending, p);
    drawPendingMarkers();
}

void TPageTools::finishNodeDrag()
{
    eraseShownMarkers();
    // A scroll may have taken the preview off although the drag is under way; the delta still has
    // to be applied then. A press without a move meets neither condition and changes nothing.
    if (nodeShown_ || (scrolled_ && dragStarted_)) {
        if (nodeShown_)
            drawNodePreview();
        if (TFloatPoint* node = draggedNode()) {
            *node = add(*node, dragDelta_);
            nodeElement_->Recalc();
        }
    }
    showHiddenElements();
    nodeIndex_ = -1;
    nodeElement_ = nullptr;
    insertedNode_ = -1;
}

void TPageTools::segmentMove(const TPageEvent& ev)
{
    auto& pts = static_cast<TPointElement&>(*segmentElement_).Points;
    const size_t i = size_t(segmentIndex_), j = (i + 1) % pts.size();
    const TPage& page = ed_.Page();
    if (firstMovePending_) {
        firstMovePending_ = false;
        ed_.PushUndo();
        dragStarted_ = true;
        // Cells left from earlier may contain this element. Rebuilding them now leaves it out,
        // since segmentElement_ is set.
        candidatesBuilt_ = false;
        HideSelectionFrame();
        // Hides this one element and not the whole selection, because other selected elements do
        // not take part in a segment drag.
        if (segmentElement_->Visible) {
            segmentElement_->Visible = 0;
            hidden_.push_back(segmentElement_);
        }
        requestRepaint();
        const TFloatPoint s = SnapToGrid(pts[i], page, ev.Mods.Ctrl);
        alignCorrection_ = sub(s, pts[i]);
        pts[i] = s;
        // The second end gets the correction of the first instead of being snapped itself, which
        // keeps length and direction. With grid 10, (13,20)-(53,45) becomes (10,20)-(50,45).
        pts[j] = add(pts[j], alignCorrection_);
        pressPage_ = add(pressPage_, alignCorrection_);
        dragReference_ = ev.Page;
        dragDelta_ = {0, 0};
        drawSegmentPreview();
        return;
    }
    TFloatPoint d = sub(ev.Page, dragReference_);
    const TFloatRect b = OrderFloatRect({pts[i].X, pts[i].Y, pts[j].X, pts[j].Y});
    auto gridAndLines = [&] {
        d = SnapDelta(d, page, ev.Mods.Ctrl);
        d = SnapToMagneticLines(d, page.Lines, b, nullptr, ed_.Zoom(), page.GridStep, ev.Mods.Ctrl);
    };
    if (G.ConnectionSnapOn) {
        // Lends the two ends to snapMoveToConnections, which only reads them. The list is cleared
        // right after, as the pointers are valid only while the point vector is unchanged.
        connectionPoints_ = {&pts[i], &pts[j]};
        if (!snapMoveToConnections(d)) {
            gridAndLines();
            snapMoveToConnections(d);
        }
        connectionPoints_.clear();
    } else {
        gridAndLines();
    }
    if (d != dragDelta_ || !segmentShown_) {
        if (segmentShown_)
            drawSegmentPreview();
        dragDelta_ = d;
        if (!scrolled_)
            drawSegmentPreview();
    }
    drawPendingMarkers();
}

void TPageTools::finishSegmentDrag()
{
    eraseShownMarkers();
    if (segmentShown_ || (scrolled_ && dragStarted_)) {
        if (segmentShown_)
            drawSegmentPreview();
        auto& pts = static_cast<TPointElement&>(*segmentElement_).Points;
        const size_t i = size_t(segmentIndex_), j = (i + 1) % pts.size();
        pts[i] = add(pts[i], dragDelta_);
        pts[j] = add(pts[j], dragDelta_);
        segmentElement_->Recalc();
    }
    showHiddenElements();
    segmentIndex_ = -1;
    segmentElement_ = nullptr;
}

TPageTools::TFactors TPageTools::ComputeTransformFactors(TFloatPoint d) const
{
    const TFloatRect b = Frame.Bounds;
    const double W = double(b.Right) - b.Left, H = double(b.Bottom) - b.Top;
    double dx = num::rnd(double(d.X)), dy = num::rnd(double(d.Y));
    const int h = handleIndex_;
    TFactors f;
    // Shear is the shift along a side divided by the frame's extent across it: with a height of
    // 200, dragging the lower handle 5 by 20 gives 0.1. The opposite side takes the opposite sign.
    // A frame without extent gives 0 instead of dividing by zero.
    if (RotateShearMode && sideHandle_) {
        f.X = f.Y = 0;
        if (H > 0)
            f.X = h == 1 ? -dx / H : h == 5 ? dx / H : 0;
        if (W > 0)
            f.Y = h == 3 ? dy / W : h == 7 ? -dy / W : 0;
        return f;
    }
    // The frame never gets narrower or lower than 5 units.
    if (h == 0 || h == 6 || h == 7)
        dx = std::min(dx, W - 5);
    // Handles on the left shrink the frame with a positive dx and those on the right with a
    // negative one, hence a minimum there and a maximum here. For W = 100 the limits are 95 and
    // -95, both giving a factor of 0.05. Top and bottom work alike with dy.
    if (h == 2 || h == 3 || h == 4)
        dx = std::max(dx, 5 - W);
    if (h == 0 || h == 1 || h == 2)
        dy = std::min(dy, H - 5);
    if (h == 4 || h == 5 || h == 6)
        dy = std::max(dy, 5 - H);
    // A frame without height or width cannot be scaled along that axis, so the factor starts at 1
    // and the division by zero is avoided.
    f.Y = H == 0 ? 1 : h <= 3 ? (H - dy) / H : (H + dy) / H;
    f.X = W == 0 ? 1 : (h == 0 || h == 1 || h == 6 || h == 7) ? (W - dx) / W : (W + dx) / W;
    // A side handle changes one axis only: top and bottom leave the width alone, and left and
    // right leave the height alone.
    if (h == 1 || h == 5)
        f.X = 1;
    if (h == 3 || h == 7)
        f.Y = 1;
    // For a frame 200 high, dragging corner 4 down by 50 gives 250 / 200 = 1.25 for both axes; the
    // horizontal movement has no part in the factor.
    if (h % 2 == 0) {
        // Corners scale uniformly, by the vertical factor.
        f.X = f.Y;
        if (W == 0)
            f.Y = 1;
    }
    return f;
}

void TPageTools::handleMove(const TPageEvent& ev)
{
    const TPage& page = ed_.Page();
    // Shear and scaling follow the pointer's distance from the press and are finished in this
    // block. Rotation, the corner handles in RotateShearMode, works from angles around the centre
    // further down.
    if (!(RotateShearMode && !sideHandle_)) {
        const TFloatPoint d = RoundPoint(SnapDelta(sub(ev.Page, pressPage_), page, ev.Mods.Ctrl));
        // Until the snapped delta leaves zero nothing starts, so a small tremble on a handle
        // records no undo step and hides no elements.
        if (d == dragDelta_ && (transformShown_ || !dragStarted_))
            return;
        if (!dragStarted_) {
            ed_.PushUndo();
            dragStarted_ = true;
            hideSelectedElements();
        }
        if (transformShown_)
            drawTransformPreview();
        dragDelta_ = d;
        transformFactors_ = ComputeTransformFactors(d);
        if (!scrolled_)
            drawTransformPreview();
        return;
    }
    const TFloatPoint p = ev.Page;
    if (!dragStarted_) {
        // The start angle is taken at the first move, so the rotation begins at zero wherever on
        // the handle the press was.
        rotationStartAngle_ = DirectionAngle(transformCentre_, p);
        ed_.PushUndo();
        dragStarted_ = true;
        hideSelectedElements();
    }
    double a = (rotationStartAngle_ - DirectionAngle(transformCentre_, p)) / kDeg;
    // The setting is in tenths of a degree: 150 means steps of 15 degrees, so 37 degrees is
    // rounded to 30. Ctrl, or a setting below 1, gives steps of 0.1 degree.
    const double step = G.RotateAngleSnap < 1 || ev.Mods.Ctrl ? 0.1 : G.RotateAngleSnap / 10.0;
    a = num::rnd(a / step) * step * kDeg;
    if (centreShown_)
        drawRotationCentre();
    // Shift keeps texts, frames and pictures upright: the preview shows it.
    if (std::abs(a - rotationAngle_) > 0.05 * kDeg || !transformShown_ || ev.Mods.Shift != transformShift_) {
        // Erased with the old angle and the old Shift state, both of which are replaced just
        // below.
        if (transformShown_)
            drawTransformPreview();
        rotationAngle_ = a;
        transformShift_ = ev.Mods.Shift;
        drawTransformPreview();
    }
    rotationPoint_ = p;
    drawRotationCentre();
}

void TPageTools::finishTransform(bool shiftHeld)
{
    if (transformShown_)
        drawTransformPreview();
    if (centreShown_)
        drawRotationCentre();
    // Reset only after the preview is gone, since erasing it needs the Shift state it was drawn
    // with.
    transformShift_ = false;
    if (dragStarted_) {
        // The Shift state at the release counts for the final transform, even if the last preview
        // was drawn with another one.
        const pf::ScopedValue shift(G.ShiftHeld, uint8_t(shiftHeld ? 1 : 0));
        const bool rotate = RotateShearMode && !sideHandle_;
        const bool shear = RotateShearMode && sideHandle_;
        const TFactors f = transformFactors_;
        for (TElement* e : movingElements()) {
            if (rotate) {
                // A rotation by zero, like a shear of 0 or a scale of 1 below, is skipped so that
                // the coordinates are left exactly as they were.
                if (rotationAngle_ != 0)
                    e->RotateAbout(transformCentre_, rotationAngle_);
            } else if (shear) {
                if (f.X != 0 || f.Y != 0)
                    e->ShearAbout(transformAnchor_, f.X, f.Y);
            } else if (f.X != 1 || f.Y != 1) {
                e->ScaleAbout(transformAnchor_, f.X, f.Y);
            }
        }
    }
    showHiddenElements();
    handleIndex_ = -1;
    requestRepaint();
}

void TPageTools::lineMove(const TPageEvent& ev)
{
    const auto& lines = ed_.Page().Lines;
    // The stored line is not changed during the drag: the position is worked out from it and the
    // distance since the press, and finishLineDrag writes the result.
    const float pos = lineVertical_ ? lines.Vertical[size_t(grabbedVertical_)] : lines.Horizontal[size_t(grabbedHorizontal_)];
    const double delta = lineVertical_ ? double(ev.Page.X) - pressPage_.X : double(ev.Page.Y) - pressPage_.Y;
    const float raw = float(pos + num::rnd(delta));
    // The value is snapped as both coordinates because SnapToGrid takes a point; the one that
    // matches the line's direction is then used.
    const TFloatPoint s = SnapToGrid({raw, raw}, ed_.Page(), ev.Mods.Ctrl);
    const float moving = lineVertical_ ? s.X : s.Y;
    if (moving == movingLine_ && lineShown_)
        return;
    if (lineShown_)
        drawMovingLine();
    movingLine_ = moving;
    drawMovingLine();
}

void TPageTools::finishLineDrag()
{
    auto& lines = lineVertical_ ? ed_.Page().Lines.Vertical : ed_.Page().Lines.Horizontal;
    const int index = lineVertical_ ? grabbedVertical_ : grabbedHorizontal_;
    if (lineShown_)
        drawMovingLine();
    // An unmoved line records no step. Otherwise one step covers both the new position and a
    // removal, since it is taken before either.
    if (index >= 0 && index < int(lines.size()) && lines[size_t(index)] != movingLine_) {
        ed_.PushUndo();
        lines[size_t(index)] = movingLine_;
        const float limit = float(lineVertical_ ? ed_.Page().PageWidth * 10 : ed_.Page().PageHeight * 10);
        // A line dragged off the page goes, with every other marked one.
        if (movingLine_ < 0 || movingLine_ >= limit)
            RemoveMagneticLines(true);
    }
    grabbedVertical_ = grabbedHorizontal_ = -1;
    requestRepaint();
}

// ---------------------------------------------------------------- release

void TPageTools::selectRelease(const TPageEvent& ev)
{
    switch (drag_) {
    case TDragKind::Move:
        finishMove();
        break;
    case TDragKind::Label:
        // label_ has to remain set until finishMove is done, because movingElements returns the
        // label through it.
        finishMove();
        label_ = nullptr;
        labelOwner_ = nullptr;
        ed_.DraggingLabel = 0;
        break;
    case TDragKind::Node:
        finishNodeDrag();
        break;
    case TDragKind::Segment:
        finishSegmentDrag();
        break;
    case TDragKind::Handle:
        finishTransform(ev.Mods.Shift);
        break;
    case TDragKind::MagneticLine:
        finishLineDrag();
        break;
    case TDragKind::OriginMarker:
        if (originShown_)
            drawMovingOrigin();
        if (OriginMarker->MovingPosition != OriginMarker->Position) {
            OriginMarker->Position = OriginMarker->MovingPosition;
            if (ed_.OnChange)
                ed_.OnChange(&ed_);
        }
        break;
    case TDragKind::RubberBand: {
        if (RubberBand.Drawn)
            drawRubberBand();
        RubberBand.Active = 0;
        const TFloatRect r = OrderFloatRect(RubberBand.Rect);
        SelectInRect({float(num::rnd(r.Left)), float(num::rnd(r.Top)), float(num::rnd(r.Right)),
                      float(num::rnd(r.Bottom))},
                     ev.Mods.Ctrl);
        break;
    }
    default:
        break;
    }
    ed_.MovingSelection = 0;
    drag_ = TDragKind::None;
    firstMovePending_ = false;
    dragStarted_ = false;
    scrolled_ = false;
    candidatesBuilt_ = false;
    candidateCells_.clear();
    if (!ed_.DuplicateRepeat)
        ShowSelectionFrame();
    requestRepaint();
}

// Adds to the selection and deselects nothing; clearing it is left to the press. Without a canvas
// it does nothing, since the regions are worked out on one.
void TPageTools::SelectInRect(TFloatRect r, bool ctrl)
{
    if (!canvas_)
        return;
    onCanvas([&](pf::Canvas& c) {
        const TDeviceMap m = Map();
        const QRect box = QRect(m.ToDevice({r.Left, r.Top}), m.ToDevice({r.Right, r.Bottom})).normalized();
        const pf::Region area = pf::Region::rect(box);
        for (const auto& e : ed_.Elements()) {
            if (bool(e->FormSheet) != bool(ed_.EditingFormSheet))
                continue;
            ed_.SetMapping(c);
            const TIntRect d = e->DeviceRect(c);
            // A cheap comparison of device boxes first, so that a region is built only for
            // elements that come near the band.
            if (d.Right < box.left() || d.Left > box.right() + 1 || d.Bottom < box.top() || d.Top > box.bottom() + 1)
                continue;
            ed_.SetMapping(c);
            const pf::Region region = e->GetRegion(c, false);
            // With Ctrl an element has to lie completely inside: nothing of its region may remain
            // once the band is taken away. An empty region would pass that test without having any
            // area, so it is excluded. Without Ctrl it is enough to touch.
            const bool inside = ctrl ? !region.isEmpty() && region.subtracted(area).isEmpty() : region.intersects(area);
            if (inside)
                ed_.SetElementSelected(*e, true);
        }
    });
    requestRepaint();
}

// ---------------------------------------------------------------- cancel

void TPageTools::cancelDrag()
{
    // Back to the page as it was at the press: previews go, what the drag
    // already changed in place (grid alignment, an inserted vertex, a
    // dragged label's step) is taken back with the step it recorded.
    eraseDragPreviews();
    eraseShownMarkers();
    if (RubberBand.Drawn)
        drawRubberBand();
    RubberBand.Active = 0;
    // Moves, scaling and rotation are written to the elements only at the release. Up to then just
    // the grid step and an inserted vertex have really changed them.
    const bool changed = alignCorrection_.X != 0 || alignCorrection_.Y != 0 || insertedNode_ >= 0;
    if (drag_ == TDragKind::Move && changed) {
        const TFloatPoint back{-alignCorrection_.X, -alignCorrection_.Y};
        for (TElement* e : movingElements())
            e->MoveBy(back);
        // The followers' ends made the grid step together with the selection and return with it,
        // so the connections stay closed.
        for (TFloatPoint* p : connectedPoints_)
            *p = add(*p, back);
    } else if (drag_ == TDragKind::Node && changed) {
        // Removing the inserted vertex takes its grid correction away with it, so the correction
        // is subtracted only from a node that existed before.
        if (insertedNode_ >= 0 && nodeElement_) {
            auto& pts = static_cast<TPointElement&>(*nodeElement_).Points;
            pts.erase(pts.begin() + insertedNode_);
        } else if (TFloatPoint* node = draggedNode()) {
            *node = sub(*node, alignCorrection_);
        }
    } else if (drag_ == TDragKind::Segment && changed && segmentElement_) {
        auto& pts = static_cast<TPointElement&>(*segmentElement_).Points;
        const size_t i = size_t(segmentIndex_), j = (i + 1) % pts.size();
        pts[i] = sub(pts[i], alignCorrection_);
        pts[j] = sub(pts[j], alignCorrection_);
    }
    // A press without a move has recorded no step. Retracting one then would take away an earlier
    // change.
    if (dragStarted_)
        ed_.RetractUndo();
    showHiddenElements();
    connectedPoints_.clear();
    connectionPoints_.clear();
    rubberBandElements_.clear();
    endDrag();
    requestRepaint();
}

// Resets the state only: it neither erases previews nor shows hidden elements. Callers do both
// beforehand, as the flags and pointers needed for that are cleared here.
void TPageTools::endDrag()
{
    moveKeyBuilt_ = false;
    moveKey_ = QImage();
    candidatesBuilt_ = false;
    candidateCells_.clear();
    drag_ = TDragKind::None;
    firstMovePending_ = false;
    dragStarted_ = false;
    scrolled_ = false;
    ed_.MovingSelection = 0;
    nodeIndex_ = handleIndex_ = segmentIndex_ = -1;
    nodeElement_ = segmentElement_ = nullptr;
    label_ = nullptr;
    labelOwner_ = nullptr;
    ed_.DraggingLabel = 0;
    grabbedVertical_ = grabbedHorizontal_ = -1;
    insertedNode_ = -1;
    alignCorrection_ = {0, 0};
}

// ---------------------------------------------------------------- right and double click

void TPageTools::rightClick(const TPageEvent& ev)
{
    forgetRemovedNodes();
    const TDeviceMap m = Map();
    const QPoint dev = m.ToDevice(ev.Page);
    ed_.NodePopupElement = nullptr;
    ed_.NodePopupIndex = -1;
    if (frameShown_ && Nodes.Element && isPolyKind(*Nodes.Element) && Nodes.Element->Selected) {
        const int i = Nodes.HandleAt(m, dev);
        // HandleAt also returns the insert handles between the nodes, with numbers from the node
        // count upwards. They have no node yet and get no node pop-up.
        if (i >= 0 && i < int(Nodes.Nodes.size())) {
            ed_.NodePopupElement = Nodes.Element;
            ed_.NodePopupIndex = i;
        }
    }
    TElement* hit = nullptr;
    if (!ed_.NodePopupElement) {
        hit = ElementAt(ev.Page);
        // A right click on an unselected element makes it the sole selection; on a selected one
        // the selection is kept, so that the pop-up can serve several elements.
        if (hit && !hit->Selected) {
            clearLinkHighlight();
            deselectAll();
            ed_.SetElementSelected(*hit, true);
            ShowSelectionFrame();
            requestRepaint();
        }
    }
    EraseOverlays();
    if (ed_.OnChange)
        ed_.OnChange(&ed_);
    ed_.PopupPoint = dev;
    if (!OnPopup)
        return;
    if (ed_.NodePopupElement) {
        OnPopup(TPopupKind::Node, dev, true);
        return;
    }
    const auto& list = ed_.Elements();
    const auto selected = std::count_if(list.begin(), list.end(), [](const auto& e) { return e->Selected; });
    OnPopup(TPopupKind::Page, dev, hit != nullptr || selected == 1);
}

void TPageTools::DoubleClick(const TPageEvent& ev)
{
    // The press that belongs to the double click is not a new press.
    ignoreMouseDown_ = true;
    if (ed_.Tool != ToolSelect)
        return;
    const QPoint view = Map().ToDevice(ev.Page);
    // LinkKind is set by hovering, so a link under the pointer takes precedence over editing the
    // element.
    if (LinkKind == 0) {
        if (!ElementAt(ev.Page))
            return;
        if (OnEditElement)
            OnEditElement(view);
        else
            ed_.EditElementAt(view);
    } else if (ed_.OnLinkClick) {
        ed_.OnLinkClick(&ed_);
    }
}

// ---------------------------------------------------------------- placing

void TPageTools::StartPlacing(TFloatPoint from)
{
    // A repeated duplicate starts while the last one is still being placed.
    if (ed_.Tool == ToolPlacing) {
        eraseDragPreviews();
        showHiddenElements();
        endDrag();
    } else {
        Cancel();
    }
    ed_.Tool = ToolPlacing;
    Crosshair.Enabled = 0;
    HideSelectionFrame();
    // Placing runs as an ordinary Move drag without a pressed button: this point plays the part of
    // the press, and the next move event enters moveSelection as its first move.
    pressPage_ = from;
    moveStart_ = from;
    firstMovePending_ = true;
    dragStarted_ = false;
    dragDelta_ = {0, 0};
    alignCorrection_ = {0, 0};
    drag_ = TDragKind::Move;
    ed_.MovingSelection = 1;
    confineEntering_ = true;
    requestRepaint();
}

QRect TPageTools::CursorConfinement() const
{
    // An empty rectangle means that the pointer is free; ConfineCursor relies on that.
    if (ed_.Tool != ToolPlacing)
        return {};
    return QRect(QPoint(0, 0), ed_.ViewSize).adjusted(4, 4, -4, -4);
}

QPoint TPageTools::ConfineCursor(QPoint p)
{
    const QRect r = CursorConfinement();
    if (r.isEmpty())
        return p;
    // At the first call after StartPlacing the pointer is brought at least 20 pixels in, later
    // only 4. In a view of 800 by 600, (2, 300) first becomes (20, 300) and afterwards (4, 300);
    // the right limit is 795.
    if (confineEntering_) {
        confineEntering_ = false;
        p = {std::max(p.x(), 20), std::max(p.y(), 20)};
    }
    return {std::clamp(p.x(), r.left(), r.right()), std::clamp(p.y(), r.top(), r.bottom())};
}

void TPageTools::placingPress()
{
    eraseShownMarkers();
    // The step uses the snapshot the paste took.
    ed_.PushUndo();
    if (drag_ == TDragKind::Move)
        finishMove();
    endDrag();
    ed_.MouseBusy = 0;
    // Placing is over: whatever the window does on OnToolDone (setting the
    // selection tool) must not take the placed elements for pending ones.
    ed_.Tool = ToolSelect;
    ShowSelectionFrame();
    requestRepaint();
    // A repeated duplicate continues with the next copy instead of reporting the tool as done.
    if (ed_.DuplicateRepeat) {
        ed_.Paste();
    } else if (ed_.OnToolDone) {
        ed_.OnToolDone(&ed_);
    }
}

// ---------------------------------------------------------------- drops from the library

bool TPageTools::DragOver(const QByteArray& stream, TFloatPoint cursor,
                          const std::function<void(TElementList&, size_t first)>& readDone)
{
    if (ed_.DrawingInProgress)
        return false;
    auto& list = ed_.Elements();
    // The first call of a drag reads the stream and adds the elements; later calls only move them
    // and do not look at the stream again.
    if (!dropInProgress_) {
        if (stream.isEmpty())
            return false;
        TElementList read;
        {
            // Read aside: a damaged stream leaves page and history alone.
            pf::ScopedValue context(G.InsertContext, uint8_t(2));
            pf::BinaryReader r{QByteArrayView(stream)};
            G.LoadedComponents.clear();
            try {
                ReadElements(r, read, ed_.Callbacks());
            } catch (...) {
                G.LoadedComponents.clear();
                throw;
            }
        }
        if (read.empty())
            return false;
        candidatesBuilt_ = false;
        EraseOverlays();
        HideSelectionFrame();
        RotateShearMode = false;
        ed_.PreChangeSnapshot.clear();
        ed_.PushUndo();
        // Remembers how deep the history is with this step on top. FinishDrop retracts only at the
        // same depth, so that it does not take away another step.
        dropUndoDepth_ = ed_.UndoStack.size();
        ed_.DeselectAll();
        if (ed_.OnChange)
            ed_.OnChange(&ed_);
        dropInProgress_ = true;
        // Everything from this index on has just arrived; numbering, selecting and arranging below
        // are limited to that part.
        const size_t first = list.size();
        for (auto& e : read)
            list.push_back(std::move(e));
        // Automatically numbered components take the next free numbers of
        // their prefixes on the page.
        AssignNextNumbers(list, first);
        if (readDone)
            readDone(list, first);
        if (ed_.OnElementsAdded)
            ed_.OnElementsAdded(&ed_);
        for (size_t i = first; i < list.size(); ++i)
            list[i]->SetSelected(true);
        for (size_t i = first; i < list.size(); ++i) {
            TElement& e = *list[i];
            e.SetFormSheet(ed_.EditingFormSheet);
            if (e.Kind == kBauteil)
                ArrangeChildren(static_cast<TBauteil&>(e));
            SnapElementToGrid(e);
        }
        Frame.Update(list);
        dropBounds_ = Frame.Bounds;
        // Reference point of the dropped elements: the grid point for their centre. moveBy carries
        // it along, so target minus lastDraw_ is always the way still to go.
        lastDraw_ = SnapToGrid({(dropBounds_.Left + dropBounds_.Right) / 2, (dropBounds_.Top + dropBounds_.Bottom) / 2},
                               ed_.Page(), false);
        requestRepaint();
    }
    // The target keeps half the dropped size and a grid step off the page edges.
    const TPage& page = ed_.Page();
    const double step = std::max(1, page.GridStep);
    const double w = double(dropBounds_.Right) - dropBounds_.Left, h = double(dropBounds_.Bottom) - dropBounds_.Top;
    // On a page 2100 wide, with half a size of 150 and a step of 10, the centre may lie between
    // 160 and 1940. If the elements do not fit, the limits cross and the middle of the page, 1050,
    // is used.
    auto keep = [&](double v, double half, double limit) {
        const double lo = half + step, hi = limit - half - step;
        return lo <= hi ? std::clamp(v, lo, hi) : limit / 2;
    };
    const TFloatPoint target = SnapToGrid(
        {float(keep(cursor.X, w / 2, page.PageWidth * 10.0)), float(keep(cursor.Y, h / 2, page.PageHeight * 10.0))},
        page, false);
    TFloatPoint d = RoundPoint(sub(target, lastDraw_));
    auto moveBy = [&](TFloatPoint delta) {
        if (delta.X == 0 && delta.Y == 0)
            return;
        for (const auto& e : list)
            if (e->Selected)
                e->MoveBy(delta);
        lastDraw_ = add(lastDraw_, delta);
        // The bounds are shifted by the same delta instead of being measured again; their size
        // does not change during the drop.
        dropBounds_ = {dropBounds_.Left + delta.X, dropBounds_.Top + delta.Y, dropBounds_.Right + delta.X,
                       dropBounds_.Bottom + delta.Y};
    };
    moveBy(d);
    bool moved = d.X != 0 || d.Y != 0;
    if (G.ConnectionSnapOn) {
        dropMode_ = true;
        connectionPoints_.clear();
        for (const auto& e : list)
            if (e->Selected)
                e->GetConnectionPoints(connectionPoints_);
        // The elements already stand at their target, so the search starts from zero and c returns
        // just the correction. lastDraw_ takes it in as well, so the next call leads from the
        // caught place back to the grid.
        TFloatPoint c{0, 0};
        if (snapMoveToConnections(c)) {
            moveBy(c);
            moved = moved || c.X != 0 || c.Y != 0;
        }
        connectionPoints_.clear();
        dropMode_ = false;
    }
    if (moved) {
        // The elements are really drawn at their new place.
        eraseCrosshair();
        eraseShownMarkers();
        requestRepaint();
    }
    Markers.Shown = std::move(Markers.Pending);
    Markers.Pending.clear();
    return true;
}

void TPageTools::FinishDrop(bool onThisPage)
{
    if (!dropInProgress_)
        return;
    dropInProgress_ = false;
    candidatesBuilt_ = false;
    candidateCells_.clear();
    auto& list = ed_.Elements();
    if (onThisPage) {
        // A selected component with children is asked for its value first; if there are several,
        // the last in the list wins.
        TBauteil* ask = nullptr;
        for (const auto& e : list)
            if (e->Selected && e->Kind == kBauteil && !static_cast<TBauteil&>(*e).Children.empty())
                ask = static_cast<TBauteil*>(e.get());
        if (!ask) {
            // Without such a component, the last selected element in the list decides. The search
            // stops there whatever its kind, so a component further down is not asked for.
            for (auto it = list.rbegin(); it != list.rend(); ++it)
                if ((*it)->Selected) {
                    if ((*it)->Kind == kBauteil)
                        ask = static_cast<TBauteil*>(it->get());
                    break;
                }
        }
        if (ask && ask->AskOnDrop && ask->ValueLabel && AskValue) {
            QString value = ask->ValueLabel->Text;
            TText& v = *ask->ValueLabel;
            // The text is changed only if the question was answered; font, alignment and height
            // are passed on as they were.
            if (AskValue(*ask, value))
                v.SetTextAndFont(value, v.Font, v.Alignment, v.RoundedHeight());
        }
        eraseShownMarkers();
        if (ed_.Tool == ToolSelect) {
            ShowSelectionFrame();
            if (ed_.OnChange)
                ed_.OnChange(&ed_);
        } else {
            ed_.DeselectAll();
        }
    } else {
        // Dragged on elsewhere: what arrived here goes again, and so does its step.
        eraseShownMarkers();
        std::vector<TElement*> going;
        for (const auto& e : list)
            if (e->Selected && !e->Locked)
                going.push_back(e.get());
        // The callback comes before the removal, while the elements still exist, and only if
        // something will really go. Locked elements stay.
        if (!going.empty()) {
            if (ed_.OnBeforeRemove)
                ed_.OnBeforeRemove(&ed_);
            std::erase_if(list, [](const auto& e) { return e->Selected && !e->Locked; });
        }
        if (ed_.UndoStack.size() == dropUndoDepth_)
            ed_.RetractUndo();
        if (ed_.OnChange)
            ed_.OnChange(&ed_);
    }
    requestRepaint();
}

// ---------------------------------------------------------------- hover

void TPageTools::forgetRemovedNodes()
{
    // A command may have removed the element whose nodes are shown.
    if (!Nodes.Element)
        return;
    const auto& list = ed_.Elements();
    // Only addresses are compared. Nodes.Element may already be deleted and must not be
    // dereferenced here.
    if (std::none_of(list.begin(), list.end(), [this](const auto& e) { return e.get() == Nodes.Element; }))
        HideSelectionFrame();
}

TPageCursor TPageTools::UpdateHoverCursor(TFloatPoint p)
{
    forgetRemovedNodes();
    const TDeviceMap m = Map();
    const QPoint dev = m.ToDevice(p);
    TPageCursor c = TPageCursor::Default;
    // The tests run from weak to strong, each overriding the last: line, frame handle, node. That
    // is the precedence a press has in selectPress, so the cursor announces what a press would
    // grab. A line counts within 5 pixels on either side.
    if (!G.MagneticLinesHidden && !MagneticLinesFixed) {
        const auto& lines = ed_.Page().Lines;
        for (float x : lines.Vertical)
            if (std::abs(m.ToDevice({x, 0}).x() - dev.x()) <= 5)
                c = TPageCursor::SplitH;
        if (c == TPageCursor::Default)
            for (float y : lines.Horizontal)
                if (std::abs(m.ToDevice({0, y}).y() - dev.y()) <= 5)
                    c = TPageCursor::SplitV;
    }
    bool overNode = false;
    if (frameShown_ && Nodes.Element) {
        const int hot = Nodes.HandleAt(m, dev);
        // The page is repainted only when the pointer enters or leaves a handle, not on each mouse
        // movement.
        if (hot != Nodes.HotIndex) {
            Nodes.HotIndex = hot;
            requestRepaint();
        }
        overNode = hot >= 0;
        if (overNode)
            c = TPageCursor::Changer;
    }
    if (!overNode && frameShown_) {
        const int h = Frame.HandleAt(m, dev, RotateShearMode);
        if (h >= 0) {
            if (RotateShearMode)
                c = h % 2 == 0 ? TPageCursor::Rotate : (h == 1 || h == 5) ? TPageCursor::ShearH : TPageCursor::ShearV;
            else
                c = (h == 1 || h == 5)   ? TPageCursor::SizeNS
                    : (h == 2 || h == 6) ? TPageCursor::SizeNESW
                    : (h == 3 || h == 7) ? TPageCursor::SizeWE
                                         : TPageCursor::SizeNWSE;
        }
    }
    cursor_ = c;
    return c;
}

void TPageTools::deselectAll()
{
    // The window takes back the parent/child colouring of what was selected.
    if (G.ParentChildColouring && ed_.OnClearLinkHighlight)
        ed_.OnClearLinkHighlight(&ed_);
    // Comes after the callback, which needs the selection as it still is.
    ed_.DeselectAll();
}

void TPageTools::clearLinkHighlight()
{
    if (LinkText) {
        LinkText = nullptr;
        LinkKind = 0;
        requestRepaint();
    }
    if (surface_)
        LinkTooltipSprite.Hide(*surface_);
    else
        LinkTooltipSprite.Shown = false;
}

void TPageTools::linkHover(const TPageEvent& ev, TElement* e)
{
    const QPoint dev = Map().ToDevice(ev.Page);
    int part = 0;
    TText* text = nullptr;
    if (e && (e->Kind == kText || e->Kind == kKontakt) && canvas_) {
        text = static_cast<TText*>(e);
        onCanvas([&](pf::Canvas& c) { part = text->LinkPartAt(c, dev); });
    }
    // Leaving the text, or passing to another of its links, takes the old marker and tip away
    // before new ones appear.
    if (text != LinkText || part != LinkKind)
        clearLinkHighlight();
    if (!part)
        return;
    // Also true after a change of link within the same text, because clearLinkHighlight has reset
    // LinkText. The marker is thus drawn once per link and not on each movement.
    const bool fresh = LinkText != text;
    LinkText = text;
    LinkKind = part;
    if (fresh)
        onCanvas([&](pf::Canvas& c) { text->DrawLinkMarker(c, part); });
    QString tip;
    if (part == 1) {
        // The callback is expected to fill in the name. It is cleared first so that no earlier
        // name shows; if it stays empty, no tip appears.
        LinkTargetName.clear();
        if (ed_.OnLinkHover)
            ed_.OnLinkHover(&ed_);
        tip = LinkTargetName;
    } else if (part == 2) {
        tip = text->LinkTarget;
    } else {
        tip = (G.Language == 0 ? QStringLiteral("Externer Link: ") : QStringLiteral("External link: ")) +
              text->ExternalLink;
    }
    if (tip.isEmpty())
        return;
    cursor_ = TPageCursor::Link;
    if (!surface_)
        return;
    // The sprite needs its width before it can be created, so the text is measured on a canvas of
    // one pixel. The 8 extra pixels are the margin of 4 on either side of the text.
    QImage probe(1, 1, QImage::Format_RGB32);
    int width = 100;
    {
        pf::Canvas pc(probe);
        width = pc.textWidth(tip) + 8;
    }
    LinkTooltipSprite.Hide(*surface_);
    LinkTooltipSprite.Init(width, 20);
    QImage& img = LinkTooltipSprite.Sprite;
    {
        pf::Canvas c(img);
        pf::Pen pen;
        pen.width = 0;
        pen.color = pf::clBlack;
        c.setPen(pen);
        c.brush().style = pf::BrushStyle::Solid;
        c.brush().color = part == 3 ? TColor(0xCCCCF6) : TColor(0xF0CAA6);
        c.rectangle(0, 0, img.width(), img.height());
        c.brush().style = pf::BrushStyle::Clear;
        c.font().color = pf::clBlack;
        c.textOut(4, 3, tip);
    }
    LinkTooltipSprite.ShowAt(*surface_, dev + QPoint(30, -3));
}

void TPageTools::hover(const TPageEvent& ev)
{
    TElement* e = ElementAt(ev.Page);
    // The text may have been removed since the last hover. It is looked up by address and
    // forgotten before linkHover can use it.
    if (LinkText && std::none_of(ed_.Elements().begin(), ed_.Elements().end(),
                                 [&](const auto& x) { return x.get() == LinkText; }))
        LinkText = nullptr, LinkKind = 0;
    linkHover(ev, e);
    // Shows the cross where a press with Alt would take hold of a segment.
    if (e && isPolyKind(*e) && e->Selected && ev.Mods.Alt && canvas_) {
        int seg = -1;
        const QPoint dev = Map().ToDevice(ev.Page);
        onCanvas([&](pf::Canvas& c) { seg = e->SegmentAt(c, dev); });
        if (seg >= 0)
            cursor_ = TPageCursor::Cross;
    }
    if (!ed_.OnHoverComponent)
        return;
    if (e && e->Kind == kBauteil && static_cast<TBauteil&>(*e).InPartsList) {
        auto& b = static_cast<TBauteil&>(*e);
        ed_.OnHoverComponent(&ed_, b.DesignatorLabel ? b.DesignatorLabel->DisplayText : QString(), pf::clNavy,
                             b.ValueLabel ? b.ValueLabel->DisplayText : QString());
        return;
    }
    if (e && e->Kind == kPolyline) {
        ed_.OnHoverComponent(&ed_, lengthLabel(), pf::clNavy,
                             PageLength(ed_.Page(), polylineLength(static_cast<TPointElement&>(*e))) +
                                 QLatin1Char(' ') + UnitName(ed_.Page().UnitDivisor));
        return;
    }
    // Empty texts are sent when nothing of interest is under the pointer, so that the last
    // reported data does not remain on display.
    ed_.OnHoverComponent(&ed_, {}, 0, {});
}

}  // namespace wirla
