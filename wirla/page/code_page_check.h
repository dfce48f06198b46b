#pragma once
// Documents keep their texts in Windows-1252; a character it cannot hold is
// saved as "?". Whoever takes a typed or pasted text into the document tells
// the user right then, once for the whole entry, which characters go, and
// gives the text at once the form the file will keep, so that the screen
// and the printout never show what the saved file has lost.
#include <QString>

#include <vector>

class QDialog;
class QWidget;

namespace wirla {

// The message naming `lost` (LostCharacters), in the user's language.
QString LostCharactersText(int language, const QString& lost);

// Shows that message when `lost` is not empty (parent may be null).
void TellLostCharacters(QWidget* parent, int language, const QString& lost);

// When `dialog` is accepted (before exec returns), every field of `fields`
// (line edits, plain-text edits, editable combo boxes, tables) is brought to
// what the document can keep, and one message names every character lost.
void GuardDocumentText(QDialog& dialog, int language, std::vector<QWidget*> fields);

}  // namespace wirla
