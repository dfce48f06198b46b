// The text element: measuring, the box through SetTextAndFont and the
// transforms, records of every version, hit tests and SVG.
#include "platform/font_engine.h"
#include "platform/scoped_value.h"
#include "tools/wirla_text_fixtures.h"
#include "wirla/elements/svg_export.h"
#include "wirla/elements/text.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

using namespace wirla;
using namespace wirla::fixtures;

namespace {

class TextTest : public ::testing::Test {
protected:
    void TearDown() override { ResetState(); }
};

// Width and height of `s` at `height` as a fresh text measures them.
std::pair<double, double> measure(const QString& s, int height, const QString& font = QStringLiteral("Arial"))
{
    TText t;
    t.Font.name = font;
    t.Font.height = height;
    t.SetText(s);
    double w = 0, h = 0;
    t.MeasureText(w, h);
    return {w, h};
}

void expectCorners(const TText& t, std::array<TFloatPoint, 4> want, double tol = 0.01)
{
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(t.Corners[i].X, want[i].X, tol) << "corner " << i;
        EXPECT_NEAR(t.Corners[i].Y, want[i].Y, tol) << "corner " << i;
    }
}

// The 23-byte base record, written field by field.
void writeBase(pf::BinaryWriter& w)
{
    w.u8(0);
    w.u8(1);
    w.i32(2);
    w.i32(0);
    w.u8(0);
    w.zeros(3);
    w.i32(0xFFFFFF);
    w.u8(0);
    w.zeros(3);
    w.u8(0);
}

void counted(pf::BinaryWriter& w, const QByteArray& s)
{
    w.i32(int32_t(s.size()));
    w.u8(uint8_t(s.size()));
    w.bytes(s);
}

QByteArray recordOf(TText& t)
{
    pf::BinaryWriter w;
    t.SaveToStream(w);
    return w.data();
}

// Reads the record and expects it to end where the data ends.
void readWhole(TText& t, const QByteArray& data)
{
    pf::BinaryReader r(data);
    t.LoadFromStream(r);
    EXPECT_TRUE(r.atEnd());
}

TEST_F(TextTest, NewTextSaysTextInTheInterfaceLanguage)
{
    const char* words[] = {"Text", "Label", "Texte"};
    for (uint8_t lang = 0; lang < 3; ++lang) {
        G.Language = lang;
        TText t;
        EXPECT_EQ(t.Text, QLatin1String(words[lang]));
        EXPECT_EQ(t.DisplayText, t.Text);
        EXPECT_EQ(t.Kind, kText);
        EXPECT_EQ(t.Font.height, 40);
        EXPECT_EQ(t.Font.name, QStringLiteral("Arial"));
        EXPECT_NEAR(t.Corners[3].Y - t.Corners[0].Y, 40, 1e-3);
    }
}

TEST_F(TextTest, MeasuresTheAdvancesOfTheMetricCompatibleFont)
{
    // Liberation Sans has Arial's advances: T 1251, e 1139, x 1024, t 569 of
    // 2048 units; its cell (Windows ascent + descent) is 1854 + 434 units.
    const double cell = 1854 + 434;
    const double advances = (1251 + 1139 + 1024 + 569) / cell * 100;
    const auto [w, h] = measure(QStringLiteral("Text"), 100);
    EXPECT_EQ(h, 100);
    // A, B and C are whole units each, as the Windows engine gives them.
    EXPECT_NEAR(w, advances, 4);
    const auto [w2, h2] = measure(QStringLiteral("Text"), 50);
    EXPECT_DOUBLE_EQ(w2, w / 2);
    EXPECT_EQ(h2, 50);
    // An empty text measures as one blank, never as nothing.
    EXPECT_GE(measure(QString(), 40).first, 1.0);
    // The descent of the stand-in font: 434 of 2288 units.
    EXPECT_EQ(pf::FontFace::find(QStringLiteral("Liberation Sans"), false, false)->metrics().descent, 19);
}

