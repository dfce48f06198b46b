#pragma once
// TF_VAnzeige ("Umrisserstellung"): the small stay-on-top window that follows
// the isolation-milling computation: six named steps with a status mark each
// and a progress bar. The user cannot close it; the program shows and hides
// it. It paints itself at once when a step or the bar changes, without
// running the event loop, so that nothing else happens meanwhile.
#include "platiq/cam/milling_paths.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QPixmap>

#include <array>

class QLabel;
class QProgressBar;

namespace plq {

class TF_VAnzeige : public QDialog, public IMillingProgress {
    Q_OBJECT
public:
    explicit TF_VAnzeige(QWidget* parent = nullptr);

    std::array<QLabel*, 6> Labels{};  // L_F1 .. L_F6
    std::array<QLabel*, 6> Images{};  // Image1 .. Image6
    QProgressBar* Anzeige;

    // The marks of a step: done, not begun, running.
    QPixmap Voll, Leer, Aktiv;

    void ResetSteps() override;
    void SetStep(int step) override;
    void SetBar(int maximum, int position) override;
    void SetProgress(int position) override;
    void Update() override;
    QString Caption() const override;
    void SetCaption(const QString& caption) override;
    void ShowWindow(bool on) override;
    void BlinkStep();

    // Which mark an image shows (for tests): 0 none, 1 Voll, 2 Leer, 3 Aktiv.
    std::array<int, 6> Marks{};

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void Show(int image, int mark);
    void PaintNow();

    bool blink_ = false;
    QElapsedTimer blinkClock_;
};

}  // namespace plq
