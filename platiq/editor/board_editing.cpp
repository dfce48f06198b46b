/*
 * Connects the main window's board view with the tool panel, the favourite menus, the editing
 * commands and the keyboard. An application-wide event filter turns key events into commands, and
 * menu actions and spin edits reach the marked elements through ApplyPanel, which gathers the
 * panel's values and hands them to the model. Code that changes elements takes its undo step
 * first, and code that fills the fields raises ToolPanelUpdating so that the field handlers do not
 * apply the values again. Lengths are integers in ten-thousandths of the number a spin edit shows,
 * so 1.27 in a field is 12700 in G and in the Last values.
 */
#include "platiq/editor/board_editing.h"
#include "platiq/editor/form1_texts.h"
#include "platiq/editor/rubber_band.h"

#include "platform/ini_file.h"
#include "platform/language.h"
#include "platform/numeric.h"
#include "platform/ui/message_box.h"
#include "platiq/editor/align_commands.h"
#include "platiq/editor/board_keys.h"
#include "platiq/editor/board_tools.h"
#include "platiq/editor/board_view.h"
#include "platiq/editor/command_states.h"
#include "platiq/editor/element_commands.h"
#include "platiq/editor/form1.h"
#include "platiq/editor/grid_menu_style.h"
#include "platiq/editor/photo_view.h"
#include "platiq/editor/plq_spin_edit.h"
#include "platiq/model/board_paint.h"
#include "platiq/model/geometry.h"
#include "platiq/model/objekt_list.h"
#include "platiq/model/panel_services.h"
#include "platiq/model/undo.h"
#include "platform/scoped_value.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QBoxLayout>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

namespace plq {

namespace {

int32_t Nint(double v) { return num::rndClamp(v); }

const QString Caption = QStringLiteral("Platiq");

// Qt gives printable keys from 0x20 to 0x7E their ASCII code, so digits and letters pass through
// unchanged and can later be compared with '0' or '9'. Any key that is neither listed nor in that
// range becomes 0.
int WindowsKey(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Escape: return KeyEscape;
    case Qt::Key_Left: return KeyLeft;
    case Qt::Key_Up: return KeyUp;
    case Qt::Key_Right: return KeyRight;
    case Qt::Key_Down: return KeyDown;
    case Qt::Key_Delete: return KeyDelete;
    case Qt::Key_F9: return KeyF9;
    case Qt::Key_F11: return KeyF11;
    case Qt::Key_F12: return KeyF12;
    default: return qtKey >= 0x20 && qtKey <= 0x7E ? qtKey : 0;
    }
}

TBoardKeyEvent KeyEventOf(const QKeyEvent& e)
{
    TBoardKeyEvent k;
    k.Key = WindowsKey(e.key());
    k.Ctrl = e.modifiers() & Qt::ControlModifier;
    k.Shift = e.modifiers() & Qt::ShiftModifier;
    k.Alt = e.modifiers() & Qt::AltModifier;
    return k;
}

}  // namespace

// Favourites and user grids are loaded before the grids are added to the window, because the loop
// over UserGrids.Tags needs them. The form is the QObject parent and therefore owns this object,
// and the object name set here is what BoardEditing() searches for.
TBoardEditing::TBoardEditing(TForm1& form) : QObject(&form), f_(form)
{
    setObjectName(QStringLiteral("BoardEditing"));
    photo_ = new TRealAnsichtDlg(&form);
    photo_->OnHelp = [this](int topic) { RequestHelpTopic(&f_, topic); };
    photo_->OnChanged = [this] {
        // An outside handler, when set, replaces the default reaction completely. Otherwise the
        // side chosen in the dialog goes into G.RealAnsichtUnten, 0 while RB_K1 is checked and 1
        // if not, and the board is repainted.
        if (OnPhotoChanged)
            OnPhotoChanged(!photo_->RB_K1->isChecked(), photo_->Switching != 0);
        else {
            G.RealAnsichtUnten = photo_->RB_K1->isChecked() ? 0 : 1;
            f_.RepaintBoard();
        }
    };
    photo_->OnClosed = [this] {
        if (OnPhotoClosed)
            OnPhotoClosed();
        else
            f_.SelectStandardTool();
    };
    f_.ToolModeHooks.push_back([this](uint8_t mode) { ToolModeChanged(mode); });
    // Runs whenever the form saves its settings, so the favourites, user grids and photo view
    // options are written together.
    f_.SettingsSaveHooks.push_back([this] {
        SaveFavourites();
        UserGrids.Save(f_.SettingsIni());
        photo_->SaveSettings();
    });

    TrackFavourites.Load(f_.SettingsIni());
    PadFavourites.Load(f_.SettingsIni());
    SmdFavourites.Load(f_.SettingsIni());
    UserGrids.Load(f_.SettingsIni());
    for (int32_t tag : UserGrids.Tags)
        f_.AddUserGrid(tag);
    BuildFavouriteMenus();
    AttachCommands();
    StyleGridMenu(f_.RasterPopup);
    // Installed on the application, the filter sees events of widgets in other windows too. The
    // handlers behind it therefore check the window and the focus themselves before they act.
    qApp->installEventFilter(this);
    // A marking changed through a panel shows its values in the tool panel.
    TPanelServices services = GetPanelServices();
    // The earlier callback is kept and runs first, so listeners registered before this one still
    // hear of the change. The QPointer becomes null when this object is destroyed, while the
    // services may still hold the lambda.
    services.SelectionChanged = [self = QPointer<TBoardEditing>(this), previous = services.SelectionChanged] {
        if (previous)
            previous();
        if (self)
            self->ShowSelectionInToolPanel(QGuiApplication::keyboardModifiers() & Qt::ControlModifier);
    };
    SetPanelServices(services);
}

TBoardEditing::~TBoardEditing()
{
    // At shutdown the application object can be gone before the window, and then there is no
    // filter left to remove.
    if (qApp)
        qApp->removeEventFilter(this);
}

// --- Tool panel ---

TPanelValues TBoardEditing::PanelValues() const
{
    // The track width comes from G.TrackWidth and not from its spin edit, so a caller must set
    // G.TrackWidth before it applies PanelWidth. The pad and SMD sizes are read live from the
    // fields, and shape and via from the tool values.
    TPanelValues v;
    v.TrackWidth = G.TrackWidth;
    v.PadOuter = f_.ToolSpinEdits[1]->GetValue();
    v.PadDrill = f_.ToolSpinEdits[2]->GetValue();
    v.SmdX = f_.ToolSpinEdits[3]->GetValue();
    v.SmdY = f_.ToolSpinEdits[4]->GetValue();
    v.PadShape = f_.Tools().Values.PadShape;
    v.ViaItem = f_.Tools().Values.ViaItem;
    return v;
}

void TBoardEditing::ApplyPanel(int kind)
{
    // Takes no undo step itself. Callers do that beforehand, and only if elements of the matching
    // kind are marked.
    ApplyToolPanel(kind, PanelValues(), G.Objekte);
    f_.UpdateBoardView();
    f_.RefreshPropertiesPanel();
}

