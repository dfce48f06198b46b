#pragma once
// The custom colours of the schematic editor's colour dialogs, kept between
// runs in "WIRLA_COLORS.DAT" in the data folder: one "ColorA=00FF00" line
// per slot (A to P), the value the colour's 0x00BBGGRR word in upper-case
// hexadecimal. Other lines of the file are left as they are.
#include "platform/color.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <functional>

class QWidget;

namespace wirla {

constexpr int kCustomColorCount = 16;
// -1: the file has no line for the slot.
using TCustomColors = std::array<pf::TColor, kCustomColorCount>;

// The folder of the file (the main window's data folder); "" until set,
// which means the default Wirla data folder.
void SetCustomColorsFolder(const QString& folder);
QString CustomColorsFile();

// The slots the text sets (the first line of each name); a value that does
// not parse leaves its slot at -1.
TCustomColors ParseCustomColors(const QByteArray& text);
// `existing` with the 16 values set by name: a line that names a slot gets
// the new value, missing slots are appended in slot order; CR LF lines.
QByteArray MergeCustomColors(const QByteArray& existing, const TCustomColors& colors);

// The colour dialog's custom colours from the file, when it exists.
void LoadCustomColors();
// The colour dialog's custom colours into the file; false when it could not
// be written (the callers close anyway).
bool SaveCustomColors();

// Asks for a colour starting at `colour`; false for Cancel. A system colour
// comes back as black. Tests replace the chooser.
using TColorChooser = std::function<bool(QWidget* parent, pf::TColor& colour)>;
TColorChooser& ColorChooser();
bool ChooseColor(QWidget* parent, pf::TColor& colour);

}  // namespace wirla
