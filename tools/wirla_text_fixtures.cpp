/*
 * Builds text elements in code and paints them into an image. The small makers each return one
 * owned element; TextShowcase collects such elements and then turns, shears, mirrors or restyles
 * some of them in place, while TextPage fills a list with random strings. RenderTexts draws a list
 * in its own order onto a white image. Zoom, smoothing and the Shift state reach the elements
 * through the global G, so scoped values are placed around just the calls meant to see them.
 */
#include "tools/wirla_text_fixtures.h"

#include "platform/canvas.h"
#include "platform/scoped_value.h"
#include "wirla/elements/polyline.h"
#include "wirla/elements/rechteck.h"

#include <numbers>
#include <random>

namespace wirla::fixtures {

namespace {
constexpr double kPi = std::numbers::pi;
}

std::unique_ptr<TText> MakeText(const QString& s, TFloatPoint at, int height, const QString& font)
{
    auto t = std::make_unique<TText>();
    // A copy of the element's own font with only the face changed, so its other settings keep
    // their defaults; the height is passed to SetTextAndFont separately.
    pf::Font f = t->Font;
    f.name = font;
    t->SetPosition(at);
    t->SetTextAndFont(s, f, 0, height);
    t->SetPosition(at);
    return t;
}

std::unique_ptr<TTextRect> MakeFrame(const QStringList& lines, TFloatRect r, uint8_t alignment, int height)
{
    auto f = std::make_unique<TTextRect>();
    f->SetRect(r);
    f->Lines = lines;
    f->Alignment = alignment;
    f->Font.height = height;
    // Both calls come after rectangle, lines, alignment and font height are set, so they work from
    // the final values.
    f->BuildLines();
    f->LayoutLines();
    return f;
}

std::unique_ptr<TKontakt> MakeContact(const QString& text, const QString& name, TFloatPoint at)
{
    auto k = std::make_unique<TKontakt>();
    k->SetTextAndFont(text, k->Font, 0, 18);
    k->SetPosition(at);
    k->ContactName = name;
    k->SavedText = text;
    return k;
}

std::unique_ptr<TBauteil> MakeResistor(TFloatPoint at, const QString& prefix, int number, const QString& value)
{
    auto b = std::make_unique<TBauteil>();
    auto body = std::make_unique<TRechteck>();
    // The symbol is 200 wide from at.X, with the 120 x 40 body in the middle. For at = {950, 860}
    // the body spans x 990 to 1110 and y 860 to 900, and the leads run at y = 880 from 950 to 990
    // and from 1110 to 1150.
    body->SetRect({at.X + 40, at.Y, at.X + 160, at.Y + 40});
    body->PlaceRadiusHandle();
    b->Body->Children.push_back(std::move(body));
    for (float x : {0.0f, 160.0f}) {
        auto lead = std::make_unique<TPolyline>();
        lead->Points = {{at.X + x, at.Y + 20}, {at.X + x + 40, at.Y + 20}};
        b->Body->Children.push_back(std::move(lead));
    }
    b->Body->Children.push_back(MakeContact(QStringLiteral("1"), QStringLiteral("A"), {at.X + 5, at.Y - 22}));
    b->Body->Children.push_back(MakeContact(QStringLiteral("2"), QStringLiteral("B"), {at.X + 185, at.Y - 22}));
    b->DesignatorPrefix = prefix;
    b->AutoNumbering = true;
    b->DesignatorLabel->SetPosition({at.X + 60, at.Y - 30});
    b->ValueLabel->SetPosition({at.X + 60, at.Y + 45});
    b->ValueLabel->SetTextAndFont(value, b->ValueLabel->Font, 0, 24);
    b->LibraryCaption = QStringLiteral("Resistor, 0.25 W");
    b->PartsListText = QStringLiteral("metal film");
    b->SetNumber(number);
    return b;
}

TElementList TextShowcase()
{
    TElementList list;
    auto add = [&](auto e) -> auto& {
        // Taken before the pointer moves into the list. The reference names the heap object rather
        // than the list's slot, so it stays usable while more elements are added, and it keeps the
        // concrete type.
        auto& ref = *e;
        list.push_back(std::move(e));
        return ref;
    };
    add(MakeText(QStringLiteral("Wirla 0\u00b0 Agyj"), {40, 30}, 80));
    add(MakeText(QStringLiteral("plain, no smoothing"), {40, 130}, 50)).Mark = 1;
    add(MakeText(QStringLiteral("Serif italic bold"), {40, 200}, 50, QStringLiteral("Times New Roman"))).Font.italic = true;
    {
        auto& t = *list.back();
        auto& tt = static_cast<TText&>(t);
        // This copy already has italic set, so adding the weight gives both. The cast above holds
        // because the last element came from MakeText.
        pf::Font f = tt.Font;
        f.weight = 700;
        tt.SetTextAndFont(tt.Text, f, 0, 50);
    }
    auto& r90 = add(MakeText(QStringLiteral("turned 90\u00b0"), {60, 900}, 50));
    r90.RotateAbout(r90.Corners[3], -kPi / 2);
    auto& r33 = add(MakeText(QStringLiteral("turned 33\u00b0"), {150, 560}, 50));
    r33.RotateAbout(r33.Corners[3], -33 * kPi / 180);
    auto& r33p = add(MakeText(QStringLiteral("33\u00b0 plain"), {150, 720}, 50));
    r33p.RotateAbout(r33p.Corners[3], -33 * kPi / 180);
    r33p.Mark = 1;
    auto& sh = add(MakeText(QStringLiteral("sheared box"), {480, 40}, 60));
    sh.ShearAbout(sh.Corners[3], 0.5, 0);
    auto& mh = add(MakeText(QStringLiteral("mirrored"), {480, 140}, 50));
    mh.MirrorH(MidPoint(mh.Corners[0], mh.Corners[1]));
    {
        // The flag is global, so both mirror calls have to run inside this block, and later
        // elements must stay outside it.
        const pf::ScopedValue shift(G.ShiftHeld, uint8_t(1));
        auto& ms = add(MakeText(QStringLiteral("mirrored Shift"), {560, 220}, 50));
        ms.MirrorH(MidPoint(ms.Corners[0], ms.Corners[1]));
        auto& mv = add(MakeText(QStringLiteral("upside Shift"), {480, 300}, 50));
        mv.MirrorV(MidPoint(mv.Corners[0], mv.Corners[3]));
    }
    for (int a = 0; a < 3; ++a) {
        auto& t = add(MakeText(QStringLiteral("align %1").arg(a), {0, 0}, 40));
        t.Alignment = a;
        t.Style.PenColor = pf::clBlack;
        // Gives (900, 40), (1100, 90) and (1360, 140) for alignments 0, 1 and 2.
        t.SetPosition({a == 2 ? 1360.0f : a == 1 ? 1100.0f : 900.0f, 40 + 50.0f * a});
        t.Font.color = pf::rgbColor(0, 0, 160);
    }
    auto& link = add(MakeText(QStringLiteral("www.example.org"), {900, 220}, 40));
    link.Font.color = pf::rgbColor(0, 100, 0);
    auto& target = add(MakeText(QStringLiteral("target"), {900, 290}, 40));
    target.IsLinkTarget = true;
    target.LinkTarget = QStringLiteral("other");

    const QStringList lines{QStringLiteral("first line"), QStringLiteral("second"), QStringLiteral("3rd, longer line")};
    add(MakeFrame(lines, {420, 400, 700, 560}, 0, 40));
    add(MakeFrame(lines, {720, 400, 1000, 560}, 1, 40));
    add(MakeFrame(lines, {1020, 400, 1300, 560}, 2, 40)).Selected = 1;
    auto& turned = add(MakeFrame(lines, {480, 660, 760, 820}, 2, 40));
    // The pivot is the frame's centre, (480 + 760) / 2 and (660 + 820) / 2, so the frame turns in
    // place.
    turned.RotateAbout({620, 740}, -20 * kPi / 180);
    auto& clipped = add(MakeFrame({QStringLiteral("a line cut by its frame")}, {860, 640, 1080, 700}, 0, 50));
    (void)clipped;

    auto& k = add(MakeContact(QStringLiteral("GND"), QStringLiteral("G"), {900, 760}));
    k.Framed = true;
    add(MakeResistor({950, 860}, QStringLiteral("R"), 12, QStringLiteral("10k")));
    return list;
}

QImage RenderTexts(const TElementList& list, QSize size, double zoom)
{
    QImage image(size, QImage::Format_RGB32);
    // A new QImage starts with undefined pixels. Its size does not follow from the zoom, so a
    // caller that zooms in has to pass a larger size to keep the whole page in view.
    image.fill(Qt::white);
    const pf::ScopedValue zx(G.ZoomX, zoom), zy(G.ZoomY, zoom);
    const pf::ScopedValue origin(G.ScreenOrigin, QPoint(0, 0));
    pf::Canvas canvas(image);
    for (const auto& e : list) {
        const pf::ScopedValue smooth(G.SmoothText, uint8_t(e->Mark ? 0 : 1));
        e->Draw(canvas);
    }
    return image;
}

TElementList TextPage(int count, int length, int width, int height, unsigned seed)
{
    std::mt19937 rng(seed);
    // Positions keep a fixed margin of 400 at the right and 40 at the bottom, whatever the text
    // length. Width must be at least 400 and height at least 40, or the ranges turn negative; 2100
    // x 2970 gives x up to 1700 and y up to 2930.
    std::uniform_real_distribution<double> ux(0, width - 400), uy(0, height - 40);
    std::uniform_int_distribution<int> ch('a', 'z');
    TElementList list;
    for (int i = 0; i < count; ++i) {
        QString s;
        for (int j = 0; j < length; ++j)
            s += QChar(ch(rng));
        list.push_back(MakeText(s, {float(ux(rng)), float(uy(rng))}, 20));
    }
    return list;
}

}  // namespace wirla::fixtures