void TBoardEditing::ShowSelectionInToolPanel(bool ctrl)
{
    const TSelectionValues v = CollectSelectionValues(G.Objekte);
    // With CaptureWithCtrl off, a common value of the marked elements also becomes the remembered
    // tool value. With it on, that happens only while Ctrl is held, and otherwise the value is
    // just displayed.
    const bool capture = !G.CaptureWithCtrl || ctrl;
    // While this is set, the OnEditChange handlers return at once. Without it, filling a field
    // would write the shown value straight back to the marked elements.
    f_.ToolPanelUpdating = 1;
    // Handles one field, where index -1 stands for SE_FreistanzOffset. A common value is shown, so
    // 12700 appears as 1.27. With nothing of that kind marked, the remembered value returns, and
    // with differing values the old number stays in the field and only the Mixed flag tells.
    const auto show = [&](int index, const TCommonValue& value, double shown, int32_t* remembered) {
        TPlqSpinEdit* e = index >= 0 ? f_.ToolSpinEdits[size_t(index)] : f_.SE_FreistanzOffset;
        if (value.IsValue()) {
            e->SetValue(static_cast<float>(shown / 10000.0));
            if (capture && remembered)
                *remembered = Nint(shown);
        } else if (value.IsNone() && remembered) {
            e->SetValue(static_cast<float>(*remembered / 10000.0));
        }
        const bool marked = !value.IsNone();
        // The marked elements' value can be changed here whatever the tool.
        if (marked)
            e->SetEnabled(true);
        // Must be set before the highlighting, which picks the colours from this flag.
        e->Mixed = value.IsMixed();
        HighlightSpinEdit(*e, marked);
    };
    show(0, v.Width, double(v.Width.Value), &f_.LastTrackWidth);
    // Follows whatever the field holds now, be it the common width of the marked tracks or the
    // restored LastTrackWidth, so that the two agree when PanelValues reads G.TrackWidth.
    G.TrackWidth = Nint(double(f_.ToolSpinEdits[0]->GetValue()) * 10000);
    // The exact pad values are radii while the fields show diameters, hence the doubling: a radius
    // of 7500 is passed as 15000 and shown as 1.5.
    show(1, v.Outer, v.OuterExact * 2, &f_.LastPadDiameter);
    show(2, v.Drill, v.DrillExact * 2, &f_.LastDrill);
    show(3, v.SmdX, double(v.SmdX.Value), &f_.LastSmdX);
    show(4, v.SmdY, double(v.SmdY.Value), &f_.LastSmdY);
    show(-1, v.Clearance, double(v.Clearance.Value), &f_.LastClearance);
    // Unlike the remembered values, the default clearance takes over a common value whether or not
    // Ctrl is required for capturing.
    if (v.Clearance.IsValue())
        G.DefaultClearance = int32_t(v.Clearance.Value);
    if (v.Shape.IsValue()) {
        if (QAction* via = f_.Action(QStringLiteral("Durchkontaktierung1")))
            via->setChecked(v.Via);
        SetPadShapeGlyph(uint8_t(v.Shape.Value));
    } else if (v.Shape.IsMixed()) {
        // 0 lies outside the shapes 1 to 9, so the tool keeps its last shape and only the
        // properties panel is refreshed.
        SetPadShapeGlyph(0);
    }
    f_.ToolPanelUpdating = 0;
}

TPlqSpinEdit* TBoardEditing::ToolSpinEdit(int index) const
{
    return index >= 0 ? f_.ToolSpinEdits[size_t(index)] : f_.SE_FreistanzOffset;
}

void TBoardEditing::HighlightSpinEdit(TPlqSpinEdit& edit, bool on)
{
    // In these two modes the fields keep both their colours and their Mixed flag, since the return
    // comes before either is touched.
    if (G.ToolMode == ModeConnect || G.ToolMode == ModeAutoRoute)
        return;
    if (!on)
        edit.Mixed = 0;
    const TSpinEditColors c = SpinEditColors(on, edit.Mixed != 0);
    edit.SetEditBKColor(c.Background);
    edit.SetEditTextColor(c.Text);
    edit.repaint();
}

void TBoardEditing::ToolButtonHover(QObject* watched, bool entered)
{
    // Called for every Enter and Leave in the application, so most objects are turned away here:
    // anything that is not a tool button of this window, and then any button that has no spin
    // edits assigned.
    auto* button = qobject_cast<QToolButton*>(watched);
    if (!button || button->window() != &f_)
        return;
    const std::vector<int> edits = SpinEditsOfToolButton(button->objectName().toLatin1().constData());
    if (edits.empty())
        return;
    // The hover marking has no saved state to go back to. The fields are filled and coloured
    // afresh from the selection, with Ctrl taken as not held, so a mere pass of the mouse captures
    // nothing when CaptureWithCtrl is on.
    if (!entered) {
        // Back to what the selection holds.
        ShowSelectionInToolPanel(false);
        return;
    }
    for (int index : edits)
        if (TPlqSpinEdit* e = ToolSpinEdit(index))
            HighlightSpinEdit(*e, true);
}

void TBoardEditing::UnmarkUnselectedSpinEdits(const TCommandStates& states)
{
    // Only fields that carry the SpinEditMarked background are reset, which spares the others a
    // needless repaint.
    for (int index : SpinEditsToUnmark(states, AutoMasseOn(G.ActiveLayer) != 0))
        if (TPlqSpinEdit* e = ToolSpinEdit(index); e && e->EditBKColor() == SpinEditMarked)
            HighlightSpinEdit(*e, false);
}

void TBoardEditing::SetPadShapeGlyph(uint8_t shape)
{
    // Only 1 to 9 are shapes that a pad can be given. Any other number leaves both the remembered
    // shape and the tool value alone.
    if (shape >= 1 && shape <= 9) {
        lastShape_ = shape;
        f_.Tools().Values.PadShape = shape;
    }
    f_.RefreshPropertiesPanel();
}

void TBoardEditing::Durchkontaktierung1Click()
{
    QAction* via = f_.Action(QStringLiteral("Durchkontaktierung1"));
    if (!via)
        return;
    // The step has to be taken before ApplyPanel changes the pads. With no copper pad marked only
    // the tool's own setting changes, and no step is taken.
    if (AnyCopperPadMarked(G.Objekte))
        f_.SaveUndoStep();
    // setChecked does not emit triggered, so the handler connected in BuildPadShapeMenu stays
    // silent and the change is applied once, by the ApplyPanel call below.
    via->setChecked(!via->isChecked());  // the tool value follows the toggle
    SetPadShapeGlyph(f_.Tools().Values.PadShape);
    ApplyPanel(PanelVia);
}

void TBoardEditing::SE_FlipSMDClick()
{
    // The undo step comes before NoUndo is raised, and NoUndo then stays at 1 until the method
    // returns, covering both ApplyPanel calls.
    if (AnySmdMarked(G.Objekte))
        f_.SaveUndoStep();
    pf::ScopedValue<uint8_t> noUndo(G.NoUndo, 1);
    TPlqSpinEdit* x = f_.ToolSpinEdits[3];
    TPlqSpinEdit* y = f_.ToolSpinEdits[4];
    const float oldX = x->GetValue();
    {
        // The swap is finished before anything is applied. In between, the fields would hold the
        // same value twice: 1.5 by 0.8 is briefly 0.8 by 0.8 before it becomes 0.8 by 1.5. The
        // guard ends with this block, ahead of the ApplyPanel calls.
        pf::ScopedValue<uint8_t> updating(f_.ToolPanelUpdating, 1);
        x->SetValue(y->GetValue());
        y->SetValue(oldX);
    }
    ApplyPanel(PanelSmdX);
    ApplyPanel(PanelSmdY);
    // The field handlers were held off during the swap, so the remembered sizes and the tool
    // values, which they would normally maintain, are brought up to date by hand.
    f_.LastSmdX = Nint(x->GetValue() * 10000.0);
    f_.LastSmdY = Nint(y->GetValue() * 10000.0);
    f_.Tools().Values.SmdX = x->GetValue();
    f_.Tools().Values.SmdY = y->GetValue();
}

void TBoardEditing::SaveFavourites()
{
    pf::IniFile& ini = f_.SettingsIni();
    TrackFavourites.Save(ini);
    PadFavourites.Save(ini);
    SmdFavourites.Save(ini);
}

