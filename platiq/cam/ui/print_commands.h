#pragma once
// The main window's print commands: printing the current board through the
// print dialog (with the page callback that maps the board onto the printer
// or a PDF page) and the printer set-up. The program creates them once and
// they attach themselves to "Drucken1", "TB_Print" and "Druckereinrichten1".
#include "platiq/cam/print_options.h"
#include "platiq/editor/file_chooser.h"

#include <QObject>
#include <QStringList>

#include <functional>

namespace plq {

class TForm1;
class TPrint_Dlg;

class TPrintCommands : public QObject {
public:
    // Creates the print dialog (living as long as the window) with the
    // calibration of the settings file.
    explicit TPrintCommands(TForm1& form);

    TPrint_Dlg* Print_Dlg;

    // Drucken1 and TB_Print.
    void SB_PrintClick();
    // The print dialog's print callback.
    void PrintPage();
    void Druckereinrichten1Click();

    // The installed printers' names; tests pretend.
    std::function<QStringList()> PrinterNames;
    // Asks for the PDF file while there is no printer.
    TFileChooser* Chooser;

private:
    TForm1& form_;
    TDialogFileChooser dialogChooser_;
};

// The print commands of the main window, owned by it.
TPrintCommands* AttachPrintCommands(TForm1& form);

}  // namespace plq
