#pragma once
// What the document model and the main window call of the side panels and
// dialogs (properties, selector, component list, design-rule check, template
// dialog, autorouter panel, progress window and the small modal dialogs).
// The panels register themselves when they are created; until then every
// service here does nothing, so the model works without any window.
#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>

class QWidget;

namespace plq {

class TObjektList;
struct TObjekt;
struct TPlatine;

// The properties panel.
class TPropertiesPanel {
public:
    virtual ~TPropertiesPanel() = default;
    // Sorts the selected elements into the panel's kind lists and shows their
    // values (the board page when nothing is selected).
    virtual void ShowSelection() {}
    // Switches the length fields after the program-wide unit changed.
    virtual void UpdateUnits() {}
    // Set by the window around its own refreshes and by the panel while it
    // changes elements: the window then does not ask for ShowSelection.
    uint8_t ExternalUpdate = 0;
    // The panel's content, which the window docks at its right edge.
    virtual QWidget* DockContent() { return nullptr; }
};

// The selector panel.
class TSelectorPanel {
public:
    virtual ~TSelectorPanel() = default;
    // The tree turns grey and is rebuilt when next used.
    virtual void MarkOutdated() {}
    virtual void BuildTree() {}
    virtual void LoadSettings() {}
    virtual void SaveSettings() {}
    // Set while the board's selection was made in the selector tree.
    uint8_t SelectionShown = 0;
};

// The component list panel.
class TComponentListPanel {
public:
    virtual ~TComponentListPanel() = default;
    // Rebuilds its rows from the components of the current board while shown.
    virtual void RebuildList() {}
    virtual void ClearGridSelection() {}
    virtual void SelectComponentRow(int16_t /*component*/) {}
    // Optimal width in pixels.
    virtual int32_t GetOptBreite() { return 0; }
    virtual void LoadSettings() {}
    virtual void SaveSettings() {}
    // The panel's content, which the window docks at its right edge.
    virtual QWidget* DockContent() { return nullptr; }
    uint8_t Shown = 0;
    int16_t CurrentComponent = 0;
};

// The modal component dialog.
class TComponentDialog {
public:
    // Modal results.
    static constexpr int ResultOk = 1;
    static constexpr int ResultCancel = 2;
    static constexpr int ResultBreakUp = 5;

