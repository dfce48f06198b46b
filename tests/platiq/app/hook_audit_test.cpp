// Platiq as `main` builds it (the window and what AttachAll attaches): every
// hook its headers declare is set by the assembled program (the window, the
// panels and dialogs that live with it, the dialogs its commands make) or is
// listed with the reason its empty default is right; every service the model
// calls is registered; every command is bound once, to a name a control runs.
// A hook added without a line here fails.
#include "platiq/editor/form1_test_support.h"

#include "platiq/app/attach_all.h"
#include "platiq/cam/milling_paths.h"
#include "platiq/cam/ui/cam_commands.h"
#include "platiq/cam/ui/gerb_dlg.h"
#include "platiq/cam/ui/gerber_import_commands.h"
#include "platiq/cam/ui/gerber_import_dlg.h"
#include "platiq/cam/ui/loch_dlg.h"
#include "platiq/cam/ui/print_commands.h"
#include "platiq/cam/ui/print_dlg.h"
#include "platiq/cam/ui/umriss_dlg.h"
#include "platiq/editor/board_editing.h"
#include "platiq/editor/form1_select.h"
#include "platiq/editor/form1_tools.h"
#include "platiq/editor/linien_text_dlg.h"
#include "platiq/editor/makro_panel.h"
#include "platiq/editor/my_spin_edit.h"
#include "platiq/editor/photo_view.h"
#include "platiq/editor/plq_spin_edit.h"
#include "platiq/model/board_paint.h"
#include "platiq/model/panel_services.h"
#include "platiq/panels/autorouter_dlg.h"
#include "platiq/panels/bez_wert_dlg.h"
#include "platiq/panels/bt_export_dlg.h"
#include "platiq/panels/bt_list.h"
#include "platiq/panels/bt_wizard_dlg.h"
#include "platiq/panels/drc_dlg.h"
#include "platiq/panels/eigenschaften_dlg.h"
#include "platiq/panels/exp_dlg.h"
#include "platiq/panels/generator_parts.h"
#include "platiq/panels/kachel2_dlg.h"
#include "platiq/panels/layer_info2.h"
#include "platiq/panels/neu_dlg.h"
#include "platiq/panels/options_dlg.h"
#include "platiq/panels/projekt_info_dlg.h"
#include "platiq/panels/raster_dlg.h"
#include "platiq/panels/raster_hotkeys_dlg.h"
#include "platiq/panels/selector_dlg.h"
#include "platiq/panels/vieleck_dlg.h"
#include "platiq/panels/vorlage_dlg.h"
#include "platform/ui/message_box.h"
#include "platform/ui/paint_box.h"
#include "platform/ui/pointer_hold.h"
#include "shared/info_dlg.h"
#include "shared/iupdater.h"
#include "shared/scroll_box_ex.h"
#include "support/hook_audit.h"

#include <QAction>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>
#include <map>

using namespace plq;
using bt_test::HookEntry;

namespace {

// What a probe found on a dialog the program made for a command, by hook.
using TFound = std::map<QString, bool>;

// Runs `open` (a command of the program) and, while the dialog of type W it
// opens is shown, lets `look` record what it finds; then closes the dialog.
template <typename W>
bool WhileShown(const std::function<void()>& open, const std::function<void(W&)>& look)
{
    // Set from inside the timer callback and read after open() returns. It is the one sign that a
    // dialog of type W really came up, so a command that shows nothing gives false instead of
    // passing unnoticed.
    bool seen = false;
    // A command that shows a modal dialog does not return until the dialog closes, so the probe
    // has to run from the dialog's own event loop. A timer does that. It is local, so it dies with
    // this call and the by-reference captures in its callback cannot outlive what they point to.
    QTimer poll;
    poll.callOnTimeout([&] {
        // Null while no modal widget is up, and also null when the modal widget is of another
        // type. In both cases the timer keeps running and looks again 10 ms later.
        if (auto* w = qobject_cast<W*>(QApplication::activeModalWidget())) {
            // Stopped before look runs, so a probe that itself lets events through is not entered
            // a second time for the same dialog.
            poll.stop();
            seen = true;
            look(*w);
            // Ends the dialog's modal loop as a cancel, which lets the blocked open() return. W
            // must therefore offer reject(), as every QDialog does. It comes after look, while the
            // dialog's members are still as the command set them.
            w->reject();
        }
    });
    // Must start before open(): for a modal dialog the next line blocks, and a timer started after
    // it would come too late.
    poll.start(10);
    open();
    // Covers a command that returns before its dialog is up. It waits at most 200 rounds of 10 ms,
    // about 2 seconds, while qWait keeps the event loop and the timer going. When the dialog was
    // already seen during open(), the loop does not run at all.
    for (int i = 0; i < 200 && !seen; ++i)
        QTest::qWait(10);
    return seen;
}

// Finds a descendant of parent by its object name and gives it as T. The result is null both when
// no object has that name and when the one found is not a T, so the caller has to check it before
// use.
template <typename T>
T* Named(const QObject& parent, const char* name)
{
    // The search is by plain QObject and the type test is left to dynamic_cast, which works from
    // the C++ type. T then needs no Qt meta-object of its own to be told apart from its base
    // class.
    return dynamic_cast<T*>(parent.findChild<QObject*>(QString::fromLatin1(name)));
}

}  // namespace

