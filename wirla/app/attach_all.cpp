#include "wirla/app/attach_all.h"

#include "wirla/editor/form1.h"
#include "wirla/editor/special_shapes.h"
#include "wirla/library/library_panel.h"

namespace wirla {

void AttachAll(TForm1& form)
{
    AttachLibraryPanel(form);
    RegisterSpecialShapeTool();
}

}  // namespace wirla
