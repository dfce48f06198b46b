#pragma once
// Pixel-level machinery of the canvas: raster operations, hatch patterns,
// the pixel target over a QImage, one-pixel lines and wide-stroke outlines.
// All coordinates are device pixels.
#include "platform/canvas_region.h"
#include "platform/color.h"

#include <QImage>
#include <QPoint>

#include <cstdint>
#include <vector>

namespace pf {

// Pen modes (binary raster operations) with the numbers of GDI's R2_ codes.
enum class PenMode : std::uint8_t {
    Black = 1,
    NotMerge,
    MaskNotPen,
    NotCopy,
    MaskPenNot,
    Not,
    Xor,
    NotMask,
    Mask,
    NotXor,
    Nop,
    MergeNotPen,
    Copy,
    MergePenNot,
    Merge,
    White,
};

// Ternary raster operations of the blits (GDI's DWORD codes).
namespace rop3 {
constexpr std::uint32_t SrcCopy = 0x00CC0020;
constexpr std::uint32_t SrcPaint = 0x00EE0086;
constexpr std::uint32_t SrcAnd = 0x008800C6;
constexpr std::uint32_t SrcInvert = 0x00660046;
constexpr std::uint32_t SrcErase = 0x00440328;
constexpr std::uint32_t NotSrcCopy = 0x00330008;
constexpr std::uint32_t NotSrcErase = 0x001100A6;
constexpr std::uint32_t MergeCopy = 0x00C000CA;
constexpr std::uint32_t MergePaint = 0x00BB0226;
constexpr std::uint32_t PatCopy = 0x00F00021;
constexpr std::uint32_t PatPaint = 0x00FB0A09;
constexpr std::uint32_t PatInvert = 0x005A0049;
constexpr std::uint32_t DstInvert = 0x00550009;
constexpr std::uint32_t Blackness = 0x00000042;
constexpr std::uint32_t Whiteness = 0x00FF0062;
}  // namespace rop3

enum class Hatch : std::uint8_t { Horizontal, Vertical, FDiagonal, BDiagonal, Cross, DiagCross };

namespace raster {

// Binary raster operation on 0x00RRGGBB values (P pen, D destination).
inline std::uint32_t applyRop2(PenMode mode, std::uint32_t p, std::uint32_t d)
{
    const unsigned t = unsigned(mode) - 1;
    std::uint32_t r = 0;
    if (t & 1)
        r |= ~p & ~d;
    if (t & 2)
        r |= ~p & d;
    if (t & 4)
        r |= p & ~d;
    if (t & 8)
        r |= p & d;
    return r & 0xFFFFFF;
}

// Ternary raster operation (the code's third byte) on 0x00RRGGBB values.
std::uint32_t applyRop3(std::uint8_t code, std::uint32_t p, std::uint32_t s, std::uint32_t d);

// The colours a two-colour image keeps as light (its white) rather than dark.
inline bool isLight(QRgb c) { return qGray(c) >= 128; }

// GDI's 8 x 8 hatch patterns: the pattern pixel at (x, y), both 0..7.
bool hatchBit(Hatch h, int x, int y);

// What a pixel set is painted with.
struct Paint {
    enum class Kind : std::uint8_t { Solid, Hatch, Pattern };
    Kind kind = Kind::Solid;
    QRgb color = 0xFF000000;      // opaque 0xffRRGGBB
    Hatch hatch = Hatch::Horizontal;
    const QImage* pattern = nullptr;  // Kind::Pattern; tiled from the origin
    QPoint origin;                    // brush origin (device pixels)

    static Paint solid(QRgb c) { return Paint{Kind::Solid, c | 0xFF000000, Hatch::Horizontal, nullptr, QPoint()}; }
    // The colour at a pixel, or false where a hatch leaves the pixel alone.
    bool at(int x, int y, QRgb& out) const;
};

// Pixel access to an image of 32 bits (RGB32 or ARGB32, kept opaque) or
// 1 bit a pixel (Mono or MonoLSB; light colours are the set bit).
class Target {
public:
    explicit Target(QImage& image);

    bool isMono() const { return mono_; }
    QRect bounds() const { return image_->rect(); }

    QRgb pixel(int x, int y) const;
    void setPixel(int x, int y, QRgb c);

    // Paints the pixels of `r` that also lie in `clip` with `paint`, combined
    // by `mode`. Returns the bounding rectangle of what it touched.
    QRect fill(const Region& r, const Region& clip, const Paint& paint, PenMode mode);
    // The same with a rectangular clip (device pixels), the common case of a
    // canvas without clip region: no clip spans to walk.
    QRect fill(const Region& r, const QRect& clip, const Paint& paint, PenMode mode);
    // Pixel rows of a 32-bit image for writing (nullptr on two-colour
    // images); the image is detached once here.
    QRgb* rgbRows(qsizetype& wordsPerLine);

private:
    void fillSpan(int y, int x0, int x1, const Paint& paint, PenMode mode);
    QRgb monoColor(bool bit) const { return bit ? 0xFFFFFFFF : 0xFF000000; }

    // Row start while fill() runs: the image is detached once per figure,
    // not once per span.
    uchar* rowPtr(int y) const { return bits_ + qsizetype(y) * bytesPerLine_; }

    QImage* image_;
    uchar* bits_ = nullptr;
    qsizetype bytesPerLine_ = 0;
    bool mono_ = false;
    int indexOfBit_[2] = {0, 1};  // colour-table index that holds black / white
};

// Dash pattern of one-pixel lines: alternating on and off runs in pixels.
struct DashState {
    std::vector<int> pattern;  // empty = solid
    int index = 0;
    int left = 0;  // pixels left in the current run

    bool on() const { return pattern.empty() || index % 2 == 0; }
    void start();
    void advance(std::int64_t pixels);
};

// Receives the pixel runs of one-pixel lines: pixels x0..x1-1 of row y,
// of a dash (on) or of a gap.
class RunSink {
public:
    virtual void run(int y, int x0, int x1, bool on) = 0;

protected:
    ~RunSink() = default;
};

// One-pixel line from a to b without the pixel at b, only pixels inside
// `limit`, as runs of the dash pattern.
void thinLine(QPoint a, QPoint b, DashState& dash, RunSink& sink, const QRect& limit);
// The same, pixels of dashes into `on` and of gaps into `gaps` (when given).
void thinLine(QPoint a, QPoint b, DashState& dash, Region::Builder& on, Region::Builder* gaps, const QRect& limit);

enum class Cap : std::uint8_t { Round, Square, Flat };
enum class Join : std::uint8_t { Round, Bevel, Miter };

struct StrokePath {
    Contour points;
    bool closed = false;
};

// Outline of wide strokes (width in pixels), to be filled with the winding
// rule. A path of one point (or of coincident points) gives the cap shape.
std::vector<Contour> strokeOutline(const std::vector<StrokePath>& paths, double width, Cap cap, Join join,
                                   double miterLimit = 10.0);

// Splits paths into the dashes of `pattern` (dash, gap, dash ... lengths in
// pixels); a zero-length dash becomes a one-point path. With a `limit`, the
// parts of segments outside it make no dashes but keep the dash phase, so a
// line far longer than the view costs only its visible part.
std::vector<StrokePath> dashPaths(const std::vector<StrokePath>& paths, const std::vector<double>& pattern,
                                  const QRectF& limit = QRectF());

}  // namespace raster
}  // namespace pf
