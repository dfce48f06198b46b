#pragma once
// Shared set-up of the board editor tests.
#include "platiq/model/view_state.h"

#include <QDir>
#include <QImage>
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

// Renders a widget (or a part of it) offscreen and keeps it under `name`.
inline QImage Shot(QWidget& w, const QString& name, const QRect& part = {})
{
    QImage img = w.grab(part.isNull() ? QRect(QPoint(0, 0), QSize(-1, -1)) : part).toImage();
    EXPECT_TRUE(img.save(ShotPath(name))) << name.toStdString();
    return img;
}

// Pixels of exactly this colour (alpha aside).
inline int CountPixels(const QImage& img, QRgb c)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += (img.pixel(x, y) & 0xFFFFFF) == (c & 0xFFFFFF);
    return n;
}
