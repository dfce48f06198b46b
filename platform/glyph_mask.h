#pragma once
// Anti-aliased coverage masks of single glyphs at a device scale and a
// quarter-pixel position, rendered once and kept: a page of small upright
// texts repaints by blending masks instead of rasterising every outline
// again. Texts that are turned, sheared or mirrored do not come here.
#include "platform/color.h"

#include <QImage>
#include <QPoint>
#include <QRect>

#include <cstdint>
#include <vector>

namespace pf {

class FontFace;

struct GlyphMask {
    int width = 0;  // 0 for a blank
    int height = 0;
    std::vector<uint8_t> coverage;  // row by row, 0..255
    QPoint offset;                  // of its top-left pixel from the glyph's whole-pixel origin
};

// The 32-bit pixels masks are blended into.
struct MaskTarget {
    uchar* bits = nullptr;
    qsizetype stride = 0;  // bytes a row
    QRect clip;            // within the picture
};

// The mask of `ch` of `face` scaled by (scaleX, scaleY) device pixels per
// glyph unit (scaleY negative: glyph y grows upwards, device y downwards),
// its origin `subX` and `subY` quarter pixels right of and below a whole
// pixel. Cached (the cache starts over when it grows beyond some thousands
// of masks or 64 MB, and GlyphMaskGeneration then changes).
const GlyphMask& CachedGlyphMask(FontFace& face, char32_t ch, double scaleX, double scaleY, int subX, int subY);

// Changes whenever the cache starts over, so that callers keeping mask
// pointers know they went (a mask stays valid until then).
uint64_t GlyphMaskGeneration();

// The target for a 32-bit picture (RGB32 or ARGB32), clipped to `clip`;
// bits are null for another format.
MaskTarget TargetOf(QImage& image, const QRect& clip);
// Blends `color` through the mask placed at `at` (its glyph origin).
void BlendGlyphMask(const MaskTarget& target, const GlyphMask& mask, QPoint at, TColor color);

}  // namespace pf
