// Small behaviours around the library column and the component windows: the
// symbol hint goes once the pointer left the column, Del belongs to the
// search window's fields while it is active, and the progress window keeps
// input away from the program during a run.
#include "library_fixtures.h"

#include "wirla/app/attach_all.h"
#include "wirla/elements/state.h"
#include "wirla/library/library_panel.h"
#include "wirla/output/parts_commands.h"
#include "wirla/output/progress_window.h"
#include "wirla/output/search_window.h"
#include "wirla/window/form1.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QThread>
#include <QToolButton>
#include <QToolTip>

namespace wirla {
namespace {

// A hidden tool tip fades out over a few hundred milliseconds.
bool toolTipGone()
{
    // Events must be processed while waiting, or the fade would not advance. The wait ends after 3
    // seconds, so a tip that stays makes the result false instead of hanging the test.
    QElapsedTimer t;
    t.start();
    while (QToolTip::isVisible() && t.elapsed() < 3000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return !QToolTip::isVisible();
}

// Sends the panel a mouse move to raise the hint, then calls HideHintOutside with global points
// inside and outside the visible column.
TEST(LibraryHint, HiddenOnceThePointerLeftTheColumnOnly)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + "/BIBO/";
    QDir().mkpath(folder);
    testlib::WriteLibrary(folder, "LIB1.LIB", "Dioden", 5);
    TWirlaSettings settings;
    settings.LibraryFolders = {{"Standard", folder}};
    settings.BiboColumns = 2;
    TLibraryPanel panel(0);
    panel.Settings = &settings;
    panel.resize(190, 500);
    panel.show();
    panel.ApplySettings(settings);
    QApplication::processEvents();

    // The pointer over a symbol shows its name.
    const QPointF over = panel.Library.CellRect(0).center();
    QMouseEvent move(QEvent::MouseMove, over, panel.View->mapToGlobal(over), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(panel.View, &move);
    ASSERT_TRUE(panel.HintShown);
    EXPECT_TRUE(QToolTip::isVisible());
    // The caption of the fixture's first symbol: 547 + 0.
    EXPECT_EQ(QToolTip::text(), "BC547");

    const QWidget* view = panel.ScrollBox_Bibo->viewport();
    panel.HideHintOutside(view->mapToGlobal(view->rect().center()));
    EXPECT_TRUE(panel.HintShown);
    EXPECT_TRUE(QToolTip::isVisible());
    // 50 pixels to the right of the viewport counts as outside, while its centre above left the
    // hint alone.
    panel.HideHintOutside(view->mapToGlobal(QPoint(view->width() + 50, 10)));
    EXPECT_FALSE(panel.HintShown);
    EXPECT_TRUE(toolTipGone());

    // Another control's tool tip is not ours to hide.
    QToolTip::showText(QPoint(400, 400), QStringLiteral("fremd"), panel.SB_Hint);
    ASSERT_TRUE(QToolTip::isVisible());
    // HintShown is already false here, so a point far outside the column must leave the foreign
    // tip up.
    panel.HideHintOutside(QPoint(-500, -500));
    QApplication::processEvents();
    EXPECT_TRUE(QToolTip::isVisible());
    QToolTip::hideText();
    EXPECT_TRUE(toolTipGone());
}

// Runs the whole main window on a data folder inside a temporary directory. dir is declared before
// form, so the folder outlives the window.
class ComponentWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<TForm1>(dir.path() + "/data/", 0);
        AttachAll(*form);
        form->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The window goes first, so that it is no longer alive when the state is reset.
        form.reset();
        ResetState();
    }
    QTemporaryDir dir;
    std::unique_ptr<TForm1> form;
};

// Follows the path from the main window's idle handler to the panel, using the real cursor
// position instead of a passed point.
TEST_F(ComponentWindows, TheMainWindowsIdleCheckHidesTheLibraryHint)
{
    auto* panel = form->findChild<TLibraryPanel*>();
    ASSERT_NE(panel, nullptr);
    ASSERT_FALSE(form->IdleHooks.empty());
    // The right edge at half height should lie outside the library column. Where the cursor cannot
    // be placed there, the test is skipped, as the hint would rightly stay.
    QCursor::setPos(form->mapToGlobal(QPoint(form->width() - 5, form->height() / 2)));
    if (panel->ScrollBox_Bibo->viewport()->rect().contains(panel->ScrollBox_Bibo->viewport()->mapFromGlobal(QCursor::pos())))
        GTEST_SKIP() << "the platform does not move the cursor";
    QToolTip::showText(panel->View->mapToGlobal(QPoint(5, 5)), QStringLiteral("BC547"), panel->View);
    // No mouse move raised this tip, so the flag is set by hand; otherwise the check after the
    // idle call would prove nothing.
    panel->HintShown = true;
    form->IdleHandler();
    EXPECT_FALSE(panel->HintShown);
    EXPECT_TRUE(toolTipGone());
}

// The search window takes the shortcut off the main window's delete action while active and gives
// it back on deactivation, closing or destruction.
TEST_F(ComponentWindows, SearchWindowHoldsDelWhileActive)
{
    QAction* del = form->Act(QStringLiteral("Loeschen1"));
    ASSERT_NE(del, nullptr);
    ASSERT_EQ(del->shortcut(), QKeySequence(Qt::Key_Delete));
    ASSERT_TRUE(form->RunCommand(QStringLiteral("TB_Suche")));
    TF_Suchen* w = PartsCommandsOf(*form)->SearchWindow();
    ASSERT_EQ(w->DeleteMenuItem, del);

    // Activation events are sent straight to the window, so the result does not depend on which
    // window the desktop really activates.
    auto activation = [&](QEvent::Type t) {
        QEvent e(t);
        QApplication::sendEvent(w, &e);
    };
    activation(QEvent::WindowActivate);
    EXPECT_TRUE(del->shortcut().isEmpty());
    // Del edits the field.
    w->E_Bez->setText(QStringLiteral("R12"));
    w->E_Bez->setCursorPosition(0);
    // With the cursor at 0, Del removes the R, and R12 becomes 12.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(w->E_Bez, &press);
    EXPECT_EQ(w->E_Bez->text(), QStringLiteral("12"));
    // A second activation finds the shortcut already empty and must not remember that as the one
    // to restore. A single deactivation still brings Del back, and a repeated one changes nothing.
    activation(QEvent::WindowActivate);
    activation(QEvent::WindowDeactivate);
    EXPECT_EQ(del->shortcut(), QKeySequence(Qt::Key_Delete));
    activation(QEvent::WindowDeactivate);
    EXPECT_EQ(del->shortcut(), QKeySequence(Qt::Key_Delete));

    // Closed while active, or gone: the main window gets Del back.
    activation(QEvent::WindowActivate);
    w->close();
    EXPECT_EQ(del->shortcut(), QKeySequence(Qt::Key_Delete));
    w->show();
    activation(QEvent::WindowActivate);
    // From here w dangles; only the action, which belongs to the main window's side, may be used.
    delete w;
    EXPECT_EQ(del->shortcut(), QKeySequence(Qt::Key_Delete));
}

// Counts the input a window receives.
class InputCounter : public QWidget {
public:
    int Keys = 0;
    int Clicks = 0;

protected:
    // The base handlers are not called, so each event that gets through only raises its counter.
    void keyPressEvent(QKeyEvent*) override { ++Keys; }
    void mousePressEvent(QMouseEvent*) override { ++Clicks; }
};

// Queues input before and during the run's last step and expects none of it to arrive, then queues
// the same again after the run.
TEST(ProgressWindow, SwallowsInputDuringARunAndNotAfter)
{
    InputCounter target;
    target.show();
    auto post = [&] {
        // Posted events wait in the queue until events are processed, as real typing would, and
        // the queue takes ownership of them.
        QCoreApplication::postEvent(&target, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
        QCoreApplication::postEvent(&target, new QMouseEvent(QEvent::MouseButtonPress, QPointF(3, 3), QPointF(3, 3),
                                                             Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    };
    TF_Fortschritt progress(&target);
    progress.Start();
    EXPECT_TRUE(progress.isVisible());
    EXPECT_TRUE(progress.Running());
    post();
    QThread::msleep(40);
    progress.SetPosition(50);
    EXPECT_EQ(progress.ProgressBar->value(), 50);
    // Positions above 100 are held at 100.
    progress.SetPosition(150);
    EXPECT_EQ(progress.ProgressBar->value(), 100);
    // Typed while the run ends: dropped, not acted upon afterwards.
    post();
    // The pair just posted is still queued here, so Finish has to deal with it before input is let
    // through again.
    progress.Finish();
    QApplication::processEvents();
    EXPECT_FALSE(progress.isVisible());
    EXPECT_FALSE(progress.Running());
    EXPECT_EQ(target.Keys, 0);
    EXPECT_EQ(target.Clicks, 0);

    // The same pair now arrives once each, which also shows that the zeros above came from the run
    // and not from a target that receives nothing.
    post();
    QApplication::processEvents();
    EXPECT_EQ(target.Keys, 1);
    EXPECT_EQ(target.Clicks, 1);
}

}  // namespace
}  // namespace wirla