TEST_F(TextTest, SetTextAndFontStretchesTheBoxFromItsAnchorSide)
{
    const auto [w0, h0] = measure(QStringLiteral("AB"), 40);
    const auto [w1, h1] = measure(QStringLiteral("ABABAB"), 40);
    ASSERT_GT(w1, 2.5 * w0);
    const struct {
        int alignment;
        float x0;  // left edge after the change
    } cases[] = {{0, 100}, {1, float(100 + w0 / 2 - w1 / 2)}, {2, float(100 + w0 - w1)}};
    for (const auto& c : cases) {
        TText t;
        t.Alignment = c.alignment;
        t.SetTextAndFont(QStringLiteral("AB"), t.Font, c.alignment, 40);
        t.SetPosition({c.alignment == 2 ? float(100 + w0) : 100.0f, 100});
        expectCorners(t, {TFloatPoint{100, 100}, {float(100 + w0), 100}, {float(100 + w0), 140}, {100, 140}});
        const TFloatPoint anchor = t.GetAnchor();
        t.SetTextAndFont(QStringLiteral("ABABAB"), t.Font, c.alignment, 40);
        expectCorners(t, {TFloatPoint{c.x0, 100}, {float(c.x0 + w1), 100}, {float(c.x0 + w1), 140}, {c.x0, 140}}, 0.05);
        EXPECT_NEAR(t.GetAnchor().X, anchor.X, 0.05) << c.alignment;
        EXPECT_EQ(t.DisplayText, QStringLiteral("ABABAB"));
    }
    // A new height scales the box about its top edge first.
    TText t;
    t.SetPosition({0, 0});
    t.SetTextAndFont(t.Text, t.Font, 0, 80);
    EXPECT_EQ(t.Font.height, 80);
    EXPECT_NEAR(t.BoxHeight(), 80, 1e-3);
    EXPECT_NEAR(t.Corners[3].Y, 80, 1e-3);
}

TEST_F(TextTest, TransformsKeepTheHeightAndFollowShift)
{
    TText t;
    t.SetPosition({100, 100});
    const auto box = t.Corners;
    // Left-right without Shift: still readable, and left becomes right.
    t.MirrorH({0, 0});
    EXPECT_LT(t.Corners[0].X, t.Corners[1].X);
    EXPECT_FALSE(t.IsMirrored());
    EXPECT_EQ(t.Alignment, 2);
    EXPECT_NEAR(t.BoxHeight(), 40, 1e-3);
    {
        const pf::ScopedValue shift(G.ShiftHeld, uint8_t(1));
        TText m;
        m.SetPosition({100, 100});
        m.MirrorH({0, 0});
        EXPECT_GT(m.Corners[0].X, m.Corners[1].X);
        EXPECT_TRUE(m.IsMirrored());
        EXPECT_EQ(m.Alignment, 2);
        EXPECT_NEAR(m.BoxHeight(), 40, 1e-3);  // positive: the glyphs mirror, they do not flip

        // Rotating with Shift leaves the box, but marks it for new outlines.
        TText r;
        r.SetPosition({100, 100});
        r.OutlineDirty = false;
        const auto before = r.Corners;
        r.RotateAbout({0, 0}, std::numbers::pi / 2);
        EXPECT_EQ(r.Corners, before);
        EXPECT_TRUE(r.OutlineDirty);
        G.RotateTextsAlways = 1;
        r.RotateAbout({0, 0}, std::numbers::pi / 2);
        EXPECT_NE(r.Corners, before);
    }
    (void)box;
    // Scaled to almost nothing, a box keeps a width.
    TText s;
    s.SetPosition({10, 10});
    s.ScaleAbout({10, 10}, 1e-6, 1);
    EXPECT_GE(s.Corners[1].X - s.Corners[0].X, 0.09f);
    // Far beyond the largest height, it stops at 5000.
    TText big;
    big.SetPosition({0, 0});
    big.ScaleAbout({0, 0}, 500, 500);
    EXPECT_EQ(big.Font.height, 5000);
    EXPECT_NEAR(big.BoxHeight(), 5000, 0.5);
    // Shearing keeps the perpendicular height in the font height.
    TText sh;
    sh.SetPosition({0, 0});
    sh.ShearAbout({0, 40}, 0.5, 0);
    EXPECT_EQ(sh.Font.height, 40);
    EXPECT_NEAR(sh.Corners[0].X, -20, 1e-3);
}

