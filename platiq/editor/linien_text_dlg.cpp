/*
 * Builds and runs the properties dialog for a line text: content, height, thickness, style,
 * mirroring, angle and automatic numbering. The constructor creates the widgets with German texts,
 * and Localise then replaces them for the other two languages. The smallest height allowed depends
 * on the chosen thickness and is applied when the height field loses the focus and again when the
 * dialog is accepted. StoreToObjekt copies the settings into an element, and help requests from F1
 * or the title bar go to one handler.
 */
#include "platiq/editor/linien_text_dlg.h"

#include "platiq/editor/dialog_parts.h"
#include "platiq/editor/plq_spin_value.h"
#include "platiq/model/objekt.h"
#include "platiq/model/view_state.h"
#include "platform/language.h"
#include "platform/numeric.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWhatsThis>

namespace plq {

TLinienText_Dlg::TLinienText_Dlg(QWidget* parent)
    : QDialog(parent)
{
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setWindowTitle(QStringLiteral("Texteigenschaften"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, true);

    GroupBox1 = new QGroupBox(QStringLiteral("Text"), this);
    E_Text = new QLineEdit(GroupBox1);
    E_Text->setMaxLength(50);
    E_Text->setMinimumWidth(200);
    MakeGroupColumn(GroupBox1)->addWidget(E_Text);

    GroupBox5 = new QGroupBox(QStringLiteral("Hoehe [mm]"), this);
    SE_Hoehe = new TMySpinEdit(GroupBox5);
    SE_Hoehe->SetMinValue(0.1f);
    SE_Hoehe->SetMaxValue(50.0f);
    SE_Hoehe->SetIncrement(0.1f);
    SE_Hoehe->SetNachkommaStellen(1);
    SE_Hoehe->SetValue(2.0);
    SE_Hoehe->setFixedWidth(70);
    // Lets eventFilter see the field lose its focus, which is when the minimum height is applied.
    SE_Hoehe->installEventFilter(this);
    MakeGroupColumn(GroupBox5)->addWidget(SE_Hoehe);

    GroupBox3 = new QGroupBox(QStringLiteral("Stärke"), this);
    RB_Duenn = new QRadioButton(QStringLiteral("Dünn"), GroupBox3);
    RB_Normal = new QRadioButton(QStringLiteral("Normal"), GroupBox3);
    RB_Dick = new QRadioButton(QStringLiteral("Dick"), GroupBox3);
    RB_Normal->setChecked(true);
    QVBoxLayout* thickness = MakeGroupColumn(GroupBox3);
    for (QRadioButton* rb : {RB_Duenn, RB_Normal, RB_Dick})
        thickness->addWidget(rb);

    // Radio buttons exclude each other among siblings, so the separate parent box keeps the style
    // choice independent of the thickness.
    GroupBox7 = new QGroupBox(QStringLiteral("Stil"), this);
    RB_Stil_Eng = new QRadioButton(QStringLiteral("Eng"), GroupBox7);
    RB_Stil_Normal = new QRadioButton(QStringLiteral("Normal"), GroupBox7);
    RB_Stil_Weit = new QRadioButton(QStringLiteral("Weit"), GroupBox7);
    RB_Stil_Normal->setChecked(true);
    QVBoxLayout* style = MakeGroupColumn(GroupBox7);
    for (QRadioButton* rb : {RB_Stil_Eng, RB_Stil_Normal, RB_Stil_Weit})
        style->addWidget(rb);

    GroupBox2 = new QGroupBox(QStringLiteral("Spiegeln"), this);
    CB_Horz = new QCheckBox(QStringLiteral("Horizontal"), GroupBox2);
    CB_Vert = new QCheckBox(QStringLiteral("Vertikal"), GroupBox2);
    QVBoxLayout* mirror = MakeGroupColumn(GroupBox2);
    mirror->addWidget(CB_Horz);
    mirror->addWidget(CB_Vert);
    mirror->addStretch();

    GroupBox4 = new QGroupBox(QStringLiteral("Winkel"), this);
    SE_Winkel = new QSpinBox(GroupBox4);
    SE_Winkel->setRange(0, 359);
    SE_Winkel->setSuffix(QStringLiteral("°"));
    SE_Winkel->setValue(0);
    SE_Winkel->setFixedWidth(70);
    B_W0 = new QPushButton(QStringLiteral("0°"), GroupBox4);
    B_W90 = new QPushButton(QStringLiteral("90°"), GroupBox4);
    B_W180 = new QPushButton(QStringLiteral("180°"), GroupBox4);
    B_W270 = new QPushButton(QStringLiteral("270°"), GroupBox4);
    QVBoxLayout* angle = MakeGroupColumn(GroupBox4);
    angle->addWidget(SE_Winkel);
    auto* angleButtons = new QHBoxLayout;
    angleButtons->setSpacing(2);
    int tag = 0;
    for (QPushButton* b : {B_W0, B_W90, B_W180, B_W270}) {
        b->setProperty("Tag", tag);
        // Push buttons in a QDialog are auto-default; left so, an angle button with the focus
        // would take the Enter key meant for OK.
        b->setAutoDefault(false);
        b->setFixedWidth(40);
        // The tag is captured by value, so the buttons keep 0, 90, 180 and 270 although the
        // variable goes on counting and ends with the constructor.
        connect(b, &QPushButton::clicked, this, [this, tag] { SE_Winkel->setValue(tag); });
        angleButtons->addWidget(b);
        tag += 90;
    }
    angle->addLayout(angleButtons);

    // The helper creates these widgets; the members only take over the pointers so that Localise
    // can reach them.
    const TAutoNumberGroup automatic = MakeAutoNumberGroup(this);
    GroupBox6 = automatic.Box;
    CB_WillsteZahl = automatic.CB_WillsteZahl;
    Label1 = automatic.Label1;
    SE_Start = automatic.SE_Start;

    QHBoxLayout* buttons = MakeOkCancelRow(this, QStringLiteral("OK"), Button1, Button2);

    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(10, 10, 10, 10);
    top->setSpacing(6);
    auto* row1 = new QHBoxLayout;
    row1->addWidget(GroupBox1, 1);
    row1->addWidget(GroupBox5);
    auto* row2 = new QHBoxLayout;
    row2->addWidget(GroupBox3, 1);
    row2->addWidget(GroupBox7, 1);
    row2->addWidget(GroupBox2, 1);
    auto* row3 = new QHBoxLayout;
    row3->addWidget(GroupBox4, 1);
    row3->addWidget(GroupBox6, 1);
    top->addLayout(row1);
    top->addLayout(row2);
    top->addLayout(row3);
    top->addLayout(buttons);
    // Ties the dialog to the size its layout asks for, so it follows the length of the translated
    // texts and the user cannot resize it.
    top->setSizeConstraint(QLayout::SetFixedSize);

    // Has to come last, as it writes to widgets from every group and to the Cancel button.
    Localise();
}

void TLinienText_Dlg::Localise()
{
    // Any other language keeps the constructor's German texts. They are not set again here, so a
    // call after a change back to German would leave the former translation in place.
    const int l = G.Language;
    if (l != 1 && l != 2)
        return;
    setWindowTitle(pf::Tr3(l, "Texteigenschaften", "Text", "Texte"));
    GroupBox1->setTitle(pf::Tr3(l, "Text", "Text", "Texte"));
    GroupBox2->setTitle(pf::Tr3(l, "Spiegeln", "Mirror", "Miroir"));
    GroupBox5->setTitle(pf::Tr3(l, "Hoehe [mm]", "Height (mm)", "Hauteur (mm)"));
    GroupBox3->setTitle(pf::Tr3(l, "Stärke", "Width", "Epaisseur"));
    GroupBox4->setTitle(pf::Tr3(l, "Winkel", "Orientation", "Orientation"));
    GroupBox7->setTitle(pf::Tr3(l, "Stil", "Style", "Style"));
    Button2->setText(pf::Tr3(l, "&Abbrechen", "&Cancel", "&Annuler"));
    RB_Duenn->setText(pf::Tr3(l, "Dünn", "&Thin", "&Clair"));
    RB_Dick->setText(pf::Tr3(l, "Dick", "&Bold", "&Gras"));
    GroupBox6->setTitle(pf::Tr3(l, "Automatik", "Automatic", "Automatique"));
    CB_WillsteZahl->setText(pf::Tr3(l, "Zahl an Text anhängen", "Add number", "Ajouter numéro"));
    Label1->setText(pf::Tr3(l, "Beginnen bei:", "Start at:", "Démarrer à:"));
    RB_Stil_Eng->setText(pf::Tr3(l, "Eng", "Narrow", "Etroit"));
    RB_Stil_Weit->setText(pf::Tr3(l, "Weit", "Wide", "Large"));
    CB_Horz->setText(pf::Tr3(l, "Horizontal", "Horizontal", "Horizontal"));
    CB_Vert->setText(pf::Tr3(l, "Vertikal", "Vertical", "Vertical"));
}

// The thinner the stroke, the larger the minimum: 2.5 mm for thin, 1.5 for normal and 1.0 for
// bold. Normal is the case left over when neither of the other buttons is checked.
double TLinienText_Dlg::MinimumHeight() const
{
    if (RB_Duenn->isChecked())
        return 2.5;
    if (RB_Dick->isChecked())
        return 1.0;
    return 1.5;
}

double TLinienText_Dlg::Height() const
{
    // Reads the text in the field and not its stored value, so a number still being typed counts
    // as well. With the limit on and thin strokes, 1.2 comes back as 2.5.
    double v = SE_Hoehe->CheckValue(ReadSpinNumber(SE_Hoehe->text()));
    if (G.LimitTextHeight && v < MinimumHeight())
        v = MinimumHeight();
    return v;
}

void TLinienText_Dlg::LimitHeight()
{
    // Only raises the value, and works on the one the field has stored, unlike Height. Choosing
    // another thickness does not call this by itself.
    if (G.LimitTextHeight && SE_Hoehe->Value() < MinimumHeight())
        SE_Hoehe->SetValue(MinimumHeight());
}

// Line texts keep their settings in general element fields: Size2 holds the thickness and Width
// the style, both as 0, 1 or 2, Thermal and AutoHatch hold the two mirror flags, and Param the
// angle in whole degrees. The numbering choice is not stored here, so the caller has to read it
// separately.
void TLinienText_Dlg::StoreToObjekt(TObjekt& obj) const
{
    obj.Text = E_Text->text();
    // Millimetres become units of 1/10000 mm, so 2.0 is stored as 20000. Rounding removes the
    // small error that a decimal such as 0.1 brings along.
    obj.Size1 = static_cast<float>(num::rnd(Height() * 10000));
    obj.Size2 = RB_Duenn->isChecked() ? 0 : RB_Dick->isChecked() ? 2 : 1;
    obj.Width = RB_Stil_Eng->isChecked() ? 0 : RB_Stil_Weit->isChecked() ? 2 : 1;
    obj.Thermal = CB_Horz->isChecked();
    obj.AutoHatch = CB_Vert->isChecked();
    obj.Param = SE_Winkel->value();
}

void TLinienText_Dlg::accept()
{
    // Enter may close the dialog straight from the height field: the field
    // is committed as if it had been left.
    SE_Hoehe->SetValue(Height());
    // Called last because it hides the dialog and ends exec(), after which the caller may read the
    // fields.
    QDialog::accept();
}

void TLinienText_Dlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    E_Text->setFocus(Qt::OtherFocusReason);
    // With the old text selected, the first key typed replaces it.
    E_Text->selectAll();
}

void TLinienText_Dlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        RequestHelp();
        return;
    }
    // Other keys must reach the base class, which handles Enter and Escape.
    QDialog::keyPressEvent(event);
}

void TLinienText_Dlg::RequestHelp()
{
    // With no handler set the request is dropped.
    if (OnHelpRequest)
        OnHelpRequest(HelpTopic);
}

bool TLinienText_Dlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == SE_Hoehe && event->type() == QEvent::FocusOut)
        LimitHeight();
    // The event is passed on and not swallowed, so the field still handles the loss of focus
    // itself.
    return QDialog::eventFilter(watched, event);
}

bool TLinienText_Dlg::event(QEvent* event)
{
    // Qt sends this event to the top-level windows, not just to the one whose button was pressed,
    // hence the check that this dialog is the visible, active one.
    if (event->type() == QEvent::EnterWhatsThisMode && isVisible() && isActiveWindow()) {
        // The title bar's help button opens this dialog's help page instead
        // of the pointer's what's-this mode.
        QWhatsThis::leaveWhatsThisMode();
        RequestHelp();
        return true;
    }
    return QDialog::event(event);
}

}  // namespace plq
