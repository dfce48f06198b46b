/*
 * Draws lines, figures, text and bitmaps, given in logical coordinates, on an image or on a vector
 * paint device. The constructor sets either target_ (pixel code) or vector_ (a QPainter kept
 * open), and later calls branch on which one is there. Figure calls map their points through
 * mapping_, collect contours in a Figure and hand it to paint, which stores the strokes while a
 * path is being recorded and otherwise draws them. Pen, brush, font and clip region are shared
 * state read at the time of drawing, and changed areas of an image are reported through markDirty.
 * Paths need beginPath first, then the figures, then a call such as strokePath or fillPath that
 * takes the path and ends it.
 */
#include "platform/canvas.h"

#include "platform/canvas_geometry.h"
#include "platform/numeric.h"
#include "platform/surface.h"

#include <QFont>
#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>
#include <utility>

namespace pf {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

raster::Cap toCap(PenCap c)
{
    return c == PenCap::Round ? raster::Cap::Round : c == PenCap::Square ? raster::Cap::Square : raster::Cap::Flat;
}

raster::Join toJoin(PenJoin j)
{
    return j == PenJoin::Round ? raster::Join::Round : j == PenJoin::Bevel ? raster::Join::Bevel : raster::Join::Miter;
}

// toDevice returns whole pixels, so the vertices lie on pixel centres in the convention of Figure.
Contour toContour(std::span<const QPoint> pts, const Mapping& m)
{
    Contour c;
    c.reserve(pts.size());
    for (const QPoint& p : pts)
        c.emplace_back(m.toDevice(p));
    return c;
}

Contour shifted(const Contour& c, double d)
{
    Contour r;
    r.reserve(c.size());
    for (const QPointF& p : c)
        r.emplace_back(p.x() + d, p.y() + d);
    return r;
}

// QPainter geometry has pixel centres at +0.5.
QPolygonF qtPolygon(const Contour& c)
{
    const Contour e = shifted(c, 0.5);
    return QPolygonF(QList<QPointF>(e.begin(), e.end()));
}

// All contours go into one path, so that the fill rule works across them and an inner contour can
// cut a hole.
QPainterPath qtPath(const std::vector<Contour>& contours, Qt::FillRule rule)
{
    QPainterPath path;
    for (const Contour& c : contours) {
        path.addPolygon(qtPolygon(c));
        path.closeSubpath();
    }
    path.setFillRule(rule);
    return path;
}

// The device pixels of a logical rectangle (exclusive right and bottom).
Region deviceRect(const Mapping& m, int l, int t, int r, int b)
{
    // Both corners are mapped, not one corner and a size. Rectangles that share a logical edge
    // therefore share the device edge too, without a gap or an overlap from rounding.
    const QPoint a = m.toDevice(QPoint(l, t));
    const QPoint c = m.toDevice(QPoint(r, b));
    return Region::rect(a.x(), a.y(), c.x(), c.y());
}

QPoint roundPoint(QPointF p) { return QPoint(num::rndClamp(p.x()), num::rndClamp(p.y())); }

int toInt(double v) { return num::rndClamp(v); }

Qt::BrushStyle qtHatch(BrushStyle s)
{
    switch (s) {
    case BrushStyle::Horizontal: return Qt::HorPattern;
    case BrushStyle::Vertical: return Qt::VerPattern;
    case BrushStyle::FDiagonal: return Qt::FDiagPattern;
    case BrushStyle::BDiagonal: return Qt::BDiagPattern;
    case BrushStyle::Cross: return Qt::CrossPattern;
    case BrushStyle::DiagCross: return Qt::DiagCrossPattern;
    default: return Qt::SolidPattern;
    }
}

}  // namespace

// What one drawing call paints, in device pixels (integers are pixel
// centres): the area to fill and the paths to stroke.
struct Canvas::Figure {
    // Must be set even when fillRegion is: paintRaster takes an empty list as "nothing to fill",
    // and paintVector draws from these contours alone.
    std::vector<Contour> fill;
    std::optional<Region> fillRegion;  // exact fill for the raster (ellipses)
    FillMode fillMode = FillMode::Winding;
    std::vector<raster::StrokePath> stroke;
};

// Holds the one QPainter of a vector device. It stays open from call to call because ending a
// painter on a paged device finishes the document.
class Canvas::VectorTarget {
public:
    explicit VectorTarget(QPaintDevice* d) : device(d) {}
    QPainter& painter()
    {
        // Created at the first use, so nothing is begun on the device until something is drawn or
        // the painter is asked for.
        if (!p) {
            p = std::make_unique<QPainter>(device);
            p->setRenderHint(QPainter::Antialiasing, false);
        }
        return *p;
    }
    // Reached from both Canvas::end and the destructor. After the first call p is null, so the
    // second does nothing; a later painter() would begin anew on the device.
    void end()
    {
        if (p)
            p->end();
        p.reset();
    }
    QPaintDevice* device;
    std::unique_ptr<QPainter> p;
};

// A QPainter on the image or the vector device, clipped like the canvas,
// for what QPainter draws better than the pixel code (text, pictures).
class Canvas::PainterScope {
public:
    // An image gets a painter of its own that ends with the scope, before the pixel code writes to
    // the image again. The vector painter is shared, so its state is saved here and restored in
    // the destructor; otherwise a transform or clip set by one call would leak into the next.
    explicit PainterScope(Canvas& c) : canvas_(c)
    {
        if (c.target_) {
            own_ = std::make_unique<QPainter>(c.image_);
            p_ = own_.get();
        } else {
            p_ = &c.vector_->painter();
            p_->save();
        }
        // The clip is in device pixels and has to be set before the caller installs a transform,
        // because QPainter reads a clip region in the coordinates valid at that moment.
        if (c.clip_)
            p_->setClipRegion(c.clip_->toQRegion());
    }
    ~PainterScope()
    {
        if (!canvas_.target_)
            p_->restore();
    }
    QPainter* operator->() { return p_; }

private:
    Canvas& canvas_;
    std::unique_ptr<QPainter> own_;
    QPainter* p_ = nullptr;
};

// ---------------------------------------------------------------- construction

Canvas::Canvas(Surface& surface) : Canvas(surface.image()) { surface_ = &surface; }

// Just the pointer to the image is kept, so the image must outlive the canvas. The constructor for
// a Surface comes through here as well and then sets surface_, without which markDirty does
// nothing.
Canvas::Canvas(QImage& image) : image_(&image)
{
    target_ = std::make_unique<raster::Target>(*image_);
    initCommon();
}

Canvas::Canvas(QPaintDevice* device) : vector_(std::make_unique<VectorTarget>(device)) { initCommon(); }

Canvas::~Canvas()
{
    if (vector_)
        vector_->end();
}

// Runs last in the constructors: deviceCaps reads image_ or vector_, so one of them must already
// be set.
void Canvas::initCommon()
{
    mapping_.setDeviceResolution(deviceCaps(DeviceCap::LogPixelsX), deviceCaps(DeviceCap::LogPixelsY));
}

void Canvas::end()
{
    if (vector_)
        vector_->end();
}

QPainter* Canvas::painter() { return vector_ ? &vector_->painter() : nullptr; }

QSize Canvas::deviceSize() const
{
    if (image_)
        return image_->size();
    return QSize(vector_->device->width(), vector_->device->height());
}

QRect Canvas::deviceBounds() const { return QRect(QPoint(0, 0), deviceSize()); }

