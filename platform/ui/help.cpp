/*
 * Opens help pages in the desktop's browser and carries help requests to a main window. An event
 * filter on a dialog turns its help button and F1 into a call of the given function.
 * RequestHelpTopic passes a topic number on as an event, and HelpPageOf makes a page name of the
 * kind ShowHelpPage takes.
 */
#include "platform/ui/help.h"

#include "platform/folders.h"
#include "platform/language.h"
#include "platform/ui/message_box.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QFile>
#include <QKeyEvent>
#include <QUrl>
#include <QWhatsThis>
#include <QWidget>

namespace pf::ui {

namespace {

class HelpFilter : public QObject {
public:
    // The dialog is the parent, so it deletes the filter with itself and eventFilter can cast
    // parent() back to a widget.
    HelpFilter(QWidget* dialog, std::function<void()> request) : QObject(dialog), request_(std::move(request)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* dialog = static_cast<QWidget*>(parent());
        if (watched == dialog && event->type() == QEvent::EnterWhatsThisMode) {
            // Qt has already switched to what's-this mode; left on, the next click would ask for a
            // hint instead of acting.
            QWhatsThis::leaveWhatsThisMode();
            if (dialog->isVisible() && request_)
                request_();
            return true;
        }
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1 &&
            request_) {
            request_();
            return true;
        }
        return false;
    }

private:
    std::function<void()> request_;
};

}  // namespace

void ShowHelpPage(QWidget* parent, const QString& caption, const QString& page, int language)
{
    const QString file = ProgramDir() + QStringLiteral("help/") + page + QStringLiteral(".html");
    if (QFile::exists(file))
        QDesktopServices::openUrl(QUrl::fromLocalFile(file));
    else
        showMessage(parent, caption,
                    Tr3(language, "Die Hilfe ist nicht installiert.", "The help is not installed.",
                        "L’aide n’est pas installée."));
}

void InstallHelpButton(QWidget* dialog, std::function<void()> request)
{
    dialog->setWindowFlag(Qt::WindowContextHelpButtonHint, true);
    dialog->installEventFilter(new HelpFilter(dialog, std::move(request)));
}

QString HelpPageOf(int topic) { return topic > 0 ? QString::number(topic) : QStringLiteral("index"); }

void RequestHelpTopic(QObject* mainWindow, int topic)
{
    if (!mainWindow)
        return;
    // sendEvent returns only after delivery, so the event may live on the stack.
    THelpTopicEvent e(topic);
    QCoreApplication::sendEvent(mainWindow, &e);
}

}  // namespace pf::ui
