// The page's edit commands: rotate, scale, mirror, the property dialogs by
// kind, drawing order, groups, components from the selection, the form-sheet
// layer and deletion. Each command that changes the page records its undo
// step before it changes anything.
#include "wirla/page/edit_commands.h"

#include "wirla/page/editor.h"
#include "wirla/page/element_dialogs.h"
#include "wirla/page/page_tools.h"

#include "platform/folders.h"
#include "platform/scoped_value.h"
#include "platform/ui/message_box.h"
#include "shared/wert_eingabe_dlg.h"
#include "wirla/elements/bauteil.h"
#include "wirla/elements/pixel_bitmap.h"
#include "wirla/elements/text_rect.h"

#include <QApplication>
#include <QColorDialog>
#include <QImage>

#include <algorithm>
#include <climits>
#include <numbers>

namespace wirla {

double LastRotateAngle = 90;
double LastScalePercent = 100;

QString Tr3(const char* de, const char* en, const char* fr)
{
    return QString::fromUtf8(G.Language == 1 ? en : G.Language == 2 ? fr : de);
}

// Hands out one instance by reference, filled with the default dialogs on the first call. A
// function replaced through the reference stays in force for later callers until it is put back.
TEditHooks& EditHooks()
{
    static TEditHooks hooks = [] {
        TEditHooks h;
        h.AskValue = [](const QString& caption, double start, double minimum,
                        double maximum) -> std::optional<double> {
            shared::TWertEingabeDlg dlg(G.Language, QStringLiteral("Wirla"), QApplication::activeWindow());
            if (dlg.AskValue(caption, start, minimum, maximum) != QDialog::Accepted)
                return std::nullopt;
            return dlg.Value;
        };
        h.ChooseColor = [](TColor start, std::vector<TColor>& custom) -> std::optional<TColor> {
            for (int i = 0; i < int(custom.size()) && i < QColorDialog::customCount(); ++i)
                if (custom[size_t(i)] >= 0)
                    QColorDialog::setCustomColor(i, QColor(pf::redOf(custom[size_t(i)]), pf::greenOf(custom[size_t(i)]), pf::blueOf(custom[size_t(i)])));
            const QColor c = QColorDialog::getColor(QColor(pf::redOf(start), pf::greenOf(start), pf::blueOf(start)), QApplication::activeWindow());
            // The slots are read back before the result is looked at, so custom colours the user
            // mixed survive a cancelled dialog. The vector leaves with customCount() entries,
            // whatever length it came in with.
            custom.assign(size_t(QColorDialog::customCount()), -1);
            for (int i = 0; i < QColorDialog::customCount(); ++i)
                {
                const QColor q = QColorDialog::customColor(i);
                custom[size_t(i)] = pf::rgbColor(q.red(), q.green(), q.blue());
            }
            if (!c.isValid())
                return std::nullopt;
            return pf::rgbColor(c.red(), c.green(), c.blue());
        };
        return h;
    }();
    return hooks;
}

namespace {

// One bit per element kind, for the family masks: kind 3 gives 8. The mask has 16 bits, so a kind
// of 16 or more would be cut to 0.
constexpr uint16_t kindBit(int kind) { return uint16_t(1u << kind); }

// Lists the selected elements of the page's own list, in its order; members of a group are not
// looked into. The pointers stay good while the list is reordered, because the elements live on
// the heap behind unique_ptr.
std::vector<TElement*> selected(TEditor& ed)
{
    std::vector<TElement*> list;
    for (const auto& e : ed.Elements())
        if (e->Selected)
            list.push_back(e.get());
    return list;
}

void hideHandles(TEditor& ed) { ed.Tools().HideSelectionFrame(); }
void showHandles(TEditor& ed) { ed.Tools().ShowSelectionFrame(); }

void changed(TEditor& ed)
{
    if (ed.OnChange)
        ed.OnChange(&ed);
}

// Gives the fixed point for rotating and mirroring. The snapped centre of the selection frame is
// kept while the same elements stay selected in the same list order. A fresh centre for each step
// could snap to another grid point, and four turns of 90 degrees would then not end where they
// began. A zero CentreFixed forces a new centre.
TFloatPoint transformCentre(TEditor& ed)
{
    std::vector<const TElement*> now;
    for (const auto& e : ed.Elements())
        if (e->Selected)
            now.push_back(e.get());
    // Another selection takes a centre of its own.
    auto& kept = ed.CentreSelection;
    if (!ed.CentreFixed || kept != now) {
        TSelectionFrame f;
        f.Update(ed.Elements());
        ed.TransformCentre = SnapToGrid(f.Centre(), ed.Page(), false);
        kept = std::move(now);
    }
    ed.CentreFixed = 1;
    return ed.TransformCentre;
}

// `shiftHeld`: Shift was down when the command ran; texts, frames and
// pictures then keep their orientation (and mirrored texts their letters).
void transformSelection(TEditor& ed, bool shiftHeld, const std::function<void(TElement&, TFloatPoint)>& op)
{
    // Checked before PushUndo: a command without a selection, or during a mouse action, must leave
    // no empty undo step.
    if (ed.MouseBusy || selected(ed).empty())
        return;
    const pf::ScopedValue shift(G.ShiftHeld, uint8_t(shiftHeld ? 1 : 0));
    ed.PushUndo();
    hideHandles(ed);
    const TFloatPoint c = transformCentre(ed);
    for (TElement* e : selected(ed)) {
        // Invalidated at the old place and again at the new one, so that both are painted afresh.
        e->Invalidate();
        op(*e, c);
        e->Invalidate();
    }
    showHandles(ed);
    ed.CentreFixed = 1;
    changed(ed);
}

// Moves the element at `from` to `to` in the list.
void moveInList(TElementList& list, size_t from, size_t to)
{
    // `to` is the index the element has afterwards. In a list of four, moving 1 to 3 leaves three
    // entries after the erase, and the insert at 3 puts the element last. A target beyond the end
    // means the end.
    if (from == to)
        return;
    auto e = std::move(list[from]);
    list.erase(list.begin() + std::ptrdiff_t(from));
    list.insert(list.begin() + std::ptrdiff_t(std::min(to, list.size())), std::move(e));
}

pf::Font fontOf(const TFontDefaults& d)
{
    pf::Font f;
    f.name = d.Name;
    f.height = d.Height;
    f.color = d.Color;
    f.weight = d.Bold ? 700 : 400;
    f.italic = d.Italic;
    return f;
}

// Takes the selected elements of the page out of its list, in list order.
TElementList takeSelected(TEditor& ed)
{
    TElementList taken;
    auto& list = ed.Elements();
    for (auto& e : list)
        if (e->Selected)
            taken.push_back(std::move(e));
    // Moving out leaves null pointers in the list. They must go before anything else walks it,
    // since the loops dereference its entries unchecked.
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
    return taken;
}

// The common steps of a property dialog: fill, show, apply to the element
// and, when confirmed, the marked changes to the rest of its family.
// `cancelled` runs when the dialog is not confirmed.
void runDialog(TEditor& ed, TDialogKind kind, TElement& e, uint16_t family,
               const std::function<void(TElement&)>& afterApply = {},
               const std::function<void(TElementDialog&)>& cancelled = {},
               const std::function<void(TElementDialog&)>& prepare = {})
{
    auto dlg = MakeElementDialog(kind, ed);
    if (!dlg)
        return;
    // A family of 0 limits the edit to `e`, as the contact dialog wants it. Otherwise at least two
    // collected elements are needed before the dialog offers changes for the others.
    const std::vector<TElement*> fam = family ? TEditor::CollectByKind(ed.Elements(), family, true)
                                              : std::vector<TElement*>{};
    const bool many = fam.size() > 1;
    dlg->Fill(e, many);
    if (prepare)
        prepare(*dlg);
    // A cancelled dialog ends here, ahead of PushUndo, and leaves no undo step. `cancelled` is for
    // dialogs that have already shown their changes on the element.
    if (!dlg->Execute()) {
        if (cancelled)
            cancelled(*dlg);
        return;
    }
    ed.PushUndo();
    hideHandles(ed);
    e.Invalidate();
    dlg->Apply(e);
    if (afterApply)
        afterApply(e);
    // The question stands last in the condition, so it appears only when there are others and
    // something is marked for them. By then `e` has its changes, and No leaves just the others as
    // they were.
    if (many && dlg->ChangesForAll() && ed.ConfirmApplyToAll()) {
        for (TElement* o : fam) {
            if (o == &e)
                continue;
            o->Invalidate();
            dlg->ApplyMarked(*o);
            if (afterApply)
                afterApply(*o);
            o->Invalidate();
        }
    }
    e.Invalidate();
    showHandles(ed);
    changed(ed);
}

// The top-most element of the edited layer under a view point (junction
// dots first, as the selection tool finds them); a group gives its element
// under the point.
TElement* elementAtView(TEditor& ed, QPoint view)
{
    // The tests need a canvas for its coordinate mapping, not for a picture, so one pixel is
    // enough.
    QImage scratch(1, 1, QImage::Format_RGB32);
    pf::Canvas canvas(scratch);
    // The zoom globals are set for the tests, and SetMapping(canvas) overwrites G.ScreenOrigin.
    // The scoped objects put all of them back on every return, also from inside the loops.
    pf::ScopedValue zx(G.ZoomX, double(ed.Zoom())), zy(G.ZoomY, double(ed.Zoom()));
    pf::ScopedRestore origin(G.ScreenOrigin);
    ed.SetMapping(canvas);
    auto& list = ed.Elements();
    // Pass 0 looks at kLPunkt elements only, pass 1 at the rest. Each pass runs backwards through
    // the list: Paint draws it forwards, so later elements lie on top.
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = list.size(); i-- > 0;) {
            TElement& e = *list[i];
            if ((e.Kind == kLPunkt) != (pass == 0) || bool(e.FormSheet) != bool(ed.EditingFormSheet))
                continue;
            const TIntRect r = e.DeviceRect(canvas);
            if (view.x() < r.Left || view.x() > r.Right || view.y() < r.Top || view.y() > r.Bottom)
                continue;
            const bool hit = e.HitTest(canvas, view.x(), view.y());
            // HitTest may leave another mapping behind, while ElementAt and the next element's
            // DeviceRect need the page's.
            ed.SetMapping(canvas);
            if (!hit)
                continue;
            if (e.Kind == kGruppe)
                if (TElement* inner = static_cast<TGruppe&>(e).ElementAt(canvas, view.x(), view.y()))
                    return inner;
            return &e;
        }
    return nullptr;
}

}  // namespace

