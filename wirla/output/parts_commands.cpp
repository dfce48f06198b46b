// The main window's commands on components: numbering, parts list, parent
// and child links, the family lists, search and links.
#include "wirla/output/parts_commands.h"

#include "platform/language.h"
#include "platform/scoped_value.h"
#include "platform/ui/message_box.h"
#include "wirla/dialogs/settings_transfer.h"
#include "wirla/elements/bauteil.h"
#include "wirla/elements/geometry.h"
#include "wirla/elements/post_load.h"
#include "wirla/elements/relink.h"
#include "wirla/elements/text_rect.h"
#include "wirla/output/family_lists.h"
#include "wirla/output/parts_list_window.h"
#include "wirla/output/progress_window.h"
#include "wirla/output/search_window.h"
#include "wirla/page/page_tools.h"
#include "wirla/window/form1.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QTabBar>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace wirla {

namespace {

// Ties the commands on components, lists, families, search and links to the main window.
// AttachPartsCommands() creates one TPartsCommands for the window, registers its handlers under
// the command names and connects the pages, present and later ones. A command typically gathers
// the pages' element lists, lets free functions do the work, then marks the document modified if
// it changed and refreshes the page. Dialogs and external links go through function members that
// can be replaced. The page index knownPage_ is shared state: loops over the pages set it for the
// texts expanded meanwhile.
bool executableFile(const QString& link)
{
    // The same conversion as in OpenExternal, so the file tested is the one that would be opened.
    // A plain name counts as a local file, not as a web host.
    const QUrl url = QUrl::fromUserInput(link, QString(), QUrl::AssumeLocalFile);
    if (!url.isLocalFile())
        return false;
    const QFileInfo fi(url.toLocalFile());
    // Directories are excluded because they can carry the execute permission as well.
    return fi.exists() && !fi.isDir() && fi.isExecutable();
}

}  // namespace

// The window is the QObject parent and so deletes this object, which keeps the reference Form
// valid. PartsCommandsOf() finds the object by the name set here.
TPartsCommands::TPartsCommands(TForm1& form) : QObject(&form), Form(form)
{
    setObjectName(QStringLiteral("PartsCommands"));
    // Cancel gives no value, while OK without a chosen page gives flags that are all false; the
    // callers stop only on the former.
    ChoosePages = [this](const QString& caption, const QStringList& pages, int current) -> std::optional<std::vector<bool>> {
        TAutoNumDlg dlg(Form.Language, pages, current, caption, {}, &Form);
        if (dlg.exec() != QDialog::Accepted)
            return std::nullopt;
        return dlg.Selected();
    };
    ChooseOrder = [this](TAutoNumberOrder order, int tileMm) -> std::optional<std::pair<TAutoNumberOrder, int>> {
        TAutoNum2Dlg dlg(Form.Language, order, tileMm, &Form);
        if (dlg.exec() != QDialog::Accepted)
            return std::nullopt;
        return std::pair{dlg.Order(), dlg.TileMm()};
    };
    ShowModal = [](QDialog& dlg) { dlg.exec(); };
    OpenExternal = [](const QString& link) {
        return QDesktopServices::openUrl(QUrl::fromUserInput(link, QString(), QUrl::AssumeLocalFile));
    };
}

QString TPartsCommands::tr3(const char* de, const char* en, const char* fr) const
{
    return pf::Tr3(Form.Language, de, en, fr);
}

void TPartsCommands::message(const QString& text) { pf::ui::showMessage(&Form, QStringLiteral("Wirla"), text); }

// ------------------------------------------------------------ document views

std::vector<TPageRef> TPartsCommands::PageRefs() const
{
    std::vector<TPageRef> out;
    // Entries follow the order of Form.Pages, so an index into the result is also a page index.
    // Each holds a pointer to the page's live element list, so the result is for immediate use and
    // not for keeping.
    for (size_t i = 0; i < Form.Pages.size(); ++i)
        out.push_back({Form.Pages[i]->Page().PageName, Form.TabCaption(int(i)).trimmed(), &Form.Pages[i]->Elements()});
    return out;
}

std::vector<const TElementList*> TPartsCommands::PageLists() const
{
    // In page order like PageRefs(): the index PageOfElement() finds in these lists is passed on
    // to goToPage() and TabCaption().
    std::vector<const TElementList*> out;
    for (const auto& p : Form.Pages)
        out.push_back(&p->Elements());
    return out;
}

