/*
 * Connects the window's menu commands for drill, Gerber and milling output to their dialogs and to
 * the functions that write the files. A command runs its dialog modally, takes the options from
 * it, asks for a file name where one is needed and passes both on; pf::Error ends in a message
 * box. Milling also leaves its computed paths in the shared MillingPaths, which the board view
 * paints through a hook set here, with ContourOffset as the tool-width pen. That hook, the panel
 * and the paths have to change together: paths are released before a new run or another project,
 * and the panel is shown only while paths exist.
 */
#include "platiq/cam/ui/cam_commands.h"

#include "platform/errors.h"
#include "platform/ini_file.h"
#include "platform/language.h"
#include "platform/ui/help.h"
#include "platform/ui/message_box.h"
#include "platiq/cam/excellon.h"
#include "platiq/cam/gerber_export.h"
#include "platiq/cam/hpgl_program.h"
#include "platiq/cam/ui/gerb_dlg.h"
#include "platiq/cam/ui/loch_dlg.h"
#include "platiq/cam/ui/umriss_dlg.h"
#include "platiq/cam/ui/vektor_anzeige.h"
#include "platform/canvas.h"
#include "platform/ui/input_guard.h"
#include "platiq/model/board_paint.h"
#include "platiq/editor/form1.h"
#include "platiq/editor/form1_texts.h"
#include "platiq/editor/settings_file.h"
#include "platiq/model/platine.h"
#include "platiq/model/view_state.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QToolBar>

namespace plq {

namespace {

const QString Caption = QStringLiteral("Platiq");

}  // namespace

// Dialogs, panel and this object itself are children of the form, so Qt's parent ownership deletes
// them. The lambdas stored in the form and in the global hooks hold plain references to this
// object and the form.
TCamCommands::TCamCommands(TForm1& form) : QObject(&form), Chooser(&dialogChooser_), form_(form)
{
    setObjectName(QStringLiteral("CamCommands"));
    RunModal = [](QDialog& d) { return d.exec(); };
    auto help = [&form](int topic) { pf::ui::ShowHelpPage(&form, Caption, QString::number(topic), G.Language); };
    GerberDlg = new TGerberDlg(&form.SettingsIni(), &form.Settings(), &form);
    GerberDlg->OnHelpRequest = help;
    LochDlg = new TLochDlg(&form.SettingsIni(), &form);
    LochDlg->OnHelpRequest = help;
    UmrissDlg = new TUmrissDlg(&form.SettingsIni(), &form);
    UmrissDlg->OnHelpRequest = help;
    F_VAnzeige = new TF_VAnzeige(&form);
    P_Umriss = new QToolBar(&form);
    P_Umriss->setObjectName(QStringLiteral("P_Umriss"));
    P_Umriss->setWindowTitle(pf::Tr3(G.Language, "Frässpur", "Milling paths", "Rainure fraisage"));
    SB_UmrisseEntfernen = P_Umriss->addAction(
        MainText("SB_UmrisseEntfernen", TTextProp::Caption, G.Language),
        [this] { SB_UmrisseEntfernenClick(); });
    SB_UmrisseEntfernen->setObjectName(QStringLiteral("SB_UmrisseEntfernen"));
    SB_UmrissHaarlinie = P_Umriss->addAction(QString(), [this] { SB_UmrissHaarlinieClick(); });
    SB_UmrissHaarlinie->setObjectName(QStringLiteral("SB_UmrissHaarlinie"));
    SB_UmrissHaarlinie->setCheckable(true);
    // Has to match the initial value of Hairline, because the click handler flips the field and
    // then copies it to the button.
    SB_UmrissHaarlinie->setChecked(true);
    SB_UmrissHaarlinie->setText(pf::Tr3(G.Language, "Haarlinie", "Hairline", "Ligne fine"));
    form.addToolBar(Qt::TopToolBarArea, P_Umriss);
    P_Umriss->hide();
    BoardPaintHooks.DrawMillingPaths = [this](pf::Canvas& canvas) { DrawMillingPaths(canvas); };
    MillingPathsReleased = [&form] { form.InvalidateBoardView(); };
    // Another project's board has no paths.
    form.ProjectReadHooks.push_back([this] {
        P_Umriss->hide();
        FreeMillingPaths();
    });
    form.SetCommand(QStringLiteral("UmrissHPGLplt1"), [this] { UmrissHPGLplt1Click(); });
    form.SetCommand(QStringLiteral("GerberFormat1"), [this] { Gerber274Xerzeugen1Click(); });
    form.SetCommand(QStringLiteral("BohrDatenExcellon1"), [this] { Bohrdaten1Click(); });
    form.SetCommand(QStringLiteral("BohrungenAuflisten1"), [this] { BohrungenAuflisten1Click(); });
    form.SettingsSaveHooks.push_back([this] { SaveSettings(); });
}

// When the form deletes its children, its own TForm1 part is already gone. The hooks that lead
// back to it are therefore cleared first, and the paths are dropped directly.
TCamCommands::~TCamCommands()
{
    BoardPaintHooks.DrawMillingPaths = nullptr;
    MillingPathsReleased = nullptr;
    MillingPaths.reset();
}

void TCamCommands::SaveSettings()
{
    GerberDlg->SaveSettings();
    LochDlg->SaveSettings(form_.SettingsIni());
    UmrissDlg->SaveSettings(form_.SettingsIni());
}

// An empty text means there is nothing to warn about. The message only informs; both callers carry
// on afterwards.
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
    // The dialog outlives a project, so the name is handed over anew on each call.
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
    // With EqualDir set, the layout folder serves for this output too; otherwise the Gerber folder
    // is used. The same choice is made again when the folder is stored after writing.
    request.Folder = s.LastDirs[s.EqualDir ? FolderLayout : FolderGerber];
    // completeBaseName cuts at the last dot only, so a project "amp.v2.x" suggests "amp.v2.drl".
    // An unnamed project gives no suggestion.
    request.FileName = Project.FileName.isEmpty() ? QString()
                                                  : QFileInfo(Project.FileName).completeBaseName() + QStringLiteral(".drl");
    request.Filter = QtFileFilter(MainText("SaveDrillDlg", TTextProp::Filter, G.Language));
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
    // Reached only after a successful write; cancelling or a failed write keeps the remembered
    // folder.
    form_.Settings().LastDirs[s.EqualDir ? FolderLayout : FolderGerber] = QFileInfo(path).absolutePath();
}