// Fixture for tests that need the window together with everything AttachAll adds to it. Each test
// gets a fresh instance and starts by calling OpenAll; nothing is opened before that.
class HookAudit : public FormTest {
protected:
    void TearDown() override
    {
        // The attached objects were made for the window, so they go first, while it is still
        // there. Left to the member's destructor, they would be released only after the base class
        // had finished its own teardown. If OpenAll was never reached, the pointer is null and
        // reset does nothing.
        all_.reset();
        FormTest::TearDown();
    }
    // Brings the program to the state the tests look at: window open, commands attached, splash
    // timer given time to finish. The order matters, because AttachAll takes the open window as
    // its argument.
    TForm1& OpenAll()
    {
        Open(1, QSize(1200, 800), true);
        // The result must be kept. Dropping it would destroy the attached commands at the end of
        // this line, and the tests would then look at a window without them.
        all_ = AttachAll(f());
        // Waits for the splash timer to go inactive, at most 100 rounds of 10 ms, about 1 second.
        // qWait processes events, which the timer needs in order to fire; a plain sleep would hold
        // it up. The loop ends early as soon as the timer is idle.
        for (int i = 0; i < 100 && f().SplashTimer->isActive(); ++i)
            QTest::qWait(10);
        return f();
    }
    // Runs a command the way a menu or button would, by its action's name. trigger() calls its
    // slots directly, so for a modal dialog this returns only after the dialog closes. The name
    // must belong to an existing action, since the result is dereferenced; a disabled action does
    // nothing, and WhileShown then returns false.
    void Trigger(const char* name) { f().Action(QString::fromLatin1(name))->trigger(); }

    // Null until OpenAll fills it; from then on this is the owner of what AttachAll made.
    std::unique_ptr<TAttachedCommands> all_;
};