QStringList TPartsCommands::pageCaptions() const
{
    QStringList out;
    for (int i = 0; i < int(Form.Pages.size()); ++i)
        out << Form.TabCaption(i).trimmed();
    return out;
}

// Gives -1 for a page that is not, or no longer, in the window.
int TPartsCommands::indexOf(const TEditor* ed) const
{
    for (size_t i = 0; i < Form.Pages.size(); ++i)
        if (Form.Pages[i].get() == ed)
            return int(i);
    return -1;
}

TPlaceholderData TPartsCommands::PlaceholderData() const
{
    TDocumentView view;
    view.Pages = PageRefs();
    view.FileName = Form.CurrentFileName;
    view.UserVars = &Form.UserVars;
    view.CurrentPage = Form.CurrentIndex();
    view.SymbolEditor = Form.IsSymbolEditor;
    TPlaceholderData d = PlaceholderDataOf(view);
    // Set by the loops in RefreshPlaceholderTexts() and TB_AutoNumClick() to the page they are
    // working on, which need not be the current one.
    d.KnownPage = knownPage_;
    return d;
}

// ---------------------------------------------------------------- page hooks

void TPartsCommands::ConnectPage(TEditor& ed)
{
    // The cast is unchecked, so whatever raises this event must pass a text.
    ed.OnExpandText = [this](TElement* e, int) { ExpandText(static_cast<TText&>(*e)); };
    // Elements read without the page's handler (documents, copied pages)
    // get it here; everything read later gets it from the reader.
    WireTexts(ed.Elements(), ed.Callbacks().OnTextChanged);
    // Handlers the window may have set already keep running first.
    auto chain = [](std::function<void(TEditor*)>& slot, std::function<void(TEditor*)> mine) {
        // The capture copies the old handler before the slot is overwritten. Each call wraps once
        // more, so connecting the same page twice would run the handlers below twice.
        slot = [before = slot, mine](TEditor* page) {
            if (before)
                before(page);
            mine(page);
        };
    };
    chain(ed.OnElementsAdded, [this](TEditor*) { RelinkParents(); });
    // Runs while the selected elements still exist, so that their children can be released from
    // them before they go.
    chain(ed.OnBeforeRemove, [this](TEditor* page) { DetachSelectedParents(*page); });
    chain(ed.OnClearLinkHighlight, [this](TEditor*) { ClearHighlights(); });
    // The two link handlers replace whatever was set before, unlike the chained ones above.
    ed.OnLinkClick = [this](TEditor*) { OnLinkClickHandler(); };
    ed.OnLinkHover = [this](TEditor*) { OnLinkHoverHandler(); };
    // Undo and redo read the page anew: its components wait for their links.
    auto change = ed.OnChange;
    // Here the own step runs before the earlier handler, the reverse of the chained slots, so that
    // handler already sees relinked components. With no components waiting, an ordinary change
    // skips the relinking.
    ed.OnChange = [this, change](TEditor* page) {
        if (!G.LoadedComponents.empty())
            RelinkParents();
        if (change)
            change(page);
    };
}

// Works out the text to display. Plain texts are copied, cut at 255 characters; texts with
// placeholders go to the free function together with the document's data. Designator labels take
// that second way too while G.CompPageNumbers is on, even without placeholders.
void TPartsCommands::ExpandText(TText& t)
{
    // While the window exchanges its pages (no current page) their lists are
    // being taken apart: texts keep what they show.
    if (!Form.CurrentPage)
        return;
    if (!t.HasPlaceholders() && !(G.CompPageNumbers && t.IsDesignatorLabel)) {
        t.DisplayText = t.Text.left(255);
        return;
    }
    // The qualification is needed because the member of the same name hides the free function.
    wirla::ExpandText(t, PlaceholderData());
}

// Goes page by page instead of passing all the lists at once, so that knownPage_ names the right
// page during each part.
void TPartsCommands::RefreshPlaceholderTexts(bool allIdentifiers)
{
    for (size_t i = 0; i < Form.Pages.size(); ++i) {
        const pf::ScopedValue known(knownPage_, int(i));
        wirla::RefreshPlaceholderTexts({&Form.Pages[i]->Elements()}, allIdentifiers);
    }
}

// The links are restored first, then the texts, then the display, so that each step sees the
// result of the one before. Components of all pages are collected together because a child may
// stand on another page than its parent.
void TPartsCommands::RelinkParents()
{
    RelinkLoadedComponents(CollectAllComponents(PageRefs()));
    RefreshPlaceholderTexts(G.CompPageNumbers);
    Form.RefreshPage();
}

