#pragma once
// TForm1: the main window of Platiq. Its code is split by topic:
//   form1.cpp         start-up, shutdown, undo steps, the board hooks
//   form1_layout.cpp  building the window's areas and controls
//   form1_menu.cpp    main menu, toolbar, context menus, texts, command states
//   form1_files.cpp   new, open, append, save, save as, recent files, autosave
//   form1_boards.cpp  board tabs and the board commands, undo and redo
//   form1_view.cpp    painting the view, grid, rulers, zoom, scroll, zero point
//   form1_layers.cpp  layer buttons, active layer, ground planes, templates, blinking
//   form1_tools.cpp   tool modes, pointer input of the board view, previews
#include "platiq/editor/fadenkreuz.h"
#include "platiq/editor/file_chooser.h"
#include "platiq/editor/grid_paint.h"
#include "platiq/editor/settings_file.h"
#include "platiq/model/platine.h"
#include "platiq/model/project_file.h"
#include "platiq/model/vector_text.h"
#include "shared/move_panel.h"

#include <QElapsedTimer>
#include <QHash>
#include <QKeySequence>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QActionGroup;
class QFrame;
class QLabel;
class QMenu;
class QRadioButton;
class QScrollArea;
class QTabBar;
class QTimer;
class QToolBar;
class QToolButton;

namespace pf {
class Canvas;
class IniFile;
class Surface;
namespace ui {
class PaintBox;
class TPointerHold;
}
}  // namespace pf

namespace shared {
class TScrollBoxEx;
}

namespace plq {

class TBoardTools;
class TBoardView;
class TFormSelectHost;
class TFormToolHost;
class TFormViewToolHost;
class TViewTools;
class TSelectTool;
struct TToolEvent;
class TPlqSpinEdit;
class TShape;

class TMakroPanel;
class TPanelSplitter;
class TTXT_Dlg;

class TForm1 : public QMainWindow, public TBoardWindow {
    Q_OBJECT
public:
    // Builds the window and reads the settings (the form's creation); the
    // first board exists afterwards. `language` -1 reads the language file
    // of the program folder.
    explicit TForm1(QWidget* parent = nullptr, int language = -1);
    ~TForm1() override;

    static constexpr double MaxZoom() { return 2.0; }

    // --- Start-up and shutdown ---
    // The arguments after the program name; read when the window is shown.
    QStringList CommandLine;
    void FormShow();
    void SplashTimerTimer();
    // Run at the end of the delayed start-up when automatic update
    // notification is on; the program attaches the updater here.
    std::function<void()> StartupUpdateCheck;
    // Asks to save a changed project; false keeps the window open.
    bool FormCloseQuery();
    // Writes the settings; errors are ignored.
    void FormClose();
    void Beenden1Click();
    void SaveUndoStep();
    void ApplicationHint();
    // The settings file object and the settings as read at start.
    pf::IniFile& SettingsIni() { return *settingsIni_; }
    TPlqSettings& Settings() { return settings_; }
    int DesktopScalePercent = 100;

