// The page choice of numbering, parts list, contact list and printing
// (TAutoNumDlg), and numbering's order and tile (TAutoNum2Dlg).
#include "wirla/output/numbering_dlg.h"

#include "platform/language.h"
#include "platform/ui/accessible_names.h"
#include "platform/ui/help.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace wirla {

namespace {
// Two dialogs that collect numbering and page choices and hand them back as plain values, changing
// nothing outside their own controls. The caller constructs one, runs it, and on acceptance reads
// Selected(), or Order() and TileMm(). Both end in the button row built here, whose buttons close
// the dialog through accept and reject. In the second dialog the sorting choice also drives
// whether the tile field can be used, through updateTile().
QPushButton* okCancel(QDialog* dlg, QBoxLayout* layout, int language, QPushButton** cancel)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("&OK"), dlg);
    ok->setObjectName(QStringLiteral("OKBtn"));
    ok->setDefault(true);
    auto* c = new QPushButton(pf::Tr3(language, "&Abbrechen", "&Cancel", "&Annuler"), dlg);
    c->setObjectName(QStringLiteral("CancelBtn"));
    row->addWidget(ok);
    row->addWidget(c);
    layout->addLayout(row);
    QObject::connect(ok, &QPushButton::clicked, dlg, &QDialog::accept);
    QObject::connect(c, &QPushButton::clicked, dlg, &QDialog::reject);
    // TAutoNum2Dlg passes null here because it keeps no pointer to its Cancel button.
    if (cancel)
        *cancel = c;
    return ok;
}
}  // namespace

TAutoNumDlg::TAutoNumDlg(int language, const QStringList& pages, int current, const QString& caption,
                         const QIcon& glyph, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AutoNumDlg"));
    setWindowTitle(caption.isEmpty()
                       ? pf::Tr3(language, "Automatische Bauteilnummerierung", "Select pages", "Sélectionner pages")
                       : caption);
    if (!glyph.isNull())
        setWindowIcon(glyph);
    auto* layout = new QVBoxLayout(this);
    auto* box = new QGroupBox(pf::Tr3(language, "Blätter auswählen", "Pages", "Pages"), this);
    auto* inner = new QVBoxLayout(box);
    LB_Seiten = new QListWidget(box);
    LB_Seiten->setObjectName(QStringLiteral("LB_Seiten"));
    LB_Seiten->setAccessibleName(box->title());
    // A click toggles a line; several lines may be chosen.
    LB_Seiten->setSelectionMode(QAbstractItemView::MultiSelection);
    // One row per page, in the caller's order, so that the row number is the page's index.
    // Selected() and SetSelected() depend on this, and sorting the list would break it.
    for (const QString& p : pages)
        LB_Seiten->addItem(p.trimmed());
    // An index outside the list, such as -1 for no current page, leaves nothing preselected.
    if (current >= 0 && current < LB_Seiten->count())
        LB_Seiten->item(current)->setSelected(true);
    inner->addWidget(LB_Seiten);
    auto* buttons = new QHBoxLayout;
    B_All = new QPushButton(pf::Tr3(language, "&Alle auswählen", "&Select all", "&Sélectionner tout"), box);
    B_All->setObjectName(QStringLiteral("B_All"));
    B_None = new QPushButton(pf::Tr3(language, "Auswahl &entfernen", "&Deselect all", "&Dé-sélectionner tout"), box);
    B_None->setObjectName(QStringLiteral("B_None"));
    buttons->addWidget(B_All);
    buttons->addWidget(B_None);
    inner->addLayout(buttons);
    layout->addWidget(box);
    connect(B_All, &QPushButton::clicked, LB_Seiten, &QListWidget::selectAll);
    connect(B_None, &QPushButton::clicked, LB_Seiten, &QListWidget::clearSelection);
    OKBtn = okCancel(this, layout, language, &CancelBtn);
    pf::ui::NameControls(this);
}

// Gives one flag per row, chosen or not: four pages with the first and third marked yield true,
// false, true, false. With nothing marked the flags are all false, but the vector still has the
// length of the list.
std::vector<bool> TAutoNumDlg::Selected() const
{
    std::vector<bool> out;
    for (int i = 0; i < LB_Seiten->count(); ++i)
        out.push_back(LB_Seiten->item(i)->isSelected());
    return out;
}

