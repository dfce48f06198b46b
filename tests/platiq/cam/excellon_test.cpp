// The drill file, judged by gerbv: it converts our Excellon file to RS-274X
// with its own reading of the format, units and zero suppression, and every
// hole it finds must sit on the centre of its pad (computed here from the
// pads' positions), within the resolution of the file's number format.
#include "cam_fixture.h"
#include "gerber_check.h"
#include "platform/errors.h"
#include "platform/ini_file.h"
#include "platiq/cam/board_frame.h"
#include "platiq/fixture_board.h"
#include "platiq/cam/excellon.h"
#include "platiq/cam/gerber_export.h"
#include "platiq/cam/hpgl_program.h"
#include "platiq/model/drill_list.h"
#include "platiq/model/platine.h"
#include "platiq/model/project_file.h"
#include "platiq/model/view_state.h"
#include "support/test_support.h"

#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace plq;

namespace {

struct Hole {
    double X;  // mm
    double Y;
    double Diameter;  // mm
};

// gerbv's reading of a drill file: flashes with their aperture diameter, in mm.
std::vector<Hole> HolesAsGerbvReadsThem(const QString& drillFile)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("drill.gbr");
    QProcess p;
    p.start(QStringLiteral("gerbv"), {QStringLiteral("-x"), QStringLiteral("rs274x"), QStringLiteral("-o"), out, drillFile});
    // The wait is limited to a minute, so a hanging gerbv fails the test instead of blocking the
    // run.
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0);
    const QString text = QString::fromLatin1(bt_test::readAll(out));
    // Without a millimetre mark the file is taken as inches, and everything is converted to mm.
    const double unit = text.contains("%MOMM*%") ? 1.0 : 25.4;
    // The second digit is the number of decimals. It is read from the X part and used for both
    // axes. With six decimals in inches, 1000000 stands for 1 inch, or 25.4 mm.
    const QRegularExpressionMatch fs = QRegularExpression(R"(%FSLAX(\d)(\d)Y\d\d\*%)").match(text);
    EXPECT_TRUE(fs.hasMatch()) << text.toStdString();
    const double scale = std::pow(10.0, fs.captured(2).toInt());
    std::map<int, double> apertures;
    auto ad = QRegularExpression(R"(%ADD(\d+)C,([0-9.]+)\*%)").globalMatch(text);
    while (ad.hasNext()) {
        const auto m = ad.next();
        apertures[m.captured(1).toInt()] = m.captured(2).toDouble() * unit;
    }
    std::vector<Hole> holes;
    // The chosen aperture holds until the next G54 line, so the diameter is kept from line to
    // line.
    double diameter = 0;
    for (const QString& line : text.split('\n')) {
        if (const auto m = QRegularExpression(R"(^G54D(\d+)\*)").match(line); m.hasMatch())
            diameter = apertures[m.captured(1).toInt()];
        // D03 marks a flash. Moves and drawn lines have other codes and are skipped, which lets
        // the same function pick the pads out of a copper Gerber file.
        if (const auto m = QRegularExpression(R"(X(-?\d+)Y(-?\d+)D03)").match(line); m.hasMatch())
            holes.push_back({m.captured(1).toDouble() / scale * unit, m.captured(2).toDouble() / scale * unit, diameter});
    }
    return holes;
}

struct Case {
    const char* name;
    TExcellonUnit unit;
    bool noLeadingZeros;
    bool decimalPoint;
    bool m71;
    double resolution;  // mm, half a step of the last digit
};

// The resolution follows from the last digit. In 2.4 inches a step is 0.0001 inch, or 0.00254 mm,
// and half of it is 0.00127. With two decimals in mm half a step is 0.005, with three 0.0005.
const Case Formats[] = {
    {"inch 2.4", TExcellonUnit::Inch24, false, false, false, 0.00127},
    {"inch 2.4 without leading zeros", TExcellonUnit::Inch24, true, false, false, 0.00127},
    {"inch with decimal point", TExcellonUnit::Inch24, false, true, false, 0.00127},
    {"mm 3.2", TExcellonUnit::MM32, false, false, false, 0.005},
    {"mm 3.3 without leading zeros", TExcellonUnit::MM33, true, false, false, 0.0005},
    {"mm 3.3 with decimal point and M71", TExcellonUnit::MM33, false, true, true, 0.0005},
};

