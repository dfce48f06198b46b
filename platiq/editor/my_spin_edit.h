#pragma once
// TMySpinEdit: the classic spin edit for floating-point values (an edit with
// an up/down button pair that repeats while held), used for text heights.
// Its text always uses "." as the decimal separator.
#include "platiq/editor/plq_spin_value.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPixmap>

#include <cstdint>
#include <functional>

namespace plq {

// A flat button that clicks again and again while it is held: the first
// repeat after 400 ms, then every 100 ms.
class TTimerSpeedButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int InitRepeatPause = 400;
    static constexpr int RepeatPause = 100;

    explicit TTimerSpeedButton(QWidget* parent = nullptr);

    void SetGlyph(const QPixmap& glyph, const QPixmap& disabledGlyph);
    bool AllowTimer() const { return autoRepeat(); }
    void SetAllowTimer(bool on) { setAutoRepeat(on); }
    bool FocusRectShown() const { return focusRect_; }
    void SetFocusRectShown(bool on);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap glyph_;
    QPixmap disabledGlyph_;
    bool focusRect_ = false;
};

// The up/down pair.
class TMySpinButton : public QWidget {
    Q_OBJECT
public:
    explicit TMySpinButton(QWidget* parent = nullptr);

    // Empty glyphs mean the built-in arrows.
    void SetUpGlyph(const QPixmap& glyph);
    void SetDownGlyph(const QPixmap& glyph);
    QWidget* FocusControl() const { return focusControl_; }
    void SetFocusControl(QWidget* w) { focusControl_ = w; }

    TTimerSpeedButton* UpButton() const { return up_; }
    TTimerSpeedButton* DownButton() const { return down_; }
    TTimerSpeedButton* FocusedButton() const { return focused_; }

    std::function<void()> OnUpClick;
    std::function<void()> OnDownClick;

    QSize sizeHint() const override { return {20, 25}; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetFocusButton(TTimerSpeedButton* b);
    void Arrange();

    TTimerSpeedButton* up_;
    TTimerSpeedButton* down_;
    TTimerSpeedButton* focused_;
    QWidget* focusControl_ = nullptr;
};

class TMySpinEdit : public QLineEdit {
    Q_OBJECT
public:
    static constexpr int ButtonWidth = 15;

    explicit TMySpinEdit(QWidget* parent = nullptr);

    float MinValue() const { return minValue_; }
    float MaxValue() const { return maxValue_; }
    float Increment() const { return increment_; }
    void SetMinValue(float v) { minValue_ = v; }
    void SetMaxValue(float v) { maxValue_ = v; }
    void SetIncrement(float v) { increment_ = v; }
    bool EditorEnabled() const { return editorEnabled_; }
    // Off: the text cannot be typed, pasted or dropped, only stepped.
    void SetEditorEnabled(bool on);
    uint8_t NachkommaStellen() const { return decimals_; }
    void SetNachkommaStellen(uint8_t v) { decimals_ = v; }
    bool AutoSelect() const { return autoSelect_; }
    void SetAutoSelect(bool on) { autoSelect_ = on; }

    // The number the text stands for, not clamped; a "," in the text is
    // turned into "." on the way.
    double Value();
    // Shows CheckValue(v).
    void SetValue(double v);
    // v within the limits; unchanged when both limits are equal.
    double CheckValue(double v) const;

    TMySpinButton* Button() const { return button_; }

    QSize minimumSizeHint() const override;

    // The up and down buttons (and keys).
    void UpClick();
    void DownClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void Arrange();
    void StepBy(float delta);
    bool MayChangeText() const { return editorEnabled_ && !isReadOnly(); }

    TMySpinButton* button_;
    float minValue_ = 0;
    float maxValue_ = 0;
    float increment_ = 0.1f;
    bool editorEnabled_ = true;
    uint8_t decimals_ = 0;
    bool autoSelect_ = true;
    TWheelNotches wheelNotches_;
};

}  // namespace plq
