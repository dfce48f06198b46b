#pragma once
// Pieces the generator dialogs share: their spin edits, the preview box and
// the way a message is shown (tests replace it).
#include <QString>

#include <functional>

class QLabel;
class QWidget;

namespace pf {
class Surface;
namespace ui {
class PaintBox;
}
}  // namespace pf

namespace plq {

class TPlqSpinEdit;

// A spin edit with its limits, step and decimals; `length` marks a length
// field, which shows its unit and switches to mil with the display unit.
TPlqSpinEdit* GeneratorSpin(QWidget* parent, const char* name, float min, float max, float step, int decimals,
                            float value, bool length);
QLabel* GeneratorCaption(QWidget* parent, const QString& text, QWidget* buddy = nullptr);

// Asks the main window to paint into the preview box; the box is left in the
// background colour when nobody paints.
using TPreviewPainter = std::function<void(QWidget* box, pf::Surface& pixels)>;
pf::ui::PaintBox* MakePreviewBox(QWidget* parent, const TPreviewPainter* painter, int side);

// How the generator dialogs show a message (a warning box titled "Platiq");
// tests replace it.
extern std::function<void(QWidget* parent, const QString& text)> GeneratorMessage;

}  // namespace plq
