// Platiq: the board layout editor.
#include "platiq/cam/ui/gerber_import_commands.h"
#include "platiq/cam/ui/print_commands.h"
#include "platiq/editor/form1.h"
#include "platiq/panels/dialog_wiring.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Platiq 6.0"));
    plq::TForm1 form;
    plq::AttachPrintCommands(form);
    plq::AttachGerberImport(form);
    const auto dialogs = plq::AttachDialogs(form);
    form.CommandLine = QApplication::arguments().mid(1);
    form.show();
    return QApplication::exec();
}
