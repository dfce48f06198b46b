// Tool modes and the pointer input of the board view: the main window feeds
// the board tools plain events and draws what they ask for.
#include "platiq/editor/form1_tools.h"

#include "platform/language.h"
#include "platform/numeric.h"
#include "platform/surface.h"
#include "platform/ui/message_box.h"
#include "platiq/editor/board_cursors.h"
#include "platiq/editor/board_view.h"
#include "platiq/editor/drag_preview.h"
#include "platiq/editor/find_objekt.h"
#include "platiq/editor/form1.h"
#include "platiq/editor/form1_view_tools.h"
#include "platiq/editor/form1_texts.h"
#include "platiq/editor/command_states.h"
#include "platiq/editor/form1_select.h"
#include "platiq/editor/linien_text_dlg.h"
#include "platiq/editor/my_spin_edit.h"
#include "platiq/editor/plq_spin_edit.h"
#include "platiq/editor/preview_paint.h"
#include "platiq/editor/toolbar_glyphs.h"
#include "platiq/model/objekt_list.h"
#include "platiq/model/panel_services.h"
#include "platiq/model/view_state.h"
#include "platform/ui/paint_box.h"
#include "platform/ui/pointer_hold.h"
#include "shared/scroll_box_ex.h"

#include <algorithm>

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QCursor>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

