#pragma once
// TPrintOptionsDlg ("Optionen"): the solder-mask offsets of pads, SMD pads
// and other elements, which of these kinds the solder-mask layers hold, and
// the text height of the drill plan. Lengths are shown in the display unit.
#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace plq {

class TPlqSpinEdit;

class TPrintOptionsDlg : public QDialog {
    Q_OBJECT
public:
    // Takes the language of G.Language.
    explicit TPrintOptionsDlg(QWidget* parent = nullptr);

    QGroupBox* GroupBox1;
    QLabel* Label1;
    QCheckBox* CB_Loetaugen;
    TPlqSpinEdit* SE_LABreite;
    QCheckBox* CB_SMDPads;
    TPlqSpinEdit* SE_SMDBreite;
    QCheckBox* CB_Sonstige;
    TPlqSpinEdit* SE_SonstigeBreite;
    QGroupBox* GroupBox2;
    QLabel* Label2;
    TPlqSpinEdit* SE_Texthoehe;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Localise();
};

}  // namespace plq
