#pragma once
// TBlattEinrichten_Dlg: a page's paper format, size, orientation, name and
// description, and the page-properties command that applies them.
#include <QDialog>
#include <QSize>

#include <functional>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QSpinBox;

namespace wirla {

class TForm1;

// Width and height in mm of format `index` of the list ("Frei", "A0", "A1",
// "A2", "A3", "A4", "A5", "B4", "B5", "C3", "C4", "C5"): the short side and
// the short side times the square root of 2. Empty for "Frei" and unknown
// indexes.
QSize FormatSize(int index, bool portrait);

class TBlattEinrichten_Dlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpTopic = 1400;

    explicit TBlattEinrichten_Dlg(int language, QWidget* parent = nullptr);

    // Fills the controls; `portrait` is also the orientation seen last.
    void Fill(int format, int widthMm, int heightMm, bool portrait, const QString& name, const QString& description);

    QComboBox* CB_Format;
    QSpinBox* SE_Breite;
    QSpinBox* SE_Hoehe;
    QRadioButton* RB_Hoch;
    QRadioButton* RB_Quer;
    QLineEdit* E_Name;
    QPlainTextEdit* Memo1;

    std::function<void(int topic)> OnHelpRequest;

private:
    void formatChanged(int index);
    void orientationClicked();
    bool lastPortrait_ = false;
    bool filling_ = false;
};

// The page set-up of the current page: the dialog, and after OK the page
// takes the values. `run` shows the dialog (tests answer in its place).
bool PagePropertiesCommand(TForm1& form, const std::function<int(QDialog&)>& run);

}  // namespace wirla
