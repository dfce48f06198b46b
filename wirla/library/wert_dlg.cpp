// TWertDlg: the value of a dropped component whose symbol asks for one.
#include "wirla/library/wert_dlg.h"

#include "wirla/page/code_page_check.h"
#include "platform/language.h"
#include "platform/ui/accessible_names.h"
#include "wirla/elements/bauteil.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace wirla {

// Asks for one line of text in a modal dialog and, for a component, puts the answer into its value
// label. AskComponentValue hands a copy of the label's text to AskValueText, which opens TWertDlg
// on it and writes the answer back by reference only after OK. Cancel therefore leaves both the
// caller's string and the label as they were.
TWertDlg::TWertDlg(int language, const QString& value, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("WertDlg"));
    setWindowTitle(pf::Tr3(language, "Automatische Werteingabe", "Request type/value", "Type/valeur"));
    auto* layout = new QVBoxLayout(this);
    Wert = new QLineEdit(value, this);
    Wert->setObjectName(QStringLiteral("Wert"));
    Wert->setAccessibleName(windowTitle());
    Wert->setMinimumWidth(240);
    layout->addWidget(Wert);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setDefault(true);
    auto* cancel = new QPushButton(pf::Tr3(language, "&Abbrechen", "&Cancel", "&Annuler"), this);
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    Wert->setFocus();
    Wert->selectAll();
    GuardDocumentText(*this, language, {Wert});
    pf::ui::NameControls(this);
}

bool AskValueText(QString& value, int language, QWidget* parent, const std::function<int(TWertDlg&)>& exec)
{
    TWertDlg dlg(language, value, parent);
    // An empty exec means the normal modal loop; a supplied one must return QDialog::Accepted for
    // the text to be taken.
    const int result = exec ? exec(dlg) : dlg.exec();
    if (result != QDialog::Accepted)
        return false;
    value = dlg.Wert->text();
    return true;
}

bool AskComponentValue(TBauteil& component, int language, QWidget* parent, const std::function<int(TWertDlg&)>& exec)
{
    // The component must have a value label: it is dereferenced without a check.
    TText& v = *component.ValueLabel;
    QString value = v.Text;
    // OK with unchanged text counts as no change, so the label is not set again.
    if (!AskValueText(value, language, parent, exec) || value == v.Text)
        return false;
    v.SetTextAndFont(value, v.Font, v.Alignment, v.RoundedHeight());
    component.Invalidate();
    return true;
}

}  // namespace wirla
