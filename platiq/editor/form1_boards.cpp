// The board tabs below the view, the board commands of the main menu and the
// tab menu, and the undo and redo commands.
#include "platiq/editor/form1.h"
#include "platiq/editor/form1_select.h"

#include "platform/scoped_value.h"
#include "platform/ui/message_box.h"
#include "platiq/model/objekt.h"
#include "platiq/model/objekt_list.h"
#include "platiq/model/panel_services.h"
#include "platiq/model/undo.h"

#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QToolButton>

namespace plq {

// Brings the tabs in line with Project.Platinen by reusing them: with 5 tabs and 3 boards, tabs 4
// and 3 go and tabs 0 to 2 are relabelled. Missing tabs are appended.
void TForm1::BoardsChanged()
{
    // Removing tabs or setting the index makes QTabBar emit its change signal, which must not pass
    // for a user's choice while the bar is half rebuilt.
    const QSignalBlocker block(TabSet);
    while (TabSet->count() > static_cast<int>(Project.Platinen.size()))
        TabSet->removeTab(TabSet->count() - 1);
    for (int i = 0; i < static_cast<int>(Project.Platinen.size()); ++i) {
        if (i < TabSet->count())
            TabSet->setTabText(i, TabCaption(i));
        else
            TabSet->addTab(TabCaption(i));
    }
    if (Project.CurrentPlatine >= 0 && Project.CurrentPlatine < TabSet->count())
        TabSet->setCurrentIndex(Project.CurrentPlatine);
    UpdateCommandStates();
}

void TForm1::TabSetChange(int index)
{
    // QTabBar reports -1 when no tab is left. The index of the board already shown is dropped as
    // well, so the tool in use is not reset for nothing.
    if (index < 0 || index >= static_cast<int>(Project.Platinen.size()) || index == Project.CurrentPlatine)
        return;
    // What is being drawn belongs to the board being left.
    SelectStandardTool();
    EraseOverlays();
    SelectPlatine(index);
    UpdateTemplateButtons();
    UpdateCommandStates();
}

void TForm1::NeuePlatine1Click()
{
    TNewBoardDialog& dialog = Panels().NewBoard;
    if (!dialog.ShowModal())
        return;
    int32_t width = 1600000;
    int32_t height = 1000000;
    dialog.GetWorkArea(width, height);
    const QString name = dialog.BoardName();
    AddPlatine(name, width, height);
    dialog.AddBoardOutline();
    // AskToSaveProject lets a project go without a question unless this is set.
    G.Modified = 1;
    ZoomToBoard();
    pf::ui::showMessage(this, QStringLiteral("Platiq"), NewBoardMessage(name));
}

void TForm1::Platinelschen1Click()
{
    EraseOverlays();
    DeleteCurrentPlatineCommand(
        [this](const QString& question) {
            return pf::ui::ask(this, QStringLiteral("Platiq"), question, pf::ui::Ok | pf::ui::Cancel, pf::ui::Ok) ==
                   pf::ui::Ok;
        },
        [this](const QString& info) { pf::ui::showMessage(this, QStringLiteral("Platiq"), info); });
    UpdateTemplateButtons();
    UpdateCommandStates();
    InvalidateBoardView();
}

void TForm1::Platinekopieren1Click()
{
    EraseOverlays();
    CopyPlatine();
    UpdateCommandStates();
    InvalidateBoardView();
}

void TForm1::MovePlatineCommand(TBoardMove move)
{
    if (MoveCurrentPlatine(move))
        UpdateCommandStates();
}

namespace {

// Undo and redo are refused while an interaction is open.
bool UndoAllowed()
{
    // Modes 1 and 5 refuse only while G.Drawing is set, whereas modes 7 and 12 below refuse
    // regardless of it.
    if (G.Drawing && (G.ToolMode == 1 || G.ToolMode == 5))
        return false;
    return G.ToolMode != 7 && G.ToolMode != 12;
}

}  // namespace

void TForm1::UndoRedoStep(bool undo)
{
    // These three calls come before the test, so a step that is refused or has an empty list still
    // cancels and clears them.
    Select().Cancel();
    EraseOverlays();
    ClearHoverState();
    if ((undo ? UndoList() : RedoList()).empty() || !UndoAllowed())
        return;
    {
        // The guard spans the step and the resize only; the repaints and list updates follow after
        // its release.
        TBusyGuard busy;
        if (undo)
            UndoStep();
        else
            RedoStep();
        ResizeBoardView();
    }
    RepaintBoard();
    RepaintRulers();
    Panels().ComponentList.RebuildList();
    Panels().Selector.MarkOutdated();
    UpdateCommandStates();
}

void TForm1::TB_UndoClick() { UndoRedoStep(true); }

void TForm1::TB_RedoClick() { UndoRedoStep(false); }

void TForm1::SelectAll()
{
    if (G.ToolMode == 9 || G.ToolMode == 11)
        return;
    // Objects that are not on a visible layer are passed over, not deselected.
    for (int i = 0; i < G.Objekte.Count(); ++i)
        if (ObjektOnVisibleLayer(*G.Objekte[i]))
            SetObjektSelected(i, 1, false);
    RepaintBoard();
    UpdateCommandStates();
}

void TForm1::ShowInnerLayerControls()
{
    const bool inner = G.InnerLayers != 0;
    for (const int layer : {5, 6}) {
        LayerButtons[size_t(layer)]->setVisible(inner);
        LayerRadios[size_t(layer)]->setVisible(inner);
    }
    // The active layer must not be one whose controls are now hidden, so layer 3 takes over.
    // setChecked does not emit clicked(), hence the direct call of the click handler.
    if (!inner && (G.ActiveLayer == 5 || G.ActiveLayer == 6)) {
        LayerRadios[3]->setChecked(true);
        RB_K1Click(3);
    }
}

}  // namespace plq
