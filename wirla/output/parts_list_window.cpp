// The parts-list window: shown, printed, copied, saved as RTF and exported as
// delimited text.
#include "wirla/output/parts_list_window.h"

#include "platform/errors.h"
#include "platform/language.h"
#include "platform/read_file.h"
#include "platform/save_file.h"
#include "platform/ui/accessible_names.h"
#include "platform/ui/help.h"
#include "platform/ui/message_box.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextEdit>
#include <QVBoxLayout>

#include <memory>

namespace wirla {

namespace {
// Points to the editor's pixels (96 per inch).
double px(int points) { return points * 96.0 / 72.0; }

QString tr3(int language, const char* de, const char* en, const char* fr) { return pf::Tr3(language, de, en, fr); }
}  // namespace

// ------------------------------------------------------------ export dialog

TSListExportDlg::TSListExportDlg(int language, QWidget* parent) : QDialog(parent), language_(language)
{
    setObjectName(QStringLiteral("SListExportDlg"));
    setWindowTitle(tr3(language, "Exportieren", "Export", "Exporter"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* sep = new QGroupBox(tr3(language, "Feld-Trennzeichen", "Field separator", "Champ séparateur"), this);
    auto* s = new QVBoxLayout(sep);
    RB_Semikolon = new QRadioButton(tr3(language, "Se&mikolon", "Semicolon", "Point-virgule"), sep);
    RB_Semikolon->setObjectName(QStringLiteral("RB_Semikolon"));
    // The two radio buttons share the group box as parent, so checking one clears the other.
    // Semicolon is the starting choice.
    RB_Semikolon->setChecked(true);
    RB_Tab = new QRadioButton(tr3(language, "&Tabulator", "Tabulator", "Tabulateur"), sep);
    RB_Tab->setObjectName(QStringLiteral("RB_Tab"));
    s->addWidget(RB_Semikolon);
    s->addWidget(RB_Tab);
    top->addWidget(sep);
    auto* opt = new QGroupBox(tr3(language, "Optionen", "Options", "Options"), this);
    auto* o = new QVBoxLayout(opt);
    CB_Feldnamen = new QCheckBox(tr3(language, "&Feldnamen als 1. Zeile", "Field names in 1. row", "Noms champs en 1. ligne"), opt);
    CB_Feldnamen->setObjectName(QStringLiteral("CB_Feldnamen"));
    CB_Leerzeilen = new QCheckBox(tr3(language, "&Leerzeilen einfügen", "Insert empty lines", "Insérer lignes vides"), opt);
    CB_Leerzeilen->setObjectName(QStringLiteral("CB_Leerzeilen"));
    o->addWidget(CB_Feldnamen);
    o->addWidget(CB_Leerzeilen);
    top->addWidget(opt);
    layout->addLayout(top);
    auto* preview = new QGroupBox(tr3(language, "Vorschau", "Preview", "Vue préliminaire"), this);
    auto* p = new QVBoxLayout(preview);
    StringGrid1 = new QTableWidget(preview);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setAccessibleName(preview->title());
    // The three columns match the three cells SetGrid reads from each row; the two counts must
    // change together.
    StringGrid1->setColumnCount(3);
    StringGrid1->setColumnWidth(0, 134);
    StringGrid1->setColumnWidth(1, 55);
    StringGrid1->setColumnWidth(2, 75);
    StringGrid1->horizontalHeader()->setVisible(false);
    StringGrid1->verticalHeader()->setVisible(false);
    // Read-only because Save() writes grid_, not the table's cells; a value typed here would never
    // reach the file.
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    p->addWidget(StringGrid1);
    layout->addWidget(preview, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    OKBtn = new QPushButton(tr3(language, "&Speichern...", "&Save...", "&Sauver..."), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    auto* cancel = new QPushButton(tr3(language, "&Abbrechen", "&Cancel", "&Annuler"), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    buttons->addWidget(OKBtn);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // The callback is looked up at the moment of the click, so the owner may set OnRefresh long
    // after construction. Without one the boxes change only their own state.
    auto refresh = [this] {
        if (OnRefresh)
            OnRefresh(*this);
    };
    // Only the two check boxes ask for new rows. The separator buttons are left unconnected
    // because the separator does not affect the grid; Separator() is read when the file is
    // written.
    connect(CB_Feldnamen, &QCheckBox::clicked, this, refresh);
    connect(CB_Leerzeilen, &QCheckBox::clicked, this, refresh);
    // The dialog closes only after a successful write. A cancelled file choice or a failed write
    // leaves it open with the settings as they were.
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        if (Save())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // A replaceable callback whose empty result means Cancel. The default suffix applies to names
    // typed without one, so "parts" comes back as "parts.txt".
    ChooseFile = [this] {
        QFileDialog dlg(this, {}, {}, tr3(language_, "Textdateien (*.txt)", "Textfiles (*.txt)", "Texte (*.txt)"));
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setDefaultSuffix(QStringLiteral("txt"));
        return dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty() ? dlg.selectedFiles().first() : QString();
    };
    pf::ui::NameControls(this);
}

// Fills the preview on showing, since the list text may have changed since the dialog was last
// open. OnRefresh therefore has to be set before exec(), as TSListForm::Export does.
void TSListExportDlg::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (OnRefresh)
        OnRefresh(*this);
}

// Takes over the rows for both the preview and the file: the copy in grid_ is what Save() writes,
// the table only displays it. An empty grid leaves a table without rows and nothing but an empty
// grid to save.
void TSListExportDlg::SetGrid(const std::vector<TExportRow>& grid)
{
    grid_ = grid;
    StringGrid1->setRowCount(int(grid.size()));
    for (int r = 0; r < int(grid.size()); ++r)
        for (int c = 0; c < 3; ++c) {
            auto* item = new QTableWidgetItem(grid[size_t(r)][size_t(c)]);
            if (r == 0)
                item->setBackground(palette().button());
            // The table owns the item from here on and deletes the one that was in this cell
            // before, so repeated refreshes do not pile up items.
            StringGrid1->setItem(r, c, item);
        }
}

QChar TSListExportDlg::Separator() const { return RB_Tab->isChecked() ? QChar(u'\t') : QChar(u';'); }

// Writes the rows of the last SetGrid with the separator chosen now. False means either that no
// file was chosen, which is silent, or that writing failed, which has already been reported; the
// caller need not show anything.
bool TSListExportDlg::Save()
{
    const QString file = ChooseFile ? ChooseFile() : QString();
    if (file.isEmpty())
        return false;
    try {
        pf::saveFileAtomically(file, ExportDelimited(grid_, Separator()));
    } catch (const pf::Error& e) {
        pf::ui::showMessage(this, QStringLiteral("Wirla"), e.message(), pf::ui::MsgIcon::Error);
        return false;
    }
    return true;
}

// --------------------------------------------------------------- list window

TSListForm::TSListForm(int language, QWidget* parent) : QDialog(parent), language_(language)
{
    setObjectName(QStringLiteral("SListForm"));
    setWindowTitle(PartsListTitle(language));
    resize(640, 520);
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    RichEdit = new QTextEdit(this);
    RichEdit->setObjectName(QStringLiteral("RichEdit"));
    RichEdit->setAccessibleName(PartsListTitle(language));
    // Without wrapping, a long entry stays on one screen line and its tabbed columns stay aligned.
    RichEdit->setLineWrapMode(QTextEdit::NoWrap);
    // The Tab key types a tab into the text instead of moving the focus, so columns can be edited
    // by hand.
    RichEdit->setTabChangesFocus(false);
    // Pasted text arrives without its own formatting. CurrentList derives indents and titles from
    // the formatting, so foreign styles would otherwise end up in the saved list.
    RichEdit->setAcceptRichText(false);
    left->addWidget(RichEdit, 1);
    StatusBar = new QLabel(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    left->addWidget(StatusBar);
    layout->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    auto* options = new QGroupBox(tr3(language, "Optionen", "Options", "Options"), this);
    auto* o = new QVBoxLayout(options);
    // This and the next control are independent check boxes, in spite of the prefix they share
    // with the radio buttons below.
    RB_Werte = new QCheckBox(tr3(language, "Gleiche &Werte zus.", "Collect &values", "Collecter &valeurs"), options);
    RB_Werte->setObjectName(QStringLiteral("RB_Werte"));
    RB_Dateidaten = new QCheckBox(tr3(language, "&Dateidaten ", "&File data", "&Fichier données"), options);
    RB_Dateidaten->setObjectName(QStringLiteral("RB_Dateidaten"));
    o->addWidget(RB_Werte);
    o->addWidget(RB_Dateidaten);
    right->addWidget(options);
    auto* sort = new QGroupBox(tr3(language, "Gruppen sortieren", "Sort groups", "Trier groupes"), this);
    auto* so = new QVBoxLayout(sort);
    RB_Anzahl = new QRadioButton(tr3(language, "Häufigkeit", "&Quantity", "&Quantité"), sort);
    RB_Anzahl->setObjectName(QStringLiteral("RB_Anzahl"));
    RB_Alphabet = new QRadioButton(tr3(language, "Alphabetisch", "&Alphabetical", "&Alphabétique"), sort);
    RB_Alphabet->setObjectName(QStringLiteral("RB_Alphabet"));
    // Options() asks only RB_Anzahl, so alphabetical order is simply the case where that button is
    // not checked.
    RB_Alphabet->setChecked(true);
    so->addWidget(RB_Anzahl);
    so->addWidget(RB_Alphabet);
    right->addWidget(sort);
    auto* margins = new QGroupBox(tr3(language, "Druckränder", "Border for printout", "Marges impression"), this);
    auto* m = new QGridLayout(margins);
    // Builds one labelled margin field in the given grid row. The value is whole millimetres from
    // 0 to 99, and PrintTo passes it on in that unit without conversion.
    auto spin = [&](const char* name, const QString& caption, int value, int row) {
        auto* label = new QLabel(caption, margins);
        auto* s = new QSpinBox(margins);
        s->setObjectName(QString::fromLatin1(name));
        s->setRange(0, 99);
        s->setValue(value);
        s->setSuffix(QStringLiteral(" mm"));
        label->setBuddy(s);
        m->addWidget(label, row, 0);
        m->addWidget(s, row, 1);
        return s;
    };
    SE_Oben = spin("SE_Oben", tr3(language, "Oben:", "Top:", "Haut:"), 10, 0);
    SE_Links = spin("SE_Links", tr3(language, "Links:", "Left:", "Gauche:"), 20, 1);
    right->addWidget(margins);
    // Appends to the right column at once, so the order of the calls below is the order on screen.
    // The stretch added before the last call pushes Close to the bottom.
    auto button = [&](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        right->addWidget(b);
        return b;
    };
    QPushButton* print = button("B_Drucken", tr3(language, "&Drucken...", "&Print...", "&Imprimer..."));
    QPushButton* copy = button("B_Kopieren", tr3(language, "&Kopieren", "Clip&board", "Presse&papier"));
    QPushButton* open = button("B_Oeffnen", tr3(language, "Ö&ffnen...", "&Open...", "&Ouvrir..."));
    QPushButton* save = button("B_Speichern", tr3(language, "&Speichern...", "&Save...", "&Sauvegarder..."));
    QPushButton* exportButton = button("B_Export", tr3(language, "Exportieren...", "Export...", "Exporter..."));
    right->addStretch(1);
    QPushButton* close = button("B_Close", tr3(language, "&Schliessen", "&Close", "&Fermer"));
    layout->addLayout(right);

    auto rebuild = [this] {
        if (OnRebuild)
            OnRebuild(*this);
    };
    // clicked comes from the user only, so setting a box from code does not trigger a rebuild. The
    // common base class lets check boxes and radio buttons share one loop.
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{RB_Werte, RB_Dateidaten, RB_Anzahl, RB_Alphabet})
        connect(b, &QAbstractButton::clicked, this, rebuild);
    connect(RichEdit, &QTextEdit::textChanged, this, [this] { updateStatus(); });
    connect(print, &QPushButton::clicked, this, [this] { Print(); });
    connect(copy, &QPushButton::clicked, this, [this] { CopyToClipboard(); });
    // The file is chosen here and written in SaveRtf, so SaveRtf can also be called with a known
    // name and no dialog. An empty name is Cancel.
    connect(save, &QPushButton::clicked, this, [this] {
        const QString file = ChooseRtfFile ? ChooseRtfFile(true) : QString();
        if (!file.isEmpty())
            SaveRtf(file);
    });
    connect(open, &QPushButton::clicked, this, [this] {
        const QString file = ChooseRtfFile ? ChooseRtfFile(false) : QString();
        if (!file.isEmpty())
            OpenRtf(file);
    });
    connect(exportButton, &QPushButton::clicked, this, [this] { Export(); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // One chooser for both directions. Only opening insists on an existing file; saving must
    // accept a new name.
    ChooseRtfFile = [this](bool saving) {
        QFileDialog dlg(this, {}, {}, tr3(language_, "Stücklisten (*.rtf)", "Component lists (*.rtf)", "Listes composants (*.rtf)"));
        dlg.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        if (!saving)
            dlg.setFileMode(QFileDialog::ExistingFile);
        dlg.setDefaultSuffix(QStringLiteral("RTF"));
        return dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty() ? dlg.selectedFiles().first() : QString();
    };
    // Made once and owned by this window, so the separator and the boxes keep their state from one
    // export to the next.
    ExportDlg = new TSListExportDlg(language, this);
    // The language is captured by value because the constructor's parameter is gone by the time
    // the button is pressed.
    pf::ui::InstallHelpButton(this, [this, language] {
        pf::ui::ShowHelpPage(this, QStringLiteral("Wirla"), QStringLiteral("5700"), language);
    });
    pf::ui::NameControls(this);
}

TPartsListOptions TSListForm::Options() const
{
    TPartsListOptions o;
    o.ByValue = RB_Werte->isChecked();
    o.FileData = RB_Dateidaten->isChecked();
    o.ByFrequency = RB_Anzahl->isChecked();
    o.Language = language_;
    return o;
}

// Replaces the whole text with one paragraph per list line; anything edited by hand before is
// lost. Indents and tab stops come in points and are set in the editor's pixels, so an indent of
// 18 points becomes a left margin of 24.
void TSListForm::ShowList(const TPartsList& list)
{
    // Remembered separately because CurrentList does not read the tab stop back from the
    // paragraphs.
    tabStop_ = list.TabStop;
    RichEdit->clear();
    QTextCursor c(RichEdit->document());
    bool first = true;
    for (const TPartsListLine& l : list.Lines) {
        QTextBlockFormat block;
        block.setLeftMargin(px(l.Indent));
        block.setTabPositions({QTextOption::Tab(px(list.TabStop), QTextOption::LeftTab)});
        QTextCharFormat chars;
        chars.setFontFamilies({QStringLiteral("Arial")});
        chars.setFontPointSize(l.Title ? 14 : 8);
        chars.setFontWeight(l.Title ? QFont::Bold : QFont::Normal);
        chars.setFontItalic(l.Title);
        // The underline is more than decoration: CurrentList looks at it alone, not at size or
        // weight, to decide whether a line is a title.
        chars.setFontUnderline(l.Title);
        // clear() leaves one empty paragraph, and the first line moves into it. Inserting a block
        // here too would put a blank line on top, which the line count and the export would
        // include.
        if (first)
            c.setBlockFormat(block);
        else
            c.insertBlock(block);
        first = false;
        c.setCharFormat(chars);
        c.insertText(l.Text, chars);
    }
    // Moves the widget's own cursor, which is separate from c, so that the window shows the
    // beginning of a long list.
    RichEdit->moveCursor(QTextCursor::Start);
    updateStatus();
}

// Rebuilds the list from the editor's document rather than from the list last shown, so changes
// made by hand go into the saved file and the clipboard.
TPartsList TSListForm::CurrentList() const
{
    TPartsList list;
    list.TabStop = tabStop_;
    for (QTextBlock b = RichEdit->document()->begin(); b.isValid(); b = b.next()) {
        TPartsListLine l;
        l.Text = b.text();
        // Pixels back to points, rounded to the nearest whole number. An indent of 10 points is
        // stored as 13.33 pixels; the way back may land just below 10, and without the added 0.5
        // the cast would then make it 9.
        l.Indent = int(b.blockFormat().leftMargin() * 72.0 / 96.0 + 0.5);
        // An empty paragraph has no fragment, so the iterators are compared before begin() is
        // dereferenced.
        l.Title = b.charFormat().fontUnderline() || (b.begin() != b.end() && b.begin().fragment().charFormat().fontUnderline());
        list.Lines.push_back(l);
    }
    return list;
}

// One entry per paragraph with its tabs kept. Blank lines stay as empty strings, and an empty
// editor gives a single empty string, not an empty list.
QStringList TSListForm::Lines() const { return RichEdit->toPlainText().split(u'\n'); }

// Counts paragraphs, which equal the visible lines because wrapping is off. An emptied editor
// still shows 1.
void TSListForm::updateStatus()
{
    StatusBar->setText(tr3(language_, " Zeilen: ", " Lines: ", " Lignes: ") +
                       QString::number(RichEdit->document()->blockCount()));
}

// Computes the export rows from the text in the editor, so edits made by hand are exported too.
// How the list is laid out comes from this window's boxes, the field names and empty lines from
// the dialog's; the result goes back through SetGrid, ready for Save().
void TSListForm::FillExportPreview(TSListExportDlg& dlg)
{
    TExportOptions o;
    o.ByValue = RB_Werte->isChecked();
    o.FileData = RB_Dateidaten->isChecked();
    o.PageCount = PageCount;
    o.Header = dlg.CB_Feldnamen->isChecked();
    o.EmptyLines = dlg.CB_Leerzeilen->isChecked();
    o.Language = language_;
    dlg.SetGrid(ExportRows(Lines(), o));
}

// Reports a failure itself and returns false, so callers need no message of their own.
bool TSListForm::SaveRtf(const QString& fileName)
{
    try {
        pf::saveFileAtomically(fileName, PartsListRtf(CurrentList()));
    } catch (const pf::Error& e) {
        pf::ui::showMessage(this, QStringLiteral("Wirla"), e.message(), pf::ui::MsgIcon::Error);
        return false;
    }
    return true;
}

// The file is read and parsed completely before ShowList clears the editor, so a file that fails
// with a pf::Error leaves the present list standing.
bool TSListForm::OpenRtf(const QString& fileName)
{
    QByteArray data;
    QString error;
    try {
        if (!pf::readWholeFile(fileName, data, error))
            throw pf::IoError(fileName + QStringLiteral(": ") + error);
        ShowList(ReadPartsListRtf(data, fileName));
    } catch (const pf::Error& e) {
        pf::ui::showMessage(this, QStringLiteral("Wirla"), e.message(), pf::ui::MsgIcon::Error);
        return false;
    }
    return true;
}

void TSListForm::CopyToClipboard()
{
    // Offers the list in two forms, so a plain text field can take the bare text and a word
    // processor the indents and titles.
    auto* mime = new QMimeData;
    mime->setText(RichEdit->toPlainText());
    mime->setData(QStringLiteral("text/rtf"), PartsListRtf(CurrentList()));
    // The clipboard takes ownership of the data object, so it must not be deleted here.
    QApplication::clipboard()->setMimeData(mime);
}

void TSListForm::Print()
{
    QPrinter printer;
    QPrintDialog dlg(&printer, this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    // Runs after the dialog is accepted, so the margins from this window's fields are applied on
    // top of the page setup made there.
    PrintTo(printer);
}

// Kept apart from the dialog so that a printer set up elsewhere can be used directly.
void TSListForm::PrintTo(QPrinter& printer)
{
    printer.setDocName(PartsListTitle(language_));
    // The order is left, top, right, bottom. Only the first two can be set in the window; the
    // others are requested as zero.
    printer.setPageMargins(QMarginsF(SE_Links->value(), SE_Oben->value(), 0, 0), QPageLayout::Millimeter);
    // A document without a page size would get 2 cm margins of its own on top
    // of ours and be laid out at the printer's resolution, which shrinks the
    // indents and tab stops (set in screen pixels). Laid out on pages of the
    // printable size in those pixels, it is scaled as a whole instead.
    const std::unique_ptr<QTextDocument> doc(RichEdit->document()->clone());
    // The root frame has a margin of its own that would add to the printer's. It is removed on the
    // clone, so the text on screen does not move.
    QTextFrameFormat frame = doc->rootFrame()->frameFormat();
    frame.setMargin(0);
    doc->rootFrame()->setFrameFormat(frame);
    const QRectF page = printer.pageLayout().paintRect(QPageLayout::Point);
    // px(1) is the number of pixels per point, 4/3. A printable width of 540 points gives a page
    // 720 pixels wide, the same scale as the indents and tab stops.
    doc->setPageSize(QSizeF(px(1) * page.width(), px(1) * page.height()));
    doc->print(&printer);
}

void TSListForm::Export()
{
    // Has to be set before exec(), because showing the dialog already asks for the rows. The
    // dialog then saves the file itself, so its result is not needed here.
    ExportDlg->OnRefresh = [this](TSListExportDlg& d) { FillExportPreview(d); };
    ExportDlg->exec();
}

}  // namespace wirla
