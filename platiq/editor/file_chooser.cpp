/*
 * Both public calls share one helper, which builds a modal Qt dialog from the request and returns
 * the first chosen path with forward slashes, or an empty string when the user cancels.
 */
#include "platiq/editor/file_chooser.h"

#include <QDir>
#include <QFileDialog>

namespace plq {

namespace {

QString Run(QWidget* parent, const TFileDialogRequest& r, QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(parent, r.Caption, r.Folder, r.Filter);
    dialog.setAcceptMode(mode);
    // A save name may be new, so AnyFile is needed there; ExistingFile would refuse it.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!r.DefaultSuffix.isEmpty())
        dialog.setDefaultSuffix(r.DefaultSuffix);
    if (!r.FileName.isEmpty())
        dialog.selectFile(r.FileName);
    // Qt's option is the negative of the request's flag, hence the inversion.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !r.ConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return QDir::fromNativeSeparators(dialog.selectedFiles().first());
}

}  // namespace

QString TDialogFileChooser::OpenFileName(QWidget* parent, const TFileDialogRequest& request)
{
    return Run(parent, request, QFileDialog::AcceptOpen);
}

QString TDialogFileChooser::SaveFileName(QWidget* parent, const TFileDialogRequest& request)
{
    return Run(parent, request, QFileDialog::AcceptSave);
}

}  // namespace plq
