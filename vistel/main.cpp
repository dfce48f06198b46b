// Vistel, the serial graphics terminal.
#include "vistel/terminal_window.h"

#include <QApplication>

// Widgets need the application object, so it is built before the window; exec() then runs until
// the application quits.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Kelmora"));
    QCoreApplication::setApplicationName(QStringLiteral("Vistel"));
    vistel::TerminalWindow window;
    window.show();
    return app.exec();
}
