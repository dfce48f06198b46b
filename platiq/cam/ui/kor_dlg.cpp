/*
 * Edits the horizontal and vertical scale factors that correct a printer's distortion. FactorX and
 * FactorY hold the accepted values: showing the dialog writes them into the text fields, and OK
 * reads the fields back, storing them only if both pass the range check. Cancelling therefore
 * leaves the factors as they were.
 */
#include "platiq/cam/ui/kor_dlg.h"

#include "platform/format.h"
#include "platform/language.h"
#include "platform/ui/message_box.h"
#include "platiq/cam/print_options.h"
#include "platiq/editor/dialog_parts.h"
#include "platiq/model/view_state.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <limits>

namespace plq {

namespace {

// A text that is not a number counts as outside the range.
double ReadFactor(const QString& text)
{
    const QLocale locale = QLocale::system();
    double v = 0;
    // NaN makes every ordered comparison false, so CalibrationInRange has to test for lying inside
    // the limits; a test for lying outside them would let NaN pass.
    return pf::TryStrToFloat(text, v, &locale) ? v : std::numeric_limits<double>::quiet_NaN();
}

}  // namespace

TKorrekturDlg::TKorrekturDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Korrekturfaktoren"));
    Label1 = new QLabel(QStringLiteral("Bei einigen Druckern können geringfügige Verzerrungen bei der Druckausgabe "
                                       "auftreten. Sie können hier horizontale und vertikale Korrekturfaktoren angeben. "
                                       "Werte größer 1 strecken, Werte kleiner 1 stauchen den Ausdruck."),
                        this);
    Label1->setWordWrap(true);
    // A word-wrapped label has no natural width, so this minimum keeps the text from becoming a
    // tall, narrow column.
    Label1->setMinimumWidth(320);
    Label2 = new QLabel(QStringLiteral("Horizontaler Korrekturfaktor:"), this);
    // The "1" in both fields is only a start text; showEvent replaces it with the current factor.
    HKorrektur = new QLineEdit(QStringLiteral("1"), this);
    Label3 = new QLabel(QStringLiteral("Vertikaler Korrekturfaktor:"), this);
    VKorrektur = new QLineEdit(QStringLiteral("1"), this);
    Label2->setBuddy(HKorrektur);
    Label3->setBuddy(VKorrektur);
    for (QLineEdit* e : {HKorrektur, VKorrektur})
        e->setFixedWidth(90);
    // Made after the edits so that the tab order, which follows creation, reaches the buttons
    // last; the row is placed in the layout further down.
    QHBoxLayout* buttons = MakeOkCancelRow(this, QStringLiteral("&OK"), Button1, Button2);

    auto* fields = new QGridLayout;
    fields->addWidget(Label2, 0, 0);
    fields->addWidget(HKorrektur, 0, 1);
    fields->addWidget(Label3, 1, 0);
    fields->addWidget(VKorrektur, 1, 1);
    // The empty third column takes the spare width and keeps the edits next to their labels.
    fields->setColumnStretch(2, 1);
    auto* top = new QVBoxLayout(this);
    top->addWidget(Label1);
    top->addLayout(fields);
    top->addLayout(buttons);
    // Ties the window to its size hint, so it adapts when Localise puts in texts of another
    // length, and the user cannot resize it.
    top->setSizeConstraint(QLayout::SetFixedSize);
    Localise();
}

void TKorrekturDlg::Localise()
{
    const int l = G.Language;
    if (l != 1 && l != 2)
        return;
    setWindowTitle(pf::Tr3(l, "Korrekturfaktoren", "Printer calibration", "Calibration imprimante"));
    Button2->setText(pf::Tr3(l, "&Abbrechen", "&Cancel", "&Annuler"));
    // The German entry can stay empty because German has already returned above.
    Label1->setText(pf::Tr3(
        l, "",
        "Some printers may produce insignificant distortions. You may enter horizontal or vertical correction "
        "factors. Factors greater than 1 will stretch and factors smaller than 1 will jolt the printout.",
        "Certaines imprimantes peuvent générer des distorsions significatives. Vous devez saisir des facteurs de "
        "corrections horizontaux ou verticaux. Des facteurs supérieurs à 1 étireront l´impression, tandis que des "
        "facteurs inférieurs la réduiront."));
    Label2->setText(QStringLiteral("Horizontal (X):"));
    Label3->setText(QStringLiteral("Vertical (Y)"));
}

void TKorrekturDlg::showEvent(QShowEvent* event)
{
    // Five decimals are shown and further digits are rounded: 1.023456 appears as 1.02346. The
    // width of 6 never pads, as the shortest result already has seven characters.
    HKorrektur->setText(pf::Format(QStringLiteral("%6.5f"), FactorX));
    VKorrektur->setText(pf::Format(QStringLiteral("%6.5f"), FactorY));
    QDialog::showEvent(event);
}

void TKorrekturDlg::accept()
{
    const double x = ReadFactor(HKorrektur->text());
    const double y = ReadFactor(VKorrektur->text());
    // The factors are checked as a pair: with 1.05 and 1.3 the second is beyond the 1.2 named in
    // the message, so neither is stored.
    if (!CalibrationInRange(x, y)) {
        pf::ui::showMessage(this, QStringLiteral("Platiq"),
                            pf::Tr3(G.Language, "Die Korrekturfaktoren müssen\rzwischen 0.8...1.2 liegen.\r",
                                    "Please enter values from 0.8 to 1.2",
                                    "Entrez s´il vous plait des valeurs comprises entre 0.8 et 1.2"));
        // Leaving without QDialog::accept keeps the dialog open with the typed texts, ready for
        // correction.
        return;
    }
    // Stored before the base call, since that closes the dialog and signals acceptance, and
    // whoever reacts may read the factors at once.
    FactorX = x;
    FactorY = y;
    QDialog::accept();
}

}  // namespace plq
