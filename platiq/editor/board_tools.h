#pragma once
// The drawing and placing tools of the board view as one state machine: it is
// fed plain pointer events (button, modifiers, board point) and changes the
// current board's elements; what it needs of the window (previews, the
// crosshair, dialogs, the cursor clip) it asks of a TToolHost. Every open
// interaction has an explicit cancel, which a tool change runs first.
//
// Elements are held by pointer, never by list index: undo replaces the whole
// list, and a finished element may be deleted again.
#include "platiq/editor/tool_snap.h"
#include "platiq/model/objekt.h"
#include "platiq/model/vector_text.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace plq {

class TFadenkreuz;

// Tool modes of the board view.
enum TToolMode : uint8_t {
    ModeStandard = 0,
    ModeTrack = 1,
    ModePad = 2,
    ModeZoom = 3,
    ModeZone = 5,
    ModeRing = 6,
    ModeText = 7,
    ModeTest = 8,
    ModeConnect = 9,
    ModeSpecialShape = 10,
    ModeAutoRoute = 11,
    ModePlaceGroup = 12,
    ModeMeasure = 13,
    ModeSmdPad = 14,
    ModeSolderMask = 15,
    ModePhotoView = 16,
    ModeRectangle = 17,
};

enum class TToolButton : uint8_t { None, Left, Right, Middle };

// One pointer event of the board view.
struct TToolEvent {
    // The button pressed or released; None for a move.
    TToolButton Button = TToolButton::None;
    // Buttons held while the event came.
    bool LeftHeld = false;
    TToolModifiers Mods;
    // The cursor in board units, not snapped.
    TFPoint Board;
};

// The values of the tool panel the tools read.
struct TToolValues {
    double PadOuter = 1.8;  // mm, diameter
    double PadDrill = 0.8;  // mm, diameter
    uint8_t PadShape = 1;
    bool ViaItem = false;  // new pads on copper layers are vias
    double SmdX = 1.5;     // mm
    double SmdY = 1.5;     // mm
    bool RectangleAsZone = false;
    bool KeepOutPolygon = false;  // the keep-out buttons of the ground-plane panel
    bool KeepOutRect = false;
};

// The values of the text dialog, with its running number.
struct TTextToolValues {
    TTextProps Props;
    bool AppendNumber = false;
    int32_t Start = 1;
};

// What the tools need of the window. The defaults do nothing, so that the
// tools run without one.
class TToolHost {
public:
    virtual ~TToolHost() = default;
    virtual void SaveUndoStep();
    // Draws `list` (stored relative to the origin) moved by `offset` over the
    // view snapshot, and the crosshair at `cross`; with `dragging` the
    // elements are left out of normal painting afterwards.
    virtual void DrawDragPreview(const std::vector<TObjekt*>& /*list*/, bool /*dragging*/, TFPoint /*offset*/,
                                 TFPoint /*cross*/, bool /*snapped*/) {}
    virtual void DrawCrosshair(TFPoint /*p*/, bool /*snapped*/) {}
    virtual void HideCrosshair() {}
    virtual bool CrosshairShown() const { return false; }
    virtual void EraseOverlays() {}
    virtual void UpdateView() {}
    virtual void ClipCursor(bool /*on*/) {}
    // Whether the properties panel is shown (the tools then show the element
    // being drawn in it), and its refresh.
    virtual bool PropertiesShown() const { return false; }
    virtual void RefreshPropertiesPanel() {}
    // Back to the standard tool with its button pressed.
    virtual void SelectStandardTool() {}
    // The modal text dialog; false when cancelled. Never called from inside
    // a pointer event: the host runs it once the event is over.
    virtual bool RunTextDialog(TTextToolValues& /*values*/) { return false; }
    virtual void TextNotGenerated() {}
    // A command could not be carried out; the message says why.
    virtual void ShowError(const QString& /*message*/) {}
    // Asks for the text dialog to run after the current event.
    virtual void RequestTextDialog() {}
    virtual void UpdateCommandStates() {}
    // The placed copies of the clipboard were added (mode 12).
    virtual void GroupPlaced() {}
};

class TBoardTools {
public:
    TBoardTools(TToolHost& host, TFadenkreuz& cross) : host_(host), cross_(cross) {}

    TToolValues Values;
    TTextToolValues Text;
    int32_t TextNumber = 0;
    int BendMode = 0;

    // Interaction state.
    bool Drawing() const { return drawing_; }
    TFPoint StartPoint;
    TFPoint CurrentPoint;
    TFPoint LastNode;
    std::optional<TFPoint> CornerPoint;
    TFPoint DragOrigin;
    TFPoint DragOffset;
    TRect PlacedBounds;
    bool Snapped = false;
    // The track finished last (layer change with via).
    TObjekt* LastFinishedTrack = nullptr;
    // Set while a layer change with via keeps LastFinishedTrack.
    bool ViaLayerChange = false;

