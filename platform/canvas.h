#pragma once
// A GDI-like canvas: the drawing interface every painter of the programs uses,
// on a window's Surface, on an in-memory image, or on a printer or PDF writer.
//
// Coordinates passed in are logical units of the current mapping (see
// canvas_mapping.h); every point is converted to whole device pixels first,
// and the pixel rules are GDI's. Integer device coordinates name pixel
// centres, and every figure is a path through them:
//  - lines and outlines are drawn along the path; MoveTo/LineTo and Polyline
//    leave out the last pixel, so joined lines hit every vertex once;
//  - filled interiors take the pixels whose centres lie inside the path,
//    those on its left and top edges included, those on its right and bottom
//    edges left out, so a figure drawn without a pen is one pixel smaller at
//    the right and bottom than with a one-pixel pen;
//  - Rectangle, Ellipse, RoundRect, Arc, Chord and Pie take a bounding box
//    whose right and bottom edges are exclusive;
//  - arcs run counter-clockwise as seen on the device (the default arc
//    direction), whatever the mapping does to the axes;
//  - pen modes (binary raster operations) apply to pens and brushes, each
//    pixel of a figure once, so XOR or NOT-XOR figures drawn twice vanish;
//    text and blits are not affected by the pen mode.
// Pen widths, dash lengths and font heights are logical units scaled with the
// mapping (x scale for widths, y scale for fonts); a width of 0, or one that
// maps to at most one pixel, draws one-pixel lines.
//
// On images the canvas rasterises figures itself (aliased, exact) and draws
// text and pictures through QPainter (anti-aliased text on 32-bit images,
// aliased glyph outlines on two-colour ones). On other paint devices
// (QPrinter, QPdfWriter) it draws the same geometry through QPainter, where
// pen modes other than copy draw as copy and pixel access does nothing.
#include "platform/canvas_mapping.h"
#include "platform/canvas_raster.h"
#include "platform/canvas_region.h"
#include "platform/color.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class QPaintDevice;
class QPainter;
class QFont;

namespace pf {

class Surface;

enum class PenStyle : std::uint8_t { Solid, Dash, Dot, DashDot, DashDotDot, Clear, InsideFrame, UserStyle, Alternate };
enum class PenCap : std::uint8_t { Round, Square, Flat };
enum class PenJoin : std::uint8_t { Round, Bevel, Miter };
enum class BrushStyle : std::uint8_t { Solid, Clear, Horizontal, Vertical, FDiagonal, BDiagonal, Cross, DiagCross, Pattern };
enum class ArcDirection : std::uint8_t { CounterClockwise = 1, Clockwise = 2 };
enum class FloodFillType : std::uint8_t { Border, Surface };

// Text alignment flags (GDI's TA_ values).
namespace TextAlign {
constexpr unsigned Left = 0;
constexpr unsigned Right = 2;
constexpr unsigned Center = 6;
constexpr unsigned Top = 0;
constexpr unsigned Bottom = 8;
constexpr unsigned Baseline = 24;
}  // namespace TextAlign

enum class DeviceCap : std::uint8_t {
    HorzRes,
    VertRes,
    LogPixelsX,
    LogPixelsY,
    PhysicalWidth,
    PhysicalHeight,
    PhysicalOffsetX,
    PhysicalOffsetY,
    BitsPixel,
    HorzSize,  // millimetres
    VertSize,
};

constexpr TColor kInvalidColor = static_cast<TColor>(0xFFFFFFFF);

struct Pen {
    TColor color = clBlack;
    int width = 1;  // logical units; 0 = one pixel
    PenStyle style = PenStyle::Solid;
    PenMode mode = PenMode::Copy;
    // Caps and joins of wide pens (a plain wide pen has round ones).
    PenCap cap = PenCap::Round;
    PenJoin join = PenJoin::Round;
    // PenStyle::UserStyle: dash, gap, dash, ... lengths; logical units for a
    // wide pen, pixels for a one-pixel pen.
    std::vector<int> dashes;
};

struct Brush {
    TColor color = clWhite;
    BrushStyle style = BrushStyle::Solid;
    QImage pattern;  // BrushStyle::Pattern, tiled from the brush origin
};

struct Font {
    QString name = QStringLiteral("Tahoma");
    // Logical units: negative = character (em) height, positive = cell height
    // (ascent + descent), 0 = a default of 8 points.
    int height = -11;
    int weight = 400;  // 400 normal, 700 bold
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    TColor color = clBlack;
    int escapement = 0;  // tenths of a degree, counter-clockwise on the device
};

struct TextMetrics {
    int height = 0;  // ascent + descent
    int ascent = 0;
    int descent = 0;
    int internalLeading = 0;
    int externalLeading = 0;
    int aveCharWidth = 0;
    int maxCharWidth = 0;
};

// Colours a two-colour bitmap's pixels become (GDI's text and background
// colours of a monochrome blit): dark pixels take `foreground`, light ones
// `background`. The reverse mapping (a colour blit into a two-colour image)
// makes pixels of the background colour light and all others dark.
struct MonoColors {
    TColor foreground = clBlack;
    TColor background = clWhite;
};

class Canvas {
public:
    explicit Canvas(Surface& surface);
    explicit Canvas(QImage& image);
    // Vector output (printers, PDF). The device must outlive the canvas;
    // painting starts with the first drawing call and ends with end() or the
    // canvas's destruction.
    explicit Canvas(QPaintDevice* device);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // ---- drawing state
    Pen& pen() { return pen_; }
    const Pen& pen() const { return pen_; }
    Brush& brush() { return brush_; }
    const Brush& brush() const { return brush_; }
    Font& font() { return font_; }
    const Font& font() const { return font_; }
    void setPen(const Pen& p) { pen_ = p; }
    void setBrush(const Brush& b) { brush_ = b; }
    void setFont(const Font& f) { font_ = f; }