// Answers in device pixels, dots per inch or millimetres, depending on cap. An image without a
// stored resolution counts as 96 dpi; one with 3780 dots per metre gives 3780 * 0.0254 = 96.01,
// rounded to 96.
int Canvas::deviceCaps(DeviceCap cap) const
{
    int dpiX = 96, dpiY = 96;
    if (image_) {
        if (image_->dotsPerMeterX() > 0)
            dpiX = toInt(image_->dotsPerMeterX() * 0.0254);
        if (image_->dotsPerMeterY() > 0)
            dpiY = toInt(image_->dotsPerMeterY() * 0.0254);
    } else {
        dpiX = vector_->device->logicalDpiX();
        dpiY = vector_->device->logicalDpiY();
    }
    const QSize size = deviceSize();
    QRect full(QPoint(0, 0), size);
    QPoint offset(0, 0);
    if (vector_) {
        // On paged devices the physical size is the whole sheet and the offset is where the
        // paintable area starts on it. Other devices keep their own size and an offset of 0.
        if (auto* paged = dynamic_cast<QPagedPaintDevice*>(vector_->device)) {
            const QPageLayout layout = paged->pageLayout();
            full = layout.fullRectPixels(dpiX);
            offset = layout.paintRectPixels(dpiX).topLeft();
        }
    }
    switch (cap) {
    case DeviceCap::HorzRes: return size.width();
    case DeviceCap::VertRes: return size.height();
    case DeviceCap::LogPixelsX: return dpiX;
    case DeviceCap::LogPixelsY: return dpiY;
    case DeviceCap::PhysicalWidth: return full.width();
    case DeviceCap::PhysicalHeight: return full.height();
    case DeviceCap::PhysicalOffsetX: return offset.x();
    case DeviceCap::PhysicalOffsetY: return offset.y();
    case DeviceCap::BitsPixel: return target_ && target_->isMono() ? 1 : 32;
    // Pixels to millimetres over the resolution: 1920 pixels at 96 dpi are 1920 * 25.4 / 96 = 508
    // mm.
    case DeviceCap::HorzSize: return toInt(size.width() * 25.4 / dpiX);
    case DeviceCap::VertSize: return toInt(size.height() * 25.4 / dpiY);
    }
    return 0;
}

// ---------------------------------------------------------------- helpers

QPointF Canvas::dev(QPoint logical) const { return QPointF(mapping_.toDevice(logical)); }

// Rounded to whole pixels and held between 1 and 1e6, so a pen never vanishes when the mapping
// shrinks it. Width 3 at scale 0.5 is 1.5 and rounds to 2; width 1 gives 0.5, which rounds to 0
// and is raised to 1. Width 0 is one pixel at any scale.
double Canvas::devicePenWidth() const
{
    if (pen_.width == 0)
        return 1;
    const double w = std::nearbyint(std::fabs(pen_.width * mapping_.scaleX()));
    return std::max(1.0, std::min(w, 1e6));
}

// Chooses between the two ways to stroke: thin pixel runs with cosmeticDashes, or an outline from
// wideOutline with geometricDashes. It goes by the device width, so the same pen can change sides
// when the mapping changes.
bool Canvas::cosmeticPen() const { return devicePenWidth() <= 1; }

// Lengths of dashes and gaps in turn, in device pixels and independent of the mapping. An empty
// list means a solid line, which plotThinSolid and strokeRegions rely on.
std::vector<int> Canvas::cosmeticDashes() const
{
    switch (pen_.style) {
    case PenStyle::Dash: return {18, 6};
    case PenStyle::Dot: return {3, 3};
    case PenStyle::DashDot: return {9, 6, 3, 6};
    case PenStyle::DashDotDot: return {9, 3, 3, 3, 3, 3};
    case PenStyle::Alternate: return {1, 1};
    case PenStyle::UserStyle: {
        std::vector<int> d;
        for (int v : pen_.dashes)
            d.push_back(std::max(v, 0));
        return d;
    }
    default: return {};
    }
}

// The built-in styles are multiples of the pen width w: a Dash pen 4 pixels wide gets dashes of 12
// and gaps of 4. User lengths are logical units scaled by the mapping instead, whereas
// cosmeticDashes takes them as pixels.
std::vector<double> Canvas::geometricDashes(double w) const
{
    auto scaled = [w](std::initializer_list<double> l) {
        std::vector<double> d;
        for (double v : l)
            d.push_back(v * w);
        return d;
    };
    switch (pen_.style) {
    case PenStyle::Dash: return scaled({3, 1});
    case PenStyle::Dot:
    case PenStyle::Alternate: return scaled({1, 1});
    case PenStyle::DashDot: return scaled({3, 1, 1, 1});
    case PenStyle::DashDotDot: return scaled({3, 1, 1, 1, 1, 1});
    case PenStyle::UserStyle: {
        std::vector<double> d;
        for (int v : pen_.dashes)
            d.push_back(std::max(0.0, std::fabs(v * mapping_.scaleX())));
        return d;
    }
    default: return {};
    }
}

void Canvas::boxToDevice(int l, int t, int r, int b, double& L, double& T, double& R, double& B, bool insideFrame) const
{
    const QPoint a = mapping_.toDevice(QPoint(l, t));
    const QPoint c = mapping_.toDevice(QPoint(r, b));
    // Exclusive right and bottom edges in device space: the box covers the
    // pixel indices L..R, T..B.
    L = std::min(a.x(), c.x());
    // The exclusive far edge becomes the last pixel covered, so 10..20 turns into 10..19. Taking
    // minimum and maximum first makes this hold for swapped corners and mirrored mappings too.
    R = std::max(a.x(), c.x()) - 1;
    T = std::min(a.y(), c.y());
    B = std::max(a.y(), c.y()) - 1;
    if (insideFrame && pen_.style == PenStyle::InsideFrame && !cosmeticPen()) {
        // Moves the centre line of the pen inwards so that the outer edge of the stroke stays
        // within the box. A pen of width 5 moves by 2: with L = 10 the line runs at 12 and covers
        // pixels 10 to 14.
        const double s = (devicePenWidth() - 1) / 2;
        L += s;
        R -= s;
        T += s;
        B -= s;
        // A pen thicker than the box would turn the sides over. They meet in the middle instead,
        // so callers that reject R < L still draw the figure.
        if (R < L)
            L = R = (L + R) / 2;
        if (B < T)
            T = B = (T + B) / 2;
    }
}

// The clip region cut to the device, built on demand and cached. The size is compared as well
// because the image may have been resized since. The reference points into the cache, so do not
// hold it across a change of clip or size.
const Region& Canvas::effectiveClip() const
{
    if (!clipCache_ || clipCacheSize_ != deviceSize()) {
        Region r = Region::rect(deviceBounds());
        if (clip_)
            r = r.intersected(*clip_);
        clipCache_ = std::move(r);
        clipCacheSize_ = deviceSize();
    }
    return *clipCache_;
}

// A cheap outer limit that saves rasterising what cannot be seen. It is just the bounding
// rectangle; the exact clip is applied later, when the target fills.
QRect Canvas::clipLimit() const
{
    if (!clip_)
        return deviceBounds();
    return deviceBounds() & clip_->boundingRect();
}

// The result may point at brush_.pattern, so it has to be used before the brush changes. Clear is
// turned into Solid here, and callers must keep it from painting: fillRegion and floodFill return
// early, and paintRaster passes an empty region.
raster::Paint Canvas::brushPaint() const
{
    raster::Paint p;
    p.color = toQRgb(brush_.color);
    p.origin = brushOrg_;
    switch (brush_.style) {
    case BrushStyle::Solid:
    case BrushStyle::Clear: p.kind = raster::Paint::Kind::Solid; break;
    case BrushStyle::Horizontal: p.kind = raster::Paint::Kind::Hatch; p.hatch = Hatch::Horizontal; break;
    case BrushStyle::Vertical: p.kind = raster::Paint::Kind::Hatch; p.hatch = Hatch::Vertical; break;
    case BrushStyle::FDiagonal: p.kind = raster::Paint::Kind::Hatch; p.hatch = Hatch::FDiagonal; break;
    case BrushStyle::BDiagonal: p.kind = raster::Paint::Kind::Hatch; p.hatch = Hatch::BDiagonal; break;
    case BrushStyle::Cross: p.kind = raster::Paint::Kind::Hatch; p.hatch = Hatch::Cross; break;
    case BrushStyle::DiagCross: p.kind = raster::Paint::Kind::Hatch; p.hatch = Hatch::DiagCross; break;
    case BrushStyle::Pattern:
        p.kind = raster::Paint::Kind::Pattern;
        p.pattern = &brush_.pattern;
        break;
    }
    return p;
}

