/*
 * Builds the dialog that asks for a grid of tiles and the gap between them. The constructor
 * creates all controls with German texts and start values, hands the two groups to the shared
 * layout helper, and then lets Localise overwrite the texts. Nothing is copied out on OK: the
 * public controls themselves hold the counts and the spacing.
 */
#include "platiq/cam/ui/kach_dlg.h"

#include "platform/language.h"
#include "platiq/editor/dialog_parts.h"
#include "platiq/editor/plq_spin_edit.h"
#include "platiq/model/view_state.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace plq {

TKachel_Dlg::TKachel_Dlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Kacheln"));
    GroupBox1 = new QGroupBox(QStringLiteral("Anzahl der Kacheln"), this);
    QFont bold = font();
    bold.setBold(true);
    Label1 = new QLabel(QStringLiteral("X:"), GroupBox1);
    Label2 = new QLabel(QStringLiteral("Y:"), GroupBox1);
    KachelX = new QSpinBox(GroupBox1);
    KachelY = new QSpinBox(GroupBox1);
    auto* counts = new QHBoxLayout;
    // Both axes get identical limits; 1 by 1, the start value, means a single tile.
    for (auto [label, spin] : {std::pair{Label1, KachelX}, std::pair{Label2, KachelY}}) {
        label->setFont(bold);
        label->setBuddy(spin);
        spin->setRange(1, 20);
        spin->setValue(1);
        counts->addWidget(label);
        counts->addWidget(spin);
    }
    counts->addStretch();
    MakeGroupColumn(GroupBox1)->addLayout(counts);

    GroupBox2 = new QGroupBox(QStringLiteral("Abstand der Kacheln"), this);
    Abstand = new TPlqSpinEdit(GroupBox2);
    Abstand->setObjectName(QStringLiteral("Abstand"));
    Abstand->SetMin(0);
    Abstand->SetMax(50);
    // The step matches the one decimal place shown, so each step is visible.
    Abstand->SetStep(0.1f);
    Abstand->SetNachkommaStellen(1);
    Abstand->SetMitEinheit(true);
    Abstand->SetValue(0);
    // The spin edit has no label of its own, so the group title serves as its name for screen
    // readers.
    Abstand->setAccessibleName(GroupBox2->title());
    MakeGroupColumn(GroupBox2)->addWidget(Abstand);

    // Has to run before Localise, which writes to Button2.
    StackOkCancelDialog(this, {GroupBox1, GroupBox2}, Button1, Button2);
    Localise();
}

void TKachel_Dlg::Localise()
{
    // Languages other than 1 and 2 keep the German texts set by the constructor.
    const int l = G.Language;
    if (l != 1 && l != 2)
        return;
    setWindowTitle(pf::Tr3(l, "Kacheln", "Tile", "Tuile"));
    GroupBox1->setTitle(pf::Tr3(l, "Anzahl der Kacheln", "Number of tiles", "Nombre de tuiles"));
    GroupBox2->setTitle(pf::Tr3(l, "Abstand der Kacheln", "Distance between tiles", "Distance entre tuiles"));
    // The accessible name is a copy of the title, so it is set again once the title has changed.
    Abstand->setAccessibleName(GroupBox2->title());
    Button2->setText(pf::Tr3(l, "&Abbrechen", "&Cancel", "&Annuler"));
}

}  // namespace plq
