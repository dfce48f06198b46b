/*
 * Runs the main window of a circuit diagram editor: it owns the open pages, shows one of them in a
 * scrolled paint area and carries out the page and file commands. Pages holds one editor per tab
 * in tab order; CurrentPage is a bare pointer into it and is set to null before the editors are
 * freed. User switches go from the tab bar through tabChanged to ShowPage, while tabsUpdating_
 * mutes the tab signal when the code changes the tabs itself. Files pass through LoadDocument and
 * SaveDocument, whose callers keep the file name and the recent list. Menu commands that discard
 * the document ask WillsteNeu first.
 */
#include "wirla/editor/form1.h"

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
#include "shared/info_dlg.h"
#include "shared/scroll_box_ex.h"

#include <QAction>
#include <QApplication>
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
const QString kCaption = QStringLiteral("Wirla");
const QString kTitle = QStringLiteral("Wirla 7.0");

QString quoted(const QString& s) { return u'"' + s + u'"'; }

// The trailing slash matters to callers that append a file name directly, as ChooseOpenFile does.
// A relative name is resolved against the working directory first.
QString folderOf(const QString& fileName) { return pf::withTrailingSlash(QFileInfo(fileName).absolutePath()); }
}  // namespace

// The order of the steps counts. The language comes first because folder names and captions depend
// on it, the start values in G come before the first page and its tab caption, and the window is
// built before the settings are read, since these act on its geometry and on the timer.
TForm1::TForm1(const QString& dataFolder, int language, QWidget* parent) : QMainWindow(parent)
{
    // A negative argument means no choice was passed in, so the stored language is read. Other
    // values are forced into 0 to 2, so 5 becomes 2.
    Language = language < 0 ? pf::ReadLanguageIndex() : std::clamp(language, 0, 2);
    DataFolder = dataFolder.isEmpty() ? pf::SettingsDir(QStringLiteral("Wirla70"))
                                      : pf::withTrailingSlash(dataFolder);
    // Creates missing parent folders too, and does nothing when the folder is already there.
    QDir().mkpath(DataFolder);
    TemplatesFolder = DataFolder + (Language == 0 ? QStringLiteral("Vorlagen/") : QStringLiteral("Templates/"));

    // Program-wide start values; the settings file replaces most of them.
    G.Language = uint8_t(Language);
    G.FileVersion = kCurrentVersion;
    G.HeaderMagic = QStringLiteral("WIRLA70");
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

    // The file and page dialogs sit behind function members that the commands call, so a
    // replacement can answer without opening a window. An empty string stands for Cancel in both
    // file choosers.
    ChooseOpenFile = [this](const QString& folder, const QString& name) {
        const QString filter = tr3("Alle Schaltpläne (*.wry*);;Nur 7.0 Schaltpläne (*.wry7);;Nur alte Schaltpläne (*.wry)",
                                   "All circuit diagrams (*.wry*);;Only 7.0 circuit diagrams (*.wry7);;Only old "
                                   "circuit diagrams (*.wry)",
                                   "Tout schémas (*.wry*);;Seuls les 7.0 schémas (*.wry7);;Seuls les anciens schémas "
                                   "(*.wry)");
        // The name is glued to the folder, which therefore has to end in a slash. When the folder
        // has gone, the bare name is passed and the dialog falls back to the working directory.
        return QFileDialog::getOpenFileName(this, {}, QDir(folder).exists() ? folder + name : name, filter);
    };
    ChooseSaveFile = [this](const QString& folder, const QString& name) {
        const QString filter = tr3("Schaltpläne (*.wry7)", "Circuit diagrams (*.wry7)", "Schémas (*.wry7)");
        QFileDialog dlg(this, {}, QDir(folder).exists() ? folder : QString(), filter);
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        // Added only when the typed name has no suffix: "lamp" becomes "lamp.wry7", but "lamp.wry"
        // stays as typed, which is why SpeichernunterClick checks for the old extension
        // afterwards.
        dlg.setDefaultSuffix(QStringLiteral("wry7"));
        dlg.selectFile(name);
        return dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty() ? dlg.selectedFiles().first()
                                                                                 : QString();
    };
    // Returns the list index the new page shall end up at, ready for MovePage, or nothing for
    // Cancel.
    ChooseInsertIndex = [this](int pageCount, int currentTab) -> std::optional<int> {
        TBlattEinfuegenDlg dlg(Language, pageCount, currentTab, this);
        if (dlg.exec() != QDialog::Accepted)
            return std::nullopt;
        return InsertTargetIndex(dlg.Position(), dlg.PageNumber(), pageCount);
    };
    // Returns the page names in their new order, or nothing for Cancel. SortPagesCommand turns
    // that order into exchanges of the editors.
    ChoosePageOrder = [this](const QStringList& names) -> std::optional<QStringList> {
        TBlattSortierenDlg dlg(Language, names, this);
        if (dlg.exec() != QDialog::Accepted)
            return std::nullopt;
        return dlg.Names();
    };

    // AddPage uses the tab bar, the scroll box and the paint box at once, so the widgets have to
    // exist before it. The maximized state set here is provisional, as ReadSettings may replace
    // it.
    buildWindow();
    AddPage(tr3("Neues Blatt", "New page", "Nouvelle page"));
    UpdateWindowTitle();
    setWindowState(Qt::WindowMaximized);

    Ini = pf::IniFile(DataFolder + QStringLiteral("WIRLA70.INI"));
    ReadSettings();
    // Configured default folders win over the remembered ones when they exist.
    if (!Settings.DefaultDrawingsFolder.isEmpty() && QDir(Settings.DefaultDrawingsFolder).exists())
        Settings.DrawingsFolder = Settings.DefaultDrawingsFolder;
    if (!Settings.DefaultFormSheetFolder.isEmpty() && QDir(Settings.DefaultFormSheetFolder).exists())
        Settings.FormSheetFolder = Settings.DefaultFormSheetFolder;
    if (!Settings.DefaultExportFolder.isEmpty() && QDir(Settings.DefaultExportFolder).exists())
        Settings.ExportFolder = Settings.DefaultExportFolder;
    // The first page got its tab before the settings were read, so the captions are built again
    // with the values now in force.
    UpdateTabCaptions();
    fillRecentMenu();
    try {
        TextConstants.Load(DataFolder + QStringLiteral("USERTEXT.DAT"));
    } catch (const pf::Error& e) {
        // The list stays empty; the next save of the list reports a lasting problem.
        showFileError(e.message(), false);
    }
    // Comes last so that the controls created above already exist.
    pf::ui::NameControls(this);
}

