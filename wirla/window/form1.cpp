// TForm1: the main window's construction, view, start and close, settings,
// and the commands attached by name.
#include "wirla/window/form1.h"

#include "wirla/page/edit_commands.h"
#include "wirla/window/form1_captions.h"
#include "wirla/window/form1_util.h"

#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/language.h"
#include "platform/numeric.h"
#include "platform/read_file.h"
#include "platform/save_file.h"
#include "platform/scoped_value.h"
#include "platform/ui/accessible_names.h"
#include "platform/ui/message_box.h"
#include "platform/ui/paint_box.h"
#include "platform/ui/qt_translations.h"
#include "platform/ui/window_placement.h"
#include "shared/info_dlg.h"
#include "shared/scroll_box_ex.h"

#include <QAction>
#include <QDockWidget>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace wirla {

namespace {
// Builds the main window, draws the current page in it, runs its start and close, and routes
// commands by name. The constructor sets start values in G, builds the widgets, adds a first page
// and then reads the settings, which need those widgets. Painting goes through paintView, which
// places CurrentPage by the scroll position, while elements ask for repaints through
// G.InvalidateEditor. Handlers are attached with SetCommand, whose hooks bring the command states
// up to date, and are run by RunCommand.
const QString kTitle = QStringLiteral("Wirla 7.0");
}  // namespace

