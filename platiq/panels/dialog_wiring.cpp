/*
 * Creates the new-board, settings, value-entry and progress dialogs, and binds named commands of
 * the main window to dialogs, the updater and the picture export. TWiring registers everything in
 * its constructor; its destructor withdraws the panel services that are still its own and then
 * deletes its dialogs. ExportBoardBitmap leads from the options through the file chooser to the
 * writer, and RunInternetUpdate serves both the menu command and the start-up check. Most handlers
 * hold the form by reference, so they must not be called after the window is gone.
 */
#include "platiq/panels/dialog_wiring.h"

#include "platform/folders.h"
#include "platform/language.h"
#include "platform/ui/help.h"
#include "platiq/cam/bitmap_export.h"
#include "platiq/editor/file_chooser.h"
#include "platiq/editor/form1.h"
#include "platiq/editor/settings_file.h"
#include "platiq/model/platine.h"
#include "platiq/panels/exp_dlg.h"
#include "platform/errors.h"
#include "platform/ui/message_box.h"
#include "platiq/model/panel_services.h"
#include "platiq/model/view_state.h"
#include "platiq/panels/fortschritt_dlg.h"
#include "platiq/panels/layer_info2.h"
#include "platiq/panels/neu_dlg.h"
#include "platiq/panels/options_dlg.h"
#include "platiq/panels/projekt_info_dlg.h"
#include "shared/info_dlg.h"
#include "shared/iupdater.h"
#include "shared/wert_eingabe_dlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QPointer>

namespace plq {

namespace {

const QString Program = QStringLiteral("Platiq");

// The language is read when help is opened, not when the callback is made, so a later change of
// language takes effect.
std::function<void(int)> HelpFor(TForm1& form)
{
    return [&form](int topic) { pf::ui::ShowHelpPage(&form, Program, QString::number(topic), G.Language); };
}

class TValueEntryService : public TValueEntryDialog {
public:
    explicit TValueEntryService(QWidget* parent) : dialog_(new shared::TWertEingabeDlg(G.Language, Program, parent)) {}
    // The parent window may have deleted the dialog already; the QPointer is then null and the
    // delete does nothing.
    ~TValueEntryService() override { delete dialog_.data(); }

    // Writes value only when the dialog is accepted, so after Cancel the caller keeps its own
    // number. Returns 1 for accepted and 0 otherwise.
    int AskValue(const QString& caption, double start, double minimum, double maximum, double& value) override
    {
        const int result = dialog_->AskValue(caption, start, minimum, maximum);
        if (result == QDialog::Accepted)
            value = dialog_->Value;
        return result == QDialog::Accepted ? 1 : 0;
    }

private:
    QPointer<shared::TWertEingabeDlg> dialog_;
};

class TWiring : public TDialogWiring {
public:
    explicit TWiring(TForm1& form) : form_(&form), valueEntry_(&form)
    {
        newBoard_ = new TNeuDlg(&form);
        newBoard_->OnHelpRequest = HelpFor(form);
        options_ = new TOptionsDlg(&form);
        options_->OnHelpRequest = HelpFor(form);
        ApplyCrosshairSettings(form);
        TPanelServices services = GetPanelServices();
        services.NewBoard = newBoard_;
        // Both pointers are tested at each call, since the form or the dialog can be gone while a
        // copy of this callback still exists.
        services.OpenOptions = [this](int page) {
            if (form_ && options_)
                OpenOptionsDialog(*form_, *options_, page);
        };
        // A callback holding a lambda cannot be compared with another, so the destructor needs
        // this separate note of who set OpenOptions.
        optionsOwner_ = this;
        progress_ = new TFortschrittDlg(&form);
        services.Progress = progress_;
        // Points into this object, which is why the destructor has to withdraw it.
        services.ValueEntry = &valueEntry_;
        SetPanelServices(services);

        form.SetCommand(QStringLiteral("Info2"), [&form] {
            form.EraseOverlays();
            shared::TInfoDlg box(G.Language, &form);
            box.LoadTitle(pf::ProgramDir() + QStringLiteral("TITEL.BMP"));
            box.exec();
        });
        // Both names run the same action; false means that the user asked, so the window opens
        // even when nothing newer exists.
        for (const char* name : {"InternetUpdate1", "TB_Update"})
            form.SetCommand(QString::fromLatin1(name), [&form] { RunInternetUpdate(form, false); });
        for (const char* name : {"Projektinfo1", "TB_Info"})
            form.SetCommand(QString::fromLatin1(name), [&form] {
                // The caption is rebuilt only when the dialog reports true.
                if (ShowProjectInfo(&form, HelpFor(form)))
                    form.UpdateCaption();
            });
        form.SetCommand(QStringLiteral("SB_LayerInfo"), [&form] {
            TLayerInfo legend(&form);
            legend.OnHelpRequest = HelpFor(form);
            legend.exec();
        });
        const std::pair<const char*, int> optionPages[] = {
            {"Grundeinstellungen1", 0}, {"Arbeitsverzeichnisse1", 2}, {"Autospeichern1", 8}};
        // Goes through the service, so the dialog registered last opens. The capture is written
        // page = page because C++17 does not let a lambda capture a structured binding directly.
        for (const auto& [name, page] : optionPages)
            form.SetCommand(QString::fromLatin1(name), [this, page = page] { GetPanelServices().OpenOptions(page); });
        // The numbers are the kinds ExportBoardBitmap takes: 0 for BMP, 1 for GIF and 2 for JPG.
        const std::pair<const char*, int> exports[] = {{"N1", 0}, {"GIFExport1", 1}, {"JPGjpg1", 2}};
        for (const auto& [name, kind] : exports)
            form.SetCommand(QString::fromLatin1(name), [&form, kind = kind] { ExportBoardBitmap(form, kind); });
        form.StartupUpdateCheck = [&form] { RunInternetUpdate(form, true); };
        form.UpdateCommandStates();
    }

