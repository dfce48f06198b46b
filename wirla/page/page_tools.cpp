// TPageTools: the drawing tools, zoom and measuring of a page (the selection
// tool is in selection_drag.cpp); the picture chooser.
#include "wirla/page/page_tools.h"

#include "platform/format.h"
#include "platform/numeric.h"
#include "platform/scoped_value.h"
#include "platform/ui/message_box.h"
#include "wirla/elements/bemassung.h"
#include "wirla/elements/bezier.h"
#include "wirla/elements/kreis.h"
#include "wirla/elements/pixel_bitmap.h"
#include "wirla/elements/polyline.h"
#include "wirla/elements/rechteck.h"
#include "wirla/elements/text_rect.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace wirla {

// Carries out what the mouse, the keys and the zoom commands do on a page. A press creates an
// element through ToolFactories and appends it to the editor's list, moves reshape that last
// element, and a release, a further press or FinishDrawing keeps it with an undo step or drops it.
// Previews, crosshair and measure lines go straight onto the lent canvas so that drawing one a
// second time removes it, and a flag for each records whether it is shown. An overlay therefore
// has to be erased before the element, point, zoom or origin it was drawn from changes.
TPageTools& TEditor::Tools()
{
    // Built on first use and kept, so tool state such as a running drag or the shown flags
    // survives from one event to the next.
    if (!tools_)
        tools_.reset(new TPageTools(*this));
    return *tools_;
}

// Stands here, where TPageTools is a complete type; a holder that knows only its declaration could
// not delete it.
void TPageToolsDeleter::operator()(TPageTools* tools) const { delete tools; }

// Tool number to element maker. The table is built on the first call and returned by reference, so
// entries can be added or replaced. A tool without an entry, as ToolSpecialShape is in this table,
// makes Press get a null element and create nothing.
std::map<uint8_t, TElementFactory>& ToolFactories()
{
    static std::map<uint8_t, TElementFactory> table = {
        {ToolRect, [] { return NewElement(kRechteck); }},
        {ToolEllipse, [] { return NewElement(kKreis); }},
        {ToolPolyline, [] { return NewElement(kPolyline); }},
        {ToolPolygon, [] { return NewElement(kPolygon); }},
        {ToolJunction, [] { return NewElement(kLPunkt); }},
        {ToolPicture, [] { return NewElement(kPixelBitmap); }},
        {ToolBezier, [] { return NewElement(kBezier); }},
        {ToolDimension, [] { return NewElement(kBemassung); }},
        {ToolTextFrame, [] { return NewElement(kTextRect); }},
        // ToolText places its text through PlaceText (the text dialog).
    };
    return table;
}

// Keyed by the element's Kind, not by the tool. Each setter casts without a check, so an entry has
// to match the class that really has that kind.
std::map<uint8_t, TBoxSetter>& BoxSetters()
{
    static std::map<uint8_t, TBoxSetter> table = {
        {kRechteck, [](TElement& e, const TFloatRect& r) { static_cast<TRechteck&>(e).SetRect(r); }},
        {kKreis, [](TElement& e, const TFloatRect& r) { static_cast<TKreis&>(e).SetRect(r); }},
        {kTextRect, [](TElement& e, const TFloatRect& r) { static_cast<TTextRect&>(e).SetRect(r); }},
    };
    return table;
}

namespace {
// A kind without a setter keeps the box it has; nothing reports it.
void setBox(TElement& e, const TFloatRect& r)
{
    const auto it = BoxSetters().find(e.Kind);
    if (it != BoxSetters().end())
        it->second(e, r);
}
}  // namespace

// Called at the end of each drawPreview, when previewShown_ already has its new value. The canvas
// passed can be null.
std::function<void(TPageTools&, pf::Canvas*)> PreviewToggled;

QString PictureFileFilter() { return QStringLiteral("Bitmaps (*.BMP *.bmp *.JPG *.jpg *.JPEG *.jpeg)"); }

QString ChoosePictureFile(TPageTools& tools)
{
    // A set ChoosePicture stands in for the file dialog. An empty result means nothing was chosen
    // and leaves the remembered folder as it was.
    const QString file = tools.ChoosePicture ? tools.ChoosePicture()
                                             : QFileDialog::getOpenFileName(QApplication::activeWindow(), QString(),
                                                                            tools.PictureFolder, PictureFileFilter());
    if (!file.isEmpty())
        tools.PictureFolder = QFileInfo(file).absolutePath();
    return file;
}

void ShowPictureError(TPageTools& tools, const QString& message)
{
    if (tools.ShowError)
        tools.ShowError(message);
    else
        pf::ui::showMessage(nullptr, QStringLiteral("Wirla"), message, pf::ui::MsgIcon::Error);
}

// Decides two things: whether SetTool enables the crosshair, and whether the view hides its own
// mouse cursor because the crosshair marks the position.
bool ToolUsesCrosshair(uint8_t tool)
{
    switch (tool) {
    case ToolRect: case ToolEllipse: case ToolPolyline: case ToolPolygon: case ToolText: case ToolJunction:
    case ToolTextFrame: case ToolSpecialShape: case ToolBezier: case ToolDimension: case ToolMeasure:
        return true;
    default:
        return false;
    }
}

TPageTools::TPageTools(TEditor& editor) : ed_(editor) {}

TDeviceMap TPageTools::Map() const { return {ed_.Origin, ed_.Zoom()}; }

// ---- overlays

TElement* TPageTools::drawn() { return ed_.Elements().empty() ? nullptr : ed_.Elements().back().get(); }

// A toggle: the last element is drawn in NOT-XOR, so a second call with the element unchanged
// takes it off the pixels again. Change the element only between erasePreview and drawPreview, or
// the second draw misses the first and leaves traces.
void TPageTools::drawPreview()
{
    TElement* e = drawn();
    if (!e)
        return;
    if (canvas_) {
        // Drawing code reads the zoom from the global G. The scoped values put the former zoom
        // back at the end of the block, so that other pages are not affected.
        pf::ScopedValue zx(G.ZoomX, double(ed_.Zoom())), zy(G.ZoomY, double(ed_.Zoom()));
        ed_.SetMapping(*canvas_);
        canvas_->setRop2(pf::PenMode::NotXor);
        pf::ScopedValue dimPreview(G.DimensionPreview, uint8_t(e->Kind == kBemassung));
        e->Draw(*canvas_);
        canvas_->setRop2(pf::PenMode::Copy);
        ed_.SetMapping(*canvas_);
    }
    // Flipped without a canvas as well: the flag then says what ought to be on screen, and
    // RedrawOverlays draws it at the next full repaint.
    previewShown_ = !previewShown_;
    if (PreviewToggled)
        PreviewToggled(*this, canvas_);
}

void TPageTools::erasePreview()
{
    if (previewShown_)
        drawPreview();
}

void TPageTools::showCrosshair(TFloatPoint p, bool snapped)
{
    // The old crosshair has to go while Position still holds its place, since erasing means
    // drawing it there once more.
    eraseCrosshair();
    Crosshair.Position = p;
    Crosshair.Snapped = snapped;
    if (canvas_)
        Crosshair.Draw(*canvas_, Map());
    Crosshair.Shown = 1;
}

void TPageTools::eraseCrosshair()
{
    if (!Crosshair.Shown)
        return;
    if (canvas_)
        Crosshair.Draw(*canvas_, Map());
    Crosshair.Shown = 0;
}

