/*
 * Lets the user choose resolution and colour for a bitmap of the board and estimates the pixels
 * and memory this will take. ShowBitmapExportOptions presets the dialog from the settings, gives
 * it the board size and runs it modally, then copies the result out and stores the choice.
 * UpdateEstimate is the centre: slider and colour changes and the caller all go through it, and it
 * leaves the pixel size and MemoryKB in public fields. Accepting the dialog tests MemoryKB, so the
 * board size must be set and UpdateEstimate called before the dialog is shown.
 */
#include "platiq/panels/exp_dlg.h"

#include "platform/format.h"
#include "platform/ini_file.h"
#include "platform/language.h"
#include "platform/numeric.h"
#include "platform/ui/accessible_names.h"
#include "platform/ui/help.h"
#include "platform/ui/message_box.h"
#include "platiq/editor/dialog_parts.h"
#include "platiq/model/view_state.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

namespace plq {

namespace {

// The text is read as UTF-8 because captions such as "Originalgröße:" hold non-ASCII letters; the
// object name is plain ASCII.
QLabel* Caption(QWidget* parent, const char* name, const char* text)
{
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// One decimal with the separator of the user's default locale, so 99.96 becomes "100,0" under a
// German one.
QString Fixed1(float v)
{
    const QLocale locale;
    return pf::FloatToStrF(v, pf::FloatFormat::Fixed, 15, 1, &locale);
}

}  // namespace

// The widgets get German texts first, and Localise replaces them afterwards if another language is
// set. The signals are connected only when all labels exist, because UpdateEstimate writes into
// them. The board size is still 0 here, so the first estimate shows zeros until the caller fills
// in WidthMM and HeightMM.
TExportDlg::TExportDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ExportDlg"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setWindowTitle(QStringLiteral("Bitmap-Export (alle sichtbaren Layer)"));

    GroupBox1 = new QGroupBox(QStringLiteral("Auflösung"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    TrackBar = new QSlider(Qt::Horizontal, GroupBox1);
    TrackBar->setObjectName(QStringLiteral("TrackBar"));
    // One step is 100 dpi, so the slider covers 100 to 1200 dpi.
    TrackBar->setRange(1, 12);
    TrackBar->setValue(1);
    TrackBar->setPageStep(1);
    TrackBar->setTickPosition(QSlider::TicksBelow);
    TrackBar->setTickInterval(1);
    L_Gering = Caption(GroupBox1, "L_Gering", "gering");
    L_Hoch = Caption(GroupBox1, "L_Hoch", "hoch");
    for (QLabel* l : {L_Gering, L_Hoch}) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, QColor(0, 0, 0x80));
        l->setPalette(p);
    }
    Label1 = Caption(GroupBox1, "Label1", "Originalgröße:");
    Label2 = Caption(GroupBox1, "Label2", "Auflösung (dpi):");
    Label3 = Caption(GroupBox1, "Label3", "Größe der Bitmap in Pixel:");
    Label4 = Caption(GroupBox1, "Label4", "Interner Speicherbedarf:");
    L_Original = Caption(GroupBox1, "L_Original", "");
    L_dpi = Caption(GroupBox1, "L_dpi", "");
    L_Pixel = Caption(GroupBox1, "L_Pixel", "");
    L_Speicher = Caption(GroupBox1, "L_Speicher", "");
    Label1->setBuddy(L_Original);
    Label2->setBuddy(L_dpi);
    Label3->setBuddy(L_Pixel);
    Label4->setBuddy(L_Speicher);
    auto* ends = new QHBoxLayout;
    ends->addWidget(L_Gering);
    ends->addStretch(1);
    ends->addWidget(L_Hoch);
    auto* figures = new QGridLayout;
    figures->setHorizontalSpacing(10);
    const std::pair<QLabel*, QLabel*> rows[] = {
        {Label1, L_Original}, {Label2, L_dpi}, {Label3, L_Pixel}, {Label4, L_Speicher}};
    int row = 0;
    for (const auto& [caption, value] : rows) {
        figures->addWidget(caption, row, 0);
        // The row advances only with the second cell, which keeps a caption and its value side by
        // side.
        figures->addWidget(value, row++, 1);
    }
    figures->setColumnStretch(1, 1);
    auto* resolution = new QVBoxLayout(GroupBox1);
    resolution->addWidget(TrackBar);
    resolution->addLayout(ends);
    resolution->addSpacing(6);
    resolution->addLayout(figures);

