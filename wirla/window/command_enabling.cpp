// Which commands of the main window the current selection and page allow, as
// one pure function.
#include "wirla/window/command_enabling.h"

#include "wirla/elements/bauteil.h"
#include "wirla/elements/bemassung.h"
#include "wirla/page/editor.h"
#include "wirla/page/page_tools.h"

#include <QMimeData>

namespace wirla {

// Turns facts about a page into on/off states for commands, and key presses into window actions.
// CountSelection walks the page and fills the counts; together with the clipboard and history
// flags they make up TEnableInput, from which CommandStates derives its flags. CommandBindings
// then ties control names to those flags. ShortCutAction and InDropdownCorner stand apart and
// decide from their arguments alone. Nothing here touches a widget, and the one thing kept between
// calls is the constant binding table.
TCommandStates CommandStates(const TEnableInput& in)
{
    const TSelectionCounts& c = in.Counts;
    TCommandStates s;
    const bool any = c.Selected > 0;
    s.Cut = s.Copy = s.Duplicate = s.ToFront = s.ToBack = s.Rotate = any;
    s.RotateDialog = s.ScaleDialog = s.MirrorH = s.MirrorV = s.MakeComponent = any;
    s.Properties = s.ZoomSelected = s.Colorize = s.PenWidth = any;
    // Marked magnetic lines can be deleted too: with no element selected and two lines marked,
    // Delete is on while Cut stays off.
    s.Delete = any || c.MarkedLines > 0;
    const bool hasElements = c.Elements > 0;
    s.SelectAll = s.Export = s.ClipboardExport = s.ZoomElements = hasElements;
    s.Group = s.Align = c.Selected >= 2;
    s.Ungroup = c.Groups > 0;
    s.Paste = in.ClipboardUsable;
    s.Undo = in.CanUndo;
    s.Redo = in.CanRedo;
    s.CopyToLibrary = c.Components > 0 && in.MainWindow;
    // Builds on CopyToLibrary, so it must follow that line; the symbol editor, where MainWindow is
    // false, gets neither command.
    s.SetParent = s.CopyToLibrary && !c.ParentSelected;
    // Both counts must be 1: a component selected together with a line gives Selected 2 and
    // switches this off.
    s.Explode = c.Selected == 1 && c.Components == 1;
    // Form sheet elements count whether selected or not, so these two work without a selection.
    s.SaveFormSheet = s.RemoveFormSheet = c.FormSheetElements > 0;
    s.FixDimensions = c.DimensionsAuto > 0;
    s.ReleaseDimensions = c.DimensionsFixed > 0;
    // Has no row in CommandBindings, so applying that table does not carry this flag to a control.
    s.DimensionItemsVisible = c.DimensionsAuto + c.DimensionsFixed > 0;
    return s;
}

// Looks at the top level of the page only: a selected group of five lines adds one to Elements,
// Selected and Groups, and its children are not visited.
TSelectionCounts CountSelection(TEditor& page)
{
    TSelectionCounts c;
    for (const auto& e : page.Elements()) {
        ++c.Elements;
        if (e->FormSheet)
            ++c.FormSheetElements;
        if (!e->Selected)
            continue;
        ++c.Selected;
        if (e->Kind == kGruppe)
            ++c.Groups;
        if (e->Kind == kBauteil) {
            ++c.Components;
            if (static_cast<const TBauteil&>(*e).IsParent)
                c.ParentSelected = true;
        }
        // The condition picks which counter goes up, so a selected dimension lands in exactly one
        // of the two.
        if (e->Kind == kBemassung)
            ++(static_cast<const TBemassung&>(*e).AutoValue ? c.DimensionsAuto : c.DimensionsFixed);
    }
    const TPageTools& t = page.Tools();
    for (const auto* marks : {&t.VerticalMarked, &t.HorizontalMarked})
        for (uint8_t m : *marks)
            c.MarkedLines += m ? 1 : 0;
    return c;
}

// Null data counts as an empty clipboard.
bool ClipboardUsable(const QMimeData* data)
{
    return data && (data->hasFormat(QStringLiteral("application/x-wirla7")) || data->hasImage() || data->hasText());
}

const std::vector<TCommandBinding>& CommandBindings()
{
    using S = TCommandStates;
    // Built on the first call and kept, so the returned reference stays valid. A flag may have
    // several rows, one for each control showing the command.
    static const std::vector<TCommandBinding> bindings{
        {"TB_Cut", &S::Cut}, {"Ausschneiden1", &S::Cut}, {"Ausschneiden2", &S::Cut},
        {"TB_Copy", &S::Copy}, {"Kopieren1", &S::Copy}, {"Kopieren2", &S::Copy},
        {"TB_Duplizieren", &S::Duplicate}, {"Duplizieren1", &S::Duplicate}, {"Duplizieren2", &S::Duplicate},
        {"TB_NachVorn", &S::ToFront}, {"Nachvornestellen1", &S::ToFront}, {"Nachvornestellen2", &S::ToFront},
        {"TB_NachHinten", &S::ToBack}, {"Nachhintenstellen1", &S::ToBack}, {"Nachhintenstellen2", &S::ToBack},
        {"TB_Rotieren", &S::Rotate}, {"Rotieren", &S::Rotate},
        {"Rotieren1", &S::RotateDialog}, {"Rotieren2", &S::RotateDialog},
        {"Skalieren1", &S::ScaleDialog}, {"Skalieren2", &S::ScaleDialog},
        {"TB_SpiegelnH", &S::MirrorH}, {"Horizontalspiegeln1", &S::MirrorH}, {"Horizontalspiegeln2", &S::MirrorH},
        {"TB_SpiegelnV", &S::MirrorV}, {"Vertikalspiegeln1", &S::MirrorV}, {"Vertikalspiegeln2", &S::MirrorV},
        {"Bauteilerstellen1", &S::MakeComponent}, {"Eigenschaften1", &S::Properties},
        {"ZoommarkierteElemente1", &S::ZoomSelected}, {"Einfrben1", &S::Colorize},
        {"Strichstaerkeveraendern1", &S::PenWidth},
        {"TB_Delete", &S::Delete}, {"Loeschen1", &S::Delete}, {"Lschen1", &S::Delete},
        {"Allesmarkieren1", &S::SelectAll}, {"BitmapExport1", &S::Export},
        {"Zwischenablage1", &S::ClipboardExport}, {"ZoomElemente1", &S::ZoomElements},
        {"TB_GruppEin", &S::Group}, {"Gruppebilden1", &S::Group}, {"Gruppebilden2", &S::Group},
        {"TB_Ausrichten", &S::Align},
        {"TB_GruppAus", &S::Ungroup}, {"Gruppeauflsen1", &S::Ungroup}, {"Gruppeauflsen2", &S::Ungroup},
        {"TB_Paste", &S::Paste}, {"Einfuegen1", &S::Paste}, {"Einfgen1", &S::Paste},
        {"TB_Undo", &S::Undo}, {"Undo", &S::Undo}, {"TB_Redo", &S::Redo}, {"Redo", &S::Redo},
        {"BauteilBiboCopy", &S::CopyToLibrary}, {"SetzeParent", &S::SetParent},
        {"Bauteilauflsen1", &S::Explode},
        {"Hintergrundspeichern1", &S::SaveFormSheet}, {"Formblattentfernen1", &S::RemoveFormSheet},
        {"M_BemFixieren", &S::FixDimensions}, {"M_BemFixierenAufheben", &S::ReleaseDimensions},
    };
    return bindings;
}

}  // namespace wirla

