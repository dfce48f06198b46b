// The pen-width dialog: a fixed width or a percentage for the selected line
// and area elements.
#include "wirla/dialogs/pen_width_dialog.h"

#include "platform/ui/accessible_names.h"
#include "wirla/dialogs/property_dialog_parts.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace wirla {

using namespace propdlg;

// Builds the dialog that takes a new pen width, either as an absolute value or as a percentage,
// and hands the entry back as a TPenWidthChoice without touching an element itself. The radio
// buttons drive the rest: radioClick reads the fixed button and enables the matching input. Choice
// reads the live controls, so the entry can still be fetched after the dialog has closed, as long
// as the object exists.
TStrichstaerkeDlg::TStrichstaerkeDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("StrichstaerkeDlg"));
    GroupBox1 = new QGroupBox(this);
    RB_Fest = new QRadioButton(GroupBox1);
    RB_Fest->setChecked(true);
    SE_Breite = new QSpinBox(GroupBox1);
    SE_Breite->setObjectName(QStringLiteral("SE_Breite"));
    // The value counts tenths of a millimetre: the range runs from 0 to 10 mm, and the starting
    // value 2 is 0.2 mm.
    SE_Breite->setRange(0, 100);
    SE_Breite->setValue(2);
    L_Einheit = new QLabel(QStringLiteral("[1/10 mm]"), GroupBox1);
    RB_Prozent = new QRadioButton(GroupBox1);
    SE_Prozent = new QSpinBox(GroupBox1);
    SE_Prozent->setObjectName(QStringLiteral("SE_Prozent"));
    SE_Prozent->setRange(5, 1000);
    SE_Prozent->setValue(100);
    // Set by hand because the fixed button was checked before the toggled signals are connected,
    // so radioClick has not run yet.
    SE_Prozent->setEnabled(false);
    L_Prozent = new QLabel(QStringLiteral("%"), GroupBox1);

    auto* g = new QGridLayout(GroupBox1);
    g->addWidget(RB_Fest, 0, 0);
    g->addWidget(SE_Breite, 0, 1);
    g->addWidget(L_Einheit, 0, 2);
    g->addWidget(RB_Prozent, 1, 0);
    g->addWidget(SE_Prozent, 1, 1);
    g->addWidget(L_Prozent, 1, 2);
    auto* buttons = OkCancelRow(this, B_OK, B_Abbrechen);
    auto* top = new QVBoxLayout(this);
    top->addWidget(GroupBox1);
    top->addLayout(buttons);

    // One switch toggles both buttons and so calls radioClick twice; it only reads the current
    // state, so the repeat changes nothing.
    connect(RB_Fest, &QRadioButton::toggled, this, [this] { radioClick(); });
    connect(RB_Prozent, &QRadioButton::toggled, this, [this] { radioClick(); });
    // Must follow OkCancelRow, which creates the cancel button without a caption; Translate
    // supplies it.
    Translate();
    pf::ui::NameControls(this);
}

void TStrichstaerkeDlg::Translate()
{
    // The French interface shows this dialog in English.
    setWindowTitle(Tr3("Strichstärke verändern", "Adjust pen width", "Adjust pen width"));
    GroupBox1->setTitle(Tr3("Neue Strichstärke", "New pen width", "New pen width"));
    RB_Fest->setText(Tr3("Auf festen Wert setzen", "Set to fixed value", "Set to fixed value"));
    RB_Prozent->setText(Tr3("Prozentual ändern", "Adjust percentage", "Adjust percentage"));
    B_Abbrechen->setText(Tr3("&Abbrechen", "&Cancel", "&Cancel"));
}

void TStrichstaerkeDlg::radioClick()
{
    const bool fixed = RB_Fest->isChecked();
    SE_Breite->setEnabled(fixed);
    L_Einheit->setEnabled(fixed);
    SE_Prozent->setEnabled(!fixed);
}

TPenWidthChoice TStrichstaerkeDlg::Choice() const
{
    // Both numbers are returned whichever is active, so the caller must look at the first value to
    // know which one counts.
    return {RB_Fest->isChecked(), SE_Breite->value(), SE_Prozent->value()};
}

}  // namespace wirla