TForm1::TForm1(const QString& dataFolder, int language, QWidget* parent) : QMainWindow(parent)
{
    // A negative index asks for the stored language; other values are clamped to 0..2, so 7
    // becomes 2.
    Language = language < 0 ? pf::ReadLanguageIndex() : std::clamp(language, 0, 2);
    pf::ui::InstallQtTranslations(Language);
    // Either way the folder must end in a slash, because file and folder names are appended to it
    // directly.
    DataFolder = dataFolder.isEmpty() ? pf::SettingsDir(QStringLiteral("Wirla70"))
                                      : pf::withTrailingSlash(dataFolder);
    QDir().mkpath(DataFolder);
    TemplatesFolder = DataFolder + (Language == 0 ? QStringLiteral("Vorlagen/") : QStringLiteral("Templates/"));

    // Program-wide start values; the settings file replaces most of them.
    G.Language = uint8_t(Language);
    G.FileVersion = kCurrentVersion;
    G.HeaderMagic = QStringLiteral("WIRLA70");
    // The resting value. Painting and the undo code raise it to 1 through a scoped value, which
    // puts this one back when the scope ends.
    G.NoInvalidate = 0;
    G.BoundsWithPen = 0;
    G.LibraryScope = 0;
    G.ShowContactNames = 0;
    G.CompPageNumbers = 0;
    G.TabPageNumbers = 1;
    G.GridSnapOn = 1;
    G.RubberBandMode = 1;
    G.ConnectionSnapOn = 1;
    G.SmoothText = 1;
    G.AngleSnap = 450;
    G.RotateAngleSnap = 450;
    G.ParentChildColouring = 1;
    G.ShowDimensions = 1;
    // Raised to 1 just while the undo code writes or reads a page snapshot.
    G.SnapshotMode = 0;
    G.ExportMode = 0;
    G.LineDefaults = TLineDefaults{};
    G.FillDefaults = TFillDefaults{};
    G.PageColor = 0xF2FEFF;
    G.FormSheetColor = 0xE6E6E6;
    G.SelectionColor = 0xF028F0;
    G.SelectionFillColor = 0xC828C8;
    G.LibraryColor = 0xF8E8DE;
    G.LibraryMarkColor = 0xFFC8B4;
    G.HoverColor = 0xCCCCF6;
    G.MagneticLinesHidden = 0;

    // The choosers are function members, so another source of names can take the place of the
    // dialog. An empty result means the user cancelled.
    ChooseOpenFile = [this](const QString& folder, const QString& name) {
        const QString filter = tr3("Alle Schaltpläne (*.wry*);;Nur 7.0 Schaltpläne (*.wry7);;Nur alte Schaltpläne (*.wry)",
                                   "All circuit diagrams (*.wry*);;Only 7.0 circuit diagrams (*.wry7);;Only old "
                                   "circuit diagrams (*.wry)",
                                   "Tout schémas (*.wry*);;Seuls les 7.0 schémas (*.wry7);;Seuls les anciens schémas "
                                   "(*.wry)");
        // A folder that no longer exists is left out and the bare name is offered. Otherwise the
        // two are joined as they are, so the folder has to bring its own trailing slash.
        return QFileDialog::getOpenFileName(this, {}, QDir(folder).exists() ? folder + name : name, filter);
    };
    ChooseSaveFile = [this](const QString& folder, const QString& name) {
        const QString filter = tr3("Schaltpläne (*.wry7)", "Circuit diagrams (*.wry7)", "Schémas (*.wry7)");
        QFileDialog dlg(this, {}, QDir(folder).exists() ? folder : QString(), filter);
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        // A name typed without a suffix gets this one: "plan" becomes "plan.wry7".
        dlg.setDefaultSuffix(QStringLiteral("wry7"));
        dlg.selectFile(name);
        // A cancelled dialog gives an empty string, just as the open dialog does.
        return dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty() ? dlg.selectedFiles().first()
                                                                                 : QString();
    };
    ChooseOpenPicture = [this](const QString& folder) {
        return QFileDialog::getOpenFileName(this, {}, folder, PictureFileFilter());
    };
    // Cancelling gives nullopt rather than a number, so no index has to be reserved to mean "no
    // choice".
    ChooseInsertIndex = [this](int pageCount, int currentTab) -> std::optional<int> {
        TBlattEinfuegenDlg dlg(Language, pageCount, currentTab, this);
        if (dlg.exec() != QDialog::Accepted)
            return std::nullopt;
        // The dialog yields a position choice and a page number; the helper turns them into an
        // index in the page list.
        return InsertTargetIndex(dlg.Position(), dlg.PageNumber(), pageCount);
    };
    ChoosePageOrder = [this](const QStringList& names) -> std::optional<QStringList> {
        TBlattSortierenDlg dlg(Language, names, this);
        if (dlg.exec() != QDialog::Accepted)
            return std::nullopt;
        return dlg.Names();
    };

    // Has to precede the settings: ReadSettings works on AutoSaveTimer, which is created in here.
    buildWindow();
    AddPage(tr3("Neues Blatt", "New page", "Nouvelle page"));
    UpdateWindowTitle();
    // Holds until ReadSettings below puts the stored window state in its place.
    setWindowState(Qt::WindowMaximized);

    Ini = pf::IniFile(DataFolder + QStringLiteral("WIRLA70.INI"));
    ReadSettings();
    ShowRulers();
    // Configured default folders win over the remembered ones when they exist.
    if (!Settings.DefaultDrawingsFolder.isEmpty() && QDir(Settings.DefaultDrawingsFolder).exists())
        Settings.DrawingsFolder = Settings.DefaultDrawingsFolder;
    if (!Settings.DefaultFormSheetFolder.isEmpty() && QDir(Settings.DefaultFormSheetFolder).exists())
        Settings.FormSheetFolder = Settings.DefaultFormSheetFolder;
    if (!Settings.DefaultExportFolder.isEmpty() && QDir(Settings.DefaultExportFolder).exists())
        Settings.ExportFolder = Settings.DefaultExportFolder;
    // The first page was added before the settings were read, so its caption is made again with
    // the values now in force. The recent files, too, are known only from here on.
    UpdateTabCaptions();
    fillRecentMenu();
    try {
        TextConstants.Load(DataFolder + QStringLiteral("USERTEXT.DAT"));
    } catch (const pf::Error& e) {
        // The list stays empty; the next save of the list reports a lasting problem.
        showFileError(e.message(), false);
    }
    // Comes last, when the widgets and menus built above are in place.
    pf::ui::NameControls(this);
}

