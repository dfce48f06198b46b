#pragma once
// The rows of the component list and what editing them does, without
// widgets: one entry per component of a board, sorted naturally by
// identifier, and the renaming of a component's labels.
#include "platiq/model/objekt.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace plq {

struct TListEintrag {
    int16_t Id = 0;
    QString Name{};    // identifier label's text; empty without one
    QString Value{};   // value label's text
    QString Rotation{};  // "---" without pick-and-place data
    QString Package{};   // "---" without pick-and-place data
    QString Comment{};
    bool Top = true;
    bool Smd = false;
    bool UsePickPlace = false;
    // The labels exist: their cells can be edited.
    bool HasIdLabel = false;
    bool HasValueLabel = false;
};

// Grid columns.
enum TBTColumn : int { ColNumber = 0, ColName, ColValue, ColLayer, ColRotation, ColPackage, ColComment, ColCount };

// One entry per component of `list`, in natural order. One pass over the
// list: large boards stay fast.
std::vector<TListEintrag> RebuildEntries(const TObjektList& list);
// Negative, zero or positive: names ignoring case by stem (the name without
// its trailing digits), then by trailing number (none counts as 0); equal
// names by id.
int CompareEntries(const TListEintrag& a, const TListEintrag& b);
// Stem and trailing number comparison alone (ids not looked at).
int CompareNames(const QString& a, const QString& b);
// The rotation rounded to 0.1 degree in its shortest form ("90", "12.5").
QString RotationText(double degrees);
// The text of a grid cell for entry row `index` (0-based).
QString CellText(const TListEintrag& e, int index, int column);

// The label a cell edits: the identifier label (column 1) or the value label
// (column 2) of component `id`; nullptr when it has none (then the cell is
// not editable).
TObjekt* LabelOfCell(const TObjektList& list, int16_t id, int column);
// Writes the text into that label and rebuilds its strokes; false when the
// component has no such label. Sets the modified flag.
bool RenameComponentLabel(const TObjektList& list, int16_t id, int column, const QString& text);

// Column widths in pixels, negative for hidden columns.
using TColWidths = std::array<int32_t, ColCount>;
TColWidths DefaultColWidths();
// Sum of width + 1 over the visible columns.
int32_t OptimalWidth(const TColWidths& widths);

}  // namespace plq
