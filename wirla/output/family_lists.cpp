// The contact list, link list and parent/child tree windows of the component
// menu.
#include "wirla/output/family_lists.h"

#include "platform/language.h"
#include "platform/ui/accessible_names.h"
#include "platform/ui/column_widths.h"
#include "platform/ui/message_box.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace wirla {

namespace {
// Shows rows or a tree handed in by the caller and copies them to the clipboard as text.
// TGridListDlg serves both the contact list and the link list, which differ only in the captions
// given by the two factory functions; ContactRows cuts contact lines into the cells that SetRows
// expects. TChildlisteDlg keeps its own copy of the tree, and when an option changes the content
// it asks for a new one through OnRebuild. Both windows get their bottom button row from closeRow.
QString tr3(int language, const char* de, const char* en, const char* fr) { return pf::Tr3(language, de, en, fr); }

// The returned layout has no parent yet; the caller's addLayout takes it over. The buttons belong
// to dlg from the start, and dlg is also the context of the connections, so they end with it.
QHBoxLayout* closeRow(QDialog* dlg, int language, const QString& clipboardCaption, const std::function<void()>& copy)
{
    auto* row = new QHBoxLayout;
    auto* clip = new QPushButton(clipboardCaption, dlg);
    clip->setObjectName(QStringLiteral("B_Clipboard"));
    auto* close = new QPushButton(tr3(language, "&Schliessen", "&Close", "&Fermer"), dlg);
    close->setObjectName(QStringLiteral("B_Close"));
    row->addWidget(clip);
    row->addStretch(1);
    row->addWidget(close);
    QObject::connect(clip, &QPushButton::clicked, dlg, copy);
    QObject::connect(close, &QPushButton::clicked, dlg, &QDialog::accept);
    return row;
}

// Adds the nodes depth first, each before its children, which keeps the order of the vectors. A
// null parent makes top-level items; the recursion passes the new item, so deeper levels hang
// below it.
void addNodes(QTreeWidgetItem* parent, QTreeWidget* tree, const std::vector<TTreeNode>& nodes)
{
    for (const TTreeNode& n : nodes) {
        auto* item = parent ? new QTreeWidgetItem(parent, {n.Text}) : new QTreeWidgetItem(tree, {n.Text});
        addNodes(item, tree, n.Children);
    }
}
}  // namespace

TGridListDlg::TGridListDlg(const QString& objectName, const QString& caption, const QStringList& headers,
                           const QString& copiedMessage, int language, QWidget* parent)
    : QDialog(parent), copiedMessage_(copiedMessage)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    resize(640, 400);
    auto* layout = new QVBoxLayout(this);
    SG1 = new QTableWidget(this);
    SG1->setObjectName(QStringLiteral("SG1"));
    SG1->setAccessibleName(caption);
    SG1->setColumnCount(int(headers.size()));
    SG1->setHorizontalHeaderLabels(headers);
    pf::ui::WidenSectionsToCaptions(SG1->horizontalHeader());
    SG1->setSelectionBehavior(QAbstractItemView::SelectRows);
    SG1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SG1->horizontalHeader()->setSectionsMovable(true);
    SG1->verticalHeader()->setVisible(false);
    layout->addWidget(SG1, 1);
    layout->addLayout(closeRow(this, language, tr3(language, "&Zwischenablage...", "Clip&board", "&Presse-papiers"),
                               [this] { CopyToClipboard(); }));
    pf::ui::NameControls(this);
}

// Replaces the whole content. A row shorter than the header is filled up with empty cells and
// surplus cells are dropped: with four columns, a row of three gets an empty fourth.
void TGridListDlg::SetRows(const std::vector<QStringList>& rows)
{
    SG1->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < SG1->columnCount(); ++c)
            SG1->setItem(r, c, new QTableWidgetItem(c < rows[size_t(r)].size() ? rows[size_t(r)][c] : QString()));
    fitLastColumn();
}

// Reads the cells by logical column, so moving columns on screen does not change the text. The
// header is left out, and each row ends with CR LF, the last one included.
QString TGridListDlg::ClipboardText() const
{
    QString out;
    for (int r = 0; r < SG1->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < SG1->columnCount(); ++c)
            cells << (SG1->item(r, c) ? SG1->item(r, c)->text() : QString());
        out += cells.join(u'\t') + QStringLiteral("\r\n");
    }
    return out;
}

void TGridListDlg::CopyToClipboard()
{
    QApplication::clipboard()->setText(ClipboardText());
    pf::ui::showMessage(this, QStringLiteral("Wirla"), copiedMessage_);
}

void TGridListDlg::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    fitLastColumn();
}

// Rows may be set before the window is first laid out, when the width of the viewport is not
// final; the fit is therefore repeated on showing.
void TGridListDlg::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    fitLastColumn();
}

// Gives the last column what the others leave, but at least 60 pixels. With a viewport of 620 and
// three columns of 100 before it, it gets 320; if those three take 600 together, it gets 60 and
// the grid scrolls sideways. Columns count in logical order, so the same one stretches after the
// user has moved it.
void TGridListDlg::fitLastColumn()
{
    const int last = SG1->columnCount() - 1;
    if (last < 0)
        return;
    int used = 0;
    for (int c = 0; c < last; ++c)
        used += SG1->columnWidth(c);
    SG1->setColumnWidth(last, std::max(60, SG1->viewport()->width() - used));
}

