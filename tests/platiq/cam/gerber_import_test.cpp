// The Gerber reader and its interpretation into board elements.
#include "platform/errors.h"
#include "platiq/cam/gerber_import.h"
#include "platiq/cam/gerber_import_flow.h"
#include "platiq/model/geometry.h"
#include "platiq/model/objekt_list.h"
#include "platiq/model/view_state.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

using namespace plq;

namespace {

// A metric file in format 3.4, leading zeros omitted, with `body` after the
// header (1 mm = 10000 in coordinates, as our own export writes).
QByteArray Metric(const QByteArray& body) { return "%FSLAX34Y34*%\n%MOMM*%\n" + body + "M02*\n"; }

TObjektList Import(const QByteArray& file, int layer = 1)
{
    TObjektList list;
    EXPECT_TRUE(ImportGerberData(file, layer, list));
    return list;
}

TGerberReader Read(const QByteArray& file)
{
    TGerberReader r;
    r.Load(file);
    r.NormaliseGerberLines();
    r.ReadGerberFormat();
    r.ReadGerberMacros();
    r.ReadGerberApertures();
    return r;
}

}  // namespace

TEST(GerberReader, FormatAndZeroModes)
{
    struct Case {
        const char* format;
        const char* coordinate;
        double value;
    } cases[] = {
        {"%FSLAX24Y24*%", "X012500Y0D02*", 1.25},
        {"%FSTAX24Y24*%", "X012500Y0D02*", 1.25},
        {"%FSLAX24Y24*%", "X0125Y0D02*", 0.0125},
        {"%FSTAX24Y24*%", "X0125Y0D02*", 1.25},
        {"%FSLAX24Y24*%", "X-0125Y0D02*", -0.0125},
        {"%FSLAX34Y34*%", "X300000Y0D02*", 30.0},
        {"%FSLAX24Y24*%", "X+0125Y0D02*", 0.0125},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.coordinate);
        TGerberReader r;
        r.Load(QByteArray(c.format) + "\n%MOIN*%\n" + c.coordinate + "\n");
        r.NormaliseGerberLines();
        ASSERT_TRUE(r.ReadGerberFormat());
        EXPECT_TRUE(r.ImportInch);
        EXPECT_NEAR(r.ParseGerberX(QString::fromLatin1(c.coordinate)), c.value, 1e-9);
    }
    // The unit: %MO wins, else G71 means millimetres.
    struct Unit {
        const char* text;
        bool inch;
    } units[] = {{"%FSLAX24Y24*%\n%MOMM*%\n", false}, {"%FSLAX24Y24*%\nG71*\n", false},
                 {"%FSLAX24Y24*%\n%MOIN*%\nG71*\n", true}, {"%FSLAX24Y24*%\n", true}};
    for (const Unit& u : units) {
        TGerberReader r;
        r.Load(u.text);
        r.NormaliseGerberLines();
        r.ReadGerberFormat();
        EXPECT_EQ(r.ImportInch, u.inch) << u.text;
    }
}