void TPageTools::drawMeasure()
{
    // The measure overlay, all in NOT-XOR so that a second draw removes it:
    // the spanned rectangle, a cross at the start with its guide lines, the
    // red measured line and the blue sector of its angle.
    measureShown_ = !measureShown_;
    // The flag above has already changed, so a call without a canvas still counts as a toggle and
    // a later RedrawOverlays brings the lines on.
    if (!canvas_)
        return;
    const TDeviceMap m = Map();
    const QPoint s = m.ToDevice(measureStart_), e = m.ToDevice(measureEnd_);
    pf::Canvas& c = *canvas_;
    // The drawing below is in device pixels, as ToDevice has already applied zoom and origin. A
    // mapping left on would apply them twice; SetMapping at the end restores it for the elements.
    c.setMapMode(pf::MapMode::Text);
    c.setWindowOrg(0, 0);
    c.setViewportOrg(0, 0);
    pf::Pen pen;
    pen.width = 0;
    pen.mode = pf::PenMode::NotXor;
    pen.style = pf::PenStyle::Clear;
    c.setPen(pen);
    c.brush().style = pf::BrushStyle::Solid;
    c.brush().color = TColor(0xDEEAEB);
    if (s != e) {
        // Each side one pixel longer towards the other point.
        const int l = std::min(s.x(), e.x()), r = std::max(s.x(), e.x()) + 1;
        const int t = std::min(s.y(), e.y()), b = std::max(s.y(), e.y()) + 1;
        c.rectangle(l, t, r + 1, b + 1);
    }
    pen.style = pf::PenStyle::Solid;
    pen.color = pf::clBlack;
    c.setPen(pen);
    c.moveTo(s.x() - 30, s.y());
    c.lineTo(s.x() + 31, s.y());
    // Drawn in two halves that leave out the start pixel: the horizontal stroke has inverted it
    // already, and a second inversion would make it vanish.
    c.moveTo(s.x(), s.y() - 30);
    c.lineTo(s.x(), s.y());
    c.moveTo(s.x(), s.y() + 1);
    c.lineTo(s.x(), s.y() + 31);
    const int dx = e.x() - s.x(), dy = e.y() - s.y();
    // The guide line begins where the cross's arm ends, again so that no pixel is inverted twice.
    // With s.x 100 and e.x 180 the arm covers 70 to 130 and the guide runs from 131 towards 180. A
    // span of 30 or less lies within the arm and needs none.
    if (std::abs(dx) > 30) {
        const int from = dx > 0 ? s.x() + 31 : s.x() - 31;
        c.moveTo(from, s.y());
        c.lineTo(e.x(), s.y());
    }
    if (std::abs(dy) > 30) {
        const int from = dy > 0 ? s.y() + 31 : s.y() - 31;
        c.moveTo(s.x(), from);
        c.lineTo(s.x(), e.y());
    }
    if (s != e) {
        pen.color = pf::clRed;
        c.setPen(pen);
        c.moveTo(s.x(), s.y());
        c.lineTo(e.x(), e.y());
        // Absolute lengths keep the angle between 0 and 90 degrees in whichever quadrant the end
        // point lies. An almost flat or upright line gets no sector, as there would be no proper
        // wedge to fill.
        const double a = std::atan2(double(std::abs(dy)), double(std::abs(dx)));
        if (a > 0.001 && a < M_PI / 2 - 0.001) {
            // A third of the horizontal span, but at least 30 pixels: a span of 150 gives 50, a
            // span of 60 gives 30.
            const int rad = std::max(30, int(num::rnd(std::abs(dx) / 3.0)));
            pen.style = pf::PenStyle::Clear;
            c.setPen(pen);
            c.brush().color = pf::clBlue;
            // From the horizontal towards the end point, in its quadrant.
            const int hx = dx >= 0 ? s.x() + rad : s.x() - rad;
            // The pie runs counter-clockwise from its first point to its second, so the order
            // depends on the quadrant. For an end point right and above (dx 90, dy -60) it starts
            // at the horizontal; for one right and below it starts at the end point. The wrong
            // order would fill the rest of the circle.
            const bool ccw = (dx >= 0) == (dy < 0);
            if (ccw)
                c.pie(s.x() - rad, s.y() - rad, s.x() + rad, s.y() + rad, hx, s.y(), e.x(), e.y());
            else
                c.pie(s.x() - rad, s.y() - rad, s.x() + rad, s.y() + rad, e.x(), e.y(), hx, s.y());
        }
    }
    pen.mode = pf::PenMode::Copy;
    pen.style = pf::PenStyle::Solid;
    c.setPen(pen);
    ed_.SetMapping(c);
}

void TPageTools::ShowMeasureReadout(QPoint cursor)
{
    if (!surface_)
        return;
    const QPoint start = Map().ToDevice(measureStart_);
    // The corner on the start point's side, switched where the sprite would
    // leave the visible area.
    const bool left = cursor.x() < start.x(), up = cursor.y() < start.y();
    // Quadrants count clockwise from the upper left: 0 upper left, 1 upper right, 2 lower right, 3
    // lower left of the cursor. The swaps below rely on this numbering.
    MeasureQuadrant = up ? (left ? 0 : 1) : (left ? 3 : 2);
    const QSize control = ed_.ControlSize();
    // The usable area ends at the page's edge or the view's edge, whichever comes first.
    const int right = std::min(ed_.Origin.x() + control.width(), ed_.ViewSize.width());
    const int bottom = std::min(ed_.Origin.y() + control.height(), ed_.ViewSize.height());
    const int w = MeasureSprite.Sprite.width(), h = MeasureSprite.Sprite.height();
    auto placeAt = [&](int q) {
        const bool l = q == 0 || q == 3, u = q == 0 || q == 1;
        return QPoint(l ? cursor.x() - 20 - w : cursor.x() + 20, u ? cursor.y() - 20 - h : cursor.y() + 20);
    };
    QPoint at = placeAt(MeasureQuadrant);
    // Swaps left and right. With the cursor at x 30 and a sprite 100 wide, quadrant 0 would begin
    // at 30 - 20 - 100 = -90, so quadrant 1 is used and it begins at 50.
    if (at.x() < 0 || at.x() + w > right) {
        MeasureQuadrant = MeasureQuadrant == 0 ? 1 : MeasureQuadrant == 1 ? 0 : MeasureQuadrant == 2 ? 3 : 2;
        at = placeAt(MeasureQuadrant);
    }
    if (at.y() < 0 || at.y() + h > bottom) {
        // Swaps above and below: 3 - q turns 0 into 3 and 1 into 2, and the other way round, while
        // the side stays.
        MeasureQuadrant = 3 - MeasureQuadrant;
        at = placeAt(MeasureQuadrant);
    }
    // Hidden before image and place change, so that the pixels kept under the old readout go back
    // where they came from.
    MeasureSprite.Hide(*surface_);
    MeasureSprite.Sprite = MeasureReadout();
    MeasureSprite.ShowAt(*surface_, at);
}

void TPageTools::EraseOverlays()
{
    // The sprites go first, because the pixels they put back include the inverted overlays beneath
    // them. Were an overlay erased earlier, the sprite would bring a piece of it back.
    HideSprites();
    eraseDragPreviews();
    eraseShownMarkers();
    erasePreview();
    if (RubberBand.Drawn) {
        if (canvas_)
            RubberBand.Draw(*canvas_, Map());
        RubberBand.Drawn = 0;
    }
    eraseCrosshair();
    if (measureShown_)
        drawMeasure();
}

void TPageTools::HideSprites()
{
    if (surface_) {
        MeasureSprite.Hide(*surface_);
        LinkTooltipSprite.Hide(*surface_);
    }
    // Cleared without a surface too; there are then no pixels to restore, and a later redraw
    // leaves the sprites out.
    MeasureSprite.Shown = LinkTooltipSprite.Shown = false;
}

void TPageTools::RedrawOverlays(pf::Canvas& canvas)
{
    forgetRemovedNodes();
    // The overlay functions draw on canvas_, so the fresh canvas takes its place for this call;
    // the former value, often null, returns at the end.
    pf::ScopedValue target(canvas_, &canvas);
    // The page was painted afresh: what the sprites kept is gone with it.
    const bool measureSprite = MeasureSprite.Shown, linkSprite = LinkTooltipSprite.Shown;
    MeasureSprite.Shown = LinkTooltipSprite.Shown = false;
    // Drag previews come back over the page painted without the dragged elements.
    for (auto [flag, draw] : {std::pair{&moveShown_, &TPageTools::drawMovePreview},
                              std::pair{&nodeShown_, &TPageTools::drawNodePreview},
                              std::pair{&transformShown_, &TPageTools::drawTransformPreview},
                              std::pair{&centreShown_, &TPageTools::drawRotationCentre},
                              std::pair{&segmentShown_, &TPageTools::drawSegmentPreview},
                              std::pair{&lineShown_, &TPageTools::drawMovingLine},
                              std::pair{&originShown_, &TPageTools::drawMovingOrigin}}) {
        // The flag still says shown although the fresh page has no trace of the preview. It is set
        // to false first because the draw functions toggle it, which ends with the preview drawn
        // and the flag true again.
        if (*flag) {
            *flag = false;
            (this->*draw)();
        }
    }
    if (!Markers.Shown.empty())
        Markers.Draw(canvas, Map(), true);
    // A repaint leaves the element being drawn out: its preview comes back.
    if (previewShown_) {
        previewShown_ = false;
        drawPreview();
    }
    if (frameShown_) {
        const TDeviceMap m = Map();
        // The frame is measured anew, as elements may have moved or gone since it was last drawn;
        // with nothing selected it is left out.
        if (Frame.Update(ed_.Elements()) > 0)
            Frame.Draw(canvas, m, RotateShearMode);
        fillNodes();
        if (Nodes.Element)
            Nodes.Draw(canvas, m);
        ed_.SetMapping(canvas);
    }
    if (RubberBand.Drawn)
        RubberBand.Draw(canvas, Map());
    if (Crosshair.Shown)
        Crosshair.Draw(canvas, Map());
    if (measureShown_) {
        measureShown_ = false;
        drawMeasure();
    }
    // Sprites come last so that they lie on top and the pixels they keep include the overlays
    // under them. ShowAt gets the stored position, so they return to the same spot.
    if (surface_) {
        if (measureSprite)
            MeasureSprite.ShowAt(*surface_, MeasureSprite.Position);
        if (linkSprite)
            LinkTooltipSprite.ShowAt(*surface_, LinkTooltipSprite.Position);
    }
}

