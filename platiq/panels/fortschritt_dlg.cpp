/*
 * Shows the progress of a long operation that runs in the GUI thread and keeps the window alive by
 * handling events in between. The operation calls ShowProgress repeatedly, may poll EscapePressed,
 * and ends with HideProgress. The first two go through Pump, which limits how often events are
 * handled. The input guard exists from the first ShowProgress until HideProgress.
 */
#include "platiq/panels/fortschritt_dlg.h"

#include "platform/ui/accessible_names.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace plq {

TFortschrittDlg::TFortschrittDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FortschrittDlg"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setFixedSize(431, 75);
    setModal(false);

    Bevel = new QFrame(this);
    Bevel->setObjectName(QStringLiteral("Bevel1"));
    Bevel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Bevel->setLineWidth(2);
    Label1 = new QLabel(Bevel);
    Label1->setObjectName(QStringLiteral("Label1"));
    ProgressBar = new QProgressBar(Bevel);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setFixedWidth(413);
    ProgressBar->setTextVisible(false);
    Label2 = new QLabel(Bevel);
    Label2->setObjectName(QStringLiteral("Label2"));

    auto* inner = new QVBoxLayout(Bevel);
    inner->setContentsMargins(7, 4, 7, 4);
    inner->setSpacing(3);
    inner->addWidget(Label1);
    inner->addWidget(ProgressBar, 0, Qt::AlignHCenter);
    inner->addWidget(Label2);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(Bevel);
    pf::ui::NameControls(this);
}

TFortschrittDlg::~TFortschrittDlg() = default;

void TFortschrittDlg::ShowProgress(const QString& top, const QString& bottom, int maximum, int position)
{
    // Unchanged texts are not set again, which spares needless label updates on frequent calls.
    if (Label1->text() != top)
        Label1->setText(top);
    if (Label2->text() != bottom)
        Label2->setText(bottom);
    // A negative maximum counts as 0, and Qt shows a range of 0 to 0 as a busy indicator.
    ProgressBar->setRange(0, std::max(maximum, 0));
    ProgressBar->setValue(std::clamp(position, 0, std::max(maximum, 0)));
    if (!isVisible()) {
        if (QWidget* p = parentWidget())
            move(p->mapToGlobal(p->rect().center()) - rect().center());
        // The guard is in place before the first events are handled, so no input slips through
        // while the window appears.
        if (!guard_)
            guard_ = std::make_unique<pf::ui::TInputGuard>();
        show();
        // Forced, because the time limit could otherwise delay the first painting of the window.
        Pump(true);
        return;
    }
    Pump(false);
}

void TFortschrittDlg::HideProgress()
{
    guard_.reset();
    hide();
}

// Handles events first, so that a waiting key press can reach the guard. Without a guard, that is
// while no progress is shown, the answer is false.
bool TFortschrittDlg::EscapePressed()
{
    Pump(false);
    return guard_ && guard_->EscapePressed();
}

void TFortschrittDlg::Pump(bool force)
{
    // The timer is invalid until the first pump, which therefore always runs.
    if (!force && lastPump_.isValid() && lastPump_.elapsed() < UpdateIntervalMs)
        return;
    lastPump_.start();
    // Input reaching the program meanwhile is swallowed by the guard.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

}  // namespace plq
