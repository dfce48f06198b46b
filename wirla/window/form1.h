#pragma once
// TForm1: Wirla's main window. It owns the pages (one TEditor each, shown
// one at a time in the page view, one tab each), the user variables of the
// document, the settings file and the file commands. Reading always builds
// the new document aside: a file that cannot be read leaves the open
// document, its name and its modified flag as they were.
#include "platform/ini_file.h"
#include "wirla/page/editor.h"
#include "wirla/page/page_input.h"
#include "wirla/window/page_dialogs.h"
#include "wirla/window/settings.h"
#include "wirla/elements/user_texts.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QTabBar;
class QTimer;
class QToolBar;
class QToolButton;

namespace pf::ui {
class PaintBox;
}
namespace shared {
class TScrollBoxEx;
}

namespace wirla {

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // `dataFolder` empty: $XDG_DATA_HOME/Wirla70/; `language` -1: the language file's.
    explicit TForm1(const QString& dataFolder = {}, int language = -1, QWidget* parent = nullptr);
    ~TForm1() override;

    // ---- state
    int Language = 0;
    QString DataFolder;
    QString TemplatesFolder;
    std::vector<std::unique_ptr<TEditor>> Pages;
    TEditor* CurrentPage = nullptr;
    QString CurrentFileName;
    bool DocumentModified = false;
    bool Autosaving = false;
    bool Loading = false;
    // This window edits one symbol (the symbol editor): it writes no
    // settings, asks no document question and makes no autosave.
    bool IsSymbolEditor = false;
    TUserVars UserVars;
    // The text constants of USERTEXT.DAT in the data folder.
    TTextConstants TextConstants;
    // Parent/child links after elements were read (copied pages, undo);
    // the component commands fill it in (RelinkParents).
    std::function<void()> OnRelinkParents;
    // After pages were read from a file (a whole document, or a page file
    // added to the open one): the steps wirla-harness runs as well (parent
    // links, placeholders, parent flags; RunPostLoadSteps). Unset: nothing.
    std::function<void(bool wholeDocument)> OnDocumentRead;
    // Run for every page editor the window makes or reads, after the window
    // has wired its own events: units outside the editor wire theirs here
    // (placeholder expansion, parent links, link clicks).
    std::vector<std::function<void(TEditor&)>> PageConnectedHooks;
    // Run whenever the pages' tabs were brought up to date (pages added,
    // copied, removed, moved or read).
    std::vector<std::function<void()>> PagesChangedHooks;
    // Run by the idle handler (the library panel hides its symbol hint).
    std::vector<std::function<void()>> IdleHooks;
    TWirlaSettings Settings;
    pf::IniFile Ini;
    QStringList CommandLine;

    // File choosers and the page dialogs; tests replace them. An empty name
    // or no value is Cancel.
    std::function<QString(const QString& folder, const QString& name)> ChooseOpenFile;
    std::function<QString(const QString& folder, const QString& name)> ChooseSaveFile;
    std::function<std::optional<int>(int pageCount, int currentTab)> ChooseInsertIndex;
    std::function<std::optional<QStringList>(const QStringList& names)> ChoosePageOrder;
    // The open dialog of pictures ("Insert picture...", the picture tool), starting in `folder`.
    std::function<QString(const QString& folder)> ChooseOpenPicture;

    // ---- pages
    void AddPage(const QString& name);
    void RemovePageAt(int index);
    void ShowPage(int index);
    int CurrentIndex() const;
    void UpdateTabCaptions();
    // Tab captions in blue for the pages that hold a highlighted
    // parent/child family (with the colouring on), else black.
    void UpdateTabColours();
    QString TabCaption(int index) const;
    // Tab and Shift+Tab paging, wrapping at both ends.
    void NextPage(bool backwards);
    void MovePage(int from, int to);
    void NewPageCommand();
    void CopyPageCommand();
    void DeletePageCommand();
    void SortPagesCommand();
    void NewDocumentCommand();

