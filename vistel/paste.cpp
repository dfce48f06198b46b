/*
 * Feeds a prepared text to a port in steps, each made by a call of tick(), which also tells when
 * the next is due. start() sets the position to 1, successful writes move it on, and passing the
 * end returns to idle. Single bytes go out while the port's last command is recent, whole lines
 * after that.
 */
#include "vistel/paste.h"

namespace vistel {

QByteArray Paste::prepare(const QByteArray& text)
{
    QByteArray s;
    s.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A CR LF pair gives one CR, so the LF is skipped here and does not count as a second line
        // end.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            s.append('\r');
            ++i;
        } else if (c == '\n' || c == '\r') {
            s.append('\r');
        } else if (uint8_t(c) >= 32) {
            s.append(c);
        }
    }
    QByteArray out;
    out.reserve(s.size());
    for (char c : s) {
        if (c == '\r')
            while (out.endsWith(' '))
                out.chop(1);
        out.append(c);
    }
    while (out.endsWith(' '))
        out.chop(1);
    return out;
}

QByteArray Paste::fileLines(const QByteArray& content)
{
    QByteArray out;
    qsizetype i = 0;
    while (i < content.size()) {
        qsizetype j = i;
        // An empty line still gives CR LF, but a final line end adds no further line: "a\n" and
        // "a" both give "a\r\n".
        while (j < content.size() && content[j] != '\r' && content[j] != '\n')
            ++j;
        out.append(content.constData() + i, j - i);
        out.append("\r\n");
        if (j < content.size() && content[j] == '\r' && j + 1 < content.size() && content[j + 1] == '\n')
            ++j;
        i = j + 1;
    }
    return out;
}

void Paste::start(const QByteArray& text)
{
    const QByteArray prepared = prepare(text);
    if (prepared.isEmpty())
        return;
    text_ = prepared;
    size_ = int(prepared.size());
    pos_ = 1;
}

void Paste::cancel()
{
    pos_ = 0;
    size_ = 0;
    text_.clear();
}

int Paste::tick(Port& port, const TickClock& clock)
{
    if (pos_ == 0) {
        interval_ = 100;
        return interval_;
    }
    if (port.connState() != Online)
        return interval_;  // the paste waits for the connection
    // Stamping the time before the first byte makes each paste begin in character mode.
    if (pos_ == 1)
        port.lastCmdTime = clock.now();
    if (clock.elapsedMs(port.lastCmdTime) <= 500) {
        // Character mode: the device is busy answering.
        interval_ = 15;
        // After a CR the next byte waits until nothing has been received for 300 ms.
        if (!(lastChar_ == '\r' && clock.elapsedMs(port.lastRxTime) < 300)) {
            const uint8_t b = uint8_t(text_[pos_ - 1]);
            lastChar_ = b;
            if (port.writePort(QByteArray(1, char(b)))) {
                ++pos_;
                if (b == '\r')
                    interval_ = 330;
            }
        }
    } else {
        // Line mode: a whole line once the device has been quiet.
        interval_ = 35;
        if (clock.elapsedMs(port.lastRxTime) > 30) {
            int end = int(text_.indexOf('\r', pos_ - 1));
            // The last line may have no CR and then runs to the end of the text.
            if (end < 0)
                end = size_ - 1;
            lastChar_ = uint8_t(text_[end]);
            // One write carries at most 255 bytes; a longer line goes in pieces.
            while (pos_ - 1 <= end) {
                const int n = std::min(255, end - (pos_ - 1) + 1);
                if (!port.writePort(text_.mid(pos_ - 1, n)))
                    break;
                // The position moves only after a successful write, so a refused piece is tried
                // again on a later tick.
                pos_ += n;
            }
        }
    }
    if (pos_ > size_) {
        cancel();
        lastChar_ = 0;
    }
    return interval_;
}

}  // namespace vistel
