#pragma once
// The large board of the manufacturing benchmarks: copies of the board with
// every element kind side by side, ground planes on both copper sides.
#include "platiq/fixture_board.h"
#include "platiq/model/geometry.h"
#include "platiq/model/view_state.h"

inline void LoadLargeBoard(int elements)
{
    plq::ResetState();
    plq::TObjektList tile;
    fixture::AddEveryKind(tile);
    const int perTile = tile.Count();
    const int tiles = (elements + perTile - 1) / perTile;
    const int columns = 12;
    const int rows = (tiles + columns - 1) / columns;
    plq::G.PlatineWidth = columns * fixture::BoardWidth;
    plq::G.PlatineHeight = rows * fixture::BoardHeight;
    plq::G.Nullpunkt = {0, -plq::G.PlatineHeight};
    plq::G.InnerLayers = 1;
    plq::G.AutoMasse[0] = plq::G.AutoMasse[2] = 1;
    for (int t = 0; t < tiles && plq::G.Objekte.Count() < elements; ++t) {
        plq::TObjektList copy;
        fixture::AddEveryKind(copy);
        while (!copy.Empty() && plq::G.Objekte.Count() < elements) {
            std::unique_ptr<plq::TObjekt> o = copy.Extract(0);
            plq::MoveObjekt(*o, double(t % columns) * fixture::BoardWidth, -double(t / columns) * fixture::BoardHeight);
            plq::G.Objekte.Add(std::move(o));
        }
    }
}