// ---- rotate, scale, mirror

void TEditor::RotateDialog(bool shiftHeld)
{
    if (MouseBusy)
        return;
    const auto v = EditHooks().AskValue(Tr3("Drehen um ... °", "Rotate ... °", "Rotation ... °"), LastRotateAngle,
                                        -360, 360);
    if (!v)
        return;
    // Stored before the rotation, so the angle is on offer next time even if nothing was selected
    // and RotateSelection did nothing.
    LastRotateAngle = *v;
    RotateSelection(*v, shiftHeld);
}

void TEditor::RotateSelection(double degrees, bool shiftHeld)
{
    const double rad = degrees * std::numbers::pi / 180;
    transformSelection(*this, shiftHeld, [rad](TElement& e, TFloatPoint c) { e.RotateAbout(c, rad); });
}

void TEditor::MirrorSelectionH(bool shiftHeld)
{
    transformSelection(*this, shiftHeld, [](TElement& e, TFloatPoint c) { e.MirrorH(c); });
}

void TEditor::MirrorSelectionV(bool shiftHeld)
{
    transformSelection(*this, shiftHeld, [](TElement& e, TFloatPoint c) { e.MirrorV(c); });
}

void TEditor::ScaleDialog()
{
    if (MouseBusy || selected(*this).empty())
        return;
    const auto v = EditHooks().AskValue(Tr3("Skalieren auf ... %", "Scale ... %", "Echelle ... %"), LastScalePercent,
                                        20, 500);
    if (!v)
        return;
    LastScalePercent = *v;
    PushUndo();
    hideHandles(*this);
    TSelectionFrame f;
    f.Update(Elements());
    // Scaling starts from the upper left corner of the selection frame, not from the kept
    // transform centre. A negative edge is replaced by 0, so a left bound of -20 gives an anchor
    // at 0. An entry of 150 makes k = 1.5 for both directions.
    const TFloatPoint anchor{std::max(0.f, f.Bounds.Left), std::max(0.f, f.Bounds.Top)};
    const double k = *v / 100;
    for (TElement* e : selected(*this)) {
        e->Invalidate();
        e->ScaleAbout(anchor, k, k);
        e->Invalidate();
    }
    showHandles(*this);
    changed(*this);
}

