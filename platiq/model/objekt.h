#pragma once
// The board element: one plain record for every kind of drawable thing on a
// board (pads, SMD pads, tracks, zones, rings and arcs, texts), with fields
// read differently by kind.
//
// Lengths are board units of 0.1 um (1 mm = 10000); y grows upwards.
#include "platform/polygon32.h"
#include "platiq/model/objekt_list.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace plq {

struct TFPoint {
    float x = 0;
    float y = 0;
};

struct TPoint {
    int32_t x = 0;
    int32_t y = 0;
};

// Board rectangle, normalised so that Left <= Right and Top <= Bottom: Top is
// the lower edge because y grows upwards.
struct TRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
};

inline bool operator==(const TFPoint& a, const TFPoint& b) { return a.x == b.x && a.y == b.y; }
inline bool operator==(const TPoint& a, const TPoint& b) { return a.x == b.x && a.y == b.y; }
inline bool operator==(const TRect& a, const TRect& b)
{
    return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}

// Element kinds (`Kind`). Kinds 1 and 3 exist only while an old file is
// converted after loading.
enum : uint8_t {
    KindLine = 1,
    KindPad = 2,
    KindTrueTypeText = 3,
    KindZone = 4,
    KindRing = 5,
    KindTrack = 6,
    KindText = 7,
    KindSmdPad = 8,
};

// Pad shape codes (`Form` of a pad).
enum : uint8_t {
    PadRound = 1,
    PadOctagon = 2,
    PadSquare = 3,
    PadOblongX = 4,
    PadOctagonX = 5,
    PadRectX = 6,
    PadOblongY = 7,
    PadOctagonY = 8,
    PadRectY = 9,
};

// `ThermalMarker` when the thermal fields hold valid values.
constexpr uint32_t ThermalMarkerValid = 123456789;
// Spokes 1, 3, 5 and 7 (0, 90, 180, 270 degrees) on one copper layer.
constexpr uint8_t DefaultSpokeBits = 0x55;

bool IsCopperLayer(int layer);

struct TObjekt {
    // Persisted header, in file order.
    uint8_t Kind = 0;
    TFPoint Pos;
    float Size1 = 0;
    float Size2 = 0;
    int32_t Width = 0;
    uint8_t Selected = 0;
    uint8_t Layer = 0;
    uint8_t Form = 0;
    std::vector<TFPoint> Points;
    int16_t ComponentId = 0;
    uint8_t Mark = 0;
    int32_t Spokes = 0;
    std::vector<int32_t> Groups;  // innermost first; the last is the outermost group
    uint8_t Reserved1 = 0;
    uint8_t Fill = 0;
    int32_t Clearance = 0;
    std::vector<TObjekt*> Links;  // not owned; elements of the same list
    uint8_t Autorouted = 0;
    uint8_t Thermal = 0;
    uint8_t AutoHatch = 0;
    uint8_t KeepOut = 0;
    int32_t Param = 0;
    uint8_t Via = 0;
    uint8_t SolderMask = 0;
    std::array<uint8_t, 3> Reserved2{};
    uint32_t ThermalMarker = 0;
    std::array<uint8_t, 8> Reserved3{};
    uint8_t MaskOnly = 0;
    std::array<uint8_t, 2> Reserved4{};

    // In memory only. The raw records of old file versions are not kept
    // here: the old-version readers decode them from their own buffer.
    uint8_t Closed = 0;
    int32_t OldIndex = 0;
    uint8_t Printing = 0;
    uint8_t Copied = 0;
    TObjekt* StartPad = nullptr;  // not owned
    TObjekt* EndPad = nullptr;    // not owned
    TObjektList Strokes;          // owned stroke tracks of a vector text
    QString Text;
    QString Name;
    TFPoint PlaceOffset;
    uint8_t PlaceCentre = 0;
    double PlaceRotation = 0;
    QString Package;
    QString Comment;
    uint8_t PlaceSet = 0;
    std::vector<TObjekt*> Connected;  // scratch, not owned
    std::unique_ptr<pf::TPolygon32> OutlineCache;
    std::unique_ptr<pf::TPolygon32> GrownOutlineCache;
    int32_t PaintTag = 0;
    uint8_t PaintFlag = 0;
    uint8_t Drawn = 1;
    TRect DrcRect;

    TObjekt();
    ~TObjekt();
    // Deep copies re-target links and must go through the copy routine.
    TObjekt(const TObjekt&) = delete;
    TObjekt& operator=(const TObjekt&) = delete;
};

// Flat pad description for drill output and printing.
struct TPadData {
    float X = 0;
    float Y = 0;
    double DrillRadius = 0;
    double OuterRadius = 0;
    uint8_t Form = 0;
    uint8_t Layer = 0;
    int32_t Clearance = 0;
    uint8_t Via = 0;
};

struct TTrackData {
    int32_t Width = 0;
    uint8_t Layer = 0;
    const std::vector<TFPoint>* Points = nullptr;  // the element's own list
    int32_t Clearance = 0;
};

// A fresh element without a kind; an initialiser or a file reader follows.
std::unique_ptr<TObjekt> NewObjekt();
// Releases what the element owns: groups, links, points, strokes (with all
// they own), the scratch list and the outline caches. The strings go with
// the element itself.
void FreeObjektData(TObjekt& obj);

void AddObjektGroup(TObjekt& obj, int32_t id);
// The reference stays valid until the point list changes again.
TFPoint& AddObjektPoint(TObjekt& obj, TFPoint p);
int AppendObjektPoint(TObjekt& obj, TFPoint p);

TPadData GetPadData(const TObjekt& obj);
TTrackData GetTrackData(const TObjekt& obj);

// Initialisers of a fresh element. None sets `Clearance`: the creating
// command gives it the default clearance.
void InitTrack(TObjekt& obj, int32_t width, uint8_t layer);
void InitZone(TObjekt& obj, int32_t outlineWidth, uint8_t layer);
void InitPad(TObjekt& obj, TFPoint centre, uint8_t layer, double outerRadius, double drillRadius, uint8_t shape);
void InitSmdPad(TObjekt& obj, TFPoint centre, int32_t sizeX, int32_t sizeY, uint8_t layer);
void InitRing(TObjekt& obj, TFPoint centre, int32_t outerRadius, int32_t innerRadius, uint8_t layer);
void InitText(TObjekt& obj, TFPoint origin, const QString& text, int32_t rotation, int32_t height,
              int32_t thickness, int32_t style, uint8_t layer, bool mirroredH, bool mirroredV);

bool IsOctagonShape(uint8_t form);
// The last group id, or 0 for an element in no group.
int32_t OutermostGroup(const TObjekt& obj);

bool IsViaPad(const TObjekt& obj);
bool IsBareHole(const TObjekt& obj);
bool HasMaskOpening(const TObjekt& obj);
bool IsMaskOnlyZone(const TObjekt& obj);
bool IsCopperKeepOut(const TObjekt& obj);
bool IsComponentIdText(const TObjekt& obj);
bool IsComponentValueText(const TObjekt& obj);
// The identifier or the value label of a component.
bool IsComponentLabelText(const TObjekt& obj);
bool IsHiddenComponentText(const TObjekt& obj);
bool IsEmptyVectorText(const TObjekt& obj);
// Reads the active layer and its automatic ground plane from the view state.
bool ThermalOnActiveLayer(const TObjekt& obj);

}  // namespace plq
