#include "platform/ui/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

#include <climits>

using pf::ui::FitWindowRect;

TEST(WindowPlacement, AStoredPlacementIsFittedIntoTheScreen)
{
    const QRect screen(0, 0, 1600, 1000);
    struct Case {
        int x, y, w, h;
        QRect expected;
    };
    const Case cases[] = {
        {100, 80, 800, 600, QRect(100, 80, 800, 600)},           // fits: unchanged
        {0, 0, INT_MAX, INT_MAX, QRect(0, 0, 1600, 1000)},        // would never be mapped
        {0, 0, 100000, 100000, QRect(0, 0, 1600, 1000)},
        {5000, 3000, 800, 600, QRect(800, 400, 800, 600)},       // off screen: pulled back whole
        {-900, -700, 800, 600, QRect(0, 0, 800, 600)},
        {INT_MAX, INT_MIN, INT_MAX, 600, QRect(0, 0, 1600, 600)},
        {10, 10, 0, -5, QRect(10, 10, 200, 150)},                 // no size: a usable one
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitWindowRect(c.x, c.y, c.w, c.h, screen), c.expected) << c.x << " " << c.y << " " << c.w << " " << c.h;
    // A second screen to the right keeps its own origin.
    EXPECT_EQ(FitWindowRect(3000, 50, 900, 700, QRect(1600, 0, 1280, 1024)), QRect(1980, 50, 900, 700));
    // A screen smaller than the usable minimum is filled.
    EXPECT_EQ(FitWindowRect(0, 0, 10, 10, QRect(0, 0, 120, 90)), QRect(0, 0, 120, 90));
}

TEST(WindowPlacement, TheWindowLandsInsideTheAvailableArea)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget w;
    pf::ui::PlaceWindow(w, 0, 0, INT_MAX, INT_MAX);
    EXPECT_TRUE(area.contains(w.geometry())) << w.geometry().width();
    pf::ui::PlaceWindow(w, area.right() + 4000, area.bottom() + 2000, 300, 200);
    EXPECT_TRUE(area.contains(w.geometry()));
    EXPECT_EQ(w.size(), QSize(300, 200));
}
