// Isolation-milling paths on small boards: how many paths each gives, that
// every path vertex lies on the boundary of the grown copper (computed here
// independently with shapely's buffer and union), the pass offsets and
// captions, and that the elements are exactly as before afterwards.
#include "cam_fixture.h"
#include "platiq/cam/milling_paths.h"
#include "platiq/fixture_board.h"
#include "platiq/model/objekt_list.h"
#include "platiq/model/geometry.h"
#include "platiq/model/view_state.h"
#include "support/test_support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace plq;

namespace {

std::vector<TObjekt*> All()
{
    std::vector<TObjekt*> v;
    for (TObjekt* o : G.Objekte)
        v.push_back(o);
    return v;
}

TObjekt* AddRing(double x, double y, int32_t outer, int32_t inner)
{
    auto o = NewObjekt();
    InitRing(*o, MakeFPoint(x, y), outer, inner, 1);
    return G.Objekte.Add(std::move(o));
}

// Two pads whose grown outlines overlap.
void TwoOverlappingPads()
{
    cam_fixture::LoadEmptyBoard();
    cam_fixture::AddPad(100000, -200000, 9000, 4000);
    cam_fixture::AddPad(115000, -200000, 9000, 4000);
}

// A pad in the middle of a ring: around the pad, outside and inside the ring.
void PadInRing()
{
    cam_fixture::LoadEmptyBoard();
    AddRing(200000, -200000, 40000, 30000);
    cam_fixture::AddPad(200000, -200000, 9000, 4000);
}

// Four tracks closing a slot between two of them, `gap` units wide once
// grown (by 1990: 995 on each side).
void Slot(int32_t gap)
{
    cam_fixture::LoadEmptyBoard();
    const double y2 = -200000 + 8000 + 1990 + gap;
    cam_fixture::AddTrack({{100000, -200000}, {200000, -200000}}, 8000);
    cam_fixture::AddTrack({{100000, y2}, {200000, y2}}, 8000);
    cam_fixture::AddTrack({{200000, -210000}, {200000, -180000}}, 8000);
    cam_fixture::AddTrack({{100000, -210000}, {100000, -180000}}, 8000);
}

// A slot 0.005 mm wide has no room for a test square: its boundary is dropped.
void Sliver() { Slot(50); }
// At 0.1 mm the slot is free board inside copper and keeps its path.
void WideSlot() { Slot(1000); }

class RecordingProgress : public IMillingProgress {
public:
    QStringList captions;
    std::vector<int> steps;
    QString caption = "Umrisserstellung";
    void SetStep(int step) override { steps.push_back(step); }
    void SetBar(int, int) override {}
    void SetProgress(int) override {}
    void Update() override {}
    void ResetSteps() override { steps.push_back(0); }
    QString Caption() const override { return caption; }
    void SetCaption(const QString& c) override
    {
        caption = c;
        captions << c;
    }
};

// The largest distance (board units) of a path vertex from the boundary of
// the copper grown by offset/2, by shapely.
double LargestDistanceFromGrownCopper(const TMillingPaths& result, int32_t offset)
{
    QJsonArray elements;
    for (const TObjekt* o : G.Objekte) {
        QJsonObject e;
        if (o->Kind == KindPad) {
            e["kind"] = "disc";
            e["x"] = o->Pos.x;
            e["y"] = o->Pos.y;
            e["r"] = o->Size1 + offset / 2.0;
        } else if (o->Kind == KindTrack) {
            e["kind"] = "track";
            QJsonArray pts;
            for (const TFPoint& p : o->Points)
                pts.append(QJsonArray{p.x, p.y});
            e["points"] = pts;
            e["r"] = (o->Width + offset) / 2.0;
        } else if (o->Kind == KindRing) {
            e["kind"] = "ring";
            e["x"] = o->Pos.x;
            e["y"] = o->Pos.y;
            e["ro"] = o->Size1 + offset / 2.0;
            e["ri"] = o->Size2 - offset / 2.0;
        }
        elements.append(e);
    }
    QJsonArray vertices;
    for (const TMillingPath& path : result.Paths)
        for (const TContourNode* n : path)
            vertices.append(QJsonArray{n->X, n->Y});
    QJsonObject input{{"elements", elements}, {"vertices", vertices}};
    const char* script = R"(
import json, sys
from shapely.geometry import Point, LineString
from shapely.ops import unary_union
data = json.load(sys.stdin)
shapes = []
for e in data["elements"]:
    if e["kind"] == "disc":
        shapes.append(Point(e["x"], e["y"]).buffer(e["r"], resolution=256))
    elif e["kind"] == "track":
        shapes.append(LineString(e["points"]).buffer(e["r"], resolution=256))
    elif e["kind"] == "ring":
        shapes.append(Point(e["x"], e["y"]).buffer(e["ro"], resolution=256).difference(
            Point(e["x"], e["y"]).buffer(e["ri"], resolution=256)))
boundary = unary_union(shapes).boundary
print(max([boundary.distance(Point(v)) for v in data["vertices"]] + [0.0]))
)";
    QProcess p;
    p.start("/usr/bin/python3", {"-c", script});
    p.write(QJsonDocument(input).toJson());
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput().trimmed().toDouble();
}

