#pragma once
// Attaches the properties panel, the component list (with the component-data
// export) and the component dialog to the main window: docks the two panels
// into their side panels, registers them in the panel services, and gives
// the commands "TB_Eigenschaften", "Eigenschaften2", "Eigenschaften1",
// "TB_Bauteile", "Bauteile1" and "Bauteil1" their handlers. The program keeps
// the returned object as long as the window.
#include <cstdint>
#include <functional>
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

    // Shows or hides a side panel (the toolbar and menu commands).
    virtual void ShowPropertiesPanel(bool on) = 0;
    virtual void ShowComponentList(bool on) = 0;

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

    // Opens the options dialog on its current-capacity page; set by whoever
    // attaches the options dialog.
    std::function<void()> OpenImaxSettings;
};

std::unique_ptr<TComponentPanels> AttachComponentPanels(TForm1& form);

// The attached panels, or nullptr before AttachComponentPanels and after
// the returned object is gone.
TComponentPanels* ComponentPanels();

}  // namespace plq
