#pragma once
// The command log window: a status line of the current attributes and the
// list of every escape sequence and graphics command received while it is
// shown.
#include <QWidget>

class QLabel;
class QPlainTextEdit;

namespace vistel {

class CommandLog;

class CommandLogWindow : public QWidget {
    Q_OBJECT
public:
    explicit CommandLogWindow(CommandLog& log, QWidget* parent = nullptr);

    QLabel* statusLabel() const { return status_; }
    QPlainTextEdit* lines() const { return lines_; }
    // Shows new lines, if any, scrolled to the bottom.
    void refresh();

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    CommandLog& log_;
    QLabel* status_;
    QPlainTextEdit* lines_;
    quint64 shown_ = ~0ull;
    bool placed_ = false;
};

}  // namespace vistel
