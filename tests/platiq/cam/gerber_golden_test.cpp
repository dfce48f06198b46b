// The copper-top file of a small board, byte for byte. The expected file was
// checked once by hand (the lines asserted below) and by looking at gerbv's
// picture of it.
//
// After an intended change of the output, regenerate it with
//   BT_UPDATE_GOLDEN=1 build-check/bin/test_platiq_cam --gtest_filter='GerberGolden*'
// then check the new file with gerbv and by reading the difference.
#include "platiq/cam/gerber_export.h"

#include "gerber_check.h"
#include "platiq/model/geometry.h"
#include "platiq/model/model_test_support.h"
#include "platiq/model/view_state.h"
#include "support/test_support.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace plq;
using mt::P;

namespace {

const char* GoldenName = "gerber/small_board_copper_top_mirrored.gbr";

// 30 x 20 mm with the ground plane on the top copper.
void LoadSmallBoard()
{
    G.PlatineWidth = 300000;
    G.PlatineHeight = 200000;
    G.Nullpunkt = {100000, -150000};
    G.AutoMasse[0] = 1;
    auto add = [](std::unique_ptr<TObjekt> o) {
        o->Clearance = 4000;
        return G.Objekte.Add(std::move(o));
    };
    // Pads: the clearance pass writes them with the clearance as extra size.
    add(mt::Pad(30000, -30000, 8000, 4000, PadRound))->Thermal = 1;
    TObjekt* square = add(mt::Pad(70000, -30000, 6000, 3000, PadSquare));
    RotatePointList(square->Points, square->Pos, -30);
    add(mt::Pad(110000, -30000, 5000, 2500, PadOblongX));
    add(mt::Pad(150000, -30000, 7000, 3500, PadOctagon));
    // SMD pads at 0, 45 and 89.95 degrees.
    add(mt::Smd(200000, -30000, 15000, 8000))->Thermal = 1;
    TObjekt* diagonal = add(mt::Smd(235000, -30000, 15000, 8000));
    RotatePointList(diagonal->Points, P(235000, -30000), -45);
    TObjekt* upright = add(mt::Smd(270000, -30000, 15000, 8000));
    RotatePointList(upright->Points, P(270000, -30000), -89.95);
    // Rings: full, partial, filled partial.
    add(mt::Ring(30000, -80000, 10000, 7000));
    add(mt::Ring(70000, -80000, 10000, 7000, 30000, 150000));
    add(mt::Ring(110000, -80000, 10000, 7000, 200000, 340000))->Fill = 1;
    // A hatched zone and a keep-out area.
    add(mt::Zone({P(140000, -60000), P(190000, -60000), P(190000, -100000), P(140000, -100000)}, 1000))->Thermal = 1;
    add(mt::Zone({P(210000, -60000), P(250000, -60000), P(250000, -100000), P(210000, -100000)}, 0))->KeepOut = 1;
    // A track with flat ends.
    add(mt::Track({P(20000, -140000), P(120000, -140000), P(120000, -170000)}, 8000))->Form = 3;
    // A component label shown and its value label hidden.
    TObjekt* id = add(mt::Text(150000, -160000, {{P(150000, -160000), P(150000, -140000)}}, 0, 1));
    id->Form = 1;
    id->ComponentId = 1;
    TObjekt* value = add(mt::Text(200000, -160000, {{P(200000, -160000), P(220000, -140000)}}, 0, 1));
    value->Form = 2;
    value->ComponentId = 1;
    value->Fill = 0;
}

QByteArray Export(const QString& folder, bool origin)
{
    G.CamNullpunkt = origin;
    TGerberJob job;
    job.Folder = folder;
    job.Prefix = origin ? "origin" : "corner";
    job.Options.Outputs[0] = true;
    job.Options.Mirror = true;
    EXPECT_EQ(ExportGerber(job), 1);
    return bt_test::readAll(GerberFilePath(job, 0));
}

}  // namespace

