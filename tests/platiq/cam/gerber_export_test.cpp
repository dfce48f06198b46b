/*
 * Exports boards to Gerber files in a temporary folder and checks the result in three ways: exact
 * lines of the file, the findings of gerbv and of the text reader in gerber_check, and the copper
 * area compared with a picture painted from the same elements by Qt. The tests set up the global
 * project G, choose outputs by index in a job and run the export. As the export works on that
 * shared project, several tests dump the elements or the whole project beforehand and require the
 * same dump afterwards, also when the export throws.
 */
#include "platiq/cam/gerber_export.h"

#include "gerber_check.h"
#include "platform/errors.h"
#include "platform/ini_file.h"
#include "platiq/cam/gerber_file.h"
#include "platiq/fixture_board.h"
#include "platiq/model/geometry.h"
#include "platiq/model/model_test_support.h"
#include "platiq/model/platine.h"
#include "platiq/model/project_file.h"
#include "platiq/model/view_state.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace plq;
using mt::P;

namespace {

// The file's lines without their CR LF. The empty piece behind the last line end is dropped, so
// positions counted from the back start at M02*.
QStringList Lines(const QString& path)
{
    QStringList l = QString::fromLatin1(bt_test::readAll(path)).split("\r\n");
    if (!l.isEmpty() && l.back().isEmpty())
        l.removeLast();
    return l;
}

// A job with every output switched on; tests that need a single file clear Outputs and set its
// index again.
TGerberJob AllOutputs(const QString& folder)
{
    TGerberJob job;
    job.Folder = folder;
    job.Prefix = "board";
    job.Options.Outputs.fill(true);
    return job;
}

class GerberExportTest : public ModelTest {
protected:
    // The tests change the global G, so the project is reset after each of them, before the base
    // class takes down its own part.
    void TearDown() override
    {
        ResetProject();
        ModelTest::TearDown();
    }
    // googletest builds a new fixture object for each test, so each one starts with an empty
    // folder, which is deleted with the object.
    QTemporaryDir dir;
    QString Path(const QString& name) const { return dir.filePath(name); }
};

}  // namespace

TEST_F(GerberExportTest, FileNamesComeFromPrefixAndSuffixes)
{
    TGerberJob job = AllOutputs(dir.path());
    // Listed in the order of the output indexes that the other tests use: 0 is copper top, 2
    // silkscreen top, 6 the outline, 9 the top SMD mask.
    const char* expected[] = {"_copper_top.gbr",   "_copper_bottom.gbr",    "_silkscreen_top.gbr",
                              "_silkscreen_bottom.gbr", "_copper_inner1.gbr", "_copper_inner2.gbr",
                              "_outline.gbr",      "_soldermask_top.gbr",   "_soldermask_bottom.gbr",
                              "_smdmask_top.gbr",  "_smdmask_bottom.gbr"};
    for (int i = 0; i < GerberOutputCount; ++i)
        EXPECT_EQ(GerberFilePath(job, i), dir.path() + "/board" + expected[i]);
    // A folder that already ends in a slash must not give a second one, and a changed suffix
    // replaces everything behind the prefix.
    job.Folder = dir.path() + "/";
    job.Settings.Suffixes[6] = ".GKO";
    EXPECT_EQ(GerberFilePath(job, 6), dir.path() + "/board.GKO");
}

TEST_F(GerberExportTest, SettingsSectionDefaultsAndRoundTrip)
{
    // An ini file without any entries, so what is read back are the built-in defaults.
    pf::IniFile empty;
    const TGerberSettings d = ReadGerberSettings(empty);
    EXPECT_DOUBLE_EQ(d.MaskOffsetPads, 0.30);
    EXPECT_DOUBLE_EQ(d.MaskOffsetSmd, 0.10);
    EXPECT_DOUBLE_EQ(d.MaskOffsetOthers, 0.10);
    EXPECT_DOUBLE_EQ(d.SmdMaskOffset, 0.0);
    EXPECT_EQ(d.Suffixes[0], "_copper_top.gbr");
    EXPECT_EQ(d.Suffixes[10], "_smdmask_bottom.gbr");

    pf::IniFile ini;
    TGerberSettings s = d;
    s.MaskOffsetPads = 0.25;
    s.SmdMaskOffset = -0.15;
    s.Suffixes[2] = ".GTO";
    WriteGerberOffsets(ini, s);
    // Offsets are stored as whole hundredths of a millimetre: 0.25 mm becomes 25 and -0.15 mm
    // becomes -15.
    EXPECT_EQ(ini.ReadInteger("Gerber", "LS_Offset_LA", 0), 25);
    EXPECT_EQ(ini.ReadInteger("Gerber", "SMD_Maske_Offset", 0), -15);
    // Getting the fallback "none" back proves that writing the offsets has not created the suffix
    // key.
    EXPECT_EQ(ini.ReadString("Gerber", "B1", "none"), "none") << "suffixes are stored by the suffix dialog only";
    WriteGerberSuffixes(ini, s);
    EXPECT_EQ(ini.ReadString("Gerber", "B1", ""), ".GTO");
    const TGerberSettings r = ReadGerberSettings(ini);
    EXPECT_DOUBLE_EQ(r.MaskOffsetPads, 0.25);
    EXPECT_DOUBLE_EQ(r.SmdMaskOffset, -0.15);
    EXPECT_EQ(r.Suffixes, s.Suffixes);
}

