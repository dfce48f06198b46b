#pragma once
// Screen readers and GUI tests find controls by their accessible names.
class QWidget;

namespace pf::ui {

// Gives every widget below `root` (and `root` itself) that has no accessible
// name one: a button's caption without its "&", a group box's title, the
// caption of the label whose buddy it (or the control it is part of) is, a
// window (a dialog) its title, else its hint (tool tip), else its object
// name. A label gets its text. Call it again after the captions change
// language: names it gave follow the new captions.
void NameControls(QWidget* root);

}  // namespace pf::ui
