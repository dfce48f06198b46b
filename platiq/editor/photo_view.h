#pragma once
// TRealAnsichtDlg ("Fotoansicht"): the options of the photo view on a thin
// panel. The form itself is never shown: while the photo view is on, its
// panel is docked at the top of the board-view area. Switching on takes the
// colour table (the user's table is kept aside by the colour schemes, so
// nothing else ever sees the photo colours as the user's) and switching off
// gives it back exactly.
#include "platiq/model/view_state.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QRadioButton;
class QToolButton;

namespace plq {

class TRealAnsichtDlg : public QWidget {
    Q_OBJECT
public:
    static constexpr int HelpTopic = 29;

    // Reads the section "RealAnsicht" of G.SettingsIni (when set) without
    // firing OnChanged.
    explicit TRealAnsichtDlg(QWidget* parent = nullptr);

    void SwitchOn(QWidget* dockTarget);
    void SwitchOff();
    bool Docked() const { return docked_; }
    void SaveSettings();
    // Photo colours into PhotoView and G.Colors by the options.
    void ApplyPhotoColors();
    void RB_K1Click();
    void SB_CloseClick();

    std::function<void()> OnChanged;
    std::function<void()> OnClosed;
    std::function<void(int topic)> OnHelp;
    uint8_t Switching = 0;

    TColor BoardColor = 0x167516;
    TColor MaskColor = 0x00BE00;
    TColor DarkColor = 0x191919;
    TColor FinishColor = 0x14AADC;
    TColor SilkColor = 0xE6E6E6;
    TColor OutlineColor = 0;

    QFrame* Panel1;
    QRadioButton* RB_K1;
    QRadioButton* RB_K2;
    QCheckBox* CB_Bestueckung;
    QCheckBox* CB_XRay;
    QLabel* Label1;
    QComboBox* CB_Platine;
    QLabel* Label2;
    QComboBox* CB_LS;
    QToolButton* SB_Help;
    QToolButton* SB_Close;

private:
    void Localize(int language);
    bool loading_ = false;
    bool docked_ = false;
};

}  // namespace plq
