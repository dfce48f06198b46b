// The SVG writer: exact primitive lines, escaping, the head and saving.
#include "platform/errors.h"
#include "wirla/elements/svg_export.h"

#include "support/test_support.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace wirla;

namespace {

// Tests the SVG writer from single values up to saved files. A TSVG starts with its head in Lines,
// each drawing call appends to them, and the text is turned into bytes when it is output. Divisor
// and PointBuffer are shared state: the caller sets them before a drawing call, and they apply to
// the calls that follow. The expected strings are compared character for character, so even
// spacing counts.
TEST(Svg, ColorAttr)
{
    EXPECT_EQ(TSVG::ColorAttr(0x0000FF), QStringLiteral("\"rgb(255,0,0)\""));
    // The low byte is red: 0x56 is 86, 0x34 is 52 and 0x12 is 18. The negative value below comes
    // out as black.
    EXPECT_EQ(TSVG::ColorAttr(0x123456), QStringLiteral("\"rgb(86,52,18)\""));
    EXPECT_EQ(TSVG::ColorAttr(-1), QStringLiteral("\"rgb(0,0,0)\""));
}

TEST(Svg, FormatCoordTable)
{
    TSVG svg(10, 10, QString());
    const struct {
        int divisor;
        int64_t value;
        const char* text;
    } cases[] = {
        {1, 1234, "1234"}, {1, -7, "-7"},        {10, 5, "0.5"},      {10, -5, "-0.5"},  {100, 1234, "12.34"},
        {100, 1050, "10.50"}, {100, 0, "0.00"}, {1000, 7, "0.007"}, {1000, -12345, "-12.345"}, {7, 5, ""},
    };
    for (const auto& c : cases) {
        // The number of decimals follows the divisor and trailing zeros stay: 1050 over 100 is
        // 10.50. The minus sign must survive a whole part of zero, as in -5 over 10. A divisor of
        // 7 gives an empty string.
        svg.Divisor = c.divisor;
        EXPECT_EQ(svg.FormatCoord(c.value), QString::fromLatin1(c.text)) << c.value << "/" << c.divisor;
    }
}

TEST(Svg, PrimitiveLines)
{
    TSVG svg(100, 100, QString());
    svg.Divisor = 100;
    svg.PointBuffer = {{1050, 2000}, {0, -5}};
    // Width 0 is written as a stroke of 1. The call leaves the points in the buffer, so the next
    // polyline and the polygon draw the same two.
    svg.Polyline(2, 0, 0, 0x0000FF);
    svg.Polyline(2, 3, 1, 0);
    svg.Divisor = 1;
    // With the divisor back at 1 the same points come out undivided, 1050 instead of 10.50.
    svg.Polygon(2, 2, 5, 0xFF0000, 0x00FF00, true, false);
    svg.Circle(QPoint(10, 20), 6, 2, 0, 0, 0xFFFFFF, false, true);
    svg.Line(QPoint(1, 2), QPoint(3, 4), 0, 2);
    // From here to EndPath the calls build up one path element, which ends as a single entry in
    // Lines.
    svg.BeginPath(2, 6, 0, 0, true, true, QStringLiteral("style=\"x\""));
    svg.MoveTo(QPoint(1, 2));
    svg.PointBuffer = {{3, 4}, {5, 6}};
    svg.LineTo(2);
    svg.QuadTo(QPoint(7, 8), QPoint(9, 10));
    svg.CubicTo(QPoint(1, 2), QPoint(3, 4), QPoint(5, 6));
    // Written as radii 5 and 6, rotation 0, large-arc flag 1, sweep flag 0 and then the end point.
    svg.ArcTo(QPoint(11, 12), 5, 6, true);
    svg.ClosePath();
    svg.EndPath();
    svg.Text(10, 20, QStringLiteral("R&D <5µA>"), QStringLiteral("Arial"), 12, true, false, 0, 90, 1, 1.5);
    const QStringList expected = {
        R"~(<polyline points="10.50 20.00 0.00 -0.05" fill="none" stroke="rgb(255,0,0)" stroke-width="1" />)~",
        R"~(<polyline points="10.50 20.00 0.00 -0.05" fill="none" stroke="rgb(0,0,0)" stroke-width="3" stroke-dasharray="6,12" />)~",
        R"~(<polygon points="1050 2000 0 -5" fill="rgb(0,255,0)" stroke="none" stroke-width="2" stroke-dasharray="0,4" />)~",
        R"~(<circle cx="10" cy="20" r="6" fill="none" stroke="rgb(0,0,0)" stroke-width="2" />)~",
        R"~(<line x1="1" y1="2" x2="3" y2="4"  fill="none" stroke="rgb(0,0,0)" stroke-width="2" />)~",
        R"~(<path fill="rgb(0,0,0)" stroke="rgb(0,0,0)" stroke-width="2" stroke-dasharray="0,8" style="x" d=" M 1 2 L 3 4 5 6 Q 7 8 9 10 C 1 2 3 4 5 6 A 5 6 0 1 0 11 12 Z" />)~",
        R"~(<text x="10" y="20" font-family ="Arial" font-size ="12pt" font-weight="bold" font-style="normal" fill="rgb(0,0,0)" transform=" rotate(90.000) scale(1.000,1.500)">R&amp;D &#60;5&#181;A></text>)~",
    };
    // The head takes 17 lines, listed in HeadTitleAndEncoding, so the first drawn element is at
    // index 17. A changed head moves this offset. The assertion stops the test before the loop
    // could read past the end.
    ASSERT_EQ(svg.Lines.size(), 17 + expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_EQ(svg.Lines[17 + i], expected[i]);
    EXPECT_EQ(svg.Divisor, 1);  // the text restores the caller's divisor
}

TEST(Svg, DashArrays)
{
    EXPECT_EQ(TSVG::DashArray(0, 2), QStringLiteral("stroke-dasharray=\"none\""));
    // The pattern scales with the line width, the second argument: 8 and 5 times 3 give 24 and 15.
    EXPECT_EQ(TSVG::DashArray(2, 3), QStringLiteral("stroke-dasharray=\"24,15\""));
    EXPECT_EQ(TSVG::DashArray(3, 1), QStringLiteral("stroke-dasharray=\"2,4,8,4\""));
    EXPECT_EQ(TSVG::DashArray(4, 2), QStringLiteral("stroke-dasharray=\"4,8,4,8,16,8\""));
}

TEST(Svg, HeadTitleAndEncoding)
{
    TSVG svg(2105, 2970, QStringLiteral("Schaltplan <A&B> \"Ω\""));
    const QStringList head = {
        R"~(<?xml version="1.0" encoding="utf-8"?>)~",
        R"~(<!-- Created with "Wirla" (https://kelmora.example/wirla) -->)~",
        R"~(<svg version="1.1" baseProfile="full")~",
        R"~(xmlns="http://www.w3.org/2000/svg")~",
        R"~(width="210mm" height="297mm")~",
        R"~(viewBox="0 0 2105 2970">)~",
        QStringLiteral("<title>Schaltplan &#60;A&amp;B> \"Ω\"</title>"),
        "<defs>", R"~(<style type="text/css">)~", "<![CDATA[",
        "polyline {stroke-linecap:round; stroke-linejoin:round}",
        "polygon {stroke-linecap:round; stroke-linejoin:round}",
        "path {stroke-linecap:round; stroke-linejoin:round}",
        "circle {stroke-linecap:round; stroke-linejoin:round}",
        "]]>", "</style>", "</defs>",
    };
    // The size in millimetres is a tenth of the units without the fraction, 2105 giving 210, while
    // the viewBox keeps the full 2105. The closing tag is not among the lines.
    EXPECT_EQ(svg.Lines, head);
    svg.Text(0, 0, QStringLiteral("Ω\x01"), QStringLiteral("A\"rial"), 8, false, true, 0, 0, 1, 1);
    const QByteArray bytes = svg.ToUtf8();
    EXPECT_TRUE(bytes.contains("\xCE\xA9?</text>"));  // UTF-8, and no control character XML cannot hold
    // A bare quote in the font name would end the attribute early.
    EXPECT_TRUE(bytes.contains("font-family =\"A&quot;rial\""));
    EXPECT_TRUE(bytes.endsWith("</svg>\r\n"));
}

TEST(Svg, SavingTwiceKeepsTheDocumentOpen)
{
    QTemporaryDir dir;
    const QString a = dir.path() + QStringLiteral("/a.svg"), b = dir.path() + QStringLiteral("/b.svg");
    TSVG svg(100, 100, QStringLiteral("t"));
    svg.Circle(QPoint(5, 5), 2, 1, 0, 0, 0, false, true);
    svg.SaveToFile(a);
    // The closing tag goes into the output but not into the document, so a second save must give
    // the same bytes and later elements still land before the tag.
    svg.SaveToFile(b);
    EXPECT_EQ(bt_test::readAll(a), bt_test::readAll(b));
    svg.Circle(QPoint(9, 9), 2, 1, 0, 0, 0, false, true);
    svg.SaveToFile(b);
    const QByteArray second = bt_test::readAll(b);
    EXPECT_TRUE(second.endsWith("<circle cx=\"9\" cy=\"9\" r=\"2\" fill=\"none\" stroke=\"rgb(0,0,0)\" stroke-width=\"1\" />\r\n</svg>\r\n"));
    EXPECT_EQ(second.count("</svg>"), 1);
    // The folder does not exist, and the failed save must reach the caller as an exception.
    EXPECT_THROW(svg.SaveToFile(dir.path() + QStringLiteral("/missing/c.svg")), pf::IoError);
}

}  // namespace
