#pragma once
// Page geometry of the schematic editor: float points and rectangles in
// 0.1 mm (y downwards), their conversion to device pixels, the point
// transforms every element kind uses, the 16.16 fixed-point helpers of the
// text outlines, and the natural name order.
#include <QByteArray>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace wirla {

struct TFloatPoint {
    float X = 0;
    float Y = 0;
    bool operator==(const TFloatPoint&) const = default;
};

struct TFloatRect {
    float Left = 0;
    float Top = 0;
    float Right = 0;
    float Bottom = 0;
    bool operator==(const TFloatRect&) const = default;
};

// Integer coordinates are kept within +-kFarCoord, far beyond any page, so
// that tolerances added to them cannot overflow.
constexpr int kFarCoord = 1 << 29;

// ---- conversions (rounding half to even; far-away values clamp to +-kFarCoord)
// GDI's rectangle: left, top, right, bottom (right and bottom exclusive
// where a figure or region is built from it).
struct TIntRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const TIntRect&) const = default;
};
// The smallest rectangle holding both.
template <class Rect>
Rect BoundsUnion(const Rect& a, const Rect& b)
{
    return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right), std::max(a.Bottom, b.Bottom)};
}
// Rounded half to even and kept within +-kFarCoord (NaN gives 0).
inline int ClampCoord(double v)
{
    if (v >= -kFarCoord && v <= kFarCoord)
        return int(std::nearbyint(v));
    return std::isnan(v) ? 0 : v > 0 ? kFarCoord : -kFarCoord;
}
QPoint FloatPointToPoint(TFloatPoint p);
TIntRect FloatRectToRect(const TFloatRect& r);
TFloatRect OrderFloatRect(const TFloatRect& r);
TIntRect OrderRect(const TIntRect& r);

// Page units to device pixels with the program-wide zoom and origin.
TFloatPoint WorldToDevice(TFloatPoint p);
QPoint WorldToDevicePoint(TFloatPoint p);  // rounded
int ScaleWidth(int n);

// ---- point transforms (results stored as floats)
TFloatPoint ScalePoint(TFloatPoint p, TFloatPoint c, double fx, double fy);
TFloatPoint ShearPoint(TFloatPoint p, TFloatPoint c, double kx, double ky);
TFloatPoint RotatePoint(TFloatPoint p, TFloatPoint c, double degrees);
TFloatPoint MirrorPointH(TFloatPoint p, TFloatPoint c);
TFloatPoint MirrorPointV(TFloatPoint p, TFloatPoint c);

// ---- measures
// Angle of p1 -> p2 in [0, 2 pi), counter-clockwise as seen on the screen.
double DirectionAngle(TFloatPoint p1, TFloatPoint p2);
double PointDistance(TFloatPoint p1, TFloatPoint p2);
TFloatPoint MidPoint(TFloatPoint p1, TFloatPoint p2);
bool AlmostSamePoint(TFloatPoint p1, TFloatPoint p2);
// Snap tolerance: ten device pixels, kept within 0.5 .. 5 mm.
double SnapTolerance();
bool SnapNear(TFloatPoint p, TFloatPoint q);
bool IntersectSegments(TFloatPoint p1, TFloatPoint p2, TFloatPoint q1, TFloatPoint q2, TFloatPoint& s);

// ---- 16.16 fixed point (the glyph-outline types)
struct FIXED {
    uint16_t fract = 0;
    int16_t value = 0;
    bool operator==(const FIXED&) const = default;
};
struct POINTFX {
    FIXED x, y;
};
struct MAT2 {
    FIXED eM11, eM12, eM21, eM22;
};
TFloatPoint PointFXToFloat(const POINTFX& p);
FIXED FloatToFixed(double v);
double FixedToFloat(FIXED f);
MAT2 MultiplyFixedMatrix(const MAT2& a, const MAT2& b);

// ---- names and files
void SplitNaturalName(QString name, QString& text, int32_t& leading, int32_t& trailing);
// -1, 0 or 1: by text (ASCII case-insensitive), then trailing number, then
// leading number, so R2 sorts before R10 and 1A before 2A.
int NaturalCompare(const QString& a, const QString& b);
// NaturalCompare's view of a name, split once: sorting long lists compares
// keys instead of splitting both names at every comparison.
struct TNaturalKey {
    QByteArray Text;  // the text part, ASCII letters folded
    int32_t Trailing = 0;
    int32_t Leading = 0;
};
TNaturalKey NaturalKey(const QString& name);
int NaturalCompare(const TNaturalKey& a, const TNaturalKey& b);
// Sorts a list in natural order (stable).
void NaturalSort(QStringList& list);
// String-list sort callback: NaturalCompare of items i and j.
int NaturalCompareStrings(const QStringList& list, int i, int j);
// The family that stands in for a Windows font the documents name: the
// metric-compatible Liberation fonts for Arial, Times New Roman and Courier
// New (case-insensitive); any other name as it is.
QString FreeFontFamily(const QString& fontName);
// The font (after FreeFontFamily) is an outline font the glyph-outline texts
// can use (TrueType or OpenType); needs the application's font database.
bool IsTrueTypeFont(const QString& fontName);
// The library name stored at the start of a library file; throws
// pf::IoError when the file cannot be read and pf::FormatError when it is short.
QString ReadLibraryName(const QString& fileName);
// The same from the file's bytes; `fileName` names it in the messages.
QString ReadLibraryName(QByteArrayView data, const QString& fileName);
// The first Folder + "LIB" + n + ".LIB" (n = 1, 2, ...) that does not exist.
QString NewLibraryFileName(const QString& folder);

}  // namespace wirla
