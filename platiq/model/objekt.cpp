/*
 * Creates, empties and classifies the plain element record. Each initialiser lets InitCommon set
 * kind, layer and cleared flags, then fills the fields in the meaning they have for that kind:
 * Size1 is a radius for a pad, the X size for an SMD pad and the height for a text. The tests read
 * the fields back the same way, so they check the kind where a field is ambiguous. Of these tests
 * only ThermalOnActiveLayer depends on the shared view state.
 */
#include "platiq/model/objekt.h"

#include "platform/numeric.h"
#include "platiq/model/geometry.h"
#include "platiq/model/view_state.h"

namespace plq {

bool IsCopperLayer(int layer) { return layer == 1 || layer == 3 || layer == 5 || layer == 6; }

TObjekt::TObjekt() = default;
TObjekt::~TObjekt() = default;

std::unique_ptr<TObjekt> NewObjekt() { return std::make_unique<TObjekt>(); }

void FreeObjektData(TObjekt& obj)
{
    // Only this element's own side is emptied. Pointers that other elements hold to it remain, as
    // do its StartPad and EndPad.
    obj.Groups.clear();
    obj.Links.clear();
    obj.Points.clear();
    obj.Strokes.Clear();
    obj.Connected.clear();
    obj.OutlineCache.reset();
    obj.GrownOutlineCache.reset();
}

void AddObjektGroup(TObjekt& obj, int32_t id) { obj.Groups.push_back(id); }

TFPoint& AddObjektPoint(TObjekt& obj, TFPoint p)
{
    obj.Points.push_back(p);
    return obj.Points.back();
}

int AppendObjektPoint(TObjekt& obj, TFPoint p)
{
    obj.Points.push_back(p);
    // Unlike a reference, the index stays usable when a later append moves the points in memory.
    return static_cast<int>(obj.Points.size()) - 1;
}

TPadData GetPadData(const TObjekt& obj)
{
    TPadData d;
    d.X = obj.Pos.x;
    d.Y = obj.Pos.y;
    d.DrillRadius = obj.Size2;
    d.OuterRadius = obj.Size1;
    d.Form = obj.Form;
    d.Layer = obj.Layer;
    d.Clearance = obj.Clearance;
    d.Via = obj.Via;
    return d;
}

TTrackData GetTrackData(const TObjekt& obj)
{
    TTrackData d;
    d.Width = obj.Width;
    d.Layer = obj.Layer;
    // Points into the element, so the result must not outlive it or be kept while its list is
    // replaced.
    d.Points = &obj.Points;
    d.Clearance = obj.Clearance;
    return d;
}

namespace {

// What every initialiser sets.
void InitCommon(TObjekt& obj, uint8_t kind, uint8_t layer)
{
    // Fields not set here or by the calling initialiser, such as ComponentId, keep their old
    // value, which is why a fresh element is expected.
    obj.Kind = kind;
    obj.Layer = layer;
    obj.Selected = 0;
    obj.Autorouted = 0;
    obj.KeepOut = 0;
    obj.Printing = 0;
    obj.Text.clear();
    obj.Name.clear();
    obj.Groups.clear();
}

void InitThermal(TObjekt& obj, int32_t spokes)
{
    obj.Spokes = spokes;
    obj.Param = 100;
    // The marker declares the spoke fields valid although thermals start switched off.
    obj.ThermalMarker = ThermalMarkerValid;
    obj.Thermal = 0;
}

}  // namespace

void InitTrack(TObjekt& obj, int32_t width, uint8_t layer)
{
    InitCommon(obj, KindTrack, layer);
    obj.Width = width;
    obj.Points.clear();
    obj.StartPad = nullptr;
    obj.EndPad = nullptr;
    obj.SolderMask = 0;
    obj.Form = 0;
}

void InitZone(TObjekt& obj, int32_t outlineWidth, uint8_t layer)
{
    InitCommon(obj, KindZone, layer);
    obj.Width = outlineWidth;
    obj.Points.clear();
    obj.Closed = 1;
    obj.Thermal = 0;
    obj.AutoHatch = 1;
    obj.Param = outlineWidth;
    obj.SolderMask = 0;
}

void InitPad(TObjekt& obj, TFPoint centre, uint8_t layer, double outerRadius, double drillRadius, uint8_t shape)
{
    InitCommon(obj, KindPad, layer);
    obj.Pos = centre;
    obj.Size1 = static_cast<float>(outerRadius);
    obj.Size2 = static_cast<float>(drillRadius);
    obj.Form = shape;
    // The outline is computed once from centre, radius and shape. Code that later changes Pos,
    // Size1 or Form must rebuild it.
    obj.Points = PadShapePoints(centre, 0, outerRadius, shape);
    obj.Via = 0;
    obj.Links.clear();
    obj.SolderMask = 1;
    InitThermal(obj, 0x55555555);  // the default spokes on all four copper layers
    obj.Fill = 0;
}

void InitSmdPad(TObjekt& obj, TFPoint centre, int32_t sizeX, int32_t sizeY, uint8_t layer)
{
    InitCommon(obj, KindSmdPad, layer);
    obj.Pos = centre;
    obj.Size1 = static_cast<float>(sizeX);
    obj.Size2 = static_cast<float>(sizeY);
    const std::array<TFPoint, 4> c = SmdCorners(centre, sizeX, sizeY);
    obj.Points.assign(c.begin(), c.end());
    obj.Links.clear();
    obj.SolderMask = 1;
    // An SMD pad lies on one layer, so only the low byte of Spokes is used, while InitPad fills
    // all four bytes with the same 0x55.
    InitThermal(obj, DefaultSpokeBits);
}

void InitRing(TObjekt& obj, TFPoint centre, int32_t outerRadius, int32_t innerRadius, uint8_t layer)
{
    InitCommon(obj, KindRing, layer);
    obj.Pos = centre;
    obj.Size1 = static_cast<float>(outerRadius);
    obj.Size2 = static_cast<float>(innerRadius);
    obj.Form = 0;
    obj.Spokes = 0;  // start angle
    obj.Width = 0;   // stop angle: equal angles make a full circle
    obj.Fill = 0;
    obj.Points.clear();
    obj.SolderMask = 0;
}

void InitText(TObjekt& obj, TFPoint origin, const QString& text, int32_t rotation, int32_t height,
              int32_t thickness, int32_t style, uint8_t layer, bool mirroredH, bool mirroredV)
{
    InitCommon(obj, KindText, layer);
    obj.Pos = origin;
    obj.Text = text;
    obj.Param = rotation;
    obj.Size1 = static_cast<float>(height);
    obj.Size2 = static_cast<float>(thickness);
    obj.Width = style;
    // A text has no thermals or hatching, so these two fields carry its mirror flags.
    obj.Thermal = mirroredH ? 1 : 0;
    obj.AutoHatch = mirroredV ? 1 : 0;
    obj.Form = 0;
    // Must not be 0: once the text becomes a component label, Fill 0 would hide it.
    obj.Fill = 1;
    obj.Points.clear();
    // Without strokes the text counts as empty for IsEmptyVectorText until they are generated.
    obj.Strokes.Clear();
    obj.SolderMask = 0;
}

bool IsOctagonShape(uint8_t form) { return form == PadOctagon || form == PadOctagonX || form == PadOctagonY; }

int32_t OutermostGroup(const TObjekt& obj) { return obj.Groups.empty() ? 0 : obj.Groups.back(); }

bool IsViaPad(const TObjekt& obj) { return obj.Kind == KindPad && obj.Via && IsCopperLayer(obj.Layer); }

bool IsBareHole(const TObjekt& obj)
{
    // Compared in whole units, so a drill radius of 4000 and an outer radius of 4000.4 leave no
    // copper ring and count as a bare hole.
    return obj.Kind == KindPad && num::rnd(obj.Size2) >= num::rnd(obj.Size1);
}

bool HasMaskOpening(const TObjekt& obj)
{
    // A plain pad needs an outer layer (1 or 3), but a via opens the mask even when its own layer
    // is 5 or 6.
    return obj.SolderMask && (obj.Layer == 1 || obj.Layer == 3 || IsViaPad(obj)) && !IsBareHole(obj);
}

bool IsMaskOnlyZone(const TObjekt& obj)
{
    return obj.Kind == KindZone && (obj.Layer == 1 || obj.Layer == 3) && obj.MaskOnly;
}

bool IsCopperKeepOut(const TObjekt& obj) { return IsCopperLayer(obj.Layer) && obj.KeepOut; }

// The kind test is essential, since Form 1 on a pad means PadRound. On a text the two low bits are
// independent, so Form 3 is identifier and value label at once.
bool IsComponentIdText(const TObjekt& obj) { return obj.Kind == KindText && (obj.Form & 1); }

bool IsComponentValueText(const TObjekt& obj) { return obj.Kind == KindText && (obj.Form & 2); }

bool IsComponentLabelText(const TObjekt& obj) { return IsComponentIdText(obj) || IsComponentValueText(obj); }

bool IsHiddenComponentText(const TObjekt& obj) { return IsComponentLabelText(obj) && obj.Fill == 0; }

bool IsEmptyVectorText(const TObjekt& obj)
{
    // Only the first stroke is examined, and Empty must be tested before it is accessed.
    return obj.Kind == KindText && (obj.Strokes.Empty() || obj.Strokes[0]->Points.empty());
}

bool ThermalOnActiveLayer(const TObjekt& obj)
{
    if ((obj.Kind != KindPad && obj.Kind != KindSmdPad) || !obj.Thermal)
        return false;
    const int active = G.ActiveLayer;
    // The range test protects the index: layers 1 to 7 map to entries 0 to 6.
    if (active < 1 || active > 7 || !G.AutoMasse[size_t(active - 1)])
        return false;
    // A via reaches every copper layer, so its own layer need not be the active one.
    return IsViaPad(obj) || obj.Layer == active;
}

}  // namespace plq
