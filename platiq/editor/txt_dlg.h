#pragma once
// TTXT_Dlg ("Texteingabe"): the small dialog that edits a text element with a
// TrueType font: the text, its height in mm and its orientation. The caller
// fills the controls from the element, shows it modally and on OK takes the
// values back. It is created once and reused.
#include "platiq/editor/my_spin_edit.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace plq {

class TTXT_Dlg : public QDialog {
    Q_OBJECT
public:
    // Takes the language of G.Language.
    explicit TTXT_Dlg(QWidget* parent = nullptr);

    // The orientation button of an angle (0, 90, 180, 270; others select
    // none) and the angle of the selected button.
    void SelectOrientation(int angle);
    int Orientation() const;

    void accept() override;

    QGroupBox* GroupBox1;
    QLineEdit* Edit1;
    QGroupBox* GroupBox2;
    TMySpinEdit* SE_Hoehe;
    QGroupBox* GroupBox3;
    QRadioButton* RB_0;
    QRadioButton* RB_90;
    QRadioButton* RB_180;
    QRadioButton* RB_270;
    QGroupBox* GroupBox4;
    QCheckBox* CB_WillsteZahl;
    QLabel* Label1;
    QSpinBox* SE_Start;
    QPushButton* Button1;
    QPushButton* Button2;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Localise();
};

}  // namespace plq
