// The project file commands: new, open, append boards, save, save as, the
// recent files, the autosave backup, the close question and the caption.
#include "platiq/editor/form1.h"
#include "platiq/editor/board_tools.h"

#include "platform/folders.h"
#include "platform/language.h"
#include "platform/scoped_value.h"
#include "platform/ui/input_guard.h"
#include "platform/ui/message_box.h"
#include "platiq/editor/form1_texts.h"
#include "platiq/model/panel_services.h"
#include "platiq/model/project_file.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTimer>

namespace plq {

namespace {

constexpr int MaxRecentFiles = 4;
// In milliseconds, the lower bound that SetAutoSave puts on the timer.
constexpr int MinAutoSaveInterval = 60000;

const QString Caption = QStringLiteral("Platiq");

QString Quoted(const QString& text) { return u'"' + text + u'"'; }

// The hourglass for the length of a command.
class TWaitCursor {
public:
    // Qt keeps override cursors on a stack, so each set needs exactly one restore. The destructor
    // gives it on early returns too, and copying is deleted because a copy would restore a second
    // time.
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

// The open and save dialogs start in the layout folder while it exists.
TFileDialogRequest LayoutFileRequest(const QString& lastDir, const char* filterName)
{
    TFileDialogRequest request;
    if (QDir(lastDir).exists())
        request.Folder = lastDir;
    request.Filter = QtFileFilter(MainText(filterName, TTextProp::Filter, G.Language));
    return request;
}

// Canonical paths resolve symbolic links and ".." but are empty for a missing file, so two missing
// files would compare equal. They are used only when both exist; otherwise the absolute paths
// decide.
bool SameFile(const QString& a, const QString& b)
{
    const QFileInfo fa(a);
    const QFileInfo fb(b);
    if (fa.exists() && fb.exists())
        return fa.canonicalFilePath() == fb.canonicalFilePath();
    return fa.absoluteFilePath() == fb.absoluteFilePath();
}

}  // namespace

// Expects forward slashes and an ext that includes its dot. A dot counts only after the last
// slash: "/a/board.plq" becomes "/a/board.plq6", while "/a.b/board" has no extension and gets
// ".plq6" appended.
QString TForm1::ChangeFileExt(const QString& path, const QString& ext)
{
    const int slash = path.lastIndexOf(u'/');
    const int dot = path.lastIndexOf(u'.');
    if (dot > slash)
        return path.left(dot) + ext;
    return path + ext;
}

// "/a/board.plq" gives "/a/board.plq6.bak", in the same folder as the project file.
QString TForm1::BackupFileName(const QString& fileName)
{
    return ChangeFileExt(fileName, QStringLiteral(".plq6")) + QStringLiteral(".bak");
}

void TForm1::UpdateCaption()
{
    QString caption = QStringLiteral("Platiq 6.0");
    if (!Project.FileName.isEmpty())
        caption += QStringLiteral(" - [") + QDir::toNativeSeparators(Project.FileName) + u']';
    setWindowTitle(caption);
}

// A failure without a message stays silent here, so callers must still look at Ok themselves.
void TForm1::ShowFileResult(const TFileResult& result)
{
    if (result.Ok || result.Message.isEmpty())
        return;
    pf::ui::showMessage(this, result.Caption.isEmpty() ? Caption : result.Caption, result.Message,
                        pf::ui::MsgIcon::Error);
}

void TForm1::SetLayoutLastDir(const QString& filePath)
{
    settings_.LastDirs[FolderLayout] = pf::withTrailingSlash(QFileInfo(filePath).absolutePath());
}

void TForm1::AddRecentFile(const QString& path)
{
    QStringList& files = settings_.RecentFiles;
    // Taking the path out first moves a known file to the front instead of listing it twice. The
    // comparison is by exact text, so two spellings of one path count as two entries.
    files.removeAll(path);
    files.prepend(path);
    while (files.size() > MaxRecentFiles)
        files.removeLast();
    RebuildRecentFilesMenu();
}

void TForm1::Datei1Click()
{
    QStringList& files = settings_.RecentFiles;
    const qsizetype before = files.size();
    // Drops the entries whose file no longer exists; the menu is rebuilt only if the size shows
    // that something went.
    files.erase(std::remove_if(files.begin(), files.end(), [](const QString& f) { return !QFile::exists(f); }),
                files.end());
    if (files.size() != before)
        RebuildRecentFilesMenu();
}

// True means the caller may discard the project. False means the user cancelled or the save did
// not succeed, and the caller must leave everything as it is.
bool TForm1::AskToSaveProject()
{
    // Tells OpenProjectFile whether this call has written the project; reset first so that an
    // earlier answer does not linger.
    questionSaved_ = false;
    // A single board without objects does not count as content, so it is given up without a
    // question even when G.Modified is set.
    const bool notEmpty = G.Objekte.Count() > 0 || Project.Platinen.size() > 1;
    if (!notEmpty || !G.Modified)
        return true;
    const pf::ui::MsgButton answer = pf::ui::ask(
        this, Caption,
        pf::Tr3(G.Language, "Möchten Sie das aktuelle Layout speichern ?", "Save changes?",
                "Voulez-vous enregistrer les modifications apportées au fichier avant de quitter le logiciel ?"),
        pf::ui::Yes | pf::ui::No | pf::ui::Cancel, pf::ui::Yes, pf::ui::MsgIcon::Question);
    if (answer == pf::ui::Cancel)
        return false;
    if (answer == pf::ui::Yes) {
        // SB_SaveClick returns nothing, so the outcome is read from this flag. Clearing it
        // beforehand keeps an older success from counting when the user leaves the file dialog
        // without a name.
        Project.SaveSucceeded = 0;
        SB_SaveClick();
        if (!Project.SaveSucceeded)
            return false;
        questionSaved_ = true;
    }
    return true;
}

bool TForm1::CloseProject()
{
    if (!AskToSaveProject())
        return false;
    CloseProjectBoards();
    return true;
}

void TForm1::SB_NeuClick()
{
    if (!CloseProject())
        return;
    RepaintBoard();
    TNewBoardDialog& dialog = Panels().NewBoard;
    if (dialog.ShowModal()) {
        int32_t width = 1600000;
        int32_t height = 1000000;
        dialog.GetWorkArea(width, height);
        AddPlatine(dialog.BoardName(), width, height);
        dialog.AddBoardOutline();
    } else {
        // Cancelling the dialog does not bring the old project back, as it is closed by now. A
        // default board is added so that the project has one.
        AddPlatine(DefaultBoardName(), 1600000, 1000000);
    }
    Project.FileName.clear();
    UpdateCaption();
    UpdateTemplateButtons();
    // Cleared after the board and its outline are in place, so that a fresh project does not count
    // as changed.
    G.Modified = 0;
    ZoomToBoard();
}

// Reads the file before anything is closed, so an unreadable file or a cancelled question leaves
// the open project in place. With append set, the boards join the current project, which keeps its
// file name, caption and folder.
bool TForm1::OpenProjectFile(const QString& path, bool append, bool addRecent)
{
    TLoadResult read = ReadProjectFile(path);
    SelectStandardTool();
    if (!read.Ok) {
        ShowFileResult(read);
        return false;
    }
    if (!append) {
        if (!AskToSaveProject())
            return false;
        // The question may just have written this very file.
        if (questionSaved_ && SameFile(Project.FileName, path)) {
            // The data read above dates from before the save. Installing it would bring back the
            // old state and lose the changes just written.
            read = ReadProjectFile(path);
            if (!read.Ok) {
                ShowFileResult(read);
                return false;
            }
        }
        CloseProjectBoards();
    }
    InstallProject(std::move(read.Data), append);
    if (!append) {
        Project.FileName = path;
        if (addRecent)
            AddRecentFile(path);
        UpdateCaption();
        SetLayoutLastDir(path);
    }
    UpdateCommandStates();
    return true;
}

void TForm1::SB_LoadClick()
{
    EraseOverlays();
    TFileDialogRequest request = LayoutFileRequest(LayoutLastDir(), "OpenDialog");
    request.Caption = OpenCaption();
    const QString path = chooser_->OpenFileName(this, request);
    if (path.isEmpty())
        return;
    if (!QFile::exists(path)) {
        pf::ui::showMessage(this, OpenCaption(),
                            pf::Tr3(G.Language, "Datei nicht gefunden", "File not found!", "Fichier non trouvé"),
                            pf::ui::MsgIcon::Warning);
        return;
    }
    // Platinennachladen1Click comes through here as well and selects appending by way of this
    // flag.
    OpenProjectFile(path, Project.AppendPlatinen != 0);
}

void TForm1::Platinennachladen1Click()
{
    pf::ScopedValue<uint8_t> append(Project.AppendPlatinen, 1);
    SB_LoadClick();
}

void TForm1::MRUListClick(int index)
{
    const QStringList& files = settings_.RecentFiles;
    if (index < 0 || index >= files.size())
        return;
    // Held by value because the save question inside OpenProjectFile can lead to AddRecentFile,
    // which reorders the list; a reference into it could then name another file or none.
    const QString path = files[index];
    if (!QFile::exists(path)) {
        pf::ui::showMessage(this, OpenCaption(),
                            pf::Tr3(G.Language, "Datei nicht gefunden", "File not found", "Fichier non trouvé !"),
                            pf::ui::MsgIcon::Warning);
        return;
    }
    // The chosen entry keeps its place in the list, since addRecent is false.
    OpenProjectFile(path, false, false);
}

// Returns false when the user declines to overwrite, and then nothing may be written. The suffix
// test ignores case, so "board.PLQ6" stays as it is, while "board.plq" is turned into "board.plq6"
// after the questions.
bool TForm1::ForceCurrentExtension(const QString& path, QString& newPath, bool& deleteOld)
{
    deleteOld = false;
    if (QFileInfo(path).suffix().toUpper() == QStringLiteral("PLQ6")) {
        newPath = path;
        return true;
    }
    newPath = ChangeFileExt(path, QStringLiteral(".plq6"));
    const QString ext = Quoted(QStringLiteral(".plq6"));
    const QString question =
        pf::Tr3(G.Language, "Die Datei wird mit der neuen Dateiendung ",
                "The file will be saved with the new file extension ",
                "Le fichier sera sauvegardé avec la nouvelle extension de fichier ") +
        ext + pf::Tr3(G.Language, " gespeichert.", ".", ".") + QStringLiteral("\r\r") +
        pf::Tr3(G.Language, "Möchten Sie die alte Originaldatei beibehalten?", "Do you want to keep the older original file?",
                "Désirez-vous conserver l’ancien fichier original?");
    // The question is whether to keep the old file, so No is the answer that asks for deletion.
    deleteOld = pf::ui::ask(this, Caption, question, pf::ui::Yes | pf::ui::No, pf::ui::Yes) == pf::ui::No;
    if (QFile::exists(newPath)) {
        const QString overwrite =
            pf::Tr3(G.Language, "Die Datei %1 existiert bereits.\rMöchten Sie sie ersetzen?",
                    "The file %1 already exists.\rDo you want to replace it?",
                    "Le fichier %1 existe déjà.\rVoulez-vous le remplacer ?")
                .arg(Quoted(QDir::toNativeSeparators(newPath)));
        if (pf::ui::ask(this, Caption, overwrite, pf::ui::Yes | pf::ui::No, pf::ui::No, pf::ui::MsgIcon::Warning) !=
            pf::ui::Yes) {
            // Nothing will be saved under the new name, so the old file must not be marked for
            // deletion either.
            deleteOld = false;
            return false;
        }
    }
    return true;
}

bool TForm1::SaveProject(const QString& path)
{
    // The lambda limits the lifetime of the aside object to the write; it is gone before a message
    // can appear.
    const TFileResult result = [&] {
        TFollowingTextAside aside(tools_.get());
        // The namespace must be spelled out, or the member of the same name would call itself.
        return plq::SaveProject(path);
    }();
    ShowFileResult(result);
    return result.Ok;
}

// chosen is taken by value because SB_SaveClick passes Project.FileName, which is overwritten
// below while chosen is still compared with target.
bool TForm1::SaveToFile(QString chosen, bool saveAs)
{
    QString target;
    bool deleteOld = false;
    if (!ForceCurrentExtension(chosen, target, deleteOld))
        return false;
    {
        TWaitCursor wait;
        if (!SaveProject(target))
            return false;
    }
    // Only now that the new file stands may the old one go.
    if (deleteOld && target != chosen && QFile::exists(chosen) && !QFile::remove(chosen))
        pf::ui::showMessage(this, Caption,
                            pf::Tr3(G.Language, "Die Datei ", "Could not delete file ",
                                    "Il est impossible d’effacer le fichier ") +
                                Quoted(QDir::toNativeSeparators(chosen)) +
                                pf::Tr3(G.Language, " konnte nicht gelöscht werden.", ".", "."));
    // Reached only after a successful write, so a failed save leaves the name, caption and recent
    // files untouched. A failed deletion of the old file does not stop this.
    Project.FileName = target;
    // A plain save under the same name leaves the order of the recent files alone.
    if (saveAs || target != chosen)
        AddRecentFile(target);
    UpdateCaption();
    SetLayoutLastDir(target);
    return true;
}

void TForm1::SB_SaveClick()
{
    // A project without a name has no target yet, so saving turns into "save as".
    if (Project.FileName.isEmpty()) {
        SaveProjectAs();
        return;
    }
    SaveToFile(Project.FileName, false);
}

void TForm1::Speichernals1Click() { SaveProjectAs(); }

void TForm1::SaveProjectAs()
{
    EraseOverlays();
    TFileDialogRequest request = LayoutFileRequest(LayoutLastDir(), "SaveDialog");
    request.Caption = pf::Tr3(G.Language, "Speichern unter", "Save as", "Enregistrer sous");
    request.DefaultSuffix = QStringLiteral("plq6");
    request.FileName = QFileInfo(Project.FileName).fileName();
    const QString path = chooser_->SaveFileName(this, request);
    if (path.isEmpty())
        return;
    SaveToFile(path, true);
}

void TForm1::SetAutoSave(bool on, int32_t intervalMs)
{
    // The options edit whole minutes; a broken value must not make the
    // timer write the disk without pause.
    autoSaveTimer_->setInterval(std::max(intervalMs, MinAutoSaveInterval));
    if (on)
        autoSaveTimer_->start();
    else
        autoSaveTimer_->stop();
}

void TForm1::AutoSaveTimerTimer()
{
    // Never in the middle of loading, switching boards or closing, of a long
    // run (its board may be shifted or half done), and never while the window
    // is busy with a backup already.
    if (G.Busy || pf::ui::TInputGuard::Active() || Project.AutoSaving)
        return;
    const QString& fileName = Project.FileName;
    // An unnamed project has no place for a backup. With a backup itself open, "board.plq6.bak"
    // would yield "board.plq6.plq6.bak", so that is skipped too.
    if (fileName.isEmpty() || QFileInfo(fileName).suffix().toLower() == QStringLiteral("bak"))
        return;
    const QString backup = BackupFileName(fileName);
    TWaitCursor wait;
    const QString previous = L_Hilfetext->text();
    L_Hilfetext->setText(QStringLiteral("Autosave..."));
    // setText only schedules a paint, and the save below holds up the event loop. Without the
    // immediate repaint the notice would not show in time.
    L_Hilfetext->repaint();
    TFileResult result;
    {
        // Marks the backup as running for the test at the top of this method. The free function is
        // called directly, so the errors stay under the control of autoSaveFailed_ and the project
        // keeps its own file name.
        pf::ScopedValue<uint8_t> saving(Project.AutoSaving, 1);
        TFollowingTextAside aside(tools_.get());
        result = plq::SaveProject(backup);
    }
    L_Hilfetext->setText(previous);
    L_Hilfetext->repaint();
    if (result.Ok) {
        // Rearms the message, so the next failure after a good backup is reported again.
        autoSaveFailed_ = false;
    } else if (!autoSaveFailed_) {
        // Once, until a backup succeeds again: the timer keeps trying.
        autoSaveFailed_ = true;
        ShowFileResult(result);
    }
}

}  // namespace plq
