/*
 * Builds the text dialog once and converts between its controls and the values a caller wants. The
 * constructor creates the groups with German texts, places them in a two-by-two grid and ends with
 * Localise, which overwrites the texts for languages 1 and 2. SelectOrientation and Orientation
 * map an angle to four radio buttons, whose checked states are the only record of it. accept
 * settles the height before the dialog closes.
 */
#include "platiq/editor/txt_dlg.h"

#include "platiq/editor/dialog_parts.h"
#include "platiq/model/view_state.h"
#include "platform/language.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace plq {

TTXT_Dlg::TTXT_Dlg(QWidget* parent)
    : QDialog(parent)
{
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setWindowTitle(QStringLiteral("Texteingabe"));

    GroupBox1 = new QGroupBox(QStringLiteral("Text"), this);
    Edit1 = new QLineEdit(QStringLiteral("Text"), GroupBox1);
    // The limit holds for text set by the caller as well as for typing: QLineEdit cuts a longer
    // string to its first 15 characters.
    Edit1->setMaxLength(15);
    auto* text = new QVBoxLayout(GroupBox1);
    text->addWidget(Edit1);
    text->addStretch();

    GroupBox2 = new QGroupBox(QStringLiteral("Hoehe [mm]"), this);
    SE_Hoehe = new TMySpinEdit(GroupBox2);
    SE_Hoehe->SetMinValue(1);
    SE_Hoehe->SetMaxValue(99.9f);
    SE_Hoehe->SetIncrement(0.1f);
    SE_Hoehe->SetNachkommaStellen(1);
    SE_Hoehe->setFixedWidth(65);
    auto* height = new QVBoxLayout(GroupBox2);
    height->addWidget(SE_Hoehe);
    height->addStretch();

    GroupBox3 = new QGroupBox(QStringLiteral("Ausrichtung"), this);
    RB_0 = new QRadioButton(QStringLiteral("0°"), GroupBox3);
    RB_90 = new QRadioButton(QStringLiteral("90°"), GroupBox3);
    RB_180 = new QRadioButton(QStringLiteral("180°"), GroupBox3);
    RB_270 = new QRadioButton(QStringLiteral("270°"), GroupBox3);
    auto* orientation = new QVBoxLayout(GroupBox3);
    orientation->setSpacing(0);
    for (QRadioButton* rb : {RB_0, RB_90, RB_180, RB_270})
        orientation->addWidget(rb);
    // Gives a new dialog a selected angle; the common parent GroupBox3 makes the four buttons
    // exclude one another.
    RB_0->setChecked(true);

    const TAutoNumberGroup automatic = MakeAutoNumberGroup(this);
    GroupBox4 = automatic.Box;
    CB_WillsteZahl = automatic.CB_WillsteZahl;
    Label1 = automatic.Label1;
    SE_Start = automatic.SE_Start;

    QHBoxLayout* buttons = MakeOkCancelRow(this, QStringLiteral("&OK"), Button1, Button2);

    // The arrangement of the form (text and automatic numbering on the left,
    // height and orientation on the right), sized to the texts of the
    // language and the font rather than to fixed pixels.
    auto* grid = new QGridLayout;
    grid->setSpacing(5);
    grid->addWidget(GroupBox1, 0, 0);
    grid->addWidget(GroupBox2, 0, 1);
    grid->addWidget(GroupBox4, 1, 0);
    grid->addWidget(GroupBox3, 1, 1);
    grid->setColumnStretch(0, 1);
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(10, 10, 10, 10);
    top->addLayout(grid);
    top->addLayout(buttons);
    setMinimumSize(267, 212);

    // Has to come last, because it writes to widgets that are created throughout the constructor,
    // Button2 included.
    Localise();
}

void TTXT_Dlg::Localise()
{
    const int l = G.Language;
    // Other languages keep the German texts set by the constructor.
    if (l != 1 && l != 2)
        return;
    setWindowTitle(pf::Tr3(l, "Texteingabe", "Text", "Texte"));
    GroupBox2->setTitle(pf::Tr3(l, "Hoehe [mm]", "Height [mm]", "Hauteur [mm]"));
    GroupBox3->setTitle(pf::Tr3(l, "Ausrichtung", "Orientation", "Orientation"));
    GroupBox4->setTitle(pf::Tr3(l, "Automatik", "Automatic", "Automatique"));
    CB_WillsteZahl->setText(pf::Tr3(l, "Zahl an Text anhängen", "Add number", "Ajouter numéro"));
    Label1->setText(pf::Tr3(l, "Beginnen bei:", "Start at:", "Commencer à:"));
    Button2->setText(pf::Tr3(l, "&Abbrechen", "&Cancel", "&Effacer"));
}

void TTXT_Dlg::SelectOrientation(int angle)
{
    QRadioButton* const buttons[] = {RB_0, RB_90, RB_180, RB_270};
    for (int i = 0; i < 4; ++i) {
        // 270 matches at i = 3. Values such as 45, 360 or -90 match nothing, as the angle is not
        // reduced to one turn first.
        if (angle == i * 90) {
            buttons[i]->setChecked(true);
            return;
        }
    }
    // An angle without a button: none is selected.
    for (QRadioButton* rb : buttons) {
        // A checked button in an exclusive group refuses to be unchecked, so exclusivity is lifted
        // for the call and restored after it.
        rb->setAutoExclusive(false);
        rb->setChecked(false);
        rb->setAutoExclusive(true);
    }
}

// Returns 0 for RB_0 and also when no button is checked: after SelectOrientation(45) the result is
// 0, not 45.
int TTXT_Dlg::Orientation() const
{
    if (RB_90->isChecked())
        return 90;
    if (RB_180->isChecked())
        return 180;
    if (RB_270->isChecked())
        return 270;
    return 0;
}

void TTXT_Dlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The dialog is reused, so without this the focus could still be on the control used last
    // time.
    Edit1->setFocus(Qt::OtherFocusReason);
}

void TTXT_Dlg::accept()
{
    // The height is taken as a committed field would show it, even when
    // Enter closed the dialog straight from the field.
    SE_Hoehe->SetValue(SE_Hoehe->Value());
    QDialog::accept();
}

}  // namespace plq
