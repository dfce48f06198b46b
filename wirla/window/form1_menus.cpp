// The command surface of the main window: main menu, pop-up menus, the two
// tool bars and the tool-mode bar, their captions in three languages and
// the enabling of every command from the current page.
#include "wirla/window/form1.h"

#include "wirla/page/page_tools.h"
#include "wirla/window/command_enabling.h"
#include "wirla/window/form1_captions.h"
#include "wirla/window/rulers.h"
#include "wirla/window/tool_glyphs.h"

#include "platform/ui/accessible_names.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QDockWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QSet>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>

namespace wirla {

namespace {

// The tool-mode buttons from the top: name, tag, image of the mode list.
struct TModeButton {
    // Serves as the action's object name, the button's object name and the key of its caption.
    const char* Name;
    // The tool number handed to TB_ModeClick; it is independent of the button's position.
    int Tag;
    // Index for ModeGlyph, a separate list from the one ToolGlyph draws from.
    int Image;
};
// The order here is the order on the bar. Tag 13 gets the button with the drop-down corner.
constexpr TModeButton kModeButtons[] = {
    {"TB_Standard", 0, MPfeil},     {"TB_Rect", 2, MRect},           {"TB_Circle", 3, MCircle},
    {"TB_Vieleck", 11, MVieleck},   {"TB_Polygon", 4, MPolygon},     {"TB_Polyline", 5, MPolyline},
    {"TB_Bezier", 12, MBezier},     {"TB_Bemassung", 13, MBemassung}, {"TB_Loetpunkt", 8, MLPunkt},
    {"TB_Text", 6, MText},          {"TB_TextRect", 10, MTextRect},  {"TB_PixelBitmap", 9, MPixelBitmap},
    {"TB_Zoom", 7, MZoom},          {"TB_Messen", 14, MMessen},
};

// The dimension button: the default look plus the drop-down mark in its
// bottom-right corner; a release in that corner opens the kind menu.
class TDropdownToolButton : public QToolButton {
public:
    using QToolButton::QToolButton;
    // Borrowed, not owned. While it is null the whole button acts as a plain tool button.
    QMenu* KindMenu = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // The base class paints first; drawn the other way round, the mark would be covered.
        QToolButton::paintEvent(event);
        QPainter p(this);
        const QRect r = rect();
        const bool hot = underMouse();
        const QColor c = hot ? QColor(Qt::red) : QColor(0x80, 0x80, 0x80);
        p.setPen(c);
        p.setBrush(c);
        // QRect::right() and bottom() name the last pixel inside, so 1 is added to get the outer
        // edge. On a button 27 wide right() is 26 and the edge 27, which puts the mark between x =
        // 19 and x = 25.
        const int right = r.right() + 1, bottom = r.bottom() + 1;
        p.drawPolygon(QPolygon({QPoint(right - 8, bottom - 2), QPoint(right - 2, bottom - 8),
                                QPoint(right - 2, bottom - 2)}));
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        const QPoint p = event->position().toPoint();
        // The corner test takes the distances from the right and bottom edges, so it works for any
        // button size.
        if (KindMenu && event->button() == Qt::LeftButton && InDropdownCorner(width() - p.x(), height() - p.y())) {
            // The base class does not see this release, so no click follows and the tool is not
            // switched by opening the menu. The pressed look that the base class would have ended
            // must therefore be ended by hand.
            setDown(false);
            KindMenu->popup(mapToGlobal(QPoint(width(), 0)));
            return;
        }
        QToolButton::mouseReleaseEvent(event);
    }
};

}  // namespace

// Finds an action of the window by object name and remembers it, which spares a search of the
// whole object tree at each enabling. A remembered entry counts only while it still carries the
// name. A miss is not stored, so an action created later is still found.
QAction* TForm1::Act(const QString& name) const
{
    auto it = ActionIndex.find(name);
    if (it != ActionIndex.end() && it->second && it->second->objectName() == name)
        return it->second;
    QAction* a = findChild<QAction*>(name);
    if (a)
        ActionIndex[name] = a;
    return a;
}

