#pragma once
// The operations on the nodes of a single track, zone or ring that the
// node drag and the node menu carry out: inserting at a segment midpoint,
// moving a segment, removing, aligning, splitting and joining tracks, and
// the radius of an arc being dragged. None takes undo snapshots or
// repaints: the caller does, once per command.
#include "platiq/model/objekt.h"

#include <QString>

namespace plq {

// Edit handles are painted (and can be grabbed) on this element: it is the
// only marked element and a track, zone or ring.
bool EditHandlesShown(const TObjekt& obj);
// The single marked element while edit handles are shown, else none.
TObjekt* HandleElement();

// Node `index` becomes a new node at `p`; the reference is valid until the
// point list changes again.
TFPoint& InsertNode(TObjekt& obj, int index, TFPoint p);

// Node menu enabling.
bool CanRemoveNode(const TObjekt& obj);
bool CanSplitTrack(const TObjekt& obj, int index);
bool CanJoinTrack(const TObjekt& obj, int index);

// False when the node may not go (too few nodes, bad index).
bool RemoveNode(TObjekt& obj, int index);
// Adds `d` to both end nodes of segment `segment` (the last segment of a
// zone closes to node 0).
void MoveSegment(TObjekt& obj, int segment, TFPoint d);
void AlignNodeToGrid(TObjekt& obj, int index);
void AlignAllNodesToGrid(TObjekt& obj);

// Splits the track at inner node `index`: the track keeps nodes 0..index,
// a new track appended to `list` runs from the old end back to the split
// node. The new track has every property of the old one but its points;
// pad ends follow the nodes. Returns the new track, or none when `index`
// is not an inner node.
TObjekt* SplitTrack(TObjektList& list, TObjekt& track, int index);

// Join distance: ends closer than this meet.
constexpr double JoinDistance = 2000;
// The first other track of `list` on the same layer whose first node, or
// else last node, lies within the join distance of end node `index`;
// `partnerFirst` tells which of its ends matched.
TObjekt* FindJoinPartner(const TObjektList& list, const TObjekt& track, int index, bool& partnerFirst);
// Joins the partner's nodes onto the track at end `index` and deletes the
// partner from `list`. The partner must come from FindJoinPartner.
void JoinTracks(TObjektList& list, TObjekt& track, int index, TObjekt* partner, bool partnerFirst);
QString JoinFailedMessage(int language);
QString JoinedMessage(int language);

// The centre-line radius of an arc dragged with Alt towards `p`: the
// distance from the centre, in whole grid steps from `startRadius` unless
// `free`; never below half the ring's width, so that the inner radius
// stays at or above zero.
double ArcDragRadius(const TObjekt& ring, TFPoint p, double startRadius, double raster, bool free);
// Sets a ring's radii for centre-line radius `l` keeping its width.
void SetArcRadius(TObjekt& ring, double l);
// The centre-line radius of a ring.
double ArcCentreRadius(const TObjekt& ring);

}  // namespace plq