TForm1::~TForm1()
{
    // G outlives the window, so pointers into it must go. If G.ElementCanvas has meanwhile been
    // set to a different canvas, both entries are left alone.
    if (viewCanvas_ && G.ElementCanvas == viewCanvas_.get()) {
        G.ElementCanvas = nullptr;
        G.InvalidateEditor = nullptr;
    }
    delete SurfaceFilter;
    SurfaceFilter = nullptr;
    // The view outlives this object's own part; its events must not reach the pages.
    delete PageInput;
    PageInput = nullptr;
    // Points to one of the pages, so it is cleared before Pages destroys them.
    CurrentPage = nullptr;
    Pages.clear();
}

QString TForm1::tr3(const char* de, const char* en, const char* fr) const { return pf::Tr3(Language, de, en, fr); }

QString TForm1::firstPageName() const { return tr3("Blatt 1", "Page 1", "Page 1"); }

// ------------------------------------------------------------------ window

void TForm1::buildWindow()
{
    setObjectName(QStringLiteral("Form1"));
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ScrollBox_Editor = new shared::TScrollBoxEx(central);
    ScrollBox_Editor->setObjectName(QStringLiteral("ScrollBox_Editor"));
    ScrollBox_Editor->setAccessibleName(tr3("Blatt", "Page", "Page"));
    ScrollBox_Editor->SetIncrements(40, 40);
    PaintBox1 = new pf::ui::PaintBox();
    PaintBox1->setObjectName(QStringLiteral("PaintBox1"));
    PaintBox1->setAccessibleName(tr3("Zeichenfläche", "Drawing area", "Surface de dessin"));
    ScrollBox_Editor->setViewport(PaintBox1);
    PaintBox1->onPaint = [this](pf::Surface& s) { paintView(s); };
    // The input object asks for the page through a function instead of holding a pointer, so it
    // follows a change of page without being wired again.
    PageInput = new TPageInput(PaintBox1, [this] { return CurrentPage; }, this);
    // Serves elements as their canvas between paints. It must exist before BindElementRepaints,
    // which publishes it in G.ElementCanvas.
    viewCanvas_ = std::make_unique<pf::Canvas>(PaintBox1->pixels());
    BindElementRepaints();
    // Scrolling merely asks for a repaint; paintView reads the new position itself.
    ScrollBox_Editor->OnPositionChanged = [this](shared::TScrollBoxEx*) { PaintBox1->invalidate(); };
    ScrollBox_Editor->OnResize = [this](shared::TScrollBoxEx*) { PaintBox1->invalidate(); };
    layout->addWidget(ScrollBox_Editor, 1);

    Blatt_Tabs = new QTabBar(central);
    Blatt_Tabs->setObjectName(QStringLiteral("Blatt_Tabs"));
    Blatt_Tabs->setAccessibleName(tr3("Blätter", "Pages", "Pages"));
    Blatt_Tabs->setShape(QTabBar::RoundedSouth);
    Blatt_Tabs->setExpanding(false);
    Blatt_Tabs->setDrawBase(false);
    Blatt_Tabs->setContextMenuPolicy(Qt::CustomContextMenu);
    // While tabsUpdating_ is set the code itself is changing the tabs, and such changes must not
    // be taken for the user choosing a page.
    connect(Blatt_Tabs, &QTabBar::currentChanged, this, [this](int index) {
        if (!tabsUpdating_)
            tabChanged(index);
    });
    layout->addWidget(Blatt_Tabs);
    setCentralWidget(central);

    L_Zoom = new QLabel(statusBar());
    L_Zoom->setObjectName(QStringLiteral("L_Zoom"));
    L_Zoom->setMinimumWidth(100);
    statusBar()->addPermanentWidget(L_Zoom);

    AutoSaveTimer = new QTimer(this);
    connect(AutoSaveTimer, &QTimer::timeout, this, [this] { AutoSave(); });

    // Needs Blatt_Tabs, as it connects the tab bar's context menu.
    buildMenus();
    buildCommandSurface();
    // The frame of the page view comes after the command surface; what joins
    // the two (captions, glyphs, enabling, another page shown) is wired here.
    buildStatusSurface();
    LoadToolbarGlyphs();
    TranslateCaptions();
    // Refreshes the command states after a handler is attached. During AttachInOneGo it just notes
    // that a refresh is due, so attaching fifty commands costs one update instead of fifty.
    CommandAttachedHooks.push_back([this](const QString&) {
        if (attachBatch_ > 0)
            attachBatchDirty_ = true;
        else
            UpdateEditCommands(CurrentPage);
    });
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
        // The remembered answer belongs to the old clipboard content and has to go before the
        // states are worked out again.
        clipboardUsable_.reset();
        UpdateEditCommands(CurrentPage);
    });
    // Qt runs these slots in the order they were connected, so tabChanged has finished when this
    // one starts. Unlike the first slot, it does not look at tabsUpdating_.
    connect(Blatt_Tabs, &QTabBar::currentChanged, this, [this] {
        UpdateEditCommands(CurrentPage);
        ShowGridLabel(CurrentIndex());
        ShowScaleLabels();
        RepaintRulers();
    });

    auto* next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
    connect(next, &QShortcut::activated, this, [this] { NextPage(false); });
    // With Shift held Qt reports the Tab key as Key_Backtab, so the short-cut has to name that
    // key.
    auto* prev = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), this);
    connect(prev, &QShortcut::activated, this, [this] { NextPage(true); });
}

