#pragma once
// The standard tool: selecting by click, Shift-click and frame, dragging
// the marked elements with the tracks that end on dragged pads, dragging
// the zero point, dragging edit handles (nodes, segment midpoints, arc
// ends), the hover label and the opening of the context and node menus.
// Fed plain pointer events like the drawing tools; what it needs of the
// window beyond the drawing tools' host it asks of a TSelectHost.
//
// Every drag is one undo step taken on its first real move; a drag that
// ends where it started changes nothing and leaves no undo step. Cancel()
// puts back whatever a drag under way has changed.
#include "platiq/editor/board_tools.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <vector>

namespace plq {

class TFadenkreuz;

// Board cursor shapes of the standard tool.
enum class TSelectCursor : uint8_t { Default, Hand, Changer, SizeAll };

class TSelectHost {
public:
    virtual ~TSelectHost() = default;
    // Whether the board point lies on the zero-point mark on screen.
    virtual bool NearZeroPoint(TFPoint /*p*/) const { return false; }
    // The marking changed: tool panel, properties panel, command states.
    virtual void SelectionChanged() {}
    // The dotted selection frame, drawn with XOR: drawing twice erases.
    virtual void DrawSelectionRect(TFPoint /*a*/, TFPoint /*b*/) {}
    virtual void ShowHoverLabel(const QString& /*name*/) {}
    virtual void HideHoverLabel() {}
    virtual void SetBoardCursor(TSelectCursor /*c*/) {}
    virtual void FreeViewSnapshot() {}
    // The zero point moved: the view and both rulers repaint.
    virtual void ZeroPointMoved() {}
    // Right click: the node menu for node `node` of `obj`, or the context
    // menu for element `element` (-1 for an empty place).
    virtual void ShowNodeMenu(TObjekt& /*obj*/, int /*node*/) {}
    virtual void ShowContextMenu(int /*element*/) {}
    // Double click on an element: the component dialog or its properties.
    virtual void EditElement(TObjekt& /*obj*/) {}
};

class TSelectTool {
public:
    TSelectTool(TToolHost& host, TSelectHost& select, TFadenkreuz& cross)
        : host_(host), sel_(select), cross_(cross)
    {
    }

    void MouseDown(const TToolEvent& e);
    void MouseMove(const TToolEvent& e);
    void MouseUp(const TToolEvent& e);
    void DoubleClick(const TToolEvent& e);
    // Ends any interaction: a drag is put back as it was, its undo step
    // dropped; the frame and the crosshair go.
    void Cancel();

    bool Drawing() const { return drawing_; }
    bool DraggingElements() const { return drag_ && !firstMove_; }
    bool NodeDragging() const { return node_ != nullptr; }
    bool FrameActive() const { return frame_; }
    // The element that a node drag edits, and its handle.
    TObjekt* NodeElement() const { return node_; }
    int NodeIndex() const { return nodeIndex_; }
    bool NodeInserted() const { return nodeInserted_; }
    bool SegmentMove() const { return segmentMove_; }
    // Set by a click on a marked element: the window skips the next move.
    bool SkipNextMove = false;
    // The element under the last right click, -1 for none.
    int PopupElement = -1;
    TFPoint StartPoint;
    TFPoint CurrentPoint;
    TFPoint DragOrigin;
    TFPoint DragOffset;
    TRect PlacedBounds;
    bool Snapped = false;

private:
    TSnapContext Context(const TToolEvent& e, bool selectionDrag) const;
    void UnselectAll();
    void LeftDown(const TToolEvent& e);
    void RightDown(const TToolEvent& e);
    bool StartNodeDrag(TObjekt& obj, int index, const TToolEvent& e);
    void DragMove(const TToolEvent& e);
    void ZeroMove(const TToolEvent& e);
    void NodeMove(const TToolEvent& e);
    void RingMove(const TToolEvent& e);
    void DrawNodePreview();
    void NodeDrop();
    void Hover(const TToolEvent& e);
    void EndDrag();

    TToolHost& host_;
    TSelectHost& sel_;
    TFadenkreuz& cross_;
    bool drawing_ = false;
    bool frame_ = false;
    bool frameShown_ = false;
    bool zero_ = false;
    bool drag_ = false;
    bool firstMove_ = false;
    std::vector<TObjekt*> preview_;
    // Node drag.
    TObjekt* node_ = nullptr;
    int nodeIndex_ = 0;
    bool undoPending_ = false;
    bool segmentMove_ = false;
    bool nodeInserted_ = false;
    double arcRadius_ = 0;
    std::vector<TFPoint> savedPoints_;
    float savedSize1_ = 0, savedSize2_ = 0;
    int32_t savedStart_ = 0, savedStop_ = 0;
    QString hoverName_;
    bool hoverShown_ = false;
};

// Marks every element on a visible layer whose outline touches the
// rectangle a-b (with its group and component companions).
void SelectInRect(TPoint a, TPoint b);
// Repaints the area of the marked pads and the pads linked to them, where
// their rubber-band lines run.
void InvalidatePadsAndLinks();
// Drawn := shown for every marked element and every followed track,
// repainting them; the followed tracks are drawn normally again afterwards.
// Hiding marked component members leaves the centre marks out of that
// repaint.
void HideMarked(bool shown, TToolHost& host);
// Applies a drag of the marked elements by `offset`: one undo step when
// the offset rounds to something, then the elements and the collected
// rubber-band nodes move. Returns whether anything moved.
bool CommitDrag(const std::vector<TObjekt*>& list, TFPoint offset, TToolHost& host);
// Where the hover label of `size` goes for the cursor at `cursor` inside
// the visible area `visible` (all in view pixels): 16 pixels below and
// right of the cursor, flipped above or to the left where it would leave
// the area.
QPoint HoverLabelPos(QPoint cursor, QSize size, const QRect& visible);

}  // namespace plq
