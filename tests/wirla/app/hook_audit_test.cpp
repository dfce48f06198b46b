// Wirla as `main` builds it: every hook its headers declare is set by the
// assembled program (the window and what AttachAll attaches, the pages of a
// document it reads, the dialogs and windows its commands make), or is listed
// with the reason its empty default is right; and every command name is bound
// once, to a name a control runs. A hook added without a line here fails.
#include "wirla/app/attach_all.h"
#include "wirla/page/colour_store.h"
#include "wirla/dialogs/component_dlg.h"
#include "wirla/page/edit_commands.h"
#include "wirla/page/element_dialogs.h"
#include "wirla/dialogs/ex_text_dialog.h"
#include "wirla/window/form1.h"
#include "wirla/dialogs/label_fonts_dialog.h"
#include "wirla/page/page_input.h"
#include "wirla/page/page_tools.h"
#include "wirla/dialogs/property_dialog_parts.h"
#include "wirla/dialogs/property_dialogs.h"
#include "wirla/dialogs/settings_transfer.h"
#include "wirla/dialogs/symbol_editor.h"
#include "wirla/dialogs/text_dialogs.h"
#include "wirla/elements/bauteil.h"
#include "wirla/elements/gruppe.h"
#include "wirla/elements/text_rect.h"
#include "wirla/output/export_dlg.h"
#include "wirla/output/family_lists.h"
#include "wirla/library/library_manager.h"
#include "wirla/library/library_panel.h"
#include "wirla/output/page_setup_dlg.h"
#include "wirla/output/parts_commands.h"
#include "wirla/output/parts_list_window.h"
#include "wirla/output/print_export_commands.h"
#include "wirla/output/print_preview.h"
#include "wirla/output/search_window.h"
#include "wirla/gui_test_helpers.h"

#include "platform/ui/message_box.h"
#include "platform/ui/paint_box.h"
#include "shared/info_dlg.h"
#include "shared/iupdater.h"
#include "shared/scroll_box_ex.h"
#include "support/hook_audit.h"
#include "support/test_support.h"
#include "tools/wirla_text_fixtures.h"

