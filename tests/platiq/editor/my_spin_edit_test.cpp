/*
 * Drives a numeric field with attached step buttons through Qt key, mouse, wheel and focus events,
 * then compares the text it shows. Values passed to SetValue are clamped and formatted at once,
 * while text put in directly stays out of range until the focus leaves the field. The button pair
 * steps the field and moves the focus to it, and it is also tested alone with its own callbacks.
 * Focus checks need an active window, so those tests call Show first. Timing checks allow for slow
 * machines and coarse timers.
 */
#include "platiq/editor/my_spin_edit.h"

#include "editor_test_support.h"
#include "platiq/editor/plq_spin_value.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace plq;

namespace {

// A field limited to 1..99.9 with step 0.1 and start text "2.0", plus a second widget that can
// take the focus away. Both are children of top, which deletes them, so the raw pointers are valid
// as long as the Window lives.
struct Window {
    Window()
    {
        auto* layout = new QVBoxLayout(&top);
        spin = new TMySpinEdit(&top);
        spin->SetMinValue(1);
        spin->SetMaxValue(99.9f);
        spin->SetIncrement(0.1f);
        spin->SetNachkommaStellen(1);
        spin->SetValue(2);
        other = new QPushButton("other", &top);
        layout->addWidget(spin);
        layout->addWidget(other);
    }
    void Show()
    {
        // A failed ASSERT leaves only Show, not the calling test, which then runs on with a
        // recorded failure.
        ASSERT_TRUE(ShowActive(top));
    }
    QWidget top;
    TMySpinEdit* spin;
    QPushButton* other;
};

}  // namespace

using MySpinEditTest = EditorTest;

TEST_F(MySpinEditTest, Construction)
{
    TMySpinEdit s;
    EXPECT_EQ(s.text(), "0");
    EXPECT_FLOAT_EQ(s.Increment(), 0.1f);
    EXPECT_TRUE(s.EditorEnabled());
    s.show();
    s.resize(80, 10);
    EXPECT_GE(s.height(), s.minimumSizeHint().height()) << "a smaller height is raised";
    s.resize(80, 30);
    EXPECT_EQ(s.Button()->width(), TMySpinEdit::ButtonWidth);
    // QRect::right() is the last column inside the rectangle, so two free columns remain: at width
    // 80 the button ends at 77, leaving 78 and 79.
    EXPECT_EQ(s.Button()->geometry().right(), s.width() - 3);
    EXPECT_EQ(s.Button()->UpButton()->height(), s.Button()->height() / 2);
}

TEST_F(MySpinEditTest, ValueAndLimits)
{
    Window w;
    w.spin->SetValue(120);
    EXPECT_EQ(w.spin->text(), "99.9");
    w.spin->SetValue(0.25);
    EXPECT_EQ(w.spin->text(), "1.0");
    // setText bypasses the clamping of SetValue, so 150.5 stays although the maximum is 99.9.
    w.spin->setText("150,5");
    EXPECT_DOUBLE_EQ(w.spin->Value(), 150.5) << "the value is not clamped";
    EXPECT_EQ(w.spin->text(), "150.5") << "the comma is written back as a point";

    // No limits are set here. Minimum and maximum are equal, which means "unlimited" rather than
    // "one permitted value", so even 1e6 passes CheckValue unchanged.
    TMySpinEdit free;
    free.SetNachkommaStellen(2);
    free.SetValue(-1234.5);
    EXPECT_EQ(free.text(), "-1234.50") << "equal limits do not clamp";
    EXPECT_DOUBLE_EQ(free.CheckValue(1e6), 1e6);
}