// Works in three steps: open the short-lived dialogs and note their hooks, find the long-lived
// objects, then build one table of both and compare it with the declarations found in the sources.
// A new hook needs a row in the table, and a new dialog made by a command also needs a probe in
// the first step.
TEST_F(HookAudit, EveryHookIsSetOrListedWithItsReason)
{
    TForm1& f = OpenAll();
    // Answers message boxes with Cancel for as long as it is in scope, so a question raised by one
    // of the commands below cannot leave the test waiting for a user. It is declared before the
    // first command is triggered for that reason.
    pf::ui::ScopedMsgResponder answers(pf::ui::Cancel);
    // Turns a result that is already known into the check function a table row expects. The bool
    // is copied when the row is built, so the audit sees the state at that moment and touches no
    // dialog or panel later.
    auto set = [](bool on) { return std::function<bool()>([on] { return on; }); };
    // Keeps plain bools under the hook's full name instead of pointers to the dialogs, because the
    // table is built after those dialogs have been closed.
    TFound found;

    // The dialogs the commands make, looked at while shown.
    ASSERT_TRUE(WhileShown<TLinienText_Dlg>([&] { Trigger("SB_LineText"); }, [&](TLinienText_Dlg& d) {
        // A std::function converts to true when it holds something callable. The hook is only
        // looked at, not called, and the same goes for the other probes.
        found["TLinienText_Dlg::OnHelpRequest"] = bool(d.OnHelpRequest);
        // The spin button is a part inside a field, so its two hooks are checked on one button
        // that the program has wired up, the one belonging to SE_Hoehe in this dialog.
        TMySpinButton* b = d.SE_Hoehe->Button();
        found["TMySpinButton::OnUpClick"] = bool(b->OnUpClick);
        found["TMySpinButton::OnDownClick"] = bool(b->OnDownClick);
    }));
    // The command above chose a tool as well as showing a dialog. Going back to the standard tool
    // keeps that choice from affecting the commands that follow.
    f.SelectStandardTool();
    // ASSERT_TRUE ends the test at the first dialog that does not appear. Going on would report
    // its hooks as unset, which would hide the real reason.
    ASSERT_TRUE(WhileShown<TExportDlg>([&] { Trigger("N1"); }, [&](TExportDlg& d) {
        found["TExportDlg::OnHelpRequest"] = bool(d.OnHelpRequest);
    }));
    ASSERT_TRUE(WhileShown<TLayerInfo>([&] { Trigger("SB_LayerInfo"); }, [&](TLayerInfo& d) {
        found["TLayerInfo::OnHelpRequest"] = bool(d.OnHelpRequest);
    }));
    ASSERT_TRUE(WhileShown<TProjektInfoDlg>([&] { Trigger("Projektinfo1"); }, [&](TProjektInfoDlg& d) {
        found["TProjektInfoDlg::OnHelpRequest"] = bool(d.OnHelpRequest);
    }));
    ASSERT_TRUE(WhileShown<TRasterDlg>([&] { Trigger("R_Hinzufuegen"); }, [&](TRasterDlg& d) {
        found["TRasterDlg::OnHelpRequest"] = bool(d.OnHelpRequest);
    }));
    ASSERT_TRUE(WhileShown<TRasterHotkeysDlg>([&] { Trigger("Hotkeys1"); }, [&](TRasterHotkeysDlg& d) {
        found["TRasterHotkeysDlg::AskGrid"] = bool(d.AskGrid);
    }));
    ASSERT_TRUE(WhileShown<TOptionsDlg>([&] { Trigger("Grundeinstellungen1"); }, [&](TOptionsDlg& d) {
        found["TOptionsDlg::OnColorsChanged"] = bool(d.OnColorsChanged);
        found["TOptionsDlg::OnSchemeChanged"] = bool(d.OnSchemeChanged);
        found["TOptionsDlg::OnDefaultColors"] = bool(d.OnDefaultColors);
        found["TOptionsDlg::OnHelpRequest"] = bool(d.OnHelpRequest);
        found["TOptionsDlg::ChooseColor"] = bool(d.ChooseColor);
        found["TOptionsDlg::ChooseFolder"] = bool(d.ChooseFolder);
        found["TOptionsDlg::OpenFolder"] = bool(d.OpenFolder);
    }));
    ASSERT_TRUE(WhileShown<TBohrInfoDlg>([&] { Trigger("BohrungenAuflisten1"); }, [&](TBohrInfoDlg& d) {
        found["TBohrInfoDlg::OnFill"] = bool(d.OnFill);
    }));
    ASSERT_TRUE(WhileShown<shared::TInfoDlg>([&] { Trigger("Info2"); }, [&](shared::TInfoDlg& d) {
        found["TInfoDlg::OpenUrl"] = bool(d.OpenUrl);
    }));
    ASSERT_TRUE(WhileShown<shared::TIUpdater>([&] { Trigger("InternetUpdate1"); }, [&](shared::TIUpdater& d) {
        // These hooks would close the window or start and end programs, so it matters that
        // converting them to bool runs none of them.
        found["TIUpdater::CloseMainWindow"] = bool(d.CloseMainWindow);
        found["TIUpdater::StartProgram"] = bool(d.StartProgram);
        found["TIUpdater::EndProgram"] = bool(d.EndProgram);
    }));
    // Must be used after all the probes, because it reads the map at once and not when the audit
    // asks. A key that no probe wrote counts as unset: a row for "TRasterDlg::OnHelp", for
    // example, would be reported, since the probe stored "TRasterDlg::OnHelpRequest". Both
    // spellings have to agree exactly.
    auto shown = [&](const char* key) { return set(found.count(QString::fromLatin1(key)) && found[key]); };

    // What lives with the window.
    TBoardEditing* editing = BoardEditing(f);
    // Checked at once because the photo view and several table rows are reached through this
    // pointer.
    ASSERT_NE(editing, nullptr);
    auto* cam = Named<TCamCommands>(f, "CamCommands");
    auto* import = Named<TGerberImportCommands>(f, "GerberImportCommands");
    auto* print = Named<TPrintCommands>(f, "PrintCommands");
    // With no name given, findChild returns the first descendant of that type at any depth. This
    // relies on the panels being children of the window; one created without that parent would
    // come back null and stop the test at the check below.
    auto* properties = f.findChild<TEigenschaftenDlg*>();
    auto* list = f.findChild<TBTList*>();
    auto* component = f.findChild<TBezWertDlg*>();
    auto* drc = f.findChild<TDRC_Dlg*>();
    auto* selector = f.findChild<TSelector*>();
    auto* shapes = f.findChild<TVielEckDlg*>();
    auto* wizard = f.findChild<TBTWizardDlg*>();
    auto* tiling = f.findChild<TKachel2Dlg*>();
    auto* templates = f.findChild<TVorlageDlg*>();
    auto* newBoard = f.findChild<TNeuDlg*>();
    // Reached through the panel services, which hand it out as a service, so it is cast to the
    // concrete panel that carries the hooks. The cast gives null if some other object is
    // registered there.
    auto* router = dynamic_cast<TAutoRouter*>(&Panels().AutoRouter);
    // The fourteen pointers have different types, so each is cast to const void* to fit one list.
    // The table dereferences them without further checks, which is why a null must end the test
    // here and not merely be noted.
    for (const void* p : {static_cast<const void*>(cam), static_cast<const void*>(import), static_cast<const void*>(print),
                          static_cast<const void*>(properties), static_cast<const void*>(list),
                          static_cast<const void*>(component), static_cast<const void*>(drc),
                          static_cast<const void*>(selector), static_cast<const void*>(shapes),
                          static_cast<const void*>(wizard), static_cast<const void*>(tiling),
                          static_cast<const void*>(templates), static_cast<const void*>(newBoard),
                          static_cast<const void*>(router)})
        ASSERT_NE(p, nullptr);
    TRealAnsichtDlg* photo = editing->PhotoView();
    TBoardView& view = *f.PaintBox1;
    // Six fields: the five tool fields and the clearance offset field. Most rows on spin edits
    // test all six, while the OnBackup row builds its own list from ToolSpinEdits and leaves
    // SE_FreistanzOffset out.
    const std::vector<TPlqSpinEdit*> toolFields = {f.ToolSpinEdits[0], f.ToolSpinEdits[1], f.ToolSpinEdits[2],
                                                   f.ToolSpinEdits[3], f.ToolSpinEdits[4], f.SE_FreistanzOffset};
    // True only if each field in the list passes, so a single field without the hook turns the
    // whole row to unset. The row names the class and not the field, so finding the culprit means
    // checking the list by hand. For an empty list the result is true.
    auto every = [](const std::vector<TPlqSpinEdit*>& fields, auto has) {
        return std::all_of(fields.begin(), fields.end(), has);
    };
    std::vector<TPlqSpinEdit*> propertyFields;
    // findChildren goes through all levels below the panel, so a spin edit added there later is
    // held to the same rows without a change here.
    for (TPlqSpinEdit* e : properties->findChildren<TPlqSpinEdit*>())
        propertyFields.push_back(e);
    // Starts with the four boxes the window holds as members; those of the four panels are added
    // below. The PaintBox::onPaint row then asks for a paint handler on every box in this list.
    std::vector<pf::ui::PaintBox*> paintBoxes = {f.PaintBox1, f.HScalePaintBox, f.VScalePaintbox, f.MakroPanel->PB_Makro};
    // The list type is written out because the four panels have different classes, and the
    // compiler cannot deduce one common type from bare braces.
    for (QWidget* owner : std::initializer_list<QWidget*>{shapes, wizard, tiling, templates})
        for (pf::ui::PaintBox* b : owner->findChildren<pf::ui::PaintBox*>())
            paintBoxes.push_back(b);

    // A row holds the hook's name, a check and a reason. A hook that must be set has a check and
    // an empty reason, as in {"TNeuDlg::OnHelpRequest", set(...), {}}; one that may stay empty has
    // no check and a reason, as in {"PaintBox::canPaint", {}, "unset, ..."}. Members are written
    // as Class::Member and free variables by their bare name. The checks are worked out while this
    // list is built, so everything they read has to be ready by now.
    const std::vector<HookEntry> entries = {
        // The window.
        {"TForm1::StartupUpdateCheck", set(bool(f.StartupUpdateCheck)), {}},
        {"TForm1::OnRouteConnection", set(bool(f.OnRouteConnection)), {}},
        {"TForm1::OnResolveAutoroute", set(bool(f.OnResolveAutoroute)), {}},
        {"TForm1::ProjectReadHooks", set(!f.ProjectReadHooks.empty()), {}},
        {"TForm1::BoardSwitchHooks", set(!f.BoardSwitchHooks.empty()), {}},
        {"TForm1::SettingsSaveHooks", set(!f.SettingsSaveHooks.empty()), {}},
        {"TForm1::ToolModeHooks", set(!f.ToolModeHooks.empty()), {}},
        {"TForm1::specialShapeDialog_", set(f.HasSpecialShapeDialog()), {}},
        {"TFormSelectHost::OnEditElement", set(bool(f.SelectHost().OnEditElement)), {}},
        {"TFormSelectHost::NodeMenuOverride", {}, "unset, the node menu pops up at the node; scripts answer here"},
        {"TFormToolHost::TextDialogOverride", {}, "unset, the text tool shows its dialog; scripts answer here"},
        {"SpinHintChanged", set(bool(SpinHintChanged)), {}},
        {"TBoardPaintHooks::DrawGrid", set(bool(BoardPaintHooks.DrawGrid)), {}},
        {"TBoardPaintHooks::PaintTemplate", set(bool(BoardPaintHooks.PaintTemplate)), {}},
        {"TBoardPaintHooks::DrawMillingPaths", set(bool(BoardPaintHooks.DrawMillingPaths)), {}},
        {"TPanelServices::SelectionChanged", set(bool(GetPanelServices().SelectionChanged)), {}},
        {"TPanelServices::OpenOptions", set(bool(GetPanelServices().OpenOptions)), {}},
        {"GeneratorMessage", set(bool(GeneratorMessage)), {}},
        {"MillingPathsReleased", set(bool(MillingPathsReleased)), {}},
        // The board view and its surroundings.
        {"TBoardView::OnWheel", set(bool(view.OnWheel)), {}},
        {"TBoardView::OnMouseDown", set(bool(view.OnMouseDown)), {}},
        {"TBoardView::OnMouseMove", set(bool(view.OnMouseMove)), {}},
        {"TBoardView::OnMouseUp", set(bool(view.OnMouseUp)), {}},
        {"TBoardView::OnDoubleClick", set(bool(view.OnDoubleClick)), {}},
        {"TBoardView::OnContextMenu", set(bool(view.OnContextMenu)), {}},
        {"TBoardView::OnMouseEnter", set(bool(view.OnMouseEnter)), {}},
        {"TBoardView::OnMouseLeave", set(bool(view.OnMouseLeave)), {}},
        {"TBoardView::OnDragMove", set(bool(view.OnDragMove)), {}},
        {"TBoardView::OnDrop", set(bool(view.OnDrop)), {}},
        {"TBoardView::OnDragLeave", set(bool(view.OnDragLeave)), {}},
        // The thumbnail's own shape only shows the board; its zoom frame is dragged.
        {"TShape::OnMouseDown", set(bool(f.SH_Zoom->OnMouseDown)), {}},
        {"TShape::OnMouseMove", set(bool(f.SH_Zoom->OnMouseMove)), {}},
        {"TShape::OnMouseUp", set(bool(f.SH_Zoom->OnMouseUp)), {}},
        {"TScrollBoxEx::OnScroll", set(bool(f.ScrollBoxEx1->OnScroll)), {}},
        {"TScrollBoxEx::OnPositionChanged", set(bool(f.ScrollBoxEx1->OnPositionChanged)), {}},
        {"TScrollBoxEx::OnResize", set(bool(f.ScrollBoxEx1->OnResize)), {}},
        {"TScrollBoxEx::OnZoomUp", set(bool(f.ScrollBoxEx1->OnZoomUp)), {}},
        {"TScrollBoxEx::OnZoomDown", set(bool(f.ScrollBoxEx1->OnZoomDown)), {}},
        {"TScrollBoxEx::OnWantSpecialKey", {}, "the window's key handling takes the view's keys before the box sees them"},
        {"PaintBox::onPaint",
         set(std::all_of(paintBoxes.begin(), paintBoxes.end(), [](pf::ui::PaintBox* b) { return bool(b->onPaint); })), {}},
        {"PaintBox::canPaint", {}, "unset, a paint box paints whenever asked; the view and the rulers wait while a project loads"},
        // The tool panel's fields and their parts.
        {"TPlqSpinEdit::OnEditChange",
         set(every(toolFields, [](TPlqSpinEdit* e) { return bool(e->OnEditChange); }) &&
             every(propertyFields, [](TPlqSpinEdit* e) { return bool(e->OnEditChange); })), {}},
        {"TPlqSpinEdit::OnBackup",
         set(every({f.ToolSpinEdits.begin(), f.ToolSpinEdits.end()}, [](TPlqSpinEdit* e) { return bool(e->OnBackup); }) &&
             every(propertyFields, [](TPlqSpinEdit* e) { return bool(e->OnBackup); })), {}},
        {"TPlqSpinEdit::OnEditExit", set(bool(shapes->SE_Spirale_Umdrehungen->OnEditExit)), {}},
        {"TPlqSpinEdit::OnEditEnter", {}, "unset, the fields act on their changes, not on being entered"},
        {"TPlqSpinEdit::OnRadMouseDown", {}, "unset, the window follows a wheel drag through SpinHintChanged"},
        {"TPlqSpinEdit::OnRadMouseUp", {}, "unset, the window follows a wheel drag through SpinHintChanged"},
        {"TMyEdit::OnEnterKey", set(every(toolFields, [](TPlqSpinEdit* e) { return bool(e->Edit()->OnEnterKey); })), {}},
        {"TMyEdit::OnClick", set(every(toolFields, [](TPlqSpinEdit* e) { return bool(e->Edit()->OnClick); })), {}},
        {"TMyImage::OnMouseEnter", set(every(toolFields, [](TPlqSpinEdit* e) { return bool(e->Wheel()->OnMouseEnter); })), {}},
        {"TMyImage::OnMouseLeave", set(every(toolFields, [](TPlqSpinEdit* e) { return bool(e->Wheel()->OnMouseLeave); })), {}},
        {"TMySpinButton::OnUpClick", shown("TMySpinButton::OnUpClick"), {}},
        {"TMySpinButton::OnDownClick", shown("TMySpinButton::OnDownClick"), {}},
        // Editing, grids and the photo view.
        {"TBoardEditing::AskGridTag", set(bool(editing->AskGridTag)), {}},
        {"TBoardEditing::ShowGridHotkeys", set(bool(editing->ShowGridHotkeys)), {}},
        {"TBoardEditing::OnPhotoChanged", set(bool(editing->OnPhotoChanged)), {}},
        {"TBoardEditing::OnPhotoClosed", set(bool(editing->OnPhotoClosed)), {}},
        {"TBoardEditing::AskMakeVia", {}, "unset, the via question is asked in the program's message box; scripts answer here"},
        {"TRealAnsichtDlg::OnChanged", set(bool(photo->OnChanged)), {}},
        {"TRealAnsichtDlg::OnClosed", set(bool(photo->OnClosed)), {}},
        {"TRealAnsichtDlg::OnHelp", set(bool(photo->OnHelp)), {}},
        {"TViaLayerHost::ActivateLayer", {}, "filled for each F9 by the key handling that makes it, with both set"},
        {"TViaLayerHost::AskMakeVia", {}, "filled for each F9 by the key handling that makes it, with both set"},
        // The macro library.
        {"TMakroLibrary::AlignTexts", set(bool(f.MakroPanel->Library.AlignTexts)), {}},
        {"TLinienText_Dlg::OnHelpRequest", shown("TLinienText_Dlg::OnHelpRequest"), {}},
        // The side panels.
        {"TEigenschaftenDlg::OnChanged", set(bool(properties->OnChanged)), {}},
        {"TEigenschaftenDlg::OnBoardChanged", set(bool(properties->OnBoardChanged)), {}},
        {"TEigenschaftenDlg::OnBeforeChange", set(bool(properties->OnBeforeChange)), {}},
        {"TEigenschaftenDlg::OnImaxSettings", set(bool(properties->OnImaxSettings)), {}},
        {"TEigenschaftenDlg::OnComponentsChanged", set(bool(properties->OnComponentsChanged)), {}},
        {"TEigenschaftenDlg::ImaxValues", set(bool(properties->ImaxValues)), {}},
        {"TBTList::OnComponentDblClick", set(bool(list->OnComponentDblClick)), {}},
        {"TBTList::OnFitWidth", set(bool(list->OnFitWidth)), {}},
        {"TBT_ExportDlg::Placement", set(bool(list->ExportDialog()->Placement)), {}},
        {"TBT_ExportDlg::BoardFileName", set(bool(list->ExportDialog()->BoardFileName)), {}},
        {"TBT_ExportDlg::OnHelpRequest", set(bool(list->ExportDialog()->OnHelpRequest)), {}},
        {"TExportPlacement::Centre", {}, "made for each export by CurrentBoardPlacement, with the centre set"},
        {"TBezWertDlg::OnRepaint", set(bool(component->OnRepaint)), {}},
        {"TBezWertDlg::OnHelpRequest", set(bool(component->OnHelpRequest)), {}},
        {"TDRC_Dlg::OnErrorDblClick", set(bool(drc->OnErrorDblClick)), {}},
        {"TDRC_Dlg::OnRepaint", set(bool(drc->OnRepaint)), {}},
        {"TDRC_Dlg::OnHide", set(bool(drc->OnHide)), {}},
        {"TDRC_Dlg::ViewClientSize", set(bool(drc->ViewClientSize)), {}},
        {"TSelector::OnSelect", set(bool(selector->OnSelect)), {}},
        {"TSelector::OnUpdateBoard", set(bool(selector->OnUpdateBoard)), {}},
        {"TAutoRouter::OnClose", set(bool(router->OnClose)), {}},
        {"TAutoRouter::OnHelpRequest", set(bool(router->OnHelpRequest)), {}},
        {"TRouteObserver::Status", {}, "made for each route by the panel that runs it, with all its callbacks set"},
        {"TRouteObserver::Progress", {}, "made for each route by the panel that runs it, with all its callbacks set"},
        {"TRouteObserver::ToggleWindow", {}, "made for each route by the panel that runs it, with all its callbacks set"},
        {"TRouteObserver::DropPendingInput", {}, "made for each route by the panel that runs it, with all its callbacks set"},
        {"TRouteObserver::EscapeDown", {}, "made for each route by the panel that runs it, with all its callbacks set"},
        {"TRouteEngine::EscapeDown", {}, "the route's own Escape check while it runs, taken from its observer"},
        // Generators and board dialogs.
        {"TVielEckDlg::OnPreview", set(bool(shapes->OnPreview)), {}},
        {"TVielEckDlg::OnHelpRequest", set(bool(shapes->OnHelpRequest)), {}},
        {"TBTWizardDlg::OnPreview", set(bool(wizard->OnPreview)), {}},
        {"TBTWizardDlg::OnHelpRequest", set(bool(wizard->OnHelpRequest)), {}},
        {"TKachel2Dlg::OnPreview", set(bool(tiling->OnPreview)), {}},
        {"TKachel2Dlg::OnHelpRequest", set(bool(tiling->OnHelpRequest)), {}},
        {"TVorlageDlg::ChooseFile", set(bool(templates->ChooseFile)), {}},
        {"TVorlageDlg::ChooseColor", set(bool(templates->ChooseColor)), {}},
        {"TVorlageDlg::OnRepaint", set(bool(templates->OnRepaint)), {}},
        {"TVorlageDlg::OnHelpRequest", set(bool(templates->OnHelpRequest)), {}},
        {"TNeuDlg::OnHelpRequest", set(bool(newBoard->OnHelpRequest)), {}},
        {"TExportDlg::OnHelpRequest", shown("TExportDlg::OnHelpRequest"), {}},
        {"TLayerInfo::OnHelpRequest", shown("TLayerInfo::OnHelpRequest"), {}},
        {"TProjektInfoDlg::OnHelpRequest", shown("TProjektInfoDlg::OnHelpRequest"), {}},
        {"TRasterDlg::OnHelpRequest", shown("TRasterDlg::OnHelpRequest"), {}},
        {"TRasterHotkeysDlg::AskGrid", shown("TRasterHotkeysDlg::AskGrid"), {}},
        {"TOptionsDlg::OnColorsChanged", shown("TOptionsDlg::OnColorsChanged"), {}},
        {"TOptionsDlg::OnSchemeChanged", shown("TOptionsDlg::OnSchemeChanged"), {}},
        {"TOptionsDlg::OnDefaultColors", shown("TOptionsDlg::OnDefaultColors"), {}},
        {"TOptionsDlg::OnHelpRequest", shown("TOptionsDlg::OnHelpRequest"), {}},
        {"TOptionsDlg::ChooseColor", shown("TOptionsDlg::ChooseColor"), {}},
        {"TOptionsDlg::ChooseFolder", shown("TOptionsDlg::ChooseFolder"), {}},
        {"TOptionsDlg::OpenFolder", shown("TOptionsDlg::OpenFolder"), {}},
        {"TInfoDlg::OpenUrl", shown("TInfoDlg::OpenUrl"), {}},
        {"TIUpdater::CloseMainWindow", shown("TIUpdater::CloseMainWindow"), {}},
        {"TIUpdater::StartProgram", shown("TIUpdater::StartProgram"), {}},
        {"TIUpdater::EndProgram", shown("TIUpdater::EndProgram"), {}},
        // Output and import.
        {"TCamCommands::RunModal", set(bool(cam->RunModal)), {}},
        {"TGerberDlg::ChooseFolder", set(bool(cam->GerberDlg->ChooseFolder)), {}},
        {"TGerberDlg::OnHelpRequest", set(bool(cam->GerberDlg->OnHelpRequest)), {}},
        {"TLochDlg::OnHelpRequest", set(bool(cam->LochDlg->OnHelpRequest)), {}},
        {"TBohrInfoDlg::OnFill", shown("TBohrInfoDlg::OnFill"), {}},
        {"TUmrissDlg::OnHelpRequest", set(bool(cam->UmrissDlg->OnHelpRequest)), {}},
        {"TPassImage::OnMouseDown",
         set(std::all_of(cam->UmrissDlg->IM_Passbohrung.begin(), cam->UmrissDlg->IM_Passbohrung.end(),
                         [](TPassImage* i) { return bool(i->OnMouseDown); })), {}},
        {"TGerberCallbacks::ConfirmOverwrite", {}, "made for each Gerber output by its command, with both set"},
        {"TGerberCallbacks::FileWritten", {}, "made for each Gerber output by its command, with both set"},
        {"TMillingCallbacks::ConfirmOverwrite", {}, "made for each milling output by its command, with both set"},
        {"TMillingCallbacks::FileWritten", {}, "made for each milling output by its command, with both set"},
        {"TGerberImportCommands::RunModal", {}, "unset, the import dialog is shown modally; tests answer here"},
        {"TGerberImport_Dlg::OnPreview", set(bool(import->GerberImport_Dlg->OnPreview)), {}},
        {"TGerberImport_Dlg::OnHelpRequest", set(bool(import->GerberImport_Dlg->OnHelpRequest)), {}},
        {"TPrintCommands::PrinterNames", set(bool(print->PrinterNames)), {}},
        {"TPrint_Dlg::OnPrint", set(bool(print->Print_Dlg->OnPrint)), {}},
        {"TPrint_Dlg::OnHelpRequest", set(bool(print->Print_Dlg->OnHelpRequest)), {}},
        {"TPrint_Dlg::RunModal", set(bool(print->Print_Dlg->RunModal)), {}},
        {"TPrint_Dlg::RunPrinterSetup", set(bool(print->Print_Dlg->RunPrinterSetup)), {}},
        {"TPrint_Dlg::ChooseColor", set(bool(print->Print_Dlg->ChooseColor)), {}},
        {"TColorPanel::OnMouseDown",
         set(std::all_of(print->Print_Dlg->ColorPanels.begin(), print->Print_Dlg->ColorPanels.end(),
                         [](TColorPanel* p) { return p && p->OnMouseDown; })), {}},
        {"TPointerHold::Limit", set(f.PointerHold && f.PointerHold->Limit), {}},
        {"TPointerHold::CursorPos", set(f.PointerHold && f.PointerHold->CursorPos), {}},
        {"TPointerHold::SetCursorPos", set(f.PointerHold && f.PointerHold->SetCursorPos), {}},
        // Test helpers of the platform.
        {"ScopedMsgResponder::previous_", {}, "a test helper's memory of the responder it stands in for"},
    };
    // The declarations are read from the source tree when the test runs, from three folders below
    // BT_SOURCE_DIR, so that tree must be present at the path compiled in. This is what ties the
    // table to the code: the expected names are found by the scan and not kept by hand.
    const QStringList faults =
        bt_test::auditHooks(bt_test::scanHookDeclarations(QStringLiteral(BT_SOURCE_DIR), {"platiq", "shared", "platform"}),
                            entries);
    // All faults come out together, one per line, so a single run shows every row that needs
    // attention.
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
}