TEST_F(TextTest, OldRecordsGetTheirBoxFromAnchorAndQuarterTurns)
{
    const auto [w, h] = measure(QStringLiteral("Hello"), 50);
    const struct {
        int version;
        int turns;
        bool rightByte;
        std::array<TFloatPoint, 4> want;
    } cases[] = {
        // Version 45: no alignment byte; one quarter turn reads upwards.
        {45, 1, false, {TFloatPoint{100, 201}, {100, float(201 - w)}, {float(100 + h), float(201 - w)}, {float(100 + h), 201}}},
        // Version 55: right-aligned, so the anchor is the right end.
        {55, 0, true, {TFloatPoint{float(100 - w), 201}, {100, 201}, {100, float(201 + h)}, {float(100 - w), float(201 + h)}}},
    };
    for (const auto& c : cases) {
        pf::BinaryWriter wr;
        writeBase(wr);
        wr.f32(100.4f);
        wr.f32(200.6f);
        counted(wr, "Hello");
        wr.i32(c.turns);
        wr.u8(5);
        QByteArray name("Arial");
        name.resize(20, 'x');
        wr.bytes(name);
        wr.u8(0);
        wr.i32(0x0000FF);
        wr.i32(50);
        if (c.version >= 50)
            wr.u8(c.rightByte);
        const pf::ScopedValue v(G.FileVersion, int32_t(c.version));
        pf::BinaryReader r(wr.data());
        TText t;
        t.IsLinkTarget = true;
        t.LoadFromStream(r);
        EXPECT_TRUE(r.atEnd()) << c.version;
        EXPECT_EQ(t.Text, QStringLiteral("Hello"));
        EXPECT_EQ(t.Alignment, c.rightByte ? 2 : 0);
        EXPECT_EQ(t.Font.color, 0x0000FF);
        EXPECT_FALSE(t.IsLinkTarget);
        expectCorners(t, c.want, 0.01);
    }
}

// A record of versions 60..69 for a box 300 x 50 at (10, 10).
QByteArray record6x(int version, bool withDisplay)
{
    pf::BinaryWriter wr;
    writeBase(wr);
    for (TFloatPoint p : {TFloatPoint{10, 10}, {310, 10}, {310, 60}, {10, 60}}) {
        wr.f32(p.X);
        wr.f32(p.Y);
    }
    counted(wr, "R1");
    counted(wr, "Arial");
    wr.u8(1);  // bold
    wr.i32(0);
    wr.i32(50);
    wr.u8(0);  // left
    wr.u8(0);  // no link target
    counted(wr, "");
    (void)version;
    if (withDisplay)
        counted(wr, "R1");
    return wr.data();
}

TEST_F(TextTest, RecordsBeforeVersion63TakeTheLegacyWidthCorrection)
{
    // The old width: the advances plus |A| and |C| of the first character.
    pf::FontFace* face = pf::FontFace::find(QStringLiteral("Liberation Sans"), true, false);
    ASSERT_TRUE(face);
    const pf::Glyph& r = face->glyph(U'R');
    const pf::Glyph& one = face->glyph(U'1');
    const double oldWidth = (std::nearbyint(r.advance) + std::nearbyint(one.advance) + std::abs(r.a) + std::abs(r.c)) * 0.5;
    TText probe;
    probe.Font.weight = 700;
    probe.Font.height = 50;
    probe.SetText(QStringLiteral("R1"));
    double w = 0, h = 0;
    probe.MeasureText(w, h);
    const double a = w / oldWidth;
    for (int version : {61, 62}) {
        const pf::ScopedValue v(G.FileVersion, int32_t(version));
        const QByteArray data = record6x(version, version >= 62);
        pf::BinaryReader rd(data);
        TText t;
        t.IsDesignatorLabel = true;  // labels carry their shown text from 62 on
        t.LoadFromStream(rd);
        EXPECT_TRUE(rd.atEnd()) << version;
        EXPECT_EQ(t.DisplayText, QStringLiteral("R1"));
        EXPECT_EQ(t.Font.weight, 700);
        expectCorners(t, {TFloatPoint{10, 10}, {float(10 + 300 * a), 10}, {float(10 + 300 * a), 60}, {10, 60}}, 0.01);
    }
}