void TForm1::buildMenus()
{
    Datei1 = menuBar()->addMenu(tr3("&Datei", "&File", "&Fichier"));
    Datei1->setObjectName(QStringLiteral("Datei1"));
    Neu1 = Datei1->addAction(tr3("&Neu", "&New", "&Nouveau"), QKeySequence(Qt::CTRL | Qt::Key_N), this,
                             [this] { NewDocumentCommand(); });
    Oeffnen = Datei1->addAction(tr3("&Öffnen...", "&Open...", "&Ouvrir..."), QKeySequence(Qt::CTRL | Qt::Key_O), this,
                                [this] { OeffnenClick(); });
    Speichern = Datei1->addAction(tr3("&Speichern", "&Save", "&Enregistrer"), QKeySequence(Qt::CTRL | Qt::Key_S),
                                  this, [this] { SpeichernClick(); });
    Speichernunter = Datei1->addAction(tr3("Speichern &unter...", "Save &as...", "Enregistrer &sous..."), this,
                                       [this] { SpeichernunterClick(); });
    QMenu* vorlage = Datei1->addMenu(tr3("Vorlage", "Template", "Modèle"));
    NeuvonVorlage1 = vorlage->addMenu(tr3("Neu von Vorlage", "New from template", "Nouveau depuis modèle"));
    AlsVorlageSpeichern1 = vorlage->addAction(tr3("Als Vorlage Speichern...", "Save as template...",
                                                  "Enregistrer comme modèle..."),
                                              this, [this] { AlsVorlageSpeichernClick(); });
    // Filled when the parent menu opens, not the sub-menu itself, because filling also decides
    // whether the sub-menu entry is enabled.
    connect(vorlage, &QMenu::aboutToShow, this, [this] { fillTemplateMenu(); });
    MruSeparator = Datei1->addSeparator();
    // Also the anchor before which fillRecentMenu inserts its entries, so it must exist before
    // that method runs.
    Beenden1 = Datei1->addAction(tr3("&Beenden", "E&xit", "&Quitter"), this, [this] { close(); });
    connect(Datei1, &QMenu::aboutToShow, this, [this] {
        // Recent files that went away are dropped when the menu opens.
        QStringList kept;
        for (const QString& f : Settings.RecentFiles)
            if (QFileInfo::exists(f))
                kept << f;
        Settings.RecentFiles = kept;
        // The actions carry positions in the list, and these shift when an entry is dropped, so
        // the menu must be rebuilt along with it.
        fillRecentMenu();
    });

    Blatt1 = menuBar()->addMenu(tr3("B&latt", "&Page", "&Page"));
    Blatt1->setObjectName(QStringLiteral("Blatt1"));
    // Puts the same page commands into the page menu and the tab bar's pop-up, so the two cannot
    // drift apart. It returns the "go to" sub-menu, which fills itself each time it opens.
    auto pageCommands = [this](QMenu* m) {
        m->addAction(tr3("&Neues Blatt...", "&Create new page..", "&Nouvelle page..."), this,
                     [this] { NewPageCommand(); });
        m->addAction(tr3("Blatt kopieren...", "Copy page...", "Copier page..."), this, [this] { CopyPageCommand(); });
        m->addAction(tr3("Blatt &löschen...", "&Delete page...", "&Effacer page..."), this,
                     [this] { DeletePageCommand(); });
        m->addAction(tr3("Sortieren...", "Sort...", "Trier..."), this, [this] { SortPagesCommand(); });
        QMenu* go = m->addMenu(tr3("Gehe zu Blatt", "Go to page", "Aller à la page"));
        connect(go, &QMenu::aboutToShow, this, [this, go] { fillGoToPageMenu(go); });
        return go;
    };
    GehezuBlatt1 = pageCommands(Blatt1);
    auto* tabPopup = new QMenu(this);
    tabPopup->setObjectName(QStringLiteral("Popup_Tab"));
    pageCommands(tabPopup);
    connect(Blatt_Tabs, &QWidget::customContextMenuRequested, this, [this, tabPopup](const QPoint& p) {
        // The clicked tab becomes current first, so that the commands act on the page under the
        // mouse. Beside the tabs tabAt gives -1 and the current page stays.
        const int i = Blatt_Tabs->tabAt(p);
        if (i >= 0)
            Blatt_Tabs->setCurrentIndex(i);
        tabPopup->popup(Blatt_Tabs->mapToGlobal(p));
    });

    QMenu* help = menuBar()->addMenu(QStringLiteral("&?"));
    help->setObjectName(QStringLiteral("Information1"));
    help->addAction(tr3("Inf&o...", "&About...", "&A propos..."), this, [this] { Info1Click(); });
}

