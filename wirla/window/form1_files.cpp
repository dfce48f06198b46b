// The main window's file commands: open, save, save as, recent files,
// templates, autosave and the question before changes are lost.
#include "wirla/window/form1.h"

#include "wirla/window/form1_util.h"

#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/language.h"
#include "platform/numeric.h"
#include "platform/read_file.h"
#include "platform/save_file.h"
#include "platform/ui/input_guard.h"
#include "platform/scoped_value.h"
#include "platform/ui/accessible_names.h"
#include "platform/ui/message_box.h"
#include "platform/ui/paint_box.h"
#include "shared/info_dlg.h"
#include "shared/scroll_box_ex.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace wirla {

// ------------------------------------------------------------------- files

TDocument TForm1::documentHeader() const
{
    // Carries the header values only; the pages travel separately through pagePointers. A negative
    // index, meaning no page is selected, is stored as 0.
    TDocument doc;
    doc.UserVariables = UserVars.Variables();
    doc.CompPageNumbers = G.CompPageNumbers;
    doc.TabPageNumbers = G.TabPageNumbers;
    doc.CurrentPage = std::max(0, CurrentIndex());
    return doc;
}

// The pointers borrow the pages owned by the editors in Pages. They hold only until a page is
// added or removed, so SaveDocument fetches them anew for each write.
std::vector<const TPage*> TForm1::pagePointers() const
{
    std::vector<const TPage*> out;
    for (const auto& p : Pages)
        out.push_back(&p->Page());
    return out;
}

void TForm1::showFileError(const QString& text, bool error)
{
    pf::ui::showMessage(this, form1::Caption(), text, error ? pf::ui::MsgIcon::Error : pf::ui::MsgIcon::Information);
}

QString TForm1::CannotWriteText(const QString& fileName) const
{
    return tr3("Die Datei %1 kann nicht geschrieben werden.", "The file %1 can not be written.",
               "Le fichier %1 n´a pas pu être sauvé.")
        .arg(form1::Quoted(fileName));
}

// Writes the document in the form the three flags select and reports success. On failure it
// returns before the history, the modified flag or a folder setting is touched, so callers may
// simply stop on false.
bool TForm1::SaveDocument(const QString& fileName, bool isLibrary, bool currentPageOnly, bool formSheet)
{
    saveScrollPosition();
    // The first flag set wins, in the order form sheet, library, single page; with none set the
    // whole document is written. The same page list is passed for each kind.
    const TContainerKind kind = formSheet       ? TContainerKind::FormSheet
                                : isLibrary       ? TContainerKind::Library
                                : currentPageOnly ? TContainerKind::SinglePage
                                                  : TContainerKind::Document;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        const QByteArray data = WriteDocument(documentHeader(), pagePointers(), kind);
        // "Keep file information": the file itself takes the new contents, so
        // its links, permissions and owner stay; else a new file replaces it.
        if (Settings.KeepFileInfo)
            pf::saveFileInPlace(fileName, data);
        else
            pf::saveFileAtomically(fileName, data);
    } catch (const pf::Error& e) {
        // Override cursors form a stack, so each way out pops exactly one. Here it happens before
        // the message box, which would otherwise show under the wait cursor.
        QApplication::restoreOverrideCursor();
        // The reason the system gave (a full disk, a read-only folder; written
        // in place, where the new contents were left) follows the sentence.
        if (!quietSaveFailure_)
            showFileError(CannotWriteText(fileName) + u'\r' + e.message(), false);
        return false;
    }
    QApplication::restoreOverrideCursor();
    // Only a committed file clears the history and the modified flag.
    if (formSheet) {
        // A form sheet has its own folder setting and leaves here, so saving one never counts as
        // saving the drawing.
        Settings.FormSheetFolder = form1::FolderOf(fileName);
        return true;
    }
    // Autosaving marks a write of a copy: AutoSave and AlsVorlageSpeichernClick set it, and the
    // undo stacks and flag that IsChanged looks at then survive the save.
    if (kind == TContainerKind::Document && !Autosaving) {
        for (const auto& p : Pages)
            p->ClearUndo();
        DocumentModified = false;
    }
    if (!isLibrary)
        Settings.DrawingsFolder = form1::FolderOf(fileName);
    return true;
}

