#pragma once
// Help by topic number: the page help/<topic>.html of the program folder,
// opened in the desktop's browser.
#include <QString>

#include <functional>

class QWidget;

namespace pf::ui {

// The frame's help button and F1 of a dialog call `request` in place of
// Qt's what's-this mode.
void InstallHelpButton(QWidget* dialog, std::function<void()> request);

// Opens the topic's page; when it is not installed, a message box titled
// `caption` says so in the language (0 German, 1 English, 2 French).
void OpenHelpTopic(QWidget* parent, int topic, const QString& caption, int language);

}  // namespace pf::ui
