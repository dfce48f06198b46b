// The import checked against files it did not write itself: our own Gerber
// export of the fixture boards read back, with a drill file of their holes.
#include "gerber_check.h"
#include "platform/errors.h"
#include "platform/numeric.h"
#include "platiq/cam/excellon_import.h"
#include "platiq/cam/gerber_export.h"
#include "platiq/cam/gerber_file.h"
#include "platiq/cam/gerber_import.h"
#include "platiq/cam/gerber_import_flow.h"
#include "platiq/fixture_board.h"
#include "platiq/model/drill_list.h"
#include "platiq/model/geometry.h"
#include "platiq/model/panel_services.h"
#include "platiq/model/platine.h"
#include "platiq/model/project_file.h"
#include "platiq/model/view_state.h"
#include "support/test_support.h"
#include "tools/plq_fixtures.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

using namespace plq;

namespace {

bool Near(TFPoint a, TFPoint b, double tol = 1) { return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol; }

// Every Gerber layer output (1..7) of the current board, exported relative to
// the lower left board corner, read back onto one list without joining.
struct TRoundTrip {
    TObjektList Imported;
    TPoint Origin;
};

TRoundTrip ExportAndImport(const QString& folder)
{
    G.CamNullpunkt = 0;
    TGerberJob job;
    job.Folder = folder + "/";
    job.Prefix = "rt";
    const auto available = AvailableGerberOutputs();
    for (int i = 0; i < GerberOutputCount; ++i)
        job.Options.Outputs[size_t(i)] = available[size_t(i)] && GerberOutputs[size_t(i)].Kind <= 7;
    ExportGerber(job);
    TRoundTrip rt;
    rt.Origin = CamOrigin();
    for (int i = 0; i < GerberOutputCount; ++i) {
        if (job.Options.Outputs[size_t(i)]) {
            EXPECT_TRUE(ImportGerberFile(GerberFilePath(job, i), GerberOutputs[size_t(i)].Layer, rt.Imported));
        }
    }
    return rt;
}

// Whether the board's elements came back as what the export and the import
// make of them, at their places: round, octagon and oblong pads as pads
// (oblong ones out of the slot track their drill turns back into a pad),
// other pad shapes as zones around their centres, straight SMD pads as SMD
// pads, tracks segment by segment; every drill where it was.
struct TKindMatch {
    int Expected = 0;
    int Found = 0;
};

std::map<QString, TKindMatch> CompareKinds(const TObjektList& original, const TObjektList& imported, TPoint origin)
{
    std::map<QString, TKindMatch> m;
    auto moved = [origin](TFPoint p) { return MakeFPoint(double(p.x) - origin.x, double(p.y) - origin.y); };
    auto count = [&m, &imported](const char* kind, const std::function<bool(const TObjekt&)>& match) {
        TKindMatch& k = m[QString::fromLatin1(kind)];
        ++k.Expected;
        for (const TObjekt* o : imported)
            if (match(*o)) {
                ++k.Found;
                return;
            }
    };
    for (const TObjekt* o : original) {
        const TFPoint at = moved(o->Pos);
        if (o->Kind == KindPad && !IsBareHole(*o) && PadRotation(*o) == 0) {
            const bool drilled = o->Size2 > 0;
            auto drill = [o, drilled](const TObjekt& i) { return !drilled || std::fabs(i.Size2 - o->Size2) <= 1; };
            switch (o->Form) {
            case PadRound:
            case PadOblongX:
            case PadOblongY:
                count(o->Form == PadRound ? "round pad" : "oblong pad", [&](const TObjekt& i) {
                    return i.Kind == KindPad && i.Form == o->Form && Near(i.Pos, at) &&
                           std::fabs(i.Size1 - o->Size1) <= 1 && drill(i) && i.Via == IsViaPad(*o);
                });
                break;
            case PadOctagon:
                // The octagon's corners are not quite regular: its size comes back within 0.1 %.
                count("octagon pad", [&](const TObjekt& i) {
                    return i.Kind == KindPad && i.Form == PadOctagon && Near(i.Pos, at) &&
                           std::fabs(i.Size1 - o->Size1) <= o->Size1 / 1000 && drill(i);
                });
                break;
            default:
                count("pad as zone", [&](const TObjekt& i) {
                    TFPoint c;
                    return i.Kind == KindZone && ObjektCentre(i, c) && Near(c, at);
                });
                if (drilled)
                    count("hole of a pad as zone", [&](const TObjekt& i) {
                        return IsBareHole(i) && Near(i.Pos, at) && std::fabs(i.Size2 - o->Size2) <= 1;
                    });
                break;
            }
        } else if (o->Kind == KindSmdPad && SmdRotation(*o) == 0) {
            if (o->Size1 == o->Size2) {
                // A square aperture flashed is a square pad.
                count("square smd pad", [&](const TObjekt& i) {
                    return i.Kind == KindPad && i.Form == PadSquare && Near(i.Pos, at) &&
                           std::fabs(2 * i.Size1 - o->Size1) <= 1;
                });
                continue;
            }
            count("smd pad", [&](const TObjekt& i) {
                return i.Kind == KindSmdPad && Near(i.Pos, at) && std::fabs(i.Size1 - o->Size1) <= 1 &&
                       std::fabs(i.Size2 - o->Size2) <= 1;
            });
        } else if (o->Kind == KindTrack && o->Form == 0 && IsCopperLayer(o->Layer)) {
            for (size_t s = 0; s + 1 < o->Points.size(); ++s) {
                const TFPoint a = moved(o->Points[s]), b = moved(o->Points[s + 1]);
                count("track segment", [&](const TObjekt& i) {
                    if (i.Kind != KindTrack || i.Width != o->Width || i.Layer != o->Layer)
                        return false;
                    for (size_t t = 0; t + 1 < i.Points.size(); ++t)
                        if ((Near(i.Points[t], a) && Near(i.Points[t + 1], b)) ||
                            (Near(i.Points[t], b) && Near(i.Points[t + 1], a)))
                            return true;
                    return false;
                });
            }
        }
    }
    return m;
}

// An Excellon file of the board's drilled pads, metric with decimal points,
// relative to `origin` as the Gerber files are.
QByteArray DrillFile(TPoint origin)
{
    const TDrillList tools = BuildDrillList(true, true, false, false, 0);
    QByteArray out = "M48\nMETRIC\n";
    for (size_t t = 0; t < tools.size(); ++t)
        out += "T" + QByteArray::number(qulonglong(t + 1)) + "C" + QByteArray::number(tools[t].Diameter / 10000.0, 'f', 4) + "\n";
    out += "%\n";
    for (size_t t = 0; t < tools.size(); ++t) {
        out += "T" + QByteArray::number(qulonglong(t + 1)) + "\n";
        for (const TObjekt* p : tools[t].Pads)
            out += "X" + QByteArray::number((p->Pos.x - origin.x) / 10000.0, 'f', 4) + "Y" +
                   QByteArray::number((p->Pos.y - origin.y) / 10000.0, 'f', 4) + "\n";
    }
    return out + "M30\n";
}

void LoadLarge(int elements)
{
    ResetState();
    ResetProject();
    InstallProject(plq_fixtures::LargeProject(elements), false);
}

void LoadSample()
{
    ResetState();
    ResetProject();
    InstallProject(plq_fixtures::SampleProject(), false);
}

}  // namespace

