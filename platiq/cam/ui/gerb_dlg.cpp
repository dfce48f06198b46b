/*
 * Collects the layer, option, offset and file-name choices for a Gerber export, runs the export
 * and logs the files it wrote. On opening, FormShow refreshes what depends on the board and the
 * settings, then RefreshNames derives file names and enabled states from the ticks, the prefix and
 * the suffix dialog's edits. The export button has Job turn the controls into a TGerberJob, and
 * ExportGerber works through it while callbacks ask about overwriting and add log lines. The
 * suffix dialog writes its texts to the ini file on OK, while the offsets get there through a
 * separate call of SaveSettings.
 */
#include "platiq/cam/ui/gerb_dlg.h"

#include "platform/errors.h"
#include "platform/ini_file.h"
#include "platform/language.h"
#include "platform/numeric.h"
#include "platform/ui/accessible_names.h"
#include "platform/ui/help.h"
#include "platform/ui/message_box.h"
#include "platiq/editor/color_schemes.h"
#include "platiq/editor/plq_spin_edit.h"
#include "platiq/editor/settings_file.h"
#include "platiq/model/view_state.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace plq {

namespace {

const QString Caption = QStringLiteral("Platiq");

// Row i of either table describes output i of GerberOutputs, because the loops index all three
// with the same i. A reordering therefore has to be made in all of them together.
struct LayerTexts {
    const char* Name;  // control name
    const char* De;
    const char* En;
    const char* Fr;
};

// The export dialog's layer boxes, in table order.
const LayerTexts BoxTexts[GerberOutputCount] = {
    {"CB_K1", "K1 - Kupfer oben", "C1 - Copper Top", "C1 - Cuivre dessus"},
    {"CB_K2", "K2 - Kupfer unten", "C2 - Copper Bottom", "C2 - Cuivre dessous"},
    {"CB_B1", "B1 - Bestückung oben", "S1 - Silkscreen Top", "S1 - Sérigraphie dessus"},
    {"CB_B2", "B2 - Bestückung unten", "S2 - Silkscreen Bottom", "S2 - Sérigraphie dessous"},
    {"CB_I1", "K1 - Kupfer innen 1", "I1 - Copper Inner 1", "I1 - Cuivre interne 1"},
    {"CB_I2", "K2 - Kupfer innen 2", "I2 - Copper Inner 2", "I2 - Cuivre interne 2"},
    {"CB_U", "Platinenkontur", "O - Outline", "O - Contour"},
    {"CB_LS1", "K1 - Lötstopp oben", "C1 - Solder mask", "C1 - Masque soudure 1"},
    {"CB_LS2", "K2 - Lötstopp unten", "C2 - Solder mask", "C2 - Masque soudure 2"},
    {"CB_SMD1", "K1 - SMD-Maske oben", "C1 - SMD mask", "C1 - Masque CMS 1"},
    {"CB_SMD2", "K2 - SMD-Maske unten", "C2 - SMD mask", "C2 - Masque CMS 2"},
};

// The suffix dialog's labels.
const LayerTexts SuffixTexts[GerberOutputCount] = {
    {"Label1", "K1 - Kupfer oben", "C1 - Copper Top", "C1 - Cuivre dessus"},
    {"Label2", "K2 - Kupfer unten", "C2 - Copper Bottom", "C2 - Cuivre dessous"},
    {"Label3", "B1 - Bestückung oben", "S1 - Silkscreen Top", "S1 - Sérigraphie dessus"},
    {"Label4", "B2 - Bestückung unten", "S2 - Silkscreen Bottom", "S2 - Sérigraphie dessous"},
    {"Label5", "I1 - Kupfer innen 1", "I1 - Copper Inner 1", "I1 - Cuivre interne 1"},
    {"Label6", "I2 - Kupfer innen 2", "I2 - Copper Inner 2", "I2 - Cuivre interne 2"},
    {"Label7", "U  - Platinenkontur", "O - Outline", "O - Contour"},
    {"Label8", "K1 - Lötstop oben", "C1 - Solder mask Top", "C1 - Masque soudure 1"},
    {"Label9", "K2 - Lötstop unten", "C2 - Solder mask Bottom", "C2 - Masque soudure 2"},
    {"Label10", "K1 - SMD-Maske oben", "C1 - SMD mask Top", "C1 - Masque CMS 1"},
    {"Label11", "K2 - SMD-Maske unten", "C2 - SMD mask Bottom", "C2 - Masque CMS 2"},
};

// The arguments go to pf::Tr3 in the order German, English, French; Localise counts on 1 being
// English and 2 French.
QString T(const LayerTexts& t, int l) { return pf::Tr3(l, t.De, t.En, t.Fr); }

// Makes the box without a colour; Paint supplies that later, so a swatch can exist before the
// colour scheme is consulted.
QLabel* Swatch(QWidget* parent)
{
    auto* s = new QLabel(parent);
    s->setFixedSize(14, 14);
    s->setFrameShape(QFrame::Box);
    // Needed for Paint to have an effect: without it Qt does not fill the label with the palette's
    // Window colour.
    s->setAutoFillBackground(true);
    return s;
}

// Changes a copy of the palette and sets it back, which leaves the swatch's other colours alone.
// The layer indexes G.Colors with no range check, so it must be a valid index.
void Paint(QLabel* swatch, int layer)
{
    QPalette p = swatch->palette();
    p.setColor(QPalette::Window, ColorToQColor(G.Colors[size_t(layer)]));
    swatch->setPalette(p);
}

// The lower bound is the caller's choice: the three solder mask fields pass 0, the SMD mask field
// passes -9.99 and so takes negative offsets too. The upper bound of 9.99 is shared.
TPlqSpinEdit* OffsetField(QWidget* parent, const char* name, float min)
{
    auto* e = new TPlqSpinEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->SetMin(min);
    e->SetMax(9.99f);
    e->SetStep(0.01f);
    e->SetNachkommaStellen(2);
    e->SetMitEinheit(true);
    return e;
}

// Makes a folder ready to have a file name appended: "D:/out" becomes "D:/out/", and "D:/out/"
// stays as it is. An empty folder stays empty, since a lone "/" would point to the root directory.
QString WithSlash(QString folder)
{
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

}  // namespace

// --- TGerberDateinamenDlg ---

TGerberDateinamenDlg::TGerberDateinamenDlg(pf::IniFile* ini, QWidget* parent) : QDialog(parent), ini_(ini)
{
    // The language is read once here, so the labels keep it for as long as the dialog object
    // lives.
    const int l = G.Language;
    setWindowTitle(pf::Tr3(l, "Gerber-Dateiendungen", "Gerber-File extensions", "Extensions fichier Gerber"));
    auto* grid = new QGridLayout;
    for (int i = 0; i < GerberOutputCount; ++i) {
        Labels[size_t(i)] = new QLabel(T(SuffixTexts[i], l), this);
        Labels[size_t(i)]->setObjectName(QLatin1String(SuffixTexts[i].Name));
        Edits[size_t(i)] = new QLineEdit(this);
        // TGerberDlg builds the names of its own file edits from the same SuffixKey, so an edit
        // here and its counterpart there share one object name and differ by their parent dialog.
        Edits[size_t(i)]->setObjectName(QStringLiteral("E_") + QLatin1String(GerberOutputs[size_t(i)].SuffixKey));
        Edits[size_t(i)]->setMinimumWidth(200);
        Labels[size_t(i)]->setBuddy(Edits[size_t(i)]);
        grid->addWidget(Labels[size_t(i)], i, 0);
        grid->addWidget(Edits[size_t(i)], i, 1);
    }
    B_Default = new QPushButton(pf::Tr3(l, "Standardvorgaben...", "Default...", "Defaut..."), this);
    B_OK = new QPushButton(QStringLiteral("OK"), this);
    B_Cancel = new QPushButton(pf::Tr3(l, "Abbrechen", "Cancel", "Annuler"), this);
    B_Default->setObjectName(QStringLiteral("B_Default"));
    B_OK->setObjectName(QStringLiteral("B_OK"));
    B_Cancel->setObjectName(QStringLiteral("B_Cancel"));
    B_OK->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(B_Default);
    buttons->addStretch();
    buttons->addWidget(B_OK);
    buttons->addWidget(B_Cancel);
    auto* top = new QVBoxLayout(this);
    top->addLayout(grid);
    top->addLayout(buttons);
    connect(B_OK, &QPushButton::clicked, this, [this] { B_OKClick(); });
    connect(B_Cancel, &QPushButton::clicked, this, [this] { B_CancelClick(); });
    connect(B_Default, &QPushButton::clicked, this, [this] { B_DefaultClick(); });
    // Needs the edits made above. From here on Suffixes returns usable texts, even if this dialog
    // is never opened.
    LoadSuffixes();
    pf::ui::NameControls(this);
}

// Reads the edits, not the ini file, and returns the texts as typed, untrimmed and in table order.
// TGerberDlg::RefreshNames calls this on every refresh, so whatever stands in the edits is what
// the export names are built from.
std::array<QString, GerberOutputCount> TGerberDateinamenDlg::Suffixes() const
{
    std::array<QString, GerberOutputCount> s;
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = Edits[i]->text();
    return s;
}

// Overwrites all edits with the stored suffixes. Without an ini file the defaults of a fresh
// TGerberSettings are shown instead.
void TGerberDateinamenDlg::LoadSuffixes()
{
    const TGerberSettings s = ini_ ? ReadGerberSettings(*ini_) : TGerberSettings();
    for (size_t i = 0; i < s.Suffixes.size(); ++i)
        Edits[i]->setText(s.Suffixes[i]);
}

// The dialog object is reused, so the focus would otherwise stay wherever the last visit left it.
void TGerberDateinamenDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Edits[0]->setFocus();
}

