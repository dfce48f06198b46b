#pragma once
// The main window's print, export and clipboard commands, and the single-
// page and form-sheet commands, attached by name:
// (the tool button and the tab pop-up's items run the same names)
//   "Drucken1"                      the print preview of the document's pages
//   "BitmapExport1"                 graphics export of the current page
//   "Zwischenablage1"               the page (or selection) as a picture on the clipboard
//   "Blattspeichernunter1", "Blattladen1"          single pages
//   "Hintergrundspeichern1", "Hintergrundladen1", "Formblattentfernen1"
//                                   form sheets
//   "Explorer1"                     the templates folder
//   "Blatteinrichten1"              the page set-up of the current page
#include "wirla/output/graphics_export.h"

#include <QObject>

#include <functional>
#include <optional>

class QDialog;

namespace wirla {

class TDruckVorschau;
class TExportDlg;
class TForm1;

class TPrintExportCommands : public QObject {
    Q_OBJECT
public:
    explicit TPrintExportCommands(TForm1& form);

    void PrintCommand();
    void ExportCommand();
    void ClipboardCommand();

    // The preview, made at the first print and kept for the whole run.
    TDruckVorschau& Preview();
    TExportDlg& ExportDialog();

    // How modal dialogs run (tests answer in their place).
    std::function<int(QDialog&)> RunModal;
    // The export file: folder, proposed name, filter, default suffix; empty is Cancel.
    std::function<QString(const QString& folder, const QString& name, const QString& filter, const QString& suffix)>
        ChooseExportFile;
    // The clipboard choice: (dpi, selection only), none for Cancel.
    std::function<std::optional<std::pair<int, bool>>(bool hasSelection)> ChooseClipboard;

private:
    void help(int topic);
    TForm1& form_;
    TDruckVorschau* preview_ = nullptr;
    TExportDlg* export_ = nullptr;
};

// Attaches the commands above to the main window; the object lives with it.
TPrintExportCommands* AttachPrintAndExport(TForm1& form);

}  // namespace wirla
