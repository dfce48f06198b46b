#pragma once
// The values of the left tool panel as they concern the marked elements: the
// common values of a marking (one value, none or mixed), applying a panel
// value to the marked elements, and the three favourites lists (track widths,
// pad sizes, SMD sizes) kept in the settings file. No widgets here: the main
// window shows what these compute.
#include "platiq/model/objekt.h"

#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

namespace pf {
class IniFile;
}

namespace plq {

// One value over several elements: none seen yet, one value, or mixed.
struct TCommonValue {
    static constexpr int64_t None = -1;
    static constexpr int64_t Mixed = -2;
    int64_t Value = None;

    void Take(int64_t v)
    {
        if (Value == None)
            Value = v;
        else if (Value != v)
            Value = Mixed;
    }
    bool IsValue() const { return Value >= 0; }
    bool IsMixed() const { return Value == Mixed; }
    bool IsNone() const { return Value == None; }
};

struct TSelectionValues {
    TCommonValue Width;      // tracks, zones and rings (board units)
    TCommonValue Outer;      // through-hole pads: outer radius
    TCommonValue Drill;      // through-hole pads: drill radius
    double OuterExact = 0;   // the first pad's radii, for display
    double DrillExact = 0;
    TCommonValue Shape;      // pad shape at the pad's rotation
    bool Via = false;        // of the last marked pad
    TCommonValue SmdX;
    TCommonValue SmdY;
    TCommonValue Clearance;  // every marked element
};

// The common values of the marked elements of `list`.
TSelectionValues CollectSelectionValues(const TObjektList& list);

// What the panel holds when a value is applied.
struct TPanelValues {
    int32_t TrackWidth = 0;  // board units
    double PadOuter = 0;     // mm, diameter
    double PadDrill = 0;     // mm, diameter
    uint8_t PadShape = 1;
    bool ViaItem = false;
    double SmdX = 0;  // mm
    double SmdY = 0;  // mm
};

// Kinds of ApplyToolPanel.
enum TPanelKind : int { PanelWidth = 1, PanelOuter = 2, PanelDrill = 3, PanelShape = 4, PanelVia = 5,
                        PanelSmdX = 7, PanelSmdY = 8 };

// Applies one panel value to the marked, visible elements of the fitting
// kind; returns the changed elements (each is repainted before and after).
// The undo step is the caller's.
std::vector<TObjekt*> ApplyToolPanel(int kind, const TPanelValues& values, TObjektList& list);

// True unless elements are marked and none of them is a through-hole pad on
// a copper layer.
bool CanToggleVia(const TObjektList& list);
bool AnyTrackOrZoneMarked(const TObjektList& list);
bool AnyPadMarked(const TObjektList& list);
bool AnyCopperPadMarked(const TObjektList& list);
bool AnySmdMarked(const TObjektList& list);

// Captions of the favourites menus.
QString WidthCaption(int32_t width, bool mil);
QString SizePairCaption(const QString& hint, bool mil);
QString SizeHint(int32_t a, int32_t b);
// (0, 0) for a hint that is not a size pair.
std::pair<int32_t, int32_t> ParseSizeHint(const QString& hint);

// Whether a favourite shows as ticked for the current value.
bool WidthMatches(int32_t favourite, int32_t current, bool mil);
bool SizePairMatches(std::pair<int32_t, int32_t> favourite, std::pair<int32_t, int32_t> current, bool mil);

// The track-width favourites ("L_POPUP": T0, T1, ... = widths).
class TTrackFavourites {
public:
    std::vector<int32_t> Widths;

    void Load(const pf::IniFile& ini);
    void Save(pf::IniFile& ini) const;
    // Inserted before the first larger width; returns its position.
    int Add(int32_t width);
    void Remove(int index);
    // The position of the ticked favourite, -1 for none; `hidden` receives
    // for each favourite whether its caption repeats the one above.
    int Ticked(int32_t current, bool mil) const;
    std::vector<bool> Hidden(bool mil) const;
    // The add item is enabled only when no favourite is ticked.
    bool CanAdd(int32_t current, bool mil) const { return Ticked(current, mil) < 0; }
};

// The pad ("LA_POPUP") and SMD ("SMD_POPUP") favourites: S0, S1, ... = size
// hints. A removal is kept in memory; the section is rewritten at the next
// addition and at exit.
class TSizeFavourites {
public:
    explicit TSizeFavourites(bool smd) : smd_(smd) {}

    QString Section() const;
    std::vector<QString> Hints;

    void Load(const pf::IniFile& ini);
    void Save(pf::IniFile& ini) const;
    // Ascending by the first size, then the second; returns the position.
    int Add(std::pair<int32_t, int32_t> sizes);
    void Remove(int index);
    int Ticked(std::pair<int32_t, int32_t> current, bool mil) const;
    std::vector<bool> Hidden(bool mil) const;

private:
    bool smd_;
};

}  // namespace plq
