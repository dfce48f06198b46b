/*
 * Gives the model tests a fresh start and ready-made board elements. The fixture resets the
 * program-wide state before and after each test, and the element builders fill a new element
 * through its Init function, then set what that call does not take, such as vertices, arc angles
 * or strokes. They return a unique_ptr, which a test keeps for itself or hands to a list with Add.
 */
#pragma once
// Shared set-up and element builders of the board model tests.
#include "platiq/model/geometry.h"
#include "platiq/model/objekt.h"
#include "platiq/model/view_state.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Every test starts from the state of a fresh program start.
class ModelTest : public ::testing::Test {
protected:
    void SetUp() override { plq::ResetState(); }
    // Resets again so that global flags set by a test do not reach a later one, whatever its
    // fixture.
    void TearDown() override { plq::ResetState(); }
};

namespace mt {

inline plq::TFPoint P(double x, double y) { return plq::MakeFPoint(x, y); }

inline std::unique_ptr<plq::TObjekt> Pad(double x, double y, double outer, double drill, uint8_t shape = plq::PadRound,
                                         uint8_t layer = 1)
{
    auto o = plq::NewObjekt();
    plq::InitPad(*o, P(x, y), layer, outer, drill, shape);
    return o;
}

inline std::unique_ptr<plq::TObjekt> Smd(double x, double y, int32_t sx, int32_t sy, uint8_t layer = 1)
{
    auto o = plq::NewObjekt();
    plq::InitSmdPad(*o, P(x, y), sx, sy, layer);
    return o;
}

inline std::unique_ptr<plq::TObjekt> Track(std::vector<plq::TFPoint> points, int32_t width = 2000, uint8_t layer = 1)
{
    auto o = plq::NewObjekt();
    plq::InitTrack(*o, width, layer);
    o->Points = std::move(points);
    return o;
}

inline std::unique_ptr<plq::TObjekt> Zone(std::vector<plq::TFPoint> points, int32_t width = 2000, uint8_t layer = 1)
{
    auto o = plq::NewObjekt();
    plq::InitZone(*o, width, layer);
    o->Points = std::move(points);
    return o;
}

// start and stop in thousandths of a degree.
inline std::unique_ptr<plq::TObjekt> Ring(double x, double y, int32_t outer, int32_t inner, int32_t start = 0,
                                          int32_t stop = 0, uint8_t layer = 1)
{
    auto o = plq::NewObjekt();
    plq::InitRing(*o, P(x, y), outer, inner, layer);
    // A ring keeps its start angle in Spokes and its stop angle in Width: 90 degrees is 90000. The
    // default, 0 for both, makes a full ring.
    o->Spokes = start;
    o->Width = stop;
    return o;
}

// A vector text with one stroke per given polyline.
inline std::unique_ptr<plq::TObjekt> Text(double x, double y, std::vector<std::vector<plq::TFPoint>> strokes,
                                          int32_t rotation = 0, uint8_t layer = 2)
{
    auto o = plq::NewObjekt();
    plq::InitText(*o, P(x, y), "AB", rotation, 20000, 1, 1, layer, false, false);
    // Each stroke is a track element held in the text's own list, 1500 wide and on the text's
    // layer.
    for (auto& s : strokes)
        o->Strokes.Add(Track(std::move(s), 1500, layer));
    return o;
}

}  // namespace mt
