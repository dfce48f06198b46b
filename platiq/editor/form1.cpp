// Start-up, shutdown and the life of the main window.
#include "platiq/editor/form1.h"
#include "platiq/editor/form1_view_tools.h"
#include "platiq/editor/text_io_commands.h"
#include "platiq/editor/form1_select.h"

#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/ini_file.h"
#include "platform/language.h"
#include "platform/ui/accessible_names.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_translations.h"
#include "platform/ui/window_placement.h"
#include "platiq/editor/board_editing.h"
#include "platiq/editor/board_view.h"
#include "platiq/editor/color_schemes.h"
#include "platiq/editor/command_states.h"
#include "platiq/editor/form1_tools.h"
#include "platiq/editor/makro_panel.h"
#include "platiq/editor/panel_splitter.h"
#include "platform/numeric.h"
#include "platform/scoped_value.h"
#include "platiq/editor/group_ids.h"
#include "platiq/editor/post_load.h"
#include "platiq/editor/plq_spin_edit.h"
#include "platiq/model/board_paint.h"
#include "platiq/model/objekt_list.h"
#include "platiq/model/old_project_file.h"
#include "platiq/model/panel_services.h"
#include "platiq/model/undo.h"
#include "shared/info_dlg.h"
#include "shared/scroll_box_ex.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolButton>

namespace plq {

// The order matters: language and settings file come before the menus and panels, the controls
// before the hooks that repaint them, and the first board before the stored settings are applied.
// Work that can wait for the event loop is left to SplashTimerTimer.
TForm1::TForm1(QWidget* parent, int language) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form1"));
    // Anything outside 0 to 2, such as the default -1, falls back to the stored language.
    G.Language = static_cast<uint8_t>(language >= 0 && language <= 2 ? language : pf::ReadLanguageIndex());
    pf::ui::InstallQtTranslations(G.Language);
    G.SettingsDir = pf::SettingsDir(QStringLiteral("Platiq60"));
    settingsIni_ = std::make_unique<pf::IniFile>(G.SettingsDir + SettingsFileName);
    // G only borrows the pointer; the window owns the object and the destructor clears the entry.
    G.SettingsIni = settingsIni_.get();

    setMinimumSize(200, 200);
    resize(1089, 970);
    BuildMenus();
    BuildToolbar();
    BuildCentre();
    BuildToolPanel();
    BuildSidePanels();
    BuildStatusBar();
    BuildContextMenus();
    BuildToolPopups();
    AttachTextIOCommands(*this);
    SB_Raster->setMenu(RasterPopup);
    BuildTools();
    BuildViewTools();
    BuildEditCommands();
    ConnectMenuOpeners();
    // After the tools: their status-bar controls take their hints too.
    LocalizeMainWindow();

    G.Antialias = 1;
    G.BoardPaintBox = PaintBox1;
    G.BoardScrollBox = ScrollBoxEx1;
    UpdateCaption();

    LoadColorSchemes();
    SelectActiveScheme(0);
    Project.UndoDepth = 49;
    G.Busy = 0;

    // The set is read, changed in one member and put back, so that services registered by others
    // survive.
    TPanelServices services = GetPanelServices();
    services.SelectionChanged = [this] { UpdateCommandStates(); };
    SetPanelServices(services);
    SetBoardWindow(this);
    // The rectangle is ignored: a request for the board invalidates its whole view, and requests
    // for other views are not handled here.
    SetRepaintArea([this](TViewArea view, const QRect&) {
        if (view == TViewArea::Board)
            InvalidateBoardView();
    });
    BoardPaintHooks.DrawGrid = [this](pf::Canvas& canvas) { DrawViewGrid(canvas); };
    SpinHintChanged = [this](QWidget*) { ApplicationHint(); };

    // The first board.
    ResetProject();
    G.ActiveLayer = 3;
    G.ToolMode = 0;
    AddPlatine(DefaultBoardName(), 1600000, 1000000);
    SetGrid(12700);
    // At 0.001 pixels a unit, the board's width of 1600000 units takes 1600 pixels.
    G.Zoom = 0.001;

