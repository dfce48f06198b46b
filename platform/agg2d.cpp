/*
 * Draws antialiased shapes, gradients and text outlines into 32-bit pixels held by an image, a
 * surface or a raw buffer. A drawing call turns its shape into vertices, Impl flattens curves or
 * builds the stroke outline, applies the current matrix and gives the result to ShapeRaster, whose
 * sweep works out coverage row by row for a blender to apply. Paints, matrix, clip box and blend
 * mode are state shared by these calls, so they must be set before the shape is drawn. The collect
 * calls take a side path: several shapes are united in a coverage buffer and blended once by
 * renderCollected().
 */
#include "platform/agg2d.h"

#include "platform/surface.h"

#include <agg_arc.h>
#include <agg_basics.h>
#include <agg_bezier_arc.h>
#include <agg_conv_curve.h>
#include <agg_conv_stroke.h>
#include <agg_conv_transform.h>
#include <agg_ellipse.h>
#include <agg_math_stroke.h>
#include <agg_path_storage.h>
#include <agg_vertex_sequence.h>
#include <agg_pixfmt_rgba.h>
#include <agg_rasterizer_cells_aa.h>
#include <agg_rasterizer_scanline_aa_nogamma.h>
#include <agg_rasterizer_sl_clip.h>
#include <agg_renderer_base.h>
#include <agg_rendering_buffer.h>
#include <agg_rounded_rect.h>
#include <agg_span_allocator.h>
#include <agg_span_gradient.h>
#include <agg_span_interpolator_linear.h>
#include <agg_trans_affine.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
// Functions that use AVX2 carry their own target attribute and run only after a check of the
// processor, so the rest of the code can be built for plain x86-64.
#define PF_WIDE_BLEND 1
#endif

#include <QFontMetricsF>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace pf {

namespace {

// Saturating per-channel add and subtract of the source, premultiplied by
// its alpha and the coverage (libagg's plus operator, and the minus one it
// leaves out, in integers). Alpha grows as in source-over, so an opaque
// image stays opaque.
template <bool Add>
struct SaturatingBlender {
    using color_type = agg::rgba8;
    using order_type = agg::order_bgra;
    using value_type = color_type::value_type;

    static AGG_INLINE value_type apply(value_type d, value_type s)
    {
        // The sum is formed as int, so it can pass 255 before it is cut: 200 + 100 gives 255,
        // while the subtraction 50 - 80 gives 0 instead of wrapping to 226.
        if constexpr (Add)
            return value_type(std::min(255, d + s));
        else
            return d > s ? value_type(d - s) : value_type(0);
    }

    // The colour arrives already multiplied by its alpha, which libagg's compositing adaptor does
    // before the call; only the coverage is still to be applied here.
    static AGG_INLINE void blend_pix(value_type* p, value_type r, value_type g, value_type b, value_type a,
                                     agg::cover_type cover)
    {
        if (cover < agg::cover_full) {
            r = color_type::mult_cover(r, cover);
            g = color_type::mult_cover(g, cover);
            b = color_type::mult_cover(b, cover);
            a = color_type::mult_cover(a, cover);
        }
        // Alpha belongs to the test: opaque black adds nothing to the colours but still raises the
        // pixel's alpha.
        if (a == 0 && r == 0 && g == 0 && b == 0)
            return;
        p[order_type::R] = apply(p[order_type::R], r);
        p[order_type::G] = apply(p[order_type::G], g);
        p[order_type::B] = apply(p[order_type::B], b);
        // With 100 in the pixel and a = 128 this gives 100 + 128 - 50 = 178. The result stays
        // within 255 for every pair of bytes, so the narrowing loses nothing.
        p[order_type::A] = value_type(p[order_type::A] + a - color_type::multiply(a, p[order_type::A]));
    }
};

using PixCopy = agg::pixfmt_bgra32;
using PixPlus = agg::pixfmt_custom_blend_rgba<agg::comp_adaptor_rgba<SaturatingBlender<true>>, agg::rendering_buffer>;
using PixMinus = agg::pixfmt_custom_blend_rgba<agg::comp_adaptor_rgba<SaturatingBlender<false>>, agg::rendering_buffer>;
using GradientLut = agg::pod_auto_array<agg::rgba8, 256>;

agg::rgba8 toAgg(AggColor c) { return agg::rgba8(c.r, c.g, c.b, c.a); }
AggColor fromAgg(agg::rgba8 c) { return AggColor(c.r, c.g, c.b, c.a); }

// What a fill or a line is painted with. `color` is both the solid colour and a gradient's first
// colour, `color2` the gradient's last one; Kind::None leaves both in place, so the colour getters
// still answer after noFill() or noLine().
struct PaintSource {
    enum class Kind { None, Solid, Linear, Radial };
    Kind kind = Kind::Solid;
    agg::rgba8 color{0, 0, 0, 255};
    agg::rgba8 color2{0, 0, 0, 255};
    agg::trans_affine gradient;  // screen to gradient space
    // Length of the gradient in its own space, over which `color` changes to `color2`. It must
    // stay above zero, since positions are divided by it.
    double distance = 1;

    static PaintSource solid(AggColor c) { return PaintSource{Kind::Solid, toAgg(c), toAgg(c), {}, 1}; }
};

enum class SpanBlend { Copy, Plus, Minus };

// A solid colour blended into bgra32 pixels with their coverage, to the
// byte as libagg's pixel formats do it, four pixels at a time in 16-bit
// lanes; d(x) below is x / 255 rounded, libagg's multiply.
//  - Copy (blender_rgba, source over): each channel goes from p towards the
//    colour's q by a = d(coverage x alpha), alpha towards 255 alike
//    (prelerp); that is p + d(max(q - p, 0) a) - d(max(p - q, 0) a).
//  - Plus and Minus (our saturating blenders behind libagg's compositing
//    adaptor): the colour premultiplied by its alpha, then by the coverage,
//    v = d(d(q alpha) coverage), is added to or taken from each channel
//    with saturation; alpha goes towards 255 by v = d(alpha coverage).
template <SpanBlend Mode>
class SolidSpanBlender {
public:
    // Spreads the colour over register lanes once per shape, so that a span only has to load
    // pixels and coverage.
    explicit SolidSpanBlender(agg::rgba8 c) : c_(c)
    {
#if defined(__SSE2__)
        using Order = agg::order_bgra;
        // The intrinsics below list the highest lane first, so A, R, G, B in the source is B, G,
        // R, A in memory. Another channel order would need other lane constants here and another
        // alpha mask in blend().
        static_assert(Order::B == 0 && Order::G == 1 && Order::R == 2 && Order::A == 3);
        using C = agg::rgba8;
        alpha_ = _mm_set1_epi16(c.a);
        if constexpr (Mode == SpanBlend::Copy) {
            // The alpha lanes hold 255 and not the colour's own alpha, because in Copy mode a
            // pixel's alpha moves towards opaque by the same share as its colours move towards the
            // colour.
            colour_ = _mm_set_epi16(255, c.r, c.g, c.b, 255, c.r, c.g, c.b);
        } else {
            // Multiplying by alpha before the coverage keeps libagg's order of rounding: 200 at
            // alpha 128 becomes 100 here, and the coverage is applied to that 100. One combined
            // product could differ by a step.
            const int r = C::multiply(c.r, c.a), g = C::multiply(c.g, c.a), b = C::multiply(c.b, c.a);
            colour_ = _mm_set_epi16(c.a, short(r), short(g), short(b), c.a, short(r), short(g), short(b));
        }
        // One whole pixel repeated four times, stored without arithmetic where an opaque colour
        // covers four pixels fully.
        solid4_ = _mm_set1_epi32(int(std::uint32_t(c.b) | std::uint32_t(c.g) << 8 | std::uint32_t(c.r) << 16 |
                                     std::uint32_t(c.a) << 24));
#endif
    }

    // Blends `len` pixels from p on, each with its own coverage byte. It reads exactly `len`
    // coverages and touches exactly `len` pixels, so it may end at the last byte of a row; a
    // length of 7 goes as 4 + 2 + 1.
    void span(std::uint8_t* p, const std::uint8_t* covers, int len) const
    {
        int i = 0;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        for (; i + 4 <= len; i += 4) {
            std::uint32_t four;
            std::memcpy(&four, covers + i, 4);
            blend4(p + size_t(i) * 4, four);
        }
        // The last one to three pixels, two and one at a time.
        if (i + 2 <= len) {
            std::uint16_t two;
            std::memcpy(&two, covers + i, 2);
            std::uint8_t* dst = p + size_t(i) * 4;
            // Loads and stores eight bytes, two pixels, because a full register would reach past
            // the span's end.
            const __m128i px = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(dst));
            const __m128i out = blend(_mm_unpacklo_epi8(px, zero), _mm_unpacklo_epi8(spread(two), zero));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), _mm_packus_epi16(out, out));
            i += 2;
        }
        if (i < len) {
            std::uint8_t* dst = p + size_t(i) * 4;
            std::uint32_t pixel;
            std::memcpy(&pixel, dst, 4);
            const __m128i px = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(pixel)), zero);
            const __m128i out = blend(px, _mm_unpacklo_epi8(spread(covers[i]), zero));
            pixel = std::uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(out, out)));
            std::memcpy(dst, &pixel, 4);
        }
#else
        using Order = agg::order_bgra;
        using C = agg::rgba8;
        for (; i < len; ++i, p += 4) {
            if constexpr (Mode == SpanBlend::Copy) {
                const C::value_type a = C::mult_cover(c_.a, covers[i]);
                p[Order::R] = C::lerp(p[Order::R], c_.r, a);
                p[Order::G] = C::lerp(p[Order::G], c_.g, a);
                p[Order::B] = C::lerp(p[Order::B], c_.b, a);
                p[Order::A] = C::prelerp(p[Order::A], a, a);
            } else {
                agg::comp_adaptor_rgba<SaturatingBlender<Mode == SpanBlend::Plus>>::blend_pix(0, p, c_.r, c_.g, c_.b,
                                                                                               c_.a, covers[i]);
            }
        }
#endif
    }

    // Four pixels with their coverage, lowest byte first.
    [[gnu::always_inline]] void blend4(std::uint8_t* p, std::uint32_t four) const
    {
#if defined(__SSE2__)
        auto* dst = reinterpret_cast<__m128i*>(p);
        // Full coverage by an opaque colour gives p + (q - p) = q in every channel, so the store
        // yields the same bytes as the blend and saves reading the picture.
        if (Mode == SpanBlend::Copy && four == 0xFFFFFFFFu && c_.a == 255) {
            _mm_storeu_si128(dst, solid4_);
            return;
        }
        // Sixteen channel bytes are widened to two registers of 16-bit lanes, two pixels in each,
        // since a product of two bytes does not fit eight bits.
        const __m128i zero = _mm_setzero_si128();
        const __m128i a = spread(four);
        const __m128i px = _mm_loadu_si128(dst);
        const __m128i lo = blend(_mm_unpacklo_epi8(px, zero), _mm_unpacklo_epi8(a, zero));
        const __m128i hi = blend(_mm_unpackhi_epi8(px, zero), _mm_unpackhi_epi8(a, zero));
        _mm_storeu_si128(dst, _mm_packus_epi16(lo, hi));
#else
        std::uint8_t covers[4];
        std::memcpy(covers, &four, 4);
        span(p, covers, 4);
#endif
    }

    // `len` pixels of one coverage.
    void fill(std::uint8_t* p, unsigned cover, int len) const
    {
        // Repeats the coverage in all four bytes, 0x80 becoming 0x80808080. `cover` must not
        // exceed 255, or it would carry into the neighbouring byte.
        const std::uint32_t four = 0x01010101u * cover;
        int i = 0;
        for (; i + 4 <= len; i += 4)
            blend4(p + size_t(i) * 4, four);
        // One to three pixels remain here, so span() does not read the fourth entry.
        if (i < len) {
            const std::uint8_t covers[4] = {std::uint8_t(cover), std::uint8_t(cover), std::uint8_t(cover), 0};
            span(p + size_t(i) * 4, covers, len - i);
        }
    }

