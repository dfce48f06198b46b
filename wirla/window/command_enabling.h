#pragma once
// Which commands of the main window are available: one pure function of
// what is selected on the current page and of the page's state, so that the
// tool bars, the main menu and the context menu agree and are tested
// without a window.
#include <QString>

#include <vector>

class QMimeData;

namespace wirla {

class TEditor;

struct TSelectionCounts {
    int Selected = 0;    // selected elements
    int Groups = 0;      // of them groups
    int Components = 0;  // of them components
    bool ParentSelected = false;  // a selected component is a parent
    int DimensionsAuto = 0;       // selected dimensions showing the measured value
    int DimensionsFixed = 0;      // selected dimensions with a fixed value
    int Elements = 0;             // all elements of the page
    int FormSheetElements = 0;
    int MarkedLines = 0;          // marked magnetic lines of both directions
};

struct TEnableInput {
    TSelectionCounts Counts;
    bool ClipboardUsable = false;  // element format, picture or text
    bool CanUndo = false;
    bool CanRedo = false;
    bool MainWindow = true;  // not the symbol editor
};

struct TCommandStates {
    bool Cut = false, Copy = false, Duplicate = false, ToFront = false, ToBack = false, Rotate = false;
    bool RotateDialog = false, ScaleDialog = false, MirrorH = false, MirrorV = false, MakeComponent = false;
    bool Properties = false, ZoomSelected = false, Colorize = false, PenWidth = false;
    bool Delete = false;
    bool SelectAll = false, Export = false, ClipboardExport = false, ZoomElements = false;
    bool Group = false, Align = false, Ungroup = false, Paste = false, Undo = false, Redo = false;
    bool CopyToLibrary = false, SetParent = false, Explode = false;
    bool SaveFormSheet = false, RemoveFormSheet = false;
    bool FixDimensions = false, ReleaseDimensions = false, DimensionItemsVisible = false;
};

TCommandStates CommandStates(const TEnableInput& in);

// What the page's elements and magnetic lines contribute.
TSelectionCounts CountSelection(TEditor& page);
// Whether paste has something to take: our element format, a picture or text.
bool ClipboardUsable(const QMimeData* data);

// The controls (object names of menu items and tool buttons) each state
// drives, for the window to apply the states by name.
struct TCommandBinding {
    const char* Name;
    bool TCommandStates::*State;
};
const std::vector<TCommandBinding>& CommandBindings();

}  // namespace wirla

namespace wirla {

// A mouse-up on a tool button with a drop-down mark opens its menu when it
// lies in the mark's corner: dx, dy from the button's bottom-right corner.
bool InDropdownCorner(int dx, int dy);

// What a key does in the main window before the menu short-cuts see it.
enum class TKeyAction {
    PassOn,   // not the window's key
    Swallow,  // used up without effect
    TabNext,
    TabBack,
    NextPage,
    PrevPage,
    EditOnlySelected,
    Finish,
    NudgeRight,  // Nudge(1)
    NudgeLeft,   // Nudge(2)
    NudgeDown,   // Nudge(3)
    NudgeUp,     // Nudge(4)
    Delete,
    ZoomIn,
    ZoomOut,
    ZoomPage,
    ZoomElements,
    ZoomSelected,
    FollowLink,
};
struct TKeyState {
    bool Placing = false;     // the page places pasted or dropped elements
    bool MouseHeld = false;   // a mouse button is held on the page
};
// `key` a Qt key code; `keypad` whether it came from the numeric pad.
TKeyAction ShortCutAction(int key, bool shift, bool ctrl, bool alt, bool keypad, const TKeyState& state);

}  // namespace wirla