void TBoardEditing::FavouritesUnitChanged()
{
    // Captions are made from the sizes when a menu opens; nothing is read
    // back from the file, so removals not yet saved stay removed.
    RebuildTrackMenu();
    RebuildSizeMenu(false);
    RebuildSizeMenu(true);
}

void TBoardEditing::BuildFavouriteMenus()
{
    // The window holds the menus with their fixed items; the favourites are
    // put in on every opening.
    auto container = [this](const char* name, QMenu*& menu, const char* menuName, int afterSpin) {
        // A menu the window already has is reused with its fixed items. The empty one made
        // otherwise keeps the later connects valid, as they need a menu object.
        menu = f_.findChild<QMenu*>(QString::fromLatin1(menuName));
        if (!menu) {
            menu = new QMenu(&f_);
            menu->setObjectName(QString::fromLatin1(menuName));
        }
        auto* b = new QToolButton(f_.ToolSpinEdits[0]->parentWidget());
        b->setObjectName(QString::fromLatin1(name));
        b->setText(QString::fromUtf8("▼"));
        // The hint holds two texts parted by a bar: the part before the first bar becomes the tool
        // tip and everything after it the status tip.
        const QString hint = MainText(name, TTextProp::Hint, G.Language);
        b->setToolTip(hint.section(u'|', 0, 0));
        b->setStatusTip(hint.section(u'|', 1));
        b->setAccessibleName(b->toolTip());
        b->setMenu(menu);
        b->setPopupMode(QToolButton::InstantPopup);
        b->setStyleSheet(QStringLiteral("QToolButton { color: #0000FF; } QToolButton:hover { color: #FF0000; }"));
        // Only a box layout can take the button at a given place, directly below or beside its
        // spin edit. With any other layout the button is created but not inserted.
        if (auto* column = qobject_cast<QBoxLayout*>(f_.ToolSpinEdits[0]->parentWidget()->layout())) {
            const int at = column->indexOf(f_.ToolSpinEdits[size_t(afterSpin)]);
            column->insertWidget(at + 1, b);
        }
        return b;
    };
    SB_LineContainer = container("SB_LineContainer", LinienPopup, "LinienPopup", 0);
    SB_LoetaugenContainer = container("SB_LoetaugenContainer", LA_Popup, "LA_Popup", 2);
    SB_SMDContainer = container("SB_SMDContainer", SMD_Popup, "SMD_Popup", 4);
    SE_FlipSMD = new QToolButton(f_.ToolSpinEdits[0]->parentWidget());
    SE_FlipSMD->setObjectName(QStringLiteral("SE_FlipSMD"));
    SE_FlipSMD->setText(QString::fromUtf8("⇅"));
    SE_FlipSMD->setToolTip(pf::Tr3(G.Language, "SMD-Pad drehen (X/Y tauschen)", "Swap SMD size X/Y",
                                   "Échanger X/Y de la pastille CMS"));
    SE_FlipSMD->setAccessibleName(SE_FlipSMD->toolTip());
    // Inserting at the index of SB_SMDContainer pushes that button one place on, so the swap
    // button ends up between the second SMD field and its drop-down.
    if (auto* column = qobject_cast<QBoxLayout*>(f_.ToolSpinEdits[0]->parentWidget()->layout()))
        column->insertWidget(column->indexOf(SB_SMDContainer), SE_FlipSMD);
    connect(SE_FlipSMD, &QToolButton::clicked, this, [this] { SE_FlipSMDClick(); });
    connect(LinienPopup, &QMenu::aboutToShow, this, [this] { RebuildTrackMenu(); });
    connect(LA_Popup, &QMenu::aboutToShow, this, [this] { RebuildSizeMenu(false); });
    connect(SMD_Popup, &QMenu::aboutToShow, this, [this] { RebuildSizeMenu(true); });
    AttachFavouriteCommands();

    // Spin-edit changes apply to the marked elements; the first change of a
    // field that shows marked values takes the undo step.
    const int kinds[5] = {PanelWidth, PanelOuter, PanelDrill, PanelSmdX, PanelSmdY};
    for (size_t i = 0; i < 5; ++i) {
        TPlqSpinEdit* e = f_.ToolSpinEdits[i];
        // The handler already installed is wrapped, not replaced. It is called first, but not
        // while the panel is being filled by code.
        auto previous = e->OnEditChange;
        e->OnEditChange = [this, i, kind = kinds[i], previous](TPlqSpinEdit* s) {
            if (f_.ToolPanelUpdating)
                return;
            if (previous)
                previous(s);
            // The drill may not exceed the outer diameter, and the field not being edited gives
            // way. With an outer of 1.0, typing a drill of 1.2 raises the outer to 1.2; with a
            // drill of 0.8, typing an outer of 0.5 lowers the drill to 0.5. ToolPanelUpdating
            // keeps that second change from re-entering this handler.
            if (i == 1 || i == 2) {
                TPlqSpinEdit* outer = f_.ToolSpinEdits[1];
                TPlqSpinEdit* drill = f_.ToolSpinEdits[2];
                if (Nint(drill->GetValue() * 5000.0) > Nint(outer->GetValue() * 5000.0)) {
                    f_.ToolPanelUpdating = 1;
                    (i == 2 ? outer : drill)->SetValue(i == 2 ? drill->GetValue() : outer->GetValue());
                    f_.ToolPanelUpdating = 0;
                }
                f_.LastPadDiameter = Nint(outer->GetValue() * 10000.0);
                f_.LastDrill = Nint(drill->GetValue() * 10000.0);
                f_.Tools().Values.PadOuter = outer->GetValue();
                f_.Tools().Values.PadDrill = drill->GetValue();
            }
            // PanelValues takes the width from here, so this must precede ApplyPanel or the marked
            // tracks would get the previous width.
            if (i == 0)
                G.TrackWidth = Nint(double(s->GetValue()) * 10000);
            // The value now applies to every marked element.
            if (s->Mixed) {
                s->Mixed = 0;
                HighlightSpinEdit(*s, true);
            }
            ApplyPanel(kind);
        };
        // With nothing marked, an edit only alters the tool's defaults, and an undo step would
        // record no change to the board.
        e->OnBackup = [this](TPlqSpinEdit* s) {
            if (s->Mixed || AnyTrackOrZoneMarked(G.Objekte) || AnyPadMarked(G.Objekte) || AnySmdMarked(G.Objekte))
                f_.SaveUndoStep();
        };
    }
}

namespace {

// The favourites go before the menu's fixed items (separator, add item,
// separator, removal submenu); the ones of the last opening are dropped.
QAction* ClearFavouriteItems(QMenu* m, QAction* add)
{
    // Returns the action before which new favourites belong. For a menu of A, B, separator, add
    // item, the add item is at 3, the separator at 2, and the loop drops 0 and 1. If the add item
    // stands first or is not in the menu, nothing is dropped and the add item itself is returned.
    const QList<QAction*> items = m->actions();
    const qsizetype at = items.indexOf(add);
    QAction* separator = at > 0 ? items[at - 1] : add;
    for (qsizetype i = 0; i < at - 1; ++i) {
        m->removeAction(items[i]);
        items[i]->deleteLater();
    }
    return separator;
}

// Opens a drop-down again after an addition or removal, once the menu that
// was clicked has closed.
void ReopenLater(QToolButton* b)
{
    if (b && b->isVisible())
        QMetaObject::invokeMethod(b, "showMenu", Qt::QueuedConnection);
}

}  // namespace

