// The Excellon import, the joining of imported tracks and the whole import
// of several files onto one board.
#include "platform/errors.h"
#include "platiq/cam/excellon_import.h"
#include "platiq/cam/gerber_import.h"
#include "platiq/cam/gerber_import_flow.h"
#include "platiq/model/geometry.h"
#include "platiq/model/objekt_list.h"
#include "platiq/model/panel_services.h"
#include "platiq/model/view_state.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace plq;

namespace {

// The defaults describe a metric file with explicit decimal points. The digit counts matter to the
// tests that read numbers without a point.
TExcellonSettings Metric(int zeroMode = ZerosDecimal, int intDigits = 2, int decDigits = 4)
{
    TExcellonSettings s;
    s.Inch = false;
    s.ZeroMode = zeroMode;
    s.IntDigits = intDigits;
    s.DecDigits = decDigits;
    return s;
}

// The drill radius is 0, so a Size2 above 0 after an import shows that a hole was joined to this
// pad. The list owns the pad, and the returned pointer serves for identity checks.
TObjekt* AddPad(TObjektList& list, TFPoint at, uint8_t layer, double outer = 8000)
{
    auto p = NewObjekt();
    InitPad(*p, at, layer, outer, 0, PadRound);
    return list.Add(std::move(p));
}

TObjekt* AddTrack(TObjektList& list, int32_t width, std::vector<TFPoint> points, uint8_t layer = 1)
{
    auto t = NewObjekt();
    InitTrack(*t, width, layer);
    for (TFPoint p : points)
        AddObjektPoint(*t, p);
    return list.Add(std::move(t));
}

QString WriteFile(QTemporaryDir& dir, const QString& name, const QByteArray& content)
{
    QFile f(dir.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    // The file is closed when f goes out of scope here, so the content is on disk before the
    // caller hands the name to the importer.
    return f.fileName();
}

// Stops after a given number of polls.
class TEscapeAfter : public TProgressWindow {
public:
    explicit TEscapeAfter(int polls) : polls_(polls) {}
    void ShowProgress(const QString& top, const QString& bottom, int maximum, int position) override
    {
        Top = top;
        Bottom = bottom;
        Maximum = maximum;
        Positions.push_back(position);
        Shown = true;
    }
    void HideProgress() override { Shown = false; }
    // The count is compared before it is lowered. With 1 the first poll answers no and the second
    // yes, and later polls stay at yes.
    bool EscapePressed() override { return polls_-- <= 0; }
    QString Top, Bottom;
    int Maximum = -1;
    std::vector<int> Positions;
    bool Shown = false;

private:
    int polls_;
};

}  // namespace

TEST(ExcellonImport, ToolsAndUnits)
{
    TObjektList list;
    // The sizes are diameters, while Size2 holds the radius: 0.8 mm is 8000 units across and so
    // 4000. T3 has no definition on purpose.
    ImportExcellonData("M48\nMETRIC\nT1C0.8\nT2C0.0001\n%\nT1\nX1.0Y1.0\nT2\nX2.0Y1.0\nT3\nX3.0Y1.0\nM30\n",
                       Metric(), list);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list[0]->Size2, 4000);  // 0.8 mm
    EXPECT_EQ(list[1]->Size2, 2);      // at least 5 units across
    EXPECT_EQ(list[2]->Size2, 4000);   // used but never defined: 0.8 mm
    for (const TObjekt* o : list) {
        EXPECT_EQ(o->Kind, KindPad);
        EXPECT_EQ(o->Layer, 3);
        // A hole that met no pad becomes a pad whose outer radius equals its drill, so no copper
        // ring is left around it.
        EXPECT_EQ(o->Size1, o->Size2);
        EXPECT_EQ(o->Clearance, 0);
    }
    EXPECT_EQ(list[1]->Pos, MakeFPoint(20000, 10000));

    // M71 alone is enough to tell metric, without the word METRIC.
    EXPECT_FALSE(DetectExcellonInch(CleanExcellonLines("M48\nM71\nT1C0.8\n")));
    EXPECT_FALSE(DetectExcellonInch(CleanExcellonLines("METRIC,TZ\n")));
    // The cleaning step removes the comment, so the METRIC inside it cannot outweigh the INCH
    // header.
    EXPECT_TRUE(DetectExcellonInch(CleanExcellonLines("M48\nINCH,LZ\n; METRIC in a comment\n")));
}