// Stores the suffixes and closes with Accepted, the result on which TGerberDlg rebuilds its file
// names. Without an ini file the texts live on in the edits alone.
void TGerberDateinamenDlg::B_OKClick()
{
    if (ini_) {
        // Apart from the suffixes this object holds default values. It must therefore go to the
        // suffix writer and not to one that also stores the offsets.
        TGerberSettings s;
        s.Suffixes = Suffixes();
        WriteGerberSuffixes(*ini_, s);
    }
    accept();
}

// Hiding the dialog does not reset its edits, and Suffixes would hand the discarded texts to the
// export dialog. Hence the reload before closing.
void TGerberDateinamenDlg::B_CancelClick()
{
    LoadSuffixes();
    reject();
}

// Takes effect on confirmation, without waiting for OK: the ini section is gone by the time the
// edits are refilled, so a later Cancel reloads the defaults and not the earlier suffixes.
void TGerberDateinamenDlg::B_DefaultClick()
{
    const int l = G.Language;
    const pf::ui::MsgButton answer =
        pf::ui::ask(this, Caption,
                    pf::Tr3(l, "Alle Dateinamen auf Standardvorgaben zurücksetzen ?",
                            "Reset all filenames to default values ?",
                            "Réinitialiser tous les noms de fichier aux valeurs par défaut ?"),
                    pf::ui::Ok | pf::ui::Cancel, pf::ui::Ok);
    if (answer != pf::ui::Ok)
        return;
    // The section is erased instead of being filled with default values, so that
    // ReadGerberSettings finds no stored entries and falls back on its own defaults. Without an
    // ini file LoadSuffixes yields the defaults anyway.
    if (ini_)
        ini_->EraseSection(QStringLiteral("Gerber"));
    LoadSuffixes();
}

