#pragma once
// What the receive pipeline, the keyboard and the paste need of the
// connection: its state, the time stamps, and reading and writing bytes.
#include <QByteArray>
#include <QElapsedTimer>
#include <cstdint>

namespace vistel {

enum ConnState : int {
    Offline = 0,
    Checking = 1,  // the watch thread is verifying the port
    Online = 2,
};

// Millisecond tick count. Differences are taken in unsigned 32-bit
// arithmetic, so a wrap of the counter is harmless.
class TickClock {
public:
    virtual ~TickClock() = default;
    virtual uint32_t now() const = 0;
    uint32_t elapsedMs(uint32_t since) const { return now() - since; }
};

class SteadyClock : public TickClock {
public:
    SteadyClock() { timer_.start(); }
    uint32_t now() const override { return uint32_t(timer_.elapsed()); }

private:
    QElapsedTimer timer_;
};

class Port {
public:
    virtual ~Port() = default;
    virtual int connState() const = 0;
    // Hands 1..255 bytes to the driver; false (and nothing sent) unless online.
    virtual bool writePort(const QByteArray& data) = 0;
    // Up to 255 received bytes; false when none were read.
    virtual bool readPort(QByteArray& data) = 0;

    uint32_t lastRxTime = 0;   // last read that returned bytes
    uint32_t lastTxTime = 0;   // last successful write
    uint32_t lastCmdTime = 0;  // last accepted escape sequence, paste start or open
};

}  // namespace vistel
