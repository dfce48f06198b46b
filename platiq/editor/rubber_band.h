#pragma once
// Rubber-band following: the nodes of unmarked tracks that lie on marked
// pads, so that they move with the pads when the selection is dragged,
// nudged or otherwise moved.
#include "platiq/model/objekt.h"

#include <vector>

namespace plq {

// The nodes (inside the tracks' point lists) and their tracks; a track is
// listed once per attached node. Valid while the point lists keep their size.
struct TRubberBand {
    std::vector<TFPoint*> Points;
    std::vector<TObjekt*> Tracks;
};

// The followers of the marked through-hole and SMD pads of `pads` among the
// unmarked tracks of `board`, at capture `level`: 0 none, 1 a node within a
// tenth of the pad's size of its centre, 2 a node whose round end touches the
// pad's copper. The outline caches of `board` and `pads` are freed before
// and after.
TRubberBand FindRubberBand(const TObjektList& board, const std::vector<TObjekt*>& pads, int level);

// Fills the program-wide RubberBandPoints and FollowedTracks for the current
// board at the program-wide RubberBandLevel, from the marked pads of `list`
// (of the board when none is given).
void CollectRubberBand(const std::vector<TObjekt*>* list = nullptr);

// Moves every collected node by the offset and forgets them.
void MoveRubberBand(double dx, double dy);
void ClearRubberBand();

}  // namespace plq
