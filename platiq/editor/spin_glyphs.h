#pragma once
// The small pictures of the spin edits, drawn here rather than loaded so that
// the controls never depend on files beside the program.
#include <QCursor>
#include <QPixmap>

namespace plq {

// The thumb wheel of the length field, 10 x 16: "RAD1", or "RAD3" while the
// mouse is over it (hot).
QPixmap SpinWheelBitmap(bool hot);
// The arrows of the classic spin buttons, 9 x 6: "MySpinUp", "MySpinDown".
QPixmap SpinArrowGlyph(bool up, bool enabled = true);
// The cursor over the thumb wheel: "SPIN_CURSOR".
QCursor SpinCursor();

}  // namespace plq
