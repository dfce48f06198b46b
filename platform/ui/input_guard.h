#pragma once
// The input guard of long operations that run on the user-interface thread:
// while one lives, mouse, wheel and key input to every window is swallowed
// (the window waits) and an Escape key press is recorded, so that the
// operation can stop at its next step. Pump lets the window repaint now and
// then without handing it the input. Ending the guard lets the input that
// queued up arrive and swallows it too: what the user typed or clicked
// meanwhile is discarded, not acted upon later.
#include <QElapsedTimer>
#include <QObject>

namespace pf::ui {

class TInputGuard : public QObject {
public:
    TInputGuard();
    ~TInputGuard() override;
    TInputGuard(const TInputGuard&) = delete;
    TInputGuard& operator=(const TInputGuard&) = delete;

    // Processes pending events (paints, timers; input is dropped) at most
    // every `intervalMs` milliseconds; 0 processes them now.
    void Pump(int intervalMs = 30);
    // Escape was pressed since the guard started.
    bool EscapePressed() const { return escape_; }
    // Whether a long operation is under way: timers that would act on its
    // half-done data (autosave) wait for the next turn.
    static bool Active() { return live_ > 0; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool escape_ = false;
    QElapsedTimer clock_;
    static inline int live_ = 0;
};

}  // namespace pf::ui
