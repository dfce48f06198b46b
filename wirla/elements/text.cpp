// TText: one line of text drawn as filled glyph outlines in a four-corner box,
// its outline cache and its record.
#include "wirla/elements/text.h"

#include "platform/agg2d.h"
#include "platform/cp1252.h"
#include "platform/font_engine.h"
#include "platform/glyph_mask.h"
#include "platform/numeric.h"
#include "wirla/elements/svg_export.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace wirla {

namespace {
constexpr double kPi = std::numbers::pi;
// Anti-aliased filling is for boxes of screen size; larger ones fill plainly.
constexpr int kSmoothLimit = 800;

TFloatPoint lerp(TFloatPoint a, TFloatPoint b, double f)
{
    return {float(a.X + (double(b.X) - a.X) * f), float(a.Y + (double(b.Y) - a.Y) * f)};
}

// Rounds through the clamping integer conversion, so a huge value is limited to the integer range
// and comes back as a double.
double rnd(double v) { return double(num::rndClamp(v)); }
}  // namespace

// Packs the style into the byte the records store: bold 1, italic 2, underline 4, strike-out 8, so
// bold italic is 3. The weight shrinks to one bit, so a weight of 500 comes back as 400 and 900 as
// 700.
uint8_t FontStyleBits(const pf::Font& f)
{
    return uint8_t((f.weight >= 600 ? 1 : 0) | (f.italic ? 2 : 0) | (f.underline ? 4 : 0) | (f.strikeOut ? 8 : 0));
}

// Reverses FontStyleBits. Bits above 8 are ignored, so a style byte with stray high bits still
// gives a usable font.
void SetFontStyleBits(pf::Font& f, uint8_t bits)
{
    f.weight = bits & 1 ? 700 : 400;
    f.italic = bits & 2;
    f.underline = bits & 4;
    f.strikeOut = bits & 8;
}

// The result can be null, and the callers test for it. The threshold of 600 is the one
// FontStyleBits uses, so the face drawn and the style saved agree on what is bold.
pf::FontFace* FaceOf(const pf::Font& f) { return pf::FontFace::find(FreeFontFamily(f.name), f.weight >= 600, f.italic); }

// ---------------------------------------------------------------- TText

TText::TText()
{
    XScale = 1.0;
    // The font has to be complete before SetPosition below, which measures the text with it to
    // size the first box.
    const TFontDefaults& d = G.TextDefaultFont;
    Font.name = d.Name;
    Font.height = d.Height;
    Font.color = d.Color;
    Font.weight = d.Bold ? 700 : 400;
    Font.italic = d.Italic;
    Kind = kText;
    static const char* const kNew[] = {"Text", "Label", "Texte"};
    // A language index of 2 or more takes the third word.
    SetText(QString::fromLatin1(kNew[std::min<int>(G.Language, 2)]));
    OutlineDirty = true;
    SetPosition({0, 0});
}

// Looks for both characters in any order, so "a > b < c" counts as well. The record format depends
// on this test: it decides whether the shown text is stored too.
bool TText::HasPlaceholders() const { return Text.contains(u'<') && Text.contains(u'>'); }

// Text is what the user typed and DisplayText what is drawn. With a callback set, the expansion is
// left to it; without one, a text with placeholders keeps the DisplayText it had.
void TText::SetText(const QString& s)
{
    Text = s;
    const QString old = DisplayText;
    if (OnTextChanged)
        OnTextChanged(this);
    else if (!HasPlaceholders())
        DisplayText = Text;  // nothing to expand: the text shows as it is
    // Compares the shown text and not the typed one, so a new source text that expands to the same
    // words keeps the cached outlines.
    if (DisplayText != old)
        OutlineDirty = true;
}

// Gives the natural, unstretched size at Font.height. Two glyphs with a, b, c of 2, 50, 3 and 1,
// 40, -2 add up to 55 + 41 = 96, which at height 40 is 38.4. An empty text is measured as a space.
// Without a face the width falls to 1 and the height is Font.height. It also refreshes FirstCharA
// and FirstCharC, which BuildOutlines relies on.
void TText::MeasureText(double& w, double& h)
{
    pf::FontFace* face = FaceOf(Font);
    const QString s = DisplayText.isEmpty() ? QStringLiteral(" ") : DisplayText;
    double width = 0, height = 100;
    if (face) {
        height = face->metrics().height;
        const QList<uint> chars = s.toUcs4();
        for (qsizetype i = 0; i < chars.size(); ++i) {
            const pf::Glyph& g = face->glyph(char32_t(chars[i]));
            width += g.a + g.b;
            // A negative c on the last glyph means ink reaching past the advance; adding it would
            // make the box narrower than the ink.
            if (i + 1 < chars.size() || g.c > 0)
                width += g.c;
            if (i == 0) {
                FirstCharA = g.a;
                FirstCharC = g.c;
            }
        }
    }
    // Glyph measures belong to a font height of 100. The lower limit of 1 below lets callers
    // divide by both results.
    const double k = Font.height / 100.0;
    w = std::max(1.0, width * k);
    h = std::max(1.0, height * k);
}

// The point is the top right corner for alignment 2 and the top left one otherwise, centred text
// included. The new box is upright and unstretched, whatever its shape was before.
void TText::SetPosition(TFloatPoint p)
{
    double w = 0, h = 0;
    MeasureText(w, h);
    const float W = float(w), H = float(h);
    if (Alignment == 2)
        Corners = {TFloatPoint{p.X - W, p.Y}, p, TFloatPoint{p.X, p.Y + H}, TFloatPoint{p.X - W, p.Y + H}};
    else
        Corners = {p, TFloatPoint{p.X + W, p.Y}, TFloatPoint{p.X + W, p.Y + H}, TFloatPoint{p.X, p.Y + H}};
}

// Takes the turn from the left edge to the top edge, brought into 0 to 2 pi. An upright box gives
// pi/2; with its left and right corners swapped it gives 3 pi/2, which is past pi and so mirrored.
// Turning the whole box changes both angles alike and leaves the answer as it was.
bool TText::IsMirrored() const
{
    double d = DirectionAngle(Corners[3], Corners[0]) - DirectionAngle(Corners[0], Corners[1]);
    d = std::fmod(d, 2 * kPi);
    if (d < 0)
        d += 2 * kPi;
    return d > kPi;
}

// Measures at right angles to the baseline, not along the left edge: a left edge of 50 leaning by
// 30 degrees gives about 43.3. The half turn added for a mirrored box keeps its height positive.
// Zero is returned as 1 because ScaleToHeight divides by it.
double TText::BoxHeight() const
{
    double d = DirectionAngle(Corners[3], Corners[0]) - DirectionAngle(Corners[3], Corners[2]) - kPi / 2;
    if (IsMirrored())
        d += kPi;
    const double h = std::cos(d) * PointDistance(Corners[0], Corners[3]);
    return h == 0 ? 1.0 : h;
}

