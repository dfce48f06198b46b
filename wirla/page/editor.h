#pragma once
// TEditor: one page of a schematic document, with its elements, size and
// view. It is no widget: the main window's page view shows the current
// editor's picture at the editor's scroll position, and printing, export and
// the test harness draw a page through Render. The page's stored state (what
// documents keep) is a TPage; the editor adds what only lives while the page
// is open.
#include "platform/canvas.h"
#include "wirla/elements/document.h"

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>

namespace wirla {

class TPageTools;
// The page tools are made and destroyed by their own unit (page_tools.cpp),
// which knows both the editor and the tools: the editor only holds them.
struct TPageToolsDeleter {
    void operator()(TPageTools* tools) const;
};
class TBauteil;
class TKontakt;
class TText;

// What the node pop-up shows for the node it was opened on.
struct TNodePopupState {
    bool DeleteEnabled = false;  // "Knoten entfernen"
    bool SplitVisible = false;   // "Linie auftrennen"
    bool SplitEnabled = false;
};

class TEditor {
public:
    TEditor();
    explicit TEditor(std::unique_ptr<TPage> page);
    virtual ~TEditor();
    TEditor(const TEditor&) = delete;
    TEditor& operator=(const TEditor&) = delete;

    TPage& Page() { return *page_; }
    const TPage& Page() const { return *page_; }
    // Called on the editor whose elements are being dragged while a page
    // takes them; a page itself has nothing to do then.
    virtual void DragSourceMoved() {}
    TElementList& Elements() { return page_->Elements; }

    // ---- events (receivers are main-window methods)
    std::function<void(TEditor*, bool horz, bool vert)> OnScroll;
    std::function<void(TEditor*)> OnToolDone;
    std::function<void(TEditor*, const QString& x, const QString& y, const QString& dx, const QString& dy,
                       float zoom, QPoint cursor)>
        OnStatus;
    std::function<void(TEditor*)> OnChange;
    // The undo or the redo list changed: a step recorded, taken back,
    // undone or redone, or both lists emptied (after the document was saved).
    std::function<void(TEditor*)> OnHistoryChange;
    std::function<void(TEditor*)> OnDrawingStateChange;
    std::function<void(TEditor*, const QString& label, TColor color, const QString& value)> OnHoverComponent;
    std::function<void(TElement*, int arg)> OnExpandText;
    std::function<void(TEditor*)> OnDialogClosed;
    std::function<void(TEditor*)> OnBeforeRemove;
    std::function<void(TEditor*)> OnElementsAdded;
    std::function<void(TEditor*)> OnTabKey;
    std::function<void(TEditor*)> OnLinkClick;
    std::function<void(TEditor*)> OnLinkHover;
    std::function<void(TEditor*)> OnClearLinkHighlight;
    std::function<void(TEditor*)> OnParentChildHighlight;

    // ---- view state
    // Top-left corner of the page in the pixels of the surface it is shown
    // on (minus the scroll position in the page view).
    QPoint Origin{0, 0};
    // The visible client size of the page view (grid range).
    QSize ViewSize{800, 600};
    uint8_t Tool = 0;
    uint8_t PaintLocked = 0;
    uint8_t EditingFormSheet = 0;
    uint8_t SymbolEditorMode = 0;
    uint8_t DrawingInProgress = 0;
    uint8_t MovingSelection = 0;
    uint8_t DuplicateRepeat = 0;
    uint8_t IsLibraryPanel = 0;
    int32_t UndoDepth = 30;
    // Undo and redo snapshots (element stream and magnetic lines), newest last.
    std::vector<QByteArray> UndoStack;
    std::vector<QByteArray> RedoStack;
    // The page before a change that spans several events (a new element,
    // paste); empty otherwise.
    QByteArray PreChangeSnapshot;
    // Pictures of bitmap elements, left out of the snapshots, by picture id.
    std::map<int32_t, QImage> BitmapCache;
    // Set while a mouse button is held: undo and redo wait for its release.
    uint8_t MouseBusy = 0;
    // Print set-up kept with the open page.
    uint8_t PrintPortrait = 0;
    double PrintOffsetX = 0;
    double PrintOffsetY = 0;
    int32_t PrintPercent = 100;
    uint8_t PrintFreeScale = 1;
    int32_t BannerPagesX = 1;
    int32_t BannerPagesY = 1;
    int32_t BannerOverlap = 0;  // mm