    // --- Files ---
    void SetFileChooser(TFileChooser* chooser) { chooser_ = chooser; }
    TFileChooser* FileChooser() const { return chooser_; }
    // The macro tree read from the library folder, the stored node selected;
    // and, on closing, the edited preview written back and the node kept.
    void StartMakroLibrary();
    void LeaveMakroLibrary();
    void SB_NeuClick();
    void SB_LoadClick();
    void Platinennachladen1Click();
    void SB_SaveClick();
    void Speichernals1Click();
    void SaveProjectAs();
    // Opens a project file (or appends its boards with `append`): the file is
    // read aside first, then the open project is closed, then the new one
    // installed, so a file that cannot be read costs nothing. False when
    // nothing was loaded.
    bool OpenProjectFile(const QString& path, bool append, bool addRecent = true);
    void MRUListClick(int index);
    void Datei1Click();
    // The menus' states when they open.
    void Extras1Click();
    void Optionen1Click();
    void SetzeaufLayer1Click();
    void ConnectMenuOpeners();
    void AutoSaveTimerTimer();
    bool CloseProject();
    // The first half of closing: asks to save a changed project; false when
    // the user cancelled or the save failed.
    bool AskToSaveProject();
    void UpdateCaption();
    // Replaces a file name's extension by ".plq6", asking whether to keep
    // the file under the old name. Returns false when the user declined to
    // overwrite an existing file under the new name; `deleteOld` is set
    // when the old file is to go once the new one is written.
    bool ForceCurrentExtension(const QString& path, QString& newPath, bool& deleteOld);
    // Writes the project to `path`, shows a failure and returns whether the
    // file was written.
    bool SaveProject(const QString& path);
    void AddRecentFile(const QString& path);
    const QStringList& RecentFiles() const { return settings_.RecentFiles; }
    QString LayoutLastDir() const { return settings_.LastDirs[FolderLayout]; }
    void SetAutoSave(bool on, int32_t intervalMs);
    QTimer* AutoSaveTimer() const { return autoSaveTimer_; }
    static QString ChangeFileExt(const QString& path, const QString& ext);
    static QString BackupFileName(const QString& fileName);

    // --- Boards ---
    void TabSetChange(int index);
    void NeuePlatine1Click();
    void Platinelschen1Click();
    void Platinekopieren1Click();
    void MovePlatineCommand(TBoardMove move);
    void TB_UndoClick();
    void TB_RedoClick();
    // Undo (or redo) one step with what follows it on the screen.
    void UndoRedoStep(bool undo);
    void SelectAll();
    void ShowInnerLayerControls();

    // --- View: painting, grid, rulers ---
    void PaintBox1Paint(pf::Surface& pixels);
    // The board part of the view: the visible area, where it shows the board.
    QSize BoardViewSize() const;
    // Erases the overlays and repaints the board view now.
    void RepaintBoard();
    // Paints the view now when something asked for it.
    void UpdateBoardView();
    void InvalidateBoardView();
    void RepaintRuler(bool horizontal);
    void RepaintRulers();
    void EraseOverlays();
    void SetGrid(double value);
    static QString FormatGridValue(bool mil, double value);
    static double GridTagValue(int32_t tag);
    QString GridItemCaption(int32_t tag) const;
    void SetGridMark(int32_t mark);
    void SetDotGrid(bool on);
    void SetGridVisible(bool on);
    void RepaintMakroPreview();
    // Adds a grid to the user grids of the grid menu, sorted by pitch; a
    // grid that is there already is not added twice.
    void AddUserGrid(int32_t tag);
    const TGridStyle& GridStyle() const { return gridStyle_; }
    void SB_EinheitClick();
    // Shows every length, the grid and the rulers in the display unit.
    void ApplyUnit();

    // --- Zoom, scroll and zero point ---
    void SetZoom(int32_t vx, int32_t vy, double value);
    void CentreView(int32_t vx, int32_t vy);
    void ResizeBoardView();
    // The view point under the cursor; `viewPos` is relative to the view.
    void ZoomOutAtCursor(double factor, QPoint viewPos);
    void ZoomInAtCursor(double factor, QPoint viewPos);
    void ZoomToBoard();
    void ZoomToAllObjekte();
    void ZoomToSelection(int32_t percent);
    void PushZoom();
    void PopZoom();
    void Zoomalles1Click();
    void ZoomalleObjekte1Click();
    void ZoomaufMarkierung1Click();
    void Zoomvorher2Click();
    void UpdateBoardThumbnail();
    void UpdateZoomRect();
    void ShowBoardThumbnail(bool visible);
    // True when the view scrolled.
    bool AutoScroll(int32_t x, int32_t y);
    // Paint-box pixel -> board point.
    TFPoint DeviceToBoard(QPoint paintBoxPixel, bool snap) const;
    // The wheel over the view; false when it was not taken.
    bool HandleWheel(QPoint viewPos, int angleDelta);
    void Nullpunktsetzen1Click(bool ctrlHeld);
    void RcksetzenObenLinks1Click();
    void SetzenachUntenLinks1Click();
    // The scroll position of the view in paint-box pixels.
    QPoint ScrollPosition() const;
    void SetScrollPosition(QPoint pos);
    // Screen position at which the context menu was opened (or of the
    // pointer when the zero-point key was pressed).
    QPoint NewZeroPoint;
    // Where a middle-button pan started (paint-box pixels); automatic
    // scrolling shifts it along.
    QPoint PanStart;

