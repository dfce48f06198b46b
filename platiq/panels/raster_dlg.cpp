/*
 * Asks for one grid pitch and returns it as text, as mm or as a packed tag. Typed characters pass
 * from eventFilter through E_RasterKeyPress, which keeps the number short enough for the six
 * digits of a tag. OK runs accept, which closes the dialog only if FormCloseQuery finds the value
 * in range. The caller may preset the fields with SetGridText before showing and reads GetGridTag
 * afterwards.
 */
#include "platiq/panels/raster_dlg.h"

#include "platform/format.h"
#include "platform/language.h"
#include "platform/ui/accessible_names.h"
#include "platform/ui/help.h"
#include "platform/ui/message_box.h"
#include "platiq/editor/dialog_parts.h"
#include "platiq/model/view_state.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace plq {

namespace {

// The order is shared: the combo box indices, the cases in GetGridMM, the limit texts in
// FormCloseQuery and the unit digit in GridTagOf (index + 1) all depend on it.
const QString Units[3] = {QStringLiteral("mm"), QStringLiteral("µm"), QStringLiteral("mil")};

QChar Separator() { return QLocale().decimalPoint().at(0); }

}  // namespace

// "2.54 mm" loses its separator to become "254" with position 2; three zeros in front make it
// "000254" with position 5, and with unit digit 1 the tag is 10002545. A missing or unknown unit
// counts as mm.
int32_t GridTagOf(const QString& gridText, QChar separator)
{
    const int blank = gridText.indexOf(u' ');
    const QString unit = blank < 0 ? QString() : gridText.mid(blank + 1);
    const int u = unit == Units[1] ? 2 : unit == Units[2] ? 3 : 1;
    QString digits = blank < 0 ? gridText : gridText.left(blank);
    int position = 0;
    for (int i = 0; i < digits.size(); ++i) {
        if (digits[i] == separator || digits[i] == u'.') {
            position = i + 1;
            digits.remove(i, 1);
            break;
        }
    }
    // Six digits at most: the edit holds no more.
    digits = digits.left(6);
    // The separator stood behind the sixth digit or later, so no kept digit follows it: "123456."
    // is stored as a whole number.
    if (position > 6)
        position = 0;
    const int zeros = 6 - int(digits.size());
    digits = QString(zeros, u'0') + digits;
    // The position counts from the left, so the zeros put in front move it too.
    if (position > 0)
        position += zeros;
    // The largest result, 39999996, fits 32 bits. Text that is not all digits makes toInt return
    // 0.
    return (QString::number(u) + digits + QString::number(position)).toInt();
}

TRasterDlg::TRasterDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("RasterDlg"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    const int l = G.Language;
    setWindowTitle(pf::Tr3(l, "Neues Raster", "New grid", "Nouvelle grille"));
    E_Raster = new QLineEdit(QStringLiteral("1"), this);
    E_Raster->setObjectName(QStringLiteral("E_Raster"));
    E_Raster->setAccessibleName(windowTitle());
    E_Raster->installEventFilter(this);
    CB_Einheit = new QComboBox(this);
    CB_Einheit->setObjectName(QStringLiteral("CB_Einheit"));
    for (const QString& unit : Units)
        CB_Einheit->addItem(unit);
    CB_Einheit->setCurrentIndex(0);
    // Connected after the list is filled, so filling does not trigger it. Selecting the number
    // lets the next key replace it once the unit has changed.
    connect(CB_Einheit, &QComboBox::currentIndexChanged, this, [this] {
        E_Raster->setFocus(Qt::OtherFocusReason);
        E_Raster->selectAll();
    });
    QHBoxLayout* buttons = MakeOkCancelRow(this, QStringLiteral("&OK"), OKBtn, CancelBtn);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setText(pf::Tr3(l, "&Abbrechen", "&Cancel", "&Annuler"));

    auto* value = new QHBoxLayout;
    value->addWidget(E_Raster, 1);
    value->addWidget(CB_Einheit);
    auto* top = new QVBoxLayout(this);
    top->addLayout(value);
    top->addLayout(buttons);
    setMinimumWidth(230);

    pf::ui::InstallHelpButton(this, [this] {
        if (OnHelpRequest)
            OnHelpRequest(HelpTopic);
    });
    pf::ui::NameControls(this);
    CB_Einheit->setAccessibleName(QStringLiteral("mm / µm / mil"));
}

