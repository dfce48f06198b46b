#pragma once
// The single-connection router: a square lattice laid over the board, cells
// classified free or blocked against the obstacle outlines as a window of
// cells first covers them, a wave of step counts spread from the source
// pad's cell, and a walk back from the target along falling counts that
// becomes a new track.
//
// One router serves the program; its lattice is one block of 801 x 801 cells
// allocated once. The driver (autoroute_driver.h) fills its inputs for every
// route, in the order the members below are listed.
#include "platform/polygon32.h"
#include "platiq/model/objekt.h"
#include "platiq/model/outline.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace plq {

// A lattice cell: column i, row j (rows grow downwards). (-1, -1) is none.
struct TCell {
    int32_t i = 0;
    int32_t j = 0;
};
inline bool operator==(const TCell& a, const TCell& b) { return a.i == b.i && a.j == b.j; }

// Cells, inclusive on every side.
struct TCellRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
};
inline bool operator==(const TCellRect& a, const TCellRect& b)
{
    return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}

// Cell values.
enum : int16_t {
    CellUnclassified = -3,
    CellBlocked = -2,
    CellFree = -1,
};

// Results of ExpandRouteWave.
enum : int {
    WaveReached = 0,
    WaveMoved = -1,
    WaveNothingNew = -2,
    WaveEscaped = -4,
};

constexpr int RouteGridSize = 801;

class TRouteEngine {
public:
    TRouteEngine();
    ~TRouteEngine();
    TRouteEngine(const TRouteEngine&) = delete;
    TRouteEngine& operator=(const TRouteEngine&) = delete;

    // --- Inputs ---
    double RoutePitch = 0;
    int32_t RouteWidth = 0;
    int32_t RouteClearance = 0;
    TPoint RouteGridOffset;  // the lattice's offset from the board origin
    std::vector<pf::TPolygon32> RouteObstacles;
    std::vector<TFloatRect> RouteObstacleRects;  // mm, same order
    TCell RouteSource;
    TCell RouteTarget;
    TCell RouteGridMax;
    TCellRect RouteRegion;  // cells; the wave stays strictly inside it
    TCell RouteGridOrigin;  // the cell stored first in the lattice
    // Polled before every cell and ring; true stops the wave (Escape).
    std::function<bool()> EscapeDown;

    // Obstacles of a route between the two pads on the active layer (the
    // pads' own nets are not obstacles; drill holes of other layers are).
    // Sets `RouteObstacles`, `RouteObstacleRects` and returns the board area they and
    // the pads cover (board units). Clears every element's selection and
    // scratch mark.
    TRect BuildRouteObstacles(TObjekt& source, TObjekt& target);
    // Every cell back to unclassified; call after the obstacles changed.
    void ResetGrid();
    // Classifies the window's new cells and spreads the wave.
    int ExpandRouteWave(TCellRect window);
    // Walks from the target back to the source and appends the track to
    // `Objekte` (an undo step first). The track is appended even when the
    // walk fails; the caller removes it.
    bool TraceRoute(TPoint sourcePoint, TPoint targetPoint);

    // --- Pieces, public for the tests ---
    int16_t Value(TCell c) const;
    void SetValue(TCell c, int16_t v);
    int16_t WaveValue(TCell c) const;
    TCell RouteStep(TCell c, int direction) const;
    // The next cell of the walk; updates `direction`. (-1, -1) when none.
    TCell NextTraceCell(TCell c, int& direction) const;
    bool RouteTrackFits(TCell a, TCell b) const;
    // The board point of a cell as the walk lays it.
    TPoint LatticePoint(TCell c) const;
    // Whether the cell's test square (width + 2 x clearance) meets an obstacle.
    bool CellTouchesObstacle(TCell c) const;
    // The cell nearest to a board point.
    TCell CellOf(TFPoint p) const;

private:
    bool InGrid(TCell c) const;
    size_t Index(TCell c) const;
    bool StrictlyInRegion(TCell c) const;
    void BuildObstacleIndex() const;

    std::unique_ptr<int16_t[]> grid_;
    // The wave's cells still free after a pass, and where each ring's end.
    std::vector<ptrdiff_t> pending_;
    std::vector<size_t> ringEnd_;
    // Buckets of obstacle indices over a coarse square grid in mm, built on
    // first use after the obstacles changed.
    struct ObstacleIndex;
    mutable std::unique_ptr<ObstacleIndex> index_;
    mutable size_t indexedCount_ = 0;
};

// The program's router.
TRouteEngine& RouteEngine();

// Two directions are near when equal or neighbours on the circle 0..7.
bool DirectionsNear(int a, int b);

}  // namespace plq
