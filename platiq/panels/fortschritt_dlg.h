#pragma once
// TFortschrittDlg: the borderless progress window a long operation of the
// main window shows while it runs: the task above a bar, how to cancel below.
// Operations without widgets drive it through TProgressWindow.
//
// While it is shown, mouse and key input to the program is swallowed (so
// that nothing starts a second command meanwhile) and Escape is recorded for
// the operation to poll.
#include "platform/ui/input_guard.h"
#include "platiq/model/panel_services.h"

#include <QDialog>
#include <QElapsedTimer>

#include <memory>

class QFrame;
class QLabel;
class QProgressBar;

namespace plq {

class TFortschrittDlg : public QDialog, public TProgressWindow {
    Q_OBJECT
public:
    explicit TFortschrittDlg(QWidget* parent = nullptr);
    ~TFortschrittDlg() override;

    QFrame* Bevel;
    QLabel* Label1;
    QProgressBar* ProgressBar;
    QLabel* Label2;

    // Sets the texts, the bar's maximum and position; shows the window
    // (centred on its parent, not modal) when hidden. The screen follows at
    // most every few milliseconds, so that a step costs next to nothing.
    void ShowProgress(const QString& top, const QString& bottom, int maximum, int position) override;
    void HideProgress() override;
    bool EscapePressed() override;

    // Pending events are handled at most this often while the operation runs.
    static constexpr int UpdateIntervalMs = 40;

private:
    void Pump(bool force);
    QElapsedTimer lastPump_;
    // Swallows input and records Escape while the window is shown.
    std::unique_ptr<pf::ui::TInputGuard> guard_;
};

}  // namespace plq
