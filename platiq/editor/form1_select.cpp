// The standard tool's window side and the edit commands of the main window.
#include "platiq/editor/form1_select.h"

#include "platiq/editor/align_commands.h"
#include "platiq/editor/board_cursors.h"
#include "platiq/editor/my_spin_edit.h"
#include "platiq/editor/txt_dlg.h"

#include "platform/canvas.h"
#include "platform/numeric.h"
#include "platform/language.h"
#include "platform/ui/help.h"
#include "platform/ui/message_box.h"
#include "platiq/editor/board_editing.h"
#include "platiq/editor/board_keys.h"
#include "platiq/editor/board_view.h"
#include "platiq/editor/clipboard_copy.h"
#include "platiq/editor/command_states.h"
#include "platiq/editor/edit_commands.h"
#include "platiq/editor/element_commands.h"
#include "platiq/editor/form1.h"
#include "platiq/editor/form1_tools.h"
#include "platiq/editor/node_edit.h"
#include "platiq/editor/plq_spin_edit.h"
#include "platiq/editor/rubber_band.h"
#include "platiq/model/board_paint.h"
#include "platiq/model/groups.h"
#include "platiq/model/objekt_list.h"
#include "platiq/model/outline.h"
#include "platiq/model/panel_services.h"
#include "platiq/model/undo.h"
#include "platiq/model/vector_text.h"
#include "platiq/model/view_state.h"

#include <QAction>
#include <QCursor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace plq {

namespace {

// The items of the node menu, in order; the first is present but never shown.
constexpr const char* NodeItems[] = {
    "NeuerKnoten1",
    "Knotenentfernen1",
    "AmRasterausrichten2",
    "AlleKnotenamRasterausrichten1",
    "Trennen1",
    "Verbinden1",
};

}  // namespace

// --- Host ---

bool TFormSelectHost::NearZeroPoint(TFPoint) const
{
    // The board point passed in is ignored. The test works in pixels of the whole scrolled board,
    // so CursorPixel has to be up to date before the call.
    const QPoint p = CursorPixel + f_.ScrollPosition();
    return f_.IsNearZeroPoint(p.x(), p.y());
}

// Refreshes what depends on the marking. UpdateCommandStates already refills the properties panel
// unless that panel is the one making the change.
void TFormSelectHost::SelectionChanged()
{
    // The marking's values in the tool panel; with Ctrl held they become the
    // values of new elements when the settings ask for it.
    if (TBoardEditing* editing = BoardEditing(f_))
        editing->ShowSelectionInToolPanel(QGuiApplication::keyboardModifiers() & Qt::ControlModifier);
    f_.UpdateCommandStates();
    f_.RefreshPropertiesPanel();
}

// Draws straight onto the view's pixels in an inverting pen mode. A second call with the same two
// points restores the picture, so the rectangle needs no saved background, but the calls have to
// come in matching pairs.
void TFormSelectHost::DrawSelectionRect(TFPoint a, TFPoint b)
{
    pf::Surface& view = f_.PaintBox1->pixels();
    {
        // The block ends the canvas before the surface is marked dirty and presented.
        pf::Canvas canvas(view.image());
        ApplyBoardViewMapping(canvas);
        pf::Pen pen;
        pen.color = 0x0000FF;
        pen.width = 0;
        pen.style = pf::PenStyle::Dot;
        pen.mode = pf::PenMode::NotXor;
        canvas.setPen(pen);
        pf::Brush none;
        none.style = pf::BrushStyle::Clear;
        canvas.setBrush(none);
        // Sorts the corners, so the drag direction does not matter: (5,2) and (1,8) give left 1,
        // top 8, right 5, bottom 2. The larger y is the top in board coordinates.
        canvas.rectangle(num::rndClamp(std::min(a.x, b.x)), num::rndClamp(std::max(a.y, b.y)),
                         num::rndClamp(std::max(a.x, b.x)), num::rndClamp(std::min(a.y, b.y)));
    }
    view.markAllDirty();
    f_.PaintBox1->present();
}

