#pragma once
// The element-list preview of the generator dialogs (special shape, tiling,
// footprint wizard, Gerber import): the list fitted and centred into the
// dialog's preview box, painted by the board painters.
#include "platiq/model/objekt.h"

namespace pf {
class Surface;
}

namespace plq {

// Paints `list` fitted into `box` (the preview box's whole surface). A list
// without extent is not painted. Returns whether it painted.
bool PaintPreview(pf::Surface& box, TObjektList& list);

}  // namespace plq
