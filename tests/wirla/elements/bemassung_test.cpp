// Dimensions: the value text, the layout (arrows and text inside or out,
// leftward lines), the four kinds drawn, hit, mirrored, written as SVG and
// streamed. The drawing of the four kinds lands in <build>/test-output/.
#include "platform/scoped_value.h"
#include "tools/wirla_fixtures.h"
#include "wirla/elements/bemassung.h"
#include "wirla/elements/gruppe.h"
#include "wirla/elements/svg_export.h"

#include "support/test_support.h"

#include <QDir>
#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace wirla;

namespace {

class Dimension : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void TearDown() override
    {
        QLocale::setDefault(QLocale::c());
        ResetState();
    }
};

std::unique_ptr<TBemassung> linear(TFloatPoint p1, TFloatPoint p2, double offset = 0)
{
    auto d = std::make_unique<TBemassung>();
    d->P1 = p1;
    d->P2 = p2;
    d->Offset = offset;
    return d;
}

std::unique_ptr<TBemassung> angle(TFloatPoint vertex, double radius, double fromDeg, double toDeg)
{
    constexpr double k = std::numbers::pi / 180;
    auto d = std::make_unique<TBemassung>();
    d->DimKind = kDimAngle;
    d->Vertex = vertex;
    d->P1 = {float(vertex.X + radius * std::cos(fromDeg * k)), float(vertex.Y - radius * std::sin(fromDeg * k))};
    d->P2 = {float(vertex.X + radius * std::cos(toDeg * k)), float(vertex.Y - radius * std::sin(toDeg * k))};
    return d;
}

TEST_F(Dimension, ValueTexts)
{
    struct Case {
        double length;  // 0.1 mm
        int32_t decimals;
        double scale;
        bool decimalPoint;
        const char* expected;
    };
    const Case cases[] = {
        {250, 10, 1, false, "25"},      // one decimal place, shortest form
        {250, 100, 2, false, "50"},     // scale 2 with two decimal places
        {123.4, 10, 1, false, "12,3"},  // the system's decimal comma
        {123.4, 10, 1, true, "12.3"},   // unless the style asks for a point
        {123.4, 100, 1, false, "12,34"},
        {246, 0, 1, false, "25"},       // Decimals 0 counts as 1 (no division by zero)
        {246, 1, 1, false, "25"},
    };
    for (const Case& c : cases) {
        auto d = linear({100, 100}, {float(100 + c.length), 100});
        d->DimStyle.Decimals = c.decimals;
        d->DimStyle.DecimalPoint = c.decimalPoint;
        d->OnGetScale = [s = c.scale] { return s; };
        EXPECT_EQ(d->ValueString(), QString::fromLatin1(c.expected)) << c.length << " " << c.decimals;
        EXPECT_EQ(d->MeasuredValue, QString::fromLatin1(c.expected));
    }

    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    auto en = linear({0, 0}, {123.4f, 0});
    EXPECT_EQ(en->ValueString(), QStringLiteral("12.3"));

    // 200 degrees, not 160.
    auto a = angle({500, 500}, 200, 10, 210);
    EXPECT_EQ(a->ValueString(), QStringLiteral("200"));

    auto m = linear({0, 0}, {250, 0});
    m->AutoValue = 0;
    m->ManualValue = QStringLiteral("M6");
    m->Prefix = QStringLiteral("2x ");
    m->Suffix = QStringLiteral(" mm");
    m->Diameter = 1;
    m->UpdateValueText();
    EXPECT_EQ(m->ValueText.DisplayText, QStringLiteral("\u00D82x M6 mm"));
}

