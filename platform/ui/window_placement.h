#pragma once
// Stored window placements are applied only as far as they fit the screen: a
// settings file from another monitor, or edited by hand, must not put a
// window out of sight or make it larger than the screen can map.
#include <QRect>

class QWidget;

namespace pf::ui {

// The placement (x, y, width, height) moved and shrunk into `area`: at most
// the area's size, at least a usable size (or the area's, when smaller),
// wholly inside it.
QRect FitWindowRect(int x, int y, int width, int height, const QRect& area);

// Gives `window` the stored placement fitted into the available area of the
// screen the placement's centre lies on (the primary screen when none).
void PlaceWindow(QWidget& window, int x, int y, int width, int height);

}  // namespace pf::ui
