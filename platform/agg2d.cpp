#include "platform/agg2d.h"

#include "platform/surface.h"

#include <agg_arc.h>
#include <agg_basics.h>
#include <agg_bezier_arc.h>
#include <agg_conv_curve.h>
#include <agg_conv_stroke.h>
#include <agg_conv_transform.h>
#include <agg_ellipse.h>
#include <agg_path_storage.h>
#include <agg_pixfmt_rgba.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_rendering_buffer.h>
#include <agg_rounded_rect.h>
#include <agg_scanline_p.h>
#include <agg_scanline_u.h>
#include <agg_span_allocator.h>
#include <agg_span_gradient.h>
#include <agg_span_interpolator_linear.h>
#include <agg_trans_affine.h>

#include <QFontMetricsF>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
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
        if constexpr (Add)
            return value_type(std::min(255, d + s));
        else
            return d > s ? value_type(d - s) : value_type(0);
    }

    static AGG_INLINE void blend_pix(value_type* p, value_type r, value_type g, value_type b, value_type a,
                                     agg::cover_type cover)
    {
        if (cover < agg::cover_full) {
            r = color_type::mult_cover(r, cover);
            g = color_type::mult_cover(g, cover);
            b = color_type::mult_cover(b, cover);
            a = color_type::mult_cover(a, cover);
        }
        if (a == 0 && r == 0 && g == 0 && b == 0)
            return;
        p[order_type::R] = apply(p[order_type::R], r);
        p[order_type::G] = apply(p[order_type::G], g);
        p[order_type::B] = apply(p[order_type::B], b);
        p[order_type::A] = value_type(p[order_type::A] + a - color_type::multiply(a, p[order_type::A]));
    }
};

using PixCopy = agg::pixfmt_bgra32;
using PixPlus = agg::pixfmt_custom_blend_rgba<agg::comp_adaptor_rgba<SaturatingBlender<true>>, agg::rendering_buffer>;
using PixMinus = agg::pixfmt_custom_blend_rgba<agg::comp_adaptor_rgba<SaturatingBlender<false>>, agg::rendering_buffer>;
using GradientLut = agg::pod_auto_array<agg::rgba8, 256>;

agg::rgba8 toAgg(AggColor c) { return agg::rgba8(c.r, c.g, c.b, c.a); }

struct PaintSource {
    enum class Kind { None, Solid, Linear, Radial };
    Kind kind = Kind::Solid;
    agg::rgba8 color{0, 0, 0, 255};
    agg::rgba8 color2{0, 0, 0, 255};
    agg::trans_affine gradient;  // screen to gradient space
    double distance = 1;
};

bool isVertexCmd(unsigned cmd) { return agg::is_vertex(cmd); }

}  // namespace

AggColor AggColor::fromTColor(TColor c, int alpha)
{
    const TColor v = colorToRgb(c);
    return AggColor(redOf(v), greenOf(v), blueOf(v), alpha);
}

AggColor AggColor::gradient(const AggColor& to, double k) const
{
    const agg::rgba8 c = toAgg(*this).gradient(toAgg(to), k);
    return AggColor(c.r, c.g, c.b, c.a);
}

// ---------------------------------------------------------------- AggPath

struct AggPath::Impl {
    agg::path_storage ps;
};

AggPath::AggPath() : d_(std::make_unique<Impl>()) {}
AggPath::~AggPath() = default;
AggPath::AggPath(const AggPath& o) : d_(std::make_unique<Impl>(*o.d_)) {}
AggPath& AggPath::operator=(const AggPath& o)
{
    *d_ = *o.d_;
    return *this;
}
AggPath::AggPath(AggPath&& o) noexcept : d_(std::make_unique<Impl>()) { std::swap(d_, o.d_); }
AggPath& AggPath::operator=(AggPath&& o) noexcept
{
    std::swap(d_, o.d_);
    return *this;
}

void AggPath::clear() { d_->ps.remove_all(); }
bool AggPath::isEmpty() const { return d_->ps.total_vertices() == 0; }
void AggPath::moveTo(double x, double y) { d_->ps.move_to(x, y); }
void AggPath::lineTo(double x, double y) { d_->ps.line_to(x, y); }
void AggPath::close() { d_->ps.close_polygon(); }
void AggPath::quadTo(double cx, double cy, double x, double y) { d_->ps.curve3(cx, cy, x, y); }
void AggPath::cubicTo(double c1x, double c1y, double c2x, double c2y, double x, double y)
{
    d_->ps.curve4(c1x, c1y, c2x, c2y, x, y);
}

