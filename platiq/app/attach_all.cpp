/*
 * Runs the attach functions on the main window in a fixed order and bundles the wirings that need
 * an owner into one object. Callers hold that object through an abstract base, whose virtual
 * destructor is the way to release the wirings. The print, CAM, Gerber import and grid calls leave
 * nothing to hold here, so destruction does not touch them.
 */
#include "platiq/app/attach_all.h"

#include "platiq/cam/ui/cam_commands.h"
#include "platiq/cam/ui/gerber_import_commands.h"
#include "platiq/cam/ui/print_commands.h"
#include "platiq/editor/form1.h"
#include "platiq/panels/autorouter_wiring.h"
#include "platiq/panels/component_panels.h"
#include "platiq/panels/dialog_wiring.h"
#include "platiq/panels/generator_wiring.h"
#include "platiq/panels/grid_wiring.h"
#include "platiq/panels/side_panels.h"

namespace plq {

namespace {

class TAll : public TAttachedCommands {
public:
    explicit TAll(TForm1& form)
    {
        AttachPrintCommands(form);
        AttachCamCommands(form);
        AttachGerberImport(form);
        dialogs_ = AttachDialogs(form);
        generators_ = AttachGenerators(form);
        componentPanels_ = AttachComponentPanels(form);
        sidePanels_ = AttachSidePanels(form);
        AttachGridAndPhotoView(form);
        autoRouter_ = AttachAutoRouter(form);
    }
    ~TAll() override
    {
        // Taken back in the reverse order of attaching.
        autoRouter_.reset();
        sidePanels_.reset();
        componentPanels_.reset();
        generators_.reset();
        dialogs_.reset();
    }

private:
    // Declared in the order of attaching: if a later attach call throws in the constructor, the
    // destructor body does not run and the members already set still go in reverse order.
    std::unique_ptr<TDialogWiring> dialogs_;
    std::unique_ptr<TGeneratorWiring> generators_;
    std::unique_ptr<TComponentPanels> componentPanels_;
    std::unique_ptr<TSidePanelWiring> sidePanels_;
    std::unique_ptr<TAutoRouterWiring> autoRouter_;
};

}  // namespace

std::unique_ptr<TAttachedCommands> AttachAll(TForm1& form) { return std::make_unique<TAll>(form); }

}  // namespace plq