void Canvas::markDirty(const QRect& r)
{
    if (surface_ && !r.isEmpty())
        surface_->markDirty(r);
}

// ---------------------------------------------------------------- painting

std::vector<Contour> Canvas::wideOutline(const std::vector<raster::StrokePath>& paths, const QRect& limit) const
{
    const double w = devicePenWidth();
    const std::vector<double> dashes = geometricDashes(w);
    if (dashes.empty())
        return raster::strokeOutline(paths, w, toCap(pen_.cap), toJoin(pen_.join));
    // Dashes whose caps and mitred joins (limit 10) cannot reach the limit
    // are not made.
    const QRectF reach = limit.isEmpty() ? QRectF() : QRectF(limit).adjusted(-6 * w - 2, -6 * w - 2, 6 * w + 2, 6 * w + 2);
    // The path is cut into dashes first and stroked afterwards, so each dash gets caps of its own.
    // A mitred join reaches at most 10 * w / 2 = 5w from the line, which the margin of 6w + 2
    // covers.
    return raster::strokeOutline(raster::dashPaths(paths, dashes, reach), w, toCap(pen_.cap), toJoin(pen_.join));
}

// Turns paths into one-pixel runs for whichever sink the caller supplies. The same dash state is
// passed to all segments, so the pattern can carry on round corners instead of starting again at
// each vertex.
void Canvas::thinRuns(const std::vector<raster::StrokePath>& paths, raster::DashState& dash, const QRect& lim,
                      raster::RunSink& sink) const
{
    for (const raster::StrokePath& sp : paths) {
        if (sp.points.empty())
            continue;
        std::vector<QPoint> pts;
        pts.reserve(sp.points.size());
        // Neighbouring points that round to the same pixel are merged, for instance x = 10.2 and
        // 10.4 in one row. Flattened curves have many of these, and they would give segments
        // without length.
        for (const QPointF& p : sp.points)
            if (pts.empty() || pts.back() != roundPoint(p))
                pts.push_back(roundPoint(p));
        // The closing segment is added below, so a repeated first point at the end is dropped.
        if (sp.closed && pts.size() > 1 && pts.back() == pts.front())
            pts.pop_back();
        if (pts.size() == 1) {
            // A closed figure that collapsed to one pixel still shows it.
            if (sp.closed && lim.contains(pts[0]))
                sink.run(pts[0].y(), pts[0].x(), pts[0].x() + 1, true);
            continue;
        }
        for (size_t i = 0; i + 1 < pts.size(); ++i)
            raster::thinLine(pts[i], pts[i + 1], dash, sink, lim);
        if (sp.closed)
            raster::thinLine(pts.back(), pts.front(), dash, sink, lim);
    }
}