TEST_F(Dimension, ArrowsAndTextMoveOutsideWhenTheLineIsShort)
{
    auto d = linear({100, 100}, {600, 100}, 30);
    d->UpdateValueText();
    d->Layout();
    EXPECT_FALSE(d->ArrowsOutside);
    EXPECT_FALSE(d->TextOutside);
    EXPECT_EQ(d->ArrowTip1, (TFloatPoint{100, 70}));  // the offset lifts the line
    EXPECT_EQ(d->ExtEnd1, (TFloatPoint{100, 50}));    // 2 mm beyond it
    EXPECT_EQ(d->LineStart, d->ArrowTip1);

    const double w = d->ValueWidth, L = d->DimStyle.ArrowLength;
    auto arrows = linear({100, 100}, {float(100 + w + 2 * L - 5), 100});
    arrows->UpdateValueText();
    arrows->Layout();
    EXPECT_TRUE(arrows->ArrowsOutside);
    EXPECT_FALSE(arrows->TextOutside);
    EXPECT_FLOAT_EQ(arrows->LineStart.X, float(100 - 2 * L));

    auto text = linear({100, 100}, {float(100 + w + 5), 100});
    text->UpdateValueText();
    text->Layout();
    EXPECT_TRUE(text->ArrowsOutside);
    EXPECT_TRUE(text->TextOutside);
    EXPECT_LT(text->LineStart.X, float(100 - 2 * L - w + L));
}

TEST_F(Dimension, TextStaysUprightAndAboveTheLineBothWays)
{
    for (bool leftwards : {false, true}) {
        auto d = leftwards ? linear({700, 300}, {100, 300}) : linear({100, 300}, {700, 300});
        d->UpdateValueText();
        d->Layout();
        d->PlaceTexts();
        const auto& c = d->ValueText.Corners;
        SCOPED_TRACE(leftwards);
        // Reading direction left to right, top above bottom, all above the line.
        EXPECT_LT(c[0].X, c[1].X);
        EXPECT_LT(c[0].Y, c[3].Y);
        EXPECT_LT(std::max(c[2].Y, c[3].Y), 300.0f);
        // Centred on the line.
        EXPECT_NEAR((c[0].X + c[1].X) / 2, 400, 1);
    }
}

TEST_F(Dimension, KindsDrawTheirArrowsAndExtensionLines)
{
    auto radius = linear({100, 100}, {300, 100});
    radius->DimKind = kDimRadius;
    auto diameter = linear({100, 100}, {300, 100});
    diameter->DimKind = kDimDiameter;
    for (auto* d : {radius.get(), diameter.get()}) {
        d->UpdateValueText();
        d->Layout();
    }
    EXPECT_EQ(radius->ArrowHeads().size(), 1u);
    EXPECT_EQ(diameter->ArrowHeads().size(), 2u);
    // Arrow inside a long line: the head at P2 opens back towards P1.
    const auto head = diameter->ArrowHeads()[0];
    EXPECT_EQ(head[0], diameter->P2);
    EXPECT_LT(head[1].X, head[0].X);
    EXPECT_NEAR(head[0].X - head[1].X, 28 * std::cos(7.5 * std::numbers::pi / 180), 0.01);

    // No extension lines for radius and diameter: their drawing holds only
    // the dimension line's row of pixels (and the text above it).
    auto blank = [](TBemassung& d) {
        d.ValueText.FontColor = pf::clWhite;
        TElementList one;
        one.push_back(std::unique_ptr<TElement>(&d));
        QImage img = fixtures::Render(one, QSize(400, 200), 1);
        one[0].release();
        return img;
    };
    const QImage r = blank(*radius);
    EXPECT_EQ(r.pixel(100, 130), qRgb(255, 255, 255));
    auto lin = linear({100, 100}, {300, 100}, -30);
    const QImage l = blank(*lin);
    EXPECT_NE(l.pixel(100, 115), qRgb(255, 255, 255));  // the extension line from P1
}

TEST_F(Dimension, AngleOver180IsMeasuredAndExportedWithTheLargeArc)
{
    auto d = angle({500, 500}, 200, 10, 210);
    EXPECT_NEAR(d->Angle(), 200, 1e-3);
    TSVG svg(1000, 1000, QStringLiteral("a"));
    d->WriteSVG(svg);
    const QString text = svg.Lines.join(u'\n');
    EXPECT_TRUE(text.contains(QStringLiteral(" 0 1 0 "))) << text.toStdString();
    auto small = angle({500, 500}, 200, 10, 70);
    TSVG svg2(1000, 1000, QStringLiteral("a"));
    small->WriteSVG(svg2);
    EXPECT_TRUE(svg2.Lines.join(u'\n').contains(QStringLiteral(" 0 0 0 ")));
}

