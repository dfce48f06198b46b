/*
 * Turns pointer events into zooming, measuring, connecting, autorouting and solder-mask changes,
 * the tool being chosen by the mode argument. In the connection, autoroute and mask tools a move
 * finds what lies under the pointer, highlights it and stores the result; the click acts on that
 * stored result without searching again, so a move has to come first. Requests to the window go
 * through host_. The frame and the rubber line are XOR drawings, and frameShown_ and lineShown_
 * record whether they are on screen.
 */
#include "platiq/editor/view_tools.h"

#include "platform/numeric.h"
#include "platiq/model/autoroute_driver.h"
#include "platiq/model/objekt_list.h"
#include "platiq/model/view_state.h"

#include <algorithm>
#include <cmath>

namespace plq {

namespace {

enum : uint8_t {
    ToolZoom = 3,
    ToolTest = 8,
    ToolConnect = 9,
    ToolAutoroute = 11,
    ToolMeasure = 13,
    ToolSolderMask = 15,
};

// Zooming in multiplies by this and zooming out divides by it, so one step each way restores the
// scale: 1.0 to 1.4 and back to 1.0.
constexpr double ZoomStep = 1.4;

// Compares the pointer with the list without reading through it, so it can be asked about an
// element that is gone. It has to precede access to a held element.
bool Alive(const TObjekt* o) { return o && G.Objekte.IndexOf(o) >= 0; }

bool IsCopperPad(const TObjekt& o)
{
    return (o.Kind == KindPad || o.Kind == KindSmdPad) && IsCopperLayer(o.Layer);
}

// The photo view of the bottom side without anti-aliasing shows the board
// mirrored: view x runs from the right edge.
bool MirroredView() { return G.RealAnsichtOn && G.RealAnsichtUnten && !G.Antialias; }

}  // namespace

// --- Highlights ---

void TViewTools::Mark(TObjekt*& held, TObjekt* obj)
{
    held = obj;
    if (obj && !obj->Selected) {
        obj->Selected = 1;
        host_.Invalidate(*obj);
    }
}

// An element no longer in the list is only forgotten; one still there also loses its selection and
// is repainted. The reference parameter clears the caller's member itself.
void TViewTools::Unmark(TObjekt*& held)
{
    if (Alive(held) && held->Selected) {
        held->Selected = 0;
        host_.Invalidate(*held);
    }
    held = nullptr;
}

void TViewTools::DropPair()
{
    Unmark(pairA_);
    Unmark(pairB_);
}

TObjekt* TViewTools::FirstSelectedTrack() const
{
    for (TObjekt* o : G.Objekte)
        if (o->Kind == KindTrack && o->Selected)
            return o;
    return nullptr;
}

// XOR erasing works only with the very end points used for drawing, so this must run before
// CurrentPoint or connectStart_ changes. If the start element is gone, its position can't be read
// and only the flag is cleared.
void TViewTools::EraseConnectLine()
{
    if (lineShown_ && Alive(connectStart_)) {
        host_.ToggleConnectLine(connectStart_->Pos, CurrentPoint);
    }
    lineShown_ = false;
}

void TViewTools::ClearHoverState()
{
    // Plain assignments instead of Unmark, since the old pointers may refer to elements that were
    // replaced.
    connectStart_ = hoverPad_ = maskHover_ = pairA_ = pairB_ = nullptr;
    connectLineHover_ = false;
    autorouteHover_ = 0;
    lineShown_ = frameShown_ = false;
    // The window shows the tool's own cursor again.
    cursor_ = CursorConnect;
}

void TViewTools::EraseDrawings()
{
    if (frameShown_)
        host_.ToggleFrame(StartPoint, CurrentPoint);
    frameShown_ = false;
    EraseConnectLine();
}

void TViewTools::Cancel()
{
    // Comes first because it still needs StartPoint, CurrentPoint and connectStart_ as they were
    // when the drawings were made.
    EraseDrawings();
    if (measuring_) {
        host_.StopMeasuring();
        host_.ClipCursor(false);
    }
    measuring_ = false;
    drawing_ = false;
    Unmark(hoverPad_);
    Unmark(maskHover_);
    DropPair();
    // A highlighted autorouted track is not held in a member; its Selected flag is the only trace,
    // so it has to be looked up in the list.
    if (TObjekt* t = FirstSelectedTrack(); t && t->Autorouted) {
        t->Selected = 0;
        host_.Invalidate(*t);
    }
    connectStart_ = nullptr;
    connectLineHover_ = false;
    autorouteHover_ = 0;
}

// --- Rubber bands and autorouted tracks under the pointer ---

int TViewTools::HoverConnection(uint8_t mode, TPoint pixel)
{
    TObjekt* p = nullptr;
    TObjekt* q = nullptr;
    int result = 0;
    if (FindConnectionAt(pixel, p, q)) {
        // When both pads are already selected nothing is marked again, which spares a repaint on
        // every small move along the same band.
        if (!(p->Selected && q->Selected)) {
            DropPair();
            Mark(pairA_, p);
            Mark(pairB_, q);
        }
        // In these tools the only selected track is the highlighted one.
        if (TObjekt* t = FirstSelectedTrack()) {
            t->Selected = 0;
            host_.Invalidate(*t);
        }
        result = 1;
    } else {
        DropPair();
        TObjekt* first = FirstSelectedTrack();
        // Outside the autoroute tool the index stays -1, so the result there can only be 0 or 1.
        const int i = mode == ToolAutoroute ? host_.FindObjektAt(pixel, false) : -1;
        TObjekt* hit = i >= 0 && i < G.Objekte.Count() ? G.Objekte[i] : nullptr;
        if (hit && hit->Kind == KindTrack && hit->Autorouted) {
            // The previous track is released before the new one is selected, so that
            // FirstSelectedTrack can later find the highlight by its flag alone.
            if (first && first != hit) {
                first->Selected = 0;
                host_.Invalidate(*first);
            }
            if (!hit->Selected) {
                hit->Selected = 1;
                host_.Invalidate(*hit);
            }
            result = 2;
        } else if (first) {
            first->Selected = 0;
            host_.Invalidate(*first);
        }
    }
    host_.UpdateView();
    return result;
}

// --- Events ---

TFPoint TViewTools::ClampToBoard(TFPoint p) const
{
    // Board y runs from 0 at the top down to -PlatineHeight. With a height of 1000, y = 50 becomes
    // 0 and y = -1200 becomes -1000.
    return MakeFPoint(std::clamp(double(p.x), 0.0, double(G.PlatineWidth)),
                      std::clamp(double(p.y), -double(G.PlatineHeight), 0.0));
}

void TViewTools::MouseDown(uint8_t mode, const TViewEvent& e)
{
    if (e.Button == TViewButton::Right) {
        switch (mode) {
        case ToolZoom:
            host_.PushZoom();
            host_.EraseOverlays();
            frameShown_ = false;
            // The pair (-1, -1) keeps the current centre, so zooming out does not move the view to
            // the pointer.
            host_.SetZoom(-1, -1, G.Zoom / ZoomStep);
            drawing_ = false;
            return;
        case ToolConnect:
            // A pending first pad is dropped first; the tool stays.
            if (lineShown_) {
                EraseConnectLine();
                connectStart_ = nullptr;
                return;
            }
            Cancel();
            host_.SelectStandardTool();
            host_.EraseOverlays();
            return;
        case ToolTest:
        case ToolAutoroute:
        case ToolMeasure:
        case ToolSolderMask:
            Cancel();
            host_.SelectStandardTool();
            return;
        default:
            return;
        }
    }
    if (e.Button != TViewButton::Left)
        return;
    switch (mode) {
    case ToolZoom:
        StartPoint = CurrentPoint = ClampToBoard(e.Board);
        drawing_ = true;
        break;
    case ToolMeasure:
        // Starts from the point the last move snapped to, not from the raw position of the click,
        // so the measurement begins where the crosshair stands.
        StartPoint = ClampToBoard(CurrentPoint);
        drawing_ = true;
        measuring_ = true;
        host_.ClipCursor(true);
        host_.StartMeasuring(StartPoint);
        break;
    case ToolTest: {
        // The flag is raised only around the selection call, so code reading it elsewhere does not
        // take the tool as active.
        G.TestToolActive = 1;
        host_.SelectConnectedAt(e.Pixel, e.Shift);
        G.TestToolActive = 0;
        host_.RestartBlink();
        break;
    }
    case ToolConnect:
        ConnectDown(e);
        break;
    case ToolAutoroute:
        // Acts on the hover result of the last move: 1 routes the highlighted connection, 2 takes
        // the highlighted track back, 0 does nothing.
        if (autorouteHover_ == 1)
            host_.RouteSelectedConnection();
        else if (autorouteHover_ == 2)
            host_.ResolveAutoroute();
        break;
    case ToolSolderMask:
        if (Alive(maskHover_)) {
            // The undo step is saved before the flag flips, so it holds the old state.
            host_.SaveUndoStep();
            maskHover_->SolderMask = maskHover_->SolderMask ? 0 : 1;
            // Also clears maskHover_, so a second click without a move in between changes nothing.
            Unmark(maskHover_);
            host_.UpdateView();
        }
        break;
    default:
        break;
    }
}

void TViewTools::MouseMove(uint8_t mode, const TViewEvent& e)
{
    switch (mode) {
    case ToolZoom:
        if (!drawing_)
            return;
        // The old frame has to be erased while CurrentPoint still holds its old corner; after the
        // assignment the XOR would leave it on screen.
        if (frameShown_)
            host_.ToggleFrame(StartPoint, CurrentPoint);
        CurrentPoint = ClampToBoard(e.Board);
        host_.ToggleFrame(StartPoint, CurrentPoint);
        frameShown_ = true;
        break;
    case ToolMeasure: {
        bool snapped = false;
        const TFPoint p = host_.SnapPoint(e.Board, e.Ctrl, snapped);
        Snapped = snapped;
        // Snapping maps many pointer positions to one point, and the crosshair is shown again only
        // when that point changes.
        if (!(p == CurrentPoint)) {
            CurrentPoint = p;
            host_.ShowCrosshair(p, snapped);
        }
        break;
    }
    case ToolConnect:
        ConnectMove(e);
        break;
    case ToolAutoroute:
        autorouteHover_ = HoverConnection(mode, e.Pixel);
        connectLineHover_ = autorouteHover_ == 1;
        break;
    case ToolSolderMask:
        MaskMove(e);
        break;
    default:
        break;
    }
}

void TViewTools::MouseUp(uint8_t mode, const TViewEvent& e)
{
    if (e.Button != TViewButton::Left)
        return;
    if (mode == ToolZoom && drawing_) {
        ZoomUp(e);
    } else if (mode == ToolMeasure && measuring_) {
        host_.StopMeasuring();
        measuring_ = false;
        drawing_ = false;
        host_.ClipCursor(false);
    }
}

void TViewTools::ZoomUp(const TViewEvent& e)
{
    // Saved before the zoom changes, so the history receives the view being left.
    host_.PushZoom();
    double zoom = G.Zoom * ZoomStep;
    TFPoint centre;
    bool framed = false;
    if (frameShown_) {
        host_.ToggleFrame(StartPoint, CurrentPoint);
        frameShown_ = false;
        const double dx = std::abs(double(StartPoint.x) - CurrentPoint.x);
        const double dy = std::abs(double(StartPoint.y) - CurrentPoint.y);
        // A frame of 8 pixels or less either way counts as a click.
        if (dx * G.Zoom > 8 && dy * G.Zoom > 8) {
            const QSize client = host_.ClientSize();
            // Takes the smaller ratio so that the whole frame fits. For a frame of 50000 by 20000
            // units in a client area of 800 by 600 pixels the ratios are 0.016 and 0.03, and 0.016
            // is used.
            zoom = std::min(std::abs(client.width() / dx), std::abs(client.height() / dy));
            // The y values are zero or negative, so the absolute value turns the middle into a
            // distance below the top edge: -1000 and -3000 give 2000.
            centre = MakeFPoint(std::abs(double(StartPoint.x) + CurrentPoint.x) / 2,
                                std::abs(double(StartPoint.y) + CurrentPoint.y) / 2);
            framed = true;
        }
    }
    if (!framed) {
        const TFPoint p = ClampToBoard(e.Board);
        centre = MakeFPoint(p.x, -double(p.y));
    }
    // In a mirrored view the distance counts from the right edge: with a width of 10000, x = 3000
    // becomes 7000.
    if (MirroredView())
        centre.x = float(G.PlatineWidth - double(centre.x));
    host_.SetZoom(num::rndClamp(centre.x), num::rndClamp(centre.y), zoom);
    drawing_ = false;
}

void TViewTools::ConnectMove(const TViewEvent& e)
{
    // Done first, while CurrentPoint still holds the end the line was drawn to.
    EraseConnectLine();
    if (!Alive(connectStart_))
        connectStart_ = nullptr;
    const int i = host_.FindObjektAt(e.Pixel, true);
    TObjekt* hit = i >= 0 && i < G.Objekte.Count() ? G.Objekte[i] : nullptr;
    const bool overPad = hit && IsCopperPad(*hit);
    if (overPad) {
        // The pair is dropped before the pad is marked. The pad may belong to that pair, and
        // dropping it afterwards would remove the new highlight.
        if (connectLineHover_) {
            DropPair();
            host_.UpdateView();
            connectLineHover_ = false;
        }
        if (hit != hoverPad_) {
            Unmark(hoverPad_);
            Mark(hoverPad_, hit);
        }
    } else {
        Unmark(hoverPad_);
    }
    if (connectStart_) {
        CurrentPoint = e.Board;
        host_.ToggleConnectLine(connectStart_->Pos, CurrentPoint);
        lineShown_ = true;
    }
    connectLineHover_ = false;
    // Rubber bands are looked for only with no pad under the pointer and no connection pending, so
    // a click has one meaning at a time.
    if (!overPad && !connectStart_)
        connectLineHover_ = HoverConnection(ToolConnect, e.Pixel) == 1;
    const int cursor = connectLineHover_ ? CursorCut : CursorConnect;
    // The window is told only when the cursor changes, not on every move.
    if (cursor != cursor_) {
        cursor_ = cursor;
        host_.SetCursor(cursor);
    }
    host_.UpdateView();
}

void TViewTools::ConnectDown(const TViewEvent& /*e*/)
{
    TObjekt* a = nullptr;
    TObjekt* b = nullptr;
    // A highlighted band takes precedence over a pending pad. Either way a and b end up as the two
    // pads whose link is toggled.
    if (connectLineHover_ && Alive(pairA_) && Alive(pairB_)) {
        host_.SaveUndoStep();
        a = pairA_;
        b = pairB_;
    } else if (Alive(connectStart_) && Alive(hoverPad_) && connectStart_ != hoverPad_) {
        host_.SaveUndoStep();
        EraseConnectLine();
        a = connectStart_;
        b = hoverPad_;
    }
    if (a && b) {
        const auto ab = std::find(a->Links.begin(), a->Links.end(), b);
        const auto ba = std::find(b->Links.begin(), b->Links.end(), a);
        // A link stored on one side only counts as linked. If a lists b but b does not list a, the
        // click clears both directions instead of completing the link.
        const bool linked = ab != a->Links.end() || ba != b->Links.end();
        std::erase(a->Links, b);
        std::erase(b->Links, a);
        if (!linked) {
            a->Links.push_back(b);
            b->Links.push_back(a);
        }
        host_.Invalidate(*a);
        host_.Invalidate(*b);
        host_.UpdateView();
        connectStart_ = nullptr;
        host_.UpdateCommandStates();
    } else if (Alive(hoverPad_)) {
        // The first click only remembers the pad. Clicking the same pad again lands here too and
        // leaves the connection pending.
        connectStart_ = hoverPad_;
    }
}

void TViewTools::MaskMove(const TViewEvent& e)
{
    const int i = host_.FindObjektAt(e.Pixel, true);
    TObjekt* hit = i >= 0 && i < G.Objekte.Count() ? G.Objekte[i] : nullptr;
    // Elements on neither copper side, and zones that exist only in the mask, get no highlight and
    // so cannot be toggled by a click.
    if (hit && (ObjektOnLayer(*hit, 1) || ObjektOnLayer(*hit, 3)) && !IsMaskOnlyZone(*hit)) {
        if (hit != maskHover_) {
            Unmark(maskHover_);
            Mark(maskHover_, hit);
        }
    } else {
        Unmark(maskHover_);
    }
    host_.UpdateView();
}

}  // namespace plq