// Returns true when the stroke is dealt with, even if all of it lay outside the image, and false
// when nothing was done and the caller must take the general way through regions.
bool Canvas::plotThinSolid(const std::vector<raster::StrokePath>& paths)
{
    // Solid one-pixel lines copied without clip region: every pixel of the
    // line takes the pen colour whatever else it is, so the runs go straight
    // into the image instead of through a region.
    if (pen_.mode != PenMode::Copy || clip_ || !cosmeticPen() || pen_.style == PenStyle::Clear ||
        !cosmeticDashes().empty())
        return false;
    // The stride counts QRgb elements, not bytes, as it is added to a QRgb pointer. A target that
    // gives no such rows is left to the region code.
    qsizetype stride = 0;
    QRgb* bits = target_->rgbRows(stride);
    if (!bits)
        return false;
    struct Plot final : raster::RunSink {
        QRgb* bits;
        qsizetype stride;
        QRect bounds;
        QRgb color;
        int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
        void run(int y, int x0, int x1, bool) override
        {
            // Runs are half-open, [x0, x1), while QRect::right() is the last pixel inside, hence
            // the + 1 below. This clipping is what keeps the writes within the image, since
            // thinRuns is given a limit one pixel wider.
            if (y < bounds.top() || y > bounds.bottom())
                return;
            x0 = std::max(x0, bounds.left());
            x1 = std::min(x1, bounds.right() + 1);
            if (x0 >= x1)
                return;
            std::fill(bits + qsizetype(y) * stride + x0, bits + qsizetype(y) * stride + x1, color);
            // Collects the bounding box of what was really written, with inclusive maxima; it
            // becomes the dirty rectangle.
            minX = std::min(minX, x0);
            maxX = std::max(maxX, x1 - 1);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    } plot;
    plot.bits = bits;
    plot.stride = stride;
    plot.bounds = deviceBounds();
    plot.color = toQRgb(pen_.color) | 0xFF000000u;
    raster::DashState dash;
    dash.start();
    thinRuns(paths, dash, plot.bounds.adjusted(-1, -1, 1, 1), plot);
    // If no pixel was written, minX is still INT_MAX and maxX INT_MIN, so nothing is reported.
    if (plot.minX <= plot.maxX)
        markDirty(QRect(QPoint(plot.minX, plot.minY), QPoint(plot.maxX, plot.maxY)));
    return true;
}

// Fills `on` with the pixels of the pen and `gaps` with those between the dashes that take the
// background colour. A Clear pen leaves both as they were, so callers pass empty regions. Wide
// pens set `on` alone.
void Canvas::strokeRegions(const std::vector<raster::StrokePath>& paths, Region& on, Region& gaps, const QRect& limit)
{
    if (pen_.style == PenStyle::Clear)
        return;
    if (cosmeticPen()) {
        raster::DashState dash;
        dash.pattern = cosmeticDashes();
        dash.start();
        // Gaps of styled lines take the background colour while the brush is
        // solid (the background mode is opaque then).
        const bool opaqueGaps = !dash.pattern.empty() && brush_.style == BrushStyle::Solid;
        struct Builders final : raster::RunSink {
            Region::Builder on, gaps;
            bool withGaps = false;
            void run(int y, int x0, int x1, bool isOn) override
            {
                if (isOn)
                    on.add(y, x0, x1);
                else if (withGaps)
                    gaps.add(y, x0, x1);
            }
        } sink;
        sink.withGaps = opaqueGaps;
        thinRuns(paths, dash, limit.adjusted(-1, -1, 1, 1), sink);
        on = sink.on.build();
        // Where lines cross, a pixel can be in a gap of one and in a dash of another; the dash
        // wins. Taking it out also keeps such a pixel from being combined twice.
        if (!sink.gaps.empty())
            gaps = sink.gaps.build().subtracted(on);
        return;
    }
    // The winding rule unites the overlapping parts of the outline; with the alternate rule,
    // places where the stroke covers itself could become holes.
    on = Region::fromContours(wideOutline(paths, limit), FillMode::Winding, limit);
}

void Canvas::paint(const Figure& f)
{
    // While a path is recorded nothing is drawn and just the strokes are kept. That is enough,
    // because fillPath and strokeAndFillPath make their fill contours from the stored stroke
    // points.
    if (inPath_) {
        addPathFigure(f.stroke);
        return;
    }
    if (target_)
        paintRaster(f);
    else
        paintVector(f);
}

// Works out the pixel sets of brush, dash gaps and pen first and then fills them one after the
// other, so that each set meets the image in a single step.
void Canvas::paintRaster(const Figure& f)
{
    const PenMode mode = pen_.mode;
    if (mode == PenMode::Nop)
        return;
    // The shortcut is for figures without fill contours. One that has them goes the long way even
    // with a Clear brush.
    if (f.fill.empty() && !f.stroke.empty() && plotThinSolid(f.stroke))
        return;
    const QRect limit = clipLimit();
    if (limit.isEmpty())
        return;
    Region fillR, penR, gapR;
    const bool filled = !f.fill.empty() && brush_.style != BrushStyle::Clear;
    if (filled && !f.fillRegion)
        fillR = Region::fromContours(f.fill, f.fillMode, limit);
    if (!f.stroke.empty())
        strokeRegions(f.stroke, penR, gapR, limit);
    const Region* fillP = filled && f.fillRegion ? &*f.fillRegion : &fillR;
    // Each pixel of a figure is combined once: the pen wins over the brush.
    if (mode != PenMode::Copy && !fillP->isEmpty() && (!penR.isEmpty() || !gapR.isEmpty())) {
        // With a mode such as Xor, a pixel painted by brush and pen would be combined twice and
        // could come out unchanged. The pen's pixels are therefore taken out of the fill. Copy
        // does not need this, as the pen is drawn last and overwrites.
        fillR = fillP->subtracted(penR.united(gapR));
        fillP = &fillR;
    }
    auto fill = [&](const Region& r, const raster::Paint& paint) {
        // Without a clip region the device rectangle is the whole clip.
        return clip_ ? target_->fill(r, effectiveClip(), paint, mode) : target_->fill(r, deviceBounds(), paint, mode);
    };
    // The order matters in Copy mode: brush, then gaps, then pen, each covering the one before.
    QRect touched = fill(*fillP, brushPaint());
    touched |= fill(gapR, raster::Paint::solid(toQRgb(brush_.color)));
    touched |= fill(penR, raster::Paint::solid(toQRgb(pen_.color)));
    markDirty(touched);
}

void Canvas::paintVector(const Figure& f)
{
    PainterScope p(*this);
    if (!f.fill.empty() && brush_.style != BrushStyle::Clear) {
        QBrush b(QColor(toQRgb(brush_.color)), qtHatch(brush_.style));
        // The texture is set if there is an image; otherwise the brush stays a plain fill in the
        // brush colour, since qtHatch gives SolidPattern for a pattern style.
        if (brush_.style == BrushStyle::Pattern && !brush_.pattern.isNull())
            b.setTextureImage(brush_.pattern);
        p->setBrushOrigin(brushOrg_);
        p->fillPath(qtPath(f.fill, f.fillMode == FillMode::Alternate ? Qt::OddEvenFill : Qt::WindingFill), b);
    }
    if (!f.stroke.empty() && pen_.style != PenStyle::Clear) {
        const QColor pc(toQRgb(pen_.color));
        if (cosmeticPen()) {
            QPen qp(pc, 0);
            qp.setCosmetic(true);
            const std::vector<int> d = cosmeticDashes();
            if (!d.empty()) {
                QList<qreal> q;
                // Zero lengths are raised to 1 for Qt. An odd count is doubled below because Qt
                // wants pairs of dash and gap: 4, 2, 1 becomes 4, 2, 1, 4, 2, 1, so dashes and
                // gaps swap roles in the second round.
                for (int v : d)
                    q.push_back(std::max(v, 1));
                if (q.size() % 2)
                    q.append(q);
                qp.setDashPattern(q);
            }
            p->setPen(qp);
            p->setBrush(Qt::NoBrush);
            for (const raster::StrokePath& sp : f.stroke) {
                if (sp.closed)
                    p->drawPolygon(qtPolygon(sp.points));
                else
                    p->drawPolyline(qtPolygon(sp.points));
            }
        } else {
            // Wide pens are filled as an outline instead of being given to QPen, so dashes, caps
            // and joins come from the same code as on an image.
            p->fillPath(qtPath(wideOutline(f.stroke), Qt::WindingFill), pc);
        }
    }
}

// ---------------------------------------------------------------- lines and figures

void Canvas::moveTo(int x, int y)
{
    penPos_ = QPoint(x, y);
    // Starts a new figure and leaves the previous one open-ended. A moveTo with no line after it
    // leaves a single point, which flushPathFigure drops.
    if (inPath_) {
        flushPathFigure();
        openFigure_.points.push_back(dev(penPos_));
    }
}

void Canvas::lineTo(int x, int y)
{
    const QPointF from = dev(penPos_), to = dev(QPoint(x, y));
    penPos_ = QPoint(x, y);
    if (inPath_) {
        // After closeFigure or a whole figure such as a polygon there is no open figure, so the
        // line starts one at the pen position. Those calls do not move penPos_.
        if (openFigure_.points.empty())
            openFigure_.points.push_back(from);
        openFigure_.points.push_back(to);
        return;
    }
    Figure f;
    f.stroke.push_back({{from, to}, false});
    paint(f);
}

void Canvas::polyline(std::span<const QPoint> points)
{
    // Fewer than two points draw nothing. The pen position is neither used nor changed, unlike in
    // lineTo.
    if (points.size() < 2)
        return;
    if (inPath_) {
        // Into the path as it is, without a figure to copy it from.
        flushPathFigure();
        path_.push_back({toContour(points, mapping_), false});
        return;
    }
    Figure f;
    f.stroke.push_back({toContour(points, mapping_), false});
    paint(f);
}

void Canvas::polyBezier(std::span<const QPoint> points)
{
    // The count must be one start point plus three for each curve: 4, 7, 10 and so on. Any other
    // count draws nothing at all, not even the complete curves in front.
    if (points.size() < 4 || (points.size() - 1) % 3 != 0)
        return;
    Contour c{dev(points[0])};
    // Each step takes two control points and an end point; the curve starts at the last point
    // already in c, so neighbouring curves join without a repeated vertex.
    for (size_t i = 1; i + 2 < points.size(); i += 3)
        geom::appendCubic(c, dev(points[i]), dev(points[i + 1]), dev(points[i + 2]));
    Figure f;
    f.stroke.push_back({c, false});
    paint(f);
}

void Canvas::polygon(std::span<const QPoint> points)
{
    if (points.size() < 2)
        return;
    if (inPath_) {
        flushPathFigure();
        path_.push_back({toContour(points, mapping_), true});
        return;
    }
    Figure f;
    const Contour c = toContour(points, mapping_);
    f.fill.push_back(c);
    f.fillMode = fillMode_;
    f.stroke.push_back({c, true});
    paint(f);
}

void Canvas::polyPolygon(const std::vector<std::vector<QPoint>>& polygons)
{
    // All polygons form one figure, so the fill mode applies across them and rings can cut holes.
    // It also means that each pixel is combined once where they overlap. Polygons with fewer than
    // two points are left out.
    Figure f;
    f.fillMode = fillMode_;
    for (const auto& poly : polygons) {
        if (poly.size() < 2)
            continue;
        const Contour c = toContour(poly, mapping_);
        f.fill.push_back(c);
        f.stroke.push_back({c, true});
    }
    if (!f.fill.empty())
        paint(f);
}

void Canvas::rectangle(int left, int top, int right, int bottom)
{
    double L, T, R, B;
    boxToDevice(left, top, right, bottom, L, T, R, B, true);
    // With no inset, an empty side such as 10..10 arrives as L = 10 and R = 9, and the figure is
    // not drawn. roundRect, ellipse and arcFigure make the same test.
    if (R < L || B < T)
        return;
    const Contour c{{L, T}, {R, T}, {R, B}, {L, B}};
    Figure f;
    f.fill.push_back(c);
    f.stroke.push_back({c, true});
    paint(f);
}

void Canvas::roundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight)
{
    double L, T, R, B;
    boxToDevice(left, top, right, bottom, L, T, R, B, true);
    if (R < L || B < T)
        return;
    const double cw = std::fabs(cornerWidth * mapping_.scaleX());
    const double ch = std::fabs(cornerHeight * mapping_.scaleY());
    Figure f;
    f.fill.push_back(geom::roundRect(L, T, R, B, cw, ch));
    // The region gives the raster exact pixels, and the contour serves the stroke and vector
    // devices. The region is made just within clipLimit, so it must not be kept for use after the
    // clip changes.
    f.fillRegion = geom::roundRectRegion(L, T, R, B, cw, ch, clipLimit());
    f.stroke.push_back({f.fill[0], true});
    paint(f);
}

