#include "wirla/app/attach_all.h"

#include "wirla/editor/form1.h"
#include "wirla/editor/settings_transfer.h"
#include "wirla/library/library_panel.h"
#include "wirla/library/library_settings.h"

namespace wirla {

void AttachAll(TForm1& form)
{
    AttachLibraryPanel(form);
    RegisterSettingsDialogs(form);
    ConnectLibrarySettings(form);
}

}  // namespace wirla
