#pragma once
// The output pane of a tool run behaves like a minimal terminal whose write
// position never leaves the last line: backspace and carriage return move it
// left, line feed opens a new line, anything else overwrites or appends.
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <string>

namespace flashdeck {

class MemoTerminal {
public:
    MemoTerminal();

    // Empties the text; the write position goes to the start.
    void clear();

    // Feeds bytes as the tool wrote them. Text is UTF-8; a character split
    // across two calls is joined, invalid bytes show as U+FFFD.
    void feed(QByteArrayView bytes);

    // Feeds already decoded characters (one column each).
    void put(char32_t ch);

    QString text() const;
    int lineCount() const { return int(done_.size()) + 1; }
    QString line(int index) const;
    int column() const { return column_; }

    // Index of the first line whose text changed (or that was added) since
    // the last call; lineCount() when nothing changed. Resets the mark.
    int takeFirstChangedLine();

private:
    QStringList done_;        // lines above the current one, never touched again
    std::u32string current_;  // the last line, where the write position is
    int column_ = 0;
    int firstChanged_ = 0;
    QStringDecoder decoder_;
};

}  // namespace flashdeck