void Canvas::ellipse(int left, int top, int right, int bottom)
{
    double L, T, R, B;
    boxToDevice(left, top, right, bottom, L, T, R, B, true);
    if (R < L || B < T)
        return;
    // L..R are pixel centres, so the centre may fall between two pixels: a box of 0..10 gives L =
    // 0, R = 9 and centre and radius 4.5.
    const double cx = (L + R) / 2, cy = (T + B) / 2, rx = (R - L) / 2, ry = (B - T) / 2;
    Figure f;
    f.fill.push_back(geom::ellipse(cx, cy, rx, ry));
    f.fillRegion = geom::ellipseRegion(cx, cy, rx, ry, clipLimit());
    f.stroke.push_back({f.fill[0], true});
    paint(f);
}

// kind 0 arc, 1 chord, 2 pie
void Canvas::arcFigure(int kind, int l, int t, int r, int b, int xs, int ys, int xe, int ye)
{
    double L, T, R, B;
    // Passing kind != 0 lets the InsideFrame inset apply to chords and pies but not to plain arcs.
    boxToDevice(l, t, r, b, L, T, R, B, kind != 0);
    if (R < L || B < T)
        return;
    const double cx = (L + R) / 2, cy = (T + B) / 2, rx = (R - L) / 2, ry = (B - T) / 2;
    // The two given points need not lie on the ellipse; they are passed on to get angles for the
    // start and the end.
    const double a0 = geom::radialAngle(cx, cy, rx, ry, dev(QPoint(xs, ys)));
    const double a1 = geom::radialAngle(cx, cy, rx, ry, dev(QPoint(xe, ye)));
    // Counter-clockwise on the device (y down) is towards smaller angles.
    double amount = arcDirection_ == ArcDirection::CounterClockwise ? a0 - a1 : a1 - a0;
    // Brings the turn into the range above 0 up to 2 pi. Counter-clockwise from 0 to pi/2 gives
    // -pi/2, which becomes 3 pi/2, and the sweep is then -3 pi/2. Equal angles give 0 and so a
    // full turn.
    amount = std::fmod(amount, kTwoPi);
    if (amount <= 0)
        amount += kTwoPi;
    const double sweep = arcDirection_ == ArcDirection::CounterClockwise ? -amount : amount;
    Contour c;
    geom::appendArc(c, cx, cy, rx, ry, a0, sweep);
    // A pie adds the centre as its last vertex, so that closing the figure draws both radii. A
    // chord is closed straight from end to start.
    if (kind == 2)
        c.emplace_back(cx, cy);
    Figure f;
    f.stroke.push_back({c, kind != 0});
    if (kind != 0)
        f.fill.push_back(c);
    paint(f);
}

void Canvas::arc(int l, int t, int r, int b, int xs, int ys, int xe, int ye) { arcFigure(0, l, t, r, b, xs, ys, xe, ye); }
void Canvas::chord(int l, int t, int r, int b, int xs, int ys, int xe, int ye) { arcFigure(1, l, t, r, b, xs, ys, xe, ye); }
void Canvas::pie(int l, int t, int r, int b, int xs, int ys, int xe, int ye) { arcFigure(2, l, t, r, b, xs, ys, xe, ye); }

// ---------------------------------------------------------------- brush operations

void Canvas::fillRect(int left, int top, int right, int bottom)
{
    fillRegion(deviceRect(mapping_, left, top, right, bottom));
}

void Canvas::fillRegion(const Region& r)
{
    // The region is in device pixels, not logical units, and is filled in Copy mode whatever the
    // mode of the pen.
    if (brush_.style == BrushStyle::Clear)
        return;
    if (target_) {
        markDirty(target_->fill(r, effectiveClip(), brushPaint(), PenMode::Copy));
        return;
    }
    Figure f;
    f.fillMode = FillMode::Winding;
    const QRegion q = r.toQRegion();
    // Moves from pixel centres to pixel edges. A rectangle covering pixels 10 to 19 becomes 9.5 to
    // 19.5, and with the 0.5 that qtPolygon adds it is 10 to 20 for QPainter, exactly ten pixels.
    for (const QRect& rc : q)
        f.fill.push_back({QPointF(rc.left() - 0.5, rc.top() - 0.5), QPointF(rc.right() + 0.5, rc.top() - 0.5),
                          QPointF(rc.right() + 0.5, rc.bottom() + 0.5), QPointF(rc.left() - 0.5, rc.bottom() + 0.5)});
    const Pen saved = pen_;
    pen_.mode = PenMode::Copy;
    paintVector(f);
    pen_ = saved;
}

void Canvas::frameRect(int left, int top, int right, int bottom)
{
    const Region outer = deviceRect(mapping_, left, top, right, bottom);
    const QRect o = outer.boundingRect();
    // The frame is one device pixel wide at any scale, as the inner rectangle is made after
    // mapping. The inclusive right() and bottom() serve as exclusive edges here: an outer box of
    // pixels 0 to 9 leaves 1 to 8 inside.
    const Region inner = Region::rect(o.left() + 1, o.top() + 1, o.right(), o.bottom());
    const Brush saved = brush_;
    // Hatch and pattern brushes draw the frame in their plain colour, while a Clear brush still
    // draws nothing.
    if (brush_.style != BrushStyle::Clear)
        brush_.style = BrushStyle::Solid;
    fillRegion(outer.subtracted(inner));
    brush_ = saved;
}

void Canvas::drawFocusRect(int left, int top, int right, int bottom)
{
    if (!target_)
        return;
    const QRect o = deviceRect(mapping_, left, top, right, bottom).boundingRect();
    if (o.isEmpty())
        return;
    // Every other pixel of the frame, inverted: drawing it twice removes it.
    Region::Builder b;
    for (int x = o.left(); x <= o.right(); ++x) {
        if ((x + o.top()) % 2 == 0)
            b.add(o.top(), x, x + 1);
        // A frame one pixel high has the same row at top and bottom, and it is added once. The
        // parity of x + y in device coordinates picks the same pixels at every call, which the
        // removal by a second drawing depends on.
        if ((x + o.bottom()) % 2 == 0 && o.bottom() != o.top())
            b.add(o.bottom(), x, x + 1);
    }
    // The corners belong to the rows above, so the sides run between them.
    for (int y = o.top() + 1; y < o.bottom(); ++y) {
        if ((o.left() + y) % 2 == 0)
            b.add(y, o.left(), o.left() + 1);
        if ((o.right() + y) % 2 == 0 && o.right() != o.left())
            b.add(y, o.right(), o.right() + 1);
    }
    markDirty(target_->fill(b.build(), effectiveClip(), raster::Paint::solid(0xFFFFFFFF), PenMode::Xor));
}

void Canvas::invertRect(int left, int top, int right, int bottom)
{
    invertRegion(deviceRect(mapping_, left, top, right, bottom));
}

void Canvas::invertRegion(const Region& r)
{
    // Does nothing on a vector device, where there are no pixels to invert.
    if (target_)
        markDirty(target_->fill(r, effectiveClip(), raster::Paint::solid(0xFFFFFFFF), PenMode::Not));
}

// ---------------------------------------------------------------- pixels

TColor Canvas::pixel(int x, int y) const
{
    // A vector device and a point outside the image both give kInvalidColor. The clip region does
    // not matter for reading, though it does for setPixel.
    if (!target_)
        return kInvalidColor;
    const QPoint d = mapping_.toDevice(QPoint(x, y));
    if (!deviceBounds().contains(d))
        return kInvalidColor;
    return fromQRgb(target_->pixel(d.x(), d.y()));
}

void Canvas::setPixel(int x, int y, TColor color)
{
    if (!target_)
        return;
    const QPoint d = mapping_.toDevice(QPoint(x, y));
    // The effective clip is already cut to the image, so this one test also keeps the write within
    // the pixels.
    if (!effectiveClip().contains(d))
        return;
    target_->setPixel(d.x(), d.y(), toQRgb(color));
    markDirty(QRect(d, QSize(1, 1)));
}

