#pragma once
// Attaches the dialogs of this library to the main window: the commands
// "Info2" (about box), "InternetUpdate1" and "TB_Update" (updater),
// "Projektinfo1" and "TB_Info" (project information), "Grundeinstellungen1",
// "Arbeitsverzeichnisse1" and "Autospeichern1" (the settings dialog, also
// reachable as the OpenOptions service), "SB_LayerInfo" (layer
// legend), "N1", "GIFExport1" and "JPGjpg1"
// (the board as a picture), the start-up update check, and
// the new-board and value-entry dialogs and the progress window in the panel
// services. The program keeps the returned object as long as the window;
// destroying it takes the registrations back.
#include <memory>

namespace plq {

class TForm1;

class TDialogWiring {
public:
    virtual ~TDialogWiring() = default;
};

std::unique_ptr<TDialogWiring> AttachDialogs(TForm1& form);

// The board editor's update command, also run at start-up when automatic
// notification is on (then shown only when a newer update exists).
void RunInternetUpdate(TForm1& form, bool startupCheck);

// The board as a BMP (0), GIF (1) or JPG (2) picture: export options, file
// name, then the picture of the size the options estimated.
void ExportBoardBitmap(TForm1& form, int kind);

}  // namespace plq
