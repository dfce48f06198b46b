// The page view's mouse and keys as plain page events for the page's tools,
// and the tools' drawing shown on the view.
#include "wirla/page/page_input.h"

#include "platform/ui/paint_box.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

namespace wirla {

// Turns the view's Qt mouse and key events into plain page events and hands them to the tools of
// the page shown at that moment, which is looked up afresh through current_. An event filter
// receives them and passes them mostly through dispatch, which lends the tools a canvas and the
// pixel surface for one call, then shows the result. A move that scrolled schedules itself again,
// and moveSerial_ drops that repeat once a newer move or a release has come. After a full repaint,
// Repainted has to run so that the overlays come back.
TPageInput::TPageInput(pf::ui::PaintBox* view, std::function<TEditor*()> currentPage, QObject* parent)
    : QObject(parent), Hold(view), view_(view), current_(std::move(currentPage))
{
    view_->installEventFilter(this);
    view_->setMouseTracking(true);
    view_->setFocusPolicy(Qt::StrongFocus);
    Hold.Limit = [this](QPoint p) {
        TPageTools* t = tools();
        return t ? t->ConfineCursor(p) : p;
    };
}

void TPageInput::ConfineCursor() { Hold.ConfineNow(); }

void TPageInput::move(QPointF pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods)
{
    // The number taken here belongs to this move alone; the timer below compares it with the
    // counter to see whether the mouse has done something since.
    const unsigned serial = ++moveSerial_;
    const TPageEvent ev = pageEvent(pos, Qt::NoButton, buttons, mods);
    bool scrolled = false;
    dispatch(
        [&](TPageTools& t) {
            t.Move(ev);
            scrolled = t.Autoscrolled();
        },
        false);
    if (!scrolled)
        return;
    // Only on the page that scrolled: another page shown meanwhile is left alone.
    QTimer::singleShot(5, this, [this, serial, page = current_(), pos, buttons, mods] {
        // The repeat passes the same view position, but Origin has shifted by then, so pageEvent
        // gives a new page point and the tools can scroll another step. The page pointer is only
        // compared here, not used to reach the page.
        if (serial == moveSerial_ && current_() == page)
            move(pos, buttons, mods);
    });
}

TPageTools* TPageInput::tools()
{
    TEditor* ed = current_ ? current_() : nullptr;
    return ed ? &ed->Tools() : nullptr;
}

void TPageInput::SetTool(uint8_t tool)
{
    // A full repaint is asked for because the change can drop a half-drawn element and the
    // selection, which the pixels on screen still show.
    dispatch([tool](TPageTools& t) { t.SetTool(tool); }, true);
}

namespace {

Qt::CursorShape hoverShape(TPageCursor c)
{
    switch (c) {
    case TPageCursor::Changer: return Qt::PointingHandCursor;
    case TPageCursor::Rotate: return Qt::OpenHandCursor;
    case TPageCursor::ShearH: return Qt::SizeHorCursor;
    case TPageCursor::ShearV: return Qt::SizeVerCursor;
    case TPageCursor::SizeNS: return Qt::SizeVerCursor;
    case TPageCursor::SizeNESW: return Qt::SizeBDiagCursor;
    case TPageCursor::SizeWE: return Qt::SizeHorCursor;
    case TPageCursor::SizeNWSE: return Qt::SizeFDiagCursor;
    case TPageCursor::SplitH: return Qt::SplitHCursor;
    case TPageCursor::SplitV: return Qt::SplitVCursor;
    case TPageCursor::Link: return Qt::PointingHandCursor;
    case TPageCursor::Cross: return Qt::CrossCursor;
    default: return Qt::ArrowCursor;
    }
}

}  // namespace

void TPageInput::updateCursor()
{
    TEditor* ed = current_ ? current_() : nullptr;
    if (!ed)
        return;
    const Qt::CursorShape shape = ToolUsesCrosshair(ed->Tool) ? Qt::BlankCursor
                                  : ed->Tool == ToolZoom      ? Qt::CrossCursor
                                  : ed->Tool == ToolSelect    ? hoverShape(ed->Tools().Cursor())
                                                              : Qt::ArrowCursor;
    // Compared first because this runs after each dispatch, so also for each mouse move; the
    // view's cursor is set only when its shape changes.
    if (view_->cursor().shape() != shape)
        view_->setCursor(shape);
}

bool TPageInput::SpaceZoomActive() const
{
    TEditor* ed = current_ ? current_() : nullptr;
    return ed && ed->Tools().SpaceZoomActive();
}

void TPageInput::Repainted(pf::Canvas& canvas)
{
    if (TPageTools* t = tools()) {
        // The sprites need the surface and RedrawOverlays leaves them out without it. It is lent
        // for this redraw only.
        t->SetSurface(&view_->pixels());
        t->RedrawOverlays(canvas);
        // Taken without acting on it: the page has just been painted, and a request left standing
        // would make the next dispatch repaint it again.
        t->TakeRepaintRequest();
        t->SetSurface(nullptr);
    }
}

TPageEvent TPageInput::pageEvent(QPointF pos, Qt::MouseButton button, Qt::MouseButtons buttons,
                                 Qt::KeyboardModifiers mods) const
{
    // Needs a shown page, as neither current_ nor its result is checked here; eventFilter has done
    // that before it builds an event.
    TEditor* ed = current_();
    TPageEvent ev;
    ev.Button = button == Qt::LeftButton    ? TPageButton::Left
                : button == Qt::RightButton ? TPageButton::Right
                : button == Qt::MiddleButton ? TPageButton::Middle
                                             : TPageButton::None;
    // In Qt, buttons() is the state after the event: a left press has Button Left and LeftHeld
    // true, its release has Button Left and LeftHeld false.
    ev.LeftHeld = buttons & Qt::LeftButton;
    ev.MiddleHeld = buttons & Qt::MiddleButton;
    ev.Mods.Shift = mods & Qt::ShiftModifier;
    ev.Mods.Ctrl = mods & Qt::ControlModifier;
    ev.Mods.Alt = mods & Qt::AltModifier;
    const double z = ed->Zoom();
    // Origin is the page's corner in the view, negative once scrolled. With the pointer at x 300,
    // Origin.x -100 and zoom 2, the page x is (300 + 100) / 2 = 200.
    ev.Page = {float((pos.x() - ed->Origin.x()) / z), float((pos.y() - ed->Origin.y()) / z)};
    return ev;
}

void TPageInput::dispatch(const std::function<void(TPageTools&)>& f, bool repaint)
{
    TPageTools* t = tools();
    if (!t)
        return;
    // A picture still to be painted first, so that the overlays go on the
    // page they belong to.
    if (view_->pending())
        view_->flush();
    pf::Canvas canvas(view_->pixels());
    // Both pointers hold for the length of f only. The canvas is a local object, so they are
    // cleared before it goes; code in the tools has to cope with a null canvas outside a dispatch.
    t->SetCanvas(&canvas);
    t->SetSurface(&view_->pixels());
    f(*t);
    t->SetCanvas(nullptr);
    t->SetSurface(nullptr);
    updateCursor();
    if (t->TakeRepaintRequest())
        repaint = true;
    // Overlays were drawn straight into the pixels, so showing these is enough. Changed page
    // content needs the full repaint instead, asked for by the caller or by the tools during f.
    if (repaint) {
        view_->invalidate();
    } else {
        view_->pixels().markAllDirty();
        view_->present();
    }
}

bool TPageInput::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != view_ || !current_ || !current_())
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(event);
        // Takes the focus so that keys such as Escape, Space and the arrows reach this filter
        // after a click.
        view_->setFocus();
        const TPageEvent ev = pageEvent(me->position(), me->button(), me->buttons(), me->modifiers());
        dispatch([&](TPageTools& t) { t.Press(ev); }, false);
        return true;
    }
    case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(event);
        move(Hold.Confine(me->position()), me->buttons(), me->modifiers());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* me = static_cast<QMouseEvent*>(event);
        // Outdates a repeat still waiting from the last move, which would otherwise run after the
        // release with the old buttons marked as held.
        ++moveSerial_;
        const TPageEvent ev = pageEvent(me->position(), me->button(), me->buttons(), me->modifiers());
        dispatch([&](TPageTools& t) { t.Release(ev); }, true);
        return true;
    }
    case QEvent::MouseButtonDblClick: {
        auto* me = static_cast<QMouseEvent*>(event);
        const TPageEvent ev = pageEvent(me->position(), me->button(), me->buttons(), me->modifiers());
        // Qt sends the double click in place of the second press: the press
        // follows it here, and the controller knows to ignore it.
        dispatch(
            [&](TPageTools& t) {
                t.DoubleClick(ev);
                t.Press(ev);
            },
            false);
        return true;
    }
    case QEvent::Leave:
        // Pasted elements being placed hold the pointer over the view (the
        // hold brings it back). A drag keeps its preview: the pointer comes
        // back or the release ends it.
        dispatch(
            [](TPageTools& t) {
                if (!t.Editor().MouseBusy)
                    t.EraseOverlays();
            },
            false);
        // The tools have cleaned up, but the view still gets the event.
        return false;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto* ke = static_cast<QKeyEvent*>(event);
        const bool down = event->type() == QEvent::KeyPress;
        if (ke->key() == Qt::Key_Space) {
            // A held key sends repeats, on some platforms as release and press pairs; without this
            // test they would end and restart the zoom.
            if (!ke->isAutoRepeat())
                dispatch([down](TPageTools& t) { down ? t.SpaceDown() : t.SpaceUp(); }, true);
            return true;
        }
        if (!down)
            return false;
        // The codes are those Nudge expects: 1 right, 2 left, 3 down, 4 up; 0 stands for another
        // key.
        const int arrow = ke->key() == Qt::Key_Right ? 1
                          : ke->key() == Qt::Key_Left ? 2
                          : ke->key() == Qt::Key_Down ? 3
                          : ke->key() == Qt::Key_Up   ? 4
                                                      : 0;
        if (arrow) {
            const bool ctrl = ke->modifiers() & Qt::ControlModifier;
            dispatch([arrow, ctrl](TPageTools& t) { t.Nudge(arrow, ctrl); }, true);
            return true;
        }
        if (ke->key() == Qt::Key_Escape) {
            // Escape during a drag drops the drag; otherwise it ends the drawing.
            dispatch(
                [](TPageTools& t) {
                    if (t.Editor().MouseBusy || t.Drag() != TDragKind::None)
                        t.Cancel();
                    else
                        t.FinishDrawing();
                },
                true);
            return true;
        }
        if (ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab) {
            if (ke->modifiers() & Qt::ControlModifier) {
                // Ctrl+Tab belongs to the page's callback and runs outside dispatch, so no canvas
                // is lent to the tools meanwhile.
                if (current_()->OnTabKey)
                    current_()->OnTabKey(current_());
            } else {
                // Qt usually reports Shift+Tab as Key_Backtab; a plain Tab with Shift is taken the
                // same way.
                const bool back = ke->key() == Qt::Key_Backtab || (ke->modifiers() & Qt::ShiftModifier);
                dispatch([back](TPageTools& t) { t.TabSelect(back); }, true);
            }
            return true;
        }
        return false;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

}  // namespace wirla