private:
#if defined(__SSE2__)
    // For x up to 255 * 255, t = x + 128 fits 16 bits, and (t + (t >> 8))
    // >> 8 equals (t * 257) >> 16: an integer numerator plus a fraction
    // below one rounds down alike.
    [[gnu::always_inline]] static __m128i div255(__m128i x)
    {
        // For 128 * 255 = 32640, t is 32768 and t * 257 >> 16 is 128, the exact quotient. The
        // unsigned high multiply is needed because t can exceed 32767.
        return _mm_mulhi_epu16(_mm_add_epi16(x, _mm_set1_epi16(128)), _mm_set1_epi16(257));
    }
    // Each coverage four times, for a pixel's four channels.
    [[gnu::always_inline]] static __m128i spread(std::uint32_t fourCovers)
    {
        __m128i a = _mm_cvtsi32_si128(int(fourCovers));
        // Interleaving the register with itself doubles each byte: c0 c1 c2 c3 becomes c0 c0 c1 c1
        // and so on, and the 16-bit step below doubles it again.
        a = _mm_unpacklo_epi8(a, a);
        return _mm_unpacklo_epi16(a, a);
    }
    // Two pixels' channels, in 16-bit lanes, with their coverage.
    [[gnu::always_inline]] __m128i blend(__m128i px, __m128i cover) const
    {
        if constexpr (Mode == SpanBlend::Copy) {
            // With an opaque colour the share is the coverage itself, as d(coverage * 255) gives
            // the coverage back, so one multiply and division is saved.
            const __m128i a = c_.a == 255 ? cover : div255(_mm_mullo_epi16(cover, alpha_));
            // The saturating differences leave at most one of `up` and `down` non-zero in a lane,
            // which avoids signed products. From p = 100 to q = 200 at a = 128, up is d(12800) =
            // 50 and down is 0, giving 150.
            const __m128i up = div255(_mm_mullo_epi16(_mm_subs_epu16(colour_, px), a));
            const __m128i down = div255(_mm_mullo_epi16(_mm_subs_epu16(px, colour_), a));
            return _mm_sub_epi16(_mm_add_epi16(px, up), down);
        } else {
            const __m128i v = div255(_mm_mullo_epi16(colour_, cover));
            const __m128i k255 = _mm_set1_epi16(255);
            const __m128i colours = Mode == SpanBlend::Plus ? _mm_min_epi16(_mm_add_epi16(px, v), k255)
                                                             : _mm_subs_epu16(px, v);
            // Equals libagg's p + v - d(p v). A quotient by the odd number 255 is never exactly a
            // half, so rounding (255 - p) v or rounding p v and taking it from v comes to the
            // same.
            const __m128i alpha = _mm_add_epi16(px, div255(_mm_mullo_epi16(_mm_sub_epi16(k255, px), v)));
            // Selects lanes 3 and 7, the alphas of the two pixels; the other six lanes take the
            // added or subtracted colours.
            const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
            return _mm_or_si128(_mm_and_si128(alphaLanes, alpha), _mm_andnot_si128(alphaLanes, colours));
        }
    }

    // `alpha_` serves Copy only. `colour_` holds two pixels' worth of target values in Copy mode
    // and of premultiplied values in the other two modes.
    __m128i alpha_, colour_, solid4_;
#endif
    agg::rgba8 c_;
};

#if defined(PF_WIDE_BLEND)
// The Copy blend of an opaque colour on CPUs with AVX2: four pixels in one
// register of sixteen 16-bit lanes, the arithmetic of SolidSpanBlender's
// (so the bytes are the same), in half the instructions. The board view
// blends most of its edge pixels here.
bool WideBlendAvailable()
{
    // The processor is asked once, at the first call, and the answer is kept for the process.
    static const bool available = __builtin_cpu_supports("avx2");
    return available;
}
// One plain flag for all threads, changed through Agg2D::UseWideBlend. It selects the route only,
// as both routes give the same bytes.
bool& WideBlendWanted()
{
    static bool wanted = true;
    return wanted;
}

// Blends four pixels. The processor must have AVX2, `colour` must repeat B, G, R, 255 in its
// sixteen lanes, and the colour must be opaque, since `four` is used as the share without a
// multiplication by alpha.
[[gnu::target("avx2")]] inline void BlendCopyWide(std::uint8_t* p, std::uint32_t four, __m256i colour)
{
    const __m256i px = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    // The coverages are repeated per channel while still bytes and widened afterwards, so lane k
    // of `a` belongs to lane k of `px`.
    __m128i a8 = _mm_cvtsi32_si128(int(four));
    a8 = _mm_unpacklo_epi8(a8, a8);
    a8 = _mm_unpacklo_epi16(a8, a8);
    const __m256i a = _mm256_cvtepu8_epi16(a8);
    const __m256i k128 = _mm256_set1_epi16(128), k257 = _mm256_set1_epi16(257);
    const __m256i up =
        _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_subs_epu16(colour, px), a), k128), k257);
    const __m256i down =
        _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_subs_epu16(px, colour), a), k128), k257);
    const __m256i out = _mm256_sub_epi16(_mm256_add_epi16(px, up), down);
    // The two halves are packed as separate 128-bit values. A 256-bit pack works within each half
    // and would leave the pixels out of order.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p),
                     _mm_packus_epi16(_mm256_castsi256_si128(out), _mm256_extracti128_si256(out, 1)));
}
#endif

// The coverage of one shape, pixel for pixel the one libagg's scanline
// rasterizer works out (the same clipping, the same cells from libagg's
// cell arithmetic, the same alpha), but summed in a dense grid over the
// shape's bounds instead of a cell list sorted by row and column: a board
// view is thousands of shapes a few pixels across, and for those the sort
// and the scanline bookkeeping cost more than the cells themselves. Shapes
// too large for the grid go through libagg's own cell list.
class ShapeRaster {
public:
    // Forgets the shape but keeps the clip box, the filling rule and the allocated storage. The
    // bounds start inverted, so the first vertex sets both ends.
    void reset()
    {
        vertices_.clear();
        lines_ = false;
        vx1_ = vy1_ = std::numeric_limits<int>::max();
        vx2_ = vy2_ = std::numeric_limits<int>::min();
    }

    // Pixels; as libagg's clip_box (x2, y2 are the right and bottom edges).
    void clipBox(double x1, double y1, double x2, double y2)
    {
        // Setting the clip box drops the collected vertices, so it has to come before the path is
        // added.
        reset();
        clip_ = agg::rect_i(upscale(x1), upscale(y1), upscale(x2), upscale(y2));
        clip_.normalize();
        clipper_.clip_box(clip_.x1, clip_.y1, clip_.x2, clip_.y2);
    }

    // Read during the sweep and not while vertices are added, so it applies to the whole shape.
    void fillingRule(agg::filling_rule_e rule) { evenOdd_ = rule == agg::fill_even_odd; }

    // The vertices are kept (in 24.8 fixed point, as libagg takes them) and
    // rasterized by the sweep.
    template <class VertexSource>
    void addPath(VertexSource& vs)
    {
        double x, y;
        unsigned cmd;
        vs.rewind(0);
        // Curve commands count as vertices in this test and would turn into straight lines through
        // their control points. Sources with curves must therefore pass a curve converter first.
        while (!agg::is_stop(cmd = vs.vertex(&x, &y))) {
            if (agg::is_vertex(cmd))
                addVertex(x, y, agg::is_move_to(cmd));
            else if (agg::is_close(cmd))
                closeFigure();
        }
    }

    // One vertex, in pixels, as addPath takes it.
    [[gnu::always_inline]] void addVertex(double x, double y, bool moveTo)
    {
        const Vertex v{upscale(x), upscale(y), moveTo ? Kind::MoveTo : Kind::LineTo};
        vertices_.push_back(v);
        // Moves alone leave the shape empty, since they make no edge.
        lines_ = lines_ || v.kind == Kind::LineTo;
        vx1_ = std::min(vx1_, v.x);
        vx2_ = std::max(vx2_, v.x);
        vy1_ = std::min(vy1_, v.y);
        vy2_ = std::max(vy2_, v.y);
    }
    // The zero coordinates are placeholders and stay out of the bounds; feed() closes to the
    // figure's own start.
    void closeFigure() { vertices_.push_back({0, 0, Kind::Close}); }

    bool empty() const { return !lines_; }
    // Pixels the shape may cover (valid when not empty).
    QRect bounds() const
    {
        // The arithmetic shift rounds down for negative values as well: -0.5 pixels is -128, which
        // lies in pixel -1. The rectangle is not clipped, so callers intersect it with their clip
        // box.
        return QRect(QPoint(vx1_ >> agg::poly_subpixel_shift, vy1_ >> agg::poly_subpixel_shift),
                     QPoint(vx2_ >> agg::poly_subpixel_shift, vy2_ >> agg::poly_subpixel_shift));
    }

    // The clipper's output: one edge in 24.8 fixed point.
    void line(int x1, int y1, int x2, int y2)
    {
        // Called back by clipper_.line_to(). The edges are kept instead of being rasterized at
        // once, because their bounds decide whether the grid can take them.
        segments_.push_back({x1, y1, x2, y2});
        const int ex1 = x1 >> agg::poly_subpixel_shift, ex2 = x2 >> agg::poly_subpixel_shift;
        const int ey1 = y1 >> agg::poly_subpixel_shift, ey2 = y2 >> agg::poly_subpixel_shift;
        sx1_ = std::min({sx1_, ex1, ex2});
        sx2_ = std::max({sx2_, ex1, ex2});
        sy1_ = std::min({sy1_, ey1, ey2});
        sy2_ = std::max({sy2_, ey1, ey2});
    }

    // Hands the rows over to `sink(y, x, len, covers)`, each run of pixels
    // of non-zero alpha at once, left to right and top to bottom. The runs
    // are not clipped: pixels outside the clip box never get an alpha.
    template <class Sink>
    void sweep(Sink&& sink)
    {
        // Runs are assembled in `covers_`, so the pointer given to the sink holds only until the
        // sink returns.
        RunOut<Sink> runs{sink, covers_};
        sweepTo(runs, sink);
    }

    // As sweep(), but the dense grid's rows go to `out` as they are worked
    // out (see RunOut for what it is told), in groups of four cells where
    // edges pass and in stretches of one alpha between them; `sink` takes
    // the runs of shapes too large for the grid.
    template <class Out, class Sink>
    void sweepTo(Out& out, Sink&& sink)
    {
        if (!lines_) {
            // There is nothing to sweep, but the clipper still follows the moves so that its
            // position is the one libagg's would have.
            feed([&](int x, int y) { clipper_.move_to(x, y); }, [](int, int) {});
            return;
        }
        // A shape inside the clip box needs no clipping: its edges go
        // straight into the grid.
        if (vertices_.front().kind == Kind::MoveTo && vx1_ >= clip_.x1 && vx2_ <= clip_.x2 && vy1_ >= clip_.y1 &&
            vy2_ <= clip_.y2) {
            // Even a vertex exactly on the right or lower clip edge, one cell past the last pixel,
            // has its cell in the grid, because these bounds come from the vertices themselves.
            const int x1 = vx1_ >> agg::poly_subpixel_shift, x2 = vx2_ >> agg::poly_subpixel_shift;
            const int y1 = vy1_ >> agg::poly_subpixel_shift, y2 = vy2_ >> agg::poly_subpixel_shift;
            if (denseFits(x1, y1, x2, y2)) {
                prepareGrid(x1, y1, x2, y2);
                // Only the current point is needed, since denseLine() takes both ends of an edge.
                // Starting from 0, 0 is harmless because the first vertex has been checked to be a
                // move.
                int cx = 0, cy = 0;
                feed([&](int x, int y) { cx = x, cy = y; },
                     [&](int x, int y) {
                         denseLine(cx, cy, x, y);
                         cx = x, cy = y;
                     });
                clipper_.move_to(cx, cy);  // where libagg's clipper is left
                sweepGrid(out);
                return;
            }
        }
        // The general way, for shapes that cross the clip box, do not begin with a move or are too
        // large for the grid: clip first, then choose by the bounds of what is left.
        segments_.clear();
        sx1_ = sy1_ = std::numeric_limits<int>::max();
        sx2_ = sy2_ = std::numeric_limits<int>::min();
        feed([&](int x, int y) { clipper_.move_to(x, y); }, [&](int x, int y) { clipper_.line_to(*this, x, y); });
        // Clipping can leave no edge at all, and then sx1_ to sy2_ still hold their inverted start
        // values, which must not reach denseFits().
        if (segments_.empty())
            return;
        if (denseFits(sx1_, sy1_, sx2_, sy2_)) {
            prepareGrid(sx1_, sy1_, sx2_, sy2_);
            for (const Segment& s : segments_)
                denseLine(s.x1, s.y1, s.x2, s.y2);
            sweepGrid(out);
        } else {
            sweepCells(sink);
        }
    }

    // The grid's rows turned into runs of non-zero alpha for a run sink.
    template <class Sink>
    struct RunOut {
        // Pixels of a row arrive from left to right without gaps, so a zero alpha is the only
        // thing that ends a run inside the row.
        Sink& sink;
        std::vector<std::uint8_t>& coverStore;
        std::uint8_t* covers = nullptr;
        int y = 0, runX = 0, n = 0;