    // --- Layers ---
    void SetActiveLayer(int layer);
    void SetViewLayer(int layer);
    void SB_K1Click(int layer);
    void RB_K1Click(int layer);
    void UpdateAutoMasseControls();
    void SB_AutoMasseMouseDown();
    void SE_FreistanzOffsetChange();
    void TB_TransparentClick(bool down);
    void UpdateTemplateButtons();
    void SB_HideVorlageMouseDown();
    void SB_HideVorlageMouseUp();
    void SB_NurVorlageMouseDown();
    void SB_NurVorlageMouseUp(bool leftButton);
    void BlinkTimerTimer();
    void ApplyLayerButtonColors();
    uint8_t BlinkPhase = 0;
    // Set while the window writes values into the tool-panel fields itself.
    uint8_t ToolPanelUpdating = 0;
    // Clearance last typed into the clearance field.
    int32_t LastClearance = 0;
    // The tag of SB_NurVorlage: 1 while it is held (the template painter
    // then shows the template whatever the ground plane).
    uint8_t NurVorlageTag = 0;

    // --- Tools and pointer input (form1_tools.cpp) ---
    // The one way to change the tool mode: closes what the old mode left open.
    void SetToolMode(uint8_t newMode);
    // Chooses a tool as if its button was clicked.
    void ClickToolButton(const QString& name);
    void ModusTimerTimer();
    // The special-shape dialog, attached by the program: shown modally, it
    // fills the internal clipboard on OK and gives the zoom at which the
    // shape fits the view; false when cancelled. The tool is enabled once set.
    void SetSpecialShapeDialog(std::function<bool(double& fitZoom)> dialog);
    bool HasSpecialShapeDialog() const { return bool(specialShapeDialog_); }
    void PaintBox1MouseDown(QMouseEvent* event);
    void PaintBox1MouseMove(QMouseEvent* event);
    void PaintBox1MouseUp(QMouseEvent* event);
    // Index of the element under a paint-box pixel in the current list, or -1.
    int FindObjektAt(QPoint paintBoxPixel, bool copperOnly, bool noGrow) const;
    bool IsNearZeroPoint(int x, int y) const;
    // Draws elements stored relative to the origin at the current offset
    // over the view snapshot.
    void DrawDragPreview(const std::vector<TObjekt*>& list, bool dragging);
    void ShowCursorPosition(TFPoint p);
    void SB_FangMouseDown();
    // Cycles the rubber-band level 0, 1, 2, 0 and shows its glyph.
    void SB_GummibandMouseDown();
    void ShowRubberBandLevel();
    // Paints a list fitted into the current dialog preview box.
    void PaintPreview(TObjektList& list);
    // Unmarks everything and places the internal clipboard with the pointer.
    void StartPaste();
    void RefreshPropertiesPanel();
    // The help line's text for the drawing and placing tools, empty for the others.
    QString ToolHelpText() const;
    TBoardTools& Tools() { return *tools_; }
    TFormToolHost& ToolHost() { return *toolHost_; }

