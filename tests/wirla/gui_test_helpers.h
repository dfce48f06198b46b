#pragma once
// Helpers of the Wirla window tests: scripting modal windows and the folder
// the screenshots go to.
#include <QApplication>
#include <QDir>
#include <QString>
#include <QTimer>

#include <functional>

namespace wirla::testgui {

// <build>/test-output: screenshots to look at after a change of a window.
inline QString OutputDir()
{
    const QString dir = QStringLiteral(BT_BIN_DIR "/../test-output");
    QDir().mkpath(dir);
    return dir;
}

// Runs `f` on the modal window of type W as soon as it is shown (the test
// then starts the modal loop).
template <typename W>
void WhenModal(std::function<void(W&)> f)
{
    auto* t = new QTimer;
    t->setInterval(5);
    QObject::connect(t, &QTimer::timeout, [t, f] {
        auto* w = dynamic_cast<W*>(QApplication::activeModalWidget());
        if (!w || !w->isVisible())
            return;
        t->stop();
        t->deleteLater();
        f(*w);
    });
    t->start();
}

}  // namespace wirla::testgui
