/*
 * Owns board elements in order and answers questions about their selection, visibility and layers.
 * The list holds the elements by unique_ptr while elements refer to each other by raw pointers, so
 * removal for good goes through Delete or DeleteIf, which clear those pointers before freeing.
 * Selection, companion search and pad lookup work on the current board in the shared state G, not
 * on a list passed in. A changed selection is reported through one installed repaint handler.
 * OptimizeNodes finally thins out the points of tracks and zones.
 */
#include "platiq/model/objekt_list.h"

#include "platform/numeric.h"
#include "platiq/model/geometry.h"
#include "platiq/model/objekt.h"
#include "platiq/model/platine.h"
#include "platiq/model/undo.h"
#include "platiq/model/view_state.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_set>

namespace plq {

// Defined here because unique_ptr needs the complete TObjekt to free elements.
TObjektList::TObjektList() = default;
TObjektList::~TObjektList() = default;
TObjektList::TObjektList(TObjektList&&) noexcept = default;
TObjektList& TObjektList::operator=(TObjektList&&) noexcept = default;

TObjekt* TObjektList::Add(std::unique_ptr<TObjekt> obj)
{
    // Null is refused because the loops over the list dereference each entry unchecked.
    if (!obj)
        throw std::invalid_argument("TObjektList::Add: no element");
    items_.push_back(std::move(obj));
    return items_.back().get();
}

void TObjektList::Insert(int index, std::unique_ptr<TObjekt> obj)
{
    if (!obj)
        throw std::invalid_argument("TObjektList::Insert: no element");
    // An index equal to Count() is allowed and appends.
    if (index < 0 || index > Count())
        throw std::out_of_range("TObjektList::Insert: index out of range");
    items_.insert(items_.begin() + index, std::move(obj));
}

std::unique_ptr<TObjekt> TObjektList::Extract(int index)
{
    if (index < 0 || index >= Count())
        throw std::out_of_range("TObjektList::Extract: index out of range");
    // The caller becomes the owner. References from the remaining elements are left in place,
    // which suits an element that will be put back.
    std::unique_ptr<TObjekt> obj = std::move(items_[static_cast<size_t>(index)]);
    items_.erase(items_.begin() + index);
    return obj;
}

std::unique_ptr<TObjekt> TObjektList::Replace(int index, std::unique_ptr<TObjekt> obj)
{
    if (index < 0 || index >= Count())
        throw std::out_of_range("TObjektList::Replace: index out of range");
    // After the swap the parameter holds the old element, which goes back to the caller.
    // References to it are not redirected to the new one.
    std::swap(items_[static_cast<size_t>(index)], obj);
    return obj;
}

void TObjektList::Delete(int index)
{
    // The local owner keeps the element alive until the references are dropped; it is freed on
    // return.
    std::unique_ptr<TObjekt> obj = Extract(index);
    DropReferencesTo(obj.get());
}

int TObjektList::DeleteIf(const std::function<bool(const TObjekt&)>& doomed)
{
    // The choice is completed before anything changes, so `doomed` runs once per element and sees
    // intact links.
    std::unordered_set<const TObjekt*> gone;
    for (const auto& o : items_)
        if (doomed(*o))
            gone.insert(o.get());
    if (gone.empty())
        return 0;
    auto isGone = [&gone](const TObjekt* o) { return o && gone.count(o) != 0; };
    for (const auto& o : items_) {
        if (gone.count(o.get()))
            continue;
        std::erase_if(o->Links, isGone);
        std::erase_if(o->Connected, isGone);
        if (isGone(o->StartPad))
            o->StartPad = nullptr;
        if (isGone(o->EndPad))
            o->EndPad = nullptr;
    }
    // Freed only after no survivor refers to them any more.
    Store doomedItems;
    std::erase_if(items_, [&](std::unique_ptr<TObjekt>& o) {
        if (!gone.count(o.get()))
            return false;
        doomedItems.push_back(std::move(o));
        return true;
    });
    return static_cast<int>(doomedItems.size());
}

void TObjektList::AppendAll(TObjektList&& other)
{
    // Appending a list to itself would end with the clear below and lose every element.
    if (&other == this)
        return;
    items_.reserve(items_.size() + other.items_.size());
    // Only ownership moves. The elements keep their addresses, so links between them stay valid.
    for (auto& o : other.items_)
        items_.push_back(std::move(o));
    other.items_.clear();
}

void TObjektList::Clear()
{
    // Move out first so that destructors never see a half-cleared list.
    Store old = std::move(items_);
    items_.clear();
}

int TObjektList::IndexOf(const TObjekt* obj) const
{
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == obj)
            return static_cast<int>(i);
    return -1;
}

