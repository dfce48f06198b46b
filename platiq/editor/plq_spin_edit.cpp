/*
 * Runs a number field with a thumb wheel beside it: value_ does the arithmetic and returns the
 * text to show, while the widget turns focus, typing, dragging, clicking and scrolling into calls
 * on it. Typed text is committed when the field loses focus; the wheel changes the value at once,
 * by drag steps or single steps. User changes are framed by events, OnBackup ahead of the new
 * value and OnEditChange after it, with one backup per drag, click, scroll event or typing
 * session. The drag flags are globals shared by all such fields, since one pointer can drag only
 * one wheel.
 */
#include "platiq/editor/plq_spin_edit.h"

#include "platiq/editor/color_schemes.h"
#include "platiq/editor/spin_glyphs.h"
#include "platform/numeric.h"

#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <cmath>

namespace plq {

// Set by a left press on a wheel and cleared by the left release. SpinHintChanged is called at
// both moments with the field concerned. SpinWheelCoarse is copied at the press and not reset
// afterwards, so it means something only while dragging.
bool SpinWheelDragging = false;
bool SpinWheelCoarse = false;
std::function<void(QWidget*)> SpinHintChanged;

namespace {

constexpr int WheelHeight = 16;
constexpr int EditHeight = 14;
constexpr int DefaultWidth = 47;
constexpr TColor EditingText = 0x000000;
constexpr TColor EditingBackground = 0xFFFFFF;
constexpr TColor DisabledText = 0xC0C0C0;
constexpr TColor DisabledBackground = 0x808080;

// Scales against the screen's dpi so that the text keeps about the same pixel height in a field of
// fixed size. 8 points at 120 dpi give 6.4, so 6; with an `extra` of 0.3 it is 6.7, so 7. At 96
// dpi both give 8. A dpi of zero or less counts as 96.
int PointSize(double points, int dpi, double extra = 0)
{
    return static_cast<int>(std::nearbyint(points * 96.0 / (dpi > 0 ? dpi : 96) + extra));
}

// Window deactivation and context menus take the focus only for a while; the
// field stays in its editing state.
bool IsPassingFocusChange(Qt::FocusReason reason)
{
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

}  // namespace

TMyEdit::TMyEdit(QWidget* parent)
    : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

// Enter is used up here even without a callback, so it neither reaches a default button of the
// surrounding dialog nor emits returnPressed.
void TMyEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        if (OnEnterKey)
            OnEnterKey();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TMyEdit::mouseReleaseEvent(QMouseEvent* event)
{
    // The base class handles the release first, so the selection made by OnClick is the one that
    // remains.
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && OnClick)
        OnClick();
}

TMyImage::TMyImage(QWidget* parent)
    : QLabel(parent)
{
}

void TMyImage::enterEvent(QEnterEvent* event)
{
    QLabel::enterEvent(event);
    if (OnMouseEnter)
        OnMouseEnter();
}

void TMyImage::leaveEvent(QEvent* event)
{
    QLabel::leaveEvent(event);
    if (OnMouseLeave)
        OnMouseLeave();
}

TPlqSpinEdit::TPlqSpinEdit(QWidget* parent)
    : QWidget(parent),
      frame_(new QFrame(this)),
      edit_(new TMyEdit(frame_)),
      wheel_(new TMyImage(this)),
      unitLabel_(new QLabel(QStringLiteral("mm"), this)),
      wheelNormal_(SpinWheelBitmap(false)),
      wheelHot_(SpinWheelBitmap(true))
{
    frame_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    frame_->setLineWidth(1);
    frame_->setAutoFillBackground(true);

    edit_->setFrame(false);
    edit_->setMaxLength(7);
    edit_->setAutoFillBackground(true);
    edit_->setTextMargins(0, 0, 1, 0);
    edit_->installEventFilter(this);
    // Enter commits indirectly: dropping the focus sends a FocusOut, which eventFilter passes to
    // EditFocusOut.
    edit_->OnEnterKey = [this] { edit_->clearFocus(); };
    edit_->OnClick = [this] { edit_->selectAll(); };
    // textEdited comes only from the user's typing, not from setText, so values shown by the
    // program do not use up the backup. The first keystroke after entering the field fires
    // OnBackup, before the text is committed; later ones find it disarmed.
    connect(edit_, &QLineEdit::textEdited, this, [this] {
        if (backupArmed_) {
            backupArmed_ = false;
            Fire(OnBackup);
        }
    });

    wheel_->setPixmap(wheelNormal_);
    wheel_->setFixedSize(wheelNormal_.size());
    wheel_->setCursor(SpinCursor());
    // The main window's help line shows the wheel's help for this tip.
    wheel_->setStatusTip(QStringLiteral("PLQSPINEDIT"));
    wheel_->installEventFilter(this);
    wheel_->OnMouseEnter = [this] { wheel_->setPixmap(wheelHot_); };
    // During a drag the pointer may leave the wheel, which then keeps its highlighted picture;
    // WheelRelease puts the normal one back.
    wheel_->OnMouseLeave = [this] {
        if (!SpinWheelDragging)
            wheel_->setPixmap(wheelNormal_);
    };

    QPalette labelPalette = unitLabel_->palette();
    labelPalette.setColor(QPalette::WindowText, Qt::black);
    unitLabel_->setPalette(labelPalette);
    QFont labelFont(QStringLiteral("Tahoma"));
    labelFont.setPointSize(PointSize(8, logicalDpiY()));
    unitLabel_->setFont(labelFont);
    unitLabel_->hide();

    ApplyFontSize(0.3);
    ApplyEditColors(editTextColor_, editBkColor_);
    ShowText(value_.SetValue(0));
    resize(sizeHint());
    Arrange();
}

// Allows for the same label width and 4 pixel gap that Arrange takes off, so at this size the
// number keeps its room with or without the unit.
QSize TPlqSpinEdit::sizeHint() const
{
    int w = DefaultWidth;
    if (mitEinheit_)
        w += unitLabel_->sizeHint().width() + 4;
    return {w, WheelHeight};
}

void TPlqSpinEdit::Fire(const Event& e)
{
    if (e)
        e(this);
}

// setText moves the caret to the end and drops the selection and undo history, so an unchanged
// text is left alone.
void TPlqSpinEdit::ShowText(const QString& text)
{
    if (edit_->text() != text) {
        edit_->setText(text);
        edit_->update();
    }
}

void TPlqSpinEdit::ShowTextColor(TColor c)
{
    QPalette p = edit_->palette();
    p.setColor(QPalette::Text, ColorToQColor(c));
    edit_->setPalette(p);
}

// The frame shows around the edit line, so both are coloured; otherwise a rim of the old colour
// would remain.
void TPlqSpinEdit::ShowBackColor(TColor c)
{
    QPalette p = edit_->palette();
    p.setColor(QPalette::Base, ColorToQColor(c));
    p.setColor(QPalette::Window, ColorToQColor(c));
    edit_->setPalette(p);
    QPalette fp = frame_->palette();
    fp.setColor(QPalette::Window, ColorToQColor(c));
    frame_->setPalette(fp);
}

void TPlqSpinEdit::ApplyEditColors(TColor text, TColor background)
{
    ShowTextColor(text);
    ShowBackColor(background);
}

void TPlqSpinEdit::ApplyFontSize(double extra)
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(PointSize(bigFont_ ? 9 : 8, logicalDpiY(), extra));
    edit_->setFont(f);
}

