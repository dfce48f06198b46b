/*
 * Turns QPainter calls into enhanced-metafile records and wraps them into a complete file on
 * request. The painter reports state changes to updateState and shapes to the draw methods, which
 * write any pending clip change, map the shape to device pixels and emit records through fill,
 * stroke or, for pictures, directly. These records pass through add, which appends them to one
 * buffer and counts them, while include widens the drawn bounds. Data then builds a header from
 * those totals and adds an end record. Painting must have ended by then, since end() closes a
 * saved device context.
 */
#include "platform/emf_writer.h"

#include "platform/binary_io.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPixmap>

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

namespace pf {

namespace {

// Stock objects carry the high bit and need no creation or deletion. The two handles below are
// slots in the metafile's object table, reused for each brush and pen.
constexpr uint32_t kNullBrush = 0x80000005;
constexpr uint32_t kNullPen = 0x80000008;
constexpr uint32_t kBrushHandle = 1;
constexpr uint32_t kPenHandle = 2;
constexpr int kHandles = 3;  // slot 0 is the metafile itself

uint32_t colorRef(const QColor& c) { return uint32_t(c.red()) | uint32_t(c.green()) << 8 | uint32_t(c.blue()) << 16; }

// Rounds to the nearest integer. NaN passes through std::clamp and has no defined conversion to
// int, hence the test. The limit of 1e9 also keeps a difference of two coordinates, at most 2e9,
// inside 32 bits.
int32_t clampCoord(double v)
{
    if (std::isnan(v))
        return 0;
    return int32_t(std::clamp(std::nearbyint(v), -1e9, 1e9));
}

}  // namespace

class EmfEngine : public QPaintEngine {
public:
    // Claiming all features keeps QPainter from emulating them, so shapes arrive untransformed and
    // the engine applies state->transform() itself. Rectangles, lines and ellipses have no
    // override here; the base class passes them on to drawPath or drawPolygon.
    EmfEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    bool begin(QPaintDevice*) override
    {
        clip_.reset();
        clipSaved_ = false;
        return true;
    }
    bool end() override
    {
        // Balances the last SaveDC, so that the records of one painter session leave no context
        // saved.
        if (clipSaved_) {
            restoreDc();
            clipSaved_ = false;
        }
        return true;
    }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState& s) override
    {
        const QPaintEngine::DirtyFlags f = s.state();
        // The clip is mapped to device pixels now, with the transform in force when it was set;
        // later transform changes must not move it. Whatever its shape, it is kept as its bounding
        // rectangle.
        if (f & (DirtyClipRegion | DirtyClipPath)) {
            std::optional<QRectF> r;
            if (f & DirtyClipRegion)
                r = s.transform().mapRect(QRectF(s.clipRegion().boundingRect()));
            else
                r = s.transform().map(s.clipPath()).boundingRect();
            switch (s.clipOperation()) {
            case Qt::NoClip: clip_.reset(); break;
            case Qt::ReplaceClip: clip_ = *r; break;
            // With no clip yet there is nothing to intersect, and the new rectangle stands alone.
            case Qt::IntersectClip: clip_ = clip_ ? clip_->intersected(*r) : *r; break;
            }
            // Only noted here: flushClip writes the records before the next drawing, so clip
            // changes that nothing is drawn under cost nothing.
            clipDirty_ = true;
        }
        if ((f & DirtyClipEnabled) && !s.isClipEnabled()) {
            clip_.reset();
            clipDirty_ = true;
        }
    }