// Returns true only if no row has this name, which tells the caller to add the variable itself.
// With R = 1 in the table and R = 2 coming in, the user is asked; Yes changes the row to 2, No
// keeps 1, and both return false so that no second R is added.
bool TForm1::CheckUserVariable(const QString& name, const QString& value)
{
    bool found = false;
    for (TUserVariable& row : UserVars.Rows) {
        // Names match without regard to case. Rows without a name are passed over, so an incoming
        // variable with an empty name counts as new.
        if (row.Name.isEmpty() || row.Name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        found = true;
        if (row.Value == value)
            continue;
        const QString qn = form1::Quoted(name), qv = form1::Quoted(value);
        const QString text = Language == 1   ? QStringLiteral("The variable %1 is already defined.\rReplace with the new content %2 ?")
                             : Language == 2 ? QStringLiteral("La variable %1 est déjà définie.\rRemplacer avec la nouvelle valeur %2 ?")
                                             : QStringLiteral("Die Variable %1 ist bereits definiert.\rSoll der neue Inhalt %2 übernommen werden?");
        // The two-argument form of arg fills both places in one pass, so a "%2" inside the
        // variable's name is not taken for a placeholder.
        if (pf::ui::ask(this, form1::Caption(), text.arg(qn, qv), pf::ui::Yes | pf::ui::No, pf::ui::Yes) == pf::ui::Yes)
            row.Value = value;
    }
    return !found;
}

// Swaps the window's whole content for a document that was read successfully. The caller settles
// CurrentFileName afterwards. The document needs at least one page, since the page range below and
// the uses of CurrentPage rest on it.
void TForm1::replaceDocument(TDocument& doc, const QString& fileName)
{
    // Emptied first, so incoming variables are compared only with those of the same file; a
    // question can then arise only from a name the file holds twice with different values.
    UserVars.Clear();
    for (const TUserVariable& v : doc.UserVariables)
        if (CheckUserVariable(v.Name, v.Value))
            UserVars.Add(v);
    // A file without options leaves the present numbering settings as they are.
    if (doc.HasOptions) {
        G.CompPageNumbers = doc.CompPageNumbers;
        G.TabPageNumbers = doc.TabPageNumbers;
    }
    // The tool is a property of the editor, and the editors are about to be destroyed; it is kept
    // here and given to the new current page. CurrentPage is cleared before Pages so that it never
    // points to a destroyed editor.
    const uint8_t tool = CurrentPage ? CurrentPage->Tool : 0;
    CurrentPage = nullptr;
    Pages.clear();
    for (auto& p : doc.Pages) {
        auto ed = std::make_unique<TEditor>(std::move(p));
        connectPage(*ed);
        Pages.push_back(std::move(ed));
    }
    UpdateTabCaptions();
    // The stored index may not fit the pages read: with 3 pages, a stored 7 shows index 2, the
    // last one.
    ShowPage(std::clamp<int>(doc.CurrentPage, 0, int(Pages.size()) - 1));
    CurrentPage->Tool = tool;
    CurrentPage->SetZoom(CurrentPage->Zoom());
    restoreScrollPosition();
    DocumentModified = false;
    Settings.DrawingsFolder = form1::FolderOf(fileName);
    // Placeholders show the name of the file just read, as they will once
    // it is the document's name.
    pf::ScopedValue name(CurrentFileName, fileName);
    // True tells the receiver that the whole document was replaced; appended pages report false.
    if (OnDocumentRead)
        OnDocumentRead(true);
}

// Reads the file completely before anything in the window changes, so an unreadable, damaged,
// foreign or too new file leaves the open document alone. After that the flags decide whether the
// content is merged into the current page, appended as pages or put in place of the document.
bool TForm1::LoadDocument(const QString& fileName, bool isLibrary, bool append, bool formSheet)
{
    // Run on each of the failure exits below, so that a failed load at start-up still leaves the
    // window with a page to work on.
    auto keepAPage = [this] {
        if (Pages.empty())
            AddPage(firstPageName());
    };
    QByteArray data;
    QString error;
    if (!pf::readWholeFile(fileName, data, error)) {
        showFileError(tr3("Die Datei %1 kann nicht gelesen werden.", "The file %1 cannot be read.",
                          "Le fichier %1 ne peut pas être lu.")
                              .arg(form1::Quoted(fileName)) +
                          u'\r' + error,
                      true);
        keepAPage();
        return false;
    }
    TReadOptions o;
    // As in SaveDocument the first flag set wins; append reads the file as a single page
    // container.
    o.Kind = formSheet ? TContainerKind::FormSheet
             : isLibrary ? TContainerKind::Library
             : append    ? TContainerKind::SinglePage
                         : TContainerKind::Document;
    o.FileName = fileName;
    o.CompPageNumbers = G.CompPageNumbers;
    TReadResult res;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // The flag is set only while ReadDocument runs and falls back at the end of the block,
        // also when an exception leaves it.
        pf::ScopedValue loading(Loading, true);
        res = ReadDocument(data, o);
    } catch (const pf::Error& e) {
        QApplication::restoreOverrideCursor();
        // What the user needs first; where reading stopped follows for whoever looks into the file.
        QString detail = e.message();
        // A format error is worded anew from its detail and offset; other errors keep their own
        // message.
        if (const auto* f = dynamic_cast<const pf::FormatError*>(&e))
            detail = pf::FormatError(f->detail(), f->offset()).message();
        showFileError(tr3("Die Datei %1 ist beschädigt und kann nicht geöffnet werden.",
                          "The file %1 is damaged and cannot be opened.",
                          "Le fichier %1 est endommagé et ne peut pas être ouvert.")
                              .arg(form1::Quoted(fileName)) +
                          QStringLiteral("\r\r") + detail,
                      true);
        keepAPage();
        return false;
    }
    QApplication::restoreOverrideCursor();
    if (res.Status == TReadStatus::Foreign) {
        keepAPage();
        showFileError(Language == 1   ? fileName + QStringLiteral(" has not the Wirla file format.")
                      : Language == 2 ? fileName + QStringLiteral(" n´est pas un fichier au format Wirla.")
                                      : fileName + QStringLiteral(" ist keine Wirla Datei"),
                      true);
        return false;
    }
    if (res.Status == TReadStatus::TooNew) {
        keepAPage();
        const QString q = form1::Quoted(QFileInfo(fileName).fileName());
        // The version is held in tenths and shown as a whole number: 70 becomes 7.0 and appears as
        // 7.
        const int n = num::rndClamp(res.Version / 10.0);
        const QString text =
            Language == 1 ? QStringLiteral("%1\rwas created with a newer version of Wirla (Version %2).\r\rYour version of "
                                           "Wirla is not able to open this file.")
            : Language == 2
                ? QStringLiteral("%1\ra été crée avec une version plus récente de Wirla (Version %2).\r\rVotre version de "
                                 "Wirla n’est pas capable d’ouvrir ce fichier.")
                : QStringLiteral("%1\rwurde mit einer neueren Version von Wirla (Version %2) erstellt.\r\rDiese Version von "
                                 "Wirla kann diese Datei nicht öffnen.");
        pf::ui::showMessage(this, tr3("Öffnen", "Open", "Open"), text.arg(q).arg(n), pf::ui::MsgIcon::Error);
        return false;
    }
    TDocument& doc = res.Document;
    if (formSheet) {
        // A form sheet joins the existing document, so its variables are merged with the present
        // ones instead of replacing them.
        for (const TUserVariable& v : doc.UserVariables)
            if (CheckUserVariable(v.Name, v.Value))
                UserVars.Add(v);
        if (CurrentPage) {
            TElementList& target = CurrentPage->Elements();
            // The elements are wired to the page's callbacks while they are still in the sheet's
            // own list; the loop then moves them out and leaves only emptied entries there. They
            // go to the end of the page's list, behind the elements already present.
            WireElements(doc.Pages[0]->Elements, CurrentPage->Callbacks());
            for (auto& e : doc.Pages[0]->Elements)
                target.push_back(std::move(e));
        }
        Settings.FormSheetFolder = form1::FolderOf(fileName);
        // The elements were put straight into the list, so this flag is what makes IsChanged
        // report the merge.
        DocumentModified = true;
        RefreshPage();
        return true;
    }
    if (isLibrary)
        return false;  // libraries load into the library panel
    if (append) {
        for (const TUserVariable& v : doc.UserVariables)
            if (CheckUserVariable(v.Name, v.Value))
                UserVars.Add(v);
        saveScrollPosition();
        // Appended pages go behind the existing ones, which keep their editors and their undo
        // history. The last page added is the one shown.
        for (auto& p : doc.Pages) {
            auto ed = std::make_unique<TEditor>(std::move(p));
            connectPage(*ed);
            Pages.push_back(std::move(ed));
        }
        UpdateTabCaptions();
        ShowPage(int(Pages.size()) - 1);
        if (OnDocumentRead)
            OnDocumentRead(false);
        DocumentModified = true;
        return true;
    }
    replaceDocument(doc, fileName);
    return true;
}

