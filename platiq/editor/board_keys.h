#pragma once
// The keys of the board view as a dispatcher without state: a plain key
// event and what the window reports of itself go in, the command to run
// comes out. The window carries the command out.
#include <QString>

#include <array>
#include <cstdint>

namespace plq {

// Windows key codes, as the hotkey letters are stored.
enum TBoardKey : int {
    KeySpace = 32,
    KeyEscape = 27,
    KeyLeft = 37,
    KeyUp = 38,
    KeyRight = 39,
    KeyDown = 40,
    KeyDelete = 46,
    KeyF9 = 120,
    KeyF11 = 122,
    KeyF12 = 123,
};

struct TBoardKeyEvent {
    int Key = 0;  // Windows key code (letters upper case)
    bool Ctrl = false;
    bool Shift = false;
    bool Alt = false;
};

struct TBoardKeyContext {
    bool ViewFocused = true;
    uint8_t ToolMode = 0;
    bool Drawing = false;  // a track or zone is being drawn
    bool DeleteEnabled = false;
    bool CanToggleVia = true;
    std::array<uint8_t, 15> ToolHotkeys{};
};

enum class TKeyCommand : uint8_t {
    None,           // not handled
    Handled,        // taken, nothing to do
    BendMode,       // next bend mode of the track being drawn
    TrackWidth,     // DeltaA board units
    PadSize,        // outer DeltaA, drill DeltaB
    SmdSize,        // x DeltaA, y DeltaB
    Nudge,          // Direction 1 right, 2 left, 3 down, 4 up
    DeleteNode,     // the last node of the element being drawn
    DeleteSelection,
    LayerChangeVia, // F9
    NextSilkLayer,  // F11
    ToggleVia,      // F12
    Escape,         // finish or cancel what is open, then the standard tool
    Tool,           // Button
};

struct TKeyAction {
    TKeyCommand Command = TKeyCommand::None;
    int DeltaA = 0;
    int DeltaB = 0;
    int Direction = 0;
    QString Button;
    bool Handled() const { return Command != TKeyCommand::None; }
};

// The tool buttons in the order of the hotkey letters.
extern const std::array<const char*, 15> HotkeyButtons;

TKeyAction DispatchBoardKey(const TBoardKeyEvent& e, const TBoardKeyContext& c);

// The layer F11 activates after `activeLayer`: B2 after B1, U after B2,
// B1 otherwise.
uint8_t NextSilkLayer(uint8_t activeLayer);

// The bend-mode label "[n/5]".
QString BendModeLabel(int bendMode);

}  // namespace plq
