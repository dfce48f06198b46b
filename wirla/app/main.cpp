// Wirla: the schematic editor.
#include "wirla/editor/form1.h"
#include "wirla/library/library_panel.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Wirla 7.0"));
    wirla::TForm1 form;
    form.CommandLine = QApplication::arguments().mid(1);
    wirla::AttachLibraryPanel(form);
    form.show();
    return QApplication::exec();
}
