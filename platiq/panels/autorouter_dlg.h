#pragma once
// TAutoRouter ("Autorouter"): the settings of the autorouter (track width,
// minimum clearance, whether the lattice follows the board grid), the
// routing grid that results, and the status line and progress bar of a run.
// The main window docks its Panel1 among the tool options while the
// autoroute tool is active; the form itself is never shown.
#include "platiq/model/autoroute_driver.h"
#include "platiq/model/panel_services.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QProgressBar;
class QToolButton;

namespace plq {

class TPlqSpinEdit;

class TAutoRouter : public QWidget, public TAutoRouterPanel {
    Q_OBJECT
public:
    static constexpr int HelpTopic = 25;

    // Reads the settings of G.SettingsIni and takes the language of G.Language.
    explicit TAutoRouter(QWidget* parent = nullptr);
    ~TAutoRouter() override;

    // TAutoRouterPanel
    void DockPanel() override;
    void UndockPanel() override;
    void UpdateUnits() override;
    void ShowStatus(const QString& text) override;
    void ShowRouteGrid() override;
    double GetRouteGrid() override;
    void SaveSettings() override;

    void LoadSettings();
    void Translate();
    // The settings a route takes now.
    TRouteSettings Settings();

    // Routes the selected connection with the panel's settings: the window
    // waits (Escape stops the wave), the status line and the progress bar
    // follow the run. `toggleWindow` draws the search window of a pass on
    // the board and removes it again (drawn twice).
    TRouteOutcome RouteSelected(const std::function<void(const TCellRect&)>& toggleWindow = {});
    // Takes the selected autorouted track back; false when there is none.
    bool ResolveSelected();

    // The host panel of the tool options; DockPanel moves Panel1 there.
    QWidget* ToolOptionsHost = nullptr;
    std::function<void()> OnClose;
    std::function<void(int topic)> OnHelpRequest;

    QWidget* Panel1;
    QLabel* Label1;
    TPlqSpinEdit* SE_AutoWidth;
    QLabel* Label2;
    TPlqSpinEdit* SE_AutoAbstand;
    QCheckBox* CB_Raster;
    QLabel* Label3;
    QLabel* L_Raster;
    QLabel* Label4;
    QProgressBar* Progress1;
    QToolButton* SB_Help;
    QToolButton* SB_Close;

protected:
    // Panel1 docked in the window goes when the window goes first.
    QPointer<QWidget> panelAlive_;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};

}  // namespace plq
