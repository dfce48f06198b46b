// The progress window of long runs, which keeps input away from the program
// while it is shown.
#include "wirla/output/progress_window.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>

namespace wirla {

TF_Fortschritt::TF_Fortschritt(QWidget* parent) : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog)
{
    setObjectName(QStringLiteral("F_Fortschritt"));
    setFixedSize(226, 50);
    auto* layout = new QVBoxLayout(this);
    L_Titel = new QLabel(this);
    L_Titel->setObjectName(QStringLiteral("L_Titel"));
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setAccessibleName(QStringLiteral("Fortschritt"));
    ProgressBar->setRange(0, 100);
    layout->addWidget(L_Titel);
    layout->addWidget(ProgressBar);
}

TF_Fortschritt::~TF_Fortschritt() { guard_.reset(); }

void TF_Fortschritt::Start()
{
    if (!guard_)
        guard_ = std::make_unique<pf::ui::TInputGuard>();
    show();
    guard_->Pump(0);
}

void TF_Fortschritt::SetPosition(int percent)
{
    ProgressBar->setValue(std::clamp(percent, 0, 100));
    if (guard_)
        guard_->Pump();
}

void TF_Fortschritt::Finish()
{
    // Input that queued up during the run is dropped with the guard.
    guard_.reset();
    hide();
}

}  // namespace wirla
