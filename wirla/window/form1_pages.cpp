// The main window's pages: one tab each, showing, adding, copying, moving,
// sorting and deleting them, and wiring each page's events.
#include "wirla/window/form1.h"

#include "wirla/elements/bauteil.h"
#include "wirla/elements/numbering.h"
#include "wirla/page/page_input.h"
#include "wirla/page/page_tools.h"
#include "wirla/window/form1_util.h"

#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/language.h"
#include "platform/numeric.h"
#include "platform/read_file.h"
#include "platform/save_file.h"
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

// ------------------------------------------------------------------- pages

int TForm1::CurrentIndex() const
{
    // The index is looked up afresh from the CurrentPage pointer on each call, so it stays right
    // after pages are moved or sorted. With no current page the result is -1, which callers that
    // use it as a position have to test.
    for (size_t i = 0; i < Pages.size(); ++i)
        if (Pages[i].get() == CurrentPage)
            return int(i);
    return -1;
}

// AddPage and CopyPageCommand call this before the editor goes into Pages. Some callbacks keep the
// editor's address. That address holds while pages are moved or sorted, because Pages stores
// pointers and only those change places.
void TForm1::connectPage(TEditor& ed)
{
    ed.OnTabKey = [this](TEditor*) { NextPage(QApplication::keyboardModifiers() & Qt::ShiftModifier); };
    ed.OnStatus = [this](TEditor*, const QString&, const QString&, const QString&, const QString&, float zoom, QPoint) {
        // The zoom factor is scaled so that 0.2 reads as 100 % and 1.0 as 500 %.
        if (L_Zoom)
            L_Zoom->setText(QStringLiteral("Zoom: %1 %").arg(num::rndClamp(zoom * 500.0)));
    };
    ed.OnChange = [this](TEditor*) { PaintBox1->invalidate(); };
    // Pictures are chosen in the window's last picture folder, which
    // follows every choice (and is kept in the settings file).
    ed.Tools().ChoosePicture = [this] {
        const QString file = ChooseOpenPicture(Settings.PictureFolder);
        if (!file.isEmpty())
            Settings.PictureFolder = form1::FolderOf(file);
        return file;
    };
    // A page holding a highlighted family shows it in its tab.
    ed.OnParentChildHighlight = [this](TEditor*) { UpdateTabColours(); };
    // Pasted elements follow the pointer until a click puts them down.
    ed.OnStartPlacing = [this](TEditor& page, TFloatPoint centre) {
        page.Tools().StartPlacing(centre);
        // Placing starts on whichever page asked for it, but the pointer is confined only when
        // that page is the one on view.
        if (PageInput && &page == CurrentPage)
            PageInput->ConfineCursor();
    };
    // A double click's element dialog starts after the mouse handler has
    // returned, on the page clicked if it is still shown.
    ed.Tools().OnEditElement = [this, page = &ed](QPoint at) {
        // The window is the timer's context object, so the pending call is dropped if the window
        // is destroyed first.
        QTimer::singleShot(0, this, [this, page, at] {
            if (CurrentPage == page)
                page->EditElementAt(at);
        });
    };
    // The selection tool's right click: the page's or the node's pop-up there.
    ed.Tools().OnPopup = [this, page = &ed](TPopupKind kind, QPoint view, bool firstItemEnabled) {
        const QPoint global = PaintBox1->mapToGlobal(view);
        if (kind == TPopupKind::Node) {
            // The node pop-up's items are set before it is shown, from the state the page reports
            // for the node. Actions are found by object name, and one that does not exist is
            // skipped.
            const TNodePopupState s = page->PrepareNodePopup();
            if (auto* a = findChild<QAction*>(QStringLiteral("Knotenentfernen1")))
                a->setEnabled(s.DeleteEnabled);
            if (auto* a = findChild<QAction*>(QStringLiteral("Trennen1"))) {
                a->setVisible(s.SplitVisible);
                a->setEnabled(s.SplitEnabled);
            }
            ShowNodePopup(global);
            return;
        }
        ShowPlanPopup(global);
        // This can only narrow the state left by ShowPlanPopup: an action that is already disabled
        // stays disabled, whatever the tool passes in.
        if (auto* a = findChild<QAction*>(QStringLiteral("Eigenschaften1")))
            a->setEnabled(a->isEnabled() && firstItemEnabled);
    };
    // The page's tools scroll (autoscroll, panning, centring): the view follows.
    ed.OnScroll = [this](TEditor* page, bool, bool) {
        // The scroll box belongs to the window and shows one page, so scrolling by a page in the
        // background must not move it.
        if (page != CurrentPage)
            return;
        // Origin runs against the scroll direction: an Origin.x of -120 means a horizontal
        // position of 120.
        ScrollBox_Editor->SetHorzPosition(-page->Origin.x());
        ScrollBox_Editor->SetVertPosition(-page->Origin.y());
        PaintBox1->invalidate();
    };
    // The surface and the hooks come after the callbacks above are set, so a hook finds the page
    // wired and can replace what it needs to.
    connectPageSurface(ed);
    for (const auto& hook : PageConnectedHooks)
        hook(ed);
}