// ---- property dialogs

void TEditor::EditElementAt(QPoint view)
{
    if (MouseBusy)
        return;
    // What lies under the point wins over the selection. If nothing is hit, a single selected
    // element is taken; with none or several there is no clear target.
    TElement* e = elementAtView(*this, view);
    if (!e) {
        const auto sel = selected(*this);
        if (sel.size() != 1)
            return;
        e = sel.front();
        if (e->Kind == kGruppe)
            if (TElement* inner = elementAtView(*this, view); inner && inner != e)
                e = inner;
    }
    switch (e->Kind) {
    case kLinie:
    case kPolyline:
    case kBezier: EditLine(*e); break;
    case kText: EditText(static_cast<TText&>(*e)); break;
    case kBauteil: EditComponent(static_cast<TBauteil&>(*e)); break;
    case kPixelBitmap: EditPicture(*e); break;
    case kTextRect: EditTextFrame(*e); break;
    case kKontakt: EditContact(static_cast<TKontakt&>(*e)); break;
    case kBemassung: EditDimension(*e); break;
    default: EditOutlineFill(*e); break;
    }
}

void TEditor::EditElementAtPopupPoint() { EditElementAt(PopupPoint); }

bool TEditor::ConfirmApplyToAll()
{
    return pf::ui::ask(nullptr, QStringLiteral("Wirla"),
                       Tr3("Änderungen für alle markierten Elemente übernehmen?",
                           "Apply changes for all selected elements?",
                           "Appliquer les modifications pour tous les éléments sélectionnés?"),
                       pf::ui::Yes | pf::ui::No, pf::ui::Yes, pf::ui::MsgIcon::Question) == pf::ui::Yes;
}

