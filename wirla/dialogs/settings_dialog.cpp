// The settings dialog (TOptionsDlg): its ten pages and what their controls
// show; the transfer to and from the program lives in settings_transfer.cpp.
#include "wirla/dialogs/settings_dialog.h"

#include "platform/language.h"
#include "platform/numeric.h"
#include "platform/scoped_value.h"
#include "platform/ui/accessible_names.h"
#include "platform/ui/help.h"
#include "platform/ui/message_box.h"
#include "wirla/elements/geometry.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace wirla {

namespace {

const QString kCaption = QStringLiteral("Wirla");
// The background of a marked control: red 166, green 202, blue 240.

struct PageInfo {
    // Indexed by the dialog's language number: 0 German, 1 English, 2 French. The strings are
    // UTF-8 and must go through QString::fromUtf8. The other three-language tables in these
    // sources use the same order.
    const char* text[3];
    int topic;
};
// The row number is the page number. The tree takes its items from this table in order, and the
// constructor adds the built pages to the stack in the same order, so a page that is moved or
// inserted must move in both places and in the page constants of TOptionsDlg.
const PageInfo kPages[TOptionsDlg::PageCount] = {
    {{"Grundeinstellungen", "General settings", "Paramètres généraux"}, 7670},
    {{"Arbeitsverzeichnisse", "Working-Directories", "Répertoires de travail"}, 7550},
    {{"Bibliotheken", "Libraries", "Librairies"}, 6900},
    {{"Schriftarten", "Font presets", "Présélection Fonte"}, 7555},
    {{"Textkonstanten", "Text constants", "Constantes Texte"}, 6740},
    {{"Anwender-Variablen", "User variables", "Variables utilisateur"}, 6750},
    {{"Raster", "Grid", "Grille"}, 1500},
    {{"Bemaßung", "Dimensions", "Dimensions"}, 7650},
    {{"Maßstab", "Scale", "Echelle"}, 7450},
    {{"Autospeichern", "Autosave", "Sauvegarde auto"}, 6200},
};

struct NamedColour {
    TColor colour;
    const char* name[3];
};
// The order here is the order in the colour lists. A colour outside these sixteen is not lost:
// TColorList::SetColor appends it with its hexadecimal value as the name.
const NamedColour kColours[16] = {
    {pf::clBlack, {"Schwarz", "Black", "Noir"}},       {pf::clMaroon, {"Kastanienbraun", "Maroon", "Marron"}},
    {pf::clGreen, {"Grün", "Green", "Vert"}},          {pf::clOlive, {"Oliv", "Olive", "Olive"}},
    {pf::clNavy, {"Marineblau", "Navy", "Bleu marine"}}, {pf::clPurple, {"Purpur", "Purple", "Pourpre"}},
    {pf::clTeal, {"Petrol", "Teal", "Sarcelle"}},      {pf::clGray, {"Grau", "Gray", "Gris"}},
    {pf::clSilver, {"Silber", "Silver", "Argent"}},    {pf::clRed, {"Rot", "Red", "Rouge"}},
    {pf::clLime, {"Hellgrün", "Lime", "Citron vert"}}, {pf::clYellow, {"Gelb", "Yellow", "Jaune"}},
    {pf::clBlue, {"Blau", "Blue", "Bleu"}},            {pf::clFuchsia, {"Fuchsia", "Fuchsia", "Fuchsia"}},
    {pf::clAqua, {"Aqua", "Aqua", "Aqua"}},            {pf::clWhite, {"Weiß", "White", "Blanc"}},
};

// A filled 14 by 14 square with a black frame. QPainter draws an outline one pixel larger than the
// given size, so 13 by 13 reaches pixel 13, the last one; with 14 the right and bottom edges would
// fall outside the pixmap.
QPixmap swatch(TColor c)
{
    QPixmap p(14, 14);
    p.fill(QColor::fromRgb(pf::toQRgb(c)));
    QPainter painter(&p);
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, 13, 13);
    return p;
}

// The font list's items: the name, then "Abc" in the font itself.
class FontSampleDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The base class paints first, with name, selection and background; the sample is then
        // drawn over the right end of the finished item. In the other order the background would
        // cover it.
        QStyledItemDelegate::paint(painter, option, index);
        const QString family = index.data().toString();
        QFont sample(FreeFontFamily(family));
        // pointSizeF() is -1 for a font whose size was set in pixels, and setPointSizeF() does not
        // accept sizes of zero or less, so 10 points stand in.
        sample.setPointSizeF(option.font.pointSizeF() > 0 ? option.font.pointSizeF() : 10);
        // The view uses one painter for its items. Without save and restore the sample's font and
        // pen would carry over into the next item drawn.
        painter->save();
        painter->setFont(sample);
        painter->setPen(option.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                                   : QPalette::Text));
        // The strip at the right end of the item, 4 pixels short of the edge. For an item 200 wide
        // the left side moves in by 152 and the right side by 4, which leaves 44 pixels for "Abc".
        const QRect r = option.rect.adjusted(option.rect.width() - 48, 0, -4, 0);
        painter->drawText(r, Qt::AlignVCenter | Qt::AlignRight, QStringLiteral("Abc"));
        painter->restore();
    }
};

