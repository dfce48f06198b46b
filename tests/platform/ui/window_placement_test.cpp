#include "platform/ui/window_placement.h"

#include <QDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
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

TEST(TitleWidth, TheTitleBarHoldsTheTextAndItsButtons)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(10);
    QFont bold = font;
    bold.setBold(true);
    const QFontMetrics fm(bold);
    const QString title = QStringLiteral("CONNECT . . .");
    const int width = pf::ui::TitleBarWidth(title, font);
    // Room for the bold text and at least four square buttons as high as a line.
    EXPECT_GE(width, fm.horizontalAdvance(title) + 4 * fm.height());
    // Grows with the text and with the font.
    EXPECT_EQ(pf::ui::TitleBarWidth(title + title, font) - width, fm.horizontalAdvance(title + title) - fm.horizontalAdvance(title));
    QFont large = font;
    large.setPointSize(20);
    EXPECT_GT(pf::ui::TitleBarWidth(title, large), width + fm.horizontalAdvance(title) / 2);
}

TEST(TitleWidth, AWindowIsAtLeastAsWideAsItsTitleBar)
{
    const int titleWidth = pf::ui::TitleBarWidth(QStringLiteral("A long title for a small dialog"), pf::ui::TitleFont());
    // A fixed-size layout with a narrow button: the title sets the width, the
    // height stays the layout's.
    QDialog fixed;
    fixed.setWindowTitle(QStringLiteral("A long title for a small dialog"));
    auto* layout = new QVBoxLayout(&fixed);
    layout->addWidget(new QPushButton(QStringLiteral("OK"), &fixed));
    layout->setSizeConstraint(QLayout::SetFixedSize);
    const int plainHeight = layout->totalSizeHint().height();
    pf::ui::WidenToTitle(fixed);
    fixed.show();
    EXPECT_GE(fixed.width(), titleWidth);
    EXPECT_EQ(fixed.minimumWidth(), fixed.maximumWidth()) << "still of fixed size";
    EXPECT_EQ(fixed.height(), plainHeight);
    // Content wider than its title keeps its width.
    QDialog wide;
    wide.setWindowTitle(QStringLiteral("X"));
    auto* wideLayout = new QVBoxLayout(&wide);
    auto* button = new QPushButton(QStringLiteral("A button far wider than a title of one letter, with room to spare"), &wide);
    wideLayout->addWidget(button);
    wideLayout->setSizeConstraint(QLayout::SetFixedSize);
    const int content = wideLayout->totalSizeHint().width();
    pf::ui::WidenToTitle(wide);
    wide.show();
    EXPECT_EQ(wide.width(), content);
    // Without a vertical box the window's own minimum carries the width.
    QWidget bare;
    bare.setWindowTitle(QStringLiteral("A long title for a small dialog"));
    pf::ui::WidenToTitle(bare);
    EXPECT_GE(bare.minimumWidth(), std::min(titleWidth, QGuiApplication::primaryScreen()->availableGeometry().width()));
}