struct Fixture {
    const char* name;
    void (*load)();
    int passes;
    size_t paths;
};

}  // namespace

TEST(MillingPaths, FixturesGiveTheExpectedPathsOnTheGrownCopper)
{
    const Fixture fixtures[] = {
        {"two overlapping pads", TwoOverlappingPads, 1, 1},
        {"pad in a ring", PadInRing, 1, 3},
        {"thin sliver", Sliver, 1, 1},
        {"wide slot", WideSlot, 1, 2},
        {"two overlapping pads, three passes", TwoOverlappingPads, 3, 3},
    };
    for (const Fixture& f : fixtures) {
        SCOPED_TRACE(f.name);
        f.load();
        const QString before = fixture::DumpElements(G.Objekte);
        const std::unique_ptr<TMillingPaths> result = MillIsolationPaths(All(), 2000, 25, f.passes);
        EXPECT_EQ(fixture::DumpElements(G.Objekte), before) << "the elements are exactly as before";
        EXPECT_EQ(ContourOffset, 2000);
        ASSERT_EQ(result->Paths.size(), f.paths);
        if (f.passes != 1)
            continue;
        // Vertices lie on the flattened outlines: a crossing of two chords
        // lies inside the true circle by at most the sagitta of the coarsest
        // arc (a 2 mm disc in 16 steps: 1 mm (1 - cos(pi/16)) = 193 units),
        // and snapping moves a vertex by up to 1 um.
        const double distance = LargestDistanceFromGrownCopper(*result, 1990);
        EXPECT_LE(distance, 10 + 200) << f.name;
    }
}

TEST(MillingPaths, ThePathsOfAPadRunHalfTheGrowthOutsideItsCopper)
{
    cam_fixture::LoadEmptyBoard();
    cam_fixture::AddPad(100000, -200000, 9000, 4000);
    const auto result = MillIsolationPaths(All(), 2000, 25, 1);
    ASSERT_EQ(result->Paths.size(), 1u);
    // A single vertex path on a circle: every vertex at 9000 + 995 units
    // from the centre, within the 1 um snap.
    for (const TContourNode* n : result->Paths[0])
        EXPECT_NEAR(std::hypot(n->X - 100000.0, n->Y + 200000.0), 9995, 8);
    EXPECT_LE(LargestDistanceFromGrownCopper(*result, 1990), 10);
}

