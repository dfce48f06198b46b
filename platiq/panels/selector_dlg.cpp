/*
 * Lists the board's elements in a two-level tree and turns what is chosen there into a selection
 * on the board. The kind, sort and layer boxes feed BuildTree, which stores each element's address
 * in its entry; TV1Change reads the choice back and SelectTreeElements sets the Selected flags and
 * calls the callbacks. Board changes just set outdated_, and EnsureCurrent rebuilds before a
 * stored address is used. Busy marks changes the code makes to the tree itself, so that they are
 * not taken for a user's choice.
 */
#include "platiq/panels/selector_dlg.h"

#include "platform/ini_file.h"
#include "platiq/panels/side_panels.h"
#include "platform/language.h"
#include "platform/ui/accessible_names.h"
#include "platiq/model/objekt_list.h"
#include "platiq/model/selector_keys.h"
#include "platiq/model/view_state.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QSlider>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <unordered_set>

namespace plq {

namespace {

const QString Section = QStringLiteral("Selector");

// Gives back the address BuildTree stored. A group carries no data in this role, so it yields null
// like a null item. The element may be gone by now: compare the pointer, and follow it only once
// it is known to be on the board.
TObjekt* ElementOf(const QTreeWidgetItem* item)
{
    return item ? reinterpret_cast<TObjekt*>(item->data(0, TSelector::ElementRole).value<quintptr>()) : nullptr;
}

// The tree has two levels, so an item with a parent is an element's entry and one without is a
// group.
bool IsEntry(const QTreeWidgetItem* item) { return item && item->parent(); }

}  // namespace

TSelector::TSelector(QWidget* parent) : QWidget(parent)
{
    QVBoxLayout* column = BuildPanelForm(*this, QStringLiteral("Selector"), QStringLiteral("Selector"));
    Panel1 = column->parentWidget();
    auto* grid = new QGridLayout;
    auto combo = [&](const char* label, QLabel*& l, const char* name, QComboBox*& c) {
        l = new QLabel(Panel1);
        l->setObjectName(QString::fromLatin1(label));
        c = new QComboBox(Panel1);
        c->setObjectName(QString::fromLatin1(name));
        l->setBuddy(c);
        const int row = grid->rowCount();
        grid->addWidget(l, row, 0);
        grid->addWidget(c, row, 1);
    };
    combo("Label1", Label1, "CB_Typ", CB_Typ);
    combo("Label2", Label2, "CB_Sort", CB_Sort);
    combo("Label3", Label3, "CB_Layer", CB_Layer);
    column->addLayout(grid);
    P_Anzahl = new QLabel(Panel1);
    P_Anzahl->setObjectName(QStringLiteral("P_Anzahl"));
    QFont bold = P_Anzahl->font();
    bold.setBold(true);
    P_Anzahl->setFont(bold);
    P_Anzahl->setAlignment(Qt::AlignCenter);
    column->addWidget(P_Anzahl);
    TV1 = new QTreeWidget(Panel1);
    TV1->setObjectName(QStringLiteral("TV1"));
    TV1->setHeaderHidden(true);
    TV1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    TV1->setSelectionBehavior(QAbstractItemView::SelectRows);
    TV1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TV1->setRootIsDecorated(true);
    TV1->setIndentation(12);
    column->addWidget(TV1, 1);
    auto* zoomRow = new QHBoxLayout;
    Label4 = new QLabel(Panel1);
    Label4->setObjectName(QStringLiteral("Label4"));
    TB_AutoZoom = new QSlider(Qt::Horizontal, Panel1);
    TB_AutoZoom->setObjectName(QStringLiteral("TB_AutoZoom"));
    TB_AutoZoom->setRange(1, 10);
    TB_AutoZoom->setValue(5);
    TB_AutoZoom->setPageStep(1);
    TB_AutoZoom->setTickPosition(QSlider::TicksBelow);
    Label4->setBuddy(TB_AutoZoom);
    zoomRow->addWidget(Label4);
    zoomRow->addWidget(TB_AutoZoom, 1);
    column->addLayout(zoomRow);

    // Kept as a bare address for eventFilter, which must recognise the viewport without calling
    // into TV1.
    viewport_ = TV1->viewport();
    TV1->installEventFilter(this);
    TV1->viewport()->installEventFilter(this);
    connect(CB_Typ, &QComboBox::currentIndexChanged, this, [this] { CB_TypChange(); });
    connect(CB_Sort, &QComboBox::currentIndexChanged, this, [this] { BuildTree(); });
    connect(CB_Layer, &QComboBox::currentIndexChanged, this, [this] { BuildTree(); });
    connect(TV1, &QTreeWidget::itemSelectionChanged, this, [this] { TV1Change(); });
    // Collapsing the others emits itemCollapsed, not itemExpanded, so this handler does not call
    // itself.
    connect(TV1, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* opened) {
        // At most one group is open.
        for (int k = 0; k < TV1->topLevelItemCount(); ++k)
            if (QTreeWidgetItem* g = TV1->topLevelItem(k); g != opened && g->isExpanded())
                g->setExpanded(false);
    });
    connect(TB_AutoZoom, &QSlider::valueChanged, this, [this] { TB_AutoZoomChange(); });

