// The element stream: every kind written, read and written again, records
// of older document versions, and damaged streams.
#include "platform/scoped_value.h"
#include "tools/wirla_fixtures.h"
#include "wirla/elements/bezier.h"
#include "wirla/elements/document.h"
#include "wirla/elements/gruppe.h"
#include "wirla/elements/kreis.h"
#include "wirla/elements/polyline.h"
#include "wirla/elements/rechteck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>

using namespace wirla;
using namespace wirla::fixtures;

namespace {

// A base record: pen width 3, the colours given, and chosen padding bytes.
QByteArray baseRecord(int penWidth = 3, uint8_t pad = 0, uint8_t formSheet = 0)
{
    // The record is 23 bytes long: two flag bytes, pen width and pen colour of four bytes each,
    // the pattern with three padding bytes, the fill colour, the fill style with three padding
    // bytes, and the form sheet flag. The offsets expected for damaged streams rest on this
    // length.
    pf::BinaryWriter w;
    w.u8(0);  // outline on
    w.u8(1);  // no fill
    w.i32(penWidth);
    w.i32(0x0000C0);
    w.u8(2);  // pattern
    for (int i = 0; i < 3; ++i)
        w.u8(pad);
    w.i32(0xFFFFFF);
    w.u8(0);
    for (int i = 0; i < 3; ++i)
        w.u8(pad);
    w.u8(formSheet);
    return w.data();
}

// The stream starts with the number of entries minus one, so two entries store 1 and an empty list
// stores -1. The size is cast to a signed type before the subtraction to keep the empty case a
// plain -1. Entries are appended as they are, which lets a test pass in damaged records.
QByteArray stream(std::initializer_list<QByteArray> entries)
{
    pf::BinaryWriter w;
    w.i32(int32_t(entries.size()) - 1);
    for (const QByteArray& e : entries)
        w.bytes(e);
    return w.data();
}

// The reader takes the document version from a global, so the version is set for the length of
// this call. The returned list is built before v goes out of scope, and a later WriteStream runs
// outside that scope.
TElementList readAt(const QByteArray& data, int version)
{
    pf::ScopedValue v(G.FileVersion, version);
    return ReadStream(data, QStringLiteral("page.wry"));
}

// The comparison is made on bytes: a written field that reading loses or changes shows up in the
// second stream without a list of fields to compare here.
TEST(ElementStream, ShowcaseRoundTripsByteForByte)
{
    const QByteArray first = WriteStream(Showcase());
    const TElementList read = ReadStream(first);
    ASSERT_EQ(read.size(), Showcase().size());
    EXPECT_EQ(WriteStream(read), first);
    // Every kind of the showcase is there, nested groups too.
    std::set<int> kinds;
    for (const auto& e : read)
        kinds.insert(e->Kind);
    EXPECT_EQ(kinds, (std::set<int>{kKreis, kRechteck, kPolyline, kGruppe, kLPunkt, kBezier}));
}

// A stream without elements is just the header -1, four bytes of ff, in both directions.
TEST(ElementStream, EmptyStream)
{
    EXPECT_EQ(WriteStream({}), QByteArray::fromHex("ffffffff"));
    EXPECT_TRUE(ReadStream(QByteArray::fromHex("ffffffff")).empty());
}

// The six padding bytes hold 0xA5 instead of zero. The reader has to keep them with the element
// and the writer has to put them back, or the two streams differ.
TEST(ElementStream, PaddingBytesSurviveARoundTrip)
{
    pf::BinaryWriter rec;
    rec.u8(kLPunkt);
    rec.bytes(baseRecord(3, 0xA5));
    rec.f32(10);
    rec.f32(20);
    const QByteArray data = stream({rec.data()});
    EXPECT_EQ(WriteStream(ReadStream(data)), data);
}

TEST(ElementStream, OldStraightLineBecomesAPolyline)
{
    pf::BinaryWriter rec;
    rec.u8(kLinie);
    rec.bytes(baseRecord(4, 0, 1));
    // The old line has no vertex count, just its two end points as x, y, x, y. 10.4 becomes 10,
    // 20.6 becomes 21, and the half in 110.5 goes to the even 110.
    for (float v : {10.4f, 20.6f, 110.5f, 20.0f})
        rec.f32(v);
    pf::BinaryWriter dot;
    dot.u8(kLPunkt);
    dot.bytes(baseRecord());
    dot.f32(1);
    dot.f32(2);
    // The old record has no two-colour fields, so the reader fills them from these globals, which
    // must be set before the read.
    G.LineDefaults.TwoColored = 1;
    G.LineDefaults.SecondColor = pf::clLime;
    const TElementList list = readAt(stream({rec.data(), dot.data()}), 50);
    // The reset comes straight after the read and ahead of the ASSERTs, because a failing ASSERT
    // returns from the test and would leave the changed defaults to the next one.
    ResetState();
    ASSERT_EQ(list.size(), 2u);
    ASSERT_EQ(list[0]->Kind, kPolyline);
    const auto& p = static_cast<const TPolyline&>(*list[0]);
    EXPECT_EQ(p.Points, (std::vector<TFloatPoint>{{10, 21}, {110, 20}}));  // rounded half to even
    EXPECT_EQ(p.Style.PenWidth, 4);
    EXPECT_EQ(p.Style.PenColor, 0x0000C0);
    EXPECT_EQ(p.Style.LinePattern, 2);
    EXPECT_EQ(p.FormSheet, 1);
    EXPECT_EQ(p.StartStyle, 0);
    EXPECT_EQ(p.EndSize, 1);
    // Two-colour settings come from the line defaults.
    EXPECT_EQ(p.TwoColored, 1);
    EXPECT_EQ(p.SecondColor, pf::clLime);
    // The dot comes out right only if the reader consumed the line record before it to its exact
    // length.
    EXPECT_EQ(list[1]->Kind, kLPunkt);
}

TEST(ElementStream, PolylineOfVersion55)
{
    pf::BinaryWriter rec;
    rec.u8(kPolyline);
    rec.bytes(baseRecord());
    // 1 stands for two vertices, hence the four floats. Halves go to the even neighbour here as
    // well: 10.5 becomes 10 and 11.5 becomes 12.
    rec.i32(1);
    for (float v : {0.4f, 0.6f, 10.5f, 11.5f})
        rec.f32(v);
    // In version 55 the record ends with the second colour and the two-colour flag. Line end
    // styles and end size are not stored, so the element must come out with 0, 0 and 1.
    rec.i32(pf::clBlue);
    rec.u8(1);
    const TElementList list = readAt(stream({rec.data()}), 55);
    ASSERT_EQ(list.size(), 1u);
    const auto& p = static_cast<const TPolyline&>(*list[0]);
    EXPECT_EQ(p.Points, (std::vector<TFloatPoint>{{0, 1}, {10, 12}}));
    EXPECT_EQ(p.SecondColor, pf::clBlue);
    EXPECT_EQ(p.TwoColored, 1);
    EXPECT_EQ(p.StartStyle, 0);
    EXPECT_EQ(p.EndStyle, 0);
    EXPECT_EQ(p.EndSize, 1);
}

TEST(ElementStream, PolygonBeforeVersion70)
{
    pf::BinaryWriter rec;
    rec.u8(kPolygon);
    rec.bytes(baseRecord());
    rec.i32(2);
    for (float v : {0.5f, 0.5f, 10.25f, 0.0f, 5.0f, 9.75f})
        rec.f32(v);
    // The record stops after its three vertices, since the two-colour fields and the outline
    // pattern are not part of it at version 62. They must come out as off, red and 0.
    const TElementList list = readAt(stream({rec.data()}), 62);
    const auto& p = static_cast<const TPolygon&>(*list[0]);
    EXPECT_EQ(p.Points[1], (TFloatPoint{10.25f, 0}));  // from 60 on vertices stay as stored
    EXPECT_EQ(p.TwoColored, 0);
    EXPECT_EQ(p.SecondColor, pf::clRed);
    EXPECT_EQ(p.OutlinePattern, 0);
}

// Nine bytes: the two-colour flag, the second colour and the outline pattern. Polygon records in
// the current layout end in the same way, so the test of empty line kinds uses this tail for both.
QByteArray ellipseTail70()
{
    pf::BinaryWriter w;
    w.u8(1);
    w.i32(pf::clGreen);
    w.i32(4);
    return w.data();
}

TEST(ElementStream, EllipseRecordsOfVersions55_60_70)
{
    // Version 55: a bounding rectangle, rounded, from which the ellipse is built.
    pf::BinaryWriter old;
    old.u8(kKreis);
    old.bytes(baseRecord());
    // Rounded, the rectangle is 0, 0, 100, 50, which gives the centre (50, 25) and half axes of 50
    // and 25. The two floats after it are the start and end angle.
    for (float v : {0.4f, 0.0f, 100.2f, 49.6f})
        old.f32(v);
    old.f32(0);
    old.f32(3.14159265f);
    const TElementList v55 = readAt(stream({old.data()}), 55);
    ASSERT_EQ(v55.size(), 1u);
    const auto& a = static_cast<const TKreis&>(*v55[0]);
    ASSERT_EQ(a.Points.size(), 32u);
    EXPECT_NEAR(a.Center.X, 50, 1e-4);
    EXPECT_NEAR(a.Center.Y, 25, 1e-4);
    for (int i = 0; i < 32; ++i) {
        // The points start at the right and step by an angle of pi/16 downwards from 2 pi. With y
        // growing downwards, i = 8 gives 3 pi/2 and so (50, 0), the top of the ellipse.
        const double ang = 2 * std::numbers::pi - i * std::numbers::pi / 16;
        EXPECT_NEAR(a.Points[size_t(i)].X, 50 + 50 * std::cos(ang), 1e-3) << i;
        EXPECT_NEAR(a.Points[size_t(i)].Y, 25 + 25 * std::sin(ang), 1e-3) << i;
    }
    EXPECT_FLOAT_EQ(a.EndAngle, 3.14159265f);
    EXPECT_NEAR(a.ArcEnd.X, 0, 0.2);  // placed on the curve at the stored angle
    EXPECT_EQ(a.TwoColored, 0);
    EXPECT_EQ(a.SecondColor, pf::clRed);

    // Version 60: the control points as stored, no two-colour fields.
    pf::BinaryWriter mid;
    mid.u8(kKreis);
    mid.bytes(baseRecord());
    // 3 stands for four control points. Four more floats follow them, all zero here, and ArcStart
    // must still land near the rightmost control point at x = 10.
    mid.i32(3);
    const TFloatPoint square[4] = {{10, 0}, {0, -10}, {-10, 0}, {0, 10}};
    for (TFloatPoint p : square) {
        mid.f32(p.X);
        mid.f32(p.Y);
    }
    mid.f32(0);
    mid.f32(0);
    mid.f32(0);
    mid.f32(0);
    const TElementList v60 = readAt(stream({mid.data()}), 60);
    const auto& b = static_cast<const TKreis&>(*v60[0]);
    EXPECT_EQ(b.Points, std::vector<TFloatPoint>(std::begin(square), std::end(square)));
    EXPECT_EQ(b.OutlinePattern, 0);
    EXPECT_NEAR(b.ArcStart.X, 10, 0.2);

    // Version 70: as version 60 plus the two-colour fields.
    QByteArray rec70 = mid.data() + ellipseTail70();
    const TElementList v70 = readAt(stream({rec70}), 70);
    const auto& c = static_cast<const TKreis&>(*v70[0]);
    EXPECT_EQ(c.Points, b.Points);
    EXPECT_EQ(c.TwoColored, 1);
    EXPECT_EQ(c.SecondColor, pf::clGreen);
    EXPECT_EQ(c.OutlinePattern, 4);
    // The writer reproduces the version 70 bytes exactly, so for an ellipse the layout read at
    // version 70 is also the one written.
    EXPECT_EQ(WriteStream(v70), stream({rec70}));
}

TEST(ElementStream, RoundedRectangleBeforeVersion60)
{
    pf::BinaryWriter rec;
    rec.u8(kRechteck);
    rec.bytes(baseRecord());
    for (float v : {100.4f, 60.0f, 0.2f, 0.0f, 20.0f})  // unordered rectangle, then the radius
        rec.f32(v);
    const TElementList list = readAt(stream({rec.data()}), 55);
    const auto& r = static_cast<const TRechteck&>(*list[0]);
    // The rectangle is rounded and put in order: 100, 60, 0, 0 becomes corner 0 at (0, 0) and
    // corner 2 at (100, 60). The handle sits half the radius below corner 0, so 20 gives y = 10.
    EXPECT_EQ(r.Corners[0], (TFloatPoint{0, 0}));
    EXPECT_EQ(r.Corners[2], (TFloatPoint{100, 60}));
    EXPECT_FLOAT_EQ(r.Radius, 20);
    EXPECT_NEAR(r.RadiusHandle.X, 0, 1e-4);
    EXPECT_FLOAT_EQ(r.RadiusHandle.Y, 10);
}

TEST(ElementStream, GroupsOfOldDocumentsAndFormSheetFlags)
{
    pf::BinaryWriter line;
    line.u8(kLinie);
    line.bytes(baseRecord(3, 0, 1));
    for (float v : {0.0f, 0.0f, 10.0f, 0.0f})
        line.f32(v);
    pf::BinaryWriter poly;
    poly.u8(kPolygon);
    poly.bytes(baseRecord(3, 0, 0));
    poly.i32(2);
    for (float v : {0.0f, 0.0f, 10.0f, 0.0f, 5.0f, 5.0f})
        poly.f32(v);
    pf::BinaryWriter group;
    // A group record has no base record of its own: the kind is followed by the child count minus
    // one and the children, each with its kind byte. The old line is converted inside a group too.
    group.u8(kGruppe);
    group.i32(1);
    group.bytes(line.data());
    group.bytes(poly.data());
    const TElementList list = readAt(stream({group.data()}), 55);
    ASSERT_EQ(list.size(), 1u);
    const auto& g = static_cast<const TGruppe&>(*list[0]);
    ASSERT_EQ(g.Children.size(), 2u);
    EXPECT_EQ(g.Children[0]->Kind, kPolyline);
    EXPECT_EQ(g.Children[1]->Kind, kPolygon);
    // Every child ends with the flag of the last child.
    EXPECT_EQ(g.Children[0]->FormSheet, 0);
    EXPECT_EQ(g.Children[1]->FormSheet, 0);
}

TEST(ElementStream, LineKindsWithoutPointsAreDropped)
{
    std::vector<QByteArray> entries;
    // Each kind gets the count -1 and then its full tail, because a dropped record still has to be
    // read to its end for the next one to start at the right byte.
    for (int kind : {kPolyline, kPolygon, kBezier, kKreis}) {
        pf::BinaryWriter rec;
        rec.u8(uint8_t(kind));
        rec.bytes(baseRecord());
        rec.i32(-1);
        if (kind == kPolyline || kind == kBezier) {
            rec.i32(0);
            rec.u8(0);
            rec.u8(2);
            rec.u8(2);
            rec.i32(1);
        } else if (kind == kPolygon) {
            rec.bytes(ellipseTail70());
        } else {
            rec.f32(0);
            rec.f32(0);
            rec.f32(0);
            rec.f32(1);
            rec.bytes(ellipseTail70());
        }
        entries.push_back(rec.data());
    }
    pf::BinaryWriter dot;
    dot.u8(kLPunkt);
    dot.bytes(baseRecord());
    dot.f32(5);
    dot.f32(5);
    const TElementList list =
        ReadStream(stream({entries[0], entries[1], dot.data(), entries[2], entries[3]}));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->Kind, kLPunkt);
}

