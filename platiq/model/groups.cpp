/*
 * Manages the ids that tie board elements together: nested groups, and components, whose members
 * share one component id. Most queries scan the global element list afresh, so an id change takes
 * effect at once and nothing has to be kept in step. Component id 0 means "none" on a board
 * element, but as an argument to the pick-and-place functions it selects the macro in the preview.
 * A component's label text carries the placement settings from which the centre, the marker and
 * its repaint area follow. The preview's view mapping is stored by the zoom function and reused
 * for the macro's marker, so zooming must come first.
 */
#include "platiq/model/groups.h"

#include "platform/errors.h"
#include "platform/language.h"
#include "platform/numeric.h"
#include "platform/scoped_value.h"
#include "platiq/model/geometry.h"
#include "platiq/model/objekt_list.h"
#include "platiq/model/outline.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <list>
#include <map>

namespace plq {

namespace {

// Half the side of the pick-and-place marker square.
constexpr double MarkerHalfSide = 10000;

int32_t LargestComponentId(const TObjektList& list)
{
    int32_t m = 0;
    for (const TObjekt* o : list)
        m = std::max<int32_t>(m, o->ComponentId);
    return m;
}

// The id that MakeComponentFromSelection and the placements can still use,
// after compacting the board's ids when the next one would not fit.
int32_t FittingNextComponentId(int32_t reserve)
{
    int32_t id = NextFreeId(true);
    if (id + reserve > MaxComponentId) {
        // Renumbers the whole board, so a component id a caller read earlier may be stale
        // afterwards.
        CompactComponentIds(G.Objekte);
        id = NextFreeId(true);
    }
    // May still be too large when the board really holds that many components; callers check the
    // sum again and throw.
    return id;
}

[[noreturn]] void ThrowTooManyComponents()
{
    throw pf::Error(pf::Tr3(G.Language, "Zu viele Bauteile: eine Platine fasst höchstens 32767 Bauteile.",
                            "Too many components: a board holds at most 32767 components.",
                            "Trop de composants : une carte contient au plus 32767 composants."));
}

// Layers whose elements define the centre, by the label's `PlaceCentre`.
bool CountsForCentre(uint8_t placeCentre, int layer)
{
    switch (placeCentre) {
    case 0:
        return IsCopperLayer(layer);
    case 1:
        return layer == 2 || layer == 4;
    default:
        return layer >= 1 && layer <= 6;
    }
}

// Silk decides when it lies on a single layer. Otherwise a single copper layer decides: SMD pads
// sit on the same side as their copper, while a part without them sits opposite its solder side,
// so copper 3 then means top. Mixed or absent layers give false.
template <typename List>
bool OnTopSide(const List& members)
{
    int copper = 0, silk = 0;  // 0 none yet, -1 more than one
    bool hasSmd = false;
    auto note = [](int& common, int layer) {
        if (common == 0)
            common = layer;
        else if (common != layer)
            common = -1;
    };
    for (const TObjekt* o : members) {
        if (o->Layer == 1 || o->Layer == 3) {
            note(copper, o->Layer);
            hasSmd = hasSmd || o->Kind == KindSmdPad;
        } else if (o->Layer == 2 || o->Layer == 4) {
            note(silk, o->Layer);
        }
    }
    if (silk > 0)
        return silk == 2;
    if (copper > 0)
        return copper == (hasSmd ? 1 : 3);
    return false;
}

// Compares pad counts on the two outer copper layers; a tie, including no pads at all, counts as
// SMD.
template <typename List>
bool IsSmd(const List& members)
{
    int smd = 0, tht = 0;
    for (const TObjekt* o : members) {
        if (o->Layer != 1 && o->Layer != 3)
            continue;
        if (o->Kind == KindSmdPad)
            ++smd;
        else if (o->Kind == KindPad)
            ++tht;
    }
    return smd >= tht;
}

// A function-local static, so the mapping is default-constructed until ZoomMakroPreview first
// stores one.
TViewMapping& LastMakroMapping()
{
    static TViewMapping mapping;
    return mapping;
}


}  // namespace

// --- Ids and groups ---

int32_t NextFreeId(bool components)
{
    // Starting at 1 makes 2 the smallest result, even on an empty board.
    int32_t m = 1;
    for (const TObjekt* o : G.Objekte)
        m = std::max<int32_t>(m, components ? o->ComponentId : OutermostGroup(*o));
    return m + 1;
}

void GroupSelection()
{
    // Counts selected units: a group, a component or a loose element is one each, and a grouped
    // element counts by its group only. Each id is compared just with the first one seen, so the
    // sequence A, B, B gives 3; that is enough, since only "fewer than two" matters.
    int units = 0;
    bool haveGroup = false, haveComponent = false;
    int32_t groupRef = 0, componentRef = 0;
    for (const TObjekt* o : G.Objekte) {
        if (!o->Selected)
            continue;
        if (!o->Groups.empty()) {
            if (!haveGroup) {
                haveGroup = true;
                groupRef = OutermostGroup(*o);
                ++units;
            } else if (OutermostGroup(*o) != groupRef) {
                ++units;
            }
        } else if (o->ComponentId != 0) {
            if (!haveComponent) {
                haveComponent = true;
                componentRef = o->ComponentId;
                ++units;
            } else if (o->ComponentId != componentRef) {
                ++units;
            }
        } else {
            ++units;
        }
    }
    if (units < 2)
        return;
    // Taken once before the loop, because adding the group to the first element would already
    // raise the next free id.
    const int32_t id = NextFreeId(false);
    for (TObjekt* o : G.Objekte)
        if (o->Selected)
            AddObjektGroup(*o, id);
}

void UngroupSelection()
{
    for (TObjekt* o : G.Objekte)
        if (o->Selected && !o->Groups.empty()) {
            // Drops only the last group entry, so elements with deeper nesting stay grouped on the
            // remaining levels.
            o->Groups.pop_back();
            InvalidateObjekt(*o);
        }
}

void MakeComponentFromSelection()
{
    // Old ids are cleared before the new one is sought, so the selection's own former ids do not
    // push the number up.
    for (TObjekt* o : G.Objekte)
        if (o->Selected) {
            o->Groups.clear();
            o->ComponentId = 0;
        }
    const int32_t id = FittingNextComponentId(0);
    if (id > MaxComponentId)
        ThrowTooManyComponents();
    for (TObjekt* o : G.Objekte)
        if (o->Selected)
            o->ComponentId = static_cast<int16_t>(id);
    // Must follow the assignment, since the marker is found through the label that now carries
    // this id.
    InvalidatePickPlaceMarker(id);
}

// Renumbers to 1..n in order of first appearance and leaves 0 alone: ids 40, 7, 40 become 1, 2, 1.
// The returned count is therefore also the largest id in use.
int CompactComponentIds(TObjektList& list)
{
    std::map<int32_t, int16_t> renumbered;
    for (TObjekt* o : list) {
        if (o->ComponentId == 0)
            continue;
        auto it = renumbered.find(o->ComponentId);
        if (it == renumbered.end())
            it = renumbered.emplace(o->ComponentId, static_cast<int16_t>(renumbered.size() + 1)).first;
        o->ComponentId = it->second;
    }
    return static_cast<int>(renumbered.size());
}

// Yields an offset that keeps incoming ids clear of the board's when added to them. With 7 as the
// board's largest id the offset is 8, and incoming 1..3 would become 9..11. Either list may be
// renumbered on the way.
int32_t ComponentIdOffsetFor(TObjektList& incoming)
{
    int32_t largest = LargestComponentId(incoming);
    int32_t offset = FittingNextComponentId(largest);
    // Compacting the board alone was not enough, so the incoming list is compacted too. Board ids
    // 1..100 give offset 101; with an incoming id of 32700 the sum 32801 exceeds the limit, but
    // three components renumbered to 1..3 need only 104.
    if (offset + largest > MaxComponentId) {
        largest = CompactComponentIds(incoming);
        offset = FittingNextComponentId(largest);
    }
    if (offset + largest > MaxComponentId)
        ThrowTooManyComponents();
    return offset;
}

// --- Component queries ---

std::vector<TObjekt*> ComponentMembers(int32_t id)
{
    std::vector<TObjekt*> members;
    for (TObjekt* o : G.Objekte)
        if (o->ComponentId == id)
            members.push_back(o);
    return members;
}

TObjekt* FindComponentIdText(int32_t id)
{
    for (TObjekt* o : G.Objekte)
        if (o->ComponentId == id && IsComponentIdText(*o))
            return o;
    return nullptr;
}

uint8_t ComponentUsesPickPlace(int32_t id)
{
    const TObjekt* label = nullptr;
    if (id == 0) {
        for (const TObjekt* o : G.MakroObjekte)
            if (IsComponentIdText(*o))
                label = o;
    } else {
        label = FindComponentIdText(id);
    }
    return label ? label->PlaceSet : 0;
}

std::vector<int16_t> SelectedComponentIds()
{
    std::vector<int16_t> ids;
    for (const TObjekt* o : G.Objekte)
        if (o->Selected && o->ComponentId != 0 && std::find(ids.begin(), ids.end(), o->ComponentId) == ids.end())
            ids.push_back(o->ComponentId);
    return ids;
}

// Also true for an id without members; SelectionHasWholeComponent avoids that case by passing only
// ids taken from selected elements.
bool ComponentFullySelected(int32_t id)
{
    return std::all_of(G.Objekte.begin(), G.Objekte.end(),
                       [id](const TObjekt* o) { return o->ComponentId != id || o->Selected; });
}

bool SelectionHasWholeComponent()
{
    const std::vector<int16_t> ids = SelectedComponentIds();
    return std::any_of(ids.begin(), ids.end(), [](int16_t id) { return ComponentFullySelected(id); });
}

// Besides returning the centre, this sets `G.CentreUsesPickPlace` from the label, or to 0 without
// one. A board component without a label yields (0, 0), whereas an unlabelled macro is measured
// over all its elements.
TFPoint ComponentCentre(int32_t id)
{
    TFPoint p{0, 0};
    G.CentreUsesPickPlace = 0;
    std::vector<TObjekt*> members;
    if (id != 0)
        members = ComponentMembers(id);
    else
        members.assign(G.MakroObjekte.begin(), G.MakroObjekte.end());
    const TObjekt* label = nullptr;
    for (const TObjekt* o : members)
        if (IsComponentIdText(*o))
            label = o;
    if (!label && id != 0)
        return p;
    if (label)
        G.CentreUsesPickPlace = label->PlaceSet;

    // Text never defines the centre unless no element matches the label's layers; then all members
    // count.
    std::vector<TObjekt*> chosen;
    if (label)
        for (TObjekt* o : members)
            if (o->Kind != KindText && CountsForCentre(label->PlaceCentre, o->Layer))
                chosen.push_back(o);
    if (chosen.empty())
        chosen = members;

    // Measured in the component's own axes: its rotation reduced modulo 90.
    const int32_t a = label ? -(num::rndClamp(label->PlaceRotation) % 90) : 0;
    // Turning elements there and back in single precision would move them, so
    // their shapes are saved and put back exactly.
    std::list<ScopedObjektShape> keep;
    pf::ScopedRestore<double> keepAngle(G.RotationAngle);
    if (a != 0) {
        G.RotationAngle = a;
        for (TObjekt* o : chosen) {
            // Saved before the turn. A std::list never relocates its entries, so each guard stays
            // put while more are added, and the shapes return when the function ends.
            keep.emplace_back(*o);
            RotateObjekt(*o, {0, 0});
        }
    }
    TRect r;
    {
        pf::ScopedValue<uint8_t> noSpokes(G.NoThermalOutline, 1);
        // ListBounds reads this flag; clearing it keeps the centre independent of what happens to
        // be selected.
        pf::ScopedValue<uint8_t> all(G.SelectedOnly, 0);
        r = ListBounds(chosen);
    }
    p = CentreOfRect(r);
    if (a != 0)
        p = RotateFPoint(p, {0, 0}, a);  // the turn that undoes the measuring turn
    // Applied after turning back, so the offset runs along the board axes, with y subtracted:
    // centre (1000, 2000) and offset (50, 30) give (1050, 1970).
    if (label)
        p = MakeFPoint(double(p.x) + label->PlaceOffset.x, double(p.y) - label->PlaceOffset.y);
    return p;
}

bool ComponentOnTopSide(const std::vector<TObjekt*>& members) { return OnTopSide(members); }
bool ComponentOnTopSide(const TObjektList& members) { return OnTopSide(members); }
bool ComponentIsSMD(const std::vector<TObjekt*>& members) { return IsSmd(members); }
bool ComponentIsSMD(const TObjektList& members) { return IsSmd(members); }

// --- Pick-and-place marker ---

TRect PickPlaceMarkerRect(int32_t id)
{
    const TFPoint c = ComponentCentre(id);
    TRect r{num::rndClamp(c.x - MarkerHalfSide), num::rndClamp(c.y - MarkerHalfSide),
            num::rndClamp(c.x + MarkerHalfSide), num::rndClamp(c.y + MarkerHalfSide)};
    return r;
}

// Leaves `area` untouched when it returns false.
bool PickPlaceMarkerArea(int32_t id, QRect& area)
{
    if (!ComponentUsesPickPlace(id))
        return false;
    const TViewMapping m = id != 0 ? SetBoardViewMapping() : MakroPreviewMapping();
    area = DeviceArea(m, PickPlaceMarkerRect(id), 2);
    return true;
}

// --- Repainting ---

void InvalidatePickPlaceMarker(int32_t id)
{
    QRect area;
    if (PickPlaceMarkerArea(id, area))
        RepaintArea(id != 0 ? TViewArea::Board : TViewArea::MakroPreview, area);
}

void InvalidateSelectedComponentMarkers()
{
    for (int16_t id : SelectedComponentIds())
        InvalidatePickPlaceMarker(id);
}

// --- Macro preview ---

TMakroPreviewFit ZoomMakroPreview(const QRect& box)
{
    std::vector<TObjekt*> shown;
    // Label texts that are not drawn would otherwise enlarge the bounds and shrink the visible
    // part.
    for (TObjekt* o : G.MakroObjekte)
        if (!IsComponentLabelText(*o) || o->Drawn)
            shown.push_back(o);
    TRect b;
    {
        pf::ScopedValue<uint8_t> all(G.SelectedOnly, 0);
        b = ListBounds(shown);
    }
    const double w = double(b.Right) - b.Left, h = double(b.Bottom) - b.Top;
    // An empty extent gives no limit on its axis; nothing at all gives the minimum.
    double scale = std::numeric_limits<double>::infinity();
    // Leaves 10 pixels free on each side. A 220 x 120 box with bounds 400000 x 100000 gives 0.0005
    // across and 0.001 down; the smaller wins, so the picture is 200 x 50 pixels with margins mx =
    // 10 and my = 35.
    if (w != 0)
        scale = std::abs((box.width() - 20) / w);
    if (h != 0)
        scale = std::min(scale, std::abs((box.height() - 20) / h));
    // The minimum also keeps the viewport extent below at 10 instead of 0, for instance when the
    // box is exactly 20 pixels wide.
    if (!std::isfinite(scale) || !(scale >= 0.0001))
        scale = 0.0001;
    const int32_t pw = std::abs(num::rndClamp(w * scale)), ph = std::abs(num::rndClamp(h * scale));
    const int32_t mx = (box.width() - pw) / 2, my = (box.height() - ph) / 2;
    // Expresses the same placement as the mapping below in scaled pixels: subtracting this origin
    // from (scale * x, -scale * y) puts (b.Left, b.Bottom) at the margin corner.
    G.ViewOrigin = {num::rndClamp(scale * b.Left) - mx - box.left(), -num::rndClamp(scale * b.Bottom) - box.top() - my};

    TMakroPreviewFit fit;
    fit.Scale = scale;
    fit.Mapping.Mode = MappingMode::Isotropic;
    // The negative height flips the axis, so larger y values appear higher on the screen.
    fit.Mapping.WindowExt = {100000, -100000};
    const int32_t ext = num::rndClamp(scale * 100000);
    fit.Mapping.ViewportExt = {ext, ext};
    fit.Mapping.WindowOrg = {b.Left, b.Bottom};
    fit.Mapping.ViewportOrg = {mx + box.left(), my + box.top()};
    LastMakroMapping() = fit.Mapping;
    return fit;
}

const TViewMapping& MakroPreviewMapping() { return LastMakroMapping(); }

}  // namespace plq