TEST_F(TextTest, WritesVersion70AndReadsItBackUnchanged)
{
    TText t;
    t.SetTextAndFont(QStringLiteral("Gr\u00fc\u00dfe"), t.Font, 1, 55);
    t.SetPosition({12.5f, 30});
    t.IsLinkTarget = true;
    t.LinkTarget = QStringLiteral("Ziel");
    t.ExternalLink = QStringLiteral("http://example.org/");
    t.RotateAbout({0, 0}, 0.3);
    const QByteArray record = recordOf(t);
    TText back;
    readWhole(back, record);
    EXPECT_EQ(back.Text, t.Text);
    EXPECT_EQ(back.Alignment, 1);
    EXPECT_EQ(back.LinkTarget, t.LinkTarget);
    EXPECT_EQ(back.ExternalLink, t.ExternalLink);
    EXPECT_EQ(back.Corners, t.Corners);
    EXPECT_EQ(recordOf(back), record);
}

// Texts with placeholders are refitted when read and before they are
// written. A box too far out for a float to hold its fitted height (damaged
// files have them) is kept as it was; one at a usual place still takes the
// height, turned or not.
TEST_F(TextTest, ABoxThatCannotBeFittedIsWrittenBackAsRead)
{
    // Read, written, read and written again: the second save is the first.
    const auto expectStable = [](const QByteArray& record, bool designator) {
        TText t;
        t.IsDesignatorLabel = designator;
        readWhole(t, record);
        const QByteArray first = recordOf(t);
        TText back;
        back.IsDesignatorLabel = designator;
        readWhole(back, first);
        EXPECT_EQ(recordOf(back), first);
    };
    // The identifier label of a component in a form sheet as the fuzzer
    // found it: its shown text differs from the stored one, and widening its
    // box for it turned the box's height over, and the font height with it.
    expectStable(QByteArray::fromHex("6c610000000000000028ffffff006b0000000030c532000400fffe45696e730000000700000001fe30c5"
                                     "32000000fffe45696e730000000700000001000b0100000007000000000f00000000003b000000000000"
                                     "0000000000000000000000000000000000"),
                 true);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::array<TFloatPoint, 4> boxes[] = {
        {{{2.14748e9f, 0}, {2.14748e9f, 0}, {1.63312e16f, 1.59375f}, {1.63312e16f, 1.59375f}}},
        {{{0, 0}, {3e38f, 0}, {3e38f, 2e38f}, {0, 2e38f}}},
        {{{nan, 0}, {10, 0}, {10, 20}, {nan, 20}}},
        // So flat that scaling it to a unit's height overflows.
        {{{2.40609e-38f, 9.62965e-35f}, {0, 9.80909e-45f}, {0, 3.20897e-43f}, {0, 0}}},
        // Higher than an int holds: scaled to the clamped height it would
        // fall to nothing.
        {{{1.70227e25f, 6.09098e-39f}, {2.40609e-38f, 9.62965e-35f}, {0, 9.80909e-45f}, {1.4013e-45f, 3.20897e-43f}}},
    };
    for (const auto& box : boxes) {
        SCOPED_TRACE(box[2].X);
        TText t;
        t.SetText(QStringLiteral("Blatt <PAGENO>"));
        t.Corners = box;
        expectStable(recordOf(t), false);
    }
    // A box at a usual place still takes the height it is given, turned or not.
    for (const double turn : {0.0, 0.7, 2.1}) {
        TText t;
        t.SetTextAndFont(QStringLiteral("R12"), t.Font, 0, 40);
        t.SetPosition({8123.4f, 11877.7f});
        t.RotateAbout({0, 0}, turn);
        t.SetTextAndFont(t.Text, t.Font, 0, 35);
        EXPECT_EQ(t.RoundedHeight(), 35) << turn;
        EXPECT_NEAR(t.BoxHeight(), 35, 0.01) << turn;
        const QByteArray record = recordOf(t);
        TText back;
        readWhole(back, record);
        EXPECT_EQ(recordOf(back), record) << turn;
    }
}