bool TRasterDlg::E_RasterKeyPress(QChar& key) const
{
    const QChar separator = Separator();
    if (key == u',' || key == u'.')
        key = separator;
    const QString text = E_Raster->text();
    const bool selection = E_Raster->hasSelectedText();
    const bool hasSeparator = text.contains(separator);
    // A second separator is refused unless text is selected, as typing then replaces the
    // selection.
    if (key == separator && hasSeparator && !selection)
        return false;
    if (key == QChar(8))
        return true;
    if (!key.isDigit() && key != separator)
        return false;
    // isDigit also accepts the digits of other scripts; only ASCII ones may enter the number.
    if (key.unicode() > 0x7F)
        return false;
    // Characters that stay once the selection is replaced. Six digits are allowed, or seven
    // characters with the separator: after "123456" a separator still fits, after "12.3456"
    // nothing does.
    const int remaining = int(text.size() - E_Raster->selectedText().size());
    if (!hasSeparator && key.isDigit() && remaining >= 6)
        return false;
    if (hasSeparator && remaining >= 7)
        return false;
    return true;
}

bool TRasterDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == E_Raster && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Editing and navigation keys, and shortcuts, pass; typed characters
        // go through the filter.
        if (text.size() == 1 && text[0].isPrint() && !(key->modifiers() & Qt::ControlModifier)) {
            QChar c = text[0];
            if (E_RasterKeyPress(c))
                E_Raster->insert(QString(c));
            // Consumed even when accepted: the edit would otherwise insert the original key as
            // well, and possibly the wrong separator.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

double TRasterDlg::GetGridMM() const
{
    const QLocale locale;
    double v = 0;
    if (!pf::TryStrToFloat(E_Raster->text(), v, &locale))
        return 0;
    switch (CB_Einheit->currentIndex()) {
    case 1:
        return v / 1000;
    case 2:
        // 1 mil is 0.0254 mm, so 100 mil give 2.54.
        return v * 25.4 / 1000;
    default:
        return v;
    }
}

QString TRasterDlg::GetGridText() const
{
    const QChar separator = Separator();
    // Tidies the number for display and for the tag: "5." becomes "5" and ".5" becomes "0.5".
    QString text = E_Raster->text();
    if (text.endsWith(separator))
        text.chop(1);
    if (text.startsWith(separator))
        text = (QStringLiteral("0") + text).left(7);
    return text + u' ' + CB_Einheit->currentText();
}

int32_t TRasterDlg::GetGridTag() const { return GridTagOf(GetGridText(), Separator()); }

void TRasterDlg::SetGridText(const QString& caption)
{
    QString rest = caption;
    // The bracket has to go before the unit search: in "2.54 mm (100 mil)" the loop would
    // otherwise end on mil. A caption without a unit leaves the combo box as it is.
    const int bracket = rest.indexOf(u'(');
    if (bracket >= 0)
        rest = rest.left(bracket);
    for (int i = 0; i < 3; ++i)
        if (rest.contains(Units[i]))
            CB_Einheit->setCurrentIndex(i);
    rest = rest.trimmed();
    const int blank = rest.indexOf(u' ');
    E_Raster->setText(blank < 0 ? rest : rest.left(blank));
}

bool TRasterDlg::FormCloseQuery()
{
    // Compared in mm whatever the unit; the texts below name the same limit in the chosen one.
    // Text that is no number yields 0 and is refused as too small.
    const double v = GetGridMM();
    const int unit = CB_Einheit->currentIndex();
    const int l = G.Language;
    QString message;
    if (v < 0.001) {
        const char* limits[3] = {"0.001 mm", "1 µm", "0.03937 mil"};
        const QString limit = QString::fromUtf8(limits[unit]);
        message = pf::Tr3(l, "Das Raster darf ", "The grid must be at least ",
                          "Le pas de la grille doit être au moins de ") +
                  limit + pf::Tr3(l, " nicht unterschreiten.", ".", ".");
    } else if (v > 10) {
        const char* limits[3] = {"10 mm", "10000 µm", "393.7 mil"};
        const QString limit = QString::fromUtf8(limits[unit]);
        message = pf::Tr3(l, "Das Raster darf ", "The grid must not exceed ",
                          "Le pas de la grille ne doit pas dépasser ") +
                  limit + pf::Tr3(l, " nicht überschreiten.", ".", ".");
    } else {
        return true;
    }
    pf::ui::showMessage(this, QStringLiteral("Platiq"), message, pf::ui::MsgIcon::Warning);
    return false;
}

void TRasterDlg::accept()
{
    if (FormCloseQuery())
        QDialog::accept();
}

void TRasterDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    E_Raster->setFocus(Qt::OtherFocusReason);
}

}  // namespace plq
