/*
 * Docks the side panels in the main window and joins them to its commands and to the board. The
 * free functions show, hide and flash a panel or apply what was changed in one, finding the hosts
 * by object name. TWiring creates the DRC and selector panels, enters them in the shared panel
 * services and gives the window its commands; AttachSidePanels hands it to the caller. The
 * destructor takes the panels out of the services before deleting them.
 */
#include "platiq/panels/side_panels.h"

#include "platform/numeric.h"
#include "platform/scoped_value.h"
#include "platiq/editor/board_editing.h"
#include "platiq/editor/form1.h"
#include "platiq/model/geometry.h"
#include "platiq/model/objekt_list.h"
#include "platiq/model/panel_services.h"
#include "platiq/model/platine.h"
#include "platiq/model/undo.h"
#include "platiq/model/view_state.h"
#include "platiq/panels/drc_dlg.h"
#include "platiq/panels/selector_dlg.h"
#include "shared/scroll_box_ex.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QThread>
#include <QVBoxLayout>

#include <cmath>
#include <cstdlib>

namespace plq {

namespace {

QWidget* Host(const TForm1& form, const QString& name) { return form.findChild<QWidget*>(name); }

// Waits with the window painting but taking no input.
void Pause(int ms)
{
    // Other events, such as timers and paints, are still handled here, so code can run between two
    // steps of the caller. Input stays queued for later.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(5);
    }
}

// Keeps a command's menu entry and button in step with its panel. Names without an action, or with
// one that cannot be checked, are skipped.
void CheckActions(TForm1& form, std::initializer_list<const char*> names, bool on)
{
    for (const char* name : names)
        if (QAction* a = form.Action(QString::fromLatin1(name)); a && a->isCheckable())
            a->setChecked(on);
}

}  // namespace

// The form stays hidden as a mere holder; its panel is what gets docked. The caller reaches the
// panel through the parentWidget of the returned layout.
QVBoxLayout* BuildPanelForm(QWidget& form, const QString& name, const QString& caption)
{
    form.setObjectName(name);
    form.setWindowTitle(caption);
    form.hide();
    auto* panel = new QWidget(&form);
    panel->setObjectName(QStringLiteral("Panel1"));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(4, 2, 4, 4);
    column->setSpacing(4);
    return column;
}

QWidget* ShowSidePanel(TForm1& form, const QString& host, QWidget* content, bool show)
{
    QWidget* panel = Host(form, host);
    if (!panel)
        return nullptr;
    // Docking happens once: later calls find the content already in its host and only show or hide
    // the host. A null content leaves the layout alone. The host must have a QVBoxLayout.
    if (content && content->parentWidget() != panel) {
        auto* layout = static_cast<QVBoxLayout*>(panel->layout());
        // Before the host's closing stretch, under its heading if it has one.
        layout->insertWidget(std::max(0, layout->count() - 1), content, 1);
        // The stretch would share the free height with the content. removeItem hands the item over
        // to the caller, hence the delete.
        if (QLayoutItem* last = layout->itemAt(layout->count() - 1); last && last->spacerItem()) {
            layout->removeItem(last);
            delete last;
        }
        content->show();
    }
    panel->setVisible(show);
    return panel;
}

// Returns the new state, which the click handlers pass on to CheckActions.
bool ToggleSidePanel(TForm1& form, const QString& host, QWidget* content)
{
    const bool show = !SidePanelVisible(form, host);
    ShowSidePanel(form, host, content, show);
    return show;
}

bool SidePanelVisible(const TForm1& form, const QString& host)
{
    const QWidget* panel = Host(form, host);
    // isHidden looks at the panel's own state. isVisible would also be false whenever the main
    // window itself is not shown.
    return panel && !panel->isHidden();
}

// Blocks the caller for about 450 ms, three rounds of 100 ms grey and 50 ms normal. repaint draws
// at once, and the background must be filled for the grey to appear; the former fill setting and
// palette are put back.
void FlashPanel(QWidget* panel)
{
    if (!panel)
        return;
    const bool filled = panel->autoFillBackground();
    const QPalette former = panel->palette();
    panel->setAutoFillBackground(true);
    for (int k = 0; k < 3; ++k) {
        QPalette grey = former;
        grey.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
        panel->setPalette(grey);
        panel->repaint();
        Pause(100);
        panel->setPalette(former);
        panel->repaint();
        Pause(50);
    }
    panel->setAutoFillBackground(filled);
}