TEST_F(GerberExportTest, AvailableOutputsFollowWhatTheBoardHolds)
{
    std::array<bool, GerberOutputCount> none{};
    EXPECT_EQ(AvailableGerberOutputs(), none);

    // A single track on layer 2 makes output 2, the top silkscreen, available and nothing else.
    G.Objekte.Add(mt::Track({P(0, 0), P(100, 0)}, 100, 2));
    std::array<bool, GerberOutputCount> silk{};
    silk[2] = true;
    EXPECT_EQ(AvailableGerberOutputs(), silk);

    // A via shows on both copper sides and their masks; an SMD pad on the
    // bottom gives the bottom SMD mask.
    auto via = mt::Pad(0, 0, 5000, 2000);
    via->Via = 1;
    G.Objekte.Add(std::move(via));
    G.Objekte.Add(mt::Smd(0, 0, 1000, 1000, 3));
    const auto a = AvailableGerberOutputs();
    EXPECT_TRUE(a[0] && a[1] && a[2] && a[7] && a[8] && a[10]);
    EXPECT_FALSE(a[3] || a[4] || a[5] || a[6] || a[9]);

    fixture::LoadEveryKindBoard();
    std::array<bool, GerberOutputCount> all;
    all.fill(true);
    EXPECT_EQ(AvailableGerberOutputs(), all);
}

// Every output of the board with every element kind, in every origin and
// mirror setting, opens in gerbv without a word and passes our own reader;
// and the board is left exactly as it was.
TEST_F(GerberExportTest, EveryOutputOfTheFullBoardReadsCleanly)
{
    fixture::LoadEveryKindBoard();
    // Set before the two dumps below are taken, so that these values belong to the state that has
    // to survive the export.
    G.AutoMasse[0] = G.AutoMasse[2] = G.AutoMasse[4] = 1;
    // A zero point off the grid, so that the shift to it and back is not
    // exact in single precision.
    G.Nullpunkt = {123457, -276543};
    const QString before = fixture::DumpElements(G.Objekte);
    const QByteArray projectBefore = WriteCurrentProject();
    for (const bool origin : {false, true}) {
        for (const bool mirror : {false, true}) {
            G.CamNullpunkt = origin;
            // Each of the four runs gets its own folder, so no run meets the files of an earlier
            // one.
            TGerberJob job = AllOutputs(Path(QString("run%1%2").arg(origin).arg(mirror)));
            ASSERT_TRUE(QDir().mkpath(job.Folder));
            job.Options.Mirror = mirror;
            job.Options.Frame = true;
            job.Options.PunchHoles = true;
            // Tied to the mirror flag, so that both mask polarities occur without doubling the
            // number of runs.
            job.Options.MaskInverted = mirror;
            QStringList written;
            // The first callback is the overwrite question, left empty here; the second collects
            // the paths in the order they are written.
            const int n = ExportGerber(job, {nullptr, [&](const QString& p) { written << p; }});
            EXPECT_EQ(n, GerberOutputCount);
            ASSERT_EQ(written.size(), GerberOutputCount);
            for (const QString& file : written) {
                SCOPED_TRACE(file.toStdString());
                EXPECT_EQ(gc::CheckGerber(bt_test::readAll(file)), QStringList());
                // The window runs from -20 to 80 mm in x and from -20 to 60 mm in y, with room on
                // the negative side because coordinates relative to the zero point can be below 0.
                const gc::Rendering r = gc::RenderWithGerbv(file, 200, -20, -20, 100, 80);
                ASSERT_TRUE(r.ran) << r.messages.toStdString();
                EXPECT_EQ(r.messages, "");
                EXPECT_GT(gc::CountLit(r.image), 0);
            }
            EXPECT_EQ(fixture::DumpElements(G.Objekte), before);
        }
    }
    EXPECT_EQ(WriteCurrentProject(), projectBefore);
}

