// The pure rules of the main window's command surface: which commands the
// selection enables, what each key does, the ruler steps, ticks and labels,
// the grid and zoom labels, the wheel steps and the tool-mode hints.
#include "wirla/window/command_enabling.h"
#include "wirla/window/form1_captions.h"
#include "wirla/window/rulers.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <set>
#include <string>

using namespace wirla;

namespace {

// Checks rule functions that take plain values and return states, actions, ticks or texts, so no
// window is created. Most cases walk a table of inputs and expected results; the ruler cases first
// check the chosen step and then the ticks placed with it. Number texts follow the default
// QLocale, which is global, so the fixture sets it to the C locale before each case. The three
// aliases share this one class and only give the groups their names.
class PinnedLocale : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
};

using CommandEnabling = PinnedLocale;
using Rulers = PinnedLocale;
using StatusLabels = PinnedLocale;

TEST_F(CommandEnabling, SelectionCountsDecideTheCommands)
{
    // The rows are filled by position, so a new field must be added at the same place in every
    // row. The first four flags are inputs and the rest are expected results.
    struct Case {
        const char* what;
        TSelectionCounts counts;
        // The first three are false in every row; paste, undo and redo are checked with a separate
        // input after the loop.
        bool paste, undo, redo, mainWindow;
        // cut, delete, group, ungroup, selectAll, explode, copyToLibrary, setParent, formSheet
        bool cut, del, group, ungroup, selectAll, explode, toLibrary, setParent, formSheet;
        bool fix, release, dimsVisible;
    };
    auto counts = [](int sel, int groups, int comps, bool parent, int dimAuto, int dimFixed, int all, int form,
                     int lines) {
        TSelectionCounts c;
        c.Selected = sel;
        c.Groups = groups;
        c.Components = comps;
        c.ParentSelected = parent;
        c.DimensionsAuto = dimAuto;
        c.DimensionsFixed = dimFixed;
        c.Elements = all;
        c.FormSheetElements = form;
        c.MarkedLines = lines;
        return c;
    };
    // Read together, the rows give the rules. Grouping needs two selected elements, exploding
    // exactly one, a component. Copying to the library needs a component and the main window;
    // setting a parent also needs that no parent is selected. The form sheet commands look at the
    // page, not the selection. Fixing needs a measuring dimension and releasing a fixed one, while
    // either makes the dimension items visible.
    const Case cases[] = {
        {"empty page", counts(0, 0, 0, false, 0, 0, 0, 0, 0), false, false, false, true,
         false, false, false, false, false, false, false, false, false, false, false, false},
        {"elements, none selected", counts(0, 0, 0, false, 0, 0, 5, 0, 0), false, false, false, true,
         false, false, false, false, true, false, false, false, false, false, false, false},
        {"one magnetic line marked: only delete", counts(0, 0, 0, false, 0, 0, 0, 0, 1), false, false, false, true,
         false, true, false, false, false, false, false, false, false, false, false, false},
        {"one element", counts(1, 0, 0, false, 0, 0, 3, 0, 0), false, false, false, true,
         true, true, false, false, true, false, false, false, false, false, false, false},
        {"one component: explode", counts(1, 0, 1, false, 0, 0, 3, 0, 0), false, false, false, true,
         true, true, false, false, true, true, true, true, false, false, false, false},
        {"component and one more: no explode", counts(2, 0, 1, false, 0, 0, 3, 0, 0), false, false, false, true,
         true, true, true, false, true, false, true, true, false, false, false, false},
        {"a parent selected: no set parent", counts(1, 0, 1, true, 0, 0, 3, 0, 0), false, false, false, true,
         true, true, false, false, true, true, true, false, false, false, false, false},
        {"symbol editor: no copy to library", counts(1, 0, 1, false, 0, 0, 3, 0, 0), false, false, false, false,
         true, true, false, false, true, true, false, false, false, false, false, false},
        {"a group", counts(1, 1, 0, false, 0, 0, 2, 0, 0), false, false, false, true,
         true, true, false, true, true, false, false, false, false, false, false, false},
        {"form sheet elements", counts(0, 0, 0, false, 0, 0, 2, 2, 0), false, false, false, true,
         false, false, false, false, true, false, false, false, true, false, false, false},
        {"a measuring dimension", counts(1, 0, 0, false, 1, 0, 1, 0, 0), false, false, false, true,
         true, true, false, false, true, false, false, false, false, true, false, true},
        {"a fixed dimension", counts(1, 0, 0, false, 0, 1, 1, 0, 0), false, false, false, true,
         true, true, false, false, true, false, false, false, false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TEnableInput in;
        in.Counts = c.counts;
        in.ClipboardUsable = c.paste;
        in.CanUndo = c.undo;
        in.CanRedo = c.redo;
        in.MainWindow = c.mainWindow;
        const TCommandStates s = CommandStates(in);
        EXPECT_EQ(s.Cut, c.cut);
        // Copying, rotating, mirroring and the properties share the expectation of cutting:
        // something must be selected.
        EXPECT_EQ(s.Copy, c.cut);
        EXPECT_EQ(s.Rotate, c.cut);
        EXPECT_EQ(s.MirrorH, c.cut);
        EXPECT_EQ(s.MirrorV, c.cut);
        EXPECT_EQ(s.Properties, c.cut);
        // Kept apart from cutting because a marked magnetic line can be deleted although no
        // element is selected.
        EXPECT_EQ(s.Delete, c.del);
        EXPECT_EQ(s.Group, c.group);
        // Aligning follows the same rule as grouping, since one element has nothing to align with.
        EXPECT_EQ(s.Align, c.group);
        EXPECT_EQ(s.Ungroup, c.ungroup);
        EXPECT_EQ(s.SelectAll, c.selectAll);
        // Exporting and zooming to the elements follow select all: they need elements on the page,
        // selected or not.
        EXPECT_EQ(s.Export, c.selectAll);
        EXPECT_EQ(s.ZoomElements, c.selectAll);
        EXPECT_EQ(s.Explode, c.explode);
        EXPECT_EQ(s.CopyToLibrary, c.toLibrary);
        EXPECT_EQ(s.SetParent, c.setParent);
        EXPECT_EQ(s.SaveFormSheet, c.formSheet);
        EXPECT_EQ(s.RemoveFormSheet, c.formSheet);
        EXPECT_EQ(s.FixDimensions, c.fix);
        EXPECT_EQ(s.ReleaseDimensions, c.release);
        EXPECT_EQ(s.DimensionItemsVisible, c.dimsVisible);
        EXPECT_FALSE(s.Paste);
        EXPECT_FALSE(s.Undo);
    }
    // Nothing is selected here, so paste and redo must depend on their own flags alone. Undo stays
    // off, which shows that redo does not switch it on.
    TEnableInput in;
    in.ClipboardUsable = true;
    in.CanRedo = true;
    const TCommandStates s = CommandStates(in);
    EXPECT_TRUE(s.Paste);
    EXPECT_FALSE(s.Undo);
    EXPECT_TRUE(s.Redo);
}

TEST_F(CommandEnabling, EveryBindingNamesAState)
{
    // Each state drives its tool button and menu items; none is bound twice to one control.
    std::set<std::string> names;
    // The second part of insert's result is false when the name is already in the set, so a
    // control bound twice fails here with its name.
    for (const TCommandBinding& b : CommandBindings())
        EXPECT_TRUE(names.insert(b.Name).second) << b.Name;
    EXPECT_TRUE(names.count("TB_Cut") && names.count("Ausschneiden1") && names.count("Ausschneiden2"));
}

TEST_F(CommandEnabling, DropdownCornerOfTheDimensionButton)
{
    // The first argument is the distance from the button's right edge, the second the distance
    // from its top. Row 7 is still inside and row 8 is not; across, the limit is only known to lie
    // between 8 and 20.
    EXPECT_TRUE(InDropdownCorner(0, 0));
    EXPECT_TRUE(InDropdownCorner(8, 7));
    EXPECT_FALSE(InDropdownCorner(8, 8));
    // 20 pixels left of the right edge: the button, not the menu.
    EXPECT_FALSE(InDropdownCorner(20, 2));
    // A negative distance lies beyond the right edge and must not open the menu.
    EXPECT_FALSE(InDropdownCorner(-1, 3));
}

TEST_F(CommandEnabling, KeysOfTheWindow)
{
    using K = TKeyAction;
    // The first flag stands for placing pasted elements, the second for a held mouse button; a
    // default state has neither.
    const TKeyState free, placing{true, false}, held{false, true};
    struct Case {
        int key;
        bool shift, ctrl, alt, keypad;
        TKeyState state;
        K action;
    };
    // The state is decided before the key: a held button swallows even Escape, and placing lets
    // only Escape through. Qt reports Shift+Tab as Key_Backtab, so both forms are listed. Plus
    // zooms only from the keypad; the one on the main keys is passed on. Swallow and PassOn
    // differ: a plain Return is stopped here, while Ctrl+A goes on to other handlers.
    const Case cases[] = {
        {Qt::Key_Tab, false, false, false, false, free, K::TabNext},
        {Qt::Key_Tab, true, false, false, false, free, K::TabBack},
        {Qt::Key_Backtab, true, false, false, false, free, K::TabBack},
        {Qt::Key_Tab, false, true, false, false, free, K::NextPage},
        {Qt::Key_Return, false, false, true, false, free, K::EditOnlySelected},
        {Qt::Key_Return, false, false, false, false, free, K::Swallow},
        {Qt::Key_Escape, false, false, false, false, free, K::Finish},
        {Qt::Key_Left, false, false, false, false, free, K::NudgeLeft},
        {Qt::Key_Up, false, false, false, false, free, K::NudgeUp},
        {Qt::Key_Right, false, false, false, false, free, K::NudgeRight},
        {Qt::Key_Down, false, false, false, false, free, K::NudgeDown},
        {Qt::Key_Delete, false, false, false, false, free, K::Delete},
        {Qt::Key_Plus, false, false, false, true, free, K::ZoomIn},
        {Qt::Key_Minus, false, false, false, true, free, K::ZoomOut},
        {Qt::Key_Plus, false, false, false, false, free, K::PassOn},
        {Qt::Key_F5, false, false, false, false, free, K::ZoomPage},
        {Qt::Key_F6, false, false, false, false, free, K::ZoomElements},
        {Qt::Key_F7, false, false, false, false, free, K::ZoomSelected},
        {Qt::Key_F8, false, false, false, false, free, K::FollowLink},
        {Qt::Key_A, false, true, false, false, free, K::PassOn},
        // Placing pasted elements: only Escape acts.
        {Qt::Key_Escape, false, false, false, false, placing, K::Finish},
        {Qt::Key_Delete, false, false, false, false, placing, K::Swallow},
        {Qt::Key_A, false, true, false, false, placing, K::Swallow},
        // A mouse button held: every key is swallowed.
        {Qt::Key_Escape, false, false, false, false, held, K::Swallow},
        {Qt::Key_F5, false, false, false, false, held, K::Swallow},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShortCutAction(c.key, c.shift, c.ctrl, c.alt, c.keypad, c.state), c.action) << c.key;
}

TEST_F(Rulers, StepTable)
{
    struct Case {
        double zoom, scale;
        // The step is in drawing units, pixels is the distance between two steps, and fine is the
        // number of parts a unit is divided into, 10 for tenths.
        int step, pixels, fine;
    };
    // Zoom is pixels per tenth of a millimetre, so pixels = step x 10 x zoom / scale: 10 x 2 / 1 =
    // 20 in the first row and 1000 x 2 / 100 = 20 at 1:100. The step is not simply rounded up from
    // the 12-pixel width, as 2.4 mm takes 2 but 24 mm takes 100. In the last row the distance
    // comes out as 0, so a caller must not divide by it unchecked.
    const Case cases[] = {
        {0.2, 1, 10, 20, 1},       // 12 pixels = 6 mm: step 10 mm, 20 pixels apart
        {5, 1, 1, 50, 1},          // every millimetre 50 pixels apart
        {1, 1, 1, 10, 1},          // 12 pixels = 1.2 mm: step 1
        {0.5, 1, 2, 10, 1},        // 12 pixels = 2.4 mm: step 2
        {0.05, 1, 100, 50, 1},     // 12 pixels = 24 mm: step 100
        {0.02, 1, 100, 20, 1},     // 60 mm: step 100
        {0.2, 100, 1000, 20, 1},   // 1:100 drawing, 600 units: step 1000
        {30, 0.5, 1, 600, 10},     // enlarged drawing, 1 unit wider than 80 pixels: tenths
        {3, 0.5, 1, 60, 1},        // 60 pixels: whole units
        {0.2, 1e9, 2000000, 0, 1}, // beyond the table: the largest step
    };
    for (const Case& c : cases) {
        const TRulerScale r = RulerScale(c.zoom, c.scale);
        EXPECT_EQ(r.Step, c.step) << c.zoom << " " << c.scale;
        EXPECT_EQ(r.TickPixels, c.pixels) << c.zoom << " " << c.scale;
        EXPECT_EQ(r.Fine, c.fine) << c.zoom << " " << c.scale;
    }
}

TEST_F(Rulers, TicksAtZoomPointTwoLieTwentyPixelsApartWithEveryFiftyMillimetresLabelled)
{
    TRulerView v;
    v.Zoom = 0.2;
    v.Length = 600;
    const std::vector<TRulerTick> ticks = RulerTicks(v);
    // Stops the case here when there are too few ticks, because the fixed indices below would read
    // past the end.
    ASSERT_GE(ticks.size(), 10u);
    // The view starts at the origin: the first tick is the first step after it.
    EXPECT_EQ(ticks[0].Value, 10);
    // 10 mm x 2 pixels = 20, plus a constant shift of 2 pixels that the other ruler cases show
    // too.
    EXPECT_EQ(ticks[0].Pos, 22);
    for (size_t i = 1; i < ticks.size(); ++i)
        EXPECT_EQ(ticks[i].Pos - ticks[i - 1].Pos, 20);
    for (const TRulerTick& t : ticks) {
        // At this spacing only multiples of 50 get a long tick, and only long ticks get a label;
        // short ones keep an empty text.
        EXPECT_EQ(t.Long, t.Value % 50 == 0) << t.Value;
        EXPECT_EQ(t.Label, t.Long ? QString::number(t.Value) : QString()) << t.Value;
    }
    EXPECT_EQ(ticks[4].Label, QStringLiteral("50"));
}

TEST_F(Rulers, EveryTickLabelledAtZoomFive)
{
    TRulerView v;
    v.Zoom = 5;
    v.Length = 400;
    const std::vector<TRulerTick> ticks = RulerTicks(v);
    ASSERT_EQ(ticks.size(), 7u);  // 1 .. 7 mm; 8 mm is the end
    for (size_t i = 0; i < ticks.size(); ++i) {
        EXPECT_EQ(ticks[i].Value, int(i) + 1);
        EXPECT_EQ(ticks[i].Pos, 50 * (int(i) + 1) + 2);
        // With 50 pixels between ticks, each one is long; the rule of multiples of 50 belongs to
        // the narrow spacing.
        EXPECT_TRUE(ticks[i].Long);
    }
}

TEST_F(Rulers, EnlargedDrawingCountsInTenths)
{
    TRulerView v;
    v.Zoom = 30;
    v.Scale = 0.5;
    v.Length = 300;
    const std::vector<TRulerTick> ticks = RulerTicks(v);
    ASSERT_GE(ticks.size(), 3u);
    EXPECT_EQ(ticks[0].Label, QStringLiteral("0.1"));
    EXPECT_EQ(ticks[1].Label, QStringLiteral("0.2"));
    // One unit is 30 x 10 / 0.5 = 600 pixels wide, so a tenth takes 60.
    EXPECT_EQ(ticks[1].Pos - ticks[0].Pos, 60);
}

TEST_F(Rulers, ScrolledAndShiftedOrigin)
{
    // Origin 100 mm into the page, scrolled 400 pixels at 2 px/mm: the view
    // starts at page millimetre 200, that is 100 mm right of the origin.
    TRulerView v;
    v.Zoom = 0.2;
    // The origin is in tenths of a millimetre while the scroll position is in pixels, so the two
    // cannot be subtracted directly: 400 / 2 - 1000 / 10 = 100 mm.
    v.Origin = 1000;
    v.Scroll = 400;
    v.Length = 200;
    const std::vector<TRulerTick> ticks = RulerTicks(v);
    ASSERT_FALSE(ticks.empty());
    EXPECT_EQ(ticks[0].Value, 100);
    // A tick exactly at the start of the view is drawn. In the unscrolled case above the one for 0
    // is missing.
    EXPECT_EQ(ticks[0].Pos, 2);
    EXPECT_EQ(ticks[0].Label, QStringLiteral("100"));
    // Left of the origin the labels show the distance.
    v.Scroll = 0;
    const std::vector<TRulerTick> left = RulerTicks(v);
    // From -100 to -10 in steps of 10. The origin itself would lie at 200 pixels, the end of the
    // view, and is left out.
    ASSERT_EQ(left.size(), 10u);
    EXPECT_EQ(left[0].Value, -100);
    EXPECT_EQ(left[0].Pos, 2);
    EXPECT_EQ(left[1].Pos, 22);
    // The value is -50 but the label drops the sign, so Value has to be used wherever the side
    // matters.
    EXPECT_EQ(left[5].Label, QStringLiteral("50"));
}

TEST_F(StatusLabels, GridLabel)
{
    // The grid is given in tenths: 25 x 1 / 10 = 2.5. The last argument picks the language, 0
    // German, 1 English, 2 French, and the padding after the colon differs between them.
    EXPECT_EQ(GridLabel(25, 1, "mm", 0), QStringLiteral("Raster: 2.5 mm"));
    EXPECT_EQ(GridLabel(10, 1, "mm", 0), QStringLiteral("Raster: 1 mm"));
    EXPECT_EQ(GridLabel(10, 1, "mm", 1), QStringLiteral("Grid:     1 mm"));
    // The unit is only appended: 10 gives 1 with "cm" just as with "mm".
    EXPECT_EQ(GridLabel(10, 1, "cm", 2), QStringLiteral("Grille:    1 cm"));
    EXPECT_EQ(GridStepText(25, 2, "mm"), QStringLiteral("5 mm"));
    EXPECT_EQ(GridStepText(5, 0.5, "mm"), QStringLiteral("0.25 mm"));
    EXPECT_EQ(GridDecimals(2.5), 1);
    EXPECT_EQ(GridDecimals(0.25), 2);
    EXPECT_EQ(GridDecimals(100), 0);
    // Overrides the fixture's setting to show that the decimal sign comes from the default locale.
    // It is put back below because the setting is global and the fixture has no TearDown.
    QLocale::setDefault(QLocale(QLocale::German));
    EXPECT_EQ(GridLabel(25, 1, "mm", 0), QStringLiteral("Raster: 2,5 mm"));
    QLocale::setDefault(QLocale::c());
}

TEST_F(StatusLabels, ZoomLabelAndWheelSteps)
{
    // The label shows zoom / 0.3 with two decimals, so an internal zoom of 0.3 reads as 1.00.
    EXPECT_EQ(ZoomLabel(1), QStringLiteral("Zoom:   3.33"));
    EXPECT_EQ(ZoomLabel(0.3), QStringLiteral("Zoom:   1.00"));
    EXPECT_FLOAT_EQ(WheelZoom(30, true), 30);
    EXPECT_FLOAT_EQ(WheelZoom(0.05f, false), 0.05f);
    // One wheel step multiplies or divides by 1.2 and is then limited to 0.05 .. 30: 27 x 1.2 =
    // 32.4 becomes 30, and 0.055 / 1.2 = 0.046 becomes 0.05.
    EXPECT_FLOAT_EQ(WheelZoom(27, true), 30);
    EXPECT_FLOAT_EQ(WheelZoom(1, true), 1.2f);
    EXPECT_FLOAT_EQ(WheelZoom(1.2f, false), 1);
    EXPECT_FLOAT_EQ(WheelZoom(0.055f, false), 0.05f);
}

TEST_F(StatusLabels, OriginCorners)
{
    TPage p;
    p.PageWidth = 297;
    p.PageHeight = 210;
    // The page size is in millimetres and the result in tenths. Numbers run down the left side
    // first, then down the right.
    EXPECT_EQ(OriginCorner(1, p), (TFloatPoint{0, 0}));
    EXPECT_EQ(OriginCorner(2, p), (TFloatPoint{0, 2100}));
    EXPECT_EQ(OriginCorner(3, p), (TFloatPoint{2970, 0}));
    EXPECT_EQ(OriginCorner(4, p), (TFloatPoint{2970, 2100}));
}

TEST_F(StatusLabels, ToolHintsAndCaptions)
{
    EXPECT_EQ(ToolModeHints(0, 0).Line1, QStringLiteral("Standard: Elemente markieren, verschieben, bearbeiten, usw."));
    EXPECT_EQ(ToolModeHints(7, 1).Line2, QString());
    EXPECT_EQ(ToolModeHints(5, 2).Line2,
              QStringLiteral("<Shift> tracé avec angles libres, <Ctrl> désactive capture grille, <Espace> = zoom"));
    EXPECT_EQ(ToolModeHints(14, 1).Line2, QStringLiteral("<Ctrl> disables snap to grid, <Space> = zoom"));
    EXPECT_EQ(ToolModeHints(1, 0).Line1, QString());  // no button carries tag 1
    // A language index past the three known ones gives empty hints, as an unknown tag does.
    EXPECT_EQ(ToolModeHints(0, 3).Line1, QString());
    // Every caption has all three texts.
    for (const TCaption& c : MainWindowCaptions()) {
        // Looks at the first character, so an empty text fails; the pointer itself must not be
        // null.
        EXPECT_NE(*c.De, 0) << c.Name;
        EXPECT_NE(*c.En, 0) << c.Name;
        EXPECT_NE(*c.Fr, 0) << c.Name;
    }
    EXPECT_EQ(CaptionOf("Strichstaerkeveraendern1", 2), QStringLiteral("Adjust pen width..."));
    // The whole text is compared, including the & that marks the shortcut letter and the space at
    // the end.
    EXPECT_EQ(CaptionOf("NeueHilfslinie1", 1), QStringLiteral("New magnetic line v&ertical "));
    EXPECT_EQ(CaptionOf("NeuesBlatt1", 1), QStringLiteral("&Create new page.."));
    EXPECT_EQ(CaptionOf("Optionen1", 2), QStringLiteral("Fo&rmulaires"));
}

}  // namespace
