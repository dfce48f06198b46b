/*
 * Connects the Gerber import dialog to the main window: one command shows the dialog, then turns
 * its files into elements on a board. ImportChosenFiles prepares a new or emptied board in
 * G.Objekte, loads the slots into it, optionally joins tracks, fits the board and refreshes the
 * window. The preview callback works on the dialog's own slot lists instead and leaves the board
 * alone.
 */
#include "platiq/cam/ui/gerber_import_commands.h"

#include "platform/color.h"
#include "platform/language.h"
#include "platform/ui/help.h"
#include "platform/ui/message_box.h"
#include "platiq/cam/gerber_import_flow.h"
#include "platiq/cam/ui/gerber_import_dlg.h"
#include "platiq/editor/form1.h"
#include "platiq/model/objekt_list.h"
#include "platiq/model/panel_services.h"
#include "platiq/model/platine.h"
#include "platiq/model/undo.h"
#include "platiq/model/view_state.h"

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QFrame>
#include <QLabel>

namespace plq {

namespace {

// The layer painted on top while a slot's file is being chosen.
int PreviewLayer(int slot)
{
    // Slots 1 and 2 put layer 1 on top, 3 and 4 layer 3, and 5 to 7 their own. The rest give 0,
    // including the -1 that stands for no slot being chosen.
    switch (slot) {
    case 1:
    case 2:
        return 1;
    case 3:
    case 4:
        return 3;
    case 5:
    case 6:
    case 7:
        return slot;
    default:
        return 0;
    }
}

// Restores the cursor in the destructor, so an exception during the import cannot leave the wait
// cursor behind.
class TWaitCursor {
public:
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

void PreviewGerberImport(TGerberImport_Dlg& dlg)
{
    // Leaves the picture as the dialog filled it, so the dialog can draw its cross there.
    if (dlg.ElementCount() == 0)
        return;
    const int layer = PreviewLayer(dlg.ChoosingSlot);
    dlg.WithCombined([&dlg, layer](TObjektList& all) {
        dlg.PreviewImage() = RenderImportPreview(all, dlg.PreviewImage().size(), layer);
        dlg.L_Size->setText(ImportSizeText(G.Language, all));
    });
}

TGerberImportCommands::TGerberImportCommands(TForm1& form) : QObject(&form), form_(form)
{
    setObjectName(QStringLiteral("GerberImportCommands"));
    GerberImport_Dlg = new TGerberImport_Dlg(&form);
    GerberImport_Dlg->OnPreview = PreviewGerberImport;
    GerberImport_Dlg->OnHelpRequest = [&form](int topic) {
        pf::ui::ShowHelpPage(&form, QStringLiteral("Platiq"), QString::number(topic), G.Language);
    };
    form.SetCommand(QStringLiteral("GerberImportieren1"), [this] {
        form_.SelectStandardTool();
        RunGerberImport();
    });
}

void TGerberImportCommands::RunGerberImport()
{
    TGerberImport_Dlg& dlg = *GerberImport_Dlg;
    // The dialog is reused, so colours changed since the last import have to be fetched again.
    dlg.UpdateSwatches();
    dlg.UpdateDrillFormat();
    if ((RunModal ? RunModal(dlg) : dlg.exec()) != QDialog::Accepted)
        return;
    ImportChosenFiles();
}

void TGerberImportCommands::ImportChosenFiles()
{
    TGerberImport_Dlg& dlg = *GerberImport_Dlg;
    form_.RepaintBoard();
    const int l = G.Language;
    if (dlg.RB_NeuePlatine->isChecked()) {
        AddPlatine(QStringLiteral("XGerber"), 1600000, 1000000);
    } else if (!G.Objekte.Empty()) {
        const QString question =
            pf::Tr3(l, "Alle Elemente auf der aktuellen Platine werden gelöscht.\r\rMöchten Sie fortfahren?",
                    "All elements on the current board will be deleted.\r\rDo you want to continue?",
                    "Tous les éléments de la carte courante seront effacés.\r\rDésirez-vous continuer?");
        // Asked before anything is deleted; any answer but Ok leaves the board as it was.
        if (pf::ui::ask(&form_, QStringLiteral("Platiq"), question, pf::ui::Ok | pf::ui::Cancel, pf::ui::Ok) !=
            pf::ui::Ok)
            return;
        ClearObjektList(G.Objekte);
    }
    TImportOutcome outcome;
    {
        TWaitCursor wait;
        // Brings Drill in line with the controls even when this method is called without the
        // dialog having run.
        dlg.UpdateDrillFormat();
        outcome = ImportAllSlots(dlg.Files(), dlg.Drill, G.Objekte);
        if (dlg.CB_OptimizeTracks->isChecked())
            JoinImportedTracks(G.Objekte, Panels().Progress, [] { PushUndo(); });
        FitImportedBoard(G.Objekte);
        form_.ResizeBoardView();
        form_.ZoomToBoard();
        form_.UpdateCommandStates();
        G.Modified = 1;
        form_.UpdateCaption();
    }
    form_.RepaintBoard();
    // Stands outside the block above so that the message appears with the normal cursor.
    if (!outcome.Failures.empty())
        pf::ui::showMessage(&form_, QStringLiteral("Gerber-Import"), ImportFailureText(l, outcome.Failures),
                            pf::ui::MsgIcon::Warning);
}

TGerberImportCommands* AttachGerberImport(TForm1& form) { return new TGerberImportCommands(form); }

}  // namespace plq
