/*
 * Turns a tool's raw output into lines of text. Decoded characters go one by one into put(), which
 * edits only the last line; a line feed moves that line into done_. Edits pull firstChanged_ down,
 * and takeFirstChangedLine() hands it out and resets it.
 */
#include "flashdeck/memo_terminal.h"

#include <algorithm>

namespace flashdeck {

MemoTerminal::MemoTerminal()
    : decoder_(QStringDecoder::Utf8)
{
}

void MemoTerminal::clear()
{
    done_.clear();
    current_.clear();
    column_ = 0;
    firstChanged_ = 0;
    decoder_.resetState();
}

void MemoTerminal::feed(QByteArrayView bytes)
{
    const QString decoded = decoder_.decode(bytes);
    // UCS-4 keeps a character beyond U+FFFF in one column instead of two surrogates.
    for (char32_t ch : decoded.toUcs4())
        put(ch);
}

void MemoTerminal::put(char32_t ch)
{
    const int currentIndex = int(done_.size());
    switch (ch) {
    case 8:
        if (column_ > 0)
            --column_;
        return;
    case 10:
        done_.append(QString::fromUcs4(current_.data(), qsizetype(current_.size())));
        current_.clear();
        column_ = 0;
        // The finished line keeps its text, so only the new one counts: with two done lines, the
        // mark becomes at most 3.
        firstChanged_ = std::min(firstChanged_, currentIndex + 1);
        return;
    case 13:
        column_ = 0;
        return;
    default:
        // column_ never exceeds the line's length, so appending always lands at the write
        // position. "abc", carriage return, "x" gives "xbc".
        if (size_t(column_) < current_.size())
            current_[size_t(column_)] = ch;
        else
            current_.push_back(ch);
        ++column_;
        firstChanged_ = std::min(firstChanged_, currentIndex);
        return;
    }
}

QString MemoTerminal::line(int index) const
{
    if (index < 0 || index > int(done_.size()))
        return QString();
    if (index < int(done_.size()))
        return done_[index];
    return QString::fromUcs4(current_.data(), qsizetype(current_.size()));
}

QString MemoTerminal::text() const
{
    QString s;
    for (const QString& l : done_) {
        s += l;
        s += QLatin1Char('\n');
    }
    s += line(int(done_.size()));
    return s;
}

int MemoTerminal::takeFirstChangedLine()
{
    const int first = firstChanged_;
    firstChanged_ = lineCount();
    return first;
}

}  // namespace flashdeck