void AggPath::arc(double cx, double cy, double rx, double ry, double start, double sweep)
{
    agg::arc a(cx, cy, rx, ry, start, start + sweep, sweep >= 0);
    double x0, y0;
    if (isVertexCmd(d_->ps.last_vertex(&x0, &y0)))
        d_->ps.join_path(a);
    else
        d_->ps.concat_path(a);
}

void AggPath::ellipse(double cx, double cy, double rx, double ry)
{
    agg::ellipse e(cx, cy, rx, ry);
    d_->ps.concat_path(e);
}

// ---------------------------------------------------------------- Agg2D state

struct Agg2D::Impl {
    agg::rendering_buffer rbuf;
    PixCopy pfCopy{rbuf};
    PixPlus pfPlus{rbuf};
    PixMinus pfMinus{rbuf};
    agg::rasterizer_scanline_aa<> ras;
    agg::scanline_p8 slSolid;  // packed: solid runs fill fast
    agg::scanline_u8 sl;        // per-pixel covers: gradients, collecting
    agg::span_allocator<agg::rgba8> spans;

    bool attached = false;
    Surface* surface = nullptr;
    QImage* image = nullptr;  // attached image (a surface's), followed when it changes
    QRect clip;

    BlendMode blend = BlendMode::Copy;
    PaintSource fill;
    PaintSource line;
    double lineWidth = 1;
    LineCap cap = LineCap::Round;
    LineJoin join = LineJoin::Round;
    bool evenOdd = false;
    agg::trans_affine mtx;
    agg::path_storage path;

