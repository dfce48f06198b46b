#pragma once
// Where the board tools put a cursor point: the grid anchored at the zero
// point, the magnetic snap to pads and nodes, drag offsets in whole grid
// steps, the clamp that keeps moved elements on the board, the bend corner
// of a track edge and the angle steps of arcs and dragged nodes. Everything
// here is a plain function of its inputs and the program-wide view state.
#include "platiq/model/objekt.h"

#include <cstdint>
#include <optional>

namespace plq {

// The modifier keys that came with a pointer event.
struct TToolModifiers {
    bool Shift = false;
    bool Ctrl = false;
    bool Alt = false;
};

// What the magnetic snap needs to know of the interaction under way.
struct TSnapContext {
    TToolModifiers Mods;
    // A selection is being dragged: its grip point catches first.
    bool SelectionDrag = false;
    TFPoint DragOrigin;
};

// The capture radius of an element in board units, held between 8 and 50
// pixels at the current zoom.
int32_t CaptureRadius(const TObjekt& obj);

// Pads first; only when no pad is in reach, track and zone nodes and ring
// centres and arc ends. Returns whether P was moved.
bool MagneticSnap(TFPoint& p, bool excludeMarked, const TObjektList& list, const TSnapContext& ctx);
// The standard snap of a cursor point: magnetic, else the grid (unless Ctrl
// is held) and once more magnetic from the grid point.
bool SnapPoint(TFPoint& p, const TObjektList& list, const TSnapContext& ctx);
// Offset D from the drag origin: in whole grid steps unless `magnetic`
// already applied or Ctrl is held, then magnetic once more on origin + D
// with the marked elements left out. Returns whether a magnetic snap applied.
bool SnapDragOffset(TFPoint& d, TFPoint origin, bool magnetic, const TObjektList& list, const TSnapContext& ctx);
// The offset of a dragged selection or placed group: magnetic on
// origin + D first (the drag origin itself catches within 10 pixels), else
// the drag-offset snap. Returns whether a magnetic snap applied.
bool SnapMovedOffset(TFPoint& d, TFPoint origin, const TObjektList& list, const TSnapContext& ctx);
// Keeps `placed` (the bounds of what is moved) on the board when moved by
// `offset`; a corrected coordinate goes to the grid unless Ctrl is held.
TFPoint ClampToBoard(TFPoint offset, const TRect& placed, bool ctrl);

// Bend modes of a track or zone edge from S to E.
constexpr int BendModeCount = 5;
// The corner between S and E, or none (mode 4, or a corner on an end).
std::optional<TFPoint> BendCorner(TFPoint s, TFPoint e, int bendMode);

// The angle of P around a ring's centre in thousandths of a degree: in 15
// degree steps, or free with Ctrl; always below 360000.
int32_t ArcAngleAt(const TObjekt& ring, TFPoint p, bool ctrl);
// Snaps the dragged node `index` of a track or zone (10000 + i for a segment
// midpoint, which never snaps) to 45-degree rays and corners formed with its
// neighbours. Returns whether P was moved.
bool NodeAngleSnap(TFPoint& p, const TObjekt& obj, int index, bool rayToo);

}  // namespace plq
