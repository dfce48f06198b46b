/*
 * Reads a bitmap font with FreeType and copies the glyphs of codes 0 to 255 into plain structures,
 * so the result needs nothing of FreeType. loadPcf() reads the file and hands its bytes to
 * parsePcf(), which checks format and metrics before it copies pixels. Problems are reported by
 * exceptions, and the Library and Face guards free the FreeType objects on those paths too.
 */
#include "vistel/pcf_font.h"

#include "platform/errors.h"
#include "platform/read_file.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_FONT_FORMATS_H

#include <cstdlib>
#include <memory>

namespace vistel {

namespace {

[[noreturn]] void fail(const char* what) { throw pf::FormatError(QStringLiteral("PCF font: %1").arg(QLatin1String(what)), -1); }

bool within(long v) { return std::labs(v) <= kMaxPcfMetric; }

struct Library {
    FT_Library ft = nullptr;
    Library()
    {
        if (FT_Init_FreeType(&ft) != 0)
            fail("the font engine cannot start");
    }
    ~Library() { FT_Done_FreeType(ft); }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
};

// Must be declared after the Library it belongs to: locals are destroyed in reverse order, and a
// face has to go before its library.
struct Face {
    FT_Face face = nullptr;
    ~Face()
    {
        if (face)
            FT_Done_Face(face);
    }
};

}  // namespace

PcfFont parsePcf(const QByteArray& data)
{
    Library library;
    Face f;
    // FreeType's PCF driver unpacks gzip itself; the data outlives the face.
    if (FT_New_Memory_Face(library.ft, reinterpret_cast<const FT_Byte*>(data.constData()), FT_Long(data.size()), 0,
                           &f.face) != 0)
        fail("not a readable PCF font");
    FT_Face face = f.face;
    if (!face->driver || QLatin1String(FT_Get_Font_Format(face)) != QLatin1String("PCF"))
        fail("not a PCF font");
    if (face->num_fixed_sizes < 1 || FT_Select_Size(face, 0) != 0)
        fail("no bitmap strike");
    // Codes in the font's own encoding (here code page 437), not Unicode.
    if (face->num_charmaps > 0)
        FT_Set_Charmap(face, face->charmaps[0]);

    PcfFont font;
    // FreeType gives these metrics in 1/64 pixel, so 832 becomes 13. The descender is negative
    // below the baseline, so its sign is turned: -192 becomes a descent of 3.
    const long ascent = face->size->metrics.ascender >> 6;
    const long descent = -(face->size->metrics.descender >> 6);
    if (!within(ascent) || !within(descent) || ascent + descent < 0)
        fail("font ascent or descent out of range");
    font.fontAscent = int(ascent);
    font.fontDescent = int(descent);
    font.glyphs.resize(256);
    for (FT_ULong code = 0; code < 256; ++code) {
        // Index 0 is the font's default glyph, standing for what is missing.
        const FT_UInt index = FT_Get_Char_Index(face, code);
        if (index == 0)
            continue;
        if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0 || FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) != 0)
            fail("glyph cannot be read");
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        const long advance = slot->advance.x >> 6;
        // Checked before the values are narrowed to int or used as a size, which limits a glyph to
        // 1024 x 1024 pixels.
        if (!within(slot->bitmap_left) || !within(slot->bitmap_top) || !within(long(bitmap.width)) ||
            !within(long(bitmap.rows)) || !within(advance) || advance < 0)
            fail("glyph metrics out of range");
        // A glyph without pixels, such as a blank, passes whatever its pixel mode, since no row of
        // it is read.
        if (bitmap.rows > 0 && bitmap.width > 0 && bitmap.pixel_mode != FT_PIXEL_MODE_MONO)
            fail("glyph is no bitmap");
        PcfGlyph& g = font.glyphs[code];
        g.leftBearing = slot->bitmap_left;
        g.rightBearing = slot->bitmap_left + int(bitmap.width);
        g.ascent = slot->bitmap_top;
        // The rows left below the baseline: 16 rows with the top at 12 give 4. Ascent and descent
        // then add up to the row count, so height() matches `pixels`.
        g.descent = int(bitmap.rows) - slot->bitmap_top;
        g.advance = int(advance);
        g.pixels.assign(size_t(bitmap.width) * bitmap.rows, 0);
        for (unsigned y = 0; y < bitmap.rows; ++y) {
            // Rows lie `pitch` bytes apart, which can be more than the width needs. The pitch is
            // signed, and the cast keeps the product signed.
            const unsigned char* row = bitmap.buffer + ptrdiff_t(y) * bitmap.pitch;
            // The leftmost pixel is the highest bit of its byte: x = 10 is bit 5 of row[1].
            for (unsigned x = 0; x < bitmap.width; ++x)
                g.pixels[size_t(y) * bitmap.width + x] = (row[x / 8] >> (7 - x % 8)) & 1;
        }
    }
    return font;
}

PcfFont loadPcf(const QString& path)
{
    QByteArray data;
    QString why;
    // A cell font is a few kilobytes.
    if (!pf::readWholeFile(path, data, why, 4 << 20))
        throw pf::IoError(QStringLiteral("cannot open %1: %2").arg(path, why));
    return parsePcf(data);
}

}  // namespace vistel
