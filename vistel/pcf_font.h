#pragma once
// The glyphs of the terminal's code-page-437 cell font, read from an X11 PCF
// bitmap font (plain or gzip-compressed) through FreeType's bitmap strikes.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

namespace vistel {

struct PcfGlyph {
    int leftBearing = 0;
    int rightBearing = 0;
    int advance = 0;
    int ascent = 0;
    int descent = 0;
    int width() const { return rightBearing - leftBearing; }
    int height() const { return ascent + descent; }
    // One byte per pixel (0 or 1), width() x height(), row by row.
    std::vector<uint8_t> pixels;
};

struct PcfFont {
    int fontAscent = 0;
    int fontDescent = 0;
    // Glyph of each code 0..255 (empty pixels and zero advance when missing).
    std::vector<PcfGlyph> glyphs;
    bool hasGlyph(int code) const { return code >= 0 && code < int(glyphs.size()) && glyphs[size_t(code)].advance > 0; }
};

// Largest ascent, descent, width or advance in pixels a cell font may have:
// the terminal's cells are a few dozen pixels, and sums of these stay far
// from any overflow.
constexpr int kMaxPcfMetric = 1024;

// Reads PCF data, gzip-compressed or not; throws pf::FormatError on damaged
// input or metrics beyond kMaxPcfMetric.
PcfFont parsePcf(const QByteArray& data);

// Loads and reads a .pcf or .pcf.gz file; throws pf::IoError or pf::FormatError.
PcfFont loadPcf(const QString& path);

}  // namespace vistel
