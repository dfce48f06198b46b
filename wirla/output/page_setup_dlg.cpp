// The page set-up dialog (TBlattEinrichten_Dlg) and the page-properties
// command that applies it.
#include "wirla/output/page_setup_dlg.h"

#include "wirla/page/code_page_check.h"
#include "platform/language.h"
#include "platform/numeric.h"
#include "platform/scoped_value.h"
#include "platform/ui/accessible_names.h"
#include "platform/ui/help.h"
#include "wirla/window/form1.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace wirla {

// Edits a page's paper format, size, orientation, name and description, and writes them back after
// OK. PagePropertiesCommand() copies the page into the dialog with Fill(), runs it and then reads
// the controls directly. Inside the dialog a chosen format sets both sizes through FormatSize(), a
// typed size turns the format to entry 0, and a change of orientation swaps the sizes. The flag
// filling_ marks sizes set by code, so that they are not taken for typing.
QSize FormatSize(int index, bool portrait)
{
    // The order must match the entries added to CB_Format, entry 0 being the free format. The same
    // index is stored in the page as PaperFormat, so reordering would change the meaning of stored
    // pages.
    static const int shortSides[] = {0, 841, 594, 420, 297, 210, 148, 250, 176, 324, 229, 162};
    if (index <= 0 || index >= int(std::size(shortSides)))
        return {};
    const int s = shortSides[index];
    // For index 1 the short side 841 gives 1189.35, hence 1189 mm, which still fits the 1200 mm
    // limit of the size fields.
    const int l = num::rnd(s * std::sqrt(2.0));
    return portrait ? QSize(s, l) : QSize(l, s);
}

