/*
 * Opens, sets up, reads and writes a serial port, while a second thread checks after changes in
 * the watched folders that the device still answers. Data moves only while the state is Online. A
 * device change turns Online into Checking, and the watch thread turns that back into Online or,
 * on failure, into Offline. The threads share the descriptor and the generation number under
 * portLock_ and the error text under errorLock_. A failed read or write closes the port and leaves
 * its message for takeErrorText().
 */
#include "vistel/serial_connection.h"

#include "platform/scoped_value.h"

#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <termios.h>

namespace vistel {

namespace {

// errno standing for a Qt serial error when the system gave none.
int errnoFor(QSerialPort::SerialPortError e)
{
    switch (e) {
    case QSerialPort::DeviceNotFoundError: return ENOENT;
    case QSerialPort::PermissionError: return EACCES;
    case QSerialPort::OpenError: return EBUSY;
    case QSerialPort::UnsupportedOperationError: return EINVAL;
    case QSerialPort::TimeoutError: return ETIMEDOUT;
    case QSerialPort::NotOpenError: return EBADF;
    default: return EIO;
    }
}

QString systemText(int number)
{
    return QString::fromLocal8Bit(std::strerror(number));
}

// Tells errors that end the connection from those that leave it usable here, such as a timeout or
// an unsupported operation.
bool broken(QSerialPort::SerialPortError e)
{
    return e == QSerialPort::ReadError || e == QSerialPort::WriteError || e == QSerialPort::ResourceError
           || e == QSerialPort::NotOpenError || e == QSerialPort::UnknownError;
}

// A step failed through an exception of ours.
struct StepError {
    int number;
    QString text;
};

}  // namespace

// Reads text such as "baud=9600 parity=n data=8 stop=1" and changes only the settings named in it;
// a later part overrides an earlier one. On false, parts before the bad one may already be in `s`,
// so pass a copy if the old values matter.
bool buildCommSettings(const QString& text, CommSettings& s)
{
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return false;
    for (const QString& part : parts) {
        const int eq = int(part.indexOf(QLatin1Char('=')));
        // Rejects a part without "=" (-1) as well as one with an empty key (0).
        if (eq <= 0)
            return false;
        const QString key = part.left(eq).toLower();
        const QString value = part.mid(eq + 1).toLower();
        bool ok = false;
        if (key == QLatin1String("baud")) {
            const int baud = value.toInt(&ok);
            if (!ok || baud <= 0)
                return false;
            s.baud = baud;
        } else if (key == QLatin1String("parity")) {
            if (value == QLatin1String("n"))
                s.parity = QSerialPort::NoParity;
            else if (value == QLatin1String("e"))
                s.parity = QSerialPort::EvenParity;
            else if (value == QLatin1String("o"))
                s.parity = QSerialPort::OddParity;
            else if (value == QLatin1String("m"))
                s.parity = QSerialPort::MarkParity;
            else if (value == QLatin1String("s"))
                s.parity = QSerialPort::SpaceParity;
            else
                return false;
        } else if (key == QLatin1String("data")) {
            const int bits = value.toInt(&ok);
            if (!ok || bits < 5 || bits > 8)
                return false;
            // The cast works because the values of QSerialPort::DataBits are the bit counts
            // themselves.
            s.dataBits = QSerialPort::DataBits(bits);
        } else if (key == QLatin1String("stop")) {
            if (value == QLatin1String("1"))
                s.stopBits = QSerialPort::OneStop;
            else if (value == QLatin1String("1.5"))
                s.stopBits = QSerialPort::OneAndHalfStop;
            else if (value == QLatin1String("2"))
                s.stopBits = QSerialPort::TwoStop;
            else
                return false;
        } else {
            return false;
        }
    }
    return true;
}

QString stepFailureText(const QString& step, int number, const QString& text)
{
    return QStringLiteral("Serial I/O error: %1 failed\r(%2)  \"%3\"").arg(step).arg(number).arg(text);
}

// "ttyS0:9600" gives port "ttyS0" and baud "9600". Without a colon, or with no number after it as
// in "ttyS0:fast", the baud stays "38400".
void splitConnectText(const QString& text, QString& port, QString& baud)
{
    const int colon = int(text.indexOf(QLatin1Char(':')));
    baud = QStringLiteral("38400");
    if (colon < 0) {
        port = text;
        return;
    }
    port = text.left(colon);
    bool ok = false;
    const QString rest = text.mid(colon + 1);
    rest.toInt(&ok);
    if (ok)
        baud = rest;
}

const QStringList& baudRates()
{
    static const QStringList rates = {
        QStringLiteral("110"),    QStringLiteral("300"),    QStringLiteral("600"),    QStringLiteral("1200"),
        QStringLiteral("2400"),   QStringLiteral("4800"),   QStringLiteral("9600"),   QStringLiteral("14400"),
        QStringLiteral("19200"),  QStringLiteral("38400"),  QStringLiteral("57600"),  QStringLiteral("115200"),
        QStringLiteral("230400"), QStringLiteral("460800"), QStringLiteral("921600"),
    };
    return rates;
}

SerialConnection::SerialConnection(const TickClock& clock, QObject* parent)
    : QObject(parent), clock_(clock), port_(new QSerialPort(this))
{
    // deviceChanged() restarts this one-shot timer, so a burst of folder changes leads to one
    // check, a second after the last of them.
    deviceTimer_.setInterval(1000);
    deviceTimer_.setSingleShot(true);
    connect(&deviceTimer_, &QTimer::timeout, this, &SerialConnection::startCheck);
    // Serial adapters come and go as device nodes.
    if (QFileInfo(QStringLiteral("/dev")).isDir())
        deviceWatcher_.addPath(QStringLiteral("/dev"));
    connect(&deviceWatcher_, &QFileSystemWatcher::directoryChanged, this, &SerialConnection::deviceChanged);
    watch_ = std::thread([this] { watchLoop(); });
}

SerialConnection::~SerialConnection()
{
    // The thread has to end first, because it uses the descriptor, the locks and this object.
    stopWatch();
    state_ = Offline;
    closeHandle();
}

void SerialConnection::stopWatch()
{
    {
        std::lock_guard<std::mutex> g(stopLock_);
        // Set under the lock, so the thread cannot miss the notification between testing the flag
        // and going to sleep.
        stop_ = true;
    }
    stopCv_.notify_all();
    if (watch_.joinable())
        watch_.join();
}

QStringList SerialConnection::readPortList()
{
    QStringList names;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        names << info.portName();
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

// Holding portLock_ keeps the watch thread from using the descriptor while it is being closed. The
// new generation number, given even when no port was open, makes closes queued earlier by that
// thread void.
void SerialConnection::closeHandle()
{
    std::lock_guard<std::mutex> g(portLock_);
    if (port_->isOpen())
        port_->close();
    port_->clearError();
    fd_ = -1;
    ++generation_;
}

void SerialConnection::closeIfGeneration(quint64 generation)
{
    {
        // The lock covers only the comparison and is released before closeHandle(), which takes
        // the same non-recursive mutex.
        std::lock_guard<std::mutex> g(portLock_);
        if (generation != generation_)
            return;  // the port was closed (and maybe opened again) meanwhile
    }
    closeHandle();
}

void SerialConnection::disconnectPort()
{
    state_ = Offline;
    closeHandle();
}

bool SerialConnection::openPort(const QString& port, const QString& settings)
{
    // Going Offline first makes readPort() and writePort() refuse and keeps startCheck() from
    // asking for a check while the port is set up.
    state_ = Offline;
    closeHandle();

    // Declared outside the try block so that the handler at the end can name the step that was
    // running.
    QString step = QStringLiteral("CreateFile");
    try {
        port_->setPortName(port);
        // Cleared so that a value found after the failed open does not stem from an earlier call;
        // if it is still 0, the Qt error is translated instead.
        errno = 0;
        if (!port_->open(QIODevice::ReadWrite)) {
            const int number = errno ? errno : errnoFor(port_->error());
            // Must be read before closeHandle(), which clears the error of the port.
            const QString text = port_->errorString();
            closeHandle();
            if (onOpenFailed)
                onOpenFailed(stepFailureText(step, number, text));
            return false;
        }
        {
            std::lock_guard<std::mutex> g(portLock_);
            // The watch thread works on this copy of the descriptor and leaves the port object
            // alone.
            fd_ = int(port_->handle());
        }
        CommSettings block;
        bool readBlock = false;
        // Runs one set-up step, asking Abort, Retry or Ignore when it fails;
        // false when the user aborts.
        auto run = [&](const QString& name, const std::function<void()>& body) {
            step = name;
            // Retry is the answer without a branch: it runs the body again. Only StepError is
            // handled in this loop; other standard exceptions go to the handler at the end, which
            // closes the port.
            for (;;) {
                QString failure;
                try {
                    body();
                    return true;
                } catch (const StepError& e) {
                    failure = stepFailureText(name, e.number, e.text);
                }
                // Without a handler to ask, a failed step ends the opening.
                const StepAnswer answer = onStepFailed ? onStepFailed(failure) : StepAnswer::Abort;
                // Ignore counts as success, so the later steps run with whatever the failed one
                // left behind.
                if (answer == StepAnswer::Ignore)
                    return true;
                if (answer == StepAnswer::Abort) {
                    closeHandle();
                    return false;
                }
            }
        };
        auto qtFailure = [&]() {
            const int number = errnoFor(port_->error());
            return StepError{number, port_->errorString()};
        };
        if (!run(QStringLiteral("SetupComm"), [&] { port_->setReadBufferSize(32768); }))
            return false;
        if (!run(QStringLiteral("GetCommState"), [&] {
                // The call only tests that the device answers; the values themselves come from the
                // port object.
                termios tio{};
                if (tcgetattr(int(port_->handle()), &tio) != 0)
                    throw StepError{errno, systemText(errno)};
                block.baud = int(port_->baudRate());
                block.parity = port_->parity();
                block.dataBits = port_->dataBits();
                block.stopBits = port_->stopBits();
                readBlock = true;
            }))
            return false;
        if (!run(QStringLiteral("BuildCommDCB"), [&] {
                // Starting from the current settings lets the text name only what should differ,
                // and parsing into a copy leaves `block` untouched when the text is bad.
                CommSettings parsed = block;
                if (!buildCommSettings(settings, parsed))
                    throw StepError{EINVAL, systemText(EINVAL)};
                block = parsed;
            }))
            return false;
        if (!run(QStringLiteral("SetCommState"), [&] {
                // Clears older errors so that qtFailure() reports one from these calls; the chain
                // stops at the first setter that fails.
                port_->clearError();
                if (!port_->setBaudRate(block.baud) || !port_->setDataBits(block.dataBits) || !port_->setParity(block.parity)
                    || !port_->setStopBits(block.stopBits) || !port_->setFlowControl(QSerialPort::NoFlowControl))
                    throw qtFailure();
            }))
            return false;
        // Reads never block here: received bytes are buffered and taken as they come.
        if (!run(QStringLiteral("SetCommTimeouts"), [] {}))
            return false;
        // An error left by an ignored step would otherwise make the first read or write take the
        // connection for broken.
        port_->clearError();
        lastRxTime = lastTxTime = lastCmdTime = clock_.now();
        portName_ = port;
        // When reading the settings failed and was ignored, the rate is asked from the port object
        // instead.
        portBaud_ = readBlock ? block.baud : int(port_->baudRate());
        const QString folder = QFileInfo(port_->portName().startsWith(QLatin1Char('/')) ? port_->portName()
                                                                                        : QStringLiteral("/dev/") + port)
                                   .absolutePath();
        // The folder of the device node is watched as well, unless it already is; "ttyS0" lies in
        // /dev, which the constructor adds.
        if (!deviceWatcher_.directories().contains(folder) && QFileInfo(folder).isDir())
            deviceWatcher_.addPath(folder);
        // Set last, since reading, writing and checking all start from this state.
        state_ = Online;
        return true;
    } catch (const std::exception&) {
        closeHandle();
        if (onOpenFailed)
            onOpenFailed(QStringLiteral("Serial I/O error: %1 exception").arg(step));
        return false;
    }
}

void SerialConnection::fail(const QString& text)
{
    state_ = Offline;
    closeHandle();
    setErrorText(text);
}

bool SerialConnection::readPort(QByteArray& data)
{
    data.clear();
    // The flag refuses a nested call while a read is under way. A port in Checking is refused too,
    // and its bytes stay queued until it is Online again.
    if (reading_ || state_ < Online)
        return false;
    const pf::ScopedValue busy(reading_, true);
    // Errors of the device surface when its queue is asked for.
    if (!port_->isOpen() || broken(port_->error())) {
        // The number is taken before fail() closes the port and clears its error.
        const int number = port_->isOpen() ? errnoFor(port_->error()) : EBADF;
        fail(stepFailureText(QStringLiteral("ClearCommError"), number, systemText(number)));
        return false;
    }
    const qint64 queued = port_->bytesAvailable();
    if (queued <= 0)
        return false;
    // Takes at most 255 bytes a call, so 600 queued bytes need three: 255, 255 and 90.
    data = port_->read(std::min<qint64>(255, queued));
    // Bytes were reported as queued, so getting none counts as a failure and not as an empty read.
    if (data.isEmpty()) {
        const int number = errnoFor(port_->error());
        fail(stepFailureText(QStringLiteral("ReadFile"), number, systemText(number)));
        return false;
    }
    lastRxTime = clock_.now();
    return true;
}

bool SerialConnection::writePort(const QByteArray& data)
{
    if (writing_ || state_ < Online || data.isEmpty())
        return false;
    const pf::ScopedValue busy(writing_, true);
    // The order matters: flush() can bring up an error of the device, which the last test then
    // catches. Its own result is ignored because it is also false when there was nothing left to
    // write.
    const bool ok = port_->isOpen() && !broken(port_->error()) && port_->write(data) == data.size() && (port_->flush() || true)
                    && !broken(port_->error());
    if (!ok) {
        const int number = port_->isOpen() ? errnoFor(port_->error()) : EBADF;
        fail(stepFailureText(QStringLiteral("WriteFile"), number, systemText(number)));
        return false;
    }
    lastTxTime = clock_.now();
    return true;
}

QString SerialConnection::takeErrorText()
{
    // Copying and clearing under one lock hands each message out once, even if the watch thread
    // sets a new one at the same time.
    std::lock_guard<std::mutex> g(errorLock_);
    QString t = errorText_;
    errorText_.clear();
    return t;
}

bool SerialConnection::hasErrorText()
{
    std::lock_guard<std::mutex> g(errorLock_);
    return !errorText_.isEmpty();
}

void SerialConnection::setErrorText(const QString& text)
{
    std::lock_guard<std::mutex> g(errorLock_);
    errorText_ = text;
}

void SerialConnection::breakTick(int intervalMs)
{
    // breakMs_ is -1 when no break is wanted, 0 when one should begin, and otherwise the time
    // counted so far. With ticks of 50 ms the first one switches the break on and the fifth, at
    // 250, switches it off.
    if (breakMs_ == -1)
        return;
    std::lock_guard<std::mutex> g(portLock_);
    if (breakMs_ == 0 && port_->isOpen()) {
        port_->setBreakEnabled(true);
        // A device that cannot send a break leaves an error here, which must not count against
        // later reads and writes.
        port_->clearError();
    }
    breakMs_ += intervalMs;
    if (breakMs_ > 200) {
        if (port_->isOpen()) {
            port_->setBreakEnabled(false);
            port_->clearError();
        }
        breakMs_ = -1;
    }
}

void SerialConnection::deviceChanged()
{
    deviceTimer_.stop();
    deviceTimer_.start();
}

void SerialConnection::startCheck()
{
    deviceTimer_.stop();
    int expected = Online;
    // Only Online may become Checking; a plain store would also put a closed port into the check.
    state_.compare_exchange_strong(expected, Checking);
}

void SerialConnection::watchLoop()
{
    for (;;) {
        {
            std::unique_lock<std::mutex> lk(stopLock_);
            // True means that stop_ is set; on false 100 ms have passed and the state is looked at
            // again.
            if (stopCv_.wait_for(lk, std::chrono::milliseconds(100), [this] { return stop_; }))
                return;
        }
        if (state_ != Checking)
            continue;
        std::lock_guard<std::mutex> g(portLock_);
        // Tested again because the port may have been closed while this thread waited for the
        // lock.
        if (state_ != Checking)
            continue;
        // The device still answers when its settings can be read and written back.
        termios tio{};
        const bool ok = fd_ >= 0 && tcgetattr(fd_, &tio) == 0 && tcsetattr(fd_, TCSANOW, &tio) == 0;
        if (ok) {
            state_ = Online;
            continue;
        }
        // The port object belongs to the UI thread: it is closed there, unless
        // it was closed (or reopened) before that happens.
        fd_ = -1;
        // Read while portLock_ is held, so it belongs to the port that failed. If that port is
        // closed or reopened before the queued call runs, the numbers differ and the new
        // connection stays open.
        const quint64 generation = generation_;
        // The text is stored before the state changes, so whoever sees Offline can already find
        // the reason.
        setErrorText(QStringLiteral("Serial I/O error: USB port unplugged"));
        state_ = Offline;
        QMetaObject::invokeMethod(this, [this, generation] { closeIfGeneration(generation); }, Qt::QueuedConnection);
    }
}

}  // namespace vistel