// QSpinBox starts at 0 and setRange moves the value into the range, so a box begins at lo until
// the page sets something else: SE_Raster begins at 1. Later values outside the range are cut to
// its ends without a message.
QSpinBox* spin(QWidget* parent, const char* name, int lo, int hi)
{
    auto* s = new QSpinBox(parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(lo, hi);
    return s;
}

// Returns the pointer with its own type, so a control can be created, named and assigned in one
// expression. The names are more than labels for debugging: SpeedButton1Click finds its label
// through them.
template <class W>
W* named(W* w, const char* name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

QLabel* preview(QWidget* parent, const char* name)
{
    auto* p = new QLabel(QStringLiteral("Text"), parent);
    p->setObjectName(QLatin1String(name));
    p->setAlignment(Qt::AlignCenter);
    p->setAutoFillBackground(true);
    // ShowFontPreview and ShowDimensionPreview replace this whole style sheet to set the text
    // colour, and repeat background and border there. A change to the frame has to be made in
    // those two places as well.
    p->setStyleSheet(QStringLiteral("QLabel { background: white; border: 1px solid gray; }"));
    p->setMinimumSize(90, 44);
    p->setEnabled(false);
    return p;
}

// Name cells lose blanks and control characters at both ends.
QString trimName(const QString& s)
{
    // Narrows the range from a to b from both ends and treats each code up to 32 as blank, so tabs
    // and line breaks go too. A tab, "AB" and a blank give a = 1 and b = 3, hence "AB". For a name
    // of blanks a reaches b, the second loop stops at once and the result is empty.
    qsizetype a = 0, b = s.size();
    while (a < b && s[a].unicode() <= 32)
        ++a;
    while (b > a && s[b - 1].unicode() <= 32)
        --b;
    return s.mid(a, b - a);
}

QString cellText(const QTableWidget* grid, int row, int column)
{
    // A QTableWidget cell that was never set has no item and item() returns null; it reads as an
    // empty text.
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

void setCell(QTableWidget* grid, int row, int column, const QString& text)
{
    // Reuses an existing item, otherwise the grid takes ownership of the new one. Either way
    // cellChanged is emitted as if the user had typed, which is why code that writes to SG_UserVar
    // holds filling_ while it calls this.
    if (QTableWidgetItem* item = grid->item(row, column))
        item->setText(text);
    else
        grid->setItem(row, column, new QTableWidgetItem(text));
}

QTableWidget* grid(QWidget* parent, const char* name, int columns)
{
    auto* g = new QTableWidget(0, columns, parent);
    g->setObjectName(QLatin1String(name));
    g->verticalHeader()->hide();
    g->verticalHeader()->setDefaultSectionSize(18);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    // With these triggers a cell opens its editor as soon as it becomes the current one, so a
    // single click or an arrow key is enough to start typing.
    g->setEditTriggers(QAbstractItemView::AllEditTriggers);
    return g;
}

}  // namespace

// ------------------------------------------------------------ lists

TColorList::TColorList(int language, QWidget* parent) : QComboBox(parent)
{
    // The list can be created with a language number of its own, so it is limited here again
    // before it is used as an index into the names.
    language = std::clamp(language, 0, 2);
    // The colour goes into the item data as an int. SetColor searches with the same type and Color
    // reads it back the same way; the visible name plays no part in either.
    for (const NamedColour& c : kColours)
        addItem(swatch(c.colour), QString::fromUtf8(c.name[language]), QVariant::fromValue<int>(c.colour));
}

// Selects the colour and, if the list lacks it, appends it first, so a stored colour survives
// being shown and read back. The value 0xF0 is listed as "$0000F0": six digits, padded with zeros.
// The mask cuts only the label to 24 bits, the item data keeps the full value. Appended colours
// stay in the list.
void TColorList::SetColor(TColor c)
{
    int i = findData(QVariant::fromValue<int>(c));
    if (i < 0) {
        addItem(swatch(c), QStringLiteral("$%1").arg(uint(c) & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper(),
                QVariant::fromValue<int>(c));
        i = count() - 1;
    }
    setCurrentIndex(i);
}

// With no current item the data is an invalid QVariant and toInt() gives 0.
TColor TColorList::Color() const { return TColor(currentData().toInt()); }

TFontList::TFontList(QWidget* parent) : QComboBox(parent)
{
    QStringList names;
    // Fonts that cannot be scaled are left out, as are the families Qt marks as private to the
    // system. A document may still name such a font; SelectFont then adds it.
    for (const QString& family : QFontDatabase::families())
        if (QFontDatabase::isScalable(family) && !QFontDatabase::isPrivateFamily(family))
            names << family;
    names.sort(Qt::CaseInsensitive);
    addItems(names);
    setItemDelegate(new FontSampleDelegate(this));
    setMaxVisibleItems(16);
}

void TFontList::SelectFont(const QString& name)
{
    // MatchFixedString compares the whole name without regard to case, so the "ARIAL" set by
    // B_BemDefaultClick finds an installed "Arial". A name that is not installed is put at the top
    // instead of being dropped, so it can be read back unchanged. An empty name that is not in the
    // list leaves the box without a selection.
    int i = findText(name, Qt::MatchFixedString);
    if (i < 0 && !name.isEmpty()) {
        insertItem(0, name);
        i = 0;
    }
    setCurrentIndex(i);
}

// ------------------------------------------------------------ dialog

int TOptionsDlg::HelpTopicOfPage(int page)
{
    // A number outside the pages falls back to the topic of the first page, so a caller need not
    // check it. Page 6 gives 1500, page -1 gives 7670.
    return page >= 0 && page < PageCount ? kPages[page].topic : kPages[0].topic;
}

QString TOptionsDlg::tr3(const char* de, const char* en, const char* fr) const { return pf::Tr3(language_, de, en, fr); }

// language_ is limited to 0 to 2 before anything else, because the page builders use it as an
// index. The order below matters: the pages create the controls, and the signals, the first rows
// of the grids and the final size come after them.
TOptionsDlg::TOptionsDlg(int language, QWidget* parent) : QDialog(parent), language_(std::clamp(language, 0, 2))
{
    setObjectName(QStringLiteral("OptionsDlg"));
    setWindowTitle(tr3("Einstellungen", "General settings", "Paramètres généraux"));
    auto* outer = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    outer->addLayout(row, 1);

    TV_Tabs = named(new QTreeWidget(this), "TV_Tabs");
    TV_Tabs->setAccessibleName(tr3("Seiten", "Pages", "Pages"));
    TV_Tabs->header()->hide();
    TV_Tabs->setRootIsDecorated(false);
    TV_Tabs->setItemsExpandable(false);
    TV_Tabs->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TV_Tabs->setFixedWidth(150);
    for (const PageInfo& p : kPages)
        new QTreeWidgetItem(TV_Tabs, QStringList{QString::fromUtf8(p.text[language_])});
    row->addWidget(TV_Tabs);

    auto* right = new QVBoxLayout;
    Panel1 = named(new QLabel(this), "Panel1");
    Panel1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Panel1->setStyleSheet(QStringLiteral("QLabel { background: #9F9F9F; font-weight: bold; padding: 3px; }"));
    right->addWidget(Panel1);
    PageControl = named(new QStackedWidget(this), "PageControl");
    PageControl->setMinimumSize(415, 225);
    // The elements of a braced list are evaluated from left to right, so the pages are built and
    // added in this order and each one's place in the stack equals its row in kPages. The stack
    // becomes their parent.
    for (QWidget* page : {buildGeneralPage(), buildFolderPage(), buildLibraryPage(), buildFontPage(),
                          buildTextConstantPage(), buildUserVarPage(), buildGridPage(), buildDimensionPage(),
                          buildScalePage(), buildAutoSavePage()})
        PageControl->addWidget(page);
    right->addWidget(PageControl, 1);
    row->addLayout(right, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    OKBtn = named(new QPushButton(QStringLiteral("&OK"), this), "OKBtn");
    OKBtn->setDefault(true);
    CancelBtn = named(new QPushButton(tr3("&Abbrechen", "&Cancel", "&Annuler"), this), "CancelBtn");
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    outer->addLayout(buttons);

    // Connected after the pages exist, since the handler works on PageControl and Panel1.
    connect(TV_Tabs, &QTreeWidget::currentItemChanged, this, [this] { treeSelectionChanged(); });
    pf::ui::InstallHelpButton(this, [this] { RequestHelp(); });
    // A replaceable function, so the caller can supply another way to pick a folder. The contract
    // is that an empty string means no choice; the users of ChooseFolder then keep the old folder.
    ChooseFolder = [this](const QString& instruction, const QString& preset) {
        return QFileDialog::getExistingDirectory(this, instruction, preset);
    };

    SG_UserVar->setHorizontalHeaderLabels(language_ == 2 ? QStringList{QStringLiteral("Nom"), QStringLiteral("Texte")}
                                                         : QStringList{QStringLiteral("Name"), QStringLiteral("Text")});
    // Even without data each grid gets one empty row, so there is a cell to type into. The same
    // minimum is kept when rows are deleted.
    SetTextConstants({});
    ClearUserVars();
    TV_Tabs->setCurrentItem(TV_Tabs->topLevelItem(0));
    // setCurrentItem reports only a change of item. The direct call brings the page and the
    // heading in line in any case, and a second run for the same page changes nothing.
    treeSelectionChanged();
    pf::ui::NameControls(this);
    // Measured once the controls are in place, because the stack asks for the room of its largest
    // page. 565 by 296 is the minimum: a hint of 540 by 410 gives a fixed size of 565 by 410.
    const QSize hint = sizeHint();
    setFixedSize(std::max(565, hint.width()), std::max(296, hint.height()));
}

// ------------------------------------------------------------ pages

void TOptionsDlg::SelectPage(int index)
{
    if (index < 0 || index >= PageCount)
        return;
    // Goes through the tree so that the check in treeSelectionChanged applies here too. If the
    // user-variable page refuses to be left, the call has no effect, and CurrentPageIndex still
    // gives the old page.
    TV_Tabs->setCurrentItem(TV_Tabs->topLevelItem(index));
}

// Read from shownPage_ and not from the stack, whose indexes shift while the dimension page is
// lent out.
int TOptionsDlg::CurrentPageIndex() const { return shownPage_; }

void TOptionsDlg::RequestHelp()
{
    if (OnHelpRequest)
        OnHelpRequest(HelpTopicOfPage(shownPage_));
}

// Tells whether the page may be left; only the user-variable page can say no. Names are trimmed
// before the comparison, so "A" and "A " count as the same name. CheckDuplicateUserVars returns
// true when it found duplicates, hence the negation.
bool TOptionsDlg::leavePage(int from)
{
    if (from != UserVarPage)
        return true;
    TrimUserVarNames();
    return !CheckDuplicateUserVars();
}

void TOptionsDlg::treeSelectionChanged()
{
    // Gives -1 when the tree has no current item; there is then nothing to show.
    const int to = TV_Tabs->indexOfTopLevelItem(TV_Tabs->currentItem());
    if (to < 0)
        return;
    // The tree has already moved when this signal arrives, so a refusal means moving its selection
    // back. Choosing the page that is already shown skips the check and its messages.
    if (to != shownPage_ && !leavePage(shownPage_)) {
        // A duplicate name keeps the user-variable page.
        const QSignalBlocker block(TV_Tabs);
        // With the tree's signals blocked this does not run the handler a second time.
        TV_Tabs->setCurrentItem(TV_Tabs->topLevelItem(shownPage_));
        return;
    }
    shownPage_ = to;
    // The dimension page may be lent out; the stack then has one page less.
    const int stackIndex = PageControl->indexOf(TS_Bemassung) < 0 && to > DimensionPage ? to - 1 : to;
    // While the dimension page, index 7, is lent out, the pages behind it sit one place lower: the
    // scale page, 8, is found at 7 in the stack. If the lent page itself is chosen, the stack
    // keeps its present page and only shownPage_ and the heading follow the tree.
    if (PageControl->indexOf(TS_Bemassung) >= 0 || to != DimensionPage)
        PageControl->setCurrentIndex(stackIndex);
    Panel1->setText(TV_Tabs->currentItem()->text(0));
}

// ------------------------------------------------------------ general

QWidget* TOptionsDlg::buildGeneralPage()
{
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    // Creates a check box, names it and puts it at the end of the column, so the order of the
    // calls below is the order on the page.
    auto check = [&](const char* name, const char* de, const char* en, const char* fr) {
        auto* c = named(new QCheckBox(tr3(de, en, fr), page), name);
        col->addWidget(c);
        return c;
    };
    CB_Blatt_Seitennummer = check("CB_Blatt_Seitennummer", "Blätter mit Seitennummer", "Pages with page numbers",
                                  "Pages avec numéros de page");
    CB_Bauteil_Seitennummer = check("CB_Bauteil_Seitennummer", "Bauteile mit Seitennummer",
                                    "Components with page numbers", "Composants avec numéros de page");
    CB_TextGlaetten = check("CB_TextGlaetten", "Text glätten", "Smooth text", "Texte lissé");
    CB_Lineale = check("CB_Lineale", "Lineale anzeigen", "Show ruler", "Montrer règle");
    CB_LinealeWeiss = check("CB_LinealeWeiss", "Lineale in weiss", "Ruler in white", "Règle en blanc");
    CB_Rasterfang = check("CB_Rasterfang", "Rasterfang", "Snap to grid", "Se caler sur la grille");
    CB_Gummiband = check("CB_Gummiband", "Gummiband", "Rubber band", "Gomme ruban");
    CB_Anschlussfang = check("CB_Anschlussfang", "Anschlussfang", "Snap to connections", "Se caler sur connexions");
    CB_BMPZLib = check("CB_BMPZLib", "Eingebettete Bitmaps komprimiert speichern",
                       "Compress embedded bitmaps when saving", "Compresser bitmaps lor de la sauvegarde");
    CB_Dateiinfo = check("CB_Dateiinfo", "Windows-Dateiinfo beim Speichern beibehalten",
                         "Keep Windows-Fileinfo when saving", "Conserver infos Windows lors de la sauvegarde");
    col->setSpacing(2);
    col->addStretch(1);
    return page;
}

// ------------------------------------------------------------ folders

QWidget* TOptionsDlg::buildFolderPage()
{
    auto* page = new QWidget;
    auto* g = new QGridLayout(page);
    // One line of the page. The member edit is the address of the dialog's own pointer, which lets
    // the loop below fill in E_VerzWRY and the other two. The label names carry a rule: their
    // numbers must be the button's tag plus 2, since SpeedButton1Click builds the name from the
    // tag.
    struct Row {
        QLineEdit** edit;
        const char* editName;
        const char* labelName;
        const char* button;
        const char* text[3];
    };
    const Row rows[3] = {
        {&E_VerzWRY, "E_VerzWRY", "Label3", "SpeedButton1", {"Zeichnungen:", "Drawings:", "Fichiers Wirla:"}},
        {&E_VerzSBK, "E_VerzSBK", "Label4", "SpeedButton2", {"Formblätter:", "Form sheets:", "Formulaires:"}},
        {&E_VerzExport, "E_VerzExport", "Label5", "SpeedButton3", {"Grafik-Export:", "Exports:", "Exports:"}},
    };
    for (int i = 0; i < 3; ++i) {
        const Row& r = rows[i];
        auto* label = named(new QLabel(QString::fromUtf8(r.text[language_]), page), r.labelName);
        *r.edit = named(new QLineEdit(page), r.editName);
        label->setBuddy(*r.edit);
        auto* browse = named(new QPushButton(QStringLiteral("..."), page), r.button);
        browse->setFixedWidth(28);
        browse->setAccessibleName(label->text());
        // Counts from 1, and is captured by value because the lambda outlives the loop.
        const int tag = i + 1;
        connect(browse, &QPushButton::clicked, this, [this, tag] { SpeedButton1Click(tag); });
        g->addWidget(label, i, 0);
        g->addWidget(*r.edit, i, 1);
        g->addWidget(browse, i, 2);
    }
    auto* note = new QLabel(tr3("Wenn Sie die Felder leer lassen, so merkt sich Wirla die jeweils zuletzt benutzten "
                                "Verzeichnisse.",
                                "If you leave these fields empty, Wirla will remember the last used directories",
                                "Si vous laissez de champ de saisie libre, Wirla réutilisera toujours le dernier "
                                "dossier utilisé."),
                            page);
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: navy;"));
    g->addWidget(note, 3, 0, 1, 3);
    g->setRowStretch(4, 1);
    return page;
}

// Lets the user pick the folder for one of the three lines. Tag 2 means edits[1], the form sheets,
// and "Label4", whose text completes the instruction. A tag outside 1 to 3 is ignored.
void TOptionsDlg::SpeedButton1Click(int tag)
{
    QLineEdit* edits[3] = {E_VerzWRY, E_VerzSBK, E_VerzExport};
    if (tag < 1 || tag > 3)
        return;
    QLineEdit* edit = edits[tag - 1];
    // Index 1 is the folder page. It lies before the dimension page, so the index also holds while
    // that one is lent out. If the label is not found, the instruction simply ends without its
    // name.
    const auto* label = PageControl->widget(1)->findChild<QLabel*>(QStringLiteral("Label%1").arg(tag + 2));
    const QString instruction = tr3("Bitte wählen Sie ein Arbeitsverzeichnis für ",
                                    "Please select a default-directory for ",
                                    "Sélectionner un répertoire par défaut pour ") +
                                (label ? label->text() : QString());
    const QString folder = ChooseFolder ? ChooseFolder(instruction, edit->text()) : QString();
    if (!folder.isEmpty())
        edit->setText(folder);
}

// ------------------------------------------------------------ library folders

QWidget* TOptionsDlg::buildLibraryPage()
{
    auto* page = new QWidget;
    auto* g = new QGridLayout(page);
    LB1 = named(new QListWidget(page), "LB1");
    LB1->setAccessibleName(tr3("Bibliotheken", "Libraries", "Librairies"));
    g->addWidget(LB1, 0, 0, 1, 4);
    auto* l1 = named(new QLabel(tr3("Name:", "Name:", "Nom:"), page), "Label1");
    E_Name = named(new QLineEdit(page), "E_Name");
    // The same limit as the left(30) in the textEdited handler below; the two belong together.
    E_Name->setMaxLength(30);
    l1->setBuddy(E_Name);
    auto* l2 = named(new QLabel(tr3("Ordner:", "Directory:", "Répertoire:"), page), "Label2");
    E_Verzeichnis = named(new QLineEdit(page), "E_Verzeichnis");
    l2->setBuddy(E_Verzeichnis);
    B_Browse = named(new QPushButton(QStringLiteral("..."), page), "B_Browse");
    B_Browse->setFixedWidth(28);
    B_Browse->setAccessibleName(l2->text());
    g->addWidget(l1, 1, 0);
    g->addWidget(E_Name, 1, 1, 1, 3);
    g->addWidget(l2, 2, 0);
    g->addWidget(E_Verzeichnis, 2, 1, 1, 2);
    g->addWidget(B_Browse, 2, 3);
    auto* buttons = new QHBoxLayout;
    B_Select = named(new QPushButton(tr3("&Auswählen", "Select", "Sélectionner"), page), "B_Select");
    B_Verwalten = named(new QPushButton(tr3("&Verwalten...", "Manage...", "Administration..."), page), "B_Verwalten");
    B_Neu = named(new QPushButton(tr3("&Neu", "New", "Nouveau"), page), "B_Neu");
    B_Delete = named(new QPushButton(tr3("&Löschen", "Delete", "Effacer"), page), "B_Delete");
    for (QPushButton* b : {B_Select, B_Verwalten, B_Neu, B_Delete})
        buttons->addWidget(b);
    g->addLayout(buttons, 3, 0, 1, 4);
    g->setColumnStretch(1, 1);

    // FillLibraryList empties and refills the list, which moves the current row several times.
    // Those signals are skipped, and it calls ShowLibraryEntry once itself at the end.
    connect(LB1, &QListWidget::currentRowChanged, this, [this] {
        if (!filling_)
            ShowLibraryEntry();
    });
    connect(LB1, &QListWidget::itemDoubleClicked, this, [this] { B_SelectClick(); });
    // textEdited comes from typing only, not from setText, so ShowLibraryEntry can fill the fields
    // without writing back. What is typed goes at once into the vector that LibraryEntries points
    // to, not when the dialog is accepted, and the list row is renamed along with it.
    connect(E_Name, &QLineEdit::textEdited, this, [this](const QString& text) {
        const int i = selectedLibraryIndex();
        if (i < 0)
            return;
        (*LibraryEntries)[size_t(i)].Name = text.left(30);
        LB1->item(i)->setText(text.left(30));
    });
    connect(E_Verzeichnis, &QLineEdit::textEdited, this, [this](const QString& text) {
        const int i = selectedLibraryIndex();
        if (i >= 0)
            (*LibraryEntries)[size_t(i)].Path = text;
    });
    connect(B_Browse, &QPushButton::clicked, this, [this] { B_BrowseClick(); });
    connect(B_Select, &QPushButton::clicked, this, [this] { B_SelectClick(); });
    connect(B_Neu, &QPushButton::clicked, this, [this] { B_NeuClick(); });
    connect(B_Delete, &QPushButton::clicked, this, [this] { B_DeleteClick(); });
    connect(B_Verwalten, &QPushButton::clicked, this, [this] { B_VerwaltenClick(); });
    return page;
}

// The one place that turns the list's row into an index for the vector. It gives -1 without a
// vector, without a selection, or for a row past the end, so callers that test for a negative
// value may index without further checks.
int TOptionsDlg::selectedLibraryIndex() const
{
    const int i = LB1->currentRow();
    return LibraryEntries && i >= 0 && i < int(LibraryEntries->size()) ? i : -1;
}

// Rebuilds the list from the vector and selects the given entry. An index outside the list selects
// nothing: with three entries, index 3 becomes -1, and ShowLibraryEntry then clears and disables
// the fields.
void TOptionsDlg::FillLibraryList(int index)
{
    {
        const pf::ScopedValue<bool> guard(filling_, true);
        LB1->clear();
        if (LibraryEntries)
            for (const TBiboEintrag& e : *LibraryEntries)
                LB1->addItem(e.Name);
        LB1->setCurrentRow(index >= 0 && index < LB1->count() ? index : -1);
    }
    ShowLibraryEntry();
}

void TOptionsDlg::ShowLibraryEntry()
{
    const int i = selectedLibraryIndex();
    if (i < 0) {
        E_Name->clear();
        E_Verzeichnis->clear();
    } else {
        const TBiboEintrag& e = (*LibraryEntries)[size_t(i)];
        E_Name->setText(e.Name);
        // The list row is written again too, so a name changed directly in the vector shows up in
        // both places.
        LB1->item(i)->setText(e.Name);
        E_Verzeichnis->setText(e.Path);
    }
    // Without a selected entry there is nowhere to store an input, so the fields and the browse
    // button are locked.
    for (QWidget* w : {static_cast<QWidget*>(E_Name), static_cast<QWidget*>(E_Verzeichnis),
                       static_cast<QWidget*>(B_Browse)})
        w->setEnabled(i >= 0);
}

// Ends each folder with a slash: "/data/lib" becomes "/data/lib/". A path that already ends in one
// stays as it is, so repeated calls do no harm. An empty path stays empty, because a lone "/"
// would name the root directory.
void TOptionsDlg::AppendPathDelimiters()
{
    if (!LibraryEntries)
        return;
    for (TBiboEintrag& e : *LibraryEntries)
        if (!e.Path.isEmpty() && !e.Path.endsWith(u'/'))
            e.Path += u'/';
}

// Stores the chosen folder for the selected entry. The order counts: the path is stored, gets its
// slash and is shown before OnLibraryFolderChosen runs, so the receiver finds the final value in
// the vector. With an empty answer nothing changes and nobody is told.
void TOptionsDlg::B_BrowseClick()
{
    const int i = selectedLibraryIndex();
    if (i < 0)
        return;
    const QString folder = ChooseFolder ? ChooseFolder(tr3("Wählen Sie einen Ordner mit Bibliotheks-Dateien (*.lib):",
                                                           "Select a directory with library files (*.lib):",
                                                           "Sélectionner un répertoire avec des librairies (*.lib):"),
                                                       E_Verzeichnis->text())
                                        : QString();
    if (folder.isEmpty())
        return;
    (*LibraryEntries)[size_t(i)].Path = folder;
    AppendPathDelimiters();
    ShowLibraryEntry();
    if (OnLibraryFolderChosen)
        OnLibraryFolderChosen();
}

void TOptionsDlg::B_SelectClick()
{
    if (OnLibraryFolderChosen)
        OnLibraryFolderChosen();
}

// Appends an entry with a default name and no path, selects it and opens the folder choice at
// once, which works on the selected entry. If that choice is cancelled, the new entry remains with
// an empty path.
void TOptionsDlg::B_NeuClick()
{
    if (!LibraryEntries)
        return;
    const QString name = tr3("Neu", "New", "Nouveau");
    LibraryEntries->push_back({name, QString()});
    FillLibraryList(int(LibraryEntries->size()) - 1);
    B_BrowseClick();
}

void TOptionsDlg::B_DeleteClick()
{
    const int i = selectedLibraryIndex();
    if (i < 0)
        return;
    // The entry's name is joined with + and not inserted through arg(), so a "%" in a name has no
    // special effect.
    const QString q = QStringLiteral("\"") + (*LibraryEntries)[size_t(i)].Name + QStringLiteral("\"");
    const QString text = language_ == 1   ? QStringLiteral("Delete entry ") + q + QStringLiteral(" ?")
                         : language_ == 2 ? QStringLiteral("Effacer saisie ") + q + QStringLiteral(" ?")
                                          : QStringLiteral("Eintrag ") + q + QStringLiteral(" wirklich entfernen?");
    // Yes is the preset answer; with any other answer the entry stays.
    if (pf::ui::ask(this, kCaption, text, pf::ui::Yes | pf::ui::No, pf::ui::Yes) != pf::ui::Yes)
        return;
    LibraryEntries->erase(LibraryEntries->begin() + i);
    // The entry after the deleted one moves up and is selected. After deleting row 2 of three,
    // min(2, 1) selects the new last row 1; after deleting the only entry, min(0, -1) selects
    // nothing.
    FillLibraryList(std::min(i, int(LibraryEntries->size()) - 1));
}

// The paths get their closing slash, and the field is refreshed, before the receiver of
// OnManageLibraries reads the entries.
void TOptionsDlg::B_VerwaltenClick()
{
    AppendPathDelimiters();
    ShowLibraryEntry();
    if (OnManageLibraries)
        OnManageLibraries();
}

// ------------------------------------------------------------ fonts

QWidget* TOptionsDlg::buildFontPage()
{
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    RB_FontMerken = named(new QRadioButton(tr3("Zuletzt benutzte Schriftarten merken", "Remember last used fonts",
                                               "Rappeler dernières fontes utilsées"),
                                           page),
                          "RB_FontMerken");
    RB_FontSetzen = named(new QRadioButton(tr3("Schriftarten bei Programmstart vorbelegen",
                                               "Set fonts to default on startup", "Utiliser fontes au démmarage"),
                                           page),
                          "RB_FontSetzen");
    RB_FontMerken->setChecked(true);
    col->addWidget(RB_FontMerken);
    col->addWidget(RB_FontSetzen);
    TC_Font = named(new QTabBar(page), "TC_Font");
    TC_Font->setAccessibleName(tr3("Schriftarten", "Font presets", "Présélection Fonte"));
    // The order of the tabs is the index into FontTabs; ShowFontTab and StoreFontTab use the tab
    // number directly.
    const char* const tabs[5][3] = {{"Text", "Text", "Texte"},
                                    {"Mengentext", "TextRect", "Texte-Long"},
                                    {"Kontakt", "Contact", "Contact"},
                                    {"Bezeichner", "Identifier", "Identificateur"},
                                    {"Wert", "Value", "Valeur"}};
    for (const auto& t : tabs)
        TC_Font->addTab(QString::fromUtf8(t[language_]));
    TC_Font->setExpanding(false);
    col->addWidget(TC_Font);
    auto* frame = new QFrame(page);
    frame->setFrameShape(QFrame::StyledPanel);
    auto* g = new QGridLayout(frame);
    CB_Font = named(new TFontList(frame), "CB_Font");
    CB_Font->setAccessibleName(tr3("Schriftart", "Font", "Fonte"));
    SE_Hoehe = spin(frame, "SE_Hoehe", 1, 5000);
    Label7 = named(new QLabel(QStringLiteral("[1/10 mm]"), frame), "Label7");
    Label7->setBuddy(SE_Hoehe);
    CB_Color = named(new TColorList(language_, frame), "CB_Color");
    CB_Color->setAccessibleName(tr3("Farbe", "Colour", "Couleur"));
    CB_Bold = named(new QCheckBox(tr3("Fett", "Bold", "Gras"), frame), "CB_Bold");
    CB_Italic = named(new QCheckBox(tr3("Kursiv", "Italic", "Italique"), frame), "CB_Italic");
    P_Vorschau = preview(frame, "P_Vorschau");
    g->addWidget(CB_Font, 0, 0, 1, 2);
    g->addWidget(SE_Hoehe, 1, 0);
    g->addWidget(Label7, 1, 1);
    g->addWidget(CB_Color, 2, 0, 1, 2);
    g->addWidget(CB_Bold, 0, 2);
    g->addWidget(CB_Italic, 1, 2);
    g->addWidget(P_Vorschau, 0, 3, 3, 1);
    g->setColumnStretch(0, 1);
    col->addWidget(frame);
    col->addStretch(1);

    // Each change is stored at once in the entry of the current tab, so switching tabs needs no
    // saving step. The connections follow after the lists are filled, so building the page stores
    // nothing.
    auto changed = [this] {
        StoreFontTab();
        ShowFontPreview();
    };
    connect(CB_Font, &QComboBox::currentIndexChanged, this, changed);
    connect(SE_Hoehe, &QSpinBox::valueChanged, this, changed);
    connect(CB_Color, &QComboBox::currentIndexChanged, this, changed);
    connect(CB_Bold, &QCheckBox::toggled, this, changed);
    connect(CB_Italic, &QCheckBox::toggled, this, changed);
    // By the time this signal arrives the tab bar already has its new index, so ShowFontTab loads
    // the new entry. The preview is refreshed separately, as two tabs with equal settings cause no
    // change in the controls.
    connect(TC_Font, &QTabBar::currentChanged, this, [this] {
        ShowFontTab();
        ShowFontPreview();
    });
    // The two radio buttons exclude each other, so each switch toggles RB_FontMerken and one
    // connection covers both directions.
    connect(RB_FontMerken, &QRadioButton::toggled, this, [this] { EnableFontControls(RB_FontSetzen->isChecked()); });
    // Matches RB_FontMerken, which was checked before the connection was made and so sent no
    // signal to the handler.
    EnableFontControls(false);
    return page;
}

// Loads the current tab's entry into the controls. The guard is essential: each setter below fires
// a change, and without it the first one would make StoreFontTab write the previous tab's height,
// colour and style into the new entry. As f is a reference to that entry, the next lines would
// then read the overwritten values.
void TOptionsDlg::ShowFontTab()
{
    const pf::ScopedValue<uint8_t> guard(LoadingFonts, 1);
    // A tab bar without a current tab reports -1, which is taken as tab 0.
    const TFontDefaults& f = FontTabs[size_t(std::clamp(TC_Font->currentIndex(), 0, 4))];
    CB_Font->SelectFont(f.Name);
    SE_Hoehe->setValue(f.Height);
    CB_Color->SetColor(f.Color);
    CB_Bold->setChecked(f.Bold);
    CB_Italic->setChecked(f.Italic);
}

// The counterpart of ShowFontTab, and does nothing while that one is filling the controls. The
// font name is cut to 255 characters.
void TOptionsDlg::StoreFontTab()
{
    if (LoadingFonts)
        return;
    TFontDefaults& f = FontTabs[size_t(std::clamp(TC_Font->currentIndex(), 0, 4))];
    f.Name = CB_Font->FontName().left(255);
    f.Height = SE_Hoehe->value();
    f.Color = CB_Color->Color();
    f.Bold = CB_Bold->isChecked();
    f.Italic = CB_Italic->isChecked();
}

void TOptionsDlg::ShowFontPreview()
{
    QFont font(FreeFontFamily(CB_Font->FontName()));
    // The sample keeps 14 points whatever SE_Hoehe says, so that it fits into the small field; it
    // shows font, style and colour, not the height.
    font.setPointSize(14);
    font.setBold(CB_Bold->isChecked());
    font.setItalic(CB_Italic->isChecked());
    P_Vorschau->setFont(font);
    P_Vorschau->setStyleSheet(QStringLiteral("QLabel { background: white; border: 1px solid gray; color: %1; }")
                                  .arg(QColor::fromRgb(pf::toQRgb(CB_Color->Color())).name()));
}

void TOptionsDlg::EnableFontControls(bool enabled)
{
    // The tab bar is not in this list, so the five presets can still be looked through while they
    // are locked. The casts give the elements the common type that a braced list in a for loop
    // needs.
    for (QWidget* w : {static_cast<QWidget*>(CB_Font), static_cast<QWidget*>(CB_Color),
                       static_cast<QWidget*>(SE_Hoehe), static_cast<QWidget*>(Label7),
                       static_cast<QWidget*>(CB_Bold), static_cast<QWidget*>(CB_Italic)})
        w->setEnabled(enabled);
}

// ------------------------------------------------------------ text constants

QWidget* TOptionsDlg::buildTextConstantPage()
{
    auto* page = new QWidget;
    auto* row = new QHBoxLayout(page);
    SG_Texte = grid(page, "SG_Texte", 1);
    SG_Texte->setAccessibleName(tr3("Textkonstanten", "Text constants", "Constantes Texte"));
    SG_Texte->horizontalHeader()->hide();
    SG_Texte->horizontalHeader()->setStretchLastSection(true);
    SG_Texte->setColumnWidth(0, 327);
    row->addWidget(SG_Texte, 1);
    auto* col = new QVBoxLayout;
    auto* del = named(new QPushButton(tr3("&Zeile löschen", "Delete entry", "Effacer"), page), "Button1");
    auto* add = named(new QPushButton(tr3("&Neue Zeile", "New entry", "Nouvelle"), page), "B_Add");
    col->addWidget(del);
    col->addWidget(add);
    col->addStretch(1);
    row->addLayout(col);
    connect(del, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(add, &QPushButton::clicked, this, [this] { B_AddClick(); });
    return page;
}

// Shows the texts, one per row, and at least one row. Each cell is written, also with an empty
// text, since rows kept from an earlier list would otherwise show their old content.
void TOptionsDlg::SetTextConstants(const QStringList& texts)
{
    SG_Texte->setRowCount(std::max<int>(1, int(texts.size())));
    for (int i = 0; i < SG_Texte->rowCount(); ++i)
        setCell(SG_Texte, i, 0, i < texts.size() ? texts[i] : QString());
}

// Returns each row, empty ones included. An empty list passed to SetTextConstants therefore comes
// back as a list with one empty string.
QStringList TOptionsDlg::TextConstants() const
{
    QStringList out;
    for (int i = 0; i < SG_Texte->rowCount(); ++i)
        out << cellText(SG_Texte, i, 0);
    return out;
}

// Takes the texts out of the grid, lets TTextConstants sort them and writes them back, so the
// ordering rule stays in that class.
void TOptionsDlg::SortTextConstants()
{
    TTextConstants list;
    list.Texts = TextConstants();
    list.Sort();
    SetTextConstants(list.Texts);
}

void TOptionsDlg::Button1Click()
{
    // Without a current cell the row is -1 and the first row is meant. The last remaining row is
    // only emptied, never removed, so the grid keeps a cell to type into.
    const int row = std::max(0, SG_Texte->currentRow());
    if (SG_Texte->rowCount() <= 1) {
        setCell(SG_Texte, 0, 0, QString());
        return;
    }
    SG_Texte->removeRow(std::min(row, SG_Texte->rowCount() - 1));
}

void TOptionsDlg::B_AddClick()
{
    SG_Texte->insertRow(SG_Texte->rowCount());
    setCell(SG_Texte, SG_Texte->rowCount() - 1, 0, QString());
}

// ------------------------------------------------------------ user variables

QWidget* TOptionsDlg::buildUserVarPage()
{
    auto* page = new QWidget;
    auto* row = new QHBoxLayout(page);
    SG_UserVar = grid(page, "SG_UserVar", 2);
    SG_UserVar->setAccessibleName(tr3("Anwender-Variablen", "User variables", "Variables utilisateur"));
    SG_UserVar->setColumnWidth(0, 99);
    SG_UserVar->setColumnWidth(1, 206);
    SG_UserVar->horizontalHeader()->setStretchLastSection(true);
    row->addWidget(SG_UserVar, 1);
    auto* col = new QVBoxLayout;
    auto* del = named(new QPushButton(tr3("&Zeile löschen", "Delete entry", "Effacer"), page), "Button4");
    auto* add = named(new QPushButton(tr3("&Neue Zeile", "New entry", "Nouvelle"), page), "Button5");
    col->addWidget(del);
    col->addWidget(add);
    col->addStretch(1);
    row->addLayout(col);
    connect(del, &QPushButton::clicked, this, [this] { Button4Click(); });
    connect(add, &QPushButton::clicked, this, [this] { Button5Click(); });
    // cellChanged is sent for changes made by code as well as by the user; userVarEdited tells
    // them apart by filling_.
    connect(SG_UserVar, &QTableWidget::cellChanged, this, [this](int r, int c) { userVarEdited(r, c); });
    // Leaving a cell trims the names and reports duplicates. A previous row below 0 means there
    // was no cell to leave. The report does not hold the user in the cell; only leavePage refuses
    // to move on. Moving between cells already sets UserVarsChanged, even if nothing was typed.
    connect(SG_UserVar, &QTableWidget::currentCellChanged, this, [this](int r, int c, int pr, int pc) {
        if (filling_ || pr < 0 || (r == pr && c == pc))
            return;
        UserVarsChanged = 1;
        TrimUserVarNames();
        CheckDuplicateUserVars();
    });
    return page;
}

// Fills the grid under filling_, so loading does not count as an edit and UserVarsChanged stays as
// it is. userVarNames_ is rebuilt with one name per row: it holds the last accepted names, to
// which userVarEdited returns when a new one is rejected.
void TOptionsDlg::SetUserVars(const TUserVars& vars)
{
    const pf::ScopedValue<bool> guard(filling_, true);
    const std::vector<TUserVariable>& rows = vars.Rows;
    SG_UserVar->setRowCount(std::max<int>(1, int(rows.size())));
    userVarNames_.clear();
    for (int i = 0; i < SG_UserVar->rowCount(); ++i) {
        const TUserVariable v = i < int(rows.size()) ? rows[size_t(i)] : TUserVariable{};
        setCell(SG_UserVar, i, 0, v.Name);
        setCell(SG_UserVar, i, 1, v.Value);
        userVarNames_ << v.Name;
    }
}

TUserVars TOptionsDlg::UserVars() const
{
    TUserVars vars;
    // Starts from no rows, so that the result holds the grid's rows and nothing else. If the grid
    // has none, one empty variable is added, and callers can count on at least one.
    vars.Rows.clear();
    for (int i = 0; i < SG_UserVar->rowCount(); ++i)
        vars.Rows.push_back({cellText(SG_UserVar, i, 0), cellText(SG_UserVar, i, 1)});
    if (vars.Rows.empty())
        vars.Rows.emplace_back();
    return vars;
}

void TOptionsDlg::ClearUserVars() { SetUserVars(TUserVars()); }

// Goes through SetUserVars and does not move rows in place, because userVarNames_ must take on the
// new order too.
void TOptionsDlg::SortUserVars()
{
    TUserVars vars = UserVars();
    vars.Sort();
    SetUserVars(vars);
}

// Trims the name column only; values keep their blanks. The guard stops the cell writes from being
// taken for edits, and for that reason the remembered names have to be updated here by hand.
void TOptionsDlg::TrimUserVarNames()
{
    const pf::ScopedValue<bool> guard(filling_, true);
    for (int i = 0; i < SG_UserVar->rowCount(); ++i) {
        const QString name = cellText(SG_UserVar, i, 0), trimmed = trimName(name);
        if (trimmed != name)
            setCell(SG_UserVar, i, 0, trimmed);
        if (i < userVarNames_.size())
            userVarNames_[i] = trimmed;
    }
}

// Returns true if at least one name occurs more than once, after one message for each name that
// Duplicates() lists. It changes nothing in the grid; the user has to resolve the clash.
bool TOptionsDlg::CheckDuplicateUserVars()
{
    const QStringList names = UserVars().Duplicates();
    for (const QString& name : names) {
        const QString q = QStringLiteral("\"") + name + QStringLiteral("\"");
        const QString text =
            language_ == 1
                ? QStringLiteral("The variable ") + q +
                      QStringLiteral(" is defined twice.\nMultiple definitions are not allowed.\nPlease delete or rename "
                                     "the variable.")
            : language_ == 2
                ? QStringLiteral("La variable ") + q +
                      QStringLiteral(" est définie deux fois.\nLes définitions multiples ne sont pas permises.\nEffacez ou "
                                     "renommez la variable s´il vous plaît.")
                : QStringLiteral("Die Variable ") + q +
                      QStringLiteral(" ist doppelt definiert.\nDoppelte Definitionen sind nicht erlaubt.\nEntfernen Sie "
                                     "bitte eine der Variablen oder benennen Sie diese um.");
        pf::ui::showMessage(this, kCaption, text, pf::ui::MsgIcon::Information);
    }
    return !names.isEmpty();
}

void TOptionsDlg::userVarEdited(int row, int column)
{
    if (filling_)
        return;
    UserVarsChanged = 1;
    // Makes sure there is a remembered name for each row before userVarNames_[row] is used below.
    // A row without one gets an empty name to fall back on.
    while (userVarNames_.size() < SG_UserVar->rowCount())
        userVarNames_ << QString();
    // Values may contain any character; only the name column goes through the check for "|".
    if (column != 0)
        return;
    const QString name = cellText(SG_UserVar, row, 0);
    if (!name.contains(u'|')) {
        userVarNames_[row] = name;
        return;
    }
    // Name and value are kept as name + "|" + value: a "|" in the name would
    // move part of it into the value.
    {
        const pf::ScopedValue<bool> guard(filling_, true);
        // Puts back the last accepted name: if "R1" was changed to "R1|x", the cell reads "R1"
        // again. The guard is needed because this write sends cellChanged once more. The message
        // follows when the cell is already restored.
        setCell(SG_UserVar, row, 0, userVarNames_[row]);
    }
    pf::ui::showMessage(this, kCaption,
                        tr3("Der Name einer Anwender-Variablen darf kein \"|\" enthalten.",
                            "The name of a user variable must not contain \"|\".",
                            "Le nom d´une variable utilisateur ne doit pas contenir \"|\"."),
                        pf::ui::MsgIcon::Information);
}

void TOptionsDlg::Button4Click()
{
    // Removing a row can change the current cell, and without the guard that would run the
    // trimming and the duplicate check in the middle of the deletion.
    const pf::ScopedValue<bool> guard(filling_, true);
    const int row = std::max(0, SG_UserVar->currentRow());
    if (SG_UserVar->rowCount() <= 1) {
        setCell(SG_UserVar, 0, 0, QString());
        setCell(SG_UserVar, 0, 1, QString());
        userVarNames_ = QStringList{QString()};
    } else {
        const int r = std::min(row, SG_UserVar->rowCount() - 1);
        SG_UserVar->removeRow(r);
        // The remembered name goes with its row. If it stayed, the names below would be off by
        // one, and a rejected input would be replaced by the neighbour's name.
        if (r < userVarNames_.size())
            userVarNames_.removeAt(r);
    }
    UserVarsChanged = 1;
}

void TOptionsDlg::Button5Click()
{
    const pf::ScopedValue<bool> guard(filling_, true);
    // The count before the insertion is also the index of the new last row.
    const int r = SG_UserVar->rowCount();
    SG_UserVar->insertRow(r);
    setCell(SG_UserVar, r, 0, QString());
    setCell(SG_UserVar, r, 1, QString());
    userVarNames_ << QString();
    UserVarsChanged = 1;
}

// ------------------------------------------------------------ grid

QWidget* TOptionsDlg::buildGridPage()
{
    auto* page = new QWidget;
    auto* g = new QGridLayout(page);
    auto* l6 = named(new QLabel(tr3("Rasterweite:", "Grid distance:", "Dimension grille:"), page), "Label6");
    SE_Raster = spin(page, "SE_Raster", 1, 10000);
    l6->setBuddy(SE_Raster);
    auto* l9 = named(new QLabel(QStringLiteral("1/10 mm"), page), "Label9");
    auto* l8 = named(new QLabel(tr3("Kontrast:", "Contrast:", "Contraste:"), page), "Label8");
    CB_Kontrast = named(new QComboBox(page), "CB_Kontrast");
    l8->setBuddy(CB_Kontrast);
    CB_Kontrast->addItems(language_ == 1   ? QStringList{"Invisible", "Light", "Medium", "Strong"}
                          : language_ == 2 ? QStringList{"Invisible", "Légèrement", "Medium", "Fort"}
                                           : QStringList{"Unsichtbar", "Leicht", "Mittel", "Stark"});
    auto* l10 = named(new QLabel(tr3("Rastermarkierung:", "Subdivisions:", "Subdivisions:"), page), "Label10");
    CB_RasterMarkierung = named(new QComboBox(page), "CB_RasterMarkierung");
    l10->setBuddy(CB_RasterMarkierung);
    // The first entry turns the marking off, so index 0 has to stay "Off" and the others stand for
    // their printed number.
    CB_RasterMarkierung->addItems({language_ == 0 ? QStringLiteral("Aus") : QStringLiteral("Off"), QStringLiteral("4"),
                                   QStringLiteral("5"), QStringLiteral("10")});
    RB_LinienRaster = named(new QRadioButton(tr3("Linienraster", "Lines", "Lignes"), page), "RB_LinienRaster");
    RB_PunktRaster = named(new QRadioButton(tr3("Punktraster", "Dots", "Points"), page), "RB_PunktRaster");
    RB_LinienRaster->setChecked(true);
    g->addWidget(l6, 0, 0);
    g->addWidget(SE_Raster, 0, 1);
    g->addWidget(l9, 0, 2);
    g->addWidget(l8, 1, 0);
    g->addWidget(CB_Kontrast, 1, 1);
    g->addWidget(l10, 2, 0);
    g->addWidget(CB_RasterMarkierung, 2, 1);
    g->addWidget(RB_LinienRaster, 3, 1);
    g->addWidget(RB_PunktRaster, 4, 1);
    g->setColumnStretch(3, 1);
    g->setRowStretch(5, 1);
    // Raises a flag that nothing in these handlers clears. It reacts to value changes made by code
    // as well, since there is no guard here as there is on the dimension page.
    auto repaint = [this] { RepaintNeeded = 1; };
    connect(SE_Raster, &QSpinBox::valueChanged, this, repaint);
    connect(CB_Kontrast, &QComboBox::currentIndexChanged, this, repaint);
    connect(CB_RasterMarkierung, &QComboBox::currentIndexChanged, this, repaint);
    // One of the two exclusive buttons is enough: switching to lines also toggles RB_PunktRaster.
    connect(RB_PunktRaster, &QRadioButton::toggled, this, repaint);
    return page;
}

// ------------------------------------------------------------ dimensions

QWidget* TOptionsDlg::buildDimensionPage()
{
    auto* page = named(new QWidget, "TS_Bemassung");
    // Kept as a member because TDimensionPageLoan moves this page to another window, and
    // treeSelectionChanged looks for it in the stack to see whether it is there.
    TS_Bemassung = page;
    auto* g = new QGridLayout(page);
    g->setVerticalSpacing(3);
    // The label takes its control as buddy, so the controls are created first and the labels only
    // when the layout is filled.
    auto label = [&](const char* name, const char* de, const char* en, const char* fr, QWidget* buddy) {
        auto* l = named(new QLabel(tr3(de, en, fr), page), name);
        l->setBuddy(buddy);
        return l;
    };
    SE_Pfeilwinkel = spin(page, "SE_Pfeilwinkel", 5, 90);
    SE_Pfeilwinkel->setValue(15);
    SE_Pfeillaenge = spin(page, "SE_Pfeillaenge", 1, 99);
    SE_Pfeillaenge->setValue(30);
    CB_Nachkomma = named(new QComboBox(page), "CB_Nachkomma");
    CB_Nachkomma->addItems({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    CB_Nachkomma->setCurrentIndex(1);
    CB_DezPunkt = named(new QCheckBox(tr3("Dezimalpunkt statt Komma", "Decimal point instead of comma",
                                          "Point décimal à la place d´une virgule"),
                                      page),
                        "CB_DezPunkt");
    Col_Hilfslinie = named(new TColorList(language_, page), "Col_Hilfslinie");
    Col_Masslinie = named(new TColorList(language_, page), "Col_Masslinie");
    Col_Text = named(new TColorList(language_, page), "Col_Text");
    for (TColorList* c : {Col_Hilfslinie, Col_Masslinie, Col_Text})
        c->SetColor(pf::clGray);
    CB_BemFont = named(new TFontList(page), "CB_BemFont");
    CB_BemFont->setAccessibleName(tr3("Schriftart", "Font", "Fonte"));
    SE_BemHoehe = spin(page, "SE_BemHoehe", 1, 5000);
    SE_BemHoehe->setValue(24);
    SE_BemHoehe->setAccessibleName(tr3("Texthöhe [1/10 mm]", "Text height [1/10 mm]", "Hauteur texte [1/10 mm]"));
    CB_BemBold = named(new QCheckBox(tr3("Fett", "Bold", "Gras"), page), "CB_BemBold");
    CB_BemItalic = named(new QCheckBox(tr3("Kursiv", "Italic", "Italique"), page), "CB_BemItalic");
    P_BemVorschau = preview(page, "P_BemVorschau");
    B_BemDefault = named(new QPushButton(tr3("Defaulwerte setzen", "Set to default", "Paramètres par défaut"), page),
                         "B_BemDefault");
    B_ChangeBemassungen = named(new QPushButton(tr3("Alle Bemassungen ändern", "Assign to all dimensions",
                                                    "Assigner à toutes les dimensions"),
                                                page),
                                "B_ChangeBemassungen");

    g->addWidget(label("Label11", "Pfeilwinkel [°]:", "Arrowhead [°]:", "Tête de la flèche [°]:", SE_Pfeilwinkel), 0, 0);
    g->addWidget(SE_Pfeilwinkel, 0, 1);
    g->addWidget(label("Label12", "Pfeillänge [1/10mm]:", "Arrow length [1/10mm]:", "Longeur flèche [1/10mm]:",
                       SE_Pfeillaenge),
                 1, 0);
    g->addWidget(SE_Pfeillaenge, 1, 1);
    g->addWidget(label("Label15", "Nachkommastellen:", "Digits:", "Digits:", CB_Nachkomma), 2, 0);
    g->addWidget(CB_Nachkomma, 2, 1);
    g->addWidget(CB_DezPunkt, 3, 0, 1, 2);
    g->addWidget(label("Label13", "Hilfslinie:", "Extension line:", "Extension ligne:", Col_Hilfslinie), 0, 2);
    g->addWidget(Col_Hilfslinie, 0, 3);
    g->addWidget(label("Label16", "Maßlinie:", "Dimension line:", "Dimension ligne:", Col_Masslinie), 1, 2);
    g->addWidget(Col_Masslinie, 1, 3);
    g->addWidget(label("Label14", "Text:", "Text:", "Texte:", Col_Text), 2, 2);
    g->addWidget(Col_Text, 2, 3);
    auto* fontRow = new QHBoxLayout;
    fontRow->addWidget(CB_BemFont, 1);
    fontRow->addWidget(SE_BemHoehe);
    fontRow->addWidget(new QLabel(QStringLiteral("[1/10 mm]"), page));
    g->addLayout(fontRow, 4, 0, 1, 4);
    auto* styleRow = new QHBoxLayout;
    styleRow->addWidget(CB_BemBold);
    styleRow->addWidget(CB_BemItalic);
    styleRow->addStretch(1);
    styleRow->addWidget(P_BemVorschau);
    g->addLayout(styleRow, 5, 0, 1, 4);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(B_BemDefault);
    buttonRow->addStretch(1);
    buttonRow->addWidget(B_ChangeBemassungen);
    g->addLayout(buttonRow, 6, 0, 1, 4);
    g->setColumnStretch(3, 1);
    g->setRowStretch(7, 1);

    // Connected after the starting values are set, so building the page does not mark any control
    // as changed. Each lambda captures its own control, which lets one handler serve the whole
    // page.
    for (QSpinBox* s : {SE_Pfeilwinkel, SE_Pfeillaenge, SE_BemHoehe})
        connect(s, &QSpinBox::valueChanged, this, [this, s] { dimensionControlChanged(s); });
    // The element type is spelled out because the lists and the plain combo box are different
    // classes and no common type could be deduced.
    for (QComboBox* c : std::initializer_list<QComboBox*>{CB_Nachkomma, Col_Hilfslinie, Col_Masslinie, Col_Text,
                                                           CB_BemFont})
        connect(c, &QComboBox::currentIndexChanged, this, [this, c] { dimensionControlChanged(c); });
    for (QCheckBox* c : {CB_DezPunkt, CB_BemBold, CB_BemItalic})
        connect(c, &QCheckBox::toggled, this, [this, c] { dimensionControlChanged(c); });
    connect(B_BemDefault, &QPushButton::clicked, this, [this] { B_BemDefaultClick(); });
    connect(B_ChangeBemassungen, &QPushButton::clicked, this, [this] {
        if (OnApplyDimensionStyle)
            OnApplyDimensionStyle();
    });
    ShowDimensionPreview();
    return page;
}

// The controls that make up a dimension style, one for each field DimensionStyleFromControls
// reads. B_BemDefaultClick marks them and the end of a loan clears their marks, so a new style
// control must be added here too, or its mark would outlast the loan.
std::vector<QWidget*> TOptionsDlg::DimensionControls() const
{
    return {SE_Pfeilwinkel, SE_Pfeillaenge, CB_Nachkomma, CB_DezPunkt, Col_Hilfslinie, Col_Masslinie,
            Col_Text,       CB_BemFont,     SE_BemHoehe,  CB_BemBold,  CB_BemItalic};
}

// Reacts to user changes only; SetDimensionStyle fills the controls under filling_. The change
// mark is set while MarkChanges is on and stays even if the user returns to the old value.
void TOptionsDlg::dimensionControlChanged(QWidget* control)
{
    if (filling_)
        return;
    if (control == CB_BemFont || control == CB_BemBold || control == CB_BemItalic)
        ShowDimensionPreview();
    if (MarkChanges)
        SetChangeMark(control, true);
}

void TOptionsDlg::SetDimensionStyle(const TDimensionStyle& s)
{
    {
        const pf::ScopedValue<bool> guard(filling_, true);
        SE_Pfeilwinkel->setValue(s.ArrowAngle);
        SE_Pfeillaenge->setValue(s.ArrowLength);
        // The list holds the exponent of the stored power of ten.
        const double decimals = s.Decimals > 0 ? s.Decimals : 1;
        // A stored 100 gives log10 = 2, so index 2, two decimal places. Rounding absorbs small
        // errors of the logarithm. Zero and negative values were replaced by 1 above and give
        // index 0; 10000 would give 4 and is limited to 3, the last entry.
        CB_Nachkomma->setCurrentIndex(std::clamp(int(num::rnd(std::log10(decimals))), 0, 3));
        CB_DezPunkt->setChecked(s.DecimalPoint);
        Col_Hilfslinie->SetColor(s.HelperLineColor);
        Col_Masslinie->SetColor(s.DimLineColor);
        Col_Text->SetColor(s.TextColor);
        CB_BemFont->SelectFont(s.FontName);
        SE_BemHoehe->setValue(s.FontHeight);
        CB_BemBold->setChecked(s.FontBold);
        CB_BemItalic->setChecked(s.FontItalic);
    }
    // The handlers were silent during the filling, so the preview is brought up to date here once.
    ShowDimensionPreview();
}

TDimensionStyle TOptionsDlg::DimensionStyleFromControls() const
{
    TDimensionStyle s;
    s.ArrowAngle = SE_Pfeilwinkel->value();
    s.ArrowLength = SE_Pfeillaenge->value();
    // The reverse of SetDimensionStyle: index 2 is stored as 100, index 0 as 1. Without a
    // selection the index is -1, which counts as 0. Rounding keeps the result whole should pow()
    // fall just below it.
    s.Decimals = int32_t(num::rnd(std::pow(10.0, std::max(0, CB_Nachkomma->currentIndex()))));
    s.DecimalPoint = CB_DezPunkt->isChecked();
    s.HelperLineColor = Col_Hilfslinie->Color();
    s.DimLineColor = Col_Masslinie->Color();
    s.TextColor = Col_Text->Color();
    s.FontName = CB_BemFont->FontName().left(255);
    s.FontHeight = SE_BemHoehe->value();
    s.FontBold = CB_BemBold->isChecked();
    s.FontItalic = CB_BemItalic->isChecked();
    return s;
}

void TOptionsDlg::ShowDimensionPreview()
{
    QFont font(FreeFontFamily(CB_BemFont->FontName()));
    // A fixed size, independent of SE_BemHoehe, so that the sample fits into its field.
    font.setPointSize(14);
    font.setBold(CB_BemBold->isChecked());
    font.setItalic(CB_BemItalic->isChecked());
    P_BemVorschau->setFont(font);
    P_BemVorschau->setStyleSheet(QStringLiteral("QLabel { background: white; border: 1px solid gray; color: %1; }")
                                     .arg(QColor::fromRgb(pf::toQRgb(Col_Text->Color())).name()));
}

// Puts the default style into the controls; nothing is stored until somebody reads them. The arrow
// length of 28 and text height of 32 differ from the 30 and 24 with which the page is built.
// Decimals is a power of ten here: 10 means one decimal place.
void TOptionsDlg::B_BemDefaultClick()
{
    TDimensionStyle d;
    d.ArrowAngle = 15;
    d.ArrowLength = 28;
    d.Decimals = 10;
    d.DecimalPoint = 1;
    d.HelperLineColor = d.DimLineColor = d.TextColor = 0x808080;
    d.FontName = QStringLiteral("ARIAL");
    d.FontHeight = 32;
    d.FontBold = d.FontItalic = 0;
    // Fills the controls under filling_, so it sets no change marks itself; the loop below has to
    // do that.
    SetDimensionStyle(d);
    // Every control counts as changed, also the ones that kept their value.
    if (MarkChanges)
        for (QWidget* w : DimensionControls())
            SetChangeMark(w, true);
}

// ------------------------------------------------------------ scale

QWidget* TOptionsDlg::buildScalePage()
{
    auto* page = new QWidget;
    auto* g = new QGridLayout(page);
    auto* l17 = named(new QLabel(QStringLiteral("1 mm = "), page), "Label17");
    QFont bold = l17->font();
    bold.setBold(true);
    l17->setFont(bold);
    E_Massstab = named(new QLineEdit(QStringLiteral("1"), page), "E_Massstab");
    E_Massstab->setAccessibleName(tr3("Maßstab", "Scale", "Echelle"));
    CB_MassstabEinheit = named(new QComboBox(page), "CB_MassstabEinheit");
    CB_MassstabEinheit->setAccessibleName(tr3("Einheit", "Unit", "Unité"));
    // Index 0 must remain "mm", because Button6Click resets the unit by index.
    CB_MassstabEinheit->addItems({QStringLiteral("mm"), QStringLiteral("cm"), QStringLiteral("m"), QStringLiteral("km")});
    auto* l18 = named(new QLabel(QStringLiteral("[0,1...999]"), page), "Label18");
    l18->setStyleSheet(QStringLiteral("color: gray;"));
    auto* reset = named(new QPushButton(tr3("Zurücksetzen", "Reset", "Reset"), page), "Button6");
    g->addWidget(l17, 0, 0);
    g->addWidget(E_Massstab, 0, 1);
    g->addWidget(CB_MassstabEinheit, 0, 2);
    g->addWidget(l18, 1, 1);
    g->addWidget(reset, 2, 1);
    g->setColumnStretch(3, 1);
    g->setRowStretch(3, 1);
    // textChanged, unlike textEdited, is also sent when code sets the text, so filling the field
    // raises the flag as well.
    connect(E_Massstab, &QLineEdit::textChanged, this, [this] { RepaintNeeded = 1; });
    connect(CB_MassstabEinheit, &QComboBox::currentIndexChanged, this, [this] { RepaintNeeded = 1; });
    connect(reset, &QPushButton::clicked, this, [this] { Button6Click(); });
    return page;
}

void TOptionsDlg::Button6Click()
{
    E_Massstab->setText(QStringLiteral("1"));
    CB_MassstabEinheit->setCurrentIndex(0);
    // Set directly, because no signal comes when the scale was already 1 mm. A reset therefore
    // asks for a repaint in any case.
    RepaintNeeded = 1;
}

// ------------------------------------------------------------ autosave

QWidget* TOptionsDlg::buildAutoSavePage()
{
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    RB_AutoSave = named(new QCheckBox(tr3("Autospeichern", "Autosave", "Sauvegarde auto"), page), "RB_AutoSave");
    auto* text = named(new QLabel(tr3("Mit dieser Funktion wird Ihr Schaltplan in regelmäßigen Abständen automatisch "
                                      "mit der Endung *.BAK gespeichert.",
                                      "Use this option to save your work regulary to a backup file (*.bak)",
                                      "Utilisez cette option pour sauvegarder régulièrement votre travial dans un "
                                      "fichier backup (*.bak)"),
                                  page),
                       "Label19");
    text->setWordWrap(true);
    auto* row = new QHBoxLayout;
    L_Zyklus = named(new QLabel(tr3("Speicherzyklus:", "Interval:", "Intervalle:"), page), "L_Zyklus");
    SE_Zyklus = spin(page, "SE_Zyklus", 1, 60);
    SE_Zyklus->setSuffix(QStringLiteral(" min"));
    SE_Zyklus->setValue(5);
    L_Zyklus->setBuddy(SE_Zyklus);
    row->addWidget(L_Zyklus);
    row->addWidget(SE_Zyklus);
    row->addStretch(1);
    col->addWidget(RB_AutoSave);
    col->addWidget(text);
    col->addLayout(row);
    col->addStretch(1);
    // The interval can be changed only while autosaving is on; its value is kept while it is off.
    connect(RB_AutoSave, &QCheckBox::toggled, this, [this](bool on) {
        SE_Zyklus->setEnabled(on);
        L_Zyklus->setEnabled(on);
    });
    // toggled is sent on a change only, so the state that fits the unchecked box is set by hand.
    SE_Zyklus->setEnabled(false);
    L_Zyklus->setEnabled(false);
    return page;
}

// ------------------------------------------------------------ loan

TDimensionPageLoan::TDimensionPageLoan(TOptionsDlg& owner, QWidget* host) : owner_(owner)
{
    // Takes the dimension page out of the settings dialog and places it in another window until
    // this object is destroyed. The loan keeps a reference to the dialog, which must therefore
    // outlive it.
    QWidget* page = owner.TS_Bemassung;
    // Visibility and current page are read before the removal, because taking a page out changes
    // both.
    wasHidden_ = page->isHidden();
    currentPage_ = owner.PageControl->currentIndex();
    // removeWidget takes the page out of the stack without deleting it. From setParent on it
    // belongs to the host and would be destroyed with it, so the loan must end while the host
    // still exists.
    owner.PageControl->removeWidget(page);
    page->setParent(host);
    if (host->layout())
        host->layout()->addWidget(page);
    owner.B_ChangeBemassungen->hide();
    // setParent hides a widget, so the page has to be shown again in its new place.
    page->show();
}

TDimensionPageLoan::~TDimensionPageLoan()
{
    QWidget* page = owner_.TS_Bemassung;
    // Marks belong to the loan: they are cleared and MarkChanges is switched off before the page
    // goes back, so the settings dialog shows it without them.
    for (QWidget* w : owner_.DimensionControls())
        SetChangeMark(w, false);
    owner_.MarkChanges = 0;
    if (page->parentWidget() && page->parentWidget()->layout())
        page->parentWidget()->layout()->removeWidget(page);
    // Back at its old index, so that tree rows and stack places agree again; the stack becomes its
    // parent once more. Only now does the saved page number fit: the scale page, saved as 8, sat
    // at 7 during the loan and is at 8 again.
    owner_.PageControl->insertWidget(TOptionsDlg::DimensionPage, page);
    owner_.PageControl->setCurrentIndex(currentPage_);
    // After setCurrentIndex, which may itself show or hide pages, so that the state found at the
    // start is the one that remains.
    page->setHidden(wasHidden_);
    owner_.B_ChangeBemassungen->show();
}

}  // namespace wirla
