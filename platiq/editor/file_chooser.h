#pragma once
// The open and save dialogs of the main window's file commands, behind an
// interface so that the commands can run without a real dialog.
#include <QString>

class QWidget;

namespace plq {

struct TFileDialogRequest {
    QString Caption;
    QString Folder;     // start folder; empty: the dialog's own choice
    QString FileName;   // proposed name (save dialog)
    QString Filter;     // in Qt's form
    QString DefaultSuffix;  // without the dot
    // The save dialog asks before an existing file is chosen; off where the
    // chosen name only names other files (which are confirmed one by one).
    bool ConfirmOverwrite = true;
};

class TFileChooser {
public:
    virtual ~TFileChooser() = default;
    // The chosen path, or empty when the user cancelled. The open dialog
    // accepts only existing files; the save dialog asks before overwriting.
    virtual QString OpenFileName(QWidget* parent, const TFileDialogRequest& request) = 0;
    virtual QString SaveFileName(QWidget* parent, const TFileDialogRequest& request) = 0;
};

// The desktop's file dialogs.
class TDialogFileChooser : public TFileChooser {
public:
    QString OpenFileName(QWidget* parent, const TFileDialogRequest& request) override;
    QString SaveFileName(QWidget* parent, const TFileDialogRequest& request) override;
};

}  // namespace plq
