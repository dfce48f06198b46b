// Page geometry: float points and rectangles in 0.1 mm, their conversion to
// device pixels, point transforms, fixed-point helpers and name order.
#include "wirla/elements/geometry.h"

#include "platform/binary_io.h"
#include "platform/cp1252.h"
#include "platform/errors.h"
#include "platform/font_engine.h"
#include "platform/numeric.h"
#include "platform/read_file.h"
#include "wirla/elements/state.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace wirla {

namespace {
// Supplies the arithmetic under the elements: points are computed in double and stored as float,
// and ClampCoord is the gate through which page coordinates become integers. The conversions to
// device pixels and the snap tolerance read the zoom and origin in G but change nothing there, so
// their results hold until the view changes. Name order runs in steps, from SplitNaturalName
// through NaturalKey to NaturalCompare, and sorting reuses the keys. The rest converts fixed-point
// numbers, maps font names and handles library names.
constexpr double kPi = std::numbers::pi;
}

// Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
QPoint FloatPointToPoint(TFloatPoint p) { return QPoint(ClampCoord(p.X), ClampCoord(p.Y)); }

TIntRect FloatRectToRect(const TFloatRect& r)
{
    // Edges are converted one by one, so swapped edges stay swapped; OrderRect or OrderFloatRect
    // puts them right.
    return {ClampCoord(r.Left), ClampCoord(r.Top), ClampCoord(r.Right), ClampCoord(r.Bottom)};
}

TFloatRect OrderFloatRect(const TFloatRect& r)
{
    // Each axis is ordered by itself: {10, 5, 2, 8} becomes {2, 5, 10, 8}.
    return {std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right),
            std::max(r.Top, r.Bottom)};
}

TIntRect OrderRect(const TIntRect& r)
{
    return {std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right),
            std::max(r.Top, r.Bottom)};
}

TFloatPoint WorldToDevice(TFloatPoint p)
{
    return {float(p.X * G.ZoomX + G.ScreenOrigin.x()), float(p.Y * G.ZoomY + G.ScreenOrigin.y())};
}

QPoint WorldToDevicePoint(TFloatPoint p) { return FloatPointToPoint(WorldToDevice(p)); }

// A width has no direction, so it is scaled by the mean of the two zooms.
int ScaleWidth(int n) { return num::rndClamp(n * (G.ZoomX + G.ZoomY) / 2); }

TFloatPoint ScalePoint(TFloatPoint p, TFloatPoint c, double fx, double fy)
{
    // Scales the offset from the centre c: with c.X = 10, p.X = 14 and fx = 2 the result is 18. A
    // factor of 1 leaves the point, -1 mirrors it.
    return {float(c.X - (double(c.X) - p.X) * fx), float(c.Y - (double(c.Y) - p.Y) * fy)};
}

TFloatPoint ShearPoint(TFloatPoint p, TFloatPoint c, double kx, double ky)
{
    // Both axes use the unsheared p, so the two shears act at once and not one after the other.
    return {float(p.X - (double(c.Y) - p.Y) * kx), float(p.Y - (double(c.X) - p.X) * ky)};
}

TFloatPoint RotatePoint(TFloatPoint p, TFloatPoint c, double degrees)
{
    const double r = PointDistance(c, p);
    // The quarter turn lets sine give x and cosine give the downward y. Positive degrees turn
    // clockwise on the screen: a point 10 to the right of c, turned by 90, has a = 0 and lands 10
    // below c.
    double a = DirectionAngle(c, p) + kPi / 2 - degrees * kPi / 180;
    if (a > 2 * kPi)
        a -= 2 * kPi;
    return {float(c.X + r * std::sin(a)), float(c.Y + r * std::cos(a))};
}

// Reflects x about the vertical line through c: c.X = 10 and p.X = 14 give 6.
TFloatPoint MirrorPointH(TFloatPoint p, TFloatPoint c) { return {float(2.0 * c.X - p.X), p.Y}; }
TFloatPoint MirrorPointV(TFloatPoint p, TFloatPoint c) { return {p.X, float(2.0 * c.Y - p.Y)}; }

