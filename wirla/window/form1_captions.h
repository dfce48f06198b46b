#pragma once
// The captions and hints of the main window's menus, tool bars and status
// bar in the three languages, by control name. The window is built with the
// German texts; TranslateCaptions sets the others.
#include <QString>

#include <vector>

namespace wirla {

struct TCaption {
    const char* Name;
    const char* De;
    const char* En;
    const char* Fr;
    bool Hint = false;  // the control's hint (tool tip) rather than its caption
};

const std::vector<TCaption>& MainWindowCaptions();
// The German caption of a control (empty when the table has none).
QString GermanCaption(const char* name);
// The caption or hint of a control in a language (0 German, 1 English, 2 French).
QString CaptionOf(const char* name, int language);

// The status-bar hints of the tool modes: two lines per tool tag (0 .. 14),
// empty for tags without a button or for a language outside 0 to 2.
struct TToolHints {
    QString Line1, Line2;
};
TToolHints ToolModeHints(int tag, int language);

}  // namespace wirla