void TBoardEditing::RebuildTrackMenu()
{
    QMenu* m = LinienPopup;
    QAction* add = f_.Action(QStringLiteral("L_Hinzufuegen"));
    QAction* removeItem = f_.Action(QStringLiteral("L_Entfernen"));
    // The removal item must already have its submenu, since the entries built at the end of this
    // method go into it.
    if (!m || !add || !removeItem || !removeItem->menu())
        return;
    QAction* sep = ClearFavouriteItems(m, add);
    const bool mil = G.UnitMil;
    const int ticked = TrackFavourites.Ticked(G.TrackWidth, mil);
    // Indexed like Widths. A hidden favourite still gets its action, only an invisible one, and it
    // is still listed in the removal submenu, where it can be deleted.
    const std::vector<bool> hidden = TrackFavourites.Hidden(mil);
    for (size_t i = 0; i < TrackFavourites.Widths.size(); ++i) {
        const int32_t width = TrackFavourites.Widths[i];
        auto* a = new QAction(WidthCaption(width, mil), m);
        a->setCheckable(true);
        // Two conditions apply: the width must be the one the favourites report as ticked, and it
        // must match the current track width in the unit in use. A negative index means that no
        // favourite matches, and it must not be used as a subscript.
        a->setChecked(ticked >= 0 && width == TrackFavourites.Widths[size_t(ticked)] &&
                      WidthMatches(width, G.TrackWidth, mil));
        a->setVisible(!hidden[i]);
        // Captures the width itself instead of its index, so the action does not depend on the
        // list keeping its order.
        connect(a, &QAction::triggered, this, [this, width] {
            if (AnyTrackOrZoneMarked(G.Objekte))
                f_.SaveUndoStep();
            pf::ScopedValue<uint8_t> noUndo(G.NoUndo, 1);
            f_.ToolSpinEdits[0]->SetValue(static_cast<float>(width / 10000.0));
            // The exact integer is stored after the field has been set, because the field's value
            // has passed through a float and could come back slightly different.
            G.TrackWidth = width;
            ApplyPanel(PanelWidth);
            f_.LastTrackWidth = G.TrackWidth;
        });
        m->insertAction(sep, a);
    }
    sep->setVisible(!TrackFavourites.Widths.empty());
    // A width that is already among the favourites cannot be added a second time.
    add->setEnabled(ticked < 0);
    QMenu* remove = removeItem->menu();
    remove->clear();
    for (size_t i = 0; i < TrackFavourites.Widths.size(); ++i) {
        QAction* r = remove->addAction(WidthCaption(TrackFavourites.Widths[i], mil));
        r->setData(int(i));
        // The index is valid because the submenu is cleared and filled again on every opening. A
        // removal moves the later favourites down by one, so the reopened menu must be rebuilt
        // before the next click, which aboutToShow does.
        connect(r, &QAction::triggered, this, [this, i] {
            TrackFavourites.Remove(int(i));
            ReopenLater(SB_LineContainer);
        });
    }
    removeItem->setEnabled(!TrackFavourites.Widths.empty());
}

std::pair<int32_t, int32_t> TBoardEditing::CurrentSizes(bool smd) const
{
    // The order of the pair matters to all callers: X and Y for SMD pads, outer diameter and drill
    // for round ones. Fields of 1.5 and 0.8 give 15000 and 8000.
    return smd ? std::make_pair(Nint(f_.ToolSpinEdits[3]->GetValue() * 10000.0),
                                Nint(f_.ToolSpinEdits[4]->GetValue() * 10000.0))
               : std::make_pair(Nint(f_.ToolSpinEdits[1]->GetValue() * 10000.0),
                                Nint(f_.ToolSpinEdits[2]->GetValue() * 10000.0));
}

void TBoardEditing::RebuildSizeMenu(bool smd)
{
    QMenu* m = smd ? SMD_Popup : LA_Popup;
    QAction* add = f_.Action(smd ? QStringLiteral("SMD_Hinzufuegen") : QStringLiteral("LA_Hinzufuegen"));
    QAction* removeItem = f_.Action(smd ? QStringLiteral("SMD_Entfernen") : QStringLiteral("LA_Entfernen"));
    // One method serves both menus, and it leaves the menu as it is if a fixed item or the removal
    // submenu is absent.
    if (!m || !add || !removeItem || !removeItem->menu())
        return;
    QAction* sep = ClearFavouriteItems(m, add);
    TSizeFavourites& favs = smd ? SmdFavourites : PadFavourites;
    const bool mil = G.UnitMil;
    const auto current = CurrentSizes(smd);
    const int ticked = favs.Ticked(current, mil);
    const std::vector<bool> hidden = favs.Hidden(mil);
    for (size_t i = 0; i < favs.Hints.size(); ++i) {
        const auto sizes = ParseSizeHint(favs.Hints[i]);
        auto* a = new QAction(SizePairCaption(favs.Hints[i], mil), m);
        a->setCheckable(true);
        a->setChecked(SizePairMatches(sizes, current, mil));
        a->setVisible(!hidden[i]);
        connect(a, &QAction::triggered, this, [this, smd, sizes] {
            if (smd ? AnySmdMarked(G.Objekte) : AnyPadMarked(G.Objekte))
                f_.SaveUndoStep();
            pf::ScopedValue<uint8_t> noUndo(G.NoUndo, 1);
            // The field handlers stay silent for the whole action. Otherwise setting the first
            // field would already apply a half-changed pair, and for pads the rule that drill must
            // not exceed outer could alter the second value.
            pf::ScopedValue<uint8_t> updating(f_.ToolPanelUpdating, 1);
            if (smd) {
                f_.ToolSpinEdits[3]->SetValue(float(sizes.first / 10000.0));
                f_.ToolSpinEdits[4]->SetValue(float(sizes.second / 10000.0));
                f_.LastSmdX = sizes.first;
                f_.LastSmdY = sizes.second;
                f_.Tools().Values.SmdX = sizes.first / 10000.0;
                f_.Tools().Values.SmdY = sizes.second / 10000.0;
                // Both fields hold their final values by now, so each call sees the complete pair.
                // Two calls are needed because each kind stands for one dimension.
                ApplyPanel(PanelSmdX);
                ApplyPanel(PanelSmdY);
            } else {
                f_.ToolSpinEdits[2]->SetValue(float(sizes.second / 10000.0));
                f_.ToolSpinEdits[1]->SetValue(float(sizes.first / 10000.0));
                f_.LastPadDiameter = sizes.first;
                f_.LastDrill = sizes.second;
                f_.Tools().Values.PadOuter = sizes.first / 10000.0;
                f_.Tools().Values.PadDrill = sizes.second / 10000.0;
                ApplyPanel(PanelDrill);
                ApplyPanel(PanelOuter);
            }
        });
        m->insertAction(sep, a);
    }
    sep->setVisible(!favs.Hints.empty());
    add->setEnabled(ticked < 0);
    QMenu* remove = removeItem->menu();
    remove->clear();
    for (size_t i = 0; i < favs.Hints.size(); ++i) {
        QAction* r = remove->addAction(SizePairCaption(favs.Hints[i], mil));
        r->setData(int(i));
        connect(r, &QAction::triggered, this, [this, smd, i] {
            (smd ? SmdFavourites : PadFavourites).Remove(int(i));
            ReopenLater(smd ? SB_SMDContainer : SB_LoetaugenContainer);
        });
    }
    removeItem->setEnabled(!favs.Hints.empty());
}