double DirectionAngle(TFloatPoint p1, TFloatPoint p2)
{
    const double dx = double(p2.X) - p1.X;
    const double dy = double(p2.Y) - p1.Y;  // positive = below on the screen
    // Coinciding points have no direction; 0 is returned, which lets RotatePoint give back the
    // centre.
    if (dx == 0 && dy == 0)
        return 0;
    if (dx == 0)
        return dy < 0 ? kPi / 2 : 3 * kPi / 2;
    if (dy == 0)
        return dx < 0 ? kPi : 0;
    // Inside a quadrant the ratio is positive, so atan stays between 0 and a quarter turn and the
    // quadrant's start is added. For (dx, dy), (1, -1) gives 45 degrees, (-1, -1) 135, (-1, 1) 225
    // and (1, 1) 315.
    if (dx > 0 && dy < 0)
        return std::atan(-dy / dx);
    if (dx < 0 && dy < 0)
        return std::atan(-dx / -dy) + kPi / 2;
    if (dx < 0)
        return std::atan(dy / -dx) + kPi;
    return std::atan(dx / dy) + 3 * kPi / 2;
}

double PointDistance(TFloatPoint p1, TFloatPoint p2)
{
    return std::hypot(double(p2.X) - p1.X, double(p2.Y) - p1.Y);
}

TFloatPoint MidPoint(TFloatPoint p1, TFloatPoint p2)
{
    return {float(p1.X + (double(p2.X) - p1.X) / 2), float(p1.Y + (double(p2.Y) - p1.Y) / 2)};
}

bool AlmostSamePoint(TFloatPoint p1, TFloatPoint p2)
{
    // A test per axis, not a distance; a difference of exactly 1 no longer counts as the same.
    return std::fabs(double(p1.X) - p2.X) < 1 && std::fabs(double(p1.Y) - p2.Y) < 1;
}

double SnapTolerance()
{
    // Ten pixels in page units: zoom 0.5 gives 20, while zoom 4 gives 2.5, which is raised to 5. A
    // zoom of zero or less takes the upper limit and avoids the division.
    const double t = G.ZoomX > 0 ? 10 / G.ZoomX : 50;
    return std::clamp(t, 5.0, 50.0);
}

bool SnapNear(TFloatPoint p, TFloatPoint q)
{
    const double t = SnapTolerance();
    const QPoint a = FloatPointToPoint(p), b = FloatPointToPoint(q);
    return std::fabs(double(a.x()) - b.x()) < t && std::fabs(double(a.y()) - b.y()) < t;
}

bool IntersectSegments(TFloatPoint p1, TFloatPoint p2, TFloatPoint q1, TFloatPoint q2, TFloatPoint& s)
{
    // Use s after a true result only; on false it holds (0, 0) or a crossing that lies off the
    // segments.
    s = {0, 0};
    auto box = [](TFloatPoint a, TFloatPoint b) {
        const QPoint pa = FloatPointToPoint(a), pb = FloatPointToPoint(b);
        TIntRect r = OrderRect({pa.x(), pa.y(), pb.x(), pb.y()});
        // The extra unit on every side gives horizontal and vertical segments a box with some
        // thickness. ClampCoord's limit keeps these sums from overflowing.
        return TIntRect{r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1};
    };
    const TIntRect a = box(p1, p2), b = box(q1, q2);
    const TIntRect o{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                     std::min(a.Bottom, b.Bottom)};
    if (o.Left > o.Right || o.Top > o.Bottom)
        return false;
    // Cross product of the two directions; zero means parallel segments, overlapping ones
    // included, or one of no length.
    const double d = (double(q2.Y) - q1.Y) * (double(p2.X) - p1.X) - (double(q2.X) - q1.X) * (double(p2.Y) - p1.Y);
    if (d == 0)
        return false;
    // Position of the crossing along p1 to p2. For (0,0)-(10,10) and (0,10)-(10,0), d is -200, t
    // is 0.5 and s becomes (5, 5).
    const double t =
        ((double(q2.Y) - q1.Y) * (double(q1.X) - p1.X) + (double(q2.X) - q1.X) * (double(p1.Y) - q1.Y)) / d;
    s = {float(p1.X + num::rndClamp((double(p2.X) - p1.X) * t)), float(p1.Y + num::rndClamp((double(p2.Y) - p1.Y) * t))};
    const QPoint r = FloatPointToPoint(s);
    // The lines are endless in the calculation above, so the crossing must also lie in the overlap
    // of both boxes; one more unit absorbs rounding.
    return r.x() >= o.Left - 1 && r.x() <= o.Right + 1 && r.y() >= o.Top - 1 && r.y() <= o.Bottom + 1;
}