namespace {

// The copper of layer 1 drawn straight from the element data with Qt's
// painter, in file coordinates (y + board height), `ppu` pixels per unit.
QImage PaintCopperTop(double ppu, int width, int height)
{
    QImage img(width, height, QImage::Format_Grayscale8);
    img.fill(0);
    QPainter p(&img);
    // Without smoothing a pixel is either lit or dark, so the number of lit pixels measures the
    // area.
    p.setRenderHint(QPainter::Antialiasing, false);
    // The painter applies the last transformation first: a board point is moved up by the board
    // height, scaled with y flipped, then shifted down by the picture height. Board y =
    // -PlatineHeight thus lands on the bottom edge of the picture and y = 0 PlatineHeight * ppu
    // pixels above it.
    p.translate(0, height);
    p.scale(ppu, -ppu);
    p.translate(0, G.PlatineHeight);  // board y -> file y
    p.setBrush(Qt::white);
    auto pen = [&](double w, Qt::PenCapStyle cap) {
        QPen pen(Qt::white, w, Qt::SolidLine, cap, Qt::RoundJoin);
        p.setPen(pen);
    };
    auto pt = [](TFPoint a) { return QPointF(a.x, a.y); };
    auto polygon = [&](const std::vector<TFPoint>& v) {
        QPolygonF poly;
        for (const TFPoint& a : v)
            poly << pt(a);
        // An outline pen would enlarge the shape by half its width on every side.
        p.setPen(Qt::NoPen);
        p.drawPolygon(poly);
    };
    // Draws each segment on its own with round caps, which also rounds the corners. Bit 1 of
    // flatEnds squares the first end and bit 2 the last, by drawing the end segment again with a
    // square cap.
    auto polyline = [&](const std::vector<TFPoint>& v, double w, int flatEnds) {
        pen(w, Qt::RoundCap);
        for (size_t k = 0; k + 1 < v.size(); ++k)
            p.drawLine(pt(v[k]), pt(v[k + 1]));
        // A square cap reaches half the width beyond the end.
        pen(w, Qt::SquareCap);
        if ((flatEnds & 1) && v.size() >= 2)
            p.drawLine(pt(v[1]), pt(v[0]));
        if ((flatEnds & 2) && v.size() >= 2)
            p.drawLine(pt(v[v.size() - 2]), pt(v.back()));
    };
    // Hatch lines: the grid lines at multiples of the pitch, cut to the
    // inside of the polygon.
    auto hatch = [&](const std::vector<TFPoint>& v, double pitch) {
        double lo[2] = {1e18, 1e18}, hi[2] = {-1e18, -1e18};
        for (const TFPoint& a : v) {
            lo[0] = std::min(lo[0], double(a.x));
            hi[0] = std::max(hi[0], double(a.x));
            lo[1] = std::min(lo[1], double(a.y));
            hi[1] = std::max(hi[1], double(a.y));
        }
        pen(pitch / 2, Qt::RoundCap);
        for (int axis = 0; axis < 2; ++axis) {
            // Starts at the first multiple of the pitch inside the bounding box: with a lower
            // bound of 12000 and a pitch of 5000 that is 15000. Lines are therefore tied to the
            // coordinate origin, not to the polygon.
            for (double c = std::ceil(lo[axis] / pitch) * pitch; c < hi[axis]; c += pitch) {
                std::vector<double> cross;
                for (size_t k = 0; k < v.size(); ++k) {
                    const TFPoint a = v[k], b = v[(k + 1) % v.size()];
                    const double a0 = axis ? a.y : a.x, b0 = axis ? b.y : b.x;
                    const double a1 = axis ? a.x : a.y, b1 = axis ? b.x : b.y;
                    // Counts an edge only if its ends lie on different sides of the line, with a
                    // point exactly on it taken as the upper side. This keeps the number of
                    // crossings even, also at corners, and excludes edges parallel to the line,
                    // for which b0 - a0 would be 0.
                    if ((a0 < c) != (b0 < c))
                        cross.push_back(a1 + (c - a0) / (b0 - a0) * (b1 - a1));
                }
                std::sort(cross.begin(), cross.end());
                // Sorted crossings alternate between entering and leaving the polygon, so each
                // pair bounds one stretch inside it; concave shapes give several.
                for (size_t k = 0; k + 1 < cross.size(); k += 2) {
                    if (axis == 0)
                        p.drawLine(QPointF(c, cross[k]), QPointF(c, cross[k + 1]));
                    else
                        p.drawLine(QPointF(cross[k], c), QPointF(cross[k + 1], c));
                }
            }
        }
    };
    for (const TObjekt* o : G.Objekte) {
        // A via pad counts as top copper whatever its layer; other elements must lie on layer 1.
        if (!(o->Layer == 1 || (o->Kind == KindPad && o->Via)))
            continue;
        switch (o->Kind) {
        case KindPad:
            if (IsBareHole(*o))
                break;
            if (o->Form == PadRound) {
                p.setPen(Qt::NoPen);
                // Size1 is a radius here, so a pad with Size1 8000 is 1.6 mm across.
                p.drawEllipse(pt(o->Pos), o->Size1, o->Size1);
            } else if (o->Form == PadOblongX || o->Form == PadOblongY) {
                // An oblong pad is its centre line in Points drawn with a round pen, twice Size1
                // wide.
                polyline(o->Points, 2 * o->Size1, 0);
            } else {
                polygon(o->Points);
            }
            break;
        case KindSmdPad:
            polygon(o->Points);
            break;
        case KindRing: {
            // Size1 is the outer and Size2 the inner radius. The stroke runs along the middle:
            // 8000 and 4000 give a pen of 4000 at radius 6000, which covers exactly 4000 to 8000.
            const double w = o->Size1 - o->Size2;
            const double r = o->Size1 - w / 2;
            const QRectF box(o->Pos.x - r, o->Pos.y - r, 2 * r, 2 * r);
            // The painter's y axis points down before our flip: angles run
            // the other way round.
            const double start = o->Spokes / 1000.0, stop = o->Width / 1000.0;
            double span = stop - start;
            if (span <= 0)
                span += 360;
            // Angles less than 0.1 degree apart, directly or around the circle, mean a closed
            // ring.
            const bool full = std::abs(o->Spokes - o->Width) < 100 || std::abs(o->Spokes - o->Width) > 359900;
            pen(w, Qt::RoundCap);
            if (full) {
                if (o->Fill) {
                    p.setPen(Qt::NoPen);
                    p.drawEllipse(pt(o->Pos), o->Size1, o->Size1);
                } else {
                    // With the white brush still set the ellipse would be filled and the ring's
                    // hole lost. The brush is put back afterwards because the shapes that follow
                    // rely on it.
                    p.setBrush(Qt::NoBrush);
                    p.drawEllipse(pt(o->Pos), r, r);
                    p.setBrush(Qt::white);
                }
                break;
            }
            QPainterPath arc;
            arc.arcMoveTo(box, -start);
            arc.arcTo(box, -start, -span);
            // Strokes only the line of the arc; drawing the path normally would also fill it with
            // the white brush.
            p.strokePath(arc, p.pen());
            if (o->Fill) {
                QPainterPath segment = arc;
                segment.closeSubpath();
                p.fillPath(segment, Qt::white);
                // A filled arc is the segment cut off by its chord, and the chord gets the same
                // pen width as the arc.
                p.drawLine(arc.pointAtPercent(0), arc.pointAtPercent(1));
            }
            break;
        }
        case KindZone:
            if (o->KeepOut || IsMaskOnlyZone(*o))
                break;
            if (o->Thermal) {
                // The pitch has a lower limit of 5000, or 0.5 mm: an automatic hatch with Width
                // 2000 would give 4000 and is raised, while Width 3000 gives 6000.
                const double pitch = std::max(5000.0, o->AutoHatch ? 2.0 * o->Width : double(o->Param));
                hatch(o->Points, pitch);
            } else {
                polygon(o->Points);
            }
            if (o->Width > 0) {
                // Zone points do not repeat the first one, so it is appended to draw the closing
                // edge of the outline too.
                std::vector<TFPoint> ring = o->Points;
                ring.push_back(ring.front());
                polyline(ring, o->Width, 0);
            }
            break;
        case KindTrack:
            // The two lowest bits of a track's Form tell which of its ends are flat.
            polyline(o->Points, o->Width, o->Form & 3);
            break;
        case KindText:
            if (IsHiddenComponentText(*o))
                break;
            for (const TObjekt* s : o->Strokes)
                polyline(s->Points, s->Width, 0);
            break;
        default:
            break;
        }
    }
    return img;
}

}  // namespace