// Places frame, wheel and unit label from left to right; the frame takes what the other two leave.
// Anything that changes the label's width or visibility has to call this again.
void TPlqSpinEdit::Arrange()
{
    const int wheelW = wheel_->width();
    const int labelW = unitLabel_->sizeHint().width();
    int frameW = width() - wheelW;
    if (mitEinheit_)
        frameW -= labelW + 4;
    // The edit line is 4 pixels narrower than the frame, so this floor keeps its width from going
    // negative.
    frameW = std::max(frameW, 4);
    frame_->setGeometry(0, 0, frameW, height());
    edit_->setGeometry(1, std::max(1, (height() - EditHeight) / 2), frameW - 4, EditHeight);
    wheel_->move(frameW, 0);
    unitLabel_->setGeometry(frameW + wheelW + 4, 1, labelW, std::max(height() - 1, 1));
}

void TPlqSpinEdit::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Arrange();
}

// Not const, because a comma in the shown text is replaced on the way. The text itself is not
// handed to value_ here; for typed text that happens in EditFocusOut.
float TPlqSpinEdit::GetValue()
{
    TakeCommaAsPoint(*edit_);
    return value_.GetValue();
}

void TPlqSpinEdit::SetValue(float mm) { ShowText(value_.SetValue(mm)); }