    autoSaveTimer_ = new QTimer(this);
    autoSaveTimer_->setInterval(300000);
    connect(autoSaveTimer_, &QTimer::timeout, this, &TForm1::AutoSaveTimerTimer);
    G.UnitMil = 0;
    G.InnerLayers = 0;
    G.MagneticSnapOn = 1;

    // The settings, window placement first.
    ReadSettings(*settingsIni_, settings_, CurrentSettingsEnv());
    // A stored minimised state is not restored: like a normal one, it opens the window at the
    // stored position and size.
    if (settings_.WindowState == TWindowState::Maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
    else
        pf::ui::PlaceWindow(*this, settings_.WindowX, settings_.WindowY, settings_.WindowW, settings_.WindowH);
    // The state goes first, because ApplySettingsToWindow sets the snap and transparency buttons
    // from G.
    ApplySettingsToState(settings_);
    ApplySettingsToWindow();
    Project.UndoDepth = settings_.UndoDepth;
    gridStyle_ = TGridStyle{settings_.GridVisible, settings_.GridMark, settings_.DotGrid};
    SetAutoSave(settings_.AutoSave, settings_.AutoSaveTime);
    RebuildRecentFilesMenu();
    ShowBoardThumbnail(settings_.PlatinenZoom);

    // Board y is 0 at the top edge and negative below it, so a zero point at the bottom left of a
    // board 1000000 high has y = -1000000.
    G.Nullpunkt = G.NullpunktOben ? TPoint{0, 0} : TPoint{0, -G.PlatineHeight};
    UpdateDerivedColors();

    // The display unit, the ground planes and the templates.
    ApplyUnit();
    G.AutoMasse = {};
    UpdateAutoMasseControls();
    UpdateTemplateButtons();

    G.PhotoSilkColor = 0xDCDCDC;
    G.PhotoBoardColor = 0x167516;
    G.PhotoBoardShade = 0x006400;
    G.PhotoMaskColor = 0x00BE00;
    UpdateCommandStates();
    ApplyLayerButtonColors();
    AttachBoardEditing(*this);

    HoverSprite.Init(100, 16);
    L_Hilfetext->clear();
    SplashTimer = new QTimer(this);
    SplashTimer->setInterval(100);
    connect(SplashTimer, &QTimer::timeout, this, &TForm1::SplashTimerTimer);
    // The timer can fire only once the event loop runs, and its handler stops it, so the delayed
    // start-up happens a single time.
    SplashTimer->start();
    BlinkTimer = new QTimer(this);
    BlinkTimer->setInterval(500);
    connect(BlinkTimer, &QTimer::timeout, this, &TForm1::BlinkTimerTimer);
    BlinkTimer->start();

    // The splash shows the title picture of the program folder, or the
    // built-in one, until the delayed start-up is done.
    splash_ = shared::TInfoDlg::ShowSplash(G.Language, pf::ProgramDir() + QStringLiteral("TITEL.BMP"), this);
    // The pointer is placed in device-independent pixels: nothing to undo.
    DesktopScalePercent = 100;
}

// Takes back the hooks installed by the constructor. Their lambdas capture this window, so a call
// after its destruction would use a dead object; the pointers in G would dangle in the same way.
TForm1::~TForm1()
{
    SetBoardWindow(nullptr);
    SetRepaintArea({});
    BoardPaintHooks.DrawGrid = nullptr;
    SpinHintChanged = nullptr;
    TPanelServices services = GetPanelServices();
    services.SelectionChanged = nullptr;
    SetPanelServices(services);
    G.BoardPaintBox = nullptr;
    G.BoardScrollBox = nullptr;
    G.SettingsIni = nullptr;
    FreeViewSnapshot();
}

void TForm1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Show events come again, for instance after the window was hidden, but naming the controls
    // and opening the command-line file must happen once.
    if (!shown_) {
        shown_ = true;
        // Everything the program attached is there by now.
        pf::ui::NameControls(this);
        // After the window is on the screen: a message about the file named
        // on the command line is to stand over it, not alone before it.
        QMetaObject::invokeMethod(this, &TForm1::FormShow, Qt::QueuedConnection);
    }
}

