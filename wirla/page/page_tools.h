#pragma once
// TPageTools: the interaction controller of one page editor. The page view
// feeds it plain pointer events (button, modifiers, page point); it builds
// new elements click by click, keeps the crosshair, rubber band and
// previews on the page's surface image (drawn in NOT-XOR, so a second draw
// at the same place erases them), zooms, measures, and records undo steps.
// Every interaction it starts has an explicit cancel, and nothing here needs
// a widget.
#include "shared/move_panel.h"
#include "wirla/page/editor.h"
#include "wirla/page/overlays.h"
#include "wirla/page/snapping.h"

#include <QImage>
#include <QString>

#include <functional>
#include <map>
#include <unordered_map>

namespace wirla {

enum TPageTool : uint8_t {
    ToolSelect = 0,
    ToolRect = 1,
    ToolEllipse = 2,
    ToolPolyline = 3,
    ToolPolygon = 4,
    ToolText = 5,
    ToolZoom = 6,
    ToolJunction = 7,
    ToolPicture = 8,
    ToolTextFrame = 9,
    ToolPlacing = 10,
    ToolSpecialShape = 11,
    ToolBezier = 12,
    ToolDimension = 13,
    ToolMeasure = 14,
};

enum class TPageButton : uint8_t { None, Left, Right, Middle };

struct TPageEvent {
    TPageButton Button = TPageButton::None;  // pressed or released; None for a move
    bool LeftHeld = false;
    bool MiddleHeld = false;
    TModifiers Mods;
    TFloatPoint Page{};  // the cursor in world units (0.1 mm), not snapped
};

// The element a drawing tool creates. Kinds built elsewhere (text, text
// frame, contact, component) register their factory here.
using TElementFactory = std::function<std::unique_ptr<TElement>()>;
std::map<uint8_t, TElementFactory>& ToolFactories();
// How a box-drawn kind takes its rectangle (rectangle, ellipse; the text
// frame registers its own), by element kind.
using TBoxSetter = std::function<void(TElement&, const TFloatRect&)>;
std::map<uint8_t, TBoxSetter>& BoxSetters();
// Whether the tool shows the crosshair in place of the cursor.
bool ToolUsesCrosshair(uint8_t tool);
class TPageTools;
// Runs each time the preview of the element being drawn was drawn or erased
// (the special-shape tool's rubber band goes with it); the canvas may be null.
extern std::function<void(TPageTools&, pf::Canvas*)> PreviewToggled;
// The open dialog's filter of pictures (BMP, JPEG).
QString PictureFileFilter();
// The picture tool's file chooser (the page's hook, else the open dialog in
// the picture folder); the folder follows the chosen file. Empty: cancelled.
QString ChoosePictureFile(TPageTools& tools);
void ShowPictureError(TPageTools& tools, const QString& message);

class TBauteil;
class TText;

// Which pop-up menu a right click of the selection tool asks for: the page's
// own one or the node menu of a polyline or polygon vertex.
enum class TPopupKind : uint8_t { Page, Node };

// The drag a press of the selection tool started; one at a time.
enum class TDragKind : uint8_t { None, Node, Handle, MagneticLine, Segment, Label, Move, RubberBand, OriginMarker };

// The cursor the selection tool asks for over what lies under it.
enum class TPageCursor : uint8_t {
    Default,
    Changer,   // over a node handle
    Rotate,    // corner handle in rotate/shear mode
    ShearH,    // top or bottom side handle in rotate/shear mode
    ShearV,    // left or right side handle in rotate/shear mode
    SizeNS,
    SizeNESW,
    SizeWE,
    SizeNWSE,
    SplitH,    // over a vertical magnetic line
    SplitV,    // over a horizontal magnetic line
    Link,
    Cross,     // over a segment of the selected polyline with Alt
};

// The four values of the measure read-out, as shown.
struct TMeasureTexts {
    QString DX, DY, Distance, Angle;
};

class TPageTools {
public:
    explicit TPageTools(TEditor& editor);

    TEditor& Editor() { return ed_; }
    // The surface the overlays go on (the page view's image); may be null,
    // then nothing is drawn.
    void SetCanvas(pf::Canvas* canvas) { canvas_ = canvas; }