// Paints the name into a small image and lays it over the view. A repeated call with the same name
// and cursor position returns early and spares a redraw.
void TFormSelectHost::ShowHoverLabel(const QString& name)
{
    if (name == hoverName_ && CursorPixel == hoverAt_ && f_.HoverSprite.Shown)
        return;
    pf::Surface& view = f_.PaintBox1->pixels();
    // The old label goes first, while HoverSprite still holds its image; replacing the sprite
    // before hiding it would lose what was shown.
    if (f_.HoverSprite.Shown)
        f_.HoverSprite.Hide(view);
    hoverName_ = name;
    hoverAt_ = CursorPixel;
    const QFontMetrics fm(f_.PaintBox1->font());
    const QSize size(fm.horizontalAdvance(name) + 5, fm.height() + 2);
    QImage sprite(size, QImage::Format_RGB32);
    sprite.fill(QColor(0xFF, 0xFF, 0xE1));  // $E1FFFF
    {
        QPainter p(&sprite);
        p.setFont(f_.PaintBox1->font());
        p.setPen(Qt::black);
        // drawText expects the baseline, so the font's ascent is added to the one-pixel margin at
        // the top. The extra width of 5 leaves 2 pixels on the left and 3 on the right.
        p.drawText(QPoint(2, 1 + fm.ascent()), name);
    }
    f_.HoverSprite.Sprite = sprite;
    const QPoint at = HoverLabelPos(CursorPixel, size, QRect(QPoint(0, 0), f_.PaintBox1->size()));
    f_.HoverSprite.ShowAt(view, at);
    f_.PaintBox1->present();
}

void TFormSelectHost::HideHoverLabel()
{
    if (!f_.HoverSprite.Shown)
        return;
    f_.HoverSprite.Hide(f_.PaintBox1->pixels());
    f_.PaintBox1->present();
    hoverName_.clear();
}

// Does nothing if the cursor is already set, which also spares working out the help line again.
// Cursor is stored before ApplicationHint runs, so the hint sees the new value.
void TFormSelectHost::SetBoardCursor(TSelectCursor c)
{
    if (c == Cursor)
        return;
    Cursor = c;
    switch (c) {
    case TSelectCursor::Default: f_.PaintBox1->setCursor(Qt::ArrowCursor); break;
    case TSelectCursor::Hand: f_.PaintBox1->setCursor(Qt::PointingHandCursor); break;
    case TSelectCursor::Changer: f_.PaintBox1->setCursor(BoardCursor(CursorChanger)); break;
    case TSelectCursor::SizeAll: f_.PaintBox1->setCursor(Qt::SizeAllCursor); break;
    }
    // The help line names the node editing while its cursor shows.
    f_.ApplicationHint();
}

// The plq:: prefix is needed: without it the method would call itself without end.
void TFormSelectHost::FreeViewSnapshot() { plq::FreeViewSnapshot(); }

void TFormSelectHost::ZeroPointMoved()
{
    f_.RepaintBoard();
    f_.RepaintRulers();
}

// Remembers element and node for NodeMenuCommand, which runs later, when an item is chosen. They
// are stored before the override is tried, so a replacement menu finds them set as well.
void TFormSelectHost::ShowNodeMenu(TObjekt& obj, int node)
{
    NodeObjekt = &obj;
    NodeIndex = node;
    // The context menu that follows this right click is not the board's.
    f_.RightDownMode = 0xFF;
    if (NodeMenuOverride) {
        NodeMenuOverride(obj, node);
        return;
    }
    QMenu* menu = f_.KnotenPopup;
    auto enable = [menu](const char* name, bool on) {
        if (QAction* a = menu->findChild<QAction*>(QString::fromLatin1(name)))
            a->setEnabled(on);
    };
    enable("Knotenentfernen1", CanRemoveNode(obj));
    enable("Trennen1", CanSplitTrack(obj, node));
    enable("Verbinden1", CanJoinTrack(obj, node));
    const QPoint global = f_.PaintBox1->mapToGlobal(CursorPixel);
    // Opens the menu once the current mouse event is finished. The position is worked out
    // beforehand, so moving the mouse meanwhile does not shift the menu, and the timer lapses if
    // the menu is destroyed.
    QTimer::singleShot(0, menu, [menu, global] { menu->popup(global); });
}