void TBoardEditing::AttachFavouriteCommands()
{
    f_.SetCommand(QStringLiteral("L_Hinzufuegen"), [this] {
        TrackFavourites.Add(G.TrackWidth);
        ReopenLater(SB_LineContainer);
    });
    for (const bool smd : {false, true}) {
        f_.SetCommand(smd ? QStringLiteral("SMD_Hinzufuegen") : QStringLiteral("LA_Hinzufuegen"), [this, smd] {
            TSizeFavourites& favs = smd ? SmdFavourites : PadFavourites;
            // The pair is read from the fields at the moment of the click. Size favourites are
            // then written to the settings at once, whereas the track command above only changes
            // the list and leaves the writing to SaveFavourites.
            favs.Add(CurrentSizes(smd));
            favs.Save(f_.SettingsIni());
            ReopenLater(smd ? SB_SMDContainer : SB_LoetaugenContainer);
        });
    }
}

// --- Commands ---

void TBoardEditing::AfterGeometryChange(bool components)
{
    // To be called after a command has changed the selected elements. The panel is filled again
    // because the operation may have changed the values it shows, as a layer change or a rotation
    // can, and the component list is rebuilt only on request.
    Panels().Selector.MarkOutdated();
    f_.UpdateBoardView();
    f_.InvalidateBoardView();
    ShowSelectionInToolPanel(false);
    f_.UpdateCommandStates();
    f_.RefreshPropertiesPanel();
    if (components)
        Panels().ComponentList.RebuildList();
}

void TBoardEditing::BuildPadShapeMenu()
{
    auto* menu = f_.findChild<QMenu*>(QStringLiteral("LAForm_Popup"));
    QAction* via = f_.Action(QStringLiteral("Durchkontaktierung1"));
    if (!menu || !via)
        return;
    // Captions from the window's text table.
    static const char* const shapes[9] = {"rund1",         "Octagon1",        "Quadrat1",
                                          "Abegrundetquer1", "Octagonquer1",  "Rechteckquer1",
                                          "Abgerundethoch1", "Octagonhoch1",  "Rechteckhoch1"};
    auto* group = new QActionGroup(menu);
    // The position in the table is the shape number, so reordering the names would give pads a
    // different shape: rund1 is 1 and Rechteckhoch1 is 9. The items go in front of the via item in
    // this order.
    for (int tag = 1; tag <= 9; ++tag) {
        auto* a = new QAction(MainText(shapes[tag - 1], TTextProp::Caption, G.Language), menu);
        a->setObjectName(QString::fromLatin1(shapes[tag - 1]));
        a->setData(tag);
        a->setCheckable(true);
        a->setChecked(tag == f_.Tools().Values.PadShape);
        group->addAction(a);
        menu->insertAction(via, a);
        connect(a, &QAction::triggered, this, [this, tag] {
            if (AnyPadMarked(G.Objekte))
                f_.SaveUndoStep();
            // Stores the shape in the tool values first, because ApplyPanel reads it from there
            // through PanelValues.
            SetPadShapeGlyph(uint8_t(tag));
            ApplyPanel(PanelShape);
            f_.UpdateCommandStates();
        });
    }
    menu->insertSeparator(via);
    via->setShortcut(QKeySequence(Qt::Key_F12));
    via->setShortcutContext(Qt::WidgetShortcut);  // F12 itself comes through the board keys
    // The state is refreshed on each opening, since the selection and the shape can change
    // elsewhere. Ticking the current shape unticks the others through the exclusive action group.
    connect(menu, &QMenu::aboutToShow, this, [this, via, menu] {
        via->setEnabled(CanToggleVia(G.Objekte));
        for (QAction* a : menu->actions())
            if (a->data().toInt() == f_.Tools().Values.PadShape)
                a->setChecked(true);
    });
    // The item toggles itself; the marked pads follow.
    connect(via, &QAction::triggered, this, [this] {
        if (AnyCopperPadMarked(G.Objekte))
            f_.SaveUndoStep();
        ApplyPanel(PanelVia);
    });
}

void TBoardEditing::AttachCommands()
{
    BuildPadShapeMenu();
    // Asked before a mirror or a change of side and before any undo step is taken, so a refusal
    // leaves board and undo history untouched. The commands copy this lambda because the local
    // variable ends with AttachCommands.
    const auto confirm = [this] {
        return ConfirmComponentMirror([this](const QString& q) {
            return pf::ui::ask(&f_, Caption, q, pf::ui::Ok | pf::ui::Cancel, pf::ui::Ok) == pf::ui::Ok;
        });
    };
    const auto rotate = [this] {
        const bool shift = QGuiApplication::keyboardModifiers() & Qt::ShiftModifier;
        // Shift is read at the moment of the click and reverses the direction. The result tells
        // whether components were rotated and so whether their list has to be rebuilt.
        const bool components = RotateSelection(G.RotationAngle, shift, G.BezWertFlip != 0);
        AfterGeometryChange(components);
    };
    for (const char* name : {"Rotieren1", "Rotieren2", "TB_Rotieren"})
        f_.SetCommand(QString::fromLatin1(name), rotate);
    for (bool horizontal : {true, false}) {
        const auto mirror = [this, horizontal, confirm] {
            if (!confirm())
                return;
            MirrorSelection(horizontal);
            AfterGeometryChange(false);
        };
        static const std::array<const char*, 3> hNames = {"Horizontalspiegeln2", "Horizontalspiegeln1", "TB_HSpiegeln"};
        static const std::array<const char*, 3> vNames = {"Vertikalspiegeln2", "Vertikalspiegeln1", "TB_VSpiegeln"};
        for (const char* name : horizontal ? hNames : vNames)
            f_.SetCommand(QString::fromLatin1(name), mirror);
    }
    const auto otherSide = [this, confirm] {
        if (!confirm())
            return;
        SwapSelectionSide();
        AfterGeometryChange(true);
    };
    f_.SetCommand(QStringLiteral("Layerwechseln1"), otherSide);
    f_.SetCommand(QStringLiteral("Layerwechseln2"), otherSide);
    // The position gives the layer: the first item sets layer 1, the third layer 3, the seventh
    // layer 7. Both tables must keep the same order, as one loop attaches the main menu item and
    // its pop-up twin to the same layer.
    const char* mainItems[] = {"K12", "B12", "K22", "B22", "I12", "I22", "U2"};
    const char* popupItems[] = {"K11", "B11", "K21", "B21", "I11", "I21", "U1"};
    for (int l = 1; l <= 7; ++l) {
        const auto setLayer = [this, l] {
            SetSelectionLayer(uint8_t(l));
            AfterGeometryChange(false);
        };
        f_.SetCommand(QString::fromLatin1(mainItems[l - 1]), setLayer);
        f_.SetCommand(QString::fromLatin1(popupItems[l - 1]), setLayer);
    }
    for (const char* menu : {"SetzeaufLayer1", "AufLayer1"})
        if (QAction* a = f_.Action(QString::fromLatin1(menu)))
            a->setEnabled(true);
    const auto toGrid = [this] {
        AlignToGrid();
        AfterGeometryChange(false);
    };
    for (const char* name : {"TB_AmRasterAusrichten", "amRasterausrichten1", "AmRasterausrichten3"})
        f_.SetCommand(QString::fromLatin1(name), toGrid);
    // The align menu stands with the other pop-ups; its six items get their code here.
    const char* const alignItems[] = {"Obenausrichten1",   "Untenausrichten1",           "Linksausrichten1",
                                      "Rechtsausrichten1", "HorizontalMittigausrichten1", "VertikalMittigausrichten1"};
    // The order of the names follows the modes of AlignSelection, so the first item is mode 1,
    // top, and the last is mode 6, vertical centre.
    for (int mode = 1; mode <= 6; ++mode)
        f_.SetCommand(QString::fromLatin1(alignItems[mode - 1]), [this, mode] {
            AlignSelection(mode);
            AfterGeometryChange(false);
        });
    f_.SetCommand(QStringLiteral("LS_Reset"), [this] {
        if (pf::ui::ask(&f_, Caption, ResetMaskQuestion(G.Language), pf::ui::Ok | pf::ui::Cancel, pf::ui::Ok) !=
            pf::ui::Ok)
            return;
        ResetSolderMask();
        // The reset is repainted at once only in the solder mask tool; other modes get no repaint
        // from here.
        if (G.ToolMode == ModeSolderMask)
            f_.RepaintBoard();
        f_.UpdateCommandStates();
        pf::ui::showMessage(&f_, Caption, ResetMaskDone(G.Language));
    });
    const auto clearConnections = [this] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        TConnectionCount n;
        {
            // The inner block ends Busy before the repaint and before the message box, which runs
            // an event loop of its own. The wait cursor is likewise taken back before the message
            // appears.
            pf::ScopedValue<uint8_t> busy(G.Busy, 1);
            n = RemoveRoutedConnections();
        }
        QApplication::restoreOverrideCursor();
        if (n.Removed > 0)
            f_.RepaintBoard();
        f_.UpdateCommandStates();
        pf::ui::showMessage(&f_, Caption, ConnectionsRemovedText(n, G.Language));
    };
    f_.SetCommand(QStringLiteral("TB_ClearConnections"), clearConnections);
    f_.SetCommand(QStringLiteral("Luftlinienentfernen1"), clearConnections);
    f_.SetCommand(QStringLiteral("SB_RealAnsicht"), [this] { f_.SetToolMode(ModePhotoView); });
    f_.SetCommand(QStringLiteral("R_Hinzufuegen"), [this] {
        if (!AskGridTag)
            return;
        // A tag of 10 or less is dropped without a message.
        if (const int32_t tag = AskGridTag(QString()); tag > 10)
            AddUserGrid(tag);
    });
    f_.SetCommand(QStringLiteral("Hotkeys1"), [this] {
        if (ShowGridHotkeys)
            ShowGridHotkeys();
    });
    if (QAction* remove = f_.Action(QStringLiteral("R_Entfernen"))) {
        auto* menu = new QMenu(&f_);
        menu->setObjectName(QStringLiteral("R_EntfernenMenu"));
        remove->setMenu(menu);
        f_.SetCommand(QStringLiteral("R_Entfernen"), [menu] { menu->popup(QCursor::pos()); });
        // The removal submenu is filled when the grid menu above it opens, so it lists the current
        // user grids. With none left the removal item disappears altogether.
        connect(f_.RasterPopup, &QMenu::aboutToShow, this, [this, menu, remove] {
            menu->clear();
            for (int32_t tag : UserGrids.Tags) {
                QAction* a = menu->addAction(f_.GridItemCaption(tag));
                a->setData(tag);
                connect(a, &QAction::triggered, this, [this, tag] { RemoveUserGrid(tag); });
            }
            remove->setVisible(!UserGrids.Tags.empty());
        });
    }
}