    std::vector<std::uint8_t> coverage;  // collected shapes, one byte a pixel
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
        clip = QRect(0, 0, std::max(width, 0), std::max(height, 0));
        coverage.clear();
        coverageBox = QRect();
    }

    // An attached image that was resized, or shared by a copy since, gets its
    // own pixels again (bits() detaches) and drawing follows them.
    bool ready()
    {
        if (image) {
            std::uint8_t* bits = image->bits();
            if (bits != rbuf.buf() || int(rbuf.width()) != image->width() || int(rbuf.height()) != image->height())
                attachBuffer(bits, image->width(), image->height(), int(image->bytesPerLine()));
        }
        return attached;
    }

    void setRasterClip()
    {
        ready();
        ras.reset();
        ras.clip_box(clip.left(), clip.top(), clip.right() + 1.0, clip.bottom() + 1.0);
    }

    template <class PixFmt>
    void renderWith(PixFmt& pf, const PaintSource& p)
    {
        agg::renderer_base<PixFmt> rb(pf);
        rb.clip_box(clip.left(), clip.top(), clip.right(), clip.bottom());
        if (p.kind == PaintSource::Kind::Solid) {
            agg::render_scanlines_aa_solid(ras, slSolid, rb, p.color);
            return;
        }
        GradientLut lut;
        for (unsigned i = 0; i < 256; ++i)
            lut[i] = p.color.gradient(p.color2, i / 255.0);
        agg::trans_affine inv = p.gradient;
        agg::span_interpolator_linear<> interp(inv);
        if (p.kind == PaintSource::Kind::Linear) {
            agg::gradient_x shape;
            agg::span_gradient<agg::rgba8, agg::span_interpolator_linear<>, agg::gradient_x, GradientLut> gen(
                interp, shape, lut, 0, p.distance);
            agg::render_scanlines_aa(ras, sl, rb, spans, gen);
        } else {
            agg::gradient_circle shape;
            agg::span_gradient<agg::rgba8, agg::span_interpolator_linear<>, agg::gradient_circle, GradientLut> gen(
                interp, shape, lut, 0, p.distance);
            agg::render_scanlines_aa(ras, sl, rb, spans, gen);
        }
    }

    void markDirty()
    {
        if (!surface || !ras.rewind_scanlines())
            return;
        surface->markDirty(QRect(QPoint(ras.min_x(), ras.min_y()), QPoint(ras.max_x(), ras.max_y())) & clip);
    }

    // Renders what the rasterizer holds.
    void render(const PaintSource& p)
    {
        if (!ready() || p.kind == PaintSource::Kind::None)
            return;
        markDirty();
        switch (blend) {
        case BlendMode::Copy: renderWith(pfCopy, p); break;
        case BlendMode::Plus: renderWith(pfPlus, p); break;
        case BlendMode::Minus: renderWith(pfMinus, p); break;
        }
    }

    template <class VertexSource>
    void addFill(VertexSource& vs, bool eo)
    {
        setRasterClip();
        ras.filling_rule(eo ? agg::fill_even_odd : agg::fill_non_zero);
        agg::conv_curve<VertexSource> curve(vs);
        curve.approximation_scale(mtx.scale());
        agg::conv_transform<agg::conv_curve<VertexSource>> tr(curve, mtx);
        ras.add_path(tr);
    }

    template <class VertexSource>
    void addStroke(VertexSource& vs, double width, LineCap c, LineJoin j)
    {
        setRasterClip();
        ras.filling_rule(agg::fill_non_zero);
        agg::conv_curve<VertexSource> curve(vs);
        curve.approximation_scale(mtx.scale());
        agg::conv_stroke<agg::conv_curve<VertexSource>> stroke(curve);
        stroke.width(width);
        stroke.line_cap(c == LineCap::Round ? agg::round_cap : c == LineCap::Square ? agg::square_cap : agg::butt_cap);
        stroke.line_join(j == LineJoin::Round ? agg::round_join
                         : j == LineJoin::Bevel ? agg::bevel_join
                                                : agg::miter_join);
        stroke.approximation_scale(mtx.scale());
        agg::conv_transform<agg::conv_stroke<agg::conv_curve<VertexSource>>> tr(stroke, mtx);
        ras.add_path(tr);
    }

    template <class VertexSource>
    void drawShape(VertexSource& vs, bool doFill, bool doStroke, bool fillWithLine = false)
    {
        const PaintSource& fp = fillWithLine ? line : fill;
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
        if (coverage.size() != need) {
            coverage.assign(need, 0);
            coverageBox = QRect();
        }
        if (!ras.rewind_scanlines())
            return;
        sl.reset(ras.min_x(), ras.max_x());
        while (ras.sweep_scanline(sl)) {
            const int y = sl.y();
            if (y < clip.top() || y > clip.bottom())
                continue;
            unsigned n = sl.num_spans();
            for (auto span = sl.begin(); n; --n, ++span) {
                for (int k = 0; k < span->len; ++k) {
                    const int x = span->x + k;
                    if (x < clip.left() || x > clip.right())
                        continue;
                    std::uint8_t& c = coverage[size_t(y) * size_t(w) + size_t(x)];
                    c = std::max(c, span->covers[k]);
                }
                coverageBox |= QRect(span->x, y, span->len, 1) & clip;
            }
        }
        ras.reset();
    }

    template <class PixFmt>
    void blendCoverage(PixFmt& pf, agg::rgba8 c)
    {
        agg::renderer_base<PixFmt> rb(pf);
        rb.clip_box(clip.left(), clip.top(), clip.right(), clip.bottom());
        const int w = int(rbuf.width());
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
Agg2D::~Agg2D() = default;

void Agg2D::attach(QImage& image)
{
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
    d_->surface = &surface;
}

void Agg2D::attach(std::uint8_t* bits, int width, int height, int stride)
{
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
    rb.copy_bar(d_->clip.left(), d_->clip.top(), d_->clip.right(), d_->clip.bottom(), toAgg(c));
    if (d_->surface)
        d_->surface->markDirty(d_->clip);
}

void Agg2D::blendMode(BlendMode m) { d_->blend = m; }
Agg2D::BlendMode Agg2D::blendMode() const { return d_->blend; }

void Agg2D::fillColor(AggColor c) { d_->fill = PaintSource{PaintSource::Kind::Solid, toAgg(c), toAgg(c), {}, 1}; }
void Agg2D::lineColor(AggColor c) { d_->line = PaintSource{PaintSource::Kind::Solid, toAgg(c), toAgg(c), {}, 1}; }
AggColor Agg2D::fillColor() const { return {d_->fill.color.r, d_->fill.color.g, d_->fill.color.b, d_->fill.color.a}; }
AggColor Agg2D::lineColor() const { return {d_->line.color.r, d_->line.color.g, d_->line.color.b, d_->line.color.a}; }
void Agg2D::noFill() { d_->fill.kind = PaintSource::Kind::None; }
void Agg2D::noLine() { d_->line.kind = PaintSource::Kind::None; }

namespace {
PaintSource linearGradient(const agg::trans_affine& world, double x1, double y1, double x2, double y2, AggColor c1,
                           AggColor c2)
{
    PaintSource p{PaintSource::Kind::Linear, toAgg(c1), toAgg(c2), {}, 1};
    const double dx = x2 - x1, dy = y2 - y1;
    p.distance = std::max(1e-9, std::hypot(dx, dy));
    p.gradient = agg::trans_affine_rotation(std::atan2(dy, dx));
    p.gradient *= agg::trans_affine_translation(x1, y1);
    p.gradient *= world;
    p.gradient.invert();
    return p;
}

PaintSource radialGradient(const agg::trans_affine& world, double x, double y, double r, AggColor c1, AggColor c2)
{
    PaintSource p{PaintSource::Kind::Radial, toAgg(c1), toAgg(c2), {}, std::max(1e-9, r)};
    p.gradient = agg::trans_affine_translation(x, y);
    p.gradient *= world;
    p.gradient.invert();
    return p;
}
}  // namespace

void Agg2D::fillLinearGradient(double x1, double y1, double x2, double y2, AggColor c1, AggColor c2)
{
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
    d_->mtx.transform(&x, &y);
    return QPointF(x, y);
}

// ---------------------------------------------------------------- shapes

void Agg2D::line(double x1, double y1, double x2, double y2)
{
    agg::path_storage ps;
    ps.move_to(x1, y1);
    ps.line_to(x2, y2);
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
    agg::rounded_rect rr(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2), r);
    rr.normalize_radius();
    rr.approximation_scale(d_->mtx.scale());
    d_->drawShape(rr, true, true);
}

