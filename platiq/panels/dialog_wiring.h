#pragma once
// Attaches the dialogs of this library to the main window: the commands
// "Info2" (about box), "InternetUpdate1" and "TB_Update" (updater),
// "Projektinfo1" and "TB_Info" (project information), "SB_LayerInfo" (layer
// legend) and "R_Hinzufuegen" (a user grid), the start-up update check, and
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

}  // namespace plq
