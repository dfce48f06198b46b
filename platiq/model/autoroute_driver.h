#pragma once
// Routing one rubber-band connection of the current board with the program's
// router: the settings turned into the router's inputs, the search window
// grown step by step, the new track checked and recorded as autorouted; and
// taking such a track back into a rubber band. No widgets: what a person
// sees of a run (status, progress, the window drawn on the board) goes
// through the observer.
#include "platiq/model/autoroute.h"

#include <QString>

#include <functional>

namespace plq {

// The texts of the router's status line.
enum class TRouteText {
    Ready,
    Analyzing,
    Successful,
    NotFound,
    GridTooFine,
    Resolved,
};
QString RouteText(TRouteText text, int language);

// The routing pitch in board units for a track width and clearance (mm):
// their sum g = width + 2 x clearance, or, following the board grid, that
// grid halved or doubled until it lies between g / 2 and g.
double RouteGridFor(double widthMM, double clearanceMM, bool followGrid, double boardGrid);
// The pitch as the panel shows it: "0.8 mm", "25 mil".
QString RouteGridText(double grid, bool mil);

struct TRouteSettings {
    double WidthMM = 0.4;
    double ClearanceMM = 0.2;
    double Pitch = 8000;  // board units
    bool FollowGrid = true;
};

// What a run shows; every member may stay empty.
struct TRouteObserver {
    std::function<void(const QString&)> Status;
    std::function<void(int)> Progress;  // 0..100
    // The search window of a pass, in lattice cells; called twice per pass
    // (drawn, then removed).
    std::function<void(const TCellRect&)> ToggleWindow;
    // Before each pass: input that arrived meanwhile is not acted on later.
    std::function<void()> DropPendingInput;
    std::function<bool()> EscapeDown;
};

enum class TRouteOutcome {
    NoConnection,  // no selected pad with a selected linked pad
    Routed,
    NotFound,
    GridTooFine,
};

// Routes the connection whose two pads are selected (the first selected pad
// in list order with a selected element among its links, and that element)
// on the active layer. Routed: the new track is last in `Objekte`, one undo
// step, and the rubber band between the pads is gone. Otherwise the board is
// as before and no undo step remains.
TRouteOutcome RouteSelectedConnection(const TRouteSettings& settings, const TRouteObserver& observer);

// Takes the first selected autorouted track back into a rubber band between
// its pads (one undo step); when a pad is gone the track stays as an
// ordinary track. Returns false when no such track is selected.
bool ResolveAutoroute(const TRouteObserver& observer);

// --- Pointing at connections in the board view ---

// Pixels around a rubber band that still hit it, at `zoom` pixels per unit.
int HoverTolerance(double zoom);
// Whether the pointer lies on the line from a to b (device pixels).
bool ConnectionLineHit(TPoint a, TPoint b, TPoint pointer, int tolerance);
// The first rubber band of `Objekte` under the pointer (board paint-box
// pixels, as ScreenToWorld takes them); false when none.
bool FindConnectionAt(TPoint pointer, TObjekt*& pad, TObjekt*& linked);

}  // namespace plq