    // Translate fills the kind and layer boxes with their signals blocked, so the key list and the
    // first tree need the explicit CB_TypChange after it.
    Translate();
    CB_TypChange();
}

// Docking gives Panel1 another parent, and then it no longer goes with this widget's children.
// While it is still a child, QWidget's own cleanup deletes it.
TSelector::~TSelector()
{
    if (Panel1 && Panel1->parent() != this)
        delete Panel1;
}

// Sets the fixed texts and refills the kind and layer boxes. The sort keys, group titles and count
// text take the language in CB_TypChange and BuildTree.
void TSelector::Translate()
{
    const int l = G.Language;
    auto tr = [l](const char* de, const char* en, const char* fr) { return pf::Tr3(l, de, en, fr); };
    Label1->setText(tr("Elemente:", "Elements:", "Eléments:"));
    Label2->setText(tr("Sortierung:", "Sorting:", "Trier:"));
    Label3->setText(tr("Layer:", "Layer:", "Couches:"));
    Label4->setText(tr("Auto-Zoom:", "Auto-Zoom:", "Zoom automatique"));
    TV1->setToolTip(tr("Elemente nach Gruppen", "Elements by groups", "Eléments par groupes"));
    P_Anzahl->setToolTip(tr("Anzahl", "Count", "Nombre"));
    FillKindLists();
    pf::ui::NameControls(Panel1);
}

void TSelector::FillKindLists()
{
    // Clearing and refilling move the current index, and each move would otherwise rebuild the
    // tree. On the first call the boxes are empty with index -1, which max turns into 0.
    const QSignalBlocker a(CB_Typ), b(CB_Layer);
    const int kind = std::max(0, CB_Typ->currentIndex()), filter = std::max(0, CB_Layer->currentIndex());
    CB_Typ->clear();
    // BuildTree passes the box position on as the kind, and SaveSettings stores it, so the order
    // of the entries has a meaning beyond display.
    for (int k = SelAllPads; k <= SelTexts; ++k)
        CB_Typ->addItem(SelectorKindName(k, G.Language));
    CB_Layer->clear();
    for (int f = SelCopper; f <= SelAllLayers; ++f)
        CB_Layer->addItem(SelectorFilterName(f, G.Language));
    CB_Typ->setCurrentIndex(kind);
    CB_Layer->setCurrentIndex(filter);
}

void TSelector::CB_TypChange()
{
    {
        // Without the blocker the refill would run BuildTree for half-filled lists; the one wanted
        // rebuild follows the block.
        const QSignalBlocker quiet(CB_Sort);
        const int kind = std::max(0, CB_Typ->currentIndex());
        CB_Sort->clear();
        for (int k = 0; k < SelectorKeyCount(kind); ++k)
            CB_Sort->addItem(SelectorKeyName(kind, k, G.Language));
        CB_Sort->setCurrentIndex(0);
    }
    BuildTree();
}

void TSelector::BuildTree()
{
    const int kind = std::max(0, CB_Typ->currentIndex()), key = std::max(0, CB_Sort->currentIndex());
    const int filter = std::max(0, CB_Layer->currentIndex());
    const std::vector<TSelectorGroup> groups = BuildSelectorGroups(G.Objekte, kind, key, filter, G.UnitMil, G.Language);
    // Clearing the tree can change its selection, and TV1Change would then replace the board's
    // selection. Busy goes back to 0 at the end whatever it was before, so a caller that needs it
    // must set it after this call.
    Busy = 1;
    TV1->setUpdatesEnabled(false);
    TV1->clear();
    ElementCount = 0;
    for (const TSelectorGroup& g : groups) {
        auto* group = new QTreeWidgetItem(TV1, QStringList{g.Title});
        int n = 0;
        // Numbers start again in each group: groups of 3 and 2 elements show # 1 to # 3 and # 1 to
        // # 2, while ElementCount becomes 5.
        for (TObjekt* o : g.Elements) {
            auto* entry = new QTreeWidgetItem(group, QStringList{QStringLiteral("# ") + QString::number(++n)});
            entry->setData(0, ElementRole, QVariant::fromValue(quintptr(o)));
        }
        ElementCount += int32_t(g.Elements.size());
    }
    TV1->setUpdatesEnabled(true);
    Busy = 0;
    outdated_ = false;
    SetTreeColour(true);
    const bool one = ElementCount == 1;
    P_Anzahl->setText(QString::number(ElementCount) +
                      pf::Tr3(G.Language, one ? " Element" : " Elemente", one ? " Element" : " Elements",
                              one ? " Elément" : " Eléments"));
}