    float Zoom() const { return page_->Zoom; }
    // Zoom in pixels per 0.1 mm: the page's control size follows, the
    // status line hears of it, and elements draw at this zoom.
    void SetZoom(float z);
    // The page at the current zoom, in pixels.
    QSize ControlSize() const;
    TFloatPoint PixelToWorld(QPoint p) const;
    QPoint WorldToPixel(TFloatPoint p) const;

    // The canvas the elements' mapping callback restores (the one being painted).
    void SetMapping();
    void SetMapping(pf::Canvas& canvas);

    // The page picture: background, grid, elements (form-sheet elements only
    // while the form sheet is edited) and magnetic lines. `canvas` draws on
    // the view's surface; the page lies at Origin.
    void Paint(pf::Canvas& canvas);
    void DrawGrid(pf::Canvas& canvas);
    // Every element of the page at ScaleX/ScaleY pixels per 0.1 mm with the
    // page's top-left corner at origin - offset (printing, preview, export).
    // With clipTest only elements inside the canvas's clip box are drawn;
    // with drawPaper and clipTest the page sheet is drawn first.
    void Render(pf::Canvas& canvas, QPoint origin, double scaleX, double scaleY, QPoint offset, bool drawPaper,
                bool clipTest);

    // The callbacks every element of this page gets.
    TElementCallbacks Callbacks();

    // ---- page element stream
    void WriteElements(pf::BinaryWriter& w, bool selectedOnly) const;
    // Appends the stream's elements, unselected, with this page's callbacks.
    void ReadElements(pf::BinaryReader& r);
    void WriteFormSheet(pf::BinaryWriter& w) const;
    void ReadFormSheet(pf::BinaryReader& r);
    void WriteMagneticLines(pf::BinaryWriter& w) const;
    void ReadMagneticLines(pf::BinaryReader& r);

    // ---- undo and redo (undo.cpp)
    void TakeSnapshot();
    void PushUndo();
    // Takes back the step just recorded, with the oldest step and the redo
    // steps that recording it let go: a change given up leaves the history
    // as it was.
    void RetractUndo();
    // False when nothing happened (button held, empty stack).
    bool Undo();
    bool Redo();
    void ClearUndo();
    // The page's interaction controller (tools, overlays, zoom), made on first
    // use (page_tools.cpp).
    TPageTools& Tools();
    void CacheBitmaps();
    void RestoreBitmaps();
    bool BitmapCached(int32_t id) const { return BitmapCache.count(id) != 0; }
    // Overlays erased, frame and node handles hidden, every element (groups
    // recursively) and every marked magnetic line unmarked; fires OnChange.
    void DeselectAll();
    // Set while the page is left for another tab: (de)selecting a component
    // then leaves the parent/child highlight marks as they are.
    uint8_t PageSwitching = 0;
    // Leaving the page for another tab: every element deselected with the
    // highlight marks kept, frame and node handles hidden.
    void DeselectForPageSwitch();

    // ---- edit commands: each records one undo step, repaints what changed
    // and fires OnChange; most do nothing while a mouse button is held.
    // `shiftHeld`: the Shift key was down when the command was given (the
    // caller reads it from its event): texts, text frames and pictures then
    // keep their orientation, and mirrored texts mirror their letters.
    void RotateDialog(bool shiftHeld = false);
    void RotateSelection(double degrees, bool shiftHeld = false);
    void ScaleDialog();
    void MirrorSelectionH(bool shiftHeld = false);
    void MirrorSelectionV(bool shiftHeld = false);
    // The property dialog of the element under the view point, else of the
    // only selected element; the second form uses the point of the last
    // right click.
    void EditElementAt(QPoint view);
    void EditElementAtPopupPoint();
    void BringToFront();
    void SendToBack();
    void GroupSelection();
    void UngroupSelection();
    void MakeComponent();
    void SetFormSheetEditing(bool on);
    void CutSelection();
    void CopySelection();
    void Paste();
    void Duplicate();
    void DeleteSelection();
    void SelectAll();
    void ExplodeComponent();
    // Node pop-up commands on the node the pop-up was opened for.
    void DeleteNode();
    void SplitLine();
    void InsertNode();
    void AlignNodesToGrid();
    void StraightenLine();
    void ColorizeSelection();
    void SetSelectionPenWidth(int32_t width);
    void CreateSpecialShape();
    // 1 top, 2 bottom, 3 left, 4 right, 5 horizontal centre, 6 vertical centre.
    void AlignSelection(int mode);
    void InsertPicture();
    int32_t GridStep() const;
    void SetGridStep(int32_t step);

