/*
 * Loads the labels, body outline and side of one component from an object list, writes changed
 * label settings straight back into that list, and can restore the list from a copy. LoadComponent
 * comes first: it sets the list, label pointers, body rectangle and component number that the
 * other methods share. StoreTexts and AlignTexts then edit the labels in place, and StorePickPlace
 * adds the placement data. ApplyToSelected lends the same shared fields to other components in
 * turn, so that it can reuse AlignTexts and BreakUpComponent. Cancel needs the copy and therefore
 * has to run before Release, which drops it.
 */
#include "platiq/panels/bez_wert_core.h"

#include "platform/numeric.h"
#include "platiq/model/geometry.h"
#include "platiq/model/groups.h"
#include "platiq/model/objekt_list.h"
#include "platiq/model/outline.h"
#include "platiq/model/panel_services.h"
#include "platiq/model/undo.h"
#include "platiq/model/vector_text.h"
#include "platiq/model/view_state.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace plq {

namespace {

using num::rnd;

bool BottomLayer(int layer) { return layer == 3 || layer == 4; }

// Label texts are left out because AlignTexts places them relative to this rectangle; counting
// them would push the target further out after each move. Without any other member the result is a
// default TRect.
TRect BodyOf(const std::vector<TObjekt*>& members)
{
    TRect body;
    for (TObjekt* o : members)
        if (!IsComponentLabelText(*o))
            body = UnionRect(body, ObjektOutlineBounds(*o));
    return body;
}

// Copying marks the sources; the marks mean nothing once the copy is made.
void ClearCopiedMarks(const TObjektList& list)
{
    for (TObjekt* o : list) {
        o->Copied = 0;
        // Strokes is an object list of its own, so the marks are cleared at every depth.
        ClearCopiedMarks(o->Strokes);
    }
}

// Layer and Thermal have to change together. The strokes are not rebuilt here; callers follow up
// with BuildTextStrokes.
void SetLabelLayer(TObjekt& label, int layer)
{
    label.Layer = uint8_t(layer);
    label.Thermal = BottomLayer(layer) ? 1 : 0;
}

}  // namespace

// Item 1 and any number outside the list give layer 2, including the -1 a combo box reports when
// nothing is chosen.
int LayerOfCombo(int item)
{
    switch (item) {
    case 0:
        return 1;
    case 2:
        return 3;
    case 3:
        return 4;
    case 4:
        return 7;
    default:
        return 2;
    }
}

// Reverses LayerOfCombo for the five listed layers: layer 7 gives item 4, and item 4 gives layer 7
// again.
int ComboOfLayer(int layer)
{
    switch (layer) {
    case 1:
        return 0;
    case 2:
        return 1;
    case 3:
        return 2;
    case 4:
        return 3;
    case 7:
        return 4;
    default:
        return -1;
    }
}

// Accepts null, so callers need not check for a missing label. In macro mode the list is not the
// board's, and nothing is invalidated.
void TBezWertCore::Invalidate(TObjekt* label) const
{
    if (label && !MacroMode)
        InvalidateObjekt(*label);
}

