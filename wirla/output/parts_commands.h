#pragma once
// The main window's commands on components: renumbering, the parts list,
// parent and child links with their menus, the contact, link and child
// lists, component search, following links; and the page hooks that keep
// placeholders expanded and parent links whole. Everything runs on the
// headless cores in wirla/elements; this unit only asks and shows.
#include "wirla/elements/component_search.h"
#include "wirla/elements/families.h"
#include "wirla/elements/links.h"
#include "wirla/elements/numbering.h"
#include "wirla/elements/placeholders.h"
#include "wirla/output/numbering_dlg.h"

#include <QObject>
#include <QPointer>

#include <map>
#include <optional>

class QMenu;
class QDialog;

namespace wirla {

class TEditor;
class TForm1;
class TF_Suchen;
class TSListForm;
class TGridListDlg;
class TChildlisteDlg;

class TPartsCommands : public QObject {
    Q_OBJECT
public:
    explicit TPartsCommands(TForm1& form);

    TForm1& Form;

    // What the commands ask; tests replace them. An empty result is Cancel.
    TChoosePages ChoosePages;
    std::function<std::optional<std::pair<TAutoNumberOrder, int>>(TAutoNumberOrder order, int tileMm)> ChooseOrder;
    // Shows a list window modally (tests look at it and close it).
    std::function<void(QDialog&)> ShowModal;
    // Opens a file or address with the desktop; false when that failed.
    std::function<bool(const QString&)> OpenExternal;

    // ---- document views
    std::vector<TPageRef> PageRefs() const;
    std::vector<const TElementList*> PageLists() const;
    TPlaceholderData PlaceholderData() const;

    // ---- page hooks
    void ConnectPage(TEditor& ed);
    void ExpandText(TText& t);
    void RefreshPlaceholderTexts(bool allIdentifiers);
    // Parent links for the components the last read produced.
    void RelinkParents();
    // The steps after pages were read from a file (a whole document, or
    // pages added to the open one): links, placeholders, parent flags.
    void DocumentRead(bool wholeDocument);
    // Pages were added, removed or moved: placeholders are expanded anew.
    void PagesChanged();
    void DetachSelectedParents(TEditor& ed);
    void ClearHighlights();

    // ---- numbering
    void TB_AutoNumClick();
    // ---- parts list
    void TB_SListClick();
    void ShowPartsList(const std::vector<TBauteil*>& components, const QStringList& pageNames);
    // ---- families
    void SetParentCommand(TBauteil* parent);
    void FillParentMenu(QMenu* menu);
    void FillChildMenu(QMenu* menu);
    void JumpToChild(TBauteil* child);
    void Kontaktlisteerstellen1Click();
    void Linklisteerstellen1Click();
    void ParentChildListeerstellen1Click();
    // ---- search
    void TB_SucheClick();
    std::vector<TFoundRow> RunSearch();
    void ShowFoundComponent(const TFoundRow& row);
    void ApplyFoundValue(const TFoundRow& row);
    // The page and component of a hit, or a message and false.
    bool ResolveFoundRow(const TFoundRow& row, TEditor*& page, TBauteil*& component);
    // ---- links
    void FollowLink(const QString& link, bool external, bool bySource);
    void LinkFolgen1Click();
    void OnLinkClickHandler();
    void OnLinkHoverHandler();

    // The windows, made on first use.
    TSListForm* PartsListWindow();
    TF_Suchen* SearchWindow();
    TGridListDlg* ContactListWindow();
    TGridListDlg* LinkListWindow();
    TChildlisteDlg* ChildListWindow();

    // The numbering order and tile each page was last numbered with.
    std::map<const TEditor*, TNumberingPage> Numbering;

private:
    QString tr3(const char* de, const char* en, const char* fr) const;
    QStringList pageCaptions() const;
    int indexOf(const TEditor* ed) const;
    // Makes `page` the current page, keeping the zoom of the page left.
    void goToPage(int page);
    void selectAndShow(TElement& e, TEditor& ed);
    void message(const QString& text);

    // The page whose texts change while a run works through one page.
    int knownPage_ = -2;
    bool refreshPending_ = false;
    QPointer<TSListForm> partsList_;
    QPointer<TF_Suchen> search_;
    QPointer<TGridListDlg> contacts_;
    QPointer<TGridListDlg> links_;
    QPointer<TChildlisteDlg> children_;
    std::vector<TBauteil*> listComponents_;
    QStringList listPages_;
};

// Gives the main window the component commands and page hooks; returns the
// object that holds them (a child of the window).
TPartsCommands* AttachPartsCommands(TForm1& form);
TPartsCommands* PartsCommandsOf(TForm1& form);

}  // namespace wirla