    // --- Zoom, measure, test, connection, autoroute and solder-mask tools
    // (form1_view_tools.cpp) ---
    TViewTools& ViewTools() { return *viewTools_; }
    // A pointer event of the view for those tools: 0 down, 1 move, 2 up.
    void ViewToolMouse(int phase, QPoint paintBoxPixel, Qt::MouseButton button, Qt::KeyboardModifiers mods);
    // Marks what is connected to the copper under the pixel (Shift keeps
    // the marking so far).
    void SelectConnectedAt(QPoint paintBoxPixel, bool shift);
    // The autoroute tool's clicks; the program attaches the router.
    std::function<void()> OnRouteConnection;
    std::function<void()> OnResolveAutoroute;
    // Holds the pointer in the board view while a multi-click or drag
    // interaction is open (a track, zone, frame, ring, text or pasted group),
    // and lets it go when the interaction ends or is cancelled.
    void ClipCursorToView(bool on);
    bool CursorClipped() const { return cursorClipped_; }
    pf::ui::TPointerHold* PointerHold = nullptr;
    uint8_t SkipNextMove = 0;
    uint8_t SuppressNextDown = 0;
    // The tool mode when the right button last went down: the context menu
    // that follows belongs to the standard tool only.
    uint8_t RightDownMode = 0;
    // The sizes the next new elements get; from the settings at start.
    int32_t LastTrackWidth = 8000;
    int32_t LastPadDiameter = 18000;
    int32_t LastDrill = 6000;
    int32_t LastSmdX = 9000;
    int32_t LastSmdY = 18000;
    QTimer* ModusTimer = nullptr;
    QLabel* L_X = nullptr;
    QLabel* L_XPos = nullptr;
    QLabel* L_Y = nullptr;
    QLabel* L_YPos = nullptr;
    QToolButton* SB_Fang = nullptr;
    QToolButton* SB_Gummiband = nullptr;
    // The markers on the rulers at the cursor's position.
    QWidget* HMarker = nullptr;
    QWidget* VMarker = nullptr;

    // --- Commands ---
    void UpdateCommandStates();
    void LocalizeMainWindow();
    void SelectStandardTool() override;

    // --- Standard tool and edit commands (form1_select.cpp) ---
    void BuildEditCommands();
    TSelectTool& Select() { return *select_; }
    TFormSelectHost& SelectHost() { return *selectHost_; }
    void PaintBox1DblClick(QMouseEvent* event);
    // Double-click editing of a loose vector text and of an old TrueType text.
    void EditVectorText(TObjekt& obj);
    void EditTrueTypeText(TObjekt& obj);
    TTXT_Dlg* TXT_Dlg = nullptr;
    void StandardDown(const TToolEvent& e, QPoint viewPos);
    void CopyCommand();
    void CutCommand();
    void PasteCommand();
    void DuplicateCommand();
    void DeleteCommand();
    void GroupCommand();
    void UngroupCommand();
    void DeleteOutsideCommand();
    void PopupMenuPopup();
    // The element under the right click that opened the context menu; none
    // when the click hit no element.
    TObjekt* ContextElement() const;
    void NodeMenuCommand(int item);
    // Opens the help at a dialog's topic number.
    void ShowHelpTopic(int topic);
    // The help line and the key legend after a change of the pointer state.
    void UpdateKeyLegend();
    QMenu* KnotenPopup = nullptr;

    // --- The board hooks of the model ---
    void ClearHoverState() override;
    void ApplyBoardSettings(const TPlatine& board) override;
    void BoardSwitched() override;
    void BoardsChanged() override;
    void ProjectRead(int version, bool appended) override;
    void ProjectLoaded(int version, bool appended) override;
    // Called when a project was read, before the command states are
    // refreshed: dialogs outside the editor reset what belongs to a project
    // (the print origin).
    std::vector<std::function<void()>> ProjectReadHooks;
    // Called after another board became current: panels that hold what
    // belongs to one board drop it (the design-rule errors).
    std::vector<std::function<void()>> BoardSwitchHooks;
    // Called when the window writes its settings on closing, before the file
    // is saved: dialogs outside the editor write their own sections.
    std::vector<std::function<void()>> SettingsSaveHooks;
    // Called on every tool change with the mode chosen, before the window
    // switches: the photo view is on in its own mode only.
    std::vector<std::function<void(uint8_t newMode)>> ToolModeHooks;