        void startRow(int row)
        {
            y = row;
            covers = coverStore.data();
            n = 0;
        }
        void flush()
        {
            if (n)
                sink(y, runX, n, covers);
            n = 0;
        }
        void endRow() { flush(); }
        // `len` pixels of one alpha at x.
        void stretch(int x, int len, unsigned a)
        {
            if (a) {
                // May write up to seven bytes past the run. `covers_` is eight bytes longer than a
                // grid row for this, and later pixels overwrite them.
                fillCovers(covers + n, len, a);
                if (!n)
                    runX = x;
                n += len;
            } else {
                flush();
            }
        }
        // The alphas of pixels x to x + 3, lowest byte first; only the
        // first `valid` belong to the row.
        void four(int x, std::uint32_t alphas, int valid)
        {
            // A zero byte borrows when 1 is taken from it and gets its top bit set, while ~alphas
            // has that bit set as well; for 0x10203000 the result is not zero. A group without
            // such a byte is appended whole.
            if (valid == 4 && ((alphas - 0x01010101u) & ~alphas & 0x80808080u) == 0) {
                // No alpha of the four is zero.
                if (!n)
                    runX = x;
                std::memcpy(covers + n, &alphas, 4);
                n += 4;
                return;
            }
            for (int k = 0; k < valid; ++k)
                stretch(x + k, 1, (alphas >> (8 * k)) & 255);
        }
    };

private:
    enum class Kind : std::uint8_t { MoveTo, LineTo, Close };
    struct Vertex {
        int x, y;
        Kind kind;
    };
    struct Segment {
        int x1, y1, x2, y2;
    };
    // Sums for one pixel: `cover` is the signed height of the edges in it, 256 for a full pixel,
    // and `area` twice the signed area between those edges and the pixel's left side. A
    // full-height edge at 64/256 across gives cover 256 and area 128 * 256 = 32768, hence (256 <<
    // 9) - 32768 = 98304 and, shifted by 9, 192 of 256: three quarters filled.
    struct Cell {
        int cover = 0;
        int area = 0;
    };
    static constexpr long long DenseLimit = 1 << 18;  // cells: 2 MB
    // Zero cells after each row, so that the sweep reads four at a time.
    static constexpr int GridPad = 3;

    // Saturated as libagg's int_sat conversion: a vertex millions of pixels
    // off (damaged data) stays within the integers the clipper works in.
    static int upscale(double v)
    {
        // The limit is tested as a double before the conversion, because converting a value
        // outside the range of int is undefined.
        constexpr double limit = agg::poly_max_coord;
        const double s = v * double(agg::poly_subpixel_scale);
        if (s >= -limit && s <= limit) [[likely]]
            return agg::iround(s);
        return s > 0 ? agg::poly_max_coord : s < 0 ? -agg::poly_max_coord : 0;  // NaN: 0
    }

    // libagg's figures: each move closes the open figure, as does the end.
    template <class MoveFn, class LineFn>
    void feed(MoveFn&& moveTo, LineFn&& lineTo)
    {
        // Turns the stored vertices into calls of moveTo and lineTo, adding the closing edges. A
        // fill needs closed figures: an open one would leave its cover running on to the end of
        // the row.
        enum class Status { Initial, MoveTo, LineTo, Closed } status = Status::Initial;
        int startX = 0, startY = 0;
        const auto close = [&] {
            // Only a figure with an open line gets a closing edge, so a second close, or a close
            // after a bare move, adds nothing. The start point is kept, and lines that follow a
            // close begin and end there.
            if (status == Status::LineTo) {
                lineTo(startX, startY);
                status = Status::Closed;
            }
        };
        for (const Vertex& v : vertices_) {
            switch (v.kind) {
            case Kind::MoveTo:
                close();
                startX = v.x;
                startY = v.y;
                moveTo(v.x, v.y);
                status = Status::MoveTo;
                break;
            case Kind::LineTo:
                lineTo(v.x, v.y);
                status = Status::LineTo;
                break;
            case Kind::Close: close(); break;
            }
        }
        close();
    }

    // Cells; libagg halves lines 16384 pixels wide and more, and those stay
    // with it.
    static bool denseFits(int x1, int y1, int x2, int y2)
    {
        // Formed in 64 bits, because the product of two large extents does not fit an int.
        const long long w = (long long)x2 - x1 + 1, h = (long long)y2 - y1 + 1;
        return w * h <= DenseLimit && w < 16384;
    }

    template <bool EvenOdd>
    static unsigned alphaOf(int area)
    {
        // The shift by 9 brings the doubled 1/256 by 1/256 area down to a scale on which 256 is
        // one full pixel. The sign only tells the direction of the outline and is dropped.
        int cover = area >> (agg::poly_subpixel_shift * 2 + 1 - 8);
        if (cover < 0)
            cover = -cover;
        if constexpr (EvenOdd) {
            // Two full windings are 512, so the value is folded with that period: 512 becomes 0, a
            // hole, and 384 becomes 128.
            cover &= 511;
            if (cover > 256)
                cover = 512 - cover;
        }
        // A full pixel gives 256 and has to become 255. Under the non-zero rule, overlapping
        // windings reach higher multiples and are cut here too.
        return unsigned(std::min(cover, 255));
    }

    unsigned alpha(int area) const { return evenOdd_ ? alphaOf<true>(area) : alphaOf<false>(area); }

    // ---- the dense grid: libagg's cell arithmetic, each cell summed where
    // it lies (the sums libagg's sweep forms from its sorted cells)
    // libagg's current cell; the cells a row's sweep must visit are marked
    // by touch().
    void setCell(int x, int y) { cell_ = &grid_[size_t(y - gridY_) * size_t(gridW_) + size_t(x - gridX_)]; }
    // Each cell that is changed must lie in a touched range. The sweep reads and clears nothing
    // else, so a cell outside would be missing from this shape and spoil a later one.
    void touch(int y, int x1, int x2)
    {
        const size_t r = size_t(y - gridY_);
        RowSpan& span = rows_[r];
        span.x1 = std::min(span.x1, x1);
        span.x2 = std::max(span.x2, x2);
    }

    // Adds the part of an edge that lies in row `ey`, with y1 and y2 from 0 to 256 inside that
    // row. On entry `cell_` must point to the cell of x1; on return it points to the cell of x2,
    // which denseLine() relies on for the next row.
    [[gnu::always_inline]] void renderHline(int ey, int x1, int y1, int x2, int y2)
    {
        constexpr int scale = agg::poly_subpixel_scale;
        int ex1 = x1 >> agg::poly_subpixel_shift;
        const int ex2 = x2 >> agg::poly_subpixel_shift;
        const int fx1 = x1 & agg::poly_subpixel_mask;
        const int fx2 = x2 & agg::poly_subpixel_mask;
        touch(ey, std::min(ex1, ex2), std::max(ex1, ex2));
        // A horizontal piece has no height and adds nothing, yet the current cell still has to
        // move to its end.
        if (y1 == y2) {
            cell_ += ex2 - ex1;
            return;
        }
        if (ex1 == ex2) {
            const int delta = y2 - y1;
            cell_->cover += delta;
            cell_->area += (fx1 + fx2) * delta;
            return;
        }
        // The height is shared out among the cells in proportion to the width crossed. From x =
        // 128 to 640 over a height of 256, the first cell gets 128 * 256 / 512 = 64, the middle
        // one 128 and the last one the remaining 64.
        int p = (scale - fx1) * (y2 - y1);
        int first = scale;
        int incr = 1;
        int dx = x2 - x1;
        if (dx < 0) {
            p = fx1 * (y2 - y1);
            first = 0;
            incr = -1;
            dx = -dx;
        }
        int delta = p / dx;
        int mod = p % dx;
        // Division in C++ rounds towards zero. This makes it round down, so the remainder is never
        // negative: -5 / 3 becomes -2 with remainder 1.
        if (mod < 0) {
            delta--;
            mod += dx;
        }
        cell_->cover += delta;
        cell_->area += (fx1 + first) * delta;
        ex1 += incr;
        cell_ += incr;
        y1 += delta;
        if (ex1 != ex2) {
            // y1 has already advanced by delta, so adding delta back gives the edge's full height
            // in this row, of which each middle cell takes the share of 256 columns.
            p = scale * (y2 - y1 + delta);
            int lift = p / dx;
            int rem = p % dx;
            if (rem < 0) {
                lift--;
                rem += dx;
            }
            // Shifted down by dx so that the test in the loop is against zero. The leftover
            // fractions add up, and whenever they make a whole unit one cell gets one unit more.
            mod -= dx;
            while (ex1 != ex2) {
                delta = lift;
                mod += rem;
                if (mod >= 0) {
                    mod -= dx;
                    delta++;
                }
                cell_->cover += delta;
                cell_->area += scale * delta;
                y1 += delta;
                ex1 += incr;
                cell_ += incr;
            }
        }
        // The last cell takes what is left, so the heights add up exactly to y2 - y1 whatever was
        // rounded. Otherwise cover would leak into the pixels to the right.
        delta = y2 - y1;
        cell_->cover += delta;
        // The edge enters this cell at column 0 when it runs right and at column 256 when it runs
        // left; `scale - first` is that entry column.
        cell_->area += (fx2 + scale - first) * delta;
    }

    void denseLine(int x1, int y1, int x2, int y2)
    {
        constexpr int scale = agg::poly_subpixel_scale;
        // libagg works in 64 bits; the grid's bounds (under 16384 cells
        // across, 2^18 in all) keep every product here within 31.
        const int dx = x2 - x1;
        // Adds one edge to the grid, split at the row borders with the same remainder stepping
        // that renderHline() uses for columns. Both ends must lie inside the prepared grid, as
        // nothing is checked here.
        int dy = y2 - y1;
        const int ex1 = x1 >> agg::poly_subpixel_shift;
        int ey1 = y1 >> agg::poly_subpixel_shift;
        const int ey2 = y2 >> agg::poly_subpixel_shift;
        const int fy1 = y1 & agg::poly_subpixel_mask;
        const int fy2 = y2 & agg::poly_subpixel_mask;
        setCell(ex1, ey1);
        if (ey1 == ey2) {
            renderHline(ey1, x1, fy1, x2, fy2);
            return;
        }
        int incr = 1;
        if (dx == 0) {
            // Vertical: one cell a row, all alike but the ends.
            const int ex = x1 >> agg::poly_subpixel_shift;
            // Both ends of each piece have the same x, so the sum fx1 + fx2 of the general formula
            // is twice the offset in the cell.
            const int twoFx = (x1 - (ex << agg::poly_subpixel_shift)) << 1;
            int first = scale;
            if (dy < 0) {
                first = 0;
                incr = -1;
            }
            const std::ptrdiff_t step = incr * std::ptrdiff_t(gridW_);
            // The first row gets the part from fy1 to the border it leaves by: 256 - fy1 for
            // rising y, -fy1 for falling y.
            int delta = first - fy1;
            touch(ey1, ex, ex);
            cell_->cover += delta;
            cell_->area += twoFx * delta;
            ey1 += incr;
            cell_ += step;
            // Rows between the ends are crossed completely: first + first - scale is 256 for
            // rising y and -256 for falling y.
            delta = first + first - scale;
            const int area = twoFx * delta;
            while (ey1 != ey2) {
                touch(ey1, ex, ex);
                cell_->cover += delta;
                cell_->area += area;
                ey1 += incr;
                cell_ += step;
            }
            touch(ey1, ex, ex);
            // Last row, from the border it was entered by to fy2: fy2 itself for rising y, fy2 -
            // 256 for falling y.
            delta = fy2 - scale + first;
            cell_->cover += delta;
            cell_->area += twoFx * delta;
            return;
        }
        // Distance to the first row border times dx. Divided by dy it gives how far x has moved
        // when the edge reaches that border.
        int p = (scale - fy1) * dx;
        int first = scale;
        if (dy < 0) {
            p = fy1 * dx;
            first = 0;
            incr = -1;
            dy = -dy;
        }
        int delta = p / dy;
        int mod = p % dy;
        if (mod < 0) {
            delta--;
            mod += dy;
        }
        // The x where the edge leaves its first row. It is carried from row to row, so
        // neighbouring pieces meet in the same point.
        int xFrom = x1 + delta;
        renderHline(ey1, x1, fy1, xFrom, first);
        // Each row's steps end in the cell where the next row's begin,
        // one row on.
        const std::ptrdiff_t rowStep = incr * std::ptrdiff_t(gridW_);
        ey1 += incr;
        cell_ += rowStep;
        if (ey1 != ey2) {
            p = scale * dx;
            int lift = p / dy;
            int rem = p % dy;
            if (rem < 0) {
                lift--;
                rem += dy;
            }
            mod -= dy;
            while (ey1 != ey2) {
                delta = lift;
                mod += rem;
                if (mod >= 0) {
                    mod -= dy;
                    delta++;
                }
                const int xTo = xFrom + delta;
                // Inner rows run from border to border: 0 to 256 for rising y, 256 to 0 for
                // falling y.
                renderHline(ey1, xFrom, scale - first, xTo, first);
                xFrom = xTo;
                ey1 += incr;
                cell_ += rowStep;
            }
        }
        // The last piece ends at the true x2, which takes up any rounding gathered on the way.
        renderHline(ey1, xFrom, scale - first, x2, fy2);
    }