TForm1::~TForm1()
{
    // The pointer goes before the editors it points into, so no code run while they are freed can
    // reach a dead page through it.
    CurrentPage = nullptr;
    Pages.clear();
}

// Picks the text by Language: 0 German, 1 English, 2 French. Messages with inserted names
// elsewhere make the same choice by hand.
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
    // Scrolling moves no pixels by itself. paintView reads the scroll position afresh, so asking
    // for a repaint is enough here and on a resize.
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
    // Qt sends this signal for changes made by code as well, for example when the first tab is
    // added. Without the flag, rebuilding the tabs would start a page switch while the list and
    // the tabs still differ.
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
    // The timer is only connected here; ReadSettings gives it the interval and starts or stops it.
    connect(AutoSaveTimer, &QTimer::timeout, this, [this] { AutoSave(); });

    // The tab bar has to exist by now, because buildMenus attaches the context menu to it.
    buildMenus();

    auto* next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
    connect(next, &QShortcut::activated, this, [this] { NextPage(false); });
    // Qt reports Shift+Tab as the separate key Backtab, so the backward shortcut has to name that
    // key rather than Tab.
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
    // Filled when the parent menu opens, not the submenu, so that "New from template" is already
    // greyed out when the folder holds no templates.
    connect(vorlage, &QMenu::aboutToShow, this, [this] { fillTemplateMenu(); });
    MruSeparator = Datei1->addSeparator();
    Beenden1 = Datei1->addAction(tr3("&Beenden", "E&xit", "&Quitter"), this, [this] { close(); });
    connect(Datei1, &QMenu::aboutToShow, this, [this] {
        // Recent files that went away are dropped when the menu opens.
        QStringList kept;
        for (const QString& f : Settings.RecentFiles)
            if (QFileInfo::exists(f))
                kept << f;
        // The menu entries remember positions in this list, so shortening it has to be followed by
        // a rebuild of the menu.
        Settings.RecentFiles = kept;
        fillRecentMenu();
    });

    Blatt1 = menuBar()->addMenu(tr3("B&latt", "&Page", "&Page"));
    Blatt1->setObjectName(QStringLiteral("Blatt1"));
    // Builds the same page commands into two menus, the one in the menu bar and the popup of the
    // tabs. Both get their own "Go to page" submenu, filled when it opens, so page names and the
    // check mark are current.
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
        const int i = Blatt_Tabs->tabAt(p);
        // The commands in the popup act on the current page, so the tab under the mouse is made
        // current before the popup opens. A click beside the tabs gives -1 and leaves the page as
        // it is.
        if (i >= 0)
            Blatt_Tabs->setCurrentIndex(i);
        tabPopup->popup(Blatt_Tabs->mapToGlobal(p));
    });

    QMenu* help = menuBar()->addMenu(QStringLiteral("&?"));
    help->setObjectName(QStringLiteral("Information1"));
    help->addAction(tr3("Inf&o...", "&About...", "&A propos..."), this, [this] { Info1Click(); });

    auto* tools = addToolBar(QStringLiteral("ToolBar1"));
    tools->setObjectName(QStringLiteral("ToolBar1"));
    tools->setMovable(false);
    // The toolbar shares the action with the menu, so both run the same command. The button exists
    // only after addAction, so its names are set last.
    auto addTool = [&](QAction* a, QStyle::StandardPixmap icon, const char* name, const QString& hint) {
        a->setIcon(style()->standardIcon(icon));
        a->setToolTip(hint);
        tools->addAction(a);
        if (QWidget* w = tools->widgetForAction(a)) {
            w->setObjectName(QLatin1String(name));
            w->setAccessibleName(hint);
        }
    };
    addTool(Neu1, QStyle::SP_FileIcon, "TB_Neu", tr3("Neu", "New", "Nouveau"));
    addTool(Oeffnen, QStyle::SP_DialogOpenButton, "TB_Open", tr3("Öffnen", "Open", "Ouvrir"));
    addTool(Speichern, QStyle::SP_DialogSaveButton, "TB_Save", tr3("Speichern", "Save", "Enregistrer"));
}

void TForm1::fillRecentMenu()
{
    for (QAction* a : MruActions) {
        Datei1->removeAction(a);
        // Deleted later rather than at once, because this can run inside the triggered signal of
        // one of these very actions: MRUListClick opens the file, and OpenFile rebuilds the menu.
        a->deleteLater();
    }
    MruActions.clear();
    for (int i = 0; i < Settings.RecentFiles.size(); ++i) {
        // The number after the ampersand is the access key, so the first entry reads "&1" followed
        // by its path and is reached with the key 1.
        auto* a = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(Settings.RecentFiles[i]), Datei1);
        // The entry keeps its index, not the file name, so it is right only as long as the menu is
        // rebuilt after a change of the list.
        connect(a, &QAction::triggered, this, [this, i] { MRUListClick(i); });
        Datei1->insertAction(Beenden1, a);
        MruActions.push_back(a);
    }
    if (!MruActions.empty()) {
        // A separator between the recent files and "Exit".
        auto* sep = new QAction(Datei1);
        sep->setSeparator(true);
        Datei1->insertAction(Beenden1, sep);
        // Kept with the file entries so that the next rebuild removes the separator too; otherwise
        // separators would pile up.
        MruActions.push_back(sep);
    }
}

