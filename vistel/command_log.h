#pragma once
// Lines of the command log window: every escape sequence and graphics
// command, accepted or rejected. Lines are only collected while the window is
// shown.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <deque>

namespace vistel {

class CommandLog {
public:
    enum class Tag { EscPass, EscFail, DlePass, DleFail };
    static constexpr int MaxLines = 1001;

    bool visible = false;
    int logCount = 0;

    void add(Tag tag, const char* text, int size);
    // A line of 24 underscores and an empty line, also while hidden.
    void addSeparator();

    const std::deque<QString>& lines() const { return lines_; }
    QString text() const;
    // Increases with every change, for views that refresh on a timer.
    uint64_t generation() const { return generation_; }

    static QString tagText(Tag tag);
    // Received bytes as log text: control bytes become visible symbols.
    static QString printable(const char* text, int size);

private:
    void push(const QString& line);
    std::deque<QString> lines_;
    uint64_t generation_ = 0;
};

}  // namespace vistel