TDrcErrorZoom DrcErrorZoom(const TRect& marker, int32_t boardWidth, int32_t boardHeight, int clientWidth,
                           int clientHeight, bool mirrored)
{
    TRect r = marker;
    // Each side grows by twice the marker's width, also above and below. A marker from 100000 to
    // 110000 becomes 80000 to 130000, five times as wide. The sums are made in 64 bits and
    // clamped, so markers near the limits do not overflow.
    const int64_t m = 2 * (int64_t(r.Right) - r.Left);
    auto clamp32 = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    r = {clamp32(r.Left - m), clamp32(r.Top - m), clamp32(r.Right + m), clamp32(r.Bottom + m)};
    NormalizeRect(r);
    // Cuts the area to the board, which spans 0 to boardWidth in x and -boardHeight to 0 in y.
    r.Left = std::max(r.Left, 0);
    r.Right = std::min(r.Right, boardWidth);
    r.Bottom = std::min(r.Bottom, 0);
    r.Top = std::max(r.Top, -boardHeight);
    TDrcErrorZoom z;
    const double w = double(r.Right) - r.Left, h = double(r.Bottom) - r.Top;
    // An area this small, such as one from a marker 900 wide (4500 after growing) or one off the
    // board, returns the untouched default result.
    if (w < 5000 || h < 5000)
        return z;
    z.Zoom = true;
    // The smaller scale makes both directions fit, with 20 pixels left over. For a client of 820 x
    // 620 and an area of 50000 x 40000 these are 0.016 and 0.015, so 0.015 is taken.
    z.Value = std::min(std::abs((clientWidth - 20) / w), std::abs((clientHeight - 20) / h));
    // Board y is negative, the centre is given as a positive distance: -60000 and -20000 yield
    // 40000. Seen from below, x counts from the other edge: 105000 on a board 1000000 wide becomes
    // 895000.
    z.Centre = {int32_t(std::llabs(int64_t(r.Left) + r.Right) / 2), int32_t(std::llabs(int64_t(r.Top) + r.Bottom) / 2)};
    if (mirrored)
        z.Centre.x = boardWidth - z.Centre.x;
    return z;
}

// Keeps the same part in view when the picture is mirrored. Range 1000, position 200 and client
// width 300 give 500, and 500 gives 200 again.
int MirroredScrollPosition(int range, int position, int clientWidth) { return range - position - clientWidth; }

void ApplyBoardProperties(TForm1& form, double widthMM, double heightMM, const QString& name, bool innerLayers)
{
    // Sizes are held in ten-thousandths of a millimetre: 80.5 mm becomes 805000.
    const int32_t w = num::rndClamp(widthMM * 10000), h = num::rndClamp(heightMM * 10000);
    if (w != G.PlatineWidth || h != G.PlatineHeight) {
        G.PlatineWidth = w;
        G.PlatineHeight = h;
        form.ResizeBoardView();
    }
    TBoard* board = CurrentBoard();
    if (board) {
        board->Name = name.trimmed();
        form.BoardsChanged();
    }
    if (G.InnerLayers && !innerLayers) {
        // Turning the inner layers off deletes everything on layers 5 and 6. The arrays count from
        // 0, so these layers are entries 4 and 5 there. The selector still holds addresses of the
        // deleted elements and must be marked outdated.
        G.Objekte.DeleteIf([](const TObjekt& o) { return o.Layer == 5 || o.Layer == 6; });
        G.AutoMasse[4] = G.AutoMasse[5] = 0;
        Panels().Selector.MarkOutdated();
        Panels().ComponentList.RebuildList();
    }
    // G.InnerLayers keeps its old value until here, because the deletion above depends on the
    // change from on to off.
    if (uint8_t(innerLayers) != G.InnerLayers) {
        G.InnerLayers = innerLayers;
        if (board)
            board->Platine.LayerVisible[4] = board->Platine.LayerVisible[5] = innerLayers;
        form.SetViewLayer(5);
        form.SetViewLayer(6);
        form.RepaintBoard();
    }
    form.ShowInnerLayerControls();
    G.Modified = 1;
}

