/*
 * Lays out the pads of a footprint by arithmetic alone: BuildPadPattern converts mm to board units
 * (10000 per mm), works out each position, and hands it with an angle to AddPad, which creates the
 * pad in the caller's list. ApplyPatternDefaults reads the Pattern already set in the parameters,
 * so choose that first. PatternPadCount repeats the loop counts of BuildPadPattern and has to
 * change with them.
 */
#include "platiq/panels/pad_patterns.h"

#include "platform/numeric.h"
#include "platform/scoped_value.h"
#include "platiq/model/geometry.h"
#include "platiq/model/view_state.h"

#include <cmath>

namespace plq {

namespace {

constexpr double TwoPi = 6.283185307179586477;
constexpr double DegreesPerRadian = 57.295779513082320877;

void AddPad(const TPadPatternParams& p, uint8_t layer, double x, double y, double angle, TObjektList& out)
{
    TObjekt* pad = out.Add(NewObjekt());
    const TFPoint at = MakeFPoint(x, y);
    if (!p.Smd) {
        // A round pad looks the same at any angle.
        InitPad(*pad, at, layer, p.XPad * 5000, p.YPad * 5000, PadRound);
    } else {
        // The pad is built unrotated and then turned about its own centre, so it keeps its place.
        // RotateObjekt takes its angle from the shared G.RotationAngle, which is therefore set
        // just for this block.
        InitSmdPad(*pad, at, num::rnd(p.SmdX * 10000), num::rnd(p.SmdY * 10000), layer);
        TFPoint centre = at;
        ObjektCentre(*pad, centre);
        pf::ScopedValue turn(G.RotationAngle, angle);
        RotateObjekt(*pad, centre);
    }
    pad->Clearance = PatternPadClearance;
}

}  // namespace

int PatternPadCount(TPadPattern pattern, int h, int v)
{
    switch (pattern) {
    case TPadPattern::Dip:
    case TPadPattern::TwoCircles:
        return 2 * h;
    case TPadPattern::Quad:
        return 2 * h + 2 * v;
    default:
        return h;
    }
}

// Fields the pattern does not use keep their old values: Sip, for instance, leaves V, X and Y
// alone.
void ApplyPatternDefaults(TPadPatternParams& p)
{
    p.XPad = 1.6;
    p.YPad = 0.8;
    p.SmdX = 0.8;
    p.SmdY = 1.6;
    switch (p.Pattern) {
    case TPadPattern::Sip:
        p.H = 8;
        p.D = 2.54;
        break;
    case TPadPattern::Dip:
        p.H = 8;
        p.D = 2.54;
        p.Y = 2.54;
        break;
    case TPadPattern::Quad:
        p.H = 8;
        p.V = 8;
        p.D = 2.54;
        p.Y = 25.4;
        p.X = 25.4;
        break;
    case TPadPattern::Circle:
        p.H = 16;
        p.D = 25.4;
        break;
    case TPadPattern::TwoCircles:
        p.H = 16;
        p.D = 25.4;
        p.Y = 2.54;
        break;
    }
}

void BuildPadPattern(const TPadPatternParams& p, uint8_t layer, TObjektList& out)
{
    const double pitch = p.D * 10000;
    const int h = p.H, v = p.V;
    switch (p.Pattern) {
    case TPadPattern::Sip:
        for (int a = 0; a < h; ++a)
            AddPad(p, layer, a * pitch, 0, 0, out);
        break;
    case TPadPattern::Dip:
        for (int a = 0; a < h; ++a) {
            AddPad(p, layer, a * pitch, 0, 0, out);
            AddPad(p, layer, a * pitch, p.Y * 10000, 0, out);
        }
        break;
    case TPadPattern::Quad: {
        // Centred so that the left column lies on x = 0 and the bottom row on y = 0.
        const double x = p.X * 10000, y = p.Y * 10000;
        const double cx = x / 2, cy = y / 2;
        // Span from the first to the last pad centre. With 8 pads at 2.54 mm it is 7 * 25400 =
        // 177800, so in a 25.4 mm wide pattern the row starts at 127000 - 88900 = 38100.
        const double lh = (h - 1) * pitch, lv = (v - 1) * pitch;
        for (int a = 0; a < h; ++a) {
            AddPad(p, layer, cx - lh / 2 + a * pitch, cy - y / 2, 0, out);
            AddPad(p, layer, cx - lh / 2 + a * pitch, cy + y / 2, 0, out);
        }
        for (int a = 0; a < v; ++a) {
            AddPad(p, layer, cx - x / 2, cy - lv / 2 + a * pitch, 90, out);
            AddPad(p, layer, cx + x / 2, cy - lv / 2 + a * pitch, 90, out);
        }
        break;
    }
    case TPadPattern::Circle:
    case TPadPattern::TwoCircles: {
        if (h < 1)
            break;
        const double r1 = p.D * 5000;
        // Y is the gap between the circles, not a diameter: D = 25.4 and Y = 2.54 give radii of
        // 127000 and 152400.
        const double r2 = p.Y * 10000 + r1;
        const double step = TwoPi / h;
        for (int a = 0; a < h; ++a) {
            const double phi = a * step;
            // Keeps SMD pads aligned with the radius: the pad at phi = 0 gets 180 degrees, the one
            // at 90 degrees gets 90.
            const double angle = 180 - phi * DegreesPerRadian;
            AddPad(p, layer, std::cos(phi) * r1, std::sin(phi) * r1, angle, out);
            if (p.Pattern == TPadPattern::TwoCircles)
                AddPad(p, layer, std::cos(phi) * r2, std::sin(phi) * r2, angle, out);
        }
        break;
    }
    }
}

}  // namespace plq
