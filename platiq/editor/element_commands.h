#pragma once
// Small element commands of the main window, without any window: naming,
// selecting by name, unselecting keep-out areas, the question before
// mirroring components, the rotation-angle choices and moving the
// selection by the grid.
#include "platiq/model/objekt.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>

namespace plq {

// The name of the first selected element that has one; empty otherwise.
QString NamingProposal();
// Every selected element gets the entry without surrounding blanks; false
// when nothing is selected.
bool NameSelection(const QString& entry);

// Selects exactly the elements of that name (case-sensitive) and unselects
// every other; only elements whose state changes are repainted. Returns how
// many elements changed.
int SelectByName(const QString& name);

// Keep-out areas are never part of a selection across layer and
// ground-plane changes (flag only).
void UnselectKeepOutAreas();

// The question before mirroring or changing the side of components.
QString ComponentMirrorQuestion(int language);
// True without a whole component in the selection; otherwise what `ask`
// answers (true for OK).
bool ConfirmComponentMirror(const std::function<bool(const QString& question)>& ask);

// The angles of the rotation-angle popup; the last item (tag 0) is the
// user-defined angle.
constexpr std::array<int, 4> RotationAngleTags = {90, 45, 15, 5};
// The item that carries the tick for `angle`: 0..3 for the fixed angles, 4
// for the user-defined one.
int CheckedRotationItem(double angle);
// The last item's caption: the user angle in the shortest general format
// and "° ...".
QString UserAngleCaption(double userAngle);
// An entered angle kept to 0.001 degree.
double RoundUserAngle(double value);

// The offset of one nudge: direction 1 right, 2 left, 3 down, 4 up; a tenth
// of the grid while Ctrl is held.
TFPoint NudgeOffset(int direction, bool ctrl, double raster);
// Moves every selected element by the nudge offset, with the rubber-band
// points collected beforehand (`collectRubberBand` fills RubberBandPoints
// and FollowedTracks; it may be empty), repainting what moved. Returns the
// number of elements moved. The caller takes the undo snapshot.
int NudgeSelection(int direction, bool ctrl, const std::function<void()>& collectRubberBand);

}  // namespace plq
