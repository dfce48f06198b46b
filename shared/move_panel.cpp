/*
 * Paints a small picture straight into a window's image and restores the covered pixels on demand.
 * Every change to the window goes through Put(), which also marks the touched rectangle dirty. No
 * view is stored, so ShowAt() and Hide() need the same view while the sprite is shown.
 */
#include "shared/move_panel.h"

#include "platform/surface.h"

#include <QPainter>

namespace shared {

namespace {

void Put(pf::Surface& view, QPoint at, const QImage& picture)
{
    QPainter p(&view.image());
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(at, picture);
    p.end();
    view.markDirty(QRect(at, picture.size()));
}

}  // namespace

void TMovePanel::Init(int width, int height)
{
    Position = QPoint(0, 0);
    Shown = false;
    Sprite = QImage(width, height, QImage::Format_RGB32);
    Sprite.fill(Qt::white);
    SaveUnder = QImage(width, height, QImage::Format_RGB32);
    SaveUnder.fill(Qt::white);
}

void TMovePanel::Done()
{
    Shown = false;
    Sprite = QImage();
    SaveUnder = QImage();
}

void TMovePanel::ShowAt(pf::Surface& view, QPoint point)
{
    // Must run before the copy below; otherwise an overlapping move would save the sprite's own
    // pixels as background.
    if (Shown)
        Put(view, Position, SaveUnder);
    Position = point;
    // Parts outside the window read as black and are never put back.
    SaveUnder = view.image().copy(QRect(point, Sprite.size()));
    Put(view, point, Sprite);
    Shown = true;
}

void TMovePanel::Hide(pf::Surface& view)
{
    if (!Shown)
        return;
    Put(view, Position, SaveUnder);
    Shown = false;
}

}  // namespace shared
