#pragma once
// Attaches the properties panel, the component list (with the component-data
// export) and the component dialog to the main window: registers them in the
// panel services (the side-panel layout docks and toggles them), and gives
// them their receivers: the properties panel's changes, the board page, the
// component list's double click and width, and what a double click on an
// element of the board opens. The program keeps the returned object as long
// as the window.
#include <cstdint>
#include <memory>

namespace plq {

class TForm1;
class TEigenschaftenDlg;
class TBTList;
class TBezWertDlg;
struct TObjekt;

class TComponentPanels {
public:
    virtual ~TComponentPanels() = default;

    virtual TEigenschaftenDlg& Properties() = 0;
    virtual TBTList& ComponentList() = 0;
    virtual TBezWertDlg& ComponentDialog() = 0;

    // What a double click on an element opens: the component dialog for a
    // component's element, else the properties panel on the element's page.
    // The element is selected first (with its companions).
    virtual void EditElement(TObjekt& element) = 0;
    // The properties panel, shown, on the page of the element's kind.
    virtual void ShowPropertiesOf(const TObjekt& element) = 0;
    // The component dialog for a component of the current board (0: the
    // selection's), with its own undo step: OK keeps the changes, Cancel
    // restores the board. Returns the modal result.
    virtual int EditComponent(int16_t id) = 0;
};

std::unique_ptr<TComponentPanels> AttachComponentPanels(TForm1& form);

// The attached panels, or nullptr before AttachComponentPanels and after
// the returned object is gone.
TComponentPanels* ComponentPanels();

}  // namespace plq
