#pragma once
// The side panels at the main window's right edge and the callbacks through
// which the docked panels act on the board.
//
// The hosts lie from the right edge leftwards: P_Makro, P_DRC,
// P_Eigenschaften, P_Bauteile, P_Selector. The window's layout keeps that
// order whichever of them are shown, so a panel shown again returns to its
// own place. A panel form's content is moved into its host when first shown.
//
// AttachSidePanels creates the design-rule-check panel and the selector,
// registers them in the panel services and attaches the commands "TB_DRC",
// "DRCCheck1", "TB_Selector", "Selector1", the toggles of the properties
// panel ("TB_Eigenschaften", "Eigenschaften2", "Eigenschaften1") and of the
// component list ("TB_Bauteile", "Bauteile1"), which dock the content those
// panels offer (DockContent), and the board-properties commands
// "Platinengrsse1" and "Platineeinrichten1". The headers' close buttons use
// the same commands. The program keeps the returned object as long as the
// window.
#include "platiq/model/objekt.h"

#include <QString>

#include <memory>

class QVBoxLayout;
class QWidget;

namespace plq {

class TDRC_Dlg;
class TForm1;
class TSelector;

// The set-up of a panel form: the form hidden (it is never shown itself)
// and its content panel "Panel1" with a column layout, which is returned.
QVBoxLayout* BuildPanelForm(QWidget& form, const QString& name, const QString& caption);

// Moves `content` into the host panel `host` (unless it is there already)
// and shows or hides the host; returns the host (nullptr when the window has
// none of that name).
QWidget* ShowSidePanel(TForm1& form, const QString& host, QWidget* content, bool show);
// Shows a hidden host, hides a shown one; returns whether it is shown now.
bool ToggleSidePanel(TForm1& form, const QString& host, QWidget* content);
bool SidePanelVisible(const TForm1& form, const QString& host);
// Three grey flashes of the panel, so that the eye finds it.
void FlashPanel(QWidget* panel);

// Zoom to a design-rule error: the error's rectangle grown by twice its
// width on every side, clipped to the board; none when that is under 0.5 mm
// either way. `centre` is in the zoom routine's convention: x from the
// board's left edge, y downwards from its top edge.
struct TDrcErrorZoom {
    bool Zoom = false;
    double Value = 0;
    TPoint Centre;
};
TDrcErrorZoom DrcErrorZoom(const TRect& marker, int32_t boardWidth, int32_t boardHeight, int clientWidth,
                           int clientHeight, bool mirrored);

// The horizontal scroll position that shows the same board area after the
// photo view turned to the other side.
int MirroredScrollPosition(int range, int position, int clientWidth);

// The board page of the properties panel changed: board size (mm), name and
// inner layers. Turning the inner layers off deletes what lies on them.
void ApplyBoardProperties(TForm1& form, double widthMM, double heightMM, const QString& name, bool innerLayers);

// Shows or hides the properties panel (docking its content when first
// shown) and ticks its commands; shown, it shows the selection.
void ShowPropertiesPanel(TForm1& form, bool show);
// The same for the component list, which is rebuilt when shown.
void ShowComponentList(TForm1& form, bool show);
// Receivers of the properties panel: before it changes elements (an undo
// step), and after it changed them (the tool panel shows the selection's
// values, the properties panel is not asked to show them meanwhile).
void PropertiesBeforeChange(TForm1& form);
void PropertiesRefresh(TForm1& form);
// The component dialog for a component of the current board (0: the
// selection's), in the standard tool, with its own undo step: anything but
// OK drops the step again (Cancel has restored the board). Returns the
// modal result.
int EditComponentOnBoard(TForm1& form, int16_t component);
// Receiver of the component list: edits its current component.
void EditComponentFromList(TForm1& form);
// Receiver of the component list: the panel takes the list's best width, at
// least `minimum` pixels.
void FitComponentListWidth(TForm1& form, int minimum = 120);
// Receiver of the photo-view panel: the side chosen (bottom or top) is
// shown, the horizontal scroll position mirrored so that the same board area
// stays in view; `switching` while the photo view is being turned on or off.
void PhotoViewChanged(TForm1& form, bool bottomChosen, bool switching);
// Receiver of the photo-view panel's closing: back to the standard tool.
void PhotoViewClosed(TForm1& form);

class TSidePanelWiring {
public:
    virtual ~TSidePanelWiring() = default;
    virtual TDRC_Dlg& Drc() = 0;
    virtual TSelector& Selector() = 0;
    virtual void TB_DRCClick() = 0;
    virtual void TB_SelectorClick() = 0;
    virtual void TB_EigenschaftenClick() = 0;
    virtual void Eigenschaften1Click() = 0;
    virtual void TB_BauteileClick() = 0;
    virtual void ZoomToDrcError() = 0;
    virtual void SelectorAutoZoom() = 0;
};

std::unique_ptr<TSidePanelWiring> AttachSidePanels(TForm1& form);

}  // namespace plq
