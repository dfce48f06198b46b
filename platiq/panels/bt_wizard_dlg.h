#pragma once
// TBTWizardDlg ("Bauteilassistent"): the pads of a footprint in one of five
// patterns (SIP, DIP, QUAD, one circle, two circles), round through-hole or
// SMD pads, with a picture of the pattern, the total pad count and a live
// preview. On OK the main window places the last preview like a paste.
#include "platiq/panels/generator_parts.h"
#include "platiq/panels/pad_patterns.h"

#include <QDialog>
#include <QPixmap>

#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace plq {

class TBTWizardDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpTopic = 54;

    // Takes the language of G.Language.
    explicit TBTWizardDlg(QWidget* parent = nullptr);

    // Appends the pads of the chosen pattern (on the active layer).
    void BuildPads(TObjektList& list);
    TPadPatternParams Params() const;

    TPreviewPainter OnPreview;
    std::function<void(int topic)> OnHelpRequest;

    void CB_TypChange();
    void SB_RundClick();
    void B_DefaultClick();
    // The total and the preview.
    void Recompute();

    QComboBox* CB_Typ;
    QLabel* P_Bild;
    QGroupBox* GroupBox1;
    QToolButton* SB_Rund;
    TPlqSpinEdit* SE_XPad;
    TPlqSpinEdit* SE_YPad;
    QToolButton* SB_SMD;
    TPlqSpinEdit* SE_SMDX;
    TPlqSpinEdit* SE_SMDY;
    QGroupBox* GroupBox3;
    TPlqSpinEdit* SE_HAnz;
    TPlqSpinEdit* SE_VAnz;
    QLabel* L_VAnz;
    QLabel* L_Total;
    QGroupBox* GroupBox2;
    TPlqSpinEdit* SE_D;
    TPlqSpinEdit* SE_Y;
    QLabel* L_Y;
    TPlqSpinEdit* SE_X;
    QLabel* L_X;
    QPushButton* B_Default;
    pf::ui::PaintBox* PB_Vorschau;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::array<QPixmap, 5> pictures_;
    bool loading_ = true;
};

}  // namespace plq
