#pragma once
// The terminal's remembered choices: font, default text colour, dim option
// and the last connection, kept with QSettings under Kelmora/Vistel.
#include "vistel/cell_font.h"

#include <QString>

namespace vistel {

struct TerminalSettings {
    CellFontSpec font;
    int defaultFg = 7;
    int dimOption = 0;
};

// Reads what is stored over `settings` (the start values); missing or invalid
// values leave the start value.
void readSettings(TerminalSettings& settings);

// "auto" or the quoted name, character set, size and cell width.
QString fontInfoText(const CellFontSpec& font);
// Parses a FontInfo text of exactly four items; false for anything else.
bool parseFontInfo(const QString& text, CellFontSpec& font);

// Each writes its values; failures are ignored.
void writeFontSettings(const CellFontSpec& font);
void writeDefaultFg(int value);
void writeDimOption(int value);
QString readCommPort();
void writeCommPort(const QString& text);

}  // namespace vistel