TEST(GerberImportRoundTrip, OurOwnFilesGiveTheSameKindsAndPlaces)
{
    struct Fixture {
        const char* name;
        std::function<void()> load;
    } fixtures[] = {
        {"every kind", [] { fixture::LoadEveryKindBoard(); }},
        {"sample project", LoadSample},
        {"2000 elements", [] { LoadLarge(2000); }},
    };
    for (const Fixture& f : fixtures) {
        SCOPED_TRACE(f.name);
        f.load();
        QTemporaryDir dir;
        TRoundTrip rt = ExportAndImport(dir.path());
        TExcellonSettings metric;
        metric.Inch = false;
        metric.ZeroMode = ZerosDecimal;
        ImportExcellonData(DrillFile(rt.Origin), metric, rt.Imported);
        const auto kinds = CompareKinds(G.Objekte, rt.Imported, rt.Origin);
        int expected = 0;
        for (const auto& [kind, k] : kinds) {
            EXPECT_EQ(k.Found, k.Expected) << kind.toStdString();
            expected += k.Expected;
        }
        EXPECT_GT(expected, 0);
        ResetState();
        ResetProject();
    }
}

namespace {

// Lit pixels of `image` inside the board rectangle `r` (file coordinates, mm
// = units / 10000, lower left at 0, 0), `dpi` pixels per inch, the picture
// covering `heightMm`.
qint64 LitIn(const QImage& image, const TRect& r, double dpi, double heightMm)
{
    const double k = dpi / 25.4 / 10000;
    const int x0 = std::max(0, int(std::floor(r.Left * k))), x1 = std::min(image.width() - 1, int(std::ceil(r.Right * k)));
    const int y0 = std::max(0, int(std::floor(heightMm * dpi / 25.4 - r.Bottom * k)));
    const int y1 = std::min(image.height() - 1, int(std::ceil(heightMm * dpi / 25.4 - r.Top * k)));
    qint64 n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            n += gc::IsLit(image, x, y) ? 1 : 0;
    return n;
}

}  // namespace

