#pragma once
// The settings dialog and the main window: filling the dialog from the
// program-wide settings, the current page and the main window's own lists,
// and taking every value back after OK with its consequences. The text
// dialog's "Definieren..." buttons open the same dialog at the text-constant
// or user-variable page; both ways take the two lists back through one
// function, so a user-variable edit always marks the document and refreshes
// the placeholders.
//
// What belongs to other parts of the main window (rulers, status glyphs, the
// grid and scale labels, the library panel) is reached through the hooks;
// a hook left empty is skipped.
#include "wirla/dialogs/settings_dialog.h"

#include <QObject>

#include <functional>

namespace wirla {

class TForm1;

class TSettingsTransfer : public QObject {
    Q_OBJECT
public:
    explicit TSettingsTransfer(TForm1& form);

    // Made when first asked for.
    TOptionsDlg& Dialog();

    // Shows the dialog modally; returns QDialog::Accepted or Rejected. Tests replace it.
    std::function<int(TOptionsDlg&)> ExecDialog;

    // ---- hooks
    // Makes library folder entry `index` current, chooses its first library and loads it.
    std::function<void(int index)> OnSelectLibraryFolder;
    // The entries were edited (the dialog works on Settings.LibraryFolders).
    std::function<void()> OnLibraryFoldersEdited;
    // The library manager on Settings.LibraryFolders.
    std::function<void()> OnManageLibraries;
    std::function<void()> OnShowRulers;
    std::function<void()> OnRepaintRulers;
    std::function<void()> OnStatusGlyphs;
    std::function<void()> OnGridLabel;
    std::function<void()> OnScaleLabels;
    std::function<void()> OnRepaintLibrary;
    // Re-expands the placeholder texts; identifier labels too when asked.
    // Unset: every text holding a placeholder is set again, which runs the
    // pages' expansion.
    std::function<void(bool identifierLabels)> OnRefreshPlaceholderTexts;
    // The help of a topic; unset: help/<topic>.html.
    std::function<void(int topic)> OnHelpTopic;

    // PageIndex -1 keeps the page shown last. True after OK.
    bool ShowOptionsDialog(int pageIndex);
    // The text dialog's way in: page 4 (text constants) or 5 (user
    // variables), nothing else filled or taken back. OK takes both lists
    // back (the constants saved); Cancel leaves them as they were.
    void EditTextLists(int page);

    // ---- callbacks of the dialog
    void OptionsLibraryFolderChosen();
    void ApplyDimensionStyleNow();

    // ---- consequences
    void RefreshTextFrames();
    void RefreshPlaceholderTexts(bool identifierLabels);

private:
    void fill();
    void takeBack();
    void fillTextLists();
    // The text constants stored, the user variables taken over when edited.
    void takeTextLists(bool userVarsEdited);
    void takeScale();
    void keepActiveEntry();

    TForm1& form_;
    TOptionsDlg* dialog_ = nullptr;
    // The folder of the current library entry: removing other entries moves it in the list.
    QString activePath_;
};

// The transfer of a main window, made on first use (the dialog lives as
// long as the window).
TSettingsTransfer& SettingsTransfer(TForm1& form);

// Every dimension of the list, also inside groups, takes the style and the
// style's font for its value and tolerance texts.
void ApplyDimensionStyle(TElementList& list, const TDimensionStyle& style);

// The settings dialog, the dimension dialog, the main-window command
// "Grundeinstellungen1" and the window's ShowOptionsPage (the grid button,
// the scale labels).
void RegisterSettingsDialogs(TForm1& form);

}  // namespace wirla
