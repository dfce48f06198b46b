/*
 * Ties the autorouter panel to the main window: it inserts a host among the tools, docks the panel
 * while the tool's button is down and serves the form's route and resolve callbacks. A route goes
 * from the form through this object to the panel, which calls back to draw and remove search
 * windows on the board view; afterwards the view and the command states are refreshed. The lattice
 * pitch is stored at the start of a run for that drawing. On destruction the callbacks and the
 * service entry are withdrawn, provided the form is still there and the entry is still this panel.
 */
#include "platiq/panels/autorouter_wiring.h"

#include "platform/canvas.h"
#include "platform/numeric.h"
#include "platform/ui/help.h"
#include "platiq/editor/board_view.h"
#include "platiq/editor/form1.h"
#include "platiq/model/panel_services.h"
#include "platiq/model/view_state.h"
#include "platiq/panels/autorouter_dlg.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace plq {

QRect SearchWindowPixels(const TCellRect& cells, double pitch)
{
    const TViewMapping m = SetBoardViewMapping();
    // Cell rows count downwards while board y grows upwards, hence the minus sign.
    auto at = [&](int32_t i, int32_t j) {
        return LogicalToDevice(m, {num::rndClamp(i * pitch), num::rndClamp(-j * pitch)});
    };
    const TPoint a = at(cells.Left, cells.Top), b = at(cells.Right, cells.Bottom);
    // The corners are sorted because the view mapping may swap left and right or top and bottom.
    // This QRect form includes both corner points.
    return QRect(QPoint(std::min(a.x, b.x), std::min(a.y, b.y)), QPoint(std::max(a.x, b.x), std::max(a.y, b.y)));
}

namespace {

class Wiring : public TAutoRouterWiring {
public:
    explicit Wiring(TForm1& form) : form_(form), formAlive_(&form), panel_(std::make_unique<TAutoRouter>())
    {
        // The host of the tool options, among the tools above the thumbnail.
        host_ = new QWidget;
        host_->setObjectName(QStringLiteral("ToolOptionsHost"));
        auto* column = new QVBoxLayout(host_);
        column->setContentsMargins(0, 0, 0, 0);
        host_->hide();
        QWidget* tools = form.Tool_ScrollBox ? form.Tool_ScrollBox->widget() : nullptr;
        auto* layout = tools ? qobject_cast<QVBoxLayout*>(tools->layout()) : nullptr;
        if (layout) {
            // The host goes in front of the last spacer, so the stretch stays below it: with 5
            // items and the spacer at index 4 it is inserted at 4. Without a spacer it goes to the
            // end.
            int at = layout->count();
            for (int k = layout->count() - 1; k >= 0; --k)
                if (layout->itemAt(k)->spacerItem()) {
                    at = k;
                    break;
                }
            layout->insertWidget(at, host_);
        } else {
            // With no tool layout to take it, the host still needs a parent that owns it and keeps
            // it from becoming a window of its own.
            host_->setParent(&form);
        }
        panel_->ToolOptionsHost = host_;
        // Closing selects the standard tool and does not undock here, since docking follows the
        // state of the tool's button.
        panel_->OnClose = [this] {
            form_.SelectStandardTool();
            form_.EraseOverlays();
        };
        panel_->OnHelpRequest = [this](int topic) {
            pf::ui::ShowHelpPage(&form_, QStringLiteral("Platiq"), QString::number(topic), G.Language);
        };
        // Docked while the tool's button is down, whoever presses it.
        if (QAction* tool = form.Action(QStringLiteral("SB_AutoRoute"))) {
            QObject::connect(tool, &QAction::toggled, host_, [this](bool on) {
                if (on) {
                    panel_->DockPanel();
                    host_->show();
                } else {
                    host_->hide();
                    panel_->UndockPanel();
                }
                // Measured last, when the host already has its new visibility.
                FitToolPanel();
            });
        }
        // The services are read, changed in one entry and written back whole, so that the other
        // panels' entries survive.
        TPanelServices services = GetPanelServices();
        services.AutoRouter = panel_.get();
        SetPanelServices(services);
        form.OnRouteConnection = [this] { RouteSelectedConnection(); };
        form.OnResolveAutoroute = [this] { ResolveAutoroute(); };
    }