    void prepareGrid(int x1, int y1, int x2, int y2)
    {
        gridX_ = x1;
        gridY_ = y1;
        // The padding counts into the row width, so a group of four that starts on the row's last
        // cell still reads cells of that row.
        gridW_ = x2 - x1 + 1 + GridPad;
        gridH_ = y2 - y1 + 1;
        // The grid only grows. Its cells can be laid out anew with another width because they are
        // all zero here: new ones by construction, used ones because each sweep clears what it
        // reads.
        if (grid_.size() < size_t(gridW_) * size_t(gridH_))
            grid_.resize(size_t(gridW_) * size_t(gridH_));
        // Each row starts with an inverted range, by which sweepRows() recognises rows that no
        // edge reached.
        rows_.assign(size_t(gridH_), RowSpan{});
        if (covers_.size() < size_t(gridW_) + 8)
            covers_.resize(size_t(gridW_) + 8);
    }

    template <class Out>
    void sweepGrid(Out& out)
    {
        if (evenOdd_)
            sweepRows<true>(out);
        else
            sweepRows<false>(out);
    }

    static bool untouched(const Cell& c)
    {
        // Read as one 64-bit word, which tests both sums in a single comparison. Cells whose
        // contributions cancelled out pass as well, and they change nothing in the sweep either.
        std::uint64_t bits;
        std::memcpy(&bits, &c, sizeof bits);
        return bits == 0;
    }

#if defined(__SSE2__)
    // Four cells at once.
    static bool zero4(__m128i c01, __m128i c23)
    {
        // Compares lane by lane after joining both registers: the mask is 0xFFFF only if all
        // sixteen bytes are zero in each of them.
        return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_or_si128(c01, c23), _mm_setzero_si128())) == 0xFFFF;
    }
    static bool zero4(const Cell* c)
    {
        return zero4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(c)),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + 2)));
    }
    static bool zero8(const Cell* c)
    {
        const auto* v = reinterpret_cast<const __m128i*>(c);
        return zero4(_mm_or_si128(_mm_loadu_si128(v), _mm_loadu_si128(v + 1)),
                     _mm_or_si128(_mm_loadu_si128(v + 2), _mm_loadu_si128(v + 3)));
    }
#endif

    // Up to 7 bytes beyond `len` may be written.
    static void fillCovers(std::uint8_t* d, int len, unsigned a)
    {
        // The multiplication repeats the alpha in eight bytes. A length of 5 still writes eight,
        // which is why the buffer needs room behind the run.
        const std::uint64_t bytes = 0x0101010101010101ull * a;
        for (int k = 0; k < len; k += 8)
            std::memcpy(d + k, &bytes, 8);
    }

    template <bool EvenOdd, class Out>
    void sweepRows(Out& out)
    {
        // The vector code reads two cells from each 16-byte register, cover and area in turn, so a
        // Cell must be exactly two ints without padding.
        static_assert(sizeof(Cell) == sizeof(std::uint64_t));
        constexpr int shift = agg::poly_subpixel_shift + 1;
        for (int r = 0; r < gridH_; ++r) {
            const int x0 = rows_[size_t(r)].x1, x1 = rows_[size_t(r)].x2;
            if (x0 > x1)
                continue;
            // Shifted by gridX_, so that the row is indexed by picture columns, the same x that
            // the output receives.
            Cell* row = grid_.data() + size_t(r) * size_t(gridW_) - gridX_;
            out.startRow(gridY_ + r);
            // Sum of the edge heights to the left of the current cell. It makes the inside of a
            // shape opaque where no edge passes, and returns to zero behind the last edge of a
            // closed figure.
            int cover = 0;
#if defined(__SSE2__)
            // Four cells at a time, the last group reaching into the row's
            // padding: their covers summed across in lanes, each cell's
            // alpha as alphaOf works it out.
            const __m128i zero = _mm_setzero_si128();
            for (int x = x0; x <= x1;) {
                const __m128i c01 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
                const __m128i c23 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x + 2));
                if (zero4(c01, c23)) {
                    // Cells no edge reached, inside the shape or between its
                    // parts: one alpha for the stretch.
                    int len = 4;
                    // Eight cells starting at x + len end at x1 + 3 at most under this condition,
                    // within the three padding cells.
                    while (x + len + 4 <= x1 && zero8(row + x + len))
                        len += 8;
                    while (x + len <= x1 && zero4(row + x + len))
                        len += 4;
                    // The last group may have counted padding cells, which are not pixels of the
                    // row.
                    len = std::min(len, x1 + 1 - x);
                    out.stretch(x, len, alphaOf<EvenOdd>(cover << shift));
                    x += len;
                    continue;
                }
                // Cells are cleared as they are read, which keeps the rule that the grid is zero
                // between sweeps. Groups found to be zero need no store.
                _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), zero);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x + 2), zero);
                // Sorts the four interleaved cells into one register of covers, from lanes 0 and
                // 2, and one of areas, from lanes 1 and 3.
                __m128i sums = _mm_castps_si128(
                    _mm_shuffle_ps(_mm_castsi128_ps(c01), _mm_castsi128_ps(c23), _MM_SHUFFLE(2, 0, 2, 0)));
                const __m128i areas = _mm_castps_si128(
                    _mm_shuffle_ps(_mm_castsi128_ps(c01), _mm_castsi128_ps(c23), _MM_SHUFFLE(3, 1, 3, 1)));
                // Running sums in two steps: a, b, c, d becomes a, a+b, b+c, c+d and then a, a+b,
                // a+b+c, a+b+c+d. The cover from the cells further left is added to all four.
                sums = _mm_add_epi32(sums, _mm_slli_si128(sums, 4));
                sums = _mm_add_epi32(sums, _mm_slli_si128(sums, 8));
                sums = _mm_add_epi32(sums, _mm_set1_epi32(cover));
                cover = _mm_cvtsi128_si32(_mm_shuffle_epi32(sums, _MM_SHUFFLE(3, 3, 3, 3)));
                __m128i v = _mm_srai_epi32(_mm_sub_epi32(_mm_slli_epi32(sums, shift), areas),
                                           agg::poly_subpixel_shift * 2 + 1 - 8);
                // Absolute value without a branch: for a negative number `sign` is all ones, so
                // the xor inverts it and the subtraction adds one.
                const __m128i sign = _mm_srai_epi32(v, 31);
                v = _mm_sub_epi32(_mm_xor_si128(v, sign), sign);
                if constexpr (EvenOdd) {
                    v = _mm_and_si128(v, _mm_set1_epi32(511));
                    // Packed to 16 bits before the fold, because SSE2 has a minimum for signed
                    // 16-bit lanes but not for 32-bit ones. The mask has limited the values to
                    // 511, so nothing saturates.
                    v = _mm_packs_epi32(v, v);
                    v = _mm_min_epi16(v, _mm_sub_epi16(_mm_set1_epi16(512), v));
                } else {
                    // The signed pack cuts large windings at 32767, still far above 255, so the
                    // minimum below gives the right alpha.
                    v = _mm_packs_epi32(v, v);
                }
                v = _mm_min_epi16(v, _mm_set1_epi16(255));
                out.four(x, std::uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(v, v))), std::min(4, x1 + 1 - x));
                x += 4;
            }
#else
            for (int x = x0; x <= x1;) {
                const Cell c = row[x];
                if (untouched(c)) {
                    int len = 1;
                    while (x + len <= x1 && untouched(row[x + len]))
                        ++len;
                    out.stretch(x, len, alphaOf<EvenOdd>(cover << shift));
                    x += len;
                } else {
                    row[x] = Cell();
                    cover += c.cover;
                    out.stretch(x, 1, alphaOf<EvenOdd>((cover << shift) - c.area));
                    ++x;
                }
            }
#endif
            out.endRow();
        }
    }

    // ---- libagg's cell list, swept as libagg sweeps it
    template <class Sink>
    void sweepCells(Sink& sink)
    {
        // Used when the bounds are too large for the grid. libagg stores only the cells that edges
        // pass through, so memory follows the outline and not the area.
        cells_.reset();
        for (const Segment& s : segments_)
            cells_.line(s.x1, s.y1, s.x2, s.y2);
        cells_.sort_cells();
        if (cells_.total_cells() == 0)
            return;
        // Room for a whole row at one byte a pixel. No extra bytes are needed, because std::fill_n
        // writes exactly the length of a run.
        const size_t w = size_t(cells_.max_x() - cells_.min_x() + 2);
        if (covers_.size() < w)
            covers_.resize(w);
        for (int y = cells_.min_y(); y <= cells_.max_y(); ++y) {
            unsigned num = cells_.scanline_num_cells(unsigned(y));
            const agg::cell_aa* const* cells = cells_.scanline_cells(unsigned(y));
            int cover = 0;
            int runX = 0, n = 0;
            const auto put = [&](int x, int len, unsigned a) {
                // Pixels of zero alpha are not reported here, so a gap shows only as a jump in x,
                // and the finished run has to go out first.
                if (n && runX + n != x) {
                    sink(y, runX, n, covers_.data());
                    n = 0;
                }
                if (!n)
                    runX = x;
                std::fill_n(covers_.data() + n, len, std::uint8_t(a));
                n += len;
            };
            while (num) {
                const agg::cell_aa* cur = *cells;
                int x = cur->x;
                int area = cur->area;
                cover += cur->cover;
                // The list may hold several cells for one pixel, one for each edge passing through
                // it; they must be summed before an alpha can be formed.
                while (--num) {
                    cur = *++cells;
                    if (cur->x != x)
                        break;
                    area += cur->area;
                    cover += cur->cover;
                }
                // With an area of zero the edges lie on the pixel's left side, and the pixel has
                // the same alpha as the stretch behind it, so x stays and the stretch begins here.
                if (area) {
                    if (const unsigned a = alpha((cover << (agg::poly_subpixel_shift + 1)) - area))
                        put(x, 1, a);
                    ++x;
                }
                if (num && cur->x > x) {
                    if (const unsigned a = alpha(cover << (agg::poly_subpixel_shift + 1)))
                        put(x, cur->x - x, a);
                }
            }
            if (n)
                sink(y, runX, n, covers_.data());
        }
    }

    agg::rect_i clip_{0, 0, 0, 0};
    agg::rasterizer_sl_clip<agg::ras_conv_int> clipper_;
    bool evenOdd_ = false;
    std::vector<Vertex> vertices_;
    bool lines_ = false;
    int vx1_ = std::numeric_limits<int>::max(), vy1_ = std::numeric_limits<int>::max();
    int vx2_ = std::numeric_limits<int>::min(), vy2_ = std::numeric_limits<int>::min();
    std::vector<Segment> segments_;  // clipped, in cells' bounds sx1_..sy2_
    int sx1_ = 0, sy1_ = 0, sx2_ = 0, sy2_ = 0;

    std::vector<Cell> grid_;  // all zero between sweeps
    int gridX_ = 0, gridY_ = 0, gridW_ = 0, gridH_ = 0;
    // Points into grid_, so it is only good from setCell() until the next prepareGrid(), which may
    // move the storage.
    Cell* cell_ = nullptr;
    struct RowSpan {
        int x1 = std::numeric_limits<int>::max();
        int x2 = std::numeric_limits<int>::min();
    };
    std::vector<RowSpan> rows_;  // each row's touched cells
    std::vector<std::uint8_t> covers_;
    agg::rasterizer_cells_aa<agg::cell_aa> cells_;
};

}  // namespace

AggColor AggColor::fromTColor(TColor c, int alpha)
{
    const TColor v = colorToRgb(c);
    return AggColor(redOf(v), greenOf(v), blueOf(v), alpha);
}

AggColor AggColor::gradient(const AggColor& to, double k) const
{
    // k = 0 gives this colour and k = 1 gives `to`; alpha is interpolated along with the colours.
    return fromAgg(toAgg(*this).gradient(toAgg(to), k));
}

// ---------------------------------------------------------------- AggPath

struct AggPath::Impl {
    agg::path_storage ps;
};

