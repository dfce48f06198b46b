#pragma once
// Texts and colours of the status line and the command log's status label.
#include <QColor>
#include <QFont>
#include <QString>
#include <cstdint>

namespace vistel {

// The small fixed-pitch font of the status labels.
QFont statusFont();

// "%.2x  row=%.2d  col=%.2d  key=%.2x"
QString charStatusText(uint8_t lastChar, int row, int col, uint8_t lastKey);
// Milliseconds as "045ms", "12.3s" or ">1min".
QString elapsedText(uint32_t ms);
// Percentage of the ring in use ("%.2d%%", at most 99) and its colour.
int ringPercent(int used);
QString ringText(int used);
QColor ringColour(int used);
// Bytes left to paste, "[%.6d]".
QString pasteText(int remaining);
// Cell under the pointer, "(%.2d,%.2d)", clamped to the grid.
QString mouseCellText(int col, int row);
// "FG=%.1d  BG=%.1d  TM=%.2d  BM=%.2d" and the mouse mode when reporting.
QString modeText(int fg, int bg, int top, int bottom, bool mouseReport, int mouseEncoding);

}  // namespace vistel
