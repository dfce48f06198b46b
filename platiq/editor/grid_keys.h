#pragma once
// The grid choices of the board editor beyond the fixed menu items: the
// user's own grids kept in the settings file ("R_POPUP"), the grid keys 1..9,
// the Shift key that halves the grid while held and the space bar that holds
// the zoom tool. Decisions only; the main window carries them out.
#include <QString>

#include <cstdint>
#include <vector>

namespace pf {
class IniFile;
}

namespace plq {

// Grid tags in menu order (ascending pitch).
class TUserGrids {
public:
    std::vector<int32_t> Tags;

    void Load(const pf::IniFile& ini);
    void Save(pf::IniFile& ini) const;

    struct TAdded {
        int Index = -1;      // where the new grid went; -1 when it was not added
        int32_t Apply = 0;   // the grid to apply (the new one or its duplicate); 0 for none
    };
    // A grid equal to one there already (within 1e-10 mm) is not added;
    // the existing one is applied instead.
    TAdded Add(int32_t tag);
    // Removes the first grid with that tag; false when there is none.
    bool Remove(int32_t tag);
};

// Whether the grid key's value changes the grid (compared in 1e-6 units).
bool GridKeyChangesGrid(double raster, double value);

// The half-grid key: +1 halve the grid now, -1 restore it, 0 nothing.
int HalfGridStep(bool legendShown, bool shift, bool ctrl, bool halved);

// Space holds the zoom tool, except in the zoom, text and special-shape
// tools and while the left button is down.
bool SpaceZoomAllowed(uint8_t toolMode, bool leftButtonDown);
// The tool button that the end of a space-held zoom returns to; empty for a
// mode without one.
QString SpaceZoomReturnButton(uint8_t toolMode);

// The key legend's Shift text: "= 1/2 Raster" or, while Ctrl is held,
// "= Fang aus".
QString ShiftLegendText(bool ctrl, int language);

}  // namespace plq