namespace {

// A paint makes and drops paths by the thousand; each thread keeps the
// storage of a few for its next paths.
class PathPool {
public:
    // Paths destroyed later on the same thread find the flag set and leave the destroyed list
    // alone.
    ~PathPool() { closed() = true; }

    static std::unique_ptr<AggPath::Impl> take()
    {
        // Paths in the list were emptied when they were handed back, so a taken path has no
        // vertices, like a new one.
        if (!closed() && !pool.free_.empty()) {
            std::unique_ptr<AggPath::Impl> p = std::move(pool.free_.back());
            pool.free_.pop_back();
            return p;
        }
        return std::make_unique<AggPath::Impl>();
    }

    static void give(std::unique_ptr<AggPath::Impl> p)
    {
        // At most 16 paths are kept per thread; a further one is freed with its pointer.
        if (!p || closed() || pool.free_.size() >= 16)
            return;
        // A long path's blocks go back to the heap.
        if (p->ps.total_vertices() > 256)
            p->ps.free_all();
        else
            p->ps.remove_all();
        pool.free_.push_back(std::move(p));
    }

private:
    // Paths outliving the pool (at the thread's end) are simply freed.
    static bool& closed()
    {
        // A plain bool of its own, not a member of the pool: it has no destructor and so can still
        // be read after the pool is gone.
        thread_local bool c = false;
        return c;
    }
    static thread_local PathPool pool;
    std::vector<std::unique_ptr<AggPath::Impl>> free_;
};

thread_local PathPool PathPool::pool;

}  // namespace

AggPath::AggPath() : d_(PathPool::take()) {}
AggPath::~AggPath() { PathPool::give(std::move(d_)); }
// A copy has its own vertices; later changes to either path do not show in the other.
AggPath::AggPath(const AggPath& o) : d_(std::make_unique<Impl>(*o.d_)) {}
AggPath& AggPath::operator=(const AggPath& o)
{
    *d_ = *o.d_;
    return *this;
}
// An AggPath always holds an Impl, so the source is left with a fresh empty one and can be used on
// without a null check.
AggPath::AggPath(AggPath&& o) noexcept : d_(PathPool::take()) { std::swap(d_, o.d_); }
AggPath& AggPath::operator=(AggPath&& o) noexcept
{
    // A swap, so the source ends up with this path's former vertices and not with an empty path.
    std::swap(d_, o.d_);
    return *this;
}

void AggPath::clear() { d_->ps.remove_all(); }
bool AggPath::isEmpty() const { return d_->ps.total_vertices() == 0; }
void AggPath::moveTo(double x, double y) { d_->ps.move_to(x, y); }
void AggPath::lineTo(double x, double y) { d_->ps.line_to(x, y); }
void AggPath::close() { d_->ps.close_polygon(); }
// Kept as a curve command and flattened only when drawn, so the number of points follows the scale
// in force at that time.
void AggPath::quadTo(double cx, double cy, double x, double y) { d_->ps.curve3(cx, cy, x, y); }
void AggPath::cubicTo(double c1x, double c1y, double c2x, double c2y, double x, double y)
{
    d_->ps.curve4(c1x, c1y, c2x, c2y, x, y);
}

// Angles are in radians and a negative sweep runs the other way round. Unlike curves, the arc
// becomes points at once, at libagg's default scale of 1.
void AggPath::arc(double cx, double cy, double rx, double ry, double start, double sweep)
{
    agg::arc a(cx, cy, rx, ry, start, start + sweep, sweep >= 0);
    double x0, y0;
    // If the path ends in an ordinary vertex, the arc's first point is joined to it by a line.
    // After a close, or on an empty path, the arc begins a figure of its own.
    if (agg::is_vertex(d_->ps.last_vertex(&x0, &y0)))
        d_->ps.join_path(a);
    else
        d_->ps.concat_path(a);
}

namespace {

// agg::ellipse with its automatic step count works out an arc cosine and a
// sine and cosine a vertex; a board has thousands of discs of a few sizes.
// The same numbers, kept per thread: the step count of the last size, and
// the sines and cosines of each step count's angles.
unsigned ellipseSteps(double ra)
{
    // Starts at a value no mean radius can have, so the first call computes.
    thread_local double lastRa = -1;
    thread_local unsigned lastSteps = 0;
    if (ra != lastRa) {
        // The step angle keeps each chord within an eighth of a pixel of the circle. A radius of
        // 10 gives 2 * acos(10 / 10.125), about 0.315, hence 20 steps.
        const double da = std::acos(ra / (ra + 0.125)) * 2;
        lastSteps = agg::uround(2 * agg::pi / da);
        lastRa = ra;
    }
    return lastSteps;
}

const std::vector<QPointF>& unitCircle(unsigned steps)
{
    // Indexed by step count and filled on demand. The returned reference holds until a later call
    // on this thread enlarges the table, which moves its entries.
    thread_local std::vector<std::vector<QPointF>> circles;
    if (circles.size() <= steps)
        circles.resize(steps + 1);
    std::vector<QPointF>& c = circles[steps];
    if (c.empty()) {
        c.reserve(steps);
        for (unsigned i = 0; i < steps; ++i) {
            const double angle = double(i) / double(steps) * 2.0 * agg::pi;
            c.emplace_back(std::cos(angle), std::sin(angle));
        }
    }
    return c;
}

}  // namespace

void AggPath::ellipse(double cx, double cy, double rx, double ry)
{
    // The mean of the radii, as libagg takes it. With the limit of 4096 below, the step count
    // stays near 400 at most, which also bounds the table of circles.
    const double ra = (std::fabs(rx) + std::fabs(ry)) / 2;
    auto& vertices = d_->ps.vertices();
    double x = 0, y = 0;
    // Huge (or broken) radii take many steps, computed as they come.
    if (!(ra < 4096)) {
        // Written as !(ra < 4096), the test above also sends NaN here, so a broken radius never
        // reaches the table.
        agg::ellipse e(cx, cy, rx, ry);
        unsigned cmd;
        while (!agg::is_stop(cmd = e.vertex(&x, &y)))
            vertices.add_vertex(x, y, cmd);
        return;
    }
    const std::vector<QPointF>& circle = unitCircle(ellipseSteps(ra));
    for (size_t i = 0; i < circle.size(); ++i) {
        x = cx + circle[i].x() * rx;
        y = cy + circle[i].y() * ry;
        vertices.add_vertex(x, y, i == 0 ? agg::path_cmd_move_to : agg::path_cmd_line_to);
    }
    // As agg::ellipse ends its figure (at the last vertex's coordinates).
    vertices.add_vertex(x, y, unsigned(agg::path_cmd_end_poly) | agg::path_flags_close | agg::path_flags_ccw);
}

// ---------------------------------------------------------------- Agg2D state

namespace {

// Whether a path holds Bezier segments: without them libagg's curve
// converter hands every vertex on as it is and may be left out.
bool hasCurves(const agg::path_storage& ps)
{
    // Scans all commands up to the first curve, which costs less than sending every vertex through
    // the converter.
    for (unsigned i = 0, n = ps.total_vertices(); i < n; ++i) {
        const unsigned cmd = ps.command(i) & agg::path_cmd_mask;
        if (cmd == agg::path_cmd_curve3 || cmd == agg::path_cmd_curve4)
            return true;
    }
    return false;
}

}  // namespace

struct Agg2D::Impl {
    agg::rendering_buffer rbuf;
    // The three pixel formats refer to the same rendering buffer, so attaching new memory to it
    // once redirects all of them.
    PixCopy pfCopy{rbuf};
    PixPlus pfPlus{rbuf};
    PixMinus pfMinus{rbuf};
    ShapeRaster ras;
    agg::span_allocator<agg::rgba8> spans;
    // Stays empty. The stroke converters below point to it between strokes, so that none keeps the
    // address of a path that may be gone.
    agg::path_storage noPath;
    agg::conv_curve<agg::path_storage> pathCurve{noPath};
    agg::conv_stroke<agg::conv_curve<agg::path_storage>> pathStroke{pathCurve};
    agg::conv_stroke<agg::path_storage> lineStroke{noPath};  // for paths without curves
    // The round stroke of open polylines (see strokeRoundPolyline).
    agg::vertex_sequence<agg::vertex_dist, 6> roundSource;
    agg::pod_bvector<agg::point_d, 6> roundOutline;
    agg::math_stroke<agg::pod_bvector<agg::point_d, 6>> roundStroker;

    bool attached = false;
    Surface* surface = nullptr;
    // Not owned: the image must live until another target is attached or detach() is called, since
    // every draw looks at it again.
    QImage* image = nullptr;  // attached image (a surface's), followed when it changes
    // In whole pixels with the last row and column included, unlike the edges ShapeRaster works
    // with.
    QRect clip;

    BlendMode blend = BlendMode::Copy;
    PaintSource fill;
    PaintSource line;
    double lineWidth = 1;
    LineCap cap = LineCap::Round;
    LineJoin join = LineJoin::Round;
    bool evenOdd = false;
    // Maps the caller's coordinates to pixels. It is read while a shape is added, so a change
    // affects only shapes drawn afterwards.
    agg::trans_affine mtx;
    agg::path_storage path;

    std::vector<std::uint8_t> coverage;  // collected shapes, one byte a pixel
    // Bounds of the collected pixels. Everything in `coverage` outside it is zero, which lets
    // blending and discarding visit this box alone.
    QRect coverageBox;

    // Made on first use, so that drawing without text needs no font engine.
    std::optional<QFont> font;
    TextAlignH alignH = TextAlignH::Left;
    TextAlignV alignV = TextAlignV::Baseline;

    const QFont& currentFont()
    {
        if (!font) {
            font.emplace(QStringLiteral("Tahoma"));
            font->setPixelSize(12);
        }
        return *font;
    }

    void attachBuffer(std::uint8_t* bits, int width, int height, int stride)
    {
        rbuf.attach(bits, unsigned(std::max(width, 0)), unsigned(std::max(height, 0)), stride);
        attached = bits && width > 0 && height > 0;
        // New memory opens the clip box to the whole picture and drops collected shapes, whose
        // layout depends on the old width.
        clip = QRect(0, 0, std::max(width, 0), std::max(height, 0));
        coverage.clear();
        coverageBox = QRect();
    }

    // An attached image that was resized, or shared by a copy since, gets its
    // own pixels again (bits() detaches) and drawing follows them.
    bool ready()
    {
        if (image) {
            // Called on every draw, because the non-const bits() is what gives a shared image its
            // own pixels. A changed address or size means the buffer has to be attached again,
            // which also resets the clip box.
            std::uint8_t* bits = image->bits();
            if (bits != rbuf.buf() || int(rbuf.width()) != image->width() || int(rbuf.height()) != image->height())
                attachBuffer(bits, image->width(), image->height(), int(image->bytesPerLine()));
        }
        return attached;
    }

    void setRasterClip()
    {
        // Must come first: following a changed image resets `clip`, which the next line reads.
        ready();
        // The added 1.0 turns the last pixel into an edge: columns 0 to 99 are clipped at 0 and
        // 100.
        ras.clipBox(clip.left(), clip.top(), clip.right() + 1.0, clip.bottom() + 1.0);
    }

    // A solid colour over the picture.
    template <class Blender>
    void blendSolid(const Blender& blender, int y, int x, int len, const std::uint8_t* covers)
    {
        if (y < clip.top() || y > clip.bottom())
            return;
        // The coverage pointer has to move along with x. A run of 5 from column 7 with the clip
        // box starting at 10 becomes 2 pixels from column 10 with the coverages from the fourth
        // on.
        if (x < clip.left()) {
            len -= clip.left() - x;
            covers += clip.left() - x;
            x = clip.left();
        }
        len = std::min(len, clip.right() + 1 - x);
        if (len > 0)
            blender.span(rbuf.row_ptr(y) + size_t(x) * 4, covers, len);
    }

    // A solid colour blended straight from the grid's rows: whole groups of
    // four pixels inside the clip box at once (a pixel of zero alpha keeps
    // its bytes in every blend), the rest clipped.
    template <class Blender>
    struct SolidOut {
        // Receives the grid's rows in place of RunOut, so most pixels are blended without being
        // copied into a run first.
        const Blender& blender;
        agg::rendering_buffer& rbuf;
        int left, top, right, bottom;  // the clip box
        std::uint8_t* row = nullptr;    // none outside the clip box

