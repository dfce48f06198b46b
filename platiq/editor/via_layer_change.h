#pragma once
// F9 in the board view: the copper side changes; while a track is drawn a
// via is set at its end (or an existing pad there becomes one) and the track
// goes on from it on the other side. A second F9 before the next node takes
// the via back and the drawing goes on on the first side.
#include "platiq/model/objekt.h"

#include <QString>

#include <functional>

namespace plq {

class TBoardTools;

struct TViaLayerState {
    int State = 0;  // 0 none, 1 a via was placed, 2 an existing pad was made a via
    TObjekt* Element = nullptr;
};

struct TViaLayerHost {
    // Activates the other copper side (K2 when K1 is active, else K1).
    std::function<void(int layer)> ActivateLayer;
    // The question before a pad becomes a via; true for Yes.
    std::function<bool(const QString& question)> AskMakeVia;
    double DrillRadius = 4000;
    double OuterRadius = 9000;
};

QString MakeViaQuestion(int language);

void LayerChangeWithVia(TBoardTools& tools, TViaLayerState& state, const TViaLayerHost& host);

}  // namespace plq
