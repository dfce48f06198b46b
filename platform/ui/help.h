#pragma once
// The programs' help: HTML pages in the "help" folder of the program folder,
// opened with the desktop's browser.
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

}  // namespace pf::ui
