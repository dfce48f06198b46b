// The graphics export dialog (TExportDlg) and the clipboard picture dialog
// (TClipboardDlg).
#include "wirla/output/export_dlg.h"

#include "platform/language.h"
#include "platform/ui/accessible_names.h"
#include "platform/ui/help.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

namespace wirla {

namespace {

// Builds two option dialogs and turns their radio buttons and slider into plain values for the
// caller. In the export dialog each change of format, resolution or area ends in UpdateSizes,
// which recomputes the output size through ExportSizes and refreshes the labels and the public
// size fields. A change of format first passes through formatChanged, which switches off the
// options the format has no use for. The clipboard dialog computes nothing and is only asked for
// its resolution and area. The caller fills the three rectangles of the export dialog and then
// calls UpdateSizes, because assigning them triggers nothing.
QDialogButtonBox* okCancel(QDialog* dlg, int language, const char* cancelDe)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dlg);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&OK"));
    // The German caption comes from the caller because the dialogs differ in it: one passes a
    // mnemonic ("&Abbrechen"), the other none.
    buttons->button(QDialogButtonBox::Cancel)->setText(pf::Tr3(language, cancelDe, "&Cancel", "&Annuler"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dlg, &QDialog::reject);
    return buttons;
}

}  // namespace

TExportDlg::TExportDlg(int language, QWidget* parent) : QDialog(parent), language_(language)
{
    auto tr3 = [language](const char* de, const char* en, const char* fr) { return pf::Tr3(language, de, en, fr); };
    setObjectName(QStringLiteral("ExportDlg"));
    setWindowTitle(tr3("Schaltplan exportieren", "Export", "Exporter"));

    GB_Format = new QGroupBox(tr3("Dateiformat", "Filetype", "Type de fichier"), this);
    RB_GIF = new QRadioButton(QStringLiteral("&GIF"), GB_Format);
    RB_JPG = new QRadioButton(QStringLiteral("JPG"), GB_Format);
    RB_BMP = new QRadioButton(QStringLiteral("&BMP"), GB_Format);
    RB_EMF = new QRadioButton(QStringLiteral("EMF"), GB_Format);
    RB_SVG = new QRadioButton(QStringLiteral("SVG"), GB_Format);
    // Checked before the signals are connected, so no handler runs here; the formatChanged call at
    // the end of the constructor makes up for it.
    RB_GIF->setChecked(true);
    auto* gf = new QVBoxLayout(GB_Format);
    for (QRadioButton* rb : {RB_GIF, RB_JPG, RB_BMP, RB_EMF, RB_SVG})
        gf->addWidget(rb);

    GB_Aufloesung = new QGroupBox(tr3("Auflösung", "Size", "Taille"), this);
    TrackBar = new QSlider(Qt::Horizontal, GB_Aufloesung);
    // The range has to come before the value: a slider starts with 0 to 99 and would cut 150 down
    // to 99.
    TrackBar->setRange(20, 300);
    TrackBar->setTickInterval(20);
    TrackBar->setTickPosition(QSlider::TicksBelow);
    TrackBar->setSingleStep(10);
    TrackBar->setPageStep(20);
    TrackBar->setValue(150);
    L_OriginalCaption = new QLabel(tr3("Originalgröße:", "Original:", "Dim. Originale:"), GB_Aufloesung);
    L_dpiCaption = new QLabel(tr3("Auflösung (dpi):", "Resolution (dpi):", "Résolution (dpi):"), GB_Aufloesung);
    L_PixelCaption = new QLabel(tr3("Größe der Bitmap in Pixel:", "Size (pixels):", "Taille (pixels):"), GB_Aufloesung);
    L_Original = new QLabel(GB_Aufloesung);
    L_dpi = new QLabel(GB_Aufloesung);
    L_Pixel = new QLabel(GB_Aufloesung);
    L_dpiCaption->setBuddy(TrackBar);
    auto* gr = new QGridLayout(GB_Aufloesung);
    gr->addWidget(TrackBar, 0, 0, 1, 2);
    gr->addWidget(L_OriginalCaption, 1, 0);
    gr->addWidget(L_Original, 1, 1);
    gr->addWidget(L_dpiCaption, 2, 0);
    gr->addWidget(L_dpi, 2, 1);
    gr->addWidget(L_PixelCaption, 3, 0);
    gr->addWidget(L_Pixel, 3, 1);

    GB_Farbe = new QGroupBox(tr3("Farbe", "Color", "Couleur"), this);
    // A doubled ampersand shows as one literal "&"; a single one marks the shortcut letter.
    RB_SW = new QRadioButton(tr3("&S/W", "&B && W", "&N && B"), GB_Farbe);
    RB_Farbe = new QRadioButton(tr3("&Farbe", "&Colored", "&Couleur"), GB_Farbe);
    // Holds only until the formatChanged call below: the initial GIF has no black and white
    // choice, so RB_Farbe takes over.
    RB_SW->setChecked(true);
    auto* gc = new QVBoxLayout(GB_Farbe);
    gc->addWidget(RB_SW);
    gc->addWidget(RB_Farbe);

    GB_Auswahl = new QGroupBox(tr3("Auswahl", "Selection", "Sélectionner"), this);
    RB_Seite = new QRadioButton(tr3("Ganze Seite", "Whole page", "Page entiére"), GB_Auswahl);
    RB_Elemente = new QRadioButton(tr3("Alle Elemente", "All elements", "Tous les éléments"), GB_Auswahl);
    RB_Markierung = new QRadioButton(tr3("Nur markierte Elemente", "Selected elements", "Éléments marqués"), GB_Auswahl);
    RB_Seite->setChecked(true);
    auto* ga = new QVBoxLayout(GB_Auswahl);
    for (QRadioButton* rb : {RB_Seite, RB_Elemente, RB_Markierung})
        ga->addWidget(rb);

    auto* grid = new QGridLayout(this);
    grid->addWidget(GB_Format, 0, 0);
    grid->addWidget(GB_Aufloesung, 0, 1);
    grid->addWidget(GB_Farbe, 1, 0);
    grid->addWidget(GB_Auswahl, 1, 1);
    auto* buttons = okCancel(this, language, "&Abbrechen");
    grid->addWidget(buttons, 2, 0, 1, 2);
    // After OK the sizes are taken once more, as the command reads them.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { UpdateSizes(); });

    for (QRadioButton* rb : {RB_GIF, RB_JPG, RB_BMP, RB_EMF, RB_SVG})
        connect(rb, &QRadioButton::toggled, this, [this](bool on) {
            // A change of format toggles two buttons, the old one off and the new one on; only the
            // second may run the handler.
            if (on)
                formatChanged();
        });
    connect(TrackBar, &QSlider::valueChanged, this, [this] { UpdateSizes(); });
    // These fire for the button going off as well as the one coming on. That does no harm, since
    // UpdateSizes computes everything afresh from the current state.
    for (QRadioButton* rb : {RB_SW, RB_Farbe, RB_Seite, RB_Elemente, RB_Markierung})
        connect(rb, &QRadioButton::toggled, this, [this] { UpdateSizes(); });
    // OnHelpRequest is looked up at the click, so it may be set after construction or left empty.
    pf::ui::InstallHelpButton(this, [this] {
        if (OnHelpRequest)
            OnHelpRequest(HelpTopic);
    });
    // Brings the enabled states and labels in line with the initial GIF. The rectangles still have
    // their initial values here, so the sizes mean nothing until the caller has filled them.
    formatChanged();
    pf::ui::NameControls(this);
}