void TPartsCommands::PagesChanged()
{
    // Page numbers and counts move with the pages. The window calls this in
    // the middle of its page commands: the texts are refitted once it is done.
    if (refreshPending_)
        return;
    // Several calls within one command lead to a single refresh, since later ones return while
    // this is set.
    refreshPending_ = true;
    // With this object as context, Qt drops the pending call if the object is destroyed first.
    QTimer::singleShot(0, this, [this] {
        // Cleared before the test for a current page; otherwise one run without a page would leave
        // it set and block every later refresh.
        refreshPending_ = false;
        if (!Form.CurrentPage)
            return;
        RefreshPlaceholderTexts(false);
        if (G.CompPageNumbers)
            RefreshPlaceholderTexts(true);
        Form.RefreshPage();
    });
}

// The refresh is handed over as a callback so that the load steps can run it at their own point;
// the page is redrawn after they finish.
void TPartsCommands::DocumentRead(bool wholeDocument)
{
    RunPostLoadSteps(PageRefs(), wholeDocument, [this](bool identifiers) { RefreshPlaceholderTexts(identifiers); });
    Form.RefreshPage();
}

void TPartsCommands::DetachSelectedParents(TEditor& ed) { wirla::DetachSelectedParents(ed.Elements()); }

void TPartsCommands::ClearHighlights()
{
    // The current page's components are invalidated first, while the flags that
    // FamilyHighlighted() is asked about are still set. The loop below then clears the flags on
    // all pages.
    if (Form.CurrentPage)
        for (TBauteil* b : CollectComponents(Form.CurrentPage->Elements()))
            if (b->FamilyHighlighted())
                b->Invalidate();
    for (TBauteil* b : CollectAllComponents(PageRefs()))
        b->Highlighted = false;
    Form.UpdateTabColours();
}

// ----------------------------------------------------------------- numbering

void TPartsCommands::TB_AutoNumClick()
{
    const int current = Form.CurrentIndex();
    const std::optional<std::vector<bool>> chosen = ChoosePages({}, pageCaptions(), current);
    if (!chosen)
        return;
    // Settings are remembered per page pointer; a page not seen before starts from the defaults of
    // TNumberingPage.
    const auto it = Numbering.find(Form.CurrentPage);
    const TNumberingPage was = it != Numbering.end() ? it->second : TNumberingPage{};
    // The stored tile is ten times the dialog's millimetres: 100 is offered as 10, and an answer
    // of 15 is stored as 150.
    const auto order = ChooseOrder(was.Order, was.Tile / 10);
    if (!order)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TF_Fortschritt progress(&Form);
    progress.Start();
    // One set of records serves all chosen pages, so what is recorded on one page is at hand for
    // the next.
    TAutoNumRecords records;
    for (size_t i = 0; i < Form.Pages.size(); ++i) {
        TEditor& ed = *Form.Pages[i];
        // Creates the entry if needed. The new settings go to every page, also those not chosen,
        // so the next run offers them whichever page is current.
        TNumberingPage& n = Numbering[&ed];
        n.Order = order->first;
        n.Tile = order->second * 10;
        n.Width = ed.Page().PageWidth;
        n.Height = ed.Page().PageHeight;
        // A page without a flag counts as not chosen.
        if (i >= chosen->size() || !(*chosen)[i])
            continue;
        progress.L_Titel->setText(tr3("Blatt ", "Page ", "Page ") + u'"' + ed.Page().PageName + u'"');
        progress.SetPosition(0);
        // Taken before the numbers change. Each numbered page gets its own undo step, so one run
        // over three pages is undone page by page.
        ed.PushUndo();
        const pf::ScopedValue known(knownPage_, int(i));
        NumberPage(ed.Elements(), n, records, [&](int percent) { progress.SetPosition(percent); });
        Form.DocumentModified = true;
    }
    progress.Finish();
    // Qt stacks override cursors, so this must match the one call that set the wait cursor.
    QApplication::restoreOverrideCursor();
    Form.RefreshPage();
}

// ---------------------------------------------------------------- parts list