void TBezWertCore::LoadComponent(TObjektList& list, int32_t componentId, bool macroMode)
{
    MacroMode = macroMode;
    TargetList = &list;
    BodyRect = TRect{};
    IdText = ValueText = nullptr;
    std::vector<TObjekt*> candidates;
    for (TObjekt* o : list)
        if (macroMode || o->Selected)
            candidates.push_back(o);
    ComponentId = componentId;
    MultiComponent = false;
    // The first non-zero number wins unless the caller named one; any other number only sets
    // MultiComponent. Selected objects numbered 0, 5, 5, 7 give component 5 and MultiComponent
    // true.
    for (const TObjekt* o : candidates) {
        if (o->ComponentId == 0)
            continue;
        if (ComponentId == 0)
            ComponentId = o->ComponentId;
        else if (o->ComponentId != ComponentId)
            MultiComponent = true;
    }
    if (macroMode) {
        ComponentId = 0;
    } else if (ComponentId != 0) {
        // Collected again from the whole list, so that unselected members also count for the
        // labels, the body and the side.
        candidates.clear();
        for (TObjekt* o : list)
            if (o->ComponentId == ComponentId)
                candidates.push_back(o);
    }
    // The first match of each kind is kept; further label texts of the same kind do not replace
    // it.
    for (TObjekt* o : candidates) {
        if (IsComponentIdText(*o) && !IdText)
            IdText = o;
        else if (IsComponentValueText(*o) && !ValueText)
            ValueText = o;
    }
    BodyRect = BodyOf(candidates);
    TopSide = ComponentOnTopSide(candidates);

    TComponentSettings& s = loaded_;
    s = TComponentSettings{};
    const int sideLayer = TopSide ? 2 : 4;
    s.Name = IdText ? IdText->Text : QString();
    s.Value = ValueText ? ValueText->Text : QString();
    // A missing label, or one whose layer is 0, gets the default of the component's side: layer 2
    // on top, layer 4 below.
    IdLayer = IdText && IdText->Layer ? IdText->Layer : sideLayer;
    ValueLayer = ValueText && ValueText->Layer ? ValueText->Layer : sideLayer;
    s.IdLayer = IdLayer;
    s.ValueLayer = ValueLayer;
    s.IdVisible = IdText && IdText->Fill;
    s.ValueVisible = ValueText && ValueText->Fill;
    if (ValueText) {
        // Sizes are stored in units of 1/10000 mm, so 13000 becomes 1.3.
        s.HeightMm = ValueText->Size1 / 10000.0;
        s.Style = ValueText->Width;
        s.Thickness = int32_t(ValueText->Size2);
    }
    if (IdText) {
        s.HeightMm = IdText->Size1 / 10000.0;
        s.Style = IdText->Width;
        s.Thickness = int32_t(IdText->Size2);
    }
    // The identifier's values were taken last and stand if both labels agree. A differing value is
    // emptied instead, which later makes StoreTexts leave that property of each label alone. Sizes
    // are compared as rounded whole units.
    if (IdText && ValueText) {
        if (rnd(IdText->Size1) != rnd(ValueText->Size1))
            s.HeightMm.reset();
        if (IdText->Width != ValueText->Width)
            s.Style.reset();
        if (rnd(IdText->Size2) != rnd(ValueText->Size2))
            s.Thickness.reset();
    }
    if (IdText) {
        s.Comment = IdText->Comment;
        s.UsePickPlace = IdText->PlaceSet != 0;
        s.Rotation = IdText->PlaceRotation;
        s.Package = IdText->Package;
        s.OffsetXMm = IdText->PlaceOffset.x / 10000.0;
        s.OffsetYMm = IdText->PlaceOffset.y / 10000.0;
        s.Centre = IdText->PlaceCentre == 1 || IdText->PlaceCentre == 2 ? IdText->PlaceCentre : 0;
    }
    // The copy is taken before any edit, so Cancel returns to exactly this state.
    CopyObjektListAlways(BackupList, list, true);
    ClearCopiedMarks(list);
}

// Updates existing labels in place and creates missing ones. Empty height, style or thickness
// keeps what an existing label has; a new label falls back to 13000, 1 and 1.
void TBezWertCore::StoreTexts(const TComponentSettings& s)
{
    if (!TargetList)
        return;
    const std::optional<int32_t> h =
        s.HeightMm ? std::optional<int32_t>(rnd(*s.HeightMm * 10000)) : std::nullopt;
    // Has to be worked out before the calls to store, which fill in the missing pointers.
    const bool missing = !IdText || !ValueText;
    auto store = [&](TObjekt*& label, const QString& text, int layer, bool visible, uint8_t flag) {
        if (label) {
            // Invalidated before and after the change, because the old and the new text may cover
            // different areas.
            Invalidate(label);
            label->Text = text;
            SetLabelLayer(*label, layer);
            if (h)
                label->Size1 = float(*h);
            if (s.Style)
                label->Width = *s.Style;
            if (s.Thickness)
                label->Size2 = float(*s.Thickness);
            label->Fill = visible ? 1 : 0;
            BuildTextStrokes(*label, false);
            Invalidate(label);
            return;
        }
        auto obj = NewObjekt();
        InitText(*obj, TFPoint{0, 0}, text, 0, h.value_or(13000), s.Thickness.value_or(1), s.Style.value_or(1),
                 uint8_t(layer), BottomLayer(layer), false);
        obj->Selected = 1;
        obj->Form = flag;
        obj->ComponentId = int16_t(ComponentId);
        obj->Fill = visible ? 1 : 0;
        obj->Clearance = G.DefaultClearance;
        BuildTextStrokes(*obj, false);
        // The list takes ownership. label refers to the IdText or ValueText member, so the new
        // object is known to AlignTexts below.
        label = TargetList->Add(std::move(obj));
    };
    store(IdText, s.Name, s.IdLayer, s.IdVisible, 1);
    store(ValueText, s.Value, s.ValueLayer, s.ValueVisible, 2);
    if (missing)
        AlignTexts(true);
}

