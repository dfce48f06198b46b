// The main window's editing commands: which handler each menu item, tool
// button and key runs, the tool modes, the duplicate repeat, undo with
// re-linking, the grid and angle pop-ups, the snap toggles, the line and
// fill default glyphs, the dimension kinds, keys and space-bar zoom, the
// wheel, help and the internet update.
#include "wirla/window/form1.h"

#include "wirla/elements/bauteil.h"
#include "wirla/elements/bemassung.h"
#include "wirla/elements/gruppe.h"
#include "wirla/elements/polyline.h"
#include "wirla/elements/rechteck.h"
#include "wirla/page/element_dialogs.h"
#include "wirla/page/page_tools.h"
#include "wirla/window/command_enabling.h"
#include "wirla/window/form1_captions.h"
#include "wirla/window/rulers.h"
#include "wirla/window/tool_glyphs.h"

#include "platform/canvas.h"
#include "platform/format.h"
#include "platform/language.h"
#include "platform/numeric.h"
#include "platform/scoped_value.h"
#include "platform/ui/help.h"
#include "platform/ui/paint_box.h"
#include "shared/iupdater.h"
#include "shared/scroll_box_ex.h"
#include "shared/wert_eingabe_dlg.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>

#include <map>

namespace wirla {

namespace {

// Controls whose handler carries another name: tool buttons, the page
// pop-up's copies of menu items and the items of the small pop-ups.
const std::map<QString, QString>& aliases()
{
    // The lookup makes a single step, so each right-hand name must be a handler itself and not
    // another alias. Near-identical names can part ways: Rotieren leads to TB_Rotieren, a fixed
    // quarter turn, while Rotieren2 leads to Rotieren1, which asks for the angle. Controls that
    // share one handler, such as the six alignments, are told apart by the tag in their data.
    static const std::map<QString, QString> table{
        {"TB_Neu", "Neu1"}, {"TB_Open", "Oeffnen"}, {"TB_Save", "Speichern"}, {"TB_Print", "Drucken1"},
        {"TB_Undo", "Undo"}, {"Redo", "TB_Redo"},
        {"TB_Cut", "Ausschneiden1"}, {"Ausschneiden2", "Ausschneiden1"},
        {"TB_Copy", "Kopieren1"}, {"Kopieren2", "Kopieren1"},
        {"TB_Paste", "Einfuegen1"}, {"Einfgen1", "Einfuegen1"},
        {"TB_Duplizieren", "Duplizieren1"}, {"Duplizieren2", "Duplizieren1"},
        {"TB_Delete", "Loeschen1"}, {"Lschen1", "Loeschen1"},
        {"TB_NachVorn", "Nachvornestellen1"}, {"Nachvornestellen2", "Nachvornestellen1"},
        {"TB_NachHinten", "Nachhintenstellen1"}, {"Nachhintenstellen2", "Nachhintenstellen1"},
        {"Rotieren", "TB_Rotieren"}, {"Rotieren2", "Rotieren1"}, {"Skalieren2", "Skalieren1"},
        {"Horizontalspiegeln1", "TB_SpiegelnH"}, {"Horizontalspiegeln2", "TB_SpiegelnH"},
        {"Vertikalspiegeln1", "TB_SpiegelnV"}, {"Vertikalspiegeln2", "TB_SpiegelnV"},
        {"TB_GruppEin", "Gruppebilden1"}, {"Gruppebilden2", "Gruppebilden1"},
        {"TB_GruppAus", "Gruppeauflsen1"}, {"Gruppeauflsen2", "Gruppeauflsen1"},
        {"Elementeeinfrben1", "Einfrben1"}, {"BauteilBiboCopy2", "BauteilBiboCopy"},
        {"Bauteilesuchen1", "TB_Suche"}, {"Bauteilenumerieren1", "TB_AutoNum"}, {"Stcklisteerstellen1", "TB_SList"},
        {"LinienVoreinstellung1", "SB_LineDefault"}, {"FlchenVoreinstellung1", "SB_FillDefault"},
        {"Blatteinrichten2", "Blatteinrichten1"},
        {"Obenausrichten1", "Popup_Ausrichten"}, {"Untenausrichten1", "Popup_Ausrichten"},
        {"Linksausrichten1", "Popup_Ausrichten"}, {"Rechtsausrichten1", "Popup_Ausrichten"},
        {"HorizontalMittigausrichten1", "Popup_Ausrichten"}, {"VertikalMittigausrichten1", "Popup_Ausrichten"},
        {"Obenlinks1", "Untenrechts1"}, {"Untenlinks1", "Untenrechts1"}, {"Obenrechts1", "Untenrechts1"},
        {"BEM_Standard", "BEM_Mode"}, {"BEM_Radial", "BEM_Mode"}, {"BEM_Durchmesser", "BEM_Mode"},
        {"BEM_Winkel", "BEM_Mode"},
    };
    return table;
}

// The window's own handlers: `sender` is the control that ran it (its data
// holds the tag of pop-up items).
using TOwnHandler = void (*)(TForm1& f, TEditor& page, QAction* sender);

// Shift held with the click or key that gave the command (the application
// keeps the modifiers of the input event being handled).
bool shiftHeld() { return QApplication::keyboardModifiers() & Qt::ShiftModifier; }

// Common last step of the handlers that change the page or its selection: the picture is marked
// for redrawing and the commands are enabled or disabled to match the new state.
void repaint(TForm1& f, TEditor& page)
{
    f.PaintBox1->invalidate();
    f.UpdateEditCommands(&page);
}

// Runs a page-tools call with the view's picture as the overlays' surface.
template <typename F>
void withTools(TForm1& f, TEditor& page, F&& fn)
{
    // A pending redraw is carried out first, so that the overlays go onto the current picture and
    // are not painted over by an older request.
    if (f.PaintBox1->pending())
        f.PaintBox1->flush();
    pf::Canvas canvas(f.PaintBox1->pixels());
    TPageTools& t = page.Tools();
    // The page tools hold a pointer to a canvas that lives on this stack frame, so it is valid
    // while fn runs and is taken back right after. Calls must not be nested for one page: the
    // inner one would leave the outer fn with a null canvas.
    t.SetCanvas(&canvas);
    fn(t);
    t.SetCanvas(nullptr);
    f.PaintBox1->invalidate();
}

// Appends to the list without clearing it, so one list can gather several pages. Groups are
// searched to any depth, while a component is taken as a whole and not looked into. The pointers
// stay owned by the pages and hold just as long as the elements do.
void collectComponents(TElementList& list, std::vector<TBauteil*>& out)
{
    for (const auto& e : list) {
        if (e->Kind == kBauteil)
            out.push_back(static_cast<TBauteil*>(e.get()));
        else if (e->Kind == kGruppe)
            collectComponents(static_cast<TGruppe&>(*e).Children, out);
    }
}

// Parent and child links point into the pages' elements; a page restored
// from a snapshot has new elements, so every link is made again.
void relinkAfterHistory(TForm1& f, TEditor& page)
{
    // The list may still hold entries from earlier work, and the relinking must see the components
    // of the present pages alone.
    G.LoadedComponents.clear();
    // All pages are gathered, not just the restored one, because a component on another page can
    // be linked with one that has just been replaced.
    for (const auto& p : f.Pages)
        collectComponents(p->Elements(), G.LoadedComponents);
    if (f.OnRelinkParents)
        f.OnRelinkParents();
    // The list is a hand-over for the callback. Emptying it keeps no raw pointers to elements that
    // a later undo or deletion would destroy.
    G.LoadedComponents.clear();
    repaint(f, page);
}

// Fixing freezes the value shown now as manual text; releasing lets the value follow the geometry
// again. Selected dimensions at the top level of the page are changed, and those inside groups are
// left as they are.
void setDimensionsFixed(TForm1& f, TEditor& page, bool fixed)
{
    for (const auto& e : page.Elements()) {
        if (!e->Selected || e->Kind != kBemassung)
            continue;
        auto& d = static_cast<TBemassung&>(*e);
        if (fixed) {
            // The text is taken before AutoValue is cleared, so it is the value from before the
            // switch. It is cut to 20 characters.
            d.ManualValue = d.ValueString().left(20);
            d.AutoValue = 0;
        } else {
            d.AutoValue = 1;
        }
        // The visible text is rebuilt after the flag and the manual value are both set, since it
        // depends on which of the two modes holds.
        d.UpdateValueText();
    }
    repaint(f, page);
}

const std::map<QString, TOwnHandler>& ownHandlers()
{
    using P = TEditor;
    // Keys are handler names after alias resolution; a name with no entry here goes on to
    // RunCommand. The entries are plain function pointers, so the lambdas cannot capture and must
    // get everything through their arguments. The sender can be null when no action bears the
    // name, which is why entries that read its data have a fallback: 0 for the alignment, 1 for
    // the origin and the dimension kind.
    static const std::map<QString, TOwnHandler> table{
        {"Neu1",
         [](TForm1& f, P&, QAction*) {
             f.NewDocumentCommand();
             f.SelectStandardTool();
         }},
        {"Oeffnen",
         [](TForm1& f, P&, QAction*) {
             f.OeffnenClick();
             f.SelectStandardTool();
             f.ShowDimensions();
         }},
        {"Speichern", [](TForm1& f, P&, QAction*) { f.SpeichernClick(); }},
        {"Speichernunter", [](TForm1& f, P&, QAction*) { f.SpeichernunterClick(); }},
        {"AlsVorlageSpeichern1", [](TForm1& f, P&, QAction*) { f.AlsVorlageSpeichernClick(); }},
        {"Beenden1", [](TForm1& f, P&, QAction*) { f.close(); }},
        {"NeuesBlatt1", [](TForm1& f, P&, QAction*) { f.NewPageCommand(); }},
        {"Blattkopieren2", [](TForm1& f, P&, QAction*) { f.CopyPageCommand(); }},
        {"Blattlschen1", [](TForm1& f, P&, QAction*) { f.DeletePageCommand(); }},
        {"Sortieren2", [](TForm1& f, P&, QAction*) { f.SortPagesCommand(); }},
        {"Bildeinfgen1", [](TForm1& f, P& p, QAction*) { p.InsertPicture(); repaint(f, p); }},
        {"Ausschneiden1", [](TForm1& f, P& p, QAction*) { p.CutSelection(); repaint(f, p); }},
        {"Kopieren1", [](TForm1& f, P& p, QAction*) { p.CopySelection(); repaint(f, p); }},
        {"Einfuegen1", [](TForm1& f, P& p, QAction*) { p.Paste(); repaint(f, p); }},
        {"Duplizieren1",
         [](TForm1& f, P& p, QAction* sender) {
             // Ctrl on the tool button keeps it down: every placed copy is followed by the next.
             const bool repeat = sender && sender->objectName() == QLatin1String("TB_Duplizieren") &&
                                 (f.ClickModifiers & Qt::ControlModifier);
             // The checked state is set outright rather than left to the click. A plain click, the
             // menu item or the key therefore also releases a button that an earlier Ctrl click
             // had left down.
             if (QAction* b = f.Act(QStringLiteral("TB_Duplizieren")))
                 b->setChecked(repeat);
             // Must be set before Duplicate starts, so that the first copy already knows whether
             // another follows.
             p.DuplicateRepeat = repeat ? 1 : 0;
             p.Duplicate();
             repaint(f, p);
         }},
        {"Loeschen1", [](TForm1& f, P& p, QAction*) { p.DeleteSelection(); repaint(f, p); }},
        {"Allesmarkieren1", [](TForm1& f, P& p, QAction*) { p.SelectAll(); repaint(f, p); }},
        {"Eigenschaften1", [](TForm1& f, P& p, QAction*) { p.EditElementAtPopupPoint(); repaint(f, p); }},
        {"Nachvornestellen1", [](TForm1& f, P& p, QAction*) { p.BringToFront(); repaint(f, p); }},
        {"Nachhintenstellen1", [](TForm1& f, P& p, QAction*) { p.SendToBack(); repaint(f, p); }},
        {"Gruppebilden1", [](TForm1& f, P& p, QAction*) { p.GroupSelection(); repaint(f, p); }},
        {"Gruppeauflsen1", [](TForm1& f, P& p, QAction*) { p.UngroupSelection(); repaint(f, p); }},
        {"TB_Rotieren", [](TForm1& f, P& p, QAction*) { p.RotateSelection(90, shiftHeld()); repaint(f, p); }},
        {"Rotieren1", [](TForm1& f, P& p, QAction*) { p.RotateDialog(shiftHeld()); repaint(f, p); }},
        {"Skalieren1", [](TForm1& f, P& p, QAction*) { p.ScaleDialog(); repaint(f, p); }},
        {"TB_SpiegelnH", [](TForm1& f, P& p, QAction*) { p.MirrorSelectionH(shiftHeld()); repaint(f, p); }},
        {"TB_SpiegelnV", [](TForm1& f, P& p, QAction*) { p.MirrorSelectionV(shiftHeld()); repaint(f, p); }},
        {"Undo",
         [](TForm1& f, P& p, QAction*) {
             // A false result means that no snapshot was restored: the elements are the same
             // objects, their links still hold, and neither relinking nor repainting is needed.
             if (p.Undo())
                 relinkAfterHistory(f, p);
         }},
        {"TB_Redo",
         [](TForm1& f, P& p, QAction*) {
             if (p.Redo())
                 relinkAfterHistory(f, p);
         }},
        {"NeueHilfslinie1", [](TForm1& f, P& p, QAction*) { withTools(f, p, [](TPageTools& t) { t.AddVerticalLine(); }); }},
        {"NeueHilfslinieHorizontal1",
         [](TForm1& f, P& p, QAction*) { withTools(f, p, [](TPageTools& t) { t.AddHorizontalLine(); }); }},
        {"Magnetlinienausblenden1",
         [](TForm1& f, P& p, QAction*) {
             G.MagneticLinesHidden = !G.MagneticLinesHidden;
             p.DeselectAll();
             repaint(f, p);
         }},
        {"Magnetlinienfixieren1",
         [](TForm1& f, P& p, QAction*) {
             // A setting of the window: every page keeps its lines where they are.
             const bool fixed = !p.Tools().MagneticLinesFixed;
             // The new value is the opposite of the current page's and is written to all pages, so
             // pages that differed before agree afterwards.
             for (const auto& page : f.Pages)
                 page->Tools().MagneticLinesFixed = fixed;
             p.DeselectAll();
             repaint(f, p);
         }},
        {"Einfrben1", [](TForm1& f, P& p, QAction*) { p.ColorizeSelection(); repaint(f, p); }},
        {"Bauteilauflsen1", [](TForm1& f, P& p, QAction*) { p.ExplodeComponent(); repaint(f, p); }},
        {"Bauteilerstellen1", [](TForm1& f, P& p, QAction*) { p.MakeComponent(); repaint(f, p); }},
        {"Hintergrundbearbeiten", [](TForm1& f, P&, QAction*) { f.EditFormSheetCommand(); }},
        {"Popup_Ausrichten",
         [](TForm1& f, P& p, QAction* s) { p.AlignSelection(s ? s->data().toInt() : 0); repaint(f, p); }},
        {"Knotenentfernen1", [](TForm1& f, P& p, QAction*) { p.DeleteNode(); repaint(f, p); }},
        {"Trennen1", [](TForm1& f, P& p, QAction*) { p.SplitLine(); repaint(f, p); }},
        {"AlleKnotenamRasterausrichten1", [](TForm1& f, P& p, QAction*) { p.AlignNodesToGrid(); repaint(f, p); }},
        {"NeuerKnoten1", [](TForm1& f, P& p, QAction*) { p.InsertNode(); repaint(f, p); }},
        {"MachGerade1", [](TForm1& f, P& p, QAction*) { p.StraightenLine(); repaint(f, p); }},
        {"M_BemFixieren", [](TForm1& f, P& p, QAction*) { setDimensionsFixed(f, p, true); }},
        {"M_BemFixierenAufheben", [](TForm1& f, P& p, QAction*) { setDimensionsFixed(f, p, false); }},
        {"ZoomBlatt1", [](TForm1& f, P&, QAction*) { f.ZoomBlatt1Click(); }},
        {"ZoomElemente1", [](TForm1& f, P&, QAction*) { f.ZoomElemente1Click(); }},
        {"ZoommarkierteElemente1", [](TForm1& f, P&, QAction*) { f.ZoommarkierteElemente1Click(); }},
        {"TB_ZoomFunction",
         [](TForm1& f, P&, QAction* s) {
             // The button repeats the zoom function it shows.
             const QString last = s ? s->property("lastZoom").toString() : QString();
             // The stored name is one of the three zoom items and is run like a click on that
             // item. Before the first zoom nothing is stored, and the whole page is shown.
             f.Execute(last.isEmpty() ? QStringLiteral("ZoomBlatt1") : last);
         }},
        {"TB_Ausrichten",
         [](TForm1& f, P&, QAction*) {
             // The button itself only opens its list of alignments.
             if (QWidget* b = f.ToolBar1->widgetForAction(f.Act(QStringLiteral("TB_Ausrichten"))))
                 f.Popup_Ausrichten->popup(b->mapToGlobal(QPoint(0, b->height())));
         }},
        {"TB_Raster",
         [](TForm1& f, P&, QAction*) {
             // The settings dialog's grid page when the window has it, else the grid list.
             if (f.ShowOptionsPage) {
                 f.ShowOptionsPage(6);
                 return;
             }
             // The list opens at the button's lower left corner. When the action has no widget on
             // this tool bar, nothing opens.
             if (QWidget* b = f.ToolBar1->widgetForAction(f.Act(QStringLiteral("TB_Raster"))))
                 f.Popup_Raster->popup(b->mapToGlobal(QPoint(0, b->height())));
         }},
        {"TB_ShowBemassungen",
         [](TForm1& f, P& p, QAction* s) {
             // The switch's checked state is copied, not toggled, so whoever runs this command
             // must set the check mark first, as ShowDimensions does. Without a sender the
             // dimensions are switched off.
             G.ShowDimensions = s && s->isChecked();
             p.DeselectAll();
             repaint(f, p);
         }},
        {"Untenrechts1", [](TForm1& f, P&, QAction* s) { f.SetOrigin(s ? s->data().toInt() : 1); }},
        {"BEM_Mode", [](TForm1& f, P&, QAction* s) { f.BEM_ModeClick(s ? s->data().toInt() : 1); }},
        {"NEditWinkelFang", [](TForm1& f, P&, QAction*) { f.WinkelPopupClick(-1); }},
        {"Aus1", [](TForm1& f, P&, QAction*) { f.WinkelPopupClick(0); }},
        {"Inhalt1", [](TForm1& f, P&, QAction*) { f.Inhalt1Click(); }},
        {"Info1", [](TForm1& f, P&, QAction*) { f.Info1Click(); }},
        {"InternetUpdate1",
         [](TForm1& f, P&, QAction*) {
             shared::TIUpdater updater(shared::ReadUpdaterSettings(f.Ini), f.Language, &f);
             updater.UpdateFileName = QStringLiteral("Wirla70(Update).exe");
             updater.exec();
         }},
    };
    return table;
}

// Tool-mode buttons: tag -> tool, and the button that stands for a tool.
uint8_t toolOfTag(int tag)
{
    // Tags without a case, 0 among them, give the selection tool, so an unknown tag can't leave
    // the page without a tool. The numbers must match the buttons' tag property, which FormKeyUp
    // feeds back through TB_ModeClick.
    switch (tag) {
    case 2: return ToolRect;
    case 3: return ToolEllipse;
    case 4: return ToolPolygon;
    case 5: return ToolPolyline;
    case 6: return ToolText;
    case 7: return ToolZoom;
    case 8: return ToolJunction;
    case 9: return ToolPicture;
    case 10: return ToolTextFrame;
    case 11: return ToolSpecialShape;
    case 12: return ToolBezier;
    case 13: return ToolDimension;
    case 14: return ToolMeasure;
    default: return ToolSelect;
    }
}

// The way back from a tool to its button, used to show the tool as pressed. Tools that have no
// button of their own, such as ToolPlacing, are shown as TB_Standard. A new tool needs an entry
// both here and in toolOfTag.
const char* buttonOfTool(uint8_t tool)
{
    switch (tool) {
    case ToolRect: return "TB_Rect";
    case ToolEllipse: return "TB_Circle";
    case ToolPolyline: return "TB_Polyline";
    case ToolPolygon: return "TB_Polygon";
    case ToolText: return "TB_Text";
    case ToolZoom: return "TB_Zoom";
    case ToolJunction: return "TB_Loetpunkt";
    case ToolPicture: return "TB_PixelBitmap";
    case ToolTextFrame: return "TB_TextRect";
    case ToolSpecialShape: return "TB_Vieleck";
    case ToolBezier: return "TB_Bezier";
    case ToolDimension: return "TB_Bemassung";
    case ToolMeasure: return "TB_Messen";
    default: return "TB_Standard";
    }
}

}  // namespace

// A name without an alias is returned unchanged, so callers can pass control names and handler
// names alike.
QString TForm1::HandlerOf(const QString& control) const
{
    auto it = aliases().find(control);
    return it == aliases().end() ? control : it->second;
}

bool TForm1::IsOwnCommand(const QString& name) const { return ownHandlers().count(HandlerOf(name)) != 0; }

// Central entry for menus, buttons and keys: check that the control may act, resolve the alias,
// then run the window's own handler or pass the name on to RunCommand.
void TForm1::Execute(const QString& name)
{
    // The action is looked up by the name given, not by the handler's. For Obenausrichten1 the
    // handler is Popup_Ausrichten, but the sender is the clicked item, whose data tells the
    // alignment.
    QAction* sender = Act(name);
    // Hidden controls (the dimension switch) count as off in Qt but still act.
    if (sender && sender->isVisible() && !sender->isEnabled())
        return;
    const QString handler = HandlerOf(name);
    auto it = ownHandlers().find(handler);
    if (it == ownHandlers().end()) {
        // The resolved name is passed on, and this happens even when there is no current page,
        // because the page check below concerns the own handlers alone.
        RunCommand(handler);
        return;
    }
    // The own handlers take the page by reference, so without a page none of them can run, not
    // even those that ignore it.
    if (!CurrentPage)
        return;
    it->second(*this, *CurrentPage, sender);
}

// ---------------------------------------------------------------- tool modes

void TForm1::TB_ModeClick(int tag)
{
    TEditor* page = CurrentPage;
    if (!page)
        return;
    page->Tool = toolOfTag(tag);
    // With a language outside 0 to 2 the two labels keep their present text and are not cleared.
    if (Language >= 0 && Language <= 2) {
        L_Hint1->clear();
        L_Hint2->clear();
        const TToolHints h = ToolModeHints(tag, Language);
        L_Hint1->setText(h.Line1);
        L_Hint2->setText(h.Line2);
    }
    if (tag == 11) {
        // The shape's choices come from its dialog; without them there is no tool.
        const std::unique_ptr<TElementDialog> dlg = MakeElementDialog(TDialogKind::SpecialShape, *page);
        // Cancelling comes back into this method with tag 0, which sets the selection tool and its
        // hints. That inner call can't open the dialog again, so the recursion ends after one
        // level.
        if (!dlg || !dlg->Execute())
            SelectStandardTool();
    } else if (tag == 13)
        ShowDimensions();
    // The button is found from the page's tool and not from the tag: after a cancelled shape
    // dialog the tag is still 11 while the tool is already ToolSelect. Going by the tag would
    // press the wrong button.
    if (QAction* a = Act(QLatin1String(buttonOfTool(page->Tool))))
        a->setChecked(true);
    // Comes last for the same reason, so that the input handling gets the tool that finally holds.
    PageInput->SetTool(page->Tool);
}

void TForm1::SelectStandardTool()
{
    if (QAction* a = Act(QStringLiteral("TB_Standard")))
        a->setChecked(true);
    // Without a page this returns at once, which is why the page is tested again below before its
    // repeat flag is cleared.
    TB_ModeClick(0);
    // Choosing the selection tool also ends a running series of duplicates, and the button and the
    // page's flag are reset together so that they can't disagree.
    if (QAction* d = Act(QStringLiteral("TB_Duplizieren")); d && d->isChecked()) {
        d->setChecked(false);
        if (CurrentPage)
            CurrentPage->DuplicateRepeat = 0;
    }
    // The page takes the cursor shape of the tool at once.
    QCursor::setPos(QCursor::pos());
}

void TForm1::ShowDimensions()
{
    QAction* a = Act(QStringLiteral("TB_ShowBemassungen"));
    // Dimensions already shown are left alone, which spares the selection, since the switch's
    // handler deselects everything.
    if (a && !a->isChecked()) {
        a->setChecked(true);
        // Setting the check mark alone does not trigger an action in Qt, so the handler is run by
        // hand. The mark has to be set before, as the handler reads it.
        Execute(QStringLiteral("TB_ShowBemassungen"));
    }
}

// The kind applies to all pages, so it does not change when the user turns to another one. Tags
// start at 1 and modes at 0: tag 3 stores mode 2 and shows glyph 16.
void TForm1::BEM_ModeClick(int tag)
{
    for (const auto& p : Pages)
        p->Tools().DimensionMode = uint8_t(tag - 1);
    if (QAction* a = Act(QStringLiteral("TB_Bemassung")))
        a->setIcon(ModeGlyph(tag + 13));
}

// ------------------------------------------------------------------- zoom

namespace {
// Shared course of the three zoom commands: zoom through the page tools, bring the view and the
// rulers in line with the new zoom, then let the zoom button take over the item's icon and name
// for its next click.
void zoomWith(TForm1& f, const char* item, const std::function<void(TPageTools&)>& fn)
{
    TEditor* page = f.CurrentPage;
    if (!page)
        return;
    withTools(f, *page, fn);
    f.RefreshPage();
    f.RepaintRulers();
    if (QAction* b = f.Act(QStringLiteral("TB_ZoomFunction"))) {
        if (QAction* chosen = f.Act(QLatin1String(item)))
            b->setIcon(chosen->icon());
        // The item's name is what TB_ZoomFunction hands to Execute later, so it must be a command
        // name and not a caption.
        b->setProperty("lastZoom", QLatin1String(item));
    }
}
}  // namespace

void TForm1::ZoomBlatt1Click() { zoomWith(*this, "ZoomBlatt1", [](TPageTools& t) { t.ZoomPage(); }); }

void TForm1::ZoomElemente1Click()
{
    // An empty page gives no extent to fit. The command is then ignored as a whole, and the zoom
    // button keeps the function it showed before.
    if (CurrentPage && !CurrentPage->Elements().empty())
        zoomWith(*this, "ZoomElemente1", [](TPageTools& t) { t.ZoomAll(); });
}

void TForm1::ZoommarkierteElemente1Click()
{
    if (CurrentPage && !CurrentPage->Elements().empty())
        zoomWith(*this, "ZoommarkierteElemente1", [](TPageTools& t) { t.ZoomSelection(); });
}

// ------------------------------------------------------------ grid and snaps

void TForm1::PopupRasterClick(int tag)
{
    if (!CurrentPage)
        return;
    // The step is set before the label and the picture are renewed, as both show the new grid.
    CurrentPage->SetGridStep(tag);
    ShowGridLabel(CurrentIndex());
    PaintBox1->invalidate();
}

void TForm1::WinkelPopupClick(int tag)
{
    // A reference, so both branches below write straight into the chosen setting. AngleTarget must
    // therefore be set before the pop-up opens: 1 means the angle snap, other values the rotation
    // snap.
    int32_t& target = AngleTarget == 1 ? G.AngleSnap : G.RotateAngleSnap;
    if (tag < 0) {
        const QString caption = AngleTarget == 1
                                    ? pf::Tr3(Language, "Winkelfang ... °", "Angle snap ... °", "Angle aimanté ... °")
                                    : pf::Tr3(Language, "Drehwinkelfang ... °", "Rotational angle snap ... °",
                                              "Angle de rotation aimanté ... °");
        // The settings count tenths of a degree while the dialog shows degrees from 0 to 90: a
        // stored 150 appears as 15, and an entry of 22.5 is stored as 225.
        const std::optional<double> v = AskValue(caption, target / 10.0, 0, 90);
        // A cancelled dialog leaves the setting and the button as they were.
        if (!v)
            return;
        target = num::rndClamp(*v * 10);
    } else {
        // Menu tags are stored without conversion, so they have to be in tenths of a degree as
        // well; 0 switches the snap off.
        target = tag;
    }
    AngleTarget == 1 ? UpdateAngleSnapButton() : UpdateRotateSnapButton();
}

namespace {
QString angleCaption(int32_t value, int language)
{
    // Zero stands for no snapping and is shown as a word. English and French share the same one.
    if (value <= 0)
        return language == 0 ? QStringLiteral("Aus") : QStringLiteral("Off");
    const QLocale locale;
    // The decimal sign follows the default locale: 225 becomes 22.5° or 22,5°.
    return pf::FloatToStr(value / 10.0, &locale) + QChar(0xB0);
}
}  // namespace

void TForm1::UpdateAngleSnapButton()
{
    SB_Winkelfang->setText(angleCaption(G.AngleSnap, Language));
    SB_Winkelfang->update();
}

void TForm1::UpdateRotateSnapButton()
{
    SB_Drehwinkelfang->setText(angleCaption(G.RotateAngleSnap, Language));
    SB_Drehwinkelfang->update();
}

void TForm1::UpdateGridSnapButton()
{
    // The icon and the check mark are both derived from the setting, so calling this after any
    // change, wherever it was made, brings the button in line. The next two methods work the same
    // way.
    SB_Rasterfang->setIcon(ToolGlyph(G.GridSnapOn ? GRasterFang : GRasterFangAus));
    SB_Rasterfang->setChecked(G.GridSnapOn);
}

void TForm1::UpdateRubberBandButton()
{
    SB_Gummiband->setIcon(ToolGlyph(G.RubberBandMode ? GGummiEin : GGummiAus));
    SB_Gummiband->setChecked(G.RubberBandMode);
}

void TForm1::UpdateConnectionSnapButton()
{
    SB_AnschlussFang->setIcon(ToolGlyph(G.ConnectionSnapOn ? GAnschlussEin : GAnschlussAus));
    SB_AnschlussFang->setChecked(G.ConnectionSnapOn);
}

namespace {
// Draws an element into a glyph of the button's icon size at one pixel per
// unit, the drawing state restored afterwards.
QPixmap elementGlyph(QWidget* button, TElement& e)
{
    const QSize size(40, 20);
    QImage img(size, QImage::Format_RGB32);
    img.fill(button->palette().color(QPalette::Button));
    // Drawing reads these shared values, so they are replaced for the length of the function: zoom
    // 1 and origin 0, 0 make one unit one pixel. The guards put the page's values back on every
    // way out; otherwise the next page drawing would use the glyph's scale.
    pf::ScopedValue zx(G.ZoomX, 1.0), zy(G.ZoomY, 1.0);
    pf::ScopedValue origin(G.ScreenOrigin, QPoint(0, 0));
    pf::ScopedValue canvasGuard(G.ElementCanvas, static_cast<pf::Canvas*>(nullptr));
    {
        pf::Canvas c(img);
        e.Draw(c);
    }
    return QPixmap::fromImage(img);
}
}  // namespace

void TForm1::DrawLineDefaultGlyph()
{
    TPolyline line;
    // The defaults come first and the fixed values after them, or the defaults would overwrite
    // these. Colour and line style thus show the user's setting, while a width and end size of 1
    // keep a thick default from filling the small glyph.
    line.ApplyDefaults();
    // In the glyph of 40 by 20 pixels the line runs at half height and leaves 4 pixels free on
    // either side.
    line.Points = {{4, 10}, {36, 10}};
    line.Style.PenWidth = 1;
    line.EndSize = 1;
    SB_LineDefault->setIcon(elementGlyph(SB_LineDefault, line));
}

void TForm1::DrawFillDefaultGlyph()
{
    TRechteck rect;
    rect.ApplyDefaults();
    // One pixel inside the glyph's edges, so that the outline stays visible all round.
    rect.Corners = {TFloatPoint{1, 1}, TFloatPoint{39, 1}, TFloatPoint{39, 19}, TFloatPoint{1, 19}};
    rect.Style.PenWidth = 1;
    SB_FillDefault->setIcon(elementGlyph(SB_FillDefault, rect));
}

void TForm1::UpdateSettingControls()
{
    UpdateAngleSnapButton();
    UpdateRotateSnapButton();
    UpdateGridSnapButton();
    UpdateRubberBandButton();
    UpdateConnectionSnapButton();
    if (QAction* a = Act(QStringLiteral("TB_ShowParentChild")))
        a->setChecked(G.ParentChildColouring);
}

void TForm1::ElementDialogClosed()
{
    // The zoom factors are set from the page before the glyphs are drawn, because the glyph
    // drawing saves and restores whatever values it finds.
    if (CurrentPage)
        G.ZoomX = G.ZoomY = CurrentPage->Zoom();
    DrawLineDefaultGlyph();
    DrawFillDefaultGlyph();
    UpdateAngleSnapButton();
    UpdateRotateSnapButton();
    UpdateGridSnapButton();
    UpdateRubberBandButton();
    UpdateConnectionSnapButton();
}

// ------------------------------------------------------------------- help

void TForm1::Inhalt1Click() { ShowHelpTopic(0); }

void TForm1::ShowHelpTopic(int topic)
{
    pf::ui::ShowHelpPage(this, QStringLiteral("Wirla"), pf::ui::HelpPageOf(topic), Language);
}

// ------------------------------------------------------------------- keys

bool TForm1::FormShortCut(int key, Qt::KeyboardModifiers mods)
{
    // The result tells the caller whether the key is used up. False, without a page or for PassOn,
    // lets the key go on to the control that has the focus.
    TEditor* page = CurrentPage;
    if (!page)
        return false;
    TKeyState st;
    st.Placing = page->Tool == ToolPlacing;
    st.MouseHeld = page->MouseBusy;
    const bool ctrl = mods & Qt::ControlModifier;
    // What a key means is decided there from the key, the modifiers and the page's state; the
    // switch below just carries it out.
    const TKeyAction action = ShortCutAction(key, mods & Qt::ShiftModifier, ctrl, mods & Qt::AltModifier,
                                             mods & Qt::KeypadModifier, st);
    using K = TKeyAction;
    // The direction codes are 1 right, 2 left, 3 down and 4 up. Ctrl is passed on, and the page
    // tools decide what it changes.
    auto nudge = [&](int d) { withTools(*this, *page, [d, ctrl](TPageTools& t) { t.Nudge(d, ctrl); }); };
    auto zoom = [&](bool in) {
        withTools(*this, *page, [in](TPageTools& t) { in ? t.ZoomIn() : t.ZoomOut(); });
        RefreshPage();
        RepaintRulers();
    };
    switch (action) {
    case K::PassOn: return false;
    case K::Swallow: return true;
    case K::TabNext: withTools(*this, *page, [](TPageTools& t) { t.TabSelect(false); }); break;
    case K::TabBack: withTools(*this, *page, [](TPageTools& t) { t.TabSelect(true); }); break;
    case K::NextPage: NextPage(false); break;
    case K::PrevPage: NextPage(true); break;
    case K::EditOnlySelected: page->EditElementAt(QPoint(0, 0)); break;
    case K::Finish: withTools(*this, *page, [](TPageTools& t) { t.FinishDrawing(); }); break;
    case K::NudgeRight: nudge(1); break;
    case K::NudgeLeft: nudge(2); break;
    case K::NudgeDown: nudge(3); break;
    case K::NudgeUp: nudge(4); break;
    // Goes through Execute and not straight to the page, so a disabled delete command also blocks
    // the key.
    case K::Delete: Execute(QStringLiteral("Loeschen1")); break;
    case K::ZoomIn: zoom(true); break;
    case K::ZoomOut: zoom(false); break;
    case K::ZoomPage: ZoomBlatt1Click(); break;
    case K::ZoomElements: ZoomElemente1Click(); break;
    case K::ZoomSelected: ZoommarkierteElemente1Click(); break;
    case K::FollowLink: RunCommand(QStringLiteral("LinkFolgen1")); break;
    }
    UpdateEditCommands(page);
    return true;
}

bool TForm1::FormKeyDown(int key, bool autoRepeat)
{
    // While space is held the zoom tool is active, and FormKeyUp brings back the tool used before.
    // Other keys are not handled here.
    if (key != Qt::Key_Space)
        return false;
    TEditor* page = CurrentPage;
    // A held key sends repeats. They are used up without effect, so that the zoom tool can't be
    // saved as the tool to return to.
    if (autoRepeat || !page || SpaceZoomActive)
        return true;
    // Changing the tool now would break into a drawing, a drag or a placement, and with the zoom
    // tool already chosen there is nothing to switch. The key still counts as handled.
    if (page->DrawingInProgress || page->Tool == ToolZoom || page->MouseBusy || page->Tool == ToolPlacing)
        return true;
    SpaceSavedTool = page->Tool;
    if (QAction* a = Act(QStringLiteral("TB_Zoom")))
        a->setChecked(true);
    TB_ModeClick(7);
    QCursor::setPos(QCursor::pos());
    // Set only once the switch has been made, so that releasing a space that was ignored above
    // does not change the tool.
    SpaceZoomActive = true;
    return true;
}

bool TForm1::FormKeyUp(int key, bool autoRepeat)
{
    if (key != Qt::Key_Space)
        return false;
    // Covers the release events of a repeating key as well as a press that FormKeyDown ignored,
    // when no tool was saved.
    if (autoRepeat || !SpaceZoomActive)
        return true;
    const char* button = buttonOfTool(SpaceSavedTool);
    if (QAction* a = Act(QLatin1String(button)))
        a->setChecked(true);
    // TB_ModeClick expects a tag and not a tool, so the tag is read from the button of the saved
    // tool. If the button is missing, 0 selects the standard tool.
    TB_ModeClick(Act(QLatin1String(button)) ? Act(QLatin1String(button))->property("tag").toInt() : 0);
    QCursor::setPos(QCursor::pos());
    SpaceZoomActive = false;
    return true;
}

// ------------------------------------------------------------------ wheel

bool TForm1::FormMouseWheel(bool up, QPoint global)
{
    LastWheelTick = QDateTime::currentMSecsSinceEpoch();
    // The wheel is used up without effect while the left button is down, so the zoom can't change
    // in the middle of a drag.
    if (QApplication::mouseButtons() & Qt::LeftButton)
        return true;
    TEditor* page = CurrentPage;
    if (!page)
        return false;
    const QPoint local = PaintBox1->mapFromGlobal(global);
    if (PaintBox1->rect().contains(local)) {
        G.LinkKind = 0;
        G.LinkText = nullptr;
        // Elements being placed keep their anchor as a page point, which a
        // zoom leaves where it is: they stay under the cursor as it moves.
        const QPoint scroll(ScrollBox_Editor->HorzPosition(), ScrollBox_Editor->VertPosition());
        // The page point under the cursor is taken before the zoom changes, adding the scroll
        // offset because local coordinates count from the visible corner. With the offset at 100,
        // 50 and the cursor at 30, 20 the page pixel is 130, 70.
        const TFloatPoint world = page->PixelToWorld(local + scroll);
        const float old = page->Zoom(), z = WheelZoom(old, up);
        // No change means that the zoom has reached its limit. The event still counts as handled,
        // so the view doesn't scroll instead.
        if (z == old)
            return true;
        // The overlays have to go while the old zoom still holds, as they were drawn at positions
        // that belong to it.
        withTools(*this, *page, [](TPageTools& t) { t.EraseOverlays(); });
        page->SetZoom(z);
        RefreshPage();
        const QPoint px = page->WorldToPixel(world);
        // The point is brought to the middle of the view: at pixel 600 and a client width of 400
        // the wanted scroll position is 600 - 200 = 400.
        page->Tools().SetScrollPosition(px - QPoint(ScrollBox_Editor->ClientWidth() / 2,
                                                    ScrollBox_Editor->ClientHeight() / 2));
        // The position is read back instead of assumed, because near the page's edge the box may
        // not scroll as far as asked. In the example 400 is reached and the cursor goes to 600 -
        // 400 = 200, the middle; if just 350 is reached it goes to 250 and still meets the same
        // page point.
        const QPoint nowScroll(ScrollBox_Editor->HorzPosition(), ScrollBox_Editor->VertPosition());
        QCursor::setPos(PaintBox1->mapToGlobal(px - nowScroll));
        RepaintRulers();
        return true;
    }
    const QPoint inBox = ScrollBox_Editor->mapFromGlobal(global);
    if (!ScrollBox_Editor->rect().contains(inBox))
        return false;
    // Over a scroll bar: a fifth of the client height per step.
    const int step = ScrollBox_Editor->ClientHeight() / 5 * (up ? -1 : 1);
    // The lower edge of the drawing area, in the scroll box's coordinates, separates the two bars.
    // Above it the pointer is beside the drawing and the view moves vertically; at or below it the
    // view moves sideways. With a client height of 500 a step is 100 pixels, negative for wheel
    // up.
    const QPoint client = PaintBox1->mapTo(ScrollBox_Editor, QPoint(0, PaintBox1->height()));
    if (inBox.y() < client.y())
        ScrollBox_Editor->SetVertPosition(ScrollBox_Editor->VertPosition() + step);
    else
        ScrollBox_Editor->SetHorzPosition(ScrollBox_Editor->HorzPosition() + step);
    return true;
}

}  // namespace wirla