    void drawPath(const QPainterPath& path) override
    {
        flushClip();
        const QTransform t = state->transform();
        const QBrush brush = state->brush();
        // The fill goes first so that the outline lies on top of it. stroke gets the unmapped
        // path, because it needs the transform to scale the pen as well.
        if (brush.style() != Qt::NoBrush) {
            const QList<QPolygonF> polys = t.map(path).toSubpathPolygons();
            fill(polys, brush, path.fillRule());
        }
        stroke(path, t, false);
    }

    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
    {
        if (count < 2)
            return;
        QPainterPath path;
        path.moveTo(points[0]);
        for (int i = 1; i < count; ++i)
            path.lineTo(points[i]);
        // A polyline is neither closed nor filled, and stroke is told to keep it open even when
        // its last point meets its first.
        const bool polyline = mode == PolylineMode;
        if (!polyline)
            path.closeSubpath();
        path.setFillRule(mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
        flushClip();
        const QTransform t = state->transform();
        if (!polyline && state->brush().style() != Qt::NoBrush)
            fill(t.map(path).toSubpathPolygons(), state->brush(), path.fillRule());
        stroke(path, t, polyline);
    }

    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override
    {
        drawImage(r, pm.toImage(), sr, Qt::AutoColor);
    }

    void drawImage(const QRectF& r, const QImage& image, const QRectF& sr, Qt::ImageConversionFlags) override
    {
        if (image.isNull() || r.isEmpty() || sr.isEmpty())
            return;
        flushClip();
        // Fractional source edges grow outwards to whole pixels, then are cut to the picture.
        const QRect src = sr.toAlignedRect().intersected(image.rect());
        if (src.isEmpty())
            return;
        // Transparent pixels of the picture sit on white, as on paper.
        QImage rgb(src.size(), QImage::Format_RGB888);
        rgb.fill(Qt::white);
        {
            // The inner scope ends this painter before the pixels of rgb are read.
            QPainter p(&rgb);
            p.drawImage(QPoint(0, 0), image, src);
        }
        const QRectF dest = state->transform().mapRect(r);
        // Both edges are rounded and the size taken from their difference, so pictures that share
        // an edge still meet: 10.4 to 20.6 becomes x = 10, w = 11.
        const int32_t x = clampCoord(dest.left()), y = clampCoord(dest.top());
        const int32_t w = clampCoord(dest.right()) - x, h = clampCoord(dest.bottom()) - y;
        if (w <= 0 || h <= 0)
            return;
        // DIB rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and gets (15 +
        // 3) & ~3 = 16.
        const int stride = (rgb.width() * 3 + 3) & ~3;
        const uint32_t bitsSize = uint32_t(stride) * uint32_t(rgb.height());
        BinaryWriter rec;
        rec.u32(emr::StretchDIBits);
        rec.u32(0);  // size, patched below
        rect(rec, QRect(x, y, w, h));
        rec.i32(x);
        rec.i32(y);
        rec.i32(0);
        rec.i32(0);
        rec.i32(rgb.width());
        rec.i32(rgb.height());
        // Offsets count from the start of the record: 80 bytes of fixed fields, then the 40-byte
        // bitmap header, then the pixels at 120. A field added before them shifts all three.
        rec.u32(80);       // offBmiSrc
        rec.u32(40);       // cbBmiSrc
        rec.u32(80 + 40);  // offBitsSrc
        rec.u32(bitsSize);
        rec.u32(0);           // DIB_RGB_COLORS
        rec.u32(0x00CC0020);  // SRCCOPY
        rec.i32(w);
        rec.i32(h);
        // BITMAPINFOHEADER, bottom-up rows of BGR.
        rec.u32(40);
        rec.i32(rgb.width());
        rec.i32(rgb.height());
        rec.u16(1);
        rec.u16(24);
        rec.u32(0);
        rec.u32(bitsSize);
        rec.i32(3780);
        rec.i32(3780);
        rec.u32(0);
        rec.u32(0);
        QByteArray row(stride, '\0');
        // A positive height in the bitmap header means bottom-up rows, so the last line is written
        // first. QImage stores R, G, B and the DIB wants B, G, R, hence the swapped outer bytes.
        for (int j = rgb.height() - 1; j >= 0; --j) {
            const uchar* s = rgb.constScanLine(j);
            for (int i = 0; i < rgb.width(); ++i) {
                row[3 * i] = char(s[3 * i + 2]);
                row[3 * i + 1] = char(s[3 * i + 1]);
                row[3 * i + 2] = char(s[3 * i]);
            }
            rec.bytes(row);
        }
        include(QRect(x, y, w, h));
        add(rec);
    }

    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        // The base class turns glyphs into outlines and fills them through drawPath.
        QPaintEngine::drawTextItem(p, item);
    }

    // Finished records in drawing order, without header and end record; Count leaves out those two
    // as well.
    QByteArray Records;
    int Count = 0;
    // Inclusive bounds in device pixels. They start inverted, so the first include replaces them,
    // and MinX > MaxX means nothing was drawn.
    int MinX = INT_MAX, MinY = INT_MAX, MaxX = INT_MIN, MaxY = INT_MIN;

    // Pads the record to 4 bytes and writes its final length, low byte first, into bytes 4 to 7.
    // Each caller must therefore start with the type and a 32-bit placeholder.
    void add(BinaryWriter& rec)
    {
        QByteArray data = rec.data();
        while (data.size() % 4)
            data.append('\0');
        const uint32_t size = uint32_t(data.size());
        for (int i = 0; i < 4; ++i)
            data[4 + i] = char((size >> (8 * i)) & 0xFF);
        Records += data;
        ++Count;
    }