    // --- Controls (names of the form) ---
    QAction* Action(const QString& name) const;
    // Gives a named command (menu item, tool button or context-menu item) its
    // handler and enables it. The output dialogs and the panels attach their
    // commands this way: the editor does not link them, the program does.
    // Each command is bound once, in one place: binding a name that has code
    // already, or a name the window has no control of, is a fault of the
    // program's assembly. It is thrown (std::logic_error) in debug builds and
    // always recorded in CommandBindingFaults; the first binding stays.
    void SetCommand(const QString& name, std::function<void()> handler);
    const QStringList& CommandBindingFaults() const { return bindingFaults_; }
    // Whether a named command has code behind it (given when it was built or
    // attached later), and the names of all commands of the window.
    bool HasCommand(const QString& name) const;
    QStringList CommandNames() const;
    TBoardView* PaintBox1 = nullptr;
    TMakroPanel* MakroPanel = nullptr;
    // The bars left of the macro panel and of the component panel.
    TPanelSplitter* Splitter1 = nullptr;
    TPanelSplitter* Splitter2 = nullptr;
    shared::TScrollBoxEx* ScrollBoxEx1 = nullptr;
    pf::ui::PaintBox* HScalePaintBox = nullptr;
    pf::ui::PaintBox* VScalePaintbox = nullptr;
    QToolButton* SB_Einheit = nullptr;
    QTabBar* TabSet = nullptr;
    QWidget* Panel4 = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QWidget* ToolPanel = nullptr;
    QScrollArea* Tool_ScrollBox = nullptr;
    QToolButton* SB_Raster = nullptr;
    std::array<QToolButton*, 8> LayerButtons{};    // SB_K1 .. by layer number 1..7
    std::array<QRadioButton*, 8> LayerRadios{};    // RB_K1 .. by layer number 1..7
    QWidget* GP_Layer = nullptr;
    QWidget* P_AutoMasse = nullptr;
    QToolButton* SB_AutoMasse = nullptr;
    TPlqSpinEdit* SE_FreistanzOffset = nullptr;
    QToolButton* SB_Sperrflaeche_Polygon = nullptr;
    QToolButton* SB_Sperrflaeche_Rect = nullptr;
    QWidget* P_Vorlage = nullptr;
    QToolButton* SB_Vorlage = nullptr;
    QToolButton* SB_NurVorlage = nullptr;
    QToolButton* SB_HideVorlage = nullptr;
    QLabel* L_Hilfetext = nullptr;
    QWidget* KeyPanel = nullptr;
    QFrame* BV_Platine = nullptr;
    TShape* SH_Platine = nullptr;
    TShape* SH_Zoom = nullptr;
    QMenu* PopupMenu = nullptr;
    QMenu* PlatinenPopup = nullptr;
    QMenu* RasterPopup = nullptr;
    QMenu* Zoom_Popup = nullptr;
    QMenu* Datei1 = nullptr;
    QTimer* SplashTimer = nullptr;
    QTimer* BlinkTimer = nullptr;
    TFadenkreuz Fadenkreuz;
    shared::TMovePanel HoverSprite;
    // The values of the text dialog, through which old texts are converted.
    TTextProps TextDialogProps;
    // SE_Breite, SE_Aussen, SE_Innen, SE_SMDPad_X, SE_SMDPad_Y.
    std::array<TPlqSpinEdit*, 5> ToolSpinEdits{};

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // form1.cpp
    // The settings just read, shown by the controls that stand for them, and
    // the controls' state taken back for writing.
    void ApplySettingsToWindow();
    void TakeSettingsFromWindow();
    // form1_layout.cpp
    void BuildToolPanel();
    void BuildCentre();
    void BuildStatusBar();
    void BuildSidePanels();
    void BuildMakroPanel(QWidget* host);
    void Tool_ScrollBoxResize();
    // form1_menu.cpp
    void BuildMenus();
    void BuildToolbar();
    void BuildContextMenus();
    // The drop-down and node menus that the tools and the toolbar offer.
    void BuildToolPopups();
    // A menu item or toolbar command; without a handler it stays disabled
    // (its command is not available in this version).
    QAction* AddAction(QMenu* menu, const char* name, std::function<void()> handler = {},
                       const QKeySequence& shortcut = {});
    QMenu* AddMenu(QMenu* parent, const char* name);
    void RebuildRecentFilesMenu();
    void RasterPopupPopup();
    // form1_files.cpp
    void ShowFileResult(const TFileResult& result);
    // By value: the caller may pass the project's own file name, which changes.
    bool SaveToFile(QString chosen, bool saveAs);
    void SetLayoutLastDir(const QString& filePath);
    // form1_view.cpp
    // The grid hook of the board painter.
    void DrawViewGrid(pf::Canvas& canvas) const;
    void PaintRuler(pf::Surface& pixels, bool horizontal);
    void ScrollBoxEx1Scroll(bool horz);
    void ScrollBoxEx1Resize();
    void SetPaintBoxBounds();
    QPoint ViewCentre() const;
    // The board point under the cursor for a zoom step there, the overlays
    // erased; false when the cursor is off the board.
    bool StartZoomAtCursor(QPoint viewPos, TFPoint& board);
    void SH_ZoomMouseDown(QMouseEvent* event);
    void SH_ZoomMouseMove(QMouseEvent* event);
    void SH_ZoomMouseUp(QMouseEvent* event);
    void SetZeroPoint(TPoint p);
    // form1_layers.cpp
    void DrawLayerButton(int layer);
    // form1_tools.cpp
    void BuildTools();
    void LoadToolPanel(uint8_t mode);
    void ReadToolValues();
    void DispatchMove(QPoint viewPos, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods);
    // The pointer left the view: held, it is back and the tools follow;
    // free, what shows its place goes.
    void PaintBox1MouseLeave();
    void HideRulerMarkers();
    // form1_menu.cpp
    void EnableAction(const char* name, bool on);
    // Makes an action built elsewhere one of the window's named commands.
    void RegisterAction(QAction* a, bool handled);