// The buttons share one group box and exclude each other, so GIF is what remains when no other is
// checked.
TExportFormat TExportDlg::Format() const
{
    if (RB_JPG->isChecked())
        return TExportFormat::Jpg;
    if (RB_BMP->isChecked())
        return TExportFormat::Bmp;
    if (RB_EMF->isChecked())
        return TExportFormat::Emf;
    if (RB_SVG->isChecked())
        return TExportFormat::Svg;
    return TExportFormat::Gif;
}

// Checking a button that was off emits toggled and so runs formatChanged; choosing the format
// already set does nothing.
void TExportDlg::SetFormat(TExportFormat f)
{
    switch (f) {
    case TExportFormat::Gif: RB_GIF->setChecked(true); break;
    case TExportFormat::Jpg: RB_JPG->setChecked(true); break;
    case TExportFormat::Bmp: RB_BMP->setChecked(true); break;
    case TExportFormat::Emf: RB_EMF->setChecked(true); break;
    case TExportFormat::Svg: RB_SVG->setChecked(true); break;
    }
}

// A disabled RB_Markierung does not count even while it is checked. RB_Elemente is then unchecked,
// so the result is the whole page.
TExportArea TExportDlg::Area() const
{
    if (RB_Markierung->isChecked() && RB_Markierung->isEnabled())
        return TExportArea::Selection;
    if (RB_Elemente->isChecked())
        return TExportArea::Elements;
    return TExportArea::Page;
}

int TExportDlg::Dpi() const { return TrackBar->value(); }