TEST_F(Dimension, TransformsKeepTheLayoutSound)
{
    auto d = linear({100, 100}, {500, 100}, 40);
    d->HandlePoint = {300, 60};
    d->MirrorH({300, 0});
    // P1 and P2 swap: the line still runs rightwards and the offset side stays.
    EXPECT_EQ(d->P1, (TFloatPoint{100, 100}));
    EXPECT_EQ(d->P2, (TFloatPoint{500, 100}));
    EXPECT_NEAR(d->Offset, 40, 1e-4);

    // Shift plays no part for dimensions.
    const pf::ScopedValue shift(G.ShiftHeld, uint8_t(1));
    d->RotateAbout({100, 100}, std::numbers::pi / 2);
    EXPECT_NEAR(d->P2.X, 100, 1e-3);
    EXPECT_NEAR(d->P2.Y, 500, 1e-3);

    // Scaled to a point: P2 moves away so the direction stays defined.
    d->ScaleAbout({100, 100}, 0, 0);
    EXPECT_EQ(d->P2, (TFloatPoint{101, 101}));

    auto a = angle({0, 0}, 200, 0, 90);
    a->P2 = {0, -300};
    a->MatchLegLength(0);
    EXPECT_NEAR(a->P2.Y, -200, 1e-3);
}

TEST_F(Dimension, HiddenDimensionsCannotBeHitOrSelected)
{
    QImage image(400, 300, QImage::Format_RGB32);
    pf::Canvas canvas(image);
    auto d = linear({100, 100}, {300, 100}, 30);
    EXPECT_TRUE(d->HitTest(canvas, 200, 70));    // on the dimension line
    EXPECT_TRUE(d->HitTest(canvas, 100, 85));    // on an extension line
    EXPECT_FALSE(d->HitTest(canvas, 200, 200));  // far below
    const pf::ScopedValue hide(G.ShowDimensions, uint8_t(0));
    EXPECT_FALSE(d->HitTest(canvas, 200, 70));
    EXPECT_EQ(d->DeviceRect(canvas), TIntRect{});
    d->SetSelected(true);
    EXPECT_FALSE(d->Selected);
}

TEST_F(Dimension, RecordRoundTripsAndDamageIsRefused)
{
    TElementList list;
    auto d = linear({10.5f, 20}, {300, 40}, -12.25);
    d->Prefix = QStringLiteral("ca. ");
    d->Suffix = QStringLiteral("mm");
    d->UpperTolerance.SetText(QStringLiteral("+0,1"));
    d->DimStyle.Decimals = 100;
    d->DimStyle.DimLineColor = 0x0000FF;
    list.push_back(std::move(d));
    list.push_back(angle({500, 500}, 200, 10, 210));
    const QByteArray bytes = fixtures::WriteStream(list);
    const TElementList back = fixtures::ReadStream(bytes);
    ASSERT_EQ(back.size(), 2u);
    const auto& r = static_cast<const TBemassung&>(*back[0]);
    EXPECT_EQ(r.P1, (TFloatPoint{10.5f, 20}));
    EXPECT_EQ(r.Offset, -12.25);
    EXPECT_EQ(r.Prefix, QStringLiteral("ca. "));
    EXPECT_EQ(r.UpperTolerance.Text, QStringLiteral("+0,1"));
    EXPECT_EQ(r.DimStyle.Decimals, 100);
    EXPECT_EQ(r.DimStyle.DimLineColor, 0x0000FF);
    EXPECT_EQ(static_cast<const TBemassung&>(*back[1]).DimKind, kDimAngle);
    EXPECT_EQ(fixtures::WriteStream(back), bytes);

    // A prefix claiming 21 characters cannot be a 20-character field.
    TElementList one;
    auto p = linear({0, 0}, {100, 0});
    p->Prefix = QStringLiteral("12345678901234567890");
    one.push_back(std::move(p));
    QByteArray damaged = fixtures::WriteStream(one);
    const QByteArray field = QByteArray("\x14\0\0\0\x14", 5) + "12345678901234567890";
    const qsizetype at = damaged.indexOf(field);
    ASSERT_GT(at, 0);
    damaged[at] = 21;
    EXPECT_THROW(fixtures::ReadStream(damaged), pf::FormatError);
    EXPECT_THROW(fixtures::ReadStream(bytes.left(bytes.size() - 3)), pf::FormatError);
}