int TText::RoundedHeight() const
{
    // A height of zero is no height (readers take it as one): a box flatter
    // than half a unit is one unit high.
    const int h = num::rndClamp(BoxHeight());
    return h == 0 ? 1 : h;
}

// Takes the larger of a relative and a positional limit. For a height of 50 at coordinates near
// 100000 the relative part is 0.00005, but eight float steps at that distance come to about 0.095,
// and that wins.
double TText::HeightTolerance(double h) const
{
    // Far from the origin a float corner is coarse, and so is the height of
    // a box made of such corners.
    double far = 0;
    for (const TFloatPoint& p : Corners)
        far = std::max({far, std::fabs(double(p.X)), std::fabs(double(p.Y))});
    return std::max(1e-6 * std::fabs(h), 8 * double(std::numeric_limits<float>::epsilon()) * far);
}

void TText::ScaleToHeight(double h)
{
    // A box already at the height, as near as its corners allow, stays as it
    // is, so that a record read and written again keeps its bytes.
    const double box = BoxHeight();
    const double f = h / box;
    // The finite test comes first, so an infinite or undefined factor never reaches the corners.
    if (!std::isfinite(f) || std::fabs(f - 1) < 1e-6 || std::fabs(box - h) <= HeightTolerance(h))
        return;
    const std::array<TFloatPoint, 4> before = Corners;
    std::array<TFloatPoint, 4>& c = Corners;
    // Corner 0 stays fixed. The two side edges are stretched first, then the top and bottom edges,
    // so the proportions hold: a 100 by 20 box brought to height 30 has f = 1.5 and becomes 150 by
    // 30. Corner 2 must move along the right edge before corner 1 changes, since corner 1 is its
    // starting point.
    c[3] = lerp(c[0], c[3], f);
    c[2] = lerp(c[1], c[2], f);
    c[1] = lerp(c[0], c[1], f);
    c[2] = lerp(c[3], c[2], f);
    // A box that floats cannot bring to the height (corners too far apart
    // or too close together, as only damaged files have) keeps its corners:
    // refitting it again would move it again, and it would never be written
    // back as read.
    if (!HoldsHeight(h))
        Corners = before;
}

// Besides the tolerance, both heights must round to the same integer. Refit passes the rounded
// height back in, so a box that rounded differently would be scaled anew at the next fit.
bool TText::HoldsHeight(double h) const
{
    for (const TFloatPoint& p : Corners)
        if (!std::isfinite(p.X) || !std::isfinite(p.Y))
            return false;
    const double box = BoxHeight();
    return std::fabs(box - h) <= HeightTolerance(h) && num::rndClamp(box) == num::rndClamp(h);
}

// Replaces text, font and alignment while keeping the stretch the box had. The old and new texts
// are measured at the same height and the box width is multiplied by their ratio: widths of 40 and
// then 60 turn a box 80 wide into one 120 wide. The side named by the alignment stays in place.
// The height inside f is ignored in favour of the height argument.
void TText::SetTextAndFont(const QString& s, const pf::Font& f, int32_t alignment, int height)
{
    const QString oldName = Font.name;
    const uint8_t oldStyle = FontStyleBits(Font);
    ScaleToHeight(height);
    // Set before the first measurement, so that both widths belong to the same height and their
    // ratio reflects just the text, font name and style.
    Font.height = height;
    double w0 = 0, w1 = 0, h = 0;
    MeasureText(w0, h);
    SetText(s);
    // Refit passes this element's own Font as f, whose height has already been overwritten, so the
    // wanted height is set again from the argument.
    Font = f;
    Font.height = height;
    Alignment = alignment;
    MeasureText(w1, h);
    const double r = w1 / w0;
    std::array<TFloatPoint, 4>& c = Corners;
    const std::array<TFloatPoint, 4> unstretched = c;
    // The same width leaves the box untouched (no rounding creeps in).
    if (r == 1 || !std::isfinite(r)) {
        // nothing to stretch
    } else if (Alignment == 2) {
        // Right-aligned text keeps its right edge and grows or shrinks on the left.
        c[0] = lerp(c[1], c[0], r);
        c[3] = lerp(c[2], c[3], r);
    } else if (Alignment == 1) {
        // Both midpoints are taken before a corner moves; taken later, they would shift with the
        // first corner and the centre would drift.
        const TFloatPoint m1 = MidPoint(c[0], c[1]), m2 = MidPoint(c[3], c[2]);
        c[0] = lerp(m1, c[0], r);
        c[1] = lerp(m1, c[1], r);
        c[3] = lerp(m2, c[3], r);
        c[2] = lerp(m2, c[2], r);
    } else {
        c[1] = lerp(c[0], c[1], r);
        c[2] = lerp(c[3], c[2], r);
    }
    // Widening keeps a sound box's height; a box of a damaged file whose
    // height it changes stays as it was, so that the next fit leaves it.
    if (c != unstretched && !HoldsHeight(height))
        c = unstretched;
    // A changed shown text was already flagged by SetText; the name and the style bits are the
    // other inputs that select different glyph shapes.
    if (Font.name != oldName || FontStyleBits(Font) != oldStyle)
        OutlineDirty = true;
}

// Applies the current text and font again. Going through SetText lets the callback expand
// placeholders anew, and the box widens or narrows from the previous expansion to the new one. The
// height becomes a whole number of units.
void TText::Refit() { SetTextAndFont(Text, Font, Alignment, RoundedHeight()); }

// Tests the first four characters of the shown text without regard to case, so "https" matches
// through "http", and a placeholder that expands to an address counts too.
bool TText::IsWebAddress() const
{
    const QString s = DisplayText.left(4).toLower();
    return s == QLatin1String("www.") || s == QLatin1String("http");
}

