#pragma once
// The design-rule check: a pure function from a board's elements and the
// rules to the list of errors. The panel shows and marks what it returns.
//
// The check reads the elements and their geometry only. It grows elements,
// sets program-wide geometry flags and uses the selection for the net search
// while it runs, and restores all of it on every way out (Escape included):
// afterwards no element is selected and no outline cache is left.
#include "platiq/model/objekt.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace pf {
class IniFile;
}

namespace plq {

// Values in millimetres as the panel's fields hold them; the check rounds
// them to units itself.
struct TDrcRules {
    bool Copper = true;
    double CopperMM = 0.15;
    bool DrillSpacing = true;
    double DrillSpacingMM = 0.5;
    bool DrillMin = true;
    double DrillMinMM = 0.3;
    bool DrillMax = true;
    double DrillMaxMM = 8.0;
    bool TrackMin = true;
    double TrackMinMM = 0.2;
    bool RingMin = true;
    double RingMinMM = 0.2;
    bool SilkMin = true;
    double SilkMinMM = 0.15;
    bool SilkOnPad = true;
    bool HoleOnSmd = true;
    bool PadWithoutMask = true;
    bool MaskOutsidePads = true;
};

// The rules section "DRC" of the settings holds (values in units); the
// defaults for a missing key and without settings (nullptr).
TDrcRules ReadDrcRules(const pf::IniFile* ini);
void WriteDrcRules(pf::IniFile& ini, const TDrcRules& rules);

// Which rule an error line names; the list text in each language comes from
// DrcErrorText.
enum class TDrcText : uint8_t {
    Distance,
    DistanceToGround,
    DrillsTooClose,
    DrillTooSmall,
    DrillTooBig,
    TrackTooThin,
    RingTooThin,
    SilkOnPad,
    HoleOnSmd,
    PadWithoutMask,
    ElementWithMask,
    SilkTooThin,
};

QString DrcErrorText(TDrcText text, int language);

struct TDrcError {
    TRect Marker;  // board units, normalised
    // For track errors one 18-point outline per segment, drawn in place of
    // the rectangle.
    std::vector<std::vector<TPoint>> Outlines;
    uint8_t Kind = 0;
    int32_t Layer = 0;
    TDrcText Text = TDrcText::Distance;
};

// Called for every element a check examines with its index and the element
// count; returning false stops the run (Escape).
using TDrcStep = std::function<bool(int position, int maximum)>;

struct TDrcResult {
    std::vector<TDrcError> Errors;
    bool Aborted = false;
};

// Margin around an error's area on the markers.
constexpr int32_t DrcMarkerMargin = 2000;

// Checks the elements of `G.Objekte` that meet `checkRect` (board units,
// normalised: the board lies at x >= 0, y <= 0). The copper-clearance check
// may spread its polygon work over `threads` worker threads (0: as many as
// the machine has cores); the result is the same for any number.
TDrcResult RunDrc(const TDrcRules& rules, const TRect& checkRect, const TDrcStep& step = {}, int threads = 0);

// The area of the whole board view or of its visible window, from the view's
// client size and scroll position in pixels and the zoom.
TRect DrcWholeViewRect(int clientWidth, int clientHeight, double zoom);
TRect DrcWindowRect(int scrollX, int scrollY, int clientRight, int clientBottom, double zoom);

// The marker area of a rectangle: grown by the margin, then to at least
// 5000 units each way.
TRect DrcMarkerRect(const TRect& r);

}  // namespace plq
