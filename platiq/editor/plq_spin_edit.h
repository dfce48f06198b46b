#pragma once
// TPlqSpinEdit: the compact length field of the tool panel and the dialogs: a
// sunken field with right-aligned text, a small thumb wheel beside it and an
// optional unit label. The wheel is dragged up or down to change the value,
// clicked (left up, right down) to step it, or the value is typed in.
// The value model lives in TPlqSpinValue; this is the control around it.
#include "platiq/editor/plq_spin_value.h"
#include "platiq/model/view_state.h"

#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <functional>

class QFrame;

namespace plq {

class TPlqSpinEdit;

// Shared by every instance (one wheel drag at a time); the main window's
// hint handler reads them.
extern bool SpinWheelDragging;
extern bool SpinWheelCoarse;
// The application's hint-changed handler, called with the control when a
// wheel drag starts and ends so that the help line can follow.
extern std::function<void(QWidget* sender)> SpinHintChanged;

// The text field: right-aligned, and it keeps the Enter key for itself
// instead of letting it press a dialog's default button.
class TMyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TMyEdit(QWidget* parent = nullptr);
    std::function<void()> OnEnterKey;
    std::function<void()> OnClick;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// The wheel picture; reports the mouse entering and leaving it.
class TMyImage : public QLabel {
    Q_OBJECT
public:
    explicit TMyImage(QWidget* parent = nullptr);
    std::function<void()> OnMouseEnter;
    std::function<void()> OnMouseLeave;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
};

class TPlqSpinEdit : public QWidget {
    Q_OBJECT
public:
    using Event = std::function<void(TPlqSpinEdit* sender)>;

    explicit TPlqSpinEdit(QWidget* parent = nullptr);

    // Limits and step are in the display unit (mm, or mil while MIL is set).
    float Min() const { return value_.Min(); }
    float Max() const { return value_.Max(); }
    float Step() const { return value_.Step(); }
    int32_t NachkommaStellen() const { return value_.NachkommaStellen(); }
    void SetMin(float v) { value_.SetMin(v); }
    void SetMax(float v) { value_.SetMax(v); }
    void SetStep(float v) { value_.SetStep(v); }
    void SetNachkommaStellen(int32_t v) { value_.SetNachkommaStellen(v); }

    // The committed value in mm; text typed but not yet committed does not
    // count. Turns any "," shown into ".".
    float GetValue();
    // Shows `mm` (clamped) without firing an event.
    void SetValue(float mm);
    // The text shown, unparsed; setting it changes only what is shown (an
    // empty text says that there is no common value).
    QString GetText() const;
    void SetText(const QString& text);

    bool MIL() const { return value_.Mil(); }
    void SetMIL(bool on);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);
    TColor EditTextColor() const { return editTextColor_; }
    void SetEditTextColor(TColor c);
    TColor EditBKColor() const { return editBkColor_; }
    void SetEditBKColor(TColor c);
    bool MitEinheit() const { return mitEinheit_; }
    void SetMitEinheit(bool on);
    bool BigFont() const { return bigFont_; }
    void SetBigFont(bool on);

    // The shown value stands for several differing values; for the owner.
    uint8_t Mixed = 0;

    Event OnEditChange;
    Event OnEditEnter;
    Event OnEditExit;
    Event OnBackup;
    Event OnRadMouseDown;
    Event OnRadMouseUp;

    const TPlqSpinValue& Model() const { return value_; }
    TMyEdit* Edit() const { return edit_; }
    TMyImage* Wheel() const { return wheel_; }
    QLabel* UnitLabel() const { return unitLabel_; }

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Arrange();
    void Fire(const Event& e);
    void ShowText(const QString& text);
    void ApplyEditColors(TColor text, TColor background);
    void ShowTextColor(TColor c);
    void ShowBackColor(TColor c);
    void ApplyFontSize(double extra);
    void WheelPress(QMouseEvent* e);
    void WheelMove(QMouseEvent* e);
    void WheelRelease(QMouseEvent* e);
    void WheelScroll(QWheelEvent* e);
    void EditFocusIn();
    void EditFocusOut();

    TPlqSpinValue value_;
    QFrame* frame_;
    TMyEdit* edit_;
    TMyImage* wheel_;
    QLabel* unitLabel_;
    QPixmap wheelNormal_;
    QPixmap wheelHot_;
    TColor editTextColor_ = 0x00FFFF;
    TColor editBkColor_ = 0x000000;
    TColor restoreTextColor_ = 0x00FFFF;
    TColor restoreBkColor_ = 0x000000;
    bool wheelMoved_ = false;
    bool backupArmed_ = false;
    bool editing_ = false;  // the field has the focus (colours switched)
    bool enabled_ = true;
    bool mitEinheit_ = false;
    bool bigFont_ = false;
    TWheelNotches wheelNotches_;
};

}  // namespace plq
