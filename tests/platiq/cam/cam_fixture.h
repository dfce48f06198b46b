#pragma once
// Small boards for the drill and milling outputs, built in code.
#include "platiq/model/objekt.h"

namespace cam_fixture {

// 50 x 40 mm.
constexpr int32_t BoardWidth = 500000;
constexpr int32_t BoardHeight = 400000;

// A fresh state with one current board of 50 x 40 mm holding: eight round
// pads of 1.8 mm with 0.8 mm drills on copper top and bottom, two vias of
// 0.6 mm, a 1.0 mm and a 3.0 mm hole, tracks joining some pads on both
// sides, and a rectangular board outline on layer 7 one millimetre inside
// the board. The zero point is the board's lower left corner.
void LoadDrillBoard();

// A fresh state with one empty current board of 50 x 40 mm.
void LoadEmptyBoard();

plq::TObjekt* AddPad(double x, double y, double outerRadius, double drillRadius, uint8_t layer = 1);
plq::TObjekt* AddTrack(std::initializer_list<std::pair<double, double>> points, int32_t width, uint8_t layer = 1);

}  // namespace cam_fixture