    GroupBox2 = new QGroupBox(QStringLiteral("Farbe"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    RB_SW = new QRadioButton(QStringLiteral("&S/W"), GroupBox2);
    RB_SW->setObjectName(QStringLiteral("RB_SW"));
    RB_Farbe = new QRadioButton(QStringLiteral("&Farbe"), GroupBox2);
    RB_Farbe->setObjectName(QStringLiteral("RB_Farbe"));
    RB_SW->setChecked(true);
    auto* colour = new QHBoxLayout(GroupBox2);
    colour->addWidget(RB_SW);
    colour->addWidget(RB_Farbe);
    colour->addStretch(1);

    QHBoxLayout* buttons = MakeOkCancelRow(this, QStringLiteral("&OK"), OKBtn, CancelBtn);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));

    auto* top = new QVBoxLayout(this);
    top->addWidget(GroupBox1);
    top->addWidget(GroupBox2);
    top->addLayout(buttons);

    connect(TrackBar, &QSlider::valueChanged, this, [this] { UpdateEstimate(); });
    // Radio buttons with the same parent exclude each other, so choosing either one toggles RB_SW
    // and this one connection covers both directions.
    connect(RB_SW, &QRadioButton::toggled, this, [this] { UpdateEstimate(); });
    // The handler and the topic are looked up when help is asked for, so OnHelpRequest and the
    // export kind may be set after construction.
    pf::ui::InstallHelpButton(this, [this] {
        if (OnHelpRequest)
            OnHelpRequest(HelpTopic());
    });
    Localise();
    pf::ui::NameControls(this);
    UpdateEstimate();
}

// Only languages 1 and 2 change anything; for every other value the German texts of the
// constructor stay. The OK caption is the same in all three languages and is not touched.
void TExportDlg::Localise()
{
    const int l = G.Language;
    if (l != 1 && l != 2)
        return;
    setWindowTitle(pf::Tr3(l, "Bitmap-Export (alle sichtbaren Layer)", "Bitmap export (all visible layers)",
                           "Exportation bitmap (toutes les couches visibles)"));
    GroupBox1->setTitle(pf::Tr3(l, "Auflösung", "Resolution", "Résolution"));
    L_Gering->setText(pf::Tr3(l, "gering", "Low", "Bas"));
    L_Hoch->setText(pf::Tr3(l, "hoch", "High", "Haut"));
    Label1->setText(pf::Tr3(l, "Originalgröße:", "Size:", "Taille:"));
    Label2->setText(pf::Tr3(l, "Auflösung (dpi):", "Resolution:", "Résolution:"));
    Label3->setText(pf::Tr3(l, "Größe der Bitmap in Pixel:", "Pixels:", "Pixels:"));
    Label4->setText(pf::Tr3(l, "Interner Speicherbedarf:", "Memory consumption:", "Mémoire:"));
    GroupBox2->setTitle(pf::Tr3(l, "Farbe", "Format", "Format"));
    RB_SW->setText(pf::Tr3(l, "&S/W", "&B/W", "&B/N"));
    RB_Farbe->setText(pf::Tr3(l, "&Farbe", "&Colored", "&En couleur"));
    CancelBtn->setText(pf::Tr3(l, "&Abbrechen", "&Cancel", "&Annuler"));
}

// Kinds other than 1 and 2 keep the title that is already there, which for kind 0 is the bitmap
// title from the constructor or Localise. It must therefore run after Localise, which would
// overwrite the GIF or JPG title.
void TExportDlg::SetExportKind(int32_t kind)
{
    ExportKind = kind;
    const int l = G.Language;
    if (kind == 1)
        setWindowTitle(pf::Tr3(l, "GIF-Export (alle sichtbaren Layer)", "GIF-Export (all visible layer)",
                               "Exportation GIF (toutes les couches visibles)"));
    else if (kind == 2)
        setWindowTitle(pf::Tr3(l, "JPG-Export (alle sichtbaren Layer)", "JPG-Export (all visible layer)",
                               "Exportation JPG (toutes les couches visibles)"));
}

// A board of 100 x 80 mm at slider position 3 gives 300 dpi and, at 25.4 mm per inch, about 1181 x
// 945 pixels. That is about 1090 units of 1024 pixels, hence 136 kB in black and white or 3270 kB
// in colour.
void TExportDlg::UpdateEstimate()
{
    L_Original->setText(Fixed1(WidthMM) + QStringLiteral(" mm x ") + Fixed1(HeightMM) + QStringLiteral(" mm"));
    const int32_t dpi = TrackBar->value() * 100;
    L_dpi->setText(QString::number(dpi) + QStringLiteral(" dpi"));
    PixelWidth = num::rndClamp(dpi * double(WidthMM) / 25.4);
    PixelHeight = num::rndClamp(dpi * double(HeightMM) / 25.4);
    L_Pixel->setText(QString::number(PixelWidth) + QStringLiteral(" x ") + QString::number(PixelHeight));
    // 64-bit: a 500 mm board at 1200 dpi has 5.6e8 pixels.
    const int64_t k = num::rnd64(double(PixelWidth) * double(PixelHeight) / 1024);
    // At one byte per pixel k would be the size in kB. Black and white needs one bit per pixel,
    // colour three bytes. The integer division rounds down, so a tiny black and white bitmap shows
    // 0 kB.
    const int64_t memory = RB_SW->isChecked() ? k / 8 : k * 3;
    // The limit is applied in 64 bits before the cast, so a huge size stays above the warning
    // threshold instead of wrapping to a negative number.
    MemoryKB = static_cast<int32_t>(std::min<int64_t>(memory, INT32_MAX));
    L_Speicher->setText(QString::number(MemoryKB) + QStringLiteral(" kB"));
}

// Judges the MemoryKB of the last UpdateEstimate; exactly MemoryWarningKB still passes without a
// question. A 100 x 80 mm board at 1200 dpi needs about 52300 kB in colour and asks, but only
// about 2180 kB in black and white and does not.
bool TExportDlg::FormCloseQuery()
{
    if (MemoryKB <= MemoryWarningKB)
        return true;
    QString text;
    switch (G.Language) {
    case 1:
        text = QStringLiteral("You are about to create a large bitmap.\nBetter make sure that your work is saved.\n\n"
                              "Continue ?");
        break;
    case 2:
        text = QStringLiteral("Vous êtes sur le point de créer une très grande image.\n"
                              "Il est préférable que votre travail soit sauvegardé au préalable.\n\n"
                              "Continuer tout de même?");
        break;
    default:
        text = QStringLiteral("Das erstellen von so großen Bitmaps kann das System instabil\n"
                              "werden lassen, wenn nicht genügend freier Speicher vorhanden ist.\n\n"
                              "Möchten Sie trotzdem fortfahren ?");
        break;
    }
    return pf::ui::ask(this, QStringLiteral("Platiq"), text, pf::ui::Ok | pf::ui::Cancel, pf::ui::Ok,
                       pf::ui::MsgIcon::Warning) == pf::ui::Ok;
}

// QDialog::accept is what closes the dialog, so answering the question with Cancel leaves it open
// with its settings unchanged. Rejecting the dialog does not pass here and asks nothing.
void TExportDlg::accept()
{
    if (FormCloseQuery())
        QDialog::accept();
}

TBitmapExportChoice ShowBitmapExportOptions(QWidget* parent, int32_t kind, std::function<void(int)> help)
{
    // Without a settings file the defaults of TPlqSettings are the preset.
    TPlqSettings settings;
    if (G.SettingsIni)
        ReadExportBitmapSettings(*G.SettingsIni, settings);
    TExportDlg dlg(parent);
    dlg.OnHelpRequest = std::move(help);
    // The slider limits the stored value to its range, so a stored 40 would become 12.
    dlg.TrackBar->setValue(settings.ExportBitmapDPI);
    (settings.ExportBitmapFarbe ? dlg.RB_Farbe : dlg.RB_SW)->setChecked(true);
    // Board sizes count 10000 units per millimetre: 1000000 units are 100 mm.
    dlg.WidthMM = static_cast<float>(G.PlatineWidth / 10000.0);
    dlg.HeightMM = static_cast<float>(G.PlatineHeight / 10000.0);
    // The size fields are plain members that send no signal, and any estimate triggered by the
    // presets above was still made with size 0.
    dlg.UpdateEstimate();
    dlg.SetExportKind(kind);
    TBitmapExportChoice choice;
    choice.Ok = dlg.exec() == QDialog::Accepted;
    // These fields are filled after Cancel too, so the caller has to look at Ok before using them.
    choice.PixelWidth = dlg.PixelWidth;
    choice.PixelHeight = dlg.PixelHeight;
    choice.Dpi = dlg.TrackBar->value() * 100;
    choice.Colour = dlg.RB_Farbe->isChecked();
    // The slider position is stored, not the dpi value: 3 stands for 300 dpi. Ok is not tested, so
    // the choice is kept after Cancel as well.
    settings.ExportBitmapDPI = dlg.TrackBar->value();
    settings.ExportBitmapFarbe = choice.Colour;
    if (G.SettingsIni)
        WriteExportBitmapSettings(*G.SettingsIni, settings);
    return choice;
}

}  // namespace plq