TEST(ExcellonImport, NumberFormats)
{
    // ZerosNone and ZerosTrailing place the point by counting whole digits from the left: 015 in
    // 2:4 is 01.5. ZerosLeading counts decimals from the right: 125 in 2:4 is 0.0125. A decimal
    // comma is read like a point, and an empty text gives 0.
    struct Case {
        const char* text;
        int mode;
        int intDigits;
        int decDigits;
        double mm;
    } cases[] = {
        {"01234", ZerosNone, 3, 3, 12.34},   {"5678", ZerosNone, 3, 3, 567.8},     {"125", ZerosLeading, 2, 4, 0.0125},
        {"-125", ZerosLeading, 2, 4, -0.0125}, {"1", ZerosTrailing, 2, 4, 10},      {"015", ZerosTrailing, 2, 4, 1.5},
        {"1,5", ZerosDecimal, 2, 4, 1.5},    {"+2.25", ZerosDecimal, 2, 4, 2.25}, {"", ZerosNone, 2, 4, 0},
        {"123456", ZerosLeading, 2, 4, 12.3456},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ParseExcellonValue(QString::fromLatin1(c.text), Metric(c.mode, c.intDigits, c.decDigits)),
                         c.mm * 10000)
            << c.text << " mode " << c.mode;
}

TEST(ExcellonImport, DetectingZeroModes)
{
    // Numbers of equal length with leading zeros mean that nothing was dropped. Lengths that vary
    // without leading zeros mean those were dropped, and lengths that vary with leading zeros but
    // no trailing ones mean the opposite. X010 next to X1000 fits neither, and a file without
    // coordinates tells nothing, so both give -1.
    struct Case {
        const char* lines;
        int mode;
    } cases[] = {
        {"X1.5Y2.0\n", ZerosDecimal},  {"X0100Y0200\nX0300Y0400\n", ZerosNone},
        {"X10Y20\nX1000Y2000\n", ZerosLeading}, {"X01Y02\nX0125Y0225\n", ZerosTrailing},
        {"X010Y020\nX1000Y2000\n", -1}, {"T1\n", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DetectExcellonZeros(CleanExcellonLines(c.lines)), c.mode) << c.lines;
}

TEST(ExcellonImport, HolesMeetPadsTracksOrStandAlone)
{
    TObjektList list;
    // The outer radius of 1000 is smaller than the 3000 of the hole to come, which forces the pad
    // to grow.
    TObjekt* near = AddPad(list, MakeFPoint(0, 0), 1, 1000);
    AddPad(list, MakeFPoint(100000, 0), 1);
    AddTrack(list, 10000, {MakeFPoint(195000, 0), MakeFPoint(205000, 0)}, 1);  // a short slot along x
    TExcellonSettings s = Metric();
    // Vias are switched off so that the counts and layers below show the matching of holes alone.
    s.CreateVias = false;
    // 250 units beside the first pad, 350 units beside the second, on the slot.
    ImportExcellonData("T1C0.6\nT1\nX0.025Y0.0\nX10.035Y0\nX20.0Y0\n", s, list);
    // Three objects were there before. Two of the holes were taken up by existing objects, and the
    // third added one of its own.
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list[0], near);
    EXPECT_EQ(near->Size2, 3000);
    EXPECT_EQ(near->Size1, 3000);  // raised to the hole
    // The hole 350 units away was too far off, so this pad stays undrilled.
    EXPECT_EQ(list[1]->Size2, 0);
    EXPECT_EQ(list[2]->Kind, KindPad);  // the track became an oblong pad in its place
    EXPECT_EQ(list[2]->Form, PadOblongX);
    // Half the track's width of 10000.
    EXPECT_EQ(list[2]->Size1, 5000);
    EXPECT_EQ(list[2]->Size2, 3000);
    EXPECT_EQ(list[3]->Layer, 3);  // the bare hole
    EXPECT_EQ(list[3]->Pos, MakeFPoint(100350, 0));
}