TEST(ElementStream, DamagedStreamsAreErrorsWithTheirOffset)
{
    pf::BinaryWriter dot;
    dot.u8(kLPunkt);
    dot.bytes(baseRecord());
    dot.f32(5);
    dot.f32(5);
    // One dot makes 36 bytes: 4 for the count, 1 for the kind, 23 for the base record and 8 for
    // the centre.
    const QByteArray good = stream({dot.data()});

    pf::BinaryWriter kind13;
    kind13.u8(13);
    kind13.bytes(baseRecord());
    pf::BinaryWriter kind20;
    kind20.u8(20);
    kind20.bytes(baseRecord());
    pf::BinaryWriter huge;
    huge.u8(kPolygon);
    huge.bytes(baseRecord());
    // The largest 32-bit value as count minus one. It has to be refused against the bytes left,
    // and the offset reported is that of the count field, right behind the kind and base record.
    huge.i32(0x7FFFFFFF);

    const struct {
        QByteArray data;
        // The position the error must report, or -1 where the test leaves it open. For an unknown
        // kind it is that of the kind byte: 4 for the first entry, 36 for an entry behind one dot.
        qint64 offset;
        const char* words;
    } cases[] = {
        {stream({dot.data(), kind13.data()}), 4 + 32, "unknown element kind 13"},
        {stream({kind20.data()}), 4, "unknown element kind 20"},
        {good.left(good.size() - 3), -1, "unexpected end"},
        {stream({huge.data()}), 4 + 1 + 23, "exceeds the data"},
        {QByteArray::fromHex("05000000"), 0, "exceeds the data"},
        {QByteArray::fromHex("ffff"), -1, "unexpected end"},
        {good + QByteArray(1, '\0'), 36, "data after the last element"},
    };
    for (const auto& c : cases) {
        try {
            (void)ReadStream(c.data, QStringLiteral("page.wry"));
            // Reached only when the read did not throw, which is a failure for each of these
            // streams.
            ADD_FAILURE() << c.words;
        } catch (const pf::FormatError& e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(c.words))) << e.message().toStdString();
            EXPECT_TRUE(e.message().startsWith(QLatin1String("page.wry"))) << e.message().toStdString();
            if (c.offset >= 0) {
                EXPECT_EQ(e.offset(), c.offset) << c.words;
            }
        }
    }
}