TEST(MillingPaths, PassesGrowByTheOverlapAndNumberTheCaption)
{
    EXPECT_EQ(PassOffset(2000, 25, 0), 1990);
    EXPECT_EQ(PassOffset(2000, 25, 1), 4990);
    EXPECT_EQ(PassOffset(2000, 25, 2), 7990);
    TwoOverlappingPads();
    RecordingProgress progress;
    const auto result = MillIsolationPaths(All(), 2000, 25, 3, &progress);
    EXPECT_EQ(progress.captions,
              QStringList({"Umrisserstellung (1/3)", "Umrisserstellung (2/3)", "Umrisserstellung (3/3)",
                           "Umrisserstellung"}));
    EXPECT_EQ(progress.steps, std::vector<int>({0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5}));
    // Each ring lies further out than the one before.
    ASSERT_EQ(result->Paths.size(), 3u);
    for (size_t k = 0; k < 3; ++k) {
        const TRect b = ContourBounds(result->Paths[k]);
        EXPECT_NEAR(b.Left, 100000 - 9000 - 995 - 1500.0 * k, 10);
    }
}

TEST(MillingPaths, EmptyListsAndReleasing)
{
    cam_fixture::LoadEmptyBoard();
    const auto none = MillIsolationPaths({}, 3000, 25, 2);
    EXPECT_TRUE(none->Paths.empty());
    EXPECT_TRUE(none->Nodes.empty());
    EXPECT_EQ(ContourOffset, 3000);

    int repaints = 0;
    MillingPathsReleased = [&repaints] { ++repaints; };
    FreeMillingPaths();
    EXPECT_EQ(repaints, 0) << "nothing to release, no repaint";
    MillingPaths = std::make_unique<TMillingPaths>();
    FreeMillingPaths();
    EXPECT_EQ(repaints, 1);
    EXPECT_EQ(MillingPaths, nullptr);
    MillingPathsReleased = nullptr;
}

TEST(MillingPaths, TurnsAndPointTests)
{
    EXPECT_NEAR(TurnAngle({0, 0}, {10, 0}, {20, 0}), M_PI, 1e-12);
    EXPECT_NEAR(TurnAngle({0, 0}, {10, 0}, {10, 10}), 1.5 * M_PI, 1e-12);
    EXPECT_NEAR(TurnAngle({0, 0}, {10, 0}, {10, -10}), 0.5 * M_PI, 1e-12);
    EXPECT_NEAR(TurnAngle({0, 0}, {10, 0}, {0, 0}), 0, 1e-12);
    TContourNode a, b, c, d;
    a.X = 0, a.Y = 0, b.X = 0, b.Y = 100, c.X = 100, c.Y = 100, d.X = 100, d.Y = 0;
    const TMillingPath square{&a, &b, &c, &d};
    EXPECT_TRUE(PointInContour(square, {50, 50}));
    EXPECT_FALSE(PointInContour(square, {150, 50}));
    EXPECT_TRUE(PointInContour(square, {50, 100})) << "upper edge included";
    EXPECT_FALSE(PointInContour(square, {50, 0}));
    EXPECT_EQ(ContourBounds(square), (TRect{0, 0, 100, 100}));
}

TEST(MillingPaths, ThreadsGiveExactlyTheSamePaths)
{
    // Copies of the board with every element kind side by side.
    cam_fixture::LoadEmptyBoard();
    G.PlatineWidth = 4 * fixture::BoardWidth;
    G.PlatineHeight = 2 * fixture::BoardHeight;
    fixture::AddEveryKindCopies(G.Objekte, 4, 2);
    std::vector<TObjekt*> top;
    for (TObjekt* o : G.Objekte)
        if (ObjektOnLayer(*o, 1) && !o->KeepOut && !IsMaskOnlyZone(*o) && !IsBareHole(*o))
            top.push_back(o);
    auto run = [&top](int threads) {
        MillingThreads = threads;
        const auto result = MillIsolationPaths(top, 2000, 25, 2);
        QStringList text;
        for (const TMillingPath& p : result->Paths) {
            QString line;
            for (const TContourNode* n : p)
                line += QStringLiteral("%1,%2 ").arg(n->X).arg(n->Y);
            text << line;
        }
        return text;
    };
    const QStringList one = run(1);
    EXPECT_GT(one.size(), 20);
    EXPECT_EQ(run(4), one);
    EXPECT_EQ(run(7), one);
    MillingThreads = 0;
}
