#pragma once
// What the properties panel shows of the selection and what its controls do
// to the selected elements, without widgets. Each page has a fill, which reads
// the first element of its kind and marks as mixed (empty optional) every
// value in which the others differ, and an apply, which writes every value
// that is not mixed into all elements of the kind.
//
// Lengths shown are mm (double), positions relative to the zero point.
#include "platiq/model/objekt.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace plq {

// Kind lists of the panel, in the order the kind list shows them.
enum TKindIndex : int { KiPad = 0, KiSmd, KiText, KiRing, KiTrack, KiZone, KiCount };
using TKindLists = std::array<std::vector<TObjekt*>, KiCount>;

// Notebook pages.
enum TPropertiesPage : int {
    PagePad = 0,
    PageTrack = 1,
    PageZone = 2,
    PageText = 3,
    PageSmd = 4,
    PageRing = 5,
    PageBoard = 6,
};

// The selected elements of the list by kind, in list order. Hidden component
// labels are left out: they cannot be seen, so they are not edited.
TKindLists BuildKindLists(const TObjektList& list);
QString KindName(int kind, bool plural, int language);
// One line per non-empty kind: "count; name". `kinds` receives the kind of
// each line.
QStringList KindSummary(const TKindLists& lists, int language, std::vector<int>* kinds = nullptr);
int PageOfKind(int kind);
// "Platine" / "Board" / "Carte".
QString BoardKindName(int language);

// --- Track current estimate ---

// Amperes a track of `width` units carries with copper `copperUm` thick and a
// temperature rise of `deltaT` degrees (a coarse rule of thumb).
double TrackCurrent(int32_t width, int32_t copperUm, int32_t deltaT);
// Three significant digits and " A" ("3.13 A").
QString FormatCurrent(double amps);
// " * (35µ / 20°)".
QString ImaxCaption(int32_t copperUm, int32_t deltaT);

// --- Pads ---

struct TPadPage {
    bool Single = false;
    std::optional<double> X, Y;  // single pad only
    std::optional<double> OuterMm, DrillMm;
    std::optional<bool> Via, Thermal;
    std::optional<uint8_t> Shape;  // shape at the pad's angle; none: mixed
    int32_t SpokePercent = 100;
    // Thermal settings of a single thermal pad on copper.
    bool ThermalPanel = false;
    bool RadiosVisible = false;  // only for a via
    bool Individual = false;     // spokes kept per layer
    bool ImageVisible = true;
    bool ButtonsEnabled = true;
    bool FrameShown = false;   // frame in the active layer's colour
    bool FrameFilled = false;  // hatched: that layer has no ground plane
    uint8_t SpokeButtons = 0;  // bit k-1 lights button k, as seen on the board
    QString ThermalWidthText;
    bool CopperBoxesEnabled = false;
};
TPadPage FillPadPage(const std::vector<TObjekt*>& pads);
void ApplyPadPage(const std::vector<TObjekt*>& pads, TPadPage& v);
// "0.53 mm" / "20.9 mil" for the spoke width of a pad (outer radius) or an
// SMD pad (the smaller side).
QString SpokeWidthText(double base, int32_t percent);

// --- SMD pads ---

struct TSmdPage {
    bool Single = false;
    std::optional<double> X, Y;
    std::optional<double> SideX, SideY;
    std::optional<bool> Thermal;
    int32_t SpokePercent = 100;
    bool ThermalPanel = false;
    uint8_t SpokeButtons = 0;
    QString ThermalWidthText;
    bool CopperBoxEnabled = false;
};
TSmdPage FillSmdPage(const std::vector<TObjekt*>& pads);
void ApplySmdPage(const std::vector<TObjekt*>& pads, TSmdPage& v);

// --- Tracks ---

struct TTrackPage {
    bool Single = false;
    QString LengthText, NodesText, CurrentText;
    std::optional<double> WidthMm;
    std::optional<bool> FlatStart, FlatEnd;  // none: mixed (grey button)
    std::optional<bool> KeepOut;
};
// `dragIndex` >= 0 measures the single track with that node at `dragPos`.
TTrackPage FillTrackPage(const std::vector<TObjekt*>& tracks, int32_t copperUm, int32_t deltaT, int dragIndex = -1,
                         TFPoint dragPos = {});
void ApplyTrackPage(const std::vector<TObjekt*>& tracks, const TTrackPage& v);
double TrackLength(const TObjekt& track, int dragIndex = -1, TFPoint dragPos = {});

// --- Zones ---

struct TZonePage {
    bool Single = false;
    QString NodesText;
    std::optional<double> WidthMm, PitchMm;
    std::optional<bool> KeepOut, MaskOnly, Hatched;
    std::optional<bool> AutoPitch;  // true: pitch follows the outline; none: neither radio button
};
struct TZoneControls {
    bool HatchEnabled = true;
    bool RadiosEnabled = true;
    bool PitchEnabled = true;
};
TZonePage FillZonePage(const std::vector<TObjekt*>& zones);
// May lower the pitch to twice the smallest outline width of the zones that
// are hatched with a pitch of their own.
void ApplyZonePage(const std::vector<TObjekt*>& zones, TZonePage& v);
TZoneControls ZoneControls(const TZonePage& v);

// --- Texts ---

struct TTextPage {
    std::optional<QString> Text;  // none: mixed (silver, not applied)
    std::optional<double> HeightMm;
    std::optional<int32_t> Angle;
    std::optional<bool> MirrorH, MirrorV, KeepOut;
    std::optional<int32_t> Style, Thickness;  // none: no radio button on
};
TTextPage FillTextPage(const std::vector<TObjekt*>& texts);
// Returns whether a component label changed (the component list is then
// rebuilt). With `limitHeight` the height is raised to the minimum of the
// thickness in force.
bool ApplyTextPage(const std::vector<TObjekt*>& texts, TTextPage& v, bool limitHeight);
// The smallest first-stroke width of the texts; false when none has strokes.
bool TextStrokeWidth(const std::vector<TObjekt*>& texts, int32_t& width);
// Below 0.15 mm the width is too thin to be made.
constexpr int32_t ThinStrokeLimit = 1500;

// --- Rings ---

struct TRingPage {
    bool Single = false;
    std::optional<double> X, Y;
    std::optional<double> WidthMm, DiameterMm, StartDeg, StopDeg;
    std::optional<bool> Filled, KeepOut;
};
TRingPage FillRingPage(const std::vector<TObjekt*>& rings);
void ApplyRingPage(const std::vector<TObjekt*>& rings, const TRingPage& v);

// --- Board ---

// The area of a board of x by y (spin values in the display unit):
// "160 cm²" or "24.8 in²".
QString BoardAreaText(double x, double y, bool mil);
// Some element lies on an inner layer.
bool HasInnerLayerElements(const TObjektList& list);

}  // namespace plq
