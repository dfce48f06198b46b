// The two small page dialogs: where a new page goes (TBlattEinfuegenDlg) and
// the page order by drag and drop (TBlattSortierenDlg).
#include "wirla/window/page_dialogs.h"

#include "platform/language.h"
#include "platform/ui/accessible_names.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace wirla {

namespace {
// Two dialogs that collect a choice, plus the arithmetic that turns each choice into page
// operations. The constructors give every widget a parent, so Qt deletes them with the dialog, and
// both end with the same OK and Cancel pair wired to accept and reject. Position and PageNumber
// supply the first two arguments of InsertTargetIndex; Names supplies the wanted order for
// SortExchanges. No page is changed here: the results are an index and a list of exchanges.
QDialogButtonBox* okCancel(QDialog* dlg, int language)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dlg);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(pf::Tr3(language, "&Abbrechen", "&Cancel", "&Annuler"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dlg, &QDialog::reject);
    return buttons;
}
}  // namespace

// The result lies in 0..pageCount, where pageCount means behind the last page. With 5 pages,
// Before page 3 gives index 2 and After page 3 gives 3. The clamps keep a page number outside the
// document within that range.
int InsertTargetIndex(TInsertPosition where, int pageNumber, int pageCount)
{
    switch (where) {
    case TInsertPosition::First: return 0;
    case TInsertPosition::Last: return pageCount;
    case TInsertPosition::Before: return std::clamp(pageNumber - 1, 0, pageCount);
    case TInsertPosition::After: return std::clamp(pageNumber, 0, pageCount);
    }
    return pageCount;
}

TBlattEinfuegenDlg::TBlattEinfuegenDlg(int language, int pageCount, int currentTab, QWidget* parent)
    : QDialog(parent)
{
    auto tr3 = [language](const char* de, const char* en, const char* fr) { return pf::Tr3(language, de, en, fr); };
    setWindowTitle(tr3("Blatt einfügen", "Insert page", "Insérer page"));
    auto* box = new QGroupBox(tr3("Position", "Position", "Position"), this);
    RB_Anfang = new QRadioButton(tr3("&Erstes Blatt", "First page", "Première page"), box);
    RB_Ende = new QRadioButton(tr3("&Letztes Blatt", "Last page", "Dernière page"), box);
    RB_Vor = new QRadioButton(tr3("&Vor", "Before", "Avant"), box);
    RB_Nach = new QRadioButton(tr3("&Nach", "After", "Après"), box);
    L_Blatt = new QLabel(tr3("Blatt:", "Page:", "Page:"), box);
    SE_Blatt = new QSpinBox(box);
    // The upper bound is at least 1, because std::clamp on the next line needs a low bound that
    // does not exceed the high one, even with no pages. currentTab counts from 0, the box from 1.
    SE_Blatt->setRange(1, std::max(1, pageCount));
    SE_Blatt->setValue(std::clamp(currentTab + 1, 1, std::max(1, pageCount)));
    L_Blatt->setBuddy(SE_Blatt);
    RB_Ende->setChecked(true);
    auto* grid = new QGridLayout(box);
    grid->addWidget(RB_Anfang, 0, 0);
    grid->addWidget(RB_Ende, 1, 0);
    grid->addWidget(RB_Vor, 0, 1);
    grid->addWidget(RB_Nach, 1, 1);
    grid->addWidget(L_Blatt, 2, 0);
    grid->addWidget(SE_Blatt, 2, 1);
    auto* buttons = okCancel(this, language);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addWidget(buttons);
    // RB_Ende was checked before these connections exist, so that change reaches no slot; the
    // direct call after the loop sets the first enabled state.
    for (QRadioButton* rb : {RB_Anfang, RB_Ende, RB_Vor, RB_Nach})
        connect(rb, &QRadioButton::toggled, this, &TBlattEinfuegenDlg::updateEnabled);
    updateEnabled();
    pf::ui::NameControls(this);
}

// A page number matters only for Before and After, so the label and the box are disabled for the
// other two choices.
void TBlattEinfuegenDlg::updateEnabled()
{
    const bool relative = RB_Vor->isChecked() || RB_Nach->isChecked();
    L_Blatt->setEnabled(relative);
    SE_Blatt->setEnabled(relative);
}

TInsertPosition TBlattEinfuegenDlg::Position() const
{
    if (RB_Anfang->isChecked())
        return TInsertPosition::First;
    if (RB_Vor->isChecked())
        return TInsertPosition::Before;
    if (RB_Nach->isChecked())
        return TInsertPosition::After;
    return TInsertPosition::Last;
}

// Returns the box's value even while the box is disabled; InsertTargetIndex ignores it for First
// and Last.
int TBlattEinfuegenDlg::PageNumber() const { return SE_Blatt->value(); }

TBlattSortierenDlg::TBlattSortierenDlg(int language, const QStringList& names, QWidget* parent) : QDialog(parent)
{
    auto tr3 = [language](const char* de, const char* en, const char* fr) { return pf::Tr3(language, de, en, fr); };
    setWindowTitle(tr3("Blätter sortieren", "Sort pages", "Trier pages"));
    // "&&": the label has a buddy, so a single "&" would be taken for a mnemonic.
    auto* label = new QLabel(tr3("Liste mit Drag && Drop sortieren:", "Use drag && drop to sort list:",
                                 "Utilisez drag && drop pour trier la liste:"),
                             this);
    LB_Pages = new QListWidget(this);
    LB_Pages->addItems(names);
    LB_Pages->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // InternalMove with MoveAction lets the user reorder entries but not copy them or bring in
    // foreign ones, so Names returns the same names in a new order.
    LB_Pages->setDragDropMode(QAbstractItemView::InternalMove);
    LB_Pages->setDefaultDropAction(Qt::MoveAction);
    label->setBuddy(LB_Pages);
    auto* buttons = okCancel(this, language);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(LB_Pages);
    layout->addWidget(buttons);
    pf::ui::NameControls(this);
}

QStringList TBlattSortierenDlg::Names() const
{
    QStringList out;
    for (int i = 0; i < LB_Pages->count(); ++i)
        out << LB_Pages->item(i)->text();
    return out;
}

// Names A,B,C with order C,A,B give (0,2), leaving C,B,A, and then (1,2), leaving C,A,B. Each pair
// refers to the state after the earlier ones, so they must be replayed in sequence. A wanted name
// that is not found leaves page i where it is.
std::vector<std::pair<int, int>> SortExchanges(QStringList& names, const QStringList& order)
{
    std::vector<std::pair<int, int>> swaps;
    for (int i = 0; i < names.size() && i < order.size(); ++i) {
        if (names[i] == order[i])
            continue;
        // The search stays above i, so positions already settled are not disturbed. Stopping at
        // the first hit keeps repeated names from causing further exchanges.
        for (int j = int(names.size()) - 1; j > i; --j) {
            if (names[j] == order[i]) {
                names.swapItemsAt(i, j);
                swaps.emplace_back(i, j);
                break;
            }
        }
    }
    return swaps;
}

}  // namespace wirla