// Builds the matrix that carries natural glyph shapes into the box: scale, then shear, then
// rotation, with points as row vectors. w and h must be the natural size from MeasureText. A
// natural 50 by 20 text in an upright 100 by 20 box gives sx = 2 and sy = 1. A mirrored box has a
// negative sine, hence a negative sy.
void TText::BuildGlyphMatrix(double w, double h)
{
    const std::array<TFloatPoint, 4>& c = Corners;
    const double sx = PointDistance(c[0], c[1]) / w;
    const double alpha = DirectionAngle(c[3], c[2]);
    const double beta = DirectionAngle(c[3], c[0]) - alpha;
    const double sy = std::sin(beta) * PointDistance(c[0], c[3]) / h;
    double k = -std::tan(beta - kPi / 2);
    // The tangent runs away when the left edge lies almost along the baseline; such a shear is
    // dropped.
    if (std::fabs(k) > 1000)
        k = 0;
    XScale = sx;
    const FIXED zero = FloatToFixed(0), one = FloatToFixed(1);
    const MAT2 S{FloatToFixed(sx), zero, zero, FloatToFixed(sy)};
    // A shear below 0.001 is raised to 0.001, so even an upright box has a small eM21.
    // BlendGlyphMasks allows for it with its limit of 0.002 times m22.
    const MAT2 K{one, zero, FloatToFixed(std::fabs(k) < 0.001 ? 0.001 : k), one};
    const MAT2 R{FloatToFixed(std::cos(alpha)), FloatToFixed(std::sin(alpha)), FloatToFixed(-std::sin(alpha)),
                 FloatToFixed(std::cos(alpha))};
    MAT2 m = MultiplyFixedMatrix(MultiplyFixedMatrix(S, K), R);
    const double sum = std::fabs(FixedToFloat(m.eM11)) + std::fabs(FixedToFloat(m.eM12)) +
                       std::fabs(FixedToFloat(m.eM21)) + std::fabs(FixedToFloat(m.eM22));
    // A box that has all but collapsed would give a matrix of near zeros; the identity takes its
    // place.
    if (sum < 0.1)
        m = {one, zero, zero, one};
    GlyphMatrix = m;
}

// Fills Outlines with flattened contours, already stretched, sheared and turned but not yet placed
// on the page. r and q are the pen position, carried from glyph to glyph. Steps along a curve are
// fractions of its parameter: a step of 0.25 gives four points, the last at t = 1.
void TText::BuildOutlines(const QString& s, double step)
{
    Outlines.clear();
    GlyphPlaces.clear();
    OutlineFace = nullptr;
    // The mask cache compares origin and scale but not the characters, so it has to be marked
    // stale here or the previous text's masks would be drawn again.
    MaskPlacement.Generation = 0;
    const std::array<TFloatPoint, 4>& c = Corners;
    // A box with an edge under one unit gets no outlines, and the drawing code treats an empty
    // list as nothing to fill.
    if (s.isEmpty() || PointDistance(c[0], c[1]) < 1 || PointDistance(c[0], c[3]) < 1)
        return;
    pf::FontFace* face = FaceOf(Font);
    if (!face)
        return;
    double w = 0, h = 0;
    MeasureText(w, h);
    BuildGlyphMatrix(w, h);
    const double m11 = FixedToFloat(GlyphMatrix.eM11), m12 = FixedToFloat(GlyphMatrix.eM12),
                 m21 = FixedToFloat(GlyphMatrix.eM21), m22 = FixedToFloat(GlyphMatrix.eM22);
    const double alpha = DirectionAngle(c[3], c[2]);
    double r = 0, q = 0;
    // A first glyph with negative a reaches left of its origin. The pen starts that much further
    // along the baseline so the ink begins at the box edge: a = -3 on a level baseline starts at r
    // = 3.
    if (FirstCharA < 0) {
        r = std::abs(FirstCharA) * std::cos(alpha);
        q = std::abs(FirstCharA) * std::sin(alpha);
    }
    // The tiny addition keeps a quotient just under a whole number from losing a step.
    const int steps = std::max(1, int(std::floor(1 / step + 1e-9)));
    const QList<uint> chars = s.toUcs4();
    OutlineFace = face;
    GlyphPlaces.reserve(size_t(chars.size()));
    for (qsizetype i = 0; i < chars.size(); ++i) {
        const pf::Glyph& g = face->glyph(char32_t(chars[i]));
        // Remembers the pen position before it advances, for the mask route, which draws whole
        // glyphs instead of contours.
        GlyphPlaces.push_back({char32_t(chars[i]), r, q});
        // Captures the pen by reference, so the points take the position of the glyph being built.
        auto map = [&](QPointF p) {
            return TFloatPoint{float(p.x() * m11 + p.y() * m21 + r), float(p.x() * m12 + p.y() * m22 + q)};
        };
        for (const pf::GlyphContour& gc : g.contours) {
            std::vector<TFloatPoint> pts;
            pts.reserve(gc.segments.size() * 3 + 1);
            pts.push_back(map(gc.start));
            QPointF cur = gc.start;
            for (const pf::GlyphSegment& seg : gc.segments) {
                if (seg.quadratic) {
                    const QPointF A = cur, B = seg.control, C = seg.end;
                    for (int j = 1; j <= steps; ++j) {
                        const double t = j * step;
                        // The quadratic Bezier written as a polynomial in t: with A = 0, B = 10, C
                        // = 20 and t = 0.5 it gives 0 + 0 + 10 = 10. The start point is already in
                        // the list, so j begins at 1.
                        pts.push_back(map(A + (A - 2 * B + C) * (t * t) + (2 * B - 2 * A) * t));
                    }
                } else {
                    pts.push_back(map(seg.end));
                }
                cur = seg.end;
            }
            Outlines.push_back(std::move(pts));
        }
        if (i + 1 < chars.size()) {
            // Advances are rounded to whole glyph units after stretching, so 55.6 at scale 1 moves
            // the pen by 56. The vertical part takes its sign from the baseline direction and not
            // from the matrix.
            const double incX = rnd(g.advance * m11), incY = rnd(g.advance * m12);
            r += incX;
            q += std::sin(alpha) >= 0 ? std::fabs(incY) : -std::fabs(incY);
        }
    }
}

// Puts a glyph-unit point on the page. The origin is the bottom left corner moved up by Descent
// along the slanted left edge, and glyph Y grows upwards while page Y grows downwards. With corner
// 3 at (10, 50), Descent 5, height 40 and no slant, glyph point (100, 0) lands at (50, 45).
// Descent must be current, so EnsureOutlines comes first.
TFloatPoint TText::GlyphToWorld(TFloatPoint g) const
{
    const double alpha = DirectionAngle(Corners[3], Corners[2]);
    const double sigma = DirectionAngle(Corners[3], Corners[0]) - alpha - kPi / 2;
    const double k = (Font.height == 0 ? 1 : Font.height) / 100.0;
    const double D = Descent, t = std::tan(sigma);
    const double sa = std::sin(alpha), ca = std::cos(alpha);
    return {float(Corners[3].X + g.X * k - sa * D - ca * t * D), float(Corners[3].Y - g.Y * k - ca * D + sa * t * D)};
}

// The baseline's distance from the bottom edge in whole units, taken from Font.height. Unlike the
// Descent member it needs no outlines, which lets WriteSVG use it for text elements without
// building any.
int TText::DescentOffset() const
{
    const pf::FontFace* face = FaceOf(Font);
    return num::rndClamp((face ? face->metrics().descent : 0) * double(Font.height) / 100.0);
}

