/*
 * Keeps a picture in a surface and has it redrawn only while pending_ marks it as stale.
 * invalidate and resizing set the flag; render, reached from flush or the paint event, clears it
 * and calls onPaint. present schedules a copy of the dirty part without asking for a new picture.
 */
#include "platform/ui/paint_box.h"

#include <QPaintEvent>
#include <QPainter>

namespace pf::ui {

PaintBox::PaintBox(QWidget* parent) : QWidget(parent)
{
    // Every pixel comes from the surface: nothing to erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    pixels_.resize(QSize(1, 1));
}

void PaintBox::invalidate()
{
    pending_ = true;
    update();
}

bool PaintBox::render()
{
    if (!pending_ || (canPaint && !canPaint()))
        return false;
    if (pixels_.size() != size())
        pixels_.resize(size().expandedTo(QSize(1, 1)));
    // Cleared before onPaint, so that an invalidate made while painting stays pending for another
    // round.
    pending_ = false;
    if (onPaint)
        onPaint(pixels_);
    pixels_.markAllDirty();
    return true;
}

void PaintBox::flush()
{
    if (render())
        present();
}

void PaintBox::repaintNow()
{
    pending_ = true;
    flush();
}

void PaintBox::present()
{
    const QRect dirty = pixels_.takeDirty();
    if (!dirty.isEmpty())
        update(dirty);
}

void PaintBox::paintEvent(QPaintEvent* event)
{
    render();
    pixels_.takeDirty();
    QPainter p(this);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    const QRect r = event->rect();
    p.drawImage(r.topLeft(), pixels_.image(), r);
}

void PaintBox::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    pixels_.resize(size().expandedTo(QSize(1, 1)));
    pending_ = true;
}

}  // namespace pf::ui
