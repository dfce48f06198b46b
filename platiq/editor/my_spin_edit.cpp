/*
 * Combines a line edit with an embedded pair of auto-repeating buttons into a field for stepping a
 * number. Button clicks, arrow keys and wheel notches all end in StepBy, which parses the text,
 * adds the increment and writes the clamped, formatted result back. The text itself holds the
 * value, so each read parses it anew. Keystrokes are filtered by character, while the limits apply
 * when a value is set or the focus leaves.
 */
#include "platiq/editor/my_spin_edit.h"

#include "platiq/editor/spin_glyphs.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

namespace plq {

namespace {

void Beep() { QApplication::beep(); }

bool IsControlChar(QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; }

// A glyph of the caller's serves enabled and disabled alike.
void SetArrowGlyph(TTimerSpeedButton* button, bool up, const QPixmap& glyph)
{
    if (glyph.isNull())
        button->SetGlyph(SpinArrowGlyph(up), SpinArrowGlyph(up, false));
    else
        button->SetGlyph(glyph, glyph);
}

}  // namespace

// --- TTimerSpeedButton ---

TTimerSpeedButton::TTimerSpeedButton(QWidget* parent)
    : QAbstractButton(parent)
{
    // A button press must not pull the focus out of the edit, whose focusOutEvent could then
    // rewrite the text in mid-step.
    setFocusPolicy(Qt::NoFocus);
    // Qt emits clicked again on each repeat, so holding the button runs the same handler as single
    // clicks.
    setAutoRepeat(true);
    setAutoRepeatDelay(InitRepeatPause);
    setAutoRepeatInterval(RepeatPause);
}

void TTimerSpeedButton::SetGlyph(const QPixmap& glyph, const QPixmap& disabledGlyph)
{
    glyph_ = glyph;
    disabledGlyph_ = disabledGlyph;
    update();
}

void TTimerSpeedButton::SetFocusRectShown(bool on)
{
    if (focusRect_ != on) {
        focusRect_ = on;
        update();
    }
}

void TTimerSpeedButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = rect();
    const QPalette& pal = palette();
    p.fillRect(r, pal.color(QPalette::Button));
    const bool down = isDown();
    // A one-pixel bevel: raised at rest, sunken while held.
    p.setPen(down ? pal.color(QPalette::Dark) : pal.color(QPalette::Light));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(down ? pal.color(QPalette::Light) : pal.color(QPalette::Dark));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    const QPixmap& g = isEnabled() ? glyph_ : disabledGlyph_;
    const int shift = down ? 1 : 0;
    // Centres the glyph and moves it with the sunken bevel: a glyph 9 wide in a button 15 wide
    // sits at x = 3, or 4 while held.
    p.drawPixmap((r.width() - g.width()) / 2 + shift, (r.height() - g.height()) / 2 + shift, g);
    if (focusRect_) {
        QRect f = r.adjusted(3, 3, -3, -3).translated(shift, shift);
        p.setPen(QPen(pal.color(QPalette::WindowText), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        // A one-pixel pen draws one pixel past the rectangle's width and height, hence the trim.
        p.drawRect(f.adjusted(0, 0, -1, -1));
    }
}

// --- TMySpinButton ---

TMySpinButton::TMySpinButton(QWidget* parent)
    : QWidget(parent),
      up_(new TTimerSpeedButton(this)),
      down_(new TTimerSpeedButton(this)),
      focused_(up_)
{
    setFocusPolicy(Qt::NoFocus);
    SetUpGlyph({});
    SetDownGlyph({});
    // The filter sees a press before the button does, so the focus is settled before the first
    // click arrives.
    up_->installEventFilter(this);
    down_->installEventFilter(this);
    // The callback is looked up at click time, so it may be assigned or replaced after
    // construction; an empty one is skipped.
    connect(up_, &QAbstractButton::clicked, this, [this] {
        if (OnUpClick)
            OnUpClick();
    });
    connect(down_, &QAbstractButton::clicked, this, [this] {
        if (OnDownClick)
            OnDownClick();
    });
    resize(sizeHint());
}

void TMySpinButton::SetUpGlyph(const QPixmap& glyph) { SetArrowGlyph(up_, true, glyph); }

void TMySpinButton::SetDownGlyph(const QPixmap& glyph) { SetArrowGlyph(down_, false, glyph); }

void TMySpinButton::Arrange()
{
    const int w = std::max(width(), 15);
    // Integer halves keep both buttons equal: a height of 25 gives 12 each and leaves the last
    // pixel row free.
    const int h = height() / 2;
    up_->setGeometry(0, 0, w, h);
    down_->setGeometry(0, h, w, h);
}

void TMySpinButton::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The nested resize event finds a width of 15 and does not resize again.
    if (width() < 15)
        resize(15, height());
    Arrange();
}

// Moves the mark for the button that Space will click. focused_ is never null, and the dotted
// frame appears only while the pair itself has the focus.
void TMySpinButton::SetFocusButton(TTimerSpeedButton* b)
{
    if (b == focused_)
        return;
    focused_->SetFocusRectShown(false);
    focused_ = b;
    focused_->SetFocusRectShown(hasFocus());
}

bool TMySpinButton::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == up_ || watched == down_) && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        SetFocusButton(static_cast<TTimerSpeedButton*>(watched));
        QWidget* fc = focusControl_;
        // A usable focus control takes precedence; the pair takes the focus itself only if its own
        // policy has been changed to allow it.
        if (fc && (fc->focusPolicy() & Qt::TabFocus) && fc->isEnabled() && fc->isVisible()) {
            if (!fc->hasFocus())
                fc->setFocus(Qt::MouseFocusReason);
        } else if ((focusPolicy() & Qt::TabFocus) && !hasFocus() && isEnabled()) {
            setFocus(Qt::MouseFocusReason);
        }
    }
    // The base filter does not consume the press, so the button still receives it.
    return QWidget::eventFilter(watched, event);
}