// Rebuilds the contours together with Descent, because GlyphToWorld combines the two. Descent is
// the box height at right angles to the baseline times the face's descent per hundred: a height of
// 40 and a descent of 20 give 8.
void TText::EnsureOutlines()
{
    if (!OutlineDirty)
        return;
    BuildOutlines(DisplayText);
    const double alpha = DirectionAngle(Corners[3], Corners[2]);
    const double sigma = DirectionAngle(Corners[3], Corners[0]) - alpha - kPi / 2;
    const pf::FontFace* face = FaceOf(Font);
    Descent = PointDistance(Corners[0], Corners[3]) * std::cos(sigma) * (face ? face->metrics().descent : 0) / 100;
    OutlineDirty = false;
}

// Draws in the colour of the canvas font, which Draw has set to the element's or the selection
// colour. It has three routes: plain polygons, cached glyph masks for upright text, and
// anti-aliased path filling. The device mapping is left switched on for Draw, which restores it at
// its end.
void TText::RenderOutlines(pf::Canvas& canvas)
{
    // A height of 0 would shrink the text to nothing, so it is raised before the outlines are
    // built and measured.
    if (Font.height == 0)
        Font.height = 1;
    EnsureOutlines();
    DeviceMapping(canvas);
    if (Outlines.empty())
        return;
    const TColor color = canvas.font().color;
    // The box in device pixels, and what of it is visible.
    TFloatRect b;
    {
        const TFloatPoint d0 = WorldToDevice(Corners[0]);
        b = {d0.X, d0.Y, d0.X, d0.Y};
        for (TFloatPoint p : Corners) {
            const TFloatPoint d = WorldToDevice(p);
            b = {std::min(b.Left, d.X), std::min(b.Top, d.Y), std::max(b.Right, d.X), std::max(b.Bottom, d.Y)};
        }
    }
    // The glyph-unit to device mapping is affine: its coefficients once,
    // then two multiply-adds a point.
    const TFloatPoint o = WorldToDevice(GlyphToWorld({0, 0}));
    // The images of the two unit vectors less the image of the origin are the columns of the
    // linear part, turn and shear included.
    const TFloatPoint ex = WorldToDevice(GlyphToWorld({1, 0}));
    const TFloatPoint ey = WorldToDevice(GlyphToWorld({0, 1}));
    const double ax = double(ex.X) - o.X, ay = double(ex.Y) - o.Y, bx = double(ey.X) - o.X, by = double(ey.Y) - o.Y;

    QImage* image = canvas.rasterImage();
    // Exclusive-or drawing is undone by drawing the same shape again, which relies on solid
    // pixels; blended edges would leave traces, so that mode takes the plain route as well.
    const bool plain = G.PrintMode || !image || b.Right - b.Left > kSmoothLimit || b.Bottom - b.Top > kSmoothLimit ||
                       !G.SmoothText || canvas.rop2() == pf::PenMode::NotXor;
    if (plain) {
        std::vector<std::vector<QPoint>> polys;
        polys.reserve(Outlines.size());
        for (const auto& contour : Outlines) {
            std::vector<QPoint>& poly = polys.emplace_back();
            poly.reserve(contour.size());
            for (TFloatPoint g : contour)
                poly.push_back(FloatPointToPoint({float(o.X + g.X * ax + g.Y * bx), float(o.Y + g.X * ay + g.Y * by)}));
        }
        // Pen, brush and fill mode are copied first and put back after the polygon call, so the
        // caller's canvas state survives.
        const pf::Pen pen = canvas.pen();
        const pf::Brush brush = canvas.brush();
        const pf::FillMode fill = canvas.polyFillMode();
        canvas.pen().style = pf::PenStyle::Clear;
        canvas.brush().style = pf::BrushStyle::Solid;
        canvas.brush().color = color;
        // With the winding rule, overlapping contours that run the same way fill as one area, and
        // counters that run the opposite way stay open.
        canvas.setPolyFillMode(pf::FillMode::Winding);
        canvas.polyPolygon(polys);
        canvas.setPolyFillMode(fill);
        canvas.setPen(pen);
        canvas.setBrush(brush);
        return;
    }
    const QRect clip = canvas.clipRegion() ? canvas.clipBox() : image->rect();
    // Bounds far off the image (a damaged file) must not overflow the pixel box.
    auto px = [](double v) { return std::clamp(num::rndClamp(v), -(1 << 29), 1 << 29); };
    // One extra pixel on each side leaves room for softened edges that spill over the exact
    // bounds.
    const QRect box = QRect(QPoint(px(std::floor(b.Left)) - 1, px(std::floor(b.Top)) - 1),
                            QPoint(px(std::ceil(b.Right)) + 1, px(std::ceil(b.Bottom)) + 1))
                          .intersected(clip)
                          .intersected(image->rect());
    if (box.isEmpty())
        return;
    // Device coordinates less `shift`.
    auto buildPath = [&](QPoint shift) {
        pf::AggPath path;
        for (const auto& contour : Outlines) {
            bool first = true;
            for (TFloatPoint g : contour) {
                const double x = o.X + g.X * ax + g.Y * bx - shift.x(), y = o.Y + g.X * ay + g.Y * by - shift.y();
                if (first)
                    path.moveTo(x, y);
                else
                    path.lineTo(x, y);
                first = false;
            }
            path.close();
        }
        return path;
    };
    // Masks are blended straight into the image and would pass over a clip region, so they are
    // tried when there is none. A false result means nothing was drawn, and the path filling below
    // takes over.
    if (!canvas.clipRegion() && BlendGlyphMasks(*image, box, color, o, ax, ay, bx, by)) {
        canvas.markChanged(box);
        return;
    }
    static thread_local pf::Agg2D agg;
    const pf::AggColor c = pf::AggColor::fromTColor(color);
    if (!canvas.clipRegion()) {
        // Nothing but the box limits the drawing: straight into the picture.
        agg.attach(*image);
        // QRect's right and bottom are the last pixels inside, so one is added to reach the outer
        // edge: left 10 and width 5 give right() = 14, passed as 15.
        agg.clipBox(box.left(), box.top(), box.right() + 1, box.bottom() + 1);
        agg.fillPath(buildPath({0, 0}), c, false);
        agg.detach();
        canvas.markChanged(box);
        return;
    }
    // A clip region (a text frame): smooth on a copy of the pixels below,
    // which goes back through the canvas and so through its clip.
    QImage tile = image->copy(box);
    agg.attach(tile);
    agg.clipBox(0, 0, tile.width(), tile.height());
    // The path is shifted by the box corner because the tile's own origin is pixel (0, 0).
    agg.fillPath(buildPath(box.topLeft()), c, false);
    agg.detach();
    canvas.bitBlt(box.left(), box.top(), box.width(), box.height(), tile, 0, 0);
}

