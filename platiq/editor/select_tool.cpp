/*
 * Turns pointer events into selecting, dragging and handle editing on the elements held in the
 * global state G. A left press picks one mode (zero point, selection frame, element drag or handle
 * drag), the moves branch on it, and the release applies the result before EndDrag clears the
 * shared flags. An element drag only draws a preview and moves the elements on release, while a
 * handle drag edits the element itself and relies on the copies saved at the press to go back.
 * Marked elements are hidden through their Drawn flag while a preview is up, so each way out of a
 * drag has to set it again.
 */
#include "platiq/editor/select_tool.h"

#include "platform/numeric.h"
#include "platform/scoped_value.h"
#include "platiq/editor/fadenkreuz.h"
#include "platiq/editor/find_objekt.h"
#include "platiq/editor/node_edit.h"
#include "platiq/editor/rubber_band.h"
#include "platiq/editor/tool_snap.h"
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

TFPoint Sum(TFPoint a, TFPoint b) { return MakeFPoint(double(a.x) + b.x, double(a.y) + b.y); }
TFPoint Diff(TFPoint a, TFPoint b) { return MakeFPoint(double(a.x) - b.x, double(a.y) - b.y); }
TPoint ToPoint(TFPoint p) { return {num::rndClamp(p.x), num::rndClamp(p.y)}; }

std::vector<TObjekt*> Marked()
{
    std::vector<TObjekt*> v;
    for (TObjekt* o : G.Objekte)
        if (o->Selected)
            v.push_back(o);
    return v;
}

// A ring keeps its arc ends in Spokes and Width, in thousandths: 90000 is used as 90.0. Handle 0
// is the start, any other handle the stop. The reference lets RingMove write the angle back.
int32_t& RingHandleAngle(TObjekt& ring, int handle) { return handle == 0 ? ring.Spokes : ring.Width; }

}  // namespace

// --- Free operations ---

