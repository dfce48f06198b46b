#pragma once
// A port and a clock the tests drive by hand, and small probes of the
// terminal's state.
#include "vistel/cell_screen.h"
#include "vistel/port.h"

#include <QByteArray>
#include <QList>
#include <QSettings>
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

// Always online and forgets what is written: for runs that only feed bytes.
class NullPort : public vistel::Port {
public:
    int connState() const override { return vistel::Online; }
    bool writePort(const QByteArray&) override { return true; }
    bool readPort(QByteArray&) override { return false; }
};

// Row r (1-based) of the screen's text without its trailing blanks.
inline QByteArray screenRow(const vistel::CellScreen& s, int r)
{
    QByteArray t = s.shadowText().mid((r - 1) * vistel::CellScreen::Cols, vistel::CellScreen::Cols);
    while (t.endsWith(' '))
        t.chop(1);
    return t;
}

// The terminal's remembered choices, opened independently of the program.
inline QSettings settingsStore()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, "Kelmora", "Vistel");
}

}  // namespace vistel_test
