/*
 * Keeps one length value in the display unit and turns each user action into a new stored value
 * plus the text to show for it. Clicks and drags start from the number in the text passed in, not
 * from stored_, so uncommitted typing counts; they end in StoreStepped, while typed text and unit
 * changes end in SetValue. Both clamp to the current limits. A drag needs BeginDrag first, then
 * TakeDragSteps for each move and DragBy with its result.
 */
#include "platiq/editor/plq_spin_value.h"

#include "platform/format.h"
#include "platform/numeric.h"

#include <QLineEdit>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace plq {

namespace {

constexpr double MmPerMil = 0.0254;
constexpr double MilPerMm = 39.37;
// Steps are stored on a 1/10000 raster so that repeated steps do not drift.
constexpr double StepRaster = 10000;

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

}  // namespace

double ReadSpinNumber(const QString& text)
{
    QString t = text.trimmed();
    t.replace(u',', u'.');
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
        ++i;
    qsizetype digits = 0;
    while (i < t.size() && IsDigit(t[i]))
        ++i, ++digits;
    if (i < t.size() && t[i] == u'.') {
        ++i;
        while (i < t.size() && IsDigit(t[i]))
            ++i, ++digits;
    }
    // Digits on either side of the point count, so "-.5" is -0.5, while "." or "-" alone reads as
    // 0.
    if (digits == 0)
        return 0;
    qsizetype end = i;
    // An exponent is taken only if a digit follows: "2e3" is 2000, but "2e" and "2e+" stay 2.
    if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < t.size() && (t[j] == u'+' || t[j] == u'-'))
            ++j;
        if (j < t.size() && IsDigit(t[j])) {
            while (j < t.size() && IsDigit(t[j]))
                ++j;
            end = j;
        }
    }
    double v = 0;
    if (!pf::TryStrToFloat(t.left(end), v) || !std::isfinite(v))
        return 0;
    return v;
}

QString FormatSpinNumber(double value, int decimals, int precision)
{
    return pf::FloatToStrF(value, pf::FloatFormat::Fixed, precision, std::clamp(decimals, 0, 18));
}

void TakeCommaAsPoint(QLineEdit& edit)
{
    const QString t = edit.text();
    if (t.contains(u',')) {
        // setText moves the caret to the end, so it is saved first; one character replaces one, so
        // the position stays valid.
        const int caret = edit.cursorPosition();
        edit.setText(QString(t).replace(u',', u'.'));
        edit.setCursorPosition(caret);
    }
}

int TWheelNotches::Take(int angleDelta)
{
    // Deltas of 50, 50 and 50 give 0, 0 and 1 notch and leave 30. Division truncates towards zero,
    // so -130 gives -1 and leaves -10.
    rest_ += angleDelta;
    const int notches = rest_ / Notch;
    rest_ -= notches * Notch;
    return notches;
}

TPlqSpinValue::TPlqSpinValue() = default;

bool TPlqSpinValue::IsCoarse() const
{
    return decimals_ > 0 && !(decimals_ == 1 && max_ < 100) && step_ < 0.25f;
}

double TPlqSpinValue::Clamp(double v) const
{
    if (v < min_)
        v = min_;
    if (v > max_)
        v = max_;
    return v;
}

float TPlqSpinValue::GetValue() const
{
    return static_cast<float>(mil_ ? stored_ / MilPerMm : stored_);
}

QString TPlqSpinValue::SetValue(float mm)
{
    float v = mm;
    if (mil_)
        v = static_cast<float>(v / MmPerMil);
    stored_ = Clamp(v);
    return FormatSpinNumber(stored_, decimals_, 6);
}

QString TPlqSpinValue::StoreStepped(double v)
{
    v = Clamp(v);
    stored_ = num::rndf(v * StepRaster) / StepRaster;
    return FormatSpinNumber(stored_, decimals_, 10);
}

QString TPlqSpinValue::StepUp(const QString& text, bool fine) { return StepOnce(text, fine, 1); }

QString TPlqSpinValue::StepDown(const QString& text, bool fine) { return StepOnce(text, fine, -1); }

QString TPlqSpinValue::StepOnce(const QString& text, bool fine, int direction)
{
    double v = ReadSpinNumber(text);
    if (IsCoarse() && !fine) {
        // The step lands on a multiple of five steps: with step 0.1, 12.3 goes up to 13.0 (25.6
        // rounds to 26 halves) and down to 12.0.
        const double big = 5.0 * step_;
        v = num::rndf((v + direction * big) / big) * big;
    } else {
        v += direction * double(step_);
    }
    return StoreStepped(v);
}

int TPlqSpinValue::TakeDragSteps(int y)
{
    // A move under 8 pixels leaves lastY_ alone, so slow travel adds up: after a press at 100, y =
    // 95 gives 0 and y = 91 gives 1.
    const int n = (lastY_ - y) / DragPixelsPerStep;  // truncates towards zero
    if (n != 0)
        lastY_ = y;
    return n;
}

QString TPlqSpinValue::DragBy(const QString& text, int n, bool fine)
{
    // The sign survives the squaring: 3 becomes 9 and -3 becomes -9.
    if (std::abs(n) > 1)
        n *= std::abs(n);
    double v = ReadSpinNumber(text);
    if (IsCoarse() && !fine) {
        const double big = 10.0 * step_;
        v += n * big;
        v = num::rndf(v / big) * big;
    } else {
        v += n * double(step_);
    }
    return StoreStepped(v);
}

QString TPlqSpinValue::Commit(const QString& text)
{
    // Typed text is in the display unit and is clamped there; SetValue expects mm, hence the
    // division.
    double v = Clamp(ReadSpinNumber(text));
    if (mil_)
        v /= MilPerMm;
    return SetValue(static_cast<float>(v));
}

QString TPlqSpinValue::SetMil(bool on)
{
    // Without this return, switching on twice would overwrite the saved mm limits with mil ones.
    if (on == mil_)
        return FormatSpinNumber(stored_, decimals_, 6);
    // Must be read before mil_ changes, since GetValue converts by it.
    const float mm = GetValue();
    if (on) {
        savedMin_ = min_;
        savedMax_ = max_;
        savedStep_ = step_;
        savedDecimals_ = decimals_;
        decimals_ = 1;
        step_ = 0.1f;
        // With step 0.1 k is 10, so a limit is rounded to tenths and then cut: 99.9 mm is 3933.063
        // mil, then 3933.1, then 3933.
        const double k = num::rndf(1.0 / step_);
        // Whole mil: the integer division cuts towards zero.
        max_ = static_cast<float>(std::trunc(num::rndf(savedMax_ * MilPerMm * k) / k));
        min_ = static_cast<float>(std::trunc(num::rndf(savedMin_ * MilPerMm * k) / k));
    } else {
        min_ = savedMin_;
        max_ = savedMax_;
        step_ = savedStep_;
        decimals_ = savedDecimals_;
    }
    // The limits and the flag must both be in the new unit before SetValue converts and clamps.
    mil_ = on;
    return SetValue(mm);
}

}  // namespace plq
