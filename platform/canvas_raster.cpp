/*
 * Writes regions into an image and turns lines and stroked paths into the spans or outlines to be
 * filled. Target::fill caches the image's bits and stride, intersects a region with the clip and
 * the image, and paints each span, mostly through fillSpan, which picks a method by image format,
 * paint and pen mode. thinLine sends one-pixel lines as runs to a sink, with DashState carrying
 * the dash phase from one segment to the next. For wide strokes, dashPaths cuts paths into pieces
 * of the type that strokeOutline takes and turns into contours. Spans are half-open: x1 is not
 * painted.
 */
#include "platform/canvas_raster.h"

#include "platform/canvas_geometry.h"

#include <agg_conv_stroke.h>
#include <agg_path_storage.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace pf::raster {

namespace {

// Rows of the 8 x 8 hatch patterns, most significant bit = leftmost pixel.
constexpr std::uint8_t kHatchRows[6][8] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00},  // horizontal
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // vertical
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // forward diagonal: "\"
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // backward diagonal: "/"
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0xFF, 0x08},  // cross
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // diagonal cross
};

// The % operator keeps the sign of v; adding m makes -3 mod 8 into 5, so patterns tile without a
// seam to the left of and above their origin.
inline int posMod(int v, int m)
{
    const int r = v % m;
    return r < 0 ? r + m : r;
}

// floor(a / b) for b > 0.
inline std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    if ((a % b != 0) && (a < 0))
        --q;
    return q;
}

}  // namespace

// Bit i of code is the result for the input bits p, s, d read as the binary number i. The loop ORs
// together the term of each set bit, for all colour bits at once: 0xCC sets bits 2, 3, 6 and 7,
// exactly those with s = 1, so the result is s.
std::uint32_t applyRop3(std::uint8_t code, std::uint32_t p, std::uint32_t s, std::uint32_t d)
{
    std::uint32_t r = 0;
    for (int i = 0; i < 8; ++i) {
        if (!(code & (1u << i)))
            continue;
        r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    }
    return r & 0xFFFFFF;
}

bool hatchBit(Hatch h, int x, int y) { return (kHatchRows[int(h)][y & 7] >> (7 - (x & 7))) & 1; }

