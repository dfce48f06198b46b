/*
 * Asks the user for one number within limits, or for free text, in a modal dialog with a single
 * edit line. AskValue() and AskText() set the mode and run the dialog; OK leads through accept()
 * to FormCloseQuery(), which may refuse and so keep the dialog open. Cancel skips the check. Both
 * return the result of exec(), and the answer stays in the members: Value for a number, the text
 * of Edit1 for a text.
 */
#include "shared/wert_eingabe_dlg.h"

#include "platform/format.h"
#include "platform/language.h"
#include "platform/ui/accessible_names.h"
#include "platform/ui/message_box.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace shared {

TWertEingabeDlg::TWertEingabeDlg(int language, const QString& programName, QWidget* parent)
    : QDialog(parent), language_(language), programName_(programName)
{
    setObjectName(QStringLiteral("WertEingabeDlg"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    Edit1 = new QLineEdit(QStringLiteral("0"), this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // Each question names it after its caption.
    Edit1->setAccessibleName(pf::Tr3(language, "Wert", "Value", "Valeur"));
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Abbrechen"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    // Languages 1 and 2 are English and French; any other number keeps the captions set above.
    if (language == 1 || language == 2) {
        OKBtn->setText(QStringLiteral("&OK"));
        CancelBtn->setText(pf::Tr3(language, "Abbrechen", "&Cancel", "&Annuler"));
    }
    // accept() is virtual, so this reaches the override below and its check.
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* top = new QVBoxLayout(this);
    top->addWidget(Edit1);
    top->addLayout(buttons);
    setMinimumWidth(220);
    pf::ui::NameControls(this);
}

int TWertEingabeDlg::AskValue(const QString& caption, double start, double minimum, double maximum)
{
    MinValue = minimum;
    MaxValue = maximum;
    AnyText = false;
    setWindowTitle(caption);
    Edit1->setText(pf::FloatToStr(start));
    Edit1->setAccessibleName(caption);
    return exec();
}

int TWertEingabeDlg::AskText(const QString& caption, const QString& text)
{
    AnyText = true;
    setWindowTitle(caption);
    Edit1->setText(text);
    Edit1->setAccessibleName(caption);
    const int result = exec();
    AnyText = false;
    return result;
}

bool TWertEingabeDlg::FormCloseQuery()
{
    if (AnyText)
        return true;
    QString text = Edit1->text();
    // A decimal comma is taken as a point: "2,5" becomes "2.5", visibly in the edit line too.
    text.replace(u',', u'.');
    Edit1->setText(text);
    double v = 0;
    const bool number = pf::TryStrToFloat(text, v);
    // Stored before the range check, so Value can hold a refused number; it counts only after an
    // accepted result.
    if (number)
        Value = v;
    // Both limits are allowed values: with 1 to 10, 10 passes and 10.5 brings up the message.
    if (number && v >= MinValue && v <= MaxValue)
        return true;
    const QString min = pf::FloatToStr(MinValue);
    const QString max = pf::FloatToStr(MaxValue);
    QString message;
    switch (language_) {
    case 1:
        message = QStringLiteral("The value must be ") + min + QStringLiteral(" ... ") + max + QStringLiteral(" .");
        break;
    case 2:
        message = QStringLiteral("La valeur doit être comprise entre ") + min + QStringLiteral(" ... ") + max +
                  QStringLiteral(" .");
        break;
    default:
        message = QStringLiteral("Der Wert muss zwischen ") + min + QStringLiteral(" ... ") + max +
                  QStringLiteral(" liegen.");
        break;
    }
    pf::ui::showMessage(this, programName_, message, pf::ui::MsgIcon::Information);
    return false;
}

void TWertEingabeDlg::accept()
{
    if (FormCloseQuery())
        QDialog::accept();
}

void TWertEingabeDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The same dialog can be run again with a new preset; selecting everything lets the first key
    // typed replace it.
    Edit1->setFocus(Qt::OtherFocusReason);
    Edit1->selectAll();
}

}  // namespace shared
