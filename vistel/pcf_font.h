#pragma once
// Reader for X11 PCF bitmap fonts (optionally gzip-compressed): the glyphs of
// the terminal's code-page-437 cell font come from such a file.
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

// Parses PCF data; throws pf::FormatError on damaged input.
PcfFont parsePcf(const QByteArray& data);

// Inflates gzip data (or returns plain data unchanged); throws pf::FormatError
// on damaged input or when the result would exceed `limit` bytes.
QByteArray gunzip(const QByteArray& data, qsizetype limit = 8 << 20);

// Loads and parses a .pcf or .pcf.gz file; throws pf::IoError or pf::FormatError.
PcfFont loadPcf(const QString& path);

}  // namespace vistel
