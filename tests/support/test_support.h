#pragma once
// Small helpers shared by the tests.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

class QWidget;

namespace bt_test {

// Path of a file below tests/fixtures.
QString fixture(const QString& relative);

QByteArray readAll(const QString& path);
void writeAll(const QString& path, const QByteArray& data);

// Runs a program to its end (or the timeout) and collects what it printed.
struct ProcessRun {
    int exitCode = -1;
    bool crashed = true;  // also when it did not finish in time
    QString out;
    QString err;
};
ProcessRun runProgram(const QString& program, const QStringList& args, int timeoutMs = 120000);
// The same with the standard output going to the file `stdoutFile` (such as
// /dev/full); `out` stays empty.
ProcessRun runProgramInto(const QString& program, const QStringList& args, const QString& stdoutFile,
                          int timeoutMs = 120000);

// Number of pixels whose channels differ by more than `tolerance`.
int differingPixels(const QImage& a, const QImage& b, int tolerance);

// The name a screen reader reads for a widget: its accessible name, else a
// window's title or a label's text.
QString spokenName(QWidget* w);

}  // namespace bt_test