        // A null row makes every call for that line return at once; rows outside the clip box may
        // not exist in the buffer.
        void startRow(int y) { row = y < top || y > bottom ? nullptr : rbuf.row_ptr(y); }
        void endRow() {}
        void stretch(int x, int len, unsigned a)
        {
            if (!row || !a)
                return;
            const int from = std::max(x, left), to = std::min(x + len - 1, right);
            if (from <= to)
                blender.fill(row + size_t(from) * 4, a, to - from + 1);
        }
        void four(int x, std::uint32_t alphas, int valid)
        {
            if (!row || !alphas)
                return;
            // Beyond a closed shape's row the summed cover is back to zero,
            // and so are the alphas of the padding.
            if ((valid == 4 || alphas >> (8 * valid) == 0) && x >= left && x + 3 <= right) {
                // All four pixels are rewritten even if fewer are valid, which is allowed because
                // the others have zero alpha and lie within the clip box.
                blender.blend4(row + size_t(x) * 4, alphas);
                return;
            }
            std::uint8_t covers[4];
            std::memcpy(covers, &alphas, 4);
            const int from = std::max(x, left), to = std::min(x + valid - 1, right);
            if (from <= to)
                blender.span(row + size_t(from) * 4, covers + (from - x), to - from + 1);
        }
    };

#if defined(PF_WIDE_BLEND)
    // SolidOut for an opaque colour in Copy mode, blending through the
    // wide registers; what does not fit a group of four goes the usual way.
    struct WideCopyOut {
        const SolidSpanBlender<SpanBlend::Copy>& blender;
        agg::rendering_buffer& rbuf;
        int left, top, right, bottom;
        __m256i colour;
        // The whole pixel in memory order, for places that are covered fully.
        std::uint32_t solid;
        std::uint8_t* row = nullptr;

        void startRow(int y) { row = y < top || y > bottom ? nullptr : rbuf.row_ptr(y); }
        void endRow() {}
        [[gnu::target("avx2")]] void stretch(int x, int len, unsigned a)
        {
            if (!row || !a)
                return;
            const int from = std::max(x, left), to = std::min(x + len - 1, right);
            if (from > to)
                return;
            std::uint8_t* p = row + size_t(from) * 4;
            const int n = to - from + 1;
            int i = 0;
            // At full alpha an opaque colour simply replaces the pixels, so nothing is read back
            // from the picture.
            if (a == 255) {
                const __m128i s4 = _mm_set1_epi32(int(solid));
                for (; i + 4 <= n; i += 4)
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + size_t(i) * 4), s4);
                for (; i < n; ++i)
                    std::memcpy(p + size_t(i) * 4, &solid, 4);
                return;
            }
            for (; i + 4 <= n; i += 4)
                BlendCopyWide(p + size_t(i) * 4, 0x01010101u * a, colour);
            // One to three pixels are left; the narrow blender writes exactly these, where a group
            // of four could pass the clip edge.
            if (i < n) {
                const std::uint8_t covers[4] = {std::uint8_t(a), std::uint8_t(a), std::uint8_t(a), 0};
                blender.span(p + size_t(i) * 4, covers, n - i);
            }
        }
        [[gnu::target("avx2")]] void four(int x, std::uint32_t alphas, int valid)
        {
            if (!row || !alphas)
                return;
            // `valid == 4` has to be tested first, because a shift of a 32-bit value by 32 is
            // undefined.
            if ((valid == 4 || alphas >> (8 * valid) == 0) && x >= left && x + 3 <= right) {
                std::uint8_t* p = row + size_t(x) * 4;
                if (alphas == 0xFFFFFFFFu) {
                    const __m128i s4 = _mm_set1_epi32(int(solid));
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), s4);
                } else {
                    BlendCopyWide(p, alphas, colour);
                }
                return;
            }
            std::uint8_t covers[4];
            std::memcpy(covers, &alphas, 4);
            const int from = std::max(x, left), to = std::min(x + valid - 1, right);
            if (from <= to)
                blender.span(row + size_t(from) * 4, covers + (from - x), to - from + 1);
        }
    };

    // The flatten attribute draws the sweep and the blending into this one AVX2 function.
    // Otherwise each group of four would cost a call, since AVX2 code cannot be inlined into
    // functions built without it. The caller has to check the processor first.
    [[gnu::target("avx2"), gnu::flatten]] void renderWideCopy(const SolidSpanBlender<SpanBlend::Copy>& blender, agg::rgba8 c)
    {
        WideCopyOut out{blender,
                        rbuf,
                        clip.left(),
                        clip.top(),
                        clip.right(),
                        clip.bottom(),
                        _mm256_setr_epi16(c.b, c.g, c.r, 255, c.b, c.g, c.r, 255, c.b, c.g, c.r, 255, c.b, c.g, c.r,
                                          255),
                        std::uint32_t(c.b) | std::uint32_t(c.g) << 8 | std::uint32_t(c.r) << 16 |
                            std::uint32_t(c.a) << 24};
        // The fallback for shapes too large for the grid uses the ordinary blender, which produces
        // the same bytes.
        ras.sweepTo(out,
                    [&](int y, int x, int len, const std::uint8_t* covers) { blendSolid(blender, y, x, len, covers); });
    }
#endif

    template <SpanBlend Mode>
    void renderSolid(agg::rgba8 c)
    {
        const SolidSpanBlender<Mode> blender(c);
#if defined(PF_WIDE_BLEND)
        if constexpr (Mode == SpanBlend::Copy) {
            // Only an opaque colour qualifies, because the wide blend does not multiply the
            // coverage by alpha.
            if (c.a == 255 && WideBlendAvailable() && WideBlendWanted()) {
                renderWideCopy(blender, c);
                return;
            }
        }
#endif
        SolidOut<SolidSpanBlender<Mode>> out{blender, rbuf, clip.left(), clip.top(), clip.right(), clip.bottom()};
        ras.sweepTo(out,
                    [&](int y, int x, int len, const std::uint8_t* covers) { blendSolid(blender, y, x, len, covers); });
    }

    template <class PixFmt>
    void renderWith(PixFmt& pf, const PaintSource& p)
    {
        // Used by the gradients only; solid colours do their own clipping and write to the buffer
        // directly.
        agg::renderer_base<PixFmt> rb(pf);
        rb.clip_box(clip.left(), clip.top(), clip.right(), clip.bottom());
        if (p.kind == PaintSource::Kind::Solid) {
            if constexpr (std::is_same_v<PixFmt, PixCopy>) {
                if (p.color.a != 0)  // libagg draws nothing transparent
                    renderSolid<SpanBlend::Copy>(p.color);
            } else {
                // No alpha test is needed in these modes: with alpha 0 the premultiplied colour is
                // zero and every pixel keeps its value.
                renderSolid<std::is_same_v<PixFmt, PixPlus> ? SpanBlend::Plus : SpanBlend::Minus>(p.color);
            }
            return;
        }
        // The gradient's 256 colours are worked out once per shape, from entry 0, the first
        // colour, to entry 255, the second. Positions before the start or past the end take the
        // nearest entry.
        GradientLut lut;
        for (unsigned i = 0; i < 256; ++i)
            lut[i] = p.color.gradient(p.color2, i / 255.0);
        agg::trans_affine inv = p.gradient;
        agg::span_interpolator_linear<> interp(inv);
        // For each run, the generator maps its pixels into gradient space, looks up their colours,
        // and the renderer blends these with the run's coverage, clipping as it goes.
        const auto renderSpans = [&](auto& gen) {
            gen.prepare();
            ras.sweep([&](int y, int x, int len, const std::uint8_t* covers) {
                agg::rgba8* colors = spans.allocate(unsigned(len));
                gen.generate(colors, x, y, unsigned(len));
                rb.blend_color_hspan(x, y, len, colors, covers, *covers);
            });
        };
        if (p.kind == PaintSource::Kind::Linear) {
            // Only the x of gradient space counts, as the matrix has already laid the gradient's
            // line along that axis.
            agg::gradient_x shape;
            agg::span_gradient<agg::rgba8, agg::span_interpolator_linear<>, agg::gradient_x, GradientLut> gen(
                interp, shape, lut, 0, p.distance);
            renderSpans(gen);
        } else {
            // The distance from the origin of gradient space counts, and the matrix has put the
            // gradient's centre there.
            agg::gradient_circle shape;
            agg::span_gradient<agg::rgba8, agg::span_interpolator_linear<>, agg::gradient_circle, GradientLut> gen(
                interp, shape, lut, 0, p.distance);
            renderSpans(gen);
        }
    }

    void markDirty()
    {
        if (!surface || ras.empty())
            return;
        // The vertices stay in the rasterizer until its next reset, so their bounds describe
        // exactly the shape about to be drawn.
        surface->markDirty(ras.bounds() & clip);
    }

    // Asks for the picture's rows under the shape while its cells are
    // worked out: blending edge pixels reads them, and a board view is far
    // larger than the processor's caches.
    void prefetch()
    {
        if (ras.empty())
            return;
        const QRect r = ras.bounds() & clip;
        // Sixteen pixels fill a 64-byte cache line. A shape 20 wide and 10 high needs about 10 * 2
        // = 20 requests; above 256 the loop would cost more than it brings, so large shapes are
        // left to the processor.
        if (r.isEmpty() || r.height() * ((r.width() >> 4) + 1) > 256)
            return;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const std::uint8_t* row = rbuf.row_ptr(y);
            for (int x = r.left() & ~15; x <= r.right(); x += 16)
                __builtin_prefetch(row + size_t(x) * 4, 1);
            // Rows need not begin on a cache line, so the last pixel can lie in a line that the
            // steps of sixteen missed.
            __builtin_prefetch(row + size_t(r.right()) * 4, 1);
        }
    }

    // Renders what the rasterizer holds.
    void render(const PaintSource& p)
    {
        // The target is checked before the paint, so that a changed image is followed before the
        // rows are touched.
        if (!ready() || p.kind == PaintSource::Kind::None)
            return;
        markDirty();
        prefetch();
        switch (blend) {
        case BlendMode::Copy: renderWith(pfCopy, p); break;
        case BlendMode::Plus: renderWith(pfPlus, p); break;
        case BlendMode::Minus: renderWith(pfMinus, p); break;
        }
    }

    template <class VertexSource>
    void addFill(VertexSource& vs, bool eo)
    {
        // Also empties the rasterizer, so it holds one shape at a time and must be rendered or
        // collected before the next is added.
        setRasterClip();
        ras.fillingRule(eo ? agg::fill_even_odd : agg::fill_non_zero);
        if constexpr (std::is_same_v<VertexSource, agg::path_storage>) {
            if (!hasCurves(vs)) {
                addTransformed(vs);
                return;
            }
        }
        agg::conv_curve<VertexSource> curve(vs);
        // Curves are flattened before the matrix is applied. At a scale of 10 the points have to
        // lie closer together, or the corners would show after enlarging.
        curve.approximation_scale(mtx.scale());
        addTransformed(curve);
    }

    bool untransformed() const
    {
        // Compared exactly and not within a tolerance, since leaving the matrix out must not move
        // a single vertex.
        return mtx.sx == 1 && mtx.shy == 0 && mtx.shx == 0 && mtx.sy == 1 && mtx.tx == 0 && mtx.ty == 0;
    }

    // The transformation, left out when it is exactly none.
    template <class VertexSource>
    void addTransformed(VertexSource& vs)
    {
        if (untransformed()) {
            ras.addPath(vs);
            return;
        }
        agg::conv_transform<VertexSource> tr(vs, mtx);
        ras.addPath(tr);
    }

    template <class Stroke>
    void setUpStroke(Stroke& stroke, double width, LineCap c, LineJoin j)
    {
        // The outline is built before the matrix is applied, so the width is in the caller's
        // units: 2 at a scale of 3 is drawn 6 pixels wide.
        stroke.width(width);
        stroke.line_cap(c == LineCap::Round ? agg::round_cap : c == LineCap::Square ? agg::square_cap : agg::butt_cap);
        stroke.line_join(j == LineJoin::Round ? agg::round_join
                         : j == LineJoin::Bevel ? agg::bevel_join
                                                : agg::miter_join);
        stroke.approximation_scale(mtx.scale());
    }

    // A track: one open polyline with round ends and round corners. Its
    // outline is what libagg's stroke generator makes of it, vertex for
    // vertex (the same cleaning of the point sequence, the same cap and join
    // arithmetic, the same order: first cap, corners going, last cap,
    // corners coming back), written straight into the rasterizer without the
    // generator's state machine and its copies. False, with nothing done,
    // for any other path.
    bool strokeRoundPolyline(const agg::path_storage& ps, double width)
    {
        const unsigned n = ps.total_vertices();
        if (n < 1)
            return false;
        for (unsigned i = 0; i < n; ++i) {
            const unsigned cmd = ps.command(i);
            // Accepts one leading move followed by lines only. A close, a curve or a second move
            // sends the path to the general stroke.
            if (i == 0 ? !agg::is_move_to(cmd) : cmd != agg::path_cmd_line_to)
                return false;
        }
        roundSource.remove_all();
        for (unsigned i = 0; i < n; ++i) {
            double x, y;
            ps.vertex(i, &x, &y);
            if (i == 0)
                roundSource.modify_last(agg::vertex_dist(x, y));
            else
                roundSource.add(agg::vertex_dist(x, y));
        }
        // Ends the cleaning for an open line and leaves each point's distance to the next in
        // `dist`, which the caps and joins below read.
        roundSource.close(false);
        const unsigned m = roundSource.size();
        // A line whose points all coincide ends here with the rasterizer empty, so rendering draws
        // nothing.
        if (m < 2)
            return true;  // nothing to draw, as libagg draws nothing
        roundStroker.width(width);
        roundStroker.line_cap(agg::round_cap);
        roundStroker.line_join(agg::round_join);
        roundStroker.approximation_scale(mtx.scale());
        const bool identity = untransformed();
        // Only the very first outline point is a move; the pieces that follow continue the same
        // figure.
        bool first = true;
        const auto putOutline = [&] {
            for (unsigned k = 0; k < roundOutline.size(); ++k) {
                double x = roundOutline[k].x, y = roundOutline[k].y;
                if (!identity)
                    mtx.transform(&x, &y);
                ras.addVertex(x, y, first);
                first = false;
            }
        };
        roundStroker.calc_cap(roundOutline, roundSource[0], roundSource[1], roundSource[0].dist);
        putOutline();
        // Corners on the way out. For four points the order is cap at 0, corners 1 and 2, cap at
        // 3, then corners 2 and 1 on the way back.
        for (unsigned i = 1; i + 1 < m; ++i) {
            roundStroker.calc_join(roundOutline, roundSource.prev(i), roundSource.curr(i), roundSource.next(i),
                                   roundSource.prev(i).dist, roundSource.curr(i).dist);
            putOutline();
        }
        roundStroker.calc_cap(roundOutline, roundSource[m - 1], roundSource[m - 2], roundSource[m - 2].dist);
        putOutline();
        for (unsigned i = m - 1; i > 1;) {
            --i;
            // Next and previous are exchanged compared with the first loop, so this pass builds
            // the other side of the line.
            roundStroker.calc_join(roundOutline, roundSource.next(i), roundSource.curr(i), roundSource.prev(i),
                                   roundSource.curr(i).dist, roundSource.prev(i).dist);
            putOutline();
        }
        ras.closeFigure();
        return true;
    }

    template <class VertexSource>
    void addStroke(VertexSource& vs, double width, LineCap c, LineJoin j)
    {
        setRasterClip();
        // A stroke's outline can overlap itself at corners and crossings. The even-odd rule would
        // punch holes there, so the caller's fill rule is not used.
        ras.fillingRule(agg::fill_non_zero);
        agg::conv_curve<VertexSource> curve(vs);
        curve.approximation_scale(mtx.scale());
        agg::conv_stroke<agg::conv_curve<VertexSource>> stroke(curve);
        setUpStroke(stroke, width, c, j);
        addTransformed(stroke);
    }

    // Paths, the common case, go through one stroke generator that keeps
    // its vertex storage from stroke to stroke.
    void addStroke(agg::path_storage& ps, double width, LineCap c, LineJoin j)
    {
        setRasterClip();
        ras.fillingRule(agg::fill_non_zero);
        // The fast way for the round default. It returns false before adding anything, so the
        // general way can still start from the empty rasterizer.
        if (c == LineCap::Round && j == LineJoin::Round && strokeRoundPolyline(ps, width))
            return;
        if (!hasCurves(ps)) {
            lineStroke.attach(ps);
            setUpStroke(lineStroke, width, c, j);
            addTransformed(lineStroke);
            // Callers pass paths that live only for one call, so the kept converter must not go on
            // pointing to one.
            lineStroke.attach(noPath);
            return;
        }
        pathCurve.attach(ps);
        pathCurve.approximation_scale(mtx.scale());
        setUpStroke(pathStroke, width, c, j);
        addTransformed(pathStroke);
        pathCurve.attach(noPath);
    }

    template <class VertexSource>
    void drawShape(VertexSource& vs, bool doFill, bool doStroke, bool fillWithLine = false)
    {
        const PaintSource& fp = fillWithLine ? line : fill;
        // The fill is drawn first and the stroke over it, so the line's inner half covers the
        // fill's edge. Each pass runs through the vertices again from the start.
        if (doFill && fp.kind != PaintSource::Kind::None) {
            addFill(vs, evenOdd);
            render(fp);
        }
        if (doStroke && line.kind != PaintSource::Kind::None && lineWidth > 0) {
            addStroke(vs, lineWidth, cap, join);
            render(line);
        }
    }

    // Unites what the rasterizer holds into the coverage buffer.
    void collect()
    {
        if (!ready())
            return;
        const int w = int(rbuf.width());
        const size_t need = size_t(w) * rbuf.height();
        // A buffer of another size cannot hold earlier shapes in the right places, so collecting
        // starts over with zeros.
        if (coverage.size() != need) {
            coverage.assign(need, 0);
            coverageBox = QRect();
        }
        const QRect c = clip;
        ras.sweep([&](int y, int x, int len, const std::uint8_t* covers) {
            if (y < c.top() || y > c.bottom())
                return;
            std::uint8_t* row = coverage.data() + size_t(y) * size_t(w);
            // Keeps the larger coverage where shapes overlap: 128 and 200 give 200. A translucent
            // colour blended later is then applied once, without darker crossings.
            for (int k = std::max(0, c.left() - x); k < len && x + k <= c.right(); ++k)
                row[x + k] = std::max(row[x + k], covers[k]);
            coverageBox |= QRect(x, y, len, 1) & c;
        });
        // The shape now lives in the coverage buffer; the emptied rasterizer cannot render it a
        // second time.
        ras.reset();
    }

    template <class PixFmt>
    void blendCoverage(PixFmt& pf, agg::rgba8 c)
    {
        agg::renderer_base<PixFmt> rb(pf);
        rb.clip_box(clip.left(), clip.top(), clip.right(), clip.bottom());
        const int w = int(rbuf.width());
        // Looks for runs of non-zero coverage inside the box, blends each in one call and sets it
        // back to zero, so the buffer is ready for the next collection without a full clear.
        for (int y = coverageBox.top(); y <= coverageBox.bottom(); ++y) {
            std::uint8_t* row = coverage.data() + size_t(y) * size_t(w);
            int x = coverageBox.left();
            while (x <= coverageBox.right()) {
                if (!row[x]) {
                    ++x;
                    continue;
                }
                int e = x;
                while (e <= coverageBox.right() && row[e])
                    ++e;
                rb.blend_solid_hspan(x, y, e - x, c, row + x);
                std::fill(row + x, row + e, 0);
                x = e;
            }
        }
    }
};