// Black for a current tree, grey for an outdated one. Both roles are set because the tree draws
// its items with Text and the label draws with WindowText.
void TSelector::SetTreeColour(bool current)
{
    const QColor c = current ? QColor(Qt::black) : QColor(0x80, 0x80, 0x80);
    for (QWidget* w : {static_cast<QWidget*>(TV1), static_cast<QWidget*>(P_Anzahl)}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Text, c);
        p.setColor(QPalette::WindowText, c);
        w->setPalette(p);
    }
}

// Sets flags and colour only, so many board changes in a row cost a single rebuild, made when the
// tree is next used.
void TSelector::MarkOutdated()
{
    outdated_ = true;
    SelectionShown = 0;
    SetTreeColour(false);
}

void TSelector::EnsureCurrent()
{
    if (!outdated_)
        return;
    // The choice is noted first because BuildTree deletes the items. An entry is found again by
    // its element's address, a group by its title; of several chosen items only the current one
    // comes back.
    const QTreeWidgetItem* chosen = TV1->currentItem();
    const TObjekt* element = IsEntry(chosen) ? ElementOf(chosen) : nullptr;
    const QString title = chosen && !IsEntry(chosen) ? chosen->text(0) : QString();
    const bool expanded = chosen && !IsEntry(chosen) && chosen->isExpanded();
    BuildTree();
    if (!element && title.isEmpty())
        return;
    // Set after BuildTree, which resets it. Choosing the item again would otherwise run TV1Change
    // from within itself.
    Busy = 1;
    for (int k = 0; k < TV1->topLevelItemCount(); ++k) {
        QTreeWidgetItem* g = TV1->topLevelItem(k);
        if (!element) {
            if (g->text(0) != title)
                continue;
            TV1->setCurrentItem(g);
            g->setExpanded(expanded);
            break;
        }
        QTreeWidgetItem* found = nullptr;
        for (int c = 0; c < g->childCount() && !found; ++c)
            if (ElementOf(g->child(c)) == element)
                found = g->child(c);
        if (found) {
            g->setExpanded(true);
            TV1->setCurrentItem(found);
            break;
        }
    }
    Busy = 0;
}

void TSelector::TV1Change()
{
    if (Busy)
        return;
    // Must precede any look at the items, since a rebuild replaces them all.
    EnsureCurrent();
    // Several at once only among the entries of one group.
    QTreeWidgetItem* current = TV1->currentItem();
    // The current item decides: with an entry, its chosen siblings stay; with a group, everything
    // else is dropped. If # 1 and # 2 of one group are chosen and # 1 of another becomes current,
    // only that last one remains.
    if (current) {
        Busy = 1;
        for (QTreeWidgetItem* item : TV1->selectedItems())
            if (item != current && (!IsEntry(current) || item->parent() != current->parent()))
                item->setSelected(false);
        Busy = 0;
    }
    SelectTreeElements();
}

void TSelector::SelectTreeElements()
{
    // Holds the addresses now on the board, so an old entry can be tested without touching its
    // element. The same pass drops the former selection, redrawing only elements that were
    // selected.
    std::unordered_set<const TObjekt*> onBoard;
    onBoard.reserve(size_t(G.Objekte.Count()));
    for (TObjekt* o : G.Objekte) {
        onBoard.insert(o);
        if (o->Selected) {
            o->Selected = 0;
            InvalidateObjekt(*o);
        }
    }
    auto select = [&](const QTreeWidgetItem* entry) {
        TObjekt* o = ElementOf(entry);
        // An entry of an element that has gone since the tree was built.
        if (o && onBoard.count(o)) {
            o->Selected = 1;
            InvalidateObjekt(*o);
        }
    };
    // A chosen group stands for all its entries. With nothing chosen the board ends up without a
    // selection, and the callbacks still run.
    for (const QTreeWidgetItem* item : TV1->selectedItems()) {
        if (IsEntry(item))
            select(item);
        else
            for (int c = 0; c < item->childCount(); ++c)
                select(item->child(c));
    }
    if (OnSelect)
        OnSelect();
    if (OnUpdateBoard)
        OnUpdateBoard();
    Panels().SelectionChanged();
    SelectionShown = 1;
    // Tells the Ctrl release in eventFilter that this choice has already been carried out.
    ChangeHandled = 1;
}

