#pragma once
// Column widths of list and grid views.
class QHeaderView;

namespace pf::ui {

// Widens each section of `header` that is narrower than its caption in the
// header's font (translations and larger system fonts); wider ones stay.
void WidenSectionsToCaptions(QHeaderView* header);

}  // namespace pf::ui