// The result describes the positions before any move, even with apply. That lets a caller test
// first, change the text, and then move the labels only if they had been in place.
bool TBezWertCore::AlignTexts(bool apply)
{
    if (!IdText || !ValueText)
        return false;
    // With y pointing up, To is the upper edge although it comes from Bottom.
    const int32_t L = BodyRect.Left, R = BodyRect.Right, Bo = BodyRect.Top, To = BodyRect.Bottom;
    const int32_t hI = rnd(IdText->Size1), hV = rnd(ValueText->Size1);
    // Half the mean text height serves as the gap. Two labels of 13000 give d = 6500; above a wide
    // body the value then sits at To + 6500 and the identifier at To + 26000.
    const int32_t d = (hI + hV) / 4;
    TPoint idPos, valuePos;
    // A body at least as wide as it is high gets its labels above, a taller one beside it. Labels
    // on layers 3 and 4 use the opposite edge. The 64-bit differences cannot overflow.
    if (std::abs(int64_t(R) - L) >= std::abs(int64_t(To) - Bo)) {
        idPos = {BottomLayer(IdText->Layer) ? R : L, To + hV + 2 * d};
        valuePos = {BottomLayer(ValueText->Layer) ? R : L, To + d};
    } else {
        idPos = {BottomLayer(IdText->Layer) ? L - d : R + d, To - hI};
        valuePos = {BottomLayer(ValueText->Layer) ? L - d : R + d, To - d - hI - hV};
    }
    auto near = [](const TObjekt* label, TPoint target) {
        return std::abs(int64_t(rnd(label->Pos.x)) - target.x) <= 1000 &&
               std::abs(int64_t(rnd(label->Pos.y)) - target.y) <= 1000;
    };
    const bool placed = near(IdText, idPos) && near(ValueText, valuePos);
    if (apply) {
        Invalidate(IdText);
        Invalidate(ValueText);
        for (auto [label, pos] : {std::pair{IdText, idPos}, std::pair{ValueText, valuePos}}) {
            label->Pos = PointToFPoint(pos);
            label->Param = 0;
            label->Thermal = BottomLayer(label->Layer) ? 1 : 0;
            label->AutoHatch = 0;
            BuildTextStrokes(*label, false);
        }
        Invalidate(IdText);
        Invalidate(ValueText);
    }
    return placed;
}

// Offsets come in millimetres and are stored times 10000, so 1.5 becomes 15000. Without an
// identifier label there is nowhere to keep the data and nothing happens.
void TBezWertCore::StorePickPlace(const TComponentSettings& s)
{
    if (!IdText)
        return;
    IdText->PlaceRotation = s.Rotation;
    IdText->PlaceOffset = MakeFPoint(s.OffsetXMm * 10000, s.OffsetYMm * 10000);
    IdText->PlaceCentre = uint8_t(s.Centre);
    IdText->Package = s.Package;
    IdText->Comment = s.Comment;
    IdText->PlaceSet = s.UsePickPlace ? 1 : 0;
}

