// TSVG: an SVG document built line by line from the elements' primitives.
#include "wirla/elements/svg_export.h"

#include "platform/numeric.h"
#include "platform/save_file.h"

#include <algorithm>
#include <cstdlib>

namespace wirla {

namespace {
// Our own address, named in the head comment of every exported picture.
const QString kMakerAddress = QStringLiteral("https://kelmora.example/wirla");

// Characters XML 1.0 cannot hold at all.
bool xmlAllowed(char32_t c)
{
    // Surrogates (0xD800 to 0xDFFF), 0xFFFE and 0xFFFF fall between the ranges, as do all control
    // characters below 0x20 except tab, line feed and carriage return.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Attribute-safe: what EscapeText does, plus the quote that delimits it.
QString escapeAttr(const QString& s) { return TSVG::EscapeText(s).replace(u'"', QStringLiteral("&quot;")); }
}  // namespace

// The result is an integer that carries the decimals: 1.234 with divisor 100 becomes 123, which
// FormatCoord writes as 1.23. That only works when the TSVG's Divisor is the same number.
int SvgValue(double v, int divisor) { return num::rndClamp(v * divisor); }
QPoint SvgPoint(double x, double y, int divisor) { return QPoint(SvgValue(x, divisor), SvgValue(y, divisor)); }

TSVG::TSVG(int width, int height, const QString& title)
{
    // The svg element stays open here; ToUtf8 adds its end tag. Width and height are in 0.1 mm,
    // and the integer division drops the remainder: 2105 gives "210mm", while the viewBox keeps
    // 2105.
    Lines << QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>")
          << QStringLiteral("<!-- Created with \"Wirla\" (%1) -->").arg(kMakerAddress)
          << QStringLiteral("<svg version=\"1.1\" baseProfile=\"full\"")
          << QStringLiteral("xmlns=\"http://www.w3.org/2000/svg\"")
          << QStringLiteral("width=\"%1mm\" height=\"%2mm\"").arg(width / 10).arg(height / 10)
          << QStringLiteral("viewBox=\"0 0 %1 %2\">").arg(width).arg(height)
          << QStringLiteral("<title>%1</title>").arg(EscapeText(title)) << QStringLiteral("<defs>")
          << QStringLiteral("<style type=\"text/css\">") << QStringLiteral("<![CDATA[")
          << QStringLiteral("polyline {stroke-linecap:round; stroke-linejoin:round}")
          << QStringLiteral("polygon {stroke-linecap:round; stroke-linejoin:round}")
          << QStringLiteral("path {stroke-linecap:round; stroke-linejoin:round}")
          << QStringLiteral("circle {stroke-linecap:round; stroke-linejoin:round}") << QStringLiteral("]]>")
          << QStringLiteral("</style>") << QStringLiteral("</defs>");
}

QByteArray TSVG::ToUtf8() const
{
    // Counts the exact length in advance: 8 for the end tag with its line break, and 2 for the
    // line break after each line.
    qsizetype size = 8;
    for (const QString& l : Lines)
        size += l.size() + 2;
    QString all;
    all.reserve(size);
    for (const QString& l : Lines) {
        all += l;
        all += QLatin1StringView("\r\n");
    }
    // The end tag goes into the result and not into Lines, so elements can still be added and the
    // text produced again.
    all += QLatin1StringView("</svg>\r\n");
    return all.toUtf8();
}

void TSVG::SaveToFile(const QString& fileName) { pf::saveFileAtomically(fileName, ToUtf8()); }

// The quotes are part of the result, so callers put it directly after "fill=" or "stroke=".
// Negative colours are written as black.
QString TSVG::ColorAttr(TColor color)
{
    if (color < 0)
        color = 0;
    return QStringLiteral("\"rgb(%1,%2,%3)\"").arg(pf::redOf(color)).arg(pf::greenOf(color)).arg(pf::blueOf(color));
}

QString TSVG::FormatCoord(int64_t value) const
{
    QString out;
    appendCoord(out, value);
    return out;
}

// Writes the integer with a decimal point placed by Divisor, using integer arithmetic alone, so
// neither rounding nor the locale can change the digits. With Divisor 100, -1234 becomes "-12.34".
// A Divisor other than 1, 10, 100 or 1000 appends nothing.
void TSVG::appendCoord(QString& out, int64_t value) const
{
    int d;
    switch (Divisor) {
    case 1: d = 0; break;
    case 10: d = 1; break;
    case 100: d = 2; break;
    case 1000: d = 3; break;
    default: return;
    }
    // Digits least significant first, padded so that one stands before the point.
    char digits[24];
    int k = 0;
    // Negating in unsigned arithmetic also gives the right magnitude for the smallest int64, whose
    // positive counterpart does not fit the signed type.
    uint64_t u = value < 0 ? 0 - uint64_t(value) : uint64_t(value);
    do {
        digits[k++] = char('0' + u % 10);
        u /= 10;
    } while (u != 0);
    // For value 5 and Divisor 100 this pads the digits to three, so the output is "0.05".
    while (k < d + 1)
        digits[k++] = '0';
    char buf[32];
    int n = 0;
    if (value < 0)
        buf[n++] = '-';
    for (int i = k - 1; i >= 0; --i) {
        buf[n++] = digits[i];
        if (d > 0 && i == d)
            buf[n++] = '.';
    }
    out.append(QLatin1StringView(buf, n));
}

// The dash lengths are multiples of the stroke width, so a pattern keeps its look at every width:
// pattern 2 at width 3 gives "24,15".
QString TSVG::DashArray(int pattern, int w)
{
    auto list = [w](std::initializer_list<int> f) {
        QStringList s;
        for (int k : f)
            s << QString::number(int64_t(k) * w);
        return QStringLiteral("stroke-dasharray=\"%1\"").arg(s.join(u','));
    };
    switch (pattern) {
    case 1: return list({2, 4});
    case 2: return list({8, 5});
    case 3: return list({2, 4, 8, 4});
    case 4: return list({2, 4, 2, 4, 8, 4});
    // Dashes of length zero are visible only through their line caps, which turn them into dots.
    case 5: return list({0, 2});
    case 6: return list({0, 4});
    default: return QStringLiteral("stroke-dasharray=\"none\"");
    }
}

QString TSVG::EscapeText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    // Goes through whole code points, so a surrogate pair is judged as one character. A single
    // pass also keeps the "&" of an inserted reference from being escaped again.
    for (char32_t c : text.toUcs4()) {
        switch (c) {
        case u'&': out += QStringLiteral("&amp;"); continue;
        case u'<': out += QStringLiteral("&#60;"); continue;
        // These letters and signs are written as numeric references, for example 0xE4 as "&#228;";
        // other permitted characters stay as they are.
        case 0xC4: case 0xD6: case 0xDC: case 0xE4: case 0xF6: case 0xFC: case 0xDF:
        case 0xB5: case 0x20AC: case 0xA7: case 0xA9: case 0xB0: case 0xD8:
            out += QStringLiteral("&#%1;").arg(uint(c));
            continue;
        default: break;
        }
        if (!xmlAllowed(c))
            out += u'?';
        else
            out += QString::fromUcs4(&c, 1);
    }
    return out;
}

QString TSVG::xy(QPoint p) const
{
    QString out;
    appendCoord(out, p.x());
    out += u' ';
    appendCoord(out, p.y());
    return out;
}

QString TSVG::points(int count) const
{
    // A count beyond the buffer is cut to its size, and a negative one gives an empty list.
    count = std::clamp(count, 0, int(PointBuffer.size()));
    QString s;
    s.reserve(count * 14);
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            s += u' ';
        appendCoord(s, PointBuffer[size_t(i)].x());
        s += u' ';
        appendCoord(s, PointBuffer[size_t(i)].y());
    }
    return s;
}