// The arguments "my" and "board.plq6" are joined to "my board.plq6". If no such file exists,
// nothing is opened and the first board stays.
void TForm1::FormShow()
{
    SetZoom(-1, -1, 0.001);
    // A path with blanks that the shell split into several arguments.
    const QString file = CommandLine.join(u' ');
    // Kept absolute, so that the recent-files list works from any folder.
    if (!file.isEmpty() && QFile::exists(file))
        OpenProjectFile(QFileInfo(file).absoluteFilePath(), false);
}

// Second half of the start-up, run from the timer after the constructor has finished. It restores
// the side panels, fills the macro library and component list, and then removes the splash.
void TForm1::SplashTimerTimer()
{
    Panel4->setFocus();
    SplashTimer->stop();
    ReadSplashSettings(*settingsIni_, settings_);
    // From here on TakeSettingsFromWindow takes panel sizes and visibility from the controls
    // instead of the settings file.
    splashDone_ = true;
    // The panel sizes before the panels are shown.
    Splitter1->SetPanelSize(settings_.MakroBreite);
    if (MakroPanel)
        MakroPanel->Splitter3->SetPanelSize(settings_.MakroHoehe);
    Splitter2->SetPanelSize(settings_.BauteileBreite);
    // The side panels as they were left, each by the command a user gives.
    const std::pair<const char*, bool> sidePanels[] = {
        {"Makrofenster1", settings_.MakroPanel},   {"DRCCheck1", settings_.DrcPanel},
        {"Eigenschaften2", settings_.PropertiesPanel}, {"Bauteile1", settings_.ComponentPanel},
        {"Selector1", settings_.SelectorPanel}};
    // Triggering a checkable action toggles it, so a panel that is already open must be skipped or
    // it would close. Missing or disabled commands are passed over.
    for (const auto& [name, shown] : sidePanels)
        if (QAction* a = Action(QString::fromLatin1(name)); shown && a && a->isEnabled() && !a->isChecked())
            a->trigger();
    StartMakroLibrary();
    Panels().ComponentList.LoadSettings();
    Panels().Selector.LoadSettings();
    UpdateZoomRect();
    // The pointer is a QPointer, so it is null if the splash has already been destroyed.
    if (splash_)
        splash_->deleteLater();
    Panels().ComponentList.RebuildList();
    ApplicationHint();
    if (settings_.AutoUpdate && StartupUpdateCheck)
        StartupUpdateCheck();
}

bool TForm1::FormCloseQuery() { return CloseProject(); }

