/*
 * Computes which grid rows and columns cross the visible area and draws them as lines or dots.
 * Pitch, zoom and colours come from the global view state G, the rest from the arguments.
 * Positions are worked out in board units, and y is negated on the way to the canvas. The dot
 * branch returns by itself; the code after it draws lines. The canvas is left with the last pen
 * and brush set here.
 */
#include "platiq/editor/grid_paint.h"

#include "platform/canvas.h"
#include "platform/numeric.h"

#include <algorithm>
#include <cmath>

namespace plq {

namespace {

int R(double v) { return num::rndClamp(v); }

pf::Pen GridPen(TColor colour, int width)
{
    pf::Pen pen;
    pen.color = static_cast<pf::TColor>(colour);
    pen.width = width;
    pen.style = pf::PenStyle::Solid;
    pen.mode = pf::PenMode::Copy;
    return pen;
}

void Line(pf::Canvas& c, int x1, int y1, int x2, int y2)
{
    c.moveTo(x1, y1);
    c.lineTo(x2, y2);
}

}  // namespace

void DrawGrid(pf::Canvas& canvas, TPoint origin, QSize size, TPoint scroll, const TGridStyle& style)
{
    if (!style.Visible)
        return;
    const double g = G.Raster;
    const double z = G.Zoom;
    // Written as negated comparisons so that NaN is refused too; both values are divisors or
    // factors in what follows.
    if (!(g > 0) || !(z > 0) || !std::isfinite(g) || !std::isfinite(z))
        return;
    const int n = style.GridMark;
    // The size of one pixel in board units, but at least 1, the smallest step of the integer
    // coordinates: zoom 0.25 gives 4, zoom 2 gives 1.
    double step = 1.0 / z;
    if (step < 1)
        step = 1;
    const int rs = R(step);

    // The origin is split into whole pitches and a remainder. With pitch 100 and origin.x 250, qx
    // is 2 and fx 50, so column 2 lands on 2 * 100 + 50 = 250, the origin itself. With n = 4, mx
    // is 2 and that column is an emphasised one.
    const double qx = std::trunc(origin.x / g);
    const double qy = std::trunc(origin.y / g);
    const double fx = origin.x - qx * g;
    const double fy = origin.y - qy * g;
    int64_t mx = 0;
    int64_t my = 0;
    if (n > 0) {
        mx = static_cast<int64_t>(qx) % n;
        my = static_cast<int64_t>(qy) % n;
    }

    // Normalised because a mapping that flips y can give a box whose top lies below its bottom,
    // which would fail the range tests on the dots. The margin lets marks just outside still draw
    // the part that reaches in.
    QRect clip = canvas.clipBox().normalized();
    const int widen = 2 * rs + 1;
    clip.adjust(-widen, -widen, widen, widen);

    // At zoom 0.05 a step is 20 units, so a pitch of 120 or less draws nothing. Above zoom 1 the
    // limit stays at 6 board units.
    if (6 * step >= g)
        return;

    const double sx = scroll.x;
    const double sy = scroll.y;
    const double w = size.width();
    const double h = size.height();
    const int x0 = R(sx / z) - rs;
    const int x1 = x0 + R(w / z) + 2 * rs;
    const int y0 = R(sy / z) - rs;
    const int y1 = y0 + R(h / z) + 2 * rs;
    // A view above or left of the origin (the macro preview) starts one
    // line further out.
    const auto first = [](double v) { return static_cast<int64_t>(v < 0 ? std::floor(v) : std::trunc(v)); };
    const auto rowsFirst = sy < 0 ? first((sy - 1) / z / g) : static_cast<int64_t>(std::trunc((sy - 1) / z / g));
    const auto rowsLast = static_cast<int64_t>(std::trunc((sy + h) / z / g));
    const auto colsFirst = first(sx / z / g);
    const auto colsLast = static_cast<int64_t>(std::trunc((sx + w + (style.DotGrid ? 0 : 1)) / z / g));
    auto markedRow = [&](int64_t j) { return n > 0 && j % n == -my; };
    auto markedCol = [&](int64_t i) { return n > 0 && i % n == mx; };

    if (style.DotGrid) {
        const TColor colour = G.Colors[11];
        canvas.setPen(GridPen(colour, 0));
        pf::Brush brush;
        brush.color = static_cast<pf::TColor>(colour);
        brush.style = pf::BrushStyle::Solid;
        canvas.setBrush(brush);
        // Moves a coordinate to a whole multiple of the step, so with step 4 a 9 becomes 8.
        auto snap = [step](double v) { return R(R(v / step) * step); };
        const int arm1 = R(2 * step);
        // The forward arm is one step longer because a line leaves out its end pixel: from -2 up
        // to but not including 3 gives two pixels on either side of the centre.
        const int arm2 = R(3 * step);
        const int dot = R(1 / z);
        for (int64_t j = rowsFirst; j <= rowsLast; ++j) {
            const int y = snap(-(j * g - fy));
            if (y < clip.top() || y > clip.bottom())
                continue;
            const bool rowMarked = markedRow(j);
            for (int64_t i = colsFirst; i <= colsLast; ++i) {
                const int x = snap(i * g + fx);
                if (x < clip.left() || x > clip.right())
                    continue;
                if (rowMarked && markedCol(i)) {
                    Line(canvas, x - arm1, y, x + arm2, y);
                    Line(canvas, x, y - arm1, x, y + arm2);
                    continue;
                }
                // A one-pixel line is its start pixel; set it directly, as
                // there may be tens of thousands of dots.
                const QPoint a = canvas.lpToDp(QPoint(x, y));
                const QPoint b = canvas.lpToDp(QPoint(x + dot, y));
                const int length = std::abs(b.x() - a.x());
                if (length == 1)
                    canvas.setPixel(x, y, static_cast<pf::TColor>(colour));
                else if (length > 1)
                    Line(canvas, x, y, x + dot, y);
            }
        }
        return;
    }

    const TColor colour = G.Colors[10];
    const pf::Pen thin = GridPen(colour, 0);
    // The width is counted in board units, so it grows as the zoom shrinks: at 0.25 it is 8 + 1 =
    // 9 units, a little over two pixels.
    const pf::Pen wide = GridPen(colour, R(2 / z) + 1);
    for (int64_t j = rowsFirst; j <= rowsLast; ++j) {
        canvas.setPen(markedRow(j) ? wide : thin);
        const int y = -R(j * g - fy);
        Line(canvas, x0, y, x1, y);
    }
    for (int64_t i = colsFirst; i <= colsLast; ++i) {
        canvas.setPen(markedCol(i) ? wide : thin);
        const int x = R(i * g + fx);
        Line(canvas, x, -y0, x, -y1);
    }
}

}  // namespace plq
