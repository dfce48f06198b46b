/*
 * Sends synthetic mouse, wheel, key and focus events to a number field with a thumb wheel, and
 * checks its text, value, colours and the order of its callbacks. Window logs those callbacks as
 * words, so a test can compare a whole sequence at once. A press on the wheel starts a drag; the
 * release counts as a click only if the drag did not move the value. Typed text becomes the value
 * when the field loses the focus. The drag state and the hint callback are global, so one Window
 * at a time can listen.
 */
#include "platiq/editor/plq_spin_edit.h"

#include "editor_test_support.h"
#include "platiq/editor/color_schemes.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace plq;

namespace {

// The argument button is the one that changed and buttons are those held afterwards: a move passes
// NoButton for the first, and a release leaves the released button out of the second. Delivery is
// direct and synchronous, so the wheel can be tested in a window that was never shown.
void SendMouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, buttons, modifiers);
    QApplication::sendEvent(w, &e);
}

// A window with the field and a default button, as in a dialog.
struct Window {
    Window()
    {
        auto* layout = new QVBoxLayout(&dialog);
        spin = new TPlqSpinEdit(&dialog);
        ok = new QPushButton("OK", &dialog);
        ok->setDefault(true);
        // Pressing OK would set the dialog result to 1 and hide it, which lets a test detect an
        // unwanted press.
        QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
        layout->addWidget(spin);
        layout->addWidget(ok);
        // Six hooks share one handler. It captures the hook's address, and Name turns that address
        // into the logged word. It also captures this, so a Window must stay where it was built.
        for (auto* e : {&spin->OnEditChange, &spin->OnEditEnter, &spin->OnEditExit, &spin->OnBackup,
                        &spin->OnRadMouseDown, &spin->OnRadMouseUp})
            *e = [this, e](TPlqSpinEdit* sender) {
                EXPECT_EQ(sender, spin);
                events << Name(e);
            };
        SpinHintChanged = [this](QWidget* sender) {
            EXPECT_EQ(sender, spin);
            // Logs the drag flag as it stands during the call, so the flag has to be updated
            // before the hint callback runs.
            events << (SpinWheelDragging ? "hint drag" : "hint end");
        };
    }
    // The global callback captures this window and would otherwise be left with a dangling pointer
    // for the next test.
    ~Window() { SpinHintChanged = nullptr; }

    // Compares addresses, not contents. Whatever is left after the five checks is OnRadMouseUp.
    QString Name(const TPlqSpinEdit::Event* e) const
    {
        if (e == &spin->OnEditChange)
            return "change";
        if (e == &spin->OnEditEnter)
            return "enter";
        if (e == &spin->OnEditExit)
            return "exit";
        if (e == &spin->OnBackup)
            return "backup";
        if (e == &spin->OnRadMouseDown)
            return "down";
        return "up";
    }

    void Show()
    {
        ASSERT_TRUE(ShowActive(dialog));
    }

    // The fine-grained field of the examples.
    void MakeFine(const char* text)
    {
        spin->SetMin(0.05f);
        spin->SetMax(99.99f);
        spin->SetStep(0.01f);
        spin->SetNachkommaStellen(2);
        spin->SetValue(ReadSpinNumber(text));
        // Setup must leave the log empty, because tests compare it in full.
        events.clear();
    }

    QWidget* wheel() const { return spin->Wheel(); }

    QDialog dialog;
    TPlqSpinEdit* spin;
    QPushButton* ok;
    QStringList events;
};

// palette() selects the colour group by the widget's state, so for a disabled field these helpers
// return the colours actually shown.
TColor TextColor(const TPlqSpinEdit& s) { return QColorToColor(s.Edit()->palette().color(QPalette::Text)); }
TColor BackColor(const TPlqSpinEdit& s) { return QColorToColor(s.Edit()->palette().color(QPalette::Base)); }

}  // namespace

using PlqSpinEditTest = EditorTest;

