#pragma once
// Fuzz targets that measure or draw text need the application object (the
// font database lives in it); one offscreen instance serves every input.
#include <QGuiApplication>
#include <QtGlobal>

namespace fuzz {

inline void ensureApp()
{
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz";
        static char* argv[] = {name, nullptr};
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
}

// Names a file holds but the writer refuses are expected in the settings
// targets; their warnings would bury the fuzzer's own output.
inline void silenceQtMessages()
{
    static const bool quiet = [] {
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        return true;
    }();
    (void)quiet;
}

}  // namespace fuzz
