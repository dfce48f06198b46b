/*
 * Turns accepted and rejected commands into numbered text lines and keeps the newest ones for a
 * view. An entry goes through add, which formats it, and push, which drops old lines and advances
 * the generation that tells a view to read text() again. While the log is hidden, add does not
 * even count the entry.
 */
#include "vistel/command_log.h"

namespace vistel {

QString CommandLog::tagText(Tag tag)
{
    switch (tag) {
    case Tag::EscPass: return QStringLiteral("PASS: <ESC>");
    case Tag::EscFail: return QStringLiteral("FAIL: <ESC>");
    case Tag::DlePass: return QStringLiteral("PASS: <DLE>");
    case Tag::DleFail: return QStringLiteral("FAIL: <DLE>");
    }
    return QString();
}

QString CommandLog::printable(const char* text, int size)
{
    QString s;
    s.reserve(size);
    for (int i = 0; i < size; ++i) {
        const uint8_t b = uint8_t(text[i]);
        // ESC (27) becomes U+241B, its control picture; bytes from 32 up keep their value as the
        // code point.
        s.append(b < 32 ? QChar(char16_t(0x2400 + b)) : QChar(char16_t(b)));
    }
    return s;
}

void CommandLog::push(const QString& line)
{
    while (lines_.size() > size_t(MaxLines - 1))
        lines_.pop_front();
    lines_.push_back(line);
    ++generation_;
}

void CommandLog::add(Tag tag, const char* text, int size)
{
    if (!visible)
        return;
    ++logCount;
    // The number wraps only in print: entry 1000001 shows as 000001.
    push(QStringLiteral("%1  ").arg(logCount % 1000000, 6, 10, QLatin1Char('0')) + tagText(tag) + printable(text, size));
}

void CommandLog::addSeparator()
{
    push(QString(24, QLatin1Char('_')));
    push(QString());
}

QString CommandLog::text() const
{
    QStringList all;
    for (const QString& l : lines_)
        all << l;
    return all.join(QLatin1Char('\n'));
}

}  // namespace vistel
