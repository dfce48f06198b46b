// The HPGL milling program: coordinates, drill hits, circle-milled holes,
// reference holes, the board outline, the jobs and their files, a golden
// file of a tiny board checked against a hand calculation, and hp2xx's
// reading of a whole program.
#include "cam_fixture.h"
#include "platform/errors.h"
#include "platform/ini_file.h"
#include "platiq/cam/board_frame.h"
#include "platiq/cam/hpgl_program.h"
#include "platiq/fixture_board.h"
#include "platiq/model/platine.h"
#include "platiq/model/project_file.h"
#include "platiq/model/view_state.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace plq;

namespace {

// Settings read from an empty ini file, so each test starts from the program's own defaults and
// not from a user's file. The tool width is pinned to 2000 (0.2 mm), because the path positions
// worked out by hand further down depend on it.
TMillingOptions Defaults()
{
    TMillingOptions o;
    ReadMillingSettings(pf::IniFile(), o);
    o.ToolWidth = 2000;
    return o;
}

// The jobs with English titles (language 1; 0 gives German). What is on offer is taken from the
// board in G, so load the board and set the options before calling this.
QStringList Jobs(const TMillingOptions& o) { return BuildJobList(o, MillingAvailability(o), 1); }

// Outer and inner are radii in board units, 10000 to the millimetre. The list takes over the ring;
// the returned pointer only refers to it.
TObjekt* AddRing(double x, double y, int32_t outer, int32_t inner, uint8_t layer)
{
    auto o = NewObjekt();
    InitRing(*o, MakeFPoint(x, y), outer, inner, layer);
    return G.Objekte.Add(std::move(o));
}

// Splits at CR LF only, so a program written with bare line feeds would come back as a single
// entry and fail the comparisons. Empty parts are dropped, which removes the one after the last
// line end.
QStringList ReadLines(const QString& path)
{
    return QString::fromLatin1(bt_test::readAll(path)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// The tiny board of the golden file: 20 x 20 mm, one pad of 1 mm with a
// 0.4 mm drill in the middle.
void TinyBoard()
{
    // The project and the state are reset first, so nothing from an earlier test remains in G.
    // Board y runs from -height at the lower edge to 0 at the upper one, which puts the zero point
    // at the lower left corner and the pad in the middle.
    ResetProject();
    ResetState();
    AddPlatine(QStringLiteral("Tiny"), 200000, 200000);
    G.Nullpunkt = {0, -200000};
    cam_fixture::AddPad(100000, -100000, 5000, 2000);
}

}  // namespace

TEST(HpglProgram, CoordinatesAndDrillHits)
{
    cam_fixture::LoadEmptyBoard();
    TMillingOptions o = Defaults();
    THpglProgram p(o);
    // HPGL y counts up from the lower edge, hence the board height taken off here. At 40 steps per
    // millimetre a board unit is 0.004 steps: 10000 gives 40 and 25000 gives 100.
    EXPECT_EQ(p.ToHpgl(10000, 25000 - G.PlatineHeight), (TPoint{40, 100}));
    o.Scale = 0;
    // Scale 0 counts in thousandths of an inch: 254000 units are 25.4 mm, which is 1000 steps.
    EXPECT_EQ(THpglProgram(o).ToHpgl(254000, -G.PlatineHeight), (TPoint{1000, 0}));

    QStringList hit;
    // p was built before Scale was changed and must still plot at 40 steps per millimetre. A
    // program keeps the options it was constructed with, so a changed option needs a new
    // THpglProgram.
    p.WriteDrillHit(hit, {10000, 25000 - G.PlatineHeight});
    EXPECT_EQ(hit, QStringList({"PA40,100;", "PD;", "PU;"}));
    o.Scale = 1;
    o.MinimalFeed = true;
    hit.clear();
    THpglProgram(o).WriteDrillHit(hit, {10000, 25000 - G.PlatineHeight});
    // With minimal feed the lowered tool moves one step in x, from 40 to 41, before it is lifted.
    EXPECT_EQ(hit, QStringList({"PA40,100;", "PD;", "PA41,100;", "PU;"}));
}

TEST(HpglProgram, ReferenceHolesSitOutsideTheFrame)
{
    cam_fixture::LoadDrillBoard();
    TMillingOptions o = Defaults();
    o.ReferenceMargin = 50000;
    o.ReferenceHoles[0] = true;
    THpglProgram p(o);
    const TRect f = p.Frame();
    QStringList list;
    p.WriteReferenceHoles(list, true);
    QStringList expected{"SP1;"};
    // The expected hit is written by WriteDrillHit itself, so this checks the place and the pen,
    // not the form of a hit. In this frame Bottom holds the larger y, so adding the margin to it
    // moves the hole up and away from the board.
    p.WriteDrillHit(expected, {f.Left - 50000, f.Bottom + 50000});
    EXPECT_EQ(list, expected);
    // All eight, clockwise from the top left; no pen line in separate files.
    o.ReferenceHoles.fill(true);
    o.SeparateFiles = true;
    list.clear();
    THpglProgram(o).WriteReferenceHoles(list, true);
    // Eight holes of three lines each: move, pen down, pen up.
    EXPECT_EQ(list.size(), 24);
    EXPECT_FALSE(list.join("").contains("SP"));
}

TEST(HpglProgram, CircleDrillsMillWhatTheCutterCanAndDrillTheRest)
{
    // The last argument of AddPad is the radius of the drill hole, so 4000 is a hole of 0.8 mm.
    cam_fixture::LoadEmptyBoard();
    cam_fixture::AddPad(100000, -300000, 7000, 4000);    // 0.8 mm: smaller than the cutter
    cam_fixture::AddPad(200000, -300000, 8000, 5000);    // 1.0 mm: one hit
    cam_fixture::AddPad(300000, -300000, 25000, 15000);  // 3.0 mm: a circle
    TMillingOptions o = Defaults();
    o.DrillSide = 1;
    o.DrillMode = TDrillJobMode::Circles;
    o.CutterWidth = 10000;
    EXPECT_EQ(Jobs(o).last(), "# 4;Drillings with milling cutter (2/3);Top");
    QStringList list;
    THpglProgram(o).WriteCircleDrills(list);
    // The 0.8 mm hole is left out, as the title's 2/3 says. The cutter's centre runs at the hole
    // radius less the cutter radius: 15000 - 5000 = 10000 units, or 40 steps. A hole as wide as
    // the cutter would leave a circle of radius 0 and becomes a plain hit. CI lowers the pen by
    // itself, so no PD precedes it.
    EXPECT_EQ(list, QStringList({"SP4;", "PA800,400;", "PD;", "PU;", "PA1200,400;", "CI40;"}));
}

TEST(HpglProgram, DrillsWithOnePenOrOnePenPerDiameter)
{
    cam_fixture::LoadDrillBoard();
    TMillingOptions o = Defaults();
    o.DrillSide = 2;
    EXPECT_EQ(Jobs(o).filter("# 4").value(0), "# 4;Drillings (12);Bottom");
    QStringList list;
    THpglProgram(o).WriteDrills(list);
    EXPECT_EQ(list.first(), "SP4;");
    // Each hit lowers the pen once, so counting PD counts the drillings.
    EXPECT_EQ(list.count("PD;"), 12);

    o.DrillMode = TDrillJobMode::PerDiameter;
    const QStringList jobs = Jobs(o);
    // Pens for single diameters start at 6, after the fixed numbers 1 to 5 of the other jobs. The
    // three jobs named here account for 11 of the 12 drillings.
    EXPECT_TRUE(jobs.contains("# 6;Drillings 0.6 mm (2);Bottom")) << jobs.join('|').toStdString();
    EXPECT_TRUE(jobs.contains("# 7;Drillings 0.8 mm (8);Bottom"));
    EXPECT_TRUE(jobs.contains("# 9;Drillings 3.0 mm (1);Bottom"));
    list.clear();
    THpglProgram(o).WriteToolDrills(list, 7);
    EXPECT_EQ(list.first(), "SP7;");
    EXPECT_EQ(list.count("PD;"), 8);

    // Drilled from the bottom with horizontal mirroring: x across the frame.
    o.Mirror = {0, 1};
    o.DrillMode = TDrillJobMode::OnePen;
    THpglProgram mirrored(o);
    list.clear();
    mirrored.WriteDrills(list);
    o.Mirror = {0, 0};
    QStringList plain;
    THpglProgram(o).WriteDrills(plain);
    const TRect f = mirrored.Frame();
    // Mirroring across the frame keeps the sum of a hole's two x positions equal to left plus
    // right. In a frame from 0 to 2000, a hole at 300 moves to 1700.
    const int sum = mirrored.ToHpgl(f.Left, 0).x + mirrored.ToHpgl(f.Right, 0).x;
    // Entry 0 selects the pen and each hit takes three lines, so the moves stand at 1, 4, 7 and so
    // on. Pairing by index relies on both programs drilling in the same order. Each position is
    // rounded to a whole step, hence the tolerance of 1.
    for (int i = 1; i < list.size(); i += 3) {
        const int x1 = list[i].mid(2).section(',', 0, 0).toInt();
        const int x2 = plain[i].mid(2).section(',', 0, 0).toInt();
        EXPECT_NEAR(x1 + x2, sum, 1) << list[i].toStdString() << " " << plain[i].toStdString();
    }
}

TEST(HpglProgram, BoardOutlineTracksAndArcs)
{
    cam_fixture::LoadEmptyBoard();
    AddRing(250000, -200000, 26000, 24000, 7);  // middle radius 25000: 32 segments
    cam_fixture::AddTrack({{0, -400000}, {500000, -400000}, {500000, 0}}, 2000, 7);
    TMillingOptions o = Defaults();
    o.OutlineSide = 1;
    EXPECT_EQ(Jobs(o).last(), "# 5;PCB-Outline;Top");
    QStringList list;
    THpglProgram(o).WriteBoardOutline(list);
    // One pen line; for the ring 33 moves (32 segments and the return to the start) with PD and
    // PU; for the track three moves with PD and PU. The ring's last move is therefore entry 34.
    ASSERT_EQ(list.size(), 1 + 33 + 2 + 3 + 2);
    EXPECT_EQ(list[0], "SP5;");
    EXPECT_EQ(list[1], "PA1100,800;");  // (250000 + 25000, -200000) at 1/40 mm
    EXPECT_EQ(list[2], "PD;");
    EXPECT_EQ(list[34], "PA1100,800;") << "the full circle closes";
    EXPECT_EQ(list.mid(35), QStringList({"PU;", "PA0,0;", "PD;", "PA2000,0;", "PA2000,1600;", "PU;"}));
}

TEST(HpglProgram, JobListEntriesAndFile)
{
    cam_fixture::LoadDrillBoard();
    TMillingOptions o = Defaults();
    o.ReferenceHoles[0] = o.ReferenceHoles[4] = true;
    o.DrillSide = 1;
    o.OutlineSide = 2;
    o.ToolWidthText = "0.20";
    // Language 0 gives the German titles. The reference job counts the holes switched on, here two
    // of the eight.
    const QStringList jobs = BuildJobList(o, MillingAvailability(o), 0);
    EXPECT_EQ(jobs, QStringList({"# 1 ;Passbohrungen (2);-", "# 2;Isolationsfräsen;Oben", "# 3;Isolationsfräsen;Unten",
                                 "# 4;Bohrungen (12);Oben", "# 5;Platinenkontur;Unten"}));
    // The number must be read both with the blank that job 1 has before its semicolon and with
    // more than one digit.
    EXPECT_EQ(JobNumber(jobs[0]), 1);
    EXPECT_EQ(JobNumber("# 12;x;y"), 12);
    // The list for the operator puts the side before the title. The cutter width is added to the
    // isolation jobs only, and is printed as the text in ToolWidthText.
    EXPECT_EQ(JobListLines(jobs, o, 0),
              QStringList({"Pen 1\t-\tPassbohrungen (2)", "Pen 2\tOben\tIsolationsfräsen (Fräserbreite: 0.20 mm)",
                           "Pen 3\tUnten\tIsolationsfräsen (Fräserbreite: 0.20 mm)", "Pen 4\tOben\tBohrungen (12)",
                           "Pen 5\tUnten\tPlatinenkontur"}));
    // What the board does not offer is not offered.
    cam_fixture::LoadEmptyBoard();
    cam_fixture::AddTrack({{0, -1000}, {1000, -1000}}, 2000, 1);
    // The options still ask for drillings and an outline, but one track on layer 1 offers neither,
    // nor anything to mill at the bottom. Reference holes need no element on the board and stay.
    EXPECT_EQ(BuildJobList(o, MillingAvailability(o), 1), QStringList({"# 1 ;Reference holes (2);-", "# 2;Isolation milling;Top"}));
}

TEST(HpglProgram, MillableElements)
{
    cam_fixture::LoadEmptyBoard();
    TObjekt* pad = cam_fixture::AddPad(100000, -100000, 9000, 4000);
    pad->Thermal = 1;
    TObjekt* track = cam_fixture::AddTrack({{0, -1000}, {1000, -1000}}, 2000, 1);
    track->Clearance = 4000;
    TObjekt* plain = cam_fixture::AddTrack({{0, -5000}, {1000, -5000}}, 2000, 1);
    plain->Clearance = 0;
    EXPECT_TRUE(IsMillable(*pad, 1, false));
    EXPECT_TRUE(IsMillable(*plain, 1, false));
    // The ground plane setting is indexed by layer less one, so entry 0 belongs to layer 1. Only
    // with it on do thermal relief and zero clearance exclude an element; the same pad and track
    // were millable just before.
    G.AutoMasse[0] = 1;
    EXPECT_FALSE(IsMillable(*pad, 1, false)) << "thermal relief with the ground plane";
    EXPECT_TRUE(IsMillable(*track, 1, false));
    EXPECT_FALSE(IsMillable(*plain, 1, false)) << "no clearance with the ground plane";
    EXPECT_FALSE(IsMillable(*track, 1, true)) << "not selected";
    track->Selected = 1;
    EXPECT_TRUE(IsMillable(*track, 1, true));
}

TEST(HpglProgram, GoldenTinyBoard)
{
    TinyBoard();
    TMillingOptions o = Defaults();
    o.ReferenceHoles[0] = true;
    o.ReferenceMargin = 50000;
    o.DrillSide = 1;
    o.MillBottom = false;
    const QStringList jobs = Jobs(o);
    // Job numbers are fixed, not counted through: without the bottom side, 3 is missing and the
    // drillings remain job 4.
    ASSERT_EQ(jobs, QStringList({"# 1 ;Reference holes (1);-", "# 2;Isolation milling;Top", "# 4;Drillings (1);Top"}));
    QTemporaryDir dir;
    const QString path = dir.filePath("tiny.plt");
    SaveHpgl(path, BuildMillingProgram(o, jobs, nullptr), o, jobs, 1);
    const QStringList lines = ReadLines(path);

    // By hand: the frame is the pad's copper, 95000..105000 both ways; the
    // reference hole lies 5 mm beyond its top left corner, (45000, -45000),
    // i.e. (45000 x 0.004, (200000 - 45000) x 0.004) = (180, 620). The drill
    // is the pad's centre, (400, 400). The isolation path runs 995 units
    // outside the 5000-unit copper radius: 5995 x 0.004 = 23.98 HPGL units
    // around (400, 400), in 14 arc steps (5995 / 2500 rounds to 2, + 12).
    ASSERT_EQ(lines.size(), 3 + 4 + 1 + (2 + 13 + 2) + 4);
    EXPECT_EQ(lines.mid(0, 8), QStringList({"IN;", "PT0;", "PU;", "SP1;", "PA180,620;", "PD;", "PU;", "SP2;"}));
    EXPECT_EQ(lines.mid(lines.size() - 4), QStringList({"SP4;", "PA400,400;", "PD;", "PU;"}));
    const QStringList loop = lines.mid(8, lines.size() - 12);
    // The start, PD, the 13 other vertices of the 14-step circle, the start again, PU.
    ASSERT_EQ(loop.size(), 1 + 1 + 13 + 1 + 1) << loop.join(' ').toStdString();
    EXPECT_EQ(loop[1], "PD;");
    EXPECT_EQ(loop[0], loop[loop.size() - 2]) << "the loop closes";
    EXPECT_EQ(loop.last(), "PU;");
    for (const QString& pa : loop) {
        if (!pa.startsWith("PA"))
            continue;
        // Cuts "PA376,400;" into 376 and 400: the first two characters go from x, the closing
        // semicolon from y. Rounding moves each coordinate by up to half a step and so a point by
        // up to 0.71, which the tolerance of 0.75 just covers.
        const double x = pa.mid(2).section(',', 0, 0).toDouble(), y = pa.section(',', 1).chopped(1).toDouble();
        EXPECT_NEAR(std::hypot(x - 400, y - 400), 23.98, 0.75) << pa.toStdString();
    }
    // A single path is not sorted: it starts where the walk did, at the
    // circle's leftmost vertex (400 - 23.98, 400).
    EXPECT_EQ(loop[0], "PA376,400;") << loop.join(" ").toStdString();

    // Any change to the program shows here. After an intended change:
    //   BT_UPDATE_GOLDEN=1 build-check/bin/test_platiq_cam --gtest_filter='HpglProgram.Golden*'
    // and check the new file by the calculation above.
    if (qEnvironmentVariableIsSet("BT_UPDATE_GOLDEN"))
        bt_test::writeAll(bt_test::fixture("milling/tiny.plt"), bt_test::readAll(path));
    // In a run with BT_UPDATE_GOLDEN set the golden file has just been written from this very
    // program, so the two agree whatever it contains; only the checks by hand above count then.
    EXPECT_EQ(bt_test::readAll(path), bt_test::readAll(bt_test::fixture("milling/tiny.plt")));
}

TEST(HpglProgram, OneFileWithJobListOrOneFilePerJob)
{
    cam_fixture::LoadDrillBoard();
    TMillingOptions o = Defaults();
    o.JobList = true;
    o.ReferenceHoles.fill(true);
    o.ReferenceMargin = 20000;
    o.DrillSide = 1;
    o.DrillMode = TDrillJobMode::PerDiameter;
    o.MillBottom = false;
    QTemporaryDir dir;
    QStringList written;
    TMillingCallbacks c{nullptr, [&written](const QString& p) { written << QFileInfo(p).fileName(); }};
    QStringList jobs = Jobs(o);
    SaveHpgl(dir.filePath("X.plt"), BuildMillingProgram(o, jobs, nullptr), o, jobs, 1, c);
    EXPECT_EQ(written, QStringList({"X.plt", "X_joblist.txt"}));
    EXPECT_TRUE(ReadLines(dir.filePath("X.plt")).contains("SP7;"));
    // BuildMillingProgram leaves its paths in the global MillingPaths, and saving must not clear
    // them.
    ASSERT_NE(MillingPaths, nullptr);
    EXPECT_FALSE(MillingPaths->Paths.empty()) << "the paths stay for display";

    // Separate files for jobs 1, 2 and 6: no pen selections, each its own file.
    o.SeparateFiles = true;
    o.JobList = false;
    // The list passed in decides which files are written. With the bottom side off, drillings
    // split by diameter and no outline, the first three jobs are 1, 2 and 6.
    jobs = QStringList({jobs[0], jobs[1], jobs[2]});
    ASSERT_EQ(JobNumber(jobs[2]), 6);
    written.clear();
    SaveHpglPerJob(dir.filePath("X.plt"), o, jobs, 1, nullptr, c);
    EXPECT_EQ(written, QStringList({"X_Pen1.plt", "X_Pen2.plt", "X_Pen6.plt"}));
    for (const QString& f : written) {
        const QStringList lines = ReadLines(dir.filePath(f));
        EXPECT_EQ(lines.mid(0, 3), QStringList({"IN;", "PT0;", "PU;"}));
        EXPECT_FALSE(lines.join("").contains("SP")) << f.toStdString();
    }
    // With the reference holes in every file (the origin), each starts with them.
    o.ReferenceHolesInEveryFile = true;
    int asked = 0;
    // The comma counts the question first and then gives the answer, no for pen 2 alone. All three
    // files exist from the save above, so each of them is asked about.
    c.ConfirmOverwrite = [&asked](const QString& p) { return ++asked, !p.endsWith("_Pen2.plt"); };
    written.clear();
    SaveHpglPerJob(dir.filePath("X.plt"), o, jobs, 1, nullptr, c);
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(written, QStringList({"X_Pen1.plt", "X_Pen6.plt"})) << "a refused overwrite skips only that file";
    // The top left hole: 2 mm beyond the outline's corner (0.9 mm, 39.1 mm).
    EXPECT_EQ(ReadLines(dir.filePath("X_Pen6.plt")).mid(3, 3), QStringList({"PA-44,1644;", "PD;", "PU;"}));
}

TEST(HpglProgram, AFailingWriteLeavesTheBoardUnmoved)
{
    cam_fixture::LoadDrillBoard();
    // With a zero point in use the export works on shifted coordinates. The project is saved
    // before and after, and comparing the bytes shows any element that was not moved back.
    G.CamNullpunkt = 1;
    G.Nullpunkt = {123457, -271828};
    QTemporaryDir dir;
    ASSERT_TRUE(SaveProject(dir.filePath("before.plq6")).Ok);
    TMillingOptions o = Defaults();
    o.ReferenceHoles.fill(true);
    o.DrillSide = 1;
    const QStringList jobs = Jobs(o);
    // The folder does not exist, so the write fails. Both ways of saving are tried, since
    // SaveHpglPerJob builds its programs itself while SaveHpgl is handed a finished one.
    EXPECT_THROW(SaveHpglPerJob(dir.filePath("missing/X.plt"), o, jobs, 1, nullptr), pf::Error);
    ASSERT_TRUE(SaveProject(dir.filePath("after.plq6")).Ok);
    EXPECT_EQ(bt_test::readAll(dir.filePath("after.plq6")), bt_test::readAll(dir.filePath("before.plq6")));
    EXPECT_THROW(SaveHpgl(dir.filePath("missing/X.plt"), BuildMillingProgram(o, jobs, nullptr), o, jobs, 1), pf::Error);
    ASSERT_TRUE(SaveProject(dir.filePath("after.plq6")).Ok);
    EXPECT_EQ(bt_test::readAll(dir.filePath("after.plq6")), bt_test::readAll(dir.filePath("before.plq6")));
}

TEST(HpglProgram, PathsComeBackToTheBoardAfterAZeroPointExport)
{
    // The same board with output relative to a zero point: the displayed
    // paths lie where they lie without.
    auto pathsWith = [](bool zeroPoint) {
        // The board is loaded afresh for each run, and the zero point is set after loading so that
        // it applies to that board.
        cam_fixture::LoadDrillBoard();
        G.CamNullpunkt = zeroPoint;
        G.Nullpunkt = {123457, -271828};
        TMillingOptions o = Defaults();
        // The returned program is not needed; the paths are read from MillingPaths. Only their
        // bounds are kept, as the second run puts its own paths there.
        BuildMillingProgram(o, Jobs(o), nullptr);
        std::vector<TRect> bounds;
        for (const TMillingPath& p : MillingPaths->Paths)
            bounds.push_back(ContourBounds(p));
        return bounds;
    };
    const std::vector<TRect> plain = pathsWith(false);
    const std::vector<TRect> shifted = pathsWith(true);
    ASSERT_EQ(plain.size(), shifted.size());
    ASSERT_FALSE(plain.empty());
    for (size_t i = 0; i < plain.size(); ++i) {
        // Paths are compared by index, so both runs must also give them in the same order. The
        // tolerance of 10 units is a thousandth of a millimetre.
        EXPECT_NEAR(plain[i].Left, shifted[i].Left, 10);
        EXPECT_NEAR(plain[i].Bottom, shifted[i].Bottom, 10);
    }
}

TEST(HpglProgram, SettingsSurvive)
{
    TMillingOptions o;
    o.MinimalFeed = true;
    o.Scale = 0;
    o.JobList = o.SeparateFiles = true;
    o.ToolWidth = 2500;
    o.CutterWidth = 8000;
    o.DrillMode = TDrillJobMode::Circles;
    o.ReferenceHoles = {true, false, true, false, false, false, false, true};
    o.ReferenceMargin = 30000;
    o.Passes = 3;  // not stored
    pf::IniFile ini;
    WriteMillingSettings(ini, o);
    TMillingOptions back;
    ReadMillingSettings(ini, back);
    EXPECT_TRUE(back.MinimalFeed && back.JobList && back.SeparateFiles);
    EXPECT_EQ(back.Scale, 0);
    EXPECT_EQ(back.ToolWidth, 2500);
    EXPECT_EQ(back.CutterWidth, 8000);
    EXPECT_EQ(back.DrillMode, TDrillJobMode::Circles);
    EXPECT_EQ(back.ReferenceHoles, o.ReferenceHoles);
    EXPECT_EQ(back.ReferenceMargin, 30000);
    // Passes was 3 in what was written, but the value read back is 1.
    EXPECT_EQ(back.Passes, 1);
    // back already holds Circles from the read above. A number that names no mode must leave that
    // as it is and not fall back to a default.
    ini.WriteInteger("Fraesen", "BohrenArt", 7);
    ReadMillingSettings(ini, back);
    EXPECT_EQ(back.DrillMode, TDrillJobMode::Circles) << "an unknown value keeps the choice";
}

// hp2xx reads the whole program of the drill board and draws it; the
// picture is kept for a look.
TEST(HpglProgram, Hp2xxDrawsTheProgram)
{
    cam_fixture::LoadDrillBoard();
    TMillingOptions o = Defaults();
    o.ReferenceHoles.fill(true);
    o.ReferenceMargin = 30000;
    o.DrillSide = 1;
    o.OutlineSide = 1;
    o.Mirror = {0, 0};
    const QStringList jobs = Jobs(o);
    QTemporaryDir dir;
    const QString plt = dir.filePath("board.plt");
    SaveHpgl(plt, BuildMillingProgram(o, jobs, nullptr), o, jobs, 1);
    QDir().mkpath(QStringLiteral(BT_BIN_DIR "/../screenshots"));
    const QString png = QStringLiteral(BT_BIN_DIR "/../screenshots/milling_hp2xx.png");
    // A picture left by an earlier run must not pass for the result of this one.
    QFile::remove(png);
    QProcess p;
    p.start("hp2xx", {"-q", "-m", "png", "-d", "150", "-f", png, plt});
    // Also fails when hp2xx cannot be started, so the program has to be installed for this test.
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QImage picture(png);
    ASSERT_FALSE(picture.isNull());
    EXPECT_GT(picture.width(), 100);
}

TEST(MillingHarness, WritesTheProgramAndRefusesBadInput)
{
    QTemporaryDir dir;
    cam_fixture::LoadDrillBoard();
    // The harness runs as a process of its own and cannot see G, so the board reaches it through a
    // saved project. The output takes its name from that file: drills.plq6 becomes drills.plt.
    const QString project = dir.filePath("drills.plq6");
    ASSERT_TRUE(SaveProject(project).Ok);
    const QString harness = QStringLiteral(BT_BIN_DIR "/plq-harness");
    const auto run = bt_test::runProgram(harness, {"milling", project, dir.filePath("out"), "--board", "0"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out.trimmed(), dir.filePath("out/drills.plt"));
    const QStringList lines = ReadLines(dir.filePath("out/drills.plt"));
    for (const char* pen : {"SP2;", "SP3;", "SP4;", "SP5;"})
        EXPECT_TRUE(lines.contains(pen)) << pen;
    const auto hp2xx = bt_test::runProgram("hp2xx", {"-q", "-m", "png", "-f", dir.filePath("drills.png"), dir.filePath("out/drills.plt")});
    EXPECT_EQ(hp2xx.exitCode, 0) << hp2xx.err.toStdString();

    bt_test::writeAll(dir.filePath("junk.plq6"), "junk");
    // A project that cannot be read ends with 1; a wrong call, with the output folder missing or a
    // board that is no number, ends with 64.
    EXPECT_EQ(bt_test::runProgram(harness, {"milling", dir.filePath("junk.plq6"), dir.filePath("o")}).exitCode, 1);
    EXPECT_EQ(bt_test::runProgram(harness, {"milling", project}).exitCode, 64);
    EXPECT_EQ(bt_test::runProgram(harness, {"milling", project, dir.filePath("o"), "--board", "x"}).exitCode, 64);
}

namespace {

// The sorting as a plain scan of every remaining vertex would do it.
void NaiveSort(const THpglProgram& p, std::vector<TMillingPath>& paths)
{
    // The tool starts at the HPGL origin. Distances are taken between rounded plotter positions,
    // as the program will move, which makes equal distances common.
    std::pair<double, double> current{0, 0};
    auto hpgl = [&p](const TContourNode* n) {
        const TPoint h = p.ToHpgl(n->X, n->Y);
        return std::pair<double, double>(h.x, h.y);
    };
    for (size_t i = 0; i < paths.size(); ++i) {
        // Holds when only empty paths remain: the path is swapped with itself and the position
        // stays. Any path with a vertex beats an empty one, so the empty ones end up last.
        size_t bestPath = i, bestVertex = 0;
        double best = std::numeric_limits<double>::infinity();
        for (size_t j = i; j < paths.size(); ++j)
            for (size_t v = 0; v < paths[j].size(); ++v) {
                const auto h = hpgl(paths[j][v]);
                const double d = std::hypot(h.first - current.first, h.second - current.second);
                // Strictly less, so among equals the first path and its first vertex win.
                // SortMillingPaths has to settle ties the same way.
                if (d < best) {
                    best = d;
                    bestPath = j;
                    bestVertex = v;
                }
            }
        // A swap, not an insertion: the displaced path takes the chosen one's old place, and that
        // changes which path comes first in later ties.
        std::swap(paths[i], paths[bestPath]);
        // Turns the loop so that it begins at the nearest vertex, its direction unchanged. A
        // closed loop ends where it began, so the next search starts from that vertex.
        std::rotate(paths[i].begin(), paths[i].begin() + std::ptrdiff_t(bestVertex), paths[i].end());
        if (!paths[i].empty())
            current = hpgl(paths[i][0]);
    }
}

}  // namespace

TEST(HpglProgram, SortingMatchesAScanOfEveryVertex)
{
    cam_fixture::LoadEmptyBoard();
    const THpglProgram p(Defaults());
    // Squares on a lattice, many of them at equal distances, a few empty
    // paths and squares sharing corners, in a shuffled order.
    std::vector<std::unique_ptr<TContourNode>> nodes;
    // nodes owns the vertices and the paths only point to them, so it must outlive the paths.
    // Growing the vector moves the owners, not the nodes, and the pointers stay valid.
    auto node = [&nodes](int32_t x, int32_t y) {
        nodes.push_back(NewContourNode({x, y}));
        return nodes.back().get();
    };
    std::vector<TMillingPath> paths;
    for (int k = 0; k < 300; ++k) {
        // The positions repeat every 60 values of k, and so does the size, so several squares
        // coincide exactly. Odd k gives a side of 5000, the lattice step, so that neighbours share
        // corners. For k = 1 the cell is (17, 11), its corner 85000 across and 55000 above the
        // lower edge.
        const int gx = (k * 37) % 20, gy = (k * 11) % 15;
        const int32_t x = gx * 5000, y = gy * 5000 - G.PlatineHeight, s = 2500 + 2500 * (k % 2);
        if (k % 50 == 7) {
            paths.push_back({});
            continue;
        }
        paths.push_back({node(x, y), node(x, y + s), node(x + s, y + s), node(x + s, y)});
    }
    std::vector<TMillingPath> expected = paths;
    NaiveSort(p, expected);
    p.SortMillingPaths(paths);
    // Paths are lists of pointers, so this compares the nodes themselves. Two coinciding squares
    // in exchanged order would fail, although their coordinates are equal.
    EXPECT_EQ(paths, expected);

    // And the paths of a real board.
    cam_fixture::LoadDrillBoard();
    std::vector<TObjekt*> all;
    for (TObjekt* o : G.Objekte)
        if (IsMillable(*o, 1, false))
            all.push_back(o);
    auto result = MillIsolationPaths(all, 2000, 25, 2);
    std::vector<TMillingPath> board = result->Paths;
    // Both sorts work on copies of the same paths and use the same p, so they measure the same
    // distances.
    NaiveSort(p, board);
    p.SortMillingPaths(result->Paths);
    EXPECT_EQ(result->Paths, board);
}
