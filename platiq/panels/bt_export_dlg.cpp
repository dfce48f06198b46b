/*
 * Lets the user choose columns, format and filters for the component export, with a live preview
 * of the data lines. The controls themselves hold the options: Options() collects them on demand,
 * and the row order of LB1 is the column order. Nearly every change ends in RefreshPreview, which
 * renders the entries through ExportLines; exporting runs the same function again and adds the
 * comment lines and the header. The caller supplies the entries by pointer, and the placement,
 * board file name and help through callbacks. SetOptions holds back the preview with loading_
 * while it fills the controls.
 */
#include "platiq/panels/bt_export_dlg.h"

#include "platform/errors.h"
#include "platform/language.h"
#include "platform/ui/accessible_names.h"
#include "platform/ui/help.h"
#include "platform/ui/message_box.h"
#include "platiq/model/view_state.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextOption>
#include <QVBoxLayout>

#include <algorithm>

namespace plq {

namespace {

// Object names of the tick boxes, indexed by column code; entry 0 is unused because the codes
// start at 1.
const char* const ColumnNames[9] = {"",           "CB_Nummer",  "CB_Bezeichner", "CB_Wert",     "CB_Layer",
                                    "CB_Position", "CB_Rotation", "CB_Package",    "CB_Kommentar"};

}  // namespace

// Builds the controls and connects them. No column is ticked yet: the column choice arrives with
// SetOptions or LoadSettings.
TBT_ExportDlg::TBT_ExportDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("BT_ExportDlg"));
    const int l = G.Language;
    auto tr = [l](const char* de, const char* en, const char* fr) { return pf::Tr3(l, de, en, fr); };
    setWindowTitle(tr("Bauteildaten-Export", "Component-Data Export", "Exporter liste des composants"));

    auto* data = new QGroupBox(tr("Zu exportierende Daten", "Exported Data", "Données à exporter"), this);
    data->setObjectName(QStringLiteral("GroupBox1"));
    auto* dataLayout = new QGridLayout(data);
    for (int code = ExNumber; code <= ExComment; ++code) {
        auto* b = new QCheckBox(ExportColumnCaption(code, l), data);
        b->setObjectName(QString::fromLatin1(ColumnNames[code]));
        Columns[size_t(code)] = b;
        dataLayout->addWidget(b, code - 1, 0);
        // The toggled signal comes only when the state really changes, so ColumnTicked can add or
        // remove a row without looking for duplicates.
        connect(b, &QCheckBox::toggled, this, [this, code](bool on) { ColumnTicked(code, on); });
    }
    // The label has a buddy, which makes a single & a shortcut mark; the doubled one shows as a
    // plain &.
    auto* note = new QLabel(tr("Reihenfolge per Drag&&Drop festlegen", "Sort sequence per drag&&drop",
                               "Trier séquence par drag&&drop"),
                            data);
    note->setObjectName(QStringLiteral("Label1"));
    note->setStyleSheet(QStringLiteral("QLabel { color: navy; }"));
    LB1 = new QListWidget(data);
    LB1->setObjectName(QStringLiteral("LB1"));
    // Rows can be moved within the list but not dragged in or out, so the list keeps matching the
    // ticked boxes.
    LB1->setDragDropMode(QAbstractItemView::InternalMove);
    LB1->setDefaultDropAction(Qt::MoveAction);
    LB1->setMinimumWidth(130);
    note->setBuddy(LB1);
    dataLayout->addWidget(note, 0, 1);
    dataLayout->addWidget(LB1, 1, 1, 7, 1);
    // Dragging a row changes the column order without touching a tick box, so this signal is what
    // brings the new order into the preview.
    connect(LB1->model(), &QAbstractItemModel::rowsMoved, this, [this] { RefreshPreview(); });

    auto* separator = new QGroupBox(tr("Trennzeichen", "Separator", "Séparateur"), this);
    separator->setObjectName(QStringLiteral("GroupBox2"));
    auto* sepLayout = new QVBoxLayout(separator);
    RB_Komma = new QRadioButton(tr("Komma", "Comma", "Virgule"), separator);
    RB_Komma->setObjectName(QStringLiteral("RB_Komma"));
    RB_Semikolon = new QRadioButton(tr("Semikolon", "Semicolon", "Point-virgule"), separator);
    RB_Semikolon->setObjectName(QStringLiteral("RB_Semikolon"));
    RB_Tab = new QRadioButton(QStringLiteral("Tab"), separator);
    RB_Tab->setObjectName(QStringLiteral("RB_Tab"));
    for (auto [b, c] : {std::pair{RB_Komma, u','}, std::pair{RB_Semikolon, u';'}, std::pair{RB_Tab, u'\t'}}) {
        sepLayout->addWidget(b);
        const QChar ch(c);
        // Choosing another button sends two signals, one from the button going off and one from
        // the button going on; only the latter sets the delimiter.
        connect(b, &QRadioButton::toggled, this, [this, ch](bool on) {
            if (on) {
                delimiter_ = ch;
                RefreshPreview();
            }
        });
    }

    auto* position = new QGroupBox(QStringLiteral("X/Y - Position"), this);
    position->setObjectName(QStringLiteral("GroupBox3"));
    auto* posLayout = new QGridLayout(position);
    CB_Einheit = new QComboBox(position);
    CB_Einheit->setObjectName(QStringLiteral("CB_Einheit"));
    // The item index is used directly as TExportOptions::Unit, so mm must stay at 0 and mil at 1.
    CB_Einheit->addItems({QStringLiteral("mm"), QStringLiteral("mil")});
    SE_NK = new QSpinBox(position);
    SE_NK->setObjectName(QStringLiteral("SE_NK"));
    // The same range to which FormatCoordinate and LoadExportSettings limit the decimals.
    SE_NK->setRange(0, 4);
    SE_NK->setValue(2);
    CB_NullenEntfernen = new QCheckBox(tr("Nullen entfernen", "Suppress trailing zeros", "Suppression zéro trailing"),
                                       position);
    CB_NullenEntfernen->setObjectName(QStringLiteral("CB_NullenEntfernen"));
    auto* unitLabel = new QLabel(tr("Einheit:", "Unit:", "Unité:"), position);
    unitLabel->setBuddy(CB_Einheit);
    auto* nkLabel = new QLabel(tr("Nachkomma:", "Decimals:", "Décimal:"), position);
    nkLabel->setBuddy(SE_NK);
    posLayout->addWidget(unitLabel, 0, 0);
    posLayout->addWidget(CB_Einheit, 0, 1);
    posLayout->addWidget(nkLabel, 1, 0);
    posLayout->addWidget(SE_NK, 1, 1);
    posLayout->addWidget(CB_NullenEntfernen, 2, 0, 1, 2);

    auto* sides = new QGroupBox(tr("Texte für Layerseiten", "Text for Layer side", "Texte pour côté couche"), this);
    sides->setObjectName(QStringLiteral("GroupBox4"));
    auto* sideLayout = new QGridLayout(sides);
    E_LayerTop = new QLineEdit(QStringLiteral("Top"), sides);
    E_LayerTop->setObjectName(QStringLiteral("E_LayerTop"));
    E_LayerBottom = new QLineEdit(QStringLiteral("Bottom"), sides);
    E_LayerBottom->setObjectName(QStringLiteral("E_LayerBottom"));
    B_LayerDefault = new QPushButton(tr("Default", "Default", "Defaut"), sides);
    B_LayerDefault->setObjectName(QStringLiteral("B_LayerDefault"));
    auto* topLabel = new QLabel(tr("Top:", "Top:", "Dessus:"), sides);
    topLabel->setBuddy(E_LayerTop);
    auto* bottomLabel = new QLabel(tr("Bottom:", "Bottom:", "Dessous:"), sides);
    bottomLabel->setBuddy(E_LayerBottom);
    sideLayout->addWidget(topLabel, 0, 0);
    sideLayout->addWidget(E_LayerTop, 0, 1);
    sideLayout->addWidget(bottomLabel, 1, 0);
    sideLayout->addWidget(E_LayerBottom, 1, 1);
    sideLayout->addWidget(B_LayerDefault, 2, 1);
    connect(B_LayerDefault, &QPushButton::clicked, this, [this] {
        // The same words as the defaults of TExportOptions.
        E_LayerTop->setText(QStringLiteral("Top"));
        E_LayerBottom->setText(QStringLiteral("Bottom"));
        RefreshPreview();
    });

    auto* rotation = new QGroupBox(QStringLiteral("Rotation"), this);
    rotation->setObjectName(QStringLiteral("GroupBox5"));
    auto* rotLayout = new QVBoxLayout(rotation);
    CB_RPrefix = new QCheckBox(tr("Rotation mit \"R\" Prefix", "Rotation with \"R\" prefix",
                                  "Rotation avec préfixe \"R\""),
                               rotation);
    CB_RPrefix->setObjectName(QStringLiteral("CB_RPrefix"));
    rotLayout->addWidget(CB_RPrefix);

    auto* filter = new QGroupBox(tr("Filter", "Filter", "Filtre"), this);
    filter->setObjectName(QStringLiteral("GroupBox6"));
    auto* filterLayout = new QGridLayout(filter);
    CB_SMD = new QCheckBox(tr("SMD-Bauteile", "SMD-Components", "Composants CMS"), filter);
    CB_SMD->setObjectName(QStringLiteral("CB_SMD"));
    // The ticks set here and below match the filter defaults of TExportOptions. SetOptions does
    // not touch the filters, so this is how they stand until the user changes them.
    CB_SMD->setChecked(true);
    CB_TH = new QCheckBox(tr("Durchgesteckte Bauteile", "Throughhole-Components", "Composants traversants"), filter);
    CB_TH->setObjectName(QStringLiteral("CB_TH"));
    CB_Top = new QCheckBox(tr("Top", "Top", "Dessus"), filter);
    CB_Top->setObjectName(QStringLiteral("CB_Top"));
    CB_Top->setChecked(true);
    CB_Bottom = new QCheckBox(tr("Bottom", "Bottom", "Dessous"), filter);
    CB_Bottom->setObjectName(QStringLiteral("CB_Bottom"));
    CB_Bottom->setChecked(true);
    CB_PickPlaceData = new QCheckBox(tr("Nur Bauteile mit Pick+Place Daten", "Only components with Pick+Place data",
                                        "Composants données Pick+ Place seulement"),
                                     filter);
    CB_PickPlaceData->setObjectName(QStringLiteral("CB_PickPlaceData"));
    filterLayout->addWidget(CB_SMD, 0, 0);
    filterLayout->addWidget(CB_TH, 1, 0);
    filterLayout->addWidget(CB_Top, 0, 1);
    filterLayout->addWidget(CB_Bottom, 1, 1);
    filterLayout->addWidget(CB_PickPlaceData, 2, 0, 1, 2);

    auto* previewLabel = new QLabel(tr("Vorschau:", "Preview:", "Pré-visualisation:"), this);
    previewLabel->setObjectName(QStringLiteral("Label2"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setMinimumHeight(140);
    previewLabel->setBuddy(Memo1);

    B_Exportieren = new QPushButton(tr("&Exportieren...", "Export...", "Exporter..."), this);
    B_Exportieren->setObjectName(QStringLiteral("B_Exportieren"));
    B_Schliessen = new QPushButton(tr("&Schließen", "Close", "Fermer"), this);
    B_Schliessen->setObjectName(QStringLiteral("B_Schliessen"));
    // Enter closes the dialog; exporting takes a deliberate click.
    B_Schliessen->setDefault(true);
    connect(B_Exportieren, &QPushButton::clicked, this, [this] { B_ExportierenClick(); });
    connect(B_Schliessen, &QPushButton::clicked, this, &QDialog::reject);

    for (QCheckBox* b : {CB_NullenEntfernen, CB_RPrefix, CB_SMD, CB_TH, CB_Top, CB_Bottom, CB_PickPlaceData})
        connect(b, &QCheckBox::toggled, this, [this] { RefreshPreview(); });
    connect(CB_Einheit, &QComboBox::currentIndexChanged, this, [this] { RefreshPreview(); });
    connect(SE_NK, &QSpinBox::valueChanged, this, [this] { RefreshPreview(); });
    for (QLineEdit* e : {E_LayerTop, E_LayerBottom})
        connect(e, &QLineEdit::textChanged, this, [this] { RefreshPreview(); });

    auto* right = new QVBoxLayout;
    right->addWidget(separator);
    right->addWidget(rotation);
    auto* middle = new QVBoxLayout;
    middle->addWidget(position);
    middle->addWidget(sides);
    auto* row = new QHBoxLayout;
    row->addWidget(data);
    row->addLayout(middle);
    row->addLayout(right);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(B_Exportieren);
    buttons->addWidget(B_Schliessen);
    auto* top = new QVBoxLayout(this);
    top->addLayout(row);
    top->addWidget(filter);
    top->addWidget(previewLabel);
    top->addWidget(Memo1, 1);
    top->addLayout(buttons);

    // Done after the connections, so that the handler sets delimiter_ to the comma as well and
    // button and field agree.
    RB_Komma->setChecked(true);
    // The default distance is ten average characters, for example 70 pixels at a width of 7. It
    // serves where SetTabStops has set no stop of its own.
    Memo1->setTabStopDistance(40 * QFontMetrics(Memo1->font()).averageCharWidth() / 4.0);
    pf::ui::InstallHelpButton(this, [this] {
        // Tested at the click, so the callback may be set after construction.
        if (OnHelpRequest)
            OnHelpRequest(HelpTopic);
    });
    // Comes last, when the controls and the labels with their buddies exist.
    pf::ui::NameControls(this);
}

// Keeps LB1 in step with the tick boxes: a ticked column is appended as the last row, an unticked
// one loses its row. Ticking a column again therefore moves it to the end.
void TBT_ExportDlg::ColumnTicked(int code, bool ticked)
{
    const QString caption = Columns[size_t(code)]->text();
    if (ticked) {
        auto* item = new QListWidgetItem(caption, LB1);
        // Options() reads the code from here and need not translate the caption back.
        item->setData(Qt::UserRole, code);
        item->setSizeHint(QSize(item->sizeHint().width(), 20));
    } else {
        for (int i = 0; i < LB1->count(); ++i)
            if (LB1->item(i)->text() == caption) {
                // takeItem hands the row over to the caller, which must delete it. The loop ends
                // at once, since the index no longer fits the shortened list.
                delete LB1->takeItem(i);
                break;
            }
    }
    RefreshPreview();
}

TExportOptions TBT_ExportDlg::Options() const
{
    TExportOptions o;
    // A new TExportOptions already has six columns; without clearing, they would stand before
    // those of the list.
    o.Order.clear();
    for (int i = 0; i < LB1->count(); ++i)
        o.Order.push_back(LB1->item(i)->data(Qt::UserRole).toInt());
    o.Delimiter = delimiter_;
    o.LayerTop = E_LayerTop->text();
    o.LayerBottom = E_LayerBottom->text();
    o.Unit = CB_Einheit->currentIndex();
    o.Decimals = SE_NK->value();
    o.ZeroDel = CB_NullenEntfernen->isChecked();
    o.RPrefix = CB_RPrefix->isChecked();
    o.Smd = CB_SMD->isChecked();
    o.Th = CB_TH->isChecked();
    o.Top = CB_Top->isChecked();
    o.Bottom = CB_Bottom->isChecked();
    o.OnlyPickPlace = CB_PickPlaceData->isChecked();
    return o;
}

// Shows the options in the controls, apart from the filters, which keep their present ticks. The
// rows of LB1 arise through ColumnTicked, one for each box ticked.
void TBT_ExportDlg::SetOptions(const TExportOptions& o)
{
    loading_ = true;
    // A box that is already ticked sends no signal and would keep its old row. With 1, 2 and 3
    // ticked and a new order {3, 1}, unticking first makes the list come out as 3, 1.
    for (int code = ExNumber; code <= ExComment; ++code)
        Columns[size_t(code)]->setChecked(false);
    LB1->clear();
    for (int code : o.Order)
        if (code >= ExNumber && code <= ExComment)
            Columns[size_t(code)]->setChecked(true);
    // Set directly, because a radio button that is already checked sends no signal to do it.
    delimiter_ = o.Delimiter;
    // A stored delimiter other than the three is kept as it is.
    if (o.Delimiter == u',')
        RB_Komma->setChecked(true);
    else if (o.Delimiter == u';')
        RB_Semikolon->setChecked(true);
    else if (o.Delimiter == u'\t')
        RB_Tab->setChecked(true);
    E_LayerTop->setText(o.LayerTop);
    E_LayerBottom->setText(o.LayerBottom);
    CB_Einheit->setCurrentIndex(o.Unit);
    SE_NK->setValue(o.Decimals);
    CB_NullenEntfernen->setChecked(o.ZeroDel);
    CB_RPrefix->setChecked(o.RPrefix);
    // Must be reset before the refresh below, which otherwise returns without doing anything.
    loading_ = false;
    RefreshPreview();
}

// Keeps the pointer, not a copy: the vector must live as long as the dialog uses it, and later
// changes to it show at the next refresh. With null, FileText writes no data lines.
void TBT_ExportDlg::SetEntries(const std::vector<TListEintrag>* entries)
{
    entries_ = entries;
    RefreshPreview();
}

// Rebuilds the whole preview from the present controls. It shows the data lines alone, without the
// comment lines and the header of the file.
void TBT_ExportDlg::RefreshPreview()
{
    if (!entries_ || loading_)
        return;
    // Without a Placement callback the default has no Centre, and ExportLines then writes dashes
    // for each position.
    const QStringList lines = ExportLines(*entries_, Options(), Placement ? Placement() : TExportPlacement{});
    // Setting the text and moving the cursor both scroll the view, so the position is noted first
    // and put back last. If the new text is shorter, the scroll bar limits the value to its range.
    const int first = Memo1->verticalScrollBar() ? Memo1->verticalScrollBar()->value() : 0;
    Memo1->setUpdatesEnabled(false);
    Memo1->setPlainText(lines.join(u'\n'));
    // Other delimiters leave the columns unaligned, just as they will stand in the file.
    if (delimiter_ == u'\t')
        SetTabStops(lines);
    Memo1->moveCursor(QTextCursor::Start);
    Memo1->verticalScrollBar()->setValue(first);
    Memo1->setUpdatesEnabled(true);
}

// Aligns the tab-separated fields as columns. If the widest texts of the first two fields measure
// 30 and 50 pixels, the stops lie at 50 and 120.
void TBT_ExportDlg::SetTabStops(const QStringList& lines)
{
    // Each stop lies 20 pixels beyond the widest text of its field.
    const QFontMetrics fm(Memo1->font());
    // Nine fields: the eight columns, of which the position takes two. Further fields, as from a
    // tab inside a text, are not measured.
    std::array<int, 9> widest{};
    for (const QString& line : lines) {
        const QStringList fields = line.split(u'\t');
        for (qsizetype k = 0; k < fields.size() && k < 9; ++k)
            widest[size_t(k)] = std::max(widest[size_t(k)], fm.horizontalAdvance(fields[k]));
    }
    QList<QTextOption::Tab> tabs;
    double x = 0;
    for (int w : widest) {
        x += w + 20;
        tabs << QTextOption::Tab(x, QTextOption::LeftTab);
    }
    // Starts from the option in use, so that the other text settings stay and only the stops
    // change.
    QTextOption option = Memo1->document()->defaultTextOption();
    option.setTabs(tabs);
    Memo1->document()->setDefaultTextOption(option);
}

// Builds the lines afresh from the entries and controls instead of taking the preview text. The
// time is passed in, and the words follow the program language while date and time follow the
// default locale.
QString TBT_ExportDlg::FileText(const QDateTime& now) const
{
    const TExportOptions o = Options();
    const QStringList lines = entries_ ? ExportLines(*entries_, o, Placement ? Placement() : TExportPlacement{})
                                       : QStringList();
    return ExportFileText(lines, o, BoardFileName ? BoardFileName() : QString(), now, QLocale(), G.Language);
}

// Returns true only once the file is written; a cancelled file dialog and a failed write both give
// false.
bool TBT_ExportDlg::B_ExportierenClick()
{
    const int l = G.Language;
    TFileDialogRequest request;
    request.Caption = windowTitle();
    request.FileName = ProposedExportName(BoardFileName ? BoardFileName() : QString());
    request.Filter = pf::Tr3(l, "Textdateien (*.txt);;Alle Dateien (*)", "Textfiles (*.txt);;All files (*)",
                             "Textfiles (*.txt);;All files (*)");
    request.DefaultSuffix = QStringLiteral("txt");
    const QString path = chooser_->SaveFileName(this, request);
    // An empty path means that the user cancelled, which needs no message.
    if (path.isEmpty())
        return false;
    try {
        WriteExportFile(path, FileText(QDateTime::currentDateTime()));
    } catch (const pf::Error& e) {
        // A partial list must never reach the machine: the old file stays,
        // and the user is told.
        pf::ui::showMessage(this, QStringLiteral("Platiq"),
                            pf::Tr3(l, "Die Bauteilliste konnte nicht geschrieben werden:",
                                    "The component list could not be written:",
                                    "Impossible d'écrire la liste des composants :") +
                                u'\n' + e.message(),
                            pf::ui::MsgIcon::Error);
        return false;
    }
    return true;
}

void TBT_ExportDlg::LoadSettings(const pf::IniFile& ini)
{
    // Starting from the current options keeps the values that the ini file does not hold, namely
    // the filters.
    TExportOptions o = Options();
    LoadExportSettings(ini, o);
    SetOptions(o);
}

void TBT_ExportDlg::SaveSettings(pf::IniFile& ini) const { SaveExportSettings(ini, Options()); }

void TBT_ExportDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The entries, the zero point or the board may have changed since the last refresh without any
    // control sending a signal.
    RefreshPreview();
}

}  // namespace plq