// Draws upright text from cached glyph bitmaps, and returns false before touching a pixel when the
// text or the image does not suit. The chosen masks and their pixel positions are kept in
// MaskPlacement, so drawing the same text again at the same origin and scale needs no lookups.
bool TText::BlendGlyphMasks(QImage& image, const QRect& clip, TColor color, TFloatPoint o, double ax, double ay,
                            double bx, double by)
{
    const double m11 = FixedToFloat(GlyphMatrix.eM11), m12 = FixedToFloat(GlyphMatrix.eM12),
                 m21 = FixedToFloat(GlyphMatrix.eM21), m22 = FixedToFloat(GlyphMatrix.eM22);
    // Upright: the device mapping only scales (y flipped), and the glyph
    // matrix holds no turn and at most the hair of shear it always has.
    const bool upright = std::fabs(ay) < 1e-6 && std::fabs(bx) < 1e-6 && ax > 0 && by < 0 && m11 > 0 && m22 > 0 &&
                         m12 == 0 && std::fabs(m21) <= 0.002 * m22;
    if (!upright || !OutlineFace || GlyphPlaces.empty())
        return false;
    const pf::MaskTarget target = pf::TargetOf(image, clip);
    if (!target.bits)
        return false;
    const double sx = ax * m11, sy = by * m22;
    TMaskPlacement& mp = MaskPlacement;
    // The stored entries are plain pointers to cached masks, so a new cache generation forces
    // fresh lookups just as a new origin or scale does.
    if (mp.Generation != pf::GlyphMaskGeneration() || mp.OX != o.X || mp.OY != o.Y || mp.SX != sx || mp.SY != sy) {
        mp.Glyphs.clear();
        for (const TGlyphPlace& g : GlyphPlaces) {
            const double x = o.X + g.R * ax, y = o.Y + g.S * by;
            // Written as a negated test so that a NaN fails it too. The bound keeps the
            // quarter-pixel values and the pixel coordinates within integer range.
            if (!(std::fabs(x) < 1e7 && std::fabs(y) < 1e7)) {
                mp.Generation = 0;
                return false;
            }
            // Positions are rounded to quarter pixels: x = 12.6 gives 50, that is pixel 12 with
            // phase 2, or 12.5. The mask and shift also hold below zero: -0.3 gives -1, that is
            // pixel -1 with phase 3, or -0.25.
            const int64_t qx = std::llround(x * 4), qy = std::llround(y * 4);
            const pf::GlyphMask& m = pf::CachedGlyphMask(*OutlineFace, g.Char, sx, sy, int(qx & 3), int(qy & 3));
            mp.Glyphs.emplace_back(&m, QPoint(int(qx >> 2), int(qy >> 2)));
        }
        mp.Generation = pf::GlyphMaskGeneration();
        mp.OX = o.X, mp.OY = o.Y, mp.SX = sx, mp.SY = sy;
    }
    for (const auto& [m, at] : mp.Glyphs)
        pf::BlendGlyphMask(target, *m, at, color);
    return true;
}

// Draws in page coordinates, so Draw calls it before switching to the device mapping. The first
// corner is repeated at the end to close the outline.
void TText::DrawDottedBox(pf::Canvas& canvas)
{
    const pf::Brush brush = canvas.brush();
    const pf::Pen pen = canvas.pen();
    canvas.brush().style = pf::BrushStyle::Clear;
    canvas.pen().width = 0;
    canvas.pen().style = pf::PenStyle::Dot;
    canvas.pen().color = canvas.font().color;
    const QPoint pts[5] = {FloatPointToPoint(Corners[0]), FloatPointToPoint(Corners[1]), FloatPointToPoint(Corners[2]),
                           FloatPointToPoint(Corners[3]), FloatPointToPoint(Corners[0])};
    canvas.polyline(pts);
    canvas.setBrush(brush);
    canvas.setPen(pen);
}

// Finds the points that stick out of the box for link shapes, half the right edge's length beyond
// it. A 100 by 20 box has e = 1.1: the tip lies 10 to the right of the right edge's middle, and
// the two left points lie 10 to the left of corners 0 and 3. A box without width gets no
// extension.
void TText::LinkPoints(TFloatPoint& tip, TFloatPoint& upperLeft, TFloatPoint& lowerLeft) const
{
    const std::array<TFloatPoint, 4>& c = Corners;
    const double h = PointDistance(c[1], c[2]) / 2;
    const double len = PointDistance(c[0], c[1]);
    const double e = len > 0 ? (len + h) / len : 1;
    upperLeft = lerp(c[1], c[0], e);
    lowerLeft = lerp(c[2], c[3], e);
    tip = MidPoint(lerp(c[0], c[1], e), lerp(c[3], c[2], e));
}

void TText::Draw(pf::Canvas& canvas)
{
    if (!Visible)
        return;
    pf::Font saved = canvas.font();
    canvas.setFont(Font);
    // The selection colour goes into the canvas font and leaves Font alone, so it cannot end up in
    // a saved record.
    if (Selected)
        canvas.font().color = G.SelectionColor;
    // Placeholders are expanded again at each drawing, so the box fits the words about to be
    // shown. Drawing can therefore change the corners and the text.
    if (HasPlaceholders())
        Refit();
    bool dotted = false;
    // While drawing in exclusive-or mode, a box under 8 device pixels in either direction is shown
    // as a dotted frame in place of its glyphs.
    if (canvas.rop2() == pf::PenMode::NotXor) {
        const TIntRect d = BoundsToDevice(canvas, GetBounds(&canvas), 0);
        dotted = d.Right - d.Left < 8 || d.Bottom - d.Top < 8;
    }
    // Blank text has no ink, so on screen a dotted frame shows where it is. Labels, frame lines
    // and the kKontakt kind are left without one.
    if (!dotted && !G.PrintMode && DisplayText.trimmed().isEmpty() && !IsDesignatorLabel && !IsValueLabel &&
        !IsFrameLine && Kind != kKontakt)
        dotted = true;
    if (dotted) {
        if (!G.PrintMode && !G.ExportMode)
            DrawDottedBox(canvas);
    } else {
        RenderOutlines(canvas);
    }
    // Needed here because the dotted route has not switched the mapping on, and the link shapes
    // below are given in device points.
    DeviceMapping(canvas);
    const TColor color = canvas.font().color;
    const pf::Pen pen = canvas.pen();
    auto dev = [](TFloatPoint p) { return WorldToDevicePoint(p); };
    if (!LinkTarget.isEmpty() || IsLinkTarget) {
        TFloatPoint tip, ul, ll;
        LinkPoints(tip, ul, ll);
        canvas.pen() = pf::Pen();
        canvas.pen().width = std::max(1, num::rndClamp(G.ZoomX));
        canvas.pen().color = color;
        // Walks round the box once. A link adds the tip between the right corners; a link target
        // replaces the straight left edge with a notch through its middle.
        std::vector<QPoint> outline{dev(Corners[0]), dev(Corners[1])};
        if (!LinkTarget.isEmpty())
            outline.push_back(dev(tip));
        outline.push_back(dev(Corners[2]));
        outline.push_back(dev(Corners[3]));
        if (IsLinkTarget) {
            outline.push_back(dev(ll));
            outline.push_back(dev(MidPoint(Corners[0], Corners[3])));
            outline.push_back(dev(ul));
        }
        outline.push_back(dev(Corners[0]));
        canvas.polyline(outline);
    }
    if (IsWebAddress() || !ExternalLink.isEmpty()) {
        canvas.pen() = pf::Pen();
        // The underline is a twentieth of the font height, at least 2 units, times the zoom:
        // height 100 at zoom 2 gives 10 pixels.
        canvas.pen().width = num::rndClamp(std::max(2, Font.height / 20) * G.ZoomX);
        canvas.pen().color = color;
        canvas.pen().cap = pf::PenCap::Flat;
        const QPoint a = dev(Corners[3]), b = dev(Corners[2]);
        canvas.moveTo(a.x(), a.y());
        canvas.lineTo(b.x(), b.y());
    }
    canvas.setPen(pen);
    canvas.setFont(saved);
    RestoreMapping();
}