TMeasureTexts TPageTools::MeasureTexts() const
{
    const TPage& page = ed_.Page();
    const double dx = std::abs(double(measureEnd_.X) - measureStart_.X);
    const double dy = std::abs(double(measureEnd_.Y) - measureStart_.Y);
    const double dist = std::hypot(dx, dy);
    const QString unit = QLatin1Char(' ') + UnitName(page.UnitDivisor);
    TMeasureTexts t;
    t.DX = PageLength(page, dx) + unit;
    t.DY = PageLength(page, dy) + unit;
    t.Distance = PageLength(page, num::rndf(dist)) + unit;
    // The angle to the horizontal, from 0 to 90 degrees. With dx 30 and dy 40 the distance is 50
    // and acos(0.6) gives about 53.1. The limit of 1.0 keeps a rounding error out of acos, and a
    // near-zero distance would otherwise be divided by.
    const double angle = dist < 0.001 ? 0 : std::acos(std::min(1.0, dx / dist)) * 180 / M_PI;
    const QLocale locale;
    t.Angle = pf::FloatToStrF(angle, pf::FloatFormat::General, 3, 0, &locale) + QStringLiteral(" °") +
              QString(unit.size(), QLatin1Char(' '));
    return t;
}

// ---- snapping of the cursor

bool TPageTools::snapToConnection(TFloatPoint& p)
{
    if (!G.ConnectionSnapOn)
        return false;
    auto& list = ed_.Elements();
    // The element being drawn is the last in the list and is left out, or its own points would
    // catch the pointer.
    const size_t count = ed_.DrawingInProgress && !list.empty() ? list.size() - 1 : list.size();
    pf::ScopedValue zx(G.ZoomX, double(ed_.Zoom())), zy(G.ZoomY, double(ed_.Zoom()));
    for (size_t i = 0; i < count; ++i) {
        TElement& e = *list[i];
        // Only elements of the layer being edited count, either the form sheet or the drawing
        // itself.
        if (bool(e.FormSheet) != bool(ed_.EditingFormSheet) || &e == segmentElement_)
            continue;
        // What moves with the pointer is no target.
        if (e.Selected && (dropMode_ || drag_ == TDragKind::Node || drag_ == TDragKind::Move || ed_.Tool == ToolPlacing))
            continue;
        // SnapPoint works on a copy, so a miss leaves the caller's point untouched. The first
        // element in list order that answers wins, even if a later one is nearer.
        TFloatPoint q = p;
        if (e.SnapPoint(q)) {
            p = q;
            return true;
        }
    }
    return false;
}

// A connection point goes before the grid; only without one is the point put on the grid. The
// optional flag tells the caller which of the two it was.
TFloatPoint TPageTools::CrosshairPoint(TFloatPoint p, bool ctrl, bool* snapped)
{
    TFloatPoint q = p;
    const bool s = snapToConnection(q);
    if (!s)
        q = SnapToGrid(p, ed_.Page(), ctrl);
    if (snapped)
        *snapped = s;
    return q;
}

// ---- tools

void TPageTools::SetTool(uint8_t tool)
{
    // Runs while ed_.Tool is still the old tool, because Cancel decides from it what has to be
    // dropped or recorded.
    Cancel();
    ed_.Tool = tool;
    if (tool != ToolSelect) {
        ed_.DeselectAll();
        HideSelectionFrame();
    }
    Crosshair.Enabled = ToolUsesCrosshair(tool);
    dimensionClicks_ = 0;
}

// Appends the element, which makes it the one drawn() returns. The editor's callbacks are passed
// on first, so that they are there when the element draws or changes.
void TPageTools::startElement(std::unique_ptr<TElement> e)
{
    const TElementCallbacks cb = ed_.Callbacks();
    e->OnRestoreMapping = cb.OnRestoreMapping;
    e->OnTextChanged = cb.OnTextChanged;
    e->OnGetScale = cb.OnGetScale;
    if (ed_.EditingFormSheet)
        e->SetFormSheet(true);
    // The list owns the element from here on and the caller's pointer is empty; callers reach it
    // through drawn() afterwards.
    ed_.Elements().push_back(std::move(e));
}

void TPageTools::dropDrawn()
{
    if (!ed_.Elements().empty())
        ed_.Elements().pop_back();
    // An empty snapshot also tells Move and Release that no box is being drawn. Left filled, they
    // would take the element before the dropped one for the new one.
    ed_.PreChangeSnapshot.clear();
}

void TPageTools::keepDrawn()
{
    if (TElement* e = drawn())
        e->SetSelected(true);
    // The tools that draw by dragging or by several clicks take a snapshot at the first press, but
    // the step is recorded only here. An element that is dropped thus leaves no step in the
    // history.
    ed_.PushUndo();
    ShowSelectionFrame();
}

void TPageTools::ShowSelectionFrame()
{
    frameShown_ = Frame.Update(ed_.Elements()) > 0;
    fillNodes();
}

// Nodes are offered only while the frame is shown and exactly one element is selected; otherwise
// the set ends up empty.
void TPageTools::fillNodes()
{
    TElement* only = nullptr;
    int selected = 0;
    for (const auto& e : ed_.Elements())
        if (e->Selected && ++selected == 1)
            only = e.get();
    // Clear forgets the highlighted node, so its index is saved when the element is still the
    // same. Below it is given back only if the element still has that many nodes.
    const int hot = only == Nodes.Element ? Nodes.HotIndex : -1;
    Nodes.Clear();
    if (selected != 1 || !frameShown_)
        return;
    Nodes.Element = only;
    only->GetNodes(Nodes.Nodes);
    Nodes.HotIndex = hot < Nodes.Count() ? hot : -1;
}

void TPageTools::HideSelectionFrame()
{
    frameShown_ = false;
    Nodes.Clear();
}

void TPageTools::endDrawing()
{
    ed_.DrawingInProgress = 0;
    if (ed_.OnDrawingStateChange)
        ed_.OnDrawingStateChange(&ed_);
}