// ---- fixed point

TFloatPoint PointFXToFloat(const POINTFX& p)
{
    return {float(p.x.value + p.x.fract / 65536.0), float(p.y.value + p.y.fract / 65536.0)};
}

FIXED FloatToFixed(double v)
{
    // A box of a damaged file may give no number at all.
    if (std::isnan(v))
        v = 0;
    // Negative numbers round down, so the fraction is never negative: -1.25 is stored as value -2
    // and fract 49151.
    const double ip = v >= 0 ? std::trunc(v) : std::floor(v);
    FIXED f;
    // The integer part lives in 16 bits; larger values wrap as the glyph API's would.
    f.value = int16_t(uint16_t(uint32_t(int64_t(std::clamp(ip, -2147483648.0, 2147483647.0)))));
    // The factor 65535 keeps a fraction just below 1 within 16 bits; as FixedToFloat divides by
    // 65536, a round trip can come back slightly smaller.
    f.fract = uint16_t(num::rndClamp(std::fabs(v - ip) * 65535));
    return f;
}

double FixedToFloat(FIXED f)
{
    // Joined as unsigned, since the integer part may be negative; the signed shift below then
    // recovers it.
    const int32_t raw = int32_t(uint32_t(uint16_t(f.value)) << 16 | f.fract);
    return (raw >> 16) + (raw & 0xFFFF) / 65536.0;
}

MAT2 MultiplyFixedMatrix(const MAT2& a, const MAT2& b)
{
    // Row by column with a on the left; every entry is summed in double and rounded to fixed point
    // once.
    auto v = [](FIXED f) { return FixedToFloat(f); };
    MAT2 m;
    m.eM11 = FloatToFixed(v(a.eM11) * v(b.eM11) + v(a.eM12) * v(b.eM21));
    m.eM12 = FloatToFixed(v(a.eM11) * v(b.eM12) + v(a.eM12) * v(b.eM22));
    m.eM21 = FloatToFixed(v(a.eM21) * v(b.eM11) + v(a.eM22) * v(b.eM21));
    m.eM22 = FloatToFixed(v(a.eM21) * v(b.eM12) + v(a.eM22) * v(b.eM22));
    return m;
}

// ---- names

namespace {
// A run of digits as a 32-bit value; longer runs keep the largest value.
int32_t digitValue(QStringView digits)
{
    int64_t v = 0;
    for (QChar c : digits) {
        v = v * 10 + (c.unicode() - '0');
        // Tested after every digit, so v cannot outgrow 64 bits however long the run is. An empty
        // run gives 0.
        if (v > INT32_MAX)
            return INT32_MAX;
    }
    return int32_t(v);
}
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
}  // namespace

void SplitNaturalName(QString name, QString& text, int32_t& leading, int32_t& trailing)
{
    qsizetype lead = 0;
    while (lead < name.size() && isDigit(name[lead]))
        ++lead;
    leading = digitValue(QStringView(name).left(lead));
    // Cuts a caption back to its identifier: "R12 = 10k" yields text "R", leading 0 and trailing
    // 12.
    const qsizetype eq = name.indexOf(u'=');
    if (eq >= 0)
        name = name.left(eq).trimmed();
    // At most 90 characters after the leading digits count, and the trailing number is searched
    // within them. "12" is used up as leading digits, leaving empty text and trailing 0.
    QString rest = name.mid(std::min(lead, name.size()), 90);
    qsizetype end = rest.size();
    while (end > 0 && isDigit(rest[end - 1]))
        --end;
    trailing = digitValue(QStringView(rest).mid(end));
    text = rest.left(end);
}

