/*
 * Builds the dialog with German captions and preset values, then lets Localise() replace the
 * captions for English or French. Each solder-mask row pairs a tick box with a length field, and
 * the box switches its field on and off. The language is read once, at construction, while the
 * length unit is read again at every showing, so a unit changed in between is picked up.
 */
#include "platiq/cam/ui/print_options_dlg.h"

#include "platform/language.h"
#include "platiq/editor/dialog_parts.h"
#include "platiq/editor/plq_spin_edit.h"
#include "platiq/model/view_state.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace plq {

namespace {

TPlqSpinEdit* LengthField(QWidget* parent, const char* name, float min, float max, float step, int decimals,
                          float value)
{
    auto* e = new TPlqSpinEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->SetMin(min);
    e->SetMax(max);
    e->SetStep(step);
    e->SetNachkommaStellen(decimals);
    e->SetMitEinheit(true);
    e->SetValue(value);
    return e;
}

}  // namespace

TPrintOptionsDlg::TPrintOptionsDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Optionen"));
    GroupBox1 = new QGroupBox(QStringLiteral("Lötstoppmaske"), this);
    Label1 = new QLabel(QStringLiteral("Offset:"), GroupBox1);
    CB_Loetaugen = new QCheckBox(QStringLiteral("Lötaugen"), GroupBox1);
    SE_LABreite = LengthField(GroupBox1, "SE_LABreite", 0.01f, 9.99f, 0.01f, 2, 0.30f);
    CB_SMDPads = new QCheckBox(QStringLiteral("SMD-Pads"), GroupBox1);
    // An SMD opening may be smaller than its pad.
    SE_SMDBreite = LengthField(GroupBox1, "SE_SMDBreite", -9.99f, 9.99f, 0.01f, 2, 0.10f);
    CB_Sonstige = new QCheckBox(QStringLiteral("Sonstige"), GroupBox1);
    SE_SonstigeBreite = LengthField(GroupBox1, "SE_SonstigeBreite", 0.01f, 9.99f, 0.01f, 2, 0.10f);
    auto* mask = new QGridLayout;
    mask->addWidget(Label1, 0, 1);
    // Row 0 holds only the shared heading above the field column, so the pairs start at row 1.
    int row = 1;
    for (auto [box, field] : {std::pair{CB_Loetaugen, SE_LABreite}, std::pair{CB_SMDPads, SE_SMDBreite},
                              std::pair{CB_Sonstige, SE_SonstigeBreite}}) {
        // Ticked before the connection exists, so the handler does not run here and the field
        // keeps its initial enabled state.
        box->setChecked(true);
        // The field pointer is copied into the lambda, because the loop variables are gone by the
        // time a box is clicked.
        connect(box, &QCheckBox::toggled, this, [f = field](bool on) { f->SetEnabled(on); });
        mask->addWidget(box, row, 0);
        mask->addWidget(field, row, 1);
        ++row;
    }
    MakeGroupColumn(GroupBox1)->addLayout(mask);

    GroupBox2 = new QGroupBox(QStringLiteral("Bohrplan"), this);
    Label2 = new QLabel(QStringLiteral("Texthöhe"), GroupBox2);
    SE_Texthoehe = LengthField(GroupBox2, "SE_Texthoehe", 0.1f, 9.9f, 0.1f, 1, 1.0f);
    auto* height = new QHBoxLayout;
    height->addWidget(Label2);
    height->addWidget(SE_Texthoehe);
    height->addStretch();
    MakeGroupColumn(GroupBox2)->addLayout(height);

    // This fills in OKBtn and CancelBtn; Localise() writes to CancelBtn and so has to come after
    // it.
    StackOkCancelDialog(this, {GroupBox1, GroupBox2}, OKBtn, CancelBtn);
    Localise();
}

void TPrintOptionsDlg::Localise()
{
    const int l = G.Language;
    // Any other language number keeps the constructor's German texts, which is why the German
    // argument can stay empty in these calls.
    if (l == 1 || l == 2) {
        setWindowTitle(QStringLiteral("Options"));
        GroupBox1->setTitle(pf::Tr3(l, "", "Soldermask", "Masque de soudure"));
        CB_Loetaugen->setText(pf::Tr3(l, "", "Pads", "Pastilles"));
        CB_SMDPads->setText(pf::Tr3(l, "", "SMD-Pads", "Past. CMS"));
        CB_Sonstige->setText(pf::Tr3(l, "", "Others", "Autre"));
        GroupBox2->setTitle(pf::Tr3(l, "", "Drillings", "Perçages"));
        Label2->setText(pf::Tr3(l, "", "Textheight:", "Hauteur texte:"));
        CancelBtn->setText(pf::Tr3(l, "", "&Cancel", "&Annuler"));
    }
    // The fields have no caption of their own.
    SE_LABreite->setAccessibleName(CB_Loetaugen->text());
    // The names are copied from the captions, so this must follow the translation above; otherwise
    // they would stay German.
    SE_SMDBreite->setAccessibleName(CB_SMDPads->text());
    SE_SonstigeBreite->setAccessibleName(CB_Sonstige->text());
    SE_Texthoehe->setAccessibleName(Label2->text());
}

void TPrintOptionsDlg::showEvent(QShowEvent* event)
{
    for (TPlqSpinEdit* e : {SE_LABreite, SE_SMDBreite, SE_SonstigeBreite, SE_Texthoehe})
        e->SetMIL(G.UnitMil);
    QDialog::showEvent(event);
}

}  // namespace plq