void TPageTools::Press(const TPageEvent& ev)
{
    // The flag swallows a single press and is then used up, so the next press counts again.
    if (ignoreMouseDown_) {
        ignoreMouseDown_ = false;
        return;
    }
    // With the left button held a right press is ignored, so it cannot end a drag halfway.
    // Otherwise it finishes the drawing tools and goes to rightClick for the selection tool.
    if (ev.Button == TPageButton::Right) {
        if (!ev.LeftHeld && ed_.Tool != ToolSelect)
            FinishDrawing();
        else if (!ev.LeftHeld)
            rightClick(ev);
        return;
    }
    if (ev.Button == TPageButton::Middle) {
        // Kept in page pixels, which do not include the scroll offset; Move computes the new
        // scroll position from it.
        panStart_ = ed_.WorldToPixel(ev.Page);
        return;
    }
    if (ev.Button != TPageButton::Left)
        return;
    RubberBand.EllipseMode = 0;
    ed_.MouseBusy = 1;
    const TFloatPoint p = SnapToGrid(ev.Page, ed_.Page(), ev.Mods.Ctrl);
    // Two points are kept apart: p is on the grid, c is where the crosshair stands, possibly on a
    // connection. Boxes, polygons and text use p; polylines, Béziers, junctions and dimensions use
    // c.
    const TFloatPoint c = Crosshair.Shown ? Crosshair.Position : CrosshairPoint(ev.Page, ev.Mods.Ctrl);
    press_ = p;
    const auto factory = ToolFactories().find(ed_.Tool);
    auto make = [&]() -> std::unique_ptr<TElement> {
        return factory != ToolFactories().end() ? factory->second() : nullptr;
    };
    switch (ed_.Tool) {
    case ToolSelect:
        selectPress(ev);
        dragDelta_ = {0, 0};
        break;
    case ToolPlacing:
        placingPress();
        break;
    case ToolRect:
    case ToolEllipse:
    case ToolSpecialShape: {
        auto e = make();
        if (!e)
            break;
        ed_.DeselectAll();
        // Taken before the element joins the list, so the snapshot shows the page without it.
        ed_.TakeSnapshot();
        const TFloatRect r{p.X, p.Y, p.X + (ed_.Tool == ToolEllipse ? 1.f : 0.f),
                           p.Y + (ed_.Tool == ToolEllipse ? 1.f : 0.f)};
        setBox(*e, r);
        startElement(std::move(e));
        // The opposite corner as last drawn. setBoxCorner skips a move that leaves it the same,
        // and Release measures the box with it.
        lastDraw_ = {r.Right, r.Bottom};
        previewShown_ = false;
        break;
    }
    case ToolTextFrame: {
        auto e = make();
        if (!e)
            break;
        ed_.DeselectAll();
        ed_.TakeSnapshot();
        setBox(*e, {p.X, p.Y, p.X, p.Y});
        startElement(std::move(e));
        lastDraw_ = p;
        previewShown_ = false;
        break;
    }
    case ToolPolyline:
    case ToolPolygon:
    case ToolBezier: {
        // While a shape is being drawn its last point is not fixed: it follows the pointer. The
        // first press therefore stores two equal points, the start and the moving one; each
        // further press fixes the moving point by adding a copy after it.
        if (!ed_.DrawingInProgress) {
            auto e = make();
            if (!e)
                break;
            ed_.DeselectAll();
            ed_.TakeSnapshot();
            static_cast<TPointElement&>(*e).Points.push_back(ed_.Tool == ToolPolygon ? p : c);
            startElement(std::move(e));
            ed_.DrawingInProgress = 1;
            if (ed_.OnDrawingStateChange)
                ed_.OnDrawingStateChange(&ed_);
            previewShown_ = false;
        }
        auto& pts = static_cast<TPointElement&>(*drawn()).Points;
        // The moving point still lies on the last fixed one, so the press would add a segment
        // without length. A second click on the same spot is dropped here.
        if (ed_.Tool == ToolPolyline && pts.size() >= 2 && AlmostSamePoint(pts[pts.size() - 1], pts[pts.size() - 2]))
            break;
        if (ed_.Tool != ToolPolygon || pts.size() == 2)
            erasePreview();
        pts.push_back(pts.back());
        drawPreview();
        break;
    }
    case ToolZoom:
        // The zoom frame uses the raw pointer position, not the grid. Active means a frame is
        // being dragged, Drawn that it is on the pixels.
        RubberBand.Rect = {ev.Page.X, ev.Page.Y, ev.Page.X, ev.Page.Y};
        RubberBand.Active = 1;
        break;
    case ToolJunction: {
        auto e = make();
        if (!e)
            break;
        // A junction is complete with one click, so its step is recorded at once, before the dot
        // joins the list.
        ed_.PushUndo();
        // The crosshair is taken off before the dot is painted under it and drawn again
        // afterwards; erased later, it would invert the dot's new pixels and leave a mark.
        eraseCrosshair();
        static_cast<TLPunkt&>(*e).Center = c;
        startElement(std::move(e));
        if (canvas_) {
            pf::ScopedValue zx(G.ZoomX, double(ed_.Zoom())), zy(G.ZoomY, double(ed_.Zoom()));
            ed_.SetMapping(*canvas_);
            drawn()->Draw(*canvas_);
            ed_.SetMapping(*canvas_);
        }
        showCrosshair(c, Crosshair.Snapped);
        break;
    }
    case ToolText:
        // PlaceText makes the text itself and returns whether one was placed. Without the
        // callback, or when it returns false, the frame and OnChange are left alone.
        ed_.DeselectAll();
        if (PlaceText && PlaceText(ed_, p)) {
            Frame.Update(ed_.Elements());
            if (ed_.OnChange)
                ed_.OnChange(&ed_);
        }
        // Nothing follows the pointer, and the release may have gone to the dialog.
        ed_.MouseBusy = 0;
        break;
    case ToolPicture: {
        ed_.DeselectAll();
        const QString file = ChoosePictureFile(*this);
        ed_.MouseBusy = 0;
        if (file.isEmpty())
            break;
        auto e = make();
        if (!e)
            break;
        auto& b = static_cast<TPixelBitmap&>(*e);
        QString error;
        // Loaded before the step is recorded: a file that cannot be read
        // leaves the history (redo included) as it was.
        if (b.LoadFromFile(file, p, &error)) {
            ed_.PushUndo();
            startElement(std::move(e));
            drawn()->SetSelected(true);
            ed_.CacheBitmaps();
            Frame.Update(ed_.Elements());
        } else {
            ShowPictureError(*this, error);
        }
        PictureFolder = QFileInfo(file).absolutePath();
        break;
    }
    case ToolDimension: {
        if (!Crosshair.Shown)
            break;
        // A dimension takes two or three clicks, counted in dimensionClicks_. The first creates it
        // with its points together at c, the second fixes P2, and a third fixes the vertex of an
        // angle or the offset that Move last set.
        if (dimensionClicks_ == 0) {
            auto e = make();
            if (!e)
                break;
            ed_.DeselectAll();
            ed_.TakeSnapshot();
            auto& d = static_cast<TBemassung&>(*e);
            d.DimKind = DimensionMode;
            d.Diameter = DimensionMode == kDimDiameter;
            if (DimensionMode == kDimAngle)
                d.Suffix = QStringLiteral("°");
            d.P1 = d.P2 = d.Vertex = d.HandlePoint = c;
            startElement(std::move(e));
            ed_.DrawingInProgress = 1;
            if (ed_.OnDrawingStateChange)
                ed_.OnDrawingStateChange(&ed_);
            dimensionClicks_ = 1;
            previewShown_ = false;
            break;
        }
        auto& d = static_cast<TBemassung&>(*drawn());
        // Taken off before the points change, since the preview can be erased only with the shape
        // it was drawn with.
        erasePreview();
        if (dimensionClicks_ == 1) {
            d.P2 = c;
            dimensionClicks_ = 2;
            // Radius and diameter need only two points and fall through to the end below; the
            // other modes wait for the third click.
            if (DimensionMode != kDimRadius && DimensionMode != kDimDiameter) {
                d.Layout();
                drawPreview();
                break;
            }
        } else if (DimensionMode == kDimAngle) {
            d.Vertex = c;
        }
        d.Layout();
        // The counter and the drawing state are reset before the element is kept, so that the next
        // press begins a new dimension.
        dimensionClicks_ = 0;
        endDrawing();
        eraseCrosshair();
        keepDrawn();
        break;
    }
    case ToolMeasure:
        measureStart_ = RoundPoint(p);
        measureEnd_ = measureStart_;
        break;
    default:
        break;
    }
}

void TPageTools::setBoxCorner(TFloatPoint q, bool shift)
{
    // Shift gives the shorter side the length of the longer one. From a press at (100, 100) to
    // (160, 130) the sides are 60 and 30, so the corner becomes (160, 160).
    if (shift) {
        const float w = q.X - press_.X, h = q.Y - press_.Y;
        if (std::abs(w) >= std::abs(h))
            q.Y = press_.Y + w;
        else
            q.X = press_.X + h;
    }
    // Without a change on the grid nothing is erased or redrawn, which avoids flicker on small
    // moves.
    if (q == lastDraw_)
        return;
    lastDraw_ = q;
    erasePreview();
    // The corners are put in order because the pointer may lie left of or above the press point.
    setBox(*drawn(), OrderFloatRect({press_.X, press_.Y, q.X, q.Y}));
    drawPreview();
}