void TMySpinButton::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Space:
        // click() takes the same route as the mouse and does nothing on a disabled button.
        focused_->click();
        break;
    case Qt::Key_Up:
        SetFocusButton(up_);
        up_->click();
        break;
    case Qt::Key_Down:
        SetFocusButton(down_);
        down_->click();
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void TMySpinButton::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    focused_->SetFocusRectShown(true);
}

void TMySpinButton::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    focused_->SetFocusRectShown(false);
}

// --- TMySpinEdit ---

TMySpinEdit::TMySpinEdit(QWidget* parent)
    : QLineEdit(parent),
      button_(new TMySpinButton(this))
{
    setText(QStringLiteral("0"));
    // Pressing a spin button puts the focus into this edit, so arrow keys and the wheel work right
    // after.
    button_->SetFocusControl(this);
    button_->OnUpClick = [this] { UpClick(); };
    button_->OnDownClick = [this] { DownClick(); };
    // Without its own cursor the child would show the edit's text cursor.
    button_->setCursor(Qt::ArrowCursor);
    setMinimumHeight(minimumSizeHint().height());
    Arrange();
}

void TMySpinEdit::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        setMinimumHeight(minimumSizeHint().height());
}

void TMySpinEdit::SetEditorEnabled(bool on)
{
    editorEnabled_ = on;
    setAcceptDrops(on);
}

QSize TMySpinEdit::minimumSizeHint() const
{
    const QFontMetrics fm(font());
    const int h = fm.height();
    const int sys = QFontMetrics(QApplication::font()).height();
    QSize s = QLineEdit::minimumSizeHint();
    // The extra height follows the smaller of the two fonts: heights of 40 here and 16 in the
    // application give 40 + 4 + 4 + 2 = 50.
    s.setHeight(std::max(s.height(), h + std::min(sys, h) / 4 + 4 * 1 + 2));
    s.setWidth(std::max(s.width(), ButtonWidth + 12));
    return s;
}