void TForm1::saveScrollPosition()
{
    if (!CurrentPage)
        return;
    // The position is kept in the page itself. Call this while CurrentPage still points to the
    // page being left, because ShowPage overwrites the scroll box without saving first.
    CurrentPage->Page().ScrollX = ScrollBox_Editor->HorzPosition();
    CurrentPage->Page().ScrollY = ScrollBox_Editor->VertPosition();
}

void TForm1::restoreScrollPosition()
{
    if (!CurrentPage)
        return;
    // The range has to fit this page before the positions are set, or a position could be limited
    // by the range of the page shown before.
    updateRange();
    ScrollBox_Editor->SetHorzPosition(CurrentPage->Page().ScrollX);
    ScrollBox_Editor->SetVertPosition(CurrentPage->Page().ScrollY);
}

QString TForm1::TabCaption(int index) const
{
    const QString name = Pages[size_t(index)]->Page().PageName;
    // Page 0 named Plan gives "1: Plan " with numbers on and "Plan " with them off. The name is
    // filled in last, so a %1 inside a name is not taken for a place marker.
    return G.TabPageNumbers ? QStringLiteral("%1: %2 ").arg(index + 1).arg(name) : name + u' ';
}

void TForm1::UpdateTabCaptions()
{
    // Tab changes made here come from the code and not from the user. The flag stays set to the
    // end of the method, so the PagesChangedHooks run under it too.
    pf::ScopedValue guard(tabsUpdating_, true);
    // Tabs are added and removed only at the end, then each one is relabelled from Pages. A moved
    // page therefore needs no moved tab, but its colour has to be worked out again, as done below.
    while (Blatt_Tabs->count() > int(Pages.size()))
        Blatt_Tabs->removeTab(Blatt_Tabs->count() - 1);
    while (Blatt_Tabs->count() < int(Pages.size()))
        Blatt_Tabs->addTab(QString());
    for (int i = 0; i < int(Pages.size()); ++i) {
        Blatt_Tabs->setTabText(i, TabCaption(i));
        Blatt_Tabs->setTabToolTip(i, Pages[size_t(i)]->Page().PageDescription);
    }
    const int cur = CurrentIndex();
    // RemovePageAt calls this with no current page; the tab selection is then left to the ShowPage
    // that follows.
    if (cur >= 0)
        Blatt_Tabs->setCurrentIndex(cur);
    UpdateTabColours();
    for (const auto& hook : PagesChangedHooks)
        hook();
}

void TForm1::UpdateTabColours()
{
    for (int i = 0; i < int(Pages.size()) && i < Blatt_Tabs->count(); ++i) {
        bool marked = false;
        // With colouring switched off no page counts as marked, so tabs that were blue go back to
        // black.
        if (G.ParentChildColouring)
            for (const TBauteil* b : CollectComponents(Pages[size_t(i)]->Elements()))
                if (b->FamilyHighlighted()) {
                    marked = true;
                    break;
                }
        const QColor colour = marked ? QColor(Qt::blue) : QColor(Qt::black);
        if (Blatt_Tabs->tabTextColor(i) != colour)
            Blatt_Tabs->setTabTextColor(i, colour);
    }
}