// Every "count - 1" below -1 stands for no items, as -1 does: the element
// stream, a group's children, the vertices and control points of lines,
// polygons, curves and ellipses, and the magnetic lines.
TEST(ElementStream, CountsBelowMinusOneMeanNoItems)
{
    // The bytes are little-endian: fbffffff is -5 and 00000080 is the smallest 32-bit value.
    EXPECT_TRUE(ReadStream(QByteArray::fromHex("fbffffff")).empty());
    EXPECT_TRUE(ReadStream(QByteArray::fromHex("00000080")).empty());

    pf::BinaryWriter dot;
    dot.u8(kLPunkt);
    dot.bytes(baseRecord());
    dot.f32(5);
    dot.f32(7);
    pf::BinaryWriter group;  // no children, then the dot behind it
    group.u8(kGruppe);
    group.i32(-7);
    pf::BinaryWriter polyline;  // no vertices: dropped as any empty line is
    polyline.u8(kPolyline);
    polyline.bytes(baseRecord());
    polyline.i32(-5);
    polyline.i32(0x0000FF);  // second colour
    polyline.u8(0);          // two-coloured
    polyline.u8(0);          // start style
    polyline.u8(0);          // end style
    polyline.i32(1);         // end size
    pf::BinaryWriter polygon;
    polygon.u8(kPolygon);
    polygon.bytes(baseRecord());
    polygon.i32(-2);
    polygon.u8(0);
    polygon.i32(0x0000FF);
    polygon.i32(0);
    const TElementList read = ReadStream(stream({group.data(), polyline.data(), polygon.data(), dot.data()}));
    // The empty group stays in the list while the empty polyline and polygon are dropped. That
    // leaves the group and the dot.
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0]->Kind, kGruppe);
    EXPECT_TRUE(static_cast<const TGruppe&>(*read[0]).Children.empty());
    EXPECT_EQ(read[1]->Kind, kLPunkt);

    pf::BinaryWriter lines;
    // The horizontal lines come first, with -3 for none, so the next number is already the
    // vertical count: 1 for two values. Reaching the end shows that no value was skipped or left
    // over.
    lines.i32(-3);
    lines.i32(1);
    lines.f32(4);
    lines.f32(8);
    pf::BinaryReader r(lines.data());
    const TMagneticLines m = ReadMagneticLines(r);
    EXPECT_TRUE(m.Horizontal.empty());
    EXPECT_EQ(m.Vertical, (std::vector<float>{4, 8}));
    EXPECT_TRUE(r.atEnd());
}