void TForm1::fillRecentMenu()
{
    for (QAction* a : MruActions) {
        Datei1->removeAction(a);
        // Deletion waits for the event loop, so an action whose own signal is still being handled
        // is not destroyed under it.
        a->deleteLater();
    }
    MruActions.clear();
    for (int i = 0; i < Settings.RecentFiles.size(); ++i) {
        // Numbers start at 1 and the digit after the ampersand is the access key: entry 0 reads
        // "&1" followed by its path.
        auto* a = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(Settings.RecentFiles[i]), Datei1);
        // Holds the position, not the path, so it is right only as long as the list stays as it
        // was when the menu was filled.
        connect(a, &QAction::triggered, this, [this, i] { MRUListClick(i); });
        Datei1->insertAction(Beenden1, a);
        MruActions.push_back(a);
    }
    if (!MruActions.empty()) {
        // A separator between the recent files and "Exit".
        auto* sep = new QAction(Datei1);
        sep->setSeparator(true);
        Datei1->insertAction(Beenden1, sep);
        // The separator goes into the same list, so the next refill removes it with the files.
        MruActions.push_back(sep);
    }
}

void TForm1::fillTemplateMenu()
{
    NeuvonVorlage1->clear();
    const QDir dir(TemplatesFolder);
    // The pattern takes .wry as well as .wry7 files. A missing folder gives an empty list, which
    // disables the sub-menu below.
    const QStringList files = dir.entryList({QStringLiteral("*.wry*")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& f : files) {
        const QString path = dir.filePath(f);
        // The path is captured by value, since the loop's variable is gone when the entry is
        // clicked.
        NeuvonVorlage1->addAction(f, this, [this, path] { TemplateItemClick(path); });
    }
    NeuvonVorlage1->setEnabled(!files.isEmpty());
}

void TForm1::fillGoToPageMenu(QMenu* menu)
{
    menu->clear();
    for (int i = 0; i < int(Pages.size()); ++i) {
        const QString name = Pages[size_t(i)]->Page().PageName;
        // With page numbers on, the page at index 2 named "Motor" appears as "3: Motor".
        QAction* a = menu->addAction(G.TabPageNumbers ? QStringLiteral("%1: %2").arg(i + 1).arg(name) : name);
        a->setCheckable(true);
        a->setChecked(i == CurrentIndex());
        // The index stays right because the menu is filled afresh each time it opens.
        connect(a, &QAction::triggered, this, [this, i] { Blatt_Tabs->setCurrentIndex(i); });
    }
}

void TForm1::UpdateWindowTitle()
{
    // With "a.wry7" open the title reads "Wirla 7.0 - [a.wry7]"; a document without a file shows
    // the bare program name.
    setWindowTitle(CurrentFileName.isEmpty() ? kTitle : kTitle + QStringLiteral(" - [") + CurrentFileName + u']');
}

void TForm1::BindElementRepaints()
{
    G.ElementCanvas = viewCanvas_.get();
    // This function sits in G and may be called after the view is gone; the QPointer is null by
    // then and the call does nothing.
    G.InvalidateEditor = [view = QPointer<pf::ui::PaintBox>(PaintBox1)](const QRect& r) {
        // The view repaints as a whole (its overlays are drawn again on top);
        // a repaint already due covers every request until it runs.
        if (view && !view->pending() && r.normalized().intersects(view->rect()))
            view->invalidate();
    };
}

void TForm1::paintView(pf::Surface& surface)
{
    // Covers what lies outside the page, and the whole view when there is no page.
    surface.fill(pf::clGray);
    if (!CurrentPage)
        return;
    pf::Canvas canvas(surface);
    // Scrolling moves the page the other way: 120 to the right and 40 down gives the origin (-120,
    // -40).
    CurrentPage->Origin = QPoint(-ScrollBox_Editor->HorzPosition(), -ScrollBox_Editor->VertPosition());
    CurrentPage->ViewSize = surface.size();
    {
        // The page's own canvas while it paints (family tints are drawn on
        // screen only); what elements do while drawn asks for no repaint.
        const pf::ScopedValue pageCanvas(G.ElementCanvas, &canvas);
        const pf::ScopedValue quiet(G.NoInvalidate, uint8_t(1));
        CurrentPage->Paint(canvas);
        // Comes after the page, so that what the input object draws lies on top of the elements.
        if (PageInput)
            PageInput->Repainted(canvas);
    }
    // Gives the canvas used between paints the zoom and origin just drawn with, so what elements
    // work out on it matches the screen. It depends on Origin being set above.
    CurrentPage->SetMapping(*viewCanvas_);
}

void TForm1::updateRange()
{
    if (CurrentPage)
        ScrollBox_Editor->SetRange(CurrentPage->ControlSize());
    // The factor is shown times 500, so a zoom of 0.2 reads as 100 %.
    if (CurrentPage)
        L_Zoom->setText(QStringLiteral("Zoom: %1 %").arg(num::rndClamp(CurrentPage->Zoom() * 500.0)));
}

void TForm1::RefreshPage()
{
    updateRange();
    PaintBox1->invalidate();
}

void TForm1::ZoomWholePage()
{
    if (!CurrentPage)
        return;
    const TPage& p = CurrentPage->Page();
    // The lower limit of 50 keeps the zoom above zero while the window has no proper size yet.
    const double cw = std::max(50, ScrollBox_Editor->ClientWidth()), ch = std::max(50, ScrollBox_Editor->ClientHeight());
    // The smaller ratio wins, so that both directions fit. A page of 420 by 297 in a view of 1050
    // by 900 gives 1050 / 4200 = 0.25 and 900 / 2970 = 0.30; 0.25 is taken and shown as 125 %.
    const double z = std::min(cw / std::max(1, p.PageWidth * 10), ch / std::max(1, p.PageHeight * 10));
    CurrentPage->SetZoom(float(z));
    // The scroll range depends on the new zoom, so it is set before the positions go back to 0.
    updateRange();
    ScrollBox_Editor->SetHorzPosition(0);
    ScrollBox_Editor->SetVertPosition(0);
    PaintBox1->invalidate();
}

QImage TForm1::RenderWindow()
{
    // Carries out a repaint that is still due, so the picture shows the present state of the page.
    PaintBox1->flush();
    return grab().toImage();
}

void TForm1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Qt sends this event again whenever a hidden window is shown; the start-up steps must run
    // once.
    if (!firstShowPending_)
        return;
    firstShowPending_ = false;
    splash_ = shared::TInfoDlg::ShowSplash(Language, pf::ProgramDir() + QStringLiteral("TITEL.BMP"), this);
    // Keeps the page from painting at a passing size until the timer below has run.
    if (CurrentPage)
        CurrentPage->PaintLocked = 1;
    // The page appears at full-page zoom once the window has its size; the
    // command-line document opens after that.
    QTimer::singleShot(900, this, [this] {
        if (CurrentPage)
            CurrentPage->PaintLocked = 0;
        ZoomWholePage();
        FinishStartup();
        RefreshPage();
    });
    ScrollBox_Editor->setFocus();
}

