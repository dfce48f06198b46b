#pragma once
// TPageTools: the interaction controller of one page editor. The page view
// feeds it plain pointer events (button, modifiers, page point); it builds
// new elements click by click, keeps the crosshair, rubber band and
// previews on the page's surface image (drawn in NOT-XOR, so a second draw
// at the same place erases them), zooms, measures, and records undo steps.
// Every interaction it starts has an explicit cancel, and nothing here needs
// a widget.
#include "wirla/editor/editor.h"
#include "wirla/editor/overlays.h"
#include "wirla/editor/snapping.h"

#include <QImage>
#include <QString>

#include <functional>
#include <map>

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

    // Scrolls by 8 pixels towards an edge the cursor is within 10 pixels of
    // (while a button is held or a drawing runs); true when it scrolled.
    bool AutoScroll(TFloatPoint cursor);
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
};

}  // namespace wirla