void Canvas::floodFill(int x, int y, TColor color, FloodFillType type)
{
    if (!target_ || brush_.style == BrushStyle::Clear)
        return;
    const QPoint start = mapping_.toDevice(QPoint(x, y));
    const Region& clip = effectiveClip();
    if (!clip.contains(start))
        return;
    // Pixels are compared as whole 32-bit values, so the reference needs full alpha to match. For
    // Border the fill spreads until it meets this colour, otherwise as long as it finds it.
    const QRgb ref = toQRgb(color) | 0xFF000000;
    auto inside = [&](int px, int py) {
        const bool same = target_->pixel(px, py) == ref;
        return type == FloodFillType::Border ? !same : same;
    };
    if (!inside(start.x(), start.y()))
        return;
    const QRect b = deviceBounds();
    // One byte for each pixel of the image. The image is not changed during the search, so this
    // map is what stops pixels from being visited again; painting at the end lets the brush have
    // the searched colour or a pattern.
    std::vector<std::uint8_t> seen(size_t(b.width()) * size_t(b.height()), 0);
    auto mark = [&](int px, int py) -> std::uint8_t& { return seen[size_t(py) * size_t(b.width()) + size_t(px)]; };
    auto ok = [&](int px, int py) {
        // The bounds come first because mark indexes the map without a check of its own.
        return px >= 0 && py >= 0 && px < b.width() && py < b.height() && !mark(px, py) && clip.contains(px, py) &&
               inside(px, py);
    };
    Region::Builder out;
    std::vector<QPoint> stack{start};
    while (!stack.empty()) {
        const QPoint p = stack.back();
        stack.pop_back();
        // A seed may have been covered by another run since it was pushed, so it is tested again.
        if (!ok(p.x(), p.y()))
            continue;
        int x0 = p.x(), x1 = p.x();
        // Grows the seed to the whole free run of its row before marking it, so the stack holds a
        // seed for each run and not one for each pixel.
        while (ok(x0 - 1, p.y()))
            --x0;
        while (ok(x1 + 1, p.y()))
            ++x1;
        for (int i = x0; i <= x1; ++i)
            mark(i, p.y()) = 1;
        out.add(p.y(), x0, x1 + 1);
        for (int dy : {-1, 1}) {
            const int ny = p.y() + dy;
            bool run = false;
            for (int i = x0; i <= x1; ++i) {
                const bool can = ok(i, ny);
                // Pushes just the first pixel of each free stretch in the row above or below. With
                // 3, 4, 5 and 8, 9 free, the seeds are 3 and 8.
                if (can && !run)
                    stack.emplace_back(i, ny);
                run = can;
            }
        }
    }
    markDirty(target_->fill(out.build(), clip, brushPaint(), PenMode::Copy));
}

// ---------------------------------------------------------------- text

QFont Canvas::qfont() const
{
    QFont f(font_.name);
    const double sy = std::fabs(mapping_.scaleY());
    int em;
    // Height 0 stands for 8 points: at 96 dpi that is 8 * 96 / 72 = 10.67, so 11 pixels. A
    // negative height is the em size and a positive one the height of the whole cell, both scaled
    // by the mapping.
    if (font_.height == 0) {
        em = toInt(8.0 * deviceCaps(DeviceCap::LogPixelsY) / 72);
    } else if (font_.height < 0) {
        em = toInt(-font_.height * sy);
    } else {
        // Cell height: scale the em size by em / (ascent + descent).
        QFont probe(font_.name);
        // Measured at 1000 pixels so that rounding hardly matters. If ascent and descent add up to
        // 1200, a cell height of 16 at scale 1 gives 16 * 1000 / 1200 = 13.3, so an em of 13.
        probe.setPixelSize(1000);
        probe.setWeight(QFont::Weight(std::clamp(font_.weight, 1, 1000)));
        const QFontMetricsF fm(probe);
        const double cell = fm.ascent() + fm.descent();
        em = toInt(font_.height * sy * (cell > 0 ? 1000.0 / cell : 1.0));
    }
    // QFont needs a pixel size above zero, which tiny scales could otherwise miss.
    f.setPixelSize(std::clamp(em, 1, 16384));
    f.setWeight(QFont::Weight(std::clamp(font_.weight, 1, 1000)));
    f.setItalic(font_.italic);
    f.setUnderline(font_.underline);
    f.setStrikeOut(font_.strikeOut);
    f.setKerning(false);
    return f;
}

QSize Canvas::textExtent(const QString& text)
{
    // Measured with the font in device pixels and divided by the scale afterwards, so the result
    // is in logical units and includes the rounding of the device font.
    const QFontMetrics fm(qfont());
    const double w = fm.horizontalAdvance(text);
    const double h = fm.ascent() + fm.descent();
    return QSize(toInt(w / std::fabs(mapping_.scaleX())), toInt(h / std::fabs(mapping_.scaleY())));
}

TextMetrics Canvas::textMetrics()
{
    const QFont f = qfont();
    const QFontMetrics fm(f);
    const double sx = std::fabs(mapping_.scaleX());
    const double sy = std::fabs(mapping_.scaleY());
    TextMetrics m;
    m.ascent = toInt(fm.ascent() / sy);
    m.descent = toInt(fm.descent() / sy);
    m.height = toInt((fm.ascent() + fm.descent()) / sy);
    // The part of the cell that exceeds the em size, held at 0 for fonts whose ascent and descent
    // add up to less.
    m.internalLeading = toInt(std::max(0, fm.ascent() + fm.descent() - f.pixelSize()) / sy);
    m.externalLeading = toInt(std::max(0, fm.leading()) / sy);
    m.aveCharWidth = toInt(fm.averageCharWidth() / sx);
    m.maxCharWidth = toInt(fm.maxWidth() / sx);
    return m;
}

void Canvas::textOut(int x, int y, const QString& text)
{
    if (text.isEmpty())
        return;
    const QFont f = qfont();
    const QFontMetrics fm(f);
    const double w = fm.horizontalAdvance(text);
    const double ascent = fm.ascent(), descent = fm.descent();
    double dx = 0;
    // The masked bits are compared as one value, not tested one by one, so centre and right cannot
    // be confused if they share a bit.
    const unsigned h = textAlign_ & 6;
    if (h == TextAlign::Center)
        dx = -w / 2;
    else if (h == TextAlign::Right)
        dx = -w;
    double baseline = ascent;  // top alignment: the baseline lies one ascent down
    // Compared with all its bits and before Bottom, so that a value containing the bit of Bottom
    // is not taken for bottom alignment.
    if ((textAlign_ & TextAlign::Baseline) == TextAlign::Baseline)
        baseline = 0;
    else if (textAlign_ & TextAlign::Bottom)
        baseline = -descent;
    const QPointF ref = dev(QPoint(x, y));
    QTransform tr;
    tr.translate(ref.x(), ref.y());
    // The escapement is in tenths of a degree, counter-clockwise, while QTransform turns clockwise
    // on a device with y downwards. So 900 becomes -90 and the text runs upwards.
    tr.rotate(-font_.escapement / 10.0);
    // The text cell before rotation, relative to the reference point. With top alignment baseline
    // equals ascent and the cell starts at 0. It serves both as the opaque background and as the
    // base of the dirty rectangle.
    const QRectF cell(dx, baseline - ascent, w, ascent + descent);
    const bool opaque = brush_.style == BrushStyle::Solid;
    const QColor textColor(toQRgb(font_.color));

    if (target_ && target_->isMono()) {
        // Two-colour images: glyph outlines through the pixel rasteriser.
        const Region& clip = effectiveClip();
        const QRect limit = clipLimit();
        auto polys = [&](const QPainterPath& path) {
            std::vector<Contour> cs;
            // QPainter geometry has pixel centres at +0.5.
            for (const QPolygonF& poly : tr.map(path).toSubpathPolygons())
                cs.push_back(shifted(Contour(poly.begin(), poly.end()), -0.5));
            return cs;
        };
        QRect touched;
        if (opaque) {
            QPainterPath box;
            // The background goes through the same transform as the glyphs, so it turns with
            // rotated text, and it is filled first so that the glyphs lie on top.
            box.addRect(cell);
            touched |= target_->fill(Region::fromContours(polys(box), FillMode::Winding, limit), clip,
                                     raster::Paint::solid(toQRgb(brush_.color)), PenMode::Copy);
        }
        QPainterPath glyphs;
        glyphs.addText(QPointF(dx, baseline), f, text);
        touched |= target_->fill(Region::fromContours(polys(glyphs), FillMode::Winding, limit), clip,
                                 raster::Paint::solid(textColor.rgb()), PenMode::Copy);
        markDirty(touched);
        return;
    }
    {
        PainterScope p(*this);
        p->setRenderHint(QPainter::TextAntialiasing, true);
        p->setTransform(tr);
        if (opaque)
            p->fillRect(cell, QColor(toQRgb(brush_.color)));
        p->setFont(f);
        p->setPen(textColor);
        p->drawText(QPointF(dx, baseline), text);
    }
    // The bounding box of the turned cell, widened by 2 pixels because glyphs and their smoothed
    // edges can reach beyond the advance width. It lies after the block above so that the painter
    // has ended.
    markDirty(tr.mapRect(cell).toAlignedRect().adjusted(-2, -2, 2, 2));
}

