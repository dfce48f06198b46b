#pragma once
// The texts of the main window's menus, tool buttons, panels and file
// dialogs in German (the design language), English and French. The window
// takes the German text when it builds a control and replaces it once at
// start when the language is English or French.
#include <QString>

#include <cstdint>
#include <span>

namespace plq {

enum class TTextProp : uint8_t {
    Caption,
    // "short|long": the short part is the tool tip, the long part the help
    // line text; without "|" both.
    Hint,
    // A file dialog filter, "description|pattern|description|pattern".
    Filter,
    // The title and the text of a folder choice.
    BrowseTitle,
    BrowseText,
};

struct TMainText {
    const char* Name;  // the control's object name
    TTextProp Prop;
    const char* De;
    const char* En;  // nullptr or "": the German text stays
    const char* Fr;
};

std::span<const TMainText> MainWindowTexts();

// The text of a control's property in a language; empty when the table has
// no row for it. Languages without a text of their own keep the German one.
QString MainText(const char* name, TTextProp prop, int language);
// The text of one row of the table in a language.
QString MainText(const TMainText& row, int language);

// "desc|pattern|desc|pattern" -> "desc (pattern);;desc (pattern)" for Qt's
// dialogs; a description that already names its pattern stays as it is.
QString QtFileFilter(const QString& filter);

}  // namespace plq
