// The attach sequence: every unit the main window does not link gives it its
// commands, dialogs and panels here, in one go.
#include "wirla/app/attach_all.h"

#include "wirla/dialogs/component_dlg.h"
#include "wirla/window/form1.h"
#include "wirla/dialogs/property_dialogs.h"
#include "wirla/page/special_shapes.h"
#include "wirla/library/library_panel.h"
#include "wirla/output/print_export_commands.h"
#include "wirla/dialogs/settings_transfer.h"
#include "wirla/library/library_settings.h"
#include "wirla/output/parts_commands.h"

namespace wirla {

void AttachAll(TForm1& form)
{
    form.AttachInOneGo([&form] {
        AttachLibraryPanel(form);
        RegisterPropertyDialogs(form);
        RegisterSpecialShapeTool();
        RegisterComponentDialog();
        AttachPrintAndExport(form);
        RegisterSettingsDialogs(form);
        ConnectLibrarySettings(form);
        AttachPartsCommands(form);
    });
}

}  // namespace wirla
