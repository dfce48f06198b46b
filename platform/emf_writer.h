#pragma once
// An enhanced-metafile (EMF) paint device. Whatever a QPainter (or a
// pf::Canvas on it) draws becomes EMF records: fills as poly-polygons with
// a solid or hatched brush, solid lines as polylines with a geometric pen,
// dashed lines and text as filled outlines, pictures as 24-bit stretched
// DIBs, rectangular clips as saved device contexts with a clip rectangle.
// Coordinates are device pixels of a reference device of `dpi` pixels per
// inch; the header's frame gives the picture's size in 0.01 mm.
#include <QByteArray>
#include <QPaintDevice>
#include <QSize>

#include <memory>

namespace pf {

class EmfEngine;

class EmfDevice : public QPaintDevice {
public:
    // `size` in device pixels; `frameHundredthsMm` the picture's size as the
    // header states it (empty: the pixel size at `dpi`).
    explicit EmfDevice(QSize size, int dpi = 96, QSize frameHundredthsMm = QSize());
    ~EmfDevice() override;
    EmfDevice(const EmfDevice&) = delete;
    EmfDevice& operator=(const EmfDevice&) = delete;

    QPaintEngine* paintEngine() const override;
    // The complete file: header, the records drawn so far, end record. Call
    // after the painter has ended.
    QByteArray Data() const;
    int RecordCount() const;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    QSize size_;
    int dpi_;
    QSize frame_;
    std::unique_ptr<EmfEngine> engine_;
};

// Record types the writer emits (for readers and tests).
namespace emr {
constexpr uint32_t Header = 1;
constexpr uint32_t PolyPolyline = 7;
constexpr uint32_t PolyPolygon = 8;
constexpr uint32_t SetMapMode = 17;
constexpr uint32_t SetBkMode = 18;
constexpr uint32_t SetPolyFillMode = 19;
constexpr uint32_t IntersectClipRect = 30;
constexpr uint32_t SaveDC = 33;
constexpr uint32_t RestoreDC = 34;
constexpr uint32_t SelectObject = 37;
constexpr uint32_t CreateBrushIndirect = 39;
constexpr uint32_t DeleteObject = 40;
constexpr uint32_t Eof = 14;
constexpr uint32_t StretchDIBits = 81;
constexpr uint32_t ExtCreatePen = 95;
}  // namespace emr

}  // namespace pf