// Builds the menus, pop-ups and bars once. Object names tie it all together: Execute, Act, the
// caption table and the enabling find their targets by them, so a name changed here must change
// there too. Pop-ups come before the tool bars because buttons take them as drop-downs.
void TForm1::buildCommandSurface()
{
    // Creates an action that runs Execute with its own name. The window owns it, not the menu, so
    // the menu argument may be null or a short-lived one.
    auto item = [this](QWidget* menu, const char* name, QKeySequence keys = {}) {
        auto* a = new QAction(GermanCaption(name), this);
        a->setObjectName(QLatin1String(name));
        // Runs through Execute: its handler may belong to another unit.
        a->setProperty("command", true);
        if (!keys.isEmpty())
            a->setShortcut(keys);
        if (menu)
            menu->addAction(a);
        const QString n = QLatin1String(name);
        connect(a, &QAction::triggered, this, [this, n] { Execute(n); });
        return a;
    };
    auto submenu = [this](const char* name) {
        auto* m = new QMenu(GermanCaption(name), this);
        m->setObjectName(QLatin1String(name));
        // The menu and its action share one name, so either can be looked up; TranslateCaptions
        // relies on it to tell which menu actions it has already dealt with.
        m->menuAction()->setObjectName(QLatin1String(name));
        return m;
    };

    // ---- File: the commands built with the window get their names; a new
    // or opened document starts with the selection tool and its dimensions shown.
    connect(Neu1, &QAction::triggered, this, [this] { SelectStandardTool(); });
    connect(Oeffnen, &QAction::triggered, this, [this] {
        SelectStandardTool();
        ShowDimensions();
    });
    // These actions were created with the window and get only their names here, by which Act and
    // the caption table find them.
    Neu1->setObjectName(QStringLiteral("Neu1"));
    Oeffnen->setObjectName(QStringLiteral("Oeffnen"));
    Speichern->setObjectName(QStringLiteral("Speichern"));
    Speichernunter->setObjectName(QStringLiteral("Speichernunter"));
    AlsVorlageSpeichern1->setObjectName(QStringLiteral("AlsVorlageSpeichern1"));
    Beenden1->setObjectName(QStringLiteral("Beenden1"));
    NeuvonVorlage1->setObjectName(QStringLiteral("NeuvonVorlage1"));
    // The menu holding the template entry is reached through the action's parent; if that is not a
    // menu, the step is skipped.
    if (auto* vorlage = qobject_cast<QMenu*>(NeuvonVorlage1->parentWidget())) {
        vorlage->setObjectName(QStringLiteral("Vorlage1"));
        item(vorlage, "Explorer1");
    }
    {
        // Only a carrier for creating the items. The actions belong to the window and outlive it,
        // and its end merely takes them off its own list before they are used from the File menu.
        QMenu tmp;
        QAction* a1 = item(&tmp, "Bildeinfgen1");
        QAction* a2 = item(&tmp, "BitmapExport1");
        QAction* a3 = item(&tmp, "Zwischenablage1", QKeySequence(Qt::CTRL | Qt::Key_B));
        QAction* a4 = item(&tmp, "Drucken1", QKeySequence(Qt::CTRL | Qt::Key_P));
        Datei1->insertActions(MruSeparator, {a1, a2, a3, a4});
    }

    // ---- Edit
    QMenu* edit = submenu("Bearbeiten1");
    item(edit, "Undo", QKeySequence(Qt::CTRL | Qt::Key_Z));
    item(edit, "Redo", QKeySequence(Qt::CTRL | Qt::Key_Y));
    edit->addSeparator();
    item(edit, "Ausschneiden1", QKeySequence(Qt::CTRL | Qt::Key_X));
    item(edit, "Kopieren1", QKeySequence(Qt::CTRL | Qt::Key_C));
    item(edit, "Einfuegen1", QKeySequence(Qt::CTRL | Qt::Key_V));
    item(edit, "Duplizieren1", QKeySequence(Qt::CTRL | Qt::Key_D));
    item(edit, "Loeschen1", QKeySequence(Qt::Key_Delete));
    edit->addSeparator();
    item(edit, "Allesmarkieren1", QKeySequence(Qt::CTRL | Qt::Key_A));
    edit->addSeparator();
    item(edit, "Bauteilesuchen1");
    menuBar()->insertMenu(Blatt1->menuAction(), edit);
    // States are brought up to date just before the menu is seen. Deleting a page is set
    // separately because it depends on the pages and not on the selection.
    connect(edit, &QMenu::aboutToShow, this, [this] {
        if (QAction* a = Act(QStringLiteral("Blattlschen1")))
            a->setEnabled(!Pages.empty());
        UpdateEditCommands(CurrentPage);
    });

    // ---- Page: names for the items built with the window, the rest added.
    {
        // Names are given by position, so this order must match the order in which the menu was
        // filled. Separators count as entries too, and entries after the fifth stay unnamed.
        const char* names[] = {"NeuesBlatt1", "Blattkopieren2", "Blattlschen1", "Sortieren2", "GehezuBlatt1"};
        const QList<QAction*> acts = Blatt1->actions();
        for (int i = 0; i < acts.size() && i < 5; ++i)
            acts[i]->setObjectName(QLatin1String(names[i]));
        GehezuBlatt1->setObjectName(QStringLiteral("GehezuBlatt1"));
        QMenu tmp;
        // The list was taken before the insertion, so value(0) is still the old first entry: the
        // new item and then the separator land above it. For an empty menu value(0) is null, and
        // Qt appends instead.
        Blatt1->insertAction(acts.value(0), item(&tmp, "Blatteinrichten1"));
        Blatt1->insertSeparator(acts.value(0));
        Blatt1->addSeparator();
        item(Blatt1, "Blattladen1");
        item(Blatt1, "Blattspeichernunter1");
    }
    // The tab pop-up has actions of its own for the same kind of entries, so they need other
    // names; with equal names Act would find only one of them.
    if (auto* tabs = findChild<QMenu*>(QStringLiteral("Popup_Tab"))) {
        const char* names[] = {"NeuesBlatt2", "Blattkopieren1", "Blattlschen2", "Sortieren1", "GehezuBlatt2"};
        const QList<QAction*> acts = tabs->actions();
        for (int i = 0; i < acts.size() && i < 5; ++i)
            acts[i]->setObjectName(QLatin1String(names[i]));
        QMenu tmp;
        tabs->insertAction(acts.value(0), item(&tmp, "Blatteinrichten2"));
    }

    // The following menus are inserted before Help. Without a Help menu the action is null and Qt
    // appends them at the end, in the same order.
    QMenu* help = findChild<QMenu*>(QStringLiteral("Information1"));
    QAction* helpAction = help ? help->menuAction() : nullptr;

    // ---- Form sheet
    QMenu* form = submenu("Optionen1");
    QAction* editForm = item(form, "Hintergrundbearbeiten");
    editForm->setCheckable(true);
    item(form, "Hintergrundladen1");
    item(form, "Hintergrundspeichern1");
    item(form, "Formblattentfernen1");
    menuBar()->insertMenu(helpAction, form);
    // The tick is taken from the current page at each opening, because every page has its own
    // editing state.
    connect(form, &QMenu::aboutToShow, this, [this, editForm] {
        editForm->setChecked(CurrentPage && CurrentPage->EditingFormSheet);
    });

    // ---- Functions
    QMenu* fn = submenu("Funktionen1");
    item(fn, "Nachvornestellen1", QKeySequence(Qt::CTRL | Qt::Key_PageUp));
    item(fn, "Nachhintenstellen1", QKeySequence(Qt::CTRL | Qt::Key_PageDown));
    // The 90° rotation's short-cut: an item of the window, not shown in the menu.
    addAction(item(nullptr, "Rotieren", QKeySequence(Qt::CTRL | Qt::Key_R)));
    item(fn, "Rotieren1");
    item(fn, "Skalieren1");
    item(fn, "Horizontalspiegeln1", QKeySequence(Qt::CTRL | Qt::Key_M));
    item(fn, "Vertikalspiegeln1", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_M));
    fn->addSeparator();
    item(fn, "Gruppebilden1", QKeySequence(Qt::CTRL | Qt::Key_G));
    item(fn, "Gruppeauflsen1", QKeySequence(Qt::CTRL | Qt::Key_U));
    fn->addSeparator();
    QMenu* lines = submenu("Magnetlinien1");
    item(lines, "NeueHilfslinie1");
    item(lines, "NeueHilfslinieHorizontal1");
    lines->addSeparator();
    item(lines, "Magnetlinienfixieren1")->setCheckable(true);
    item(lines, "Magnetlinienausblenden1")->setCheckable(true);
    fn->addMenu(lines);
    // Fixing belongs to the page, hiding to the global settings. New lines can be added only if
    // neither is in force. The Act results are used without a test because the items were created
    // just above.
    connect(lines, &QMenu::aboutToShow, this, [this] {
        const bool fixed = CurrentPage && CurrentPage->Tools().MagneticLinesFixed;
        const bool hidden = G.MagneticLinesHidden;
        Act(QStringLiteral("NeueHilfslinie1"))->setEnabled(!fixed && !hidden);
        Act(QStringLiteral("NeueHilfslinieHorizontal1"))->setEnabled(!fixed && !hidden);
        Act(QStringLiteral("Magnetlinienfixieren1"))->setChecked(fixed);
        Act(QStringLiteral("Magnetlinienausblenden1"))->setChecked(hidden);
    });
    fn->addSeparator();
    item(fn, "Bauteilenumerieren1");
    item(fn, "Stcklisteerstellen1");
    item(fn, "ParentChildListeerstellen1");
    item(fn, "Kontaktlisteerstellen1");
    item(fn, "Linklisteerstellen1");
    fn->addSeparator();
    item(fn, "Einfrben1");
    item(fn, "Strichstaerkeveraendern1");
    menuBar()->insertMenu(helpAction, fn);

    // ---- Options
    QMenu* opt = submenu("Optionen2");
    item(opt, "Grundeinstellungen1");
    item(opt, "LinienVoreinstellung1");
    item(opt, "FlchenVoreinstellung1");
    menuBar()->insertMenu(helpAction, opt);

    // ---- Component
    QMenu* comp = submenu("Bauteil1");
    item(comp, "Bauteilerstellen1");
    item(comp, "Bauteilauflsen1");
    item(comp, "BauteilBiboCopy");
    item(comp, "Beschriftung1");
    menuBar()->insertMenu(helpAction, comp);

    // ---- Help
    if (help) {
        // The last entry at this point is named Info1, so this must come before the insertion. The
        // two new items then go above the first entry.
        const QList<QAction*> acts = help->actions();
        if (!acts.isEmpty())
            acts.back()->setObjectName(QStringLiteral("Info1"));
        QMenu tmp;
        help->insertActions(acts.value(0), {item(&tmp, "Inhalt1", QKeySequence(Qt::Key_F1)), item(&tmp, "InternetUpdate1")});
    }

    // ---- Page pop-up
    Plan_Popup = submenu("Plan_Popup");
    // These are separate actions from those of the menu bar and carry no short-cuts: Qt treats one
    // key on two active actions as ambiguous and triggers neither.
    item(Plan_Popup, "Eigenschaften1");
    Plan_Popup->addSeparator();
    item(Plan_Popup, "Ausschneiden2");
    item(Plan_Popup, "Kopieren2");
    item(Plan_Popup, "Einfgen1");
    item(Plan_Popup, "Duplizieren2");
    item(Plan_Popup, "Lschen1");
    Plan_Popup->addSeparator();
    item(Plan_Popup, "Nachvornestellen2");
    item(Plan_Popup, "Nachhintenstellen2");
    item(Plan_Popup, "Rotieren2");
    item(Plan_Popup, "Skalieren2");
    item(Plan_Popup, "Horizontalspiegeln2");
    item(Plan_Popup, "Vertikalspiegeln2");
    item(Plan_Popup, "Elementeeinfrben1");
    Plan_Popup->addSeparator();
    item(Plan_Popup, "Gruppebilden2");
    item(Plan_Popup, "Gruppeauflsen2");
    Plan_Popup->addSeparator();
    // Both sub-menus are created empty; their entries are filled in each time the pop-up is about
    // to open.
    Plan_Popup->addMenu(submenu("SetzeParent"));
    Plan_Popup->addMenu(submenu("ZeigeChilds"));
    item(Plan_Popup, "M_BemFixieren");
    item(Plan_Popup, "M_BemFixierenAufheben");
    item(Plan_Popup, "BauteilBiboCopy2");
    connect(Plan_Popup, &QMenu::aboutToShow, this, [this] {
        // The parent/child lists fill the two sub-menus when they are attached.
        RunCommand(QStringLiteral("FillParentMenu"));
        RunCommand(QStringLiteral("FillChildMenu"));
    });

    // ---- Node pop-up: insert and straighten exist but are never shown.
    Knoten_Popup = submenu("Knoten_Popup");
    item(Knoten_Popup, "NeuerKnoten1")->setVisible(false);
    item(Knoten_Popup, "Knotenentfernen1");
    item(Knoten_Popup, "Trennen1");
    item(Knoten_Popup, "AlleKnotenamRasterausrichten1");
    item(Knoten_Popup, "MachGerade1")->setVisible(false);

    // ---- Small pop-ups
    Popup_Ausrichten = submenu("Popup_Ausrichten");
    {
        const char* names[] = {"Obenausrichten1", "Untenausrichten1", "Linksausrichten1", "Rechtsausrichten1",
                               "HorizontalMittigausrichten1", "VertikalMittigausrichten1"};
        const int images[] = {GAOben, GAUnten, GALinks, GARechts, GAHMitte, GAVMitte};
        for (int i = 0; i < 6; ++i) {
            QAction* a = item(Popup_Ausrichten, names[i]);
            // The number from 1 to 6 follows the order of the names, and the image list runs
            // parallel to it; the two arrays must be changed together.
            a->setData(i + 1);
            a->setIcon(ToolGlyph(images[i]));
        }
    }
    Popup_Zoom = submenu("Popup_Zoom");
    item(Popup_Zoom, "ZoomBlatt1")->setIcon(ToolGlyph(GZoomBlatt));
    item(Popup_Zoom, "ZoomElemente1")->setIcon(ToolGlyph(GZoomElemente));
    item(Popup_Zoom, "ZoommarkierteElemente1")->setIcon(ToolGlyph(GZoomMarkierte));
    Popup_Raster = submenu("Popup_Raster");
    // The tags are tenths of a millimetre: 25 gives "2,5 mm", 100 gives "10 mm". The decimal is
    // printed only if the tag is not a multiple of 10. These entries call PopupRasterClick
    // directly and lack the "command" property, so the general enabling leaves them alone.
    for (int tag : {1, 2, 5, 10, 20, 25, 50, 100}) {
        auto* a = Popup_Raster->addAction(QString::number(tag / 10.0, 'f', tag % 10 ? 1 : 0).replace(u'.', u',') +
                                          QStringLiteral(" mm"));
        a->setObjectName(QStringLiteral("Raster%1").arg(tag));
        a->setCheckable(true);
        a->setData(tag);
        connect(a, &QAction::triggered, this, [this, tag] { PopupRasterClick(tag); });
    }
    Popup_Winkel = submenu("Popup_Winkel");
    // Tenths of a degree: 450 is shown as 45°.
    for (int tag : {50, 100, 150, 300, 450, 900}) {
        auto* a = Popup_Winkel->addAction(QString::number(tag / 10) + QChar(0xB0));
        a->setObjectName(QStringLiteral("Winkel%1").arg(tag));
        a->setCheckable(true);
        a->setData(tag);
        connect(a, &QAction::triggered, this, [this, tag] { WinkelPopupClick(tag); });
    }
    item(Popup_Winkel, "NEditWinkelFang")->setCheckable(true);
    QAction* off = item(Popup_Winkel, "Aus1");
    off->setCheckable(true);
    // Off is simply the angle 0, so it is ticked by the same comparison as the fixed angles.
    off->setData(0);
    Popup_KoordinatenUrsprung = submenu("Popup_KoordinatenUrsprung");
    {
        const char* names[] = {"Obenlinks1", "Untenlinks1", "Obenrechts1", "Untenrechts1"};
        for (int i = 0; i < 4; ++i)
            item(Popup_KoordinatenUrsprung, names[i])->setData(i + 1);
    }
    Pop_Bemassung = submenu("Pop_Bemassung");
    {
        const char* names[] = {"BEM_Standard", "BEM_Radial", "BEM_Durchmesser", "BEM_Winkel"};
        for (int i = 0; i < 4; ++i) {
            QAction* a = item(Pop_Bemassung, names[i]);
            // The data counts from 1, while the tick on opening compares the position from 0 with
            // DimensionMode.
            a->setData(i + 1);
            a->setCheckable(true);
            // Relies on the images of the four kinds standing one after another in the mode list,
            // in the order of the names.
            a->setIcon(ModeGlyph(MBemassung + i));
        }
    }

    // ---- Tool bar
    ToolBar1 = addToolBar(QStringLiteral("ToolBar1"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setIconSize(QSize(20, 20));
    // Makes a tool button from an ordinary command item. The image number is only stored as data;
    // LoadToolbarGlyphs turns it into the icon.
    auto tool = [this, &item](const char* name, int image, QMenu* dropDown = nullptr,
                              QToolButton::ToolButtonPopupMode mode = QToolButton::MenuButtonPopup) {
        QAction* a = item(nullptr, name);
        a->setText(GermanCaption(name));
        a->setToolTip(GermanCaption(name));
        a->setData(image);
        if (dropDown)
            a->setMenu(dropDown);
        ToolBar1->addAction(a);
        // The button exists only once the action is on the bar. It takes the action's name so that
        // TranslateCaptions can reach it as a widget, and is made wider where a drop-down arrow
        // needs room.
        if (auto* b = qobject_cast<QToolButton*>(ToolBar1->widgetForAction(a))) {
            b->setObjectName(QLatin1String(name));
            b->setFixedSize(dropDown ? 39 : 27, 26);
            if (dropDown)
                b->setPopupMode(mode);
        }
        return a;
    };
    tool("TB_Neu", GNeu);
    tool("TB_Open", GOpen);
    tool("TB_Save", GSave);
    tool("TB_Print", GPrint);
    ToolBar1->addSeparator();
    tool("TB_Undo", GRueckgng);
    tool("TB_Redo", GAntiRueck);
    ToolBar1->addSeparator();
    tool("TB_Cut", GCut);
    tool("TB_Copy", GCopy);
    tool("TB_Paste", GPaste);
    tool("TB_Duplizieren", GDupliz)->setCheckable(true);
    tool("TB_Delete", GDelete);
    ToolBar1->addSeparator();
    tool("TB_NachVorn", GNachVorn);
    tool("TB_NachHinten", GNachHint);
    ToolBar1->addSeparator();
    tool("TB_Rotieren", GRotieren);
    tool("TB_SpiegelnH", GSpiegH);
    tool("TB_SpiegelnV", GSpiegV);
    // A click anywhere on this button opens the menu. The grid and zoom buttons keep the default
    // mode, where only the arrow part opens it and the rest runs the command.
    tool("TB_Ausrichten", GAusrichten, Popup_Ausrichten, QToolButton::InstantPopup);
    ToolBar1->addSeparator();
    tool("TB_GruppEin", GGrupEin);
    tool("TB_GruppAus", GGrupAus);
    ToolBar1->addSeparator();
    tool("TB_AutoNum", GNeuNum);
    tool("TB_SList", GSList);
    tool("TB_Suche", GSuchen);
    ToolBar1->addSeparator();
    tool("TB_Raster", GRaster, Popup_Raster);
    tool("TB_ZoomFunction", GZoomBlatt, Popup_Zoom);
    ToolBar1->addSeparator();
    tool("TB_ShowParentChild", GShowParentChild)->setCheckable(true);
    // Never visible, but checked from the start. setChecked does not send triggered, so setting it
    // here runs no command.
    QAction* dims = tool("TB_ShowBemassungen", GOk);
    dims->setCheckable(true);
    dims->setChecked(true);
    dims->setVisible(false);
    // Ticks and texts depend on the page and are renewed at each opening: the grid step is
    // compared with the tag, and the text follows the page's scale and unit. Without a page
    // nothing is ticked and the texts stay.
    connect(Popup_Raster, &QMenu::aboutToShow, this, [this] {
        for (QAction* a : Popup_Raster->actions()) {
            const int tag = a->data().toInt();
            a->setChecked(CurrentPage && tag == CurrentPage->GridStep());
            if (CurrentPage)
                a->setText(GridStepText(tag, CurrentPage->Page().Scale, UnitName(CurrentPage->Page().UnitDivisor)));
        }
    });
    connect(Popup_Winkel, &QMenu::aboutToShow, this, [this] {
        // One menu serves two settings; AngleTarget says for which of them it was opened.
        const int32_t value = AngleTarget == 1 ? G.AngleSnap : G.RotateAngleSnap;
        bool any = false;
        for (QAction* a : Popup_Winkel->actions()) {
            // The item for a free angle has no data, which would read as 0 and match a
            // switched-off snap; it is therefore left out here and set after the loop.
            if (a->objectName() == QLatin1String("NEditWinkelFang"))
                continue;
            a->setChecked(a->data().toInt() == value);
            any = any || a->isChecked();
        }
        // Ticked if no fixed entry fits: a value of 225, that is 22.5°, matches none, while 0
        // matches Aus1.
        Act(QStringLiteral("NEditWinkelFang"))->setChecked(!any);
    });
    connect(Pop_Bemassung, &QMenu::aboutToShow, this, [this] {
        const QList<QAction*> acts = Pop_Bemassung->actions();
        const int mode = CurrentPage ? CurrentPage->Tools().DimensionMode : 0;
        for (int i = 0; i < acts.size(); ++i)
            acts[i]->setChecked(i == mode);
    });

    // ---- Tool-mode bar
    TB_Modus = new QToolBar(QStringLiteral("TB_Modus"), this);
    TB_Modus->setObjectName(QStringLiteral("TB_Modus"));
    TB_Modus->setOrientation(Qt::Vertical);
    TB_Modus->setMovable(false);
    TB_Modus->setIconSize(QSize(20, 20));
    addToolBar(Qt::LeftToolBarArea, TB_Modus);
    auto* group = new QActionGroup(this);
    // Checking one tool unchecks the one before, so the bar shows exactly one tool at a time.
    group->setExclusive(true);
    for (const TModeButton& m : kModeButtons) {
        auto* a = new QAction(GermanCaption(m.Name), this);
        a->setObjectName(QLatin1String(m.Name));
        a->setToolTip(GermanCaption(m.Name));
        a->setCheckable(true);
        a->setData(m.Image);
        // Besides holding the tool number, this property is the mark by which LoadToolbarGlyphs
        // knows the mode actions.
        a->setProperty("tag", m.Tag);
        group->addAction(a);
        const int tag = m.Tag;
        connect(a, &QAction::triggered, this, [this, tag] { TB_ModeClick(tag); });
        if (m.Tag == 13) {
            // Adding the action to the bar would make a standard button, so this one is built by
            // hand and tied to the action. Look, check state and click then follow the action as
            // on the other buttons.
            auto* b = new TDropdownToolButton(TB_Modus);
            b->KindMenu = Pop_Bemassung;
            b->setDefaultAction(a);
            b->setAutoRaise(true);
            b->setIconSize(QSize(20, 20));
            b->setObjectName(QLatin1String(m.Name));
            TB_Modus->addWidget(b);
        } else {
            TB_Modus->addAction(a);
            if (QWidget* w = TB_Modus->widgetForAction(a))
                w->setObjectName(QLatin1String(m.Name));
        }
    }
    // Only the look is set; triggered is not sent, so TB_ModeClick does not run.
    Act(QStringLiteral("TB_Standard"))->setChecked(true);
}

// Turns the stored image numbers into icons. The bars must have been built before. Both groups
// keep the number in the action's data, but it refers to different lists, hence the two loops.
void TForm1::LoadToolbarGlyphs()
{
    for (QAction* a : ToolBar1->actions())
        if (!a->isSeparator())
            a->setIcon(ToolGlyph(a->data().toInt()));
    for (QAction* a : findChildren<QAction*>())
        if (a->property("tag").isValid())
            a->setIcon(ModeGlyph(a->data().toInt()));
}

// Replaces the German texts given while building by those of language 1 or 2; for other values
// they stay. Objects are matched by object name, so it must run after the names are set.
void TForm1::TranslateCaptions()
{
    if (Language != 1 && Language != 2)
        return;
    // One walk over the window's objects, not one per caption.
    std::map<QString, const TCaption*> captions;
    // The map keeps pointers into the caption table, not copies of its entries.
    for (const TCaption& c : MainWindowCaptions())
        captions[QLatin1String(c.Name)] = &c;
    auto captionOf = [&captions](const QObject* o) -> const TCaption* {
        const auto it = captions.find(o->objectName());
        return it == captions.end() ? nullptr : it->second;
    };
    QSet<QString> menus;
    for (QMenu* m : findChildren<QMenu*>())
        if (const TCaption* c = captionOf(m)) {
            // Setting the title also sets the text of the menu's own action, so the name is noted
            // and the next loop passes that action over.
            m->setTitle(CaptionOf(c->Name, Language));
            menus.insert(m->objectName());
        }
    for (QAction* a : findChildren<QAction*>()) {
        const TCaption* c = captionOf(a);
        // Having a menu is not enough to be skipped: TB_Raster carries the drop-down Popup_Raster,
        // but its own name is not among the menus, so it still gets its text.
        if (!c || (a->menu() && menus.contains(a->objectName())))
            continue;
        const QString text = CaptionOf(c->Name, Language);
        if (c->Hint)
            a->setToolTip(text);
        a->setText(text);
    }
    // Buttons share their names with their actions and get the hint here, also as the accessible
    // name, because a button showing only an icon offers a screen reader no text.
    for (QWidget* w : findChildren<QWidget*>()) {
        const TCaption* c = captionOf(w);
        if (!c || !c->Hint || qobject_cast<QMenu*>(w))
            continue;
        const QString text = CaptionOf(c->Name, Language);
        w->setToolTip(text);
        w->setAccessibleName(text);
    }
}

// Works out the state of every selection-dependent command from the current page. It does nothing
// before the bars exist, for a page that is not current, or while an element is drawn;
// DrawingStateChanged catches up when the drawing ends.
void TForm1::UpdateEditCommands(TEditor* page)
{
    if (!ToolBar1 || !page || page != CurrentPage || page->DrawingInProgress)
        return;
    TEnableInput in;
    in.Counts = CountSelection(*page);
    // Asking the clipboard is a round trip to the display server: its answer
    // is kept until the clipboard says it changed.
    if (!clipboardUsable_)
        clipboardUsable_ = ClipboardUsable(QApplication::clipboard()->mimeData());
    // Filled just above if it was empty. An empty value means not yet asked, which differs from a
    // stored false, so a negative answer is kept as well.
    in.ClipboardUsable = *clipboardUsable_;
    in.CanUndo = !page->UndoStack.empty();
    in.CanRedo = !page->RedoStack.empty();
    in.MainWindow = !page->SymbolEditorMode;
    const TCommandStates s = CommandStates(in);
    // Each binding pairs an action name with a member of the state record, and s.*(b.State) reads
    // that member. Names without an action are skipped.
    for (const TCommandBinding& b : CommandBindings())
        if (QAction* a = Act(QLatin1String(b.Name)))
            a->setEnabled(s.*(b.State));
    auto show = [this](const char* name, bool visible) {
        if (QAction* a = Act(QLatin1String(name)))
            a->setVisible(visible);
    };
    // These pop-up items disappear when they do not apply, instead of only being greyed.
    show("Elementeeinfrben1", s.Colorize);
    show("BauteilBiboCopy2", s.CopyToLibrary);
    show("M_BemFixieren", s.DimensionItemsVisible);
    show("M_BemFixierenAufheben", s.DimensionItemsVisible);
    if (QMenu* m = findChild<QMenu*>(QStringLiteral("SetzeParent")))
        m->setEnabled(s.SetParent);
    // A command that no unit handles stays off whatever the selection says;
    // one the selection does not govern is on as soon as it is attached.
    static const QSet<QString> bound = [] {
        // Collected once, on the first call, and kept for later ones.
        QSet<QString> names;
        for (const TCommandBinding& b : CommandBindings())
            names.insert(QLatin1String(b.Name));
        return names;
    }();
    for (QAction* a : findChildren<QAction*>()) {
        const QString name = a->objectName();
        // Only actions made by the item helper carry the "command" property. Entries that open a
        // menu and those IsOwnCommand names are left as they are.
        if (!a->property("command").toBool() || a->menu() || IsOwnCommand(name))
            continue;
        // This pass must follow the bindings, because a missing handler overrides what the
        // selection allowed. An attached command found in the bindings keeps the state set there.
        const bool attached = HasCommand(HandlerOf(name));
        if (!attached)
            a->setEnabled(false);
        else if (!bound.contains(name))
            a->setEnabled(true);
    }
}

// Locks the window's commands while an element is being drawn and releases them afterwards. A
// notice from a page that is not current is ignored; no page at all counts as not drawing.
void TForm1::DrawingStateChanged(TEditor* page)
{
    if (page != CurrentPage)
        return;
    const bool free = !page || !page->DrawingInProgress;
    for (QAction* a : menuBar()->actions())
        a->setEnabled(free);
    // The items' short-cuts work without their menu: every enabled command
    // goes off while the element is drawn, and exactly those come back.
    if (!free && LockedActions.empty()) {
        // Runs only while the list is empty, so a repeated notice during one drawing does not
        // collect again. Actions without a short-cut need no lock, since the menus and bars that
        // offer them are switched off as a whole.
        for (QAction* a : findChildren<QAction*>())
            if (a->isEnabled() && !a->isSeparator() && !a->shortcut().isEmpty()) {
                a->setEnabled(false);
                // Held as a QPointer, which turns null if the action is destroyed during the
                // drawing; the release below then skips it.
                LockedActions.emplace_back(a);
            }
    } else if (free) {
        for (const QPointer<QAction>& a : LockedActions)
            if (a)
                a->setEnabled(true);
        // Emptied so that the next drawing collects afresh from the states valid at that time.
        LockedActions.clear();
    }
    ToolBar1->setEnabled(free);
    TB_Modus->setEnabled(free);
    Blatt_Tabs->setEnabled(free);
    statusBar()->setEnabled(free);
    if (auto* dock = findChild<QDockWidget*>(QStringLiteral("Bibo_dock")))
        dock->setEnabled(free);
    // The release brings back the states from before the drawing. UpdateEditCommands ignored calls
    // in between, so they are worked out again for the present selection, and only after the
    // release, which would otherwise overwrite the result.
    if (free)
        UpdateEditCommands(page);
}

// The states are renewed before the menu appears. popup returns at once, and the parent and child
// lists are filled by the menu's aboutToShow handler.
void TForm1::ShowPlanPopup(QPoint global)
{
    UpdateEditCommands(CurrentPage);
    Plan_Popup->popup(global);
}

// Refreshes nothing itself; the items appear with the states last set by UpdateEditCommands.
void TForm1::ShowNodePopup(QPoint global) { Knoten_Popup->popup(global); }

}  // namespace wirla
