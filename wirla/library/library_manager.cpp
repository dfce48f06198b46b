// The library manager (TBiboVerwaltenDlg): copying, moving and deleting
// library files between two folders.
#include "wirla/library/library_manager.h"

#include "platform/errors.h"
#include "platform/ui/accessible_names.h"
#include "platform/ui/help.h"
#include "platform/ui/message_box.h"
#include "wirla/elements/geometry.h"
#include "wirla/library/library_files.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace wirla {

// Builds two mirrored columns, index 0 left and 1 right, each with a folder combo, a path label, a
// file list and a delete button, and puts the copy and move buttons between them. A combo change
// refills its side through FillSide, and a selection change only refreshes the buttons. The
// commands read the selected paths, act on the files and then fill both sides again from disk, so
// the lists hold no state of their own beyond the selection. The combo items stand in the order of
// folders_, which lets folderOf use the combo index directly.
TBiboVerwaltenDlg::TBiboVerwaltenDlg(const std::vector<TBiboEintrag>& folders, int language, QWidget* parent)
    : QDialog(parent), folders_(folders), language_(language)
{
    setObjectName(QStringLiteral("BiboVerwaltenDlg"));
    setWindowTitle(tr3("Bibliotheken verwalten", "Manage libraries", "Administration librairies"));
    auto* grid = new QGridLayout(this);
    const char* titles[2][3] = {{"Bibliothek 1", "Library 1", "Librairie 1"}, {"Bibliothek 2", "Library 2", "Librairie 2"}};
    for (int side = 0; side < 2; ++side) {
        const int col = side == 0 ? 0 : 2;
        auto* title = new QLabel(tr3(titles[side][0], titles[side][1], titles[side][2]), this);
        grid->addWidget(title, 0, col);
        CB_Bibo[side] = new QComboBox(this);
        CB_Bibo[side]->setObjectName(QStringLiteral("CB_Bibo%1").arg(side + 1));
        CB_Bibo[side]->setAccessibleName(title->text());
        for (const TBiboEintrag& f : folders_)
            CB_Bibo[side]->addItem(f.Name);
        grid->addWidget(CB_Bibo[side], 1, col);
        L_Path[side] = new QLabel(this);
        L_Path[side]->setObjectName(QStringLiteral("L_Path%1").arg(side + 1));
        grid->addWidget(L_Path[side], 2, col);
        LB_Bibo[side] = new QTreeWidget(this);
        LB_Bibo[side]->setObjectName(QStringLiteral("LB_Bibo%1").arg(side + 1));
        LB_Bibo[side]->setAccessibleName(title->text());
        LB_Bibo[side]->setColumnCount(3);
        LB_Bibo[side]->setHeaderHidden(true);
        // Column 2 holds the absolute path of the row. It stays hidden, but selectedPaths reads
        // it, so the column must not be dropped.
        LB_Bibo[side]->setColumnHidden(2, true);
        LB_Bibo[side]->setRootIsDecorated(false);
        LB_Bibo[side]->setSelectionMode(QAbstractItemView::ExtendedSelection);
        // Rows arrive sorted by file name, but the tree keeps them sorted by column 0, the library
        // name. A row's position therefore says nothing about the order in which it was added.
        LB_Bibo[side]->setSortingEnabled(true);
        LB_Bibo[side]->sortByColumn(0, Qt::AscendingOrder);
        grid->addWidget(LB_Bibo[side], 3, col);
        B_Delete[side] = new QPushButton(tr3("Löschen", "Delete", "Effacer"), this);
        B_Delete[side]->setObjectName(QStringLiteral("B_Delete%1").arg(side + 1));
        grid->addWidget(B_Delete[side], 4, col);
        // Connected after the combo is filled: the first addItem selects row 0 and would otherwise
        // run FillSide before the lists and buttons exist.
        connect(CB_Bibo[side], qOverload<int>(&QComboBox::currentIndexChanged), this, [this, side] { FillSide(side); });
        connect(LB_Bibo[side], &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
        connect(B_Delete[side], &QPushButton::clicked, this, [this, side] { DeleteSelected(side); });
    }
    auto* middle = new QVBoxLayout;
    auto button = [&](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        middle->addWidget(b);
        return b;
    };
    const QString copy = tr3("Kopieren", "Copy", "Copier"), move = tr3("Verschieben", "Move", "Déplacer");
    middle->addStretch(1);
    B_Copy12 = button("B_Copy12", copy + QStringLiteral(" >>"));
    B_Move12 = button("B_Move12", move + QStringLiteral(" >>"));
    middle->addSpacing(12);
    B_Copy21 = button("B_Copy21", QStringLiteral("<< ") + copy);
    B_Move21 = button("B_Move21", QStringLiteral("<< ") + move);
    middle->addStretch(1);
    grid->addLayout(middle, 3, 1);
    connect(B_Copy12, &QPushButton::clicked, this, [this] { Transfer(0, false); });
    connect(B_Move12, &QPushButton::clicked, this, [this] { Transfer(0, true); });
    connect(B_Copy21, &QPushButton::clicked, this, [this] { Transfer(1, false); });
    connect(B_Move21, &QPushButton::clicked, this, [this] { Transfer(1, true); });
    B_Close = new QPushButton(tr3("&Schliessen", "&Close", "&Fermer"), this);
    B_Close->setObjectName(QStringLiteral("B_Close"));
    connect(B_Close, &QPushButton::clicked, this, &QDialog::accept);
    grid->addWidget(B_Close, 5, 2, Qt::AlignRight);

    // With two or more folders the sides start on different ones, so that transfers are possible
    // at once. With one folder both show index 0 and the transfer buttons stay disabled. With none
    // both are at -1.
    CB_Bibo[0]->setCurrentIndex(folders_.empty() ? -1 : 0);
    CB_Bibo[1]->setCurrentIndex(folders_.size() > 1 ? 1 : folders_.empty() ? -1 : 0);
    // Filled explicitly, because setCurrentIndex sends no signal when the index is already the
    // current one, as for the left combo at 0.
    FillSide(0);
    FillSide(1);
    // Climbs the parents to the first QMainWindow, since the dialog may have been opened from a
    // nested widget. main ends as null when there is none.
    OnHelpRequest = [this](int topic) {
        QWidget* main = parentWidget();
        while (main && !qobject_cast<QMainWindow*>(main))
            main = main->parentWidget();
        pf::ui::RequestHelpTopic(main, topic);
    };
    // The handler is looked up at each request, so a caller may replace OnHelpRequest later, or
    // empty it to turn the request into a no-op.
    pf::ui::InstallHelpButton(this, [this] {
        if (OnHelpRequest)
            OnHelpRequest(HelpTopic);
    });
    pf::ui::NameControls(this);
}

QString TBiboVerwaltenDlg::tr3(const char* de, const char* en, const char* fr) const
{
    // 1 selects English and 2 French. Other values, the default 0 among them, give German. The
    // texts are UTF-8 literals, hence fromUtf8.
    return QString::fromUtf8(language_ == 1 ? en : language_ == 2 ? fr : de);
}

QString TBiboVerwaltenDlg::folderOf(int side) const
{
    // An empty combo reports -1, and the range test turns that into an empty string, which
    // FillSide takes as "no folder". The path comes back with a trailing slash.
    const int i = CB_Bibo[side]->currentIndex();
    return i >= 0 && i < int(folders_.size()) ? WithTrailingSlash(folders_[i].Path) : QString();
}

void TBiboVerwaltenDlg::FillSide(int side)
{
    QTreeWidget* list = LB_Bibo[side];
    // The old rows go first, and their selection with them. That is why the function ends in
    // UpdateButtons even when the folder is empty.
    list->clear();
    const QString folder = folderOf(side);
    L_Path[side]->setText(folder.toLower());
    L_Path[side]->setToolTip(folder.toLower());
    if (!folder.isEmpty()) {
        // Unreadable files are listed too (without a name): they can still be moved or deleted.
        const QDir dir(folder);
        for (const QFileInfo& fi : dir.entryInfoList(QDir::Files, QDir::Name)) {
            // suffix() is the part after the last dot, so "a.b.lib" and "A.LIB" both pass and
            // "a.lib.bak" does not.
            if (fi.suffix().compare(QLatin1String("LIB"), Qt::CaseInsensitive) != 0)
                continue;
            QString name;
            // The error is caught for each file, so one damaged library costs only its name and
            // the loop goes on with the next.
            try {
                name = ReadLibraryName(fi.absoluteFilePath());
            } catch (const pf::Error&) {
                name = QStringLiteral("?");
            }
            list->addTopLevelItem(new QTreeWidgetItem({name, fi.fileName(), fi.absoluteFilePath()}));
        }
    }
    UpdateButtons();
}

QStringList TBiboVerwaltenDlg::selectedPaths(int side) const
{
    // Returns plain path strings, not items: the callers refill the lists afterwards, which
    // destroys the items.
    QStringList out;
    for (int i = 0; i < LB_Bibo[side]->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = LB_Bibo[side]->topLevelItem(i);
        if (item->isSelected())
            out << item->text(2);
    }
    return out;
}

QStringList TBiboVerwaltenDlg::FileNames(int side) const
{
    QStringList out;
    for (int i = 0; i < LB_Bibo[side]->topLevelItemCount(); ++i)
        out << LB_Bibo[side]->topLevelItem(i)->text(1);
    return out;
}

void TBiboVerwaltenDlg::SelectFiles(int side, const QStringList& fileNames)
{
    for (int i = 0; i < LB_Bibo[side]->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = LB_Bibo[side]->topLevelItem(i);
        // Sets the state of every row, so rows that are not named lose their selection. The names
        // are compared case-sensitively with column 1, and a name without a row has no effect.
        item->setSelected(fileNames.contains(item->text(1)));
    }
}

void TBiboVerwaltenDlg::UpdateButtons()
{
    // Copying and moving need two different combo entries. Deleting concerns one side alone, so it
    // depends only on that side's selection.
    const bool different = CB_Bibo[0]->currentIndex() != CB_Bibo[1]->currentIndex();
    const bool sel0 = !selectedPaths(0).isEmpty(), sel1 = !selectedPaths(1).isEmpty();
    B_Copy12->setEnabled(different && sel0);
    B_Move12->setEnabled(different && sel0);
    B_Copy21->setEnabled(different && sel1);
    B_Move21->setEnabled(different && sel1);
    B_Delete[0]->setEnabled(sel0);
    B_Delete[1]->setEnabled(sel1);
}

void TBiboVerwaltenDlg::Transfer(int from, bool move)
{
    // The other side: 0 becomes 1 and 1 becomes 0.
    const int to = 1 - from;
    // Repeats the test of UpdateButtons, because Transfer is public and can be called without a
    // button.
    if (CB_Bibo[0]->currentIndex() == CB_Bibo[1]->currentIndex())
        return;
    // The selection is read before the lists are refilled. Each source gets its own result, so one
    // failure does not hide how the others went.
    const auto results = TransferLibraries(selectedPaths(from), folderOf(to), move);
    QStringList failed;
    for (const TTransferResult& r : results)
        if (!r.Ok)
            failed << r.Source + QStringLiteral(": ") + r.Error;
    // Both sides are read again, since a move changes both folders. This happens before the
    // message, so the lists behind it already show the new state.
    FillSide(0);
    FillSide(1);
    if (!failed.isEmpty())
        pf::ui::showMessage(this, QStringLiteral("Wirla"),
                            tr3("Diese Dateien konnten nicht übertragen werden:", "These files could not be transferred:",
                                "Ces fichiers n´ont pas pu être transférés :") +
                                u'\r' + failed.join(u'\r'),
                            pf::ui::MsgIcon::Error);
}

void TBiboVerwaltenDlg::DeleteSelected(int side)
{
    QStringList failed;
    // The list of paths is taken once, before the first question, and each file is then asked
    // about separately. Answering No skips that file and goes on to the next.
    for (const QString& path : selectedPaths(side)) {
        const QString q = u'"' + path + u'"';
        const QString text = language_ == 1   ? QStringLiteral("Delete file %1 ?")
                             : language_ == 2 ? QStringLiteral("Effacer %1 ?")
                                              : QStringLiteral("Datei %1 wirklich löschen?");
        // No is the default button, so a stray Enter deletes nothing.
        if (pf::ui::ask(this, QStringLiteral("Wirla"), text.arg(q), pf::ui::Yes | pf::ui::No, pf::ui::No) != pf::ui::Yes)
            continue;
        QString error;
        // Failures are collected and shown together after the loop, so that an undeletable file
        // does not interrupt the remaining questions.
        if (!DeleteLibraryFile(path, error))
            failed << path + QStringLiteral(": ") + error;
    }
    // Both sides are filled again because the two combos may show the same folder.
    FillSide(0);
    FillSide(1);
    if (!failed.isEmpty())
        pf::ui::showMessage(this, QStringLiteral("Wirla"),
                            tr3("Diese Dateien konnten nicht gelöscht werden:", "These files could not be deleted:",
                                "Ces fichiers n´ont pas pu être effacés :") +
                                u'\r' + failed.join(u'\r'),
                            pf::ui::MsgIcon::Error);
}

}  // namespace wirla