// Our own files read back and written again hold the copper they held: the
// filled ring (a region bounded by one full circle) comes back filled, and
// every element's surroundings carry the same copper within 3 %, as gerbv
// draws both generations.
TEST(GerberImportRoundTrip, ExportImportExportKeepsEveryElementsCopper)
{
    fixture::LoadEveryKindBoard();
    QTemporaryDir firstDir, secondDir;
    TRoundTrip rt = ExportAndImport(firstDir.path());

    // The filled ring is one filled ring again, of its outer radius.
    const TObjekt* disc = fixture::Find(G.Objekte, "ring-filled-full");
    ASSERT_NE(disc, nullptr);
    const TFPoint at = MakeFPoint(double(disc->Pos.x) - rt.Origin.x, double(disc->Pos.y) - rt.Origin.y);
    const double discRadius = disc->Size1;
    const int discLayer = disc->Layer;
    int filledRings = 0;
    for (const TObjekt* o : rt.Imported)
        if (o->Kind == KindRing && o->Fill && Near(o->Pos, at) && std::fabs(o->Size1 - discRadius) <= 2)
            ++filledRings;
    EXPECT_EQ(filledRings, 1);

    // The windows to compare: every copper element's rectangle, in file coordinates.
    struct Window {
        QString name;
        int layer;
        TRect rect;
    };
    std::vector<Window> windows;
    for (const TObjekt* o : G.Objekte) {
        if (!IsCopperLayer(o->Layer) || o->KeepOut || IsMaskOnlyZone(*o))
            continue;
        TRect r = ObjektRect(*o);
        r = {r.Left - rt.Origin.x, r.Top - rt.Origin.y, r.Right - rt.Origin.x, r.Bottom - rt.Origin.y};
        windows.push_back({o->Name, o->Layer, r});
    }
    ASSERT_GT(windows.size(), 10u);

    auto copperFiles = [](const QString& folder) {
        std::map<int, QString> files;
        TGerberJob job;
        job.Folder = folder + "/";
        job.Prefix = "rt";
        for (int i = 0; i < GerberOutputCount; ++i)
            if (GerberOutputs[size_t(i)].Kind <= 7 && IsCopperLayer(uint8_t(GerberOutputs[size_t(i)].Layer)))
                files[GerberOutputs[size_t(i)].Layer] = GerberFilePath(job, i);
        return files;
    };
    const std::map<int, QString> first = copperFiles(firstDir.path());

    // The imported elements become the board, where the export put them.
    for (TObjekt* o : rt.Imported)
        MoveObjekt(*o, rt.Origin.x, rt.Origin.y);
    G.Objekte.Clear();
    G.Objekte.AppendAll(std::move(rt.Imported));
    ExportAndImport(secondDir.path());
    const std::map<int, QString> second = copperFiles(secondDir.path());

    const double dpi = 1000, w = G.PlatineWidth / 10000.0, h = G.PlatineHeight / 10000.0;
    int compared = 0;
    for (const auto& [layer, file] : first) {
        if (!QFile::exists(file))
            continue;
        SCOPED_TRACE(file.toStdString());
        ASSERT_TRUE(QFile::exists(second.at(layer)));
        const gc::Rendering a = gc::RenderWithGerbv(file, dpi, 0, 0, w, h);
        const gc::Rendering b = gc::RenderWithGerbv(second.at(layer), dpi, 0, 0, w, h);
        ASSERT_TRUE(a.ran && b.ran);
        EXPECT_EQ(b.messages, "");
        for (const Window& win : windows) {
            if (win.layer != layer)
                continue;
            const qint64 before = LitIn(a.image, win.rect, dpi, h), after = LitIn(b.image, win.rect, dpi, h);
            EXPECT_NEAR(double(after), double(before), before * 0.03 + 4) << win.name.toStdString();
            ++compared;
        }
    }
    EXPECT_EQ(compared, int(windows.size()));
    // The disc itself: about pi x 2^2 mm2 of copper in its square.
    const double mmPerPixel = 25.4 / dpi;
    const gc::Rendering b = gc::RenderWithGerbv(second.at(discLayer), dpi, 0, 0, w, h);
    const TRect square{num::rndClamp(at.x - discRadius), num::rndClamp(at.y - discRadius),
                       num::rndClamp(at.x + discRadius), num::rndClamp(at.y + discRadius)};
    EXPECT_NEAR(LitIn(b.image, square, dpi, h) * mmPerPixel * mmPerPixel, 12.57, 0.2);
    ResetState();
    ResetProject();
}
