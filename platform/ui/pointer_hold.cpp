/*
 * Moves the pointer back when Limit answers with a different position. Confine serves the owner's
 * moves; on a Leave event the filter calls ConfineNow, which reads the pointer itself and sends it
 * through the same check. Reading and setting use replaceable functions in view coordinates.
 */
#include "platform/ui/pointer_hold.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QRect>
#include <QWidget>

#include <algorithm>

namespace pf::ui {

QPoint ClampIntoRect(QPoint p, const QRect& area)
{
    // std::clamp needs its low bound not above the high one, which an empty area breaks.
    if (area.isEmpty())
        return p;
    // right() and bottom() are the last pixels inside: for 100 by 50 at (0, 0), the point (120,
    // -3) becomes (99, 0).
    return {std::clamp(p.x(), area.left(), area.right()), std::clamp(p.y(), area.top(), area.bottom())};
}

TPointerHold::TPointerHold(QWidget* view, QObject* parent) : QObject(parent), view_(view)
{
    CursorPos = [this] { return view_->mapFromGlobal(QCursor::pos()); };
    SetCursorPos = [this](QPoint p) { QCursor::setPos(view_->mapToGlobal(p)); };
    view_->installEventFilter(this);
}

QPointF TPointerHold::Confine(QPointF pos)
{
    // Never away from a dialog or a menu on top, nor from another program.
    if (!Limit || !view_->window()->isActiveWindow() || QApplication::activeModalWidget() ||
        QApplication::activePopupWidget())
        return pos;
    const QPoint p = pos.toPoint();
    const QPoint c = Limit(p);
    // Compared in whole pixels: an allowed (10.4, 5.6) is checked as (10, 6) yet returned with its
    // fractions.
    if (c == p)
        return pos;
    if (SetCursorPos)
        SetCursorPos(c);
    return c;
}

bool TPointerHold::ConfineNow()
{
    if (!CursorPos)
        return false;
    const QPoint p = CursorPos();
    return Confine(p).toPoint() != p;
}

bool TPointerHold::eventFilter(QObject* watched, QEvent* event)
{
    // A fast pointer may leave the view between two moves.
    if (watched == view_ && event->type() == QEvent::Leave)
        ConfineNow();
    return QObject::eventFilter(watched, event);
}

}  // namespace pf::ui