    // ---- files
    // Writes the document, the current page, a form sheet or (isLibrary) the
    // current page as a library; false after a reported failure.
    bool SaveDocument(const QString& fileName, bool isLibrary, bool currentPageOnly, bool formSheet);
    // Reads a file into the window; false when it is foreign, newer or
    // damaged (reported; nothing changed).
    bool LoadDocument(const QString& fileName, bool isLibrary, bool append, bool formSheet);
    // X.wry becomes X.wry7 on disk; empty when the user declines to replace
    // an existing X.wry7.
    QString ConvertOldExtension(const QString& fileName);
    void UpdateWindowTitle();
    bool SpeichernClick();
    bool SpeichernunterClick();
    void OeffnenClick();
    // Opens a file as Open does, without asking for the name.
    bool OpenFile(const QString& fileName);
    void MRUListClick(int index);
    void AlsVorlageSpeichernClick();
    void TemplateItemClick(const QString& fileName);
    bool AutoSave();
    // Whether the document may be discarded (asks to save a changed one).
    bool WillsteNeu();
    bool CheckUserVariable(const QString& name, const QString& value);

    // ---- single pages and form sheets (form1_sheets.cpp)
    // The chooser of page (.blt) and form-sheet (.sbk) files; empty: a file
    // dialog. Tests replace it; an empty name is Cancel.
    std::function<QString(const QString& folder, const QString& filter, const QString& suffix, bool save)>
        ChooseSheetFile;
    void SavePageCommand();
    // False when nothing was loaded (cancelled or unreadable).
    bool LoadPageCommand();
    void SaveFormSheetCommand();
    bool LoadFormSheetCommand();
    void RemoveFormSheetCommand();
    void EditFormSheetCommand();
    // The banner at the top of the page area while the current page edits
    // its form sheet; a click on its label ends the editing.
    QWidget* Panel_Formblatt = nullptr;
    QLabel* L_Formblatt = nullptr;
    QWidget* BuildFormSheetBanner(QWidget* parent);
    void ShowFormSheetBanner();
    void TemplatesExplorerCommand();
    void OpenCommandLineFile();
    bool IsChanged() const;

    // ---- view
    void ZoomWholePage();
    void RefreshPage();
    QImage RenderWindow();

    // ---- start and close
    void ReadSettings();
    // Builds the file in memory and commits it at once; false after a reported failure.
    bool WriteSettings();
    void FinishStartup();
    void Info1Click();
    // Places the library column at the left edge, BiboW pixels wide.
    void DockLibraryPanel(QWidget* panel);

    // ---- named commands
    // Menu items, tool buttons and keys run commands by name: the handler's
    // name without "Click" (e.g. "TB_SList"). Units the editor
    // does not link (library, output, parts lists) attach theirs through
    // AttachAll; a command without a handler is disabled. A name is bound
    // once, and only one that a control (or WindowRunCommands) runs and the
    // window does not handle itself: anything else fails loudly in debug
    // builds and is refused otherwise.
    void SetCommand(const QString& name, std::function<void()> handler);
    // Why binding `name` now would be wrong; empty when it is fine.
    QString CommandBindingFault(const QString& name) const;
    // The commands the window's own code runs by name, without a control.
    static QStringList WindowRunCommands();
    bool HasCommand(const QString& name) const;
    // False when no handler is attached.
    bool RunCommand(const QString& name);
    QStringList CommandNames() const;
    // Called after SetCommand, so that controls built earlier enable themselves.
    std::vector<std::function<void(const QString& name)>> CommandAttachedHooks;
    // Runs `attach`, which attaches many commands in a row (the attach
    // sequence): the edit commands follow once at its end, not after each.
    void AttachInOneGo(const std::function<void()>& attach);