TEST_F(GerberExportTest, CopperTopAreaMatchesTheElementsPaintedIndependently)
{
    fixture::LoadEveryKindBoard();
    // The painted picture uses coordinates from the lower left board corner, so the export must
    // not shift to the zero point.
    G.CamNullpunkt = 0;
    TGerberJob job = AllOutputs(dir.path());
    job.Options.Outputs.fill(false);
    job.Options.Outputs[0] = true;
    ASSERT_EQ(ExportGerber(job), 1);

    const double dpi = 2000;
    // Board units are 1/10000 mm, so an inch has 254000 of them; this is also where the painter's
    // scale below comes from.
    const double wMm = G.PlatineWidth / 10000.0, hMm = G.PlatineHeight / 10000.0;
    const gc::Rendering r = gc::RenderWithGerbv(GerberFilePath(job, 0), dpi, 0, 0, wMm, hMm);
    ASSERT_TRUE(r.ran);
    EXPECT_EQ(r.messages, "");
    const double mmPerPixel = 25.4 / dpi;
    const double gerbvArea = gc::CountLit(r.image) * mmPerPixel * mmPerPixel;

    // Takes over gerbv's picture size, so both pictures are cut off at the same edges and their
    // counts can be compared.
    const QImage mine = PaintCopperTop(dpi / 254000.0, r.image.width(), r.image.height());
    const double paintedArea = gc::CountLit(mine) * mmPerPixel * mmPerPixel;
    // Keeps two empty pictures from passing as equal. At 2000 dpi a pixel is 0.0127 mm wide, so
    // 100 mm^2 are about 620000 lit pixels.
    EXPECT_GT(paintedArea, 100.0);
    EXPECT_NEAR(gerbvArea, paintedArea, paintedArea * 0.003) << "mm^2";
}

