#pragma once
// While a guard lives, mouse, key and wheel input of the whole application is
// swallowed, so that a long operation on the user-interface thread cannot be
// interrupted by the user acting on a window. Escape is recorded. Destroying
// the guard first lets the queued input arrive and swallows it too: what the
// user typed or clicked meanwhile is discarded, not acted upon later.
#include <QObject>

namespace pf::ui {

class InputGuard : public QObject {
public:
    InputGuard();
    ~InputGuard() override;
    InputGuard(const InputGuard&) = delete;
    InputGuard& operator=(const InputGuard&) = delete;

    bool EscapePressed() const { return escape_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool escape_ = false;
};

}  // namespace pf::ui
