#pragma once
// Screen readers and GUI tests find controls by their accessible names.
class QWidget;

namespace pf::ui {

// Gives every control below `root` (and `root` itself) that has no accessible
// name one: a button's caption without its "&", a group box's title, the
// caption of the label whose buddy it (or the control it is part of) is,
// else its hint (tool tip), else the title of the group box it lies in, else
// its object name. A label gets its text.
// Windows and labels without text get no fixed name: the accessibility layer
// reads a window's title and a label's text as they are at the time. Call it
// again after the captions change language: names it gave follow the new
// captions.
void NameControls(QWidget* root);

}  // namespace pf::ui
