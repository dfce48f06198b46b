#pragma once
// The preview boxes of the generator dialogs: an element list fitted into
// the box and painted as the board view paints it.
#include "platiq/model/objekt_list.h"

class QWidget;

namespace pf {
class Surface;
}

namespace plq {

// Paints `list` centred into the box's pixels (the surface is the whole
// box). A list without extent (empty, or generating nothing) leaves the box
// in the background colour.
void PaintPreview(QWidget* box, pf::Surface& pixels, TObjektList& list);

}  // namespace plq
