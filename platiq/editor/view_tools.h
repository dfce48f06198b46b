#pragma once
// The tools of the board view that act on the board without creating
// elements: zoom (3), test (8), connection (9), autoroute (11), measure (13)
// and solder mask (15), as one state machine fed plain pointer events. What
// they need of the window (zoom, overlays, the crosshair, the hit test, the
// route run) they ask of a TViewToolHost; every open interaction has an
// explicit cancel.
//
// Elements are held by pointer and checked against `Objekte` before use:
// undo replaces the whole list under a hovering tool.
#include "platiq/model/objekt.h"

#include <QSize>

#include <cstdint>

namespace plq {

enum class TViewButton : uint8_t { None, Left, Right };

struct TViewEvent {
    TViewButton Button = TViewButton::None;  // pressed or released; None for a move
    bool Shift = false;
    bool Ctrl = false;
    TPoint Pixel;  // board paint-box pixel (as ScreenToWorld takes it)
    TFPoint Board;  // the board point under it, not snapped
};

// Cursors of the connection tool.
enum : int {
    CursorConnect = 4,
    CursorCut = 7,
};

class TViewToolHost {
public:
    virtual ~TViewToolHost() = default;
    virtual void SaveUndoStep() {}
    virtual void SelectStandardTool() {}
    virtual void EraseOverlays() {}
    virtual void UpdateView() {}
    virtual void UpdateCommandStates() {}
    virtual void Invalidate(const TObjekt& /*obj*/) {}
    // Index in `Objekte` of the element under the pixel, -1 for none.
    virtual int FindObjektAt(TPoint /*pixel*/, bool /*copperOnly*/) { return -1; }
    // Marks everything connected to the copper under the pixel.
    virtual void SelectConnectedAt(TPoint /*pixel*/, bool /*shift*/) {}
    virtual void RestartBlink() {}
    virtual void SetCursor(int /*kind*/) {}
    // Zoom: the view's client size, the zoom history, and a new zoom with
    // the view centre at (x, y) in view units (x from the board's left edge,
    // y downwards from its top); (-1, -1) keeps the centre.
    virtual QSize ClientSize() const { return {}; }
    virtual void PushZoom() {}
    virtual void SetZoom(int32_t /*x*/, int32_t /*y*/, double /*zoom*/) {}
    // XOR drawings: drawn once shows, drawn again erases.
    virtual void ToggleFrame(TFPoint /*a*/, TFPoint /*b*/) {}
    virtual void ToggleConnectLine(TFPoint /*from*/, TFPoint /*to*/) {}
    // Measuring with the crosshair.
    virtual TFPoint SnapPoint(TFPoint p, bool /*ctrl*/, bool& snapped)
    {
        snapped = false;
        return p;
    }
    virtual void ShowCrosshair(TFPoint /*p*/, bool /*snapped*/) {}
    virtual void StartMeasuring(TFPoint /*start*/) {}
    virtual void StopMeasuring() {}
    virtual void ClipCursor(bool /*on*/) {}
    // The autoroute tool's clicks: route the highlighted connection, or take
    // the highlighted autorouted track back.
    virtual void RouteSelectedConnection() {}
    virtual void ResolveAutoroute() {}
};

class TViewTools {
public:
    explicit TViewTools(TViewToolHost& host) : host_(host) {}

    // Events in tool mode `mode` (G.ToolMode as a rule).
    void MouseDown(uint8_t mode, const TViewEvent& e);
    void MouseMove(uint8_t mode, const TViewEvent& e);
    void MouseUp(uint8_t mode, const TViewEvent& e);

    // Ends what is open (a zoom frame, a measurement, a pending connection)
    // and drops every highlight, as a tool change must.
    void Cancel();
    // Forgets every element held, touching none: the list was replaced.
    void ClearHoverState();
    // Takes the zoom frame and the rubber line of a pending connection off
    // the view (the window erases its overlays); they come back with the
    // next move.
    void EraseDrawings();

    // Which rubber band or autorouted track is under the pixel: 0 none, 1 a
    // rubber band (its two pads selected), 2 an autorouted track (selected;
    // only looked for in the autoroute tool).
    int HoverConnection(uint8_t mode, TPoint pixel);

    // State, read by the window and the tests.
    bool Drawing() const { return drawing_; }
    TFPoint StartPoint;
    TFPoint CurrentPoint;
    bool Snapped = false;
    TObjekt* ConnectStart() const { return connectStart_; }
    TObjekt* HoverPad() const { return hoverPad_; }
    TObjekt* MaskHover() const { return maskHover_; }
    bool ConnectLineHover() const { return connectLineHover_; }
    int AutorouteHover() const { return autorouteHover_; }
    TObjekt* HoveredPad() const { return pairA_; }
    TObjekt* HoveredLink() const { return pairB_; }

private:
    void Mark(TObjekt*& held, TObjekt* obj);
    void Unmark(TObjekt*& held);
    void DropPair();
    void EraseConnectLine();
    TFPoint ClampToBoard(TFPoint p) const;
    void ZoomUp(const TViewEvent& e);
    void ConnectMove(const TViewEvent& e);
    void ConnectDown(const TViewEvent& e);
    void MaskMove(const TViewEvent& e);
    TObjekt* FirstSelectedTrack() const;

    TViewToolHost& host_;
    bool drawing_ = false;
    bool frameShown_ = false;
    bool lineShown_ = false;
    bool measuring_ = false;
    TObjekt* connectStart_ = nullptr;
    TObjekt* hoverPad_ = nullptr;
    TObjekt* maskHover_ = nullptr;
    TObjekt* pairA_ = nullptr;
    TObjekt* pairB_ = nullptr;
    bool connectLineHover_ = false;
    int autorouteHover_ = 0;
    int cursor_ = CursorConnect;
};

}  // namespace plq