    virtual ~TComponentDialog() = default;
    // Takes the board's selected elements, a preview list's elements, or all
    // elements of `component` (when not 0); keeps a copy for Cancel. The
    // break-up is offered for a component found on the board.
    virtual void LoadComponent(TObjektList& /*list*/, int32_t /*component*/) {}
    // Offers the break-up or not, after LoadComponent (the caller knows
    // whether the component existed before it was shown).
    virtual void EnableBreakUp(bool /*on*/) {}
    // Ticks the two visible boxes (after LoadComponent).
    virtual void SetLabelsVisible(bool /*id*/, bool /*value*/) {}
    // The modal result (ResultOk, ResultCancel, ResultBreakUp).
    virtual int ShowModal() { return 0; }
    virtual void StoreTexts() {}
    // Whether both labels lie within 1000 units of their standard places;
    // with apply set they are moved there.
    virtual bool AlignTexts(bool /*apply*/) { return true; }
    uint8_t MultiComponent = 0;
    TObjekt* IdText = nullptr;
    TObjekt* ValueText = nullptr;
    int16_t FoundComponent = 0;
};

// The design-rule-check panel.
class TDrcPanel {
public:
    virtual ~TDrcPanel() = default;
    virtual void SetObjektList(TObjektList* /*list*/) {}
    virtual void ClearErrors() {}
    // Paints the markers of the chosen errors on the visible part of the
    // board view (its top left pixel is the scroll position).
    virtual void DrawErrorMarkers(QImage& /*view*/) {}
    virtual void UpdateUnits() {}
    virtual void SaveSettings() {}
};

// One side's values of the template dialog.
struct TTemplateSide {
    uint8_t Shown = 0;
    QString File;
    int32_t Dpi = 600;
    int32_t OffsetX = 0;  // 0.1 mm
    int32_t OffsetY = 0;  // 0.1 mm; positive moves the template down
    uint32_t Color = 0x00FF00;
};

// The template dialog, which holds the current board's two template pictures.
// Sides are 1 (top) and 2 (bottom).
class TTemplateDialog {
public:
    virtual ~TTemplateDialog() = default;
    // Loads the picture of a side; a failure leaves the side without one.
    virtual void DateiLaden(int /*side*/, const QString& /*path*/) {}
    virtual void RemoveTemplate(int /*side*/) {}
    virtual void UpdateControls() {}
    // The values the dialog shows for a side; false while there is no dialog,
    // and the board record then keeps its own values.
    virtual bool GetSide(int /*side*/, TTemplateSide& /*out*/) const { return false; }
    virtual void SetSide(int /*side*/, const TTemplateSide& /*values*/) {}
    // The picture of a side; null when the side has none (the print dialog
    // prints it under the copper).
    virtual QImage Bitmap(int /*side*/) const { return {}; }
};

// The autorouter panel.
class TAutoRouterPanel {
public:
    virtual ~TAutoRouterPanel() = default;
    virtual void DockPanel() {}
    virtual void UndockPanel() {}
    virtual void UpdateUnits() {}
    virtual void ShowStatus(const QString& /*text*/) {}
    virtual void ShowRouteGrid() {}
    // Routing pitch in board units.
    virtual double GetRouteGrid() { return 0; }
    virtual void SaveSettings() {}
};

// The generic progress window: two text lines and a bar between them.
class TProgressWindow {
public:
    virtual ~TProgressWindow() = default;
    virtual void ShowProgress(const QString& /*top*/, const QString& /*bottom*/, int /*maximum*/, int /*position*/) {}
    virtual void HideProgress() {}
    // Escape was pressed since the window was shown (a long operation polls
    // this between steps and stops).
    virtual bool EscapePressed() { return false; }
};

// The value-entry dialog.
class TValueEntryDialog {
public:
    virtual ~TValueEntryDialog() = default;
    // Shows the dialog modally and returns its modal result (1 on OK, with
    // the number in `value`).
    virtual int AskValue(const QString& /*caption*/, double /*start*/, double /*minimum*/, double /*maximum*/,
                         double& /*value*/)
    {
        return 0;
    }
};

// The new-board dialog.
class TNewBoardDialog {
public:
    virtual ~TNewBoardDialog() = default;
    // True when the user confirmed.
    virtual bool ShowModal() { return false; }
    virtual QString BoardName() const { return {}; }
    // Working-area width and height in board units.
    virtual void GetWorkArea(int32_t& /*width*/, int32_t& /*height*/) const {}
    // Adds the outline to the current board and sets the zero point.
    virtual void AddBoardOutline() {}
};

// The generators: special shapes and the footprint wizard append their new
// elements to a list the caller owns.
class TShapeGenerators {
public:
    virtual ~TShapeGenerators() = default;
    virtual void BuildShape(TObjektList& /*list*/) {}
    virtual void BuildPads(TObjektList& /*list*/) {}
    // Shows the special-shape dialog modally with its own preview; true on
    // OK. `viewClient` is the board view's client size, for FitZoom.
    virtual bool ShowSpecialShapes(QSize /*viewClient*/) { return false; }
    // Pixels per board unit at which the last confirmed shape fits the view.
    virtual double SpecialShapeFitZoom() const { return 0; }
};

struct TPanelServices {
    TPropertiesPanel* Properties = nullptr;
    TSelectorPanel* Selector = nullptr;
    TComponentListPanel* ComponentList = nullptr;
    TComponentDialog* ComponentDialog = nullptr;
    TDrcPanel* Drc = nullptr;
    TTemplateDialog* Templates = nullptr;
    TAutoRouterPanel* AutoRouter = nullptr;
    TProgressWindow* Progress = nullptr;
    TValueEntryDialog* ValueEntry = nullptr;
    TNewBoardDialog* NewBoard = nullptr;
    TShapeGenerators* Generators = nullptr;
    // Fired by the selector and the component list after the user changed
    // the board selection through them.
    std::function<void()> SelectionChanged;
    // Opens the settings dialog on a page (the properties panel's current
    // parameters open page 5).
    std::function<void(int page)> OpenOptions;
};

// The registered services; every pointer is valid, a missing panel is
// replaced by one that does nothing.
struct TPanelAccess {
    TPropertiesPanel& Properties;
    TSelectorPanel& Selector;
    TComponentListPanel& ComponentList;
    TComponentDialog& ComponentDialog;
    TDrcPanel& Drc;
    TTemplateDialog& Templates;
    TAutoRouterPanel& AutoRouter;
    TProgressWindow& Progress;
    TValueEntryDialog& ValueEntry;
    TNewBoardDialog& NewBoard;
    TShapeGenerators& Generators;
    void SelectionChanged() const;
};

TPanelAccess Panels();
// Registers the panels (nullptr entries fall back to the do-nothing ones).
void SetPanelServices(const TPanelServices& services);
const TPanelServices& GetPanelServices();

}  // namespace plq