// Walks through all component numbers up to the highest in use, skipping the loaded one, which the
// dialog has already edited directly. Only settings whose bit is set in marks are copied.
int TBezWertCore::ApplyToSelected(const TComponentSettings& s, uint32_t marks, bool breakUp)
{
    if (MacroMode || !MultiComponent || !TargetList)
        return 0;
    int32_t last = 0;
    for (const TObjekt* o : *TargetList)
        last = std::max<int32_t>(last, o->ComponentId);
    const int32_t ownId = ComponentId;
    TObjekt* const ownIdText = IdText;
    TObjekt* const ownValueText = ValueText;
    const TRect ownBody = BodyRect;
    int changed = 0;
    for (int32_t i = 1; i <= last; ++i) {
        if (i == ownId)
            continue;
        std::vector<TObjekt*> members;
        TObjekt* idLabel = nullptr;
        TObjekt* valueLabel = nullptr;
        for (TObjekt* o : *TargetList) {
            if (o->ComponentId != i)
                continue;
            members.push_back(o);
            if (IsComponentIdText(*o) && !idLabel)
                idLabel = o;
            else if (IsComponentValueText(*o) && !valueLabel)
                valueLabel = o;
        }
        // Also skips numbers that no object uses, since their labels stay null.
        if (!idLabel || !valueLabel || !idLabel->Selected || !valueLabel->Selected)
            continue;
        ++changed;
        const std::optional<int32_t> h =
            s.HeightMm ? std::optional<int32_t>(rnd(*s.HeightMm * 10000)) : std::nullopt;
        auto apply = [&](TObjekt* label, uint32_t textMark, const QString& text, uint32_t layerMark, int layer,
                         uint32_t visibleMark, bool visible) {
            Invalidate(label);
            if ((marks & MarkHeight) && h)
                label->Size1 = float(*h);
            if (marks & textMark)
                label->Text = text;
            if (marks & layerMark)
                SetLabelLayer(*label, layer);
            if ((marks & MarkStyle) && s.Style)
                label->Width = *s.Style;
            if ((marks & MarkThickness) && s.Thickness)
                label->Size2 = float(*s.Thickness);
            if (marks & visibleMark)
                label->Fill = visible ? 1 : 0;
            BuildTextStrokes(*label, false);
            Invalidate(label);
        };
        apply(idLabel, MarkName, s.Name, MarkIdLayer, s.IdLayer, MarkIdVisible, s.IdVisible);
        apply(valueLabel, MarkValue, s.Value, MarkValueLayer, s.ValueLayer, MarkValueVisible, s.ValueVisible);
        if (marks & MarkRotation)
            idLabel->PlaceRotation = s.Rotation;
        if (marks & MarkOffsetX)
            idLabel->PlaceOffset.x = float(s.OffsetXMm * 10000);
        if (marks & MarkOffsetY)
            idLabel->PlaceOffset.y = float(s.OffsetYMm * 10000);
        if (marks & MarkCentre)
            idLabel->PlaceCentre = uint8_t(s.Centre);
        if (marks & MarkUsePickPlace)
            idLabel->PlaceSet = s.UsePickPlace ? 1 : 0;
        if (marks & MarkPackage)
            idLabel->Package = s.Package;
        if (marks & MarkComment)
            idLabel->Comment = s.Comment;
        // AlignTexts and BreakUpComponent work on the member fields, so these point to the other
        // component for the moment and are put back after the loop.
        IdText = idLabel;
        ValueText = valueLabel;
        BodyRect = BodyOf(members);
        if (marks & MarkAlign)
            AlignTexts(true);
        if (breakUp) {
            ComponentId = i;
            BreakUpComponent();
        }
    }
    ComponentId = ownId;
    // After a break-up the loaded component's labels may be deleted, so their old pointers must
    // not return.
    IdText = breakUp ? nullptr : ownIdText;
    ValueText = breakUp ? nullptr : ownValueText;
    BodyRect = ownBody;
    return changed;
}

// ComponentId keeps its value afterwards, so ApplyToSelected still knows which number was the
// loaded one.
void TBezWertCore::BreakUpComponent()
{
    if (MacroMode || !TargetList || ComponentId == 0)
        return;
    // The undo step has to be recorded before the first object changes. In ApplyToSelected each
    // dissolved component records its own.
    PushUndo();
    const int32_t group = NextFreeId(false);
    InvalidatePickPlaceMarker(ComponentId);
    for (TObjekt* o : *TargetList) {
        if (o->ComponentId != ComponentId)
            continue;
        o->ComponentId = 0;
        AddObjektGroup(*o, group);
        InvalidateObjekt(*o);
    }
    // The labels go: without a component they would be stray texts.
    for (TObjekt* label : {IdText, ValueText}) {
        // Deleting waits until the loop over the list is finished. The index is looked up for each
        // label because the first deletion can shift the second.
        const int index = label ? TargetList->IndexOf(label) : -1;
        if (index >= 0)
            TargetList->Delete(index);
    }
    IdText = ValueText = nullptr;
    Panels().ComponentList.RebuildList();
}

void TBezWertCore::Cancel()
{
    if (!TargetList)
        return;
    CopyObjektListAlways(*TargetList, BackupList, true);
    ClearCopiedMarks(BackupList);
    // The list now holds the restored contents, so label pointers from before are no longer valid.
    IdText = ValueText = nullptr;
}

// With TargetList null, StoreTexts, ApplyToSelected, BreakUpComponent and Cancel return without
// doing anything until the next LoadComponent.
void TBezWertCore::Release()
{
    BackupList.Clear();
    TargetList = nullptr;
    IdText = ValueText = nullptr;
}

}  // namespace plq
