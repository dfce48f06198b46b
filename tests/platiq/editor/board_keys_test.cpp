// The keys of the board view, as commands.
#include "platiq/editor/board_keys.h"
#include "platiq/editor/board_tools.h"
#include "platiq/editor/element_commands.h"
#include "platiq/editor/settings_file.h"

#include <gtest/gtest.h>

using namespace plq;

namespace {

// The language picks the default tool letters. The other fields keep their defaults, which the
// tests below rely on: the view has the focus, vias can be toggled, and nothing can be deleted.
TBoardKeyContext Context(uint8_t mode, bool drawing = false, int language = 0)
{
    TBoardKeyContext c;
    c.ToolMode = mode;
    c.Drawing = drawing;
    c.ToolHotkeys = DefaultToolHotkeys(language);
    return c;
}

TKeyAction Key(int key, const TBoardKeyContext& c, bool ctrl = false)
{
    TBoardKeyEvent e;
    e.Key = key;
    e.Ctrl = ctrl;
    return DispatchBoardKey(e, c);
}

}  // namespace

TEST(BoardKeys, ArrowsBySizeOrNudge)
{
    const struct {
        uint8_t mode;
        bool drawing;
        int key;
        bool ctrl;
        TKeyCommand command;
        // For pads the axes are swapped against SMD pads: up and down change a of a round pad,
        // left and right its b, while for SMD pads right changes a and down changes b. Ctrl makes
        // the step ten times larger, 1000 instead of 100.
        int a, b, direction;
    } cases[] = {
        {ModeTrack, true, KeyUp, false, TKeyCommand::TrackWidth, 100, 0, 0},
        {ModeTrack, true, KeyUp, true, TKeyCommand::TrackWidth, 1000, 0, 0},
        {ModeTrack, true, KeyLeft, false, TKeyCommand::TrackWidth, -100, 0, 0},
        {ModeTrack, false, KeyUp, false, TKeyCommand::Handled, 0, 0, 0},
        {ModePad, false, KeyLeft, false, TKeyCommand::PadSize, 0, -100, 0},
        {ModePad, false, KeyUp, false, TKeyCommand::PadSize, 100, 0, 0},
        {ModeSmdPad, false, KeyDown, false, TKeyCommand::SmdSize, 0, -100, 0},
        {ModeSmdPad, false, KeyRight, true, TKeyCommand::SmdSize, 1000, 0, 0},
        {ModeStandard, false, KeyRight, true, TKeyCommand::Nudge, 0, 0, 1},
        {ModeStandard, false, KeyUp, false, TKeyCommand::Nudge, 0, 0, 4},
    };
    for (const auto& c : cases) {
        const TKeyAction a = Key(c.key, Context(c.mode, c.drawing), c.ctrl);
        EXPECT_EQ(a.Command, c.command) << int(c.mode) << " " << c.key;
        EXPECT_EQ(a.DeltaA, c.a);
        EXPECT_EQ(a.DeltaB, c.b);
        EXPECT_EQ(a.Direction, c.direction);
    }
    // Ctrl+Right at a 1.27 mm grid moves a tenth of it.
    const TFPoint d = NudgeOffset(1, true, 12700);
    // 12700 units are 1.27 mm, and a tenth of that is 1270. The float comparison leaves room for
    // rounding in the factor.
    EXPECT_FLOAT_EQ(d.x, 1270);
    EXPECT_FLOAT_EQ(d.y, 0);
}

TEST(BoardKeys, SpaceDeleteFunctionKeysAndEscape)
{
    EXPECT_EQ(Key(KeySpace, Context(ModeTrack, true)).Command, TKeyCommand::BendMode);
    EXPECT_FALSE(Key(KeySpace, Context(ModeTrack, false)).Handled());  // the space zoom sees it
    EXPECT_FALSE(Key(KeySpace, Context(ModeStandard)).Handled());
    EXPECT_EQ(Key(KeyDelete, Context(ModeZone, true)).Command, TKeyCommand::DeleteNode);
    TBoardKeyContext c = Context(ModeStandard);
    // Handled means the key is consumed without an effect, so no other control gets it. That
    // differs from an action whose Handled() is false, which passes the key on.
    EXPECT_EQ(Key(KeyDelete, c).Command, TKeyCommand::Handled);
    c.DeleteEnabled = true;
    EXPECT_EQ(Key(KeyDelete, c).Command, TKeyCommand::DeleteSelection);
    EXPECT_EQ(Key(KeyF9, c).Command, TKeyCommand::LayerChangeVia);
    EXPECT_EQ(Key(KeyF11, c).Command, TKeyCommand::NextSilkLayer);
    c.CanToggleVia = false;
    EXPECT_EQ(Key(KeyF12, c).Command, TKeyCommand::Handled);
    EXPECT_EQ(Key(KeyEscape, c).Command, TKeyCommand::Escape);
    // Ctrl+Escape is not a board key and must pass through, although plain Escape is taken in the
    // same context.
    EXPECT_FALSE(Key(KeyEscape, c, true).Handled());
    c.ViewFocused = false;
    EXPECT_FALSE(Key(KeyF9, c).Handled());
    // The step goes to the next silk layer above the given one, so a start on copper layer 1 also
    // finds layer 2.
    EXPECT_EQ(NextSilkLayer(2), 4);
    EXPECT_EQ(NextSilkLayer(4), 7);
    EXPECT_EQ(NextSilkLayer(1), 2);
    EXPECT_EQ(BendModeLabel(0), "[1/5]");
}

TEST(BoardKeys, ToolLettersByLanguage)
{
    EXPECT_EQ(Key('L', Context(ModeStandard, false, 0)).Button, "SB_Line");
    EXPECT_EQ(Key('T', Context(ModeStandard, false, 0)).Button, "SB_LineText");
    // L and T trade places between languages 0 and 1, so a letter has to be looked up in the
    // context's table and cannot be tied to a button.
    EXPECT_EQ(Key('L', Context(ModeStandard, false, 1)).Button, "SB_LineText");
    EXPECT_EQ(Key('T', Context(ModeStandard, false, 1)).Button, "SB_Line");
    EXPECT_EQ(Key('V', Context(ModeStandard)).Button, "SB_RealAnsicht");
    // With Ctrl held, a letter is left for other shortcuts even if it belongs to a tool.
    EXPECT_FALSE(Key('L', Context(ModeStandard), true).Handled());
    EXPECT_FALSE(Key('J', Context(ModeStandard)).Handled());
    // A tool without key holds 0, or "_" once read from the settings file:
    // the "_" key (Shift and minus) chooses no tool.
    TBoardKeyContext c = Context(ModeStandard);
    // Each character is the key of the tool at its position: P comes third and chooses the circle,
    // and the second tool has no key. L is not in the text, so the default letter must be gone
    // too.
    c.ToolHotkeys = ToolHotkeysFromText(QStringLiteral("Z_PS"));
    EXPECT_FALSE(Key('_', c).Handled());
    EXPECT_FALSE(Key('L', c).Handled());
    EXPECT_EQ(Key('P', c).Button, "SB_Circle");
}
