#pragma once
// TEigenschaftenDlg: the properties panel of the board editor. It lists the
// kinds of the selected elements and shows one page for the chosen kind;
// every edit is written at once into all selected elements of that kind.
// With nothing selected it shows the board page. The values and the rules
// for mixed selections live in eigenschaften_core.h; this is the window.
#include "platiq/model/panel_services.h"
#include "platiq/panels/eigenschaften_core.h"

#include <QWidget>

#include <array>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QFrame;
class QSpinBox;
class QStackedWidget;
class QTabBar;
class QToolButton;

namespace plq {

class TPlqSpinEdit;

class TEigenschaftenDlg : public QWidget, public TPropertiesPanel {
    Q_OBJECT
public:
    explicit TEigenschaftenDlg(QWidget* parent = nullptr);

    // TPropertiesPanel
    QWidget* DockContent() override { return this; }
    void ShowSelection() override;
    void UpdateUnits() override;

    void LB1Select(int row);
    // The page shown; PageBoard with nothing selected.
    int CurrentPage() const;
    const TKindLists& KindLists() const { return kindLists_; }

    // Fired after an edit was applied (the main window refreshes its tool
    // panel), by the board page, once before an edit changes elements (undo
    // snapshot), and by the current-capacity button.
    std::function<void()> OnChanged;
    std::function<void()> OnBoardChanged;
    std::function<void()> OnBeforeChange;
    std::function<void()> OnImaxSettings;
    // After a component label changed through the text page.
    std::function<void()> OnComponentsChanged;
    // The current-capacity settings (copper in µm, rise in °C).
    std::function<std::pair<int32_t, int32_t>()> ImaxValues;
    QTabBar* BoardTabs = nullptr;
    uint8_t Busy = 0;
    // Docked in the main window: ShowSelection does nothing while hidden.
    bool OnlyWhileShown = false;

    // Controls of the frame.
    QWidget* P_Multi;
    QLabel* Panel2;
    QListWidget* LB1;
    QLabel* L_Typ;
    QStackedWidget* Notebook;
    // Pad page.
    QLabel* Label1;
    TPlqSpinEdit* SE_LA_X;
    TPlqSpinEdit* SE_LA_Y;
    TPlqSpinEdit* SE_Aussen;
    TPlqSpinEdit* SE_Innen;
    QLabel* Label26;
    QToolButton* SB_LAForm;
    QCheckBox* CB_Via;
    QCheckBox* CB_ThermalPad;
    QWidget* Panel_TH;
    QRadioButton* RB_LA_LayerEqual;
    QRadioButton* RB_LA_LayerIndividual;
    QLabel* Label31;
    QWidget* P_Positions;
    QLabel* Image2;
    std::array<QToolButton*, 8> SB_TH{};
    QLabel* Label27;
    QSpinBox* TB_ThermalWidth;
    QLabel* L_THWidth;
    // SMD page.
    QLabel* Label13;
    TPlqSpinEdit* SE_SMD_X;
    TPlqSpinEdit* SE_SMD_Y;
    TPlqSpinEdit* SE_SMDPad_X;
    TPlqSpinEdit* SE_SMDPad_Y;
    QCheckBox* CB_SMD_ThermalPad;
    QWidget* Panel_SMD_TH;
    QLabel* Image3;
    std::array<QToolButton*, 8> SB_SMD_TH{};
    QLabel* Label28;
    QSpinBox* TB_SMD_ThermalWidth;
    QLabel* L_SMD_THWidth;
    // Track page.
    TPlqSpinEdit* SE_Breite1;
    QToolButton* SB_StartFlat;
    QToolButton* SB_EndFlat;
    QLabel* L_Laenge;
    QLabel* L_KnotenAnz;
    QLabel* L_IMax;
    QToolButton* SB_Imax;
    QCheckBox* CB_TrackSperrflaeche;
    // Zone page.
    TPlqSpinEdit* SE_Breite2;
    QCheckBox* CB_Hatch;
    QRadioButton* RB_Aussenlinie;
    QRadioButton* RB_HatchRaster;
    TPlqSpinEdit* SE_HatchRaster;
    QLabel* L_KnotenAnz2;
    QCheckBox* CB_Sperrflaeche;
    QCheckBox* CB_NurLoetstopp;
    // Text page.
    QLineEdit* E_Text;
    TPlqSpinEdit* SE_Hoehe;
    QLabel* L_Textstaerke;
    QSpinBox* SE_Winkel;
    QCheckBox* CB_Horz;
    QCheckBox* CB_Vert;
    std::array<QRadioButton*, 3> RB_Stil{};    // Eng, Normal, Weit
    std::array<QRadioButton*, 3> RB_Staerke{};  // Duenn, Normal, Dick
    QCheckBox* CB_TextSperrflaeche;
    // Ring page.
    TPlqSpinEdit* SE_Ring_X;
    TPlqSpinEdit* SE_Ring_Y;
    TPlqSpinEdit* SE_Breite3;
    TPlqSpinEdit* SE_Durchmesser;
    TPlqSpinEdit* SE_StartWinkel;
    TPlqSpinEdit* SE_StopWinkel;
    QCheckBox* CB_RingSperrflaeche;
    QCheckBox* CB_Fuellung;
    QLabel* L_Fuellung;
    // Board page.
    TPlqSpinEdit* SE_BoardX;
    TPlqSpinEdit* SE_BoardY;
    QLabel* L_CM2;
    QLineEdit* E_Board;
    QCheckBox* CB_InnerLayer;

    // The pages' fill and apply.
    void ShowPadPage();
    void ApplyPadPage();
    void ShowSmdPage();
    void ApplySmdPage();
    void ShowTrackPage();
    void ApplyTrackPage();
    void ShowZonePage();
    void ApplyZonePage();
    void ShowTextPage();
    void ApplyTextPage();
    void ShowRingPage();
    void ApplyRingPage();
    void ShowBoardPage();
    // The board page's change: asks before inner-layer elements would go.
    void SE_BoardXEditChange();

private:
    void Translate();
    void BuildPadPage();
    void BuildSmdPage();
    void BuildTrackPage();
    void BuildZonePage();
    void BuildTextPage();
    void BuildRingPage();
    void BuildBoardPage();
    TPlqSpinEdit* Spin(QWidget* parent, const char* name, float min, float max, int decimals, bool unit = true);
    // Wires a spin edit: undo snapshot before its first change, `apply` on
    // every change unless it still stands for several values.
    void OnSpinChange(TPlqSpinEdit* e, const std::function<void()>& apply);
    void Changed();
    void Before();
    // The eight spoke buttons round the pad picture (a double click on the
    // picture turns them all over); `apply` writes the page back.
    QFrame* BuildSpokePositions(QWidget* parent, const char* imageName, const char* buttonPrefix, bool smd,
                                std::array<QToolButton*, 8>& buttons, std::function<void()> apply);
    QSpinBox* ThermalWidthBox(QWidget* parent, const char* name);
    void ShowSpokeButtons(const std::array<QToolButton*, 8>& buttons, uint8_t bits);
    uint8_t SpokeBits(const std::array<QToolButton*, 8>& buttons) const;
    void ShowTextStrokeWidth();
    void UpdateZoneControls();
    void ShowFlatButton(QToolButton* b, std::optional<bool> flat, bool start);
    std::pair<int32_t, int32_t> Imax() const;
    bool ListsStillValid() const;

    TKindLists kindLists_;
    std::vector<int> lineKinds_;
    TPadPage pad_;
    TSmdPage smd_;
    bool innerLayers_ = false;
};

}  // namespace plq
