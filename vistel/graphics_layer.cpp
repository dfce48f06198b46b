/*
 * Draws lines, arcs, fills and scrolls into an image, which composeLayers then lays over the text.
 * Black doubles as transparent: a cleared pixel is opaque black, and composing tests only the
 * colour bits. The drawing methods share penColour and penWidth and report the rectangle they may
 * have changed through touch. A pen width of 1 or less takes pixel loops written here, a larger
 * one goes through QPainter. Coordinates may lie far outside the layer, so line, clear, fill and
 * scroll clip or check them before writing.
 */
#include "vistel/graphics_layer.h"

#include "platform/canvas_geometry.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace vistel {

namespace {

constexpr QRgb kTransparent = 0xff000000u;

inline QRgb opaque(QRgb c)
{
    return c | 0xff000000u;
}

// Clips the segment to the rectangle with Liang-Barsky; false when it misses.
bool clipSegment(double& x1, double& y1, double& x2, double& y2, double left, double top, double right, double bottom)
{
    double t0, t1;
    if (!pf::geom::clipSegment(x1, y1, x2, y2, left, top, right, bottom, t0, t1))
        return false;
    const double dx = x2 - x1, dy = y2 - y1;
    // The new start waits in temporaries because the end is still computed from the old x1 and y1.
    const double nx1 = x1 + t0 * dx, ny1 = y1 + t0 * dy;
    x2 = x1 + t1 * dx;
    y2 = y1 + t1 * dy;
    x1 = nx1;
    y1 = ny1;
    return true;
}

}  // namespace

// Corners may come in either order, and both belong to the box. In a layer 640 wide, x from 700 to
// -5 gives columns 0 to 639; a box wholly outside gives an empty QRect, which the callers test
// for.
QRect GraphicsLayer::boxInLayer(int x1, int y1, int x2, int y2) const
{
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    return QRect(QPoint(std::max(x1, 0), std::max(y1, 0)), QPoint(std::min(x2, width() - 1), std::min(y2, height() - 1)));
}

GraphicsLayer::GraphicsLayer(int width, int height)
{
    resize(width, height);
}

