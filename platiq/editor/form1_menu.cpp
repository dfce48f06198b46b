// The command surface of the main window: main menu, toolbar, context menus,
// their texts in the three languages, and which commands can act now.
#include "platiq/editor/form1.h"
#include "platiq/editor/command_states.h"

#include "platform/language.h"
#include "platform/ui/help.h"
#include "platiq/editor/board_editing.h"
#include "platiq/editor/board_view.h"
#include "platiq/editor/form1_texts.h"
#include "platiq/editor/toolbar_glyphs.h"
#include "platiq/model/groups.h"
#include "platiq/model/objekt.h"
#include "platiq/model/objekt_list.h"
#include "platiq/model/panel_services.h"
#include "platiq/model/undo.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <stdexcept>
#include <cmath>
#include <utility>

namespace plq {

namespace {

// Name is the object name under which the action is registered and looked up. Tag goes into the
// action's data and is what GridTagValue turns into a pitch. The tags in both tables lie far above
// 10, the limit that RasterPopupPopup uses to tell grid items from other numbered actions.
struct TGridItem {
    const char* Name;
    int32_t Tag;
};

// Table order is menu order: these go straight into RasterPopup, ahead of the M_METRISCH submenu.
constexpr TGridItem StandardGrids[] = {
    {"N396875m164RM1", 23968753}, {"N0079375mm132RM1", 20793754}, {"N015875mm116RM1", 10158752},
    {"N03175mm18RM1", 10031753},  {"N0635mm1401", 10006354},      {"r127", 10001275},
    {"R254", 10002545},           {"R635", 10005085},
};

// These fill the M_METRISCH submenu through the same gridItem helper, so a new pitch needs just a
// new row with an unused name.
constexpr TGridItem MetricGrids[] = {
    {"N001mm2", 10000104}, {"N002mm2", 10000204}, {"N00251", 10000254}, {"N005mm1", 10000504},
    {"N01mm2", 10000105},  {"N02mm2", 10000205},  {"N025mm1", 10000255}, {"N05mm2", 10000505},
    {"N1mm2", 10001005},   {"N2mm1", 10002005},   {"N25mm1", 10002505},
};

// The items of the grid marking menu: every n-th line emphasised.
constexpr std::pair<const char*, int> GridMarks[] = {{"RM_Aus", 0}, {"RM_2", 2}, {"RM_4", 4}, {"RM_5", 5}, {"RM_10", 10}};

// The board order commands, in the board menu and in the board tab menu.

struct TBoardMoveItem {
    // The two names must differ although both items run the same move, because actions_ holds one
    // action per name. Keeping the pair in one row keeps the board menu and the tab menu in step.
    const char* MenuItem;
    const char* TabItem;
    // Copied into the handler of both items and passed to MovePlatineCommand, so the direction
    // depends on this value and not on the item names.
    TBoardMove Move;
};

constexpr TBoardMoveItem BoardMoves[] = {
    {"Platinenachrechts1", "Platinenachrechts2", TBoardMove::ToEnd},
    {"Platinenachlinks1", "Platinenachlinks2", TBoardMove::ToStart},
    {"Platineeinsnachrechts1", "platineeinsnachrechts2", TBoardMove::OneRight},
    {"Platineeinsnachlinks1", "Platineeinsnachlinks2", TBoardMove::OneLeft},
};

// Set on an action once it has code behind it: only such actions follow the
// command states; the others stay off until their command comes.
constexpr const char* HandlerProperty = "plqHandler";

// The recent files are shown at most this long.
constexpr int RecentFileShown = 35;

// Cuts the middle out of a long path so that both the start and the file name stay readable. A
// path of 35 characters comes back unchanged; one of 50 becomes its first 12 characters, three
// dots and its last 20, again 35 in total.
QString ShortPath(const QString& path)
{
    if (path.size() <= RecentFileShown)
        return path;
    // 35 - 3 - 12 leaves 20 characters for the end. Raising the head length or the dots without
    // changing this sum would break the length limit.
    const int tail = RecentFileShown - 3 - 12;
    return path.left(12) + QStringLiteral("...") + path.right(tail);
}

// Splits a hint at its first bar: "Open|Opens a board" gives "Open" and "Opens a board". Further
// bars stay in the long half, and without a bar both halves get the whole text.
void SplitHint(const QString& hint, QString& shortHint, QString& longHint)
{
    const int bar = hint.indexOf(u'|');
    if (bar < 0) {
        shortHint = longHint = hint;
    } else {
        shortHint = hint.left(bar);
        longHint = hint.mid(bar + 1);
    }
}

}  // namespace

// Gives nullptr for an unknown name. Callers that use the result unchecked, such as
// RasterPopupPopup, rely on the menus having been built first.
QAction* TForm1::Action(const QString& name) const { return actions_.value(name, nullptr); }

// Creates an action, files it under its name and hangs it into the menu if there is one. Without a
// handler the action starts disabled and without the handler property, which is the state
// SetCommand expects when it attaches code later. A null menu is allowed: the toolbar and
// AddUserGrid place the action themselves.
QAction* TForm1::AddAction(QMenu* menu, const char* name, std::function<void()> handler,
                           const QKeySequence& shortcut)
{
    // The caption is taken for language 0 here; LocalizeMainWindow replaces it with the text of
    // the chosen language.
    auto* a = new QAction(MainText(name, TTextProp::Caption, 0), this);
    a->setObjectName(QString::fromLatin1(name));
    if (!shortcut.isEmpty())
        a->setShortcut(shortcut);
    if (handler) {
        connect(a, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
        // The property, not the enabled state, records that code is attached, since
        // UpdateCommandStates switches the enabled state on and off all the time.
        a->setProperty(HandlerProperty, true);
    } else {
        a->setEnabled(false);
    }
    if (menu)
        menu->addAction(a);
    // Names have to be unique across menus, toolbar and pop-ups: a later action of the same name
    // would be the one that lookups find.
    actions_.insert(a->objectName(), a);
    return a;
}

// Makes a submenu of parent, or a top-level menu when parent is null. The opening item is
// registered under the menu's name, so it can be translated and enabled like a command.
QMenu* TForm1::AddMenu(QMenu* parent, const char* name)
{
    auto* m = new QMenu(MainText(name, TTextProp::Caption, 0), this);
    m->setObjectName(QString::fromLatin1(name));
    if (parent)
        parent->addMenu(m);
    else
        menuBar()->addMenu(m);
    // The item that opens it is found by the same name.
    m->menuAction()->setObjectName(QString::fromLatin1(name));
    // The opener gets no handler property, so UpdateCommandStates passes over it and its enabled
    // state stays as the building code sets it.
    actions_.insert(m->objectName(), m->menuAction());
    return m;
}

// Attaches code to an action that AddAction built without a handler. The name must exist, must
// still be unbound, and the handler must not be empty; otherwise the fault is recorded and nothing
// is connected. The action must therefore be built before its command is set.
void TForm1::SetCommand(const QString& name, std::function<void()> handler)
{
    QAction* a = Action(name);
    QString fault;
    if (!a)
        fault = QStringLiteral("command %1 is bound, but the window has no control of that name").arg(name);
    else if (a->property(HandlerProperty).toBool())
        fault = QStringLiteral("command %1 is bound twice; the first binding would be lost").arg(name);
    else if (!handler)
        fault = QStringLiteral("command %1 is bound to no code").arg(name);
    if (!fault.isEmpty()) {
        // Two units fighting over one command, or a binding that reaches
        // nothing, is a fault of the program's assembly, not of the user's
        // input: the first binding stays.
        bindingFaults_ << fault;
        qWarning("%s", qPrintable(fault));
#ifndef NDEBUG
        // Debug builds stop at the faulty binding; with NDEBUG the fault stays in bindingFaults_
        // and the window goes on with the binding it had.
        throw std::logic_error(fault.toStdString());
#else
        return;
#endif
    }
    connect(a, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
    a->setProperty(HandlerProperty, true);
    // Enabled at once, whatever the selection is. Code that binds a batch of commands should end
    // with UpdateCommandStates, as BuildEditCommands does.
    a->setEnabled(true);
}

// False both for an unknown name and for an action that still waits for its code. The menu openers
// ask this before they enable something by name.
bool TForm1::HasCommand(const QString& name) const
{
    const QAction* a = Action(name);
    return a && a->property(HandlerProperty).toBool();
}

// The map also holds submenu openers and the MRU entries, so the list is wider than the bound
// commands.
QStringList TForm1::CommandNames() const { return actions_.keys(); }

// Takes in an action that was built elsewhere. Its object name must be set beforehand, as it
// becomes the key; handled decides whether UpdateCommandStates may switch it.
void TForm1::RegisterAction(QAction* a, bool handled)
{
    actions_.insert(a->objectName(), a);
    a->setProperty(HandlerProperty, handled);
}

// Ignores unknown names and does not look at the handler property, so a caller that must not
// enable an unbound command has to combine this with HasCommand.
void TForm1::EnableAction(const char* name, bool on)
{
    if (QAction* a = Action(QString::fromLatin1(name)))
        a->setEnabled(on);
}

// Items given without a handler appear disabled and are bound later through SetCommand, for
// instance by BuildEditCommands. The order of the calls is the order on screen.
void TForm1::BuildMenus()
{
    Datei1 = AddMenu(nullptr, "Datei1");
    connect(Datei1, &QMenu::aboutToShow, this, &TForm1::Datei1Click);
    AddAction(Datei1, "Neu1", [this] { SB_NeuClick(); });
    AddAction(Datei1, "ffnen1", [this] { SB_LoadClick(); }, QKeySequence(Qt::CTRL | Qt::Key_O));
    AddAction(Datei1, "Speichern1", [this] { SB_SaveClick(); }, QKeySequence(Qt::CTRL | Qt::Key_S));
    AddAction(Datei1, "Speichernals1", [this] { Speichernals1Click(); });
    AddAction(Datei1, "Makrospeichern1");
    AddAction(Datei1, "Autospeichern1");
    Datei1->addSeparator();
    AddAction(Datei1, "GerberImportieren1");
    QMenu* exportMenu = AddMenu(Datei1, "Exportieren1");
    for (const char* item : {"GerberFormat1", "BohrDatenExcellon1", "UmrissHPGLplt1", "N1", "JPGjpg1", "GIFExport1"})
        AddAction(exportMenu, item);
    Datei1->addSeparator();
    AddAction(Datei1, "Arbeitsverzeichnisse1");
    AddAction(Datei1, "Druckereinrichten1");
    AddAction(Datei1, "Drucken1", {}, QKeySequence(Qt::CTRL | Qt::Key_P));
    Datei1->addSeparator();
    // Kept as the anchor for RebuildRecentFilesMenu, which inserts the recent files and their
    // separator directly before it.
    beendenAction_ = AddAction(Datei1, "Beenden1", [this] { Beenden1Click(); });

    QMenu* edit = AddMenu(nullptr, "Bearbeiten1");
    AddAction(edit, "Undo", [this] { TB_UndoClick(); }, QKeySequence(Qt::CTRL | Qt::Key_Z));
    AddAction(edit, "Redo", [this] { TB_RedoClick(); }, QKeySequence(Qt::CTRL | Qt::Key_Y));
    edit->addSeparator();
    AddAction(edit, "Kopieren1", {}, QKeySequence(Qt::CTRL | Qt::Key_C));
    AddAction(edit, "Ausschneiden1", {}, QKeySequence(Qt::CTRL | Qt::Key_X));
    AddAction(edit, "Einfgen1", {}, QKeySequence(Qt::CTRL | Qt::Key_V));
    AddAction(edit, "Duplizieren1", {}, QKeySequence(Qt::CTRL | Qt::Key_D));
    AddAction(edit, "Lschen1");
    edit->addSeparator();
    AddAction(edit, "Allesmarkieren1", [this] { SelectAll(); }, QKeySequence(Qt::CTRL | Qt::Key_A));

    QMenu* board = AddMenu(nullptr, "Platine1");
    AddAction(board, "NeuePlatine1", [this] { NeuePlatine1Click(); });
    AddAction(board, "Platinengrsse1");
    AddAction(board, "Platinekopieren1", [this] { Platinekopieren1Click(); });
    AddAction(board, "Platinelschen1", [this] { Platinelschen1Click(); });
    board->addSeparator();
    // The handler keeps its own copy of the move, so the items share one line of code and still
    // act differently.
    for (const TBoardMoveItem& item : BoardMoves)
        AddAction(board, item.MenuItem, [this, move = item.Move] { MovePlatineCommand(move); });
    board->addSeparator();
    AddAction(board, "Platinennachladen1", [this] { Platinennachladen1Click(); });

    QMenu* functions = AddMenu(nullptr, "Funktionen1");
    AddAction(functions, "Rotieren1", {}, QKeySequence(Qt::CTRL | Qt::Key_R));
    AddAction(functions, "Horizontalspiegeln2", {}, QKeySequence(Qt::CTRL | Qt::Key_H));
    AddAction(functions, "Vertikalspiegeln2", {}, QKeySequence(Qt::CTRL | Qt::Key_T));
    AddAction(functions, "Gruppieren1", {}, QKeySequence(Qt::CTRL | Qt::Key_G));
    AddAction(functions, "Gruppierungaufheben1", {}, QKeySequence(Qt::CTRL | Qt::Key_U));
    AddAction(functions, "Layerwechseln1", {}, QKeySequence(Qt::CTRL | Qt::Key_W));
    QMenu* toLayer = AddMenu(functions, "SetzeaufLayer1");
    for (const char* item : {"K12", "B12", "K22", "B22", "I12", "I22", "U2"})
        AddAction(toLayer, item);
    // The opener is not a bound command, so no later command state update changes this; whoever
    // fills the submenu has to enable it by name.
    toLayer->menuAction()->setEnabled(false);
    AddAction(functions, "amRasterausrichten1");
    AddAction(functions, "Kacheln2");

    QMenu* extras = AddMenu(nullptr, "Extras1");
    for (const char* item : {"Projektinfo1", "BohrungenAuflisten1", "Vorlage1", "BauteilAssistent1", "LS_Reset",
                             "Luftlinienentfernen1", "LscheElementeausserhalb1", "Export_TextIO", "Import_TextIO"})
        AddAction(extras, item);

    QMenu* options = AddMenu(nullptr, "Optionen1");
    AddAction(options, "Grundeinstellungen1");
    options->addSeparator();
    // Checkable because the ticks mirror which side panels are open; Optionen1Click sets them
    // afresh when the menu opens.
    for (const char* item : {"Makrofenster1", "Eigenschaften2", "DRCCheck1", "Bauteile1", "Selector1"})
        AddAction(options, item)->setCheckable(true);
    options->addSeparator();
    AddAction(options, "ZoomPlatine1", [this] { Zoomalles1Click(); });
    AddAction(options, "ZoomObjekte1", [this] { ZoomalleObjekte1Click(); });
    AddAction(options, "ZoomMarkierung1", [this] { ZoomaufMarkierung1Click(); });
    AddAction(options, "Zoomvorher1", [this] { Zoomvorher2Click(); });

    QMenu* help = AddMenu(nullptr, "Info1");
    AddAction(help, "Index1", [this] { ShowHelpTopic(0); },
              QKeySequence(Qt::Key_F1));
    AddAction(help, "InternetUpdate1");
    AddAction(help, "Info2");
}

// Builds the bar from left to right. The buttons are ordinary registered actions with names of
// their own, so a command that also sits in a menu is bound once per name. BuildToolPopups needs
// this to have run, since it hangs a menu on TB_Ausrichten.
void TForm1::BuildToolbar()
{
    ToolBar1 = addToolBar(QStringLiteral("ToolBar1"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setIconSize(QSize(16, 16));
    auto button = [this](const char* name, int glyph, std::function<void()> handler = {}) {
        QAction* a = AddAction(nullptr, name, std::move(handler));
        // The empty text is also a mark: LocalizeMainWindow leaves the caption of an action with
        // empty text alone, so these buttons stay icons in all languages.
        a->setText(QString());
        a->setIcon(ToolbarGlyph(glyph));
        ToolBar1->addAction(a);
        return a;
    };
    button("TB_Neu", GlyphNeu, [this] { SB_NeuClick(); });
    button("TB_Open", GlyphOpen, [this] { SB_LoadClick(); });
    button("TB_Save", GlyphSave, [this] { SB_SaveClick(); });
    button("TB_Print", GlyphPrint);
    ToolBar1->addSeparator();
    button("TB_Undo", GlyphUndo, [this] { TB_UndoClick(); });
    button("TB_Redo", GlyphRedo, [this] { TB_RedoClick(); });
    ToolBar1->addSeparator();
    button("TB_Cut", GlyphCut);
    button("TB_Copy", GlyphCopy);
    button("TB_Paste", GlyphPaste);
    button("TB_Delete", GlyphDelete);
    button("TB_Duplizieren", GlyphDupliz);
    ToolBar1->addSeparator();
    button("TB_Rotieren", GlyphRotieren);
    button("TB_HSpiegeln", GlyphSpiegH);
    button("TB_VSpiegeln", GlyphSpiegV);
    button("TB_Ausrichten", GlyphAusrichten2);
    button("TB_AmRasterAusrichten", GlyphAusrichten);
    button("TB_ClearConnections", GlyphClearConnections);
    ToolBar1->addSeparator();
    button("TB_Gruppieren", GlyphGrupEin);
    button("TB_GruppeAufloesen", GlyphGrupAus);
    ToolBar1->addSeparator();
    // Passing a handler makes AddAction treat the action as bound and leave it enabled. The tool
    // button is looked up when the handler runs, because the action has no name in the registry
    // while this call is still being prepared.
    QAction* zoom = button("TB_Zoom", GlyphZoom, [this] {
        if (auto* b = qobject_cast<QToolButton*>(ToolBar1->widgetForAction(Action(QStringLiteral("TB_Zoom")))))
            b->showMenu();
    });
    QAction* transparent = button("TB_Transparent", GlyphTransparent);
    transparent->setCheckable(true);
    // Built without a handler, because AddAction's handler takes no argument and this one needs
    // the pressed state. What AddAction does for a bound command is therefore done by hand:
    // enable, mark as handled, connect.
    transparent->setEnabled(true);
    transparent->setProperty(HandlerProperty, true);
    // The signal toggled also fires when code changes the check state, so TB_TransparentClick
    // follows both the mouse and a setChecked call.
    connect(transparent, &QAction::toggled, this, [this](bool down) { TB_TransparentClick(down); });
    ToolBar1->addSeparator();
    button("TB_Info", GlyphInfo);
    button("TB_Vorlage", GlyphVorlage);
    button("TB_Update", GlyphUpdate);

    Zoom_Popup = new QMenu(this);
    Zoom_Popup->setObjectName(QStringLiteral("Zoom_Popup"));
    AddAction(Zoom_Popup, "Zoomalles1", [this] { Zoomalles1Click(); });
    AddAction(Zoom_Popup, "ZoomalleObjekte1", [this] { ZoomalleObjekte1Click(); });
    AddAction(Zoom_Popup, "ZoomaufMarkierung1", [this] { ZoomaufMarkierung1Click(); });
    AddAction(Zoom_Popup, "Zoomvorher2", [this] { Zoomvorher2Click(); });
    // The menu is attached after its items exist. With InstantPopup below, pressing the button
    // opens it directly instead of triggering the action.
    zoom->setMenu(Zoom_Popup);
    if (auto* b = qobject_cast<QToolButton*>(ToolBar1->widgetForAction(zoom)))
        b->setPopupMode(QToolButton::InstantPopup);

    // The panel buttons sit at the right end of the bar.
    auto* separator = new QWidget(ToolBar1);
    separator->setObjectName(QStringLiteral("P_Separator"));
    // The expanding width takes up the free space, which pushes the buttons added after it to the
    // right edge.
    separator->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    ToolBar1->addWidget(separator);
    button("TB_Selector", GlyphSelector);
    button("TB_Bauteile", GlyphBauteile);
    button("TB_Eigenschaften", GlyphEigenschaften);
    button("TB_DRC", GlyphDrc);
    button("TB_Makro", GlyphMakro);
}

// Builds the pop-ups of the board, the board tabs and the grid. Items that repeat a main menu
// command carry another name, so both can live in actions_ and be bound to the same code.
// PopupMenu must exist before BuildEditCommands connects to it.
void TForm1::BuildContextMenus()
{
    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    AddAction(PopupMenu, "Eigenschaften1");
    PopupMenu->addSeparator();
    for (const char* item : {"Kopieren2", "Ausschneiden2", "Einfgen2", "Lschen2", "Duplizieren2", "Kacheln1"})
        AddAction(PopupMenu, item);
    PopupMenu->addSeparator();
    AddAction(PopupMenu, "Benennen1");
    AddAction(PopupMenu, "Bauteil1");
    AddAction(PopupMenu, "MarkiereNamen1");
    PopupMenu->addSeparator();
    for (const char* item : {"Rotieren2", "Horizontalspiegeln1", "Vertikalspiegeln1", "Gruppieren2",
                             "Gruppierungaufheben2", "Layerwechseln2"})
        AddAction(PopupMenu, item);
    QMenu* toLayer = AddMenu(PopupMenu, "AufLayer1");
    for (const char* item : {"K11", "B11", "K21", "B21", "I11", "I21", "U1"})
        AddAction(toLayer, item);
    toLayer->menuAction()->setEnabled(false);
    AddAction(PopupMenu, "AmRasterausrichten3");
    PopupMenu->addSeparator();
    QMenu* zero = AddMenu(PopupMenu, "Nullpunktsetzen1");
    // The Ctrl key is read when the item is chosen, not when the menu opens, so holding it while
    // clicking the item is what counts.
    AddAction(zero, "SetzeaufKlickposition1",
              [this] { Nullpunktsetzen1Click(QGuiApplication::keyboardModifiers() & Qt::ControlModifier); });
    AddAction(zero, "RcksetzenObenLinks1", [this] { RcksetzenObenLinks1Click(); });
    AddAction(zero, "SetzenachUntenLinks1", [this] { SetzenachUntenLinks1Click(); });

    PlatinenPopup = new QMenu(this);
    PlatinenPopup->setObjectName(QStringLiteral("PlatinenPopup"));
    AddAction(PlatinenPopup, "NeuePlatine2", [this] { NeuePlatine1Click(); });
    AddAction(PlatinenPopup, "Platineeinrichten1");
    AddAction(PlatinenPopup, "Platinelschen2", [this] { Platinelschen1Click(); });
    PlatinenPopup->addSeparator();
    for (const TBoardMoveItem& item : BoardMoves)
        AddAction(PlatinenPopup, item.TabItem, [this, move = item.Move] { MovePlatineCommand(move); });
    PlatinenPopup->addSeparator();
    AddAction(PlatinenPopup, "Platinekopieren2", [this] { Platinekopieren1Click(); });

    RasterPopup = new QMenu(this);
    RasterPopup->setObjectName(QStringLiteral("RasterPopup"));
    connect(RasterPopup, &QMenu::aboutToShow, this, &TForm1::RasterPopupPopup);
    QAction* title = AddAction(RasterPopup, "STANDARD");
    title->setVisible(false);
    // The same tag serves three purposes: the handler derives the pitch from it, RasterPopupPopup
    // reads it from the data to set the tick, and GridItemCaption makes the visible text that
    // replaces the one from AddAction.
    auto gridItem = [this](QMenu* menu, const TGridItem& item) {
        // The factor 10000 brings the pitch to the scale of G.Raster: a pitch of 0.5 mm is passed
        // on as 5000.
        QAction* a = AddAction(menu, item.Name, [this, tag = item.Tag] { SetGrid(GridTagValue(tag) * 10000); });
        a->setData(item.Tag);
        a->setCheckable(true);
        a->setText(GridItemCaption(item.Tag));
    };
    for (const TGridItem& item : StandardGrids)
        gridItem(RasterPopup, item);
    RasterPopup->addSeparator();
    QMenu* metric = AddMenu(RasterPopup, "M_METRISCH");
    for (const TGridItem& item : MetricGrids)
        gridItem(metric, item);
    RasterPopup->addSeparator();
    QMenu* user = AddMenu(RasterPopup, "USER");
    AddAction(user, "R_Hinzufuegen");
    AddAction(user, "R_Entfernen");
    RasterPopup->addSeparator();
    AddAction(RasterPopup, "Hotkeys1");
    QMenu* type = AddMenu(RasterPopup, "Rastertyp1");
    // The group is exclusive by default, so ticking one grid type clears the other.
    auto* typeGroup = new QActionGroup(this);
    QAction* lines = AddAction(type, "R_Linien", [this] { SetDotGrid(false); });
    QAction* dots = AddAction(type, "R_Punkte", [this] { SetDotGrid(true); });
    for (QAction* a : {lines, dots}) {
        a->setCheckable(true);
        typeGroup->addAction(a);
    }
    QMenu* marking = AddMenu(RasterPopup, "Rastermarkierung1");
    auto* markGroup = new QActionGroup(this);
    for (const auto& [name, mark] : GridMarks) {
        // The init capture makes a plain copy of the structured binding, which could not be
        // captured by name before C++20.
        QAction* a = AddAction(marking, name, [this, mark = mark] { SetGridMark(mark); });
        // The item for 0 keeps its worded caption; the others show their number, so RM_4 reads
        // "4".
        if (mark != 0)
            a->setText(QString::number(mark));
        // The marks end at 10, so RasterPopupPopup, which takes tags above 10 as pitches, does not
        // mistake these checkable items for grids.
        a->setData(mark);
        a->setCheckable(true);
        markGroup->addAction(a);
    }
    QAction* visible = AddAction(RasterPopup, "Rastersichtbar1");
    visible->setCheckable(true);
    visible->setChecked(true);
    // AddAction has switched this item off for want of a handler; enabling and marking it here
    // makes up for that.
    visible->setEnabled(true);
    visible->setProperty(HandlerProperty, true);
    // Here the signal is triggered, not toggled: RasterPopupPopup calls setChecked to show the
    // present state, and that must not run SetGridVisible.
    connect(visible, &QAction::triggered, this, [this](bool on) { SetGridVisible(on); });
}

// Adds one user grid to the USER submenu, sorted by pitch. Nothing happens if the submenu is not
// built, the tag is already there, or the tag is 10 or less, which RasterPopupPopup would not
// recognise as a pitch.
void TForm1::AddUserGrid(int32_t tag)
{
    const QString name = QStringLiteral("USER_%1").arg(tag);
    auto* user = findChild<QMenu*>(QStringLiteral("USER"));
    if (!user || Action(name) || tag <= 10)
        return;
    const double pitch = GridTagValue(tag);
    // If no larger pitch is found, the new item lands behind the existing grids and before the
    // command R_Hinzufuegen.
    QAction* before = Action(QStringLiteral("R_Hinzufuegen"));
    for (QAction* a : user->actions()) {
        const int32_t other = a->data().toInt();
        // The first item with a larger pitch is the place to insert. With 0.5 and 1 mm present,
        // 0.8 mm goes before the 1 mm item. The pitches are compared rather than the tags, and the
        // check for tags above 10 skips the fixed commands.
        if (a->isCheckable() && other > 10 && GridTagValue(other) > pitch) {
            before = a;
            break;
        }
    }
    // AddAction copies the name into a QString, so the temporary Latin-1 bytes need to last no
    // longer than this call. No menu is passed, because it would append the item instead of
    // sorting it in.
    QAction* a = AddAction(nullptr, name.toLatin1().constData(), [this, tag] { SetGrid(GridTagValue(tag) * 10000); });
    a->setData(tag);
    a->setCheckable(true);
    a->setText(GridItemCaption(tag));
    user->insertAction(before, a);
}

// Sets the ticks of the grid menu from the current state just before it opens, so code that
// changes the grid elsewhere need not care for the menu. The grid items are in no group: two items
// of equal pitch are both ticked.
void TForm1::RasterPopupPopup()
{
    // Both in 10^-8 mm.
    const long long wanted = std::llrint(G.Raster * 10000);
    // Both sides are rounded to whole numbers, so small floating-point differences do not lose the
    // tick. With G.Raster at 6350, wanted is 63,500,000, and a pitch of 0.635 mm gives the same.
    // The loop runs over the whole registry and so reaches the submenus and user grids too.
    for (QAction* a : actions_) {
        const int32_t tag = a->data().toInt();
        if (tag > 10 && a->isCheckable())
            a->setChecked(std::llrint(GridTagValue(tag) * 1e8) == wanted);
    }
    // The exclusive group clears the other type. SetDotGrid hangs on triggered, so setting the
    // tick does not run it.
    Action(QString::fromLatin1(gridStyle_.DotGrid ? "R_Punkte" : "R_Linien"))->setChecked(true);
    for (const auto& [name, mark] : GridMarks)
        if (QAction* a = Action(QString::fromLatin1(name)))
            a->setChecked(mark == gridStyle_.GridMark);
    Action(QStringLiteral("Rastersichtbar1"))->setChecked(gridStyle_.Visible);
}

// Throws away the old entries and builds new ones from the settings, between the fixed file
// commands and Beenden1. It must run again whenever the list of files changes, because the entries
// know their file by index.
void TForm1::RebuildRecentFilesMenu()
{
    for (QAction* a : recentActions_) {
        // The separator is in this list as well but was not registered; removing its name from the
        // map does nothing.
        actions_.remove(a->objectName());
        Datei1->removeAction(a);
        // Deletion waits for the event loop, so a rebuild started from an entry's own click does
        // not destroy the action that is still sending the signal.
        a->deleteLater();
    }
    recentActions_.clear();
    const QStringList& files = settings_.RecentFiles;
    for (int i = 0; i < files.size(); ++i) {
        // The ampersand makes the number the access key: the first file reads "1" followed by its
        // shortened path. The full path stays available as the tooltip.
        auto* a = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(ShortPath(QDir::toNativeSeparators(files[i]))),
                              this);
        a->setObjectName(QStringLiteral("MRU%1").arg(i));
        a->setToolTip(files[i]);
        connect(a, &QAction::triggered, this, [this, i] { MRUListClick(i); });
        // Inserting each entry before the same anchor keeps the order of the list.
        Datei1->insertAction(beendenAction_, a);
        recentActions_.append(a);
        actions_.insert(a->objectName(), a);
    }
    // Added last, so it stands between the files and Beenden1. It joins recentActions_ so that the
    // next rebuild removes it too; with no files there is no second separator.
    if (!recentActions_.isEmpty()) {
        QAction* separator = Datei1->insertSeparator(beendenAction_);
        separator->setObjectName(QStringLiteral("N_MRU"));
        recentActions_.append(separator);
    }
}

// Walks the text table and applies each row to the action, the widget, or both, that carry its
// name. Rows whose name matches nothing have no effect, so it can run again after a language
// change or after more controls were built.
void TForm1::LocalizeMainWindow()
{
    const int language = G.Language;
    for (const TMainText& t : MainWindowTexts()) {
        const QString name = QString::fromLatin1(t.Name);
        const QString text = MainText(t, language);
        QAction* action = Action(name);
        QWidget* widget = findChild<QWidget*>(name);
        if (t.Prop == TTextProp::Caption) {
            // An empty text marks an icon button of the toolbar; giving it a caption would undo
            // what BuildToolbar did.
            if (action && !action->text().isEmpty())
                action->setText(text);
            if (auto* b = qobject_cast<QAbstractButton*>(widget))
                b->setText(text);
            else if (auto* l = qobject_cast<QLabel*>(widget))
                l->setText(text);
        } else if (t.Prop == TTextProp::Hint) {
            QString shortHint;
            QString longHint;
            SplitHint(text, shortHint, longHint);
            // This marker in the long half is not meant for a tooltip: the short half is emptied,
            // while the marker itself still goes into the status tip.
            if (longHint == QStringLiteral("PLQSPINEDIT"))
                shortHint.clear();
            if (action) {
                action->setToolTip(shortHint);
                action->setStatusTip(longHint);
            }
            if (widget) {
                widget->setToolTip(shortHint);
                widget->setStatusTip(longHint);
            }
        }
    }
}

// Brings commands and side panels into line with the selection, tool mode, undo lists and
// clipboard. It does not watch for changes, so code that alters one of these has to call it
// afterwards.
void TForm1::UpdateCommandStates()
{
    const TBoard* board = CurrentBoard();
    TCommandInputs in;
    in.ToolMode = G.ToolMode;
    in.ClipboardEmpty = G.ClipboardObjekte.Empty();
    in.UndoEmpty = UndoList().empty();
    in.RedoEmpty = RedoList().empty();
    // Without a current board there is no history to ask, and going back in the zoom counts as
    // impossible.
    in.ZoomHistoryEmpty = !board || board->ZoomHistory.empty();
    in.BoardCount = int(Project.Platinen.size());
    const TCommandStates states = ComputeCommandStates(G.Objekte, in);
    for (const TCommandItem& item : CommandItems()) {
        // Commands whose implementation is not attached stay off.
        QAction* a = Action(QString::fromLatin1(item.Name));
        if (a && a->property(HandlerProperty).toBool())
            a->setEnabled(CommandFlag(states, item.Flag));
    }
    // Commands of dialogs that are registered only when they exist.
    const bool newBoardDialog = GetPanelServices().NewBoard != nullptr;
    EnableAction("NeuePlatine1", newBoardDialog);
    EnableAction("NeuePlatine2", newBoardDialog);

    // The board editing object may be missing, in which case there are no spin edits to unmark.
    if (TBoardEditing* editing = BoardEditing(*this))
        editing->UnmarkUnselectedSpinEdits(states);

    // The properties panel follows the selection unless it changes the
    // elements itself.
    TPropertiesPanel& properties = Panels().Properties;
    // While the panel itself writes to the elements, refilling it from the selection would
    // interfere with that change.
    if (!properties.ExternalUpdate)
        properties.ShowSelection();

    TComponentListPanel& list = Panels().ComponentList;
    if (list.Shown) {
        // A row is selected just when one single component is touched and it is selected
        // completely. Two components, or part of one, clear the row selection.
        const std::vector<int16_t> components = SelectedComponentIds();
        if (components.size() == 1 && ComponentFullySelected(components.front()))
            list.SelectComponentRow(components.front());
        else
            list.ClearGridSelection();
    }
}

// Builds the menus that belong to tools. It needs BuildToolbar before it, as TB_Ausrichten is used
// unchecked, and must come before BuildEditCommands, which looks for KnotenPopup and binds its
// items.
void TForm1::BuildToolPopups()
{
    // The window becomes the parent, which is what lets findChild on the window find the menu by
    // name later.
    const auto popup = [this](const char* name) {
        auto* m = new QMenu(this);
        m->setObjectName(QString::fromLatin1(name));
        return m;
    };

    QMenu* align = popup("AusrichtenPopup");
    int tag = 1;
    // The items get the numbers 1 to 6 in this order. The order is thus part of their meaning and
    // should not be changed for looks alone.
    for (const char* item : {"Obenausrichten1", "Untenausrichten1", "Linksausrichten1", "Rechtsausrichten1",
                             "HorizontalMittigausrichten1", "VertikalMittigausrichten1"})
        AddAction(align, item)->setData(tag++);
    // The align button only opens its menu.
    QAction* alignButton = Action(QStringLiteral("TB_Ausrichten"));
    alignButton->setMenu(align);
    auto* b = qobject_cast<QToolButton*>(ToolBar1->widgetForAction(alignButton));
    if (b)
        b->setPopupMode(QToolButton::InstantPopup);
    // Binding the button also enables it and hands it over to the command states.
    SetCommand(QStringLiteral("TB_Ausrichten"), [b] {
        if (b)
            b->showMenu();
    });

    QMenu* nodes = popup("KnotenPopup");
    // Hidden but still created, since BuildEditCommands binds a command to this name and
    // SetCommand reports a name it cannot find.
    AddAction(nodes, "NeuerKnoten1")->setVisible(false);
    for (const char* item : {"Knotenentfernen1", "AmRasterausrichten2", "AlleKnotenamRasterausrichten1"})
        AddAction(nodes, item);
    nodes->addSeparator();
    AddAction(nodes, "Trennen1");
    AddAction(nodes, "Verbinden1");

    // The favourites come from the settings and go before these fixed items.
    const std::pair<const char*, std::pair<const char*, const char*>> favourites[] = {
        {"LinienPopup", {"L_Hinzufuegen", "L_Entfernen"}},
        {"LA_Popup", {"LA_Hinzufuegen", "LA_Entfernen"}},
        {"SMD_Popup", {"SMD_Hinzufuegen", "SMD_Entfernen"}},
    };
    for (const auto& [name, items] : favourites) {
        QMenu* m = popup(name);
        // This separator marks the end of the favourites; the fixed items follow behind it.
        m->addSeparator();
        AddAction(m, items.first);
        m->addSeparator();
        QMenu* remove = AddMenu(m, items.second);
        // AddMenu leaves an opener enabled, so it is switched off explicitly here.
        remove->menuAction()->setEnabled(false);
    }
}

}  // namespace plq