void TPageTools::Move(const TPageEvent& ev)
{
    // Set for the hit tests and drawing further down, and not put back afterwards, unlike the
    // scoped values used elsewhere.
    G.ZoomX = G.ZoomY = ed_.Zoom();
    UpdateStatus(ev);
    lastCursor_ = ev.Page;
    if (ed_.Tool == ToolSelect && !ed_.MouseBusy)
        UpdateHoverCursor(ev.Page);
    // A scroll erases every overlay first; the drags below draw theirs anew.
    autoscrolled_ = ((ev.LeftHeld && ed_.MouseBusy) || ed_.DrawingInProgress || ed_.Tool == ToolPlacing) &&
                    AutoScroll(ev.Page);
    if (ed_.Tool == ToolSelect && ev.LeftHeld && ed_.MouseBusy)
        selectMove(ev);
    else if (ed_.Tool == ToolPlacing && drag_ == TDragKind::Move)
        moveSelection(ev);
    // Panning erases the overlays first, as they were drawn for the old origin, then scrolls so
    // that the grabbed spot stays under the pointer. With scroll 100, a grab at page pixel 400 and
    // the pointer now at 430, the new scroll is 100 + 400 - 430 = 70.
    if (ev.MiddleHeld) {
        EraseOverlays();
        SetScrollPosition(ScrollPosition() + panStart_ - ed_.WorldToPixel(ev.Page));
        return;
    }
    const TFloatPoint q = SnapToGrid(ev.Page, ed_.Page(), ev.Mods.Ctrl);
    if (ev.LeftHeld && ed_.MouseBusy) {
        switch (ed_.Tool) {
        case ToolRect:
        case ToolEllipse:
            // The snapshot shows that the press really made an element. Without this test a press
            // that made none would reshape the last finished element of the page.
            if (drawn() && ed_.PreChangeSnapshot.size() > 0)
                setBoxCorner(q, ev.Mods.Shift);
            break;
        // Shift squares only rectangles and ellipses: a special shape keeps
        // the box as dragged (the regular polygon fits its width anyway).
        case ToolSpecialShape:
        case ToolTextFrame:
            if (drawn() && ed_.PreChangeSnapshot.size() > 0)
                setBoxCorner(q, false);
            break;
        case ToolZoom:
            if (RubberBand.Active) {
                // The old frame is drawn over itself before Rect changes; later its old place
                // would be lost.
                if (RubberBand.Drawn && canvas_)
                    RubberBand.Draw(*canvas_, Map());
                RubberBand.Rect.Right = ev.Page.X;
                RubberBand.Rect.Bottom = ev.Page.Y;
                if (canvas_)
                    RubberBand.Draw(*canvas_, Map());
                RubberBand.Drawn = 1;
            }
            break;
        case ToolMeasure: {
            const TFloatPoint d = SnapDelta(ev.Page, ed_.Page(), ev.Mods.Ctrl);
            const TFloatPoint e = RoundPoint(d);
            // Rounded to whole units, the end point often stays the same between moves, and then
            // the overlay is left as it is.
            if (e == measureEnd_ && measureShown_)
                break;
            // The sprite keeps the pixels under it: it goes before the XOR
            // overlays change and comes back on top of them.
            if (surface_)
                MeasureSprite.Hide(*surface_);
            if (measureShown_)
                drawMeasure();
            measureEnd_ = e;
            eraseCrosshair();
            drawMeasure();
            ShowMeasureReadout(Map().ToDevice(ev.Page));
            break;
        }
        default:
            break;
        }
    }
    if (Crosshair.Enabled) {
        bool snapped = false;
        const TFloatPoint c = CrosshairPoint(ev.Page, ev.Mods.Ctrl, &snapped);
        // Drawn again only when the place or its snapped state changes, or when something above
        // erased it.
        if (!Crosshair.Shown || c != Crosshair.Position || bool(Crosshair.Snapped) != snapped)
            showCrosshair(c, snapped);
    }
    if (ed_.Tool == ToolSelect && !ed_.MouseBusy)
        hover(ev);
    if (!ed_.DrawingInProgress || !drawn())
        return;
    TElement* e = drawn();
    if (ed_.Tool == ToolPolyline || ed_.Tool == ToolPolygon || ed_.Tool == ToolBezier) {
        auto& pts = static_cast<TPointElement&>(*e).Points;
        // The code below reads the point before the last, so it needs two.
        if (pts.size() < 2)
            return;
        TFloatPoint f;
        // A connection point under the crosshair wins. Otherwise a Bézier goes to the grid, while
        // polylines and polygons first pass through SnapAngle with the previous point and the
        // Shift state, and then to the grid.
        if (ed_.Tool == ToolBezier)
            f = Crosshair.Snapped ? Crosshair.Position : q;
        else if (ed_.Tool == ToolPolyline && Crosshair.Snapped)
            f = Crosshair.Position;
        else
            f = SnapToGrid(SnapAngle(ev.Page, pts[pts.size() - 2], ev.Mods.Shift), ed_.Page(), ev.Mods.Ctrl);
        // An unchanged point still has to be drawn when the preview was taken off, for example by
        // a scroll earlier in this move.
        if (f != pts.back() || !previewShown_) {
            erasePreview();
            pts.back() = f;
            drawPreview();
        }
        if (ed_.Tool == ToolPolyline && ed_.OnHoverComponent) {
            double a = DirectionAngle(pts[pts.size() - 2], f) * 180 / M_PI;
            if (a >= 270)
                a = 360 - a;
            if (a >= 90)
                a = 180 - a;
            const QLocale locale;
            ed_.OnHoverComponent(&ed_, pf::FloatToStrF(a, pf::FloatFormat::Fixed, 15, 1, &locale) + QStringLiteral("°"),
                                 pf::clNavy,
                                 PageLength(ed_.Page(), PointDistance(pts[pts.size() - 2], f)) + QLatin1Char(' ') +
                                     UnitName(ed_.Page().UnitDivisor));
        }
    } else if (ed_.Tool == ToolDimension) {
        auto& d = static_cast<TBemassung&>(*e);
        const TFloatPoint f = Crosshair.Snapped ? Crosshair.Position : q;
        erasePreview();
        if (dimensionClicks_ == 1) {
            d.P2 = f;
        } else if (DimensionMode == kDimAngle) {
            d.Vertex = f;
            d.MatchLegLength(2);
        } else {
            // The signed distance of the cursor from the measured line.
            const double lx = double(d.P2.X) - d.P1.X, ly = double(d.P2.Y) - d.P1.Y;
            const double len = std::hypot(lx, ly);
            d.HandlePoint = f;
            // The cross product divided by the line's length gives the distance, its sign the
            // side. For a line from (0, 0) to (100, 0) and the cursor at (40, 30) it is (40 * 0 -
            // 30 * 100) / 100 = -30. With both points equal the offset stays as it was.
            if (len > 0)
                d.Offset = ((double(f.X) - d.P1.X) * ly - (double(f.Y) - d.P1.Y) * lx) / len;
        }
        d.Layout();
        drawPreview();
    }
}

void TPageTools::Release(const TPageEvent& ev)
{
    // MouseBusy tells whether the press is still being worked on. After a Cancel or a dialog it is
    // already 0, and the release then only reports the change.
    if (ev.Button == TPageButton::Left && ed_.MouseBusy) {
        ed_.MouseBusy = 0;
        if (ed_.Tool != ToolSelect)
            eraseCrosshair();
        else
            selectRelease(ev);
        TElement* e = drawn();
        if ((ed_.Tool == ToolRect || ed_.Tool == ToolEllipse || ed_.Tool == ToolTextFrame ||
             ed_.Tool == ToolSpecialShape) && e &&
            !ed_.DrawingInProgress && ed_.PreChangeSnapshot.size() > 0) {
            const double w = std::abs(double(lastDraw_.X) - press_.X), h = std::abs(double(lastDraw_.Y) - press_.Y);
            // The limits are in page units, not pixels, so they do not depend on the zoom. Both
            // sides have to reach the limit: a rectangle of 40 by 4 is dropped as an accidental
            // click.
            const double limit = ed_.Tool == ToolTextFrame ? 10 : 5;
            // Erased while the drawn element is still last in the list; after dropDrawn the
            // preview would be drawn with another element.
            erasePreview();
            if (w < limit || h < limit) {
                dropDrawn();
            } else {
                keepDrawn();
                if (ed_.Tool == ToolTextFrame && TextFrameDone)
                    TextFrameDone(ed_, *drawn());
            }
            previewShown_ = false;
        }
        if (ed_.Tool == ToolZoom && RubberBand.Active) {
            if (RubberBand.Drawn && canvas_)
                RubberBand.Draw(*canvas_, Map());
            RubberBand.Drawn = 0;
            RubberBand.Active = 0;
            const TFloatRect r = OrderFloatRect(RubberBand.Rect);
            const double z = ed_.Zoom();
            // A frame under nine pixels on either side counts as a click and zooms in one step
            // around it. At zoom 2 a frame 4 units wide is 8 pixels and is therefore a click; at
            // the largest zoom nothing happens.
            if ((r.Right - r.Left) * z < 9 || (r.Bottom - r.Top) * z < 9) {
                if (ed_.Zoom() < kMaxZoom) {
                    ed_.SetZoom(ZoomInStep(ed_.Zoom()));
                    CenterOn(ev.Page);
                }
            } else {
                ZoomToRect(r);
            }
        }
        // The measurement lasts only as long as the button is held; sprite first, then the lines
        // under it.
        if (ed_.Tool == ToolMeasure && measureShown_) {
            if (surface_)
                MeasureSprite.Hide(*surface_);
            MeasureSprite.Shown = false;
            drawMeasure();
        }
        if (!ed_.DuplicateRepeat)
            Frame.Update(ed_.Elements());
    } else if (ev.Button == TPageButton::Right && ed_.Tool == ToolZoom && ed_.Zoom() > kMinZoom) {
        // With the zoom tool a right click zooms out one step. The press before it went to
        // FinishDrawing, which leaves the zoom tool active for this.
        ed_.SetZoom(ZoomOutStep(ed_.Zoom()));
        CenterOn(ev.Page);
    }
    if (ed_.OnChange)
        ed_.OnChange(&ed_);
}