// ---------------------------------------------------------------- bitmaps

void Canvas::bitBlt(int x, int y, int width, int height, const QImage& source, int sx, int sy, std::uint32_t rop,
                    MonoColors mono)
{
    stretchBlt(x, y, width, height, source, sx, sy, width, height, rop, mono);
}

void Canvas::stretchBlt(int x, int y, int width, int height, const QImage& source, int sx, int sy, int sw, int sh,
                        std::uint32_t rop, MonoColors mono)
{
    const QPoint a = mapping_.toDevice(QPoint(x, y));
    const QPoint b = mapping_.toDevice(QPoint(x + width, y + height));
    // Negative extents are allowed and mirror the picture on an image; just zero extents and a
    // null source end the call.
    if (a.x() == b.x() || a.y() == b.y() || sw == 0 || sh == 0 || source.isNull())
        return;
    if (!target_) {
        // Vector devices: the stretched picture (copy only).
        QImage src = source;
        if (src.format() == QImage::Format_Mono || src.format() == QImage::Format_MonoLSB) {
            QList<QRgb> table = src.colorTable();
            // Changes the colour table of the local copy, so the caller's image keeps its colours.
            for (QRgb& c : table)
                c = toQRgb(raster::isLight(c) ? mono.background : mono.foreground);
            src.setColorTable(table);
        }
        PainterScope(*this)->drawImage(QRectF(QPointF(a), QPointF(b)).normalized(), src,
                                       QRect(sx, sy, sw, sh).normalized());
        return;
    }
    blitPixels(a.x(), a.y(), b.x() - a.x(), b.y() - a.y(), source, sx, sy, sw, sh, rop, mono);
}

void Canvas::blitPixels(int x, int y, int w, int h, const QImage& sourceIn, int sx, int sy, int sw, int sh,
                        std::uint32_t rop, MonoColors mono)
{
    // A blit within one image reads from a copy (overlapping scrolls).
    QImage sourceCopy;
    const QImage* src = &sourceIn;
    // Comparing cache keys also catches a different QImage object that shares the same pixels.
    if (&sourceIn == image_ || sourceIn.cacheKey() == image_->cacheKey()) {
        sourceCopy = sourceIn.copy();
        src = &sourceCopy;
    }
    const bool srcMono = src->format() == QImage::Format_Mono || src->format() == QImage::Format_MonoLSB;
    QImage converted;
    // Brings other formats to 32 bits, since the rows are read as QRgb below. Two-colour sources
    // stay as they are and are read by index.
    if (!srcMono && src->format() != QImage::Format_RGB32 && src->format() != QImage::Format_ARGB32 &&
        src->format() != QImage::Format_ARGB32_Premultiplied) {
        converted = src->convertToFormat(QImage::Format_RGB32);
        src = &converted;
    }
    // The operation code is the third byte of rop: 0x00CC0020 gives 0xCC, the plain copy.
    const std::uint8_t code = std::uint8_t((rop >> 16) & 0xFF);
    // Mirrored when just one of the two extents is negative; two negative ones cancel out.
    const bool flipX = (w < 0) != (sw < 0);
    const bool flipY = (h < 0) != (sh < 0);
    const int aw = std::abs(w), ah = std::abs(h), asw = std::abs(sw), ash = std::abs(sh);
    // A negative extent runs left from the start, so x = 10 with w = -4 covers pixels 6 to 9. The
    // same holds for the top edge and for the source.
    const int dl = w < 0 ? x + w : x;
    const int dt = h < 0 ? y + h : y;
    const int sl = sw < 0 ? sx + sw : sx;
    const int st = sh < 0 ? sy + sh : sy;
    const QRgb fg = toQRgb(mono.foreground), bg = toQRgb(mono.background);
    const QRgb pat = toQRgb(brush_.color);
    const bool targetMono = target_->isMono();
    // A plain copy into a colour image writes the source colours as they are.
    const bool fastCopy = code == 0xCC && !targetMono;
    const Region& clip = effectiveClip();
    const QRect dest = QRect(dl, dt, aw, ah) & deviceBounds();
    if (dest.isEmpty())
        return;
    // What each pixel of a two-colour source becomes, by its colour-table index.
    QRgb monoOut[2] = {fg, bg};
    if (srcMono) {
        const QList<QRgb> table = src->colorTable();
        for (int i = 0; i < 2 && i < table.size(); ++i)
            monoOut[i] = raster::isLight(table[i]) ? bg : fg;
    }
    // The source column of every destination column, the same for all rows.
    std::vector<int> srcCol(size_t(dest.width()));
    for (int xx = dest.left(); xx <= dest.right(); ++xx) {
        const std::int64_t ix = xx - dl;
        // Takes the source pixel under the centre of the destination pixel. Shrinking 4 columns to
        // 2 picks 1 and 3; stretching 2 to 4 picks 0, 0, 1, 1. The 64-bit arithmetic keeps the
        // products from overflowing.
        int scol = int((2 * ix + 1) * asw / (2 * std::int64_t(aw)));
        if (flipX)
            scol = asw - 1 - scol;
        srcCol[size_t(xx - dest.left())] = sl + scol;
    }
    QRect touched;
    for (int yy = dest.top(); yy <= dest.bottom(); ++yy) {
        const std::int64_t iy = yy - dt;
        int srow = int((2 * iy + 1) * ash / (2 * std::int64_t(ah)));
        if (flipY)
            srow = ash - 1 - srow;
        const int syy = st + srow;
        // Destination rows with no source row keep what they had; missing columns are skipped in
        // the same way below.
        if (syy < 0 || syy >= src->height())
            continue;
        const QRgb* srcRow = srcMono ? nullptr : reinterpret_cast<const QRgb*>(src->constScanLine(syy));
        QRgb* dstRow = fastCopy ? reinterpret_cast<QRgb*>(image_->scanLine(yy)) : nullptr;
        // The spans of the clip are half-open and already lie within the image, so the writes need
        // no further test.
        for (const Region::Span& sp : clip.row(yy)) {
            const int x0 = std::max(sp.x0, dest.left());
            const int x1 = std::min(sp.x1, dest.right() + 1);
            for (int xx = x0; xx < x1; ++xx) {
                const int sxx = srcCol[size_t(xx - dest.left())];
                if (sxx < 0 || sxx >= src->width())
                    continue;
                QRgb s;
                if (srcMono)
                    s = monoOut[src->pixelIndex(sxx, syy)];
                else
                    s = srcRow[sxx] | 0xFF000000;
                if (fastCopy) {
                    dstRow[xx] = s;
                } else {
                    // A colour source into a two-colour image: the background
                    // colour becomes light, everything else dark.
                    if (targetMono && !srcMono)
                        s = ((s & 0xFFFFFF) == (bg & 0xFFFFFF)) ? 0xFFFFFFFF : 0xFF000000;
                    const QRgb d = target_->pixel(xx, yy);
                    // The alpha byte is masked off, so that the operation combines colours alone.
                    target_->setPixel(xx, yy, raster::applyRop3(code, pat & 0xFFFFFF, s & 0xFFFFFF, d & 0xFFFFFF));
                }
            }
            if (x0 < x1)
                touched |= QRect(x0, yy, x1 - x0, 1);
        }
    }
    markDirty(touched);
}

