#pragma once
// The autorouter in the main window: AttachAutoRouter creates the panel,
// registers it in the panel services, gives the tool panel a host for tool
// options ("ToolOptionsHost") where the panel is docked while the autoroute
// tool's button is down, and offers the route and resolve commands with the
// search window drawn on the board view. The program keeps the returned
// object as long as the window.
#include "platiq/model/autoroute.h"
#include "platiq/model/autoroute_driver.h"

#include <QRect>

#include <memory>

class QWidget;

namespace plq {

class TAutoRouter;
class TForm1;

class TAutoRouterWiring {
public:
    virtual ~TAutoRouterWiring() = default;
    virtual TAutoRouter& Panel() = 0;
    virtual QWidget* ToolOptionsHost() = 0;
    // The autoroute tool's clicks on a highlighted rubber band or
    // autorouted track.
    virtual TRouteOutcome RouteSelectedConnection() = 0;
    virtual void ResolveAutoroute() = 0;
    // Draws a pass's search window on the board view in XOR; drawn again,
    // it is gone.
    virtual void ToggleSearchWindow(const TCellRect& cells) = 0;
};

std::unique_ptr<TAutoRouterWiring> AttachAutoRouter(TForm1& form);

// The search window of a pass in view pixels, from its cells: the lattice
// drawn without its offset, as a visual aid.
QRect SearchWindowPixels(const TCellRect& cells, double pitch);

}  // namespace plq
