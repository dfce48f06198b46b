/*
 * Turns a family name, weight and slant into an opened font face, and characters into outlines and
 * widths measured in a cell 100 units high. FontFace::find asks fontconfig for a file, opens it
 * with FreeType and works out the face's scale; FontFace::glyph later applies that scale to each
 * character on first use, with Decomposer collecting the contours. Faces belong to a static map
 * inside find and glyphs to their face, so callers hold plain pointers and references and must not
 * delete them. Both methods take the same lock, because those maps and the FreeType objects are
 * shared.
 */
#include "platform/font_engine.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <tuple>
#include <unordered_map>

namespace pf {

namespace {
// Guards the maps inside find, the FreeType library and each face's glyph map. glyph needs it as
// much as find does, since loading a glyph overwrites the face's one glyph slot.
std::recursive_mutex g_mutex;

FT_Library library()
{
    // Runs once. A failed start leaves null here for the rest of the run, and find then returns
    // nullptr. The library is not shut down in this code, so the faces in find's static map can
    // still be closed at exit.
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0)
            l = nullptr;
        return l;
    }();
    return lib;
}

// The state handed through FT_Outline_Decompose as its user pointer. FreeType passes just the new
// points to a callback, so `last` keeps the pen position that cubicTo needs as the start of its
// curve.
struct Decomposer {
    double scale;
    std::vector<GlyphContour>* out;
    QPointF last;
    QPointF p(const FT_Vector* v) const { return QPointF(double(v->x) * scale, double(v->y) * scale); }

    // FreeType opens each contour with this call, which is why the other callbacks may use
    // out->back() without a check. Returning 0 tells FreeType to go on.
    static int moveTo(const FT_Vector* to, void* user)
    {
        auto* d = static_cast<Decomposer*>(user);
        d->last = d->p(to);
        d->out->push_back({d->last, {}});
        return 0;
    }
    static int lineTo(const FT_Vector* to, void* user)
    {
        auto* d = static_cast<Decomposer*>(user);
        d->last = d->p(to);
        d->out->back().segments.push_back({false, {}, d->last});
        return 0;
    }
    static int conicTo(const FT_Vector* control, const FT_Vector* to, void* user)
    {
        auto* d = static_cast<Decomposer*>(user);
        d->last = d->p(to);
        d->out->back().segments.push_back({true, d->p(control), d->last});
        return 0;
    }
    // Cubic outlines (OpenType fonts) are brought to short lines here: the
    // texts take only lines and quadratic splines.
    static int cubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user)
    {
        auto* d = static_cast<Decomposer*>(user);
        const QPointF a = d->last, b = d->p(c1), c = d->p(c2), e = d->p(to);
        constexpr int kSteps = 8;
        // Starts at 1 because t = 0 is the point the previous segment ended on. At i = 4, t is 0.5
        // and the four points weigh 1/8, 3/8, 3/8 and 1/8; at i = 8 the sum is exactly the end
        // point, so the contour stays joined.
        for (int i = 1; i <= kSteps; ++i) {
            const double t = double(i) / kSteps, u = 1 - t;
            const QPointF q = a * (u * u * u) + b * (3 * u * u * t) + c * (3 * u * t * t) + e * (t * t * t);
            d->out->back().segments.push_back({false, {}, q});
        }
        d->last = e;
        return 0;
    }
};
}  // namespace

struct FontFace::Impl {
    FT_Face face = nullptr;
    double scale = 1;  // font units to units of a 100-unit cell
    // References to elements of an unordered_map survive rehashing, and glyph relies on that for
    // the references it hands out. A container that moves its elements would break callers.
    std::unordered_map<char32_t, Glyph> glyphs;
    // Closes the face also when find rejects it after opening; the pointer is null when opening
    // failed.
    ~Impl()
    {
        if (face)
            FT_Done_Face(face);
    }
};

FontFace::FontFace(std::unique_ptr<Impl> impl) : d_(std::move(impl)) {}
// Defined here, where Impl is complete; the header only declares it, and unique_ptr needs the full
// type to delete it.
FontFace::~FontFace() = default;

