// TEditor: a page with its elements and view, its painting and rendering, and
// its element stream.
#include "wirla/page/editor.h"

#include "platform/numeric.h"
#include "platform/scoped_value.h"
#include "wirla/elements/bauteil.h"
#include "wirla/elements/bemassung.h"
#include "wirla/elements/text.h"
#include "wirla/elements/text_rect.h"

#include <algorithm>
#include <cmath>

namespace wirla {

TEditor::TEditor() : TEditor(std::make_unique<TPage>()) {}

// Takes over the page, which must not be null. Elements already on it get this editor's handlers
// here.
TEditor::TEditor(std::unique_ptr<TPage> page) : page_(std::move(page))
{
    page_->Zoom = SaneZoom(page_->Zoom);
    WireElements(page_->Elements, Callbacks());
    G.PrintMode = 0;
}

// The elements are all marked because OnBeforeRemove goes by the selection. The page and its
// elements are destroyed only after this body, so the handler still finds them alive.
TEditor::~TEditor()
{
    for (const auto& e : page_->Elements)
        e->SetSelected(true);
    if (OnBeforeRemove)
        OnBeforeRemove(this);
}

namespace {
// One element and what it holds: group members, a component's body and
// labels, a frame's lines and a dimension's texts, as the reader wires them.
void wireElement(TElement& e, const TElementCallbacks& cb)
{
    // The element itself is wired first, then what it holds. Groups go back through WireElements,
    // so nested groups are covered. A component must have its body and both labels, as they are
    // dereferenced unchecked.
    cb.Wire(e);
    switch (e.Kind) {
    case kGruppe:
        WireElements(static_cast<TGruppe&>(e).Children, cb);
        break;
    case kBauteil: {
        auto& b = static_cast<TBauteil&>(e);
        wireElement(*b.Body, cb);
        cb.Wire(*b.DesignatorLabel);
        cb.Wire(*b.ValueLabel);
        break;
    }
    case kTextRect:
        // Lines take the frame's text and mapping handlers, not its scale.
        for (const auto& line : static_cast<TTextRect&>(e).LineTexts) {
            line->OnTextChanged = cb.OnTextChanged;
            line->OnRestoreMapping = cb.OnRestoreMapping;
        }
        break;
    case kBemassung:
        for (TDimensionText* t : {&static_cast<TBemassung&>(e).ValueText, &static_cast<TBemassung&>(e).UpperTolerance,
                                  &static_cast<TBemassung&>(e).LowerTolerance})
            t->OnRestoreMapping = cb.OnRestoreMapping;
        break;
    default:
        break;
    }
}
}  // namespace

void WireElements(TElementList& list, const TElementCallbacks& cb)
{
    for (const auto& e : list)
        wireElement(*e, cb);
}

// The handlers capture this editor, so an element that moves to another editor must be wired
// again. The scale is read at the time of the call; a changed page scale needs no new wiring.
TElementCallbacks TEditor::Callbacks()
{
    TElementCallbacks cb;
    cb.OnRestoreMapping = [this] { SetMapping(); };
    cb.OnTextChanged = [this](TElement* e) {
        if (OnExpandText)
            OnExpandText(e, 0);
        else if (e->Kind == kText || e->Kind == kKontakt)
            // Nobody expands placeholders: the text shows as it is, not the old one.
            static_cast<TText*>(e)->DisplayText = static_cast<TText*>(e)->Text;
    };
    cb.OnGetScale = [this] { return page_->Scale; };
    return cb;
}

void TEditor::SetZoom(float z)
{
    page_->Zoom = SaneZoom(z);
    if (OnStatus)
        OnStatus(this, {}, {}, {}, {}, page_->Zoom, QPoint(-100, -100));
    G.ZoomX = G.ZoomY = page_->Zoom;
}

QSize TEditor::ControlSize() const
{
    // The page size is multiplied by 10 to get world units: a width of 210 at zoom 0.5 gives 0.5 *
    // 210 * 10 = 1050 pixels.
    const double z = page_->Zoom;
    return {num::rndClamp(z * page_->PageWidth * 10), num::rndClamp(z * page_->PageHeight * 10)};
}

TFloatPoint TEditor::PixelToWorld(QPoint p) const
{
    // `p` counts from the page's corner, as Origin is not subtracted. Pixel 100 at zoom 0.5 is
    // world position 200.
    return {float(p.x() / double(page_->Zoom)), float(p.y() / double(page_->Zoom))};
}

QPoint TEditor::WorldToPixel(TFloatPoint p) const
{
    return {ClampCoord(p.X * double(page_->Zoom)), ClampCoord(p.Y * double(page_->Zoom))};
}

void TEditor::SetMapping()
{
    // Paint and Render set canvas_ for their duration; without a canvas there is no mapping to
    // restore.
    if (canvas_)
        SetMapping(*canvas_);
}

void TEditor::SetMapping(pf::Canvas& canvas)
{
    canvas.setMapMode(pf::MapMode::Isotropic);
    canvas.setWindowExt(1000, 1000);
    canvas.setWindowOrg(0, 0);
    // 1000 units are laid over zoom * 1000 device pixels, which rounds the scale to thousandths:
    // zoom 0.1234 maps as 0.123. During Render its own scale and origin apply, also when an
    // element restores the mapping itself.
    if (rendering_) {
        canvas.setViewportExt(num::rndClamp(renderScaleX_ * 1000), num::rndClamp(renderScaleY_ * 1000));
        canvas.setViewportOrg(renderOrigin_.x(), renderOrigin_.y());
        G.ScreenOrigin = renderOrigin_;
    } else {
        const int v = num::rndClamp(double(page_->Zoom) * 1000);
        canvas.setViewportExt(v, v);
        canvas.setViewportOrg(Origin.x(), Origin.y());
        G.ScreenOrigin = Origin;
    }
}

void TEditor::Paint(pf::Canvas& canvas)
{
    if (PaintLocked)
        return;
    // Keeps the canvas within reach of OnRestoreMapping while the elements draw.
    pf::ScopedValue current(canvas_, &canvas);
    G.ZoomX = G.ZoomY = page_->Zoom;
    const QSize size = ControlSize();
    canvas.setMapMode(pf::MapMode::Text);
    canvas.setWindowOrg(0, 0);
    canvas.setViewportOrg(0, 0);
    canvas.brush().style = pf::BrushStyle::Solid;
    canvas.brush().color = EditingFormSheet || SymbolEditorMode ? G.FormSheetColor : G.PageColor;
    canvas.fillRect(Origin.x(), Origin.y(), Origin.x() + size.width(), Origin.y() + size.height());
    SetMapping(canvas);
    // The clip box comes in logical units, but the element rectangles are in device pixels, so it
    // is converted once. A box one pixel wide or high is then widened to two.
    QRect clip = canvas.clipBox();
    const QRect deviceClip(canvas.lpToDp(clip.topLeft()), canvas.lpToDp(clip.bottomRight()));
    QRect box = deviceClip.normalized();
    if (box.width() <= 1)
        box.setRight(box.left() + 1);
    if (box.height() <= 1)
        box.setBottom(box.top() + 1);
    if (G.GridContrast > 0)
        DrawGrid(canvas);
    const TElementList& list = page_->Elements;
    // While a drawing is in progress the last element is left out. The test for an empty list
    // keeps size() - 1 from wrapping round.
    const size_t count = DrawingInProgress && !list.empty() ? list.size() - 1 : list.size();
    for (size_t i = 0; i < count; ++i) {
        TElement& e = *list[i];
        if (EditingFormSheet && !e.FormSheet)
            continue;
        if (Tool == 10 && (DuplicateRepeat || MovingSelection) && e.Selected)
            continue;
        const TIntRect r = e.DeviceRect(canvas);
        if (r.Right < box.left() || r.Left > box.right() || r.Bottom < box.top() || r.Top > box.bottom())
            continue;
        e.Draw(canvas);
        // Draw may change the mapping, and the next element's DeviceRect depends on it.
        SetMapping(canvas);
    }
    if (!G.MagneticLinesHidden) {
        pf::Pen pen;
        pen.width = 0;
        pen.style = pf::PenStyle::Dash;
        pen.color = pf::clBlue;
        canvas.setPen(pen);
        canvas.brush().style = pf::BrushStyle::Solid;
        canvas.brush().color = pf::clWhite;
        // Fetched under the page mapping, so the lines span the visible part in logical units.
        const QRect lp = canvas.clipBox();
        for (float x : page_->Lines.Vertical) {
            canvas.moveTo(ClampCoord(x), lp.top());
            canvas.lineTo(ClampCoord(x), lp.bottom());
        }
        for (float y : page_->Lines.Horizontal) {
            canvas.moveTo(lp.left(), ClampCoord(y));
            canvas.lineTo(lp.right(), ClampCoord(y));
        }
    }
}

void TEditor::DrawGrid(pf::Canvas& canvas)
{
    if (G.GridContrast == 0 || page_->GridStep <= 0)
        return;
    const double zoom = page_->Zoom;
    const int32_t step = page_->GridStep;
    // GridStep is in tenths of a millimetre, `s` in millimetres. Lines closer than 8 pixels are
    // not drawn: a step of 50 gives 5 pixels at zoom 0.1 and no grid, but 10 pixels at 0.2.
    const double s = step / 10.0;
    if (num::rndClamp(s * 10 * zoom) < 8)
        return;
    int m = 0;
    switch (G.GridMarking) {
    case 1: m = 4; break;
    case 2: m = 5; break;
    case 3: m = 10; break;
    default: break;
    }
    canvas.setMapMode(pf::MapMode::Text);
    canvas.setWindowOrg(0, 0);
    canvas.setViewportOrg(0, 0);
    const double zx = page_->ZeroPointX, zy = page_->ZeroPointY;
    const double ox = zx - std::trunc(zx / step) * step;
    const double oy = zy - std::trunc(zy / step) * step;
    const int kx0 = int(std::trunc(zx / step)), ky0 = int(std::trunc(zy / step));
    // The visible range in millimetres: the scroll position is minus the origin.
    const double scrollX = -Origin.x(), scrollY = -Origin.y();
    // Turns scroll position and view size into line numbers with about one spare line on each
    // side. Scroll 0, 800 pixels, zoom 0.5 and s = 5 give -1 to 33, while the last line in view is
    // 32.
    auto range = [&](double scroll, int client, int& from, int& to) {
        const double a = num::rndf(scroll / zoom / 10 - s - 0.5);
        const double b = num::rndf(s + (client + scroll) / zoom / 10 + 0.5);
        from = num::rndClamp(a / s);
        to = num::rndClamp(b / s);
    };
    int x0, x1, y0, y1;
    range(scrollX, ViewSize.width(), x0, x1);
    range(scrollY, ViewSize.height(), y0, y1);
    // Never more lines than pixels on the view (a damaged step or zoom).
    if (x1 - x0 > 20000 || y1 - y0 > 20000)
        return;
    auto devX = [&](int k) { return ClampCoord((ox + k * s * 10) * zoom + Origin.x()); };
    auto devY = [&](int k) { return ClampCoord((oy + k * s * 10) * zoom + Origin.y()); };
    // Testing m first avoids a division by zero when marking is off. Negative differences work
    // too: with m = 5 and k0 = 2, lines -3, 2 and 7 are marked.
    auto marked = [&](int k, int k0) { return m > 0 && (k - k0) % m == 0; };
    const TColor penColor = G.GridContrast == 1 ? pf::clSilver : G.GridContrast == 2 ? pf::clGray : pf::clBlack;
    pf::Pen pen;
    pen.width = 0;
    if (G.DotGrid) {
        pen.color = penColor;
        canvas.setPen(pen);
        for (int i = x0; i <= x1; ++i) {
            const int x = devX(i);
            for (int j = y0; j <= y1; ++j) {
                const int y = devY(j);
                canvas.setPixel(x, y, pf::clBlack);
                if (marked(i, kx0) && marked(j, ky0)) {
                    canvas.moveTo(x - 2, y);
                    canvas.lineTo(x + 3, y);
                    canvas.moveTo(x, y - 2);
                    canvas.lineTo(x, y + 3);
                }
            }
        }
    } else {
        const bool pale = EditingFormSheet || SymbolEditorMode;
        pen.color = G.GridContrast == 1 ? (pale ? TColor(0xDEDEDE) : TColor(0xE6E6E6))
                    : G.GridContrast == 2 ? pf::clSilver
                                          : TColor(0x404040);
        canvas.setPen(pen);
        const int top = devY(y0), bottom = devY(y1), left = devX(x0), right = devX(x1);
        for (int i = x0; i <= x1; ++i) {
            const int x = devX(i);
            canvas.moveTo(x, top);
            canvas.lineTo(x, bottom);
            // A marked line is drawn a second time one pixel further on, which makes it look
            // thicker.
            if (marked(i, kx0)) {
                canvas.moveTo(x + 1, top);
                canvas.lineTo(x + 1, bottom);
            }
        }
        for (int j = y0; j <= y1; ++j) {
            const int y = devY(j);
            canvas.moveTo(left, y);
            canvas.lineTo(right, y);
            if (marked(j, ky0)) {
                canvas.moveTo(left, y + 1);
                canvas.lineTo(right, y + 1);
            }
        }
    }
    SetMapping(canvas);
}

void TEditor::Render(pf::Canvas& canvas, QPoint origin, double scaleX, double scaleY, QPoint offset, bool drawPaper,
                     bool clipTest)
{
    // The scoped objects put the view's state back on leaving, so a later Paint is not affected.
    // rendering_ makes SetMapping use the origin and scale stored below, so they must be set
    // before it is called.
    pf::ScopedValue current(canvas_, &canvas);
    pf::ScopedValue rendering(rendering_, true);
    pf::ScopedValue printMode(G.PrintMode, uint8_t(1));
    pf::ScopedValue zx(G.ZoomX, scaleX), zy(G.ZoomY, scaleY);
    pf::ScopedRestore screenOrigin(G.ScreenOrigin);
    renderOrigin_ = origin - offset;
    renderScaleX_ = scaleX;
    renderScaleY_ = scaleY;
    SetMapping(canvas);
    // drawPaper has no effect unless clipTest is set as well.
    if (drawPaper && clipTest) {
        canvas.brush().style = pf::BrushStyle::Solid;
        canvas.brush().color = G.FormSheetColor;
        pf::Pen pen;
        pen.width = 0;
        pen.style = pf::PenStyle::Dot;
        pen.color = pf::clSilver;
        canvas.setPen(pen);
        canvas.rectangle(0, 0, page_->PageWidth * 10, page_->PageHeight * 10);
    }
    const QRect lp = canvas.clipBox();
    const QRect box = QRect(canvas.lpToDp(lp.topLeft()), canvas.lpToDp(lp.bottomRight())).normalized();
    for (const auto& e : page_->Elements) {
        if (clipTest) {
            const TIntRect r = e->DeviceRect(canvas);
            if (r.Right < box.left() || r.Left > box.right() || r.Bottom < box.top() || r.Top > box.bottom())
                continue;
        }
        e->Draw(canvas);
        SetMapping(canvas);
    }
}

void TEditor::WriteElements(pf::BinaryWriter& w, bool selectedOnly) const
{
    if (!selectedOnly) {
        wirla::WriteElements(w, page_->Elements);
        return;
    }
    int32_t n = 0;
    for (const auto& e : page_->Elements)
        n += e->Selected != 0;
    // The stream starts with the last index, not the count: three selected elements write 2, none
    // writes -1.
    w.i32(n - 1);
    for (const auto& e : page_->Elements) {
        if (!e->Selected)
            continue;
        w.u8(e->Kind);
        e->SaveToStream(w);
    }
}

void TEditor::ReadElements(pf::BinaryReader& r)
{
    // The elements read are appended. Only they are deselected, so a selection among the earlier
    // ones survives.
    const size_t before = page_->Elements.size();
    wirla::ReadElements(r, page_->Elements, Callbacks());
    for (size_t i = before; i < page_->Elements.size(); ++i)
        page_->Elements[i]->SetSelected(false);
}

void TEditor::WriteFormSheet(pf::BinaryWriter& w) const { wirla::WriteFormSheet(w, page_->Elements); }

void TEditor::ReadFormSheet(pf::BinaryReader& r)
{
    // Taken before reading: with 10 elements present and 3 read, entries 10 to 12 are put on the
    // form sheet.
    const size_t before = page_->Elements.size();
    ReadElements(r);
    for (size_t i = before; i < page_->Elements.size(); ++i)
        page_->Elements[i]->SetFormSheet(true);
}

void TEditor::WriteMagneticLines(pf::BinaryWriter& w) const { wirla::WriteMagneticLines(w, page_->Lines); }

void TEditor::ReadMagneticLines(pf::BinaryReader& r)
{
    const TMagneticLines lines = wirla::ReadMagneticLines(r);
    // Added to the lines already on the page, without looking for duplicates.
    page_->Lines.Horizontal.insert(page_->Lines.Horizontal.end(), lines.Horizontal.begin(), lines.Horizontal.end());
    page_->Lines.Vertical.insert(page_->Lines.Vertical.end(), lines.Vertical.begin(), lines.Vertical.end());
}

int32_t TEditor::GridStep() const { return page_->GridStep; }

}  // namespace wirla
