#pragma once
// The component dialog without widgets: loading one component (its two
// labels, the bounds of its body, its side), writing the label settings back
// (creating missing labels), the automatic label places, copying touched
// settings to other selected components, breaking a component up, and the
// restore of Cancel.
#include "platiq/model/objekt.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace plq {

// Layer-list items: 0 layer 1, 1 layer 2, 2 layer 3, 3 layer 4, 4 layer 7.
int LayerOfCombo(int item);
// -1 for a layer the list does not offer.
int ComboOfLayer(int layer);

// What the dialog's controls hold.
struct TComponentSettings {
    QString Name, Value;
    int IdLayer = 2, ValueLayer = 2;
    bool IdVisible = false, ValueVisible = false;
    std::optional<double> HeightMm = 1.3;  // none: the labels differ
    std::optional<int32_t> Style = 1;      // none: no item chosen
    std::optional<int32_t> Thickness = 1;
    // Pick-and-place block of the identifier label.
    QString Comment, Package;
    bool UsePickPlace = false;
    double Rotation = 0;
    double OffsetXMm = 0, OffsetYMm = 0;
    int Centre = 0;  // 0 copper, 1 silkscreen, 2 both
};

// Controls the user touched (several-components mode).
enum TComponentMark : uint32_t {
    MarkName = 1u << 0,
    MarkValue = 1u << 1,
    MarkIdLayer = 1u << 2,
    MarkValueLayer = 1u << 3,
    MarkIdVisible = 1u << 4,
    MarkValueVisible = 1u << 5,
    MarkHeight = 1u << 6,
    MarkStyle = 1u << 7,
    MarkThickness = 1u << 8,
    MarkAlign = 1u << 9,
    MarkRotation = 1u << 10,
    MarkOffsetX = 1u << 11,
    MarkOffsetY = 1u << 12,
    MarkCentre = 1u << 13,
    MarkUsePickPlace = 1u << 14,
    MarkPackage = 1u << 15,
    MarkComment = 1u << 16,
};

class TBezWertCore {
public:
    // Board mode edits the current board's list (`G.Objekte`), macro mode the
    // macro preview's; component 0 takes it from the selection.
    void LoadComponent(TObjektList& list, int32_t componentId, bool macroMode = false);
    // The settings the controls show after loading.
    const TComponentSettings& Loaded() const { return loaded_; }

    // Writes the label settings into both labels, creating a missing one (and
    // then placing both automatically).
    void StoreTexts(const TComponentSettings& s);
    // Whether both labels sit within 1000 units of their automatic places;
    // with apply they are moved there. False without both labels.
    bool AlignTexts(bool apply);
    // The pick-and-place block of OK, into the identifier label.
    void StorePickPlace(const TComponentSettings& s);
    // Copies the marked settings to every other component whose two labels
    // are both present and selected; with breakUp those are dissolved too.
    // Returns how many components were changed.
    int ApplyToSelected(const TComponentSettings& s, uint32_t marks, bool breakUp);
    // Dissolves the component into one plain group and deletes its labels.
    void BreakUpComponent();
    // The list becomes the copy taken at loading again.
    void Cancel();
    // Frees the copy taken at loading.
    void Release();

    TObjektList* TargetList = nullptr;
    TObjektList BackupList;
    TObjekt* IdText = nullptr;
    TObjekt* ValueText = nullptr;
    int32_t IdLayer = 2, ValueLayer = 2;
    int32_t ComponentId = 0;
    TRect BodyRect;  // Top is the lower edge (y up)
    bool MultiComponent = false;
    bool MacroMode = false;
    bool TopSide = true;

private:
    void Invalidate(TObjekt* label) const;
    TComponentSettings loaded_;
};

}  // namespace plq
