#pragma once
// The change mark of a dialog that edits several elements at once: a control
// whose value is to reach all of them gets a sky-blue background and the tag
// 1. Unmarking gives the control its own background back.
#include <QColor>

class QWidget;

namespace wirla {

// clSkyBlue.
inline const QColor kChangeMarkColour(166, 202, 240);

// `keepButtonFace`: the control shows a value on its button face (a colour
// field), which the mark must not cover.
void SetChangeMark(QWidget* control, bool marked, bool keepButtonFace = false);
bool HasChangeMark(const QWidget* control);

}  // namespace wirla
