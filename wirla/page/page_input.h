#pragma once
// Feeds the page view's mouse and key events to the interaction controller
// of the page shown, as plain page events, and shows what the controller
// drew on the view's surface. The view's owner calls Repainted after every
// full repaint so that the overlays on screen come back with the page.
#include "platform/ui/pointer_hold.h"
#include "wirla/page/page_tools.h"

#include <QObject>

#include <functional>

namespace pf::ui {
class PaintBox;
}

namespace wirla {

class TPageInput : public QObject {
public:
    TPageInput(pf::ui::PaintBox* view, std::function<TEditor*()> currentPage, QObject* parent = nullptr);

    // The tool of the shown page (the tool buttons' call).
    void SetTool(uint8_t tool);
    void Repainted(pf::Canvas& canvas);
    // Whether Space is held for a zoom (the key is not passed on then).
    bool SpaceZoomActive() const;

    // Keeps the pointer inside the area placing allows (pasted elements
    // follow it); nothing when nothing is placed. Placing starts outside the
    // mouse handling (a paste command), so the window calls this then too.
    // Tests replace the hold's pointer access.
    pf::ui::TPointerHold Hold;
    void ConfineCursor();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TPageTools* tools();
    TPageEvent pageEvent(QPointF pos, Qt::MouseButton button, Qt::MouseButtons buttons,
                         Qt::KeyboardModifiers mods) const;
    // The view's cursor for the page's tool: none where the crosshair marks
    // the position.
    void updateCursor();
    // Runs f with the controller drawing on the view's surface, then shows it.
    void dispatch(const std::function<void(TPageTools&)>& f, bool repaint);

    // A pointer move. One that scrolled the view comes once more 5 ms later
    // unless another mouse event came first: a pointer resting at the edge
    // keeps the view scrolling.
    void move(QPointF pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods);

    pf::ui::PaintBox* view_;
    std::function<TEditor*()> current_;
    unsigned moveSerial_ = 0;  // counts the moves; a repeat runs only if none came since
};

}  // namespace wirla
