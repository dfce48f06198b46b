/*
 * Turns input on a scroll area into scroll-bar messages and lets one place, ScrollMessage(),
 * decide whether each scrolls or zooms. Bar actions come in through BarAction(), sideways wheel
 * steps through wheelEvent(), and button releases on a bar through eventFilter(). Scrolling ends
 * in a bar's setValue(), after which scrollContentsBy() tells the owner to repaint. inAction_ is
 * set while a wheel event is passed to a bar, so that the resulting action counts as if the left
 * button were held and scrolls even with WillsteZoom on.
 */
#include "shared/scroll_box_ex.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>

namespace shared {

namespace {

// A horizontal gesture ends when no step followed for this long.
constexpr int GestureEndMs = 150;

bool LeftButtonHeld() { return QGuiApplication::mouseButtons() & Qt::LeftButton; }

}  // namespace

TScrollBoxEx::TScrollBoxEx(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    for (const bool horz : {true, false}) {
        QScrollBar* bar = Bar(horz);
        bar->setTracking(true);
        bar->installEventFilter(this);
        // actionTriggered comes after the slider position moved but before the value follows,
        // which lets BarAction() redirect or cancel the step.
        connect(bar, &QAbstractSlider::actionTriggered, this, [this, horz](int action) { BarAction(horz, action); });
    }
    gestureEnd_ = new QTimer(this);
    gestureEnd_->setSingleShot(true);
    gestureEnd_->setInterval(GestureEndMs);
    // Wheel steps carry no end of their own, so the timer supplies the SB_ENDSCROLL that
    // ScrollMessage() waits for before it zooms.
    connect(gestureEnd_, &QTimer::timeout, this, [this] { ScrollMessage(true, SB_ENDSCROLL, LeftButtonHeld()); });
}

QScrollBar* TScrollBoxEx::Bar(bool horz) const { return horz ? horizontalScrollBar() : verticalScrollBar(); }

void TScrollBoxEx::SetRange(QSize range)
{
    range_ = QSize(std::max(0, range.width()), std::max(0, range.height()));
    UpdateBars();
}

// Content of 1000 pixels in a 300 pixel viewport scrolls from 0 to 700; content that fits gives a
// maximum of 0. Because the maximum depends on the viewport, this must run again after a size
// change.
void TScrollBoxEx::UpdateBars()
{
    const QSize client = viewport()->size();
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    h->setRange(0, std::max(0, range_.width() - client.width()));
    h->setPageStep(std::max(1, client.width()));
    v->setRange(0, std::max(0, range_.height() - client.height()));
    v->setPageStep(std::max(1, client.height()));
}

int TScrollBoxEx::HorzPosition() const { return horizontalScrollBar()->value(); }
int TScrollBoxEx::VertPosition() const { return verticalScrollBar()->value(); }
int TScrollBoxEx::HorzMaximum() const { return horizontalScrollBar()->maximum(); }
int TScrollBoxEx::VertMaximum() const { return verticalScrollBar()->maximum(); }
void TScrollBoxEx::SetHorzPosition(int pos) { horizontalScrollBar()->setValue(pos); }
void TScrollBoxEx::SetVertPosition(int pos) { verticalScrollBar()->setValue(pos); }
int TScrollBoxEx::ClientWidth() const { return viewport()->width(); }
int TScrollBoxEx::ClientHeight() const { return viewport()->height(); }

void TScrollBoxEx::SetIncrements(int horz, int vert)
{
    horizontalScrollBar()->setSingleStep(std::max(1, horz));
    verticalScrollBar()->setSingleStep(std::max(1, vert));
}

int TScrollBoxEx::HorzIncrement() const { return horizontalScrollBar()->singleStep(); }
int TScrollBoxEx::VertIncrement() const { return verticalScrollBar()->singleStep(); }

// Steps may compute a value outside the range; setValue() clamps it, so at 5 with a step of 16 a
// line up ends at 0. SB_ENDSCROLL falls to the default and moves nothing.
void TScrollBoxEx::NormalScroll(bool horz, uint16_t code, int thumb)
{
    QScrollBar* bar = Bar(horz);
    switch (code) {
    case SB_LINEUP:
        bar->setValue(bar->value() - bar->singleStep());
        break;
    case SB_LINEDOWN:
        bar->setValue(bar->value() + bar->singleStep());
        break;
    case SB_PAGEUP:
        bar->setValue(bar->value() - bar->pageStep());
        break;
    case SB_PAGEDOWN:
        bar->setValue(bar->value() + bar->pageStep());
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        // The board view tracks the thumb; smooth scrolling sets it at once
        // as well, so both follow the thumb while it is dragged.
        bar->setValue(thumb);
        break;
    case SB_TOP:
        bar->setValue(bar->minimum());
        break;
    case SB_BOTTOM:
        bar->setValue(bar->maximum());
        break;
    default:
        break;
    }
}

void TScrollBoxEx::ScrollMessage(bool horz, uint16_t code, bool leftButton, int thumb)
{
    if (!WillsteZoom || leftButton) {
        // Scrolling comes first so that OnScroll finds the new position. OnScroll also hears of
        // codes that move nothing, such as SB_ENDSCROLL.
        NormalScroll(horz, code, thumb);
        if (OnScroll)
            OnScroll(this, code, horz);
        return;
    }
    if (horz) {
        // A gesture sends several steps and one end: it zooms once, at the end.
        if (code == SB_LINEUP || code == SB_PAGEUP) {
            ZoomPending = 1;
        } else if (code == SB_LINEDOWN || code == SB_PAGEDOWN) {
            ZoomPending = 2;
        } else if (code == SB_ENDSCROLL && ZoomPending != 0) {
            const int32_t pending = ZoomPending;
            // Cleared before the callback, so an end message sent from inside it cannot zoom a
            // second time.
            ZoomPending = 0;
            if (pending == 2 && OnZoomDown)
                OnZoomDown(this);
            else if (pending == 1 && OnZoomUp)
                OnZoomUp(this);
        }
        return;
    }
    // Vertical steps have no pending state: a line or page code zooms at once, and other codes are
    // dropped.
    if (code == SB_LINEUP || code == SB_PAGEUP) {
        if (OnZoomUp)
            OnZoomUp(this);
    } else if (code == SB_LINEDOWN || code == SB_PAGEDOWN) {
        if (OnZoomDown)
            OnZoomDown(this);
    }
}

void TScrollBoxEx::BarAction(bool horz, int action)
{
    QScrollBar* bar = Bar(horz);
    // Read before the position is reset below, since a drag's goal exists only there. Example:
    // value 100, step 10, line down gives a position of 110; the reset returns it to 100, then
    // NormalScroll() goes to 110, or in zoom mode the bar stays at 100.
    const int target = bar->sliderPosition();
    uint16_t code = SB_ENDSCROLL;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        code = SB_LINEUP;
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        code = SB_LINEDOWN;
        break;
    case QAbstractSlider::SliderPageStepSub:
        code = SB_PAGEUP;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        code = SB_PAGEDOWN;
        break;
    case QAbstractSlider::SliderToMinimum:
        code = SB_TOP;
        break;
    case QAbstractSlider::SliderToMaximum:
        code = SB_BOTTOM;
        break;
    case QAbstractSlider::SliderMove:
        code = SB_THUMBTRACK;
        break;
    default:
        return;
    }
    // The bar has already moved its thumb; the message decides where it goes.
    bar->setSliderPosition(bar->value());
    ScrollMessage(horz, code, inAction_ || LeftButtonHeld(), target);
}

