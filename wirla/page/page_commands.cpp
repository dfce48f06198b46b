// Further commands and helpers of a page: lists of elements by kind, the
// selection, the form-sheet order, bounds, exploding a component, the node
// pop-up, aligning, recolouring, pen width, component label fonts, the
// contact list and inserting a picture.
#include "wirla/page/edit_commands.h"
#include "wirla/page/colour_store.h"

#include "wirla/page/editor.h"
#include "wirla/page/page_tools.h"

#include "platform/folders.h"
#include "platform/numeric.h"
#include "platform/read_file.h"
#include "platform/save_file.h"
#include "platform/scoped_value.h"
#include "platform/ui/message_box.h"
#include "wirla/elements/bauteil.h"
#include "wirla/elements/numbering.h"
#include "wirla/elements/pixel_bitmap.h"
#include "wirla/elements/polyline.h"
#include "wirla/elements/text_rect.h"


#include <QFile>

#include <algorithm>
#include <cmath>

namespace wirla {

namespace {

// Commands call this last, when list, selection and frame are in their final state, since the
// handler may read any of them. An unset handler is skipped.
void changed(TEditor& ed)
{
    if (ed.OnChange)
        ed.OnChange(&ed);
}

// Compares addresses without looking into e, so it may be asked about an element that has since
// been deleted. Members inside groups are not found.
bool inList(const TElementList& list, const TElement* e)
{
    return e && std::any_of(list.begin(), list.end(), [e](const auto& p) { return p.get() == e; });
}

// Flattens the tree: groups and components are replaced by their contents and do not appear in out
// themselves. With selectedOnly each level is tested, so a selected text in an unselected group is
// left out, and a component's labels need their own mark.
void labelElements(const TElementList& list, bool selectedOnly, std::vector<TElement*>& out)
{
    for (const auto& e : list) {
        if (selectedOnly && !e->Selected)
            continue;
        if (e->Kind == kGruppe) {
            labelElements(static_cast<TGruppe&>(*e).Children, selectedOnly, out);
        } else if (e->Kind == kBauteil) {
            auto& c = static_cast<TBauteil&>(*e);
            for (TText* l : {c.ValueLabel.get(), c.DesignatorLabel.get()})
                if (!selectedOnly || l->Selected)
                    out.push_back(l);
            if (c.Body)
                labelElements(c.Body->Children, selectedOnly, out);
        } else {
            out.push_back(e.get());
        }
    }
}

// Bit n of kinds stands for the kind with value n, so kinds = 5 takes kinds 0 and 2; the test for
// 16 keeps the shift within the mask. A group can be listed itself and is searched as well, while
// component bodies are not entered.
void collectByKind(const TElementList& list, uint16_t kinds, bool selectedOnly, std::vector<TElement*>& out)
{
    for (const auto& e : list) {
        if (selectedOnly && !e->Selected)
            continue;
        if (e->Kind < 16 && (kinds & (1u << e->Kind)))
            out.push_back(e.get());
        if (e->Kind == kGruppe)
            collectByKind(static_cast<TGruppe&>(*e).Children, kinds, selectedOnly, out);
    }
}

// Looks into groups but not into components, so their labels and contacts do not turn up among the
// page's texts.
void collectTexts(const TElementList& list, std::vector<TText*>& out)
{
    for (const auto& e : list) {
        if (e->Kind == kText)
            out.push_back(static_cast<TText*>(e.get()));
        else if (e->Kind == kGruppe)
            collectTexts(static_cast<TGruppe&>(*e).Children, out);
    }
}

// Unlike collectTexts this also searches component bodies, which may be absent.
void collectBitmaps(const TElementList& list, std::vector<TElement*>& out)
{
    for (const auto& e : list) {
        if (e->Kind == kPixelBitmap)
            out.push_back(e.get());
        else if (e->Kind == kGruppe)
            collectBitmaps(static_cast<TGruppe&>(*e).Children, out);
        else if (e->Kind == kBauteil && static_cast<TBauteil&>(*e).Body)
            collectBitmaps(static_cast<TBauteil&>(*e).Body->Children, out);
    }
}

// Members of a group carry a mark of their own, which the selectedOnly searches read, so groups
// are descended into.
void deselectTree(const TElementList& list)
{
    for (const auto& e : list) {
        e->SetSelected(false);
        if (e->Kind == kGruppe)
            deselectTree(static_cast<TGruppe&>(*e).Children);
    }
}

// The first match is copied into r, since uniting with the caller's value would falsify the
// result. When nothing matches, r stays untouched and the result is false.
bool boundsOf(TEditor& ed, const std::function<bool(const TElement&)>& take, TFloatRect& r)
{
    bool any = false;
    for (const auto& e : ed.Elements()) {
        if (!take(*e))
            continue;
        const TFloatRect b = e->GetBounds(nullptr);
        r = any ? BoundsUnion(r, b) : b;
        any = true;
    }
    return any;
}

// The polyline or polygon of the node pop-up, when it is still on the page.
TPointElement* popupElement(TEditor& ed)
{
    TElement* e = ed.NodePopupElement;
    // The list test must come first: if the element is gone, the pointer may dangle, and the short
    // circuit keeps Kind from being read.
    if (!inList(ed.Elements(), e) || (e->Kind != kPolyline && e->Kind != kPolygon))
        return nullptr;
    return static_cast<TPointElement*>(e);
}

// The node index of the pop-up, reset for the next one.
int takeNodeIndex(TEditor& ed)
{
    const int k = ed.NodePopupIndex;
    // Commands take the index before their checks, so a refused one does not leave a stale index
    // behind.
    ed.NodePopupIndex = -1;
    return k;
}

// Fewest nodes the shape may keep; DeleteNode refuses once this number is reached.
size_t minimumNodes(const TPointElement& e) { return e.Kind == kPolyline ? 2 : 3; }

// Summed in double so that large coordinates do not lose digits before the halving.
TFloatPoint midPoint(TFloatPoint a, TFloatPoint b)
{
    return {float((double(a.X) + b.X) / 2), float((double(a.Y) + b.Y) / 2)};
}

// Runs a change of one element's nodes as one undo step.
void editNodes(TEditor& ed, TPointElement& e, const std::function<void()>& change)
{
    // The order matters: the undo step records the nodes before the change, the frame goes while
    // the old bounds still hold, and Invalidate on both sides of the change repaints the old and
    // the new area.
    ed.PushUndo();
    ed.Tools().HideSelectionFrame();
    e.Invalidate();
    change();
    e.Invalidate();
    ed.Tools().ShowSelectionFrame();
    changed(ed);
}

QString colorsFile() { return CustomColorsFile(); }

}  // namespace

// ---- lists

std::vector<TBauteil*> TEditor::CollectComponents() const { return wirla::CollectComponents(page_->Elements); }

std::vector<TText*> TEditor::CollectTexts() const
{
    std::vector<TText*> out;
    collectTexts(page_->Elements, out);
    return out;
}

std::vector<TElement*> TEditor::LabelElements(const TElementList& list, bool selectedOnly)
{
    std::vector<TElement*> out;
    labelElements(list, selectedOnly, out);
    return out;
}

std::vector<TElement*> TEditor::CollectByKind(const TElementList& list, uint16_t kinds, bool selectedOnly)
{
    std::vector<TElement*> out;
    collectByKind(list, kinds, selectedOnly, out);
    return out;
}

std::vector<TElement*> TEditor::CollectBitmaps() const
{
    std::vector<TElement*> out;
    collectBitmaps(page_->Elements, out);
    return out;
}

int32_t TEditor::MaxComponentNumber(const QString& prefix) const
{
    return wirla::MaxComponentNumber(page_->Elements, prefix);
}

// ---- selection

void TEditor::SetElementSelected(TElement& e, bool selected)
{
    // An unchanged state returns at once, sparing the repaint and the highlight callback.
    if (bool(e.Selected) == selected)
        return;
    e.SetSelected(selected);
    e.Invalidate();
    if (!G.ParentChildColouring || e.Kind != kBauteil)
        return;
    auto& c = static_cast<TBauteil&>(e);
    // Leaving a page keeps the family marked: the other pages' tabs and
    // tints still show where it lives.
    if (!PageSwitching)
        c.Highlighted = selected;
    if (OnParentChildHighlight)
        OnParentChildHighlight(this);
    // Tints of the family on this page follow the highlight.
    const TElementList& list = page_->Elements;
    // Relatives can live on other pages; this lambda repaints just those on the current one and
    // accepts null.
    auto invalidateOnPage = [&](TBauteil* b) {
        if (b && std::any_of(list.begin(), list.end(), [b](const auto& p) { return p.get() == b; }))
            b->Invalidate();
    };
    // A component without a Parent heads its own family. Starting from the head reaches the
    // siblings too: selecting one child repaints the parent and the parent's other children.
    TBauteil* parent = c.Parent ? c.Parent : &c;
    invalidateOnPage(parent);
    for (TBauteil* child : parent->Children)
        invalidateOnPage(child);
}

void TEditor::DeselectList(const TElementList& list)
{
    if (G.ParentChildColouring) {
        if (OnClearLinkHighlight) {
            OnClearLinkHighlight(this);
        } else {
            // Nobody clears the marks program-wide: this page's own go.
            for (TBauteil* c : wirla::CollectComponents(list))
                if (c->Highlighted) {
                    c->Highlighted = false;
                    c->Invalidate();
                }
        }
    }
    // Sets the marks directly and not through SetElementSelected, so the highlight callback does
    // not run once per component.
    deselectTree(list);
}

void TEditor::DeselectAll()
{
    TPageTools& tools = Tools();
    // Overlays and frame are removed while the state they were drawn from still holds; the marks
    // are cleared afterwards.
    tools.EraseOverlays();
    tools.HideSelectionFrame();
    DeselectList(page_->Elements);
    SetMapping();
    // Marked magnetic lines are drawn in the marking colour: their strips
    // are repainted unmarked.
    const TDeviceMap map = tools.Map();
    // marked runs parallel to lines by index. A flag beyond the end of lines is still cleared, but
    // there is no strip to repaint for it.
    auto unmark = [&](const std::vector<float>& lines, std::vector<uint8_t>& marked, bool vertical) {
        for (size_t i = 0; i < marked.size(); ++i) {
            if (!marked[i])
                continue;
            marked[i] = 0;
            if (i >= lines.size() || !G.InvalidateEditor || G.NoInvalidate)
                continue;
            const float at = float(num::rndf(lines[i]));
            // The strip runs from 0 to 10000 units along the line and is widened by 2 pixels: a
            // vertical line at 200, with zoom 0.2 and origin 0, repaints columns 38 to 42.
            const QPoint a = map.ToDevice(vertical ? TFloatPoint{at, 0} : TFloatPoint{0, at});
            const QPoint b = map.ToDevice(vertical ? TFloatPoint{at, 10000} : TFloatPoint{10000, at});
            G.InvalidateEditor(QRect(a, b).normalized().adjusted(-2, -2, 2, 2));
        }
    };
    unmark(page_->Lines.Vertical, tools.VerticalMarked, true);
    unmark(page_->Lines.Horizontal, tools.HorizontalMarked, false);
    changed(*this);
}

void TEditor::DeselectForPageSwitch()
{
    // Holds for this function alone and tells SetElementSelected to leave Highlighted as it is.
    const pf::ScopedValue switching(PageSwitching, uint8_t(1));
    // DeselectList would not do here, because it clears the family highlight that has to survive
    // the switch.
    for (const auto& e : page_->Elements)
        SetElementSelected(*e, false);
    Tools().HideSelectionFrame();
}

void TEditor::RefreshSelectionFrame()
{
    Tools().HideSelectionFrame();
    Tools().ShowSelectionFrame();
}

// ---- form sheet

void TEditor::SortFormSheetFirst()
{
    // Stable, so the order within the form sheet and within the rest is kept: a, S1, b, S2 becomes
    // S1, S2, a, b.
    std::stable_partition(page_->Elements.begin(), page_->Elements.end(),
                          [](const auto& e) { return e->FormSheet != 0; });
}

// Counts the leading run of form-sheet elements and stops at the first other one, so it relies on
// the order made by SortFormSheetFirst: S1, S2, a, b gives 1. Without such a run the result is -1.
int TEditor::LastFormSheetIndex() const
{
    int i = -1;
    while (i + 1 < int(page_->Elements.size()) && page_->Elements[size_t(i + 1)]->FormSheet)
        ++i;
    return i;
}

// ---- bounds and accessors

bool TEditor::GetElementsBounds(TFloatRect& r)
{
    return boundsOf(*this, [](const TElement&) { return true; }, r);
}

bool TEditor::GetLayerBounds(TFloatRect& r)
{
    // Takes the layer being edited: form-sheet elements while EditingFormSheet is set, the others
    // otherwise. Both flags are turned into bool so that different non-zero values compare equal.
    return boundsOf(*this, [this](const TElement& e) { return bool(e.FormSheet) == bool(EditingFormSheet); }, r);
}

double TEditor::GetScale() const { return page_->Scale; }

void TEditor::SetGridStep(int32_t step)
{
    // A step of zero or less is ignored and the old one stays.
    if (step <= 0)
        return;
    page_->GridStep = step;
    // Choosing a step shows the grid.
    if (G.GridContrast == 0)
        G.GridContrast = 1;
    Tools().EraseOverlays();
    if (OnChange)
        OnChange(this);
}

bool TEditor::ElementInView(TElement& e)
{
    // The one pixel image is never drawn on; it merely carries the page's mapping so that
    // DeviceRect can measure.
    QImage scratch(1, 1, QImage::Format_RGB32);
    pf::Canvas canvas(scratch);
    // Puts G.ScreenOrigin back on leaving, so that setting the mapping for the scratch canvas does
    // not disturb real drawing.
    pf::ScopedRestore origin(G.ScreenOrigin);
    SetMapping(canvas);
    const TIntRect r = e.DeviceRect(canvas);
    // The whole element has to fit: one that is partly outside counts as not in view, one that
    // just touches the edge does.
    return r.Left >= 0 && r.Top >= 0 && r.Right <= ViewSize.width() && r.Bottom <= ViewSize.height();
}

// ---- components

void TEditor::ExplodeComponent()
{
    if (MouseBusy)
        return;
    TElement* only = nullptr;
    int count = 0;
    for (const auto& e : page_->Elements)
        if (e->Selected && ++count == 1)
            only = e.get();
    // With nothing selected only is null; the count is tested first, so it is not dereferenced.
    if (count != 1 || only->Kind != kBauteil)
        return;
    // Runs while the component is still on the page and intact, ahead of the undo step and the
    // removal.
    if (OnBeforeRemove)
        OnBeforeRemove(this);
    PushUndo();
    Tools().HideSelectionFrame();
    only->Invalidate();
    auto& list = page_->Elements;
    const auto it = std::find_if(list.begin(), list.end(), [only](const auto& e) { return e.get() == only; });
    // Ownership moves out before the erase, which would otherwise destroy the component along with
    // the members still to be moved.
    std::unique_ptr<TElement> owned = std::move(*it);
    list.erase(it);
    auto& c = static_cast<TBauteil&>(*owned);
    // Members of the body are appended to the end of the page's list and selected, so the frame
    // shown afterwards encloses them. The moves leave null entries in Body->Children, so nothing
    // may walk that list before owned is reset.
    if (c.Body)
        for (auto& member : c.Body->Children) {
            member->SetSelected(true);
            list.push_back(std::move(member));
        }
    owned.reset();
    Tools().ShowSelectionFrame();
    changed(*this);
}

void TEditor::SetComponentLabelFonts(const pf::Font& ident, const pf::Font& value, const pf::Font& contact,
                                     bool selectedOnly)
{
    PushUndo();
    for (TBauteil* c : CollectComponents()) {
        if (selectedOnly && !c->Selected)
            continue;
        // Text and alignment are passed back unchanged, so the font and its height are what
        // differs. The same pattern serves the value label and the contacts.
        TText& i = *c->DesignatorLabel;
        i.SetTextAndFont(i.Text, ident, i.Alignment, ident.height);
        TText& v = *c->ValueLabel;
        v.SetTextAndFont(v.Text, value, v.Alignment, value.height);
        if (c->Body)
            for (TElement* k : CollectKontakte(c->Body->Children)) {
                auto& t = static_cast<TText&>(*k);
                t.SetTextAndFont(t.Text, contact, t.Alignment, contact.height);
            }
    }
    changed(*this);
}

// Appends one line per contact with four fields parted by tabs: page name, designator, contact
// name and contact text. Components without a body add nothing.
void TEditor::ListContacts(QStringList& lines)
{
    for (TBauteil* c : CollectComponents()) {
        if (!c->Body)
            continue;
        TText& ident = *c->DesignatorLabel;
        // DisplayText is read below, so labels whose shown text is derived are refitted first.
        if (ident.HasPlaceholders() || ident.IsDesignatorLabel)
            ident.Refit();
        for (TElement* k : CollectKontakte(c->Body->Children)) {
            auto& contact = static_cast<TKontakt&>(*k);
            lines << page_->PageName + u'\t' + ident.DisplayText + u'\t' + contact.ContactName + u'\t' +
                         contact.Text;
        }
    }
}

// ---- node pop-up

TNodePopupState TEditor::PrepareNodePopup()
{
    // Reads NodePopupIndex without taking it, because the command picked from the menu still needs
    // it. When the element is gone, the default state is returned.
    TNodePopupState s;
    TPointElement* e = popupElement(*this);
    if (!e)
        return s;
    const int n = int(e->Points.size());
    if (e->Kind == kPolyline) {
        s.DeleteEnabled = n > 2;
        // Splitting needs an inner node: with n = 4 these are nodes 1 and 2, as an end node would
        // leave a half with a single point.
        s.SplitVisible = s.SplitEnabled = n > 2 && NodePopupIndex > 0 && NodePopupIndex < n - 1;
    } else {
        s.DeleteEnabled = n > 3;
    }
    return s;
}

void TEditor::DeleteNode()
{
    TPointElement* e = popupElement(*this);
    const int k = takeNodeIndex(*this);
    // Checks again what the menu state already expressed, because the command does not rely on
    // PrepareNodePopup having run for the present nodes.
    if (!e || e->Points.size() <= minimumNodes(*e) || k < 0 || k >= int(e->Points.size()))
        return;
    editNodes(*this, *e, [&] { e->Points.erase(e->Points.begin() + k); });
}

void TEditor::SplitLine()
{
    TPointElement* e = popupElement(*this);
    const int k = takeNodeIndex(*this);
    if (!e || e->Kind != kPolyline || e->Points.size() <= 2 || k <= 0 || k >= int(e->Points.size()) - 1)
        return;
    auto& line = static_cast<TPolyline&>(*e);
    PushUndo();
    Tools().HideSelectionFrame();
    // The new line takes over the part from node k to the end. Callbacks are wired before it is
    // invalidated or put on the page.
    auto rest = std::make_unique<TPolyline>();
    const TElementCallbacks cb = Callbacks();
    cb.Wire(*rest);
    rest->Style = line.Style;
    rest->NoOutline = line.NoOutline;
    rest->NoFill = line.NoFill;
    rest->TwoColored = line.TwoColored;
    rest->SecondColor = line.SecondColor;
    // The end mark moves to the new line, whose start stays plain; further down the old line loses
    // its end mark. The cut therefore shows no marks, and the old line's start mark is kept.
    rest->EndStyle = line.EndStyle;
    rest->EndSize = line.EndSize;
    rest->StartStyle = 0;
    rest->SetFormSheet(line.FormSheet);
    // Node k goes to both halves so that they still touch: 5 nodes cut at k = 2 give nodes 2 to 4
    // here and 0 to 2 in the old line. The copy must precede the resize, which drops those nodes.
    rest->Points.assign(line.Points.begin() + k, line.Points.end());
    line.Points.resize(size_t(k) + 1);
    line.EndStyle = 0;
    // The two halves together cover the former line, so invalidating both repaints its area.
    line.Invalidate();
    rest->Invalidate();
    page_->Elements.push_back(std::move(rest));
    Tools().ShowSelectionFrame();
    changed(*this);
}

void TEditor::InsertNode()
{
    TPointElement* e = popupElement(*this);
    const int k = takeNodeIndex(*this);
    if (!e || e->Points.size() < 2 || k < 0 || k >= int(e->Points.size()))
        return;
    auto& p = e->Points;
    TFloatPoint m;
    // The new node halves the segment ending at node k: k = 2 puts it between nodes 1 and 2, where
    // it becomes node 2. For a polygon k = 0 means the closing segment from the last node to the
    // first.
    if (k > 0)
        m = midPoint(p[size_t(k - 1)], p[size_t(k)]);
    else
        m = e->Kind == kPolyline ? midPoint(p[0], p[1]) : midPoint(p.back(), p[0]);
    editNodes(*this, *e, [&] { p.insert(p.begin() + k, m); });
}

void TEditor::AlignNodesToGrid()
{
    TPointElement* e = popupElement(*this);
    // The index is of no use here, but it is taken so that the next command does not find it.
    takeNodeIndex(*this);
    if (!e)
        return;
    editNodes(*this, *e, [&] {
        for (TFloatPoint& q : e->Points)
            q = SnapToGrid(q, *page_, false);
    });
}

void TEditor::StraightenLine()
{
    TPointElement* e = popupElement(*this);
    takeNodeIndex(*this);
    if (!e || e->Kind != kPolyline || e->Points.size() <= 2)
        return;
    auto& p = e->Points;
    // Moves b so that the segment from a becomes level or upright, dropping the smaller
    // difference: a (100, 0) and b (103, 50) give b (100, 50). Equal differences make it level.
    auto straighten = [](TFloatPoint& b, TFloatPoint a) {
        if (std::abs(double(b.X) - a.X) >= std::abs(double(b.Y) - a.Y))
            b.Y = a.Y;
        else
            b.X = a.X;
        b = RoundPoint(b);
    };
    editNodes(*this, *e, [&] {
        const size_t n = p.size();
        // Works from the start, because each node is aligned with its already corrected
        // predecessor. The first and the last node keep their places.
        for (size_t i = 1; i + 1 < n; ++i)
            straighten(p[i], p[i - 1]);
        // The last two segments meet at a right angle.
        TFloatPoint& b = p[n - 2];
        const TFloatPoint last = p[n - 1];
        straighten(b, last);
        if (b.Y == last.Y)
            b.X = p[n - 3].X;
        else
            b.Y = p[n - 3].Y;
    });
}

// ---- alignment, colour, pen width

void TEditor::AlignSelection(int mode)
{
    if (MouseBusy || mode < 1 || mode > 6)
        return;
    std::vector<TElement*> sel;
    for (const auto& e : page_->Elements)
        if (e->Selected)
            sel.push_back(e.get());
    if (sel.size() < 2)
        return;
    PushUndo();
    Tools().HideSelectionFrame();
    // The first selected element in list order is the reference and does not move; fewer than two
    // leave nothing to align.
    const TFloatRect R = sel.front()->GetBounds(nullptr);
    for (size_t i = 1; i < sel.size(); ++i) {
        const TFloatRect B = sel[i]->GetBounds(nullptr);
        TFloatPoint d{0, 0};
        // Modes 1 to 4 match the top, bottom, left and right edges, 5 and 6 the horizontal and
        // vertical centres. In mode 4, R.Right = 300 and B.Right = 250 shift the element by 50 to
        // the right.
        switch (mode) {
        case 1: d.Y = R.Top - B.Top; break;
        case 2: d.Y = R.Bottom - B.Bottom; break;
        case 3: d.X = R.Left - B.Left; break;
        case 4: d.X = R.Right - B.Right; break;
        case 5: d.X = float((double(R.Left) + R.Right) / 2 - (double(B.Left) + B.Right) / 2); break;
        case 6: d.Y = float((double(R.Top) + R.Bottom) / 2 - (double(B.Top) + B.Bottom) / 2); break;
        }
        sel[i]->Invalidate();
        sel[i]->MoveBy(d);
        sel[i]->Invalidate();
    }
    Tools().ShowSelectionFrame();
    changed(*this);
}

void TEditor::ColorizeSelection()
{
    // A file set in the hooks takes precedence over the usual one.
    const QString file = EditHooks().CustomColorsFile.isEmpty() ? colorsFile() : EditHooks().CustomColorsFile;
    std::vector<TColor> custom = ReadCustomColors(file);
    const auto chosen = EditHooks().ChooseColor(pf::clBlack, custom);
    // Cancelling leaves before the undo step and before the custom colours are written.
    if (!chosen)
        return;
    // A negative value is no plain colour and is replaced by black.
    const TColor color = *chosen < 0 ? pf::clBlack : *chosen;
    PushUndo();
    for (const auto& e : page_->Elements)
        if (e->Selected) {
            e->SetColor(color);
            e->Invalidate();
        }
    WriteCustomColors(file, custom);
    changed(*this);
}

// Sets an absolute width; the percentage has no effect when fixed is true.
void TEditor::SetSelectionPenWidth(int32_t width) { SetSelectionPenWidth(true, width, 100); }

void TEditor::SetSelectionPenWidth(bool fixed, int32_t width, int32_t percent)
{
    std::vector<TElement*> targets;
    // LabelElements reaches into groups and component bodies, so selected shapes inside them are
    // changed too. The list is built first so that an empty one leaves no undo step.
    for (TElement* e : LabelElements(page_->Elements, true))
        if (e->Kind == kKreis || e->Kind == kRechteck || e->Kind == kPolyline || e->Kind == kPolygon ||
            e->Kind == kBezier)
            targets.push_back(e);
    if (targets.empty())
        return;
    PushUndo();
    for (TElement* e : targets) {
        e->Invalidate();
        // The percentage refers to each element's own width, which keeps the proportions: at 150,
        // widths 4 and 8 become 6 and 12. Invalidate runs before and after because the pen width
        // affects the area covered.
        e->Style.PenWidth = fixed ? width : num::rndClamp(double(percent) * e->Style.PenWidth / 100);
        e->Invalidate();
    }
    changed(*this);
}

// ---- pictures

void TEditor::InsertPicture()
{
    DeselectAll();
    TPageTools& tools = Tools();
    const QString file = ChoosePictureFile(tools);
    if (file.isEmpty())
        return;
    auto b = std::make_unique<TPixelBitmap>();
    const TFloatPoint at = SnapToGrid(PixelToWorld(-Origin), *page_, false);
    QString error;
    // Loading comes before the undo step and the insertion, so a file that fails leaves the page
    // and its undo list as they were; b is freed on return.
    if (!b->LoadFromFile(file, at, &error)) {
        ShowPictureError(tools, error);
        return;
    }
    PushUndo();
    const TElementCallbacks cb = Callbacks();
    cb.Wire(*b);
    // The picture joins the layer being edited; on the form sheet it would otherwise count as
    // ordinary content for GetLayerBounds.
    if (EditingFormSheet)
        b->SetFormSheet(true);
    b->SetSelected(true);
    // b is empty after the move, so the form-sheet flag and the selection have to be set before.
    page_->Elements.push_back(std::move(b));
    CacheBitmaps();
    tools.ShowSelectionFrame();
    changed(*this);
}

// ---- custom colours of the colour dialog

std::vector<TColor> ReadCustomColors(const QString& fileName)
{
    QByteArray data;
    QString error;
    // A file that cannot be read, or exceeds the limit of 1 MiB, is treated like empty content, so
    // the caller still gets a list of the full fixed length.
    const TCustomColors stored = pf::readWholeFile(fileName, data, error, 1024 * 1024) ? ParseCustomColors(data)
                                                                                     : ParseCustomColors({});
    return {stored.begin(), stored.end()};
}

bool WriteCustomColors(const QString& fileName, const std::vector<TColor>& colors)
{
    TCustomColors stored;
    // The stored table has a fixed length: missing colours are filled with -1 and surplus ones
    // dropped.
    for (size_t i = 0; i < stored.size(); ++i)
        stored[i] = i < colors.size() ? colors[i] : -1;
    QByteArray existing;
    QString error;
    // The present content is read so that the new colours can be merged into it instead of
    // replacing the whole file.
    if (QFile::exists(fileName))
        pf::readWholeFile(fileName, existing, error, 1024 * 1024);
    // A failed save is reported as false and not as an exception, so it does not interrupt the
    // command that has already coloured the elements.
    try {
        pf::saveFileAtomically(fileName, MergeCustomColors(existing, stored));
    } catch (const pf::Error&) {
        return false;
    }
    return true;
}

}  // namespace wirla