    // ---- hooks the main window fills
    // The text tool's dialog: places a text at the point; false when cancelled.
    std::function<bool(TEditor&, TFloatPoint)> PlaceText;
    // A text frame that stays: its font and dialog (the frame is selected
    // and its undo step recorded).
    std::function<void(TEditor&, TElement&)> TextFrameDone;
    // The picture tool's file chooser: empty when cancelled.
    std::function<QString()> ChoosePicture;
    // A picture that could not be read.
    std::function<void(const QString& message)> ShowError;
    // Folder of the last picture chosen (the picture tool starts there).
    QString PictureFolder;
    // Dimension sub-kind of the next dimension (0 linear, 1 radius, 2 diameter, 3 angle).
    uint8_t DimensionMode = 0;

    // ---- selection tool hooks (selection_drag.cpp)
    // Right click of the selection tool: the pop-up to show at the view
    // point (page view pixels); for the page pop-up, whether its first item
    // (the element dialog) is enabled. The point is kept in TEditor::PopupPoint.
    std::function<void(TPopupKind kind, QPoint view, bool firstItemEnabled)> OnPopup;
    // Double click on an element: its dialog at the view point. Unset, the
    // editor's EditElementAt runs at once; the window defers it until the
    // mouse handler has returned.
    std::function<void(QPoint view)> OnEditElement;
    // The value question of a dropped component that asks for it: `value`
    // holds the value label's text; false when cancelled.
    std::function<bool(TBauteil& component, QString& value)> AskValue;
    // The link part of a text under the cursor (1 target reference, 2
    // internal link, 3 external link); the OnLinkHover receiver puts the
    // target's name into LinkTargetName.
    TText* LinkText = nullptr;
    int LinkKind = 0;
    QString LinkTargetName;
    // The symbol editor's origin marker (set by the symbol editor, owned by
    // it): in symbol-editor mode a press on it drags it along the grid.
    TOriginMarker* OriginMarker = nullptr;
    // Save-under sprites on the view: the measure read-out and link tips.
    shared::TMovePanel MeasureSprite{100, 62};
    shared::TMovePanel LinkTooltipSprite{100, 20};
    // Corner of the measure read-out: 0 upper left, 1 upper right, 2 lower
    // right, 3 lower left of the cursor.
    int MeasureQuadrant = 0;
    // The surface the sprites go on (the page view's pixels); may be null.
    void SetSurface(pf::Surface* surface) { surface_ = surface; }
    // Set when the page must be repainted as a whole (elements hidden for a
    // drag or shown again); the window takes it after each event.
    bool TakeRepaintRequest()
    {
        const bool r = repaintRequested_;
        repaintRequested_ = false;
        return r;
    }

    // ---- events
    void SetTool(uint8_t tool);
    void Press(const TPageEvent& ev);
    void Move(const TPageEvent& ev);
    void Release(const TPageEvent& ev);
    void DoubleClick(const TPageEvent& ev);
    // Right click of a drawing tool (and the Escape key).
    void FinishDrawing();
    // Drops whatever interaction is under way: the element being drawn, the
    // rubber band, the measurement; overlays are erased.
    void Cancel();
    // Tab: the next (previous) element on the edited layer becomes the selection.
    void TabSelect(bool backward);
    // Space held switches to the zoom box and back; not while drawing, with
    // the zoom tool or with a button held.
    void SpaceDown();
    void SpaceUp();
    bool SpaceZoomActive() const { return spaceZoom_; }

    // Removes every overlay on screen (drawing it a second time).
    void EraseOverlays();
    // Draws the overlays marked shown once more on a freshly painted page.
    void RedrawOverlays(pf::Canvas& canvas);

    // ---- coordinate status: "X: ", "Y: " of the snapped cursor against the
    // zero point, and while a button is held or a drawing runs "dX: ", "dY: "
    // of the offset from the press point; fires OnStatus.
    struct TStatusTexts {
        QString X, Y, DX, DY;
    };
    TStatusTexts UpdateStatus(const TPageEvent& ev);

    // The top-most element under the page point on the edited layer
    // (junction dots before everything else); needs the surface.
    TElement* ElementAt(TFloatPoint p);