void TEditor::EditOutlineFill(TElement& e)
{
    // The mask limits which other elements share the marked changes, not `e` itself: EditElementAt
    // also sends kinds here that are not in it.
    runDialog(*this, TDialogKind::OutlineFill, e, kindBit(kKreis) | kindBit(kRechteck) | kindBit(kPolygon));
}

void TEditor::EditLine(TElement& e)
{
    runDialog(*this, TDialogKind::Line, e, kindBit(kPolyline) | kindBit(kBezier));
}

void TEditor::EditText(TText& e)
{
    // Outlines are built again from the new text and font.
    runDialog(*this, TDialogKind::Text, e, kindBit(kText) | kindBit(kKontakt), [](TElement& t) {
        if (auto* text = dynamic_cast<TText*>(&t))
            text->OutlineDirty = true;
    });
}

void TEditor::EditContactFont(TKontakt& e)
{
    // A locked text keeps its text: only the style is edited here.
    pf::ScopedValue locked(e.Locked, uint8_t(1));
    // EditText opens a dialog with an undo step of its own, so a style confirmed there stays even
    // if the contact dialog behind it is cancelled.
    EditText(e);
}

void TEditor::EditContact(TKontakt& e)
{
    // The dialog's font button edits the contact's text style on the spot.
    runDialog(*this, TDialogKind::Contact, e, 0, {}, {}, [this, &e](TElementDialog& d) {
        // The lambda refers to `e` and lives in the dialog, which runDialog owns and destroys
        // before it returns.
        if (auto* contact = dynamic_cast<TContactDialog*>(&d))
            contact->OnFontClick = [this, &e] { EditContactFont(e); };
    });
}