TEST(ExcellonImport, PadsOnBothSidesBecomeOneVia)
{
    for (bool vias : {true, false}) {
        TObjektList list;
        TObjekt* top = AddPad(list, MakeFPoint(0, 0), 1);
        AddPad(list, MakeFPoint(0, 0), 3);
        AddPad(list, MakeFPoint(50000, 0), 1);
        TExcellonSettings s = Metric();
        s.CreateVias = vias;
        ImportExcellonData("T1C0.6\nT1\nX0Y0\nX5.0Y0\n", s, list);
        // With vias the bottom pad is absorbed into the top one, leaving two of three objects.
        // Without them all three stay.
        EXPECT_EQ(list.Count(), vias ? 2 : 3);
        EXPECT_EQ(list[0], top);
        EXPECT_EQ(top->Via, vias ? 1 : 0);
        EXPECT_EQ(list[list.Count() - 1]->Via, 0);  // one side only: no via
    }
}

TEST(ExcellonImport, BadFilesChangeNothing)
{
    TObjektList list;
    AddPad(list, MakeFPoint(0, 0), 1);
    // A hole before any tool ends the file: nothing at all.
    EXPECT_EQ(ImportExcellonData("X0Y0\nT1\nX1.0Y1.0\n", Metric(), list), 0);
    EXPECT_EQ(list[0]->Size2, 0);
    // The first and third file hold a good hole right on the pad before the faulty line. The pad
    // must still be undrilled afterwards, so nothing may reach the list until the whole file has
    // been read.
    for (const QByteArray& bad : {QByteArray("T1C0.6\nT1\nX0Y0\nTX\nX1.0Y0\n"), QByteArray("TAC0.6\n"),
                                  QByteArray("T1C0.6\nT1\nX0Y0\nX99999999999.0Y0\n"), QByteArray("T1C100.1\n")}) {
        EXPECT_THROW(ImportExcellonData(bad, Metric(), list, "bad.drl"), pf::FormatError) << bad.toStdString();
        EXPECT_EQ(list.Count(), 1);
        EXPECT_EQ(list[0]->Size2, 0);
    }
}

TEST(ImportFlow, OneBadFileIsNamedAndTheOthersStay)
{
    QTemporaryDir dir;
    TImportFiles files;
    files[0] = WriteFile(dir, "top.gbr", "%FSLAX34Y34*%\n%MOMM*%\n%ADD10C,1.6*%\nD10*\nX0Y0D03*\nM02*\n");
    files[1] = WriteFile(dir, "silk.gbr", "%FSLAX34Y34*%\n%MOMM*%\nDX*\n");
    files[2] = WriteFile(dir, "bottom.gbr", "%FSLAX34Y34*%\n%MOMM*%\n%ADD10C,1.6*%\nD10*\nX0Y0D03*\nM02*\n");
    // A name whose file does not exist is passed over: it counts neither as imported nor as a
    // failure.
    files[3] = dir.filePath("missing.gbr");
    files[7] = WriteFile(dir, "drill.drl", "M48\nMETRIC\nT1C0.8\n%\nT1\nX0.0Y0.0\nM30\n");
    TObjektList list;
    const TImportOutcome outcome = ImportAllSlots(files, Metric(), list);
    // The two copper files and the drill file.
    EXPECT_EQ(outcome.FilesImported, 3);
    ASSERT_EQ(outcome.Failures.size(), 1u);
    EXPECT_EQ(outcome.Failures[0].File, files[1]);
    ASSERT_EQ(list.Count(), 1);  // the two pads became one via
    EXPECT_EQ(list[0]->Via, 1);
    EXPECT_EQ(list[0]->Size2, 4000);
    const QString text = ImportFailureText(1, outcome.Failures);
    EXPECT_TRUE(text.startsWith("These files could not be imported:\r\r" + files[1] + "\r")) << text.toStdString();
    // The faulty DX stands on the third line of the silkscreen file.
    EXPECT_TRUE(text.contains("line 3")) << text.toStdString();
}