// Gives the name to save under: the same name if the suffix is not WRY, else the name with a 7
// added, so "plan.wry" becomes "plan.wry7". An empty result means the user refused to replace an
// existing file. Nothing is written or removed on disk here.
QString TForm1::ConvertOldExtension(const QString& fileName)
{
    const QFileInfo fi(fileName);
    if (fi.suffix().toUpper() != QLatin1String("WRY"))
        return fileName;
    const QString newName = fileName + u'7';
    if (QFileInfo::exists(newName)) {
        const QString q = form1::Quoted(newName);
        const QString text = tr3("Die Datei %1 existiert bereits.\rSoll sie ersetzt werden?",
                                 "The file %1 already exists.\rDo you want to replace it?",
                                 "Le fichier %1 existe déjà.\rVoulez-vous le remplacer?")
                                 .arg(q);
        if (pf::ui::ask(this, form1::Caption(), text, pf::ui::Yes | pf::ui::No, pf::ui::No) != pf::ui::Yes)
            return {};
    }
    // The old file gives way to the new one only when the new one is written;
    // until then it stays where it is.
    const int i = int(Settings.RecentFiles.indexOf(fileName));
    if (i >= 0)
        Settings.RecentFiles[i] = newName;
    AddRecentFile(Settings.RecentFiles, newName);
    fillRecentMenu();
    return newName;
}

