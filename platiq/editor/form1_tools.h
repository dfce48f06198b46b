#pragma once
// The main window as the host of the board tools.
#include "platiq/editor/board_tools.h"

namespace plq {

class TForm1;

class TFormToolHost final : public TToolHost {
public:
    explicit TFormToolHost(TForm1& form) : f_(form) {}

    void SaveUndoStep() override;
    void DrawDragPreview(const std::vector<TObjekt*>& list, bool dragging, TFPoint offset, TFPoint cross,
                         bool snapped) override;
    void DrawCrosshair(TFPoint p, bool snapped) override;
    void HideCrosshair() override;
    bool CrosshairShown() const override;
    void EraseOverlays() override;
    void UpdateView() override;
    void ClipCursor(bool on) override;
    bool PropertiesShown() const override;
    void RefreshPropertiesPanel() override;
    void SelectStandardTool() override;
    bool RunTextDialog(TTextToolValues& values) override;
    void TextNotGenerated() override;
    void ShowError(const QString& message) override;
    void RequestTextDialog() override;
    void UpdateCommandStates() override;
    void GroupPlaced() override;

    // Answers the text dialog instead of showing it (tests and scripts).
    std::function<bool(TTextToolValues&)> TextDialogOverride;

private:
    TForm1& f_;
};

}  // namespace plq