TSListForm* TPartsCommands::PartsListWindow()
{
    // Created on first use, then kept and reused with the window as its parent. OnRebuild reads
    // listComponents_ and listPages_ at each call, so it gives a filled list only while
    // ShowPartsList() holds them.
    if (!partsList_) {
        partsList_ = new TSListForm(Form.Language, &Form);
        partsList_->OnRebuild = [this](TSListForm& w) {
            // Works on the options as they stand now, so a rebuild after a change in the window
            // takes that change in, along with the present date and time.
            TPartsListOptions o = w.Options();
            o.Date = PlaceholderDate();
            o.Time = PlaceholderTime();
            o.FileName = Form.CurrentFileName;
            o.PageNames = listPages_;
            w.PageCount = int(listPages_.size());
            w.ShowList(BuildPartsList(listComponents_, o));
        };
    }
    return partsList_;
}

void TPartsCommands::TB_SListClick()
{
    const std::optional<std::vector<bool>> chosen =
        ChoosePages(tr3("Stückliste erstellen", "Create component list", "Créer liste composants"), pageCaptions(),
                    Form.CurrentIndex());
    if (!chosen)
        return;
    std::vector<TBauteil*> comps;
    QStringList names;
    for (size_t i = 0; i < Form.Pages.size() && i < chosen->size(); ++i) {
        if (!(*chosen)[i])
            continue;
        for (TBauteil* b : CollectComponents(Form.Pages[i]->Elements()))
            comps.push_back(b);
        names << Form.TabCaption(int(i)).trimmed();
    }
    ShowPartsList(comps, names);
}

// Stores the lists before the first rebuild, which reads them. ShowModal must not return before
// the window is done, because the lists are cleared right after it.
void TPartsCommands::ShowPartsList(const std::vector<TBauteil*>& components, const QStringList& pageNames)
{
    listComponents_ = components;
    listPages_ = pageNames;
    TSListForm* w = PartsListWindow();
    w->OnRebuild(*w);
    ShowModal(*w);
    // The kept lists are valid only while the window is shown.
    listComponents_.clear();
    listPages_.clear();
}

// ------------------------------------------------------------------ families

void TPartsCommands::SetParentCommand(TBauteil* parent)
{
    TEditor* ed = Form.CurrentPage;
    if (!ed)
        return;
    // The undo state must hold the old links, so it is taken before they change.
    ed->PushUndo();
    ed->Tools().HideSelectionFrame();
    // Covers the components of the current page; the parent itself may stand on another page. A
    // null parent removes the link, which is how the menu's delete entry works.
    SetParentOfSelection(CollectComponents(ed->Elements()), parent);
    ed->Tools().ShowSelectionFrame();
    Form.DocumentModified = true;
    Form.RefreshPage();
}

// Builds one sub-menu for each page that has candidates. The entries hold raw component pointers,
// so the menu has to be refilled each time before it opens.
void TPartsCommands::FillParentMenu(QMenu* menu)
{
    menu->clear();
    for (size_t i = 0; i < Form.Pages.size(); ++i) {
        // Candidates stand in the page or in groups, not inside bodies.
        std::vector<TBauteil*> candidates;
        // A std::function, because the walk calls itself for nested groups.
        std::function<void(const TElementList&)> walk = [&](const TElementList& list) {
            for (const auto& e : list) {
                if (e->Kind == kBauteil) {
                    auto* b = static_cast<TBauteil*>(e.get());
                    // A component that has a parent itself is not offered.
                    if (b->IsParent && !b->Parent)
                        candidates.push_back(b);
                } else if (e->Kind == kGruppe) {
                    walk(static_cast<const TGruppe&>(*e).Children);
                }
            }
        };
        walk(Form.Pages[i]->Elements());
        if (candidates.empty())
            continue;
        // Stable, so components with the same caption keep their order on the page.
        std::stable_sort(candidates.begin(), candidates.end(), [](const TBauteil* a, const TBauteil* b) {
            return NaturalCompare(ComponentCaption(*a), ComponentCaption(*b)) < 0;
        });
        QMenu* sub = menu->addMenu(Form.TabCaption(int(i)).trimmed());
        for (TBauteil* c : candidates)
            sub->addAction(ComponentCaption(*c), this, [this, c] { SetParentCommand(c); });
    }
    if (menu->isEmpty()) {
        QAction* none = menu->addAction(Form.Language == 0 ? QStringLiteral("Keine Parent-Bauteile definiert")
                                                           : QStringLiteral("No parent-components defined"));
        none->setEnabled(false);
    }
    bool anyChild = false;
    if (Form.CurrentPage)
        for (TBauteil* b : CollectComponents(Form.CurrentPage->Elements()))
            anyChild = anyChild || (b->Selected && b->Parent);
    if (anyChild) {
        // There is an entry by now, since an empty menu was given the disabled one above. Both
        // insertions go before this entry, which puts the separator between the delete entry and
        // the rest.
        QAction* first = menu->actions().value(0);
        auto* remove = new QAction(Form.Language == 0 ? QStringLiteral("Enferne Parent") : QStringLiteral("Delete parent"), menu);
        connect(remove, &QAction::triggered, this, [this] { SetParentCommand(nullptr); });
        menu->insertAction(first, remove);
        menu->insertSeparator(first);
    }
}

