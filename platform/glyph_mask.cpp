/*
 * Turns glyph outlines into 8-bit coverage masks, keeps them in a process-wide cache and blends
 * them in a solid colour into 32-bit pictures. A lookup runs under one mutex and either finds a
 * stored mask or rasterises the outline white on black, crops it and stores it. Drawing needs no
 * lock: a target is taken from the picture once, and masks are then blended through it. References
 * from the cache last until it is emptied, so a caller that keeps them must compare the generation
 * first.
 */
#include "platform/glyph_mask.h"

#include "platform/agg2d.h"
#include "platform/font_engine.h"

#include <atomic>
#include <cmath>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <mutex>
#include <unordered_map>

namespace pf {

namespace {
// Scales are held as rounded integers, so lookups compare exactly and scales that round to the
// same 1/65536 step share one mask.
struct Key {
    const FontFace* face;
    char32_t ch;
    int64_t sx, sy;  // scales in 1/65536 pixel per glyph unit
    int sub;         // subX + 4 * subY
    bool operator==(const Key&) const = default;
};
struct KeyHash {
    size_t operator()(const Key& k) const
    {
        size_t h = std::hash<const void*>()(k.face);
        for (int64_t v : {int64_t(k.ch), k.sx, k.sy, int64_t(k.sub)})
            h = h * 1000003u ^ std::hash<int64_t>()(v);
        return h;
    }
};
// Limits of the cache: masks of page-sized zooms are large.
constexpr size_t kMaxMasks = 20000;
// Checked before a mask is added, so the total can pass the limit by the last mask stored.
constexpr size_t kMaxBytes = size_t(64) << 20;
size_t g_bytes = 0;
// Guards g_bytes and g_masks.
std::mutex g_mutex;
// An unordered_map keeps its elements in place when it rehashes, so references to masks survive
// later insertions and end only with clear().
std::unordered_map<Key, GlyphMask, KeyHash> g_masks;
// Atomic because GlyphMaskGeneration reads it without taking the mutex.
std::atomic<uint64_t> g_generation{1};

// Draws the outline with its origin at (ox, oy), the fraction within a pixel. A mask of width 0
// means there is nothing to draw.
GlyphMask render(const Glyph& g, double sx, double sy, double ox, double oy)
{
    GlyphMask m;
    if (g.contours.empty())
        return m;
    double x1 = 1e300, y1 = 1e300, x2 = -1e300, y2 = -1e300;
    auto dev = [&](QPointF p) { return QPointF(ox + p.x() * sx, oy + p.y() * sy); };
    auto grow = [&](QPointF p) {
        const QPointF d = dev(p);
        x1 = std::min(x1, d.x()), x2 = std::max(x2, d.x()), y1 = std::min(y1, d.y()), y2 = std::max(y2, d.y());
    };
    for (const GlyphContour& c : g.contours) {
        grow(c.start);
        for (const GlyphSegment& s : c.segments) {
            // A quadratic curve stays within the hull of its three points, so taking in the
            // control point can make the box too large but never too small.
            if (s.quadratic)
                grow(s.control);
            grow(s.end);
        }
    }
    // Leaves a spare pixel on each side. An outline from x 2.3 to 7.6 gives left 1 and width 8 + 2
    // - 1 = 9, which is columns 1 to 9.
    const int left = int(std::floor(x1)) - 1, top = int(std::floor(y1)) - 1;
    const int w = int(std::ceil(x2)) + 2 - left, h = int(std::ceil(y2)) + 2 - top;
    if (w <= 0 || h <= 0 || w > 4096 || h > 4096)
        return m;
    QImage tile(w, h, QImage::Format_RGB32);
    // White on black makes each colour channel equal to the coverage; green is the one read below.
    tile.fill(Qt::black);
    AggPath path;
    for (const GlyphContour& c : g.contours) {
        QPointF d = dev(c.start);
        path.moveTo(d.x() - left, d.y() - top);
        for (const GlyphSegment& s : c.segments) {
            const QPointF e = dev(s.end);
            if (s.quadratic) {
                const QPointF q = dev(s.control);
                path.quadTo(q.x() - left, q.y() - top, e.x() - left, e.y() - top);
            } else {
                path.lineTo(e.x() - left, e.y() - top);
            }
        }
        path.close();
    }
    Agg2D agg;
    agg.attach(tile);
    agg.clipBox(0, 0, w, h);
    agg.fillPath(path, AggColor(255, 255, 255), false);
    agg.detach();
    // Only the pixels with coverage are kept: every pixel of a mask is
    // visited at every paint.
    int l = w, t = h, r = -1, b = -1;
    for (int y = 0; y < h; ++y) {
        const QRgb* src = reinterpret_cast<const QRgb*>(tile.constScanLine(y));
        for (int x = 0; x < w; ++x)
            if (qGreen(src[x])) {
                l = std::min(l, x), r = std::max(r, x), t = std::min(t, y), b = std::max(b, y);
            }
    }
    // The outline covered no pixel strongly enough to leave a value above zero.
    if (r < 0)
        return m;
    m.width = r - l + 1;
    m.height = b - t + 1;
    m.coverage.resize(size_t(m.width) * size_t(m.height));
    for (int y = t; y <= b; ++y) {
        const QRgb* src = reinterpret_cast<const QRgb*>(tile.constScanLine(y));
        uint8_t* dst = m.coverage.data() + size_t(y - t) * size_t(m.width);
        for (int x = l; x <= r; ++x)
            dst[x - l] = uint8_t(qGreen(src[x]));
    }
    // Whole pixels only: the quarter-pixel shift is already in the coverage values.
    m.offset = QPoint(left + l, top + t);
    return m;
}
}  // namespace

const GlyphMask& CachedGlyphMask(FontFace& face, char32_t ch, double scaleX, double scaleY, int subX, int subY)
{
    // Held while rendering too, so two threads cannot render the same mask twice.
    const std::lock_guard lock(g_mutex);
    // Only the low two bits of each quarter position count: 5 acts as 1, and the whole pixel it
    // contains is left to the caller's placement. Positions 3 and 2 give sub 3 + 4 * 2 = 11.
    const Key key{&face, ch, std::llround(scaleX * 65536), std::llround(scaleY * 65536), (subX & 3) + 4 * (subY & 3)};
    if (auto it = g_masks.find(key); it != g_masks.end())
        return it->second;
    if (g_masks.size() >= kMaxMasks || g_bytes >= kMaxBytes) {
        // Ends every reference handed out so far, hence the new generation.
        g_masks.clear();
        g_bytes = 0;
        ++g_generation;
    }
    GlyphMask m = render(face.glyph(ch), scaleX, scaleY, (subX & 3) / 4.0, (subY & 3) / 4.0);
    g_bytes += m.coverage.size() + sizeof(GlyphMask);
    // Blank masks are stored as well, so a space is not looked up in the face again.
    return g_masks.emplace(key, std::move(m)).first->second;
}

uint64_t GlyphMaskGeneration() { return g_generation.load(); }

MaskTarget TargetOf(QImage& image, const QRect& clip)
{
    const QImage::Format f = image.format();
    if (f != QImage::Format_RGB32 && f != QImage::Format_ARGB32 && f != QImage::Format_ARGB32_Premultiplied)
        return {};
    // bits() detaches a shared QImage, so blending changes this picture alone. BlendGlyphMask
    // relies on the clip lying within the picture and checks no other bounds.
    return {image.bits(), image.bytesPerLine(), clip.intersected(image.rect())};
}

void BlendGlyphMask(const MaskTarget& target, const GlyphMask& mask, QPoint at, TColor color)
{
    if (mask.width == 0 || !target.bits)
        return;
    const QPoint o = at + mask.offset;
    const QRect& c = target.clip;
    // QRect's right and bottom are inclusive: a mask 5 wide at x 10 covers 10 to 14. An empty clip
    // gives x1 > x2 or y1 > y2.
    const int x1 = std::max(o.x(), c.left()), x2 = std::min(o.x() + mask.width - 1, c.right());
    const int y1 = std::max(o.y(), c.top()), y2 = std::min(o.y() + mask.height - 1, c.bottom());
    if (x1 > x2 || y1 > y2)
        return;
    // The colour's own alpha is dropped; coverage alone decides the mix.
    const QRgb solid = toQRgb(color) | 0xFF000000u;
    const uint32_t srb = solid & 0xFF00FF, sg = solid & 0x00FF00;
    const int n = x2 - x1 + 1;
    // One pixel: both red and blue at once, then green; 0..255 becomes 0..256.
    auto blend1 = [&](QRgb& px, uint32_t a) {
        // Coverage 127 stays 127, 128 becomes 129 and 255 becomes 256, so the weights add up to
        // 256 and full coverage gives the exact colour. No channel sum exceeds 255 * 256 = 65280,
        // so blue cannot carry into red.
        const uint32_t k = a + (a >> 7), nk = 256 - k;
        const uint32_t p = px;
        const uint32_t rb = ((srb * k + (p & 0xFF00FF) * nk) >> 8) & 0xFF00FF;
        const uint32_t g = ((sg * k + (p & 0x00FF00) * nk) >> 8) & 0x00FF00;
        px = 0xFF000000u | rb | g;
    };
#ifdef __SSE2__
    // Four pixels at a time, with the same arithmetic in 16-bit lanes.
    const __m128i zero = _mm_setzero_si128();
    const __m128i s16 = _mm_unpacklo_epi8(_mm_set1_epi32(int(solid)), zero);
    const __m128i k256 = _mm_set1_epi16(256);
    const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
    const __m128i solid4 = _mm_set1_epi32(int(solid));
#endif
    for (int y = y1; y <= y2; ++y) {
        const uint8_t* cov = mask.coverage.data() + size_t(y - o.y()) * size_t(mask.width) + (x1 - o.x());
        QRgb* px = reinterpret_cast<QRgb*>(target.bits + qsizetype(y) * target.stride) + x1;
        int x = 0;
#ifdef __SSE2__
        for (; x + 4 <= n; x += 4) {
            uint32_t c4;
            std::memcpy(&c4, cov + x, 4);
            // Many pixels of a mask are fully outside or inside the glyph, and such groups need no
            // arithmetic.
            if (c4 == 0)
                continue;
            if (c4 == 0xFFFFFFFFu) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(px + x), solid4);
                continue;
            }
            __m128i a = _mm_cvtsi32_si128(int(c4));
            a = _mm_unpacklo_epi8(a, a);
            a = _mm_unpacklo_epi16(a, a);  // each coverage byte four times
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(px + x));
            auto half = [&](__m128i a16, __m128i d16) {
                const __m128i k = _mm_add_epi16(a16, _mm_srli_epi16(a16, 7));
                // The sum is at most 65280 and fits an unsigned 16-bit lane, so the low halves of
                // the products are enough and the shift must be the logical one.
                const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(s16, k), _mm_mullo_epi16(d16, _mm_sub_epi16(k256, k)));
                return _mm_srli_epi16(sum, 8);
            };
            const __m128i lo = half(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(d, zero));
            const __m128i hi = half(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(d, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(px + x), _mm_or_si128(_mm_packus_epi16(lo, hi), opaque));
        }
#endif
        // Takes the last n % 4 pixels, or the whole row without SSE2.
        for (; x < n; ++x) {
            const uint32_t a = cov[x];
            if (a == 255)
                px[x] = solid;
            else if (a != 0)
                blend1(px[x], a);
        }
    }
}

}  // namespace pf