    // ---- controls
    QTabBar* Blatt_Tabs = nullptr;
    shared::TScrollBoxEx* ScrollBox_Editor = nullptr;
    pf::ui::PaintBox* PaintBox1 = nullptr;
    // Mouse and keys of the page view, to the shown page's tools.
    TPageInput* PageInput = nullptr;
    QMenu* Datei1 = nullptr;
    QMenu* Blatt1 = nullptr;
    QMenu* NeuvonVorlage1 = nullptr;
    QMenu* GehezuBlatt1 = nullptr;
    QAction* Neu1 = nullptr;
    QAction* Oeffnen = nullptr;
    QAction* Speichern = nullptr;
    QAction* Speichernunter = nullptr;
    QAction* AlsVorlageSpeichern1 = nullptr;
    QAction* Beenden1 = nullptr;
    QAction* MruSeparator = nullptr;
    std::vector<QAction*> MruActions;
    QLabel* L_Zoom = nullptr;
    QTimer* AutoSaveTimer = nullptr;

    // ---- command surface: menus, tool bars, rulers and status bar
    // (form1_menus.cpp, form1_commands.cpp, form1_status.cpp). Every menu
    // item and tool button has the command's name as object name; Execute
    // runs the window's own handler of that name, else the attached one.
    void Execute(const QString& name);
    // The menu item or tool-bar action of that name (null when none).
    QAction* Act(const QString& name) const;
    // Whether the window itself handles the command (else RunCommand does).
    bool IsOwnCommand(const QString& name) const;
    // The handler a control runs: "TB_Cut" and "Ausschneiden2" run "Ausschneiden1".
    QString HandlerOf(const QString& control) const;
    void TB_ModeClick(int tag);
    void SelectStandardTool();
    void UpdateEditCommands(TEditor* page);
    void DrawingStateChanged(TEditor* page);
    void ElementDialogClosed();
    void IdleHandler();
    void TranslateCaptions();
    void LoadToolbarGlyphs();
    // The page's right click (the page tools' pop-up hook connects here).
    void ShowPlanPopup(QPoint global);
    void ShowNodePopup(QPoint global);
    void Inhalt1Click();
    void ShowHelpTopic(int topic);
    // Keys of the window, before menu short-cuts: true when the key is used.
    bool FormShortCut(int key, Qt::KeyboardModifiers mods);
    bool FormKeyDown(int key, bool autoRepeat);
    bool FormKeyUp(int key, bool autoRepeat);
    // Wheel over the page view; false when the wheel was not for the page.
    bool FormMouseWheel(bool up, QPoint global);
    void ToggleRulerMarkers(bool horizontal, bool vertical);
    void ShowCursorStatus(const QString& x, const QString& y, const QString& dx, const QString& dy, float zoom,
                          QPoint cursor);
    void ShowHoverComponent(const QString& label, TColor color, const QString& value);
    void ShowGridLabel(int pageIndex);
    void ShowScaleLabels();
    void RepaintRulers();
    // Shows or hides both rulers and their corner as the settings say.
    void ShowRulers();
    void ZoomBlatt1Click();
    void ZoomElemente1Click();
    void ZoommarkierteElemente1Click();
    void PopupRasterClick(int tag);
    void WinkelPopupClick(int tag);
    void UpdateAngleSnapButton();
    void UpdateRotateSnapButton();
    void UpdateGridSnapButton();
    void UpdateRubberBandButton();
    void UpdateConnectionSnapButton();
    // The snap switches, both angle snaps and the parent/child button as
    // the program-wide settings say (after reading them).
    void UpdateSettingControls();
    void DrawLineDefaultGlyph();
    void DrawFillDefaultGlyph();
    void BEM_ModeClick(int tag);
    void ShowDimensions();
    void SetOrigin(int tag);
    // The settings dialog opened at one of its pages (the grid button: 6,
    // the scale and unit labels: 8). Unset (a window without the dialog):
    // the grid button shows the grid list, the labels do nothing.
    std::function<void(int page)> ShowOptionsPage;
    // The value-entry dialog of the angle snaps and the zoom label; tests
    // replace it. No value is Cancel.
    std::function<std::optional<double>(const QString& caption, double start, double min, double max)> AskValue;
    // Space-bar zoom: the tool to return to and whether it is active.
    uint8_t SpaceSavedTool = 0;
    bool SpaceZoomActive = false;
    // Target of the angle pop-up: 1 angle snap, 0 rotation snap.
    int AngleTarget = 1;
    bool RulerMarkersShown = false;
    QPoint RulerMarker;
    bool OriginDragging = false;
    bool OriginFirstMovePending = false;
    qint64 LastWheelTick = 0;
    // Modifiers of the last click on a tool-bar button (Ctrl on the duplicate button repeats).
    Qt::KeyboardModifiers ClickModifiers;
    // Keys, wheel, ruler drags and label clicks of the window; goes first when the window closes.
    QObject* SurfaceFilter = nullptr;
    // The view state the rulers were last painted for.
    QString RulerViewKey;
    // Menu items and tool buttons by name, filled as they are looked up.
    mutable std::map<QString, QPointer<QAction>> ActionIndex;
    // Commands switched off while an element is drawn (their short-cuts too).
    std::vector<QPointer<QAction>> LockedActions;
    QMenu* Plan_Popup = nullptr;
    QMenu* Knoten_Popup = nullptr;
    QMenu* Popup_Raster = nullptr;
    QMenu* Popup_Zoom = nullptr;
    QMenu* Popup_Winkel = nullptr;
    QMenu* Popup_Ausrichten = nullptr;
    QMenu* Popup_KoordinatenUrsprung = nullptr;
    QMenu* Pop_Bemassung = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QToolBar* TB_Modus = nullptr;
    pf::ui::PaintBox* PB_Horz = nullptr;
    pf::ui::PaintBox* PB_Vert = nullptr;
    pf::ui::PaintBox* PB_Center = nullptr;
    QToolButton* SB_Nullpunkt = nullptr;
    QLabel *L_KX = nullptr, *L_KY = nullptr, *L_DX = nullptr, *L_DY = nullptr;
    QLabel *L_Massstab = nullptr, *L_Einheit = nullptr, *L_Raster = nullptr, *L_Zoomfaktor = nullptr;
    QLabel *L_Bezeichner = nullptr, *L_Wert = nullptr, *L_Hint1 = nullptr, *L_Hint2 = nullptr;
    QToolButton *SB_Rasterfang = nullptr, *SB_Gummiband = nullptr, *SB_AnschlussFang = nullptr;
    QToolButton *SB_Winkelfang = nullptr, *SB_Drehwinkelfang = nullptr;
    QToolButton *SB_LineDefault = nullptr, *SB_FillDefault = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    // Elements repaint themselves through the program-wide canvas and
    // request (G.ElementCanvas, G.InvalidateEditor): they reach this
    // window's page view from now on.
    void BindElementRepaints();
    void showEvent(QShowEvent* event) override;

private:
    QString tr3(const char* de, const char* en, const char* fr) const;
    void buildWindow();
    void buildMenus();
    void fillRecentMenu();
    void fillTemplateMenu();
    void fillGoToPageMenu(QMenu* menu);
    void tabChanged(int index);
    void saveScrollPosition();
    void restoreScrollPosition();
    void updateRange();
    void paintView(pf::Surface& surface);
    void showFileError(const QString& text, bool error);
    QString CannotWriteText(const QString& fileName) const;
    void replaceDocument(TDocument& doc, const QString& fileName);
    QString firstPageName() const;
    TDocument documentHeader() const;
    std::vector<const TPage*> pagePointers() const;
    void connectPage(TEditor& ed);
    void buildCommandSurface();
    void buildStatusSurface();
    void connectPageSurface(TEditor& ed);

    bool firstShowPending_ = true;
    // A failed save says nothing (autosave after it told its failure once).
    bool quietSaveFailure_ = false;
    // The autosave copy whose failure the user was told, until it is saved.
    QString autoSaveFailedFor_;
    int attachBatch_ = 0;
    bool attachBatchDirty_ = false;
    // Whether paste has something to take, while the clipboard stays as it was.
    std::optional<bool> clipboardUsable_;
    // Over the page view's pixels, in the mapping of the page last painted:
    // the canvas an element measures itself on when it asks to be repainted.
    std::unique_ptr<pf::Canvas> viewCanvas_;
    std::map<QString, std::function<void()>> commands_;
    QPointer<QDialog> splash_;
    bool tabsUpdating_ = false;
};

}  // namespace wirla