TEST(ImportFlow, JoiningTracksAndArcs)
{
    TObjektList list;
    const TFPoint a{0, 0}, b{10000, 0}, c{20000, 0}, d{30000, 0};
    AddTrack(list, 2000, {b, c});
    AddTrack(list, 2000, {a, b});   // first of p = last of q
    AddTrack(list, 3000, {c, d});   // another width stays
    AddTrack(list, 2000, {d, c});   // last of p = last of q
    AddTrack(list, 2000, {a, b}, 3);  // another layer stays
    // For a ring the start angle goes into Spokes and the end angle into Width. The lambda holds
    // list by reference, so it keeps adding to that variable even after the swap further down.
    auto ring = [&list](int start, int stop) {
        auto r = NewObjekt();
        InitRing(*r, MakeFPoint(0, 0), 10500, 9500, 1);
        r->Spokes = start;
        r->Width = stop;
        list.Add(std::move(r));
    };
    ring(0, 90000);
    // The start is 2 units past the end of the first arc, and the two must still be joined.
    ring(90002, 180000);
    TEscapeAfter progress(1000);
    G.Language = 1;
    // Two track joins and one arc join. Seven objects therefore shrink to four.
    EXPECT_EQ(JoinImportedTracks(list, progress), 3);
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list[0]->Points, (std::vector<TFPoint>{a, b, c, d}));
    EXPECT_EQ(list[1]->Width, 3000);
    EXPECT_EQ(list[2]->Layer, 3);
    EXPECT_EQ(list[3]->Spokes, 0);
    EXPECT_EQ(list[3]->Width, 180000);
    EXPECT_EQ(progress.Top, "Optimize connected tracks...");
    EXPECT_EQ(progress.Bottom, "Cancel with <ESC>");
    EXPECT_FALSE(progress.Shown);

    // Escape keeps the joins made so far and still joins the arcs.
    TObjektList chain;
    // Four tracks end to end in a row, so there are more joins to make than the escape below
    // allows.
    for (int i = 0; i < 4; ++i)
        AddTrack(chain, 2000, {MakeFPoint(i * 10000, 0), MakeFPoint((i + 1) * 10000, 0)});
    AddTrack(chain, 2000, {MakeFPoint(0, 50000), MakeFPoint(10000, 50000)});
    AddTrack(chain, 2000, {MakeFPoint(10000, 50000), MakeFPoint(20000, 50000)});
    // After the swap the new tracks are in list, where the ring lambda puts its arcs.
    std::swap(list, chain);
    ring(0, 90000);
    ring(90000, 180000);
    TEscapeAfter escape(1);
    JoinImportedTracks(list, escape);
    // One join was made before escape, which leaves five of six tracks, and the two arcs became
    // one.
    ASSERT_EQ(list.Count(), 5 + 1);
    EXPECT_EQ(list[0]->Points.size(), 3u);
    EXPECT_EQ(list[1]->Points.size(), 2u);
    EXPECT_EQ(list[5]->Kind, KindRing);
    EXPECT_EQ(list[5]->Width, 180000);
    // The language is global, so it is set back for the tests that follow.
    G.Language = 0;
}

TEST(ImportFlow, BoardFitsAroundTheResult)
{
    TObjektList none;
    // With nothing imported the board becomes 10 x 10 mm with the zero point in its middle.
    FitImportedBoard(none);
    EXPECT_EQ(G.PlatineWidth, 100000);
    EXPECT_EQ(G.PlatineHeight, 100000);
    EXPECT_EQ(G.Nullpunkt, (TPoint{50000, -50000}));

    TObjektList list;
    auto zone = NewObjekt();
    InitZone(*zone, 0, 1);
    for (TFPoint p : {MakeFPoint(10000, 20000), MakeFPoint(510000, 20000), MakeFPoint(510000, 320000)})
        AddObjektPoint(*zone, p);
    list.Add(std::move(zone));
    // The bounds are taken first, because fitting also moves the objects.
    const TRect before = ListBounds(list, false);
    FitImportedBoard(list);
    // 5 mm on every side of the result, the zero point at its lower left.
    EXPECT_EQ(G.PlatineWidth, before.Right - before.Left + 100000);
    EXPECT_EQ(G.PlatineHeight, before.Bottom - before.Top + 100000);
    EXPECT_NEAR(G.PlatineWidth, 600000, 200);
    const TRect after = ListBounds(list, false);
    EXPECT_EQ(after.Left, 50000);
    // Bottom is the larger y here. The board's upper edge is at y 0, so -50000 is the 5 mm margin
    // below it.
    EXPECT_EQ(after.Bottom, -50000);
    EXPECT_EQ(G.Nullpunkt, (TPoint{50000, 50000 - G.PlatineHeight}));
    EXPECT_EQ(G.Nullpunkt.y, after.Top);
    // The board size and zero point changed above are global and would carry over into other
    // tests.
    ResetState();
}