// ---------------------------------------------------------------- target

Agg2D::Agg2D() : d_(std::make_unique<Impl>()) {}
// Defined here because the destructor of the unique_ptr needs the complete Impl.
Agg2D::~Agg2D() = default;

void Agg2D::attach(QImage& image)
{
    // These three formats store four bytes a pixel in the order the pixel formats expect; another
    // format would be drawn with wrong channels or past its rows.
    const QImage::Format f = image.format();
    if (f != QImage::Format_RGB32 && f != QImage::Format_ARGB32 && f != QImage::Format_ARGB32_Premultiplied)
        throw std::invalid_argument("Agg2D needs a 32-bit image");
    d_->surface = nullptr;
    d_->image = &image;
    d_->attachBuffer(image.bits(), image.width(), image.height(), int(image.bytesPerLine()));
}

void Agg2D::attach(Surface& surface)
{
    attach(surface.image());
    // Set after the image is attached, because attaching an image clears the surface.
    d_->surface = &surface;
}

void Agg2D::attach(std::uint8_t* bits, int width, int height, int stride)
{
    // A raw buffer is not followed: if the caller moves or resizes it, it has to be attached
    // again.
    d_->surface = nullptr;
    d_->image = nullptr;
    d_->attachBuffer(bits, width, height, stride);
}

void Agg2D::detach()
{
    d_->surface = nullptr;
    d_->image = nullptr;
    d_->attachBuffer(nullptr, 0, 0, 0);
}

bool Agg2D::attached() const { return d_->attached; }
int Agg2D::width() const { return int(d_->rbuf.width()); }
int Agg2D::height() const { return int(d_->rbuf.height()); }

void Agg2D::clipBox(double x1, double y1, double x2, double y2)
{
    const QRect all(0, 0, width(), height());
    // The corners may come in any order and are pixel coordinates, untouched by the matrix. The
    // box is widened to whole pixels: 10.2 to 20.5 gives columns 10 to 20.
    const int l = int(std::floor(std::min(x1, x2)));
    const int t = int(std::floor(std::min(y1, y2)));
    const int r = int(std::ceil(std::max(x1, x2)));
    const int b = int(std::ceil(std::max(y1, y2)));
    d_->clip = QRect(QPoint(l, t), QPoint(r - 1, b - 1)) & all;
}

QRect Agg2D::clipBox() const { return d_->clip; }

void Agg2D::clearAll(AggColor c)
{
    if (!d_->ready())
        return;
    // Overwrites the whole picture, alpha included, without regard to the clip box, hence the
    // whole surface is marked.
    agg::renderer_base<PixCopy> rb(d_->pfCopy);
    rb.clear(toAgg(c));
    if (d_->surface)
        d_->surface->markAllDirty();
}

void Agg2D::clearClipBox(AggColor c)
{
    if (!d_->ready() || d_->clip.isEmpty())
        return;
    agg::renderer_base<PixCopy> rb(d_->pfCopy);
    // Copies without blending, so a transparent colour replaces the pixels too. The corners are
    // inclusive, like those of the QRect.
    rb.copy_bar(d_->clip.left(), d_->clip.top(), d_->clip.right(), d_->clip.bottom(), toAgg(c));
    if (d_->surface)
        d_->surface->markDirty(d_->clip);
}

void Agg2D::blendMode(BlendMode m) { d_->blend = m; }
Agg2D::BlendMode Agg2D::blendMode() const { return d_->blend; }

// Replaces the whole paint, so it also ends a gradient or an earlier noFill().
void Agg2D::fillColor(AggColor c) { d_->fill = PaintSource::solid(c); }
void Agg2D::lineColor(AggColor c) { d_->line = PaintSource::solid(c); }
// For a gradient this is its first colour.
AggColor Agg2D::fillColor() const { return fromAgg(d_->fill.color); }
AggColor Agg2D::lineColor() const { return fromAgg(d_->line.color); }
void Agg2D::noFill() { d_->fill.kind = PaintSource::Kind::None; }
void Agg2D::noLine() { d_->line.kind = PaintSource::Kind::None; }

namespace {
PaintSource linearGradient(const agg::trans_affine& world, double x1, double y1, double x2, double y2, AggColor c1,
                           AggColor c2)
{
    PaintSource p{PaintSource::Kind::Linear, toAgg(c1), toAgg(c2), {}, 1};
    const double dx = x2 - x1, dy = y2 - y1;
    // Kept just above zero, since both ends may coincide and positions are divided by this length.
    p.distance = std::max(1e-9, std::hypot(dx, dy));
    // Built as the way from gradient space to the screen, turn, then shift, then the caller's
    // matrix, and inverted at the end because the drawing asks for the opposite way. From (10, 0)
    // to (10, 50) the point (10, 25) lands at x = 25 of 50, the middle colour.
    p.gradient = agg::trans_affine_rotation(std::atan2(dy, dx));
    p.gradient *= agg::trans_affine_translation(x1, y1);
    p.gradient *= world;
    p.gradient.invert();
    return p;
}

PaintSource radialGradient(const agg::trans_affine& world, double x, double y, double r, AggColor c1, AggColor c2)
{
    PaintSource p{PaintSource::Kind::Radial, toAgg(c1), toAgg(c2), {}, std::max(1e-9, r)};
    // No turn is needed, as a circle looks the same from all sides; only the centre is shifted to
    // the origin.
    p.gradient = agg::trans_affine_translation(x, y);
    p.gradient *= world;
    p.gradient.invert();
    return p;
}
}  // namespace

void Agg2D::fillLinearGradient(double x1, double y1, double x2, double y2, AggColor c1, AggColor c2)
{
    // The matrix of this moment goes into the paint, so later transformations move the shapes but
    // not the gradient.
    d_->fill = linearGradient(d_->mtx, x1, y1, x2, y2, c1, c2);
}
void Agg2D::lineLinearGradient(double x1, double y1, double x2, double y2, AggColor c1, AggColor c2)
{
    d_->line = linearGradient(d_->mtx, x1, y1, x2, y2, c1, c2);
}
void Agg2D::fillRadialGradient(double x, double y, double r, AggColor c1, AggColor c2)
{
    d_->fill = radialGradient(d_->mtx, x, y, r, c1, c2);
}
void Agg2D::lineRadialGradient(double x, double y, double r, AggColor c1, AggColor c2)
{
    d_->line = radialGradient(d_->mtx, x, y, r, c1, c2);
}

