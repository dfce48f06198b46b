#pragma once
// The main window as the host of the standard tool.
#include "platiq/editor/select_tool.h"

#include <QPoint>

#include <functional>

namespace plq {

class TForm1;

class TFormSelectHost final : public TSelectHost {
public:
    explicit TFormSelectHost(TForm1& form) : f_(form) {}

    bool NearZeroPoint(TFPoint p) const override;
    void SelectionChanged() override;
    void DrawSelectionRect(TFPoint a, TFPoint b) override;
    void ShowHoverLabel(const QString& name) override;
    void HideHoverLabel() override;
    void SetBoardCursor(TSelectCursor c) override;
    void FreeViewSnapshot() override;
    void ZeroPointMoved() override;
    void ShowNodeMenu(TObjekt& obj, int node) override;
    void ShowContextMenu(int element) override;
    void EditElement(TObjekt& obj) override;

    // The pointer in view pixels at the event being handled.
    QPoint CursorPixel;
    TSelectCursor Cursor = TSelectCursor::Default;
    // The node the node menu acts on.
    TObjekt* NodeObjekt = nullptr;
    int NodeIndex = -1;
    // Answers the node menu instead of showing it (tests and scripts).
    std::function<void(TObjekt&, int)> NodeMenuOverride;
    // What a double-click on an element opens (the component dialog or the
    // properties, which live in a library the editor does not link); set by
    // the program.
    std::function<void(TObjekt&)> OnEditElement;

private:
    TForm1& f_;
    QString hoverName_;
    QPoint hoverAt_{-1, -1};
};

}  // namespace plq
