/*
 * Holds pixels and one bounding rectangle of their changes, which marks grow and takeDirty
 * empties.
 */
#include "platform/surface.h"

namespace pf {

Surface::Surface(QSize size, TColor fill) { resize(size, fill); }

void Surface::resize(QSize size, TColor fill)
{
    image_ = QImage(size.expandedTo(QSize(0, 0)), format);
    image_.fill(toQRgb(fill));
    dirty_ = QRect();
    markAllDirty();
}

void Surface::fill(TColor color)
{
    image_.fill(toQRgb(color));
    markAllDirty();
}

void Surface::markDirty(const QRect& r)
{
    // Clipped before the union: on a surface 100 pixels wide, x 90 to 119 counts as 90 to 99.
    const QRect c = r.normalized() & image_.rect();
    if (!c.isEmpty())
        dirty_ |= c;
}

QRect Surface::takeDirty()
{
    const QRect r = dirty_;
    dirty_ = QRect();
    return r;
}

}  // namespace pf
