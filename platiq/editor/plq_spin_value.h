#pragma once
// The value behind the length field TPlqSpinEdit, without widgets: limits,
// steps (fine, coarse, accelerated drags), the mm/mil switch and the texts
// shown. Limits, step and the stored value are in the display unit (mm, or
// mil while Mil() is set); GetValue and SetValue speak millimetres.
//
// Texts always use "." as the decimal separator. The number texts, the
// comma fix-up and the wheel notches here serve the classic spin edit too.
#include <QString>

#include <cstdint>

class QLineEdit;

namespace plq {

// The number a spin edit's text stands for: "," counts as ".", blanks around
// are allowed, and of a text that is not a number the leading number is
// read ("12abc" is 12). A text without a leading number, or one too large to
// be finite, reads as 0.
double ReadSpinNumber(const QString& text);

// Fixed notation with `decimals` decimals and at most `precision`
// significant digits, "." as separator.
QString FormatSpinNumber(double value, int decimals, int precision);

// The spin edits show the "." they read: a "," in the field's text is
// replaced, the caret kept where it was.
void TakeCommaAsPoint(QLineEdit& edit);

// Whole notches of a mouse wheel from its angle deltas; the fractions a
// touchpad sends add up.
class TWheelNotches {
public:
    static constexpr int Notch = 120;
    int Take(int angleDelta);

private:
    int rest_ = 0;
};

class TPlqSpinValue {
public:
    // Pixels of vertical mouse travel per wheel step.
    static constexpr int DragPixelsPerStep = 8;

    TPlqSpinValue();

    float Min() const { return min_; }
    float Max() const { return max_; }
    float Step() const { return step_; }
    int32_t NachkommaStellen() const { return decimals_; }
    void SetMin(float v) { min_ = v; }
    void SetMax(float v) { max_ = v; }
    void SetStep(float v) { step_ = v; }
    void SetNachkommaStellen(int32_t v) { decimals_ = v; }

    bool Mil() const { return mil_; }
    // Switches the unit; returns the text that shows the value in the new
    // unit. Switching on keeps the millimetre limits, step and decimals and
    // uses whole-mil limits, step 0.1 and one decimal; switching off brings
    // the kept values back exactly.
    QString SetMil(bool on);

    // Big steps are used where the field is fine-grained: decimals shown,
    // a fine step, and not the common one-decimal field below 100.
    bool IsCoarse() const;

    // The committed value in the display unit.
    double Stored() const { return stored_; }
    // The committed value in mm.
    float GetValue() const;
    // Stores `mm` (clamped) and returns the text that shows it.
    QString SetValue(float mm);

    // A click on the wheel: from the number in `text`, one step up or down
    // (a coarse step unless `fine`). Returns the text to show.
    QString StepUp(const QString& text, bool fine);
    QString StepDown(const QString& text, bool fine);

    // A wheel drag: the press at `y` ...
    void BeginDrag(int y) { lastY_ = y; }
    // ... and each move to `y` (upwards is positive): the whole steps since
    // the last step, or 0. The remainder of a step is not carried over.
    int TakeDragSteps(int y);
    // Applies n steps (accelerated to n x |n| beyond one) from the number in
    // `text`; returns the text to show.
    QString DragBy(const QString& text, int n, bool fine);

    // The text typed into the field is taken when the field loses the focus;
    // returns the text that then shows the value.
    QString Commit(const QString& text);

private:
    QString StepOnce(const QString& text, bool fine, int direction);
    QString StoreStepped(double v);
    double Clamp(double v) const;

    float min_ = 0;
    float max_ = 99.9f;
    float step_ = 0.1f;
    int32_t decimals_ = 1;
    float savedMin_ = 0;
    float savedMax_ = 99.9f;
    float savedStep_ = 0.1f;
    int32_t savedDecimals_ = 1;
    bool mil_ = false;
    double stored_ = 0;
    int lastY_ = 0;
};

}  // namespace plq