    PenMode rop2() const { return pen_.mode; }
    void setRop2(PenMode m) { pen_.mode = m; }
    FillMode polyFillMode() const { return fillMode_; }
    void setPolyFillMode(FillMode m) { fillMode_ = m; }
    ArcDirection arcDirection() const { return arcDirection_; }
    void setArcDirection(ArcDirection d) { arcDirection_ = d; }
    // Device pixels; hatches and pattern brushes are aligned to it.
    QPoint brushOrg() const { return brushOrg_; }
    void setBrushOrg(int x, int y) { brushOrg_ = QPoint(x, y); }
    unsigned textAlign() const { return textAlign_; }
    void setTextAlign(unsigned flags) { textAlign_ = flags; }
    QPoint penPos() const { return penPos_; }

    // ---- mapping
    MapMode mapMode() const { return mapping_.mode(); }
    void setMapMode(MapMode m) { mapping_.setMode(m); }
    bool setWindowExt(int cx, int cy) { return mapping_.setWindowExt(cx, cy); }
    bool setViewportExt(int cx, int cy) { return mapping_.setViewportExt(cx, cy); }
    void setWindowOrg(int x, int y) { mapping_.setWindowOrg(x, y); }
    void setViewportOrg(int x, int y) { mapping_.setViewportOrg(x, y); }
    const Mapping& mapping() const { return mapping_; }
    QPoint lpToDp(QPoint p) const { return mapping_.toDevice(p); }
    QPoint dpToLp(QPoint p) const { return mapping_.toLogical(p); }

    // ---- device
    int deviceCaps(DeviceCap cap) const;
    QSize deviceSize() const;
    bool isRaster() const { return bool(target_); }
    // The picture of a raster canvas (nullptr on vector devices), for
    // painters that render into its pixels themselves and then report the
    // device rectangle they changed.
    QImage* rasterImage() { return image_; }
    void markChanged(const QRect& deviceRect) { markDirty(deviceRect); }
    // Ends painting on a vector device (further calls start it again).
    void end();
    // The painter of a vector device (begun on demand), for device-specific
    // calls such as starting a new printer page; nullptr on images.
    QPainter* painter();

    // ---- lines and figures (logical coordinates)
    void moveTo(int x, int y);
    void lineTo(int x, int y);
    void polyline(std::span<const QPoint> points);
    void polyBezier(std::span<const QPoint> points);  // 1 + 3n points
    void polygon(std::span<const QPoint> points);
    void polyPolygon(const std::vector<std::vector<QPoint>>& polygons);
    void rectangle(int left, int top, int right, int bottom);
    void roundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight);
    void ellipse(int left, int top, int right, int bottom);
    // Box, then the radial start and end points.
    void arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
    void chord(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
    void pie(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);

    // Brush-only and frame operations (no pen, copy mode).
    void fillRect(int left, int top, int right, int bottom);
    void fillRect(const QRect& r) { fillRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1); }
    void frameRect(int left, int top, int right, int bottom);  // one pixel in the brush colour
    void drawFocusRect(int left, int top, int right, int bottom);  // XOR of alternate pixels
    void invertRect(int left, int top, int right, int bottom);
    void fillRegion(const Region& deviceRegion);
    void invertRegion(const Region& deviceRegion);

    // ---- pixels (logical coordinates)
    TColor pixel(int x, int y) const;  // kInvalidColor outside or on vector devices
    void setPixel(int x, int y, TColor color);
    // Fills with the brush from (x, y) outwards: up to pixels of `color`
    // (Border) or over pixels of `color` (Surface).
    void floodFill(int x, int y, TColor color, FloodFillType type);

    // ---- text (logical coordinates; the font's colour; opaque background in
    // the brush colour while the brush is solid, transparent otherwise)
    void textOut(int x, int y, const QString& text);
    QSize textExtent(const QString& text);  // logical units
    int textWidth(const QString& text) { return textExtent(text).width(); }
    int textHeight(const QString& text) { return textExtent(text).height(); }
    TextMetrics textMetrics();  // logical units