// A dimension record as versions before 70 wrote it. Version 55: each text
// has an anchor, the text, quarter turns, a 21-byte font name, style,
// colour, height and the right-aligned byte. Version 63: corners, the text,
// font name, style, colour, height, a right-aligned byte, the link fields
// without the external link, and the shown text of a placeholder text.
QByteArray oldRecord(int version)
{
    pf::BinaryWriter w;
    TBemassung proto;
    proto.WriteBase(w);
    for (int i = 0; i < 3; ++i) {
        const QString text = i == 0 ? QStringLiteral("x") : i == 1 ? QStringLiteral("<P>") : QString();
        proto.WriteBase(w);
        if (version < 60) {
            w.f32(10.4f);
            w.f32(20.6f);
            WriteCountedString(w, text, 255);
            w.i32(1);
            w.u8(5);
            w.bytes(QByteArray("Arial", 5));
            w.zeros(15);
        } else {
            for (float v : {10.f, 20.f, 30.f, 20.f, 30.f, 50.f, 10.f, 50.f})
                w.f32(v);
            WriteCountedString(w, text, 255);
            WriteCountedString(w, QStringLiteral("Arial"), 255);
        }
        w.u8(1);
        w.i32(0x808080);
        w.i32(32);
        w.u8(0);
        if (version >= 60) {
            w.u8(0);
            WriteCountedString(w, QString(), 255);
            if (version >= 62 && i == 1)
                WriteCountedString(w, QStringLiteral("7"), 255);
        }
    }
    w.u8(kDimLinear);
    for (float v : {0.f, 0.f, 250.f, 0.f, 0.f, 0.f, 0.f, 0.f})
        w.f32(v);
    w.f64(10);
    w.u8(0);
    w.u8(1);
    for (int i = 0; i < 3; ++i)
        WriteCountedString(w, QString(), 20);
    for (int v : {15, 28, 0x808080, 0x808080})
        w.i32(v);
    w.u8(0);
    w.i32(10);
    return w.data();
}

TEST_F(Dimension, OldTextRecordsAreRead)
{
    for (int version : {55, 63}) {
        SCOPED_TRACE(version);
        const QByteArray record = oldRecord(version);
        const pf::ScopedValue v(G.FileVersion, version);
        pf::BinaryReader r(record);
        TBemassung d;
        d.LoadFromStream(r);
        EXPECT_TRUE(r.atEnd());
        EXPECT_EQ(d.ValueText.Text, QStringLiteral("x"));
        EXPECT_EQ(d.ValueText.Corners[0], version < 60 ? (TFloatPoint{10, 21}) : (TFloatPoint{10, 20}));
        EXPECT_EQ(d.ValueText.FontStyle, 1);
        EXPECT_EQ(d.UpperTolerance.DisplayText, version < 60 ? QStringLiteral("<P>") : QStringLiteral("7"));
        EXPECT_EQ(d.ValueString(), QStringLiteral("25"));
    }
}