void TObjektList::DropReferencesTo(const TObjekt* obj)
{
    if (!obj)
        return;
    for (const auto& o : items_) {
        std::erase(o->Links, obj);
        std::erase(o->Connected, obj);
        if (o->StartPad == obj)
            o->StartPad = nullptr;
        if (o->EndPad == obj)
            o->EndPad = nullptr;
    }
}

// --- List ownership ---

void ClearObjektList(TObjektList& list) { list.Clear(); }

void FreeObjektList(std::unique_ptr<TObjektList>& list) { list.reset(); }

// --- Selection ---

namespace {

void SetSelectedWithStrokes(TObjekt& obj, uint8_t value)
{
    obj.Selected = value;
    // Strokes are elements of their own and must carry the same flag as their text.
    if (obj.Kind == KindText)
        for (TObjekt* s : obj.Strokes)
            s->Selected = value;
}

}  // namespace

void SetObjektSelected(int index, uint8_t value, bool altDown)
{
    TObjekt* e = G.Objekte[index];
    // An element already in the wanted state ends the call, even if its companions differ.
    if (e->Selected == value)
        return;
    const bool label = IsComponentLabelText(*e);
    // A hidden label cannot be switched directly, but it still follows when another member of its
    // component is switched.
    if (label && e->Fill == 0)
        return;
    SetSelectedWithStrokes(*e, value);
    InvalidateObjekt(*e);
    // A label, or any element with Alt held, is switched alone, so it can be handled apart from
    // its component.
    if (label || altDown)
        return;
    for (TObjekt* c : GroupCompanions(e)) {
        if (c->Selected == value)
            continue;
        SetSelectedWithStrokes(*c, value);
        InvalidateObjekt(*c);
    }
}

std::vector<TObjekt*> GroupCompanions(const TObjekt* obj)
{
    // The element itself comes first, even when it is not on the board.
    std::vector<TObjekt*> result{const_cast<TObjekt*>(obj)};
    const int16_t component = obj->ComponentId;
    const int32_t group = OutermostGroup(*obj);
    if (component == 0 && group <= 0)
        return result;
    // Matches by either id, but does not go on from the elements found. For an element in
    // component 4 and group 7 the result holds all of both, yet not the other components of
    // elements in group 7.
    for (TObjekt* e : G.Objekte) {
        if (e == obj)
            continue;
        const bool sameComponent = component != 0 && e->ComponentId == component;
        const bool sameGroup = group > 0 && OutermostGroup(*e) == group;
        if (sameComponent || sameGroup)
            result.push_back(e);
    }
    return result;
}

// --- Repainting ---

namespace {

TRepaintArea& RepaintHandler()
{
    // Empty until SetRepaintArea installs a handler; until then repaint requests do nothing.
    static TRepaintArea handler;
    return handler;
}

}  // namespace

void SetRepaintArea(TRepaintArea repaint) { RepaintHandler() = std::move(repaint); }

void RepaintArea(TViewArea view, const QRect& area)
{
    if (RepaintHandler())
        RepaintHandler()(view, area);
}

QRect ObjektDeviceRect(const TObjekt& obj) { return DeviceArea(SetBoardViewMapping(), ObjektRect(obj), 5); }

void InvalidateObjekt(const TObjekt& obj)
{
    // Tested before the device rectangle is computed, which saves that work when nothing repaints.
    if (RepaintHandler())
        RepaintHandler()(TViewArea::Board, ObjektDeviceRect(obj));
}

void InvalidateObjektAt(int index, const TObjektList& list) { InvalidateObjekt(*list[index]); }

// --- Visibility ---

bool LayerVisible(int layer)
{
    // Layer 0 is always visible, and RealAnsichtOn overrides every layer switch.
    if (layer == 0 || G.RealAnsichtOn)
        return true;
    if (layer < 1 || layer > 7)
        return false;
    const TBoard* board = CurrentBoard();
    static const TPlatineSettings defaults;
    // Without a current board the default settings decide.
    const std::array<uint8_t, 7>& visible = board ? board->Platine.LayerVisible : defaults.LayerVisible;
    return visible[size_t(layer - 1)] != 0;
}

bool ObjektOnVisibleLayer(const TObjekt& obj)
{
    if (LayerVisible(obj.Layer))
        return true;
    // A via passes through all copper layers, so one visible copper layer is enough to show it.
    return IsViaPad(obj) && (LayerVisible(1) || LayerVisible(3) || LayerVisible(5) || LayerVisible(6));
}

bool ObjektVisible(const TObjekt& obj)
{
    if (!ObjektOnVisibleLayer(obj))
        return false;
    if (!obj.KeepOut)
        return true;
    // A keep-out area appears only while its layer is the active one and has its automatic ground
    // plane switched on.
    return obj.Layer >= 1 && obj.Layer <= 7 && G.AutoMasse[size_t(obj.Layer - 1)] && obj.Layer == G.ActiveLayer;
}