    // ---- magnetic lines
    // A new line 5 mm right of (below) the visible left (top) edge; one undo step.
    void AddVerticalLine();
    void AddHorizontalLine();
    // Marks the line of each direction under the device point (the last
    // added first) and unmarks all others; nothing while hidden.
    void GrabMagneticLine(QPoint device);
    void RemoveMagneticLines(bool onlyMarked);
    // Lines that stay where they are (a setting of the window).
    bool MagneticLinesFixed = false;
    // The frame shows rotate/shear handles.
    bool RotateShearMode = false;
    // Marked state of each line, in the page's list order.
    std::vector<uint8_t> VerticalMarked, HorizontalMarked;

    // ---- selection frame and node handles of the selection
    void ShowSelectionFrame();
    void HideSelectionFrame();
    bool SelectionFrameShown() const { return frameShown_; }

    // The measure read-out: 100 x 62 pixels, four lines of labels and values.
    QImage MeasureReadout() const;
    // The read-out shown on the surface 20 pixels diagonally from the cursor
    // (device pixels), in a corner that keeps it inside the visible area.
    void ShowMeasureReadout(QPoint cursor);
    void HideSprites();

    // ---- selection drags (selection_drag.cpp)
    TDragKind Drag() const { return drag_; }
    TPageCursor Cursor() const { return cursor_; }
    // The hover cursor of the selection tool at a page point.
    TPageCursor UpdateHoverCursor(TFloatPoint p);
    // Placing pasted or duplicated elements (the selection): tool 10, the
    // selection follows the pointer from `from` until a left click puts it
    // down (one undo step, from the snapshot the paste took) or a right
    // click removes it.
    void StartPlacing(TFloatPoint from);
    // While pasted elements are placed the pointer stays over the page view:
    // its visible area (view pixels) less 4 pixels at each side; empty when
    // nothing is placed, so every way out of placing releases the pointer.
    QRect CursorConfinement() const;
    // The pointer position (view pixels) placing allows for p: inside the
    // confinement and, the first time after placing starts, at least 20
    // pixels inside the view's left and top edges. p itself when not placing.
    QPoint ConfineCursor(QPoint p);
    TFloatPoint LastCursor() const { return lastCursor_; }
    // Symbols dragged in from the library panel: `stream` is an element
    // stream; the first call reads it onto the page (one undo step), each
    // call moves it under the cursor. False when refused (a drawing runs).
    // `readDone` links the components read (first new index) before the
    // window hears of them.
    bool DragOver(const QByteArray& stream, TFloatPoint cursor,
                  const std::function<void(TElementList&, size_t first)>& readDone = {});
    // The drag ended: on this page the value question and the frame; else
    // the dropped elements go again.
    void FinishDrop(bool onThisPage);
    bool DropInProgress() const { return dropInProgress_; }
    // Selects the elements of the edited layer inside (with ctrl: wholly
    // inside) the rectangle.
    void SelectInRect(TFloatRect r, bool ctrl);
    // Scale (resize) or shear factors of a frame-handle drag by d.
    struct TFactors {
        double X = 1, Y = 1;
    };
    TFactors ComputeTransformFactors(TFloatPoint d) const;
    // Connection points of the selection and, with rubber-band mode, the
    // points of other elements that follow them.
    void PrepareRubberBand(bool placing);
    bool FindGripPoint(TFloatPoint& p);
    // Moves the selection so that its grip point lies on the grid; the correction.
    TFloatPoint AlignToGrid();
    TFloatPoint SnapElementToGrid(TElement& e);
    void ArrangeChildren(TBauteil& component);
    TFloatPoint DragDelta() const { return dragDelta_; }
    double RotationAngle() const { return rotationAngle_; }
    TFactors TransformFactors() const { return transformFactors_; }
    TFloatPoint GripPoint() const { return gripPoint_; }
    int HandleDragIndex() const { return handleIndex_; }
    bool MovePreviewShown() const { return moveShown_; }
    bool TransformPreviewShown() const { return transformShown_; }
    bool NodePreviewShown() const { return nodeShown_; }
    const std::vector<TFloatPoint*>& ConnectedPoints() const { return connectedPoints_; }