// SVG paints nothing for a stroke of width 0, so such a pen is written with width 1.
QString TSVG::strokeWidth(int w) { return QStringLiteral("stroke-width=\"%1\"").arg(w == 0 ? 1 : w); }

QString TSVG::fillStroke(TColor penColor, TColor fillColor, bool filled, bool outlined)
{
    return (filled ? QStringLiteral("fill=") + ColorAttr(fillColor) : QStringLiteral("fill=\"none\"")) + u' ' +
           (outlined ? QStringLiteral("stroke=") + ColorAttr(penColor) : QStringLiteral("stroke=\"none\""));
}

// Starts with a space because it is appended directly to another attribute. Width 0 counts as 1,
// as in strokeWidth; otherwise all dash lengths would be 0.
QString TSVG::dash(int pattern, int w) { return pattern > 0 ? u' ' + DashArray(pattern, w == 0 ? 1 : w) : QString(); }

void TSVG::Line(QPoint p1, QPoint p2, TColor color, int width)
{
    Lines << QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\"  fill=\"none\" stroke=%5 %6 />")
                 .arg(FormatCoord(p1.x()), FormatCoord(p1.y()), FormatCoord(p2.x()), FormatCoord(p2.y()),
                      ColorAttr(color), strokeWidth(width));
}

