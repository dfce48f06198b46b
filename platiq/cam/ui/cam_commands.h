#pragma once
// The main window's manufacturing commands: the Gerber export
// ("GerberFormat1"), the drill data ("BohrDatenExcellon1") and the drill list
// ("BohrungenAuflisten1"). The dialogs live as long as the window and store
// their settings when it writes its own.
#include "platiq/editor/file_chooser.h"

#include <QObject>

#include <functional>

class QDialog;

namespace plq {

class TForm1;
class TGerberDlg;
class TLochDlg;

class TCamCommands : public QObject {
public:
    explicit TCamCommands(TForm1& form);

    TGerberDlg* GerberDlg;
    TLochDlg* LochDlg;
    // Asks for the drill file's name; tests answer in place of the dialog.
    TFileChooser* Chooser;
    // Shows a dialog modally; tests look at it and close it instead.
    std::function<int(QDialog&)> RunModal;

    void Gerber274Xerzeugen1Click();
    void Bohrdaten1Click();
    void BohrungenAuflisten1Click();
    void SaveSettings();

private:
    void WarnDrillsOnSilkscreen();

    TForm1& form_;
    TDialogFileChooser dialogChooser_;
};

TCamCommands* AttachCamCommands(TForm1& form);

}  // namespace plq