TEST_F(Dimension, FourKindsDrawn)
{
    TElementList list;
    list.push_back(linear({100, 150}, {600, 150}, 60));             // linear, rightwards
    list.push_back(linear({600, 330}, {100, 330}, -40));            // linear, leftwards
    list.push_back(linear({750, 150}, {800, 150}, 40));             // short: arrows and text outside
    auto r = linear({1050, 400}, {1250, 300});
    r->DimKind = kDimRadius;
    list.push_back(std::move(r));
    auto dia = linear({900, 600}, {1300, 600});
    dia->DimKind = kDimDiameter;
    dia->Diameter = 1;
    list.push_back(std::move(dia));
    list.push_back(angle({200, 850}, 300, 0, 60));
    list.push_back(angle({700, 800}, 180, 20, 220));
    list.push_back(angle({1100, 850}, 60, 0, 40));                  // small angle: arrows outside
    for (auto& e : list) {
        // Black, so that thin lines survive the comparison below.
        auto& d = static_cast<TBemassung&>(*e);
        d.DimStyle.HelperLineColor = d.DimStyle.DimLineColor = d.ValueText.FontColor = pf::clBlack;
    }
    const QImage image = fixtures::Render(list, QSize(1400, 1000), 1);
    const QString dir = QStringLiteral(BT_BIN_DIR "/../test-output");
    QDir().mkpath(dir);
    ASSERT_TRUE(image.save(dir + QStringLiteral("/wirla_dimensions.png")));
    // Something of every dimension is on the picture: grey lines near each.
    auto inked = [&](int x0, int y0, int x1, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (image.pixel(x, y) != qRgb(255, 255, 255))
                    return true;
        return false;
    };
    EXPECT_TRUE(inked(340, 80, 360, 95));    // the rightward line 6 mm above its points
    EXPECT_TRUE(inked(340, 285, 360, 295));  // the leftward one: its negative offset, turned, lifts it too
    EXPECT_TRUE(inked(690, 100, 745, 115));  // the short one's outside arrow
    TSVG svg(1400, 1000, QStringLiteral("dims"));
    for (const auto& e : list)
        e->WriteSVG(svg);
    const QString svgFile = dir + QStringLiteral("/wirla_dimensions.svg");
    bt_test::writeAll(svgFile, svg.ToUtf8());
    const bt_test::ProcessRun lint = bt_test::runProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), svgFile});
    EXPECT_EQ(lint.exitCode, 0) << lint.err.toStdString();

    // rsvg-convert draws the SVG as we draw the page: compared at a quarter
    // of the size, so that smoothed and hard edges agree.
    const QString png = dir + QStringLiteral("/wirla_dimensions_rsvg.png");
    const bt_test::ProcessRun rsvg = bt_test::runProgram(
        QStringLiteral("rsvg-convert"), {QStringLiteral("-b"), QStringLiteral("white"), QStringLiteral("-w"),
                                         QStringLiteral("1400"), QStringLiteral("-h"), QStringLiteral("1000"),
                                         QStringLiteral("-o"), png, svgFile});
    ASSERT_EQ(rsvg.exitCode, 0) << rsvg.err.toStdString();
    auto quarter = [](const QImage& i) {
        return i.convertToFormat(QImage::Format_RGB32).scaled(350, 250, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    };
    const int diff = bt_test::differingPixels(quarter(image), quarter(QImage(png)), 32);
    // About 440 pixels differ (text placed a pixel apart, lines on a pixel
    // edge in the SVG); two missing dimensions add about 340.
    EXPECT_LT(diff, 520) << diff;
    list.erase(list.begin() + 6);
    list.erase(list.begin());
    const int without = bt_test::differingPixels(quarter(fixtures::Render(list, image.size(), 1)), quarter(QImage(png)), 32);
    EXPECT_GT(without, 700) << without;
}

}  // namespace

namespace {

// The dimension seeds of the fuzz target (see PictureSeeds.Write).
TEST(DimensionSeeds, Write)
{
    const QString folder = qEnvironmentVariable("BT_WRITE_SEEDS");
    if (folder.isEmpty())
        GTEST_SKIP() << "set BT_WRITE_SEEDS to the corpus folder";
    TElementList list;
    auto l = linear({10, 30}, {200, 30}, 15);
    l->UpperTolerance.SetText(QStringLiteral("+0.1"));
    l->LowerTolerance.SetText(QStringLiteral("-0.2"));
    l->Prefix = QStringLiteral("L=");
    list.push_back(std::move(l));
    auto r = linear({50, 100}, {90, 60});
    r->DimKind = kDimRadius;
    list.push_back(std::move(r));
    list.push_back(angle({100, 200}, 80, 10, 250));
    bt_test::writeAll(folder + QStringLiteral("/dimension_v70.bin"), QByteArray(1, '\0') + fixtures::WriteStream(list));
    // Selector 4 reads as version 55.
    bt_test::writeAll(folder + QStringLiteral("/dimension_v55.bin"),
                      QByteArray(1, '\4') + QByteArray("\0\0\0\0", 4) + char(kBemassung) + oldRecord(55));
    // Selector 1 reads as version 63.
    bt_test::writeAll(folder + QStringLiteral("/dimension_v63.bin"),
                      QByteArray(1, '\1') + QByteArray("\0\0\0\0", 4) + char(kBemassung) + oldRecord(63));
}

}  // namespace
