/*
 * Adapter between the view tools and the main window. The tools call the TViewToolHost interface,
 * and this class overrides it with the form's undo, zoom, overlay, selection and routing work as
 * targets. It declares no state of its own beyond a reference to the form.
 */
#pragma once
// The main window as the host of the zoom, measure, test, connection,
// autoroute and solder-mask tools.
#include "platiq/editor/view_tools.h"

namespace plq {

class TForm1;

class TFormViewToolHost final : public TViewToolHost {
public:
    explicit TFormViewToolHost(TForm1& form) : f_(form) {}

    void SaveUndoStep() override;
    void SelectStandardTool() override;
    void EraseOverlays() override;
    void UpdateView() override;
    void UpdateCommandStates() override;
    void Invalidate(const TObjekt& obj) override;
    int FindObjektAt(TPoint pixel, bool copperOnly) override;
    void SelectConnectedAt(TPoint pixel, bool shift) override;
    void RestartBlink() override;
    void SetCursor(int kind) override;
    QSize ClientSize() const override;
    void PushZoom() override;
    void SetZoom(int32_t x, int32_t y, double zoom) override;
    void ToggleFrame(TFPoint a, TFPoint b) override;
    void ToggleConnectLine(TFPoint from, TFPoint to) override;
    TFPoint SnapPoint(TFPoint p, bool ctrl, bool& snapped) override;
    void ShowCrosshair(TFPoint p, bool snapped) override;
    void StartMeasuring(TFPoint start) override;
    void StopMeasuring() override;
    void ClipCursor(bool on) override;
    void RouteSelectedConnection() override;
    void ResolveAutoroute() override;

private:
    // Held by reference, so the form must outlive this host, and a host cannot later be pointed at
    // another form.
    TForm1& f_;
};

}  // namespace plq
