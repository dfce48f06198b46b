#pragma once
// Sending a text to the device at a pace a small device can follow.
#include "vistel/port.h"

#include <QByteArray>
#include <QString>

namespace vistel {

class Paste {
public:
    // Line ends become CR, other control bytes go, no line ends in blanks.
    static QByteArray prepare(const QByteArray& text);
    // Lines of a text file, each followed by CR LF, as a list of lines reads them.
    static QByteArray fileLines(const QByteArray& content);

    bool running() const { return pos_ != 0; }
    // Starts sending `text` after preparing it; a running paste is replaced.
    // Nothing starts when nothing remains.
    void start(const QByteArray& text);
    void cancel();

    // One timer tick; returns the interval (ms) the timer should have next.
    int tick(Port& port, const TickClock& clock);
    int interval() const { return interval_; }

    int size() const { return size_; }
    int pos() const { return pos_; }
    int remaining() const { return std::max(size_ - pos_, 0); }
    uint8_t lastChar() const { return lastChar_; }

private:
    QByteArray text_;
    int size_ = 0;
    int pos_ = 0;  // 1-based index of the next byte; 0 when idle
    uint8_t lastChar_ = 0;
    int interval_ = 100;
};

}  // namespace vistel