void TForm1::fillTemplateMenu()
{
    NeuvonVorlage1->clear();
    const QDir dir(TemplatesFolder);
    // The pattern takes both the old "wry" and the new "wry7" extension. A folder that does not
    // exist gives an empty list.
    const QStringList files = dir.entryList({QStringLiteral("*.wry*")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& f : files) {
        const QString path = dir.filePath(f);
        NeuvonVorlage1->addAction(f, this, [this, path] { TemplateItemClick(path); });
    }
    NeuvonVorlage1->setEnabled(!files.isEmpty());
}

void TForm1::fillGoToPageMenu(QMenu* menu)
{
    menu->clear();
    for (int i = 0; i < int(Pages.size()); ++i) {
        const QString name = Pages[size_t(i)]->Page().PageName;
        QAction* a = menu->addAction(G.TabPageNumbers ? QStringLiteral("%1: %2").arg(i + 1).arg(name) : name);
        a->setCheckable(true);
        a->setChecked(i == CurrentIndex());
        // Goes through the tab bar instead of ShowPage, so tabChanged stores the scroll position
        // and hands over the tool. The index holds because the menu is filled anew at the next
        // opening.
        connect(a, &QAction::triggered, this, [this, i] { Blatt_Tabs->setCurrentIndex(i); });
    }
}

void TForm1::UpdateWindowTitle()
{
    setWindowTitle(CurrentFileName.isEmpty() ? kTitle : kTitle + QStringLiteral(" - [") + CurrentFileName + u']');
}

void TForm1::paintView(pf::Surface& surface)
{
    // The grey shows wherever the page does not cover the view, and fills it wholly when there is
    // no page.
    surface.fill(pf::clGray);
    if (!CurrentPage)
        return;
    pf::Canvas canvas(surface);
    // The page is drawn shifted against the scroll position: scrolled by 120 and 40, its origin
    // lies at -120, -40. It is set at this point in each paint, so scrolling code need not tell
    // the editor.
    CurrentPage->Origin = QPoint(-ScrollBox_Editor->HorzPosition(), -ScrollBox_Editor->VertPosition());
    CurrentPage->ViewSize = surface.size();
    G.ElementCanvas = nullptr;
    CurrentPage->Paint(canvas);
}

void TForm1::updateRange()
{
    // The scroll range depends on the page size and the zoom, so this has to run after a change of
    // either or of the page.
    if (CurrentPage)
        ScrollBox_Editor->SetRange(CurrentPage->ControlSize());
    // The label counts a zoom factor of 0.2 as 100 percent, since 0.2 * 500 = 100. The status
    // callback in connectPage uses the same factor, and the two have to agree.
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
    // The lower limits keep the zoom above zero while the window has no usable size yet; the limit
    // of 1 below avoids a division by zero for an empty page.
    const double cw = std::max(50, ScrollBox_Editor->ClientWidth()), ch = std::max(50, ScrollBox_Editor->ClientHeight());
    // The smaller ratio wins so that both directions fit. With a client area of 1000 by 700 and a
    // page of 297 by 210, the ratios are 1000 / 2970 = 0.337 and 700 / 2100 = 0.333, so the zoom
    // is 0.333.
    const double z = std::min(cw / std::max(1, p.PageWidth * 10), ch / std::max(1, p.PageHeight * 10));
    CurrentPage->SetZoom(float(z));
    updateRange();
    ScrollBox_Editor->SetHorzPosition(0);
    ScrollBox_Editor->SetVertPosition(0);
    PaintBox1->invalidate();
}

QImage TForm1::RenderWindow()
{
    // Pending paint is carried out first, so that the picture shows the current state of the page.
    PaintBox1->flush();
    return grab().toImage();
}

void TForm1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The window can be shown again later, so the splash and the delayed start are tied to the
    // first time.
    if (!firstShowPending_)
        return;
    firstShowPending_ = false;
    splash_ = shared::TInfoDlg::ShowSplash(Language, pf::ProgramDir() + QStringLiteral("TITEL.BMP"), this);
    if (CurrentPage)
        CurrentPage->PaintLocked = 1;
    // The page appears at full-page zoom once the window has its size; the
    // command-line document opens after that.
    QTimer::singleShot(900, this, [this] {
        // The lock set above is lifted before the zoom is set. The page is fitted first and the
        // document opened second, so a document loaded here keeps its own zoom and scroll
        // position.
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
    OpenCommandLineFile();
    // The splash stays up while the file loads. Deleting is harmless when the pointer is already
    // null.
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
    // Cancel, or a save that did not succeed, keeps the window open. The settings are written only
    // once closing is certain, and a failure to write them is reported but does not hold the
    // window back.
    if (!WillsteNeu()) {
        event->ignore();
        return;
    }
    // Has to come before the timer is stopped, because WriteSettings takes the auto save option
    // from whether the timer is running. The other way round it would be stored as off.
    WriteSettings();
    AutoSaveTimer->stop();
    event->accept();
}

// ------------------------------------------------------------------- pages

int TForm1::CurrentIndex() const
{
    // Searches by editor address, so the answer stays right when pages are moved or exchanged. It
    // is -1 while CurrentPage is null.
    for (size_t i = 0; i < Pages.size(); ++i)
        if (Pages[i].get() == CurrentPage)
            return int(i);
    return -1;
}

void TForm1::connectPage(TEditor& ed)
{
    // The editor's links to the window are made here, so an editor created for Pages has to pass
    // through this before use. Without it the view would not repaint on the editor's change
    // callback.
    ed.OnTabKey = [this](TEditor*) { NextPage(QApplication::keyboardModifiers() & Qt::ShiftModifier); };
    ed.OnStatus = [this](TEditor*, const QString&, const QString&, const QString&, const QString&, float zoom, QPoint) {
        if (L_Zoom)
            L_Zoom->setText(QStringLiteral("Zoom: %1 %").arg(num::rndClamp(zoom * 500.0)));
    };
    // Only repaints. Editing is recognised as a change by IsChanged through the undo stack, so
    // DocumentModified is not touched here.
    ed.OnChange = [this](TEditor*) { PaintBox1->invalidate(); };
}

void TForm1::saveScrollPosition()
{
    if (!CurrentPage)
        return;
    // The position lives in the page itself, so it comes back on a later page switch. It has to be
    // stored before CurrentPage changes.
    CurrentPage->Page().ScrollX = ScrollBox_Editor->HorzPosition();
    CurrentPage->Page().ScrollY = ScrollBox_Editor->VertPosition();
}

void TForm1::restoreScrollPosition()
{
    if (!CurrentPage)
        return;
    // The range comes first, since the stored position may lie outside the range of the page shown
    // before.
    updateRange();
    ScrollBox_Editor->SetHorzPosition(CurrentPage->Page().ScrollX);
    ScrollBox_Editor->SetVertPosition(CurrentPage->Page().ScrollY);
}

QString TForm1::TabCaption(int index) const
{
    const QString name = Pages[size_t(index)]->Page().PageName;
    // Page 2 named "Power" gives "2: Power " with numbers on and "Power " without. The index has
    // to be valid, as it is not checked.
    return G.TabPageNumbers ? QStringLiteral("%1: %2 ").arg(index + 1).arg(name) : name + u' ';
}

void TForm1::UpdateTabCaptions()
{
    // Brings the tabs in line with Pages. The flag stays set until the method returns, so adding,
    // removing and selecting tabs below starts no page switch.
    pf::ScopedValue guard(tabsUpdating_, true);
    // Only the surplus or missing tabs are removed or added; the remaining ones just get new
    // texts, whatever page they stood for before.
    while (Blatt_Tabs->count() > int(Pages.size()))
        Blatt_Tabs->removeTab(Blatt_Tabs->count() - 1);
    while (Blatt_Tabs->count() < int(Pages.size()))
        Blatt_Tabs->addTab(QString());
    for (int i = 0; i < int(Pages.size()); ++i) {
        Blatt_Tabs->setTabText(i, TabCaption(i));
        Blatt_Tabs->setTabToolTip(i, Pages[size_t(i)]->Page().PageDescription);
    }
    const int cur = CurrentIndex();
    // Skipped while there is no current page, as in RemovePageAt, which chooses the next page
    // afterwards with ShowPage.
    if (cur >= 0)
        Blatt_Tabs->setCurrentIndex(cur);
}

void TForm1::ShowPage(int index)
{
    // An index outside the list is ignored. The scroll position of the page being left is not
    // stored here; tabChanged and AddPage do that before they switch.
    if (index < 0 || index >= int(Pages.size()))
        return;
    CurrentPage = Pages[size_t(index)].get();
    // The zoom is also kept in the program-wide state, which has to follow the page shown.
    G.ZoomX = G.ZoomY = CurrentPage->Zoom();
    restoreScrollPosition();
    {
        // Selecting the tab would otherwise call tabChanged, and that would come back here.
        pf::ScopedValue guard(tabsUpdating_, true);
        Blatt_Tabs->setCurrentIndex(index);
    }
    PaintBox1->invalidate();
}

void TForm1::tabChanged(int index)
{
    // The chosen tool belongs to the user's work, not to the page, so it is carried from the old
    // editor to the new one. The selection is not carried over and is dropped on the page being
    // left.
    uint8_t tool = 0;
    if (CurrentPage) {
        saveScrollPosition();
        CurrentPage->DeselectAll();
        tool = CurrentPage->Tool;
    }
    // The tab bar reports -1 when it has no tab left, so there is no page to show then.
    if (index >= 0) {
        ShowPage(index);
        CurrentPage->Tool = tool;
    }
}

void TForm1::AddPage(const QString& name)
{
    // Appends a page and makes it current. The document is not marked as modified here: the
    // constructor and NewDocumentCommand need a clean one, so NewPageCommand sets the flag itself.
    uint8_t tool = 0;
    if (CurrentPage) {
        saveScrollPosition();
        tool = CurrentPage->Tool;
    }
    auto ed = std::make_unique<TEditor>();
    ed->Page().PageName = CutToBytes(name, kPageNameLength);
    ed->Tool = tool;
    connectPage(*ed);
    Pages.push_back(std::move(ed));
    // Set before the captions are updated, so that the new tab is the one selected.
    CurrentPage = Pages.back().get();
    UpdateTabCaptions();
    ShowPage(int(Pages.size()) - 1);
    ZoomWholePage();
}

void TForm1::RemovePageAt(int index)
{
    if (index < 0 || index >= int(Pages.size()))
        return;
    // Both values are taken before the page is erased, since afterwards neither its address nor
    // the old index can be looked up.
    const bool wasCurrent = Pages[size_t(index)].get() == CurrentPage;
    const int cur = CurrentIndex();
    // The current page may be the one about to be freed, so nothing may point to it during the
    // erase and the update of the tabs.
    CurrentPage = nullptr;
    Pages.erase(Pages.begin() + index);
    UpdateTabCaptions();
    if (!Pages.empty()) {
        // Keeps the same page in view unless it was the one removed. With page 3 current, removing
        // page 1 shows index 2; with page 1 current, removing page 3 keeps 1. Removing the current
        // last of five pages, index 4, shows min(4, 3) = 3.
        const int next = wasCurrent ? std::min(index, int(Pages.size()) - 1) : (cur > index ? cur - 1 : cur);
        ShowPage(next);
    } else {
        PaintBox1->invalidate();
    }
}

void TForm1::MovePage(int from, int to)
{
    if (from == to || from < 0 || from >= int(Pages.size()))
        return;
    // The target is the index the page has after the move. With A B C D, moving 3 to 1 gives A D B
    // C, and moving 0 to 2 gives B C A D. CurrentPage needs no change, because only the owning
    // pointers move.
    to = std::clamp(to, 0, int(Pages.size()) - 1);
    auto ed = std::move(Pages[size_t(from)]);
    Pages.erase(Pages.begin() + from);
    Pages.insert(Pages.begin() + to, std::move(ed));
    UpdateTabCaptions();
}

void TForm1::NextPage(bool backwards)
{
    const int n = int(Pages.size());
    if (n == 0)
        return;
    // Wraps around at both ends. Adding n - 1 instead of subtracting 1 keeps the remainder from
    // going negative: from page 0 of 3 backwards, (0 + 2) % 3 = 2.
    const int i = (CurrentIndex() + (backwards ? n - 1 : 1)) % n;
    Blatt_Tabs->setCurrentIndex(i);
}

void TForm1::NewPageCommand()
{
    // Asked before anything is created, so Cancel leaves the document and its modified flag alone.
    const std::optional<int> target = ChooseInsertIndex(int(Pages.size()), CurrentIndex());
    if (!target)
        return;
    AddPage(tr3("Neues Blatt", "New page", "Nouvelle page"));
    // AddPage appends, so the page is then moved from the end to the chosen place. CurrentPage
    // still points to it, which is how its new index is found for ShowPage.
    MovePage(int(Pages.size()) - 1, *target);
    ShowPage(CurrentIndex());
    DocumentModified = true;
}

void TForm1::CopyPageCommand()
{
    if (!CurrentPage)
        return;
    const std::optional<int> target = ChooseInsertIndex(int(Pages.size()), CurrentIndex());
    if (!target)
        return;
    // Stored before the page is written, so the copy carries the current scroll position.
    saveScrollPosition();
    // The page is copied by writing it to memory and reading it back, so original and copy share
    // no elements. Reader and writer have to use the same version and the same library flag.
    pf::BinaryWriter w;
    WritePage(w, CurrentPage->Page(), false);
    pf::BinaryReader r(w.data());
    std::unique_ptr<TPage> copy = ReadPage(r, false, kCurrentVersion);
    // The prefix makes the name longer, so the whole is cut to the limit again.
    copy->PageName = CutToBytes(tr3("Kopie von ", "Copy of ", "Copie de ") + copy->PageName, kPageNameLength);
    auto ed = std::make_unique<TEditor>(std::move(copy));
    ed->Tool = CurrentPage->Tool;
    connectPage(*ed);
    Pages.push_back(std::move(ed));
    CurrentPage = Pages.back().get();
    MovePage(int(Pages.size()) - 1, *target);
    ShowPage(CurrentIndex());
    // Links between elements on different pages may depend on the new page, so this runs after it
    // is in its final place.
    if (OnRelinkParents)
        OnRelinkParents();
    DocumentModified = true;
}

void TForm1::DeletePageCommand()
{
    // The rest of the window expects a page to be there, so the last one is refused before the
    // question is asked.
    if (Pages.size() < 2) {
        pf::ui::showMessage(this, kCaption,
                            tr3("Das letzte Blatt kann nicht gelöscht werden.", "You can not delete the last page.",
                                "Vous ne pouvez pas effacer la dernière page."));
        return;
    }
    const int i = CurrentIndex();
    if (i < 0)
        return;
    const QString name = Pages[size_t(i)]->Page().PageName;
    const QString text = Language == 1   ? QStringLiteral("Delete page \"%1\" ?").arg(name)
                         : Language == 2 ? QStringLiteral("Effacer page \"%1\" ?").arg(name)
                                         : QStringLiteral("Blatt \"%1\" wirklich löschen?").arg(name);
    if (pf::ui::ask(this, kCaption, text, pf::ui::Yes | pf::ui::No, pf::ui::Yes) != pf::ui::Yes)
        return;
    RemovePageAt(i);
    DocumentModified = true;
}

void TForm1::SortPagesCommand()
{
    QStringList names;
    for (const auto& p : Pages)
        names << p->Page().PageName;
    const std::optional<QStringList> order = ChoosePageOrder(names);
    // A list of another length cannot be an order of these pages, so it is treated like Cancel.
    if (!order || order->size() != names.size())
        return;
    // Exchanging the owning pointers does not move the editors themselves, so this address still
    // names the page in view, wherever it lands in the list.
    TEditor* current = CurrentPage;
    // The exchanges are applied one after the other, so a later pair refers to the order left by
    // the earlier ones.
    for (auto [i, j] : SortExchanges(names, *order))
        std::swap(Pages[size_t(i)], Pages[size_t(j)]);
    CurrentPage = current;
    UpdateTabCaptions();
    ShowPage(CurrentIndex());
    DocumentModified = true;
}

void TForm1::NewDocumentCommand()
{
    if (!WillsteNeu())
        return;
    // Has to be null before AddPage, which would otherwise store the scroll position in a page
    // that is already freed.
    CurrentPage = nullptr;
    Pages.clear();
    AddPage(firstPageName());
    CurrentFileName.clear();
    UpdateWindowTitle();
    UserVars.Clear();
    // Cleared last, so that the fresh document counts as unchanged.
    DocumentModified = false;
}

// ------------------------------------------------------------------- files

TDocument TForm1::documentHeader() const
{
    TDocument doc;
    doc.UserVariables = UserVars.Variables();
    doc.CompPageNumbers = G.CompPageNumbers;
    doc.TabPageNumbers = G.TabPageNumbers;
    // Without a current page the index would be -1, so the first page is stored instead.
    doc.CurrentPage = std::max(0, CurrentIndex());
    return doc;
}

std::vector<const TPage*> TForm1::pagePointers() const
{
    // The pointers own nothing and hold only until Pages changes; their order is that of the tabs.
    std::vector<const TPage*> out;
    for (const auto& p : Pages)
        out.push_back(&p->Page());
    return out;
}

void TForm1::showFileError(const QString& text, bool error)
{
    pf::ui::showMessage(this, kCaption, text, error ? pf::ui::MsgIcon::Error : pf::ui::MsgIcon::Information);
}

bool TForm1::SaveDocument(const QString& fileName, bool isLibrary, bool currentPageOnly, bool formSheet)
{
    // The view's scroll position goes into the page first, so that the file gets it.
    // CurrentFileName is not changed in this method, which lets backups and templates use it as
    // well.
    saveScrollPosition();
    // When several flags are set, form sheet wins over library and library over single page.
    const TContainerKind kind = formSheet       ? TContainerKind::FormSheet
                                : isLibrary       ? TContainerKind::Library
                                : currentPageOnly ? TContainerKind::SinglePage
                                                  : TContainerKind::Document;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        pf::saveFileAtomically(fileName, WriteDocument(documentHeader(), pagePointers(), kind));
    } catch (const pf::Error&) {
        // The normal cursor comes back before the message box opens. On this path the history, the
        // modified flag and the remembered folders are left as they were.
        QApplication::restoreOverrideCursor();
        const QString q = quoted(fileName);
        showFileError(tr3("Die Datei %1 kann nicht geschrieben werden.", "The file %1 can not be written.",
                          "Le fichier %1 n´a pas pu être sauvé.")
                          .arg(q),
                      false);
        return false;
    }
    QApplication::restoreOverrideCursor();
    // Only a committed file clears the history and the modified flag.
    if (formSheet) {
        Settings.FormSheetFolder = folderOf(fileName);
        return true;
    }
    // A library or a single page does not hold the whole document, so its history stays.
    // Autosaving also covers templates: both write a copy under another name, and the open
    // document still differs from its own file.
    if (kind == TContainerKind::Document && !Autosaving) {
        for (const auto& p : Pages)
            p->ClearUndo();
        DocumentModified = false;
    }
    // The next file dialog starts in this folder. AutoSave and AlsVorlageSpeichernClick put the
    // old value back afterwards.
    if (!isLibrary)
        Settings.DrawingsFolder = folderOf(fileName);
    return true;
}

bool TForm1::CheckUserVariable(const QString& name, const QString& value)
{
    // Returns true when the caller has to add the variable, false when the name exists already and
    // its value has been kept or replaced here. An empty name matches no row and so returns true.
    bool found = false;
    for (TUserVariable& row : UserVars.Rows) {
        // Names are compared without regard to case, so "Title" and "TITLE" are the same variable.
        // Rows without a name are passed over.
        if (row.Name.isEmpty() || row.Name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        found = true;
        // An equal value needs no question. The search goes on, so a further row with the same
        // name is treated too.
        if (row.Value == value)
            continue;
        const QString qn = quoted(name), qv = quoted(value);
        const QString text = Language == 1   ? QStringLiteral("The variable %1 is already defined.\rReplace with the new content %2 ?")
                             : Language == 2 ? QStringLiteral("La variable %1 est déjà définie.\rRemplacer avec la nouvelle valeur %2 ?")
                                             : QStringLiteral("Die Variable %1 ist bereits definiert.\rSoll der neue Inhalt %2 übernommen werden?");
        if (pf::ui::ask(this, kCaption, text.arg(qn, qv), pf::ui::Yes | pf::ui::No, pf::ui::Yes) == pf::ui::Yes)
            row.Value = value;
    }
    return !found;
}

void TForm1::replaceDocument(TDocument& doc, const QString& fileName)
{
    // Emptied first, so the old document's variables raise no questions; one can only come up for
    // a name that occurs twice in the file itself.
    UserVars.Clear();
    for (const TUserVariable& v : doc.UserVariables)
        if (CheckUserVariable(v.Name, v.Value))
            UserVars.Add(v);
    // A file without options leaves the current ones alone. This comes before the tab captions,
    // which depend on TabPageNumbers.
    if (doc.HasOptions) {
        G.CompPageNumbers = doc.CompPageNumbers;
        G.TabPageNumbers = doc.TabPageNumbers;
    }
    // Read before the old editors are freed, so the tool survives the change of document.
    const uint8_t tool = CurrentPage ? CurrentPage->Tool : 0;
    CurrentPage = nullptr;
    Pages.clear();
    for (auto& p : doc.Pages) {
        // The page is moved out of the document, which must not be used for its pages after this
        // loop.
        auto ed = std::make_unique<TEditor>(std::move(p));
        connectPage(*ed);
        Pages.push_back(std::move(ed));
    }
    UpdateTabCaptions();
    // The stored index may not fit the pages: 7 with three pages becomes 2. The document has to
    // hold at least one page, because CurrentPage is used without a check right after.
    ShowPage(std::clamp<int>(doc.CurrentPage, 0, int(Pages.size()) - 1));
    CurrentPage->Tool = tool;
    CurrentPage->SetZoom(CurrentPage->Zoom());
    // Repeated after SetZoom, because the range depends on the zoom and the position has to be set
    // within the final range.
    restoreScrollPosition();
    DocumentModified = false;
    Settings.DrawingsFolder = folderOf(fileName);
    // Parent links are rebuilt before they are marked, and both wait until the editors are in
    // place.
    if (OnRelinkParents)
        OnRelinkParents();
    if (OnMarkParents)
        OnMarkParents();
}

bool TForm1::LoadDocument(const QString& fileName, bool isLibrary, bool append, bool formSheet)
{
    // On the error paths, makes sure the window is not left without a page. Pages already open
    // stay, since nothing is replaced until the file has been read completely.
    auto keepAPage = [this] {
        if (Pages.empty())
            AddPage(firstPageName());
    };
    QByteArray data;
    QString error;
    if (!pf::readWholeFile(fileName, data, error)) {
        showFileError(fileName + QStringLiteral(": ") + error, true);
        keepAPage();
        return false;
    }
    TReadOptions o;
    // The same order of precedence as in SaveDocument. An appended file is read as a single page.
    o.Kind = formSheet ? TContainerKind::FormSheet
             : isLibrary ? TContainerKind::Library
             : append    ? TContainerKind::SinglePage
                         : TContainerKind::Document;
    o.FileName = fileName;
    o.CompPageNumbers = G.CompPageNumbers;
    TReadResult res;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // The flag is raised only while the file is being read and falls back on an exception as
        // well.
        pf::ScopedValue loading(Loading, true);
        res = ReadDocument(data, o);
    } catch (const pf::Error& e) {
        QApplication::restoreOverrideCursor();
        showFileError(e.message(), true);
        keepAPage();
        return false;
    }
    QApplication::restoreOverrideCursor();
    if (res.Status == TReadStatus::Foreign) {
        keepAPage();
        showFileError(Language == 1   ? fileName + QStringLiteral(" has not the Wirla file format.")
                      : Language == 2 ? fileName + QStringLiteral(" n´est pas un fichier au format Wirla.")
                                      : fileName + QStringLiteral(" ist keine Wirla Datei"),
                      true);
        return false;
    }
    if (res.Status == TReadStatus::TooNew) {
        keepAPage();
        const QString q = quoted(QFileInfo(fileName).fileName());
        // The file stores its version times ten, so 80 is shown as version 8.
        const int n = num::rndClamp(res.Version / 10.0);
        const QString text =
            Language == 1 ? QStringLiteral("%1\rwas created with a newer version of Wirla (Version %2).\r\rYour version of "
                                           "Wirla is not able to open this file.")
            : Language == 2
                ? QStringLiteral("%1\ra été crée avec une version plus récente de Wirla (Version %2).\r\rVotre version de "
                                 "Wirla n’est pas capable d’ouvrir ce fichier.")
                : QStringLiteral("%1\rwurde mit einer neueren Version von Wirla (Version %2) erstellt.\r\rDiese Version von "
                                 "Wirla kann diese Datei nicht öffnen.");
        pf::ui::showMessage(this, tr3("Öffnen", "Open", "Open"), text.arg(q).arg(n), pf::ui::MsgIcon::Error);
        return false;
    }
    TDocument& doc = res.Document;
    if (formSheet) {
        // A form sheet is merged into the current page instead of replacing it: its variables
        // first, then the elements of its first page.
        for (const TUserVariable& v : doc.UserVariables)
            if (CheckUserVariable(v.Name, v.Value))
                UserVars.Add(v);
        if (CurrentPage) {
            TElementList& target = CurrentPage->Elements();
            // The elements are wired to the current editor's callbacks while they are still
            // together in their own list; after the move they would be mixed with those already on
            // the page.
            WireElements(doc.Pages[0]->Elements, CurrentPage->Callbacks());
            for (auto& e : doc.Pages[0]->Elements)
                target.push_back(std::move(e));
        }
        Settings.FormSheetFolder = folderOf(fileName);
        DocumentModified = true;
        RefreshPage();
        return true;
    }
    if (isLibrary)
        return false;  // libraries load into the library panel
    if (append) {
        for (const TUserVariable& v : doc.UserVariables)
            if (CheckUserVariable(v.Name, v.Value))
                UserVars.Add(v);
        // ShowPage below changes the current page without storing this, so the old page's position
        // is kept now.
        saveScrollPosition();
        for (auto& p : doc.Pages) {
            auto ed = std::make_unique<TEditor>(std::move(p));
            connectPage(*ed);
            Pages.push_back(std::move(ed));
        }
        UpdateTabCaptions();
        // Shows the last of the appended pages. The document keeps its file name, because its
        // content now differs from both files.
        ShowPage(int(Pages.size()) - 1);
        if (OnRelinkParents)
            OnRelinkParents();
        DocumentModified = true;
        return true;
    }
    replaceDocument(doc, fileName);
    return true;
}

QString TForm1::ConvertOldExtension(const QString& fileName)
{
    const QFileInfo fi(fileName);
    // Only the old extension is changed, in upper or lower case: "plan.wry" becomes "plan.wry7",
    // while "plan.wry7" comes back as it is. An empty result means the user declined to replace an
    // existing file.
    if (fi.suffix().toUpper() != QLatin1String("WRY"))
        return fileName;
    const QString newName = fileName + u'7';
    if (QFileInfo::exists(newName)) {
        const QString q = quoted(newName);
        const QString text = tr3("Die Datei %1 existiert bereits.\rSoll sie ersetzt werden?",
                                 "The file %1 already exists.\rDo you want to replace it?",
                                 "Le fichier %1 existe déjà.\rVoulez-vous le remplacer?")
                                 .arg(q);
        if (pf::ui::ask(this, kCaption, text, pf::ui::Yes | pf::ui::No, pf::ui::No) != pf::ui::Yes)
            return {};
    }
    // The old file gives way to the new one only when the new one is written;
    // until then it stays where it is.
    const int i = int(Settings.RecentFiles.indexOf(fileName));
    // The entry takes the new name in its old place first, so the list does not keep the old file
    // beside the new one.
    if (i >= 0)
        Settings.RecentFiles[i] = newName;
    AddRecentFile(Settings.RecentFiles, newName);
    fillRecentMenu();
    return newName;
}

bool TForm1::SpeichernClick()
{
    if (CurrentFileName.isEmpty())
        return SpeichernunterClick();
    const QString oldName = CurrentFileName;
    const QString name = ConvertOldExtension(CurrentFileName);
    // Declining to overwrite is not a cancelled save: the user gets the chance to choose another
    // name.
    if (name.isEmpty())
        return SpeichernunterClick();
    if (!SaveDocument(name, false, false, false))
        return false;
    // The old file is removed only after the new one has been written. The names are compared
    // because an unconverted name would make this delete the file just saved.
    if (name != oldName)
        QFile::remove(oldName);
    CurrentFileName = name;
    UpdateWindowTitle();
    return true;
}

bool TForm1::SpeichernunterClick()
{
    const QString suggested = CurrentFileName.isEmpty() ? QString() : QFileInfo(CurrentFileName).fileName();
    QString name = ChooseSaveFile(Settings.DrawingsFolder, suggested);
    if (name.isEmpty())
        return false;
    // The user may have typed the old extension. Unlike in SpeichernClick, no old file is deleted
    // here, since saving under another name leaves the source in place.
    if (QFileInfo(name).suffix().toUpper() == QLatin1String("WRY")) {
        name = ConvertOldExtension(name);
        if (name.isEmpty())
            return false;
    }
    if (!SaveDocument(name, false, false, false))
        return false;
    CurrentFileName = name;
    UpdateWindowTitle();
    // SaveDocument has just set DrawingsFolder to the folder of this file, so this tests where it
    // was saved. A file put into the templates folder is not added to the recent files here.
    if (pf::withTrailingSlash(Settings.DrawingsFolder) != pf::withTrailingSlash(TemplatesFolder)) {
        AddRecentFile(Settings.RecentFiles, name);
        fillRecentMenu();
    }
    RefreshPage();
    return true;
}

bool TForm1::OpenFile(const QString& fileName)
{
    // Does not ask about unsaved changes, so callers with a document open have to do that first.
    // After a failed load the old document and its name stay together.
    if (!LoadDocument(fileName, false, false, false))
        return false;
    CurrentFileName = fileName;
    AddRecentFile(Settings.RecentFiles, fileName);
    fillRecentMenu();
    UpdateWindowTitle();
    RefreshPage();
    return true;
}

void TForm1::OeffnenClick()
{
    if (!WillsteNeu())
        return;
    const QString name = ChooseOpenFile(Settings.DrawingsFolder, QString());
    if (!name.isEmpty())
        OpenFile(name);
}

void TForm1::MRUListClick(int index)
{
    if (index < 0 || index >= Settings.RecentFiles.size())
        return;
    // A copy, because OpenFile changes the list while the name is still in use.
    const QString name = Settings.RecentFiles[index];
    // The file is checked first, so the user is not asked to save for a file that cannot be
    // opened.
    if (!QFileInfo::exists(name) || !WillsteNeu())
        return;
    OpenFile(name);
}

void TForm1::TemplateItemClick(const QString& fileName)
{
    if (!QFileInfo::exists(fileName) || !WillsteNeu())
        return;
    // Loading sets the drawings folder to that of the template. The old value returns at the end
    // of the method, so the next save does not start in the templates folder.
    pf::ScopedRestore folder(Settings.DrawingsFolder);
    if (LoadDocument(fileName, false, false, false)) {
        // Without a name, saving goes to "Save as", so the template itself is not overwritten.
        CurrentFileName.clear();
        DocumentModified = false;
    }
    UpdateWindowTitle();
    RefreshPage();
}

void TForm1::AlsVorlageSpeichernClick()
{
    // A template is a copy: the document keeps its name, history and flag.
    QDir().mkpath(TemplatesFolder);
    const QString name = ChooseSaveFile(TemplatesFolder, QString());
    if (name.isEmpty())
        return;
    // Makes SaveDocument keep the undo history and the modified flag, just as for a backup.
    pf::ScopedValue copy(Autosaving, true);
    pf::ScopedRestore folder(Settings.DrawingsFolder);
    SaveDocument(name, false, false, false);
}

bool TForm1::AutoSave()
{
    // A document without a name has no place for a backup. One opened from a backup is skipped, as
    // the backup would overwrite the very file being edited.
    if (CurrentFileName.isEmpty() || QFileInfo(CurrentFileName).suffix().compare(QLatin1String("bak"), Qt::CaseInsensitive) == 0)
        return false;
    const QFileInfo fi(CurrentFileName);
    // Only the last extension is replaced: "plan.v2.wry7" gives "plan.v2.bak" in the same folder.
    // An existing backup of that name is overwritten without a question.
    const QString bak = fi.dir().filePath(fi.completeBaseName() + QStringLiteral(".bak"));
    pf::ScopedValue autosaving(Autosaving, true);
    pf::ScopedRestore folder(Settings.DrawingsFolder);
    return SaveDocument(bak, false, false, false);
}

bool TForm1::IsChanged() const
{
    // Two sources count as a change: the flag, set by page commands, inserted sheets and appended
    // files, and undo entries in an editor. A full save clears both.
    return DocumentModified ||
           std::any_of(Pages.begin(), Pages.end(), [](const auto& p) { return !p->UndoStack.empty(); });
}

bool TForm1::WillsteNeu()
{
    // Returns true when the caller may go on and discard the document, false when it has to stay.
    if (!IsChanged())
        return true;
    QString text;
    if (CurrentFileName.isEmpty()) {
        text = tr3("Änderungen speichern?", "Save changes?", "Sauvegarder les changements ?");
    } else {
        const QString q = quoted(QFileInfo(CurrentFileName).fileName());
        text = Language == 1   ? QStringLiteral("Save changes to %1 ?").arg(q)
               : Language == 2 ? QStringLiteral("Sauvegarder changement en %1 ?").arg(q)
                               : QStringLiteral("Änderungen in %1 speichern?").arg(q);
    }
    const pf::ui::MsgButton b =
        pf::ui::ask(this, kCaption, text, pf::ui::Yes | pf::ui::No | pf::ui::Cancel, pf::ui::Yes);
    if (b == pf::ui::Cancel)
        return false;
    // A save that failed or was cancelled keeps the document.
    if (b == pf::ui::Yes && !SpeichernClick())
        return false;
    // Choosing No clears only the flag. The undo stacks remain until the caller replaces the
    // pages, so IsChanged can still be true in between.
    DocumentModified = false;
    return true;
}

void TForm1::OpenCommandLineFile()
{
    // A path with blanks may arrive split into several arguments, so they are joined again: "my"
    // and "plan.wry7" give "my plan.wry7". If the result is no existing file, it is ignored
    // without a message.
    const QString name = CommandLine.join(u' ');
    if (name.isEmpty() || !QFileInfo(name).isFile())
        return;
    OpenFile(name);
    UpdateWindowTitle();
}

// ---------------------------------------------------------------- settings

void TForm1::ReadSettings()
{
    // The namespace is needed because this method hides the free function of the same name.
    wirla::ReadSettings(Ini, Settings, DataFolder, Language);
    if (Settings.WindowMax) {
        setWindowState(Qt::WindowMaximized);
    } else {
        // The constructor has already maximized the window, so that state is removed before the
        // stored position is applied. The lower limits of 200 by 150 keep a damaged or missing
        // size from giving an unusably small window.
        setWindowState(Qt::WindowNoState);
        setGeometry(Settings.WindowX, Settings.WindowY, std::max(200, Settings.WindowW),
                    std::max(150, Settings.WindowH));
    }
    // In milliseconds, so the shortest interval is one second even when the stored value is zero
    // or negative.
    AutoSaveTimer->setInterval(std::max(1000, Settings.AutoSaveInterval));
    if (Settings.AutoSave)
        AutoSaveTimer->start();
    else
        AutoSaveTimer->stop();
}

bool TForm1::WriteSettings()
{
    // For a maximized window the size it returns to is stored, not the size of the screen, so
    // restoring it later gives a sensible window.
    const QRect g = isMaximized() ? normalGeometry() : geometry();
    Settings.WindowX = g.x();
    Settings.WindowY = g.y();
    Settings.WindowW = g.width();
    Settings.WindowH = g.height();
    Settings.WindowMax = isMaximized() || (windowState() & Qt::WindowMaximized);
    // The running timer is the source for both auto save values, so it must not have been stopped
    // before this point.
    Settings.AutoSave = AutoSaveTimer->isActive();
    Settings.AutoSaveInterval = AutoSaveTimer->interval();
    wirla::WriteSettings(Ini, Settings);
    try {
        // A failure is caught and reported here, so closing the window can go on; the result tells
        // callers whether the file was written.
        Ini.UpdateFile();
    } catch (const pf::Error&) {
        showFileError(tr3("Die Datei %1 kann nicht geschrieben werden.", "The file %1 can not be written.",
                          "Le fichier %1 n´a pas pu être sauvé.")
                          .arg(quoted(Ini.fileName())),
                      false);
        return false;
    }
    return true;
}

}  // namespace wirla