// Returns which link part lies under a device point: 3 for the web address strip, 2 for the arrow
// tip, 1 for the tail notch, 0 for none. DrawLinkMarker takes the same codes. The strip is the
// lowest fifth of the box, measured along its side edges so that it follows a turned or slanted
// text.
int TText::LinkPartAt(pf::Canvas& canvas, QPoint p)
{
    auto poly = [&](std::initializer_list<TFloatPoint> pts) {
        std::vector<QPoint> d;
        for (TFloatPoint q : pts)
            d.push_back(canvas.lpToDp(FloatPointToPoint(q)));
        return pf::Region::polygon(d, pf::FillMode::Winding).contains(p.x(), p.y());
    };
    TFloatPoint tip, ul, ll;
    LinkPoints(tip, ul, ll);
    const std::array<TFloatPoint, 4>& c = Corners;
    if ((!ExternalLink.isEmpty() || IsWebAddress()) &&
        poly({lerp(c[3], c[0], 0.2), lerp(c[2], c[1], 0.2), c[2], c[3]}))
        return 3;
    if (!LinkTarget.isEmpty() && poly({c[1], tip, c[2]}))
        return 2;
    if (IsLinkTarget && poly({ul, MidPoint(c[0], c[3]), ll}))
        return 1;
    return 0;
}

// Fills the part LinkPartAt reported and ignores other codes. The strip drawn for part 3 is a
// tenth of the box height, thinner than the fifth that reacts to the pointer.
void TText::DrawLinkMarker(pf::Canvas& canvas, int part)
{
    if (part < 1 || part > 3)
        return;
    TFloatPoint tip, ul, ll;
    LinkPoints(tip, ul, ll);
    const std::array<TFloatPoint, 4>& c = Corners;
    std::vector<TFloatPoint> shape;
    if (part == 1)
        shape = {ul, MidPoint(c[0], c[3]), ll};
    else if (part == 2)
        shape = {c[1], tip, c[2]};
    else
        shape = {lerp(c[3], c[0], 0.1), lerp(c[2], c[1], 0.1), c[2], c[3]};
    std::vector<QPoint> pts;
    for (TFloatPoint q : shape)
        pts.push_back(WorldToDevicePoint(q));
    DeviceMapping(canvas);
    const pf::Pen pen = canvas.pen();
    const pf::Brush brush = canvas.brush();
    const TColor color = Selected ? G.SelectionColor : Font.color;
    canvas.pen() = pf::Pen();
    canvas.pen().color = color;
    canvas.pen().width = part == 3 ? num::rndClamp(std::max(2, Font.height / 20) * G.ZoomX)
                                   : num::rndClamp(G.ZoomX);
    canvas.brush().style = pf::BrushStyle::Solid;
    canvas.brush().color = color;
    canvas.polygon(pts);
    canvas.setPen(pen);
    canvas.setBrush(brush);
    RestoreMapping();
}

pf::Region TText::AnchorRegion(pf::Canvas& canvas) { return SquareAt(canvas, Corners[0], 2); }

// Unites the anchor square with the box, so a box too flat to cover a pixel can still be hit. The
// shapes outside the box are added when the element has them.
pf::Region TText::GetRegion(pf::Canvas& canvas, bool /*wide*/)
{
    auto poly = [&](std::initializer_list<TFloatPoint> pts) {
        std::vector<QPoint> d;
        for (TFloatPoint q : pts)
            d.push_back(canvas.lpToDp(FloatPointToPoint(q)));
        return pf::Region::polygon(d, pf::FillMode::Winding);
    };
    pf::Region r = AnchorRegion(canvas).united(poly({Corners[0], Corners[1], Corners[2], Corners[3]}));
    TFloatPoint tip, ul, ll;
    LinkPoints(tip, ul, ll);
    if (!LinkTarget.isEmpty())
        r = r.united(poly({Corners[1], tip, Corners[2]}));
    if (IsLinkTarget)
        r = r.united(poly({ul, Corners[0], Corners[3], ll}));
    return r;
}

// OutlineDirty stays as it is: the contours are relative to the text origin, and GlyphToWorld adds
// the moved corner.
void TText::MoveBy(TFloatPoint d)
{
    for (TFloatPoint& p : Corners)
        p = {p.X + d.X, p.Y + d.Y};
}

// Link shapes reach beyond the corners, so they are counted in; otherwise the bounds would leave
// out part of what Draw paints.
TFloatRect TText::GetBounds(pf::Canvas* /*canvas*/)
{
    std::vector<TFloatPoint> pts(Corners.begin(), Corners.end());
    if (!LinkTarget.isEmpty() || IsLinkTarget) {
        TFloatPoint tip, ul, ll;
        LinkPoints(tip, ul, ll);
        if (!LinkTarget.isEmpty())
            pts.push_back(tip);
        if (IsLinkTarget) {
            pts.push_back(ul);
            pts.push_back(ll);
        }
    }
    return PointsBounds(pts);
}

TIntRect TText::DeviceRect(pf::Canvas& canvas)
{
    return BoundsToDevice(canvas, GetBounds(&canvas), HitTolerance(canvas, true));
}

void TText::MapCorners(const std::function<TFloatPoint(TFloatPoint)>& f)
{
    for (TFloatPoint& p : Corners)
        p = f(p);
}