TBlattEinrichten_Dlg::TBlattEinrichten_Dlg(int language, QWidget* parent) : QDialog(parent)
{
    auto tr3 = [language](const char* de, const char* en, const char* fr) { return pf::Tr3(language, de, en, fr); };
    setObjectName(QStringLiteral("BlattEinrichten_Dlg"));
    setWindowTitle(tr3("Blatt einrichten", "Page properties", "Propriétés page"));
    auto* format = new QGroupBox(tr3("Format", "Format", "Format"), this);
    CB_Format = new QComboBox(format);
    CB_Format->setObjectName(QStringLiteral("CB_Format"));
    CB_Format->addItem(tr3("Frei", "User", "User"));
    for (const char* f : {"A0", "A1", "A2", "A3", "A4", "A5", "B4", "B5", "C3", "C4", "C5"})
        CB_Format->addItem(QString::fromLatin1(f));
    SE_Breite = new QSpinBox(format);
    SE_Hoehe = new QSpinBox(format);
    // Fill() is subject to this range too: a page 40 mm wide shows as 50, and OK then stores 50.
    for (QSpinBox* s : {SE_Breite, SE_Hoehe})
        s->setRange(50, 1200);
    auto* lw = new QLabel(tr3("Breite:", "Width:", "Largeur:"), format);
    auto* lh = new QLabel(tr3("Höhe:", "Height:", "Hauteur:"), format);
    lw->setBuddy(SE_Breite);
    lh->setBuddy(SE_Hoehe);
    RB_Hoch = new QRadioButton(tr3("&Hochformat", "&Portrait", "&Portrait"), format);
    RB_Quer = new QRadioButton(tr3("&Querformat", "&Landscape", "&Paysage"), format);
    auto* gf = new QGridLayout(format);
    gf->addWidget(CB_Format, 0, 0, 1, 2);
    gf->addWidget(lw, 1, 0);
    gf->addWidget(SE_Breite, 1, 1);
    gf->addWidget(lh, 2, 0);
    gf->addWidget(SE_Hoehe, 2, 1);
    gf->addWidget(RB_Hoch, 3, 0);
    gf->addWidget(RB_Quer, 3, 1);
    auto* nameBox = new QGroupBox(tr3("Name", "Name", "Nom"), this);
    E_Name = new QLineEdit(nameBox);
    E_Name->setObjectName(QStringLiteral("E_Name"));
    E_Name->setMaxLength(30);
    auto* ln = new QVBoxLayout(nameBox);
    ln->addWidget(E_Name);
    auto* ld = new QLabel(tr3("Erweiterte Beschreibung:", "Extended description:", "Description étendue:"), this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    ld->setBuddy(Memo1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr3("&Abbrechen", "&Cancel", "&Annuler"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(format);
    layout->addWidget(nameBox);
    layout->addWidget(ld);
    layout->addWidget(Memo1);
    layout->addWidget(buttons);
    // Connected after the list is filled, because adding the first entry already changes the
    // current index.
    connect(CB_Format, &QComboBox::currentIndexChanged, this, [this](int i) { formatChanged(i); });
    // Typing a size makes the format free.
    for (QSpinBox* s : {SE_Breite, SE_Hoehe})
        connect(s, &QSpinBox::valueChanged, this, [this] {
            // valueChanged also fires when code sets a size; without this test, choosing a format
            // would at once turn the list back to entry 0.
            if (filling_)
                return;
            const QSignalBlocker b(CB_Format);
            CB_Format->setCurrentIndex(0);
        });
    // clicked, unlike toggled, does not fire on setChecked(), so Fill() can set the orientation
    // without swapping the sizes.
    connect(RB_Hoch, &QRadioButton::clicked, this, [this] { orientationClicked(); });
    connect(RB_Quer, &QRadioButton::clicked, this, [this] { orientationClicked(); });
    pf::ui::InstallHelpButton(this, [this] {
        // Looked up when help is requested, so the handler may be set after construction; without
        // one nothing happens.
        if (OnHelpRequest)
            OnHelpRequest(HelpTopic);
    });
    GuardDocumentText(*this, language, {E_Name, Memo1});
    pf::ui::NameControls(this);
}

// Shows the values as given, without the reactions that link the controls: a size that does not
// match the format stays as it is, and the format keeps its entry.
void TBlattEinrichten_Dlg::Fill(int format, int widthMm, int heightMm, bool portrait, const QString& name,
                                const QString& description)
{
    pf::ScopedValue filling(filling_, true);
    {
        const QSignalBlocker b(CB_Format);
        // A format beyond the list, such as 40, shows as the last entry, 11.
        CB_Format->setCurrentIndex(std::clamp(format, 0, CB_Format->count() - 1));
    }
    SE_Breite->setValue(widthMm);
    SE_Hoehe->setValue(heightMm);
    (portrait ? RB_Hoch : RB_Quer)->setChecked(true);
    // Must agree with the button just checked, or the first click on the active orientation would
    // swap the sizes.
    lastPortrait_ = portrait;
    E_Name->setText(name.left(30));
    Memo1->setPlainText(description);
    E_Name->setFocus();
}

void TBlattEinrichten_Dlg::formatChanged(int index)
{
    // "Frei" keeps the sizes: the fields never go below their range.
    const QSize s = FormatSize(index, RB_Hoch->isChecked());
    if (s.isEmpty())
        return;
    // Keeps the two changes below from resetting the format that caused them.
    pf::ScopedValue filling(filling_, true);
    SE_Breite->setValue(s.width());
    SE_Hoehe->setValue(s.height());
}

// Swaps the sizes instead of computing them from the format, so free sizes turn as well: 300 x 200
// becomes 200 x 300. The format entry stays, since filling_ is set.
void TBlattEinrichten_Dlg::orientationClicked()
{
    const bool portrait = RB_Hoch->isChecked();
    // A click on the button that is already checked arrives here too and must not swap the sizes
    // back.
    if (portrait == lastPortrait_)
        return;
    lastPortrait_ = portrait;
    pf::ScopedValue filling(filling_, true);
    const int w = SE_Breite->value();
    SE_Breite->setValue(SE_Hoehe->value());
    SE_Hoehe->setValue(w);
}

// Returns false, with the page untouched, when there is no current page or the dialog is not
// accepted.
bool PagePropertiesCommand(TForm1& form, const std::function<int(QDialog&)>& run)
{
    TEditor* ed = form.CurrentPage;
    if (!ed)
        return false;
    TBlattEinrichten_Dlg dlg(form.Language, &form);
    dlg.OnHelpRequest = [&form](int topic) {
        pf::ui::ShowHelpPage(&form, QStringLiteral("Wirla"), QString::number(topic), form.Language);
    };
    TPage& p = ed->Page();
    dlg.Fill(p.PaperFormat, p.PageWidth, p.PageHeight, p.Portrait != 0, p.PageName, p.PageDescription);
    if (run(dlg) != QDialog::Accepted)
        return false;
    {
        // Held for this block and released before RefreshPage() below.
        pf::ScopedValue locked(ed->PaintLocked, uint8_t(1));
        p.PaperFormat = uint8_t(dlg.CB_Format->currentIndex());
        p.PageWidth = dlg.SE_Breite->value();
        p.PageHeight = dlg.SE_Hoehe->value();
        p.Portrait = dlg.RB_Hoch->isChecked();
        // The zoom factor stays the same; the call follows the new width and height so that it
        // works with them.
        ed->SetZoom(ed->Zoom());
        p.PageName = dlg.E_Name->text().left(30);
        p.PageDescription = dlg.Memo1->toPlainText();
        // Comes after the new name is stored, so that the captions can pick it up.
        form.UpdateTabCaptions();
        ed->DeselectAll();
    }
    form.RefreshPage();
    form.DocumentModified = true;
    return true;
}

}  // namespace wirla
