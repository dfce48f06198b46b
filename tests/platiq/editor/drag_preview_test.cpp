// Previews of elements that follow the cursor: drawn over the view snapshot,
// gone again with the next preview, the elements unchanged afterwards.
#include "../model/model_test_support.h"
#include "platform/surface.h"
#include "platiq/editor/drag_preview.h"
#include "platiq/editor/fadenkreuz.h"
#include "platiq/model/objekt_list.h"

using namespace plq;
using mt::P;

namespace {

class PreviewTest : public ModelTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        G.Zoom = 0.001;
        G.Antialias = GetParam() ? 1 : 0;
        G.BoardScrollPos = {0, 0};
        FreeViewSnapshot();
    }
    void TearDown() override
    {
        FreeViewSnapshot();
        ModelTest::TearDown();
    }
    // Pixels differing from the background in a square around a view pixel.
    int Changed(const pf::Surface& view, QPoint at, int r = 6) const
    {
        int n = 0;
        for (int y = at.y() - r; y <= at.y() + r; ++y)
            for (int x = at.x() - r; x <= at.x() + r; ++x)
                if (view.image().pixel(x, y) != background)
                    ++n;
        return n;
    }
    QRgb background = qRgb(0, 0, 0);
};

}  // namespace

TEST_P(PreviewTest, APreviewIsDrawnAtItsOffsetAndGoneWithTheNext)
{
    pf::Surface view(QSize(400, 300), pf::clBlack);
    TFadenkreuz cross;
    cross.TextBox = 0;
    auto pad = mt::Pad(0, 0, 10000, 4000, PadRound, 1);
    const std::vector<TFPoint> points = pad->Points;
    std::vector<TObjekt*> list{pad.get()};
    // A pad at the origin shown at (100, 100) px, the crosshair elsewhere.
    (void)view.takeDirty();
    PaintDragPreview(view, list, false, P(100000, -100000), cross, P(300000, -250000), false);
    EXPECT_GT(Changed(view, QPoint(100, 100)), 50);
    // Shown on the screen: the changed rectangle covers the pad and the
    // crosshair, which lies in the view's pixels.
    EXPECT_TRUE(view.dirtyRect().contains(QRect(90, 90, 20, 20))) << "dirty " << view.dirtyRect().width();
    EXPECT_GT(Changed(view, QPoint(300, 250), 2), 0) << "the crosshair";
    EXPECT_EQ(pad->Pos.x, 0) << "moved back";
    EXPECT_EQ(pad->Points[0].x, points[0].x);
    EXPECT_EQ(pad->Drawn, 1);
    EXPECT_TRUE(cross.Shown);
    // The next preview puts the snapshot back first.
    (void)view.takeDirty();
    PaintDragPreview(view, list, true, P(200000, -100000), cross, P(300000, -250000), true);
    EXPECT_TRUE(view.dirtyRect().contains(QRect(90, 90, 120, 20)));
    EXPECT_EQ(Changed(view, QPoint(100, 100)), 0);
    EXPECT_GT(Changed(view, QPoint(200, 100)), 50);
    EXPECT_EQ(pad->Drawn, 0) << "a dragged element is left out of normal painting";
    EXPECT_EQ(cross.Highlight, 1);
    // Hiding the crosshair restores the clean view.
    cross.Hide(view);
    EXPECT_EQ(Changed(view, QPoint(200, 100)), 0);
    EXPECT_EQ(Changed(view, QPoint(300, 250)), 0);
}

INSTANTIATE_TEST_SUITE_P(AntialiasedAndPlain, PreviewTest, ::testing::Bool());