TEST_F(GerberExportTest, GroundPlaneIsFilledThenClearedThenGetsSpokesAndElements)
{
    G.PlatineWidth = 200000;
    G.PlatineHeight = 100000;
    G.CamNullpunkt = 0;
    G.AutoMasse[0] = 1;
    TObjekt* track = G.Objekte.Add(mt::Track({P(10000, -50000), P(90000, -50000)}, 2000, 1));
    track->Clearance = 4000;
    TObjekt* pad = G.Objekte.Add(mt::Pad(150000, -50000, 8000, 4000));
    pad->Clearance = 4000;
    pad->Thermal = 1;
    TObjekt* keepOut = G.Objekte.Add(mt::Zone({P(100000, -10000), P(120000, -10000), P(120000, -30000)}, 0, 1));
    // Its clearance is set like that of the others, yet the expected region below has the zone's
    // own corners: a keep-out zone is not grown.
    keepOut->KeepOut = 1;
    keepOut->Clearance = 4000;

    TGerberJob job = AllOutputs(dir.path());
    job.Options.Outputs.fill(false);
    job.Options.Outputs[0] = true;
    ASSERT_EQ(ExportGerber(job), 1);
    const QStringList l = Lines(GerberFilePath(job, 0));
    const QStringList expectedStart = {
        "%FSLAX34Y34*%", "%MOMM*%", "%LNCOPPER_TOP*%", "G71*", "G01*",
        "%ADD10C, 1.000*%",   // the track grown by 4000 on each side
        "%ADD11C, 2.400*%",   // the pad grown likewise (radius 12000)
        "%ADD12C, 0.533*%",   // the spokes' pen: 8000 / 1.5
        "%ADD13C, 0.200*%",   // the track
        "%ADD14C, 1.600*%",   // the pad
        "%LPD*%",
        // the board filled
        "G36*", "X0Y100000D02*", "X200000Y100000D01*", "X200000Y0D01*", "X0Y0D01*", "X0Y100000D01*", "G37*",
        "%LPC*%",
        "G54D10*", "X10000Y50000D02*", "X90000Y50000D01*",
        "X150000Y50000D02*", "G54D11*", "D03*",
        // the keep-out zone with its own size, closed
        "G36*", "X100000Y90000D02*", "X120000Y90000D01*", "X120000Y70000D01*", "X100000Y90000D01*", "G37*",
        "%LPD*%", "G54D12*"};
    // Stops here if the file is too short, since the positions counted from the back below need
    // the full length.
    ASSERT_GE(l.size(), expectedStart.size());
    EXPECT_EQ(l.mid(0, expectedStart.size()), expectedStart);
    // Four spokes as regions, then the track and the pad; the keep-out zone
    // appears nowhere else.
    const QStringList rest = l.mid(expectedStart.size());
    EXPECT_EQ(rest.count("G36*"), 4);
    EXPECT_EQ(rest.mid(rest.size() - 7),
              (QStringList{"G54D13*", "X10000Y50000D02*", "X90000Y50000D01*", "X150000Y50000D02*", "G54D14*",
                           "D03*", "M02*"}));

    // gerbv sees copper at the pad, a gap in its clearance ring (between the
    // spokes), and the plane beyond it.
    const double dpi = 500;
    const gc::Rendering r = gc::RenderWithGerbv(GerberFilePath(job, 0), dpi, 0, 0, 20, 10);
    ASSERT_TRUE(r.ran);
    EXPECT_EQ(r.messages, "");
    auto px = [&](double xMm, double yMm) {
        // Picture rows count downwards, hence 10 - yMm for the board of 10 mm. The pad centre at
        // 15, 5 mm falls on pixel 295, 98.
        return gc::IsLit(r.image, int(xMm * dpi / 25.4), int((10 - yMm) * dpi / 25.4));
    };
    EXPECT_TRUE(px(15, 5)) << "pad";
    // 0.707 mm in both directions is 1.0 mm from the centre, between the pad's radius of 0.8 and
    // the cleared radius of 1.2, on a diagonal where no spoke runs. The next probe has the same
    // distance but lies on a spoke.
    EXPECT_FALSE(px(15 + 0.707, 5 + 0.707)) << "clearance gap between spokes";
    EXPECT_TRUE(px(15, 5 + 1.0)) << "spoke upwards";
    EXPECT_TRUE(px(15 + 1.5, 5 + 1.5)) << "plane beyond the gap";
    // The track reaches 0.1 mm to each side and its clearance 0.5 mm, so 0.3 mm lies in the gap.
    EXPECT_FALSE(px(5, 5 + 0.3)) << "gap beside the track";
    EXPECT_TRUE(px(5, 5)) << "track";
    // The zone's diagonal runs where x + y = 19 mm. This point has a sum of 20 and is inside, the
    // next one has 18 and is outside.
    EXPECT_FALSE(px(11.5, 8.5)) << "inside the keep-out zone";
    EXPECT_TRUE(px(10.5, 7.5)) << "outside the keep-out zone's diagonal";
}