void TFormSelectHost::ShowContextMenu(int) {}

// Chooses the editor by kind: loose texts go to the window's own dialogs, everything else to
// OnEditElement. Without that callback other elements are ignored.
void TFormSelectHost::EditElement(TObjekt& obj)
{
    // Loose texts have their dialogs here in the editor; component members
    // go to the component dialog.
    const bool trueType = obj.Kind == KindTrueTypeText && obj.ComponentId == 0;
    const bool vectorText = obj.Kind == KindText && obj.ComponentId == 0;
    if (!trueType && !vectorText && !OnEditElement)
        return;
    // Started after the double-click is over: the dialogs are modal.
    const int index = G.Objekte.IndexOf(&obj);
    // Carries the index instead of the pointer and checks it again, because the list or the tool
    // may change before the timer fires. An element that was not in the list gives a negative
    // index and is dropped.
    QTimer::singleShot(0, &f_, [this, index, trueType, vectorText] {
        if (index < 0 || index >= G.Objekte.Count() || G.ToolMode != 0)
            return;
        if (trueType)
            f_.EditTrueTypeText(*G.Objekte[index]);
        else if (vectorText)
            f_.EditVectorText(*G.Objekte[index]);
        else if (OnEditElement)
            OnEditElement(*G.Objekte[index]);
        // These refreshes also run after a cancelled dialog.
        f_.UpdateBoardView();
        Panels().ComponentList.RebuildList();
        f_.UpdateCommandStates();
    });
}

// --- Commands ---

void TForm1::BuildEditCommands()
{
    // Lives as long as the window, like the other dialogs of the start.
    TXT_Dlg = new TTXT_Dlg(this);
    // The host must exist before the tool, which receives it by reference, and toolHost_ must have
    // been set up earlier still.
    selectHost_ = std::make_unique<TFormSelectHost>(*this);
    select_ = std::make_unique<TSelectTool>(*toolHost_, *selectHost_, Fadenkreuz);
    PaintBox1->OnDoubleClick = [this](QMouseEvent* e) { PaintBox1DblClick(e); };

    // Each row binds toolbar button, main menu item and context menu item to one method. The names
    // must match those given when the menus were built, or SetCommand reports a fault.
    const std::pair<std::vector<const char*>, void (TForm1::*)()> commands[] = {
        {{"TB_Copy", "Kopieren1", "Kopieren2"}, &TForm1::CopyCommand},
        {{"TB_Cut", "Ausschneiden1", "Ausschneiden2"}, &TForm1::CutCommand},
        {{"TB_Paste", "Einfgen1", "Einfgen2"}, &TForm1::PasteCommand},
        {{"TB_Duplizieren", "Duplizieren1", "Duplizieren2"}, &TForm1::DuplicateCommand},
        {{"TB_Delete", "Lschen1", "Lschen2"}, &TForm1::DeleteCommand},
        {{"TB_Gruppieren", "Gruppieren1", "Gruppieren2"}, &TForm1::GroupCommand},
        {{"TB_GruppeAufloesen", "Gruppierungaufheben1", "Gruppierungaufheben2"}, &TForm1::UngroupCommand},
        {{"LscheElementeausserhalb1"}, &TForm1::DeleteOutsideCommand},
    };
    for (const auto& [names, handler] : commands)
        for (const char* name : names)
            SetCommand(QString::fromLatin1(name), [this, h = handler] { (this->*h)(); });
    SetCommand(QStringLiteral("MarkiereNamen1"), [this] {
        SelectByName(ContextName(select_->PopupElement));
        UpdateBoardView();
        UpdateCommandStates();
    });
    connect(PopupMenu, &QMenu::aboutToShow, this, &TForm1::PopupMenuPopup);

    // The node menu stands with the other pop-ups; its items get their code here.
    KnotenPopup = findChild<QMenu*>(QStringLiteral("KnotenPopup"));
    // The handler carries the position in NodeItems, which NodeMenuCommand turns back into the
    // name. Reordering the array is therefore harmless as long as both use the same one.
    for (int i = 0; i < int(std::size(NodeItems)); ++i)
        SetCommand(QString::fromLatin1(NodeItems[i]), [this, i] { NodeMenuCommand(i); });
    // SetCommand has just enabled everything it bound; this brings the commands back to what the
    // empty or loaded board permits.
    UpdateCommandStates();
}