    void simple(uint32_t type, std::initializer_list<uint32_t> values)
    {
        BinaryWriter rec;
        rec.u32(type);
        rec.u32(0);
        for (uint32_t v : values)
            rec.u32(v);
        add(rec);
    }

private:
    // Metafile bounds include their last pixel: left 10 with width 5 is written as 10 and 14.
    static void rect(BinaryWriter& rec, const QRect& r)
    {
        rec.i32(r.left());
        rec.i32(r.top());
        rec.i32(r.left() + r.width() - 1);
        rec.i32(r.top() + r.height() - 1);
    }

    void include(const QRect& r)
    {
        MinX = std::min(MinX, r.left());
        MinY = std::min(MinY, r.top());
        MaxX = std::max(MaxX, r.left() + r.width() - 1);
        MaxY = std::max(MaxY, r.top() + r.height() - 1);
    }

    void restoreDc()
    {
        BinaryWriter rec;
        rec.u32(emr::RestoreDC);
        rec.u32(0);
        // -1 names the most recently saved context.
        rec.i32(-1);
        add(rec);
    }

    // Must run before any drawing record. Intersecting can only shrink a clip, so the old one is
    // undone by restoring the context before the new one is set. At most one context is saved at a
    // time, and it is saved between drawings, when no created pen or brush is selected; a restore
    // thus cannot bring back a deleted handle.
    void flushClip()
    {
        if (!clipDirty_)
            return;
        clipDirty_ = false;
        if (clipSaved_) {
            restoreDc();
            clipSaved_ = false;
        }
        if (!clip_)
            return;
        simple(emr::SaveDC, {});
        clipSaved_ = true;
        const QRectF& c = *clip_;
        simple(emr::IntersectClipRect, {uint32_t(clampCoord(c.left())), uint32_t(clampCoord(c.top())),
                                        uint32_t(clampCoord(c.right())), uint32_t(clampCoord(c.bottom()))});
    }

    // Poly-polygon or poly-polyline of device points.
    void polyRecord(uint32_t type, const QList<QPolygonF>& polys)
    {
        // Points are rounded first because the record states the polygon count, the point total
        // and each polygon's length ahead of the points. Polygons with fewer than two points are
        // dropped from all of them.
        std::vector<QPolygon> rounded;
        size_t total = 0;
        QRect bounds;
        for (const QPolygonF& p : polys) {
            QPolygon q;
            q.reserve(p.size());
            for (const QPointF& pt : p)
                q << QPoint(clampCoord(pt.x()), clampCoord(pt.y()));
            if (q.size() < 2)
                continue;
            bounds |= q.boundingRect();
            total += size_t(q.size());
            rounded.push_back(std::move(q));
        }
        if (rounded.empty())
            return;
        BinaryWriter rec;
        rec.u32(type);
        rec.u32(0);
        rect(rec, bounds);
        rec.u32(uint32_t(rounded.size()));
        rec.u32(uint32_t(total));
        for (const QPolygon& q : rounded)
            rec.u32(uint32_t(q.size()));
        for (const QPolygon& q : rounded)
            for (const QPoint& pt : q) {
                rec.i32(pt.x());
                rec.i32(pt.y());
            }
        include(bounds);
        add(rec);
    }

    // Expects polygons already in device pixels. Hatch patterns map to the six GDI hatches, other
    // styles become solid, and a gradient is reduced to the colour of its first stop.
    void fill(const QList<QPolygonF>& polys, const QBrush& brush, Qt::FillRule rule)
    {
        if (polys.isEmpty())
            return;
        uint32_t style = 0, hatch = 0;
        switch (brush.style()) {
        case Qt::HorPattern: style = 2; hatch = 0; break;
        case Qt::VerPattern: style = 2; hatch = 1; break;
        case Qt::FDiagPattern: style = 2; hatch = 2; break;
        case Qt::BDiagPattern: style = 2; hatch = 3; break;
        case Qt::CrossPattern: style = 2; hatch = 4; break;
        case Qt::DiagCrossPattern: style = 2; hatch = 5; break;
        default: break;
        }
        QColor colour = brush.color();
        if (brush.gradient() && !brush.gradient()->stops().isEmpty())
            colour = brush.gradient()->stops().first().second;
        simple(emr::SetPolyFillMode, {rule == Qt::WindingFill ? 2u : 1u});
        if (style == 2)
            simple(emr::SetBkMode, {1});  // hatches leave their gaps alone
        simple(emr::CreateBrushIndirect, {kBrushHandle, style, colorRef(colour), hatch});
        simple(emr::SelectObject, {kBrushHandle});
        // Without the null pen the polygon record would also draw an outline.
        simple(emr::SelectObject, {kNullPen});
        polyRecord(emr::PolyPolygon, polys);
        // The brush is deselected before it is deleted, since GDI does not delete an object that
        // is still selected; its handle is then free for the next fill.
        simple(emr::SelectObject, {kNullBrush});
        simple(emr::DeleteObject, {kBrushHandle});
    }