#include <QAction>
#include <QApplication>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace wirla {
namespace {

using bt_test::HookEntry;
using testgui::WhenModal;

// Every element below a list, groups, component bodies, labels and frame lines included.
void forEachElement(const TElementList& list, const std::function<void(TElement&)>& f)
{
    // An element is handed to `f` before anything inside it. `f` may change the element but must
    // not add to or remove from the list being walked, since the range loop holds iterators into
    // it. An empty list calls nothing.
    for (const auto& e : list) {
        f(*e);
        // The type is asked with dynamic_cast, so an element of another class simply falls
        // through. The group itself has already been visited above; the recursion takes its
        // children, and with them groups inside groups to whatever depth they are nested.
        if (auto* g = dynamic_cast<TGruppe*>(e.get()))
            forEachElement(g->Children, f);
        // A component keeps its parts in two places: the drawing in the child list of `Body`, and
        // the two labels as members of its own. The labels are therefore passed to `f` by hand;
        // without these calls a label with an unset callback would go unnoticed.
        if (auto* b = dynamic_cast<TBauteil*>(e.get())) {
            // The walk enters the children of `Body` but does not hand the `Body` object itself to
            // `f`. `Body` and both labels are dereferenced unchecked, so a component has to own
            // them before it is walked.
            forEachElement(b->Body->Children, f);
            f(*b->DesignatorLabel);
            f(*b->ValueLabel);
        }
    }
}

// What a probe found on a window or dialog the program made: set or not, by hook.
using TFound = std::map<QString, bool>;

// Runs `open` (a command of the program) and records, while the dialog of
// type W it opens is shown, what `look` finds; the dialog is then closed.
template <typename W>
void whileShown(const std::function<void()>& open, const std::function<void(W&)>& look)
{
    // Tells a dialog that was not shown from one that was shown with an empty hook. The callback
    // below holds this flag and `look` by reference, so both have to outlive it.
    bool seen = false;
    // Armed before `open` is called, because a modal command does not return until its dialog is
    // closed. Set up afterwards, the callback would come too late and the test would hang in the
    // dialog.
    WhenModal<W>([&](W& w) {
        // Set before `look` runs, since `look` may open a further dialog of its own and process
        // events while this one is still up.
        seen = true;
        look(w);
        // Closing comes last: `look` needs a live dialog, and a modal `open` can return only once
        // the dialog has been closed.
        w.close();
    });
    // For a modal dialog the callback has run by the time this returns, and the loop below does no
    // rounds. A window shown without blocking may still be waiting for its events, which the loop
    // then delivers.
    open();
    // At most 100 rounds of up to 10 ms each, so a window that does not appear costs about a
    // second at worst. processEvents returns early when nothing is pending, so the wait can be
    // much shorter.
    for (int i = 0; i < 100 && !seen; ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    // An EXPECT, so the remaining dialogs are still probed. Hooks of a dialog that was not shown
    // get no key in the caller's TFound map, and their table entries then count as unset.
    EXPECT_TRUE(seen) << typeid(W).name() << " never shown";
}

// Gives each test a freshly built window with everything attached, working in a temporary
// directory of its own. The window has to go before the directory does; TearDown sees to that, and
// the member order would do the same.
class AssembledWirla : public ::testing::Test {
protected:
    // Declared ahead of `form`: members are destroyed in reverse order, so the directory outlives
    // the window that was given a path inside it.
    QTemporaryDir dir;
    std::unique_ptr<TForm1> form;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The data folder lies inside the temporary directory, which keeps the test apart from a
        // user's own settings. The path is passed with its closing slash.
        form = std::make_unique<TForm1>(dir.filePath(QStringLiteral("data/")), 1);
        // Needs the finished window, as it hangs the commands and hooks on it. Both tests examine
        // the state this call leaves, so a hook set by hand in the fixture would hide one that the
        // program forgets.
        AttachAll(*form);
    }
    // Ends the window while the temporary directory still exists, instead of leaving it to the
    // fixture's destructor.
    void TearDown() override { form.reset(); }

    // A document of two pages (texts with a placeholder, a text frame, a
    // contact in a group, a parent component and its child on the other
    // page), saved and opened again the way the user does.
    void openSampleDocument()
    {
        // The entry has the form name|value. With `projekt|Kelmora`, the text "Projekt <projekt>"
        // added below has to display as "Projekt Kelmora", which the hook test looks for after the
        // document has been read back.
        form->UserVars.SetList({QStringLiteral("projekt|Kelmora")});
        // Bound before AddPage, because the current page changes there and the first page would no
        // longer be reached through `CurrentPage`. The reference is used only up to the saving;
        // opening the file replaces the pages.
        TEditor& p1 = *form->CurrentPage;
        p1.Elements().push_back(fixtures::MakeText(QStringLiteral("Projekt <projekt>"), {100, 100}, 40));
        p1.Elements().push_back(fixtures::MakeFrame({QStringLiteral("a"), QStringLiteral("b")}, {100, 300, 600, 500}, 0, 40));
        // The contact sits in a group, not directly on the page, so that a check which looked at
        // top-level elements alone would miss it. It is also the kind of element the contact
        // dialog needs later.
        auto group = std::make_unique<TGruppe>();
        group->Children.push_back(fixtures::MakeContact(QStringLiteral("1"), QStringLiteral("K1"), {800, 100}));
        p1.Elements().push_back(std::move(group));
        auto parent = fixtures::MakeResistor({1000, 1000}, QStringLiteral("U"), 1, QStringLiteral("7400"));
        parent->IsParent = true;
        // Taken before the move. Moving the unique_ptr into the page's list hands over ownership
        // but leaves the component at its address, so the pointer stays good for linking the
        // child.
        TBauteil* parentPtr = parent.get();
        p1.Elements().push_back(std::move(parent));
        // The page added becomes the current one, so the child pushed to `CurrentPage` below lands
        // on the second page while its parent stays on the first. That makes the link one that
        // crosses pages when the file is saved and read.
        form->AddPage(QStringLiteral("Zwei"));
        auto child = fixtures::MakeResistor({1000, 1000}, QStringLiteral("U"), 1, QStringLiteral(""));
        // The link is made in both directions: the child is told its parent, and the parent lists
        // the child. The parent's list gets a plain pointer taken before the move; the owner of
        // the child is the second page's element list.
        child->SetParent(parentPtr);
        parentPtr->Children.push_back(child.get());
        form->CurrentPage->Elements().push_back(std::move(child));
        const QString file = dir.filePath(QStringLiteral("sample.wry7"));
        // Saving and opening again is the point of the helper: the pages and elements examined
        // afterwards are those the program built while reading, not the ones wired while the
        // fixture pushed them. An ASSERT here ends the helper alone, not the test that called it.
        ASSERT_TRUE(form->SaveDocument(file, false, false, false));
        // From here on `p1` and `parentPtr` refer to the document that was replaced and must not
        // be used.
        ASSERT_TRUE(form->OpenFile(file));
        // The window starts with one page and "Zwei" makes two. Reading has to replace them: had
        // the pages been appended, there would be 4 here. The page added next brings the count to
        // 3.
        ASSERT_EQ(form->Pages.size(), 2u);
        // A page made by "New page" after the document was read.
        form->AddPage(QStringLiteral("Drei"));
    }

    // True when `f` holds for each page of the document, which after openSampleDocument means two
    // pages read from the file and one added later.
    bool everyPage(const std::function<bool(TEditor&)>& f) const
    {
        // all_of is true for an empty range, so without this test a document that had lost its
        // pages would pass every page check.
        return !form->Pages.empty() &&
               std::all_of(form->Pages.begin(), form->Pages.end(), [&](const auto& p) { return f(*p); });
    }
    // Applies `f` to the elements of all pages, nested ones included, by way of forEachElement. A
    // single element that fails makes the result false.
    bool everyElement(const std::function<bool(TElement&)>& f) const
    {
        // Counts the visited elements so that an empty document does not pass. A page without
        // elements is fine as long as another page has some.
        size_t n = 0;
        bool all = true;
        for (const auto& p : form->Pages)
            forEachElement(p->Elements(), [&](TElement& e) {
                // Counted before the check, so the number covers elements reached after a failure
                // too. Once `all` is false, the && below no longer calls `f`, but the walk still
                // runs to its end.
                ++n;
                all = all && f(e);
            });
        return n > 0 && all;
    }
};

// Works in three steps: build the sample document, open the dialogs and note their hooks in
// `found`, then fill a table with one entry for each hook and compare it with the declarations in
// the sources. An entry carries either a probe or a reason, not both. Most probes hold a value
// read while the table is built, so the windows they look at have to exist by then.
TEST_F(AssembledWirla, EveryHookIsSetOrHasAReasonToStayEmpty)
{
    openSampleDocument();
    TForm1& f = *form;
    // The helpers are looked up on the assembled window, not built here, so what is probed is what
    // AttachAll made. The print commands are found by type and object name, the library panel by
    // type alone. The ASSERT below stops the test before a null pointer is used.
    TPartsCommands* parts = PartsCommandsOf(f);
    auto* printExport = f.findChild<TPrintExportCommands*>(QStringLiteral("PrintExportCommands"));
    auto* panel = f.findChild<TLibraryPanel*>();
    ASSERT_TRUE(parts && printExport && panel);
    TSettingsTransfer& transfer = SettingsTransfer(f);
    TOptionsDlg& options = transfer.Dialog();
    // Answers message boxes with No for as long as it lives, so that a question raised while
    // dialogs open and close does not wait for a user. It has to be a named variable: a temporary
    // would end at the semicolon.
    pf::ui::ScopedMsgResponder answers(pf::ui::No);

    // ---- windows and dialogs the commands make, made the program's way
    TEditor& page = *f.Pages[0];
    // The page "Drei" was added last, so the view is turned back to the first page, which holds
    // the contact and the parent component. The commands below work on the current page, hence the
    // check that it really changed.
    f.Blatt_Tabs->setCurrentIndex(0);
    ASSERT_EQ(f.CurrentPage, &page);
    // Keyed by the same "Class::member" spelling the table uses. The keys are plain strings, so a
    // name spelled differently in the two places makes its entry count as unset.
    TFound found;
    // The dialog is opened by its command name, the way a control would do it. A dialog built
    // directly in the test would show nothing about whether the command sets the hook.
    whileShown<TExportDlg>([&] { f.Execute(QStringLiteral("BitmapExport1")); },
                           [&](TExportDlg& d) { found["TExportDlg::OnHelpRequest"] = bool(d.OnHelpRequest); });
    whileShown<TClipboardDlg>([&] { f.Execute(QStringLiteral("Zwischenablage1")); },
                              [&](TClipboardDlg& d) { found["TClipboardDlg::OnHelpRequest"] = bool(d.OnHelpRequest); });
    whileShown<TBlattEinrichten_Dlg>(
        [&] { f.Execute(QStringLiteral("Blatteinrichten1")); },
        [&](TBlattEinrichten_Dlg& d) { found["TBlattEinrichten_Dlg::OnHelpRequest"] = bool(d.OnHelpRequest); });
    // Opened by calling the options dialog's own hook, with the options dialog itself not shown.
    // The call also exercises OnManageLibraries, which the table later checks merely for being
    // set.
    whileShown<TBiboVerwaltenDlg>(
        [&] { options.OnManageLibraries(); },
        [&](TBiboVerwaltenDlg& d) { found["TBiboVerwaltenDlg::OnHelpRequest"] = bool(d.OnHelpRequest); });
    whileShown<shared::TInfoDlg>([&] { f.Execute(QStringLiteral("Info1")); },
                                 [&](shared::TInfoDlg& d) { found["TInfoDlg::OpenUrl"] = bool(d.OpenUrl); });
    // The updater's hooks are tested for being set but not called, so the test neither closes the
    // main window nor starts a program.
    whileShown<shared::TIUpdater>([&] { f.Execute(QStringLiteral("InternetUpdate1")); },
                                  [&](shared::TIUpdater& d) {
                                      found["TIUpdater::CloseMainWindow"] = bool(d.CloseMainWindow);
                                      found["TIUpdater::StartProgram"] = bool(d.StartProgram);
                                      found["TIUpdater::EndProgram"] = bool(d.EndProgram);
                                  });
    // Kept for two uses: its export dialog is opened just below, and its own hooks are read in the
    // table further down.
    TSListForm* partsList = parts->PartsListWindow();
    whileShown<TSListExportDlg>([&] { partsList->Export(); },
                                [&](TSListExportDlg& d) {
                                    found["TSListExportDlg::OnRefresh"] = bool(d.OnRefresh);
                                    found["TSListExportDlg::ChooseFile"] = bool(d.ChooseFile);
                                });
    // The component dialog of a component on the page, its symbol editor,
    // the contact dialog with its font button, the line and fill dialogs.
    TBauteil* component = page.CollectComponents().front();
    // Stays null until the walk finds a contact. The walk cannot be broken off, so `!contact` in
    // the callback keeps the first one found and lets the others pass.
    TKontakt* contact = nullptr;
    forEachElement(page.Elements(), [&](TElement& e) {
        if (e.Kind == kKontakt && !contact)
            contact = static_cast<TKontakt*>(&e);
    });
    // The sample puts a contact in a group; if reading the file had lost it, the test stops here
    // instead of dereferencing null in EditContact.
    ASSERT_TRUE(contact);
    // Two dialogs deep: the symbol editor is opened from the callback while the component dialog
    // is still up. The inner whileShown closes the editor and returns first, then the outer one
    // closes the component dialog.
    whileShown<TBauteilDlg>([&] { page.EditComponent(*component); },
                            [&](TBauteilDlg& d) {
                                found["TBauteilDlg::DetachChildren"] = bool(d.DetachChildren);
                                found["TBauteilDlg::EditExtendedText"] = bool(d.EditExtendedText);
                                found["TBauteilDlg::MakeSymbolEditor"] = bool(d.MakeSymbolEditor);
                                // OpenEditor is a method of the dialog being probed, so it has to
                                // be called in here, before whileShown closes that dialog.
                                whileShown<TBauteilEditor>([&] { d.OpenEditor(); },
                                                           [&](TBauteilEditor& e) {
                                                               found["TBauteilEditor::AskSaveChanges"] = bool(e.AskSaveChanges);
                                                               // Its own window's commands: presets and pen width.
                                                               EXPECT_TRUE(e.HasCommand(QStringLiteral("SB_LineDefault")));
                                                               EXPECT_TRUE(e.HasCommand(QStringLiteral("Strichstaerkeveraendern1")));
                                                               EXPECT_TRUE(e.SB_FillDefault->isEnabled());
                                                           });
                            });
    // Records an effect instead of a set hook: it becomes true only when a click on the contact
    // dialog's font button brings up a text dialog.
    bool contactFontOpened = false;
    whileShown<TKontaktDlg>([&] { page.EditContact(*contact); },
                            [&](TKontaktDlg& d) {
                                // A hook that is set could still lead nowhere, so the button is
                                // clicked as well, and the text dialog has to appear on top of
                                // this one.
                                found["TKontaktDlg::OnFontClick"] = bool(d.OnFontClick);
                                // The font button reaches the contact's text style.
                                whileShown<TTextDlg>([&] { d.Button1->click(); },
                                                     [&](TTextDlg&) { contactFontOpened = true; });
                            });
    // TContactDialog has no object at hand whose hook could be read, so the text dialog opened by
    // the click stands as the evidence for this entry.
    found["TContactDialog::OnFontClick"] = contactFontOpened;
    {
        // Both dialogs are held in variables until their colour fields have been collected and
        // checked. The block ends their life before the rest of the test goes on.
        const auto line = MakeElementDialog(TDialogKind::Line, page);
        const auto fill = MakeElementDialog(TDialogKind::OutlineFill, page);
        // The search starts at the main window and goes through its whole tree of children, so it
        // takes in the colour fields of other dialogs below the window as well as those of the two
        // made here.
        const QList<TColorField*> fields = f.findChildren<TColorField*>();
        // The lower bound keeps an empty or nearly empty search from passing, since all_of is true
        // for no fields at all. With five or more, a single field without the hook turns the entry
        // false.
        found["TColorField::OnPicked"] = fields.size() >= 5 &&
                                         std::all_of(fields.begin(), fields.end(), [](TColorField* c) { return bool(c->OnPicked); });
    }
    // A placeholder of a user variable is expanded by the program.
    bool expanded = false;
    // Compares the displayed text, not the stored one: the stored text still contains <projekt>.
    // The kind is tested first because the static_cast is valid for text elements only.
    forEachElement(page.Elements(), [&](TElement& e) {
        if (e.Kind == kText && static_cast<TText&>(e).DisplayText == QStringLiteral("Projekt Kelmora"))
            expanded = true;
    });
    // ReplaceUserVars is judged by its result: the text can read "Projekt Kelmora" only if the
    // variable was looked up and replaced.
    found["TPlaceholderData::ReplaceUserVars"] = expanded;

    // The kinds drawn by pulling a box: rectangle, ellipse, text frame, and
    // the special shapes (polylines, polygons, tables as groups, sine curves).
    const std::set<uint8_t> boxKinds = {kRechteck, kKreis, kTextRect, kPolyline, kPolygon, kGruppe, kBezier};
    // The tools are listed by hand, so a new drawing tool has to be added here before the
    // ToolFactories entry covers it. The same goes for the kinds in `boxKinds` above.
    const std::set<uint8_t> drawingTools = {ToolRect, ToolEllipse, ToolPolyline, ToolPolygon, ToolJunction, ToolPicture,
                                            ToolTextFrame, ToolSpecialShape, ToolBezier, ToolDimension};
    // Builds a probe that looks in `found` when it is called, not when the table is made. `found`
    // is held by reference and has to outlive the table, while the key is copied into the probe. A
    // missing key gives false, and asking count first keeps the lookup from adding one.
    auto probeFound = [&found](const char* key) { return [&found, k = QString::fromLatin1(key)] { return found.count(k) && found[k]; }; };
    // Wraps a value already worked out into the callable an entry expects. The hook is therefore
    // read at the moment the table is built; a later change to it is not seen.
    auto set = [](bool v) { return [v] { return v; }; };
    TDruckVorschau& preview = printExport->Preview();
    // Run before the search window is asked for, so that the window is examined as its command
    // leaves it. The preview and the child list come from their owners' accessors in the same way,
    // ahead of the table that reads their hooks.
    f.Execute(QStringLiteral("TB_Suche"));
    TF_Suchen* search = parts->SearchWindow();
    TChildlisteDlg* childList = parts->ChildListWindow();

    // Names follow the declarations: "Class::member" for members, the bare name for program-wide
    // tables and choosers. When a hook is added, give it a probe if the program sets it, or an
    // empty probe and a reason if its unset state is wanted.
    const std::vector<HookEntry> entries = {
        // ---- the main window
        {"TForm1::AskValue", set(bool(f.AskValue)), {}},
        {"TForm1::ChooseInsertIndex", set(bool(f.ChooseInsertIndex)), {}},
        {"TForm1::ChooseOpenFile", set(bool(f.ChooseOpenFile)), {}},
        {"TForm1::ChooseOpenPicture", set(bool(f.ChooseOpenPicture)), {}},
        {"TForm1::ChoosePageOrder", set(bool(f.ChoosePageOrder)), {}},
        {"TForm1::ChooseSaveFile", set(bool(f.ChooseSaveFile)), {}},
        {"TForm1::ChooseSheetFile", {}, "unset, the page and form-sheet commands open their own file dialog; tests answer here"},
        {"TForm1::CommandAttachedHooks", set(!f.CommandAttachedHooks.empty()), {}},
        {"TForm1::IdleHooks", set(!f.IdleHooks.empty()), {}},
        {"TForm1::OnDocumentRead", set(bool(f.OnDocumentRead)), {}},
        {"TForm1::OnRelinkParents", set(bool(f.OnRelinkParents)), {}},
        {"TForm1::PageConnectedHooks", set(!f.PageConnectedHooks.empty()), {}},
        {"TForm1::PagesChangedHooks", set(!f.PagesChangedHooks.empty()), {}},
        {"TForm1::ShowOptionsPage", set(bool(f.ShowOptionsPage)), {}},
        {"TForm1::commands_", set(!f.CommandNames().isEmpty()), {}},
        {"TWirlaState::InvalidateEditor", set(G.InvalidateEditor && G.ElementCanvas), {}},
        {"PaintBox::onPaint", set(f.PaintBox1->onPaint && f.PB_Horz->onPaint && f.PB_Vert->onPaint && f.PB_Center->onPaint), {}},
        {"PaintBox::canPaint", {}, "unset, a paint box paints whenever asked; the rulers wait while a document loads"},
        {"TScrollBoxEx::OnPositionChanged", set(bool(f.ScrollBox_Editor->OnPositionChanged)), {}},
        {"TScrollBoxEx::OnResize", set(bool(f.ScrollBox_Editor->OnResize)), {}},
        {"TScrollBoxEx::OnScroll", {}, "the page view follows the scroll position through OnPositionChanged"},
        {"TScrollBoxEx::OnWantSpecialKey", {}, "the window's filter takes the page's keys before the box sees them"},
        {"TScrollBoxEx::OnZoomUp", {}, "asked only with WillsteZoom, which the page view leaves off: the window zooms with the wheel"},
        {"TScrollBoxEx::OnZoomDown", {}, "asked only with WillsteZoom, which the page view leaves off: the window zooms with the wheel"},
        {"TPointerHold::Limit", set(bool(f.PageInput->Hold.Limit)), {}},
        {"TPointerHold::CursorPos", set(bool(f.PageInput->Hold.CursorPos)), {}},
        {"TPointerHold::SetCursorPos", set(bool(f.PageInput->Hold.SetCursorPos)), {}},
        {"TPageInput::current_", {}, "the constructor's argument: the window always hands over its current page"},

        // ---- every page: the document's, one read, one added later
        {"TEditor::OnBeforeRemove", set(everyPage([](TEditor& p) { return bool(p.OnBeforeRemove); })), {}},
        {"TEditor::OnChange", set(everyPage([](TEditor& p) { return bool(p.OnChange); })), {}},
        {"TEditor::OnClearLinkHighlight", set(everyPage([](TEditor& p) { return bool(p.OnClearLinkHighlight); })), {}},
        {"TEditor::OnDialogClosed", set(everyPage([](TEditor& p) { return bool(p.OnDialogClosed); })), {}},
        {"TEditor::OnDrawingStateChange", set(everyPage([](TEditor& p) { return bool(p.OnDrawingStateChange); })), {}},
        {"TEditor::OnHistoryChange", set(everyPage([](TEditor& p) { return bool(p.OnHistoryChange); })), {}},
        {"TEditor::OnElementsAdded", set(everyPage([](TEditor& p) { return bool(p.OnElementsAdded); })), {}},
        {"TEditor::OnExpandText", set(everyPage([](TEditor& p) { return bool(p.OnExpandText); })), {}},
        {"TEditor::OnHoverComponent", set(everyPage([](TEditor& p) { return bool(p.OnHoverComponent); })), {}},
        {"TEditor::OnLinkClick", set(everyPage([](TEditor& p) { return bool(p.OnLinkClick); })), {}},
        {"TEditor::OnLinkHover", set(everyPage([](TEditor& p) { return bool(p.OnLinkHover); })), {}},
        {"TEditor::OnParentChildHighlight", set(everyPage([](TEditor& p) { return bool(p.OnParentChildHighlight); })), {}},
        {"TEditor::OnScroll", set(everyPage([](TEditor& p) { return bool(p.OnScroll); })), {}},
        {"TEditor::OnStartPlacing", set(everyPage([](TEditor& p) { return bool(p.OnStartPlacing); })), {}},
        {"TEditor::OnStatus", set(everyPage([](TEditor& p) { return bool(p.OnStatus); })), {}},
        {"TEditor::OnTabKey", set(everyPage([](TEditor& p) { return bool(p.OnTabKey); })), {}},
        {"TEditor::OnToolDone", set(everyPage([](TEditor& p) { return bool(p.OnToolDone); })), {}},
        {"TPageTools::AskValue", set(everyPage([](TEditor& p) { return bool(p.Tools().AskValue); })), {}},
        {"TPageTools::ChoosePicture", set(everyPage([](TEditor& p) { return bool(p.Tools().ChoosePicture); })), {}},
        {"TPageTools::OnEditElement", set(everyPage([](TEditor& p) { return bool(p.Tools().OnEditElement); })), {}},
        {"TPageTools::OnPopup", set(everyPage([](TEditor& p) { return bool(p.Tools().OnPopup); })), {}},
        {"TPageTools::PlaceText", set(everyPage([](TEditor& p) { return bool(p.Tools().PlaceText); })), {}},
        {"TPageTools::TextFrameDone", set(everyPage([](TEditor& p) { return bool(p.Tools().TextFrameDone); })), {}},
        {"TPageTools::ShowError", {}, "unset, a picture that cannot be read is reported in the program's message box"},
        {"TElementCallbacks::OnGetScale", set(everyPage([](TEditor& p) { return bool(p.Callbacks().OnGetScale); })), {}},
        {"TElementCallbacks::OnRestoreMapping", set(everyPage([](TEditor& p) { return bool(p.Callbacks().OnRestoreMapping); })), {}},
        {"TElementCallbacks::OnTextChanged", set(everyPage([](TEditor& p) { return bool(p.Callbacks().OnTextChanged); })), {}},
        {"TElement::OnGetScale", set(everyElement([](TElement& e) { return bool(e.OnGetScale); })), {}},
        {"TElement::OnRestoreMapping", set(everyElement([](TElement& e) { return bool(e.OnRestoreMapping); })), {}},
        {"TElement::OnTextChanged", set(everyElement([](TElement& e) { return bool(e.OnTextChanged); })), {}},
        {"TReadOptions::Callbacks", {}, "the page editors made of the pages read wire every element (probed above)"},

        // ---- program-wide tables and services
        {"ToolFactories", set(std::all_of(drawingTools.begin(), drawingTools.end(), [](uint8_t t) {
             // Both halves matter: count finds a tool that was not registered, the second test one
             // registered with an empty factory. The order matters too, since [] on a map would
             // add an empty entry to the program's own table.
             return ToolFactories().count(t) && ToolFactories()[t];
         })), {}},
        {"BoxSetters", set(std::all_of(boxKinds.begin(), boxKinds.end(),
                                       [](uint8_t k) { return BoxSetters().count(k) && BoxSetters()[k]; })), {}},
        {"ElementDialogs", set([] {
             // The lambda is called on the spot and its result handed to `set`. A single kind
             // without a dialog maker makes it false. The kinds are spelled out, so a new
             // TDialogKind is covered only once it is added to this list.
             for (TDialogKind k : {TDialogKind::OutlineFill, TDialogKind::Line, TDialogKind::Text, TDialogKind::TextFrame,
                                   TDialogKind::Contact, TDialogKind::Dimension, TDialogKind::Component,
                                   TDialogKind::PenWidth, TDialogKind::SpecialShape})
                 if (!ElementDialogs().count(k) || !ElementDialogs()[k])
                     return false;
             return true;
         }()), {}},
        {"PreviewToggled", set(bool(PreviewToggled)), {}},
        {"DialogHelpHandler", set(bool(propdlg::DialogHelpHandler())), {}},
        {"ColorChooser", set(bool(ColorChooser())), {}},
        {"LabelFontChooser", set(bool(LabelFontChooser())), {}},
        {"ComponentLabelFontsApplier", set(bool(ComponentLabelFontsApplier())), {}},
        {"TEditHooks::AskValue", set(bool(EditHooks().AskValue)), {}},
        {"TEditHooks::ChooseColor", set(bool(EditHooks().ChooseColor)), {}},
        {"TExTextServices::Define", set(bool(ExTextServices().Define)), {}},
        {"TExTextServices::TextConstants", set(bool(ExTextServices().TextConstants)), {}},
        {"TExTextServices::UserVariables", set(bool(ExTextServices().UserVariables)), {}},
        {"TTextDialogServices::ChooseLinkFile", set(bool(TextDialogServices().ChooseLinkFile)), {}},
        {"TTextDialogServices::ExtendedEdit", set(bool(TextDialogServices().ExtendedEdit)), {}},
        {"TTextDialogServices::FillLinkTargets", set(bool(TextDialogServices().FillLinkTargets)), {}},
        {"TPlaceholderData::ReplaceUserVars", probeFound("TPlaceholderData::ReplaceUserVars"), {}},
        {"ScopedMsgResponder::previous_", {}, "the test helper's saved responder, no hook of the program"},

        // ---- settings dialog
        {"TSettingsTransfer::ExecDialog", set(bool(transfer.ExecDialog)), {}},
        {"TSettingsTransfer::OnGridLabel", set(bool(transfer.OnGridLabel)), {}},
        {"TSettingsTransfer::OnHelpTopic", set(bool(transfer.OnHelpTopic)), {}},
        {"TSettingsTransfer::OnLibraryFoldersEdited", set(bool(transfer.OnLibraryFoldersEdited)), {}},
        {"TSettingsTransfer::OnManageLibraries", set(bool(transfer.OnManageLibraries)), {}},
        {"TSettingsTransfer::OnRefreshPlaceholderTexts", set(bool(transfer.OnRefreshPlaceholderTexts)), {}},
        {"TSettingsTransfer::OnRepaintLibrary", set(bool(transfer.OnRepaintLibrary)), {}},
        {"TSettingsTransfer::OnRepaintRulers", set(bool(transfer.OnRepaintRulers)), {}},
        {"TSettingsTransfer::OnScaleLabels", set(bool(transfer.OnScaleLabels)), {}},
        {"TSettingsTransfer::OnSelectLibraryFolder", set(bool(transfer.OnSelectLibraryFolder)), {}},
        {"TSettingsTransfer::OnShowRulers", set(bool(transfer.OnShowRulers)), {}},
        {"TSettingsTransfer::OnStatusGlyphs", set(bool(transfer.OnStatusGlyphs)), {}},
        {"TOptionsDlg::ChooseFolder", set(bool(options.ChooseFolder)), {}},
        {"TOptionsDlg::OnApplyDimensionStyle", set(bool(options.OnApplyDimensionStyle)), {}},
        {"TOptionsDlg::OnHelpRequest", set(bool(options.OnHelpRequest)), {}},
        {"TOptionsDlg::OnLibraryFolderChosen", set(bool(options.OnLibraryFolderChosen)), {}},
        {"TOptionsDlg::OnManageLibraries", set(bool(options.OnManageLibraries)), {}},

        // ---- library column
        {"TLibraryPanel::ChooseName", set(bool(panel->ChooseName)), {}},
        {"TLibraryPanel::CurrentPageZoom", set(bool(panel->CurrentPageZoom)), {}},
        {"TLibraryPanel::OnManageLibraries", set(bool(panel->OnManageLibraries)), {}},
        {"TBibo::EraseDropMarker", set(bool(panel->Library.EraseDropMarker)), {}},
        {"TBibo::OnLibraryChanged", set(bool(panel->Library.OnLibraryChanged)), {}},
        {"TBiboVerwaltenDlg::OnHelpRequest", probeFound("TBiboVerwaltenDlg::OnHelpRequest"), {}},

        // ---- parts lists, search, printing and export
        {"TPartsCommands::ChooseOrder", set(bool(parts->ChooseOrder)), {}},
        {"TPartsCommands::ChoosePages", set(bool(parts->ChoosePages)), {}},
        {"TPartsCommands::OpenExternal", set(bool(parts->OpenExternal)), {}},
        {"TPartsCommands::ShowModal", set(bool(parts->ShowModal)), {}},
        {"TSListForm::OnRebuild", set(bool(partsList->OnRebuild)), {}},
        {"TSListForm::ChooseRtfFile", set(bool(partsList->ChooseRtfFile)), {}},
        {"TSListExportDlg::OnRefresh", probeFound("TSListExportDlg::OnRefresh"), {}},
        {"TSListExportDlg::ChooseFile", probeFound("TSListExportDlg::ChooseFile"), {}},
        {"TChildlisteDlg::OnRebuild", set(bool(childList->OnRebuild)), {}},
        {"TF_Suchen::OnSearch", set(bool(search->OnSearch)), {}},
        {"TF_Suchen::OnShowFound", set(bool(search->OnShowFound)), {}},
        {"TF_Suchen::OnValueEdited", set(bool(search->OnValueEdited)), {}},
        {"TPrintExportCommands::ChooseClipboard", set(bool(printExport->ChooseClipboard)), {}},
        {"TPrintExportCommands::ChooseExportFile", set(bool(printExport->ChooseExportFile)), {}},
        {"TPrintExportCommands::RunModal", set(bool(printExport->RunModal)), {}},
        {"TDruckVorschau::ChoosePages", set(bool(preview.ChoosePages)), {}},
        {"TDruckVorschau::ChoosePdfFile", set(bool(preview.ChoosePdfFile)), {}},
        {"TDruckVorschau::OnHelpRequest", set(bool(preview.OnHelpRequest)), {}},
        {"TDruckVorschau::PrinterNames", set(bool(preview.PrinterNames)), {}},
        {"TDruckVorschau::RunPrinterSetup", set(bool(preview.RunPrinterSetup)), {}},
        {"TExportDlg::OnHelpRequest", probeFound("TExportDlg::OnHelpRequest"), {}},
        {"TClipboardDlg::OnHelpRequest", probeFound("TClipboardDlg::OnHelpRequest"), {}},
        {"TBlattEinrichten_Dlg::OnHelpRequest", probeFound("TBlattEinrichten_Dlg::OnHelpRequest"), {}},
        {"TInfoDlg::OpenUrl", probeFound("TInfoDlg::OpenUrl"), {}},
        {"TIUpdater::CloseMainWindow", probeFound("TIUpdater::CloseMainWindow"), {}},
        {"TIUpdater::StartProgram", probeFound("TIUpdater::StartProgram"), {}},
        {"TIUpdater::EndProgram", probeFound("TIUpdater::EndProgram"), {}},

        // ---- element dialogs
        {"TBauteilDlg::DetachChildren", probeFound("TBauteilDlg::DetachChildren"), {}},
        {"TBauteilDlg::EditExtendedText", probeFound("TBauteilDlg::EditExtendedText"), {}},
        {"TBauteilDlg::MakeSymbolEditor", probeFound("TBauteilDlg::MakeSymbolEditor"), {}},
        {"TBauteilEditor::AskSaveChanges", probeFound("TBauteilEditor::AskSaveChanges"), {}},
        {"TKontaktDlg::OnFontClick", probeFound("TKontaktDlg::OnFontClick"), {}},
        {"TContactDialog::OnFontClick", probeFound("TContactDialog::OnFontClick"), {}},
        {"TColorField::OnPicked", probeFound("TColorField::OnPicked"), {}},
    };
    // The hooks to account for come from scanning the source text of the three folders below
    // BT_SOURCE_DIR, not from the running program. That is how a newly declared hook is noticed
    // without being entered here, and why the sources have to be present when the test runs.
    const QStringList faults =
        bt_test::auditHooks(bt_test::scanHookDeclarations(QStringLiteral(BT_SOURCE_DIR), {"wirla", "shared", "platform"}),
                            entries);
    // The faults are joined one to a line, so a single run names them all instead of stopping at
    // the first.
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

// Takes the names bound by AttachAll and puts three questions to each: is a second binding
// refused, does the window leave the name to the binding, and does something run it. Then it tries
// names that must be refused, and in a debug build a real double binding.
TEST_F(AssembledWirla, EveryCommandIsBoundOnceToANameAControlRuns)
{
    // Faults are collected across the whole loop, and one name can add several, so the message at
    // the end shows the full picture.
    QStringList faults;
    for (const QString& name : form->CommandNames()) {
        // A second binding of any bound name would be refused.
        if (!form->CommandBindingFault(name).contains(QStringLiteral("bound twice")))
            faults << name + QStringLiteral(": a second binding is not refused");
        // For a name the window handles itself, a binding would be dead code that looks alive, so
        // having one counts as a fault.
        if (form->IsOwnCommand(name))
            faults << name + QStringLiteral(": the window handles it itself; the binding never runs");
        // Some commands are run by the window without a control of their own. They start out as
        // true here, and the search below can only add to that.
        bool run = TForm1::WindowRunCommands().contains(name);
        // Looks through everything below the window, actions and tool buttons alike, and asks
        // which command each named object runs. The comparison is with the handler, not with the
        // object's own name, so a control whose name differs from its command still counts.
        // Unnamed objects are skipped, as HandlerOf goes by name.
        for (const QObject* o : form->findChildren<QObject*>())
            if (!o->objectName().isEmpty() && form->HandlerOf(o->objectName()) == name)
                run = true;
        if (!run)
            faults << name + QStringLiteral(": no control runs it");
    }
    // Comes before the checks of refused names and does not end the test, so those still run when
    // a binding is at fault.
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    // What a binding must not be: an alias's shadowed name, a name no control
    // has, a command of the window's own.
    for (const char* wrong : {"TB_Print", "Bauteilesuchen1", "Blatteinrichten2", "Exportieren1", "Hintergrundbearbeiten"})
        EXPECT_FALSE(form->CommandBindingFault(QLatin1String(wrong)).isEmpty()) << wrong;
#ifndef QT_NO_DEBUG
    // A debug build stops at such a binding rather than running on with it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The statement runs in a child process, which has to die with "bound twice" in its error
    // output; the window in this process keeps its bindings. In the threadsafe style the child
    // starts the test program anew and runs this test up to here, so SetUp is repeated there.
    // TB_SList has to be bound by AttachAll already, or this would be a first binding.
    EXPECT_DEATH(form->SetCommand(QStringLiteral("TB_SList"), [] {}), "bound twice");
#endif
}

}  // namespace
}  // namespace wirla
