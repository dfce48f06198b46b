#include "wirla/app/attach_all.h"

#include "wirla/editor/component_dlg.h"
#include "wirla/editor/form1.h"
#include "wirla/editor/property_dialogs.h"
#include "wirla/editor/special_shapes.h"
#include "wirla/library/library_panel.h"
#include "wirla/library/print_export_commands.h"
#include "wirla/editor/settings_transfer.h"
#include "wirla/library/library_settings.h"
#include "wirla/library/parts_commands.h"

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
