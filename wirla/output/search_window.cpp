// The component search window: hits by identifier and value, jumping to a
// hit and editing its value in place.
#include "wirla/output/search_window.h"

#include "wirla/page/code_page_check.h"
#include "wirla/elements/record_strings.h"
#include "platform/language.h"
#include "platform/ui/accessible_names.h"
#include "platform/ui/column_widths.h"
#include "platform/ui/help.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace wirla {

namespace {
// The window hands its search fields to OnSearch and keeps the returned hits in rows_, where an
// index is also the row number in LB_Found. A click on a hit's value lays the single line edit
// Edit over that cell, and FinishValueEdit writes the text to rows_, the list and OnValueEdited.
// EditedRow says which row the edit belongs to, and editing_ whether its text is still to be
// stored. Because hiding a focused edit makes it lose focus, and losing focus stores the text, the
// order of hiding and changing these two matters throughout.
QString tr3(int language, const char* de, const char* en, const char* fr) { return pf::Tr3(language, de, en, fr); }
}  // namespace

TF_Suchen::TF_Suchen(int language, QWidget* parent) : QDialog(parent), language_(language)
{
    setObjectName(QStringLiteral("F_Suchen"));
    setWindowTitle(tr3(language, "Bauteilsuche", "Component search", "Recherche composant"));
    setModal(false);
    resize(420, 460);
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    auto* lBez = new QLabel(tr3(language, "Bezeichner:", "Identifier:", "Identificateur:"), this);
    E_Bez = new QLineEdit(this);
    E_Bez->setObjectName(QStringLiteral("E_Bez"));
    lBez->setBuddy(E_Bez);
    auto* lWert = new QLabel(tr3(language, "Wert:", "Type/Value:", "Type/Valeur:"), this);
    E_Wert = new QLineEdit(this);
    E_Wert->setObjectName(QStringLiteral("E_Wert"));
    lWert->setBuddy(E_Wert);
    grid->addWidget(lBez, 0, 0);
    grid->addWidget(E_Bez, 0, 1);
    grid->addWidget(lWert, 1, 0);
    grid->addWidget(E_Wert, 1, 1);
    CB_All = new QCheckBox(tr3(language, "Alle Blätter", "&All pages", "&Toutes les pages"), this);
    CB_All->setObjectName(QStringLiteral("CB_All"));
    CB_All->setChecked(true);
    grid->addWidget(CB_All, 2, 1);
    Button1 = new QPushButton(tr3(language, "Suche starten", "&Start search", "&Démarrer recherche"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    grid->addWidget(Button1, 0, 2);
    Button2 = new QPushButton(tr3(language, "&Schliessen", "&Close", "&Fermer"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    grid->addWidget(Button2, 1, 2);
    layout->addLayout(grid);
    layout->addWidget(new QLabel(tr3(language, "Doppelklick zeigt das Bauteil an.", "Double click to show component",
                                     "Double cliquez pour montrer le composant"),
                                 this));
    LB_Found = new QTreeWidget(this);
    LB_Found->setObjectName(QStringLiteral("LB_Found"));
    LB_Found->setAccessibleName(windowTitle());
    LB_Found->setColumnCount(3);
    LB_Found->setHeaderLabels({tr3(language, "Bezeichner", "Identifier", "Identificateur"),
                               tr3(language, "Wert", "Value", "Valeur"), tr3(language, "Blatt", "Page", "Page")});
    LB_Found->setColumnWidth(0, 75);
    LB_Found->setColumnWidth(1, 90);
    // "Identificateur" needs more than 75 pixels.
    pf::ui::WidenSectionsToCaptions(LB_Found->header());
    LB_Found->setRootIsDecorated(false);
    LB_Found->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Mouse events of an item view arrive at its viewport, so the filter sits there and not on the
    // tree.
    LB_Found->viewport()->installEventFilter(this);
    layout->addWidget(LB_Found, 1);
    StatusBar = new QLabel(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    layout->addWidget(StatusBar);
    // As a child of the viewport the edit shares the coordinates of visualItemRect, which
    // placeEdit and the timer rely on.
    Edit = new QLineEdit(LB_Found->viewport());
    Edit->setObjectName(QStringLiteral("Edit"));
    Edit->setAccessibleName(tr3(language, "Wert", "Value", "Valeur"));
    Edit->setFrame(false);
    Edit->setStyleSheet(QStringLiteral("color: red"));
    Edit->hide();
    Edit->installEventFilter(this);
    Timer1 = new QTimer(this);
    Timer1->setInterval(100);
    // Ten times a second the open edit is checked against the list, which catches selection by
    // keyboard as well as scrolling.
    connect(Timer1, &QTimer::timeout, this, [this] {
        if (!Edit->isVisible())
            return;
        if (SelectedRow() != EditedRow) {
            // Hide first: the focus loss stores the text under the old EditedRow. With the next
            // two steps swapped it would land in the newly selected row.
            Edit->hide();
            EditedRow = SelectedRow();
            return;
        }
        QTreeWidgetItem* item = LB_Found->topLevelItem(EditedRow);
        // After scrolling, the row's top no longer matches the edit, which is then hidden instead
        // of moved along.
        if (!item || LB_Found->visualItemRect(item).top() != Edit->y())
            Edit->hide();
    });
    connect(Button1, &QPushButton::clicked, this, [this] { Search(); });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    connect(LB_Found, &QTreeWidget::itemDoubleClicked, this, [this] { ShowSelected(); });
    pf::ui::InstallHelpButton(this, [this, language] {
        pf::ui::ShowHelpPage(this, QStringLiteral("Wirla"), QStringLiteral("6600"), language);
    });
    pf::ui::NameControls(this);
}

TF_Suchen::~TF_Suchen() { restoreDeleteShortcut(); }

bool TF_Suchen::event(QEvent* e)
{
    // The flag keeps a repeated activation from saving the already emptied short-cut over the real
    // one.
    if (e->type() == QEvent::WindowActivate && DeleteMenuItem && !shortcutLifted_) {
        liftedShortcut_ = DeleteMenuItem->shortcut();
        DeleteMenuItem->setShortcut({});
        shortcutLifted_ = true;
    } else if (e->type() == QEvent::WindowDeactivate) {
        restoreDeleteShortcut();
    }
    return QDialog::event(e);
}

// Runs on deactivation, hiding and destruction. The flag makes further calls harmless, and the
// QPointer covers a menu item that was destroyed first.
void TF_Suchen::restoreDeleteShortcut()
{
    if (shortcutLifted_ && DeleteMenuItem)
        DeleteMenuItem->setShortcut(liftedShortcut_);
    shortcutLifted_ = false;
}

void TF_Suchen::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Each showing begins without hits, so no row from an earlier search can be edited.
    SetRows({});
    StatusBar->clear();
    Timer1->start();
}

void TF_Suchen::hideEvent(QHideEvent* e)
{
    Edit->hide();
    Timer1->stop();
    restoreDeleteShortcut();
    QDialog::hideEvent(e);
}

void TF_Suchen::Search()
{
    // Closing the edit before the rows are replaced lets pending text reach the hit it was typed
    // for.
    Edit->hide();
    SetRows(OnSearch ? OnSearch(*this) : std::vector<TFoundRow>{});
    StatusBar->setText(tr3(language_, " Gefunden: %1 Bauteile", " Found: %1 components", " Trouvé(s): %1 composant(s)")
                           .arg(rows_.size()));
}

void TF_Suchen::SetRows(const std::vector<TFoundRow>& rows)
{
    rows_ = rows;
    LB_Found->clear();
    for (const TFoundRow& r : rows_)
        new QTreeWidgetItem(LB_Found, {r.Identifier, r.Value, r.Page});
    // With no edited row, a late FinishValueEdit returns without writing.
    EditedRow = -1;
}

int TF_Suchen::SelectedRow() const
{
    QTreeWidgetItem* item = LB_Found->currentItem();
    // The current item may be unselected in Qt, so both are asked; -1 stands for no selection.
    return item && item->isSelected() ? LB_Found->indexOfTopLevelItem(item) : -1;
}

void TF_Suchen::SelectRow(int row)
{
    if (QTreeWidgetItem* item = LB_Found->topLevelItem(row)) {
        LB_Found->setCurrentItem(item);
        item->setSelected(true);
    }
}

void TF_Suchen::placeEdit()
{
    QTreeWidgetItem* item = LB_Found->topLevelItem(EditedRow);
    if (!item)
        return;
    const QRect r = LB_Found->visualItemRect(item);
    const int x = LB_Found->header()->sectionViewportPosition(1);
    // Two pixels stay free on the left and one on the right: a column at x 75 with width 90 gets
    // an edit at 77 with width 87, ending at 164 where the column ends at 165.
    Edit->setGeometry(x + 2, r.top(), LB_Found->columnWidth(1) - 3, r.height());
}

// Works on the selected row, so callers select first. Without a selection EditedRow becomes -1 and
// nothing opens.
void TF_Suchen::StartValueEdit()
{
    EditedRow = SelectedRow();
    if (EditedRow < 0)
        return;
    placeEdit();
    Edit->setText(rows_[size_t(EditedRow)].Value);
    editing_ = true;
    Edit->show();
    Edit->setFocus();
    Edit->selectAll();
}

// Does nothing unless an edit is pending on an existing row, so it may be called again by the
// focus loss that follows Enter or a move to another row.
void TF_Suchen::FinishValueEdit()
{
    if (!editing_ || EditedRow < 0 || EditedRow >= int(rows_.size()))
        return;
    // Cleared before the message below can open: the box takes the focus, and the resulting
    // FocusOut would otherwise enter here a second time.
    editing_ = false;
    TFoundRow& row = rows_[size_t(EditedRow)];
    // The value goes into the document: what it cannot keep is named now.
    const QString lost = LostCharacters(Edit->text());
    // The losses were collected above because the storable text no longer shows them.
    Edit->setText(StorableText(Edit->text()));
    TellLostCharacters(this, language_, lost);
    // The comparison uses the storable form, so an edit that ends in the old value is not
    // reported.
    if (Edit->text() == row.Value)
        return;
    row.Value = Edit->text();
    if (QTreeWidgetItem* item = LB_Found->topLevelItem(EditedRow))
        item->setText(1, row.Value);
    if (OnValueEdited)
        OnValueEdited(*this, row);
}

void TF_Suchen::CancelValueEdit()
{
    // Cleared before the edit is hidden, so the focus loss does not store the abandoned text.
    editing_ = false;
    if (EditedRow >= 0 && EditedRow < int(rows_.size()))
        Edit->setText(rows_[size_t(EditedRow)].Value);
    Edit->hide();
}

void TF_Suchen::ShowSelected()
{
    const int row = SelectedRow();
    if (row >= 0 && OnShowFound)
        OnShowFound(*this, rows_[size_t(row)]);
}

bool TF_Suchen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == LB_Found->viewport()) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
            if (QTreeWidgetItem* item = LB_Found->itemAt(pos)) {
                LB_Found->setCurrentItem(item);
                ShowSelected();
            }
            // Consuming the double click keeps the list from emitting itemDoubleClicked as well,
            // which would show the hit twice.
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            const int x = static_cast<QMouseEvent*>(event)->position().toPoint().x();
            const int from = LB_Found->header()->sectionViewportPosition(1);
            // Deferred until the list has handled the release, so that StartValueEdit sees the
            // final selection. With the value column at 75 and 90 wide, x from 75 to 164 opens the
            // edit and 165 hides it.
            QTimer::singleShot(0, this, [this, x, from] {
                if (x >= from && x < from + LB_Found->columnWidth(1))
                    StartValueEdit();
                else
                    Edit->hide();
            });
        }
        return false;
    }
    if (watched == Edit) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Consumed here, as Esc would otherwise close the dialog.
            if (key == Qt::Key_Escape) {
                CancelValueEdit();
                return true;
            }
            // Consumed too, since Enter would press the default button and start a new search.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                FinishValueEdit();
                Edit->hide();
                return true;
            }
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                // From row 0, Up gives -1: the key is swallowed and the edit stays open where it
                // is.
                const int next = EditedRow + (key == Qt::Key_Up ? -1 : 1);
                if (next >= 0 && next < LB_Found->topLevelItemCount()) {
                    // The order counts: the text is stored under the old row, then the selection
                    // moves, and StartValueEdit opens on it.
                    FinishValueEdit();
                    SelectRow(next);
                    StartValueEdit();
                }
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            FinishValueEdit();
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace wirla