    // ---- edit-command helpers (edit_commands.cpp, element_clipboard.cpp,
    // page_commands.cpp, special_shapes.cpp)
    // Centre of rotation and mirroring; CentreFixed keeps it for repeated
    // commands until the selection changes.
    TFloatPoint TransformCentre{};
    uint8_t CentreFixed = 0;
    // The selection the fixed centre belongs to.
    std::vector<const TElement*> CentreSelection;
    // A component's label or contact is being dragged on its own.
    uint8_t DraggingLabel = 0;
    // The polyline or polygon whose node the node pop-up was opened on.
    TElement* NodePopupElement = nullptr;
    int32_t NodePopupIndex = -1;
    // View pixels of the last right click (the context menu's properties).
    QPoint PopupPoint{};
    // Pasted elements wait to be placed with the mouse: the placing tool
    // takes them over from the centre of their frame.
    std::function<void(TEditor&, TFloatPoint centre)> OnStartPlacing;

    void EditLine(TElement& e);
    void EditOutlineFill(TElement& e);
    void EditText(TText& e);
    void EditTextFrame(TElement& e);
    void EditContact(TKontakt& e);
    void EditContactFont(TKontakt& e);
    void EditPicture(TElement& e);
    void EditDimension(TElement& e);
    void EditComponent(TBauteil& c);
    bool ConfirmApplyToAll();
    // The clipboard's element block (our MIME type). Get: false when the
    // clipboard holds none.
    void PutOnClipboard(const QByteArray& stream);
    bool GetFromClipboard(QByteArray& stream);
    void DeleteFormSheet();

    // Lists over a list of elements (the page's when not given); the page keeps ownership.
    std::vector<TBauteil*> CollectComponents() const;
    std::vector<TText*> CollectTexts() const;
    static std::vector<TElement*> LabelElements(const TElementList& list, bool selectedOnly);
    // Kinds as bits (1 << kind), descending into groups.
    static std::vector<TElement*> CollectByKind(const TElementList& list, uint16_t kinds, bool selectedOnly);
    std::vector<TElement*> CollectBitmaps() const;
    void SetElementSelected(TElement& e, bool selected);
    void DeselectList(const TElementList& list);
    void RefreshSelectionFrame();
    void SortFormSheetFirst();
    int LastFormSheetIndex() const;
    // Bounds (0.1 mm) of all elements, of those of the edited layer; false when there are none.
    bool GetElementsBounds(TFloatRect& r);
    bool GetLayerBounds(TFloatRect& r);
    double GetScale() const;
    bool ElementInView(TElement& e);
    int32_t MaxComponentNumber(const QString& prefix) const;
    TNodePopupState PrepareNodePopup();
    // CreateSpecialShape appends the shape of the special-shape dialog's
    // choices as the last element; this fits it into the dragged rectangle.
    void LayoutSpecialShape(TElement& e, const TFloatRect& r);
    void SetComponentLabelFonts(const pf::Font& ident, const pf::Font& value, const pf::Font& contact,
                                bool selectedOnly);
    void ListContacts(QStringList& lines);
    // The selected elements' pen width: fixed, or percent of each one's own.
    void SetSelectionPenWidth(bool fixed, int32_t width, int32_t percent);

private:
    bool StepHistory(std::vector<QByteArray>& from, std::vector<QByteArray>& keep);
    void forgetRetract();
    void historyChanged();
    // What the last PushUndo let go, while RetractUndo may still give it back.
    bool retractable_ = false;
    QByteArray retractOldest_;
    std::vector<QByteArray> retractRedo_;

    std::unique_ptr<TPage> page_;
    std::unique_ptr<TPageTools, TPageToolsDeleter> tools_;
    pf::Canvas* canvas_ = nullptr;  // while painting or rendering
    // Render arguments while printing.
    bool rendering_ = false;
    QPoint renderOrigin_;
    double renderScaleX_ = 1, renderScaleY_ = 1;
};

// Page editors hold pages whose callbacks point at them; reading into an
// editor makes sure every element reached is wired to it: group members,
// component bodies and labels, frame lines and dimension texts included.
void WireElements(TElementList& list, const TElementCallbacks& callbacks);

}  // namespace wirla