TEST_F(ModelTest, GerberGoldenSmallBoard)
{
    LoadSmallBoard();
    QTemporaryDir dir;
    const QByteArray got = Export(dir.path(), false);
    if (qEnvironmentVariableIsSet("BT_UPDATE_GOLDEN"))
        bt_test::writeAll(bt_test::fixture(GoldenName), got);
    const QByteArray golden = bt_test::readAll(bt_test::fixture(GoldenName));
    EXPECT_EQ(got, golden);
    EXPECT_EQ(gc::CheckGerber(golden), QStringList());
    const gc::Rendering r = gc::RenderWithGerbv(bt_test::fixture(GoldenName), 600, 0, 0, 30, 20);
    ASSERT_TRUE(r.ran);
    EXPECT_EQ(r.messages, "");

    const QStringList lines = QString::fromLatin1(golden).split("\r\n");
    auto has = [&](const QString& line) { return lines.contains(line); };
    // Mirrored about the board's width: the round pad at x 3 mm is at 27 mm,
    // and y counts from the lower edge (-3 mm + 20 mm = 17 mm).
    EXPECT_TRUE(has("X270000Y170000D02*"));
    // Its clearance flash: outer radius 0.8 + 0.4 mm, a 2.4 mm circle.
    EXPECT_TRUE(has("%ADD10C, 2.400*%"));
    // SMD pads: 1.5 x 0.8 mm straight, sides exchanged at 89.95 degrees, both
    // grown by 0.4 mm on each side for the clearance.
    EXPECT_TRUE(has("%ADD12R, 2.300X1.600*%"));
    EXPECT_TRUE(has("%ADD13R, 1.600X2.300*%"));
    EXPECT_TRUE(has("X100000Y170000D02*"));  // 300000 - 200000
    // The partial ring: pen 0.3 mm on radius 0.85 mm from 30 to 150 degrees;
    // mirrored, it runs from the mirrored 150-degree end (300000 - 62639)
    // to the mirrored 30-degree end (300000 - 77361), centre 230000/120000.
    EXPECT_TRUE(has("G01X237361Y124250D02*"));
    EXPECT_TRUE(has("G03X222639Y124250I-7361J-4250D01*"));
    // The hidden value label's stroke (ending at x 22 mm) is nowhere.
    EXPECT_FALSE(golden.contains("X80000Y60000")) << "mirrored 220000/-140000";
    // The filled partial ring's region is closed before it ends.
    static const QRegularExpression closed(R"(G03X-?\d+Y-?\d+I-?\d+J-?\d+D01\*\r\nG01\*\r\nX-?\d+Y-?\d+D01\*\r\nG37\*)");
    EXPECT_TRUE(closed.match(QString::fromLatin1(golden)).hasMatch());
}

// Relative to the zero point the same picture moves: x by the zero point's
// x minus the board width, y by minus the zero point's distance from the
// upper edge; arc offsets and apertures stay.
TEST_F(ModelTest, GerberGoldenSmallBoardRelativeToTheZeroPoint)
{
    LoadSmallBoard();
    QTemporaryDir dir;
    const QByteArray got = Export(dir.path(), true);
    const QByteArray golden = bt_test::readAll(bt_test::fixture(GoldenName));
    const int dx = G.Nullpunkt.x - G.PlatineWidth;
    const int dy = -G.PlatineHeight - G.Nullpunkt.y;
    static const QRegularExpression coord(R"(([XY])(-?\d+))");
    QStringList expected;
    for (const QString& line : QString::fromLatin1(golden).split("\r\n")) {
        if (line.startsWith('%')) {
            expected << line;
            continue;
        }
        QString out;
        qsizetype last = 0;
        for (auto it = coord.globalMatch(line); it.hasNext();) {
            const auto m = it.next();
            out += line.mid(last, m.capturedStart() - last);
            const qint64 v = m.captured(2).toLongLong() + (m.captured(1) == "X" ? dx : dy);
            out += m.captured(1) + QString::number(v);
            last = m.capturedEnd();
        }
        expected << out + line.mid(last);
    }
    EXPECT_EQ(QString::fromLatin1(got).split("\r\n"), expected);
}
