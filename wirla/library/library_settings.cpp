// The settings dialog's library page joined to the library panel and the
// library manager.
#include "wirla/library/library_settings.h"

#include "wirla/dialogs/settings_transfer.h"
#include "wirla/library/library_manager.h"
#include "wirla/library/library_panel.h"
#include "wirla/window/form1.h"

#include <QComboBox>

namespace wirla {

void ConnectLibrarySettings(TForm1& form)
{
    auto* panel = form.findChild<TLibraryPanel*>();
    if (!panel)
        return;
    TSettingsTransfer& transfer = SettingsTransfer(form);
    // The dialog edits the main window's entries; the panel keeps a copy.
    transfer.OnLibraryFoldersEdited = [panel, &form] {
        panel->LibraryFolders = form.Settings.LibraryFolders;
        panel->ActiveLibraryFolder = form.Settings.ActiveLibraryFolder;
    };
    transfer.OnSelectLibraryFolder = [panel, &form](int index) {
        panel->LibraryFolders = form.Settings.LibraryFolders;
        panel->SelectLibraryFolder(index);
        if (panel->CB_Bibo->count() > 0) {
            panel->CB_Bibo->setCurrentIndex(0);
            panel->CB_BiboChange();
        }
    };
    transfer.OnManageLibraries = [panel, &form, &transfer] {
        TBiboVerwaltenDlg dlg(form.Settings.LibraryFolders, form.Language, &transfer.Dialog());
        dlg.exec();
        // Files may have moved in or out of the folder the panel shows.
        const int chosen = panel->CB_Bibo->currentIndex();
        const QString file = chosen >= 0 && chosen < panel->LibraryFiles.size() ? panel->LibraryFiles[chosen] : QString();
        panel->ListLibraries();
        if (panel->CB_Bibo->count() > 0) {
            panel->CB_Bibo->setCurrentIndex(std::max<int>(0, int(panel->LibraryFiles.indexOf(file))));
            panel->CB_BiboChange();
        }
    };
    transfer.OnRepaintLibrary = [panel] { panel->RefreshView(); };
    panel->OnManageLibraries = [&transfer] { transfer.ShowOptionsDialog(2); };
}

}  // namespace wirla
