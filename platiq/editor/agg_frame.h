#pragma once
// The size of the anti-aliased render bitmap for the current view mode, taken
// from the window's widgets (the model's layer is told the size).
#include <QSize>

namespace plq {

extern QSize AggExportSize;  // the export bitmap's size (view mode 2)

// 0: the visible part of the board view, 1: the macro preview, 2: the export
// bitmap, 3: the dialog preview.
QSize AggFrameSize();

}  // namespace plq