void TAutoNumDlg::SetSelected(int index, bool on)
{
    // item() returns null outside the list, so a wrong index is ignored here instead of being
    // dereferenced.
    if (index >= 0 && index < LB_Seiten->count())
        LB_Seiten->item(index)->setSelected(on);
}

TAutoNum2Dlg::TAutoNum2Dlg(int language, TAutoNumberOrder order, int tileMm, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AutoNum2Dlg"));
    setWindowTitle(pf::Tr3(language, "Bauteilnummerierung", "Renumber", "Numérotation automatique"));
    auto* layout = new QVBoxLayout(this);
    auto* sort = new QGroupBox(pf::Tr3(language, "Geometrische Sortierung", "Geometrical sort", "Trie géométrique"), this);
    auto* s = new QVBoxLayout(sort);
    RB_Keine = new QRadioButton(pf::Tr3(language, "keine Sortierung", "&None", "&Aucun"), sort);
    RB_Keine->setObjectName(QStringLiteral("RB_Keine"));
    RB_Spalten = new QRadioButton(pf::Tr3(language, "Spaltenweise", "C&olumns", "C&olonnes"), sort);
    RB_Spalten->setObjectName(QStringLiteral("RB_Spalten"));
    RB_Zeilen = new QRadioButton(pf::Tr3(language, "Zeilenweise", "&Rows", "&Rangées"), sort);
    RB_Zeilen->setObjectName(QStringLiteral("RB_Zeilen"));
    // The buttons are connected before the initial one is checked, so updateTile() already runs
    // once while the tile field does not exist yet.
    for (QRadioButton* b : {RB_Keine, RB_Spalten, RB_Zeilen}) {
        s->addWidget(b);
        connect(b, &QRadioButton::toggled, this, [this] { updateTile(); });
    }
    (order == TAutoNumberOrder::Columns ? RB_Spalten : order == TAutoNumberOrder::Rows ? RB_Zeilen : RB_Keine)
        ->setChecked(true);
    layout->addWidget(sort);
    auto* grid = new QGroupBox(pf::Tr3(language, "Geometrisches Raster", "Geometrical grid", "Grille géométrique"), this);
    auto* g = new QHBoxLayout(grid);
    SE_Raster = new QSpinBox(grid);
    SE_Raster->setObjectName(QStringLiteral("SE_Raster"));
    // The spin box pulls a start value outside this range to the nearer end: a tile of 0 mm shows
    // as 5, one of 80 mm as 50.
    SE_Raster->setRange(5, 50);
    SE_Raster->setValue(tileMm);
    L_mm = new QLabel(QStringLiteral("[mm]"), grid);
    L_mm->setBuddy(SE_Raster);
    g->addWidget(SE_Raster);
    g->addWidget(L_mm);
    layout->addWidget(grid);
    okCancel(this, layout, language, nullptr);
    pf::ui::InstallHelpButton(this, [this, language] {
        pf::ui::ShowHelpPage(this, QStringLiteral("Wirla"), QStringLiteral("5600"), language);
    });
    // The earlier call, made when the first button was checked, returned without effect; this one
    // sets the state the dialog opens with.
    updateTile();
    pf::ui::NameControls(this);
}

void TAutoNum2Dlg::updateTile()
{
    // SE_Raster is still null when the constructor checks the initial radio button. L_mm is
    // created right after it with no toggle in between, so one test covers both.
    if (!SE_Raster)
        return;
    // Without sorting the tile is greyed out but keeps its number, which TileMm() still returns.
    const bool on = !RB_Keine->isChecked();
    SE_Raster->setEnabled(on);
    L_mm->setEnabled(on);
}

TAutoNumberOrder TAutoNum2Dlg::Order() const
{
    return RB_Spalten->isChecked() ? TAutoNumberOrder::Columns
           : RB_Zeilen->isChecked() ? TAutoNumberOrder::Rows
                                    : TAutoNumberOrder::None;
}

// Whole millimetres; the numbering command multiplies them by ten for its stored tile.
int TAutoNum2Dlg::TileMm() const { return SE_Raster->value(); }

}  // namespace wirla