bool ObjektShownOnLayer(const TObjekt& obj, int layer)
{
    if (obj.Layer == layer && LayerVisible(obj.Layer))
        return true;
    return obj.Kind == KindPad && obj.Via && IsCopperLayer(layer) && LayerVisible(layer);
}

bool ObjektOnLayer(const TObjekt& obj, int layer)
{
    if (!IsViaPad(obj))
        return obj.Layer == layer;
    // Visibility plays no part here. Layers 5 and 6 count for a via only when the board uses inner
    // layers.
    return layer == 1 || layer == 3 || (G.InnerLayers && (layer == 5 || layer == 6));
}

bool ShareCopperLayer(const TObjekt& a, const TObjekt& b)
{
    const bool viaA = a.Kind == KindPad && a.Via;
    const bool viaB = b.Kind == KindPad && b.Via;
    if (viaA && viaB)
        return true;
    // A via meets anything on a copper layer. Without a via only the layer numbers are compared,
    // whatever layer that is.
    if (viaA)
        return IsCopperLayer(b.Layer);
    if (viaB)
        return IsCopperLayer(a.Layer);
    return a.Layer == b.Layer;
}

// --- Bounds ---

TRect SelectionBounds() { return ListBounds(G.Objekte, true); }

TRect AllObjektsBounds() { return ListBounds(G.Objekte, false); }

TFPoint SelectionCentre() { return CentreOfRect(SelectionBounds()); }

// --- Editing helpers ---

TObjekt* StartNewTrack(TObjektList& list)
{
    // The undo step comes before the list changes.
    PushUndo();
    auto obj = NewObjekt();
    InitTrack(*obj, G.TrackWidth, G.ActiveLayer);
    obj->Clearance = G.DefaultClearance;
    return list.Add(std::move(obj));
}

namespace {

// A pad on the vertex's layer pins the vertex: a connection ends there.
bool PadAt(TFPoint b, int layer)
{
    // Searches the current board's pads, with a tolerance of 5000 units (0.5 mm) around the pad
    // centre.
    const TPoint pb = FPointToPoint(b);
    for (const TObjekt* o : G.Objekte) {
        if ((o->Kind != KindPad && o->Kind != KindSmdPad) || !ObjektOnLayer(*o, layer))
            continue;
        TFPoint c;
        if (ObjektCentre(*o, c) && PointsNear(FPointToPoint(c), pb, 5000))
            return true;
    }
    return false;
}

bool Redundant(TFPoint a, TFPoint b, TFPoint c, int layer)
{
    // The middle point b goes when both directions agree to four decimals, c lies farther from a
    // than b does, and no pad holds b. With a = (0,0), b = (100,0), c = (250,0), b is dropped
    // because 250 > 100.
    return num::rnd(VectorAngle(a, b) * 10000) == num::rnd(VectorAngle(b, c) * 10000) &&
           FPointDistance(a, c) > FPointDistance(a, b) && !PadAt(b, layer);
}

}  // namespace

void OptimizeNodes(TObjekt& obj)
{
    if (obj.Kind != KindTrack && obj.Kind != KindZone)
        return;
    std::vector<TFPoint>& p = obj.Points;
    const bool track = obj.Kind == KindTrack;
    // The least that still forms a shape: two points for a track, three for a zone.
    const size_t keep = track ? 2 : 3;
    // The tolerance grows with the width: 2000 units give 4.
    const double tol = obj.Width / 500.0;
    auto erase = [&p](size_t i) { p.erase(p.begin() + std::ptrdiff_t(i)); };

    // Of two close points the earlier goes, and i stays so that the later one is compared with its
    // next neighbour. Writing i + 1 < size avoids an unsigned wrap for an empty list.
    for (size_t i = 0; i + 1 < p.size();) {
        if (p.size() > keep && FPointsNear(p[i], p[i + 1], tol))
            erase(i);
        else
            ++i;
    }
    if (!G.OptimizeTracks)
        return;
    // The first and last points are never candidates, so a track keeps its ends. After an erase
    // the same index is tested again against the unchanged predecessor.
    for (size_t i = 1; i + 1 < p.size() && (track || p.size() > 3);) {
        if (Redundant(p[i - 1], p[i], p[i + 1], obj.Layer))
            erase(i);
        else
            ++i;
    }
    if (track)
        return;
    // A zone is closed, so its first and last points also have neighbours across the seam. The
    // first is tested before the last, which is then judged against whichever point is now first;
    // the size tests keep three corners.
    if (p.size() > 3 && Redundant(p.back(), p[0], p[1], obj.Layer))
        erase(0);
    if (p.size() >= 4 && Redundant(p[p.size() - 2], p.back(), p[0], obj.Layer))
        erase(p.size() - 1);
}

}  // namespace plq
