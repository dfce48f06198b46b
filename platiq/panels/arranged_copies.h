#pragma once
// Copies of the selection arranged as tiles (columns x rows) or around a
// circle, built on the current board without any window: the tiling
// dialog's preview and the tiling command share this.
#include "platiq/model/objekt.h"
#include "platiq/model/objekt_list.h"

#include <QString>

#include <cstdint>

namespace plq {

struct TArrangement {
    bool Circular = false;
    // Tiles: columns go right, rows go down; distances in mm.
    int Columns = 2;
    int Rows = 1;
    double DxMm = 2.54;
    double DyMm = 2.54;
    // Circle: the selection is copy 0 at the top of the circle; positive
    // angles go clockwise.
    int Count = 2;
    double AngleDeg = 15;
    double RadiusMm = 10;
    bool RotateCopies = true;
    // Start point of the arc relative to the selection's centre (mm, y down).
    double StartXMm = 0;
    double StartYMm = 0;
};

// The largest number of tiles for `selected` elements: 3000 div n, at least 2.
int32_t MaxTilesFor(int selected);
// The count just typed, reduced so that it times the other stays within
// `maxTiles`.
int ClampTileCount(int changed, int other, int32_t maxTiles);
// (count - 1) x angle, rounded to 0.01, in the general number format.
QString AngleRangeText(int count, double angle);

// Builds the copies into a list of their own and leaves the board and its
// selection as they were; the clipboard then holds the selection's copy.
// With `preview` the selection's own place is in the list too (its elements
// first and selected), and a circle comes with its construction lines on
// the outline layer. Takes no undo snapshot.
TObjektList BuildArrangedCopies(const TArrangement& a, bool preview);

// The tiling command after OK: the arranged copies are placed on the board
// as one undo step and joined with the selection into one group; the
// clipboard keeps the copies. Returns the number of elements placed.
int PlaceArrangedCopies(const TArrangement& a);

}  // namespace plq