// --- TGerberDlg ---

TGerberDlg::TGerberDlg(pf::IniFile* ini, TPlqSettings* settings, QWidget* parent)
    : QDialog(parent), ini_(ini), settings_(settings)
{
    // The controls are built with German texts; Localise replaces them near the end, once every
    // control exists.
    setWindowTitle(QStringLiteral("Gerber-Export"));
    // Without an ini file gerber_ keeps the defaults of TGerberSettings, and the offset fields
    // below start from those.
    if (ini_)
        gerber_ = ReadGerberSettings(*ini_);
    // Has to exist before anything can call RefreshNames, which takes the suffixes from it. It
    // works on the same ini file and is deleted with this dialog as its child.
    DateinamenDlg = new TGerberDateinamenDlg(ini_, this);

    GroupBox3 = new QGroupBox(QStringLiteral("Layer"), this);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    auto* layers = new QGridLayout(GroupBox3);
    for (int i = 0; i < GerberOutputCount; ++i) {
        const size_t k = size_t(i);
        Swatches[k] = Swatch(GroupBox3);
        LayerBoxes[k] = new QCheckBox(QString::fromUtf8(BoxTexts[i].De), GroupBox3);
        LayerBoxes[k]->setObjectName(QLatin1String(BoxTexts[i].Name));
        FileEdits[k] = new QLineEdit(GroupBox3);
        FileEdits[k]->setObjectName(QStringLiteral("E_") + QLatin1String(GerberOutputs[k].SuffixKey));
        FileEdits[k]->setMinimumWidth(230);
        // The edit keeps its place while hidden, so the rows do not jump.
        QSizePolicy keep = FileEdits[k]->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        FileEdits[k]->setSizePolicy(keep);
        layers->addWidget(Swatches[k], i, 0);
        layers->addWidget(LayerBoxes[k], i, 1);
        layers->addWidget(FileEdits[k], i, 2);
        // RefreshNames touches controls that are created further down, and their pointers are not
        // set yet. A layer box must therefore not be ticked by code before the constructor has
        // made them all.
        connect(LayerBoxes[k], &QCheckBox::toggled, this, [this] { RefreshNames(); });
    }

    GroupBox5 = new QGroupBox(QStringLiteral("Optionen"), this);
    GroupBox5->setObjectName(QStringLiteral("GroupBox5"));
    CB_Spiegeln = new QCheckBox(QStringLiteral("Ausgabe &spiegeln"), GroupBox5);
    CB_Rahmen = new QCheckBox(QStringLiteral("Ausgabe mit &Rahmen (Boardgröße)"), GroupBox5);
    CB_BohrungenFreistanzen = new QCheckBox(QStringLiteral("Boh&rungen freistanzen"), GroupBox5);
    CB_BohrungenKoernen = new QCheckBox(QStringLiteral("als &Körnung (0,15 mm)"), GroupBox5);
    auto* options = new QVBoxLayout(GroupBox5);
    options->addWidget(CB_Spiegeln);
    options->addWidget(CB_Rahmen);
    options->addWidget(CB_BohrungenFreistanzen);
    auto* punch = new QHBoxLayout;
    // The indent shows that this box depends on the one above; RefreshNames enables it only while
    // that one is enabled and ticked.
    punch->addSpacing(18);
    punch->addWidget(CB_BohrungenKoernen);
    options->addLayout(punch);
    connect(CB_BohrungenFreistanzen, &QCheckBox::toggled, this, [this] { RefreshNames(); });

    GB_Loetstop = new QGroupBox(QStringLiteral("Offset für Lötstoppmaske"), this);
    GB_Loetstop->setObjectName(QStringLiteral("GB_Loetstop"));
    CB_LS_Invertiert = new QCheckBox(QStringLiteral("&Invertierte Ausgabe"), GB_Loetstop);
    CB_LS_LA = new QCheckBox(QStringLiteral("Lötaugen"), GB_Loetstop);
    CB_LS_SMD = new QCheckBox(QStringLiteral("SMD-Pads"), GB_Loetstop);
    CB_LS_Sonstige = new QCheckBox(QStringLiteral("Sonstige"), GB_Loetstop);
    SE_LS_LA = OffsetField(GB_Loetstop, "SE_LS_LA", 0);
    SE_LS_SMD = OffsetField(GB_Loetstop, "SE_LS_SMD", 0);
    SE_LS_Sonstige = OffsetField(GB_Loetstop, "SE_LS_Sonstige", 0);
    auto* mask = new QGridLayout(GB_Loetstop);
    mask->addWidget(CB_LS_Invertiert, 0, 0, 1, 2);
    mask->addWidget(CB_LS_LA, 1, 0);
    mask->addWidget(SE_LS_LA, 1, 1);
    mask->addWidget(CB_LS_SMD, 2, 0);
    mask->addWidget(SE_LS_SMD, 2, 1);
    mask->addWidget(CB_LS_Sonstige, 3, 0);
    mask->addWidget(SE_LS_Sonstige, 3, 1);
    // These ticks are start values and are not read from the ini file. Later changes last as long
    // as the dialog object does.
    for (QCheckBox* b : {CB_LS_LA, CB_LS_SMD, CB_LS_Sonstige})
        b->setChecked(true);

    GB_SMD = new QGroupBox(QStringLiteral("Offset für SMD-Maske"), this);
    GB_SMD->setObjectName(QStringLiteral("GB_SMD"));
    CB_SMD_Invertiert = new QCheckBox(QStringLiteral("&Invertierte Ausgabe"), GB_SMD);
    SE_SMD = OffsetField(GB_SMD, "SE_SMD", -9.99f);
    auto* smd = new QHBoxLayout(GB_SMD);
    smd->addWidget(CB_SMD_Invertiert);
    smd->addWidget(SE_SMD);

    // The stored offsets are put into the fields once, here. FormShow does not reload them, so
    // edits survive closing and reopening the dialog.
    SE_LS_LA->SetValue(float(gerber_.MaskOffsetPads));
    SE_LS_SMD->SetValue(float(gerber_.MaskOffsetSmd));
    SE_LS_Sonstige->SetValue(float(gerber_.MaskOffsetOthers));
    SE_SMD->SetValue(float(gerber_.SmdMaskOffset));

    Label3 = new QLabel(QStringLiteral("Das Layout wird im Extended-Gerber-Format RS-274X exportiert."), this);
    Label1 = new QLabel(QStringLiteral("Ausgabeverzeichnis:"), this);
    L_Dir = new QLabel(this);
    L_Dir->setObjectName(QStringLiteral("L_Dir"));
    L_Dir->setFrameShape(QFrame::StyledPanel);
    L_Dir->setMinimumWidth(300);
    SB_ChangeDir = new QPushButton(QStringLiteral("Ändern..."), this);
    SB_ChangeDir->setObjectName(QStringLiteral("SB_ChangeDir"));
    Label6 = new QLabel(QStringLiteral("Dateiname:"), this);
    E_Prefix = new QLineEdit(this);
    E_Prefix->setObjectName(QStringLiteral("E_Prefix"));
    Label6->setBuddy(E_Prefix);
    B_Dateinamen = new QPushButton(QStringLiteral("Dateiendungen..."), this);
    B_Dateinamen->setObjectName(QStringLiteral("B_Dateinamen"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    // Its first line says what it lists.
    Memo1->setAccessibleName(GerberCreatedFilesTitle(G.Language).chopped(1));
    Memo1->setMinimumHeight(110);
    OKBtn = new QPushButton(QStringLiteral("Gerberdateien erstellen..."), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("S&chließen"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));

    auto* right = new QVBoxLayout;
    right->addWidget(GroupBox5);
    right->addWidget(GB_Loetstop);
    right->addWidget(GB_SMD);
    right->addStretch();
    auto* groups = new QHBoxLayout;
    groups->addWidget(GroupBox3, 1);
    groups->addLayout(right);
    auto* files = new QGridLayout;
    files->addWidget(Label1, 0, 0);
    files->addWidget(L_Dir, 0, 1);
    files->addWidget(SB_ChangeDir, 0, 2);
    files->addWidget(Label6, 1, 0);
    files->addWidget(E_Prefix, 1, 1);
    files->addWidget(B_Dateinamen, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* top = new QVBoxLayout(this);
    top->addWidget(Label3);
    top->addLayout(groups);
    top->addLayout(files);
    top->addWidget(Memo1);
    top->addLayout(buttons);

    // The default asks through Qt's folder dialog, which returns an empty string on cancel, as
    // B_ChangeDirClick expects. Assigning another function after construction replaces it.
    ChooseFolder = [](QWidget* parent, const QString& prompt, const QString& start) {
        return QFileDialog::getExistingDirectory(parent, prompt, start);
    };
    connect(E_Prefix, &QLineEdit::textChanged, this, [this] { RefreshNames(); });
    connect(SB_ChangeDir, &QPushButton::clicked, this, [this] { B_ChangeDirClick(); });
    // The names are rebuilt only after OK; after the Cancel button the suffix edits hold the
    // stored values again.
    connect(B_Dateinamen, &QPushButton::clicked, this, [this] {
        if (DateinamenDlg->exec() == QDialog::Accepted)
            RefreshNames();
    });
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // The handler is looked up when help is requested, so it can be assigned after construction.
    // With none set the request does nothing.
    pf::ui::InstallHelpButton(this, [this] {
        if (OnHelpRequest)
            OnHelpRequest(HelpTopic);
    });
    // Must come before the accessible names below, which are put together from the titles and box
    // texts in their final language.
    Localise();
    // The fields inside the offset controls are named after the box beside
    // them (the SMD one after its group).
    for (auto [field, name] : {std::pair{SE_LS_LA, CB_LS_LA}, std::pair{SE_LS_SMD, CB_LS_SMD},
                               std::pair{SE_LS_Sonstige, CB_LS_Sonstige}}) {
        // The "&" that marks a shortcut key is removed, as it should not be part of a spoken name.
        // In English, "Offset of solder mask" and "&Pads" give "Offset of solder mask: Pads".
        const QString text = GB_Loetstop->title() + QStringLiteral(": ") + QString(name->text()).remove(u'&');
        for (QWidget* w : std::initializer_list<QWidget*>{field, field->Edit(), field->Wheel()})
            w->setAccessibleName(text);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{SE_SMD, SE_SMD->Edit(), SE_SMD->Wheel()})
        w->setAccessibleName(GB_SMD->title());
    pf::ui::NameControls(this);
}

// Sets the layer boxes in whatever language is active, then the remaining texts for English and
// French. For other language numbers those keep the German texts from the constructor.
void TGerberDlg::Localise()
{
    const int l = G.Language;
    for (int i = 0; i < GerberOutputCount; ++i)
        LayerBoxes[size_t(i)]->setText(T(BoxTexts[i], l));
    if (l != 1 && l != 2)
        return;
    // The German argument is empty here and in the calls below because the return above leaves
    // just 1 and 2. Without that return these texts would come out blank in German.
    setWindowTitle(pf::Tr3(l, "", "Gerber Export", "Exportation Gerber"));
    // The title "Layer" from the constructor serves German and English alike, so only French
    // replaces it.
    if (l == 2)
        GroupBox3->setTitle(QStringLiteral("Couches"));
    GroupBox5->setTitle(QStringLiteral("Options"));
    CB_Spiegeln->setText(pf::Tr3(l, "", "Mirror", "Miroir"));
    CB_Rahmen->setText(pf::Tr3(l, "", "Include frame (board size)", "Ajouter cadre (zone de travail)"));
    CB_BohrungenFreistanzen->setText(pf::Tr3(l, "", "Punch drill holes", "Marquer trous perçage"));
    CB_BohrungenKoernen->setText(pf::Tr3(l, "", "Center punch (0,15 mm)", "Marquer centre (0,15 mm)"));
    GB_Loetstop->setTitle(pf::Tr3(l, "", "Offset of solder mask", "Offset du masque de soudure"));
    CB_LS_Invertiert->setText(pf::Tr3(l, "", "&Inverted output", "Sortie inversée"));
    // Copies the text set on the line before, so the two lines must stay in this order.
    CB_SMD_Invertiert->setText(CB_LS_Invertiert->text());
    CB_LS_LA->setText(pf::Tr3(l, "", "&Pads", "Pastilles"));
    CB_LS_SMD->setText(pf::Tr3(l, "", "SMD-Pads", "Pastilles CMS"));
    CB_LS_Sonstige->setText(pf::Tr3(l, "", "Others", "Autres"));
    GB_SMD->setTitle(pf::Tr3(l, "", "Offset of SMD mask", "Offset du masque de CMS"));
    Label1->setText(pf::Tr3(l, "", "Output-Directory:", "Répertoire sortie:"));
    Label6->setText(pf::Tr3(l, "", "Filename:", "Nom de fichier:"));
    Label3->setText(pf::Tr3(l, "", "Platiq exports Extended-Gerber-Format RS-274X.",
                            "Platiq exporte au format Gerber étendu RS-274X."));
    B_Dateinamen->setText(pf::Tr3(l, "", "File extensions...", "Extensions fichier..."));
    SB_ChangeDir->setText(pf::Tr3(l, "", "Change...", "Changer..."));
    OKBtn->setText(pf::Tr3(l, "", "Create Gerber files...", "Créer fichiers Gerber..."));
    CancelBtn->setText(pf::Tr3(l, "", "&Close", "&Annuler"));
}

// The controls are filled before the base class handles the event, so it already works with their
// current state.
void TGerberDlg::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
}

// Refreshes units, swatch colours, available layers, folder and prefix on opening. Options,
// offsets, the log and the ticks of layers still available are left alone, which is why they
// persist between openings.
void TGerberDlg::FormShow()
{
    for (TPlqSpinEdit* e : {SE_LS_LA, SE_LS_SMD, SE_LS_Sonstige, SE_SMD})
        e->SetMIL(G.UnitMil != 0);
    for (int i = 0; i < GerberOutputCount; ++i)
        Paint(Swatches[size_t(i)], GerberOutputs[size_t(i)].Layer);
    const std::array<bool, GerberOutputCount> available = AvailableGerberOutputs();
    // A layer that is not available is unticked as well as disabled, so RefreshNames, which looks
    // at ticks alone, does not count it. It does not get its tick back when the layer becomes
    // available again.
    for (size_t i = 0; i < available.size(); ++i) {
        LayerBoxes[i]->setEnabled(available[i]);
        if (!available[i])
            LayerBoxes[i]->setChecked(false);
    }
    // OKBtnClick stores the folder by the same choice between FolderLayout and FolderGerber, and
    // the two must agree. A folder picked but not used for an export is replaced here at the next
    // opening. Without settings the label keeps its text.
    if (settings_)
        L_Dir->setText(settings_->LastDirs[settings_->EqualDir ? FolderLayout : FolderGerber]);
    {
        // Keeps setText from triggering RefreshNames through textChanged; the call below does it
        // once for everything. The braces end the blocking as soon as the prefix is set.
        const QSignalBlocker quiet(E_Prefix);
        // completeBaseName cuts at the last dot only: "main.rev2.brd" gives "main.rev2". An empty
        // project name gives an empty prefix, leaving file names made of the suffix alone.
        E_Prefix->setText(QFileInfo(ProjectFileName).completeBaseName());
    }
    RefreshNames();
    // The heading goes in once; later openings find text in the log and keep the results of
    // earlier exports.
    if (Memo1->toPlainText().isEmpty())
        Memo1->setPlainText(GerberCreatedFilesTitle(G.Language));
}

// Recomputes all derived state from the current ticks, the prefix and the suffixes, so it can be
// called as often as needed. It also rewrites every file name: one typed by hand lasts until the
// next tick, prefix change, accepted suffix dialog or reopening.
void TGerberDlg::RefreshNames()
{
    const std::array<QString, GerberOutputCount> suffixes = DateinamenDlg->Suffixes();
    bool any = false;
    for (size_t i = 0; i < suffixes.size(); ++i) {
        // The prefix "main" and the suffix "_top.gbr" give "main_top.gbr". Unticked outputs get
        // their name too, ready for when their edit is shown.
        FileEdits[i]->setText(E_Prefix->text() + suffixes[i]);
        FileEdits[i]->setVisible(LayerBoxes[i]->isChecked());
        any = any || LayerBoxes[i]->isChecked();
    }
    // Takes positions counted from 1, so 8 and 9 reach the boxes at index 7 and 8, CB_LS1 and
    // CB_LS2, while 10 and 11 reach CB_SMD1 and CB_SMD2. Reordering the table would break these
    // numbers.
    auto ticked = [this](int kind) { return LayerBoxes[size_t(kind - 1)]->isChecked(); };
    CB_BohrungenFreistanzen->setEnabled(ticked(1) || ticked(2));
    // Depends on the enabled state set on the line before, so the order matters. With neither
    // copper side ticked both boxes are disabled, whatever their ticks say.
    CB_BohrungenKoernen->setEnabled(CB_BohrungenFreistanzen->isEnabled() && CB_BohrungenFreistanzen->isChecked());
    const bool mask = ticked(8) || ticked(9);
    for (QWidget* w : std::initializer_list<QWidget*>{CB_LS_LA, CB_LS_SMD, CB_LS_Sonstige, CB_LS_Invertiert})
        w->setEnabled(mask);
    for (TPlqSpinEdit* e : {SE_LS_LA, SE_LS_SMD, SE_LS_Sonstige})
        e->SetEnabled(mask);
    const bool smd = ticked(10) || ticked(11);
    CB_SMD_Invertiert->setEnabled(smd);
    SE_SMD->SetEnabled(smd);
    // At least one layer must be ticked before an export can be started.
    OKBtn->setEnabled(any);
}

// Changes the label alone. The folder enters the settings after an export that ran through, so a
// mere selection is not remembered. An empty answer means cancelled and keeps the current folder.
void TGerberDlg::B_ChangeDirClick()
{
    const QString folder = ChooseFolder(
        this,
        pf::Tr3(G.Language, "Bitte wählen Sie einen Ordner.", "Please select a folder.", "Sélectionnez un répertoire"),
        L_Dir->text());
    if (!folder.isEmpty())
        L_Dir->setText(folder);
}

// Takes a snapshot of the dialog without changing it: the settings are copied from gerber_, then
// names and offsets are replaced by what the controls show.
TGerberJob TGerberDlg::Job() const
{
    TGerberJob job;
    job.Folder = WithSlash(L_Dir->text());
    job.Settings = gerber_;
    // The file names are what the edits say (prefix and suffix unless the
    // user changed them there).
    job.Prefix.clear();
    // Each suffix receives a complete file name, which is why the prefix was emptied: with "main"
    // still in it, "main_top.gbr" would get the prefix a second time.
    for (size_t i = 0; i < FileEdits.size(); ++i)
        job.Settings.Suffixes[i] = FileEdits[i]->text();
    auto* self = const_cast<TGerberDlg*>(this);
    // gerber_ still has the offsets from the start or the last SaveSettings, so the current ones
    // have to come from the fields.
    job.Settings.MaskOffsetPads = self->SE_LS_LA->GetValue();
    job.Settings.MaskOffsetSmd = self->SE_LS_SMD->GetValue();
    job.Settings.MaskOffsetOthers = self->SE_LS_Sonstige->GetValue();
    job.Settings.SmdMaskOffset = self->SE_SMD->GetValue();
    TGerberOptions& o = job.Options;
    for (size_t i = 0; i < LayerBoxes.size(); ++i)
        o.Outputs[i] = LayerBoxes[i]->isEnabled() && LayerBoxes[i]->isChecked();
    o.Mirror = CB_Spiegeln->isChecked();
    o.Frame = CB_Rahmen->isChecked();
    // A disabled box keeps its tick, so the tick alone would punch holes with no copper side
    // selected. The same holds for the centre punch below.
    o.PunchHoles = CB_BohrungenFreistanzen->isEnabled() && CB_BohrungenFreistanzen->isChecked();
    o.CentrePunch = CB_BohrungenKoernen->isEnabled() && CB_BohrungenKoernen->isChecked();
    o.MaskInverted = CB_LS_Invertiert->isChecked();
    o.MaskPads = CB_LS_LA->isChecked();
    o.MaskSmdPads = CB_LS_SMD->isChecked();
    o.MaskOthers = CB_LS_Sonstige->isChecked();
    o.SmdMaskInverted = CB_SMD_Invertiert->isChecked();
    return job;
}

void TGerberDlg::AddMemo(const QString& line) { Memo1->appendPlainText(line); }

// Runs one export and appends a block to the log: blank line, date and time, rule, a line per file
// and the total. The dialog stays open afterwards.
void TGerberDlg::OKBtnClick()
{
    const int l = G.Language;
    const QString folder = L_Dir->text();
    // An empty label is tested on its own; in either case the user gets a message and the log
    // stays untouched.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        pf::ui::showMessage(this, Caption, GerberFolderMissingText(l, folder), pf::ui::MsgIcon::Information);
        return;
    }
    const TGerberJob job = Job();
    AddMemo(QString());
    const QLocale locale;
    const QDateTime now = QDateTime::currentDateTime();
    AddMemo(locale.toString(now.date(), QLocale::ShortFormat) + u' ' + locale.toString(now.time(), QLocale::LongFormat));
    AddMemo(QString(48, u'-'));
    // The FileWritten callback counts through a reference to this variable, so it has to outlive
    // the ExportGerber call.
    int count = 0;
    TGerberCallbacks callbacks;
    // Anything but Ok, such as closing the message box, counts as a refusal.
    callbacks.ConfirmOverwrite = [this, l](const QString& path) {
        return pf::ui::ask(this, Caption, GerberOverwriteText(l, path), pf::ui::Ok | pf::ui::Cancel, pf::ui::Ok) ==
               pf::ui::Ok;
    };
    callbacks.FileWritten = [this, &count](const QString& path) {
        AddMemo(QStringLiteral("-> ") + path);
        ++count;
    };
    // On an error the total still goes into the log, since files reported before it have been
    // written. The early return also keeps the folder from being remembered.
    try {
        ExportGerber(job, callbacks);
    } catch (const pf::Error& e) {
        AddMemo(GerberFilesCreatedText(l, count));
        pf::ui::showMessage(this, Caption, e.message(), pf::ui::MsgIcon::Error);
        return;
    }
    AddMemo(GerberFilesCreatedText(l, count));
    // Stores the label's text without the trailing slash that Job adds for the exporter.
    if (settings_)
        settings_->LastDirs[settings_->EqualDir ? FolderLayout : FolderGerber] = folder;
}

// Brings the offsets from the fields into gerber_ and the ini file. The suffixes in gerber_ are
// still those read at construction, because the suffix dialog saves its own, so writing the whole
// structure here could bring old ones back.
void TGerberDlg::SaveSettings()
{
    if (!ini_)
        return;
    gerber_.MaskOffsetPads = SE_LS_LA->GetValue();
    gerber_.MaskOffsetSmd = SE_LS_SMD->GetValue();
    gerber_.MaskOffsetOthers = SE_LS_Sonstige->GetValue();
    gerber_.SmdMaskOffset = SE_SMD->GetValue();
    WriteGerberOffsets(*ini_, gerber_);
}

}  // namespace plq