void TForm1::FinishStartup()
{
    // The splash stays up while the document opens and is taken down afterwards.
    OpenCommandLineFile();
    delete splash_.data();
}

void TForm1::Info1Click()
{
    shared::TInfoDlg dlg(Language, this);
    dlg.LoadTitle(pf::ProgramDir() + QStringLiteral("TITEL.BMP"));
    dlg.exec();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // A refusal keeps the window open with nothing written and the auto-save timer still running.
    if (!WillsteNeu()) {
        event->ignore();
        return;
    }
    // Must come before the timer is stopped: WriteSettings stores whether the timer is active, so
    // the other order would save auto-save as switched off.
    WriteSettings();
    AutoSaveTimer->stop();
    event->accept();
}

// ---------------------------------------------------------------- settings

void TForm1::ReadSettings()
{
    // The qualified name picks the free function; without it the call would find this method.
    wirla::ReadSettings(Ini, Settings, DataFolder, Language);
    UpdateSettingControls();
    if (Settings.WindowMax) {
        setWindowState(Qt::WindowMaximized);
    } else {
        // The maximized state is left first, so that the stored position and size apply to a
        // normal window.
        setWindowState(Qt::WindowNoState);
        pf::ui::PlaceWindow(*this, Settings.WindowX, Settings.WindowY, Settings.WindowW, Settings.WindowH);
    }
    // At least one second: a stored 0 would make the timer fire without pause, and 200 becomes
    // 1000.
    AutoSaveTimer->setInterval(std::max(1000, Settings.AutoSaveInterval));
    if (Settings.AutoSave)
        AutoSaveTimer->start();
    else
        AutoSaveTimer->stop();
}