std::vector<QStringList> ContactRows(const QStringList& lines)
{
    std::vector<QStringList> rows;
    for (const QString& l : lines) {
        QStringList cells = l.split(u'\t');
        // Everything after the third TAB belongs to the name, so surplus pieces are joined on
        // again: "1", "K1", "13", "A", "B" becomes four cells, the last holding A TAB B. Lines
        // with fewer cells stay short and SetRows fills them up.
        while (cells.size() > 4)
            cells[3] += u'\t' + cells.takeAt(4);
        rows.push_back(cells);
    }
    return rows;
}

// The captions must keep the order of the cells from ContactRows. The window is created on the
// heap; with a null parent the caller has to delete it.
TGridListDlg* NewKontaktListeDlg(int language, QWidget* parent)
{
    return new TGridListDlg(
        QStringLiteral("KontaktListeDlg"), tr3(language, "Kontaktliste", "Contact list", "Liste de contacts"),
        {tr3(language, "Blatt", "Page", "Page"), tr3(language, "Bauteil", "Component", "Composant"),
         tr3(language, "Kontakt", "Contact", "Contact"), tr3(language, "Name", "Name", "Nom")},
        tr3(language, "Die Kontaktdaten wurden in die Zwischenablage kopiert", "The contact data is now in the clipboard",
            "Les données du contact sont maintenant dans le presse-papiers"),
        language, parent);
}

// Five columns: page and link text on both sides of an arrow column. The rows for SetRows must
// therefore carry a cell for the arrow too.
TGridListDlg* NewLinkListeDlg(int language, QWidget* parent)
{
    return new TGridListDlg(QStringLiteral("LinkListeDlg"), tr3(language, "Linkliste", "Link list", "Liste de liens"),
                            {tr3(language, "Blatt", "Page", "Page"), tr3(language, "Linktext", "Link", "Lien"),
                             QStringLiteral("->"), tr3(language, "Blatt", "Page", "Page"),
                             tr3(language, "Linktext", "Link", "Lien")},
                            tr3(language, "Die Linkliste wurde in die Zwischenablage kopiert",
                                "The link list is now in the clipboard",
                                "La liste des liaison est maintenant dans le presse-papiers"),
                            language, parent);
}

TChildlisteDlg::TChildlisteDlg(int language, QWidget* parent) : QDialog(parent), language_(language)
{
    setObjectName(QStringLiteral("ChildlisteDlg"));
    setWindowTitle(tr3(language, "Parent-Child-Liste", "Parent-Child list", "Liste Parent-Enfant"));
    resize(480, 480);
    auto* layout = new QVBoxLayout(this);
    auto* options = new QHBoxLayout;
    CB_CurrentPage = new QCheckBox(tr3(language, "Nur aktuelle Seite", "Only current page", "Seulement page courante"), this);
    CB_CurrentPage->setObjectName(QStringLiteral("CB_CurrentPage"));
    CB_Contacts = new QCheckBox(tr3(language, "Kontake anzeigen", "Show contacts", "Montrer contacts"), this);
    CB_Contacts->setObjectName(QStringLiteral("CB_Contacts"));
    CB_Expand = new QCheckBox(tr3(language, "Ausgeklappt", "Full expand", "Expension totale"), this);
    CB_Expand->setObjectName(QStringLiteral("CB_Expand"));
    options->addWidget(CB_CurrentPage);
    options->addWidget(CB_Contacts);
    options->addWidget(CB_Expand);
    layout->addLayout(options);
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setAccessibleName(windowTitle());
    TreeView1->setHeaderHidden(true);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(TreeView1, 1);
    layout->addLayout(closeRow(this, language, tr3(language, "&Zwischenablage...", "Clipboard...", "Presse-Papiers..."),
                               [this] { CopyToClipboard(); }));
    // The window cannot rebuild the tree itself; the handler gets the window, can read its check
    // boxes and hand over a new tree with SetTree.
    auto rebuild = [this] {
        if (OnRebuild)
            OnRebuild(*this);
    };
    // clicked, unlike toggled, comes only from the user, so presetting the boxes in code does not
    // ask for a rebuild.
    connect(CB_CurrentPage, &QCheckBox::clicked, this, rebuild);
    connect(CB_Contacts, &QCheckBox::clicked, this, rebuild);
    // Expanding changes only the view, so the tree is kept and OnRebuild is not called.
    connect(CB_Expand, &QCheckBox::clicked, this, [this] {
        applyExpand();
        if (!CB_Expand->isChecked())
            TreeView1->clearSelection();
        TreeView1->setFocus();
    });
    pf::ui::NameControls(this);
}

// The copy is kept for the clipboard. New items start collapsed, so the state of CB_Expand has to
// be applied again after each filling.
void TChildlisteDlg::SetTree(const std::vector<TTreeNode>& tree)
{
    tree_ = tree;
    TreeView1->clear();
    addNodes(nullptr, TreeView1, tree_);
    applyExpand();
    // An empty tree has no first item to scroll to.
    if (TreeView1->topLevelItemCount() > 0)
        TreeView1->scrollToItem(TreeView1->topLevelItem(0));
}

void TChildlisteDlg::applyExpand()
{
    if (CB_Expand->isChecked())
        TreeView1->expandAll();
    else
        TreeView1->collapseAll();
}

void TChildlisteDlg::CopyToClipboard()
{
    // With nothing to copy the clipboard keeps its content and no message appears.
    if (tree_.empty())
        return;
    // The text is made from the stored tree and not from the view, so collapsed branches make no
    // difference to it.
    QApplication::clipboard()->setText(ChildTreeText(tree_));
    pf::ui::showMessage(this, QStringLiteral("Wirla"),
                        tr3(language_, "Die Daten wurden in die Zwischenablage kopiert", "The data is now in the clipboard",
                            "Les données sont maintenant dans le presse-papiers"));
}

}  // namespace wirla
