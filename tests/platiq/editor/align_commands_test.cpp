// Align, rotate, mirror and layer commands on the current board.
#include "../model/model_test_support.h"
#include "platiq/editor/align_commands.h"
#include "platiq/model/geometry.h"
#include "platiq/model/objekt_list.h"
#include "platiq/model/platine.h"
#include "platiq/model/undo.h"

#include <QFont>
#include <QFontMetrics>

using namespace plq;
using mt::P;

namespace {

// Checks the commands that align, rotate, mirror and re-layer board elements by comparing
// coordinates and properties before and after. Each fixture test fills the global element list
// through add, calls commands that work on that list, and reads the result back through the
// pointers add returned. The two plain tests at the top cover label rotation and text size and
// need no project.
class AlignTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        NewProject();
    }
    // Marks the element before the list takes ownership; the returned pointer is valid while the
    // list keeps the element.
    TObjekt* add(std::unique_ptr<TObjekt> o, bool marked = true)
    {
        o->Selected = marked;
        return G.Objekte.Add(std::move(o));
    }
};

TEST(ReadableLabels, FlipRule)
{
    // Not mirrored: 100 turned by 90 clockwise is 190, which reads upside down.
    EXPECT_EQ(ReadableLabelRotation(190, true), 10);
    // 260 stays with true but turns by 180 to 80 with false, so the flag picks the range that
    // counts as upside down.
    EXPECT_EQ(ReadableLabelRotation(260, true), 260);
    // Mirrored in one direction: 260 lies in 135..314.
    EXPECT_EQ(ReadableLabelRotation(260, false), 80);
    EXPECT_EQ(ReadableLabelRotation(45, true), 45);
    EXPECT_EQ(ReadableLabelRotation(-90, true), 270);
}

TEST(TextExtent, FollowsTheFourRightAnglesAndNothingElse)
{
    const QFontMetrics m(QFont(QStringLiteral("DejaVu Sans"), 12));
    const int w = m.horizontalAdvance(QStringLiteral("Label "));
    const int h = m.height();
    ASSERT_GT(w, m.horizontalAdvance(QStringLiteral("Label"))) << "the blank counts";
    // The four results are one vector in quarter turns: (x, y) becomes (y, -x), so (w, -h) is
    // followed by (-h, -w).
    EXPECT_EQ(TextExtentByRotation(m, "Label", 0), QPoint(w, -h));
    EXPECT_EQ(TextExtentByRotation(m, "Label", 90), QPoint(-h, -w));
    EXPECT_EQ(TextExtentByRotation(m, "Label", 180), QPoint(-w, h));
    EXPECT_EQ(TextExtentByRotation(m, "Label", 270), QPoint(h, w));
    // Unlike ReadableLabelRotation, nothing is brought into 0 to 359 here, so -90 and 360 give an
    // empty extent.
    for (int other : {45, -90, 360})
        EXPECT_EQ(TextExtentByRotation(m, "Label", other), QPoint(0, 0)) << other;
}

TEST_F(AlignTest, RotateIsOneUndoStepTurnsBackWithShiftAndKeepsTheAngle)
{
    TObjekt* t = add(mt::Track({P(0, 0), P(10000, 0)}));
    G.RotationAngle = 90;
    const size_t before = UndoList().size();
    RotateSelection(G.RotationAngle, false, true);
    EXPECT_EQ(UndoList().size(), before + 1);
    EXPECT_EQ(G.RotationAngle, 90);
    // Clockwise on the screen about the centre (5000, 0).
    EXPECT_NEAR(t->Points[0].x, 5000, 1);
    EXPECT_NEAR(t->Points[0].y, 5000, 1);
    RotateSelection(G.RotationAngle, true, true);
    EXPECT_NEAR(t->Points[0].x, 0, 1);
    EXPECT_NEAR(t->Points[0].y, 0, 1);
    EXPECT_EQ(G.RotationAngle, 90);
}

TEST_F(AlignTest, MirrorMovesTheFollowingNodes)
{
    add(mt::Pad(10000, 0, 8000, 4000));
    add(mt::Pad(30000, 0, 8000, 4000));
    TObjekt* track = add(mt::Track({P(30000, 0), P(60000, 0)}), false);
    G.RubberBandLevel = 1;
    MirrorSelection(true);
    // Mirroring leaves the centre where it is, so it can be read afterwards: 20000, which sends
    // the unmarked track's node from 30000 to 10000.
    const TFPoint c = SelectionCentre();
    EXPECT_NEAR(track->Points[0].x, 2 * c.x - 30000, 1);
    EXPECT_TRUE(G.RubberBandPoints.empty());
}

TEST_F(AlignTest, AlignLeftMovesTheRightGroupOnly)
{
    TObjekt* left = add(mt::Pad(10000, 0, 8000, 4000));
    TObjekt* right = add(mt::Pad(50000, 20000, 8000, 4000));
    const TRect l0 = ObjektRect(*left);
    AlignSelection(3);
    EXPECT_EQ(ObjektRect(*left).Left, l0.Left);
    EXPECT_EQ(ObjektRect(*right).Left, l0.Left);
    EXPECT_FLOAT_EQ(right->Pos.y, 20000);
}

TEST_F(AlignTest, AlignToGridSnapsPadsAndLayerCommands)
{
    G.Raster = 12700;
    G.Nullpunkt = TPoint{0, 0};
    TObjekt* pad = add(mt::Pad(12000, 26000, 8000, 4000));
    // 12000 is nearest to one grid step of 12700, and 26000 to two, 25400.
    AlignToGrid();
    EXPECT_FLOAT_EQ(pad->Pos.x, 12700);
    EXPECT_FLOAT_EQ(pad->Pos.y, 25400);

    pad->Via = 1;
    pad->Thermal = 1;
    SetSelectionLayer(2);
    EXPECT_EQ(pad->Layer, 2);
    EXPECT_EQ(pad->Via, 0);
    EXPECT_EQ(pad->Thermal, 0);
    SwapSelectionSide();
    EXPECT_EQ(pad->Layer, 4);

    pad->Layer = 1;
    pad->SolderMask = 0;
    TObjekt* track = add(mt::Track({P(0, 0), P(1, 1)}), false);
    track->SolderMask = 1;
    // Reaches the unmarked track as well: the pad goes to 1 and the track to 0.
    ResetSolderMask();
    EXPECT_EQ(pad->SolderMask, 1);
    EXPECT_EQ(track->SolderMask, 0);
}

TEST_F(AlignTest, RoutedConnectionsAreRemoved)
{
    TObjekt* a = add(mt::Pad(0, 0, 8000, 4000), false);
    TObjekt* b = add(mt::Pad(50000, 0, 8000, 4000), false);
    TObjekt* c = add(mt::Pad(50000, 50000, 8000, 4000), false);
    add(mt::Track({P(0, 0), P(50000, 0)}, 2000, 1), false);
    a->Links = {b, c};
    b->Links = {a};
    c->Links = {a};
    const TConnectionCount n = RemoveRoutedConnections();
    // Links are stored at both ends, so one connection counts twice: a-b goes as two entries and
    // a-c stays as two.
    EXPECT_EQ(n.Removed, 2);
    EXPECT_EQ(n.Remaining, 2);
    EXPECT_EQ(a->Links, std::vector<TObjekt*>{c});
    EXPECT_TRUE(b->Links.empty());
    EXPECT_EQ(ConnectionsRemovedText(n, 1), "2 connections (rubberbands) removed.\r2 connections (rubberbands) remaining.");
}

}  // namespace
