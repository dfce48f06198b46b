// The rulers and the status-bar numbers: tick steps, labels, grid and zoom
// texts, wheel steps, and painting a ruler.
#include "wirla/window/rulers.h"

#include "wirla/page/snapping.h"

#include "platform/canvas.h"
#include "platform/format.h"
#include "platform/language.h"
#include "platform/numeric.h"

#include <QLocale>

#include <algorithm>
#include <array>
#include <cmath>

namespace wirla {

namespace {
// Turns the view state of a page into ruler ticks and status bar texts, and paints the rulers.
// RulerScale picks a step that is wide enough on screen, RulerTicks walks the multiples of that
// step across the visible stretch, and PaintRuler draws the ticks it gets back. The computing
// functions depend on their arguments and, for number texts, on the default locale. The painting
// helpers set up a fresh brush or pen on each call, so they do not depend on what was drawn
// before.
constexpr std::array<int, 14> kSteps{1, 2, 10, 20, 100, 200, 1000, 2000, 10000, 20000, 100000, 200000, 1000000, 2000000};

// The next multiple of q above v (towards larger values).
int64_t nextMultiple(int64_t v, int64_t q)
{
    // The remainder takes the sign of v, so both sides of zero move upwards: with q = 10, 13
    // becomes 20 and -13 becomes -10. An exact multiple stays as it is.
    const int64_t r = v % q;
    return r > 0 ? v - r + q : v - r;
}
}  // namespace

TRulerScale RulerScale(double zoom, double scale)
{
    TRulerScale r;
    const double s = scale > 0 ? scale : 1;
    const double pxPerUnit = zoom / s * 10;  // pixels per drawing unit
    // The smallest step that puts ticks about 12 pixels apart. At zoom 0.3 and scale 1 a unit
    // takes 3 pixels, so c is 4, the step becomes 10 and ticks stand 30 pixels apart.
    const int64_t c = pxPerUnit > 0 ? num::rndClamp(12 / pxPerUnit) : kSteps.back();
    r.Step = kSteps.back();
    // Takes the first entry that is large enough, so kSteps must stay in ascending order. If none
    // is, the largest one set above remains.
    for (int q : kSteps)
        if (q >= c) {
            r.Step = q;
            break;
        }
    r.TickPixels = num::rndClamp(r.Step * pxPerUnit);
    r.Fine = r.Step == 1 && s < 1 && r.TickPixels > 80 ? 10 : 1;
    return r;
}

std::vector<TRulerTick> RulerTicks(const TRulerView& view)
{
    std::vector<TRulerTick> ticks;
    // Also keeps the divisions by Zoom below from dividing by zero.
    if (view.Zoom <= 0 || view.Length <= 0)
        return ticks;
    const double s = view.Scale > 0 ? view.Scale : 1;
    const TRulerScale rs = RulerScale(view.Zoom, s);
    const int64_t q = rs.Step, g = rs.Fine;
    // Millimetres of the page relative to the zero point, then drawing units of 1/g.
    int64_t first = num::rndClamp(view.Scroll / (view.Zoom * 10) - view.Origin / 10);
    int64_t last = num::rndClamp(view.Length / (view.Zoom * 10)) + first;
    first = num::rndClamp(double(first) * s * double(g));
    last = num::rndClamp(double(last) * s * double(g));
    // A ruler that begins exactly at zero gets no tick for zero; one that begins at a negative
    // value passes through it and does.
    if (first == 0)
        first = 1;
    const QLocale locale;
    // From here v and q both count in 1/g units. Only the first value may need aligning, since
    // adding q to a multiple gives the next multiple.
    for (int64_t v = first; v < last;) {
        if (v % q != 0) {
            v = nextMultiple(v, q);
            continue;
        }
        TRulerTick t;
        // Reverses the conversion above, from drawing units back to pixels, and adds a fixed 2
        // pixels. With zoom 0.3, scale 1, origin 0 and scroll 300, v = 100 lands on pixel 2.
        t.Pos = num::rndClamp((double(v) / s / double(g) + view.Origin / 10) * view.Zoom * 10) - view.Scroll + 2;
        t.Value = int(v);
        // TickPixels spans a whole unit, so it is compared with 40 pixels for each of the g parts.
        // At 100 pixels and g = 10 this fails, and every fifth tick is long, which labels 0.5, 1
        // and so on.
        t.Long = rs.TickPixels > 40 * g || v % (5 * q) == 0;
        // The absolute value makes labels count upwards on both sides of the zero point.
        if (t.Long)
            t.Label = FormatLength(std::abs(double(v) / double(g)), s, false).left(10);
        ticks.push_back(t);
        v += q;
    }
    return ticks;
}

namespace {
void fillBackground(pf::Canvas& c, QSize size, bool white)
{
    c.brush() = pf::Brush();
    c.brush().color = white ? pf::clWhite : pf::clBtnFace;
    c.fillRect(0, 0, size.width(), size.height());
}

void line(pf::Canvas& c, int x1, int y1, int x2, int y2, pf::TColor color)
{
    c.pen() = pf::Pen();
    c.pen().color = color;
    c.moveTo(x1, y1);
    c.lineTo(x2, y2);
}
}  // namespace

void PaintRuler(pf::Canvas& c, QSize size, bool horizontal, const TRulerView& view, const QString& unitName,
                bool white, bool hasPage)
{
    fillBackground(c, size, white);
    const int w = size.width(), h = size.height();
    if (horizontal) {
        line(c, 0, 0, w, 0, pf::clGray);
        line(c, 0, 1, w, 1, pf::clWhite);
    } else {
        line(c, 0, 0, 0, h, pf::clGray);
        line(c, 1, 0, 1, h, pf::clWhite);
    }
    // The edge lines are already drawn at this point; ticks, labels and the unit need a page.
    if (!hasPage)
        return;
    pf::Font f;
    f.name = QStringLiteral("Arial");
    f.height = horizontal ? 14 : 12;
    f.escapement = horizontal ? 0 : 900;
    f.color = pf::clBlack;
    c.setFont(f);
    c.brush().style = pf::BrushStyle::Clear;
    c.setTextAlign(pf::TextAlign::Left | pf::TextAlign::Top);
    const int inner = horizontal ? h : w;
    const QString unit = (QLatin1Char(' ') + unitName + QLatin1Char(' ')).left(10);
    // A number running into the unit at the far end would read as one text.
    const int labelEnd = (horizontal ? w : h) - c.textWidth(unit);
    for (const TRulerTick& t : RulerTicks(view)) {
        const int len = t.Long ? 7 : 3;
        if (horizontal)
            line(c, t.Pos, inner - len, t.Pos, inner, pf::clBlack);
        else
            line(c, inner - len, t.Pos, inner, t.Pos, pf::clBlack);
        if (t.Label.isEmpty())
            continue;
        const int tw = c.textWidth(t.Label);
        // The label is centred on its tick. At position 5 a 20 pixel label would start at -5 and
        // is left out, while the tick itself is already drawn.
        if (t.Pos - tw / 2 <= 0 || t.Pos - tw / 2 + tw > labelEnd)
            continue;
        if (horizontal)
            c.textOut(t.Pos - tw / 2 + 1, 2, t.Label);
        else
            c.textOut(3, t.Pos + tw / 2, t.Label);
    }
    if (horizontal)
        c.textOut(w - c.textWidth(unit), 2, unit);
    else
        c.textOut(3, h, unit);
}

void PaintRulerCorner(pf::Canvas& c, QSize size, bool white)
{
    fillBackground(c, size, white);
    line(c, 0, 0, size.width(), 0, pf::clGray);
    line(c, 0, 0, 0, size.height(), pf::clGray);
    // Starts one pixel further in than the grey lines so that it does not paint over them.
    line(c, 1, 1, size.width(), 1, pf::clWhite);
    line(c, 1, 1, 1, size.height(), pf::clWhite);
}

// Compares x rounded at one digit with x rounded at the next. For 2.5 the tenths agree (25 * 10 =
// 250), giving 1; for 3 the whole numbers already agree, giving 0.
int GridDecimals(double x)
{
    if (int64_t(num::rndf(x)) * 10 == int64_t(num::rndf(x * 10)))
        return 0;
    if (int64_t(num::rndf(x * 10)) * 10 == int64_t(num::rndf(x * 100)))
        return 1;
    return 2;
}

QString GridStepText(int32_t step, double scale, const QString& unitName)
{
    // Tenths of a millimetre become millimetres and are then scaled: step 10 at 1:50 gives 50. The
    // unit name is appended without converting the number.
    const double x = step / 10.0 * scale;
    const QLocale locale;
    const QString number = pf::FloatToStrF(x, pf::FloatFormat::Fixed, 15, GridDecimals(x), &locale).left(20);
    return (number + QLatin1Char(' ') + unitName).left(20);
}

QString GridLabel(int32_t step, double scale, const QString& unitName, int language)
{
    return pf::Tr3(language, "Raster: ", "Grid:     ", "Grille:    ") + GridStepText(step, scale, unitName);
}

QString ZoomLabel(double zoom)
{
    const QLocale locale;
    return QStringLiteral("Zoom:   ") + pf::FloatToStrF(zoom * 3.33, pf::FloatFormat::Fixed, 15, 2, &locale);
}

// One notch multiplies or divides by 1.2, and the last one stops at the limit. A zoom already at
// or beyond the limit in the wheel's direction is returned unchanged.
float WheelZoom(float zoom, bool up)
{
    if (up)
        return zoom < kMaxZoom ? std::min(float(zoom * 1.2), kMaxZoom) : zoom;
    return zoom > kMinZoom ? std::max(float(zoom / 1.2), kMinZoom) : zoom;
}

// The page size is multiplied by 10 to get 0.1 mm, so a width of 210 gives 2100. Tags other than
// 2, 3 and 4 mean the top left corner.
TFloatPoint OriginCorner(int tag, const TPage& page)
{
    const float w = float(page.PageWidth) * 10, h = float(page.PageHeight) * 10;
    switch (tag) {
    case 2: return {0, h};
    case 3: return {w, 0};
    case 4: return {w, h};
    default: return {0, 0};
    }
}

}  // namespace wirla