FontFace* FontFace::find(const QString& family, bool bold, bool italic)
{
    const std::lock_guard lock(g_mutex);
    static std::map<std::tuple<QString, bool, bool>, FontFace*> cache;
    // One face per font file: every name fontconfig substitutes by the same
    // file shares it, so that a document full of unknown font names costs a
    // map entry each rather than a face and its glyphs.
    static std::map<std::pair<QByteArray, int>, std::unique_ptr<FontFace>> faces;
    // Lower case makes "Arial" and "ARIAL" one entry.
    const auto key = std::make_tuple(family.toLower(), bold, italic);
    if (auto it = cache.find(key); it != cache.end())
        return it->second;
    // This result is not put in the cache, so a later call tries fontconfig again.
    if (!library() || !FcInit())
        return nullptr;

    FcPattern* pattern = FcPatternCreate();
    const QByteArray name = family.toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
    // Both substitutions must run before FcFontMatch: the first applies the configured aliases and
    // rules, the second fills in the properties still unset.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);

    std::unique_ptr<FontFace> face;
    FontFace* out = nullptr;
    if (match) {
        FcChar8* file = nullptr;
        FcChar8* matched = nullptr;
        int index = 0;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            // Copies the path, because `file` points into `match` and dies with it. The index
            // tells apart the faces of a font collection.
            const std::pair<QByteArray, int> source(QByteArray(reinterpret_cast<const char*>(file)), index);
            if (auto it = faces.find(source); it != faces.end()) {
                FcPatternDestroy(match);
                cache.emplace(key, it->second.get());
                return it->second.get();
            }
            // Owns the FreeType face from the moment it is opened, so a font that is not scalable
            // is closed when `impl` goes out of scope.
            auto impl = std::make_unique<Impl>();
            if (FT_New_Face(library(), reinterpret_cast<const char*>(file), index, &impl->face) == 0 &&
                FT_IS_SCALABLE(impl->face)) {
                // The cell is the Windows ascent plus descent, as the Windows
                // engine sizes a font asked for by its cell height.
                double asc = impl->face->ascender, desc = -impl->face->descender;
                if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(impl->face, FT_SFNT_OS2));
                    os2 && os2->usWinAscent + os2->usWinDescent > 0) {
                    asc = os2->usWinAscent;
                    desc = os2->usWinDescent;
                }
                if (asc + desc <= 0) {
                    asc = impl->face->units_per_EM;
                    desc = 0;
                }
                // With an ascent of 1854 and a descent of 434 the scale is 100 / 2288, about
                // 0.0437. The descent becomes 18.97, rounded to 19, and the ascent takes the
                // remaining 81, so the two add up to 100 whatever the rounding.
                impl->scale = 100.0 / (asc + desc);
                face.reset(new FontFace(std::move(impl)));
                face->metrics_.descent = int(std::nearbyint(desc * face->d_->scale));
                face->metrics_.ascent = 100 - face->metrics_.descent;
                face->metrics_.height = 100;
                for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &matched) == FcResultMatch; ++i)
                    face->families_.push_back(QString::fromUtf8(reinterpret_cast<const char*>(matched)));
                if (!face->families_.empty())
                    face->family_ = face->families_.front();
                // Taken before the move: the map then owns the object, whose address does not
                // change.
                out = face.get();
                faces.emplace(source, std::move(face));
            }
        }
        FcPatternDestroy(match);
    }
    // Stores nullptr too, so a request that found no usable font is not repeated.
    cache.emplace(key, out);
    return out;
}

// Reads names that find filled in before handing out the face, hence no lock.
bool FontFace::hasFamilyName(const QString& name) const
{
    return std::any_of(families_.begin(), families_.end(),
                       [&](const QString& f) { return f.compare(name, Qt::CaseInsensitive) == 0; });
}

const Glyph& FontFace::glyph(char32_t ch)
{
    const std::lock_guard lock(g_mutex);
    if (auto it = d_->glyphs.find(ch); it != d_->glyphs.end())
        return it->second;
    // Stays all zero when loading fails, and is cached in that state.
    Glyph g;
    FT_Face f = d_->face;
    const double s = d_->scale;
    // FT_LOAD_NO_SCALE leaves the metrics and points in font units, which is what `s` converts
    // from.
    if (FT_Load_Glyph(f, FT_Get_Char_Index(f, FT_ULong(ch)), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) ==
        0) {
        g.advance = double(f->glyph->metrics.horiAdvance) * s;
        const int adv = int(std::nearbyint(g.advance));
        if (f->glyph->format == FT_GLYPH_FORMAT_OUTLINE && f->glyph->outline.n_points > 0) {
            // Zero-initialised so that FreeType's shift and delta leave the coordinates as they
            // are.
            FT_Outline_Funcs funcs{};
            funcs.move_to = &Decomposer::moveTo;
            funcs.line_to = &Decomposer::lineTo;
            funcs.conic_to = &Decomposer::conicTo;
            funcs.cubic_to = &Decomposer::cubicTo;
            Decomposer dec{s, &g.contours, {}};
            if (FT_Outline_Decompose(&f->glyph->outline, &funcs, &dec) != 0)
                g.contours.clear();
            FT_BBox box;
            FT_Outline_Get_CBox(&f->glyph->outline, &box);
            // The box is rounded outwards, and C takes what is left, so A + B + C equals the
            // rounded advance. Edges at 4.3 and 51.2 with an advance of 55.6 give A = 4, B = 52 -
            // 4 = 48 and C = 56 - 52 = 4.
            g.a = int(std::floor(double(box.xMin) * s));
            g.b = std::max(1, int(std::ceil(double(box.xMax) * s)) - g.a);
            g.c = adv - g.a - g.b;
        } else {
            // A blank: its whole advance counts as black box.
            g.b = adv;
        }
    }
    return d_->glyphs.emplace(ch, std::move(g)).first->second;
}

}  // namespace pf