void SelectInRect(TPoint a, TPoint b)
{
    // The frame may be dragged in any direction, so the corners are sorted first. With a = (50000,
    // 20000) and b = (10000, 80000), r runs from 10000 to 50000 across, which is 1.0 to 5.0 in mm.
    TRect r{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    const TFloatRect mm = NormalizeFloatRect(
        {float(r.Left / 10000.0), float(r.Top / 10000.0), float(r.Right / 10000.0), float(r.Bottom / 10000.0)});
    // A frame of no width still catches what it crosses.
    TRect grown{r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1};
    for (int i = 0; i < G.Objekte.Count(); ++i) {
        TObjekt& o = *G.Objekte[i];
        // The cheap rectangle test spares building an outline for elements far from the frame.
        if (!ObjektOnVisibleLayer(o) || !RectsOverlap(grown, ObjektRect(o)))
            continue;
        // Marking one element can mark its companions too, so a later turn of the loop may find
        // its element already marked.
        if (RectTouchesPolygon(mm, ObjektOutline(o, 1.0)) && !o.Selected)
            SetObjektSelected(i, 1, false);
    }
}

// Works from the present positions of pads and links, so a move needs one call before it and one
// after it to repaint both places.
void InvalidatePadsAndLinks()
{
    QRect area;
    for (const TObjekt* o : G.Objekte) {
        if (!o->Selected || (o->Kind != KindPad && o->Kind != KindSmdPad))
            continue;
        area |= ObjektDeviceRect(*o);
        for (const TObjekt* l : o->Links)
            area |= ObjektDeviceRect(*l);
    }
    if (!area.isEmpty())
        RepaintArea(TViewArea::Board, area);
}

void HideMarked(bool shown, TToolHost& host)
{
    const pf::ScopedValue dragging(G.Dragging, uint8_t(0));
    const bool component = !shown && std::any_of(G.Objekte.begin(), G.Objekte.end(), [](const TObjekt* o) {
        return o->Selected && o->ComponentId != 0;
    });
    // Without a hidden component member the flag keeps the value it had.
    const pf::ScopedValue centreMarks(G.SuppressCentreMarks, uint8_t(component ? 1 : G.SuppressCentreMarks));
    for (TObjekt* o : G.Objekte)
        if (o->Selected) {
            o->Drawn = shown ? 1 : 0;
            InvalidateObjekt(*o);
        }
    for (TObjekt* t : G.FollowedTracks) {
        t->Drawn = shown ? 1 : 0;
        InvalidateObjekt(*t);
    }
    InvalidatePadsAndLinks();
    // The repaint has to happen here, while the Drawn flags and both scoped values still hold.
    // Only the followed tracks are set back afterwards; the marked elements keep the flag given
    // above.
    host.UpdateView();
    for (TObjekt* t : G.FollowedTracks)
        t->Drawn = 1;
}

bool CommitDrag(const std::vector<TObjekt*>& list, TFPoint offset, TToolHost& host)
{
    // An offset of (0.4, -0.3) rounds to zero on both axes and counts as no move; (0.4, 1.2)
    // counts, since one axis is enough. The undo step must be saved before the first element
    // moves.
    const bool moves = num::rndClamp(offset.x) != 0 || num::rndClamp(offset.y) != 0;
    if (moves)
        host.SaveUndoStep();
    InvalidatePadsAndLinks();
    // Drawn is set even when nothing moves, because the first drag move has hidden these elements.
    // Outline caches go before InvalidateObjekt, so that the repaint doesn't work from an outline
    // at the old place.
    for (TObjekt* o : list) {
        o->Drawn = 1;
        if (moves) {
            MoveObjekt(*o, offset.x, offset.y);
            FreeOutlineCaches(G.Objekte);
        }
        InvalidateObjekt(*o);
    }
    // The tracks are repainted where they ran, before MoveRubberBand shifts their collected nodes.
    for (TObjekt* t : G.FollowedTracks)
        InvalidateObjekt(*t);
    if (moves)
        MoveRubberBand(offset.x, offset.y);
    else
        ClearRubberBand();
    InvalidatePadsAndLinks();
    return moves;
}

// Each axis flips on its own. For a cursor at (100, 90), a 60 x 20 label and an area of 200 x 120
// from the origin, y = 106 would end at 126, past the bottom of 119, so y becomes 90 - 16 - 20 =
// 54; x stays at 116.
QPoint HoverLabelPos(QPoint cursor, QSize size, const QRect& visible)
{
    int y = cursor.y() + 16;
    if (y + size.height() > visible.bottom())
        y = cursor.y() - 16 - size.height();
    int x = cursor.x() + 16;
    if (x + size.width() > visible.right())
        x = cursor.x() - size.width() - 16;
    return {x, y};
}

// --- The tool ---

TSnapContext TSelectTool::Context(const TToolEvent& e, bool selectionDrag) const
{
    TSnapContext c;
    c.Mods = e.Mods;
    c.SelectionDrag = selectionDrag;
    c.DragOrigin = DragOrigin;
    return c;
}

// Each repaint is requested while the element still counts as marked. The view is not updated
// here; that is left to the caller.
void TSelectTool::UnselectAll()
{
    for (int i = 0; i < G.Objekte.Count(); ++i)
        if (G.Objekte[i]->Selected) {
            InvalidateObjekt(*G.Objekte[i]);
            SetObjektSelected(i, 0, false);
        }
}

void TSelectTool::MouseDown(const TToolEvent& e)
{
    // A press while a drag is open means its release never came (the
    // pointer left the window): that drag is given up, not left hanging.
    if (drawing_)
        Cancel();
    if (e.Button == TToolButton::Left)
        LeftDown(e);
    else if (e.Button == TToolButton::Right)
        RightDown(e);
}

// The zero-point mark is tested first and so wins over an element beneath it. The cursor stays
// clipped until MouseUp or Cancel releases it.
void TSelectTool::LeftDown(const TToolEvent& e)
{
    host_.ClipCursor(true);
    if (sel_.NearZeroPoint(e.Board)) {
        host_.UpdateView();
        cross_.Mode = TFadenkreuz::ModeZeroPoint;
        cross_.Measuring = 0;
        cross_.ShowTick = 0;
        // Starting from the present zero point means that a click without a move compares equal in
        // MouseUp and takes no undo step.
        G.NewZeroPoint = G.Nullpunkt;
        G.ZeroPointMoving = 1;
        zero_ = true;
        drawing_ = true;
        G.Drawing = 1;
        return;
    }
    const int i = FindObjektAt(G.Objekte, e.Board, false, false);
    if (i < 0) {
        G.Dragging = 0;
        // With Shift the old marks stay, and the frame adds to them.
        if (!e.Mods.Shift)
            UnselectAll();
        StartPoint = CurrentPoint = e.Board;
        frame_ = true;
        frameShown_ = false;
        drawing_ = true;
        G.Drawing = 1;
        host_.UpdateView();
        sel_.SelectionChanged();
        return;
    }
    TObjekt& obj = *G.Objekte[i];
    // Read before the marking changes below: it decides whether the selection is kept and whether
    // a handle can be grabbed.
    const bool wasMarked = obj.Selected != 0;
    drag_ = true;
    G.Dragging = 1;
    firstMove_ = true;
    DragOffset = {};
    StartPoint = e.Board;
    drawing_ = true;
    G.Drawing = 1;
    DragOrigin = NearestSnapPoint(obj, e.Board);
    // (-1, -1) reports that the element has no snap point; the drag is then measured from the
    // press itself.
    if (DragOrigin.x == -1 && DragOrigin.y == -1)
        DragOrigin = e.Board;
    // During an element drag this holds the offset from the press, whereas frame and handle drags
    // keep a board position in it.
    CurrentPoint = {};
    cross_.StartPoint = DragOrigin;
    cross_.Measuring = 1;
    cross_.ShowTick = 1;
    sel_.HideHoverLabel();
    hoverShown_ = false;
    // Pressing an element that is already marked keeps the whole selection, so that several
    // elements can be dragged together.
    if (!wasMarked && !e.Mods.Shift)
        UnselectAll();
    if (e.Mods.Shift) {
        InvalidateObjekt(obj);
        SetObjektSelected(i, wasMarked ? 0 : 1, e.Mods.Alt);
    } else if (ObjektVisible(obj)) {
        SetObjektSelected(i, 1, e.Mods.Alt);
    }
    for (TObjekt* o : GroupCompanions(&obj))
        InvalidateObjekt(*o);
    host_.UpdateView();
    // Taken once the marking is settled. DragMove limits the total offset against these starting
    // bounds, not against bounds that move along.
    PlacedBounds = SelectionBounds();
    // Handles answer only on an element marked before this press: one click marks it, the next can
    // grab a handle.
    if (wasMarked) {
        if (EditHandlesShown(obj)) {
            const int k = HitObjektHandle(obj, ToPoint(e.Board), G.Zoom);
            if (k >= 0)
                StartNodeDrag(obj, k, e);
        }
        host_.DrawCrosshair(DragOrigin, false);
    }
    SkipNextMove = true;
    sel_.SelectionChanged();
}

// Turns the element drag that LeftDown has just set up into a handle drag. A handle number below
// 10000 is a node index, and 10000 + n is the midpoint of segment n, so 10002 means segment 2. On
// a ring the number picks an arc end instead.
bool TSelectTool::StartNodeDrag(TObjekt& obj, int k, const TToolEvent& e)
{
    node_ = &obj;
    nodeIndex_ = k;
    // While this is set, the element is unchanged and no undo step exists. The first effective
    // move clears it, and NodeDrop and Cancel use it to tell whether there is anything to finish
    // or put back.
    undoPending_ = true;
    G.NodeDrag = 1;
    G.Dragging = 0;
    drag_ = false;
    segmentMove_ = false;
    nodeInserted_ = false;
    G.NodeElement = G.Objekte.IndexOf(&obj);
    G.NodeIndex = k;
    // Full copies, because a drag may also insert or remove nodes. NodeDrop compares with them and
    // Cancel restores them.
    savedPoints_ = obj.Points;
    savedSize1_ = obj.Size1;
    savedSize2_ = obj.Size2;
    savedStart_ = obj.Spokes;
    savedStop_ = obj.Width;
    StartPoint = e.Board;
    if (obj.Kind == KindRing) {
        DragOrigin = RingPointAt(obj, RingHandleAngle(obj, k) / 1000.0);
        CurrentPoint = StartPoint;
        cross_.Measuring = 1;
        cross_.ArcValues = 1;
        cross_.ShowTick = 0;
    } else {
        if (k >= 10000) {
            DragOrigin = SegmentMidpoint(obj, k - 10000);
            // With Alt the whole segment will move; without it the first move inserts a node at
            // the midpoint. No node exists there yet, hence the null NodeRef.
            segmentMove_ = e.Mods.Alt;
            G.NodeRef = nullptr;
        } else {
            DragOrigin = obj.Points[size_t(k)];
            // This points into the node vector, so it has to be set anew after an insertion and
            // cleared when the drag ends.
            G.NodeRef = &obj.Points[size_t(k)];
        }
        CurrentPoint = DragOrigin;
        cross_.StartPoint = DragOrigin;
        cross_.Measuring = 1;
        cross_.ShowTick = 0;
    }
    return true;
}

void TSelectTool::RightDown(const TToolEvent& e)
{
    sel_.HideHoverLabel();
    hoverShown_ = false;
    const int i = FindObjektAt(G.Objekte, e.Board, false, false);
    bool wasMarked = false;
    if (i >= 0) {
        wasMarked = G.Objekte[i]->Selected != 0;
        // A right click on an unmarked element makes it the only marked one; on a marked element
        // the selection stays, so the menu can act on all of it.
        if (!wasMarked) {
            UnselectAll();
            SetObjektSelected(i, 1, false);
            InvalidateObjekt(*G.Objekte[i]);
        }
        host_.UpdateView();
        host_.UpdateCommandStates();
    }
    if (wasMarked) {
        TObjekt* obj = HandleElement();
        if (obj && obj->Kind != KindRing && EditHandlesShown(*obj)) {
            const int k = HitObjektHandle(*obj, ToPoint(e.Board), G.Zoom);
            // Misses and segment midpoints fall through to the context menu; only real nodes have
            // a node menu.
            if (k >= 0 && k < 10000) {
                G.NodeElement = G.Objekte.IndexOf(obj);
                G.NodeIndex = k;
                sel_.ShowNodeMenu(*obj, k);
                return;
            }
        }
    }
    host_.EraseOverlays();
    PopupElement = i;
    sel_.ShowContextMenu(i);
}

void TSelectTool::MouseMove(const TToolEvent& e)
{
    if (!drawing_) {
        Hover(e);
        return;
    }
    // A move without the left button leaves the drag open; the next press or a Cancel ends it.
    if (!e.LeftHeld)
        return;
    if (zero_)
        ZeroMove(e);
    else if (node_)
        node_->Kind == KindRing ? RingMove(e) : NodeMove(e);
    else if (drag_)
        DragMove(e);
    else if (frame_) {
        // The old frame must be erased with its old corner, so this comes before CurrentPoint
        // changes. On the first move there is no frame to erase, and drawing one would leave it on
        // screen.
        if (frameShown_)
            sel_.DrawSelectionRect(StartPoint, CurrentPoint);
        CurrentPoint = e.Board;
        sel_.DrawSelectionRect(StartPoint, CurrentPoint);
        frameShown_ = true;
    }
}

void TSelectTool::ZeroMove(const TToolEvent& e)
{
    TFPoint p = e.Board;
    p.x = std::min<float>(p.x, float(G.PlatineWidth));
    p.y = std::max<float>(p.y, -float(G.PlatineHeight));
    Snapped = SnapPoint(p, G.Objekte, Context(e, false));
    // Only the candidate is written. Nullpunkt keeps its value until MouseUp, so Cancel has no
    // position to restore.
    G.NewZeroPoint = {num::rndClamp(p.x), num::rndClamp(p.y)};
    host_.DrawCrosshair(MakeFPoint(G.NewZeroPoint.x, G.NewZeroPoint.y), Snapped);
}

void TSelectTool::DragMove(const TToolEvent& e)
{
    const TSnapContext ctx = Context(e, true);
    // The offset is worked out from the press each time, so rounding and snapping don't add up
    // over many moves. It is limited to the board first and snapped afterwards.
    TFPoint d = ClampToBoard(Diff(e.Board, StartPoint), PlacedBounds, e.Mods.Ctrl);
    const bool snapped = SnapMovedOffset(d, DragOrigin, G.Objekte, ctx);
    if (d == CurrentPoint && snapped == Snapped && host_.CrosshairShown() && !firstMove_)
        return;
    // The setup waits for the first move, so that a plain click hides nothing. The rubber band is
    // collected before HideMarked, which hides the followed tracks as well.
    if (firstMove_) {
        firstMove_ = false;
        host_.HideCrosshair();
        preview_ = Marked();
        CollectRubberBand();
        InvalidateSelectedComponentMarkers();
        HideMarked(false, host_);
    }
    CurrentPoint = d;
    Snapped = snapped;
    host_.DrawDragPreview(preview_, true, d, Sum(DragOrigin, d), Snapped);
    DragOffset = d;
}

void TSelectTool::NodeMove(const TToolEvent& e)
{
    TObjekt& obj = *node_;
    const TSnapContext ctx = Context(e, false);
    TFPoint p = e.Board;
    bool snapped = false;
    const double back = std::hypot(double(p.x) - StartPoint.x, double(p.y) - StartPoint.y);
    // Bringing a newly inserted node back near the press snaps it onto the midpoint, where
    // NodeDrop removes it. The reach is a fixed distance on screen: at a Zoom of 0.01 it is 1000
    // board units.
    if (nodeInserted_ && back < 10 / G.Zoom) {
        p = DragOrigin;
        snapped = true;
    } else {
        // Keeps the gap between press and handle: grabbed 30 units to its right, the node stays 30
        // units left of the pointer. Magnetic snapping is tried first, then angles with Alt, then
        // the grid unless Ctrl is held.
        p = Sum(p, Diff(DragOrigin, StartPoint));
        snapped = MagneticSnap(p, true, G.Objekte, ctx);
        if (!snapped && e.Mods.Alt)
            snapped = NodeAngleSnap(p, obj, nodeIndex_, e.Mods.Ctrl);
        if (!snapped && !e.Mods.Ctrl) {
            // A new node goes to the grid itself, and magnetic snapping gets a second try from
            // there. For an existing node the offset from its old place is snapped instead.
            if (nodeInserted_) {
                p = SnapToGrid(p);
                snapped = MagneticSnap(p, true, G.Objekte, ctx);
            } else {
                TFPoint d = Diff(p, DragOrigin);
                snapped = SnapDragOffset(d, DragOrigin, false, G.Objekte, ctx);
                p = Sum(DragOrigin, d);
            }
        }
    }
    if (p == CurrentPoint && snapped == Snapped && host_.CrosshairShown())
        return;
    // The undo step comes before the insertion, so that undoing also takes the new node away.
    if (undoPending_) {
        host_.SaveUndoStep();
        undoPending_ = false;
        if (nodeIndex_ >= 10000 && !segmentMove_) {
            // Handle 10002 becomes index 3: the new node follows node 2, at which segment 2
            // begins. From here on the drag works like that of an ordinary node.
            nodeIndex_ -= 9999;
            G.NodeIndex = nodeIndex_;
            G.NodeRef = &InsertNode(obj, nodeIndex_, DragOrigin);
            nodeInserted_ = true;
        }
        HideMarked(false, host_);
    }
    CurrentPoint = p;
    Snapped = snapped;
    DrawNodePreview();
}

void TSelectTool::RingMove(const TToolEvent& e)
{
    TObjekt& ring = *node_;
    // The radius at the start is kept as the base for every Alt move, while the ring itself
    // changes from move to move.
    if (undoPending_) {
        host_.SaveUndoStep();
        undoPending_ = false;
        HideMarked(false, host_);
        arcRadius_ = ArcCentreRadius(ring);
    }
    int32_t& angle = RingHandleAngle(ring, nodeIndex_);
    int32_t g = angle;
    double l = ArcCentreRadius(ring);
    // Alt changes the radius and leaves the angle; otherwise the grabbed arc end turns and the
    // radius stays.
    if (e.Mods.Alt) {
        l = ArcDragRadius(ring, e.Board, arcRadius_, G.Raster, e.Mods.Ctrl);
    } else {
        const TFPoint p = Sum(e.Board, Diff(DragOrigin, StartPoint));
        g = ArcAngleAt(ring, p, e.Mods.Ctrl);
    }
    if (g == angle && l == ArcCentreRadius(ring) && host_.CrosshairShown())
        return;
    angle = g;
    SetArcRadius(ring, l);
    CurrentPoint = RingPointAt(ring, g / 1000.0);
    DrawNodePreview();
}

// Node and ring edits stay in the element after drawing. A segment move is taken back, because d
// is the total offset: after moves of 500 and then 700 the segment would otherwise stand at 1200.
void TSelectTool::DrawNodePreview()
{
    TObjekt& obj = *node_;
    const TFPoint d = Diff(CurrentPoint, DragOrigin);
    if (obj.Kind == KindRing) {
        cross_.ArcStart = obj.Spokes / 1000.0;
        cross_.ArcStop = obj.Width / 1000.0;
        cross_.ArcDiameter = 2 * ArcCentreRadius(obj);
    } else if (segmentMove_) {
        MoveSegment(obj, nodeIndex_ - 10000, d);
    } else if (nodeIndex_ >= 0 && nodeIndex_ < int(obj.Points.size())) {
        obj.Points[size_t(nodeIndex_)] = CurrentPoint;
    }
    // The offset is zero since the element already has its new shape.
    host_.DrawDragPreview({&obj}, true, TFPoint{}, CurrentPoint, Snapped);
    if (segmentMove_)
        MoveSegment(obj, nodeIndex_ - 10000, MakeFPoint(-double(d.x), -double(d.y)));
    host_.RefreshPropertiesPanel();
}

void TSelectTool::NodeDrop()
{
    TObjekt& obj = *node_;
    // With the undo step still pending, the handle was only clicked and the element needs no
    // finishing.
    if (!undoPending_) {
        Snapped = false;
        host_.HideCrosshair();
        InvalidateObjekt(obj);
        if (obj.Kind != KindRing) {
            if (segmentMove_) {
                // The preview has taken its shift back, so the final offset is applied once here.
                MoveSegment(obj, nodeIndex_ - 10000, Diff(CurrentPoint, DragOrigin));
            } else if (nodeIndex_ >= 0 && nodeIndex_ < int(obj.Points.size())) {
                obj.Points[size_t(nodeIndex_)] = CurrentPoint;
                if (nodeInserted_ && DragOrigin == CurrentPoint)
                    obj.Points.erase(obj.Points.begin() + nodeIndex_);
            }
            // Runs before the comparison with the saved points, which therefore sees the nodes as
            // they will remain.
            OptimizeNodes(obj);
        }
        obj.Drawn = 1;
        FreeOutlineCaches(G.Objekte);
        InvalidateObjekt(obj);
        // A drag that ends where it began leaves no undo step behind.
        if (obj.Points == savedPoints_ && obj.Size1 == savedSize1_ && obj.Size2 == savedSize2_ &&
            obj.Spokes == savedStart_ && obj.Width == savedStop_)
            DropLastUndo();
    }
    obj.Drawn = 1;
    host_.HideCrosshair();
    sel_.FreeViewSnapshot();
}

void TSelectTool::MouseUp(const TToolEvent& e)
{
    if (e.Button != TToolButton::Left || !drawing_)
        return;
    host_.ClipCursor(false);
    if (zero_) {
        // The step must be saved while Nullpunkt still holds the old position.
        if (!(G.NewZeroPoint == G.Nullpunkt))
            host_.SaveUndoStep();
        host_.HideCrosshair();
        sel_.FreeViewSnapshot();
        cross_.Shown = 0;
        cross_.Mode = TFadenkreuz::ModeNormal;
        G.Nullpunkt = G.NewZeroPoint;
        sel_.ZeroPointMoved();
        sel_.SetBoardCursor(TSelectCursor::Default);
        G.ZeroPointMoving = 0;
        zero_ = false;
    }
    if (frame_) {
        // A click on an empty place never shows a frame, so it ends with just the unmarking done
        // by LeftDown.
        if (frameShown_) {
            sel_.DrawSelectionRect(StartPoint, CurrentPoint);
            SelectInRect(ToPoint(StartPoint), ToPoint(CurrentPoint));
            sel_.SelectionChanged();
        }
        frame_ = frameShown_ = false;
    }
    // With firstMove_ still set there was no move: nothing is hidden and nothing needs committing.
    if (drag_ && !firstMove_) {
        Snapped = false;
        host_.HideCrosshair();
        G.Dragging = 0;
        plq::CommitDrag(preview_, DragOffset, host_);
        sel_.FreeViewSnapshot();
        preview_.clear();
        ClearRubberBand();
        InvalidateSelectedComponentMarkers();
    }
    if (node_)
        NodeDrop();
    EndDrag();
    host_.UpdateView();
}

// Clears the state shared by element and handle drags. The frame and zero-point flags are not
// touched; MouseUp and Cancel clear those before calling this.
void TSelectTool::EndDrag()
{
    host_.HideCrosshair();
    cross_.Measuring = 0;
    cross_.ArcValues = 0;
    drawing_ = false;
    G.Drawing = 0;
    drag_ = false;
    firstMove_ = false;
    G.Dragging = 0;
    node_ = nullptr;
    G.NodeDrag = 0;
    G.NodeRef = nullptr;
    nodeInserted_ = false;
    segmentMove_ = false;
    undoPending_ = false;
    preview_.clear();
}

void TSelectTool::Cancel()
{
    if (!drawing_)
        return;
    if (frame_ && frameShown_)
        sel_.DrawSelectionRect(StartPoint, CurrentPoint);
    frame_ = frameShown_ = false;
    if (zero_) {
        cross_.Mode = TFadenkreuz::ModeNormal;
        G.ZeroPointMoving = 0;
        zero_ = false;
    }
    if (node_) {
        // Only a drag past its first change has altered the element and saved an undo step, so
        // both are reverted together.
        if (!undoPending_) {
            node_->Points = savedPoints_;
            node_->Size1 = savedSize1_;
            node_->Size2 = savedSize2_;
            node_->Spokes = savedStart_;
            node_->Width = savedStop_;
            DropLastUndo();
        }
        node_->Drawn = 1;
        InvalidateObjekt(*node_);
    }
    // These elements were hidden but never moved, so showing them again is enough. The loop must
    // come before EndDrag, which empties the list.
    for (TObjekt* o : preview_) {
        o->Drawn = 1;
        InvalidateObjekt(*o);
    }
    for (TObjekt* t : G.FollowedTracks)
        InvalidateObjekt(*t);
    ClearRubberBand();
    host_.ClipCursor(false);
    host_.EraseOverlays();
    sel_.FreeViewSnapshot();
    EndDrag();
    host_.UpdateView();
}

void TSelectTool::Hover(const TToolEvent& e)
{
    TSelectCursor cursor = TSelectCursor::Default;
    // Tested first, as in LeftDown, so that the cursor shows what a press would grab.
    if (sel_.NearZeroPoint(e.Board)) {
        sel_.SetBoardCursor(TSelectCursor::Hand);
        return;
    }
    const int i = FindObjektAt(G.Objekte, e.Board, false, false);
    if (i < 0) {
        if (hoverShown_)
            sel_.HideHoverLabel();
        hoverShown_ = false;
    } else {
        TObjekt& obj = *G.Objekte[i];
        if (!obj.Name.isEmpty()) {
            sel_.ShowHoverLabel(obj.Name);
            // Over an unnamed component member a label already shown stays, so it doesn't flicker
            // between the parts of one component.
            hoverShown_ = true;
        } else if (obj.ComponentId == 0 && hoverShown_) {
            sel_.HideHoverLabel();
            hoverShown_ = false;
        }
        if (obj.Selected && EditHandlesShown(obj)) {
            const int k = HitObjektHandle(obj, ToPoint(e.Board), G.Zoom);
            // Follows the choice in StartNodeDrag: Alt over a segment midpoint announces a move of
            // the whole segment.
            if (k >= 0)
                cursor = e.Mods.Alt && k >= 10000 && obj.Kind != KindRing ? TSelectCursor::SizeAll
                                                                            : TSelectCursor::Changer;
        }
    }
    sel_.SetBoardCursor(cursor);
}

void TSelectTool::DoubleClick(const TToolEvent& e)
{
    const int i = FindObjektAt(G.Objekte, e.Board, false, false);
    if (i < 0)
        return;
    TObjekt& obj = *G.Objekte[i];
    // Only component members and texts open a dialog; a double click on other elements does
    // nothing here.
    if (obj.ComponentId != 0 || obj.Kind == KindText || obj.Kind == KindTrueTypeText)
        sel_.EditElement(obj);
}

}  // namespace plq
