#pragma once
// Holds the mouse pointer inside a view while an interaction needs it there
// (a track being drawn, a frame being pulled, pasted elements following the
// pointer): each move is kept inside the area the owner allows and the
// pointer is put there, and a pointer that leaves the view in one fast move
// is brought back at once. The owner feeds its moves through Confine and says
// by Limit where the pointer may be; with no limit the pointer is free. It is
// free too while a dialog or a menu stands over the window or another
// program is active.
#include <QObject>
#include <QPoint>
#include <QPointF>

#include <functional>

class QWidget;

namespace pf::ui {

class TPointerHold : public QObject {
public:
    explicit TPointerHold(QWidget* view, QObject* parent = nullptr);

    // Where the pointer may be when it is at `p` (view pixels): `p` itself
    // while nothing holds it.
    std::function<QPoint(QPoint)> Limit;
    // The pointer in view pixels, read and set; tests replace them so that
    // the real pointer stays where it is.
    std::function<QPoint()> CursorPos;
    std::function<void(QPoint)> SetCursorPos;

    // A move's position kept inside the limit; the pointer is put there too.
    QPointF Confine(QPointF pos);
    // The pointer where it is now kept inside the limit; true when it moved.
    bool ConfineNow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* view_;
};

// The nearest pixel of `area` to `p` (`p` itself inside it).
QPoint ClampIntoRect(QPoint p, const QRect& area);

}  // namespace pf::ui
