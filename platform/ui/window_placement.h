#pragma once
// Stored window placements are applied only as far as they fit the screen: a
// settings file from another monitor, or edited by hand, must not put a
// window out of sight or make it larger than the screen can map.
#include <QRect>

class QFont;
class QString;
class QWidget;

namespace pf::ui {

// The placement (x, y, width, height) moved and shrunk into `area`: at most
// the area's size, at least a usable size (or the area's, when smaller),
// wholly inside it.
QRect FitWindowRect(int x, int y, int width, int height, const QRect& area);

// Gives `window` the stored placement fitted into the available area of the
// screen the placement's centre lies on (the primary screen when none).
void PlaceWindow(QWidget& window, int x, int y, int width, int height);

// The frame width a window manager needs to show `title` whole: the text in
// the bold title-bar font and the decorations beside it (window menu or icon,
// minimise, maximise and close buttons, margins). Window managers draw their
// own title bars, so the decorations are estimated from the font's height.
int TitleBarWidth(const QString& title, const QFont& titleFont);
// The font window titles are drawn in (the system's title font, not smaller
// than the application's).
QFont TitleFont();

// Keeps `window` at least as wide as its title bar needs (no wider than the
// screen), also when its layout fixes its size: a narrow dialog's title is
// otherwise cut short by the window manager.
void WidenToTitle(QWidget& window);

}  // namespace pf::ui