void TForm1::PaintBox1DblClick(QMouseEvent* event)
{
    if (G.ToolMode != 0 || event->button() != Qt::LeftButton)
        return;
    TToolEvent e;
    e.Board = DeviceToBoard(event->position().toPoint() + ScrollPosition(), false);
    // The first press of the double-click may have begun a drag or a selection frame; it is
    // dropped before the element is opened.
    select_->Cancel();
    select_->DoubleClick(e);
}

void TForm1::CopyCommand()
{
    CopySelectionToClipboard();
    UpdateCommandStates();
}

// The copy comes first, since after the deletion nothing would be left to copy. The undo step is
// saved within DeleteCommand, so cutting counts as one step.
void TForm1::CutCommand()
{
    CopySelectionToClipboard();
    DeleteCommand();
}

void TForm1::PasteCommand()
{
    if (G.ClipboardObjekte.Empty())
        return;
    StartPaste();
    ApplicationHint();
}

// Works through the clipboard, so its former content is replaced. With nothing copied PasteCommand
// returns at once.
void TForm1::DuplicateCommand()
{
    CopySelectionToClipboard();
    PasteCommand();
}

void TForm1::DeleteCommand()
{
    select_->Cancel();
    EraseOverlays();
    // Asked before the deletion, because afterwards the selected components can no longer be told
    // from the list.
    const bool components = !SelectedComponentIds().empty();
    // The undo step is handed over as a callback, leaving the moment of saving to DeleteSelection.
    // A result of 0 means nothing was removed, and the refreshes are skipped.
    if (DeleteSelection([this] { SaveUndoStep(); }) == 0)
        return;
    ClearRubberBand();
    UpdateBoardView();
    UpdateCommandStates();
    if (components)
        Panels().ComponentList.RebuildList();
}

void TForm1::GroupCommand()
{
    // The state is computed again here, so a call that does not fit the selection leaves no empty
    // undo step. Only the tool mode is filled in; the other inputs keep their defaults.
    if (!ComputeCommandStates(G.Objekte, {.ToolMode = G.ToolMode}).CanGroup)
        return;
    SaveUndoStep();
    GroupSelection();
    UpdateCommandStates();
}

void TForm1::UngroupCommand()
{
    if (!ComputeCommandStates(G.Objekte, {.ToolMode = G.ToolMode}).InGroup)
        return;
    SaveUndoStep();
    UngroupSelection();
    UpdateBoardView();
    UpdateCommandStates();
}

void TForm1::DeleteOutsideCommand()
{
    // A trial run with false finds out whether there is work to do, so an undo step is saved just
    // when something will be deleted. The call with true then does it.
    if (!DeleteOutsideBoard(false))
        return;
    SaveUndoStep();
    DeleteOutsideBoard(true);
    UpdateBoardView();
    UpdateCommandStates();
    Panels().ComponentList.RebuildList();
}

// Adapts the board's context menu to the element clicked on, just before it opens. Without a name
// the select-by-name item is switched off.
void TForm1::PopupMenuPopup()
{
    const QString name = ContextName(select_->PopupElement);
    if (QAction* a = Action(QStringLiteral("MarkiereNamen1"))) {
        a->setText(SelectNameCaption(name, G.Language));
        a->setEnabled(!name.isEmpty());
    }
    for (const char* item : {"I11", "I21"})
        EnableAction(item, G.InnerLayers != 0);
    if (QAction* a = Action(QStringLiteral("Eigenschaften1"))) {
        const QWidget* panel = findChild<QWidget*>(QStringLiteral("P_Eigenschaften"));
        a->setCheckable(true);
        a->setChecked(panel && panel->isVisible());
    }
}