// True means the document is on disk; WillsteNeu relies on that before it lets the document go. A
// document without a name goes to "save as".
bool TForm1::SpeichernClick()
{
    if (CurrentFileName.isEmpty())
        return SpeichernunterClick();
    const QString oldName = CurrentFileName;
    const QString name = ConvertOldExtension(CurrentFileName);
    // The user would not overwrite the converted name, so another one is asked for instead of
    // giving up the save.
    if (name.isEmpty())
        return SpeichernunterClick();
    if (!SaveDocument(name, false, false, false))
        return false;
    // The names differ only after a conversion. The old file is removed only now that the new one
    // has been written, so a failed save never costs the user the drawing.
    if (name != oldName)
        QFile::remove(oldName);
    CurrentFileName = name;
    UpdateWindowTitle();
    return true;
}

// Returns false if the user cancels the file dialog, refuses a replacement or the write fails; the
// document then keeps its former name.
bool TForm1::SpeichernunterClick()
{
    const QString suggested = CurrentFileName.isEmpty() ? QString() : QFileInfo(CurrentFileName).fileName();
    QString name = ChooseSaveFile(Settings.DrawingsFolder, suggested);
    if (name.isEmpty())
        return false;
    if (QFileInfo(name).suffix().toUpper() == QLatin1String("WRY")) {
        name = ConvertOldExtension(name);
        if (name.isEmpty())
            return false;
    }
    if (!SaveDocument(name, false, false, false))
        return false;
    CurrentFileName = name;
    UpdateWindowTitle();
    // SaveDocument has just set DrawingsFolder to the folder of the saved file, so this asks
    // whether it went into the templates folder; such files stay out of the recent list. The
    // trailing slash is evened out so that two spellings of one folder compare equal.
    if (pf::withTrailingSlash(Settings.DrawingsFolder) != pf::withTrailingSlash(TemplatesFolder)) {
        AddRecentFile(Settings.RecentFiles, name);
        fillRecentMenu();
    }
    RefreshPage();
    return true;
}

// Asks nothing about unsaved changes; the open and recent file commands call WillsteNeu before it.
// Name, recent list and title change only after the load succeeded.
bool TForm1::OpenFile(const QString& fileName)
{
    if (!LoadDocument(fileName, false, false, false))
        return false;
    CurrentFileName = fileName;
    AddRecentFile(Settings.RecentFiles, fileName);
    fillRecentMenu();
    UpdateWindowTitle();
    RefreshPage();
    return true;
}

void TForm1::OeffnenClick()
{
    if (!WillsteNeu())
        return;
    const QString name = ChooseOpenFile(Settings.DrawingsFolder, QString());
    if (!name.isEmpty())
        OpenFile(name);
}

void TForm1::MRUListClick(int index)
{
    if (index < 0 || index >= Settings.RecentFiles.size())
        return;
    // A copy, not a reference: WillsteNeu may save the document and so alter the recent list
    // before the name is used.
    const QString name = Settings.RecentFiles[index];
    // Existence is checked first, so a vanished file does not lead to a question about saving.
    if (!QFileInfo::exists(name) || !WillsteNeu())
        return;
    OpenFile(name);
}

