#pragma once
// The editing commands of the main window that act on the marked elements
// and the board view's keys: the tool panel's values and favourites menus,
// the user grids and grid keys, align/rotate/mirror and the layer commands,
// the keys of the board view and the photo view. The window creates it once
// (AttachBoardEditing); it lives as the window's child.
#include "platiq/editor/tool_panel.h"
#include "platiq/editor/grid_keys.h"
#include "platiq/editor/via_layer_change.h"

#include <QObject>

#include <functional>

class QKeyEvent;
class QLabel;
class QMenu;
class QToolButton;

namespace plq {

class TForm1;
class TPlqSpinEdit;
class TRealAnsichtDlg;
struct TCommandStates;
struct TBoardKeyEvent;

class TBoardEditing : public QObject {
    Q_OBJECT
public:
    explicit TBoardEditing(TForm1& form);
    ~TBoardEditing() override;

    // --- Tool panel ---
    // The common values of the marking into the panel; `ctrl` is whether Ctrl
    // is held (the values are remembered for new elements only then, when
    // the setting asks for it).
    void ShowSelectionInToolPanel(bool ctrl);
    // A panel value applied to the marked elements (without undo step).
    void ApplyPanel(int kind);
    void SetPadShapeGlyph(uint8_t shape);
    // Marks a tool-panel spin edit as showing the value that the next
    // element or the selection takes (grey text for mixed values), or
    // unmarks it and forgets its mixed values. Left alone in the connection
    // and autoroute tools.
    void HighlightSpinEdit(TPlqSpinEdit& edit, bool on);
    // A marked spin edit whose kind is no longer selected loses its marking.
    void UnmarkUnselectedSpinEdits(const TCommandStates& states);
    // By position: 0..4 the five tool spin edits, -1 the clearance.
    TPlqSpinEdit* ToolSpinEdit(int index) const;
    void Durchkontaktierung1Click();
    TTrackFavourites TrackFavourites;
    TSizeFavourites PadFavourites{false};
    TSizeFavourites SmdFavourites{true};
    QMenu* LinienPopup = nullptr;
    QMenu* LA_Popup = nullptr;
    QMenu* SMD_Popup = nullptr;
    QToolButton* SB_LineContainer = nullptr;
    QToolButton* SB_LoetaugenContainer = nullptr;
    QToolButton* SB_SMDContainer = nullptr;
    QToolButton* SE_FlipSMD = nullptr;
    // Swaps the two SMD sizes; a marked SMD pad follows in one undo step.
    void SE_FlipSMDClick();
    // The favourites written into the settings file (at exit and after an
    // addition of a size favourite).
    void SaveFavourites();
    // New captions after a unit switch; removals made since the last save
    // are kept.
    void FavouritesUnitChanged();

    // --- Grids ---
    TUserGrids UserGrids;
    // Adds a user grid (from the grid dialog) and applies it or its duplicate.
    void AddUserGrid(int32_t tag);
    void RemoveUserGrid(int32_t tag);
    void ApplyGridHotkey(int key);
    // Asks for a grid tag (the grid dialog, attached by the program); 0 for Cancel.
    std::function<int32_t(const QString& preset)> AskGridTag;
    // Shows the grid-key dialog (attached by the program).
    std::function<void()> ShowGridHotkeys;

    // --- Keys ---
    // The board view's key handling; true when the key was taken.
    bool FormShortCut(const TBoardKeyEvent& e);
    bool FormKeyDown(const TBoardKeyEvent& e);
    void FormKeyUp(const TBoardKeyEvent& e);
    TViaLayerState ViaState;
    uint8_t GridHalved = 0;
    uint8_t SpaceZoom = 0;
    uint8_t SpaceZoomMode = 0;
    // Answers the via question in place of a message box (scripts, tests).
    std::function<bool(const QString&)> AskMakeVia;

    // --- Photo view ---
    TRealAnsichtDlg* PhotoView() const { return photo_; }
    // Called on every tool change: the photo view is on in its own mode only.
    void ToolModeChanged(uint8_t newMode);
    // The program attaches the receivers of the panel's changes.
    std::function<void(bool bottomChosen, bool switching)> OnPhotoChanged;
    std::function<void()> OnPhotoClosed;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AttachCommands();
    void BuildPadShapeMenu();
    void BuildFavouriteMenus();
    void RebuildTrackMenu();
    void RebuildSizeMenu(bool smd);
    void AttachFavouriteCommands();
    // The pad (outer, drill) or SMD (x, y) sizes of the tool panel.
    std::pair<int32_t, int32_t> CurrentSizes(bool smd) const;
    void AfterGeometryChange(bool components);
    void NudgeCursor();
    // A tool button marks the spin edits of its tool while the pointer is
    // over it.
    void ToolButtonHover(QObject* watched, bool entered);
    void TrackWidthStep(int delta);
    void PadSizeStep(int outerDelta, int drillDelta);
    void SmdSizeStep(int dx, int dy);
    void Escape();
    void SetGridHalf(bool halve);
    void UpdateKeyLegend(bool shift, bool ctrl);
    bool KeyForView(QObject* watched) const;
    // Enter in another control of the window gives the board view the focus.
    void EnterFocusesView(QObject* watched, const QKeyEvent& e);
    TPanelValues PanelValues() const;

    TForm1& f_;
    TRealAnsichtDlg* photo_ = nullptr;
    uint8_t lastShape_ = 1;
};

// Creates the editing part of the window; the window owns it.
TBoardEditing* AttachBoardEditing(TForm1& form);
// The one the window has; nullptr before it is attached.
TBoardEditing* BoardEditing(const TForm1& form);

}  // namespace plq
