// The progress window: what its user puts in, the swallowed input and the
// recorded Escape.
#include "platiq/editor/editor_test_support.h"
#include "platiq/model/panel_services.h"
#include "platiq/panels/fortschritt_dlg.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace plq;

// The window starts hidden and must come up non-modal, since the caller goes on working while it
// shows. All calls go through the TProgressWindow base, not the dialog class.
TEST(FortschrittDlg, ShowsWhatItsUserPutsInWithoutBlocking)
{
    QMainWindow main;
    main.resize(800, 600);
    main.show();
    TFortschrittDlg dlg(&main);
    EXPECT_EQ(dlg.size(), QSize(431, 75));
    EXPECT_TRUE(dlg.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(dlg.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(dlg.ProgressBar->width(), 413);
    EXPECT_FALSE(dlg.isVisible());

    TProgressWindow& progress = dlg;
    progress.ShowProgress("Optimize connected tracks...", "Cancel with <ESC>", 200, 50);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_FALSE(dlg.isModal());
    EXPECT_EQ(dlg.Label1->text(), "Optimize connected tracks...");
    EXPECT_EQ(dlg.Label2->text(), "Cancel with <ESC>");
    EXPECT_EQ(dlg.ProgressBar->maximum(), 200);
    EXPECT_EQ(dlg.ProgressBar->value(), 50);
    EXPECT_EQ(dlg.ProgressBar->accessibleName(), "ProgressBar");
    // Centred on the main window.
    EXPECT_EQ(dlg.geometry().center(), main.geometry().center());
    Shot(dlg, "fortschritt_dlg.png");

    // A second call while the window is up just moves the bar on; the same call serves to open and
    // to update.
    progress.ShowProgress("Optimize connected tracks...", "Cancel with <ESC>", 200, 120);
    EXPECT_EQ(dlg.ProgressBar->value(), 120);
    progress.HideProgress();
    EXPECT_FALSE(dlg.isVisible());
}

// While the window shows, clicks and keys meant for the main window must not reach it, yet Escape
// has to be noticed so that the caller can poll for it and stop.
TEST(FortschrittDlg, SwallowsInputAndRecordsEscapeWhileShown)
{
    QMainWindow main;
    auto* button = new QPushButton("Press", &main);
    main.setCentralWidget(button);
    main.show();
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
    TFortschrittDlg dlg(&main);
    TProgressWindow& progress = dlg;

    progress.ShowProgress("a", "b", 10, 0);
    EXPECT_FALSE(progress.EscapePressed());
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_EQ(clicks, 0);
    QTest::keyClick(button, Qt::Key_Escape);
    // The wait runs the event loop for one update interval and 10 ms more. Escape is checked only
    // after that, because the window may take up to an interval to register the key.
    QTest::qWait(TFortschrittDlg::UpdateIntervalMs + 10);
    EXPECT_TRUE(progress.EscapePressed());
    progress.HideProgress();

    // Input works again afterwards, and a new run starts without Escape.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    // Showing the window again after it was hidden must clear the recorded Escape, or the next run
    // would look cancelled from its start.
    progress.ShowProgress("a", "b", 10, 0);
    EXPECT_FALSE(progress.EscapePressed());
    progress.HideProgress();
}