void TEditor::EditTextFrame(TElement& e)
{
    if (e.Kind != kTextRect)
        return;
    // The dialog shows its changes on the frame while it is open: Cancel
    // puts the values at opening back through a scratch copy.
    TTextRect scratch;
    {
        pf::BinaryWriter w;
        e.SaveToStream(w);
        pf::BinaryReader r(w.data());
        scratch.LoadFromStream(r);
    }
    runDialog(*this, TDialogKind::TextFrame, e, kindBit(kTextRect), {}, [&](TElementDialog& dlg) {
        e.Invalidate();
        dlg.Fill(scratch, false);
        dlg.Apply(e);
        e.Invalidate();
        changed(*this);
    });
}

void TEditor::EditDimension(TElement& e) { runDialog(*this, TDialogKind::Dimension, e, kindBit(kBemassung)); }

void TEditor::EditPicture(TElement& e)
{
    if (e.Kind != kPixelBitmap)
        return;
    auto& b = static_cast<TPixelBitmap&>(e);
    TPageTools& tools = Tools();
    const QString file = ChoosePictureFile(tools);
    if (file.isEmpty())
        return;
    TPixelBitmap probe;
    QString error;
    // The picture is loaded into a probe first. A file that cannot be loaded ends here with a
    // message, before the undo step and without touching `b`.
    if (!probe.LoadFromFile(file, b.Corners[0], &error)) {
        ShowPictureError(tools, error);
        return;
    }
    PushUndo();
    hideHandles(*this);
    b.Invalidate();
    b.LoadFromFile(file, b.Corners[0]);
    b.Invalidate();
    showHandles(*this);
    changed(*this);
}

