#pragma once
// Which commands of the main window can act, as one pure function of the
// selection and the program state; the status help line, the key legend
// and the help topics of the dialogs.
#include "platiq/model/objekt.h"
#include "platform/ui/help.h"

#include <QEvent>
#include <QString>

#include <cstdint>
#include <vector>

namespace plq {

// What the enabling reads besides the element list.
struct TCommandInputs {
    int ToolMode = 0;
    bool ClipboardEmpty = true;
    bool UndoEmpty = true;
    bool RedoEmpty = true;
    bool ZoomHistoryEmpty = true;
    int BoardCount = 1;
};

struct TCommandStates {
    bool AnySelected = false;
    bool CanEdit = false;
    bool CanGroup = false;
    bool InGroup = false;
    bool HasClip = false;
    bool HasLinks = false;
    bool CanUndo = false;
    bool CanRedo = false;
    bool HasHistory = false;
    bool HasElements = false;
    bool SeveralBoards = false;
    // Kinds among the visible selected elements (spin-edit marking).
    bool SelTrackLike = false;
    bool SelPad = false;
    bool SelSmd = false;
    bool SelPlain = false;
    // Units of the selection: groups, components outside groups, loose
    // elements, and the number of components.
    int Groups = 0;
    int ComponentsOutsideGroups = 0;
    int Loose = 0;
    int Components = 0;
};

TCommandStates ComputeCommandStates(const TObjektList& list, const TCommandInputs& in);

// The tool-panel spin edits, by position: 0 width, 1 outer, 2 drill,
// 3 SMD x, 4 SMD y; -1 is the clearance.
// Which marked spin edits lose their marking because no selected element
// of their kind is left; the clearance only while the active layer's
// automatic ground plane is on.
std::vector<int> SpinEditsToUnmark(const TCommandStates& s, bool autoGroundPlane);
// The spin edits a tool button marks while the pointer is over it.
std::vector<int> SpinEditsOfToolButton(const char* button);

// Colours of a marked or unmarked tool-panel spin edit.
struct TSpinEditColors {
    uint32_t Background = 0;
    uint32_t Text = 0;
};
constexpr uint32_t SpinEditMarked = 0x0000FF;
TSpinEditColors SpinEditColors(bool marked, bool mixed);

// The flags of the command states, for the table below.
enum class TCommandFlag : uint8_t {
    CanEdit,
    HasClip,
    CanGroup,
    InGroup,
    HasLinks,
    CanUndo,
    CanRedo,
    HasHistory,
    HasElements,
    SeveralBoards
};
bool CommandFlag(const TCommandStates& s, TCommandFlag f);

struct TCommandItem {
    const char* Name;
    TCommandFlag Flag;
};
// Every toolbar button and menu item whose enabling follows a flag.
const std::vector<TCommandItem>& CommandItems();

// What the status help line reads from the standard tool and the others.
struct THelpState {
    int ToolMode = 0;
    bool NodeCursor = false;    // the node-editing cursor is shown
    bool ButtonHeld = false;    // the left button is down
    bool Moving = false;        // elements or a node are being dragged
    bool ElementDrawn = false;  // a track or zone is being drawn
    bool ConnectStarted = false;
};
// Empty for tool modes without a text.
QString StatusHelpText(const THelpState& s, int language);

// The key legend: shown while the pointer is over the board and the mouse
// behaviour depends on Ctrl or Shift, or during a coarse spin-edit drag.
struct TKeyLegend {
    bool Shown = false;
    bool ShiftItems = false;
    bool SpaceItems = false;
    QString CtrlText;
};
TKeyLegend KeyLegend(int toolMode, bool mouseInBoard, bool moving, bool elementDrawn, bool coarseSpinDrag,
                     int language);

// The help topic of a dialog (by its class name), 0 for none.
int HelpTopic(const char* dialog);
// The help page of a topic, the help request event and its sender are
// shared with the schematic editor.
using pf::ui::HelpPageOf;
using pf::ui::RequestHelpTopic;
using pf::ui::THelpTopicEvent;

}  // namespace plq
