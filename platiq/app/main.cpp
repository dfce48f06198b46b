// Platiq: the board layout editor.
#include "platiq/app/attach_all.h"
#include "platiq/editor/form1.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Platiq 6.0"));
    plq::TForm1 form;
    // Declared after the form, so it is destroyed first, while the form still exists.
    const auto commands = plq::AttachAll(form);
    // Drops the program's own name.
    form.CommandLine = QApplication::arguments().mid(1);
    form.show();
    return QApplication::exec();
}
