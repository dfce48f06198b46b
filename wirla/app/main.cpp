// Wirla: the schematic editor.
#include "wirla/window/form1.h"
#include "wirla/app/attach_all.h"

#include <QApplication>

// Starts Qt, gives the window the arguments after the program name, attaches its commands before
// showing it, then runs events.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Wirla 7.0"));
    wirla::TForm1 form;
    form.CommandLine = QApplication::arguments().mid(1);
    wirla::AttachAll(form);
    form.show();
    return QApplication::exec();
}