void TBoardEditing::AddUserGrid(int32_t tag)
{
    // The two results are independent: Index says whether the grid gets a menu item, Apply whether
    // a grid is to be set now. A tag may therefore lead to either, both or neither.
    const TUserGrids::TAdded added = UserGrids.Add(tag);
    if (added.Index >= 0)
        f_.AddUserGrid(tag);
    if (added.Apply > 0)
        f_.SetGrid(TForm1::GridTagValue(added.Apply) * 10000);
    Panels().AutoRouter.ShowRouteGrid();
}

void TBoardEditing::RemoveUserGrid(int32_t tag)
{
    if (!UserGrids.Remove(tag))
        return;
    // The action is taken out of the menu and hidden, but not deleted.
    if (QAction* a = f_.Action(QStringLiteral("USER_%1").arg(tag))) {
        if (QMenu* user = f_.findChild<QMenu*>(QStringLiteral("USER")))
            user->removeAction(a);
        a->setVisible(false);
    }
    // Queued, so the grid menu opens again only after the menu that was clicked has closed.
    QMetaObject::invokeMethod(f_.SB_Raster, "showMenu", Qt::QueuedConnection);
}

void TBoardEditing::ApplyGridHotkey(int key)
{
    if (key < 1 || key > 9)
        return;
    // Key 1 uses the first entry of GridHotkeys and key 9 the ninth. An entry whose value is not
    // positive does nothing, nor does one that would leave the grid as it is.
    const double value = TForm1::GridTagValue(G.GridHotkeys[size_t(key - 1)]) * 10000;
    if (value <= 0 || !GridKeyChangesGrid(G.Raster, value))
        return;
    f_.SetGrid(value);
    NudgeCursor();
    Panels().AutoRouter.ShowRouteGrid();
}

// --- Keys ---

bool TBoardEditing::KeyForView(QObject* watched) const
{
    // Qt offers an unaccepted key event to the parent widgets one after another, and the
    // application filter sees each of these deliveries. Accepting only the focused widget makes
    // one key press act once, and only if the focus lies in Panel4 or inside it.
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || w != QApplication::focusWidget() || w->window() != &f_)
        return false;
    return w == f_.Panel4 || f_.Panel4->isAncestorOf(w);
}

void TBoardEditing::EnterFocusesView(QObject* watched, const QKeyEvent& e)
{
    if (e.key() != Qt::Key_Return && e.key() != Qt::Key_Enter)
        return;
    auto* w = qobject_cast<QWidget*>(watched);
    // If the view has the focus already there is nothing to move, and Enter in another window must
    // not pull the focus over here.
    if (!w || w != QApplication::focusWidget() || w->window() != &f_ || w == f_.Panel4 || f_.Panel4->isAncestorOf(w))
        return;
    // Multi-line text takes Enter as a line break and keeps its focus.
    if (qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w))
        return;
    // The control takes its Enter first (a spin edit or a rename commits),
    // then the board view has the keys again.
    QTimer::singleShot(0, f_.Panel4, [view = QPointer<QWidget>(f_.Panel4)] {
        if (view && view->isVisible())
            view->setFocus(Qt::OtherFocusReason);
    });
}

bool TBoardEditing::eventFilter(QObject* watched, QEvent* event)
{
    // A key passes here in stages: ShortcutOverride only claims it, KeyPress carries it out,
    // KeyRelease ends held states. Returning true stops the event, while false lets the widget
    // have it as well.
    const QEvent::Type t = event->type();
    if (t == QEvent::Enter || t == QEvent::Leave) {
        ToolButtonHover(watched, t == QEvent::Enter);
        return false;
    }
    if (t != QEvent::KeyPress && t != QEvent::KeyRelease && t != QEvent::ShortcutOverride)
        return false;
    if (t == QEvent::KeyPress)
        EnterFocusesView(watched, *static_cast<QKeyEvent*>(event));
    if (!KeyForView(watched))
        return false;
    auto* ke = static_cast<QKeyEvent*>(event);
    const TBoardKeyEvent k = KeyEventOf(*ke);
    if (t == QEvent::ShortcutOverride) {
        // Keys of the view come before the menu's short cuts.
        TBoardKeyContext c;
        c.ToolMode = G.ToolMode;
        c.Drawing = f_.Tools().Drawing();
        c.ToolHotkeys = G.ToolHotkeys;
        // Accepting a ShortcutOverride tells Qt to deliver the key as an ordinary key press
        // instead of triggering a menu short cut. The command itself is not executed here but on
        // the KeyPress that follows.
        if (DispatchBoardKey(k, c).Handled())
            event->accept();
        return false;
    }
    if (t == QEvent::KeyRelease) {
        // A held key produces a stream of releases marked as auto-repeat. They are ignored, or
        // holding Space would leave the temporary zoom again at the first repeat.
        if (!ke->isAutoRepeat())
            FormKeyUp(k);
        return false;
    }
    if (FormShortCut(k))
        return true;
    // Repeats of a held Space are swallowed even if FormKeyDown declines them, since the focused
    // control would otherwise receive them, and a button would take Space as a click.
    return FormKeyDown(k) || (ke->isAutoRepeat() && ke->key() == Qt::Key_Space);
}