namespace wirla {

// The corner is a triangle, not a square: (7, 8) adds up to 15 and is inside, (8, 8) is outside.
// Negative distances lie beyond the button.
bool InDropdownCorner(int dx, int dy) { return dx >= 0 && dy >= 0 && dx + dy <= 15; }

TKeyAction ShortCutAction(int key, bool shift, bool ctrl, bool alt, bool keypad, const TKeyState& state)
{
    using K = TKeyAction;
    // Tested before the mouse, so Escape still ends placing while a button is held.
    if (state.Placing)
        return key == Qt::Key_Escape ? K::Finish : K::Swallow;
    if (state.MouseHeld)
        return K::Swallow;
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        // Qt reports Shift+Tab as Key_Backtab, so either sign means backwards; Ctrl+Shift+Tab
        // gives PrevPage.
        const bool back = shift || key == Qt::Key_Backtab;
        if (ctrl)
            return back ? K::PrevPage : K::NextPage;
        return back ? K::TabBack : K::TabNext;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter: return alt ? K::EditOnlySelected : K::Swallow;
    case Qt::Key_Escape: return K::Finish;
    case Qt::Key_Left: return K::NudgeLeft;
    case Qt::Key_Up: return K::NudgeUp;
    case Qt::Key_Right: return K::NudgeRight;
    case Qt::Key_Down: return K::NudgeDown;
    case Qt::Key_Delete: return K::Delete;
    // The plus and minus of the main key block go on to the menu short-cuts.
    case Qt::Key_Plus: return keypad ? K::ZoomIn : K::PassOn;
    case Qt::Key_Minus: return keypad ? K::ZoomOut : K::PassOn;
    case Qt::Key_F5: return K::ZoomPage;
    case Qt::Key_F6: return K::ZoomElements;
    case Qt::Key_F7: return K::ZoomSelected;
    case Qt::Key_F8: return K::FollowLink;
    default: return K::PassOn;
    }
}

}  // namespace wirla
