#pragma once
// TSVG: an SVG document built line by line. Elements append their markup
// through the primitives below; coordinates are integers printed through the
// coordinate divisor (1 = whole units, 10/100/1000 = one to three decimals).
// All lengths are page units (0.1 mm): the view box is the page size.
#include "platform/color.h"

#include <QPoint>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace wirla {

using pf::TColor;

class TSVG {
public:
    TSVG(int width, int height, const QString& title);

    QStringList Lines;
    QString PathText;
    // Callers fill it before Polyline, Polygon or LineTo; it grows with the
    // element, so no element is too large for it.
    std::vector<QPoint> PointBuffer;
    int Divisor = 1;

    // Writes the document with its closing tag as UTF-8 (lines ended by
    // CR LF) through a temporary file; the document stays open for more
    // elements. Throws pf::IoError.
    void SaveToFile(const QString& fileName);
    // The bytes SaveToFile writes.
    QByteArray ToUtf8() const;

    static QString ColorAttr(TColor color);
    QString FormatCoord(int64_t value) const;
    static QString DashArray(int pattern, int w);
    // Markup-safe text: the characters of the escaping table as character
    // references, and everything XML reserves.
    static QString EscapeText(const QString& text);

    void Line(QPoint p1, QPoint p2, TColor color, int width);
    void Polyline(int count, int width, int pattern, TColor color);
    void Polygon(int count, int width, int pattern, TColor penColor, TColor fillColor, bool filled, bool outlined);
    void Circle(QPoint center, int radius, int width, int pattern, TColor penColor, TColor fillColor, bool filled,
                bool outlined);
    void Text(int x, int y, const QString& text, const QString& fontName, int size, bool bold, bool italic,
              TColor color, double angle, double scaleX, double scaleY);

    void BeginPath(int width, int pattern, TColor penColor, TColor fillColor, bool filled, bool outlined,
                   const QString& extra = QString());
    void MoveTo(QPoint p);
    void LineTo(int count);
    void QuadTo(QPoint c, QPoint p);
    void CubicTo(QPoint c1, QPoint c2, QPoint p);
    void ArcTo(QPoint p, int rx, int ry, bool large);
    void ClosePath();
    void EndPath();

private:
    // Appends the value as FormatCoord writes it.
    void appendCoord(QString& out, int64_t value) const;
    QString points(int count) const;
    QString xy(QPoint p) const;
    static QString strokeWidth(int w);
    static QString fillStroke(TColor penColor, TColor fillColor, bool filled, bool outlined);
    static QString dash(int pattern, int w);
};

// A float coordinate times the divisor, rounded (far-away values clamp).
int SvgValue(double v, int divisor);
QPoint SvgPoint(double x, double y, int divisor);

}  // namespace wirla