bool TBoardEditing::FormShortCut(const TBoardKeyEvent& e)
{
    TBoardKeyContext c;
    c.ViewFocused = true;
    c.ToolMode = G.ToolMode;
    c.Drawing = f_.Tools().Drawing();
    QAction* del = f_.Action(QStringLiteral("TB_Delete"));
    c.DeleteEnabled = del && del->isEnabled();
    c.CanToggleVia = CanToggleVia(G.Objekte);
    c.ToolHotkeys = G.ToolHotkeys;
    // The decision which key means what is made there from the event and this context; the switch
    // only carries it out. Just None gives the key back to the caller, so a recognised key counts
    // as used even if it changes nothing, such as a nudge with no selection.
    const TKeyAction a = DispatchBoardKey(e, c);
    TBoardTools& tools = f_.Tools();
    switch (a.Command) {
    case TKeyCommand::None: return false;
    case TKeyCommand::Handled: break;
    case TKeyCommand::BendMode:
        // Cycles through 0 to 4, so 4 is followed by 0.
        tools.BendMode = (tools.BendMode + 1) % 5;
        if (auto* l = f_.findChild<QLabel*>(QStringLiteral("L_Key_Leer3")))
            l->setText(BendModeLabel(tools.BendMode));
        tools.RefreshTrackPreview();
        break;
    case TKeyCommand::TrackWidth: TrackWidthStep(a.DeltaA); break;
    case TKeyCommand::PadSize: PadSizeStep(a.DeltaA, a.DeltaB); break;
    case TKeyCommand::SmdSize: SmdSizeStep(a.DeltaA, a.DeltaB); break;
    case TKeyCommand::Nudge:
        // Without this test every arrow key on an empty selection would add an undo step that
        // changes nothing.
        if (std::any_of(G.Objekte.begin(), G.Objekte.end(), [](const TObjekt* o) { return o->Selected != 0; })) {
            f_.SaveUndoStep();
            NudgeSelection(a.Direction, e.Ctrl, [] { CollectRubberBand(); });
            f_.UpdateBoardView();
            f_.RefreshPropertiesPanel();
        }
        break;
    case TKeyCommand::DeleteNode: tools.DeleteLastNode(); break;
    case TKeyCommand::DeleteSelection:
        if (QAction* d = f_.Action(QStringLiteral("TB_Delete")))
            d->trigger();
        break;
    case TKeyCommand::LayerChangeVia: {
        TViaLayerHost host;
        host.ActivateLayer = [this](int layer) { f_.RB_K1Click(layer); };
        host.AskMakeVia = AskMakeVia ? AskMakeVia : [this](const QString& q) {
            return pf::ui::ask(&f_, Caption, q, pf::ui::Yes | pf::ui::No, pf::ui::Yes) == pf::ui::Yes;
        };
        // The fields hold diameters and the host wants radii, so the factor is half of 10000: a
        // drill of 0.8 gives a radius of 4000.
        host.DrillRadius = f_.ToolSpinEdits[2]->GetValue() * 5000.0;
        host.OuterRadius = f_.ToolSpinEdits[1]->GetValue() * 5000.0;
        LayerChangeWithVia(tools, ViaState, host);
        f_.RepaintBoard();
        NudgeCursor();
        break;
    }
    case TKeyCommand::NextSilkLayer: {
        const uint8_t layer = NextSilkLayer(G.ActiveLayer);
        f_.RB_K1Click(layer);
        // An element still being drawn moves to the new layer too, otherwise it would stay on the
        // layer it was begun on.
        if (tools.Drawing() && tools.Element()) {
            tools.Element()->Layer = layer;
            f_.RepaintBoard();
        }
        NudgeCursor();
        break;
    }
    case TKeyCommand::ToggleVia: Durchkontaktierung1Click(); break;
    case TKeyCommand::Escape: Escape(); break;
    case TKeyCommand::Tool: f_.ClickToolButton(a.Button); break;
    }
    return true;
}

void TBoardEditing::Escape()
{
    // Whatever is being drawn is finished first, because the tests need the tool mode that is
    // still active and the click on SB_Standard changes it.
    TBoardTools& tools = f_.Tools();
    if (tools.Drawing() && G.ToolMode == ModeZone)
        tools.FinishZone();
    if (tools.Drawing() && G.ToolMode == ModeTrack)
        tools.FinishTrack();
    if (G.ToolMode == ModeText)
        tools.CancelTextPlacement();
    // The Escape that stopped a route's wave reaches here too; it must not
    // also leave the autoroute tool.
    if (!G.RouteEscaped)
        f_.ClickToolButton(QStringLiteral("SB_Standard"));
    // Cleared in either case, so just one Escape is held back and the next one leaves the tool.
    G.RouteEscaped = 0;
    f_.UpdateBoardView();
}

void TBoardEditing::TrackWidthStep(int delta)
{
    TBoardTools& tools = f_.Tools();
    // Added in 64 bits so that the sum cannot overflow before the range test. Widths from 0 to
    // 999998 pass, and anything else leaves the track as it is.
    const int64_t width = int64_t(G.TrackWidth) + delta;
    if (!tools.Drawing() || !tools.Element() || width < 0 || width >= 999999)
        return;
    f_.EraseOverlays();
    // Invalidated with the old width here and with the new one below. When the track gets thinner,
    // the second call alone would not cover the edges it gives up.
    InvalidateObjekt(*tools.Element());
    {
        pf::ScopedValue<uint8_t> updating(f_.ToolPanelUpdating, 1);
        f_.ToolSpinEdits[0]->SetValue(static_cast<float>(width / 10000.0));
    }
    G.TrackWidth = int32_t(width);
    f_.LastTrackWidth = G.TrackWidth;
    tools.Element()->Width = G.TrackWidth;
    InvalidateObjekt(*tools.Element());
    f_.UpdateBoardView();
    tools.RefreshTrackPreview();
}

void TBoardEditing::PadSizeStep(int outerDelta, int drillDelta)
{
    const int64_t outer = Nint(f_.ToolSpinEdits[1]->GetValue() * 10000.0) + int64_t(outerDelta);
    const int64_t drill = Nint(f_.ToolSpinEdits[2]->GetValue() * 10000.0) + int64_t(drillDelta);
    // A step that would break the rule is refused as a whole, unlike typing in a field, where the
    // other value gives way. With outer 15000 and drill 8000, a drill step of 8000 would give
    // 16000 and is ignored.
    if (outer < drill || outer >= 999999 || drill < 0)
        return;
    {
        // With the handlers held off, the step changes the fields and the tool values below but
        // does not apply the sizes to marked pads.
        pf::ScopedValue<uint8_t> updating(f_.ToolPanelUpdating, 1);
        f_.ToolSpinEdits[1]->SetValue(static_cast<float>(outer / 10000.0));
        f_.ToolSpinEdits[2]->SetValue(static_cast<float>(drill / 10000.0));
    }
    f_.LastPadDiameter = int32_t(outer);
    f_.LastDrill = int32_t(drill);
    f_.Tools().Values.PadOuter = outer / 10000.0;
    f_.Tools().Values.PadDrill = drill / 10000.0;
    f_.UpdateBoardView();
    NudgeCursor();
}