TEST_F(PlqSpinEditTest, StartsAsAYellowOnBlackFieldShowingZero)
{
    TPlqSpinEdit s;
    EXPECT_EQ(s.GetText(), "0.0");
    EXPECT_EQ(s.Min(), 0.0f);
    EXPECT_EQ(s.Max(), 99.9f);
    EXPECT_EQ(s.Step(), 0.1f);
    EXPECT_EQ(s.NachkommaStellen(), 1);
    EXPECT_FALSE(s.MIL());
    EXPECT_EQ(TextColor(s), 0x00FFFFu);
    EXPECT_EQ(BackColor(s), 0x000000u);
    EXPECT_EQ(s.Edit()->maxLength(), 7);
    EXPECT_EQ(s.Edit()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(s.Wheel()->size(), QSize(10, 16));
    EXPECT_EQ(s.Wheel()->statusTip(), "PLQSPINEDIT");
    // isVisibleTo asks whether the label would appear if its parent were shown. Plain isVisible
    // would be false for everything in this unshown field.
    EXPECT_FALSE(s.UnitLabel()->isVisibleTo(&s));
    EXPECT_EQ(s.UnitLabel()->text(), "mm");
}

TEST_F(PlqSpinEditTest, WheelClicksStepUpAndDown)
{
    Window w;
    w.MakeFine("0.12");
    SendMouse(w.wheel(), QEvent::MouseButtonPress, {5, 8}, Qt::LeftButton, Qt::LeftButton);
    SendMouse(w.wheel(), QEvent::MouseButtonRelease, {5, 8}, Qt::LeftButton, Qt::NoButton);
    // The field's step is 0.01, but a plain click goes to the next multiple of 0.05: 0.12 up to
    // 0.15, then down to 0.10 with the right button. With Ctrl it moves by the step itself, to
    // 0.11.
    EXPECT_EQ(w.spin->GetText(), "0.15");
    EXPECT_FLOAT_EQ(w.spin->GetValue(), 0.15f);
    // The press reports "down" and starts the hint. The value changes on release, before the hint
    // ends, and the backup comes before the change so that the old state can still be saved.
    EXPECT_EQ(w.events, QStringList({"down", "hint drag", "backup", "change", "hint end", "up"}));
    EXPECT_FALSE(SpinWheelDragging);

    w.events.clear();
    SendMouse(w.wheel(), QEvent::MouseButtonPress, {5, 8}, Qt::RightButton, Qt::RightButton);
    SendMouse(w.wheel(), QEvent::MouseButtonRelease, {5, 8}, Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(w.spin->GetText(), "0.10");
    EXPECT_EQ(w.events, QStringList({"backup", "change"})) << "the right button only steps down";

    // Ctrl: fine steps.
    SendMouse(w.wheel(), QEvent::MouseButtonPress, {5, 8}, Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
    SendMouse(w.wheel(), QEvent::MouseButtonRelease, {5, 8}, Qt::LeftButton, Qt::NoButton, Qt::ControlModifier);
    EXPECT_EQ(w.spin->GetText(), "0.11");
}

TEST_F(PlqSpinEditTest, WheelDragAcceleratesAndDoesNotClickOnRelease)
{
    Window w;
    w.MakeFine("0.12");
    bool draggingDuring = false, coarseDuring = false;
    // Replaces the logging handler, so it has to log "change" itself. The flags are sampled here
    // because the drag flag is already cleared once the release returns.
    w.spin->OnEditChange = [&](TPlqSpinEdit*) {
        draggingDuring = SpinWheelDragging;
        coarseDuring = SpinWheelCoarse;
        w.events << "change";
    };
    SendMouse(w.wheel(), QEvent::MouseButtonPress, {5, 12}, Qt::LeftButton, Qt::LeftButton);
    // From y 12 to 5 is 7 px, short of the 8 px that make a step. The distance is not lost: the
    // next move is still measured from y 12, which gives 16 px at y -4.
    SendMouse(w.wheel(), QEvent::MouseMove, {5, 5}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(w.spin->GetText(), "0.12") << "7 px do nothing";
    SendMouse(w.wheel(), QEvent::MouseMove, {5, -4}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(w.spin->GetText(), "0.50") << "16 px up: 2 steps, accelerated to 4 coarse steps, snapped";
    EXPECT_TRUE(draggingDuring);
    EXPECT_TRUE(coarseDuring);
    // After a step the distance counts from the new position: -4 to 4 is 8 px down, one step.
    SendMouse(w.wheel(), QEvent::MouseMove, {5, 4}, Qt::NoButton, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(w.spin->GetText(), "0.49") << "Ctrl: one fine step down";
    SendMouse(w.wheel(), QEvent::MouseButtonRelease, {5, 4}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(w.spin->GetText(), "0.49") << "a drag is no click";
    EXPECT_EQ(w.events, QStringList({"down", "hint drag", "backup", "change", "change", "hint end", "up"}))
        << "one backup for the whole drag";
    EXPECT_FALSE(SpinWheelDragging);

    // Moves without a press change nothing.
    w.events.clear();
    SendMouse(w.wheel(), QEvent::MouseMove, {5, -40}, Qt::NoButton, Qt::NoButton);
    EXPECT_TRUE(w.events.isEmpty());
}

TEST_F(PlqSpinEditTest, WheelPictureLightsUpUnderTheMouse)
{
    TPlqSpinEdit s;
    // Cache keys stand for the pictures: equal keys mean the same pixmap, so no pixels need
    // comparing.
    const qint64 normal = s.Wheel()->pixmap().cacheKey();
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(s.Wheel(), &enter);
    const qint64 hot = s.Wheel()->pixmap().cacheKey();
    EXPECT_NE(hot, normal);
    // While dragging, leaving keeps the hot picture.
    SendMouse(s.Wheel(), QEvent::MouseButtonPress, {5, 8}, Qt::LeftButton, Qt::LeftButton);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(s.Wheel(), &leave);
    EXPECT_EQ(s.Wheel()->pixmap().cacheKey(), hot);
    // The point (50, 50) lies outside the 10 by 16 wheel, so the release must bring back the
    // normal picture that leaving during the drag did not.
    SendMouse(s.Wheel(), QEvent::MouseButtonRelease, {50, 50}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(s.Wheel()->pixmap().cacheKey(), normal) << "released away from the wheel";
}

TEST_F(PlqSpinEditTest, MouseWheelOverTheThumbWheelSteps)
{
    Window w;
    w.MakeFine("0.12");
    // An angle delta of 120 is one notch. It steps like a click but starts no drag, so neither
    // "down" nor a hint is logged.
    QWheelEvent up(QPointF(5, 8), QPointF(w.wheel()->mapToGlobal(QPoint(5, 8))), QPoint(), QPoint(0, 120),
                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w.wheel(), &up);
    EXPECT_EQ(w.spin->GetText(), "0.15");
    EXPECT_EQ(w.events, QStringList({"backup", "change"}));

    // Small touchpad deltas add up to a notch.
    QWheelEvent half(QPointF(5, 8), QPointF(5, 8), QPoint(), QPoint(0, -60), Qt::NoButton, Qt::ControlModifier,
                     Qt::NoScrollPhase, false);
    // Half a notch is only remembered. The second event completes -120 and, with Ctrl held, gives
    // one fine step from 0.15 to 0.14.
    QApplication::sendEvent(w.wheel(), &half);
    EXPECT_EQ(w.spin->GetText(), "0.15");
    QApplication::sendEvent(w.wheel(), &half);
    EXPECT_EQ(w.spin->GetText(), "0.14");
}

TEST_F(PlqSpinEditTest, MouseWheelTurnedDuringADragIsNotAppliedLater)
{
    Window w;
    w.MakeFine("0.12");
    QWheelEvent up(QPointF(5, 8), QPointF(5, 8), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    SendMouse(w.wheel(), QEvent::MouseButtonPress, {5, 8}, Qt::LeftButton, Qt::LeftButton);
    // Two full notches arrive while the button is held. They must be dropped, not saved up.
    QApplication::sendEvent(w.wheel(), &up);
    QApplication::sendEvent(w.wheel(), &up);
    EXPECT_EQ(w.spin->GetText(), "0.12") << "the drag alone moves the value";
    SendMouse(w.wheel(), QEvent::MouseButtonRelease, {5, 8}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(w.spin->GetText(), "0.15") << "a click";
    // Had the two earlier notches been kept, this event would move the value by three steps
    // instead of one, from 0.15 to 0.20.
    QApplication::sendEvent(w.wheel(), &up);
    EXPECT_EQ(w.spin->GetText(), "0.20") << "one notch is one step";
}

TEST_F(PlqSpinEditTest, TypingCommitsWhenTheFieldIsLeft)
{
    Window w;
    // Focus changes need an active window, unlike the wheel events sent directly in the tests
    // above.
    w.Show();
    w.spin->SetValue(1.0f);
    w.spin->Edit()->setFocus();
    EXPECT_EQ(w.events, QStringList({"enter"}));
    EXPECT_EQ(TextColor(*w.spin), 0x000000u) << "black on white while editing";
    EXPECT_EQ(BackColor(*w.spin), 0xFFFFFFu);

    w.spin->Edit()->selectAll();
    QTest::keyClicks(w.spin->Edit(), "2,5");
    EXPECT_EQ(w.events, QStringList({"enter", "backup"})) << "one backup for the first change";
    // The order of these three checks matters: GetText sees the raw comma only until GetValue has
    // run, because GetValue rewrites the text while still returning the old value.
    EXPECT_EQ(w.spin->GetText(), "2,5");
    EXPECT_FLOAT_EQ(w.spin->GetValue(), 1.0f) << "typed text is not the value yet";
    EXPECT_EQ(w.spin->GetText(), "2.5") << "reading the value turns the comma into a point";

    // Enter commits by taking the focus away; the dialog's default button
    // is not pressed.
    QTest::keyClick(w.spin->Edit(), Qt::Key_Return);
    EXPECT_FALSE(w.spin->Edit()->hasFocus());
    EXPECT_EQ(w.dialog.result(), 0);
    EXPECT_TRUE(w.dialog.isVisible());
    EXPECT_FLOAT_EQ(w.spin->GetValue(), 2.5f);
    // Leaving the field commits first and reports the exit afterwards, so an exit handler already
    // sees the new value.
    EXPECT_EQ(w.events, QStringList({"enter", "backup", "change", "exit"}));
    EXPECT_EQ(TextColor(*w.spin), 0x00FFFFu);
    EXPECT_EQ(BackColor(*w.spin), 0x000000u);
}

TEST_F(PlqSpinEditTest, LeavingAnEmptyFieldGivesTheMinimum)
{
    Window w;
    w.Show();
    w.spin->SetMin(0.2f);
    w.spin->SetValue(5);
    w.spin->Edit()->setFocus();
    // Empty text holds no number. The field falls back to the minimum 0.2, not to the earlier
    // value 5.
    w.spin->Edit()->clear();
    w.ok->setFocus();
    EXPECT_EQ(w.spin->GetText(), "0.2");
    EXPECT_FLOAT_EQ(w.spin->GetValue(), 0.2f);
    EXPECT_EQ(w.events.count("change"), 1);
}

TEST_F(PlqSpinEditTest, ClickInTheFieldSelectsAll)
{
    Window w;
    w.Show();
    w.spin->SetValue(12.5f);
    // A plain line edit would only place the cursor at this point, so the selection has to survive
    // the whole click, release included.
    QTest::mouseClick(w.spin->Edit(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(w.spin->Edit()->selectedText(), "12.5");
}

TEST_F(PlqSpinEditTest, SetValueShowsWithoutEventsAndSetTextOnlyShows)
{
    Window w;
    w.spin->SetValue(150);
    EXPECT_EQ(w.spin->GetText(), "99.9");
    // SetText changes the display alone: the value stays at 99.9, to which SetValue had clamped
    // 150.
    w.spin->SetText("");
    EXPECT_EQ(w.spin->GetText(), "") << "no common value";
    EXPECT_FLOAT_EQ(w.spin->GetValue(), 99.9f);
    EXPECT_TRUE(w.events.isEmpty());
}

TEST_F(PlqSpinEditTest, UnitSwitch)
{
    TPlqSpinEdit s;
    s.SetMitEinheit(true);
    s.resize(80, 16);
    s.show();
    s.SetMin(0.1f);
    s.SetValue(1.0f);
    // The field takes what the wheel and the unit label leave.
    const auto laidOut = [&] {
        // The line edit sits in a container that starts at the left edge, so the container's width
        // is also the wheel's x position.
        EXPECT_EQ(s.Wheel()->x(), s.Edit()->parentWidget()->width());
        EXPECT_EQ(s.UnitLabel()->x(), s.Wheel()->x() + s.Wheel()->width() + 4);
        // The label ends exactly at the right edge, so no space is left over or cut off.
        EXPECT_EQ(s.UnitLabel()->x() + s.UnitLabel()->width(), s.width());
    };
    laidOut();
    s.SetMIL(true);
    EXPECT_EQ(s.UnitLabel()->text(), "mil");
    // One mil is 0.0254 mm, so 1.0 mm is 39.37 and shows as "39.4". The limits lose their fraction
    // instead: 99.9 mm gives 3933.07 and becomes 3933, 0.1 mm gives 3.94 and becomes 3.
    EXPECT_EQ(s.GetText(), "39.4");
    EXPECT_EQ(s.Max(), 3933.0f);
    EXPECT_EQ(s.Min(), 3.0f);
    // Checked again because the new unit text can have a different width.
    laidOut();
    s.SetMIL(false);
    EXPECT_EQ(s.UnitLabel()->text(), "mm");
    EXPECT_EQ(s.GetText(), "1.0");
    EXPECT_EQ(s.Max(), 99.9f);
    // 3 mil is only 0.0762 mm, yet the minimum must read exactly 0.1 again, so switching back and
    // forth does not shift the limits.
    EXPECT_EQ(s.Min(), 0.1f);
}

TEST_F(PlqSpinEditTest, DisabledLooksGreyAndEnablingBringsTheColoursBack)
{
    TPlqSpinEdit s;
    s.SetEditTextColor(0x0000FF);
    s.SetEditBKColor(0x203040);
    // Both the field's own Enabled and Qt's isEnabled have to follow this call.
    s.SetEnabled(false);
    EXPECT_FALSE(s.isEnabled());
    EXPECT_FALSE(s.Enabled());
    EXPECT_EQ(TextColor(s), 0xC0C0C0u);
    EXPECT_EQ(BackColor(s), 0x808080u);
    s.SetEnabled(true);
    EXPECT_TRUE(s.isEnabled());
    // The grey is only a display state. The colours set before disabling are kept and return
    // unchanged.
    EXPECT_EQ(TextColor(s), 0x0000FFu);
    EXPECT_EQ(BackColor(s), 0x203040u);
}

TEST_F(PlqSpinEditTest, ColoursSetWhileEditingComeBackAfterwards)
{
    Window w;
    w.Show();
    w.spin->Edit()->setFocus();
    // Set while the editing colours are on display. The new background must be remembered and
    // appear on leaving, while the text colour returns to its default.
    w.spin->SetEditBKColor(0x004000);
    w.ok->setFocus();
    EXPECT_EQ(BackColor(*w.spin), 0x004000u);
    EXPECT_EQ(TextColor(*w.spin), 0x00FFFFu);
}

TEST_F(PlqSpinEditTest, FontSizes)
{
    TPlqSpinEdit s;
    EXPECT_EQ(s.Edit()->font().pointSize(), 8);
    // Switched on and off again to show that the size returns to 8 points and does not grow with
    // each call.
    s.SetBigFont(true);
    EXPECT_EQ(s.Edit()->font().pointSize(), 9);
    s.SetBigFont(false);
    EXPECT_EQ(s.Edit()->font().pointSize(), 8);
}
