#pragma once
// The bytes keys and mouse clicks send to the device.
#include <QByteArray>
#include <Qt>

namespace vistel {

// Cursor and editing keys (sent on key-down); empty for other keys.
QByteArray editingKeyBytes(int qtKey);
// Function keys F1..F12 (sent on key-up); empty for other keys and for the
// combinations that send nothing.
QByteArray functionKeyBytes(int qtKey, bool shift);
// Report of a left press in cell col, row (1-based) in the given encoding
// (0 X10, 1 SGR, 2 URXVT); empty outside the 80 x 36 grid.
QByteArray mouseReportBytes(int encoding, int col, int row);
// The byte a typed key stands for when it is no printable character (Enter,
// Backspace, Tab, Escape, Ctrl with a letter); -1 for other keys.
int controlKeyByte(int qtKey, Qt::KeyboardModifiers modifiers);

}  // namespace vistel
