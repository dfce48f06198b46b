// The pointer hold: kept inside the owner's limit at every move and when the
// pointer leaves the view, and never while a dialog stands over the window.
#include "platform/ui/pointer_hold.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <vector>

using pf::ui::TPointerHold;

namespace {

// The hold reads and moves the pointer through hooks, so the tests work on the pointer member
// instead of the real cursor, and moves logs each write.
struct HoldFixture : ::testing::Test {
    HoldFixture()
    {
        window.resize(300, 200);
        view->setGeometry(50, 40, 200, 120);
        hold.CursorPos = [this] { return pointer; };
        hold.SetCursorPos = [this](QPoint p) {
            pointer = p;
            moves.push_back(p);
        };
        // While held, the limit is the view's own rectangle, 200 by 120 from 0/0, so its last
        // pixel is 199/119. Otherwise the point comes back unchanged.
        hold.Limit = [this](QPoint p) { return held ? pf::ui::ClampIntoRect(p, view->rect()) : p; };
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    void Leave()
    {
        // Sent directly, not queued, so the hold has reacted by the time Leave returns.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(view, &leave);
    }

    QWidget window;
    QWidget* view = new QWidget(&window);
    TPointerHold hold{view};
    QPoint pointer{10, 10};
    bool held = false;
    std::vector<QPoint> moves;
};

}  // namespace

TEST_F(HoldFixture, KeepsMovesAndALeavingPointerInsideWhileHeld)
{
    // Free: nothing is touched.
    EXPECT_EQ(hold.Confine(QPointF(-30, 500)), QPointF(-30, 500));
    pointer = {-30, 50};
    Leave();
    EXPECT_TRUE(moves.empty());

    held = true;
    EXPECT_EQ(hold.Confine(QPointF(80.5, 60)), QPointF(80.5, 60)) << "inside: as it is";
    EXPECT_TRUE(moves.empty());
    // 250 is cut to 199, the last column of a view 200 wide, and -5 is raised to 0.
    EXPECT_EQ(hold.Confine(QPointF(250, -5)), QPointF(199, 0));
    EXPECT_EQ(pointer, QPoint(199, 0)) << "the pointer is put there too";
    pointer = {-30, 50};
    Leave();
    EXPECT_EQ(pointer, QPoint(0, 50));
    EXPECT_TRUE(hold.ConfineNow() == false) << "already inside";
    EXPECT_EQ(pf::ui::ClampIntoRect(QPoint(5, 5), QRect()), QPoint(5, 5)) << "no area: no limit";
}

TEST_F(HoldFixture, ADialogOverTheWindowHasThePointerFree)
{
    held = true;
    QDialog dialog(&window);
    bool checked = false;
    // exec blocks in its own event loop, so the checks run from a timer inside that loop. The
    // checked flag proves that they ran.
    QTimer::singleShot(0, &dialog, [&] {
        pointer = {-30, 50};
        Leave();
        EXPECT_EQ(pointer, QPoint(-30, 50)) << "the user must reach the dialog";
        EXPECT_EQ(hold.Confine(QPointF(250, -5)), QPointF(250, -5));
        checked = true;
        dialog.reject();
    });
    dialog.exec();
    EXPECT_TRUE(checked);
}