TEST(GerberReader, WithoutFormatStatementNothingIsImported)
{
    const QByteArray file = "%MOMM*%\n%ADD10C,1.5*%\nD10*\nX0Y0D03*\nM02*\n";
    TObjektList list;
    EXPECT_FALSE(ImportGerberData(file, 1, list));
    EXPECT_EQ(list.Count(), 0);
    QTemporaryDir dir;
    QFile f(dir.filePath("a.gbr"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(file);
    f.close();
    EXPECT_FALSE(ProbeGerberFile(f.fileName()));
    EXPECT_FALSE(ProbeGerberFile(dir.filePath("missing.gbr")));
}

TEST(GerberReader, NormalisingLines)
{
    TGerberReader r;
    r.Load("  %FSLAX24Y24*%\r\n\r\nX100Y200D1*X1Y2D2*D3*\rD10*\n%AMOC8*\n5,1,8,0,0,1.08239X$1,22.5*\n%\n");
    r.NormaliseGerberLines();
    EXPECT_EQ(r.ImportLines, (QStringList{"%FSLAX24Y24*%", "X100Y200D01*", "X1Y2D02*", "D03*", "D10*",
                                          "%AMOC8*5,1,8,0,0,1.08239X$1,22.5*%"}));

    // A file on one line loses nothing after its first 15,000 characters.
    QByteArray oneLine = "%FSLAX34Y34*%%MOMM*%%ADD10C,0.1*%D10*";
    for (int i = 0; i < 3000; ++i)
        oneLine += "X" + QByteArray::number(i * 1000) + "Y0D02*X" + QByteArray::number(i * 1000) + "Y5000D01*";
    ASSERT_GT(oneLine.size(), 50000);
    const TObjektList list = Import(oneLine);
    EXPECT_EQ(list.Count(), 3000);
}

TEST(GerberReader, MacrosAndApertures)
{
    const TGerberReader r = Read(
        "%FSLAX24Y24*%\n%MOIN*%\n%AMOC8*5,1,8,0,0,1.08239X$1,22.5*%\n%ADD11OC8,0.5*%\n%ADD10C,0.1*%\n"
        "%ADD12RECT*%\n%ADD1234R,0.1X0.2X0.03*%\n%AMVAR*$2=$1X2*1,1,$2,0,0*%\n%ADD13VAR,0.25*%\n");
    ASSERT_EQ(r.ImportApertures.size(), 5u);
    const TGerberAperture& oc8 = r.ImportApertures[0];
    EXPECT_EQ(oc8.DCode, 11);
    EXPECT_EQ(oc8.Letter, u'M');
    ASSERT_EQ(oc8.Primitives.size(), 1u);
    EXPECT_EQ(oc8.Primitives[0].PrimCode, 5);
    EXPECT_FLOAT_EQ(oc8.Primitives[0].PrimValues[4], 0.541195f);
    EXPECT_FLOAT_EQ(oc8.Primitives[0].PrimValues[5], 22.5f);

    const TGerberAperture& c = r.ImportApertures[1];
    EXPECT_EQ(c.Letter, u'C');
    EXPECT_EQ(c.ParamCount, 1);
    EXPECT_DOUBLE_EQ(c.Params[1], 0.1);

    const TGerberAperture& rect = r.ImportApertures[2];
    EXPECT_EQ(rect.DCode, 12);
    EXPECT_EQ(rect.Letter, u'M');
    EXPECT_EQ(rect.ParamCount, 0);
    EXPECT_TRUE(rect.Primitives.empty());  // no macro of that name

    const TGerberAperture& r4 = r.ImportApertures[3];
    EXPECT_EQ(r4.DCode, 1234);
    EXPECT_EQ(r4.Letter, u'R');
    EXPECT_EQ(r4.ParamCount, 3);
    EXPECT_DOUBLE_EQ(r4.Params[3], 0.03);

    // A variable definition applies to the primitives after it.
    const TGerberAperture& var = r.ImportApertures[4];
    ASSERT_EQ(var.Primitives.size(), 2u);
    EXPECT_FLOAT_EQ(var.Primitives[1].PrimValues[1], 0.5f);
}

TEST(GerberReader, ExpressionsLeftToRight)
{
    TGerberParams p{};
    p[1] = 0.5;
    p[2] = 4;
    struct Case {
        const char16_t* text;
        float value;
    } cases[] = {
        {u"1+2X3", 9}, {u"1+2x3", 9},  {u"-0.5", -0.5f}, {u"$1", 0.5f},  {u"$2/$1", 8},
        {u"3/0", 0},   {u"$11", 0},    {u"", 0},         {u"2?5", 2},    {u"1.08239X$1", 0.541195f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(EvalGerberExpression(QStringView(c.text), p), c.value) << QString::fromUtf16(c.text).toStdString();
}

TEST(GerberImport, ApertureMapping)
{
    struct Case {
        const char* aperture;
        uint8_t kind;
        uint8_t form;
        float size1;
        float size2;
    } cases[] = {
        {"C,1.5", KindPad, PadRound, 7500, 0},
        {"C,1.5X0.8", KindPad, PadRound, 7500, 4000},
        {"R,1.0X1.0", KindPad, PadSquare, 5000, 0},
        {"R,1.0X2.0", KindSmdPad, 0, 10000, 20000},
        {"O,2.0X1.0", KindPad, PadOblongX, 5000, 0},
        {"O,1.0X2.0X0.4", KindPad, PadOblongY, 5000, 2000},
        {"P,2.0X6X0", KindZone, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.aperture);
        const TObjektList list = Import(Metric(QByteArray("%ADD10") + c.aperture + "*%\nD10*\nX0Y0D03*\n"), 3);
        ASSERT_EQ(list.Count(), 1);
        const TObjekt& o = *list[0];
        EXPECT_EQ(o.Kind, c.kind);
        EXPECT_EQ(o.Layer, 3);
        EXPECT_EQ(o.Clearance, 4000);
        if (c.kind == KindPad) {
            EXPECT_EQ(o.Form, c.form);
            EXPECT_EQ(o.Size1, c.size1);
            EXPECT_EQ(o.Size2, c.size2);
        } else if (c.kind == KindSmdPad) {
            EXPECT_EQ(o.Size1, c.size1);
            EXPECT_EQ(o.Size2, c.size2);
        } else {
            ASSERT_EQ(o.Points.size(), 6u);
            EXPECT_NEAR(o.Points[0].x, 10000, 0.5);
            EXPECT_NEAR(o.Points[1].y, 10000 * std::sin(M_PI / 3), 0.5);
        }
    }
    // An oblong that is not twice as long as wide is a track along its long axis.
    const TObjektList slot = Import(Metric("%ADD15O,3.0X1.0*%\nD15*\nX0Y0D03*\n"));
    ASSERT_EQ(slot.Count(), 1);
    EXPECT_EQ(slot[0]->Kind, KindTrack);
    EXPECT_EQ(slot[0]->Width, 10000);
    ASSERT_EQ(slot[0]->Points.size(), 2u);
    EXPECT_EQ(slot[0]->Points[0], MakeFPoint(-10000, 0));
    EXPECT_EQ(slot[0]->Points[1], MakeFPoint(10000, 0));
}

TEST(GerberImport, RectangleDrawsSweepSixCorners)
{
    // From the start rectangle's corners A B C D (upper left, clockwise) and
    // the end rectangle's E F G H, by the direction of the draw.
    const TFPoint s{0, 0};
    struct Case {
        TFPoint end;
        const char* order;
    } cases[] = {{{-100000, -100000}, "ABCGHE"}, {{100000, -100000}, "BADHGF"},
                 {{100000, 100000}, "ADCGFE"},   {{-100000, 100000}, "BCDHEF"}};
    const double h = 5000;  // 1 mm square aperture
    auto corner = [h](TFPoint c, char k) {
        switch (k) {
        case 'A': case 'E': return MakeFPoint(c.x - h, c.y + h);
        case 'B': case 'F': return MakeFPoint(c.x + h, c.y + h);
        case 'C': case 'G': return MakeFPoint(c.x + h, c.y - h);
        default: return MakeFPoint(c.x - h, c.y - h);
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        const QByteArray body = "%ADD10R,1.0X1.0*%\nD10*\nX0Y0D02*\nX" + QByteArray::number(c.end.x) + "Y" +
                                QByteArray::number(c.end.y) + "D01*\n";
        const TObjektList list = Import(Metric(body));
        ASSERT_EQ(list.Count(), 1);
        ASSERT_EQ(list[0]->Kind, KindZone);
        ASSERT_EQ(list[0]->Points.size(), 6u);
        for (int i = 0; i < 6; ++i) {
            const char k = c.order[i];
            const TFPoint expected = corner(k >= 'E' ? c.end : s, k);
            EXPECT_EQ(list[0]->Points[size_t(i)], expected) << i;
        }
    }
    // Along an axis: one SMD pad covering the swept area.
    const TObjektList line = Import(Metric("%ADD10R,1.0X2.0*%\nD10*\nX0Y0D02*\nX100000Y0D01*\n"));
    ASSERT_EQ(line.Count(), 1);
    EXPECT_EQ(line[0]->Kind, KindSmdPad);
    EXPECT_EQ(line[0]->Pos, MakeFPoint(50000, 0));
    EXPECT_EQ(line[0]->Size1, 110000);
    EXPECT_EQ(line[0]->Size2, 20000);
}

TEST(GerberImport, TracksRegionsAndPolarity)
{
    const TObjektList list = Import(Metric("%ADD10C,0.25*%\nD10*\nX0Y0D02*\nX100000Y0D01*\nY50000*\n"
                                           "%LPC*%\nX0Y0D01*\nG36*\nX0Y0D02*\nX10000Y0D01*\nX0Y10000D01*\nG37*\n"
                                           "%LPD*%\nG36*\nX0Y0D02*\nX10000Y0D01*\nX0Y10000D01*\nG37*\n"));
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list[0]->Kind, KindTrack);
    EXPECT_EQ(list[0]->Width, 2500);
    EXPECT_EQ(list[1]->Kind, KindTrack);  // modal D01
    EXPECT_EQ(list[1]->Points[1], MakeFPoint(100000, 50000));
    ASSERT_EQ(list[2]->Kind, KindZone);
    EXPECT_EQ(list[2]->Points.size(), 3u);
}

TEST(GerberImport, Arcs)
{
    struct Case {
        const char* body;
        TFPoint centre;
        int start;  // degrees
        int stop;
        float outer;
        float inner;
    } cases[] = {
        // Multi-quadrant: signed offsets.
        {"G75*\nG03X0Y10000I-10000J0D01*\n", {0, 0}, 0, 90, 10500, 9500},
        {"G75*\nG02X0Y10000I-10000J0D01*\n", {0, 0}, 90, 0, 10500, 9500},
        // Single quadrant: unsigned offsets, the quadrant from the end point.
        {"G74*\nG03X0Y10000I10000J0D01*\n", {0, 0}, 0, 90, 10500, 9500},
        {"G74*\nG02X20000Y10000I10000J0D01*\n", {20000, 0}, 90, 180, 10500, 9500},
        // A full circle.
        {"G75*\nG03X10000Y0I-10000J0D01*\n", {0, 0}, 0, 0, 10500, 9500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const TObjektList list = Import(Metric(QByteArray("%ADD10C,0.1*%\nD10*\nX10000Y0D02*\n") + c.body));
        ASSERT_EQ(list.Count(), 1);
        const TObjekt& ring = *list[0];
        EXPECT_EQ(ring.Kind, KindRing);
        EXPECT_EQ(ring.Pos, c.centre);
        EXPECT_EQ(ring.Spokes, c.start * 1000);
        EXPECT_EQ(ring.Width, c.stop * 1000);
        EXPECT_EQ(ring.Size1, c.outer);
        EXPECT_EQ(ring.Size2, c.inner);
    }
    // Arcs that do not draw make nothing: a bare modal G02, a move, clear
    // polarity, a full circle around its own point.
    for (const char* body : {"G02*\n", "G75*\nG03X0Y10000I-10000J0D02*\n", "%LPC*%\nG75*\nG03X0Y10000I-10000J0D01*\n",
                             "D01*\nG02*\n", "G75*\nD01*\nG02X10000Y0I0J0*\n"}) {
        SCOPED_TRACE(body);
        EXPECT_EQ(Import(Metric(QByteArray("%ADD10C,0.1*%\nD10*\nX10000Y0D02*\n") + body)).Count(), 0);
    }
}

// Arcs inside a region are pieces of its contour: they enclose copper and
// draw no ring of their own. A region of one full circle is a filled ring;
// following the stroke of the same circle (how our export writes a filled
// ring) it fills that ring instead.
TEST(GerberImport, ArcsInRegionsEncloseCopper)
{
    auto area = [](const TObjekt& z) {
        double a = 0;
        for (size_t i = 0, n = z.Points.size(); i < n; ++i) {
            const TFPoint p = z.Points[i], q = z.Points[(i + 1) % n];
            a += double(p.x) * q.y - double(q.x) * p.y;
        }
        return std::fabs(a) / 2;
    };
    const double pi = 3.14159265358979;
    // A half disc of radius 1 mm: the diameter, then the arc back, both ways round.
    for (const char* arc : {"G03X-10000Y0I-10000J0D01*\n", "G02X-10000Y0I-10000J0D01*\n"}) {
        SCOPED_TRACE(arc);
        const TObjektList list =
            Import(Metric(QByteArray("%ADD10C,0.1*%\nD10*\nG75*\nG36*\nX-10000Y0D02*\nX10000Y0D01*\n") + arc + "G37*\n"));
        ASSERT_EQ(list.Count(), 1);
        ASSERT_EQ(list[0]->Kind, KindZone);
        EXPECT_GT(list[0]->Points.size(), 10u);
        EXPECT_NEAR(area(*list[0]), pi * 1e8 / 2, pi * 1e8 / 2 * 0.01);
        double lowest = 0, highest = 0;
        for (const TFPoint& p : list[0]->Points) {
            lowest = std::min(lowest, double(p.y));
            highest = std::max(highest, double(p.y));
        }
        // Counter-clockwise from (1, 0) mm the half above, clockwise the half below.
        EXPECT_NEAR(std::string(arc).find("G03") == 0 ? highest : -lowest, 10000, 1);
    }
    // A rounded slot: two straight edges and two half circles.
    {
        const TObjektList list = Import(Metric("G75*\nG36*\nX0Y0D02*\nX20000Y0D01*\nG03X20000Y10000I0J5000D01*\n"
                                               "X0Y10000D01*\nG03X0Y0I0J-5000D01*\nG37*\n"));
        ASSERT_EQ(list.Count(), 1);
        EXPECT_NEAR(area(*list[0]), 20000.0 * 10000 + pi * 5000 * 5000, pi * 5000 * 5000 * 0.02);
    }
    // One full circle: a filled ring of that radius.
    {
        const TObjektList list = Import(Metric("G75*\nG36*\nX20000Y0D02*\nG03X20000Y0I-10000J0D01*\nG37*\n"));
        ASSERT_EQ(list.Count(), 1);
        EXPECT_EQ(list[0]->Kind, KindRing);
        EXPECT_EQ(list[0]->Fill, 1);
        EXPECT_EQ(list[0]->Pos, MakeFPoint(10000, 0));
        EXPECT_EQ(list[0]->Size1, 10000);
        EXPECT_EQ(list[0]->Size2, 10000);
    }
    // Our filled ring: the stroke, then the disc; one element, as written.
    {
        const TObjektList list = Import(Metric("%ADD10C,0.5*%\nD10*\nG75*\nG01X20000Y0D02*\nG03X20000Y0I-10000J0D01*\n"
                                               "G01*\nG36*\nG75*\nG01X20000Y0D02*\nG03X20000Y0I-10000J0D01*\nG01*\nG37*\n"
                                               "X20000Y0D01*\n"));
        ASSERT_EQ(list.Count(), 2);
        EXPECT_EQ(list[0]->Kind, KindRing);
        EXPECT_EQ(list[0]->Fill, 1);
        EXPECT_EQ(list[0]->Size1, 12500);
        EXPECT_EQ(list[0]->Size2, 7500);
        EXPECT_EQ(list[1]->Kind, KindTrack);  // the closing stroke of no length
    }
    // A circle stroked elsewhere stays a ring beside the filled one.
    {
        const TObjektList list = Import(Metric("%ADD10C,0.5*%\nD10*\nG75*\nG01X50000Y0D02*\nG03X50000Y0I-10000J0D01*\n"
                                               "G01*\nG36*\nG01X20000Y0D02*\nG03X20000Y0I-10000J0D01*\nG01*\nG37*\n"));
        ASSERT_EQ(list.Count(), 2);
        EXPECT_EQ(list[0]->Fill, 0);
        EXPECT_EQ(list[1]->Kind, KindRing);
        EXPECT_EQ(list[1]->Fill, 1);
        EXPECT_EQ(list[1]->Size1, 10000);
    }
    // In clear polarity a region of arcs makes nothing.
    EXPECT_EQ(Import(Metric("%LPC*%\nG75*\nG36*\nX20000Y0D02*\nG03X20000Y0I-10000J0D01*\nG37*\n")).Count(), 0);
}

TEST(GerberImport, MacroPrimitives)
{
    const TObjektList list = Import(Metric(
        "%AMALL*1,1,0.5,1,0*1,1,0.02,0,0*20,1,0.2,0,0,1,0,0*4,1,3,0,0,1,0,0,1,0,0,0*21,1,2,1,0,0,0*"
        "22,1,2,1,0,0,0*7,0,0,1,0.5,0.1,0*%\n%ADD20ALL*%\nD20*\nX100000Y0D03*\n"));
    // circle (the tiny one makes nothing), line, outline, centre line, lower-left line.
    ASSERT_EQ(list.Count(), 5);
    EXPECT_EQ(list[0]->Kind, KindRing);
    EXPECT_EQ(list[0]->Fill, 1);
    EXPECT_EQ(list[0]->Pos, MakeFPoint(110000, 0));
    EXPECT_EQ(list[0]->Size1, 2500);
    EXPECT_EQ(list[1]->Kind, KindTrack);
    EXPECT_EQ(list[1]->Width, 2000);
    EXPECT_EQ(list[2]->Kind, KindZone);
    EXPECT_EQ(list[2]->Points.size(), 3u);
    EXPECT_EQ(list[3]->Points[0], MakeFPoint(90000, -5000));
    EXPECT_EQ(list[4]->Points[2], MakeFPoint(120000, 10000));

    // The OC8 macro of an octagon pad flashes an octagon pad back.
    const TObjektList oc8 = Import(Metric("%AMOC8*5,1,8,0,0,1.08239X$1,22.5*%\n%ADD11OC8,1.0*%\nD11*\nX0Y0D03*\n"));
    ASSERT_EQ(oc8.Count(), 1);
    EXPECT_EQ(oc8[0]->Kind, KindPad);
    EXPECT_EQ(oc8[0]->Form, PadOctagon);
    EXPECT_NEAR(oc8[0]->Size1, 5000, 1);

    // A moire with more rings than fit stops at the centre.
    const TObjektList moire = Import(Metric("%AMM*6,0,0,1,0.1,0.1,100000000,0.01,1.2,0*%\n%ADD12M*%\nD12*\nX0Y0D03*\n"));
    EXPECT_EQ(moire.Count(), 3 + 2);
}

TEST(GerberImport, ZonesLoseRepeatedPoints)
{
    const TObjektList list = Import(Metric("G36*\nX0Y0D02*\nX100000Y0D01*\nX100030Y20D01*\nX100000Y100000D01*\n"
                                           "X0Y100000D01*\nX20Y0D01*\nG37*\n"));
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list[0]->Points.size(), 4u);
}

TEST(GerberImport, BadFilesAddNothing)
{
    TObjektList list;
    ASSERT_TRUE(ImportGerberData(Metric("%ADD10C,1*%\nD10*\nX0Y0D03*\n"), 1, list));
    ASSERT_EQ(list.Count(), 1);
    for (const QByteArray& bad : {Metric("%ADD10C,1*%\nD10*\nX0Y0D03*\nDX*\n"),
                                  Metric("%ADD10C,1*%\nD10*\nX0Y0D03*\nX99999999999999Y0D03*\n"),
                                  QByteArray("%FSLAXY*%\n"), Metric("%ADDxxC,1*%\n"),
                                  Metric("%ADD10C,1001*%\nD10*\nX0Y0D03*\n"),
                                  Metric("%ADD10C,1*%\nD10*\nX0Y0D02*\nG75*\nG03X0Y0I99999999J0D01*\n"),
                                  // A polygon turned so far that its corners are no numbers.
                                  Metric("%AMP*5,1,8,0,0,1,444444444444444444444444444444444444442*%\n"
                                         "%ADD11P*%\nD11*\nX0Y0D03*\n")}) {
        EXPECT_THROW(ImportGerberData(bad, 1, list, "bad.gbr"), pf::FormatError) << bad.toStdString();
        EXPECT_EQ(list.Count(), 1);
    }
    try {
        ImportGerberData(Metric("%ADD10C,1*%\nD10*\nX0Y0D03*\nDX*\n"), 1, list, "bad.gbr");
    } catch (const pf::FormatError& e) {
        EXPECT_EQ(e.message(), "bad.gbr: the D code \"X\" is not a whole number (line 6)");
    }
}

TEST(GerberImport, LargeFilesAreRead)
{
    QByteArray body = "%ADD10C,0.2*%\nD10*\n";
    while (body.size() < 5100000)
        body += "G04 padding to make the file large enough to have been skipped before*\n";
    body += "X0Y0D03*\n";
    QTemporaryDir dir;
    QFile f(dir.filePath("large.gbr"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Metric(body));
    f.close();
    TObjektList list;
    ASSERT_TRUE(ImportGerberFile(f.fileName(), 1, list));
    EXPECT_EQ(list.Count(), 1);
}

TEST(GerberImport, WhatIsNoRegularFileIsRefusedAtOnce)
{
    // A pipe without a writer would block the reader for ever, a device never
    // ends: neither is a Gerber or drill file.
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe.gbr");
    const QByteArray fifoName = QFile::encodeName(fifo);
    ASSERT_EQ(::mkfifo(fifoName.constData(), 0600), 0);
    for (const QString& input : {fifo, QStringLiteral("/dev/zero"), dir.path()}) {
        auto reading = std::async(std::launch::async, [&] {
            try {
                ReadImportFile(input);
                return QString();
            } catch (const pf::IoError& e) {
                return e.message();
            }
        });
        if (reading.wait_for(std::chrono::seconds(10)) == std::future_status::timeout) {
            // Give the blocked open its writer, so that the test can end.
            const int fd = ::open(fifoName.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
            reading.wait();
            ADD_FAILURE() << input.toStdString() << " blocked";
            continue;
        }
        const QString message = reading.get();
        EXPECT_TRUE(message.startsWith(input)) << message.toStdString();
        EXPECT_TRUE(message.contains("not a regular file") || message.contains("folder")) << message.toStdString();
    }
}
