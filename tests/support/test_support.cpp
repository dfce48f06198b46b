/*
 * Gives the tests file access, child processes, image comparison and accessible names. The file
 * helpers throw when a file cannot be opened, so a missing fixture is not mistaken for an empty
 * one, whereas a failed child process is reported through the fields of ProcessRun. Both public
 * run functions share one helper, in which an empty file name means that the standard output is
 * captured.
 */
#include "support/test_support.h"

#include <QAccessible>
#include <QFile>
#include <QWidget>
#include <QProcess>
#include <stdexcept>

namespace bt_test {

QString fixture(const QString& relative)
{
    // BT_FIXTURES has to be a string literal, since it is joined to the slash at compile time.
    return QStringLiteral(BT_FIXTURES "/") + relative;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot open " + path.toStdString());
    return f.readAll();
}

void writeAll(const QString& path, const QByteArray& data)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

namespace {

ProcessRun run(const QString& program, const QStringList& args, const QString& stdoutFile, int timeoutMs)
{
    QProcess p;
    if (!stdoutFile.isEmpty())
        p.setStandardOutputFile(stdoutFile);
    p.start(program, args);
    ProcessRun r;
    // This is also false when the program could not be started. The result then keeps its
    // defaults, exit code -1 and crashed, and whatever was printed is dropped. The second wait
    // lets the killed process end before QProcess is destroyed.
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.crashed = p.exitStatus() != QProcess::NormalExit;
    r.exitCode = r.crashed ? -1 : p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

}  // namespace

ProcessRun runProgram(const QString& program, const QStringList& args, int timeoutMs)
{
    return run(program, args, QString(), timeoutMs);
}

ProcessRun runProgramInto(const QString& program, const QStringList& args, const QString& stdoutFile, int timeoutMs)
{
    return run(program, args, stdoutFile, timeoutMs);
}

int differingPixels(const QImage& a, const QImage& b, int tolerance)
{
    // Images of different sizes count as wholly different: 2 x 2 against 3 x 1 gives 4 + 3 = 7.
    if (a.size() != b.size())
        return a.width() * a.height() + b.width() * b.height();
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    int n = 0;
    for (int row = 0; row < x.height(); ++row) {
        const QRgb* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const QRgb* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            // With a tolerance of 2, the values 10 and 12 are equal and 10 and 13 are not. A pixel
            // counts once, however many of its channels differ.
            if (std::abs(qRed(p[col]) - qRed(q[col])) > tolerance
                || std::abs(qGreen(p[col]) - qGreen(q[col])) > tolerance
                || std::abs(qBlue(p[col]) - qBlue(q[col])) > tolerance
                || std::abs(qAlpha(p[col]) - qAlpha(q[col])) > tolerance)
                ++n;
        }
    }
    return n;
}

QString spokenName(QWidget* w)
{
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w);
    return i ? i->text(QAccessible::Name) : QString();
}

}  // namespace bt_test
