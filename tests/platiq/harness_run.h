#pragma once
// plq-harness run as a process, as anyone checking our output from outside
// runs it.
#include <QProcess>
#include <QString>
#include <QStringList>

namespace bt_test {

struct HarnessRun {
    int exitCode = -1;
    bool crashed = true;
    QString out;
    QString err;
};

inline HarnessRun RunPlqHarness(const QStringList& args, int timeoutMs = 120000)
{
    QProcess p;
    p.start(QStringLiteral(BT_BIN_DIR "/plq-harness"), args);
    HarnessRun r;
    if (!p.waitForFinished(timeoutMs))
        return r;
    r.crashed = p.exitStatus() != QProcess::NormalExit;
    r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

}  // namespace bt_test