TNaturalKey NaturalKey(const QString& name)
{
    QString text;
    TNaturalKey k;
    SplitNaturalName(name, text, k.Leading, k.Trailing);
    // The run-time library's CompareText folds only ASCII letters.
    k.Text = pf::toCp1252(text);
    for (char& c : k.Text)
        if (c >= 'a' && c <= 'z')
            c = char(c - 32);
    return k;
}

int NaturalCompare(const TNaturalKey& a, const TNaturalKey& b)
{
    // The text decides before any number does. Names that differ in ASCII case or after "="
    // compare equal, which is why the sorts using this are stable.
    const int c = a.Text.compare(b.Text);
    if (c != 0)
        return c < 0 ? -1 : 1;
    if (a.Trailing != b.Trailing)
        return a.Trailing < b.Trailing ? -1 : 1;
    if (a.Leading != b.Leading)
        return a.Leading < b.Leading ? -1 : 1;
    return 0;
}

int NaturalCompare(const QString& a, const QString& b) { return NaturalCompare(NaturalKey(a), NaturalKey(b)); }

void NaturalSort(QStringList& list)
{
    std::vector<std::pair<TNaturalKey, QString>> keyed;
    keyed.reserve(size_t(list.size()));
    for (const QString& s : list)
        keyed.emplace_back(NaturalKey(s), s);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return NaturalCompare(a.first, b.first) < 0; });
    for (qsizetype i = 0; i < list.size(); ++i)
        list[i] = std::move(keyed[size_t(i)].second);
}

int NaturalCompareStrings(const QStringList& list, int i, int j) { return NaturalCompare(list.at(i), list.at(j)); }

QString FreeFontFamily(const QString& fontName)
{
    static const struct {
        const char* windows;
        const char* free;
    } kMap[] = {
        {"Arial", "Liberation Sans"}, {"Times New Roman", "Liberation Serif"}, {"Courier New", "Liberation Mono"}};
    // Trimming serves the lookup; a name without a match is returned with its blanks, so
    // IsTrueTypeFont trims again.
    const QString name = fontName.trimmed();
    for (const auto& m : kMap)
        if (name.compare(QLatin1String(m.windows), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(m.free);
    return fontName;
}

bool IsTrueTypeFont(const QString& fontName)
{
    // Only families the system really has: for an unknown name fontconfig
    // answers with a substitute, whose family differs.
    const QString family = FreeFontFamily(fontName).trimmed();
    const pf::FontFace* face = pf::FontFace::find(family, false, false);
    return face && face->hasFamilyName(family);
}

QString ReadLibraryName(const QString& fileName)
{
    QByteArray data;
    QString error;
    if (!pf::readWholeFile(fileName, data, error))
        throw pf::IoError(fileName + ": " + error);
    return ReadLibraryName(QByteArrayView(data), fileName);
}

QString ReadLibraryName(QByteArrayView data, const QString& fileName)
{
    pf::BinaryReader r(data, fileName);
    r.skip(11 + 4 + 4);
    // Remembered before the length byte is read, so the error points at that byte.
    const qint64 at = r.pos();
    const int n = r.u8();
    // Must precede the reads below, as a larger n would make the padding count 30 - n negative. A
    // length of 8 reads 8 bytes and skips 22.
    if (n > 30)
        throw pf::FormatError(QStringLiteral("library name longer than 30 characters"), at, fileName);
    const QString name = r.cp1252(n);
    r.skip(30 - n);
    return name;
}

QString NewLibraryFileName(const QString& folder)
{
    for (int n = 1;; ++n) {
        // The folder is prepended as it is and must end with its separator. Nothing is created
        // here, so two calls in a row can return the same name.
        const QString name = folder + QStringLiteral("LIB") + QString::number(n) + QStringLiteral(".LIB");
        if (!QFileInfo::exists(name))
            return name;
    }
}

}  // namespace wirla
