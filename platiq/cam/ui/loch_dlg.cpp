/*
 * Builds two drill dialogs in code, with captions chosen by G.Language. The export dialog moves a
 * TExcellonOptions record into its controls and back: the constructor fills a record from the ini
 * file and hands it to SetOptions, Options reads the controls into a new record, and SaveSettings
 * writes that record out. OK merely accepts the dialog, so whoever opened it has to fetch Options
 * or call SaveSettings afterwards. The list dialog holds no drill data of its own: toggling a box
 * runs OnFill, and FillDrillList is a function that fits there and puts the text into Memo1.
 */
#include "platiq/cam/ui/loch_dlg.h"

#include "platform/ini_file.h"
#include "platiq/cam/ui/named.h"
#include "platform/language.h"
#include "platform/ui/accessible_names.h"
#include "platform/ui/help.h"
#include "platform/ui/message_box.h"
#include "platiq/editor/dialog_parts.h"
#include "platiq/model/view_state.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace plq {

TLochDlg::TLochDlg(const pf::IniFile* ini, QWidget* parent) : QDialog(parent)
{
    const int l = G.Language;
    // Any language number except 1 and 2 counts as German here, so 0 or 3 gives "Zoll".
    const bool de = l != 1 && l != 2;
    setWindowTitle(pf::Tr3(l, "Bohrdaten exportieren", "Excellon export", "Exportation Excellon"));
    Label1 = new QLabel(pf::Tr3(l, "Bohrdaten werden in das EXCELLON-Format exportiert.", "Drill data uses EXCELLON format.",
                                "Les données de perçage sont au format EXCELLON."),
                        this);

    GroupBox3 = Named(new QGroupBox(pf::Tr3(l, "Auswahl", "Selection", "Choix"), this), "GroupBox3");
    CB_Bohrungen = Named(new QCheckBox(pf::Tr3(l, "einfache Bohrlöcher", "Simple drillings", "Simple perçages"), GroupBox3),
                         "CB_Bohrungen");
    CB_Vias = Named(new QCheckBox(pf::Tr3(l, "Durchkontaktierungen", "Through-holes", "Pastille de liaison"), GroupBox3),
                    "CB_Vias");
    auto* selection = MakeGroupColumn(GroupBox3);
    selection->addWidget(CB_Bohrungen);
    selection->addWidget(CB_Vias);

    // The three radio buttons below have GroupBox2 as their parent. Qt makes radio buttons with
    // the same parent exclude one another, so a button created under another parent would drop out
    // of the choice of the drilling side. The units in GroupBox1 depend on the same rule.
    GroupBox2 = Named(new QGroupBox(pf::Tr3(l, "Bohren von...", "Drill from..", "Perçage de la..."), this), "GroupBox2");
    RB_Best = Named(new QRadioButton(pf::Tr3(l, "Oben (standard)", "Top (default)", "Face 1 (défault)"), GroupBox2),
                    "RB_Best");
    RB_Kupfer = Named(new QRadioButton(pf::Tr3(l, "Unten (x-gespiegelt, Gerber komp.)", "Bottom (x-mirrored, Gerber comp.)",
                                               "Face 2 (miroir-x, Gerber comp.)"),
                                       GroupBox2),
                      "RB_Kupfer");
    RB_Kupfer_HPGL = Named(new QRadioButton(pf::Tr3(l, "Unten (x-gespiegelt, HPGL komp.)",
                                                    "Bottom (x-mirrored, HPGL comp.)", "Face 2 (miroir-x, HPGL comp.)"),
                                            GroupBox2),
                           "RB_Kupfer_HPGL");
    CB_Sortieren = Named(new QCheckBox(pf::Tr3(l, "Bohrungen sortieren", "Sort drillings", "Sorte perçages"), GroupBox2),
                         "CB_Sortieren");
    auto* side = MakeGroupColumn(GroupBox2);
    side->addWidget(RB_Best);
    side->addWidget(RB_Kupfer);
    side->addWidget(RB_Kupfer_HPGL);
    side->addWidget(CB_Sortieren);

    GroupBox1 = Named(new QGroupBox(pf::Tr3(l, "Format", "Unit of measurement", "Unité de mesure"), this), "GroupBox1");
    // "mm" and the format labels read the same in every language.
    RB_MM32 = Named(new QRadioButton(QStringLiteral("mm"), GroupBox1), "RB_MM32");
    // This button reads "mm" just like RB_MM32. Only the label beside it and the accessible name
    // set in the loop below tell the two apart.
    RB_MM33 = Named(new QRadioButton(QStringLiteral("mm"), GroupBox1), "RB_MM33");
    RB_Zoll = Named(new QRadioButton(de ? QStringLiteral("Zoll") : QStringLiteral("Inch"), GroupBox1), "RB_Zoll");
    CB_LeadingZero = Named(new QCheckBox(pf::Tr3(l, "Führende Nullen entfernen", "Delete leading zeros",
                                                 "Effacer zéros d´entête"),
                                         GroupBox1),
                           "CB_LeadingZero");
    cb_MitKomma = Named(new QCheckBox(pf::Tr3(l, "Ausgabe mit Dezimalpunkt", "Output with decimal point",
                                              "Sortie avec point décimal"),
                                      GroupBox1),
                        "cb_MitKomma");
    auto* units = new QGridLayout;
    int row = 0;
    for (auto [radio, label] : {std::pair{RB_MM32, "(format 3.2 )"}, std::pair{RB_MM33, "(format 3.3 )"},
                                std::pair{RB_Zoll, "(format 2.4)"}}) {
        units->addWidget(radio, row, 0);
        auto* format = new QLabel(QLatin1String(label), GroupBox1);
        // The radio's accessible name says which format it chooses.
        radio->setAccessibleName(radio->text() + u' ' + format->text());
        // The row advances here, after the radio button has taken column 0, so button and label
        // share a row: the 3.3 pair lands in row 1.
        units->addWidget(format, row++, 1);
    }
    auto* format = MakeGroupColumn(GroupBox1);
    format->addLayout(units);
    format->addWidget(CB_LeadingZero);
    format->addWidget(cb_MitKomma);

    GroupBox4 = Named(new QGroupBox(pf::Tr3(l, "Spezialoptionen", "Special options", "Options spéciales"), this),
                      "GroupBox4");
    CB_M71 = Named(new QCheckBox(pf::Tr3(l, "M71/72 statt METRIC/INCH", "M71/72 instead of METRIC/INCH",
                                         "M71/72 au lieu METRIC/INCH"),
                                 GroupBox4),
                   "CB_M71");
    CB_NoG90 = Named(new QCheckBox(pf::Tr3(l, "G90 - Code weglassen", "Suppress G90 - code", "Supprimer G90 - code"),
                                   GroupBox4),
                     "CB_NoG90");
    CB_NoComments = Named(new QCheckBox(pf::Tr3(l, "Kommentarzeilen weglassen", "Suppress comments",
                                                "Supprimer commentaire"),
                                        GroupBox4),
                          "CB_NoComments");
    auto* special = MakeGroupColumn(GroupBox4);
    special->addWidget(CB_M71);
    special->addWidget(CB_NoG90);
    special->addWidget(CB_NoComments);

    Button1 = Named(new QPushButton(QStringLiteral("&OK"), this), "Button1");
    Button2 = Named(new QPushButton(pf::Tr3(l, "&Abbrechen", "&Cancel", "&Annuler"), this), "Button2");
    // Enter triggers OK while no other push button has the focus.
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    // The two columns break at different heights. On the left GroupBox3 takes row 0 and GroupBox2
    // rows 1 and 2; on the right GroupBox1 takes rows 0 and 1 and GroupBox4 row 2.
    auto* grid = new QGridLayout;
    grid->addWidget(GroupBox3, 0, 0);
    grid->addWidget(GroupBox1, 0, 1, 2, 1);
    grid->addWidget(GroupBox2, 1, 0, 2, 1);
    grid->addWidget(GroupBox4, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* top = new QVBoxLayout(this);
    top->addWidget(Label1);
    top->addLayout(grid);
    top->addLayout(buttons);

    // With a null ini the record keeps its default values, and SetOptions still runs, so the
    // controls show the record's state either way. The controls must exist by now.
    TExcellonOptions o;
    if (ini)
        ReadExcellonSettings(*ini, o);
    SetOptions(o);
    // OnHelpRequest is looked up at the click, not here, so the owner can set it after
    // construction. While it is empty the button does nothing.
    pf::ui::InstallHelpButton(this, [this] {
        if (OnHelpRequest)
            OnHelpRequest(HelpTopic);
    });
    pf::ui::NameControls(this);
}

// Reads the controls as they stand at the moment of the call, also while the dialog is still open.
// Combinations of options are passed on unchecked.
TExcellonOptions TLochDlg::Options() const
{
    TExcellonOptions o;
    o.Pads = CB_Bohrungen->isChecked();
    o.Vias = CB_Vias->isChecked();
    // Top is the fallback: it results from RB_Best and also from no button being checked. RB_Best
    // itself is therefore not asked.
    o.Side = RB_Kupfer->isChecked()        ? TDrillSide::BottomGerber
             : RB_Kupfer_HPGL->isChecked() ? TDrillSide::BottomHpgl
                                           : TDrillSide::Top;
    o.Sort = CB_Sortieren->isChecked();
    // Inch24 is the fallback here in the same way, so RB_Zoll is not asked.
    o.Unit = RB_MM32->isChecked() ? TExcellonUnit::MM32 : RB_MM33->isChecked() ? TExcellonUnit::MM33 : TExcellonUnit::Inch24;
    o.NoLeadingZeros = CB_LeadingZero->isChecked();
    o.DecimalPoint = cb_MitKomma->isChecked();
    o.M71 = CB_M71->isChecked();
    o.NoG90 = CB_NoG90->isChecked();
    o.NoComments = CB_NoComments->isChecked();
    return o;
}

// The counterpart of Options: a field added to one has to be added to the other, or it is lost on
// the way through the dialog.
void TLochDlg::SetOptions(const TExcellonOptions& o)
{
    CB_Bohrungen->setChecked(o.Pads);
    CB_Vias->setChecked(o.Vias);
    // Qt ignores unchecking the checked button of an exclusive group; checking another one clears
    // it. Going from Top to BottomHpgl, the false for RB_Best has no effect and the true for
    // RB_Kupfer_HPGL then switches RB_Best off. The order of the three calls therefore doesn't
    // matter, and a value matching none of them leaves the former choice.
    RB_Best->setChecked(o.Side == TDrillSide::Top);
    RB_Kupfer->setChecked(o.Side == TDrillSide::BottomGerber);
    RB_Kupfer_HPGL->setChecked(o.Side == TDrillSide::BottomHpgl);
    CB_Sortieren->setChecked(o.Sort);
    RB_MM32->setChecked(o.Unit == TExcellonUnit::MM32);
    RB_MM33->setChecked(o.Unit == TExcellonUnit::MM33);
    RB_Zoll->setChecked(o.Unit == TExcellonUnit::Inch24);
    CB_LeadingZero->setChecked(o.NoLeadingZeros);
    cb_MitKomma->setChecked(o.DecimalPoint);
    CB_M71->setChecked(o.M71);
    CB_NoG90->setChecked(o.NoG90);
    CB_NoComments->setChecked(o.NoComments);
}

// Stores what the controls show now, which may differ from the record last given to SetOptions.
void TLochDlg::SaveSettings(pf::IniFile& ini) const { WriteExcellonSettings(ini, Options()); }

// --- TBohrInfoDlg ---

TBohrInfoDlg::TBohrInfoDlg(QWidget* parent) : QDialog(parent)
{
    const int l = G.Language;
    setWindowTitle(pf::Tr3(l, "Bohrungen", "Drillings", "Perçages"));
    CB_Bohrungen = Named(new QCheckBox(pf::Tr3(l, "Einfache Bohrungen", "Simple drillings", "Simple perçages"), this),
                         "CB_Bohrungen");
    CB_Vias = Named(new QCheckBox(pf::Tr3(l, "Durchkontaktierungen", "Through-Hole pads", "Pastilles de liaison"), this),
                    "CB_Vias");
    // Both boxes are checked before their signals are connected, so OnFill doesn't run during
    // construction. The first filling of Memo1 has to be started from outside.
    CB_Bohrungen->setChecked(true);
    CB_Vias->setChecked(true);
    Memo1 = Named(new QPlainTextEdit(this), "Memo1");
    Memo1->setReadOnly(true);
    Memo1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setMinimumSize(230, 200);
    // The memo has no caption of its own and borrows the window title, which must already be set.
    Memo1->setAccessibleName(windowTitle());
    Button1 = Named(new QPushButton(pf::Tr3(l, "Zwischenablage...", "Clip&board...", "&Presse-papiers..."), this), "Button1");
    OKBtn = Named(new QPushButton(QStringLiteral("OK"), this), "OKBtn");
    OKBtn->setDefault(true);
    auto* boxes = new QHBoxLayout;
    boxes->addWidget(CB_Bohrungen);
    boxes->addWidget(CB_Vias);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button1);
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    auto* top = new QVBoxLayout(this);
    top->addLayout(boxes);
    top->addWidget(Memo1);
    top->addLayout(buttons);
    // The toggled signal also comes when code changes a box, so the list follows setChecked as
    // well as the mouse. Both boxes share one handler because the filling depends on the pair.
    connect(CB_Bohrungen, &QCheckBox::toggled, this, [this] { CB_BohrungenClick(); });
    connect(CB_Vias, &QCheckBox::toggled, this, [this] { CB_BohrungenClick(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    pf::ui::NameControls(this);
}

// Without OnFill the memo keeps its present text.
void TBohrInfoDlg::CB_BohrungenClick()
{
    if (OnFill)
        OnFill(*this);
}

// Copies the whole text, whatever part is selected, and then reports it. An empty list puts an
// empty text into the clipboard.
void TBohrInfoDlg::Button1Click()
{
    QApplication::clipboard()->setText(Memo1->toPlainText());
    pf::ui::showMessage(this, QStringLiteral("Platiq"),
                        pf::Tr3(G.Language, "Der Text wurde in die Zwischenablage kopiert", "The text is now in the clipboard",
                                "Les texte sont maintenant dans le presse-papiers"),
                        pf::ui::MsgIcon::Information);
}

// Replaces the whole memo text on each call, so repeated calls don't add up. The lines are joined
// with a line feed between them and none after the last.
void FillDrillList(TBohrInfoDlg& dlg)
{
    dlg.Memo1->setPlainText(DrillListLines(dlg.CB_Bohrungen->isChecked(), dlg.CB_Vias->isChecked()).join(u'\n'));
}

}  // namespace plq
