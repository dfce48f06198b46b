/*
 * Switches the active copper side and carries a track being drawn across through a via.
 * LayerChangeWithVia finishes the track, then searches G.Objekte for a track ending at the same
 * point. If there is one, it places a via or converts a pad and records that in the caller's
 * state; if not, it takes back what the state records. The state must therefore survive between
 * calls.
 */
#include "platiq/editor/via_layer_change.h"

#include "platform/language.h"
#include "platiq/editor/board_tools.h"
#include "platiq/model/objekt_list.h"
#include "platiq/model/view_state.h"

#include <cmath>

namespace plq {

namespace {

// Tests a square rather than a circle: with d = 100 an offset of (90, 90) still counts as near.
bool Near(TFPoint a, TFPoint b, double d) { return std::abs(double(a.x) - b.x) <= d && std::abs(double(a.y) - b.y) <= d; }

int OtherCopperSide() { return G.ActiveLayer == 1 ? 3 : 1; }

void DeleteElement(TObjekt* obj)
{
    // The lookup compares pointers only, so an element that has already left the list is not
    // dereferenced.
    const int i = G.Objekte.IndexOf(obj);
    if (i < 0)
        return;
    InvalidateObjekt(*obj);
    G.Objekte.DropReferencesTo(obj);
    G.Objekte.Delete(i);
}

}  // namespace

QString MakeViaQuestion(int language)
{
    return pf::Tr3(language, "Soll das Lötauge in eine Durchkontaktierung (Via) gewandelt werden?",
                   "Change the pad into a throughhole-pad (via)?",
                   "Changer le pastille dans un Pastille de liaison (via)?");
}

void LayerChangeWithVia(TBoardTools& tools, TViaLayerState& state, const TViaLayerHost& host)
{
    if (G.ToolMode == ModeZone && tools.Drawing() && tools.Element()) {
        TObjekt* zone = tools.Element();
        // Invalidated before and after the change, so that both the old and the new appearance are
        // repainted.
        InvalidateObjekt(*zone);
        zone->Layer = uint8_t(G.ActiveLayer == 1 ? 3 : 1);
        InvalidateObjekt(*zone);
        host.ActivateLayer(OtherCopperSide());
        return;
    }
    if (G.ToolMode != ModeTrack || !tools.Drawing() || !tools.Element() || tools.Element()->Points.empty()) {
        host.ActivateLayer(OtherCopperSide());
        return;
    }
    // Copied, because finishing the track may end the element that owns this point.
    const TFPoint p = tools.Element()->Points.back();
    tools.ViaLayerChange = true;
    tools.FinishTrack();
    tools.ViaLayerChange = false;

    // A track that touches P on the active layer means the user goes on;
    // none means the track of the last F9 was discarded: go back.
    bool onActive = false;
    for (const TObjekt* o : G.Objekte) {
        if (o->Kind != KindTrack || !IsCopperLayer(o->Layer) || o->Points.empty())
            continue;
        if ((Near(o->Points.front(), p, 100) || Near(o->Points.back(), p, 100)) && o->Layer == G.ActiveLayer) {
            onActive = true;
            break;
        }
    }
    TObjekt* resume = nullptr;
    if (!onActive) {
        if (state.State == 1 && state.Element)
            DeleteElement(state.Element);
        else if (state.State == 2 && state.Element && G.Objekte.IndexOf(state.Element) >= 0)
            state.Element->Via = 0;
        // Drawing resumes on the last element only if it is the track finished last; otherwise
        // resume stays null and only P is passed on.
        if (G.Objekte.Count() > 0 && G.Objekte[G.Objekte.Count() - 1] == tools.LastFinishedTrack)
            resume = tools.LastFinishedTrack;
        state = {};
    } else {
        TObjekt* pad = nullptr;
        for (TObjekt* o : G.Objekte) {
            // The tolerance is the pad's own Size1, so a larger pad catches the track end from
            // further away.
            if (o->Kind == KindPad && IsCopperLayer(o->Layer) && Near(o->Pos, p, o->Size1)) {
                pad = o;
                break;
            }
        }
        if (pad) {
            if (!pad->Via && host.AskMakeVia && host.AskMakeVia(MakeViaQuestion(G.Language))) {
                pad->Via = 1;
                InvalidateObjekt(*pad);
                state = {2, pad};
            }
        } else {
            TObjekt* via = tools.AddPad(p, host.DrillRadius, host.OuterRadius);
            via->Via = 1;
            InvalidateObjekt(*via);
            state = {1, via};
        }
    }
    host.ActivateLayer(OtherCopperSide());
    tools.ContinueTrack(resume, p);
}

}  // namespace plq