// The first `count` entries of PointBuffer are the vertices; the caller fills the buffer
// beforehand.
void TSVG::Polyline(int count, int width, int pattern, TColor color)
{
    Lines << QStringLiteral("<polyline points=\"%1\" fill=\"none\" stroke=%2 %3%4 />")
                 .arg(points(count), ColorAttr(color), strokeWidth(width), dash(pattern, width));
}

void TSVG::Polygon(int count, int width, int pattern, TColor penColor, TColor fillColor, bool filled, bool outlined)
{
    Lines << QStringLiteral("<polygon points=\"%1\" %2 %3%4 />")
                 .arg(points(count), fillStroke(penColor, fillColor, filled, outlined), strokeWidth(width),
                      dash(pattern, width));
}

void TSVG::Circle(QPoint center, int radius, int width, int pattern, TColor penColor, TColor fillColor, bool filled,
                  bool outlined)
{
    Lines << QStringLiteral("<circle cx=\"%1\" cy=\"%2\" r=\"%3\" %4 %5%6 />")
                 .arg(FormatCoord(center.x()), FormatCoord(center.y()), FormatCoord(radius),
                      fillStroke(penColor, fillColor, filled, outlined), strokeWidth(width), dash(pattern, width));
}

// In SVG the transform also acts on the x and y attributes, so the position has to be given in the
// rotated and scaled coordinate system.
void TSVG::Text(int x, int y, const QString& text, const QString& fontName, int size, bool bold, bool italic,
                TColor color, double angle, double scaleX, double scaleY)
{
    const QString px = FormatCoord(x), py = FormatCoord(y);
    const int saved = Divisor;
    // Angle and scales are written with three decimals whatever the drawing's Divisor is. The
    // position was therefore formatted before the switch, and the old value returns right after.
    Divisor = 1000;
    const QString a = FormatCoord(SvgValue(angle, 1000)), sx = FormatCoord(SvgValue(scaleX, 1000)),
                  sy = FormatCoord(SvgValue(scaleY, 1000));
    Divisor = saved;
    Lines << QStringLiteral("<text x=\"%1\" y=\"%2\" font-family =\"%3\" font-size =\"%4pt\" font-weight=\"%5\" "
                            "font-style=\"%6\" fill=%7 transform=\" rotate(%8) scale(%9,%10)\">%11</text>")
                 .arg(px, py, escapeAttr(fontName), QString::number(size),
                      bold ? QStringLiteral("bold") : QStringLiteral("normal"),
                      italic ? QStringLiteral("italic") : QStringLiteral("normal"), ColorAttr(color), a, sx)
                 .arg(sy, EscapeText(text));
}

// Starts a path in PathText. The move, line, curve and arc calls append to it, and EndPath stores
// it in Lines. Only one path can be open: a second BeginPath before EndPath drops the first.
void TSVG::BeginPath(int width, int pattern, TColor penColor, TColor fillColor, bool filled, bool outlined,
                     const QString& extra)
{
    PathText = QStringLiteral("<path %1 %2%3%4 d=\"")
                   .arg(fillStroke(penColor, fillColor, filled, outlined), strokeWidth(width), dash(pattern, width),
                        extra.isEmpty() ? QString() : u' ' + extra);
}

void TSVG::MoveTo(QPoint p) { PathText += QStringLiteral(" M ") + xy(p); }

// Takes its points from the front of PointBuffer, which the caller sets before each call.
void TSVG::LineTo(int count)
{
    PathText += QStringLiteral(" L");
    if (count > 0)
        PathText += u' ' + points(count);
}

void TSVG::QuadTo(QPoint c, QPoint p) { PathText += QStringLiteral(" Q ") + xy(c) + u' ' + xy(p); }

void TSVG::CubicTo(QPoint c1, QPoint c2, QPoint p)
{
    // The coordinates are written as they are, without Divisor, so paths with cubic curves use
    // Divisor 1.
    PathText += QStringLiteral(" C %1 %2 %3 %4 %5 %6").arg(c1.x()).arg(c1.y()).arg(c2.x()).arg(c2.y()).arg(p.x()).arg(p.y());
}

void TSVG::ArcTo(QPoint p, int rx, int ry, bool large)
{
    // The axis rotation and the sweep flag are fixed at 0, so arcs run counter-clockwise on the
    // screen; to go the other way, a caller swaps start and end.
    PathText += QStringLiteral(" A %1 %2 0 %3 0 %4").arg(FormatCoord(rx), FormatCoord(ry), large ? u"1" : u"0", xy(p));
}

void TSVG::ClosePath() { PathText += QStringLiteral(" Z"); }

void TSVG::EndPath()
{
    PathText += QStringLiteral("\" />");
    Lines << PathText;
    PathText.clear();
}

}  // namespace wirla