TEST_F(GerberExportTest, SmdMaskOffsetNeverLeavesASideBelowTwentiethOfAMillimetre)
{
    G.CamNullpunkt = 0;
    G.Objekte.Add(mt::Smd(50000, -50000, 3000, 10000, 1));
    const QString before = fixture::DumpElements(G.Objekte);
    TGerberJob job = AllOutputs(dir.path());
    job.Options.Outputs.fill(false);
    job.Options.Outputs[9] = true;
    job.Settings.SmdMaskOffset = -0.2;
    ASSERT_EQ(ExportGerber(job), 1);
    const QStringList l = Lines(GerberFilePath(job, 9));
    // The pad is 0.3 x 1.0 mm. Taking 0.2 mm off each side would make the short side negative, so
    // the offset is limited to 0.125 mm, which leaves 0.05. The long side uses the same limited
    // offset and becomes 0.75.
    EXPECT_TRUE(l.contains("%ADD10R, 0.050X0.750*%")) << l.join("\n").toStdString();
    EXPECT_EQ(fixture::DumpElements(G.Objekte), before);
}

TEST_F(GerberExportTest, MirroringWithAndWithoutTheZeroPoint)
{
    G.PlatineWidth = 200000;
    G.PlatineHeight = 100000;
    G.Nullpunkt = {50000, -80000};
    G.Objekte.Add(mt::Track({P(0, -100000), P(150000, -100000)}, 1000, 2));
    TGerberJob job = AllOutputs(dir.path());
    job.Options.Outputs.fill(false);
    job.Options.Outputs[2] = true;
    job.Options.Mirror = true;

    G.CamNullpunkt = 0;
    ASSERT_EQ(ExportGerber(job), 1);
    // Without the zero point x is mirrored within the board width: 200000 - 0 = 200000 and 200000
    // - 150000 = 50000. The y value is raised by the board height, from -100000 to 0.
    EXPECT_EQ(Lines(GerberFilePath(job, 2)).mid(8, 2), (QStringList{"X200000Y0D02*", "X50000Y0D01*"}));

    // Relative to the zero point, x is the negated distance from it and y
    // the distance above it.
    G.CamNullpunkt = 1;
    ASSERT_EQ(ExportGerber(job), 1);
    // The zero point is at 50000, -80000, so x becomes 50000 - 0 and 50000 - 150000, and y becomes
    // -100000 + 80000 = -20000. No overwrite callback is set, so this export replaces the first
    // file without asking.
    EXPECT_EQ(Lines(GerberFilePath(job, 2)).mid(8, 2), (QStringList{"X50000Y-20000D02*", "X-100000Y-20000D01*"}));
    EXPECT_EQ(G.Objekte[0]->Points[0], P(0, -100000));
}

