#include "platform/ui/input_guard.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>

namespace pf::ui {

InputGuard::InputGuard() { qApp->installEventFilter(this); }

InputGuard::~InputGuard()
{
    // The input that queued up meanwhile arrives now and is swallowed. Call
    // sites end the guard where the program is in a consistent state, since
    // timers may run here too.
    QCoreApplication::processEvents();
    qApp->removeEventFilter(this);
}

bool InputGuard::eventFilter(QObject* /*watched*/, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            escape_ = true;
        return true;
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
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
        return false;
    }
}

}  // namespace pf::ui