// Makes a page current without saving anything of the one before. Callers that leave a page store
// its scroll position first and carry the tool over themselves.
void TForm1::ShowPage(int index)
{
    if (index < 0 || index >= int(Pages.size()))
        return;
    CurrentPage = Pages[size_t(index)].get();
    G.ZoomX = G.ZoomY = CurrentPage->Zoom();
    restoreScrollPosition();
    {
        // The inner block ends the guard as soon as the tab is selected, so the rest of the method
        // runs without it.
        pf::ScopedValue guard(tabsUpdating_, true);
        Blatt_Tabs->setCurrentIndex(index);
    }
    ShowFormSheetBanner();
    PaintBox1->invalidate();
    // A page shown without a tab change (a document read, a page removed)
    // brings its commands, labels and rulers along all the same.
    UpdateEditCommands(CurrentPage);
    if (L_Raster) {
        ShowGridLabel(index);
        ShowScaleLabels();
        RepaintRulers();
    }
}

void TForm1::tabChanged(int index)
{
    // CurrentPage still points to the old page here, so its scroll position, selection and tool
    // are dealt with before ShowPage replaces the pointer. The tool moves along to the new page;
    // it is 0 if there was no page.
    uint8_t tool = 0;
    if (CurrentPage) {
        saveScrollPosition();
        CurrentPage->DeselectForPageSwitch();
        tool = CurrentPage->Tool;
    }
    // The tab bar reports -1 when it has no tabs left, and then there is no page to show.
    if (index >= 0) {
        ShowPage(index);
        CurrentPage->Tool = tool;
    }
}

void TForm1::AddPage(const QString& name)
{
    uint8_t tool = 0;
    if (CurrentPage) {
        saveScrollPosition();
        tool = CurrentPage->Tool;
    }
    auto ed = std::make_unique<TEditor>();
    ed->Page().PageName = CutToBytes(name, kPageNameLength);
    ed->Tool = tool;
    connectPage(*ed);
    Pages.push_back(std::move(ed));
    // The new page becomes current before the captions are updated, because UpdateTabCaptions
    // selects the tab that belongs to CurrentPage.
    CurrentPage = Pages.back().get();
    UpdateTabCaptions();
    ShowPage(int(Pages.size()) - 1);
    ZoomWholePage();
}

void TForm1::RemovePageAt(int index)
{
    if (index < 0 || index >= int(Pages.size()))
        return;
    // Both values have to be read before the erase, which destroys the editor and shifts the later
    // indexes.
    const bool wasCurrent = Pages[size_t(index)].get() == CurrentPage;
    const int cur = CurrentIndex();
    // Erasing destroys the editor, so the pointer is cleared first; UpdateTabCaptions then runs
    // without a current page.
    CurrentPage = nullptr;
    Pages.erase(Pages.begin() + index);
    UpdateTabCaptions();
    if (!Pages.empty()) {
        // With four pages and page 3 current, removing page 1 shows index 2, the same page as
        // before. Removing page 3 itself gives min(3, 2) = 2, the new last page.
        const int next = wasCurrent ? std::min(index, int(Pages.size()) - 1) : (cur > index ? cur - 1 : cur);
        ShowPage(next);
    } else {
        ShowFormSheetBanner();
        PaintBox1->invalidate();
    }
}

void TForm1::MovePage(int from, int to)
{
    if (from == to || from < 0 || from >= int(Pages.size()))
        return;
    to = std::clamp(to, 0, int(Pages.size()) - 1);
    auto ed = std::move(Pages[size_t(from)]);
    Pages.erase(Pages.begin() + from);
    // The target counts in the list without the moved page, so it is also the final index: moving
    // 0 to 2 in A B C D gives B C A D.
    Pages.insert(Pages.begin() + to, std::move(ed));
    UpdateTabCaptions();
}

void TForm1::NextPage(bool backwards)
{
    const int n = int(Pages.size());
    if (n == 0)
        return;
    // Adding n - 1 steps back without a negative remainder: on the first of five pages, (0 + 4) %
    // 5 gives 4, the last one.
    const int i = (CurrentIndex() + (backwards ? n - 1 : 1)) % n;
    Blatt_Tabs->setCurrentIndex(i);
}

