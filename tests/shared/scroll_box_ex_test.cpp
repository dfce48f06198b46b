/*
 * Drives a scroll box with scroll bar messages and checks whether they move the content or become
 * zoom steps. WillsteZoom selects between the two, and a held left button brings scrolling back
 * even in zoom mode. The box reports through its handlers, which the Box fixture counts or
 * records, so a test compares the position with what the owner was told. Bar actions and key
 * events are also sent through Qt itself.
 */
#include "shared/scroll_box_ex.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace shared;

namespace {

// A 300 x 200 client area over a 1000 x 800 content.
struct Box {
    TScrollBoxEx box;
    int zoomUp = 0;
    int zoomDown = 0;
    std::vector<std::pair<uint16_t, bool>> scrolls;
    int moved = 0;

    Box()
    {
        // A frame or visible bars would take pixels from the 300 x 200 client area on which the
        // expected numbers rest.
        box.setFrameShape(QFrame::NoFrame);
        box.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        box.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        box.resize(300, 200);
        box.show();
        // Lets Qt handle the show and resize events, so that the client area has its final size
        // before the range is set.
        QApplication::processEvents();
        box.SetRange(QSize(1000, 800));
        box.SetIncrements(20, 20);
        // The handlers are set last, so the setup above is not counted. They hold the address of
        // this Box, which must therefore not be copied or moved.
        box.OnZoomUp = [this](TScrollBoxEx*) { ++zoomUp; };
        box.OnZoomDown = [this](TScrollBoxEx*) { ++zoomDown; };
        box.OnScroll = [this](TScrollBoxEx*, uint16_t code, bool horz) { scrolls.emplace_back(code, horz); };
        box.OnPositionChanged = [this](TScrollBoxEx*) { ++moved; };
    }
};

}  // namespace

TEST(ScrollBoxEx, RangeAndPositionsFollowTheClientArea)
{
    Box b;
    EXPECT_EQ(b.box.ClientWidth(), 300);
    EXPECT_EQ(b.box.ClientHeight(), 200);
    // The maximum is content less client area: 1000 - 300 = 700 across and 800 - 200 = 600 down.
    EXPECT_EQ(b.box.HorzMaximum(), 700);
    EXPECT_EQ(b.box.VertMaximum(), 600);
    b.box.SetHorzPosition(5000);
    b.box.SetVertPosition(-5);
    EXPECT_EQ(b.box.Position(), QPoint(700, 0)) << "positions are clamped";
    EXPECT_GE(b.moved, 1) << "the owner hears of every move";
    // 100 - 300 would be negative; the maximum stops at 0 and pulls the position back from 700.
    b.box.SetRange(QSize(100, 100));
    EXPECT_EQ(b.box.HorzMaximum(), 0) << "content smaller than the view does not scroll";
    EXPECT_EQ(b.box.HorzPosition(), 0);
}

TEST(ScrollBoxEx, PlainScrollingMovesAndReportsEveryMessage)
{
    Box b;
    struct Case {
        uint16_t code;
        int thumb;
        int expected;
    };
    // The rows build on each other, so their order matters: a line is 20 and a page the client
    // height of 200, which gives 0 + 20 = 20, 20 + 200 = 220, 220 - 20 = 200 and 200 - 200 = 0.
    // The two thumb codes take the position from the thumb value.
    const Case cases[] = {
        {SB_LINEDOWN, 0, 20}, {SB_PAGEDOWN, 0, 220}, {SB_LINEUP, 0, 200},   {SB_PAGEUP, 0, 0},
        {SB_BOTTOM, 0, 600},  {SB_TOP, 0, 0},        {SB_THUMBTRACK, 333, 333}, {SB_THUMBPOSITION, 111, 111},
    };
    for (const Case& c : cases) {
        // The arguments are: horizontal bar or not, the code, left button held or not, and the
        // thumb position.
        b.box.ScrollMessage(false, c.code, false, c.thumb);
        EXPECT_EQ(b.box.VertPosition(), c.expected) << "code " << c.code;
    }
    ASSERT_EQ(b.scrolls.size(), std::size(cases));
    EXPECT_EQ(b.scrolls.front(), std::make_pair(uint16_t(SB_LINEDOWN), false));
    b.box.ScrollMessage(true, SB_LINEDOWN, false);
    EXPECT_EQ(b.box.HorzPosition(), 20);
    EXPECT_EQ(b.scrolls.back(), std::make_pair(uint16_t(SB_LINEDOWN), true));
    EXPECT_EQ(b.zoomUp + b.zoomDown, 0);
}

