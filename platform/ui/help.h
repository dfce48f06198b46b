#pragma once
// The programs' help: HTML pages in the "help" folder of the program folder,
// opened with the desktop's browser.
#include <QEvent>
#include <QString>

#include <functional>

class QWidget;

namespace pf::ui {

// Opens help/<page>.html of the program folder; when it is not there, says
// in a message box titled `caption` that the help is not installed.
void ShowHelpPage(QWidget* parent, const QString& caption, const QString& page, int language);

// The frame's help button and F1 of a dialog call `request` in place of
// Qt's what's-this mode.
void InstallHelpButton(QWidget* dialog, std::function<void()> request);

// The help page of a topic number; topic 0 is the table of contents.
QString HelpPageOf(int topic);

// A dialog asks the main window to open the help at a topic by sending it
// this event (the number dialogs have always used for the request).
class THelpTopicEvent : public QEvent {
public:
    static constexpr QEvent::Type EventType = QEvent::Type(1025);
    explicit THelpTopicEvent(int topic) : QEvent(EventType), Topic(topic) {}
    int Topic;
};
// Sends the request to `mainWindow` (nothing without one).
void RequestHelpTopic(QObject* mainWindow, int topic);

}  // namespace pf::ui