TEST_F(GerberExportTest, FrameAndCentrePunchMarks)
{
    G.PlatineWidth = 200000;
    G.PlatineHeight = 100000;
    G.CamNullpunkt = 0;
    G.Objekte.Add(mt::Pad(20000, -30000, 8000, 4000));
    auto via = mt::Pad(40000, -30000, 5000, 2000);
    via->Via = 1;
    G.Objekte.Add(std::move(via));
    TGerberJob job = AllOutputs(dir.path());
    job.Options.Outputs.fill(false);
    job.Options.Outputs[1] = true;  // copper bottom: only the via
    job.Options.Frame = true;
    job.Options.PunchHoles = true;
    job.Options.CentrePunch = true;
    ASSERT_EQ(ExportGerber(job), 1);
    const QStringList l = Lines(GerberFilePath(job, 1));
    // The 1.000 aperture is the via with its radius of 5000; the 0.300 one is the punch mark
    // flashed at the end of the file.
    EXPECT_EQ(l.mid(5, 3), (QStringList{"%ADD10C, 0.002*%", "%ADD11C, 1.000*%", "%ADD12C, 0.300*%"}));
    // The marks come last and in clear polarity, because they have to cut into copper that is
    // already drawn. Only the via at y = -30000 + 100000 = 70000 gets one; the plain pad is not on
    // this side.
    EXPECT_EQ(l.mid(l.size() - 6),
              (QStringList{"%LNAUGENFREISTANZEN*%", "%LPC*%", "X40000Y70000D02*", "G54D12*", "D03*", "M02*"}));
}

TEST_F(GerberExportTest, CancellingTheOverwriteQuestionSkipsThatFileOnly)
{
    fixture::LoadEveryKindBoard();
    TGerberJob job = AllOutputs(dir.path());
    job.Options.Outputs.fill(false);
    job.Options.Outputs[0] = job.Options.Outputs[2] = job.Options.Outputs[6] = true;
    // Only outputs 2 and 6 exist beforehand, so output 0 must be written without a question. The
    // answer is no for 2 and yes for 6, which makes two files written.
    bt_test::writeAll(GerberFilePath(job, 2), "keep me");
    bt_test::writeAll(GerberFilePath(job, 6), "replace me");
    QStringList asked, written;
    TGerberCallbacks cb;
    cb.ConfirmOverwrite = [&](const QString& p) {
        asked << p;
        return p.endsWith("_outline.gbr");
    };
    cb.FileWritten = [&](const QString& p) { written << p; };
    EXPECT_EQ(ExportGerber(job, cb), 2);
    EXPECT_EQ(asked, (QStringList{GerberFilePath(job, 2), GerberFilePath(job, 6)}));
    EXPECT_EQ(written, (QStringList{GerberFilePath(job, 0), GerberFilePath(job, 6)}));
    EXPECT_EQ(bt_test::readAll(GerberFilePath(job, 2)), "keep me");
    EXPECT_TRUE(bt_test::readAll(GerberFilePath(job, 6)).startsWith("%FSLAX34Y34*%"));
}