void ShowPropertiesPanel(TForm1& form, bool show)
{
    ShowSidePanel(form, QStringLiteral("P_Eigenschaften"), Panels().Properties.DockContent(), show);
    CheckActions(form, {"TB_Eigenschaften", "Eigenschaften2"}, show);
    form.RefreshPropertiesPanel();
}

void ShowComponentList(TForm1& form, bool show)
{
    // The list is rebuilt only on showing, after Shown is set; hiding leaves its contents as they
    // are.
    TComponentListPanel& list = Panels().ComponentList;
    ShowSidePanel(form, QStringLiteral("P_Bauteile"), list.DockContent(), show);
    list.Shown = show;
    CheckActions(form, {"TB_Bauteile", "Bauteile1"}, show);
    if (show) {
        list.RebuildList();
        form.UpdateCommandStates();
    }
}

// Must run before the change, so that the undo step holds the former state. ExternalUpdate is 1
// only within this scope.
void PropertiesBeforeChange(TForm1& form)
{
    TPropertiesPanel& properties = Panels().Properties;
    const pf::ScopedValue busy(properties.ExternalUpdate, 1);
    form.SaveUndoStep();
    form.UpdateCommandStates();
}

// The inner block ends ExternalUpdate before the board view is updated. The Ctrl key is read at
// the moment of the call.
void PropertiesRefresh(TForm1& form)
{
    TPropertiesPanel& properties = Panels().Properties;
    {
        const pf::ScopedValue busy(properties.ExternalUpdate, 1);
        if (TBoardEditing* editing = BoardEditing(form))
            editing->ShowSelectionInToolPanel(QGuiApplication::keyboardModifiers() & Qt::ControlModifier);
    }
    form.UpdateBoardView();
}

int EditComponentOnBoard(TForm1& form, int16_t component)
{
    form.SelectStandardTool();
    // Taken before the dialog opens, since its work cannot be known beforehand; any result other
    // than OK drops the last step again.
    form.SaveUndoStep();
    TPanelAccess panels = Panels();
    panels.ComponentDialog.LoadComponent(G.Objekte, component);
    const int result = panels.ComponentDialog.ShowModal();
    if (result == TComponentDialog::ResultOk) {
        G.Modified = 1;
        panels.ComponentList.RebuildList();
    } else {
        // A break-up rebuilt the list itself and took its own undo step.
        DropLastUndo();
    }
    form.UpdateCommandStates();
    form.RepaintBoard();
    return result;
}

void EditComponentFromList(TForm1& form) { EditComponentOnBoard(form, Panels().ComponentList.CurrentComponent); }

void FitComponentListWidth(TForm1& form, int minimum)
{
    QWidget* host = Host(form, QStringLiteral("P_Bauteile"));
    if (!host)
        return;
    // Takes the larger of the list's own width and the minimum: 180 and 220 give 220. The host's
    // fixed width adds its margins, so with 4 on each side it becomes 228.
    const int width = std::max(int(Panels().ComponentList.GetOptBreite()), minimum);
    if (width == host->contentsRect().width())
        return;
    // The host is hidden while its width changes and then gets back its former state, so a closed
    // panel stays closed.
    const bool shown = !host->isHidden();
    host->hide();
    const QMargins m = host->contentsMargins();
    host->setFixedWidth(width + m.left() + m.right());
    host->setVisible(shown);
}

void PhotoViewChanged(TForm1& form, bool bottomChosen, bool switching)
{
    // Reflects only the horizontal position. It reads range and position when called, so it works
    // on the state after the repaint before it.
    auto mirror = [&form] {
        shared::TScrollBoxEx& box = *form.ScrollBoxEx1;
        const QPoint p = form.ScrollPosition();
        form.SetScrollPosition(QPoint(MirroredScrollPosition(box.Range().width(), p.x(), box.ClientWidth()), p.y()));
    };
    if (bottomChosen != bool(G.RealAnsichtUnten)) {
        G.RealAnsichtUnten = bottomChosen;
        form.RepaintBoard();
        mirror();
        form.RepaintBoard();
    } else {
        form.RepaintBoard();
    }
    // Switching with the bottom side chosen mirrors the position even when the side itself has not
    // changed.
    if (switching && bottomChosen) {
        mirror();
        form.RepaintBoard();
    }
    form.UpdateZoomRect();
}