    ~Wiring() override
    {
        // The reference form_ may outlive its window and cannot tell; only the guarded pointer
        // shows whether it may still be used.
        if (formAlive_) {
            form_.OnRouteConnection = nullptr;
            form_.OnResolveAutoroute = nullptr;
        }
        TPanelServices services = GetPanelServices();
        // Another panel may have been registered since, and its entry must stay.
        if (services.AutoRouter == panel_.get()) {
            services.AutoRouter = nullptr;
            SetPanelServices(services);
        }
        // The panel goes with its form, wherever it is docked.
        if (host_)
            panel_->UndockPanel();
    }

    TAutoRouter& Panel() override { return *panel_; }
    QWidget* ToolOptionsHost() override { return host_; }

    TRouteOutcome RouteSelectedConnection() override
    {
        form_.EraseOverlays();
        // Fixed for the whole run: a search window is erased by drawing it again, which works only
        // if both drawings hit the same pixels.
        pitch_ = panel_->GetRouteGrid();
        const TRouteOutcome outcome = panel_->RouteSelected([this](const TCellRect& r) { ToggleSearchWindow(r); });
        // Done after RouteSelected has returned, when its input guard is gone and can no longer
        // swallow the key.
        HandOnStoppingEscape();
        // The obstacle search cleared the highlight of the pads unseen.
        form_.InvalidateBoardView();
        form_.UpdateBoardView();
        form_.UpdateCommandStates();
        return outcome;
    }

    void ResolveAutoroute() override
    {
        if (panel_->ResolveSelected()) {
            form_.UpdateBoardView();
            form_.UpdateCommandStates();
        }
    }

    void ToggleSearchWindow(const TCellRect& cells) override
    {
        if (!form_.PaintBox1)
            return;
        // Before the first run no pitch is stored, so the panel's current grid is used.
        const QRect r = SearchWindowPixels(cells, pitch_ > 0 ? pitch_ : panel_->GetRouteGrid());
        pf::Canvas canvas(form_.PaintBox1->pixels());
        pf::Pen pen;
        // No outline is drawn, so the XOR mode acts on the fill alone. White 0xFFFFFF becomes
        // 0x00FFFF, and the second drawing turns it back into 0xFFFFFF.
        pen.style = pf::PenStyle::Clear;
        pen.mode = pf::PenMode::Xor;
        canvas.setPen(pen);
        pf::Brush brush;
        brush.color = 0xFF0000;  // blue
        canvas.setBrush(brush);
        // QRect's right and bottom are the last pixels inside, while the canvas rectangle ends
        // before its far edges, hence the + 1.
        canvas.rectangle(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
        form_.PaintBox1->present();
    }

private:
    // The run's input guard swallowed the Escape that stopped the wave; the
    // view's Escape key still has to see it (the key clears the flag instead
    // of leaving the tool), or the user's next Escape would be lost.
    void HandOnStoppingEscape()
    {
        if (!G.RouteEscaped)
            return;
        QWidget* focus = QApplication::focusWidget();
        QWidget* view = form_.Panel4;
        // With the focus outside the board view the key would go to some other control, so the
        // flag is cleared here directly.
        if (!focus || !view || (focus != view && !view->isAncestorOf(focus))) {
            G.RouteEscaped = 0;
            return;
        }
        // Posted events are delivered later from the event loop and deleted by Qt, so they must be
        // created with new.
        QCoreApplication::postEvent(focus, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        QCoreApplication::postEvent(focus, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
    }

    // The tool panel takes the width its content needs when its scroll box
    // is resized: let it measure again.
    void FitToolPanel()
    {
        if (QScrollArea* box = form_.Tool_ScrollBox) {
            // Old and new size are equal: the event only makes the scroll box's resize handling
            // run. It is sent synchronously and stays owned here, so a local object will do.
            QResizeEvent resize(box->size(), box->size());
            QCoreApplication::sendEvent(box, &resize);
        }
    }

    TForm1& form_;
    QPointer<TForm1> formAlive_;  // the window may close first
    std::unique_ptr<TAutoRouter> panel_;
    // Owned by the widget it was inserted into, so it can disappear before this object does.
    QPointer<QWidget> host_;
    // Zero means that no route has been started yet.
    double pitch_ = 0;
};

}  // namespace

std::unique_ptr<TAutoRouterWiring> AttachAutoRouter(TForm1& form) { return std::make_unique<Wiring>(form); }

}  // namespace plq