class ExcellonFormats : public ::testing::TestWithParam<Case> {};

}  // namespace

TEST_P(ExcellonFormats, EveryHoleSitsOnItsPadCentreInEveryVariant)
{
    const Case& c = GetParam();
    QTemporaryDir dir;
    for (bool zeroPoint : {false, true}) {
        for (TDrillSide side : {TDrillSide::Top, TDrillSide::BottomGerber, TDrillSide::BottomHpgl}) {
            SCOPED_TRACE(::testing::Message() << c.name << " side " << int(side) << " zero point " << zeroPoint);
            // The board is loaded anew in each pass, because the zero point may have been moved by
            // the pass before.
            cam_fixture::LoadDrillBoard();
            G.CamNullpunkt = zeroPoint;
            if (zeroPoint)
                G.Nullpunkt = {123450, -300000};
            // The frame is needed for the expected positions of the HPGL side, which is mirrored
            // about the frame's middle and not the board's.
            const TRect frame = MillingBoardFrame();
            TExcellonOptions o;
            o.Unit = c.unit;
            o.NoLeadingZeros = c.noLeadingZeros;
            o.DecimalPoint = c.decimalPoint;
            o.M71 = c.m71;
            o.Side = side;
            const QString path = dir.filePath("board.drl");
            // The dump is compared after writing, to show that the export leaves the elements
            // where they were.
            const QString before = fixture::DumpElements(G.Objekte);
            // Eight pads, two vias and two larger holes.
            ASSERT_EQ(WriteExcellonFile(path, o), 12);
            EXPECT_EQ(fixture::DumpElements(G.Objekte), before) << "the board was left shifted";

            // Expected: each pad's centre relative to the output origin, x
            // mirrored as the variant promises.
            const TPoint origin = zeroPoint ? G.Nullpunkt : TPoint{0, -G.PlatineHeight};
            std::vector<Hole> expected;
            for (const TObjekt* pad : G.Objekte) {
                // Tracks and pads without a drill give no hole.
                if (pad->Kind != KindPad || pad->Size2 <= 0)
                    continue;
                double x = pad->Pos.x;
                // Without a zero point the mirror axis is the middle of the board: x 80000 becomes
                // 420000, or 42 mm. With the zero point at 123450 the axis runs through it: 80000
                // becomes 166900, which is 4.345 mm to its right instead of its left.
                if (side == TDrillSide::BottomGerber)
                    x = zeroPoint ? 2.0 * origin.x - x : G.PlatineWidth - x;
                if (side == TDrillSide::BottomHpgl)
                    x = frame.Left + frame.Right - x;
                // Size2 is a radius, so dividing by 5000 gives the diameter in mm: 4000 is 0.8.
                expected.push_back({(x - origin.x) / 10000.0, (pad->Pos.y - origin.y) / 10000.0, pad->Size2 / 5000.0});
            }
            std::vector<Hole> found = HolesAsGerbvReadsThem(path);
            ASSERT_EQ(found.size(), expected.size());
            for (const Hole& h : found) {
                const auto match = std::find_if(expected.begin(), expected.end(), [&](const Hole& e) {
                    // gerbv's own output adds a step of 1e-6 inch.
                    const double tolerance = c.resolution + 0.00003;
                    return std::fabs(e.X - h.X) <= tolerance && std::fabs(e.Y - h.Y) <= tolerance;
                });
                // The test must stop here on a miss, because match is dereferenced in the next
                // line.
                ASSERT_NE(match, expected.end()) << "hole at " << h.X << ", " << h.Y << " mm has no pad";
                EXPECT_NEAR(h.Diameter, match->Diameter, 0.0013);
                // A matched pad is removed, so two holes on one spot cannot both pass. With equal
                // counts this also proves that no pad was left out.
                expected.erase(match);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Excellon, ExcellonFormats, ::testing::ValuesIn(Formats),
                         [](const auto& info) { return std::to_string(info.index); });

TEST(Excellon, OptionsShapeTheFile)
{
    // The first file is built with untouched options, so it also fixes the defaults: inches with
    // leading zeros, comments, G90, and both pads and vias.
    cam_fixture::LoadDrillBoard();
    TExcellonOptions o;
    const QString plain = QString::fromLatin1(BuildExcellon(o));
    EXPECT_TRUE(plain.startsWith("M48\r\n;")) << plain.toStdString();
    EXPECT_TRUE(plain.contains("\r\nINCH,LZ\r\n;T1 "));
    EXPECT_TRUE(plain.contains("\r\nG90\r\n"));
    // 0.8 mm is 0.031496 inch, rounded to four decimals.
    EXPECT_TRUE(plain.contains("\r\nT2C0.0315\r\n"));  // 0.8 mm
    EXPECT_TRUE(plain.endsWith("T0\r\nM30\r\n"));

    o.M71 = true;
    o.NoG90 = true;
    o.NoComments = true;
    o.Unit = TExcellonUnit::MM32;
    const QString special = QString::fromLatin1(BuildExcellon(o));
    EXPECT_FALSE(special.contains(';'));
    EXPECT_FALSE(special.contains("G90"));
    // M71 takes the place of the METRIC header, so the two must not appear together.
    EXPECT_FALSE(special.contains("METRIC"));
    EXPECT_TRUE(special.startsWith("M48\r\nM71\r\nT1C0.60\r\n")) << special.toStdString();

    // Only vias; only plain holes.
    o.Pads = false;
    // Lines starting with X are the hole positions, and only the two vias remain.
    EXPECT_EQ(QString::fromLatin1(BuildExcellon(o)).count(QRegularExpression("^X", QRegularExpression::MultilineOption)), 2);
    o.Pads = true;
    o.Vias = false;
    // The eight pads and the two larger holes.
    EXPECT_EQ(QString::fromLatin1(BuildExcellon(o)).count(QRegularExpression("^X", QRegularExpression::MultilineOption)), 10);
}

TEST(Excellon, UnsortedHolesKeepTheBoardOrder)
{
    // The zero point is the lower left corner at y -400000, so a pad at y -100000 comes out 30 mm
    // up.
    cam_fixture::LoadEmptyBoard();
    // Board order far, near, middle: sorted from the lower left corner the
    // near one comes first.
    cam_fixture::AddPad(400000, -100000, 9000, 4000);
    cam_fixture::AddPad(50000, -350000, 9000, 4000);
    cam_fixture::AddPad(200000, -200000, 9000, 4000);
    TExcellonOptions o;
    o.Unit = TExcellonUnit::MM32;
    o.NoComments = true;
    // The options are captured by reference, so changing Sort below affects the next call.
    auto holes = [&o] {
        QStringList xs;
        for (const QString& line : QString::fromLatin1(BuildExcellon(o)).split("\r\n"))
            if (line.startsWith('X'))
                xs << line;
        return xs;
    };
    // In millimetres with two decimals 40 mm is written 04000 and 30 mm is 03000.
    EXPECT_EQ(holes(), QStringList({"X00500Y00500", "X02000Y02000", "X04000Y03000"}));
    o.Sort = false;
    EXPECT_EQ(holes(), QStringList({"X04000Y03000", "X00500Y00500", "X02000Y02000"}));
}

TEST(Excellon, NumberFormats)
{
    // The values are in board units, so 254000 is exactly one inch and -127 is -0.0005 inch. In mm
    // with three decimals a step is 10 units: -6 is -0.6 steps and rounds to -1, while -5 lies
    // halfway and goes to 0.
    struct Row {
        TExcellonUnit unit;
        bool noZeros;
        bool point;
        double units;
        const char* text;
    } rows[] = {
        {TExcellonUnit::Inch24, false, false, 254000, "010000"},
        {TExcellonUnit::Inch24, true, false, 254000, "10000"},
        {TExcellonUnit::Inch24, false, true, 254000, "01.0000"},
        {TExcellonUnit::Inch24, true, true, -127, "-0.0005"},
        {TExcellonUnit::MM32, false, false, 123456, "01235"},  // 12.3456 mm, half to even at 0.01
        {TExcellonUnit::MM33, true, false, -6, "-1"},
        {TExcellonUnit::MM33, true, false, -5, "0"},  // half to even, no minus sign
        {TExcellonUnit::MM33, false, false, -4, "000000"},  // no minus sign on zero
        {TExcellonUnit::MM33, false, true, 1234567, "123.457"},
    };
    for (const Row& r : rows) {
        TExcellonOptions o;
        o.Unit = r.unit;
        o.NoLeadingZeros = r.noZeros;
        o.DecimalPoint = r.point;
        EXPECT_EQ(ExcellonNumber(r.units, o), QString::fromLatin1(r.text)) << r.units;
    }
}

TEST(Excellon, AHoleBeyondTheFixedDigitsIsRefusedNotMisplaced)
{
    // With leading zeros kept and no decimal point a reader takes the first
    // digits as the whole part: X1181102 in 2:4 would be read as 11.81102
    // inches in place of 118.1102. The other forms carry any number of digits.
    QTemporaryDir dir;
    const QString path = dir.filePath("far.drl");
    // The old content shows later whether a refused export touched the file.
    bt_test::writeAll(path, "old");
    for (TExcellonUnit unit : {TExcellonUnit::Inch24, TExcellonUnit::MM32, TExcellonUnit::MM33}) {
        // Form 0 is the fixed form with leading zeros, 1 drops them and 2 writes a decimal point.
        for (int form = 0; form < 3; ++form) {
            SCOPED_TRACE(::testing::Message() << "unit " << int(unit) << " form " << form);
            cam_fixture::LoadDrillBoard();
            G.CamNullpunkt = 1;
            // The first pad at x 80000 ends up 30080000 units from the zero point. That is 3008 mm
            // or about 118.4 inches, too many whole digits for any of the three formats.
            G.Nullpunkt = {-30000000, 0};  // three metres left of the board
            TExcellonOptions o;
            o.Unit = unit;
            o.NoLeadingZeros = form == 1;
            o.DecimalPoint = form == 2;
            const QString before = fixture::DumpElements(G.Objekte);
            if (form == 0) {
                // The exception is caught by hand because its text is checked too: it has to name
                // the file and the reason.
                try {
                    WriteExcellonFile(path, o);
                    ADD_FAILURE() << "no error";
                } catch (const pf::Error& e) {
                    EXPECT_TRUE(e.message().contains("far.drl") && e.message().contains("too far outside"))
                        << e.message().toStdString();
                }
                EXPECT_EQ(bt_test::readAll(path), "old") << "the old file stays";
            } else {
                EXPECT_EQ(WriteExcellonFile(path, o), 12);
                EXPECT_EQ(HolesAsGerbvReadsThem(path).size(), 12u);
                // The content is put back, since form 0 of the next unit expects to find it again.
                bt_test::writeAll(path, "old");
            }
            // This runs after the refusal as well, so the elements must be back in place even when
            // the export ends in an exception.
            EXPECT_EQ(fixture::DumpElements(G.Objekte), before) << "the board was left shifted";
        }
    }
}

TEST(Excellon, SettingsSurviveAndTheLastTrueUnitWins)
{
    pf::IniFile ini;
    ini.WriteBool("Excellon", "MM32", true);
    // Both units are marked true, and the inch entry has to win. Once it is false, the mm entry
    // decides.
    ini.WriteBool("Excellon", "Zoll", true);
    TExcellonOptions o;
    ReadExcellonSettings(ini, o);
    EXPECT_EQ(o.Unit, TExcellonUnit::Inch24);
    ini.WriteBool("Excellon", "Zoll", false);
    ReadExcellonSettings(ini, o);
    EXPECT_EQ(o.Unit, TExcellonUnit::MM32);

    o.Unit = TExcellonUnit::MM33;
    o.NoLeadingZeros = o.DecimalPoint = o.M71 = o.NoG90 = o.NoComments = true;
    o.Sort = false;  // not stored
    pf::IniFile saved;
    WriteExcellonSettings(saved, o);
    // A fresh object is read into, so the settings found in it come from the saved file. Sort was
    // false when saved but comes back as its default, true.
    TExcellonOptions back;
    ReadExcellonSettings(saved, back);
    EXPECT_EQ(back.Unit, TExcellonUnit::MM33);
    EXPECT_TRUE(back.NoLeadingZeros && back.DecimalPoint && back.M71 && back.NoG90 && back.NoComments);
    EXPECT_TRUE(back.Sort);
}

TEST(DrillListText, CountsEachDiameterAndTheTotal)
{
    // A default-constructed QLocale takes the current default, which is kept here and restored at
    // the end. The C locale makes the decimal point predictable. The checks in between are
    // non-fatal, so the restoring line is reached even when one fails.
    const QLocale previous;
    QLocale::setDefault(QLocale::c());
    cam_fixture::LoadDrillBoard();
    // The first argument selects plain holes and the second vias. Lines are ordered by rising
    // diameter, and the total adds up as 2 + 8 + 1 + 1.
    EXPECT_EQ(DrillListLines(true, true),
              QStringList({"   2 x  0.60 mm", "   8 x  0.80 mm", "   1 x  1.00 mm", "   1 x  3.00 mm",
                           "----------------", "  12 Bohrungen"}));
    G.UnitMil = 1;
    G.Language = 1;
    // 0.6 mm is 23.6 mil, shown as 24.
    EXPECT_EQ(DrillListLines(false, true), QStringList({"   2 x   24 mil", "----------------", "   2 drilings"}));
    // With nothing selected the rule and a total of 0 are still written.
    EXPECT_EQ(DrillListLines(false, false), QStringList({"----------------", "   0 drilings"}));
    QLocale::setDefault(previous);
}

TEST(DrillListText, WarnsAboutHolesOnSilkscreen)
{
    cam_fixture::LoadDrillBoard();
    // The board's own holes are all on copper layers, so there is no text.
    EXPECT_EQ(SilkscreenDrillWarning(0), "");
    // One drilled pad on layer 2 and one on layer 4, so both silkscreen sides have to be counted.
    cam_fixture::AddPad(10000, -10000, 9000, 4000, 2);
    cam_fixture::AddPad(20000, -10000, 9000, 4000, 4);
    EXPECT_EQ(SilkscreenDrillWarning(1), "There are 2 drillings on the silkscreen layer.\rThese drillings will be ignored.");
}

TEST(ExcellonHarness, WritesTheDrillFileAndRefusesBadInput)
{
    QTemporaryDir dir;
    cam_fixture::LoadDrillBoard();
    const QString project = dir.filePath("drills.plq6");
    // The harness runs as its own process and sees the board only through this saved project.
    ASSERT_TRUE(SaveProject(project).Ok);
    const auto run = bt_test::runProgram(QStringLiteral(BT_BIN_DIR "/plq-harness"), {"excellon", project, dir.filePath("out")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The program prints the path of the file it wrote. The name comes from the project, and the
    // out folder was not created by the test.
    EXPECT_EQ(run.out.trimmed(), dir.filePath("out/drills.drl"));
    EXPECT_EQ(HolesAsGerbvReadsThem(dir.filePath("out/drills.drl")).size(), 12u);

    bt_test::writeAll(dir.filePath("junk.plq6"), "junk");
    // An unreadable project ends with 1, a missing output argument with 64, and a board number the
    // project does not have with 1 again.
    EXPECT_EQ(bt_test::runProgram(QStringLiteral(BT_BIN_DIR "/plq-harness"), {"excellon", dir.filePath("junk.plq6"), dir.filePath("o")}).exitCode, 1);
    EXPECT_EQ(bt_test::runProgram(QStringLiteral(BT_BIN_DIR "/plq-harness"), {"excellon", project}).exitCode, 64);
    EXPECT_EQ(bt_test::runProgram(QStringLiteral(BT_BIN_DIR "/plq-harness"), {"excellon", project, dir.filePath("o"), "--board", "3"}).exitCode, 1);
}

// The drill file overlaid on the files it promises to match: every hole on a
// pad flash of the copper Gerber (plain and mirrored, as gerbv reads both),
// and the bottom HPGL variant on the drill hits of the milling program.
TEST(Excellon, HolesLieOnTheGerberPadsAndTheHpglDrills)
{
    QTemporaryDir dir;
    for (bool mirror : {false, true}) {
        SCOPED_TRACE(mirror ? "mirrored" : "plain");
        cam_fixture::LoadDrillBoard();
        G.CamNullpunkt = 0;
        TGerberJob job;
        job.Folder = dir.path() + "/";
        job.Prefix = mirror ? "m" : "p";
        // Both copper sides are exported, because the pads are spread over layers 1 and 3 and one
        // file would not cover all the holes.
        job.Options.Outputs[0] = job.Options.Outputs[1] = true;
        job.Options.Mirror = mirror;
        ExportGerber(job);
        // Pads of either copper side.
        std::vector<Hole> flashes = HolesAsGerbvReadsThem(GerberFilePath(job, 0));
        for (const Hole& h : HolesAsGerbvReadsThem(GerberFilePath(job, 1)))
            flashes.push_back(h);
        TExcellonOptions o;
        // The mirrored Gerber belongs to the mirrored drill side, and the plain one to the top
        // side.
        o.Side = mirror ? TDrillSide::BottomGerber : TDrillSide::Top;
        o.Unit = TExcellonUnit::MM33;
        WriteExcellonFile(dir.filePath("board.drl"), o);
        const std::vector<Hole> holes = HolesAsGerbvReadsThem(dir.filePath("board.drl"));
        ASSERT_EQ(holes.size(), 12u);
        for (const Hole& h : holes) {
            const bool onPad = std::any_of(flashes.begin(), flashes.end(), [&h](const Hole& f) {
                // Half a step of the three-decimal mm format is 0.0005 mm, and the limit leaves a
                // little over for gerbv's rounding.
                return std::fabs(f.X - h.X) <= 0.0006 && std::fabs(f.Y - h.Y) <= 0.0006;
            });
            EXPECT_TRUE(onPad) << h.X << ", " << h.Y;
        }
    }

    // The board is loaded again, so the mirrored export above has no influence on this part.
    cam_fixture::LoadDrillBoard();
    G.CamNullpunkt = 0;
    TExcellonOptions o;
    o.Side = TDrillSide::BottomHpgl;
    o.Unit = TExcellonUnit::MM33;
    WriteExcellonFile(dir.filePath("hpgl.drl"), o);
    TMillingOptions m;
    m.DrillSide = 2;
    m.Mirror = {0, 1};
    QStringList hits;
    THpglProgram(m).WriteDrills(hits);
    std::vector<std::pair<double, double>> drills;  // mm
    // Lines starting with PA carry the drill positions. The two letters and the closing character
    // are cut off, and a plotter unit is 0.025 mm: PA400,800; is 10 mm and 20 mm.
    for (const QString& line : hits)
        if (line.startsWith("PA"))
            drills.emplace_back(line.mid(2).section(',', 0, 0).toDouble() * 0.025,
                                line.section(',', 1).chopped(1).toDouble() * 0.025);
    const std::vector<Hole> holes = HolesAsGerbvReadsThem(dir.filePath("hpgl.drl"));
    ASSERT_EQ(holes.size(), drills.size());
    for (const Hole& h : holes) {
        const bool onHit = std::any_of(drills.begin(), drills.end(), [&h](const auto& d) {
            // The plotter unit is the coarser grid. Half of it is 0.0125 mm, which sets the limit
            // here.
            return std::fabs(d.first - h.X) <= 0.0126 && std::fabs(d.second - h.Y) <= 0.0126;
        });
        EXPECT_TRUE(onHit) << h.X << ", " << h.Y;
    }
}
