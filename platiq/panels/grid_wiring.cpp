/*
 * Fills the hooks of the board editing object with the grid dialogs and the photo view's
 * receivers. They run later and hold the form by reference, so the form must outlive them.
 */
#include "platiq/panels/grid_wiring.h"

#include "platiq/editor/board_editing.h"
#include "platiq/editor/form1.h"
#include "platiq/panels/raster_hotkeys_dlg.h"
#include "platiq/panels/side_panels.h"

namespace plq {

void AttachGridAndPhotoView(TForm1& form)
{
    TBoardEditing* editing = AttachBoardEditing(form);
    editing->AskGridTag = [&form](const QString& preset) { return RunGridDialog(&form, preset); };
    editing->ShowGridHotkeys = [&form] {
        TRasterHotkeysDlg dlg(&form);
        dlg.exec();
    };
    editing->OnPhotoChanged = [&form](bool bottom, bool switching) { PhotoViewChanged(form, bottom, switching); };
    editing->OnPhotoClosed = [&form] { PhotoViewClosed(form); };
}

}  // namespace plq
