// The shared geometry of the schematic elements: angles, rotation,
// intersections, fixed point, snapping and the natural name order.
#include "platform/errors.h"
#include "wirla/elements/geometry.h"
#include "wirla/elements/state.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>
#include <numeric>

using namespace wirla;

namespace {
// Checks the geometry helpers against small tables of inputs and hand-computed results, with the
// failing input added to many of the messages. The snapping and conversion tests set the zoom and
// origin in the shared state G before calling the helpers, and end with ResetState so that later
// tests in the same process do not inherit those values. The library file tests build real files
// in a temporary folder, which is removed when the test ends.
constexpr double kPi = std::numbers::pi;

struct CompareCase {
    const char* a;
    const char* b;
    int expected;
};

TEST(NaturalCompare, Table)
{
    // The result is exactly -1, 0 or 1, and case is ignored. The text part decides first (IC3
    // before R1), then the numbers at either end count by value, so R10 comes after r9. Anything
    // from an equals sign on is dropped, together with a blank before it, which makes "X = 5"
    // equal to "X". The last row has a number too large for 32 bits that must still rank above 1.
    const CompareCase cases[] = {
        {"R10", "r9", 1},  {"C1", "C1", 0},   {"10A", "9A", 1},  {"X=1", "X", 0},  {"R2", "R10", -1},
        {"1A", "2A", -1},  {"IC3", "R1", -1}, {"r1", "R1", 0},   {"", "", 0},      {"A", "", 1},
        {"U 12", "U 3", 1}, {"X = 5", "X", 0}, {"99999999999", "1", 1},
    };
    for (const CompareCase& c : cases)
        EXPECT_EQ(NaturalCompare(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.expected) << c.a << " vs " << c.b;
}

TEST(NaturalCompare, SortsAStringList)
{
    QStringList names = {QStringLiteral("R10"), QStringLiteral("C2"), QStringLiteral("R9"), QStringLiteral("c10"),
                         QStringLiteral("2IC"), QStringLiteral("1IC")};
    // NaturalCompareStrings takes the list and two positions, so the sort rearranges indices and
    // leaves the names where they are.
    std::vector<int> order(size_t(names.size()));
    std::iota(order.begin(), order.end(), 0);
    // The test must be strictly below zero: std::sort needs equal names to compare as false both
    // ways.
    std::sort(order.begin(), order.end(), [&](int i, int j) { return NaturalCompareStrings(names, i, j) < 0; });
    QStringList sorted;
    for (int i : order)
        sorted << names[i];
    // 1IC and 2IC land between the C and R names because their text is IC; the leading number only
    // orders them among themselves.
    EXPECT_EQ(sorted, (QStringList{QStringLiteral("C2"), QStringLiteral("c10"), QStringLiteral("1IC"),
                                   QStringLiteral("2IC"), QStringLiteral("R9"), QStringLiteral("R10")}));
}

TEST(Fonts, OutlineFontsOfTheSetup)
{
    // The setup installs metric-compatible stand-ins for the Windows fonts.
    EXPECT_TRUE(IsTrueTypeFont(QStringLiteral("Liberation Sans")));
    for (const char* name : {"Arial", "ARIAL", "Times New Roman", "Courier New"})
        EXPECT_TRUE(IsTrueTypeFont(QString::fromLatin1(name))) << name;
    EXPECT_EQ(FreeFontFamily(QStringLiteral("arial")), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(FreeFontFamily(QStringLiteral("Tahoma")), QStringLiteral("Tahoma"));
    EXPECT_FALSE(IsTrueTypeFont(QStringLiteral("No Such Font Family")));
}

TEST(NaturalCompare, SplitNaturalName)
{
    QString text;
    // Neither -1 is a possible result here, so an output that was left unwritten would show up.
    int32_t leading = -1, trailing = -1;
    // The trailing number is the one just before the equals sign; "=rest" takes no part.
    SplitNaturalName(QStringLiteral("12AB34=rest"), text, leading, trailing);
    EXPECT_EQ(text, QStringLiteral("AB"));
    EXPECT_EQ(leading, 12);
    EXPECT_EQ(trailing, 34);
}

TEST(DirectionAngle, Table)
{
    // Angles are in radians and grow counterclockwise as seen on the screen, where Y points down:
    // (0, -5) is above the origin and gives pi/2. They stay within one positive turn, so (5, 5)
    // gives 7 pi/4 rather than -pi/4, and coincident points give 0.
    const struct {
        TFloatPoint to;
        double expected;
    } cases[] = {
        {{0, -5}, kPi / 2},      {{-5, 0}, kPi},          {{0, 0}, 0},          {{5, 0}, 0},
        {{0, 5}, 3 * kPi / 2},   {{5, -5}, kPi / 4},      {{-5, -5}, 3 * kPi / 4}, {{-5, 5}, 5 * kPi / 4},
        {{5, 5}, 7 * kPi / 4},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(DirectionAngle({0, 0}, c.to), c.expected, 1e-12) << c.to.X << "," << c.to.Y;
}

TEST(RotatePoint, Table)
{
    // Degrees here, and positive turns run the opposite way to DirectionAngle. In the fourth row
    // the offset from the centre, (10, 0), turns into (0, 10), and adding the centre (5, 5) back
    // gives (5, 15).
    const struct {
        TFloatPoint p, c;
        double deg;
        TFloatPoint expected;
    } cases[] = {
        {{10, 0}, {0, 0}, 90, {0, 10}},     // right to below: clockwise on the screen
        {{10, 0}, {0, 0}, -90, {0, -10}},
        {{10, 0}, {0, 0}, 180, {-10, 0}},
        {{15, 5}, {5, 5}, 90, {5, 15}},
        {{0, 0}, {0, 0}, 45, {0, 0}},
        {{0, 10}, {0, 0}, 360, {0, 10}},
    };
    for (const auto& c : cases) {
        const TFloatPoint r = RotatePoint(c.p, c.c, c.deg);
        EXPECT_NEAR(r.X, c.expected.X, 1e-4) << c.deg;
        EXPECT_NEAR(r.Y, c.expected.Y, 1e-4) << c.deg;
    }
}

TEST(IntersectSegments, Table)
{
    const struct {
        TFloatPoint p1, p2, q1, q2;
        bool hit;
        TFloatPoint s;
    } cases[] = {
        {{0, 0}, {10, 10}, {0, 10}, {10, 0}, true, {5, 5}},
        {{0, 0}, {10, 0}, {5, -5}, {5, 5}, true, {5, 0}},
        {{0, 0}, {10, 0}, {0, 5}, {10, 5}, false, {0, 0}},    // parallel
        {{0, 0}, {4, 0}, {8, -5}, {8, 5}, false, {0, 0}},     // boxes apart
        {{0, 0}, {10, 0}, {11, -5}, {11, 5}, true, {11, 0}},  // one unit beyond the end still counts
        {{0, 0}, {10, 0}, {3, 1}, {3, 9}, true, {3, 0}},      // within one unit of the second segment
        {{0, 0}, {10, 10}, {0, 10}, {2, 8}, false, {5, 5}},   // the lines cross beyond the second segment
    };
    for (const auto& c : cases) {
        // The odd start value shows that a miss also writes the point: (0, 0) for parallel lines
        // or separate boxes, but the crossing of the extended lines in the last row. Callers must
        // go by the return value.
        TFloatPoint s{99, 99};
        EXPECT_EQ(IntersectSegments(c.p1, c.p2, c.q1, c.q2, s), c.hit) << c.q1.X;
        EXPECT_EQ(s, c.s) << c.q1.X;
    }
}

TEST(FixedPoint, FloatToFixedTable)
{
    // The whole part is rounded down, so the fraction is never negative: -2.25 is -3 plus 0.75.
    // The fraction is scaled by 65535 and rounded: 0.75 * 65535 = 49151.25 gives 49151.
    const struct {
        double v;
        int16_t value;
        uint16_t fract;
    } cases[] = {
        {-0.5, -1, 32768}, {0.5, 0, 32768}, {1.0, 1, 0}, {2.25, 2, 16384}, {-2.25, -3, 49151}, {0.99999, 0, 65534},
    };
    for (const auto& c : cases) {
        const FIXED f = FloatToFixed(c.v);
        EXPECT_EQ(f.value, c.value) << c.v;
        EXPECT_EQ(f.fract, c.fract) << c.v;
    }
    // FIXED lists the fraction first. Reading back divides by 65536: -1 + 32768 / 65536 is exactly
    // -0.5.
    EXPECT_DOUBLE_EQ(FixedToFloat(FIXED{32768, -1}), -0.5);
    const POINTFX p{FIXED{16384, 3}, FIXED{0, -2}};
    EXPECT_EQ(PointFXToFloat(p), (TFloatPoint{3.25f, -2.0f}));
    const MAT2 ident{FIXED{0, 1}, FIXED{0, 0}, FIXED{0, 0}, FIXED{0, 1}};
    const MAT2 m{FIXED{32768, 0}, FIXED{0, 2}, FIXED{0, -1}, FIXED{16384, 0}};
    const MAT2 r = MultiplyFixedMatrix(ident, m);
    EXPECT_EQ(r.eM11, FloatToFixed(0.5));
    EXPECT_EQ(r.eM12, FloatToFixed(2));
    EXPECT_EQ(r.eM21, FloatToFixed(-1));
    EXPECT_EQ(r.eM22, FloatToFixed(0.25));
}

TEST(SnapNear, ToleranceFollowsZoomWithinClamps)
{
    // The tolerance is 10 / zoom, kept between 5 and 50: zoom 0.5 gives 20, zoom 0.1 would give
    // 100 and is cut to 50, zoom 10 would give 1 and is raised to 5.
    const struct {
        double zoom;
        double tolerance;
    } cases[] = {{0.1, 50}, {10, 5}, {1, 10}, {0.5, 20}, {0.01, 50}, {100, 5}};
    for (const auto& c : cases) {
        G.ZoomX = c.zoom;
        EXPECT_DOUBLE_EQ(SnapTolerance(), c.tolerance) << c.zoom;
        // Just inside and just outside the tolerance, in whole units.
        EXPECT_TRUE(SnapNear({0, 0}, {float(c.tolerance - 1), float(c.tolerance - 1)})) << c.zoom;
        // The limit itself is outside. Each axis is compared separately: at tolerance 5 the offset
        // (4, 4) above passes, although its diagonal length is about 5.7.
        EXPECT_FALSE(SnapNear({0, 0}, {float(c.tolerance), 0})) << c.zoom;
    }
    ResetState();
}

TEST(Conversions, RoundHalfToEvenAndOrder)
{
    EXPECT_EQ(FloatPointToPoint({2.5f, 3.5f}), QPoint(2, 4));
    // A coordinate too large for an int is clamped to kFarCoord instead of being converted.
    EXPECT_EQ(FloatPointToPoint({-2.5f, 1e30f}), QPoint(-2, kFarCoord));
    EXPECT_EQ(OrderFloatRect({5, 6, 1, 2}), (TFloatRect{1, 2, 5, 6}));
    G.ZoomX = 2;
    G.ZoomY = 3;
    G.ScreenOrigin = QPoint(10, 20);
    // Scale first, then shift by the origin: 5 * 2 + 10 = 20 and 5 * 3 + 20 = 35.
    EXPECT_EQ(WorldToDevice({5, 5}), (TFloatPoint{20, 35}));
    EXPECT_EQ(ScaleWidth(3), 8);  // 3 * 2.5 = 7.5 rounds to even
    ResetState();
}

TEST(LibraryFiles, NewLibraryFileNameFillsTheFirstGap)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    for (const char* name : {"LIB1.LIB", "LIB3.LIB"}) {
        QFile f(folder + QString::fromLatin1(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(NewLibraryFileName(folder), folder + QStringLiteral("LIB2.LIB"));
}

TEST(LibraryFiles, ReadLibraryName)
{
    QTemporaryDir dir;
    const QString name = dir.path() + QStringLiteral("/A.LIB");
    // The layout is 19 filler bytes, a length byte, then the name in a field of 30 bytes, here 5
    // letters and 25 zeros.
    QByteArray data(11 + 8, 'x');
    data += char(5);
    data += "Logik";
    data += QByteArray(25, '\0');
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
    // Closing flushes the buffered bytes, which ReadLibraryName needs because it opens the file by
    // name.
    f.close();
    EXPECT_EQ(ReadLibraryName(name), QStringLiteral("Logik"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Opening for writing emptied the file, so only 22 bytes remain: the filler, the length 5 and
    // just two letters of the name.
    f.write(data.left(22));
    f.close();
    EXPECT_THROW(ReadLibraryName(name), pf::FormatError);
    EXPECT_THROW(ReadLibraryName(dir.path() + QStringLiteral("/missing.LIB")), pf::IoError);
}

}  // namespace