void TPartsCommands::FillChildMenu(QMenu* menu)
{
    menu->clear();
    TBauteil* p = nullptr;
    // Takes the first selected component standing directly on the page; those inside groups are
    // not looked at.
    if (Form.CurrentPage)
        for (const auto& e : Form.CurrentPage->Elements())
            if (e->Kind == kBauteil && e->Selected) {
                p = static_cast<TBauteil*>(e.get());
                break;
            }
    // Stays 0 without a selected component, which disables the menu at the end.
    const int n = p ? int(p->Children.size()) : 0;
    if (p) {
        const std::vector<const TElementList*> lists = PageLists();
        const int own = PageOfElement(lists, p);
        for (TBauteil* c : p->Children) {
            QString caption = ComponentCaption(*c);
            const int page = PageOfElement(lists, c);
            // A child on another page gets that page's caption, as in "R1  -> [Page 2]"; one on
            // the same page, or on none (-1), keeps the plain caption.
            if (page >= 0 && page != own)
                caption += QStringLiteral("  -> [") + Form.TabCaption(page).trimmed() + u']';
            menu->addAction(caption, this, [this, c] { JumpToChild(c); });
        }
    }
    menu->setTitle(n == 0   ? tr3("Keine Childs", "No Childs", "Pas des enfants")
                   : n == 1 ? tr3("1 Child", "1 Child", "1 Enfant")
                            : QString::number(n) + tr3(" Childs", " Childs", " Enfants"));
    menu->setEnabled(n > 0);
}

// Expects a valid page index; the callers check or derive it beforehand.
void TPartsCommands::goToPage(int page)
{
    // Read before the switch, so that the page shown next takes over the zoom of the one being
    // left; 0.2 applies when there is none.
    const float zoom = Form.CurrentPage ? Form.CurrentPage->Zoom() : 0.2f;
    // Also clears the selection when the target is the current page, so a caller has to select its
    // element after this call.
    if (Form.CurrentPage)
        Form.CurrentPage->DeselectAll();
    Form.ShowPage(page);
    if (Form.CurrentPage)
        Form.CurrentPage->SetZoom(zoom);
}

