#pragma once
// TForm1: Wirla's main window. It owns the pages (one TEditor each, shown
// one at a time in the page view, one tab each), the user variables of the
// document, the settings file and the file commands. Reading always builds
// the new document aside: a file that cannot be read leaves the open
// document, its name and its modified flag as they were.
#include "platform/ini_file.h"
#include "wirla/editor/editor.h"
#include "wirla/editor/page_input.h"
#include "wirla/editor/page_dialogs.h"
#include "wirla/editor/settings.h"
#include "wirla/elements/user_texts.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QTabBar;
class QTimer;

namespace pf::ui {
class PaintBox;
}
namespace shared {
class TScrollBoxEx;
}

namespace wirla {

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // `dataFolder` empty: $XDG_DATA_HOME/Wirla70/; `language` -1: the language file's.
    explicit TForm1(const QString& dataFolder = {}, int language = -1, QWidget* parent = nullptr);
    ~TForm1() override;

    // ---- state
    int Language = 0;
    QString DataFolder;
    QString TemplatesFolder;
    std::vector<std::unique_ptr<TEditor>> Pages;
    TEditor* CurrentPage = nullptr;
    QString CurrentFileName;
    bool DocumentModified = false;
    bool Autosaving = false;
    bool Loading = false;
    TUserVars UserVars;
    // The text constants of USERTEXT.DAT in the data folder.
    TTextConstants TextConstants;
    // Parent/child links after elements were read (documents, copied pages)
    // and the parent flags after a document was read; the component kind
    // fills them in (RelinkParents, MarkParents).
    std::function<void()> OnRelinkParents;
    std::function<void()> OnMarkParents;
    // Run for every page editor the window makes or reads, after the window
    // has wired its own events: units outside the editor wire theirs here
    // (placeholder expansion, parent links, link clicks).
    std::vector<std::function<void(TEditor&)>> PageConnectedHooks;
    // Run whenever the pages' tabs were brought up to date (pages added,
    // copied, removed, moved or read).
    std::vector<std::function<void()>> PagesChangedHooks;
    TWirlaSettings Settings;
    pf::IniFile Ini;
    QStringList CommandLine;

    // File choosers and the page dialogs; tests replace them. An empty name
    // or no value is Cancel.
    std::function<QString(const QString& folder, const QString& name)> ChooseOpenFile;
    std::function<QString(const QString& folder, const QString& name)> ChooseSaveFile;
    std::function<std::optional<int>(int pageCount, int currentTab)> ChooseInsertIndex;
    std::function<std::optional<QStringList>(const QStringList& names)> ChoosePageOrder;

    // ---- pages
    void AddPage(const QString& name);
    void RemovePageAt(int index);
    void ShowPage(int index);
    int CurrentIndex() const;
    void UpdateTabCaptions();
    QString TabCaption(int index) const;
    // Tab and Shift+Tab paging, wrapping at both ends.
    void NextPage(bool backwards);
    void MovePage(int from, int to);
    void NewPageCommand();
    void CopyPageCommand();
    void DeletePageCommand();
    void SortPagesCommand();
    void NewDocumentCommand();

    // ---- files
    // Writes the document, the current page, a form sheet or (isLibrary) the
    // current page as a library; false after a reported failure.
    bool SaveDocument(const QString& fileName, bool isLibrary, bool currentPageOnly, bool formSheet);
    // Reads a file into the window; false when it is foreign, newer or
    // damaged (reported; nothing changed).
    bool LoadDocument(const QString& fileName, bool isLibrary, bool append, bool formSheet);
    // X.wry becomes X.wry7 on disk; empty when the user declines to replace
    // an existing X.wry7.
    QString ConvertOldExtension(const QString& fileName);
    void UpdateWindowTitle();
    bool SpeichernClick();
    bool SpeichernunterClick();
    void OeffnenClick();
    // Opens a file as Open does, without asking for the name.
    bool OpenFile(const QString& fileName);
    void MRUListClick(int index);
    void AlsVorlageSpeichernClick();
    void TemplateItemClick(const QString& fileName);
    bool AutoSave();
    // Whether the document may be discarded (asks to save a changed one).
    bool WillsteNeu();
    bool CheckUserVariable(const QString& name, const QString& value);
    void OpenCommandLineFile();
    bool IsChanged() const;

    // ---- view
    void ZoomWholePage();
    void RefreshPage();
    QImage RenderWindow();

    // ---- start and close
    void ReadSettings();
    // Builds the file in memory and commits it at once; false after a reported failure.
    bool WriteSettings();
    void FinishStartup();
    void Info1Click();
    // Places the library column at the left edge, BiboW pixels wide.
    void DockLibraryPanel(QWidget* panel);

    // ---- named commands
    // Menu items, tool buttons and keys run commands by name: the handler's
    // name without "Click" (e.g. "Stuecklisteerstellen1"). Units the editor
    // does not link (library, output, parts lists) attach theirs through
    // AttachAll; a command without a handler is disabled.
    void SetCommand(const QString& name, std::function<void()> handler);
    bool HasCommand(const QString& name) const;
    // False when no handler is attached.
    bool RunCommand(const QString& name);
    QStringList CommandNames() const;
    // Called after SetCommand, so that controls built earlier enable themselves.
    std::vector<std::function<void(const QString& name)>> CommandAttachedHooks;

    // ---- controls
    QTabBar* Blatt_Tabs = nullptr;
    shared::TScrollBoxEx* ScrollBox_Editor = nullptr;
    pf::ui::PaintBox* PaintBox1 = nullptr;
    // Mouse and keys of the page view, to the shown page's tools.
    TPageInput* PageInput = nullptr;
    QMenu* Datei1 = nullptr;
    QMenu* Blatt1 = nullptr;
    QMenu* NeuvonVorlage1 = nullptr;
    QMenu* GehezuBlatt1 = nullptr;
    QAction* Neu1 = nullptr;
    QAction* Oeffnen = nullptr;
    QAction* Speichern = nullptr;
    QAction* Speichernunter = nullptr;
    QAction* AlsVorlageSpeichern1 = nullptr;
    QAction* Beenden1 = nullptr;
    QAction* MruSeparator = nullptr;
    std::vector<QAction*> MruActions;
    QLabel* L_Zoom = nullptr;
    QTimer* AutoSaveTimer = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QString tr3(const char* de, const char* en, const char* fr) const;
    void buildWindow();
    void buildMenus();
    void fillRecentMenu();
    void fillTemplateMenu();
    void fillGoToPageMenu(QMenu* menu);
    void tabChanged(int index);
    void saveScrollPosition();
    void restoreScrollPosition();
    void updateRange();
    void paintView(pf::Surface& surface);
    void showFileError(const QString& text, bool error);
    void replaceDocument(TDocument& doc, const QString& fileName);
    QString firstPageName() const;
    TDocument documentHeader() const;
    std::vector<const TPage*> pagePointers() const;
    void connectPage(TEditor& ed);

    bool firstShowPending_ = true;
    std::map<QString, std::function<void()>> commands_;
    QPointer<QDialog> splash_;
    bool tabsUpdating_ = false;
};

}  // namespace wirla