void TPageTools::FinishDrawing()
{
    if (ed_.Tool == ToolPlacing) {
        // Placing dropped: the pasted elements go again, without a step.
        eraseDragPreviews();
        eraseShownMarkers();
        if (drag_ == TDragKind::Move) {
            // Elements hidden for the drag are shown again and the drag is ended before the list
            // changes under them.
            showHiddenElements();
            endDrag();
        }
        auto& list = ed_.Elements();
        if (std::any_of(list.begin(), list.end(), [](const auto& e) { return e->Selected; })) {
            // Called while the selected elements still exist, as erase_if destroys them right
            // after.
            if (ed_.OnBeforeRemove)
                ed_.OnBeforeRemove(&ed_);
            std::erase_if(list, [](const auto& e) { return e->Selected; });
        }
        ed_.DuplicateRepeat = 0;
        ed_.PreChangeSnapshot.clear();
        ed_.MovingSelection = 0;
        ed_.Tool = ToolSelect;
        HideSelectionFrame();
        requestRepaint();
        if (ed_.OnToolDone)
            ed_.OnToolDone(&ed_);
        if (ed_.OnChange)
            ed_.OnChange(&ed_);
        return;
    }
    if (!ed_.DrawingInProgress) {
        // The tool is given up when there is nothing to finish. Zoom is left out because its right
        // click means zooming out.
        if (ed_.Tool != ToolZoom && ed_.Tool != ToolPlacing && ed_.OnToolDone)
            ed_.OnToolDone(&ed_);
        // Reads the tool again after the callback, which may have changed it; with the selection
        // tool the selection is dropped as well.
        if (ed_.Tool == ToolSelect) {
            HideSelectionFrame();
            ed_.DeselectAll();
            requestRepaint();
        }
        return;
    }
    endDrawing();
    eraseCrosshair();
    erasePreview();
    TElement* e = drawn();
    auto* pe = dynamic_cast<TPointElement*>(e);
    bool keep = false;
    switch (ed_.Tool) {
    case ToolPolyline:
        // The last point is the moving one, so a line needs at least three stored points. After
        // clicks on A and B the list is A, B and the pointer, and A, B is kept; after one click it
        // holds two points and the line is dropped.
        keep = pe && pe->Points.size() > 2;
        if (keep)
            pe->Points.pop_back();
        if (ed_.OnHoverComponent)
            ed_.OnHoverComponent(&ed_, {}, 0, {});
        break;
    case ToolPolygon:
        // Three fixed corners and the moving point are the least for a polygon.
        keep = pe && pe->Points.size() > 3;
        if (keep)
            pe->Points.pop_back();
        break;
    case ToolBezier:
        if (pe) {
            pe->Points.pop_back();
            // A Bézier curve has 4 points and 3 more for each further segment, so loose points at
            // the end are cut off. Of 6 fixed points (6 - 4) % 3 = 2 go and 4 stay; 7 points stay
            // as they are.
            keep = pe->Points.size() > 3;
            if (keep)
                pe->Points.resize(pe->Points.size() - (pe->Points.size() - 4) % 3);
        }
        break;
    default:
        // An unfinished dimension is not kept: the points still to be clicked are missing, so it
        // is dropped below.
        dimensionClicks_ = 0;
        break;
    }
    if (keep)
        keepDrawn();
    else
        dropDrawn();
}

void TPageTools::Cancel()
{
    // A drop from outside is ended first, then a placing or a drag, and last the overlays and the
    // half-drawn element. Each of these steps relies on the tool and drag state that the later
    // ones reset.
    if (dropInProgress_)
        FinishDrop(false);
    if (ed_.Tool == ToolPlacing) {
        // Placing given up (a tool change): the pasted elements stay where
        // they were pasted, recorded as the paste's step. A right click or
        // Escape (FinishDrawing) removes them instead.
        cancelDrag();
        if (ed_.PreChangeSnapshot.size() >= 3)
            ed_.PushUndo();
        ed_.DuplicateRepeat = 0;
        ed_.Tool = ToolSelect;
        return;
    }
    if (drag_ != TDragKind::None)
        cancelDrag();
    // Has to come before dropDrawn, because erasing the preview draws the last element again and
    // needs it still in the list.
    EraseOverlays();
    if (ed_.DrawingInProgress) {
        endDrawing();
        dropDrawn();
    } else if (ed_.MouseBusy && (ed_.Tool == ToolRect || ed_.Tool == ToolEllipse || ed_.Tool == ToolTextFrame ||
                                 ed_.Tool == ToolSpecialShape) &&
               ed_.PreChangeSnapshot.size() > 0) {
        dropDrawn();
    }
    ed_.MouseBusy = 0;
    RubberBand.Active = 0;
    dimensionClicks_ = 0;
}

void TPageTools::TabSelect(bool backward)
{
    if (ed_.Tool != ToolSelect || ed_.MouseBusy)
        return;
    auto& list = ed_.Elements();
    const int n = int(list.size());
    if (n == 0)
        return;
    auto onLayer = [&](int i) { return bool(list[size_t(i)]->FormSheet) == bool(ed_.EditingFormSheet); };
    int start = -1;
    for (int i = 0; i < n; ++i)
        if (list[size_t(i)]->Selected && onLayer(i)) {
            start = i;
            break;
        }
    ed_.DeselectAll();
    const int step = backward ? -1 : 1;
    // Starts beside the first selected element, or at an end of the list when none is selected.
    // Adding n keeps the index from going below zero: with 3 elements, backward from 0 gives (0 -
    // 1 + 3) % 3 = 2.
    int i = start < 0 ? (backward ? n - 1 : 0) : (start + step + n) % n;
    // At most n tries, skipping the other layer. With a single element on the layer the search
    // comes round and selects it again; with none, nothing is selected.
    for (int k = 0; k < n; ++k, i = (i + step + n) % n)
        if (onLayer(i)) {
            ed_.SetElementSelected(*list[size_t(i)], true);
            break;
        }
    Frame.Update(list);
    if (ed_.OnChange)
        ed_.OnChange(&ed_);
}

void TPageTools::SpaceDown()
{
    // A running drawing or drag blocks the zoom, because SetTool would cancel it. While the zoom
    // is on, a second call must not overwrite the saved tool with ToolZoom.
    if (spaceZoom_ || ed_.DrawingInProgress || ed_.Tool == ToolZoom || ed_.MouseBusy)
        return;
    spaceSavedTool_ = ed_.Tool;
    SetTool(ToolZoom);
    spaceZoom_ = true;
}

void TPageTools::SpaceUp()
{
    // A release whose press was refused changes nothing; otherwise a tool saved long ago would
    // come back.
    if (!spaceZoom_)
        return;
    SetTool(spaceSavedTool_);
    spaceZoom_ = false;
}

// ---- hover

TElement* TPageTools::ElementAt(TFloatPoint p)
{
    // Hit tests work on a canvas, so outside a dispatch or a repaint nothing is found.
    if (!canvas_)
        return nullptr;
    pf::ScopedValue zx(G.ZoomX, double(ed_.Zoom())), zy(G.ZoomY, double(ed_.Zoom()));
    ed_.SetMapping(*canvas_);
    const QPoint d = Map().ToDevice(p);
    auto& list = ed_.Elements();
    // Junction dots first: they sit on top of the wires they join.
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = list.size(); i-- > 0;) {
            // The list is walked from its end, as later elements are painted over earlier ones and
            // the topmost one should be hit. The first pass looks only at junction dots, the
            // second only at the rest.
            TElement& e = *list[i];
            if ((e.Kind == kLPunkt) != (pass == 0) || bool(e.FormSheet) != bool(ed_.EditingFormSheet))
                continue;
            const TIntRect r = e.DeviceRect(*canvas_);
            // The enclosing rectangle is checked first, so the closer HitTest runs only for
            // elements near the point.
            if (d.x() < r.Left || d.x() > r.Right || d.y() < r.Top || d.y() > r.Bottom)
                continue;
            const bool hit = e.HitTest(*canvas_, d.x(), d.y());
            // Restored after each test, hit or not, so that the next DeviceRect starts from the
            // page's mapping.
            ed_.SetMapping(*canvas_);
            if (hit)
                return &e;
        }
    return nullptr;
}

// ---- status