    // Scrolls by 8 pixels towards an edge the cursor is within 10 pixels of
    // (while a button is held or a drawing runs); true when it scrolled.
    bool AutoScroll(TFloatPoint cursor);
    // The last move scrolled the view: the pointer resting at the edge
    // should produce another move shortly, so that scrolling goes on.
    bool Autoscrolled() const { return autoscrolled_; }
    // Scroll positions (the page view's) and their change.
    QPoint ScrollPosition() const { return -ed_.Origin; }
    void SetScrollPosition(QPoint pos);

    // Arrow keys: 1 +x, 2 -x, 3 +y, 4 -y. Moves the selection by a grid step
    // (1 unit with Ctrl or grid snap off) unless it would leave the page,
    // else the marked magnetic lines, else scrolls the view.
    void Nudge(int direction, bool ctrl);

    // Moving selection: corrects d so that the first connection point of the
    // selection that comes near one of another element's meets it exactly;
    // the targets go to the pending markers.
    bool SnapToConnections(TFloatPoint& d);

    // ---- zoom
    void ZoomPage();
    void ZoomAll();
    void ZoomSelection();
    void CenterOnSelection();
    void ZoomIn();
    void ZoomOut();
    void ZoomToRect(TFloatRect r);
    void CenterOn(TFloatPoint p);

    // ---- state, for the window and for tests
    TCrosshair Crosshair;
    TRubberBand RubberBand;
    TConnectionMarkers Markers;
    TSelectionFrame Frame;
    TNodeHandles Nodes;
    bool DrawPreviewShown() const { return previewShown_; }
    bool MeasureShown() const { return measureShown_; }
    TMeasureTexts MeasureTexts() const;
    // The point the crosshair would take for a cursor point.
    TFloatPoint CrosshairPoint(TFloatPoint p, bool ctrl, bool* snapped = nullptr);
    TDeviceMap Map() const;

private:
    void startElement(std::unique_ptr<TElement> e);
    TElement* drawn();
    void drawPreview();
    void erasePreview();
    void showCrosshair(TFloatPoint p, bool snapped);
    void eraseCrosshair();
    void drawMeasure();
    void dropDrawn();
    void keepDrawn();
    void endDrawing();
    bool snapToConnection(TFloatPoint& p);
    void setBoxCorner(TFloatPoint q, bool shift);
    void addLine(bool vertical);
    // The node handles of the only selected element while the frame is shown.
    void fillNodes();
    // The selection tool's hover read-out (a polyline's length).
    void hover(const TPageEvent& ev);
    // ---- selection tool (selection_drag.cpp)
    void selectPress(const TPageEvent& ev);
    void selectMove(const TPageEvent& ev);
    void selectRelease(const TPageEvent& ev);
    void rightClick(const TPageEvent& ev);
    void placingPress();
    void moveSelection(const TPageEvent& ev);
    void finishMove();
    // Moves the points that follow the selection by d, cleans the polylines
    // they belong to and empties the move lists.
    void finishFollowers(TFloatPoint d);
    void nodeMove(const TPageEvent& ev);
    void finishNodeDrag();
    void segmentMove(const TPageEvent& ev);
    void finishSegmentDrag();
    void handleMove(const TPageEvent& ev);
    // `shiftHeld`: Shift at the release (rotation keeps texts upright).
    void finishTransform(bool shiftHeld);
    void lineMove(const TPageEvent& ev);
    void finishLineDrag();
    void cancelDrag();
    bool snapMoveToConnections(TFloatPoint& d);
    TFloatRect movingBounds();
    TFloatPoint* draggedNode();
    bool ctrl_ = false;
    bool hasGrip_ = false;
    void endDrag();
    void hideSelectedElements();
    void showHiddenElements();
    std::vector<TElement*> movingElements();
    void drawMovePreview();
    void drawNodePreview();
    void drawSegmentPreview();
    void drawTransformPreview();
    void drawRotationCentre();
    void drawMovingLine();
    void drawMovingOrigin();
    bool originShown_ = false;
    void eraseDragPreviews();
    void drawRubberBand();
    void drawPendingMarkers();
    void eraseShownMarkers();
    void linkHover(const TPageEvent& ev, TElement* e);
    void clearLinkHighlight();
    void deselectAll();
    void forgetRemovedNodes();
    void requestRepaint() { repaintRequested_ = true; }
    // Runs f with the canvas in the page mapping at the editor's zoom.
    void onCanvas(const std::function<void(pf::Canvas&)>& f);