// Complements the hook audit: hooks are callbacks that may be empty for a stated reason, whereas
// each service pointer here has to be filled.
TEST_F(HookAudit, EveryServiceTheModelCallsIsRegistered)
{
    // Called for its effect alone; the services are looked at once the window is open and
    // everything is attached.
    OpenAll();
    const TPanelServices& s = GetPanelServices();
    // EXPECT and not ASSERT, here and below: no pointer is dereferenced, so one missing service
    // does not keep the others from being reported.
    EXPECT_NE(s.Properties, nullptr);
    EXPECT_NE(s.Selector, nullptr);
    EXPECT_NE(s.ComponentList, nullptr);
    EXPECT_NE(s.ComponentDialog, nullptr);
    EXPECT_NE(s.Drc, nullptr);
    EXPECT_NE(s.Templates, nullptr);
    EXPECT_NE(s.AutoRouter, nullptr);
    EXPECT_NE(s.Progress, nullptr);
    EXPECT_NE(s.ValueEntry, nullptr);
    EXPECT_NE(s.NewBoard, nullptr);
    EXPECT_NE(s.Generators, nullptr);
}

// Checks commands from two sides: first the window's own account of binding faults, then whether
// each bound action can be reached by a user. A command can pass the first and fail the second
// when its action exists but sits in no menu or button.
TEST_F(HookAudit, EveryCommandIsBoundOnceToANameAControlRuns)
{
    TForm1& f = OpenAll();
    // The text after << is built only when the expectation fails, so the second call to
    // CommandBindingFaults costs nothing in a passing run.
    EXPECT_TRUE(f.CommandBindingFaults().isEmpty()) << f.CommandBindingFaults().join('\n').toStdString();
    // Every bound name is one the window shows somewhere: a menu, the
    // toolbar, a tool button or a pop-up.
    QStringList unreachable;
    for (const QString& name : f.CommandNames()) {
        QAction* a = f.Action(name);
        // A name without a command or without an action is passed over, because the question of
        // where it is shown applies only to a complete binding. The test for a null action also
        // guards the call that follows.
        if (!f.HasCommand(name) || !a)
            continue;
        // Qt keeps a list of the menus, toolbars and other widgets an action was added to. An
        // empty list means that nothing the window offers would run this command, even though
        // triggering it from code, as the tests do, still works.
        if (a->associatedObjects().isEmpty())
            unreachable << name;
    }
    // The names are gathered first and checked once, so the message lists every unreachable
    // command and not just the first.
    EXPECT_TRUE(unreachable.isEmpty()) << unreachable.join(' ').toStdString();
}