    void stroke(const QPainterPath& path, const QTransform& t, bool open)
    {
        const QPen pen = state->pen();
        if (pen.style() == Qt::NoPen || pen.brush().style() == Qt::NoBrush)
            return;
        // The square root of the determinant is the mean scale of both axes: scaling by 1 and 4
        // gives 2, so a pen of 3 becomes 6. Cosmetic and zero-width pens ignore it and are at
        // least one pixel wide.
        const double scale = std::sqrt(std::abs(t.determinant()));
        const double width = pen.isCosmetic() || pen.widthF() == 0 ? std::max(1.0, pen.widthF())
                                                                   : pen.widthF() * scale;
        const QPainterPath device = t.map(path);
        if (pen.style() != Qt::SolidLine) {
            // Dashes as outlines: every reader draws them the same way.
            QPainterPathStroker stroker;
            stroker.setWidth(width);
            stroker.setCapStyle(pen.capStyle());
            stroker.setJoinStyle(pen.joinStyle());
            stroker.setDashPattern(pen.dashPattern());
            stroker.setDashOffset(pen.dashOffset());
            // Winding mode keeps overlapping parts of the dash outlines filled; alternate mode
            // would leave holes there.
            fill(stroker.createStroke(device).toSubpathPolygons(), QBrush(pen.color()), Qt::WindingFill);
            return;
        }
        QList<QPolygonF> closed, openPolys;
        for (const QPolygonF& p : device.toSubpathPolygons()) {
            // Closed subpaths become polygons, whose closing corner gets a join; open ones become
            // polylines, whose ends get caps.
            const bool isClosed = !open && p.size() > 2 && p.isClosed();
            (isClosed ? closed : openPolys).push_back(p);
        }
        // Round caps and round joins are the zero values, so the default cases add no bits.
        uint32_t style = 0x10000;  // geometric, solid
        switch (pen.capStyle()) {
        case Qt::SquareCap: style |= 0x100; break;
        case Qt::FlatCap: style |= 0x200; break;
        default: break;
        }
        switch (pen.joinStyle()) {
        case Qt::BevelJoin: style |= 0x1000; break;
        case Qt::MiterJoin:
        case Qt::SvgMiterJoin: style |= 0x2000; break;
        default: break;
        }
        BinaryWriter rec;
        rec.u32(emr::ExtCreatePen);
        rec.u32(0);
        rec.u32(kPenHandle);
        // 52 is the length of this record, 13 fields of 4 bytes; with no bitmap, both offsets
        // point to its end and both sizes are 0.
        rec.u32(52);  // offBmi: no bitmap
        rec.u32(0);
        rec.u32(52);
        rec.u32(0);
        rec.u32(style);
        rec.u32(uint32_t(std::max(1, clampCoord(width))));
        rec.u32(0);  // BS_SOLID
        rec.u32(colorRef(pen.color()));
        rec.u32(0);
        rec.u32(0);
        add(rec);
        simple(emr::SelectObject, {kPenHandle});
        // Closed outlines are written as polygons, which the current brush would fill.
        simple(emr::SelectObject, {kNullBrush});
        if (!closed.isEmpty())
            polyRecord(emr::PolyPolygon, closed);
        if (!openPolys.isEmpty())
            polyRecord(emr::PolyPolyline, openPolys);
        simple(emr::SelectObject, {kNullPen});
        simple(emr::DeleteObject, {kPenHandle});
    }

    std::optional<QRectF> clip_;
    bool clipDirty_ = false;
    bool clipSaved_ = false;
};

