#include "platiq/editor/board_view.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QWheelEvent>

namespace plq {

TBoardView::TBoardView(QWidget* parent) : pf::ui::PaintBox(parent)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
}

void TBoardView::wheelEvent(QWheelEvent* event)
{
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

TShape::TShape(QWidget* parent) : QFrame(parent) {}

void TShape::mousePressEvent(QMouseEvent* event)
{
    if (OnMouseDown)
        OnMouseDown(event);
}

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
