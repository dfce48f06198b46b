#pragma once
// What the page's edit commands ask the user through: the value entry of
// rotate and scale and the colour chooser of recolouring. Tests replace the
// hooks; the defaults open the program's dialogs. Questions and messages go
// through the message boxes of platform/ui (which tests answer there).
#include "wirla/elements/element.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace wirla {

struct TEditHooks {
    // A number within [minimum, maximum]; empty when cancelled.
    std::function<std::optional<double>(const QString& caption, double start, double minimum, double maximum)>
        AskValue;
    // A colour; `custom` holds the custom colours in and out. Empty when cancelled.
    std::function<std::optional<TColor>(TColor start, std::vector<TColor>& custom)> ChooseColor;
    // The custom-colours file; empty: WIRLA_COLORS.DAT in the data folder.
    QString CustomColorsFile;
};
TEditHooks& EditHooks();

// The values last entered in the rotate and scale dialogs.
extern double LastRotateAngle;
extern double LastScalePercent;

// A text in the interface language.
QString Tr3(const char* de, const char* en, const char* fr);

// The 16 custom colours of "WIRLA_COLORS.DAT" (colour_store.h); a missing
// file or line gives -1. Writing sets the 16 lines by name.
std::vector<TColor> ReadCustomColors(const QString& fileName);
bool WriteCustomColors(const QString& fileName, const std::vector<TColor>& colors);

}  // namespace wirla
