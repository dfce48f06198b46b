#pragma once
// TKachel2Dlg ("Kacheln"): copies of the selection as tiles (columns x rows
// at given distances) or along an arc (number, angle step, radius, turned
// with the arc about a chosen start point), kept within the limits, with a
// live preview. The main window builds the copies.
#include "platiq/panels/arranged_copies.h"
#include "platiq/panels/generator_parts.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace plq {

class TKachel2Dlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpTopic = 65;

    // Takes the language of G.Language.
    explicit TKachel2Dlg(QWidget* parent = nullptr);

    // Prepares the dialog from the current board's selection (done when it
    // is shown).
    void FormShow();
    // The values as the main window reads them after OK.
    TArrangement Arrangement() const;

    int32_t MaxTiles = 2;
    std::vector<TObjekt*> PadList;  // the selected pads when shown; not owned
    int32_t PadIndex = 0;
    bool Loading = false;
    TPreviewPainter OnPreview;
    std::function<void(int topic)> OnHelpRequest;

    // Columns or rows typed: the other keeps its value, this one is reduced
    // to fit MaxTiles.
    void SE_XEditChange(TPlqSpinEdit* changed);
    void UpdateEnabledStates();
    void UpdateAngleRange();
    // Steps through the selected pads (-1 back, +1 forward) and takes one's
    // centre as the start point.
    void ChoosePad(int step);
    void B_CenterClick();
    void Preview();

    QGroupBox* GB_Kacheln;
    QGroupBox* GB_Kreis;
    QRadioButton* RB_Kacheln;
    QLabel* P_MaxKacheln;
    TPlqSpinEdit* SE_X;
    TPlqSpinEdit* SE_Y;
    TPlqSpinEdit* SE_dX;
    TPlqSpinEdit* SE_dY;
    QRadioButton* RB_Kreisfoermig;
    TPlqSpinEdit* SE_Anzahl;
    TPlqSpinEdit* SE_Winkel;
    TPlqSpinEdit* SE_Radius;
    QCheckBox* CB_Mitdrehen;
    QLabel* P_Winkel;
    QLabel* L_Startpunkt;
    TPlqSpinEdit* SE_MP_XOffset;
    TPlqSpinEdit* SE_MP_YOffset;
    QPushButton* B_Center;
    QLabel* L_PadWahl;
    QToolButton* SB_PadMinus;
    QLabel* L_Pads;
    QToolButton* SB_PadPlus;
    QLabel* I_Kacheln;
    QLabel* I_Kreis;
    pf::ui::PaintBox* PB_Vorschau;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::vector<QWidget*> tileControls_;
    std::vector<QWidget*> circleControls_;
    std::vector<QWidget*> startControls_;
};

}  // namespace plq