void TEditor::EditComponent(TBauteil& c)
{
    // 1. The component edited is selected; no crosshair meanwhile.
    if (!c.Selected && !c.SelectedInLibrary)
        SetElementSelected(c, true);
    TPageTools& tools = Tools();
    pf::ScopedValue crosshair(tools.Crosshair.Enabled, uint8_t(0));
    auto dlg = MakeElementDialog(TDialogKind::Component, *this);
    if (!dlg)
        return;

    // 2. "<PAGENAME>" in the symbol editor's window stands for this page.
    c.Invalidate();
    G.PlaceholderPageName = Page().PageName;
    // Taken before the form-sheet change below and before the dialog opens. PreChangeSnapshot is
    // cleared in step 6 whether or not the dialog was confirmed.
    TakeSnapshot();
    // While the form sheet is edited, the body's texts leave that layer for
    // the call (after the snapshot: undo gives them back on it).
    std::vector<TElement*> sheetTexts;
    if (EditingFormSheet && c.Body)
        for (TElement* t : CollectByKind(c.Body->Children, kindBit(kText) | kindBit(kKontakt), false))
            if (t->FormSheet) {
                t->SetFormSheet(false);
                sheetTexts.push_back(t);
            }

    // 3. The components edited together.
    std::vector<TBauteil*> edited;
    // A library component is edited alone. On the page the collected components join in, and C is
    // put in front if it is not among them, so `edited` contains C in either case.
    if (c.SelectedInLibrary) {
        edited.push_back(&c);
    } else {
        for (TElement* e : CollectByKind(Elements(), kindBit(kBauteil), true))
            edited.push_back(static_cast<TBauteil*>(e));
        if (std::find(edited.begin(), edited.end(), &c) == edited.end())
            edited.insert(edited.begin(), &c);
    }
    const bool many = edited.size() > 1;
    dlg->Fill(c, many);
    // Accepting children is barred as soon as one edited component has a parent itself, or a
    // library component already has children.
    const bool childInvolved = std::any_of(edited.begin(), edited.end(), [](TBauteil* b) { return b->Parent; }) ||
                               (c.SelectedInLibrary && !c.Children.empty());
    dlg->SetAcceptChildrenEnabled(!childInvolved);

    // 4. The dialog.
    const bool ok = dlg->Execute();
    if (OnDialogClosed)
        OnDialogClosed(this);

    // 5. Apply and number.
    if (ok) {
        PushUndo();
        // Only C is changed when the dialog reports a change for the clicked component alone, or
        // when the user declines to apply the changes to all. In the first case the question is
        // not asked.
        const bool onlyC = dlg->OnlyClickedChanged() || (many && dlg->ChangesForAll() && !ConfirmApplyToAll());
        std::vector<TBauteil*> targets = onlyC ? std::vector<TBauteil*>{&c} : edited;
        // C first: the numbers of the others follow its own.
        std::stable_partition(targets.begin(), targets.end(), [&](TBauteil* b) { return b == &c; });
        for (TBauteil* t : targets) {
            for (TBauteil* child : t->Children)
                child->Invalidate();
            if (t == &c)
                dlg->Apply(*t);
            else
                dlg->ApplyMarked(*t);
            const bool renumber = dlg->IdentifierChanged();
            if (t->AutoNumbering) {
                if (renumber)
                    t->Number = 0;
                if (t->Number == 0) {
                    // Number 0 means not yet numbered, which is why a changed identifier resets it
                    // first. If the highest number for the prefix is 4, a component on a page gets
                    // 5, while the library panel takes 4 as it is. At INT32_MAX the number stays,
                    // since adding 1 would overflow.
                    const int32_t max = MaxComponentNumber(t->DesignatorPrefix);
                    t->SetNumber(IsLibraryPanel ? max : (max < INT32_MAX ? max + 1 : max));
                } else {
                    t->SetNumber(t->Number);
                }
            } else {
                // Back to 0, so that switching automatic numbering on later gives the component a
                // fresh number.
                t->Number = 0;
                // The identifier the dialog wrote; a component whose
                // identifier the dialog left alone keeps the label it shows.
                if (t == &c || renumber) {
                    TText& l = *t->DesignatorLabel;
                    l.SetTextAndFont(t->DesignatorPrefix, l.Font, l.Alignment, l.RoundedHeight());
                }
            }
            for (TBauteil* child : t->Children) {
                child->DesignatorLabel->Refit();
                child->ValueLabel->Refit();
                child->Invalidate();
            }
        }
    }

    // 6. Links after a change of the parent setting.
    PreChangeSnapshot.clear();
    if (!sheetTexts.empty()) {
        // The symbol editor may have given C a new body (which took C's own
        // layer): only texts still in it go back.
        const std::vector<TElement*> now = CollectByKind(c.Body->Children, kindBit(kText) | kindBit(kKontakt), false);
        for (TElement* t : sheetTexts)
            if (std::find(now.begin(), now.end(), t) != now.end())
                t->SetFormSheet(true);
    }
    if (ok && !c.SelectedInLibrary && c.ContainsComponent() && dlg->ParentSettingChanged()) {
        G.LoadedComponents = CollectComponents();
        if (OnElementsAdded)
            OnElementsAdded(this);
    }
    if (!c.SelectedInLibrary) {
        SetElementSelected(c, false);
        SetElementSelected(c, true);
    }

    // 7. A component whose body the dialog emptied goes; only it is announced
    // as going, so that the links of the other selected components stay.
    c.Invalidate();
    if (c.Body && c.Body->Children.empty()) {
        // The list that holds C: the page's, or a group's it was edited in.
        TElementList* holder = nullptr;
        // Nested groups are searched too, since elementAtView can hand out a member of a group.
        // `holder` is also the stop sign: once it is set, the running loops return.
        std::function<void(TElementList&)> find = [&](TElementList& list) {
            for (const auto& e : list) {
                if (holder)
                    return;
                if (e.get() == &c)
                    holder = &list;
                else if (e->Kind == kGruppe)
                    find(static_cast<TGruppe&>(*e).Children);
            }
        };
        find(Elements());
        if (holder) {
            std::vector<TElement*> others;
            for (const auto& e : Elements())
                if (e->Selected && e.get() != &c) {
                    others.push_back(e.get());
                    e->SetSelected(false);
                }
            c.SetSelected(true);
            if (OnBeforeRemove)
                OnBeforeRemove(this);
            // This destroys the component, so nothing below may use `c` any more.
            std::erase_if(*holder, [&](const auto& e) { return e.get() == &c; });
            for (TElement* o : others)
                o->SetSelected(true);
        }
    }

    // 8.
    hideHandles(*this);
    showHandles(*this);
    changed(*this);
}

