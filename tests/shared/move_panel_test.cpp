/*
 * Puts a small sprite on a window picture, moves it and takes it off, and checks that the window
 * comes back pixel for pixel. A copy of the picture taken before the first show, or a fresh
 * Pattern(), is the reference. The touched area is read with takeDirty, which also empties it, so
 * a reading covers what was drawn since the one before.
 */
#include "shared/move_panel.h"

#include "platform/surface.h"

#include <gtest/gtest.h>

using shared::TMovePanel;

namespace {

// A window picture where every pixel differs from its neighbours.
pf::Surface Pattern(int w = 120, int h = 80)
{
    pf::Surface s(QSize(w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            s.image().setPixel(x, y, qRgb(x * 2, y * 3, (x * 7 + y * 13) & 0xFF));
    // Starts with an empty dirty area, so that the first takeDirty in a test reports the panel's
    // drawing alone.
    s.takeDirty();
    return s;
}

TMovePanel Label()
{
    TMovePanel m(30, 10);
    m.Sprite.fill(qRgb(255, 255, 225));
    return m;
}

}  // namespace

TEST(MovePanel, StartsHiddenAtTheOrigin)
{
    TMovePanel m(100, 16);
    EXPECT_FALSE(m.Shown);
    EXPECT_EQ(m.Position, QPoint(0, 0));
    EXPECT_EQ(m.Sprite.size(), QSize(100, 16));
    EXPECT_EQ(m.SaveUnder.size(), QSize(100, 16));
    m.Done();
    EXPECT_TRUE(m.Sprite.isNull());
}

TEST(MovePanel, ShowMoveAndHidePutTheWindowBack)
{
    pf::Surface view = Pattern();
    const QImage original = view.image().copy();
    TMovePanel m = Label();

    m.ShowAt(view, {10, 20});
    EXPECT_TRUE(m.Shown);
    EXPECT_EQ(view.image().pixel(10, 20), qRgb(255, 255, 225));
    // The 30 x 10 sprite at (10, 20) covers columns 10 to 39 and rows 20 to 29: (39, 29) is its
    // last pixel, (40, 29) belongs to the window again.
    EXPECT_EQ(view.image().pixel(39, 29), qRgb(255, 255, 225));
    EXPECT_EQ(view.image().pixel(40, 29), original.pixel(40, 29));
    EXPECT_EQ(view.takeDirty(), QRect(10, 20, 30, 10));

    // Moving so that the old and new places overlap.
    m.ShowAt(view, {25, 24});
    EXPECT_EQ(m.Position, QPoint(25, 24));
    EXPECT_EQ(view.image().pixel(10, 20), original.pixel(10, 20));
    EXPECT_EQ(view.image().pixel(25, 24), qRgb(255, 255, 225));
    // Columns 10 to 39 joined with 25 to 54 give a width of 45, rows 20 to 29 joined with 24 to 33
    // a height of 14.
    EXPECT_EQ(view.takeDirty(), QRect(10, 20, 45, 14)) << "old and new place";

    m.Hide(view);
    EXPECT_FALSE(m.Shown);
    EXPECT_EQ(view.image(), original);
    view.takeDirty();
    m.Hide(view);
    EXPECT_FALSE(view.isDirty()) << "hiding a hidden sprite does nothing";
}

TEST(MovePanel, PartlyOutsideTheWindow)
{
    pf::Surface view = Pattern();
    const QImage original = view.image().copy();
    TMovePanel m = Label();
    // Over the lower right corner, over the upper left corner, and wholly outside.
    for (const QPoint at : {QPoint(100, 75), QPoint(-20, -5), QPoint(500, 500)}) {
        m.ShowAt(view, at);
        m.Hide(view);
        EXPECT_EQ(view.image(), original) << at.x() << "," << at.y();
    }
    view.takeDirty();
    m.ShowAt(view, {100, 75});
    EXPECT_EQ(view.image().pixel(119, 79), qRgb(255, 255, 225));
    // The window ends at 120 x 80, which leaves 20 of the 30 columns and 5 of the 10 rows.
    EXPECT_EQ(view.takeDirty(), QRect(100, 75, 20, 5)) << "clipped to the window";
}

TEST(MovePanel, SpriteDrawnBetweenShowsAppearsAtTheNextShow)
{
    pf::Surface view = Pattern();
    TMovePanel m = Label();
    m.ShowAt(view, {0, 0});
    m.Sprite.fill(qRgb(0, 0, 255));
    m.ShowAt(view, {0, 0});
    EXPECT_EQ(view.image().pixel(5, 5), qRgb(0, 0, 255));
    m.Hide(view);
    EXPECT_EQ(view.image(), Pattern().image()) << "the label's first picture was not saved under";
}
