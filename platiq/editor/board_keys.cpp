/*
 * Turns one key event and a snapshot of the window's state into a single command value, without
 * touching the window or the board. The dispatcher settles the fixed keys first, then Escape, then
 * the letters that choose a tool; the arrows get their meaning from the tool mode. None tells the
 * caller that the key was not taken, while Handled swallows it without any effect.
 */
#include "platiq/editor/board_keys.h"

#include "platiq/editor/board_tools.h"

namespace plq {

// Entry i belongs to ToolHotkeys[i], so reordering one list without the other binds letters to the
// wrong buttons.
const std::array<const char*, 15> HotkeyButtons = {
    "SB_Zoom",  "SB_Line",    "SB_Circle",  "SB_SMDPad", "SB_Ring",  "SB_Rechteck",    "SB_Polygon",   "SB_Vieleck",
    "SB_LineText", "SB_Connect", "SB_AutoRoute", "SB_Test", "SB_Messen", "SB_RealAnsicht", "SB_Loetstopp",
};

namespace {

TKeyAction Act(TKeyCommand c, int a = 0, int b = 0)
{
    TKeyAction r;
    r.Command = c;
    r.DeltaA = a;
    r.DeltaB = b;
    return r;
}

TKeyAction ArrowKey(const TBoardKeyEvent& e, const TBoardKeyContext& c)
{
    const int step = e.Ctrl ? 1000 : 100;
    switch (c.ToolMode) {
    case ModeTrack: {
        // Swallowed while no track is open, so that in track mode the arrows never fall through to
        // Nudge.
        if (!c.Drawing)
            return Act(TKeyCommand::Handled);
        const bool wider = e.Key == KeyUp || e.Key == KeyRight;
        return Act(TKeyCommand::TrackWidth, wider ? step : -step);
    }
    case ModePad:
        switch (e.Key) {
        case KeyLeft: return Act(TKeyCommand::PadSize, 0, -step);
        case KeyRight: return Act(TKeyCommand::PadSize, 0, step);
        case KeyUp: return Act(TKeyCommand::PadSize, step, 0);
        default: return Act(TKeyCommand::PadSize, -step, 0);
        }
    case ModeSmdPad:
        switch (e.Key) {
        case KeyLeft: return Act(TKeyCommand::SmdSize, -step, 0);
        case KeyRight: return Act(TKeyCommand::SmdSize, step, 0);
        case KeyUp: return Act(TKeyCommand::SmdSize, 0, step);
        default: return Act(TKeyCommand::SmdSize, 0, -step);
        }
    default: {
        TKeyAction r = Act(TKeyCommand::Nudge);
        r.Direction = e.Key == KeyRight ? 1 : e.Key == KeyLeft ? 2 : e.Key == KeyDown ? 3 : 4;
        return r;
    }
    }
}

}  // namespace

TKeyAction DispatchBoardKey(const TBoardKeyEvent& e, const TBoardKeyContext& c)
{
    if (e.Alt || !c.ViewFocused)
        return {};
    const bool drawingElement = c.Drawing && (c.ToolMode == ModeTrack || c.ToolMode == ModeZone);
    switch (e.Key) {
    case KeySpace:
        if (drawingElement)
            return Act(TKeyCommand::BendMode);
        // Outside a drawing, Space goes on to the hotkey loop and can still choose a tool.
        break;
    case KeyLeft:
    case KeyUp:
    case KeyRight:
    case KeyDown: return ArrowKey(e, c);
    case KeyDelete:
        // Taken in these modes even with nothing open, so Delete here never reaches the selection.
        if (c.ToolMode == ModeTrack || c.ToolMode == ModeZone)
            return Act(drawingElement ? TKeyCommand::DeleteNode : TKeyCommand::Handled);
        return Act(c.DeleteEnabled ? TKeyCommand::DeleteSelection : TKeyCommand::Handled);
    case KeyF9: return Act(TKeyCommand::LayerChangeVia);
    case KeyF11: return Act(TKeyCommand::NextSilkLayer);
    case KeyF12: return Act(c.CanToggleVia ? TKeyCommand::ToggleVia : TKeyCommand::Handled);
    default: break;
    }
    // Tested only after the switch because Ctrl enlarges the arrow steps; Ctrl with a letter or
    // Escape stays free for others.
    if (e.Ctrl)
        return {};
    if (e.Key == KeyEscape)
        return Act(TKeyCommand::Escape);
    for (size_t i = 0; i < c.ToolHotkeys.size(); ++i) {
        // 0 and "_" stand for a tool without key.
        if (c.ToolHotkeys[i] != 0 && c.ToolHotkeys[i] != '_' && c.ToolHotkeys[i] == e.Key) {
            TKeyAction r = Act(TKeyCommand::Tool);
            r.Button = QString::fromLatin1(HotkeyButtons[i]);
            return r;
        }
    }
    return {};
}

uint8_t NextSilkLayer(uint8_t activeLayer)
{
    // The cycle runs 2, 4, 7 and back to 2; any other layer, such as 1, enters it at 2.
    if (activeLayer == 2)
        return 4;
    if (activeLayer == 4)
        return 7;
    return 2;
}

QString BendModeLabel(int bendMode) { return QStringLiteral("[%1/5]").arg(bendMode + 1); }

}  // namespace plq