void Canvas::draw(int x, int y, const QImage& image)
{
    // The image size is added in logical units, so the mapping scales the picture as it does any
    // figure.
    stretchDraw(x, y, x + image.width(), y + image.height(), image);
}

void Canvas::stretchDraw(int left, int top, int right, int bottom, const QImage& image)
{
    if (image.isNull())
        return;
    const QPoint a = mapping_.toDevice(QPoint(left, top));
    const QPoint b = mapping_.toDevice(QPoint(right, bottom));
    // QRect includes its second corner, so 1 is taken off: mapped edges 0 and 10 cover pixels 0 to
    // 9.
    const QRect r = QRect(a, b - QPoint(1, 1)).normalized();
    if (r.isEmpty())
        return;
    if (target_ && target_->isMono()) {
        // A two-colour image goes through the pixel code, which reduces the source to light and
        // dark, instead of QPainter.
        blitPixels(r.left(), r.top(), r.width(), r.height(), image, 0, 0, image.width(), image.height(), rop3::SrcCopy,
                   {});
        return;
    }
    PainterScope(*this)->drawImage(r, image);
    markDirty(r);
}

bool Canvas::plgBlt(QPoint p0, QPoint p1, QPoint p2, const QImage& source, const QRect& sourceRect)
{
    if (source.isNull() || sourceRect.isEmpty() || (target_ && target_->isMono()))
        return false;
    const QPointF d0 = dev(p0), d1 = dev(p1), d2 = dev(p2);
    const QPointF e1 = d1 - d0, e2 = d2 - d0;
    const double sw = sourceRect.width(), sh = sourceRect.height();
    // The edge vectors divided by the source size are the columns of the transform: p0 receives
    // the top left corner of sourceRect, p1 the top right and p2 the bottom left.
    const double m11 = e1.x() / sw, m12 = e1.y() / sw, m21 = e2.x() / sh, m22 = e2.y() / sh;
    // A determinant near 0 means that the three points lie on one line, so there is no area to
    // draw.
    if (std::fabs(m11 * m22 - m12 * m21) < 1e-12)
        return false;
    // The translation takes off the mapped position of sourceRect, so that its own top left
    // corner, not pixel (0, 0) of the image, lands on p0.
    const QTransform t(m11, m12, m21, m22, d0.x() - m11 * sourceRect.x() - m21 * sourceRect.y(),
                       d0.y() - m12 * sourceRect.x() - m22 * sourceRect.y());
    {
        PainterScope p(*this);
        p->setTransform(t);
        p->drawImage(sourceRect.topLeft(), source, sourceRect);
    }
    markDirty(t.mapRect(QRectF(sourceRect)).toAlignedRect());
    return true;
}

// ---------------------------------------------------------------- clipping

void Canvas::selectClipRegion(const std::optional<Region>& region)
{
    // The region is in device pixels, and no value means no clipping beyond the device. The cache
    // has to be dropped here, because effectiveClip compares just the size.
    clip_ = region;
    clipCache_.reset();
}

void Canvas::extSelectClipRegion(const Region& region, CombineMode mode)
{
    if (mode == CombineMode::Copy) {
        selectClipRegion(region);
        return;
    }
    // Without a clip region the whole device is the starting point, so excluding a rectangle
    // leaves the rest of the device.
    const Region base = clip_ ? *clip_ : Region::rect(deviceBounds());
    selectClipRegion(Region::combine(base, region, mode));
}

void Canvas::intersectClipRect(int left, int top, int right, int bottom)
{
    extSelectClipRegion(deviceRect(mapping_, left, top, right, bottom), CombineMode::And);
}

void Canvas::excludeClipRect(int left, int top, int right, int bottom)
{
    extSelectClipRegion(deviceRect(mapping_, left, top, right, bottom), CombineMode::Diff);
}

QRect Canvas::clipBox() const
{
    const QRect d = effectiveClip().boundingRect();
    if (d.isEmpty())
        return QRect();
    const QPoint a = mapping_.toLogical(d.topLeft());
    // The exclusive corner is mapped, one past the last pixel, so that the logical size covers the
    // last pixel too. The minima and maxima below put the corners in order when an axis is
    // mirrored.
    const QPoint b = mapping_.toLogical(QPoint(d.right() + 1, d.bottom() + 1));
    const int l = std::min(a.x(), b.x()), r = std::max(a.x(), b.x());
    const int t = std::min(a.y(), b.y()), bt = std::max(a.y(), b.y());
    return QRect(l, t, r - l, bt - t);
}

// ---------------------------------------------------------------- paths

void Canvas::beginPath()
{
    // Discards any path left over, including one that was ended but not drawn.
    inPath_ = true;
    path_.clear();
    openFigure_ = {};
}

void Canvas::flushPathFigure()
{
    // A single point without a line is dropped, but a closed one is kept, as thinRuns shows it as
    // a pixel.
    if (openFigure_.points.size() > 1 || (openFigure_.closed && !openFigure_.points.empty()))
        path_.push_back(openFigure_);
    openFigure_ = {};
}

void Canvas::addPathFigure(const std::vector<raster::StrokePath>& paths)
{
    // The open figure is stored first, so that the path keeps the order of the calls.
    flushPathFigure();
    path_.insert(path_.end(), paths.begin(), paths.end());
}

void Canvas::endPath()
{
    flushPathFigure();
    inPath_ = false;
}

void Canvas::abortPath()
{
    inPath_ = false;
    path_.clear();
    openFigure_ = {};
}

void Canvas::closeFigure()
{
    if (!inPath_)
        return;
    // The pen stays at the last point, not at the start of the figure, so a following lineTo
    // begins there.
    openFigure_.closed = true;
    flushPathFigure();
}

std::vector<raster::StrokePath> Canvas::takePath()
{
    // Ends the recording before the path is handed over; otherwise paint in strokePath or fillPath
    // would add the figure to the path again instead of drawing it. path_ is left empty, so a path
    // can be used once.
    endPath();
    return std::exchange(path_, {});
}

void Canvas::strokePath()
{
    Figure f;
    f.stroke = takePath();
    paint(f);
}

void Canvas::fillPath()
{
    Figure f;
    f.fillMode = fillMode_;
    // The points are moved out of the taken path. Figures left open are closed by the fill itself.
    for (raster::StrokePath& sp : takePath())
        f.fill.push_back(std::move(sp.points));
    paint(f);
}

void Canvas::strokeAndFillPath()
{
    Figure f;
    f.fillMode = fillMode_;
    f.stroke = takePath();
    for (raster::StrokePath& sp : f.stroke) {
        f.fill.push_back(sp.points);
        // Filling closes every figure, and so does the outline drawn with it.
        sp.closed = true;
    }
    paint(f);
}

void Canvas::widenPath()
{
    // The outline is put back into path_ after recording has ended, ready for fillPath or
    // pathToRegion. The dashes of the pen are not applied, as the outline is made from the whole
    // paths.
    const std::vector<raster::StrokePath> paths = takePath();
    for (Contour& c : raster::strokeOutline(paths, devicePenWidth(), toCap(pen_.cap), toJoin(pen_.join)))
        path_.push_back({std::move(c), true});
}

Region Canvas::pathToRegion()
{
    std::vector<Contour> cs;
    for (raster::StrokePath& sp : takePath())
        cs.push_back(std::move(sp.points));
    // Not cut to the device, so the region stays complete even where the path leaves the image. It
    // is in device pixels, as selectClipRegion expects.
    return Region::fromContours(cs, fillMode_, Region::universe());
}

}  // namespace pf
