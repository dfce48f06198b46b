/*
 * Finds track nodes that sit on selected pads, stores pointers to them in G and later shifts them
 * by the offset of a move. FindRubberBand does the geometry without touching those lists;
 * CollectRubberBand fills them and MoveRubberBand uses them up. The pointers lead into the tracks'
 * own point arrays, so no points may be added or removed between collecting and moving.
 */
#include "platiq/editor/rubber_band.h"

#include "platiq/model/geometry.h"
#include "platiq/model/objekt_list.h"
#include "platiq/model/outline.h"
#include "platiq/model/view_state.h"

#include <algorithm>

namespace plq {

namespace {

bool IsPadKind(const TObjekt& obj) { return obj.Kind == KindPad || obj.Kind == KindSmdPad; }

// The disc is a pad object so that the pad outline and overlap routines can be used on it.
std::unique_ptr<TObjekt> RoundPad(TFPoint centre, double radius, uint8_t layer)
{
    auto d = NewObjekt();
    InitPad(*d, centre, layer, radius, 0, PadRound);
    return d;
}

struct TPadEntry {
    TObjekt* Pad;
    TRect Bounds;
    // The small capture disc of level 1.
    std::unique_ptr<TObjekt> Core;
};

}  // namespace

TRubberBand FindRubberBand(const TObjektList& board, const std::vector<TObjekt*>& pads, int level)
{
    TRubberBand out;
    if (level <= 0)
        return out;
    FreeOutlineCaches(board);
    std::vector<TPadEntry> entries;
    for (TObjekt* p : pads) {
        if (!p->Selected || !IsPadKind(*p))
            continue;
        TPadEntry e{p, ObjektRect(*p), nullptr};
        if (level == 1) {
            // An SMD pad takes half its smaller size: 600 by 1000 gives a radius of 30. The node
            // is caught when its round end, half the track width in radius, overlaps this disc.
            const double r = p->Kind == KindPad ? p->Size1 / 10.0 : std::min(p->Size1, p->Size2) / 2.0 / 10.0;
            e.Core = RoundPad(p->Pos, r, p->Layer);
        }
        entries.push_back(std::move(e));
    }
    if (entries.empty())
        return out;
    for (TObjekt* t : board) {
        if (t->Kind != KindTrack || t->Selected)
            continue;
        const double r = t->Width / 2.0;
        for (TFPoint& n : t->Points) {
            // The casts drop fractions, so the box is widened by one to still cover the round end:
            // a right edge of 12.7 becomes 13.
            const TRect nb{static_cast<int32_t>(n.x - r) - 1, static_cast<int32_t>(n.y - r) - 1,
                           static_cast<int32_t>(n.x + r) + 1, static_cast<int32_t>(n.y + r) + 1};
            std::unique_ptr<TObjekt> disc;
            for (TPadEntry& e : entries) {
                if (!ObjektOnLayer(*e.Pad, t->Layer) || !RectsOverlap(nb, e.Bounds))
                    continue;
                // Built only once a pad passes the layer and box tests, then reused for the node's
                // remaining pads.
                if (!disc)
                    disc = RoundPad(n, r, t->Layer);
                const pf::TPolygon32& a = CachedObjektOutline(*disc);
                const pf::TPolygon32& b = level == 1 ? CachedObjektOutline(*e.Core) : CachedObjektOutline(*e.Pad);
                if (PolygonsOverlap(a, b)) {
                    out.Points.push_back(&n);
                    out.Tracks.push_back(t);
                    // A node on two pads is recorded once; a second entry would move it by twice
                    // the offset.
                    break;
                }
            }
        }
    }
    FreeOutlineCaches(board);
    return out;
}

void CollectRubberBand(const std::vector<TObjekt*>* list)
{
    // Cleared before the level is checked, so level 0 leaves no followers from an earlier call.
    ClearRubberBand();
    if (G.RubberBandLevel <= 0)
        return;
    // Declared outside the branch because list may point to it until the search is done.
    std::vector<TObjekt*> all;
    if (!list) {
        all.assign(G.Objekte.begin(), G.Objekte.end());
        list = &all;
    }
    TRubberBand rb = FindRubberBand(G.Objekte, *list, G.RubberBandLevel);
    G.RubberBandPoints = std::move(rb.Points);
    G.FollowedTracks = std::move(rb.Tracks);
}

void MoveRubberBand(double dx, double dy)
{
    for (TFPoint* p : G.RubberBandPoints) {
        p->x = static_cast<float>(p->x + dx);
        p->y = static_cast<float>(p->y + dy);
    }
    // The offset is relative, so forgetting the nodes keeps a second call from shifting them
    // again.
    ClearRubberBand();
}

void ClearRubberBand()
{
    G.RubberBandPoints.clear();
    G.FollowedTracks.clear();
}

}  // namespace plq