// Font.height follows the new box, rounded to whole units. Above 5000 the box is brought back to
// that height, and ScaleToHeight reduces the width by the same factor.
void TText::ScaleAbout(TFloatPoint centre, double fx, double fy)
{
    MapCorners([&](TFloatPoint p) { return ScalePoint(p, centre, fx, fy); });
    const TFloatRect b = OrderFloatRect(PointsBounds({Corners.begin(), Corners.end()}));
    // A box squeezed to under 0.01 in either direction is opened by 0.1 to the right and
    // downwards, because its edges must keep a length and a direction for later scaling.
    if (b.Right - b.Left < 0.01f || b.Bottom - b.Top < 0.01f) {
        Corners[1].X += 0.1f;
        Corners[2].X += 0.1f;
        Corners[2].Y += 0.1f;
        Corners[3].Y += 0.1f;
    }
    Font.height = RoundedHeight();
    if (Font.height > 5000) {
        ScaleToHeight(5000);
        Font.height = 5000;
    }
    OutlineDirty = true;
}

// Leaning the text sideways lengthens the left edge but not the height, which BoxHeight takes at
// right angles to the baseline, so the font does not grow with the slant.
void TText::ShearAbout(TFloatPoint centre, double kx, double ky)
{
    MapCorners([&](TFloatPoint p) { return ShearPoint(p, centre, kx, ky); });
    Font.height = RoundedHeight();
    OutlineDirty = true;
}

// With Shift held, and RotateTextsAlways off, the corners stay put. Corners are turned in degrees,
// hence the conversion.
void TText::RotateAbout(TFloatPoint centre, double radians)
{
    if (!G.ShiftHeld || G.RotateTextsAlways) {
        const double deg = radians * 180 / kPi;
        MapCorners([&](TFloatPoint p) { return RotatePoint(p, centre, deg); });
    }
    OutlineDirty = true;
}

// Reflecting the corners alone would show the text in mirror writing. Swapping left and right puts
// the order back: a box from 10 to 30 mirrored about 0 has corner 0 at -10 and corner 1 at -30,
// and after the swap corner 0 is at -30. With Shift held the swap is skipped and the mirror image
// remains.
void TText::MirrorH(TFloatPoint centre)
{
    MapCorners([&](TFloatPoint p) { return MirrorPointH(p, centre); });
    if (!G.ShiftHeld) {
        std::swap(Corners[0], Corners[1]);
        std::swap(Corners[2], Corners[3]);
    }
    // The fixed side changes with the reflection, so later edits make the text grow away from the
    // mirrored point. Centred text needs no change.
    if (Alignment == 0)
        Alignment = 2;
    else if (Alignment == 2)
        Alignment = 0;
    OutlineDirty = true;
}

// Works like MirrorH with top and bottom exchanged; left and right keep their places, so the
// alignment stays.
void TText::MirrorV(TFloatPoint centre)
{
    MapCorners([&](TFloatPoint p) { return MirrorPointV(p, centre); });
    if (!G.ShiftHeld) {
        std::swap(Corners[0], Corners[3]);
        std::swap(Corners[1], Corners[2]);
    }
    OutlineDirty = true;
}

// Gives the point of the top edge that SetTextAndFont holds in place when the width changes.
TFloatPoint TText::GetAnchor()
{
    if (Alignment == 1)
        return MidPoint(Corners[0], Corners[1]);
    if (Alignment == 2)
        return Corners[1];
    return Corners[0];
}

// The glyphs are drawn and saved with Font.color, so it has to follow the element colour.
void TText::SetColor(TColor color)
{
    TElement::SetColor(color);
    Font.color = color;
}

// ---------------------------------------------------------------- old records

void TText::SetBoxFromLegacy(TFloatPoint p, int q)
{
    double w = 0, h = 0;
    MeasureText(w, h);
    // For right-aligned text the old point marks the end, so the start is moved back by the width
    // along the axis of the quarter turn: q = 1 adds the width to Y.
    if (Alignment == 2) {
        switch (q) {
        case 0: p.X -= float(w); break;
        case 1: p.Y += float(w); break;
        case 2: p.X += float(w); break;
        case 3: p.Y -= float(w); break;
        default: break;
        }
    }
    Corners = {p, TFloatPoint{float(p.X + w), p.Y}, TFloatPoint{float(p.X + w), float(p.Y + h)},
               TFloatPoint{p.X, float(p.Y + h)}};
    // Quarter turns 0, 1, 2, 3 become 360, 270, 180 and 90 degrees about corner 0, which therefore
    // keeps its place.
    const double deg = 360 - 90.0 * q;
    for (int i = 1; i < 4; ++i)
        Corners[i] = RotatePoint(Corners[i], Corners[0], deg);
}

// Recomputes the width older files were laid out with: each advance rounded to a whole unit, plus
// the absolute a and c of the first glyph. Advances 55.6 and 50.2 with a = 2 and c = -1 give 56 +
// 50 + 3 = 109, or 43.6 at height 40. The result is at least 1, since FixLegacyWidth divides by
// it.
double TText::LegacyTextWidth()
{
    pf::FontFace* face = FaceOf(Font);
    if (!face)
        return 1;
    double extent = 0;
    const QList<uint> chars = DisplayText.toUcs4();
    for (uint ch : chars)
        extent += std::nearbyint(face->glyph(char32_t(ch)).advance);
    if (!chars.isEmpty()) {
        const pf::Glyph& g = face->glyph(char32_t(chars[0]));
        extent += std::abs(g.a) + std::abs(g.c);
    }
    return std::max(1.0, extent * Font.height / 100.0);
}

// Rescales the stored width by the ratio of today's measurement to the old one, so a deliberate
// stretch survives. The versions that need it carry just left or right alignment, so there is no
// centred case.
void TText::FixLegacyWidth()
{
    double wNew = 0, h = 0;
    MeasureText(wNew, h);
    const double a = wNew / LegacyTextWidth();
    if (Alignment == 2) {
        Corners[0] = lerp(Corners[1], Corners[0], a);
        Corners[3] = lerp(Corners[2], Corners[3], a);
    } else {
        Corners[1] = lerp(Corners[0], Corners[1], a);
        Corners[2] = lerp(Corners[3], Corners[2], a);
    }
}

// ---------------------------------------------------------------- stream

void TText::WriteTextRecord(pf::BinaryWriter& w)
{
    // Refitting comes before anything is written, so the corners, the height and the shown text in
    // the record belong together.
    if (HasPlaceholders())
        Refit();
    WriteBase(w);
    for (TFloatPoint p : Corners)
        WritePoint(w, p);
    WriteCountedString(w, Text);
    WriteCountedString(w, Font.name);
    w.u8(FontStyleBits(Font));
    w.i32(Font.color);
    w.i32(Font.height);
    w.i32(Alignment);
    w.u8(IsLinkTarget);
    WriteCountedString(w, LinkTarget);
    WriteCountedString(w, ExternalLink);
    // ReadTextRecord makes the same test before reading this last string. The two conditions must
    // stay alike, or the reader loses its place in the stream.
    if (HasPlaceholders() || IsDesignatorLabel)
        WriteCountedString(w, DisplayText);
}

