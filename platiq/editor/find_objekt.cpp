/*
 * The search makes up to two passes, both from the end of the list, so later elements are met
 * first. The first, skipped for copper-only searches, returns at once on a hit on a marked
 * element. The second walks the layers in FindLayerOrder with one running candidate, which
 * Displaces lets a later hit replace. The walk ends after a layer that leaves a candidate other
 * than a zone.
 */
#include "platiq/editor/find_objekt.h"

#include "platiq/model/geometry.h"
#include "platiq/model/objekt_list.h"
#include "platiq/model/outline.h"
#include "platiq/model/view_state.h"

#include <algorithm>

namespace plq {

namespace {

bool InRect(const TRect& r, TPoint p) { return r.Left <= p.x && p.x < r.Right && r.Top <= p.y && p.y < r.Bottom; }

bool IsPadKind(const TObjekt& o) { return o.Kind == KindPad || o.Kind == KindSmdPad; }

// Whether candidate c displaces the current result e.
bool Displaces(const TObjekt& c, const TObjekt& e)
{
    const bool cVia = IsViaPad(c);
    // A pad beats a track, and a via beats whatever is not a via, even a pad.
    return (!cVia && !IsPadKind(e) && IsPadKind(c)) || (e.KeepOut && !c.KeepOut) ||
           (IsMaskOnlyZone(e) && !IsMaskOnlyZone(c)) || (cVia && !IsViaPad(e));
}

}  // namespace

std::array<uint8_t, 7> FindLayerOrder(int activeLayer)
{
    switch (activeLayer) {
    case 1:
    case 2:
        return {7, 2, 4, 1, 3, 6, 5};
    case 5:
        return {7, 4, 2, 5, 6, 3, 1};
    case 6:
        return {7, 4, 2, 6, 5, 3, 1};
    default:
        return {7, 4, 2, 3, 1, 6, 5};
    }
}

int FindObjektAt(const TObjektList& list, TFPoint fp, bool copperOnly, bool noGrow)
{
    const bool grow = !noGrow && G.Zoom < 1;
    const TPoint p = FPointToPoint(fp);
    if (!copperOnly) {
        const int marked = static_cast<int>(std::count_if(list.begin(), list.end(), [](const TObjekt* o) { return o->Selected != 0; }));
        for (int i = list.Count() - 1; i >= 0; --i) {
            TObjekt& o = *list[i];
            if (!o.Selected)
                continue;
            const bool handled = o.Kind == KindTrack || o.Kind == KindZone || o.Kind == KindRing;
            // Handles count only while exactly one element is marked, and they are tried before
            // the rectangle test, so a handle hit does not depend on it.
            if (handled && marked == 1 && ObjektVisible(o) && HitObjektHandle(o, p, G.Zoom) >= 0)
                return i;
            if (InRect(ObjektRect(o), p) && !o.KeepOut && HitTestObjekt(o, p, grow))
                return i;
        }
    }
    int result = -1;
    for (const uint8_t layer : FindLayerOrder(G.ActiveLayer)) {
        if (copperOnly && !IsCopperLayer(layer))
            continue;
        for (int i = list.Count() - 1; i >= 0; --i) {
            TObjekt& o = *list[i];
            if (!ObjektOnLayer(o, layer) || !ObjektVisible(o) || (copperOnly && o.KeepOut) || !InRect(ObjektRect(o), p))
                continue;
            // This hit replaces the candidate without asking Displaces and ends the search of this
            // layer.
            if (HitTestMaskOnlyZone(o, p, grow)) {
                result = i;
                break;
            }
            if (!HitTestObjekt(o, p, grow))
                continue;
            if (result < 0 || Displaces(o, *list[result]))
                result = i;
        }
        if (result >= 0 && list[result]->Kind != KindZone)
            break;
    }
    return result;
}

}  // namespace plq