// Gives nullptr before the selection tool exists, when no element was hit, and when the remembered
// index lies beyond the end of a list that has shrunk since.
TObjekt* TForm1::ContextElement() const
{
    const int i = select_ ? select_->PopupElement : -1;
    return i >= 0 && i < G.Objekte.Count() ? G.Objekte[i] : nullptr;
}

void TForm1::EditVectorText(TObjekt& obj)
{
    // The text tool's dialog, filled from the text; it never appends a number.
    TTextToolValues v;
    v.Props = TextPropsOf(obj);
    v.AppendNumber = false;
    v.Start = Tools().TextNumber;
    // The dialog works on the copy in v, so cancelling leaves the element, the undo list and the
    // running number untouched.
    if (!toolHost_->RunTextDialog(v))
        return;
    SaveUndoStep();
    // Invalidated before and after the change, because the old text area and the new one may
    // differ and both need repainting. The strokes are built after the properties are stored,
    // since they are made from the element.
    InvalidateObjekt(obj);
    StoreTextProps(v.Props, obj);
    BuildTextStrokes(obj, false);
    Tools().TextNumber = v.Start;
    InvalidateObjekt(obj);
    UpdateBoardView();
    RefreshPropertiesPanel();
}

void TForm1::EditTrueTypeText(TObjekt& obj)
{
    TTXT_Dlg& d = *TXT_Dlg;
    // The font height is in board units at the dialog's resolution.
    const double ppi = d.logicalDpiY() > 0 ? d.logicalDpiY() : 96;
    // Turns the negative font height into points: at 96 dots per inch a Width of -160000 gives
    // 160000 / 96 * 72 / 10000 = 12.
    d.SE_Hoehe->SetValue(-double(obj.Width) / ppi * 72 / 10000);
    d.Edit1->setText(obj.Text);
    d.SelectOrientation(obj.Spokes);
    if (d.exec() == QDialog::Accepted) {
        InvalidateObjekt(obj);
        const int32_t tenths = num::rndClamp(d.SE_Hoehe->Value() * 10000);
        // The way back: 12 points become 120000, and 96 * 120000 / 72 gives 160000, stored as a
        // negative value again. The same ppi must be used both ways, or an unchanged text would
        // alter its size.
        obj.Width = -num::rndClamp(ppi * tenths / 72);
        obj.Text = d.Edit1->text();
        obj.Spokes = d.Orientation();
        // The extent: the text in bold Arial at that height, measured at a
        // size fonts handle well and scaled.
        constexpr int Measured = 1000;
        QFont font(QStringLiteral("Arial"));
        font.setBold(true);
        font.setPixelSize(Measured);
        const QPoint corner = TextExtentByRotation(QFontMetrics(font), obj.Text, obj.Spokes);
        const double scale = std::abs(double(obj.Width)) / Measured;
        // Size1 and Size2 hold the position of the far corner, not a width and height. For a Width
        // of -160000 the scale is 160, so a corner 100 pixels away lies 16000 units from Pos.
        obj.Size1 = static_cast<float>(double(obj.Pos.x) + corner.x() * scale);
        obj.Size2 = static_cast<float>(double(obj.Pos.y) + corner.y() * scale);
        InvalidateObjekt(obj);
        G.Modified = 1;
    }
    // Set after a cancelled dialog too, not just after an accepted one.
    SuppressNextDown = 1;
}

