#pragma once
// TKachel_Dlg ("Kacheln"): how many copies of the board the print holds
// across and down (1 to 20 each) and the spacing between them (0 to 50 mm).
#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace plq {

class TPlqSpinEdit;

class TKachel_Dlg : public QDialog {
    Q_OBJECT
public:
    // Takes the language of G.Language.
    explicit TKachel_Dlg(QWidget* parent = nullptr);

    QGroupBox* GroupBox1;
    QLabel* Label1;
    QSpinBox* KachelX;
    QLabel* Label2;
    QSpinBox* KachelY;
    QGroupBox* GroupBox2;
    TPlqSpinEdit* Abstand;
    QPushButton* Button1;
    QPushButton* Button2;

private:
    void Localise();
};

}  // namespace plq