void TMySpinEdit::Arrange()
{
    // The text stops short of the buttons.
    setTextMargins(0, 0, ButtonWidth + 2, 0);
    // At a width of 100 the pair spans x = 83 to 98, clear of the frame. The minimum height of 2
    // leaves one pixel per button.
    button_->setGeometry(width() - ButtonWidth - 2, 2, ButtonWidth, std::max(height() - 4, 2));
}

void TMySpinEdit::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    Arrange();
}

double TMySpinEdit::CheckValue(double v) const
{
    // Equal limits, as in a new field, mean no limit. With 0.5 to 10, 12 becomes 10 and 0.2
    // becomes 0.5.
    if (maxValue_ != minValue_) {
        if (v < minValue_)
            v = minValue_;
        else if (v > maxValue_)
            v = maxValue_;
    }
    return v;
}

double TMySpinEdit::Value()
{
    TakeCommaAsPoint(*this);
    return ReadSpinNumber(text());
}

// setText also clears the undo history and puts the cursor at the end, so a step cannot be undone
// in the field.
void TMySpinEdit::SetValue(double v) { setText(FormatSpinNumber(CheckValue(v), decimals_, 18)); }

void TMySpinEdit::UpClick() { StepBy(increment_); }

void TMySpinEdit::DownClick() { StepBy(-increment_); }

// Steps from the unclamped text: with a maximum of 10, "12" goes to 10 in either direction for a
// small step. Only read-only blocks stepping; a field with typing switched off still steps.
void TMySpinEdit::StepBy(float delta)
{
    if (isReadOnly())
        Beep();
    else
        SetValue(Value() + delta);
}

void TMySpinEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Up) {
        UpClick();
        return;
    }
    if (event->key() == Qt::Key_Down) {
        DownClick();
        return;
    }
    // This has to precede the character filter, because Ctrl+V and Ctrl+X arrive as control
    // characters and would pass it.
    if (event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut)) {
        if (MayChangeText())
            QLineEdit::keyPressEvent(event);
        return;
    }
    const QString t = event->text();
    // Enter belongs to the dialog (its default button).
    if (t.isEmpty() || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QChar c = t[0];
    const bool control = IsControlChar(c);
    // Each character is judged alone, so an unfinished or odd text such as "1-" can be typed;
    // making a number of it is left to Value.
    bool valid = control || c == u'+' || c == u',' || c == u'-' || c == u'.' || (c >= u'0' && c <= u'9');
    if (!editorEnabled_ && (!control || c == u'\b'))
        valid = false;
    if (!valid) {
        Beep();
        return;
    }
    if (c == u',') {
        // insert replaces the selection as typing would, but it ignores read-only, so that is
        // tested here.
        if (!isReadOnly())
            insert(QStringLiteral("."));
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TMySpinEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu();
    if (!MayChangeText()) {
        // Entries are found by object name because their captions are translated.
        for (QAction* a : menu->actions())
            if (a->objectName() == QLatin1String("edit-paste") || a->objectName() == QLatin1String("edit-cut"))
                a->setEnabled(false);
    }
    // popup returns at once, so the menu, which belongs to the caller, has to delete itself on
    // closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TMySpinEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // After a mouse click the cursor should stay where the user clicked, so the text is selected
    // only for other ways of gaining focus.
    if (autoSelect_ && !(QApplication::mouseButtons() & Qt::LeftButton))
        selectAll();
}

void TMySpinEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    const double v = Value();
    // Text within the limits is not reformatted; only a value outside them is replaced by the
    // nearest limit.
    if (CheckValue(v) != v)
        SetValue(v);
}

void TMySpinEdit::wheelEvent(QWheelEvent* event)
{
    // Only a field the user works in turns with the wheel; otherwise the
    // wheel scrolls what is around it.
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    const int notches = wheelNotches_.Take(event->angleDelta().y());
    for (int i = 0; i < std::abs(notches); ++i)
        notches > 0 ? UpClick() : DownClick();
    // Accepted even when no full notch has built up, so that the surroundings do not scroll
    // meanwhile.
    event->accept();
}

}  // namespace plq