void TPartsCommands::selectAndShow(TElement& e, TEditor& ed)
{
    e.SetSelected(true);
    ed.Tools().ShowSelectionFrame();
    const TFloatRect r = e.GetBounds(nullptr);
    // Adding the origin turns the corners into positions within the view, which starts at 0, 0.
    const QPoint a = ed.WorldToPixel({r.Left, r.Top}) + ed.Origin, b = ed.WorldToPixel({r.Right, r.Bottom}) + ed.Origin;
    const QRect view(QPoint(0, 0), ed.ViewSize);
    // Scrolls only if a corner lies outside the view. In a view 800 pixels wide the last column
    // inside is 799, so a corner at 800 already counts as outside.
    if (!view.contains(a) || !view.contains(b))
        ed.Tools().CenterOn({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    Form.RefreshPage();
}

void TPartsCommands::JumpToChild(TBauteil* child)
{
    // Looked up anew on each click; a child found on no page gives -1 and the jump is dropped.
    const int page = PageOfElement(PageLists(), child);
    if (page < 0)
        return;
    goToPage(page);
    selectAndShow(*child, *Form.CurrentPage);
}

TGridListDlg* TPartsCommands::ContactListWindow()
{
    if (!contacts_)
        contacts_ = NewKontaktListeDlg(Form.Language, &Form);
    return contacts_;
}

TGridListDlg* TPartsCommands::LinkListWindow()
{
    if (!links_)
        links_ = NewLinkListeDlg(Form.Language, &Form);
    return links_;
}

TChildlisteDlg* TPartsCommands::ChildListWindow()
{
    if (!children_) {
        children_ = new TChildlisteDlg(Form.Language, &Form);
        // Reads the check boxes at each call, so the window gets a tree for its present settings
        // whenever it asks.
        children_->OnRebuild = [this](TChildlisteDlg& dlg) {
            std::vector<TPageRef> pages = PageRefs();
            if (dlg.CB_CurrentPage->isChecked()) {
                const int cur = Form.CurrentIndex();
                // Without a current page the index is -1, and the tree is built from no pages
                // instead of reading outside the list.
                pages = cur >= 0 ? std::vector<TPageRef>{pages[size_t(cur)]} : std::vector<TPageRef>{};
            }
            dlg.SetTree(BuildChildTree(pages, dlg.CB_Contacts->isChecked()));
        };
    }
    return children_;
}

void TPartsCommands::Kontaktlisteerstellen1Click()
{
    const std::optional<std::vector<bool>> chosen = ChoosePages(
        tr3("Kontaktliste erstellen", "Create contact list", "Création liste contacts"), pageCaptions(), Form.CurrentIndex());
    if (!chosen)
        return;
    QStringList lines;
    for (size_t i = 0; i < Form.Pages.size() && i < chosen->size(); ++i) {
        if (!(*chosen)[i])
            continue;
        const QStringList page = ListContacts(Form.Pages[i]->Page().PageName, Form.Pages[i]->Elements());
        // With page numbers on, the lines of the third page (i = 2) start with "3: ".
        for (const QString& l : page)
            lines << (G.TabPageNumbers ? QStringLiteral("%1: ").arg(i + 1) + l : l);
    }
    TGridListDlg* dlg = ContactListWindow();
    dlg->SetRows(ContactRows(lines));
    ShowModal(*dlg);
}

void TPartsCommands::Linklisteerstellen1Click()
{
    std::vector<QStringList> rows;
    for (const TLinkRow& r : BuildLinkList(PageRefs()))
        rows.push_back(QStringList(r.begin(), r.end()));
    TGridListDlg* dlg = LinkListWindow();
    dlg->SetRows(rows);
    ShowModal(*dlg);
}

void TPartsCommands::ParentChildListeerstellen1Click()
{
    TChildlisteDlg* dlg = ChildListWindow();
    // The first fill happens here, before the window shows; the same handler serves later
    // rebuilds.
    dlg->OnRebuild(*dlg);
    ShowModal(*dlg);
}

// -------------------------------------------------------------------- search

TF_Suchen* TPartsCommands::SearchWindow()
{
    if (!search_)
        search_ = new TF_Suchen(Form.Language, &Form);
    return search_;
}

void TPartsCommands::TB_SucheClick()
{
    TF_Suchen* w = SearchWindow();
    // The window is kept between uses, so setting the handlers again on each click merely replaces
    // them with equal ones.
    w->OnSearch = [this](TF_Suchen&) { return RunSearch(); };
    w->OnShowFound = [this](TF_Suchen&, const TFoundRow& row) { ShowFoundComponent(row); };
    w->OnValueEdited = [this](TF_Suchen&, const TFoundRow& row) { ApplyFoundValue(row); };
    w->DeleteMenuItem = Form.Act(QStringLiteral("Loeschen1"));
    // Shown without blocking, so the document can change while results are listed. That is why a
    // row is looked up again in ResolveFoundRow() before it is used.
    w->show();
    w->raise();
}

// Searches the current page, or all pages when the box is checked. Each search page carries its
// editor pointer as the key.
std::vector<TFoundRow> TPartsCommands::RunSearch()
{
    TF_Suchen* w = SearchWindow();
    std::vector<TSearchPage> pages;
    for (size_t i = 0; i < Form.Pages.size(); ++i)
        if (w->CB_All->isChecked() || Form.Pages[i].get() == Form.CurrentPage)
            pages.push_back({Form.TabCaption(int(i)).trimmed(), Form.Pages[i].get(), &Form.Pages[i]->Elements()});
    return SearchComponents(pages, w->E_Bez->text(), w->E_Wert->text());
}

// Finds the row's component in the pages as they are now. If it is gone, the user gets a message
// and the result is false, with page not set. On success the page's components are deselected and
// its selection frame is hidden, ready for the caller to select anew.
bool TPartsCommands::ResolveFoundRow(const TFoundRow& row, TEditor*& page, TBauteil*& component)
{
    std::vector<TSearchPage> pages;
    for (const auto& p : Form.Pages)
        pages.push_back({{}, p.get(), &p->Elements()});
    const TSearchPage* found = nullptr;
    component = wirla::ResolveFoundRow(pages, row, &found);
    if (!component) {
        message(tr3("Das Bauteil ist nicht mehr vorhanden.", "The component does not exist.",
                    "Le composant n´existe pas."));
        return false;
    }
    // The key is the editor pointer stored in the loop above, so the cast leads back to the same
    // object.
    page = const_cast<TEditor*>(static_cast<const TEditor*>(found->Key));
    for (TBauteil* b : CollectComponents(page->Elements()))
        if (b->Selected) {
            b->SetSelected(false);
            b->Invalidate();
        }
    page->Tools().HideSelectionFrame();
    return true;
}

void TPartsCommands::ShowFoundComponent(const TFoundRow& row)
{
    TEditor* page = nullptr;
    TBauteil* c = nullptr;
    if (!ResolveFoundRow(row, page, c))
        return;
    goToPage(indexOf(page));
    // Selected after the page switch, because goToPage() deselects the current page, which may be
    // this very one.
    c->SetSelected(true);
    page->Tools().ShowSelectionFrame();
    const TFloatRect r = c->GetBounds(nullptr);
    // Centres in any case, unlike selectAndShow(), which leaves the view alone when the element is
    // already visible.
    page->Tools().CenterOn({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    Form.RefreshPage();
}

void TPartsCommands::ApplyFoundValue(const TFoundRow& row)
{
    TEditor* page = nullptr;
    TBauteil* c = nullptr;
    if (!ResolveFoundRow(row, page, c))
        return;
    // An edit made here is undone and saved like one made on the page.
    page->PushUndo();
    // Invalidated before and after the change, because the old and the new text can cover
    // different areas.
    c->Invalidate();
    TText& v = *c->ValueLabel;
    // Replaces the wording alone; font, alignment and height are passed back as they were.
    v.SetTextAndFont(row.Value, v.Font, v.Alignment, v.RoundedHeight());
    c->Invalidate();
    Form.DocumentModified = true;
    Form.RefreshPage();
}

// --------------------------------------------------------------------- links

void TPartsCommands::FollowLink(const QString& link, bool external, bool bySource)
{
    if (external) {
        const QString caption = Form.Language == 0 ? QStringLiteral("Externen Link ausführen")
                                                   : QStringLiteral("Execute external link");
        // Any answer other than Yes ends here without a message, while a refused or failed opening
        // below is reported.
        if (pf::ui::ask(&Form, caption, link + u'\r', pf::ui::Yes | pf::ui::No, pf::ui::Yes, pf::ui::MsgIcon::Question) !=
            pf::ui::Yes)
            return;
        // A document must not start programs: executable files are not opened.
        if (executableFile(link) || !OpenExternal || !OpenExternal(link))
            message((Form.Language == 0 ? QStringLiteral("Fehler beim Ausführen des externen Links:")
                                        : QStringLiteral("Can not execute the external link:")) +
                    QStringLiteral("\r\r\"") + link + u'"');
        return;
    }
    if (!Form.CurrentPage)
        return;
    Form.CurrentPage->DeselectAll();
    const std::vector<const TElementList*> lists = PageLists();
    // The text last found under the cursor is left out of the search, so that it does not count as
    // its own partner.
    const TText* except = G.LinkText;
    // bySource searches backwards, for the text that links to this name; otherwise the text
    // bearing the name is searched.
    const TLinkHit hit = bySource ? FindLinkSource(lists, link, except) : FindLinkTarget(lists, link, except);
    if (!hit) {
        Form.RefreshPage();
        message(bySource ? (Form.Language == 0 ? QStringLiteral("Nicht verlinkt    ") : QStringLiteral("Not linked    "))
                         : tr3("Link nicht gefunden: ", "Link not found: ", "Lien non trouvé: ") + link);
        return;
    }
    // The page number refers to lists built in the order of Form.Pages, so it can be used
    // directly.
    goToPage(hit.Page);
    selectAndShow(*hit.Text, *Form.CurrentPage);
}

void TPartsCommands::LinkFolgen1Click()
{
    if (!Form.CurrentPage)
        return;
    // Follows the first selected text that has a link and then stops; other selected texts are not
    // followed.
    for (TText* t : CollectTexts(Form.CurrentPage->Elements())) {
        if (!t->Selected)
            continue;
        const TFollowableLink l = GetFollowableLink(*t);
        if (l.Link.isEmpty())
            continue;
        FollowLink(l.Link, l.External, false);
        return;
    }
}

void TPartsCommands::OnLinkClickHandler()
{
    TText* t = G.LinkText;
    // A text deleted since the cursor found it is forgotten.
    if (!t || PageOfElement(PageLists(), t) < 0) {
        G.LinkText = nullptr;
        G.LinkKind = 0;
        return;
    }
    // Kind 1 goes from a target back to the text that links to it, kind 2 from a link to its
    // target, and kind 3 opens an external link.
    switch (G.LinkKind) {
    case 1:
        if (!t->Text.isEmpty())
            FollowLink(t->Text, false, true);
        break;
    case 2:
        if (!t->LinkTarget.isEmpty())
            FollowLink(t->LinkTarget, false, false);
        break;
    case 3: {
        // A text without a stored external link supplies its displayed text instead, so a text
        // that is itself a web address can be opened.
        const QString link = t->ExternalLink.isEmpty() ? t->DisplayText : t->ExternalLink;
        if (!link.isEmpty())
            FollowLink(link, true, false);
        break;
    }
    default: break;
    }
}

void TPartsCommands::OnLinkHoverHandler()
{
    // Cleared first, so that no name from an earlier text remains when this one has no source.
    G.LinkTargetName.clear();
    TText* t = G.LinkText;
    // The pointer is looked up in the pages before it is used, as the text may have been deleted
    // since.
    if (!t || PageOfElement(PageLists(), t) < 0)
        return;
    if (const TLinkHit hit = FindLinkSource(PageLists(), t->Text, t))
        G.LinkTargetName = hit.Text->Text;
}

// -------------------------------------------------------------------- attach

TPartsCommands* PartsCommandsOf(TForm1& form) { return form.findChild<TPartsCommands*>(QStringLiteral("PartsCommands")); }

// To be called once per window, since the hooks below are appended and not replaced. The handlers
// stored in the window hold the bare pointer, which works because the window owns the object.
TPartsCommands* AttachPartsCommands(TForm1& form)
{
    auto* c = new TPartsCommands(form);
    auto set = [&](std::initializer_list<const char*> names, std::function<void()> handler) {
        for (const char* n : names)
            form.SetCommand(QString::fromLatin1(n), handler);
    };
    // The menu items run the tool buttons' handlers (the window's aliases).
    set({"TB_AutoNum"}, [c] { c->TB_AutoNumClick(); });
    set({"TB_SList"}, [c] { c->TB_SListClick(); });
    set({"TB_Suche"}, [c] { c->TB_SucheClick(); });
    set({"Kontaktlisteerstellen1"}, [c] { c->Kontaktlisteerstellen1Click(); });
    set({"Linklisteerstellen1"}, [c] { c->Linklisteerstellen1Click(); });
    set({"ParentChildListeerstellen1"}, [c] { c->ParentChildListeerstellen1Click(); });
    set({"LinkFolgen1"}, [c] { c->LinkFolgen1Click(); });
    set({"TB_ShowParentChild"}, [c] {
        // The tool button is checkable: its state is the setting.
        auto* button = c->Form.findChild<QAction*>(QStringLiteral("TB_ShowParentChild"));
        // Without a checkable action the setting is simply flipped, so the command still works
        // when called by name.
        G.ParentChildColouring = button && button->isCheckable() ? button->isChecked() : !G.ParentChildColouring;
        c->Form.RefreshPage();
        c->Form.UpdateTabColours();
    });
    SettingsTransfer(form).OnRefreshPlaceholderTexts = [c](bool identifiers) { c->RefreshPlaceholderTexts(identifiers); };
    // The page pop-up fills its two sub-menus through these when it opens.
    set({"FillParentMenu"}, [c] {
        // The menu is looked up by name at each opening; if the window has none, nothing is
        // filled.
        if (auto* m = c->Form.findChild<QMenu*>(QStringLiteral("SetzeParent")))
            c->FillParentMenu(m);
    });
    set({"FillChildMenu"}, [c] {
        if (auto* m = c->Form.findChild<QMenu*>(QStringLiteral("ZeigeChilds")))
            c->FillChildMenu(m);
    });
    form.OnRelinkParents = [c] { c->RelinkParents(); };
    form.OnDocumentRead = [c](bool wholeDocument) { c->DocumentRead(wholeDocument); };
    form.PageConnectedHooks.push_back([c](TEditor& ed) { c->ConnectPage(ed); });
    form.PagesChangedHooks.push_back([c] { c->PagesChanged(); });
    // Pages opened before this point did not pass through the hook just added, so they are
    // connected here.
    for (const auto& p : form.Pages)
        c->ConnectPage(*p);
    return c;
}

}  // namespace wirla