void PhotoViewClosed(TForm1& form)
{
    form.SelectStandardTool();
    form.EraseOverlays();
    form.UpdateZoomRect();
}

namespace {

// Owned by the caller of AttachSidePanels, while the panels are children of the window, so either
// may go first. QPointers notice panels that went with the window; alive_ covers commands the
// window keeps after this object.
class TWiring : public TSidePanelWiring {
public:
    explicit TWiring(TForm1& form) : form_(&form)
    {
        drc_ = new TDRC_Dlg(&form);
        selector_ = new TSelector(&form);
        drcRaw_ = drc_;
        selectorRaw_ = selector_;
        // Panels that go with the window leave the services at once.
        QObject::connect(drc_, &QObject::destroyed, [raw = drcRaw_] { Unregister(raw, nullptr); });
        QObject::connect(selector_, &QObject::destroyed, [raw = selectorRaw_] { Unregister(nullptr, raw); });
        // Reads, changes and writes back the whole set, so the other services stay. A
        // SelectionChanged already set is kept.
        TPanelServices services = GetPanelServices();
        services.Drc = drc_;
        services.Selector = selector_;
        if (!services.SelectionChanged)
            services.SelectionChanged = [&form] { form.UpdateCommandStates(); };
        SetPanelServices(services);

        drc_->OnRepaint = [&form] { form.RepaintBoard(); };
        // The handler toggles, so a hide request from the visible panel closes it and also
        // unchecks its commands.
        drc_->OnHide = [this] { TB_DRCClick(); };
        drc_->ViewClientSize = [&form] {
            return QSize(form.ScrollBoxEx1->ClientWidth(), form.ScrollBoxEx1->ClientHeight());
        };
        selector_->OnSelect = [this] { SelectorAutoZoom(); };
        selector_->OnUpdateBoard = [&form] { form.UpdateBoardView(); };

        for (const char* name : {"TB_DRC", "DRCCheck1"})
            form.SetCommand(QString::fromLatin1(name), Guarded([this] { TB_DRCClick(); }));
        for (const char* name : {"TB_Selector", "Selector1"})
            form.SetCommand(QString::fromLatin1(name), Guarded([this] { TB_SelectorClick(); }));
        for (const char* name : {"TB_Eigenschaften", "Eigenschaften2"})
            form.SetCommand(QString::fromLatin1(name), Guarded([this] { TB_EigenschaftenClick(); }));
        form.SetCommand(QStringLiteral("Eigenschaften1"), Guarded([this] { Eigenschaften1Click(); }));
        for (const char* name : {"TB_Bauteile", "Bauteile1"})
            form.SetCommand(QString::fromLatin1(name), Guarded([this] { TB_BauteileClick(); }));
        for (const char* name : {"Platinengrsse1", "Platineeinrichten1"})
            form.SetCommand(QString::fromLatin1(name), Guarded([this] { BoardProperties(); }));
        // Runs at each board switch, and once right below for the board that is already open.
        form.BoardSwitchHooks.push_back(Guarded([this] { ConnectDrcPanel(); }));
        ConnectDrcPanel();
        // The selector's settings were read before it existed.
        selector_->LoadSettings();
        form.UpdateCommandStates();
    }

    // Unregistering comes first, so the services hold no pointer to a panel being deleted. A panel
    // that went with the window has a null QPointer, and deleting null does nothing.
    ~TWiring() override
    {
        Unregister(drcRaw_, selectorRaw_);
        delete drc_.data();
        delete selector_.data();
    }

    TDRC_Dlg& Drc() override { return *drc_; }
    TSelector& Selector() override { return *selector_; }

    void TB_DRCClick() override
    {
        const bool shown = ToggleSidePanel(*form_, QStringLiteral("P_DRC"), drc_->Panel1);
        drc_->UpdateUnits();
        // Clears the error list, so opening and closing the panel both leave it empty.
        ConnectDrcPanel();
        CheckActions(*form_, {"TB_DRC", "DRCCheck1"}, shown);
        form_->RepaintBoard();
    }

    void TB_SelectorClick() override
    {
        const bool shown = ToggleSidePanel(*form_, QStringLiteral("P_Selector"), selector_->Panel1);
        // Built on each opening, because the board or the boxes may have changed while the panel
        // was closed.
        if (shown)
            selector_->BuildTree();
        CheckActions(*form_, {"TB_Selector", "Selector1"}, shown);
    }