// ---- drawing order

void TEditor::BringToFront()
{
    if (MouseBusy || selected(*this).empty())
        return;
    PushUndo();
    auto& list = Elements();
    // While the form sheet is edited, the front is the place of its last element, which keeps the
    // layer together at the start of the list. The max() keeps a negative index from turning into
    // a huge size_t.
    const size_t target = EditingFormSheet ? size_t(std::max(0, LastFormSheetIndex())) : list.size() - 1;
    // The walk must go downwards: taking out entry i shifts only entries above it, which have been
    // looked at. Going upwards, the entry that slides into i would be skipped.
    for (size_t i = list.size(); i-- > 0;)
        if (list[i]->Selected) {
            list[i]->Invalidate();
            moveInList(list, i, target);
        }
    changed(*this);
}

void TEditor::SendToBack()
{
    if (MouseBusy || selected(*this).empty())
        return;
    PushUndo();
    auto& list = Elements();
    // Ordinary elements go to the back but stay in front of the form sheet: if its last element
    // has index 4, the target is 5.
    const size_t target = EditingFormSheet ? 0 : size_t(LastFormSheetIndex() + 1);
    // Upwards this time: an entry moved from i to a lower index shifts only entries below i, and
    // those are done.
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->Selected) {
            list[i]->Invalidate();
            moveInList(list, i, target);
        }
    changed(*this);
}

// ---- groups and components

void TEditor::GroupSelection()
{
    // Grouping nothing or a single element would change nothing: no step.
    if (MouseBusy || selected(*this).size() < 2)
        return;
    PushUndo();
    hideHandles(*this);
    auto g = std::make_unique<TGruppe>();
    Callbacks().Wire(*g);
    g->SetFormSheet(EditingFormSheet);
    // The elements are moved, not copied, so they keep their addresses and handlers; only the
    // group itself needed wiring.
    g->Children = takeSelected(*this);
    g->SetSelected(true);
    Elements().push_back(std::move(g));
    showHandles(*this);
    changed(*this);
}

void TEditor::UngroupSelection()
{
    if (MouseBusy)
        return;
    // Collected first, because the loop below takes groups out of the list and appends their
    // members. One level is dissolved: a group inside a group comes out whole.
    std::vector<TElement*> groups;
    for (const auto& e : Elements())
        if (e->Selected && e->Kind == kGruppe)
            groups.push_back(e.get());
    if (groups.empty())
        return;
    PushUndo();
    hideHandles(*this);
    auto& list = Elements();
    for (TElement* g : groups) {
        const auto it = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.get() == g; });
        std::unique_ptr<TElement> owned = std::move(*it);
        list.erase(it);
        for (auto& child : static_cast<TGruppe&>(*owned).Children) {
            child->SetSelected(true);
            list.push_back(std::move(child));
        }
    }
    showHandles(*this);
    changed(*this);
}