// The format is tested as well, so the state of RB_SW has no effect outside BMP.
bool TExportDlg::BlackWhite() const { return Format() == TExportFormat::Bmp && RB_SW->isChecked(); }

void TExportDlg::formatChanged()
{
    const TExportFormat f = Format();
    const bool bitmap = f != TExportFormat::Emf && f != TExportFormat::Svg;
    // Only a BMP can be black and white.
    const bool colourChoice = f == TExportFormat::Bmp;
    // The earlier choice is not remembered: going from BMP in black and white to JPG and back to
    // BMP leaves colour checked.
    if (!colourChoice)
        RB_Farbe->setChecked(true);
    GB_Farbe->setEnabled(colourChoice);
    RB_SW->setEnabled(colourChoice);
    RB_Farbe->setEnabled(colourChoice);
    GB_Aufloesung->setEnabled(bitmap);
    TrackBar->setEnabled(bitmap);
    // For EMF and SVG the size does not depend on the resolution, so these labels are hidden; the
    // original size in mm stays visible.
    L_dpi->setVisible(bitmap);
    L_Pixel->setVisible(bitmap);
    L_dpiCaption->setVisible(bitmap);
    L_PixelCaption->setVisible(bitmap);
    // The format also decides the unit of the output size, so the sizes are due even when nothing
    // else changed.
    UpdateSizes();
}

void TExportDlg::UpdateSizes()
{
    // For example, a page rectangle of 2970 x 2100 with GIF at 150 dpi gives 297.0 mm x 210.0 mm
    // and about 1754 x 1240 pixels. The default QLocale decides the decimal sign.
    const TExportSizes s =
        ExportSizes(PageRect, ElementBounds, SelectionBounds, Area(), Format(), TrackBar->value(), QLocale());
    AreaWidth = s.WidthMm;
    AreaHeight = s.HeightMm;
    OutputWidth = s.OutputWidth;
    OutputHeight = s.OutputHeight;
    L_Original->setText(s.Original);
    L_dpi->setText(s.Dpi);
    L_Pixel->setText(s.Pixel);
}

TClipboardDlg::TClipboardDlg(int language, bool hasSelection, QWidget* parent) : QDialog(parent)
{
    auto tr3 = [language](const char* de, const char* en, const char* fr) { return pf::Tr3(language, de, en, fr); };
    setObjectName(QStringLiteral("ClipboardDlg"));
    setWindowTitle(tr3("Kopieren in die Zwischenablage", "Copy to Clipboard", "Copier vers Presse-Papiers"));
    auto* res = new QGroupBox(tr3("Auflösung", "Resolution", "Résolution"), this);
    RB_75 = new QRadioButton(QStringLiteral("75 dpi"), res);
    RB_150 = new QRadioButton(QStringLiteral("150 dpi"), res);
    RB_300 = new QRadioButton(QStringLiteral("300 dpi"), res);
    RB_300->setChecked(true);
    auto* gr = new QVBoxLayout(res);
    gr->addWidget(RB_75);
    gr->addWidget(RB_150);
    gr->addWidget(RB_300);
    auto* out = new QGroupBox(tr3("Auswahl", "Output", "Sortie"), this);
    RB_Alles = new QRadioButton(tr3("Alles", "All", "Tout"), out);
    RB_Markierung = new QRadioButton(tr3("Markierung", "Selection", "Sélection"), out);
    (hasSelection ? RB_Markierung : RB_Alles)->setChecked(true);
    // The line above checks this button only when there is a selection, so it does not start out
    // both checked and disabled.
    RB_Markierung->setEnabled(hasSelection);
    auto* go = new QVBoxLayout(out);
    go->addWidget(RB_Alles);
    go->addWidget(RB_Markierung);
    auto* grid = new QGridLayout(this);
    grid->addWidget(res, 0, 0);
    grid->addWidget(out, 0, 1);
    grid->addWidget(okCancel(this, language, "Abbrechen"), 1, 0, 1, 2);
    pf::ui::InstallHelpButton(this, [this] {
        if (OnHelpRequest)
            OnHelpRequest(HelpTopic);
    });
    pf::ui::NameControls(this);
}

// 75 dpi is what remains when neither of the other two is checked.
int TClipboardDlg::Dpi() const
{
    if (RB_300->isChecked())
        return 300;
    if (RB_150->isChecked())
        return 150;
    return 75;
}

bool TClipboardDlg::SelectionOnly() const { return RB_Markierung->isChecked() && RB_Markierung->isEnabled(); }

}  // namespace wirla