bool TScrollBoxEx::WantsSpecialKey(int key)
{
    bool wanted = false;
    if (OnWantSpecialKey)
        OnWantSpecialKey(this, key, wanted);
    return wanted;
}

void TScrollBoxEx::scrollContentsBy(int, int)
{
    // Nothing is moved: the owner repaints the view at the new position.
    if (OnPositionChanged)
        OnPositionChanged(this);
}

bool TScrollBoxEx::viewportEvent(QEvent* event)
{
    // The viewport widget paints and handles its input itself.
    if (event->type() == QEvent::Resize) {
        UpdateBars();
        if (OnResize)
            OnResize(this);
    }
    return false;
}

void TScrollBoxEx::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateBars();
}

void TScrollBoxEx::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        // Unless the owner wants the key, it is ignored below and travels on to the parent widget.
        if (WantsSpecialKey(event->key())) {
            QAbstractScrollArea::keyPressEvent(event);
            return;
        }
        break;
    default:
        break;
    }
    event->ignore();
}

void TScrollBoxEx::wheelEvent(QWheelEvent* event)
{
    const QPoint delta = event->angleDelta();
    if (delta.x() != 0 && delta.y() == 0) {
        // Sideways wheels and touchpad swipes are the horizontal gesture.
        ScrollMessage(true, delta.x() > 0 ? SB_LINEUP : SB_LINEDOWN, LeftButtonHeld());
        // Each step restarts the 150 ms, so in zoom mode three quick steps to one side set the
        // same ZoomPending three times and give one zoom.
        gestureEnd_->start();
        event->accept();
        return;
    }
    // The base class sends the event to a bar, where eventFilter() sees it; the flag makes the
    // filter let it through.
    inAction_ = true;
    QAbstractScrollArea::wheelEvent(event);
    inAction_ = false;
}

bool TScrollBoxEx::eventFilter(QObject* watched, QEvent* event)
{
    const bool horz = watched == horizontalScrollBar();
    if (!horz && watched != verticalScrollBar())
        return QAbstractScrollArea::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonRelease) {
        ScrollMessage(horz, SB_ENDSCROLL, LeftButtonHeld());
    } else if (event->type() == QEvent::Wheel && !inAction_) {
        // A wheel over a bar scrolls it as a drag of its thumb would.
        inAction_ = true;
        // Calling event() directly bypasses the filters, and returning true keeps the bar from
        // getting the same wheel step twice.
        watched->event(event);
        inAction_ = false;
        return true;
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

}  // namespace shared