// Size and dpi are raised to at least 1, which keeps the divisions by dpi_ valid. An empty frame
// is derived from them: 96 pixels at 96 dpi give 2540, or 25.4 mm.
EmfDevice::EmfDevice(QSize size, int dpi, QSize frameHundredthsMm)
    : size_(size.expandedTo(QSize(1, 1))), dpi_(std::max(1, dpi)), frame_(frameHundredthsMm),
      engine_(std::make_unique<EmfEngine>())
{
    if (frame_.isEmpty())
        frame_ = QSize(int(std::lround(size_.width() * 2540.0 / dpi_)), int(std::lround(size_.height() * 2540.0 / dpi_)));
    // These go into the buffer before any painter begins, so they precede all drawing; one logical
    // unit is then one device pixel.
    engine_->simple(emr::SetMapMode, {1});  // MM_TEXT
    engine_->simple(emr::SetBkMode, {1});   // transparent
}

// Defined here, where EmfEngine is complete, as the unique_ptr needs that to delete it.
EmfDevice::~EmfDevice() = default;

QPaintEngine* EmfDevice::paintEngine() const { return engine_.get(); }

// The two added are the header and the end record, so an unused device already reports 4.
int EmfDevice::RecordCount() const { return engine_->Count + 2; }

int EmfDevice::metric(PaintDeviceMetric m) const
{
    switch (m) {
    case PdmWidth: return size_.width();
    case PdmHeight: return size_.height();
    case PdmWidthMM: return int(std::lround(size_.width() * 25.4 / dpi_));
    case PdmHeightMM: return int(std::lround(size_.height() * 25.4 / dpi_));
    case PdmNumColors: return INT_MAX;
    case PdmDepth: return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY: return dpi_;
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
    default: return QPaintDevice::metric(m);
    }
}

QByteArray EmfDevice::Data() const
{
    const EmfEngine& e = *engine_;
    constexpr int kHeaderSize = 108;
    constexpr int kEofSize = 20;
    // The explicit length keeps the embedded zeros. The 17 characters widen to 34 bytes and are
    // padded to 36, so the header record is 108 + 36 = 144 bytes long.
    const QByteArray description = QByteArray("Wirla\0Schematic\0\0", 17 + 0);
    // Description: UTF-16 "Wirla\0Schematic\0\0", padded to 4 bytes.
    QByteArray desc;
    for (char c : description) {
        desc.append(c);
        desc.append('\0');
    }
    while (desc.size() % 4)
        desc.append('\0');
    // The header states the length of the whole file, so each part must have its final size here.
    const uint32_t total = uint32_t(kHeaderSize + desc.size() + e.Records.size() + kEofSize);
    BinaryWriter w;
    w.u32(emr::Header);
    w.u32(uint32_t(kHeaderSize + desc.size()));
    if (e.MinX <= e.MaxX) {
        w.i32(e.MinX);
        w.i32(e.MinY);
        w.i32(e.MaxX);
        w.i32(e.MaxY);
    } else {
        w.i32(0);
        w.i32(0);
        w.i32(-1);
        w.i32(-1);
    }
    w.i32(0);
    w.i32(0);
    // The frame is inclusive too, hence the -1.
    w.i32(frame_.width() - 1);
    w.i32(frame_.height() - 1);
    w.u32(0x464D4520);  // " EMF"
    w.u32(0x00010000);
    w.u32(total);
    w.u32(uint32_t(RecordCount()));
    w.u16(kHandles);
    w.u16(0);
    w.u32(uint32_t(description.size()));  // characters
    w.u32(kHeaderSize);
    w.u32(0);  // palette entries
    // Reference device: 1000 mm square at the device's resolution.
    const int pixels = int(std::lround(1000 / 25.4 * dpi_));
    // At 96 dpi this is 1000 / 25.4 * 96, rounded to 3780 pixels. The size follows in millimetres
    // and, in the last two header fields, in micrometres; all three must describe the same square.
    w.i32(pixels);
    w.i32(pixels);
    w.i32(1000);
    w.i32(1000);
    w.u32(0);  // no pixel format
    w.u32(0);
    w.u32(0);  // no OpenGL
    w.u32(1000000);
    w.u32(1000000);
    w.bytes(desc);
    QByteArray out = w.data();
    out += e.Records;
    BinaryWriter eof;
    eof.u32(emr::Eof);
    eof.u32(kEofSize);
    eof.u32(0);
    eof.u32(16);
    // The end record repeats its size in its last field, so that it can be found from the end of
    // the file.
    eof.u32(kEofSize);
    out += eof.data();
    return out;
}

}  // namespace pf
