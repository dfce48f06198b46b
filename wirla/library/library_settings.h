#pragma once
// The settings dialog's library page and the library panel: choosing an
// entry there shows its folder in the panel, the library manager works on
// the same entries, and the panel's "Libraries..." opens that page.
namespace wirla {

class TForm1;

// After AttachLibraryPanel and RegisterSettingsDialogs.
void ConnectLibrarySettings(TForm1& form);

}  // namespace wirla