bool TForm1::WriteSettings()
{
    // For a maximized window the size to store is the one it returns to, not the size of the
    // screen.
    const QRect g = isMaximized() ? normalGeometry() : geometry();
    Settings.WindowX = g.x();
    Settings.WindowY = g.y();
    Settings.WindowW = g.width();
    Settings.WindowH = g.height();
    Settings.WindowMax = isMaximized() || (windowState() & Qt::WindowMaximized);
    // The running timer, not the Settings field, holds the truth about auto-save, so its state and
    // interval are copied back before writing.
    Settings.AutoSave = AutoSaveTimer->isActive();
    Settings.AutoSaveInterval = AutoSaveTimer->interval();
    wirla::WriteSettings(Ini, Settings);
    try {
        Ini.UpdateFile();
    } catch (const pf::Error& e) {
        // A failed write is reported and returned as false; closeEvent does not look at the
        // result, so the window still closes.
        showFileError(CannotWriteText(Ini.fileName()) + u'\r' + e.message(), false);
        return false;
    }
    return true;
}

void TForm1::DockLibraryPanel(QWidget* panel)
{
    auto* dock = new QDockWidget(this);
    dock->setObjectName(QStringLiteral("Bibo_dock"));
    dock->setAccessibleName(tr3("Bibliothek", "Library", "Librairie"));
    dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    // An empty widget in place of the title bar hides it, as the panel cannot be moved or closed
    // anyway.
    dock->setTitleBarWidget(new QWidget(dock));
    dock->setWidget(panel);
    addDockWidget(Qt::LeftDockWidgetArea, dock);
    // Takes the width from Settings, so the settings must have been read before the panel is
    // docked.
    resizeDocks({dock}, {Settings.BiboWidth}, Qt::Horizontal);
}

