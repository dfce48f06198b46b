/*
 * Hands the Qt events of two widgets on to callable members, so that behaviour lives with whoever
 * sets them. An unset handler is skipped. For the wheel and for drag moves the handler's bool
 * result also decides whether Qt sees the event as accepted.
 */
#include "platiq/editor/board_view.h"

#include <QContextMenuEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMouseEvent>
#include <QWheelEvent>

namespace plq {

TBoardView::TBoardView(QWidget* parent) : pf::ui::PaintBox(parent)
{
    // Without tracking, Qt reports moves only while a button is held, and hovering would not reach
    // OnMouseMove.
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    setAcceptDrops(true);
}

void TBoardView::wheelEvent(QWheelEvent* event)
{
    // An ignored wheel event goes on to the parent widget.
    if (OnWheel && OnWheel(event))
        event->accept();
    else
        event->ignore();
}

void TBoardView::mousePressEvent(QMouseEvent* event)
{
    if (OnMouseDown)
        OnMouseDown(event);
}

void TBoardView::mouseMoveEvent(QMouseEvent* event)
{
    if (OnMouseMove)
        OnMouseMove(event);
}

void TBoardView::mouseReleaseEvent(QMouseEvent* event)
{
    if (OnMouseUp)
        OnMouseUp(event);
}

void TBoardView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends a double click in place of the second press, so one not taken here must count as a
    // press, or fast clicking would lose every second click.
    if (OnDoubleClick && event->button() == Qt::LeftButton)
        OnDoubleClick(event);
    else if (OnMouseDown)
        OnMouseDown(event);
}

void TBoardView::contextMenuEvent(QContextMenuEvent* event)
{
    if (OnContextMenu)
        OnContextMenu(event);
}

void TBoardView::enterEvent(QEnterEvent* event)
{
    PaintBox::enterEvent(event);
    if (OnMouseEnter)
        OnMouseEnter();
}

void TBoardView::leaveEvent(QEvent* event)
{
    PaintBox::leaveEvent(event);
    if (OnMouseLeave)
        OnMouseLeave();
}

// Qt sends drag moves only after an accepted enter, so both ask the same handler.
void TBoardView::dragEnterEvent(QDragEnterEvent* event) { dragMoveEvent(event); }

void TBoardView::dragMoveEvent(QDragMoveEvent* event)
{
    if (OnDragMove && OnDragMove(event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TBoardView::dragLeaveEvent(QDragLeaveEvent* event)
{
    PaintBox::dragLeaveEvent(event);
    if (OnDragLeave)
        OnDragLeave();
}

void TBoardView::dropEvent(QDropEvent* event)
{
    if (OnDrop) {
        OnDrop(event);
        event->acceptProposedAction();
    }
    // Qt sends no leave event after a drop, so the leave handler runs here too, after OnDrop.
    if (OnDragLeave)
        OnDragLeave();
}

TShape::TShape(QWidget* parent) : QFrame(parent) {}

void TShape::mousePressEvent(QMouseEvent* event)
{
    if (OnMouseDown)
        OnMouseDown(event);
}

// Tracking is not switched on here; by default moves come only while a button is held.
void TShape::mouseMoveEvent(QMouseEvent* event)
{
    if (OnMouseMove)
        OnMouseMove(event);
}

void TShape::mouseReleaseEvent(QMouseEvent* event)
{
    if (OnMouseUp)
        OnMouseUp(event);
}

}  // namespace plq
