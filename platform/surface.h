#pragma once
// The pixels of a window: every view paints into a Surface, and the widget's
// paint event only copies the changed rectangle to the screen.
//
// The image is QImage::Format_RGB32 (0xffRRGGBB, native-endian words, bytes
// B G R A on our little-endian targets): opaque, four bytes a pixel, so that
//  - libagg renders straight into it as BGRA32 with an always-opaque alpha,
//  - raster operations (XOR, NOT-XOR, merge, mask) work on whole words,
//  - QPainter and the backing store blit it without conversion.
#include "platform/color.h"

#include <QImage>
#include <QRect>
#include <QSize>

namespace pf {

class Surface {
public:
    static constexpr QImage::Format format = QImage::Format_RGB32;

    Surface() = default;
    explicit Surface(QSize size, TColor fill = clWhite);

    // New pixels are filled with `fill`; the old picture is dropped (a resized
    // view repaints everything anyway). Marks the whole surface changed.
    void resize(QSize size, TColor fill = clWhite);
    void fill(TColor color);

    QSize size() const { return image_.size(); }
    int width() const { return image_.width(); }
    int height() const { return image_.height(); }
    QRect rect() const { return image_.rect(); }

    QImage& image() { return image_; }
    const QImage& image() const { return image_; }

    // Changed-rectangle record (device pixels, clipped to the surface).
    void markDirty(const QRect& r);
    void markAllDirty() { markDirty(rect()); }
    QRect dirtyRect() const { return dirty_; }
    bool isDirty() const { return !dirty_.isEmpty(); }
    // The changed rectangle, which is then forgotten (the paint event's call).
    QRect takeDirty();

private:
    QImage image_;
    QRect dirty_;
};

}  // namespace pf