QString TPlqSpinEdit::GetText() const { return edit_->text(); }

// Changes only what is shown. value_ is not told, but the next commit or wheel step starts from
// this text.
void TPlqSpinEdit::SetText(const QString& text)
{
    edit_->setText(text);
    edit_->update();
}

void TPlqSpinEdit::SetMIL(bool on)
{
    if (on == value_.Mil())
        return;
    // Called for its effect on a comma in the text; the result is not needed.
    GetValue();
    const QString text = value_.SetMil(on);
    unitLabel_->setText(on ? QStringLiteral("mil") : QStringLiteral("mm"));
    ShowText(text);
    // "mil" and "mm" differ in width, so the parts have to be placed again.
    Arrange();
}

// The grey colours are applied directly, bypassing the setters, so editTextColor_ and editBkColor_
// still hold the normal colours for enabling again. Calling QWidget's setEnabled instead would
// leave the colours as they were.
void TPlqSpinEdit::SetEnabled(bool on)
{
    if (on) {
        SetEditBKColor(editBkColor_);
        SetEditTextColor(editTextColor_);
    } else {
        ApplyEditColors(DisabledText, DisabledBackground);
    }
    setEnabled(on);
    unitLabel_->setEnabled(on);
    enabled_ = on;
}

void TPlqSpinEdit::SetEditTextColor(TColor c)
{
    editTextColor_ = c;
    if (QColorToColor(edit_->palette().color(QPalette::Text)) != c)
        ShowTextColor(c);
    // Also replaces the colour kept for leaving the field, so one set during editing is not undone
    // by EditFocusOut.
    restoreTextColor_ = c;
}

void TPlqSpinEdit::SetEditBKColor(TColor c)
{
    editBkColor_ = c;
    if (QColorToColor(edit_->palette().color(QPalette::Base)) != c)
        ShowBackColor(c);
    restoreBkColor_ = c;
}

// The widget's own width stays the same, so showing the unit narrows the number frame by the label
// width plus 4.
void TPlqSpinEdit::SetMitEinheit(bool on)
{
    mitEinheit_ = on;
    unitLabel_->setVisible(on);
    Arrange();
}

void TPlqSpinEdit::SetBigFont(bool on)
{
    bigFont_ = on;
    ApplyFontSize(0);
}