TEST(ScrollBoxEx, ZoomModeTurnsGesturesIntoZoomSteps)
{
    Box b;
    b.box.WillsteZoom = true;
    // A horizontal gesture: several steps, one end, one zoom.
    for (int i = 0; i < 3; ++i)
        b.box.ScrollMessage(true, SB_LINEDOWN, false);
    EXPECT_EQ(b.zoomDown, 0) << "nothing before the gesture ends";
    // Three steps leave 2 here, so this is no plain count of steps. The end of the gesture turns
    // it into one zoom and sets it back to 0.
    EXPECT_EQ(b.box.ZoomPending, 2);
    b.box.ScrollMessage(true, SB_ENDSCROLL, false);
    EXPECT_EQ(b.zoomDown, 1);
    EXPECT_EQ(b.box.ZoomPending, 0);
    b.box.ScrollMessage(true, SB_ENDSCROLL, false);
    EXPECT_EQ(b.zoomDown, 1) << "an end without steps does nothing";
    b.box.ScrollMessage(true, SB_PAGEUP, false);
    b.box.ScrollMessage(true, SB_ENDSCROLL, false);
    EXPECT_EQ(b.zoomUp, 1);

    // The vertical bar zooms at every step.
    b.box.ScrollMessage(false, SB_LINEDOWN, false);
    b.box.ScrollMessage(false, SB_PAGEDOWN, false);
    b.box.ScrollMessage(false, SB_LINEUP, false);
    b.box.ScrollMessage(false, SB_THUMBTRACK, false, 300);
    // One zoom down came from the horizontal gesture and two from the line and page down here; the
    // line up makes the second zoom up. The thumb message adds to neither.
    EXPECT_EQ(b.zoomDown, 3);
    EXPECT_EQ(b.zoomUp, 2);
    EXPECT_EQ(b.box.Position(), QPoint(0, 0)) << "nothing scrolls in zoom mode";
    EXPECT_TRUE(b.scrolls.empty());

    // With the left button on the bar the box scrolls as usual.
    b.box.ScrollMessage(false, SB_LINEDOWN, true);
    EXPECT_EQ(b.box.VertPosition(), 20);
    EXPECT_EQ(b.scrolls.size(), 1u);
}

TEST(ScrollBoxEx, TheBarsOwnActionsGoThroughTheMessages)
{
    Box b;
    // The fixture switched the bar off; here it is shown again and worked through Qt's own slider
    // action.
    b.box.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QApplication::processEvents();
    b.box.WillsteZoom = true;
    b.box.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(b.zoomDown, 1) << "without a mouse button the arrow is a zoom step";
    EXPECT_EQ(b.box.VertPosition(), 0);
    b.box.WillsteZoom = false;
    b.box.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(b.box.VertPosition(), 20);
}

TEST(ScrollBoxEx, SpecialKeysGoToTheWindowUnlessTheOwnerWantsThem)
{
    Box b;
    EXPECT_FALSE(b.box.WantsSpecialKey(Qt::Key_Down));
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(&b.box, &down);
    // A key event counts as accepted until a receiver ignores it, so false shows that the box
    // declined the key and left it to its parent.
    EXPECT_FALSE(down.isAccepted());
    EXPECT_EQ(b.box.VertPosition(), 0);

    int asked = 0;
    b.box.OnWantSpecialKey = [&](TScrollBoxEx*, int key, bool& wanted) {
        ++asked;
        EXPECT_FALSE(wanted) << "the handler starts from not wanted";
        wanted = key == Qt::Key_Down;
    };
    // The answer is what the handler leaves in its reference argument, and the handler is asked
    // once per call.
    EXPECT_TRUE(b.box.WantsSpecialKey(Qt::Key_Down));
    EXPECT_FALSE(b.box.WantsSpecialKey(Qt::Key_Up));
    EXPECT_EQ(asked, 2);
}