    // ---- bitmaps (device pixels for the destination)
    void bitBlt(int x, int y, int width, int height, const QImage& source, int sx, int sy,
                std::uint32_t rop = rop3::SrcCopy, MonoColors mono = {});
    // Nearest-pixel stretch (COLORONCOLOR); a negative width or height mirrors.
    void stretchBlt(int x, int y, int width, int height, const QImage& source, int sx, int sy, int sw, int sh,
                    std::uint32_t rop = rop3::SrcCopy, MonoColors mono = {});
    // Source-over drawing of images with alpha (logical destination box).
    void draw(int x, int y, const QImage& image);
    void stretchDraw(int left, int top, int right, int bottom, const QImage& image);
    // The source rectangle onto the parallelogram p0 (its top-left), p1 (top-
    // right) and p2 (bottom-left), logical coordinates. False where it cannot.
    bool plgBlt(QPoint p0, QPoint p1, QPoint p2, const QImage& source, const QRect& sourceRect);

    // ---- clipping (regions in device pixels)
    std::optional<Region> clipRegion() const { return clip_; }
    void selectClipRegion(const std::optional<Region>& region);
    void extSelectClipRegion(const Region& region, CombineMode mode);
    void intersectClipRect(int left, int top, int right, int bottom);  // logical
    void excludeClipRect(int left, int top, int right, int bottom);    // logical
    // Smallest logical rectangle around the visible clip area (GetClipBox):
    // exclusive right and bottom, normalised.
    QRect clipBox() const;

    // ---- paths
    void beginPath();
    void endPath();
    void abortPath();
    void closeFigure();
    void strokePath();
    void fillPath();
    void strokeAndFillPath();
    void widenPath();
    // Device region of the closed path with the current fill mode; the path
    // is used up.
    Region pathToRegion();

private:
    struct Figure;
    class VectorTarget;
    class PainterScope;
    friend class PainterScope;

    void initCommon();
    QRect deviceBounds() const;
    const Region& effectiveClip() const;
    QRect clipLimit() const;
    QPointF dev(QPoint logical) const;
    double devicePenWidth() const;
    bool cosmeticPen() const;
    std::vector<int> cosmeticDashes() const;
    std::vector<double> geometricDashes(double width) const;
    void boxToDevice(int l, int t, int r, int b, double& L, double& T, double& R, double& B, bool insideFrame) const;
    void arcFigure(int kind, int l, int t, int r, int b, int xs, int ys, int xe, int ye);
    void paint(const Figure& f);
    void paintRaster(const Figure& f);
    void paintVector(const Figure& f);
    // `limit`: device pixels that matter (dashes beyond them are left out).
    std::vector<Contour> wideOutline(const std::vector<raster::StrokePath>& paths, const QRect& limit = QRect()) const;
    // The pixel runs of the one-pixel lines of `paths` within `lim`.
    void thinRuns(const std::vector<raster::StrokePath>& paths, raster::DashState& dash, const QRect& lim,
                  raster::RunSink& sink) const;
    // Paints solid one-pixel lines straight into the image where nothing
    // (pen mode, clip region) needs regions; false where it does not apply.
    bool plotThinSolid(const std::vector<raster::StrokePath>& paths);
    void strokeRegions(const std::vector<raster::StrokePath>& paths, Region& on, Region& gaps, const QRect& limit);
    raster::Paint brushPaint() const;
    QFont qfont() const;
    void markDirty(const QRect& deviceRect);
    void blitPixels(int x, int y, int w, int h, const QImage& src, int sx, int sy, int sw, int sh, std::uint32_t rop,
                    MonoColors mono);
    void addPathFigure(const std::vector<raster::StrokePath>& paths);
    void flushPathFigure();
    // Ends the path and hands its figures over (device pixels).
    std::vector<raster::StrokePath> takePath();

    Surface* surface_ = nullptr;
    QImage* image_ = nullptr;
    std::unique_ptr<raster::Target> target_;
    std::unique_ptr<VectorTarget> vector_;

    Mapping mapping_;
    Pen pen_;
    Brush brush_;
    Font font_;
    FillMode fillMode_ = FillMode::Alternate;
    ArcDirection arcDirection_ = ArcDirection::CounterClockwise;
    QPoint brushOrg_{0, 0};
    unsigned textAlign_ = TextAlign::Left | TextAlign::Top;
    QPoint penPos_{0, 0};
    std::optional<Region> clip_;
    mutable std::optional<Region> clipCache_;  // clip_ within the device, rebuilt on change
    mutable QSize clipCacheSize_;

    bool inPath_ = false;
    std::vector<raster::StrokePath> path_;
    raster::StrokePath openFigure_;
};

}  // namespace pf
