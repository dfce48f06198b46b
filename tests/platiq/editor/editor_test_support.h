#pragma once
// Shared set-up of the board editor tests.
#include "platiq/model/view_state.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

// Every test starts from the state of a fresh program start, with a private
// settings folder and German texts.
class EditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        plq::ResetState();
        ASSERT_TRUE(dir_.isValid());
        plq::G.SettingsDir = dir_.path() + "/";
    }
    void TearDown() override { plq::ResetState(); }

    QString settingsDir() const { return plq::G.SettingsDir; }

private:
    QTemporaryDir dir_;
};

// Shows a window and waits until it is active, so that it takes the focus.
inline ::testing::AssertionResult ShowActive(QWidget& w)
{
    w.show();
    w.activateWindow();
    if (!QTest::qWaitForWindowActive(&w))
        return ::testing::AssertionFailure() << "the window did not become active";
    return ::testing::AssertionSuccess();
}

// Where pictures rendered for looking at go: build-check/screenshots/.
inline QString ShotPath(const QString& name)
{
    const QString dir = QStringLiteral(BT_BIN_DIR "/../screenshots");
    QDir().mkpath(dir);
    return dir + "/" + name;
}