TEST_F(MySpinEditTest, KeysStepAndTypedCharactersAreFiltered)
{
    Window w;
    w.Show();
    w.spin->setFocus();
    QTest::keyClick(w.spin, Qt::Key_Up);
    EXPECT_EQ(w.spin->text(), "2.1");
    QTest::keyClick(w.spin, Qt::Key_Down);
    QTest::keyClick(w.spin, Qt::Key_Down);
    EXPECT_EQ(w.spin->text(), "1.9");

    struct Case {
        const char* typed;
        const char* shown;
    };
    // A comma becomes a point, a leading sign stays, and letters and spaces are dropped. There is
    // no exponent form: "5e3" loses its e and gives 53, not 5000.
    const Case cases[] = {
        {"12,5", "12.5"}, {"a1b2", "12"}, {"-3.5", "-3.5"}, {"+4", "+4"}, {"1 2", "12"}, {"5e3", "53"},
    };
    for (const Case& c : cases) {
        w.spin->clear();
        QTest::keyClicks(w.spin, c.typed);
        EXPECT_EQ(w.spin->text(), c.shown) << c.typed;
    }
    w.spin->setText("12");
    // The cursor goes to the end without a selection, so Backspace removes just the 2.
    w.spin->end(false);
    QTest::keyClick(w.spin, Qt::Key_Backspace);
    EXPECT_EQ(w.spin->text(), "1");

    // With the editor off only the steps change the text.
    w.spin->SetEditorEnabled(false);
    w.spin->setText("5.0");
    w.spin->end(false);
    QTest::keyClicks(w.spin, "7.");
    QTest::keyClick(w.spin, Qt::Key_Backspace);
    EXPECT_EQ(w.spin->text(), "5.0");
    // The clipboard holds digits that the character filter would accept, so unchanged text shows
    // that pasting itself is refused.
    QApplication::clipboard()->setText("42");
    QTest::keyClick(w.spin, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(w.spin->text(), "5.0") << "no paste";
    QTest::keyClick(w.spin, Qt::Key_Up);
    EXPECT_EQ(w.spin->text(), "5.1");

    // Read-only refuses the steps too.
    w.spin->SetEditorEnabled(true);
    // The editor is switched on again first, so that read-only alone is what blocks the step.
    w.spin->setReadOnly(true);
    QTest::keyClick(w.spin, Qt::Key_Up);
    EXPECT_EQ(w.spin->text(), "5.1");
}

TEST_F(MySpinEditTest, LeavingTheFieldClampsOnlyOutOfRangeValues)
{
    Window w;
    w.Show();
    w.spin->setFocus();
    w.spin->setText("0.5");
    // Moving the focus triggers the range check: 0.5 is below the minimum 1 and is rewritten as
    // "1.0".
    w.other->setFocus();
    EXPECT_EQ(w.spin->text(), "1.0");

    w.spin->setFocus();
    w.spin->setText("3.14159");
    w.other->setFocus();
    EXPECT_EQ(w.spin->text(), "3.14159") << "a value within the limits keeps its text";

    // Tabbing in selects all.
    QTest::keyClick(w.other, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(w.spin->hasFocus());
    EXPECT_EQ(w.spin->selectedText(), "3.14159");
}

TEST_F(MySpinEditTest, ButtonsStepAndRepeatWhileHeld)
{
    Window w;
    w.Show();
    w.other->setFocus();
    TTimerSpeedButton* up = w.spin->Button()->UpButton();
    TTimerSpeedButton* down = w.spin->Button()->DownButton();
    QTest::mouseClick(up, Qt::LeftButton);
    EXPECT_EQ(w.spin->text(), "2.1");
    EXPECT_TRUE(w.spin->hasFocus()) << "pressing a button focuses the field";
    EXPECT_EQ(w.spin->Button()->FocusedButton(), up);
    QTest::mouseClick(down, Qt::LeftButton);
    EXPECT_EQ(w.spin->text(), "2.0");
    EXPECT_EQ(w.spin->Button()->FocusedButton(), down);

    // Held: nothing more before 400 ms, then a click every 100 ms.
    QElapsedTimer clock;
    // Started before the press, so the measured time is never shorter than the time the button was
    // held.
    clock.start();
    QTest::mousePress(up, Qt::LeftButton);
    QTest::qWait(250);
    // qWait may sleep far longer than asked on a busy machine. Past the first pause a repeat is
    // legitimate, so the check is skipped.
    if (clock.elapsed() < TTimerSpeedButton::InitRepeatPause) {
        EXPECT_EQ(w.spin->text(), "2.0");
    }
    // From 2.0 this takes two repeats, due at about 400 and 500 ms. The small tolerance absorbs
    // rounding of the decimal fractions.
    QTRY_VERIFY_WITH_TIMEOUT(ReadSpinNumber(w.spin->text()) >= 2.2 - 1e-9, 5000);
    QTest::mouseRelease(up, Qt::LeftButton);
    // Read after the release, because another repeat may have come between the wait and the
    // release.
    const double held = ReadSpinNumber(w.spin->text());
    // Coarse timers may fire a little early.
    EXPECT_GE(clock.elapsed(), (TTimerSpeedButton::InitRepeatPause + TTimerSpeedButton::RepeatPause) * 9 / 10);
    // Three repeat periods, long enough for a timer still running to change the text.
    QTest::qWait(300);
    EXPECT_DOUBLE_EQ(ReadSpinNumber(w.spin->text()), held) << "release stops the repeat";
}

TEST_F(MySpinEditTest, MouseWheelStepsOnlyTheFocusedField)
{
    Window w;
    w.Show();
    w.other->setFocus();
    QWheelEvent up(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    // sendEvent delivers straight to the field whatever has the focus, so it is the field itself
    // that ignores the wheel here.
    QApplication::sendEvent(w.spin, &up);
    EXPECT_EQ(w.spin->text(), "2.0");
    w.spin->setFocus();
    QApplication::sendEvent(w.spin, &up);
    EXPECT_EQ(w.spin->text(), "2.1");
}

TEST_F(MySpinEditTest, ButtonPairKeysWhenItHasTheFocus)
{
    TMySpinButton pair;
    int ups = 0, downs = 0;
    pair.OnUpClick = [&] { ++ups; };
    pair.OnDownClick = [&] { ++downs; };
    pair.setFocusPolicy(Qt::StrongFocus);
    ASSERT_TRUE(ShowActive(pair));
    QTest::mouseClick(pair.DownButton(), Qt::LeftButton);
    EXPECT_TRUE(pair.hasFocus()) << "without a focus control the pair takes the focus";
    EXPECT_EQ(downs, 1);
    EXPECT_TRUE(pair.DownButton()->FocusRectShown());
    // Space clicks the button used last. That is the lower one until the Up key below clicks the
    // upper one and moves the focus mark there.
    QTest::keyClick(&pair, Qt::Key_Space);
    EXPECT_EQ(downs, 2);
    QTest::keyClick(&pair, Qt::Key_Up);
    EXPECT_EQ(ups, 1);
    EXPECT_TRUE(pair.UpButton()->FocusRectShown());
    EXPECT_FALSE(pair.DownButton()->FocusRectShown());
    QTest::keyClick(&pair, Qt::Key_Space);
    EXPECT_EQ(ups, 2);
}
