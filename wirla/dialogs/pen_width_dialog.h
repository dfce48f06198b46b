#pragma once
// The pen-width dialog: a new pen width for the selected line and area
// elements, fixed or as a percentage of each element's own width
// (TEditor::SetSelectionPenWidth applies it).
#include <cstdint>

#include <QDialog>

class QGroupBox;
class QLabel;
class QRadioButton;
class QSpinBox;

namespace wirla {

struct TPenWidthChoice {
    bool Fixed = true;
    int32_t Width = 2;     // 0.1 mm
    int32_t Percent = 100;
};
class TStrichstaerkeDlg : public QDialog {
    Q_OBJECT
public:
    explicit TStrichstaerkeDlg(QWidget* parent = nullptr);

    TPenWidthChoice Choice() const;
    void Translate();

    QGroupBox* GroupBox1;
    QRadioButton* RB_Fest;
    QSpinBox* SE_Breite;
    QLabel* L_Einheit;
    QRadioButton* RB_Prozent;
    QSpinBox* SE_Prozent;
    QLabel* L_Prozent;
    QPushButton* B_OK;
    QPushButton* B_Abbrechen;

private:
    void radioClick();
};

}  // namespace wirla