// Does its work once, however often it is called. An exception while saving skips the remaining
// savers and the file update, but the timers and overlays after the block are still shut down.
void TForm1::FormClose()
{
    if (closed_)
        return;
    closed_ = true;
    G.Busy = 1;
    try {
        LeaveMakroLibrary();
        TakeSettingsFromWindow();
        TakeSettingsFromState(settings_);
        // Only a normal window stores its rectangle. A maximised or minimised one keeps the values
        // read at start, so the last normal place is not overwritten by the full-screen size.
        if (isMaximized()) {
            settings_.WindowState = TWindowState::Maximized;
        } else if (isMinimized()) {
            settings_.WindowState = TWindowState::Minimized;
        } else {
            settings_.WindowState = TWindowState::Normal;
            const QRect g = geometry();
            settings_.WindowX = g.x();
            settings_.WindowY = g.y();
            settings_.WindowW = g.width();
            settings_.WindowH = g.height();
        }
        settings_.GridVisible = gridStyle_.Visible;
        settings_.GridMark = gridStyle_.GridMark;
        settings_.DotGrid = gridStyle_.DotGrid;
        settings_.UndoDepth = Project.UndoDepth;
        WriteSettings(*settingsIni_, settings_);
        TPanelAccess panels = Panels();
        panels.ComponentList.SaveSettings();
        panels.Selector.SaveSettings();
        panels.Drc.SaveSettings();
        panels.AutoRouter.SaveSettings();
        // The hooks run before UpdateFile, so that the sections they write are part of the same
        // save.
        for (const auto& hook : SettingsSaveHooks)
            hook();
        settingsIni_->UpdateFile();
    } catch (...) {
        // Closing goes on whatever the settings folder says.
    }
    autoSaveTimer_->stop();
    BlinkTimer->stop();
    Fadenkreuz.Done();
    HoverSprite.Done();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // When FormClose has already run, the question about saving is not asked again. A refusal
    // ignores the event, which keeps the window open.
    if (!closed_ && !FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

void TForm1::Beenden1Click() { close(); }

void TForm1::ApplySettingsToWindow()
{
    // The tool panel starts with the sizes of the last run; they become the
    // sizes of the next new elements. A stored size beyond what the field
    // takes becomes the nearest it does take.
    int32_t* const remembered[5] = {&LastTrackWidth, &LastPadDiameter, &LastDrill, &LastSmdX, &LastSmdY};
    // The order must match both `remembered` and ToolSpinEdits: track width, pad diameter, drill,
    // SMD x, SMD y.
    const int32_t stored[5] = {settings_.Track, settings_.Circle1, settings_.Circle2, settings_.SMDX, settings_.SMDY};
    {
        // Marks the field changes as the window's own; the previous value returns when the scope
        // ends.
        const pf::ScopedValue<uint8_t> updating(ToolPanelUpdating, 1);
        for (size_t i = 0; i < ToolSpinEdits.size(); ++i) {
            // A stored 8000 is shown as 0.8, and reading it back times 10000 gives 8000 again.
            // Reading back, rather than copying the stored number, picks up the limit the field
            // applied.
            ToolSpinEdits[i]->SetValue(static_cast<float>(stored[i] / 10000.0));
            *remembered[i] = num::rndClamp(double(ToolSpinEdits[i]->GetValue()) * 10000);
        }
    }
    G.TrackWidth = LastTrackWidth;
    ReadToolValues();

    SB_Fang->setChecked(G.MagneticSnapOn != 0);
    ShowRubberBandLevel();
    if (QAction* transparent = Action(QStringLiteral("TB_Transparent"))) {
        // The button only mirrors G here, so its signals are held back and no command handler
        // runs.
        const QSignalBlocker quiet(transparent);
        transparent->setChecked(G.TransparentLayers != 0);
    }
    if (MakroPanel) {
        MakroPanel->CB_Bauteil->setChecked(settings_.Bauteil);
        MakroPanel->Library.AsComponent = settings_.Bauteil;
    }
}

// Counterpart of ApplySettingsToWindow, called by FormClose before the settings are written. The
// sizes are scaled back by 10000 in the same field order.
void TForm1::TakeSettingsFromWindow()
{
    int32_t* const sizes[5] = {&settings_.Track, &settings_.Circle1, &settings_.Circle2, &settings_.SMDX,
                               &settings_.SMDY};
    for (size_t i = 0; i < ToolSpinEdits.size(); ++i)
        *sizes[i] = num::rndClamp(double(ToolSpinEdits[i]->GetValue()) * 10000);
    if (MakroPanel)
        settings_.Bauteil = MakroPanel->CB_Bauteil->isChecked();
    if (!splashDone_) {
        // Closed before the panels were set up: they keep what the file says.
        ReadSplashSettings(*settingsIni_, settings_);
        // Going on would record panels that were not opened yet as closed by the user.
        return;
    }
    // Uses isHidden rather than isVisible, because a panel inside a minimised window is not
    // visible although the user left it open. A panel that is not found counts as closed.
    const auto shown = [this](const char* host) {
        const QWidget* panel = findChild<QWidget*>(QString::fromLatin1(host));
        return panel && !panel->isHidden();
    };
    settings_.MakroPanel = shown("P_Makro");
    settings_.DrcPanel = shown("P_DRC");
    settings_.PropertiesPanel = shown("P_Eigenschaften");
    settings_.ComponentPanel = shown("P_Bauteile");
    settings_.SelectorPanel = shown("P_Selector");
    settings_.MakroBreite = Splitter1->PanelSize();
    if (MakroPanel)
        settings_.MakroHoehe = MakroPanel->Splitter3->PanelSize();
    settings_.BauteileBreite = Splitter2->PanelSize();
}

// The event also comes when the window loses activation; the isActiveWindow test leaves only the
// gain.
void TForm1::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Coming back to the program shows the view afresh.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        InvalidateBoardView();
}

void TForm1::SaveUndoStep()
{
    PushUndo();
    Panels().Selector.MarkOutdated();
}

// A drag on a spin edit takes precedence over the tool's text. With neither a drag nor the pointer
// in the board, the line is left alone, so the last hint set by event() stays readable.
void TForm1::ApplicationHint()
{
    if (SpinWheelDragging)
        L_Hilfetext->setText(pf::Tr3(G.Language, "Ziehe Maus hoch/runter um den Wert zu verändern",
                                     "Move mouse up/down to adjust value",
                                     "Déplacer la souris de haut en bas pour modifier la valeur"));
    else if (mouseInBoard_)
        L_Hilfetext->setText(ToolHelpText());
    // The key legend follows the same state.
    UpdateKeyLegend();
}

// Status tips are consumed here, because the base class would otherwise show them in the status
// bar.
bool TForm1::event(QEvent* event)
{
    if (event->type() == QEvent::StatusTip) {
        // The long hints go to the help line below the board.
        const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
        // Tips with this prefix are swallowed and leave the help line unchanged.
        if (tip.startsWith(QStringLiteral("%%%")))
            return true;
        // This tip is a marker, replaced by a translated text even while the pointer is in the
        // board. Other tips give way there to the tool's own help.
        if (tip == QStringLiteral("PLQSPINEDIT"))
            L_Hilfetext->setText(pf::Tr3(G.Language, "Klicken und Ziehen um den Wert einzustellen",
                                         "Click and move mouse to adjust the value",
                                         "Cliquez et déplacer la souris pour modifier la valeur"));
        else if (!mouseInBoard_)
            L_Hilfetext->setText(tip);
        return true;
    }
    if (event->type() == THelpTopicEvent::EventType) {
        ShowHelpTopic(static_cast<THelpTopicEvent*>(event)->Topic);
        return true;
    }
    return QMainWindow::event(event);
}

// --- The board hooks ---

void TForm1::ClearHoverState()
{
    if (viewTools_)
        viewTools_->ClearHoverState();
}

// Scroll positions are paint-box pixels and therefore depend on the zoom: x = 500000 lies at pixel
// 500 at zoom 0.001. That is why the stored scroll is set after bounds and zoom.
void TForm1::ApplyBoardSettings(const TPlatine& board)
{
    SetPaintBoxBounds();
    SetGrid(G.Raster);
    SetZoom(-1, -1, G.Zoom);
    SetScrollPosition(QPoint(board.ScrollX, board.ScrollY));
    for (int layer = 1; layer <= 7; ++layer)
        DrawLayerButton(layer);
    // Forces the full update of the layer controls.
    const int active = G.ActiveLayer;
    G.ActiveLayer = 0;
    SetActiveLayer(active);
    UpdateCommandStates();
    ShowInnerLayerControls();
}

// The hooks run last, after the thumbnail is updated and the view and both rulers are marked for
// repainting.
void TForm1::BoardSwitched()
{
    UpdateBoardThumbnail();
    InvalidateBoardView();
    HScalePaintBox->invalidate();
    VScalePaintbox->invalidate();
    for (const auto& hook : BoardSwitchHooks)
        hook();
}

void TForm1::ProjectRead(int version, bool)
{
    // The first versions stored no view of their one board.
    if (version <= 2)
        ZoomToBoard();
    // Old texts are converted with the text dialog's values, and the hooks below run only after
    // these steps.
    RunPostLoadSteps(TextDialogProps, logicalDpiX());
    UpdateBoardThumbnail();
    for (const auto& hook : ProjectReadHooks)
        hook();
    UpdateCommandStates();
}

// The board is repainted before the modal notice, so the new project already stands behind it. A
// version 3 file gets the notice but keeps its stored view, while versions up to 2 were also
// zoomed to the board in ProjectRead.
void TForm1::ProjectLoaded(int version, bool)
{
    RepaintBoard();
    RepaintRulers();
    if (version <= 3)
        pf::ui::showMessage(this, QStringLiteral("Platiq"), OldVersionNotice(), pf::ui::MsgIcon::Warning);
    UpdateTemplateButtons();
}

}  // namespace plq
