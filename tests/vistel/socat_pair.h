#pragma once
// A pair of connected pseudo terminals made by socat: the terminal opens one
// end, the test plays the device on the other.
#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <fcntl.h>
#include <functional>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace vistel_test {

// Runs the event loop until `done` holds or `ms` pass; returns `done()`.
inline bool waitUntil(const std::function<bool()>& done, int ms = 2000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

inline void spin(int ms)
{
    waitUntil([] { return false; }, ms);
}

class SocatPair {
public:
    SocatPair()
    {
        terminalEnd = dir.filePath(QStringLiteral("terminal"));
        deviceEnd = dir.filePath(QStringLiteral("device"));
        socat.start(QStringLiteral("socat"), {QStringLiteral("-d"), QStringLiteral("-d"),
                                              QStringLiteral("pty,raw,echo=0,link=") + terminalEnd,
                                              QStringLiteral("pty,raw,echo=0,link=") + deviceEnd});
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 3000 && !(QFile::exists(terminalEnd) && QFile::exists(deviceEnd)))
            QThread::msleep(5);
        fd = ::open(QFile::encodeName(deviceEnd).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd >= 0) {
            termios tio{};
            tcgetattr(fd, &tio);
            cfmakeraw(&tio);
            tcsetattr(fd, TCSANOW, &tio);
        }
    }
    ~SocatPair()
    {
        if (fd >= 0)
            ::close(fd);
        end();
    }
    bool ready() const { return fd >= 0; }
    // Ends socat: both pseudo terminals go away.
    void end()
    {
        if (socat.state() != QProcess::NotRunning) {
            socat.kill();
            socat.waitForFinished(2000);
        }
    }
    void write(const QByteArray& bytes)
    {
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
            if (n > 0)
                done += n;
            else
                QThread::msleep(1);
        }
    }
    // Everything the device received so far, with the arrival time of each byte.
    QByteArray received;
    std::vector<qint64> arrival;
    void poll()
    {
        char buf[4096];
        for (;;) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n <= 0)
                break;
            received.append(buf, n);
            for (ssize_t i = 0; i < n; ++i)
                arrival.push_back(clock.elapsed());
        }
    }
    // Waits until the device has received at least `count` bytes.
    bool waitFor(qsizetype count, int ms = 2000)
    {
        return waitUntil([&] {
            poll();
            return received.size() >= count;
        }, ms);
    }
    void clear()
    {
        poll();
        received.clear();
        arrival.clear();
    }

    QTemporaryDir dir;
    QString terminalEnd;
    QString deviceEnd;
    QProcess socat;
    int fd = -1;
    QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
};

}  // namespace vistel_test