void TBoardEditing::SmdSizeStep(int dx, int dy)
{
    const int64_t x = Nint(f_.ToolSpinEdits[3]->GetValue() * 10000.0) + int64_t(dx);
    const int64_t y = Nint(f_.ToolSpinEdits[4]->GetValue() * 10000.0) + int64_t(dy);
    // Both sides must stay within 0 to 999998. If one would leave that range, neither is changed.
    if (x < 0 || x > 999998 || y < 0 || y > 999998)
        return;
    {
        pf::ScopedValue<uint8_t> updating(f_.ToolPanelUpdating, 1);
        f_.ToolSpinEdits[3]->SetValue(static_cast<float>(x / 10000.0));
        f_.ToolSpinEdits[4]->SetValue(static_cast<float>(y / 10000.0));
    }
    f_.LastSmdX = int32_t(x);
    f_.LastSmdY = int32_t(y);
    f_.Tools().Values.SmdX = x / 10000.0;
    f_.Tools().Values.SmdY = y / 10000.0;
    NudgeCursor();
}

void TBoardEditing::NudgeCursor()
{
    // A move at the cursor's own position, so that previews follow.
    const QPoint pos = f_.PaintBox1->mapFromGlobal(QCursor::pos());
    // With the pointer outside the board there is no preview to move.
    if (!f_.PaintBox1->rect().contains(pos))
        return;
    QMouseEvent move(QEvent::MouseMove, QPointF(pos), QPointF(f_.PaintBox1->mapToGlobal(pos)), Qt::NoButton,
                     QGuiApplication::mouseButtons(), QGuiApplication::keyboardModifiers());
    f_.PaintBox1MouseMove(&move);
}

void TBoardEditing::UpdateKeyLegend(bool shift, bool ctrl)
{
    // Takes the names of two labels, the key symbol and its description: a pressed key turns green
    // and its description bold. A label that is not found is skipped.
    auto style = [this](const char* key, const char* text, bool down) {
        if (auto* l = f_.findChild<QLabel*>(QString::fromLatin1(key)))
            l->setStyleSheet(down ? QStringLiteral("background: #008000; color: white;")
                                  : QStringLiteral("background: white; color: red;"));
        if (auto* l = f_.findChild<QLabel*>(QString::fromLatin1(text))) {
            QFont font = l->font();
            font.setBold(down);
            l->setFont(font);
        }
    };
    style("L_Key_Shift", "L_Key_Shift2", shift);
    style("L_Key_Strg", "L_Key_Strg2", ctrl);
    if (auto* l = f_.findChild<QLabel*>(QStringLiteral("L_Key_Shift2")))
        l->setText(ShiftLegendText(ctrl, G.Language));
}

void TBoardEditing::SetGridHalf(bool halve)
{
    // GridHalved records which state is in force, so that a later key event can undo it: 12700
    // becomes 6350 on halving and 12700 again on doubling.
    f_.SetGrid(halve ? G.Raster / 2 : G.Raster * 2);
    GridHalved = halve;
    NudgeCursor();
}

bool TBoardEditing::FormKeyDown(const TBoardKeyEvent& e)
{
    if (e.Alt)
        return false;
    UpdateKeyLegend(e.Shift, e.Ctrl);
    const auto* shiftLabel = f_.findChild<QLabel*>(QStringLiteral("L_Key_Shift"));
    const bool legend = f_.KeyPanel && f_.KeyPanel->isVisible() && shiftLabel && shiftLabel->isVisible();
    // 0 means no change, a positive step halves the grid and a negative one doubles it back.
    // GridHalved goes into the decision, so repeated key events do not halve it again and again.
    if (const int step = HalfGridStep(legend, e.Shift, e.Ctrl, GridHalved))
        SetGridHalf(step > 0);
    if (e.Key >= '1' && e.Key <= '9') {
        ApplyGridHotkey(e.Key - '0');
        return true;
    }
    if (e.Key == '0') {
        // The zero point is taken from where the mouse pointer stands on the screen, so it must be
        // stored before the command that uses it is called.
        f_.NewZeroPoint = QCursor::pos();
        f_.Nullpunktsetzen1Click(e.Ctrl);
        return true;
    }
    if (e.Key == KeySpace) {
        // The zoom is already on, so the repeats of the held key are used up here without
        // switching tools again.
        if (SpaceZoom)
            return true;
        // Only once the zoom tool can be chosen.
        const QAction* zoom = f_.Action(QStringLiteral("SB_Zoom"));
        if (!zoom || !zoom->isEnabled() ||
            !SpaceZoomAllowed(G.ToolMode, QGuiApplication::mouseButtons() & Qt::LeftButton))
            return false;
        f_.EraseOverlays();
        // The mode and the mask mode are noted before the click on the zoom button changes the
        // tool. The mode is needed on release to find the way back, and a non-zero mask mode is
        // put back at once.
        SpaceZoomMode = G.ToolMode;
        const uint8_t mask = G.MaskMode;
        f_.ClickToolButton(QStringLiteral("SB_Zoom"));
        if (mask) {
            G.MaskMode = mask;
            f_.RepaintBoard();
        }
        SpaceZoom = 1;
        NudgeCursor();
        return true;
    }
    return false;
}

void TBoardEditing::FormKeyUp(const TBoardKeyEvent& e)
{
    if (e.Alt)
        return;
    UpdateKeyLegend(e.Shift, e.Ctrl);
    const auto* shiftLabel = f_.findChild<QLabel*>(QStringLiteral("L_Key_Shift"));
    const bool legend = f_.KeyPanel && f_.KeyPanel->isVisible() && shiftLabel && shiftLabel->isVisible();
    // The same test as on key down: releasing the modifier normally brings the doubling that
    // restores the grid.
    if (const int step = HalfGridStep(legend, e.Shift, e.Ctrl, GridHalved))
        SetGridHalf(step > 0);
    // Only the release that ends a temporary zoom acts; a zoom tool chosen by its button leaves
    // SpaceZoom at 0 and stays. The return goes through the button of the earlier mode, if it has
    // one.
    if (e.Key == KeySpace && SpaceZoom) {
        const uint8_t mode = SpaceZoomMode;
        const QString button = SpaceZoomReturnButton(mode);
        if (!button.isEmpty())
            f_.ClickToolButton(button);
        // Placing a group is set directly as a mode, in addition to any button click above.
        if (mode == ModePlaceGroup)
            f_.SetToolMode(ModePlaceGroup);
        SpaceZoom = 0;
        SpaceZoomMode = 0;
        NudgeCursor();
    }
}

// --- Photo view ---

void TBoardEditing::ToolModeChanged(uint8_t newMode)
{
    // Runs on every change of tool through the form's hook, so leaving the photo view by any route
    // switches it off. It is shown in ViewAreaPanel if there is one and in Panel4 otherwise.
    if (newMode == ModePhotoView)
        photo_->SwitchOn(G.ViewAreaPanel ? G.ViewAreaPanel : f_.Panel4);
    else
        photo_->SwitchOff();
}

TBoardEditing* AttachBoardEditing(TForm1& form)
{
    // A second call for the same form returns the existing object. Another one would install a
    // second event filter, and each key would be handled twice.
    if (TBoardEditing* e = BoardEditing(form))
        return e;
    return new TBoardEditing(form);
}

TBoardEditing* BoardEditing(const TForm1& form)
{
    // Finds the object by the name given in the constructor, among the form's direct children
    // only, and gives null before AttachBoardEditing has run.
    return form.findChild<TBoardEditing*>(QStringLiteral("BoardEditing"), Qt::FindDirectChildrenOnly);
}

}  // namespace plq