TPageTools::TStatusTexts TPageTools::UpdateStatus(const TPageEvent& ev)
{
    const TPage& page = ed_.Page();
    const TFloatPoint q = SnapToGrid(ev.Page, page, ev.Mods.Ctrl);
    const QString unit = QLatin1Char(' ') + UnitName(page.UnitDivisor);
    TStatusTexts t;
    // Positions are shown relative to the page's zero point, and lengths are formatted in the
    // page's unit.
    t.X = QStringLiteral("X: ") + PageLength(page, double(q.X) - page.ZeroPointX) + unit;
    t.Y = QStringLiteral("Y: ") + PageLength(page, double(q.Y) - page.ZeroPointY) + unit;
    const QLocale locale;
    auto fixed2 = [&](double v) { return pf::FloatToStrF(v, pf::FloatFormat::Fixed, 15, 2, &locale); };
    if (drag_ == TDragKind::Handle && RotateShearMode && sideHandle_) {
        t.DX = fixed2(-transformFactors_.X * 100) + QLatin1Char('%');
        t.DY = fixed2(transformFactors_.Y * 100) + QLatin1Char('%');
    } else if (drag_ == TDragKind::Handle && RotateShearMode) {
        double a = rotationAngle_ * 180 / M_PI;
        // Brings the angle into the range from just above -180 to 180 for a rotation of up to one
        // turn: 270 degrees is shown as -90, and -90 goes through 270 back to -90.
        if (a < 0)
            a += 360;
        if (a > 180)
            a -= 360;
        t.DX = G.Language == 0   ? QStringLiteral("Drehen:")
               : G.Language == 2 ? QStringLiteral("Rotation:")
                                 : QStringLiteral("Rotate:");
        t.DY = fixed2(a) + QStringLiteral("°");
    } else if (drag_ == TDragKind::Handle) {
        t.DX = fixed2(transformFactors_.X * 100) + QLatin1Char('%');
        t.DY = fixed2(transformFactors_.Y * 100) + QLatin1Char('%');
    } else if (ed_.MouseBusy || ed_.DrawingInProgress) {
        double dx = double(q.X) - press_.X, dy = double(q.Y) - press_.Y;
        // Mirrors the square box that Shift forces, so both lengths are shown alike.
        if ((ed_.Tool == ToolRect || ed_.Tool == ToolEllipse) && ev.Mods.Shift)
            dx = dy = std::max(dx, dy);
        t.DX = QStringLiteral("dX: ") + PageLength(page, dx) + unit;
        t.DY = QStringLiteral("dY: ") + PageLength(page, dy) + unit;
    }
    // Adding Origin turns the page pixel into a position in the view.
    if (ed_.OnStatus)
        ed_.OnStatus(&ed_, t.X, t.Y, t.DX, t.DY, ed_.Zoom(), ed_.WorldToPixel(q) + ed_.Origin);
    return t;
}

QImage TPageTools::MeasureReadout() const
{
    QImage img(100, 62, QImage::Format_RGB32);
    img.fill(QColor(0xEB, 0xEA, 0xDE));
    pf::Canvas c(img);
    c.brush().style = pf::BrushStyle::Clear;
    const TMeasureTexts t = MeasureTexts();
    const QString labels[4] = {QStringLiteral("dX:"), QStringLiteral("dY:"),
                               G.Language == 0 ? QStringLiteral("Abstand:") : QStringLiteral("Distance:"),
                               G.Language == 0 ? QStringLiteral("Winkel:") : QStringLiteral("Angle:")};
    const QString values[4] = {t.DX, t.DY, t.Distance, t.Angle};
    const TColor colors[4] = {pf::clBlack, pf::clBlack, pf::clMaroon, pf::clNavy};
    for (int i = 0; i < 4; ++i) {
        // Four rows, 14 pixels apart, at 2, 16, 30 and 44. Labels start at the left, values end 4
        // pixels before the right edge: one 40 pixels wide starts at 100 - 4 - 40 = 56.
        const int y = 2 + 14 * i;
        c.font().color = colors[i];
        c.textOut(2, y, labels[i]);
        c.textOut(100 - 4 - c.textWidth(values[i]), y, values[i]);
    }
    return img;
}

// ---- magnetic lines

void TPageTools::addLine(bool vertical)
{
    ed_.DeselectAll();
    ed_.PushUndo();
    auto& lines = vertical ? ed_.Page().Lines.Vertical : ed_.Page().Lines.Horizontal;
    const int scroll = vertical ? -ed_.Origin.x() : -ed_.Origin.y();
    // The new line lies 50 units inside the left or upper edge of the visible part. With Origin.x
    // -200 and zoom 2 the edge is at 100 and the line at 150. The mark list grows with it, so that
    // both stay the same length.
    lines.push_back(float(scroll / double(ed_.Zoom()) + 50));
    (vertical ? VerticalMarked : HorizontalMarked).resize(lines.size());
    if (ed_.OnChange)
        ed_.OnChange(&ed_);
}

void TPageTools::AddVerticalLine() { addLine(true); }

void TPageTools::AddHorizontalLine() { addLine(false); }

void TPageTools::GrabMagneticLine(QPoint device)
{
    // Reset before the early return, so hidden or fixed lines cannot leave an old grab behind.
    grabbedVertical_ = grabbedHorizontal_ = -1;
    if (G.MagneticLinesHidden || MagneticLinesFixed)
        return;
    const TDeviceMap m = Map();
    auto grab = [&](const std::vector<float>& lines, std::vector<uint8_t>& marked, bool vertical) {
        int& grabbed = vertical ? grabbedVertical_ : grabbedHorizontal_;
        grabbed = -1;
        marked.assign(lines.size(), 0);
        // Searched from the newest line back, and the first one near enough wins. At most one line
        // in each direction is grabbed, so a point near a crossing can take both.
        for (size_t i = lines.size(); i-- > 0;) {
            const QPoint d = m.ToDevice(RoundPoint({lines[i], lines[i]}));
            // Within five pixels of the line.
            if (std::abs((vertical ? d.x() : d.y()) - (vertical ? device.x() : device.y())) <= 5) {
                marked[i] = 1;
                grabbed = int(i);
                break;
            }
        }
    };
    grab(ed_.Page().Lines.Vertical, VerticalMarked, true);
    grab(ed_.Page().Lines.Horizontal, HorizontalMarked, false);
    if (ed_.OnChange)
        ed_.OnChange(&ed_);
}

void TPageTools::RemoveMagneticLines(bool onlyMarked)
{
    auto remove = [&](std::vector<float>& lines, std::vector<uint8_t>& marked) {
        // The marks may be shorter than the lines if lines were added elsewhere; new entries count
        // as unmarked. With onlyMarked false nothing is kept.
        marked.resize(lines.size());
        std::vector<float> kept;
        for (size_t i = 0; i < lines.size(); ++i)
            if (onlyMarked && !marked[i])
                kept.push_back(lines[i]);
        lines = std::move(kept);
        marked.assign(lines.size(), 0);
    };
    remove(ed_.Page().Lines.Vertical, VerticalMarked);
    remove(ed_.Page().Lines.Horizontal, HorizontalMarked);
    if (ed_.OnChange)
        ed_.OnChange(&ed_);
}

// ---- scrolling

void TPageTools::SetScrollPosition(QPoint pos)
{
    const QSize size = ed_.ControlSize();
    // Keeps the view on the page: 1000 pixels of page in a view of 600 allow 0 to 400. A page
    // smaller than the view would give a negative limit, so 0 is used and it cannot scroll.
    const int h = std::clamp(pos.x(), 0, std::max(0, size.width() - ed_.ViewSize.width()));
    const int v = std::clamp(pos.y(), 0, std::max(0, size.height() - ed_.ViewSize.height()));
    if (QPoint(h, v) == ScrollPosition())
        return;
    // Origin is the negative of the scroll position. The callback below runs only after a real
    // change.
    ed_.Origin = QPoint(-h, -v);
    if (ed_.OnScroll)
        ed_.OnScroll(&ed_, true, true);
}

bool TPageTools::AutoScroll(TFloatPoint cursor)
{
    const QPoint c = ed_.WorldToPixel(cursor);
    const QSize size = ed_.ControlSize();
    const int W = ed_.ViewSize.width(), H = ed_.ViewSize.height();
    const QPoint s = ScrollPosition();
    int h = s.x(), v = s.y();
    // The cursor is in page pixels, so the scroll offset is taken into account. With a view 600
    // wide, scroll 100 and the cursor at 695, 5 pixels are left to the edge and the view goes on
    // to 108. Near the end SetScrollPosition shortens the step.
    if (W + h - c.x() < 10 && h < size.width() - W)
        h += 8;
    else if (c.x() - h < 10 && h > 0)
        h -= 8;
    if (H + v - c.y() < 10 && v < size.height() - H)
        v += 8;
    else if (c.y() - v < 10 && v > 0)
        v -= 8;
    if (h == s.x() && v == s.y())
        return false;
    // Erased while Origin is still the old one: the overlays can be removed only at the place
    // where they were drawn.
    EraseOverlays();
    SetScrollPosition({h, v});
    return true;
}

