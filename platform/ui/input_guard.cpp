/*
 * Filters events at the application object, before their targets see them, dropping user input and
 * noting Escape. Pump runs the event loop at intervals during the work, and the destructor runs it
 * once more before the filter goes. Guards may nest, since live_ counts them.
 */
#include "platform/ui/input_guard.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>

namespace pf::ui {

TInputGuard::TInputGuard()
{
    ++live_;
    clock_.start();
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

TInputGuard::~TInputGuard()
{
    // Lowered before the last round of events, so timers that run there find Active() false unless
    // an outer guard lives.
    --live_;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    // Call sites end the guard where the program is in a consistent state,
    // since timers may run here too.
    QCoreApplication::processEvents();
    app->removeEventFilter(this);
}

void TInputGuard::Pump(int intervalMs)
{
    if (intervalMs > 0 && clock_.elapsed() < intervalMs)
        return;
    clock_.restart();
    QCoreApplication::processEvents();
}

bool TInputGuard::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        // With nested guards the newest filter runs first and ends the event, so an older guard's
        // escape_ stays unset.
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            escape_ = true;
        return true;
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        return true;
    default:
        return QObject::eventFilter(watched, event);
    }
}

}  // namespace pf::ui
