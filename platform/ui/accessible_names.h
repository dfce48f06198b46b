#pragma once
// Screen readers and GUI tests find controls by their accessible names.
class QWidget;

namespace pf::ui {

// Gives every control below `root` (and `root` itself) that has no accessible
// name one: a button's caption without its "&", a group box's title, the
// caption of the label whose buddy it (or the control it is part of) is, a
// window (a dialog) its title, else its hint (tool tip), else the title of
// the group box it lies in, else its object name. A label gets its text.
// A window without a title yet and a label without text get no fixed name:
// the accessibility layer reads the title or text as it is at the time.
// Call it again after the captions change language: names it gave follow
// the new captions.
void NameControls(QWidget* root);

}  // namespace pf::ui