// ---- arrow keys and connection snap of moves

void TPageTools::Nudge(int direction, bool ctrl)
{
    if (ed_.MouseBusy || direction < 1 || direction > 4)
        return;
    // One grid step, or one page unit with Ctrl held or the grid off.
    const float step = ctrl || !G.GridSnapOn ? 1.f : float(ed_.Page().GridStep);
    const TFloatPoint d = direction == 1 ? TFloatPoint{step, 0}
                          : direction == 2 ? TFloatPoint{-step, 0}
                          : direction == 3 ? TFloatPoint{0, step}
                                           : TFloatPoint{0, -step};
    if (frameShown_ && Frame.Update(ed_.Elements()) > 0) {
        const TFloatRect b = Frame.Bounds;
        const TPage& page = ed_.Page();
        // If one edge would leave the page, nothing moves and the key is used up; it does not
        // scroll instead. Page sizes count ten units each, so a width of 210 ends at 2100, and a
        // right edge at 2095 cannot go 10 further.
        if (b.Right + d.X > page.PageWidth * 10 || b.Left + d.X < 0 || b.Bottom + d.Y > page.PageHeight * 10 ||
            b.Top + d.Y < 0)
            return;
        PrepareRubberBand(false);
        connectionPoints_.clear();
        // Recorded before the first MoveBy, so that undo returns to the old places.
        ed_.PushUndo();
        for (const auto& e : ed_.Elements())
            if (e->Selected)
                e->MoveBy(d);
        // The points that follow the selection, as at the end of a drag.
        finishFollowers(d);
        Frame.Update(ed_.Elements());
        requestRepaint();
        if (ed_.OnChange)
            ed_.OnChange(&ed_);
        return;
    }
    auto moveMarked = [&](std::vector<float>& lines, std::vector<uint8_t>& marked, float delta, float limit) {
        marked.resize(lines.size());
        bool any = false;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (!marked[i])
                continue;
            // A marked line counts as handled even when it is at the limit and stays put;
            // otherwise the key would suddenly scroll the view. With step 10 and limit 2100 a line
            // at 2095 no longer moves right.
            any = true;
            if ((delta > 0 && lines[i] < limit - step) || (delta < 0 && lines[i] > step))
                lines[i] += delta;
        }
        return any;
    };
    // Left and right move the upright lines, up and down the level ones, as a line can only shift
    // across its own direction.
    const bool horizontalKey = direction <= 2;
    const bool moved =
        horizontalKey
            ? moveMarked(ed_.Page().Lines.Vertical, VerticalMarked, d.X, float(ed_.Page().PageWidth * 10))
            : moveMarked(ed_.Page().Lines.Horizontal, HorizontalMarked, d.Y, float(ed_.Page().PageHeight * 10));
    if (moved) {
        if (ed_.OnChange)
            ed_.OnChange(&ed_);
        return;
    }
    // One scroll-bar increment (40 pixels); the arrow moves the view's content.
    const QPoint s = ScrollPosition();
    // Moving the content to the right means a smaller scroll position, which is why right and down
    // subtract.
    SetScrollPosition(direction == 1   ? s - QPoint(40, 0)
                      : direction == 2 ? s + QPoint(40, 0)
                      : direction == 3 ? s - QPoint(0, 40)
                                       : s + QPoint(0, 40));
}

bool TPageTools::SnapToConnections(TFloatPoint& d)
{
    candidatesBuilt_ = false;
    // A drag may have collected its points already; they are then used and left alone. Otherwise
    // the selected elements' points are gathered for this call and cleared at the end. d is passed
    // by reference to the snapping.
    const bool own = connectionPoints_.empty();
    if (own)
        for (const auto& e : ed_.Elements())
            if (e->Selected)
                e->GetConnectionPoints(connectionPoints_);
    const bool snapped = snapMoveToConnections(d);
    if (own)
        connectionPoints_.clear();
    return snapped;
}

// ---- zoom

void TPageTools::CenterOn(TFloatPoint p)
{
    const QPoint d = ed_.WorldToPixel(p);
    // Near the page's edge SetScrollPosition limits the result, so the point can end up off the
    // middle.
    SetScrollPosition({d.x() - ed_.ViewSize.width() / 2, d.y() - ed_.ViewSize.height() / 2});
}

void TPageTools::ZoomPage()
{
    const TPage& page = ed_.Page();
    // Half a percent is added so that the far page edges stay visible: 2100 units become 2110.5.
    ZoomToRect({0, 0, float(page.PageWidth * 10 * 1.005), float(page.PageHeight * 10 * 1.005)});
}

namespace {
// r grown by `part` of its size on each side, kept on the page.
TFloatRect grownOnPage(TFloatRect r, double part, const TPage& page)
{
    // With part 0.05 a box from 100 to 300 is 200 wide and grows by 10 on each side, to 90 and
    // 310. It is then cut at the page's edges.
    const double w = double(r.Right) - r.Left, h = double(r.Bottom) - r.Top;
    return {float(std::max(0.0, r.Left - w * part)), float(std::max(0.0, r.Top - h * part)),
            float(std::min(page.PageWidth * 10.0, r.Right + w * part)),
            float(std::min(page.PageHeight * 10.0, r.Bottom + h * part))};
}
}  // namespace

void TPageTools::ZoomAll()
{
    TSelectionFrame all;
    std::vector<uint8_t> was;
    for (const auto& e : ed_.Elements()) {
        was.push_back(e->Selected);
        // The frame measures selected elements only, so all are marked for a moment and restored
        // below from the saved values. The field is written directly, and a local frame is used,
        // to leave the real selection frame as it is.
        e->Selected = 1;
    }
    const int n = all.Update(ed_.Elements());
    for (size_t i = 0; i < was.size(); ++i)
        ed_.Elements()[i]->Selected = was[i];
    if (n > 0)
        ZoomToRect(grownOnPage(all.Bounds, ed_.SymbolEditorMode ? 0.2 : 0.05, ed_.Page()));
}

void TPageTools::ZoomSelection()
{
    if (frameShown_ && Frame.Update(ed_.Elements()) > 0)
        ZoomToRect(grownOnPage(Frame.Bounds, 0.05, ed_.Page()));
}

void TPageTools::CenterOnSelection()
{
    if (frameShown_ && Frame.Update(ed_.Elements()) > 0)
        CenterOn(Frame.Centre());
}

void TPageTools::ZoomIn()
{
    if (ed_.MouseBusy || ed_.DrawingInProgress || ed_.Zoom() >= kMaxZoom)
        return;
    // The page point in the middle of the view, taken before the zoom changes because the
    // conversion uses the current zoom. With a view 600 wide and Origin.x -100 it is page pixel
    // 400.
    const TFloatPoint mid =
        ed_.PixelToWorld(QPoint(ed_.ViewSize.width() / 2 - ed_.Origin.x(), ed_.ViewSize.height() / 2 - ed_.Origin.y()));
    EraseOverlays();
    ed_.SetZoom(ZoomInStep(ed_.Zoom()));
    CenterOn(mid);
}

void TPageTools::ZoomOut()
{
    if (ed_.MouseBusy || ed_.DrawingInProgress || ed_.Zoom() <= 0.051f)
        return;
    const TFloatPoint mid =
        ed_.PixelToWorld(QPoint(ed_.ViewSize.width() / 2 - ed_.Origin.x(), ed_.ViewSize.height() / 2 - ed_.Origin.y()));
    EraseOverlays();
    ed_.SetZoom(ZoomOutStep(ed_.Zoom()));
    CenterOn(mid);
}

void TPageTools::ZoomToRect(TFloatRect r)
{
    // Goes before the zoom changes, since the crosshair is erased by drawing it with the present
    // mapping.
    eraseCrosshair();
    const double z = ed_.Zoom();
    // At least one pixel, so that an empty rectangle does not lead to a division by zero.
    const double w = std::max(1.0, std::abs(double(r.Right) - r.Left) * z);
    const double h = std::max(1.0, std::abs(double(r.Bottom) - r.Top) * z);
    // The smaller ratio makes the whole rectangle fit. In a view of 600 by 400 a box of 100 by 100
    // at zoom 2 takes 200 by 200 pixels, the ratios are 3 and 2, and the new zoom is 2 * 2 = 4,
    // within the allowed range.
    const double f = std::min(ed_.ViewSize.width() / w, ed_.ViewSize.height() / h);
    ed_.SetZoom(float(std::clamp(z * f, double(kMinZoom), double(kMaxZoom))));
    CenterOn({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
}

}  // namespace wirla
