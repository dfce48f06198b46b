/*
 * Works out ruler ticks from the zoom and unit in G and draws them along the bottom or right edge
 * of a canvas. RulerTicks converts the zoom to pixels per 1000 ruler units, picks a major and a
 * minor step from that and walks the visible span in minor steps. Both painters use this one list
 * and differ in label placement and in which major ticks they drop near the start.
 */
#include "platiq/editor/rulers.h"

#include "platform/canvas.h"
#include "platform/format.h"
#include "platform/numeric.h"
#include "platiq/model/view_state.h"

#include <QLocale>

#include <cmath>
#include <cstdlib>

namespace plq {

namespace {

int R(double v) { return num::rndClamp(v); }

// Board units per ruler unit: micrometres, or tenths of a mil.
double UnitsPerRulerUnit() { return G.UnitMil ? 25.4 : 10.0; }

// Ticks never come closer than this; a guard against a broken zoom.
constexpr int MaxTicks = 100000;

pf::Pen BlackPen()
{
    pf::Pen pen;
    pen.color = pf::clBlack;
    pen.width = 0;
    return pen;
}

void PrepareCanvas(pf::Canvas& canvas)
{
    canvas.setPen(BlackPen());
    pf::Brush brush;
    brush.style = pf::BrushStyle::Clear;
    canvas.setBrush(brush);
}

pf::Font LabelFont(int height)
{
    pf::Font font;
    font.name = QStringLiteral("Arial");
    font.height = height;
    font.color = pf::clBlack;
    return font;
}

}  // namespace

// Keeps major ticks at least 50 and less than 250 pixels apart for d from 1 to 49999: d = 500
// gives step 100, or 50 pixels, while d = 499 gives step 500, or about 250.
int RulerMajorStep(int d)
{
    if (d >= 50000)
        return 1;
    if (d >= 20000)
        return 5;
    if (d >= 5000)
        return 10;
    if (d >= 2000)
        return 50;
    if (d >= 500)
        return 100;
    if (d >= 200)
        return 500;
    if (d >= 50)
        return 1000;
    if (d >= 20)
        return 5000;
    if (d >= 5)
        return 10000;
    return 50000;
}

// Picks the largest power of ten below the major step: 100 and 50 both give 10, 10 gives 1. A
// major step of 1 has no finer step and gives 1 too.
int RulerMinorStep(int major)
{
    int r = 1;
    for (const int next : {10, 100, 1000, 10000})
        if (major > next)
            r = next;
    return r;
}

std::vector<TRulerTick> RulerTicks(const TRulerPlace& place)
{
    std::vector<TRulerTick> ticks;
    const double z = G.Zoom;
    // Written as a negation so that a NaN zoom is turned away as well.
    if (!(z > 0) || place.Length <= 0)
        return ticks;
    const double f = UnitsPerRulerUnit();
    const int d = R(G.UnitMil ? z * 10000 * 2.54 : z * 10000);
    const int e = RulerMajorStep(d);
    const int r = RulerMinorStep(e);
    const double pixelsPerUnit = z * f;
    // Solves the tick position formula below for the ruler values at the first and last pixel.
    const double a = (0 - place.ViewOffset - place.ZeroPixel) / pixelsPerUnit;
    const double b = (place.Length - place.ViewOffset - place.ZeroPixel) / pixelsPerUnit;
    // Rounding outwards to whole minor steps keeps h a multiple of r, so major ticks, zero
    // included, are hit exactly. The range may reach past the ruler's ends, where the painters
    // clip.
    const int64_t first = static_cast<int64_t>(std::floor(a / r)) * r;
    const int64_t last = static_cast<int64_t>(std::ceil(b / r)) * r + r;
    if ((last - first) / r > MaxTicks)
        return ticks;
    // These major steps hold five minor ones, so there is no middle tick: 50 gets short ticks at
    // 10, 20, 30 and 40. A step of 100 gets a 7 pixel tick at 50 and 3 pixel ticks at the other
    // tens.
    const bool fifths = e == 50 || e == 500 || e == 5000 || e == 50000;
    const QLocale locale;
    const int majorLength = place.Horizontal ? 13 : 15;
    for (int64_t h = first; h <= last; h += r) {
        TRulerTick t;
        t.Pos = R(h * pixelsPerUnit) + place.ZeroPixel + place.ViewOffset;
        if (h % e == 0) {
            t.Major = true;
            t.Length = majorLength;
            const double value = G.UnitMil ? h / 10.0 : h / 1000.0;
            // The vertical ruler shows distances from zero without a sign; the horizontal one
            // keeps the minus.
            t.Label = pf::FloatToStrF(place.Horizontal ? value : std::abs(value), pf::FloatFormat::General, 7, 0,
                                      &locale);
        } else if (fifths) {
            t.Length = (5 * h) % e == 0 ? 3 : 0;
        } else {
            t.Length = (2 * h) % e == 0 ? 7 : (10 * h) % e == 0 ? 3 : 0;
        }
        if (t.Length > 0)
            ticks.push_back(t);
    }
    return ticks;
}

void PaintHorizontalRuler(pf::Canvas& canvas, QSize size, const TRulerPlace& place)
{
    PrepareCanvas(canvas);
    // The unit button sits left of the scale.
    canvas.intersectClipRect(25, 0, size.width(), size.height());
    canvas.setFont(LabelFont(13));
    const int bottom = size.height() - 1;
    for (const TRulerTick& t : RulerTicks(place)) {
        // The first major tick kept, at pixel 23, has its label starting at 27, clear of the clip
        // edge at 25.
        if (t.Major && t.Pos <= 22)
            continue;
        canvas.moveTo(t.Pos, bottom);
        canvas.lineTo(t.Pos, bottom - t.Length);
        if (t.Major)
            canvas.textOut(t.Pos + 4, size.height() - 3 - canvas.textHeight(t.Label), t.Label);
    }
}

void PaintVerticalRuler(pf::Canvas& canvas, QSize size, const TRulerPlace& place)
{
    PrepareCanvas(canvas);
    canvas.intersectClipRect(0, 0, size.width(), size.height());
    pf::Font font = LabelFont(11);
    const int right = size.width() - 1;
    for (const TRulerTick& t : RulerTicks(place)) {
        if (t.Major && t.Pos < 0)
            continue;
        canvas.moveTo(right, t.Pos);
        canvas.lineTo(right - t.Length, t.Pos);
        if (t.Major) {
            // The width of the level text is the height it takes up once turned, so it is measured
            // before the escapement becomes 900 tenths of a degree.
            font.escapement = 0;
            canvas.setFont(font);
            const int width = canvas.textWidth(t.Label);
            // Reading upwards, its start below the tick; above it where the
            // ruler ends too soon (the lowest tick at "Zoom board").
            font.escapement = 900;
            canvas.setFont(font);
            // On a ruler 200 pixels high, a tick at 180 with a 20 pixel label would start at 204,
            // so it starts at 176 instead.
            const int start = t.Pos + width + 4 < size.height() ? t.Pos + width + 4 : t.Pos - 4;
            canvas.textOut(3, start, t.Label);
        }
    }
}

}  // namespace plq
