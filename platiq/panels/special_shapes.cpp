/*
 * Turns shape descriptions in millimetres into board elements, at 10000 units to the millimetre
 * and with y pointing upwards, and adds them to the caller's list. The polygon, spiral and frame
 * builders don't depend on each other; they share small helpers that add an element first and then
 * fill in its points or strokes. The frame takes its origin at the top left corner, so its y
 * values run from 0 down to minus the height. No state is kept here between calls.
 */
#include "platiq/panels/special_shapes.h"

#include "platform/numeric.h"
#include "platiq/model/geometry.h"
#include "platiq/model/outline.h"
#include "platiq/model/vector_text.h"
#include "platiq/model/view_state.h"

#include <cmath>
#include <cstdlib>

namespace plq {

namespace {

constexpr double Pi = 3.1415926535897932385;

TObjekt* AddTrack(TObjektList& out, int32_t width, uint8_t layer, int32_t clearance)
{
    TObjekt* t = out.Add(NewObjekt());
    InitTrack(*t, width, layer);
    t->Clearance = clearance;
    return t;
}

void AddLine(TObjektList& out, TFPoint a, TFPoint b, int32_t width, uint8_t layer, int32_t clearance = 0)
{
    TObjekt* t = AddTrack(out, width, layer, clearance);
    AddObjektPoint(*t, a);
    AddObjektPoint(*t, b);
}

TFPoint P(double x, double y) { return MakeFPoint(x, y); }

bool FirstBand(TFrameBands b) { return b == TFrameBands::First || b == TFrameBands::Both; }
bool SecondBand(TFrameBands b) { return b == TFrameBands::Second || b == TFrameBands::Both; }

// A reference label centred in the cell (left, right, lower, upper).
void AddLabel(TObjektList& out, const QString& text, uint8_t layer, double l, double r, double b, double t)
{
    // The text is built at the origin, measured, and only then moved, because its size is known
    // only once its strokes exist. b must be the lower edge: the centre is taken as b plus half
    // the cell height. Half a stroke width is added both ways, and a text without strokes adds 0.
    TObjekt* label = out.Add(NewObjekt());
    InitText(*label, TFPoint{}, text, 0, num::rnd(FrameBand * 0.6), 1, 1, layer, false, false);
    BuildTextStrokes(*label, false);
    const TRect bounds = ObjektOutlineBounds(*label);
    const double wt = std::abs(double(bounds.Right) - bounds.Left);
    const double ht = std::abs(double(bounds.Bottom) - bounds.Top);
    const double stroke = label->Strokes.Empty() ? 0 : label->Strokes[0]->Width;
    MoveObjekt(*label, l + (r - l) / 2 - wt / 2 + stroke / 2, b + std::abs(t - b) / 2 - ht / 2 + stroke / 2);
}

}  // namespace

// Corners run counterclockwise from the offset angle. With n = 6, 12 mm and no offset, corner 0 is
// (120000, 0) and corner 1, at 60 degrees, is (60000, 103923). n must not be 0; i = n comes round
// to corner 0 again, which closes the outline track.
TPoint PolygonCorner(int i, int n, double radiusMm, double angleOffset)
{
    const double a = (360.0 / n * i + angleOffset) * Pi / 180;
    return TPoint{num::rnd(std::cos(a) * radiusMm * 10000), num::rnd(std::sin(a) * radiusMm * 10000)};
}

void BuildPolygon(const TPolygonShape& s, uint8_t layer, int32_t clearance, TObjektList& out)
{
    const int n = s.Corners;
    if (n < 1)
        return;
    const int32_t width = num::rnd(s.WidthMm * 10000);
    TObjekt* outline = out.Add(NewObjekt());
    if (s.Filled)
        InitZone(*outline, width, layer);
    else
        InitTrack(*outline, width, layer);
    outline->Clearance = clearance;
    // The zone closes itself; the track repeats its first corner.
    const int last = s.Filled ? n - 1 : n;
    for (int i = 0; i <= last; ++i)
        AddObjektPoint(*outline, PointToFPoint(PolygonCorner(i, n, s.RadiusMm, s.AngleOffset)));
    if (s.Rays)
        for (int i = 0; i < n; ++i)
            AddLine(out, TFPoint{}, PointToFPoint(PolygonCorner(i, n, s.RadiusMm, s.AngleOffset)), width, layer,
                    clearance);
}

void BuildSpiral(const TSpiralShape& s, uint8_t layer, int32_t clearance, TObjektList& out)
{
    // The spiral is made of whole quarters: 6 turns give 24 arcs or sides.
    const int q = num::rnd(s.Turns * 4);
    const double halfWidth = s.WidthMm * 5000;
    if (!s.Square) {
        // b is a quarter of the pitch: each arc's centre steps by it so that
        // the next, larger arc starts where this one ends.
        const int32_t b = num::rnd((s.DistanceMm + s.WidthMm) * 2500);
        int64_t r = std::abs(num::rnd(s.StartRadiusMm * 5000 - b / 2.0));
        double cx = 0, cy = 0;
        for (int k = 1; k <= q; ++k) {
            TObjekt* arc = out.Add(NewObjekt());
            // Ring k covers the quarter from Spokes to Width, in thousandths of a degree: k = 1
            // runs from 0 to 90000, k = 4 from 270000 back to 0. The track width lies half outside
            // and half inside r.
            InitRing(*arc, P(cx, cy), num::rndClamp(r + halfWidth), num::rndClamp(r - halfWidth), layer);
            arc->Spokes = ((k - 1) % 4) * 90000;
            arc->Width = (k % 4) * 90000;
            arc->Clearance = clearance;
            // With the default sizes b is 6000 and r starts at 7000. Arc 1 ends at (0, 7000); the
            // centre then drops to (0, -6000) and r grows to 13000, so arc 2 starts at (0, 7000)
            // too. Changing the step without the radius would tear the arcs apart.
            switch (k % 4) {
            case 1: cy -= b; break;
            case 2: cx += b; break;
            case 3: cy += b; break;
            default: cx -= b; break;
            }
            r += b;
        }
        return;
    }
    // Here b is half the pitch: each side is b longer than the one before, so parallel sides of
    // neighbouring turns lie 2b apart, 24000 for 2 mm distance and 0.4 mm width.
    const int32_t b = num::rnd((s.DistanceMm + s.WidthMm) * 5000);
    int64_t len = std::abs(num::rnd(s.StartRadiusMm * 10000));
    TObjekt* t = AddTrack(out, num::rnd(s.WidthMm * 10000), layer, clearance);
    double x = 0, y = 0;
    AddObjektPoint(*t, P(x, y));
    for (int k = 1; k <= q; ++k) {
        // The last side stops a whole pitch early, level with the turn before. With four sides at
        // the default sizes it is 32000 long instead of 56000 and ends at y = 0, the height of the
        // start.
        if (k == q)
            len -= 2 * int64_t(b);
        switch (k % 4) {
        case 1: x -= len; break;
        case 2: y += len; break;
        case 3: x += len; break;
        default: y -= len; break;
        }
        AddObjektPoint(*t, P(x, y));
        len += b;
    }
}

QString FrameLabel(int number, bool numbers)
{
    if (numbers)
        return QString::number(number);
    // Number 26 gives Z and 27 gives A again. Numbers start at 1; 0 would land on the character
    // before A.
    return QString(QChar(char16_t(((number - 1) % 26) + 65)));
}

void BuildFrame(const TFrameShape& s, uint8_t layer, TObjektList& out)
{
    const double w = num::rnd(s.WidthMm * 10000);
    const double h = num::rnd(s.HeightMm * 10000);
    const double m = FrameBand;
    {
        TObjekt* outline = AddTrack(out, 4000, layer, 0);
        for (const TFPoint p : {P(0, 0), P(w, 0), P(w, -h), P(0, -h), P(0, 0)})
            AddObjektPoint(*outline, p);
    }
    // Both pairs are needed before drawing, since the bands of one direction shorten those of the
    // other and leave the corners free. At 90 mm width with both row bands, columns run from 38100
    // to 861900, so 8 cells are 102975 wide.
    const bool top = FirstBand(s.ColumnBands), bottom = SecondBand(s.ColumnBands);
    const bool left = FirstBand(s.RowBands), right = SecondBand(s.RowBands);
    if (s.ColumnBands != TFrameBands::None) {
        const double x0 = left ? m : 0;
        const double x1 = right ? w - m : w;
        if (top)
            AddLine(out, P(x0, -m), P(x1, -m), 2000, layer);
        if (bottom)
            AddLine(out, P(x0, -h + m), P(x1, -h + m), 2000, layer);
        // The sign only sets the counting direction: -8 labels the first cell 8 and the last one
        // 1. With 0 the band line stays, without cells.
        const int n = std::abs(s.Columns);
        if (n != 0) {
            const double p = (x1 - x0) / n;
            for (int i = 1; i <= n; ++i) {
                const double e = x0 + i * p;
                const QString text = FrameLabel(s.Columns < 0 ? n - i + 1 : i, s.ColumnNumbers);
                if (top) {
                    // Dividers stand only between cells, so n cells get n - 1 of them.
                    if (i < n)
                        AddLine(out, P(e, 0), P(e, -m), 2000, layer);
                    AddLabel(out, text, layer, e - p, e, 1000 - m, -2000);
                }
                if (bottom) {
                    if (i < n)
                        AddLine(out, P(e, -h + m), P(e, -h), 2000, layer);
                    AddLabel(out, text, layer, e - p, e, -h + 2000, -h + m - 1000);
                }
            }
        }
    }
    if (s.RowBands != TFrameBands::None) {
        const double y0 = top ? -m : 0;
        const double y1 = bottom ? -h + m : -h;
        if (left)
            AddLine(out, P(m, y0), P(m, y1), 2000, layer);
        if (right)
            AddLine(out, P(w - m, y0), P(w - m, y1), 2000, layer);
        const int n = std::abs(s.Rows);
        if (n != 0) {
            const double p = std::abs(y1 - y0) / n;
            for (int i = 1; i <= n; ++i) {
                // Rows go downwards, so e is the lower edge of cell i and e + p its upper one, the
                // order AddLabel needs.
                const double e = y0 - i * p;
                const QString text = FrameLabel(s.Rows < 0 ? n - i + 1 : i, s.RowNumbers);
                if (left) {
                    if (i < n)
                        AddLine(out, P(0, e), P(m, e), 2000, layer);
                    AddLabel(out, text, layer, 2000, m - 1000, e, e + p);
                }
                if (right) {
                    if (i < n)
                        AddLine(out, P(w - m, e), P(w, e), 2000, layer);
                    AddLabel(out, text, layer, w - m + 1000, w - 2000, e, e + p);
                }
            }
        }
    }
}

// 6.3 turns become 25.2 quarters, rounded to 25, which is 6.25.
double RoundTurns(double turns) { return num::rndf(turns / 0.25) * 0.25; }

}  // namespace plq
