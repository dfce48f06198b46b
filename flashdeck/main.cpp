/*
 * Shows the main window and returns the event loop's result as exit code.
 */
#include "flashdeck/form1.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Flashdeck"));
    flashdeck::Form1 form;
    form.show();
    return app.exec();
}