    ~TWiring() override
    {
        // The services are withdrawn before the dialogs are deleted, so that nobody can fetch a
        // pointer to a deleted dialog.
        TPanelServices services = GetPanelServices();
        if (services.NewBoard == newBoard_)
            services.NewBoard = nullptr;
        if (services.ValueEntry == &valueEntry_)
            services.ValueEntry = nullptr;
        if (optionsOwner_ == this) {
            services.OpenOptions = nullptr;
            optionsOwner_ = nullptr;
        }
        if (services.Progress == progress_.data())
            services.Progress = nullptr;
        SetPanelServices(services);
        if (form_)
            form_->StartupUpdateCheck = nullptr;
        // Dialogs that went with the window are null here, and deleting null has no effect.
        delete newBoard_.data();
        delete options_.data();
        delete progress_.data();
    }

private:
    QPointer<TForm1> form_;
    QPointer<TNeuDlg> newBoard_;
    QPointer<TOptionsDlg> options_;
    // The service is this object's while it registered it last.
    static inline TWiring* optionsOwner_ = nullptr;
    QPointer<TFortschrittDlg> progress_;
    TValueEntryService valueEntry_;
};

}  // namespace

std::unique_ptr<TDialogWiring> AttachDialogs(TForm1& form) { return std::make_unique<TWiring>(form); }

void ExportBoardBitmap(TForm1& form, int kind)
{
    // A project without boards has nothing to export, so not even the options appear.
    if (Project.Platinen.empty())
        return;
    const TBitmapExportChoice choice = ShowBitmapExportOptions(&form, kind, HelpFor(form));
    if (!choice.Ok)
        return;
    const QString suffix = BitmapExportSuffix(kind);
    TFileDialogRequest request;
    request.Folder = form.Settings().LastDirs[FolderBitmap];
    // Drops only the last extension: "a.b.c" proposes "a.b".
    request.FileName = QFileInfo(Project.FileName).completeBaseName();
    // A suffix of "gif" gives the filter "GIF (*.gif)".
    request.Filter = suffix.toUpper() + QStringLiteral(" (*.") + suffix + QLatin1Char(')');
    request.DefaultSuffix = suffix;
    const QString path = form.FileChooser()->SaveFileName(&form, request);
    // An empty path means that no file was chosen.
    if (path.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        WriteBitmapExport(path, kind, choice.PixelWidth, choice.PixelHeight, choice.Colour, choice.Dpi);
        QApplication::restoreOverrideCursor();
    } catch (const pf::Error& e) {
        // Restored before the message box, which would otherwise appear under the wait cursor.
        QApplication::restoreOverrideCursor();
        pf::ui::showMessage(&form, Program, e.message(), pf::ui::MsgIcon::Error);
        return;
    }
    // Reached only after the picture was written, so a cancelled or failed export keeps the old
    // folder.
    form.Settings().LastDirs[FolderBitmap] = QFileInfo(path).absolutePath();
}

// Does not test the AutoUpdate setting before a start-up check; the caller decides whether to run
// one.
void RunInternetUpdate(TForm1& form, bool startupCheck)
{
    shared::TIUpdater updater(shared::ReadUpdaterSettings(form.SettingsIni()), G.Language, &form);
    updater.UpdateFileName = QStringLiteral("Platiq60(Update).exe");
    updater.cb_Auto->show();
    updater.cb_Auto->setChecked(form.Settings().AutoUpdate);
    if (startupCheck) {
        // With nothing newer the start-up check ends here, before a window is shown and with the
        // setting untouched.
        if (!updater.IsUpdateNewer())
            return;
        // Runs the search button's handler directly, before the window opens.
        updater.B_SucheUpdatesClick();
    }
    updater.exec();
    // Taken over however the window was closed, since the result of exec is not looked at.
    form.Settings().AutoUpdate = updater.cb_Auto->isChecked();
}

}  // namespace plq