TEST_F(GerberExportTest, AFailedWriteEndsTheRunAndLeavesTheBoardExactlyAsItWas)
{
    fixture::LoadEveryKindBoard();
    // The shifted origin, the ground plane and the odd PadShapeExtra value give the export
    // temporary state to undo, so the comparisons at the end would show anything left behind by
    // the error.
    G.CamNullpunkt = 1;
    G.Nullpunkt = {123457, -276543};
    G.AutoMasse[0] = 1;
    G.PadShapeExtra = 77;
    const QString before = fixture::DumpElements(G.Objekte);
    const QByteArray projectBefore = WriteCurrentProject();
    TGerberJob job = AllOutputs(dir.path());
    // The silkscreen file cannot be written: a folder stands in its place.
    ASSERT_TRUE(QDir().mkpath(GerberFilePath(job, 2)));
    QStringList written;
    try {
        ExportGerber(job, {nullptr, [&](const QString& p) { written << p; }});
        // FAIL records the failure and returns from the test, so the catch below does not see it.
        FAIL() << "no error";
    } catch (const pf::Error& e) {
        EXPECT_TRUE(e.message().contains("board_silkscreen_top.gbr")) << e.message().toStdString();
    }
    // Outputs are written in index order: 0 and 1 were finished before the error and remain, and 3
    // was not begun.
    EXPECT_EQ(written, (QStringList{GerberFilePath(job, 0), GerberFilePath(job, 1)}));
    EXPECT_FALSE(QFile::exists(GerberFilePath(job, 3)));
    EXPECT_EQ(fixture::DumpElements(G.Objekte), before);
    EXPECT_EQ(WriteCurrentProject(), projectBefore);
    EXPECT_EQ(G.PadShapeExtra, 77);
}

TEST_F(GerberExportTest, ElementOutsideTheCoordinateRangeIsReportedForItsFile)
{
    G.CamNullpunkt = 0;
    // 1.2 m fits the board model but not the 3.4 coordinate format, where it
    // would be read as another position.
    G.Objekte.Add(mt::Track({P(0, 0), P(12000000, 0)}, 1000, 1));
    const QString before = fixture::DumpElements(G.Objekte);
    TGerberJob job = AllOutputs(dir.path());
    try {
        ExportGerber(job);
        FAIL() << "no error";
    } catch (const pf::Error& e) {
        EXPECT_TRUE(e.message().contains("board_copper_top.gbr")) << e.message().toStdString();
    }
    // No partial file may be left for an output that was refused.
    EXPECT_FALSE(QFile::exists(GerberFilePath(job, 0)));
    EXPECT_EQ(fixture::DumpElements(G.Objekte), before);
}

TEST_F(GerberExportTest, AZeroPointFarOutIsReportedAsOutsideTheRange)
{
    // The board corners relative to the origin leave the int32 range.
    G.CamNullpunkt = 1;
    // Relative to this origin the board's left edge is at 2147480000, only 3647 units below the
    // int32 maximum, so a board wider than 0.3647 mm goes past it.
    G.Nullpunkt = {-2147480000, 2147480000};
    TGerberJob job = AllOutputs(dir.path());
    try {
        ExportGerber(job);
        FAIL() << "no error";
    } catch (const pf::Error& e) {
        EXPECT_TRUE(e.message().contains("too far outside")) << e.message().toStdString();
    }
}

TEST_F(GerberExportTest, MessagesInTheThreeLanguages)
{
    // The first argument picks the language: 0 German, 1 English, 2 French. Texts are compared
    // character by character, so any change in wording, accents or line breaks has to be made here
    // as well.
    EXPECT_EQ(GerberFolderMissingText(0, "/x/y"),
              "Das Verzeichnis: \"/x/y\" existiert nicht.\n\nBitte ändern Sie das Ausgabeverzeichnis.");
    EXPECT_EQ(GerberFolderMissingText(1, "/x/y"),
              "The directory: \"/x/y\" does not exist.\n\nPlease select a new output folder.");
    EXPECT_EQ(GerberFolderMissingText(2, "/x/y"),
              "Le répertoire: \"/x/y\" n’existe pas.\n\nSélectionnez s’il vous plait un autre répertoire de sortie.");
    EXPECT_EQ(GerberOverwriteText(0, "/a.gbr"),
              "Die Datei \"/a.gbr\" existiert bereits.\n\nSoll die Datei überschrieben werden?");
    EXPECT_EQ(GerberOverwriteText(1, "/a.gbr"), "The file \"/a.gbr\" already exists.\n\nOverwrite?");
    EXPECT_EQ(GerberOverwriteText(2, "/a.gbr"), "Le fichier \"/a.gbr\" existe déja.\n\nDoit on écrire par dessus ?");
    EXPECT_EQ(GerberCreatedFilesTitle(2), "Fichiers créés:");
    EXPECT_EQ(GerberFilesCreatedText(0, 3), "3 Dateien erstellt.");
    EXPECT_EQ(GerberFilesCreatedText(1, 0), "0 files created.");
    EXPECT_EQ(GerberFilesCreatedText(2, 11), "11 fichiers créés.");
}
