#pragma once
// The element-list preview of the generator dialogs (special shape, tiling,
// footprint wizard, Gerber import): the list fitted and centred into the
// dialog's preview box, painted by the board painters.
#include "platiq/model/objekt.h"

class QWidget;

namespace pf {
class Surface;
}

namespace plq {

// Paints `list` fitted into `box` (the preview box's whole surface; `widget`
// is the box itself, whose size the anti-aliased painter takes). A list
// without extent leaves the box in the background colour. Returns whether
// it painted.
bool PaintPreview(pf::Surface& box, TObjektList& list, QWidget* widget = nullptr);

}  // namespace plq