    // The element being drawn (track or zone), the text following the cursor.
    TObjekt* Element() const { return element_; }
    TObjekt* FollowingText() const { return text_; }
    bool GroupStarted() const { return groupStarted_; }

    void MouseDown(const TToolEvent& e);
    void MouseMove(const TToolEvent& e);
    void MouseUp(const TToolEvent& e);

    // Closes whatever the current mode left open, as a tool change must: a
    // track or zone being drawn is finished (removed when too short), a
    // pulled rectangle or ring is dropped, a text following the cursor is
    // removed with its undo step, a group placement is dropped. Every element
    // is painted normally again afterwards.
    void CancelInteraction();
    // Undo and redo must wait while this holds.
    bool BlocksUndo() const;

    // The text dialog of the text tool.
    // True when a text now follows the cursor.
    bool RunTextDialog();
    // A text from the dialog values at `pos`, appended to `list` (with an
    // undo step first when it is the board's list).
    TObjekt* AddTextFromDialog(TObjektList& list, TFPoint pos);
    void CancelTextPlacement();

    // Element creation with the tool values.
    TObjekt* AddPad(TFPoint pos, double drill, double outer);
    TObjekt* AddSmdPad(TFPoint pos, int32_t sizeX, int32_t sizeY);
    TObjekt* AddRing(TFPoint centre, int32_t outer, int32_t inner);
    TObjekt* NewZone();
    void FinishTrack();
    void FinishZone();
    // Drawing goes on from `p` (the layer change with via): in `track` again
    // when given, else in a new track on the active layer starting at `p`.
    void ContinueTrack(TObjekt* track, TFPoint p);
    // Removes the last node of the track or zone being drawn when it has
    // two or more; drawing goes on from the node before.
    bool DeleteLastNode();
    // The preview of the element being drawn, after a change by key.
    void RefreshTrackPreview() { DrawTrackPreview(); }

    // Temporary elements of the previews, at the origin.
    std::unique_ptr<TObjekt> PadPreview() const;
    std::unique_ptr<TObjekt> SmdPreview() const;
    std::unique_ptr<TObjekt> RingPreview(int32_t& outer, int32_t& inner) const;

    // The snap context of an event.
    TSnapContext Context(const TToolEvent& e) const;

private:
    // An undo step, then a new element set up by `init`, with the default
    // clearance, appended to the board.
    TObjekt* AddNew(const std::function<void(TObjekt&)>& init);
    void SetDrawing(bool on);
    // The snapped cursor point becomes CurrentPoint; false when it is where
    // it was and the crosshair is shown (nothing to redraw).
    bool TakeSnapped(const TToolEvent& e);
    bool PointChanged(TFPoint p) const { return !(p == CurrentPoint) || !host_.CrosshairShown(); }
    void Preview(std::unique_ptr<TObjekt> obj, TFPoint offset);

    void TrackMove(const TToolEvent& e);
    void TrackClick();
    void TrackRightClick();
    void MarkConnectionTargets(TFPoint p);
    void DrawTrackPreview();
    void DrawStartDot();
    void RectMove(const TToolEvent& e);
    void FinishDrawn(bool zone);
    void BeginPull(bool arcValues);
    void RectDown();
    void RectUp();
    void DrawRectanglePreview();
    void PadMove(const TToolEvent& e);
    void PadClick();
    void RingMove(const TToolEvent& e);
    void RingDown();
    void RingUp();
    void DrawRingPreview();
    void TextMove(const TToolEvent& e);
    void TextClick();
    void DrawTextPreview();
    void GroupMove(const TToolEvent& e);
    void GroupClick();
    void ShowMarked(TObjekt& obj);
    void ShowWithPending(TObjekt& obj, const std::vector<TFPoint>& pending);
    void DeleteElement(TObjekt*& obj);

    TToolHost& host_;
    TFadenkreuz& cross_;
    bool drawing_ = false;
    TObjekt* element_ = nullptr;
    TObjekt* text_ = nullptr;
    bool groupStarted_ = false;
};

// Takes the text that follows the cursor out of the board's list for the
// scope, so that a save (or autosave) in the middle of placing does not
// store it; it is put back in its place afterwards.
class TFollowingTextAside {
public:
    explicit TFollowingTextAside(const TBoardTools* tools);
    ~TFollowingTextAside();
    TFollowingTextAside(const TFollowingTextAside&) = delete;
    TFollowingTextAside& operator=(const TFollowingTextAside&) = delete;

private:
    std::unique_ptr<TObjekt> text_;
    int index_ = -1;
};

// Appends copies of the internal clipboard to the board moved by `offset`,
// marked, in fresh groups and components; one undo step. Without `batch`
// the copies are joined into one group.
void PlaceClipboardCopy(TFPoint offset, bool batch);

}  // namespace plq