namespace plq {

namespace {

int32_t Nint(double v) { return num::rndClamp(v); }

// Fills the members by position: shift, control, alt. A change to the member order of
// TToolModifiers has to be made here as well.
TToolModifiers Modifiers(Qt::KeyboardModifiers m)
{
    return {bool(m & Qt::ShiftModifier), bool(m & Qt::ControlModifier), bool(m & Qt::AltModifier)};
}

// The tool buttons and the modes they choose (0 and the dialog tools aside).
struct TToolButtonMode {
    const char* Name;
    uint8_t Mode;
};
// Read in both directions: BuildTools binds each button to its mode, and SetToolMode searches for
// the button to check for a mode. That search does not stop at the first hit, so if two rows
// shared a mode the later one would win. Tools that open a dialog are absent because they start
// through ModusTimer.
constexpr TToolButtonMode ToolButtonModes[] = {
    {"SB_Line", ModeTrack},   {"SB_Circle", ModePad},      {"SB_SMDPad", ModeSmdPad},
    {"SB_Ring", ModeRing},    {"SB_Rechteck", ModeRectangle}, {"SB_Polygon", ModeZone},
};

}  // namespace

// --- The host ---

void TFormToolHost::SaveUndoStep() { f_.SaveUndoStep(); }

void TFormToolHost::DrawDragPreview(const std::vector<TObjekt*>& list, bool dragging, TFPoint offset, TFPoint cross,
                                    bool snapped)
{
    if (G.Busy)
        return;
    pf::Surface& view = f_.PaintBox1->pixels();
    // The preview is painted over the finished board picture, so an outstanding board update has
    // to run first. Done afterwards, it would paint over the preview.
    if (f_.PaintBox1->pending())
        f_.UpdateBoardView();
    PaintDragPreview(view, list, dragging, offset, f_.Fadenkreuz, cross, snapped);
    f_.PaintBox1->present();
    // Keeps the properties in step with a single marked element while it is dragged. Previews of
    // several elements, or of one that is not marked, leave the panel alone.
    if (list.size() == 1 && list.front()->Selected)
        f_.RefreshPropertiesPanel();
}

void TFormToolHost::DrawCrosshair(TFPoint p, bool snapped)
{
    if (G.Busy)
        return;
    pf::Surface& view = f_.PaintBox1->pixels();
    if (f_.PaintBox1->pending())
        f_.UpdateBoardView();
    f_.Fadenkreuz.SetHighlight(view, snapped);
    f_.Fadenkreuz.MoveTo(view, p);
    f_.PaintBox1->present();
}

void TFormToolHost::HideCrosshair()
{
    // Without a crosshair on the surface there is nothing to restore, and the present call is
    // saved too.
    if (!f_.Fadenkreuz.Shown)
        return;
    f_.Fadenkreuz.Hide(f_.PaintBox1->pixels());
    f_.PaintBox1->present();
}

bool TFormToolHost::CrosshairShown() const { return f_.Fadenkreuz.Shown != 0; }

void TFormToolHost::EraseOverlays() { f_.EraseOverlays(); }

void TFormToolHost::UpdateView() { f_.UpdateBoardView(); }

void TFormToolHost::ClipCursor(bool on) { f_.ClipCursorToView(on); }

bool TFormToolHost::PropertiesShown() const
{
    const QWidget* panel = f_.findChild<QWidget*>(QStringLiteral("P_Eigenschaften"));
    return panel && panel->isVisible();
}

void TFormToolHost::RefreshPropertiesPanel() { f_.RefreshPropertiesPanel(); }

void TFormToolHost::SelectStandardTool() { f_.SelectStandardTool(); }

bool TFormToolHost::RunTextDialog(TTextToolValues& v)
{
    // A set override replaces the whole dialog, including the copying of values in and out, so it
    // must fill v itself and return true only when the values are to be used.
    if (TextDialogOverride)
        return TextDialogOverride(v);
    TLinienText_Dlg dialog(&f_);
    dialog.OnHelpRequest = [this](int topic) { RequestHelpTopic(&f_, topic); };
    dialog.E_Text->setText(v.Props.Text);
    dialog.SE_Hoehe->SetValue(v.Props.Height);
    dialog.RB_Duenn->setChecked(v.Props.Thickness == 0);
    dialog.RB_Normal->setChecked(v.Props.Thickness == 1);
    dialog.RB_Dick->setChecked(v.Props.Thickness == 2);
    dialog.RB_Stil_Eng->setChecked(v.Props.Style == 0);
    dialog.RB_Stil_Normal->setChecked(v.Props.Style == 1);
    dialog.RB_Stil_Weit->setChecked(v.Props.Style == 2);
    dialog.SE_Winkel->setValue(v.Props.Rotation);
    dialog.CB_Horz->setChecked(v.Props.MirrorH);
    dialog.CB_Vert->setChecked(v.Props.MirrorV);
    dialog.CB_WillsteZahl->setChecked(v.AppendNumber);
    dialog.SE_Start->setValue(v.Start);
    // Up to here v is only read. Leaving on a cancelled dialog therefore keeps the caller's values
    // exactly as they were.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    v.Props.Text = dialog.E_Text->text();
    v.Props.Height = dialog.Height();
    // The radio groups go back to the numbers 0, 1 and 2 used when filling the dialog. With no
    // button checked, the thickness falls back to 0 and the style to 1.
    v.Props.Thickness = dialog.RB_Dick->isChecked() ? 2 : dialog.RB_Normal->isChecked() ? 1 : 0;
    v.Props.Style = dialog.RB_Stil_Eng->isChecked() ? 0 : dialog.RB_Stil_Weit->isChecked() ? 2 : 1;
    v.Props.Rotation = dialog.SE_Winkel->value();
    v.Props.MirrorH = dialog.CB_Horz->isChecked();
    v.Props.MirrorV = dialog.CB_Vert->isChecked();
    v.AppendNumber = dialog.CB_WillsteZahl->isChecked();
    v.Start = dialog.SE_Start->value();
    return true;
}

void TFormToolHost::TextNotGenerated()
{
    pf::ui::showMessage(&f_, pf::Tr3(G.Language, "Layout-Text", "Layout-text", "Layout-text"),
                        pf::Tr3(G.Language, "Der Text konnte nicht generiert werden.", "The text could not be generated.",
                                "Le texte ne peut pas être généré."),
                        pf::ui::MsgIcon::Warning);
}

void TFormToolHost::ShowError(const QString& message)
{
    pf::ui::showMessage(&f_, QStringLiteral("Platiq"), message, pf::ui::MsgIcon::Warning);
}

void TFormToolHost::RequestTextDialog()
{
    // After the click that asked for it is over; the tool may have changed
    // by then.
    QTimer::singleShot(0, &f_, [this] {
        // A text that already follows the pointer has been through the dialog, so a late request
        // must not open it again. Passing the window as the timer's context drops the request if
        // the window is destroyed first.
        if (G.ToolMode == ModeText && !f_.Tools().FollowingText())
            f_.Tools().RunTextDialog();
    });
}

void TFormToolHost::UpdateCommandStates() { f_.UpdateCommandStates(); }

void TFormToolHost::GroupPlaced()
{
    f_.UpdateBoardView();
    f_.UpdateCommandStates();
    Panels().ComponentList.RebuildList();
}

// --- Building ---

void TForm1::BuildTools()
{
    // The host comes first because the tools are constructed on a reference to it. The crosshair
    // is handed over by reference as well, so window and tools work on the same one.
    toolHost_ = std::make_unique<TFormToolHost>(*this);
    tools_ = std::make_unique<TBoardTools>(*toolHost_, Fadenkreuz);
    LastClearance = G.DefaultClearance;
    if (G.TrackWidth <= 0)
        G.TrackWidth = LastTrackWidth;

    PointerHold = new pf::ui::TPointerHold(PaintBox1, this);
    // The limit is asked for anew for each position and looks at cursorClipped_, so switching the
    // confinement on or off needs no change to the hold itself. While it is off, positions pass
    // through unchanged.
    PointerHold->Limit = [this](QPoint p) {
        return cursorClipped_ ? pf::ui::ClampIntoRect(p, PaintBox1->rect()) : p;
    };
    PaintBox1->OnMouseDown = [this](QMouseEvent* e) { PaintBox1MouseDown(e); };
    PaintBox1->OnMouseMove = [this](QMouseEvent* e) { PaintBox1MouseMove(e); };
    PaintBox1->OnMouseUp = [this](QMouseEvent* e) { PaintBox1MouseUp(e); };
    // The right button belongs to the tool in every mode but the standard one.
    auto contextMenu = PaintBox1->OnContextMenu;
    PaintBox1->OnContextMenu = [this, contextMenu](QContextMenuEvent* e) {
        // A right click that ended a tool brings no menu.
        const bool fromMouse = e->reason() == QContextMenuEvent::Mouse;
        // RightDownMode holds the mode at the moment of the press. A right click that ends a track
        // may already have brought back the standard mode when this event arrives, and comparing
        // both modes keeps the menu away. A menu opened from the keyboard has no press before it
        // and skips that test.
        if (G.ToolMode == ModeStandard && (!fromMouse || RightDownMode == ModeStandard) && contextMenu)
            contextMenu(e);
    };

    for (const TToolButtonMode& b : ToolButtonModes)
        SetCommand(QString::fromLatin1(b.Name), [this, mode = b.Mode] { SetToolMode(mode); });
    // The text and special shape tools run a modal dialog inside SetToolMode. Starting them
    // through this short timer lets the click on the button finish first; ModusTimerTimer then
    // finds the tool by which button is checked.
    ModusTimer = new QTimer(this);
    ModusTimer->setSingleShot(true);
    ModusTimer->setInterval(10);
    connect(ModusTimer, &QTimer::timeout, this, &TForm1::ModusTimerTimer);
    SetCommand(QStringLiteral("SB_LineText"), [this] { ModusTimer->start(); });
    SetCommand(QStringLiteral("SB_Vieleck"), [this] { ModusTimer->start(); });
    // Offered once the program attached the dialog.
    Action(QStringLiteral("SB_Vieleck"))->setEnabled(false);

    // The keep-out tools of the ground-plane panel.
    for (QToolButton* b : {SB_Sperrflaeche_Polygon, SB_Sperrflaeche_Rect}) {
        b->setCheckable(true);
        b->setEnabled(true);
    }
    connect(SB_Sperrflaeche_Polygon, &QToolButton::clicked, this, [this](bool down) {
        // The mode change comes first because it unchecks the keep-out button of the other shape
        // and reads the tool values. A click that releases the button leaves the zone tool active,
        // now drawing without the keep-out setting.
        SetToolMode(ModeZone);
        SB_Sperrflaeche_Polygon->setChecked(down);
        Action(QStringLiteral("SB_Polygon"))->setChecked(true);
        EraseOverlays();
    });
    connect(SB_Sperrflaeche_Rect, &QToolButton::clicked, this, [this](bool down) {
        SetToolMode(ModeRectangle);
        SB_Sperrflaeche_Rect->setChecked(down);
        Action(QStringLiteral("SB_Rechteck"))->setChecked(true);
        EraseOverlays();
    });

    // The drop-down menus of the rectangle tool and of the pad tool.
    if (auto* rect = findChild<QToolButton*>(QStringLiteral("SB_Rechteck"))) {
        auto* menu = new QMenu(rect);
        menu->setObjectName(QStringLiteral("Popup_Rechteck"));
        auto* group = new QActionGroup(menu);
        const char* items[] = {"Leiterbahn1", "Flaeche1"};
        for (int tag = 0; tag < 2; ++tag) {
            QAction* a = menu->addAction(MainText(items[tag], TTextProp::Caption, G.Language));
            a->setObjectName(QString::fromLatin1(items[tag]));
            a->setCheckable(true);
            a->setChecked(tag == 0);
            group->addAction(a);
            // Reacts to triggered, which a choice by the user raises but setChecked does not. The
            // action group keeps exactly one of the two items checked.
            connect(a, &QAction::triggered, this, [this, tag] { tools_->Values.RectangleAsZone = tag == 1; });
            RegisterAction(a, true);
        }
        rect->setMenu(menu);
        rect->setPopupMode(QToolButton::MenuButtonPopup);
    }
    if (auto* pad = findChild<QToolButton*>(QStringLiteral("SB_Circle"))) {
        auto* menu = new QMenu(pad);
        menu->setObjectName(QStringLiteral("LAForm_Popup"));
        QAction* via = menu->addAction(MainText("Durchkontaktierung1", TTextProp::Caption, G.Language));
        via->setObjectName(QStringLiteral("Durchkontaktierung1"));
        via->setCheckable(true);
        // Shown in the menu; the key itself reaches the window's key handling.
        via->setShortcut(QKeySequence(Qt::Key_F12));
        // Unlike the rectangle items this listens to toggled, so checking the item from code also
        // reaches ViaItem.
        connect(via, &QAction::toggled, this, [this](bool on) { tools_->Values.ViaItem = on; });
        RegisterAction(via, true);
        pad->setMenu(menu);
        pad->setPopupMode(QToolButton::MenuButtonPopup);
    }

    // Tool-panel sizes become the remembered values of their tools.
    const std::array<int32_t*, 5> remembered = {&LastTrackWidth, &LastPadDiameter, &LastDrill, &LastSmdX, &LastSmdY};
    for (size_t i = 0; i < ToolSpinEdits.size(); ++i) {
        ToolSpinEdits[i]->OnEditChange = [this, i, remembered](TPlqSpinEdit* e) {
            // While LoadToolPanel fills the edits, their change events are not input by the user.
            // Without this test, filling one edit would write back into the remembered values and
            // trigger a needless read of all of them.
            if (ToolPanelUpdating)
                return;
            *remembered[i] = Nint(double(e->GetValue()) * 10000);
            // The track width is also held globally, so an edit must update both places. The other
            // sizes reach the tools through ReadToolValues alone.
            if (i == 0)
                G.TrackWidth = LastTrackWidth;
            ReadToolValues();
        };
    }

    // Coordinate read-out and the magnetic-snap switch of the status bar.
    auto* readout = new QWidget(statusBar());
    readout->setObjectName(QStringLiteral("P_Koordinaten"));
    auto* grid = new QGridLayout(readout);
    grid->setContentsMargins(4, 0, 4, 0);
    grid->setVerticalSpacing(0);
    const auto label = [readout](const char* name, const QString& text) {
        // Read by its text, whatever it shows.
        auto* l = new QLabel(text, readout);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    L_X = label("L_X", QStringLiteral("X:"));
    L_Y = label("L_Y", QStringLiteral("Y:"));
    L_XPos = label("L_XPos", QString());
    L_YPos = label("L_YPos", QString());
    L_XPos->setMinimumWidth(90);
    L_XPos->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    L_YPos->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(L_X, 0, 0);
    grid->addWidget(L_XPos, 0, 1);
    grid->addWidget(L_Y, 1, 0);
    grid->addWidget(L_YPos, 1, 1);
    statusBar()->addPermanentWidget(readout);
    SB_Fang = new QToolButton(statusBar());
    SB_Fang->setObjectName(QStringLiteral("SB_Fang"));
    SB_Fang->setText(pf::Tr3(G.Language, "Fangmodus", "Snap mode", "Mode capture"));
    SB_Fang->setAccessibleName(SB_Fang->text());
    SB_Fang->setCheckable(true);
    SB_Fang->setChecked(G.MagneticSnapOn != 0);
    connect(SB_Fang, &QToolButton::pressed, this, [this] { SB_FangMouseDown(); });
    statusBar()->addPermanentWidget(SB_Fang);
    SB_Gummiband = new QToolButton(statusBar());
    SB_Gummiband->setObjectName(QStringLiteral("SB_Gummiband"));
    SB_Gummiband->setAutoRaise(true);
    SB_Gummiband->setIconSize(QSize(20, 20));
    connect(SB_Gummiband, &QToolButton::pressed, this, [this] { SB_GummibandMouseDown(); });
    statusBar()->addPermanentWidget(SB_Gummiband);
    for (QWidget** marker : {&HMarker, &VMarker}) {
        const bool horizontal = marker == &HMarker;
        // Each marker is a child of its ruler, so its geometry in ShowCursorPosition is relative
        // to that ruler. It stays hidden until the first position is shown.
        auto* m = new QWidget(horizontal ? static_cast<QWidget*>(HScalePaintBox) : VScalePaintbox);
        m->setObjectName(QString::fromLatin1(horizontal ? "HMarker" : "VMarker"));
        m->setAutoFillBackground(true);
        QPalette palette = m->palette();
        palette.setColor(QPalette::Window, Qt::red);
        m->setPalette(palette);
        m->hide();
        *marker = m;
    }
    // The settings, read after the window is built, set both once more.
    ShowRubberBandLevel();
    ReadToolValues();
}

void TForm1::SB_GummibandMouseDown()
{
    // Steps 0, 1, 2 and back to 0. Clamping first brings a value from outside the range into the
    // cycle: 7 counts as 2 and becomes 0, -1 counts as 0 and becomes 1.
    G.RubberBandLevel = (std::clamp(G.RubberBandLevel, 0, 2) + 1) % 3;
    ShowRubberBandLevel();
}

void TForm1::ShowRubberBandLevel()
{
    SB_Gummiband->setIcon(QIcon(RubberBandGlyph(std::clamp(G.RubberBandLevel, 0, 2))));
    // The tip names the three steps; the name says where it stands.
    SB_Gummiband->setAccessibleName(MainText("SB_Gummiband", TTextProp::Hint, G.Language).section(u'|', 0, 0));
    SB_Gummiband->setAccessibleDescription(QString::number(G.RubberBandLevel));
}

void TForm1::SB_FangMouseDown()
{
    G.MagneticSnapOn = G.MagneticSnapOn ? 0 : 1;
    // The button shows the state, not its own toggling.
    QTimer::singleShot(0, SB_Fang, [this] { SB_Fang->setChecked(G.MagneticSnapOn != 0); });
    SB_Fang->repaint();
}

void TForm1::ReadToolValues()
{
    // Copies the remembered sizes into the tools' values, converting from whole ten-thousandths:
    // 15000 becomes 1.5. The via and rectangle choices are not touched here because their menu
    // items write to the values directly.
    TToolValues& v = tools_->Values;
    v.PadOuter = LastPadDiameter / 10000.0;
    v.PadDrill = LastDrill / 10000.0;
    v.SmdX = LastSmdX / 10000.0;
    v.SmdY = LastSmdY / 10000.0;
    v.KeepOutPolygon = SB_Sperrflaeche_Polygon->isChecked();
    v.KeepOutRect = SB_Sperrflaeche_Rect->isChecked();
}

void TForm1::LoadToolPanel(uint8_t mode)
{
    // Set before the first SetValue so that OnEditChange ignores the filling, and cleared before
    // ReadToolValues passes the result on. An early return added between the two would leave the
    // edits deaf to the user.
    ToolPanelUpdating = 1;
    const auto show = [](TPlqSpinEdit* e, int32_t value) {
        e->SetValue(static_cast<float>(value / 10000.0));
        e->SetEnabled(true);
    };
    // Four tools share the one track width, so a width set for tracks is also the one a ring or
    // zone starts with. Modes outside these branches leave the size edits as they are.
    if (mode == ModeTrack || mode == ModeZone || mode == ModeRing || mode == ModeRectangle) {
        G.TrackWidth = LastTrackWidth;
        show(ToolSpinEdits[0], LastTrackWidth);
    } else if (mode == ModePad) {
        show(ToolSpinEdits[1], LastPadDiameter);
        show(ToolSpinEdits[2], LastDrill);
    } else if (mode == ModeSmdPad) {
        show(ToolSpinEdits[3], LastSmdX);
        show(ToolSpinEdits[4], LastSmdY);
    }
    SE_FreistanzOffset->SetValue(static_cast<float>(LastClearance / 10000.0));
    // Read back from the edit instead of copied from LastClearance, so the clearance in force is
    // the one the edit holds.
    G.DefaultClearance = Nint(double(SE_FreistanzOffset->GetValue()) * 10000);
    ToolPanelUpdating = 0;
    ReadToolValues();
}

// --- Tool modes ---

void TForm1::SetToolMode(uint8_t newMode)
{
    // Everything still open under the old mode is cancelled first, while G.ToolMode still names
    // that mode. Then marking, cursor and panels are prepared, and only after that does the global
    // mode change. Dialogs come last, since they are modal and may lead back into this method.
    const uint8_t oldMode = G.ToolMode;
    if (select_)
        select_->Cancel();
    tools_->CancelInteraction();
    if (viewTools_)
        viewTools_->Cancel();
    // Whatever was open is over: the pointer is free.
    ClipCursorToView(false);
    EraseOverlays();
    Fadenkreuz.Measuring = 0;
    Fadenkreuz.ShowTick = 0;
    G.Drawing = 0;
    FreeViewSnapshot();
    // Hooks run before G.ToolMode changes, so they can still read the old mode there. They receive
    // the mode as chosen, which means ModePhotoView arrives here and not the zoom mode it turns
    // into below.
    for (const auto& hook : ToolModeHooks)
        hook(newMode);
    const uint8_t newModeAsChosen = newMode;
    // From here on the photo view is handled as zoom, and G.ToolMode will never hold ModePhotoView
    // from this method. Code further down that must tell them apart uses newModeAsChosen.
    if (newMode == ModePhotoView)
        newMode = ModeZoom;
    // Zooming is a detour that should not cost the selection: standard to zoom and back keeps it,
    // while track to standard clears it.
    const bool keepMarking = newMode == ModeZoom || (newMode == ModeStandard && oldMode == ModeZoom);
    if (!keepMarking) {
        for (TObjekt* o : G.Objekte) {
            if (o->Selected) {
                o->Selected = 0;
                InvalidateObjekt(*o);
            }
        }
    }
    // The photo view shows the board as made: its layers are not chosen.
    const bool photo = newModeAsChosen == ModePhotoView;
    P_AutoMasse->setEnabled(!photo);
    GP_Layer->setEnabled(!photo);
    ClearHoverState();
    // Each tool's own cursor from the moment it is chosen.
    PaintBox1->setCursor(BoardCursor(ModeCursor(newMode)));
    if (selectHost_)
        selectHost_->Cursor = TSelectCursor::Default;
    if (newMode != ModeZone)
        SB_Sperrflaeche_Polygon->setChecked(false);
    if (newMode != ModeRectangle)
        SB_Sperrflaeche_Rect->setChecked(false);
    // True only on entering or leaving the mask mode. That changes how the whole board is shown,
    // so the complete view is invalidated later instead of single elements.
    const bool maskChanged = (oldMode == ModeSolderMask) != (newMode == ModeSolderMask);
    G.MaskMode = newMode == ModeSolderMask ? 1 : 0;
    // Must follow the unchecking of the keep-out buttons, because it ends in ReadToolValues, which
    // takes their state into the tools.
    LoadToolPanel(newMode);
    if (newMode == ModeText) {
        tools_->Text.Props.MirrorV = false;
        tools_->Text.Props.MirrorH = G.ActiveLayer == 3 || G.ActiveLayer == 4;
    }
    G.ToolMode = newMode;
    // The text button is missing from the table and is named here. A mode without a button leaves
    // this null, and the checked button then stays as it was. Checking an action does not trigger
    // it, so this cannot start the mode again.
    const char* button = newMode == ModeText ? "SB_LineText" : nullptr;
    for (const TToolButtonMode& b : ToolButtonModes)
        if (b.Mode == newMode)
            button = b.Name;
    if (newMode == ModeStandard)
        button = "SB_Standard";
    if (button)
        if (QAction* a = Action(QString::fromLatin1(button)))
            a->setChecked(true);
    if (maskChanged)
        InvalidateBoardView();
    UpdateBoardView();
    UpdateCommandStates();
    ApplicationHint();
    // By now the mode, the panels and the view are complete, so the board behind the modal dialog
    // already shows the new tool.
    if (newMode == ModeText && tools_->RunTextDialog()) {
        UpdateBoardView();
        G.Drawing = 0;
    }
    if (newMode == ModeSpecialShape) {
        double fitZoom = G.Zoom;
        // The dialog is modal: the mode may have changed while it was open.
        if (specialShapeDialog_ && specialShapeDialog_(fitZoom) && G.ToolMode == ModeSpecialShape &&
            !G.ClipboardObjekte.Empty()) {
            // The dialog may lower fitZoom so that a large shape fits the view. Only a smaller
            // zoom is applied: with G.Zoom at 2, a result of 1.5 zooms out, while 3 changes
            // nothing.
            if (fitZoom < G.Zoom)
                SetZoom(-1, -1, fitZoom);
            StartPaste();
        } else {
            // Reached when no dialog is attached, it was cancelled, the mode changed meanwhile or
            // the clipboard is empty. The special shape mode has no drawing of its own to continue
            // with.
            SelectStandardTool();
        }
    }
}

void TForm1::SelectStandardTool()
{
    // Only a change of tool unmarks: the commands that return to the
    // standard tool first keep the selection they act on.
    if (G.ToolMode != ModeStandard) {
        // SetToolMode uses the tools without testing for them, so before BuildTools has run only
        // the mode itself may be set.
        if (tools_)
            SetToolMode(ModeStandard);
        else
            G.ToolMode = ModeStandard;
    }
    if (QAction* a = Action(QStringLiteral("SB_Standard")))
        a->setChecked(true);
}

void TForm1::ModusTimerTimer()
{
    ModusTimer->stop();
    // The timer carries no mode, so the checked button decides. If another tool was chosen before
    // the timer fired, neither test holds and nothing is started.
    if (Action(QStringLiteral("SB_LineText"))->isChecked())
        SetToolMode(ModeText);
    else if (Action(QStringLiteral("SB_Vieleck"))->isChecked())
        SetToolMode(ModeSpecialShape);
}

void TForm1::SetSpecialShapeDialog(std::function<bool(double& fitZoom)> dialog)
{
    specialShapeDialog_ = std::move(dialog);
    // An empty function disables the button again, which keeps the tool unreachable while there is
    // no dialog to run.
    Action(QStringLiteral("SB_Vieleck"))->setEnabled(bool(specialShapeDialog_));
}

void TForm1::ClipCursorToView(bool on)
{
    // The flag has to be set before ConfineNow, because the limit given to the pointer hold reads
    // it. Switching off needs no further step.
    cursorClipped_ = on;
    // A pasted group starts from a command: the pointer may be anywhere.
    if (on)
        PointerHold->ConfineNow();
}

void TForm1::ClickToolButton(const QString& name)
{
    ClipCursorToView(false);
    if (QAction* a = Action(name)) {
        a->setChecked(true);
        a->trigger();
    }
    UpdateBoardView();
    // The pointer has not moved, so no event would tell the new tool where it is. A move is played
    // in at the current position, provided that lies over the board.
    const QPoint pos = PaintBox1->mapFromGlobal(QCursor::pos());
    if (PaintBox1->rect().contains(pos))
        DispatchMove(pos, QGuiApplication::mouseButtons(), QGuiApplication::keyboardModifiers());
}

void TForm1::StartPaste()
{
    for (TObjekt* o : G.Objekte) {
        if (o->Selected) {
            o->Selected = 0;
            InvalidateObjekt(*o);
        }
    }
    UpdateBoardView();
    SetToolMode(ModePlaceGroup);
    Fadenkreuz.Shown = 0;
    Fadenkreuz.Highlight = 0;
    UpdateCommandStates();
    // Has to come after SetToolMode, which releases the pointer and would undo the confinement.
    ClipCursorToView(true);
    const QPoint pos = PaintBox1->mapFromGlobal(QCursor::pos());
    if (PaintBox1->rect().contains(pos))
        DispatchMove(pos + QPoint(0, 12), Qt::NoButton, Qt::NoModifier);
}

void TForm1::RefreshPropertiesPanel()
{
    const QWidget* panel = findChild<QWidget*>(QStringLiteral("P_Eigenschaften"));
    TPropertiesPanel& properties = Panels().Properties;
    if (panel && panel->isVisible() && !properties.ExternalUpdate)
        properties.ShowSelection();
}

// --- Pointer input ---

int TForm1::FindObjektAt(QPoint paintBoxPixel, bool copperOnly, bool noGrow) const
{
    return plq::FindObjektAt(G.Objekte, DeviceToBoard(paintBoxPixel, false), copperOnly, noGrow);
}

bool TForm1::IsNearZeroPoint(int x, int y) const
{
    // A square of 7 pixels to each side, whatever the zoom. The board's y axis points up and the
    // pixels' down, hence the minus sign. With the zero point at (100, -50) and zoom 2 the centre
    // is pixel (200, 100): (207, 93) counts as near, (208, 100) does not.
    return std::abs(G.Nullpunkt.x * G.Zoom - x) < 8 && std::abs(-G.Nullpunkt.y * G.Zoom - y) < 8;
}

void TForm1::DrawDragPreview(const std::vector<TObjekt*>& list, bool dragging)
{
    const TFPoint offset = tools_->CurrentPoint;
    toolHost_->DrawDragPreview(list, dragging, offset, offset, tools_->Snapped);
    tools_->DragOffset = offset;
}

void TForm1::ShowCursorPosition(TFPoint p)
{
    L_X->setText(QStringLiteral("X:"));
    L_Y->setText(QStringLiteral("Y:"));
    // Positions are shown relative to the zero point: x 50000 with the zero point at 20000 reads
    // as 30000 before formatting. Subtracting in double keeps the digits that a float difference
    // could lose.
    L_XPos->setText(FormatLength(-1, num::rndf(double(p.x) - G.Nullpunkt.x)));
    L_YPos->setText(FormatLength(-1, num::rndf(double(p.y) - G.Nullpunkt.y)));
    // The markers show where the crosshair is, else the point.
    const TFPoint shown = Fadenkreuz.Shown ? Fadenkreuz.LastPoint : p;
    const TPoint d = LogicalToDevice(SetBoardViewMapping(), FPointToPoint(shown));
    // The paint box and the rulers have different origins, so both are mapped to their common
    // ancestor Panel4 and subtracted. That gives the pointer's place in each ruler's own
    // coordinates.
    const QPoint h = PaintBox1->mapTo(Panel4, QPoint(d.x, d.y)) - HScalePaintBox->mapTo(Panel4, QPoint(0, 0));
    const QPoint v = PaintBox1->mapTo(Panel4, QPoint(d.x, d.y)) - VScalePaintbox->mapTo(Panel4, QPoint(0, 0));
    HMarker->setGeometry(h.x(), 0, 1, HScalePaintBox->height());
    VMarker->setGeometry(0, v.y(), VScalePaintbox->width(), 1);
    HMarker->show();
    VMarker->show();
}

void TForm1::PaintBox1MouseDown(QMouseEvent* event)
{
    // Each real pointer event changes the serial, which makes a pending scroll repeat from
    // DispatchMove recognise itself as outdated.
    ++moveSerial_;
    // Event positions are relative to the visible part. Adding the scroll position gives a pixel
    // of the whole board picture, which stays valid when the view scrolls.
    const QPoint pixel = event->position().toPoint() + ScrollPosition();
    if (event->button() == Qt::MiddleButton) {
        G.Panning = 1;
        PanStart = pixel;
    }
    if (SuppressNextDown) {
        SuppressNextDown = 0;
        return;
    }
    TToolEvent e;
    e.Mods = Modifiers(event->modifiers());
    e.Board = DeviceToBoard(pixel, false);
    e.LeftHeld = event->buttons() & Qt::LeftButton;
    if (event->button() == Qt::LeftButton) {
        // The keep-out buttons can change without any size edit, so the values are read afresh
        // before the tool sees the press.
        ReadToolValues();
        e.Button = TToolButton::Left;
        if (G.ToolMode == ModeStandard)
            StandardDown(e, event->position().toPoint());
        else
            tools_->MouseDown(e);
        ViewToolMouse(0, pixel, Qt::LeftButton, event->modifiers());
    } else if (event->button() == Qt::RightButton && !e.LeftHeld) {
        // Recorded before the tool handles the press, since the tool may end and switch the mode.
        // The context menu handler needs the mode from before. A right press while the left button
        // is held never gets here.
        RightDownMode = G.ToolMode;
        e.Button = TToolButton::Right;
        if (G.ToolMode == ModeStandard)
            StandardDown(e, event->position().toPoint());
        else
            tools_->MouseDown(e);
        G.Drawing = tools_->Drawing() ? 1 : 0;
        ViewToolMouse(0, pixel, Qt::RightButton, event->modifiers());
        if (Fadenkreuz.Extra.P_ExtraKoordinaten && Fadenkreuz.Extra.P_ExtraKoordinaten->isVisible())
            Fadenkreuz.Extra.P_ExtraKoordinaten->hide();
    }
    ApplicationHint();
}

void TForm1::PaintBox1MouseMove(QMouseEvent* event)
{
    ++moveSerial_;
    DispatchMove(PointerHold->Confine(event->position()).toPoint(), event->buttons(), event->modifiers());
}

void TForm1::PaintBox1MouseLeave()
{
    if (cursorClipped_) {
        // The hold has put the pointer back at the edge: the tool follows it
        // there, and the view scrolls on when the board continues.
        ++moveSerial_;
        const QPoint at = PointerHold->CursorPos();
        if (PaintBox1->rect().contains(at))
            DispatchMove(at, QGuiApplication::mouseButtons(), QGuiApplication::keyboardModifiers());
        return;
    }
    mouseInBoard_ = false;
    EraseOverlays();
    HideRulerMarkers();
    ApplicationHint();
}

void TForm1::HideRulerMarkers()
{
    if (HMarker)
        HMarker->hide();
    if (VMarker)
        VMarker->hide();
}

void TForm1::DispatchMove(QPoint viewPos, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods)
{
    // Drops a single move, set up by StandardDown. Moves played in from code use it up just like
    // real ones.
    if (SkipNextMove) {
        SkipNextMove = 0;
        return;
    }
    if (Panel4 && !Panel4->hasFocus())
        Panel4->setFocus();
    QPoint pixel = viewPos + ScrollPosition();
    if (buttons & Qt::MiddleButton) {
        G.Panning = 1;
        // The crosshair is taken off at its old place before the view scrolls away beneath it.
        if (Fadenkreuz.Shown) {
            Fadenkreuz.Hide(PaintBox1->pixels());
            PaintBox1->present();
        }
        const QPoint s = ScrollPosition();
        // Keeps the grabbed board pixel under the pointer. Pressed at view position 50 with scroll
        // 100, PanStart is 150; at view position 70 the pixel is 170, the scroll becomes 100 + 150
        // - 170 = 80, and 80 + 70 is 150 again.
        SetScrollPosition(QPoint(s.x() + PanStart.x() - pixel.x(), s.y() + PanStart.y() - pixel.y()));
        const QPoint now = ScrollPosition();
        const QPoint half(ScrollBoxEx1->ClientWidth() / 2, ScrollBoxEx1->ClientHeight() / 2);
        // Mirrors the pointer about the centre of the view, because panning moves the view against
        // the pointer. With a width of 400 and scroll 100, view position 390 gives 600 - 490 =
        // 110, which is view position 10. Reaching the right edge thus scrolls on to the left, the
        // way the drag was already going.
        const QPoint reflected = 2 * (half + now) - (viewPos + now);
        AutoScroll(reflected.x(), reflected.y());
        UpdateBoardView();
        RepaintRulers();
        return;
    }
    G.Panning = 0;
    // Near an edge the view follows a drag, and whatever follows the cursor.
    const uint8_t m = G.ToolMode;
    // Texts and groups hang on the pointer without a held button. Tracks and zones do so only once
    // they have been started; before that, resting near an edge does not scroll.
    const bool follows = m == ModeText || m == ModePlaceGroup || ((m == ModeTrack || m == ModeZone) && tools_->Drawing());
    if ((buttons & Qt::LeftButton) || follows) {
        if (AutoScroll(pixel.x(), pixel.y())) {
            // A pointer resting at the edge keeps the view scrolling, until
            // the next pointer event.
            QTimer::singleShot(30, this, [this, serial = moveSerial_, viewPos, buttons, mods] {
                if (serial == moveSerial_)
                    DispatchMove(viewPos, buttons, mods);
            });
        }
        // The scrolling above may have moved the view, so the same view position now lies over
        // another board pixel. The old value would put the tool behind by the scrolled distance.
        pixel = viewPos + ScrollPosition();
    }
    TToolEvent e;
    e.Mods = Modifiers(mods);
    e.Board = DeviceToBoard(pixel, false);
    e.LeftHeld = buttons & Qt::LeftButton;
    if (G.ToolMode == ModeStandard) {
        SelectHost().CursorPixel = viewPos;
        select_->MouseMove(e);
        UpdateKeyLegend();
    } else {
        tools_->MouseMove(e);
    }
    ViewToolMouse(1, pixel, Qt::NoButton, mods);

    // Read again because the handlers above may have changed the tool; the read-out has to suit
    // the mode now in force.
    const uint8_t mode = G.ToolMode;
    if (mode == ModePlaceGroup && tools_->GroupStarted()) {
        // For a group, CurrentPoint is the offset from where the drag began, so both are added:
        // origin (1000, 2000) and offset (500, -200) show as (1500, 1800). In the drawing modes
        // below, CurrentPoint is shown as a position by itself.
        const TFPoint o = tools_->DragOrigin;
        const TFPoint d = tools_->CurrentPoint;
        ShowCursorPosition(MakeFPoint(double(o.x) + d.x, double(o.y) + d.y));
        return;
    }
    if ((mode == ModeTrack || mode == ModeZone) && tools_->Drawing()) {
        ShowCursorPosition(tools_->CurrentPoint);
        return;
    }
    if (Fadenkreuz.Shown) {
        ShowCursorPosition(Fadenkreuz.LastPoint);
        return;
    }
    const bool free = e.Mods.Ctrl || mode == ModeStandard || mode == ModeZoom || mode == ModeTest ||
                      mode == ModeConnect || mode == ModeAutoRoute;
    ShowCursorPosition(DeviceToBoard(pixel, !free));
}

void TForm1::PaintBox1MouseUp(QMouseEvent* event)
{
    ++moveSerial_;
    // Where the pointer is now, not where the event says.
    const QPoint viewPos = PaintBox1->mapFromGlobal(QCursor::pos());
    if (event->button() == Qt::MiddleButton)
        G.Panning = 0;
    if (event->button() == Qt::LeftButton) {
        TToolEvent e;
        e.Button = TToolButton::Left;
        e.Mods = Modifiers(event->modifiers());
        e.Board = DeviceToBoard(viewPos + ScrollPosition(), false);
        if (G.ToolMode == ModeStandard) {
            select_->MouseUp(e);
            UpdateKeyLegend();
        } else {
            tools_->MouseUp(e);
        }
        ViewToolMouse(2, viewPos + ScrollPosition(), Qt::LeftButton, event->modifiers());
        if (G.ToolMode != ModeConnect)
            UpdateCommandStates();
        ApplicationHint();
    }
    const uint8_t mode = G.ToolMode;
    // The extra coordinate box belongs to the track, pad and zone tools. Releasing any button in
    // another mode removes one left over from them.
    if (mode != ModeTrack && mode != ModePad && mode != ModeZone && Fadenkreuz.Extra.P_ExtraKoordinaten &&
        Fadenkreuz.Extra.P_ExtraKoordinaten->isVisible())
        Fadenkreuz.Extra.P_ExtraKoordinaten->hide();
}

// --- Help line ---


QString TForm1::ToolHelpText() const
{
    THelpState h;
    h.ToolMode = G.ToolMode;
    // The window may ask for the help text before the tools and the selection exist, so both are
    // tested and the matching fields keep their defaults.
    h.ElementDrawn = tools_ && tools_->Element();
    if (select_ && selectHost_) {
        h.NodeCursor = selectHost_->Cursor == TSelectCursor::Changer || selectHost_->Cursor == TSelectCursor::SizeAll;
        h.ButtonHeld = select_->Drawing();
        h.Moving = select_->DraggingElements() || select_->NodeDragging();
    }
    return StatusHelpText(h, G.Language);
}

void TForm1::StandardDown(const TToolEvent& e, QPoint viewPos)
{
    // The host must know the pixel before the press is handled, because the selection asks it for
    // the cursor place.
    SelectHost().CursorPixel = viewPos;
    select_->MouseDown(e);
    if (select_->SkipNextMove) {
        // Moves the request from the selection to the window and clears it at the source, so one
        // press drops one move and no more.
        select_->SkipNextMove = false;
        SkipNextMove = 1;
    }
    UpdateKeyLegend();
}

// --- Dialog previews ---

void TForm1::PaintPreview(TObjektList& list)
{
    // The cast also gives null when no preview box is set or the object is of another kind, and
    // the list is then simply not drawn.
    auto* box = qobject_cast<pf::ui::PaintBox*>(G.PreviewPaintBox);
    if (!box)
        return;
    plq::PaintPreview(box->pixels(), list);
    box->present();
}

}  // namespace plq