void TText::ReadTextRecord(pf::BinaryReader& r)
{
    ReadBase(r);
    const int v = G.FileVersion;
    // Text is drawn from TrueType outlines, so another kind of font is replaced. Both branches
    // call this before SetText and before measuring, which depend on the font.
    auto checkFont = [this] {
        if (!IsTrueTypeFont(Font.name))
            Font.name = QStringLiteral("Arial");
        if (Font.height == 0)
            Font.height = 1;
    };
    if (v >= 60) {
        for (TFloatPoint& p : Corners)
            p = ReadPoint(r);
        const QString text = ReadCountedString(r);
        Font.name = ReadCountedString(r);
        SetFontStyleBits(Font, r.u8());
        Font.color = r.i32();
        Font.height = r.i32();
        // Versions 60 to 69 store one byte, where non-zero means right-aligned; centred text needs
        // the later integer.
        if (v >= 70)
            Alignment = r.i32();
        else
            Alignment = r.u8() ? 2 : 0;
        checkFont();
        SetText(text);
        IsLinkTarget = r.u8();
        LinkTarget = ReadCountedString(r);
        ExternalLink = v >= 70 ? ReadCountedString(r) : QString();
        if (v < 63)
            FixLegacyWidth();
        // The stored expansion replaces the one SetText has just made because the saved corners
        // were fitted to it. Refit then measures from that width to the current expansion.
        if (v >= 62 && (HasPlaceholders() || IsDesignatorLabel)) {
            const QString shown = ReadCountedString(r);
            if (DisplayText != shown)
                OutlineDirty = true;
            DisplayText = shown;
            Refit();
        }
    } else {
        TFloatPoint anchor = ReadPoint(r);
        // Anchors in these old records are brought to whole units before the box is built from
        // them.
        anchor = {float(num::rndClamp(anchor.X)), float(num::rndClamp(anchor.Y))};
        const QString text = ReadCountedString(r);
        const int32_t q = r.i32();
        Font.name = ReadShortString(r, 20);
        SetFontStyleBits(Font, r.u8());
        Font.color = r.i32();
        Font.height = r.i32();
        // The byte is read just for version 50 and later; the short-circuit keeps the stream
        // position right for older records.
        Alignment = v >= 50 && r.u8() ? 2 : 0;
        checkFont();
        SetText(text);
        Corners[0] = Corners[1] = anchor;
        // These records hold a point and no box, so the corners come from the measured size. An
        // out-of-range turn is limited, so 7 becomes 3.
        SetBoxFromLegacy(anchor, std::clamp(q, 0, 3));
        IsLinkTarget = false;
        LinkTarget.clear();
    }
    // Newer files have labels and placeholder texts fitted to their boxes
    // when read (above); older ones are fitted the same way, so that a file
    // written and read again keeps its bytes.
    if (v < 62 && (HasPlaceholders() || IsDesignatorLabel))
        Refit();
    // Set whatever was read, since the corners were replaced directly and old outlines would not
    // fit them.
    OutlineDirty = true;
}

void TText::SaveToStream(pf::BinaryWriter& w) { WriteTextRecord(w); }
void TText::LoadFromStream(pf::BinaryReader& r) { ReadTextRecord(r); }

// ---------------------------------------------------------------- SVG

void TText::WriteSVG(TSVG& svg)
{
    // Writes a text element when the slant is small and the box is not mirrored, and filled
    // contours otherwise. A viewer shows a text element with its own font, while the contour route
    // carries the shapes of this font.
    if (!Visible)
        return;
    const std::array<TFloatPoint, 4>& c = Corners;
    double w = 0, h = 0;
    MeasureText(w, h);
    const double sx = PointDistance(c[0], c[1]) / w;
    const double alpha = DirectionAngle(c[3], c[2]);
    const double beta = DirectionAngle(c[3], c[0]) - alpha;
    const double sy = std::sin(beta) * PointDistance(c[0], c[3]) / h;
    const double skew = -std::tan(beta - kPi / 2);
    SvgScaleX = float(sx);
    SvgScaleY = float(sy);
    SvgZero = 0;
    SvgSkew = float(skew);
    SvgRotation = alpha;
    const int saved = svg.Divisor;
    // A text element can show neither shear nor mirror image: those go out
    // as filled outlines.
    if (std::fabs(skew) < 0.1 && !IsMirrored()) {
        const int d = DescentOffset();
        const double deg = alpha * 180 / kPi;
        // The text element is itself rotated, so its position must be given in the rotated frame.
        // Turning about (0, -d) equals turning corner 3 about the origin and then lifting it by d,
        // which lands on the baseline.
        TFloatPoint p = RotatePoint({c[3].X, float(c[3].Y - d)}, {0, float(-d)}, deg);
        // The element's horizontal scale multiplies its position too, so x is divided by it first:
        // 200 at scale 2 is written as 100.
        const double x = sx != 0 ? p.X / sx : p.X;
        svg.Divisor = 100;
        // A font height of 40 gives 30 here and, after the division by 1.08 below, a size of 28.
        const int size = num::rndClamp(std::fabs(Font.height * 72.0 / 96.0));
        svg.Text(SvgValue(x, 100), SvgValue(p.Y, 100), DisplayText, Font.name, num::rndClamp(size / 1.08),
                 Font.weight >= 600, Font.italic, Font.color, -deg, sx, 1);
        svg.Divisor = saved;
        return;
    }
    EnsureOutlines();
    if (Outlines.empty())
        return;
    // The divisor must match the 100 passed to SvgPoint below; it is put back at the end because
    // the document is shared with other elements.
    svg.Divisor = 100;
    // All contours go into one path, so inner contours can cut holes in outer ones; as separate
    // paths the counters of letters would be filled.
    svg.BeginPath(0, 0, Font.color, Font.color, true, true);
    for (const auto& contour : Outlines) {
        if (contour.empty())
            continue;
        const TFloatPoint p0 = GlyphToWorld(contour[0]);
        svg.MoveTo(SvgPoint(p0.X, p0.Y, 100));
        // LineTo takes its points from this shared buffer, so it is emptied for each contour. The
        // first point is left out because MoveTo has already placed it.
        svg.PointBuffer.clear();
        for (size_t i = 1; i < contour.size(); ++i) {
            const TFloatPoint p = GlyphToWorld(contour[i]);
            svg.PointBuffer.push_back(SvgPoint(p.X, p.Y, 100));
        }
        svg.LineTo(int(svg.PointBuffer.size()));
        svg.ClosePath();
    }
    svg.EndPath();
    svg.Divisor = saved;
}

}  // namespace wirla
