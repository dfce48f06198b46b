#pragma once
// A port and a clock the tests drive by hand.
#include "vistel/port.h"

#include <QByteArray>
#include <QList>
#include <deque>

namespace vistel_test {

class FakeClock : public vistel::TickClock {
public:
    uint32_t now() const override { return t; }
    void advance(uint32_t ms) { t += ms; }
    uint32_t t = 1000;
};

class FakePort : public vistel::Port {
public:
    int connState() const override { return state; }
    bool writePort(const QByteArray& data) override
    {
        if (state < vistel::Online || failWrites)
            return false;
        writes.append(data);
        sent += data;
        if (clock)
            lastTxTime = clock->now();
        return true;
    }
    bool readPort(QByteArray& data) override
    {
        if (state < vistel::Online || incoming.empty())
            return false;
        data = incoming.front();
        incoming.pop_front();
        if (clock)
            lastRxTime = clock->now();
        return true;
    }

    int state = vistel::Online;
    bool failWrites = false;
    const FakeClock* clock = nullptr;
    QList<QByteArray> writes;
    QByteArray sent;
    std::deque<QByteArray> incoming;
};

}  // namespace vistel_test