void Agg2D::ellipse(double cx, double cy, double rx, double ry)
{
    agg::ellipse e(cx, cy, rx, ry);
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
    case DrawPathFlag::FillWithLineColor: d_->drawShape(d_->path, true, false, true); break;
    }
}

// ---------------------------------------------------------------- path objects

void Agg2D::fillPath(const AggPath& path, AggColor c, bool evenOdd)
{
    agg::path_storage& ps = const_cast<agg::path_storage&>(path.impl().ps);
    d_->addFill(ps, evenOdd);
    d_->render(PaintSource{PaintSource::Kind::Solid, toAgg(c), toAgg(c), {}, 1});
}

void Agg2D::strokePath(const AggPath& path, AggColor c, double width, LineCap cap, LineJoin join)
{
    agg::path_storage& ps = const_cast<agg::path_storage&>(path.impl().ps);
    d_->addStroke(ps, width, cap, join);
    d_->render(PaintSource{PaintSource::Kind::Solid, toAgg(c), toAgg(c), {}, 1});
}

void Agg2D::collectFill(const AggPath& path, bool evenOdd)
{
    agg::path_storage& ps = const_cast<agg::path_storage&>(path.impl().ps);
    d_->addFill(ps, evenOdd);
    d_->collect();
}

void Agg2D::collectStroke(const AggPath& path, double width, LineCap cap, LineJoin join)
{
    agg::path_storage& ps = const_cast<agg::path_storage&>(path.impl().ps);
    d_->addStroke(ps, width, cap, join);
    d_->collect();
}

void Agg2D::renderCollected(AggColor c)
{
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
    f.setPixelSize(std::clamp(int(std::lround(height)), 1, 16384));
    f.setBold(bold);
    f.setItalic(italic);
    f.setKerning(false);
    d_->font = f;
}

double Agg2D::fontHeight() const { return d_->currentFont().pixelSize(); }

void Agg2D::textAlignment(TextAlignH h, TextAlignV v)
{
    d_->alignH = h;
    d_->alignV = v;
}

double Agg2D::textWidth(const QString& text) const { return QFontMetricsF(d_->currentFont()).horizontalAdvance(text); }

void Agg2D::text(double x, double y, const QString& text)
{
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
            const QPainterPath::Element c2 = glyphs.elementAt(i + 1);
            const QPainterPath::Element p = glyphs.elementAt(i + 2);
            ps.curve4(e.x, e.y, c2.x, c2.y, p.x, p.y);
            i += 2;
        }
    }
    const agg::trans_affine saved = d_->mtx;
    agg::trans_affine t = agg::trans_affine_translation(x + dx, y + dy);
    t *= d_->mtx;
    d_->mtx = t;
    d_->addFill(ps, false);
    d_->mtx = saved;
    d_->render(d_->fill);
}

}  // namespace pf