QStringList TForm1::WindowRunCommands()
{
    // Run by the window's own code rather than by a control: the page
    // pop-up fills its parent and child sub-menus, the link key follows a link.
    return {QStringLiteral("FillParentMenu"), QStringLiteral("FillChildMenu"), QStringLiteral("LinkFolgen1")};
}

// Returns an empty string when the name may be bound, otherwise the reason against it. The name
// must be new and not the window's own, and something must be able to run it: the window's code, a
// control in the caption table or an existing child object.
QString TForm1::CommandBindingFault(const QString& name) const
{
    if (commands_.count(name))
        return QStringLiteral("the command %1 is bound twice").arg(name);
    if (IsOwnCommand(name))
        return QStringLiteral("the command %1 is the window's own; another binding would never run").arg(name);
    // Accepted before the search below, which would find no control for these names.
    if (WindowRunCommands().contains(name))
        return {};
    for (const TCaption& c : MainWindowCaptions())
        if (HandlerOf(QLatin1String(c.Name)) == name)
            return {};
    // Just actions and widgets count, since other named children, such as a timer, cannot run a
    // command.
    for (const QObject* o : findChildren<QObject*>())
        if (!o->objectName().isEmpty() && (qobject_cast<const QAction*>(o) || o->isWidgetType()) &&
            HandlerOf(o->objectName()) == name)
            return {};
    return QStringLiteral("no control runs the command %1").arg(name);
}

void TForm1::SetCommand(const QString& name, std::function<void()> handler)
{
    if (const QString fault = CommandBindingFault(name); !fault.isEmpty()) {
        // Two units fighting over one command, or a binding nothing can
        // reach: a mistake in the program, never in the user's hands.
        qCritical("TForm1::SetCommand: %s", qPrintable(fault));
        // Stops a debug build at once. A release build goes on to the return, which leaves an
        // existing handler in place.
        Q_ASSERT_X(false, "TForm1::SetCommand", qPrintable(fault));
        return;
    }
    commands_[name] = std::move(handler);
    // The hooks run after the handler is stored, so HasCommand already gives the new answer inside
    // them.
    for (const auto& hook : CommandAttachedHooks)
        hook(name);
}

void TForm1::AttachInOneGo(const std::function<void()>& attach)
{
    {
        // A counter rather than a flag, so calls can nest: an inner call goes from 1 to 2 and back
        // to 1, and the refresh waits for the outermost. The scoped value also restores the count
        // if attach throws.
        pf::ScopedValue batch(attachBatch_, attachBatch_ + 1);
        attach();
    }
    // Refreshes once, and just when a command was really attached in the meantime.
    if (attachBatch_ == 0 && attachBatchDirty_) {
        attachBatchDirty_ = false;
        UpdateEditCommands(CurrentPage);
    }
}

bool TForm1::HasCommand(const QString& name) const
{
    auto it = commands_.find(name);
    // A name bound to an empty function counts as not there, in line with RunCommand.
    return it != commands_.end() && it->second;
}

bool TForm1::RunCommand(const QString& name)
{
    // Looks up with find, as the index operator would add an empty entry for an unknown name and
    // so block a later SetCommand.
    auto it = commands_.find(name);
    if (it == commands_.end() || !it->second)
        return false;
    // A copy: the handler may replace itself.
    const auto handler = it->second;
    handler();
    return true;
}

QStringList TForm1::CommandNames() const
{
    QStringList names;
    // Lists names with an empty handler too, unlike HasCommand.
    for (const auto& [name, handler] : commands_)
        names << name;
    return names;
}

}  // namespace wirla
