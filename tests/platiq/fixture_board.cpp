#include "fixture_board.h"

#include "platiq/model/geometry.h"
#include "platiq/model/view_state.h"

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace fixture {

using namespace plq;

namespace {

constexpr double Mm = 10000;

TFPoint At(double xMm, double yMm) { return MakeFPoint(xMm * Mm, -yMm * Mm); }

std::vector<TFPoint> Path(std::initializer_list<std::pair<double, double>> mm)
{
    std::vector<TFPoint> v;
    for (const auto& [x, y] : mm)
        v.push_back(At(x, y));
    return v;
}

TObjekt* Add(TObjektList& list, std::unique_ptr<TObjekt> o)
{
    o->Clearance = 4000;
    return list.Add(std::move(o));
}

TObjekt* Pad(TObjektList& list, double x, double y, double outer, double drill, uint8_t shape, uint8_t layer)
{
    auto o = NewObjekt();
    InitPad(*o, At(x, y), layer, outer * Mm, drill * Mm, shape);
    return Add(list, std::move(o));
}

TObjekt* Smd(TObjektList& list, double x, double y, double sx, double sy, uint8_t layer)
{
    auto o = NewObjekt();
    InitSmdPad(*o, At(x, y), int32_t(sx * Mm), int32_t(sy * Mm), layer);
    return Add(list, std::move(o));
}

TObjekt* Track(TObjektList& list, std::vector<TFPoint> pts, double width, uint8_t layer)
{
    auto o = NewObjekt();
    InitTrack(*o, int32_t(width * Mm), layer);
    o->Points = std::move(pts);
    return Add(list, std::move(o));
}

TObjekt* Zone(TObjektList& list, std::vector<TFPoint> pts, double width, uint8_t layer)
{
    auto o = NewObjekt();
    InitZone(*o, int32_t(width * Mm), layer);
    o->Points = std::move(pts);
    return Add(list, std::move(o));
}

TObjekt* Ring(TObjektList& list, double x, double y, double outer, double inner, double start, double stop,
              uint8_t layer)
{
    auto o = NewObjekt();
    InitRing(*o, At(x, y), int32_t(outer * Mm), int32_t(inner * Mm), layer);
    o->Spokes = int32_t(start * 1000);
    o->Width = int32_t(stop * 1000);
    return Add(list, std::move(o));
}

// A vector text whose strokes are given directly (letters drawn by hand), so
// that the board does not depend on the font tables.
TObjekt* Text(TObjektList& list, double x, double y, const QString& text, uint8_t layer,
              std::initializer_list<std::vector<TFPoint>> strokes)
{
    auto o = NewObjekt();
    InitText(*o, At(x, y), text, 0, 15000, 1, 1, layer, false, false);
    for (const auto& s : strokes) {
        auto t = NewObjekt();
        InitTrack(*t, 1500, layer);
        t->Points = s;
        o->Strokes.Add(std::move(t));
    }
    return Add(list, std::move(o));
}

}  // namespace

void BuildMixedBoard(TObjektList& list)
{
    // Board outline.
    Track(list, Path({{0.5, 0.5}, {59.5, 0.5}, {59.5, 39.5}, {0.5, 39.5}, {0.5, 0.5}}), 0.2, 7);

    // Zones: solid, hatched (1 mm pitch), keep-out on the ground-plane layer,
    // mask-only.
    Zone(list, Path({{3, 19}, {13, 19}, {13, 29}, {3, 29}}), 0.2, 1);
    TObjekt* hatched = Zone(list, Path({{16, 19}, {26, 19}, {26, 29}, {21, 25}, {16, 29}}), 0.3, 1);
    hatched->Thermal = 1;
    hatched->AutoHatch = 0;
    hatched->Param = 10000;
    TObjekt* keepOut = Zone(list, Path({{29, 31}, {37, 31}, {37, 37}, {29, 37}}), 0.2, 3);
    keepOut->KeepOut = 1;
    TObjekt* maskOnly = Zone(list, Path({{40, 19}, {47, 19}, {47, 27}, {40, 27}}), 0.2, 1);
    maskOnly->MaskOnly = 1;

    // The nine pad shapes on the top copper, then a via and a bare hole.
    for (int shape = 1; shape <= 9; ++shape)
        Pad(list, 4.0 + (shape - 1) * 5.0, 5, 0.8, 0.4, uint8_t(shape), 1);
    TObjekt* via = Pad(list, 49, 5, 0.6, 0.3, 1, 1);
    via->Via = 1;
    via->SolderMask = 0;
    Pad(list, 54, 5, 0.4, 0.4, 1, 1);

    // SMD pads, one turned by 30 degrees.
    Smd(list, 5, 12, 2, 1, 1);
    TObjekt* turned = Smd(list, 10, 12, 2, 1, 1);
    {
        const double saved = G.RotationAngle;
        G.RotationAngle = 30;
        RotateObjekt(*turned, At(10, 12));
        G.RotationAngle = saved;
    }

    // Tracks: a round-ended polyline joining the two SMD pads' row to a pad,
    // a square-ended track on the bottom copper and a dot.
    Track(list, Path({{15, 12}, {25, 12}, {30, 16}}), 0.4, 1);
    TObjekt* square = Track(list, Path({{15, 15}, {27, 15}}), 1.0, 3);
    square->Form = 3;
    Track(list, Path({{34, 12}, {34, 12}}), 1.0, 1);

    // Rings: a full ring on the silkscreen, an arc and a filled arc.
    Ring(list, 52, 15, 3, 2.4, 0, 0, 2);
    TObjekt* arc = Ring(list, 52, 23, 3, 2.4, 0, 270, 1);
    TObjekt* chord = Ring(list, 52, 32, 3, 2.6, 30, 200, 3);
    chord->Fill = 1;

    // Thermal relief on the bottom copper, whose ground plane is on.
    TObjekt* t1 = Pad(list, 6, 35, 1.0, 0.4, 1, 3);
    t1->Thermal = 1;
    TObjekt* t2 = Pad(list, 12, 35, 1.0, 0.4, 3, 3);
    t2->Thermal = 1;
    t2->Spokes = 0xAAAAAAAA;
    TObjekt* t3 = Smd(list, 19, 35, 3, 1.5, 3);
    t3->Thermal = 1;
    TObjekt* t4 = Pad(list, 25, 35, 0.8, 0.4, 4, 3);  // a rubber band leads here from t1
    t1->Links.push_back(t4);
    t4->Links.push_back(t1);

    // Texts: silkscreen "LT" and a component's identifier label.
    Text(list, 40, 32, "LT", 2,
         {Path({{40, 30}, {40, 34}, {42, 34}}), Path({{43, 30}, {46, 30}}), Path({{44.5, 30}, {44.5, 34}})});
    TObjekt* label = Text(list, 40, 37, "IC", 2, {Path({{40, 36}, {40, 38}}), Path({{41.5, 36}, {41.5, 38}})});
    label->Form = 1;
    label->ComponentId = 1;
    label->PlaceSet = 1;
    t1->ComponentId = 1;
    t2->ComponentId = 1;

    // One selected element: the arc shows its handles.
    arc->Selected = 1;
    (void)keepOut;
    (void)maskOnly;
}

void LoadMixedBoard()
{
    G.Objekte.Clear();
    BuildMixedBoard(G.Objekte);
    G.PlatineWidth = MixedBoardWidth;
    G.PlatineHeight = MixedBoardHeight;
    G.Nullpunkt = {0, -MixedBoardHeight};
    G.ActiveLayer = 3;
    G.AutoMasse = {0, 0, 1, 0, 0, 0, 0};
}

}  // namespace fixture
