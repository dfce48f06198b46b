// Platiq: the board layout editor.
#include "platiq/cam/ui/cam_commands.h"
#include "platiq/cam/ui/gerber_import_commands.h"
#include "platiq/cam/ui/print_commands.h"
#include "platiq/editor/form1.h"
#include "platiq/panels/component_panels.h"
#include "platiq/panels/dialog_wiring.h"
#include "platiq/panels/generator_wiring.h"
#include "platiq/panels/grid_wiring.h"
#include "platiq/panels/side_panels.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Platiq 6.0"));
    plq::TForm1 form;
    plq::AttachPrintCommands(form);
    plq::AttachCamCommands(form);
    plq::AttachGerberImport(form);
    const auto dialogs = plq::AttachDialogs(form);
    const auto generators = plq::AttachGenerators(form);
    // The side-panel layout takes the panel toggles over from the panels.
    const auto componentPanels = plq::AttachComponentPanels(form);
    const auto sidePanels = plq::AttachSidePanels(form);
    plq::AttachGridAndPhotoView(form);
    form.CommandLine = QApplication::arguments().mid(1);
    form.show();
    return QApplication::exec();
}