void Agg2D::lineWidth(double w) { d_->lineWidth = w; }
double Agg2D::lineWidth() const { return d_->lineWidth; }
void Agg2D::lineCap(LineCap c) { d_->cap = c; }
void Agg2D::lineJoin(LineJoin j) { d_->join = j; }
void Agg2D::fillEvenOdd(bool evenOdd) { d_->evenOdd = evenOdd; }
bool Agg2D::fillEvenOdd() const { return d_->evenOdd; }

// ---------------------------------------------------------------- transformation

void Agg2D::resetTransformations() { d_->mtx.reset(); }
// Each transformation acts after those already set: translate(10, 0) followed by scale(2, 2) takes
// x = 1 to 11 and then to 22, while the reverse order would give 12.
void Agg2D::translate(double dx, double dy) { d_->mtx *= agg::trans_affine_translation(dx, dy); }
void Agg2D::scale(double sx, double sy) { d_->mtx *= agg::trans_affine_scaling(sx, sy); }
void Agg2D::rotate(double angle) { d_->mtx *= agg::trans_affine_rotation(angle); }
void Agg2D::affine(double sx, double shy, double shx, double sy, double tx, double ty)
{
    d_->mtx *= agg::trans_affine(sx, shy, shx, sy, tx, ty);
}

QPointF Agg2D::worldToScreen(QPointF p) const
{
    double x = p.x(), y = p.y();
    // The same matrix the shapes go through, so the result is where a vertex at p would be drawn,
    // in fractions of a pixel.
    d_->mtx.transform(&x, &y);
    return QPointF(x, y);
}

// ---------------------------------------------------------------- shapes

void Agg2D::line(double x1, double y1, double x2, double y2)
{
    agg::path_storage ps;
    ps.move_to(x1, y1);
    ps.line_to(x2, y2);
    // A line has no inside, so only the stroke is drawn, and nothing appears after noLine() or at
    // width 0.
    d_->drawShape(ps, false, true);
}

void Agg2D::triangle(double x1, double y1, double x2, double y2, double x3, double y3)
{
    agg::path_storage ps;
    ps.move_to(x1, y1);
    ps.line_to(x2, y2);
    ps.line_to(x3, y3);
    ps.close_polygon();
    d_->drawShape(ps, true, true);
}

void Agg2D::rectangle(double x1, double y1, double x2, double y2)
{
    agg::path_storage ps;
    ps.move_to(x1, y1);
    ps.line_to(x2, y1);
    ps.line_to(x2, y2);
    ps.line_to(x1, y2);
    ps.close_polygon();
    d_->drawShape(ps, true, true);
}

void Agg2D::roundedRect(double x1, double y1, double x2, double y2, double r)
{
    // The corners are put in order first, so opposite corners may be given either way round.
    agg::rounded_rect rr(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2), r);
    // Shrinks a radius that is too large for the sides, so that neighbouring corners do not
    // overlap.
    rr.normalize_radius();
    rr.approximation_scale(d_->mtx.scale());
    d_->drawShape(rr, true, true);
}

void Agg2D::ellipse(double cx, double cy, double rx, double ry)
{
    agg::ellipse e(cx, cy, rx, ry);
    // More steps at a larger scale, so that a magnified circle stays round.
    e.approximation_scale(d_->mtx.scale());
    d_->drawShape(e, true, true);
}

void Agg2D::arc(double cx, double cy, double rx, double ry, double start, double sweep)
{
    agg::arc a(cx, cy, rx, ry, start, start + sweep, sweep >= 0);
    a.approximation_scale(d_->mtx.scale());
    d_->drawShape(a, false, true);
}

namespace {
agg::path_storage pointPath(std::span<const QPointF> points, bool closed)
{
    agg::path_storage ps;
    // Reads the first point unchecked, so at least one is needed; both callers return early below
    // two.
    ps.move_to(points[0].x(), points[0].y());
    for (size_t i = 1; i < points.size(); ++i)
        ps.line_to(points[i].x(), points[i].y());
    if (closed)
        ps.close_polygon();
    return ps;
}
}  // namespace

void Agg2D::polygon(std::span<const QPointF> points)
{
    if (points.size() < 2)
        return;
    agg::path_storage ps = pointPath(points, true);
    d_->drawShape(ps, true, true);
}

void Agg2D::polyline(std::span<const QPointF> points)
{
    if (points.size() < 2)
        return;
    agg::path_storage ps = pointPath(points, false);
    d_->drawShape(ps, false, true);
}

// ---------------------------------------------------------------- current path

void Agg2D::resetPath() { d_->path.remove_all(); }
// The current path keeps the coordinates as given, and the matrix is applied when it is drawn. It
// stays after drawPath(), so it can be drawn again and needs resetPath() before a new figure.
void Agg2D::moveTo(double x, double y) { d_->path.move_to(x, y); }
void Agg2D::lineTo(double x, double y) { d_->path.line_to(x, y); }
void Agg2D::arcTo(double rx, double ry, double angle, bool largeArc, bool sweep, double x, double y)
{
    d_->path.arc_to(rx, ry, angle, largeArc, sweep, x, y);
}
void Agg2D::quadricCurveTo(double xc, double yc, double x, double y) { d_->path.curve3(xc, yc, x, y); }
void Agg2D::cubicCurveTo(double x1, double y1, double x2, double y2, double x, double y)
{
    d_->path.curve4(x1, y1, x2, y2, x, y);
}
void Agg2D::addEllipse(double cx, double cy, double rx, double ry)
{
    // Turned into points at once at the default scale of 1, unlike ellipse(), which follows the
    // matrix.
    agg::ellipse e(cx, cy, rx, ry);
    d_->path.concat_path(e);
}
void Agg2D::closePolygon() { d_->path.close_polygon(); }

void Agg2D::drawPath(DrawPathFlag flag)
{
    switch (flag) {
    case DrawPathFlag::FillOnly: d_->drawShape(d_->path, true, false); break;
    case DrawPathFlag::StrokeOnly: d_->drawShape(d_->path, false, true); break;
    case DrawPathFlag::FillAndStroke: d_->drawShape(d_->path, true, true); break;
    // Fills the inside with the line's paint, a gradient included, and draws no stroke.
    case DrawPathFlag::FillWithLineColor: d_->drawShape(d_->path, true, false, true); break;
    }
}

// ---------------------------------------------------------------- path objects

namespace {
// libagg's vertex sources rewind, so reading a path needs it non-const; the
// vertices stay as they are.
agg::path_storage& storage(const AggPath& path) { return const_cast<agg::path_storage&>(path.impl().ps); }
}  // namespace

void Agg2D::fillPath(const AggPath& path, AggColor c, bool evenOdd)
{
    // The colour comes with the call and the fill paint is left alone, but matrix, clip box and
    // blend mode still apply.
    d_->addFill(storage(path), evenOdd);
    d_->render(PaintSource::solid(c));
}

void Agg2D::strokePath(const AggPath& path, AggColor c, double width, LineCap cap, LineJoin join)
{
    d_->addStroke(storage(path), width, cap, join);
    d_->render(PaintSource::solid(c));
}

void Agg2D::collectFill(const AggPath& path, bool evenOdd)
{
    // Adds to what has been collected before. Nothing shows in the picture until
    // renderCollected(), which gives all the shapes one colour.
    d_->addFill(storage(path), evenOdd);
    d_->collect();
}

void Agg2D::collectStroke(const AggPath& path, double width, LineCap cap, LineJoin join)
{
    d_->addStroke(storage(path), width, cap, join);
    d_->collect();
}

void Agg2D::renderCollected(AggColor c)
{
    // ready() comes first, as a changed image drops the collected coverage and empties the box.
    if (!d_->ready() || d_->coverageBox.isEmpty()) {
        d_->coverageBox = QRect();
        return;
    }
    if (d_->surface)
        d_->surface->markDirty(d_->coverageBox);
    const agg::rgba8 col = toAgg(c);
    switch (d_->blend) {
    case BlendMode::Copy: d_->blendCoverage(d_->pfCopy, col); break;
    case BlendMode::Plus: d_->blendCoverage(d_->pfPlus, col); break;
    case BlendMode::Minus: d_->blendCoverage(d_->pfMinus, col); break;
    }
    d_->coverageBox = QRect();
}

void Agg2D::discardCollected()
{
    // Uses the width of the attached buffer, the one the coverage rows were laid out with. An
    // empty box has its bottom above its top, so the loop does not run.
    const int w = width();
    for (int y = d_->coverageBox.top(); y <= d_->coverageBox.bottom(); ++y)
        std::fill_n(d_->coverage.data() + size_t(y) * size_t(w) + size_t(d_->coverageBox.left()),
                    d_->coverageBox.width(), 0);
    d_->coverageBox = QRect();
}

bool Agg2D::hasCollected() const { return !d_->coverageBox.isEmpty(); }

// ---------------------------------------------------------------- text

void Agg2D::font(const QString& family, double height, bool bold, bool italic)
{
    QFont f(family);
    // A height that rounds to 0 would be refused as a pixel size, so the smallest font is one
    // pixel high.
    f.setPixelSize(std::clamp(int(std::lround(height)), 1, 16384));
    f.setBold(bold);
    f.setItalic(italic);
    f.setKerning(false);
    // Replaces the default font, which then is never created if this call comes before the first
    // text.
    d_->font = f;
}

double Agg2D::fontHeight() const { return d_->currentFont().pixelSize(); }

void Agg2D::textAlignment(TextAlignH h, TextAlignV v)
{
    d_->alignH = h;
    d_->alignV = v;
}

// In the caller's units, before the matrix is applied.
double Agg2D::textWidth(const QString& text) const { return QFontMetricsF(d_->currentFont()).horizontalAdvance(text); }

void Agg2D::text(double x, double y, const QString& text)
{
    // Text is drawn as filled outlines with the fill paint, so it is antialiased, transformed and
    // blended like any shape; the line paint is not used.
    if (text.isEmpty() || d_->fill.kind == PaintSource::Kind::None)
        return;
    const QFont& font = d_->currentFont();
    const QFontMetricsF fm(font);
    double dx = 0, dy = 0;
    if (d_->alignH == TextAlignH::Right)
        dx = -fm.horizontalAdvance(text);
    else if (d_->alignH == TextAlignH::Center)
        dx = -fm.horizontalAdvance(text) / 2;
    switch (d_->alignV) {
    // y grows downwards, so the baseline moves down by the ascent to put the top at y. With ascent
    // 10 and descent 3 the centred baseline lies 3.5 below y.
    case TextAlignV::Top: dy = fm.ascent(); break;
    case TextAlignV::Bottom: dy = -fm.descent(); break;
    case TextAlignV::Center: dy = (fm.ascent() - fm.descent()) / 2; break;
    case TextAlignV::Baseline: break;
    }
    QPainterPath glyphs;
    glyphs.addText(0, 0, font, text);
    agg::path_storage ps;
    for (int i = 0; i < glyphs.elementCount(); ++i) {
        const QPainterPath::Element e = glyphs.elementAt(i);
        if (e.isMoveTo()) {
            ps.move_to(e.x, e.y);
        } else if (e.isLineTo()) {
            ps.line_to(e.x, e.y);
        } else if (e.isCurveTo() && i + 2 < glyphs.elementCount()) {
            // Qt stores a cubic curve as three elements in a row: the first control point, the
            // second one and the end point. The last two are read here and skipped by the loop.
            const QPainterPath::Element c2 = glyphs.elementAt(i + 1);
            const QPainterPath::Element p = glyphs.elementAt(i + 2);
            ps.curve4(e.x, e.y, c2.x, c2.y, p.x, p.y);
            i += 2;
        }
    }
    const agg::trans_affine saved = d_->mtx;
    // The shift to the text's place comes before the caller's matrix, so the text turns and scales
    // together with the drawing around it.
    agg::trans_affine t = agg::trans_affine_translation(x + dx, y + dy);
    t *= d_->mtx;
    d_->mtx = t;
    d_->addFill(ps, false);
    // Restored before rendering, which is possible because the vertices are already transformed
    // and a gradient carries its own matrix.
    d_->mtx = saved;
    d_->render(d_->fill);
}

bool Agg2D::UseWideBlend(bool on)
{
#if defined(PF_WIDE_BLEND)
    // Returns the former setting, so that a caller can put it back.
    return std::exchange(WideBlendWanted(), on);
#else
    (void)on;
    return false;
#endif
}

}  // namespace pf