void TCamCommands::BohrungenAuflisten1Click()
{
    form_.EraseOverlays();
    WarnDrillsOnSilkscreen();
    TBohrInfoDlg dlg(&form_);
    dlg.OnFill = FillDrillList;
    // Fills the list once before it is shown; the same function stays attached as OnFill for the
    // dialog's own use.
    FillDrillList(dlg);
    RunModal(dlg);
}

// Returns an empty string when the user cancels, which both callers take as "write nothing".
QString TCamCommands::AskHpglFileName()
{
    const TPlqSettings& s = form_.Settings();
    TFileDialogRequest request;
    request.Caption = UmrissDlg->windowTitle();
    request.Folder = s.LastDirs[s.EqualDir ? FolderLayout : FolderPLT];
    if (!Project.FileName.isEmpty())
        request.FileName = QFileInfo(Project.FileName).completeBaseName() + QStringLiteral(".plt");
    request.Filter = QStringLiteral("HPGL (*.plt)");
    request.DefaultSuffix = QStringLiteral("plt");
    // With separate files the name itself is not written.
    request.ConfirmOverwrite = !UmrissDlg->Options().SeparateFiles;
    return Chooser->SaveFileName(&form_, request);
}

void TCamCommands::RememberPltFolder(const QString& path)
{
    TPlqSettings& s = form_.Settings();
    s.LastDirs[s.EqualDir ? FolderLayout : FolderPLT] = QFileInfo(path).absolutePath();
}