// Mouse events on the wheel are consumed here, while focus events of the edit line are only
// observed and still reach it.
bool TPlqSpinEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == wheel_) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        // Qt sends the second press of a quick pair as a double click; without this case it would
        // not start a drag.
        case QEvent::MouseButtonDblClick:
            WheelPress(static_cast<QMouseEvent*>(event));
            return true;
        case QEvent::MouseMove:
            WheelMove(static_cast<QMouseEvent*>(event));
            return true;
        case QEvent::MouseButtonRelease:
            WheelRelease(static_cast<QMouseEvent*>(event));
            return true;
        case QEvent::Wheel:
            WheelScroll(static_cast<QWheelEvent*>(event));
            return true;
        default:
            break;
        }
    } else if (watched == edit_) {
        if (event->type() == QEvent::FocusIn) {
            // After a popup or a window switch the field is still editing. Entering again would
            // store the editing colours as the ones to restore.
            if (!editing_)
                EditFocusIn();
        } else if (event->type() == QEvent::FocusOut) {
            if (!IsPassingFocusChange(static_cast<QFocusEvent*>(event)->reason()))
                EditFocusOut();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TPlqSpinEdit::WheelPress(QMouseEvent* e)
{
    // The wheel fires its own backup, so the one armed for typing is dropped, whichever button was
    // pressed.
    backupArmed_ = false;
    if (e->button() != Qt::LeftButton)
        return;
    Fire(OnRadMouseDown);
    SpinWheelDragging = true;
    SpinWheelCoarse = value_.IsCoarse();
    if (SpinHintChanged)
        SpinHintChanged(this);
    wheelMoved_ = false;
    value_.BeginDrag(num::rndClamp(e->position().y()));
}

void TPlqSpinEdit::WheelMove(QMouseEvent* e)
{
    if (!SpinWheelDragging || !(e->buttons() & Qt::LeftButton))
        return;
    const int n = value_.TakeDragSteps(num::rndClamp(e->position().y()));
    // Movement too small for a step leaves wheelMoved_ false, so a slightly unsteady click still
    // counts as a click on release.
    if (n == 0)
        return;
    if (!wheelMoved_) {
        wheelMoved_ = true;
        Fire(OnBackup);
    }
    ShowText(value_.DragBy(edit_->text(), n, e->modifiers() & Qt::ControlModifier));
    // Paints at once instead of waiting for the event loop, so the number keeps up with the drag.
    edit_->repaint();
    Fire(OnEditChange);
}

void TPlqSpinEdit::WheelRelease(QMouseEvent* e)
{
    const bool left = e->button() == Qt::LeftButton;
    const bool right = e->button() == Qt::RightButton;
    // A release without a drag step is a click: left steps up, right steps down, and Ctrl asks for
    // the fine step.
    if (!wheelMoved_ && (left || right)) {
        const bool fine = e->modifiers() & Qt::ControlModifier;
        Fire(OnBackup);
        ShowText(left ? value_.StepUp(edit_->text(), fine) : value_.StepDown(edit_->text(), fine));
        Fire(OnEditChange);
    }
    if (left) {
        // Cleared before the callback, so that SpinHintChanged sees the drag as ended.
        SpinWheelDragging = false;
        wheelMoved_ = false;
        if (SpinHintChanged)
            SpinHintChanged(this);
        Fire(OnRadMouseUp);
        if (!wheel_->underMouse())
            wheel_->setPixmap(wheelNormal_);
    }
}

void TPlqSpinEdit::WheelScroll(QWheelEvent* e)
{
    // A mouse wheel over the thumb wheel turns it a click at a time; during
    // a drag the drag alone moves the value, and what the wheel turned then
    // is dropped rather than applied at the next notch.
    const int notches = wheelNotches_.Take(e->angleDelta().y());
    if (notches == 0 || SpinWheelDragging)
        return;
    const bool fine = e->modifiers() & Qt::ControlModifier;
    backupArmed_ = false;
    Fire(OnBackup);
    // Each step works on the text the previous one showed. Three notches up mean three StepUp
    // calls but a single backup and a single OnEditChange, so they count as one change.
    for (int i = 0; i < std::abs(notches); ++i)
        ShowText(notches > 0 ? value_.StepUp(edit_->text(), fine) : value_.StepDown(edit_->text(), fine));
    Fire(OnEditChange);
}

void TPlqSpinEdit::EditFocusIn()
{
    editing_ = true;
    // The colours on show have to be read before the editing colours replace them; EditFocusOut
    // puts them back.
    restoreTextColor_ = QColorToColor(edit_->palette().color(QPalette::Text));
    restoreBkColor_ = QColorToColor(edit_->palette().color(QPalette::Base));
    ApplyEditColors(EditingText, EditingBackground);
    backupArmed_ = true;
    Fire(OnEditEnter);
}

void TPlqSpinEdit::EditFocusOut()
{
    if (!editing_)
        return;
    editing_ = false;
    ApplyEditColors(restoreTextColor_, restoreBkColor_);
    GetValue();  // "," becomes "." where the caret is kept
    // Commit takes the typed text and returns the form to display. OnEditChange follows even when
    // nothing was typed, so its handlers must cope with an unchanged value.
    ShowText(value_.Commit(edit_->text()));
    Fire(OnEditChange);
    Fire(OnEditExit);
    backupArmed_ = false;
}

}  // namespace plq
