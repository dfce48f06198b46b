#pragma once
// The serial port: opening with fixed framing, reading and writing with the
// failure texts the user sees, the break, and the watch that notices an
// unplugged USB serial adapter.
//
// Threads: everything runs on the UI thread except the watch thread, which
// only acts while the state is Checking (when the UI thread neither reads nor
// writes). One mutex guards the watch thread's check, every close and the
// break; the handle is invalidated whenever it is closed.
#include "vistel/port.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace vistel {

// Framing parsed from "baud=N parity=n data=8 stop=1".
struct CommSettings {
    int baud = 0;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;
};
bool buildCommSettings(const QString& text, CommSettings& settings);

// "Serial I/O error: <step> failed", CR, "(<number>)  "<text>"".
QString stepFailureText(const QString& step, int number, const QString& text);

// Splits a stored "<port>:<baud>" text; a baud part that is no integer, or a
// missing one, gives "38400".
void splitConnectText(const QString& text, QString& port, QString& baud);

// The 15 rates of the connect dialog.
const QStringList& baudRates();

class SerialConnection : public QObject, public Port {
    Q_OBJECT
public:
    explicit SerialConnection(const TickClock& clock, QObject* parent = nullptr);
    ~SerialConnection() override;

    int connState() const override { return state_.load(); }
    bool writePort(const QByteArray& data) override;
    bool readPort(QByteArray& data) override;

    // Names of the installed serial ports, sorted.
    static QStringList readPortList();

    // What the user answers to a failed set-up step.
    enum class StepAnswer { Abort, Retry, Ignore };
    std::function<StepAnswer(const QString& text)> onStepFailed;
    // A failure that only has OK (opening the device, an exception).
    std::function<void(const QString& text)> onOpenFailed;

    // Opens `port` with the settings text; Online on success.
    bool openPort(const QString& port, const QString& settings);
    // State Offline and the handle closed.
    void disconnectPort();

    QString portName() const { return portName_; }
    int portBaud() const { return portBaud_; }
    // Forgets the port's name and rate (shown while offline).
    void clearPortInfo()
    {
        portName_.clear();
        portBaud_ = 0;
    }

    // The pending error for the user, taken and cleared under its lock.
    QString takeErrorText();
    bool hasErrorText();
    void setErrorText(const QString& text);

    // Break: start() sets the running time to 0; tick() holds the line in
    // break until more than 200 ms have passed.
    void startBreak() { breakMs_ = 0; }
    void breakTick(int intervalMs);
    int breakMs() const { return breakMs_; }

    // A device appeared or disappeared: one second after the last of a
    // burst, an online connection is checked by the watch thread.
    void deviceChanged();
    // The end of that second (public for tests).
    void startCheck();
    QTimer& deviceTimer() { return deviceTimer_; }

    // Stops and joins the watch thread (also done by the destructor).
    void stopWatch();

private:
    void fail(const QString& text);
    void closeHandle();
    void closeIfGeneration(quint64 generation);
    void watchLoop();

    const TickClock& clock_;
    QSerialPort* port_;
    QString portName_;
    int portBaud_ = 0;
    std::atomic<int> state_{Offline};
    bool reading_ = false;
    bool writing_ = false;
    int breakMs_ = -1;

    std::mutex portLock_;  // the check, every close and the break
    int fd_ = -1;          // the open handle as the watch thread sees it; -1 when closed
    quint64 generation_ = 0;

    std::mutex errorLock_;
    QString errorText_;

    std::mutex stopLock_;
    std::condition_variable stopCv_;
    bool stop_ = false;
    std::thread watch_;

    QTimer deviceTimer_;
    QFileSystemWatcher deviceWatcher_;
};

}  // namespace vistel