void TForm1::TemplateItemClick(const QString& fileName)
{
    if (!QFileInfo::exists(fileName) || !WillsteNeu())
        return;
    // Loading sets DrawingsFolder to the template's folder; the old value comes back here, so the
    // next save dialog does not start among the templates.
    pf::ScopedRestore folder(Settings.DrawingsFolder);
    if (LoadDocument(fileName, false, false, false)) {
        // Without a name the next save goes to "save as", which keeps the template from being
        // overwritten.
        CurrentFileName.clear();
        DocumentModified = false;
    }
    UpdateWindowTitle();
    RefreshPage();
}

void TForm1::AlsVorlageSpeichernClick()
{
    // A template is a copy: the document keeps its name, history and flag.
    QDir().mkpath(TemplatesFolder);
    const QString name = ChooseSaveFile(TemplatesFolder, QString());
    if (name.isEmpty())
        return;
    // Makes SaveDocument treat the write as a copy. The folder is restored as well, since a
    // successful save would move DrawingsFolder to the templates.
    pf::ScopedValue copy(Autosaving, true);
    pf::ScopedRestore folder(Settings.DrawingsFolder);
    SaveDocument(name, false, false, false);
}

bool TForm1::AutoSave()
{
    // Not in the middle of a long run (numbering): its data is half done.
    if (IsSymbolEditor || pf::ui::TInputGuard::Active())
        return false;
    // Not while a question, a dialog or a menu waits for the user: a box of
    // its own would cover it (the next interval saves).
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget() || pf::ui::MessageBoxOpen())
        return false;
    // Without a name there is no place for the copy, and the copy of a .bak file would be the file
    // itself.
    if (CurrentFileName.isEmpty() || QFileInfo(CurrentFileName).suffix().compare(QLatin1String("bak"), Qt::CaseInsensitive) == 0)
        return false;
    const QFileInfo fi(CurrentFileName);
    // Only the last suffix is replaced: "plan.v2.wry7" gives "plan.v2.bak" in the same folder.
    const QString bak = fi.dir().filePath(fi.completeBaseName() + QStringLiteral(".bak"));
    pf::ScopedValue autosaving(Autosaving, true);
    pf::ScopedRestore folder(Settings.DrawingsFolder);
    // A failure is told once; it is told again only after a save of that
    // copy succeeded in between.
    pf::ScopedValue quiet(quietSaveFailure_, autoSaveFailedFor_ == bak);
    const bool saved = SaveDocument(bak, false, false, false);
    // The path is remembered and not just the fact, so a failure for another document is still
    // reported.
    autoSaveFailedFor_ = saved ? QString() : bak;
    return saved;
}

// Edits show up as entries on a page's undo stack; changes without such an entry, such as appended
// pages, are covered by the flag.
bool TForm1::IsChanged() const
{
    return DocumentModified ||
           std::any_of(Pages.begin(), Pages.end(), [](const auto& p) { return !p->UndoStack.empty(); });
}

// Returns true if the current document may be given up. Commands that replace the document call it
// first and stop on false.
bool TForm1::WillsteNeu()
{
    if (IsSymbolEditor)
        return true;
    if (!IsChanged())
        return true;
    QString text;
    if (CurrentFileName.isEmpty()) {
        text = tr3("Änderungen speichern?", "Save changes?", "Sauvegarder les changements ?");
    } else {
        const QString q = form1::Quoted(QFileInfo(CurrentFileName).fileName());
        text = Language == 1   ? QStringLiteral("Save changes to %1 ?").arg(q)
               : Language == 2 ? QStringLiteral("Sauvegarder changement en %1 ?").arg(q)
                               : QStringLiteral("Änderungen in %1 speichern?").arg(q);
    }
    const pf::ui::MsgButton b =
        pf::ui::ask(this, form1::Caption(), text, pf::ui::Yes | pf::ui::No | pf::ui::Cancel, pf::ui::Yes);
    if (b == pf::ui::Cancel)
        return false;
    // A save that failed or was cancelled keeps the document.
    if (b == pf::ui::Yes && !SpeichernClick())
        return false;
    // Reached after a successful save or after No; in both cases the question is settled.
    DocumentModified = false;
    return true;
}

void TForm1::OpenCommandLineFile()
{
    // A path with blanks may arrive split into several arguments: "My" and "plan.wry7" are joined
    // to "My plan.wry7". If the result is not an existing file, nothing is opened.
    const QString name = CommandLine.join(u' ');
    if (name.isEmpty() || !QFileInfo(name).isFile())
        return;
    OpenFile(name);
    UpdateWindowTitle();
}

}  // namespace wirla
