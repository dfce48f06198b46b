#pragma once
// TLinienText_Dlg ("Texteigenschaften"): the properties of a vector text:
// text, height, line thickness, style, angle, mirroring, and the automatic
// numbering the text tool uses. The caller fills the controls, shows the
// dialog modally and on OK copies the values into the element with
// StoreToObjekt, then rebuilds its strokes.
#include "platiq/editor/my_spin_edit.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace plq {

struct TObjekt;

class TLinienText_Dlg : public QDialog {
    Q_OBJECT
public:
    // Help topic of this dialog.
    static constexpr int HelpTopic = 18;

    // Takes the language of G.Language.
    explicit TLinienText_Dlg(QWidget* parent = nullptr);

    // Text, height, thickness class, style, mirroring and angle into a
    // vector text; the caller then builds its strokes.
    void StoreToObjekt(TObjekt& obj) const;

    // The height in mm as it will be stored: within the field's limits and,
    // with the text-height limit on, at least the thickness class's minimum.
    double Height() const;

    // Asks the main window for the help of a topic (the title bar's help
    // button and F1).
    std::function<void(int topic)> OnHelpRequest;

    void accept() override;

    QGroupBox* GroupBox1;
    QLineEdit* E_Text;
    QGroupBox* GroupBox5;
    TMySpinEdit* SE_Hoehe;
    QGroupBox* GroupBox3;
    QRadioButton* RB_Duenn;
    QRadioButton* RB_Normal;
    QRadioButton* RB_Dick;
    QGroupBox* GroupBox7;
    QRadioButton* RB_Stil_Eng;
    QRadioButton* RB_Stil_Normal;
    QRadioButton* RB_Stil_Weit;
    QGroupBox* GroupBox4;
    QSpinBox* SE_Winkel;
    QPushButton* B_W0;
    QPushButton* B_W90;
    QPushButton* B_W180;
    QPushButton* B_W270;
    QGroupBox* GroupBox2;
    QCheckBox* CB_Horz;
    QCheckBox* CB_Vert;
    QGroupBox* GroupBox6;
    QCheckBox* CB_WillsteZahl;
    QLabel* Label1;
    QSpinBox* SE_Start;
    QPushButton* Button1;
    QPushButton* Button2;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Localise();
    // Raises a too small height when the text-height limit is on.
    void LimitHeight();
    double MinimumHeight() const;
    void RequestHelp();
};

}  // namespace plq
