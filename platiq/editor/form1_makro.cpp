// The main window's side of the macro library: the panel in its host, the
// commands that reach it, and the start and end of a session with it.
#include "platiq/editor/form1.h"
#include "platiq/editor/makro_panel.h"
#include "platiq/editor/panel_splitter.h"

#include <QAction>
#include <QDir>
#include <QLayout>
#include <QMenu>
#include <QTreeWidget>

namespace plq {

void TForm1::BuildMakroPanel(QWidget* host)
{
    MakroPanel = new TMakroPanel(this, host);
    host->layout()->addWidget(MakroPanel);
    // The sizes the settings give are applied at the first splash tick.
    host->setFixedWidth(settings_.MakroBreite);
    MakroPanel->Splitter3->SetPanelSize(settings_.MakroHoehe);
    SetCommand(QStringLiteral("Makrospeichern1"), [this] { MakroPanel->Makrospeichern1Click(); });
    const auto toggle = [this, host] {
        const bool show = host->isHidden();
        host->setVisible(show);
        if (QAction* a = Action(QStringLiteral("Makrofenster1")))
            a->setChecked(show);
    };
    SetCommand(QStringLiteral("Makrofenster1"), toggle);
    SetCommand(QStringLiteral("TB_Makro"), toggle);

    // The macro tree's own menu: what its keys and buttons do, at the pointer.
    auto* popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("MakroPopup"));
    QTreeWidget* tree = MakroPanel->TV_Makros;
    AddAction(popup, "MakroUmbenennen1", [tree] {
        if (QTreeWidgetItem* node = tree->currentItem())
            tree->editItem(node);
    });
    AddAction(popup, "MakroLoeschen1", [this] { MakroPanel->B_MakroLoeschenClick(); });
    popup->addSeparator();
    AddAction(popup, "MakroAktualisieren1", [this] { MakroPanel->ScanMakroFolder(); });
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tree, &QTreeWidget::customContextMenuRequested, this, [tree, popup](const QPoint& p) {
        if (QTreeWidgetItem* node = tree->itemAt(p))
            tree->setCurrentItem(node);
        popup->popup(tree->viewport()->mapToGlobal(p));
    });
}

void TForm1::StartMakroLibrary()
{
    if (!MakroPanel)
        return;
    // The library's root is made on the first start, so that the macros
    // saved there show in the tree.
    if (!settings_.MakroDir.isEmpty())
        QDir().mkpath(settings_.MakroDir);
    MakroPanel->Library.MakroDir = settings_.MakroDir;
    MakroPanel->ScanMakroFolder();
    MakroPanel->SelectMakroNode(settings_.MakroOrdner);
}

void TForm1::LeaveMakroLibrary()
{
    if (!MakroPanel)
        return;
    MakroPanel->Leave();
    settings_.MakroOrdner = MakroPanel->SelectedMakroPath();
}

}  // namespace plq
