#include "platiq/cam/ui/cam_commands.h"

#include "platform/errors.h"
#include "platform/ini_file.h"
#include "platform/language.h"
#include "platform/ui/help.h"
#include "platform/ui/message_box.h"
#include "platiq/cam/excellon.h"
#include "platiq/cam/ui/gerb_dlg.h"
#include "platiq/cam/ui/loch_dlg.h"
#include "platiq/editor/form1.h"
#include "platiq/editor/settings_file.h"
#include "platiq/model/platine.h"
#include "platiq/model/view_state.h"

#include <QFileInfo>

namespace plq {

namespace {

const QString Caption = QStringLiteral("Platiq");

}  // namespace

TCamCommands::TCamCommands(TForm1& form) : QObject(&form), Chooser(&dialogChooser_), form_(form)
{
    RunModal = [](QDialog& d) { return d.exec(); };
    auto help = [&form](int topic) { pf::ui::ShowHelpPage(&form, Caption, QString::number(topic), G.Language); };
    GerberDlg = new TGerberDlg(&form.SettingsIni(), &form.Settings(), &form);
    GerberDlg->OnHelpRequest = help;
    LochDlg = new TLochDlg(&form.SettingsIni(), &form);
    LochDlg->OnHelpRequest = help;
    form.SetCommand(QStringLiteral("GerberFormat1"), [this] { Gerber274Xerzeugen1Click(); });
    form.SetCommand(QStringLiteral("BohrDatenExcellon1"), [this] { Bohrdaten1Click(); });
    form.SetCommand(QStringLiteral("BohrungenAuflisten1"), [this] { BohrungenAuflisten1Click(); });
    form.SettingsSaveHooks.push_back([this] { SaveSettings(); });
}

void TCamCommands::SaveSettings()
{
    GerberDlg->SaveSettings();
    LochDlg->SaveSettings(form_.SettingsIni());
}

void TCamCommands::WarnDrillsOnSilkscreen()
{
    const QString warning = SilkscreenDrillWarning(G.Language);
    if (!warning.isEmpty())
        pf::ui::showMessage(&form_, Caption, warning, pf::ui::MsgIcon::Information);
}

void TCamCommands::Gerber274Xerzeugen1Click()
{
    form_.SelectStandardTool();
    form_.EraseOverlays();
    GerberDlg->ProjectFileName = Project.FileName;
    RunModal(*GerberDlg);
    form_.InvalidateBoardView();
}

void TCamCommands::Bohrdaten1Click()
{
    form_.SelectStandardTool();
    form_.EraseOverlays();
    WarnDrillsOnSilkscreen();
    if (RunModal(*LochDlg) != QDialog::Accepted)
        return;
    const TPlqSettings& s = form_.Settings();
    TFileDialogRequest request;
    request.Caption = pf::Tr3(G.Language, "Bohrdaten speichern", "Save drill data", "Enregistrer les données de perçage");
    request.Folder = s.LastDirs[s.EqualDir ? FolderLayout : FolderGerber];
    request.FileName = Project.FileName.isEmpty() ? QString()
                                                  : QFileInfo(Project.FileName).completeBaseName() + QStringLiteral(".drl");
    request.Filter = QStringLiteral("Excellon (*.drl *.txt)");
    request.DefaultSuffix = QStringLiteral("drl");
    const QString path = Chooser->SaveFileName(&form_, request);
    if (path.isEmpty())
        return;
    try {
        WriteExcellonFile(path, LochDlg->Options());
    } catch (const pf::Error& e) {
        pf::ui::showMessage(&form_, Caption, e.message(), pf::ui::MsgIcon::Error);
        return;
    }
    form_.Settings().LastDirs[s.EqualDir ? FolderLayout : FolderGerber] = QFileInfo(path).absolutePath();
}

void TCamCommands::BohrungenAuflisten1Click()
{
    form_.EraseOverlays();
    WarnDrillsOnSilkscreen();
    TBohrInfoDlg dlg(&form_);
    dlg.OnFill = FillDrillList;
    FillDrillList(dlg);
    RunModal(dlg);
}

TCamCommands* AttachCamCommands(TForm1& form) { return new TCamCommands(form); }

}  // namespace plq
