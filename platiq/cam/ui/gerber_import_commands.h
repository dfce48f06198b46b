#pragma once
// The main window's Gerber import: the import dialog, created once and kept,
// behind the command "GerberImportieren1".
#include <QObject>

#include <functional>

namespace plq {

class TForm1;
class TGerberImport_Dlg;

class TGerberImportCommands : public QObject {
public:
    explicit TGerberImportCommands(TForm1& form);

    TGerberImport_Dlg* GerberImport_Dlg;
    // Shows the dialog modally and returns its result; tests answer in place
    // of the user.
    std::function<int(TGerberImport_Dlg&)> RunModal;

    // The whole command: the dialog, then the files onto a new board
    // "XGerber" or the emptied current board, joined and fitted.
    void RunGerberImport();
    // After the dialog closed with OK (tests call it directly).
    void ImportChosenFiles();

private:
    TForm1& form_;
};

// The dialog's preview callback: the slots' elements fitted into the
// preview, the layer of the slot being chosen on top, and the size label.
void PreviewGerberImport(TGerberImport_Dlg& dlg);

// Owned by the window.
TGerberImportCommands* AttachGerberImport(TForm1& form);

}  // namespace plq
