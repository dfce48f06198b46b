#pragma once
// Groups and components of the current board (`Objekte`).
//
// A group is nestable: every element lists its group ids, the last one being
// its outermost group. A component is flat: every element carries one
// component id (0 = none), and one of its vector texts may be the component's
// identifier label with the pick-and-place data, another its value label.
#include "platiq/model/objekt.h"
#include "platiq/model/view_state.h"

#include <QRect>

#include <cstdint>
#include <functional>
#include <vector>

namespace plq {

// Largest component id that the element field can hold.
constexpr int32_t MaxComponentId = 32767;

// --- Ids and groups ---

// 1 + the largest component id (components) or outermost group id (groups)
// on the board; at least 2.
int32_t NextFreeId(bool components);

// Puts the selection into a new group, unless it is a single unit already (one
// group, one component or one loose element).
void GroupSelection();
// Takes every selected element out of its outermost group and repaints it.
void UngroupSelection();
// Makes the selected elements one new component, out of their groups, and
// repaints its marker.
void MakeComponentFromSelection();

// Renumbers the components of the list 1 to n in the order of their first
// element; returns n.
int CompactComponentIds(TObjektList& list);
// The amount to add to the component ids of `incoming` (a clipboard or macro
// being placed) so that they become new components of the board. Compacts the
// ids of the board, and then of `incoming`, where the sum would pass
// `MaxComponentId`, so that components never merge through wrap-around.
// Throws pf::Error when even compact ids do not fit.
int32_t ComponentIdOffsetFor(TObjektList& incoming);

// --- Component queries ---

// The members in list order.
std::vector<TObjekt*> ComponentMembers(int32_t id);
// The first identifier label among the members, or none.
TObjekt* FindComponentIdText(int32_t id);
// `PlaceSet` of the component's identifier label; for id 0 the last label of
// the macro preview.
uint8_t ComponentUsesPickPlace(int32_t id);
// The distinct non-zero ids of the selected elements in order of first appearance.
std::vector<int16_t> SelectedComponentIds();
// Every member is selected (true for a component without members).
bool ComponentFullySelected(int32_t id);
bool SelectionHasWholeComponent();

// The placement reference point: the centre of the component's bounds measured
// in its own orientation (rotation reduced modulo 90 degrees) and shifted by
// the pick-and-place offset; (0, 0) for a component without identifier label.
// Id 0 measures the macro preview. Sets `CentreUsesPickPlace`. The members are
// exactly as before afterwards.
TFPoint ComponentCentre(int32_t id);

bool ComponentOnTopSide(const std::vector<TObjekt*>& members);
bool ComponentOnTopSide(const TObjektList& members);
// At least as many SMD pads as through-hole pads on the outer layers.
bool ComponentIsSMD(const std::vector<TObjekt*>& members);
bool ComponentIsSMD(const TObjektList& members);

// --- Pick-and-place marker ---

// The square of +-10000 units around the component centre.
TRect PickPlaceMarkerRect(int32_t id);
// Board units to device pixels as a canvas set to this mapping converts them.
// The screen area of the marker (board view, or macro preview for id 0),
// normalised and 2 pixels larger; false when the component does not use
// pick-and-place and has no marker.
bool PickPlaceMarkerArea(int32_t id, QRect& area);

// --- Repainting ---

// Repaints the component's pick-and-place marker when it has one.
void InvalidatePickPlaceMarker(int32_t id);
void InvalidateSelectedComponentMarkers();

// --- Macro preview ---

struct TMakroPreviewFit {
    double Scale = 0.0001;  // pixels per unit
    TViewMapping Mapping;   // for the preview box's canvas
};
// Fits the preview box (its geometry within its parent, in pixels) to the
// elements of the macro preview; sets `ViewOrigin`. Hidden labels do not count.
TMakroPreviewFit ZoomMakroPreview(const QRect& box);
// The mapping of the last fit, which the preview's canvas uses.
const TViewMapping& MakroPreviewMapping();

}  // namespace plq