TEST(ElementStream, DeepNestingIsRefusedNotACrash)
{
    QByteArray data;
    // A level takes five bytes: the count 0 for one item and the kind of a group. The stream's own
    // count has the same form, so one more such piece in front gives 100001 nested groups. Reading
    // by recursion without a depth limit could exhaust the stack here.
    for (int i = 0; i < 100000; ++i)
        data += QByteArray::fromHex("00000000") + char(kGruppe);
    data = QByteArray::fromHex("00000000") + char(kGruppe) + data;
    EXPECT_THROW((void)ReadStream(data), pf::FormatError);
}

TEST(ElementStream, LineEndStylesAboveTenAreKept)
{
    TElementList list;
    auto p = std::make_unique<TPolyline>();
    p->Points = {{0, 0}, {10, 10}};
    // A style number without a drawing of its own must survive writing and reading unchanged, and
    // Draw has to cope with it.
    p->EndStyle = 37;
    list.push_back(std::move(p));
    const QByteArray data = WriteStream(list);
    const TElementList back = ReadStream(data);
    EXPECT_EQ(static_cast<const TPolyline&>(*back[0]).EndStyle, 37);
    QImage image(50, 50, QImage::Format_RGB32);
    pf::Canvas canvas(image);
    back[0]->Draw(canvas);  // draws no line end for it
}

}  // namespace

namespace {

TEST(ElementStream, ADamagedStreamAddsNothingToTheList)
{
    TElementList list;
    list.push_back(NewElement(kLPunkt));
    QByteArray data = WriteStream(Showcase());
    // The cut is near the end, so elements ahead of it can be read in full before the error. None
    // of them may stay behind: the caller's list must hold just the dot it had.
    data.chop(10);
    pf::BinaryReader r(data);
    EXPECT_THROW(ReadElements(r, list, {}), pf::FormatError);
    EXPECT_EQ(list.size(), 1u);
}

}  // namespace
