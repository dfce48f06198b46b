#pragma once
// The widgets of the board view: the view itself (the scroll box's viewport,
// never larger than the visible area; it keeps the view's pixels) and the
// board thumbnail of the tool panel with the rectangle of the visible part.
#include "platform/ui/paint_box.h"

#include <QFrame>

#include <functional>

class QContextMenuEvent;
class QDragMoveEvent;
class QDropEvent;
class QMouseEvent;
class QWheelEvent;

namespace plq {

class TBoardView : public pf::ui::PaintBox {
    Q_OBJECT
public:
    explicit TBoardView(QWidget* parent = nullptr);

    // True when the wheel step was taken; otherwise the scroll box gets it.
    std::function<bool(QWheelEvent*)> OnWheel;
    std::function<void(QMouseEvent*)> OnMouseDown;
    std::function<void(QMouseEvent*)> OnMouseMove;
    std::function<void(QMouseEvent*)> OnMouseUp;
    // The second press of a double click comes here instead of OnMouseDown.
    std::function<void(QMouseEvent*)> OnDoubleClick;
    std::function<void(QContextMenuEvent*)> OnContextMenu;
    std::function<void()> OnMouseEnter;
    std::function<void()> OnMouseLeave;
    // Drags from other windows (the macro library): whether the drag is
    // accepted at its position, the drop, and a drag that left or ended.
    std::function<bool(QDragMoveEvent*)> OnDragMove;
    std::function<void(QDropEvent*)> OnDrop;
    std::function<void()> OnDragLeave;

protected:
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

// A plain rectangle with mouse handlers, standing for the shapes of the
// thumbnail (the board, and the visible part inside it).
class TShape : public QFrame {
    Q_OBJECT
public:
    explicit TShape(QWidget* parent = nullptr);

    std::function<void(QMouseEvent*)> OnMouseDown;
    std::function<void(QMouseEvent*)> OnMouseMove;
    std::function<void(QMouseEvent*)> OnMouseUp;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace plq
