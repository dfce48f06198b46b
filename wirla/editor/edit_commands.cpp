// The page's edit commands. Bodies that are still empty are filled in by
// the units that build each command; the menus and keys call them already.
#include "wirla/editor/editor.h"

namespace wirla {

void TEditor::RotateDialog() {}
void TEditor::RotateSelection(double) {}
void TEditor::ScaleDialog() {}
void TEditor::MirrorSelectionH() {}
void TEditor::MirrorSelectionV() {}
void TEditor::EditElementAt(QPoint) {}
void TEditor::EditElementAtPopupPoint() {}
void TEditor::BringToFront() {}
void TEditor::SendToBack() {}
void TEditor::GroupSelection() {}
void TEditor::UngroupSelection() {}
void TEditor::MakeComponent() {}
void TEditor::SetFormSheetEditing(bool) {}
void TEditor::CutSelection() {}
void TEditor::CopySelection() {}
void TEditor::Paste() {}
void TEditor::Duplicate() {}
void TEditor::DeleteSelection() {}
void TEditor::SelectAll() {}
void TEditor::ExplodeComponent() {}
void TEditor::DeleteNode() {}
void TEditor::SplitLine() {}
void TEditor::InsertNode() {}
void TEditor::AlignNodesToGrid() {}
void TEditor::StraightenLine() {}
void TEditor::ColorizeSelection() {}
void TEditor::SetSelectionPenWidth(int32_t) {}
void TEditor::CreateSpecialShape() {}
void TEditor::AlignSelection(int) {}
void TEditor::InsertPicture() {}

int32_t TEditor::GridStep() const { return page_->GridStep; }

void TEditor::SetGridStep(int32_t step)
{
    if (step <= 0 || step == page_->GridStep)
        return;
    page_->GridStep = step;
    if (OnChange)
        OnChange(this);
}

}  // namespace wirla
