#pragma once
// Glyph outlines and metrics of outline fonts, through fontconfig (which
// font file a family, weight and slant name) and FreeType (the glyphs). The
// values follow what the Windows font engine gives for a font whose cell
// height (ascent + descent) is 100 units: integer A, B and C widths, integer
// ascent and descent, and outlines of lines and quadratic splines with y
// growing upwards and the origin at the start of the base line.
//
// Faces and glyphs are loaded once and kept for the whole run: a text asks
// for its outlines only when it changes, and then finds them here.
#include <QPointF>
#include <QString>

#include <memory>
#include <vector>

namespace pf {

struct GlyphSegment {
    bool quadratic = false;  // a quadratic spline through `control`, else a line
    QPointF control;
    QPointF end;
};

struct GlyphContour {
    QPointF start;
    std::vector<GlyphSegment> segments;
};

struct Glyph {
    int a = 0;  // space before the black box
    int b = 0;  // black box width
    int c = 0;  // space after it (negative when the glyph reaches beyond its advance)
    double advance = 0;
    std::vector<GlyphContour> contours;
};

struct FaceMetrics {
    int height = 100;  // ascent + descent
    int ascent = 0;
    int descent = 0;
};

class FontFace {
public:
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // The face that stands for the family with that weight and slant
    // (fontconfig's best match, so a missing family gives a substitute);
    // nullptr only when the system has no outline font at all. Cached.
    static FontFace* find(const QString& family, bool bold, bool italic);
    // The family name the face really has (its first), and whether it goes
    // by `name` among all its names (case-insensitive).
    const QString& familyName() const { return family_; }
    bool hasFamilyName(const QString& name) const;
    const FaceMetrics& metrics() const { return metrics_; }
    // A character the face lacks gives the face's default glyph. Cached;
    // the reference stays valid for the whole run.
    const Glyph& glyph(char32_t ch);

private:
    struct Impl;
    explicit FontFace(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d_;
    QString family_;
    std::vector<QString> families_;
    FaceMetrics metrics_;
};

}  // namespace pf