void TForm1::NodeMenuCommand(int item)
{
    TObjekt* obj = selectHost_->NodeObjekt;
    const int node = selectHost_->NodeIndex;
    // The pointer was stored when the menu opened and may be stale. IndexOf compares it with the
    // list before it is followed, so the order of these tests matters.
    if (!obj || G.Objekte.IndexOf(obj) < 0 || node < 0 || node >= int(obj->Points.size()))
        return;
    const QString name = QString::fromLatin1(NodeItems[item]);
    // Wraps an edit in what each node change needs: undo step first, then the old area, the edit,
    // the cached outlines and the new area. The element is used again after the edit, so the edit
    // must leave it alive.
    auto change = [&](const std::function<void()>& edit) {
        SaveUndoStep();
        InvalidateObjekt(*obj);
        edit();
        FreeOutlineCaches(G.Objekte);
        InvalidateObjekt(*obj);
    };
    if (name == QLatin1String("Knotenentfernen1")) {
        if (CanRemoveNode(*obj))
            change([&] { RemoveNode(*obj, node); });
    } else if (name == QLatin1String("AmRasterausrichten2")) {
        change([&] { AlignNodeToGrid(*obj, node); });
    } else if (name == QLatin1String("AlleKnotenamRasterausrichten1")) {
        change([&] { AlignAllNodesToGrid(*obj); });
    } else if (name == QLatin1String("Trennen1")) {
        if (CanSplitTrack(*obj, node))
            change([&] {
                if (TObjekt* half = SplitTrack(G.Objekte, *obj, node))
                    InvalidateObjekt(*half);
            });
    } else if (name == QLatin1String("Verbinden1")) {
        bool first = true;
        TObjekt* partner = FindJoinPartner(G.Objekte, *obj, node, first);
        // Without a partner the method ends here, before change runs, so no undo step is saved.
        if (!partner) {
            pf::ui::showMessage(this, QStringLiteral("Platiq"), JoinFailedMessage(G.Language));
            return;
        }
        // The partner is marked for repainting before the join, because it is not to be touched
        // once JoinTracks has merged it.
        InvalidateObjekt(*partner);
        change([&] { JoinTracks(G.Objekte, *obj, node, partner, first); });
        // The view is refreshed before the message, so the user sees the joined track behind it.
        UpdateBoardView();
        pf::ui::showMessage(this, QStringLiteral("Platiq"), JoinedMessage(G.Language));
    }
    // Forgets the element, so a later call without a new right click on a node does nothing.
    selectHost_->NodeObjekt = nullptr;
    UpdateBoardView();
    RefreshPropertiesPanel();
    UpdateCommandStates();
}

void TForm1::ShowHelpTopic(int topic)
{
    pf::ui::ShowHelpPage(this, QStringLiteral("Platiq"), HelpPageOf(topic), G.Language);
}

// Works out the key legend from tool mode, mouse position and running drags. The checks on select_
// and tools_ allow a call while the window is still being built, and labels missing from the panel
// are skipped.
void TForm1::UpdateKeyLegend()
{
    if (!KeyPanel)
        return;
    const bool moving = select_ && (select_->DraggingElements() || select_->NodeDragging());
    const bool drawn = tools_ && tools_->Element();
    // A tool-panel wheel dragged in coarse steps shows that Ctrl refines them.
    const bool coarseDrag = SpinWheelDragging && SpinWheelCoarse;
    const TKeyLegend k = KeyLegend(G.ToolMode, mouseInBoard_, moving, drawn, coarseDrag, G.Language);
    KeyPanel->setVisible(k.Shown);
    // While the panel is hidden its labels keep their old state; they are set again the next time
    // it is shown.
    if (!k.Shown)
        return;
    if (auto* l = KeyPanel->findChild<QLabel*>(QStringLiteral("L_Key_Strg2")))
        l->setText(k.CtrlText);
    for (const char* name : {"L_Key_Shift", "L_Key_Shift2"})
        if (auto* l = KeyPanel->findChild<QLabel*>(QString::fromLatin1(name)))
            l->setVisible(k.ShiftItems);
    for (const char* name : {"L_Key_Leer", "L_Key_Leer2", "L_Key_Leer3"})
        if (auto* l = KeyPanel->findChild<QLabel*>(QString::fromLatin1(name)))
            l->setVisible(k.SpaceItems);
    // The third space label names the bend mode in force, so this has to run again after the mode
    // changes.
    if (auto* l = KeyPanel->findChild<QLabel*>(QStringLiteral("L_Key_Leer3")); l && tools_)
        l->setText(BendModeLabel(tools_->BendMode));
}

}  // namespace plq
