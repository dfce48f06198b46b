#pragma once
// The borderless progress window of long runs (numbering). While a run is
// going on, mouse and key input to the program is swallowed, so that no
// second command starts in the middle of it.
#include "platform/ui/input_guard.h"

#include <QDialog>

#include <memory>

class QLabel;
class QProgressBar;

namespace wirla {

class TF_Fortschritt : public QDialog {
public:
    explicit TF_Fortschritt(QWidget* parent = nullptr);
    ~TF_Fortschritt() override;

    QLabel* L_Titel = nullptr;
    QProgressBar* ProgressBar = nullptr;

    // Shows the window; input is swallowed until Finish.
    void Start();
    // Sets the bar (0..100) and lets the window repaint now and then.
    void SetPosition(int percent);
    void Finish();
    bool Running() const { return guard_ != nullptr; }

private:
    std::unique_ptr<pf::ui::TInputGuard> guard_;
};

}  // namespace wirla