    std::unique_ptr<pf::IniFile> settingsIni_;
    TPlqSettings settings_;
    TDialogFileChooser dialogChooser_;
    TFileChooser* chooser_ = &dialogChooser_;
    QHash<QString, QAction*> actions_;
    QStringList bindingFaults_;
    QAction* beendenAction_ = nullptr;
    QList<QAction*> recentActions_;
    QTimer* autoSaveTimer_ = nullptr;
    bool autoSaveFailed_ = false;
    bool questionSaved_ = false;
    TGridStyle gridStyle_;
    // The visible area and scroll position of the paint under way.
    struct GridView {
        QSize Client;
        TPoint Scroll;
    } gridView_;
    QSize paintBoxSize_;  // the board at the current zoom, in pixels
    QPoint thumbDragStart_;
    bool thumbMoved_ = false;
    QElapsedTimer wheelClock_;
    bool wheelClockValid_ = false;
    int wheelRest_ = 0;
    bool shown_ = false;
    bool splashDone_ = false;
    bool closed_ = false;
    bool mouseInBoard_ = false;
    bool cursorClipped_ = false;
    // Counts the pointer events of the view: a move repeated for automatic
    // scrolling runs only when none came since.
    unsigned moveSerial_ = 0;
    QPointer<QWidget> splash_;
    std::function<bool(double& fitZoom)> specialShapeDialog_;
    std::unique_ptr<TFormToolHost> toolHost_;
    std::unique_ptr<TBoardTools> tools_;
    void BuildViewTools();
    std::unique_ptr<TFormViewToolHost> viewToolHost_;
    std::unique_ptr<TViewTools> viewTools_;
    std::unique_ptr<TFormSelectHost> selectHost_;
    std::unique_ptr<TSelectTool> select_;
};

}  // namespace plq