// When the tree gets the focus, its choice replaces whatever was selected on the board meanwhile.
void TSelector::TV1Enter()
{
    if (!Busy)
        TV1Change();
}

void TSelector::TV1MouseEnter()
{
    if (outdated_)
        EnsureCurrent();
}

// The elements stay selected; only SelectionShown is dropped and they are drawn again.
void TSelector::TV1MouseLeave()
{
    SelectionShown = 0;
    for (TObjekt* o : G.Objekte)
        if (o->Selected)
            InvalidateObjekt(*o);
    if (OnUpdateBoard)
        OnUpdateBoard();
}

// Selecting again runs OnSelect, which leads to a zoom with the slider's new value.
// SelectTreeElements sets SelectionShown, so it is cleared afterwards.
void TSelector::TB_AutoZoomChange()
{
    if (Busy)
        return;
    TV1Change();
    SelectionShown = 0;
}

int TSelector::ZoomPercent() const { return SelectorZoomPercent(TB_AutoZoom->value()); }

bool TSelector::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == TV1 && event->type() == QEvent::FocusIn)
        TV1Enter();
    // Compared, not asked: the tree may be half destroyed when its last
    // events arrive.
    if (watched == viewport_) {
        // The filter sees an event before the tree does, so a rebuild on a press is complete when
        // the tree looks for the clicked item.
        switch (event->type()) {
        case QEvent::Enter: TV1MouseEnter(); break;
        case QEvent::Leave: TV1MouseLeave(); break;
        case QEvent::MouseButtonPress:
            // A click on an outdated tree chooses in the rebuilt one.
            TV1MouseEnter();
            break;
        case QEvent::MouseButtonRelease: {
            const auto* m = static_cast<QMouseEvent*>(event);
            if (m->button() == Qt::LeftButton && (m->modifiers() & Qt::ControlModifier)) {
                // If the change was already handled, the release only clears the flag; otherwise
                // it applies the choice itself.
                if (!ChangeHandled)
                    TV1Change();
                ChangeHandled = 0;
            }
            break;
        }
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TSelector::LoadSettings()
{
    const pf::IniFile* ini = G.SettingsIni;
    if (!ini)
        return;
    // A stored position outside the list falls back to the default: 7 in a list of 5 gives def.
    auto index = [&](const char* key, int def, int count) {
        const int v = ini->ReadInteger(Section, QString::fromLatin1(key), def);
        return v >= 0 && v < count ? v : def;
    };
    CB_Typ->setCurrentIndex(index("TYP", 0, CB_Typ->count()));
    // Called explicitly because an unchanged kind sends no signal. It must come before SORT is
    // read, as it refills that list and sets it to 0.
    CB_TypChange();
    {
        // These two do not rebuild the tree; TB_SelectorClick builds it with them when the panel
        // opens.
        const QSignalBlocker a(CB_Sort), b(CB_Layer);
        CB_Sort->setCurrentIndex(index("SORT", 0, CB_Sort->count()));
        CB_Layer->setCurrentIndex(index("LAYER", 0, CB_Layer->count()));
    }
    // Blocked because a slider change runs TB_AutoZoomChange, which would alter the board's
    // selection during loading.
    const QSignalBlocker c(TB_AutoZoom);
    TB_AutoZoom->setValue(index("ZOOM", 5, 11));
    if (TB_AutoZoom->value() < 1)
        TB_AutoZoom->setValue(5);
}

// Stores list positions, not texts, so the settings do not depend on the language. An empty list
// stores -1, which LoadSettings reads as the default.
void TSelector::SaveSettings()
{
    pf::IniFile* ini = G.SettingsIni;
    if (!ini)
        return;
    ini->WriteInteger(Section, QStringLiteral("TYP"), CB_Typ->currentIndex());
    ini->WriteInteger(Section, QStringLiteral("SORT"), CB_Sort->currentIndex());
    ini->WriteInteger(Section, QStringLiteral("LAYER"), CB_Layer->currentIndex());
    ini->WriteInteger(Section, QStringLiteral("ZOOM"), TB_AutoZoom->value());
}

}  // namespace plq
