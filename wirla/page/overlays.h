#pragma once
// The marks a page editor draws on top of the page and takes away again:
// selection frame handles, node handles, rubber band, moving magnetic lines,
// the symbol editor's origin marker, the crosshair and the markers of
// snapped connections. The XOR-like ones (rubber band, crosshair, markers,
// moving lines and origin marker) remove themselves when drawn a second
// time at the same place, so the surface needs no repaint to take them away.
// Positions are world units (0.1 mm); `origin` is the device position of the
// page's (0, 0) and `zoom` its pixels per unit.
#include "platform/canvas.h"
#include "wirla/elements/element.h"

#include <QRect>

#include <vector>

namespace wirla {

struct TDeviceMap {
    QPoint Origin;
    double Zoom = 0.2;
    QPoint ToDevice(TFloatPoint p) const;
    QPointF ToDeviceF(TFloatPoint p) const;
};

struct TSelectionFrame {
    TFloatRect Bounds{};         // geometric
    TFloatRect BoundsWithPen{};  // with half the pen width
    // Handle 0 top-left clockwise to 7 left middle, in device pixels.
    QRect HandleRect(const TDeviceMap& m, int index, bool rotateMode) const;
    int HandleAt(const TDeviceMap& m, QPoint p, bool rotateMode) const;
    // The handle opposite to index on the geometric bounds.
    TFloatPoint HandlePoint(int index) const;
    TFloatPoint Centre() const;
    // Resize mode: black squares outlined white; rotate mode: inverted
    // squares, which a second draw removes.
    void Draw(pf::Canvas& canvas, const TDeviceMap& m, bool rotateMode) const;
    // The union of the selected elements' bounds; the count of selected ones.
    int Update(const TElementList& list);
};

struct TNodeHandles {
    int32_t HalfSize = 4;
    int32_t HotHalfSize = 8;
    std::vector<TFloatPoint*> Nodes;
    TElement* Element = nullptr;
    int32_t HotIndex = -1;

    bool HasInsertHandles() const;
    // Nodes 0..n-1, then the insert handle of segment k at n+k-1 and, for a
    // polygon, the closing one at 2n-1.
    int Count() const;
    QRect HandleRect(const TDeviceMap& m, int index) const;
    int HandleAt(const TDeviceMap& m, QPoint p) const;
    void Draw(pf::Canvas& canvas, const TDeviceMap& m) const;
    void Clear()
    {
        Nodes.clear();
        Element = nullptr;
        HotIndex = -1;
    }
};

struct TRubberBand {
    TFloatRect Rect{};
    uint8_t Active = 0;
    uint8_t Drawn = 0;
    uint8_t EllipseMode = 0;
    void Draw(pf::Canvas& canvas, const TDeviceMap& m) const;
};

// A magnetic line being dragged, drawn in NotXor at its moving position.
void DrawMovingLine(pf::Canvas& canvas, const TDeviceMap& m, bool vertical, float position, bool marked);

struct TOriginMarker {
    int32_t Radius = 5;
    TFloatPoint Position{};
    TFloatPoint MovingPosition{};
    uint8_t Drawn = 0;
    void Draw(pf::Canvas& canvas, const TDeviceMap& m) const;
    void DrawMoving(pf::Canvas& canvas, const TDeviceMap& m) const;
    QRect DeviceRect(const TDeviceMap& m) const;
    bool HitTest(const TDeviceMap& m, QPoint p) const { return DeviceRect(m).contains(p); }
};

struct TCrosshair {
    TFloatPoint Position{};
    uint8_t Enabled = 0;
    uint8_t Shown = 0;
    uint8_t Snapped = 0;
    void Draw(pf::Canvas& canvas, const TDeviceMap& m) const;
};

struct TConnectionMarkers {
    std::vector<TFloatPoint> Pending;
    std::vector<TFloatPoint> Shown;
    void Draw(pf::Canvas& canvas, const TDeviceMap& m, bool shown) const;
    static void AddPoint(std::vector<TFloatPoint>& list, TFloatPoint p);
};

}  // namespace wirla