    void TB_EigenschaftenClick() override
    {
        ShowPropertiesPanel(*form_, !SidePanelVisible(*form_, QStringLiteral("P_Eigenschaften")));
    }

    // Unlike the toggle, this never closes the panel: one already open is only flashed.
    void Eigenschaften1Click() override
    {
        if (!SidePanelVisible(*form_, QStringLiteral("P_Eigenschaften")))
            TB_EigenschaftenClick();
        FlashPanel(Host(*form_, QStringLiteral("P_Eigenschaften")));
    }

    void TB_BauteileClick() override
    {
        ShowComponentList(*form_, !SidePanelVisible(*form_, QStringLiteral("P_Bauteile")));
    }

    // The errors are cleared before the list is set, as they describe the elements checked before.
    void ConnectDrcPanel()
    {
        drc_->ClearErrors();
        drc_->SetObjektList(&G.Objekte);
        drc_->OnErrorDblClick = [this] { ZoomToDrcError(); };
        if (form_)
            form_->InvalidateBoardView();
    }

    void ZoomToDrcError() override
    {
        // The selection is dropped even when no error has the focus. The zoom is mirrored only
        // while the photo view is on and shows the bottom; an area too small to zoom to leaves the
        // view as it is.
        for (TObjekt* o : G.Objekte)
            o->Selected = 0;
        const TDrcError* e = drc_->FocusedError();
        if (!e)
            return;
        const TDrcErrorZoom z =
            DrcErrorZoom(e->Marker, G.PlatineWidth, G.PlatineHeight, form_->ScrollBoxEx1->ClientWidth(),
                         form_->ScrollBoxEx1->ClientHeight(), G.RealAnsichtOn && G.RealAnsichtUnten);
        if (z.Zoom)
            form_->SetZoom(z.Centre.x - 10, z.Centre.y - 10, z.Value);
        form_->RepaintBoard();
    }

    void SelectorAutoZoom() override
    {
        form_->ZoomToSelection(selector_->ZoomPercent());
        form_->UpdateCommandStates();
    }

    void BoardProperties()
    {
        // Empties the selection first, then shows the panel whatever its state was. The flash
        // comes last because it holds up the caller and should show the refreshed contents.
        for (int i = 0; i < G.Objekte.Count(); ++i)
            SetObjektSelected(i, 0, false);
        if (TBoardEditing* editing = BoardEditing(*form_))
            editing->ShowSelectionInToolPanel(false);
        QWidget* host =
            ShowSidePanel(*form_, QStringLiteral("P_Eigenschaften"), Panels().Properties.DockContent(), true);
        CheckActions(*form_, {"TB_Eigenschaften", "Eigenschaften2"}, true);
        form_->UpdateCommandStates();
        form_->RefreshPropertiesPanel();
        form_->UpdateBoardView();
        FlashPanel(host);
    }

private:
    static void Unregister(const TDrcPanel* drc, const TSelectorPanel* selector)
    {
        TPanelServices services = GetPanelServices();
        // Clears an entry only if it still names this panel, so one registered later by someone
        // else stays.
        if (drc && services.Drc == drc)
            services.Drc = nullptr;
        if (selector && services.Selector == selector)
            services.Selector = nullptr;
        SetPanelServices(services);
    }

    // The window may outlive this object: what it calls back then does nothing.
    std::function<void()> Guarded(std::function<void()> f) const
    {
        // The weak pointer expires when alive_ goes with this object, and f, which holds this, is
        // then no longer called.
        return [alive = std::weak_ptr<int>(alive_), f = std::move(f)] {
            if (alive.lock())
                f();
        };
    }

    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    QPointer<TForm1> form_;
    QPointer<TDRC_Dlg> drc_;
    QPointer<TSelector> selector_;
    // Unregister needs the address even after the panel is gone, when the QPointer has already
    // turned null.
    const TDrcPanel* drcRaw_ = nullptr;
    const TSelectorPanel* selectorRaw_ = nullptr;
};

}  // namespace

// The result must be kept as long as the panels are wanted: dropping it deletes both and turns the
// commands set here into no-ops.
std::unique_ptr<TSidePanelWiring> AttachSidePanels(TForm1& form) { return std::make_unique<TWiring>(form); }

}  // namespace plq