void GraphicsLayer::resize(int width, int height)
{
    // A size below 1 becomes 1. The old content is lost, and the whole area is marked as changed.
    image_ = QImage(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
    image_.fill(kTransparent);
    changed_ = image_.rect();
}

void GraphicsLayer::fillTransparent(const QRect& r)
{
    for (int y = r.top(); y <= r.bottom(); ++y)
        std::fill_n(reinterpret_cast<QRgb*>(image_.scanLine(y)) + r.left(), r.width(), kTransparent);
}

QPen GraphicsLayer::widePen() const
{
    return QPen(QColor::fromRgb(penColour), std::min(penWidth, 4096), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void GraphicsLayer::clear(int x1, int y1, int x2, int y2)
{
    const QRect r = boxInLayer(x1, y1, x2, y2);
    if (r.isEmpty())
        return;
    fillTransparent(r);
    touch(r);
}

void GraphicsLayer::setPen(int r, int g, int b, int w)
{
    penColour = qRgb(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
    // The width is stored as given; 0 and negative values draw like 1.
    penWidth = w;
}

void GraphicsLayer::plot(int x, int y)
{
    setPixel(x, y);
    touch(QRect(x, y, 1, 1));
}

void GraphicsLayer::thinLine(int x1, int y1, int x2, int y2)
{
    // Pixel i of the n = max(|dx|, |dy|) steps is computed directly, so that
    // only the steps inside the layer are visited however long the line is.
    const int64_t dx = int64_t(x2) - x1, dy = int64_t(y2) - y1;
    const int64_t adx = std::llabs(dx), ady = std::llabs(dy);
    // Steps run from 0 to n - 1, so the end point is not painted: (0,0) to (3,0) sets x = 0, 1 and
    // 2, and a line of length zero sets nothing.
    const int64_t n = std::max(adx, ady);
    if (n == 0)
        return;
    const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    const bool xMajor = adx >= ady;
    const int64_t major0 = xMajor ? x1 : y1;
    const int smajor = xMajor ? sx : sy;
    const int64_t limit = xMajor ? width() : height();
    // Steps whose major coordinate lies inside 0..limit-1.
    int64_t iFrom = 0, iTo = n - 1;
    // Going right from x = -100 in a layer 640 wide, steps 100 to 739 are inside; going left from
    // x = 700, steps 61 to 700 are, if the line is that long.
    if (smajor > 0) {
        iFrom = std::max<int64_t>(iFrom, -major0);
        iTo = std::min<int64_t>(iTo, limit - 1 - major0);
    } else {
        iFrom = std::max<int64_t>(iFrom, major0 - (limit - 1));
        iTo = std::min<int64_t>(iTo, major0);
    }
    const int64_t amajor = xMajor ? adx : ady, aminor = xMajor ? ady : adx;
    const int sminor = xMajor ? sy : sx;
    const int64_t minor0 = xMajor ? y1 : x1;
    for (int64_t i = iFrom; i <= iTo; ++i) {
        // Rounds i * aminor / amajor to the nearest whole number, halves up. For dx = 4 and dy =
        // 2, steps 0 to 3 give the offsets 0, 1, 1, 2. The doubled product can exceed 64 bits on
        // very long lines, hence the wider type.
        const __int128 num = __int128(2) * i * aminor + amajor;
        const int64_t off = int64_t(num / (__int128(2) * amajor));
        const int64_t major = major0 + i * smajor;
        const int64_t minor = minor0 + off * sminor;
        if (xMajor) {
            if (minor >= 0 && minor < height())
                reinterpret_cast<QRgb*>(image_.scanLine(int(minor)))[major] = penColour;
        } else if (minor >= 0 && minor < width()) {
            reinterpret_cast<QRgb*>(image_.scanLine(int(major)))[minor] = penColour;
        }
    }
}

void GraphicsLayer::line(int x1, int y1, int x2, int y2)
{
    // The pen moves even when the line misses the layer and the method returns early.
    penX = x2;
    penY = y2;
    if (penWidth <= 1) {
        thinLine(x1, y1, x2, y2);
    } else {
        double ax = x1, ay = y1, bx = x2, by = y2;
        const double m = penWidth;
        // The margin of one pen width keeps lines whose centre is outside but whose edge reaches
        // in, while QPainter still gets bounded coordinates.
        if (!clipSegment(ax, ay, bx, by, -m, -m, width() + m, height() + m))
            return;
        QPainter p(&image_);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(widePen());
        p.drawLine(QPointF(ax, ay), QPointF(bx, by));
    }
    // The changed area is built in 64 bits, as adding the width to extreme coordinates would
    // overflow an int, and then clamped to one pixel around the layer.
    const int64_t m = std::max(1, penWidth);
    const int64_t l = std::min<int64_t>(x1, x2) - m, r = std::max<int64_t>(x1, x2) + m;
    const int64_t t = std::min<int64_t>(y1, y2) - m, b = std::max<int64_t>(y1, y2) + m;
    touch(QRect(QPoint(int(std::clamp<int64_t>(l, -1, width())), int(std::clamp<int64_t>(t, -1, height()))),
                QPoint(int(std::clamp<int64_t>(r, -1, width())), int(std::clamp<int64_t>(b, -1, height())))));
}

void GraphicsLayer::arc(int x1, int y1, int x2, int y2, int a1, int a2)
{
    const int64_t cx = (int64_t(x1) + x2) / 2, cy = (int64_t(y1) + y2) / 2;
    auto radial = [&](int a, double& rx, double& ry) {
        // Arc angles run clockwise from 12 o'clock: 0 gives a point 1000 above the centre, 90 one
        // 1000 to its right.
        const double t = a * M_PI / 180.0 - M_PI / 2.0;
        rx = double(cx + int64_t(std::trunc(1000.0 * std::cos(t))));
        ry = double(cy + int64_t(std::trunc(1000.0 * std::sin(t))));
    };
    double sx, sy, ex, ey;
    radial(a2, sx, sy);  // drawn counterclockwise from the radial of a2 ...
    radial(a1, ex, ey);  // ... to the radial of a1
    const double left = std::min(x1, x2), right = std::max(x1, x2);
    const double top = std::min(y1, y2), bottom = std::max(y1, y2);
    // The box's right and bottom edges are exclusive.
    const double w = right - left - 1, h = bottom - top - 1;
    // A box from 10 to 20 has w = 9 and covers columns 10 to 19; equal edges give -1 and draw
    // nothing.
    if (w < 0 || h < 0)
        return;
    // Boxes far larger than any layer only cost time; they show nothing sensible.
    constexpr double kLimit = 1 << 20;
    if (std::max({std::fabs(left), std::fabs(right), std::fabs(top), std::fabs(bottom)}) > kLimit)
        return;
    const double ecx = left + w / 2, ecy = top + h / 2;
    // Angle of a radial on screen (counterclockwise from 3 o'clock), turned
    // into the ellipse's own parameter.
    auto param = [&](double px, double py) {
        // y is flipped, as rows grow downward. The minimum of 1e-9 below keeps a box with w or h
        // of 0 from cancelling one part of the direction.
        const double gx = px - ecx, gy = ecy - py;
        return std::atan2(gy * std::max(w, 1e-9) / 2, gx * std::max(h, 1e-9) / 2) * 180.0 / M_PI;
    };
    const double start = param(sx, sy);
    double span = param(ex, ey) - start;
    // Brings the span above 0, so equal angles draw the whole ellipse rather than nothing.
    while (span <= 0)
        span += 360;
    while (span > 360)
        span -= 360;
    if (penWidth <= 1) {
        // Thin arcs are sampled densely (less than half a pixel apart) and
        // rounded to pixels, so the box's right and bottom edges are reached
        // exactly as the box says.
        const double rx = w / 2, ry = h / 2;
        const double a0 = start * M_PI / 180, a = span * M_PI / 180;
        const int64_t n = std::max<int64_t>(8, int64_t(std::ceil(a * std::max(rx, ry) * 2)));
        for (int64_t i = 0; i <= n; ++i) {
            const double t = a0 + a * double(i) / double(n);
            setPixel(int(std::floor(ecx + rx * std::cos(t) + 0.5)), int(std::floor(ecy - ry * std::sin(t) + 0.5)));
        }
    } else {
        QPainter p(&image_);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(widePen());
        p.drawArc(QRectF(left, top, w, h), int(std::lround(start * 16)), int(std::lround(span * 16)));
    }
    const int m = std::max(1, penWidth);
    touch(QRect(QPoint(int(left) - m, int(top) - m), QPoint(int(right) + m, int(bottom) + m)));
}

void GraphicsLayer::fill(int x, int y)
{
    if (x < 0 || y < 0 || x >= width() || y >= height())
        return;
    const QRgb border = opaque(penColour);
    auto px = [&](int xx, int yy) -> QRgb& { return reinterpret_cast<QRgb*>(image_.scanLine(yy))[xx]; };
    // Starting on a pixel of the pen colour does nothing, since that colour is the border.
    if (opaque(px(x, y)) == border)
        return;
    // Scanline fill, four-connected. Pixels are painted with the border colour,
    // so a painted pixel is never visited twice.
    std::vector<QPoint> stack{QPoint(x, y)};
    int minX = x, maxX = x, minY = y, maxY = y;
    while (!stack.empty()) {
        const QPoint s = stack.back();
        stack.pop_back();
        int yy = s.y();
        // Another run may have painted this seed after it was pushed.
        if (opaque(px(s.x(), yy)) == border)
            continue;
        int l = s.x(), r = s.x();
        while (l > 0 && opaque(px(l - 1, yy)) != border)
            --l;
        while (r < width() - 1 && opaque(px(r + 1, yy)) != border)
            ++r;
        for (int i = l; i <= r; ++i)
            px(i, yy) = border;
        minX = std::min(minX, l);
        maxX = std::max(maxX, r);
        minY = std::min(minY, yy);
        maxY = std::max(maxY, yy);
        for (int ny : {yy - 1, yy + 1}) {
            if (ny < 0 || ny >= height())
                continue;
            // One seed per unbroken run is enough, as the run is extended when its seed is popped.
            // Open pixels at 3, 4, 5 and 8 push 3 and 8.
            bool inRun = false;
            for (int i = l; i <= r; ++i) {
                const bool open = opaque(px(i, ny)) != border;
                if (open && !inRun)
                    stack.push_back(QPoint(i, ny));
                inRun = open;
            }
        }
    }
    touch(QRect(QPoint(minX, minY), QPoint(maxX, maxY)));
}

void GraphicsLayer::scroll(int x1, int y1, int x2, int y2, int dx, int dy)
{
    if (dx == 0 && dy == 0)
        return;
    const QRect box = boxInLayer(x1, y1, x2, y2);
    if (box.isEmpty())
        return;
    // A shift as large as the box moves everything out of it: the box is cleared.
    // Otherwise the box's content moves and the strips it leaves become
    // transparent; nothing outside the box is ever touched.
    const QImage content = image_.copy(box);
    // content already holds a copy of the box, so source and target may overlap.
    fillTransparent(box);
    const int64_t adx = std::llabs(int64_t(dx)), ady = std::llabs(int64_t(dy));
    if (adx < box.width() && ady < box.height()) {
        // For a box 100 wide and dx = 30, its columns 0 to 69 move to 30 to 99; with dx = -30,
        // columns 30 to 99 move to 0 to 69.
        const int w = box.width() - int(adx), h = box.height() - int(ady);
        const int srcX = dx < 0 ? int(adx) : 0, srcY = dy < 0 ? int(ady) : 0;
        const int dstX = box.left() + (dx > 0 ? dx : 0), dstY = box.top() + (dy > 0 ? dy : 0);
        for (int row = 0; row < h; ++row)
            std::copy_n(reinterpret_cast<const QRgb*>(content.constScanLine(srcY + row)) + srcX, w,
                        reinterpret_cast<QRgb*>(image_.scanLine(dstY + row)) + dstX);
    }
    touch(box);
}

void composeLayers(const QImage& text, const GraphicsLayer& gfx, QImage& out, const QRect& rect)
{
    const QRect r = rect.intersected(out.rect()).intersected(text.rect());
    // When the sizes differ, the text alone is copied, so rows and columns of the graphics image
    // are not read out of range.
    const bool over = gfx.visible && gfx.image().size() == text.size();
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const QRgb* t = reinterpret_cast<const QRgb*>(text.constScanLine(y)) + r.left();
        QRgb* o = reinterpret_cast<QRgb*>(out.scanLine(y)) + r.left();
        if (!over) {
            std::copy_n(t, r.width(), o);
            continue;
        }
        const QRgb* g = reinterpret_cast<const QRgb*>(gfx.image().constScanLine(y)) + r.left();
        // Alpha is masked off, so drawing with a black pen erases graphics and lets the text show.
        for (int x = 0; x < r.width(); ++x)
            o[x] = (g[x] & 0xffffffu) ? g[x] : t[x];
    }
}

}  // namespace vistel