// The two modes differ in when the name is asked: separate files need it before the work starts,
// while a single program is computed first and saved afterwards. Errors from either way meet in
// one handler, and the panel is then set up from whatever paths are present.
void TCamCommands::UmrissHPGLplt1Click()
{
    form_.SelectStandardTool();
    form_.EraseOverlays();
    if (RunModal(*UmrissDlg) != QDialog::Accepted)
        return;
    FreeMillingPaths();
    P_Umriss->hide();
    const TMillingOptions o = UmrissDlg->Options();
    const QStringList jobs = UmrissDlg->Jobs();
    const int l = G.Language;
    if ((o.MillTop && G.AutoMasse[0]) || (o.MillBottom && G.AutoMasse[2]))
        pf::ui::showMessage(&form_, pf::Tr3(l, "Umriss erstellen", "Isolation milling", "Isolation fraisage"),
                            MillingWarningGroundPlane(l), pf::ui::MsgIcon::Warning);
    form_.InvalidateBoardView();
    TMillingCallbacks callbacks;
    callbacks.ConfirmOverwrite = [this, l](const QString& path) {
        return pf::ui::ask(&form_, Caption, GerberOverwriteText(l, path), pf::ui::Ok | pf::ui::Cancel, pf::ui::Ok) ==
               pf::ui::Ok;
    };
    callbacks.FileWritten = [this](const QString& path) { RememberPltFolder(path); };
    try {
        if (o.SeparateFiles) {
            const QString name = AskHpglFileName();
            if (!name.isEmpty()) {
                QApplication::setOverrideCursor(Qt::WaitCursor);
                // The destructor restores the cursor on an exception as well, so the error message
                // appears with the normal one.
                struct Cursor {
                    ~Cursor() { QApplication::restoreOverrideCursor(); }
                } cursor;
                const pf::ui::TInputGuard guard;
                SaveHpglPerJob(name, o, jobs, l, F_VAnzeige, callbacks);
            }
        } else {
            QStringList program;
            {
                QApplication::setOverrideCursor(Qt::WaitCursor);
                struct Cursor {
                    ~Cursor() { QApplication::restoreOverrideCursor(); }
                } cursor;
                const pf::ui::TInputGuard guard;
                program = BuildMillingProgram(o, jobs, F_VAnzeige);
            }
            // Cancelling the name keeps the computed paths on show.
            const QString name = AskHpglFileName();
            if (!name.isEmpty())
                SaveHpgl(name, program, o, jobs, l, callbacks);
        }
    } catch (const pf::Error& e) {
        F_VAnzeige->ShowWindow(false);
        pf::ui::showMessage(&form_, Caption, e.message(), pf::ui::MsgIcon::Error);
    }
    // DrawMillingPaths uses this as its pen width, so it is set before the repaint is requested.
    // At 0 both line styles would look the same, hence the disabled button.
    ContourOffset = o.ToolWidth;
    form_.InvalidateBoardView();
    SB_UmrissHaarlinie->setEnabled(ContourOffset > 0);
    if (MillingPaths)
        P_Umriss->show();
}

void TCamCommands::SB_UmrisseEntfernenClick()
{
    P_Umriss->hide();
    form_.EraseOverlays();
    FreeMillingPaths();
}

void TCamCommands::SB_UmrissHaarlinieClick()
{
    // The click has already toggled the checkable action; setting it from the field keeps the two
    // in step. setChecked does not emit triggered, so this handler is not entered again.
    Hairline = !Hairline;
    SB_UmrissHaarlinie->setChecked(Hairline);
    form_.InvalidateBoardView();
}

// Called from the board view's painting through the hook, and does nothing without paths. Node
// coordinates are passed on unscaled, so the view mapping must be applied first.
void TCamCommands::DrawMillingPaths(pf::Canvas& canvas) const
{
    if (!MillingPaths)
        return;
    ApplyBoardViewMapping(canvas);
    pf::Pen pen;
    pen.width = Hairline ? 0 : ContourOffset;
    for (const TMillingPath& path : MillingPaths->Paths) {
        // An empty path has no start node, and the modulo below would divide by zero.
        if (path.empty())
            continue;
        bool red = false;
        canvas.moveTo(path[0]->X, path[0]->Y);
        // Running k up to the size itself closes the outline: with 4 nodes the lines go to 1, 2, 3
        // and 0, coloured red, white, red, white. With 3 nodes the last and first edges are both
        // red and meet at node 0.
        for (size_t k = 1; k <= path.size(); ++k) {
            red = !red;
            pen.color = red ? 0x0000FF : 0xFFFFFF;
            canvas.setPen(pen);
            const TContourNode* n = path[k % path.size()];
            canvas.lineTo(n->X, n->Y);
        }
    }
}

// The form owns the returned object as its QObject parent, so the caller need not delete it.
TCamCommands* AttachCamCommands(TForm1& form) { return new TCamCommands(form); }

}  // namespace plq
