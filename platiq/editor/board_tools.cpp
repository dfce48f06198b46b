/*
 * Turns mouse events of the drawing tools into board elements, with G.ToolMode choosing the
 * handler. A move updates CurrentPoint and draws a preview, in most tools from a temporary
 * element. Rectangles and rings are pulled from press to release, tracks and zones grow click by
 * click in element_, and a text waits hidden in the list as text_ until it is placed. Elements are
 * added after an undo snapshot, so an aborted one has to take its snapshot with it. Positions come
 * from the last move rather than from the click, and TToolHost does the painting and the window's
 * work.
 */
#include "platiq/editor/board_tools.h"

#include "platform/errors.h"
#include "platiq/editor/clipboard_copy.h"

#include "platform/numeric.h"
#include "platform/scoped_value.h"
#include "platiq/editor/fadenkreuz.h"
#include "platiq/editor/find_objekt.h"
#include "platiq/editor/group_ids.h"
#include "platiq/model/geometry.h"
#include "platiq/model/groups.h"
#include "platiq/model/objekt_list.h"
#include "platiq/model/outline.h"
#include "platiq/model/undo.h"
#include "platiq/model/view_state.h"

#include <algorithm>
#include <cmath>

namespace plq {

namespace {

int32_t Nint(double v) { return num::rndClamp(v); }

// Suppresses undo snapshots for the scope.
struct NoUndoScope : pf::ScopedValue<uint8_t> {
    NoUndoScope() : pf::ScopedValue<uint8_t>(G.NoUndo, 1) {}
};

void MoveBy(TObjekt& obj, TFPoint d) { MoveObjekt(obj, d.x, d.y); }

TFPoint Minus(TFPoint p) { return MakeFPoint(-double(p.x), -double(p.y)); }

TFPoint Diff(TFPoint a, TFPoint b) { return MakeFPoint(double(a.x) - b.x, double(a.y) - b.y); }

TFPoint Sum(TFPoint a, TFPoint b) { return MakeFPoint(double(a.x) + b.x, double(a.y) + b.y); }

}  // namespace

void TToolHost::SaveUndoStep() { PushUndo(); }

// --- Common ---

TObjekt* TBoardTools::AddNew(const std::function<void(TObjekt&)>& init)
{
    // The snapshot must come before the addition, or undo would return to a board that already
    // holds the element.
    host_.SaveUndoStep();
    auto obj = NewObjekt();
    init(*obj);
    // Set after init, so it overrides whatever clearance the initialiser left in the element.
    obj->Clearance = G.DefaultClearance;
    return G.Objekte.Add(std::move(obj));
}

void TBoardTools::SetDrawing(bool on)
{
    // The state is kept twice, here and in G for code outside this class; changing it only through
    // this method keeps both in step.
    drawing_ = on;
    G.Drawing = on ? 1 : 0;
}

TSnapContext TBoardTools::Context(const TToolEvent& e) const
{
    TSnapContext ctx;
    ctx.Mods = e.Mods;
    return ctx;
}

bool TBoardTools::TakeSnapped(const TToolEvent& e)
{
    TFPoint p = e.Board;
    const bool snapped = SnapPoint(p, G.Objekte, Context(e));
    // When the snapped point has not changed, CurrentPoint and Snapped keep their values and the
    // callers skip the redraw.
    if (!PointChanged(p))
        return false;
    CurrentPoint = p;
    Snapped = snapped;
    return true;
}

void TBoardTools::Preview(std::unique_ptr<TObjekt> obj, TFPoint offset)
{
    // The host only borrows the element, which is destroyed when this method returns.
    host_.DrawDragPreview({obj.get()}, false, offset, offset, Snapped);
    DragOffset = offset;
}

bool TBoardTools::BlocksUndo() const
{
    // An open tool alone does not block undo for tracks and zones, only an element in progress
    // does; the text and group modes block it throughout.
    return ((G.ToolMode == ModeTrack || G.ToolMode == ModeZone) && element_) || G.ToolMode == ModeText ||
           G.ToolMode == ModePlaceGroup;
}

void TBoardTools::DeleteElement(TObjekt*& obj)
{
    // The list is searched before the element is used, so null or an element that has already left
    // the list only clears the caller's pointer.
    const int i = obj ? G.Objekte.IndexOf(obj) : -1;
    if (i >= 0) {
        InvalidateObjekt(*obj);
        G.Objekte.Delete(i);
    }
    obj = nullptr;
}

void TBoardTools::CancelInteraction()
{
    // Cancelling keeps what is already drawn: a track with two nodes or a zone with three is
    // finished as usual, and only shorter attempts are removed.
    if (element_ && element_->Kind == KindZone)
        FinishZone();
    else if (element_)
        FinishTrack();
    if (text_)
        CancelTextPlacement();
    host_.EraseOverlays();
    element_ = nullptr;
    groupStarted_ = false;
    cross_.Measuring = 0;
    cross_.ShowTick = 0;
    cross_.ArcValues = 0;
    SetDrawing(false);
    host_.ClipCursor(false);
    // A preview that hid elements from painting must not leave them hidden.
    for (TObjekt* o : G.Objekte) {
        if (!o->Drawn) {
            o->Drawn = 1;
            InvalidateObjekt(*o);
        }
    }
}

void TBoardTools::MouseDown(const TToolEvent& e)
{
    if (e.Button == TToolButton::Left) {
        switch (G.ToolMode) {
        case ModeTrack:
        case ModeZone:
            TrackClick();
            break;
        case ModeRectangle:
            RectDown();
            break;
        case ModePad:
        case ModeSmdPad:
            PadClick();
            break;
        case ModeRing:
            RingDown();
            break;
        case ModeText:
            TextClick();
            break;
        case ModePlaceGroup:
            GroupClick();
            break;
        default:
            break;
        }
    } else if (e.Button == TToolButton::Right && !e.LeftHeld) {
        // Right presses are ignored while the left button is held, so they cannot break off a
        // rectangle or ring that is being pulled.
        switch (G.ToolMode) {
        case ModeTrack:
        case ModeZone:
            TrackRightClick();
            break;
        case ModeText:
            CancelTextPlacement();
            host_.SelectStandardTool();
            break;
        case ModeRectangle:
        case ModePad:
        case ModeSmdPad:
        case ModeRing:
        case ModePlaceGroup:
            host_.EraseOverlays();
            groupStarted_ = false;
            host_.ClipCursor(false);
            host_.SelectStandardTool();
            break;
        default:
            break;
        }
        // Runs for every tool mode, including those without a case above.
        SetDrawing(false);
        cross_.Measuring = 0;
        cross_.ShowTick = 0;
        host_.UpdateCommandStates();
    }
}

void TBoardTools::MouseMove(const TToolEvent& e)
{
    switch (G.ToolMode) {
    case ModeTrack:
    case ModeZone:
        TrackMove(e);
        break;
    case ModeRectangle:
        RectMove(e);
        break;
    case ModePad:
    case ModeSmdPad:
        PadMove(e);
        break;
    case ModeRing:
        RingMove(e);
        break;
    case ModeText:
        TextMove(e);
        break;
    case ModePlaceGroup:
        GroupMove(e);
        break;
    default:
        break;
    }
}

void TBoardTools::MouseUp(const TToolEvent& e)
{
    // The drawing_ test drops a release whose press did not start a pull, for example one left
    // over after a cancel.
    if (e.Button != TToolButton::Left || !drawing_)
        return;
    if (G.ToolMode == ModeRectangle)
        RectUp();
    else if (G.ToolMode == ModeRing)
        RingUp();
}

void TBoardTools::ShowMarked(TObjekt& obj)
{
    // The element is marked just long enough for the panel to be refreshed, then gets its former
    // flag back, so the user's selection does not change.
    const uint8_t selected = obj.Selected;
    obj.Selected = 1;
    host_.RefreshPropertiesPanel();
    obj.Selected = selected;
}

void TBoardTools::ShowWithPending(TObjekt& obj, const std::vector<TFPoint>& pending)
{
    if (!host_.PropertiesShown())
        return;
    // Lets the panel count the segment under the cursor as if it were already clicked. With one
    // stored node and two pending ones it sees three, after which the element is cut back to one.
    const size_t n = obj.Points.size();
    obj.Points.insert(obj.Points.end(), pending.begin(), pending.end());
    ShowMarked(obj);
    obj.Points.resize(n);
}

// --- Tracks and zones ---

TObjekt* TBoardTools::NewZone()
{
    const bool keepOut = Values.KeepOutPolygon || Values.KeepOutRect;
    return AddNew([&](TObjekt& zone) {
        uint8_t layer = G.ActiveLayer;
        // A keep-out area does not stay on layer 2 or 4: 2 becomes 1 and 4 becomes 3. An ordinary
        // zone keeps the active layer.
        if (keepOut && (layer == 2 || layer == 4))
            layer = static_cast<uint8_t>(layer - 1);
        InitZone(zone, G.TrackWidth, layer);
        zone.KeepOut = keepOut ? 1 : 0;
    });
}

// Replaces the whole selection with the pad under the cursor and its linked elements, or with
// nothing when no linked pad is hit. Mark serves as scratch space: it must be 0 everywhere on
// entry and is reset on the way out.
void TBoardTools::MarkConnectionTargets(TFPoint p)
{
    const int hit = FindObjektAt(G.Objekte, p, false, false);
    if (hit >= 0) {
        TObjekt* o = G.Objekte[hit];
        if ((o->Kind == KindPad || o->Kind == KindSmdPad) && !o->Links.empty()) {
            o->Mark = 1;
            for (TObjekt* l : o->Links)
                l->Mark = 1;
        }
    }
    bool changed = false;
    for (TObjekt* o : G.Objekte) {
        // Comparing first limits the repainting to elements whose state really changes, since this
        // runs on every cursor step before a track is begun.
        if (o->Mark != o->Selected) {
            o->Selected = o->Mark;
            InvalidateObjekt(*o);
            changed = true;
        }
        o->Mark = 0;
    }
    if (changed) {
        host_.HideCrosshair();
        host_.UpdateView();
    }
}

void TBoardTools::TrackMove(const TToolEvent& e)
{
    if (!TakeSnapped(e))
        return;
    // Only before the first click; once a track is open the selection stays as it was at its
    // start.
    if (!drawing_ && G.ToolMode == ModeTrack)
        MarkConnectionTargets(CurrentPoint);
    if (drawing_)
        DrawTrackPreview();
    else
        DrawStartDot();
}

void TBoardTools::DrawStartDot()
{
    double r = G.TrackWidth / 2.0;
    // Keeps the dot visible when zoomed out. With a width of 10000 and a zoom of 0.0002 the radius
    // 5000 would come to 1 on screen, so it becomes 2 / 0.0002 = 10000. The test for a positive
    // zoom also prevents a division by zero.
    if (G.Zoom > 0 && r * G.Zoom < 2)
        r = Nint(2 / G.Zoom);
    auto dot = NewObjekt();
    InitRing(*dot, TFPoint{}, Nint(r), 0, G.ActiveLayer);
    dot->Clearance = G.DefaultClearance;
    Preview(std::move(dot), CurrentPoint);
}

void TBoardTools::DrawTrackPreview()
{
    // Kept as a member because TrackClick stores this same corner; the click therefore yields the
    // bend that the preview showed.
    CornerPoint = BendCorner(StartPoint, CurrentPoint, BendMode);
    auto track = NewObjekt();
    InitTrack(*track, G.TrackWidth, G.ActiveLayer);
    track->Clearance = G.DefaultClearance;
    AddObjektPoint(*track, StartPoint);
    if (CornerPoint)
        AddObjektPoint(*track, *CornerPoint);
    AddObjektPoint(*track, CurrentPoint);
    // Skips the first node, which the open element already ends with, and must be copied before
    // the next line makes the coordinates relative to the cursor.
    const std::vector<TFPoint> pending(track->Points.begin() + 1, track->Points.end());
    MoveBy(*track, Minus(CurrentPoint));
    Preview(std::move(track), CurrentPoint);
    if (element_)
        ShowWithPending(*element_, pending);
}

void TBoardTools::TrackClick()
{
    // The first click creates the element with a single node and only prepares the drawing state;
    // later clicks append to it.
    if (!drawing_) {
        host_.HideCrosshair();
        if (G.ToolMode == ModeTrack) {
            element_ = StartNewTrack(G.Objekte);
            AddObjektPoint(*element_, CurrentPoint);
        } else {
            element_ = NewZone();
            AddObjektPoint(*element_, CurrentPoint);
            element_->Closed = 0;
        }
        StartPoint = CurrentPoint;
        SetDrawing(true);
        cross_.StartPoint = StartPoint;
        cross_.Measuring = 1;
        host_.ClipCursor(true);
        DrawTrackPreview();
        return;
    }
    // A second click on the same spot, such as a double click, adds no node.
    if (StartPoint == CurrentPoint || !element_)
        return;
    host_.HideCrosshair();
    LastNode = CurrentPoint;
    // The corner is left out when it coincides with either neighbour, as it would add a segment of
    // zero length.
    if (CornerPoint && !(*CornerPoint == LastNode) &&
        (element_->Points.empty() || !(*CornerPoint == element_->Points.back())))
        AddObjektPoint(*element_, *CornerPoint);
    AddObjektPoint(*element_, LastNode);
    InvalidateObjekt(*element_);
    host_.UpdateView();
    if (G.ToolMode == ModeZone && element_->Points.size() > 1 && element_->Points.front() == LastNode) {
        // Closed by clicking its start: the start is not stored twice.
        element_->Points.pop_back();
        // Without the repeated start, A, B, C, A is left with three nodes and passes the minimum
        // for a zone, while A, B, A shrinks to two and is discarded. The call also clears
        // element_, which must not be used below without a test.
        FinishZone();
        cross_.Measuring = 0;
        host_.ClipCursor(false);
    }
    // The node just set becomes the start of the next segment, so the element continues as a
    // chain.
    StartPoint = LastNode;
    cross_.StartPoint = StartPoint;
    CurrentPoint = StartPoint;
    DrawTrackPreview();
}

void TBoardTools::TrackRightClick()
{
    // The first right click ends the open element and stays in the tool; the next one, with
    // nothing open, leaves it.
    if (drawing_ && element_) {
        if (G.ToolMode == ModeTrack) {
            FinishTrack();
            // Removes the marks that MarkConnectionTargets may have left on the pads before the
            // track was begun.
            for (TObjekt* o : G.Objekte) {
                if (o->Selected) {
                    o->Selected = 0;
                    InvalidateObjekt(*o);
                }
            }
            host_.UpdateView();
        } else {
            FinishZone();
        }
        cross_.Measuring = 0;
        cross_.ShowTick = 0;
        DrawStartDot();
    } else {
        host_.EraseOverlays();
        host_.SelectStandardTool();
    }
    host_.ClipCursor(false);
}

void TBoardTools::FinishTrack() { FinishDrawn(false); }

void TBoardTools::FinishZone() { FinishDrawn(true); }

void TBoardTools::FinishDrawn(bool zone)
{
    host_.EraseOverlays();
    TObjekt* obj = element_;
    // Cleared before anything else is done with the element, so the host calls below already find
    // no element in progress.
    element_ = nullptr;
    if (obj && G.Objekte.IndexOf(obj) >= 0) {
        // A track needs two nodes, a zone three; less was an aborted attempt.
        if (obj->Points.size() > (zone ? 2u : 1u)) {
            OptimizeNodes(*obj);
            if (zone) {
                obj->Closed = 1;
                InvalidateObjekt(*obj);
                host_.UpdateView();
            }
            ShowMarked(*obj);
            if (!zone)
                LastFinishedTrack = obj;
        } else {
            DeleteElement(obj);
            // The snapshot goes together with the element; otherwise the next undo would be a step
            // that changes nothing.
            DropLastUndo();
            host_.RefreshPropertiesPanel();
            host_.UpdateView();
        }
    }
    SetDrawing(false);
    // Outside a via layer change the finished track is not remembered beyond this call.
    if (!zone && !ViaLayerChange)
        LastFinishedTrack = nullptr;
}

// --- Rectangles ---

void TBoardTools::RectMove(const TToolEvent& e)
{
    if (!TakeSnapped(e))
        return;
    if (drawing_)
        DrawRectanglePreview();
    else
        DrawStartDot();
}

void TBoardTools::BeginPull(bool arcValues)
{
    host_.HideCrosshair();
    // The pull starts at the point of the last move, which is where the start dot or crosshair was
    // shown, not at the position of the press itself.
    StartPoint = CurrentPoint;
    SetDrawing(true);
    cross_.StartPoint = StartPoint;
    cross_.Measuring = 1;
    cross_.ArcValues = arcValues ? 1 : 0;
    Snapped = false;
    host_.ClipCursor(true);
}

void TBoardTools::RectDown()
{
    BeginPull(false);
    DrawRectanglePreview();
}

namespace {

std::vector<TFPoint> RectangleNodes(TFPoint s, TFPoint e, bool closedTrack)
{
    // Goes round from the start by way of the end's x: (0,0) and (4,3) give (0,0), (4,0), (4,3),
    // (0,3). A track needs the start again as a fifth node to close, a zone does not.
    std::vector<TFPoint> nodes = {s, TFPoint{e.x, s.y}, e, TFPoint{s.x, e.y}};
    if (closedTrack)
        nodes.push_back(s);
    return nodes;
}

}  // namespace

void TBoardTools::DrawRectanglePreview()
{
    auto obj = NewObjekt();
    if (Values.RectangleAsZone)
        InitZone(*obj, G.TrackWidth, G.ActiveLayer);
    else
        InitTrack(*obj, G.TrackWidth, G.ActiveLayer);
    obj->Clearance = G.DefaultClearance;
    for (const TFPoint& p : RectangleNodes(StartPoint, CurrentPoint, !Values.RectangleAsZone))
        AddObjektPoint(*obj, p);
    MoveBy(*obj, Minus(CurrentPoint));
    Preview(std::move(obj), CurrentPoint);
}

void TBoardTools::RectUp()
{
    host_.EraseOverlays();
    SetDrawing(false);
    const TFPoint s = StartPoint;
    const TFPoint e = CurrentPoint;
    // A pull of 1000 units or less counts as a mere click. Nothing is created, so no undo step
    // arises either.
    if (FPointDistance(s, e) > 1000) {
        const bool zone = Values.RectangleAsZone || Values.KeepOutRect;
        TObjekt* obj = zone ? NewZone() : StartNewTrack(G.Objekte);
        for (const TFPoint& p : RectangleNodes(s, e, !zone))
            AddObjektPoint(*obj, p);
        InvalidateObjekt(*obj);
        host_.UpdateView();
    }
    cross_.Measuring = 0;
    cross_.ArcValues = 0;
    host_.ClipCursor(false);
}

// --- Pads and SMD pads ---

std::unique_ptr<TObjekt> TBoardTools::PadPreview() const
{
    auto pad = NewObjekt();
    // Built at the origin, because Preview shifts it to the cursor. An outer value of 2 and a
    // drill of 1 are passed as 10000 and 5000.
    InitPad(*pad, TFPoint{}, G.ActiveLayer, Values.PadOuter * 5000, Values.PadDrill * 5000, Values.PadShape);
    pad->Clearance = G.DefaultClearance;
    // The via flag is set on copper layers only; elsewhere the panel's choice has no effect.
    if (Values.ViaItem && IsCopperLayer(G.ActiveLayer))
        pad->Via = 1;
    return pad;
}

std::unique_ptr<TObjekt> TBoardTools::SmdPreview() const
{
    auto pad = NewObjekt();
    InitSmdPad(*pad, TFPoint{}, Nint(Values.SmdX * 10000), Nint(Values.SmdY * 10000), G.ActiveLayer);
    pad->Clearance = G.DefaultClearance;
    return pad;
}

// The drill comes before the outer size here, while InitPad takes them the other way round;
// swapping them would compile without complaint.
TObjekt* TBoardTools::AddPad(TFPoint pos, double drill, double outer)
{
    return AddNew([&](TObjekt& pad) {
        InitPad(pad, pos, G.ActiveLayer, outer, drill, Values.PadShape);
        if (Values.ViaItem && IsCopperLayer(G.ActiveLayer))
            pad.Via = 1;
    });
}

TObjekt* TBoardTools::AddSmdPad(TFPoint pos, int32_t sizeX, int32_t sizeY)
{
    return AddNew([&](TObjekt& pad) { InitSmdPad(pad, pos, sizeX, sizeY, G.ActiveLayer); });
}

void TBoardTools::PadMove(const TToolEvent& e)
{
    if (!TakeSnapped(e))
        return;
    Preview(G.ToolMode == ModePad ? PadPreview() : SmdPreview(), CurrentPoint);
}

void TBoardTools::PadClick()
{
    host_.HideCrosshair();
    TObjekt* pad = nullptr;
    if (G.ToolMode == ModePad) {
        pad = AddPad(CurrentPoint, Values.PadDrill * 5000, Values.PadOuter * 5000);
        // Releasing the button does not end this state, since MouseUp acts on rectangles and rings
        // only. It lasts past the click, until a right click or a cancel for example.
        SetDrawing(true);
        cross_.StartPoint = pad->Pos;
    } else {
        pad = AddSmdPad(CurrentPoint, Nint(Values.SmdX * 10000), Nint(Values.SmdY * 10000));
        cross_.StartPoint = CurrentPoint;
    }
    InvalidateObjekt(*pad);
    host_.UpdateView();
    // The crosshair measures from the pad just placed, which helps to set the next one at a
    // distance.
    cross_.Measuring = 1;
    cross_.ShowTick = 1;
    host_.UpdateCommandStates();
}

// --- Rings ---

TObjekt* TBoardTools::AddRing(TFPoint centre, int32_t outer, int32_t inner)
{
    return AddNew([&](TObjekt& ring) { InitRing(ring, centre, outer, inner, G.ActiveLayer); });
}

namespace {

double RingRadius(TFPoint s, TFPoint e)
{
    // Takes the larger of the two axis distances, not the straight line: a pull from (0,0) to
    // (3000,4000) gives 4000, not 5000.
    return std::max(std::abs(double(e.x) - s.x), std::abs(double(e.y) - s.y));
}

}  // namespace

std::unique_ptr<TObjekt> TBoardTools::RingPreview(int32_t& outer, int32_t& inner) const
{
    const double r = RingRadius(StartPoint, CurrentPoint);
    // The track width lies half outside and half inside the pulled radius. Width 2000 and radius
    // 5000 give 6000 and 4000; with radius 600 the inner value would be -400 and becomes 0.
    outer = Nint(G.TrackWidth / 2.0 + r);
    // A ring narrower than its width is a disc, never a negative radius.
    inner = std::max(0, Nint(r - G.TrackWidth / 2.0));
    auto ring = NewObjekt();
    InitRing(*ring, StartPoint, outer, inner, G.ActiveLayer);
    ring->Clearance = G.DefaultClearance;
    return ring;
}

void TBoardTools::RingMove(const TToolEvent& e)
{
    if (!drawing_) {
        if (TakeSnapped(e))
            host_.DrawCrosshair(CurrentPoint, Snapped);
        return;
    }
    // During the pull the point snaps to the grid only, and with Ctrl not at all; the full
    // snapping of TakeSnapped applies just to the choice of the centre.
    const TFPoint p = e.Mods.Ctrl ? e.Board : SnapToGrid(e.Board);
    if (!PointChanged(p))
        return;
    CurrentPoint = p;
    DrawRingPreview();
}

void TBoardTools::RingDown()
{
    BeginPull(true);
    DrawRingPreview();
}

void TBoardTools::DrawRingPreview()
{
    int32_t outer = 0, inner = 0;
    auto ring = RingPreview(outer, inner);
    cross_.ArcStart = 0;
    cross_.ArcStop = 0;
    // The diameter of the ring's centre line: outer 6000 and inner 4000 give (6000 - 1000) * 2 =
    // 10000.
    cross_.ArcDiameter = (outer - (outer - inner) / 2.0) * 2;
    // Stored relative to the cursor, which is where the preview is drawn.
    MoveBy(*ring, Minus(CurrentPoint));
    // Preview is not used here because it would destroy the ring, which is still needed for the
    // properties panel.
    host_.DrawDragPreview({ring.get()}, false, CurrentPoint, CurrentPoint, Snapped);
    DragOffset = CurrentPoint;
    if (host_.PropertiesShown()) {
        MoveBy(*ring, CurrentPoint);
        ring->Selected = 1;
        // The ring joins the board only while the panel is refreshed. Extract must follow at once,
        // or the preview would remain as a real element without an undo step; its discarded result
        // frees the ring.
        TObjekt* shown = G.Objekte.Add(std::move(ring));
        host_.RefreshPropertiesPanel();
        G.Objekte.Extract(G.Objekte.IndexOf(shown));
    }
}

void TBoardTools::RingUp()
{
    host_.EraseOverlays();
    SetDrawing(false);
    const double r = RingRadius(StartPoint, CurrentPoint);
    // Smaller radii create nothing and take no snapshot; exactly 1000 already makes a ring.
    if (r >= 1000) {
        TObjekt* ring = AddRing(StartPoint, Nint(r + G.TrackWidth / 2.0), std::max(0, Nint(r - G.TrackWidth / 2.0)));
        InvalidateObjekt(*ring);
        host_.UpdateView();
    }
    cross_.Measuring = 0;
    cross_.ArcValues = 0;
    host_.ClipCursor(false);
}

// --- Texts ---

TObjekt* TBoardTools::AddTextFromDialog(TObjektList& list, TFPoint pos)
{
    // Only an addition to the board is an undo step; filling another list leaves the undo history
    // alone.
    if (&list == &G.Objekte)
        host_.SaveUndoStep();
    // The number goes onto a copy. Appended to Text.Props itself it would pile up: after "R7"
    // would come "R78" instead of "R8".
    TTextProps props = Text.Props;
    if (Text.AppendNumber) {
        props.Text += QString::number(TextNumber);
        ++TextNumber;
    }
    return list.Add(NewTextFromProps(props, pos));
}

bool TBoardTools::RunTextDialog()
{
    // Frees the pointer so that it can reach the dialog.
    host_.ClipCursor(false);
    bool placed = false;
    // The dialog is modal: the tool may have changed while it was open.
    if (host_.RunTextDialog(Text) && G.ToolMode == ModeText) {
        TextNumber = Text.Start;
        TObjekt* text = AddTextFromDialog(G.Objekte, TFPoint{});
        // A text without strokes would be invisible on the board, so it is taken out again with
        // its snapshot and reported.
        if (!text->Strokes.Empty()) {
            text_ = text;
            // The text is already in the list but hidden, so that only its preview is seen until
            // the click.
            text_->Drawn = 0;
            host_.UpdateView();
            host_.ClipCursor(true);
            placed = true;
        } else {
            DeleteElement(text);
            DropLastUndo();
            host_.TextNotGenerated();
        }
    }
    if (!placed) {
        host_.SelectStandardTool();
        host_.EraseOverlays();
        SetDrawing(false);
    }
    return placed;
}

void TBoardTools::CancelTextPlacement()
{
    host_.EraseOverlays();
    // The waiting text is already part of the board, so its snapshot has to go with it.
    // DeleteElement clears text_, which keeps a repeated call from dropping another undo step.
    if (text_) {
        NoUndoScope noUndo;
        DeleteElement(text_);
        DropLastUndo();
    }
    host_.ClipCursor(false);
}

void TBoardTools::DrawTextPreview()
{
    host_.DrawDragPreview({text_}, true, CurrentPoint, CurrentPoint, Snapped);
    text_->Drawn = 0;
    DragOffset = CurrentPoint;
}

void TBoardTools::TextMove(const TToolEvent& e)
{
    // The text may have left the list since the last event, so the pointer is looked up before it
    // is used.
    if (!text_ || G.Objekte.IndexOf(text_) < 0)
        return;
    // The text waits at the origin between previews; its bounds there keep
    // it on the board.
    MoveBy(*text_, Minus(text_->Pos));
    PlacedBounds = ObjektOutlineBounds(*text_);
    TFPoint p = e.Mods.Ctrl ? e.Board : SnapToGrid(e.Board);
    p = ClampToBoard(p, PlacedBounds, e.Mods.Ctrl);
    if (!PointChanged(p))
        return;
    CurrentPoint = p;
    DrawTextPreview();
}

void TBoardTools::TextClick()
{
    if (!text_ || G.Objekte.IndexOf(text_) < 0)
        return;
    {
        NoUndoScope noUndo;
        host_.HideCrosshair();
        // TextMove left the text at the origin, so the offset of the last preview is also its
        // final position.
        MoveBy(*text_, DragOffset);
        text_->Drawn = 1;
        InvalidateObjekt(*text_);
        host_.UpdateView();
        SetDrawing(false);
    }
    text_ = nullptr;
    if (Text.AppendNumber) {
        // The next numbered text is added outside the scope above, because it needs a snapshot of
        // its own: a later cancel then removes this text alone. Its position is provisional, as
        // TextMove brings it to the origin.
        text_ = AddTextFromDialog(G.Objekte, MakeFPoint(1000000, -1000000));
        text_->Drawn = 0;
    } else {
        host_.RequestTextDialog();
    }
}

// --- Placing a group ---

void TBoardTools::GroupMove(const TToolEvent& e)
{
    TObjektList& clip = G.ClipboardObjekte;
    if (clip.Empty())
        return;
    // The first move fixes the bounds and the grip point for the whole placement; GroupClick and a
    // cancel reset the flag so that they are taken afresh.
    if (!groupStarted_) {
        PlacedBounds = ListBounds(clip, false);
        StartPoint = DragOrigin = GripPoint(clip);
        SetDrawing(true);
        groupStarted_ = true;
        // CurrentPoint holds an offset in this tool. This impossible value makes the comparison
        // below fail, so the first preview is drawn in any case.
        CurrentPoint = MakeFPoint(1e30, 1e30);
    }
    // The offset leads from the grip point to the cursor: grip (2000,1000) and cursor (5000,1000)
    // give (3000,0), before clamping and snapping adjust it.
    TFPoint d = ClampToBoard(Diff(e.Board, StartPoint), PlacedBounds, e.Mods.Ctrl);
    const TSnapContext ctx = Context(e);
    const bool snapped = SnapMovedOffset(d, DragOrigin, G.Objekte, ctx);
    if (d == CurrentPoint && snapped == Snapped && host_.CrosshairShown())
        return;
    CurrentPoint = d;
    Snapped = snapped;
    std::vector<TObjekt*> list(clip.begin(), clip.end());
    // The clipboard keeps board positions: the offset alone moves the grip
    // point under the cursor.
    host_.DrawDragPreview(list, false, d, Sum(DragOrigin, d), Snapped);
    DragOffset = d;
}

void TBoardTools::GroupClick()
{
    // Without a move beforehand there is no valid offset, so the click is ignored.
    if (!groupStarted_ || G.ClipboardObjekte.Empty())
        return;
    host_.EraseOverlays();
    groupStarted_ = false;
    SetDrawing(false);
    // The copies are appended to the list, so everything from this index on is new after the
    // placing.
    const int first = G.Objekte.Count();
    try {
        PlaceClipboardCopy(DragOffset, false);
    } catch (const pf::Error& e) {
        // Nothing was placed: the board has no room for the component ids.
        host_.ClipCursor(false);
        host_.SelectStandardTool();
        host_.ShowError(e.message());
        return;
    }
    const std::vector<TObjekt*> placed(G.Objekte.begin() + first, G.Objekte.end());
    host_.ClipCursor(false);
    host_.SelectStandardTool();
    // The standard tool unmarks everything; the placed copies stay marked,
    // ready to be moved on.
    for (TObjekt* o : placed)
        if (G.Objekte.IndexOf(o) >= 0)
            o->Selected = 1;
    host_.GroupPlaced();
}

TFollowingTextAside::TFollowingTextAside(const TBoardTools* tools)
{
    if (TObjekt* text = tools ? tools->FollowingText() : nullptr) {
        index_ = G.Objekte.IndexOf(text);
        // Ownership passes to this object for its lifetime. The text is not destroyed, so the
        // tools' own pointer to it stays valid.
        if (index_ >= 0)
            text_ = G.Objekte.Extract(index_);
    }
}

TFollowingTextAside::~TFollowingTextAside()
{
    // Goes back to its old index, or to the end if the list has become shorter: taken from 7 with
    // three elements left, it is inserted at 3.
    if (text_)
        G.Objekte.Insert(std::min(index_, G.Objekte.Count()), std::move(text_));
}

void PlaceClipboardCopy(TFPoint offset, bool batch)
{
    PlaceClipboardCopy(offset);
    // Grouping works on the selection, so it has to follow the placing; a batch caller gets the
    // copies ungrouped.
    if (!batch)
        GroupSelection();
}

}  // namespace plq