// Returns false where the paint leaves the destination alone: in hatch gaps, or with a missing or
// null pattern. out is not written then.
bool Paint::at(int x, int y, QRgb& out) const
{
    switch (kind) {
    case Kind::Solid:
        out = color;
        return true;
    case Kind::Hatch:
        if (!hatchBit(hatch, posMod(x - origin.x(), 8), posMod(y - origin.y(), 8)))
            return false;
        out = color;
        return true;
    case Kind::Pattern:
        if (!pattern || pattern->isNull())
            return false;
        out = pattern->pixel(posMod(x - origin.x(), pattern->width()), posMod(y - origin.y(), pattern->height())) |
              0xFF000000;
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- Target

Target::Target(QImage& image) : image_(&image)
{
    // Target keeps a pointer to the caller's image, so the image must outlive it; a format not
    // handled here is converted in place, in the caller's object.
    const QImage::Format f = image.format();
    mono_ = (f == QImage::Format_Mono || f == QImage::Format_MonoLSB);
    if (mono_) {
        // Pick the table entries for black and white whatever order they have.
        const QList<QRgb> table = image.colorTable();
        if (table.size() >= 2) {
            const bool firstIsLight = isLight(table[0]);
            // indexOfBit_ maps dark (0) and light (1) to table indices; a table of white then
            // black gives {1, 0}.
            indexOfBit_[0] = firstIsLight ? 1 : 0;
            indexOfBit_[1] = firstIsLight ? 0 : 1;
        } else {
            image.setColorTable({0xFF000000, 0xFFFFFFFF});
        }
    } else if (f != QImage::Format_RGB32 && f != QImage::Format_ARGB32 && f != QImage::Format_ARGB32_Premultiplied) {
        image = image.convertToFormat(QImage::Format_RGB32);
    }
}

QRgb Target::pixel(int x, int y) const
{
    if (mono_)
        return monoColor(image_->pixelIndex(x, y) == indexOfBit_[1]);
    return reinterpret_cast<const QRgb*>(image_->constScanLine(y))[x] | 0xFF000000;
}

void Target::setPixel(int x, int y, QRgb c)
{
    if (mono_)
        image_->setPixel(x, y, uint(indexOfBit_[isLight(c) ? 1 : 0]));
    else
        reinterpret_cast<QRgb*>(image_->scanLine(y))[x] = c | 0xFF000000;
}

namespace {

enum class MonoOp : std::uint8_t { Clear, Set, Invert };

// Pixels x0..x1-1 of a row of a one-bit image, whole bytes at a time.
void monoSpan(uchar* row, int x0, int x1, bool lsbFirst, MonoOp op)
{
    const auto mask = [&](int x) { return uchar(lsbFirst ? 1u << (x & 7) : 0x80u >> (x & 7)); };
    const auto bit = [&](int x) {
        uchar& b = row[x >> 3];
        const uchar m = mask(x);
        b = op == MonoOp::Set ? uchar(b | m) : op == MonoOp::Clear ? uchar(b & ~m) : uchar(b ^ m);
    };
    // Single bits up to a byte boundary, then whole bytes, then the remaining bits. For 5..18 that
    // is bits 5 to 7, byte 1, and bits 16 and 17; a span such as 3..6, inside one byte, is
    // finished by this first loop.
    for (; x0 < x1 && (x0 & 7) != 0; ++x0)
        bit(x0);
    const int wholeEnd = x1 & ~7;
    if (x0 < wholeEnd) {
        uchar* b = row + (x0 >> 3);
        uchar* e = row + (wholeEnd >> 3);
        if (op == MonoOp::Invert)
            for (; b != e; ++b)
                *b = uchar(~*b);
        else
            std::fill(b, e, op == MonoOp::Set ? uchar(0xFF) : uchar(0));
        x0 = wholeEnd;
    }
    for (; x0 < x1; ++x0)
        bit(x0);
}

}  // namespace

void Target::fillSpan(int y, int x0, int x1, const Paint& paint, PenMode mode)
{
    if (mono_ && paint.kind == Paint::Kind::Solid) {
        // What the operation makes of a dark and of a light pixel decides
        // the whole span: leave it, set it, or invert it.
        const std::uint32_t p = paint.color & 0xFFFFFF;
        const auto after = [&](std::uint32_t d) {
            return isLight((mode == PenMode::Copy ? p : applyRop2(mode, p, d)) | 0xFF000000u);
        };
        const bool fromDark = after(0), fromLight = after(0xFFFFFF);
        if (!fromDark && fromLight)
            return;
        const bool lsbFirst = image_->format() == QImage::Format_MonoLSB;
        uchar* row = rowPtr(y);
        // With the no-change case gone, unequal results mean that dark and light swap, which is an
        // inversion whatever the table order; equal results write one index over the whole span.
        if (fromDark != fromLight)
            monoSpan(row, x0, x1, lsbFirst, MonoOp::Invert);
        else
            monoSpan(row, x0, x1, lsbFirst, indexOfBit_[fromDark ? 1 : 0] ? MonoOp::Set : MonoOp::Clear);
        return;
    }
    if (!mono_ && paint.kind == Paint::Kind::Solid && mode == PenMode::Copy) {
        QRgb* row = reinterpret_cast<QRgb*>(rowPtr(y));
        std::fill(row + x0, row + x1, paint.color | 0xFF000000);
        return;
    }
    if (!mono_ && paint.kind == Paint::Kind::Solid) {
        QRgb* row = reinterpret_cast<QRgb*>(rowPtr(y));
        const std::uint32_t p = paint.color & 0xFFFFFF;
        for (int x = x0; x < x1; ++x)
            row[x] = applyRop2(mode, p, row[x] & 0xFFFFFF) | 0xFF000000;
        return;
    }
    for (int x = x0; x < x1; ++x) {
        QRgb c;
        if (!paint.at(x, y, c))
            continue;
        const QRgb d = pixel(x, y);
        setPixel(x, y, mode == PenMode::Copy ? c : applyRop2(mode, c & 0xFFFFFF, d & 0xFFFFFF));
    }
}

QRgb* Target::rgbRows(qsizetype& wordsPerLine)
{
    if (mono_)
        return nullptr;
    // Rows must be stepped by the image's stride, not by its width. A one-bit image yields null
    // and leaves wordsPerLine untouched, so the caller needs another route for it.
    wordsPerLine = image_->bytesPerLine() / qsizetype(sizeof(QRgb));
    return reinterpret_cast<QRgb*>(image_->bits());
}

QRect Target::fill(const Region& r, const Region& clip, const Paint& paint, PenMode mode)
{
    if (mode == PenMode::Nop || r.isEmpty())
        return QRect();
    // bits() detaches an image that shares its data, so it is called before any row is written,
    // and the pointer then serves the whole fill.
    bits_ = image_->bits();
    bytesPerLine_ = image_->bytesPerLine();
    const QRect b = bounds();
    const int y0 = std::max({r.top(), clip.top(), b.top()});
    const int y1 = std::min({r.bottom(), clip.bottom(), b.bottom() + 1});
    // The bounds start inverted, so that the result stays empty until a span is painted. They
    // cover the spans handed to fillSpan, even where hatch gaps or the operation left pixels
    // unchanged.
    int minX = b.right() + 1, maxX = b.left() - 1, minY = y1, maxY = y0 - 1;
    for (int y = y0; y < y1; ++y) {
        const auto a = r.row(y);
        const auto c = clip.row(y);
        size_t i = 0, j = 0;
        // Walks the two sorted span lists together; the span that ends first cannot meet anything
        // further and is passed over. 0..10 against 2..4 and 6..12 paints 2..4 and 6..10.
        while (i < a.size() && j < c.size()) {
            const int lo = std::max({a[i].x0, c[j].x0, b.left()});
            const int hi = std::min({a[i].x1, c[j].x1, b.right() + 1});
            if (lo < hi) {
                fillSpan(y, lo, hi, paint, mode);
                minX = std::min(minX, lo);
                maxX = std::max(maxX, hi - 1);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
            if (a[i].x1 < c[j].x1)
                ++i;
            else
                ++j;
        }
    }
    if (minX > maxX)
        return QRect();
    return QRect(QPoint(minX, minY), QPoint(maxX, maxY));
}

QRect Target::fill(const Region& r, const QRect& clip, const Paint& paint, PenMode mode)
{
    if (mode == PenMode::Nop || r.isEmpty())
        return QRect();
    bits_ = image_->bits();
    bytesPerLine_ = image_->bytesPerLine();
    const QRect b = bounds() & clip;
    if (b.isEmpty())
        return QRect();
    const int y0 = std::max(r.top(), b.top());
    const int y1 = std::min(r.bottom(), b.bottom() + 1);
    const int left = b.left(), right = b.right() + 1;
    int minX = right, maxX = left - 1, minY = y1, maxY = y0 - 1;
    // Plain colour copied: the spans straight into the rows.
    const bool plain = !mono_ && paint.kind == Paint::Kind::Solid && mode == PenMode::Copy;
    const QRgb plainColor = paint.color | 0xFF000000;
    for (int y = y0; y < y1; ++y) {
        for (const Region::Span& s : r.row(y)) {
            const int lo = std::max(s.x0, left);
            const int hi = std::min(s.x1, right);
            if (lo >= hi)
                continue;
            if (plain) {
                QRgb* row = reinterpret_cast<QRgb*>(rowPtr(y));
                std::fill(row + lo, row + hi, plainColor);
            } else {
                fillSpan(y, lo, hi, paint, mode);
            }
            minX = std::min(minX, lo);
            maxX = std::max(maxX, hi - 1);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    if (minX > maxX)
        return QRect();
    return QRect(QPoint(minX, minY), QPoint(maxX, maxY));
}

// ---------------------------------------------------------------- one-pixel lines

void DashState::start()
{
    index = 0;
    left = pattern.empty() ? 0 : pattern[0];
    // Zero-length runs are skipped.
    for (size_t guard = 0; !pattern.empty() && left <= 0 && guard < pattern.size(); ++guard) {
        // guard bounds the search, so a pattern of only zeros ends with left at 0 instead of
        // looping.
        index = (index + 1) % int(pattern.size());
        left = pattern[size_t(index)];
    }
}

void DashState::advance(std::int64_t pixels)
{
    if (pattern.empty())
        return;
    std::int64_t total = 0;
    for (int v : pattern)
        total += std::max(v, 0);
    // Without a positive run the loops below would never end.
    if (total <= 0)
        return;
    // An odd number of runs swaps dashes and gaps every other period.
    pixels %= (pattern.size() % 2 == 0) ? total : 2 * total;
    // After the modulo at most two periods are walked, however long the distance. With {3, 1} at
    // its start, 9 pixels reduce to 1 and leave 2 of the first run. The inner loop passes over
    // zero-length runs, so left is positive again after each step.
    while (pixels > 0) {
        const int step = int(std::min<std::int64_t>(pixels, left));
        left -= step;
        pixels -= step;
        while (left <= 0) {
            index = (index + 1) % int(pattern.size());
            left = pattern[size_t(index)];
        }
    }
}

void thinLine(QPoint a, QPoint b, DashState& dash, Region::Builder& on, Region::Builder* gaps, const QRect& limit)
{
    struct Builders final : RunSink {
        Region::Builder& on;
        Region::Builder* gaps;
        Builders(Region::Builder& o, Region::Builder* g) : on(o), gaps(g) {}
        void run(int y, int x0, int x1, bool isOn) override
        {
            if (isOn)
                on.add(y, x0, x1);
            else if (gaps)
                gaps->add(y, x0, x1);
        }
    } sink(on, gaps);
    thinLine(a, b, dash, sink, limit);
}

// Draws the n steps from a up to but not including b, so joined segments do not draw their shared
// point twice and a zero-length line draws nothing. Whatever is clipped, dash advances by n in
// total: i0 before the loop, one for each step, and n - i1 after it.
void thinLine(QPoint a, QPoint b, DashState& dash, RunSink& sink, const QRect& limit)
{
    const std::int64_t dx = std::int64_t(b.x()) - a.x();
    const std::int64_t dy = std::int64_t(b.y()) - a.y();
    const std::int64_t adx = std::llabs(dx);
    const std::int64_t ady = std::llabs(dy);
    const bool xMajor = adx >= ady;
    const std::int64_t n = xMajor ? adx : ady;
    if (n == 0)
        return;
    const int sMajor = (xMajor ? dx : dy) > 0 ? 1 : -1;
    const int majorStart = xMajor ? a.x() : a.y();
    const std::int64_t minorDelta = xMajor ? dy : dx;
    const int minorStart = xMajor ? a.y() : a.x();
    // Only the steps whose major coordinate lies inside the limit.
    const int lo = xMajor ? limit.left() : limit.top();
    const int hi = xMajor ? limit.right() : limit.bottom();
    std::int64_t i0 = 0, i1 = n;  // [i0, i1)
    // For a line going right from -5 with lo = 0, i0 is 5; going left from 120 with hi = 99, it is
    // 21. The skipping is arithmetic, so far-off ends cost no steps.
    if (sMajor > 0) {
        i0 = std::max<std::int64_t>(i0, std::int64_t(lo) - majorStart);
        i1 = std::min<std::int64_t>(i1, std::int64_t(hi) - majorStart + 1);
    } else {
        i0 = std::max<std::int64_t>(i0, std::int64_t(majorStart) - hi);
        i1 = std::min<std::int64_t>(i1, std::int64_t(majorStart) - lo + 1);
    }
    if (i0 >= i1) {
        dash.advance(n);
        return;
    }
    dash.advance(i0);
    const int minorLo = xMajor ? limit.top() : limit.left();
    const int minorHi = xMajor ? limit.bottom() : limit.right();
    // Runs along a row are collected into spans.
    int runY = 0, runX0 = 0, runX1 = 0;
    bool runOn = false, haveRun = false;
    auto flush = [&]() {
        if (!haveRun)
            return;
        sink.run(runY, runX0, runX1, runOn);
        haveRun = false;
    };
    // Nearest minor coordinate floor((2 i minorDelta + n) / 2n), exact halves
    // going to the larger value, stepped as quotient and remainder.
    const std::int64_t den = 2 * n, step = 2 * minorDelta;
    // q is the minor offset and r its remainder, kept in 0..den-1. For n = 4 and minorDelta = 1, r
    // starts at 4 of 8 and grows by 2, giving the offsets 0, 0, 1, 1.
    std::int64_t q = floorDiv(2 * i0 * minorDelta + n, den);
    std::int64_t r = 2 * i0 * minorDelta + n - q * den;
    const bool dashed = !dash.pattern.empty();
    for (std::int64_t i = i0; i < i1; ++i) {
        const int minor = minorStart + int(q);
        r += step;
        // One correction is enough, because the minor distance does not exceed the major one and
        // so |step| is at most den.
        if (r >= den) {
            r -= den;
            ++q;
        } else if (r < 0) {
            r += den;
            --q;
        }
        const int major = majorStart + int(i) * sMajor;
        const bool isOn = !dashed || dash.on();
        // Advanced before the minor test, so pixels outside the limit still use up the pattern.
        if (dashed)
            dash.advance(1);
        if (minor < minorLo || minor > minorHi)
            continue;
        const int x = xMajor ? major : minor;
        const int y = xMajor ? minor : major;
        // Extends the run at either end, for lines going right or left; a change of row or of dash
        // state closes it. In steep lines each pixel is a run of its own.
        if (haveRun && y == runY && isOn == runOn && (x == runX1 || x == runX0 - 1)) {
            runX0 = std::min(runX0, x);
            runX1 = std::max(runX1, x + 1);
            continue;
        }
        flush();
        haveRun = true;
        runY = y;
        runX0 = x;
        runX1 = x + 1;
        runOn = isOn;
    }
    flush();
    dash.advance(n - i1);
}

// ---------------------------------------------------------------- wide strokes

namespace {

bool allSame(const Contour& c)
{
    for (const QPointF& p : c)
        if (p != c.front())
            return false;
    return true;
}

// A dot has no direction, so its square cap is aligned to the axes. Caps other than round and
// square give an empty contour, and the dot is not drawn.
Contour capShape(QPointF p, double width, Cap cap)
{
    const double h = width / 2;
    if (cap == Cap::Round)
        return geom::ellipse(p.x(), p.y(), h, h);
    if (cap == Cap::Square)
        return {QPointF(p.x() - h, p.y() - h), QPointF(p.x() + h, p.y() - h), QPointF(p.x() + h, p.y() + h),
                QPointF(p.x() - h, p.y() + h)};
    return {};
}

}  // namespace

std::vector<Contour> strokeOutline(const std::vector<StrokePath>& paths, double width, Cap cap, Join join,
                                   double miterLimit)
{
    std::vector<Contour> out;
    // Kept from call to call: their blocks are reused instead of allocated
    // for every figure.
    thread_local agg::path_storage ps;
    // The storage persists between calls on a thread, so the paths of the previous call must go
    // first; stroke below stays bound to it from its first use.
    ps.remove_all();
    bool any = false;
    for (const StrokePath& sp : paths) {
        if (sp.points.empty())
            continue;
        // A path without extent gives the stroker no direction, so its dot is built directly.
        if (allSame(sp.points)) {
            Contour c = capShape(sp.points.front(), width, cap);
            if (!c.empty())
                out.push_back(std::move(c));
            continue;
        }
        ps.move_to(sp.points[0].x(), sp.points[0].y());
        // Exact repeats are left out here: the stroker drops coincident
        // vertices itself, so the outline is the same.
        for (size_t i = 1; i < sp.points.size(); ++i)
            if (sp.points[i] != sp.points[i - 1])
                ps.line_to(sp.points[i].x(), sp.points[i].y());
        if (sp.closed)
            ps.close_polygon();
        any = true;
    }
    if (!any)
        return out;
    thread_local agg::conv_stroke<agg::path_storage> stroke(ps);
    // stroke also outlives the call, so each setting is made again, and rewind restarts the
    // outline from the new paths.
    stroke.width(width);
    stroke.line_cap(cap == Cap::Round ? agg::round_cap : cap == Cap::Square ? agg::square_cap : agg::butt_cap);
    stroke.line_join(join == Join::Round ? agg::round_join : join == Join::Bevel ? agg::bevel_join : agg::miter_join);
    stroke.miter_limit(miterLimit);
    stroke.approximation_scale(4.0);
    stroke.rewind(0);
    double x, y;
    unsigned cmd;
    Contour cur;
    // Vertices are gathered until a move or end-of-polygon command closes the contour. Fewer than
    // three points enclose no area and are dropped; clear after std::move makes cur usable again.
    while (!agg::is_stop(cmd = stroke.vertex(&x, &y))) {
        if (agg::is_move_to(cmd)) {
            if (cur.size() >= 3)
                out.push_back(std::move(cur));
            cur.clear();
            cur.emplace_back(x, y);
        } else if (agg::is_vertex(cmd)) {
            cur.emplace_back(x, y);
        } else if (agg::is_end_poly(cmd)) {
            if (cur.size() >= 3)
                out.push_back(std::move(cur));
            cur.clear();
        }
    }
    if (cur.size() >= 3)
        out.push_back(std::move(cur));
    return out;
}


std::vector<StrokePath> dashPaths(const std::vector<StrokePath>& paths, const std::vector<double>& pattern,
                                  const QRectF& limit)
{
    double total = 0;
    for (double v : pattern)
        total += std::max(v, 0.0);
    // Without a positive run there is nothing to dash by, and the paths come back whole. A
    // positive total also lets the loops over zero-length runs below end.
    if (pattern.empty() || total <= 0)
        return paths;
    const bool clip = !limit.isEmpty();
    std::vector<StrokePath> out;
    for (const StrokePath& sp : paths) {
        Contour pts = sp.points;
        // The closing edge becomes an ordinary segment, so dashes run along it too.
        if (sp.closed && !pts.empty())
            pts.push_back(pts.front());
        size_t idx = 0;
        double left = std::max(pattern[0], 0.0);
        bool on = true;
        StrokePath cur;
        if (!pts.empty())
            cur.points.push_back(pts[0]);
        // Ends the current run at `at` and starts the next; even indices are dashes, odd ones
        // gaps. A zero-length dash is stored with a single point, which strokeOutline turns into a
        // dot in the shape of the cap.
        auto switchRun = [&](QPointF at) {
            if (on)
                out.push_back(cur);
            cur.points.clear();
            cur.points.push_back(at);
            idx = (idx + 1) % pattern.size();
            left = std::max(pattern[idx], 0.0);
            on = idx % 2 == 0;
        };
        // Moves the dash state `d` along without making dashes, ending at `to`.
        auto skip = [&](double d, QPointF to) {
            if (on && cur.points.size() > 1)
                out.push_back(cur);
            cur.points.assign(1, to);
            if (left > d) {
                left -= d;
                return;
            }
            d -= left;
            idx = (idx + 1) % pattern.size();
            // Whole periods are dropped once the current run is used up. With {4, 2} at its start
            // and d = 15, 11 remain, 11 mod 6 is 5, the gap takes 2, and the other 3 fall in a
            // dash with left = 1.
            d = std::fmod(d, total);
            while (d >= std::max(pattern[idx], 0.0)) {
                d -= std::max(pattern[idx], 0.0);
                idx = (idx + 1) % pattern.size();
            }
            left = std::max(pattern[idx], 0.0) - d;
            on = idx % 2 == 0;
        };
        // Walks a..b, making the dashes on it.
        auto walk = [&](QPointF a, QPointF b) {
            double segLen = std::hypot(b.x() - a.x(), b.y() - a.y());
            while (segLen > 0) {
                // The run reaches the corner b and can go on past it, so one dash may bend across
                // several segments and be joined there.
                if (left >= segLen) {
                    left -= segLen;
                    if (on)
                        cur.points.push_back(b);
                    segLen = 0;
                    while (left == 0)
                        switchRun(b);
                } else {
                    const double t = left / segLen;
                    // With {3, 2} on a 10-pixel segment the splits fall at 3, 5 and 8.
                    const QPointF m = a + (b - a) * t;
                    if (on)
                        cur.points.push_back(m);
                    segLen -= left;
                    a = m;
                    left = 0;
                    while (left == 0)
                        switchRun(m);
                }
            }
        };
        // A zero-length dash at the very start is a dot.
        while (left == 0)
            switchRun(pts.empty() ? QPointF() : pts[0]);
        for (size_t i = 1; i < pts.size(); ++i) {
            const QPointF a = pts[i - 1];
            const QPointF b = pts[i];
            const double len = std::hypot(b.x() - a.x(), b.y() - a.y());
            // An infinite length would keep walk subtracting for ever.
            if (!std::isfinite(len))
                continue;
            double t0 = 0, t1 = 1;
            if (!clip) {
                walk(a, b);
            } else if (!geom::clipSegment(a.x(), a.y(), b.x(), b.y(), limit.left(), limit.top(), limit.right(),
                                           limit.bottom(), t0, t1)) {
                skip(len, b);
            } else {
                // Only the part inside the limit is dashed; the lengths before and after it go
                // through skip, so each visible piece starts at the phase it would have without
                // the limit.
                const QPointF p0 = a + (b - a) * t0, p1 = a + (b - a) * t1;
                if (t0 > 0)
                    skip(len * t0, p0);
                walk(p0, p1);
                if (t1 < 1)
                    skip(len * (1 - t1), b);
            }
        }
        // A dash still open at the end of the path is kept; one that holds only its starting point
        // has not been walked and is left out.
        if (on && cur.points.size() > 1)
            out.push_back(cur);
    }
    return out;
}

}  // namespace pf::raster