    TEditor& ed_;
    pf::Canvas* canvas_ = nullptr;
    bool frameShown_ = false;
    bool previewShown_ = false;
    bool measureShown_ = false;
    bool ignoreMouseDown_ = false;
    bool spaceZoom_ = false;
    uint8_t spaceSavedTool_ = 0;
    int dimensionClicks_ = 0;
    TFloatPoint press_{};
    QPoint panStart_{};  // control pixels of the middle press
    TFloatPoint lastDraw_{};
    TFloatPoint measureStart_{}, measureEnd_{};

    // ---- selection drags
    pf::Surface* surface_ = nullptr;
    bool repaintRequested_ = false;
    TPageCursor cursor_ = TPageCursor::Default;
    TDragKind drag_ = TDragKind::None;
    bool firstMovePending_ = false;
    bool dragStarted_ = false;  // the undo step of the drag is recorded
    bool scrolled_ = false;     // the view scrolled during this move
    bool autoscrolled_ = false;  // the last move scrolled the view
    bool confineEntering_ = false;  // placing started; the pointer not yet moved in
    TFloatPoint pressPage_{};   // the press point, not snapped
    TFloatPoint moveStart_{};
    TFloatPoint lastCursor_{};
    TFloatPoint dragDelta_{};
    TFloatPoint alignCorrection_{};
    TFloatPoint gripPoint_{};
    bool moveShown_ = false, nodeShown_ = false, transformShown_ = false, centreShown_ = false;
    bool segmentShown_ = false, lineShown_ = false;
    std::vector<TElement*> hidden_;
    // Move lists: points of other elements that follow the selection, the
    // selection's connection points, the elements those points belong to.
    std::vector<TFloatPoint*> connectedPoints_;
    std::vector<TFloatPoint*> connectionPoints_;
    std::vector<TElement*> rubberBandElements_;
    // Node and segment drags.
    int nodeIndex_ = -1;
    int insertedNode_ = -1;
    TElement* nodeElement_ = nullptr;
    TFloatPoint dragReference_{};
    TElement* segmentElement_ = nullptr;
    int segmentIndex_ = -1;
    TFloatPoint segmentCorrection_{};
    // Handle drags.
    int handleIndex_ = -1;
    bool sideHandle_ = false;
    TFloatPoint transformAnchor_{}, transformCentre_{}, rotationPoint_{};
    double rotationStartAngle_ = 0, rotationAngle_ = 0;
    // Shift as the rotation preview on screen was drawn with.
    bool transformShift_ = false;
    TFactors transformFactors_{};
    // Magnetic line drag.
    int grabbedVertical_ = -1, grabbedHorizontal_ = -1;
    float movingLine_ = 0;
    bool lineVertical_ = true;
    // Elements that may catch a moved connection point, by cells of the page,
    // built once a drag: they stay where they are while it lasts.
    std::unordered_map<int64_t, std::vector<uint32_t>> candidateCells_;
    std::vector<TFloatRect> candidateBounds_;  // by element index
    float candidateReach_ = 50;
    TFloatRect moveBounds_{};  // of the moving selection, from its first move
    // The selection's preview as an XOR key over its device rectangle
    // (NOT-XOR drawing is an XOR with a key per pixel), so that a move
    // shifts the key instead of drawing every element twice.
    QImage moveKey_;
    QPoint moveKeyOrigin_;  // page pixels (device minus the view origin)
    float moveKeyZoom_ = 0;
    bool moveKeyBuilt_ = false;
    void buildMoveKey();
    void xorMoveKey(QPoint offset);
    bool candidatesBuilt_ = false;
    // A component's label dragged on its own.
    TElement* label_ = nullptr;
    TBauteil* labelOwner_ = nullptr;
    // Library drop.
    bool dropInProgress_ = false;
    bool dropMode_ = false;
    TFloatRect dropBounds_{};
    size_t dropUndoDepth_ = 0;
    TElement* linkMarkerText_ = nullptr;
};

}  // namespace wirla
