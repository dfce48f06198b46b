/*
 * Edits the node lists of tracks and zones and the radii of rings. Small tests decide whether a
 * node can be removed, split at or joined, and the operations check them again before changing
 * anything. Joining takes two calls: FindJoinPartner picks a track and tells which of its ends
 * touches, and JoinTracks needs both answers. Splitting and joining also move the pad links, which
 * must stay with the ends they belong to.
 */
#include "platiq/editor/node_edit.h"

#include "platform/language.h"
#include "platform/numeric.h"
#include "platiq/model/geometry.h"
#include "platiq/model/objekt_list.h"
#include "platiq/model/undo.h"
#include "platiq/model/view_state.h"

#include <algorithm>
#include <cmath>

namespace plq {

namespace {

bool HasNodes(const TObjekt& obj) { return obj.Kind == KindTrack || obj.Kind == KindZone; }

bool ValidIndex(const TObjekt& obj, int index) { return index >= 0 && index < int(obj.Points.size()); }

double Distance(TFPoint a, TFPoint b) { return std::hypot(double(a.x) - b.x, double(a.y) - b.y); }

}  // namespace

bool EditHandlesShown(const TObjekt& obj)
{
    // The scan of all objects comes last, after the cheap tests, and makes sure that obj is the
    // sole selected element.
    return obj.Selected && (obj.Kind == KindTrack || obj.Kind == KindZone || obj.Kind == KindRing) &&
           G.ToolMode != 11 && G.ViewMode != 1 && HandleElement() == &obj;
}

TObjekt* HandleElement()
{
    TObjekt* single = nullptr;
    for (TObjekt* o : G.Objekte) {
        if (!o->Selected)
            continue;
        // A second selected element of whatever kind means that no element has handles.
        if (single)
            return nullptr;
        single = o;
    }
    if (!single || !(single->Kind == KindTrack || single->Kind == KindZone || single->Kind == KindRing))
        return nullptr;
    return single;
}

// An index past the end appends: with 3 points, 7 becomes 3. The returned reference is valid only
// until the node list next changes size.
TFPoint& InsertNode(TObjekt& obj, int index, TFPoint p)
{
    index = std::clamp(index, 0, int(obj.Points.size()));
    return *obj.Points.insert(obj.Points.begin() + index, p);
}

bool CanRemoveNode(const TObjekt& obj)
{
    return (obj.Kind == KindTrack && obj.Points.size() > 2) || (obj.Kind == KindZone && obj.Points.size() > 3);
}

bool CanSplitTrack(const TObjekt& obj, int index)
{
    // Inner nodes only, so both halves keep at least two points: of 4 nodes, 1 and 2 qualify.
    return obj.Kind == KindTrack && index > 0 && index < int(obj.Points.size()) - 1;
}

bool CanJoinTrack(const TObjekt& obj, int index)
{
    return obj.Kind == KindTrack && obj.Points.size() >= 2 && (index == 0 || index == int(obj.Points.size()) - 1);
}

bool RemoveNode(TObjekt& obj, int index)
{
    if (!CanRemoveNode(obj) || !ValidIndex(obj, index))
        return false;
    obj.Points.erase(obj.Points.begin() + index);
    return true;
}

void MoveSegment(TObjekt& obj, int segment, TFPoint d)
{
    const int n = int(obj.Points.size());
    if (!HasNodes(obj) || segment < 0 || segment >= n)
        return;
    // The modulo covers a zone's closing side: with 4 points, segment 3 moves points 3 and 0.
    for (const int i : {segment, (segment + 1) % n}) {
        obj.Points[size_t(i)].x += d.x;
        obj.Points[size_t(i)].y += d.y;
    }
}

void AlignNodeToGrid(TObjekt& obj, int index)
{
    if (HasNodes(obj) && ValidIndex(obj, index))
        obj.Points[size_t(index)] = SnapToGrid(obj.Points[size_t(index)]);
}

void AlignAllNodesToGrid(TObjekt& obj)
{
    if (!HasNodes(obj))
        return;
    for (TFPoint& p : obj.Points)
        p = SnapToGrid(p);
}

// Splitting A B C D at index 2 leaves A B C in the track and gives D C to the new one; both own a
// copy of C. The list takes ownership of the new track.
TObjekt* SplitTrack(TObjektList& list, TObjekt& track, int index)
{
    if (!CanSplitTrack(track, index) || list.IndexOf(&track) < 0)
        return nullptr;
    auto fresh = NewObjekt();
    const uint8_t copied = track.Copied;
    CopyObjekt(track, *fresh);
    track.Copied = copied;
    fresh->Selected = 0;
    fresh->Points.clear();
    // The new half starts at the old end and runs back to the split node.
    for (int i = int(track.Points.size()) - 1; i >= index; --i)
        fresh->Points.push_back(track.Points[size_t(i)]);
    // Shortened only now, since the loop above still reads the tail.
    track.Points.resize(size_t(index) + 1);
    // The new track starts at the old end and so inherits its pad; the two ends at the cut have
    // none.
    fresh->StartPad = track.EndPad;
    fresh->EndPad = nullptr;
    track.EndPad = nullptr;
    return list.Add(std::move(fresh));
}

// Returns the first match in list order, not the nearest, and tests a track's start before its
// end. partnerFirst is written only on success.
TObjekt* FindJoinPartner(const TObjektList& list, const TObjekt& track, int index, bool& partnerFirst)
{
    if (!CanJoinTrack(track, index))
        return nullptr;
    const TFPoint e = track.Points[size_t(index)];
    for (TObjekt* t : list) {
        if (t == &track || t->Kind != KindTrack || t->Layer != track.Layer || t->Points.empty())
            continue;
        if (Distance(t->Points.front(), e) < JoinDistance) {
            partnerFirst = true;
            return t;
        }
        if (Distance(t->Points.back(), e) < JoinDistance) {
            partnerFirst = false;
            return t;
        }
    }
    return nullptr;
}

void JoinTracks(TObjektList& list, TObjekt& track, int index, TObjekt* partner, bool partnerFirst)
{
    const int at = list.IndexOf(partner);
    if (!partner || at < 0 || partner == &track)
        return;
    // Copies the partner's nodes in order away from the joint, without the touching node, as the
    // track's own end stays. P Q R touching at R becomes Q P. The partner needs at least one
    // point, which FindJoinPartner ensures.
    std::vector<TFPoint> away(partner->Points.begin(), partner->Points.end());
    if (partnerFirst)
        away.erase(away.begin());
    else {
        away.pop_back();
        std::reverse(away.begin(), away.end());
    }
    // The partner's far end becomes the joined track's end on this side.
    TObjekt* farPad = partnerFirst ? partner->EndPad : partner->StartPad;
    if (index == 0) {
        // Inserting each node at the front reverses them: Q P before A B gives P Q A B.
        for (const TFPoint& p : away)
            track.Points.insert(track.Points.begin(), p);
        track.StartPad = farPad;
    } else {
        track.Points.insert(track.Points.end(), away.begin(), away.end());
        track.EndPad = farPad;
    }
    // Deleting comes after the nodes and the far pad have been taken from the partner.
    list.Delete(at);
    OptimizeNodes(track);
}

QString JoinFailedMessage(int language)
{
    return pf::Tr3(language, "Keine Leiterbahn zum Verbinden gefunden.", "No track found to join.",
                   "No track found to join.");
}

QString JoinedMessage(int language)
{
    return pf::Tr3(language, "Leiterbahnen verbunden.", "Tracks are joined.", "Les pistes ont été fusionnées.");
}

// Midway between outer and inner radius: 10 and 6 give 8.
double ArcCentreRadius(const TObjekt& ring) { return ring.Size1 - (double(ring.Size1) - ring.Size2) / 2; }

double ArcDragRadius(const TObjekt& ring, TFPoint p, double startRadius, double raster, bool free)
{
    double l = Distance(ring.Pos, p);
    // The grid applies to the distance dragged, not to the radius: from 8 with raster 0.5, a
    // pointer at 9.3 gives 2.6 steps, rounded to 3, so 9.5.
    if (!free && raster > 0)
        l = num::rndClamp((l - startRadius) / raster) * raster + startRadius;
    const double halfWidth = (double(ring.Size1) - ring.Size2) / 2;
    // Half the ring width is the smallest radius, where the inner radius reaches zero.
    return std::max(l, halfWidth);
}

void SetArcRadius(TObjekt& ring, double l)
{
    // Taken before either size is overwritten, so the width is kept: 10 and 6 set to 9.5 become
    // 11.5 and 7.5.
    const double halfWidth = (double(ring.Size1) - ring.Size2) / 2;
    ring.Size1 = static_cast<float>(l + halfWidth);
    ring.Size2 = static_cast<float>(std::max(0.0, l - halfWidth));
}

}  // namespace plq
