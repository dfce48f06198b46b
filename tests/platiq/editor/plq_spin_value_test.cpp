/*
 * Checks the number logic of a spin field without any widget: reading typed text, formatting,
 * click and drag steps, limits and the switch between mm and mil. Most tests build a fresh field,
 * pass in the text it would be showing and compare the text that comes back, in places also the
 * stored number. Steps start from the passed text and not from the stored value, so a caller has
 * to feed each result into the next call. Drags need BeginDrag first, and the wheel counter of the
 * last test keeps its own remainder.
 */
#include "platiq/editor/plq_spin_value.h"

#include <gtest/gtest.h>

using namespace plq;

namespace {

// The limits are in mm, since nothing here switches the unit. No value is set, so a test has to
// set, type or step one before it reads the number.
TPlqSpinValue Field(float min, float max, float step, int decimals)
{
    TPlqSpinValue v;
    v.SetMin(min);
    v.SetMax(max);
    v.SetStep(step);
    v.SetNachkommaStellen(decimals);
    return v;
}

// The fine-grained field of the examples: 0.05 .. 99.99 mm in 0.01 steps.
TPlqSpinValue Fine() { return Field(0.05f, 99.99f, 0.01f, 2); }

}  // namespace

TEST(PlqSpinValue, ReadsTheLeadingNumberOfAnyText)
{
    struct Case {
        const char* text;
        double value;
    };
    // Reading stops at the first character that no longer fits: "3.4.5" gives 3.4 and "1e" gives
    // 1, because an exponent without digits is dropped. A comma counts as the decimal point. Text
    // without a digit gives 0, and so does "1e999", which is too large for a double.
    const Case cases[] = {
        {"1.5", 1.5},   {"1,5", 1.5},     {" 2 ", 2},      {"", 0},        {"abc", 0},
        {"12abc", 12},  {"-.5", -0.5},    {"+3", 3},       {".", 0},       {"-", 0},
        {"1e2", 100},   {"1e", 1},        {"2.5e-1x", 0.25}, {"1e999", 0}, {"0,12", 0.12},
        {"3.4.5", 3.4}, {"  -7,25 mm", -7.25},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ReadSpinNumber(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(PlqSpinValue, TextsUseAPointAndTheDecimalsShown)
{
    // The second argument is the number of decimals, the third the limit on significant digits.
    EXPECT_EQ(FormatSpinNumber(0.5, 2, 10), "0.50");
    EXPECT_EQ(FormatSpinNumber(0, 1, 6), "0.0");
    EXPECT_EQ(FormatSpinNumber(39.370079, 1, 6), "39.4");
    EXPECT_EQ(FormatSpinNumber(123.4567, 3, 6), "123.457") << "six significant digits";
    EXPECT_EQ(FormatSpinNumber(123.4567, 4, 10), "123.4567");
    EXPECT_EQ(FormatSpinNumber(-0.04, 1, 6), "0.0") << "no minus sign on zero";
    EXPECT_EQ(FormatSpinNumber(2, 0, 6), "2");

    TPlqSpinValue v;
    EXPECT_EQ(v.SetValue(0), "0.0") << "a new field shows 0.0";
}

TEST(PlqSpinValue, CoarseTest)
{
    struct Case {
        int decimals;
        float max;
        float step;
        bool coarse;
    };
    // With one decimal the maximum decides: 99.9 is not coarse, 100 is. With two decimals a
    // maximum of 10 is enough. The step has to be small as well: 0.2 still counts, 0.25 does not.
    const Case cases[] = {
        {1, 99.9f, 0.1f, false},  // the defaults
        {1, 100, 0.1f, true},     {1, 500, 0.2f, true},  {1, 500, 0.25f, false},
        {2, 99.99f, 0.01f, true}, {2, 10, 0.1f, true},   {0, 500, 0.1f, false},
        {3, 5, 0.001f, true},     {2, 10, 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Field(0, c.max, c.step, c.decimals).IsCoarse(), c.coarse)
            << c.decimals << " decimals, max " << c.max << ", step " << c.step;
}

TEST(PlqSpinValue, ClickSteps)
{
    enum Dir { Up, Down };
    struct Case {
        TPlqSpinValue field;
        const char* text;
        Dir dir;
        bool fine;  // Ctrl held
        const char* shown;
    };
    // The coarse results equal adding or taking off five steps and then cutting down to a multiple
    // of five steps. Up from 0.12 is 0.17, cut to 0.15. Down from 1.2 with step 0.1 is 0.7, cut to
    // 0.5, so the nearer 1.0 is skipped.
    const Case cases[] = {
        {Fine(), "0.12", Up, false, "0.15"},  // to the next multiple of 5 steps
        {Fine(), "0.12", Up, true, "0.13"},
        {Fine(), "0.15", Up, false, "0.20"},
        {Fine(), "0.17", Up, false, "0.20"},
        {Fine(), "0.12", Down, false, "0.05"},
        {Fine(), "0.12", Down, true, "0.11"},
        {Fine(), "0,12", Up, false, "0.15"},
        {Fine(), "", Up, false, "0.05"},       // empty reads 0, the step is clamped
        {Fine(), "99.98", Up, false, "99.99"},  // clamped at the top
        {Fine(), "0.06", Down, true, "0.05"},
        {Field(0, 99.9f, 0.1f, 1), "1.0", Up, false, "1.1"},  // not coarse: plain step
        {Field(0, 99.9f, 0.1f, 1), "99.9", Up, false, "99.9"},
        {Field(0, 99.9f, 0.1f, 1), "0.0", Down, false, "0.0"},
        {Field(0, 200, 0.1f, 1), "1.0", Up, false, "1.5"},
        {Field(0, 200, 0.1f, 1), "1.2", Down, false, "0.5"},
        {Field(-10, 10, 1, 0), "-3", Down, false, "-4"},
    };
    // Taken by copy, because stepping changes the field and the table is const.
    for (Case c : cases) {
        const QString shown = c.dir == Up ? c.field.StepUp(c.text, c.fine) : c.field.StepDown(c.text, c.fine);
        EXPECT_EQ(shown, c.shown) << c.text << (c.dir == Up ? " up" : " down") << (c.fine ? " fine" : "");
        // The stored number has to be exactly what the shown text reads as, with no hidden rest
        // behind it.
        EXPECT_DOUBLE_EQ(c.field.Stored(), ReadSpinNumber(c.shown)) << c.text;
    }
}

TEST(PlqSpinValue, DragStepsEveryEightPixelsAndDropsTheRest)
{
    // The start point moves only when a step is taken. At 93 it stays at 100, so 85 is 15 px away
    // and gives one step; the start is then 85, and 77 is the first position a full 8 px further.
    TPlqSpinValue v = Fine();
    v.BeginDrag(100);
    EXPECT_EQ(v.TakeDragSteps(93), 0) << "7 px: nothing";
    EXPECT_EQ(v.TakeDragSteps(85), 1) << "15 px: one step ...";
    EXPECT_EQ(v.TakeDragSteps(78), 0) << "... and the other 7 px are lost";
    EXPECT_EQ(v.TakeDragSteps(77), 1);
    EXPECT_EQ(v.TakeDragSteps(93), -2) << "downwards is negative";
    EXPECT_EQ(v.TakeDragSteps(101), -1);
    EXPECT_EQ(v.TakeDragSteps(60), 5);
}

TEST(PlqSpinValue, DragAcceleratesAndSnapsCoarseSteps)
{
    struct Case {
        TPlqSpinValue field;
        const char* text;
        int n;
        bool fine;
        const char* shown;
    };
    // The number of steps is squared with its sign kept: 2 gives 4, 3 gives 9, -3 gives -9. A
    // coarse field moves by ten steps each: 0.12 + 4 x 0.1 = 0.52, snapped to 0.50. A plain field
    // uses its own step: 98.0 + 25 x 0.1 is over the top and ends at 99.9.
    const Case cases[] = {
        {Fine(), "0.12", 2, false, "0.50"},  // 2 -> 4 steps of 0.1, snapped to 0.1
        {Fine(), "0.12", 1, false, "0.20"},
        {Fine(), "0.12", 2, true, "0.16"},  // Ctrl: 4 steps of 0.01
        {Fine(), "0.12", 3, true, "0.21"},
        {Fine(), "5.00", -2, false, "4.60"},
        {Fine(), "0.12", -3, false, "0.05"},  // 9 down: clamped
        {Field(0, 99.9f, 0.1f, 1), "1.0", 3, false, "1.9"},
        {Field(0, 99.9f, 0.1f, 1), "1.0", -1, false, "0.9"},
        {Field(0, 99.9f, 0.1f, 1), "98.0", 5, false, "99.9"},
    };
    for (Case c : cases)
        EXPECT_EQ(c.field.DragBy(c.text, c.n, c.fine), c.shown) << c.text << " by " << c.n << (c.fine ? " fine" : "");
}

TEST(PlqSpinValue, StepsDoNotDrift)
{
    TPlqSpinValue v = Field(0, 500, 0.01f, 2);
    QString t = "0.00";
    for (int i = 0; i < 1000; ++i)
        t = v.StepUp(t, true);
    // Adding up 0.01f a thousand times would give about 9.9999998. The text would hide that, the
    // check of the stored number would not. Starting each step from the rounded text removes the
    // error every time.
    EXPECT_EQ(t, "10.00");
    EXPECT_DOUBLE_EQ(v.Stored(), 10.0);
}

TEST(PlqSpinValue, CommitClampsAndFormats)
{
    struct Case {
        const char* typed;
        const char* shown;
        float mm;
    };
    // Only the text is rounded: "2.345" shows 2.35 while the value stays 2.345.
    const Case cases[] = {
        {"", "0.05", 0.05f},  // empty reads as 0, clamped to Min
        {"abc", "0.05", 0.05f},  {"1000", "99.99", 99.99f}, {"1,25", "1.25", 1.25f},
        {"2.345", "2.35", 2.345f}, {" 7 ", "7.00", 7.0f},      {"-3", "0.05", 0.05f},
    };
    for (const Case& c : cases) {
        TPlqSpinValue v = Fine();
        EXPECT_EQ(v.Commit(c.typed), c.shown) << c.typed;
        EXPECT_FLOAT_EQ(v.GetValue(), c.mm) << c.typed;
    }
}

TEST(PlqSpinValue, SetValueClampsWithoutRounding)
{
    // 123.4567 is no multiple of the step 0.1 and still has to be kept: the step applies to
    // stepping, not to setting.
    TPlqSpinValue v = Field(0, 1000, 0.1f, 3);
    EXPECT_EQ(v.SetValue(123.4567f), "123.457");
    EXPECT_FLOAT_EQ(v.GetValue(), 123.4567f) << "the value keeps what the text rounds";
    EXPECT_EQ(v.SetValue(5000), "1000.000");
    EXPECT_EQ(v.SetValue(-1), "0.000");
}

TEST(PlqSpinValue, MilSwitchAndItsLimits)
{
    TPlqSpinValue v = Field(0.1f, 99.9f, 0.05f, 2);
    v.SetValue(2.54f);
    EXPECT_EQ(v.SetMil(true), "100.0");
    // 99.9 x 39.37 = 3933.06 and 0.1 x 39.37 = 3.937, both cut to whole mil.
    EXPECT_EQ(v.Max(), 3933.0f);
    EXPECT_EQ(v.Min(), 3.0f);
    EXPECT_EQ(v.Step(), 0.1f);
    EXPECT_EQ(v.NachkommaStellen(), 1);
    EXPECT_TRUE(v.IsCoarse()) << "one decimal but a maximum over 100";

    // The mm settings have to be remembered, not converted back: 3933 mil would give about 99.898
    // mm.
    EXPECT_EQ(v.SetMil(false), "2.54");
    EXPECT_EQ(v.Max(), 99.9f) << "restored exactly";
    EXPECT_EQ(v.Min(), 0.1f);
    EXPECT_EQ(v.Step(), 0.05f);
    EXPECT_EQ(v.NachkommaStellen(), 2);
    EXPECT_NEAR(v.GetValue(), 2.54, 1e-5);

    // Setting 1 mm in mil shows 39.4 and stores 39.370079 mil, about 1.000002 mm.
    TPlqSpinValue m;
    m.SetMil(true);
    EXPECT_EQ(m.SetValue(1.0f), "39.4");
    EXPECT_FLOAT_EQ(static_cast<float>(m.Stored()), 39.370079f);
    // The two directions use different factors: 39.370079 into mil, 39.37 back. The small excess
    // is therefore expected, and the mm checks after a switch allow for it.
    EXPECT_FLOAT_EQ(m.GetValue(), 1.000002f);

    // Typed mil are taken as mil.
    EXPECT_EQ(m.Commit("100"), "100.0");
    EXPECT_NEAR(m.GetValue(), 2.54, 1e-4);
    EXPECT_EQ(m.Commit("5000"), "3933.0") << "the whole-mil maximum";

    // Converting a second time would multiply the limit by 39.37 again.
    EXPECT_EQ(m.SetMil(true), "3933.0") << "switching to the unit already shown changes nothing";
    EXPECT_EQ(m.Max(), 3933.0f);
}

TEST(PlqSpinValue, MilLimitsCutTowardsZero)
{
    // nearest(limit x 39.37 x 10) div 10: -1 mm is -39.37 mil, cut to -39.
    TPlqSpinValue v = Field(-1, 0.05f, 0.01f, 2);
    v.SetMil(true);
    // -393.7 tenths round to -394, and dividing by 10 towards zero gives -39. Rounding down would
    // give -40.
    EXPECT_EQ(v.Min(), -39.0f);
    EXPECT_EQ(v.Max(), 2.0f) << "0.05 mm = 1.97 mil: 19.685 tenths round to 20";
}

TEST(PlqSpinValue, WheelNotchesAddUpFractionsInBothDirections)
{
    // A notch is 120 units. After 60 + 60 the rest is 0; -170 gives one notch back and leaves -50,
    // which the following 50 brings to 0.
    TWheelNotches n;
    EXPECT_EQ(n.Take(60), 0);
    EXPECT_EQ(n.Take(60), 1);
    EXPECT_EQ(n.Take(-170), -1) << "the rest of a notch stays, whichever way";
    EXPECT_EQ(n.Take(50), 0) << "the -50 left over is cancelled";
    EXPECT_EQ(n.Take(360), 3);
    EXPECT_EQ(n.Take(119), 0);
    EXPECT_EQ(n.Take(-119), 0);
}