void TEditor::MakeComponent()
{
    if (MouseBusy || selected(*this).empty())
        return;
    // Creating the component is an undo step of its own. EditComponent at the end adds another if
    // its dialog is confirmed; on Cancel the new component stays on the page.
    PushUndo();
    hideHandles(*this);
    auto owned = std::make_unique<TBauteil>();
    // The reference stays good after `owned` is moved into the list, because the object itself
    // does not move.
    TBauteil& c = *owned;
    const TElementCallbacks cb = Callbacks();
    cb.Wire(c);
    cb.Wire(*c.Body);
    for (TText* l : {c.DesignatorLabel.get(), c.ValueLabel.get()}) {
        l->OnRestoreMapping = cb.OnRestoreMapping;
        l->OnTextChanged = cb.OnTextChanged;
    }
    c.Body->Children = takeSelected(*this);
    Elements().push_back(std::move(owned));
    // Measured on the body, which holds the former selection by now. With the top edge at 500 the
    // value label goes to 440 and the designator label to 405.
    const TFloatRect b = c.Body->GetBounds(nullptr);
    const pf::Font valueFont = fontOf(G.ValueDefaultFont), identFont = fontOf(G.IdentDefaultFont);
    c.ValueLabel->Font = valueFont;
    c.ValueLabel->SetTextAndFont(QString(), valueFont, c.ValueLabel->Alignment, valueFont.height);
    c.ValueLabel->SetPosition({b.Left, b.Top - 60});
    c.DesignatorLabel->Font = identFont;
    c.DesignatorLabel->SetTextAndFont(QString(), identFont, c.DesignatorLabel->Alignment, identFont.height);
    c.DesignatorLabel->SetPosition({b.Left, b.Top - 95});
    if (EditingFormSheet)
        c.SetFormSheet(true);
    c.SetSelected(true);
    c.Invalidate();
    showHandles(*this);
    changed(*this);
    EditComponent(c);
}

// ---- form sheet

void TEditor::SetFormSheetEditing(bool on)
{
    // Sorting brings the sheet's elements to the start of the list, which BringToFront and
    // SendToBack count on when they use LastFormSheetIndex. The selection is dropped because it
    // may belong to the layer being left.
    SortFormSheetFirst();
    EditingFormSheet = on;
    DeselectAll();
    hideHandles(*this);
    changed(*this);
}

void TEditor::DeleteFormSheet()
{
    // Ordinary elements that were still selected would otherwise be deleted along with the sheet.
    DeselectAll();
    for (const auto& e : Elements())
        if (e->FormSheet)
            e->SetSelected(true);
    // The frame has to be up before the call: on a page, DeleteSelection normally gives up when no
    // selection frame is shown.
    showHandles(*this);
    DeleteSelection();
}

// ---- deletion and selection

void TEditor::DeleteSelection()
{
    if (DraggingLabel || MouseBusy)
        return;
    TPageTools& tools = Tools();
    tools.RemoveMagneticLines(true);
    if (!IsLibraryPanel && !tools.SelectionFrameShown() && !DuplicateRepeat)
        return;
    if (selected(*this).empty())
        return;
    if (Tool != ToolPlacing)
        PushUndo();
    // The handler runs while the elements still exist and are still marked, so it can find out
    // from the selection what is about to go.
    if (OnBeforeRemove)
        OnBeforeRemove(this);
    auto& list = Elements();
    for (auto& e : list) {
        if (!e->Selected || e->Locked)
            continue;
        e->Invalidate();
        if (e->Kind == kBauteil)
            if (TBauteil* parent = static_cast<TBauteil&>(*e).Parent)
                for (TBauteil* sibling : parent->Children)
                    sibling->Invalidate();
        // This only empties the slot, so the running loop is not disturbed; the empty slots are
        // taken out together below. Locked elements never get here and stay.
        e.reset();
    }
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
    if (!IsLibraryPanel)
        hideHandles(*this);
    changed(*this);
}

void TEditor::SelectAll()
{
    if (MouseBusy)
        return;
    hideHandles(*this);
    // Only the layer being edited is selected. Both flags are turned into bool, so different
    // non-zero values still count as equal.
    for (const auto& e : Elements())
        if (bool(e->FormSheet) == bool(EditingFormSheet))
            e->SetSelected(true);
    showHandles(*this);
    changed(*this);
}

}  // namespace wirla
