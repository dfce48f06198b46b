#pragma once
// The boards of a project. Each board is a record of its elements and view
// settings plus its own undo list, redo list and zoom history; exactly one
// board is current. While it is, its elements live in G.Objekte and most of
// its settings in the program-wide view state; its record is brought up to
// date when another board becomes current and before the project is saved.
#include "platiq/model/objekt.h"
#include "platiq/model/undo.h"
#include "platiq/model/view_state.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace plq {

// Everything of a board record but its elements.
struct TPlatineSettings {
    int32_t PlatineWidth = 0;
    int32_t PlatineHeight = 0;
    std::array<uint8_t, 7> AutoMasse{};  // index 0 = layer 1
    double Raster = 12700;
    double Zoom = 0.001;
    int32_t ScrollX = 0;
    int32_t ScrollY = 0;
    int32_t ActiveLayer = 3;
    std::array<uint8_t, 7> LayerVisible{1, 1, 1, 1, 0, 0, 1};
    uint8_t Vorlage1Shown = 0;
    uint8_t Vorlage2Shown = 0;
    QString Vorlage1File;  // at most 200 characters
    QString Vorlage2File;
    int32_t Vorlage1Dpi = 600;
    int32_t Vorlage2Dpi = 600;
    int32_t Vorlage1OffsetX = 0;  // 0.1 mm
    int32_t Vorlage2OffsetX = 0;
    int32_t Vorlage1OffsetY = 0;
    int32_t Vorlage2OffsetY = 0;
    TColor Vorlage1Color = 0x00FF00;
    TColor Vorlage2Color = 0x00FF00;
    TPoint Nullpunkt;
    uint8_t InnerLayers = 0;
};

struct TPlatine : TPlatineSettings {
    // Empty while the board is current: its elements are then G.Objekte.
    TObjektList ObjektList;
};

// Zoom history entry: scroll position in pixels and zoom.
struct TZoomHistoryEntry {
    int32_t ScrollX = 0;
    int32_t ScrollY = 0;
    double Zoom = 0;
};

// One board of the project, in tab order.
struct TBoard {
    // The tab caption without its one trailing blank, exactly as stored.
    QString Name;
    TPlatine Platine;
    TUndoList UndoList;
    TUndoList RedoList;
    std::vector<TZoomHistoryEntry> ZoomHistory;
};

struct TProjectInfo {
    QString Title;    // at most 100 characters
    QString Author;   // at most 100 characters
    QString Company;  // at most 100 characters
    QString Comment;  // at most 2000 characters, lines separated by CR LF
};

struct TProjectState {
    std::vector<TBoard> Platinen;
    int32_t CurrentPlatine = -1;  // -1 while loading or deleting
    TProjectInfo Info;
    uint8_t ClosingProject = 0;
    uint8_t AppendPlatinen = 0;
    int32_t UndoDepth = 50;
    QString FileName;  // empty for a project never saved
    uint8_t SaveSucceeded = 0;
    uint8_t AutoSaving = 0;
    // The board whose elements G.Objekte holds, or -1.
    int32_t LiveBoard = -1;
};

extern TProjectState Project;

// What board switching and loading need of the main window; without a window
// nothing happens.
class TBoardWindow {
public:
    virtual ~TBoardWindow() = default;
    // Forget hovered elements and a pending rubber-band connection.
    virtual void ClearHoverState() {}
    virtual void SelectStandardTool() {}
    // The current board's settings just became live: resize the view, apply
    // the grid and the zoom through their commands, refresh the layer buttons
    // and the inner-layer controls, apply the active layer, refresh commands.
    virtual void ApplyBoardSettings(const TPlatine& /*board*/) {}
    // Thumbnail, design-rule panel, repaint of the view and both rulers.
    virtual void BoardSwitched() {}
    // Boards were added, removed, renamed or reordered: the tab strip follows
    // Project.Platinen and selects Project.CurrentPlatine.
    virtual void BoardsChanged() {}
    // A project was read and its boards handed over, `Busy` still set:
    // renumbering groups, converting old texts, thumbnail, print origin,
    // command states.
    virtual void ProjectRead(int /*version*/, bool /*appended*/) {}
    // After `Busy` was cleared: repaint the view and the rulers, the notice
    // for old files, the template buttons.
    virtual void ProjectLoaded(int /*version*/, bool /*appended*/) {}
};

void SetBoardWindow(TBoardWindow* window);

// Sets `Busy` for its lifetime and then restores the previous value, on every
// path out.
class TBusyGuard {
public:
    TBusyGuard() : previous_(G.Busy) { G.Busy = 1; }
    ~TBusyGuard() { G.Busy = previous_; }
    TBusyGuard(const TBusyGuard&) = delete;
    TBusyGuard& operator=(const TBusyGuard&) = delete;

private:
    uint8_t previous_;
};
TBoardWindow& BoardWindow();

// An empty project without boards, the view state left alone.
void ResetProject();

// The tab caption (name plus one blank) and the name shown in messages.
QString TabCaption(int index);
QString BoardName(int index);

// The elements of a board, wherever they live now.
TObjektList& BoardObjekte(int index);
TBoard* CurrentBoard();

// Appends a board with the defaults and the given size and makes it current.
int AddPlatine(const QString& name, int32_t width, int32_t height);
// A board "Platine 1" of 160 x 100 mm as the only board of a fresh project.
void NewProject();
void SwitchPlatine(int index);
// The user picked a tab: switch, then refresh the component list and mark
// the selector outdated.
void SelectPlatine(int index);
// Live state into the current record.
void StorePlatine();
// The current record into the live state.
void RestorePlatine();
// Frees the board and all it owns; unless the project is being closed the
// board of the tab now selected becomes current. Sets Modified.
void DeletePlatine(int index);
// Deletes every board and clears the project information.
void CloseProjectBoards();

// Board commands of the main menu.
// Deleting the current board asks first; the last board is never deleted.
void DeleteCurrentPlatineCommand(const std::function<bool(const QString& question)>& ask,
                                 const std::function<void(const QString& info)>& inform);
// Duplicates the current board as "Copy of <name>" and makes the copy current.
void CopyPlatine();
enum class TBoardMove { ToEnd, OneRight, ToStart, OneLeft };
// False when the board already stands at that end.
bool MoveCurrentPlatine(TBoardMove move);

// Message texts of the board commands in the current language.
QString NewBoardMessage(const QString& name);
QString DeleteBoardQuestion(const QString& name);
QString LastBoardMessage();
QString CopyOfName(const QString& name);
QString DefaultBoardName();

}  // namespace plq
