/*
 * Builds lists of drawing elements in code and carries a list onward to a byte stream and back, to
 * a painted image, to SVG text or to a page size. The small helpers return a single element that
 * the caller still owns, so it can be adjusted before being moved into a list. The drawing
 * builders use fixed coordinates or a seeded generator and touch no shared state, while rendering
 * passes its zoom and origin to the elements through the shared G.
 */
#include "tools/wirla_fixtures.h"

#include "platform/binary_io.h"
#include "platform/canvas.h"
#include "platform/scoped_value.h"
#include "wirla/elements/bezier.h"
#include "wirla/elements/element_stream.h"
#include "wirla/elements/gruppe.h"
#include "wirla/elements/kreis.h"
#include "wirla/elements/polyline.h"
#include "wirla/elements/rechteck.h"
#include "wirla/elements/svg_export.h"

#include <cmath>
#include <numbers>
#include <random>

namespace wirla::fixtures {

namespace {
constexpr double kPi = std::numbers::pi;

std::unique_ptr<TPolyline> line(std::vector<TFloatPoint> pts, int width, TColor color)
{
    auto p = std::make_unique<TPolyline>();
    p->Points = std::move(pts);
    p->Style.PenWidth = width;
    p->Style.PenColor = color;
    return p;
}

std::unique_ptr<TKreis> ellipse(TFloatRect r, int width, TColor pen)
{
    auto k = std::make_unique<TKreis>();
    k->SetRect(r);
    k->Style.PenWidth = width;
    k->Style.PenColor = pen;
    return k;
}

// Turns a whole ellipse into an arc from a1 to a2, in radians. The rectangle must already be set,
// as ellipse() does, because both end points are taken from the shape itself. Recalc comes last so
// that it sees both new ends.
void makeArc(TKreis& k, double a1, double a2)
{
    k.ArcStart = k.PointAtAngle(a1);
    k.ArcEnd = k.PointAtAngle(a2);
    k.Recalc();
}

std::unique_ptr<TRechteck> rect(TFloatRect r, float radius, int width)
{
    auto q = std::make_unique<TRechteck>();
    q->SetRect(r);
    q->Radius = radius;
    // Comes after the rectangle and the radius are set, since the handle's place depends on them.
    q->PlaceRadiusHandle();
    q->Style.PenWidth = width;
    q->Style.PenColor = pf::rgbColor(0, 0, 160);
    return q;
}
}  // namespace

TElementList Showcase()
{
    TElementList list;
    // The ten line ends in the three sizes: one row per size.
    for (int size = 0; size < 3; ++size)
        for (int style = 1; style <= 10; ++style) {
            // Style 1 starts at x = 40 and style 10 at 1210, so the last line ends at 1310, inside
            // the 1400 wide page. The rows start at y = 60, 150 and 240.
            const float x = 40 + (style - 1) * 130.0f, y = 60 + size * 90.0f;
            auto p = line({{x, y}, {x + 100, y - 20}}, 3, pf::clBlack);
            p->EndStyle = uint8_t(style);
            // Only the tenth line also gets a start style; the other nine keep 0 there.
            p->StartStyle = uint8_t(style == 10 ? 3 : 0);
            p->EndSize = size;
            list.push_back(std::move(p));
        }
    // The seven dash patterns, two-coloured.
    for (int pattern = 0; pattern <= 6; ++pattern) {
        const float y = 330 + pattern * 30.0f;
        auto p = line({{40, y}, {560, y}}, 6, pf::rgbColor(0, 0, 200));
        p->Style.LinePattern = uint8_t(pattern);
        p->TwoColored = 1;
        p->SecondColor = pf::rgbColor(255, 200, 0);
        list.push_back(std::move(p));
    }
    // Circles, an ellipse, arcs, a chord and a mirrored arc.
    {
        auto c = ellipse({640, 300, 780, 440}, 4, pf::clBlack);
        list.push_back(std::move(c));
        auto f = ellipse({820, 300, 960, 440}, 2, pf::rgbColor(128, 0, 0));
        f->NoFill = 0;
        f->Style.FillColor = pf::rgbColor(255, 220, 220);
        f->TwoColored = 1;
        f->OutlinePattern = 1;
        f->SecondColor = pf::rgbColor(0, 160, 0);
        // Replaces the width of 2 passed to ellipse() above, so this circle is drawn with 6.
        f->Style.PenWidth = 6;
        list.push_back(std::move(f));
        auto e = ellipse({1000, 300, 1280, 420}, 4, pf::rgbColor(0, 100, 0));
        list.push_back(std::move(e));
        auto a = ellipse({640, 480, 800, 640}, 6, pf::clBlack);
        makeArc(*a, 0, 1.5 * kPi);
        list.push_back(std::move(a));
        auto ch = ellipse({840, 480, 1000, 640}, 4, pf::clNavy);
        makeArc(*ch, 0.25 * kPi, 1.25 * kPi);
        ch->NoFill = 0;
        ch->Style.FillColor = pf::rgbColor(200, 220, 255);
        list.push_back(std::move(ch));
        auto m = ellipse({1040, 480, 1200, 640}, 6, pf::rgbColor(150, 0, 150));
        makeArc(*m, 0.1 * kPi, 0.9 * kPi);
        // Mirrors after the arc ends are set, so that they are mirrored too. The point is the
        // centre of the rectangle: (1040 + 1200) / 2 = 1120 and (480 + 640) / 2 = 560.
        m->MirrorV({1120, 560});
        list.push_back(std::move(m));
    }
    // Rounded rectangles: radius 2 and 3 stay sharp or nearly so, 4 and 60 round.
    {
        const float radii[4] = {2, 3, 4, 60};
        for (int i = 0; i < 4; ++i) {
            // Left edges fall at 40, 190, 340 and 490, leaving 30 between boxes. The last radius,
            // 60, is half the width of 120 but more than half the height of 100.
            const float x = 40 + i * 150.0f;
            auto r = rect({x, 560, x + 120, 660}, radii[i], 8);
            if (i == 3) {
                r->NoFill = 0;
                r->Style.FillColor = pf::rgbColor(230, 230, 255);
            }
            list.push_back(std::move(r));
        }
    }
    // A Bezier curve with line ends, junction dots, a polygon, nested groups.
    {
        auto b = std::make_unique<TBezier>();
        // Seven points make two cubic segments that share the fourth point, (360, 740).
        b->Points = {{60, 740}, {160, 640}, {260, 840}, {360, 740}, {460, 640}, {520, 800}, {580, 740}};
        b->Style.PenWidth = 4;
        b->StartStyle = 5;
        b->EndStyle = 2;
        list.push_back(std::move(b));
        // These x values are the curve's first, shared and last points, all at y = 740, so the
        // dots sit on its joints.
        for (float x : {60.0f, 360.0f, 580.0f}) {
            auto d = std::make_unique<TLPunkt>();
            d->Center = {x, 740};
            list.push_back(std::move(d));
        }
        auto inner = std::make_unique<TGruppe>();
        auto poly = std::make_unique<TPolygon>();
        poly->Points = {{700, 700}, {820, 680}, {860, 780}, {760, 840}, {680, 790}};
        poly->NoFill = 0;
        poly->Style.FillColor = pf::rgbColor(255, 255, 180);
        poly->Style.PenWidth = 4;
        poly->TwoColored = 1;
        poly->OutlinePattern = 2;
        poly->SecondColor = pf::clRed;
        inner->Children.push_back(std::move(poly));
        inner->Children.push_back(line({{700, 880}, {860, 880}, {860, 940}}, 4, pf::clTeal));
        auto outer = std::make_unique<TGruppe>();
        // The inner group must be filled before this move, as the local pointer is empty
        // afterwards.
        outer->Children.push_back(std::move(inner));
        outer->Children.push_back(ellipse({900, 700, 1000, 800}, 4, pf::clPurple));
        auto r = rect({1040, 700, 1300, 900}, 40, 4);
        r->Style.LinePattern = 0;
        r->OutlinePattern = 3;
        outer->Children.push_back(std::move(r));
        list.push_back(std::move(outer));
    }
    return list;
}

TElementList MixedPage(int count, int width, int height, unsigned seed)
{
    // The result repeats only while the draws keep their order. Braced lists are evaluated left to
    // right, so the draws inside them are fixed; as plain function arguments their order would be
    // unspecified. Adding or removing a draw shifts every later element.
    std::mt19937 rng(seed);
    auto uni = [&](double lo, double hi) { return float(std::uniform_real_distribution<double>(lo, hi)(rng)); };
    TElementList list;
    for (int i = 0; i < count; ++i) {
        // Width and height must be at least 200, because the distribution needs its lower bound
        // not to exceed its upper. The 200 leaves room to the right and below, where shapes reach
        // at most 160 and 150.
        const float x = uni(0, width - 200), y = uni(0, height - 200);
        switch (i % 6) {
        case 0: {
            auto p = line({{x, y}, {x + uni(20, 150), y + uni(-50, 50)}, {x + uni(20, 150), y + uni(50, 150)}}, 2,
                          pf::clBlack);
            // Here i is a multiple of 6, which shares no factor with 11 or 7, so a long enough
            // page runs through every end style and pattern. For i = 12 they are 1 and 5.
            p->EndStyle = uint8_t(i % 11);
            p->Style.LinePattern = uint8_t(i % 7);
            list.push_back(std::move(p));
            break;
        }
        case 1: {
            auto p = std::make_unique<TPolygon>();
            p->Points = {{x, y}, {x + 80, y + 10}, {x + 60, y + 90}, {x + 5, y + 60}};
            p->NoFill = i % 2;
            list.push_back(std::move(p));
            break;
        }
        case 2: {
            auto k = ellipse({x, y, x + uni(20, 150), y + uni(20, 150)}, 2, pf::clNavy);
            // Picks every second ellipse: i = 8 and 20 become arcs, 2 and 14 stay whole.
            if (i % 4 == 0)
                makeArc(*k, 0.3, 4.0);
            list.push_back(std::move(k));
            break;
        }
        case 3: list.push_back(rect({x, y, x + uni(30, 160), y + uni(30, 120)}, float(i % 3) * 15, 2)); break;
        case 4: {
            auto b = std::make_unique<TBezier>();
            b->Points = {{x, y}, {x + 40, y - 60}, {x + 80, y + 60}, {x + 120, y}};
            list.push_back(std::move(b));
            break;
        }
        default: {
            auto d = std::make_unique<TLPunkt>();
            d->Center = {x, y};
            list.push_back(std::move(d));
            break;
        }
        }
    }
    return list;
}

QByteArray WriteStream(const TElementList& list)
{
    pf::BinaryWriter w;
    WriteElements(w, list);
    return w.data();
}

TElementList ReadStream(const QByteArray& data, const QString& fileName)
{
    pf::BinaryReader r(data, fileName);
    TElementList list;
    ReadElements(r, list, {});
    // Bytes left over mean the stream is not just one element list, so the elements already read
    // are dropped and the error carries the position where they stopped.
    if (!r.atEnd())
        throw pf::FormatError(QStringLiteral("data after the last element"), r.pos(), fileName);
    return list;
}

QImage Render(const TElementList& list, QSize size, double zoom)
{
    QImage image(size, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so it must be filled before anything is painted.
    image.fill(Qt::white);
    // Draw receives only the canvas, so zoom and origin go through G. These locals must outlive
    // the loop below, and two renders must not overlap.
    pf::ScopedValue zx(G.ZoomX, zoom), zy(G.ZoomY, zoom);
    pf::ScopedValue origin(G.ScreenOrigin, QPoint(0, 0));
    pf::Canvas canvas(image);
    for (const auto& e : list)
        e->Draw(canvas);
    return image;
}

QByteArray Svg(const TElementList& list, int width, int height, const QString& title)
{
    TSVG svg(width, height, title);
    for (const auto& e : list)
        e->WriteSVG(svg);
    return svg.ToUtf8();
}

QSize PageSizeFor(const TElementList& list)
{
    // Starting at 0 keeps the page origin fixed: an empty list, or one lying wholly at negative
    // coordinates, gives 20 x 20.
    float right = 0, bottom = 0;
    for (const auto& e : list) {
        const TFloatRect b = e->GetBounds(nullptr);
        // The running value is the first argument on purpose: comparing with NaN is false, so a
        // NaN edge is ignored. An infinite edge is kept and handled by fit.
        right = std::max(right, b.Right);
        bottom = std::max(bottom, b.Bottom);
    }
    // Rounds up, adds the margin of 20 and clamps before the cast, as converting an out-of-range
    // float to int is undefined. An edge at 1310.2 gives 1331; an infinite one gives 1.
    auto fit = [](float v) { return std::isfinite(v) ? int(std::clamp(std::ceil(v) + 20.0f, 1.0f, 1e6f)) : 1; };
    return QSize(fit(right), fit(bottom));
}

}  // namespace wirla::fixtures