void TForm1::NewPageCommand()
{
    const std::optional<int> target = ChooseInsertIndex(int(Pages.size()), CurrentIndex());
    if (!target)
        return;
    AddPage(tr3("Neues Blatt", "New page", "Nouvelle page"));
    // AddPage appends and makes the page current. MovePage leaves CurrentPage alone, so
    // CurrentIndex below finds the page at its new place.
    MovePage(int(Pages.size()) - 1, *target);
    ShowPage(CurrentIndex());
    DocumentModified = true;
    // A new page starts with its page set-up.
    RunCommand(QStringLiteral("Blatteinrichten1"));
}

void TForm1::CopyPageCommand()
{
    if (!CurrentPage)
        return;
    const std::optional<int> target = ChooseInsertIndex(int(Pages.size()), CurrentIndex());
    if (!target)
        return;
    saveScrollPosition();
    // The page is written to memory and read back, which gives the copy elements of its own. The
    // scroll position is saved beforehand so that the page data is up to date.
    pf::BinaryWriter w;
    WritePage(w, CurrentPage->Page(), false);
    pf::BinaryReader r(w.data());
    std::unique_ptr<TPage> copy = ReadPage(r, false, kCurrentVersion);
    // The cut comes after the prefix is added, so the prefix counts towards the length limit.
    copy->PageName = CutToBytes(tr3("Kopie von ", "Copy of ", "Copie de ") + copy->PageName, kPageNameLength);
    auto ed = std::make_unique<TEditor>(std::move(copy));
    ed->Tool = CurrentPage->Tool;
    connectPage(*ed);
    Pages.push_back(std::move(ed));
    CurrentPage = Pages.back().get();
    MovePage(int(Pages.size()) - 1, *target);
    ShowPage(CurrentIndex());
    if (OnRelinkParents)
        OnRelinkParents();
    DocumentModified = true;
}

void TForm1::DeletePageCommand()
{
    // The rule that one page must remain is kept here; RemovePageAt would remove the last one as
    // well.
    if (Pages.size() < 2) {
        pf::ui::showMessage(this, form1::Caption(),
                            tr3("Das letzte Blatt kann nicht gelöscht werden.", "You can not delete the last page.",
                                "Vous ne pouvez pas effacer la dernière page."));
        return;
    }
    const int i = CurrentIndex();
    if (i < 0)
        return;
    const QString name = Pages[size_t(i)]->Page().PageName;
    const QString text = Language == 1   ? QStringLiteral("Delete page \"%1\" ?").arg(name)
                         : Language == 2 ? QStringLiteral("Effacer page \"%1\" ?").arg(name)
                                         : QStringLiteral("Blatt \"%1\" wirklich löschen?").arg(name);
    if (pf::ui::ask(this, form1::Caption(), text, pf::ui::Yes | pf::ui::No, pf::ui::Yes) != pf::ui::Yes)
        return;
    RemovePageAt(i);
    DocumentModified = true;
}

void TForm1::SortPagesCommand()
{
    QStringList names;
    for (const auto& p : Pages)
        names << p->Page().PageName;
    const std::optional<QStringList> order = ChoosePageOrder(names);
    // An order with a different number of names cannot be mapped onto the pages and is dropped
    // like a cancelled choice.
    if (!order || order->size() != names.size())
        return;
    TEditor* current = CurrentPage;
    // Each exchange applies to the list as the previous one left it, so the pairs must be run in
    // the order given.
    for (auto [i, j] : SortExchanges(names, *order))
        std::swap(Pages[size_t(i)], Pages[size_t(j)]);
    CurrentPage = current;
    UpdateTabCaptions();
    ShowPage(CurrentIndex());
    DocumentModified = true;
}

void TForm1::NewDocumentCommand()
{
    if (!WillsteNeu())
        return;
    // The pointer is cleared before the editors are destroyed. AddPage then finds no current page,
    // saves no scroll position and starts the new page with tool 0.
    CurrentPage = nullptr;
    Pages.clear();
    AddPage(firstPageName());
    CurrentFileName.clear();
    UpdateWindowTitle();
    UserVars.Clear();
    // Cleared last, so that nothing done while setting up the first page leaves the new document
    // marked as modified.
    DocumentModified = false;
}

}  // namespace wirla