TEST_F(TextTest, StringsLongerThanTheirFieldAreCut)
{
    TText t;
    t.SetText(QString(300, u'x'));
    t.LinkTarget = QString(400, u'y');
    TText back;
    readWhole(back, recordOf(t));
    EXPECT_EQ(back.Text, QString(255, u'x'));
    EXPECT_EQ(back.LinkTarget, QString(255, u'y'));
    // A stored length beyond a short string is a damaged file.
    pf::BinaryWriter bad;
    writeBase(bad);
    bad.zeros(32);
    bad.i32(256);
    bad.zeros(300);
    pf::BinaryReader rb(bad.data());
    EXPECT_THROW(TText().LoadFromStream(rb), pf::FormatError);
}

TEST_F(TextTest, UnknownFontsBecomeArialAndZeroHeightsOne)
{
    TText t;
    t.Font.name = QStringLiteral("No Such Face 42");
    t.Font.height = 0;
    TText back;
    readWhole(back, recordOf(t));
    EXPECT_EQ(back.Font.name, QStringLiteral("Arial"));
    EXPECT_EQ(back.Font.height, 1);
}

TEST_F(TextTest, HitsInsideTheBoxAndOnTheLinkTriangles)
{
    QImage image(400, 200, QImage::Format_RGB32);
    pf::Canvas canvas(image);
    TText t;
    t.SetPosition({100, 50});  // about 66 x 40
    EXPECT_TRUE(t.HitTest(canvas, 120, 70));
    EXPECT_FALSE(t.HitTest(canvas, 120, 95));
    EXPECT_FALSE(t.HitTest(canvas, 90, 70));
    const float right = t.Corners[1].X;
    EXPECT_FALSE(t.HitTest(canvas, int(right) + 8, 70));
    t.LinkTarget = QStringLiteral("x");
    EXPECT_TRUE(t.HitTest(canvas, int(right) + 8, 70));
    EXPECT_EQ(t.LinkPartAt(canvas, QPoint(int(right) + 8, 70)), 2);
    EXPECT_EQ(t.LinkPartAt(canvas, QPoint(120, 60)), 0);
    t.ExternalLink = QStringLiteral("file.pdf");
    EXPECT_EQ(t.LinkPartAt(canvas, QPoint(120, 87)), 3);
    EXPECT_GT(t.GetBounds(nullptr).Right, right + 10);
}

TEST_F(TextTest, EmptyTextShowsItsDottedBoxOnlyOnScreen)
{
    QImage image(200, 100, QImage::Format_RGB32);
    auto inked = [&] {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixel(x, y) != qRgb(255, 255, 255);
        return n;
    };
    TText t;
    t.SetText(QStringLiteral("  "));
    t.SetPosition({20, 20});
    for (uint8_t print : {0, 1}) {
        image.fill(Qt::white);
        const pf::ScopedValue p(G.PrintMode, print);
        pf::Canvas canvas(image);
        t.Draw(canvas);
        if (print)
            EXPECT_EQ(inked(), 0);
        else
            EXPECT_GT(inked(), 20);
    }
}

