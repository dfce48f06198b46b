/*
 * Resets the project and state, then builds small boards directly in the shared object list, in
 * units of 1/10000 mm. LoadDrillBoard starts from LoadEmptyBoard and fills it through AddPad and
 * AddTrack, which append to that list and return pointers it owns. A loader should therefore run
 * first, and a test may add more objects after it.
 */
#include "cam_fixture.h"

#include "platiq/model/platine.h"
#include "platiq/model/view_state.h"

using namespace plq;

namespace cam_fixture {

void LoadEmptyBoard()
{
    ResetProject();
    ResetState();
    AddPlatine(QStringLiteral("Drills"), BoardWidth, BoardHeight);
    // The board spans y from -400000 to 0, so its lower left corner has a negative y.
    G.Nullpunkt = {0, -BoardHeight};
}

TObjekt* AddPad(double x, double y, double outerRadius, double drillRadius, uint8_t layer)
{
    auto o = NewObjekt();
    InitPad(*o, MakeFPoint(x, y), layer, outerRadius, drillRadius, PadRound);
    o->Clearance = 4000;
    return G.Objekte.Add(std::move(o));
}

TObjekt* AddTrack(std::initializer_list<std::pair<double, double>> points, int32_t width, uint8_t layer)
{
    auto o = NewObjekt();
    InitTrack(*o, width, layer);
    for (auto [x, y] : points)
        o->Points.push_back(MakeFPoint(x, y));
    o->Clearance = 4000;
    return G.Objekte.Add(std::move(o));
}

void LoadDrillBoard()
{
    LoadEmptyBoard();
    const double y0 = -BoardHeight;
    for (int i = 0; i < 8; ++i) {
        // Two rows of four pads, alternating layers: i = 5 gives x 180000, y0 + 300000 and layer
        // 3.
        const double x = 80000 + (i % 4) * 100000;
        const double y = y0 + (i < 4 ? 100000 : 300000);
        AddPad(x, y, 9000, 4000, i % 2 ? 3 : 1);
    }
    TObjekt* via = AddPad(230000, y0 + 200000, 6000, 3000);
    via->Via = 1;
    via = AddPad(330000, y0 + 200000, 6000, 3000);
    via->Via = 1;
    AddPad(130000, y0 + 200000, 10000, 5000);
    AddPad(430000, y0 + 200000, 25000, 15000);
    AddTrack({{80000, y0 + 100000}, {180000, y0 + 100000}, {230000, y0 + 200000}}, 5000, 1);
    AddTrack({{280000, y0 + 300000}, {380000, y0 + 300000}}, 8000, 1);
    AddTrack({{180000, y0 + 300000}, {180000, y0 + 150000}, {330000, y0 + 200000}}, 5000, 3);
    AddTrack({{10000, y0 + 10000}, {490000, y0 + 10000}, {490000, y0 + 390000}, {10000, y0 + 390000},
              {10000, y0 + 10000}},
             2000, 7);
}

}  // namespace cam_fixture
