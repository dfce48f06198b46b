#pragma once
// Logging of the received text to a file: the bytes the character stage
// handles (BS, TAB, LF, CR and 32..255), unchanged.
#include <QByteArray>
#include <QFile>
#include <QString>

namespace vistel {

class TextLog {
public:
    ~TextLog() { stop(); }
    bool logging() const { return open_; }
    // Creates the file anew; false (and not logging) on any error.
    bool start(const QString& path);
    // Flushes what is pending and closes the file; errors are ignored.
    void stop();
    void put(uint8_t byte)
    {
        if (open_)
            pending_.append(char(byte));
    }
    // Writes the pending bytes through to the file. A failing write closes
    // the file and ends logging without a message.
    void flush();

private:
    QFile file_;
    bool open_ = false;  // file_.isOpen(), kept at hand for the per-byte path
    QByteArray pending_;
};

}  // namespace vistel