TEST_F(TextTest, SvgWritesPlainTextsAsTextAndShearedOrMirroredOnesAsOutlines)
{
    TText plain;
    plain.SetPosition({10, 10});
    TText sheared;
    sheared.SetPosition({10, 100});
    sheared.ShearAbout(sheared.Corners[3], 0.3, 0);
    TText mirrored;
    mirrored.SetPosition({10, 200});
    {
        const pf::ScopedValue shift(G.ShiftHeld, uint8_t(1));
        mirrored.MirrorH({40, 0});
    }
    TSVG a(500, 500, QStringLiteral("t")), b(500, 500, QStringLiteral("t")), c(500, 500, QStringLiteral("t"));
    plain.WriteSVG(a);
    sheared.WriteSVG(b);
    mirrored.WriteSVG(c);
    const QString sa = a.Lines.join(u'\n'), sb = b.Lines.join(u'\n'), sc = c.Lines.join(u'\n');
    EXPECT_TRUE(sa.contains(QStringLiteral("<text"))) << sa.toStdString();
    EXPECT_TRUE(sa.contains(QStringLiteral("\"Arial\""))) << sa.toStdString();
    EXPECT_TRUE(sa.contains(QStringLiteral(">Text</text>"))) << sa.toStdString();
    EXPECT_TRUE(sb.contains(QStringLiteral("<path"))) << sb.toStdString();
    EXPECT_FALSE(sb.contains(QStringLiteral("<text")));
    EXPECT_TRUE(sc.contains(QStringLiteral("<path"))) << sc.toStdString();
    EXPECT_NEAR(sheared.SvgSkew, -0.3, 1e-3);
}

}  // namespace

namespace {

// Upright texts blend cached glyph masks; a clip region sends the same text
// through the outline filler. Both must give the same picture but for a few
// edge pixels (the masks sit on quarter pixels).
TEST_F(TextTest, GlyphMasksAgreeWithTheOutlineFiller)
{
    for (double zoom : {0.5, 1.0, 3.0}) {
        const pf::ScopedValue zx(G.ZoomX, zoom), zy(G.ZoomY, zoom);
        TText t;
        t.SetTextAndFont(QStringLiteral("Quartz glyph & 0123"), t.Font, 0, 40);
        t.SetPosition({7.3f, 5.6f});
        t.Font.color = pf::rgbColor(200, 30, 60);
        QImage masks(900, 200, QImage::Format_RGB32), filled(900, 200, QImage::Format_RGB32);
        masks.fill(Qt::white);
        filled.fill(Qt::white);
        {
            pf::Canvas canvas(masks);
            t.Draw(canvas);
        }
        {
            pf::Canvas canvas(filled);
            canvas.selectClipRegion(pf::Region::rect(0, 0, 900, 200));
            t.Draw(canvas);
        }
        int inked = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 900; ++x)
                inked += masks.pixel(x, y) != qRgb(255, 255, 255);
        EXPECT_GT(inked, 100 * zoom * zoom) << zoom;
        EXPECT_LT(bt_test::differingPixels(masks, filled, 64), inked / 20 + 5) << zoom;
        EXPECT_TRUE(masks.pixel(QPoint(0, 0)) == qRgb(255, 255, 255));
    }
}

}  // namespace

namespace {

// What a document keeps of a typed text: Windows-1252 characters as they
// are, every other character (a surrogate pair counting as one) as "?".
TEST(DocumentText, LostCharactersAndTheStoredForm)
{
    const struct {
        QString typed, lost, stored;
    } cases[] = {
        {QStringLiteral("10k \u00b5F \u20ac \u00e9"), QString(), QStringLiteral("10k \u00b5F \u20ac \u00e9")},
        {QStringLiteral("5\u00b5F \u03a9"), QStringLiteral("\u03a9"), QStringLiteral("5\u00b5F ?")},
        {QStringLiteral("\u03a9\u2264\u03a9\u2126"), QStringLiteral("\u03a9\u2264\u2126"), QStringLiteral("????")},
        {QStringLiteral("a\U0001F600b\U0001F600"), QStringLiteral("\U0001F600"), QStringLiteral("a?b?")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LostCharacters(c.typed), c.lost) << c.typed.toStdString();
        EXPECT_EQ(StorableText(c.typed), c.stored) << c.typed.toStdString();
        EXPECT_TRUE(LostCharacters(StorableText(c.typed)).isEmpty());
    }
}

}  // namespace
