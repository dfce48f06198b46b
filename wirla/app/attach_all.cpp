#include "wirla/app/attach_all.h"

#include "wirla/editor/form1.h"
#include "wirla/library/library_panel.h"
#include "wirla/library/parts_commands.h"

namespace wirla {

void AttachAll(TForm1& form)
{
    AttachLibraryPanel(form);
    AttachPartsCommands(form);
}

}  // namespace wirla
